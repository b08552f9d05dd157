/*
 * Walks TimeSourceState through its choice rules on the fake loop. A choice is due before the
 * first start and after RequireChoice, only UTC keeps a correction, and a UTC choice goes stale
 * once more than 300000 ms have passed since it was made.
 */
#include "timesvc/TimeSourceState.h"

#include "support/FakeLoop.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(TimeSourceState, AsksBeforeTheFirstStartAfterEveryConnectAndForAStaleUtcChoice) {
    test::FakeLoop loop;
    TimeSourceState state(loop);
    EXPECT_EQ(state.Source(), TimeSource::System);
    EXPECT_STREQ(state.Caption(), "START TIME: SYSTEM");
    EXPECT_TRUE(state.ChoiceDueBeforeStart());

    state.Choose(TimeSource::System, 4.0);
    EXPECT_FALSE(state.ChoiceDueBeforeStart());
    EXPECT_EQ(state.Correction(), 0.0) << "only UTC is corrected";
    // A full day passes with SYSTEM chosen.
    loop.Advance(24 * 3600 * 1000);
    EXPECT_FALSE(state.ChoiceDueBeforeStart()) << "SYSTEM and LOCAL never go stale";
    state.RequireChoice(); // Connect
    EXPECT_TRUE(state.ChoiceDueBeforeStart());

    state.Choose(TimeSource::Utc, 1.5);
    EXPECT_STREQ(state.Caption(), "START TIME: UTC");
    loop.Advance(300000);
    EXPECT_FALSE(state.ChoiceDueBeforeStart()) << "five minutes exactly is still fresh";
    loop.Advance(60000);
    EXPECT_TRUE(state.ChoiceDueBeforeStart()) << "six minutes after choosing UTC";
    // Choosing UTC again restarts the staleness timer and replaces the correction.
    state.Choose(TimeSource::Utc, 0.25);
    EXPECT_FALSE(state.ChoiceDueBeforeStart());
    EXPECT_EQ(state.Correction(), 0.25) << "the new offset is used";

    state.Choose(TimeSource::Local);
    EXPECT_STREQ(state.Caption(), "START TIME: LOCAL");
}

} // namespace
} // namespace orvane
