#include "chart_test_fixture.h"
#include "model/user_symbols.h"
#include "render/gdi_compat.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kSilver(192, 192, 192);

// F1 over time with the default settings: 800 x 550, bottom margin 80,
// baseline at y 450; 30 s per sample, so over 0..3000 s one sample lands
// every 7 pixels from x 50, just as over distance.
class ProfileTime2DTest : public F1ChartTest {
 protected:
  void SetUp() override {
    F1ChartTest::SetUp();
    Options.TimeAxis = true;
    Options.TimeViewStart = 0;
    Options.TimeViewEnd = 3000;
  }

  void InstallListSymbols() {
    for (int n = 1; n <= 42; ++n) {
      QImage icon(16, 16, QImage::Format_ARGB32);
      icon.fill(QColor(n, 60, 90));
      context_.Symbols.append(icon);
    }
  }
};

TEST_F(ProfileTime2DTest, TimeAxisLabelsAndUnit) {
  DrawChart();
  ASSERT_EQ(ChooseProfileBody(false, context_), ProfileBody::Time2D);
  for (int k = 0; k < 10; ++k) {
    const QString text = QStringLiteral("00:%1").arg(5 * (k + 1), 2, 10, QLatin1Char('0'));
    const TextLogEntry* label = log_.First(text);
    ASSERT_NE(label, nullptr) << text.toStdString();
    EXPECT_EQ(label->X, 113 + 70 * k) << text.toStdString();
    EXPECT_EQ(label->Y, 457) << text.toStdString();
  }
  EXPECT_EQ(log_.First(QStringLiteral("00:55")), nullptr);
  const TextLogEntry* unit = log_.First(QStringLiteral("h"));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->X, 48);
  EXPECT_EQ(unit->Y, 457);
  // The distance axis is not drawn.
  EXPECT_EQ(log_.First(QStringLiteral("km")), nullptr);
  EXPECT_EQ(log_.First(QStringLiteral("Zeit")), nullptr);
  EXPECT_NEAR(Options.PixelsPerKm, 700.0 / 3000.0, 1e-12);
}

TEST_F(ProfileTime2DTest, ClockTimeLabelsUseTheTimeOfDay) {
  Options.ClockTimeLabels = true;
  RecordingInfo->StartTime = QStringLiteral("09:30:00");
  DrawChart();
  const TextLogEntry* unit = log_.First(QStringLiteral("Zeit"));
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->X, 48);
  EXPECT_EQ(unit->Y, 457);
  EXPECT_EQ(log_.First(QStringLiteral("h")), nullptr);
  const TextLogEntry* first = log_.First(QStringLiteral("09:35"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->X, 113);
  EXPECT_NE(log_.First(QStringLiteral("10:20")), nullptr);
}

TEST_F(ProfileTime2DTest, ProfileDrawnOverTime) {
  DrawChart();
  ASSERT_EQ(ChartBitmap.size(), QSize(800, 550));
  struct Probe {
    int x, y;
    QColor colour;
    const char* what;
  } probes[] = {
      {400, 400, kRed, "fill under the peak"},
      {600, 360, kWhite, "background above the descent"},
      {100, 300, kWhite, "background above the climb"},
      {60, 445, kRed, "fill at the left end"},
      {225, 380, kSilver, "profile line through sample 25"},
  };
  for (const Probe& p : probes) EXPECT_EQ(ChartPixel(p.x, p.y), Rgb(p.colour)) << p.what << " at " << p.x << "," << p.y;
  EXPECT_EQ(Options.FirstVisibleSample, 0);
  EXPECT_EQ(Options.MaxAltitudeInView, 1200);
}

TEST_F(ProfileTime2DTest, SampleExactlyAtTheEndIsDrawn) {
  // Sample 50 (the 1200 m peak) lies at 1500 s.
  Options.TimeViewEnd = 1500;
  DrawChart();
  EXPECT_EQ(Options.MaxAltitudeInView, 1200);
  // The line climbs to it at the right end of the plot, x 750, y 330.
  EXPECT_EQ(ChartPixel(748, 329), Rgb(kSilver));

  Options.TimeViewEnd = 1499;
  DrawChart();
  EXPECT_EQ(Options.MaxAltitudeInView, 1180);
  // No run-out to the right edge: the line ends at the last drawn sample.
  EXPECT_NE(ChartPixel(748, 329), Rgb(kSilver));
}

TEST_F(ProfileTime2DTest, ViewStartingLater) {
  // From 1500 s: sample 50 at x 50, the descent to 200 m at 3000 s on x 750.
  Options.TimeViewStart = 1500;
  DrawChart();
  EXPECT_EQ(Options.FirstVisibleSample, 50);
  EXPECT_EQ(ChartPixel(60, 400), Rgb(kRed));
  EXPECT_EQ(ChartPixel(700, 400), Rgb(kWhite));
  // Labels are relative to the recording's start, every 5 minutes from 1500 s.
  const TextLogEntry* first = log_.First(QStringLiteral("00:30"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->X, ChartRound(300 * 700.0 / 1500.0) + 50 - 7);
}

TEST_F(ProfileTime2DTest, EmptyRangeStillDrawsTheFrame) {
  Options.TimeViewStart = 1500;
  Options.TimeViewEnd = 1500;
  Options.PixelsPerKm = 70;  // left over from a chart over distance
  DrawChart();
  ASSERT_EQ(ChartBitmap.size(), QSize(800, 550));
  EXPECT_EQ(Options.PixelsPerKm, 70);
  EXPECT_NE(log_.First(QStringLiteral("h")), nullptr);
  EXPECT_NE(log_.First(CreditText()), nullptr);
  EXPECT_EQ(Options.FirstVisibleSample, 50);
  EXPECT_EQ(ChartPixel(600, 200), Rgb(kWhite));
}

TEST_F(ProfileTime2DTest, SymbolFloorIsThirteenAboveTheBaseline) {
  InstallListSymbols();
  // 100 m below the floor: y would be 436 + 10, limited to 450 - 13 (the
  // chart over distance would stop at 436).
  for (int i = 0; i <= F1LastSample; ++i) Recording->Altitude[i] = -100;
  RecordingInfo->MaxAltitude = -100;
  Recording->Symbol[10] = 3;  // 300 s: x 120
  DrawChart();
  const QRgb icon = Rgb(QColor(3, 60, 90));
  EXPECT_EQ(ChartPixel(120, 437), icon);
  EXPECT_EQ(ChartPixel(120, 452), icon);
  EXPECT_NE(ChartPixel(120, 436), icon);
  EXPECT_NE(ChartPixel(120, 453), icon);
}

TEST_F(ProfileTime2DTest, InfoStripInsteadOfTheInfoBox) {
  Options.InfoBox = true;
  DrawChart();
  EXPECT_NE(log_.First(QStringLiteral("Dauer:")), nullptr);
  EXPECT_EQ(log_.First(QStringLiteral("Distanz:")), nullptr);
  // The strip writes in the tour-info font.
  const TextLogEntry* caption = log_.First(QStringLiteral("Dauer:"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->Family, context_.TitleFont.Family());
}

TEST_F(ProfileTime2DTest, NoPercentMarkersOverTime) {
  Options.PercentMarkers = true;
  Recording->MarkerText[1] = QStringLiteral("Pass");
  Recording->MarkerDistance[1] = 5.0;
  Recording->MarkerKind[1] = 1200;
  DrawChart();
  EXPECT_EQ(log_.First(QStringLiteral("Pass")), nullptr);
  // The same marker over distance is written.
  Options.TimeAxis = false;
  DrawChart();
  EXPECT_NE(log_.First(QStringLiteral("Pass")), nullptr);
}

TEST_F(ProfileTime2DTest, LowestRowIsAboveTheBaseline) {
  // Below the axis floor everywhere: the line lies on the row above the
  // baseline (the chart over distance would put it on y 452).
  for (int i = 0; i <= F1LastSample; ++i) Recording->Altitude[i] = -100;
  RecordingInfo->MaxAltitude = -100;
  DrawChart();
  EXPECT_EQ(ChartPixel(300, 449), Rgb(kSilver));
  EXPECT_EQ(ChartPixel(300, 447), Rgb(kWhite));
  EXPECT_EQ(ChartPixel(300, 450), Rgb(QColor(0, 0, 0)));  // the baseline stays
  EXPECT_NE(ChartPixel(300, 452), Rgb(kSilver));
}

}  // namespace
