/*
 * Assembles a full analyzer session around one simulated line on a fake loop. The constructor
 * points the link at the line's pseudo-terminal and has the pump watch it. Connect drives the
 * connection until the registers are read back, and Run steps time through the pump. Written,
 * Count and Instrument compare what the instrument holds with the buffer and read the log.
 */
#include "support/SimulatedSession.h"

#include "support/LogMessages.h"

#include <algorithm>

namespace orvane::test {

SimulatedSession::SimulatedSession(const SimulatorOptions& options)
    : line(loop, options), session(loop, loop, host, settings), pump(loop, session.link) {
    pump.Watch(line);
    session.link.SetPort(line.Path(), "SIM0", 921600);
    session.ShowRecord(session.spectra.buffer);
    // Each time-stamp dialog is answered by choosing the system time source. Other kinds are only
    // recorded by the host.
    host.onDialog = [this](DialogKind kind) {
        if (kind == DialogKind::TimeStamp)
            session.time.Choose(TimeSource::System);
    };
}

SimulatedSession::~SimulatedSession() {
    session.link.Port().ClosePort();
}

void SimulatedSession::Connect() {
    int refreshes = 0;
    // The local listener counts register refreshes. It is attached only for the connect and
    // detached before it goes out of scope.
    struct Counter : DeviceLinkListener {
        int& count;
        explicit Counter(int& c) : count(c) {}
        void OnRegistersRefreshed(bool) override { ++count; }
    } counter(refreshes);
    session.SetViews(&counter);
    session.link.ConnectDevice();
    // Fake time jumps past the break and settling waits at once. Real time is then waited until
    // the first read-back arrives and the link responds.
    loop.Advance(DeviceLink::kBreakMs + DeviceLink::kSettleMs);
    const bool connected = loop.RunUntil([&] { return refreshes > 0 && session.link.Responding(); });
    session.SetViews(nullptr);
    ASSERT_TRUE(connected);
}

bool SimulatedSession::Run(const std::function<bool()>& done, int steps, int stepMs, bool awaitReplies) {
    pump.SetAwaitReplies(awaitReplies);
    const bool held = pump.Run(done, steps, stepMs);
    // Reply waiting is switched back on, so turning it off affects only this call.
    pump.SetAwaitReplies(true);
    // done() may have seen the instrument take in a frame whose reply is still on its way: once that reply
    // is in, the host, the instrument and its history all agree on what happened.
    if (held)
        pump.AwaitReply();
    return held;
}

bool SimulatedSession::Written(int k) {
    return loop.RunUntil([&] { return Instrument(k) == session.spectra.buffer.Image().Get(k); });
}

std::vector<std::string> SimulatedSession::Messages() const {
    return LogMessages(session.log);
}

int SimulatedSession::Count(const std::string& message) const {
    const auto m = Messages();
    return static_cast<int>(std::count(m.begin(), m.end(), message));
}

std::uint16_t SimulatedSession::Instrument(int k) {
    return line.Simulator().Instrument().Register(static_cast<std::size_t>(k));
}

} // namespace orvane::test
