#include "support/SimulatedSession.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// RUNS is typed into a free text field; only a whole number counts, anything else is no run at all.
TEST(SpectrumLoggerFields, RunsAndBaseAsTyped) {
    test::SimulatedSession s;
    SpectrumLogger& logger = s.session.logger;
    const std::pair<const char*, int> cases[] = {
        {"12", 12},
        {" 7 ", 7},
        {"+3", 3},
        {"000010", 10},
        {"", 0},
        {"  ", 0},
        {"12a", 0},
        {"a12", 0},
        {"1 2", 0},
        {"+", 0},
        {"+-4", 0},
        {"-2", -2},
        {"2147483647", 2147483647},
        {"2147483648", 0},
        {"99999999999", 0},
    };
    for (const auto& [text, runs] : cases) {
        logger.runs = 99;
        logger.OnRunsText(text);
        EXPECT_EQ(logger.runs, runs) << '"' << text << '"';
    }
    logger.OnBaseText("cs137");
    EXPECT_EQ(logger.base, "cs137");
}

} // namespace
} // namespace orvane
