/*
 * Connecting and releasing run as chains of posted steps. Each chain is tagged with the generation
 * number taken when it started, and a step returns at once if generation_ has moved since, so a
 * newer Connect, Release, CloseForSearch or the destructor cancels whatever an older chain still
 * had waiting. Connect opens the port and holds a break, then AfterBreak purges and drains the
 * line, and AfterSettle marks the link open and starts the first register refresh. Release stops
 * polling at once and lets FinishRelease close the port later. The probe methods open, query, test
 * and close the link's serial port directly, outside any chain.
 */
#include "session/DeviceConnection.h"

#include "device/AnalyzerLine.h"
#include "session/DeviceLink.h"

namespace orvane {

void DeviceConnection::SetPort(const std::string& devicePath, const std::string& portName,
                               std::uint32_t baud) {
    devicePath_ = devicePath;
    portName_ = portName;
    baud_ = baud;
}

// Every read and write of the link goes through this transaction object, which the link owns.
LinkTransaction& DeviceConnection::Wire() {
    return link_.link_;
}

// linkOpen_ is cleared first so the read starters refuse to send. The slots are emptied so no
// queued request runs at a later completion, and only then is the port closed.
void DeviceConnection::DropLine() {
    link_.linkOpen_ = false;
    Wire().SetResponding(false);
    Wire().Reset();
    link_.ClearSlots();
    link_.port_.ClosePort();
}

void DeviceConnection::Connect() {
    // The captured value ties the two posted steps to this call; a later increment makes them do
    // nothing.
    const unsigned generation = ++generation_;
    link_.period_.Forget();
    if (link_.listener_)
        link_.listener_->OnConnectReset();
    link_.trace_.Reset();
    DropLine();
    // On failure, Release bumps the generation again and, after kReleaseMs, FinishRelease drops
    // the line once more and turns the automatic platform back on.
    if (OpenAnalyzerLine(link_.port_, devicePath_, &link_, baud_) != serial::kSuccess) {
        link_.messages_.MessageBox("Unable to open COM-port", "Orvane-MCA", MessageIcon::Stop,
                                   MessageButtons::Ok);
        portOpen_ = false;
        Release();
        return;
    }
    portOpen_ = true;
    link_.eventsMuted_ = false;
    identity_.SetAutoPlatform(false);
    // Both records lose their platform code until the new device's registers have been read.
    link_.spectra_.buffer.SetPlatformCode(kPlatformUnknown);
    link_.spectra_.file.SetPlatformCode(kPlatformUnknown);
    // The break holds the line for 100 ms; the rest of Connect goes on when it is over.
    link_.port_.SetBreak();
    poster_.PostAfter(kBreakMs, [this, generation] { AfterBreak(generation); });
}

void DeviceConnection::AfterBreak(unsigned generation) {
    // A step left over from an earlier Connect or release stops here.
    if (generation != generation_)
        return;
    link_.port_.ClearBreak();
    link_.port_.Purge();
    // Whatever arrived before or during the break is thrown away, so the first reply starts on a
    // clean input.
    Wire().DrainInput();
    log_.AddLine("Connected to: " + portName_);
    link_.SetLoggerRunning(false);
    if (link_.listener_)
        link_.listener_->OnLoggerEnableCleared();
    // Auto update is forced on, so the first completed read chains straight into spectrum polling.
    link_.autoUpdate_ = true;
    if (link_.listener_)
        link_.listener_->OnAutoUpdateChanged(true);
    link_.trace_.SetContinuous(false);
    poster_.PostAfter(kSettleMs, [this, generation] { AfterSettle(generation); });
}

void DeviceConnection::AfterSettle(unsigned generation) {
    if (generation != generation_)
        return;
    if (link_.listener_)
        link_.listener_->OnPanelsReset();
    // Only from here can ReadRegisters send; before this it returned silently, and
    // ReadSpectrumChunk showed its "not connected" box.
    link_.linkOpen_ = true;
    Wire().SetResponding(false);
    Wire().SetBusy(false);
    Wire().SetReadError(true);
    link_.spectra_.buffer.Image().SetSettled(true);
    // RefreshRegisters sets readPending_, so this first read-back is copied into the buffer's
    // register image.
    link_.RefreshRegisters();
    if (link_.listener_)
        link_.listener_->OnConnected();
}

void DeviceConnection::Release() {
    // Bumping here also cancels a Connect still waiting out its break or settle time.
    const unsigned generation = ++generation_;
    if (link_.listener_)
        link_.listener_->OnReleasing();
    // From now on serial notifications go to the muted sink, or are dropped when none is set.
    link_.eventsMuted_ = true;
    link_.linkOpen_ = false;
    Wire().SetResponding(false);
    if (link_.autoUpdate_) {
        link_.autoUpdate_ = false;
        if (link_.listener_)
            link_.listener_->OnAutoUpdateChanged(false);
    }
    link_.trace_.SetContinuous(false);
    link_.ClearSlots();
    // A repetition waiting out its pause must not go out on a line that is being closed.
    Wire().Reset();
    if (link_.spectra_.buffer.Shown())
        link_.spectra_.buffer.Activate();
    // The port stays open for kReleaseMs and is closed only by FinishRelease.
    poster_.PostAfter(kReleaseMs, [this, generation] { FinishRelease(generation); });
}

void DeviceConnection::FinishRelease(unsigned generation) {
    if (generation != generation_)
        return;
    link_.trace_.Reset();
    DropLine();
    portOpen_ = false;
    identity_.SetAutoPlatform(true);
    log_.AddLine("Disconnected from hardware");
    if (link_.listener_)
        link_.listener_->OnReleased();
}

void DeviceConnection::Disconnect() {
    // While logging runs, the refusal leaves every flag and the port as they were.
    if (link_.loggerRunning_) {
        link_.messages_.MessageBox(
            "Spectrum Logging in progress!\nPlease Stop the Spectrum Logger\nbefore disconnecting from "
            "hardware!",
            "Orvane-MCA", MessageIcon::None, MessageButtons::Ok);
        return;
    }
    link_.SetLoggerRunning(false);
    if (link_.listener_)
        link_.listener_->OnLoggerEnableCleared();
    // portOpen_ is cleared before Release, so a link timer tick that finds the line still
    // responding also releases it.
    portOpen_ = false;
    Release();
}

void DeviceConnection::CloseForSearch() {
    // Pending steps are cancelled without posting new ones, and the line closes at once, with no
    // release delay.
    ++generation_;
    if (link_.listener_)
        link_.listener_->OnReleasing();
    link_.eventsMuted_ = true;
    DropLine();
    portOpen_ = false;
}

// The probe uses the given path and baud, not the stored port, and leaves portOpen_ and the
// generation alone.
bool DeviceConnection::OpenProbe(const std::string& devicePath, std::uint32_t baud) {
    Wire().Reset();
    link_.ClearSlots();
    link_.readPending_ = false;
    if (OpenAnalyzerLine(link_.port_, devicePath, &link_, baud) != serial::kSuccess) {
        link_.linkOpen_ = false;
        return false;
    }
    link_.linkOpen_ = true;
    link_.eventsMuted_ = false;
    link_.port_.Purge();
    Wire().DrainInput();
    // The read error stays set until a command completes, which is what ProbeAnswered tests.
    Wire().SetReadError(true);
    return true;
}

void DeviceConnection::SendProbe() {
    // readPending_ was cleared by OpenProbe, so the reply is not copied into the register image;
    // it only clears the read error. If the probe port failed to open, ReadRegisters sends
    // nothing.
    link_.ReadRegisters(1, 127);
}

bool DeviceConnection::ProbeAnswered() const {
    return !link_.link_.ReadError();
}

void DeviceConnection::CloseProbe() {
    // The generation is left alone, so the probe cannot cancel timed steps.
    link_.eventsMuted_ = true;
    DropLine();
}

} // namespace orvane
