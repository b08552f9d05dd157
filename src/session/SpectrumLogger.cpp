/*
 * Carries a logged series through the link's completion hooks. ClickEnable checks the panel's
 * fields and arms the series; at each run end OnRunEnded sets the link's phase to FirstHalf and
 * requests the spectrum, OnHalfStored counts the run, saves it and either ends the series or
 * issues the clearing run-control write, and OnRestartWriteDone restarts acquisition on the next
 * even second. The link's logger phase and the buffer record's register image carry the state
 * between these steps.
 */
#include "session/SpectrumLogger.h"

#include "model/ParameterMap.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace orvane {

namespace {
constexpr const char* kCaption = "Orvane-MCA";
}

SpectrumLogger::SpectrumLogger(DeviceLink& link, Host& host, Poster& poster, const TimeSourceState& time)
    : link_(link), host_(host), poster_(poster), wait_(poster, time) {}

SpectrumLogger::~SpectrumLogger() {
    wait_.Cancel();
}

std::string SpectrumLogger::FileName(int run) const {
    char number[16];
    // Run 7 gives base_0007.qxs; run 12345 gives base_12345.qxs.
    std::snprintf(number, sizeof number, "_%04d", run);
    return pathBase_ + number + ".qxs";
}

// Unchecks ENABLE and returns false; callers negate it to mean refused.
bool SpectrumLogger::Refuse(const std::string& text) {
    host_.MessageBox(text, kCaption, MessageIcon::Exclamation, MessageButtons::Ok);
    enabled = false;
    return false;
}

void SpectrumLogger::ClickEnable(bool checked) {
    const bool previous = enabled;
    enabled = checked;
    pathBase_ = folder + base;
    const bool refused = [&] {
        // The file-name and device checks come before the unchecked test, so they show their
        // message even when the box is being unchecked.
        if (base.find_first_of("<>:\"/\\|?*") != std::string::npos)
            return !Refuse("INVALID FILE NAME!");
        if (!link_.Responding())
            return !Refuse("No device is connected. Please, connect/reconect!");
        if (!enabled)
            return false;
        if (base.empty() || folder.empty())
            return !Refuse("Please specify a storage folder and/or a file name base!");
        if (runs <= 0)
            return !Refuse("Please specify RUNS greater than zero!");
        if (panelRealTime_ && panelRealTime_() > 0.0)
            return !Refuse("Please clear current time and counts by pressing RESET button!");
        if (link_.RunningFlag())
            return !Refuse("Please stop current spectrum acquisition\nbefore enabling the spectrum logging!");
        return false;
    }();
    // A refused click, an uncheck, or a click that leaves the state unchanged cancels any pending
    // restart and idles the link's logger.
    if (refused || !enabled || enabled == previous) {
        wait_.Cancel();
        link_.SetLoggerPhase(LoggerPhase::Idle);
        link_.SetLoggerRunning(false);
        Changed();
        return;
    }
    // Whether the series would overwrite files: a plain existence test, never an open.
    struct stat info {};
    // Only the first run's file is tested; a missing file or an accepted overwrite restarts the
    // count, while Cancel unchecks ENABLE.
    if (::stat(FileName(1).c_str(), &info) != 0) {
        completed = 0;
    } else if (host_.MessageBox(
                   "LOGGING DATA WITH THIS FILE NAME ALREADY EXISTS.\nDO YOU WANT TO OVERWRITE THE "
                   "LOGGING FILES?",
                   "Warning", MessageIcon::Stop, MessageButtons::OkCancel) == kAnswerOk) {
        completed = 0;
    } else {
        enabled = false;
    }
    if (enabled)
        failedRuns_.clear();
    Changed();
}

void SpectrumLogger::SwitchOff() {
    enabled = false;
    wait_.Cancel();
}

void SpectrumLogger::OnRunsText(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    int value = 0;
    if (first != std::string::npos) {
        const char* begin = text.data() + first;
        const char* end = text.data() + last + 1;
        // from_chars rejects a leading '+', so one is skipped unless another sign follows: " +12 "
        // gives 12; "+-5", "+", "12a" and out-of-range text give 0; "-3" stays -3.
        if (*begin == '+' && end - begin > 1 && begin[1] != '-')
            ++begin;
        const auto [stop, error] = std::from_chars(begin, end, value);
        if (error != std::errc() || stop != end)
            value = 0;
    }
    runs = value;
}

void SpectrumLogger::ClickFolder() {
    if (link_.LoggerRunning()) {
        host_.MessageBox(
            "A storage folder can not be selected while the SPECTRUM LOGGER records spectra.\nPlease "
            "uncheck ENABLE to select a new folder!",
            kCaption, MessageIcon::Exclamation, MessageButtons::Ok);
        return;
    }
    const char* home = std::getenv("HOME");
    std::string chosen;
    if (host_.ChooseFolder("Select Folder", home ? home : "/", chosen))
        folder = chosen;
    // A folder kept after a cancelled chooser is normalized too.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    Changed();
}

bool SpectrumLogger::OnRunEnded() {
    // With the series complete, or RUNS at 0, the link goes on with its usual register-read
    // handling.
    if (completed >= runs)
        return false;
    link_.SetLoggerPhase(LoggerPhase::FirstHalf);
    link_.ReadSpectrumChunk();
    const RegisterImage& image = link_.Records().buffer.Image();
    const double periodUs = link_.Period().Us();
    if (runEndedTimes_)
        runEndedTimes_(RealTimeSeconds(image, periodUs), LiveTimeSeconds(image, periodUs));
    return true;
}

void SpectrumLogger::OnHalfStored() {
    // The first half arrives in FirstHalf (3) and only steps to SecondHalf (2); the second half
    // counts the run here, then steps to RestartWritePending (1), which OnRestartWriteDone ends.
    // After the last run the phase is already Idle and stays so.
    if (link_.CurrentLoggerPhase() == LoggerPhase::SecondHalf && enabled) {
        ++completed;
        if (completed == runs) {
            link_.SetLoggerRunning(false);
            enabled = false;
            link_.SetLoggerPhase(LoggerPhase::Idle);
        } else {
            // The next run starts cleared, as RESET would leave it.
            RegisterImage& image = link_.Records().buffer.Image();
            std::uint16_t& control = image.Bank1()[reg::kControl];
            // Clears bits 0x0013 and sets 0x0024 in the control word; OnRestartWriteDone swaps
            // them back.
            control = static_cast<std::uint16_t>((control & ~0x0013u) | 0x0024u);
            link_.WriteRunControl();
        }
        // A failed save is reported by the writer; the series goes on regardless.
        if (save_ && !save_(link_.Records().buffer, FileName(completed)))
            failedRuns_.push_back(completed);
        Changed();
    }
    link_.SetLoggerPhase(AfterHalfStored(link_.CurrentLoggerPhase()));
}

void SpectrumLogger::OnRestartWriteDone() {
    link_.SetLoggerPhase(LoggerPhase::Idle);
    RegisterImage& image = link_.Records().buffer.Image();
    std::uint16_t& control = image.Bank1()[reg::kControl];
    control = static_cast<std::uint16_t>((control & ~0x0024u) | 0x0013u);
    // The next run starts on the beginning of an even second of the time source.
    wait_.Start([this](const StartTimeStamp& stamp) {
        RegisterImage& img = link_.Records().buffer.Image();
        // The stamp is stored in both banks before the run-control write is issued.
        img.Bank1()[reg::kStartDate] = img.Bank0()[reg::kStartDate] = stamp.DateWord();
        img.Bank1()[reg::kStartTime] = img.Bank0()[reg::kStartTime] = stamp.TimeWord();
        link_.WriteRunControl();
        if (startText_)
            startText_(stamp.Text());
        Changed();
    });
}

} // namespace orvane
