/*
 * Holds the four stabilizer window edges (outer left, inner left, inner right, outer right) as
 * editable text and moves them between the pane, the peak analysis and a record's register image.
 * Open loads them from the buffer's stabilizer registers. RecommendWindows places them around the
 * peak at the cursor, at one and two quarter-FWHMs from its centroid. ApplyWindows parses them,
 * stores them in the image and asks the link to write the parameters. Each failure shows a message
 * box and returns false. The link callbacks can be empty, and each one is tested before it is
 * called.
 */
#include "analysis/StabilizerWindows.h"

#include "analysis/PeakAnalysis.h"
#include "base/Host.h"
#include "base/TextFormat.h"
#include "model/ParameterMap.h"
#include "spectrum/CSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvane {

namespace {

constexpr const char* kSizesDiffer = "Please, set the spectrum soft size equal to the spectrum hard size!";
constexpr const char* kNotInRoi = "Please, place the cursor within the ROI of the stabilization peak!";
constexpr const char* kNoDistinctPeak =
    "Please, select an ROI of a distinctive peak and far from the spectrum boundaries!";

bool CursorInRoi(const CSpectrum& s) {
    const int cursor = s.Cursor();
    // The cursor is in an ROI when it lies within the soft range and its mark is nonzero.
    return cursor >= 0 && cursor < s.SoftSize() && s.SoftMarks()[static_cast<std::size_t>(cursor)] != 0;
}

// A quarter of the FWHM in whole channels, at least 1 (also for a width that is not a positive number).
long QuarterWidth(double fwhm) {
    // A NaN width fails the first test and an infinite one fails the second, so both give 1.
    if (!(fwhm > 0.0) || !std::isfinite(fwhm))
        return 1;
    // A FWHM of 10.0 gives 2. A FWHM of 3.0 gives 0.75, which is raised to 1.
    const double quarter = std::trunc(std::min(fwhm * 0.25, 65535.0));
    return quarter < 1.0 ? 1 : static_cast<long>(quarter);
}

} // namespace

void StabilizerWindows::Tell(const std::string& text) {
    host_.MessageBox(text, "", MessageIcon::None, MessageButtons::Ok);
}

bool StabilizerWindows::Open(const CSpectrum& active, const CSpectrum& buffer) {
    // An empty callback is treated the same as a device that is not connected.
    if (!link_.connected || !link_.connected()) {
        Tell("Please, connect a device!");
        return false;
    }
    if (active.SoftSize() != active.HardSize()) {
        Tell(kSizesDiffer);
        return false;
    }
    const RegisterImage& image = buffer.Image();
    // Bit 15 of the first word is masked off, so only the edge value is shown.
    fields_[kOuterLeft] = Format("%u", image.Get(reg::kStabilizer) & 0x7FFFu);
    fields_[kInnerLeft] = Format("%u", static_cast<unsigned>(image.Get(reg::kStabilizer + 1)));
    fields_[kInnerRight] = Format("%u", static_cast<unsigned>(image.Get(reg::kStabilizer + 2)));
    fields_[kOuterRight] = Format("%u", static_cast<unsigned>(image.Get(reg::kStabilizer + 3)));
    return true;
}

bool StabilizerWindows::RecommendWindows(CSpectrum& active) {
    if (active.SoftSize() != active.HardSize()) {
        Tell(kSizesDiffer);
        return false;
    }
    if (!CursorInRoi(active)) {
        Tell(kNotInRoi);
        return false;
    }
    // The stored analysis is normally the pane's latest; one made for another ROI is made again here.
    const PeakFigures* peak = &active.Peak();
    // The stored figures are used only when they belong to an ROI that contains the cursor.
    if (!peak->inRoi || active.Cursor() < peak->left || active.Cursor() > peak->right) {
        AnalysePeak(active);
        peak = &active.Peak();
    }
    if (!peak->HasCentroid()) {
        Tell(kNoDistinctPeak);
        return false;
    }
    const long q = QuarterWidth(peak->fwhm);
    // The centroid is truncated to a whole channel.
    const long p = static_cast<long>(std::trunc(peak->centroid));
    // Every edge must lie inside the spectrum; the outer right one is the first to leave it.
    if (p - 2 * q < 0 || p - q < 0 || p + q > active.HardSize() || p + 2 * q > active.HardSize() - 1) {
        Tell(kNoDistinctPeak);
        return false;
    }
    fields_[kOuterLeft] = Format("%ld", p - 2 * q);
    fields_[kInnerLeft] = Format("%ld", p - q);
    fields_[kInnerRight] = Format("%ld", p + q);
    fields_[kOuterRight] = Format("%ld", p + 2 * q);
    return true;
}

bool StabilizerWindows::ParseChannel(const std::string& text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    const std::size_t digits = i;
    long v = 0;
    // Digits stop adding once the value passes kMaxChannel, so the long cannot overflow. The
    // digits left over then fail the end test below.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v <= kMaxChannel)
        v = v * 10 + (text[i++] - '0');
    const bool any = i > digits;
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Rejects text with no digits, a sign or other character, or a value above kMaxChannel. " 512
    // " parses to 512.
    if (!any || i != text.size() || v > kMaxChannel)
        return false;
    value = static_cast<int>(v);
    return true;
}

bool StabilizerWindows::ApplyWindows(CSpectrum& buffer) {
    RegisterImage& image = buffer.Image();
    // Cleared while edges are parsed and stored. It is set back only on the paths that store
    // nothing.
    image.SetSettled(false);
    std::array<int, 4> edges{};
    for (int e = kOuterLeft; e <= kOuterRight; ++e) {
        if (!ParseChannel(fields_[static_cast<std::size_t>(e)], edges[static_cast<std::size_t>(e)])) {
            // Nothing is stored, so read-backs may update the image again.
            image.SetSettled(true);
            Tell(Format("Please, enter a channel from 0 to %d for each window edge!", kMaxChannel));
            return false;
        }
    }
    // Without a responding device, the edges are checked but not stored, and the call still counts
    // as a success.
    if (!link_.responding || !link_.responding()) {
        image.SetSettled(true);
        return true;
    }
    // Word 64 is written whole: its enable bit 15 ends up clear and the stabilizer is off afterwards.
    image.Set(reg::kStabilizer, static_cast<std::uint16_t>(edges[kOuterLeft]));
    image.Set(reg::kStabilizer + 1, static_cast<std::uint16_t>(edges[kInnerLeft]));
    image.Set(reg::kStabilizer + 2, static_cast<std::uint16_t>(edges[kInnerRight]));
    image.Set(reg::kStabilizer + 3, static_cast<std::uint16_t>(edges[kOuterRight]));
    // The parameters are sent only while the logger is not running and only if a write callback is
    // set.
    if (!(link_.loggerRunning && link_.loggerRunning()) && link_.writeParameters)
        link_.writeParameters();
    return true;
}

} // namespace orvane
