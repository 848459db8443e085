/*
 * Checks the small altitude profile by drawing a known 10 km tour into a white 300 x 105 image and
 * probing pixels and logged texts. Drawing keeps a copy of the picture; marking a position then
 * puts that copy into a target and adds the dot and the figures, so it needs an earlier draw on
 * the same object. The expected points follow from x = 10 + km x 28 and y = 85 - metres x 65 /
 * 1200.
 */
#include "render/altitude_profile_small.h"

#include "chart_test_fixture.h"
#include "platform/format_settings.h"
#include "render/gdi_compat.h"
#include "render/render_context.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kMaroon = 0xFF800000;
constexpr QRgb kSilver = 0xFFC0C0C0;

::testing::AssertionResult PixelIs(const QImage& image, int x, int y, QRgb expected) {
  // The alpha byte is forced to opaque, so the comparison depends on the colour alone.
  const QRgb got = image.pixel(x, y) | 0xFF000000;
  if (got == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << qRed(got) << "," << qGreen(got) << ","
                                       << qBlue(got);
}

QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

class AltitudeProfileSmallTest : public F1ChartTest {
 protected:
  void SetUp() override {
    F1ChartTest::SetUp();
    // The comma is fixed here because the distance text is compared as "5,00 km".
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    profile_.Context = &context_;
  }

  QImage DrawF1() {
    QImage target = White(300, 105);
    profile_.Draw(0, 0, &target);
    return target;
  }

  TAltPaint profile_;
};

}  // namespace

TEST_F(AltitudeProfileSmallTest, AxesTicksAndCurve) {
  const QImage picture = DrawF1();
  ASSERT_EQ(picture.size(), QSize(300, 105));
  // The horizontal axis runs from x 10 to x 290: 280 pixels over 10 km give 28 per km.
  EXPECT_DOUBLE_EQ(profile_.XScale, 28.0);
  // The highest altitude, 1200 m, takes the full 65 rows from y 85 up to y 20; 700 m takes 37.9
  // rows and lands on y 47.
  EXPECT_DOUBLE_EQ(profile_.YScale, 65.0 / 1200);
  struct Case {
    int x, y;
    QRgb color;
  } cases[] = {
      {10, 50, kBlack},    // vertical axis
      {150, 85, kBlack},   // horizontal axis
      {8, 75, kBlack},     // tick on the vertical axis
      {20, 87, kBlack},    // tick on the horizontal axis
      {80, 47, kMaroon},   // sample 25: 2.5 km, 700 m
      {150, 20, kMaroon},  // the peak
      {150, 50, kWhite},  {5, 100, kWhite},
  };
  for (const Case& c : cases) EXPECT_TRUE(PixelIs(picture, c.x, c.y, c.color));
  // The kept copy is the same picture.
  EXPECT_EQ(profile_.Bitmap, picture);
}

TEST_F(AltitudeProfileSmallTest, PositionDotAndTexts) {
  DrawF1();
  // The log is emptied so that the texts found below come from marking the position, not from the
  // draw before.
  log_.Clear();
  QImage target = White(300, 105);
  profile_.DrawPosition(target, 50);
  EXPECT_TRUE(PixelIs(target, 150, 20, kSilver));
  EXPECT_TRUE(PixelIs(target, 10, 50, kBlack));  // the profile came along
  const TextLogEntry* distance = log_.First(QStringLiteral("5,00 km"));
  ASSERT_NE(distance, nullptr) << log_.Texts().join('|').toStdString();
  EXPECT_EQ(QPoint(distance->X, distance->Y), QPoint(300, 91));
  EXPECT_EQ(distance->Align, TA_RIGHT);
  EXPECT_EQ(distance->PointSize, 7);
  EXPECT_EQ(distance->Family, QStringLiteral("Arial"));
  const TextLogEntry* altitude = log_.First(QStringLiteral("1200 m"));
  ASSERT_NE(altitude, nullptr);
  EXPECT_EQ(QPoint(altitude->X, altitude->Y), QPoint(5, 3));

  // The last sample sits at the right end of the axis.
  QImage last = White(300, 105);
  profile_.DrawPosition(last, F1LastSample);
  // The tour ends at 200 m, 10.8 rows above the axis, and 85 - 10.8 rounds to 74.
  EXPECT_TRUE(PixelIs(last, 290, 74, kSilver));
  EXPECT_NE(log_.First(QStringLiteral("10,00 km")), nullptr);
  // The kept profile has no dot.
  EXPECT_TRUE(PixelIs(profile_.Bitmap, 150, 20, kMaroon));
}

TEST_F(AltitudeProfileSmallTest, FlatZeroAltitudesLieOnTheAxis) {
  for (int i = 0; i <= F1LastSample; ++i) Recording->Altitude[i] = 0;
  // A highest altitude of 0 cannot serve as a divisor; the expected scale is 65 x 0.02 = 1.3 rows
  // per metre, and 0 m stays on y 85.
  RecordingInfo->MaxAltitude = 0;
  const QImage picture = DrawF1();
  EXPECT_DOUBLE_EQ(profile_.YScale, 65 * 0.02);
  // The curve covers the black axis here, so it has to be drawn after it.
  EXPECT_TRUE(PixelIs(picture, 150, 85, kMaroon));
  EXPECT_TRUE(PixelIs(picture, 150, 84, kWhite));
  QImage marked = White(300, 105);
  profile_.DrawPosition(marked, 50);
  EXPECT_TRUE(PixelIs(marked, 150, 85, kSilver));
}

TEST_F(AltitudeProfileSmallTest, FilledShowsTheGradientUnderTheCurveOnly) {
  profile_.Filled = true;
  const QImage picture = DrawF1();
  const QColor under = QColor::fromRgb(picture.pixel(150, 70));
  EXPECT_GT(under.blue(), under.red());
  EXPECT_EQ(under.blue(), 255);
  const QColor deeper = QColor::fromRgb(picture.pixel(150, 83));
  // Red falls between row 70 and row 83, so the fill gets deeper towards the axis.
  EXPECT_LT(deeper.red(), under.red());
  EXPECT_TRUE(PixelIs(picture, 30, 40, kWhite));   // above the curve
  EXPECT_TRUE(PixelIs(picture, 5, 100, kWhite));   // outside the axes
  EXPECT_TRUE(PixelIs(picture, 295, 60, kWhite));  // right of the closing line
  EXPECT_TRUE(PixelIs(picture, 80, 47, kBlack));   // the curve is black
}

TEST_F(AltitudeProfileSmallTest, NoDistanceGivesTheMessageAndNoMark) {
  RecordingInfo->Distance = 0.01;
  QImage target = White(300, 105);
  profile_.Draw(0, 0, &target);
  const TextLogEntry* message = log_.First(QStringLiteral("Keine verwertbaren distanzbasierten Profildaten!"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(QPoint(message->X, message->Y), QPoint(150, 52));
  EXPECT_EQ(message->Align, TA_CENTER);
  EXPECT_TRUE(message->Italic);
  EXPECT_EQ(message->PointSize, 7);
  EXPECT_TRUE(PixelIs(target, 10, 50, kWhite));  // no axes

  // Marking must do nothing after a draw that found no distance; the copy and the emptied log show
  // that neither a pixel nor a text was added.
  const QImage before = target;
  log_.Clear();
  profile_.DrawPosition(target, 50);
  EXPECT_EQ(target, before);
  EXPECT_EQ(log_.Count(), 0);
}

TEST_F(AltitudeProfileSmallTest, WithoutATargetNothingHappens) {
  profile_.Draw(300, 105, nullptr);
  EXPECT_TRUE(profile_.Bitmap.isNull());
  EXPECT_EQ(log_.Count(), 0);
}
