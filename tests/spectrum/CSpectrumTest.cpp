/*
 * Tests CSpectrum, a record of 16384 hard channels folded into a soft view, with ROI marks at both
 * levels, a register image, calibration sets and an observer. Ramp fills hard channel h with h +
 * 1, so any soft channel can be checked against HardSum over the hard channels it should cover.
 * The tests trace how SetSizes picks the binning factor hard / soft, refolds and resets the view,
 * and how FoldBlock refolds only the soft channels a block touches. They also check when observer
 * events fire and what the Copy methods take from another record.
 */
#include "spectrum/CSpectrum.h"

#include <gtest/gtest.h>

#include <numeric>

namespace orvane {
namespace {

// Counts activations, size changes and calibration replacements, and records each binning-factor
// change as a (from, to) pair in order.
struct Recorder : SpectrumObserver {
    int activated = 0, sizes = 0, calibration = 0;
    std::vector<std::pair<int, int>> factors;
    void OnActivated(CSpectrum&) override { ++activated; }
    void OnSizesChanged(CSpectrum&) override { ++sizes; }
    void OnBinningFactorChanged(CSpectrum&, int from, int to) override { factors.emplace_back(from, to); }
    void OnCalibrationReplaced(CSpectrum&) override { ++calibration; }
};

// A shown record whose hard channel h holds h + 1 counts.
CSpectrum Ramp() {
    CSpectrum s(true);
    s.SetShown(true);
    for (int h = 0; h < CSpectrum::kChannels; ++h)
        s.HardCounts()[h] = static_cast<std::uint32_t>(h + 1);
    return s;
}

// Sums hard channels from and to, both ends included.
std::uint32_t HardSum(const CSpectrum& s, int from, int to) {
    std::uint32_t sum = 0;
    for (int h = from; h <= to; ++h)
        sum += s.HardCounts()[h];
    return sum;
}

TEST(CSpectrum, CreationState) {
    CSpectrum s(false);
    EXPECT_EQ(s.HardSize(), 16384);
    EXPECT_EQ(s.SoftSize(), 16384);
    EXPECT_EQ(s.BinningFactor(), 1);
    EXPECT_EQ(s.PlatformCode(), 9999);
    EXPECT_EQ(s.Image().Get(15), 0x0E00);
    EXPECT_EQ(s.Image().Get(16), 0);
    EXPECT_EQ(s.Tag(), "Orvane-MCA spectrum");
    EXPECT_EQ(s.Title(), "(Not Loaded)");
    EXPECT_EQ(s.LastRegister18(), 0xFFFF);
    EXPECT_EQ(s.WorkingCalibration(1).b, 1.0);
    EXPECT_FALSE(s.IsBuffer());
}

// Each case gives the sizes, the expected factor hard / soft, and the hard range the last soft
// channel must sum.
TEST(CSpectrum, FoldingPutsThePartialBinIntoTheLastChannel) {
    struct Case {
        int hard, soft, factor, lastFrom, lastTo;
    } cases[] = {
        {16384, 5461, 3, 16380, 16383}, {16384, 3276, 5, 16375, 16383}, {16384, 1489, 11, 16368, 16383},
        {16384, 780, 21, 16359, 16383}, {16384, 8192, 2, 16382, 16383}, {8192, 5461, 1, 5460, 5460},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soft);
        CSpectrum s = Ramp();
        // For soft 5461 the factor is 3. Since 5461 × 3 = 16383, soft channel 5460 takes hard
        // 16380..16383, four channels. For hard 8192 with soft 5461 the factor is 1, and the last
        // soft channel holds only hard 5460.
        s.SetSizes(c.hard, c.soft);
        EXPECT_EQ(s.BinningFactor(), c.factor);
        EXPECT_EQ(s.SoftCounts()[c.soft - 1], HardSum(s, c.lastFrom, c.lastTo));
        EXPECT_EQ(s.SoftCounts()[0], HardSum(s, 0, c.factor - 1));
        // A middle soft channel k sums exactly F hard channels, starting at k × F.
        EXPECT_EQ(s.SoftCounts()[c.soft / 2],
                  HardSum(s, c.soft / 2 * c.factor, c.soft / 2 * c.factor + c.factor - 1));
    }
}

TEST(CSpectrum, SetSizesRaisesHardToSoftAndResetsTheViewOnlyOnChange) {
    Recorder events;
    CSpectrum s = Ramp();
    s.SetObserver(&events);
    // A soft size of 8192 above the hard 4096 raises hard to 8192 with factor 1. The view is
    // reset: cursor at half the soft size, last channel at soft − 1.
    s.SetSizes(4096, 8192);
    EXPECT_EQ(s.HardSize(), 8192);
    EXPECT_EQ(s.SoftSize(), 8192);
    EXPECT_EQ(s.BinningFactor(), 1);
    EXPECT_EQ(s.Cursor(), 4096);
    EXPECT_EQ(s.LastChannel(), 8191);
    s.SetView(100, 200);
    s.HardCounts()[150] = 7;
    s.SetSizes(8192, 8192); // same sizes: refolds, keeps the view
    EXPECT_EQ(s.FirstChannel(), 100);
    EXPECT_EQ(s.SoftCounts()[150], 7u);
    // Only the first call changed the sizes, so one size event fires, while both calls report an
    // activation.
    EXPECT_EQ(events.sizes, 1);
    EXPECT_EQ(events.activated, 2);
    EXPECT_TRUE(events.factors.empty()); // factor stayed 1: automatic thresholds are left alone
    s.SetSizes(16384, 4096);
    // Going to 16384/4096 changes the factor from 1 to 4, and this is reported once.
    EXPECT_EQ(events.factors, (std::vector<std::pair<int, int>>{{1, 4}}));
}

TEST(CSpectrum, SoftMarksNeedEveryHardChannel) {
    CSpectrum s = Ramp();
    s.SetSizes(16384, 4096); // F = 4
    for (int h = 8; h < 12; ++h)
        s.HardMarks()[h] = 1;
    s.HardMarks()[13] = 1; // only part of soft channel 3
    // With factor 4, soft channel 2 covers hard 8..11, all marked, and soft channel 3 covers
    // 12..15 with only 13 marked.
    s.RebuildSoftMarks();
    EXPECT_EQ(s.SoftMarks()[2], 1);
    EXPECT_EQ(s.SoftMarks()[3], 0);
    EXPECT_EQ(s.SoftMarks()[1], 0);
}

TEST(CSpectrum, FoldBlockRefoldsTouchedChannelsOnlyWhileShown) {
    CSpectrum s = Ramp();
    s.SetSizes(16384, 5461);
    s.HardCounts()[16383] += 1000;
    s.HardCounts()[3] += 5;
    // This block covers hard 16000..16383, so soft 5460 (hard 16380..16383) is refolded. Soft 1
    // (hard 3..5) keeps its old sum until its own block is folded.
    s.FoldBlock(16000, 384);
    EXPECT_EQ(s.SoftCounts()[5460], HardSum(s, 16380, 16383));
    EXPECT_NE(s.SoftCounts()[1], HardSum(s, 3, 5)); // outside the block
    s.FoldBlock(0, 4);
    EXPECT_EQ(s.SoftCounts()[1], HardSum(s, 3, 5));
    s.SetShown(false);
    s.HardCounts()[0] = 0;
    s.FoldBlock(0, 3);
    EXPECT_NE(s.SoftCounts()[0], 0u);
    // Factor 1 copies the block.
    CSpectrum one = Ramp();
    one.SetSizes(16384, 16384);
    one.HardCounts()[16383] = 42;
    // This block runs from 14350 through 16383, the last channel. With factor 1 the soft channel
    // equals the hard one.
    one.FoldBlock(14350, 2034);
    EXPECT_EQ(one.SoftCounts()[16383], 42u);
}

// Blocks anywhere in the 16384 channels, past the displayed range included (hard 8192 with soft 5461 has
// factor 1 and channels 5461..8191 that no soft channel shows): a block refolds exactly what a full fold
// gives and writes nowhere else.
TEST(CSpectrum, FoldBlockMatchesAFullFoldForEverySizeAndBlock) {
    // The blocks include a start before 0, a zero count and blocks running past 16383, so
    // FoldBlock must clip them. The loop that adds 1000 clips the same way.
    const std::pair<int, int> blocks[] = {{0, 512},  {5000, 512},  {5461, 512},   {6000, 512},
                                          {8191, 1}, {8100, 2048}, {16000, 384},  {16383, 1},
                                          {-5, 10},  {0, 16384},   {12000, 9999}, {3, 0}};
    for (const int hard : CSpectrum::kOfferedHardSizes) {
        for (const int soft : CSpectrum::kOfferedSoftSizes) {
            // Pairs with a soft size above the hard size are skipped.
            if (soft > hard)
                continue;
            for (const auto& [first, count] : blocks) {
                SCOPED_TRACE(std::to_string(hard) + "/" + std::to_string(soft) + " block " +
                             std::to_string(first) + "+" + std::to_string(count));
                CSpectrum s = Ramp();
                s.SetSizes(hard, soft);
                const CSpectrum::Counts before = s.SoftCounts();
                for (int h = std::max(first, 0); h < std::min(first + count, CSpectrum::kChannels); ++h)
                    s.HardCounts()[h] += 1000;
                s.FoldBlock(first, count);
                const CSpectrum::Counts partial = s.SoftCounts();
                // A full Fold is the reference for the block fold. Soft channels from the soft
                // size up to 16383 must still hold what they held before the block fold.
                s.Fold();
                for (int k = 0; k < soft; ++k)
                    ASSERT_EQ(partial[k], s.SoftCounts()[k]) << "soft channel " << k;
                for (int k = soft; k < CSpectrum::kChannels; ++k)
                    ASSERT_EQ(partial[k], before[k]) << "beyond the soft size, channel " << k;
            }
        }
    }
}

TEST(CSpectrum, CopiesBetweenRecords) {
    CSpectrum buffer = Ramp();
    CSpectrum file(false);
    file.SetShown(true);
    buffer.HardMarks()[10] = 1;
    // The file record has factor 1, so the copied hard mark also shows at soft channel 10.
    file.CopyRoiFrom(buffer);
    EXPECT_EQ(file.HardMarks()[10], 1);
    EXPECT_EQ(file.SoftMarks()[10], 1);

    Recorder events;
    file.SetObserver(&events);
    // Bit 14 of word 18 selects input B on the buffer. The file's bit stays clear, so input A is
    // the file's target.
    buffer.Image().SetBit(18, 14, true); // buffer's selected input is B
    buffer.StoredCalibration(1).count = 3;
    buffer.WorkingCalibration(1).a = 2.5;
    // Calibration index 1 is the buffer's input B and index 0 is the file's input A. The copy
    // fires one replacement event.
    file.CopyCalibrationFrom(buffer, true); // into file's input A
    EXPECT_EQ(file.StoredCalibration(0).count, 3);
    EXPECT_EQ(file.WorkingCalibration(0).a, 2.5);
    EXPECT_EQ(events.calibration, 1);

    buffer.Image().Set(127, 0xBEEF);
    buffer.Image().Bank0()[200] = 9;
    // Only words 0..127 are copied: word 127 arrives, and bank word 200 stays 0.
    file.CopyRegistersFrom(buffer);
    EXPECT_EQ(file.Image().Get(127), 0xBEEF);
    EXPECT_EQ(file.Image().Bank0()[200], 0); // only words 0..127
}

} // namespace
} // namespace orvane
