#include "chart_test_fixture.h"
#include "coastal_tours.h"
#include "model/user_symbols.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kMaroon(128, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kYellow(255, 255, 0);

// F1 with the default settings: 800 x 550, bottom margin 80, baseline at
// y 450, 70 pixels per km from x 50, 0.1 pixel per metre. The profile
// climbs from (50, 430) to (400, 330) and falls to (750, 430).
class ProfileDistance2DTest : public F1ChartTest {
 protected:
  // Samples 1 km apart at a constant 500 m.
  void LoadFlatKmSamples(int count) {
    MakeFree();
    for (int i = 0; i < count; ++i) {
      Recording->Distance[i] = i;
      Recording->Altitude[i] = 500;
      Recording->Seconds[i] = 300 * i;
      Recording->Surface[i] = 0;
    }
    LastSample = count - 1;
    RecordingInfo->Distance = count - 1;
    RecordingInfo->MaxAltitude = 500;
    RecordingInfo->Interval = 300;
    Options.ViewStart = 0;
    Options.ViewEnd = count - 1;
  }
};

TEST_F(ProfileDistance2DTest, F1Pixels) {
  DrawChart();
  ASSERT_EQ(ChartBitmap.size(), QSize(800, 550));
  struct Probe {
    int x, y;
    QColor colour;
    const char* what;
  } probes[] = {
      {400, 400, kRed, "fill under the peak"},
      {600, 360, kWhite, "background above the descent"},
      {300, 450, kBlack, "baseline"},
      {750, 440, QColor(0, 128, 128), "right closing edge of the outline"},
      {100, 300, kWhite, "background above the climb"},
      {60, 445, kRed, "fill at the left end"},
      {15, 500, kSilver, "legend strip"},
      {276, 527, kMaroon, "surface swatch B"},
      {426, 527, kGrey, "surface swatch C"},
      {576, 527, kYellow, "surface swatch D"},
  };
  for (const Probe& p : probes) EXPECT_EQ(ChartPixel(p.x, p.y), Rgb(p.colour)) << p.what << " at " << p.x << "," << p.y;
  // The profile line (silver, 2 pixels) runs through sample 25 at (225, 380).
  EXPECT_EQ(ChartPixel(225, 380), Rgb(kSilver));
  EXPECT_EQ(Options.FirstVisibleSample, 0);
  EXPECT_EQ(Options.MaxAltitudeInView, 1200);
}

TEST_F(ProfileDistance2DTest, TextsUnderTheChart) {
  DrawChart();
  const TextLogEntry* km = log_.First("km");
  ASSERT_NE(km, nullptr);
  EXPECT_EQ(km->X, 48);
  EXPECT_EQ(km->Y, 550 - 80 - 13);
  const TextLogEntry* credit = log_.First(CreditText());
  ASSERT_NE(credit, nullptr);
  EXPECT_EQ(credit->X, 750);
  EXPECT_EQ(credit->Y, 536);
  EXPECT_EQ(credit->Align & TA_CENTER, TA_RIGHT);
  EXPECT_EQ(credit->PixelSize, 15);
  EXPECT_EQ(CreditText().length(), 46);
  // No footer by default.
  for (const QString& text : log_.Texts()) EXPECT_FALSE(text.startsWith("Tourdatum"));
}

TEST_F(ProfileDistance2DTest, FooterTemperatureRule) {
  Options.DateFooter = true;
  struct Case {
    float temperature;
    const char* footer;
  } cases[] = {
      {-40.0f, "Tourdatum: 12.05.2024"},
      {-39.0f, "Tourdatum: 12.05.2024"},
      {-38.9f, "Tourdatum: 12.05.2024  /  ø-Temp.: -38,9°"},
      {15.0f, "Tourdatum: 12.05.2024  /  ø-Temp.: 15,0°"},
  };
  for (const Case& c : cases) {
    RecordingInfo->AvgTemperature = c.temperature;
    DrawChart();
    const TextLogEntry* footer = log_.First(QString::fromUtf8(c.footer));
    ASSERT_NE(footer, nullptr) << c.footer;
    EXPECT_EQ(footer->X, 50);
    EXPECT_EQ(footer->Y, 536);
    EXPECT_EQ(footer->Align & TA_CENTER, TA_LEFT);
  }
}

TEST_F(ProfileDistance2DTest, SurfaceColouringPerSegment) {
  LoadFlatKmSamples(11);  // 70 pixels per km; the line at y 400
  // A segment takes the colour of the code of the sample before it; 0 keeps
  // the colour.
  Recording->Surface[0] = 2;
  Recording->Surface[1] = 0;
  Recording->Surface[2] = 3;
  Recording->Surface[3] = 4;
  Recording->Surface[4] = 1;
  DrawChart();
  struct Segment {
    int middleX;
    QColor colour;
  } segments[] = {
      {85, kMaroon}, {155, kMaroon}, {225, kGrey}, {295, kYellow}, {365, kSilver}, {435, kSilver},
  };
  for (const Segment& s : segments) EXPECT_EQ(ChartPixel(s.middleX, 400), Rgb(s.colour)) << s.middleX;

  // Without surface colouring everything is the profile line colour (the
  // legend is 10 pixels lower then, the baseline at 460).
  Options.SurfaceColoring = false;
  DrawChart();
  for (const Segment& s : segments) EXPECT_EQ(ChartPixel(s.middleX, 410), Rgb(kSilver)) << s.middleX;
}

TEST_F(ProfileDistance2DTest, SurfaceCodeCarriedIntoTheView) {
  LoadFlatKmSamples(11);
  Recording->Surface[1] = 3;  // before the view
  Options.ViewStart = 2;      // 87.5 pixels per km from here
  DrawChart();
  EXPECT_EQ(Options.FirstVisibleSample, 2);
  // The first segment in the view, from sample 2 to 3, carries code 3.
  EXPECT_EQ(ChartPixel(94, 400), Rgb(kGrey));
}

TEST_F(ProfileDistance2DTest, EndOfTourRule) {
  // The view runs 2 km past the tour's end: 700 / 12 pixels per km, the
  // last sample (10 km, 200 m) at x 633.
  Options.ViewEnd = 12;
  DrawChart();
  // Bit 1 clear: the line drops to the baseline there; the fill stops.
  EXPECT_EQ(ChartPixel(620, 440), Rgb(kRed));
  EXPECT_EQ(ChartPixel(700, 440), Rgb(kWhite));
  EXPECT_EQ(ChartPixel(745, 447), Rgb(kWhite));

  // Bit 1 set: the last sample is drawn at the right edge at its height.
  Options.ProfileOptions |= 2;
  DrawChart();
  EXPECT_EQ(ChartPixel(700, 440), Rgb(kRed));
  EXPECT_EQ(ChartPixel(745, 440), Rgb(kRed));
  EXPECT_EQ(ChartPixel(700, 420), Rgb(kWhite));

  // A recording that does not start at 0 km never gets the rule.
  Options.ProfileOptions &= ~2;
  for (int i = 0; i <= F1LastSample; ++i) Recording->Distance[i] += 0.05;
  RecordingInfo->Distance = 10.05;
  Options.ViewStart = 0;
  DrawChart();
  EXPECT_EQ(ChartPixel(700, 440), Rgb(kRed));
}

TEST_F(ProfileDistance2DTest, SampleBeyondTheViewRunsOnAtItsHeight) {
  // 7.49 km: sample 74 (720 m, y 378) is the last inside, at x 742.
  Options.ViewEnd = 7.49;
  DrawChart();
  EXPECT_EQ(ChartPixel(746, 378), Rgb(kSilver));  // the line continues to the edge
  EXPECT_EQ(ChartPixel(746, 395), Rgb(kRed));
  EXPECT_EQ(ChartPixel(746, 365), Rgb(kWhite));
}

TEST_F(ProfileDistance2DTest, UserSymbolDrawnOnlyWhenItExists) {
  const QColor iconColour(10, 200, 30);
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(iconColour);
  Recording->Symbol[50] = 43;  // user symbol 0 at the peak (x 400)
  // y = 550 - 80 - 34 - 120 = 316; the picture's left edge at 393.
  imgBen.Clear();
  DrawChart();
  EXPECT_NE(ChartPixel(400, 320), Rgb(iconColour));
  EXPECT_EQ(ChartPixel(400, 320), Rgb(kWhite));

  imgBen.Add(icon);
  DrawChart();
  EXPECT_EQ(ChartPixel(400, 320), Rgb(iconColour));
  EXPECT_EQ(ChartPixel(393, 316), Rgb(iconColour));
  EXPECT_EQ(ChartPixel(408, 331), Rgb(iconColour));
  EXPECT_NE(ChartPixel(392, 320), Rgb(iconColour));

  // Number 44 needs a second user symbol.
  Recording->Symbol[50] = 44;
  DrawChart();
  EXPECT_NE(ChartPixel(400, 320), Rgb(iconColour));
}

TEST_F(ProfileDistance2DTest, ListSymbolsAndSnapshotMarks) {
  for (int n = 1; n <= 42; ++n) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(QColor(n, 60, 90));
    context_.Symbols.append(icon);
  }
  context_.Glyphs.resize(70);
  QImage mark(16, 16, QImage::Format_ARGB32);
  mark.fill(QColor(250, 0, 250));
  context_.Glyphs[69] = mark;
  // Symbols stand 34 pixels above the profile point: y = 470 - 34 - altitude / 10.
  Recording->Symbol[20] = 5;  // x 190, 600 m: y 376
  Recording->Symbol[99] = 6;  // x 743, 220 m: y 414
  Recording->Snapshot[30] = QStringLiteral("abc.jpg");
  Recording->Snapshot[40] = QStringLiteral("ab");
  DrawChart();
  EXPECT_EQ(ChartPixel(190, 380), Rgb(QColor(5, 60, 90)));
  EXPECT_EQ(ChartPixel(737, 420), Rgb(QColor(6, 60, 90)));
  // Snapshot marks only with the menu item.
  EXPECT_NE(ChartPixel(260, 445), Rgb(QColor(250, 0, 250)));
  context_.View.SnapshotMarkers = true;
  DrawChart();
  EXPECT_EQ(ChartPixel(260, 445), Rgb(QColor(250, 0, 250)));  // (x - 7, baseY - 10)
  EXPECT_EQ(ChartPixel(330, 445), Rgb(kRed));                 // "ab" is too short
}

TEST_F(ProfileDistance2DTest, SymbolNeverBelowTheLowestRowLessSixteen) {
  for (int n = 1; n <= 42; ++n) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(QColor(n, 60, 90));
    context_.Symbols.append(icon);
  }
  // 100 m below the floor: y would be 436 + 10, limited to 452 - 16.
  for (int i = 0; i <= F1LastSample; ++i) Recording->Altitude[i] = -100;
  RecordingInfo->MaxAltitude = -100;
  Recording->Symbol[10] = 3;  // x 120
  DrawChart();
  EXPECT_EQ(ChartPixel(120, 436), Rgb(QColor(3, 60, 90)));
  EXPECT_EQ(ChartPixel(120, 451), Rgb(QColor(3, 60, 90)));
  EXPECT_NE(ChartPixel(120, 435), Rgb(QColor(3, 60, 90)));
  EXPECT_NE(ChartPixel(120, 452), Rgb(QColor(3, 60, 90)));
}

TEST_F(ProfileDistance2DTest, TourEndingAtTheFloorDoesNotFloodTheChart) {
  // A coastal tour: from 100 m down to 5 m above the floor, which lies on
  // the baseline at 0.1 pixel per metre.
  for (int i = 0; i <= F1LastSample; ++i) Recording->Altitude[i] = 105 - i;
  RecordingInfo->MaxAltitude = 105;
  DrawChart();
  EXPECT_EQ(ChartPixel(300, 200), Rgb(kWhite));
  EXPECT_EQ(ChartPixel(700, 300), Rgb(kWhite));
  EXPECT_EQ(ChartPixel(100, 444), Rgb(kRed));

  // Entirely on the floor: nothing to fill.
  for (int i = 0; i <= F1LastSample; ++i) Recording->Altitude[i] = 0;
  RecordingInfo->MaxAltitude = 0;
  DrawChart();
  EXPECT_EQ(ChartPixel(300, 200), Rgb(kWhite));
  EXPECT_EQ(ChartPixel(300, 446), Rgb(kWhite));  // over the line on the floor
}

TEST_F(ProfileDistance2DTest, EveryHumpOfACoastalTourIsFilled) {
  for (const CoastalCase& c : kCoastalCases) {
    SCOPED_TRACE(c.name);
    LoadCoastalTour(c);
    DrawChart();
    ASSERT_EQ(ChooseProfileBody(false, context_), c.overTime ? ProfileBody::Time2D : ProfileBody::Distance2D);
    // Sample i at x 50 + 7 i; the baseline at y 450. The probes keep clear
    // of the profile line and of the grid lines every 10 rows.
    for (int i : c.humpSamples) {
      const int x = 50 + 7 * i;
      const int top = 450 - ChartRound(Recording->Altitude[i] * 0.1);
      EXPECT_EQ(ChartPixel(x, 446), Rgb(kRed)) << "hump at sample " << i;
      EXPECT_EQ(ChartPixel(x, top + 5), Rgb(kRed)) << "hump at sample " << i;
      EXPECT_EQ(ChartPixel(x, top - 7), Rgb(kWhite)) << "above the hump at sample " << i;
    }
    for (int i : c.floorSamples) EXPECT_EQ(ChartPixel(50 + 7 * i, 440), Rgb(kWhite)) << "floor at sample " << i;
  }
}

TEST_F(ProfileDistance2DTest, ViewStartingBetweenSamples) {
  // 0.45 km: the first sample inside is 5 (0.5 km, 300 m, y 420), drawn at
  // x 50 + 0.05 x 700 / 9.55; before it a flat piece from x 50.
  Options.ViewStart = 0.45;
  DrawChart();
  EXPECT_EQ(Options.FirstVisibleSample, 5);
  EXPECT_EQ(ChartPixel(51, 425), Rgb(kRed));
  EXPECT_EQ(ChartPixel(51, 415), Rgb(kWhite));
}

TEST_F(ProfileDistance2DTest, NoSampleInTheView) {
  Options.ViewStart = 20;
  Options.ViewEnd = 30;
  DrawChart();
  EXPECT_EQ(Options.FirstVisibleSample, F1LastSample + 1);
  EXPECT_EQ(Options.MaxAltitudeInView, 0);
  // The chart still gets its axes and texts, and no fill.
  EXPECT_NE(log_.First("km"), nullptr);
  EXPECT_EQ(ChartPixel(400, 300), Rgb(kWhite));
  EXPECT_EQ(ChartPixel(400, 449), Rgb(kWhite));
}

}  // namespace
