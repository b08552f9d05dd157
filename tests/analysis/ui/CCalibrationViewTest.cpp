/*
 * Drives the calibration pane the way a user would and checks both the widgets and the state the
 * clicks reach. The fixture builds a spectrum record and makes it active in a CalibrationModel
 * that reports its messages through a ScriptedHost. It then shows a CCalibrationView over that
 * model. Helpers find child widgets by object name, type into the channel and energy fields, click
 * the check indicator drawn in a list row, and read back list columns, coefficient labels and the
 * state caption. Tests read the host's messages through host.Texts() and host.boxes, and read the
 * model and record directly, so each user action is checked end to end.
 */
#include "analysis/ui/CCalibrationView.h"

#include "analysis/AnalysisFixtures.h"
#include "analysis/CalibrationModel.h"
#include "analysis/DisplayCalibration.h"
#include "analysis/ui/CFixedColumnListCtrl.h"
#include "support/ui/GuiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace orvane {
namespace {

class CCalibrationViewPane : public ::testing::Test {
protected:
    // The defaults give a hard size of 16384 and a soft size of 4096 channels, with no counts and
    // no ROIs. Showing the view at a fixed 300x720 gives the list real geometry, which
    // visualItemRect and the column-width checks rely on.
    explicit CCalibrationViewPane(int hard = 16384, int soft = 4096)
        : record(test::MakeSpectrum(hard, soft, {}, {})) {
        model.SetActive(record.get());
        view.resize(300, 720);
        view.show();
    }

    // A widget missing under that object name is reported as a test failure that carries the name.
    template <typename W> W& Find(const char* name) {
        W* widget = view.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return *widget;
    }
    CFixedColumnListCtrl& List() { return Find<CFixedColumnListCtrl>("points"); }
    void Click(const char* button) { QTest::mouseClick(&Find<QPushButton>(button), Qt::LeftButton); }
    // Types into the fields as a user does and presses ADD POINT.
    void Add(const char* channel, const char* energy) {
        QTest::keyClicks(&Find<QLineEdit>("channel"), QString::fromLatin1(channel));
        QTest::keyClicks(&Find<QLineEdit>("energy"), QString::fromLatin1(energy));
        Click("addPoint");
    }
    // Clicks the check box drawn in the row's channel cell.
    void ClickCheckBox(int row) {
        CFixedColumnListCtrl& list = List();
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.rect = list.visualItemRect(list.item(row, 0));
        option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        const QRect box = list.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &list);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box.center());
    }
    // Reads the cell texts top to bottom, so the list comes back in displayed, sorted order.
    QStringList Column(int column) {
        QStringList texts;
        for (int row = 0; row < List().rowCount(); ++row)
            texts << List().item(row, column)->text();
        return texts;
    }
    QString Label(const char* name) { return Find<QLabel>(name).text(); }
    QString Caption() { return Find<QGroupBox>("state").title(); }
    // The calibration set of the record's selected input, which the model edits and the tests
    // inspect.
    CalibrationSet& Working() { return record->WorkingCalibration(record->SelectedInput()); }

    // The members are declared so that each is built after what it takes: the model gets the host,
    // and the view gets the model.
    test::ScriptedHost host;
    std::unique_ptr<CSpectrum> record;
    CalibrationModel model{host};
    CCalibrationView view{model};
};

// A fresh pane shows the unit "chn" at index 0, the caption "Not Calibrated" and "?" for all three
// coefficients.
TEST_F(CCalibrationViewPane, ShowsEveryControlWithItsTextAndStartsUncalibrated) {
    const std::pair<const char*, const char*> buttons[] = {
        {"peak", "PEAK"},
        {"cursor", "CURSOR"},
        {"addPoint", "ADD POINT"},
        {"editSelected", "Edit Selected Points"},
        {"removeSelected", "Remove Selected Points"},
        {"removeAll", "Remove All Points"},
        {"calibrateSelected", "Calibrate with Selected Points"},
        {"calibrateAll", "Calibrate with All Points"},
    };
    for (const auto& [name, text] : buttons)
        EXPECT_EQ(Find<QPushButton>(name).text(), text) << name;
    EXPECT_EQ(Find<QCheckBox>("enable").text(), "ENABLE CALIBRATION");
    QStringList labels, groups;
    for (QLabel* label : view.findChildren<QLabel*>())
        labels << label->text();
    for (QGroupBox* group : view.findChildren<QGroupBox*>())
        groups << group->title();
    for (const char* text : {"CHANNEL", "ENERGY", "EN = aCH^2 + bCH + c"})
        EXPECT_TRUE(labels.contains(text)) << text;
    EXPECT_TRUE(groups.contains("CALIBRATION POINTS"));

    QComboBox& units = Find<QComboBox>("units");
    QStringList unitNames;
    for (int i = 0; i < units.count(); ++i)
        unitNames << units.itemText(i);
    // The eV entry carries a leading space, so every entry is three characters wide.
    EXPECT_EQ(unitNames, QStringList({"chn", " eV", "keV", "MeV", "Volt", "Arb"}));
    EXPECT_EQ(units.currentIndex(), 0);
    EXPECT_EQ(List().horizontalHeaderItem(0)->text(), "Channel");
    EXPECT_EQ(List().horizontalHeaderItem(1)->text(), "Energy");
    EXPECT_EQ(Caption(), "Not Calibrated");
    EXPECT_EQ(Label("a"), "a = ?");
    EXPECT_EQ(Label("b"), "b = ?");
    EXPECT_EQ(Label("c"), "c = ?");
}

// The points are added out of order, so the expected columns prove that the list is kept sorted by
// channel. The channel gets two decimals in eight characters (500.126 shows as "  500.13"), and
// the energy gets four decimals, which overflows eight characters for 1173.2280.
TEST_F(CCalibrationViewPane, AddPointSortsTheListClearsTheFieldsAndStopsAtTen) {
    Add("900", "1173.228");
    Add("100", "59.5409");
    Add("500.126", "661.657");
    EXPECT_EQ(Column(0), QStringList({"  100.00", "  500.13", "  900.00"}));
    EXPECT_EQ(Column(1), QStringList({" 59.5409", "661.6570", "1173.2280"}));
    EXPECT_EQ(Find<QLineEdit>("channel").text(), "");
    EXPECT_EQ(Find<QLineEdit>("energy").text(), "");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(List().item(row, 0)->textAlignment(), Qt::AlignCenter);
        EXPECT_EQ(List().item(row, 1)->textAlignment(), Qt::AlignCenter);
    }
    // Valid additions raise no message.
    EXPECT_TRUE(host.boxes.empty());

    // Seven more points bring the list to exactly ten. The eleventh is refused with a message, and
    // the row count stays at ten.
    for (int i = 0; i < 7; ++i)
        Add(std::to_string(1000 + i).c_str(), "1");
    ASSERT_EQ(List().rowCount(), 10);
    Add("2000", "2");
    EXPECT_EQ(host.Texts(), std::vector<std::string>{"Maximum number of 10 points has been reached"});
    EXPECT_EQ(List().rowCount(), 10);
    test::Snapshot(view, "calibration");
}

// Rows sort to 100 then 300, so row 1 is the 300 point, and model.Rows() follows the same order.
// The box is toggled on, off and on again. Edit then removes the checked row and puts its
// formatted values back into the fields.
TEST_F(CCalibrationViewPane, CheckingARowReachesTheModelAndEditTakesItBack) {
    Add("300", "3");
    Add("100", "1");
    ClickCheckBox(1);
    EXPECT_EQ(List().item(1, 0)->checkState(), Qt::Checked);
    ASSERT_EQ(model.Rows().size(), 2u);
    EXPECT_FALSE(model.Rows()[0].checked);
    EXPECT_TRUE(model.Rows()[1].checked);
    ClickCheckBox(1);
    EXPECT_FALSE(model.Rows()[1].checked);
    ClickCheckBox(1);

    Click("editSelected");
    EXPECT_EQ(Column(0), QStringList({"  100.00"}));
    EXPECT_EQ(Find<QLineEdit>("channel").text(), "  300.00");
    EXPECT_EQ(Find<QLineEdit>("energy").text(), "  3.0000");
}

// Points (100, 10) and (200, 20) with only the first checked. Selected-point calibration refuses
// with a message, and the test pins the caption and the b label that the pane shows afterwards.
TEST_F(CCalibrationViewPane, CalibratingWithOneCheckedPointAsksForTwo) {
    Add("100", "10");
    Add("200", "20");
    ClickCheckBox(0);
    Click("calibrateSelected");
    EXPECT_EQ(host.Texts(), std::vector<std::string>{"Calibration requires at least two points"});
    EXPECT_EQ(Caption(), "CALIBRATION");
    EXPECT_EQ(Label("b"), "b =   1.0000");
}

TEST_F(CCalibrationViewPane, CalibratingDoesNotEnableTheDisplay) {
    // Counts every onCalibrationChanged call over the whole test.
    int changes = 0;
    view.onCalibrationChanged = [&] { ++changes; };
    // Slope (1332 - 662) / (2000 - 1000) = 0.67 and intercept 662 - 0.67*1000 = -8, so b shows
    // 0.6700.
    Add("1000", "662");
    Add("2000", "1332");
    Click("calibrateAll");
    EXPECT_EQ(Caption(), "CALIBRATION w/ ALL");
    EXPECT_EQ(Label("b"), "b =   0.6700");
    EXPECT_FALSE(Find<QCheckBox>("enable").isChecked());
    EXPECT_EQ(Working().enabled, 0);
    EXPECT_FALSE(DisplayCalibration::Of(*record).calibrated);

    QTest::mouseClick(&Find<QCheckBox>("enable"), Qt::LeftButton);
    EXPECT_TRUE(model.EnableChecked());
    EXPECT_TRUE(DisplayCalibration::Of(*record).calibrated);
    // setCurrentIndex does not emit activated, so only the emitted activated(2) below reaches the
    // working units.
    Find<QComboBox>("units").setCurrentIndex(0); // a programmatic change is not the user's choice
    EXPECT_EQ(Working().units, 0);
    emit Find<QComboBox>("units").activated(2);
    EXPECT_EQ(Working().units, 2);
    EXPECT_EQ(DisplayCalibration::Of(*record).units, "keV");
    EXPECT_EQ(changes, 3);

    // With the plot hidden nothing switches and the box springs back.
    record->SetShown(false);
    // The box was checked, so this click would uncheck it. With the record hidden, the box stays
    // checked and enabled stays 1.
    QTest::mouseClick(&Find<QCheckBox>("enable"), Qt::LeftButton);
    EXPECT_TRUE(Find<QCheckBox>("enable").isChecked());
    EXPECT_EQ(Working().enabled, 1);
}

// The fit from the previous test gives b = 0.67 and c = -8 over the 4096-channel soft size.
TEST_F(CCalibrationViewPane, ASoftSizeChangeShowsThePointsAtTheNewChannelsAndRefits) {
    Add("1000", "662");
    Add("2000", "1332");
    Click("calibrateAll");
    EXPECT_EQ(Label("c"), "c =  -8.0000");

    // What the window does when the record is activated again at its new size.
    record->SetSizes(16384, 1024);
    model.ReloadCalibration();
    view.Refresh();
    EXPECT_EQ(Column(0), QStringList({"  250.00", "  500.00"}));
    EXPECT_EQ(Column(1), QStringList({"662.0000", "1332.0000"}));
    EXPECT_EQ(Caption(), "CALIBRATION w/ ALL");
    EXPECT_EQ(Label("a"), "a =   0.0000");
    EXPECT_EQ(Label("b"), "b =   2.6800");
    EXPECT_EQ(Label("c"), "c =  -8.0000");
    EXPECT_NEAR(Working().Energy(250.0), 662.0, 1e-9);
}

// The two columns split the viewport width between them, within one pixel of each other, and
// dragging their boundary 60 pixels changes neither width.
TEST_F(CCalibrationViewPane, TheListRefusesColumnResizingAndRowSelection) {
    Add("100", "1");
    Add("200", "2");
    CFixedColumnListCtrl& list = List();
    QHeaderView& header = *list.horizontalHeader();
    const int first = list.columnWidth(0), second = list.columnWidth(1);
    EXPECT_LE(std::abs(first - second), 1) << "each column takes half the width";
    EXPECT_EQ(first + second, list.viewport()->width());

    // Dragging the boundary between the two headers.
    const QPoint boundary(first, header.height() / 2);
    QTest::mousePress(header.viewport(), Qt::LeftButton, {}, boundary);
    QTest::mouseMove(header.viewport(), boundary + QPoint(60, 0));
    QTest::mouseRelease(header.viewport(), Qt::LeftButton, {}, boundary + QPoint(60, 0));
    EXPECT_EQ(list.columnWidth(0), first);
    EXPECT_EQ(list.columnWidth(1), second);

    // Clicking a row's text, Ctrl+A and a programmatic select all leave nothing selected.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(0, 1)).center());
    QTest::keyClick(list.viewport(), Qt::Key_A, Qt::ControlModifier);
    list.selectAll();
    list.selectRow(1);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    EXPECT_FALSE(list.selectionModel()->hasSelection());
    EXPECT_FALSE(model.Rows()[0].checked) << "a click beside the box does not check the row";
}

} // namespace
} // namespace orvane
