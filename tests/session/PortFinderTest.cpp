/*
 * Tests the port search dialog on a FinderBench that offers simulated instruments, ports that
 * can't be opened and lines that never answer. The Finder wrapper opens the finder, sends its
 * first paint and runs the bench until searching stops, recording whether the dialog finished with
 * OK by itself. Results are read from the found list, the chosen path and baud, the status
 * message, the OK button and the log messages.
 */
#include "support/FinderBench.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane {
namespace {

// Runs the search to its end.
class Finder : public test::FinderBench {
public:
    Finder() {
        // Set only when the finder finishes with OK without the test choosing anything.
        finder.SetFinishedWithOk([this] { closedWithOk = true; });
    }
    void Run() {
        // The search is driven by Open followed by FirstPaint, in that order.
        finder.Open();
        finder.FirstPaint();
        ASSERT_TRUE(FinderBench::Run([&] { return !finder.Searching(); }));
    }

    bool closedWithOk = false;
};

TEST(PortFinder, OneInstrumentAnsweringAtBothSpeedsIsFoundOnceAndChosen) {
    Finder f;
    f.AddInstrument(4711, "SIM0");
    f.Run();
    // One instrument answering at both speeds is listed once, under its FAST entry, and serial
    // 4711 is shown as 04711.
    ASSERT_EQ(f.finder.Found(),
              std::vector<std::string>{"Orvane Simulated Instrument (SIM0)(FAST)->SN: 04711"});
    EXPECT_TRUE(f.closedWithOk);
    EXPECT_EQ(f.finder.ChosenDevicePath(), f.lines[0]->Path());
    // The choice carries the fast rate, 921600 baud.
    EXPECT_EQ(f.finder.ChosenBaud(), 921600u);
    EXPECT_EQ(f.Messages(),
              (std::vector<std::string>{"Find Timer Started", "Searching...", "Trying: SIM0",
                                        "Found: SIM0(FAST)->SN: 04711", "Searching...", "Trying: SIM0",
                                        "Found: SIM0(NORMAL)->SN: 04711", "Find Timer Stopped"}));
    // The search leaves the link and its port closed.
    EXPECT_FALSE(f.link.LinkOpen());
    EXPECT_FALSE(f.link.Port().IsOpen());
}

TEST(PortFinder, TwoInstrumentsWaitForTheUsersChoice) {
    Finder f;
    f.AddInstrument(1, "SIM0");
    f.AddInstrument(2, "SIM1");
    f.Run();
    EXPECT_EQ(f.finder.Found().size(), 2u);
    // With two instruments the dialog stays open with entry 0 selected until Select and Accept.
    EXPECT_FALSE(f.closedWithOk);
    EXPECT_EQ(f.finder.Selected(), 0);
    EXPECT_EQ(f.finder.Message(), "Found multiple Orvane devices... Please, select port and press OK.");
    f.finder.Select(1);
    f.finder.Accept();
    EXPECT_EQ(f.finder.ChosenDevicePath(), f.lines[1]->Path());
}

TEST(PortFinder, NoPortsOrOnlyDeadOnesFindNothing) {
    Finder none;
    none.Run();
    EXPECT_EQ(none.finder.Message(),
              "No Orvane devices were found... Please, reconnect the device and press FIND.");
    EXPECT_FALSE(none.finder.OkEnabled());
    EXPECT_EQ(none.Messages(), (std::vector<std::string>{"Find Timer Started", "Find Timer Stopped"}));

    Finder dead;
    // One port can't be opened at all, and the simulator on the other answers nothing from the
    // start (silentAfter = 0).
    dead.AddPort("/nonexistent/tty", "GONE", "Gone Port (GONE)");
    SimulatorOptions silent;
    silent.silentAfter = 0;
    dead.AddLine("MUTE", "Mute (MUTE)", silent);
    dead.Run();
    EXPECT_EQ(dead.finder.FoundCount(), -1);
    const auto m = dead.Messages();
    // Each port is tried twice, once per speed, as in the first test's log.
    EXPECT_EQ(std::count(m.begin(), m.end(), "Unable to open: GONE"), 2);
    EXPECT_EQ(std::count(m.begin(), m.end(), "Trying: MUTE"), 2);
    // The silent port never led to a release or a time-out line.
    EXPECT_EQ(std::count(m.begin(), m.end(), "Communication Time Out- Timer"), 0);
}

} // namespace
} // namespace orvane
