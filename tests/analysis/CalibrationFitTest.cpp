#include "analysis/CalibrationFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace orvane {
namespace {

TEST(CalibrationFit, NotFiniteOrSingularKeepsThePreviousCoefficients) {
    CalibrationCoefficients kept{1, 2, 3};
    const std::vector<std::vector<CalibrationPoint>> bad = {
        {{1.0, 1.0}},
        {{5.0, 1.0}, {5.0, 2.0}, {5.0, 3.0}},
        // Two channels whose sums do not cancel exactly: rounding leaves a tiny pivot, not a zero one.
        {{1234.56, 1.0}, {1234.56, 2.0}, {4321.98, 3.0}},
        {{16383.7, 1.0}, {16383.7, 2.0}, {3.3, 3.0}},
        {{1.0, 1.0}, {2.0, 1e308}, {3.0, -1e308}},
        {{1.0, 1.0}, {std::nan(""), 2.0}, {3.0, 3.0}},
    };
    for (const auto& points : bad) {
        CalibrationCoefficients out = kept;
        EXPECT_FALSE(FitCalibration(points, out));
        EXPECT_EQ(out.a, 1);
        EXPECT_EQ(out.b, 2);
        EXPECT_EQ(out.c, 3);
    }
    // Close but distinct channels near the top of the spectrum still fit.
    CalibrationCoefficients out;
    EXPECT_TRUE(FitCalibration({{100, 1.0}, {101, 2.5}, {102, 5.0}}, out));
    EXPECT_NEAR(out.a, 0.5, 1e-6);
}

} // namespace
} // namespace orvane
