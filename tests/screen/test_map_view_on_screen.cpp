// The map view on the screen with the place lists the build ships: the
// places around a ride near Munich drawn in the sketch, the "Geodaten"
// boxes whole, the small profile shown from the start, and the pop-up menus
// of its buttons drawn like the main window's, also once the web map shares
// the window.

#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/mapview/form_gps_view.h"
#include "mainwindow/mapview/gps_view_page.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "render/geo_data.h"
#include "render/render_context.h"
#include "render/track_painter.h"
#include "support/drop_down_presses.h"
#include "support/options_guard.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"
#include "ui/clipboard/clipboard_viewer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cmath>
#include <memory>
#include <optional>

namespace {

using screen::ShownPixels;

class MapViewOnScreenTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    AllocateRecordingModel();
    settings_.emplace();
    MakeFree();
    Options.BaseFolder = home_.path() + QLatin1Char('/');
    Options.MapPageFirst = false;
    Options.SoundsEnabled = false;
    context_.GeoFolder = TestGeoDataDir();
  }
  void TearDown() override {
    view_.reset();
    painter_.reset();
    MakeFree();
    settings_.reset();
  }

  // A ride of 200 samples from the west of Munich to its east, climbing
  // from 500 to 700 m.
  TFormGPSV& Open(QWidget* parent = nullptr) {
    painter_ = std::make_unique<TGPSPaint>();
    painter_->Context = &context_;
    constexpr int count = 200;
    for (int i = 0; i < count; ++i) {
      const double t = double(i) / (count - 1);
      const float lat = float(48.05 + 0.15 * t + 0.02 * std::sin(t * 9));
      const float lon = float(11.35 + 0.45 * t);
      painter_->WidenBox(lat, lon);
      painter_->AddPoint(500, false, lon, lat);
      Recording->Distance[i] = 40.0 * t;
      Recording->Altitude[i] = int(500 + 200 * t);
    }
    LastSample = count - 1;
    RecordingInfo->Distance = 40.0;
    RecordingInfo->MaxAltitude = 700;
    painter_->DrawTrack(600, 450, nullptr, 0);
    view_ = std::make_unique<TFormGPSV>(*painter_, GpsViewPageFactory{}, parent);
    view_->show();
    EXPECT_TRUE(screen::WaitExposed(view_.get()));
    EXPECT_TRUE(screen::WaitForRepaint(view_.get()));
    return *view_;
  }

  QCheckBox* GeoBox(const QString& caption) {
    for (QCheckBox* box : view_->findChildren<QCheckBox*>())
      if (box->text() == caption) return box;
    return nullptr;
  }

  QPushButton* Button(const QString& caption) {
    for (QPushButton* button : view_->findChildren<QPushButton*>())
      if (button->text() == caption) return button;
    return nullptr;
  }

  // The shown pop-up menu, or null.
  // The map view with its web map shown and loaded; returns the web view.
  QWebEngineView* OpenWebMap() {
    TFormGPSV& view = Open();
    view.ShowMapPage();
    QWebEngineView* web = nullptr;
    EXPECT_TRUE(screen::PumpUntil([&] {
      web = view.findChild<QWebEngineView*>();
      return web && web->isVisible();
    }));
    // The map page comes in meanwhile.
    screen::Pump(2000);
    return web;
  }

  static QPrintPreviewDialog* PrintPreview() {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QPrintPreviewDialog*>(window)) return dialog;
    return nullptr;
  }

  static QMenu* ShownMenu() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(top);
          menu && menu->isVisible() && menu->windowHandle() && menu->windowHandle()->isExposed())
        return menu;
    return nullptr;
  }

  // The share of a picture's pixels whose grey lies in [low, high].
  static double GreyShare(const QImage& picture, int low, int high) {
    if (picture.isNull()) return 0;
    qint64 count = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (const int grey = qGray(picture.pixel(x, y)); grey >= low && grey <= high) ++count;
    return double(count) / (qint64(picture.width()) * picture.height());
  }

  // Opens the button's menu with a click, reads what the screen shows of it
  // (the menu may run its own loop until it closes) and closes it with
  // Escape. The menu must be drawn as the main window's menus are: their
  // light face, little black.
  void ExpectMenuDrawn(QPushButton* button) {
    ASSERT_NE(button, nullptr);
    const std::string caption = button->text().toStdString();
    QImage shown;
    QRgb face = 0;
    bool seen = false;
    QTimer look;
    int waited = 0;
    QObject::connect(&look, &QTimer::timeout, [&] {
      QMenu* menu = ShownMenu();
      if (!menu) return;
      // Some time for the menu's own paint to reach the screen.
      if (++waited < 10) return;
      look.stop();
      shown = ShownPixels(menu);
      face = menu->palette().color(QPalette::Window).rgb();
      seen = true;
      menu->close();
    });
    look.start(30);
    screen::UserClick(button);
    ASSERT_TRUE(screen::PumpUntil([&] { return seen; })) << caption;
    screen::PumpUntil([] { return ShownMenu() == nullptr; });
    // A light face with dark captions, as the main window's menus: not a
    // black box.
    EXPECT_LT(GreyShare(shown, 0, 40), 0.2) << caption;
    EXPECT_GT(GreyShare(shown, qGray(face) - 16, 255), 0.6) << caption;
  }

  TemporaryHome home_;
  std::optional<OptionsGuard> settings_;
  RenderContext context_;
  std::unique_ptr<TGPSPaint> painter_;
  std::unique_ptr<TFormGPSV> view_;
};

}  // namespace

TEST_F(MapViewOnScreenTest, ThePlacesAroundTheRideAreDrawnAndTheirBoxesShowWhole) {
  ASSERT_TRUE(GeoDataAvailable(context_)) << "no place lists in " << TestGeoDataDir().toStdString();
  TFormGPSV& view = Open();
  QGroupBox* group = nullptr;
  for (QGroupBox* each : view.findChildren<QGroupBox*>())
    if (each->title() == QStringLiteral("&Geodaten")) group = each;
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isVisible());
  for (const char* caption : {"Städte groß", "Städte klein", "Orte groß", "Orte klein", "POIs", "Berge"}) {
    QCheckBox* box = GeoBox(QString::fromUtf8(caption));
    ASSERT_NE(box, nullptr) << caption;
    EXPECT_TRUE(box->isVisible()) << caption;
    EXPECT_GE(box->width(), box->sizeHint().width()) << caption;
    EXPECT_LE(box->geometry().right(), group->contentsRect().right()) << caption;
  }

  // The places: switching all four shipped categories off takes names and
  // dots off the sketch, switching them on brings them back.
  auto* sketch = view.findChild<QLabel*>(QStringLiteral("Image1"));
  ASSERT_NE(sketch, nullptr);
  const QImage withPlaces = ShownPixels(sketch);
  for (const char* caption : {"Städte groß", "Städte klein", "Orte groß", "Orte klein"}) {
    screen::UserClick(GeoBox(QString::fromUtf8(caption)));
    screen::Pump(50);
  }
  ASSERT_TRUE(screen::WaitForRepaint(&view));
  const QImage withoutPlaces = ShownPixels(sketch);
  EXPECT_GT(screen::ChangedPixels(withPlaces, withoutPlaces), 2000);
  for (const char* caption : {"Städte groß", "Städte klein", "Orte groß", "Orte klein"}) {
    screen::UserClick(GeoBox(QString::fromUtf8(caption)));
    screen::Pump(50);
  }
  ASSERT_TRUE(screen::WaitForRepaint(&view));
  EXPECT_EQ(screen::ChangedPixels(withPlaces, ShownPixels(sketch)), 0);

  // The small profile shows the whole ride before any playback.
  auto* profile = view.findChild<QLabel*>(QStringLiteral("imgAChart"));
  ASSERT_NE(profile, nullptr);
  const QImage shownProfile = ShownPixels(profile);
  int dark = 0;
  for (int y = 0; y < shownProfile.height(); ++y)
    for (int x = 0; x < shownProfile.width(); ++x)
      if (qGray(shownProfile.pixel(x, y)) < 60) ++dark;
  EXPECT_GT(dark, profile->width() / 2);
  EXPECT_FALSE(view.Playing());
}

TEST_F(MapViewOnScreenTest, ThePopUpMenusAreDrawnBesideTheSketchAndBesideTheWebMap) {
  TFormGPSV& view = Open();
  ExpectMenuDrawn(Button(QStringLiteral("&Screenshot")));
  ExpectMenuDrawn(Button(QStringLiteral("&Karte anzeigen")));
  // The web map in the window.
  view.ShowMapPage();
  ASSERT_TRUE(screen::PumpUntil([&view] {
    auto* web = view.findChild<QWebEngineView*>();
    return web && web->isVisible();
  }));
  ASSERT_TRUE(screen::WaitForRepaint(&view));
  screen::Pump(500);
  ExpectMenuDrawn(Button(QStringLiteral("&Screenshot")));
  ExpectMenuDrawn(Button(QStringLiteral("&Karte anzeigen")));
}

// The map view opens over the window that was active, here the clipboard
// viewer. Switching the viewer to "always in front" and back, and closing
// and showing it again, while the web map is shown keeps both windows drawn:
// each of these makes the viewer's native window anew, and the viewer
// crashed at its next repaint while the map's window was its child.
TEST_F(MapViewOnScreenTest, TheClipboardViewerBelowTheWebMapSwitchesItsPlaceInFrontAndStaysDrawn) {
  QGuiApplication::clipboard()->setText(QStringLiteral("Am Berg langsam anfangen.\nGenug trinken."));
  ASSERT_TRUE(screen::PumpUntil([] { return QGuiApplication::clipboard()->mimeData()->hasText(); }));
  TZwischenablage viewer;
  viewer.TextMode = true;
  viewer.ShowViewer();
  ASSERT_TRUE(screen::WaitExposed(&viewer));
  // The map view goes before its owner.
  const auto closeViewFirst = qScopeGuard([this] { view_.reset(); });
  TFormGPSV& view = Open(&viewer);
  view.ShowMapPage();
  ASSERT_TRUE(screen::PumpUntil([&view] {
    auto* web = view.findChild<QWebEngineView*>();
    return web && web->isVisible();
  }));
  ASSERT_TRUE(screen::WaitForRepaint(&view));
  // In front of the window it opened over.
  EXPECT_EQ(view.windowHandle()->transientParent(), viewer.windowHandle());
  for (const bool onTop : {true, false, true}) {
    screen::UserClick(onTop ? viewer.RxSpeedButton7 : viewer.RxSpeedButton8);
    ASSERT_TRUE(screen::WaitExposed(&viewer)) << onTop;
    EXPECT_EQ(viewer.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
    EXPECT_EQ(Options.ClipboardViewMode, onTop ? 1 : 0);
    ASSERT_TRUE(screen::WaitForRepaint(&viewer)) << onTop;
    ASSERT_TRUE(screen::WaitForRepaint(&view)) << onTop;
    EXPECT_EQ(viewer.RichEdit1->toPlainText(), QStringLiteral("Am Berg langsam anfangen.\nGenug trinken."));
  }
  // Closed and shown again, as the clipboard command does.
  viewer.close();
  viewer.ShowViewer();
  ASSERT_TRUE(screen::WaitExposed(&viewer));
  ASSERT_TRUE(screen::WaitForRepaint(&viewer));
  EXPECT_TRUE(viewer.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// "Screenshot" → "Drucken..." prints the web map into the preview before the
// preview window shows; the map view takes no input meanwhile. A right click
// on the map then and "Seite speichern" from its menu crashed the printing.
TEST_F(MapViewOnScreenTest, TheMapViewTakesNoInputWhileItsMapIsPrintedIntoThePreview) {
  QWebEngineView* web = OpenWebMap();
  ASSERT_NE(web, nullptr);
  TFormGPSV& view = *view_;
  const QString savePage = web->pageAction(QWebEnginePage::SavePage)->text();
  const auto preview = [] { return PrintPreview(); };
  enum class Step { ChoosePrint, RightClickWhilePrinting, PreviewShown, Closed };
  Step step = Step::ChoosePrint;
  bool clickedWhilePrinting = false, savedWhilePrinting = false, viewEnabledWhilePrinting = true;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    QMenu* menu = ShownMenu();
    switch (step) {
      case Step::ChoosePrint:
        if (!menu) return;
        for (QAction* action : menu->actions())
          if (action->text() == QStringLiteral("Drucken...")) {
            step = Step::RightClickWhilePrinting;
            const QPoint at = menu->actionGeometry(action).center();
            QTimer::singleShot(0, [menu, at] { screen::UserClick(menu, Qt::LeftButton, at); });
          }
        return;
      case Step::RightClickWhilePrinting:
        if (menu && preview() && !preview()->isVisible()) {
          // The page's own menu came up while the page prints: save it.
          for (QAction* action : menu->actions())
            if (action->text() == savePage) {
              savedWhilePrinting = true;
              const QPoint at = menu->actionGeometry(action).center();
              QTimer::singleShot(0, [menu, at] { screen::UserClick(menu, Qt::LeftButton, at); });
            }
          return;
        }
        if (preview() && !preview()->isVisible() && !clickedWhilePrinting) {
          clickedWhilePrinting = true;
          viewEnabledWhilePrinting = view.isEnabled();
          QWidget* page = web->focusProxy() ? web->focusProxy() : web;
          QTimer::singleShot(0, [page] { screen::UserClick(page, Qt::RightButton, page->rect().center()); });
          return;
        }
        if (preview() && preview()->isVisible() && screen::Exposed(preview())) {
          step = Step::PreviewShown;
          QTimer::singleShot(0, [&] { screen::UserKey(preview(), Qt::Key_Escape); });
        }
        return;
      case Step::PreviewShown:
        if (!preview() || !preview()->isVisible()) step = Step::Closed;
        return;
      case Step::Closed:
        return;
    }
  });
  look.start(5);
  screen::UserClick(Button(QStringLiteral("&Screenshot")));
  ASSERT_TRUE(screen::PumpUntil([&] { return step == Step::Closed; }));
  look.stop();
  EXPECT_TRUE(clickedWhilePrinting);
  EXPECT_FALSE(viewEnabledWhilePrinting);
  EXPECT_FALSE(savedWhilePrinting);
  // Afterwards the view is the user's again.
  EXPECT_TRUE(view.isEnabled());
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The web engine prints from a thread of its own, whenever its page is
// ready. A print that has not finished when the preview stops waiting for
// it is told as nothing printed, and when it comes, after the preview and
// the map view have gone, it touches neither (it crashed the program). The
// next print then shows its pages.
TEST_F(MapViewOnScreenTest, AMapPrintThatComesTooLateTouchesNothingAndTheNextPrintShowsItsPages) {
  SetDialogService(WidgetDialogService());
  const auto dialogs = qScopeGuard([] { SetDialogService(nullptr); });
  const auto preview = [] { return PrintPreview(); };
  const auto message = [] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) return box;
    return static_cast<QMessageBox*>(nullptr);
  };
  // Prints the map from the "Screenshot" menu; returns the texts of the
  // messages shown and the pages the preview showed.
  const auto print = [&](TFormGPSV& view, QStringList& told) {
    int shownPages = -1;
    bool done = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (QMenu* menu = ShownMenu()) {
        for (QAction* action : menu->actions())
          if (action->text() == QStringLiteral("Drucken...")) {
            const QPoint at = menu->actionGeometry(action).center();
            QTimer::singleShot(0, [menu, at] { screen::UserClick(menu, Qt::LeftButton, at); });
          }
        return;
      }
      if (QMessageBox* box = message(); box && screen::Exposed(box)) {
        told << box->text();
        QTimer::singleShot(0, [box] { screen::UserKey(box, Qt::Key_Escape); });
        return;
      }
      if (QPrintPreviewDialog* dialog = preview(); dialog && dialog->isVisible() && screen::Exposed(dialog)) {
        if (shownPages < 0) {
          auto* pages = dialog->findChild<QPrintPreviewWidget*>();
          shownPages = pages ? pages->pageCount() : 0;
          QTimer::singleShot(0, [dialog] { screen::UserKey(dialog, Qt::Key_Escape); });
        }
        return;
      }
      if (shownPages >= 0 && !preview()) done = true;
    });
    look.start(5);
    screen::UserClick(Button(QStringLiteral("&Screenshot")));
    EXPECT_TRUE(screen::PumpUntil([&] { return done; }));
    look.stop();
    return shownPages;
  };
  const auto openMap = [&]() -> TFormGPSV& {
    EXPECT_NE(OpenWebMap(), nullptr);
    return *view_;
  };

  {
    SetMapPrintPatienceForTests(1);
    const auto patience = qScopeGuard([] { SetMapPrintPatienceForTests(0); });
    TFormGPSV& view = openMap();
    QStringList told;
    EXPECT_EQ(print(view, told), 0);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Es wurde nichts gedruckt: "))) << told[0].toStdString();
    // The engine's late print reaches neither the closed preview nor the
    // view, closed now too.
    EXPECT_TRUE(view.isEnabled());
    view_.reset();
    screen::Pump(3000);
  }
  TFormGPSV& view = openMap();
  QStringList told;
  EXPECT_GE(print(view, told), 1);
  EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(view.isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A long ride from west to east, as a track reader hands it over (a sketch
// fitted to the main window's size), opened on this screen: the sketch fits
// its pane, neither hidden behind a scroll bar nor leaving the pane empty
// below it; "&Vorgabe (*)" draws it at that size again.
TEST_F(MapViewOnScreenTest, TheSketchFitsItsPaneOnThisScreen) {
  context_.MainWindowSize = QGuiApplication::primaryScreen()->availableGeometry().size();
  painter_ = std::make_unique<TGPSPaint>();
  painter_->Context = &context_;
  constexpr int count = 300;
  for (int i = 0; i < count; ++i) {
    const double t = double(i) / (count - 1);
    const float lat = float(48.10 + 0.03 * std::sin(t * 12));
    const float lon = float(10.90 + 1.40 * t);
    painter_->WidenBox(lat, lon);
    painter_->AddPoint(500, false, lon, lat);
    Recording->Distance[i] = 110.0 * t;
    Recording->Altitude[i] = int(500 + 80 * std::sin(t * 7));
  }
  LastSample = count - 1;
  RecordingInfo->Distance = 110.0;
  RecordingInfo->MaxAltitude = 580;
  ASSERT_TRUE(painter_->DrawTrack(450, 450, nullptr, 0));
  view_ = std::make_unique<TFormGPSV>(*painter_);
  view_->show();
  ASSERT_TRUE(screen::WaitExposed(view_.get()));
  ASSERT_TRUE(screen::WaitForRepaint(view_.get()));
  auto* pane = view_->findChild<QScrollArea*>();
  auto* sketch = view_->findChild<QLabel*>(QStringLiteral("Image1"));
  ASSERT_NE(pane, nullptr);
  ASSERT_NE(sketch, nullptr);
  const auto expectFitted = [&](const char* when) {
    SCOPED_TRACE(when);
    const QSize room = pane->viewport()->size();
    EXPECT_FALSE(pane->horizontalScrollBar()->isVisible()) << "sketch " << sketch->width() << " wide in " << room.width();
    EXPECT_FALSE(pane->verticalScrollBar()->isVisible()) << "sketch " << sketch->height() << " high in " << room.height();
    EXPECT_EQ(sketch->size(), room) << sketch->width() << "x" << sketch->height() << " in " << room.width() << "x"
                                    << room.height();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(view_->frameGeometry()));
  };
  expectFitted("opened");
  screen::UserClick(Button(QStringLiteral("&Vorgabe (*)")));
  ASSERT_TRUE(screen::WaitForRepaint(view_.get()));
  expectFitted("Vorgabe");
}

// While the "Screenshot" menu shows, the web map may hand a key back to the
// window late, Return among them, which clicks the focused button. The menu
// ran again inside its first run, and that first run, with the view's own
// loop below it, never ended once the user had chosen: the view stayed in
// the way of every later window.
TEST_F(MapViewOnScreenTest, AKeyHandedBackWhileTheScreenshotMenuShowsLeavesTheViewToBeClosed) {
  TFormGPSV& view = Open();
  QPushButton* save = Button(QStringLiteral("&Screenshot"));
  ASSERT_NE(save, nullptr);
  QMenu* menu = save->menu();
  ASSERT_NE(menu, nullptr);
  QAction* copy = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == QStringLiteral("...in Zwischenablage kopieren")) copy = action;
  ASSERT_NE(copy, nullptr);
  QGuiApplication::clipboard()->clear();
  const int level = QThread::currentThread()->loopLevel();

  EXPECT_EQ(OpeningsWhileAKeyReachesTheWindow(save, menu, Qt::Key_Return, copy), 1);
  EXPECT_EQ(QThread::currentThread()->loopLevel(), level);
  EXPECT_TRUE(screen::PumpUntil([] { return !QGuiApplication::clipboard()->image().isNull(); }));
  EXPECT_FALSE(menu->isVisible());
  ASSERT_TRUE(view.isVisible());

  screen::UserClick(Button(QStringLiteral("&Abbruch")));
  EXPECT_TRUE(screen::PumpUntil([&view] { return !view.isVisible(); }));
}
