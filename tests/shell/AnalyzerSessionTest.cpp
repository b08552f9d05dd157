#include "shell/AnalyzerSession.h"
#include "support/SimulatedSession.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// Runs one task from inside the link's handler of the next register read-back.
struct InsideReadBack : DeviceLinkListener {
    std::function<void()> task;
    void OnRegistersRefreshed(bool) override {
        if (task)
            std::exchange(task, nullptr)();
    }
};

// A box opened inside one of the link's handlers would run a nested event loop with the command still
// outstanding. Whatever part of the session raises a message there, it is shown after the handler.
TEST(AnalyzerSession, AMessageRaisedInsideALinkHandlerIsShownAfterIt) {
    test::SimulatedSession s;
    AnalyzerSession& a = s.session;
    const std::string missing = "/nonexistent/folder/x";
    CSpectrum halved(false);
    halved.SetSizes(16384, 8192);
    struct Case {
        const char* part;
        std::function<void()> raise;
    };
    const std::vector<Case> cases = {
        {"writer", [&] { a.writer.Save(a.spectra.buffer, missing + ".qxs"); }},
        {"exporter", [&] { a.exporter.ExportCsv(a.spectra.buffer, missing + ".csv", true); }},
        {"reader", [&] { a.reader.Load(a.spectra.file, missing + ".qxs", "x"); }},
        {"logger",
         [&] {
             a.logger.base = "a:b";
             a.logger.ClickEnable(true);
         }},
        {"calibration", [&] { a.calibration.OnPeak(); }},
        {"stabilizer", [&] { a.stabilizer.RecommendWindows(halved); }},
        {"link", // last: the trace read is refused on a released link
         [&] {
             a.link.ReleaseDevice();
             a.link.ReadTrace();
         }},
    };
    s.Connect();
    InsideReadBack inside;
    a.SetViews(&inside);
    bool boxInsideHandler = false;
    s.host.onBox = [&](const test::ScriptedHost::Box&) { boxInsideHandler |= a.link.InHandler(); };
    for (const Case& c : cases) {
        s.host.boxes.clear();
        std::size_t boxesInHandler = 99;
        inside.task = [&] {
            c.raise();
            boxesInHandler = s.host.boxes.size();
        };
        ASSERT_TRUE(s.Run([&] { return !inside.task && !s.host.boxes.empty(); })) << c.part;
        EXPECT_EQ(boxesInHandler, 0u) << c.part;
        EXPECT_EQ(s.host.boxes.size(), 1u) << c.part;
        EXPECT_FALSE(boxInsideHandler) << c.part;
    }
}

// Before the computer sleeps the instrument is let go; the sleep waits for the release to finish, and at
// resume the platform is found again and the buffer's settings are written anew.
TEST(AnalyzerSession, SuspendReleasesTheInstrumentBeforeItSaysReady) {
    test::SimulatedSession s;
    AnalyzerSession& a = s.session;
    int ready = 0;
    a.Suspend([&] { ++ready; }); // nothing open: ready at once
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(a.identity.AutoPlatform());

    s.Connect();
    a.identity.SetAutoPlatform(false);
    ASSERT_TRUE(a.spectra.buffer.Image().Settled());
    struct Released : DeviceLinkListener {
        int* ready;
        int readyAtRelease = -1;
        void OnReleased() override { readyAtRelease = *ready; }
    } views;
    views.ready = &ready;
    a.SetViews(&views);
    a.Suspend([&] { ++ready; });
    EXPECT_EQ(ready, 1); // not before the link is released
    EXPECT_FALSE(a.spectra.buffer.Image().Settled());
    EXPECT_TRUE(a.identity.AutoPlatform());
    ASSERT_TRUE(s.Run([&] { return ready == 2; }));
    EXPECT_EQ(views.readyAtRelease, 1); // the views are told first
    EXPECT_FALSE(a.link.LinkOpen());
    EXPECT_FALSE(a.link.PortOpen());
    a.link.ReleaseDevice(); // a later release does not report a sleep again
    s.Run([] { return false; }, 20);
    EXPECT_EQ(ready, 2);
    a.SetViews(nullptr);
}

// The acquisition panel and the information pane write REAL, LIVE and DEAD % alike.
TEST(AnalyzerSession, BothPanesWriteTheAcquisitionTimesAlike) {
    test::SimulatedSession s;
    AnalyzerSession& a = s.session;
    const std::pair<double, double> times[] = {{0.0, 0.0}, {2.0, 1.994}, {12345.678, 99.95}};
    for (const auto& [seconds, dead] : times) {
        a.acquisition.realTime = seconds;
        a.acquisition.liveTime = seconds / 2;
        a.acquisition.deadPercent = dead;
        a.info.ShowRunTimes(seconds, seconds / 2);
        EXPECT_EQ(a.acquisition.RealTimeText(), a.info.Get().real);
        EXPECT_EQ(a.acquisition.LiveTimeText(), a.info.Get().live);
        EXPECT_EQ(a.acquisition.DeadText(), SpectrumInfoModel::DeadPercentText(dead));
    }
    EXPECT_EQ(a.acquisition.RealTimeText(), "  12345.68");
    EXPECT_EQ(a.acquisition.LiveTimeText(), "   6172.84");
    EXPECT_EQ(a.acquisition.DeadText(), "100.0");
    a.acquisition.deadPercent = 4.25;
    EXPECT_EQ(a.acquisition.DeadText(), "4.2");
}

} // namespace
} // namespace orvane
