/*
 * Runs LinkTransaction's request-reply protocol against a simulated instrument on a
 * pseudo-terminal, with time driven by a FakeLoop. The Link fixture wires the port's listening
 * thread through the window callback and DispatchSerialEvent into the transaction, which calls the
 * fixture back on completion or timeout. Tests send register, trace and spectrum reads and
 * register writes, then check the exact frames and expected reply lengths. Simulator options
 * inject wrong echoes, bad checksums, silence, split replies and stray bytes, and the tests check
 * retries, log messages and the final flags.
 */
#include "device/LinkTransaction.h"
#include "device/AnalyzerLine.h"
#include "device/CSerialMFC.h"
#include "device/CallbackSerialWindow.h"
#include "device/SerialEventDispatch.h"
#include "support/FakeLoop.h"
#include "support/LogMessages.h"
#include "support/PtyFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane {
namespace {

using namespace frames;
using test::Bytes;
using test::FakeLoop;
using test::Hex;

// The protocol against the simulated instrument on a real pseudo-terminal, on a fake clock.
class Link : public LinkTransactionClient {
public:
    // Members are built in declaration order, so loop, line and log exist before the window and
    // link that use them; the port is opened at 921600 last.
    explicit Link(const SimulatorOptions& options = {})
        : line(loop, options), log(loop, nullptr), window(loop,
                                                          [this](std::uint32_t param) {
                                                              ++notifications;
                                                              // Each notification is counted before dispatch, so
                                                              // tests can see how many the port posted.
                                                              DispatchSerialEvent(param, log, link);
                                                          }),
          link(port, log, loop, *this) {
        EXPECT_EQ(OpenAnalyzerLine(port, line.Path(), &window, 921600), 0);
    }
    // Closing first stops the listening thread before the members it posts to are destroyed.
    ~Link() override { port.ClosePort(); }

    int PlatformCode() const override { return kPlatformKiramo; }
    void StoreReadings(const Readings& r) override { readings = r; }
    void OnCommandComplete() override {
        ++completions;
        // Clearing busy here lets a test start the next command right after a completion.
        link.SetBusy(false);
    }
    void OnCommunicationTimeout() override { ++timeouts; }

    void StartRead(std::uint8_t selector, std::uint16_t word, std::uint16_t size,
                   CommandKind kind = CommandKind::RegisterRead) {
        // SendRead must return 1, meaning the frame went out.
        link.Prepare(kind, Address(selector, word), size);
        EXPECT_EQ(link.SendRead(), 1);
    }
    void StartWrite(std::uint16_t first, const std::vector<std::uint16_t>& words) {
        // A write addresses kRegisterBase plus the first register with kSelectWrite and sends two
        // bytes per word, stored in the payload before sending.
        link.Prepare(CommandKind::RegisterWrite, Address(kSelectWrite, kRegisterBase + first),
                     static_cast<std::uint16_t>(2 * words.size()));
        for (std::size_t i = 0; i < words.size(); ++i)
            Put16(link.Payload() + 2 * i, words[i]);
        EXPECT_EQ(link.SendWrite(), 1);
    }
    bool AwaitCompletions(int count) {
        return loop.RunUntil([&] { return completions >= count; });
    }
    // Link-timer ticks: 200 ms of fake time each.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            loop.Advance(200);
            link.TimeoutTick();
        }
    }
    // The log's messages without their time prefix, "Start Application" left out.
    std::vector<std::string> Messages() const { return test::LogMessages(log); }
    int Count(const std::string& message) const {
        const auto m = Messages();
        return static_cast<int>(std::count(m.begin(), m.end(), message));
    }
    std::vector<std::uint8_t> LastFrame() {
        // Waits until the simulator logs a frame, then returns the last one, or an empty vector if
        // none came.
        loop.RunUntil([&] { return !line.Simulator().History().empty(); });
        const auto history = line.Simulator().History();
        return history.empty() ? std::vector<std::uint8_t>{} : history.back().frame;
    }

    FakeLoop loop;
    test::SimulatedLine line;
    OutputLog log;
    CSerialMFC port;
    CallbackSerialWindow window;
    LinkTransaction link;
    Readings readings;
    int completions = 0, timeouts = 0, notifications = 0;
};

TEST(LinkTransaction, RegisterReadFrameReplyAndStatusBlock) {
    Link l;
    l.StartRead(kSelectRead, 0x8001, 254);
    // 279 is the 254 requested bytes plus 25 more; trace and spectrum reads below add the same 25.
    EXPECT_EQ(l.link.Expected(), 279u);
    EXPECT_TRUE(l.link.Busy());
    EXPECT_EQ(l.link.Countdown(), 22);
    ASSERT_TRUE(l.AwaitCompletions(1));
    // Byte 0x0B is the frame length 11; 01 80 and FE 00 are 0x8001 and 254, low byte first.
    EXPECT_EQ(Hex(l.LastFrame()), "64 00 0B 00 01 80 40 00 FE 00 D3");
    EXPECT_EQ(Get16(l.link.ReplyData()), 8000); // register 1 as the instrument holds it
    // These readings come from the reply's status block as the simulator fills it.
    EXPECT_EQ(l.readings.serialNumber, 4711);
    EXPECT_DOUBLE_EQ(l.readings.adcTemperature, 1.25);
    EXPECT_TRUE(l.link.Responding());
    EXPECT_FALSE(l.link.ReadError());
    EXPECT_TRUE(l.Messages().empty());
}

TEST(LinkTransaction, TraceReadFrame) {
    Link l;
    l.line.Simulator().Instrument().SetTraceWord(511, 0xBEEF);
    l.StartRead(kSelectTrace, 0x8000, 1024, CommandKind::TraceRead);
    EXPECT_EQ(l.link.Expected(), 1049u);
    ASSERT_TRUE(l.AwaitCompletions(1));
    // Here the address is 0x8000 and the length 00 04 is 0x0400, which is 1024.
    EXPECT_EQ(Hex(l.LastFrame()), "64 00 0B 00 00 80 00 00 00 04 0E");
    // Trace word 511 sits at byte offset 2 × 511 = 1022.
    EXPECT_EQ(Get16(l.link.ReplyData() + 1022), 0xBEEF);
}

TEST(LinkTransaction, WriteOfRegisters16To25AndItsReply) {
    Link l;
    l.StartWrite(16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    // A write reply is 9 bytes whatever the payload; 10 words make a 29-byte frame.
    EXPECT_EQ(l.link.Expected(), 9u);
    ASSERT_TRUE(l.AwaitCompletions(1));
    const auto history = l.line.Simulator().History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].frame.size(), 29u);
    // The address bytes read 0x8010: register 16 above kRegisterBase.
    EXPECT_EQ(Hex({history[0].frame.begin() + 4, history[0].frame.begin() + 8}), "10 80 C0 00");
    EXPECT_EQ(Hex(history[0].reply), "6E 00 09 00 10 80 C0 00 3A");
    EXPECT_EQ(l.line.Simulator().Instrument().Register(25), 10);
    // Nothing that arrives later can complete the accepted write.
    EXPECT_EQ(l.link.Expected(), LinkTransaction::kExpectNothing);
}

TEST(LinkTransaction, AWrongAddressEchoIsRejectedEvenWithARightChecksum) {
    SimulatorOptions options;
    // Every reply echoes a wrong address while its checksum still matches, so only the echo check
    // can reject it.
    options.wrongEchoEvery = 1;
    Link l(options);
    l.StartRead(kSelectRead, 0x8001, 254);
    ASSERT_TRUE(l.loop.RunUntil([&] { return l.Count("Repeat Read Command") == 1; }));
    EXPECT_EQ(l.completions, 0);
    EXPECT_TRUE(l.link.ReadError());
    EXPECT_TRUE(l.link.ReplyError());
    // A rejected reply sets the read and reply errors and pauses before the repetition.
    EXPECT_TRUE(l.link.Pausing());
    // Every try fails the same way: three repetitions, then the final failure.
    for (int attempt = 2; attempt <= 4; ++attempt) {
        // Each 1000 ms of fake time ends a pause and sends the next try; the waits let the
        // simulator answer it and the log gain one line per attempt.
        l.loop.Advance(1000);
        ASSERT_TRUE(
            l.loop.RunUntil([&] { return static_cast<int>(l.line.Simulator().RepliesSent()) == attempt; }));
        l.loop.RunUntil([&] { return l.Messages().size() == static_cast<std::size_t>(attempt); });
    }
    EXPECT_EQ(l.Count("Repeat Read Command"), 3);
    EXPECT_EQ(l.Count("Max Number of Repeat Read Reached"), 1);
    EXPECT_FALSE(l.link.Responding());
    EXPECT_TRUE(l.link.Busy());
    EXPECT_EQ(l.link.SendRead(), -1); // a failed link stays failed
}

TEST(LinkTransaction, AWriteReplyWithAWrongChecksumIsRepeatedAndTheRepeatCompletes) {
    SimulatorOptions options;
    // Every second reply is spoiled, so the read passes and the write's reply fails.
    options.corruptChecksumEvery = 2;
    Link l(options);
    l.StartRead(kSelectRead, 0x8001, 254); // reply 1 is good
    ASSERT_TRUE(l.AwaitCompletions(1));
    l.StartWrite(16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); // reply 2 is corrupt
    ASSERT_TRUE(l.loop.RunUntil([&] { return l.Count("Repeat Write Command") == 1; }));
    EXPECT_EQ(l.link.Expected(), 9u);
    EXPECT_EQ(l.link.RetryCount(), 2);
    // At 999 ms the pause is still running; one more millisecond ends it and the repetition goes
    // out.
    l.loop.Advance(999);
    EXPECT_EQ(l.line.Simulator().FramesReceived(), 2u); // still pausing
    l.loop.Advance(1);
    ASSERT_TRUE(l.AwaitCompletions(2));
    EXPECT_EQ(l.link.Expected(), LinkTransaction::kExpectNothing);
    EXPECT_EQ(l.Messages(), std::vector<std::string>{"Repeat Write Command"});
}

TEST(LinkTransaction, ASilentDeviceIsRepeatedThreeTimesThenTimedOut) {
    SimulatorOptions options;
    options.silentAfter = 0;
    Link l(options);
    l.StartRead(kSelectRead, 0x8001, 254);
    int ticks = 0;
    unsigned attempts = 1;
    while (l.timeouts == 0 && ticks < 200) {
        // Real time stands still while fake time races: let each frame reach the instrument before the
        // next purge could take it off the line.
        ASSERT_TRUE(l.loop.RunUntil([&] { return l.line.Simulator().FramesReceived() >= attempts; }));
        const bool pausing = l.link.Pausing();
        const int countdown = l.link.Countdown();
        l.Tick();
        ++ticks;
        // A pause that lasts over a tick must leave the countdown where it was.
        if (pausing && l.link.Pausing()) {
            EXPECT_EQ(l.link.Countdown(), countdown); // the pause stops the countdown
        }
        // A pause that ended means a new frame went out, so the next wait asks for one more.
        if (pausing && !l.link.Pausing())
            ++attempts;
    }
    EXPECT_EQ(l.timeouts, 1);
    EXPECT_EQ(l.Messages(), (std::vector<std::string>{
                                "Repeat Read Command", "Repeat Read Command", "Repeat Read Command",
                                "Max Number of Repeat Read Reached", "Communication Time Out- Timer"}));
    // Four attempts of 23 ticks each; each 1000 ms pause swallows four ticks, the fifth counts again.
    EXPECT_EQ(ticks, 4 * 23 + 3 * 4);
    // Four frames reached the instrument: the first try and three repetitions.
    EXPECT_EQ(l.line.Simulator().FramesReceived(), 4u);
    // After the timeout the link is no longer busy, unlike after the wrong-echo failure.
    EXPECT_FALSE(l.link.Busy());
    EXPECT_TRUE(l.link.ReadError());
    EXPECT_FALSE(l.link.Responding());
}

// The pieces wait in the port until the reply is whole: one notification, not one per piece.
TEST(LinkTransaction, AReplySplitIntoManyPiecesIsCollectedAndReportedOnceWhole) {
    SimulatorOptions options;
    options.splitPieces = 12;
    options.splitDelayMs = 3;
    Link l(options);
    l.StartRead(kSelectRead, 0x8001, 254);
    ASSERT_TRUE(l.AwaitCompletions(1));
    EXPECT_EQ(l.notifications, 1);
    EXPECT_TRUE(l.Messages().empty());
}

TEST(LinkTransaction, AHalfSpectrumArrivesWhole) {
    Link l;
    for (std::size_t c = 0; c < 8192; ++c)
        l.line.Simulator().Instrument().SetChannel(8192 + c, static_cast<std::uint32_t>(c * 100003u));
    // The request covers 8192 channels of 4 bytes, so 32768 bytes plus the same 25 make the 32793
    // expected.
    l.StartRead(kSelectRead, 2 * 8192, 32768, CommandKind::SpectrumChunk);
    EXPECT_EQ(l.link.Expected(), 32793u);
    ASSERT_TRUE(l.AwaitCompletions(1));
    // Every 1023rd channel is compared, and the last one separately.
    for (std::size_t c = 0; c < 8192; c += 1023)
        EXPECT_EQ(Get32(l.link.ReplyData() + 4 * c), c * 100003u);
    EXPECT_EQ(Get32(l.link.ReplyData() + 4 * 8191), 8191u * 100003u);
}

TEST(LinkTransaction, BytesAfterAnAcceptedReplyCompleteNothing) {
    SimulatorOptions options;
    options.strayAfterReply = 200;
    Link l(options);
    l.StartRead(kSelectRead, 0x8001, 254);
    ASSERT_TRUE(l.AwaitCompletions(1));
    l.loop.RunFor(100);
    EXPECT_EQ(l.completions, 1);
    // Received is 0: the stray bytes were not taken as the start of a reply.
    EXPECT_EQ(l.link.Received(), 0u);
    // The stray bytes were dropped, so the next command's reply is read clean.
    l.StartRead(kSelectRead, 0x8001, 254);
    ASSERT_TRUE(l.AwaitCompletions(2));
    EXPECT_TRUE(l.Messages().empty());
}

TEST(LinkTransaction, ALineThatBabblesWhileIdleIsReadAndDropped) {
    SimulatorOptions options;
    // The line sends a stray byte every millisecond while no command is pending.
    options.strayEveryMs = 1;
    Link l(options);
    l.loop.RunFor(200);
    // More than five notifications show the bytes were reported, yet none counted toward a reply.
    EXPECT_GT(l.notifications, 5);
    EXPECT_EQ(l.link.Received(), 0u);
    EXPECT_EQ(l.completions, 0);
}

TEST(LinkTransaction, DrainInputDiscardsWhatIsWaiting) {
    Link l;
    l.StartRead(kSelectRead, 0x8001, 254);
    // Take the reply off the line before the receive path sees it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    l.link.DrainInput();
    std::uint8_t byte = 0;
    std::size_t read = 1;
    // The count starts at 1, so reading 0 proves the drain left nothing.
    l.port.ReadBytes(&byte, 1, &read);
    EXPECT_EQ(read, 0u);
}

TEST(LinkTransaction, ResetForgetsARepetitionInItsPause) {
    SimulatorOptions options;
    options.corruptChecksumEvery = 1;
    Link l(options);
    l.StartRead(kSelectRead, 0x8001, 254);
    ASSERT_TRUE(l.loop.RunUntil([&] { return l.link.Pausing(); }));
    // Reset during the pause clears busy and drops the pending repetition, so no frame follows
    // even after the pause would have ended.
    l.link.Reset();
    EXPECT_FALSE(l.link.Pausing());
    EXPECT_FALSE(l.link.Busy());
    l.loop.Advance(2000);
    l.loop.RunFor(50);
    EXPECT_EQ(l.line.Simulator().FramesReceived(), 1u); // the repetition was never sent
}

} // namespace
} // namespace orvane
