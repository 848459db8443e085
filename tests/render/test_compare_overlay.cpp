#include "chart_test_fixture.h"
#include "render/compare_overlay.h"
#include "render/gdi_compat.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <gtest/gtest.h>

#include <QRect>

#include <cmath>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kBlue(0, 0, 255);

int CountPixels(const QColor& colour) {
  int n = 0;
  for (int y = 0; y < ChartBitmap.height(); ++y)
    for (int x = 0; x < ChartBitmap.width(); ++x)
      if (ChartPixel(x, y) == Rgb(colour)) ++n;
  return n;
}

// F1 against a flat 500 m comparison over 0..10 km (101 samples, 30 s
// apart). The comparison chart has the bottom margin 50: baseline at y 480,
// 0.1 pixel per metre, so the comparison lies on y 430 and the loaded
// recording climbs from (50, 460) to (400, 360).
class CompareOverlayTest : public F1ChartTest {
 protected:
  void SetUp() override {
    F1ChartTest::SetUp();
    EnsureCompareRecording();
    for (int i = 0; i <= 100; ++i) {
      CompareRecording->Distance[i] = 0.1 * i;
      CompareRecording->Altitude[i] = 500;
      CompareRecording->Seconds[i] = 30 * i;
      CompareRecording->Comment[i].clear();
    }
    CompareLastSample = 101;
    Options.CompareMode = true;
    Options.CompareOffset = 0;
  }
  void TearDown() override {
    CompareLastSample = 0;
    ReleaseCompareRecording();
    F1ChartTest::TearDown();
  }

  void UseTimeAxis(int end) {
    Options.TimeAxis = true;
    Options.TimeViewStart = 0;
    Options.TimeViewEnd = end;
  }

  // Whether column X holds a pixel of Colour between rows From and To.
  static bool ColumnHas(int x, int from, int to, const QColor& colour) {
    for (int y = from; y <= to; ++y)
      if (ChartPixel(x, y) == Rgb(colour)) return true;
    return false;
  }
};

TEST_F(CompareOverlayTest, BothToursInTheirColours) {
  DrawChart();
  ASSERT_EQ(ChooseProfileBody(false, context_), ProfileBody::CompareDistance);
  ASSERT_EQ(ChartBitmap.size(), QSize(800, 550));
  EXPECT_EQ(ChartPixel(600, 200), Rgb(kSilver));
  EXPECT_EQ(ChartPixel(300, 430), Rgb(kBlue));
  // The loaded recording at x 300 (3.57 km, 914 m) is black near y 389.
  EXPECT_TRUE(ColumnHas(300, 387, 391, kBlack));
  EXPECT_FALSE(ColumnHas(300, 300, 380, kBlack));
  // Baseline.
  EXPECT_EQ(ChartPixel(300, 480), Rgb(kBlack));
  EXPECT_EQ(Options.BottomMargin, 50);
  EXPECT_DOUBLE_EQ(Options.CompareDistance, 10.0);
  EXPECT_EQ(Options.CompareFirstSample, 0);
  EXPECT_DOUBLE_EQ(Options.CompareFirstKm, 0.0);
  EXPECT_EQ(Options.FirstVisibleSample, 0);
  EXPECT_EQ(context_.LabelText(QStringLiteral("Label22")), QStringLiteral("0,00"));
}

TEST_F(CompareOverlayTest, DistanceAxisUnderTheChart) {
  Options.XScale = 2;
  DrawChart();
  const TextLogEntry* unit = log_.First(QStringLiteral("km"));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->X, 48);
  EXPECT_EQ(unit->Y, 487);
  // Numbers every 2 km at x - 7 of their km; minor ticks every km.
  EXPECT_EQ(log_.First(QStringLiteral("1")), nullptr);
  EXPECT_EQ(ChartPixel(120, 481), Rgb(kBlack));
  EXPECT_EQ(ChartPixel(120, 483), Rgb(kSilver));  // a minor tick ends at 482
  EXPECT_EQ(ChartPixel(190, 485), Rgb(kBlack));   // a numbered one at 485
  for (int km = 2; km <= 10; km += 2) {
    const TextLogEntry* number = log_.First(QString::number(km));
    ASSERT_NE(number, nullptr) << km;
    EXPECT_EQ(number->X, 50 + 70 * km - 7) << km;
    EXPECT_EQ(number->Y, 487) << km;
  }
  // No credit line under a comparison.
  EXPECT_EQ(log_.First(CreditText()), nullptr);
}

TEST_F(CompareOverlayTest, NegativeOffsetShiftsTheComparisonRight) {
  Options.CompareOffset = -2;
  DrawChart();
  EXPECT_EQ(ChartPixel(120, 430), Rgb(kSilver));
  // It rises from the baseline at x 190 (2 km further right) ...
  EXPECT_EQ(ChartPixel(190, 460), Rgb(kBlue));
  EXPECT_EQ(ChartPixel(190, 430), Rgb(kBlue));
  for (int x = 51; x < 190; ++x) EXPECT_FALSE(ColumnHas(x, 420, 479, kBlue)) << x;
  // ... and ends where 8 km of it reach the view's end.
  EXPECT_EQ(ChartPixel(745, 430), Rgb(kBlue));
  EXPECT_FALSE(ColumnHas(755, 420, 479, kBlue));
  EXPECT_EQ(context_.LabelText(QStringLiteral("Label22")), QStringLiteral("2,00"));
}

TEST_F(CompareOverlayTest, PositiveOffsetStartsAtTheLeftEdge) {
  Options.CompareOffset = 3;
  DrawChart();
  EXPECT_EQ(Options.CompareFirstSample, 30);
  EXPECT_NEAR(Options.CompareFirstKm, 3.0, 1e-9);
  // The comparison's 3 km are drawn at x 50; its end (10 km) at 7 km: x 540.
  EXPECT_EQ(ChartPixel(60, 430), Rgb(kBlue));
  EXPECT_EQ(ChartPixel(530, 430), Rgb(kBlue));
  EXPECT_FALSE(ColumnHas(560, 420, 470, kBlue));
  EXPECT_EQ(context_.LabelText(QStringLiteral("Label22")), QStringLiteral("-3,00"));
}

TEST_F(CompareOverlayTest, OffsetBeyondTheComparisonDrawsNoBlueLine) {
  Options.CompareOffset = 10;
  DrawChart();
  EXPECT_EQ(CountPixels(kBlue), 0);
  // The loaded recording and the legend are still there.
  EXPECT_TRUE(ColumnHas(300, 387, 391, kBlack));
  EXPECT_NE(log_.First(QStringLiteral("Tourenvergleich")), nullptr);
}

TEST_F(CompareOverlayTest, WhiteBackgroundChangesOnlyTheBackground) {
  DrawChart();
  const QImage silver = ChartBitmap.copy();
  Options.CompareWhiteBackground = true;
  DrawChart();
  ASSERT_EQ(ChartBitmap.size(), silver.size());
  EXPECT_EQ(ChartPixel(600, 200), Rgb(kWhite));
  int changed = 0;
  for (int y = 0; y < silver.height(); ++y)
    for (int x = 0; x < silver.width(); ++x) {
      const QRgb before = silver.pixel(x, y) | 0xFF000000u;
      const QRgb after = ChartPixel(x, y);
      if (before == after) continue;
      ++changed;
      // Text edges are blended with the background, so only exact pixels
      // are held to the rule.
      if (before == Rgb(kSilver)) {
        EXPECT_EQ(after, Rgb(kWhite)) << x << "," << y;
      }
    }
  EXPECT_GT(changed, 100000);
}

TEST_F(CompareOverlayTest, EmptyComparisonIsHarmless) {
  CompareLastSample = 0;
  Options.CompareDistance = 99;
  DrawChart();
  EXPECT_EQ(Options.CompareDistance, 0.0);
  EXPECT_EQ(CompareLastValue(false), 0.0);
  EXPECT_EQ(CountPixels(kBlue), 0);
  EXPECT_TRUE(ColumnHas(300, 387, 391, kBlack));
}

TEST_F(CompareOverlayTest, CopiedStraightToTheMainPicture) {
  QImage profil = NewChartImage(800, 550);
  context_.Profil = &profil;
  DrawChart();
  EXPECT_EQ(profil.pixel(600, 200) | 0xFF000000u, Rgb(kSilver));
  EXPECT_EQ(profil.pixel(300, 430) | 0xFF000000u, Rgb(kBlue));
}

TEST_F(CompareOverlayTest, CodedLabelDropLineStartsAtTheProfilePoint) {
  // Sample 30 (3 km, 800 m) at x 260: the drop line runs from B - h - 22 =
  // 500 - 78 - 22 = 400 down to the baseline at 480, as in the normal chart,
  // wherever the pen stood after the sample before.
  struct Case {
    const char* name;
    const char* comment;
    bool heartRate;    // sample 29 moved onto sample 30: its curve ends in column 260
    const char* text;  // written label, nullptr for "$V" (not shown here)
  } cases[] = {
      {"vertical distance label", "$V$W", false, nullptr},
      {"vertical altitude label after a curve in its column", "$V$A", true, nullptr},
      {"horizontal distance label", "$H$W", false, "3,00 km"},
  };
  const int x = 260;
  const int start = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    context_.View.HeartRateCurve = c.heartRate;
    Recording->Distance[29] = c.heartRate ? 3.0 : 2.9;
    Recording->Comment[30].clear();
    DrawChart();
    const QImage plain = ChartBitmap.copy();
    Recording->Comment[30] = QString::fromLatin1(c.comment);
    DrawChart();

    // Where the label's text may stand: around its reference point.
    QRect textBox;
    if (c.text) {
      const TextLogEntry* label = log_.First(QString::fromLatin1(c.text));
      ASSERT_NE(label, nullptr);
      const int reach = label->Text.size() * label->PixelSize;
      textBox = QRect(label->X - reach, label->Y, 2 * reach, 2 * label->PixelSize);
      ASSERT_LT(textBox.bottom(), start + 5);
    }
    // Every changed pixel belongs to the drop line or the text.
    int dropPixels = 0;
    for (int y = 0; y < plain.height(); ++y)
      for (int px = 0; px < plain.width(); ++px) {
        if ((plain.pixel(px, y) | 0xFF000000u) == ChartPixel(px, y)) continue;
        if (px == x && y >= start && y <= 480) {
          ++dropPixels;
          continue;
        }
        EXPECT_TRUE(textBox.contains(px, y)) << "stray pixel at " << px << "," << y;
      }
    EXPECT_GT(dropPixels, 60);
    // The line is there below its start, except where the comparison's
    // line (y 430) and its heart-rate curve (no values: the lowest row, 479)
    // cross it later.
    for (int y = start + 1; y < 479; ++y)
      if (y != 430) EXPECT_EQ(ChartPixel(x, y), Rgb(kBlack)) << y;
    EXPECT_EQ(ChartPixel(x, 430), Rgb(kBlue));
  }
}

// With the heart-rate and speed curves on, the speed numbers stand at the
// left axis (right-aligned at x 80). A comment at the start, the loaded
// tour's or the comparison tour's, starts right of them: it touches none of
// their cells, and their pixels are those of the chart without it.
TEST_F(CompareOverlayTest, AStartCommentKeepsClearOfTheLeftSpeedNumbers) {
  Options.LabelAngle = 45;
  Options.CompareComments = true;
  context_.View.SpeedCurve = true;
  context_.View.HeartRateCurve = true;
  DrawChart();
  const QImage plain = ChartBitmap.copy();
  QList<QPolygon> numbers;
  for (const TextLogEntry& entry : log_.Entries())
    if (entry.X == 80 && (entry.Align & TA_RIGHT) && entry.Text.toInt() > 0) numbers << entry.Cell;
  ASSERT_GT(numbers.size(), 5) << "no speed numbers at the left axis";

  const QString text = QStringLiteral("Start: (09:30:00)");
  const struct {
    const char* Name;
    bool ComparisonTour;
  } cases[] = {{"the loaded tour's", false}, {"the comparison tour's", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString& comment = c.ComparisonTour ? CompareRecording->Comment[0] : Recording->Comment[0];
    comment = text;
    DrawChart();
    comment.clear();
    const TextLogEntry* label = log_.First(text);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->AngleTenths, 450);
    for (const QPolygon& number : numbers) {
      const QRect common = label->Cell.intersected(number).boundingRect();
      EXPECT_TRUE(common.width() <= 1 || common.height() <= 1)
          << "the comment at " << label->X << "," << label->Y << " lies on the number at " << number.boundingRect().x()
          << "," << number.boundingRect().y();
      int changed = 0;
      const QRect box = number.boundingRect() & ChartBitmap.rect();
      for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) changed += plain.pixel(x, y) != ChartBitmap.pixel(x, y);
      EXPECT_EQ(changed, 0) << "pixels of the number at " << box.x() << "," << box.y();
    }
  }
}

// A comment on the last sample, the loaded tour's or the comparison
// tour's, moves in from the right edge until it ends before the numbers of
// the comparison chart's scales there, for each way they stand (the
// temperature's inside the plot beside the heart rate's).
TEST_F(CompareOverlayTest, ACommentAtTheEndEndsBeforeTheRightScaleNumbers) {
  Options.LabelAngle = 45;
  Options.CompareComments = true;
  const QString text = QStringLiteral("Ende WP");
  const struct {
    const char* Name;
    bool HeartRate, Speed, Temperature;
  } views[] = {{"heart rate", true, false, false},
               {"speed", false, true, false},
               {"heart rate and temperature", true, false, true}};
  for (const auto& v : views) {
    for (const bool comparisonTour : {false, true}) {
      SCOPED_TRACE(std::string(v.Name) + (comparisonTour ? ", the comparison tour's" : ", the loaded tour's"));
      context_.View.HeartRateCurve = v.HeartRate;
      context_.View.SpeedCurve = v.Speed;
      context_.View.TemperatureCurve = v.Temperature;
      QString& comment = comparisonTour ? CompareRecording->Comment[100] : Recording->Comment[F1LastSample];
      comment = text;
      DrawChart();
      comment.clear();
      const TextLogEntry* label = log_.First(text);
      ASSERT_NE(label, nullptr);
      int numbers = 0;
      for (const TextLogEntry& entry : log_.Entries()) {
        bool isNumber = false;
        entry.Text.toInt(&isNumber);
        if (!isNumber || entry.X < 700 || entry.Y > 470) continue;
        ++numbers;
        const QRect common = label->Cell.intersected(entry.Cell).boundingRect();
        EXPECT_TRUE(common.width() <= 1 || common.height() <= 1)
            << "the comment at " << label->X << "," << label->Y << " lies on \"" << entry.Text.toStdString() << "\" at "
            << entry.X << "," << entry.Y;
      }
      EXPECT_GT(numbers, 3) << "no scale numbers at the right edge";
    }
  }
}

TEST_F(CompareOverlayTest, TimeLabelSteps) {
  struct Row {
    double span;
    int step;
  } rows[] = {
      {0, 60},       {900, 60},     {901, 300},    {3600, 300},   {3601, 900},   {10800, 900},
      {10801, 1800}, {21600, 1800}, {21601, 3600}, {50400, 3600}, {50401, 7200}, {400000, 7200},
  };
  for (const Row& r : rows) EXPECT_EQ(CompareTimeLabelStep(r.span), r.step) << r.span;
}

TEST_F(CompareOverlayTest, MinuteLabelsUpTo900Seconds) {
  UseTimeAxis(900);
  DrawChart();
  ASSERT_EQ(ChooseProfileBody(false, context_), ProfileBody::CompareTime);
  const TextLogEntry* first = log_.First(QStringLiteral("00:01"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->X, ChartRound(60 * 700.0 / 900.0) + 50 - 7);
  EXPECT_EQ(first->Y, 487);
  EXPECT_NE(log_.First(QStringLiteral("00:15")), nullptr);
  const TextLogEntry* unit = log_.First(QStringLiteral("h"));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->X, 48);
  EXPECT_EQ(unit->Y, 487);

  UseTimeAxis(901);
  DrawChart();
  EXPECT_EQ(log_.First(QStringLiteral("00:01")), nullptr);
  const TextLogEntry* five = log_.First(QStringLiteral("00:05"));
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->X, ChartRound(300 * 700.0 / 901.0) + 50 - 7);
  EXPECT_NE(log_.First(QStringLiteral("00:15")), nullptr);
  EXPECT_EQ(log_.First(QStringLiteral("00:20")), nullptr);
}

TEST_F(CompareOverlayTest, OverTimeWithAnOffsetInSeconds) {
  UseTimeAxis(3000);
  Options.CompareOffset = -600;
  DrawChart();
  EXPECT_DOUBLE_EQ(Options.CompareDistance, 3000.0);
  // 600 s at 700 / 3000 pixels per second: the blue line rises at x 190.
  EXPECT_EQ(ChartPixel(190, 460), Rgb(kBlue));
  EXPECT_EQ(ChartPixel(120, 430), Rgb(kSilver));
  EXPECT_EQ(ChartPixel(300, 430), Rgb(kBlue));
  EXPECT_TRUE(ColumnHas(300, 387, 391, kBlack));
  EXPECT_EQ(context_.LabelText(QStringLiteral("Label22")), QStringLiteral("600,00"));
}

TEST_F(CompareOverlayTest, ClockLabelsAndADayOrMore) {
  // A long recording: 100 samples 1,000 s apart, shown whole.
  for (int i = 0; i <= F1LastSample; ++i) Recording->Seconds[i] = 1000 * i;
  UseTimeAxis(100000);
  DrawChart();
  // Every 2 hours; from 24 hours on the hours run on.
  EXPECT_NE(log_.First(QStringLiteral("02:00")), nullptr);
  EXPECT_NE(log_.First(QStringLiteral("26:00")), nullptr);

  Options.ClockTimeLabels = true;
  RecordingInfo->StartTime = QStringLiteral("23:00:00");
  DrawChart();
  EXPECT_NE(log_.First(QStringLiteral("Zeit")), nullptr);
  EXPECT_NE(log_.First(QStringLiteral("01:00")), nullptr);  // 23:00 + 2 h
  EXPECT_EQ(log_.First(QStringLiteral("25:00")), nullptr);
}

TEST_F(CompareOverlayTest, EmptyTimeRangeKeepsTheScale) {
  UseTimeAxis(1500);
  Options.TimeViewStart = 1500;
  Options.PixelsPerKm = 70;
  DrawChart();
  EXPECT_EQ(Options.PixelsPerKm, 70);
  ASSERT_EQ(ChartBitmap.size(), QSize(800, 550));
  EXPECT_EQ(ChartPixel(600, 200), Rgb(kSilver));
  // Only the comparison's start meets the view, and it lands on the left
  // edge whatever the scale.
  EXPECT_EQ(CountPixels(kBlue), 1);
  EXPECT_EQ(ChartPixel(50, 430), Rgb(kBlue));
}

}  // namespace
