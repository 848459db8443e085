/*
 * Checks what a chart drawing settles before and around the profile itself: the choice of body,
 * the view start, margins and scales, the rounding to pixels and the lifetime of canvas and work
 * buffer. The tests share global state: they write Options, Recording or LastSample, draw through
 * DrawProfile2D or DrawProfile3D with the fixture's context_, then read back ChartFrame, Options,
 * ChartBitmap and the logged texts. Settings must be in place before the drawing, and since a
 * drawing may itself change Options, tests that draw repeatedly write the affected ones again.
 * Later tests cover the render context: pictures, hooks, progress and its scoped installation.
 */
#include "render/profile_chart.h"

#include "chart_test_fixture.h"
#include "model/user_symbols.h"
#include "render/palette.h"
#include "render/render_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

class ProfileChartTest : public F1ChartTest {};

// Gives failure messages a readable name. The switch has no default, so a compiler can warn about
// an enumerator left out; the final "?" serves a value outside the enumeration.
const char* BodyName(ProfileBody body) {
  switch (body) {
    case ProfileBody::Distance2D:
      return "Distance2D";
    case ProfileBody::Time2D:
      return "Time2D";
    case ProfileBody::Distance3D:
      return "Distance3D";
    case ProfileBody::Time3D:
      return "Time3D";
    case ProfileBody::CompareDistance:
      return "CompareDistance";
    case ProfileBody::CompareTime:
      return "CompareTime";
  }
  return "?";
}

}  // namespace

// Time is chosen by the time axis or by a view ending at 0.1 km or less, so 0.1 gives time and
// 0.1001 distance. 3D follows the entry point; the checked 3D item counts for the 2D entry only
// together with the time axis. A comparison overrules both.
TEST_F(ProfileChartTest, BodyChoiceTable) {
  struct Case {
    bool compare, timeAxis;
    double viewEnd;
    bool threeDChecked, threeDEntry;
    ProfileBody expected;
  } cases[] = {
      {false, false, 0.1, false, false, ProfileBody::Time2D},
      {false, false, 0.1001, false, false, ProfileBody::Distance2D},
      {false, false, 0.1, false, true, ProfileBody::Time3D},
      {false, false, 0.1001, false, true, ProfileBody::Distance3D},
      {false, true, 10, false, false, ProfileBody::Time2D},
      {false, true, 10, true, false, ProfileBody::Time3D},  // 2D entry, 3D item checked
      {false, false, 10, true, false, ProfileBody::Distance2D},
      {false, false, 0, false, false, ProfileBody::Time2D},
      {true, true, 10, false, false, ProfileBody::CompareTime},
      {true, false, 0.1, false, true, ProfileBody::CompareTime},  // no 3D comparison
      {true, false, 0.1001, true, true, ProfileBody::CompareDistance},
  };
  for (const auto& c : cases) {
    // Each row writes its settings afresh because a drawing can change them: a comparison over
    // time leaves TimeAxis set, which would turn the next row's distance case into a time case.
    Options.CompareMode = c.compare;
    Options.TimeAxis = c.timeAxis;
    Options.ViewEnd = c.viewEnd;
    context_.View.ThreeD = c.threeDChecked;
    const ProfileBody got = ChooseProfileBody(c.threeDEntry, context_);
    EXPECT_EQ(got, c.expected) << BodyName(got) << " instead of " << BodyName(c.expected) << " for " << c.compare
                               << c.timeAxis << " " << c.viewEnd << " " << c.threeDChecked << c.threeDEntry;
    // The entry point takes the same route.
    if (c.threeDEntry)
      DrawProfile3D(context_);
    else
      DrawProfile2D(context_);
    // ChartFrame.Body is written by the drawing, so this compares the route really taken with the
    // answer ChooseProfileBody gave beforehand.
    EXPECT_EQ(ChartFrame.Body, c.expected);
  }
}

TEST_F(ProfileChartTest, TimeComparisonSetsAndKeepsTheTimeAxis) {
  Options.CompareMode = true;
  Options.TimeAxis = true;
  DrawProfile2D(context_);
  EXPECT_TRUE(Options.TimeAxis);

  // Falling back to time because the view is too short sets it.
  Options.TimeAxis = false;
  // 0.05 km lies under the 0.1 km limit, so the comparison runs over time although the axis flag
  // was just cleared. The 3D entry makes no difference to a comparison.
  Options.ViewEnd = 0.05;
  DrawProfile3D(context_);
  EXPECT_TRUE(Options.TimeAxis);

  // The comparison over distance leaves it clear.
  Options.TimeAxis = false;
  // The flag had to be cleared by hand first, since the drawing before left it set; only then does
  // a 10 km view reach the comparison over distance.
  Options.ViewEnd = 10;
  DrawProfile2D(context_);
  EXPECT_FALSE(Options.TimeAxis);
  EXPECT_EQ(ChartFrame.Body, ProfileBody::CompareDistance);
}

TEST_F(ProfileChartTest, ViewStartIsRaisedToTheFirstDistance) {
  // Moves the tour to 2.5 .. 12.5 km, so that a view starting at 0 or 1 begins before the first
  // sample.
  for (int i = 0; i <= F1LastSample; ++i) Recording->Distance[i] = 2.5 + 0.1 * i;
  struct Case {
    bool compare, threeD;
    double viewStart, viewEnd;
    double expectedStart;
  } cases[] = {
      {false, false, 0, 12.5, 2.5}, {false, true, 1.0, 12.5, 2.5},
      {true, false, 0, 12.5, 2.5},  {false, false, 3.0, 12.5, 3.0},  // already inside: kept
      {false, false, 0, 0.1, 0},                                     // over time: not raised
  };
  for (const auto& c : cases) {
    Options.CompareMode = c.compare;
    Options.TimeAxis = false;
    // Written again for each row, as the drawing before may have raised it.
    Options.ViewStart = c.viewStart;
    Options.ViewEnd = c.viewEnd;
    if (c.threeD)
      DrawProfile3D(context_);
    else
      DrawProfile2D(context_);
    EXPECT_DOUBLE_EQ(Options.ViewStart, c.expectedStart) << c.compare << c.threeD << " " << c.viewStart;
  }
  // Raised before the scale: 700 pixels over 10 km.
  Options.CompareMode = false;
  Options.ViewStart = 0;
  Options.ViewEnd = 12.5;
  DrawProfile2D(context_);
  // Had the scale been worked out from the unraised start, it would be 700 / 12.5 = 56.
  EXPECT_DOUBLE_EQ(Options.PixelsPerKm, 70.0);

  // A recording starting at 0 never changes the view start.
  for (int i = 0; i <= F1LastSample; ++i) Recording->Distance[i] = 0.1 * i;
  Options.ViewStart = 0;
  // Called directly, without a drawing, so nothing else can have touched the view start.
  RaiseViewStartToFirstDistance();
  EXPECT_DOUBLE_EQ(Options.ViewStart, 0);
}

// At 8 bits or fewer a 2D drawing lowers a background number above 14 to 14 and unchecks the
// picture item if the fill number is above 14. A 3D drawing unchecks the item whatever the fill
// and leaves the background number alone. The fill number itself stays as it was in every row.
TEST_F(ProfileChartTest, EightBitScreenRule) {
  struct Case {
    int depth;
    bool threeD;
    int background, fill;
    bool checkedBefore;
    int backgroundAfter;
    bool checkedAfter;
  } cases[] = {
      {8, false, 20, 7, true, 14, true},    // background lowered, item kept
      {8, false, 20, 16, true, 14, false},  // fill above 14: item unchecked
      {8, false, 14, 14, true, 14, true},  {8, false, 3, 26, true, 3, false},
      {4, false, 25, 7, false, 14, false}, {8, true, 20, 7, true, 20, false},  // 3D: unchecked in any case
      {16, false, 20, 16, true, 20, true},                                     // deeper screens: nothing
      {32, true, 20, 16, true, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " " << c.threeD << " " << c.background << " " << c.fill);
    Options.Colors[3] = c.background;
    Options.Colors[6] = c.fill;
    // A context per row, so that neither the checked item nor the hook of one row reaches the
    // next.
    RenderContext context;
    context.ScreenDepth = c.depth;
    context.View.BackgroundPicture = c.checkedBefore;
    QStringList changes;
    context.MenuCheckChanged = [&](const QString& item, bool checked) { changes << item + (checked ? "=1" : "=0"); };
    if (c.threeD)
      DrawProfile3D(context);
    else
      DrawProfile2D(context);
    EXPECT_EQ(Options.Colors[3], c.backgroundAfter);
    EXPECT_EQ(Options.Colors[6], c.fill);
    EXPECT_EQ(context.View.BackgroundPicture, c.checkedAfter);
    // Going from checked to unchecked must be reported exactly once, under the menu item's name.
    // The row that starts unchecked is judged by its final state only.
    if (c.checkedBefore && !c.checkedAfter) {
      EXPECT_EQ(changes, QStringList{QStringLiteral("HintergrundAusblenden1=0")});
    }
    if (c.depth > 8) {
      EXPECT_TRUE(changes.isEmpty());
    }
  }
}

// The margin is a sum: 20 to begin with, 50 for the legend, 10 more for surface colouring but only
// with the legend, 20 each for climb and speed figures, and 105 when slope curve and slope diagram
// are both on. The first row gives 20 + 50 + 10 + 20 + 20 + 105 = 225.
TEST_F(ProfileChartTest, BottomMarginTable) {
  struct Case {
    bool legend, surface, climb, speed, slopeCurve, slopeDiagram;
    int expected;
  } cases[] = {
      {true, true, true, true, true, true, 225},
      {true, true, false, false, false, false, 80},  // the defaults
      {true, false, false, false, false, false, 70},
      {false, true, false, false, false, false, 20},
      {false, false, true, false, false, false, 40},
      {false, false, false, true, false, false, 40},
      {true, false, true, true, false, false, 110},
      {false, false, false, false, false, true, 20},  // the band needs the slope curve
      {false, false, false, false, true, false, 20},
      {false, false, false, false, true, true, 125},
  };
  for (const auto& c : cases) {
    Options.Legend = c.legend;
    Options.SurfaceColoring = c.surface;
    Options.ClimbFigures = c.climb;
    Options.SpeedFigures = c.speed;
    context_.View.SlopeCurve = c.slopeCurve;
    context_.View.SlopeDiagram = c.slopeDiagram;
    ComputeBottomMargin(context_);
    EXPECT_EQ(Options.BottomMargin, c.expected)
        << c.legend << c.surface << c.climb << c.speed << c.slopeCurve << c.slopeDiagram;
  }
}

TEST_F(ProfileChartTest, DrawingF1SetsTheFrameState) {
  // These starting values differ from the expected results, so a field the drawing failed to write
  // would show up below.
  Options.MaxAltitudeInView = 999;
  Options.BottomMargin = 7;
  Options.PixelsPerKm = 1;
  LayerPictureIndex = 4;
  BackgroundBitmapMade = true;
  DrawProfile2D(context_);

  EXPECT_EQ(ChartFrame.Body, ProfileBody::Distance2D);
  EXPECT_DOUBLE_EQ(Options.PixelsPerKm, 70.0);
  EXPECT_EQ(Options.BottomMargin, 80);
  EXPECT_EQ(Options.AltitudeFloorOffset, 0);
  // Reset by the frame, then raised by the body's first pass.
  EXPECT_EQ(Options.MaxAltitudeInView, 1200);
  EXPECT_EQ(Options.FirstVisibleSample, 0);
  EXPECT_EQ(LayerPictureIndex, 0);
  EXPECT_FALSE(BackgroundBitmapMade);
  EXPECT_EQ(context_.PanelText(3), QStringLiteral("Punkte: 101"));
  EXPECT_EQ(context_.PanelText(4), QStringLiteral("HRM-Intervall: 30 sek"));

  // Height 550 less the bottom margin of 80 and another 20.
  EXPECT_EQ(ChartFrame.BaseY, 450);
  EXPECT_EQ(ChartFrame.LowestY, 452);  // with the km scale bar
  // 800 pixels less 50 on either side; the centre is 50 + 700 / 2.
  EXPECT_EQ(ChartFrame.PlotWidth, 700);
  EXPECT_EQ(ChartFrame.CentreX, 400);
  EXPECT_TRUE(ChartFrame.IntegerSteps);
  // U = 550 - 80 - 90 = 380.
  EXPECT_DOUBLE_EQ(ChartFrame.Scales.HeartRateScale, 380.0 / 200);
  EXPECT_DOUBLE_EQ(ChartFrame.Scales.SpeedScale, 380.0 / 150);
  EXPECT_DOUBLE_EQ(ChartFrame.Scales.PowerScale, 380.0 / 1200);
  EXPECT_EQ(WorkingColors.FillColor, QColor(255, 0, 0));

  EXPECT_EQ(ChartBitmap.size(), QSize(800, 550));
  EXPECT_EQ(ChartBitmap.format(), QImage::Format_RGB32);
  EXPECT_EQ(ChartBitmap.dotsPerMeterX(), 3780);
  // The canvas and the work buffer are gone once the drawing returns, while the bitmap stays for
  // reading.
  EXPECT_FALSE(ChartDrawingActive());
  EXPECT_FALSE(WorkBuffer.Allocated());
}

TEST_F(ProfileChartTest, FrameDetailsFollowTheSettings) {
  Options.KmScaleBar = false;
  Options.XScale = 2.5;
  Options.AltitudeAxisFloor = 105;
  Options.AltitudeScale = 0.1;
  Options.ViewStart = 2;
  Options.ViewEnd = 7;
  // Equal limits make the heart-rate range zero, the case in which its scale must come out as 0.
  Options.HeartRateAxisMax = Options.HeartRateAxisMin = 90;
  // An odd width: the plot gets 601 - 100 = 501 pixels, and its centre, 300.5, is cut to 300.
  Options.ChartWidth = 601;
  DrawProfile2D(context_);
  EXPECT_EQ(ChartFrame.LowestY, ChartFrame.BaseY);
  EXPECT_FALSE(ChartFrame.IntegerSteps);
  EXPECT_EQ(Options.AltitudeFloorOffset, 10);  // round(10.5) to even
  EXPECT_DOUBLE_EQ(Options.PixelsPerKm, 501.0 / 5);
  EXPECT_EQ(ChartFrame.PlotWidth, 501);
  EXPECT_EQ(ChartFrame.CentreX, 300);
  EXPECT_EQ(ChartFrame.Scales.HeartRateScale, 0);  // empty axis: no division
  EXPECT_EQ(ChartBitmap.width(), 601);
}

TEST_F(ProfileChartTest, TimeBodiesScaleBySecondsAndKeepAnEmptyRange) {
  // A view end of 0 is enough to select the time body without setting TimeAxis.
  Options.ViewEnd = 0;
  Options.TimeViewStart = 0;
  Options.TimeViewEnd = 3000;
  DrawProfile2D(context_);
  EXPECT_EQ(ChartFrame.Body, ProfileBody::Time2D);
  // Over time this field holds pixels per second, despite its name.
  EXPECT_DOUBLE_EQ(Options.PixelsPerKm, 700.0 / 3000);
  EXPECT_EQ(ChartFrame.PlotWidth, 700);
  // Over time the lowest row lies one above the baseline, whereas the distance chart with its
  // scale bar reaches two below it.
  EXPECT_EQ(ChartFrame.LowestY, ChartFrame.BaseY - 1);

  // An empty range keeps the scale and the plot its whole width.
  Options.TimeViewStart = Options.TimeViewEnd = 600;
  // This second drawing depends on the first: 600 to 600 seconds gives nothing to divide by, so
  // the 700 / 3000 expected next is the scale left over from before.
  DrawProfile2D(context_);
  EXPECT_DOUBLE_EQ(Options.PixelsPerKm, 700.0 / 3000);
  EXPECT_EQ(ChartFrame.PlotWidth, 700);
  EXPECT_EQ(context_.PanelText(3), QStringLiteral("Punkte: 101"));
}

// A recording of one sample (a tour file cut after its first record) is a
// chart over time whose range is empty: the frame, its scales and texts
// stand where they stand for any recording, the one sample at the left
// axis with its comment and the highest point's mark, its height carried
// on to the right edge.
TEST_F(ProfileChartTest, ARecordingOfOneSampleIsDrawnInTheWholeFrame) {
  // LastSample is an index, so 0 means one sample; an empty recording has -1.
  LastSample = 0;
  Recording->Altitude[0] = 640;
  Recording->Comment[0] = QStringLiteral("Start Parkplatz");
  RecordingInfo->Distance = 0;
  RecordingInfo->MaxAltitude = 640;
  // A view end of 0 leads to the chart over time, and equal time limits make its range empty.
  Options.ViewStart = Options.ViewEnd = 0;
  Options.TimeViewStart = Options.TimeViewEnd = 0;
  Options.MaxAltitudeMark = true;
  Options.Comments = true;
  Options.Legend = false;
  context_.View.HeartRateCurve = true;
  context_.View.SpeedCurve = true;
  DrawChart();
  EXPECT_EQ(ChartFrame.Body, ProfileBody::Time2D);
  EXPECT_EQ(ChartFrame.PlotWidth, Options.ChartWidth - 100);
  const int right = 50 + ChartFrame.PlotWidth;
  // The heart-rate scale at the right edge, the speed scale at the left axis.
  const TextLogEntry* caption = log_.First(QStringLiteral("P/Min"));
  ASSERT_NE(caption, nullptr);
  // The caption stands 7 pixels right of the right axis, so it would move left with the plot if
  // the empty range shrank it.
  EXPECT_EQ(caption->X, right + 7);
  const TextLogEntry* speed = log_.First(QStringLiteral("km/h"));
  ASSERT_NE(speed, nullptr);
  EXPECT_LT(speed->X, 100);
  // The sample's comment and mark at its place on the left axis.
  const TextLogEntry* comment = log_.First(QStringLiteral("Start Parkplatz"));
  ASSERT_NE(comment, nullptr);
  EXPECT_LT(comment->X, 120);
  const TextLogEntry* mark = log_.First(QStringLiteral("640 m"));
  ASSERT_NE(mark, nullptr);
  EXPECT_LT(mark->X, 150);
  // Neither runs into the speed numbers at the left axis, nor into another
  // text.
  for (const TextLogEntry* label : {comment, mark})
    for (const TextLogEntry& other : log_.Entries()) {
      // Skips the label itself and blank texts, whose cells cover nothing readable.
      if (&other == label || other.Text.trimmed().isEmpty()) continue;
      // An overlap of at most one pixel in width or height counts as touching; a larger one fails.
      const QRect common = label->Cell.intersected(other.Cell).boundingRect();
      EXPECT_TRUE(common.width() <= 1 || common.height() <= 1)
          << label->Text.toStdString() << " lies on " << other.Text.toStdString();
    }
  // The profile: the sample's height from the left axis to the right edge,
  // the same row all the way.
  const int y = AltitudeToY(640, ChartFrame.BaseY);
  // The colour is left open: any pixel differing from the background shows that the line passes
  // there.
  for (int x : {60, Options.ChartWidth / 2, right - 10})
    EXPECT_NE(ChartPixel(x, y), Rgb(WorkingColors.BackgroundColor)) << x;
  EXPECT_NE(ChartPixel(right, ChartFrame.BaseY - 5), Rgb(WorkingColors.BackgroundColor));
}

TEST_F(ProfileChartTest, WorkBufferAndCanvasExistOnlyDuringTheDrawing) {
  bool sawDrawing = false;
  // The panel text is set in the middle of a drawing, which makes this hook a window into a state
  // that no longer exists once DrawProfile2D returns.
  context_.PanelSink = [&](int panel, const QString&) {
    if (panel != 3) return;
    sawDrawing = true;
    EXPECT_TRUE(ChartDrawingActive());
    // A failing ASSERT leaves only this lambda, not the test, but still prevents the loop from
    // reading a buffer that isn't there.
    ASSERT_TRUE(WorkBuffer.Allocated());
    for (int n = 1; n <= 4; ++n) {
      const auto& series = WorkBuffer.Series(n);
      ASSERT_EQ(series.size(), 55002u);
      EXPECT_EQ(std::count(series.begin(), series.end(), 0), 55002) << n;
    }
    // Compares addresses: the canvas paints straight into ChartBitmap, not into a copy.
    EXPECT_EQ(&ChartCanvas().Image(), &ChartBitmap);
    // Not re-entrant: a drawing asked for now is skipped.
    const int before = Options.BottomMargin;
    // With the legend off, a drawing that did run would bring the margin from 80 down to 20, so
    // the unchanged value proves the nested call was skipped. It would also call this hook again
    // without end.
    Options.Legend = false;
    DrawProfile2D(context_);
    EXPECT_EQ(Options.BottomMargin, before);
    Options.Legend = true;
  };
  // A dirty buffer from an earlier drawing must not show through.
  WorkBuffer.Allocate();
  // Leaves marks for the zero counts in the hook to find if the drawing took over old contents;
  // 55001 is the last index of a series of 55002.
  WorkBuffer.X[17] = 123;
  WorkBuffer.Surface[55001] = 4;
  DrawProfile2D(context_);
  // Without this check the test would pass unnoticed if the hook were never called, since most
  // expectations sit inside it.
  EXPECT_TRUE(sawDrawing);
  EXPECT_FALSE(WorkBuffer.Allocated());
  EXPECT_FALSE(ChartDrawingActive());
}

TEST_F(ProfileChartTest, NothingIsDrawnWithoutSamples) {
  LastSample = -1;
  // Recognisable values no drawing of this tour would produce; finding them unchanged shows that
  // both entries returned before computing the margin or the scale.
  Options.BottomMargin = 7;
  Options.PixelsPerKm = 3;
  for (bool threeD : {false, true}) {
    if (threeD)
      DrawProfile3D(context_);
    else
      DrawProfile2D(context_);
  }
  EXPECT_EQ(Options.BottomMargin, 7);
  EXPECT_DOUBLE_EQ(Options.PixelsPerKm, 3);
  EXPECT_TRUE(context_.PanelText(3).isEmpty());
  // The entry points without arguments use the current context.
  LastSample = F1LastSample;
  // Needs a name to live until the end of the test; an unnamed temporary would put the former
  // context back before DrawProfile2D runs.
  ScopedRenderContext scoped(context_);
  DrawProfile2D();
  EXPECT_EQ(context_.PanelText(3), QStringLiteral("Punkte: 101"));
}

TEST_F(ProfileChartTest, LabelStateResetsAtEveryDrawing) {
  // Stands for what an earlier chart leaves behind. Carried over, the count would end at 17 + 101
  // = 118.
  LabelState = {300, 4.5, 17};
  DrawProfile2D(context_);
  EXPECT_EQ(LabelState.LastSlopeX, 50);
  EXPECT_EQ(LabelState.LastSlope, 0);
  // Counted from zero again: one label call per sample of F1.
  EXPECT_EQ(LabelState.CallCount, F1LastSample + 1);
}

TEST_F(ProfileChartTest, CoordinateMappingRoundsHalvesToEven) {
  Options.ViewStart = 0;
  Options.PixelsPerKm = 1;
  struct XCase {
    double km;
    int x;
  } xs[] = {{0.5, 50}, {1.5, 52}, {2.5, 52}, {-0.5, 50}, {-1.5, 48}, {0.49, 50}, {0.51, 51}};
  // x is 50 plus the scaled distance from the view start, halves going to the even number: 1.5 and
  // 2.5 both become 2 and give 52, while -1.5 becomes -2 and gives 48.
  for (const auto& c : xs) EXPECT_EQ(DistanceToX(c.km), c.x) << c.km;
  Options.ViewStart = 2.5;
  Options.PixelsPerKm = 70;
  // (7.5 - 2.5) * 70 = 350, plus the left margin of 50.
  EXPECT_EQ(DistanceToX(7.5), 400);

  Options.TimeViewStart = 60;
  Options.PixelsPerKm = 0.25;
  EXPECT_EQ(SecondsToX(62), 50);  // 50.5
  EXPECT_EQ(SecondsToX(66), 52);  // 51.5
  EXPECT_EQ(SecondsToX(3660), 950);

  Options.ChartHeight = 550;
  Options.BottomMargin = 80;
  Options.AltitudeScale = 0.1;
  Options.AltitudeFloorOffset = 0;
  EXPECT_EQ(ChartBaseY(), 450);
  struct YCase {
    double metres;
    int offset;
    int y;
  } ys[] = {{1200, 0, 330}, {5, 0, 450}, {15, 0, 448}, {25, 0, 448}, {100, 10, 450}, {-30, 0, 453}};
  // y is the baseline less the rounded height, plus the floor offset: 15 m gives 1.5, rounded to
  // 2, hence 448; 100 m with offset 10 lands on the baseline. Heights below the floor are not held
  // back here, so -30 m gives 453.
  for (const auto& c : ys) {
    Options.AltitudeFloorOffset = c.offset;
    EXPECT_EQ(AltitudeToY(c.metres, 450), c.y) << c.metres;
  }
  // Keeping a point from going below the lowest row is a separate step after the mapping; rows
  // above the limit pass unchanged.
  EXPECT_EQ(LimitToLowestY(453, 452), 452);
  EXPECT_EQ(LimitToLowestY(330, 452), 330);
  Options.KmScaleBar = true;
  EXPECT_EQ(DistanceLowestY(), 452);
  Options.KmScaleBar = false;
  EXPECT_EQ(DistanceLowestY(), 450);

  // Converting NaN or a value too large for an int is undefined in C++, so ChartRound has to deal
  // with both: NaN becomes 0 and large values stop at plus or minus 1e9.
  EXPECT_EQ(ChartRound(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(ChartRound(1e20), 1000000000);
  EXPECT_EQ(ChartRound(-1e20), -1000000000);
  EXPECT_EQ(ChartRound(-2.5), -2);
}

TEST_F(ProfileChartTest, CreditLineHas46Characters) {
  EXPECT_EQ(CreditText().size(), 46);
  // Blanks at either end cannot make up the count of 46.
  EXPECT_EQ(CreditText(), CreditText().trimmed());
}

TEST_F(ProfileChartTest, ProgressIsThrottledAndGoesToTheRightBar) {
  QList<int> main, tourDb;
  context_.MainProgress = [&](int p) { main << p; };
  context_.TourDatabaseProgress = [&](int p) { tourDb << p; };
  context_.ProgressStep = 250;
  // Of 1001 calls only those at least 250 beyond the last report get through. A value lower than
  // the last one is passed on at once, as the call with 3 shows.
  for (int i = 0; i <= 1000; ++i) ReportChartProgress(context_, i);
  EXPECT_EQ(main, QList<int>({0, 250, 500, 750, 1000}));
  ReportChartProgress(context_, 3);  // a new pass starts lower
  EXPECT_EQ(main.last(), 3);

  Options.ForTourDatabase = true;
  // The last report was 3, so without the reset 10 would be held back, just as 1 to 249 were.
  context_.ResetProgressThrottle();
  ReportChartProgress(context_, 10);
  EXPECT_EQ(tourDb, QList<int>({10}));
  // Five reports from the first pass and the 3; the one for the tour database did not reach this
  // bar.
  EXPECT_EQ(main.size(), 6);
}

TEST_F(ProfileChartTest, ContextPicturesHooksAndLabels) {
  QImage one(16, 16, QImage::Format_ARGB32);
  one.fill(QColor(1, 2, 3));
  QImage fortyTwo(16, 16, QImage::Format_ARGB32);
  fortyTwo.fill(QColor(4, 5, 6));
  // Only the first and last of the 42 places get a picture, to pin down both ends of the
  // numbering.
  context_.Symbols = QVector<QImage>(42);
  context_.Symbols[0] = one;
  context_.Symbols[41] = fortyTwo;
  SymbolImageList users;
  QImage user(16, 16, QImage::Format_ARGB32);
  user.fill(QColor(7, 8, 9));
  users.Add(user);
  context_.UserSymbols = &users;

  // Picture numbers count from 1: 1 to 42 come from Symbols, 43 onwards from the user's list. With
  // one user picture, 44 is past the end and, like 0 and negative numbers, yields a null image.
  EXPECT_EQ(context_.SymbolPicture(1).pixel(0, 0), one.pixel(0, 0));
  EXPECT_EQ(context_.SymbolPicture(42).pixel(5, 5), fortyTwo.pixel(5, 5));
  EXPECT_EQ(context_.SymbolPicture(43).pixel(3, 3), user.pixel(3, 3));
  EXPECT_TRUE(context_.SymbolPicture(44).isNull());
  EXPECT_TRUE(context_.SymbolPicture(0).isNull());
  EXPECT_TRUE(context_.SymbolPicture(-3).isNull());
  EXPECT_TRUE(RenderContext::ListPicture(context_.Glyphs, 69).isNull());

  context_.SetLabelText(QStringLiteral("Label8"), QStringLiteral("300 m"));
  EXPECT_EQ(context_.LabelText(QStringLiteral("Label8")), QStringLiteral("300 m"));
  // Label16 was never stored with SetLabelText, so its text can only come from this source.
  context_.LabelSource = [](const QString& name) { return name + QStringLiteral("!"); };
  EXPECT_EQ(context_.LabelText(QStringLiteral("Label16")), QStringLiteral("Label16!"));

  QStringList calls;
  context_.SleepHook = [&](int ms) { calls << QStringLiteral("sleep %1").arg(ms); };
  context_.SoundHook = [&](int wave) { calls << QStringLiteral("wave %1").arg(wave); };
  context_.CursorValuesHook = [&](int x, int y, int mode, int hide, int snap) {
    calls << QStringLiteral("cursor %1 %2 %3 %4 %5").arg(x).arg(y).arg(mode).arg(hide).arg(snap);
  };
  context_.Sleep(5);
  context_.PlaySound(13);
  context_.ShowCursorValues(-1, -1, 0, 0, 0);
  context_.ProcessEvents();  // unset: nothing
  EXPECT_EQ(calls,
            QStringList({QStringLiteral("sleep 5"), QStringLiteral("wave 13"), QStringLiteral("cursor -1 -1 0 0 0")}));

  // A new context is needed to see the defaults, as context_ had its user list replaced above.
  RenderContext fresh;
  EXPECT_EQ(fresh.UserSymbols, &imgBen);
  EXPECT_EQ(fresh.AxisFont.Family(), LooseSettings.AnnotationFont.Name);
  EXPECT_EQ(fresh.AxisFont.PointSize(), LooseSettings.AnnotationFont.Size);
}

TEST_F(ProfileChartTest, CurrentContextCanBeInstalledAndRestored) {
  // Identity matters here, so addresses are compared. Scopes nest like a stack: leaving the inner
  // one brings back a, not the fallback.
  RenderContext& fallback = CurrentRenderContext();
  {
    RenderContext a;
    ScopedRenderContext outer(a);
    EXPECT_EQ(&CurrentRenderContext(), &a);
    {
      RenderContext b;
      ScopedRenderContext inner(b);
      EXPECT_EQ(&CurrentRenderContext(), &b);
    }
    EXPECT_EQ(&CurrentRenderContext(), &a);
  }
  EXPECT_EQ(&CurrentRenderContext(), &fallback);
}

TEST_F(ProfileChartTest, DrawingTextsReachTheContextLog) {
  TextLog log;
  context_.Log = &log;
  // Panel 4 is written while the canvas is active, so the hook can put a text of its own into the
  // running chart.
  context_.PanelSink = [&](int panel, const QString&) {
    if (panel != 4) return;
    ChartCanvas().TextOut(48, 457, QStringLiteral("probe"));
  };
  DrawProfile2D(context_);
  // Text and position must match in the same entry; the chart's own texts are in the log as well.
  const auto found = std::find_if(log.Entries().begin(), log.Entries().end(), [](const auto& e) {
    return e.Text == QStringLiteral("probe") && e.X == 48 && e.Y == 457;
  });
  EXPECT_NE(found, log.Entries().end());
}
