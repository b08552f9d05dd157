/*
 * A fake event loop for tests that holds a virtual clock. Post queues tasks from any thread under
 * the mutex and wakes RunUntil; PostAfter keys timers by their due fake time and then an
 * increasing id, so timers due together run in posting order. Advance moves the fake clock and
 * runs due timers in order, draining posted tasks after each one. RunUntil only pumps posted tasks
 * against a real-time deadline. Wall time is now_ plus the utcAtZero_ offset.
 */
#include "support/FakeLoop.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace orvane::test {

FakeLoop::FakeLoop() {
    // A fixed start date keeps the fake wall time the same from run to run.
    SetUtc(2026, 12, 9, 14, 3, 27);
}

void FakeLoop::Post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        ++postsSeen_;
    }
    arrived_.notify_all();
}

TimerId FakeLoop::PostAfter(std::int64_t delayMs, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    const TimerId id = nextId_++;
    timers_.emplace(std::make_pair(now_ + delayMs, id), std::move(task));
    return id;
}

// The map is keyed by due time, so finding an id takes a linear scan; an unknown or already-run id
// is ignored.
void FakeLoop::Cancel(TimerId id) {
    std::lock_guard lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
    }
}

// gmtime_r is used, so the "local" time here is the same as UTC.
LocalDateTime FakeLoop::ToLocal(std::int64_t utcMs) const {
    const std::time_t t = static_cast<std::time_t>(utcMs / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return LocalDateTime{tm.tm_year + 1900,
                         tm.tm_mon + 1,
                         tm.tm_mday,
                         tm.tm_hour,
                         tm.tm_min,
                         tm.tm_sec,
                         static_cast<int>(utcMs % 1000),
                         tm.tm_wday};
}

void FakeLoop::SetUtc(int year, int month, int day, int hour, int minute, int second, int ms) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Subtracting now_ makes the set time hold at the current fake moment: set 14:03:27 at now_ =
    // 5000 and then Advance(1000) reads 14:03:28.
    utcAtZero_ = static_cast<std::int64_t>(timegm(&tm)) * 1000 + ms - now_;
}

// The lock is released before each task runs, so a task may Post, and its new task runs in this
// same call.
int FakeLoop::RunPending() {
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty())
                return ran;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        ++ran;
    }
}

void FakeLoop::Advance(std::int64_t ms) {
    const std::int64_t end = now_ + ms;
    RunPending();
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (timers_.empty() || timers_.begin()->first.first > end)
                break;
            // The clock moves to each timer's due time before it runs, and max keeps it from going
            // back if a task moved it further; timers that tasks add inside the window also run.
            now_ = std::max(now_.load(), timers_.begin()->first.first);
            task = std::move(timers_.begin()->second);
            timers_.erase(timers_.begin());
        }
        task();
        RunPending();
    }
    // A task may have moved the clock further itself (a modal box that lets time pass).
    now_ = std::max(now_.load(), end);
    RunPending();
}

bool FakeLoop::RunUntil(const std::function<bool()>& done, int realTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
    for (;;) {
        RunPending();
        if (done())
            return true;
        // Conditions may also change on other threads without a post (the simulated instrument's
        // counters), so look again every millisecond.
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::unique_lock lock(mutex_);
        // The wait ends at once on a new post, otherwise after 1 ms, so other threads' changes are
        // seen within about a millisecond.
        arrived_.wait_for(lock, std::chrono::milliseconds(1), [this] { return !tasks_.empty(); });
    }
}

// The time here is real milliseconds; the fake clock does not move.
void FakeLoop::RunFor(int realMs) {
    RunUntil([] { return false; }, realMs);
}

int FakeLoop::PostsSeen() const {
    std::lock_guard lock(mutex_);
    return postsSeen_;
}

} // namespace orvane::test
