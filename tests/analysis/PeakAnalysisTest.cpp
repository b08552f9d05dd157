#include "analysis/PeakAnalysis.h"
#include "analysis/AnalysisFixtures.h"
#include "analysis/SpectrumInfoModel.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::Counts;
constexpr const char* D = SpectrumInfoModel::kDashes;

using test::Flat;
using test::Triangle;

Counts Ramp(int first, int last, std::uint32_t step) {
    Counts c;
    for (int k = first; k <= last; ++k)
        c.emplace_back(k, step * static_cast<std::uint32_t>(k - first));
    return c;
}

// Flat 100 on 49..61 with a hole 52..58 and a spike of 150 in its middle: the peak sits below the
// background line.
Counts Hole() {
    Counts c = Flat(49, 61, 100);
    for (auto& [channel, count] : c)
        if (channel >= 52 && channel <= 58)
            count = channel == 55 ? 150 : 0;
    return c;
}

struct Case {
    const char* name;
    Counts counts;
    int roiFirst, roiLast, cursor;
    PeakResult result;
    const char* roiText;
    // CENTROID, FWHM, FWTM, RESOLUTION %, INTEGRAL, AREA
    std::array<const char*, 6> shown;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class PeakCases : public ::testing::TestWithParam<Case> {};

TEST_P(PeakCases, ResultAndPeakBlock) {
    const Case& c = GetParam();
    auto s = test::MakeSpectrum(16384, 16384, c.counts, {{c.roiFirst, c.roiLast}});
    s->SetCursor(c.cursor);
    SpectrumInfoModel info;
    info.UpdateInfo(*s);
    EXPECT_EQ(s->Peak().result, c.result);
    const auto& f = info.Get();
    EXPECT_EQ(f.roiStatus, c.roiText);
    const std::array<std::string, 6> shown = {f.centroid, f.fwhm, f.fwtm, f.resolution, f.integral, f.area};
    for (std::size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], c.shown[i]) << "field " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Analysis, PeakCases,
    ::testing::Values(
        Case{"OutsideAnyRoi",
             Triangle(Flat(80, 120, 10), 100, 40, 8),
             90,
             110,
             50,
             PeakResult::None,
             " ",
             {D, D, D, D, D, D}},
        Case{"TwoChannelRoi",
             Triangle(Flat(80, 120, 10), 100, 40, 8),
             100,
             101,
             100,
             PeakResult::None,
             "ROI:    100 to 101     W: 2     ",
             {D, D, D, D, D, D}},
        Case{"FlatRoi",
             Flat(80, 120, 10),
             90,
             110,
             100,
             PeakResult::IntegralOnly,
             "ROI:     90 to 110     W: 21    ",
             {D, D, D, D, "  210", D}},
        // S[0] stands in for the missing S[-1]: BL = 6, so the net area is -6 and shows 0 (with a 0 in
        // its place it would be +1.5). No left crossing inside the ROI: no centroid, no widths.
        Case{"RoiAtChannelZero",
             {{0, 9}},
             0,
             4,
             2,
             PeakResult::Peak,
             "ROI:      0 to 4       W: 5     ",
             {D, D, D, D, "    9", "    0"}},
        Case{"SymmetricTriangle",
             Triangle(Flat(80, 120, 10), 100, 40, 8),
             90,
             110,
             95,
             PeakResult::Peak,
             "ROI:     90 to 110     W: 21    ",
             {"  100.00", "    5.00", "    9.00", "    5.00", "  410", "  200"}},
        // Two equal maxima at 95 and 105: the widths are measured around the later one.
        Case{"TiesGoToTheLaterChannel",
             Triangle(Triangle({}, 95, 40, 10), 105, 40, 10),
             88,
             112,
             100,
             PeakResult::Peak,
             "ROI:     88 to 112     W: 25    ",
             {"  105.00", "    4.00", "    7.20", "    3.81", "  320", "  320"}},
        Case{"NegativeAreaShowsZero",
             Hole(),
             50,
             60,
             55,
             PeakResult::Peak,
             "ROI:     50 to 60      W: 11    ",
             {"   55.00", "    0.33", "    0.60", "    0.61", "  550", "    0"}},
        // The maximum sits at R: no right crossing, so no centroid and no widths.
        Case{"PeakAtTheRoiEnd",
             Ramp(10, 20, 10),
             10,
             20,
             15,
             PeakResult::Peak,
             "ROI:     10 to 20      W: 11    ",
             {D, D, D, D, "  550", "  183"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PeakAnalysis, TriangleFigures) {
    auto s = test::MakeSpectrum(16384, 16384, Triangle(Flat(80, 120, 10), 100, 40, 8), {{90, 110}});
    s->SetCursor(100);
    ASSERT_EQ(AnalysePeak(*s), PeakResult::Peak);
    const PeakFigures& f = s->Peak();
    EXPECT_EQ(f.left, 90);
    EXPECT_EQ(f.right, 110);
    EXPECT_DOUBLE_EQ(f.centroid, 100.0);
    EXPECT_DOUBLE_EQ(f.rightHalf, 102.5);
    EXPECT_DOUBLE_EQ(f.leftHalf, 97.5);
    EXPECT_DOUBLE_EQ(f.fwhm, 5.0);
    EXPECT_DOUBLE_EQ(f.rightTenth, 104.5);
    EXPECT_DOUBLE_EQ(f.leftTenth, 95.5);
    EXPECT_DOUBLE_EQ(f.fwtm, 9.0);
    EXPECT_DOUBLE_EQ(f.integral, 410.0);
    EXPECT_DOUBLE_EQ(f.area, 200.0);
    EXPECT_TRUE(f.HasCentroid());
}

TEST(PeakAnalysis, RoiAtTheSpectrumEdgesStaysInside) {
    // Marks reaching both ends: the walk stops at channel 0 and at N - 1, the end means use the end channel.
    auto s = test::MakeSpectrum(16384, 1024, {{0, 9}, {1023, 9}}, {{0, 1023}});
    s->SetCursor(512);
    EXPECT_EQ(AnalysePeak(*s), PeakResult::Peak);
    EXPECT_EQ(s->Peak().left, 0);
    EXPECT_EQ(s->Peak().right, 1023);
    EXPECT_DOUBLE_EQ(s->Peak().integral, 18.0);
}

} // namespace
} // namespace orvane
