/*
 * Runs posted tasks and timed tasks on the calling thread, with time read from the injected Clock.
 * Post and PostAfter only queue under the mutex, and Post wakes a waiting RunOne; RunOne takes one
 * task at a time and runs it outside the lock, so a task can post further tasks. RunUntil repeats
 * RunOne until its predicate holds or its deadline passes.
 */
#include "base/EventLoop.h"

#include <chrono>

namespace orvane {

EventLoop::EventLoop(const Clock& clock) : clock_(clock) {}

void EventLoop::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

TimerId EventLoop::PostAfter(std::int64_t delayMs, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    const TimerId id = nextId_++;
    // The due time is absolute: the monotonic time now plus the delay.
    timers_.emplace(std::make_pair(clock_.MonotonicMs() + delayMs, id), std::move(task));
    return id;
}

void EventLoop::Cancel(TimerId id) {
    std::lock_guard lock(mutex_);
    // Timers are ordered by due time rather than id, so finding one by id scans the map; an
    // unknown or already fired id does nothing.
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
    }
}

bool EventLoop::RunOne(std::int64_t deadlineMs) {
    std::function<void()> task;
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            const std::int64_t now = clock_.MonotonicMs();
            // Posted tasks always go before due timers, so a steady stream of posts can hold
            // timers back.
            if (!tasks_.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
                break;
            }
            if (!timers_.empty() && timers_.begin()->first.first <= now) {
                task = std::move(timers_.begin()->second);
                timers_.erase(timers_.begin());
                break;
            }
            std::int64_t until = deadlineMs;
            if (!timers_.empty() && timers_.begin()->first.first < until)
                until = timers_.begin()->first.first;
            // This is checked only after both queues came up empty, so work that is ready still
            // runs at or past the deadline.
            if (now >= deadlineMs)
                return false;
            // The wait ends at the earlier of the deadline and the next timer; a Post or a
            // spurious wakeup ends it sooner, and the loop checks everything again.
            wake_.wait_for(lock, std::chrono::milliseconds(until - now));
        }
    }
    // The task runs after the lock is released, so it may call Post, PostAfter or Cancel without
    // deadlocking.
    task();
    return true;
}

bool EventLoop::RunUntil(const std::function<bool()>& done, std::int64_t timeoutMs) {
    const std::int64_t deadline = clock_.MonotonicMs() + timeoutMs;
    while (!done()) {
        if (!RunOne(deadline))
            return done();
    }
    return true;
}

} // namespace orvane
