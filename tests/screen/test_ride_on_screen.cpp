// The rides on the screen: "TV-Bericht" in the main window and the map
// view's sketch playback, read back from the X server between two steps,
// and the status bar a ride started by its key leaves behind.

#include "screen_test.h"
#include "user_steps.h"

#include "formats/coordinate_list_points.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/mapview/form_gps_view.h"
#include "model/options.h"
#include "model/recording.h"
#include "render/track_painter.h"
#include "support/corpus.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QtTest/QTest>

#include <optional>
#include "support/test_paths.h"

namespace {

using screen::ChangedPixels;
using screen::ShownPixels;
using screen::UserKey;
using screen::UserSteps;

class RideOnScreenTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
  }
  void TearDown() override {
    TFormGPSV::SetExecHook({});
    SetTrackChooserHook(nullptr);
  }

  // Starts the program on File and waits until its window is on the screen.
  TFormTrailvex& Start(const QString& file) {
    session_.emplace(QStringList{file}, false);
    EXPECT_TRUE(session_->Start());
    // A GPS import offers the altitude smoothing editor; the user leaves it
    // with "Abbruch", as the rides need the recording as read.
    QTimer leaveSmoothing;
    QObject::connect(&leaveSmoothing, &QTimer::timeout, [] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowTitle() != QStringLiteral("Höhenglättungseditor")) continue;
        for (QPushButton* button : window->findChildren<QPushButton*>())
          if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Abbruch"))
            QTest::mouseClick(button, Qt::LeftButton);
      }
    });
    leaveSmoothing.start(100);
    session_->Activate();
    leaveSmoothing.stop();
    TFormTrailvex& form = session_->Form();
    form.showMaximized();
    EXPECT_TRUE(screen::WaitExposed(&form));
    Options.SoundsEnabled = false;
    EXPECT_TRUE(screen::WaitForRepaint(&form));
    return form;
  }

  // The part of the chart the scroll box shows, as the screen holds it.
  static QImage ShownChart(TFormTrailvex& form) {
    QWidget* viewport = form.ProfilScroll->viewport();
    return ShownPixels(viewport);
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

TEST_F(RideOnScreenTest, TheTvRideMovesTheRiderOnTheScreen) {
  TFormTrailvex& form = Start(TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm"));
  ASSERT_TRUE(Options.RecordingLoaded);
  Options.GpsOptions |= 0x02;  // no track window over the chart
  Options.FrameRate = -20;     // one sample per 100 ms
  Options.AnimationSpeedText = true;
  // The rider runs along the chart's lower part: that part in view.
  form.ProfilScroll->verticalScrollBar()->setValue(form.ProfilScroll->verticalScrollBar()->maximum());
  form.ProfilScroll->horizontalScrollBar()->setValue(0);
  ASSERT_TRUE(screen::WaitForRepaint(&form));
  // A shot is kept each time the screen shows the rider elsewhere; a ride
  // that stands still ends after a few minutes of looking.
  QList<QImage> shots;
  int looks = 0;
  QTimer shooter;
  shooter.setInterval(400);
  QObject::connect(&shooter, &QTimer::timeout, [&] {
    const QImage shot = ShownChart(form);
    if (shots.isEmpty() || ChangedPixels(shots.last(), shot) > 20) shots << shot;
    if (shots.size() >= 3 || ++looks > 300) form.AnimationRunning = false;
  });
  const QImage before = ShownChart(form);
  shooter.start();
  QAction* tv = form.Command(QStringLiteral("RxSpeedButton8"));
  ASSERT_NE(tv, nullptr);
  tv->trigger();
  shooter.stop();
  ASSERT_GE(shots.size(), 3);
  // The rider is on the screen, and it moved between two steps.
  EXPECT_GT(ChangedPixels(before, shots[1]), 20);
  EXPECT_GT(ChangedPixels(shots[1], shots[2]), 20);
  session_->Finish();
}

// "TV-Übertragung" started by its key (Ctrl+H) and ended by a key, slow
// enough that the ride writes its frame rate into the mode panel: the
// status bar shows what it showed before, each panel where it stood.
TEST_F(RideOnScreenTest, ARideLeavesTheStatusBarAsItWas) {
  TFormTrailvex& form = Start(TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm"));
  ASSERT_TRUE(Options.RecordingLoaded);
  Options.GpsOptions |= 0x02;  // no track window over the main window
  Options.FrameRate = -49;
  QStatusBar* bar = form.statusBar();
  ASSERT_TRUE(screen::WaitForRepaint(bar));
  // Each panel's left edge and width.
  const auto panelPlaces = [&form] {
    QList<QString> places;
    for (int n = 1; QLabel* panel = form.Panel(n); ++n)
      places << QStringLiteral("x %1 width %2").arg(panel->x()).arg(panel->width());
    return places;
  };
  const QList<QString> before = panelPlaces();
  const QImage shown = ShownPixels(bar);
  QList<QString> during;
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen and active",
          [&form] {
            // As a user's click into it makes it.
            if (screen::Exposed(&form) && !form.isActiveWindow()) form.activateWindow();
            return screen::Exposed(&form) && form.isActiveWindow();
          },
          [&form] { UserKey(&form, Qt::Key_H, Qt::ControlModifier); })
      .Then(
          "the ride's frame rate in the mode panel",
          [&form] { return form.AnimationRunning && form.PanelText(10).startsWith(QLatin1String("Framerate: ")); },
          [&] {
            // Laid out with the frame rate before the key ends the ride.
            screen::WaitForRepaint(bar);
            during = panelPlaces();
            UserKey(&form, Qt::Key_Escape);
          })
      .Then("the ride ended by the key", [&form] { return !form.AnimationRunning; })
      .OnGiveUp([&form] { form.AnimationRunning = false; });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_TRUE(screen::WaitForRepaint(bar));
  // The frame rate did move the panels: the test looks at a real change.
  EXPECT_NE(during, before);
  const QList<QString> after = panelPlaces();
  ASSERT_EQ(after.size(), before.size());
  for (int n = 1; n <= after.size(); ++n) {
    SCOPED_TRACE(form.PanelText(n).toStdString());
    EXPECT_EQ(after.at(n - 1).toStdString(), before.at(n - 1).toStdString()) << "Panel" << n;
  }
  EXPECT_EQ(ChangedPixels(ShownPixels(bar), shown), 0) << "the status bar shows another picture";
  session_->Finish();
}

TEST_F(RideOnScreenTest, TheSketchPlaybackMovesItsMarkersAndTheMainCrossHair) {
  SKIP_WITHOUT_CORPUS();
  SetTrackChooserHook([](TFormGPSRo& chooser) { chooser.FlatButton1Click(); });
  TFormTrailvex& form = Start(TestCorpusDir() + QStringLiteral("/gpx/bike-tour-gpsies.gpx"));
  ASSERT_TRUE(Options.RecordingLoaded);
  ASSERT_GT(GPSCoordList.Count(), 10);
  Options.ShowTrackSketch = true;
  Options.MapPageFirst = false;

  struct Shot {
    QImage Sketch, Profile, Chart;
  };
  QList<Shot> shots;
  bool ran = false;
  TFormGPSV::SetExecHook([&](TFormGPSV& view) {
    ran = true;
    view.show();
    EXPECT_TRUE(screen::WaitExposed(&view));
    EXPECT_TRUE(screen::WaitForRepaint(&view));
    auto* sketch = view.findChild<QLabel*>(QStringLiteral("Image1"));
    auto* profile = view.findChild<QLabel*>(QStringLiteral("imgAChart"));
    EXPECT_NE(sketch, nullptr);
    EXPECT_NE(profile, nullptr);
    if (!sketch || !profile) return QDialog::Rejected;
    view.SetSpeed(40);
    int steps = 0;
    view.SleepHook = [&](int) {
      // Each step on the screen before the next.
      screen::WaitForRepaint(sketch);
      screen::WaitForRepaint(profile);
      ++steps;
      if (steps == 5 || steps == 25) {
        // The main window lies below the view: read its chart where the view
        // leaves it free, by the picture it shows.
        shots << Shot{ShownPixels(sketch, sketch->rect() & sketch->visibleRegion().boundingRect()),
                      ShownPixels(profile), form.Profil->grab().toImage()};
      }
      if (steps >= 25) view.Painter().StopRequested = true;
    };
    view.Play();
    return QDialog::Accepted;
  });
  QAction* preview = form.Command(QStringLiteral("mnuGPSPreview"));
  ASSERT_NE(preview, nullptr);
  preview->trigger();
  ASSERT_TRUE(ran);
  ASSERT_EQ(shots.size(), 2);
  EXPECT_GT(ChangedPixels(shots[0].Sketch, shots[1].Sketch), 0) << "the sketch's marker stood still";
  EXPECT_GT(ChangedPixels(shots[0].Profile, shots[1].Profile), 0) << "the small profile's marker stood still";
  EXPECT_GT(ChangedPixels(shots[0].Chart, shots[1].Chart), 0) << "the main chart's cross-hair stood still";
  session_->Finish();
}

}  // namespace
