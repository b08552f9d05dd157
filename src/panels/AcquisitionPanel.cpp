/*
 * Keeps the acquisition panel's fields in step with the instrument. Refresh reads them out of the
 * active spectrum's register image. Every edit composes all of them into the buffer spectrum's
 * image and sends the parameters when the link responds and no logger series runs. Each write path
 * clears the image's settled flag first and sets it again when no instrument responds. START, and
 * RESET of a running acquisition, hand the actual write to an even-second wait.
 */
#include "panels/AcquisitionPanel.h"

#include "analysis/SpectrumInfoModel.h"
#include "model/AcquisitionFigures.h"
#include "model/ParameterMap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace orvane {

AcquisitionPanel::AcquisitionPanel(Spectra& spectra, DeviceLink& link, DeviceIdentity& identity,
                                   TimeSourceState& time, SpectrumLogger& logger, OutputLog& log, Host& host,
                                   Poster& poster)
    : spectra_(spectra), link_(link), identity_(identity), time_(time), logger_(logger), log_(log),
      host_(host), startWait_(poster, time) {}

const std::vector<int>& AcquisitionPanel::HardSizes() {
    static const std::vector<int> sizes = {16384, 8192, 4096, 2048, 1024, 512};
    return sizes;
}

const std::vector<int>& AcquisitionPanel::SoftSizes() {
    static const std::vector<int> sizes = {16384, 8192, 5461, 4096, 3276, 2048, 1489, 1024, 780, 512};
    return sizes;
}

const std::vector<std::string>& AcquisitionPanel::CoincidenceNames() {
    static const std::vector<std::string> names = {"DISABLED", "DIRECT", "WINDOW COINC", "WINDOW ANTICOINC"};
    return names;
}

const std::vector<std::string>& AcquisitionPanel::PresetNames() {
    static const std::vector<std::string> names = {"REAL TIME ", "LIVE TIME "};
    return names;
}

// Both lists run from large to small, so the last entry not below the clamped size is the smallest
// one that holds it: soft 5000 gives index 2 (5461), and hard 600 gives index 4 (1024). Both lists
// end in 512, so every clamped size finds a match.
int AcquisitionPanel::IndexFor(const std::vector<int>& sizes, int size) {
    size = std::clamp(size, 512, 16384);
    int index = 0;
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i) {
        if (sizes[static_cast<std::size_t>(i)] >= size)
            index = i;
    }
    return index;
}

void AcquisitionPanel::ShowSizes(int hard, int soft) {
    hardSize = HardSizes()[static_cast<std::size_t>(IndexFor(HardSizes(), hard))];
    softSize = SoftSizes()[static_cast<std::size_t>(IndexFor(SoftSizes(), soft))];
    Changed();
}

void AcquisitionPanel::Refresh() {
    CSpectrum* active = spectra_.active;
    if (!ready_ || active == nullptr)
        return;
    // MayWrite refuses edits while filled_ is false, and it stays false until every field below is
    // set.
    filled_ = false;
    const RegisterImage& image = active->Image();
    identity_.Detect(*active);
    pulserOn = !image.Bit(reg::kControl, 9);
    // Bits 14 and 15 of the window-width register carry the coincidence mode, so the width keeps
    // only the low 14 bits.
    timing[kWinWidth] = image.Get(reg::kWindowWidth) & 0x3FFF;
    timing[kSrcDelay] = image.Get(reg::kSourceDelay);
    timing[kPeakDelay] = image.Get(reg::kPeakDelay);
    const int bits = (image.Bit(reg::kControl, 14) ? 4 : 0) | (image.Bit(reg::kWindowWidth, 14) ? 2 : 0) |
                     (image.Bit(reg::kWindowWidth, 15) ? 1 : 0);
    // The mode is re-derived only when these bits differ from the last refresh. Control bit 14
    // means disabled. Otherwise, width bit 15 alone gives window coincidence, bit 14 alone gives
    // disabled, both give anticoincidence, and neither gives direct. For example, width 0xC123
    // with control bit 14 clear gives bits 3, which is anticoincidence.
    if (bits != coincidenceBits_) {
        coincidenceBits_ = bits;
        static constexpr int kModes[4] = {kDirect, kWindowCoinc, kDisabled, kWindowAnticoinc};
        coincidenceMode = (bits & 4) ? kDisabled : kModes[bits & 3];
    }
    presetMode = image.Bit(reg::kControl, 3) ? 1 : 0;
    const AcquisitionFigures figures = ComputeAcquisitionFigures(image);
    realTime = figures.realSeconds;
    liveTime = figures.liveSeconds;
    deadPercent = figures.deadPercent;
    rateA = RateA(image, link_.Period().Us());
    rateB = RateB(image, link_.Period().Us());
    // The pair is read as signed and in 10 ms units: 12345 shows as 123 seconds, and any negative
    // value shows as 0.
    const auto preset = static_cast<std::int32_t>(image.Pair(reg::kPreset));
    presetSeconds = preset < 0 ? 0u : static_cast<unsigned>(preset / 100);
    startText = figures.startText;
    startLabel = figures.startLabel;
    condition = active->GetReadings();
    platformCode = active->PlatformCode();
    filled_ = true;
    Changed();
}

// Every field is written on each call, so a single edit also re-sends all the others. Direct mode
// leaves control bit 14 and width bits 14 and 15 clear, which Refresh reads back as direct.
void AcquisitionPanel::Compose() {
    RegisterImage& image = spectra_.buffer.Image();
    image.SetBit(reg::kControl, 3, presetMode == 1);
    // The cap keeps seconds × 100 at or below 2147483600, which fits a signed 32-bit pair.
    image.SetPair(reg::kPreset, std::min(presetSeconds, kMaxPresetSeconds) * 100u);
    image.SetBit(reg::kControl, 9, !pulserOn);
    image.SetBit(reg::kControl, 14, coincidenceMode == kDisabled);
    image.Set(reg::kSourceDelay, static_cast<std::uint16_t>(timing[kSrcDelay]));
    image.Set(reg::kPeakDelay, static_cast<std::uint16_t>(timing[kPeakDelay]));
    std::uint16_t width = static_cast<std::uint16_t>(timing[kWinWidth] & 0x3FFF);
    if (coincidenceMode == kWindowCoinc)
        width |= 0x8000;
    if (coincidenceMode == kWindowAnticoinc)
        width |= 0xC000;
    image.Set(reg::kWindowWidth, width);
}

// The write rule: the edit goes into the image; it is sent when an instrument answers and no series runs.
void AcquisitionPanel::WriteEdit() {
    RegisterImage& image = spectra_.buffer.Image();
    // The flag is cleared before composing, so a read-back that arrives before the write cannot
    // replace the edit.
    image.SetSettled(false);
    Compose();
    if (!link_.Responding()) {
        // With no instrument answering, nothing is sent, so the image counts as settled again and
        // the next read-back may overwrite the edit.
        image.SetSettled(true);
        return;
    }
    if (!link_.LoggerRunning())
        link_.WriteParameters();
}

void AcquisitionPanel::OnAutoUpdateClicked(bool checked) {
    link_.SetAutoUpdate(checked);
    if (!checked)
        link_.RefreshRegisters(); // every click asks for a refresh; checking does so inside SetAutoUpdate
}

void AcquisitionPanel::OnPulser(bool on) {
    pulserOn = on;
    if (MayWrite())
        WriteEdit();
}

void AcquisitionPanel::OnPresetMode(int mode) {
    presetMode = std::clamp(mode, 0, 1);
    if (MayWrite())
        WriteEdit();
}

void AcquisitionPanel::OnPresetText(const std::string& text) {
    // atoll gives 0 for text that does not start with a number, and the clamp turns negatives into
    // 0, so both "-5" and "abc" set a zero preset.
    const long long seconds = std::atoll(text.c_str());
    presetSeconds = static_cast<unsigned>(std::clamp<long long>(seconds, 0, kMaxPresetSeconds));
    if (MayWrite())
        WriteEdit();
}

void AcquisitionPanel::OnCoincidenceMode(int mode) {
    coincidenceMode = std::clamp(mode, 0, 3);
    if (MayWrite())
        WriteEdit();
    Changed();
}

int AcquisitionPanel::OnTimingText(Timing which, const std::string& text) {
    const long long value = std::atoll(text.c_str());
    // "5000" becomes 4095, and empty text parses as 0 and then becomes 1.
    timing[which] = static_cast<int>(std::clamp<long long>(value, 1, 4095));
    if (MayWrite())
        WriteEdit();
    Changed();
    return timing[which];
}

std::string AcquisitionPanel::TimingUsText(Timing which) const {
    char text[32];
    std::snprintf(text, sizeof text, "%8.4f", SamplesToUs(timing[which], link_.Period().Us()));
    return text;
}

std::string AcquisitionPanel::DetectorText() const {
    char text[32];
    if (platformCode == kPlatformVelusk)
        std::snprintf(text, sizeof text, "%3.0f", condition.adcTemperature);
    else
        std::snprintf(text, sizeof text, "%6.3f", condition.adcTemperature);
    return text;
}

void AcquisitionPanel::OnSoftSize(int size) {
    // The request is clamped to the hard size (itself capped at 16384) and then snapped up to a
    // list entry. With hard 4096, a request of 3000 gives 3276 and a request of 5000 gives 4096.
    const int hard = std::min(hardSize, 16384);
    softSize = std::clamp(size, 512, hard);
    softSize = SoftSizes()[static_cast<std::size_t>(IndexFor(SoftSizes(), softSize))];
    spectra_.buffer.SetSizes(hard, softSize);
    spectra_.file.SetSizes(hard, softSize);
    Changed();
}

void AcquisitionPanel::CancelWaits() {
    startWait_.Cancel();
    logger_.CancelRestart();
}

void AcquisitionPanel::Start() {
    CancelWaits();
    if (time_.ChoiceDueBeforeStart())
        host_.RunDialog(DialogKind::TimeStamp);
    RegisterImage& image = spectra_.buffer.Image();
    image.SetSettled(false);
    if (!link_.Responding()) {
        image.SetSettled(true);
        startText = "Hardware Not Connected";
        Changed();
        return;
    }
    StartFromTimeStamp();
}

// The start falls on the beginning of an even second of the chosen source.
void AcquisitionPanel::StartFromTimeStamp() {
    // The callback runs once the wait reaches the even second. It sets control bits 0 and 1, and
    // with the logger enabled it copies run control into bank 1 before marking the series running.
    // Its write does not depend on LoggerRunning.
    startWait_.Start([this](const StartTimeStamp& stamp) {
        RegisterImage& image = spectra_.buffer.Image();
        // A write sent during the wait settled the image again: the start is an edit of its own, which
        // no read-back may overwrite before it goes out.
        image.SetSettled(false);
        TimeSourceState::WriteStartStamp(image, stamp);
        image.SetBit(reg::kControl, 0, true);
        image.SetBit(reg::kControl, 1, true);
        if (logger_.enabled) {
            image.CopyRunControl();
            link_.SetLoggerRunning(true);
        }
        link_.WriteParameters();
        startText = stamp.Text();
        log_.AddLine("Start Spectrum Acquisition ");
        Changed();
    });
}

void AcquisitionPanel::Stop() {
    CancelWaits();
    RegisterImage& image = spectra_.buffer.Image();
    image.SetSettled(false);
    if (!link_.Responding()) {
        image.SetSettled(true);
        return;
    }
    // Clearing control bits 0 and 1 undoes the start; while the logger runs, no write is sent from
    // here.
    image.SetBit(reg::kControl, 0, false);
    image.SetBit(reg::kControl, 1, false);
    if (!link_.LoggerRunning())
        link_.WriteParameters();
    log_.AddLine("Stop Spectrum Acquisition");
}

void AcquisitionPanel::Reset() {
    RegisterImage& image = spectra_.buffer.Image();
    image.SetSettled(false);
    // The fields are composed first so they travel together with the clear request.
    Compose();
    if (!link_.Responding()) {
        image.SetSettled(true);
        return;
    }
    // Bit 2 requests the clear, and bits 4 and 5 are set opposite to the state that
    // ConsumeOneShotBits leaves after each write.
    image.SetBit(reg::kControl, 2, true);
    image.SetBit(reg::kControl, 4, false);
    image.SetBit(reg::kControl, 5, true);
    // While an acquisition runs (control bit 0) and no logger series runs, the clear goes out with
    // a fresh timed start instead of a plain write.
    if (image.Bit(reg::kControl, 0) && !link_.LoggerRunning()) {
        if (time_.ChoiceDueBeforeStart())
            host_.RunDialog(DialogKind::TimeStamp);
        StartFromTimeStamp();
        return;
    }
    image.Set(reg::kStartDate, 0);
    if (!link_.LoggerRunning())
        link_.WriteParameters();
}

std::string AcquisitionPanel::RealTimeText() const {
    return SpectrumInfoModel::SecondsText(realTime);
}

std::string AcquisitionPanel::LiveTimeText() const {
    return SpectrumInfoModel::SecondsText(liveTime);
}

std::string AcquisitionPanel::DeadText() const {
    return SpectrumInfoModel::DeadPercentText(deadPercent);
}

} // namespace orvane
