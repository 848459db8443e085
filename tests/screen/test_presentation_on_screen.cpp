// The assistant's last lesson, "Beispiel TV-Bericht", as a user plays it: its
// sample playlist runs full screen through both tours and their snapshots
// without a question in between, and Escape ends the presentation, also
// while no ride runs yet.

#include "screen_test.h"
#include "user_steps.h"

#include "analysis/profiletools/smoothing_editor_window.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/mapview/form_gps_view.h"
#include "mainwindow/presentation/fullscreen_window.h"
#include "mainwindow/presentation/presentation.h"
#include "model/options.h"
#include "render/background_preparation.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "ui/advisor/advisor_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include <optional>
#include "support/test_paths.h"

namespace {

using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;

bool Exposed(const QWidget* window) {
  return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
}

QString SamplePlaylist() {
  return TestSourceDir() + QStringLiteral("/samples/") + QLatin1String(kAdvisorPlaylistSample);
}

class PresentationOnScreenTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    session_.emplace(QStringList{}, false);
    ASSERT_TRUE(session_->Start());
    session_->Activate();
    Options.SoundsEnabled = false;
    // The open dialog proposes the sample; the user takes it.
    dialogs_.files.enqueue(SamplePlaylist());
  }
  void TearDown() override {
    if (session_) session_->Finish();
  }

  // The windows an import asks its questions in: none may come up while
  // the sample plays.
  static QString QuestionWindowShown() {
    if (ShownWindow<TFormGPSRo>()) return QStringLiteral("track chooser");
    if (ShownWindow<TFASmooth>()) return QStringLiteral("smoothing editor");
    if (ShownWindow<TFormGPSV>()) return QStringLiteral("map preview");
    return QString();
  }

  // Runs the sample playlist from "&Abspieldatei ausführen...", as the
  // lesson's action does, the user taking the proposed file.
  UserSteps& StartLesson(UserSteps& steps) {
    TFormTrailvex& form = session_->Form();
    return steps.Then(
        "the main window on the screen", [&form] { return Exposed(&form); },
        [&form] { form.Command(QStringLiteral("TVbertragungBatchmodus1"))->trigger(); });
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

TEST_F(PresentationOnScreenTest, TheSamplePlaysThroughItsToursAndSnapshotsUntilEscape) {
  TFormTrailvex& form = session_->Form();
  QString question;
  bool snapshotShown = false;
  auto watch = [&] {
    if (question.isEmpty()) question = QuestionWindowShown();
    if (QWidget* preview = SnapshotPreviewWindow(); preview && preview->isVisible()) snapshotShown = true;
  };
  auto riding = [&](const char* tour) {
    return [&form, &watch, tour] {
      watch();
      return Presentation().Active && form.AnimationRunning &&
             Options.ProfileFileName.startsWith(QLatin1String(tour), Qt::CaseInsensitive);
    };
  };
  UserSteps steps;
  StartLesson(steps)
      .Then("the first tour riding on the stage", riding("Frankenstein"))
      .Then("the second tour riding on the stage", riding("Hac4"), [] { UserKey(PresentationStage(), Qt::Key_Escape); })
      .Then("the presentation ended by Escape", [] { return !Presentation().Active; })
      .OnGiveUp([&form] { form.AnimationRunning = false; });
  steps.Run();
  EXPECT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  EXPECT_TRUE(question.isEmpty()) << "the " << question.toStdString() << " asked during the presentation";
  EXPECT_TRUE(snapshotShown) << "no snapshot of the playlist was shown";
}

TEST_F(PresentationOnScreenTest, EscapeOnTheTitlePageEndsThePresentationBeforeAnyRide) {
  TFormTrailvex& form = session_->Form();
  bool rode = false;
  UserSteps steps;
  StartLesson(steps)
      .Then(
          "the title page on the stage",
          [] {
            TFullscreen* stage = PresentationStage();
            return Exposed(stage) && Presentation().Active;
          },
          [] { UserKey(PresentationStage(), Qt::Key_Escape); })
      .Then("the presentation ended by Escape",
            [&] {
              rode = rode || form.AnimationRunning;
              return !Presentation().Active;
            })
      .OnGiveUp([&form] { form.AnimationRunning = false; });
  steps.Run();
  EXPECT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  EXPECT_FALSE(rode) << "a ride started after Escape";
}

// The clip counter in the stage's top-left corner is read on the white chart
// the program draws by default: dark letters on the light corner.
TEST_F(PresentationOnScreenTest, TheClipCounterIsDarkOnTheWhiteChart) {
  TFormTrailvex& form = session_->Form();
  QImage corner;
  UserSteps steps;
  StartLesson(steps)
      .Then("the first tour riding on the stage",
            [&form] {
              TFullscreen* stage = PresentationStage();
              return Exposed(stage) && Presentation().Active && form.AnimationRunning;
            },
            [&corner] {
              const QWidget* picture = PresentationStage()->findChild<QWidget*>(QStringLiteral("Image1"));
              ASSERT_NE(picture, nullptr);
              corner = screen::ShownPixels(picture, QRect(0, 0, 40, 14));
              UserKey(PresentationStage(), Qt::Key_Escape);
            })
      .Then("the presentation ended by Escape", [] { return !Presentation().Active; })
      .OnGiveUp([&form] { form.AnimationRunning = false; });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_FALSE(corner.isNull());
  int light = 0;
  int dark = 0;
  for (int y = 0; y < corner.height(); ++y)
    for (int x = 0; x < corner.width(); ++x) {
      const int grey = qGray(corner.pixel(x, y));
      light += grey > 200;
      dark += grey < 100;
    }
  // The chart behind the counter is white; the counter's letters stand out.
  EXPECT_GT(light, corner.width() * corner.height() / 2);
  EXPECT_GT(dark, 10);
}

}  // namespace
