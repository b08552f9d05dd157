/*
 * Tests the register-image helpers and the values derived from registers: bit fields, threshold
 * encoding, normalization and gain codes, sample period, start stamps, acquisition times, rates,
 * shaper timing and digital I/O. Each test writes raw words into a RegisterImage and checks either
 * the words that the helpers leave behind or the numbers they compute from them.
 */
#include "model/ParameterMap.h"
#include "model/AcquisitionFigures.h"
#include "model/SamplePeriod.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

TEST(RegisterImage, FieldsBitsAndPairsLeaveTheOtherBitsAlone) {
    RegisterImage image;
    image.Set(16, 0xFFFF);
    // SetField takes register, shift, width and value: clearing the 3 bits from bit 4 turns 0xFFFF
    // into 0xFF8F.
    image.SetField(16, 4, 3, 0);
    EXPECT_EQ(image.Get(16), 0xFF8F);
    image.SetField(16, 4, 3, 0xFF); // too wide: only the field's bits change
    EXPECT_EQ(image.Get(16), 0xFFFF);
    image.SetBit(16, 15, false);
    // Bit 15 is now clear, so the 4-bit field at bit 12 reads 0b0111.
    EXPECT_EQ(image.Field(16, 12, 4), 7);
    // The 32-bit pair keeps its low word in the first register and its high word in the next one.
    image.SetPair(56, 0x12345678u);
    EXPECT_EQ(image.Get(56), 0x5678);
    EXPECT_EQ(image.Get(57), 0x1234);
    EXPECT_EQ(image.Pair(56), 0x12345678u);
    image.Set(16, 0x0024);
    // From 0x0024, bits 2 and 5 are consumed and the image is left holding 0x0010.
    image.ConsumeOneShotBits();
    EXPECT_EQ(image.Get(16), 0x0010);
}

TEST(Threshold, EncodeAndDecode) {
    struct Case {
        int threshold, binning;
        std::uint32_t factor, encoded;
    } cases[] = {
        {0, 1, 1, 0xFFFFFFFFu},       // automatic
        {0, 32, 213483, 0xFFFFFFFFu}, // automatic whatever the factors
        {100, 2, 3, 600},
        {8192, 32, 270000, 0x7FFFFFFFu}, // the largest legal inputs saturate instead of wrapping
        {8192, 1, 262144, 0x7FFFFFFFu},  // 2^31 would read back as automatic
        {1, 1, 12, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold);
        // The encoding is threshold × binning × factor, so 100 × 2 × 3 gives 600. Zero always
        // means automatic (0xFFFFFFFF), and products that would reach 2^31 saturate at 0x7FFFFFFF.
        EXPECT_EQ(EncodeThreshold(c.threshold, c.binning, c.factor), c.encoded);
    }
    struct Back {
        std::uint32_t value;
        int binning;
        std::uint32_t factor;
        int threshold;
    } backs[] = {
        {0xFFFFFFFFu, 1, 1, 0}, // automatic
        {5, 2, 3, 1},           // below G × B reads as 1, not 0
        {0, 4, 7, 1},
        {600, 2, 3, 100},
        {100000u * 12, 4, 12, 2048}, // above 8192 × G: 8192 / B
        {0x7FFFFFFFu, 32, 270000, 248},
    };
    for (const Back& b : backs) {
        SCOPED_TRACE(b.value);
        // Decoding divides by binning × factor: 600 / 6 gives 100. A nonzero result below 1 reads
        // as 1. For 1200000 / 48, which is 25000 and above 8192, the result is 8192 / 4 = 2048.
        // For 0x7FFFFFFF / 8640000 the result truncates to 248.
        EXPECT_EQ(DecodeThreshold(b.value, b.binning, b.factor), b.threshold);
    }
    // EstimatedThreshold uses a plain quotient without the 8192 cap or the automatic case.
    EXPECT_EQ(EstimatedThreshold(0xFFFFFFF0u, 32, 270000), 0xFFFFFFF0u / (32u * 270000u));
}

TEST(Threshold, SlowThresholdZeroWritesAutomaticInBothWords) {
    RegisterImage image;
    // On an empty image the factor reads as 1, and threshold 0 encodes to automatic, filling both
    // words of the slow threshold pair.
    image.SetPair(reg::kSlowThreshold, EncodeThreshold(0, 1, NormalizationFactor(image)));
    EXPECT_EQ(image.Get(34), 0xFFFF);
    EXPECT_EQ(image.Get(35), 0xFFFF);
    EXPECT_EQ(DecodeThreshold(image.Pair(34), 1, 1), 0);
}

TEST(NormalizationFactor, ReadsTheThirtyBitsAndClampsWrites) {
    RegisterImage image;
    EXPECT_EQ(NormalizationFactor(image), 1u); // 0 reads as 1
    image.Set(20, 0x41EB);
    image.Set(21, 0x8003);
    // The factor takes the low 30 bits of registers 20 and 21: 0x0003 × 65536 + 0x41EB = 213483.
    // Bit 15 of register 21 sits above those bits as the AUTO flag.
    EXPECT_EQ(NormalizationFactor(image), 213483u);
    EXPECT_TRUE(image.Bit(21, 15));  // AUTO
    EXPECT_FALSE(image.Bit(21, 14)); // FINE
    SetNormalizationFactor(image, 0xFFFFFFFFu);
    // A write wider than 30 bits is clamped to 0x3FFFFFFF and leaves the AUTO bit of register 21
    // alone.
    EXPECT_EQ(NormalizationFactor(image), 0x3FFFFFFFu);
    EXPECT_TRUE(image.Bit(21, 15));
    image.Set(2, 240);
    image.Set(4, 16);
    // FastFactor is register 4 × factor / register 2. A zero register 2 returns the fallback
    // argument, and a quotient of 0 is raised to 1.
    EXPECT_EQ(FastFactor(image, 213483, 5), 16u * 213483u / 240u);
    image.Set(2, 0);
    EXPECT_EQ(FastFactor(image, 213483, 5), 5u);
    image.Set(2, 240);
    image.Set(4, 1);
    EXPECT_EQ(FastFactor(image, 1, 5), 1u); // never 0
}

TEST(Gains, FineAndCoarse) {
    // The fine gain register is stored inverted and scaled by 16: gain 0 gives 4095 × 16 and gain
    // 4095 gives 0. Gain 4095 corresponds to a factor of 1.2.
    EXPECT_EQ(FineGainRegister(0), 4095 * 16);
    EXPECT_EQ(FineGainRegister(4095), 0);
    EXPECT_EQ(FineGainFromRegister(FineGainRegister(1234)), 1234);
    EXPECT_DOUBLE_EQ(FineGainFactor(4095), 1.2);
    EXPECT_EQ(CoarseGainCode(32, 5), 6);
    EXPECT_EQ(CoarseGainPosition(32, 6), 5);
    // Only the low bits of register 18 carry the coarse code, so a set bit 15 still gives position
    // 5.
    EXPECT_EQ(CoarseGainPosition(32, 0x8000 | 6), 5); // other bits of register 18 do not matter
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(CoarseGainPosition(32, CoarseGainCode(32, i)), i);
    EXPECT_EQ(CoarseGainPosition(4, 3), 3);
    // With 4 steps, a code beyond the last position reads as position 3.
    EXPECT_EQ(CoarseGainPosition(4, 0x1F), 3);
    const auto gains32 = CoarseGainList(32);
    EXPECT_NEAR(gains32.back(), 215.27, 0.005);
    const auto gains4 = CoarseGainList(4);
    EXPECT_NEAR(gains4[3], 2.83, 0.005);
    EXPECT_EQ(CoarseGainSteps(false, 1), 32);
    EXPECT_EQ(CoarseGainSteps(true, 1), 4);
    EXPECT_EQ(CoarseGainSteps(false, 0), 4);
    EXPECT_EQ(CoarseGainSteps(false, 9999), 4);
    // Only the arguments (false, 1) or a set third argument give 32 steps. Every other combination
    // tried gives 4.
    EXPECT_EQ(CoarseGainSteps(false, 9999, true), 32);
}

TEST(SamplePeriod, ClockCodeSetsThePeriodAndMarksAChange) {
    SamplePeriod period;
    EXPECT_TRUE(period.Derive(0x1E0C)); // clock code 3
    EXPECT_DOUBLE_EQ(period.Ns(), 6.25);
    char text[16];
    // 240 samples at 6.25 ns are 1.5 µs, printed in the panel's %5.4f form.
    std::snprintf(text, sizeof text, "%5.4f", SamplesToUs(240, period.Us()));
    EXPECT_STREQ(text, "1.5000");
    EXPECT_FALSE(period.Derive(0x000C));
    EXPECT_TRUE(period.Derive(0x0004));
    EXPECT_DOUBLE_EQ(period.Ns(), 10.0);
    period.Forget();
    // Forget drops the remembered period, so the same word counts as a change again.
    EXPECT_TRUE(period.Derive(0x0004));
}

TEST(StartStamp, WordsAndText) {
    // The date and time words decode to 15/01/2037 13:27:20.
    const StartStamp s = DecodeStamp(0x4A2F, 0x6B6A);
    EXPECT_EQ(s.day, 15);
    EXPECT_EQ(s.month, 1);
    EXPECT_EQ(s.year, 2037);
    EXPECT_EQ(s.hour, 13);
    EXPECT_EQ(s.minute, 27);
    EXPECT_EQ(s.second, 20);
    EXPECT_EQ(EncodeDateWord(2037, 1, 15), 0x4A2F);
    // Encoding second 21 gives the same word that decodes to second 20, so seconds are stored in
    // steps of two.
    EXPECT_EQ(EncodeTimeWord(13, 27, 21), 0x6B6A);
    RegisterImage image;
    image.Set(22, 511);
    // A register 22 value of 511 shows the waiting text instead of a date.
    EXPECT_EQ(StartText(image), "WAITING FOR START");
    image.Set(22, 0x4A2F);
    image.Set(23, 0x6B6A);
    EXPECT_EQ(StartText(image), "15/01/2037  13:27:20");
    EXPECT_EQ(StartLabel(image), "START TIME: LOCAL");
    image.SetBit(16, 11, true);
    EXPECT_EQ(StartLabel(image), "START TIME: SYSTEM");
    image.SetBit(16, 10, true);
    // Bit 10 of register 16 takes precedence over bit 11, so setting both gives UTC.
    EXPECT_EQ(StartLabel(image), "START TIME: UTC");
}

TEST(AcquisitionFigures, TimesFromTheRecordsOwnRegisters) {
    RegisterImage image;
    image.Set(15, 0x000C);   // 6.25 ns
    image.SetPair(56, 1000); // 10 s
    // Real time is pair 56 in 10 ms units plus register 60 × 16 sample periods: 10 s + 0.1 ms =
    // 10.0001 s. Pair 58 gives live time in the same units, here 7.5 s.
    image.Set(60, 1000);     // 1000 × 16 × 6.25 ns = 0.1 ms
    image.SetPair(58, 750);
    const AcquisitionFigures f = ComputeAcquisitionFigures(image);
    EXPECT_DOUBLE_EQ(f.realSeconds, 10.0001);
    EXPECT_DOUBLE_EQ(f.liveSeconds, 7.5);
    EXPECT_NEAR(f.deadPercent, (10.0001 - 7.5) * 100 / 10.0001, 1e-9);
    // With no real time the dead time is 0 rather than a division by zero. Live time above real
    // time is also floored at 0.
    EXPECT_EQ(DeadTimePercent(0.0, 5.0), 0.0); // no real time: no dead time
    EXPECT_EQ(DeadTimePercent(1.0, 2.0), 0.0); // never negative
}

TEST(Rates, CountsOverMeasuringWindows) {
    RegisterImage image;
    EXPECT_EQ(RateA(image, 0.0125), 0.0);
    image.Set(44, 2048);
    image.Set(46, 100);
    // Rate A is register 44 counts over register 46 windows of 2048 samples at the given period in
    // µs. An unset window register gives 0.
    EXPECT_NEAR(RateA(image, 0.0125), 2048 / (100 * 2048 * 0.0125e-6), 1e-6);
    EXPECT_EQ(RateB(image, 0.0125), 0.0);
}

TEST(DerivedShaperTiming, SixteenBitArithmetic) {
    RegisterImage image;
    image.Set(2, 240);
    image.Set(3, 1);
    image.Set(4, 16);
    image.Set(5, 1);
    DeriveShaperTiming(image);
    // Register 32 is register 2 / 32 + register 3 + register 2, computed for 240, 1 and 16.
    EXPECT_EQ(image.Get(32), 240 / 32 + 1 + 240);
    EXPECT_EQ(image.Get(33), 236);
    EXPECT_EQ(image.Get(38), 480);
    EXPECT_EQ(image.Get(39), 28);
    EXPECT_EQ(image.Get(40), 5);
    EXPECT_EQ(image.Get(41), 2 * (240 + 1 - 16) + 15 - 1);
    image.Set(2, 1);
    image.Set(4, 1020);
    DeriveShaperTiming(image);
    // The derived registers are 16-bit, so negative results wrap: 0xFFFD stands for -3, and
    // register 41 holds the wrapped value of -2037.
    EXPECT_EQ(image.Get(33), 0xFFFD);
    EXPECT_EQ(image.Get(41), static_cast<std::uint16_t>(2 * (1 + 1 - 1020) + 0 - 1));
}

TEST(DigitalIo, DrivesAndFunctionsRoundTrip) {
    RegisterImage image;
    for (Output o : {Output::Rout, Output::S, Output::T}) {
        for (int d = kDriveDisabled; d <= kDriveInvOpenDrain; ++d) {
            SetDrive(image, o, d);
            // Every drive code from disabled through inverted open drain reads back unchanged for
            // each of the three outputs.
            EXPECT_EQ(DriveOf(image, o), d);
        }
        SetOutputFunction(image, o, 3);
        EXPECT_EQ(OutputFunctionOf(image, o), 3);
    }
    SetDrive(image, Output::Rout, kDriveInvOpenDrain);
    // Inverted open drain on Rout sets bits 14, 7 and 10 of register 75 together.
    EXPECT_EQ(image.Get(75) & 0x4480, 0x4480); // bits 14, 7 and 10
    for (int f = kDinSlowAdc; f <= kDinInvCoincidence; ++f) {
        SetDinFunction(image, f);
        EXPECT_EQ(DinFunctionOf(image), f);
    }
    for (int f = kRinNone; f <= kRinInvCoincidence; ++f) {
        SetRinFunction(image, f);
        EXPECT_EQ(RinFunctionOf(image), f);
    }
    image.Set(75, 0x0008); // bit 3 without bit 4 is still SLOW ADC
    EXPECT_EQ(DinFunctionOf(image), kDinSlowAdc);
}

} // namespace
} // namespace orvane
