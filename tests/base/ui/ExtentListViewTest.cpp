/*
 * Drives an ExtentListView from a ProgressList the way a report pane does, calling ShowReport
 * after every AddLine. The first test checks that the view mirrors the list's 80 newest lines and
 * its extent. The second resizes the pane to fractional row counts at two font sizes and checks
 * where the newest rows land in the viewport. Qt events are processed after showing and after
 * resizing, so layout and row geometry are current before anything is measured.
 */
#include "base/ui/ExtentListView.h"

#include "base/ProgressList.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(ReportList, ShowsTheNewest80LinesWithTheirExtent) {
    ProgressList report;
    ExtentListView view;
    view.UseReportFont();
    view.show();
    for (int i = 1; i <= 85; ++i) {
        report.AddLine(i == 3 ? std::string(90, '#') : "Block " + std::to_string(i));
        view.ShowReport(report);
    }
    ASSERT_EQ(view.LineCount(), 80);
    EXPECT_EQ(view.LineText(0), "Block 6");
    EXPECT_EQ(view.LineText(79), "Block 85");
    EXPECT_EQ(view.Extent(), report.Extent());
    // "Block NN" has eight characters, so the extent is 8 × 8 + 8 = 72.
    EXPECT_EQ(report.Extent(), 8 * 8 + 8) << "the long third line has gone";
    EXPECT_LE(QFontMetrics(view.font()).horizontalAdvance(QString(90, QLatin1Char('#'))), 8 * 90 + 8)
        << "the report font fits the extent's 8 pixels per character";
}

// Whatever the font and the pane's height, the newest line is in view, and the last ten are when the pane
// holds that many. Heights are counted in the view's own rows, so no pixel size is assumed.
TEST(ReportList, TheNewestLinesStayInViewWhateverTheFontAndHeight) {
    for (const double fontScale : {1.0, 3.0}) {
        for (const double rowsHigh : {1.5, 4.5, 12.5, 30.0}) {
            ProgressList report;
            ExtentListView view;
            view.UseReportFont();
            QFont font = view.font();
            font.setPointSizeF(font.pointSizeF() * fontScale);
            view.setFont(font);
            report.AddLine("Block 1");
            view.ShowReport(report);
            view.show();
            QCoreApplication::processEvents();
            const int rowHeight = view.visualRect(view.model()->index(0, 0)).height();
            ASSERT_GT(rowHeight, 0);
            view.resize(400,
                        view.height() - view.viewport()->height() + static_cast<int>(rowsHigh * rowHeight));
            QCoreApplication::processEvents();
            for (int i = 2; i <= 85; ++i) {
                report.AddLine("Block " + std::to_string(i));
                view.ShowReport(report);
            }
            QCoreApplication::processEvents();
            const QRect pane = view.viewport()->rect();
            const auto shown = [&](int row) {
                return pane.contains(view.visualRect(view.model()->index(row, 0)));
            };
            SCOPED_TRACE(testing::Message() << "font x" << fontScale << ", " << rowsHigh << " rows high");
            EXPECT_TRUE(shown(79)) << "the newest line";
            // A pane of 1.5 or 4.5 rows cannot hold ten rows, so only the newest line is checked
            // there.
            if (pane.height() >= 10 * rowHeight) {
                for (int row = 70; row < 80; ++row)
                    EXPECT_TRUE(shown(row)) << "line " << row;
            }
        }
    }
}

} // namespace
} // namespace orvane
