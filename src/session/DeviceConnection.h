#pragma once

#include "base/OutputLog.h"
#include "base/Poster.h"
#include "session/DeviceIdentity.h"

#include <cstdint>
#include <string>

namespace orvane {

class DeviceLink;
class LinkTransaction;

// Making and dropping the link's connection, as timed states: Connect holds a break for 100 ms and lets
// the line settle for 200 ms before the first read; a release closes the port 100 ms after it stopped
// polling. Each new Connect or release cancels the steps still waiting of the one before. The port finder
// borrows the same port for its probes.
class DeviceConnection {
public:
    static constexpr std::int64_t kBreakMs = 100;
    static constexpr std::int64_t kSettleMs = 200;
    static constexpr std::int64_t kReleaseMs = 100;

    DeviceConnection(DeviceLink& link, OutputLog& log, Poster& poster, DeviceIdentity& identity)
        : link_(link), log_(log), poster_(poster), identity_(identity) {}
    ~DeviceConnection() { ++generation_; }
    DeviceConnection(const DeviceConnection&) = delete;
    DeviceConnection& operator=(const DeviceConnection&) = delete;

    // The port Connect opens: its device path, the name shown to the user, the baud rate.
    void SetPort(const std::string& devicePath, const std::string& portName, std::uint32_t baud);
    const std::string& PortName() const { return portName_; }
    std::uint32_t Baud() const { return baud_; }
    bool PortOpen() const { return portOpen_; }

    void Connect();
    void Release();
    // The Disconnect command: refused while the logger runs.
    void Disconnect();

    // The port finder borrows the link. CloseForSearch drops the main connection; each probe opens a
    // port on the link's own serial port with a fresh transaction state (nothing left busy or queued
    // from an earlier port), and the main time-out stays out of the way while the search runs.
    void CloseForSearch();
    bool OpenProbe(const std::string& devicePath, std::uint32_t baud);
    void SendProbe();
    void CloseProbe();
    bool ProbeAnswered() const;
    void SetSearching(bool searching) { searching_ = searching; }
    bool Searching() const { return searching_; }

private:
    void AfterBreak(unsigned generation);
    void AfterSettle(unsigned generation);
    void FinishRelease(unsigned generation);
    // Polling stops and the port closes: nothing is left open, busy or queued.
    void DropLine();
    LinkTransaction& Wire();

    DeviceLink& link_;
    OutputLog& log_;
    Poster& poster_;
    DeviceIdentity& identity_;
    std::string devicePath_;
    std::string portName_;
    std::uint32_t baud_ = 921600;
    bool portOpen_ = false;
    unsigned generation_ = 0; // cancels the timed steps of an earlier Connect or release
    bool searching_ = false;
};

} // namespace orvane
