#include "analysis/SpectrumInfoModel.h"

#include "analysis/AnalysisFixtures.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

constexpr const char* D = SpectrumInfoModel::kDashes;

using test::Flat;
using test::Triangle;

TEST(SpectrumInfoModel, CalibratedFiguresUseTheWorkingCalibration) {
    struct Calibration {
        double a, b, c;
        int units;
        const char *position, *centroid, *fwhm, *fwtm, *resolution, *label;
    } cases[] = {
        // Widths are E(x2) - E(x1): (102.5² - 97.5²)·0.001 + 5 = 6.
        {0.001, 1.0, 0.0, 2, "  110.00", "  110.00", "    6.00", "   10.80", "    5.45", "keV"},
        // E(centroid) <= 0 gives a resolution of 0.
        {0.0, 1.0, -1000.0, 1, " -900.00", " -900.00", "    5.00", "    9.00", "    0.00", " eV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto s = test::MakeSpectrum(16384, 16384, Triangle(Flat(80, 120, 10), 100, 40, 8), {{90, 110}});
        CalibrationSet& w = s->WorkingCalibration(s->SelectedInput());
        w.a = c.a;
        w.b = c.b;
        w.c = c.c;
        w.units = c.units;
        w.enabled = 1;
        s->SetCursor(100);
        SpectrumInfoModel info;
        info.UpdateInfo(*s);
        const auto& f = info.Get();
        EXPECT_EQ(f.unitLabel, c.label);
        EXPECT_TRUE(f.cal);
        EXPECT_EQ(f.position, c.position);
        EXPECT_EQ(f.centroid, c.centroid);
        EXPECT_EQ(f.fwhm, c.fwhm);
        EXPECT_EQ(f.fwtm, c.fwtm);
        EXPECT_EQ(f.resolution, c.resolution);
    }
}

TEST(SpectrumInfoModel, CursorBlockAndRewriteRules) {
    auto s = test::MakeSpectrum(16384, 16384, Triangle(Flat(80, 120, 10), 100, 40, 8), {{90, 110}});
    // Disabled coefficients are not used: the display stays in channels.
    s->WorkingCalibration(0).b = 3.0;
    s->SetCursor(100);
    SpectrumInfoModel info;
    info.UpdateInfo(*s);
    const auto& f = info.Get();
    EXPECT_FALSE(s->NeedsRefresh());
    EXPECT_EQ(f.unitLabel, "chn");
    EXPECT_FALSE(f.cal);
    EXPECT_EQ(f.position, "     100");
    EXPECT_EQ(f.counts, "        50");
    EXPECT_EQ(f.cursorStatus, "CURSOR: 100     COUNTS: 50        ");
    EXPECT_EQ(f.fwhm, "    5.00");

    // Out of the ROI and back: the dashes make the pane forget what it showed, so the figures return.
    s->SetCursor(10);
    info.UpdateInfo(*s);
    EXPECT_EQ(f.fwhm, D);
    EXPECT_EQ(f.roiStatus, " ");
    EXPECT_EQ(f.cursorStatus, "CURSOR: 10      COUNTS: 0         ");
    s->SetCursor(100);
    info.UpdateInfo(*s);
    EXPECT_EQ(f.fwhm, "    5.00");

    // New counts in the ROI change the integral and so rewrite the block.
    s->HardCounts()[100] += 10;
    s->Fold();
    info.UpdateInfo(*s);
    EXPECT_EQ(f.integral, "  420");
    EXPECT_EQ(f.counts, "        60");
}

TEST(SpectrumInfoModel, TimesAndRates) {
    struct Case {
        std::uint16_t clock15, real56, live58, fraction60, counts44, counts45, windows46, windows47;
        const char *real, *live, *dead;
        const char *throughput, *incoming;
        int losses;
    } cases[] = {
        // 12.5 ns: P = 1024 / (100 · 0.0125 · 0.002048) = 400000, Q = 800000.
        {0x0E00, 1000, 900, 0, 1024, 2048, 100, 100, "     10.00", "      9.00", "10.0", "400000", "800000",
         50},
        // The fraction word counts 16-sample units: 50000 · 16 · 0.0125 µs = 0.01 s.
        {0x0E00, 1000, 1000, 50000, 1024, 512, 100, 100, "     10.01", "     10.00", "0.1", "400000",
         "400000", 0},
        // No measuring windows: no rates; live above real never gives a negative dead time.
        {0x0E00, 0, 0, 0, 1024, 2048, 0, 0, "      0.00", "      0.00", "0.0", "0", "0", 0},
        {0x0E00, 100, 200, 0, 0, 0, 1, 1, "      1.00", "      2.00", "0.0", "0", "0", 0},
        // Under 6 cps the losses bar stays at 0.
        {0x0E00, 0, 0, 0, 0, 1, 10000, 10000, "      0.00", "      0.00", "0.0", "0", "3", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.real);
        RegisterImage image;
        image.ResetToCreation();
        image.Set(15, c.clock15);
        image.Set(56, c.real56);
        image.Set(58, c.live58);
        image.Set(60, c.fraction60);
        image.Set(44, c.counts44);
        image.Set(45, c.counts45);
        image.Set(46, c.windows46);
        image.Set(47, c.windows47);
        SpectrumInfoModel info;
        EXPECT_EQ(info.Get().real, "0.00");
        info.UpdateTimesAndRates(image);
        const auto& f = info.Get();
        EXPECT_EQ(f.real, c.real);
        EXPECT_EQ(f.live, c.live);
        EXPECT_EQ(f.dead, c.dead);
        EXPECT_EQ(f.throughput, c.throughput);
        EXPECT_EQ(f.incoming, c.incoming);
        EXPECT_EQ(f.losses, c.losses);
    }
    // The largest rate does not wrap: 65535 counts in one window at 6.25 ns is above 5·10⁹ cps.
    RegisterImage fast;
    fast.ResetToCreation();
    fast.Set(15, 0x0E0C);
    fast.Set(44, 65535);
    fast.Set(46, 1);
    SpectrumInfoModel info;
    info.UpdateTimesAndRates(fast);
    EXPECT_GT(std::stoll(info.Get().throughput), 5'000'000'000LL);
}

} // namespace
} // namespace orvane
