/*
 * GUI tests for the acquisition pane, driven through its named child widgets over a simulated
 * session with a fake clock and a scripted host. The Pane fixture acts as a user would: it empties
 * an edit and types into it, picks selector entries by clicking the open list, and presses
 * buttons. Each test then reads the widgets back and compares the buffer's register image. After a
 * connect it also checks which registers the simulator saw written. The cases are coincidence
 * modes, edit clamping, microsecond rendering, accelerating spin buttons, sizes, layout per
 * platform, button rules and a logger series that writes files.
 */
#include "shell/ui/CAcquisitionView.h"

#include "panels/ui/CSpinButtons.h"
#include "support/SimulatedSession.h"
#include "support/TempDir.h"
#include "support/ui/GuiTestSupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace orvane {
namespace {

// The pane over a whole session against the simulated instrument, driven through its widgets.
struct Pane {
    // Showing the pane and flushing posted events gives the widgets their geometry before any
    // click.
    explicit Pane(const SimulatorOptions& options = {}) : sim(options) {
        view.show();
        QCoreApplication::sendPostedEvents(); // lays the pane out, so clicks land on the buttons
    }

    // Looks a child up by object name of type W; a failed lookup reports the name it searched for.
    template <typename W> W& Get(const char* name) {
        W* widget = view.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    QString Text(const char* edit) { return Get<QLineEdit>(edit).text(); }
    // Types into an edit as the user does, after emptying it.
    void Type(const char* edit, const char* text) {
        // Select-all plus Backspace empties the field first, so the typed keys replace the old
        // text instead of joining it, and every key passes through the edit's own handling.
        QLineEdit& field = Get<QLineEdit>(edit);
        field.setFocus();
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClicks(&field, QString::fromLatin1(text));
    }
    // Picks a selector entry from its open list with the mouse, as the user does.
    void Choose(const char* selector, int index) {
        // The click goes to the centre of the entry's rectangle in the popup's viewport, the same
        // path a mouse choice takes. The assertion returns only from this helper on failure.
        QComboBox& box = Get<QComboBox>(selector);
        box.showPopup();
        QAbstractItemView* list = box.view();
        const QRect item = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        ASSERT_FALSE(list->isVisible()) << "the list closes on the choice";
    }
    void Click(const char* name) { QTest::mouseClick(&Get<QAbstractButton>(name), Qt::LeftButton); }
    // Tests the widget's own hidden flag rather than whether it is on screen.
    bool Shown(const char* name) { return !Get<QWidget>(name).isHidden(); }
    RegisterImage& Image() { return sim.session.spectra.buffer.Image(); }

    // `sim` is declared before `view`, so it is built first and the view's references to its
    // session, host and loop are valid when the view is built.
    test::SimulatedSession sim;
    CAcquisitionView view{sim.session, sim.host, sim.loop};
};

TEST(CAcquisitionView, AutoUpdateStartsChecked) {
    Pane p;
    EXPECT_TRUE(p.Get<QCheckBox>("autoUpdate").isChecked());
}

TEST(CAcquisitionView, CoincidenceModeSetsTheRegistersAndTheTimingEditsClamp) {
    // DISABLED sets bit 14 of register 16 and leaves only Peak Delay editable. Window
    // anticoincidence instead sets the 0xC000 bits of register 69, clears that bit of register 16,
    // writes both registers to the instrument and enables the source delay and window width. The
    // source delay edit clamps 5000 to 4095 and 0 to 1, and register 68 follows each clamped
    // value.
    Pane p;
    p.sim.Connect();
    p.Choose("coincidence", AcquisitionPanel::kDisabled);
    EXPECT_TRUE(p.Image().Bit(16, 14));
    EXPECT_FALSE(p.Get<QLineEdit>("srcDelay").isEnabled()) << "DISABLED leaves only Peak Delay";
    EXPECT_FALSE(p.Get<CSpinButtons>("winWidthSpin").isEnabled());
    EXPECT_TRUE(p.Get<QLineEdit>("peakDelay").isEnabled());

    p.Choose("coincidence", AcquisitionPanel::kWindowAnticoinc);
    EXPECT_EQ(p.Image().Get(69) & 0xC000, 0xC000);
    EXPECT_FALSE(p.Image().Bit(16, 14));
    ASSERT_TRUE(p.sim.Written(69));
    ASSERT_TRUE(p.sim.Written(16));
    EXPECT_TRUE(p.Get<QLineEdit>("srcDelay").isEnabled());
    EXPECT_TRUE(p.Get<CSpinButtons>("winWidthSpin").isEnabled());

    p.Type("srcDelay", "5000");
    EXPECT_EQ(p.Text("srcDelay"), "4095");
    EXPECT_EQ(p.Image().Get(68), 4095);
    p.Type("srcDelay", "0");
    EXPECT_EQ(p.Text("srcDelay"), "1");
    EXPECT_EQ(p.Image().Get(68), 1);
    ASSERT_TRUE(p.sim.Written(68));
}

TEST(CAcquisitionView, AClockCodeChangeReRendersTheMicroseconds) {
    // No connect is needed: the microseconds are computed from the link's period. With clock code
    // 0, 240 units show 3.0000 µs, 12.5 ns a unit. Code 0x000C halves that to 1.5000 µs, while the
    // raw edit keeps 240.
    Pane p;
    p.Type("peakDelay", "240");
    p.sim.session.link.Period().Derive(0x0000);
    p.view.Refresh();
    EXPECT_EQ(p.Text("peakDelayUs"), "  3.0000");
    p.sim.session.link.Period().Derive(0x000C);
    p.view.Refresh();
    EXPECT_EQ(p.Text("peakDelayUs"), "  1.5000");
    EXPECT_EQ(p.Text("peakDelay"), "240");
}

TEST(CAcquisitionView, HeldSpinButtonsStepFasterOnTheInjectedClock) {
    // Summing the rows, the hold has lasted 0, 3999, 4000, 6000, 7999 and 8000 ms at each press.
    // The step therefore becomes 10 at 4000 ms, 100 at 6000 ms and 1000 at 8000 ms into the hold.
    Pane p;
    QToolButton* up = p.Get<CSpinButtons>("peakDelaySpin").Up();
    // Each row: fake time passed since the previous step of the same hold, and the step then taken. A
    // repeated press while the button stays down is what Qt's auto-repeat delivers.
    const struct {
        int afterMs, step;
    } hold[] = {{0, 1}, {3999, 1}, {1, 10}, {2000, 100}, {1999, 100}, {1, 1000}};
    int expected = p.sim.session.acquisition.timing[AcquisitionPanel::kPeakDelay];
    for (const auto& row : hold) {
        p.sim.loop.Advance(row.afterMs);
        QTest::mousePress(up, Qt::LeftButton);
        expected += row.step;
        EXPECT_EQ(p.Text("peakDelay").toInt(), expected) << "after " << row.afterMs << " ms";
    }
    // After release and 9000 quiet ms, a press on Down steps by 1 again. Once that button is
    // released, the panel's stored timing holds the same value as the edit.
    QTest::mouseRelease(up, Qt::LeftButton);
    p.sim.loop.Advance(9000);
    // A new hold starts with steps of 1 again.
    QTest::mousePress(p.Get<CSpinButtons>("peakDelaySpin").Down(), Qt::LeftButton);
    EXPECT_EQ(p.Text("peakDelay").toInt(), expected - 1);
    QTest::mouseRelease(p.Get<CSpinButtons>("peakDelaySpin").Down(), Qt::LeftButton);
    EXPECT_EQ(p.sim.session.acquisition.timing[AcquisitionPanel::kPeakDelay], expected - 1);
}

TEST(CAcquisitionView, SoftSizesDriveBothRecordsAndHardStaysDisabled) {
    // The hard selector is never enabled. A soft choice sets the same binning factor on both the
    // buffer and the file record, here 3 for 5461. After sizes of 4096 are shown, picking 8192 is
    // held to the hard size, 4096.
    Pane p;
    Spectra& spectra = p.sim.session.spectra;
    spectra.file.SetShown(true);
    EXPECT_FALSE(p.Get<QComboBox>("hard").isEnabled());
    p.Choose("soft", 2); // 5461
    EXPECT_EQ(spectra.buffer.BinningFactor(), 3);
    EXPECT_EQ(spectra.file.BinningFactor(), 3);
    EXPECT_EQ(p.Get<QComboBox>("soft").currentText(), "5461");

    p.sim.session.acquisition.ShowSizes(4096, 4096);
    p.view.Refresh();
    EXPECT_EQ(p.Get<QComboBox>("hard").currentText(), "4096");
    p.Choose("soft", 1); // 8192, above the hard size
    EXPECT_EQ(p.Get<QComboBox>("soft").currentText(), "4096");
}

TEST(CAcquisitionView, TheConditionGroupIsLaidOutPerPlatform) {
    // Velusk shows the bias and cooling widgets and labels the detector row in °C. Kiramo hides
    // those five widgets and relabels the row, while the detector edit itself stays shown. The
    // snapshot records the Velusk layout as an image.
    Pane p;
    AnalyzerSession& s = p.sim.session;
    const char* veluskOnly[] = {"biasLabel", "bias", "coolingLabel", "cooling", "coolingScale"};
    s.identity.Apply(PlatformCommand::Velusk, s.spectra.buffer);
    p.view.Refresh();
    EXPECT_EQ(p.Get<QLabel>("detectorLabel").text(), "Detector Temp [C]");
    for (const char* name : veluskOnly)
        EXPECT_TRUE(p.Shown(name)) << name;
    test::Snapshot(p.view, "acquisition");

    s.identity.Apply(PlatformCommand::Kiramo, s.spectra.buffer);
    p.view.Refresh();
    EXPECT_EQ(p.Get<QLabel>("detectorLabel").text(), "INPUT D [V]");
    for (const char* name : veluskOnly)
        EXPECT_FALSE(p.Shown(name)) << name;
    EXPECT_TRUE(p.Shown("detector"));
}

TEST(CAcquisitionView, StartStopAndTimeStampFollowThePanelRules) {
    // Each check refreshes first, because the button states are read only after a refresh. With
    // the link closed only Time Stamp works, and its click asks the host for the time-stamp
    // dialog. Once connected, Start and Stop alternate as bit 0 of buffer register 16 follows the
    // device, and Time Stamp is off only while the device runs.
    Pane p;
    struct State {
        bool start, stop, timeStamp;
    };
    auto expect = [&](State want, const char* when) {
        p.view.Refresh();
        EXPECT_EQ(p.Get<QPushButton>("start").isEnabled(), want.start) << when;
        EXPECT_EQ(p.Get<QPushButton>("stop").isEnabled(), want.stop) << when;
        EXPECT_EQ(p.Get<QPushButton>("timeStamp").isEnabled(), want.timeStamp) << when;
    };
    expect({false, false, true}, "closed link");
    p.Click("timeStamp");
    EXPECT_EQ(p.sim.host.dialogs, std::vector<DialogKind>{DialogKind::TimeStamp});

    p.sim.Connect();
    expect({true, false, true}, "idle device");
    p.Click("start");
    // Steps the simulation until bit 0 of buffer register 16 reads back as set; the assertion
    // fails if that never happens.
    ASSERT_TRUE(p.sim.Run([&] { return p.Image().Bit(16, 0); }));
    expect({false, true, false}, "running device");
    p.Click("stop");
    ASSERT_TRUE(p.sim.Run([&] { return !p.Image().Bit(16, 0); }));
    expect({true, false, true}, "stopped device");
}

TEST(CAcquisitionView, ALoggerSeriesStartedFromThePaneWritesItsFiles) {
    // A count rate of 5000 with a 2 s preset and 3 runs. The folder comes from the host's scripted
    // answer, and starting from the pane runs the series until the logger turns itself off,
    // allowing up to 20000. The pane then shows 3 completed runs and an unchecked ENABLE box.
    // Exactly three files are written, run_0001 to run_0003 with the .qxs extension, and no
    // fourth.
    SimulatorOptions options;
    options.countRate = 5000;
    Pane p(options);
    const test::TempDir dir;
    p.sim.loop.SetUtc(2026, 6, 1, 8, 0, 1);
    p.sim.Connect();
    p.view.Refresh();
    p.Type("presetSeconds", "2");
    p.Type("runs", "3");
    p.sim.host.folderAnswer = dir.Path();
    p.Click("folderButton");
    ASSERT_EQ(p.sim.host.folderTitles.size(), 1u);
    // Only the first 14 characters of the folder dialog's title are compared; whatever follows
    // them is not checked.
    EXPECT_EQ(p.sim.host.folderTitles[0].substr(0, 14), "Select Folder|");
    // The folder edit shows the chosen folder with a trailing slash appended.
    EXPECT_EQ(p.Text("folder").toStdString(), dir.Path() + "/");
    p.Type("base", "run");
    p.Click("enable");
    // On failure, the count of host messages shows whether a message box kept the series from
    // being enabled.
    ASSERT_TRUE(p.Get<QCheckBox>("enable").isChecked()) << p.sim.host.Texts().size() << " messages";
    EXPECT_EQ(p.Get<QCheckBox>("enable").text(), "   ENABLE");

    p.Click("start");
    ASSERT_TRUE(p.sim.Run([&] { return !p.sim.session.logger.enabled; }, 20000));
    p.view.Refresh();
    EXPECT_EQ(p.Text("completed"), "3");
    EXPECT_FALSE(p.Get<QCheckBox>("enable").isChecked());
    for (int run = 1; run <= 3; ++run)
        EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/run_000" + std::to_string(run) + ".qxs")) << run;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/run_0004.qxs"));
}

} // namespace
} // namespace orvane
