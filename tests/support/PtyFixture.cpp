/*
 * Supports tests on pseudo-terminals. SimulatedLine starts a history-recording simulator on the
 * test clock and tells whether it answers the next frame. Bytes and Hex convert between spaced hex
 * text and bytes. RawPty opens a pseudo-terminal master whose slave path the near side opens, and
 * writes to it, reads from it with real time-outs and closes it.
 */
#include "support/PtyFixture.h"

#include <cstdio>
#include <sstream>

namespace orvane::test {

namespace {
SimulatorOptions Recording(SimulatorOptions options) {
    // History is recorded whatever the caller's options say.
    options.recordHistory = true;
    return options;
}
} // namespace

SimulatedLine::SimulatedLine(const Clock& clock, const SimulatorOptions& options)
    : options_(options), simulator_(clock, Recording(options)) {
    const int error = simulator_.Start();
    if (error != 0)
        ADD_FAILURE() << "cannot start the simulated instrument: " << error;
}

bool SimulatedLine::Answers() const {
    // An unplugAfter of 0 never answers. A negative silentAfter never goes silent, and a
    // silentAfter of 3 stops answering once 3 replies have been sent.
    if (simulator_.Unplugged() || options_.unplugAfter == 0)
        return false;
    return options_.silentAfter < 0 || simulator_.RepliesSent() < static_cast<unsigned>(options_.silentAfter);
}

std::vector<std::uint8_t> Bytes(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    std::istringstream in(hex);
    unsigned value = 0;
    // Reading stops at the first token that is not hex, and each value is cut to its low byte, so
    // "1FF" gives 0xFF.
    while (in >> std::hex >> value)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char item[4];
    for (std::uint8_t b : bytes) {
        // The space is left out before the first byte, so {0x64, 0x0B} becomes "64 0B". item holds
        // a space, two digits and the terminator.
        std::snprintf(item, sizeof item, text.empty() ? "%02X" : " %02X", b);
        text += item;
    }
    return text;
}

} // namespace orvane::test

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace orvane::test {

RawPty::RawPty() {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling terminal.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        ADD_FAILURE() << "cannot create a pseudo-terminal";
        return;
    }
    char name[128] = {};
    ptsname_r(master_, name, sizeof name);
    path_ = name;
}

RawPty::~RawPty() {
    CloseFarSide();
}

void RawPty::Write(const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::vector<std::uint8_t> RawPty::Read(std::size_t count, int realTimeoutMs) {
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
        pollfd p{master_, POLLIN, 0};
        // A poll that times out or fails ends the read with what has arrived, which can be fewer
        // than count bytes.
        if (::poll(&p, 1, realTimeoutMs) <= 0)
            break;
        std::uint8_t chunk[4096];
        const ssize_t n = ::read(master_, chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

void RawPty::CloseFarSide() {
    if (master_ >= 0)
        ::close(master_);
    // Setting -1 keeps a later call, or the destructor, from closing the descriptor again.
    master_ = -1;
}

} // namespace orvane::test
