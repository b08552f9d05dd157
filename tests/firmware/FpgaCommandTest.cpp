/*
 * Checks the FPGA command on a simulated session. Run refuses without a connected instrument, and
 * it also refuses while the logger runs. Otherwise it waits for the link to come free, turns off
 * auto update and clears the single-shot trace countdown. It mutes link events while the injected
 * dialog callback drives an FpgaExchange, then unmutes them and reconnects, calling the refresh
 * callback twice. If the link never comes free, the wait ends with the no-device message and no
 * dialog.
 */
#include "firmware/FpgaCommand.h"
#include "support/SimulatedSession.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace orvane {
namespace {

struct Bench : test::SimulatedSession {
    using SimulatedSession::SimulatedSession;
    // Runs the session until done holds, in at most steps steps of 100 ms of fake time.
    // awaitReplies is passed on to Run unchanged.
    bool RunUntil(const std::function<bool()>& done, int steps = 2000, bool awaitReplies = true) {
        return Run(done, steps, 100, awaitReplies);
    }
    int Count(const std::string& message) const { return SimulatedSession::Count(message); }

    DeviceLink& link = session.link;
    FpgaCommand& command = session.fpga;
};

TEST(FpgaCommand, WaitsForTheLinkUploadsWithEventsMutedAndReconnects) {
    Bench b;
    b.Connect();
    const test::TempDir dir;
    const std::filesystem::path image = dir.File("design.rbf");
    std::ofstream(image, std::ios::binary) << std::string(1000, '\x5A');
    bool muted = false;
    b.command.SetShowDialog([&](FpgaExchange& exchange) {
        // Recorded from inside the callback, because the test expects events to be unmuted again
        // once Run is over.
        muted = b.link.EventsMuted();
        exchange.Open();
        exchange.OnFileChosen(image.string());
        exchange.Upload();
        // The exchange runs on its replies alone: its time-outs stay out of the way while fake time stands.
        b.loop.RunUntil([&] { return !exchange.Busy(); });
        exchange.Close();
    });
    int refreshes = 0;
    b.command.SetRefreshPanels([&] {
        ++refreshes;
        b.session.acquisition.Refresh();
    });
    // Armed at 3 so the test can see that Run brings the countdown down to 0.
    b.link.Trace().ArmSingleShot(3);
    b.command.Run();
    EXPECT_FALSE(b.link.AutoUpdate());
    EXPECT_EQ(b.link.Trace().SingleShotCountdown(), 0);
    // The connect message appears twice: once from Connect and once from the reconnect after the
    // dialog.
    ASSERT_TRUE(b.RunUntil([&] { return b.Count("Connected to: SIM0") == 2; }));
    EXPECT_TRUE(muted);
    EXPECT_FALSE(b.link.EventsMuted());
    EXPECT_EQ(refreshes, 2);
    // The flash holds the image: two blocks went out.
    EXPECT_EQ(b.line.Simulator().Instrument().Flash().Byte(999), 0x5A); // 0x5A reads the same reversed
    // 1000 image bytes fill two 512-byte blocks, so byte 1000 lies in the padding, which reads
    // 0xFF.
    EXPECT_EQ(b.line.Simulator().Instrument().Flash().Byte(1000), 0xFF);
}

TEST(FpgaCommand, RefusedWhileLoggingOrWithoutAnInstrument) {
    Bench b;
    bool shown = false;
    b.command.SetShowDialog([&](FpgaExchange&) { shown = true; });
    b.command.Run();
    EXPECT_EQ(b.host.Texts(), std::vector<std::string>{"No device is connected. Please, connect/reconect!"});
    b.Connect();
    b.link.SetLoggerRunning(true);
    b.command.Run();
    // The logging refusal adds no host text, so only the first attempt's message is there.
    EXPECT_EQ(b.host.Texts().size(), 1u);
    EXPECT_FALSE(b.command.Waiting());
    EXPECT_FALSE(shown);
}

TEST(FpgaCommand, ALinkThatNeverComesFreeEndsTheWaitWithoutADialog) {
    SimulatorOptions options;
    options.silentAfter = 2; // answers the first reads, then never again
    Bench b(options);
    b.Connect();
    // The third command is out and will never be answered.
    ASSERT_TRUE(b.loop.RunUntil([&] { return b.line.Simulator().FramesReceived() >= 3 && b.link.Busy(); }));
    bool shown = false;
    b.command.SetShowDialog([&](FpgaExchange&) { shown = true; });
    b.command.Run();
    // The command must give up waiting on its own within these 400 steps of 100 ms.
    ASSERT_TRUE(b.RunUntil([&] { return !b.command.Waiting(); }, 400));
    EXPECT_FALSE(shown);
    EXPECT_EQ(b.host.Texts().back(), "No device is connected. Please, connect/reconect!");
}

} // namespace
} // namespace orvane
