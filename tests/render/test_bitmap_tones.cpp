/*
 * Pins down how the tone functions do their integer arithmetic and which picture they write to.
 * The brightness and grey tests work on a picture of two pixels: the first holds the colour under
 * test, the second is black and exposes clamping at zero. Results are compared exactly, so a
 * change in rounding or pixel format fails here.
 */
#include "render/bitmap_tones.h"

#include <gtest/gtest.h>

namespace {

// A 2 x 1 picture: the pixel under test at (0, 0), black at (1, 0).
QImage TwoPixels(QImage::Format format, QRgb first) {
  // Built with alpha first, so the alpha in the colour passed survives when the target format has
  // a channel for it.
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, first);
  image.setPixel(1, 0, qRgb(0, 0, 0));
  return image.convertToFormat(format);
}

}  // namespace

TEST(BitmapTonesTest, ClampByteLimitsToTheRange) {
  struct Case {
    int value, high, low, expected;
  };
  // The upper limit comes before the lower one: 12 with limits 10 and 5 gives 10, and 3 gives 5.
  const Case cases[] = {{300, 255, 0, 255}, {-7, 255, 0, 0}, {128, 255, 0, 128}, {255, 255, 0, 255},
                        {0, 255, 0, 0},     {12, 10, 5, 10}, {3, 10, 5, 5}};
  for (const Case& c : cases) EXPECT_EQ(ClampByte(c.value, c.high, c.low), c.expected) << c.value;
}

TEST(BitmapTonesTest, BrightnessShiftsEveryColourByteWithinItsRange) {
  struct Case {
    QImage::Format format;
    int amount;
    QRgb expected;
  };
  // From (250, 10, 100), +40 gives 290, 50 and 140, with 290 held at 255; -40 gives 210, -30 and
  // 60, with -30 held at 0.
  const Case cases[] = {
      {QImage::Format_RGB32, 40, qRgb(255, 50, 140)},  {QImage::Format_RGB32, -40, qRgb(210, 0, 60)},
      {QImage::Format_RGB888, 40, qRgb(255, 50, 140)},  // a 24-bit picture stays one
      {QImage::Format_RGB888, -40, qRgb(210, 0, 60)},  {QImage::Format_RGB32, 0, qRgb(250, 10, 100)},
  };
  for (const Case& c : cases) {
    QImage image = TwoPixels(c.format, qRgb(250, 10, 100));
    BrightenBitmap(image, c.amount);
    EXPECT_EQ(image.format(), c.format) << c.amount;
    EXPECT_EQ(image.pixel(0, 0), c.expected) << c.format << " " << c.amount;
    // The black neighbour rises to 40 for +40 but stays at 0 for -40.
    EXPECT_EQ(image.pixel(1, 0), qRgb(qMax(0, c.amount), qMax(0, c.amount), qMax(0, c.amount)));
  }
}

TEST(BitmapTonesTest, BrightnessLeavesAlphaAndNullPicturesAlone) {
  QImage image = TwoPixels(QImage::Format_ARGB32, qRgba(250, 10, 100, 77));
  BrightenBitmap(image, 40);
  EXPECT_EQ(image.pixel(0, 0), qRgba(255, 50, 140, 77));
  QImage none;
  BrightenBitmap(none, 40);
  EXPECT_TRUE(none.isNull());
}

TEST(BitmapTonesTest, GreyIsTheIntegerMeanOfTheThreeChannels) {
  struct Case {
    QRgb colour;
    int grey;
  };
  // The division truncates: 256 / 3 gives 85 and 61 / 3 gives 20.
  const Case cases[] = {{qRgb(255, 0, 1), 85}, {qRgb(10, 20, 31), 20}, {qRgb(255, 255, 255), 255}};
  for (const Case& c : cases) {
    const QImage grey = GrayscaleImage(TwoPixels(QImage::Format_RGB32, c.colour));
    ASSERT_EQ(grey.size(), QSize(2, 1));
    EXPECT_EQ(grey.pixel(0, 0), qRgb(c.grey, c.grey, c.grey)) << c.grey;
  }
}

TEST(BitmapTonesTest, GreyGoesIntoTheBitmapOrOntoTheCanvas) {
  QImage bitmap = TwoPixels(QImage::Format_RGB888, qRgb(255, 0, 1));
  QImage& returned = GrayscaleBitmap(bitmap, true);
  EXPECT_EQ(&returned, &bitmap);
  EXPECT_EQ(bitmap.format(), QImage::Format_RGB888);
  EXPECT_EQ(bitmap.pixel(0, 0), qRgb(85, 85, 85));

  // Onto the canvas: the canvas takes the grey picture at (0, 0), the bitmap
  // keeps its colours.
  bitmap = TwoPixels(QImage::Format_RGB32, qRgb(255, 0, 1));
  QImage canvas(3, 2, QImage::Format_RGB32);
  canvas.fill(qRgb(1, 2, 3));
  GrayscaleBitmap(bitmap, false, &canvas);
  EXPECT_EQ(bitmap.pixel(0, 0), qRgb(255, 0, 1));
  EXPECT_EQ(canvas.pixel(0, 0), qRgb(85, 85, 85));
  // This corner lies outside the 2 x 1 picture, so it must keep the fill.
  EXPECT_EQ(canvas.pixel(2, 1), qRgb(1, 2, 3));
}
