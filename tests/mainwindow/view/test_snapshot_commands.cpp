/*
 * Jumps between the pictures linked to a ride's samples, places the cross-hair on them, and opens,
 * counts down and closes their preview, all through a real TFormTrailvex. The fixture fills the
 * global recording and options, then replaces the clock with the member now and the preview opener
 * with one that notes links in opened. Tests of the jumps read that list, while tests of the
 * window first put the real opener back by passing an empty function. Countdowns advance by
 * assigning now and calling the timer handler; one test runs the event loop instead, to see real
 * ticks.
 */
#include "mainwindow/view/snapshot_commands.h"

#include "mainwindow/app/settings_registry.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/view_commands.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "render/background_preparation.h"
#include "render/render_context.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QEventLoop>
#include <QKeySequence>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

namespace {

// A ride of 61 samples, 0.25 km and 60 s apart, without snapshots.
void FillRide() {
  // LastSample is the last index, not the count, so loops include it. Its 60 steps of 0.25 km give
  // the 15 km stored as the total below.
  LastSample = 60;
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = 0.25 * k;
    Recording->Seconds[k] = 60 * k;
    Recording->Altitude[k] = 250;
    Recording->Snapshot[k].clear();
  }
  RecordingInfo->Distance = 15;
  Options.RecordingLoaded = true;
}

const QDateTime kStart(QDate(2024, 5, 1), QTime(10, 0, 0));

class SnapshotCommandsTest : public ::testing::Test {
 protected:
  // The model must exist before FillRide writes into it, and the options guard starts before the
  // options are changed. Clock and opener are set before the form is built, so its constructor
  // already finds the test's versions.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    AllocateRecordingModel();
    settings_.emplace();
    FillRide();
    Options.TimeAxis = false;
    Options.ViewStart = 0;
    // With 0.25 km between samples this makes 17.5 pixels per sample, on which the x values
    // expected after jumps rest.
    Options.PixelsPerKm = 70;
    Options.ChartWidth = 2000;
    Options.ChartHeight = 300;
    Options.SnapshotSeconds = 3;
    Options.SnapshotDelay = false;
    now = kStart;
    // The lambda reads now at each call, so assigning the member is enough to move time. It holds
    // this, so TearDown has to withdraw it before the fixture is gone.
    SetSnapshotClock([this] { return now; });
    SetSnapshotPreviewOpener([this](TFormTrailvex&, const QString& link) {
      opened << link;
      return true;
    });
    form = std::make_unique<TFormTrailvex>();
  }
  // Undoes SetUp from the end: the preview is a child of the form's scroll box and is closed while
  // the form still lives, and the form goes before the recording model it works on.
  void TearDown() override {
    CloseSnapshotPreview();
    form.reset();
    SetSnapshotPreviewOpener({});
    SetSnapshotClock({});
    MakeFree();
    settings_.reset();
  }

  static QString Link(int k) { return QStringLiteral("shot%1.jpg").arg(k); }
  // A real picture for the preview window; its link.
  QString PictureFile() {
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const QString path = folder_.path() + QStringLiteral("/pic.png");
    // EXPECT rather than ASSERT, because a failing gtest ASSERT returns without a value, which
    // does not compile in a function returning QString.
    EXPECT_TRUE(image.save(path));
    return path;
  }
  QAction* Item(const char* name) const { return form->Command(QString::fromLatin1(name)); }
  // Lets the event loop run for a while, as the program would.
  static void RunEvents(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
  }

  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;
  QDateTime now;
  QStringList opened;  // links the preview was asked to show

 private:
  QTemporaryDir folder_;
  // Optional, so that SetUp and TearDown set the moment the guard begins and ends, not the
  // fixture's constructor and destructor.
  std::optional<OptionsGuard> settings_;
};

}  // namespace

// A link of two characters counts as none, just like an empty one: the items are hidden and lose
// their shortcuts.
TEST_F(SnapshotCommandsTest, TheMenuShowsTheSnapshotItemsOnlyForRealLinks) {
  struct Case {
    QString link;  // at sample 5
    bool visible;
  };
  // Shown first, so that hiding has shortcuts to take away.
  const Case cases[] = {{QStringLiteral("pic.jpg"), true}, {QStringLiteral("ab"), false}, {QString(), false}};
  for (const Case& c : cases) {
    Recording->Snapshot[5] = c.link;
    form->ProofMode(false);
    for (const char* name : {"VorhergehendenSnapshotanspringen1", "NchstenSnasphotanspringen1", "Snapshotmarker2",
                             "Snapshotbersichtffnen1"})
      EXPECT_EQ(Item(name)->isVisible(), c.visible) << name << " " << c.link.toStdString();
    EXPECT_EQ(Item("VorhergehendenSnapshotanspringen1")->shortcut(),
              c.visible ? QKeySequence(Qt::SHIFT | Qt::Key_Left) : QKeySequence());
    EXPECT_EQ(Item("NchstenSnasphotanspringen1")->shortcut(),
              c.visible ? QKeySequence(Qt::SHIFT | Qt::Key_Right) : QKeySequence());
  }
}

TEST_F(SnapshotCommandsTest, JumpsWrapAroundTheRecording) {
  Recording->Snapshot[10] = Link(10);
  Recording->Snapshot[50] = Link(50);
  // The steps below build on each other: from 30 on to 50, from 50 past the end to 10, from 10
  // back past the start to 50.
  form->CursorSample = 30;
  struct Step {
    const char* item;
    int sample;
  };
  const Step steps[] = {{"NchstenSnasphotanspringen1", 50},
                        {"NchstenSnasphotanspringen1", 10},          // wraps
                        {"VorhergehendenSnapshotanspringen1", 50}};  // wraps backwards
  for (const Step& step : steps) {
    opened.clear();
    Item(step.item)->trigger();
    EXPECT_EQ(opened, QStringList{Link(step.sample)}) << step.item << " " << step.sample;
    EXPECT_EQ(form->CursorSample, step.sample);
    EXPECT_EQ(form->CurrentSnapshot, Link(step.sample));
    EXPECT_TRUE(form->SnapshotFromCursor);
    // Sample 50 lies at 12.5 km, so 12.5 * 70 + 50 = 925; the 50 is the left margin of the chart.
    EXPECT_EQ(form->DragPoint.x(), int(0.25 * step.sample * 70 + 50));
  }
}

TEST_F(SnapshotCommandsTest, AJumpWithoutAnotherSnapshotStopsAfterTwoPasses) {
  struct Case {
    int snapshotAt;  // -1: none
    int direction;
    int cursor;
    bool shown;
    // A search that finds nothing leaves the cursor where its second pass began: sample 0 going
    // on, the last sample going back.
    int expectedCursor;
  };
  const Case cases[] = {
      // The only snapshot is on the last sample, where the cross-hair stands:
      // going back finds nothing in either pass and does not loop.
      {60, -1, 60, false, 60},
      // Going on wraps to the start, and the second pass reaches it.
      {60, 1, 60, true, 60},
      {-1, 1, 30, false, 0},
      {-1, -1, 30, false, 60},
  };
  for (const Case& c : cases) {
    for (int k = 0; k <= LastSample; ++k) Recording->Snapshot[k].clear();
    if (c.snapshotAt >= 0) Recording->Snapshot[c.snapshotAt] = Link(c.snapshotAt);
    form->CursorSample = c.cursor;
    // The link at sample 60 is already the current one, which ShowSnapshotAt alone would refuse to
    // show again. The second case proves that a jump which wraps shows it all the same; the
    // failing cases must leave the current link empty.
    form->CurrentSnapshot = Link(60);  // shown from sample 60
    opened.clear();
    form->JumpToSnapshot(c.direction);
    EXPECT_EQ(opened, c.shown ? QStringList{Link(60)} : QStringList()) << c.direction << " " << c.snapshotAt;
    EXPECT_EQ(form->CursorSample, c.expectedCursor);
    EXPECT_EQ(form->CurrentSnapshot, c.shown ? Link(60) : QString());
  }
}

TEST_F(SnapshotCommandsTest, TheSameLinkIsNotShownTwice) {
  Recording->Snapshot[12] = Link(12);
  Recording->Snapshot[13] = Link(12);
  form->ShowSnapshotAt(12);
  form->ShowSnapshotAt(12);
  form->ShowSnapshotAt(13);  // another sample with the same picture
  EXPECT_EQ(opened, QStringList{Link(12)});
  // The refused call for sample 13 must not move the cursor either.
  EXPECT_EQ(form->CursorSample, 12);
  // Jumps still move on past the samples that share the picture.
  form->JumpToSnapshot(1);
  EXPECT_EQ(form->CursorSample, 13);
  // No snapshot follows sample 13, so this jump wraps round to 12.
  form->JumpToSnapshot(1);
  EXPECT_EQ(form->CursorSample, 12);
}

TEST_F(SnapshotCommandsTest, TheCrossHairStandsOnTheSampleOrTheNearerEdge) {
  struct Case {
    bool timeAxis;
    // Pixels per kilometre, or per second on the time axis; PixelsPerKm carries both.
    double scale;
    double start;
    int chartWidth;
    int sample;
    int x;
  };
  const Case cases[] = {
      {false, 70, 0, 2000, 10, 225},    // 2.5 km
      {false, 70, 2, 2000, 4, 50},      // before the view: left edge
      {false, 70, 0, 800, 50, 750},     // after the view: right edge
      {true, 0.1, 600, 2000, 20, 110},  // 1200 s, 600 s into the view
  };
  for (const Case& c : cases) {
    Options.TimeAxis = c.timeAxis;
    Options.PixelsPerKm = c.scale;
    // The start of the axis not in use is 0, so reading the wrong one gives another x: 170 instead
    // of 110 in the time case.
    Options.ViewStart = c.timeAxis ? 0 : c.start;
    Options.TimeViewStart = c.timeAxis ? c.start : 0;
    Options.ChartWidth = c.chartWidth;
    form->PlaceCursorAtSample(c.sample);
    EXPECT_EQ(form->DragPoint.x(), c.x) << c.sample;
  }
}

// The caption shows the preview's length minus the whole seconds passed, and the window closes
// when nothing is left. With 3 seconds, the tick at 2.9 s still shows 1 and the one at 3.9 s finds
// the window due to close. Previews of the animation name the sample counting from one, so sample
// 20 reads 21.
TEST_F(SnapshotCommandsTest, PreviewsCountDownAndClose) {
  SetSnapshotPreviewOpener({});  // the real preview window
  const QString picture = PictureFile();
  Recording->Snapshot[20] = picture;
  struct Case {
    bool fromCursor;
    bool delay;
    QStringList captions;  // after 0, 1, ... 6 seconds; "-" when closed
  };
  const Case cases[] = {
      // From the cross-hair: 5 seconds, whatever SnapshotSeconds says.
      {true,
       false,
       {"(pic.png)  R: 5", "(pic.png)  R: 4", "(pic.png)  R: 3", "(pic.png)  R: 2", "(pic.png)  R: 1", "-", "-"}},
      // The ride animation's previews stay SnapshotSeconds, counting down
      // only with the option on.
      {false, true, {"Snapshot (21)  R: 3", "Snapshot (21)  R: 2", "Snapshot (21)  R: 1", "-", "-", "-", "-"}},
      {false, false, {"Snapshot (21)", "Snapshot (21)", "Snapshot (21)", "-", "-", "-", "-"}},
  };
  for (const Case& c : cases) {
    Options.SnapshotDelay = c.delay;
    now = kStart;
    // Forgetting the link matters because ShowSnapshotAt ignores a picture that is already
    // current.
    form->CurrentSnapshot.clear();
    form->SnapshotFromCursor = false;
    if (c.fromCursor) {
      form->ShowSnapshotAt(20);
    } else {
      RenderContext context;
      form->FillRenderContext(context);
      ASSERT_TRUE(ShowSnapshotPreview(context, picture, 20, 0, false));
    }
    ASSERT_NE(SnapshotPreviewWindow(), nullptr);
    EXPECT_EQ(SnapshotPreviewWindow()->parentWidget(), form->ProfilScroll);
    EXPECT_EQ(form->SnapshotShownAt, kStart);
    ASSERT_TRUE(SnapshotTimer(*form)->isActive());
    // A tick at least every quarter second keeps the displayed count close to the clock.
    EXPECT_LE(SnapshotTimer(*form)->interval(), 250);

    QStringList captions;
    for (int second = 0; second < 7; ++second) {
      now = kStart.addMSecs(second * 1000 + 900);  // parts of a second do not count
      // Called by hand, without an event loop, so the running QTimer adds no ticks of its own.
      // Calls after the window has closed must do no harm.
      SnapShotTimerTimer(*form);
      captions << (SnapshotPreviewWindow() ? SnapshotPreviewWindow()->windowTitle() : QStringLiteral("-"));
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_FALSE(SnapshotTimer(*form)->isActive());
    EXPECT_FALSE(form->SnapshotFromCursor);
  }
}

TEST_F(SnapshotCommandsTest, TheTimerTicksOnlyWithSecondsToCount) {
  SetSnapshotPreviewOpener({});
  Recording->Snapshot[20] = PictureFile();
  // The settings give the timer its length: 0 seconds, it never ticks.
  DefaultSettingsHooks().SetSnapshotTimer(0);
  form->ShowSnapshotAt(20);
  ASSERT_NE(SnapshotPreviewWindow(), nullptr);
  // Enabled and active are two states: showing a preview enables the timer, but it runs only if it
  // also has a length.
  EXPECT_TRUE(SnapshotTimerEnabled(*form));
  EXPECT_FALSE(SnapshotTimer(*form)->isActive());
  now = kStart.addSecs(60);
  // 400 ms is longer than the largest interval of 250 ms, so a running timer would have ticked,
  // and with the clock 60 s ahead it would have closed the preview.
  RunEvents(400);
  EXPECT_NE(SnapshotPreviewWindow(), nullptr);  // stays until something else closes it

  // With a length the enabled timer runs and its ticks close the preview.
  DefaultSettingsHooks().SetSnapshotTimer(3);
  // Setting a length starts the timer that was enabled earlier, without showing the preview again.
  EXPECT_TRUE(SnapshotTimer(*form)->isActive());
  RunEvents(400);
  EXPECT_EQ(SnapshotPreviewWindow(), nullptr);
  EXPECT_FALSE(SnapshotTimerEnabled(*form));
}

TEST_F(SnapshotCommandsTest, BothMarkerItemsShareOneCheckMarkAndRedraw) {
  Recording->Snapshot[5] = Link(5);  // the "Grafik" item shows only with snapshots
  form->UpdateSnapshotMenu();
  const bool before = form->IsCommandChecked(QStringLiteral("Snapshotmarker1"));
  // The second item has to undo the mark set by the first, then set it again itself. Three toggles
  // are an odd number, so the mark ends up opposite to where it began.
  for (const char* item : {"Snapshotmarker1", "Snapshotmarker2", "Snapshotmarker2"}) {
    const bool expected = !form->IsCommandChecked(QStringLiteral("Snapshotmarker1"));
    form->ProfileRedrawn = false;
    Item(item)->trigger();
    EXPECT_EQ(form->IsCommandChecked(QStringLiteral("Snapshotmarker1")), expected) << item;
    EXPECT_EQ(form->IsCommandChecked(QStringLiteral("Snapshotmarker2")), expected) << item;
    EXPECT_TRUE(form->ProfileRedrawn);
  }
  EXPECT_NE(form->IsCommandChecked(QStringLiteral("Snapshotmarker1")), before);
}

TEST_F(SnapshotCommandsTest, ClearingTheRecordingForgetsTheSnapshotAndClosesThePreview) {
  SetSnapshotPreviewOpener({});
  Recording->Snapshot[20] = PictureFile();
  form->ShowSnapshotAt(20);
  ASSERT_NE(SnapshotPreviewWindow(), nullptr);
  // Makes sure the cursor has left 0, or the check after clearing would prove nothing.
  ASSERT_EQ(form->CursorSample, 20);
  form->RecordingCleared();
  EXPECT_EQ(SnapshotPreviewWindow(), nullptr);
  EXPECT_TRUE(form->CurrentSnapshot.isEmpty());
  EXPECT_EQ(form->CursorSample, 0);
  EXPECT_FALSE(SnapshotTimerEnabled(*form));
}

TEST_F(SnapshotCommandsTest, TheDrawingContextReachesTheScrollBoxAndTheTimer) {
  RenderContext context;
  form->FillRenderContext(context);
  EXPECT_EQ(context.ProfilScroll(), form->ProfilScroll);
  // Moved away from kStart so that the time stamp can only come from the call below.
  now = kStart.addSecs(42);
  context.StartSnapshotTimer();
  EXPECT_EQ(form->SnapshotShownAt, now);
  EXPECT_TRUE(SnapshotTimerEnabled(*form));
  EXPECT_TRUE(SnapshotTimer(*form)->isActive());
}
