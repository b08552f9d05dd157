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

} // namespace
} // namespace orvane
