/*
 * Builds the Qt view of the time-stamp dialog over a TimeStampDialogModel: a report list, an
 * editable server box and five buttons, each forwarding to one model call. The model's onChanged
 * drives Sync, which copies the report and the three enabled states into the widgets.
 * RunTimeStampDialog keeps both objects on its stack and runs the dialog modally. Escape and
 * closing the window go through reject, which chooses SYSTEM.
 */
#include "timesvc/ui/CTimeUTC.h"

#include "base/ProgressList.h"
#include "base/ui/ExtentListView.h"
#include "timesvc/TimeStampDialogModel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

CTimeUTC::CTimeUTC(TimeStampDialogModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setWindowTitle(QString::fromLatin1(TimeStampDialogModel::kCaption));
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(QString::fromLatin1(TimeStampDialogModel::kFormatLabel)));
    report_ = new ExtentListView;
    report_->setObjectName(QStringLiteral("report"));
    report_->UseReportFont();
    const QFontMetrics metrics(report_->font());
    // Wide enough for the report's longest lines (76 dashes) without scrolling.
    report_->setMinimumSize(ProgressList::kPixelsPerCharacter * 78 + 24, metrics.height() * 11 + 6);
    layout->addWidget(report_, 1);

    auto* controls = new QGridLayout;
    controls->addWidget(new QLabel(QStringLiteral("NTP TIME SERVER")), 0, 0);
    server_ = new QComboBox;
    server_->setObjectName(QStringLiteral("server"));
    server_->setEditable(true);
    // Typed server names are not added to the list; the box text is copied to the model, trimmed,
    // on every edit.
    server_->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& preset : TimeStampDialogModel::PresetServers())
        server_->addItem(QString::fromStdString(preset));
    // Wide enough for 24 characters of the report font.
    server_->setMinimumWidth(metrics.horizontalAdvance(QString(24, QLatin1Char('x'))));
    controls->addWidget(server_, 1, 0);
    getUtc_ = Button("Get UTC", "getUtc", &CTimeUTC::OnGetUtc);
    getUtc_->setDefault(true);
    controls->addWidget(getUtc_, 1, 1);
    synchronize_ = Button("Synchonize SYSTEM/LOCAL with NTP", "synchronize", &CTimeUTC::OnSynchronize);
    controls->addWidget(synchronize_, 2, 0, 1, 2);
    useUtc_ = Button("Use UTC", "useUtc", &CTimeUTC::OnUseUtc);
    controls->addWidget(useUtc_, 0, 2);
    controls->addWidget(Button("Use LOCAL", "useLocal", &CTimeUTC::OnUseLocal), 1, 2);
    controls->addWidget(Button("Use SYSTEM", "useSystem", &CTimeUTC::OnUseSystem), 2, 2);
    controls->setColumnStretch(0, 1);
    controls->setColumnMinimumWidth(1, 0);
    layout->addLayout(controls);

    // The callback is set before Open, and the box is filled from the model before the edit signal
    // is connected.
    model_.onChanged = [this] { Sync(); };
    model_.Open();
    server_->setCurrentText(QString::fromStdString(model_.serverText));
    connect(server_, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { model_.serverText = text.trimmed().toStdString(); });
}

CTimeUTC::~CTimeUTC() {
    // In RunTimeStampDialog the model outlives the dialog, so the callback is cleared to stop the
    // model from calling Sync on a destroyed view.
    model_.onChanged = nullptr;
}

QPushButton* CTimeUTC::Button(const char* text, const char* name, void (CTimeUTC::*clicked)()) {
    auto* button = new QPushButton(QString::fromLatin1(text));
    button->setObjectName(QString::fromLatin1(name));
    // With auto-default off, Enter stays on Get UTC, the one default button, whichever button has
    // focus.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, clicked);
    return button;
}

void CTimeUTC::Sync() {
    report_->ShowReport(model_.Report());
    getUtc_->setEnabled(model_.GetUtcEnabled());
    synchronize_->setEnabled(model_.SynchronizeEnabled());
    useUtc_->setEnabled(model_.UseUtcEnabled());
}

void CTimeUTC::OnGetUtc() {
    // The box is read again here so the query uses exactly the text shown.
    model_.serverText = server_->currentText().trimmed().toStdString();
    model_.GetUtc();
}

void CTimeUTC::OnSynchronize() {
    model_.Synchronize();
}

void CTimeUTC::OnUseUtc() {
    // The dialog stays open when the model refuses, which it does while Use UTC is disabled.
    if (model_.UseUtc())
        accept();
}

void CTimeUTC::OnUseLocal() {
    model_.UseLocal();
    accept();
}

void CTimeUTC::OnUseSystem() {
    model_.UseSystem();
    accept();
}

void CTimeUTC::reject() {
    // Leaving without a choice selects SYSTEM before the dialog closes.
    model_.UseSystem();
    QDialog::reject();
}

void RunTimeStampDialog(QWidget* parent, Poster& poster, const Clock& clock, TimeSourceState& state,
                        SystemClockSetter& setter) {
    TimeStampDialogModel model(poster, clock, state, setter);
    CTimeUTC dialog(model, parent);
    dialog.exec();
}

} // namespace orvane
