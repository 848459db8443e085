// The heart-rate zone calculator: both tables for both sexes, the coloured
// cells once computed, and the chart's curve drawn through its points only
// after a computation.

#include "analysis/calculators/heart_rate_zone_window.h"
#include "analysis/calculators/heart_rate_zones.h"
#include "render/gdi_compat.h"
#include "support/fake_main_window.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

namespace {

std::vector<int> Column(const std::array<int, 11>& values) {
  return std::vector<int>(values.begin() + 1, values.end());
}

TEST(HeartRateZones, KarvonenAndAgeTablesOfBothSexes) {
  const HeartRateZoneTable male = ComputeHeartRateZones(185, 40, 25, true);
  EXPECT_EQ(Column(male.Karvonen), (std::vector<int>{185, 171, 156, 142, 127, 113, 98, 84, 69, 55}));
  EXPECT_EQ(Column(male.Age), (std::vector<int>{195, 176, 156, 137, 117, 98, 78, 59, 39, 20}));
  const HeartRateZoneTable female = ComputeHeartRateZones(185, 40, 25, false);
  EXPECT_EQ(Column(female.Karvonen), Column(male.Karvonen));
  EXPECT_EQ(Column(female.Age), (std::vector<int>{201, 181, 161, 141, 121, 101, 80, 60, 40, 20}));
}

TEST(HeartRateZones, ChartScale) {
  EXPECT_EQ(ZoneChartX(50), 53);
  EXPECT_EQ(ZoneChartX(210), 341);
  EXPECT_EQ(ZoneChartY(40), 245);
  EXPECT_EQ(ZoneChartY(100), 41);
  EXPECT_EQ(ZoneChartY(70), 143);
}

class HeartRateZoneWindowTest : public ::testing::Test {
 protected:
  // The window on the screen with its table computed by a click on
  // "&Berechnen".
  static void ShowComputed(THerzzonenkalkulator& window) {
    window.FormShow();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
  }

  FakeMainWindow main_;
};

TEST_F(HeartRateZoneWindowTest, ComputingFillsAndColoursTheTable) {
  THerzzonenkalkulator window;
  window.FormShow();
  EXPECT_EQ(window.MHF->value(), 185);
  EXPECT_EQ(window.RHF->value(), 40);
  EXPECT_EQ(window.Alter->value(), 25);
  EXPECT_TRUE(window.Male->isChecked());
  EXPECT_EQ(window.StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(window.StringGrid1->item(0, 2)->text(), QStringLiteral("Karvonenformel"));
  EXPECT_EQ(window.StringGrid1->item(10, 0)->text(), QStringLiteral("10"));
  EXPECT_TRUE(window.StringGrid1->item(2, 2)->text().isEmpty());
  EXPECT_EQ(window.StringGrid1->item(1, 1)->background().style(), Qt::NoBrush);

  window.Female->setChecked(true);
  window.BitBtn1->click();
  EXPECT_EQ(window.StringGrid1->item(2, 1)->text(), QStringLiteral("181"));
  EXPECT_EQ(window.StringGrid1->item(2, 2)->text(), QStringLiteral("171"));
  EXPECT_EQ(window.StringGrid1->item(1, 1)->background().color(), QColor(255, 0, 0));
  EXPECT_EQ(window.StringGrid1->item(5, 2)->background().color(), QColor(0, 128, 0));
  EXPECT_EQ(window.StringGrid1->item(6, 2)->background().style(), Qt::NoBrush);

  window.BitBtn3->click();
  EXPECT_EQ(main_.helpContexts, QList<int>{405});
}

// The table at the window's opening size: every row inside the grid, the
// numbers in the normal text colour (dark on white and on the coloured
// cells), and a click takes neither the focus nor a selection.
TEST_F(HeartRateZoneWindowTest, TheTableShowsEveryRowInItsNormalColours) {
  THerzzonenkalkulator window;
  ShowComputed(window);
  if (HasFatalFailure()) return;
  QTableWidget* grid = window.StringGrid1;
  const int shownHeight = grid->viewport()->height();
  for (int row = 0; row < grid->rowCount(); ++row)
    EXPECT_LE(grid->rowViewportPosition(row) + grid->rowHeight(row), shownHeight) << row;
  EXPECT_GE(grid->rowViewportPosition(0), 0);

  const QImage shown = grid->viewport()->grab().toImage();
  const auto darkest = [&](int row, int column) {
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    int gray = 255;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) gray = std::min(gray, qGray(shown.pixel(x, y)));
    return gray;
  };
  // 171 on white (row 3), 181 on yellow (row 2), 10 % in the fixed column.
  EXPECT_LT(darkest(3, 2), 60);
  EXPECT_LT(darkest(2, 1), 60);
  EXPECT_LT(darkest(10, 0), 60);
  EXPECT_LT(darkest(10, 2), 60);

  const QRect cell = grid->visualItemRect(grid->item(7, 2));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_FALSE(grid->hasFocus());
  EXPECT_TRUE(grid->selectedItems().isEmpty());
  window.reject();
}

TEST_F(HeartRateZoneWindowTest, DarkCellsTakeWhiteText) {
  THerzzonenkalkulator window;
  ShowComputed(window);
  if (HasFatalFailure()) return;
  QTableWidget* grid = window.StringGrid1;
  const QImage shown = grid->viewport()->grab().toImage();
  // The lightest and the darkest pixel of a cell: its text against its
  // background.
  const auto lightest = [&](int row, int column) {
    const QRect cell = grid->visualItemRect(grid->item(row, column)).adjusted(1, 1, -1, -1);
    int gray = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) gray = std::max(gray, qGray(shown.pixel(x, y)));
    return gray;
  };
  const auto darkest = [&](int row, int column) {
    const QRect cell = grid->visualItemRect(grid->item(row, column)).adjusted(1, 1, -1, -1);
    int gray = 255;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) gray = std::min(gray, qGray(shown.pixel(x, y)));
    return gray;
  };
  // Red, blue and green rows (1, 4, 5) are dark: white text; yellow and
  // aqua (2, 3) and the white rows keep the grid's own text colour.
  const QColor font = grid->palette().color(QPalette::Text);
  for (int row = 1; row <= 10; ++row)
    for (int column = 1; column <= 2; ++column) {
      const bool dark = row == 1 || row == 4 || row == 5;
      EXPECT_EQ(grid->item(row, column)->foreground().color(), dark ? QColor(255, 255, 255) : font)
          << row << "," << column;
      if (dark)
        EXPECT_GT(lightest(row, column), 240) << row << "," << column;
      else
        EXPECT_LT(darkest(row, column), 60) << row << "," << column;
    }
  window.reject();
}

TEST_F(HeartRateZoneWindowTest, TheCurveAppearsAtItsPointsAfterComputing) {
  THerzzonenkalkulator window;
  window.FormShow();
  // Karvonen 60 % and 90 % of 185/40: 127 and 171 beats.
  const QPoint low(ZoneChartX(127), ZoneChartY(60) + 1);
  const QPoint high(ZoneChartX(171), ZoneChartY(90) + 1);
  const QImage before = window.Chart().copy();
  EXPECT_EQ(before.pixel(low), QColor(0, 128, 0).rgb());     // the 50-60 band
  EXPECT_EQ(before.pixel(high), QColor(255, 255, 0).rgb());  // the 80-90 band
  EXPECT_EQ(before.pixel(36, 100), QColor(255, 255, 0).rgb());
  EXPECT_EQ(before.pixel(10, 100), QColor(255, 255, 255).rgb());

  // Switching to the chart page computes, with the Karvonen tab selected.
  window.PageControl1->setCurrentIndex(1);
  EXPECT_TRUE(window.Computed());
  const QImage karvonen = window.Chart().copy();
  EXPECT_EQ(karvonen.pixel(low), qRgb(0, 0, 0));
  EXPECT_EQ(karvonen.pixel(high), qRgb(0, 0, 0));
  // Halfway between the 60 % and 70 % points (127 and 142 beats).
  const QPoint between((ZoneChartX(127) + ZoneChartX(142)) / 2, (ZoneChartY(60) + ZoneChartY(70)) / 2);
  EXPECT_EQ(karvonen.pixel(between), qRgb(0, 0, 0));

  // The age formula's curve lies elsewhere: 60 % of 195 is 117 beats.
  window.TabSet1->setCurrentIndex(0);
  EXPECT_EQ(main_.waves, QList<int>{9});
  const QImage age = window.Chart();
  EXPECT_NE(age.pixel(low), qRgb(0, 0, 0));
  EXPECT_EQ(age.pixel(ZoneChartX(117), ZoneChartY(60) + 1), qRgb(0, 0, 0));
}

TEST_F(HeartRateZoneWindowTest, ChartTextsOfTheChosenMethod) {
  QImage image = NewChartImage(kZoneChartWidth, kZoneChartHeight);
  TextLog log;
  {
    GdiCanvas canvas(image, &log);
    const HeartRateZoneTable table = ComputeHeartRateZones(185, 40, 25, true);
    DrawHeartRateZoneChart(canvas, &table, true);
  }
  const TextLogEntry* title = log.First(QString::fromUtf8("HFZ-Zonen gemäß Karvonenformel"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(QPoint(title->X, title->Y), QPoint(65, 10));
  const TextLogEntry* warn = log.First(QStringLiteral("Warnzone"));
  ASSERT_NE(warn, nullptr);
  EXPECT_EQ(warn->Y, 41 + 5);
  // The curve's values from 50 % up; the first point (40 %) is not written.
  EXPECT_EQ(log.First(QStringLiteral("98")), nullptr);
  const TextLogEntry* top = log.First(QStringLiteral("185"));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(QPoint(top->X, top->Y), QPoint(321, 41));  // round(185 × 1.8 − 12)
}

}  // namespace
