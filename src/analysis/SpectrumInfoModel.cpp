/*
 * Fills the information pane's text fields from the active record and from a record's register
 * image. UpdateInfo runs in a fixed order: it reloads the display calibration when the record asks
 * for a refresh, updates the cursor block, runs the ROI peak analysis (which stores its figures in
 * the record), sets the ROI status text and then updates the peak block from those stored figures.
 * The cursor and peak blocks remember what they last showed and reformat their fields only when
 * that changes or a refresh is due. UpdateTimesAndRates works apart from this and fills the times,
 * dead time and counting rates.
 */
#include "analysis/SpectrumInfoModel.h"

#include "analysis/PeakAnalysis.h"
#include "base/TextFormat.h"
#include "model/AcquisitionFigures.h"
#include "model/ParameterMap.h"
#include "model/SamplePeriod.h"
#include "spectrum/CSpectrum.h"

#include <algorithm>
#include <cmath>

namespace orvane {

void SpectrumInfoModel::UpdateInfo(CSpectrum& active) {
    // Read once and passed down, because UpdateCursor clears the record's flag and the peak block
    // must still see it.
    const bool refresh = active.NeedsRefresh();
    if (refresh) {
        display_ = DisplayCalibration::Of(active);
        fields_.unitLabel = display_.units;
        fields_.cal = display_.calibrated;
    }
    UpdateCursor(active, refresh);
    const PeakResult result = AnalysePeak(active);
    // Reads the figures that AnalysePeak has just stored in the record.
    fields_.roiStatus = RoiStatusText(active.Peak());
    UpdatePeak(result, active.Peak(), refresh);
}

void SpectrumInfoModel::UpdateCursor(CSpectrum& active, bool refresh) {
    const int cursor = active.Cursor();
    const bool inside = cursor >= 0 && cursor < active.SoftSize();
    // A cursor outside the soft range still shows its own number, but with a count of 0.
    const std::uint32_t count = inside ? active.SoftCounts()[static_cast<std::size_t>(cursor)] : 0u;
    // Repeated calls with the same cursor and count, for example channel 100 holding 57 counts,
    // leave every field alone unless a refresh is due.
    if (cursor == lastCursor_ && count == lastCount_ && !refresh)
        return;
    // A refresh always gets past the early return above, so the flag is cleared only after this
    // block has been redrawn.
    active.SetNeedsRefresh(false);
    const double energy = display_.Energy(cursor);
    // Calibrated positions show two decimals; an uncalibrated one is a whole channel number.
    fields_.position = display_.calibrated ? Format("%8.2f", energy) : Format("%8.0f", energy);
    fields_.counts = Format("%10lu", static_cast<unsigned long>(count));
    fields_.cursorStatus = Format("CURSOR: %-6d  COUNTS: %-10lu", cursor, static_cast<unsigned long>(count));
    lastCursor_ = cursor;
    lastCount_ = count;
}

void SpectrumInfoModel::UpdatePeak(PeakResult result, PeakFigures& figures, bool refresh) {
    switch (result) {
    case PeakResult::Peak: {
        // A negative net area, where the background line lies above the counts, is shown as 0 and
        // also written back into the record's figures.
        figures.area = std::max(figures.area, 0.0);
        const ShownValues now{figures.area, figures.integral,  figures.centroid,
                              figures.fwhm, figures.halfFound, figures.tenthFound};
        // Redraws on a switch from another state, on any change in the compared values, or on a
        // refresh.
        if (shown_ != Shown::Peak || !(now == lastShown_) || refresh) {
            ShowPeak(figures);
            shown_ = Shown::Peak;
            lastShown_ = now;
        }
        break;
    }
    case PeakResult::IntegralOnly:
        if (shown_ != Shown::IntegralOnly || figures.integral != lastShown_.integral || refresh) {
            ShowDashes(true);
            fields_.integral = Format("%5.0f", figures.integral);
            shown_ = Shown::IntegralOnly;
            // In this state only the integral is remembered, so the other compared values start
            // again from their defaults.
            lastShown_ = ShownValues{};
            lastShown_.integral = figures.integral;
        }
        break;
    case PeakResult::None:
        // The dashes do not depend on the calibration, so a refresh alone does not redraw them.
        if (shown_ != Shown::Dashes) {
            ShowDashes(false);
            shown_ = Shown::Dashes;
            lastShown_ = ShownValues{};
        }
        break;
    }
}

void SpectrumInfoModel::ShowPeak(const PeakFigures& f) {
    fields_.integral = Format("%5.0f", f.integral);
    fields_.area = Format("%5.0f", f.area);
    if (f.halfFound) {
        const double centre = display_.Energy(f.centroid);
        const double width = display_.Width(f.leftHalf, f.rightHalf);
        fields_.centroid = Format("%8.2f", centre);
        fields_.fwhm = Format("%8.2f", width);
        // The resolution is the FWHM as a percent of the centroid: a width of 2.0 at 100.0 shows
        // 2.00. A centre at or below 0 shows 0.
        fields_.resolution = Format("%8.2f", centre > 0.0 ? width * 100.0 / centre : 0.0);
    } else {
        // Without both crossings inside the ROI there is no width and no midpoint to show.
        fields_.centroid = fields_.fwhm = fields_.resolution = kDashes;
    }
    // FWTM needs both tenth-maximum crossings; otherwise the field shows dashes.
    fields_.fwtm = f.tenthFound ? Format("%8.2f", display_.Width(f.leftTenth, f.rightTenth)) : kDashes;
}

void SpectrumInfoModel::ShowDashes(bool keepIntegral) {
    fields_.centroid = fields_.fwhm = fields_.fwtm = fields_.resolution = fields_.area = kDashes;
    if (!keepIntegral)
        fields_.integral = kDashes;
}

std::string SpectrumInfoModel::SecondsText(double seconds) {
    return Format("%10.2f", seconds);
}

std::string SpectrumInfoModel::DeadPercentText(double percent) {
    return Format("%3.1f", percent);
}

void SpectrumInfoModel::ShowRunTimes(double realSeconds, double liveSeconds) {
    fields_.real = SecondsText(realSeconds);
    fields_.live = SecondsText(liveSeconds);
}

void SpectrumInfoModel::UpdateTimesAndRates(const RegisterImage& image) {
    const AcquisitionFigures times = ComputeAcquisitionFigures(image);
    ShowRunTimes(times.realSeconds, times.liveSeconds);
    fields_.dead = DeadPercentText(times.deadPercent);
    const double periodUs =
        SamplePeriod::NanosecondsFor(SamplePeriod::ClockCodeOf(image.Get(reg::kPlatform))) / 1000.0;
    const double output = RateA(image, periodUs);
    // The incoming rate is never taken below the output rate, so the losses cannot come out
    // negative.
    const double incoming = std::max(output, RateB(image, periodUs));
    // 64 bits: one window of 65535 counts at 6.25 ns is over 5·10⁹ cps.
    fields_.throughput = Format("%lld", static_cast<long long>(output));
    fields_.incoming = Format("%lld", static_cast<long long>(incoming));
    // Losses in whole percent, truncated: 1000 cps incoming and 900 cps output give 10. At 5 cps
    // incoming or less, they are 0.
    fields_.losses = incoming > 5.0 ? static_cast<int>((incoming - output) * 100.0 / incoming) : 0;
}

} // namespace orvane
