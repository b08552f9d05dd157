/*
 * Runs an event thread over an asynchronous CSerial port. The thread loops in PollEvents on the
 * port, on an eventfd used for wake-ups and on an edge-triggered epoll set holding the port, then
 * masks what it finds and passes it, with the pending line errors, to OnSerialEvent. A read from
 * the port, a mask change and a lowered receive threshold each write to the eventfd, so the wait
 * ends and the next loop takes up the new state. ClosePort joins the thread before closing its
 * descriptors, and the destructor calls it.
 */
#include "device/CSerialEx.h"

#include <algorithm>
#include <cerrno>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace orvane {

using namespace serial;

namespace {

// The threshold may have gone up while the wait slept; what arrived is measured against the current one.
bool StillDue(int fd, std::size_t waitedFor, std::size_t threshold) {
    // The threshold has not gone up since the wait began, so whatever ended the wait already met
    // it.
    if (threshold <= waitedFor)
        return true;
    // A failing FIONREAD counts as due, so the report is kept. Example: the wait began at 1, the
    // threshold is now 64 and 40 bytes wait, so this gives false and the received bit is dropped.
    int waiting = 0;
    return ioctl(fd, FIONREAD, &waiting) != 0 || static_cast<std::size_t>(std::max(waiting, 0)) >= threshold;
}

} // namespace

CSerialEx::CSerialEx() = default;

CSerialEx::~CSerialEx() {
    // Names this class's ClosePort, so the thread is joined and both descriptors are closed before
    // the base closes the port.
    CSerialEx::ClosePort();
}

std::int32_t CSerialEx::OpenPort(const std::string& name, std::uint32_t inQueue, std::uint32_t outQueue,
                                 bool startThread) {
    if (IsOpen())
        return Fail(kAlreadyOpen);
    // The base is opened asynchronous whatever the caller wants; startThread only decides whether
    // the thread starts.
    const std::int32_t status = CSerial::OpenPort(name, inQueue, outQueue, true);
    if (status != kSuccess)
        return status;
    // A threshold left over from an earlier open goes back to 1.
    threshold_ = 1;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    arrivalFd_ = epoll_create1(EPOLL_CLOEXEC);
    epoll_event arrival{};
    arrival.events = EPOLLIN | EPOLLET;
    // Any of these failures closes everything opened so far, the port included. errno is saved
    // first because ClosePort may change it.
    if (wakeFd_ < 0 || arrivalFd_ < 0 || epoll_ctl(arrivalFd_, EPOLL_CTL_ADD, Handle(), &arrival) != 0) {
        const int error = errno;
        CSerialEx::ClosePort();
        return Fail(error);
    }
    if (startThread) {
        const std::int32_t started = StartEventThread();
        if (started != kSuccess) {
            ClosePort();
            return Fail(started);
        }
    }
    return Succeed();
}

std::int32_t CSerialEx::ClosePort() {
    // The thread polls both descriptors, so it is joined before they are closed.
    StopEventThread(1000);
    for (int* fd : {&wakeFd_, &arrivalFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    return CSerial::ClosePort();
}

std::int32_t CSerialEx::StartEventThread() {
    if (!IsOpen())
        return Fail(kNotOpen);
    // A running thread counts as success; one that ended by itself is joined before a new one
    // starts.
    if (thread_.joinable() && !threadEnded_)
        return Succeed();
    if (thread_.joinable())
        thread_.join();
    stop_ = false;
    threadEnded_ = false;
    threadError_ = 0;
    // Re-armed so that data already waiting is reported by the new thread.
    inputArmed_ = true;
    try {
        thread_ = std::thread(&CSerialEx::ThreadMain, this);
    } catch (const std::system_error& e) {
        return Fail(e.code().value());
    }
    return Succeed();
}

std::int32_t CSerialEx::StopEventThread(std::uint32_t) {
    if (!thread_.joinable())
        return Succeed();
    // Set before the wake-up, so the thread sees it as soon as its wait returns.
    stop_ = true;
    // Re-applying the mask is what wakes the thread.
    if (IsOpen())
        SetEventMask(eventMask_);
    Wake();
    thread_.join();
    stop_ = false;
    return Succeed();
}

void CSerialEx::Wake() {
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        // The eventfd counter only grows, so several wake-ups before the wait returns end it once.
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

void CSerialEx::OnInputRead() {
    // exchange returns the old value: only the first read after a report writes a wake-up; later
    // reads find input already armed.
    if (!inputArmed_.exchange(true))
        Wake();
}

void CSerialEx::SetReceiveThreshold(std::size_t bytes) {
    // Example: 0 becomes 1 and 5000 becomes 2048.
    bytes = std::clamp<std::size_t>(bytes, 1, kMaxReceiveThreshold);
    // Only a lower threshold can make waiting data due; a higher one is seen at the next wake.
    if (bytes < threshold_.exchange(bytes))
        Wake();
}

void CSerialEx::OnMaskChanged() {
    Wake();
}

void CSerialEx::ThreadMain() {
    while (!stop_) {
        std::uint32_t events = 0;
        // The flag, descriptor and threshold are read once here and hold for this whole wait.
        const InputWatch input{inputArmed_, arrivalFd_, threshold_};
        const std::int32_t status = PollEvents(wakeFd_, input, PeriodicCheckMs(), events);
        if (stop_)
            break;
        if (status != kSuccess) {
            threadError_ = status;
            break;
        }
        // Bits outside the mask are dropped; if nothing is left, the loop waits again without a
        // callback.
        events &= eventMask_;
        if ((events & kEventReceived) && !StillDue(Handle(), input.threshold, threshold_))
            events &= ~kEventReceived;
        if (events == 0)
            continue;
        const std::uint32_t errors = FetchLineErrors();
        // Disarm before reporting: the behaviour thread may read and re-arm before OnSerialEvent returns.
        if (events & kEventReceived)
            inputArmed_ = false;
        OnSerialEvent(events, errors);
    }
    // IsListening then reads false, and StartEventThread joins this thread before starting
    // another.
    threadEnded_ = true;
}

} // namespace orvane
