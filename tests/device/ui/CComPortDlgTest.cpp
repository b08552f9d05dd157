/*
 * Drives the Port dialog through Qt Test against a scripted port list. RunPortDialog shows the
 * dialog modally and returns whether OK closed it. The port list preselects the settings' chosen
 * port, the radio buttons follow the speed passed in, and OK writes the choices into
 * ComPortSettings. Opening the port list's popup enumerates the ports again and shows any listing
 * failure. Escape rejects the dialog and leaves the settings as they were.
 */
#include "device/ui/CComPortDlg.h"

#include "device/ComPortSettings.h"
#include "support/ListedPorts.h"
#include "support/ui/GuiTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::ListedPorts;

TEST(PortDialog, NormalHandsBack460800AndIndex1) {
    ListedPorts ports;
    ports.ports = {{"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART (ttyUSB0)", true, "FT232R USB UART"},
                   {"/dev/pts/7", "SIM0", "Orvane Simulated Instrument (SIM0)", false, ""}};
    ComPortSettings settings;
    settings.ChoosePort(1);
    bool answered = false;
    // RunPortDialog blocks in the dialog's own event loop, so the checks and clicks run from a
    // zero-delay timer. That timer fires once the loop runs and the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Port");
        auto* list = dialog->findChild<QComboBox*>("port");
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentText(), "Orvane Simulated Instrument (SIM0)") << "the port chosen last time";
        auto* fast = dialog->findChild<QRadioButton*>("fast");
        // The radio buttons show the speed given to RunPortDialog, here FAST, not anything stored
        // in settings.
        EXPECT_TRUE(fast->isChecked()) << "the window's IO speed";
        auto* baud = dialog->findChild<QComboBox*>("baud");
        // The baud list is hidden and disabled, but it still tracks the chosen speed.
        EXPECT_FALSE(baud->isVisible());
        EXPECT_FALSE(baud->isEnabled());
        // A click on NORMAL must switch the hidden baud list to 460800 before OK is pressed.
        QTest::mouseClick(dialog->findChild<QRadioButton*>("normal"), Qt::LeftButton);
        EXPECT_EQ(baud->currentText(), "460800");
        test::Snapshot(*dialog, "port");
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        answered = true;
    });
    ASSERT_TRUE(RunPortDialog(nullptr, settings, ports, ComPortSettings::kFast));
    // answered shows that the timer's clicks ran, so it was OK that ended the dialog.
    ASSERT_TRUE(answered);
    EXPECT_EQ(settings.BaudText(), "460800");
    EXPECT_EQ(settings.Speed(), 1);
    EXPECT_EQ(settings.BaudIndex(), 1);
    EXPECT_EQ(settings.DevicePath(), "/dev/pts/7");
    EXPECT_EQ(settings.SetPortLine(), "Set port: /dev/pts/7; NORMAL SPEED");
    // The handshake index comes out as 1 after OK even though no list for it is shown.
    EXPECT_EQ(settings.handshakeIndex, 1) << "the hidden lists keep their selections";
}

TEST(PortDialog, DroppingTheListOpenEnumeratesAgainAndCancelKeepsTheSettings) {
    ListedPorts ports;
    ports.ports = {{"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART (ttyUSB0)", true, ""}};
    ComPortSettings settings;
    // The dialog is built directly and shown without a modal loop, so the test keeps control after
    // show returns.
    CComPortDlg dialog(settings, ports, 7, nullptr); // an out-of-range speed is clamped
    dialog.show();
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("normal")->isChecked());
    auto* list = dialog.findChild<QComboBox*>("port");
    ASSERT_EQ(list->count(), 1);

    // The new port goes first, so the previously chosen port moves from index 0 to 1. The failure
    // text is what the next listing reports along with the ports.
    ports.ports.insert(ports.ports.begin(), {"/dev/ttyACM0", "ttyACM0", "Modem (ttyACM0)", true, ""});
    ports.failure = "Could not list the serial ports: udev unavailable";
    // Opening and closing the popup triggers the new enumeration.
    list->showPopup();
    list->hidePopup();
    ASSERT_EQ(list->count(), 2);
    // The selection follows the chosen port to its new index instead of staying at index 0.
    EXPECT_EQ(list->currentText(), "FT232R USB UART (ttyUSB0)") << "the chosen port stays chosen";
    auto* error = dialog.findChild<QLabel*>("portError");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QString::fromStdString(ports.failure));

    // The dialog shows the second port at NORMAL; Escape keeps none of it.
    ASSERT_EQ(list->currentIndex(), 1);
    ASSERT_TRUE(dialog.findChild<QRadioButton*>("normal")->isChecked());
    // Escape rejects the dialog, and the settings keep their construction defaults: port 0, FAST,
    // no device path and 921600.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(settings.PortIndex(), 0);
    EXPECT_EQ(settings.Speed(), ComPortSettings::kFast) << "as before the dialog opened";
    EXPECT_EQ(settings.DevicePath(), "");
    EXPECT_EQ(settings.BaudText(), "921600");
}

} // namespace
} // namespace orvane
