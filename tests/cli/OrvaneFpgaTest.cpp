/*
 * Runs the `orvane fpga` subcommands upload, verify and config against a simulated instrument. It
 * checks their printed reports, their exit codes and the simulated flash. Image files come from an
 * ImageFolder, either as raw bytes or as a qbf file with a chosen header. The tests cover a full
 * upload, verify and configure cycle, a verify that finds a changed byte, bad images, missing
 * files and ports, an unplugged line, and usage errors that exit 2.
 */
#include "base/SystemClock.h"
#include "support/CliRun.h"
#include "support/FpgaFixture.h"
#include "support/PtyFixture.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::CliRun;

// One run of `orvane fpga` with the given arguments.
CliRun Fpga(const std::vector<std::string>& args) {
    // Puts "fpga" before the given arguments and runs the command.
    std::vector<std::string> all{"fpga"};
    all.insert(all.end(), args.begin(), args.end());
    return test::Orvane(all);
}

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(OrvaneFpga, UploadsVerifiesAndConfiguresTheSimulatedInstrument) {
    test::SimulatedLine line(SystemClock::Instance());
    test::ImageFolder dir;
    const std::string image = dir.Write("design.rbf", test::ImageBytes(1000));
    // A 1000-byte image is reported as 1024 bytes uploaded, and the verify that follows counts
    // 1024 bytes too.
    const CliRun upload = Fpga({"upload", "--port", line.Path(), image, "--speed", "normal"});
    ASSERT_EQ(upload.status, 0) << upload.err;
    EXPECT_EQ(upload.out, "Open File: " + image +
                              "\nUploading...\nWriting FPGA Flash: Done!\n1024 Bytes Uploaded\n" +
                              std::string(38, '*') + "\n");
    const CliRun verify = Fpga({"verify", "--port", line.Path(), image});
    ASSERT_EQ(verify.status, 0) << verify.err;
    EXPECT_TRUE(Has(verify.out, "Verifyed 1024 bytes...0 Errors Found!\n"));
    // config takes no image and adds one configuration to the simulated flash's count.
    const CliRun config = Fpga({"config", "--port", line.Path()});
    ASSERT_EQ(config.status, 0) << config.err;
    EXPECT_EQ(config.out, "FPGA Configured!\n" + std::string(38, '*') + "\n");
    EXPECT_EQ(line.Simulator().Instrument().Flash().Configurations(), 1u);

    // A verify that finds differences fails, and lists them.
    line.Simulator().Instrument().Flash().SetByte(0, 0x00);
    const CliRun differs = Fpga({"verify", "--port", line.Path(), image});
    EXPECT_EQ(differs.status, 1);
    EXPECT_TRUE(Has(differs.out, "Error address 0: file="));
    EXPECT_TRUE(Has(differs.out, "...1 Errors Found!"));
}

TEST(OrvaneFpga, BadImagesAndLinesFailWithTheirReason) {
    test::SimulatedLine line(SystemClock::Instance());
    test::ImageFolder dir;
    // A header whose checksum is off by one is rejected as corrupt.
    test::QbfHeader offByOne;
    offByOne.checksumError = 1;
    const CliRun corrupt = Fpga({"upload", "--port", line.Path(),
                                 dir.Write("bad.qbf", test::QbfFile(test::ImageBytes(64), offByOne))});
    EXPECT_EQ(corrupt.status, 1);
    EXPECT_TRUE(Has(corrupt.err, "Invalid or corrupted file!"));
    const CliRun missing = Fpga({"verify", "--port", line.Path(), dir.Path() + "/none.rbf"});
    EXPECT_EQ(missing.status, 1);
    // A missing file is reported on stdout, not stderr.
    EXPECT_EQ(missing.out, "FILE ERROR: The file could not be located.\n");
    // Neither the corrupt image nor the missing one sends a single frame to the instrument.
    EXPECT_EQ(line.Simulator().FramesReceived(), 0u);

    const CliRun noPort = Fpga({"config", "--port", "/nonexistent/tty"});
    EXPECT_EQ(noPort.status, 1);
    EXPECT_TRUE(Has(noPort.err, "Unable to open COM-port"));

    SimulatorOptions options;
    // A line set with unplugAfter 0 makes the upload exit 1 and report "the line hung up".
    options.unplugAfter = 0;
    test::SimulatedLine gone(SystemClock::Instance(), options);
    const CliRun unplugged =
        Fpga({"upload", "--port", gone.Path(), dir.Write("x.rbf", test::ImageBytes(10))});
    EXPECT_EQ(unplugged.status, 1);
    EXPECT_TRUE(Has(unplugged.err, "the line hung up")) << unplugged.err;
}

TEST(OrvaneFpga, BadArgumentsExit2) {
    // The cases are: no subcommand, an unknown subcommand, upload without an image, verify with
    // two images, config with an image, config without a port, an unknown speed and an unknown
    // flag.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"flash", "--port", "/dev/null"},
        {"upload", "--port", "/dev/null"},
        {"verify", "--port", "/dev/null", "a.rbf", "b.rbf"},
        {"config", "--port", "/dev/null", "a.rbf"},
        {"config"},
        {"config", "--port", "/dev/null", "--speed", "slow"},
        {"upload", "--port", "/dev/null", "a.rbf", "--force"},
    };
    for (const auto& args : cases) {
        const CliRun run = Fpga(args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
        EXPECT_TRUE(Has(run.err, "Usage: orvane fpga")) << run.err;
    }
}

} // namespace
} // namespace orvane
