#include "chart_test_fixture.h"
#include "coastal_tours.h"
#include "render/altitude_labels.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kMaroon(128, 0, 0);

// Pixels of Colour inside the box (left, top) .. (right, bottom), inclusive.
int CountPixels(int left, int top, int right, int bottom, const QColor& colour) {
  int count = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (ChartPixel(x, y) == Rgb(colour)) ++count;
  return count;
}

// F1 drawn in 3D without surface colouring and without the mid line:
// 800 x 550, bottom margin 70, baseline at y 460, 70 pixels per km from
// x 50, 0.1 pixel per metre. The front edge climbs from (50, 440) to
// (400, 340) and falls to (750, 440); faces recede 30 px right, 20 px up.
class Profile3DTest : public F1ChartTest {
 protected:
  void SetUp() override {
    savedLastLineY_ = LastLineY;
    F1ChartTest::SetUp();
    Options.SurfaceColoring = false;
    Options.MidLine = false;
    context_.View.ThreeD = true;
  }
  void TearDown() override {
    F1ChartTest::TearDown();
    LastLineY = savedLastLineY_;
  }

  // Hides the 2D drawing of F1ChartTest.
  void DrawChart() {
    log_.Clear();
    DrawProfile3D(context_);
  }

 private:
  int32_t savedLastLineY_ = 0;
};

struct Probe {
  int x, y;
  QColor colour;
  const char* what;
};

void ExpectProbes(const std::vector<Probe>& probes, const char* context) {
  for (const Probe& p : probes)
    EXPECT_EQ(ChartPixel(p.x, p.y), Rgb(p.colour)) << context << ": " << p.what << " at " << p.x << "," << p.y;
}

const std::vector<Probe> kF1FaceProbes = {
    {765, 440, kGrey, "side face"},
    {201, 394, kSilver, "ascending face"},
    {614, 394, kGrey, "descending face"},
    {400, 445, kYellow, "front face"},
    {100, 300, kWhite, "background above the climb"},
    {225, 390, kBlack, "front edge at sample 25"},
    {600, 460, kBlack, "baseline"},
};

TEST_F(Profile3DTest, F1FacesAndFrontFace) {
  DrawChart();
  ASSERT_EQ(ChartBitmap.size(), QSize(800, 550));
  EXPECT_EQ(ChartFrame.Body, ProfileBody::Distance3D);
  EXPECT_EQ(Options.BottomMargin, 70);
  EXPECT_EQ(ChartFrame.BaseY, 460);
  EXPECT_EQ(LastLineY, 440);
  ExpectProbes(kF1FaceProbes, "F1 over distance");
  EXPECT_EQ(Options.FirstVisibleSample, 0);
  EXPECT_EQ(Options.MaxAltitudeInView, 1200);
  // The side face closes the band: 30 px wide and 20 px high, nothing of it
  // beyond x 780.
  EXPECT_EQ(ChartPixel(785, 430), Rgb(kWhite));
}

TEST_F(Profile3DTest, OverTimeDrawsTheSameBandWithTheTimeAxis) {
  // 3000 s over 700 px: sample i again at x 50 + 7 i.
  Options.TimeAxis = true;
  Options.TimeViewStart = 0;
  Options.TimeViewEnd = 3000;
  DrawChart();
  EXPECT_EQ(ChartFrame.Body, ProfileBody::Time3D);
  EXPECT_EQ(LastLineY, 440);
  ExpectProbes(kF1FaceProbes, "F1 over time");
  const TextLogEntry* unit = log_.First("h");
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->X, 48);
  EXPECT_EQ(unit->Y, 550 - 70 - 13);
  EXPECT_NE(log_.First("00:05"), nullptr);
  EXPECT_EQ(log_.First("km"), nullptr);
}

TEST_F(Profile3DTest, DistanceTextsAroundTheBand) {
  DrawChart();
  const TextLogEntry* km = log_.First("km");
  ASSERT_NE(km, nullptr);
  EXPECT_EQ(km->X, 48);
  EXPECT_EQ(km->Y, 550 - 70 - 13);
  const TextLogEntry* credit = log_.First(CreditText());
  ASSERT_NE(credit, nullptr);
  EXPECT_EQ(credit->X, 750);
  EXPECT_EQ(credit->Y, 536);
  EXPECT_NE(log_.First("hm"), nullptr);
}

TEST_F(Profile3DTest, FrontFaceColourByFillNumber) {
  struct Case {
    int number;
    QColor colour;
  } cases[] = {
      {9, kYellow}, {0, kBlack}, {12, QColor(0, 255, 255)}, {13, kGrey}, {14, kWhite},
  };
  for (const Case& c : cases) {
    Options.Fill3DColor = static_cast<quint8>(c.number);
    DrawChart();
    EXPECT_EQ(ChartPixel(400, 445), Rgb(c.colour)) << "fill number " << c.number;
    EXPECT_EQ(ChartPixel(100, 300), Rgb(kWhite)) << "fill number " << c.number;
  }
}

TEST_F(Profile3DTest, NoFillLeavesTheFrontFaceAsBackground) {
  Options.FillStyle = 1;
  DrawChart();
  EXPECT_EQ(ChartPixel(400, 445), Rgb(kWhite));
  EXPECT_EQ(ChartPixel(201, 394), Rgb(kSilver));
}

TEST_F(Profile3DTest, HatchedFillKeepsGaps) {
  Options.FillStyle = 2;  // horizontal lines
  DrawChart();
  const int yellow = CountPixels(300, 430, 420, 455, kYellow);
  const int white = CountPixels(300, 430, 420, 455, kWhite);
  EXPECT_GT(yellow, 0);
  EXPECT_GT(white, yellow);
}

TEST_F(Profile3DTest, BackEdgesContrastWithSilverOrGreyBackground) {
  // A pixel on the back edge of an ascending face (from (150, 400) to
  // (157, 398)) and one on the back edge of a descending face (from
  // (605, 370) to (612, 372)): on white they show the face's own colour.
  auto backEdgePixels = [&] {
    return std::make_pair(CountPixels(151, 398, 156, 400, kGrey), CountPixels(606, 370, 611, 372, kSilver));
  };
  DrawChart();
  const auto onWhite = backEdgePixels();
  EXPECT_EQ(onWhite.first, 0);
  EXPECT_EQ(onWhite.second, 0);

  Options.Colors[3] = 6;  // silver
  DrawChart();
  EXPECT_GE(CountPixels(151, 398, 156, 400, kGrey), 4) << "grey back edge on silver";
  EXPECT_EQ(ChartPixel(100, 300), Rgb(kSilver));

  Options.Colors[3] = 13;  // grey
  DrawChart();
  EXPECT_GE(CountPixels(606, 370, 611, 372, kSilver), 4) << "silver back edge on grey";
  EXPECT_EQ(ChartPixel(100, 300), Rgb(kGrey));
}

TEST_F(Profile3DTest, MidLineOnTheFaces) {
  // The front edge passes (190, 400) at sample 20; the mid line lies 15 px
  // right and 10 px up.
  DrawChart();
  EXPECT_EQ(CountPixels(200, 386, 210, 394, kWhite), 0);
  Options.MidLine = true;
  DrawChart();
  EXPECT_EQ(ChartPixel(205, 390), Rgb(kWhite));
  EXPECT_GE(CountPixels(200, 386, 210, 394, kWhite), 10);
}

TEST_F(Profile3DTest, NoMidLineBeyondTheTourEnd) {
  // The tour ends at 7.95 km, the view runs to 10: samples 80.. drop to the
  // baseline and their faces lie flat on it.
  RecordingInfo->Distance = 7.95;
  Options.MidLine = true;
  DrawChart();
  // Inside the tour the mid line is there.
  EXPECT_EQ(ChartPixel(205, 390), Rgb(kWhite));
  // The flat faces beyond it (x 610 .. 750 on the baseline) have none.
  EXPECT_GT(CountPixels(650, 442, 745, 457, kGrey), 1000);
  EXPECT_EQ(CountPixels(650, 442, 745, 457, kWhite), 0);
  // The front face is filled up to where the tour ended, nothing more.
  EXPECT_EQ(ChartPixel(400, 445), Rgb(kYellow));
  EXPECT_EQ(ChartPixel(100, 300), Rgb(kWhite));
  EXPECT_EQ(LastLineY, 460);
}

TEST_F(Profile3DTest, ViewEndingBeforeTheTourEnd) {
  // 4.95 km over 700 px: sample 49 at x 743, y 342; sample 50 lies beyond
  // the view and gives the last face, flat to the right edge.
  Options.ViewEnd = 4.95;
  Options.MidLine = true;
  DrawChart();
  EXPECT_EQ(LastLineY, 342);
  EXPECT_EQ(ChartPixel(765, 400), Rgb(kGrey)) << "side face up to the last height";
  EXPECT_EQ(ChartPixel(765, 315), Rgb(kWhite)) << "nothing above the side face";
  EXPECT_EQ(ChartPixel(746, 410), Rgb(kYellow)) << "front face";
  // The last face (from (743, 342) to the right edge) is silver and carries
  // no mid line; the face before it has one, up to x 759.
  EXPECT_GT(CountPixels(765, 322, 778, 330, kSilver), 10);
  EXPECT_EQ(CountPixels(761, 329, 767, 334, kWhite), 0);
  EXPECT_GT(CountPixels(745, 330, 758, 334, kWhite), 5);
}

TEST_F(Profile3DTest, FlatSegmentsAreSilverWithoutSurfaceColouring) {
  for (int i = 0; i <= F1LastSample; ++i) Recording->Altitude[i] = 700;
  RecordingInfo->MaxAltitude = 700;
  DrawChart();
  EXPECT_EQ(LastLineY, 390);
  EXPECT_EQ(ChartPixel(400, 385), Rgb(kSilver));
  EXPECT_EQ(ChartPixel(700, 385), Rgb(kSilver));
  EXPECT_EQ(ChartPixel(400, 420), Rgb(kYellow));
}

TEST_F(Profile3DTest, SurfaceColouringColoursTheFaces) {
  Options.SurfaceColoring = true;  // bottom margin 80: baseline at 450
  Recording->Surface[60] = 2;
  DrawChart();
  EXPECT_EQ(ChartFrame.BaseY, 450);
  // Faces take the profile line colour (silver) whatever the slope, and
  // the colour of surface code 2 from the segment after sample 60 on.
  EXPECT_EQ(ChartPixel(201, 384), Rgb(kSilver));
  EXPECT_EQ(ChartPixel(470, 345), Rgb(kSilver)) << "descending, before the code";
  EXPECT_EQ(ChartPixel(614, 384), Rgb(kMaroon));
  EXPECT_EQ(WorkingColors.SurfaceColorB, kMaroon);
}

TEST_F(Profile3DTest, TourEndingAtTheFloorDoesNotFloodTheChart) {
  // The last sample lies on the baseline: the fill's seed at the right end
  // has no outline above it.
  for (int i = 51; i <= F1LastSample; ++i) Recording->Altitude[i] = 1200 - 24 * (i - 50);
  DrawChart();
  EXPECT_EQ(LastLineY, 460);
  EXPECT_EQ(ChartPixel(400, 445), Rgb(kYellow));
  EXPECT_EQ(ChartPixel(100, 300), Rgb(kWhite));
  EXPECT_EQ(ChartPixel(700, 300), Rgb(kWhite));
}

TEST_F(Profile3DTest, FrontFaceUnderEveryHumpOfACoastalTour) {
  // 0 m between the humps: the front face falls into one part per hump.
  for (const CoastalCase& c : kCoastalCases) {
    SCOPED_TRACE(c.name);
    LoadCoastalTour(c);
    DrawChart();
    EXPECT_EQ(ChartFrame.Body, c.overTime ? ProfileBody::Time3D : ProfileBody::Distance3D);
    // Sample i at x 50 + 7 i; the baseline at y 460.
    for (int i : c.humpSamples) {
      const int x = 50 + 7 * i;
      const int top = 460 - ChartRound(Recording->Altitude[i] * 0.1);
      EXPECT_EQ(ChartPixel(x, 456), Rgb(kYellow)) << "hump at sample " << i;
      EXPECT_EQ(ChartPixel(x, top + 5), Rgb(kYellow)) << "hump at sample " << i;
    }
    // Over the floor stand the faces, never the front face's fill.
    for (int i : c.floorSamples) EXPECT_NE(ChartPixel(50 + 7 * i, 455), Rgb(kYellow)) << "floor at sample " << i;
    EXPECT_EQ(ChartPixel(100, 300), Rgb(kWhite));
  }
}

TEST_F(Profile3DTest, TexturedFrontFaceKeepsTheChartAboveTheProfile) {
  // Fill numbers above 14 lay a texture under the profile only.
  Options.Colors[3] = 6;  // silver background
  for (int number : {22, 20, 26}) {
    Options.Fill3DColor = static_cast<quint8>(number);
    DrawChart();
    EXPECT_EQ(ChartPixel(100, 300), Rgb(kSilver)) << number;
    EXPECT_EQ(ChartPixel(201, 394), Rgb(kSilver)) << number;
    EXPECT_EQ(ChartPixel(614, 394), Rgb(kGrey)) << number;
    EXPECT_EQ(ChartPixel(765, 440), Rgb(kGrey)) << number;
    EXPECT_EQ(ChartPixel(225, 390), Rgb(kBlack)) << number;
    EXPECT_NE(ChartPixel(400, 445), Rgb(kYellow)) << number;
    // 21..25 are layer pictures, chosen through the 3D fill number.
    EXPECT_EQ(LayerPictureIndex, number == 22 ? 2 : 0) << number;
    // A gradient shows on the front face instead of its plain white.
    if (number != 22) {
      EXPECT_NE(ChartPixel(400, 445), Rgb(kWhite)) << number;
    }
  }
}

TEST_F(Profile3DTest, EmptyViewsDrawWithoutProfile) {
  Options.ViewStart = 20;
  Options.ViewEnd = 30;
  DrawChart();
  EXPECT_EQ(Options.FirstVisibleSample, F1LastSample + 1);
  EXPECT_EQ(LastLineY, 460);
  EXPECT_EQ(ChartPixel(400, 445), Rgb(kWhite));
  EXPECT_NE(log_.First("km"), nullptr);

  Options.TimeAxis = true;
  Options.TimeViewStart = 600;
  Options.TimeViewEnd = 600;
  DrawChart();
  EXPECT_EQ(ChartFrame.Body, ProfileBody::Time3D);
  // The plot keeps its whole width for an empty range.
  EXPECT_EQ(ChartFrame.PlotWidth, 700);
  EXPECT_EQ(ChartPixel(400, 300), Rgb(kWhite));
  EXPECT_NE(log_.First("h"), nullptr);
}

}  // namespace
