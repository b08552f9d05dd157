/*
 * Tests saving and loading the panel's 128 words as a small tagged text file: a registers element
 * holding a size and a data list with one decimal word per line. It also covers how the loader
 * handles odd input, how the register block is taken from a saved spectrum file, and the paths
 * through the file chooser and its errors. Files are written into a TempDir. Messages and chooser
 * requests are checked through what the ScriptedHost records, and FailingFileIo stands in for a
 * disk that runs out of space.
 */
#include "panels/RegisterFile.h"
#include "panels/RegisterDebugPanel.h"
#include "spectrum/CSpectrum.h"
#include "spectrum/SafeFileWriter.h"
#include "spectrum/SpectrumFileWriter.h"
#include "support/FailingFileIo.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::ReadAll;
using test::ScriptedHost;
using test::TempDir;
using test::WriteAll;

TEST(RegisterFile, SaveThenLoadReproducesAll128Words) {
    TempDir dir;
    ScriptedHost host;
    RegisterDebugPanel a(host);
    a.SetDecFocus(true);
    // Word k gets 65535 - 511k, falling from 65535 to 638 at k = 127, so every word differs and
    // stays in range.
    for (int k = 0; k < 128; ++k) {
        a.Select(k);
        a.OnDecChanged(std::to_string(65535 - 511 * k));
    }
    ASSERT_TRUE(a.SaveTo(dir.File("set.rgv")));
    const std::string text = ReadAll(dir.File("set.rgv"));
    // The file opens with the registers tag, the size 128 and the data tag, each on its own line,
    // with the inner tags indented by two spaces.
    EXPECT_EQ(text.substr(0, 40), "<registers>\n  <size>128</size>\n  <data>\n");
    EXPECT_EQ(text.substr(text.size() - 24), "\n  </data>\n</registers>\n");
    // The first two words, 65535 and 65024, appear one per line as plain decimals.
    EXPECT_NE(text.find("\n65535\n65024\n"), std::string::npos);
    RegisterDebugPanel b(host);
    ASSERT_TRUE(b.LoadFrom(dir.File("set.rgv")));
    EXPECT_EQ(b.GetWords(), a.GetWords());
    // b still has index 0 selected, so after the load it shows word 0.
    EXPECT_EQ(b.DecText(), "65535") << "words[selected] is shown";
    EXPECT_TRUE(host.boxes.empty());
}

TEST(RegisterFile, LoadCases) {
    // Each case gives a file's text and the (index, value) pairs it must set; any word not listed
    // keeps the panel's starting 10 * index.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<int, int>> expected; // word, value
    } cases[] = {
        {"size 200 loads at most 128",
         [] {
             // The size claims 200 words with values 1 to 200; only the first 128 load, so word
             // 127 gets 128.
             std::string t = "<registers>\n<size>200</size>\n<data>\n";
             for (int k = 0; k < 200; ++k)
                 t += std::to_string(k + 1) + "\n";
             return t + "</data>\n</registers>\n";
         }(),
         {{0, 1}, {127, 128}}},
        {"size -3 loads none",
         "<registers>\n<size>-3</size>\n<data>\n5\n6\n</data>\n</registers>\n",
         {{0, 0}, {1, 10}}},
        {"an early </data> leaves the rest",
         "<registers>\n<data>\n5\n6\n</data>\n7\n</registers>\n",
         {{0, 5}, {1, 6}, {2, 20}, {3, 30}}},
        {"spaces and capitals in the opening",
         "< REGISTERS >\n<size>2</size>\n<data>\n 1 2 \n34\n56\n",
         {{0, 12}, {1, 34}, {2, 20}}},
        {"no block", "<data>\n5\n</data>\n", {{0, 0}, {1, 10}}},
        {"lines before the block are skipped", "5\n6\n<registers>\n<data>\n7\n", {{0, 7}, {1, 10}}},
        {"a later block overrides",
         "<registers>\n<data>\n1\n2\n</data>\n</registers>\n<Registers>\n"
         "<size>1</size>\n<data>\n9\n</data>\n</registers>\n",
         {{0, 9}, {1, 2}}},
        {"windows line ends",
         "<registers>\r\n<size>1</size>\r\n<data>\r\n77\r\n</data>\r\n</registers>\r\n",
         {{0, 77}, {1, 10}}},
        {"values wrap to 16 bits", "<registers>\n<data>\n65536\n-1\nx\n", {{0, 0}, {1, 65535}, {2, 0}}},
    };
    // Per the cases: a size below zero loads nothing, text after an early closing data tag is
    // ignored, spaces inside a line are dropped (" 1 2 " gives 12), a size of 2 stops before a
    // third value, and a later block replaces only the words it lists. File values wrap to 16 bits
    // (65536 gives 0, -1 gives 65535) instead of clamping as typed entry does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteAll(dir.File("f.rgv"), c.text);
        ScriptedHost host;
        RegisterDebugPanel p(host);
        ASSERT_TRUE(p.LoadFrom(dir.File("f.rgv")));
        for (const auto& [word, value] : c.expected)
            EXPECT_EQ(p.GetWords()[word], value) << "word " << word;
        // Only the size-200 case reaches word 127; in every other case it keeps its starting 1270.
        EXPECT_EQ(p.GetWords()[127], c.expected.back().first == 127 ? 128 : 1270);
    }
}

TEST(RegisterFile, ASpectrumFileGivesItsRegisterBlock) {
    TempDir dir;
    ScriptedHost host;
    CSpectrum s(false);
    for (int k = 0; k < 128; ++k)
        s.Image().Set(k, static_cast<std::uint16_t>(3 * k + 1));
    // The register block saved inside a spectrum file loads just as a register file does.
    ASSERT_TRUE(SpectrumFileWriter(host).Save(s, dir.File("run.qxs")));
    RegisterDebugPanel p(host);
    ASSERT_TRUE(p.LoadFrom(dir.File("run.qxs")));
    for (int k = 0; k < 128; ++k)
        ASSERT_EQ(p.GetWords()[k], 3 * k + 1);
}

TEST(RegisterFile, ChoosersQuestionsAndFailures) {
    TempDir dir;
    ScriptedHost host;
    RegisterDebugPanel p(host);
    p.LoadFile(); // chooser cancelled
    // With no chosen file, the only effect is this one open request with its title and three
    // filters.
    ASSERT_EQ(host.fileRequests.size(), 1u);
    EXPECT_EQ(host.fileRequests[0].mode, FileDialogRequest::Mode::Open);
    EXPECT_EQ(host.fileRequests[0].title, "Load Register File");
    EXPECT_EQ(
        host.fileRequests[0].filters,
        (std::vector<std::string>{"Register Files (*.rgv)", "Orvane Spectrum (*.qxs)", "All Files (*)"}));

    // A path that doesn't exist raises the "Unable to Open File" box.
    host.chosenFile = dir.File("missing.rgv");
    p.LoadFile();
    EXPECT_EQ(host.Texts(), std::vector<std::string>{"Unable to Open File"});

    // The chooser returns "set" with no extension, and the file written is set.rgv, matching the
    // rgv default extension the request carries.
    host.chosenFile = dir.File("set");
    p.SaveFile();
    EXPECT_EQ(host.fileRequests.back().title, "Save Register File");
    EXPECT_EQ(host.fileRequests.back().filters,
              (std::vector<std::string>{"Register Files (*.rgv)", "All Files (*)"}));
    EXPECT_EQ(host.fileRequests.back().defaultExtension, "rgv");
    EXPECT_TRUE(PathExists(dir.File("set.rgv")));

    // Saving over an existing file asks first: Cancel keeps "old", and OK replaces it with exactly
    // RegisterFile::Format of the words.
    WriteAll(dir.File("set.rgv"), "old");
    host.answers = {kAnswerCancel};
    p.SaveFile();
    EXPECT_EQ(host.boxes.back().text, "FILE ALREADY EXISTS. DO YOU WANT TO OVERWRITE THE FILE?");
    EXPECT_EQ(ReadAll(dir.File("set.rgv")), "old");
    host.answers = {kAnswerOk};
    p.SaveFile();
    EXPECT_EQ(ReadAll(dir.File("set.rgv")), RegisterFile::Format(p.GetWords()));

    host.boxes.clear();
    // A regular file named "plain" can't hold set.rgv, so the save can't open its target and says
    // so.
    WriteAll(dir.File("plain"), "x");
    EXPECT_FALSE(p.SaveTo(dir.File("plain/set.rgv")));
    EXPECT_EQ(host.Texts(), std::vector<std::string>{"Unable to Open File"});

    // With only 10 bytes of space the write fails part-way, yet set.rgv keeps its earlier
    // contents, so a failed save leaves the old file as it was.
    test::FailingFileIo full;
    full.spaceLeft = 10;
    RegisterDebugPanel q(host, full);
    EXPECT_FALSE(q.SaveTo(dir.File("set.rgv")));
    EXPECT_EQ(host.boxes.back().text, "Error Writing to File");
    EXPECT_EQ(ReadAll(dir.File("set.rgv")), RegisterFile::Format(p.GetWords()));
}

} // namespace
} // namespace orvane
