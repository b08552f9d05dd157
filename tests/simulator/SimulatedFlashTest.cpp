/*
 * Checks the simulated instrument's flash commands through its frame interface. One frame writes a
 * 512-byte block and another reads it back. A configuration frame, malformed blocks and an
 * over-long read are then sent to see which of them get an answer. Each test drives a fresh
 * SimulatedInstrument on a fake clock and checks both the reply bytes and the flash contents read
 * through Flash().
 */
#include "simulator/SimulatedFlash.h"
#include "model/Frames.h"
#include "simulator/SimulatedInstrument.h"
#include "support/FakeLoop.h"
#include "support/PtyFixture.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace frames;
using test::Bytes;
using test::Hex;

// Lays out a request frame: a 16-bit code in bytes 0..1, the total length in bytes 2..3, a 32-bit
// address in bytes 4..7 and the body from byte 8. The last byte is a checksum over everything
// before it, so an empty body gives a 9-byte frame.
std::vector<std::uint8_t> Frame(std::uint16_t code, std::uint32_t address,
                                const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> f(9 + body.size());
    Put16(&f[0], code);
    Put16(&f[2], static_cast<std::uint16_t>(f.size()));
    Put32(&f[4], address);
    std::copy(body.begin(), body.end(), f.begin() + 8);
    f.back() = Checksum(f.data(), f.size() - 1);
    return f;
}

// Members are built in declaration order, so the clock exists before the instrument that takes it.
// The reply buffer holds the largest reply Answer can produce.
struct Instrument {
    std::size_t Answer(const std::vector<std::uint8_t>& frame) {
        return instrument.Answer(frame.data(), frame.size(), reply.data());
    }
    std::vector<std::uint8_t> Reply(std::size_t size) const { return {reply.begin(), reply.begin() + size}; }

    test::FakeLoop clock;
    SimulatedInstrument instrument{clock, SimulatorOptions{}};
    std::array<std::uint8_t, SimulatedInstrument::kMaxReply> reply{};
};

TEST(SimulatedFlash, WritesAndReadsBack512ByteBlocksByteExactly) {
    Instrument in;
    std::vector<std::uint8_t> body(512);
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_EQ(in.Answer(Frame(0xD2, 0x1200, body)), 9u);
    EXPECT_EQ(Hex(in.Reply(9)), "D2 00 09 00 00 12 00 00 14");
    // Body byte 3 was written as 3 × 7 = 21 and lands at flash address 0x1203.
    EXPECT_EQ(in.instrument.Flash().Byte(0x1200 + 3), 21);

    // Read from the middle of the written block into flash that was never written.
    ASSERT_EQ(in.Answer(Frame(0xD7, 0x1300, {0x00, 0x02})), 523u);
    // Body bytes 00 02 ask for 0x0200 = 512 bytes starting at 0x1300, which is 256 bytes into the
    // written block. The reply is a 10-byte header, 512 data bytes and a checksum: 523 bytes in
    // all.
    const auto reply = in.Reply(523);
    EXPECT_EQ(Hex({reply.begin(), reply.begin() + 10}), "D7 00 0B 02 00 13 00 00 00 02");
    EXPECT_EQ(reply[10], body[256]);
    EXPECT_EQ(reply[10 + 255], body[511]);
    // From reply byte 266 on, the read has passed the end of the written block, and unwritten
    // flash reads as 0xFF.
    EXPECT_EQ(reply[10 + 256], 0xFF);
    EXPECT_EQ(reply[521], 0xFF);
    EXPECT_EQ(reply[522], Checksum(reply.data(), 522));
}

TEST(SimulatedFlash, ConfiguresOnlyWithTheKeyAndIgnoresMalformedFrames) {
    Instrument in;
    ASSERT_EQ(in.Answer(Bytes("F6 00 09 00 44 55 BB AA 04")), 9u);
    EXPECT_EQ(Hex(in.Reply(9)), "F6 00 09 00 44 55 BB AA 04");
    EXPECT_EQ(in.instrument.Flash().Configurations(), 1u);
    // A frame whose address differs from the accepted one gets no reply and is not counted as a
    // configuration.
    EXPECT_EQ(in.Answer(Frame(0xF6, 0xAABB5545, {})), 0u);
    EXPECT_EQ(in.instrument.Flash().Configurations(), 1u);

    EXPECT_EQ(in.Answer(Frame(0xD2, 0, std::vector<std::uint8_t>(100))), 0u); // short block
    // A full block starting 256 bytes before the end would run past the capacity, so it is refused
    // and the last byte keeps its unwritten 0xFF.
    EXPECT_EQ(in.Answer(Frame(0xD2, SimulatedFlash::kCapacity - 256, std::vector<std::uint8_t>(512))), 0u);
    // The count 0x0201 is 513 bytes, one more than a block.
    EXPECT_EQ(in.Answer(Frame(0xD7, 0, {0x01, 0x02})), 0u); // more than a block
    EXPECT_EQ(in.instrument.Flash().Byte(SimulatedFlash::kCapacity - 1), 0xFF);
}

} // namespace
} // namespace orvane
