/*
 * Drives AcquisitionPanel on an AcquisitionBench, which pairs the panel with a simulated
 * instrument, event loop, host and spectra. Tests set the simulated clock, connect, act on the
 * panel, then run the loop until the instrument's registers or the panel's fields show the effect.
 * They cover delayed starts on an even second, reset, stop, time-stamp dialogs, coincidence and
 * timing limits, size choices, preset clamping, and the cancelling of a waiting start.
 */
#include "panels/AcquisitionPanel.h"
#include "model/ParameterMap.h"
#include "support/AcquisitionBench.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace orvane {
namespace {

using Bench = test::AcquisitionBench;

TEST(AcquisitionPanel, StartStampsAnEvenSecondAndRuns) {
    Bench b;
    b.loop.SetUtc(2026, 3, 9, 14, 2, 35, 400);
    b.Connect();
    b.panel.Start();
    // At 14:02:35.400 the start waits for the next even second, so it stays pending at first.
    EXPECT_TRUE(b.panel.StartPending());
    ASSERT_TRUE(b.RunUntil([&] { return (b.Instrument(16) & 3) == 3; }));
    // The run starts at 14:02:36, the even second, with bits 0 and 1 of register 16 set and bit 11
    // marking system time.
    EXPECT_EQ(b.panel.startText, "09/03/2026  14:02:36");
    EXPECT_EQ(b.Instrument(22), EncodeDateWord(2026, 3, 9));
    EXPECT_EQ(b.Instrument(23), EncodeTimeWord(14, 2, 36));
    EXPECT_TRUE(b.Instrument(16) & (1 << 11)); // system time
    const auto m = b.Messages();
    EXPECT_NE(std::find(m.begin(), m.end(), "Start Spectrum Acquisition "), m.end());

    b.panel.Stop();
    ASSERT_TRUE(b.RunUntil([&] { return (b.Instrument(16) & 3) == 0; }));
    EXPECT_EQ(b.Messages().back(), "Stop Spectrum Acquisition");
}

TEST(AcquisitionPanel, ResetDuringARunRestartsItWithNewStampWords) {
    Bench b;
    b.loop.SetUtc(2026, 3, 9, 14, 2, 35);
    b.Connect();
    b.panel.Start();
    ASSERT_TRUE(b.RunUntil([&] { return (b.Instrument(16) & 3) == 3; }));
    const std::uint16_t firstTime = b.Instrument(23);
    ASSERT_TRUE(b.RunUntil([&] { return b.spectra.buffer.Image().Bit(16, 0); }));
    b.loop.Advance(5000);
    b.panel.Reset();
    // Bits 0, 1, 2 and 5 went out set and bit 4 clear. The instrument takes a frame's registers before it
    // adds the frame to its history, so the history is looked at until the frame is there.
    const auto restartSent = [&] {
        for (const auto& e : b.line.Simulator().History()) {
            if (e.frame[0] == frames::kWriteOpcode && frames::Get16(&e.frame[4]) == 0x800C &&
                (frames::Get16(&e.frame[8 + 2 * (16 - 12)]) & 0x0037) == 0x0027)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(b.RunUntil([&] { return b.Instrument(23) != firstTime && restartSent(); }));
    // After the restart the local image still shows the run bits 0 and 1.
    EXPECT_EQ(b.spectra.buffer.Image().Get(16) & 0x0003, 0x0003);
}

TEST(AcquisitionPanel, ResetWithoutARunClearsTheStartDate) {
    Bench b;
    b.line.Simulator().Instrument().SetRegister(22, EncodeDateWord(2026, 1, 1));
    b.Connect();
    ASSERT_EQ(b.panel.startText, "01/01/2026  00:00:00");
    b.panel.Reset();
    ASSERT_TRUE(b.RunUntil([&] { return b.Instrument(22) == 0; }));
    // Reset without a run clears register 22 and sends the clear request in bit 2 of register 16.
    EXPECT_TRUE(b.Instrument(16) & 0x0004); // the clear request went out
    ASSERT_TRUE(b.RunUntil([&] { return b.panel.startText == "WAITING FOR START"; }));
}

TEST(AcquisitionPanel, WithoutAnInstrumentStartOnlySaysSo) {
    Bench b;
    b.panel.Start();
    EXPECT_EQ(b.panel.startText, "Hardware Not Connected");
    EXPECT_TRUE(b.spectra.buffer.Image().Settled());
    // Without a connection Start only sets the text: no frame is sent and the image has nothing
    // pending.
    EXPECT_EQ(b.line.Simulator().FramesReceived(), 0u);
}

TEST(AcquisitionPanel, APendingTimeStampChoiceRunsTheDialogFirst) {
    Bench b;
    b.time.RequireChoice();
    b.host.onDialog = [&](DialogKind) { b.time.Choose(TimeSource::Local); };
    b.Connect();
    b.time.RequireChoice();
    b.panel.Start();
    // Start runs exactly one TimeStamp dialog, and the choice made inside it means no choice is
    // due afterwards.
    EXPECT_EQ(b.host.dialogs, std::vector<DialogKind>{DialogKind::TimeStamp});
    EXPECT_FALSE(b.time.ChoiceDueBeforeStart());
}

TEST(AcquisitionPanel, CoincidenceModesAndClampedTimings) {
    Bench b;
    b.Connect();
    b.panel.OnCoincidenceMode(AcquisitionPanel::kWindowAnticoinc);
    RegisterImage& image = b.spectra.buffer.Image();
    // Window anticoincidence sets bits 14 and 15 of register 69 and clears bit 14 of register 16.
    EXPECT_EQ(image.Get(69) & 0xC000, 0xC000);
    EXPECT_FALSE(image.Bit(16, 14));
    EXPECT_EQ(b.panel.OnTimingText(AcquisitionPanel::kSrcDelay, "5000"), 4095);
    EXPECT_EQ(b.panel.OnTimingText(AcquisitionPanel::kSrcDelay, "0"), 1);
    // Timing text is clamped to 1 through 4095, and text that is not a number falls to 1.
    EXPECT_EQ(b.panel.OnTimingText(AcquisitionPanel::kWinWidth, "x"), 1);
    EXPECT_EQ(image.Get(68), 1);
    ASSERT_TRUE(b.Written(69));
    // Read back with bit 14 set and bit 15 clear the mode shows DISABLED.
    b.panel.OnCoincidenceMode(AcquisitionPanel::kDisabled);
    image.Set(69, 0x4005);
    image.SetBit(16, 14, false);
    // Refresh reads the mode back from the registers rather than keeping the last choice.
    b.panel.Refresh();
    EXPECT_EQ(b.panel.coincidenceMode, AcquisitionPanel::kDisabled);
    EXPECT_FALSE(b.panel.SrcAndWidthEnabled());
}

TEST(AcquisitionPanel, AClockCodeChangeReRendersTheMicroseconds) {
    Bench b;
    b.panel.timing[AcquisitionPanel::kPeakDelay] = 240;
    b.link.Period().Derive(0x0000);
    // At clock code 0, 240 samples are 3 µs, and at code 3 they are 1.5 µs. The text is
    // reformatted from the new period without setting the timing again.
    EXPECT_EQ(b.panel.TimingUsText(AcquisitionPanel::kPeakDelay), "  3.0000");
    b.link.Period().Derive(0x000C);
    EXPECT_EQ(b.panel.TimingUsText(AcquisitionPanel::kPeakDelay), "  1.5000");
}

TEST(AcquisitionPanel, SoftSizesDriveBothRecords) {
    Bench b;
    b.spectra.file.SetShown(true);
    b.panel.OnSoftSize(5461);
    // A soft size of 5461 gives binning 3, and the binning goes to both the buffer and the shown
    // file.
    EXPECT_EQ(b.spectra.buffer.BinningFactor(), 3);
    EXPECT_EQ(b.spectra.file.BinningFactor(), 3);
    b.panel.hardSize = 4096;
    b.panel.OnSoftSize(8192);
    // The soft size cannot exceed the hard size, so 8192 is cut to 4096.
    EXPECT_EQ(b.panel.softSize, 4096);
    b.panel.ShowSizes(3000, 3000);
    EXPECT_EQ(b.panel.hardSize, 4096);
    // For a request of 3000, the hard size becomes 4096 and the soft size becomes 3276.
    EXPECT_EQ(b.panel.softSize, 3276);
}

TEST(AcquisitionPanel, APresetBeyondTheRegistersIsClamped) {
    Bench b;
    b.Connect();
    b.panel.OnPresetText("99999999");
    EXPECT_EQ(b.panel.presetSeconds, AcquisitionPanel::kMaxPresetSeconds);
    // The clamped preset is written to register pair 42 as 2147483600.
    EXPECT_EQ(static_cast<std::int32_t>(b.spectra.buffer.Image().Pair(42)), 2147483600);
}

// Everything that takes back the reason for a start drops a start still waiting for its even second.
TEST(AcquisitionPanel, StopDisconnectReleaseConnectASearchAndANewStartCancelAWaitingStart) {
    struct Case {
        const char* action;
        std::function<void(Bench&)> act;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"STOP", [](Bench& b) { b.panel.Stop(); }, false},
        {"Disconnect", [](Bench& b) { b.link.Disconnect(); }, false},
        {"release", [](Bench& b) { b.link.ReleaseDevice(); }, false},
        {"Connect", [](Bench& b) { b.link.ConnectDevice(); }, false},
        {"a port search", [](Bench& b) { b.link.Connection().CloseForSearch(); }, false},
        {"new START", [](Bench& b) { b.panel.Start(); }, true},
    };
    for (const Case& c : cases) {
        Bench b;
        b.loop.SetUtc(2026, 3, 9, 14, 2, 35, 400);
        b.Connect();
        b.panel.Start();
        ASSERT_TRUE(b.panel.StartPending()) << c.action;
        c.act(b);
        // 3000 ms runs well past the even second, so a start that was not cancelled would have
        // begun by then.
        b.RunFor(3000);
        EXPECT_FALSE(b.panel.StartPending()) << c.action;
        EXPECT_EQ(b.Count("Start Spectrum Acquisition "), c.runs ? 1 : 0) << c.action;
        // Only a new START gives one run, because it replaces the waiting start instead of adding
        // a second one.
        EXPECT_EQ(b.InstrumentCounting(), c.runs) << c.action;
        EXPECT_EQ(b.host.Texts(), std::vector<std::string>{})
            << c.action; // no late "5-Hardware not connected!"
    }
}

} // namespace
} // namespace orvane
