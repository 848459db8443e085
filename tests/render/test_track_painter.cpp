/*
 * Draws GPS tracks into in-memory images and checks what TGPSPaint leaves behind: pixels, logged
 * texts, picture sizes, files and hook calls. The fixture resets the shared recording, settings,
 * colours, map file path and current render context around a test, because the painter depends on
 * these globals as well as on its own point arrays. Many tests take the synthetic track from
 * MakeT1, change what the case is about, draw it through DrawT1 and probe pixels at positions
 * computed by T1. MakeT1 overwrites sample values in the recording, so values special to a case go
 * in after it. DrawPosition and the animation work on the sketch that an earlier DrawTrack left in
 * Bitmap.
 */
#include "render/track_painter.h"

#include "model/geo_utils.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "render/altitude_profile_small.h"
#include "render/gdi_compat.h"
#include "render/image_lists.h"
#include "render/palette.h"
#include "render/render_context.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>

#include <memory>

namespace {

constexpr QRgb kMaroon = 0xFF800000;
constexpr QRgb kNavy = 0xFF000080;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kSilver = 0xFFC0C0C0;
constexpr QRgb kYellow = 0xFFFFFF00;
constexpr QRgb kTeal = 0xFF008080;

// Formats a colour as text for failure messages; the comparisons themselves work on the QRgb
// values.
QString Rgb(QRgb c) { return QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c)); }

::testing::AssertionResult PixelIs(const QImage& image, int x, int y, QRgb expected) {
  // The bounds are tested first because QImage::pixel has no meaningful result outside the
  // picture. A picture of the wrong size then fails with a message about the position instead of a
  // misleading colour.
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
    return ::testing::AssertionFailure() << "(" << x << "," << y << ") outside the picture";
  // The alpha byte is forced to opaque on both sides, so a picture with an alpha channel compares
  // by red, green and blue alone.
  const QRgb got = image.pixel(x, y) | 0xFF000000;
  if (got == (expected | 0xFF000000)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << Rgb(got).toStdString() << ", expected "
                                       << Rgb(expected).toStdString();
}

// Counts exact matches, ignoring alpha. Blended edge pixels do not count, so the result can be
// lower than the area a shape appears to cover.
int CountPixels(const QImage& image, QRgb color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) | 0xFF000000) == (color | 0xFF000000)) ++n;
  return n;
}

QImage Solid(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return image;
}

// Gives a test an empty recording, a private render context and a text log. Painters made by
// MakeT1 hold a pointer to context_, and context_ points to log_, so both have to outlive the
// painters; as fixture members they do, since the painters are locals of the test bodies.
class TrackPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The model has to exist before MakeFree and the tests write to Recording and RecordingInfo.
    AllocateRecordingModel();
    settings_.emplace();
    // WorkingColors is a global that the surface colouring test overwrites, so a copy is kept for
    // TearDown.
    savedWorking_ = WorkingColors;
    MakeFree();
    // The comma makes number formatting visible: distances are expected as "1,50 km", while
    // coordinates are expected with a point whatever the separator is.
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    GPSCoordList.Clear();
    context_.Log = &log_;
    previous_ = SetCurrentRenderContext(&context_);
  }
  void TearDown() override {
    // The previous context goes back first, because context_ dies with the fixture and the global
    // pointer must not be left on it.
    SetCurrentRenderContext(previous_);
    // A path set here takes precedence over the data folder, so one left over from a test would
    // redirect the map pictures of later ones.
    SetGPSMapFile(QString());
    GPSCoordList.Clear();
    MakeFree();
    settings_.reset();
    WorkingColors = savedWorking_;
  }

  // T1: 11 points at 48.00 + 0.01 k / 11.00 + 0.01 k, the box exactly these,
  // with an 11-sample recording.
  std::unique_ptr<TGPSPaint> MakeT1(int points = 11) {
    // Points and samples share the index k: point k of the painter belongs to sample k of the
    // recording. Sample k lies at 0.5 k km and 60 k seconds, with altitude 300 + 10 k, speed 20 +
    // k and heart rate 120 + k, so sample 3 reads 1.5 km, 330 m, 23 and 123. Comments, snapshots,
    // symbols and surface codes are left alone, so they survive a second call within the same
    // test.
    auto painter = std::make_unique<TGPSPaint>();
    painter->Context = &context_;
    for (int k = 0; k < points; ++k) {
      const float lat = 48.00f + 0.01f * k;
      const float lon = 11.00f + 0.01f * k;
      painter->Latitude[k] = lat;
      painter->Longitude[k] = lon;
      painter->Altitude[k] = 300 + 10 * k;
    }
    painter->PointCount = points;
    // The box is read back from the stored floats rather than written as 48.1 or 11.1, so the
    // first and last points lie exactly on its edges and project onto the margin without a
    // rounding difference. This needs at least one point.
    painter->MinLat = painter->Latitude[0];
    painter->MaxLat = painter->Latitude[points - 1];
    painter->MinLon = painter->Longitude[0];
    painter->MaxLon = painter->Longitude[points - 1];
    for (int k = 0; k < points; ++k) {
      Recording->Altitude[k] = 300 + 10 * k;
      Recording->Distance[k] = 0.5 * k;
      Recording->Speed[k] = 20.0 + k;
      Recording->HeartRate[k] = 120 + k;
      Recording->Seconds[k] = 60 * k;
    }
    LastSample = points - 1;
    RecordingInfo->MaxAltitude = 300 + 10 * (points - 1);
    RecordingInfo->Distance = 0.5 * (points - 1);
    RecordingInfo->TourName = QStringLiteral("Runde am See");
    RecordingInfo->Date = QStringLiteral("12.05.2024");
    return painter;
  }

  // Point k of T1 drawn on a 500 x 500 window sketch.
  static QPoint T1(int k) { return QPoint(50 + 40 * k, 450 - 40 * k); }

  QImage DrawT1(TGPSPaint& painter, int zoom = 2) {
    QImage target = Solid(500, 500, Qt::white);
    // EXPECT rather than ASSERT, because the fatal Google Test macros can only be used in
    // functions that return void. After a failure the caller still gets the image.
    EXPECT_TRUE(painter.DrawTrack(500, 500, &target, zoom));
    return target;
  }

  RenderContext context_;
  TextLog log_;

 private:
  RenderContext* previous_ = nullptr;
  std::optional<OptionsGuard> settings_;
  TWorkingColors savedWorking_;
};

}  // namespace

TEST_F(TrackPainterTest, StartsWithTheDocumentedSettings) {
  TGPSPaint painter;
  EXPECT_TRUE(painter.GeoReload);
  EXPECT_EQ(painter.GeoCategories, 0);
  EXPECT_EQ(painter.BackgroundStyle, 23);
  EXPECT_EQ(painter.AnimationDelay, 50u);
  EXPECT_EQ(painter.Mode, 0);
  EXPECT_TRUE(painter.ShowMaxAltitude);
  EXPECT_FALSE(painter.DirectionArrows);
  EXPECT_DOUBLE_EQ(painter.ArrowSpacing, 5.0);
  // The empty box is inverted, with the maximum far below and the minimum far above any
  // coordinate, so the first point compared with it replaces both bounds.
  EXPECT_EQ(painter.MaxLat, -999999.0f);
  EXPECT_EQ(painter.MinLat, 999999.0f);
  EXPECT_EQ(painter.PointCount, 0);
}

TEST_F(TrackPainterTest, T1PointsLandAtTheirProjectedPositionsInMaroon) {
  auto painter = MakeT1();
  const QImage target = DrawT1(*painter);
  ASSERT_EQ(target.size(), QSize(500, 500));
  EXPECT_EQ(painter->Bitmap.size(), QSize(500, 500));
  EXPECT_EQ(painter->Margin, 50);
  // With margin 50 the box spans 400 pixels each way, so a tenth of it is 40. Point 3 lies at 50 +
  // 120 = 170 across and 450 - 120 = 330 down; y falls as latitude rises because image rows count
  // downwards.
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(painter->PointPosition(k, 500), T1(k)) << k;
  // The ends are left out because the marker circles around points 0 and 9 cover the line there.
  for (int k = 2; k <= 8; ++k) EXPECT_TRUE(PixelIs(target, T1(k).x(), T1(k).y(), kMaroon)) << k;
  // Between points 4 and 5, and wider than one pixel but not much more.
  EXPECT_TRUE(PixelIs(target, 230, 270, kMaroon));
  EXPECT_TRUE(PixelIs(target, 231, 270, kMaroon));
  EXPECT_TRUE(PixelIs(target, 229, 270, kMaroon));
  // Four pixels to the right of the line's centre is already background, which bounds the pen
  // width from above.
  EXPECT_TRUE(PixelIs(target, 234, 270, kWhite));
  EXPECT_TRUE(PixelIs(target, 400, 400, kWhite));
  // The frame's vertical and horizontal axes.
  EXPECT_TRUE(PixelIs(target, 50, 300, kBlack));
  EXPECT_TRUE(PixelIs(target, 300, 450, kBlack));
  EXPECT_TRUE(PixelIs(target, 47, 50, kBlack));    // tick at the top, outwards
  EXPECT_TRUE(PixelIs(target, 250, 447, kBlack));  // tick in the middle, upwards
}

TEST_F(TrackPainterTest, T1TextsOfFrameNameAndDate) {
  auto painter = MakeT1();
  DrawT1(*painter);
  const TextLogEntry* name = log_.First(QStringLiteral("Runde am See"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(QPoint(name->X, name->Y), QPoint(10, 10));
  EXPECT_EQ(name->PointSize, 14);
  EXPECT_TRUE(name->Bold);
  EXPECT_EQ(name->Family, QStringLiteral("Arial"));
  const TextLogEntry* date = log_.First(QStringLiteral("12.05.2024"));
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(QPoint(date->X, date->Y), QPoint(10, 485));

  // QString::number writes a point in any locale, so the expected text is converted to the comma
  // set in SetUp.
  auto km = [](double value) { return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); };
  // The height of the box is measured along a meridian and its width along the northern edge at
  // 48.1 degrees. A tenth of a degree is about 11.1 km northwards but only about 7.4 km eastwards
  // at this latitude; the two asserts below guard against swapped coordinates.
  const double northSouth = GreatCircleKm(48.0f, 48.1f, 11.1f, 11.1f);
  const double eastWest = GreatCircleKm(48.1f, 48.1f, 11.0f, 11.1f);
  ASSERT_GT(northSouth, 11.0);
  ASSERT_LT(eastWest, 8.0);
  struct Label {
    QString text;
    int x, y;
    unsigned align;
  } labels[] = {
      {km(northSouth), 10, 40, TA_LEFT},         {km(northSouth / 2), 10, 240, TA_LEFT},
      {QStringLiteral("km "), 10, 460, TA_LEFT}, {km(eastWest), 450, 460, TA_CENTER},
      {km(eastWest / 2), 250, 460, TA_CENTER},
  };
  // The full length stands at the far end of an axis and half of it at the middle. On the vertical
  // axis, which runs from y 50 to y 450, the texts sit 10 pixels above their ticks: 40 and 240.
  for (const Label& l : labels) {
    const TextLogEntry* e = log_.First(l.text);
    ASSERT_NE(e, nullptr) << l.text.toStdString() << " in " << log_.Texts().join('|').toStdString();
    EXPECT_EQ(QPoint(e->X, e->Y), QPoint(l.x, l.y)) << l.text.toStdString();
    EXPECT_EQ(e->Align, l.align) << l.text.toStdString();
    EXPECT_EQ(e->PointSize, 7);
  }
}

TEST_F(TrackPainterTest, MarkersStandOnTheFirstAndTheNextToLastPoint) {
  // Pictures 17 and 15 are the ones drawn as start and end markers, so the list needs 18 entries.
  // Plain colours that occur nowhere else in the sketch make them easy to find.
  context_.Symbols.resize(18);
  context_.Symbols[17] = Solid(4, 4, QColor(0, 255, 0));
  context_.Symbols[15] = Solid(4, 4, QColor(255, 0, 255));
  auto painter = MakeT1();
  const QImage target = DrawT1(*painter);
  // The white marker circles cover the track where they stand.
  EXPECT_TRUE(PixelIs(target, 418, 82, kWhite));  // around point 9
  EXPECT_TRUE(PixelIs(target, 60, 440, kWhite));  // around point 0
  // Start image 17 at (x, y - 16), end image 15 at (x, y - 15).
  EXPECT_TRUE(PixelIs(target, 50, 434, 0xFF00FF00));
  EXPECT_TRUE(PixelIs(target, 53, 437, 0xFF00FF00));
  // Point 9 is at (410, 90), so the picture starts at y 90 - 15 = 75 and its last pixel is (413,
  // 78).
  EXPECT_TRUE(PixelIs(target, 410, 75, 0xFFFF00FF));
  EXPECT_TRUE(PixelIs(target, 413, 78, 0xFFFF00FF));
  // All 4 x 4 pixels are still there, so nothing drawn later covers the end marker.
  EXPECT_EQ(CountPixels(target, 0xFFFF00FF), 16);
}

// The point editor's thumbnail draws outside the main window's drawing, with
// no context of its own: the start flag still shows its built-in picture.
TEST_F(TrackPainterTest, APainterWithoutContextDrawsTheBuiltInMarkerPictures) {
  // Both ways to a context are closed: the global one here and the painter's own below. TearDown
  // puts the previous global context back.
  SetCurrentRenderContext(nullptr);
  auto painter = MakeT1();
  painter->Context = nullptr;
  painter->Mode = 2;
  QImage target = Solid(214, 214, Qt::white);
  ASSERT_TRUE(painter->DrawTrack(target.width(), target.height(), &target, 0));
  const QImage flag = BuiltInSymbolList()[17];
  // The offset of 16 rows is the one the start marker has when its picture comes from a context's
  // symbol list.
  const QPoint at = painter->PointPosition(0, target.height()) - QPoint(0, 16);
  int opaque = 0;
  for (int y = 0; y < flag.height(); ++y)
    for (int x = 0; x < flag.width(); ++x)
      if (qAlpha(flag.pixel(x, y)) == 255) {
        ++opaque;
        EXPECT_TRUE(PixelIs(target, at.x() + x, at.y() + y, flag.pixel(x, y)));
      }
  // Only fully opaque pixels are compared, since the others are blended with what lies beneath.
  // Without this count a missing or fully transparent picture would pass unnoticed.
  EXPECT_GT(opaque, 20);
}

TEST_F(TrackPainterTest, EmptyPainterWritesTheMessageAndPutsMarkersAtTheOrigin) {
  TGPSPaint painter;
  painter.Context = &context_;
  QImage target = Solid(500, 500, Qt::white);
  ASSERT_TRUE(painter.DrawTrack(500, 500, &target, 2));
  const TextLogEntry* message = log_.First(QStringLiteral("Keine verwertbaren Trackdaten!"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(QPoint(message->X, message->Y), QPoint(250, 250));
  EXPECT_EQ(message->Align, TA_CENTER);
  EXPECT_EQ(message->PointSize, 10);
  EXPECT_TRUE(message->Italic);
  // The box of a painter nobody filled counts as 1.0 to 1.0: zero extents.
  EXPECT_EQ(log_.Find(QStringLiteral("0,00")).size(), 4);
  // The vertical axis is black except where the start marker covers it at
  // the axis origin (50, 450).
  EXPECT_TRUE(PixelIs(target, 50, 300, kBlack));
  EXPECT_TRUE(PixelIs(target, 50, 441, kWhite));
  EXPECT_EQ(CountPixels(target, kMaroon), 0);
}

TEST_F(TrackPainterTest, ThumbnailMessageIsSmallerAndFurtherRight) {
  TGPSPaint painter;
  painter.Context = &context_;
  painter.Mode = 2;
  QImage target = Solid(300, 300, Qt::white);
  painter.DrawTrack(300, 300, &target, 2);
  EXPECT_EQ(target.size(), QSize(214, 214));
  const TextLogEntry* message = log_.First(QStringLiteral("Keine verwertbaren Trackdaten!"));
  ASSERT_NE(message, nullptr);
  // The middle of the 214 pixel picture is 107; in the thumbnail the text stands 10 pixels to the
  // right of it.
  EXPECT_EQ(QPoint(message->X, message->Y), QPoint(117, 107));
  EXPECT_EQ(message->PointSize, 7);
}

// A bound of exactly 0 degrees is a valid coordinate and must not be taken for an unset box. One
// case has its eastern edge on the meridian, the other its northern edge on the equator, and both
// have to project like T1.
TEST_F(TrackPainterTest, BoxTouchingTheMeridianOrTheEquatorIsARealBox) {
  struct Case {
    const char* name;
    float lat0, lon0;  // point 0; the track runs 0.1° north-east from it
  } cases[] = {
      {"Greenwich", 51.40f, -0.10f},
      {"equator", -0.10f, 30.00f},
  };
  for (const Case& c : cases) {
    log_.Clear();
    auto painter = MakeT1();
    for (int k = 0; k <= 10; ++k) {
      painter->Latitude[k] = c.lat0 + 0.01f * k;
      painter->Longitude[k] = c.lon0 + 0.01f * k;
    }
    painter->MinLat = c.lat0;
    painter->MinLon = c.lon0;
    // The edge is set to exactly 0 instead of the computed sum, because -0.10f + 0.1f style
    // arithmetic in floats need not produce a clean zero for the other points.
    painter->MaxLat = c.lat0 == -0.10f ? 0.0f : c.lat0 + 0.1f;
    painter->MaxLon = c.lon0 == -0.10f ? 0.0f : c.lon0 + 0.1f;
    // The last point is moved onto the box edge as well, so that it has to land exactly at (450,
    // 50).
    painter->Latitude[10] = painter->MaxLat;
    painter->Longitude[10] = painter->MaxLon;
    const QImage target = DrawT1(*painter);
    EXPECT_EQ(painter->PointPosition(10, 500), QPoint(450, 50)) << c.name;
    EXPECT_EQ(painter->PointPosition(5, 500), QPoint(250, 250)) << c.name;
    EXPECT_TRUE(PixelIs(target, 230, 270, kMaroon)) << c.name;
    EXPECT_EQ(log_.First(QStringLiteral("Keine verwertbaren Trackdaten!")), nullptr);
  }
}

// The zoom codes scale the requested size: -1 divides by 1.1 (500 / 1.1 = 454.5, giving 455), 1
// multiplies by 1.1 and 2 keeps it. Both the sketch and the caller's image take the new size.
TEST_F(TrackPainterTest, ZoomSizesFollowTheTarget) {
  struct Case {
    int zoom;
    QSize expected;
  } cases[] = {{-1, QSize(455, 455)}, {1, QSize(550, 550)}, {2, QSize(500, 500)}};
  for (const Case& c : cases) {
    auto painter = MakeT1();
    QImage target = Solid(500, 500, Qt::white);
    painter->DrawTrack(500, 500, &target, c.zoom);
    EXPECT_EQ(painter->Bitmap.size(), c.expected) << c.zoom;
    EXPECT_EQ(target.size(), c.expected) << c.zoom;
  }
}

TEST_F(TrackPainterTest, PictureAndThumbnailSizesAndColours) {
  {
    auto painter = MakeT1();
    painter->Mode = 2;
    QImage target = Solid(400, 400, Qt::white);
    painter->DrawTrack(400, 400, &target, 2);
    // The thumbnail has a fixed size whatever is asked for. With margin 30 the box spans 214 - 60
    // = 154 pixels, so point 5 lies at 30 + 77 = 107 both ways.
    ASSERT_EQ(target.size(), QSize(214, 214));
    EXPECT_EQ(painter->Margin, 30);
    EXPECT_EQ(painter->GeoFontReduction, 3);
    const QPoint p = painter->PointPosition(5, 214);
    EXPECT_EQ(p, QPoint(107, 107));
    // A pixel 4 left of and 4 below point 5 is on the diagonal towards point 4, where the
    // thumbnail's line is navy instead of maroon.
    EXPECT_TRUE(PixelIs(target, 103, 111, kNavy));
  }
  {
    // With this value Mode 1 draws 300 x 200 although 500 x 500 is requested, and the tour name is
    // not written.
    Options.GpsOptions = 4;
    auto painter = MakeT1();
    painter->Mode = 1;
    QImage target = Solid(500, 500, Qt::white);
    painter->DrawTrack(500, 500, &target, 2);
    EXPECT_EQ(target.size(), QSize(300, 200));
    EXPECT_EQ(log_.First(QStringLiteral("Runde am See")), nullptr);
  }
}

TEST_F(TrackPainterTest, PictureModeTakesTheWallpaper) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  context_.ProgramFolder = dir.path();
  // A fresh painter is made for each draw, so the second call can only get the wallpaper from the
  // file and not from anything the first painter kept.
  auto draw = [&] {
    auto painter = MakeT1();
    painter->Mode = 1;
    painter->BackgroundStyle = 20;
    QImage target = Solid(300, 300, Qt::white);
    painter->DrawTrack(300, 300, &target, 2);
    return target;
  };
  // No wallpaper: the bands of the background style.
  EXPECT_TRUE(PixelIs(draw(), 150, 0, qRgb(0, 0, 200)));

  ASSERT_TRUE(Solid(40, 30, QColor(0, 160, 0)).save(dir.filePath(QStringLiteral("GPS_Wallpaper.jpg")), "JPEG", 95));
  const QImage target = draw();
  ASSERT_EQ(target.size(), QSize(300, 300));
  // The wallpaper is just 40 x 30, so these probes near three edges of the 300 x 300 picture also
  // show that it covers the whole area. JPEG is lossy, hence limits instead of exact colours.
  for (const QPoint& p : {QPoint(150, 1), QPoint(5, 295), QPoint(295, 150)}) {
    const QColor c = QColor::fromRgb(target.pixel(p));
    EXPECT_GT(c.green(), 130) << p.x() << "," << p.y();
    EXPECT_LT(c.red(), 40) << p.x() << "," << p.y();
    EXPECT_LT(c.blue(), 40) << p.x() << "," << p.y();
  }
}

TEST_F(TrackPainterTest, BackgroundBandsByStyle) {
  struct Case {
    int style;
    QRgb top, bottom;
  } cases[] = {
      {15, qRgb(255, 255, 255), qRgb(0, 0, 255)},     {16, qRgb(255, 255, 255), qRgb(58, 46, 50)},
      {19, qRgb(255, 255, 255), qRgb(223, 33, 17)},   {20, qRgb(0, 0, 200), qRgb(255, 255, 255)},
      {22, qRgb(178, 178, 178), qRgb(255, 255, 255)}, {23, qRgb(255, 255, 255), qRgb(255, 255, 255)},
      {24, qRgb(255, 255, 255), qRgb(178, 178, 178)}, {26, qRgb(255, 255, 189), qRgb(255, 255, 255)},
  };
  for (const Case& c : cases) {
    TGPSPaint painter;
    // FillBackground works on Bitmap directly, so the picture is provided by hand here and neither
    // a context nor points are needed. Black is not an expected colour, so an unpainted row fails.
    painter.Bitmap = Solid(500, 500, Qt::black);
    painter.FillBackground(uint8_t(c.style));
    EXPECT_TRUE(PixelIs(painter.Bitmap, 250, 1, c.top)) << c.style;
    EXPECT_TRUE(PixelIs(painter.Bitmap, 250, 499, c.bottom)) << c.style;
  }
  // Through DrawTrack: style 20 on the T1 sketch.
  auto painter = MakeT1();
  painter->BackgroundStyle = 20;
  const QImage target = DrawT1(*painter);
  EXPECT_TRUE(PixelIs(target, 250, 1, qRgb(0, 0, 200)));
  EXPECT_TRUE(PixelIs(target, 250, 499, kWhite));
}

// In compact mode the background follows one pixel of the profile picture and BackgroundStyle is
// ignored. The grey found there is mapped to white, silver or mid grey: 233 and above give white
// here, 200 and 182 give silver, 100 gives 0x808080.
TEST_F(TrackPainterTest, CompactBackgroundMatchesTheProfilePicture) {
  struct Case {
    int grey;  // all three channels of the profile pixel
    QRgb expected;
  } cases[] = {{255, kWhite}, {233, kWhite}, {200, kSilver}, {182, kSilver}, {100, 0xFF808080}};
  for (const Case& c : cases) {
    QImage profile = Solid(200, 100, Qt::black);
    // The sampled pixel is 10 columns from the right edge at half height. The rest is black, so
    // reading any other position would not give the expected colours.
    profile.setPixel(190, 50, qRgb(c.grey, c.grey, c.grey));
    context_.Profil = &profile;
    TGPSPaint painter;
    painter.Context = &context_;
    painter.Compact = true;
    EXPECT_EQ(painter.MatchedBackgroundColor().rgb(), c.expected) << c.grey;
    painter.Bitmap = Solid(50, 50, Qt::black);
    painter.FillBackground(20);
    EXPECT_TRUE(PixelIs(painter.Bitmap, 25, 1, c.expected)) << c.grey;
  }
  // The pointer refers to an image local to the loop body and has to be cleared before the next
  // painter uses the context. Without a profile picture the match falls back to white.
  context_.Profil = nullptr;
  TGPSPaint painter;
  painter.Context = &context_;
  EXPECT_EQ(painter.MatchedBackgroundColor().rgb(), kWhite);
}

// The minimum returned is the lowest altitude after point 0, less 50 m, and the step is chosen by
// the distance from there to the highest one. For {5000, 100, 650} the minimum is 50 and the range
// 600, which gives 15; including point 0 would have given a range of 4950 and 30. The cases sit on
// both sides of the limits, and from 9000 the step is 10 again.
TEST_F(TrackPainterTest, AltitudeColorStepLeavesOutPointZero) {
  struct Case {
    std::vector<int32_t> altitudes;
    int32_t minAltitude, step;
  } cases[] = {
      {{5000, 100, 650}, 50, 15}, {{0, 1000, 1000}, 950, 10}, {{0, 1000, 1399}, 950, 10},  // range 499
      {{0, 1000, 1450}, 950, 15},                                                          // 500
      {{0, 1000, 1750}, 950, 15},                                                          // 800
      {{0, 1000, 1751}, 950, 20},                                                          // 801
      {{0, 1000, 1950}, 950, 20},                                                          // 1000
      {{0, 1000, 1951}, 950, 25},                                                          // 1001
      {{0, 1000, 3949}, 950, 25},                                                          // 2999
      {{0, 1000, 3950}, 950, 30},                                                          // 3000
      {{0, 1000, 5950}, 950, 35},                                                          // 5000
      {{0, 1000, 7950}, 950, 40},                                                          // 7000
      {{0, 1000, 9950}, 950, 10},                                                          // 9000
      {{7000}, -999, 10},                                                                  // no point after point 0
  };
  for (const Case& c : cases) {
    auto painter = std::make_unique<TGPSPaint>();
    for (size_t k = 0; k < c.altitudes.size(); ++k) painter->Altitude[k] = c.altitudes[k];
    painter->PointCount = int32_t(c.altitudes.size());
    int32_t minAltitude = 0;
    EXPECT_EQ(painter->AltitudeColorStep(minAltitude), c.step) << c.altitudes.back();
    EXPECT_EQ(minAltitude, c.minAltitude) << c.altitudes.back();
  }
}

// The free side grows to match the ratio, is limited to the main window less 100 pixels, and the
// other side follows. For 20 to 10 the width would be 1000, is cut to 700, and the height becomes
// 350. Width and Height both end as the shorter side of the fitted size.
TEST_F(TrackPainterTest, FitToAspectWidensOrHeightensWithinTheMainWindow) {
  context_.MainWindowSize = QSize(800, 600);
  struct Case {
    double eastWest, northSouth;
    QSize expected;
    int width;  // Width and Height after the fitting
  } cases[] = {
      {20, 10, QSize(700, 350), 350},
      {10, 20, QSize(250, 500), 250},
      {10, 10, QSize(500, 500), 500},
      {10, 0, QSize(500, 500), 500},  // no north-south extent: ratio 1
  };
  for (const Case& c : cases) {
    TGPSPaint painter;
    painter.Context = &context_;
    painter.FitSize = QSize(500, 500);
    int width = 500, height = 500;
    uint8_t tries = 0;
    EXPECT_TRUE(painter.FitToAspect(width, height, tries, c.eastWest, c.northSouth));
    EXPECT_EQ(painter.FitSize, c.expected) << c.eastWest << "/" << c.northSouth;
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.width);
    EXPECT_EQ(tries, 0);
  }
}

TEST_F(TrackPainterTest, FitToAspectGrowsTheBoxOnlyForThePicture) {
  context_.MainWindowSize = QSize(800, 600);
  for (uint8_t mode : {0, 1, 2}) {
    TGPSPaint painter;
    painter.Context = &context_;
    painter.Mode = mode;
    painter.MinLat = 48.0f;
    painter.MaxLat = 48.1f;
    painter.MinLon = 11.0f;
    painter.MaxLon = 11.1f;
    painter.FitSize = QSize(500, 500);
    int width = 500, height = 500;
    uint8_t tries = 0;
    // A ratio of 100 gives 700 x 7 within the window, far too thin, so the side is raised to 100.
    // In Mode 1 the box also grows by 0.01 degrees on each side and the result is false, which
    // tells the caller to work out the extents again; tries counts these rounds. The other modes
    // accept the shape as it is.
    const bool done = painter.FitToAspect(width, height, tries, 100, 1);
    EXPECT_EQ(width, 100) << int(mode);
    if (mode == 1) {
      EXPECT_FALSE(done);
      EXPECT_EQ(tries, 1);
      EXPECT_FLOAT_EQ(painter.MaxLat, 48.11f);
      EXPECT_FLOAT_EQ(painter.MinLat, 47.99f);
      EXPECT_FLOAT_EQ(painter.MaxLon, 11.11f);
      EXPECT_FLOAT_EQ(painter.MinLon, 10.99f);
    } else {
      EXPECT_TRUE(done) << int(mode);
      EXPECT_EQ(tries, 0);
      EXPECT_FLOAT_EQ(painter.MaxLat, 48.1f);
      EXPECT_EQ(painter.FitSize.height(), 150);
    }
  }
}

// The longer direction stretches its own side of FitSize: 30 to 10 makes 300 into 900, and 10 to
// 25 makes 200 into 500. The return value tells the direction, 1 for wider, 2 for higher and 0 for
// equal extents. The counter goes up on each call, even when the size does not change.
TEST_F(TrackPainterTest, ApplyAspectRatioCountsAndScales) {
  TGPSPaint painter;
  painter.FitSize = QSize(300, 200);
  uint8_t counter = 0;
  EXPECT_EQ(painter.ApplyAspectRatio(counter, 30, 10), 1);
  EXPECT_EQ(painter.FitSize, QSize(900, 200));
  EXPECT_EQ(painter.ApplyAspectRatio(counter, 10, 25), 2);
  EXPECT_EQ(painter.FitSize, QSize(900, 500));
  EXPECT_EQ(painter.ApplyAspectRatio(counter, 0, 5), 2);  // zero east-west: ratio 1
  EXPECT_EQ(painter.FitSize, QSize(900, 500));
  EXPECT_EQ(painter.ApplyAspectRatio(counter, 7, 7), 0);
  EXPECT_EQ(painter.FitSize, QSize(900, 500));
  EXPECT_EQ(counter, 4);
}

TEST_F(TrackPainterTest, ZoomZeroFitsTheSketchToTheTrack) {
  context_.MainWindowSize = QSize(1024, 768);
  auto painter = MakeT1();
  // Twice as wide as high: the sketch widens to keep the shape.
  for (int k = 0; k <= 10; ++k) painter->Longitude[k] = 11.0f + 0.03f * k;
  painter->MaxLon = painter->Longitude[10];
  // Without a target the result is found in Bitmap alone.
  ASSERT_TRUE(painter->DrawTrack(400, 400, nullptr, 0));
  EXPECT_EQ(painter->Bitmap.height(), 400);
  EXPECT_GT(painter->Bitmap.width(), 400);
  EXPECT_LE(painter->Bitmap.width(), 924);
  EXPECT_NEAR(double(painter->Bitmap.width()) / 400, painter->AspectX, 0.01);

  // A track a hundred times wider than high never allocates a picture of
  // that width.
  auto thin = MakeT1();
  // One degree of longitude against a thousandth of a degree of latitude: scaling the width freely
  // from 500 pixels would ask for hundreds of thousands of columns.
  for (int k = 0; k <= 10; ++k) {
    thin->Latitude[k] = 48.0f + 0.0001f * k;
    thin->Longitude[k] = 11.0f + 0.1f * k;
  }
  thin->MaxLat = thin->Latitude[10];
  thin->MaxLon = thin->Longitude[10];
  ASSERT_TRUE(thin->DrawTrack(500, 500, nullptr, 0));
  EXPECT_GT(thin->Bitmap.width(), 0);
  EXPECT_LE(thin->Bitmap.width(), 8192);
  EXPECT_GT(thin->Bitmap.height(), 0);
}

// Angles count anticlockwise from east as seen on the screen. Image rows grow downwards, so a
// negative dy points up and gives 90 degrees; no movement at all gives 0 rather than an undefined
// angle.
TEST_F(TrackPainterTest, ArrowDirectionAndCorners) {
  struct Direction {
    int dx, dy;
    double degrees;
  } directions[] = {{10, 0, 0},     {10, -10, 45}, {0, -10, 90},  {-10, -10, 135}, {-10, 0, 180},
                    {-10, 10, 225}, {0, 10, 270},  {10, 10, 315}, {0, 0, 0},       {20, -10, 26.565}};
  for (const Direction& d : directions)
    EXPECT_NEAR(TGPSPaint::ArrowDirection(d.dx, d.dy), d.degrees, 0.001) << d.dx << "," << d.dy;

  struct Corners {
    QPoint tail, tip, c1, c2;
  } corners[] = {
      // East: 12 px back at ±22°: 12 cos 22° = 11.13, 12 sin 22° = 4.50.
      {QPoint(0, 100), QPoint(100, 100), QPoint(89, 96), QPoint(89, 104)},
      // North (screen up): the corners lie below the tip.
      {QPoint(100, 200), QPoint(100, 100), QPoint(96, 111), QPoint(104, 111)},
      // West.
      {QPoint(200, 100), QPoint(100, 100), QPoint(111, 104), QPoint(111, 96)},
  };
  // Rounding explains the uneven corners of the eastward arrow: 12 sin 22° is 4.495, so 100 -
  // 4.495 = 95.505 becomes 96 while 100 + 4.495 = 104.495 becomes 104. The order of c1 and c2
  // turns with the arrow, so it is part of the expectation.
  for (const Corners& c : corners) {
    QPoint c1, c2;
    TGPSPaint::ArrowCorners(c.tail, c.tip, c1, c2);
    EXPECT_EQ(c1, c.c1);
    EXPECT_EQ(c2, c.c2);
  }
  EXPECT_NEAR(TGPSPaint::DegToRad(180), 3.14159265, 1e-8);
  EXPECT_NEAR(TGPSPaint::RadToDeg(3.14159265358979), 180, 1e-8);

  QImage picture = Solid(200, 200, Qt::white);
  TGPSPaint::DrawDirectionArrow(picture, QPoint(0, 100), QPoint(100, 100));
  // The head is filled silver behind the tip and outlined in black, and nothing is drawn beyond
  // the tip.
  EXPECT_TRUE(PixelIs(picture, 93, 100, kSilver));
  EXPECT_TRUE(PixelIs(picture, 100, 100, kBlack));
  EXPECT_TRUE(PixelIs(picture, 110, 100, kWhite));
}

TEST_F(TrackPainterTest, DirectionArrowsNeedSixPoints) {
  // Map markers are switched off so that they cannot cover the arrow or add silver pixels to the
  // count.
  Options.MapMarkerFlags = 0;
  auto painter = MakeT1();
  painter->DirectionArrows = true;
  const QImage withArrows = DrawT1(*painter);
  // The first arrow points from point 0 to point 5 and covers the track
  // just behind point 5.
  EXPECT_TRUE(PixelIs(withArrows, 245, 255, kSilver));
  // Drawing replaces the default spacing of 5.0 with one that suits the length of this short
  // track.
  EXPECT_GT(painter->ArrowSpacing, 1.0);
  EXPECT_LT(painter->ArrowSpacing, 1.2);

  // Five points are one too few for an arrow from point 0 to point 5, so no silver may appear at
  // all.
  auto five = MakeT1(5);
  five->DirectionArrows = true;
  const QImage noArrows = DrawT1(*five);
  EXPECT_EQ(CountPixels(noArrows, kSilver), 0);

  auto plain = MakeT1();
  EXPECT_TRUE(PixelIs(DrawT1(*plain), 245, 255, kMaroon));
}

TEST_F(TrackPainterTest, MaxAltitudeIsLabelledOnceAtItsFirstSample) {
  auto painter = MakeT1();
  for (int k = 0; k <= 10; ++k) Recording->Altitude[k] = 500;
  // Samples 3 and 7 share the maximum. The label has to appear once, 10 pixels left of and 22
  // above the earlier one.
  Recording->Altitude[3] = 700;
  Recording->Altitude[7] = 700;
  RecordingInfo->MaxAltitude = 700;
  DrawT1(*painter);
  const auto labels = log_.Find(QStringLiteral("Max: 700 m"));
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(QPoint(labels[0].X, labels[0].Y), QPoint(T1(3).x() - 10, T1(3).y() - 22));
  EXPECT_EQ(labels[0].PointSize, 8);
  EXPECT_TRUE(labels[0].Bold);
  EXPECT_FALSE(labels[0].Opaque);

  log_.Clear();
  auto quiet = MakeT1();
  // MakeT1 has just written its own altitudes again, so the peak must be set anew. Otherwise the
  // label could be missing for lack of a matching sample instead of because of ShowMaxAltitude.
  Recording->Altitude[3] = 700;
  RecordingInfo->MaxAltitude = 700;
  quiet->ShowMaxAltitude = false;
  DrawT1(*quiet);
  EXPECT_TRUE(log_.Find(QStringLiteral("Max: 700 m")).isEmpty());
}

TEST_F(TrackPainterTest, CommentsSnapshotsAndSymbols) {
  context_.Symbols.resize(42);
  context_.Symbols[2] = Solid(3, 3, QColor(0, 255, 0));
  auto painter = MakeT1();
  Options.MapMarkerFlags = 1 | 2 | 8;
  Recording->Comment[0] = QStringLiteral("Start");  // sample 0 has no overlay
  Recording->Comment[3] = QStringLiteral("Brücke");
  // A comment of blanks counts as empty: no text and no label for it.
  Recording->Comment[4] = QStringLiteral("   ");
  Recording->Snapshot[2] = QStringLiteral("a.jpg");
  Recording->Snapshot[6] = QStringLiteral("b.jpg");
  Recording->Symbol[5] = 3;
  const QImage target = DrawT1(*painter);

  EXPECT_EQ(log_.First(QStringLiteral("Start")), nullptr);
  const TextLogEntry* comment = log_.First(QStringLiteral("Brücke"));
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(QPoint(comment->X, comment->Y), T1(3) + QPoint(12, -16));
  EXPECT_TRUE(PixelIs(target, T1(3).x() + 5, T1(3).y() - 5, kYellow));
  EXPECT_EQ(log_.Texts().filter(QStringLiteral("   ")).size(), 0);

  // Snapshots are numbered in the order they are met along the track, not by sample, so samples 2
  // and 6 become Snap1 and Snap2.
  const TextLogEntry* snap1 = log_.First(QStringLiteral("Snap1"));
  const TextLogEntry* snap2 = log_.First(QStringLiteral("Snap2"));
  ASSERT_NE(snap1, nullptr);
  ASSERT_NE(snap2, nullptr);
  EXPECT_EQ(QPoint(snap1->X, snap1->Y), T1(2) + QPoint(12, -16));
  EXPECT_EQ(QPoint(snap2->X, snap2->Y), T1(6) + QPoint(12, -16));
  EXPECT_TRUE(PixelIs(target, T1(6).x() + 5, T1(6).y() - 5, kTeal));

  // Symbol 3 is image 2 of the symbol list, at (x, y - 16).
  EXPECT_TRUE(PixelIs(target, T1(5).x(), T1(5).y() - 16, 0xFF00FF00));
  // The opposite corner of the 3 x 3 picture, which shows that it is drawn in its own size.
  EXPECT_TRUE(PixelIs(target, T1(5).x() + 2, T1(5).y() - 14, 0xFF00FF00));

  // The picture of the ride animation shows comments only.
  log_.Clear();
  // The comments and snapshots set above are still in the recording, so what is missing from this
  // drawing is missing because of the mode.
  auto picture = MakeT1();
  picture->Mode = 1;
  QImage pictureTarget = Solid(500, 500, Qt::white);
  picture->DrawTrack(500, 500, &pictureTarget, 2);
  ASSERT_NE(log_.First(QStringLiteral("Brücke")), nullptr);
  EXPECT_EQ(log_.First(QStringLiteral("Brücke"))->PointSize, 6);
  EXPECT_EQ(log_.First(QStringLiteral("Snap1")), nullptr);

  // Switched off in the settings.
  log_.Clear();
  Options.MapMarkerFlags = 0;
  auto none = MakeT1();
  const QImage plain = DrawT1(*none);
  EXPECT_EQ(log_.First(QStringLiteral("Brücke")), nullptr);
  EXPECT_EQ(log_.First(QStringLiteral("Snap1")), nullptr);
  EXPECT_EQ(CountPixels(plain, 0xFF00FF00), 0);
}

TEST_F(TrackPainterTest, SurfaceColouringFollowsTheSamples) {
  // Three colours that differ from the default maroon, so the probes show which code was in force.
  // Before the first code the track has the profile line colour.
  WorkingColors.ProfileLineColor = QColor(0, 128, 0);
  WorkingColors.SurfaceColorB = QColor(0, 0, 255);
  WorkingColors.SurfaceColorC = QColor(255, 0, 255);
  auto painter = MakeT1();
  painter->ColorBySurface = true;
  Options.MapMarkerFlags = 0;
  // A code applies from its own sample onwards and 0 keeps the colour before it. Samples 3 to 5
  // are 0, so segment 4-5 still has the colour of code 2, until sample 6 changes it.
  Recording->Surface[2] = 2;  // from the segment that starts at sample 2
  Recording->Surface[6] = 3;
  const QImage target = DrawT1(*painter);
  EXPECT_TRUE(PixelIs(target, 110, 390, 0xFF008000));  // segment 1-2
  EXPECT_TRUE(PixelIs(target, 150, 350, 0xFF0000FF));  // segment 2-3
  EXPECT_TRUE(PixelIs(target, 230, 270, 0xFF0000FF));  // 4-5 keeps the colour
  EXPECT_TRUE(PixelIs(target, 310, 190, 0xFFFF00FF));  // 6-7
  // A wide pen.
  EXPECT_TRUE(PixelIs(target, 227, 270, 0xFF0000FF));
}

TEST_F(TrackPainterTest, PseudoThreeDLiftsWallsByAltitude) {
  auto painter = MakeT1();
  // The steeper altitudes give walls of a measurable height. The lowest point after point 0 is 200
  // m, so the base is 150; the range to 1100 is 950 and gives step 20, as in AltitudeColorStep.
  // Point 5 at 600 m stands 450 above the base, and 450 / 20 gives 22 whole pixels.
  for (int k = 0; k <= 10; ++k) painter->Altitude[k] = 100 + 100 * k;
  painter->Pseudo3D = true;
  const QImage target = DrawT1(*painter);
  EXPECT_EQ(painter->TopOffset, 20);
  // Step 20 over 150 .. 1100: the wall of segment 4-5 is 22 pixels high.
  EXPECT_EQ(painter->PointPosition(5, 500), QPoint(250, 270));
  // The top offset of 20 moves the middle of segment 4-5 from y 270 to 290, and its wall rises
  // from there to about 268. So 280 is inside, 310 below and 250 above it.
  EXPECT_TRUE(PixelIs(target, 230, 280, kYellow));
  EXPECT_TRUE(PixelIs(target, 230, 310, kWhite));
  EXPECT_TRUE(PixelIs(target, 230, 250, kWhite));
  const TextLogEntry* date = log_.First(QStringLiteral("12.05.2024"));
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->Y, 490);
}

TEST_F(TrackPainterTest, MapPictureIsWrittenOnEveryWindowSketch) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("GPS_Map.jpg"));
  SetGPSMapFile(path);
  EXPECT_EQ(GPSMapFile(), path);

  auto painter = MakeT1();
  DrawT1(*painter);
  QImage written;
  ASSERT_TRUE(written.load(path, "JPEG"));
  EXPECT_EQ(written.size(), QSize(500, 500));
  const QColor track = QColor::fromRgb(written.pixel(230, 270));
  // JPEG compression blurs a thin line into its surroundings, so the track is recognised by red
  // clearly exceeding green and not by its exact colour.
  EXPECT_GT(track.red(), track.green() + 30);
  EXPECT_LT(track.green(), 120);
  EXPECT_GT(QColor::fromRgb(written.pixel(400, 400)).lightness(), 240);

  // Zoom and pan draw again, and so write again.
  painter->DrawTrack(500, 500, &written, -1);
  QImage again;
  ASSERT_TRUE(again.load(path, "JPEG"));
  EXPECT_EQ(again.size(), QSize(455, 455));

  // The ride animation's picture and the point editor's thumbnail leave it
  // alone: the file keeps the last map of the map view.
  ASSERT_TRUE(QFile::remove(path));
  // The file was removed above, so any write in these modes would make it appear again.
  for (uint8_t mode : {1, 2}) {
    auto other = MakeT1();
    other->Mode = mode;
    QImage small = Solid(214, 214, Qt::white);
    EXPECT_TRUE(other->DrawTrack(214, 214, &small, 2)) << int(mode);
    EXPECT_FALSE(small.isNull()) << int(mode);
    EXPECT_FALSE(QFile::exists(path)) << int(mode);
  }
}

TEST_F(TrackPainterTest, MapPictureKeepsTheOldFileWhenTheNewOneCannotBeWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("GPS_Map.jpg"));
  ASSERT_TRUE(WriteFile(path, "old map"));
  SetGPSMapFile(path);
  // Wider than any JPEG can be.
  auto painter = MakeT1();
  // JPEG stores its dimensions in 16 bits, so 70000 columns cannot be encoded. DrawTrack still
  // succeeds, because the map file is a by-product of the drawing.
  ASSERT_TRUE(painter->DrawTrack(70000, 8, nullptr, 2));
  EXPECT_EQ(ReadAll(path), QByteArray("old map"));
  // The old file has to be the sole entry, so a failed attempt leaves no partial or temporary file
  // beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("GPS_Map.jpg")});
}

// A path set explicitly wins over the data folder, and with neither of them the path is empty.
TEST_F(TrackPainterTest, MapPictureDefaultsToTheDataFolder) {
  context_.DataFolder = QStringLiteral("/data/user");
  EXPECT_EQ(GPSMapFile(context_), QStringLiteral("/data/user/GPS_Map.jpg"));
  context_.DataFolder.clear();
  EXPECT_TRUE(GPSMapFile(context_).isEmpty());
  SetGPSMapFile(QStringLiteral("/elsewhere/map.jpg"));
  EXPECT_EQ(GPSMapFile(context_), QStringLiteral("/elsewhere/map.jpg"));
}

TEST_F(TrackPainterTest, DrawPositionMarksThePointAndWritesItsCoordinates) {
  auto painter = MakeT1();
  DrawT1(*painter);
  // Drawing the sketch has already logged its own texts, so the log is emptied to keep the search
  // to what DrawPosition writes.
  log_.Clear();
  QImage marked;
  painter->DrawPosition(marked, 5);
  ASSERT_EQ(marked.size(), QSize(500, 500));
  EXPECT_TRUE(PixelIs(marked, 250, 250, kSilver));
  EXPECT_GT(CountPixels(marked.copy(243, 243, 14, 14), kBlack), 10);  // the dot's outline
  EXPECT_TRUE(PixelIs(marked, 20, 492, kWhite));                      // the strip covers the date
  // The coordinates keep a decimal point although the separator is a comma here, and the separator
  // must be back to the comma afterwards because it is shared by the whole program.
  const TextLogEntry* text = log_.First(QStringLiteral("48.0500 lat, 11.0500 long"));
  ASSERT_NE(text, nullptr) << log_.Texts().join('|').toStdString();
  EXPECT_EQ(QPoint(text->X, text->Y), QPoint(500, 486));
  EXPECT_EQ(text->Align, TA_RIGHT);
  EXPECT_EQ(text->PointSize, 7);
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  // The sketch itself is untouched.
  EXPECT_TRUE(PixelIs(painter->Bitmap, 250, 250, kMaroon));

  TGPSPaint empty;
  QImage untouched = Solid(10, 10, Qt::red);
  // Nothing has been drawn by this painter, so there is no sketch to copy and the caller's image
  // must stay as it is.
  empty.DrawPosition(untouched, 0);
  EXPECT_TRUE(PixelIs(untouched, 5, 5, 0xFFFF0000));
}

// Steps have to run in order on an image that DrawTrack made: a step first puts back the block
// saved by the step before, then draws the trail, saves the block under the new position and sets
// the sprite there.
TEST_F(TrackPainterTest, AnimateStepMovesTheSpriteAndKeepsTheBackground) {
  auto painter = MakeT1();
  QImage target = DrawT1(*painter);
  log_.Clear();
  painter->AnimateStep(target, 0);
  EXPECT_TRUE(PixelIs(target, 50, 450, kYellow));
  painter->AnimateStep(target, 1);
  EXPECT_TRUE(PixelIs(target, 90, 410, kYellow));
  // Point 0 got its background back, then the silver trail on top.
  EXPECT_FALSE(PixelIs(target, 53, 448, kYellow));
  EXPECT_TRUE(PixelIs(target, 70, 430, kSilver));
  // The block under point 1 (trail already drawn) is kept in the sketch's
  // corner: the trail's end at its centre, the track ahead of it.
  EXPECT_TRUE(PixelIs(painter->Bitmap, 30, 30, kSilver));
  EXPECT_TRUE(PixelIs(painter->Bitmap, 40, 20, kMaroon));
  EXPECT_NE(log_.First(QStringLiteral("48.0100 lat, 11.0100 long")), nullptr);
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

namespace {

// Records what Animate does through its hooks instead of waiting or updating a window. onPump runs
// while events are being processed, which is where a user's stop, pause or closing of the window
// would arrive.
struct AnimationRecorder {
  QList<int> sleeps;
  int pumps = 0;
  QList<QPoint> cursor;
  QMap<int, QStringList> panels;
  std::function<void()> onPump;

  void Attach(RenderContext& ctx, TGPSPaint& painter) {
    // The hooks hold a pointer to this recorder, while the context outlives it. Attach a new
    // recorder before the next animation that uses the same context.
    ctx.SleepHook = [this](int ms) { sleeps << ms; };
    ctx.ProcessEventsHook = [this] {
      ++pumps;
      if (onPump) onPump();
    };
    ctx.CursorValuesHook = [this](int x, int y, int, int, int) { cursor << QPoint(x, y); };
    painter.StatusPanelHook = [this](int panel, const QString& text) { panels[panel] << text; };
  }
};

}  // namespace

TEST_F(TrackPainterTest, AnimateWalksTheWholeTrack) {
  FakeMainWindow window;
  Options.SoundsEnabled = true;
  Options.PixelsPerKm = 10;
  Options.ViewStart = 0;
  Options.ChartWidth = 120;
  Options.TimeAxis = false;
  auto painter = MakeT1();
  // The cross-hair on the chart depends on this list of track points; when it is empty, Animate
  // sends no chart positions, as the next test shows.
  for (int k = 0; k <= 10; ++k) GPSCoordList.Append(48.0 + 0.01 * k, 11.0 + 0.01 * k, 0);
  Recording->Comment[4] = QStringLiteral("Kapelle");
  QImage target = DrawT1(*painter);
  AnimationRecorder rec;
  rec.Attach(context_, *painter);

  TAltPaint profile;
  QImage profileImage = Solid(300, 105, Qt::white);
  profile.Draw(300, 105, &profileImage);
  const QImage profileBefore = profileImage;

  painter->Animate(target, &profile, &profileImage);

  // One wait of AnimationDelay, 50 ms by default, for each of the 11 points.
  EXPECT_EQ(rec.sleeps, QList<int>(11, 50));
  EXPECT_EQ(rec.pumps, 11);
  // Eleven positions and a final (-1, -1) that takes the cross-hair away.
  ASSERT_EQ(rec.cursor.size(), 12);
  for (int k = 0; k <= 10; ++k) {
    // 50 + 5 k, but never beyond ChartWidth - 50 = 70.
    EXPECT_EQ(rec.cursor[k], QPoint(std::min(50 + 5 * k, 70), -1)) << k;
  }
  EXPECT_EQ(rec.cursor.last(), QPoint(-1, -1));
  ASSERT_EQ(rec.panels[1].size(), 11);
  EXPECT_EQ(rec.panels[1][3], QStringLiteral("1,50 km"));
  EXPECT_EQ(rec.panels[2][3], QStringLiteral("330 m"));
  EXPECT_EQ(rec.panels[3][3], QStringLiteral("23,00 km/h"));
  EXPECT_EQ(rec.panels[4][3], QStringLiteral("123 P/Min"));
  EXPECT_EQ(window.waves, QList<int>{13});
  EXPECT_NE(profileImage, profileBefore);
  // The sketch is back, the animation's marks are gone.
  EXPECT_EQ(target.copy(1, 1, 499, 499), painter->Bitmap.copy(1, 1, 499, 499));
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(TrackPainterTest, AnimateStopsPausesAndSurvivesItsOwnDestruction) {
  {
    auto painter = MakeT1();
    QImage target = DrawT1(*painter);
    AnimationRecorder rec;
    rec.Attach(context_, *painter);
    rec.onPump = [&] {
      // The stop arrives during the third step, which still counts; no fourth one may start.
      if (rec.pumps == 3) painter->StopRequested = true;
    };
    painter->Animate(target, nullptr, nullptr);
    EXPECT_EQ(rec.panels[1].size(), 3);
    EXPECT_EQ(rec.cursor, QList<QPoint>{QPoint(-1, -1)});  // no track lines: no cross-hair
  }
  {
    auto painter = MakeT1();
    QImage target = DrawT1(*painter);
    AnimationRecorder rec;
    rec.Attach(context_, *painter);
    // Paused is set before the start, so the animation has to keep processing events while it
    // waits; otherwise nothing could ever end the pause. Five short waits come first, then the
    // usual 11 steps of 50 ms.
    painter->Paused = true;
    rec.onPump = [&] {
      if (rec.pumps == 5) painter->Paused = false;
    };
    painter->Animate(target, nullptr, nullptr);
    EXPECT_EQ(rec.panels[1].size(), 11);
    EXPECT_EQ(rec.pumps, 5 + 11);
    EXPECT_EQ(rec.sleeps.count(50), 11);
    EXPECT_EQ(rec.sleeps.size(), 5 + 11);  // short waits while paused
  }
  {
    auto painter = MakeT1();
    QImage target = DrawT1(*painter);
    const QImage before = target;
    auto profile = std::make_unique<TAltPaint>();
    QImage profileImage = Solid(300, 105, Qt::white);
    profile->Draw(300, 105, &profileImage);
    AnimationRecorder rec;
    rec.Attach(context_, *painter);
    rec.onPump = [&] {
      // The profile goes in the second step and the painter itself in the third, both while
      // Animate is still on the stack. After each pump it must find out whether they still exist
      // before touching them.
      if (rec.pumps == 2) profile.reset();
      if (rec.pumps == 3) painter.reset();
    };
    // The call goes through a raw pointer because the unique_ptr is emptied by the callback in the
    // middle of it.
    TGPSPaint* raw = painter.get();
    raw->Animate(target, profile.get(), &profileImage);
    EXPECT_EQ(painter, nullptr);
    EXPECT_EQ(rec.panels[1].size(), 3);
    // The cross-hair is still taken away after the painter is gone, through the context, which
    // lives on in the fixture.
    EXPECT_EQ(rec.cursor.last(), QPoint(-1, -1));
    EXPECT_NE(target, before);  // left as it was when the painter went
  }
}

TEST_F(TrackPainterTest, LoadPointsTakesTheTrackPointList) {
  TrackPointList list;
  list.Append(48.5, 11.25, 512);
  QStringList lines = list.Lines();
  // One unreadable line, one with an altitude out of range and one below sea level, added behind a
  // good point.
  lines << QStringLiteral("kaputt") << QStringLiteral("48.75;11.5;30000") << QStringLiteral("48.25;11.75;-20");
  list.SetLines(lines);
  TGPSPaint painter;
  painter.LoadPoints(list);
  // The unreadable line keeps its place as a point at latitude 0, so the indices of the later
  // points still match their lines.
  ASSERT_EQ(painter.PointCount, 4);
  EXPECT_FLOAT_EQ(painter.Latitude[0], 48.5f);
  EXPECT_EQ(painter.Altitude[0], 512);
  EXPECT_EQ(painter.Latitude[1], 0.0f);
  // The altitude of 30000 is replaced by 0 but the position of that point stays valid, as the
  // maximum latitude 48.75 below shows. A small negative altitude is accepted.
  EXPECT_EQ(painter.Altitude[2], 0);
  EXPECT_EQ(painter.Altitude[3], -20);
  // The zero coordinates of the unreadable line must not enter the box, or the minimum would be 0
  // and the track would shrink to a dot in one corner.
  EXPECT_FLOAT_EQ(painter.MinLat, 48.25f);
  EXPECT_FLOAT_EQ(painter.MaxLat, 48.75f);
  EXPECT_FLOAT_EQ(painter.MinLon, 11.25f);
  EXPECT_FLOAT_EQ(painter.MaxLon, 11.75f);
}
