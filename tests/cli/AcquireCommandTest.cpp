/*
 * Runs `orvane acquire` against a simulated instrument line and checks what it saves, prints and
 * refuses. Helpers build the argument list, load a saved file back through SpectrumFileReader and
 * turn its start stamp into seconds so that times can be compared. The tests cover a single run,
 * overwriting with and without --force, a logged series, series runs that cannot be saved, UTC
 * stamps from an SNTP responder, usage errors that exit 2 and failures that exit 1. Runs use the
 * system clock, so counts and stamps are checked within ranges.
 */
#include "base/SystemClock.h"
#include "cli/OrvaneCli.h"
#include "model/AcquisitionFigures.h"
#include "model/ParameterMap.h"
#include "spectrum/SpectrumFileReader.h"
#include "support/CliRun.h"
#include "support/PtyFixture.h"
#include "support/ScriptedHost.h"
#include "support/SntpResponder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <sstream>

namespace orvane {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;

using test::CliRun;
using test::Orvane;

// Puts "acquire --port PORT" first and the test's own arguments after it, in order.
std::vector<std::string> Acquire(const std::string& port, const std::vector<std::string>& more) {
    std::vector<std::string> args{"acquire", "--port", port};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Only the count rate is set; every other simulator option keeps its default.
SimulatorOptions Steady(double countRate = 5000) {
    SimulatorOptions options;
    options.countRate = countRate;
    return options;
}

// Holds what Load reads back from one file: whether it loaded, the record, the sum of its hard
// counts and the figures computed from its register image.
struct Saved {
    bool loaded = false;
    CSpectrum record{false};
    std::uint64_t counts = 0;
    AcquisitionFigures figures;
};

// Loads the file under the name "run" and sums the record's first HardSize hard channels into
// counts.
Saved Load(const std::string& path) {
    Saved saved;
    test::ScriptedHost host;
    SpectrumFileReader reader(host);
    saved.loaded = reader.Load(saved.record, path, "run");
    for (int c = 0; c < saved.record.HardSize(); ++c)
        saved.counts += saved.record.HardCounts()[static_cast<std::size_t>(c)];
    saved.figures = ComputeAcquisitionFigures(saved.record.Image());
    return saved;
}

// The first channel whose saved count is not the instrument's final one, or -1.
int FirstStaleChannel(const Saved& saved, test::SimulatedLine& line) {
    // Compares all kChannels saved hard counts with the simulated instrument as it stands now,
    // after the run has ended.
    for (int c = 0; c < CSpectrum::kChannels; ++c) {
        if (saved.record.HardCounts()[static_cast<std::size_t>(c)] !=
            line.Simulator().Instrument().Channel(static_cast<std::size_t>(c)))
            return c;
    }
    return -1;
}

// "DD/MM/YYYY  HH:MM:SS" read as a UTC calendar time.
std::time_t StampSeconds(const std::string& text) {
    // The offsets follow the fixed layout. For "09/03/2026  14:02:36" they give day 9, month index
    // 2 and year 126, then hour 14, minute 2 and second 36 after the two spaces. Zeroing the
    // struct leaves tm_isdst at 0, and timegm reads the result as UTC.
    std::tm tm{};
    tm.tm_mday = std::stoi(text.substr(0, 2));
    tm.tm_mon = std::stoi(text.substr(3, 2)) - 1;
    tm.tm_year = std::stoi(text.substr(6, 4)) - 1900;
    tm.tm_hour = std::stoi(text.substr(12, 2));
    tm.tm_min = std::stoi(text.substr(15, 2));
    tm.tm_sec = std::stoi(text.substr(18, 2));
    return ::timegm(&tm);
}

TEST(OrvaneAcquire, ARunIsSavedUnderTheSaveNameRuleAndLoadsBack) {
    // At the real line rate a poll cycle takes most of a second: counts read before the end are stale.
    SimulatorOptions paced = Steady();
    paced.paced = true;
    test::SimulatedLine line(SystemClock::Instance(), paced);
    const TempDir dir;
    // The output name is given without an extension; the command adds ".qxs" and prints the saved
    // path.
    const CliRun run = Orvane(Acquire(line.Path(), {"--preset", "2", "-o", dir.File("run7")}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir.File("run7.qxs") + "\n");
    EXPECT_EQ(dir.Entries(), 1u);
    const Saved saved = Load(dir.File("run7.qxs"));
    ASSERT_TRUE(saved.loaded);
    // The whole run, read again after its end: a real time of exactly the preset and its counts.
    EXPECT_EQ(saved.figures.realSeconds, 2.0);
    EXPECT_LT(saved.figures.liveSeconds, saved.figures.realSeconds);
    // At 5000 counts per second for 2 s, the expected total is 10000 / 1.01, about 9901, within
    // 800.
    EXPECT_NEAR(static_cast<double>(saved.counts), 2 * 5000 / 1.01, 800);
    EXPECT_EQ(FirstStaleChannel(saved, line), -1);
    // Checks that the start stamp's seconds field, characters 18 and 19, is even.
    EXPECT_EQ(std::stoi(saved.figures.startText.substr(18, 2)) % 2, 0) << saved.figures.startText;
    EXPECT_EQ(saved.figures.startLabel, "START TIME: SYSTEM");
    EXPECT_EQ(saved.record.Tag(), saved.figures.startText);   // the Save's cancelled tag dialog
    // Bit 3 of the control word is clear for a real-time preset and set with --live, as the next
    // test shows.
    EXPECT_FALSE(saved.record.Image().Bit(reg::kControl, 3)); // a real-time preset
    // Bit 0 of the instrument's control register reads 0 once the run is over.
    EXPECT_EQ(line.Simulator().Instrument().Register(reg::kControl) & 1, 0); // the run ended by itself
}

TEST(OrvaneAcquire, AnExistingFileIsKeptWithoutForceAndReplacedWithIt) {
    test::SimulatedLine line(SystemClock::Instance(), Steady());
    const TempDir dir;
    const std::string path = dir.File("old.qxs");
    WriteAll(path, "old");
    const CliRun refused = Orvane(Acquire(line.Path(), {"--preset", "1", "-o", path}));
    EXPECT_EQ(refused.status, 1);
    // The refusal names the path and --force, and the old contents stay in place.
    EXPECT_NE(refused.err.find(path + " exists (--force overwrites it)"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadAll(path), "old");

    // Forced, and with the other preset mode and time source on the way.
    const CliRun forced =
        Orvane(Acquire(line.Path(), {"--preset", "1", "--live", "--time", "local", "-o", path, "--force"}));
    ASSERT_EQ(forced.status, 0) << forced.err;
    const Saved saved = Load(path);
    ASSERT_TRUE(saved.loaded);
    // --live sets bit 3, so live time reaches the 1 s preset while real time runs past it.
    EXPECT_TRUE(saved.record.Image().Bit(reg::kControl, 3));
    EXPECT_GE(saved.figures.liveSeconds, 1.0);
    EXPECT_GT(saved.figures.realSeconds, saved.figures.liveSeconds);
    EXPECT_EQ(saved.figures.startLabel, "START TIME: LOCAL");
    EXPECT_EQ(dir.Entries(), 1u); // no temporary file left behind
}

TEST(OrvaneAcquire, ASeriesIsLoggedAndTheLoggerSwitchesItselfOff) {
    test::SimulatedLine line(SystemClock::Instance(), Steady());
    const TempDir dir;
    // A file that already holds the first run's name blocks the whole series until --force is
    // given.
    WriteAll(dir.File("cs_0001.qxs"), "old");
    const std::vector<std::string> series{"--preset", "1",        "--runs", "2",
                                          "--folder", dir.Path(), "--base", "cs"};
    const CliRun refused = Orvane(Acquire(line.Path(), series));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("LOGGING DATA WITH THIS FILE NAME ALREADY EXISTS."), std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("not enabled (--force overwrites the series)"), std::string::npos);
    EXPECT_EQ(ReadAll(dir.File("cs_0001.qxs")), "old");

    std::vector<std::string> forced = series;
    forced.push_back("--force");
    const CliRun run = Orvane(Acquire(line.Path(), forced));
    ASSERT_EQ(run.status, 0) << run.err;
    // Each saved file's path is printed on its own line, in run order.
    EXPECT_EQ(run.out, dir.File("cs_0001.qxs") + "\n" + dir.File("cs_0002.qxs") + "\n");
    EXPECT_EQ(dir.Entries(), 2u); // no third run
    std::vector<std::time_t> starts;
    for (const char* name : {"cs_0001.qxs", "cs_0002.qxs"}) {
        const Saved saved = Load(dir.File(name));
        ASSERT_TRUE(saved.loaded) << name;
        EXPECT_EQ(saved.figures.realSeconds, 1.0) << name;
        EXPECT_NEAR(static_cast<double>(saved.counts), 5000 / 1.01, 600) << name;
        // StampSeconds turns each start into seconds so the two runs can be ordered; both must
        // fall on even seconds.
        starts.push_back(StampSeconds(saved.figures.startText));
        EXPECT_EQ(starts.back() % 2, 0) << name;
    }
    EXPECT_GT(starts[1], starts[0]);
    // Switched off after the last run: the instrument is left stopped, not restarted.
    EXPECT_EQ(line.Simulator().Instrument().Register(reg::kControl) & 1, 0);
}

TEST(OrvaneAcquire, ASeriesListsOnlyTheFilesItWroteAndNamesTheRunsItCouldNotSave) {
    test::SimulatedLine line(SystemClock::Instance(), Steady());
    const TempDir dir;
    // No file can take the second or the third run's name.
    std::filesystem::create_directory(dir.File("cs_0002.qxs"));
    std::filesystem::create_directory(dir.File("cs_0003.qxs"));
    const CliRun run = Orvane(
        Acquire(line.Path(), {"--preset", "1", "--runs", "3", "--folder", dir.Path(), "--base", "cs"}));
    // Any unsaved run makes the exit status 1, even though run 1 was saved.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, dir.File("cs_0001.qxs") + "\n");
    EXPECT_TRUE(Load(dir.File("cs_0001.qxs")).loaded);
    // The writer's message for each, the last run's included, then the runs named.
    const std::string unable = "orvane: Error: Unable to Save File\n";
    const std::string named = "orvane acquire: run 2 was not saved: " + dir.File("cs_0002.qxs") +
                              "\norvane acquire: run 3 was not saved: " + dir.File("cs_0003.qxs") + "\n";
    // The writer's two messages come first, one per failed run, then one line naming each run and
    // its path.
    EXPECT_NE(run.err.find(unable + unable + named), std::string::npos) << run.err;
}

TEST(OrvaneAcquire, UtcStampsCarryTheOffsetTheServerMeasured) {
    test::SimulatedLine line(SystemClock::Instance(), Steady());
    // Two hours ahead: a stamp from the plain system clock could not pass for it.
    constexpr double kOffset = 7200.0;
    test::SntpResponder server(test::SntpResponder::Mode::Offset, kOffset);
    const TempDir dir;
    const std::time_t before = std::time(nullptr);
    const CliRun run = Orvane(Acquire(line.Path(), {"--preset", "1", "--time", "utc", "--ntp",
                                                    server.Address(), "-o", dir.File("utc.qxs")}));
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(run.status, 0) << run.err;
    // Exactly one SNTP request is made for the run.
    EXPECT_EQ(server.Requests(), 1);
    const Saved saved = Load(dir.File("utc.qxs"));
    ASSERT_TRUE(saved.loaded);
    const RegisterImage& image = saved.record.Image();
    // For a UTC start, bit 10 of the control word is set and bit 11 is clear.
    EXPECT_TRUE(image.Bit(reg::kControl, 10));
    EXPECT_FALSE(image.Bit(reg::kControl, 11));
    EXPECT_EQ(saved.figures.startLabel, "START TIME: UTC");
    const std::time_t start = StampSeconds(saved.figures.startText);
    // The start must lie between the wall times taken before and after the run, each moved 7200 s
    // ahead.
    EXPECT_GE(start, before + static_cast<std::time_t>(kOffset));
    EXPECT_LE(start, after + static_cast<std::time_t>(kOffset));
}

TEST(OrvaneAcquire, BadArgumentsExit2WithTheUsage) {
    const TempDir dir;
    const std::string out = dir.File("x");
    const std::vector<std::vector<std::string>> cases{
        {"-o", out},                                 // no --preset
        {"--preset", "0", "-o", out},                // no run at all
        {"--preset", "1.5", "-o", out},              // whole seconds only
        {"--preset", "21474837", "-o", out},         // beyond the registers
        {"--preset", "1"},                           // neither target
        {"--preset", "1", "-o", out, "--runs", "2"}, // both targets
        {"--preset", "1", "--runs", "0", "--folder", dir.Path(), "--base", "b"},
        {"--preset", "1", "--runs", "2", "--base", "b"},               // no folder
        {"--preset", "1", "--time", "utc", "-o", out},                 // utc without a server
        {"--preset", "1", "--ntp", "127.0.0.1", "-o", out},            // a server without utc
        {"--preset", "1", "--time", "utc", "--ntp", "h:0", "-o", out}, // a bad server port
        {"--preset", "1", "--time", "gps", "-o", out},                 // no such source
        {"--preset", "1", "--speed", "slow", "-o", out},
        {"--preset", "1", "-o", out, "extra"},
        {"--preset", "1", "-o", out, "--bogus"},
    };
    // The port does not exist, so an exit status of 2 rather than 1 shows that each argument is
    // rejected before any port is opened.
    for (const auto& more : cases) {
        const CliRun run = Orvane(Acquire("/nonexistent/tty", more));
        EXPECT_EQ(run.status, 2) << more.back();
        EXPECT_NE(run.err.find("Usage: orvane acquire --port PATH"), std::string::npos) << more.back();
    }
    // Without --port the command still exits 2.
    const CliRun noPort = Orvane({"acquire", "--preset", "1", "-o", out});
    EXPECT_EQ(noPort.status, 2);
    EXPECT_NE(Orvane({"help"}).out.find("acquire --port PATH"), std::string::npos);
    // No case may create a file in the folder.
    EXPECT_EQ(dir.Entries(), 0u);
}

TEST(OrvaneAcquire, FailuresBeforeAndDuringTheRunExit1AndWriteNothing) {
    const TempDir dir;
    const std::string out = dir.File("x.qxs");
    const CliRun noPort = Orvane(Acquire("/nonexistent/tty", {"--preset", "1", "-o", out}));
    EXPECT_EQ(noPort.status, 1);
    // The same missing port with valid arguments fails when the command tries to open it, and
    // exits 1.
    EXPECT_NE(noPort.err.find("Unable to open COM-port"), std::string::npos) << noPort.err;

    // The message names the folder and not the port, so the folder is checked before the port is
    // tried.
    const CliRun noFolder = Orvane(Acquire("/nonexistent/tty", {"--preset", "1", "--runs", "2", "--folder",
                                                                dir.File("missing"), "--base", "b"}));
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_NE(noFolder.err.find("no such folder: " + dir.File("missing")), std::string::npos);

    // Nothing listens on this UDP port, so the time request fails; this failure is also reported
    // ahead of the missing port.
    const std::string refused = "127.0.0.1:" + std::to_string(test::UnusedUdpPort());
    const CliRun noServer =
        Orvane(Acquire("/nonexistent/tty", {"--preset", "1", "--time", "utc", "--ntp", refused, "-o", out}));
    EXPECT_EQ(noServer.status, 1);
    EXPECT_NE(noServer.err.find("Failed to retreive time from: " + refused), std::string::npos);

    SimulatorOptions leaving = Steady();
    leaving.unplugAfter = 100; // gone while the run is prepared or under way
    test::SimulatedLine line(SystemClock::Instance(), leaving);
    const CliRun unplugged = Orvane(Acquire(line.Path(), {"--preset", "1", "-o", out}));
    EXPECT_EQ(unplugged.status, 1);
    // The disconnection is reported as "hung up", nothing is printed to stdout and no file is
    // written.
    EXPECT_NE(unplugged.err.find("hung up"), std::string::npos) << unplugged.err;
    EXPECT_TRUE(unplugged.out.empty());
    EXPECT_EQ(dir.Entries(), 0u);
}

} // namespace
} // namespace orvane
