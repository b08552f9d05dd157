/*
 * Exercises the serial port classes on pseudo-terminals. CSerial's open, read, write, line-format,
 * flow-control and event calls are checked against named result codes and errno values such as
 * EBUSY, EINVAL and EIO, and the termios helpers are checked without a device. CSerialMFC runs a
 * listening thread that posts notifications through a FakeLoop to a CallbackSerialWindow. Those
 * tests check that arrival is reported once until the data is read, that a receive threshold holds
 * reports back, that line errors travel in the upper 16 bits of the parameter, and that closing or
 * a far-side hangup ends the thread.
 */
#include "device/CSerialMFC.h"
#include "device/CallbackSerialWindow.h"
#include "device/TermiosLineFormat.h"
#include "support/FakeLoop.h"
#include "support/PtyFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane {
namespace {

using namespace serial;
using test::FakeLoop;
using test::RawPty;

TEST(CSerial, OpeningTwiceReturns1247AndKeepsTheFirstOpening) {
    RawPty pty;
    CSerial port;
    ASSERT_EQ(port.OpenPort(pty.Path()), kSuccess);
    // A second OpenPort on an open object returns kAlreadyOpen and records it as the last error;
    // the write below shows the first opening still works.
    EXPECT_EQ(port.OpenPort(pty.Path()), kAlreadyOpen);
    EXPECT_EQ(port.GetLastError(), kAlreadyOpen);
    EXPECT_TRUE(port.IsOpen());
    std::size_t written = 0;
    EXPECT_EQ(port.WriteText("ok", &written), kSuccess);
    EXPECT_EQ(written, 2u);
    // 6F 6B are the ASCII bytes of "ok" as read from the pty's other side.
    EXPECT_EQ(pty.Read(2), test::Bytes("6F 6B"));
}

TEST(CSerial, ASecondOpenerOfTheSameDeviceIsRefusedHereAndInAnotherProcess) {
    RawPty pty;
    CSerial first;
    ASSERT_EQ(first.OpenPort(pty.Path()), kSuccess);
    CSerial second;
    // The refusal comes back as the errno value EBUSY and also applies between separate objects in
    // one process.
    EXPECT_EQ(second.OpenPort(pty.Path()), EBUSY);
    EXPECT_FALSE(second.IsOpen());

    // The child reports only through its exit status, 0 meaning it got EBUSY; _exit skips the
    // atexit handlers and static destructors inherited from the test process.
    const pid_t child = fork();
    if (child == 0) {
        CSerial other;
        _exit(other.OpenPort(pty.Path()) == EBUSY ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Once the first closes, the device is free again.
    first.ClosePort();
    EXPECT_EQ(second.OpenPort(pty.Path()), kSuccess);
}

TEST(CSerial, OperationsOnAClosedPortReturn6) {
    CSerial port;
    std::uint8_t byte = 0;
    EXPECT_EQ(port.ReadBytes(&byte, 1), kNotOpen);
    EXPECT_EQ(port.WriteBytes(&byte, 1), kNotOpen);
    EXPECT_EQ(port.SetLineFormat(921600, 8, 0, 0), kNotOpen);
    EXPECT_EQ(port.SetEventMask(1), kNotOpen);
    EXPECT_EQ(port.Purge(), kNotOpen);
    // Queries on a closed port return 0 instead of an error code; ClosePort on a closed port
    // succeeds and Break does nothing.
    EXPECT_EQ(port.QueryBaudRate(), 0u);
    EXPECT_EQ(port.GetLastError(), kNotOpen);
    EXPECT_EQ(port.ClosePort(), kSuccess);
    port.Break(); // nothing happens
}

TEST(TermiosLineFormat, EveryFormatReadsBackAndBadValuesChangeNothing) {
    struct Case {
        std::uint32_t baud;
        int dataBits, parity, stopBits;
    } cases[] = {
        {921600, 8, kParityNone, kStopOne},      {460800, 7, kParityOdd, kStopTwo},
        {9600, 6, kParityEven, kStopOne},        {115200, 8, kParityMark, kStopTwo},
        {300, 5, kParitySpace, kStopOneAndHalf},
    };
    for (const Case& c : cases) {
        termios tio{};
        // Compose fills a termios struct and the getters decode the same struct, so every case
        // must round-trip; 1.5 stop bits are paired with 5 data bits.
        ASSERT_EQ(termios_line::Compose(tio, c.baud, c.dataBits, c.parity, c.stopBits), kSuccess);
        EXPECT_EQ(termios_line::Baud(tio), c.baud);
        EXPECT_EQ(termios_line::DataBits(tio), c.dataBits);
        EXPECT_EQ(termios_line::Parity(tio), c.parity);
        EXPECT_EQ(termios_line::StopBits(tio), c.stopBits);
        // Input parity checking (INPCK) is on exactly when parity is not none.
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.parity != kParityNone);
    }
    // Rejected: a non-standard baud rate, 9 and 4 data bits, parity code 5, and stop-bit codes 1
    // and 3 with 8 data bits.
    const Case bad[] = {{12345, 8, 0, 0}, {9600, 9, 0, 0}, {9600, 4, 0, 0},
                        {9600, 8, 5, 0},  {9600, 8, 0, 1}, {9600, 8, 0, 3}};
    for (const Case& c : bad) {
        termios tio{};
        termios_line::Compose(tio, 921600, 8, kParityNone, kStopOne);
        const termios before = tio;
        EXPECT_EQ(termios_line::Compose(tio, c.baud, c.dataBits, c.parity, c.stopBits), EINVAL);
        // A rejected Compose must leave every byte unchanged, compared against the copy taken
        // before the call.
        EXPECT_EQ(std::memcmp(&before, &tio, sizeof tio), 0);
    }
}

TEST(CSerial, LineFormatOnAPseudoTerminalReadsBackWhatTheKernelKeeps) {
    RawPty pty;
    CSerial port;
    ASSERT_EQ(port.OpenPort(pty.Path()), kSuccess);
    ASSERT_EQ(port.SetLineFormat(921600, 8, kParityNone, kStopOne), kSuccess);
    EXPECT_EQ(port.QueryBaudRate(), 921600u);
    EXPECT_EQ(port.QueryDataBits(), 8);
    EXPECT_EQ(port.QueryParity(), kParityNone);
    EXPECT_EQ(port.QueryStopBits(), kStopOne);
    // An invalid rate returns EINVAL and the kernel keeps the 921600 set before.
    EXPECT_EQ(port.SetLineFormat(12345, 8, 0, 0), EINVAL);
    EXPECT_EQ(port.QueryBaudRate(), 921600u);
}

TEST(CSerial, FlowControlModesAndTheirQuery) {
    RawPty pty;
    CSerial port;
    ASSERT_EQ(port.OpenPort(pty.Path()), kSuccess);
    // Mode 3 (RTS/CTS only) reads back as 0: DTR is not in handshake mode.
    const int expected[] = {kFlowOff, kFlowHardware, kFlowSoftware, kFlowOff};
    // Each mode from 0 to 3 is set and read back against the table above; the mode is printed with
    // any failure.
    for (int mode = 0; mode <= 3; ++mode) {
        ASSERT_EQ(port.SetFlowControl(mode), kSuccess);
        EXPECT_EQ(port.QueryFlowControl(), expected[mode]) << mode;
    }
    ASSERT_EQ(port.SetFlowControl(kFlowSoftware), kSuccess);
    // Out-of-range modes 4 and -1 return kInvalidArgument, set the last error and keep the
    // software mode set just before.
    EXPECT_EQ(port.SetFlowControl(4), kInvalidArgument);
    EXPECT_EQ(port.GetLastError(), kInvalidArgument);
    EXPECT_EQ(port.QueryFlowControl(), kFlowSoftware);
    EXPECT_EQ(port.SetFlowControl(-1), kInvalidArgument);
    EXPECT_EQ(port.QueryFlowControl(), kFlowSoftware);
}

TEST(CSerial, ReadModes) {
    RawPty pty;
    CSerial port;
    // Opening with true gives an asynchronous port (the test below opens with false); the default
    // read mode returns at once with what is waiting, here nothing.
    ASSERT_EQ(port.OpenPort(pty.Path(), 0, 0, true), kSuccess);
    std::uint8_t buffer[16];
    // The count starts at 99 so the check proves ReadBytes writes 0 back.
    std::size_t read = 99;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.ReadBytes(buffer, sizeof buffer, &read), kSuccess);
    EXPECT_EQ(read, 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));

    // 2 is not a read mode; in blocking mode the last argument is a timeout in milliseconds, met
    // when the 3 bytes are there and expiring after 20 when none are.
    EXPECT_EQ(port.SetReadMode(2), kInvalidArgument);
    ASSERT_EQ(port.SetReadMode(kReadBlocking), kSuccess);
    pty.Write(test::Bytes("01 02 03"));
    EXPECT_EQ(port.ReadBytes(buffer, 3, &read, nullptr, 2000), kSuccess);
    EXPECT_EQ(read, 3u);
    EXPECT_EQ(port.ReadBytes(buffer, 3, &read, nullptr, 20), kTimedOut);
    EXPECT_EQ(read, 0u);

    // Started with a record the read returns at once and is finished later.
    SerialCompletion record;
    // With a SerialCompletion record the read returns kIoPending; GetResult waits up to 2000 and
    // puts the byte count in transferred.
    EXPECT_EQ(port.ReadBytes(buffer, 2, &read, &record), kIoPending);
    pty.Write(test::Bytes("0A 0B"));
    EXPECT_EQ(port.GetResult(record, 2000), kSuccess);
    EXPECT_EQ(record.transferred, 2u);
    EXPECT_EQ(buffer[1], 0x0B);
}

TEST(CSerial, ASynchronousPortRefusesRecordsAndFiniteTimeouts) {
    RawPty pty;
    CSerial port;
    ASSERT_EQ(port.OpenPort(pty.Path(), 0, 0, false), kSuccess);
    std::uint8_t byte = 0;
    SerialCompletion record;
    // A port opened with false refuses a completion record, and finite timeouts on writes and
    // event waits, with kNotAsynchronous.
    EXPECT_EQ(port.ReadBytes(&byte, 1, nullptr, &record), kNotAsynchronous);
    EXPECT_EQ(port.WriteBytes(&byte, 1, nullptr, nullptr, 100), kNotAsynchronous);
    EXPECT_EQ(port.WaitForEvent(nullptr, 100), kNotAsynchronous);
}

TEST(CSerial, WaitForEventTimesOutThenReportsArrivingDataAndPurgeDiscardsIt) {
    RawPty pty;
    CSerial port;
    ASSERT_EQ(port.OpenPort(pty.Path(), 0, 0, true), kSuccess);
    // After opening, the event mask covers received data, break and line errors.
    EXPECT_EQ(port.QueryEventMask(), kEventReceived | kEventBreak | kEventLineError);
    EXPECT_EQ(port.WaitForEvent(nullptr, 30), kTimedOut);
    pty.Write(test::Bytes("55 AA"));
    EXPECT_EQ(port.WaitForEvent(nullptr, 2000), kSuccess);
    // Plain bytes set only the received-data bit.
    EXPECT_EQ(port.GetEventBits(), kEventReceived);
    EXPECT_EQ(port.Purge(), kSuccess);
    std::uint8_t buffer[4];
    std::size_t read = 9;
    // Purge emptied the input queue, so this read gets nothing; the count starts at 9 to show it
    // is written.
    port.ReadBytes(buffer, sizeof buffer, &read);
    EXPECT_EQ(read, 0u);
}

// The serial notifications a window receives, as they arrive on the behaviour thread.
struct Notifications {
    // params is declared before window, so it exists before the window can deliver; each delivered
    // parameter is appended in order.
    explicit Notifications(FakeLoop& loop)
        : window(loop, [this](std::uint32_t param) { params.push_back(param); }) {}
    std::vector<std::uint32_t> params;
    CallbackSerialWindow window;
};

TEST(CSerialWnd, DataArrivalIsReportedOnceUntilTheBehaviourThreadReads) {
    FakeLoop loop;
    RawPty pty;
    Notifications seen(loop);
    CSerialMFC port;
    // OpenForWindow starts the listening thread that IsListening reports.
    ASSERT_EQ(port.OpenForWindow(pty.Path(), &seen.window), kSuccess);
    EXPECT_TRUE(port.IsListening());
    pty.Write(test::Bytes("01 02 03"));
    ASSERT_TRUE(loop.RunUntil([&] { return !seen.params.empty(); }));
    // Parameter 1 is the received-data event with no line errors in the upper half.
    EXPECT_EQ(seen.params, std::vector<std::uint32_t>{1u});

    // Nobody reads: more bytes arrive, but the thread stays quiet.
    pty.Write(test::Bytes("04 05"));
    loop.RunFor(100);
    // PostsSeen counts posts to the loop; still 1 means the unread bytes caused no second post.
    EXPECT_EQ(loop.PostsSeen(), 1);

    std::uint8_t buffer[8];
    std::size_t read = 0;
    port.ReadBytes(buffer, sizeof buffer, &read);
    // The 3 and 2 bytes of both writes come out in one read of 5.
    EXPECT_EQ(read, 5u);
    pty.Write(test::Bytes("06"));
    // Reading re-arms the report, so one more byte brings a second notification.
    ASSERT_TRUE(loop.RunUntil([&] { return seen.params.size() == 2; }));
}

TEST(CSerialWnd, WithAThresholdArrivalIsReportedOnceThatManyBytesWait) {
    FakeLoop loop;
    RawPty pty;
    Notifications seen(loop);
    CSerialMFC port;
    ASSERT_EQ(port.OpenForWindow(pty.Path(), &seen.window), kSuccess);
    // With threshold 6 the 5 bytes from two writes are not reported; the sixth byte is.
    port.SetReceiveThreshold(6);
    pty.Write(test::Bytes("01 02 03"));
    pty.Write(test::Bytes("04 05"));
    loop.RunFor(100);
    EXPECT_EQ(loop.PostsSeen(), 0);
    pty.Write(test::Bytes("06"));
    ASSERT_TRUE(loop.RunUntil([&] { return seen.params.size() == 1; }));
    EXPECT_EQ(seen.params[0], 1u);

    // Two bytes left after a partial read stay unreported until the threshold comes down to them.
    std::uint8_t buffer[8];
    std::size_t read = 0;
    // Reading 4 of the 6 leaves 2; threshold 6 keeps them quiet until it is lowered to 2.
    port.ReadBytes(buffer, 4, &read);
    EXPECT_EQ(read, 4u);
    loop.RunFor(50);
    EXPECT_EQ(loop.PostsSeen(), 1);
    port.SetReceiveThreshold(2);
    ASSERT_TRUE(loop.RunUntil([&] { return seen.params.size() == 2; }));

    // No threshold beyond what the line discipline can hold.
    port.SetReceiveThreshold(100000);
    // Requests above kMaxReceiveThreshold are clamped to it.
    EXPECT_EQ(port.ReceiveThreshold(), CSerialEx::kMaxReceiveThreshold);
    // A reopened port reports every arrival again.
    port.ClosePort();
    ASSERT_EQ(port.OpenForWindow(pty.Path(), &seen.window), kSuccess);
    // Reopening resets the threshold to 1.
    EXPECT_EQ(port.ReceiveThreshold(), 1u);
}

TEST(CSerialWnd, PendingLineErrorsTravelInTheHighHalf) {
    // FetchAndClear hands back the injected frame and overrun flags once, then 0.
    struct InjectedErrors : LineErrorSource {
        bool Available() const override { return false; }
        std::uint32_t Sample() override { return 0; }
        std::uint32_t FetchAndClear() override { return std::exchange(pending, 0u); }
        std::uint32_t pending = kErrorFrame | kErrorOverrun;
    } errors;
    FakeLoop loop;
    RawPty pty;
    Notifications seen(loop);
    CSerialMFC port;
    port.SetLineErrorSource(&errors);
    ASSERT_EQ(port.OpenForWindow(pty.Path(), &seen.window, 0, 77), kSuccess);
    pty.Write(test::Bytes("01"));
    ASSERT_TRUE(loop.RunUntil([&] { return !seen.params.empty(); }));
    // The error flags are shifted up 16 bits and combined with the received-data event in the low
    // half.
    EXPECT_EQ(seen.params[0], ((kErrorFrame | kErrorOverrun) << 16) | kEventReceived);
}

TEST(CSerialWnd, ClosingEndsTheWaitAtOnceAndDropsQueuedNotifications) {
    FakeLoop loop;
    RawPty pty;
    Notifications seen(loop);
    CSerialMFC port;
    ASSERT_EQ(port.OpenForWindow(pty.Path(), &seen.window), kSuccess);
    pty.Write(test::Bytes("01"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Real time is polled because the post comes from the port's thread, not from the loop.
    while (loop.PostsSeen() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(loop.PostsSeen(), 1);
    const auto start = std::chrono::steady_clock::now();
    // ClosePort must wake the blocked wait, finishing within a second, and stop the thread.
    EXPECT_EQ(port.ClosePort(), kSuccess);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_FALSE(port.IsListening());
    // Running the queued post after the close must not reach the callback.
    loop.RunPending();
    EXPECT_TRUE(seen.params.empty()); // the notification belonged to the closed opening
}

TEST(CSerialWnd, TheFarSideClosingEndsTheThreadWithAnError) {
    FakeLoop loop;
    RawPty pty;
    Notifications seen(loop);
    CSerialMFC port;
    ASSERT_EQ(port.OpenForWindow(pty.Path(), &seen.window), kSuccess);
    // Closing the pty's far side makes the thread stop by itself with EIO kept as its error;
    // ClosePort afterwards still succeeds.
    pty.CloseFarSide();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (port.IsListening() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(port.IsListening());
    EXPECT_EQ(port.ThreadError(), EIO);
    EXPECT_EQ(port.ClosePort(), kSuccess);
}

TEST(CSerialWnd, DefaultMessageIsRegisteredOnce) {
    const std::uint32_t message = CSerialWnd::DefaultComMessage();
    // Registering the default name again returns the same id; any other name gets a different one.
    EXPECT_EQ(CSerialWnd::RegisterMessage("CSerialWnd_DefaultComMsg"), message);
    EXPECT_NE(CSerialWnd::RegisterMessage("another"), message);
    // MakeParam puts its first argument in the low 16 bits and its second in the high 16: 0x0081
    // and 0x0008 give 0x00080081.
    EXPECT_EQ(CSerialWnd::MakeParam(0x0001, 0), 1u);
    EXPECT_EQ(CSerialWnd::MakeParam(0x0081, 0x0008), 0x00080081u);
}

} // namespace
} // namespace orvane
