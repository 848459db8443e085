/*
 * Checks how a finished chart reaches the window picture, with and without a prepared background.
 * The chart and background are globals, while the window picture belongs to the fixture and is
 * handed over through the context. Presenting with a background also uses it up: the picture is
 * released and its flag cleared.
 */
#include "render/chart_presenting.h"

#include "chart_test_fixture.h"
#include "render/gdi_compat.h"
#include "render/profile_bodies.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <gtest/gtest.h>

namespace {

class ChartPresentingTest : public F1ChartTest {
 protected:
  void SetUp() override {
    F1ChartTest::SetUp();
    profil_ = NewChartImage(Options.ChartWidth, Options.ChartHeight);
    // Green marks pixels that presenting never reached.
    profil_.fill(Qt::green);
    context_.Profil = &profil_;
  }
  void TearDown() override {
    F1ChartTest::TearDown();
    // Globals outlive the fixture, so a leftover background would leak into the next test.
    BackgroundBitmap = QImage();
    BackgroundBitmapMade = false;
  }

  QImage profil_;
};

TEST_F(ChartPresentingTest, TheDrawnChartReachesTheWindowPicture) {
  DrawProfile2D(context_);
  ASSERT_FALSE(ChartBitmap.isNull());
  for (const QPoint p : {QPoint(400, 400), QPoint(600, 360), QPoint(300, 450)}) {
    EXPECT_EQ(profil_.pixel(p), ChartBitmap.pixel(p)) << p.x() << "," << p.y();
  }
  EXPECT_NE(profil_.pixel(600, 360), QColor(Qt::green).rgb());
}

TEST_F(ChartPresentingTest, AGradientBackgroundShowsThroughTheKeyColour) {
  ChartBitmap = NewChartImage(Options.ChartWidth, Options.ChartHeight);
  ChartBitmap.fill(QColor(KeyColorRgb));
  // One pixel off the key colour shows that drawn parts still cover the background.
  ChartBitmap.setPixel(10, 10, qRgb(0, 0, 0));
  BackgroundBitmap = NewChartImage(Options.ChartWidth, Options.ChartHeight);
  BackgroundBitmap.fill(Qt::blue);
  BackgroundBitmapMade = true;
  Options.Colors[3] = 15;  // a gradient background style

  Present2DChart(context_, true);

  EXPECT_EQ(profil_.pixel(200, 200), QColor(Qt::blue).rgb());
  EXPECT_EQ(profil_.pixel(10, 10), qRgb(0, 0, 0));
  EXPECT_FALSE(BackgroundBitmapMade);
  EXPECT_TRUE(BackgroundBitmap.isNull());
}

TEST_F(ChartPresentingTest, WithoutAPreparedBackgroundTheChartIsCopiedAsItIs) {
  ChartBitmap = NewChartImage(Options.ChartWidth, Options.ChartHeight);
  ChartBitmap.fill(QColor(KeyColorRgb));
  // Same style as the test above, but with no background made the key colour itself arrives.
  Options.Colors[3] = 15;
  Present3DChart(context_, true);
  EXPECT_EQ(profil_.pixel(200, 200), KeyColorRgb);
}

}  // namespace
