/*
 * Runs a SimulatedInstrument behind a pseudo-terminal. Start opens the master, opens the slave and
 * makes it raw, optionally links a fixed path to the slave, then runs Serve on its own thread.
 * Serve waits on the master and a stop eventfd and passes bytes to HandleInput. HandleInput splits
 * them into frames with FrameParser, asks the instrument to answer, and calls Reply. Reply applies
 * the configured faults and writes through WriteAll, which can pace bytes to the line rate. Stop
 * sets stopping_, wakes every wait through the eventfd, joins the thread and closes the
 * descriptors.
 */
#include "simulator/PtySimulator.h"

#include "device/TermiosLineFormat.h"
#include "model/Frames.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace orvane {

namespace {
void SleepMs(unsigned ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
} // namespace

PtySimulator::PtySimulator(const Clock& clock, const SimulatorOptions& options)
    : options_(options), instrument_(clock, options) {}

PtySimulator::~PtySimulator() {
    Stop();
}

int PtySimulator::Start() {
    // Non-blocking, so a full output buffer makes write return EAGAIN rather than stall the
    // serving thread.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0)
        return errno;
    // Each failure path saves errno before Stop, because Stop's close and unlink calls may change
    // it.
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
        const int error = errno;
        Stop();
        return error;
    }
    char name[128] = {};
    if (ptsname_r(master_, name, sizeof name) != 0) {
        const int error = errno;
        Stop();
        return error;
    }
    devicePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave_ < 0) {
        const int error = errno;
        Stop();
        return error;
    }
    // Raw from the start: an echoing line discipline would send the instrument's replies back to it.
    termios tio{};
    tcgetattr(slave_, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave_, TCSANOW, &tio);
    stopFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Any file already at the link path is removed first, so symlink does not fail with EEXIST.
    if (!options_.link.empty()) {
        ::unlink(options_.link.c_str());
        if (::symlink(name, options_.link.c_str()) != 0) {
            const int error = errno;
            Stop();
            return error;
        }
    }
    thread_ = std::thread(&PtySimulator::Serve, this);
    return 0;
}

void PtySimulator::Stop() {
    if (thread_.joinable()) {
        // The flag is set before the eventfd write, so the thread sees it right after poll or
        // ppoll wakes.
        stopping_ = true;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    // Every descriptor is reset to -1, so a second Stop, as from the destructor after an explicit
    // Stop, closes nothing twice.
    for (int* fd : {&master_, &slave_, &stopFd_}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (!options_.link.empty())
        ::unlink(options_.link.c_str());
}

void PtySimulator::Record(const FrameParser::Frame& frame, std::size_t replyLength) {
    if (!options_.recordHistory)
        return;
    std::lock_guard lock(historyMutex_);
    // For example, a 200-byte reply keeps only its first 64 bytes.
    const std::size_t kept = std::min(replyLength, kHistoryReplyBytes);
    history_.push_back(Exchange{std::vector<std::uint8_t>(frame.bytes, frame.bytes + frame.size),
                                std::vector<std::uint8_t>(reply_.begin(), reply_.begin() + kept)});
}

std::vector<PtySimulator::Exchange> PtySimulator::History() const {
    std::lock_guard lock(historyMutex_);
    // Returns a copy taken under the lock, so tests can read it while the line thread appends.
    return history_;
}

void PtySimulator::Serve() {
    std::uint8_t input[4096];
    while (!stopping_ && !unplugged_) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        // With strayEveryMs set, each quiet interval of that length ends in a timeout that sends
        // eight stray bytes. Zero waits without limit.
        const int timeout = options_.strayEveryMs ? static_cast<int>(options_.strayEveryMs) : -1;
        const int n = ::poll(fds, 2, timeout);
        if (stopping_)
            break;
        if (n == 0) {
            SendStray(8);
            continue;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Readiness came from the eventfd or from a non-POLLIN event on the master. The short
        // sleep keeps a lasting POLLHUP or POLLERR from spinning.
        if (!(fds[0].revents & POLLIN)) {
            // The master reports a hang-up only while no slave is open, and we keep one open.
            SleepMs(5);
            continue;
        }
        const ssize_t count = ::read(master_, input, sizeof input);
        if (count > 0)
            HandleInput(input, static_cast<std::size_t>(count));
    }
}

void PtySimulator::HandleInput(const std::uint8_t* data, std::size_t count) {
    // Input larger than the parser's buffer is fed in chunks. After each Feed, every complete
    // frame is drained so the next Feed finds room.
    while (count > 0 && !unplugged_) {
        const std::size_t taken = parser_.Feed(data, count);
        data += taken;
        count -= taken;
        FrameParser::Frame frame;
        while (!unplugged_ && parser_.Next(frame)) {
            ++framesReceived_;
            // Frames with a bad checksum, and frames the instrument gives no reply to, both count
            // as invalid and get no answer.
            if (!frame.valid) {
                ++invalidFrames_;
                continue;
            }
            const std::size_t length = instrument_.Answer(frame.bytes, frame.size, reply_.data());
            if (length == 0) {
                ++invalidFrames_;
                continue;
            }
            // With unplugAfter 0, the line is unplugged before any reply is sent. Larger values
            // are checked in Reply after each reply goes out, and negative values never unplug.
            if (options_.unplugAfter == 0) {
                Unplug(); // the first frame finds the line pulled
                return;
            }
            // Once silentAfter replies have gone, frames are still answered inside the instrument,
            // so its state changes, but nothing is written or recorded.
            if (options_.silentAfter >= 0 && repliesSent_ >= static_cast<unsigned>(options_.silentAfter))
                continue;
            Record(frame, length);
            Reply(length, frame.size);
        }
    }
}

void PtySimulator::Reply(std::size_t length, std::size_t commandBytes) {
    // Fault schedules count replies from 1. For example, with wrongEchoEvery 3 the third, sixth
    // and ninth replies are altered.
    const unsigned number = repliesSent_ + 1;
    if (options_.wrongEchoEvery && number % options_.wrongEchoEvery == 0) {
        // Flips the low bit of byte 4 of the echoed header.
        reply_[4] ^= 0x01;
        reply_[length - 1] = frames::Checksum(reply_.data(), length - 1); // only the echo is wrong
    }
    if (options_.corruptChecksumEvery && number % options_.corruptChecksumEvery == 0)
        reply_[length - 1] ^= 0x5A;
    const std::size_t pieces = std::max(1u, options_.splitPieces);
    // The piece size rounds up. For example, a 25-byte reply in 4 pieces goes out as 7, 7, 7 and 4
    // bytes.
    const std::size_t piece = (length + pieces - 1) / pieces;
    for (std::size_t offset = 0; offset < length; offset += piece) {
        if (offset > 0)
            SleepMs(options_.splitDelayMs);
        // Only the first piece passes the command's size as lead for pacing. A failed or stopped
        // write abandons the reply, so repliesSent_ is not counted and no stray bytes or unplug
        // follow.
        if (!WriteAll(reply_.data() + offset, std::min(piece, length - offset), offset ? 0 : commandBytes))
            return;
    }
    ++repliesSent_;
    if (options_.strayAfterReply)
        SendStray(options_.strayAfterReply);
    if (options_.unplugAfter >= 0 && repliesSent_ >= static_cast<unsigned>(options_.unplugAfter))
        Unplug();
}

std::uint32_t PtySimulator::PacingRate() const {
    if (!options_.paced)
        return 0;
    if (options_.lineRate)
        return options_.lineRate;
    // The master reads back the settings the host made on its side of the line.
    termios tio{};
    // Pacing is off (0) when the host's settings cannot be read.
    return tcgetattr(master_, &tio) == 0 ? termios_line::Baud(tio) : 0;
}

bool PtySimulator::SleepUntil(std::chrono::steady_clock::time_point due) {
    using namespace std::chrono;
    for (;;) {
        // The loop is needed because ppoll can return early on a signal or on the eventfd.
        // stopping_ is checked before the deadline so Stop ends a wait at once.
        const auto left = due - steady_clock::now();
        if (stopping_)
            return false;
        if (left <= steady_clock::duration::zero())
            return true;
        const auto ns = duration_cast<nanoseconds>(left).count();
        // For example, 1.5 s left becomes 1 second and 500000000 nanoseconds.
        const timespec wait{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        pollfd stop{stopFd_, POLLIN, 0};
        ::ppoll(&stop, 1, &wait, nullptr);
    }
}

bool PtySimulator::WriteAll(const std::uint8_t* data, std::size_t count, std::size_t lead) {
    const std::uint32_t rate = PacingRate();
    const auto start = std::chrono::steady_clock::now();
    // A packetBytes of 0 is treated as 1.
    const std::size_t packet = std::max<std::size_t>(1, options_.packetBytes);
    std::size_t sent = 0;
    while (sent < count && !stopping_) {
        std::size_t slice = count - sent;
        if (rate) {
            slice = std::min(slice, packet);
            // Ten bits are counted per byte, from the moment WriteAll started. For example, at
            // 9600 baud, a 9-byte command followed by a 16-byte packet is written 250 bits after
            // the start, which is 26041 microseconds.
            const std::uint64_t bits = (lead + sent + slice) * 10ull;
            if (!SleepUntil(start + std::chrono::microseconds(bits * 1'000'000ull / rate)))
                return false;
        }
        const ssize_t n = ::write(master_, data + sent, slice);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        // EAGAIN, EINTR and a zero return all fall through to the wait below. Any other error
        // abandons the write.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // The host is not reading; wait for room, or for the end.
        pollfd fds[2] = {{master_, POLLOUT, 0}, {stopFd_, POLLIN, 0}};
        ::poll(fds, 2, 50);
    }
    // False when stopping_ cut the write short.
    return sent == count;
}

void PtySimulator::SendStray(std::size_t count) {
    std::uint8_t bytes[256];
    count = std::min(count, sizeof bytes);
    for (std::size_t i = 0; i < count; ++i) {
        // A linear congruential step. Bits 16 to 23 of the state become each byte, so the same
        // starting state always gives the same bytes.
        strayState_ = strayState_ * 1103515245u + 12345u;
        bytes[i] = static_cast<std::uint8_t>(strayState_ >> 16);
    }
    // Written with no lead, so under pacing their timing starts at this call.
    WriteAll(bytes, count);
}

void PtySimulator::Unplug() {
    // The flag stops the loops in Serve and HandleInput. The descriptors are set to -1 so Stop
    // does not close them again.
    unplugged_ = true;
    ::close(master_);
    master_ = -1;
    ::close(slave_);
    slave_ = -1;
}

} // namespace orvane
