/*
 * Drives the Port dialog and the port finder dialog through Qt Test. The finder tests run against
 * simulated instruments on pseudo-terminals that FinderBench provides. The Port tests check the
 * preselected port and speed, the hidden baud list, enumeration on opening the list, and that
 * Escape keeps the settings. The finder tests show the search starting when the dialog appears,
 * the controls locked while it runs, one find accepting by itself, two finds waiting for a choice,
 * and no find leaving FIND for another try. Fake time moves only through Step, so the tests pump
 * Step and Qt events together.
 */
#include "device/ui/CComPortDlg.h"
#include "device/ui/CFindComPort.h"

#include "device/ComPortSettings.h"
#include "device/PortNames.h"
#include "gui/GuiTestSupport.h"
#include "session/PortFinder.h"
#include "support/FinderBench.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace orvane {
namespace {

using ListedPorts = test::FinderBench::ListedPorts;

// Returns the first push button under dialog whose text matches exactly, or nullptr if no button
// has that text.
QPushButton* ButtonOf(QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// ---- "Port" ----

TEST(PortDialog, NormalHandsBack460800AndIndex1) {
    ListedPorts ports;
    ports.ports = {{"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART (ttyUSB0)", true, "FT232R USB UART"},
                   {"/dev/pts/7", "SIM0", "Orvane Simulated Instrument (SIM0)", false, ""}};
    ComPortSettings settings;
    settings.ChoosePort(1);
    bool answered = false;
    // The zero-delay timer fires after RunPortDialog's modal loop starts, so it finds the dialog
    // as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Port");
        auto* list = dialog->findChild<QComboBox*>("port");
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentText(), "Orvane Simulated Instrument (SIM0)") << "the port chosen last time";
        auto* fast = dialog->findChild<QRadioButton*>("fast");
        EXPECT_TRUE(fast->isChecked()) << "the window's IO speed";
        auto* baud = dialog->findChild<QComboBox*>("baud");
        EXPECT_FALSE(baud->isVisible());
        EXPECT_FALSE(baud->isEnabled());
        // Clicking NORMAL must move the hidden baud list to 460800.
        QTest::mouseClick(dialog->findChild<QRadioButton*>("normal"), Qt::LeftButton);
        EXPECT_EQ(baud->currentText(), "460800");
        test::Snapshot(*dialog, "port");
        QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        answered = true;
    });
    // true means OK. The settings then hold NORMAL, the simulated port's device path and a
    // handshake index of 1.
    ASSERT_TRUE(RunPortDialog(nullptr, settings, ports, ComPortSettings::kFast));
    ASSERT_TRUE(answered);
    EXPECT_EQ(settings.BaudText(), "460800");
    EXPECT_EQ(settings.Speed(), 1);
    EXPECT_EQ(settings.BaudIndex(), 1);
    EXPECT_EQ(settings.DevicePath(), "/dev/pts/7");
    EXPECT_EQ(settings.SetPortLine(), "Set port: /dev/pts/7; NORMAL SPEED");
    EXPECT_EQ(settings.handshakeIndex, 1) << "the hidden lists keep their selections";
}

TEST(PortDialog, DroppingTheListOpenEnumeratesAgainAndCancelKeepsTheSettings) {
    ListedPorts ports;
    ports.ports = {{"/dev/ttyUSB0", "ttyUSB0", "FT232R USB UART (ttyUSB0)", true, ""}};
    ComPortSettings settings;
    // Speed 7 is passed, and the NORMAL radio button comes up checked.
    CComPortDlg dialog(settings, ports, 7, nullptr); // an out-of-range speed is clamped
    dialog.show();
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("normal")->isChecked());
    auto* list = dialog.findChild<QComboBox*>("port");
    ASSERT_EQ(list->count(), 1);

    ports.ports.insert(ports.ports.begin(), {"/dev/ttyACM0", "ttyACM0", "Modem (ttyACM0)", true, ""});
    ports.failure = "Could not list the serial ports: udev unavailable";
    // Showing the popup lists the ports again, taking in the inserted port and the failure text.
    list->showPopup();
    list->hidePopup();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), "FT232R USB UART (ttyUSB0)") << "the chosen port stays chosen";
    auto* error = dialog.findChild<QLabel*>("portError");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QString::fromStdString(ports.failure));

    // The dialog shows the second port at NORMAL; Escape keeps none of it.
    ASSERT_EQ(list->currentIndex(), 1);
    ASSERT_TRUE(dialog.findChild<QRadioButton*>("normal")->isChecked());
    // Escape rejects the dialog, and the settings keep their construction defaults.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(settings.PortIndex(), 0);
    EXPECT_EQ(settings.Speed(), ComPortSettings::kFast) << "as before the dialog opened";
    EXPECT_EQ(settings.DevicePath(), "");
    EXPECT_EQ(settings.BaudText(), "921600");
}

// ---- "Orvane Port Finder" against simulated instruments on ptys ----

class FinderDialog : public ::testing::Test, public test::FinderBench {
protected:
    // One step of the window's life: fake time for the finder's waits, never ahead of a reply.
    void Pump() {
        // Step moves the bench's fake time for the finder, and processEvents lets the dialog react
        // to it.
        Step();
        QCoreApplication::processEvents();
    }
    bool PumpUntil(const std::function<bool()>& done) {
        // At most 3000 pumps. The result says whether done holds at the end.
        for (int i = 0; i < 3000 && !done(); ++i)
            Pump();
        return done();
    }
};

TEST_F(FinderDialog, OneInstrumentIsFoundAtTheFirstPaintAndTheDialogClosesByItselfWithOk) {
    AddInstrument(4711, "SIM0");
    struct Seen {
        bool searching = false, progressShown = false, buttonsDisabled = false, closeRefused = false;
        QString message;
    } seen;
    int steps = 0;
    QTimer pump;
    // The finder runs inside RunPortFinder's modal loop, so a zero-interval timer pumps Step and
    // inspects the dialog from within that loop.
    QObject::connect(&pump, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The checks run once, at the first pump where the finder is searching.
        if (dialog && finder.Searching() && !seen.searching) {
            seen.searching = true;
            seen.message = dialog->findChild<QLabel*>("message")->text();
            seen.progressShown = dialog->findChild<QProgressBar*>("progress")->isVisible() &&
                                 !dialog->findChild<QListWidget*>("port")->isVisible();
            seen.buttonsDisabled = !ButtonOf(*dialog, "FIND")->isEnabled() &&
                                   !ButtonOf(*dialog, "OK")->isEnabled() &&
                                   !ButtonOf(*dialog, "Cancel")->isEnabled();
            test::Snapshot(*dialog, "port-finder-searching");
            // Both Escape and close are tried during the search, and closeRefused records that the
            // dialog stayed visible anyway.
            QTest::keyClick(dialog, Qt::Key_Escape);
            dialog->close();
            seen.closeRefused = dialog->isVisible();
        }
        if (++steps > 3000 && dialog)
            dialog->done(QDialog::Rejected); // a hung search fails the test instead of hanging it
        Step();
    });
    pump.start(0);
    // With exactly one instrument found, the dialog accepts on its own, so this returns true.
    const bool ok = RunPortFinder(nullptr, finder);
    pump.stop();

    ASSERT_TRUE(ok);
    EXPECT_TRUE(seen.searching) << "the search started without FIND";
    EXPECT_EQ(seen.message, "SEARCHING...  PLEASE WAIT!");
    EXPECT_TRUE(seen.progressShown);
    EXPECT_TRUE(seen.buttonsDisabled);
    EXPECT_TRUE(seen.closeRefused) << "neither Escape nor the close button ends a search";
    // The found text joins the description, the speed and the serial number padded to five digits,
    // so 4711 becomes 04711.
    EXPECT_EQ(finder.Found(),
              std::vector<std::string>{"Orvane Simulated Instrument (SIM0)(FAST)->SN: 04711"});
    EXPECT_EQ(finder.ChosenDevicePath(), lines[0]->Path());
    EXPECT_EQ(finder.ChosenBaud(), 921600u);

    // What the window does after the OK: connect to the port found.
    link.SetPort(finder.ChosenDevicePath(), PortNameFromText(finder.Found()[0]), finder.ChosenBaud());
    link.ConnectDevice();
    EXPECT_TRUE(PumpUntil([&] { return link.Responding(); }));
}

TEST_F(FinderDialog, TwoInstrumentsWaitForTheUsersChoice) {
    AddInstrument(1, "SIM0");
    AddInstrument(2, "SIM1");
    CFindComPort dialog(finder);
    dialog.show();
    // Pumps until the search ends. With two finds the dialog stays open for a choice.
    ASSERT_TRUE(PumpUntil([&] { return finder.FoundCount() >= 0 && !finder.Searching(); }));
    EXPECT_TRUE(dialog.isVisible());
    auto* list = dialog.findChild<QListWidget*>("port");
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->isVisible());
    // The first found port is preselected.
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(dialog.findChild<QLabel*>("message")->text(),
              "Found multiple Orvane devices... Please, select port and press OK.");
    test::Snapshot(dialog, "port-finder-two");

    // A double click on an entry is its choice and OK.
    const QPoint second = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(finder.ChosenDevicePath(), lines[1]->Path());
    EXPECT_EQ(finder.ChosenBaud(), 921600u);
}

TEST_F(FinderDialog, NoPortsEndsAtOnceWithOkDisabled) {
    CFindComPort dialog(finder);
    dialog.show();
    // Pumps until the finder has a message and has stopped searching.
    ASSERT_TRUE(PumpUntil([&] { return !finder.Message().empty() && !finder.Searching(); }));
    EXPECT_EQ(dialog.findChild<QLabel*>("message")->text(),
              "No Orvane devices were found... Please, reconnect the device and press FIND.");
    EXPECT_FALSE(ButtonOf(dialog, "OK")->isEnabled());
    EXPECT_TRUE(ButtonOf(dialog, "FIND")->isEnabled());
    // The progress bar stays visible, back at 0.
    EXPECT_TRUE(dialog.findChild<QProgressBar*>("progress")->isVisible());
    EXPECT_EQ(dialog.findChild<QProgressBar*>("progress")->value(), 0);
    test::Snapshot(dialog, "port-finder-none");

    // A new FIND searches again; Cancel then closes without a choice.
    const auto before = log.Lines().size();
    QTest::mouseClick(ButtonOf(dialog, "FIND"), Qt::LeftButton);
    // A search over no ports finishes within the click and adds exactly two log lines.
    EXPECT_EQ(log.Lines().size(), before + 2) << "Find Timer Started, Find Timer Stopped";
    // Cancel closes the dialog without a choice.
    QTest::mouseClick(ButtonOf(dialog, "Cancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace orvane
