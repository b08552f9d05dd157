#include "simulator/PtySimulator.h"

#include "device/CSerial.h"
#include "model/Frames.h"
#include "support/FakeLoop.h"
#include "support/PtyFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace orvane {
namespace {

using namespace frames;
using test::Bytes;

TEST(PtySimulator, SurvivesTheHostClosingAndReopening) {
    test::FakeLoop clock;
    test::SimulatedLine line(clock);
    const auto frame = Bytes("64 00 0B 00 01 80 40 00 FE 00 D3");
    for (int session = 0; session < 3; ++session) {
        const int fd = ::open(line.Path().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, frame.data(), frame.size()), 11);
        std::vector<std::uint8_t> reply;
        while (reply.size() < 279) {
            std::uint8_t chunk[512];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            ASSERT_GT(n, 0);
            reply.insert(reply.end(), chunk, chunk + n);
        }
        EXPECT_EQ(reply.size(), 279u);
        ::close(fd);
    }
    // The reply is counted once the instrument's write returned, which may be after the host read it.
    EXPECT_TRUE(clock.RunUntil([&] { return line.Simulator().RepliesSent() == 3u; }));
}

// Paced like hardware, a reply takes at least the time the line the host set needs for it. Only the lower
// bound is checked: a busy machine can make it later, never earlier.
TEST(PtySimulator, PacedRepliesTakeTheTimeOfTheLineRateTheHostSet) {
    test::FakeLoop clock;
    SimulatorOptions options;
    options.paced = true;
    test::SimulatedLine line(clock, options);
    CSerial port;
    ASSERT_EQ(port.OpenPort(line.Path(), 0, 0, true), serial::kSuccess);
    std::vector<std::uint8_t> reply(4096 + kReadReplyOverhead);
    for (const std::uint32_t baud : {460800u, 921600u}) {
        ASSERT_EQ(port.SetLineFormat(baud, 8, 0, 0), serial::kSuccess);
        ASSERT_EQ(port.SetReadMode(serial::kReadBlocking), serial::kSuccess);
        auto command = Bytes("64 00 0B 00 00 00 40 00 00 10 00"); // 4096 bytes from channel 0
        command.back() = Checksum(command.data(), command.size() - 1);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(port.WriteBytes(command.data(), command.size()), serial::kSuccess);
        std::size_t read = 0;
        ASSERT_EQ(port.ReadBytes(reply.data(), reply.size(), &read, nullptr, 10000), serial::kSuccess);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(read, reply.size());
        const auto wire = std::chrono::microseconds((command.size() + reply.size()) * 10'000'000ull / baud);
        EXPECT_GE(took, wire) << baud;
    }
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {} // namespace
} // namespace orvane
