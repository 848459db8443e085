// The ride animation over F1: frame rate, checkpoints and effort; the rider
// drawn where the chart puts the sample and the picture left as it was; the
// sounds, the standing text and the waits; the filter that stops a ride at
// the first mouse press.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/animation_filter.h"
#include "mainwindow/presentation/ride_animation.h"
#include "model/track_points.h"
#include "render/background_preparation.h"
#include "render/chart_test_fixture.h"
#include "render/profile_chart.h"
#include "support/fake_dialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

namespace {

// Silent, instant host that records what the ride asked for.
class RecordingHost : public RideAnimationHost {
 public:
  // Answer of Running; a test clears it from onDrawn to end a ride early.
  bool running = true;
  // Answer of ProfileRedrawn; once true, the ride no longer puts back the picture under the rider.
  bool redrawn = false;
  // Frame delays and the rounds of a pause land in the same list, so a pause shows up as entries
  // beyond one per drawn sample.
  std::vector<int> sleeps;
  std::vector<int> steps;  // samples whose rider was drawn
  std::vector<int> loops;  // looped sounds
  std::vector<std::pair<int, bool>> played;
  std::vector<bool> scopes;
  // What one call of ShowFaceValues received; the suffixes 1 and 2 stand for the rider and the
  // comparison rider, whose heart rate is 0 when there is none.
  struct Face {
    int hr1, effort1, hr2, effort2;
    double speed1, speed2;
  };
  std::vector<Face> faces;
  int stops = 0;
  int pumps = 0;
  std::deque<bool> space;                // answers of SpaceDown, then false
  std::function<bool()> spaceOnlyWhile;  // when set, the answers are given only while it holds
  std::function<void(int m, int x, int y, const QImage& target)> onDrawn;
  std::function<void(int pump)> onPump;

  bool Running() const override { return running; }
  bool ProfileRedrawn() const override { return redrawn; }
  // The count goes up before the callback, so onPump sees 1 at the first call.
  void ProcessEvents() override {
    ++pumps;
    if (onPump) onPump(pumps);
  }
  // Returns at once and only notes the time, so a ride with long delays still runs without
  // waiting.
  void Sleep(int milliseconds) override {
    sleeps.push_back(milliseconds);
    if (sleeps.size() > 100000) running = false;  // a wait that never ends fails the test
  }
  // Each call uses up one scripted answer. While spaceOnlyWhile does not hold, the bar counts as
  // up and the queue stays untouched, which saves the answers for the wait they are meant for.
  bool SpaceDown() override {
    if (spaceOnlyWhile && !spaceOnlyWhile()) return false;
    if (space.empty()) return false;
    const bool down = space.front();
    space.pop_front();
    return down;
  }
  void LoopSound(int wave) override { loops.push_back(wave); }
  void PlaySound(int wave, bool wait) override { played.emplace_back(wave, wait); }
  void StopSounds() override { ++stops; }
  // The step is recorded before the callback runs. The target still carries the rider at this
  // moment, so onDrawn can probe its pixels.
  void RiderDrawn(int m, int x, int y, const QImage& target) override {
    steps.push_back(m);
    if (onDrawn) onDrawn(m, x, y, target);
  }
  void StopSnapshotTimer() override {}
  QWidget* MainWindow() const override { return nullptr; }
  void ShowFaceValues(int hr1, int effort1, int hr2, int effort2, double speed1, double speed2) override {
    faces.push_back({hr1, effort1, hr2, effort2, speed1, speed2});
  }
  void SetFaceScopesActive(bool active) override { scopes.push_back(active); }
};

// One colour over all 16 x 16 pixels, so a single pixel tells which icon was drawn there.
QImage SolidIcon(QRgb rgb) {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(rgb);
  return icon;
}

// Opaque, because pixel() of an RGB32 picture returns alpha 0xFF; the three differ from each
// other, from the white picture and from the grey of the other symbols.
constexpr QRgb kRider1 = 0xFFFF0000;
constexpr QRgb kRider1Dark = 0xFF00FF00;
constexpr QRgb kRider2 = 0xFF0000FF;

// Fixture that gives each rider icon its own colour and turns off sounds, snapshots and the track
// window, so that a test switches on just what it checks.
class RideAnimationTest : public F1ChartTest {
 protected:
  void SetUp() override {
    F1ChartTest::SetUp();
    Options.SoundsEnabled = false;
    Options.GpsOptions |= 0x02;  // no track window
    Options.SnapshotMode = 0;
    // Grey fills every index the ride might ask for; a rider drawn with a wrong symbol then fails
    // the colour checks instead of passing unseen.
    context_.Symbols = QVector<QImage>(48, SolidIcon(0xFF808080));
    context_.Symbols[44] = SolidIcon(kRider1);
    context_.Symbols[46] = SolidIcon(kRider1Dark);
    context_.Symbols[43] = SolidIcon(kRider2);
  }
  // The track points are global and would otherwise carry over from the track window test into the
  // next one.
  void TearDown() override {
    GPSCoordList.Clear();
    F1ChartTest::TearDown();
  }

  // The chart geometry of the position checks, on a plain white picture.
  QImage PlainChart() {
    // With these values a sample lies at x = 50 + 70 * (km - ViewStart) and y = 435 - 0.1 * metres
    // + AltitudeFloorOffset, so 10 km span 700 pixels. Every call sets ViewStart and
    // AltitudeFloorOffset back to 0, so a test must set its own values after calling this.
    Options.ChartHeight = 550;
    Options.ChartWidth = 800;
    Options.BottomMargin = 80;
    Options.AltitudeScale = 0.1;
    Options.AltitudeFloorOffset = 0;
    Options.PixelsPerKm = 70;
    Options.ViewStart = 0;
    QImage picture(800, 550, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
  }

  // New for each test. Tests that ride several times in a loop use a local host instead, because
  // the recorded lists keep growing.
  RecordingHost host_;
};

}  // namespace

TEST(RideAnimationRulesTest, FrameRateCheckpointsAndEffort) {
  OptionsGuard guard;
  struct FrameCase {
    int setting, rate, step, delay;
  };
  // A positive rate is the step between drawn samples, with a delay of 1 ms. A negative rate draws
  // every sample and waits 5 ms per unit: -4 gives 20, -200 gives 1000. Zero draws every sample
  // with 3 ms.
  const FrameCase frames[] = {
      {5, 5, 5, 1},
      {-4, -4, 1, 20},
      {0, 0, 1, 3},
      {1, 1, 1, 1},
      {100, 100, 100, 1},
      {-200, -200, 1, 1000},
      // Unchecked registry values: kept within -200..100.
      {-500, -200, 1, 1000},
      {1000, 100, 100, 1},
  };
  for (const FrameCase& c : frames) {
    RenderContext context;
    Options.FrameRate = c.setting;
    const RideFrameRate r = ReadFrameRate(context);
    EXPECT_EQ(r.Rate, c.rate) << c.setting;
    EXPECT_EQ(r.Step, c.step) << c.setting;
    EXPECT_EQ(r.Delay, c.delay) << c.setting;
    // The panel shows the rate after limiting, so a setting of -500 reads "Framerate: -200".
    EXPECT_EQ(context.PanelText(10), QStringLiteral("Framerate: %1").arg(c.rate)) << c.setting;
  }

  // The result does not simply fall as the interval grows: 1 and 5 give 20, 6 and 10 give 2, 15
  // and 20 give 7, and 21 and 30 give 2 again.
  const std::pair<int, int> checkpoints[] = {{5, 20}, {15, 7}, {10, 2}, {1, 20}, {6, 2}, {20, 7}, {21, 2}, {30, 2}};
  for (auto [interval, every] : checkpoints) EXPECT_EQ(CheckpointInterval(interval), every) << interval;

  struct EffortCase {
    int counter, effort, counterAfter;
  };
  // Both sides of each threshold: above 60 the level is 3, above 110 it is 4, above 150 it is 5
  // and above 180 it is 6. Above 190 the call still returns 6 but sets the counter back to 60, so
  // the next call with it starts again from level 2.
  const EffortCase efforts[] = {{0, 2, 0},     {60, 2, 60},   {61, 3, 61},   {110, 3, 110},
                                {111, 4, 111}, {150, 4, 150}, {151, 5, 151}, {180, 5, 180},
                                {181, 6, 181}, {190, 6, 190}, {191, 6, 60},  {500, 6, 60}};
  for (const EffortCase& c : efforts) {
    // A copy, because EffortLevel takes the counter by reference and may change it.
    int counter = c.counter;
    EXPECT_EQ(EffortLevel(counter), c.effort) << c.counter;
    EXPECT_EQ(counter, c.counterAfter) << c.counter;
  }
}

TEST_F(RideAnimationTest, RunOverF1LeavesTheChartAsItWas) {
  DrawChart();
  QImage target = ChartBitmap.copy();
  const QImage before = target.copy();
  int changedSteps = 0;
  // Compares while the rider is on the picture; 101 differences followed by an equal picture at
  // the end show that each step drew something and that all of it was taken away again.
  host_.onDrawn = [&](int, int, int, const QImage& t) { changedSteps += t != before ? 1 : 0; };

  ASSERT_TRUE(RideAnimation(context_, target, false, host_));

  EXPECT_EQ(host_.steps.size(), 101u);
  EXPECT_EQ(changedSteps, 101);
  EXPECT_TRUE(target == before);
  EXPECT_EQ(host_.sleeps, std::vector<int>(101, 1));
  EXPECT_TRUE(host_.loops.empty());
  EXPECT_GE(host_.stops, 1);
  ASSERT_FALSE(host_.faces.empty());
  EXPECT_EQ(host_.faces.front().hr1, 130);
  EXPECT_EQ(host_.faces.front().hr2, 0);
  EXPECT_DOUBLE_EQ(host_.faces.front().speed1, 12.0);
}

TEST_F(RideAnimationTest, RedrawnProfileIsNotOverwritten) {
  QImage target = PlainChart();
  // The flag is set in the middle of the ride, as a repaint of the profile would do. The ride goes
  // on to the last sample but restores nothing from then on.
  host_.onDrawn = [&](int m, int, int, const QImage&) {
    if (m == 3) host_.redrawn = true;
  };
  ASSERT_TRUE(RideAnimation(context_, target, false, host_));
  // The last rider stays: the picture belongs to the new drawing now.
  EXPECT_NE(target.pixel(50 + 700 - 5, 435 - 20), 0xFFFFFFFFu);
}

TEST_F(RideAnimationTest, RiderIconAtTheSamplesChartPosition) {
  QImage target = PlainChart();
  struct Seen {
    int m, x, y;
    QRgb corner, inside, left, above;
  };
  std::vector<Seen> seen;
  // The icon covers x - 5 to x + 10 and y to y + 15. The probes take its first and last pixel and
  // the neighbours just outside.
  host_.onDrawn = [&](int m, int x, int y, const QImage& t) {
    seen.push_back({m, x, y, t.pixel(x - 5, y), t.pixel(x + 10, y + 15), t.pixel(x - 6, y), t.pixel(x - 5, y - 1)});
  };
  ASSERT_TRUE(RideAnimation(context_, target, false, host_));
  ASSERT_EQ(seen.size(), 101u);

  // m = 0: x = 50, y = round(435 - 200 * 0.1) = 415; the corner at (45, 415).
  EXPECT_EQ(seen[0].x, 50);
  EXPECT_EQ(seen[0].y, 415);
  // m = 10: 1 km and 400 m; m = 50: 5 km and 1200 m.
  EXPECT_EQ(seen[10].x, 120);
  EXPECT_EQ(seen[10].y, 395);
  EXPECT_EQ(seen[50].x, 400);
  EXPECT_EQ(seen[50].y, 315);
  for (const Seen& s : seen) {
    EXPECT_EQ(s.corner, kRider1) << s.m;
    EXPECT_EQ(s.inside, kRider1) << s.m;
    // Neighbouring samples are 7 pixels apart and the icon is 16 wide, so the column left of the
    // icon is one that the previous rider covered; red here can mean a rider that was not removed.
    EXPECT_NE(s.left, kRider1) << s.m;
  }
  // The place of the first rider is white again after the ride.
  EXPECT_EQ(target.pixel(45, 415), 0xFFFFFFFFu);
}

TEST_F(RideAnimationTest, RiderIconByBackgroundAndFloorOffset) {
  struct Case {
    int color;
    bool backgroundActive;
    QRgb icon;
  };
  // Without a background picture, chart colours 0, 1, 3, 4 and 10 call for the dark-chart icon,
  // while 2 and 14 keep the plain one. Colour 4 with the background active goes back to the plain
  // icon, so the colour alone does not decide.
  const Case cases[] = {{14, false, kRider1},    {0, false, kRider1Dark},  {1, false, kRider1Dark},
                        {3, false, kRider1Dark}, {10, false, kRider1Dark}, {4, false, kRider1Dark},
                        {4, true, kRider1},      {2, false, kRider1}};
  for (const Case& c : cases) {
    QImage target = PlainChart();
    Options.Colors[3] = c.color;
    Options.BackgroundActive = c.backgroundActive;
    Options.AltitudeFloorOffset = 7;
    RecordingHost host;
    QRgb corner = 0;
    host.onDrawn = [&](int m, int, int, const QImage& t) {
      // The floor offset moves the rider down: 415 + 7 = 422 is the top row of the icon at sample
      // 0.
      if (m == 0) corner = t.pixel(45, 422);
    };
    ASSERT_TRUE(RideAnimation(context_, target, false, host));
    EXPECT_EQ(corner, c.icon) << c.color << " " << c.backgroundActive;
  }
}

TEST_F(RideAnimationTest, FrameRateDecidesDrawnSamplesAndDelay) {
  struct Case {
    int rate;
    size_t drawn;
    int delay;
  };
  // A step of 5 over samples 0 to 100 draws 0, 5, ..., 100, which makes 21 riders; the other two
  // rates draw all 101 and differ only in the delay.
  for (const Case& c : {Case{5, 21, 1}, Case{-4, 101, 20}, Case{0, 101, 3}}) {
    QImage target = PlainChart();
    Options.FrameRate = c.rate;
    RecordingHost host;
    ASSERT_TRUE(RideAnimation(context_, target, false, host));
    EXPECT_EQ(host.steps.size(), c.drawn) << c.rate;
    EXPECT_EQ(host.sleeps, std::vector<int>(c.drawn, c.delay)) << c.rate;
    EXPECT_EQ(context_.PanelText(10), QStringLiteral("Framerate: %1").arg(c.rate));
  }
}

TEST_F(RideAnimationTest, FrameRateChangedDuringTheRunIsReadAgain) {
  QImage target = PlainChart();
  host_.onDrawn = [&](int m, int, int, const QImage&) {
    // The change arrives while sample 49 is shown. The next sample is still 50 and the step of 10
    // counts from there: 50 samples plus 6 make 56. Jumping straight from 49 would give 59 and
    // never reach 100.
    if (m == 49) Options.FrameRate = 10;
  };
  ASSERT_TRUE(RideAnimation(context_, target, false, host_));
  // 0..49 one by one, then 50, 60, ..., 100.
  EXPECT_EQ(host_.steps.size(), 56u);
  EXPECT_EQ(host_.steps.back(), 100);
  EXPECT_EQ(context_.PanelText(10), QStringLiteral("Framerate: 10"));
}

TEST_F(RideAnimationTest, StopsAtTheEndOfTheView) {
  QImage target = PlainChart();
  // Sample 49 lies at 4.9 km and sample 50 at 5.0 km, so 49 is the last one inside the view.
  Options.ViewEnd = 4.95;
  ASSERT_TRUE(RideAnimation(context_, target, false, host_));
  ASSERT_FALSE(host_.steps.empty());
  EXPECT_EQ(host_.steps.back(), 49);

  RecordingHost overTime;
  // Back to the full distance, so that only the time limit can end the second ride. At 30 s per
  // sample, sample 20 falls exactly on 600 s and is still drawn: 0 to 20 are 21 samples.
  Options.ViewEnd = 10;
  Options.TimeAxis = true;
  Options.TimeViewStart = 0;
  Options.TimeViewEnd = 600;  // 30 s per sample
  ASSERT_TRUE(RideAnimation(context_, target, false, overTime));
  EXPECT_EQ(overTime.steps.size(), 21u);
}

TEST_F(RideAnimationTest, ClimbingAndLevelSoundsAndEffort) {
  QImage target = PlainChart();
  Options.SoundsEnabled = true;
  ASSERT_TRUE(RideAnimation(context_, target, false, host_));
  // Climbing from the start; from m = 36 the sample 15 ahead is past the top
  // but higher, from m = 43 it is lower.
  EXPECT_EQ(host_.loops, (std::vector<int>{20, 19}));
  ASSERT_GE(host_.faces.size(), 43u);
  EXPECT_EQ(host_.faces[0].effort1, 2);
  EXPECT_EQ(host_.faces[42].effort1, 2);
  EXPECT_EQ(host_.faces[43].effort1, 1);  // descending by more than 4 m: level counter 1
  EXPECT_GE(host_.stops, 1);
  EXPECT_TRUE(host_.played.empty());
}

TEST_F(RideAnimationTest, StandingShowsSchnaufOnlyOverDistance) {
  // Eleven samples at the same kilometre, so the rider stands still while time goes on.
  for (int i = 20; i <= 30; ++i) Recording->Distance[i] = 2.0;
  struct Case {
    bool timeAxis;
    bool schnauf;
  };
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    QImage target = PlainChart();
    Options.TimeAxis = c.timeAxis;
    Options.TimeViewStart = 0;
    // 100 samples of 30 s each, so the time view covers the whole ride.
    Options.TimeViewEnd = 3000;
    // First searches the whole log, so texts left from the previous case would be found again.
    log_.Clear();
    RecordingHost host;
    ASSERT_TRUE(RideAnimation(context_, target, false, host));
    // Over distance the standing text and the speed are written; over time neither is, while the
    // heart rate appears in both.
    EXPECT_EQ(log_.First(QStringLiteral("Schnauf!")) != nullptr, c.schnauf) << c.timeAxis;
    EXPECT_EQ(log_.First(QStringLiteral("12,00 km/h")) != nullptr, !c.timeAxis) << c.timeAxis;
    const TextLogEntry* heartRate = log_.First(QStringLiteral("130 P/min"));
    ASSERT_NE(heartRate, nullptr);
    EXPECT_TRUE(heartRate->Bold);
    EXPECT_EQ(heartRate->PointSize, 8);
  }
}

TEST_F(RideAnimationTest, SpaceBarPausesUntilPressedAgain) {
  QImage target = PlainChart();
  // Step 7 of sample 0 sees the bar down; the wait sees it held, let go,
  // pressed and let go again.
  host_.space = {true, true, false, false, true, true, false};
  ASSERT_TRUE(RideAnimation(context_, target, false, host_));
  EXPECT_TRUE(host_.space.empty());
  // The scopes are switched off when the pause begins and on again when it ends.
  EXPECT_EQ(host_.scopes, (std::vector<bool>{false, true}));
  EXPECT_EQ(host_.steps.size(), 101u);
  // Three waiting rounds slept 10 ms each besides the 101 frame delays.
  EXPECT_EQ(host_.sleeps.size(), 104u);
}

TEST_F(RideAnimationTest, ClearedFlagEndsTheRunAndRestores) {
  QImage target = PlainChart();
  const QImage before = target.copy();
  host_.onDrawn = [&](int m, int, int, const QImage&) {
    if (m == 20) host_.running = false;
  };
  // Returns true although the ride was cut short: the result tells that the ride ran, not that it
  // reached the end. Only a refused start gives false in these tests.
  ASSERT_TRUE(RideAnimation(context_, target, false, host_));
  EXPECT_EQ(host_.steps.back(), 20);
  EXPECT_TRUE(target == before);
}

TEST_F(RideAnimationTest, TrackWindowShownOnlyWithoutFlagBit1) {
  // One track point for each sample, as the track window needs a track to show.
  for (int i = 0; i <= F1LastSample; ++i) GPSCoordList.Append(48.0 + 0.001 * i, 11.5 + 0.001 * i, 500);
  struct Case {
    quint8 flags;
    bool window;
  };
  // Replaces the whole option byte, including the bit SetUp has set. Bit 0x02 hides the window;
  // 0x08 has no influence on it.
  for (const Case& c : {Case{0x00, true}, Case{0x08, true}, Case{0x02, false}}) {
    QImage target = PlainChart();
    Options.GpsOptions = c.flags;
    RecordingHost host;
    bool seen = false;
    host.onDrawn = [&](int m, int, int, const QImage&) {
      if (m != 10) return;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral("GPS-Track")) seen = true;
    };
    ASSERT_TRUE(RideAnimation(context_, target, false, host));
    EXPECT_EQ(seen, c.window) << int(c.flags);
    // The window must be gone or hidden after each ride, or the next case would find the old one.
    for (QWidget* w : QApplication::topLevelWidgets())
      EXPECT_FALSE(w->isVisible() && w->windowTitle() == QStringLiteral("GPS-Track"));
  }
}

TEST_F(RideAnimationTest, SnapshotModesSoundAndWait) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString picture = dir.filePath(QStringLiteral("snap.png"));
  QImage snap(40, 30, QImage::Format_RGB32);
  snap.fill(Qt::blue);
  ASSERT_TRUE(snap.save(picture));
  Recording->Snapshot[5] = picture;

  struct Case {
    int mode;
    std::vector<std::pair<int, bool>> played;
    bool waits;
  };
  // Mode 2 waits for the space bar in silence, mode 4 plays wave 13 to its end and does not wait
  // for the bar, mode 8 plays it without blocking and waits for the bar, and mode 0 ignores the
  // snapshot.
  const Case cases[] = {{2, {}, true}, {4, {{13, true}}, false}, {8, {{13, false}}, true}, {0, {}, false}};
  for (const Case& c : cases) {
    QImage target = PlainChart();
    Options.SnapshotMode = c.mode;
    RecordingHost host;
    // Up, pressed, up: the wait ends at once when it is asked.
    if (c.waits) host.space = {false, true, false};
    // The ride also asks for the bar at ordinary samples. Without this condition samples 0 to 4
    // would use up the answers before the preview of sample 5 opens.
    host.spaceOnlyWhile = [] { return SnapshotPreviewWindow() != nullptr; };
    bool previewShown = false;
    QString caption;
    host.onDrawn = [&](int m, int, int, const QImage&) {
      if (m != 5) return;
      previewShown = SnapshotPreviewWindow() != nullptr;
      if (previewShown) caption = SnapshotPreviewWindow()->windowTitle();
    };
    ASSERT_TRUE(RideAnimation(context_, target, false, host));
    EXPECT_EQ(host.played, c.played) << c.mode;
    // Only a wait for the bar switches the scopes off and on; the blocking sound of mode 4 does
    // not.
    const std::vector<bool> scopes = c.waits ? std::vector<bool>{false, true} : std::vector<bool>();
    EXPECT_EQ(host.scopes, scopes) << c.mode;
    EXPECT_EQ(host.steps.size(), 101u) << c.mode;
    // Modes that wait close the preview themselves; the others leave it to
    // the snapshot timer until the ride ends.
    EXPECT_EQ(previewShown, c.mode == 4) << c.mode;
    // The first snapshot of the ride.
    if (c.mode == 4) EXPECT_TRUE(caption.contains(QStringLiteral("Snapshot (1)"))) << qPrintable(caption);
    EXPECT_EQ(SnapshotPreviewWindow(), nullptr) << c.mode;
  }
}

TEST_F(RideAnimationTest, RiderNearTheEdgesIsRestoredClipped) {
  struct Case {
    double viewStart;
    int floorOffset;
  };
  // Left of the picture at the start; above its top; below its bottom.
  for (const Case& c : {Case{1.0, 0}, Case{0, -430}, Case{0, 140}}) {
    QImage target = PlainChart();
    // Coloured dots along the diagonal: on plain white, a patch put back at the wrong place would
    // go unnoticed.
    for (int y = 0; y < target.height(); y += 7) target.setPixel(y % 800, y, 0xFF123456);
    const QImage before = target.copy();
    // ViewStart 1.0 puts sample 0 at x = 50 - 70 = -20. The offset -430 puts its y at 415 - 430 =
    // -15, where only the icon's last row is visible, and 140 puts it at 555, below the 550 rows.
    // Saving and restoring must clip to the picture in the same way.
    Options.ViewStart = c.viewStart;
    Options.AltitudeFloorOffset = c.floorOffset;
    RecordingHost host;
    ASSERT_TRUE(RideAnimation(context_, target, false, host));
    EXPECT_EQ(host.steps.size(), 101u);
    EXPECT_TRUE(target == before) << c.viewStart << " " << c.floorOffset;
  }
}

TEST_F(RideAnimationTest, SecondStartDuringARideIsRefused) {
  QImage target = PlainChart();
  QImage other = PlainChart();
  // -1 means the callback never tried, 0 that the second start was refused, 1 that it ran.
  int nested = -1;
  host_.onDrawn = [&](int m, int, int, const QImage&) {
    if (m != 3) return;
    RecordingHost inner;
    nested = RideAnimation(context_, other, false, inner) ? 1 : 0;
  };
  ASSERT_TRUE(RideAnimation(context_, target, false, host_));
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(host_.steps.size(), 101u);
  // Once it has ended, a ride starts again.
  RecordingHost again;
  EXPECT_TRUE(RideAnimation(context_, other, false, again));
}

TEST_F(RideAnimationTest, ComparisonRiderFollowsItsOwnRecording) {
  EnsureCompareRecording();
  for (int i = 0; i < 50; ++i) {
    CompareRecording->Distance[i] = 0.1 * i;
    CompareRecording->Altitude[i] = 300;
    CompareRecording->Speed[i] = 20.0;
    CompareRecording->HeartRate[i] = 140;
  }
  // Index of the last comparison sample, a global that the end of this test sets back to 0.
  CompareLastSample = 50;
  struct Case {
    double offset;
    int iconX;  // first drawing of rider 2: sample 1, 0.1 km
  };
  // Rider 2 is drawn at its kilometre minus the offset. With 0, 0.1 km gives x = 57, and 52 is the
  // left edge of the icon; with -0.5, 0.6 km gives x = 92, inside the icon. Its 300 m give y =
  // 405, a row above rider 1 at 415, so the probe cannot hit rider 1 by mistake.
  for (const Case& c : {Case{0, 52}, Case{-0.5, 92}}) {
    QImage target = PlainChart();
    const QImage before = target.copy();
    Options.CompareMode = true;
    Options.Colors[3] = 0;  // dark, but comparison keeps the plain rider
    Options.CompareFirstSample = 0;
    Options.CompareFirstKm = 0;
    Options.CompareOffset = c.offset;
    RecordingHost host;
    QRgb rider1 = 0, rider2 = 0;
    host.onDrawn = [&](int m, int, int, const QImage&) {
      if (m == 0) rider1 = target.pixel(45, 415);
    };
    // RiderDrawn reports rider 1 only, so rider 2 is read at the first event round after the first
    // face values. A pixel of this picture is never 0, so the check for 0 keeps that first
    // reading.
    host.onPump = [&](int) {
      if (host.faces.size() == 1 && rider2 == 0) rider2 = target.pixel(c.iconX, 405);
    };
    ASSERT_TRUE(RideAnimation(context_, target, false, host));
    EXPECT_EQ(rider1, kRider1) << c.offset;
    EXPECT_EQ(rider2, kRider2) << c.offset;
    ASSERT_FALSE(host.faces.empty());
    EXPECT_EQ(host.faces.front().hr2, 140);
    EXPECT_DOUBLE_EQ(host.faces.front().speed2, 20.0);
    // Rider 2's recording ends after 49 steps; rider 1 goes on to the end.
    EXPECT_EQ(host.steps.size(), 101u);
    // Once rider 2 has finished, his face values drop to 0 while rider 1 continues.
    EXPECT_EQ(host.faces.back().hr2, 0);
    EXPECT_TRUE(target == before) << c.offset;
  }
  ReleaseCompareRecording();
  CompareLastSample = 0;
}

TEST(AnimationStopFilterTest, MouseButtonsClearTheFlagAndPassOn) {
  // Counts the presses that still reach the widget, to show that the filter watches them without
  // swallowing them.
  struct Counter : QWidget {
    int presses = 0;
    void mousePressEvent(QMouseEvent* e) override {
      ++presses;
      e->accept();
    }
  };
  struct Case {
    QEvent::Type type;
    Qt::MouseButton button;
    bool clears;
  };
  const Case cases[] = {
      {QEvent::MouseButtonPress, Qt::LeftButton, true},   {QEvent::MouseButtonPress, Qt::RightButton, true},
      {QEvent::MouseButtonPress, Qt::MiddleButton, true}, {QEvent::MouseButtonPress, Qt::BackButton, false},
      {QEvent::MouseMove, Qt::NoButton, false},           {QEvent::MouseButtonRelease, Qt::LeftButton, false}};
  for (const Case& c : cases) {
    bool running = true;
    Counter widget;
    // Never attached to the widget by the test: constructing it is enough for it to see events
    // sent to any widget. It writes through the pointer, so the flag must outlive it.
    AnimationStopFilter filter(&running);
    QMouseEvent event(c.type, QPointF(3, 3), QPointF(3, 3), c.button, c.button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
    EXPECT_EQ(running, !c.clears) << int(c.type) << " " << int(c.button);
    if (c.type == QEvent::MouseButtonPress) EXPECT_EQ(widget.presses, 1);
  }
}

TEST(AnimationStopFilterTest, SpaceTrackerFollowsKeyEvents) {
  QWidget widget;
  SpaceKeyTracker tracker;
  EXPECT_FALSE(tracker.Down());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(&widget, &press);
  EXPECT_TRUE(tracker.Down());
  // The last argument marks an auto-repeat, which arrives while the key is still held. If it
  // counted as a release, a pause would take a held bar for one let go.
  QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QApplication::sendEvent(&widget, &repeatRelease);
  EXPECT_TRUE(tracker.Down());
  QKeyEvent other(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(&widget, &other);
  EXPECT_TRUE(tracker.Down());
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(&widget, &release);
  EXPECT_FALSE(tracker.Down());
}

// The main window's own filter: a click anywhere stops a ride that reads the
// window's running flag.
TEST_F(RideAnimationTest, MousePressDuringTheRideStopsIt) {
  // Declared before the form so that it outlives it.
  FakeDialogService dialogs;
  auto form = std::make_unique<TFormTrailvex>();
  QImage target = PlainChart();
  const QImage before = target.copy();

  struct FormHost : RecordingHost {
    // Skips the scripted flag of RecordingHost and uses the base class, so that the real link
    // between window and ride is tested.
    bool Running() const override { return RideAnimationHost::Running(); }
  } host;
  QWidget* clicked = form->Profil;
  ASSERT_NE(clicked, nullptr);
  host.onDrawn = [&](int m, int, int, const QImage&) {
    if (m != 30) return;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Sent to the chart inside the window, not to the window itself; sendEvent returns after
    // delivery, so the flag is already cleared when the ride next asks.
    QApplication::sendEvent(clicked, &press);
  };
  // Must be set before the start, because this ride runs only while the window's flag is true.
  form->AnimationRunning = true;
  ASSERT_TRUE(RideAnimation(context_, target, false, host));
  EXPECT_FALSE(form->AnimationRunning);
  EXPECT_EQ(host.steps.back(), 30);
  EXPECT_TRUE(target == before);
}
