/*
 * Drives the CFindComPort dialog against instruments simulated by the bench, stepping fake time so
 * that the finder's waits end without real delays. The first case runs RunPortFinder's modal loop,
 * where the test can reach the dialog only from a timer that fires inside that loop. The other
 * cases show the dialog directly and advance it with PumpUntil. Together they cover one instrument
 * that is accepted on its own, two instruments that wait for a double-click choice, and no
 * instruments, which leaves OK disabled until FIND and Cancel are used.
 */
#include "session/ui/CFindComPort.h"

#include "device/PortNames.h"
#include "session/PortFinder.h"
#include "support/FinderBench.h"
#include "support/ui/GuiTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvane {
namespace {

// Returns the first child button whose caption matches the text exactly, or nullptr when none
// does.
QPushButton* ButtonOf(QWidget& dialog, const QString& text) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// ---- "Orvane Port Finder" against simulated instruments on ptys ----

class FinderDialog : public ::testing::Test, public test::FinderBench {
protected:
    // One step of the window's life: fake time for the finder's waits, never ahead of a reply.
    void Pump() {
        Step();
        QCoreApplication::processEvents();
    }
    // Runs at most 3000 steps and stops early once done holds; returning done's final value makes
    // a search that never ends fail the assertion instead of hanging the test.
    bool PumpUntil(const std::function<bool()>& done) {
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
    // A zero-interval timer fires inside RunPortFinder's modal event loop, which is the only place
    // the dialog can be inspected while that call blocks.
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The checks run once, on the first tick where a modal dialog exists and the finder is
        // searching; seen.searching keeps later ticks from repeating them.
        if (dialog && finder.Searching() && !seen.searching) {
            seen.searching = true;
            seen.message = dialog->findChild<QLabel*>("message")->text();
            seen.progressShown = dialog->findChild<QProgressBar*>("progress")->isVisible() &&
                                 !dialog->findChild<QListWidget*>("port")->isVisible();
            seen.buttonsDisabled = !ButtonOf(*dialog, "FIND")->isEnabled() &&
                                   !ButtonOf(*dialog, "OK")->isEnabled() &&
                                   !ButtonOf(*dialog, "Cancel")->isEnabled();
            test::Snapshot(*dialog, "port-finder-searching");
            // Both Escape and close are tried mid-search, so closeRefused is true only if the
            // dialog is still visible after both.
            QTest::keyClick(dialog, Qt::Key_Escape);
            dialog->close();
            seen.closeRefused = dialog->isVisible();
        }
        if (++steps > 3000 && dialog)
            dialog->done(QDialog::Rejected); // a hung search fails the test instead of hanging it
        // Every tick advances fake time, which is what lets the search move forward while the
        // modal loop runs.
        Step();
    });
    pump.start(0);
    const bool ok = RunPortFinder(nullptr, finder);
    pump.stop();

    ASSERT_TRUE(ok);
    EXPECT_TRUE(seen.searching) << "the search started without FIND";
    EXPECT_EQ(seen.message, "SEARCHING...  PLEASE WAIT!");
    EXPECT_TRUE(seen.progressShown);
    EXPECT_TRUE(seen.buttonsDisabled);
    EXPECT_TRUE(seen.closeRefused) << "neither Escape nor the close button ends a search";
    EXPECT_EQ(finder.Found(),
              std::vector<std::string>{"Orvane Simulated Instrument (SIM0)(FAST)->SN: 04711"});
    EXPECT_EQ(finder.ChosenDevicePath(), lines[0]->Path());
    EXPECT_EQ(finder.ChosenBaud(), 921600u);

    // What the window does after the OK: connect to the port found.
    link.SetPort(finder.ChosenDevicePath(), PortNameFromText(finder.Found()[0]), finder.ChosenBaud());
    link.ConnectDevice();
    // The link answers only as time is stepped, so the test pumps until it responds or the
    // 3000-step limit is reached.
    EXPECT_TRUE(PumpUntil([&] { return link.Responding(); }));
}

TEST_F(FinderDialog, TwoInstrumentsWaitForTheUsersChoice) {
    AddInstrument(1, "SIM0");
    AddInstrument(2, "SIM1");
    CFindComPort dialog(finder);
    dialog.show();
    // Waits for the search to end; with two results the dialog must stay open until the user
    // chooses.
    ASSERT_TRUE(PumpUntil([&] { return finder.FoundCount() >= 0 && !finder.Searching(); }));
    EXPECT_TRUE(dialog.isVisible());
    auto* list = dialog.findChild<QListWidget*>("port");
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(dialog.findChild<QLabel*>("message")->text(),
              "Found multiple Orvane devices... Please, select port and press OK.");
    test::Snapshot(dialog, "port-finder-two");

    // A double click on an entry is its choice and OK.
    const QPoint second = list->visualItemRect(list->item(1)).center();
    // The single click selects row 1 first, so the double click that follows accepts with the
    // second instrument, whose path is lines[1].
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(finder.ChosenDevicePath(), lines[1]->Path());
    EXPECT_EQ(finder.ChosenBaud(), 921600u);
}

TEST_F(FinderDialog, NoPortsEndsAtOnceWithOkDisabled) {
    CFindComPort dialog(finder);
    dialog.show();
    // With no instruments added, the test waits until the finder has set a message and stopped
    // searching.
    ASSERT_TRUE(PumpUntil([&] { return !finder.Message().empty() && !finder.Searching(); }));
    EXPECT_EQ(dialog.findChild<QLabel*>("message")->text(),
              "No Orvane devices were found... Please, reconnect the device and press FIND.");
    EXPECT_FALSE(ButtonOf(dialog, "OK")->isEnabled());
    EXPECT_TRUE(ButtonOf(dialog, "FIND")->isEnabled());
    EXPECT_TRUE(dialog.findChild<QProgressBar*>("progress")->isVisible());
    EXPECT_EQ(dialog.findChild<QProgressBar*>("progress")->value(), 0);
    test::Snapshot(dialog, "port-finder-none");

    // A new FIND searches again; Cancel then closes without a choice.
    const auto before = log.Lines().size();
    // With no ports, the whole search starts and stops within the click, so the log grows by
    // exactly the two lines named in the failure message.
    QTest::mouseClick(ButtonOf(dialog, "FIND"), Qt::LeftButton);
    EXPECT_EQ(log.Lines().size(), before + 2) << "Find Timer Started, Find Timer Stopped";
    QTest::mouseClick(ButtonOf(dialog, "Cancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
} // namespace orvane
