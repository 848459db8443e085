/*
 * Checks what is drawn around the distance profile: axis numbers and ticks, the scale bar, section
 * slopes, zone bands, running figures, percent markers and the info strip. Most tests set a few
 * options, call one drawing function on an 800 x 550 canvas and then read the logged texts or
 * single pixels; the last ones draw the whole chart and probe it in the same way. The default tour
 * spans x 50 to 750 at 70 pixels per km, with altitude at 0.1 pixel per metre above y 450.
 * Options, recording and background bitmap are shared globals, so a test sets what it depends on
 * before drawing.
 */
#include "render/axis_texts.h"

#include "chart_test_fixture.h"
#include "platform/format_settings.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <gtest/gtest.h>

#include <QSet>
#include <memory>

namespace {

// The alpha byte is opaque in each colour, because the pixel values they are compared with carry
// it too.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kSilver = 0xFFC0C0C0;
constexpr QRgb kYellow = 0xFFFFFF00;

// F1 drawn with its defaults: 800 x 550, BottomMargin 80, so baseY 450,
// the axis numbers at y 457 and the scale bar between rows 450 and 455.
class AxisTextsTest : public F1CanvasTest {
 protected:
  // The background bitmap is global; emptying it keeps the one made for the gradient test from
  // reaching later tests.
  void TearDown() override {
    F1CanvasTest::TearDown();
    BackgroundBitmap = QImage();
  }

  // Draws the axis from a fresh state. The call writes its results into the three members, and
  // they stay readable afterwards, so a test can check them or pass them on to
  // DrawScaleBarSegment.
  void DrawAxis(bool integerLabels = true, QColor tick = QColor(0, 0, 255), QColor fill = QColor(255, 0, 0)) {
    bar_ = false;
    lastX_ = 0;
    barStart_ = 0;
    DrawDistanceAxis(context_, *canvas_, QColor(0, 0, 0), tick, fill, QColor(255, 255, 255), QColor(255, 255, 255), 450,
                     449, integerLabels, bar_, lastX_, barStart_);
  }

  bool bar_ = false;
  int lastX_ = 0;
  int barStart_ = 0;
};

// A set ignores the order of the texts and folds repeated ones into one, so it suits tests that
// ask only which numbers appear.
QSet<QString> TextSet(const TextLog& log) {
  const QStringList texts = log.Texts();
  return QSet<QString>(texts.begin(), texts.end());
}

}  // namespace

// ---- Climb hysteresis ---------------------------------------------------------

TEST_F(AxisTextsTest, StepAscentCounterThresholdBySourceType) {
  // For source type 0 the threshold grows with the hill filter: filter 1 gives 11 m, filter 3
  // gives 33 m. For type 9 the altitude option matters, 4 m against 1 m, while type 2 keeps 4 m
  // either way. The types with a threshold of 0 count a change of a single metre.
  struct Case {
    int sourceType, hillFilter, altitudeOptions, threshold;
  } cases[] = {
      {0, 1, 0, 11}, {0, 3, 0, 33}, {1, 2, 0, 10}, {8, 2, 0, 10}, {2, 2, 0, 4},  {2, 2, 1, 4},
      {9, 2, 0, 4},  {9, 2, 1, 1},  {17, 2, 0, 1}, {11, 5, 0, 5}, {7, 2, 0, 3},  {10, 2, 0, 3},
      {12, 2, 0, 3}, {14, 2, 0, 3}, {16, 2, 0, 3}, {18, 2, 0, 3}, {3, 4, 0, 0},  {4, 4, 0, 0},
      {5, 4, 0, 0},  {6, 4, 0, 0},  {13, 4, 0, 0}, {15, 4, 0, 0}, {19, 4, 0, 0}, {25, 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.sourceType << " filter " << c.hillFilter << " options "
                                    << c.altitudeOptions);
    Options.DataSourceType = static_cast<quint8>(c.sourceType);
    Options.HillFilter = static_cast<quint8>(c.hillFilter);
    Options.AltitudeOptions = static_cast<quint8>(c.altitudeOptions);
    EXPECT_EQ(StepAscentThreshold(), c.threshold);

    // The sum starts at 7 to show that a climb is added to it. With a threshold of 11, 511 m
    // changes nothing; 512 m returns 12, moves the reference to 512 and makes the sum 19.
    int reference = 500;
    int sum = 7;
    // Exactly at the threshold nothing moves.
    EXPECT_EQ(StepAscentCounter(500 + c.threshold, reference, sum), 0);
    EXPECT_EQ(reference, 500);
    EXPECT_EQ(sum, 7);
    // One metre more counts the whole rise from the reference.
    EXPECT_EQ(StepAscentCounter(501 + c.threshold, reference, sum), c.threshold + 1);
    EXPECT_EQ(reference, 501 + c.threshold);
    EXPECT_EQ(sum, 8 + c.threshold);
    // Going down moves the reference only once past the threshold.
    const int top = reference;
    // A descent is followed without being counted: from 512 m, 501 m leaves the reference alone
    // and 500 m moves it down, with the sum still 19. The next climb is then measured from the
    // lower point.
    StepAscentCounter(top - c.threshold, reference, sum);
    EXPECT_EQ(reference, top);
    EXPECT_EQ(StepAscentCounter(top - c.threshold - 1, reference, sum), 0);
    EXPECT_EQ(reference, top - c.threshold - 1);
    EXPECT_EQ(sum, 8 + c.threshold);
  }
}

// ---- Distance axis ------------------------------------------------------------

TEST_F(AxisTextsTest, SectionLengthIsLoweredToTheStepAndStaysLowered) {
  // The smaller of step and section length wins and is written back into the options: step 2
  // lowers 5 to 2 but leaves 1 at 1. Each row sets the length again, since a lowered value would
  // otherwise carry over.
  struct Case {
    double step, sectionLength, expected;
  } cases[] = {{2, 5, 2}, {2, 1, 1}, {2, 2, 2}, {10, 10, 10}};
  for (const Case& c : cases) {
    Options.XScale = c.step;
    Options.SectionLength = c.sectionLength;
    DrawAxis();
    EXPECT_EQ(Options.SectionLength, c.expected) << c.step << " / " << c.sectionLength;
  }
}

TEST_F(AxisTextsTest, PlainAxisWritesTheWholeKilometresInsideTheView) {
  // The view begins and ends between two kilometres, so the first number is 1 and the last is 9.
  // Its 9.2 km over 700 pixels give 76.09 pixels per km.
  Options.ViewStart = 0.4;
  Options.ViewEnd = 9.6;
  Options.PixelsPerKm = 700 / 9.2;
  Options.XScale = 1;
  Options.KmScaleBar = false;
  DrawAxis();

  QSet<QString> expected;
  for (int n = 1; n <= 9; ++n) expected.insert(QString::number(n));
  EXPECT_EQ(TextSet(log_), expected);
  for (const TextLogEntry& e : log_.Entries()) {
    const int n = e.Text.toInt();
    // A single digit is shifted 4 pixels left so that it stands under its tick.
    EXPECT_EQ(e.X, DistanceToX(n) - 4) << e.Text.toStdString();
    EXPECT_EQ(e.Y, 457);
  }
  EXPECT_EQ(log_.First(QStringLiteral("1"))->X, 92);  // x(1) = round(0.6 x 76.09 + 50) = 96
}

TEST_F(AxisTextsTest, NumbersFromTenOnStartSevenPixelsLeft) {
  Options.ViewEnd = 20;
  Options.PixelsPerKm = 35;
  Options.XScale = 5;
  Options.KmScaleBar = false;
  DrawAxis();
  // Neither 0 nor 20, the two ends of the view, gets a number.
  EXPECT_EQ(TextSet(log_), (QSet<QString>{"5", "10", "15"}));
  EXPECT_EQ(log_.First(QStringLiteral("5"))->X, 50 + 175 - 4);
  EXPECT_EQ(log_.First(QStringLiteral("10"))->X, 50 + 350 - 7);
  EXPECT_EQ(log_.First(QStringLiteral("15"))->X, 50 + 525 - 7);
}

TEST_F(AxisTextsTest, PlainTicksReachFromTheBaselineToTheNumbers) {
  Options.XScale = 1;
  Options.KmScaleBar = false;
  // The pen is red while DrawAxis passes blue as the tick colour; outside section mode the ticks
  // come out red, not blue.
  canvas_->SetPenColor(QColor(255, 0, 0));
  DrawAxis();
  // x(3) = 260; the tick runs from 450 down to 455.
  EXPECT_EQ(Pixel(260, 452), kRed);
  EXPECT_EQ(Pixel(260, 456), kWhite);
  EXPECT_EQ(Pixel(261, 452), kWhite);
  // The axis reports its right end, 50 + 10 x 70.
  EXPECT_EQ(lastX_, 750);
}

TEST_F(AxisTextsTest, ScaleBarAlternatesWhiteAndBlackFromTheLeft) {
  Options.XScale = 1;
  DrawAxis();
  // This call closes the bar at the right end. It works with the values DrawAxis left behind, so
  // it must come after it.
  DrawScaleBarSegment(51 + 700, barStart_, lastX_, *canvas_, bar_);
  // The probes are the middles of the first three pieces: 50 to 120, 120 to 190 and 190 to 260.
  EXPECT_EQ(Pixel(85, 452), kWhite);
  EXPECT_EQ(Pixel(155, 452), kBlack);
  EXPECT_EQ(Pixel(225, 452), kWhite);
  EXPECT_EQ(Pixel(85, 450), kBlack);  // frame of the white box
  EXPECT_EQ(Pixel(85, 454), kBlack);
  EXPECT_EQ(Pixel(85, 455), kWhite);  // the bar ends above row 455
}

TEST_F(AxisTextsTest, LastScaleBarSegmentIsBlackAfterAnOddNumberOfSteps) {
  struct Case {
    double step;
    // The middle of the last piece: 680 to 750 for a step of 3, 610 to 750 for a step of 4.
    int probeX;
    QRgb expected;
  } cases[] = {
      {3, 715, kBlack},  // steps at 3, 6, 9: the piece from x 680 to the end is the 4th
      {4, 680, kWhite},  // steps at 4, 8: the piece from x 610 is the 3rd
  };
  for (const Case& c : cases) {
    // Both rows draw on the same image, so the bar of the first has to be wiped before the second.
    image_.fill(Qt::white);
    Options.XScale = c.step;
    DrawAxis();
    DrawScaleBarSegment(51 + 700, barStart_, lastX_, *canvas_, bar_);
    EXPECT_EQ(Pixel(c.probeX, 452), c.expected) << "step " << c.step;
  }
}

TEST_F(AxisTextsTest, SectionModeWritesSlopesWithADecimalPoint) {
  context_.View.SectionMode = true;
  Options.XScale = 1;
  Options.SectionLength = 1;
  Options.KmScaleBar = false;
  DrawAxis(/*integerLabels=*/false);

  // F1 climbs 20 m per 100 m to 5 km and falls back after.
  const QVector<TextLogEntry> up = log_.Find(QStringLiteral("20.0"));
  // Find matches whole texts; otherwise "20.0" would also turn up the falling sections and the
  // count of 5 would not hold.
  const QVector<TextLogEntry> down = log_.Find(QStringLiteral("-20.0"));
  ASSERT_EQ(up.size(), 5);
  ASSERT_EQ(down.size(), 5);
  EXPECT_EQ(up[0].X, 52);  // previous section x 50 + 2
  // The slopes stand 33 pixels above the bottom margin: 550 - 80 - 33.
  EXPECT_EQ(up[0].Y, 437);
  EXPECT_EQ(up[0].Family, QStringLiteral("Arial"));
  EXPECT_EQ(up[0].PointSize, 7);
  EXPECT_TRUE(up[0].Bold);
  EXPECT_EQ(up[0].Color.rgb(), kBlack);  // on a red fill
  // The first falling section begins at 5 km, x 400, and its text 2 pixels further right.
  EXPECT_EQ(down[0].X, 50 + 5 * 70 + 2);
  // Relative axis numbers in "0.0" at x - 7.
  const TextLogEntry* one = log_.First(QStringLiteral("1.0"));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->X, 113);
  EXPECT_EQ(one->Y, 457);
  // The slopes are written with a point although the separator in force is a comma. It must be the
  // comma again after drawing, or later texts would come out wrong.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  // The section tick at 1 km reaches up to the profile at 400 m (y 410).
  EXPECT_EQ(Pixel(120, 430), kBlue);
  EXPECT_EQ(Pixel(120, 412), kBlue);
  EXPECT_EQ(Pixel(120, 405), kWhite);
}

TEST_F(AxisTextsTest, SectionModePagesWriteTheDistanceItself) {
  context_.View.SectionMode = true;
  Options.ViewStart = 2;
  Options.ViewEnd = 6;
  Options.PixelsPerKm = 175;
  Options.XScale = 1;
  Options.KmScaleBar = false;
  // With pages active the number is the distance itself, so the view from 2 to 6 km shows 3 and 5
  // but no 1.
  Options.PagesActive = true;
  DrawAxis(true);
  EXPECT_NE(log_.First(QStringLiteral("3")), nullptr);
  EXPECT_NE(log_.First(QStringLiteral("5")), nullptr);
  EXPECT_EQ(log_.First(QStringLiteral("1")), nullptr);

  log_.Clear();
  // Without pages the count starts at the left edge: 3 km reads 1 and 5 km reads 3, and a view 4
  // km long has no place for a 5.
  Options.PagesActive = false;
  DrawAxis(true);
  EXPECT_NE(log_.First(QStringLiteral("1")), nullptr);
  EXPECT_NE(log_.First(QStringLiteral("3")), nullptr);
  EXPECT_EQ(log_.First(QStringLiteral("5")), nullptr);
}

TEST_F(AxisTextsTest, ZeroLengthSectionRepeatsThePreviousSlope) {
  MakeFree();
  // No sample lies at 2 km, so the section end for 2 km is found at the sample of 3 km. The
  // section for 3 km ends at that same sample and has length 0; a slope cannot be divided out of
  // it, so the one before is written again.
  const double distance[] = {0, 1, 3, 4, 5};
  const int altitude[] = {0, 50, 250, 260, 260};
  for (int i = 0; i < 5; ++i) {
    Recording->Distance[i] = distance[i];
    Recording->Altitude[i] = altitude[i];
  }
  LastSample = 4;
  context_.View.SectionMode = true;
  Options.ViewEnd = 5;
  Options.PixelsPerKm = 140;
  Options.XScale = 1;
  Options.SectionLength = 1;
  Options.KmScaleBar = false;
  DrawAxis();

  QStringList slopes;
  // Slopes are told from axis numbers by their row, 437 against 457.
  for (const TextLogEntry& e : log_.Entries())
    if (e.Y == 550 - 80 - 33) slopes << e.Text;
  // 0->1 km: 5 %; 1->3 km (found for 2 km): 10 %; 3 km again for 3 km: kept;
  // 3->4 km: 1 %; 4->5 km: 0 %.
  EXPECT_EQ(slopes, (QStringList{"5.0", "10.0", "10.0", "1.0", "0.0"}));
}

TEST_F(AxisTextsTest, SectionSlopeColourFollowsTheFaceOrFill) {
  // The text is white on black or navy and black on red. In 3D the face decides, otherwise the
  // fill: a navy face with a red fill gives white. On a white fill the text is still white when
  // Colors[6] is 16, or 20 with layer 1; with layer 2 it is black.
  struct Case {
    bool threeD;
    QColor face, fill;
    int colors6;
    int layer;
    QRgb expected;
  } cases[] = {
      {false, Qt::white, QColor(0, 0, 0), 7, 0, kWhite},
      {false, Qt::white, QColor(0, 0, 128), 7, 0, kWhite},
      {false, Qt::white, QColor(255, 0, 0), 7, 0, kBlack},
      {false, Qt::white, QColor(255, 255, 255), 16, 0, kWhite},
      {false, Qt::white, QColor(255, 255, 255), 20, 1, kWhite},
      {false, Qt::white, QColor(255, 255, 255), 20, 2, kBlack},
      {true, QColor(0, 0, 128), QColor(255, 0, 0), 7, 0, kWhite},
      {true, Qt::white, QColor(0, 0, 0), 7, 0, kBlack},
  };
  Options.XScale = 1;
  Options.SectionLength = 1;
  Options.KmScaleBar = false;
  context_.View.SectionMode = true;
  for (const Case& c : cases) {
    // First returns the earliest match, so the slopes of the row before have to go.
    log_.Clear();
    context_.View.ThreeD = c.threeD;
    Options.Colors[6] = static_cast<quint8>(c.colors6);
    LayerPictureIndex = static_cast<uint8_t>(c.layer);
    bar_ = false;
    DrawDistanceAxis(context_, *canvas_, Qt::black, Qt::blue, c.fill, Qt::white, c.face, 450, 449, true, bar_, lastX_,
                     barStart_);
    const TextLogEntry* slope = log_.First(QStringLiteral("20.0"));
    ASSERT_NE(slope, nullptr);
    EXPECT_EQ(slope->Color.rgb(), c.expected) << c.threeD << " " << c.colors6 << " layer " << c.layer;
  }
}

TEST_F(AxisTextsTest, ZeroStepDrawsNothingAndReturns) {
  // Adding a step of 0 would never reach the end of the view, so the axis has to return without
  // stepping. The start of the scale bar is still set to the left edge, x 50.
  Options.XScale = 0;
  DrawAxis();
  EXPECT_EQ(log_.Count(), 0);
  EXPECT_EQ(barStart_, 50);
}

// A fixed axis far longer than the tour or a step far below a kilometre,
// as a profile or the settings may hold them: the axis ends after a bounded
// number of steps instead of writing a number for every step of the view.
TEST_F(AxisTextsTest, AnAxisOfAnyLengthAndStepEndsAfterABoundedNumberOfSteps) {
  // Both rows would take twice MaxAxisSteps steps to cross the view: one has that many km at step
  // 1, the other divides 20 km into steps of 10 / MaxAxisSteps.
  struct Case {
    const char* name;
    double viewEnd, step;
    const char* first;  // the first number, at the first step
  } cases[] = {
      {"a fixed axis far beyond the tour", 2.0 * MaxAxisSteps, 1, "1"},
      {"a step far below a kilometre", 20, 10.0 / MaxAxisSteps, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.Clear();
    Options.ViewEnd = c.viewEnd;
    // The scale follows the view, so the axis stays 700 pixels wide whatever its length in km.
    Options.PixelsPerKm = 700 / c.viewEnd;
    Options.XScale = c.step;
    Options.SectionLength = c.step;
    Options.KmScaleBar = false;
    DrawAxis();
    ASSERT_GT(log_.Count(), 0);
    EXPECT_LE(log_.Count(), MaxAxisSteps);
    // In the second row the first step is a tiny part of a kilometre and reads "0" as a whole
    // number.
    EXPECT_EQ(log_.Entries().first().Text, QString::fromLatin1(c.first));
  }
}

// In section mode the numbers stand at the sections the tour reaches, also
// on an axis fixed far beyond its end.
TEST_F(AxisTextsTest, SectionModeNumbersEndWithTheTourOnALongFixedAxis) {
  context_.View.SectionMode = true;
  // The view is far longer than the 10 km tour, so numbers that followed the view instead of the
  // samples would run on far past 11.
  Options.ViewEnd = 2.0 * MaxAxisSteps;
  Options.PixelsPerKm = 700 / Options.ViewEnd;
  Options.XScale = 1;
  Options.SectionLength = 1;
  Options.KmScaleBar = false;
  Options.PagesActive = true;
  DrawAxis();
  QStringList numbers;
  for (const TextLogEntry& e : log_.Entries())
    if (e.Y == 457) numbers << e.Text;
  // One number for each section tick the tour reaches, 0 to 10 km, none
  // for the 200,000 km beyond (the number stands a step ahead of its tick).
  QStringList expected;
  for (int km = 1; km <= 11; ++km) expected << QString::number(km);
  EXPECT_EQ(numbers, expected);
}

// ---- Zone bands ---------------------------------------------------------------

TEST_F(AxisTextsTest, ZoneBandsFillTheirRowsInTheirColours) {
  // Heart-rate scale of F1: (550 - 80 - 90) / 200 = 1.9 px per beat.
  DrawZoneBands(context_, *canvas_, 450, 449, 700, QColor(0, 0, 0), 1.9);
  // A rate maps to y = 450 - rate x 1.9. The first band starts at 133: 450 - 252.7 gives row 197,
  // so 198 is still white. It ends at 155, where 155.5 rounds to row 156, and the next band takes
  // over at row 155 without a gap.
  struct Probe {
    int y;
    QRgb expected;
  } probes[] = {
      {198, kWhite},  {197, kSilver}, {180, kSilver}, {156, kSilver},  // 133..155 bpm
      {155, kYellow}, {118, kYellow},                                  // 156..175 bpm
      {117, kRed},    {98, kRed},     {97, kWhite},                    // 176..186 bpm
  };
  for (const Probe& p : probes) EXPECT_EQ(Pixel(300, p.y), p.expected) << "row " << p.y;
  // Sideways the bands cover 700 columns, from 50 up to and including 749.
  EXPECT_EQ(Pixel(49, 180), kWhite);
  EXPECT_EQ(Pixel(50, 180), kSilver);
  EXPECT_EQ(Pixel(749, 180), kSilver);
  EXPECT_EQ(Pixel(750, 180), kWhite);
  // The pen is left solid black, so what is drawn next does not pick up the colour or style of a
  // band.
  EXPECT_EQ(canvas_->PenColor().rgb(), kBlack);
  EXPECT_EQ(canvas_->GetPenStyle(), PenStyle::Solid);
}

TEST_F(AxisTextsTest, ZoneBandBelowTheAxisMinimumIsCutAtTheLowestRow) {
  // The band starts at 133, 7 beats below the new minimum, and would reach down to y 463; it is
  // cut at row 449 instead. The other two bands are off so that they cannot colour the probed
  // rows.
  Options.HeartRateAxisMin = 140;
  Options.ZoneBand2 = false;
  Options.ZoneBand3 = false;
  DrawZoneBands(context_, *canvas_, 450, 449, 700, QColor(0, 0, 0), 1.9);
  EXPECT_EQ(Pixel(300, 449), kSilver);
  EXPECT_EQ(Pixel(300, 450), kWhite);
  EXPECT_EQ(Pixel(300, 422), kSilver);  // 155 bpm: round(450 - 28.5) = 422
  EXPECT_EQ(Pixel(300, 421), kWhite);
}

TEST_F(AxisTextsTest, ZoneThresholdsOnlyDrawDottedLimitRows) {
  Options.ZoneThresholdsOnly = true;
  DrawZoneBands(context_, *canvas_, 450, 449, 700, QColor(0, 0, 0), 1.9);
  int silverOnRow = 0;
  for (int x = 50; x < 750; ++x) silverOnRow += Pixel(x, 197) == kSilver;
  // The two limits tell a dotted row from an empty or a solid one of 700 pixels and leave the
  // spacing of the dots open.
  EXPECT_GT(silverOnRow, 100);
  EXPECT_LT(silverOnRow, 690);
  // Row 180 lies inside the first band, so white here means that the band is not filled.
  EXPECT_EQ(Pixel(300, 180), kWhite);
}

TEST_F(AxisTextsTest, ZoneBandsGoOnTheBackgroundUnderAGradient) {
  // With this colour setting the bands go into the background bitmap and the canvas keeps its
  // white. The bitmap is made at chart size, so both can be probed at the same point.
  Options.Colors[3] = 20;
  BackgroundBitmap = NewChartImage(800, 550);
  DrawZoneBands(context_, *canvas_, 450, 449, 700, QColor(0, 0, 0), 1.9);
  EXPECT_EQ(Pixel(300, 180), kWhite);
  EXPECT_EQ(BackgroundBitmap.pixel(300, 180) | 0xFF000000u, kSilver);

  // With the background picture shown they stay on the chart.
  BackgroundBitmap.fill(Qt::white);
  // The bitmap was just filled white to remove the bands of the first call; white at the end then
  // proves that the second call drew none there.
  context_.View.BackgroundPicture = true;
  DrawZoneBands(context_, *canvas_, 450, 449, 700, QColor(0, 0, 0), 1.9);
  EXPECT_EQ(Pixel(300, 180), kSilver);
  EXPECT_EQ(BackgroundBitmap.pixel(300, 180) | 0xFF000000u, kWhite);
}

// ---- Running figures ------------------------------------------------------------

TEST_F(AxisTextsTest, FigureCaptionsAndStep) {
  // With both figures on, the climb row stands at 470 + 5 and the speed row 18 pixels lower at 470
  // + 23; speed alone moves up to the first row. With both off the two outputs keep the -1 they
  // were given.
  struct Case {
    bool climb, speed;
    QStringList texts;
    int kmhY, step;
  } cases[] = {
      {true, true, {"km/h", "hm"}, 550 - 80 + 23, 113},
      {false, true, {"km/h"}, 550 - 80 + 5, 113},
      {true, false, {"hm"}, 0, 113},
      {false, false, {}, 0, -1},
  };
  for (const Case& c : cases) {
    log_.Clear();
    Options.ClimbFigures = c.climb;
    Options.SpeedFigures = c.speed;
    int threshold = -1, step = -1;
    DrawFigureCaptions(context_, *canvas_, threshold, step, Qt::red, Qt::blue);
    EXPECT_EQ(log_.Texts(), c.texts);
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(threshold, c.step);
    // Without speed figures the caption is missing and this block is skipped, so the 0 in those
    // rows is not compared.
    if (const TextLogEntry* kmh = log_.First(QStringLiteral("km/h"))) {
      EXPECT_EQ(kmh->X, 48);
      EXPECT_EQ(kmh->Y, c.kmhY);
      EXPECT_EQ(kmh->Color.rgb(), kBlue);
    }
    if (const TextLogEntry* hm = log_.First(QStringLiteral("hm"))) {
      EXPECT_EQ(hm->Y, 550 - 80 + 5);
      EXPECT_EQ(hm->Color.rgb(), kRed);
    }
    // The font colour ends up blue even where the red "hm" was written last.
    EXPECT_EQ(canvas_->FontColor().rgb(), kBlue);
  }
}

TEST_F(AxisTextsTest, RunningClimbAndSpeedFiguresOverF1) {
  Options.ClimbFigures = true;
  Options.SpeedFigures = true;
  // Each sample of the climb rises 20 m, more than the threshold, so the 50 samples up to the peak
  // add up to 1000 m.
  Options.HillFilter = 1;  // type 0: 11 m
  TWorkBuffer buffer;
  buffer.Allocate();
  buffer.X[0] = 50;
  // Samples lie 0.1 km apart, 7 pixels at 70 pixels per km. Entries 0 and 1 both stand at x 50,
  // which puts entry 10 at x 113.
  for (int i = 1; i <= F1LastSample; ++i) buffer.X[i] = 50 + 7 * (i - 1);

  int threshold = 0, step = 0;
  DrawFigureCaptions(context_, *canvas_, threshold, step, Qt::red, Qt::blue);
  // The captions are dropped so that entry 0 of the log is the first figure.
  log_.Clear();
  // The reference starts at the first altitude, so the 200 m at which the tour begins are not
  // counted as climb.
  int reference = F1Altitude(0), sum = 0;
  for (int i = 0; i <= F1LastSample; ++i)
    DrawSectionFigures(context_, *canvas_, buffer, i, reference, Qt::blue, Qt::red, 0.0, 0, step, threshold, sum);

  // Every sample of the climb adds 20 m; the descent adds nothing.
  EXPECT_EQ(sum, 1000);
  const QVector<TextLogEntry>& e = log_.Entries();
  ASSERT_GE(e.size(), 2);
  // The first figure where x reaches 113 (sample 10): 200 m, 1 km in 300 s.
  EXPECT_EQ(e[0].Text, QStringLiteral("200"));
  EXPECT_EQ(e[0].X, 113);
  EXPECT_EQ(e[0].Y, 475);
  EXPECT_EQ(e[0].Color.rgb(), kRed);
  // 1 km in 300 s is 3600 / 300 = 12 km/h.
  EXPECT_EQ(e[1].Text, QStringLiteral("12,00"));
  EXPECT_EQ(e[1].Y, 493);
  EXPECT_EQ(e[1].Color.rgb(), kBlue);
  // Next thresholds 226, 339, 452, 565, 678: six figure pairs in all.
  EXPECT_EQ(e.size(), 12);
  // One step more would be 791, beyond the last sample at x 743, so there is no seventh pair. The
  // sixth comes long after the peak and shows the full climb.
  EXPECT_EQ(e.last().Text, QStringLiteral("12,00"));
  EXPECT_EQ(e[e.size() - 2].Text, QStringLiteral("1000"));
}

TEST_F(AxisTextsTest, SparseSamplesPushTheNextFigureFarRight) {
  Options.ClimbFigures = true;
  Options.SpeedFigures = false;
  TWorkBuffer buffer;
  buffer.Allocate();
  // Entry 2 is the first to reach the threshold of 113, and it overshoots it by more than two
  // steps.
  const int xs[] = {50, 50, 400, 600, 700};
  for (int i = 0; i < 5; ++i) buffer.X[i] = xs[i];
  int threshold = 113, step = 113, reference = F1Altitude(0), sum = 0;
  QVector<int> written;
  for (int i = 0; i < 5; ++i) {
    // Emptying the log for each sample makes its count tell whether this very sample wrote a
    // figure.
    log_.Clear();
    DrawSectionFigures(context_, *canvas_, buffer, i, reference, Qt::blue, Qt::red, 0.0, 0, step, threshold, sum);
    if (log_.Count() > 0) written << log_.Entries()[0].X;
  }
  // At 400 the threshold jumps to 113 + 113 + 400 = 626, so 600 is skipped.
  EXPECT_EQ(written, (QVector<int>{400, 700}));
}

TEST_F(AxisTextsTest, SpeedWithNoTimePassedReadsZero) {
  Options.ClimbFigures = false;
  Options.SpeedFigures = true;
  TWorkBuffer buffer;
  buffer.Allocate();
  buffer.X[5] = 300;
  // A threshold of 0 is reached by x 300, so the figure is due at once.
  int threshold = 0, step = 113, reference = 0, sum = 0;
  // Start seconds of sample 5 itself: no time has passed.
  DrawSectionFigures(context_, *canvas_, buffer, 5, reference, Qt::blue, Qt::red, Recording->Distance[5],
                     Recording->Seconds[5], step, threshold, sum);
  // Distance and time since the start are both 0. Dividing them would give no number, so the
  // figure has to read zero.
  ASSERT_EQ(log_.Count(), 1);
  EXPECT_EQ(log_.Entries()[0].Text, QStringLiteral("0,00"));
  EXPECT_EQ(log_.Entries()[0].X, 300);
  EXPECT_EQ(log_.Entries()[0].Y, 475);
  EXPECT_EQ(threshold, 113);
}

// ---- Percent markers ------------------------------------------------------------

TEST_F(AxisTextsTest, PercentMarkersKeepClearOfTheRightEdge) {
  Options.PixelsPerKm = 100;
  // A text with a minus is left-aligned and still written at x 739 but not at 740, since it runs
  // on to the right. A text without one is centred and written between 50 and 750, both excluded.
  // Inverting the chart swaps the two alignments.
  struct Case {
    const char* text;
    double distance;  // x = round(distance x 100 + 50)
    bool inverted;
    bool written;
    unsigned align;
  } cases[] = {
      {"-8%", 6.89, false, true, TA_LEFT},    // x 739
      {"-8%", 6.90, false, false, TA_LEFT},   // x 740: within 40 px of the end
      {"5%", 6.99, false, true, TA_CENTER},   // x 749
      {"5%", 7.00, false, false, TA_CENTER},  // x 750
      {"5%", 0.00, false, false, TA_CENTER},  // x 50
      {"5%", 0.01, false, true, TA_CENTER},   // x 51
      {"-8%", 6.89, true, true, TA_CENTER},  {"5%", 3.00, true, true, TA_LEFT},
  };
  for (const Case& c : cases) {
    log_.Clear();
    // The other texts are emptied so that the list ends after the one marker under test.
    Recording->MarkerText.fill(QString());
    Recording->MarkerText[1] = QString::fromLatin1(c.text);
    Recording->MarkerDistance[1] = c.distance;
    Recording->MarkerKind[1] = 300;
    context_.View.Inverted = c.inverted;
    DrawPercentMarkers(context_, *canvas_, Qt::green, Qt::black, 700, 452, 450);
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.distance << " inverted " << c.inverted);
    ASSERT_EQ(log_.Count(), c.written ? 1 : 0);
    EXPECT_EQ(canvas_->TextAlign(), c.align);
    if (c.written) {
      const TextLogEntry& e = log_.Entries()[0];
      EXPECT_EQ(e.Y, 420);  // 450 - 300 x 0.1
      EXPECT_TRUE(e.Bold);
      EXPECT_EQ(e.PointSize, 8);
      EXPECT_FALSE(e.Opaque);
    }
    // The brush colour of the chart is put back (which makes it solid).
    EXPECT_EQ(canvas_->BrushColor(), QColor(Qt::green));
    EXPECT_EQ(canvas_->GetBrushStyle(), BrushStyle::Solid);
  }
}

TEST_F(AxisTextsTest, PercentMarkersStopAtTheFirstEmptyTextAndStayAboveTheBar) {
  Options.PixelsPerKm = 70;
  Recording->MarkerText.fill(QString());
  Recording->MarkerText[1] = QStringLiteral("4%");
  Recording->MarkerDistance[1] = 2;
  Recording->MarkerKind[1] = -500;  // below the floor
  Recording->MarkerText[2] = QStringLiteral("6%");
  Recording->MarkerDistance[2] = 4;
  Recording->MarkerKind[2] = 1000;
  // Entry 3 stays empty, so the list ends before this marker and "9%" must not appear.
  Recording->MarkerText[4] = QStringLiteral("9%");
  Recording->MarkerDistance[4] = 6;
  DrawPercentMarkers(context_, *canvas_, Qt::white, Qt::black, 700, 452, 450);
  EXPECT_EQ(log_.Texts(), (QStringList{"4%", "6%"}));
  // A height of -500 would map to y 500, below the baseline; the text is raised to 436 to keep
  // clear of the bar.
  EXPECT_EQ(log_.Entries()[0].Y, 436);  // lowest y 452 - 16
  EXPECT_EQ(log_.Entries()[1].Y, 350);
  EXPECT_EQ(log_.Entries()[0].X, 190);
}

// ---- Info strip ---------------------------------------------------------------

TEST_F(AxisTextsTest, TimeInfoStripNamesRunningTimeWithoutDistance) {
  // The limit of 0.1 still belongs to "Laufzeit:"; just above it, at 0.1001, the caption changes
  // to "Fahrzeit:".
  struct Case {
    double fullDistance;
    const char* caption;
  } cases[] = {{0.1, "Laufzeit:"}, {0.0, "Laufzeit:"}, {0.1001, "Fahrzeit:"}, {10, "Fahrzeit:"}};
  for (const Case& c : cases) {
    log_.Clear();
    Options.FullDistance = c.fullDistance;
    DrawTimeInfoBox(context_, *canvas_, 400);
    const TextLogEntry* e = log_.First(QString::fromLatin1(c.caption));
    ASSERT_NE(e, nullptr) << c.fullDistance;
    EXPECT_EQ(e->X, 300);
    EXPECT_EQ(e->Y, 30);  // below the tour name
    EXPECT_EQ(e->Align, TA_LEFT);
  }
}

TEST_F(AxisTextsTest, TimeInfoStripOfTheWholeRecording) {
  RecordingInfo->TourName = QStringLiteral("Rund um den See");
  RecordingInfo->Duration = QStringLiteral("00:50:00");
  RecordingInfo->MovingTime = QStringLiteral("00:45:00");
  RecordingInfo->Ascent = 1000;
  RecordingInfo->Descent = 990;
  RecordingInfo->AvgHeartRate = 130;
  RecordingInfo->PeakHeartRate = 151;
  RecordingInfo->Category = 1;
  Options.TimeViewStart = 0;
  // The view spans 3000 s, the same 50 minutes as the duration set above, so the strip shows the
  // totals of the recording.
  Options.TimeViewEnd = 3000;
  Options.NetRidingTime = true;
  Options.FullDistance = 10;
  // Green occurs nowhere else in this picture, so the extent of the strip can be read from it.
  canvas_->SetBrushColor(QColor(0, 255, 0));
  DrawTimeInfoBox(context_, *canvas_, 400);

  const TextLogEntry* title = log_.First(QStringLiteral("Rund um den See"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->X, 130);
  EXPECT_EQ(title->Y, 4);
  EXPECT_EQ(title->PointSize, 12);
  EXPECT_TRUE(title->Bold);
  // Captions start at x 130, 300 and 515 and values end at x 270, 480 and 670, in rows 20 pixels
  // apart. A category of 1 takes the singular "1 Stern".
  struct Expect {
    const char* text;
    int x, y;
    unsigned align;
  } expected[] = {
      {"Dauer:", 130, 30, TA_LEFT},      {"Bergauf:", 130, 50, TA_LEFT},    {"Bergab:", 130, 70, TA_LEFT},
      {"AV-Puls:", 300, 50, TA_LEFT},    {"Max-Puls:", 300, 70, TA_LEFT},   {"Kategorie:", 515, 30, TA_LEFT},
      {"ca. 50 min", 270, 30, TA_RIGHT}, {"00:45:00 h", 480, 30, TA_RIGHT}, {"1000 hm", 270, 50, TA_RIGHT},
      {"990 hm", 270, 70, TA_RIGHT},     {"130 P/min", 480, 50, TA_RIGHT},  {"151 P/min", 480, 70, TA_RIGHT},
      {"1 Stern", 670, 30, TA_RIGHT},
  };
  for (const Expect& x : expected) {
    const TextLogEntry* e = log_.First(QString::fromUtf8(x.text));
    ASSERT_NE(e, nullptr) << x.text;
    EXPECT_EQ(e->X, x.x) << x.text;
    EXPECT_EQ(e->Y, x.y) << x.text;
    EXPECT_EQ(e->Align, x.align) << x.text;
  }
  // The values were right-aligned; without going back to left, texts written later would hang to
  // the wrong side of their x.
  EXPECT_EQ(canvas_->TextAlign(), TA_LEFT);
  // The strip behind the texts in the current brush.
  EXPECT_EQ(Pixel(125, 90), 0xFF00FF00u);
  // Row 92 and column 119 lie outside the strip, below it and to its left.
  EXPECT_EQ(Pixel(125, 92), kWhite);
  EXPECT_EQ(Pixel(119, 50), kWhite);
}

TEST_F(AxisTextsTest, TimeInfoStripOfAShownPartAcrossMidnight) {
  Options.TourNameTitle = false;
  Options.PagesActive = true;
  // The start is at 84600 s. With the 3600 s shown the end comes to 88200, past the 86400 of a
  // day, so it has to wrap to 1800 s, which is 00:30:00.
  Options.StartSeconds = 23 * 3600 + 30 * 60;
  Options.TimeViewStart = 0;
  Options.TimeViewEnd = 3600;
  // For a shown part the duration, ascent and descent come from these options instead of the
  // recording.
  Options.ViewDuration = QStringLiteral("01:00:00");
  Options.ViewAscent = 120;
  Options.ViewDescent = 80;
  // The heart rate of a part is taken from a label text and written as it stands, "128", without
  // the "P/min" used for the whole recording.
  context_.SetLabelText(QStringLiteral("Label16"), QStringLiteral("128"));
  context_.SetLabelText(QStringLiteral("Label18"), QStringLiteral("160"));
  canvas_->SetBrushColor(QColor(0, 255, 0));
  DrawTimeInfoBox(context_, *canvas_, 400);

  const TextLogEntry* part = log_.First(QStringLiteral("Teilausschnitt:"));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->X, 510);
  EXPECT_EQ(part->Y, 5);
  EXPECT_TRUE(part->Bold);
  const TextLogEntry* range = log_.First(QStringLiteral("23:30:00 - 00:30:00 Uhr"));
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->Y, 45);
  EXPECT_NE(log_.First(QStringLiteral("ca. 60 min")), nullptr);
  EXPECT_NE(log_.First(QStringLiteral("01:00:00 h")), nullptr);
  EXPECT_NE(log_.First(QStringLiteral("120 hm")), nullptr);
  EXPECT_NE(log_.First(QStringLiteral("80 hm")), nullptr);
  EXPECT_NE(log_.First(QStringLiteral("128")), nullptr);
  EXPECT_EQ(log_.First(QStringLiteral("Kategorie:")), nullptr);
  EXPECT_EQ(Pixel(125, 66), 0xFF00FF00u);
  EXPECT_EQ(Pixel(125, 67), kWhite);  // the short strip ends at row 66
}

TEST_F(AxisTextsTest, TimeInfoStripWithoutInfoBoxWritesOnlyTheName) {
  Options.InfoBox = false;
  RecordingInfo->TourName = QStringLiteral("Tour");
  DrawTimeInfoBox(context_, *canvas_, 400);
  EXPECT_EQ(log_.Texts(), QStringList{"Tour"});
  // Without the box the name moves from x 130 to the left edge of the plot.
  EXPECT_EQ(log_.Entries()[0].X, 50);
}

TEST_F(AxisTextsTest, RatingsBesideTheInfoBox) {
  RecordingInfo->Category = 3;
  RecordingInfo->AvgHeartRate = 128;
  RecordingInfo->PeakHeartRate = 170;
  DrawRecordingRatings(context_, *canvas_, 100, 12, 25);
  EXPECT_EQ(log_.Texts(), (QStringList{"3 Sterne", "128 P/min", "170 P/min"}));
  EXPECT_EQ(log_.Entries()[0].X, 382);
  EXPECT_EQ(log_.Entries()[0].Y, 30);
  EXPECT_EQ(log_.Entries()[2].Y, 70);

  log_.Clear();
  // With the heart rates switched off the category is still written, now in the singular.
  Options.HeartRateFigures = false;
  RecordingInfo->Category = 1;
  DrawRecordingRatings(context_, *canvas_, 100, 12, 25);
  EXPECT_EQ(log_.Texts(), QStringList{"1 Stern"});
  EXPECT_EQ(CategoryText(0), QStringLiteral("0 Sterne"));
}

// ---- Rotated text and dotted blocks -----------------------------------------

TEST_F(AxisTextsTest, RotatedTextKeepsTheCanvasFontAngle) {
  // An angle other than 0 is set first, so that a plain reset to 0 would be noticed. The 45
  // degrees reach the log as 450 tenths.
  canvas_->SetFontAngle(100);
  canvas_->SetBrushColor(Qt::yellow);
  TextOutRotated(*canvas_, 200, 300, 45, QStringLiteral("Gipfel"));
  ASSERT_EQ(log_.Count(), 1);
  EXPECT_EQ(log_.Entries()[0].AngleTenths, 450);
  EXPECT_EQ(log_.Entries()[0].X, 200);
  EXPECT_EQ(log_.Entries()[0].Y, 300);
  EXPECT_FALSE(log_.Entries()[0].Opaque);
  EXPECT_EQ(canvas_->FontAngle(), 100);
  // Unlike the angle, the brush style is not put back: it stays clear, and a caller that wants to
  // fill afterwards has to set the brush again.
  EXPECT_EQ(canvas_->GetBrushStyle(), BrushStyle::Clear);
}

TEST_F(AxisTextsTest, DottedBlocksEveryFifthPixel) {
  QImage image = NewChartImage(40, 30);
  GdiCanvas canvas(image);
  DrawDottedBlockLine(canvas, 10, 20, 30, 20, Qt::red);
  auto at = [&](int x, int y) { return canvas.Pixel(x, y) | 0xFF000000u; };
  int red = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) red += at(x, y) == kRed;
  // A block is 2 pixels wide and 3 high, reaching one pixel left and two up from the pixel walked.
  EXPECT_EQ(red, 4 * 6);  // blocks at x 10, 15, 20, 25; the end point is not walked
  for (int x : {10, 15, 20, 25}) {
    for (int dy = 0; dy <= 2; ++dy) {
      EXPECT_EQ(at(x, 20 - dy), kRed) << x;
      EXPECT_EQ(at(x - 1, 20 - dy), kRed) << x;
    }
    EXPECT_EQ(at(x + 1, 20), kWhite);
    EXPECT_EQ(at(x, 17), kWhite);
    EXPECT_EQ(at(x, 21), kWhite);
  }

  // The counter carries over between lines walked with one state.
  image.fill(Qt::white);
  // A block is drawn when the counter stands at 0, and the counter starts over after 4. From 3, x
  // 5 and 6 draw nothing and x 7 does; the next block is due at x 12, which the loop does not
  // reach.
  DottedLineState state;
  state.Canvas = &canvas;
  state.Color = Qt::blue;
  state.Counter = 3;
  for (int x = 5; x < 12; ++x) DrawDottedPixelBlock(x, 10, state);
  EXPECT_EQ(at(7, 10), kBlue);  // counter 3, 4, 0 -> third pixel
  EXPECT_EQ(at(5, 10), kWhite);
  EXPECT_EQ(at(12, 10), kWhite);
  // Seven pixels on from 3 make 10, which is 0 again in steps of 5, so a line that goes on with
  // this state begins with a block.
  EXPECT_EQ(state.Counter, 0);
}

// ---- The whole F1 chart -------------------------------------------------------

namespace {

// Draws the complete chart and reads the global ChartBitmap, to show that the axis parts checked
// above also arrive there with the right positions and scales.
class AxisTextsChartTest : public F1ChartTest {
 protected:
  QRgb ChartPixel(int x, int y) const { return ChartBitmap.pixel(x, y) | 0xFF000000u; }
};

}  // namespace

TEST_F(AxisTextsChartTest, KilometreBarUnderF1) {
  Options.XScale = 1;
  DrawProfile2D(context_);
  ASSERT_EQ(ChartBitmap.size(), QSize(800, 550));
  // These are the middles of the first two pieces, 50 to 120 and 120 to 190, as in the direct test
  // of the axis.
  EXPECT_EQ(ChartPixel(85, 452), kWhite);
  EXPECT_EQ(ChartPixel(155, 452), kBlack);
}

TEST_F(AxisTextsChartTest, ZoneBandsBehindF1) {
  Options.ZoneBands = true;
  DrawProfile2D(context_);
  ASSERT_EQ(ChartBitmap.size(), QSize(800, 550));
  // The rows match those of the direct call with 1.9 pixels per beat, so the chart has to arrive
  // at the same scale by itself.
  EXPECT_EQ(ChartPixel(300, 180), kSilver);
  EXPECT_EQ(ChartPixel(300, 197), kSilver);
  EXPECT_EQ(ChartPixel(300, 156), kSilver);
  EXPECT_EQ(ChartPixel(300, 198), kWhite);
  EXPECT_EQ(ChartPixel(300, 155), kYellow);
}

TEST_F(AxisTextsChartTest, DistanceNumbersUnderF1) {
  TextLog log;
  // The log has to be attached before drawing, because the texts are looked up in it afterwards.
  context_.Log = &log;
  Options.XScale = 2;
  DrawProfile2D(context_);
  for (int km : {2, 4, 6, 8}) {
    const TextLogEntry* e = log.First(QString::number(km));
    ASSERT_NE(e, nullptr) << km;
    // At 70 pixels per km, 2 km lies at x 190 and its digit starts at 186.
    EXPECT_EQ(e->X, 50 + 70 * km - 4);
    EXPECT_EQ(e->Y, 457);
  }
  EXPECT_NE(log.First(QStringLiteral("km")), nullptr);
}
