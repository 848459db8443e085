// The stops and distance sheets: shares and pie values, "n.a." below
// 0,1 km/h, pauses capped at the stops, a recording without surface marks,
// a zero distance, the copied text and the pictures' legend and pie.

#include "analysis/zones/form_pulsbereiche.h"
#include "analysis/zones/stops_sheet.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/temporary_home.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Checks the stops sheet and the distance sheet from their text rows and pie values to the drawn
// pictures and the copied text. Ride() describes one hour with 45 minutes of riding and 15 of
// stops, 10 of them pauses; tests change single fields of their own copy and hand it to
// BuildStopsSheet, whose result also feeds DrawSheetPicture and DrawSheetPie. The window tests put
// a short recording into the shared Recording and RecordingInfo before FormShow fills the grids
// from it.
StopsSheetInput Ride() {
  StopsSheetInput in;
  in.AvgSpeed = 15;
  in.StopSeconds = 900;
  in.PauseSeconds = 600;
  in.StartTime = QStringLiteral("10:00:00");
  in.ArrivalTime = QStringLiteral("11:00:00");
  in.DurationHours = 1;
  in.Duration = QStringLiteral("1:00:00");
  in.MovingTime = QStringLiteral("0:45:00");
  return in;
}

// A bar at the end yields an empty last cell, so "Startzeit:|10:00:00|" has three cells like the
// other rows.
QStringList Row(const char* cells) { return QString::fromUtf8(cells).split(QLatin1Char('|')); }

// The stops are the duration less the riding time, 3600 - 2700 = 900 s or 25,0 %. Pauses take 600
// s of them (16,7 %), and the short stops are the remaining 300 s (8,3 %). The pie takes the same
// shares as whole numbers, 75 + 17 + 8 = 100.
TEST(StopsSheet, TimesSharesAndPie) {
  const AnalysisSheet sheet = BuildStopsSheet(Ride());
  ASSERT_EQ(sheet.Rows.size(), 7);
  EXPECT_EQ(sheet.Rows[0], Row("Startzeit:|10:00:00|"));
  EXPECT_EQ(sheet.Rows[1], Row("Ankunftszeit:|11:00:00|"));
  EXPECT_EQ(sheet.Rows[2], Row("Dauer:   |01:00:00|100 %"));
  EXPECT_EQ(sheet.Rows[3], Row("Netto-Fahrzeit:|00:45:00|75,0 %"));
  EXPECT_EQ(sheet.Rows[4], Row("Standzeiten:|00:15:00|25,0 %"));
  EXPECT_EQ(sheet.Rows[5], Row("*Pausen:  |00:10:00|16,7 %"));
  EXPECT_EQ(sheet.Rows[6], Row("Kurzstopps:|00:05:00|8,3 %"));
  EXPECT_EQ(sheet.Pie.Values, (std::array<int, 5>{75, 17, 8, 0, 0}));
  EXPECT_EQ(sheet.Pie.FreeColour, QColor(0, 0, 128));
}

TEST(StopsSheet, PausesNeverExceedTheStops) {
  // The stops are what the riding time leaves of the hour: five minutes,
  // whatever the samples' own stops and pauses say.
  StopsSheetInput in = Ride();
  // Leaves 300 s of stops. The 600 s of pauses are cut to that, which leaves zero for the short
  // stops and not a negative time.
  in.MovingTime = QStringLiteral("0:55:00");
  in.StopSeconds = 900;
  in.PauseSeconds = 600;
  const AnalysisSheet sheet = BuildStopsSheet(in);
  EXPECT_EQ(sheet.Rows[3], Row("Netto-Fahrzeit:|00:55:00|91,7 %"));
  EXPECT_EQ(sheet.Rows[4], Row("Standzeiten:|00:05:00|8,3 %"));
  EXPECT_EQ(sheet.Rows[5], Row("*Pausen:  |00:05:00|8,3 %"));
  EXPECT_EQ(sheet.Rows[6], Row("Kurzstopps:|00:00:00|0,0 %"));
}

// Either condition alone is enough, and a speed of exactly 0.1 already counts as too slow. The
// arrival time is then blank, and the riding time is given a flat "100 %" although it is only 45
// minutes of the hour.
TEST(StopsSheet, NotAvailableWithoutSpeedOrUsableDuration) {
  StopsSheetInput slow = Ride();
  slow.AvgSpeed = 0.1;
  StopsSheetInput unusable = Ride();
  unusable.DurationUnusable = true;
  for (const StopsSheetInput& in : {slow, unusable}) {
    const AnalysisSheet sheet = BuildStopsSheet(in);
    EXPECT_EQ(sheet.Rows[1], Row("Ankunftszeit:||"));
    EXPECT_EQ(sheet.Rows[3], Row("Netto-Fahrzeit:|00:45:00|100 %"));
    for (int r = 4; r <= 6; ++r) {
      EXPECT_EQ(sheet.Rows[r][1], QStringLiteral("n.a."));
      EXPECT_EQ(sheet.Rows[r][2], QStringLiteral("n.a."));
    }
    // All riding: no free part shows.
    EXPECT_EQ(sheet.Pie.Values[0], 100);
    // The free part takes the colour of the first part, so the pie looks whole.
    EXPECT_EQ(sheet.Pie.FreeColour, sheet.Pie.Colours[0]);
  }
}

// One flag switches both the part colours and the shadow; the soft red is a lighter shade of the
// plain one.
TEST(StopsSheet, SoftAndPlainColours) {
  StopsSheetInput in = Ride();
  in.SoftColours = true;
  EXPECT_EQ(BuildStopsSheet(in).Pie.Colours[1], QColor(255, 98, 98));
  EXPECT_EQ(BuildStopsSheet(in).Pie.ShadowColour, QColor(97, 97, 97));
  in.SoftColours = false;
  EXPECT_EQ(BuildStopsSheet(in).Pie.Colours[1], QColor(255, 0, 0));
}

// Each share is the surface's distance over the total, for example 2.5 / 10 = 25,0 %. There is one
// row for each of the four names, and the total follows as row 4.
TEST(DistanceSheet, SharesPerSurface) {
  DistanceSheetInput in;
  in.Distance = 10;
  in.SurfaceKm = {6, 2.5, 1, 0.5, 0};
  in.SurfaceNames = {QStringLiteral("Straße"), QStringLiteral("Forstweg"), QStringLiteral("Schotter"),
                     QStringLiteral("Trail")};
  const AnalysisSheet sheet = BuildDistanceSheet(in);
  ASSERT_EQ(sheet.Rows.size(), 5);
  EXPECT_EQ(sheet.Rows[0], Row("Straße:|6,00 km|60,0 %"));
  EXPECT_EQ(sheet.Rows[1], Row("Forstweg:|2,50 km|25,0 %"));
  EXPECT_EQ(sheet.Rows[4], Row("Total:|10,00 km|100 %"));
  EXPECT_EQ(sheet.Pie.Values, (std::array<int, 5>{60, 25, 10, 5, 0}));
}

// With no distance there is nothing to divide by: the shares stay blank, while the total row keeps
// its "100 %". The pie gives everything to the first colour.
TEST(DistanceSheet, ZeroDistanceFillsThePieWithColourOne) {
  DistanceSheetInput in;
  in.SurfaceNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
  const AnalysisSheet sheet = BuildDistanceSheet(in);
  EXPECT_EQ(sheet.Pie.Values, (std::array<int, 5>{100, 0, 0, 0, 0}));
  EXPECT_EQ(sheet.Rows[0], Row("A:|0,00 km|"));
  EXPECT_EQ(sheet.Rows[4], Row("Total:|0,00 km|100 %"));
}

// The title is followed by an empty line, and each line ends in CR LF. An empty first cell is left
// out together with its tab, so "|x|y" becomes x, tab, y, whereas an empty last cell keeps the tab
// before it.
TEST(SheetText, CopiedAsTabSeparatedLines) {
  const QList<QStringList> rows = {Row("Startzeit:|10:00:00|"), Row("|x|y"), Row("Dauer:|01:00:00|100 %")};
  EXPECT_EQ(CopyGridText(QStringLiteral("TITEL:"), rows),
            QStringLiteral("TITEL:\r\n\r\nStartzeit:\t10:00:00\t\r\nx\ty\r\nDauer:\t01:00:00\t100 %\r\n"));
}

TEST(SheetPicture, LegendAndPieAtTheirPlaces) {
  const AnalysisSheet sheet = BuildStopsSheet(Ride());
  QImage picture(kSheetPictureWidth, kSheetPictureHeight, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it needs a background before anything is drawn on it.
  picture.fill(Qt::white);
  DrawSheetPicture(picture, sheet, true);
  // Legend circles at x 20..30, top at the line's y + 3, lines at 90, 110, 130.
  EXPECT_EQ(picture.pixelColor(25, 98), sheet.LegendColours[0]);
  // The points are the circles' centres. For the line at 110 the circle begins at 113 and is 10
  // high, so its middle is at 118.
  EXPECT_EQ(picture.pixelColor(25, 118), sheet.LegendColours[1]);
  EXPECT_EQ(picture.pixelColor(25, 138), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(picture.copy(210, 60, kSheetPieWidth, kSheetPieHeight), DrawSheetPie(sheet.Pie));
  // The pie of a ride without speed must look different, which shows that the drawing follows the
  // values.
  EXPECT_NE(DrawSheetPie(sheet.Pie), DrawSheetPie(BuildStopsSheet([] {
                                                    StopsSheetInput in = Ride();
                                                    in.AvgSpeed = 0;
                                                    return in;
                                                  }())
                                                      .Pie));
}

// A ride without any stop: riding time and duration are both three minutes.
class StopsWindowTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // Four samples a minute apart at 20 km/h, no surface marks.
    LastSample = 3;
    for (int i = 0; i <= LastSample; ++i) {
      Recording->Seconds[i] = 60 * i;
      // A third of a kilometre each minute gives 20 km/h and 1 km at sample 3, in agreement with
      // the totals below.
      Recording->Distance[i] = i / 3.0;
      Recording->Speed[i] = 20;
    }
    RecordingInfo->Distance = 1;
    RecordingInfo->AvgSpeed = 20;
    RecordingInfo->StartTime = QStringLiteral("10:00:00");
    RecordingInfo->Duration = QStringLiteral("0:03:00");
    RecordingInfo->MovingTime = QStringLiteral("0:03:00");
  }
  TemporaryHome home_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
};

TEST_F(StopsWindowTest, SheetsOfTheLoadedRecording) {
  TFormPulsbereiche window;
  window.FormShow();
  // The decimal shows that this share was calculated; the case without usable data gives "100 %"
  // without one.
  EXPECT_EQ(window.StringGrid1->item(3, 2)->text(), QStringLiteral("100,0 %"));
  EXPECT_EQ(window.StringGrid1->item(4, 1)->text(), QStringLiteral("00:00:00"));
  // Without surface marks the whole distance is on surface 1.
  EXPECT_EQ(window.StringGrid2->item(0, 0)->text(), Options.SurfaceNames[0] + QLatin1Char(':'));
  EXPECT_EQ(window.StringGrid2->item(0, 1)->text(), QStringLiteral("1,00 km"));
  EXPECT_EQ(window.StringGrid2->item(0, 2)->text(), QStringLiteral("100,0 %"));
  EXPECT_EQ(window.StringGrid2->item(1, 2)->text(), QStringLiteral("0,0 %"));
  EXPECT_TRUE(window.StringGrid2->item(4, 0)->font().bold());

  // This button copies the distance sheet, and the next one the stops sheet. The clipboard is read
  // after each click because the second copy replaces the first.
  window.findChild<QPushButton*>(QStringLiteral("FlatButton6"))->click();
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("WEGEVERTEILUNG:\r\n\r\n")));
  window.findChild<QPushButton*>(QStringLiteral("FlatButton4"))->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            CopyGridText(QStringLiteral("FAHRT UND STANDZEITEN:"), window.Stops().Rows));
  // Each copy plays wave 17 once, and showing the window plays none.
  EXPECT_EQ(main_.waves, (QList<int>{17, 17}));
}

// The limit also works through the window: at 0.05 km/h the pauses read "n.a." and the arrival
// time is empty.
TEST_F(StopsWindowTest, SlowRecordingShowsNotAvailable) {
  RecordingInfo->AvgSpeed = 0.05;
  TFormPulsbereiche window;
  window.FormShow();
  EXPECT_EQ(window.StringGrid1->item(5, 1)->text(), QStringLiteral("n.a."));
  EXPECT_EQ(window.StringGrid1->item(1, 1)->text(), QString());
}

// Both sheet pictures start white: the corners, away from every text and
// the pie, are white on the label as shown, and the title is drawn dark.
TEST_F(StopsWindowTest, SheetPicturesAreDrawnOnWhite) {
  TFormPulsbereiche window;
  window.FormShow();
  for (QLabel* label : {window.Image2, window.Image3}) {
    const QImage shown = label->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(377, 172));
    // The four corners are the outermost pixels of a 377 by 172 picture, which is why its size is
    // asserted first. The fifth point lies in the empty space above the pie, which starts at y 60.
    for (const QPoint corner : {QPoint(0, 0), QPoint(376, 0), QPoint(0, 171), QPoint(376, 171), QPoint(200, 30)})
      EXPECT_EQ(QColor(shown.pixel(corner)), QColor(Qt::white)) << label->objectName().toStdString();
    // Counts dark pixels where the title stands. A picture left entirely white would pass the
    // corner checks but not this one.
    int dark = 0;
    for (int y = 10; y < 30; ++y)
      for (int x = 10; x < 150; ++x) dark += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 20) << label->objectName().toStdString();
  }
}

// The free part's wall is drawn in the shadow colour like the used part's
// (plain black or soft 97,97,97), never in the control's own purple.
TEST(SheetPie, BothWallsInTheShadowColour) {
  for (const QColor shadow : {QColor(Qt::black), QColor(97, 97, 97)}) {
    PieLook look;
    // Used parts of 40 + 10 leave 50 free, so the pie has both a used and a free side with a wall
    // to draw.
    look.Values = {40, 10, 0, 0, 0};
    // None of the part colours equals either shadow colour, so no filled area is counted as wall.
    look.Colours = {QColor(Qt::yellow), QColor(Qt::red), QColor(Qt::gray), QColor(Qt::yellow), QColor(Qt::red)};
    look.FreeColour = QColor(0, 0, 128);
    look.ShadowColour = shadow;
    const QImage pie = DrawSheetPie(look);
    int purple = 0;
    int walls = 0;
    for (int y = 0; y < pie.height(); ++y)
      for (int x = 0; x < pie.width(); ++x) {
        const QColor c(pie.pixel(x, y));
        purple += c == QColor(128, 0, 128) ? 1 : 0;
        walls += c == shadow ? 1 : 0;
      }
    EXPECT_EQ(purple, 0) << shadow.name().toStdString();
    // Without this lower limit a pie drawn without walls would pass, as it has no purple either.
    EXPECT_GT(walls, 50) << shadow.name().toStdString();
  }
}

}  // namespace
