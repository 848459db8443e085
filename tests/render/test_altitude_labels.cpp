/*
 * Draws the chart's axes piece by piece on the 800 x 550 test canvas and checks them in two ways:
 * the text log gives wording, position, alignment and font of the labels, and single pixels or
 * counts along a row give ticks, grid rows and axis lines. The altitude labels, the slope scale,
 * the time axis and the value scale are covered in turn, with their inputs set through the global
 * Options, RecordingInfo and the context's View before the draw call. The last test draws the
 * whole F1 chart without the fixture and therefore saves and restores the globals itself.
 */
#include "render/altitude_labels.h"

#include "chart_test_fixture.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The alpha byte is set because Pixel() makes what it reads opaque before the comparison.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kSilver = 0xFFC0C0C0;

// F1's geometry: 800 x 550, BottomMargin 80, baseY 450, 0.1 px per metre,
// floor 0, YScale 200; the highest altitude 1200 m gives topGrid 1400.
class AltitudeLabelsTest : public F1CanvasTest {
 protected:
  // LastLineY is a global that the base fixture does not restore; without the reset a value set by
  // one test would reach the next.
  void TearDown() override {
    F1CanvasTest::TearDown();
    LastLineY = 0;
  }

  // Both ends count, so 60 to 740 covers 681 pixels; these bounds keep clear of the axes at x 50
  // and 750 and of their ticks.
  int CountOnRow(int y, int x1, int x2, QRgb color) {
    int n = 0;
    for (int x = x1; x <= x2; ++x) n += Pixel(x, y) == color;
    return n;
  }
  void DrawLabels(int topGrid) {
    DrawAltitudeLabels(context_, *canvas_, Qt::blue, Qt::white, Qt::black, Qt::black, 10, 450, 700, topGrid);
  }
};

// The result points at the log's own entries, so read it before the log is cleared or drawn into
// again.
QVector<const TextLogEntry*> EntriesAt(const TextLog& log, int x) {
  QVector<const TextLogEntry*> found;
  for (const TextLogEntry& e : log.Entries())
    if (e.X == x) found << &e;
  return found;
}

}  // namespace

// Surface colouring moves the band only while the legend is on: without a legend the offset stays
// 50, with one it goes from 0 to -10.
TEST_F(AltitudeLabelsTest, SlopeDiagramOffsetByLegendAndSurface) {
  struct Case {
    bool legend, surface;
    int offset;
  } cases[] = {{false, false, 50}, {false, true, 50}, {true, false, 0}, {true, true, -10}};
  for (const Case& c : cases) {
    Options.Legend = c.legend;
    Options.SurfaceColoring = c.surface;
    EXPECT_EQ(SlopeDiagramOffset(), c.offset) << c.legend << c.surface;
  }
}

TEST_F(AltitudeLabelsTest, LabelsRunFromTheFloorToTheTopGrid) {
  DrawLabels(1400);
  QStringList numbers;
  for (int n = 0; n <= 1400; n += 200) numbers << QString::number(n);
  QStringList expected = numbers;
  expected << QStringLiteral("hm");
  EXPECT_EQ(log_.Texts(), expected);
  for (const QString& n : numbers) {
    const TextLogEntry* e = log_.First(n);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->X, 40);
    // The text starts 8 rows above the row it names: 1400 m lies at 450 - 140 = 310 and its label
    // at 302.
    EXPECT_EQ(e->Y, 450 - n.toInt() / 10 - 8);
    EXPECT_EQ(e->Align, TA_RIGHT);
    EXPECT_EQ(e->Color, QColor(Qt::blue));
    EXPECT_EQ(e->Family, QStringLiteral("Arial"));
    EXPECT_EQ(e->PointSize, 9);
  }
  const TextLogEntry* unit = log_.First(QStringLiteral("hm"));
  EXPECT_EQ(unit->X, 18);
  EXPECT_EQ(unit->Y, 450 - 160 - 8);  // one step above the top label
  EXPECT_EQ(unit->Align, TA_LEFT);
  // The numbers are written with TA_RIGHT, so this shows that the alignment is set back for
  // whatever is drawn next.
  EXPECT_EQ(canvas_->TextAlign(), TA_LEFT);
}

TEST_F(AltitudeLabelsTest, TicksGridRowsAndTheLeftAxis) {
  DrawLabels(1400);
  // Tick of 200 m at y 430 from x 45 to 55.
  EXPECT_EQ(Pixel(48, 430), kBlack);
  EXPECT_EQ(Pixel(45, 430), kBlack);
  EXPECT_EQ(Pixel(44, 430), kWhite);
  // The dotted grid row: partly black.
  const int black = CountOnRow(430, 60, 740, kBlack);
  EXPECT_GT(black, 100);
  EXPECT_LT(black, 690);
  // No grid row at the floor itself.
  EXPECT_EQ(CountOnRow(450, 60, 740, kBlack), 0);
  // The left axis ends at the top label (1400 m, y 310).
  EXPECT_EQ(Pixel(50, 400), kBlack);
  EXPECT_EQ(Pixel(50, 311), kBlack);
  EXPECT_EQ(Pixel(50, 305), kWhite);
}

// The option takes away the dotted rows but not the ticks at the axis.
TEST_F(AltitudeLabelsTest, GridRowsOnlyWithAltitudeLines) {
  Options.AltitudeLines = false;
  DrawLabels(1400);
  EXPECT_EQ(CountOnRow(430, 60, 740, kBlack), 0);
  EXPECT_EQ(Pixel(48, 430), kBlack);
}

TEST_F(AltitudeLabelsTest, TopGridAtTheFloorWritesOnlyTheFloor) {
  DrawLabels(0);
  EXPECT_EQ(log_.Texts(), (QStringList{"0", "hm"}));
  // The unit stands one step of 200 m, 20 rows, above the top label, which here is the floor at
  // 450.
  EXPECT_EQ(log_.First(QStringLiteral("hm"))->Y, 430 - 8);
  // No grid row; the axis ends at the floor's own row.
  EXPECT_EQ(CountOnRow(430, 60, 740, kBlack), 0);
  EXPECT_EQ(Pixel(50, 445), kWhite);
  EXPECT_EQ(Pixel(50, 442), kWhite);
}

TEST_F(AltitudeLabelsTest, FloorOffsetShiftsTheLabels) {
  Options.AltitudeAxisFloor = 400;
  // The floor offset is in pixels and has to match the axis floor: 400 m at 0.1 px per metre are
  // 40. So 400 m lands on the base row 450 and 800 m on 450 - 80 + 40 = 410.
  Options.AltitudeFloorOffset = 40;
  DrawLabels(800);
  EXPECT_EQ(log_.Texts(), (QStringList{"400", "600", "800", "hm"}));
  EXPECT_EQ(log_.First(QStringLiteral("400"))->Y, 450 - 8);
  EXPECT_EQ(log_.First(QStringLiteral("800"))->Y, 410 - 8);
}

// However wide the span of the heights (a file's height of a billion metres
// kept in a profile), the axis writes at most 1,200 numbers: the set step
// up to that, a whole multiple of it beyond; the main and the comparison
// chart alike.
TEST_F(AltitudeLabelsTest, AWideSpanWritesABoundedNumberOfLabels) {
  // The limit is 1,200 steps, hence up to 1,201 numbers with the floor's own. From -2000 to 10000
  // by 10 that is just reached; 10 m more would need 1,201 steps, so the step doubles to 20 and
  // 601 steps give 602 numbers. For a span of 2,000,000,000 a step of at least 1,666,666.7 is
  // needed, and the next multiple of 10 is 1,666,670.
  struct Case {
    int floor, top, step;
    int labels;     // numbers written
    int shownStep;  // between two of them
  } cases[] = {
      {0, 1400, 200, 8, 200},
      {-2000, 9000, 10, 1101, 10},
      {-2000, 10000, 10, 1201, 10},
      {-2000, 10010, 10, 602, 20},
      {-1000000000, 1000000000, 10, 1201, 1666670},
      {-2000, 2147483600, 10, 1201, 1789580},
  };
  for (const Case& c : cases) {
    for (bool compare : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.floor << ".." << c.top << " by " << c.step << (compare ? " compare" : ""));
      log_.Clear();
      Options.AltitudeAxisFloor = c.floor;
      Options.YScale = c.step;
      if (compare)
        DrawCompareAltitudeLabels(context_, *canvas_, 10, 450, 700, c.top);
      else
        DrawLabels(c.top);
      QStringList numbers = log_.Texts();
      // The unit is written last; taking it off leaves a list of plain numbers for the checks
      // below.
      ASSERT_EQ(numbers.takeLast(), QStringLiteral("hm"));
      ASSERT_EQ(numbers.size(), c.labels);
      EXPECT_EQ(numbers.first().toLongLong(), c.floor);
      EXPECT_EQ(numbers[1].toLongLong() - numbers[0].toLongLong(), c.shownStep);
      // The last number may lie above the top. In the final case it is -2000 + 1200 * 1789580 =
      // 2147494000, more than an int holds, which is why the texts are read as 64-bit values.
      EXPECT_GE(numbers.last().toLongLong(), c.top);
    }
  }
}

// In 3D the right-hand numbers are left out unless compare mode is on, while the right axis line
// stays in all three cases. The floor's 0 is written at x 790 and the numbers above it at x 788,
// so the two columns are looked up separately.
TEST_F(AltitudeLabelsTest, RightHandNumbersAndAxis) {
  struct Case {
    bool threeD, compare;
    bool numbers;
  } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  Options.SecondAltitudeScale = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "3D " << c.threeD << " compare " << c.compare);
    log_.Clear();
    // The cases share one picture: without the refill the axis drawn by the case before would
    // satisfy the check at (750, 440).
    image_.fill(Qt::white);
    context_.View.ThreeD = c.threeD;
    Options.CompareMode = c.compare;
    DrawLabels(600);
    const auto first = EntriesAt(log_, 790);
    const auto others = EntriesAt(log_, 788);
    if (c.numbers) {
      ASSERT_EQ(first.size(), 1);
      EXPECT_EQ(first[0]->Text, QStringLiteral("0"));
      EXPECT_EQ(first[0]->Align, TA_RIGHT);
      ASSERT_EQ(others.size(), 3);
      EXPECT_EQ(others[2]->Text, QStringLiteral("600"));
    } else {
      EXPECT_TRUE(first.isEmpty());
      EXPECT_TRUE(others.isEmpty());
    }
    // The right axis is drawn whenever the second scale is on.
    EXPECT_EQ(Pixel(750, 440), kBlack);
  }
}

TEST_F(AltitudeLabelsTest, ThreeDGridRunsIntoTheDepth) {
  context_.View.ThreeD = true;
  // No profile is drawn here, so the row where it ends is set by hand. The depth runs 30 pixels
  // right and 20 up, which puts the matching row at the back edge at 400.
  LastLineY = 420;
  DrawAltitudeLabels(context_, *canvas_, Qt::blue, Qt::white, Qt::red, Qt::black, 10, 450, 700, 200);
  // The depth line of 200 m goes from (750, 430) to (780, 410), dotted.
  int ink = 0;
  // The columns 750 and 780 are left out, because the upright edges there would count as ink of
  // the depth line.
  for (int x = 751; x < 780; ++x)
    for (int y = 408; y <= 432; ++y) ink += Pixel(x, y) != kWhite;
  EXPECT_GT(ink, 3);
  // Front and back edges of the side face down to the profile's end.
  int front = 0, back = 0;
  for (int y = 420; y <= 430; ++y) front += Pixel(750, y) != kWhite;
  for (int y = 400; y <= 410; ++y) back += Pixel(780, y) != kWhite;
  EXPECT_GT(front, 2);
  EXPECT_GT(back, 2);
}

TEST_F(AltitudeLabelsTest, CompareLabelsAreBlackWithoutDepthLines) {
  context_.View.ThreeD = true;
  // Red is set before the working colours are computed, so a label that followed the axis font
  // would show up in the log as not black.
  context_.AxisFont.Color = Qt::red;
  ComputeWorkingColors(context_);
  DrawCompareAltitudeLabels(context_, *canvas_, 10, 450, 700, 400);
  ASSERT_EQ(log_.Texts(), (QStringList{"0", "200", "400", "hm"}));
  for (const TextLogEntry& e : log_.Entries()) EXPECT_EQ(e.Color.rgb(), kBlack) << e.Text.toStdString();
  // This is the strip right of the axis into which the main chart's 3D grid runs; here it must
  // stay empty.
  for (int x = 760; x < 800; ++x)
    for (int y = 380; y < 450; ++y) ASSERT_EQ(Pixel(x, y), kWhite) << x << "," << y;
  EXPECT_GT(CountOnRow(430, 60, 740, kBlack), 100);
}

// The band is placed from the picture's bottom row 550 plus the offset, here -10, so its rows are
// written as 540 minus a distance. A label starts 8 rows above its line: the 0 at distance 128
// belongs to the zero line at 120, and 20 % at 173 to the frame's top at 165.
TEST_F(AltitudeLabelsTest, SlopeScaleTextsAndFrame) {
  context_.View.SlopeCurve = true;
  context_.View.SlopeDiagram = true;
  Options.Legend = true;
  Options.SurfaceColoring = true;  // offset -10
  canvas_->SetPenColor(Qt::black);
  DrawSlopeScale(context_, *canvas_);
  struct Expect {
    const char* left;
    const char* right;
    int y;
  } rows[] = {{"% 20", "20", 550 - 10 - 173},
              {"10", "10", 550 - 10 - 150},
              {"0", "0", 550 - 10 - 128},
              {"-10", "-10", 550 - 10 - 106},
              {"-20", "-20", 550 - 10 - 83}};
  ASSERT_EQ(log_.Count(), 10);
  for (int i = 0; i < 5; ++i) {
    // The texts are logged in pairs, left then right, from the top down, so row i owns the entries
    // 2i and 2i + 1.
    const TextLogEntry& l = log_.Entries()[2 * i];
    const TextLogEntry& r = log_.Entries()[2 * i + 1];
    EXPECT_EQ(l.Text, QString::fromLatin1(rows[i].left));
    EXPECT_EQ(l.X, 40);
    EXPECT_EQ(l.Y, rows[i].y);
    EXPECT_EQ(r.Text, QString::fromLatin1(rows[i].right));
    EXPECT_EQ(r.X, 780);
    EXPECT_EQ(l.Align, TA_RIGHT);
    EXPECT_EQ(l.PointSize, 8);  // one smaller than the axis font
  }
  // The scale writes in size 8 and right-aligned; both settings must be back at their old values
  // afterwards.
  EXPECT_EQ(canvas_->FontSize(), 9);
  EXPECT_EQ(canvas_->TextAlign(), TA_LEFT);
  // Frame: zero line, top and bottom in the pen; dotted rows between.
  EXPECT_EQ(Pixel(300, 550 - 10 - 120), kBlack);
  EXPECT_EQ(Pixel(300, 550 - 10 - 165), kBlack);
  EXPECT_EQ(Pixel(300, 550 - 10 - 75), kBlack);
  EXPECT_EQ(Pixel(50, 550 - 10 - 100), kBlack);
  EXPECT_EQ(Pixel(750, 550 - 10 - 100), kBlack);
  const int dotted = CountOnRow(550 - 10 - 153, 60, 740, kBlack);
  EXPECT_GT(dotted, 100);
  EXPECT_LT(dotted, 690);
}

// SlopeCurve alone does not bring the scale: unlike the test before, SlopeDiagram is not switched
// on here, and nothing is written.
TEST_F(AltitudeLabelsTest, SlopeScaleOnlyForTheSlopeBand) {
  context_.View.SlopeCurve = true;
  DrawSlopeScale(context_, *canvas_);
  EXPECT_EQ(log_.Count(), 0);
  EXPECT_EQ(Pixel(300, 550 - 10 - 120), kWhite);
}

// ---- Time axis -------------------------------------------------------------------

TEST_F(AltitudeLabelsTest, TimeLabelStepTable) {
  // The spans sit on both sides of each threshold, and the upper bound belongs to the smaller
  // step: 3600 s still gives 300, 3601 s gives 900. Zero and negative spans give 60, so a loop
  // that advances by the step always moves on.
  struct Case {
    int span, step;
  } cases[] = {
      {400001, 23400}, {1000000, 23400}, {400000, 21600}, {300001, 21600}, {300000, 16200}, {200001, 16200},
      {200000, 12600}, {120001, 12600},  {120000, 10800}, {75401, 10800},  {75400, 9000},   {60401, 9000},
      {60400, 7200},   {50401, 7200},    {50400, 3600},   {21601, 3600},   {21600, 1800},   {10801, 1800},
      {10800, 900},    {3601, 900},      {3600, 300},     {901, 300},      {900, 60},       {1, 60},
      {0, 60},         {-5, 60},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeLabelStep(c.span), c.step) << "span " << c.span;
}

// Elapsed labels ignore the start time, clock labels add it and wrap past midnight. 23:30 is 84600
// s: 1800 more make exactly 86400 and show 24:00, 1860 more make 86460 and wrap to 00:01. Seconds
// are cut, not rounded, so 08:15:59 plus ten minutes shows 08:25.
TEST_F(AltitudeLabelsTest, TimeLabelTexts) {
  struct Case {
    bool clock;
    const char* start;
    int t;
    const char* text;
  } cases[] = {
      {false, "23:30:00", 3600, "01:00"}, {false, "23:30:00", 90000, "25:00"},  // elapsed time is not wrapped
      {false, "", 300, "00:05"},          {true, "23:30:00", 3600, "00:30"},
      {true, "23:30:00", 1800, "24:00"},  // exactly 86,400 stays
      {true, "23:30:00", 1860, "00:01"},  {true, "23:30:00", 1800 + 86400, "24:00"},
      {true, "08:15:59", 600, "08:25"},   {true, "08:15:30.7", 0, "08:15"},
      {true, "kaputt", 3600, "01:00"},  // unreadable start counts as midnight
      {true, "25:00:00", 3600, "01:00"},  {true, "", 120, "00:02"},
  };
  for (const Case& c : cases) {
    Options.ClockTimeLabels = c.clock;
    RecordingInfo->StartTime = QString::fromLatin1(c.start);
    EXPECT_EQ(TimeLabelText(c.t), QString::fromLatin1(c.text)) << c.clock << " " << c.start << " + " << c.t;
  }
}

TEST_F(AltitudeLabelsTest, TimeAxisLabelsAndTicks) {
  Options.TimeViewStart = 0;
  Options.TimeViewEnd = 3600;
  // Over time PixelsPerKm holds pixels per second: 3600 s fill the 700 pixels between the axes, so
  // the last label's tick falls on x 750.
  Options.PixelsPerKm = 700.0 / 3600;
  canvas_->SetPenColor(Qt::black);
  // Starts as true so that the check below proves the call clears it.
  bool bar = true;
  DrawTimeAxisLabels(context_, *canvas_, 450, bar);
  EXPECT_FALSE(bar);

  QStringList expected;
  // A span of 3600 s gives a step of 300 s. The first label comes one step after the start, so
  // 00:00 is not written.
  for (int t = 300; t <= 3600; t += 300)
    expected
        << QStringLiteral("%1:%2").arg(t / 3600, 2, 10, QLatin1Char('0')).arg(t % 3600 / 60, 2, 10, QLatin1Char('0'));
  EXPECT_EQ(log_.Texts(), expected);
  EXPECT_EQ(log_.Texts().last(), QStringLiteral("01:00"));  // a label right at the end
  const TextLogEntry& last = log_.Entries().last();
  EXPECT_EQ(last.X, 750 - 7);
  // The text starts 7 rows below the base row, clear of the labelled ticks that end at 455.
  EXPECT_EQ(last.Y, 457);

  const auto x = [](int t) { return SecondsToX(t); };
  // A minor tick without label at 1350 s reaches row 452 but not 454.
  EXPECT_EQ(Pixel(x(1350), 451), kBlack);
  EXPECT_EQ(Pixel(x(1350), 452), kBlack);
  EXPECT_EQ(Pixel(x(1350), 454), kWhite);
  // Labelled ticks reach row 455; the left tick too.
  EXPECT_EQ(Pixel(x(1500), 454), kBlack);
  EXPECT_EQ(Pixel(x(1500), 456), kWhite);
  EXPECT_EQ(Pixel(50, 455), kBlack);
}

// Labels come every 300 s with a minor tick halfway between them. The one after 1200 s would fall
// on 1350 s, which is the end of the view at x 750, and is left out there.
TEST_F(AltitudeLabelsTest, NoMinorTickRightAtTheEnd) {
  Options.TimeViewStart = 0;
  Options.TimeViewEnd = 1350;
  Options.PixelsPerKm = 700.0 / 1350;
  canvas_->SetPenColor(Qt::black);
  bool bar = true;
  DrawTimeAxisLabels(context_, *canvas_, 450, bar);
  EXPECT_EQ(log_.Texts(), (QStringList{"00:05", "00:10", "00:15", "00:20"}));
  EXPECT_EQ(Pixel(SecondsToX(900), 451), kBlack);
  EXPECT_EQ(Pixel(750, 451), kWhite);
}

TEST_F(AltitudeLabelsTest, TimeAxisWithClockLabelsAndSlopeBand) {
  Options.TimeViewStart = 1800;
  // The view is 7200 s long but does not start at 0; the step follows from the length, while
  // positions and label texts count from the start of the tour.
  Options.TimeViewEnd = 1800 + 7200;
  Options.PixelsPerKm = 700.0 / 7200;
  Options.ClockTimeLabels = true;
  Options.Legend = false;  // band offset 50
  RecordingInfo->StartTime = QStringLiteral("23:00:00");
  context_.View.SlopeCurve = true;
  context_.View.SlopeDiagram = true;
  canvas_->SetPenColor(Qt::black);
  bool bar = true;
  DrawTimeAxisLabels(context_, *canvas_, 450, bar);
  // Span 7200: every 900 s from 2700 s after the start.
  const QStringList texts = log_.Texts();
  // From 2700 s to 9000 s in steps of 900 s there are eight labels. The last is 23:00 plus 9000 s,
  // 25:30, wrapped to 01:30.
  ASSERT_EQ(texts.size(), 8);
  EXPECT_EQ(texts.first(), QStringLiteral("23:45"));
  EXPECT_EQ(texts[1], QStringLiteral("24:00"));
  EXPECT_EQ(texts[2], QStringLiteral("00:15"));
  EXPECT_EQ(texts.last(), QStringLiteral("01:30"));
  const int x = SecondsToX(2700);
  // With offset 50 the band reaches from 600 - 165 = 435 to 600 - 75 = 525. The label's ticks
  // stand just inside both edges, and the middle stays white because the slope scale itself is not
  // drawn here.
  EXPECT_EQ(Pixel(x, 550 + 50 - 163), kBlack);
  EXPECT_EQ(Pixel(x, 550 + 50 - 77), kBlack);
  EXPECT_EQ(Pixel(x, 550 + 50 - 120), kWhite);
}

// ---- Value scale ---------------------------------------------------------------------

TEST_F(AltitudeLabelsTest, ValueScaleOnTheMainPicture) {
  QImage profil = NewChartImage(400, 300);
  // With Profil set, the scale goes onto that picture instead of the chart canvas, while its texts
  // still reach the context's log.
  context_.Profil = &profil;
  int value = -1;
  DrawValueScale(context_, value, 250, 0, 25, 10, 0, 350, 2.0);
  // Labels run to the first multiple of the step at or above the limit, here 30 for a limit of 25.
  // The value handed back is that last label plus 10.
  EXPECT_EQ(value, 40);
  EXPECT_EQ(log_.Texts(), (QStringList{"10", "20", "30"}));
  EXPECT_EQ(log_.First(QStringLiteral("10"))->X, 40);
  // At 2 pixels per unit, 10 lies 20 rows above the base row 250; the text starts 8 rows higher
  // still.
  EXPECT_EQ(log_.First(QStringLiteral("10"))->Y, 230 - 8);
  EXPECT_EQ(log_.First(QStringLiteral("30"))->Y, 190 - 8);
  const auto at = [&](int x, int y) { return profil.pixel(x, y) | 0xFF000000u; };
  EXPECT_EQ(at(47, 210), kBlack);  // tick of 20
  int silver = 0;
  for (int x = 60; x < 340; ++x) silver += at(x, 210) == kSilver;
  EXPECT_GT(silver, 50);
  EXPECT_LT(silver, 280);
  EXPECT_EQ(at(50, 240), kBlack);  // the axis up to the last label at 190
  EXPECT_EQ(at(50, 200), kBlack);
  EXPECT_EQ(at(50, 175), kWhite);
  // Nothing went on the chart.
  EXPECT_EQ(Pixel(50, 240), kWhite);
}

TEST_F(AltitudeLabelsTest, ValueScaleLeavesTheCanvasForTheCaller) {
  canvas_->SetTextAlign(TA_RIGHT);
  int value = 0;
  DrawValueScale(*canvas_, value, 450, 100, 400, 100, 100, 700, 1.0);
  // The last label is 400 and the value 410: what is added is a fixed 10, not the step of 100.
  EXPECT_EQ(value, 410);
  EXPECT_EQ(log_.Texts(), (QStringList{"200", "300", "400"}));
  EXPECT_EQ(log_.First(QStringLiteral("200"))->Y, 350 - 8);  // Offset 100 shifts the scale
  // This overload writes with the alignment the caller has set.
  EXPECT_EQ(log_.First(QStringLiteral("200"))->Align, TA_RIGHT);
  // Font and pen colours are not put back: after the call the font is red and the pen solid black,
  // so a caller that draws on must set its own.
  EXPECT_EQ(canvas_->FontColor().rgb(), kRed);
  EXPECT_EQ(canvas_->PenColor().rgb(), kBlack);
  EXPECT_EQ(canvas_->GetPenStyle(), PenStyle::Solid);
}

TEST_F(AltitudeLabelsTest, ValueScaleWithoutRoomOrStep) {
  // A start above the limit, a zero step and a negative step all write nothing and must still
  // return; the value is then the start plus 10.
  struct Case {
    int start, limit, step, value;
  } cases[] = {{30, 25, 10, 40}, {0, 25, 0, 10}, {0, 25, -5, 10}};
  for (const Case& c : cases) {
    log_.Clear();
    int value = -1;
    DrawValueScale(*canvas_, value, 450, c.start, c.limit, c.step, 0, 700, 1.0);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(log_.Count(), 0);
  }
  // Without a picture only the value is worked out.
  int value = 0;
  // Profil is not set in this test, so there is nothing to draw on, yet the caller still gets the
  // value the scale would have reached.
  DrawValueScale(context_, value, 250, 0, 25, 10, 0, 350, 2.0);
  EXPECT_EQ(value, 40);
  EXPECT_EQ(log_.Count(), 0);
}

// ---- The whole F1 chart -------------------------------------------------------

TEST(AltitudeLabelsChartTest, TickAndGridRowOfF1) {
  AllocateRecordingModel();
  // Saved before F1 is loaded, because loading resets Options to the defaults.
  const TOptions savedOptions = Options;
  const TLooseSettings savedLooseSettings = LooseSettings;
  LoadF1Recording();
  TextLog log;
  RenderContext context;
  context.Log = &log;
  DrawProfile2D(context);
  const QImage chart = ChartBitmap;
  const TextLogEntry* top = log.First(QStringLiteral("1400"));
  // The globals are put back before the first check: a failing ASSERT leaves the function at once
  // and would otherwise skip this. The checks below work on the local copy of the chart and on the
  // local log.
  MakeFree();
  Options = savedOptions;
  LooseSettings = savedLooseSettings;

  ASSERT_EQ(chart.size(), QSize(800, 550));
  EXPECT_EQ(chart.pixel(48, 430) | 0xFF000000u, kBlack);
  int black = 0;
  for (int x = 60; x <= 740; ++x) black += (chart.pixel(x, 430) | 0xFF000000u) == kBlack;
  EXPECT_GT(black, 100);
  EXPECT_LT(black, 690);
  ASSERT_NE(top, nullptr);  // F1 peaks at 1200 m: the labels go to 1400
  EXPECT_EQ(top->Y, 310 - 8);
}
