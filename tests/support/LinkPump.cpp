/*
 * Steps fake time for a DeviceLink in fixed slices. Each slice first blocks in real time until any
 * reply the peer instrument owes has been taken in, then advances the loop and fires the link
 * timer once for every 200 ms passed. Peer and ReplyDue decide whether a reply is owed.
 */
#include "support/LinkPump.h"

#include <gtest/gtest.h>

namespace orvane::test {

const SimulatedLine* LinkPump::Peer() const {
    if (!link_.Port().IsOpen())
        return nullptr;
    for (const SimulatedLine* line : lines_)
        if (line->Path() == link_.Port().PortName())
            return line;
    return nullptr;
}

bool LinkPump::ReplyDue(const SimulatedLine* peer) const {
    return peer && peer->Answers() && link_.Port().IsOpen() && link_.Busy() && !link_.Pausing();
}

void LinkPump::AwaitReply() {
    loop_.RunPending();
    const SimulatedLine* peer = Peer();
    if (!awaitReplies_ || !ReplyDue(peer))
        return;
    // The reply was accepted, rejected (a repetition pauses) or ended the exchange; a frame the
    // instrument found invalid gets no reply at all.
    const long completions = link_.Completions();
    // The counters are read before the wait, so the wait ends on any change in completions or
    // invalid frames, on a different peer, or once no reply is due any longer.
    const unsigned invalid = peer->Simulator().InvalidFrames();
    const bool arrived = loop_.RunUntil(
        [&] {
            return link_.Completions() != completions || peer->Simulator().InvalidFrames() != invalid ||
                   Peer() != peer || !ReplyDue(peer);
        },
        kReplyBoundMs);
    if (!arrived)
        ADD_FAILURE() << "the simulated instrument did not answer within " << kReplyBoundMs / 1000 << " s";
}

void LinkPump::Step(std::int64_t stepMs) {
    AwaitReply();
    loop_.Advance(stepMs);
    sinceTick_ += stepMs;
    // Leftover time carries over: five 60 ms steps reach 300 ms and tick once, leaving 100 ms
    // toward the next tick.
    while (sinceTick_ >= kLinkTimerMs) {
        sinceTick_ -= kLinkTimerMs;
        link_.OnLinkTimer();
    }
    loop_.RunPending();
}

bool LinkPump::Run(const std::function<bool()>& done, int steps, std::int64_t stepMs) {
    for (int i = 0; i < steps && !done(); ++i)
        Step(stepMs);
    // done() is checked once more, so the last step's effect counts even when the steps ran out.
    return done();
}

} // namespace orvane::test
