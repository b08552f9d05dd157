/*
 * Implements a serial port over a POSIX tty: every status is returned through Fail or Succeed,
 * transfers may carry a SerialCompletion record, and an event wait reports received data, line
 * errors, modem-line changes and an empty transmit queue. All transfers run through ContinueRead,
 * ContinueWrite or ContinueEventWait, which advance a record toward a deadline. A call given a
 * record only starts the work (kStartOnly), and GetResult later resumes it with a real deadline.
 * OpenPort must come first: while the descriptor is -1, every other operation fails with kNotOpen.
 */
#include "device/CSerial.h"

#include "device/TermiosLineFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace orvane {

using namespace serial;

namespace {

// Monotonic milliseconds, so deadlines do not move when the wall clock is changed.
std::int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Both sentinels are negative; Remaining checks kStartOnly first and treats any other negative
// value as no limit.
constexpr std::int64_t kNoDeadline = -1;
constexpr std::int64_t kStartOnly = -2; // do what needs no waiting, then report kIoPending

std::int64_t DeadlineOf(std::uint32_t timeoutMs) {
    // 500 ms requested at monotonic time 10000 gives a deadline of 10500.
    return timeoutMs == kInfinite ? kNoDeadline : NowMs() + timeoutMs;
}

// Milliseconds left until a deadline, for poll(); -1 waits without limit.
int Remaining(std::int64_t deadlineMs) {
    if (deadlineMs == kStartOnly)
        return 0;
    if (deadlineMs < 0)
        return -1;
    // A deadline already passed yields 0: at 10600 a deadline of 10500 gives 0, not -100.
    return static_cast<int>(std::max<std::int64_t>(0, deadlineMs - NowMs()));
}

// A started operation is left pending; a waited one times out and is cancelled.
std::int32_t Expired(SerialCompletion& op, std::int64_t deadlineMs) {
    // A start-only operation stays incomplete so GetResult can resume it; a waited one is marked
    // complete with kTimedOut.
    if (deadlineMs == kStartOnly)
        return kIoPending;
    op.complete = true;
    return op.status = kTimedOut;
}

// One wait until the port is ready for `event`. Nothing means the operation goes on; a value is the
// status it ends with (or kIoPending when it was only started).
std::optional<std::int32_t> AwaitReady(int fd, short event, SerialCompletion& op, std::int64_t deadlineMs) {
    const int wait = Remaining(deadlineMs);
    // Zero is checked before polling, so a start-only call never blocks.
    if (wait == 0)
        return Expired(op, deadlineMs);
    pollfd p{fd, event, 0};
    // EINTR returns nothing, so the caller loops and recomputes the time left.
    if (::poll(&p, 1, wait) < 0 && errno != EINTR) {
        op.complete = true;
        return op.status = errno;
    }
    // A hang-up, error or invalid descriptor ends the operation with EIO instead of leaving the
    // loop spinning on it.
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        op.complete = true;
        return op.status = EIO;
    }
    return std::nullopt;
}

// A failed ioctl counts as nothing waiting.
std::size_t WaitingInput(int fd) {
    int waiting = 0;
    return ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0 ? static_cast<std::size_t>(waiting) : 0;
}

// Poll periods for checks that have no descriptor to wake on: line errors and modem lines every 50
// ms, and 2 ms while a write's transmit-empty event is awaited.
constexpr int kPeriodicCheckMs = 50;
constexpr int kTransmitCheckMs = 2;

} // namespace

CSerial::CSerial() = default;

CSerial::~CSerial() {
    CSerial::ClosePort();
}

std::int32_t CSerial::OpenPort(const std::string& name, std::uint32_t, std::uint32_t, bool asynchronous) {
    // Driver queue sizes have no counterpart on a tty; the kernel sizes its buffers itself.
    if (fd_ >= 0)
        return Fail(kAlreadyOpen);
    // O_NONBLOCK keeps open from waiting on carrier and keeps reads and writes from blocking;
    // waiting happens in poll instead.
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(errno);
    // Every failure after open closes the descriptor, so fd_ is set only once the port is fully
    // configured.
    auto failWith = [&](int code) {
        ::close(fd);
        return Fail(code);
    };
    if (!isatty(fd))
        return failWith(ENOTTY);
    // TIOCEXCL keeps other users out but not root; the lock keeps out everyone who asks for it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return failWith(errno == EWOULDBLOCK ? EBUSY : errno);
    // Exclusive mode is taken after the lock is held; ClosePort clears it again.
    if (ioctl(fd, TIOCEXCL) != 0)
        return failWith(errno);
    // The port's default configuration: raw bytes at its current speed, receiver on, modem lines ignored.
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return failWith(errno);
    // VMIN and VTIME of 0 make read return at once with whatever is queued, possibly nothing.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        return failWith(errno);

    fd_ = fd;
    name_ = name;
    asynchronous_ = asynchronous;
    eventBits_ = 0;
    readMode_ = kReadNonBlocking;
    dtrHandshake_ = false;
    transmitPending_ = false;
    int lines = 0;
    // This sample is the baseline ModemEvents compares against; -1 marks the lines as unreadable
    // and turns modem events off.
    modemLines_ = ioctl(fd, TIOCMGET, &lines) == 0 ? lines : -1;
    icount_.Attach(fd);
    // A freshly opened port watches received data, breaks and line errors until SetEventMask
    // changes the mask.
    eventMask_ = kEventReceived | kEventBreak | kEventLineError;
    return Succeed();
}

// Closing a closed port still succeeds, so the destructor can call it unconditionally.
std::int32_t CSerial::ClosePort() {
    if (fd_ >= 0) {
        // Without this a port that another descriptor keeps open stays exclusive after we leave.
        ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
        icount_.Attach(-1);
    }
    return Succeed();
}

std::int32_t CSerial::SetLineFormat(std::uint32_t baud, int dataBits, int parity, int stopBits) {
    if (fd_ < 0)
        return Fail(kNotOpen);
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0)
        return Fail(errno);
    // A nonzero status from Compose is returned before tcsetattr, leaving the port's settings
    // unchanged.
    if (const std::int32_t bad = termios_line::Compose(tio, baud, dataBits, parity, stopBits))
        return Fail(bad);
    // Reads return at once with what is waiting; writes have no total time-out.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd_, TCSANOW, &tio) != 0)
        return Fail(errno);
    // Setting the format also returns reads to non-blocking, so SetReadMode has to follow
    // SetLineFormat when blocking reads are wanted.
    readMode_ = kReadNonBlocking;
    return Succeed();
}

std::int32_t CSerial::SetEventCharacter(std::uint8_t character, bool addToMask) {
    if (fd_ < 0)
        return Fail(kNotOpen);
    eventCharacter_ = character;
    if (addToMask)
        return SetEventMask(eventMask_ | kEventCharacter);
    return Succeed();
}

std::int32_t CSerial::SetEventMask(std::uint32_t mask) {
    if (fd_ < 0)
        return Fail(kNotOpen);
    eventMask_ = mask;
    OnMaskChanged();
    return Succeed();
}

std::int32_t CSerial::SetFlowControl(int mode) {
    // The mode is validated before the open check, so a bad mode reports kInvalidArgument even on
    // a closed port.
    if (mode < kFlowOff || mode > kFlowRtsCts)
        return Fail(kInvalidArgument);
    if (fd_ < 0)
        return Fail(kNotOpen);
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0)
        return Fail(errno);
    // Both kinds of flow control are cleared first, so switching modes never leaves the old one
    // on.
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (mode == kFlowHardware || mode == kFlowRtsCts)
        tio.c_cflag |= CRTSCTS;
    if (mode == kFlowSoftware)
        tio.c_iflag |= IXON | IXOFF;
    if (tcsetattr(fd_, TCSANOW, &tio) != 0)
        return Fail(errno);
    // kFlowHardware and kFlowRtsCts set the same termios bit; this flag is all that tells them
    // apart.
    dtrHandshake_ = mode == kFlowHardware;
    return Succeed();
}

std::int32_t CSerial::SetReadMode(int mode) {
    if (mode != kReadNonBlocking && mode != kReadBlocking)
        return Fail(kInvalidArgument);
    if (fd_ < 0)
        return Fail(kNotOpen);
    // Only recorded; ContinueRead uses it to decide whether a read waits for its full length.
    readMode_ = mode;
    return Succeed();
}

bool CSerial::ReadTermios(termios& tio) {
    if (fd_ < 0)
        return Fail(kNotOpen), false;
    if (tcgetattr(fd_, &tio) != 0)
        return Fail(errno), false;
    Succeed();
    return true;
}

std::uint32_t CSerial::QueryBaudRate() {
    termios tio{};
    // Each query returns 0 when the settings cannot be read.
    return ReadTermios(tio) ? termios_line::Baud(tio) : 0;
}

int CSerial::QueryDataBits() {
    termios tio{};
    return ReadTermios(tio) ? termios_line::DataBits(tio) : 0;
}

int CSerial::QueryParity() {
    termios tio{};
    return ReadTermios(tio) ? termios_line::Parity(tio) : 0;
}

int CSerial::QueryStopBits() {
    termios tio{};
    return ReadTermios(tio) ? termios_line::StopBits(tio) : 0;
}

int CSerial::QueryFlowControl() {
    termios tio{};
    if (!ReadTermios(tio))
        return 0;
    // Hardware needs both the DTR flag and CRTSCTS; software needs both IXON and IXOFF.
    if (dtrHandshake_ && (tio.c_cflag & CRTSCTS))
        return kFlowHardware;
    if ((tio.c_iflag & IXON) && (tio.c_iflag & IXOFF))
        return kFlowSoftware;
    return kFlowOff;
}

std::uint32_t CSerial::QueryEventMask() {
    if (fd_ < 0)
        return Fail(kNotOpen), 0;
    Succeed();
    return eventMask_;
}

std::uint8_t CSerial::QueryEventCharacter() {
    if (fd_ < 0)
        return Fail(kNotOpen), 0;
    Succeed();
    return eventCharacter_;
}

std::int32_t CSerial::CheckTimeoutArgs(const SerialCompletion* record, std::uint32_t timeoutMs) const {
    // A port opened without the asynchronous flag accepts only blocking calls: no completion
    // record and an infinite time-out.
    if (!asynchronous_ && (record != nullptr || timeoutMs != kInfinite))
        return kNotAsynchronous;
    return kSuccess;
}

std::int32_t CSerial::WriteText(const char* text, std::size_t* written, SerialCompletion* record,
                                std::uint32_t timeoutMs) {
    // The length stops at the first NUL, which is not sent.
    return WriteBytes(text, std::strlen(text), written, record, timeoutMs);
}

std::int32_t CSerial::WriteBytes(const void* data, std::size_t length, std::size_t* written,
                                 SerialCompletion* record, std::uint32_t timeoutMs) {
    // The count is zeroed before any check, so the caller sees 0 after every early failure.
    if (written)
        *written = 0;
    if (fd_ < 0)
        return Fail(kNotOpen);
    if (const std::int32_t bad = CheckTimeoutArgs(record, timeoutMs))
        return Fail(bad);
    SerialCompletion local;
    // Without a record the state lives on the stack and the call finishes or times out before
    // returning; with one, the caller's record carries the progress for GetResult, so it must
    // outlive the operation.
    SerialCompletion& op = record ? *record : local;
    op = SerialCompletion{SerialCompletion::Kind::Write, false, 0, 0, 0, nullptr, data, length};
    // With a record, only what the kernel accepts at once is written, then kIoPending if bytes
    // remain.
    const std::int32_t status = ContinueWrite(op, record ? kStartOnly : DeadlineOf(timeoutMs));
    if (written)
        *written = op.transferred;
    // Every status, kSuccess included, goes through Fail.
    return Fail(status);
}

std::int32_t CSerial::ReadBytes(void* buffer, std::size_t length, std::size_t* read, SerialCompletion* record,
                                std::uint32_t timeoutMs) {
    if (read)
        *read = 0;
    if (fd_ < 0)
        return Fail(kNotOpen);
    if (const std::int32_t bad = CheckTimeoutArgs(record, timeoutMs))
        return Fail(bad);
    SerialCompletion local;
    SerialCompletion& op = record ? *record : local;
    op = SerialCompletion{SerialCompletion::Kind::Read, false, 0, 0, 0, buffer, nullptr, length};
    const std::int32_t status = ContinueRead(op, record ? kStartOnly : DeadlineOf(timeoutMs));
    // Called after every read attempt, whatever it returned.
    OnInputRead();
    if (read)
        *read = op.transferred;
    return Fail(status);
}

std::int32_t CSerial::WaitForEvent(SerialCompletion* record, std::uint32_t timeoutMs) {
    if (fd_ < 0)
        return Fail(kNotOpen);
    if (const std::int32_t bad = CheckTimeoutArgs(record, timeoutMs))
        return Fail(bad);
    SerialCompletion local;
    SerialCompletion& op = record ? *record : local;
    op = SerialCompletion{SerialCompletion::Kind::Event, false, 0, 0, 0, nullptr, nullptr, 0};
    const std::int32_t status = ContinueEventWait(op, record ? kStartOnly : DeadlineOf(timeoutMs));
    // A timeout also completes the record, with no events, so eventBits_ becomes 0.
    if (op.complete)
        eventBits_ = op.events;
    return Fail(status);
}

std::int32_t CSerial::GetResult(SerialCompletion& record, std::uint32_t timeoutMs) {
    if (fd_ < 0)
        return Fail(kNotOpen);
    // A finished record returns its stored status again without touching the port.
    if (record.complete)
        return Fail(record.status);
    const std::int64_t deadline = DeadlineOf(timeoutMs);
    std::int32_t status = kSuccess;
    switch (record.kind) {
    case SerialCompletion::Kind::Read:
        status = ContinueRead(record, deadline);
        OnInputRead();
        break;
    case SerialCompletion::Kind::Write:
        status = ContinueWrite(record, deadline);
        break;
    case SerialCompletion::Kind::Event:
        status = ContinueEventWait(record, deadline);
        if (record.complete)
            eventBits_ = record.events;
        break;
    // A record that was never started is rejected with EINVAL.
    case SerialCompletion::Kind::None:
        status = EINVAL;
        break;
    }
    return Fail(status);
}

// A deadline equal to "now" means: do what can be done without waiting, then report kIoPending.
std::int32_t CSerial::ContinueRead(SerialCompletion& op, std::int64_t deadlineMs) {
    // A blocking read of 10 bytes with 4 queued: the first read takes 4, the next gets EAGAIN, and
    // the loop polls for POLLIN until the rest arrives or the deadline passes.
    auto* out = static_cast<std::uint8_t*>(op.readBuffer);
    for (;;) {
        if (op.transferred < op.length) {
            const ssize_t n = ::read(fd_, out + op.transferred, op.length - op.transferred);
            if (n > 0) {
                op.transferred += static_cast<std::size_t>(n);
                continue;
            }
            // n == 0, nothing waiting under VMIN 0, falls through like EAGAIN.
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                op.complete = true;
                return op.status = errno;
            }
        }
        // Non-blocking mode completes with whatever was read, even zero bytes; only blocking mode
        // waits for the full length.
        if (readMode_ == kReadNonBlocking || op.transferred >= op.length) {
            op.complete = true;
            return op.status = kSuccess;
        }
        if (const std::optional<std::int32_t> ended = AwaitReady(fd_, POLLIN, op, deadlineMs))
            return *ended;
    }
}

std::int32_t CSerial::ContinueWrite(SerialCompletion& op, std::int64_t deadlineMs) {
    const auto* in = static_cast<const std::uint8_t*>(op.writeData);
    while (op.transferred < op.length) {
        // A partial write resumes at the offset reached; EAGAIN means the output queue is full and
        // the loop waits for POLLOUT.
        const ssize_t n = ::write(fd_, in + op.transferred, op.length - op.transferred);
        if (n > 0) {
            op.transferred += static_cast<std::size_t>(n);
            // Set on every accepted chunk; TransmitEmptyEvent clears it once the output queue has
            // drained.
            transmitPending_ = true;
            OnMaskChanged(); // lets an event thread watch for the transmit buffer running empty
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
            op.complete = true;
            return op.status = errno;
        }
        if (const std::optional<std::int32_t> ended = AwaitReady(fd_, POLLOUT, op, deadlineMs))
            return *ended;
    }
    op.complete = true;
    return op.status = kSuccess;
}

std::int32_t CSerial::ContinueEventWait(SerialCompletion& op, std::int64_t deadlineMs) {
    for (;;) {
        const int remaining = Remaining(deadlineMs);
        const int period = PeriodicCheckMs();
        // The wait is the shorter of the periodic check and the time left, where -1 means no
        // limit: a period of 50 with 120 ms left waits 50, and a period of -1 with no deadline
        // waits without limit.
        const int wait = period < 0 ? remaining : (remaining < 0 ? period : std::min(period, remaining));
        std::uint32_t events = 0;
        const std::int32_t status = PollEvents(-1, InputWatch{}, wait, events);
        if (status != kSuccess) {
            op.complete = true;
            return op.status = status;
        }
        // Events outside the mask do not end the wait.
        if (events & eventMask_) {
            op.complete = true;
            op.events = events & eventMask_;
            return op.status = kSuccess;
        }
        // Checked after the poll, so even a start-only call samples events once before reporting
        // kIoPending.
        if (Remaining(deadlineMs) == 0)
            return Expired(op, deadlineMs);
    }
}

int CSerial::PeriodicCheckMs() {
    const std::uint32_t mask = eventMask_;
    // While a write awaits confirmation, the transmit-empty check runs every 2 ms; otherwise modem
    // or line-error checks need 50 ms polling, and with neither the wait relies on descriptors
    // alone (-1).
    if ((mask & kEventTransmitEmpty) && transmitPending_)
        return kTransmitCheckMs;
    const bool modem = (mask & kModemEvents) && modemLines_ >= 0;
    const bool errors = (mask & (kEventBreak | kEventLineError)) && Errors().Available();
    return (modem || errors) ? kPeriodicCheckMs : -1;
}

// Polls up to three descriptors: the port itself (in level mode only), a wake descriptor and an
// epoll descriptor that signals arrivals; poll ignores the negative ones.
std::int32_t CSerial::PollEvents(int wakeFd, const InputWatch& input, int timeoutMs, std::uint32_t& events) {
    events = 0;
    const std::uint32_t mask = eventMask_;
    const bool watchInput = input.armed && (mask & kEventReceived);
    // Without an arrival descriptor the port is polled for POLLIN; with one, that descriptor
    // stands for new data and the port is not polled for input.
    const bool levelInput = watchInput && input.arrivalFd < 0;
    // Data may be due before any new arrival: it came while nobody watched, or the threshold came down.
    // The edges it made are gone, so the level is looked at first.
    const std::size_t threshold = std::max<std::size_t>(1, input.threshold);
    if (watchInput && !levelInput && WaitingInput(fd_) >= threshold)
        timeoutMs = 0;
    pollfd fds[3] = {{fd_, static_cast<short>(levelInput ? POLLIN : 0), 0},
                     {wakeFd, POLLIN, 0},
                     {watchInput ? input.arrivalFd : -1, POLLIN, 0}};
    const int n = ::poll(fds, 3, timeoutMs);
    // An interrupted poll counts as a pass with no events.
    if (n < 0)
        return errno == EINTR ? kSuccess : errno;
    if (fds[1].revents & POLLIN) {
        // The 8-byte value is read once to clear the wake descriptor's readiness.
        std::uint64_t drained = 0;
        [[maybe_unused]] const ssize_t r = ::read(wakeFd, &drained, sizeof drained);
    }
    if (fds[2].revents & POLLIN) {
        epoll_event edge{};
        // Every pending epoll edge is drained without waiting, so the next poll sleeps until a new
        // arrival.
        while (epoll_wait(input.arrivalFd, &edge, 1, 0) > 0) {
        }
    }
    const bool hangUp = fds[0].revents & (POLLHUP | POLLERR | POLLNVAL);
    // Data that came with a hang-up is reported whatever its size.
    const bool look = levelInput ? (fds[0].revents & POLLIN) != 0 : watchInput;
    // With a threshold of 64 and 10 bytes queued, receipt is reported only if the line hung up.
    if (look && WaitingInput(fd_) >= (hangUp ? 1 : threshold))
        events |= kEventReceived;
    // Line errors, modem changes and transmit-empty are sampled on every pass, whatever woke the
    // poll; the caller applies the mask.
    events |= Errors().Sample();
    events |= ModemEvents();
    events |= TransmitEmptyEvent();
    // The hang-up ends the next wait, once the data that came with it was reported.
    if (hangUp && !(events & mask & kEventReceived))
        return EIO;
    return kSuccess;
}

std::uint32_t CSerial::ModemEvents() {
    if (modemLines_ < 0 || !(eventMask_ & kModemEvents))
        return 0;
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) != 0)
        return 0;
    // XOR with the last sample gives the lines that changed: CTS dropping and DSR rising in one
    // interval yield both events.
    const int changed = lines ^ modemLines_;
    std::uint32_t events = 0;
    if (changed & TIOCM_CTS)
        events |= kEventCts;
    if (changed & TIOCM_DSR)
        events |= kEventDsr;
    if (changed & TIOCM_CD)
        events |= kEventCarrier;
    // Ring is reported only on the rising edge of RI.
    if ((changed & TIOCM_RI) && (lines & TIOCM_RI))
        events |= kEventRing;
    // The sample becomes the new baseline, so each change is reported once.
    modemLines_ = lines;
    return events;
}

std::uint32_t CSerial::TransmitEmptyEvent() {
    if (!transmitPending_ || !(eventMask_ & kEventTransmitEmpty))
        return 0;
    int queued = 0;
    // A failed TIOCOUTQ is taken as an empty queue, so the event fires.
    if (ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0)
        return 0;
    transmitPending_ = false;
    return kEventTransmitEmpty;
}

std::uint32_t CSerial::FetchLineErrors() {
    if (fd_ < 0)
        return 0;
    // Sampled first so errors since the last poll are included in what is fetched and cleared.
    Errors().Sample();
    return Errors().FetchAndClear();
}

std::int32_t CSerial::Purge() {
    if (fd_ < 0)
        return Fail(kNotOpen);
    // Drops both unread input and unsent output.
    if (tcflush(fd_, TCIOFLUSH) != 0)
        return Fail(errno);
    return Succeed();
}

std::int32_t CSerial::SetBreak() {
    if (fd_ < 0)
        return Fail(kNotOpen);
    return ioctl(fd_, TIOCSBRK) == 0 ? Succeed() : Fail(errno);
}

std::int32_t CSerial::ClearBreak() {
    if (fd_ < 0)
        return Fail(kNotOpen);
    return ioctl(fd_, TIOCCBRK) == 0 ? Succeed() : Fail(errno);
}

void CSerial::Break() {
    if (fd_ < 0)
        return;
    SetBreak();
    // Holds the break for 100 ms; after a signal, nanosleep restarts with the time remaining, so
    // the hold is not cut short.
    timespec hold{0, 100 * 1000 * 1000};
    while (nanosleep(&hold, &hold) != 0 && errno == EINTR) {
    }
    // ClearBreak runs even if SetBreak failed, and neither status is returned.
    ClearBreak();
}

} // namespace orvane
