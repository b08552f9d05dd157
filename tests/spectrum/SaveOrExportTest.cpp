/*
 * Drives SaveOrExport against a ScriptedHost. The host's preset chosen file, tag answer and button
 * answers stand in for the user, and its recorded dialog requests and message boxes are checked.
 * Flow wires one host into the writer, the exporter and the flow, declared in that order so each
 * exists before the member that takes it, and counts repaint callbacks. The tests follow one Run
 * through its steps: choose a file, confirm an overwrite, ask for the tag, then write a native
 * save or a CSV or CHN export into a temporary directory.
 */
#include "spectrum/SaveOrExport.h"
#include "model/ParameterMap.h"
#include "spectrum/SafeFileWriter.h"
#include "spectrum/SpectrumExporter.h"
#include "spectrum/SpectrumFileWriter.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::ReadAll;
using test::ScriptedHost;
using test::TempDir;
using test::WriteAll;

struct Flow {
    ScriptedHost host;
    SpectrumFileWriter writer{host};
    SpectrumExporter exporter{host};
    SaveOrExport flow{host, writer, exporter};
    CSpectrum active{true};
    int repaints = 0;
    Flow() {
        active.SetShown(true);
        // The counter rises on each repaint callback. One successful save gives exactly one
        // repaint.
        flow.SetRepaint([this] { ++repaints; });
    }
};

TEST(SaveOrExport, ASaveWithoutExtensionGetsQxsAndAnExportKeepsItsName) {
    TempDir dir;
    Flow f;
    // The chosen path has no extension.
    f.host.chosenFile = dir.File("run7");
    f.host.tagAnswer = "run 7";
    ASSERT_TRUE(f.flow.Run(SpectrumFileCommand::Save, f.active));
    EXPECT_TRUE(PathExists(dir.File("run7.qxs")));
    EXPECT_FALSE(PathExists(dir.File("run7")));
    EXPECT_EQ(f.flow.RememberedPath(), dir.File("run7.qxs"));
    ASSERT_EQ(f.host.fileRequests.size(), 1u);
    const FileDialogRequest& save = f.host.fileRequests[0];
    EXPECT_EQ(save.mode, FileDialogRequest::Mode::Save);
    EXPECT_EQ(save.title, "Save Spectrum As...");
    EXPECT_EQ(save.filters, std::vector<std::string>{"Orvane Spectrum (*.qxs)"});
    EXPECT_EQ(save.defaultExtension, "qxs");
    EXPECT_EQ(f.repaints, 1);

    // The export dialog starts at the remembered .qxs path. The chosen file is still the bare
    // run7, and it is written under that name.
    ASSERT_TRUE(f.flow.Run(SpectrumFileCommand::CsvHard, f.active));
    EXPECT_TRUE(PathExists(dir.File("run7")));
    EXPECT_EQ(ReadAll(dir.File("run7")).substr(0, 18), "Exported Spectrum\n");
    EXPECT_EQ(f.host.fileRequests[1].title, "Export Spectrum As...");
    EXPECT_EQ(f.host.fileRequests[1].filters, std::vector<std::string>{"CSV File (*.csv)"});
    EXPECT_EQ(f.host.fileRequests[1].initialPath, dir.File("run7.qxs"));
    EXPECT_TRUE(f.host.boxes.empty());
}

TEST(SaveOrExport, ChnExportsInHardOrSoftChannels) {
    TempDir dir;
    Flow f;
    // 16384/2048 gives factor 8, and the soft export writes the 2048 soft channels.
    f.active.SetSizes(16384, 2048);
    f.host.chosenFile = dir.File("run.chn");
    ASSERT_TRUE(f.flow.Run(SpectrumFileCommand::ChnSoft, f.active));
    EXPECT_EQ(f.host.fileRequests[0].filters, std::vector<std::string>{"CHN File (*.chn)"});
    // A CHN file is a 32-byte header and four bytes per channel.
    EXPECT_EQ(ReadAll(dir.File("run.chn")).size(), 32u + 4 * 2048);
    // The hard export targets the file that now exists, so one OK answer is queued for the
    // overwrite box.
    f.host.answers = {kAnswerOk};
    ASSERT_TRUE(f.flow.Run(SpectrumFileCommand::ChnHard, f.active));
    EXPECT_EQ(ReadAll(dir.File("run.chn")).size(), 32u + 4 * 16384);
}

TEST(SaveOrExport, AnExistingFileIsOverwrittenOnlyAfterOk) {
    TempDir dir;
    Flow f;
    WriteAll(dir.File("run7.qxs"), "keep me");
    f.host.chosenFile = dir.File("run7");
    // Cancel on the overwrite box ends Run with false before the file is written or the tag is
    // asked for.
    f.host.answers = {kAnswerCancel};
    EXPECT_FALSE(f.flow.Run(SpectrumFileCommand::Save, f.active));
    ASSERT_EQ(f.host.boxes.size(), 1u);
    EXPECT_EQ(f.host.boxes[0].text, "FILE ALREADY EXISTS. DO YOU WANT TO OVERWRITE THE FILE?");
    EXPECT_EQ(f.host.boxes[0].caption, "Warning");
    EXPECT_EQ(f.host.boxes[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(ReadAll(dir.File("run7.qxs")), "keep me");
    EXPECT_TRUE(f.host.tagInitials.empty()) << "no tag dialog after a refused overwrite";

    f.host.answers = {kAnswerOk};
    EXPECT_TRUE(f.flow.Run(SpectrumFileCommand::Save, f.active));
    EXPECT_NE(ReadAll(dir.File("run7.qxs")), "keep me");
}

TEST(SaveOrExport, ACancelledChooserWritesNothing) {
    TempDir dir;
    Flow f;
    // With no chosen file scripted, the chooser counts as cancelled, and Run stops before any
    // later step.
    EXPECT_FALSE(f.flow.Run(SpectrumFileCommand::CsvSoft, f.active));
    EXPECT_EQ(dir.Entries(), 0u);
    EXPECT_TRUE(f.host.tagInitials.empty());
    EXPECT_EQ(f.repaints, 0);
}

TEST(SaveOrExport, ACancelledTagDialogStillWritesWithTheStartTextAsTag) {
    TempDir dir;
    Flow f;
    // No tag answer is scripted, so the tag dialog counts as cancelled. It still receives the old
    // tag as its start text.
    f.active.SetTag("previous tag");
    f.host.chosenFile = dir.File("a.csv");
    ASSERT_TRUE(f.flow.Run(SpectrumFileCommand::CsvHard, f.active));
    EXPECT_EQ(f.host.tagInitials, std::vector<std::string>{"previous tag"});
    // Without a start stamp, the cancelled tag becomes the text for a measurement not yet started,
    // and that text is what the CSV's TAG line carries.
    EXPECT_EQ(f.active.Tag(), "WAITING FOR START");
    EXPECT_NE(ReadAll(dir.File("a.csv")).find("TAG,WAITING FOR START\n"), std::string::npos);

    f.active.Image().Set(reg::kStartDate, EncodeDateWord(2026, 3, 9));
    f.active.Image().Set(reg::kStartTime, EncodeTimeWord(14, 2, 36));
    f.host.chosenFile = dir.File("b.qxs");
    // Once a start stamp is set, a cancelled tag becomes the formatted start date and time, which
    // also goes into the saved tag line.
    ASSERT_TRUE(f.flow.Run(SpectrumFileCommand::Save, f.active));
    EXPECT_EQ(f.active.Tag(), "09/03/2026  14:02:36");
    EXPECT_NE(ReadAll(dir.File("b.qxs")).find("  <tag>09/03/2026  14:02:36</tag>\n"), std::string::npos);
}

} // namespace
} // namespace orvane
