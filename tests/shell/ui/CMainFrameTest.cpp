/*
 * Whole-window tests of CMainFrame, with a simulated instrument on a pseudo-terminal line as the
 * only listed port and the settings file in a private temporary folder. The Window fixture builds
 * the frame, points its link at the line and waits until the frame is visible. Modal dialogs are
 * answered by AnswerNext, which must be armed before the action that opens them, because trigger()
 * does not return while the dialog runs its own loop. The tests cover command enabling, clipboard
 * copies, an acquisition saved and reopened, the remembered chooser folder, the status bar, pane
 * captions, a port given by path, restored layouts, window size, the About box and the Calibration
 * pane.
 */
#include "shell/ui/CMainFrame.h"
#include "analysis/ui/CFixedColumnListCtrl.h"
#include "analysis/ui/CSpectrumPlotView.h"
#include "analysis/ui/CSpectrumWnd.h"
#include "base/ui/CDialogTag.h"
#include "base/ui/QtSettingsStore.h"
#include "model/ParameterMap.h"
#include "shell/SettingsPersistence.h"
#include "shell/ui/QtWindowLayout.h"
#include "simulator/SimulatedPorts.h"
#include "spectrum/SpectrumFileWriter.h"
#include "support/CalibrationPoints.h"
#include "support/PtyFixture.h"
#include "support/ScriptedHost.h"
#include "support/TempDir.h"
#include "support/ui/GuiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace orvane {
namespace {

// The window with the simulated instrument as its only port, settings in a private folder.
class Window {
public:
    // The line runs on the system clock, so these waits are real time. SIM0 is added to the port
    // list before the frame is built, so the frame's port list includes it.
    Window() : line(SystemClock::Instance()) {
        ports.Add("SIM0", line.Path());
        frame = std::make_unique<CMainFrame>(ports, QString::fromStdString(dir.File("settings.ini")));
        // Sets the link's port and speed directly, without going through the port settings dialog.
        frame->Session().link.SetPort(line.Path(), "SIM0", 921600);
        frame->show();
        EXPECT_TRUE(test::SpinUntil([&] { return frame->isVisible(); }));
    }
    bool Enabled(const char* name) const { return frame->Action(name)->isEnabled(); }
    QDockWidget& Pane(const char* name) const { return *frame->findChild<QDockWidget*>(name); }
    QString Caption() const { return Pane("SpectrumPane").windowTitle(); }
    // A spectrum file written from the buffer spectrum, with this tag.
    std::string WriteSpectrumFile(const std::string& path, const std::string& tag) {
        CSpectrum& buffer = frame->Session().spectra.buffer;
        buffer.SetTag(tag);
        EXPECT_TRUE(frame->Session().writer.Save(buffer, path));
        return path;
    }

    // Members are built in declaration order and destroyed in reverse. The frame is therefore
    // built after the folder, line and ports it uses, and destroyed before them.
    test::TempDir dir;
    test::SimulatedLine line;
    SimulatedPorts ports;
    std::unique_ptr<CMainFrame> frame;
};

// Answers the next modal dialog of type T, as a user would, once it is on the screen.
template <typename T> void AnswerNext(std::function<void(T&)> answer) {
    // Polls every 20 ms for the active modal widget of type T. The timer stops and schedules its
    // own deletion before answering, so a dialog opened from inside the answer is not answered by
    // the same timer. `answer` is copied into the lambda, so it outlives the caller's frame.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start(20);
}

// Types the name into the chooser's file-name field and presses Enter.
void TypeFileName(QFileDialog& dialog, const std::string& path) {
    // "fileNameEdit" is the object name of the name field in Qt's widget-based file dialog; the
    // assertion fails when the dialog has no such child. Enter then accepts the typed path.
    auto* field = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(field, nullptr);
    field->setText(QString::fromStdString(path));
    QTest::keyClick(field, Qt::Key_Return);
}

TEST(CMainFrame, WithTheFileSpectrumShownTheHardwareCommandsAreOff) {
    Window w;
    // The frame updates its commands only when asked, so each check follows UpdateCommands.
    w.frame->UpdateCommands();
    EXPECT_TRUE(w.Enabled("Connect"));
    EXPECT_TRUE(w.Enabled("Port"));
    w.frame->SpectrumPane()->ShowRecord(w.frame->Session().spectra.file);
    w.frame->UpdateCommands();
    for (const char* name : {"Connect", "Disconnect", "Port", "AutoConnect", "Start", "Stop", "Erase"})
        EXPECT_FALSE(w.Enabled(name)) << name;
}

TEST(CMainFrame, CtrlCCopiesTheSpectrumWindowAndDoesNotConnect) {
    // Ctrl+C must copy the spectrum window as an image and nothing more. The 300 ms wait with a
    // never-true predicate gives a stray connect time to show up, as an open port or frames at the
    // simulator.
    Window w;
    QApplication::clipboard()->clear();
    w.frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.frame.get()));
    QTest::keyClick(w.frame.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    test::SpinUntil([] { return false; }, 300);
    EXPECT_FALSE(w.frame->Session().link.PortOpen());
    EXPECT_EQ(w.line.Simulator().FramesReceived(), 0u);
}

TEST(CMainFrame, ConnectStartStopSaveAndOpenTheFile) {
    // Choosing the system time source stands in for the time-stamp dialog that a start would
    // otherwise need. The stop is confirmed on the simulated instrument itself, at bit 0 of its
    // register 16.
    Window w;
    AnalyzerSession& s = w.frame->Session();
    w.frame->Connect();
    ASSERT_TRUE(test::SpinUntil([&] { return s.link.Responding(); }));
    s.time.Choose(TimeSource::System); // as the time-stamp dialog's Use SYSTEM
    w.frame->UpdateCommands();
    ASSERT_TRUE(w.Enabled("Start"));
    w.frame->Action("Start")->trigger();
    auto counts = [&] {
        std::uint64_t total = 0;
        for (std::uint32_t c : s.spectra.buffer.HardCounts())
            total += c;
        return total;
    };
    ASSERT_TRUE(test::SpinUntil([&] { return counts() > 500; }, 10000));
    w.frame->UpdateCommands();
    ASSERT_TRUE(w.Enabled("Stop"));
    w.frame->Action("Stop")->trigger();
    ASSERT_TRUE(test::SpinUntil([&] { return (w.line.Simulator().Instrument().Register(16) & 1) == 0; }));

    const std::string path = w.dir.File("run7");
    // Two answers are armed before Save, one for the chooser and one for the tag dialog. Each
    // timer waits for its own dialog type, so the order in which the dialogs open does not matter
    // to them.
    AnswerNext<QFileDialog>([path](QFileDialog& d) { TypeFileName(d, path); });
    AnswerNext<CDialogTag>([](CDialogTag& d) {
        d.Field()->setText("Cs-137 check");
        d.accept();
    });
    w.frame->Action("Save")->trigger();
    // The name was typed without the extension, so the writer adds .qxs. On failure, the message
    // lists the folder's files and the log lines.
    ASSERT_TRUE(std::filesystem::exists(path + ".qxs")) << [&] {
        std::string names;
        for (const auto& e : std::filesystem::directory_iterator(w.dir.Path()))
            names += e.path().string() + " ";
        for (const auto& m : w.frame->Session().log.Lines())
            names += "| " + m.text;
        return names;
    }();

    // Reopening makes the file record active and brings back its tag and the counts at channels
    // 6620 and 6621. Every hardware command is off while the file is shown, even though the link
    // is still open.
    AnswerNext<QFileDialog>([path](QFileDialog& d) { TypeFileName(d, path + ".qxs"); });
    w.frame->Action("Open")->trigger();
    EXPECT_EQ(s.spectra.active, &s.spectra.file);
    EXPECT_EQ(s.spectra.file.Tag(), "Cs-137 check");
    EXPECT_GT(s.spectra.file.HardCounts()[6620] + s.spectra.file.HardCounts()[6621], 0u);
    for (const char* name : {"Disconnect", "Port", "Start", "Stop", "Erase"})
        EXPECT_FALSE(w.Enabled(name)) << name;
    test::Snapshot(*w.frame, "main-frame-file");
}

// Runs File > Open with the chooser answered by typing the path.
void OpenThroughTheMenu(Window& w, const std::string& path) {
    AnswerNext<QFileDialog>([path](QFileDialog& d) { TypeFileName(d, path); });
    w.frame->Action("Open")->trigger();
}

// Where the next file chooser starts (its folder and the name it offers); the chooser is cancelled.
struct ChooserStart {
    QString folder, name;
};
ChooserStart StartOfNextChooser(QAction* command) {
    // `start` is captured by reference. That works because the modal dialog's loop runs the answer
    // before trigger() returns. The chooser is rejected once it has been read.
    ChooserStart start;
    AnswerNext<QFileDialog>([&start](QFileDialog& d) {
        start.folder = d.directory().absolutePath();
        start.name = d.findChild<QLineEdit*>("fileNameEdit")->text();
        d.reject();
    });
    command->trigger();
    return start;
}

TEST(CMainFrame, OpenRemembersThePathAndNameForTheNextOpenAndSave) {
    // After an Open, both the next Open and the next Save start in the folder of the opened file
    // and offer its name.
    Window w;
    std::filesystem::create_directory(w.dir.File("spectra"));
    const std::string path = w.WriteSpectrumFile(w.dir.File("spectra/run7.qxs"), "Cs-137 check");
    OpenThroughTheMenu(w, path);
    ASSERT_EQ(w.frame->Session().spectra.file.Tag(), "Cs-137 check");
    const QString folder = QString::fromStdString(w.dir.File("spectra"));
    for (const char* command : {"Open", "Save"}) {
        const ChooserStart start = StartOfNextChooser(w.frame->Action(command));
        EXPECT_EQ(start.folder, folder) << command;
        EXPECT_EQ(start.name, "run7.qxs") << command;
    }
}

TEST(CMainFrame, TheStatusBarShowsTheCursorFromTheStartAndReadyAfterATip) {
    // The cursor field must be filled from the first show, not only after the mouse moves. Making
    // Open the active entry puts its status text in place of "Ready", and closing the menu with
    // Escape brings "Ready" back.
    Window w;
    QStatusBar* bar = w.frame->statusBar();
    bool cursorShown = false;
    for (const QLabel* field : bar->findChildren<QLabel*>())
        cursorShown |= field->text().startsWith("CURSOR:");
    EXPECT_TRUE(cursorShown) << "the cursor field is filled before the cursor first moves";
    EXPECT_EQ(bar->currentMessage(), "Ready");

    // The File menu opened from the keyboard: the highlighted entry's status text replaces "Ready" until
    // the menu closes.
    QMenu* file = w.frame->menuBar()->actions().front()->menu();
    file->popup(w.frame->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    file->setActiveAction(w.frame->Action("Open"));
    EXPECT_EQ(bar->currentMessage(), "Open Spectrum File");
    QTest::keyClick(file, Qt::Key_Escape);
    ASSERT_TRUE(test::SpinUntil([&] { return !file->isVisible(); }));
    EXPECT_EQ(bar->currentMessage(), "Ready");
}

TEST(CMainFrame, CopySpectrumTakesThePlotAreaOrTheWholePaneWithItsFrame) {
    Window w;
    CSpectrumPlotView& plot = w.frame->SpectrumPane()->ActiveView();
    ASSERT_TRUE(test::SpinUntil([&] { return !plot.Canvas().isNull(); }));
    // The plot area ends where the scroll bars begin.
    QSize area;
    // The horizontal bar's y gives the area's height and the vertical bar's x gives its width.
    for (const QScrollBar* bar : plot.findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Horizontal)
            area.setHeight(bar->y());
        else
            area.setWidth(bar->x());
    }
    w.frame->Action("CopySpectrum")->trigger();
    const QImage spectrum = QApplication::clipboard()->image();
    EXPECT_EQ(spectrum.size(), area);
    // Both images are converted to RGB32 so that only the pixels are compared, not the storage
    // format.
    EXPECT_EQ(spectrum.convertToFormat(QImage::Format_RGB32),
              plot.Canvas().convertToFormat(QImage::Format_RGB32))
        << "the plot as drawn, pixel for pixel";

    // Copy Window grabs the dock widget with its title bar, so the image is as large as the dock
    // and taller than the pane inside it.
    w.frame->Action("CopyWindow")->trigger();
    const QImage window = QApplication::clipboard()->image();
    EXPECT_EQ(window.size(), w.Pane("SpectrumPane").size());
    EXPECT_GT(window.height(), w.frame->SpectrumPane()->height()) << "the pane's title bar is part of it";
}

TEST(CMainFrame, TheSpectrumPaneCaptionNamesTheFileOrThePortOfTheShownRecord) {
    // The caption names the port once the link answers, and it names the file and tag while the
    // file record is shown. Clicking tab 0 shows the hardware record again with the port name.
    // Disconnect drops the port from the caption at once, and it stays dropped after the port has
    // really closed.
    Window w;
    EXPECT_EQ(w.Caption(), "Hardware Spectrum");
    w.frame->Connect();
    ASSERT_TRUE(test::SpinUntil([&] { return w.frame->Session().link.Responding(); }));
    EXPECT_EQ(w.Caption(), "Hardware Spectrum @ SIM0");

    OpenThroughTheMenu(w, w.WriteSpectrumFile(w.dir.File("run7.qxs"), "Cs-137 check"));
    EXPECT_EQ(w.Caption(), "FILE: run7.qxs  (Cs-137 check)");

    QTabBar* tabs = w.frame->SpectrumPane()->Tabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(w.Caption(), "Hardware Spectrum @ SIM0");

    w.frame->Action("Disconnect")->trigger();
    EXPECT_EQ(w.Caption(), "Hardware Spectrum");
    ASSERT_TRUE(test::SpinUntil([&] { return !w.frame->Session().link.PortOpen(); }));
    EXPECT_EQ(w.Caption(), "Hardware Spectrum");
}

TEST(CMainFrame, APortGivenByItsPathIsWhatConnectOpens) {
    // No ports are listed, so the port is given by its path alone. Normal speed is logged and then
    // used as 460800 baud, and the caption names the full path because there is no short name.
    test::TempDir dir;
    test::SimulatedLine line(SystemClock::Instance());
    SimulatedPorts noPorts;
    CMainFrame frame(noPorts, QString::fromStdString(dir.File("settings.ini")));
    frame.show();
    frame.UsePort(line.Path(), ComPortSettings::kNormal);
    ASSERT_FALSE(frame.Session().log.Lines().empty());
    EXPECT_TRUE(
        frame.Session().log.Lines().back().text.ends_with(">> Set port: " + line.Path() + "; NORMAL SPEED"))
        << frame.Session().log.Lines().back().text;
    frame.UpdateCommands();
    frame.Action("Connect")->trigger();
    ASSERT_TRUE(test::SpinUntil([&] { return frame.Session().link.Responding(); }));
    EXPECT_EQ(frame.Session().link.Baud(), 460800u);
    EXPECT_EQ(frame.findChild<QDockWidget*>("SpectrumPane")->windowTitle(),
              QString::fromStdString("Hardware Spectrum @ " + line.Path()));
}

// What a stored "AppState" leaves of the panes after a start: which are hidden, and which share the
// "Spectrum Info" pane's place as tabs (where the factory layout puts ACQUISITION and Calibration).
struct RestoredPanes {
    std::set<QString> hidden, tabbedWithInfo;
};
// Stores the layout bytes in the settings file before the frame is built, so the frame reads them
// at start. The result lists the panes left hidden and the panes tabbed with Spectrum Info.
RestoredPanes RestoreAtStart(const std::string& settings, const QByteArray& layout) {
    QtSettingsStore store(QString::fromStdString(settings));
    store.SetBytes(SettingsPersistence::kToolkitKey, SettingsPersistence::kLayout,
                   std::vector<std::uint8_t>(layout.begin(), layout.end()));
    SimulatedPorts ports;
    CMainFrame frame(ports, QString::fromStdString(settings));
    frame.show();
    RestoredPanes panes;
    for (QDockWidget* pane : frame.findChildren<QDockWidget*>()) {
        if (pane->isHidden())
            panes.hidden.insert(pane->objectName());
    }
    for (QDockWidget* tab : frame.tabifiedDockWidgets(frame.findChild<QDockWidget*>("SpectrumInfoPane")))
        panes.tabbedWithInfo.insert(tab->objectName());
    return panes;
}

QByteArray AsBytes(const std::vector<std::uint8_t>& layout) {
    // Copies the byte vector into a QByteArray, so both layout encodings can be handled alike.
    return QByteArray(reinterpret_cast<const char*>(layout.data()), static_cast<qsizetype>(layout.size()));
}

TEST(CMainFrame, ALayoutSavedWithOtherPanesIsRefusedAndTheFactoryLayoutHolds) {
    // Both encodings of the three-pane window, Qt's own saveState and QtWindowLayout's, are
    // refused: nothing is hidden and the factory tabs stay. A layout saved from this window with
    // EventsPane hidden comes back with exactly that pane hidden. The inner block destroys its
    // frame before RestoreAtStart builds a new one on the same settings file.
    test::TempDir dir;
    const std::string settings = dir.File("settings.ini");
    // The window as it was before the ACQUISITION and Calibration panes. Restoring its layout would stack
    // the new panes under "Spectrum Info", taller than the screen.
    QMainWindow older;
    older.setDockNestingEnabled(true);
    const std::pair<const char*, Qt::DockWidgetArea> panes[] = {
        {"SpectrumPane", Qt::LeftDockWidgetArea},
        {"EventsPane", Qt::BottomDockWidgetArea},
        {"SpectrumInfoPane", Qt::RightDockWidgetArea}};
    for (const auto& [name, area] : panes) {
        auto* pane = new QDockWidget(name, &older);
        pane->setObjectName(name);
        pane->setWidget(new QWidget);
        older.addDockWidget(area, pane);
    }
    older.resize(1280, 820);
    older.show();
    const std::set<QString> factoryTabs = {"AcquisitionPane", "CalibrationPane"};
    const QByteArray layouts[] = {older.saveState(1), AsBytes(QtWindowLayout::SaveLayout(older))};
    for (const QByteArray& layout : layouts) {
        const RestoredPanes restored = RestoreAtStart(settings, layout);
        EXPECT_TRUE(restored.hidden.empty());
        EXPECT_EQ(restored.tabbedWithInfo, factoryTabs);
    }

    // A layout of this build's panes is restored as it was saved.
    QByteArray current;
    {
        SimulatedPorts ports;
        CMainFrame frame(ports, QString::fromStdString(settings));
        frame.show();
        frame.findChild<QDockWidget*>("EventsPane")->hide();
        current = AsBytes(QtWindowLayout::SaveLayout(frame));
    }
    EXPECT_EQ(RestoreAtStart(settings, current).hidden, std::set<QString>{"EventsPane"});
}

TEST(CMainFrame, TheWindowFitsALaptopScreenWithItsStatusBar) {
    // The 100 ms wait with a never-true predicate lets the resize and layout finish before the
    // geometry is read. The status bar must lie wholly inside the window.
    Window w;
    // A 1366 x 768 screen less its panel and the window's title bar.
    w.frame->resize(1280, 700);
    test::SpinUntil([] { return false; }, 100);
    EXPECT_EQ(w.frame->size(), QSize(1280, 700));
    const QRect bar = w.frame->statusBar()->geometry();
    EXPECT_TRUE(w.frame->rect().contains(bar)) << bar.y() << " " << bar.height();
    // The room goes to the spectrum, not to the log below it.
    EXPECT_GT(w.Pane("SpectrumPane").height(), 2 * w.Pane("EventsPane").height());
}

TEST(CMainFrame, TheAboutBoxShowsVersion850) {
    Window w;
    QString text;
    AnswerNext<QMessageBox>([&text](QMessageBox& box) {
        text = box.text();
        box.accept();
    });
    w.frame->Action("About")->trigger();
    EXPECT_EQ(text, "Orvane-MCA, Version 8.50");
}

// A spectrum file (hard and soft size 16384) whose selected input holds two enabled keV points, 100 → 20
// and 3310 → 661.657, stored out of channel order; register 18 selects input B when `inputB` is set.
std::string WriteCalibratedFile(const test::TempDir& dir, bool inputB) {
    // Register 18 bit 14 selects input B, and the points go into stored calibration 1 for B and 0
    // for A. The pair 100 → 20 and 3310 → 661.657 is stored with the higher channel first. A units
    // value of 2 is what the pane later shows as keV.
    CSpectrum s(false);
    s.SetShown(true);
    s.Image().Set(reg::kInput, inputB ? 1 << 14 : 0);
    CalibrationSet& cal = s.StoredCalibration(inputB ? 1 : 0);
    test::SetPoints(cal, {{3310, 661.657}, {100, 20}});
    cal.enabled = 1;
    cal.units = 2;
    test::ScriptedHost host;
    const std::string path = dir.File(inputB ? "input-b.qxs" : "input-a.qxs");
    EXPECT_TRUE(SpectrumFileWriter(host).Save(s, path));
    return path;
}

// What the Calibration pane shows, read from its widgets.
struct CalibrationPane {
    // Reads the pane's widgets by object name. Channels() takes column 0 of each row in the points
    // list, as displayed.
    explicit CalibrationPane(CMainFrame& frame)
        : view(frame.findChild<QDockWidget*>("CalibrationPane")->widget()) {}
    bool Enabled() const { return view->findChild<QCheckBox*>("enable")->isChecked(); }
    std::string Unit() const { return view->findChild<QComboBox*>("units")->currentText().toStdString(); }
    std::string Label(const char* name) const { return view->findChild<QLabel*>(name)->text().toStdString(); }
    std::vector<std::string> Channels() const {
        auto* list = view->findChild<CFixedColumnListCtrl*>("points");
        std::vector<std::string> texts;
        for (int row = 0; row < list->rowCount(); ++row)
            texts.push_back(list->item(row, 0)->text().toStdString());
        return texts;
    }
    QWidget* view;
};

using Rows = std::vector<std::string>;

std::string Text(const char* format, double value) {
    // Formats the value with a printf-style format, the way the pane's labels are compared.
    return QString::asprintf(format, value).toStdString();
}

void Open(Window& w, const std::string& path) {
    // The assertion returns only from this helper when the file record does not become active.
    AnswerNext<QFileDialog>([path](QFileDialog& d) { TypeFileName(d, path); });
    w.frame->Action("Open")->trigger();
    ASSERT_EQ(w.frame->Session().spectra.active, &w.frame->Session().spectra.file);
}

TEST(CMainFrame, TheCalibrationPaneFollowsOpenSoftSizeAndCopyCalibration) {
    // The slope is 641.657 / 3210, about 0.1999 keV a channel. The pane lists the points in
    // channel order even though the file stores them reversed. At soft size 1024 the factor is 16,
    // so channels 100 and 3310 show as 6.25 and 206.88 and b grows 16 times. Going back to 16384
    // restores the points, and the stored channel is still 3310.
    Window w;
    AnalyzerSession& s = w.frame->Session();
    const CalibrationPane pane(*w.frame);
    const double slope = (661.657 - 20.0) / 3210.0;

    Open(w, WriteCalibratedFile(w.dir, false));
    EXPECT_TRUE(pane.Enabled());
    EXPECT_EQ(pane.Unit(), "keV");
    EXPECT_EQ(pane.Channels(), Rows({"  100.00", " 3310.00"}));
    EXPECT_EQ(pane.Label("b"), Text("b = %8.4f", slope));

    // Spectrum > Soft Size 1024 (factor 16), then back: the points stay where they were.
    const int position1024 = 7, position16384 = 0;
    ASSERT_EQ(AcquisitionPanel::SoftSizes()[position1024], 1024);
    w.frame->Action(QString("Soft%1").arg(position1024))->trigger();
    ASSERT_EQ(s.spectra.file.BinningFactor(), 16);
    EXPECT_EQ(pane.Channels(), Rows({"    6.25", "  206.88"}));
    EXPECT_EQ(pane.Label("b"), Text("b = %8.4f", slope * 16));
    w.frame->Action(QString("Soft%1").arg(position16384))->trigger();
    EXPECT_EQ(pane.Channels(), Rows({"  100.00", " 3310.00"}));
    EXPECT_EQ(pane.Label("b"), Text("b = %8.4f", slope));
    EXPECT_EQ(s.spectra.file.StoredCalibration(0).channel[1], 3310.0) << "what a save would write";

    // Spectrum > Copy Calibration > Buffer to File replaces what the file spectrum shows.
    CalibrationSet& buffer = s.spectra.buffer.StoredCalibration(0);
    buffer.count = 1;
    buffer.channel[0] = 500;
    buffer.energy[0] = 100;
    buffer.units = 1;
    w.frame->Action("CalBufferToFile")->trigger();
    EXPECT_FALSE(pane.Enabled());
    EXPECT_EQ(pane.Unit(), " eV");
    EXPECT_EQ(pane.Channels(), Rows({"  500.00"}));
    EXPECT_EQ(pane.Label("b"), "b =   1.0000");
}

// Copying registers can change the record's selected input (register 18 bit 14), and with it the
// calibration the pane edits.
TEST(CMainFrame, TheCalibrationPaneFollowsCopyRegisters) {
    // The buffer's input B gets one point at channel 400, while the buffer selects input A.
    // Copying buffer registers to the file switches the file to input A, whose calibration is
    // empty. Copying file registers to the buffer needs the open link and a confirmation box,
    // answered Ok and armed before the trigger. It moves the buffer to input B, and the pane then
    // lists 400.
    Window w;
    AnalyzerSession& s = w.frame->Session();
    const CalibrationPane pane(*w.frame);
    CalibrationSet& bufferB = s.spectra.buffer.StoredCalibration(1);
    bufferB.count = 1;
    bufferB.channel[0] = 400;
    bufferB.energy[0] = 100;
    w.frame->Connect();
    ASSERT_TRUE(test::SpinUntil([&] { return s.link.Responding(); }));
    ASSERT_EQ(s.spectra.buffer.SelectedInput(), 0);
    const std::string file = WriteCalibratedFile(w.dir, true);

    Open(w, file);
    EXPECT_EQ(pane.Channels(), Rows({"  100.00", " 3310.00"}));
    w.frame->UpdateCommands();
    w.frame->Action("RegistersBufferToFile")->trigger();
    EXPECT_EQ(s.spectra.file.SelectedInput(), 0);
    EXPECT_TRUE(pane.Channels().empty());
    EXPECT_FALSE(pane.Enabled());

    Open(w, file);
    w.frame->SpectrumPane()->ShowRecord(s.spectra.buffer);
    EXPECT_TRUE(pane.Channels().empty());
    AnswerNext<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
    w.frame->UpdateCommands();
    w.frame->Action("RegistersFileToBuffer")->trigger();
    EXPECT_EQ(s.spectra.buffer.SelectedInput(), 1);
    EXPECT_EQ(pane.Channels(), Rows({"  400.00"}));
}

} // namespace
} // namespace orvane
