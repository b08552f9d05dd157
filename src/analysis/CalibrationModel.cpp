/*
 * Carries out the calibration panel's actions on the active record's selected input. Most controls
 * act only while a record is active and shown: they edit the rows, kept sorted by channel, or the
 * edit texts, then copy the rows into the stored set at hard channels and the working set at hard
 * channel ÷ binning factor. A fit rebuilds both sets under a use-all flag, hands the points it
 * selects to FitCalibration and writes the result into the working set and the coefficient texts.
 * ReloadCalibration goes the other way, filling the rows from the stored set and fitting without
 * message boxes.
 */
#include "analysis/CalibrationModel.h"

#include "analysis/CalibrationFit.h"
#include "base/Host.h"
#include "base/TextFormat.h"
#include "model/CalibrationSet.h"
#include "spectrum/CSpectrum.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace orvane {

namespace {

constexpr const char* kNeedTwoPoints = "Calibration requires at least two points";
constexpr const char* kNeedThreeChannels =
    "Please, use points on at least three different channels for a calibration with three or more points!";

// The whole text (blanks around it allowed) as a finite number.
bool ParseNumber(const std::string& text, double& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // errno is cleared first because strtod sets it on overflow but never resets it.
    errno = 0;
    value = std::strtod(begin, &end);
    // Rejects text with no number ("", "abc"), out-of-range values ("1e999") and the words inf and
    // nan; strtod skips leading blanks itself, so " 12.5 " passes and "12.5x" fails.
    if (end == begin || errno == ERANGE || !std::isfinite(value))
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    return *end == '\0';
}

// Row order: ascending channel, the order of the "%8.2f" texts for channels 0 to 99999.99.
double SortValue(double channel) {
    // Comparisons with NaN are always false, which would break the ordering upper_bound relies on.
    return std::isnan(channel) ? HUGE_VAL : channel; // a damaged value sorts last
}

} // namespace

bool CalibrationModel::PlotVisible() const {
    return active_ != nullptr && active_->Shown();
}

void CalibrationModel::Tell(const std::string& text) {
    host_.MessageBox(text, "", MessageIcon::None, MessageButtons::Ok);
}

void CalibrationModel::Redraw() {
    active_->SetNeedsRefresh(true);
    if (requestFullRedraw)
        requestFullRedraw();
}

void CalibrationModel::InsertRow(Row row) {
    // upper_bound puts a new point after any row with the same channel, so rows at 100 and 200
    // plus a new 200 keep their order of entry.
    const auto at = std::upper_bound(rows_.begin(), rows_.end(), SortValue(row.hardChannel),
                                     [](double c, const Row& r) { return c < SortValue(r.hardChannel); });
    rows_.insert(at, std::move(row));
}

int CalibrationModel::Rebuild(CalibrationSet& set, int divisor) const {
    int checked = 0;
    for (std::size_t i = 0; i < CalibrationSet::kSlots; ++i) {
        if (i < rows_.size()) {
            // Stored sets get the divisor 1, working sets the binning factor: hard channel 9000
            // with factor 4 gives 2250.
            set.channel[i] = rows_[i].hardChannel / divisor;
            set.energy[i] = rows_[i].energyValue;
            set.use[i] = rows_[i].checked ? 1 : 0;
            checked += set.use[i];
        } else {
            // Slots past the list are zeroed so points of a longer earlier list do not linger.
            set.channel[i] = set.energy[i] = 0.0;
            set.use[i] = 0;
        }
    }
    set.count = static_cast<int>(rows_.size());
    // With three rows of which one is checked, this returns 3 when useAll is 1 and 1 otherwise.
    return set.useAll == 1 ? set.count : checked;
}

void CalibrationModel::RebuildBoth() {
    const int input = active_->SelectedInput();
    Rebuild(active_->StoredCalibration(input), 1);
    Rebuild(active_->WorkingCalibration(input), active_->BinningFactor());
}

void CalibrationModel::SetRowChecked(std::size_t row, bool checked) {
    if (row < rows_.size())
        rows_[row].checked = checked;
}

void CalibrationModel::OnCursor() {
    if (active_)
        channelText_ = Format("%d", active_->Cursor());
}

void CalibrationModel::OnPeak() {
    if (!active_)
        return;
    const PeakFigures& peak = active_->Peak();
    if (!peak.HasCentroid()) {
        Tell("Please, place the cursor within the ROI of a peak!");
        return;
    }
    channelText_ = Format("%8.2f", peak.centroid);
}

void CalibrationModel::OnUnitSelected(int index) {
    if (!PlotVisible())
        return;
    const int count = static_cast<int>(CalibrationUnitNames().size());
    // An index outside the unit list falls back to unit 0; both sets get the unit so they agree.
    selectedUnit_ = index >= 0 && index < count ? index : 0;
    const int input = active_->SelectedInput();
    active_->StoredCalibration(input).units = selectedUnit_;
    active_->WorkingCalibration(input).units = selectedUnit_;
    Redraw();
}

void CalibrationModel::OnEnableCalibration(bool enabled) {
    if (!PlotVisible())
        return;
    enableChecked_ = enabled;
    const int input = active_->SelectedInput();
    active_->StoredCalibration(input).enabled = enabled ? 1 : 0;
    active_->WorkingCalibration(input).enabled = enabled ? 1 : 0;
    Redraw();
}

void CalibrationModel::OnAddPoint() {
    if (!PlotVisible())
        return;
    if (rows_.size() >= kMaxRows) {
        Tell(Format("Maximum number of %d points has been reached", static_cast<int>(kMaxRows)));
        return;
    }
    double channel = 0.0, energy = 0.0;
    // The channel field is in soft channels: with a soft size of 4096 it accepts 0 to 4095; after
    // a refusal the texts stay as typed.
    const int lastChannel = active_->SoftSize() - 1;
    if (!ParseNumber(channelText_, channel) || channel < 0.0 || channel > lastChannel) {
        Tell(Format("Please, enter a CHANNEL from 0 to %d!", lastChannel));
        return;
    }
    if (!ParseNumber(energyText_, energy)) {
        Tell("Please, enter a number for the ENERGY!");
        return;
    }
    // The point is what the list shows, in hard channels.
    Row row{Format("%8.2f", channel), Format("%8.4f", energy), false, 0.0, 0.0};
    // The hard channel comes from the rounded text, so the point matches the list: 1234.567 shows
    // as 1234.57 and, with factor 4, is kept as 4938.28.
    row.hardChannel = std::atof(row.channel.c_str()) * active_->BinningFactor();
    row.energyValue = std::atof(row.energy.c_str());
    InsertRow(std::move(row));
    RebuildBoth();
    channelText_.clear();
    energyText_.clear();
}

void CalibrationModel::OnEditSelected() {
    if (!PlotVisible())
        return;
    // Only the first checked row goes back into the fields; other checked rows stay in the list.
    const auto row = std::find_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.checked; });
    if (row == rows_.end())
        return;
    channelText_ = row->channel.substr(0, kMaxFieldText);
    energyText_ = row->energy.substr(0, kMaxFieldText);
    rows_.erase(row);
    RebuildBoth();
}

void CalibrationModel::OnRemoveSelected() {
    if (!PlotVisible())
        return;
    std::erase_if(rows_, [](const Row& r) { return r.checked; });
    RebuildBoth();
}

void CalibrationModel::OnRemoveAll() {
    if (!PlotVisible())
        return;
    rows_.clear();
    RebuildBoth();
}

void CalibrationModel::OnCalibrateSelected() {
    if (!PlotVisible())
        return;
    // 0 fits through the checked rows, 1 through all; the plot is redrawn even when the fit fails.
    Calibrate(0);
    Redraw();
}

void CalibrationModel::OnCalibrateAll() {
    if (!PlotVisible())
        return;
    Calibrate(1);
    Redraw();
}

void CalibrationModel::OnListFocusLost() {
    if (PlotVisible())
        RebuildBoth();
}

bool CalibrationModel::Calibrate(int useAll) {
    return active_ != nullptr && Fit(useAll, false);
}

bool CalibrationModel::Fit(int useAll, bool quiet) {
    const int input = active_->SelectedInput();
    CalibrationSet& stored = active_->StoredCalibration(input);
    CalibrationSet& working = active_->WorkingCalibration(input);
    // The flag is set before each rebuild so the counts follow it; the working set's count
    // decides.
    stored.useAll = useAll;
    Rebuild(stored, 1);
    working.useAll = useAll;
    const int used = Rebuild(working, active_->BinningFactor());
    // With at most one usable point the coefficients stay as they were and their texts show again
    // under the plain caption.
    if (used <= 1) {
        if (!quiet)
            Tell(kNeedTwoPoints);
        ShowCoefficients("CALIBRATION");
        return false;
    }
    std::vector<CalibrationPoint> points;
    for (int i = 0; i < working.count; ++i)
        if (working.use[i] != 0 || useAll == 1)
            points.push_back({working.channel[i], working.energy[i]});
    CalibrationCoefficients fit{working.a, working.b, working.c};
    if (!FitCalibration(points, fit)) {
        // Points on fewer than three channels leave the quadratic undetermined: keep what was there.
        if (!quiet)
            Tell(kNeedThreeChannels);
        ShowCoefficients("CALIBRATION");
        return false;
    }
    // Only the working set takes the new coefficients; the stored set's are not written here.
    working.a = fit.a;
    working.b = fit.b;
    working.c = fit.c;
    ShowFitCaption();
    return true;
}

void CalibrationModel::ShowCoefficients(const std::string& caption) {
    const CalibrationSet& working = active_->WorkingCalibration(active_->SelectedInput());
    aText_ = Format("a = %8.4f", working.a);
    bText_ = Format("b = %8.4f", working.b);
    cText_ = Format("c = %8.4f", working.c);
    caption_ = caption;
}

void CalibrationModel::ShowFitCaption() {
    const CalibrationSet& working = active_->WorkingCalibration(active_->SelectedInput());
    ShowCoefficients(working.useAll == 1 ? "CALIBRATION w/ ALL" : "CALIBRATION w/ SELECTED");
}

void CalibrationModel::ReloadCalibration() {
    // The list is emptied before the check, so with no record it shows no points.
    rows_.clear();
    if (!active_)
        return;
    const int input = active_->SelectedInput();
    CalibrationSet& stored = active_->StoredCalibration(input);
    CalibrationSet& working = active_->WorkingCalibration(input);
    const int factor = active_->BinningFactor();
    // A count outside 0 to kMaxPoints is clamped in the stored set itself, e.g. -3 becomes 0, so
    // the loop reads at most kMaxPoints entries.
    stored.count = std::clamp(stored.count, 0, CalibrationSet::kMaxPoints);
    for (int i = 0; i < stored.count; ++i)
        InsertRow(Row{Format("%8.2f", stored.channel[i] / factor), Format("%8.4f", stored.energy[i]),
                      stored.use[i] != 0, stored.channel[i], stored.energy[i]});
    working.useAll = stored.useAll;
    if (stored.units < 0 || stored.units >= static_cast<int>(CalibrationUnitNames().size()))
        stored.units = 0;
    working.units = selectedUnit_ = stored.units;
    working.enabled = stored.enabled;
    enableChecked_ = stored.enabled != 0;
    // An activation is no moment for a message box: a file whose points cannot be fitted shows the
    // uncalibrated caption instead.
    if (Rebuild(working, factor) > 1)
        Fit(working.useAll, true);
    else if (working.count <= 1)
        ShowCoefficients("CALIBRATION");
    else
        ShowFitCaption();
    Redraw();
    if (onReloaded)
        onReloaded();
}

void CalibrationModel::ApplyCheckMarks() {
    if (!active_)
        return;
    const int input = active_->SelectedInput();
    // Only the slots of existing rows are written; use flags past the list keep their values.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        active_->StoredCalibration(input).use[i] = rows_[i].checked ? 1 : 0;
        active_->WorkingCalibration(input).use[i] = rows_[i].checked ? 1 : 0;
    }
}

} // namespace orvane
