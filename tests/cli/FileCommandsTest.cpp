/*
 * Checks the file commands `info`, `export` and `regfile` against a spectrum that
 * SpectrumFileWriter saves from a record built with known counts, marks, registers, readings and
 * calibration. Expected values are derived from that sample: JSON fields and the fitted
 * calibration for `info`, byte-for-byte output of SpectrumExporter's own formats for `export`, and
 * the 128 register words for `regfile`. Argument errors exit 2 with the usage text. Missing
 * inputs, outputs that cannot be written and refusals to overwrite exit 1.
 */
#include "base/SystemClock.h"
#include "cli/OrvaneCli.h"
#include "model/ParameterMap.h"
#include "spectrum/SafeFileWriter.h"
#include "spectrum/SpectrumExporter.h"
#include "spectrum/SpectrumFileReader.h"
#include "spectrum/SpectrumFileWriter.h"
#include "support/CalibrationPoints.h"
#include "support/CliRun.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace orvane {
namespace {

using test::ReadAll;
using test::SplitLines;
using test::TempDir;
using test::WriteAll;

using test::CliRun;
using test::Orvane;

// A Kiramo-II-SP file with hard 4096, soft 1024, ROI 10..20 and 30, two calibration points on input B.
std::string WriteSample(const TempDir& dir, const std::string& name = "run.qxs") {
    CSpectrum s(false);
    s.SetShown(true);
    for (int h = 0; h < 4096; ++h)
        s.HardCounts()[h] = static_cast<std::uint32_t>(h % 50);
    for (int h = 10; h <= 20; ++h)
        s.HardMarks()[h] = 1;
    s.HardMarks()[30] = 1;
    s.SetSizes(4096, 1024);
    s.Image().Set(reg::kPlatform, 0x3008);
    s.Image().Set(reg::kInput, 1 << 14);
    s.Image().Set(reg::kControl, 1 << 11);
    s.Image().Set(reg::kStartDate, EncodeDateWord(2026, 3, 9));
    s.Image().Set(reg::kStartTime, EncodeTimeWord(14, 2, 36));
    // info reads the pair 12345 back as realSeconds 123.45.
    s.Image().SetPair(reg::kRealTime, 12345);
    // Register 127 is printed as 43981, both at the end of info's register list and by regfile.
    s.Image().Set(127, 0xABCD);
    s.SetTag("cs-137 \"calib\"");
    s.MutableReadings().serialNumber = 42;
    s.MutableReadings().firmwareVersion = 250;
    s.MutableReadings().adcTemperature = 0.75;
    // info reports calibration slot 1 under "inputB".
    CalibrationSet& cal = s.StoredCalibration(1);
    // Points are given as (hard channel, energy): 100 → 32 and 2600 → 661.657. Units 2 is reported
    // as "keV".
    test::SetPoints(cal, {{100, 32}, {2600, 661.657}});
    cal.enabled = 1;
    cal.units = 2;
    test::ScriptedHost host;
    const std::string path = dir.File(name);
    // A failed save fails the calling test, but the path is still returned.
    EXPECT_TRUE(SpectrumFileWriter(host).Save(s, path));
    return path;
}

TEST(OrvaneInfo, PrintsTheLoadedRecordAsJson) {
    TempDir dir;
    const std::string path = WriteSample(dir);
    const CliRun r = Orvane({"info", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const std::string& j = r.out;
    for (const std::string& part : {
             std::string("\"hardSize\": 4096,"),
             std::string("\"softSize\": 1024,"),
             std::string("\"binningFactor\": 4,"),
             std::string("\"counts\": [0, 1, 2, 3,"),
             std::string("\"softCounts\": [6, 22, 38,"),
             std::string("\"roi\": [\n    [10, 20],\n    [30, 30]\n  ],"),
             std::string("\"tag\": \"cs-137 \\\"calib\\\"\","),
             std::string("\"title\": \"FILE: run.qxs  (cs-137 \\\"calib\\\")\","),
             std::string("\"serialNumber\": 42,"),
             std::string("\"firmwareVersion\": 250,"),
             std::string("\"firmware\": \"2.50\","),
             std::string("\"platformCode\": 1,"),
             std::string("\"model\": \"Kiramo-II-SP\","),
             std::string("\"spFlag\": 1,"),
             std::string("\"selectedInput\": \"B\","),
             std::string(", 43981]"),
             std::string("\"adcTemperature\": 0.75,"),
             std::string("\"realSeconds\": 123.45,"),
             std::string("\"startText\": \"09/03/2026  14:02:36\","),
             std::string("\"startLabel\": \"START TIME: SYSTEM\""),
             std::string("\"points\": [\n          {\n            \"channel\": 100,"),
         })
        EXPECT_NE(j.find(part), std::string::npos) << part;
    EXPECT_EQ(j.front(), '{');
    EXPECT_EQ(j.substr(j.size() - 2), "}\n");
    // Later searches start at "inputB" so they match that input's calibration and not another
    // input's.
    const std::size_t inputB = j.find("\"inputB\"");
    ASSERT_NE(inputB, std::string::npos);
    EXPECT_NE(j.find("\"count\": 2,", inputB), std::string::npos);
    EXPECT_NE(j.find("\"energy\": 661.657,", inputB), std::string::npos);
    EXPECT_NE(j.find("\"unitName\": \"keV\","), std::string::npos);

    // The working calibration is what the window shows after opening the file: the stored points in soft
    // channels (factor 4), fitted, with the stored unit and enabled flag.
    const std::size_t working = j.find("\"working\"", inputB);
    ASSERT_NE(working, std::string::npos);
    const std::string w = j.substr(working);
    // In soft channels the points are 25 and 650. The slope is (661.657 − 32) / (650 − 25) =
    // 1.00745 and the offset is 32 − 25 × 1.00745 = 6.8137.
    for (const std::string& part : {
             std::string("\"b\": 1.00745"),
             std::string("\"c\": 6.8137"),
             std::string("\"enabled\": true,"),
             std::string("\"unitName\": \"keV\","),
             std::string("\"count\": 2,"),
             std::string("\"channel\": 25,"),
             std::string("\"channel\": 650,"),
         })
        EXPECT_NE(w.find(part), std::string::npos) << part << "\n" << w.substr(0, 600);
}

TEST(OrvaneInfo, BadArgumentsAndUnreadableFiles) {
    EXPECT_EQ(Orvane({"info"}).status, 2);
    EXPECT_EQ(Orvane({"info", "a", "b"}).status, 2);
    EXPECT_EQ(Orvane({"info", "--what", "a"}).status, 2);
    const CliRun missing = Orvane({"info", "/nonexistent/run.qxs"});
    EXPECT_EQ(missing.status, 1);
    // The error line carries the command's name, and nothing goes to stdout.
    EXPECT_EQ(missing.err, "orvane info: Error: Unable to Open File\n");
    EXPECT_TRUE(missing.out.empty());
}

TEST(OrvaneExport, RunsTheAnalyzersOwnExports) {
    TempDir dir;
    const std::string path = WriteSample(dir);
    test::ScriptedHost host;
    CSpectrum expected(true);
    expected.SetShown(true);
    // The file as loaded by the reader is the reference that each export is compared against.
    ASSERT_TRUE(SpectrumFileReader(host).Load(expected, path, "run.qxs"));

    ASSERT_EQ(Orvane({"export", path, "--csv", "--hard", "-o", dir.File("hard.csv")}).status, 0);
    EXPECT_EQ(ReadAll(dir.File("hard.csv")), SpectrumExporter::FormatCsv(expected, true));
    ASSERT_EQ(Orvane({"export", path, "--chn", "--soft", "-o", dir.File("soft.chn")}).status, 0);
    EXPECT_EQ(ReadAll(dir.File("soft.chn")), SpectrumExporter::FormatChn(expected, false));
    // The file is 32 header bytes plus 4 bytes per soft channel.
    EXPECT_EQ(ReadAll(dir.File("soft.chn")).size(), 32u + 4 * 1024) << "the file's soft size";

    ASSERT_EQ(
        Orvane({"export", path, "--csv", "--soft", "--soft-size", "512", "-o", dir.File("512.csv")}).status,
        0);
    const std::vector<std::string> lines = SplitLines(ReadAll(dir.File("512.csv")));
    // Eight header lines come first, then one line per channel. At 512 channels each sums eight
    // hard ones: 0+1+…+7 = 28.
    ASSERT_EQ(lines.size(), 8u + 512);
    EXPECT_EQ(lines[8], "0, " + std::to_string(0 + 1 + 2 + 3 + 4 + 5 + 6 + 7));
    // The date line shows the SYSTEM start source and the date encoded in the sample.
    EXPECT_EQ(lines[1], "Date [dd/mm/yyyy], SYSTEM,09/03/2026");

    // 8192 is offered but above the hard size: the SOFT selector's clamp gives 4096.
    ASSERT_EQ(
        Orvane({"export", path, "--chn", "--soft", "--soft-size", "8192", "-o", dir.File("8192.chn")}).status,
        0);
    EXPECT_EQ(ReadAll(dir.File("8192.chn")).size(), 32u + 4 * 4096);
}

TEST(OrvaneExport, ArgumentsAndAnExistingOutput) {
    TempDir dir;
    const std::string path = WriteSample(dir);
    const std::string out = dir.File("out.csv");
    // The cases are: no format, two formats, no size choice, both size choices, no output, no
    // input, a size of 600, a size of "1024x", a size given with --hard, and --soft-size without a
    // value.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"export", path, "--hard", "-o", out},
             {"export", path, "--csv", "--chn", "--hard", "-o", out},
             {"export", path, "--csv", "-o", out},
             {"export", path, "--csv", "--hard", "--soft", "-o", out},
             {"export", path, "--csv", "--hard"},
             {"export", "--csv", "--hard", "-o", out},
             {"export", path, "--csv", "--soft", "--soft-size", "600", "-o", out},
             {"export", path, "--csv", "--soft", "--soft-size", "1024x", "-o", out},
             {"export", path, "--csv", "--hard", "--soft-size", "1024", "-o", out},
             {"export", path, "--csv", "--soft", "--soft-size"},
         }) {
        const CliRun r = Orvane(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_NE(r.err.find("Usage: orvane export"), std::string::npos);
    }
    // None of the rejected runs may create the output file.
    EXPECT_FALSE(PathExists(out));

    WriteAll(out, "precious");
    const CliRun refused = Orvane({"export", path, "--csv", "--hard", "-o", out});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("--force"), std::string::npos);
    EXPECT_EQ(ReadAll(out), "precious");
    ASSERT_EQ(Orvane({"export", path, "--csv", "--hard", "-o", out, "--force"}).status, 0);
    EXPECT_EQ(ReadAll(out).substr(0, 18), "Exported Spectrum\n");

    // /proc does not accept new files, so the export fails with exit 1 and the exporter's message.
    const CliRun unwritable = Orvane({"export", path, "--chn", "--hard", "-o", "/proc/out.chn"});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err, "orvane export: Error: Unable to Export File\n");
    // A missing input file also exits 1.
    EXPECT_EQ(Orvane({"export", dir.File("missing.qxs"), "--chn", "--hard", "-o", dir.File("x")}).status, 1);
}

TEST(OrvaneRegfile, PrintsThe128WordsTheFileLoads) {
    TempDir dir;
    // This register file gives only three words.
    WriteAll(dir.File("short.rgv"),
             "<registers>\n  <size>3</size>\n  <data>\n65535\n1\n42\n  </data>\n</registers>\n");
    const CliRun r = Orvane({"regfile", dir.File("short.rgv")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = SplitLines(r.out);
    ASSERT_EQ(lines.size(), 128u);
    // Each line holds the index right-aligned in three columns, four hex digits, and the decimal
    // value in five columns.
    EXPECT_EQ(lines[0], "  0 0xFFFF 65535");
    EXPECT_EQ(lines[1], "  1 0x0001     1");
    EXPECT_EQ(lines[2], "  2 0x002A    42");
    EXPECT_EQ(lines[3], "  3 0x001E    30") << "words the file does not give keep 10 × i";
    // 10 × 127 = 1270 = 0x04F6.
    EXPECT_EQ(lines[127], "127 0x04F6  1270");

    const std::string spectrum = WriteSample(dir);
    // regfile also reads the register image of a spectrum file.
    const std::vector<std::string> fromSpectrum = SplitLines(Orvane({"regfile", spectrum}).out);
    ASSERT_EQ(fromSpectrum.size(), 128u);
    // Word 15 holds the platform word, written as 0x3008.
    EXPECT_EQ(fromSpectrum[15], " 15 0x3008 12296");
    EXPECT_EQ(fromSpectrum[127], "127 0xABCD 43981");

    EXPECT_EQ(Orvane({"regfile"}).status, 2);
    const CliRun missing = Orvane({"regfile", dir.File("none.rgv")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "orvane regfile: Error: Unable to Open File\n");
}

TEST(OrvaneHelp, ListsTheFileCommands) {
    const CliRun r = Orvane({"help"});
    EXPECT_NE(r.out.find("info FILE"), std::string::npos);
    EXPECT_NE(r.out.find("export FILE (--csv|--chn) (--hard|--soft [--soft-size N]) -o OUT [--force]"),
              std::string::npos);
    EXPECT_NE(r.out.find("regfile FILE"), std::string::npos);
}

} // namespace
} // namespace orvane
