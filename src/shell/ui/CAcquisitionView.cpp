/*
 * Builds the acquisition pane's widgets and keeps them in step with the session's
 * AcquisitionPanel, SpectrumLogger, link and identity. Each user action goes to the model first,
 * and most handlers then call Refresh, which rewrites the widgets from the model through helpers
 * that touch a widget only when its value differs. Combo boxes and check boxes are set with their
 * signals blocked, and the handlers listen to activated, clicked and textEdited, which fire only
 * on user input, so a refresh is never taken for input. Numeric edits keep the text being typed.
 * The buttons' enabled state is asked of ShellCommands.
 */
#include "shell/ui/CAcquisitionView.h"

#include "base/Host.h"
#include "panels/ui/CSpinButtons.h"
#include "shell/AnalyzerSession.h"

#include "base/ui/PaneLook.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>

#include <QVBoxLayout>

namespace orvane {

using pane::Group;
using pane::Show;

namespace {

// A numeric edit keeps what the user is typing: an edit emptied under the cursor stays empty, and a text
// meaning the model's number is left as it is, so the tick does not rewrite the text being typed.
void ShowNumber(QLineEdit* field, long long value) {
    // Focused and empty means the user has just cleared the edit, so nothing is written.
    // Otherwise, for model value 7, the text "007" is kept because it parses to 7, while "8" or an
    // empty unfocused edit becomes "7".
    const bool typing = field->hasFocus() && field->text().isEmpty();
    if (!typing && (field->text().isEmpty() || field->text().toLongLong() != value))
        field->setText(QString::number(value));
}

void ShowIndex(QComboBox* box, int index) {
    // Setting an equal index is skipped, and the change is made with the box's signals blocked, so
    // index-change listeners do not see a refresh.
    if (box->currentIndex() != index) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(index);
    }
}

void ShowCheck(QCheckBox* box, bool checked) {
    // As with ShowIndex: only a differing state is written, and the box's signals are blocked
    // while it is written.
    if (box->isChecked() != checked) {
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
}

QLineEdit* Field(const char* name, bool readOnly, const char* widest = "000000000000") {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(readOnly);
    if (readOnly)
        field->setFocusPolicy(Qt::ClickFocus); // a value can still be selected and copied
    field->setAlignment(Qt::AlignRight);
    // The widest expected text decides the minimum width, with 12 pixels added; for a field
    // holding at most "00000" that is the width of five digits plus 12.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString::fromLatin1(widest)) + 12);
    return field;
}

QLabel* Label(const char* text, const char* name = nullptr) {
    auto* label = new QLabel(QString::fromLatin1(text));
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

QComboBox* Selector(const char* name, const QStringList& entries) {
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(entries);
    return box;
}

// Turns sizes such as 1024 into the combo entries "1024", in the same order, so an entry's index
// is the index into the source list.
QStringList Numbers(const std::vector<int>& sizes) {
    QStringList entries;
    for (int size : sizes)
        entries << QString::number(size);
    return entries;
}

QStringList Texts(const std::vector<std::string>& names) {
    QStringList entries;
    for (const std::string& name : names)
        entries << QString::fromStdString(name);
    return entries;
}

// Indexed by the timing number, like timings_ and the panel's timing array; AddTiming also derives
// the spin and microsecond field names from it, as in "srcDelaySpin" and "srcDelayUs".
const char* const kTimingNames[3] = {"srcDelay", "winWidth", "peakDelay"};

} // namespace

CAcquisitionView::CAcquisitionView(AnalyzerSession& session, Host& host, const Clock& clock, QWidget* parent)
    : QWidget(parent), session_(session), host_(host), clock_(clock) {
    // The pane palette is applied before any child widget is made.
    pane::ApplyPalette(*this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addWidget(SpectrumGroup());
    layout->addWidget(SwitchRow());
    layout->addWidget(TimeGroup());
    layout->addWidget(TimersGroup());
    layout->addWidget(ButtonRow());
    layout->addWidget(CoincidenceGroup());
    layout->addWidget(ConditionGroup());
    layout->addWidget(LoggerGroup());
    layout->addStretch(1);
    // Runs only after every group exists, because it writes widgets from all of them.
    Refresh();
}

QWidget* CAcquisitionView::SpectrumGroup() {
    QGridLayout* grid = nullptr;
    QGroupBox* box = Group("SPECTRUM", grid);
    AcquisitionPanel& panel = session_.acquisition;
    hard_ = Selector("hard", Numbers(AcquisitionPanel::HardSizes()));
    hard_->setEnabled(false); // the program sets it from the record
    soft_ = Selector("soft", Numbers(AcquisitionPanel::SoftSizes()));
    // The combo was filled from SoftSizes, so its index picks the same entry in that list.
    connect(soft_, &QComboBox::activated, this, [this, &panel](int index) {
        panel.OnSoftSize(AcquisitionPanel::SoftSizes()[static_cast<std::size_t>(index)]);
        Refresh();
    });
    grid->addWidget(Label("HARD"), 0, 0);
    grid->addWidget(hard_, 0, 1);
    grid->addWidget(Label("SOFT"), 0, 2);
    grid->addWidget(soft_, 0, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

QWidget* CAcquisitionView::SwitchRow() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(6, 0, 6, 0);
    autoUpdate_ = new QCheckBox(QStringLiteral("AUTO UPDATE"));
    autoUpdate_->setObjectName(QStringLiteral("autoUpdate"));
    // Listening to clicked, not toggled, keeps the setChecked made during Refresh from being taken
    // as a user click.
    connect(autoUpdate_, &QCheckBox::clicked, this, [this](bool checked) {
        session_.acquisition.OnAutoUpdateClicked(checked);
        Refresh();
    });
    pulser_ = new QCheckBox(QStringLiteral("DIGITAL PULSER"));
    pulser_->setObjectName(QStringLiteral("pulser"));
    connect(pulser_, &QCheckBox::clicked, this,
            [this](bool checked) { session_.acquisition.OnPulser(checked); });
    line->addWidget(autoUpdate_);
    line->addStretch(1);
    line->addWidget(pulser_);
    return row;
}

QWidget* CAcquisitionView::TimeGroup() {
    QGridLayout* grid = nullptr;
    QGroupBox* box = Group("TIME", grid);
    AcquisitionPanel& panel = session_.acquisition;
    preset_ = Selector("preset", Texts(AcquisitionPanel::PresetNames()));
    // The preset mode and its seconds go to the panel without a refresh, so the edit keeps what is
    // being typed.
    connect(preset_, &QComboBox::activated, this, [&panel](int index) { panel.OnPresetMode(index); });
    presetSeconds_ = Field("presetSeconds", false, "00000000");
    connect(presetSeconds_, &QLineEdit::textEdited, this,
            [&panel](const QString& text) { panel.OnPresetText(text.toStdString()); });
    startLabel_ = Label("", "startLabel");
    // Sized to the longest text the start field shows, and centred.
    startText_ = Field("startText", true, "Hardware Not Connected");
    startText_->setAlignment(Qt::AlignCenter);
    grid->addWidget(Label("ACQUISITION [s]"), 0, 0);
    grid->addWidget(preset_, 0, 1);
    grid->addWidget(presetSeconds_, 0, 2);
    grid->addWidget(startLabel_, 1, 0, 1, 2);
    // Shows the date and time format of the start text.
    grid->addWidget(Label("DD/MM/YYYY  HH:MM:SS"), 1, 2, Qt::AlignRight);
    grid->addWidget(startText_, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    return box;
}

QWidget* CAcquisitionView::TimersGroup() {
    QGridLayout* grid = nullptr;
    QGroupBox* box = Group("TIMERS", grid);
    real_ = Field("real", true, "00000000.00");
    live_ = Field("live", true, "00000000.00");
    dead_ = Field("dead", true, "100.0");
    grid->addWidget(Label("REAL [s]"), 0, 0);
    grid->addWidget(Label("LIVE [s]"), 0, 1);
    grid->addWidget(Label("DEAD %"), 0, 2);
    grid->addWidget(real_, 1, 0);
    grid->addWidget(live_, 1, 1);
    grid->addWidget(dead_, 1, 2);
    return box;
}

QPushButton* CAcquisitionView::Button(const char* text, const char* name) {
    auto* button = new QPushButton(QString::fromLatin1(text));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QWidget* CAcquisitionView::ButtonRow() {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    AcquisitionPanel& panel = session_.acquisition;
    start_ = Button("START", "start");
    stop_ = Button("STOP", "stop");
    reset_ = Button("RESET", "reset");
    timeStamp_ = Button("TIME STAMP", "timeStamp");
    // Every action button refreshes the pane afterwards, since start, stop, reset and the time
    // stamp dialog can each change the texts and enables shown.
    connect(start_, &QPushButton::clicked, this, [this, &panel] {
        panel.Start();
        Refresh();
    });
    connect(stop_, &QPushButton::clicked, this, [this, &panel] {
        panel.Stop();
        Refresh();
    });
    connect(reset_, &QPushButton::clicked, this, [this, &panel] {
        panel.Reset();
        Refresh();
    });
    connect(timeStamp_, &QPushButton::clicked, this, [this] {
        host_.RunDialog(DialogKind::TimeStamp);
        Refresh();
    });
    for (QPushButton* button : {start_, stop_, reset_, timeStamp_})
        line->addWidget(button);
    return row;
}

QWidget* CAcquisitionView::CoincidenceGroup() {
    QGridLayout* grid = nullptr;
    QGroupBox* box = Group("COINCIDENCE", grid);
    coincidence_ = Selector("coincidence", Texts(AcquisitionPanel::CoincidenceNames()));
    // The refresh also reapplies the timing rows' enabled state, which ShowTimings reads from the
    // panel.
    connect(coincidence_, &QComboBox::activated, this, [this](int index) {
        session_.acquisition.OnCoincidenceMode(index);
        Refresh();
    });
    grid->addWidget(coincidence_, 0, 0, 1, 5);
    AddTiming(grid, 1, "Src Delay", AcquisitionPanel::kSrcDelay);
    AddTiming(grid, 2, "Win Width", AcquisitionPanel::kWinWidth);
    AddTiming(grid, 3, "Peak Delay", AcquisitionPanel::kPeakDelay);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

void CAcquisitionView::AddTiming(QGridLayout* grid, int row, const char* label, int which) {
    // The row's widgets are kept in timings_ under the same number, so ShowTimings and the
    // handlers find them again.
    Timing& t = timings_[which];
    t.samples = Field(kTimingNames[which], false, "00000");
    t.spin = new CSpinButtons(clock_);
    t.spin->setObjectName(QString::fromLatin1(kTimingNames[which]) + QStringLiteral("Spin"));
    t.us = Field((std::string(kTimingNames[which]) + "Us").c_str(), true, "000.0000");
    connect(t.samples, &QLineEdit::textEdited, this,
            [this, which](const QString& text) { OnTimingEdited(which, text); });
    // The spin buttons change the value only through OnTimingStep, never by editing the text
    // themselves.
    t.spin->onStep = [this, which](int delta) { OnTimingStep(which, delta); };
    grid->addWidget(Label(label), row, 0);
    grid->addWidget(t.samples, row, 1);
    grid->addWidget(t.spin, row, 2);
    grid->addWidget(t.us, row, 3);
    grid->addWidget(Label("us"), row, 4);
}

void CAcquisitionView::OnTimingEdited(int which, const QString& text) {
    // The panel takes the typed text and returns the value it keeps, which may be clamped.
    const int shown =
        session_.acquisition.OnTimingText(static_cast<AcquisitionPanel::Timing>(which), text.toStdString());
    // An empty edit stays empty while the user types; any other text becomes the clamped value.
    if (!text.isEmpty() && text != QString::number(shown))
        timings_[which].samples->setText(QString::number(shown));
    Show(timings_[which].us, session_.acquisition.TimingUsText(static_cast<AcquisitionPanel::Timing>(which)));
}

void CAcquisitionView::OnTimingStep(int which, int delta) {
    // The step is added to the model's value, not to the edit's text, so a half-typed or empty
    // edit does not skew it; model 10 and delta -1 give 9.
    const int value = session_.acquisition.timing[which] + delta;
    // The step goes through the edit's own path, so the clamp and the write are the typed ones.
    timings_[which].samples->setText(QString::number(value));
    // setText does not emit textEdited, so the edit's handler is called directly.
    OnTimingEdited(which, QString::number(value));
}

QWidget* CAcquisitionView::ConditionGroup() {
    QGridLayout* grid = nullptr;
    QGroupBox* box = Group("CONDITION", grid);
    Condition& c = condition_;
    c.internalTemp = Field("internalTemp", true, "00000");
    c.detector = Field("detector", true, "000000");
    c.bias = Field("bias", true, "00000");
    c.detectorLabel = Label("", "detectorLabel");
    c.biasLabel = Label("Bias Voltage [V]", "biasLabel");
    c.coolingLabel = Label("Cooling Power %", "coolingLabel");
    c.cooling = new QProgressBar;
    c.cooling->setObjectName(QStringLiteral("cooling"));
    // The bar's range is 0 to 100, so the cooling percentage is used as its value directly.
    c.cooling->setRange(0, 100);
    c.cooling->setTextVisible(false);
    c.cooling->setMaximumHeight(14);
    c.coolingScale = CoolingScale();
    grid->addWidget(Label("Internal Temp [C]"), 0, 0);
    grid->addWidget(c.internalTemp, 0, 1);
    grid->addWidget(c.detectorLabel, 1, 0);
    grid->addWidget(c.detector, 1, 1);
    grid->addWidget(c.biasLabel, 2, 0);
    grid->addWidget(c.bias, 2, 1);
    grid->addWidget(c.coolingLabel, 3, 0, 1, 2);
    grid->addWidget(c.cooling, 4, 0, 1, 2);
    grid->addWidget(c.coolingScale, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget* CAcquisitionView::CoolingScale() {
    auto* scale = new QWidget;
    scale->setObjectName(QStringLiteral("coolingScale"));
    auto* row = new QHBoxLayout(scale);
    row->setContentsMargins(0, 0, 0, 0);
    QFont small = font();
    // The scale's numbers use the pane's font at 85 percent of its size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    // The marks with equal gaps between them, so they stand at the bar's fifths.
    for (int mark = 0; mark <= 100; mark += 20) {
        if (mark > 0)
            row->addStretch(1);
        auto* label = new QLabel(QString::number(mark));
        label->setFont(small);
        row->addWidget(label);
    }
    return scale;
}

QWidget* CAcquisitionView::LoggerGroup() {
    QGridLayout* grid = nullptr;
    QGroupBox* box = Group("SPECTRUM LOGGER", grid);
    SpectrumLogger& logger = session_.logger;
    Logger& l = logger_;
    l.runs = Field("runs", false, "000000");
    // Runs and the base name go to the logger as typed, without a refresh, so the cursor and text
    // stay as they are.
    connect(l.runs, &QLineEdit::textEdited, this,
            [&logger](const QString& text) { logger.OnRunsText(text.toStdString()); });
    l.completed = Field("completed", true, "000000");
    l.folder = Field("folder", true, "/home/user/spectra/");
    l.folder->setAlignment(Qt::AlignLeft);
    auto* choose = Button("FOLDER", "folderButton");
    connect(choose, &QPushButton::clicked, this, [this] { OnFolderClicked(); });
    l.base = Field("base", false, "spectrum");
    l.base->setAlignment(Qt::AlignLeft);
    connect(l.base, &QLineEdit::textEdited, this,
            [&logger](const QString& text) { logger.OnBaseText(text.toStdString()); });
    l.enable = new QCheckBox(QStringLiteral("   ENABLE"));
    l.enable->setObjectName(QStringLiteral("enable"));
    // The enable click goes through OnEnableClicked, which refreshes afterwards.
    connect(l.enable, &QCheckBox::clicked, this, [this](bool checked) { OnEnableClicked(checked); });
    grid->addWidget(Label("RUNS"), 0, 0);
    grid->addWidget(l.runs, 0, 1);
    grid->addWidget(Label("COMPLETED"), 0, 2);
    grid->addWidget(l.completed, 0, 3);
    grid->addWidget(Label("STORAGE FOLDER"), 1, 0, 1, 3);
    grid->addWidget(choose, 1, 3);
    grid->addWidget(l.folder, 2, 0, 1, 4);
    grid->addWidget(Label("FILE NAME (BASE) "), 3, 0, 1, 2);
    grid->addWidget(l.enable, 3, 2, 1, 2, Qt::AlignRight);
    grid->addWidget(l.base, 4, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

void CAcquisitionView::OnEnableClicked(bool checked) {
    session_.logger.ClickEnable(checked);
    Refresh(); // the checks may have unchecked the box again, or reset COMPLETED
}

// Choosing a folder happens in the logger; the refresh then shows the folder it holds.
void CAcquisitionView::OnFolderClicked() {
    session_.logger.ClickFolder();
    Refresh();
}

// The order matters only for the last step: ShowEnables reads the commands' view after the other
// widgets have been written.
void CAcquisitionView::Refresh() {
    ShowSelectors();
    ShowTexts();
    ShowTimings();
    ShowCondition();
    ShowLogger();
    ShowEnables();
}

void CAcquisitionView::ShowSelectors() {
    const AcquisitionPanel& panel = session_.acquisition;
    ShowIndex(hard_, panel.HardIndex());
    ShowIndex(soft_, panel.SoftIndex());
    ShowIndex(preset_, panel.presetMode);
    ShowIndex(coincidence_, panel.coincidenceMode);
    // The AUTO UPDATE check comes from the link, not from the panel.
    ShowCheck(autoUpdate_, session_.link.AutoUpdate());
    ShowCheck(pulser_, panel.pulserOn);
}

void CAcquisitionView::ShowTexts() {
    const AcquisitionPanel& panel = session_.acquisition;
    ShowNumber(presetSeconds_, panel.presetSeconds);
    Show(startText_, panel.startText);
    Show(startLabel_, panel.startLabel);
    Show(real_, panel.RealTimeText());
    Show(live_, panel.LiveTimeText());
    Show(dead_, panel.DeadText());
}

void CAcquisitionView::ShowTimings() {
    const AcquisitionPanel& panel = session_.acquisition;
    for (int which = 0; which < 3; ++which) {
        Timing& t = timings_[which];
        ShowNumber(t.samples, panel.timing[which]);
        Show(t.us, panel.TimingUsText(static_cast<AcquisitionPanel::Timing>(which)));
        // Peak Delay is always editable; Src Delay and Win Width follow the panel's
        // SrcAndWidthEnabled, and a row's edit and spin buttons are enabled together.
        const bool enabled = which == AcquisitionPanel::kPeakDelay || panel.SrcAndWidthEnabled();
        t.samples->setEnabled(enabled);
        t.spin->setEnabled(enabled);
    }
}

void CAcquisitionView::ShowCondition() {
    const AcquisitionPanel& panel = session_.acquisition;
    // The platform layout decides the detector label's text and whether bias and cooling are
    // shown.
    const PlatformLayout& layout = session_.identity.Layout();
    Condition& c = condition_;
    Show(c.detectorLabel, layout.temperatureLabel);
    Show(c.detector, panel.DetectorText());
    Show(c.internalTemp, std::to_string(panel.condition.internalTemperature));
    Show(c.bias, std::to_string(panel.condition.bias));
    // The bar is written only when its value differs.
    if (c.cooling->value() != panel.condition.coolingPercent)
        c.cooling->setValue(panel.condition.coolingPercent);
    // Labels, values, bar and scale for bias and cooling are shown or hidden together, following
    // the platform layout.
    for (QWidget* w :
         {static_cast<QWidget*>(c.biasLabel), static_cast<QWidget*>(c.bias),
          static_cast<QWidget*>(c.coolingLabel), static_cast<QWidget*>(c.cooling), c.coolingScale})
        w->setVisible(layout.biasAndCoolingShown);
}

void CAcquisitionView::ShowLogger() {
    const SpectrumLogger& logger = session_.logger;
    ShowNumber(logger_.runs, logger.runs);
    Show(logger_.completed, std::to_string(logger.completed));
    Show(logger_.folder, logger.folder);
    // Each edit of the base name reaches the logger through OnBaseText, so the text and the model
    // normally agree and a refresh leaves the typed text and cursor alone; the text is replaced
    // only when the logger's name is different.
    if (logger_.base->text().toStdString() != logger.base)
        logger_.base->setText(QString::fromStdString(logger.base));
    ShowCheck(logger_.enable, logger.enabled);
}

void CAcquisitionView::ShowEnables() {
    const ShellCommands& commands = session_.commands;
    // Each button's state comes from ShellCommands::Enabled, which judges a fresh View of the link
    // and buffer.
    start_->setEnabled(commands.Enabled(Command::PanelStart));
    stop_->setEnabled(commands.Enabled(Command::PanelStop));
    timeStamp_->setEnabled(commands.Enabled(Command::PanelTimeStamp));
}

} // namespace orvane
