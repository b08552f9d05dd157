/*
 * Feeds FrameParser a stream of leading noise, one well-formed frame and a copy of it with its
 * last byte altered, one byte at a time, and drains Next after each byte. Exactly two frames must
 * come out: the first byte for byte equal to the good frame and valid, the second marked invalid.
 */
#include "simulator/FrameParser.h"

#include "support/PtyFixture.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::Bytes;

TEST(FrameParser, FindsFramesInNoiseAndMarksBadChecksums) {
    FrameParser parser;
    auto stream = Bytes("FF 00 13 64");
    const auto good = Bytes("64 00 0B 00 01 80 40 00 FE 00 D3");
    auto bad = good;
    // Flipping the lowest bit of the last byte spoils the checksum but leaves the frame's length
    // intact.
    bad.back() ^= 1;
    stream.insert(stream.end(), good.begin(), good.end());
    stream.insert(stream.end(), bad.begin(), bad.end());
    // Fed one byte at a time, as a slow line would deliver it.
    std::vector<FrameParser::Frame> found;
    std::vector<std::vector<std::uint8_t>> bytes;
    for (std::uint8_t b : stream) {
        parser.Feed(&b, 1);
        FrameParser::Frame f;
        // Next is drained in a loop so that every frame completed by this byte is collected before
        // the next byte is fed.
        while (parser.Next(f)) {
            found.push_back(f);
            bytes.emplace_back(f.bytes, f.bytes + f.size);
        }
    }
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(bytes[0], good);
    EXPECT_TRUE(found[0].valid);
    EXPECT_FALSE(found[1].valid);
}

} // namespace
} // namespace orvane
