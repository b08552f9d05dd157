/*
 * Builds the analyzer's main window and wires every view and command to the session. The
 * constructor creates the session's collaborators in member order, then the dock panes, menus,
 * toolbars and keys, and then loads stored settings. Each command is a QAction kept by name in
 * actions_, so toolbars, keys and UpdateCommands reach the same action through Action(). Every
 * triggered action re-runs UpdateCommands, so enable and check states follow the session. The
 * order of the build steps matters: menus list the panes' dock toggles, and toolbars and keys look
 * up actions the menus made.
 */
#include "shell/ui/CMainFrame.h"

#include "analysis/ui/CCalibrationView.h"
#include "analysis/ui/CSpectrumInfoView.h"
#include "analysis/ui/CSpectrumWnd.h"
#include "device/ui/CComPortDlg.h"
#include "model/ParameterMap.h"
#include "session/ui/CFindComPort.h"
#include "shell/ui/CAcquisitionView.h"
#include "shell/ui/COutputWnd.h"
#include "shell/ui/LogindSleepWatcher.h"
#include "timesvc/ui/CTimeUTC.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

namespace orvane {

namespace {

// A panel form keeps the size its layout needs; a pane smaller than that scrolls it, as a form view does,
// so the panes never make the window taller than the screen.
QWidget* Scrolled(QWidget* form) {
    // With setWidgetResizable the form stretches to fill a larger pane. Scroll bars appear only
    // when the pane is smaller than the form's layout minimum.
    auto* area = new QScrollArea;
    area->setWidget(form);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

} // namespace

// The initializers run in declaration order, so poster_, clock_, host_ and store_ exist before
// session_ takes references to them.
CMainFrame::CMainFrame(PortEnumerator& ports, const QString& settingsFile, QWidget* parent)
    : QMainWindow(parent), clock_(SystemClock::Instance()), host_(this), store_(settingsFile),
      persistence_(store_), settings_(persistence_, *this), session_(poster_, clock_, host_, store_),
      ports_(ports) {
    setWindowTitle("Orvane-MCA");
    setDockNestingEnabled(true);
    resize(1280, 820);
    settings_.LoadTheme();
    settings_.ApplyTheme();
    // Registers the frame as the session's DeviceLinkListener. The destructor clears this before
    // the frame goes away.
    session_.SetViews(this);
    host_.SetDialog(DialogKind::TimeStamp,
                    [this] { RunTimeStampDialog(this, poster_, clock_, session_.time, clockSetter_); });
    host_.SetDialog(DialogKind::Colours, [this] { spectrum_->AdjustColours(); });
    // The two status fields must exist before BuildPanes, which connects the spectrum's status
    // signals to them and sets their first texts.
    roiField_ = new QLabel(this);
    cursorField_ = new QLabel(this);
    // Panes come first: the View menu lists their dock toggles, and BuildToolbars adds to the
    // panes menu that BuildMenus creates.
    BuildPanes();
    BuildMenus();
    BuildToolbars();
    BuildKeys();
    statusBar()->showMessage("Ready");
    // The message field says "Ready" whenever no status text (a command's description) is shown.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        // An empty message means a status tip was just cleared. Showing "Ready" emits
        // messageChanged again, but with non-empty text, so the handler does not loop.
        if (text.isEmpty())
            statusBar()->showMessage("Ready");
    });
    // Sizing each field from sample text with seven-digit figures, plus 12 px, keeps the fields
    // from changing width as the numbers change.
    roiField_->setMinimumWidth(fontMetrics().horizontalAdvance("ROI 1234567:1234567 WIDTH: 1234567") + 12);
    cursorField_->setMinimumWidth(fontMetrics().horizontalAdvance("CURSOR: 1234567  COUNTS: 1234567") + 12);
    statusBar()->addPermanentWidget(roiField_);
    statusBar()->addPermanentWidget(cursorField_);
    // Runs after the panes and toolbars exist, because it sets colours on spectrum_, refreshes
    // calibration_ and restores the toolbar and dock state.
    LoadSettings();
    // Only connected here; showEvent starts the timer on the first show.
    connect(&linkTimer_, &QTimer::timeout, this, [this] { session_.link.OnLinkTimer(); });
    // The first callback hands the session a ready function to call once it has suspended. The
    // second callback reapplies the theme.
    sleep_ =
        new LogindSleepWatcher([this](std::function<void()> ready) { session_.Suspend(std::move(ready)); },
                               [this] { settings_.ApplyTheme(); }, this);
    UpdateCommands();
}

// Stops the ticks and detaches the session's calls into the frame, including the caption callback
// that holds the spectrum dock's pointer, before members and child widgets are destroyed.
CMainFrame::~CMainFrame() {
    linkTimer_.stop();
    session_.SetViews(nullptr);
    session_.onSpectrumCaption = nullptr;
}

// Returns nullptr for an unknown name. UpdateCommands, BuildKeys and the toolbars dereference the
// result, so every name they use must already have been added.
QAction* CMainFrame::Action(const QString& name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

// A null menu makes an action reached only through a toolbar or a key. A repeated name replaces
// the map entry, but the earlier action stays alive as a child of this frame.
QAction* CMainFrame::AddAction(QMenu* menu, const QString& name, const QString& text,
                               std::function<void()> run) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        run();
        // Re-evaluates all rules after every command, so a command's effect on the other commands
        // shows at once.
        UpdateCommands();
    });
    if (menu)
        menu->addAction(action);
    actions_[name] = action;
    return action;
}

// "Status text\nTooltip", as the command table gives them.
void CMainFrame::Describe(QAction* action, const QString& tipPair) {
    // Example: "Start Spectrum Acquisition\nStart" gives the status tip "Start Spectrum
    // Acquisition" and the tooltip "Start". With no newline, cut is -1; left(-1) returns the whole
    // string, and the tooltip is the whole string too.
    const int cut = tipPair.indexOf('\n');
    action->setStatusTip(tipPair.left(cut));
    action->setToolTip(cut < 0 ? tipPair : tipPair.mid(cut + 1));
    // Toolbar buttons show the short name, not the menu caption with its shortcut text.
    action->setIconText(action->toolTip().trimmed());
}

void CMainFrame::BuildPanes() {
    // The object name is what a saved Qt window state matches a dock by, and docks_ keeps the dock
    // under that same name.
    auto dock = [this](const QString& caption, const QString& name, QWidget* widget,
                       Qt::DockWidgetArea area) {
        auto* d = new QDockWidget(caption, this);
        d->setObjectName(name);
        d->setWidget(widget);
        addDockWidget(area, d);
        docks_[name] = d;
        return d;
    };
    spectrum_ = new CSpectrumWnd(session_.spectra, this);
    QDockWidget* spectrumDock = dock("Spectrum", "SpectrumPane", spectrum_, Qt::LeftDockWidgetArea);
    // The log gets its width measure before the events view is created from it.
    session_.log.SetWidthFunction(COutputWnd::ListTextWidth());
    events_ = new COutputWnd(session_.log, this);
    QDockWidget* eventsDock = dock("Events", "EventsPane", events_, Qt::BottomDockWidgetArea);
    info_ = new CSpectrumInfoView(session_.info, session_.calibration, this);
    QDockWidget* infoDock =
        dock("Spectrum Info", "SpectrumInfoPane", Scrolled(info_), Qt::RightDockWidgetArea);
    acquisition_ = new CAcquisitionView(session_, host_, clock_, this);
    QDockWidget* acquisitionDock =
        dock("ACQUISITION", "AcquisitionPane", Scrolled(acquisition_), Qt::RightDockWidgetArea);
    calibration_ = new CCalibrationView(session_.calibration, this);
    QDockWidget* calibrationDock =
        dock("Calibration", "CalibrationPane", Scrolled(calibration_), Qt::RightDockWidgetArea);
    // The three right-hand panes share one tab area, with the info pane's tab in front.
    tabifyDockWidget(infoDock, acquisitionDock);
    tabifyDockWidget(acquisitionDock, calibrationDock);
    infoDock->raise();
    calibration_->onCalibrationChanged = [this] {
        info_->Update(*session_.spectra.active);
        spectrum_->RedrawAll();
    };
    info_->onCalibrationToggled = [this] { calibration_->Refresh(); }; // "CAL" mirrors "ENABLE CALIBRATION"
    // With no central widget, the docks share the whole window.
    setCentralWidget(nullptr);
    // The factory layout: the spectrum takes the room, the figures beside it, the log below. The sizes
    // are set in a window of the usual size (the constructor's), so they keep their proportions.
    resizeDocks({spectrumDock, infoDock}, {900, 320}, Qt::Horizontal);
    resizeDocks({spectrumDock, eventsDock}, {560, 140}, Qt::Vertical);

    connect(spectrum_, &CSpectrumWnd::activeChanged, this, [this](CSpectrum*) {
        acquisition_->Refresh(); // the calibration pane follows the record's reload by itself
        UpdateCommands();
    });
    connect(spectrum_, &CSpectrumWnd::cursorMoved, this, [this] { info_->Update(*session_.spectra.active); });
    connect(spectrum_, &CSpectrumWnd::cursorStatusChanged, this,
            [this](const QString& text) { cursorField_->setText(text); });
    connect(spectrum_, &CSpectrumWnd::roiStatusChanged, this,
            [this](const QString& text) { roiField_->setText(text); });
    // The signals fire only on change, so the fields get their first texts here.
    cursorField_->setText(spectrum_->CursorStatus());
    roiField_->setText(spectrum_->RoiStatus());
    // The acquisition panel shows the hard and soft sizes of whichever record's plot has focus.
    connect(spectrum_, &CSpectrumWnd::plotFocused, this, [this](CSpectrum* record) {
        session_.acquisition.ShowSizes(record->HardSize(), record->SoftSize());
    });
    session_.calibration.requestFullRedraw = [this] { spectrum_->RedrawAll(); };
    // Captures the dock's pointer, which is why the destructor clears this callback.
    session_.onSpectrumCaption = [spectrumDock](const std::string& caption) {
        spectrumDock->setWindowTitle(QString::fromStdString(caption));
    };
}

void CMainFrame::BuildMenus() {
    BuildFileMenu();
    BuildEditAndViewMenus();
    BuildHardwareMenu();
    BuildSpectrumMenu();
    QMenu* help = menuBar()->addMenu("&Help");
    Describe(AddAction(help, "About", "&About OrvaneMCA...", [this] { session_.commands.About(); }),
             "About Orvane-MCA\nAbout");
}

void CMainFrame::BuildFileMenu() {
    QMenu* file = menuBar()->addMenu("&File");
    Describe(AddAction(file, "Open", "&Open Spectrum", [this] { OpenSpectrum(); }),
             "Open Spectrum File\nOpen");
    Describe(
        AddAction(file, "Save", "&Save Spectrum As...",
                  [this] { session_.saveOrExport.Run(SpectrumFileCommand::Save, *session_.spectra.active); }),
        "Save Spectrum File\nSave");
    QMenu* exports = file->addMenu("&Export Spectrum To...");
    struct Export {
        const char *menu, *entry, *name;
        SpectrumFileCommand command;
    } entries[] = {{"CSV File", "Hard Size", "CsvHard", SpectrumFileCommand::CsvHard},
                   {"CSV File", "Soft Size", "CsvSoft", SpectrumFileCommand::CsvSoft},
                   {"CHN File", "Hard Size", "ChnHard", SpectrumFileCommand::ChnHard},
                   {"CHN File", "Soft Size", "ChnSoft", SpectrumFileCommand::ChnSoft}};
    // Creates each export submenu once, on the first entry that names it. For example, both "CSV
    // File" entries land in one submenu, which gives two submenus with two entries each.
    std::map<QString, QMenu*> kinds;
    for (const Export& e : entries) {
        QMenu*& kind = kinds[e.menu];
        if (!kind)
            kind = exports->addMenu(e.menu);
        // Copies the command into a local so the lambda captures a value, not the loop's
        // reference.
        const SpectrumFileCommand command = e.command;
        AddAction(kind, e.name, e.entry, [this, command] {
            session_.saveOrExport.Run(command, *session_.spectra.active);
            spectrum_->RedrawAll();
        });
    }
    file->addSeparator();
    // close() goes through closeEvent, which saves settings and releases the device.
    Describe(AddAction(file, "Exit", "E&xit", [this] { close(); }),
             "Quit the application; prompts to save documents\nExit");
}

void CMainFrame::BuildEditAndViewMenus() {
    QMenu* edit = menuBar()->addMenu("&Edit");
    QMenu* copy = edit->addMenu("Copy Spectrum");
    AddAction(copy, "CopySpectrum", "Spectrum", [this] { CopySpectrum(false); });
    AddAction(copy, "CopyWindow", "Window", [this] { CopySpectrum(true); });

    QMenu* view = menuBar()->addMenu("&View");
    panesMenu_ = view->addMenu("&Toolbars and  Windows");
    // docks_ is a std::map, so the toggles appear sorted by object name, not in creation order.
    for (const auto& [name, d] : docks_)
        panesMenu_->addAction(d->toggleViewAction());
    // Qt flips the action's check when it is triggered, and the lambda flips the bar's visibility,
    // so both start true and stay in step.
    QAction* status = AddAction(view, "StatusBar", "&Status Bar",
                                [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    status->setCheckable(true);
    status->setChecked(true);
    Describe(status, "Show or hide the status bar\nToggle Status Bar");
    QMenu* look = view->addMenu("&Application Look");
    QMenu* more = nullptr;
    // A QActionGroup is exclusive by default, so only one theme stays checked.
    auto* themes = new QActionGroup(this);
    for (const auto& item : settings_.ThemeMenu()) {
        QMenu* where = look;
        if (item.inMoreStyles) {
            // The "More Styles" submenu is made on the first item that asks for it, so it does not
            // appear when no item does.
            if (!more)
                more = look->addMenu("&More Styles");
            where = more;
        }
        const int id = item.id;
        QAction* a = AddAction(where, QString("Theme%1").arg(id), QString::fromStdString(item.caption),
                               [this, id] { settings_.ChooseTheme(id); });
        a->setCheckable(true);
        a->setChecked(item.checked);
        themes->addAction(a);
    }
    Describe(AddAction(view, "RestoreLayout", "Restore Layout", [this] { settings_.RestoreLayout(); }),
             "Restore Last Layout\nLast Application Layout");
    Describe(
        AddAction(view, "DefaultLayout", "Default  Layout", [this] { settings_.RestoreDefaultLayout(); }),
        "Default Layout\nDefault Application Layout");
}

void CMainFrame::BuildHardwareMenu() {
    QMenu* hw = menuBar()->addMenu("Hard&ware");
    QMenu* platform = hw->addMenu("Platfor&m\tCtrl+m");
    for (const auto& [caption, command] : ShellCommands::PlatformMenu()) {
        const PlatformCommand c = command;
        QAction* a = AddAction(platform, QString("Platform") + caption, caption,
                               [this, c] { session_.commands.ChoosePlatform(c); });
        a->setCheckable(true);
        // Kept so UpdateCommands can set each platform's check from the session.
        platformChecks_.emplace_back(a, c);
    }
    Describe(AddAction(hw, "Port", "&Port\tCtrl+P", [this] { Port(); }), "Communications Port\nPort");
    Describe(AddAction(hw, "AutoConnect", "&AutoConnect\tCtrl+A", [this] { AutoConnect(); }),
             "Auto Connect Hardware\nAuto Port");
    Describe(AddAction(hw, "Connect", "&Connect\tCtrl+C", [this] { Connect(); }),
             "Connect to Hardware\nConnect");
    Describe(AddAction(hw, "Disconnect", "&Disconnect\tCtrl+D", [this] { session_.link.Disconnect(); }),
             "Disconnect from Hardware\nDisconnect");
    QMenu* registers = hw->addMenu("Copy Registers");
    AddAction(registers, "RegistersBufferToFile", "Buffer to File",
              [this] { session_.commands.CopyRegistersBufferToFile(); });
    AddAction(registers, "RegistersFileToBuffer", "File to Buffer",
              [this] { session_.commands.CopyRegistersFileToBuffer(); });
    AddAction(hw, "AboutHardware", "About Hardware", [this] {
        const HardwareInfo info = AboutHardware(*session_.spectra.active, session_.link.Period().Us());
        host_.MessageBox(info.text, info.caption, MessageIcon::None, MessageButtons::Ok);
    });
    // These three have no menu; they are reached from the Hardware Control toolbar and the keys.
    Describe(AddAction(nullptr, "Start", "Start", [this] { session_.acquisition.Start(); }),
             "Start Spectrum Acquisition\nStart");
    Describe(AddAction(nullptr, "Stop", "Stop", [this] { session_.acquisition.Stop(); }),
             "Stop Spectrum Acquisition\nStop");
    Describe(AddAction(nullptr, "Erase", "Erase", [this] { session_.acquisition.Reset(); }),
             "Erase Spectrum\nErase");
}

void CMainFrame::BuildSpectrumMenu() {
    QMenu* spectrum = menuBar()->addMenu("&Spectrum");
    QMenu* soft = spectrum->addMenu("&Soft Size");
    const auto& sizes = AcquisitionPanel::SoftSizes();
    // The names Soft0, Soft1 and so on are the ones UpdateCommands rebuilds from the same size
    // list.
    for (int i = 0; i < static_cast<int>(sizes.size()); ++i)
        AddAction(soft, QString("Soft%1").arg(i), QString::number(sizes[static_cast<std::size_t>(i)]),
                  [this, i] { session_.commands.ChooseSoftSize(i); })
            ->setCheckable(true);
    AddAction(spectrum, "Color", "&Color", [this] { host_.RunDialog(DialogKind::Colours); });
    QMenu* roi = spectrum->addMenu("&ROI Mode");
    // The two modes have no action group. Qt toggles the clicked check, and the following
    // UpdateCommands resets both checks from GetRoiMode.
    AddAction(roi, "MarkOver", "Mark Over", [this] {
        spectrum_->SetRoiMode(RoiMode::MarkOver);
    })->setCheckable(true);
    AddAction(roi, "FromCursor", "From Cursor", [this] {
        spectrum_->SetRoiMode(RoiMode::FromCursor);
    })->setCheckable(true);
    QMenu* copyRoi = spectrum->addMenu("Copy ROI");
    AddAction(copyRoi, "RoiFileToBuffer", "File to Buffer", [this] {
        session_.commands.CopyRoiFileToBuffer();
        spectrum_->RedrawAll();
    });
    AddAction(copyRoi, "RoiBufferToFile", "Buffer to File", [this] {
        session_.commands.CopyRoiBufferToFile();
        spectrum_->RedrawAll();
    });
    QMenu* copyCal = spectrum->addMenu("Copy Calibration");
    AddAction(copyCal, "CalFileToBuffer", "File to Buffer",
              [this] { session_.commands.CopyCalibrationFileToBuffer(); });
    AddAction(copyCal, "CalBufferToFile", "Buffer to File",
              [this] { session_.commands.CopyCalibrationBufferToFile(); });
}

void CMainFrame::BuildToolbars() {
    // Uses panesMenu_, so this step must follow BuildEditAndViewMenus.
    auto bar = [this](const QString& caption, const QString& name) {
        QToolBar* t = addToolBar(caption);
        t->setObjectName(name);
        toolbars_.push_back(t);
        panesMenu_->addAction(t->toggleViewAction());
        return t;
    };
    QToolBar* standard = bar("Standard", "StandardBar");
    standard->addAction(Action("About"));
    standard->addSeparator();
    standard->addAction(Action("Open"));
    standard->addAction(Action("Save"));
    standard->addSeparator();
    standard->addAction(Action("RestoreLayout"));
    standard->addAction(Action("DefaultLayout"));

    QToolBar* hardware = bar("Hardware Control", "HardwareBar");
    // An empty name stands for a separator.
    for (const char* name :
         {"AutoConnect", "", "Port", "Connect", "Disconnect", "", "Erase", "Start", "Stop"}) {
        if (*name)
            hardware->addAction(Action(name));
        else
            hardware->addSeparator();
    }

    QToolBar* viewControl = bar("View Control", "ViewControlBar");
    struct PlotButton {
        const char* name;
        const char* tips;
        PlotCommand command;
        bool checkable;
    } buttons[] = {
        {"Linear", "Linear Vertical Scale\nLinear", PlotCommand::Linear, true},
        {"Log", "Logarithmic Vertical Scale\nLOG", PlotCommand::Logarithmic, true},
        {"AutoVertical", "Automatic Vertical Scale\nAuto Vertical", PlotCommand::AutoVertical, true},
        {"ExpandVertical", "Expand Vertical Scale\nExpand Vertical", PlotCommand::ExpandVertical, false},
        {"CompressVertical", "Compress Vertical Scale\nCompress Vertical", PlotCommand::CompressVertical,
         false},
        {"ExpandCursor", "Expand Arround Cursor\nExpand Cursor", PlotCommand::ExpandAroundCursor, false},
        {"CompressCursor", "Compress Arround Cursor\n Compress  Cursor", PlotCommand::CompressAroundCursor,
         false},
        {"ExpandLeft", "Expand From Left\nExpand Left", PlotCommand::ExpandFromLeft, false},
        {"CompressLeft", "Compress From Left\nCompress Left", PlotCommand::CompressFromLeft, false},
        {"FullSpectrum", "Show Full Spectrum\nFull Spectrum", PlotCommand::FullSpectrum, false},
    };
    for (const PlotButton& b : buttons) {
        const PlotCommand command = b.command;
        const QString tips = b.tips;
        // The button text is the part after the newline, trimmed. For example, "Logarithmic
        // Vertical Scale\nLOG" gives "LOG".
        QAction* a = AddAction(nullptr, b.name, tips.mid(tips.indexOf('\n') + 1).trimmed(),
                               [this, command] { spectrum_->RunCommand(command); });
        a->setCheckable(b.checkable);
        Describe(a, tips);
        viewControl->addAction(a);
    }
}

// The whole accelerator table; inside a text field the keys keep their editing meaning.
void CMainFrame::BuildKeys() {
    const std::pair<QKeySequence, QString> keys[] = {{QKeySequence("Ctrl+A"), "Start"},
                                                     {QKeySequence("Ctrl+S"), "Stop"},
                                                     {QKeySequence("Ctrl+Shift+D"), "Erase"},
                                                     {QKeySequence("Ctrl+C"), "CopyWindow"}};
    for (const auto& [key, name] : keys) {
        auto* shortcut = new QShortcut(key, this);
        QAction* action = Action(name);
        // The key triggers its action only while UpdateCommands has it enabled.
        connect(shortcut, &QShortcut::activated, this, [action] {
            if (action->isEnabled())
                action->trigger();
        });
    }
}

void CMainFrame::LoadSettings() {
    // Each stored value is optional; a missing one leaves that setting as it was built.
    const auto stored = persistence_.LoadColoursAndSpeed();
    if (stored.buffer)
        spectrum_->SetColours(session_.spectra.buffer, *stored.buffer);
    if (stored.file)
        spectrum_->SetColours(session_.spectra.file, *stored.file);
    if (stored.ioSpeed)
        session_.commands.SetIoSpeed(*stored.ioSpeed);
    settings_.LoadToolbarState();
    // The calibration is reloaded only when one was loaded into the buffer record.
    if (persistence_.LoadCalibration(session_.spectra.buffer))
        session_.calibration.ReloadCalibration();
    calibration_->Refresh();
    // Called while the docks still have the sizes BuildPanes gave them, before the stored
    // placement and layout replace them.
    settings_.KeepFactoryLayout();
    settings_.LoadWindowPlacement();
    settings_.RestoreLayout();
}

void CMainFrame::UpdateCommands() {
    const auto& commands = session_.commands;
    const std::pair<const char*, Command> rules[] = {
        {"Port", Command::Port},
        {"AutoConnect", Command::AutoConnect},
        {"Connect", Command::Connect},
        {"Disconnect", Command::Disconnect},
        {"RegistersBufferToFile", Command::CopyRegistersBufferToFile},
        {"RegistersFileToBuffer", Command::CopyRegistersFileToBuffer},
        {"AboutHardware", Command::AboutHardware},
        {"Start", Command::Start},
        {"Stop", Command::Stop},
        {"Erase", Command::Erase},
    };
    // Every name in this table must belong to an action made in BuildHardwareMenu, or Action()
    // returns null here.
    for (const auto& [name, command] : rules)
        Action(name)->setEnabled(commands.Enabled(command));
    for (const auto& [action, command] : platformChecks_)
        action->setChecked(commands.PlatformChecked(command));
    // At most one soft size is checked. If CheckedSoftSize matches no index, none is checked.
    for (int i = 0; i < static_cast<int>(AcquisitionPanel::SoftSizes().size()); ++i)
        Action(QString("Soft%1").arg(i))->setChecked(commands.CheckedSoftSize() == i);
    Action("MarkOver")->setChecked(spectrum_->GetRoiMode() == RoiMode::MarkOver);
    Action("FromCursor")->setChecked(spectrum_->GetRoiMode() == RoiMode::FromCursor);
    Action("Linear")->setChecked(spectrum_->CommandChecked(PlotCommand::Linear));
    Action("Log")->setChecked(spectrum_->CommandChecked(PlotCommand::Logarithmic));
    Action("AutoVertical")->setChecked(spectrum_->CommandChecked(PlotCommand::AutoVertical));
}

void CMainFrame::OpenSpectrum() {
    FileDialogRequest request;
    request.title = "Open Spectrum File";
    request.filters = {"Orvane Spectrum (*.qxs)", "All Files (*)"};
    request.initialPath = session_.saveOrExport.RememberedPath();
    const auto path = host_.ChooseFile(request);
    // A cancelled dialog leaves the path, the record and the panes unchanged.
    if (!path)
        return;
    session_.saveOrExport.SetRememberedPath(*path);
    // The pane is brought back and switched to the file record, then redrawn once the open has
    // filled that record.
    docks_["SpectrumPane"]->show();
    spectrum_->ShowRecord(session_.spectra.file);
    session_.OpenSpectrum(*path);
    spectrum_->RedrawAll();
    UpdateCommands();
}

void CMainFrame::Port() {
    // The dialog edits portSettings_, which persists between runs; the session takes the settings
    // only when the dialog returns true.
    if (!RunPortDialog(this, portSettings_, ports_, session_.commands.IoSpeed()))
        return;
    session_.commands.AcceptPortSettings(portSettings_);
}

void CMainFrame::AutoConnect() {
    session_.commands.PrepareAutoConnect();
    PortFinder finder(session_.link, ports_, session_.log, poster_);
    // The finder's result reaches the session only when the finder dialog reports success.
    if (RunPortFinder(this, finder))
        session_.commands.AcceptFoundPort(finder);
}

void CMainFrame::CopySpectrum(bool wholeWindow) {
    // The whole pane is the dock with its title bar and frame.
    QApplication::clipboard()->setImage(wholeWindow ? docks_["SpectrumPane"]->grab().toImage()
                                                    : spectrum_->GrabSpectrum());
}

void CMainFrame::OnConnected() {
    // On a connection the pane comes back and switches to the live buffer record.
    docks_["SpectrumPane"]->show();
    spectrum_->ShowRecord(session_.spectra.buffer);
    UpdateCommands();
}

void CMainFrame::OnReleased() {
    UpdateCommands();
}

void CMainFrame::OnRegistersRefreshed(bool) {
    info_->Refresh();
    acquisition_->Refresh();
}

void CMainFrame::OnAutoUpdateChanged(bool) {
    acquisition_->Refresh();
}

// Each 200 ms tick redraws the plot, refreshes both panes and re-evaluates the commands.
void CMainFrame::OnLinkTick() {
    spectrum_->Tick();
    acquisition_->Refresh();
    info_->Update(*session_.spectra.active);
    UpdateCommands();
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Work runs only on the first show; later shows, such as after a minimize, return here.
    if (!firstPaint_)
        return;
    firstPaint_ = false;
    spectrum_->ShowRecord(session_.spectra.buffer);
    // Goes through the callback set in BuildPanes, so the spectrum dock's title shows the buffer's
    // caption.
    session_.onSpectrumCaption(session_.SpectrumCaption(session_.spectra.buffer));
    linkTimer_.start(200);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Settings are saved before the device is released, and the close is then accepted.
    settings_.SaveAll(spectrum_->Colours(session_.spectra.buffer), spectrum_->Colours(session_.spectra.file),
                      session_.commands.IoSpeed(), session_.spectra.buffer);
    session_.link.ReleaseDevice();
    event->accept();
}

} // namespace orvane
