#pragma once

#include "base/Host.h"
#include "base/OutputLog.h"
#include "base/Poster.h"
#include "device/CSerialMFC.h"
#include "device/LinkTransaction.h"
#include "model/SamplePeriod.h"
#include "session/DeferredMessageHost.h"
#include "session/DeviceConnection.h"
#include "session/DeviceIdentity.h"
#include "session/DeviceLinkListener.h"
#include "session/LoggerPhase.h"
#include "session/Spectra.h"
#include "session/TraceCapture.h"

#include <array>
#include <functional>
#include <string>

namespace orvane {

// The one object through which the analyzer drives the instrument. Polling is driven by replies: while
// "AUTO UPDATE" is on, every accepted reply asks for the next read, and requests made while a command is
// on the wire wait in one of 23 slots that a round-robin cursor serves one per completion. Making and
// dropping the connection, and the port finder's probes, belong to its DeviceConnection.
class DeviceLink : public LinkTransactionClient, public SerialWindow, public SerialMessageSink {
public:
    static constexpr int kSlots = 23;
    enum Slot : int {
        kSlotChunk = 1,
        kSlotParameters = 3,
        kSlotAllRegisters = 4,
        kSlotTrace = 8,
        kSlotRegisters = 12,
        kSlotRunControl = 16
    };
    static constexpr std::int64_t kBreakMs = DeviceConnection::kBreakMs;
    static constexpr std::int64_t kSettleMs = DeviceConnection::kSettleMs;
    static constexpr std::int64_t kReleaseMs = DeviceConnection::kReleaseMs;

    DeviceLink(Spectra& spectra, OutputLog& log, Poster& poster, Host& host, DeviceIdentity& identity);
    ~DeviceLink() override;

    DeviceConnection& Connection() { return connection_; }
    // The connection's commands the window and the command line give through the link.
    void SetPort(const std::string& devicePath, const std::string& portName, std::uint32_t baud) {
        connection_.SetPort(devicePath, portName, baud);
    }
    const std::string& PortName() const { return connection_.PortName(); }
    std::uint32_t Baud() const { return connection_.Baud(); }
    bool PortOpen() const { return connection_.PortOpen(); }
    void ConnectDevice() { connection_.Connect(); }
    void ReleaseDevice() { connection_.Release(); }
    // The Disconnect command.
    void Disconnect() { connection_.Disconnect(); }

    // Starters: send at once when the link is free, else only set their slot.
    void ReadSpectrumChunk();
    void ReadRegisters(int start, int count);
    void RefreshRegisters();
    void ReadTrace();
    void WriteRunControl();
    void WriteParameters();
    void WriteAllRegisters();

    // The 200 ms link timer.
    void OnLinkTimer();

    // LinkTransactionClient
    int PlatformCode() const override { return spectra_.buffer.PlatformCode(); }
    void StoreReadings(const Readings& readings) override { spectra_.buffer.StoreReadings(readings); }
    void OnCommandComplete() override;
    void OnCommunicationTimeout() override;

    // SerialWindow / SerialMessageSink: notifications from the port's event thread.
    SerialWindowHandle GetSafeHandle() override { return {&poster_, this}; }
    void OnSerialMessage(std::uint32_t message, std::uint32_t param, std::intptr_t userValue) override;
    // While events are muted (the FPGA exchange borrows the line) notifications go here instead.
    void SetMutedEventSink(std::function<void(std::uint32_t)> sink) { mutedSink_ = std::move(sink); }

    // The host for everything the link's handlers can reach: a message raised inside a handler is shown
    // after the handler has returned.
    Host& Messages() { return messages_; }
    // A reply, a serial notification or a link timer tick is being handled.
    bool InHandler() const { return handlerDepth_ > 0; }

    // State the window and panels bind to.
    bool LinkOpen() const { return linkOpen_; }
    bool Responding() const { return link_.Responding(); }
    bool Busy() const { return link_.Busy(); }
    bool EventsMuted() const { return eventsMuted_; }
    void SetEventsMuted(bool muted) { eventsMuted_ = muted; }
    bool AutoUpdate() const { return autoUpdate_; }
    // The "AUTO UPDATE" box: checking it restarts the chain with a register refresh.
    void SetAutoUpdate(bool on);
    bool LoggerRunning() const { return loggerRunning_; }
    // When logging ends, an edit composed meanwhile was never sent: the image is settled again, or
    // read-backs would stay ignored until some later write.
    void SetLoggerRunning(bool running) {
        if (loggerRunning_ && !running)
            spectra_.buffer.Image().SetSettled(true);
        loggerRunning_ = running;
    }
    LoggerPhase CurrentLoggerPhase() const { return loggerPhase_; }
    void SetLoggerPhase(LoggerPhase phase) { loggerPhase_ = phase; }
    bool RunningFlag() const { return running_; }
    bool SlotSet(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
    void SetCursor(int cursor) { cursor_ = cursor; }
    // Replies accepted since the link was made.
    long Completions() const { return completions_; }
    // "Hardware Spectrum @ name" while connected, else "Hardware Spectrum".
    std::string BufferCaption() const;

    Spectra& Records() { return spectra_; }
    TraceCapture& Trace() { return trace_; }
    SamplePeriod& Period() { return period_; }
    const SamplePeriod& Period() const { return period_; }
    CSerialMFC& Port() { return port_; }
    // A rejected reply is being repeated after its pause.
    bool Pausing() const { return link_.Pausing(); }
    void SetListener(DeviceLinkListener* listener) { listener_ = listener; }
    void SetLoggerHooks(LinkLoggerHooks* hooks) { logger_ = hooks; }

    // Derives the sample period from the active spectrum (a refresh cycle begins).
    void DerivePeriod();

private:
    friend class DeviceConnection;

    // One of the block writes: the slot it waits in, the words it sends.
    struct BlockWrite {
        int slot;
        const char* notConnected;
        int firstRegister;
        int count;
        RegisterImage::Bank& (RegisterImage::*bank)();
    };
    static const BlockWrite kRunControlWrite;
    static const BlockWrite kParametersWrite;
    static const BlockWrite kAllRegistersWrite;

    // Marks the link as inside one of its handlers for as long as it lives.
    class HandlerScope {
    public:
        explicit HandlerScope(int& depth) : depth_(depth) { ++depth_; }
        ~HandlerScope() { --depth_; }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        int& depth_;
    };

    void StoreSpectrumChunk();
    void CompleteRegisterRead();
    void CompleteRegisterWrite();
    void CompleteTraceRead();
    void ServeOneRequest();
    void RunSlot(int slot);
    void StartWrite(const BlockWrite& write);
    void NotConnected(const char* text);
    void ClearSlots() { slots_.fill(false); }

    Spectra& spectra_;
    OutputLog& log_;
    Poster& poster_;
    int handlerDepth_ = 0;
    DeferredMessageHost messages_;
    CSerialMFC port_;
    LinkTransaction link_;
    TraceCapture trace_;
    SamplePeriod period_;
    DeviceLinkListener* listener_ = nullptr;
    LinkLoggerHooks* logger_ = nullptr;
    std::function<void(std::uint32_t)> mutedSink_;

    std::array<bool, kSlots> slots_{};
    int cursor_ = 0;
    int chunkCounter_ = 0;
    int chunkStart_ = 0;
    int chunkFirst_ = 0;    // first channel of the outstanding chunk read
    int chunkChannels_ = 0; // its channel count
    int readStart_ = 1;
    int savedStart_ = 1, savedCount_ = 127;
    bool readPending_ = false;
    bool linkOpen_ = false;
    bool eventsMuted_ = true;
    bool autoUpdate_ = true; // "AUTO UPDATE" starts checked
    bool loggerRunning_ = false;
    LoggerPhase loggerPhase_ = LoggerPhase::Idle;
    bool running_ = false;
    bool previousRunning_ = false;
    long completions_ = 0;
    DeviceConnection connection_;
};

} // namespace orvane
