// The full-screen view: charts on black or at their own size to drag, the
// plot preview with its smooth resampling, the presentation's frame-rate
// display and title page, the picture's menu, and the main window's flag.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/fullscreen_state.h"
#include "mainwindow/presentation/fullscreen_window.h"
#include "mainwindow/presentation/presentation.h"
#include "mainwindow/presentation/title_page.h"
#include "mainwindow/print/printing.h"
#include "model/make_free.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "platform/imaging.h"
#include "render/render_context.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/recording_shell.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <optional>
#include "support/test_paths.h"

namespace {

// Drives TFullscreen through its ways of filling Image1, namely ShowChart, ShowPicture and
// ShowTitlePage, and checks the resulting pixels. Keys and mouse events are sent straight to the
// widgets, while sounds, dialogs and started programs are caught by recording fakes. The geometry
// is set before a picture is shown, because the room in the view decides whether a chart is
// centred or scrolled. Options, the sound sink and the presentation state are global, so what a
// test changes there has to be put back.
class RecordedSounds : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

// A shell on which gsettings is installed.
class ShellWithGsettings : public RecordingShell {
 public:
  // Every other program is reported as not found by an empty path, so gsettings is the one way
  // left to set a wallpaper.
  QString FindExecutable(const QString& name) override {
    return name == QLatin1String("gsettings") ? QStringLiteral("/usr/bin/gsettings") : QString();
  }
};

// sendEvent returns after the widget has handled the key, so the next line of a test can already
// check the result. No release follows.
void SendKey(QWidget* widget, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// The local position is mapped anew for each event, because a drag scrolls the picture under the
// pointer and the same global point then falls elsewhere in it. As in Qt, button is the one that
// caused the event and held those down after it: a press has left and left, a move none and left,
// a release left and none.
void SendMouseAt(QWidget* widget, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, widget->mapFromGlobal(global), global, button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

QImage Filled(QSize size, QColor colour) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  return picture;
}

// Black and white squares of 8 pixels: every smoothing shows at their edges.
QImage Checkerboard(QSize size) {
  // The colour follows from whole-number division: pixel (7, 0) gives 0 + 0 and is black, (8, 0)
  // gives 1 + 0 and is white, (8, 8) gives 1 + 1 and is black again.
  QImage picture(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      picture.setPixel(x, y, ((x / 8 + y / 8) % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  return picture;
}

// Both ends of the area are counted, since QRect's bottom() and right() are the last row and
// column inside it. The area must lie within the picture, as pixel() has no valid answer outside;
// an empty area gives 0.
int CountWhere(const QImage& picture, const QRect& area, const std::function<bool(QRgb)>& test) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) count += test(picture.pixel(x, y));
  return count;
}

class FullscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSoundSink(&sounds);
    // Two tests look for wave 8 among the recorded sounds, so sounds are on here whatever the
    // options said before.
    Options.SoundsEnabled = true;
  }
  // The sink points at a member of this fixture. It has to be taken out before that member is
  // destroyed, or a later sound would go to a dead object.
  void TearDown() override { SetSoundSink(nullptr); }

  OptionsGuard guard;
  RecordedSounds sounds;
  FakeDialogService dialogs;
};

}  // namespace

TEST_F(FullscreenTest, ASmallerChartIsCentredOnBlack) {
  TFullscreen view;
  // The picture comes out 4 pixels smaller than the view each way: 643 - 4 = 639 and 483 - 4 =
  // 479.
  view.setGeometry(QRect(-1, -1, 643, 483));
  view.ShowChart(Filled(QSize(300, 200), Qt::green));
  ASSERT_EQ(view.Image1.size(), QSize(639, 479));
  // With whole-number halves left is 319 - 150 = 169 and top is 239 - 100 = 139, so the chart
  // covers columns 169 to 468 and rows 139 to 338. The checks take two of its corners and the
  // pixels just beyond its left and lower edges.
  const int left = 639 / 2 - 150, top = 479 / 2 - 100;
  EXPECT_EQ(view.Image1.pixel(left, top), qRgb(0, 255, 0));
  EXPECT_EQ(view.Image1.pixel(left + 299, top + 199), qRgb(0, 255, 0));
  EXPECT_EQ(view.Image1.pixel(left - 1, top), qRgb(0, 0, 0));
  EXPECT_EQ(view.Image1.pixel(left, top + 200), qRgb(0, 0, 0));
  EXPECT_EQ(view.Image1.pixel(5, 5), qRgb(0, 0, 0));
  EXPECT_EQ(view.SourceMode, 0);
}

TEST_F(FullscreenTest, ALargerChartIsShownAtItsOwnSizeAndDraggedByTheMouse) {
  TFullscreen view;
  view.setGeometry(QRect(0, 0, 403, 303));
  view.show();
  QImage chart = Checkerboard(QSize(1000, 800));
  // One red pixel in the last corner shows that the chart arrives there neither cut nor scaled.
  chart.setPixel(999, 799, qRgb(255, 0, 0));
  view.ShowChart(chart);
  // The scroll bars get their ranges when the pending layout events are handled, so the maxima
  // below need this call.
  QApplication::processEvents();
  EXPECT_EQ(view.Image1.size(), QSize(1000, 800));
  EXPECT_EQ(view.Image1.pixel(999, 799), qRgb(255, 0, 0));
  QWidget* picture = view.ScrollBox1->widget();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size(), QSize(1000, 800));
  QScrollBar* across = view.ScrollBox1->horizontalScrollBar();
  QScrollBar* down = view.ScrollBox1->verticalScrollBar();
  // The drag below moves the bars by 80 and 50. With shorter ranges the bars would stop early and
  // the exact values could not be checked.
  ASSERT_GT(across->maximum(), 100);
  ASSERT_GT(down->maximum(), 100);
  EXPECT_EQ(across->value(), 0);

  // Grabbing the picture and pulling it up and left shows more of its right
  // and lower part; the hand closes meanwhile.
  const QPoint start = picture->mapToGlobal(QPoint(200, 150));
  SendMouseAt(picture, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(picture->cursor().shape(), Qt::ClosedHandCursor);
  SendMouseAt(picture, QEvent::MouseMove, start + QPoint(-30, -20), Qt::NoButton, Qt::LeftButton);
  // Two moves show that the distance counts from where the button went down: the result is 80 and
  // 50. Adding each move's distance from the start to the bar would give 30 + 80 = 110 instead.
  SendMouseAt(picture, QEvent::MouseMove, start + QPoint(-80, -50), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(across->value(), 80);
  EXPECT_EQ(down->value(), 50);
  SendMouseAt(picture, QEvent::MouseButtonRelease, start + QPoint(-80, -50), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(picture->cursor().shape(), Qt::ArrowCursor);
  // A drag is no click: the view stays open.
  EXPECT_TRUE(view.isVisible());
  // Moving without the button held does nothing.
  SendMouseAt(picture, QEvent::MouseMove, start, Qt::NoButton, Qt::NoButton);
  // The pointer went back to its starting point. Had the release not ended the drag, the bar would
  // have returned to 0.
  EXPECT_EQ(across->value(), 80);
}

TEST_F(FullscreenTest, PlotPreviewWithResamplingOffStartsNoResampling) {
  Options.ChartWidth = 300;
  Options.ChartHeight = 200;
  // Mode 1 leaves the quick stretch as the final picture; the next test sets 0 and gets the smooth
  // one.
  Options.ResampleMode = 1;
  TFullscreen view;
  view.setGeometry(QRect(0, 0, 324, 244));
  view.Picture = Checkerboard(QSize(160, 120));
  view.ShowPicture();
  view.show();
  QApplication::processEvents();
  EXPECT_EQ(view.ScaleTimer, nullptr);
  // The quick stretch: only black and white.
  EXPECT_EQ(view.Image1.size(), QSize(320, 240));
  // The picture is exactly twice 160 x 120, so repeating pixels adds no colour, while a smoothing
  // filter would leave greys where the squares meet.
  EXPECT_EQ(CountWhere(view.Image1, view.Image1.rect(),
                       [](QRgb p) { return p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255); }),
            0);
}

TEST_F(FullscreenTest, PlotPreviewIsResampledOnceWithLanczos3) {
  Options.ChartWidth = 300;
  Options.ChartHeight = 200;
  Options.ResampleMode = 0;
  const QImage plot = Checkerboard(QSize(160, 120));
  TFullscreen view;
  view.setGeometry(QRect(0, 0, 324, 244));
  view.Picture = plot;
  view.ShowPicture();
  // QImage shares its pixels until one side writes, so this copy keeps the quick stretch when
  // Image1 is resampled later.
  const QImage quick = view.Image1;
  view.show();
  ASSERT_NE(view.ScaleTimer, nullptr);
  // Showing the view only sets the timer up. The resampling itself waits for the event loop, so
  // the quick stretch is what stands here first.
  EXPECT_FALSE(view.ScaleDone);
  // The limit of 20 rounds lets a resampling that never finishes fail the test and not hang it.
  for (int i = 0; i < 20 && !view.ScaleDone; ++i) QApplication::processEvents();
  EXPECT_TRUE(view.ScaleDone);
  QImage expected(QSize(320, 240), QImage::Format_RGB32);
  // The expected picture is made from the small plot itself. A second pass over the result, or one
  // that starts from the quick stretch, would not match it.
  ASSERT_TRUE(ResampleBitmap(plot, expected, QStringLiteral("Lanczos3"), 3.0f));
  EXPECT_EQ(view.Image1, expected);
  // Without this check the comparison above would prove little, as it would also hold if smooth
  // and quick pictures were alike.
  EXPECT_NE(view.Image1, quick);
}

TEST_F(FullscreenTest, ThePlotPreviewShowsThePlotPictureInModeOne) {
  RegisterFullscreenWindows();
  EXPECT_TRUE(PlotPreviewWindowInstalled());
  Options.ChartWidth = 1450;
  Options.ChartHeight = 1025;  // the chart at paper size does not fit
  Options.ResampleMode = 1;
  // The plot has just the size of the picture area in a view of 643 x 483, so it is shown unscaled
  // and can be compared pixel by pixel.
  const QImage plot = Checkerboard(QSize(639, 479));
  std::optional<QImage> shown;
  quint8 mode = 0;
  // ShowPlotPreview comes back only when its window is closed, so the look at the window and the
  // Escape that closes it must be queued before the call.
  QTimer::singleShot(30, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* view = dynamic_cast<TFullscreen*>(widget); view && view->isVisible()) {
        // Picture and mode are copied out before Escape is sent, since the view cannot be relied
        // on once it has closed.
        shown = view->Image1;
        mode = view->SourceMode;
        SendKey(view, Qt::Key_Escape);
      }
  });
  ShowPlotPreview(QRect(-1, -1, 643, 483), plot);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(*shown, plot);
  // The preview window is registered globally, so it is taken out again for the tests that follow.
  SetPlotPreviewWindow({});
}

TEST_F(FullscreenTest, PresentationKeysSteerTheRideAndShowTheFrameRate) {
  // 95 lies just below the limit of 100: the first Page Up gives 95 + 10 = 105, so the limit is
  // tested before adding and does not cap the sum.
  Options.FrameRate = 95;
  Options.DefaultFrameRate = 0;
  TFullscreen stage;
  stage.PresentationFlag = 1;
  stage.PlaceOnScreen(QSize(400, 300));
  stage.ShowChart(Filled(QSize(396, 296), Qt::darkBlue));
  stage.show();
  ASSERT_FALSE(stage.CounterBackground.isNull());
  // The rectangle is reckoned from the size of the window, and the picture may be smaller. It is
  // therefore cut to the picture's own rectangle before pixels are counted.
  const QRect display(stage.width() - stage.CounterWidth - 5, stage.height() - 17, stage.CounterWidth,
                      stage.CounterHeight);
  const QImage before = stage.Image1;
  SendKey(&stage, Qt::Key_PageUp);
  EXPECT_EQ(Options.FrameRate, 105);
  const auto light = [](QRgb p) { return qGray(p) > 128; };
  const QImage first = stage.Image1;
  EXPECT_GT(CountWhere(first, display & first.rect(), light), 0);
  // Only the display changed.
  EXPECT_EQ(first.copy(0, 0, 300, 250), before.copy(0, 0, 300, 250));
  SendKey(&stage, Qt::Key_PageUp);  // at 100 or more nothing is added
  EXPECT_EQ(Options.FrameRate, 105);
  SendKey(&stage, Qt::Key_Up);
  EXPECT_EQ(Options.FrameRate, 0);
  // The old text went with its background: "F: 0" is narrower than "F: 105".
  const QImage second = stage.Image1;
  EXPECT_NE(second.copy(display & second.rect()), first.copy(display & first.rect()));
  // The shorter text does not reach the left edge of the display, so a pixel there must again be
  // what it was before the first number was drawn.
  EXPECT_EQ(second.pixel(display.left(), display.top() + 1), before.pixel(display.left(), display.top() + 1));

  // Down: on to the next tour.
  Presentation().SkipToNextTour = false;
  // The key only raises a flag for the presentation to act on; the view stays open. The flag is
  // shared state, so it is cleared before the key, to show what set it, and again afterwards.
  SendKey(&stage, Qt::Key_Down);
  EXPECT_TRUE(Presentation().SkipToNextTour);
  Presentation().SkipToNextTour = false;
  EXPECT_TRUE(stage.isVisible());
}

TEST_F(FullscreenTest, TitlePageWithoutAuthorLeavesOutAutor) {
  // The folder has to be set before the two pictures are loaded from it, and it is reset at the
  // end because the setting is global.
  SetMakerLibraryFolder(TestMakerLibraryDir());
  const QImage logo = QImage::fromData(LoadResourceJpeg(QStringLiteral("FLOGO")));
  const QImage banner = QImage::fromData(LoadResourceJpeg(QStringLiteral("BANNER")));
  EXPECT_FALSE(logo.isNull());
  EXPECT_FALSE(banner.isNull());
  TFullscreen stage;
  stage.PresentationFlag = 1;
  stage.PlaceOnScreen(QSize(1024, 768));
  // This is the top of a logo centred in the height of 768. The page draws the logo 40 pixels
  // above that, which the check of its middle pixel takes into account, and the author's line is
  // looked for from 200 pixels below it.
  const int logoTop = (768 - logo.height()) / 2;
  const QRect authorBand(0, logoTop + 200, stage.Image1.width(), 50);
  const QRect clipLine(0, 0, 300, 25);
  const auto dark = [](QRgb p) { return qGray(p) < 128; };

  stage.ShowTitlePage(QStringLiteral("12"), QStringLiteral("Alpenrunde"), QStringLiteral("Ina"));
  EXPECT_EQ(stage.Image1.pixel(0, 0), qRgb(255, 255, 255));
  // Dark pixels found here prove that the two areas lie where the author and the number are
  // written. Only then do the counts of 0 further down mean that the text is left out.
  EXPECT_GT(CountWhere(stage.Image1, authorBand, dark), 0);
  EXPECT_GT(CountWhere(stage.Image1, clipLine, dark), 0);
  // The logo in the middle and the banner at the bottom.
  if (!logo.isNull())
    EXPECT_EQ(stage.Image1.pixelColor(512 - logo.width() / 2 + logo.width() / 2, logoTop - 40 + logo.height() / 2),
              logo.pixelColor(logo.width() / 2, logo.height() / 2));

  // The same view is used again, so each title page must start from a clean ground, or the author
  // drawn before would still be found.
  stage.ShowTitlePage(QStringLiteral("12"), QStringLiteral("Alpenrunde"), QString());
  EXPECT_EQ(CountWhere(stage.Image1, authorBand, dark), 0);
  stage.ShowTitlePage(QString(), QStringLiteral("Alpenrunde"), QString());
  EXPECT_EQ(CountWhere(stage.Image1, clipLine, dark), 0);
  SetMakerLibraryFolder(QString());
}

// The banner at the bottom of the title page shows whole, whatever the
// screen, and a line above "powered by" names the keys that end or steer
// the presentation.
TEST_F(FullscreenTest, TitlePageShowsTheBannerWholeAndNamesTheKeys) {
  SetMakerLibraryFolder(TestMakerLibraryDir());
  const QImage logo = QImage::fromData(LoadResourceJpeg(QStringLiteral("FLOGO")));
  // QImage counts pictures of different formats as unequal, so the banner is brought to the format
  // in which it is compared with a copy from Image1.
  const QImage banner =
      QImage::fromData(LoadResourceJpeg(QStringLiteral("BANNER"))).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(banner.isNull());
  for (const QSize screen : {QSize(1024, 768), QSize(1400, 1000), QSize(800, 600)}) {
    SCOPED_TRACE(screen.width());
    TFullscreen stage;
    stage.PresentationFlag = 1;
    stage.PlaceOnScreen(screen);
    stage.ShowTitlePage(QStringLiteral("2"), QStringLiteral("Beispiel TV-Bericht"), QStringLiteral("Ina"));
    // Every row of the banner is in the picture, at the centre of the screen.
    const int left = screen.width() / 2 - banner.width() / 2;
    int whole = -1;
    // Tries each row in which the banner could fit completely and keeps the first where all its
    // pixels match. A banner cut at the lower edge matches nowhere, and whole stays -1.
    for (int y = 0; y + banner.height() <= stage.Image1.height() && whole < 0; ++y)
      if (stage.Image1.copy(left, y, banner.width(), banner.height()) == banner) whole = y;
    EXPECT_GE(whole, 0) << "the banner is cut";

    // The layout is worked out again from the same sizes and texts as the page drawn above, so its
    // positions can be held against the actual pixels.
    const TitlePageLayout layout =
        LayOutTitlePage(stage.Image1.size(), screen, logo.size(), banner.size(), QStringLiteral("2"),
                        QStringLiteral("Beispiel TV-Bericht"), QStringLiteral("Ina"));
    EXPECT_EQ(layout.BannerAt.y(), whole);
    // Points into layout.Texts and is valid as long as the layout is. The loop at the end compares
    // addresses to skip this one text, so a second text with the same words would still be
    // checked.
    const TitlePageText* keys = nullptr;
    for (const TitlePageText& text : layout.Texts)
      if (text.Text == TitlePageKeysLine()) keys = &text;
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(keys->Text.startsWith(QStringLiteral("Esc beendet die Vorführung")));
    // Written where it stands, clear of every other text and picture.
    EXPECT_TRUE(stage.Image1.rect().contains(keys->Area));
    EXPECT_GT(CountWhere(stage.Image1, keys->Area, [](QRgb p) { return qGray(p) < 128; }), 20);
    EXPECT_FALSE(keys->Area.intersects(QRect(layout.BannerAt, banner.size())));
    EXPECT_FALSE(keys->Area.intersects(QRect(layout.LogoAt, logo.size())));
    for (const TitlePageText& other : layout.Texts)
      if (&other != keys) EXPECT_FALSE(keys->Area.intersects(other.Area)) << other.Text.toStdString();
  }
  SetMakerLibraryFolder(QString());
}

TEST_F(FullscreenTest, CopyPutsTheShownPictureOnTheClipboard) {
  TFullscreen view;
  view.setGeometry(QRect(-1, -1, 203, 153));
  view.ShowChart(Filled(QSize(100, 50), Qt::red));
  // Emptied first, so that a picture left by something else cannot pass for the copied one.
  QApplication::clipboard()->clear();
  view.Kopieren1->trigger();
  EXPECT_EQ(view.Kopieren1->text(), QStringLiteral("Kopieren"));
  EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), view.Image1);
  EXPECT_TRUE(sounds.waves.contains(8));
}

TEST_F(FullscreenTest, WallpaperIsWrittenToTheWorkFolderAndSetThroughGsettings) {
  QTemporaryDir dir;
  // The folder carries its closing slash, and the picture is expected directly in it.
  Options.WorkFolder = dir.path() + QLatin1Char('/');
  TFullscreen view;
  view.setGeometry(QRect(-1, -1, 203, 153));
  view.ShowChart(Filled(QSize(100, 50), Qt::red));
  const QString file = dir.filePath(QStringLiteral("TrailvexBG.bmp"));
  {
    // The view is never given the shell, so creating one is enough to put it in use. Each block
    // ends its shell before the next is made, and each starts with an empty record.
    ShellWithGsettings shell;
    view.DesktopHintergundbild1->trigger();
    QImage written(file, "BMP");
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), view.Image1);
    // Two programs are started for one picture, because the desktop keeps separate settings for
    // its light and dark styles.
    ASSERT_EQ(shell.started.size(), 2);
    EXPECT_EQ(shell.started[0], QStringLiteral("/usr/bin/gsettings"));
    EXPECT_EQ(shell.startArguments[0], QStringList({"set", "org.gnome.desktop.background", "picture-uri",
                                                    QUrl::fromLocalFile(file).toString()}));
    EXPECT_EQ(shell.startArguments[1][2], QStringLiteral("picture-uri-dark"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Nothing but the picture is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"TrailvexBG.bmp"}));
  }
  {
    RecordingShell shell;  // no gsettings
    view.DesktopHintergundbild1->trigger();
    EXPECT_TRUE(shell.started.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(file)));
  }
  // One sound for each of the two runs: it is played even where the wallpaper could only be saved
  // and not set.
  EXPECT_EQ(sounds.waves.count(8), 2);

  // A folder that cannot be written: an error, and no wallpaper is set.
  Options.WorkFolder = dir.filePath(QStringLiteral("missing/folder/"));
  ShellWithGsettings shell;
  view.DesktopHintergundbild1->trigger();
  // gsettings can be found this time, so an empty record means that the failed writing stopped the
  // command before any program was started.
  EXPECT_TRUE(shell.started.isEmpty());
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(dialogs.messages[1].kind, DialogKind::Error);
  // A waiting cursor left behind on the error path would stay over the whole application.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(FullscreenTest, WhileShownTheSnapshotPreviewOpensOverTheView) {
  AllocateRecordingModel();
  {
    TFormTrailvex form;
    RenderContext context;
    // The context is filled once, before any view exists, and yet its answers change below. It
    // must therefore ask for the current state at each call and not keep what it saw here.
    form.FillRenderContext(context);
    EXPECT_FALSE(context.FullScreenShown());
    {
      TFullscreen view;
      view.setGeometry(QRect(-1, -1, 203, 153));
      view.show();
      EXPECT_TRUE(FullScreenView().FullScreenShown);
      EXPECT_TRUE(context.FullScreenShown());
      EXPECT_EQ(context.FullScreenScrollBox(), view.ScrollBox1);
      view.hide();
      EXPECT_FALSE(context.FullScreenShown());
      // Shown again so that the view is destroyed while visible. Its end alone then has to clear
      // the flag and the scroll box, or the context would hand out a pointer to a widget that is
      // gone.
      view.show();
    }
    EXPECT_FALSE(FullScreenView().FullScreenShown);
    EXPECT_EQ(context.FullScreenScrollBox(), nullptr);
  }
  MakeFree();
}
