/*
 * Builds the modal port dialog around an edit of ComPortSettings. The constructor starts the edit,
 * fills the port list from a fresh enumeration and restores the saved port, speed and hidden
 * selections. Dropping the port list open enumerates again with the settings' current speed.
 * Clicking a speed radio passes that speed to the settings and moves the hidden baud list to the
 * matching index. OK stores the port index and hidden selections and accepts the edit; Cancel or
 * Escape cancels it.
 */
#include "device/ui/CComPortDlg.h"

#include "device/ComPortSettings.h"
#include "device/SSerInfo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

namespace orvane {

namespace {

// A combo box that says when it is about to drop open, so its list can be filled again first.
class RefreshingComboBox : public QComboBox {
public:
    // Set by the dialog to enumerate the ports again; when it is empty the popup opens on the list
    // as it stands.
    std::function<void()> beforePopup;

    // The hook runs before the base class shows the popup, so the list drops open already
    // refilled.
    void showPopup() override {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

} // namespace

CComPortDlg::CComPortDlg(ComPortSettings& settings, PortEnumerator& ports, int ioSpeed, QWidget* parent)
    : QDialog(parent), settings_(settings), ports_(ports) {
    // Begins the edit that accept() ends with Accept() and reject() ends with Cancel().
    settings_.BeginEdit();
    setWindowTitle(QStringLiteral("Port"));
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(QStringLiteral("PORT")));
    auto* list = new RefreshingComboBox;
    list->setObjectName(QStringLiteral("port"));
    // About forty widths of an 'x' in the list's own font.
    list->setMinimumWidth(list->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    // Uses the settings' current speed, not the ioSpeed passed in, so a speed clicked in this
    // dialog applies to the refresh.
    list->beforePopup = [this] { Enumerate(settings_.Speed()); };
    portList_ = list;
    layout->addWidget(portList_);
    portError_ = new QLabel;
    portError_->setObjectName(QStringLiteral("portError"));
    portError_->setWordWrap(true);
    portError_->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
    portError_->hide();
    layout->addWidget(portError_);

    auto* speedBox = new QGroupBox(QStringLiteral("IO SPEED"));
    auto* speedRow = new QHBoxLayout(speedBox);
    speed_ = new QButtonGroup(this);
    // Button ids are the settings' speed constants, so idClicked hands OnSpeedClicked the value
    // ChooseSpeed takes, and button(Speed()) finds the radio to check.
    for (int id : {int(ComPortSettings::kFast), int(ComPortSettings::kNormal)}) {
        auto* radio = new QRadioButton(id == ComPortSettings::kFast ? QStringLiteral("FAST")
                                                                    : QStringLiteral("NORMAL"));
        radio->setObjectName(id == ComPortSettings::kFast ? QStringLiteral("fast")
                                                          : QStringLiteral("normal"));
        speed_->addButton(radio, id);
        speedRow->addWidget(radio);
    }
    connect(speed_, &QButtonGroup::idClicked, this, [this](int id) { OnSpeedClicked(id); });
    layout->addWidget(speedBox);

    // Restored and stored with the dialog, never shown and never reaching the connection.
    baud_ = HiddenList("baud", ComPortSettings::BaudTexts(), 0);
    dataBits_ = HiddenList("dataBits", ComPortSettings::DataBitTexts(), settings_.dataBitsIndex);
    parity_ = HiddenList("parity", ComPortSettings::ParityTexts(), settings_.parityIndex);
    stopBits_ = HiddenList("stopBits", ComPortSettings::StopBitTexts(), settings_.stopBitsIndex);
    handshake_ = HiddenList("handshake", ComPortSettings::HandshakeTexts(), settings_.handshakeIndex);
    for (QComboBox* hidden : {baud_, dataBits_, parity_, stopBits_, handshake_})
        layout->addWidget(hidden);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Read before Enumerate, which reopens the settings with a new port list; a saved index
    // outside that list leaves the selection FillPortList made.
    const int restoredPort = settings_.PortIndex();
    Enumerate(ioSpeed);
    if (restoredPort >= 0 && restoredPort < portList_->count())
        portList_->setCurrentIndex(restoredPort);
    speed_->button(settings_.Speed())->setChecked(true);
    // The baud list is built at index 0 and only now moves to the index for the restored speed.
    baud_->setCurrentIndex(settings_.BaudIndex());
}

QComboBox* CComPortDlg::HiddenList(const char* name, const std::vector<std::string>& texts, int selected) {
    auto* list = new QComboBox;
    list->setObjectName(QString::fromLatin1(name));
    for (const std::string& text : texts)
        list->addItem(QString::fromStdString(text));
    // A saved index of -1 or one past the end leaves the first entry chosen.
    list->setCurrentIndex(selected >= 0 && selected < list->count() ? selected : 0);
    list->setEnabled(false);
    list->hide();
    return list;
}

void CComPortDlg::Enumerate(int speed) {
    std::string error;
    // The enumerator's error text shows under the list and is hidden when empty; the list is
    // refilled from Ports() either way.
    settings_.Open(ports_.Enumerate(error), speed);
    portError_->setText(QString::fromStdString(error));
    portError_->setVisible(!error.empty());
    FillPortList();
}

void CComPortDlg::FillPortList() {
    // The chosen text is kept before clearing; findText gives -1 when that port is gone, which
    // leaves nothing chosen.
    const QString previous = portList_->currentText();
    portList_->clear();
    for (const SSerInfo& port : settings_.Ports())
        portList_->addItem(QString::fromStdString(port.friendlyName));
    // A port that is still there stays chosen.
    portList_->setCurrentIndex(portList_->findText(previous));
}

void CComPortDlg::OnSpeedClicked(int speed) {
    settings_.ChooseSpeed(speed);
    // ChooseSpeed comes first, so BaudIndex already reflects the new speed.
    baud_->setCurrentIndex(settings_.BaudIndex());
}

void CComPortDlg::reject() {
    settings_.Cancel();
    QDialog::reject();
}

void CComPortDlg::accept() {
    // With no port chosen, index -1 is passed to ChoosePort as is.
    settings_.ChoosePort(portList_->currentIndex());
    settings_.dataBitsIndex = dataBits_->currentIndex();
    settings_.parityIndex = parity_->currentIndex();
    settings_.stopBitsIndex = stopBits_->currentIndex();
    settings_.handshakeIndex = handshake_->currentIndex();
    settings_.Accept();
    QDialog::accept();
}

// The dialog lives on the stack only for the modal run; its results stay in the settings.
bool RunPortDialog(QWidget* parent, ComPortSettings& settings, PortEnumerator& ports, int ioSpeed) {
    CComPortDlg dialog(settings, ports, ioSpeed, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace orvane
