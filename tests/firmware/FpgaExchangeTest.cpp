/*
 * Exercises FpgaExchange, which writes an FPGA image to the instrument's flash in 512-byte blocks,
 * reads it back to verify it, or sends a configure frame. It talks over a real pseudo-terminal to
 * a simulated instrument. Upload, Verify and Configure each send one frame and return. The next
 * step happens only when OnSerialEvent, fed from the callback window through the fake loop,
 * receives a whole reply. Progress lines, message boxes and LastOutcome report the result. The
 * tests cover padding and addresses, refused files, bad or late replies, time-outs, Stop, refusals
 * while busy and when the image folder is stored.
 */
#include "firmware/FpgaExchange.h"
#include "base/MemorySettingsStore.h"
#include "device/AnalyzerLine.h"
#include "device/CSerialMFC.h"
#include "device/CallbackSerialWindow.h"
#include "model/Frames.h"
#include "support/FakeLoop.h"
#include "support/FpgaFixture.h"
#include "support/PtyFixture.h"
#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <sys/stat.h>

namespace orvane {
namespace {

using test::Hex;
using test::Reversed;
using Outcome = FpgaExchange::Outcome;

// These are the closing line of a finished upload or configure, the closing line of a verify, and
// the rule drawn around a time-out message.
const std::string kUploadDone = std::string(38, '*');
const std::string kVerifyDone = std::string(52, '*');
const std::string kTildes = std::string(30, '~');

// The exchange on a borrowed, open port to the simulated instrument over a real pseudo-terminal, on a
// fake clock: its 100 ms ticks move only when the test advances time.
struct Bench {
    // The default constructor uses the simulator's own pty. The path overload lets a test answer
    // by hand through a raw pty.
    explicit Bench(const SimulatorOptions& options = {}) : line(loop, options) { Connect(line.Path()); }
    explicit Bench(const std::string& path) : line(loop, {}) { Connect(path); }
    // The exchange is closed before the port it borrows is closed.
    ~Bench() {
        exchange.Close();
        port.ClosePort();
    }
    void Connect(const std::string& path) {
        // OpenAnalyzerLine returns 0 on success and sends the port's notifications to window.
        EXPECT_EQ(OpenAnalyzerLine(port, path, &window, 921600), 0);
        exchange.Open();
    }

    // Runs the fake loop until the exchange reports idle. It returns false if the loop gave up
    // first.
    bool RunToIdle() {
        return loop.RunUntil([&] { return !exchange.Busy(); });
    }
    void Upload(const std::string& path) {
        exchange.SetImagePath(path);
        exchange.Upload();
        ASSERT_TRUE(RunToIdle());
    }
    void Verify(const std::string& path) {
        exchange.SetImagePath(path);
        exchange.Verify();
        ASSERT_TRUE(RunToIdle());
    }
    // The lines added since the last call.
    std::vector<std::string> NewLines() {
        const auto& all = exchange.Progress().Lines();
        // seen is clamped to the list size, so if the list gets shorter the result is empty
        // instead of starting out of range.
        std::vector<std::string> lines(all.begin() + static_cast<long>(std::min(seen, all.size())),
                                       all.end());
        seen = all.size();
        return lines;
    }
    // Each entry pairs a frame the simulator received with the reply it sent.
    std::vector<PtySimulator::Exchange> History() { return line.Simulator().History(); }
    SimulatedFlash& Flash() { return line.Simulator().Instrument().Flash(); }
    // The fake time of 100 ms ticks.
    void Ticks(int count) { loop.Advance(count * FpgaExchange::kTickMs); }

    test::FakeLoop loop;
    test::ImageFolder dir;
    test::SimulatedLine line;
    test::ScriptedHost host;
    MemorySettingsStore settings;
    CSerialMFC port;
    // Declared after port, loop, host and settings so that they exist when it is built. window
    // comes after it so that window's callback always has an exchange to forward to.
    FpgaExchange exchange{port, loop, host, settings};
    CallbackSerialWindow window{loop, [this](std::uint32_t param) { exchange.OnSerialEvent(param); }};
    // The number of progress lines NewLines has already returned.
    std::size_t seen = 0;
};

TEST(FpgaExchange, AnRbfOf1000BytesGoesOutInTwoPaddedBlocksAndVerifiesClean) {
    Bench b;
    const auto image = test::ImageBytes(1000);
    const std::string path = b.dir.Write("design.rbf", image);
    b.exchange.SetImagePath(path);
    // Upload opens the file, sends the first block and returns. The remaining steps run in the
    // fake loop.
    b.exchange.Upload();
    EXPECT_TRUE(b.exchange.Busy());
    // During an upload the action buttons are off, unlike during Configure.
    EXPECT_FALSE(b.exchange.ActionsEnabled());
    // ProgressMax is the file's size of 1000 bytes, not the padded 1024.
    EXPECT_EQ(b.exchange.ProgressMax(), 1000u);
    EXPECT_EQ(b.exchange.ProgressStep(), 67u);
    ASSERT_TRUE(b.RunToIdle());
    // 1000 bytes round up to two 512-byte blocks, so the line reports 1024 bytes.
    EXPECT_EQ(b.NewLines(),
              (std::vector<std::string>{"Open File: " + path, "Uploading...", "Writing FPGA Flash: Done!",
                                        "1024 Bytes Uploaded", kUploadDone}));
    EXPECT_EQ(b.exchange.LastOutcome(), Outcome::Done);
    EXPECT_TRUE(b.exchange.ActionsEnabled());
    // The progress position goes back to 0 when the upload ends.
    EXPECT_EQ(b.exchange.ProgressPosition(), 0u);

    const auto history = b.History();
    ASSERT_EQ(history.size(), 2u);
    for (std::size_t block = 0; block < 2; ++block) {
        const auto& frame = history[block].frame;
        // A block frame has 8 leading bytes, 512 data bytes and one trailing byte, 521 in all, as
        // the QBF test's slice from 8 to one before the end shows.
        ASSERT_EQ(frame.size(), 521u);
        // The two blocks differ in bytes 4 to 7, the little-endian flash address: 0, then 00 02 00
        // 00, which is 512.
        EXPECT_EQ(Hex({frame.begin(), frame.begin() + 8}),
                  block == 0 ? "D2 00 09 02 00 00 00 00" : "D2 00 09 02 00 02 00 00");
        EXPECT_EQ(Hex(history[block].reply),
                  block == 0 ? "D2 00 09 00 00 00 00 00 26" : "D2 00 09 00 00 02 00 00 24");
    }
    // The flash holds the image bit-reversed, the second block padded with 0xFF after 488 bytes.
    for (std::size_t i = 0; i < 1024; ++i)
        ASSERT_EQ(b.Flash().Byte(static_cast<std::uint32_t>(i)), i < 1000 ? Reversed(image[i]) : 0xFF)
            << "at " << i;

    // Verify rereads the same file and compares all 1024 bytes, checking the padding against 0xFF,
    // as the error test below shows.
    b.Verify(path);
    EXPECT_EQ(b.NewLines(), (std::vector<std::string>{"Open File: " + path, "Verifying...",
                                                      "Verifyed 1024 bytes...0 Errors Found!", kVerifyDone}));
    const auto reads = b.History();
    // Verify sends one 11-byte read frame per block at the same addresses the upload used, so
    // History holds two writes and then two reads.
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(Hex(reads[2].frame), "D7 00 0B 00 00 00 00 00 00 02 1D");
    EXPECT_EQ(Hex(reads[3].frame), "D7 00 0B 00 00 02 00 00 00 02 1B");
    EXPECT_EQ(b.exchange.VerifyErrors(), 0);
    EXPECT_EQ(b.exchange.LastOutcome(), Outcome::Done);
}

TEST(FpgaExchange, AnUpperCaseQbfGoesToItsAddressAsItIsWithAnAllFFBlockForTheHeader) {
    Bench b;
    const auto image = test::ImageBytes(512, 7);
    test::QbfHeader header;
    // The header's address 0x10000 shows up little-endian in frame bytes 4 to 7.
    header.address = 0x10000;
    const std::string path = b.dir.Write("Design.QBF", test::QbfFile(image, header));
    b.Upload(path);
    EXPECT_EQ(b.NewLines().at(3), "1024 Bytes Uploaded");
    const auto history = b.History();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(Hex({history[0].frame.begin() + 4, history[0].frame.begin() + 8}), "00 00 01 00");
    // QBF data goes out byte for byte as in the file, not bit-reversed.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), history[0].frame.begin() + 8));
    // The file is 512 image bytes plus a 16-byte header, 528 in all, so two blocks go out. The
    // header itself is not sent, which leaves the second block all 0xFF.
    EXPECT_TRUE(std::all_of(history[1].frame.begin() + 8, history[1].frame.end() - 1,
                            [](std::uint8_t v) { return v == 0xFF; }));
    EXPECT_EQ(b.Flash().Byte(0x10000), image[0]);
    EXPECT_EQ(b.Flash().Byte(0), 0xFF); // the header never reaches the flash

    b.Verify(path);
    EXPECT_EQ(b.NewLines().at(2), "Verifyed 1024 bytes...0 Errors Found!");
    const auto firstRead = b.History().at(2).frame;
    // The verify reads also start at the header's address.
    EXPECT_EQ(Hex({firstRead.begin(), firstRead.begin() + 8}), "D7 00 0B 00 00 00 01 00");
}

TEST(FpgaExchange, ARawImageOfAnyOtherTypeIsComparedAsItWasWritten) {
    Bench b;
    // Any extension other than .qbf takes the raw path, and verify must find no difference from
    // what the upload stored.
    const std::string path = b.dir.Write("design.bin", test::ImageBytes(700, 3));
    b.Upload(path);
    b.Verify(path);
    EXPECT_EQ(b.NewLines().back(), kVerifyDone);
    EXPECT_EQ(b.exchange.VerifyErrors(), 0);
}

TEST(FpgaExchange, RepliesArrivingInPiecesAreCollectedAcrossNotifications) {
    SimulatorOptions options;
    // Each reply arrives in 4 pieces 1 ms apart, so a notification can carry only part of a reply,
    // and the pieces must be kept until the reply is whole.
    options.splitPieces = 4;
    options.splitDelayMs = 1;
    Bench b(options);
    const std::string path = b.dir.Write("design.rbf", test::ImageBytes(1500, 11));
    b.Upload(path);
    b.Verify(path);
    // NewLines was not called after the upload's five lines, so the verify summary sits at index 5
    // + 2. 1500 bytes round up to three blocks, or 1536 bytes.
    EXPECT_EQ(b.NewLines().at(5 + 2), "Verifyed 1536 bytes...0 Errors Found!");
}

TEST(FpgaExchange, VerifyListsEveryDifferingByteAndGoesOn) {
    Bench b;
    const auto image = test::ImageBytes(1000, 5);
    const std::string path = b.dir.Write("design.rbf", image);
    b.Upload(path);
    b.NewLines();
    // The low four bits of byte 5 are flipped from what the upload stored.
    b.Flash().SetByte(5, static_cast<std::uint8_t>(Reversed(image[5]) ^ 0x0F));
    b.Flash().SetByte(1023, 0x12); // padding the file does not have
    b.Verify(path);
    // The expected line uses %X, which prints upper-case hex with no leading zeros, as in file=FF
    // device=12.
    char first[80];
    std::snprintf(first, sizeof first, "Error address 5: file=%X device=%X", Reversed(image[5]),
                  Reversed(image[5]) ^ 0x0F);
    // Verify reports every mismatch in address order and goes on to the end, counting 2 errors.
    EXPECT_EQ(b.NewLines(), (std::vector<std::string>{"Open File: " + path, "Verifying...", first,
                                                      "Error address 1023: file=FF device=12",
                                                      "Verifyed 1024 bytes...2 Errors Found!", kVerifyDone}));
    EXPECT_EQ(b.exchange.VerifyErrors(), 2);
}

TEST(FpgaExchange, ConfigureSendsTheFixedFrameAndLeavesTheButtonsAlone) {
    Bench b;
    // Configure sends one fixed frame and marks the exchange busy, but the action buttons stay
    // enabled.
    b.exchange.Configure();
    EXPECT_TRUE(b.exchange.Busy());
    EXPECT_TRUE(b.exchange.ActionsEnabled());
    ASSERT_TRUE(b.RunToIdle());
    EXPECT_EQ(b.NewLines(), (std::vector<std::string>{"FPGA Configured!", kUploadDone}));
    ASSERT_EQ(b.History().size(), 1u);
    EXPECT_EQ(Hex(b.History()[0].frame), "F6 00 09 00 44 55 BB AA 04");
    // The simulated flash counts one configuration.
    EXPECT_EQ(b.Flash().Configurations(), 1u);
}

TEST(FpgaExchange, ImagesThatMustNotBeWrittenAreRefusedWithoutTraffic) {
    const auto image = test::ImageBytes(600);
    const auto valid = test::QbfFile(image);
    test::QbfHeader offByOne, wrongMagic;
    // checksumError puts the header's checksum off by one, and wrongMagic gives a magic value
    // other than the builder's default.
    offByOne.checksumError = 1;
    wrongMagic.magic = 0x4D4E;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"checksum.qbf", test::QbfFile(image, offByOne)},
        {"magic.qbf", test::QbfFile(image, wrongMagic)},
        {"short.qbf", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 10)},
        {"header-only.qbf", test::QbfFile({})},
        {"empty.rbf", {}},
    };
    // One bench serves every case, so refused files must leave no traffic or busy state behind.
    Bench b;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = b.dir.Write(c.name, c.bytes);
        // The boxes are cleared for each case so that each case must add exactly one.
        b.host.boxes.clear();
        b.exchange.SetImagePath(path);
        // The file is refused before any frame goes out: the exchange is not busy, the buttons are
        // on, the outcome is InvalidImage and one Stop box appears.
        b.exchange.Upload();
        EXPECT_FALSE(b.exchange.Busy());
        EXPECT_TRUE(b.exchange.ActionsEnabled());
        EXPECT_EQ(b.exchange.LastOutcome(), Outcome::InvalidImage);
        ASSERT_EQ(b.host.boxes.size(), 1u);
        EXPECT_EQ(b.host.boxes[0].text, "Invalid or corrupted file!");
        EXPECT_EQ(b.host.boxes[0].icon, MessageIcon::Stop);
        // Verify is refused the same way and adds a second box. Both attempts log their Open File
        // line first.
        b.exchange.Verify();
        EXPECT_EQ(b.host.boxes.size(), 2u);
        EXPECT_EQ(b.NewLines(), (std::vector<std::string>{"Open File: " + path, "Open File: " + path}));
    }
    // The first frame the instrument sees is the one sent now.
    b.exchange.Configure();
    ASSERT_TRUE(b.RunToIdle());
    EXPECT_EQ(b.line.Simulator().FramesReceived(), 1u);
}

TEST(FpgaExchange, FilesThatCannotBeOpenedGiveTheirFileErrorAndSendNothing) {
    Bench b;
    const std::string file = b.dir.Write("plain.rbf", test::ImageBytes(10));
    const std::string pipe = b.dir.Path() + "/pipe.rbf";
    // mkfifo creates a named pipe in the folder, readable and writable by the owner only, that
    // nothing writes to.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* line;
    } cases[] = {
        {"*.qbf", "FILE ERROR: The file could not be located."}, // the File box as the dialog opens
        {b.dir.Path() + "/missing.rbf", "FILE ERROR: The file could not be located."},
        {file + "/inside.rbf", "FILE ERROR: All or part of the path is invalid."},
        {b.dir.Path() + "/" + std::string(300, 'n') + ".rbf",
         "FILE ERROR: All or part of the path is invalid."},
        {b.dir.Path(), "FILE ERROR: File Error."},
        {pipe, "FILE ERROR: File Error."}, // and no wait for a writer
    };
    // The image path starts as the browse pattern *.qbf, which names no file.
    EXPECT_EQ(b.exchange.ImagePath(), "*.qbf");
    // Each path gives the FileErrorText message for its errno. A missing file is not located. A
    // file used as a folder, or a 300-character name, makes the path invalid. A directory and a
    // pipe get the generic File Error.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        b.exchange.SetImagePath(c.path);
        b.exchange.Upload();
        // A file that cannot be opened logs only its FILE ERROR line, with no Open File line and
        // no box.
        EXPECT_EQ(b.NewLines(), std::vector<std::string>{c.line});
        EXPECT_EQ(b.exchange.LastOutcome(), Outcome::FileError);
        EXPECT_FALSE(b.exchange.Busy());
    }
    EXPECT_TRUE(b.host.boxes.empty());
    b.exchange.Configure();
    ASSERT_TRUE(b.RunToIdle());
    EXPECT_EQ(b.line.Simulator().FramesReceived(), 1u);
}

TEST(FpgaExchange, ABadReplyEndsTheExchangeWithItsLine) {
    SimulatorOptions corrupt;
    // Every reply from the simulator carries a wrong checksum.
    corrupt.corruptChecksumEvery = 1;
    Bench b(corrupt);
    const std::string path = b.dir.Write("design.rbf", test::ImageBytes(2000));
    // The upload ends at the first block's reply, although 2000 bytes would need four blocks.
    b.Upload(path);
    EXPECT_EQ(b.NewLines().back(), "Check Sum Error Reading Data from Serial Port");
    EXPECT_EQ(b.exchange.LastOutcome(), Outcome::ReplyError);
    EXPECT_TRUE(b.exchange.ActionsEnabled());
    b.Verify(path);
    EXPECT_EQ(b.NewLines().back(), "Check Sum Error Reading Data from Serial Port");
    b.exchange.Configure();
    ASSERT_TRUE(b.RunToIdle());
    // The configure reply's failure gets a shorter line than a data read's.
    EXPECT_EQ(b.NewLines(), std::vector<std::string>{"Check Sum Error"});
    // No frame is repeated.
    EXPECT_EQ(b.line.Simulator().FramesReceived(), 3u);
}

TEST(FpgaExchange, AReplyWithAnotherCodeThanTheImageNamesIsRefused) {
    Bench b;
    test::QbfHeader header;
    header.code = 211; // the instrument answers a flash write with 210
    b.Upload(b.dir.Write("other.qbf", test::QbfFile(test::ImageBytes(100), header)));
    EXPECT_EQ(b.NewLines().back(), "Error Reading Data from Serial Port");
    // Only the first block goes out, because its reply code is compared with the 211 that the
    // header named.
    EXPECT_EQ(b.line.Simulator().FramesReceived(), 1u);
}

TEST(FpgaExchange, AnUnpluggedInstrumentTimesOutAfter23Ticks) {
    SimulatorOptions options;
    options.unplugAfter = 0;
    Bench b(options);
    const std::string path = b.dir.Write("design.rbf", test::ImageBytes(2000));
    b.exchange.SetImagePath(path);
    b.exchange.Upload();
    // The first block finds the line pulled.
    ASSERT_TRUE(b.loop.RunUntil([&] { return b.line.Simulator().Unplugged(); }));
    // RunPending runs the work the unplug left queued, and NewLines drops the upload's opening
    // lines, so only the time-out lines are checked below.
    b.loop.RunPending();
    b.NewLines();
    // After 22 ticks of 100 ms the exchange is still busy, and the 23rd tick ends it.
    b.Ticks(22);
    EXPECT_TRUE(b.exchange.Busy());
    b.Ticks(1);
    EXPECT_FALSE(b.exchange.Busy());
    EXPECT_TRUE(b.exchange.ActionsEnabled());
    EXPECT_EQ(b.exchange.LastOutcome(), Outcome::TimedOut);
    EXPECT_EQ(b.NewLines(), (std::vector<std::string>{kTildes, "Error: Communication Time Out", kTildes}));
    b.exchange.Stop(); // the file was closed with the exchange: nothing to cancel
    EXPECT_TRUE(b.NewLines().empty());
}

TEST(FpgaExchange, StopCancelsAnUploadAndALateReplyChangesNothing) {
    SimulatorOptions options;
    // The instrument answers the first block only.
    options.silentAfter = 1;
    Bench b(options);
    const std::string path = b.dir.Write("design.rbf", test::ImageBytes(2000));
    b.exchange.SetImagePath(path);
    b.exchange.Upload();
    // Position 512 means the first block was acknowledged and the second is waiting for its reply.
    ASSERT_TRUE(b.loop.RunUntil([&] { return b.exchange.ProgressPosition() == 512; }));
    b.NewLines();
    b.exchange.Stop();
    EXPECT_EQ(b.NewLines(),
              std::vector<std::string>{"Upload/Verification Cancelled. Please, reload/verify FPGA design!"});
    EXPECT_FALSE(b.exchange.Busy());
    EXPECT_TRUE(b.exchange.ActionsEnabled());
    // Stop resets the progress and turns the buttons back on.
    EXPECT_EQ(b.exchange.ProgressPosition(), 0u);
    EXPECT_EQ(b.exchange.LastOutcome(), Outcome::Stopped);
    // 30 ticks, past the 23-tick time-out, add no line, so Stop also ended the time-out.
    b.Ticks(30);
    EXPECT_TRUE(b.NewLines().empty());
}

TEST(FpgaExchange, ASecondActionWhileBusyIsRefusedAndKeepsTheReplyOnItsWay) {
    // A raw pty lets the test read each frame and decide when and what to answer.
    test::RawPty raw;
    Bench b(raw.Path());
    b.exchange.Configure();
    EXPECT_EQ(Hex(raw.Read(9)), "F6 00 09 00 44 55 BB AA 04");
    // PostsSeen counts posts to the loop, so a change shows that the reply's notification is
    // queued.
    const int postsBefore = b.loop.PostsSeen();
    raw.Write(test::Bytes("F6 00 09 00 44 55 BB AA 04"));
    // The reply waits in the port, its notification queued, when the user presses the other buttons.
    for (int i = 0; i < 200 && b.loop.PostsSeen() == postsBefore; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    b.exchange.SetImagePath(b.dir.Write("design.rbf", test::ImageBytes(100)));
    b.exchange.Upload();
    b.exchange.Verify();
    b.exchange.Configure();
    // Each of the three actions is refused with its own box while the configure reply is pending.
    ASSERT_EQ(b.host.boxes.size(), 3u);
    for (const auto& m : b.host.boxes)
        EXPECT_EQ(m.text, "Busy Receiving Data!");
    ASSERT_TRUE(b.RunToIdle());
    // The queued reply still completes the configure.
    EXPECT_EQ(b.NewLines(), (std::vector<std::string>{"FPGA Configured!", kUploadDone}));
}

TEST(FpgaExchange, BytesLeftOnTheLineBeforeAnUploadAreThrownAway) {
    test::RawPty raw;
    Bench b(raw.Path());
    // A whole reply plus two more bytes is left on the line before any upload starts.
    raw.Write(test::Bytes("D2 00 09 00 00 00 00 00 26 55 AA"));
    // 100 loop runs with a condition that never holds let the bytes arrive and their notifications
    // run.
    b.loop.RunUntil([&] { return false; }, 100);
    const std::string path = b.dir.Write("tiny.rbf", test::ImageBytes(10));
    b.exchange.SetImagePath(path);
    b.exchange.Upload();
    // The upload's single 521-byte block is read off the pty before any answer is written.
    EXPECT_EQ(raw.Read(521).size(), 521u);
    EXPECT_TRUE(b.exchange.Busy()); // the stale reply did not complete the new block
    // A proper reply to the first block completes the one-block upload.
    raw.Write(test::Bytes("D2 00 09 00 00 00 00 00 26"));
    ASSERT_TRUE(b.RunToIdle());
    EXPECT_EQ(b.exchange.LastOutcome(), Outcome::Done);
}

TEST(FpgaExchange, TheFolderComesFromTheSettingsAndIsStoredOnlyAtClose) {
    test::FakeLoop loop;
    test::ScriptedHost host;
    MemorySettingsStore settings;
    // The folder is stored under the LastPath key as FPGAFile and serves as the base for browsing.
    settings.SetString("\\ConfigOrvane\\LastPath", "FPGAFile", "/images/old");
    CSerial port; // never opened: nothing here talks to the instrument
    FpgaExchange exchange(port, loop, host, settings);
    exchange.Open();
    EXPECT_EQ(exchange.ImagePath(), "*.qbf");
    EXPECT_EQ(exchange.BrowseStart(), "/images/old/*.qbf");
    // Choosing a file moves the browse folder at once, but the store keeps the old folder until
    // Close writes the new one.
    exchange.OnFileChosen("/images/new/design.qbf");
    EXPECT_EQ(exchange.ImagePath(), "/images/new/design.qbf");
    EXPECT_EQ(exchange.BrowseStart(), "/images/new/*.qbf");
    std::string stored;
    ASSERT_TRUE(settings.GetString("\\ConfigOrvane\\LastPath", "FPGAFile", stored));
    EXPECT_EQ(stored, "/images/old");
    exchange.Close();
    ASSERT_TRUE(settings.GetString("\\ConfigOrvane\\LastPath", "FPGAFile", stored));
    EXPECT_EQ(stored, "/images/new");
}

} // namespace
} // namespace orvane
