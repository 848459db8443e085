/*
 * Checks two picture operations on QImage pixels: painting a vertical gradient into a rectangle,
 * and resampling a source picture into a target whose size decides the result. Small helpers build
 * one-coloured pictures and read pixels back as plain channel values. The gradient tests compare
 * against integer arithmetic, with clipping and other pixel formats included. The resampling tests
 * use solid or two-coloured sources, where the right answer is known without working out the
 * filter, and then cover filter names, the radius and failing input.
 */
#include "platform/imaging.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace {

// The channels of a pixel as the 24-bit picture holds them.
struct Rgb {
  int r, g, b;
  // The comparison macros need this operator. Alpha is not part of the struct, so two pixels are
  // equal when their colours are.
  bool operator==(const Rgb&) const = default;
};

// QImage::pixel converts from the picture's own format, so the same helper serves 32-bit and
// 24-bit pictures.
Rgb PixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {qRed(p), qGreen(p), qBlue(p)};
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Rgb.
// Without it a failure would show raw bytes.
void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

QImage Filled(int w, int h, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
  // A new QImage holds uninitialised pixels, so the fill has to come before anything is compared.
  QImage image(w, h, format);
  image.fill(colour);
  return image;
}

}  // namespace

TEST(ImagingGradient, RowsFollowTheIntegerBlend) {
  // Height 10, top (255,0,0), bottom (0,0,255): row r has red (10-r)*255 div 10
  // and blue r*255 div 10. Odd green values expose rounding instead of truncation.
  QImage picture = Filled(20, 30, qRgb(1, 2, 3));
  DrawVerticalGradient(&picture, 4, 5, 6, 10, QColor(255, 7, 0), QColor(0, 0, 255));

  struct Case {
    int row;
    Rgb expected;
  };
  const Case cases[] = {
      {0, {255, 7, 0}},    // top row is exactly the top colour
      {1, {229, 6, 25}},   // 2295/10, 63/10, 255/10
      {5, {127, 3, 127}},  // 1275/10, 35/10, 1275/10
      {9, {25, 0, 229}},   // bottom row is not yet the bottom colour
  };
  for (const Case& c : cases) {
    for (int x = 4; x < 10; ++x) EXPECT_EQ(PixelAt(picture, x, 5 + c.row), c.expected) << "row " << c.row << " x " << x;
  }
  // Pixels around the rectangle stay untouched.
  const Rgb background{1, 2, 3};
  // The rectangle covers columns 4 to 9 and rows 5 to 14. These four pixels each lie one step
  // beyond a different edge.
  EXPECT_EQ(PixelAt(picture, 3, 5), background);
  EXPECT_EQ(PixelAt(picture, 10, 5), background);
  EXPECT_EQ(PixelAt(picture, 4, 4), background);
  EXPECT_EQ(PixelAt(picture, 4, 15), background);
}

TEST(ImagingGradient, ClippedAtEveryEdge) {
  struct Case {
    const char* name;
    int x, y, w, h;
  };
  const Case cases[] = {
      {"right and bottom", 15, 12, 20, 20},        {"left and top", -5, -7, 10, 12},
      {"larger than the picture", -3, -3, 40, 40}, {"entirely outside", 25, 0, 5, 5},
      {"huge width", 10, 10, 2147483647, 3},
  };
  for (const Case& c : cases) {
    QImage picture = Filled(20, 16, qRgb(9, 9, 9));
    // Starting from black leaves only the bottom colour's share, which keeps the expected value
    // below short.
    DrawVerticalGradient(&picture, c.x, c.y, c.w, c.h, QColor(0, 0, 0), QColor(200, 100, 50));
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        // Widened to 64 bits because 10 + 2147483647 in the last case would overflow an int.
        const bool inside = x >= c.x && qint64(x) < qint64(c.x) + c.w && y >= c.y && qint64(y) < qint64(c.y) + c.h;
        Rgb expected{9, 9, 9};
        if (inside) {
          // Rows count from the rectangle's own top even when that lies above the picture. With y
          // -7 and height 12, picture row 0 is blend row 7 and its red is 7 * 200 / 12 = 116.
          const qint64 r = y - c.y;
          expected = {int(r * 200 / c.h), int(r * 100 / c.h), int(r * 50 / c.h)};
        }
        ASSERT_EQ(PixelAt(picture, x, y), expected) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(ImagingGradient, NothingDrawnWithoutPictureOrArea) {
  DrawVerticalGradient(nullptr, 0, 0, 10, 10, Qt::red, Qt::blue);  // must not crash

  QImage empty;
  DrawVerticalGradient(&empty, 0, 0, 10, 10, Qt::red, Qt::blue);
  EXPECT_TRUE(empty.isNull());

  const QImage original = Filled(8, 8, qRgb(40, 50, 60));
  const int sizes[][2] = {{0, 5}, {5, 0}, {-3, 5}, {5, -3}};
  for (const auto& s : sizes) {
    // QImage copies its pixels on the first write, so the original stays intact as the value to
    // compare with.
    QImage picture = original;
    DrawVerticalGradient(&picture, 0, 0, s[0], s[1], Qt::red, Qt::blue);
    EXPECT_EQ(picture, original) << s[0] << "x" << s[1];
  }
}

TEST(ImagingGradient, OtherPixelFormatsGetTheSameRows) {
  QImage reference = Filled(6, 12, qRgb(0, 0, 0));
  QImage rgb888 = Filled(6, 12, qRgb(0, 0, 0), QImage::Format_RGB888);
  DrawVerticalGradient(&reference, 1, 1, 4, 10, QColor(10, 20, 30), QColor(250, 240, 230));
  DrawVerticalGradient(&rgb888, 1, 1, 4, 10, QColor(10, 20, 30), QColor(250, 240, 230));
  // Checked before the conversion below, which would hide a change of the picture's format.
  ASSERT_EQ(rgb888.format(), QImage::Format_RGB888);
  EXPECT_EQ(rgb888.convertToFormat(QImage::Format_RGB32), reference);
  // Picture row 6 is blend row 5, as the rectangle starts at row 1. Red is (10 * 5 + 250 * 5) / 10
  // = 130, and the other channels come to the same.
  EXPECT_EQ(PixelAt(reference, 2, 6), (Rgb{130, 130, 130}));  // row 5 of 10: halfway
}

TEST(ImagingResample, DefaultsAreLanczosWithRadiusThree) {
  EXPECT_EQ(DefaultResampleFilter(), QStringLiteral("Lanczos3"));
  EXPECT_FLOAT_EQ(DefaultResampleSupport(), 3.0f);
  EXPECT_EQ(ParseResampleFilter(DefaultResampleFilter()), ResampleFilter::Lanczos);
}

// Case and surrounding blanks do not matter, and an unknown or empty name falls back to Lanczos
// instead of failing.
TEST(ImagingResample, FilterNames) {
  struct Case {
    const char* name;
    ResampleFilter filter;
  };
  const Case cases[] = {
      {"Triangle", ResampleFilter::Triangle}, {"triangle", ResampleFilter::Triangle},
      {"Sinc", ResampleFilter::Sinc},         {"Lanczos", ResampleFilter::Lanczos},
      {"Lanczos3", ResampleFilter::Lanczos},  {" Box ", ResampleFilter::Box},
      {"Hermite", ResampleFilter::Hermite},   {"Spline", ResampleFilter::Spline},
      {"Mitchell", ResampleFilter::Mitchell}, {"Bicubic?", ResampleFilter::Lanczos},
      {"", ResampleFilter::Lanczos},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseResampleFilter(QString::fromLatin1(c.name)), c.filter) << c.name;
}

TEST(ImagingResample, TwoColourPictureKeepsItsHalves) {
  QImage source = Filled(100, 50, qRgb(255, 0, 0));
  {
    // The inner scope ends the painter before the picture is read as a source.
    QPainter painter(&source);
    painter.fillRect(50, 0, 50, 50, QColor(0, 0, 255));
  }
  for (const char* filter : {"Triangle", "Sinc", "Lanczos", "Lanczos3", "Unknown"}) {
    QImage target(50, 25, QImage::Format_RGB32);
    // Neither half contains green, so a pixel the resampling left unwritten would show up in the
    // checks below.
    target.fill(Qt::green);
    ASSERT_TRUE(ResampleBitmap(source, target, QString::fromLatin1(filter), 3.0f)) << filter;
    ASSERT_EQ(target.size(), QSize(50, 25)) << filter;
    EXPECT_EQ(target.format(), QImage::Format_RGB32) << filter;
    for (int y : {0, 12, 24}) {
      // Far from the seam the colours are pure; ringing filters only
      // disturb the columns next to it.
      for (int x : {0, 5, 15}) EXPECT_EQ(PixelAt(target, x, y), (Rgb{255, 0, 0})) << filter << " x " << x;
      // The seam falls on target column 25, and the columns tested for pure colour keep at least
      // nine columns away from it.
      for (int x : {34, 44, 49}) EXPECT_EQ(PixelAt(target, x, y), (Rgb{0, 0, 255})) << filter << " x " << x;
      // Near the seam: still mostly the colour of its side.
      const Rgb left = PixelAt(target, 23, y), right = PixelAt(target, 26, y);
      EXPECT_GT(left.r, left.b) << filter;
      EXPECT_GT(right.b, right.r) << filter;
      EXPECT_EQ(left.g, 0) << filter;
    }
  }
}

TEST(ImagingResample, SolidColourStaysThatColour) {
  // Three different channel values, so swapped channels would be noticed.
  const QRgb colour = qRgb(37, 148, 201);
  const QImage source = Filled(64, 40, colour);
  // Halved, doubled, narrowed while made taller, shrunk to one pixel, and unchanged. Filter
  // weights that did not add up to one would shift the colour.
  const QSize sizes[] = {{32, 20}, {128, 80}, {7, 90}, {1, 1}, {64, 40}};
  for (const QSize& size : sizes) {
    QImage target(size, QImage::Format_RGB32);
    target.fill(Qt::black);
    ASSERT_TRUE(ResampleBitmap(source, target, DefaultResampleFilter(), DefaultResampleSupport()));
    ASSERT_EQ(target.size(), size);
    for (int y = 0; y < size.height(); ++y) {
      // Reads whole 32-bit pixels, so the top byte, which qRgb sets to 255, is compared too.
      // PixelAt would drop it.
      const auto* line = reinterpret_cast<const quint32*>(target.constScanLine(y));
      for (int x = 0; x < size.width(); ++x)
        ASSERT_EQ(line[x], quint32(colour)) << size.width() << "x" << size.height() << " at " << x << "," << y;
    }
  }
}

TEST(ImagingResample, TargetBecomesRgb32AndEmptyTargetIsFine) {
  const QImage source = Filled(10, 10, qRgb(200, 100, 0));

  // The target lends only its size: a greyscale picture could not hold the colour expected below.
  QImage indexed(5, 5, QImage::Format_Grayscale8);
  indexed.fill(0);
  ASSERT_TRUE(ResampleBitmap(source, indexed, "Triangle", 1.0f));
  EXPECT_EQ(indexed.format(), QImage::Format_RGB32);
  EXPECT_EQ(PixelAt(indexed, 2, 2), (Rgb{200, 100, 0}));

  QImage empty;
  // A target without pixels leaves nothing to compute, which counts as success, unlike an empty
  // source.
  EXPECT_TRUE(ResampleBitmap(source, empty, "Lanczos3", 3.0f));
  EXPECT_TRUE(empty.isNull());
}

TEST(ImagingResample, SourceMayBeTheTarget) {
  QImage picture = Filled(30, 30, qRgb(12, 34, 56));
  // One object serves as both arguments, so its old pixels must not be lost before the result has
  // been worked out from them.
  ASSERT_TRUE(ResampleBitmap(picture, picture, "Lanczos3", 3.0f));
  EXPECT_EQ(picture.size(), QSize(30, 30));
  EXPECT_EQ(PixelAt(picture, 15, 15), (Rgb{12, 34, 56}));
}

TEST(ImagingResample, OddSupportValuesStillResample) {
  // Zero, negative and NaN keep the filter's own radius; a huge one is capped.
  const QImage source = Filled(40, 20, qRgb(90, 180, 45));
  // NaN needs its own case because each ordered comparison with it is false, so a test for "zero
  // or less" would let it through.
  for (float support : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), 1e9f, 0.25f}) {
    QImage target(20, 10, QImage::Format_RGB32);
    ASSERT_TRUE(ResampleBitmap(source, target, "Lanczos", support)) << support;
    EXPECT_EQ(PixelAt(target, 10, 5), (Rgb{90, 180, 45})) << support;
  }
}

TEST(ImagingResample, EmptySourceThrows) {
  const QImage sources[] = {QImage(), QImage(0, 10, QImage::Format_RGB32), QImage(10, 0, QImage::Format_RGB32)};
  for (const QImage& source : sources) {
    QImage target = Filled(5, 5, qRgb(1, 2, 3));
    // Written out instead of using EXPECT_THROW so that the message can be compared as well. A
    // call that returns normally is reported by ADD_FAILURE.
    try {
      ResampleBitmap(source, target, "Lanczos3", 3.0f);
      ADD_FAILURE() << "no exception for " << source.width() << "x" << source.height();
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Source bitmap too small");
    }
    // The target must keep its old pixels when the call throws.
    EXPECT_EQ(PixelAt(target, 0, 0), (Rgb{1, 2, 3}));
  }
}

TEST(ImagingResample, SupportSetsTheFilterRadius) {
  // A bright column on grey, halved: with radius 1 only the two target pixels
  // next to the column see it; with radius 3 the lobes reach further.
  QImage source = Filled(40, 4, qRgb(128, 128, 128));
  for (int y = 0; y < 4; ++y) source.setPixel(20, y, qRgb(255, 255, 255));
  auto halve = [&](float support) {
    QImage target(20, 2, QImage::Format_RGB32);
    // An ASSERT would not compile here, since it returns without a value and this lambda returns a
    // picture.
    EXPECT_TRUE(ResampleBitmap(source, target, "Lanczos", support));
    return target;
  };
  const QImage narrow = halve(1.0f), wide = halve(3.0f), ownRadius = halve(0.0f);
  const Rgb grey{128, 128, 128};
  // Target pixel x covers source pixels 2x and 2x + 1, so the column sits in
  // target pixel 10 and closest to pixel 9.
  for (int x : {0, 8, 11, 19}) EXPECT_EQ(PixelAt(narrow, x, 0), grey) << x;
  // Halving doubles the reach in source pixels, so radius 1 reaches 2. The centre of the column is
  // 1.5 from that of target pixel 9 and 0.5 from that of pixel 10, but 2.5 from that of pixel 11.
  for (int x : {9, 10}) EXPECT_GT(PixelAt(narrow, x, 0).r, 128) << x;
  // Only a difference is asked for, because Lanczos lobes change sign: pixels 8 and 11 turn darker
  // than the grey, pixel 12 brighter.
  for (int x : {8, 11, 12}) EXPECT_NE(PixelAt(wide, x, 0), grey) << x;
  // Radius 3 reaches 6 source pixels. Target pixels 6 and 14 are 7.5 and 8.5 away from the column,
  // so they stay grey.
  for (int x : {0, 6, 14, 19}) EXPECT_EQ(PixelAt(wide, x, 0), grey) << x;
  EXPECT_EQ(ownRadius, wide);  // Lanczos' own radius is 3
}
