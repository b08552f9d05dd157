/*
 * Exercises the calibration panel model on a spectrum from MakeSpectrum, entirely through the
 * Panel helper, which types into the channel and energy fields, presses the model's buttons, ticks
 * rows, and reads back the spectrum's two calibration sets. The stored set holds hard channels and
 * the working set holds soft channels, so at a binning factor of 4 a stored channel is four times
 * its working twin. The scripted host collects every message box, and the redraw counter counts
 * requestFullRedraw calls, so each test can assert the messages and redraws an action causes. The
 * covered cases are ordering, input checks, fits, reloads after size changes, button actions, the
 * information pane and a hidden plot.
 */
#include "analysis/CalibrationModel.h"
#include "analysis/AnalysisFixtures.h"
#include "analysis/DisplayCalibration.h"
#include "analysis/SpectrumInfoModel.h"
#include "support/CalibrationPoints.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orvane {
namespace {

using test::ScriptedHost;

// Test fixture that owns a spectrum and the model bound to it; members initialise in declaration
// order, so host exists before model takes a reference to it.
struct Panel {
    // The default sizes give a binning factor of 1, so soft and hard channel numbers are equal;
    // the spectrum starts with no counts and no ROI.
    explicit Panel(int hard = 16384, int soft = 16384) : spectrum(test::MakeSpectrum(hard, soft, {}, {})) {
        model.SetActive(spectrum.get());
        // The lambda captures this, so it counts into the Panel that built it; a Panel is used
        // only where it was constructed.
        model.requestFullRedraw = [this] { ++redraws; };
    }

    // Types both fields and presses add; with check set it also ticks the new row and leaves the
    // list, which moves the tick into both sets' use flags.
    void Add(const std::string& channel, const std::string& energy, bool check = true) {
        model.SetChannelText(channel);
        model.SetEnergyText(energy);
        model.OnAddPoint();
        // Unchecked adds let a test see the raw row and any message box, and start every point
        // with use = 0.
        if (!check)
            return;
        Check(channel);
        model.OnListFocusLost();
    }

    // Checks the row that shows this channel.
    void Check(const std::string& channel) {
        // Builds the row text the same way the list shows it: "100" becomes "  100.00" and
        // "500.126" becomes "  500.13".
        char text[32];
        std::snprintf(text, sizeof text, "%8.2f", std::atof(channel.c_str()));
        for (std::size_t i = 0; i < model.Rows().size(); ++i)
            if (model.Rows()[i].channel == text)
                model.SetRowChecked(i, true);
    }

    // Row channel texts in list order, for comparing sort order and contents.
    std::vector<std::string> Channels() const {
        std::vector<std::string> texts;
        for (const auto& r : model.Rows())
            texts.push_back(r.channel);
        return texts;
    }

    // References into the spectrum for its selected input, so they see every later change the
    // model makes.
    CalibrationSet& Stored() { return spectrum->StoredCalibration(spectrum->SelectedInput()); }
    CalibrationSet& Working() { return spectrum->WorkingCalibration(spectrum->SelectedInput()); }

    ScriptedHost host;
    std::unique_ptr<CSpectrum> spectrum;
    CalibrationModel model{host};
    int redraws = 0;
};

TEST(CalibrationModel, StartsUncalibrated) {
    ScriptedHost host;
    CalibrationModel model(host);
    EXPECT_EQ(model.Caption(), "Not Calibrated");
    EXPECT_EQ(model.AText(), "a = ?");
    EXPECT_EQ(model.BText(), "b = ?");
    EXPECT_EQ(model.CText(), "c = ?");
    EXPECT_EQ(model.SelectedUnit(), 0);
}

// Points arrive out of order and the rows, both sets and their use flags all come out sorted by
// channel.
TEST(CalibrationModel, RowsAndBothSetsFollowChannelOrder) {
    Panel p(16384, 4096); // binning factor 4
    p.Add("900", "1173.228");
    p.Add("100", "59.5409");
    // The channel is taken at the shown precision: 500.126 is kept as 500.13 in the working set
    // and as 500.13 × 4 = 2000.52 in the stored set.
    p.Add("500.126", "661.657");
    EXPECT_EQ(p.Channels(), (std::vector<std::string>{"  100.00", "  500.13", "  900.00"}));
    EXPECT_EQ(p.model.Rows()[1].energy, "661.6570");
    EXPECT_EQ(p.model.ChannelText(), "");
    EXPECT_EQ(p.model.EnergyText(), "");
    EXPECT_EQ(p.Working().count, 3);
    EXPECT_EQ(p.Stored().count, 3);
    const double working[] = {100.0, 500.13, 900.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(p.Working().channel[i], working[i]);
        EXPECT_DOUBLE_EQ(p.Stored().channel[i], working[i] * 4);
        EXPECT_EQ(p.Working().use[i], 1);
    }
    EXPECT_DOUBLE_EQ(p.Stored().energy[0], 59.5409);
}

// Ten points fill the list, so the eleventh is refused with one captionless box and the rows stay
// at ten.
TEST(CalibrationModel, AddPointLimitAndBadInput) {
    Panel p(16384, 1024);
    // Channels 10 to 100 and energies 0 to 9, all unchecked.
    for (int i = 0; i < 10; ++i)
        p.Add(std::to_string(10 * (i + 1)), std::to_string(i), false);
    p.Add("500", "5", false);
    EXPECT_EQ(p.model.Rows().size(), 10u);
    ASSERT_EQ(p.host.boxes.size(), 1u);
    EXPECT_EQ(p.host.boxes[0].text, "Maximum number of 10 points has been reached");
    EXPECT_EQ(p.host.boxes[0].caption, "");

    // Removing all empties the rows and also zeroes the stored count.
    p.model.OnRemoveAll();
    EXPECT_TRUE(p.model.Rows().empty());
    EXPECT_EQ(p.Stored().count, 0);
    struct Bad {
        const char *channel, *energy, *message;
    } cases[] = {
        {"abc", "1", "Please, enter a CHANNEL from 0 to 1023!"},
        {"", "1", "Please, enter a CHANNEL from 0 to 1023!"},
        {"1024", "1", "Please, enter a CHANNEL from 0 to 1023!"},
        {"-1", "1", "Please, enter a CHANNEL from 0 to 1023!"},
        {"12x", "1", "Please, enter a CHANNEL from 0 to 1023!"},
        {"12", "keV", "Please, enter a number for the ENERGY!"},
        {"12", "nan", "Please, enter a number for the ENERGY!"},
    };
    // Each bad entry must be refused with exactly its own message: channels must parse whole and
    // lie within 0 to soft size − 1, and the energy must be a finite number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        // Cleared per case so Texts() holds only this case's message.
        p.host.boxes.clear();
        p.Add(c.channel, c.energy, false);
        EXPECT_TRUE(p.model.Rows().empty());
        EXPECT_EQ(p.host.Texts(), std::vector<std::string>{c.message});
        // The fields keep what the user typed, to be corrected.
        EXPECT_EQ(p.model.ChannelText(), c.channel);
    }
}

// Each case adds its points unchecked, ticks the flagged ones, then fits either the ticked rows or
// all rows; a refused fit leaves the starting coefficients a = 0, b = 1, c = 0.
TEST(CalibrationModel, CalibrateCases) {
    struct Point {
        const char *channel, *energy;
        bool checked;
    };
    struct Case {
        const char* name;
        std::vector<Point> points;
        // Chooses the button and is also the useAll value both sets must carry afterwards.
        int useAll;
        bool fitted;
        // For TwoPointsLine only the ticked points 100→59.5 and 300→150 count: b = 90.5 / 200 =
        // 0.4525 and c = 59.5 − 45.25 = 14.25.
        double a, b, c;
        const char* caption;
        const char* message;
    } cases[] = {
        {"OnePointSelected",
         {{"100", "10", true}, {"200", "20", false}},
         0,
         false,
         0,
         1,
         0,
         "CALIBRATION",
         "Calibration requires at least two points"},
        {"NoPoints", {}, 1, false, 0, 1, 0, "CALIBRATION", "Calibration requires at least two points"},
        {"TwoPointsLine",
         {{"100", "59.5", true}, {"200", "661.7", false}, {"300", "150", true}},
         0,
         true,
         0,
         (150 - 59.5) / 200.0,
         59.5 - (150 - 59.5) / 200.0 * 100,
         "CALIBRATION w/ SELECTED",
         nullptr},
        // Equal channels: b = 1, c = y0 - x0.
        {"TwoPointsOnOneChannel",
         {{"100", "50", true}, {"100", "70", true}},
         1,
         true,
         0,
         1,
         -50,
         "CALIBRATION w/ ALL",
         nullptr},
        // E = 0.001·CH² + 0.5·CH + 3 exactly.
        {"ExactQuadratic",
         {{"100", "63", false}, {"500", "503", false}, {"900", "1263", false}, {"1500", "3003", false}},
         1,
         true,
         0.001,
         0.5,
         3,
         "CALIBRATION w/ ALL",
         nullptr},
        // Three points on two channels leave the quadratic open: the coefficients stay.
        {"ThreePointsOnTwoChannels",
         {{"100", "10", true}, {"100", "11", true}, {"200", "20", true}},
         0,
         false,
         0,
         1,
         0,
         "CALIBRATION",
         "Please, use points on at least three different channels for a calibration with three or more "
         "points!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        for (const auto& pt : c.points)
            p.Add(pt.channel, pt.energy, false);
        for (const auto& pt : c.points)
            if (pt.checked)
                p.Check(pt.channel);
        // Reset after the adds, so the count below is that of the calibrate button alone, which
        // redraws once even when the fit is refused.
        p.redraws = 0;
        if (c.useAll)
            p.model.OnCalibrateAll();
        else
            p.model.OnCalibrateSelected();
        EXPECT_EQ(p.host.Texts(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        // The quadratic term is held tightest; c takes a looser bound because it absorbs rounding
        // from the larger channel sums.
        EXPECT_NEAR(p.Working().a, c.a, 1e-12);
        EXPECT_NEAR(p.Working().b, c.b, 1e-9);
        EXPECT_NEAR(p.Working().c, c.c, 1e-6);
        EXPECT_EQ(p.model.Caption(), c.caption);
        EXPECT_EQ(p.Working().useAll, c.useAll);
        EXPECT_EQ(p.Stored().useAll, c.useAll);
        // The stored coefficients and the enabled flag are never touched by a fit.
        EXPECT_EQ(p.Stored().b, 1.0);
        EXPECT_EQ(p.Working().enabled, 0);
        EXPECT_FALSE(DisplayCalibration::Of(*p.spectrum).calibrated);
        EXPECT_EQ(p.redraws, 1);
        EXPECT_TRUE(p.spectrum->NeedsRefresh());
    }
}

// Coefficients show four decimals padded to eight characters after "a = ".
TEST(CalibrationModel, CoefficientTexts) {
    Panel p;
    p.Add("100", "63");
    p.Add("500", "503");
    p.Add("900", "1263");
    p.model.OnCalibrateSelected();
    EXPECT_EQ(p.model.AText(), "a =   0.0010");
    EXPECT_EQ(p.model.BText(), "b =   0.5000");
    EXPECT_EQ(p.model.CText(), "c =   3.0000");
}

// At factor 4, soft 1000 and 2000 store as hard 4000 and 8000, and the fit is b = 670 / 1000 =
// 0.67, c = 662 − 670 = −8.
TEST(CalibrationModel, BinningFactorChangeKeepsHardChannels) {
    Panel p(16384, 4096);
    p.Add("1000", "662");
    p.Add("2000", "1332");
    p.model.OnCalibrateAll();
    EXPECT_NEAR(p.Working().b, 0.67, 1e-12);
    EXPECT_NEAR(p.Working().c, -8.0, 1e-9);
    EXPECT_DOUBLE_EQ(p.Stored().channel[0], 4000.0);
    EXPECT_DOUBLE_EQ(p.Stored().channel[1], 8000.0);

    // Factor becomes 16; the reload rebuilds the working set from the stored hard channels as soft
    // 250 and 500 and refits.
    p.spectrum->SetSizes(16384, 1024);
    p.model.ReloadCalibration();
    EXPECT_EQ(p.Channels(), (std::vector<std::string>{"  250.00", "  500.00"}));
    EXPECT_DOUBLE_EQ(p.Stored().channel[0], 4000.0);
    EXPECT_DOUBLE_EQ(p.Working().channel[1], 500.0);
    // The slope per soft channel scales with the factor (0.67 × 4 = 2.68) while c is unchanged, so
    // E(250) = 2.68 × 250 − 8 = 662.
    EXPECT_NEAR(p.Working().b, 2.68, 1e-12);
    EXPECT_NEAR(p.Working().c, -8.0, 1e-9);
    EXPECT_EQ(p.model.Caption(), "CALIBRATION w/ ALL");
    // The same energy at the same hard channel.
    EXPECT_NEAR(p.Working().Energy(250.0), 662.0, 1e-9);
}

// Soft sizes come and go; a point's hard channel and energy stay the numbers they were, whatever the
// list shows at the coarser size (3310 ÷ 16 is shown as 206.88, and 206.88 × 16 would be 3310.08).
TEST(CalibrationModel, SoftSizeRoundTripsKeepThePointsExact) {
    // The points are stored unsorted; the reload puts channel 100 first, as the checks inside the
    // loop expect.
    Panel p(16384, 16384);
    CalibrationSet& stored = p.Stored();
    test::SetPoints(stored, {{3310.0, 661.65712}, {100.0, 20.0}});
    p.model.ReloadCalibration();
    // Goes through coarser, uneven and full sizes and back; the stored numbers must come out
    // bit-identical each time, not rebuilt from the rounded list text.
    for (const int soft : {1024, 780, 5461, 16384, 1489, 16384}) {
        SCOPED_TRACE(soft);
        p.spectrum->SetSizes(16384, soft);
        p.model.ReloadCalibration();
        p.model.OnListFocusLost(); // a rebuild from the list, as leaving it does
        const int f = p.spectrum->BinningFactor();
        EXPECT_EQ(p.Stored().channel[0], 100.0);
        EXPECT_EQ(p.Stored().channel[1], 3310.0);
        EXPECT_EQ(p.Stored().energy[1], 661.65712);
        EXPECT_DOUBLE_EQ(p.Working().channel[1], 3310.0 / f);
        EXPECT_NEAR(p.Working().Energy(3310.0 / f), 661.65712, 1e-9);
        char shown[32];
        std::snprintf(shown, sizeof shown, "%8.2f", 3310.0 / f);
        EXPECT_EQ(p.Channels()[1], shown);
    }
    EXPECT_EQ(p.Channels(), (std::vector<std::string>{"  100.00", " 3310.00"}));

    // An edit by the user is what changes a point: the list's text at the current factor.
    p.spectrum->SetSizes(16384, 1024);
    p.model.ReloadCalibration();
    // Only the 3310 row stays ticked, so the edit picks that point.
    p.model.SetRowChecked(0, false);
    p.model.SetRowChecked(1, true);
    // Editing moves the point into the fields at the current factor's shown precision and takes it
    // out of the list.
    p.model.OnEditSelected();
    EXPECT_EQ(p.model.ChannelText(), "  206.88");
    p.model.OnAddPoint();
    // Re-adding stores the shown text times 16, not the old 3310, and the energy at its shown four
    // decimals.
    EXPECT_DOUBLE_EQ(p.Stored().channel[1], 206.88 * 16);
    EXPECT_DOUBLE_EQ(p.Stored().energy[1], 661.6571);
}

// Loads unsorted hard channels at factor 2 as a settings file would, with every use flag cleared.
TEST(CalibrationModel, ReloadSortsAFilesPointsAndRefits) {
    Panel p(16384, 8192); // factor 2
    CalibrationSet& stored = p.Stored();
    const double channels[] = {1800, 200, 1000};
    const double energies[] = {1173.2, 59.5, 661.7};
    for (int i = 0; i < 3; ++i) {
        stored.channel[i] = channels[i];
        stored.energy[i] = energies[i];
        stored.use[i] = 0;
    }
    stored.count = 3;
    stored.useAll = 1; // as a load leaves it
    stored.units = 7;  // beyond the unit list
    stored.enabled = 1;
    p.redraws = 0;
    // The reload sorts both sets, refits from useAll, resets the out-of-range unit to 0 in the
    // stored set as well, carries enabled into the working set and the check box, redraws once and
    // shows no box.
    p.model.ReloadCalibration();
    EXPECT_EQ(p.Channels(), (std::vector<std::string>{"  100.00", "  500.00", "  900.00"}));
    EXPECT_FALSE(p.model.Rows()[0].checked);
    for (int i = 0; i < 3; ++i) {
        // Hard 200, 1000, 1800 sort to soft 100, 500, 900.
        EXPECT_DOUBLE_EQ(p.Stored().channel[i], (i * 400 + 100) * 2.0);
        EXPECT_DOUBLE_EQ(p.Working().channel[i], i * 400 + 100.0);
    }
    EXPECT_DOUBLE_EQ(p.Working().energy[0], 59.5);
    EXPECT_EQ(p.model.Caption(), "CALIBRATION w/ ALL");
    EXPECT_EQ(p.model.SelectedUnit(), 0);
    EXPECT_EQ(p.Stored().units, 0);
    EXPECT_TRUE(p.model.EnableChecked());
    EXPECT_EQ(p.Working().enabled, 1);
    EXPECT_EQ(p.redraws, 1);
    EXPECT_TRUE(p.host.boxes.empty());

    // A stored count beyond ten (a damaged settings value) is limited; one used point is no fit.
    p.Stored().count = 40;
    // The fit now depends on the use flags rather than on useAll.
    p.Stored().useAll = 0;
    p.Stored().use.fill(0);
    p.Stored().use[0] = 1;
    // Only ten rows are built from the oversized count.
    p.model.ReloadCalibration();
    EXPECT_EQ(p.model.Rows().size(), 10u);
    EXPECT_EQ(p.model.Caption(), "CALIBRATION w/ SELECTED");
    // A reload with a single point leaves the plain caption and, unlike the buttons, shows no
    // message.
    p.Stored().count = 1;
    p.model.ReloadCalibration();
    EXPECT_EQ(p.model.Caption(), "CALIBRATION");
    EXPECT_TRUE(p.host.boxes.empty());
}

// Buttons that fill the fields, set units and enable, and the edit, remove and tick actions on
// rows.
TEST(CalibrationModel, ControlActions) {
    Panel p;
    p.spectrum->SetCursor(1234);
    // The cursor's channel goes in as a plain integer, without the list's padding.
    p.model.OnCursor();
    EXPECT_EQ(p.model.ChannelText(), "1234");

    // PEAK takes the last centroid; without one it says what to do.
    p.model.OnPeak();
    EXPECT_EQ(p.host.Texts(), std::vector<std::string>{"Please, place the cursor within the ROI of a peak!"});
    EXPECT_EQ(p.model.ChannelText(), "1234");
    p.spectrum->Peak().result = PeakResult::Peak;
    p.spectrum->Peak().halfFound = true;
    p.spectrum->Peak().centroid = 661.666;
    // With a peak result and a half-height found, the centroid 661.666 goes in as "  661.67".
    p.model.OnPeak();
    EXPECT_EQ(p.model.ChannelText(), "  661.67");

    p.model.OnUnitSelected(3);
    EXPECT_EQ(p.Stored().units, 3);
    EXPECT_EQ(p.Working().units, 3);
    p.model.OnEnableCalibration(true);
    EXPECT_TRUE(p.model.EnableChecked());
    EXPECT_EQ(p.Stored().enabled, 1);
    EXPECT_EQ(p.Working().enabled, 1);
    EXPECT_EQ(DisplayCalibration::Of(*p.spectrum).units, "MeV");
    // The unit choice and the enable box each cause one redraw; CURSOR and PEAK cause none.
    EXPECT_EQ(p.redraws, 2);

    p.Add("300", "3", false);
    p.Add("100", "1", false);
    p.Add("200", "2", false);
    p.model.SetRowChecked(0, true);
    p.model.SetRowChecked(2, true);
    // Only the first ticked row, 100, moves into the fields; 300 stays listed and ticked.
    p.model.OnEditSelected();
    EXPECT_EQ(p.model.ChannelText(), "  100.00");
    EXPECT_EQ(p.model.EnergyText(), "  1.0000");
    EXPECT_EQ(p.Channels(), (std::vector<std::string>{"  200.00", "  300.00"}));
    EXPECT_EQ(p.Working().count, 2);
    // Removes the still-ticked 300, leaving 200.
    p.model.OnRemoveSelected();
    EXPECT_EQ(p.Channels(), std::vector<std::string>{"  200.00"});
    EXPECT_DOUBLE_EQ(p.Stored().channel[0], 200.0);
    // The freed stored slot is zeroed, not left holding the removed point.
    EXPECT_EQ(p.Stored().channel[1], 0.0);

    // A check box takes effect in the sets when the list loses the focus, or when a save takes it over.
    p.model.SetRowChecked(0, true);
    EXPECT_EQ(p.Working().use[0], 0);
    // Pushes the pending ticks into the use flags of both sets.
    p.model.ApplyCheckMarks();
    EXPECT_EQ(p.Working().use[0], 1);
    EXPECT_EQ(p.Stored().use[0], 1);
}

// Points 1000→500 and 3000→1500 give b = 0.5 and c = 0, so cursor 2000 reads 1000 keV once
// enabled; unit 2 shows as keV.
TEST(CalibrationModel, EnablingReachesTheInformationPane) {
    Panel p;
    p.Add("1000", "500");
    p.Add("3000", "1500");
    p.model.OnCalibrateAll();
    p.model.OnUnitSelected(2);
    p.spectrum->SetCursor(2000);
    SpectrumInfoModel info;
    info.UpdateInfo(*p.spectrum);
    EXPECT_FALSE(info.Get().cal);
    EXPECT_EQ(info.Get().unitLabel, "chn");
    EXPECT_EQ(info.Get().position, "    2000");

    // Until enabled, the pane stays in channels even though coefficients exist.
    p.model.OnEnableCalibration(true);
    info.UpdateInfo(*p.spectrum);
    EXPECT_TRUE(info.Get().cal);
    EXPECT_EQ(info.Get().unitLabel, "keV");
    EXPECT_EQ(info.Get().position, " 1000.00");

    // The pane's "CAL" box runs the same handler.
    p.model.OnEnableCalibration(false);
    info.UpdateInfo(*p.spectrum);
    EXPECT_FALSE(info.Get().cal);
    EXPECT_EQ(info.Get().position, "    2000");
}

// While the spectrum is not shown, adding, removing, fitting, enabling and unit changes leave the
// rows and the working set untouched and cause no redraw.
TEST(CalibrationModel, NothingHappensWhileThePlotIsHidden) {
    Panel p;
    p.Add("100", "1");
    p.Add("200", "2");
    // Hiding after two added points sets the baseline that every blocked action must keep.
    p.spectrum->SetShown(false);
    const CalibrationSet before = p.Working();
    p.redraws = 0;
    // A checked add, so ticking and leaving the list are exercised while hidden too.
    p.Add("300", "3");
    p.model.OnRemoveAll();
    p.model.OnCalibrateAll();
    p.model.OnEnableCalibration(true);
    p.model.OnUnitSelected(2);
    EXPECT_EQ(p.model.Rows().size(), 2u);
    EXPECT_EQ(p.Working(), before);
    EXPECT_EQ(p.redraws, 0);
    // CURSOR is not a calibration change and still works.
    p.model.OnCursor();
    // The cursor text reaches the field even though the plot is hidden.
    EXPECT_EQ(p.model.ChannelText(), "8192");
}

} // namespace
} // namespace orvane
