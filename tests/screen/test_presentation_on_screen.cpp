// The assistant's last lesson, "Beispiel TV-Bericht", as a user plays it: its
// sample playlist runs full screen through both tours and their snapshots
// without a question in between, and Escape ends the presentation, also
// while no ride runs yet. The stage shows the title page's banner whole and
// every frame of the ride, in "Vorführmodus" too.

#include "presentation_stage.h"
#include "screen_test.h"
#include "user_steps.h"

#include "analysis/profiletools/smoothing_editor_window.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/mapview/form_gps_view.h"
#include "mainwindow/presentation/fullscreen_window.h"
#include "mainwindow/presentation/presentation.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "render/background_preparation.h"
#include "support/corpus.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "ui/advisor/advisor_window.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <optional>
#include "support/test_paths.h"

namespace {

using screen::Exposed;
using screen::ChangedPixels;
using screen::ShownPixels;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;

using screen::SamplePlaylist;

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

// An imported GPX file the user has not saved: Escape in the first clip of
// the sample ends the presentation, and the main window shows that import
// again, as it was, without a message.
TEST_F(PresentationOnScreenTest, EscapeInTheFirstClipGivesBackTheUnsavedImport) {
  SKIP_WITHOUT_CORPUS();
  TFormTrailvex& form = session_->Form();
  dialogs_.files.clear();
  dialogs_.files.enqueue(TestCorpusDir() + QStringLiteral("/gpx/bike-tour-gpsies.gpx"));
  dialogs_.files.enqueue(SamplePlaylist());
  SetTrackChooserHook([](TFormGPSRo& chooser) { chooser.FlatButton1Click(); });
  // A GPS import may offer the altitude smoothing editor: the user leaves it.
  QTimer leaveSmoothing;
  QObject::connect(&leaveSmoothing, &QTimer::timeout, [] {
    if (auto* editor = ShownWindow<TFASmooth>())
      for (QPushButton* button : editor->findChildren<QPushButton*>())
        if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Abbruch")) UserClick(button);
  });
  leaveSmoothing.start(100);
  ASSERT_TRUE(Exposed(&form) || screen::WaitExposed(&form));
  form.Command(QStringLiteral("HRMImport1"))->trigger();
  leaveSmoothing.stop();
  SetTrackChooserHook(nullptr);
  ASSERT_TRUE(Options.RecordingLoaded);
  const QString name = Options.ProfileFileName;
  const QString title = form.windowTitle();
  const QImage chart = form.ProfilPicture().copy();
  ASSERT_TRUE(screen::WaitForRepaint(form.Profil));
  const QImage shown = ShownPixels(form.Profil);
  const qsizetype messages = dialogs_.messages.size();

  QString ridden;
  UserSteps steps;
  StartLesson(steps)
      .Then(
          "the first tour riding on the stage",
          [&form] { return Exposed(PresentationStage()) && Presentation().Active && form.AnimationRunning; },
          [&ridden] {
            ridden = Options.ProfileFileName;
            UserKey(PresentationStage(), Qt::Key_Escape);
          })
      .Then("the presentation ended by Escape", [] { return !Presentation().Active; })
      .OnGiveUp([&form] { form.AnimationRunning = false; });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  EXPECT_TRUE(ridden.startsWith(QLatin1String("Frankenstein"), Qt::CaseInsensitive)) << ridden.toStdString();
  EXPECT_EQ(Options.ProfileFileName.toStdString(), name.toStdString());
  EXPECT_EQ(form.windowTitle().toStdString(), title.toStdString());
  EXPECT_FALSE(Options.Modified);
  EXPECT_TRUE(form.ProfilPicture() == chart) << "the chart shows another tour";
  ASSERT_TRUE(screen::WaitForRepaint(form.Profil));
  EXPECT_EQ(ChangedPixels(ShownPixels(form.Profil), shown), 0) << "the screen shows another chart";
  for (qsizetype i = messages; i < dialogs_.messages.size(); ++i)
    ADD_FAILURE() << "message: " << dialogs_.messages[i].text.toStdString();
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

// The stage's picture as the screen shows it.
QImage ShownStage() {
  const QWidget* picture = PresentationStage()->findChild<QWidget*>(QStringLiteral("Image1"));
  return picture ? ShownPixels(picture) : QImage();
}

// Keeps a shot of the stage each time it shows something else than the last
// one kept, until Wanted shots were kept or a few minutes of looks passed.
class StageShots {
 public:
  explicit StageShots(int wanted) : wanted_(wanted) {}
  // One look; true when the looking is over.
  bool Look() {
    if (++polls_ % 10 != 0) return false;  // a look every 10 polls of the steps
    const QImage shot = ShownStage();
    if (!shot.isNull() && (shots.isEmpty() || ChangedPixels(shots.last(), shot) > 20)) shots << shot;
    return shots.size() >= wanted_ || ++looks_ > 600;
  }
  QList<QImage> shots;

 private:
  int wanted_;
  int polls_ = 0;
  int looks_ = 0;
};

// The last steps of a ride on the stage: looking until three different
// frames were seen, then Escape ends the presentation.
void WatchTheRideAndEscape(UserSteps& steps, StageShots& ride, TFormTrailvex& form) {
  steps
      .Then(
          "three different frames on the stage", [&ride] { return ride.Look(); },
          [] { UserKey(PresentationStage(), Qt::Key_Escape); })
      .Then("the presentation ended by Escape", [] { return !Presentation().Active; })
      .OnGiveUp([&form] { form.AnimationRunning = false; });
}

// The banner's rows found whole in a shot of the title page: the top row
// where it stands, -1 when it is cut or missing.
int WholeBannerRow(const QImage& shot) {
  const QImage banner =
      QImage::fromData(LoadResourceJpeg(QStringLiteral("BANNER"))).convertToFormat(QImage::Format_RGB32);
  EXPECT_FALSE(banner.isNull());
  if (banner.isNull() || shot.width() < banner.width()) return -1;
  // Centred on the screen; the picture starts a pixel or two off its edge.
  const int centred = shot.width() / 2 - banner.width() / 2;
  for (int y = 0; y + banner.height() <= shot.height(); ++y)
    for (int x = std::max(0, centred - 3); x <= centred + 3 && x + banner.width() <= shot.width(); ++x)
      if (shot.copy(x, y, banner.width(), banner.height()) == banner) return y;
  return -1;
}

}  // namespace

namespace {

// The title page of the lesson's playlist shows its banner whole, and the
// first tour's ride moves on the stage.
TEST_F(PresentationOnScreenTest, TheTitlePageShowsTheBannerWholeAndTheRideMovesOnTheStage) {
  TFormTrailvex& form = session_->Form();
  // The program's pictures, the logo and the banner among them.
  SetMakerLibraryFolder(TestMakerLibraryDir());
  Options.FrameRate = -18;
  Options.GpsOptions |= 0x02;  // no track window over the stage
  Options.SnapshotMode = 0;    // no snapshot preview over it either
  QImage titlePage;
  StageShots ride(3);
  UserSteps steps;
  StartLesson(steps)
      .Then(
          "the title page on the stage",
          screen::TitlePageOnTheStage,
          [&titlePage] {
            // The page stays six seconds: long enough to see it whole.
            screen::WaitForRepaint(PresentationStage());
            titlePage = ShownStage();
          })
      .Then("the first tour riding on the stage", [&form] { return Presentation().Active && form.AnimationRunning; });
  WatchTheRideAndEscape(steps, ride, form);
  steps.Run();
  const int bannerRow = WholeBannerRow(titlePage);
  SetMakerLibraryFolder(QString());
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_FALSE(titlePage.isNull());
  EXPECT_GE(bannerRow, 0) << "the banner is cut on the title page";
  EXPECT_GE(ride.shots.size(), 3) << "the stage stood still during the ride";
}

// "T&V-Übertragung (Vorführmodus)" of an HRM and a GPX recording, slow and
// fast: the stage shows the rider moving.
struct StageRide {
  const char* file;
  int frameRate;
};

class StageRideOnScreenTest : public screen::ScreenTest, public ::testing::WithParamInterface<StageRide> {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    // A GPX file's track list: the user imports its one track.
    SetTrackChooserHook([](TFormGPSRo& chooser) { chooser.FlatButton1Click(); });
    session_.emplace(QStringList{TestSourceDir() + QStringLiteral("/samples/") + QLatin1String(GetParam().file)},
                     false);
    ASSERT_TRUE(session_->Start());
    // A GPS import offers the altitude smoothing editor: the user leaves it.
    QTimer leaveSmoothing;
    QObject::connect(&leaveSmoothing, &QTimer::timeout, [] {
      if (auto* editor = ShownWindow<TFASmooth>())
        for (QPushButton* button : editor->findChildren<QPushButton*>())
          if (button->text().remove(QLatin1Char('&')) == QStringLiteral("Abbruch")) UserClick(button);
    });
    leaveSmoothing.start(100);
    session_->Activate();
    leaveSmoothing.stop();
    Options.SoundsEnabled = false;
    Options.GpsOptions |= 0x02;  // no track window over the stage
    Options.SnapshotMode = 0;
    Options.FrameRate = GetParam().frameRate;
  }
  void TearDown() override {
    if (session_) session_->Finish();
    SetTrackChooserHook(nullptr);
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

TEST_P(StageRideOnScreenTest, TheStageShowsTheRiderMoving) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(Options.RecordingLoaded);
  StageShots ride(3);
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen", [&form] { return Exposed(&form); },
          [&form] { form.Command(QStringLiteral("TVbertragungEndlosmode1"))->trigger(); })
      .Then("the ride on the stage",
            [&form] { return Exposed(PresentationStage()) && Presentation().Active && form.AnimationRunning; });
  WatchTheRideAndEscape(steps, ride, form);
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  EXPECT_GE(ride.shots.size(), 3) << "the stage stood still during the ride";
}

INSTANTIATE_TEST_SUITE_P(Recordings, StageRideOnScreenTest,
                         ::testing::Values(StageRide{"tour-sample.hrm", 1}, StageRide{"tour-sample.hrm", -18},
                                           StageRide{"Frankenstein.gpx", 1}, StageRide{"Frankenstein.gpx", -18}),
                         [](const ::testing::TestParamInfo<StageRide>& info) {
                           const QString file = QString::fromLatin1(info.param.file).section(QLatin1Char('.'), -1);
                           return file.toStdString() + (info.param.frameRate < 0 ? "_slow" : "_fast");
                         });

}  // namespace
