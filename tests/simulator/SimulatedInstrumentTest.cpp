/*
 * Exercises the simulated instrument through request frames. It covers register writes that must
 * keep the words only the instrument sets, reads of registers, channel memory and trace, and the
 * timed behaviour of an acquisition, the trace-ready flag and the automatic pole-zero. Bench wraps
 * one instrument on a fake clock, so time moves only through clock.Advance. A read of n data bytes
 * returns 25 + n bytes with the data from byte 24: 27 for one register, 33 for two channels, 1049
 * for the 1024-byte trace.
 */
#include "simulator/SimulatedInstrument.h"
#include "model/Frames.h"
#include "support/FakeLoop.h"
#include "support/PtyFixture.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using namespace frames;
using test::Bytes;
using test::Hex;

// Puts the write opcode in byte 0 and a register-write address for the first register in bytes
// 4..7. Each word takes two bytes, so 128 words give a frame of 9 + 256 = 265 bytes.
std::vector<std::uint8_t> WriteFrame(std::uint16_t first, const std::vector<std::uint16_t>& words) {
    std::vector<std::uint8_t> f(9 + 2 * words.size());
    f[0] = kWriteOpcode;
    Put16(&f[2], static_cast<std::uint16_t>(f.size()));
    Put32(&f[4], Address(kSelectWrite, kRegisterBase + first));
    for (std::size_t i = 0; i < words.size(); ++i)
        Put16(&f[8 + 2 * i], words[i]);
    f.back() = Checksum(f.data(), f.size() - 1);
    return f;
}

TEST(SimulatedInstrument, KeepsTheWordsTheHostOnlyReads) {
    test::FakeLoop clock;
    SimulatorOptions options;
    options.register15 = 0x1E04;
    SimulatedInstrument instrument(clock, options);
    // Only the instrument side sets bit 15 of word 16. The frame below carries just 0x0003 in that
    // word.
    instrument.SetRegister(16, 0x8000); // trace ready
    std::vector<std::uint16_t> words(128, 0x1234);
    words[16] = 0x0003;
    const auto frame = WriteFrame(0, words);
    std::uint8_t reply[SimulatedInstrument::kMaxReply];
    ASSERT_EQ(instrument.Answer(frame.data(), frame.size(), reply), 9u);
    EXPECT_EQ(instrument.Register(14), 0x1234);
    // Word 15 keeps the value from the options, not the written 0x1234.
    EXPECT_EQ(instrument.Register(15), 0x1E04);
    // The instrument's bit 15 stays set, and the host's low bits 0x0003 are merged in.
    EXPECT_EQ(instrument.Register(16), 0x8003);
    // Bits 12..14 of word 19 are not taken from the host, so 0x1234 loses its 0x1000 bit.
    EXPECT_EQ(instrument.Register(19), 0x1234 & ~0x7000);
    EXPECT_EQ(instrument.Register(44), 0);
    EXPECT_EQ(instrument.Register(64), 0x1234);
}

TEST(SimulatedInstrument, AnswersReadsOfEveryKindAndIgnoresUnknownAddresses) {
    test::FakeLoop clock;
    SimulatedInstrument instrument(clock, {});
    std::uint8_t reply[SimulatedInstrument::kMaxReply];
    const auto regs = Bytes("64 00 0B 00 01 80 40 00 FE 00 D3");
    // The body asks for 254 bytes, so the reply is 254 + 25 = 279 bytes.
    ASSERT_EQ(instrument.Answer(regs.data(), regs.size(), reply), 279u);
    EXPECT_EQ(Hex({reply, reply + 8}), "64 00 17 01 01 80 40 00");
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < 279; ++i)
        sum += reply[i];
    // All reply bytes, the checksum included, add up to 1 modulo 256.
    EXPECT_EQ(sum % 256, 1u);

    instrument.SetChannel(16383, 77);
    std::vector<std::uint8_t> last(11);
    last[0] = kReadOpcode;
    Put16(&last[2], 11);
    // The test addresses channel k as 2 × k. The data read back from here starts with channel
    // 16383.
    Put32(&last[4], Address(kSelectRead, 2 * 16383));
    Put16(&last[8], 8); // one channel past the end reads as 0
    last[10] = Checksum(last.data(), 10);
    // Eight bytes are two 32-bit channels, 16383 and the one after it, so the reply is 25 + 8 = 33
    // bytes.
    ASSERT_EQ(instrument.Answer(last.data(), last.size(), reply), 33u);
    EXPECT_EQ(Get32(reply + 24), 77u);
    EXPECT_EQ(Get32(reply + 28), 0u);

    // Byte 6 lies inside the address field. The checksum is then recomputed, so the frame is
    // rejected only for its selector.
    last[6] = 0x11; // an unknown selector
    last[10] = Checksum(last.data(), 10);
    EXPECT_EQ(instrument.Answer(last.data(), last.size(), reply), 0u);
}

// Talks to the instrument frame by frame, on a fake clock.
struct Bench {
    // The clock is declared before the instrument, so it exists when the instrument takes it here.
    explicit Bench(SimulatorOptions options = {}) : instrument(clock, options) {}
    void Write(std::uint16_t first, const std::vector<std::uint16_t>& words) {
        const auto frame = WriteFrame(first, words);
        ASSERT_EQ(instrument.Answer(frame.data(), frame.size(), reply), 9u);
    }
    // Sends a two-byte read for register k and returns the word at reply byte 24, where the data
    // starts.
    std::uint16_t Read(int k) {
        std::vector<std::uint8_t> f(11);
        f[0] = kReadOpcode;
        Put16(&f[2], 11);
        Put32(&f[4], Address(kSelectRead, static_cast<std::uint16_t>(kRegisterBase + k)));
        Put16(&f[8], 2);
        f[10] = Checksum(f.data(), 10);
        EXPECT_EQ(instrument.Answer(f.data(), f.size(), reply), 27u);
        return Get16(reply + 24);
    }
    // Asks for 1024 bytes, so the reply is 25 + 1024 = 1049 bytes. Reading the trace also clears
    // the ready flag.
    void ReadTrace() {
        const auto f = Bytes("64 00 0B 00 00 80 00 00 00 04 0E");
        ASSERT_EQ(instrument.Answer(f.data(), f.size(), reply), 1049u);
    }
    test::FakeLoop clock;
    SimulatedInstrument instrument;
    std::uint8_t reply[SimulatedInstrument::kMaxReply];
};

TEST(SimulatedAcquisition, ARealTimePresetEndsTheRunWithCountsInThePeak) {
    SimulatorOptions options;
    options.countRate = 20000;
    Bench b(options);
    // Register 42 holds the preset in 10 ms ticks as a pair of words: 100 ticks is 1 s.
    b.Write(42, {100, 0}); // 1 s preset
    b.Write(16, {0x0007}); // clear and run
    b.clock.Advance(500);
    // After 500 ms of fake time, register 56 (real time) holds 50 ticks.
    EXPECT_EQ(b.Read(56), 50); // 0.5 s in units of 10 ms
    EXPECT_EQ(b.Read(16) & 1, 1);
    EXPECT_GT(b.Read(44), 0);  // a rate while running
    EXPECT_LT(b.Read(58), 50); // live time lags
    b.clock.Advance(700);
    EXPECT_EQ(b.Read(56), 100); // stopped exactly at the preset
    EXPECT_EQ(b.Read(16) & 3, 0);
    EXPECT_EQ(b.Read(44), 0);
    std::uint64_t peak = 0, total = 0;
    for (std::size_t c = 0; c < 16384; ++c) {
        total += b.instrument.Channel(c);
        if (c > 6560 && c < 6680)
            peak += b.instrument.Channel(c);
    }
    // At 20000 counts per second over the 1 s preset, the total is expected near 20000 / 1.04 ≈
    // 19231, within 2000.
    EXPECT_NEAR(static_cast<double>(total), 20000.0 / 1.04, 2000.0);
    // Channels 6561..6679 form the peak window, which must hold more than a fifth of all counts.
    EXPECT_GT(peak, total / 5);
    b.Write(16, {0x0004}); // a clear request empties the memory and the timers
    EXPECT_EQ(b.instrument.Channel(6620), 0u);
    EXPECT_EQ(b.Read(56), 0);
}

TEST(SimulatedAcquisition, ALiveTimePresetCountsLiveTime) {
    Bench b;
    b.Write(42, {50, 0});
    b.Write(16, {0x000F}); // live preset, clear, run
    b.clock.Advance(2000);
    // The live preset stops the run at 50 live ticks. Real time runs ahead of live time, so it
    // ends at 50 or more.
    EXPECT_EQ(b.Read(58), 50);
    EXPECT_GT(b.Read(56), 50 - 1);
    EXPECT_EQ(b.Read(16) & 1, 0);
}

TEST(SimulatedAcquisition, TraceReadyComesBackAfterARead) {
    Bench b;
    EXPECT_TRUE(b.Read(16) & 0x8000); // a trace stands ready at power-up
    b.ReadTrace();
    EXPECT_FALSE(b.Read(16) & 0x8000);
    // 60 ms of fake time is enough for a new trace to be ready.
    b.clock.Advance(60);
    EXPECT_TRUE(b.Read(16) & 0x8000);
    std::uint16_t highest = 0;
    for (std::size_t i = 0; i < 512; ++i)
        highest = std::max(highest, b.instrument.TraceWord(i));
    EXPECT_GT(highest, 5000); // a pulse, not a flat line
}

TEST(SimulatedAcquisition, TheAutomaticPoleZeroStepsAndEndsWithAValue) {
    Bench b;
    b.Write(19, {0x8000});
    b.clock.Advance(450);
    // After 450 ms, the step field in bits 12..14 of word 19 reads 2, while bit 15 still shows the
    // pole-zero running.
    EXPECT_EQ((b.Read(19) >> 12) & 7, 2);
    EXPECT_TRUE(b.Read(19) & 0x8000);
    b.clock.Advance(1000);
    const std::uint16_t done = b.Read(19);
    // When the pole-zero ends, bit 15 clears and bits 0..11 hold a non-zero result.
    EXPECT_FALSE(done & 0x8000);
    EXPECT_NE(done & 0x0FFF, 0);
}

} // namespace
} // namespace orvane
