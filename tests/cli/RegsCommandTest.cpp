/*
 * Runs the command-line entry point OrvaneMain with argument lists and captures its output and
 * error streams in string streams. Most tests point it at a simulated instrument reached through a
 * pseudo-terminal path. The tests check three things: the exit code (0 on success, 2 for rejected
 * arguments, 1 when the port cannot be opened or the line fails), the printed register table, and
 * the registers the simulated instrument holds after a write.
 */
#include "base/SystemClock.h"
#include "cli/OrvaneCli.h"
#include "support/PtyFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orvane {
namespace {

TEST(OrvaneRegs, PrintsRegisters1To127FromTheInstrument) {
    test::SimulatedLine line(SystemClock::Instance());
    // Setting the top register lets the last row prove the table reaches 127; 0xABCD prints as
    // 43981 in decimal.
    line.Simulator().Instrument().SetRegister(127, 0xABCD);
    std::ostringstream out, err;
    ASSERT_EQ(
        OrvaneMain({"regs", "--port", line.Path(), "--speed", "normal"}, SystemClock::Instance(), out, err),
        0)
        << err.str();
    std::istringstream lines(out.str());
    std::vector<std::string> all;
    for (std::string l; std::getline(lines, l);)
        all.push_back(l);
    // One line per register from 1 to 127, with no header or trailer.
    ASSERT_EQ(all.size(), 127u);
    // Each row is the number right-aligned in three places, four hex digits and the decimal value
    // right-aligned in five; the simulator holds 8000 in register 1.
    EXPECT_EQ(all[0], "  1 0x1F40  8000");
    EXPECT_EQ(all[126], "127 0xABCD 43981");
}

TEST(OrvaneRegs, BadArgumentsExit2AndAMissingPortExits1) {
    std::ostringstream out, err;
    // A missing port, an unknown speed name and an unknown command are each argument errors.
    EXPECT_EQ(OrvaneMain({"regs"}, SystemClock::Instance(), out, err), 2);
    EXPECT_EQ(
        OrvaneMain({"regs", "--port", "/dev/null", "--speed", "slow"}, SystemClock::Instance(), out, err), 2);
    EXPECT_EQ(OrvaneMain({"frobnicate"}, SystemClock::Instance(), out, err), 2);
    // Clearing the error stream lets the search below see only the open failure's message.
    err.str("");
    EXPECT_EQ(OrvaneMain({"regs", "--port", "/nonexistent/tty"}, SystemClock::Instance(), out, err), 1);
    EXPECT_NE(err.str().find("Unable to open COM-port"), std::string::npos);
}

TEST(OrvaneRegs, AnInstrumentThatLeavesPrintsTheLogAndFails) {
    SimulatorOptions options;
    options.unplugAfter = 0;
    test::SimulatedLine line(SystemClock::Instance(), options);
    std::ostringstream out, err;
    // The line is gone before the first frame could be answered.
    EXPECT_EQ(OrvaneMain({"regs", "--port", line.Path()}, SystemClock::Instance(), out, err), 1);
    // On failure nothing goes to the output stream; the log goes to the error stream.
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("the line hung up"), std::string::npos) << err.str();
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

TEST(OrvaneWriteReg, SetsTheWordAndWritesAllRegisters) {
    test::SimulatedLine line(SystemClock::Instance());
    std::ostringstream out, err;
    ASSERT_EQ(
        OrvaneMain({"write-reg", "--port", line.Path(), "30", "0x1F4"}, SystemClock::Instance(), out, err), 0)
        << err.str();
    // The value 0x1F4 is taken as hex, which is 500, and only the written register is printed.
    EXPECT_EQ(out.str(), " 30 0x01F4   500\n");
    EXPECT_EQ(line.Simulator().Instrument().Register(30), 500);
    EXPECT_EQ(line.Simulator().Instrument().Register(1), 8000); // the rest as it was read
    // Register 128 is above the range, 65536 needs more than 16 bits, -1 is negative and the last
    // list lacks a value; each must exit 2.
    for (const std::vector<std::string>& bad :
         std::vector<std::vector<std::string>>{{"write-reg", "--port", line.Path(), "128", "1"},
                                               {"write-reg", "--port", line.Path(), "3", "65536"},
                                               {"write-reg", "--port", line.Path(), "3", "-1"},
                                               {"write-reg", "--port", line.Path(), "3"}}) {
        EXPECT_EQ(OrvaneMain(bad, SystemClock::Instance(), out, err), 2);
    }
}

TEST(OrvaneFind, FindsTheSimulatedInstrumentOnTheGivenPath) {
    SimulatorOptions options;
    options.serialNumber = 321;
    test::SimulatedLine line(SystemClock::Instance(), options);
    std::ostringstream out, err;
    ASSERT_EQ(OrvaneMain({"find", line.Path()}, SystemClock::Instance(), out, err), 0) << err.str();
    // The device name is the path's last component; the expected line shows it twice, then the
    // speed, the serial number padded to five digits, a tab and the full path.
    const std::string name = line.Path().substr(line.Path().find_last_of('/') + 1);
    EXPECT_EQ(out.str(), name + " (" + name + ")(FAST)->SN: 00321\t" + line.Path() + "\n");
}

} // namespace
} // namespace orvane
