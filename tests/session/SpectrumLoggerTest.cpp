/*
 * Tests the logger that records a series of acquisitions into numbered spectrum files. It covers
 * the order of checks when ENABLE is clicked, file naming and the folder chooser, a full three-run
 * series against the simulated instrument, and what cancels a restart that is waiting. It also
 * covers the final times of a run and how a failed save is reported. AcquisitionBench supplies the
 * session, link, acquisition panel, host and fake clock; RunUntil and RunFor drive time, and saved
 * files are read back through the session's reader to check counts and times.
 */
#include "session/SpectrumLogger.h"
#include "model/AcquisitionFigures.h"
#include "spectrum/SpectrumFileText.h"
#include "support/AcquisitionBench.h"
#include "support/SimulatedSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace orvane {
namespace {

using Bench = test::AcquisitionBench;

TEST(SpectrumLogger, EnableChecksInOrder) {
    Bench b;
    const test::TempDir dir;
    const std::filesystem::path temp = dir.Path();
    // Each failing ClickEnable shows one box, and the expected list below gives the order of the
    // checks: file name, connection, folder, runs, then cleared time.
    b.logger.base = "bad:name";
    b.logger.ClickEnable(true);
    b.logger.base = "cs137";
    b.logger.ClickEnable(true); // not connected
    b.Connect();
    b.logger.folder = "";
    b.logger.ClickEnable(true);
    b.logger.folder = temp.string() + "/";
    b.logger.runs = 0;
    b.logger.ClickEnable(true);
    b.logger.runs = 3;
    // A nonzero real time means counts from an earlier acquisition remain, and the logger asks for
    // RESET first.
    b.panel.realTime = 1.5;
    b.logger.ClickEnable(true);
    b.panel.realTime = 0;
    EXPECT_EQ(b.host.Texts(), (std::vector<std::string>{
                                  "INVALID FILE NAME!", "No device is connected. Please, connect/reconect!",
                                  "Please specify a storage folder and/or a file name base!",
                                  "Please specify RUNS greater than zero!",
                                  "Please clear current time and counts by pressing RESET "
                                  "button!"}));
    EXPECT_FALSE(b.logger.enabled);
    // An existing first file asks; Cancel leaves the logger unarmed, OK arms it.
    std::ofstream(temp / "cs137_0001.qxs") << "old";
    // Arming resets completed, so 7 must become 0.
    b.logger.completed = 7;
    b.host.answers = {kAnswerCancel};
    b.logger.ClickEnable(true);
    EXPECT_FALSE(b.logger.enabled);
    EXPECT_EQ(b.host.boxes.back().caption, "Warning");
    b.logger.ClickEnable(true); // OK
    EXPECT_TRUE(b.logger.enabled);
    EXPECT_EQ(b.logger.completed, 0);
}

TEST(SpectrumLogger, FileNamesAndTheFolderButton) {
    Bench b;
    b.logger.folder = "/data/";
    b.logger.base = "cs 137";
    // Disarming doesn't clear the folder or base that FileName builds on.
    b.logger.ClickEnable(false);
    // The run number is padded to four digits; 10000 is written in full.
    EXPECT_EQ(b.logger.FileName(3), "/data/cs 137_0003.qxs");
    EXPECT_EQ(b.logger.FileName(10000), "/data/cs 137_10000.qxs");
    b.host.folderAnswer = "/tmp/series";
    b.logger.ClickFolder();
    // The chosen folder gets a trailing slash.
    EXPECT_EQ(b.logger.folder, "/tmp/series/");
    EXPECT_EQ(b.host.folderTitles.back().substr(0, 14), "Select Folder|");
    // While the logger runs, the folder button only explains why it can't be used.
    b.link.SetLoggerRunning(true);
    b.logger.ClickFolder();
    EXPECT_EQ(b.host.Texts().back(), "A storage folder can not be selected while the SPECTRUM LOGGER records "
                                     "spectra.\nPlease uncheck ENABLE to select a new folder!");
}

TEST(SpectrumLogger, ASeriesOfThreeRunsIsSavedAndSwitchesItselfOff) {
    SimulatorOptions options;
    options.countRate = 5000;
    Bench b(options);
    const test::TempDir dir;
    std::vector<std::string> restarts;
    b.logger.SetStartText([&](const std::string& text) { restarts.push_back(text); });
    b.loop.SetUtc(2026, 6, 1, 8, 0, 1);
    b.Connect();
    // Each run lasts 2 s, the preset typed here.
    b.panel.OnPresetText("2");
    b.logger.folder = dir.Path() + "/";
    b.logger.base = "run";
    b.logger.runs = 3;
    b.logger.ClickEnable(true);
    ASSERT_TRUE(b.logger.enabled);
    b.panel.Start();
    const bool finished = b.RunUntil([&] { return !b.logger.enabled; }, 20000);
    // On a time-out every log line is reported, to show where the series stopped.
    if (!finished) {
        for (const std::string& m : b.Messages())
            ADD_FAILURE() << "log: " << m;
    }
    ASSERT_TRUE(finished) << "completed " << b.logger.completed << " phase "
                          << static_cast<int>(b.link.CurrentLoggerPhase()) << " running "
                          << b.link.LoggerRunning() << " open " << b.link.LinkOpen() << " busy "
                          << b.link.Busy() << " instrument r16 " << b.Instrument(16) << " r56 "
                          << b.Instrument(56) << " restart pending " << b.logger.RestartPending();
    EXPECT_EQ(b.logger.completed, 3);
    EXPECT_FALSE(b.link.LoggerRunning());
    // Each file loads back as a whole 2 s run with its own start stamp.
    std::vector<std::uint16_t> stamps;
    for (int run = 1; run <= 3; ++run) {
        CSpectrum loaded(false);
        ASSERT_TRUE(b.session.reader.Load(loaded, b.logger.FileName(run), "run")) << run;
        std::uint64_t total = 0;
        for (int c = 0; c < loaded.HardSize(); ++c)
            total += loaded.HardCounts()[static_cast<std::size_t>(c)];
        // About 9901 counts per run (2 * 5000 / 1.01), within 800.
        EXPECT_NEAR(static_cast<double>(total), 2 * 5000 / 1.01, 800) << run;
        EXPECT_EQ(ComputeAcquisitionFigures(loaded.Image()).realSeconds, 2.0) << run;
        // Word 23 of the image is the start stamp, and it grows from run to run.
        stamps.push_back(loaded.Image().Get(23));
    }
    EXPECT_LT(stamps[0], stamps[1]);
    EXPECT_LT(stamps[1], stamps[2]);
    ASSERT_EQ(restarts.size(), 2u); // no restart after the last run
    for (const std::string& text : restarts)
        EXPECT_EQ(std::stoi(text.substr(18, 2)) % 2, 0) << text; // on an even second
}

// The same for the logger's restart; Disconnect is refused while it logs, and its restart goes on.
TEST(SpectrumLogger, EnableOffStopReleaseAndANewStartCancelAWaitingRestart) {
    const std::string refused = "Spectrum Logging in progress!\nPlease Stop the Spectrum Logger\nbefore "
                                "disconnecting from hardware!";
    struct Case {
        const char* action;
        std::function<void(Bench&)> act;
        bool runs;
        std::vector<std::string> boxes;
    };
    // Each case acts while a restart waits after run 1 of 3: runs says whether the series must
    // still reach run 2, and boxes the messages expected.
    const std::vector<Case> cases = {
        {"ENABLE off", [](Bench& b) { b.logger.ClickEnable(false); }, false, {}},
        {"STOP", [](Bench& b) { b.panel.Stop(); }, false, {}},
        {"release", [](Bench& b) { b.link.ReleaseDevice(); }, false, {}},
        {"new START", [](Bench& b) { b.panel.Start(); }, true, {}},
        {"Disconnect", [](Bench& b) { b.link.Disconnect(); }, true, {refused}},
    };
    SimulatorOptions options;
    options.countRate = 5000;
    for (const Case& c : cases) {
        Bench b(options);
        const test::TempDir dir;
        b.loop.SetUtc(2026, 6, 1, 8, 0, 1);
        b.StartSeries(dir.Path(), 3, 1);
        ASSERT_TRUE(b.RunUntil([&] { return b.logger.RestartPending(); })) << c.action;
        ASSERT_EQ(b.logger.completed, 1) << c.action;
        ASSERT_FALSE(b.InstrumentCounting()) << c.action; // cleared for the next run
        c.act(b);
        if (c.runs) {
            EXPECT_TRUE(b.RunUntil([&] { return b.logger.completed == 2; })) << c.action;
        } else {
            // Three seconds pass with no restart and no counting.
            b.RunFor(3000);
            EXPECT_FALSE(b.logger.RestartPending()) << c.action;
            EXPECT_FALSE(b.InstrumentCounting()) << c.action;
            EXPECT_EQ(b.logger.completed, 1) << c.action;
        }
        EXPECT_EQ(b.host.Texts(), c.boxes) << c.action;
    }
}

// The final times of a logged run reach the information pane as well as the acquisition panel.
TEST(SpectrumLogger, TheFinalTimesOfARunReachTheInformationPane) {
    SimulatorOptions options;
    options.countRate = 5000;
    Bench b(options);
    const test::TempDir dir;
    b.StartSeries(dir.Path(), 1, 2);
    ASSERT_TRUE(b.RunUntil([&] { return !b.logger.enabled; }));
    CSpectrum saved(false);
    ASSERT_TRUE(b.session.reader.Load(saved, b.logger.FileName(1), "run"));
    const AcquisitionFigures final = ComputeAcquisitionFigures(saved.Image());
    ASSERT_EQ(final.realSeconds, 2.0);
    char live[32];
    // Formats the live time as the pane does, ten wide with two decimals, as "      2.00" shows
    // for the real time.
    std::snprintf(live, sizeof live, "%10.2f", final.liveSeconds);
    EXPECT_EQ(b.session.info.Get().real, "      2.00");
    EXPECT_EQ(b.session.info.Get().live, live);
    // The acquisition panel gets the same final times as numbers.
    EXPECT_EQ(b.panel.realTime, 2.0);
    EXPECT_EQ(b.panel.liveTime, final.liveSeconds);
}

// A failed save must not end the series. Its message waits until the link's handler has returned: a box
// opened inside it would let the link timer count the accepted half-spectrum read out and send it again.
TEST(SpectrumLogger, AFailedSaveIsReportedAfterTheHandlerAndTheSeriesGoesOn) {
    SimulatorOptions options;
    options.countRate = 5000;
    Bench b(options);
    const test::TempDir dir;
    const std::string folder = dir.File("series");
    const std::string away = dir.File("away");
    std::filesystem::create_directory(folder);
    // The folder goes away after the first file and is back before the third.
    std::vector<int> savesAt;
    // Records completed at each save; the folder is renamed away after the first file, so the
    // second save fails, and it is created again before the third.
    b.logger.SetSaver([&](CSpectrum& record, const std::string& path) {
        savesAt.push_back(b.logger.completed);
        if (b.logger.completed == 3)
            std::filesystem::create_directory(folder);
        const bool saved = b.session.writer.Save(record, path);
        if (b.logger.completed == 1)
            std::filesystem::rename(folder, away);
        return saved;
    });
    // The box is modal: while it is open the window's loop runs on, the link timer included.
    std::vector<bool> insideHandler;
    // Behaves as a modal box: it records whether the link is inside a handler, then runs the loop
    // for 6 s.
    b.host.onBox = [&](const test::ScriptedHost::Box&) {
        insideHandler.push_back(b.link.InHandler());
        b.RunFor(6000);
    };
    b.StartSeries(folder, 3, 2);
    ASSERT_TRUE(b.RunUntil([&] { return !b.logger.enabled; }, 20000));
    b.RunFor(1000);
    EXPECT_EQ(b.host.Texts(), std::vector<std::string>{spectrum_text::kUnableToSave});
    // The single failure box appears only after the link's handler has returned.
    EXPECT_EQ(insideHandler, std::vector<bool>{false});
    EXPECT_EQ(savesAt, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(b.logger.completed, 3);
    EXPECT_EQ(b.logger.FailedRuns(), std::vector<int>{2});
    // No read command was repeated, so the half-spectrum read wasn't sent again.
    EXPECT_EQ(b.Count("Repeat Read Command"), 0);
    // The first file moved with its folder, and the second was never written.
    EXPECT_TRUE(std::filesystem::exists(away + "/run_0001.qxs"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/run_0002.qxs"));
    CSpectrum third(false);
    ASSERT_TRUE(b.session.reader.Load(third, b.logger.FileName(3), "run"));
    EXPECT_EQ(ComputeAcquisitionFigures(third.Image()).realSeconds, 2.0);
}

// RUNS is typed into a free text field; only a whole number counts, anything else is no run at all.
TEST(SpectrumLoggerFields, RunsAndBaseAsTyped) {
    test::SimulatedSession s;
    SpectrumLogger& logger = s.session.logger;
    // Only an optional sign and digits, with spaces around them, count; leading zeros are fine.
    // Anything else, or a value past the int range such as 2147483648, gives 0, while "-2" is kept
    // as -2.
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
        // runs is set to 99 first, so a 0 result shows the field was rewritten and not left alone.
        logger.runs = 99;
        logger.OnRunsText(text);
        EXPECT_EQ(logger.runs, runs) << '"' << text << '"';
    }
    // The base name is stored exactly as typed.
    logger.OnBaseText("cs137");
    EXPECT_EQ(logger.base, "cs137");
}

} // namespace
} // namespace orvane
