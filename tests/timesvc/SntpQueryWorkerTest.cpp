/*
 * Runs SntpQueryWorker against a local SntpResponder on the fake loop. It checks that the outcome
 * callback runs through the loop, that only one query runs at a time, and that Cancel or
 * destruction ends a waiting query without calling back.
 */
#include "timesvc/SntpQueryWorker.h"

#include "support/FakeLoop.h"
#include "support/SntpResponder.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SntpQueryWorker, HandsTheOutcomeBackOnTheBehaviourThread) {
    test::FakeLoop loop;
    test::SntpResponder server(test::SntpResponder::Mode::Offset, 0.5);
    SntpQueryWorker worker(loop, loop);
    int calls = 0;
    SntpOutcome seen;
    ASSERT_TRUE(worker.Start(server.Address(), 123, 5000, [&](const SntpOutcome& outcome) {
        ++calls;
        seen = outcome;
    }));
    EXPECT_TRUE(worker.Running());
    EXPECT_FALSE(worker.Start(server.Address(), 123, 5000, nullptr)) << "one query at a time";
    // The outcome is delivered only while the loop runs, and Running is already false once it has
    // arrived.
    ASSERT_TRUE(loop.RunUntil([&] { return calls > 0; }));
    EXPECT_FALSE(worker.Running());
    EXPECT_TRUE(seen.ok) << seen.errorText;
    EXPECT_EQ(seen.server, server.Address());
    EXPECT_NEAR(seen.response.localClockOffset, 0.5, 1e-9);

    // The next query may start from inside the callback's aftermath.
    ASSERT_TRUE(worker.Start("127.0.0.1", server.Port(), 5000, [&](const SntpOutcome&) { ++calls; }));
    ASSERT_TRUE(loop.RunUntil([&] { return calls > 1; }));
}

TEST(SntpQueryWorker, CancelEndsAWaitingQueryWithoutItsCallback) {
    test::FakeLoop loop;
    test::SntpResponder silent(test::SntpResponder::Mode::Silent);
    bool called = false;
    {
        SntpQueryWorker worker(loop, loop);
        ASSERT_TRUE(worker.Start(silent.Address(), 123, 60000, [&](const SntpOutcome&) { called = true; }));
        // Waits until the silent responder has seen the request, so that Cancel meets a query that
        // is really waiting.
        ASSERT_TRUE(loop.RunUntil([&] { return silent.Requests() == 1; }));
        worker.Cancel(); // would take a minute if the wait were not ended
        EXPECT_FALSE(worker.Running());
        ASSERT_TRUE(worker.Start(silent.Address(), 123, 60000, [&](const SntpOutcome&) { called = true; }));
    } // the destructor cancels too
    // Flushes anything the worker posted, so a late callback would be caught.
    loop.RunPending();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace orvane
