/*
 * Drives every exchange with the instrument over one LinkTransaction that carries one command at a
 * time. A starter sends when the transaction is free and otherwise only sets its slot.
 * OnCommandComplete stores the reply by kind, and that handler usually starts the next read; it
 * then clears busy and lets ServeOneRequest run one waiting slot in round-robin order. Replies,
 * timer ticks and serial notifications run inside a HandlerScope, so messages raised there are
 * shown later. The logger's phases change how the spectrum chunks are cut.
 */
#include "session/DeviceLink.h"

#include "device/SerialEventDispatch.h"
#include "model/ParameterMap.h"

#include <algorithm>

namespace orvane {

using namespace frames;

// Members are built in declaration order, so port_ exists before link_ is given it. connection_,
// declared last, receives a link whose other members are already built.
DeviceLink::DeviceLink(Spectra& spectra, OutputLog& log, Poster& poster, Host& host, DeviceIdentity& identity)
    : spectra_(spectra), log_(log), poster_(poster), messages_(host, poster, [this] { return InHandler(); }),
      link_(port_, log, poster, *this), connection_(*this, log, poster, identity) {}

DeviceLink::~DeviceLink() {
    // The transaction is reset before the port it writes to is closed.
    link_.Reset();
    port_.ClosePort();
}

// Run control sends 10 words from register 16 of bank 1; parameters send 116 from register 12; the
// full write sends 128 from register 0 of bank 0.
const DeviceLink::BlockWrite DeviceLink::kRunControlWrite{kSlotRunControl, "5-Hardware not connected!", 16,
                                                          10, &RegisterImage::Bank1};
const DeviceLink::BlockWrite DeviceLink::kParametersWrite{kSlotParameters, "5-Hardware not connected!", 12,
                                                          116, &RegisterImage::Bank0};
const DeviceLink::BlockWrite DeviceLink::kAllRegistersWrite{kSlotAllRegisters, "6-Hardware not connected!", 0,
                                                            128, &RegisterImage::Bank0};

std::string DeviceLink::BufferCaption() const {
    return linkOpen_ ? "Hardware Spectrum @ " + connection_.PortName() : "Hardware Spectrum";
}

void DeviceLink::NotConnected(const char* text) {
    messages_.MessageBox(text, "Orvane-MCA", MessageIcon::Stop, MessageButtons::Ok);
}

void DeviceLink::DerivePeriod() {
    if (spectra_.active)
        period_.Derive(spectra_.active->Image().Get(reg::kPlatform));
}

// ---- starters ----

void DeviceLink::ReadSpectrumChunk() {
    if (!linkOpen_) {
        NotConnected("2-Hardware not connected!");
        return;
    }
    if (link_.Busy()) {
        slots_[kSlotChunk] = true;
        return;
    }
    const int hard = spectra_.buffer.HardSize();
    int chunk = 0;
    // Logger halves always read half of the hardware size from a fixed start.
    if (loggerPhase_ == LoggerPhase::FirstHalf) {
        chunkStart_ = 0; // the first half starts at channel 0, wherever polling stood
        chunk = hard / 2;
    } else if (loggerPhase_ == LoggerPhase::SecondHalf) {
        chunkStart_ = hard / 2;
        chunk = hard / 2;
    } else {
        // While polling, the start advances by one chunk each time. With hard = 1024 the chunk is
        // 130 channels and the starts run 130, 260 and so on up to 910, where the read is cut to
        // 114; the next start, 1040, wraps to 0.
        chunk = loggerRunning_ ? hard / 32 + 2 : hard / 8 + 2;
        chunkStart_ += chunk;
    }
    if (chunkStart_ >= hard)
        chunkStart_ = 0;
    chunkFirst_ = chunkStart_;
    chunkChannels_ = std::min(chunk, hard - chunkStart_);
    // The address is twice the first channel, and the length is four bytes per channel, matching
    // the 32-bit counts StoreSpectrumChunk reads.
    link_.Prepare(CommandKind::SpectrumChunk,
                  Address(kSelectRead, static_cast<std::uint16_t>(2 * chunkFirst_)),
                  static_cast<std::uint16_t>(4 * chunkChannels_));
    link_.SendRead();
}

void DeviceLink::ReadRegisters(int start, int count) {
    if (!linkOpen_)
        return;
    // Only the latest start and count are kept while busy; an earlier waiting pair is overwritten.
    if (link_.Busy()) {
        slots_[kSlotRegisters] = true;
        savedStart_ = start;
        savedCount_ = count;
        return;
    }
    // The start is held inside the image, and the count is cut so the read never runs past the
    // last register.
    readStart_ = std::clamp(start, 0, RegisterImage::kRegisters - 1);
    count = std::clamp(count, 1, RegisterImage::kRegisters - readStart_);
    link_.Prepare(CommandKind::RegisterRead,
                  Address(kSelectRead, static_cast<std::uint16_t>(kRegisterBase + readStart_)),
                  static_cast<std::uint16_t>(2 * count));
    link_.SendRead();
}

void DeviceLink::RefreshRegisters() {
    // Only reads started here have their reply copied; a bare ReadRegisters reply, such as the
    // probe's, is dropped.
    readPending_ = true;
    ReadRegisters(1, 127);
}

void DeviceLink::ReadTrace() {
    if (!linkOpen_) {
        NotConnected("1-Hardware not connected!");
        return;
    }
    if (link_.Busy()) {
        slots_[kSlotTrace] = true;
        return;
    }
    link_.Prepare(CommandKind::TraceRead, Address(kSelectTrace, kRegisterBase), TraceCapture::kTraceBytes);
    link_.SendRead();
}

void DeviceLink::WriteRunControl() {
    StartWrite(kRunControlWrite);
}

void DeviceLink::WriteParameters() {
    StartWrite(kParametersWrite);
}

void DeviceLink::WriteAllRegisters() {
    StartWrite(kAllRegistersWrite);
}

void DeviceLink::StartWrite(const BlockWrite& write) {
    // Writes require a responding device, not merely an open link.
    if (!link_.Responding()) {
        NotConnected(write.notConnected);
        return;
    }
    if (link_.Busy()) {
        slots_[static_cast<std::size_t>(write.slot)] = true;
        return;
    }
    RegisterImage& image = spectra_.buffer.Image();
    const RegisterImage::Bank& bank = (image.*write.bank)();
    // Each register becomes two payload bytes, in bank order starting at firstRegister.
    for (int i = 0; i < write.count; ++i)
        Put16(link_.Payload() + 2 * i, bank[static_cast<std::size_t>(write.firstRegister + i)]);
    link_.Prepare(CommandKind::RegisterWrite,
                  Address(kSelectWrite, static_cast<std::uint16_t>(kRegisterBase + write.firstRegister)),
                  static_cast<std::uint16_t>(2 * write.count));
    link_.SendWrite();
    // Marking the image settled lets the following read-backs be copied again.
    image.SetSettled(true);
}

// ---- completion ----

void DeviceLink::OnCommandComplete() {
    const HandlerScope scope(handlerDepth_);
    ++completions_;
    switch (link_.Kind()) {
    case CommandKind::SpectrumChunk:
        StoreSpectrumChunk();
        if (loggerPhase_ != LoggerPhase::Idle) {
            ReadSpectrumChunk();
        } else if (autoUpdate_) {
            // The counter goes 1, 2, 3 with a chunk read each time; the fourth chunk reply resets
            // it and refreshes the registers.
            if (++chunkCounter_ > 3) {
                chunkCounter_ = 0;
                RefreshRegisters();
            } else {
                ReadSpectrumChunk();
            }
        }
        break;
    case CommandKind::RegisterWrite:
        CompleteRegisterWrite();
        break;
    case CommandKind::TraceRead:
        CompleteTraceRead();
        break;
    case CommandKind::RegisterRead:
        CompleteRegisterRead();
        break;
    }
    // Busy is cleared only after the kind's handler, so a starter the handler called while Busy
    // still held has only set its slot, and ServeOneRequest then sends it.
    link_.SetReadError(false);
    link_.SetBusy(false);
    ServeOneRequest();
}

void DeviceLink::StoreSpectrumChunk() {
    CSpectrum& buffer = spectra_.buffer;
    // Never past the record's channels, whatever the reply's geometry.
    const int count = std::min(chunkChannels_, CSpectrum::kChannels - chunkFirst_);
    const std::uint8_t* data = link_.ReplyData();
    for (int i = 0; i < count; ++i)
        buffer.HardCounts()[static_cast<std::size_t>(chunkFirst_ + i)] = Get32(data + 4 * i);
    if (loggerPhase_ != LoggerPhase::Idle && logger_)
        logger_->OnHalfStored();
    buffer.FoldBlock(chunkFirst_, count);
}

void DeviceLink::CompleteRegisterWrite() {
    RegisterImage& image = spectra_.buffer.Image();
    image.ConsumeOneShotBits();
    if (listener_)
        listener_->OnRegistersWritten();
    if (loggerRunning_) {
        // While logging no chunk read follows here: either the logger takes over or the registers
        // are refreshed.
        if (loggerPhase_ == LoggerPhase::RestartWritePending && logger_)
            logger_->OnRestartWriteDone();
        else
            RefreshRegisters();
        return;
    }
    if (trace_.Continuous() || trace_.SingleShotPending()) {
        // When bit 15 of the control register is set in the image, it is cleared and the trace is
        // read; otherwise the registers are read again, so the bit is checked on the next
        // read-back.
        if (image.Bit(reg::kControl, 15)) {
            image.SetBit(reg::kControl, 15, false);
            ReadTrace();
        } else {
            RefreshRegisters();
        }
    }
    if (autoUpdate_ && !trace_.SingleShotPending())
        ReadSpectrumChunk();
}

void DeviceLink::CompleteTraceRead() {
    // Taken before CountDown at the end changes the countdown.
    const bool lastShot = trace_.SingleShotCountdown() == 1;
    if (trace_.Offer(link_.ReplyData()) && listener_)
        listener_->OnTraceCaptured(lastShot);
    if (autoUpdate_)
        ReadSpectrumChunk();
    else if (trace_.Continuous() || trace_.SingleShotPending())
        RefreshRegisters();
    trace_.CountDown();
}

void DeviceLink::CompleteRegisterRead() {
    if (!readPending_)
        return;
    readPending_ = false;
    RegisterImage& image = spectra_.buffer.Image();
    // While logging, read-backs are copied even with an edit unsent (the run end must be seen), but never
    // over a block write still waiting in its slot: a logged START queued behind this read would go out
    // without its run bits.
    const bool writeQueued = slots_[kSlotParameters] || slots_[kSlotAllRegisters];
    // Settled means no local edit is waiting to be sent; otherwise the reply would overwrite it.
    if (image.Settled() || (loggerRunning_ && !writeQueued)) {
        const int count = link_.ReadSize() / 2;
        for (int i = 0; i < count && readStart_ + i < RegisterImage::kRegisters; ++i)
            image.Set(readStart_ + i, Get16(link_.ReplyData() + 2 * i));
        running_ = image.Bit(reg::kControl, 0);
        // A running-to-stopped edge while logging reaches the logger once. If OnRunEnded returns
        // true, the rest, including the next chunk read, is skipped.
        if (!running_ && loggerRunning_ && previousRunning_) {
            previousRunning_ = false;
            if (logger_ && logger_->OnRunEnded())
                return;
        }
        if (running_)
            previousRunning_ = true;
        if ((trace_.Continuous() || trace_.SingleShotPending()) && !loggerRunning_) {
            if (image.Bit(reg::kControl, 15)) {
                image.SetBit(reg::kControl, 15, false);
                ReadTrace();
            } else {
                RefreshRegisters();
            }
        }
        DerivePeriod();
        if (listener_)
            listener_->OnRegistersRefreshed(loggerRunning_);
        image.ConsumeOneShotBits();
    }
    // The next chunk is read even when the reply was not copied.
    if (autoUpdate_ && !trace_.SingleShotPending())
        ReadSpectrumChunk();
}

void DeviceLink::ServeOneRequest() {
    // The search starts one past the last slot served and wraps after kSlots - 1. With the cursor
    // at 12 and slots 1 and 16 set, it runs 16 now and 1 at the next completion.
    for (int tested = 0; tested < kSlots; ++tested) {
        cursor_ = cursor_ >= kSlots - 1 ? 0 : cursor_ + 1;
        if (slots_[static_cast<std::size_t>(cursor_)]) {
            slots_[static_cast<std::size_t>(cursor_)] = false;
            RunSlot(cursor_);
            return;
        }
    }
}

void DeviceLink::RunSlot(int slot) {
    switch (slot) {
    case kSlotChunk:
        ReadSpectrumChunk();
        break;
    case kSlotParameters:
        WriteParameters();
        break;
    case kSlotAllRegisters:
        WriteAllRegisters();
        break;
    case kSlotTrace:
        // A trace read still waiting is dropped while the logger runs.
        if (!loggerRunning_)
            ReadTrace();
        break;
    case kSlotRegisters:
        ReadRegisters(savedStart_, savedCount_);
        break;
    case kSlotRunControl:
        WriteRunControl();
        break;
    default:
        break;
    }
}

void DeviceLink::SetAutoUpdate(bool on) {
    const bool was = autoUpdate_;
    autoUpdate_ = on;
    // Only a switch from off to on restarts the chain, since an already running chain keeps itself
    // going.
    if (on && !was)
        RefreshRegisters();
}

void DeviceLink::OnCommunicationTimeout() {
    const HandlerScope scope(handlerDepth_);
    connection_.Release();
}

void DeviceLink::OnLinkTimer() {
    const HandlerScope scope(handlerDepth_);
    // While the finder searches it judges its own probes: a silent port must not release anything.
    if (!connection_.Searching()) {
        // While busy, the tick feeds the transaction's time-out; when idle and responding but the
        // port is no longer marked open, the connection is released.
        if (link_.Busy())
            link_.TimeoutTick();
        else if (link_.Responding() && !connection_.PortOpen())
            connection_.Release();
    }
    if (listener_)
        listener_->OnLinkTick();
}

void DeviceLink::OnSerialMessage(std::uint32_t, std::uint32_t param, std::intptr_t) {
    // Muted notifications get no handler scope and do not reach the dispatcher.
    if (eventsMuted_) {
        if (mutedSink_)
            mutedSink_(param);
        return;
    }
    const HandlerScope scope(handlerDepth_);
    DispatchSerialEvent(param, log_, link_);
}

} // namespace orvane
