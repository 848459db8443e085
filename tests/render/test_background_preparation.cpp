/*
 * Checks pixel by pixel how a chart's background is built and copied, and how snapshot pictures
 * are located and shown in a preview window. The fixtures build on one another: the first supplies
 * a green Profil and clears the global bitmaps, the next adds a temporary folder tree, and the
 * last adds hooks that count timer starts and refreshes. Tests set the global Options and
 * context_.View, call one drawing or preview function, then read the result from ChartBitmap,
 * BackgroundBitmap, profil_ or the open window. Because those globals outlive a test, the fixtures
 * and the table loops reset them before the next use.
 */
#include "render/background_preparation.h"

#include "chart_test_fixture.h"
#include "model/file_utils.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_bodies.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Forces the alpha byte to 255, so that two pixels compare equal when only their alpha differs.
// The colours below come from qRgb, which already sets that byte.
QRgb Opaque(QRgb rgb) { return rgb | 0xFF000000u; }
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kNavy = qRgb(0, 0, 128);
const QRgb kRed = qRgb(255, 0, 0);

// ---- The key-colour copy ----------------------------------------------------

TEST(DrawTransparentTest, KeyPixelsLeaveTheTargetAndOthersReplaceIt) {
  // The fixed seed gives the same images and positions on every run, so a round number in a
  // failure message can be replayed.
  QRandomGenerator random(20240512);
  for (int round = 0; round < 40; ++round) {
    // bounded(40) stops at 39, so target sides run from 5 to 44 and source sides from 1 to 30. A
    // source can therefore be larger than the target in either direction.
    const int tw = 5 + random.bounded(40), th = 5 + random.bounded(40);
    const int sw = 1 + random.bounded(30), sh = 1 + random.bounded(30);
    QImage target(tw, th, QImage::Format_RGB32);
    QImage source(sw, sh, QImage::Format_RGB32);
    // Few colours, so that sources meet the key often and near-keys too.
    const QRgb palette[] = {KeyColorRgb, qRgb(255, 128, 127), qRgb(254, 128, 128), qRgb(0, 0, 0), qRgb(255, 255, 255)};
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) target.setPixel(x, y, 0xFF000000u | random.generate());
    // Half of the source pixels come from the five palette entries, so roughly one in ten is the
    // key colour. Purely random colours would almost never hit it.
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x)
        source.setPixel(x, y, random.bounded(2) ? palette[random.bounded(5)] : 0xFF000000u | random.generate());
    // Positions partly outside the target too.
    const int ox = random.bounded(tw + sw) - sw, oy = random.bounded(th + sh) - sh;
    // The offsets run from -sw to tw - 1, and likewise for the height: with tw 20 and sw 8, ox
    // lies between -8 and 19. At -8 the source is wholly left of the target, and the result must
    // equal this copy.
    const QImage before = target;
    DrawTransparent(target, ox, oy, source);
    for (int y = 0; y < th; ++y) {
      for (int x = 0; x < tw; ++x) {
        const int sx = x - ox, sy = y - oy;
        QRgb expected = before.pixel(x, y);
        // The source wins only where it covers the target pixel and is not the key colour. The
        // range tests come first because sx and sy are negative or too large outside the overlap.
        if (sx >= 0 && sy >= 0 && sx < sw && sy < sh && Opaque(source.pixel(sx, sy)) != KeyColorRgb)
          expected = source.pixel(sx, sy);
        ASSERT_EQ(Opaque(target.pixel(x, y)), Opaque(expected)) << "round " << round << " at " << x << "," << y;
      }
    }
  }
}

// ---- Background preparation and presenting ---------------------------------

class BackgroundPreparationTest : public F1ChartTest {
 protected:
  // SnapshotFolders is a global that derived fixtures overwrite, so its value is saved here and
  // put back in TearDown.
  void SetUp() override {
    savedSnapshotFolders_ = SnapshotFolders;
    F1ChartTest::SetUp();
    profil_ = NewChartImage(800, 550);
    profil_.fill(QColor(kGreen));
    // The context keeps the address of the member, so a test may assign a new image to profil_ and
    // the context sees it without being set again.
    context_.Profil = &profil_;
    BackgroundBitmap = QImage();
    BackgroundBitmapMade = false;
  }
  void TearDown() override {
    CloseSnapshotPreview();
    F1ChartTest::TearDown();
    SnapshotFolders = savedSnapshotFolders_;
    BackgroundBitmap = QImage();
    BackgroundBitmapMade = false;
  }

  QImage profil_;

 private:
  QStringList savedSnapshotFolders_;
};

TEST_F(BackgroundPreparationTest, WhatEachSettingPrepares) {
  // The outcomes differ in two globals. GradientBackground fills BackgroundBitmap and sets
  // BackgroundBitmapMade; ProfilAsBackground fills the bitmap from Profil but leaves the flag
  // false; ProfilInChart leaves the bitmap null and copies Profil straight into ChartBitmap.
  enum Where { Nothing, GradientBackground, ProfilAsBackground, ProfilInChart };
  struct Case {
    const char* name;
    bool threeD;
    bool picture;
    int style;  // Colors[3]
    int fill;   // Colors[6]
    int fillStyle;
    Where where;
  } cases[] = {
      {"plain style 14", false, false, 14, 7, 0, Nothing},
      {"plain style 14 in 3D", true, false, 14, 7, 0, Nothing},
      {"NavyWhite", false, false, 20, 7, 0, GradientBackground},
      {"NavyWhite in 3D", true, false, 20, 7, 0, GradientBackground},
      {"picture without fill", false, true, 20, 15, 1, ProfilInChart},
      {"picture under a gradient fill", false, true, 14, 15, 0, ProfilAsBackground},
      {"picture under a layer fill", false, true, 14, 23, 4, ProfilAsBackground},
      {"picture under a plain fill", false, true, 20, 7, 0, ProfilInChart},
      {"picture in 3D, plain fill", true, true, 14, 7, 0, ProfilAsBackground},
      {"picture in 3D, no fill", true, true, 14, 7, 1, ProfilAsBackground},
  };
  // The picture takes precedence over style 20: "picture under a plain fill" has that style and
  // still gets no gradient. In 2D the fill decides where the picture goes, while both 3D picture
  // rows expect it in BackgroundBitmap.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options.Colors[3] = c.style;
    Options.Colors[6] = c.fill;
    Options.FillStyle = c.fillStyle;
    context_.View.BackgroundPicture = c.picture;
    // A fresh chart and cleared background keep one row's result from passing as the next one's.
    ChartBitmap = NewChartImage(800, 550);
    BackgroundBitmap = QImage();
    BackgroundBitmapMade = false;

    if (c.threeD)
      PrepareBackground3D(context_);
    else
      PrepareBackground2D(context_);

    EXPECT_EQ(BackgroundBitmapMade, c.where == GradientBackground);
    EXPECT_EQ(BackgroundBitmap.isNull(), c.where == Nothing || c.where == ProfilInChart);
    if (!BackgroundBitmap.isNull()) {
      EXPECT_EQ(BackgroundBitmap.size(), QSize(800, 550));
    }
    if (c.where == GradientBackground) {
      // The gradient runs downwards, from navy in the top row to white in row 549, the last of
      // 550.
      EXPECT_EQ(Opaque(BackgroundBitmap.pixel(5, 0)), kNavy);
      EXPECT_EQ(Opaque(BackgroundBitmap.pixel(5, 549)), Opaque(qRgb(255, 255, 255)));
    }
    if (c.where == ProfilAsBackground) {
      EXPECT_EQ(Opaque(BackgroundBitmap.pixel(400, 300)), kGreen);
    }
    // Except for ProfilInChart, preparation must leave the chart white, since the background is
    // kept apart from it.
    EXPECT_EQ(Opaque(ChartBitmap.pixel(400, 300)), c.where == ProfilInChart ? kGreen : Opaque(qRgb(255, 255, 255)));
  }
}

TEST_F(BackgroundPreparationTest, ASmallerProfilFillsOnlyItsPartOfTheChart) {
  profil_ = NewChartImage(300, 200);
  profil_.fill(QColor(kGreen));
  context_.View.BackgroundPicture = true;
  Options.Colors[6] = 7;
  ChartBitmap = NewChartImage(800, 550);
  PrepareBackground2D(context_);
  // A 300 x 200 picture ends at pixel (299, 199), so the neighbour at x = 300 is the first that
  // must stay white. The picture is neither stretched nor tiled.
  EXPECT_EQ(Opaque(ChartBitmap.pixel(299, 199)), kGreen);
  EXPECT_EQ(Opaque(ChartBitmap.pixel(300, 199)), Opaque(qRgb(255, 255, 255)));

  // Without a Profil there is nothing to copy, and the chart stays white even though
  // BackgroundPicture is still set.
  context_.Profil = nullptr;
  ChartBitmap = NewChartImage(800, 550);
  PrepareBackground2D(context_);
  EXPECT_EQ(Opaque(ChartBitmap.pixel(10, 10)), Opaque(qRgb(255, 255, 255)));
}

// With the background picture and a gradient under the profile, the picture
// shows around the profile and the gradient under it.
TEST_F(BackgroundPreparationTest, F1OverTheBackgroundPictureWithAGradientFill) {
  context_.View.BackgroundPicture = true;
  Options.Colors[6] = 20;
  Options.GradientFill = false;
  DrawProfile2D(context_);
  // Profil is both the source of the picture and the place the finished chart is drawn to, so
  // green here means the old content survived around the profile.
  EXPECT_EQ(Opaque(profil_.pixel(600, 200)), kGreen);
  EXPECT_EQ(Opaque(profil_.pixel(2, 1)), kGreen);
  const QRgb underProfile = Opaque(profil_.pixel(400, 420));
  EXPECT_NE(underProfile, kGreen);
  EXPECT_NE(underProfile, KeyColorRgb);
  // The background bitmap is needed only while drawing and has to be gone afterwards.
  EXPECT_TRUE(BackgroundBitmap.isNull());
  // No key colour reaches the window.
  for (int y = 0; y < 550; y += 7)
    for (int x = 0; x < 800; x += 7) ASSERT_NE(Opaque(profil_.pixel(x, y)), KeyColorRgb) << x << "," << y;
}

// With a plain fill the chart is drawn over the picture copied into it.
TEST_F(BackgroundPreparationTest, F1OverTheBackgroundPictureWithAPlainFill) {
  context_.View.BackgroundPicture = true;
  Options.Colors[6] = 7;
  DrawProfile2D(context_);
  EXPECT_EQ(Opaque(profil_.pixel(600, 200)), kGreen);
  // This point lies within the profile, where the plain fill covers the green picture.
  EXPECT_EQ(Opaque(profil_.pixel(400, 400)), kRed);
}

// ---- Finding a picture that moved --------------------------------------------

class ResolvePicturePathTest : public BackgroundPreparationTest {
 protected:
  void SetUp() override {
    BackgroundPreparationTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    root_ = dir_.path() + QStringLiteral("/");
    for (const char* sub : {"base/temp", "pictures", "snap1", "snap2", "old"})
      ASSERT_TRUE(QDir().mkpath(root_ + QLatin1String(sub)));
    Options.BaseFolder = root_ + QStringLiteral("base/");
    Options.PictureFolder = root_ + QStringLiteral("pictures");
    // One folder is given without a closing slash and one with it, as are PictureFolder and
    // BaseFolder above, so the lookup has to cope with both forms.
    SnapshotFolders = {root_ + QStringLiteral("snap1"), root_ + QStringLiteral("snap2/")};
  }

  // Creates a one-byte file below root_. The content is no picture, which is enough for path
  // lookups and also serves as a broken image later. The file is closed when the QFile goes out of
  // scope.
  void Put(const QString& relative) {
    QFile file(root_ + relative);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }

  QTemporaryDir dir_;
  QString root_;
};

// The order is the path as given, then temp under BaseFolder, PictureFolder, and the snapshot
// folders in list order. The rows with two files pit neighbouring places against each other, so
// swapping two neighbours makes one row fail.
TEST_F(ResolvePicturePathTest, PlacesAreTriedInOrder) {
  struct Case {
    QStringList present;  // where a file "pic.jpg" lies
    const char* found;    // expected place, nullptr for none
  } cases[] = {
      {{"snap2"}, "snap2"},
      {{"snap1", "snap2"}, "snap1"},
      {{"pictures", "snap1"}, "pictures"},
      {{"base/temp", "pictures"}, "base/temp"},
      {{"old", "base/temp"}, "old"},
      {{}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present.join(QLatin1Char(',')).toStdString());
    // Files left by the previous row would be found first, so they go before the new ones are put
    // down. Removing a file that is not there just returns false.
    for (const char* sub : {"base/temp", "pictures", "snap1", "snap2", "old"})
      QFile::remove(root_ + QLatin1String(sub) + QStringLiteral("/pic.jpg"));
    for (const QString& sub : c.present) Put(sub + QStringLiteral("/pic.jpg"));

    const QString link = root_ + QStringLiteral("old/pic.jpg");
    // The path is both input and output. With files in pictures and snap1, the link to old/pic.jpg
    // becomes pictures/pic.jpg; when nothing is found it must keep its text.
    QString path = link;
    const bool found = ResolvePicturePath(path);
    EXPECT_EQ(found, c.found != nullptr);
    EXPECT_EQ(path, c.found ? root_ + QLatin1String(c.found) + QStringLiteral("/pic.jpg") : link);
  }
}

TEST_F(ResolvePicturePathTest, AWindowsLinkIsFoundByItsFileNameInAnyCase) {
  Put(QStringLiteral("base/temp/Ride_07.JPG"));
  // The backslashes must count as separators on every platform, or the whole string would be taken
  // as the file name. The result carries the spelling on disk, Ride_07.JPG, not that of the link.
  QString path = QStringLiteral("C:\\Bilder\\Tour\\ride_07.jpg");
  ASSERT_TRUE(ResolvePicturePath(path));
  EXPECT_EQ(path, root_ + QStringLiteral("base/temp/Ride_07.JPG"));

  // Empty folders are no places of their own.
  Options.BaseFolder.clear();
  Options.PictureFolder.clear();
  SnapshotFolders = {QString()};
  // Ride_07.JPG still lies in base/temp, but with BaseFolder empty it is out of reach, so the
  // lookup fails and leaves the name alone.
  QString missing = QStringLiteral("ride_07.jpg");
  EXPECT_FALSE(ResolvePicturePath(missing));
  EXPECT_EQ(missing, QStringLiteral("ride_07.jpg"));
}

// ---- The snapshot preview ------------------------------------------------------

class SnapshotPreviewTest : public ResolvePicturePathTest {
 protected:
  void SetUp() override {
    ResolvePicturePathTest::SetUp();
    // The hooks only count calls, so tests can check that a timer start or refresh was asked for
    // without waiting or redrawing.
    context_.SnapshotTimerHook = [this] { ++timerStarts_; };
    context_.RefreshProfilHook = [this] { ++refreshes_; };
    Options.SnapshotWidth = 300;
    Options.SnapshotHeight = 200;
    Options.SnapshotScaling = 2;
    Options.SnapshotMode = 4;
    Options.SnapshotSeconds = 3;
  }

  // A picture file of the given size and format under the pictures folder.
  QString PutPicture(const QString& name, int width, int height, const char* format) {
    // The format is passed separately from the name, so a test can store PNG data under a .bmp
    // name. The save is checked with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(kRed));
    const QString path = root_ + QStringLiteral("pictures/") + name;
    EXPECT_TRUE(picture.save(path, format));
    return path;
  }

  // Gives null both when no preview is open and when the window has no label called Image, so
  // callers check it before use.
  QLabel* PreviewImage() const {
    QWidget* window = SnapshotPreviewWindow();
    return window ? window->findChild<QLabel*>(QStringLiteral("Image")) : nullptr;
  }

  int timerStarts_ = 0;
  int refreshes_ = 0;
};

TEST_F(SnapshotPreviewTest, CaptionsNameTheFileOrTheSnapshotNumber) {
  const QString path = PutPicture(QStringLiteral("summit.png"), 40, 30, "PNG");
  // The index counts from zero and the caption from one, so 2 shows as "Snapshot (3)". An index of
  // -1 means no number, and the bare file name is shown instead.
  ASSERT_TRUE(ShowSnapshotPreview(context_, path, 2, 0, false));
  QWidget* window = SnapshotPreviewWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->objectName(), QStringLiteral("PreviewForm"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Snapshot (3)"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_NE(window->findChild<QWidget*>(QStringLiteral("Panel")), nullptr);
  ASSERT_NE(PreviewImage(), nullptr);

  ASSERT_TRUE(ShowSnapshotPreview(context_, path, -1, 0, false));
  EXPECT_EQ(SnapshotPreviewWindow()->windowTitle(), QStringLiteral("(summit.png)"));
}

TEST_F(SnapshotPreviewTest, ScalingSizesTheWindow) {
  struct Case {
    int scaling;
    int width, height;  // picture
    QSize window;
  } cases[] = {
      // An exact fit of the 300 x 300 square is still shrunk once by √1.2.
      {2, 300, 300, QSize(273, 273)},
      {4, 300, 300, QSize(273, 273)},
      // 1200 x 600 is divided (and cut) 16 times: 302 x 149 is still too
      // wide, 275 x 136 fits.
      {2, 1200, 600, QSize(275, 136)},
      {0, 1200, 600, QSize(300, 200)},
      {0, 20, 10, QSize(300, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scaling);
    Options.SnapshotScaling = static_cast<quint8>(c.scaling);
    // The size is checked by itself first and then on the real window, which separates a wrong
    // calculation from a window that ignores it.
    EXPECT_EQ(SnapshotPreviewSize(c.width, c.height), c.window);
    const QString path = PutPicture(QStringLiteral("p.png"), c.width, c.height, "PNG");
    ASSERT_TRUE(ShowSnapshotPreview(context_, path, 0, 0, false));
    QWidget* window = SnapshotPreviewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), c.window);
    QLabel* image = PreviewImage();
    ASSERT_NE(image, nullptr);
    // Scaled beforehand for 2 and 4, stretched by the window for 0.
    const QSize pictureSize = image->pixmap().size();
    // With scaling 0 the label keeps the 20 x 10 picture while the window is 300 x 200; with 2 and
    // 4 the pixmap already has the window's size.
    EXPECT_EQ(pictureSize, c.scaling == 0 ? QSize(c.width, c.height) : c.window);
    EXPECT_EQ(Opaque(image->pixmap().toImage().pixel(pictureSize.width() / 2, pictureSize.height() / 2)), kRed);
  }
}

TEST_F(SnapshotPreviewTest, PicturesAreReadByTheirContent) {
  // The names mislead on purpose: c.bmp holds PNG data and "d.JPG " ends in a space, so choosing a
  // reader by extension would fail.
  for (const auto& [name, format] :
       {std::pair{"a.jpeg", "JPG"}, std::pair{"b.bmp", "BMP"}, std::pair{"c.bmp", "PNG"}, std::pair{"d.JPG ", "JPG"}}) {
    SCOPED_TRACE(name);
    const QString path = PutPicture(QString::fromLatin1(name), 50, 40, format);
    EXPECT_TRUE(ShowSnapshotPreview(context_, path, 0, 0, false));
    ASSERT_NE(PreviewImage(), nullptr);
    EXPECT_FALSE(PreviewImage()->pixmap().isNull());
  }
  // A file that is no picture shows nothing, and the open preview stays.
  QWidget* open = SnapshotPreviewWindow();
  Put(QStringLiteral("pictures/broken.png"));
  EXPECT_FALSE(ShowSnapshotPreview(context_, root_ + QStringLiteral("pictures/broken.png"), 0, 0, false));
  EXPECT_EQ(SnapshotPreviewWindow(), open);
}

// The lookup also searches the other folders by file name, so gone.png must exist in none of them.
// The failure has to come before any change: same window, same caption, no further timer start.
TEST_F(SnapshotPreviewTest, AMissingFileLeavesTheOpenPreview) {
  const QString path = PutPicture(QStringLiteral("here.png"), 30, 30, "PNG");
  ASSERT_TRUE(ShowSnapshotPreview(context_, path, 4, 0, false));
  QWidget* open = SnapshotPreviewWindow();
  const int starts = timerStarts_;
  EXPECT_FALSE(ShowSnapshotPreview(context_, root_ + QStringLiteral("old/gone.png"), 5, 0, false));
  EXPECT_EQ(SnapshotPreviewWindow(), open);
  EXPECT_EQ(open->windowTitle(), QStringLiteral("Snapshot (5)"));
  EXPECT_EQ(timerStarts_, starts);
}

TEST_F(SnapshotPreviewTest, ANewPreviewReplacesTheOldOne) {
  const QString path = PutPicture(QStringLiteral("x.png"), 30, 30, "PNG");
  ASSERT_TRUE(ShowSnapshotPreview(context_, path, -1, 0, false));
  // QPointer turns null when its widget is destroyed, so the check below proves that the old
  // window was deleted, not just hidden, by the time the call returns.
  QPointer<QWidget> first = SnapshotPreviewWindow();
  // Nothing was open before the first preview, so there was nothing to replace and no refresh is
  // due.
  EXPECT_EQ(refreshes_, 0);
  ASSERT_TRUE(ShowSnapshotPreview(context_, path, -1, 0, false));
  EXPECT_TRUE(first.isNull());
  EXPECT_NE(SnapshotPreviewWindow(), nullptr);
  EXPECT_EQ(refreshes_, 1);
  // Replaced from the ride animation: Profil is not refreshed.
  ASSERT_TRUE(ShowSnapshotPreview(context_, path, 1, 0, false));
  EXPECT_EQ(refreshes_, 1);
}

// With index -1 the timer starts whatever the mode and seconds, even for 0 seconds. With an index
// from the animation it starts in the rows with mode 4 or -4 and a time above zero; modes 2 and 8,
// or 0 seconds, leave it off.
TEST_F(SnapshotPreviewTest, TheTimerStartsUnlessTheAnimationWaitsForAKey) {
  const QString path = PutPicture(QStringLiteral("t.png"), 30, 30, "PNG");
  struct Case {
    int index;
    int mode;
    int seconds;
    bool starts;
  } cases[] = {
      {-1, 2, 0, true}, {-1, 8, 3, true}, {3, 4, 3, true},  {3, -4, 1, true},
      {3, 2, 3, false}, {3, 8, 3, false}, {3, 4, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " " << c.mode << " " << c.seconds);
    Options.SnapshotMode = static_cast<qint8>(c.mode);
    Options.SnapshotSeconds = static_cast<quint8>(c.seconds);
    // Cleared for each row, so the count also shows a timer that was started twice.
    timerStarts_ = 0;
    ASSERT_TRUE(ShowSnapshotPreview(context_, path, c.index, 0, false));
    EXPECT_EQ(timerStarts_, c.starts ? 1 : 0);
  }
}

TEST_F(SnapshotPreviewTest, TheWindowOpensOverTheChosenParent) {
  const QString path = PutPicture(QStringLiteral("w.png"), 30, 30, "PNG");
  // The hooks below refer to these locals, and a Qt parent deletes its children, so the preview
  // has to be closed before this function ends.
  QWidget map, fullScreenBox, profilScroll;
  bool fullScreen = false;
  bool mapOpen = true;
  context_.MapViewWindowHook = [&]() -> QWidget* { return mapOpen ? &map : nullptr; };
  context_.FullScreenShownHook = [&] { return fullScreen; };
  context_.FullScreenScrollBoxHook = [&] { return &fullScreenBox; };
  context_.ProfilScrollHook = [&] { return &profilScroll; };
  struct Case {
    bool inMapView, mapOpen, fullScreen;
    QWidget* parent;
  } cases[] = {
      {true, true, true, &map},
      {true, false, true, &fullScreenBox},
      {false, true, true, &fullScreenBox},
      {false, true, false, &profilScroll},
      {true, false, false, &profilScroll},
  };
  // The map is chosen only if the call comes from the map view and the map is open, and then it
  // beats full screen. Otherwise the full-screen box is used when shown, and the profile's scroll
  // area is the last resort.
  for (const Case& c : cases) {
    mapOpen = c.mapOpen;
    fullScreen = c.fullScreen;
    ASSERT_TRUE(ShowSnapshotPreview(context_, path, 0, 0, c.inMapView));
    EXPECT_EQ(SnapshotPreviewWindow()->parentWidget(), c.parent);
    // A widget with a parent is normally embedded in it. The preview must remain a window of its
    // own, with the parent serving only as owner.
    EXPECT_TRUE(SnapshotPreviewWindow()->isWindow());
  }
  CloseSnapshotPreview();  // before its parent goes
  EXPECT_EQ(SnapshotPreviewWindow(), nullptr);
}

}  // namespace
