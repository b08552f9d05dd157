/*
 * Checks that QtPoster runs posts from another thread in posting order, fires a timer after them
 * and never runs a cancelled timer.
 */
#include "base/ui/QtPoster.h"
#include "support/ui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvane {
namespace {

using test::SpinUntil;

TEST(QtPoster, PostsFromAnotherThreadRunInOrderAndTimersCanBeCancelled) {
    QtPoster poster;
    std::vector<int> order;
    const TimerId cancelled = poster.PostAfter(5, [&] { order.push_back(99); });
    poster.PostAfter(20, [&] { order.push_back(3); });
    poster.Cancel(cancelled);
    std::thread([&] {
        poster.Post([&] { order.push_back(1); });
        poster.Post([&] { order.push_back(2); });
    }).join();
    // The cancelled 5 ms timer would have pushed 99 before the 20 ms one. Waiting for three
    // entries gives the 20 ms timer time to fire.
    SpinUntil([&] { return order.size() >= 3; });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace orvane
