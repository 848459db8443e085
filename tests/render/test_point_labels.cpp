#include "chart_test_fixture.h"
#include "render/altitude_labels.h"
#include "render/extra_curve_scales.h"
#include "render/gdi_compat.h"
#include "render/later_chart_steps.h"
#include "render/palette.h"
#include "render/point_labels.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <gtest/gtest.h>

namespace {

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kMaroon(128, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);

// F1 with the defaults: baseline y 450, B = 470, 70 px per km from x 50,
// 0.1 px per metre; sample k at x = 50 + 7k.
class PointLabelsTest : public F1ChartTest {};

TEST(PointLabelFormulas, WindChill) {
  struct Case {
    double celsius, kmh, expected, tolerance;
  } cases[] = {
      {5, 20, -3.1, 0.05}, {5, 8, 3.6, 0.05}, {5, 7.9, 5, 0},  // below 8 km/h the air temperature
      {-10, 0, -10, 0},    {40, 20, 40, 0},  // the formula would give 42 °C: never above the temperature
      {33, 30, 33, 1e-9},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(WindChill(c.celsius, c.kmh), c.expected, c.tolerance) << c.celsius << " °C at " << c.kmh << " km/h";
}

TEST(PointLabelFormulas, TimeLineStepBoundaries) {
  struct Case {
    int span, step;
  } cases[] = {
      {50401, 7200}, {50400, 3600}, {21601, 3600}, {21600, 1800}, {10801, 1800}, {10800, 900},
      {3601, 900},   {3600, 300},   {901, 300},    {900, 60},     {0, 60},       {-5, 60},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeLineStep(c.span), c.step) << c.span;
}

TEST(PointLabelFormulas, SymbolFrameTable) {
  struct Case {
    int symbol, left, top;
  } cases[] = {
      {1, 91, 198},    {2, 91, 198},  {3, 91, 198},     {6, 91, 198},      {26, 91, 198}, {44, 91, 198},
      {1042, 91, 198}, {4, 91, 197},  {7, 91, 197},     {25, 91, 197},     {27, 91, 197}, {43, 91, 197},
      {5, 92, 199},    {0, 100, 200}, {1043, 100, 200}, {60000, 100, 200},
  };
  for (const Case& c : cases) {
    const QRect r = SymbolFrameRect(100, 200, c.symbol);
    EXPECT_EQ(r.left(), c.left) << c.symbol;
    EXPECT_EQ(r.top(), c.top) << c.symbol;
    EXPECT_EQ(r.right() + 1, c.left + 20) << c.symbol;
    EXPECT_EQ(r.bottom() + 1, c.top + 20) << c.symbol;
  }
}

TEST(PointLabelFormulas, CodedLabelTexts) {
  struct Case {
    const char* comment;
    const char* text;
    bool dropLine;
  } cases[] = {
      {"$H$W", "3,25 km", true},
      {"$V$A", "812 hm", true},
      {"$V$W$A", "3,25 km / 812 hm", true},
      {"$H$A$A", "3,25 km / 812 hm", true},
      {"$HGipfel", "Gipfel", false},
      {"$H$w", "$w", false},  // codes are case-sensitive
      {"$V", "", false},
  };
  for (const Case& c : cases) {
    bool drop = !c.dropLine;
    EXPECT_EQ(CodedLabelText(QString::fromUtf8(c.comment), 3.25, 812, drop), QString::fromUtf8(c.text)) << c.comment;
    EXPECT_EQ(drop, c.dropLine) << c.comment;
  }
}

TEST_F(PointLabelsTest, SlopeLimits) {
  DrawChart();  // leaves the margins the positions use
  EXPECT_EQ(SlopeCurvePosition(45), SlopeCurvePosition(30));
  EXPECT_NE(SlopeCurvePosition(29), SlopeCurvePosition(30));
  EXPECT_EQ(SlopeCurvePosition(-45), SlopeCurvePosition(-30));
  EXPECT_EQ(SlopeCurvePosition(12), SlopeCurveY(12));
  EXPECT_EQ(SlopeBandPosition(45), SlopeBandPosition(20));
  EXPECT_NE(SlopeBandPosition(19), SlopeBandPosition(20));
  EXPECT_EQ(SlopeBandPosition(20), 550 + SlopeDiagramOffset() - 165);
  EXPECT_EQ(SlopeBandPosition(-45), 550 + SlopeDiagramOffset() - 75);
  EXPECT_EQ(SlopeBandPosition(0), 550 + SlopeDiagramOffset() - 120);
}

TEST_F(PointLabelsTest, SampleSlopes) {
  Recording->Distance[61] = Recording->Distance[60];  // no distance covered
  EXPECT_NEAR(SampleSlope(10), 20.0, 1e-9);
  EXPECT_NEAR(SampleSlope(70), -20.0, 1e-9);
  EXPECT_DOUBLE_EQ(SampleSlope(61), 0.0);
  EXPECT_DOUBLE_EQ(SampleSlope(0), 0.0);
  EXPECT_DOUBLE_EQ(SampleSlope(-3), 0.0);
}

TEST_F(PointLabelsTest, SmoothedSlopeChoice) {
  struct Case {
    int s710, source, interval;
    bool smoothed;
  } cases[] = {
      {2, 0, 1, true},   {1, 0, 1, false}, {0, 9, 60, false}, {2, 9, 60, true},  {4, 3, 5, true},  {2, 0, 15, true},
      {2, 0, 16, false}, {2, 7, 10, true}, {2, 18, 10, true}, {2, 7, 11, false}, {2, 8, 1, false}, {2, 13, 2, false},
  };
  for (const Case& c : cases) {
    Options.S710Mode = c.s710;
    Options.DataSourceType = c.source;
    RecordingInfo->Interval = c.interval;
    EXPECT_EQ(SmoothedSlopeWanted(), c.smoothed) << c.s710 << " " << c.source << " " << c.interval;
  }
}

TEST_F(PointLabelsTest, HeartRateCurveAtItsRow) {
  DrawChart();
  EXPECT_EQ(ChartPixel(300, 203), Rgb(kWhite));
  context_.View.HeartRateCurve = true;
  DrawChart();
  ASSERT_DOUBLE_EQ(ChartFrame.Scales.HeartRateScale, 1.9);
  // 450 - round(130 x 1.9) = 203 over the whole tour.
  EXPECT_EQ(ChartPixel(300, 203), Rgb(kRed));
  EXPECT_EQ(ChartPixel(60, 203), Rgb(kRed));
  EXPECT_EQ(ChartPixel(740, 203), Rgb(kRed));
  EXPECT_NE(ChartPixel(300, 202), Rgb(kRed));
  EXPECT_NE(ChartPixel(300, 204), Rgb(kRed));
  // Zone mode draws it in the zone colour (palette entry 18).
  Options.ZoneBands = true;
  DrawChart();
  EXPECT_EQ(ChartPixel(300, 203), Rgb(PaletteIndexToColor(Options.Colors[18])));
}

TEST_F(PointLabelsTest, CurvesLimitedToLowestRowExceptTemperature) {
  // Speed 0 maps onto the baseline and is drawn on the row above it.
  for (int i = 0; i <= F1LastSample; ++i) Recording->Speed[i] = 0;
  context_.View.SpeedCurve = true;
  DrawChart();
  EXPECT_EQ(ChartPixel(300, 449), Rgb(PaletteIndexToColor(Options.Colors[13])));
  // Heart rate above the axis maximum is drawn above the plot.
  context_.View.SpeedCurve = false;
  context_.View.HeartRateCurve = true;
  for (int i = 0; i <= F1LastSample; ++i) Recording->HeartRate[i] = 220;
  DrawChart();
  EXPECT_EQ(ChartPixel(300, 450 - 418), Rgb(kRed));
}

TEST_F(PointLabelsTest, TemperatureNeedsBothSamplesMeasured) {
  context_.View.TemperatureCurve = true;
  Recording->Temperature[40] = -40;  // no reading
  DrawChart();
  const QRgb colour = Rgb(PaletteIndexToColor(Options.Colors[14]));
  const int y = TemperatureCurveY(15.0);
  EXPECT_EQ(ChartPixel(300, y), colour);  // between samples 35 and 36
  EXPECT_NE(ChartPixel(326, y), colour);  // between samples 39 and 40
  EXPECT_NE(ChartPixel(331, y), colour);  // between samples 40 and 41
  EXPECT_EQ(ChartPixel(340, y), colour);
}

TEST_F(PointLabelsTest, PerSampleSlopeCurveAndBand) {
  Options.S710Mode = 1;
  context_.View.SlopeCurve = true;
  DrawChart();
  EXPECT_EQ(ChartPixel(200, SlopeCurveY(20)), Rgb(kMaroon));
  EXPECT_EQ(ChartPixel(600, SlopeCurveY(-20)), Rgb(kMaroon));
  EXPECT_EQ(LabelState.LastSlopeX, 50);  // the smoothed curve never ran

  // The band's frame lies on +-20 %: a gentler tour of 12 % up and down.
  for (int i = 0; i <= F1LastSample; ++i) Recording->Altitude[i] = i <= 50 ? 200 + 12 * i : 200 + 12 * (100 - i);
  RecordingInfo->MaxAltitude = 800;
  context_.View.SlopeDiagram = true;
  DrawChart();
  EXPECT_EQ(ChartPixel(200, SlopeBandPosition(12)), Rgb(kMaroon));
  EXPECT_EQ(ChartPixel(600, SlopeBandPosition(-12)), Rgb(kBlue));

  // The band item alone draws no slope.
  context_.View.SlopeCurve = false;
  DrawChart();
  EXPECT_NE(ChartPixel(200, SlopeBandPosition(12)), Rgb(kMaroon));
  EXPECT_NE(ChartPixel(600, SlopeBandPosition(-12)), Rgb(kBlue));
  EXPECT_NE(ChartPixel(200, SlopeCurveY(12)), Rgb(kMaroon));
}

TEST_F(PointLabelsTest, SmoothedSlopeAdvancesEveryFourthCall) {
  context_.View.SlopeCurve = true;
  Options.S710Mode = 2;
  Options.DataSourceType = 0;
  RecordingInfo->Interval = 5;
  DrawChart();
  // 101 calls: the 100th (sample 99, x 743) was the last to draw, from the
  // four-sample difference 95..99 on the descent.
  EXPECT_EQ(LabelState.CallCount, 101);
  EXPECT_EQ(LabelState.LastSlopeX, 743);
  EXPECT_NEAR(LabelState.LastSlope, -20.0, 1e-9);
  EXPECT_EQ(ChartPixel(200, SlopeCurveY(20)), Rgb(kMaroon));
}

TEST_F(PointLabelsTest, CodedDistanceLabelCentredWithDropLine) {
  Recording->Comment[30] = QStringLiteral("$H$W");
  DrawChart();
  const TextLogEntry* label = log_.First("3,00 km");
  ASSERT_NE(label, nullptr) << log_.Texts().join('|').toStdString();
  EXPECT_EQ(label->X, 260);
  EXPECT_EQ(label->Y, 450 - (80 - 2) - 20);  // p(30) = 80
  EXPECT_EQ(label->Align & TA_CENTER, TA_CENTER);
  EXPECT_TRUE(label->Bold);
  EXPECT_EQ(label->PointSize, context_.CommentFont.PointSize() - 2);
  // The drop line through the fill down to the baseline.
  EXPECT_EQ(ChartPixel(260, 440), Rgb(kBlack));

  // With a symbol the label stands 10 px higher.
  Recording->Symbol[30] = 3;
  DrawChart();
  EXPECT_EQ(log_.First("3,00 km")->Y, 450 - 78 - 30);
}

TEST_F(PointLabelsTest, DropLineLeftOutForPlainTextAndSectionMode) {
  Recording->Comment[30] = QStringLiteral("$HRast");
  DrawChart();
  ASSERT_NE(log_.First("Rast"), nullptr);
  EXPECT_EQ(ChartPixel(260, 440), Rgb(kRed));

  Recording->Comment[30] = QStringLiteral("$V$W$A");
  context_.View.SectionMode = true;
  DrawChart();
  const TextLogEntry* label = log_.First("3,00 km / 800 hm");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->AngleTenths, 900);
  EXPECT_EQ(label->X, 255);
  EXPECT_EQ(label->Y, 450 - 78 - 10);
  EXPECT_EQ(ChartPixel(260, 440), Rgb(kRed));
}

TEST_F(PointLabelsTest, PlainCommentsAndHiddenOnes) {
  Recording->Comment[20] = QStringLiteral(";intern");
  Recording->Comment[21] = QStringLiteral("  x ");
  Recording->Comment[40] = QStringLiteral("Gipfelkreuz");
  Options.LabelAngle = 60;
  DrawChart();
  EXPECT_EQ(log_.First(";intern"), nullptr);
  EXPECT_EQ(log_.First("  x "), nullptr);
  const TextLogEntry* label = log_.First("Gipfelkreuz");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->AngleTenths, 600);
  EXPECT_EQ(label->X, 50 + 7 * 40 - 4);
  EXPECT_EQ(label->Color.rgb(), WorkingColors.CommentFontColor.rgb());
  // Comments switched off: none.
  Options.Comments = false;
  DrawChart();
  EXPECT_EQ(log_.First("Gipfelkreuz"), nullptr);
}

// A comment of 100,000 characters (a waypoint's name) is laid out as far
// as it shows, and the chart is the one its first 4,000 characters give:
// the peak's label still keeps clear of it.
TEST_F(PointLabelsTest, ALongCommentCostsWhatShows) {
  QString name;
  for (int i = 0; i < 100'000; ++i) name += QChar(u'A' + (i * 11 + i / 26) % 26);
  Options.LabelAngle = 45;
  context_.View.SpeedCurve = true;
  Recording->Comment[48] = name.left(4000);
  DrawChart();
  const QImage expected = ChartBitmap.copy();
  Recording->Comment[48] = name;
  DrawChart();
  const TextLogEntry* label = log_.First(name);
  ASSERT_NE(label, nullptr);
  EXPECT_LE(label->Drawn, 4096);
  EXPECT_TRUE(ChartBitmap == expected);
}

TEST_F(PointLabelsTest, HighestPointMarkedOnce) {
  Recording->Altitude[51] = 1200;  // a second sample at the maximum
  DrawChart();
  const QVector<TextLogEntry> marks = log_.Find("1200 m");
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks[0].X, 405);
  EXPECT_EQ(marks[0].Y, 312);
  EXPECT_EQ(marks[0].Color.rgb(), WorkingColors.MaxAltitudeColor.rgb());
  Options.MaxAltitudeMark = false;
  DrawChart();
  EXPECT_TRUE(log_.Find("1200 m").isEmpty());
}

TEST_F(PointLabelsTest, SampleBeyondViewEndsCurvesAtRightEdge) {
  Options.ViewEnd = 4.95;  // sample 50 is the first beyond the view
  context_.View.HeartRateCurve = true;
  DrawChart();
  // Sample 49 stands at x 743; its segment to the beyond sample runs on to
  // the plot's right edge at 750.
  EXPECT_EQ(ChartPixel(748, 203), Rgb(kRed));
  EXPECT_EQ(ChartPixel(750, 203), Rgb(kRed));
  // The beyond sample has no place of its own for its mark.
  EXPECT_TRUE(log_.Find("1200 m").isEmpty());
}

// A comment at the tour's start stands right of the speed scale's numbers
// when they take the left axis; without them it starts 4 pixels left of its
// point as before.
TEST_F(PointLabelsTest, AStartCommentKeepsClearOfTheLeftAxisNumbers) {
  Recording->Comment[0] = QStringLiteral("Start: (09:30:00)");
  Options.LabelAngle = 45;
  context_.View.SpeedCurve = true;
  context_.View.HeartRateCurve = true;
  DrawChart();
  int numbersRight = -1;
  for (const TextLogEntry& entry : log_.Entries())
    if (entry.X < 100 && (entry.Align & TA_RIGHT) && entry.Text.toInt() > 0)
      numbersRight = std::max(numbersRight, entry.X);
  ASSERT_GT(numbersRight, 50) << "no speed numbers at the left axis";
  const TextLogEntry* label = log_.First("Start: (09:30:00)");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->AngleTenths, 450);
  EXPECT_GT(label->X, numbersRight) << "the comment starts among the numbers";

  context_.View.HeartRateCurve = false;  // speed alone: its numbers stand right
  DrawChart();
  label = log_.First("Start: (09:30:00)");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->X, 50 - 4);
}

// The highest point's label goes left of its point where it would reach the
// right axis.
TEST_F(PointLabelsTest, ThePeakLabelStaysLeftOfTheRightAxis) {
  Recording->Altitude[98] = 1300;  // x 736, near the plot's right edge at 750
  RecordingInfo->MaxAltitude = 1300;
  DrawChart();
  const TextLogEntry* mark = log_.First("1300 m");
  ASSERT_NE(mark, nullptr);
  EXPECT_LT(mark->X, 736 - 5 - 10);
  EXPECT_GT(mark->X, 736 - 5 - 100);
  // One in the middle stays right of its point.
  Recording->Altitude[98] = F1Altitude(98);
  RecordingInfo->MaxAltitude = 1200;
  DrawChart();
  ASSERT_FALSE(log_.Find("1200 m").isEmpty());
  EXPECT_EQ(log_.Find("1200 m")[0].X, 405);
}

// The highest point's label moves off the speed curve where the curve runs
// through it, staying near its point.
TEST_F(PointLabelsTest, ThePeakLabelStaysOffTheSpeedCurve) {
  context_.View.SpeedCurve = true;
  DrawChart();
  const TextLogEntry* mark = log_.First("1200 m");
  ASSERT_NE(mark, nullptr);
  const int labelTop = mark->Y;
  ASSERT_EQ(labelTop, 312);
  // The speed under the label (samples 51..56 at x 407..442) put at the
  // label's middle row.
  const ValueScales scales = ComputeValueScales();
  ASSERT_GT(scales.SpeedScale, 0);
  const double speed = Options.SpeedAxisMin + (450 - (labelTop + 6)) / scales.SpeedScale;
  for (int k = 50; k <= 57; ++k) Recording->Speed[k] = speed;
  DrawChart();
  mark = log_.First("1200 m");
  ASSERT_NE(mark, nullptr);
  const int curve = SpeedCurveY(speed, 450, scales.SpeedScale);
  ASSERT_GE(curve, labelTop);
  ASSERT_LE(curve, labelTop + 12);
  EXPECT_TRUE(mark->Y + mark->PixelSize < curve || mark->Y > curve)
      << "the label at y " << mark->Y << " still lies on the curve at y " << curve;
  EXPECT_LE(std::abs(mark->Y - labelTop), 30);
  EXPECT_EQ(mark->X, 405);
}

// Where the speed curve also drops to the baseline under the label (a stop
// right after the top), there is no room below the curve: the label goes
// above it, never down onto the distance numbers under the baseline.
TEST_F(PointLabelsTest, ThePeakLabelNeverGoesDownOntoTheDistanceNumbers) {
  context_.View.SpeedCurve = true;
  DrawChart();
  const TextLogEntry* mark = log_.First("1200 m");
  ASSERT_NE(mark, nullptr);
  const int labelTop = mark->Y;
  const ValueScales scales = ComputeValueScales();
  ASSERT_GT(scales.SpeedScale, 0);
  const double speed = Options.SpeedAxisMin + (450 - (labelTop + 6)) / scales.SpeedScale;
  for (int k = 50; k <= 53; ++k) Recording->Speed[k] = speed;
  for (int k = 54; k <= 57; ++k) Recording->Speed[k] = 0;
  DrawChart();
  mark = log_.First("1200 m");
  ASSERT_NE(mark, nullptr);
  const int curve = SpeedCurveY(speed, 450, scales.SpeedScale);
  EXPECT_LT(mark->Y + mark->PixelSize, curve) << "the label at y " << mark->Y << " is not above the curve";
  EXPECT_LT(mark->Y + mark->PixelSize, 450) << "the label reaches the baseline";
  for (const TextLogEntry& entry : log_.Entries()) {
    if (entry.Y < 450 || entry.Text == mark->Text) continue;
    EXPECT_FALSE(entry.Cell.boundingRect().intersects(mark->Cell.boundingRect()))
        << "the label lies on \"" << entry.Text.toStdString() << "\"";
  }
  EXPECT_EQ(mark->X, 405);
}

// Where the speed curve runs up and down through the label and down to the
// profile's top (a ride that ends on its highest point), the label goes
// above the curve: below it, it would stand on the profile, whose fill
// hides the mark.
TEST_F(PointLabelsTest, ThePeakLabelNeverGoesDownOntoTheProfile) {
  for (int k = 0; k <= F1LastSample; ++k) Recording->Altitude[k] = 200 + 3 * k;
  const int top = Recording->Altitude[F1LastSample];
  RecordingInfo->MaxAltitude = top;
  const QString text = QString::number(top) + QStringLiteral(" m");
  context_.View.SpeedCurve = true;
  DrawChart();
  const TextLogEntry* mark = log_.First(text);
  ASSERT_NE(mark, nullptr);
  const int labelTop = mark->Y;
  const QRect placed = mark->Cell.boundingRect();
  const ValueScales scales = ComputeValueScales();
  ASSERT_GT(scales.SpeedScale, 0);
  // The profile's top at its highest point, beside the label.
  const int profileTop = AltitudeToY(top, 450);
  ASSERT_GT(profileTop, placed.bottom());
  const auto speedAt = [&](int y) { return Options.SpeedAxisMin + (450 - y) / scales.SpeedScale; };
  for (int k = 0; k <= F1LastSample; ++k) Recording->Speed[k] = speedAt(k % 2 ? labelTop + 4 : profileTop - 1);
  DrawChart();
  mark = log_.First(text);
  ASSERT_NE(mark, nullptr);
  const QRect moved = mark->Cell.boundingRect();
  EXPECT_LT(moved.bottom(), SpeedCurveY(speedAt(labelTop + 4), 450, scales.SpeedScale))
      << "the label at y " << mark->Y << " is not above the curve";
  EXPECT_LT(moved.bottom(), profileTop) << "the label at y " << mark->Y << " stands on the profile";
}

// A tour that ends on its highest point with a comment there ("Ende WP"):
// the comment moves in from the right edge and comes down near the top grid
// line, the mark goes left of its point; the mark keeps clear of the
// comment.
TEST_F(PointLabelsTest, ThePeakLabelKeepsClearOfACommentOnTheLastSample) {
  for (int k = 0; k <= F1LastSample; ++k) Recording->Altitude[k] = 200 + 11 * k;  // up to 1300 m at the end
  RecordingInfo->MaxAltitude = 1300;
  Recording->Comment[F1LastSample] = QStringLiteral("Ende WP Passhöhe");
  Options.LabelAngle = 45;
  DrawChart();
  const TextLogEntry* comment = log_.First(QStringLiteral("Ende WP Passhöhe"));
  const TextLogEntry* mark = log_.First(QStringLiteral("1300 m"));
  ASSERT_NE(comment, nullptr);
  ASSERT_NE(mark, nullptr);
  ASSERT_LT(comment->X, 750 - 4) << "the comment is not moved in from the edge";
  const QPolygon common = comment->Cell.intersected(mark->Cell);
  EXPECT_TRUE(common.isEmpty() || common.boundingRect().width() <= 1 || common.boundingRect().height() <= 1)
      << "the mark at " << mark->X << "," << mark->Y << " lies on the comment at " << comment->X << "," << comment->Y;
  // Still beside its point at the plot's right edge, above the baseline.
  EXPECT_GT(mark->X, 750 - 150);
  EXPECT_LT(mark->Y + mark->PixelSize, 450);
}

// A comment on the last sample moves in from the right edge far enough to
// end before the numbers of the scales at the right edge, for each way
// those numbers stand.
TEST_F(PointLabelsTest, ACommentAtTheEndEndsBeforeTheRightScaleNumbers) {
  Recording->Comment[F1LastSample] = QStringLiteral("Ende WP");
  Options.LabelAngle = 45;
  const struct {
    const char* Name;
    bool HeartRate, Speed, Temperature;
  } cases[] = {{"heart rate", true, false, false},
               {"speed", false, true, false},
               {"heart rate and temperature", true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    context_.View.HeartRateCurve = c.HeartRate;
    context_.View.SpeedCurve = c.Speed;
    context_.View.TemperatureCurve = c.Temperature;
    DrawChart();
    const TextLogEntry* comment = log_.First(QStringLiteral("Ende WP"));
    ASSERT_NE(comment, nullptr);
    int numbers = 0;
    for (const TextLogEntry& entry : log_.Entries()) {
      bool isNumber = false;
      entry.Text.toInt(&isNumber);
      if (!isNumber || entry.X < 700) continue;
      ++numbers;
      const QRect common = comment->Cell.intersected(entry.Cell).boundingRect();
      EXPECT_TRUE(common.width() <= 1 || common.height() <= 1)
          << "the comment at " << comment->X << "," << comment->Y << " lies on \"" << entry.Text.toStdString()
          << "\" at " << entry.X << "," << entry.Y;
    }
    EXPECT_GT(numbers, 3) << "no scale numbers at the right edge";
  }
}

// A tour whose highest point is its last sample: the peak mark goes left
// of its point, and there it ends before the numbers of the scales at the
// right edge, for each way those numbers stand (the temperature's inside the
// plot when the heart rate holds the outer side).
TEST_F(PointLabelsTest, ThePeakMarkAtTheEndEndsBeforeTheRightScaleNumbers) {
  for (int k = 0; k <= F1LastSample; ++k) Recording->Altitude[k] = 200 + 3 * k;
  const int top = Recording->Altitude[F1LastSample];
  RecordingInfo->MaxAltitude = top;
  const QString text = QString::number(top) + QStringLiteral(" m");
  const struct {
    const char* Name;
    bool HeartRate, Speed, Temperature;
  } cases[] = {{"heart rate", true, false, false},
               {"speed", false, true, false},
               {"heart rate and temperature", true, false, true},
               {"heart rate, speed and temperature", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    context_.View.HeartRateCurve = c.HeartRate;
    context_.View.SpeedCurve = c.Speed;
    context_.View.TemperatureCurve = c.Temperature;
    DrawChart();
    const TextLogEntry* mark = log_.First(text);
    ASSERT_NE(mark, nullptr);
    int numbers = 0;
    for (const TextLogEntry& entry : log_.Entries()) {
      bool isNumber = false;
      entry.Text.toInt(&isNumber);
      if (!isNumber || entry.X < 700) continue;
      ++numbers;
      const QRect common = mark->Cell.intersected(entry.Cell).boundingRect();
      EXPECT_TRUE(common.width() <= 1 || common.height() <= 1)
          << "the mark at " << mark->X << "," << mark->Y << " lies on \"" << entry.Text.toStdString() << "\" at "
          << entry.X << "," << entry.Y;
    }
    EXPECT_GT(numbers, 3) << "no scale numbers at the right edge";
    // Still near its point at the plot's right edge.
    EXPECT_GT(mark->X, 750 - 150);
  }
}

class GridLinesTest : public PointLabelsTest {
 protected:
  // Columns of a fresh picture that got any non-white pixel between the
  // rows Top and Bottom.
  QList<int> MarkedColumns(const QImage& picture, int top, int bottom) {
    QList<int> columns;
    for (int x = 0; x < picture.width(); ++x)
      for (int y = top; y <= bottom; ++y)
        if ((picture.pixel(x, y) | 0xFF000000u) != Rgb(kWhite)) {
          columns.append(x);
          break;
        }
    return columns;
  }
};

TEST_F(GridLinesTest, DistanceLinesAtEveryStep) {
  Options.DistanceTimeLines = true;
  Options.XScale = 2;
  Options.PixelsPerKm = 70;
  Options.AltitudeScale = 0.1;
  Options.AltitudeFloorOffset = 0;
  QImage picture = NewChartImage(800, 550);
  GdiCanvas canvas(picture);
  DrawDistanceLines(context_, canvas, 450, 1300);  // top row 450 - 130 = 320
  EXPECT_EQ(MarkedColumns(picture, 0, 549), (QList<int>{190, 330, 470, 610, 750}));
  EXPECT_EQ(MarkedColumns(picture, 0, 318), QList<int>{});
  EXPECT_EQ(canvas.GetPenStyle(), PenStyle::Solid);
  const QRgb grid = Rgb(PaletteIndexToColor(Options.Colors[2]));
  bool gridColoured = false;
  for (int y = 320; y <= 450; ++y) gridColoured |= (picture.pixel(190, y) | 0xFF000000u) == grid;
  EXPECT_TRUE(gridColoured);

  // Switched off, or with a step that never advances: nothing.
  QImage untouched = NewChartImage(800, 550);
  GdiCanvas other(untouched);
  Options.XScale = 0;
  DrawDistanceLines(context_, other, 450, 1300);
  Options.XScale = 2;
  Options.DistanceTimeLines = false;
  DrawDistanceLines(context_, other, 450, 1300);
  EXPECT_EQ(MarkedColumns(untouched, 0, 549), QList<int>{});
}

TEST_F(GridLinesTest, TimeLinesAtTheirStep) {
  Options.DistanceTimeLines = true;
  Options.TimeViewStart = 0;
  Options.TimeViewEnd = 3000;  // step 300 s
  Options.PixelsPerKm = 700.0 / 3000.0;
  Options.AltitudeScale = 0.1;
  Options.AltitudeFloorOffset = 0;
  QImage picture = NewChartImage(800, 550);
  GdiCanvas canvas(picture);
  DrawTimeLines(context_, canvas, 450, 1300);
  QList<int> expected;
  for (int k = 1; k <= 10; ++k) expected.append(50 + 70 * k);
  EXPECT_EQ(MarkedColumns(picture, 0, 549), expected);
  // They start two rows above the baseline.
  EXPECT_EQ(MarkedColumns(picture, 449, 450), QList<int>{});

  Options.TimeViewStart = 600;
  Options.TimeViewEnd = 600;  // nothing shown
  QImage empty = NewChartImage(800, 550);
  GdiCanvas emptyCanvas(empty);
  DrawTimeLines(context_, emptyCanvas, 450, 1300);
  EXPECT_EQ(MarkedColumns(empty, 0, 549), QList<int>{});
}

}  // namespace
