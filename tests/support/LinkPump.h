#pragma once

#include "session/DeviceLink.h"
#include "support/FakeLoop.h"
#include "support/PtyFixture.h"

#include <functional>
#include <vector>

namespace orvane::test {

// Moves fake time for a DeviceLink that talks to simulated instruments, and never lets it outrun them: before
// every step, a reply that an instrument is going to send is waited for, however long a busy machine takes
// to deliver it. Silence costs no real wait: an instrument that has gone silent or been unplugged says so
// through its options, and a port that is no simulated instrument answers nothing.
class LinkPump {
public:
    static constexpr std::int64_t kLinkTimerMs = 200;
    // Only a broken instrument or link takes this long; the wait then ends with a test failure.
    static constexpr int kReplyBoundMs = 60000;

    LinkPump(FakeLoop& loop, DeviceLink& link) : loop_(loop), link_(link) {}

    // An instrument the link may open.
    void Watch(SimulatedLine& line) { lines_.push_back(&line); }
    // Off: fake time moves without waiting for anything (a test of what a slow reply does).
    void SetAwaitReplies(bool on) { awaitReplies_ = on; }

    // Until the reply to the frame on the wire has been taken in, when an instrument is going to send one.
    void AwaitReply();
    // Moves fake time by stepMs, the 200 ms link timer ticking as it passes.
    void Step(std::int64_t stepMs);
    // Steps until done() holds; false when it still does not after the given number of steps.
    bool Run(const std::function<bool()>& done, int steps = 3000, std::int64_t stepMs = 20);

private:
    // The watched instrument on the port the link has open, or nullptr.
    const SimulatedLine* Peer() const;
    bool ReplyDue(const SimulatedLine* peer) const;

    FakeLoop& loop_;
    DeviceLink& link_;
    std::vector<const SimulatedLine*> lines_;
    bool awaitReplies_ = true;
    std::int64_t sinceTick_ = 0;
};

} // namespace orvane::test
