/*
 * Checks the colour runs painted behind a chart and under its profile line, and the layer pictures
 * and icons drawn on it. A run is cut into 256 bands: one function gives a band's colour,
 * GradientBandRow() gives its first row, and the drawing functions combine the two. The tests
 * therefore check the tables first and then pixels of finished drawings. Style numbers, margins
 * and fill switches are read from the global Options, so they have to be set before a drawing
 * call. Layer pictures come from a library folder and are kept after their first load.
 */
#include "render/gradients.h"

#include "chart_test_fixture.h"
#include "model/maker_libraries.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <gtest/gtest.h>
#include "support/test_paths.h"

namespace {

// qRgb() makes the constants with alpha 255. Forcing the same alpha on a pixel read from an image
// leaves only the colour to compare.
QRgb Opaque(QRgb rgb) { return rgb | 0xFF000000u; }
QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b); }

const QRgb kWhite = Rgb(255, 255, 255);
const QRgb kSilver = Rgb(192, 192, 192);
const QRgb kGrey = Rgb(128, 128, 128);
const QRgb kBlack = Rgb(0, 0, 0);
const QRgb kNavy = Rgb(0, 0, 128);
const QRgb kBlue = Rgb(0, 0, 255);
const QRgb kRed = Rgb(255, 0, 0);
const QRgb kYellow = Rgb(255, 255, 0);

// EXPECT does not stop the test, so a refused style is reported with its band and the remaining
// cases still run.
QRgb BackgroundBand(int style, int k) {
  QColor c;
  EXPECT_TRUE(BackgroundGradientColor(style, k, c)) << style << " " << k;
  return c.rgb();
}

QRgb ProfileBand(int number, int k, bool smooth) {
  QColor c;
  EXPECT_TRUE(ProfileGradientColor(number, k, smooth, c)) << number << " " << k;
  return c.rgb();
}

class GradientsTest : public F1ChartTest {
 protected:
  void SetUp() override {
    F1ChartTest::SetUp();
    SetMakerLibraryFolder(TestMakerLibraryDir());
  }
  void TearDown() override {
    F1ChartTest::TearDown();
    // Both are global. A bitmap left behind, or a flag still saying that one was made, would carry
    // over into the next test.
    BackgroundBitmap = QImage();
    BackgroundBitmapMade = false;
    SetMakerLibraryFolder(QString());
  }

  // The state a distance drawing of F1 leaves: 80 pixels below the plot,
  // the baseline at 450.
  void UseF1ChartGeometry() {
    Options.BottomMargin = 80;
    Options.AltitudeFloorOffset = 0;
    Options.AltitudeScale = 0.1;
  }
};

TEST_F(GradientsTest, BackgroundStylesRunFromTheirTopToTheirBottomColour) {
  // Band 0 is the top and band 255 the bottom, and both must hit their colour exactly. Styles 20,
  // 22, 24 and 25 end in white; the others start in it.
  struct Case {
    int style;
    QRgb top;
    QRgb bottom;
  } cases[] = {
      {15, kWhite, kBlue},
      {16, kWhite, Rgb(58, 46, 50)},
      {17, kWhite, Rgb(109, 18, 109)},
      {18, kWhite, Rgb(255, 255, 189)},
      {19, kWhite, Rgb(223, 33, 17)},
      {20, kNavy, kWhite},
      {21, kWhite, Rgb(28, 100, 92)},
      {22, Rgb(178, 178, 178), kWhite},
      {23, kWhite, Rgb(178, 178, 178)},
      {24, kGrey, kWhite},
      {25, Rgb(255, 255, 189), kWhite},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackgroundBand(c.style, 0), c.top) << c.style;
    EXPECT_EQ(BackgroundBand(c.style, 255), c.bottom) << c.style;
  }
  // A channel share rounds to nearest: 127 x 128 / 255 = 63.75.
  EXPECT_EQ(BackgroundBand(20, 128), Rgb(128, 128, 192));
  QColor unused;
  for (int style : {0, 14, 26, 255}) EXPECT_FALSE(BackgroundGradientColor(style, 0, unused)) << style;
}

TEST_F(GradientsTest, BandsOf550RowsTileTheChartWithRoundedBoundaries) {
  EXPECT_EQ(GradientBandRow(550, 0), 0);
  EXPECT_EQ(GradientBandRow(550, 256), 550);
  // 550 / 256 is about 2.15, so rounded boundaries give bands of 2 or 3 rows. A band ends where
  // the next one begins, which leaves neither gap nor overlap.
  for (int k = 0; k < 256; ++k) {
    const int height = GradientBandRow(550, k + 1) - GradientBandRow(550, k);
    EXPECT_TRUE(height == 2 || height == 3) << "band " << k << " has " << height << " rows";
  }
  // 550 x 64 / 256 = 137.5 and 550 x 1 / 256 = 2.15: rounded, not cut.
  EXPECT_EQ(GradientBandRow(550, 64), 138);
  EXPECT_EQ(GradientBandRow(550, 1), 2);
  EXPECT_EQ(GradientBandRow(550, 255), 548);
  // The third argument is the row to count from: 115 x 56 / 256 = 25.16, rounded to 25, plus 335
  // is 360.
  EXPECT_EQ(GradientBandRow(115, 56, 335), 360);

  // Every row is painted, and the row 137 still belongs to band 63.
  Options.Colors[3] = 15;
  QImage bitmap = NewChartImage(800, 550);
  // Red does not occur in a run from white to blue, so a red pixel afterwards means a row that no
  // band reached.
  bitmap.fill(QColor(kRed));
  DrawGradientBackground(bitmap);
  for (int y = 0; y < 550; ++y) ASSERT_NE(Opaque(bitmap.pixel(799, y)), kRed) << "row " << y;
  // Band 63 covers rows 135 to 137 with 255 - 63 = 192 in red and green. Band 64 starts at row 138
  // with 191.
  EXPECT_EQ(Opaque(bitmap.pixel(10, 137)), Rgb(192, 192, 255));
  EXPECT_EQ(Opaque(bitmap.pixel(10, 138)), Rgb(191, 191, 255));
  EXPECT_EQ(Opaque(bitmap.pixel(0, 0)), kWhite);
  EXPECT_EQ(Opaque(bitmap.pixel(0, 549)), kBlue);
}

TEST_F(GradientsTest, StyleBelowFifteenPaintsNoBackground) {
  Options.Colors[3] = 14;
  QImage bitmap = NewChartImage(800, 550);
  bitmap.fill(QColor(kRed));
  DrawGradientBackground(bitmap);
  EXPECT_EQ(Opaque(bitmap.pixel(400, 275)), kRed);
}

TEST_F(GradientsTest, FourStepFillGoesWhiteSilverGreyThenTheEndColour) {
  // The steps start at bands 0, 56, 131 and 171, and the cases probe both sides of each change.
  // The colour of the last step depends on the number.
  struct Case {
    int k;
    QRgb colour;
  } steps[] = {{0, kWhite},  {55, kWhite}, {56, kSilver}, {130, kSilver},
               {131, kGrey}, {170, kGrey}, {171, kBlack}, {255, kBlack}};
  for (const Case& c : steps) EXPECT_EQ(ProfileBand(16, c.k, false), c.colour) << c.k;

  struct End {
    int number;
    QRgb colour;
  } ends[] = {{15, kBlue}, {17, Rgb(128, 0, 128)}, {18, kYellow}, {19, kRed}, {20, kNavy},
              {21, kGrey}, {26, Rgb(0, 128, 0)}};
  for (const End& e : ends) EXPECT_EQ(ProfileBand(e.number, 200, false), e.colour) << e.number;
  QColor unused;
  // 22 has no stepped fill, while 21 has a stepped one but no smooth one.
  EXPECT_FALSE(ProfileGradientColor(22, 0, false, unused));
  EXPECT_FALSE(ProfileGradientColor(21, 0, true, unused));
}

TEST_F(GradientsTest, SmoothFillTable) {
  // For 26, red is 128 + 127 x (115 - k) / 255 up to band 150, so 185 at band 0 and 111 at band
  // 150, while green and blue fall as 185 - k. At band 151 a second run begins, in which red and
  // blue sink to 0 and green climbs from 43 to 147.
  struct Case {
    int number, k;
    QRgb colour;
  } cases[] = {
      {15, 0, kWhite},
      {15, 255, kBlue},
      {17, 255, Rgb(138, 71, 143)},
      {18, 255, Rgb(233, 233, 65)},
      {20, 0, kWhite},
      {20, 255, kNavy},
      // GreenMaroon: the red share wraps past 115 (127 x -35 / 255 = -17.4).
      {26, 0, Rgb(185, 185, 185)},
      {26, 115, Rgb(128, 70, 70)},
      {26, 150, Rgb(111, 35, 35)},
      {26, 151, Rgb(104, 43, 52)},
      {26, 255, Rgb(0, 147, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(ProfileBand(c.number, c.k, true), c.colour) << c.number << " " << c.k;
}

TEST_F(GradientsTest, FillUnderTheProfileRunsFromBelowThePeakToTheBaseline) {
  UseF1ChartGeometry();
  Options.Colors[6] = 16;
  // Despite its name, the switch gives the four steps when it is false.
  Options.SteppedGradient = false;       // four steps
  ASSERT_EQ(ProfileGradientTop(), 355);  // 550 - 80 + 5 - 120

  ChartBitmap = NewChartImage(800, 550);
  ChartBitmap.fill(QColor(kRed));
  {
    // The braces end the canvas before the pixels of ChartBitmap are read.
    GdiCanvas canvas(ChartBitmap);
    DrawGradientUnderProfile(context_, canvas);
  }
  // 115 rows from 335: bands 0..55 end at 360, ..130 at 394, ..170 at 412.
  struct Probe {
    // A band starts at 335 + 115 x k / 256, rounded: band 131 at 335 + 59 = 394 and band 171 at
    // 335 + 77 = 412. Rows 334 and 450 must keep the red, as they lie just outside the fill.
    int y;
    QRgb colour;
  } probes[] = {{334, kRed},  {335, kWhite}, {359, kWhite}, {360, kSilver}, {393, kSilver},
                {394, kGrey}, {411, kGrey},  {412, kBlack}, {449, kBlack},  {450, kRed}};
  for (const Probe& p : probes) {
    EXPECT_EQ(Opaque(ChartBitmap.pixel(0, p.y)), p.colour) << "row " << p.y;
    EXPECT_EQ(Opaque(ChartBitmap.pixel(799, p.y)), p.colour) << "row " << p.y;
  }
}

TEST_F(GradientsTest, TheFaceTextureTakesTheThreeDFillColour) {
  UseF1ChartGeometry();
  Options.Colors[6] = 16;
  Options.Fill3DColor = 18;
  Options.SteppedGradient = false;
  ChartBitmap = NewChartImage(800, 550);
  QImage face = NewChartImage(800, 550);
  // The canvas lies on an image other than ChartBitmap, and the fill then takes Fill3DColor
  // instead of Colors[6]. Row 440 is in the last step, where 16 would give black and 18 gives
  // yellow.
  GdiCanvas canvas(face);
  DrawGradientUnderProfile(context_, canvas);
  EXPECT_EQ(Opaque(canvas.Image().pixel(400, 440)), kYellow);
}

TEST_F(GradientsTest, NoFillDrawsNeitherGradientNorLayer) {
  UseF1ChartGeometry();
  // FillStyle 1 overrules Colors[6], although 15 is a valid gradient number.
  Options.FillStyle = 1;
  Options.Colors[6] = 15;
  ChartBitmap = NewChartImage(800, 550);
  ChartBitmap.fill(QColor(kRed));
  {
    GdiCanvas canvas(ChartBitmap);
    DrawGradientUnderProfile(context_, canvas);
    DrawLayerPicture(context_, canvas, 1);
  }
  for (int y : {0, 340, 400, 449}) EXPECT_EQ(Opaque(ChartBitmap.pixel(300, y)), kRed) << y;
}

TEST_F(GradientsTest, LayerPicturesAreTakenFromTheLibraryOnce) {
  // Other tests of the same run may have fetched some pictures already.
  const int before = LayerPictureLoadCount();
  for (int i = 1; i <= 5; ++i) ASSERT_FALSE(LayerPicture(i).isNull()) << "LAYER " << i;
  EXPECT_TRUE(LayerPicture(0).isNull());
  EXPECT_TRUE(LayerPicture(6).isNull());
  const int loads = LayerPictureLoadCount();
  // A picture that is already kept is not loaded again, so the exact number depends on the tests
  // that ran before.
  EXPECT_LE(loads - before, 5);

  QImage target = NewChartImage(800, 550);
  for (int round = 0; round < 3; ++round) {
    GdiCanvas canvas(target);
    for (int i = 1; i <= 5; ++i) DrawLayerPicture(context_, canvas, i);
  }
  EXPECT_EQ(LayerPictureLoadCount(), loads);
  // Not even a missing library makes a kept picture go away.
  SetMakerLibraryFolder(QStringLiteral("/nonexistent-folder"));
  EXPECT_FALSE(LayerPicture(3).isNull());
}

// Under the profile a layer picture must read as a fill, not as the white
// chart background: each has a clear mean colour of its own.
TEST_F(GradientsTest, LayerPicturesStandOutFromTheWhiteBackground) {
  QList<QColor> means;
  for (int i = 1; i <= 5; ++i) {
    const QImage layer = LayerPicture(i).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(layer.isNull()) << i;
    // A 32-bit sum of channel values would overflow from about 8.4 million pixels on.
    qint64 r = 0, g = 0, b = 0;
    for (int y = 0; y < layer.height(); ++y)
      for (int x = 0; x < layer.width(); ++x) {
        const QRgb p = layer.pixel(x, y);
        r += qRed(p), g += qGreen(p), b += qBlue(p);
      }
    const qint64 n = qint64(layer.width()) * layer.height();
    const QColor mean(int(r / n), int(g / n), int(b / n));
    // Lightness runs from 0 to 255, and white has 255.
    EXPECT_LE(mean.lightness(), 200) << "LAYER " << i << " " << qPrintable(mean.name());
    means << mean;
  }
  for (int i = 0; i < 5; ++i)
    for (int j = i + 1; j < 5; ++j) {
      const int distance = std::abs(means[i].red() - means[j].red()) + std::abs(means[i].green() - means[j].green()) +
                           std::abs(means[i].blue() - means[j].blue());
      // The distance is the sum of three channel differences, 765 at most. Each of the ten pairs
      // is compared once.
      EXPECT_GE(distance, 60) << "LAYER " << i + 1 << " and " << j + 1;
    }
}

TEST_F(GradientsTest, LayerPictureIsStretchedOverTheChart) {
  const QImage layer = LayerPicture(2);
  ASSERT_FALSE(layer.isNull());
  QImage profil = NewChartImage(800, 550);
  context_.Profil = &profil;
  QImage target = NewChartImage(800, 550);
  target.fill(QColor(kRed));
  {
    GdiCanvas canvas(target);
    DrawLayerPicture(context_, canvas, 2);
  }
  // Without further arguments scaled() ignores the aspect ratio and does not smooth. The drawing
  // has to stretch in the same way for single pixels to match exactly.
  const QImage expected = layer.scaled(800, 550).convertToFormat(QImage::Format_RGB32);
  for (const QPoint p : {QPoint(0, 0), QPoint(799, 549), QPoint(400, 300), QPoint(13, 501)})
    EXPECT_EQ(Opaque(target.pixel(p)), Opaque(expected.pixel(p))) << p.x() << "," << p.y();

  // Index 0 and 6 draw nothing.
  target.fill(QColor(kRed));
  {
    GdiCanvas canvas(target);
    DrawLayerPicture(context_, canvas, 0);
    DrawLayerPicture(context_, canvas, 6);
  }
  EXPECT_EQ(Opaque(target.pixel(400, 300)), kRed);
}

// The chart of F1 over a NavyWhite background: the gradient shows where the
// chart is key-coloured, the profile keeps its own fill.
TEST_F(GradientsTest, F1OverANavyWhiteBackground) {
  Options.Colors[3] = 20;
  QImage profil = NewChartImage(800, 550);
  // Green is none of the colours expected below, so a match shows that the chart painted over it.
  profil.fill(Qt::green);
  context_.Profil = &profil;
  DrawProfile2D(context_);
  // Row 1 belongs to band 0 and row 549 to band 255. (400, 400) lies between the peak at 330 and
  // the baseline at 450, inside the profile.
  EXPECT_EQ(Opaque(profil.pixel(2, 1)), kNavy);
  EXPECT_EQ(Opaque(profil.pixel(2, 549)), kWhite);
  EXPECT_EQ(Opaque(profil.pixel(400, 400)), kRed);
  EXPECT_TRUE(BackgroundBitmap.isNull());
}

// The same with a gradient under the profile: it shows below the profile
// line, the chart's own background above it.
TEST_F(GradientsTest, F1WithAGradientFillUnderTheProfile) {
  Options.Colors[6] = 20;
  // Off at first, so the check after the drawing shows that DrawProfile2D() turns it on itself.
  Options.GradientFill = false;
  QImage profil = NewChartImage(800, 550);
  context_.Profil = &profil;
  DrawProfile2D(context_);
  EXPECT_TRUE(Options.GradientFill);
  // F1: the peak at (400, 330), the baseline at 450; the fill's 115 rows
  // start at 335, so row 448 = 335 + MulDiv(115, 252, 256) is band 252.
  QColor band;
  // Red and green are 255 - 252 = 3, and blue is 128 + 127 x 3 / 255 = 129.49, so 129. With 256
  // bands on 115 rows many bands are empty: band 251 starts at row 448 too and gets no row.
  ASSERT_TRUE(ProfileGradientColor(20, 252, true, band));
  EXPECT_EQ(band.rgb(), qRgb(3, 3, 129));
  EXPECT_EQ(Opaque(profil.pixel(400, 448)), band.rgb());
  EXPECT_EQ(Opaque(profil.pixel(600, 200)), kWhite);
  EXPECT_NE(Opaque(profil.pixel(400, 400)), kWhite);
  EXPECT_NE(Opaque(profil.pixel(400, 400)), kRed);
}

TEST_F(GradientsTest, ProfileIconIsCentredNearThePoint) {
  QImage icon(14, 14, QImage::Format_RGB32);
  icon.fill(QColor(kBlue));
  context_.YearIcons = {QImage(), icon};
  QImage profil = NewChartImage(100, 100);
  context_.Profil = &profil;
  DrawProfileIcon(context_, 20, 30, 1);
  // 14 pixels centred on (20, 30) start at (20 - 7, 30 - 7) = (13, 23) and end with (26, 36).
  // Columns 12 and 27 are just outside.
  EXPECT_EQ(Opaque(profil.pixel(13, 23)), kBlue);
  EXPECT_EQ(Opaque(profil.pixel(26, 36)), kBlue);
  EXPECT_EQ(Opaque(profil.pixel(12, 23)), kWhite);
  EXPECT_EQ(Opaque(profil.pixel(27, 36)), kWhite);

  profil.fill(Qt::white);
  // 2 is past the end of the list, -1 lies before it and 0 holds a null image. None of them may
  // draw or fail.
  DrawProfileIcon(context_, 20, 30, 2);
  DrawProfileIcon(context_, 20, 30, -1);
  DrawProfileIcon(context_, 20, 30, 0);
  EXPECT_EQ(Opaque(profil.pixel(20, 30)), kWhite);
}

TEST_F(GradientsTest, ScreenColorDepthIsTheContexts) {
  context_.ScreenDepth = 8;
  EXPECT_EQ(ScreenColorDepth(context_), 8);
  // The scope refers to context_ and does not copy it, so the depth set afterwards is the one
  // found by the call without an argument.
  ScopedRenderContext scoped(context_);
  context_.ScreenDepth = 16;
  EXPECT_EQ(ScreenColorDepth(), 16);
}

}  // namespace
