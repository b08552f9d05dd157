/*
 * Runs an EventLoop on the system clock. Posts made from another thread run in the order they were
 * posted, a cancelled timer never runs, and a 30 ms timer runs once it is due. RunUntil returns
 * false once its timeout passes without the predicate holding.
 */
#include "base/EventLoop.h"
#include "base/SystemClock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orvane {
namespace {

TEST(EventLoop, RunsPostsFromOtherThreadsInOrderAndTimersWhenDue) {
    EventLoop loop(SystemClock::Instance());
    std::vector<int> order;
    loop.PostAfter(30, [&] { order.push_back(3); });
    const TimerId cancelled = loop.PostAfter(10, [&] { order.push_back(99); });
    loop.Cancel(cancelled);
    std::thread other([&] {
        loop.Post([&] { order.push_back(1); });
        loop.Post([&] { order.push_back(2); });
    });
    other.join();
    // The two posts are already queued when the loop runs, so they come before the timer at 30 ms.
    // The 2000 ms limit leaves room for that timer, and 99 never appears.
    EXPECT_TRUE(loop.RunUntil([&] { return order.size() == 3; }, 2000));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(EventLoop, RunUntilGivesUpAfterItsTimeout) {
    EventLoop loop(SystemClock::Instance());
    EXPECT_FALSE(loop.RunUntil([] { return false; }, 20));
}

} // namespace
} // namespace orvane
