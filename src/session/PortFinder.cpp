/*
 * Searches the serial ports for an instrument by probing every listed port at 921600 baud and then
 * at 460800, using the link's own connection. Find enumerates the ports and starts a chain:
 * NextProbe opens a port, ProbeAfterSettle sends the probe two seconds later, and a self-reposting
 * 300 ms tick judges the reply and moves to the next step until Finish. Each posted callback
 * carries the generation it was posted under and does nothing once generation_ has moved on, so a
 * new Find or a Finish drops whatever the earlier chain left pending.
 */
#include "session/PortFinder.h"

#include "device/PortNames.h"

#include <cstdio>

namespace orvane {

namespace {
// Indexed by step_ divided by the port count: the first pass over all ports uses index 0, the
// second pass index 1.
constexpr std::uint32_t kSpeeds[2] = {921600, 460800};
}

PortFinder::PortFinder(DeviceLink& link, PortEnumerator& ports, OutputLog& log, Poster& poster)
    : link_(link), ports_(ports), log_(log), poster_(poster) {}

PortFinder::~PortFinder() {
    ++generation_;
    if (tickTimer_)
        poster_.Cancel(tickTimer_);
    // Mid-search the connection still has a probe open and its searching flag set; both are undone
    // here.
    if (searching_) {
        link_.Connection().CloseProbe();
        link_.Connection().SetSearching(false);
    }
}

void PortFinder::Open() {
    autoStart_ = true;
    searching_ = false;
    message_.clear();
    listShown_ = true;
    progress_ = 0;
    progressMax_ = 10;
    Changed();
}

void PortFinder::FirstPaint() {
    if (!autoStart_)
        return;
    autoStart_ = false;
    Find();
}

void PortFinder::Find() {
    const unsigned generation = ++generation_;
    tickTimer_ = poster_.PostAfter(kTickMs, [this, generation] { OnTick(generation); });
    log_.AddLine("Find Timer Started");
    progress_ = 0;
    searching_ = true;
    message_ = "SEARCHING...  PLEASE WAIT!";
    listShown_ = false;
    found_.clear();
    foundSerials_.clear();
    foundCount_ = -1;
    selected_ = -1;
    link_.Connection().CloseForSearch();
    link_.Connection().SetSearching(true);
    std::string error;
    list_ = ports_.Enumerate(error);
    // One progress step per probe plus one: three ports give six probes and a maximum of 7.
    progressMax_ = static_cast<int>(2 * list_.size() + 1);
    step_ = 0;
    Changed();
    NextProbe();
}

void PortFinder::NextProbe() {
    // With no ports listed this finishes at once, before the divisions by the list size below.
    if (step_ >= 2 * list_.size()) {
        Finish();
        return;
    }
    // With three ports, step 4 is speed index 1 (460800) on port index 1.
    const std::uint32_t baud = kSpeeds[step_ / list_.size()];
    const SSerInfo& port = list_[step_ % list_.size()];
    ++progress_;
    log_.AddLine("Searching...");
    const std::string name = PortNameFromText(port.friendlyName);
    const std::string path = DevicePathFromText(port.friendlyName, list_);
    // A port that will not open skips the settling wait; the next step is posted rather than
    // called directly.
    if (!link_.Connection().OpenProbe(path, baud)) {
        log_.AddLine("Unable to open: " + name);
        ++step_;
        const unsigned generation = generation_;
        poster_.Post([this, generation] {
            if (generation == generation_)
                NextProbe();
        });
        Changed();
        return;
    }
    log_.AddLine("Trying: " + name);
    const unsigned generation = generation_;
    poster_.PostAfter(kSettleMs, [this, generation] { ProbeAfterSettle(generation); });
    Changed();
}

void PortFinder::ProbeAfterSettle(unsigned generation) {
    if (generation != generation_)
        return;
    link_.Connection().SendProbe();
    ticks_ = 0;
    awaitingReply_ = true;
}

void PortFinder::OnTick(unsigned generation) {
    if (generation != generation_ || !searching_)
        return;
    ++ticks_;
    tickTimer_ = poster_.PostAfter(kTickMs, [this, generation] { OnTick(generation); });
    // ticks_ was zeroed when the probe went out, so the reply is judged on the fourth tick after
    // it, 900 to 1200 ms later.
    if (awaitingReply_ && ticks_ > 3) {
        awaitingReply_ = false;
        Evaluate();
        ++step_;
        NextProbe();
    }
}

void PortFinder::Evaluate() {
    if (link_.Connection().ProbeAnswered()) {
        const bool normal = kSpeeds[step_ / list_.size()] == 460800;
        const std::string speed = normal ? "(NORMAL)" : "(FAST)";
        char serial[32];
        // The reply's serial number is read from the buffer record's readings; 42 prints as "->SN:
        // 00042".
        std::snprintf(serial, sizeof serial, "->SN: %05u", link_.Records().buffer.GetReadings().serialNumber);
        serialText_ = serial;
        const SSerInfo& port = list_[step_ % list_.size()];
        log_.AddLine("Found: " + PortNameFromText(port.friendlyName) + speed + serialText_);
        // One instrument answers at both speeds: it is listed once, with the first speed found.
        bool known = false;
        for (const std::string& entry : found_)
            known = known || entry.find(serialText_) != std::string::npos;
        if (!known) {
            found_.push_back(port.friendlyName + speed + serialText_);
            // foundCount_ is the last index, so 0 means exactly one device and -1 means none.
            foundCount_ = static_cast<int>(found_.size()) - 1;
            selected_ = foundCount_;
        }
    }
    link_.Connection().CloseProbe();
}

void PortFinder::Finish() {
    ++generation_;
    if (tickTimer_)
        poster_.Cancel(tickTimer_);
    tickTimer_ = 0;
    log_.AddLine("Find Timer Stopped");
    progress_ = 0;
    link_.Connection().CloseProbe();
    link_.Connection().SetSearching(false);
    searching_ = false;
    listShown_ = true;
    okEnabled_ = true;
    // Exactly one device: its entry is taken as if OK were pressed, and the finished-with-OK
    // callback closes the dialog.
    if (foundCount_ == 0) {
        message_.clear();
        Changed();
        Accept();
        if (finishedWithOk_)
            finishedWithOk_();
        return;
    }
    if (foundCount_ > 0) {
        selected_ = 0;
        message_ = "Found multiple Orvane devices... Please, select port and press OK.";
    } else {
        // Nothing found: OK is disabled and the progress page stays in the list's place.
        okEnabled_ = false;
        listShown_ = false;
        message_ = "No Orvane devices were found... Please, reconnect the device and press FIND.";
    }
    Changed();
}

void PortFinder::Accept() {
    // A selection out of range yields an empty text, so the chosen speed is NORMAL.
    const bool valid = selected_ >= 0 && selected_ < static_cast<int>(found_.size());
    const std::string text = valid ? found_[static_cast<std::size_t>(selected_)] : "";
    chosenFast_ = text.find("(FAST)") != std::string::npos;
    chosenPath_ = DevicePathFromText(text, list_);
}

} // namespace orvane
