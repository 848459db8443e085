// The map view window's logic against a fake page that records the scripts
// it is asked to run.

#include "formats/coordinate_list_points.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/mapview/form_gps_view.h"
#include "mainwindow/mapview/map_page_loader.h"
#include "model/recording.h"
#include "platform/format_settings.h"
#include "platform/registry_store.h"
#include "render/render_context.h"
#include "render/track_painter.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Shared by a test and the fake page it opens. Both hold it through a shared_ptr, so the test can
// read what was recorded even after the window has destroyed its page.
struct PageLog {
  QStringList Scripts;
  QStringList ShownTracks;  // point counts of ShowTrack
  QString MapMode = QStringLiteral("0");
  // The return value of ReadMapMode. MapMode is handed over even when this is false, so a window
  // that ignored the return value would take the wrong layer and be noticed.
  bool Answers = true;
  std::function<void(QWidget*)> OnPrint;  // the print preview asked of the page
};

// Stands in for the web page without a browser engine: each call is written to the PageLog or
// answered from it. It has no widget, and its ShowTrack succeeds at once without calling
// LoadEnded.
class FakePage final : public GpsViewPage {
 public:
  explicit FakePage(std::shared_ptr<PageLog> log) : log_(std::move(log)) {}
  QWidget* Widget() override { return nullptr; }
  void Clear() override {}
  // Keeps just the number of points, as text; the layer, the folder and the error text are
  // ignored, and the load never fails.
  bool ShowTrack(const QStringList& points, int, const QString&, QString*) override {
    log_->ShownTracks << QString::number(points.size());
    return true;
  }
  void RunScript(const QString& code) override { log_->Scripts << code; }
  // The query goes into Scripts as an entry of its own, so a test sees whether the page was asked
  // for its layer and in what order with the other scripts.
  bool ReadMapMode(QString& text) override {
    log_->Scripts << QStringLiteral("getMapMode()");
    text = log_->MapMode;
    return log_->Answers;
  }
  // The odd size is a mark: a saved picture of 20 x 10 can be recognised as the page's and not the
  // sketch's.
  QImage Grab() override { return QImage(20, 10, QImage::Format_RGB32); }
  void PrintPreview(QWidget* parent) override {
    if (log_->OnPrint) log_->OnPrint(parent);
  }

 private:
  std::shared_ptr<PageLog> log_;
};

// Runs the event loop until Done or the time-out (ms); true when Done.
template <typename Done>
bool PumpUntil(Done done, int timeoutMs = 120000) {
  // The condition is tested before the clock, so a condition that already holds returns true
  // without handling an event. It is called once per round, which lets a caller also collect
  // values in it while waiting.
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

class FormGpsViewTest : public EmptyRecordingTest {
 protected:
  // Options is global state, so the settings these tests depend on are set again for each test,
  // below a temporary folder of its own. The base class goes first, and its TearDown runs last.
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(base_.isValid());
    Options.BaseFolder = base_.path() + QLatin1Char('/');
    Options.PictureFolder = base_.path() + QStringLiteral("/pictures/");
    QDir().mkpath(Options.PictureFolder);
    Options.KmzFolder.clear();
    Options.ProfileFileName.clear();
    Options.MapPageFirst = false;
    registry_ = std::make_shared<MemoryRegistryData>();
    // Each request gets a new store object over the same shared data. What one window writes is
    // therefore there for the next window and for the test's own stores.
    SetRegistryStoreFactory([data = registry_] { return std::make_unique<MemoryRegistryStore>(data); });
    log_ = std::make_shared<PageLog>();
  }
  void TearDown() override {
    // The window works on *painter_ by reference, so it has to go before the painter. The registry
    // factory is withdrawn after that, while no window is left.
    form_.reset();
    painter_.reset();
    SetRegistryStoreFactory({});
    EmptyRecordingTest::TearDown();
  }

  // A track of Count points along a small diagonal.
  void MakePainter(int count, double step = 0.01) {
    painter_ = std::make_unique<TGPSPaint>();
    for (int i = 0; i < count; ++i) {
      const float lat = float(48.0 + step * i), lon = float(11.5 + step * i);
      // The argument order differs between these two calls: WidenBox takes latitude first,
      // AddPoint takes longitude first. Swapping one of them would put the points outside the box.
      painter_->WidenBox(lat, lon);
      painter_->AddPoint(500, false, lon, lat);
    }
    painter_->DrawTrack(450, 450, nullptr, 0);
  }

  // Builds the window over the fake page and shows it. A painter made beforehand by MakePainter is
  // kept, and the points argument then has no effect. The window opens on the sketch unless
  // Options.MapPageFirst is set.
  TFormGPSV& Open(int points = 12) {
    if (!painter_) MakePainter(points);
    // A local copy, so that the page factory owns a share of the log and does not need the fixture
    // itself.
    auto log = log_;
    // The new window is constructed before an old one in form_ is destroyed. Tests that open
    // several windows reset form_ in between, so that the old one is gone first.
    form_ = std::make_unique<TFormGPSV>(*painter_, [log](QWidget*) { return std::make_unique<FakePage>(log); });
    // Notes the waiting times instead of sleeping, so a sketch playback runs through at once and
    // its timing can be compared exactly.
    form_->SleepHook = [this](int ms) { sleeps_ << ms; };
    form_->show();
    return *form_;
  }

  // Delivers the key press straight to the window and returns when it has been handled. Keyboard
  // focus plays no part, and no key release follows.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(form_.get(), &press);
  }

  // Reads through a store of its own, past the window. A missing key and a missing value both give
  // -1, which no valid layer index (0 to 2) can be mistaken for.
  int StoredMapIndex() {
    MemoryRegistryStore store(registry_);
    int value = -1;
    if (!store.OpenKey(TFormGPSV::SettingsKey(), false)) return -1;
    return store.ReadInteger(QStringLiteral("MapIDX"), value) ? value : -1;
  }

  QTemporaryDir base_;
  std::shared_ptr<MemoryRegistryData> registry_;
  std::shared_ptr<PageLog> log_;
  std::unique_ptr<TGPSPaint> painter_;
  std::unique_ptr<TFormGPSV> form_;
  QList<int> sleeps_;
};

}  // namespace

// ---- Pure rules ---------------------------------------------------------------------------

TEST(GpsViewKeys, KeyTable) {
  // One row is a key press with the playback state and the action expected for it. The delta
  // matters for Speed; the other actions must leave it at 0.
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool playing;
    GpsViewKey action;
    int delta;
  };
  // The keypad modifier is what tells the keypad's plus, minus and asterisk from those of the main
  // keyboard; with Shift added, the same three keys act on the bounds instead of the zoom.
  const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
  const Case cases[] = {
      {Qt::Key_Asterisk, pad | Qt::ShiftModifier, false, GpsViewKey::ResetBounds, 0},
      {Qt::Key_Plus, pad | Qt::ShiftModifier, false, GpsViewKey::NarrowBounds, 0},
      {Qt::Key_Minus, pad | Qt::ShiftModifier, false, GpsViewKey::WidenBounds, 0},
      {Qt::Key_Asterisk, pad, false, GpsViewKey::Default, 0},
      {Qt::Key_Plus, pad, false, GpsViewKey::ZoomIn, 0},
      {Qt::Key_Minus, pad, false, GpsViewKey::ZoomOut, 0},
      {Qt::Key_Plus, Qt::NoModifier, false, GpsViewKey::None, 0},  // main keyboard plus
      {Qt::Key_Escape, Qt::NoModifier, false, GpsViewKey::Escape, 0},
      {Qt::Key_Escape, Qt::NoModifier, true, GpsViewKey::Escape, 0},
      {Qt::Key_Left, Qt::NoModifier, true, GpsViewKey::Speed, -1},
      {Qt::Key_Right, Qt::NoModifier, true, GpsViewKey::Speed, 1},
      {Qt::Key_Up, Qt::NoModifier, true, GpsViewKey::Speed, 10},
      {Qt::Key_Down, Qt::NoModifier, true, GpsViewKey::Speed, -10},
      {Qt::Key_Left, Qt::NoModifier, false, GpsViewKey::None, 0},
      {Qt::Key_B, Qt::NoModifier, false, GpsViewKey::ToggleSurface, 0},
      {Qt::Key_C, Qt::NoModifier, false, GpsViewKey::NextBackground, 0},
      {Qt::Key_F, Qt::NoModifier, false, GpsViewKey::ToggleArrows, 0},
      {Qt::Key_P, Qt::NoModifier, false, GpsViewKey::ToggleArrows, 0},
      {Qt::Key_M, Qt::NoModifier, false, GpsViewKey::ToggleMaxAltitude, 0},
      {Qt::Key_X, Qt::NoModifier, false, GpsViewKey::TogglePseudo3D, 0},
      {Qt::Key_C, Qt::ControlModifier, false, GpsViewKey::None, 0},  // Ctrl+C stays a shortcut
      {Qt::Key_F5, Qt::NoModifier, false, GpsViewKey::Regenerate, 0},
      {Qt::Key_F6, Qt::NoModifier, false, GpsViewKey::ExportMenu, 0},
  };
  for (const Case& c : cases) {
    const GpsViewKeyResult r = ClassifyGpsViewKey(c.key, c.modifiers, c.playing);
    // Compared as int so that a failure prints a readable number in place of the enum class value.
    EXPECT_EQ(int(r.Action), int(c.action)) << "key " << c.key << " playing " << c.playing;
    EXPECT_EQ(r.SpeedDelta, c.delta) << "key " << c.key;
  }
}

TEST(GpsViewKeys, WheelStylesSpeedAndLayer) {
  // Exactly 120 counts as up. Larger multiples, half a notch, negative values and 0 are all taken
  // as down.
  EXPECT_TRUE(GpsViewWheelUp(120));
  for (int delta : {240, 360, 60, -120, -240, 0}) EXPECT_FALSE(GpsViewWheelUp(delta)) << delta;
  // Each row is style, direction (1 is forward) and result. The styles 15 to 26 form a ring:
  // forward from 26 gives 15, back from 15 gives 26. A style outside the ring, such as 3, enters
  // it at 15.
  const int styles[][3] = {{26, 1, 15}, {15, 0, 26}, {20, 1, 21}, {20, 0, 19}, {23, 1, 24}, {3, 1, 15}};
  for (const auto& s : styles) EXPECT_EQ(StepBackgroundStyle(s[0], s[1]), s[2]) << s[0] << " " << s[1];
  EXPECT_EQ(ClampGpsViewSpeed(-1), 0);
  EXPECT_EQ(ClampGpsViewSpeed(351), 350);
  EXPECT_EQ(ClampGpsViewSpeed(40), 40);
  // Layer indexes run from 0 to 2; 3 and 255 fall back to 2, and -1 rises to 0.
  const int layers[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {255, 2}, {-1, 0}};
  for (const auto& l : layers) EXPECT_EQ(ClampMapIndex(l[0]), l[1]) << l[0];
}

TEST(GpsViewKeys, NarrowingStopsBeforeTheBoundsCross) {
  // 0.045° of latitude: each step takes 0.02 off the span; two leave
  // 0.005, a third would cross the bounds.
  SketchBounds bounds{48.045f, 48.0f, 11.6f, 11.5f};
  EXPECT_TRUE(NarrowSketchBounds(bounds, 1.0, 1.0));
  EXPECT_TRUE(NarrowSketchBounds(bounds, 1.0, 1.0));
  // A refused step must leave the bounds exactly as they were, not half changed, so they are kept
  // here for comparison.
  const SketchBounds before = bounds;
  EXPECT_FALSE(NarrowSketchBounds(bounds, 1.0, 1.0));
  EXPECT_EQ(bounds.North, before.North);
  EXPECT_EQ(bounds.South, before.South);
  EXPECT_GT(bounds.North, bounds.South);
  // Exactly the step apart: the span would fall to 0.
  SketchBounds equal{48.02f, 48.0f, 11.52f, 11.5f};
  EXPECT_FALSE(NarrowSketchBounds(equal, 1.0, 1.0));
  // The refused call left the bounds alone, so the widening starts from 48.02 and 11.5. Its step
  // per side is 0.01 divided by the aspect of the axis: 0.01 / 2 = 0.005 to the north, 0.01 / 1 to
  // the west.
  WidenSketchBounds(equal, 2.0, 1.0);
  EXPECT_NEAR(equal.North, 48.025f, 1e-4);
  EXPECT_NEAR(equal.West, 11.49f, 1e-4);
}

TEST(GpsViewKeys, AspectOfAOneLatitudeTrack) {
  // All points on one latitude: the north-south extent becomes 0.1 km.
  const SketchAspect aspect = ComputeSketchAspect({48.0f, 48.0f, 11.6f, 11.5f});
  EXPECT_DOUBLE_EQ(aspect.ExtentNS, 0.1);
  // At 48° north a degree of longitude is about 74 km, so the 0.1° between the two edges come to
  // roughly 7.4 km.
  EXPECT_GT(aspect.ExtentEW, 7.0);
  // The shorter extent is stretched to match the longer one. The minimum of 0.1 km keeps this
  // division away from zero; here the latitude aspect is about 74.
  EXPECT_DOUBLE_EQ(aspect.AspectLat, aspect.ExtentEW / 0.1);
  EXPECT_DOUBLE_EQ(aspect.AspectLon, 1.0);
}

// ---- The window ---------------------------------------------------------------------------

TEST_F(FormGpsViewTest, ZoomKeysInPageModeRunTheMapZoom) {
  TFormGPSV& form = Open();
  form.ShowMapPage();
  ASSERT_TRUE(form.PageShown());
  ASSERT_EQ(log_->ShownTracks, QStringList{QStringLiteral("12")});
  // Drops whatever opening the page may have run, so that the comparison below sees the three zoom
  // steps alone.
  log_->Scripts.clear();
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  Key(Qt::Key_Minus, Qt::KeypadModifier);
  form.ZoomIn();
  EXPECT_EQ(log_->Scripts, (QStringList{QStringLiteral("map.zoomIn()"), QStringLiteral("map.zoomOut()"),
                                        QStringLiteral("map.zoomIn()")}));
}

TEST_F(FormGpsViewTest, ZoomKeysInSketchModeScaleThePicture) {
  TFormGPSV& form = Open();
  const int width = form.Sketch().width();
  Key(Qt::Key_Plus, Qt::KeypadModifier);
  // The new width is rounded to the nearest pixel: a sketch 450 wide becomes int(495.5) = 495.
  // Plain truncation would lose a pixel for some widths.
  EXPECT_EQ(form.Sketch().width(), int(width * 1.1 + 0.5));
  EXPECT_TRUE(log_->Scripts.isEmpty());
  EXPECT_EQ(form.PanelText(0),
            QStringLiteral("Preview (%1 x %2)").arg(form.Sketch().width()).arg(form.Sketch().height()));
}

TEST_F(FormGpsViewTest, MaximisingInPageModeFitsTheMapAfter40Ms) {
  TFormGPSV& form = Open();
  form.ShowMapPage();
  log_->Scripts.clear();
  // Timers fire in the order they fall due: at 30 ms the fitting has not run.
  bool emptyAt30 = false;
  // Started before the window is maximised, so this timer is due first whatever the machine's
  // load. It notes the state without judging it, as the wait below is still running.
  QTimer::singleShot(30, &form, [&] { emptyAt30 = log_->Scripts.isEmpty(); });
  form.setWindowState(Qt::WindowMaximized);
  EXPECT_TRUE(log_->Scripts.isEmpty());  // not at once
  ASSERT_TRUE(PumpUntil([&] { return !log_->Scripts.isEmpty(); }));
  EXPECT_TRUE(emptyAt30);
  EXPECT_EQ(log_->Scripts, QStringList{QStringLiteral("SetMyMap()")});
}

TEST_F(FormGpsViewTest, MaximisingTheSketchRunsNoScript) {
  TFormGPSV& form = Open();
  form.setWindowState(Qt::WindowMaximized);
  QCoreApplication::processEvents();
  // A fitting due 40 ms after the change would fire before this timer.
  bool waited = false;
  QTimer::singleShot(80, &form, [&waited] { waited = true; });
  ASSERT_TRUE(PumpUntil([&waited] { return waited; }));
  EXPECT_TRUE(log_->Scripts.isEmpty());
}

TEST_F(FormGpsViewTest, PagePlaybackMovesTheMarkerOnEveryFifthPointThenRemovesIt) {
  TFormGPSV& form = Open(12);
  form.ShowMapPage();
  // Speed 0 leaves no pause between the steps, so the whole track is played quickly.
  form.SetSpeed(0);
  log_->Scripts.clear();
  // With the page shown, Play just starts the playback and returns; the steps follow from the
  // event loop. On the sketch, Play returns when the playback is over.
  form.Play();
  EXPECT_TRUE(form.Playing());
  ASSERT_TRUE(PumpUntil([&] { return !form.Playing(); }));
  const QStringList& points = form.TrackPoints();
  ASSERT_EQ(points.size(), 12);
  // Of the points 0 to 11, the indexes 5 and 10 are multiples of five after the start. That gives
  // two moves and one removal of the marker.
  ASSERT_EQ(log_->Scripts.size(), 3);
  for (int i = 0; i < 2; ++i) {
    const QStringList latLon = points[5 * (i + 1)].split(QLatin1Char(';'));
    EXPECT_TRUE(log_->Scripts[i].startsWith(QStringLiteral("createMarkerLL(")) &&
                log_->Scripts[i].contains(latLon[0]) && log_->Scripts[i].contains(latLon[1]))
        << log_->Scripts[i].toStdString();
  }
  EXPECT_EQ(log_->Scripts[2], QStringLiteral("deleteMarkerP()"));
  // The panels 1 to 4 show values during a playback and have to be empty again after it.
  for (int panel = 1; panel <= 4; ++panel) EXPECT_TRUE(form.PanelText(panel).isEmpty());
}

TEST_F(FormGpsViewTest, PagePlaybackShowsTheSampleValuesAndStaysWithinTheRecording) {
  // The page may hold more points than the recording has samples.
  for (int i = 0; i < 3; ++i) {
    // Three samples at 0, 1.5 and 3.0 km against twelve points on the page, so the marker runs on
    // after the samples have ended.
    Recording->Distance[i] = 1.5 * i;
    Recording->Altitude[i] = 400 + i;
    Recording->Speed[i] = 20;
    Recording->HeartRate[i] = 120;
  }
  // The index of the last sample, not a count: three samples give 2.
  LastSample = 2;
  TFormGPSV& form = Open(12);
  form.ShowMapPage();
  form.SetSpeed(15);  // time to look at the panels between the steps
  QStringList distances;
  form.Play();
  // The condition doubles as a probe: in each round it notes the distance panel before asking
  // whether the playback goes on. Afterwards the panel is empty, so the value has to be caught on
  // the way.
  ASSERT_TRUE(PumpUntil([&] {
    if (!form.PanelText(1).isEmpty()) distances << form.PanelText(1);
    return !form.Playing();
  }));
  // The moves fall on points 5 and 10, both beyond sample 2. The sample index must be held at 2,
  // which gives 1.5 * 2 = 3.0 km.
  ASSERT_FALSE(distances.isEmpty());
  // Sample 2, not past it (with the program's decimal separator).
  EXPECT_EQ(distances.last(), FormatFloat(QStringLiteral("0.00"), 3.0) + QStringLiteral(" km"));
  EXPECT_EQ(log_->Scripts.last(), QStringLiteral("deleteMarkerP()"));
}

TEST_F(FormGpsViewTest, TheSmallProfileShowsTheWholeRecordingAsTheSketchOpens) {
  // A climb of twelve samples over 5.5 km.
  for (int i = 0; i < 12; ++i) {
    Recording->Distance[i] = 0.5 * i;
    Recording->Altitude[i] = 300 + 40 * i;
  }
  LastSample = 11;
  // Nothing here computes the summary from the samples, so it is set to match them: 0.5 * 11 = 5.5
  // km and 300 + 40 * 11 = 740 m.
  RecordingInfo->Distance = 5.5;
  RecordingInfo->MaxAltitude = 740;
  TFormGPSV& form = Open(12);
  ASSERT_FALSE(form.PageShown());
  auto* profile = form.findChild<QLabel*>(QStringLiteral("imgAChart"));
  ASSERT_NE(profile, nullptr);
  // Counts the nearly black pixels of the picture shown now. The pixmap is fetched anew in each
  // call, so the second use after the resize measures the redrawn profile.
  const auto curvePixels = [&] {
    const QImage picture = profile->pixmap().toImage();
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (qGray(picture.pixel(x, y)) < 60) ++dark;
    return dark;
  };
  // The axes and the black curve of the filled profile, before any playback.
  EXPECT_GT(curvePixels(), profile->width() / 2);
  EXPECT_FALSE(form.Playing());
  // A wider window shows it at the new width.
  const int before = profile->pixmap().width();
  form.resize(form.width() + 200, form.height());
  QCoreApplication::processEvents();
  EXPECT_GT(profile->pixmap().width(), before);
  EXPECT_GT(curvePixels(), profile->width() / 2);
}

TEST_F(FormGpsViewTest, WithThePlaceListsTheGeoDataBoxesShowWhole) {
  // The painter's GEO folder holds a first list, as the build ships it.
  ASSERT_TRUE(QDir(base_.path()).mkpath(QStringLiteral("GEO")));
  QFile list(base_.filePath(QStringLiteral("GEO/GeoDatas_000.dat")));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write("[ca\r\nMunich,48.13743,11.57549\r\n");
  list.close();
  RenderContext context;
  context.GeoFolder = base_.filePath(QStringLiteral("GEO"));
  MakePainter(12);
  // The painter keeps a pointer to the local context, so it has to be set before the window opens
  // and must not be used after this function ends.
  painter_->Context = &context;
  TFormGPSV& form = Open();
  QCoreApplication::processEvents();
  QGroupBox* group = nullptr;
  // Found by its title; the ampersand marks the shortcut letter and belongs to the title text.
  for (QGroupBox* each : form.findChildren<QGroupBox*>())
    if (each->title() == QStringLiteral("&Geodaten")) group = each;
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isVisible());
  const QList<QCheckBox*> boxes = group->findChildren<QCheckBox*>();
  ASSERT_EQ(boxes.size(), 6);
  for (QCheckBox* box : boxes) {
    SCOPED_TRACE(box->text().toStdString());
    EXPECT_TRUE(box->isVisible());
    // The caption needs the box's whole size hint, and the box lies inside
    // its group's frame.
    EXPECT_GE(box->width(), box->sizeHint().width());
    EXPECT_LE(box->geometry().right(), group->contentsRect().right());
  }
  // TearDown runs after the local context has been destroyed. The window and the painter that
  // points to the context are therefore released here, the window first.
  form_.reset();
  painter_.reset();
}

TEST_F(FormGpsViewTest, EscapeWithoutPlaybackCloses) {
  TFormGPSV& form = Open();
  ASSERT_TRUE(form.isVisible());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), int(QDialog::Rejected));
}

TEST_F(FormGpsViewTest, EscapeDuringAPlaybackOnlyStopsIt) {
  // Forty points leave time to press a key: the moves fall on the points 5, 10 and so on up to 35.
  TFormGPSV& form = Open(40);
  form.ShowMapPage();
  form.SetSpeed(20);
  log_->Scripts.clear();
  form.Play();
  ASSERT_TRUE(PumpUntil([&] { return log_->Scripts.size() >= 1; }));
  Key(Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible());
  // The key asks the playback to stop and does not end it itself. The playback is over once its
  // next step sees the request, hence the further wait below.
  EXPECT_TRUE(form.Painter().StopRequested);
  ASSERT_TRUE(PumpUntil([&] { return !form.Playing(); }));
  EXPECT_TRUE(form.isVisible());
  // A complete run logs seven moves and the removal, eight entries in all; fewer than eight shows
  // that the run was cut short.
  EXPECT_LT(log_->Scripts.size(), 8);  // stopped well before the 7 moves of the whole track
  EXPECT_EQ(log_->Scripts.last(), QStringLiteral("deleteMarkerP()"));
  Key(Qt::Key_Escape);  // the next one closes
  EXPECT_FALSE(form.isVisible());
}

// The web page holds the view while the engine prepares the map for a print
// (a wait of up to a minute): Escape, the window's close and reject() leave
// it open meanwhile, and close it once it is free again.
TEST_F(FormGpsViewTest, HeldForAPrintTheViewNeitherClosesNorTakesKeys) {
  TFormGPSV& form = Open();
  form.ShowMapPage();
  QAction* print = nullptr;
  for (QAction* action : form.findChildren<QAction*>())
    if (action->text() == QStringLiteral("Drucken...")) print = action;
  ASSERT_NE(print, nullptr);
  // Noted inside the print callback and checked after it, because the window is free again by the
  // time trigger() returns.
  bool openAfterEscape = false;
  bool openAfterClose = false;
  log_->OnPrint = [&](QWidget* parent) {
    QWidget* view = parent->window();
    view->setEnabled(false);  // as the page holds its opener while it waits
    Key(Qt::Key_Escape);
    openAfterEscape = form.isVisible();
    // Qt discards key presses for a disabled widget, but neither close() nor reject() cares about
    // the disabled state. The window has to refuse these two by itself.
    form.close();
    form.reject();
    openAfterClose = form.isVisible();
    view->setEnabled(true);
  };
  // Runs the callback above before it returns, so the local variables captured there by reference
  // are still alive.
  print->trigger();
  EXPECT_TRUE(openAfterEscape);
  EXPECT_TRUE(openAfterClose);
  EXPECT_TRUE(form.isVisible());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(FormGpsViewTest, SpeedKeysActOnlyDuringAPlayback) {
  TFormGPSV& form = Open(40);
  form.ShowMapPage();
  // Five below the upper limit: the same key that does nothing now must later take 345 + 10 = 355
  // down to the limit of 350.
  form.SetSpeed(345);
  Key(Qt::Key_Up);
  EXPECT_EQ(form.Speed(), 345);
  form.Play();
  Key(Qt::Key_Up);
  EXPECT_EQ(form.Speed(), 350);
  Key(Qt::Key_Left);
  EXPECT_EQ(form.Speed(), 349);
  // The lower limit in the same way: 5 - 10 would be negative, and the speed stops at 0.
  form.SetSpeed(5);
  Key(Qt::Key_Down);
  EXPECT_EQ(form.Speed(), 0);
  // Ends the playback as Escape would, but without a key press, so the test need not wait for the
  // whole track.
  form.Painter().StopRequested = true;
  ASSERT_TRUE(PumpUntil([&] { return !form.Playing(); }));
}

TEST_F(FormGpsViewTest, SketchPlaybackWaitsThroughTheInjectedSleep) {
  TFormGPSV& form = Open(6);
  form.SetSpeed(30);
  form.Play();
  EXPECT_FALSE(form.Playing());
  // One wait of the set length for each of the six points. The playback ran to its end inside
  // Play, so the window is no longer playing when Play returns.
  EXPECT_EQ(sleeps_, QList<int>(6, 30));
  EXPECT_FALSE(form.Painter().StopRequested);
  EXPECT_TRUE(log_->Scripts.isEmpty());
}

TEST_F(FormGpsViewTest, MapIndexIsReadClampedAndStoredAtClose) {
  {
    // The store lives in a block of its own and is closed before the window reads the value. The 7
    // lies beyond the last layer, 2.
    MemoryRegistryStore store(registry_);
    ASSERT_TRUE(store.OpenKey(TFormGPSV::SettingsKey(), true));
    ASSERT_TRUE(store.WriteInteger(QStringLiteral("MapIDX"), 7));
  }
  TFormGPSV& form = Open();
  EXPECT_EQ(form.MapIndex(), 2);
  form.ShowMapPage();
  log_->MapMode = QStringLiteral("1");
  // Closing asks the page which layer the user left it on, takes the answer as the map index and
  // stores it, so the index goes from 2 to 1.
  form.reject();
  EXPECT_TRUE(log_->Scripts.contains(QStringLiteral("getMapMode()")));
  EXPECT_EQ(form.MapIndex(), 1);
  EXPECT_EQ(StoredMapIndex(), 1);
}

TEST_F(FormGpsViewTest, MapIndexStaysWhenThePageDoesNotAnswer) {
  {
    MemoryRegistryStore store(registry_);
    ASSERT_TRUE(store.OpenKey(TFormGPSV::SettingsKey(), true));
    ASSERT_TRUE(store.WriteInteger(QStringLiteral("MapIDX"), 1));
  }
  TFormGPSV& form = Open();
  form.ShowMapPage();
  log_->Answers = false;
  // The page still delivers this text, but with a return value of false. The stored 1 must win
  // over it.
  log_->MapMode = QStringLiteral("2");
  form.reject();
  EXPECT_EQ(StoredMapIndex(), 1);
}

TEST_F(FormGpsViewTest, MarkerFlagsAreRestoredAtClose) {
  // In bits 1001. Toggling flag 0 clears the lowest bit (1000), toggling flag 1 sets the next one
  // (1010 = 0x0A). These changes last as long as the window is open; closing puts 0x09 back.
  Options.MapMarkerFlags = 0x09;
  TFormGPSV& form = Open();
  form.ToggleMarkerFlag(0);  // "Kommentare ein/aus"
  form.ToggleMarkerFlag(1);  // "Snapshotmarker ein/aus"
  EXPECT_EQ(Options.MapMarkerFlags, 0x0A);
  form.reject();
  EXPECT_EQ(Options.MapMarkerFlags, 0x09);
}

TEST_F(FormGpsViewTest, WheelOf240ActsAsDown) {
  TFormGPSV& form = Open();
  const float north = form.Painter().MaxLat;
  form.HandleWheel(240, Qt::NoModifier);  // down: wider bounds
  EXPECT_GT(form.Painter().MaxLat, north);
  const float wider = form.Painter().MaxLat;
  form.HandleWheel(120, Qt::NoModifier);  // up: narrower
  EXPECT_LT(form.Painter().MaxLat, wider);
  // The lowest style: one step down wraps round to 26, and the step up from there comes back to
  // 15.
  form.Painter().BackgroundStyle = 15;
  form.HandleWheel(240, Qt::ControlModifier);
  EXPECT_EQ(form.Painter().BackgroundStyle, 26);
  form.HandleWheel(120, Qt::ControlModifier);
  EXPECT_EQ(form.Painter().BackgroundStyle, 15);
}

TEST_F(FormGpsViewTest, NarrowBoundsStopsBeforeTheSketchTurnsMirrored) {
  MakePainter(3, 0.001);  // 0.002° high and wide
  TFormGPSV& form = Open();
  // A step takes 0.02° off the span, ten times what this track has, so the very first one must be
  // refused. The wheel below has to respect the same limit.
  EXPECT_FALSE(form.NarrowBounds());
  EXPECT_GT(form.Painter().MaxLat, form.Painter().MinLat);
  EXPECT_GT(form.Painter().MaxLon, form.Painter().MinLon);
  form.HandleWheel(120, Qt::NoModifier);
  form.HandleWheel(120, Qt::NoModifier);
  EXPECT_GT(form.Painter().MaxLat, form.Painter().MinLat);
}

TEST_F(FormGpsViewTest, ResetAfterNarrowingPutsTheBoundsBack) {
  TFormGPSV& form = Open();
  const float north = form.Painter().MaxLat;
  ASSERT_TRUE(form.NarrowBounds());
  Key(Qt::Key_Asterisk, Qt::KeypadModifier | Qt::ShiftModifier);
  // Compared exactly although these are floats: the old bounds themselves must come back, and a
  // value merely calculated close to them would fail.
  EXPECT_EQ(form.Painter().MaxLat, north);
}

TEST_F(FormGpsViewTest, LetterKeysToggleThePainter) {
  TFormGPSV& form = Open();
  const bool surface = form.Painter().ColorBySurface;
  const bool maxAltitude = form.Painter().ShowMaxAltitude;
  // Set to the highest style so that a single C also shows the wrap to 15.
  form.Painter().BackgroundStyle = 26;
  Key(Qt::Key_B);
  Key(Qt::Key_M);
  Key(Qt::Key_C);
  EXPECT_NE(form.Painter().ColorBySurface, surface);
  EXPECT_NE(form.Painter().ShowMaxAltitude, maxAltitude);
  EXPECT_EQ(form.Painter().BackgroundStyle, 15);
  Key(Qt::Key_X);
  EXPECT_TRUE(form.Painter().Pseudo3D);
}

TEST_F(FormGpsViewTest, TempFolderIsEmptiedUnlessItHoldsAConcatenation) {
  // The pass without a concatenation comes first. The file kept by the other pass stays in the
  // folder and would protect the scrap file of any pass after it.
  for (bool concatenation : {false, true}) {
    const QString temp = Options.BaseFolder + QStringLiteral("temp/");
    TFormGPSV& form = Open();
    // Written after the window has opened: the test does not create the temp folder itself and
    // relies on the window having done so.
    QFile scrap(temp + QStringLiteral("scrap.txt"));
    ASSERT_TRUE(scrap.open(QIODevice::WriteOnly));
    scrap.close();
    if (concatenation) {
      QFile kept(temp + QStringLiteral("ConcateFile1.kvq"));
      ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    }
    form.reject();
    // A concatenation protects the whole folder, the scrap file included, so the scrap file must
    // exist exactly when there is one.
    EXPECT_EQ(QFile::exists(temp + QStringLiteral("scrap.txt")), concatenation) << concatenation;
    form_.reset();
  }
}

TEST_F(FormGpsViewTest, DirectionArrowAndTranslucencyChoicesAreKept) {
  Options.GpsOptions2 = 0;
  TFormGPSV& form = Open();
  Key(Qt::Key_F);
  form.reject();
  // The two lowest bits hold the choices. Starting from 0, the F key sets the lowest one, and the
  // next stays clear as nothing touched it; closing writes them back to the options.
  EXPECT_EQ(Options.GpsOptions2 & 3, 1);
}

TEST_F(FormGpsViewTest, ScreenshotsOfTheSketchAndThePage) {
  TFormGPSV& form = Open();
  form.SaveScreenshot(TFormGPSV::Screenshot::Bmp);
  EXPECT_TRUE(QFile::exists(Options.PictureFolder + QStringLiteral("GPS_Map.bmp")));
  form.ShowMapPage();
  form.SaveScreenshot(TFormGPSV::Screenshot::Png);
  QImage png(Options.PictureFolder + QStringLiteral("GPS_Map.png"));
  EXPECT_EQ(png.size(), QSize(20, 10));  // the page's picture
}

// Each screenshot file is written under its fixed name, and the user is told
// where, as the program's other exports do; the clipboard copy writes no
// file and says nothing.
TEST_F(FormGpsViewTest, ASavedScreenshotSaysWhereItWasWritten) {
  TFormGPSV& form = Open();
  QMenu* shots = nullptr;
  // The menu is looked up as a child of its button, so the button caption is enough to find it.
  for (QPushButton* button : form.findChildren<QPushButton*>())
    if (button->text() == QStringLiteral("&Screenshot")) shots = button->findChild<QMenu*>();
  ASSERT_NE(shots, nullptr);
  const auto item = [shots](const QString& caption) -> QAction* {
    for (QAction* action : shots->actions())
      if (action->text() == caption) return action;
    return nullptr;
  };
  const struct {
    const char* Item;
    const char* File;
  } cases[] = {{"...als BMP", "GPS_Map.bmp"}, {"...als JPG", "GPS_Map.jpg"}, {"...als PNG", "GPS_Map.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Item);
    // A new dialog service for each format, so that its list starts empty and exactly one message
    // can be expected.
    FakeDialogService dialogs;
    QAction* action = item(QString::fromLatin1(c.Item));
    ASSERT_NE(action, nullptr);
    action->trigger();
    const QString file = Options.PictureFolder + QString::fromLatin1(c.File);
    // Reading the file back shows more than its existence would: it must hold a picture that can
    // be decoded.
    EXPECT_FALSE(QImage(file).isNull());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Information);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("\rDer Screenshot wurde im Verzeichnis\r\n") +
                                            QDir::toNativeSeparators(file) + QStringLiteral("\r\nerstellt."));
  }
  FakeDialogService dialogs;
  QAction* copy = item(QStringLiteral("...in Zwischenablage kopieren"));
  ASSERT_NE(copy, nullptr);
  copy->trigger();
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(FormGpsViewTest, OpeningWithoutInteractiveDialogsShowsNothing) {
  MakePainter(3);
  int shown = 0;
  // No hook is set yet, so this call must return without a window; that it adds nothing to the
  // count is seen at the end, where shown is 1 and not 2.
  ShowGpsView(*painter_);  // headless: must not block
  // The hook is called in place of the modal loop, which would wait for a user. Its result stands
  // for that of the dialog.
  TFormGPSV::SetExecHook([&](TFormGPSV& form) {
    ++shown;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("GPS-Track (Preview)"));
    return 0;
  });
  ShowGpsView(*painter_);
  // The hook is static and refers to a local variable, so it must be taken out before the test
  // ends.
  TFormGPSV::SetExecHook({});
  EXPECT_EQ(shown, 1);
}

// ---- The real page ------------------------------------------------------------------------

TEST_F(FormGpsViewTest, TheWebPageShowsTheTrackAndAnswersWithItsLayer) {
  MakePainter(3);
  QWidget host;
  host.resize(500, 400);
  std::unique_ptr<GpsViewPage> page = CreateWebGpsViewPage(&host);
  ASSERT_NE(page->Widget(), nullptr);
  page->Widget()->resize(500, 400);
  host.show();
  // Each point is a text of latitude, semicolon and longitude, as the window's own TrackPoints
  // gives them.
  const QStringList points{QStringLiteral("48.00000000;11.50000000"), QStringLiteral("48.50000000;11.75000000"),
                           QStringLiteral("49.00000000;12.00000000")};
  LastSample = 2;
  const QString temp = Options.BaseFolder + QStringLiteral("temp/");
  QString error;
  bool loaded = false;
  // ShowTrack reports just that the load has begun. Whether the page came up is told here later,
  // so the test waits for Loading to end before it checks the result.
  page->LoadEnded = [&](bool ok, const QString& reason) {
    loaded = ok;
    error = reason;
  };
  ASSERT_TRUE(page->ShowTrack(points, 2, temp, &error)) << error.toStdString();
  ASSERT_TRUE(PumpUntil([&] { return !page->Loading(); }));
  ASSERT_TRUE(loaded) << error.toStdString();
  // The shown page keeps its file for the browser's own "Reload".
  EXPECT_TRUE(QFile::exists(temp + QStringLiteral("_htemp.html")));
  QString mode;
  ASSERT_TRUE(page->ReadMapMode(mode));
  // The layer given to ShowTrack above, now reported by the page itself.
  EXPECT_EQ(mode, QStringLiteral("2"));
  // The user switches to the first layer: the page answers with it.
  page->RunScript(QStringLiteral("map.removeLayer(cServer2); map.addLayer(cServer0);"));
  ASSERT_TRUE(page->ReadMapMode(mode));
  EXPECT_EQ(mode, QStringLiteral("0"));
  // The page is released before its host widget, which is still alive here, and takes its
  // temporary file with it.
  page.reset();
  EXPECT_FALSE(QFile::exists(temp + QStringLiteral("_htemp.html")));
}

// The web map loads while the view goes on: neither showing it nor a close
// while it loads runs an event loop of its own, in which any other event (a
// second close, a test's step, a timer) would be handled underneath the view
// and the view's modal loop could not end before the load. The page shows
// the track once loaded; a view closed before says nothing afterwards.
TEST_F(FormGpsViewTest, TheWebMapLoadsWhileTheViewGoesOnAndClosesAtOnce) {
  MakePainter(3);
  LastSample = 2;
  FakeDialogService dialogs;
  for (const bool closeWhileLoading : {false, true}) {
    SCOPED_TRACE(closeWhileLoading);
    auto form = std::make_unique<TFormGPSV>(*painter_);
    form->show();
    ASSERT_TRUE(PumpUntil([&] { return form->isVisible(); }));
    // A probe for hidden event loops: the timer is due at once, so it would fire in any loop run
    // underneath. As long as the flag is false, control has not passed through one.
    bool eventsRan = false;
    QTimer::singleShot(0, [&] { eventsRan = true; });
    form->ShowMapPage();
    EXPECT_FALSE(eventsRan) << "showing the map page waited in an event loop";
    QLabel* generating = nullptr;
    for (QLabel* each : form->findChildren<QLabel*>())
      if (each->text() == QStringLiteral("[Generiere Karte... Bitte warten!]")) generating = each;
    ASSERT_NE(generating, nullptr);
    // isVisibleTo asks whether the label itself is switched on, so it tells the loading state
    // independently of the window.
    EXPECT_TRUE(generating->isVisibleTo(form.get())) << "the page was loaded before the view went on";
    // The count is taken before the two ways part, and neither a finished load nor an abandoned
    // one may add a message to it.
    const int messages = int(dialogs.messages.size());
    if (closeWhileLoading) {
      form->reject();
      EXPECT_FALSE(eventsRan) << "the close waited in an event loop";
      EXPECT_FALSE(form->isVisible());
      form.reset();
      // Whatever the unfinished load does now reaches nobody.
      QCoreApplication::processEvents();
    } else {
      ASSERT_TRUE(PumpUntil([&] { return !generating->isVisibleTo(form.get()); }));
      QString drawn;
      auto* web = form->findChild<QWebEngineView*>();
      ASSERT_NE(web, nullptr);
      // Counts the interactive paths drawn in the map. At least one shows that the track has
      // reached the page, which the vanished waiting text alone would not prove.
      ASSERT_TRUE(RunPageScriptAndWait(
          *web, QStringLiteral("String(document.querySelectorAll('path.leaflet-interactive').length)"), &drawn,
          60000));
      EXPECT_GE(drawn.toInt(), 1);
      // The shown page keeps its file (the browser's "Reload"); the close
      // takes it.
      const QString pageFile = MapPageFileName(Options.BaseFolder + QStringLiteral("temp/"));
      EXPECT_TRUE(QFile::exists(pageFile));
      // Closing removes the page's file at once, while the window object still exists.
      form->reject();
      EXPECT_FALSE(QFile::exists(pageFile));
    }
    EXPECT_EQ(int(dialogs.messages.size()), messages);
  }
}

TEST_F(FormGpsViewTest, TheMainWindowOpensTheTrackPreviewAsTheMapView) {
  MakePainter(3);
  QStringList opened;
  TFormGPSV::SetExecHook([&](TFormGPSV& form) {
    opened << form.windowTitle();
    return 0;
  });
  {
    // Constructing the main window is what connects ShowTrackPreview with the map view; the object
    // is not used otherwise but has to be alive for the call.
    TFormTrailvex main;
    ShowTrackPreview(*painter_);
  }
  TFormGPSV::SetExecHook({});
  // Removes the connection made by the main window, so that later tests do not find it.
  SetTrackPreviewWindow({});
  EXPECT_EQ(opened, QStringList{QStringLiteral("GPS-Track (Preview)")});
}

TEST_F(FormGpsViewTest, APictureWiderThanTheScreenOpensAtScreenWidthLess200) {
  MakePainter(3);
  const int screen = QGuiApplication::primaryScreen()->geometry().width();
  // Put in place after the track was drawn, since the window takes its preview size from this
  // picture.
  painter_->Bitmap = QImage(screen + 1000, 300, QImage::Format_RGB32);
  EXPECT_EQ(Open().PreviewWidth(), screen - 200);
}

TEST_F(FormGpsViewTest, ThePlacementIsKeptForTheNextShowing) {
  TFormGPSV& form = Open();
  form.setGeometry(30, 40, 700, 650);
  form.reject();
  MemoryRegistryStore store(registry_);
  ASSERT_TRUE(store.OpenKey(TFormGPSV::PlacementKey(), false));
  QByteArray placement;
  ASSERT_TRUE(store.ReadBinary(QStringLiteral("Placement"), placement));
  // The first window is gone before the second is built, so the size can come only from the
  // registry data.
  form_.reset();
  Options.MapPageFirst = true;  // the size is not set from the picture then
  auto log = log_;
  TFormGPSV again(*painter_, [log](QWidget*) { return std::make_unique<FakePage>(log); });
  EXPECT_EQ(again.size(), QSize(700, 650));
}

// Without a stored placement the view that opens with the web map is as
// large as the sketch asks (client width PreviewWidth + 116, height
// PreviewHeight + the small profile + 25 + the tool panel), not its minimum.
TEST_F(FormGpsViewTest, WithoutAStoredPlacementTheWebMapOpensAtTheSketchsSize) {
  MakePainter(12);
  painter_->Bitmap = QImage(520, 430, QImage::Format_RGB32);
  Options.MapPageFirst = true;
  // The size the view opens at, before the web map comes up in it.
  const QSize opened = Open().size();
  // In numbers 636 x 590: the picture of 520 x 430 plus 116 in width, and in height 105 for the
  // small profile, 25, and 30 for the tool panel.
  EXPECT_EQ(opened, QSize(520 + 116, 430 + 105 + 25 + 30));
}

// Placed just below the main window's page counter (at its corner on a small
// screen), also when it opens with the web map and nothing stored; a stored
// placement of the web map is kept, and every placement lies on the screen.
TEST_F(FormGpsViewTest, ItOpensBelowThePageCounterAndOnTheScreen) {
  FakeMainWindow main;
  // The two anchor points differ, so the position of the window shows which of them was used.
  main.hasAnchors = true;
  main.anchorMainTopLeft = QPoint(8, 6);
  main.anchorBelowPageCounter = QPoint(60, 90);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  MakePainter(12);
  painter_->Bitmap = QImage(420, 300, QImage::Format_RGB32);
  const struct {
    bool mapFirst;
    bool smallScreen;
    QPoint expected;
  } cases[] = {{false, false, QPoint(60, 90)}, {true, false, QPoint(60, 90)}, {false, true, QPoint(8, 6)}};
  for (const auto& c : cases) {
    // Closing or destroying a window may leave a placement behind. Without this, it could take
    // precedence over the anchor in the next case.
    registry_->Keys.clear();
    Options.MapPageFirst = c.mapFirst;
    Options.SmallScreen = c.smallScreen;
    // The corner of the frame is compared, title bar included, not that of the client area.
    EXPECT_EQ(Open().frameGeometry().topLeft(), c.expected) << c.mapFirst << c.smallScreen;
    form_.reset();
  }
  Options.SmallScreen = false;

  // Left half off the screen's right edge: the web map opens there again,
  // moved onto the screen whole.
  Options.MapPageFirst = true;
  TFormGPSV& first = Open();
  // Starting 200 before the right edge with a width of 450, about 250 pixels lie outside the
  // screen.
  first.setGeometry(QRect(QPoint(area.right() - 200, area.top() + 30), QSize(450, 580)));
  first.reject();
  form_.reset();
  TFormGPSV& again = Open();
  QCoreApplication::processEvents();
  EXPECT_EQ(again.size(), QSize(450, 580));
  EXPECT_TRUE(area.contains(again.frameGeometry()));
  // The window is moved just as far as needed: its right edge ends flush with the screen, and its
  // size is kept.
  EXPECT_EQ(again.frameGeometry().right(), area.right());
  Options.MapPageFirst = false;
}

TEST_F(FormGpsViewTest, EscapeDuringASketchPlaybackStopsItAndKeepsTheWindow) {
  TFormGPSV& form = Open(10);
  form.SetSpeed(7);
  // Replaces the fixture's hook. A sketch playback does not return until it is over, so the key
  // has to be pressed from within one of its waits, here the second of ten.
  form.SleepHook = [&](int ms) {
    sleeps_ << ms;
    if (sleeps_.size() == 2) Key(Qt::Key_Escape);
  };
  form.Play();
  EXPECT_FALSE(form.Playing());
  // The stop takes effect before the next wait, so the list ends with the one in which the key was
  // pressed.
  EXPECT_EQ(sleeps_, (QList<int>{7, 7}));  // no step after the stop
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.PanelText(1).isEmpty());
}
