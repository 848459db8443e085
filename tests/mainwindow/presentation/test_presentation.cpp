// The full-screen presentation over short playlists with a fake stage host
// (no waits, no real windows) and instant rides: Down goes on with the next
// tour, any other key ends, four missing tours end, no tour loads while a
// routine holds the recording, and the chart size and the loaded recording
// come back without a load. Also the full-screen window's keys and pictures and the frame-rate
// menu with the "Animationsparameter" button.

#include "mainwindow/app/command_line.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/presentation/fullscreen_window.h"
#include "mainwindow/presentation/playlist_commands.h"
#include "mainwindow/presentation/playlist_files.h"
#include "mainwindow/presentation/presentation.h"
#include "mainwindow/presentation/presentation_commands.h"
#include "mainwindow/presentation/ride_animation.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "platform/zip_archive.h"
#include "support/corpus.h"
#include "support/fake_dialogs.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"
#include "support/photos.h"
#include "support/profile_files.h"
#include "support/test_images.h"
#include "support/test_paths.h"
#include "support/user_pictures.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// Notes the number of each wave instead of playing it. The fixture installs it with SetSoundSink,
// and the key test counts waves 11 to see which keys clicked.
class SilentSounds : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

// A ride of 85 samples 0.5 km and 60 s apart.
void FillRide() {
  // LastSample is the index of the last sample, not a count, so the loops run to k <= LastSample.
  // Tests that expect a full ride compare against LastSample + 1, here 85 steps.
  LastSample = 84;
  for (int k = 0; k <= LastSample; ++k) {
    // The last sample lies at 0.5 * 84 = 42.0 km. RecordingInfo->Distance, ViewEnd and
    // FullDistance below repeat that 42.0, so a change to the sample count or spacing must change
    // them as well.
    Recording->Distance[k] = 0.5 * k;
    Recording->Seconds[k] = 60 * k;
    Recording->Altitude[k] = 300 + int(40 * std::sin(k / 6.0));
    // The minute is padded to two digits: k = 7 gives "09:07:00".
    Recording->TimeText[k] = QStringLiteral("09:%1:00").arg(k % 60, 2, 10, QLatin1Char('0'));
    Recording->HeartRate[k] = 120;
  }
  RecordingInfo->Distance = 42.0;
  RecordingInfo->StartTime = QStringLiteral("09:00:00");
  Options.ViewStart = 0;
  Options.ViewEnd = 42.0;
  Options.FullDistance = 42.0;
  Options.RecordingLoaded = true;
}

// sendEvent delivers the key before it returns, so a caller can check the result on its next line.
// It does not take ownership of the event, which may therefore live on the stack. Only the press
// is sent, no release.
void SendKey(QWidget* widget, int key) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Instant ride steps; a key can be pressed in the stage at a given step.
class InstantRideHost : public RideAnimationHost {
 public:
  // Receives the number of the step just drawn, counted from 1. It runs inside the ride's drawing
  // call, so whatever it does, a key press or a throw, happens in the middle of the ride.
  std::function<void(int step)> onStep;
  int steps = 0;
  void ProcessEvents() override {}
  void Sleep(int) override {}
  bool SpaceDown() override { return false; }
  void LoopSound(int) override {}
  void PlaySound(int, bool) override {}
  void StopSounds() override {}
  void StopSnapshotTimer() override {}
  void RiderDrawn(int, int, int, const QImage&) override {
    // The step is counted before onStep runs, so a step whose hook throws is still counted. The
    // test of the ways a ride ends relies on this when it expects 3 steps after an error in step
    // 3.
    ++steps;
    if (onStep) onStep(steps);
  }
};

// What the fake host saw, in order: "may load", "wait 6000", "load <name>",
// "ride <name>" and "stage".
class FakeHost : public PresentationHost {
 public:
  FakeHost() = default;

  // Set to false, this makes RunPresentation give up after the single log entry "may load".
  bool mayLoad = true;
  // What ChoosePlaylist returns when RunPresentation gets no path; left empty it stands for a
  // cancelled choice.
  QString chosen;
  QStringList log;
  // Full paths of the loaded tours. The log holds file names alone, which would not show from
  // which folder a tour came.
  QStringList loadedPaths;
  // Key pressed in the stage during the ride of a tour (by file name).
  std::map<QString, int> keyDuringRide;
  // Key pressed as the ride of a tour ends, still waiting in the queue when
  // the ride returns (by file name).
  std::map<QString, int> keyAsRideEnds;
  // Steps drawn by file name. A tour that rides twice keeps the count of its last ride only.
  std::map<QString, int> stepsOfRide;
  // This and the next four fields are copied while a ride is under way, because RunPresentation
  // puts the chart size and the panels back before it returns and a test could no longer see them.
  QSize chartDuringRide;
  QRect stageDuringRide;
  bool activeDuringRide = false;
  bool toolPanelHiddenDuringRide = false;
  bool profilHiddenDuringRide = false;
  // Pixel (2, 2) of the stage's picture at the time of the last Wait, which is when the title page
  // stands there.
  QRgb titleCorner = 0;
  // Ride counts this down and clears goOn at zero, so the twentieth ride is the last. A test whose
  // key did not work then fails on its list of rides instead of looping for good.
  int maxRides = 20;  // a presentation that never ends fails the test

  bool MayLoadTours() override {
    log << QStringLiteral("may load");
    return mayLoad;
  }
  QString ChoosePlaylist() override { return chosen; }
  // From 640 x 480 follow the sizes the tests expect: a stage of 643 x 483 placed at (-1, -1) and
  // a chart of 639 x 479.
  QSize ScreenSize() override { return QSize(640, 480); }
  // Returns at once and only logs the time asked for, so the title page costs the tests nothing.
  // The picture has to be sampled here, as the tour that follows draws over it.
  void Wait(int milliseconds) override {
    log << QStringLiteral("wait %1").arg(milliseconds);
    if (TFullscreen* stage = PresentationStage()) titleCorner = stage->Image1.pixel(2, 2);
  }
  // Called with each file before it loads.
  std::function<void(const QString& file)> onLoad;

  bool LoadRecording(const QString& file) override {
    // The hook runs before anything is logged or filled in, while an unpacked archive still lies
    // on disk. The compiled-list tests use it to read the pictures next to the tour.
    if (onLoad) onLoad(file);
    log << QStringLiteral("load ") + QFileInfo(file).fileName();
    loadedPaths << file;
    // The loaded recording is set aside meanwhile: each tour brings a ride.
    FillRide();
    // Ride takes the tour's name from this path, both for the log and for looking up the keys, so
    // it must be set before the ride starts. The file itself is not read.
    Options.ProfilePath = file;
    Options.RecordingLoaded = true;
    return true;
  }
  void ShowStage(TFullscreen&) override {}
  // Logs the ride, copies the state the tests ask about, then runs the real PlayRide with an
  // instant host. The key of keyDuringRide is sent at step 5, that of keyAsRideEnds only after
  // PlayRide has returned.
  void Ride(TFormTrailvex& form, QImage& target, bool endless, bool& goOn) override {
    const QString name = QFileInfo(Options.ProfilePath).fileName();
    // An endless ride gets the suffix " endless" in the log, which Rides() keeps as part of the
    // name.
    log << QStringLiteral("ride ") + name + (endless ? QStringLiteral(" endless") : QString());
    chartDuringRide = QSize(Options.ChartWidth, Options.ChartHeight);
    TFullscreen* stage = PresentationStage();
    stageDuringRide = stage ? stage->geometry() : QRect();
    activeDuringRide = Presentation().Active && Presentation().Busy;
    toolPanelHiddenDuringRide = form.ToolPanel->isHidden();
    profilHiddenDuringRide = form.Profil->isHidden();
    InstantRideHost rideHost;
    const auto key = keyDuringRide.find(name);
    if (key != keyDuringRide.end() && stage)
      rideHost.onStep = [stage, key](int step) {
        // The key is handled within step 5, so a ride it ends has drawn exactly 5 steps. Tests
        // compare stepsOfRide with that number.
        if (step == 5) SendKey(stage, key->second);
      };
    PlayRide(form, endless, false, target, goOn, !endless, rideHost);
    // A posted event waits in the queue until events are processed, unlike the direct delivery in
    // SendKey. Qt deletes it after delivery, so it has to come from new and not from the stack.
    if (const auto late = keyAsRideEnds.find(name); late != keyAsRideEnds.end() && stage)
      QCoreApplication::postEvent(stage, new QKeyEvent(QEvent::KeyPress, late->second, Qt::NoModifier));
    // This comes after PlayRide, which writes goOn itself and would otherwise overwrite the false.
    if (--maxRides <= 0) goOn = false;
    stepsOfRide[name] = rideHost.steps;
  }
};

class PresentationTest : public ::testing::Test {
 protected:
  // The order matters. The recording model has to exist before FillRide writes samples into it,
  // the options guard is in place before the first option changes, and the form is built last,
  // with the model and the options ready.
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    SetSoundSink(&sounds);
    FillRide();
    Options.SoundsEnabled = false;
    Options.GpsOptions |= 0x02;  // no track window
    Options.SnapshotMode = 0;
    Options.MoodMeter = false;
    Options.StartLogo = true;
    Options.ChartWidth = 800;
    Options.ChartHeight = 550;
    // The folder ends in a slash and is the one Tour() writes to, so a tour known only by its file
    // name can be found there.
    Options.ProfileFolder = dir.path() + QLatin1Char('/');
    form = std::make_unique<TFormTrailvex>();
    form->ToolPanel->show();
    host.emplace();
  }
  // Takes things down in the reverse sense of SetUp: host and form go before MakeFree and the
  // options guard. The callbacks are emptied because a test may have installed lambdas that refer
  // to its own locals, and the sound sink because it points at a member of this fixture.
  void TearDown() override {
    host.reset();
    form.reset();
    SetAnimationSettingsPage({});
    SetFrameRateMenuPopup({});
    SetSoundSink(nullptr);
    MakeFree();
    settings_.reset();
  }

  // Writes a file whose content is no profile. That is enough where only the file's existence
  // counts, since the fake host does not read it; the tests with compiled lists write real
  // profiles instead. The check is an EXPECT because an ASSERT cannot be used in a function that
  // returns a value.
  QString Tour(const QString& name) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("tour");
    return path;
  }
  // The name is fixed, so a second call within one test overwrites the first list.
  QString List(const QStringList& tours) {
    const QString path = dir.filePath(QStringLiteral("show.hsp"));
    EXPECT_TRUE(WritePlaylistText(path, QStringLiteral("Alpenrunde"), QStringLiteral("Ina"), tours));
    return path;
  }
  // Changes only the path and the flag; the samples stay those of FillRide. Tests recognise the
  // recording that was loaded before by this file name.
  void Loaded(const QString& name) {
    Options.ProfilePath = Tour(name);
    Options.RecordingLoaded = true;
  }
  QStringList Rides() const {
    QStringList rides;
    for (const QString& line : host->log)
      if (line.startsWith(QLatin1String("ride "))) rides << line.mid(5);
    return rides;
  }

  // Removes its folder when the fixture is destroyed, with every tour, list and archive a test
  // wrote there.
  QTemporaryDir dir;
  FakeDialogService dialogs;
  SilentSounds sounds;
  // Form and host are built in SetUp and not with the fixture, since the form may only come after
  // the model. The optional also lets a test call host.emplace() for a fresh host between cases.
  std::unique_ptr<TFormTrailvex> form;
  std::optional<FakeHost> host;

 private:
  std::optional<OptionsGuard> settings_;
};

// ---- Playlist presentation ----------------------------------------------------------------

TEST_F(PresentationTest, DownGoesOnWithTheNextTourAndOtherKeysEnd) {
  // The key under test is pressed in the middle tour of three, so going on and ending give
  // different lists of rides. Each case then checks that everything the presentation changed is
  // back as it was.
  struct Case {
    int keyInSecondTour;
    QStringList rides;
  };
  const std::vector<Case> cases = {
      {Qt::Key_Down, {"a.kvq", "b.kvq", "c.kvq"}},
      {Qt::Key_Escape, {"a.kvq", "b.kvq"}},
      {Qt::Key_X, {"a.kvq", "b.kvq"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyInSecondTour);
    Loaded(QStringLiteral("before.kvq"));
    const QString list = List({Tour("a.kvq"), Tour("b.kvq"), Tour("c.kvq")});
    // A new host per case starts with an empty log, empty step counts and a full maxRides.
    host.emplace();
    // The Escape in c.kvq is needed for the Down case: the playlist starts over after its last
    // tour, so without it the rides would go on until maxRides runs out.
    host->keyDuringRide = {{QStringLiteral("b.kvq"), c.keyInSecondTour}, {QStringLiteral("c.kvq"), Qt::Key_Escape}};
    // A presentation ended by a key still returns true; false is kept for one that did not start.
    ASSERT_TRUE(RunPresentation(*form, true, list, *host));
    EXPECT_EQ(Rides(), c.rides);
    // Every ride that ran to its end drew more steps than the one cut short.
    ASSERT_GT(host->stepsOfRide[QStringLiteral("a.kvq")], 5);
    // The key arrived in step 5 and no sixth step was drawn, so both Down and the ending keys cut
    // the ride short at once.
    EXPECT_EQ(host->stepsOfRide[QStringLiteral("b.kvq")], 5);
    // The recording loaded before comes back, set aside, not loaded anew.
    EXPECT_FALSE(host->log.contains(QStringLiteral("load before.kvq")));
    EXPECT_EQ(QFileInfo(Options.ProfilePath).fileName(), QStringLiteral("before.kvq"));
    EXPECT_TRUE(Options.RecordingLoaded);
    EXPECT_EQ(QSize(Options.ChartWidth, Options.ChartHeight), QSize(800, 550));
    EXPECT_FALSE(Presentation().Active);
    EXPECT_FALSE(Presentation().Busy);
    EXPECT_FALSE(Presentation().SkipToNextTour);
    EXPECT_EQ(PresentationStage(), nullptr);
    EXPECT_FALSE(form->ToolPanel->isHidden());
    EXPECT_FALSE(form->Profil->isHidden());
    EXPECT_FALSE(form->AnimationRunning);
  }
}

TEST_F(PresentationTest, DuringTheToursTheChartFillsTheStage) {
  Loaded(QStringLiteral("before.kvq"));
  const QString list = List({Tour("a.kvq")});
  host->keyDuringRide = {{QStringLiteral("a.kvq"), Qt::Key_Escape}};
  ASSERT_TRUE(RunPresentation(*form, true, list, *host));
  // The stage is the 640 x 480 screen widened by 3 each way and moved to (-1, -1), so its edges
  // lie off the screen. The chart is one less than the screen each way.
  EXPECT_EQ(host->stageDuringRide, QRect(-1, -1, 643, 483));
  EXPECT_EQ(host->chartDuringRide, QSize(639, 479));
  EXPECT_TRUE(host->activeDuringRide);
  EXPECT_TRUE(host->toolPanelHiddenDuringRide);
  EXPECT_TRUE(host->profilHiddenDuringRide);
  EXPECT_EQ(QSize(Options.ChartWidth, Options.ChartHeight), QSize(800, 550));
}

TEST_F(PresentationTest, TitlePageComesFirstAndWaitsSixSeconds) {
  const QString list = List({Tour("a.kvq")});
  host->keyDuringRide = {{QStringLiteral("a.kvq"), Qt::Key_Escape}};
  ASSERT_TRUE(RunPresentation(*form, true, list, *host));
  // The whole log is compared, so this also shows that loading is cleared first, before the title
  // page appears, and that nothing is loaded after the ride.
  EXPECT_EQ(host->log, QStringList({"may load", "wait 6000", "load a.kvq", "ride a.kvq"}));
  EXPECT_EQ(host->titleCorner, qRgb(255, 255, 255));

  // Without the start logo no title page.
  Options.StartLogo = false;
  host.emplace();
  host->keyDuringRide = {{QStringLiteral("a.kvq"), Qt::Key_Escape}};
  ASSERT_TRUE(RunPresentation(*form, true, list, *host));
  EXPECT_FALSE(host->log.contains(QStringLiteral("wait 6000")));
}

TEST_F(PresentationTest, TheTitlePageWaitLetsTheWindowsKeysAct) {
  // The default wait runs a timer: a key sent meanwhile is handled, and the
  // wait still lasts its time.
  PresentationHost defaultHost;
  // Presentation().Active is not set here, unlike in the next test. Escape therefore clears
  // AnimationRunning while the wait goes on to its end.
  TFullscreen stage;
  stage.PresentationFlag = 1;
  form->AnimationRunning = true;
  // The stage is given as the timer's context object, so the timer is dropped if the stage is gone
  // before it fires and the lambda cannot touch a dead window.
  QTimer::singleShot(20, &stage, [&stage] { SendKey(&stage, Qt::Key_Escape); });
  // Timers fire in the order they fall due: one of 140 ms has fired before
  // a wait of 150 ms ends, however busy the machine.
  bool lateTimerFired = false;
  QTimer::singleShot(140, &stage, [&lateTimerFired] { lateTimerFired = true; });
  defaultHost.Wait(150);
  EXPECT_TRUE(lateTimerFired);
  EXPECT_FALSE(form->AnimationRunning);
}

// A key that ends the presentation ends the title page's wait with it: a
// wait that ran its time would see a timer of half that time fire.
TEST_F(PresentationTest, AKeyThatEndsThePresentationEndsTheTitlePageAtOnce) {
  PresentationHost defaultHost;
  TFullscreen stage;
  stage.PresentationFlag = 1;
  // With Active set, Escape counts as the end of the presentation and not just of a ride. That is
  // what lets it cut the wait short.
  Presentation().Active = true;
  Presentation().StopRequested = false;
  QTimer::singleShot(20, &stage, [&stage] { SendKey(&stage, Qt::Key_Escape); });
  bool halfTimeFired = false;
  // Escape comes after 20 ms, this timer after twice the title page's time and the wait's own end
  // after four times. The wide gaps keep a slow machine from failing the test.
  QTimer::singleShot(TitlePageMilliseconds * 2, &stage, [&halfTimeFired] { halfTimeFired = true; });
  defaultHost.Wait(TitlePageMilliseconds * 4);
  // The flag is copied first, because the next line resets the shared state so that no later test
  // finds a presentation still active.
  const bool stopped = Presentation().StopRequested;
  Presentation() = PresentationState();
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(halfTimeFired) << "the title page stayed its whole time after Escape";
}

// A key pressed as a clip ends, while the program is busy and the stage
// still shows the clip, ends the presentation before the next tour loads;
// Down goes on with it.
TEST_F(PresentationTest, AKeyPressedAsAClipEndsStopsBeforeTheNextTourLoads) {
  // The key is posted once the ride of a.kvq is over. Escape and X must take effect before b.kvq
  // is loaded; with Down, b.kvq is loaded and its own Escape at step 5 ends the run.
  const struct Case {
    int key;
    const char* loads;
  } cases[] = {
      {Qt::Key_Escape, "load a.kvq"},
      {Qt::Key_X, "load a.kvq"},
      {Qt::Key_Down, "load a.kvq, load b.kvq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Loaded(QStringLiteral("before.kvq"));
    const QString list = List({Tour("a.kvq"), Tour("b.kvq")});
    host.emplace();
    host->keyAsRideEnds = {{QStringLiteral("a.kvq"), c.key}};
    host->keyDuringRide = {{QStringLiteral("b.kvq"), Qt::Key_Escape}};
    ASSERT_TRUE(RunPresentation(*form, true, list, *host));
    QStringList loads;
    // as_const keeps the range loop from detaching the shared list, which would copy it.
    for (const QString& line : std::as_const(host->log))
      if (line.startsWith(QLatin1String("load "))) loads << line;
    EXPECT_EQ(loads.join(QStringLiteral(", ")).toStdString(), c.loads);
    EXPECT_EQ(QFileInfo(Options.ProfilePath).fileName(), QStringLiteral("before.kvq"));
    EXPECT_FALSE(Presentation().Active);
  }
}

// Checks the count of missing tours in a row through the number of title pages, one for each pass
// through the list.
TEST_F(PresentationTest, MissingToursEndAfterFourInARow) {
  const QString gone = QStringLiteral("C:\\Touren\\gone%1.kvq");
  struct Case {
    const char* what;
    QStringList tours;
    QStringList rides;
    int titlePages;
  };
  // In the third case the first pass misses three tours, one short of the limit. The second pass
  // shows its title page, misses its first tour as the fourth in a row and ends, hence two title
  // pages.
  const std::vector<Case> cases = {
      {"four missing before a tour", {gone.arg(1), gone.arg(2), gone.arg(3), gone.arg(4), "a.kvq"}, {}, 1},
      {"three missing, then the tour plays", {gone.arg(1), gone.arg(2), gone.arg(3), "a.kvq"}, {"a.kvq"}, 1},
      {"all three missing: the second pass ends", {gone.arg(1), gone.arg(2), gone.arg(3)}, {}, 2},
  };
  // Of all the tours named in the cases only this one exists.
  Tour(QStringLiteral("a.kvq"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case with nothing loaded, so neither the recording nor its path is left over
    // from the case before.
    Options.RecordingLoaded = false;
    Options.ProfilePath.clear();
    host.emplace();
    host->keyDuringRide = {{QStringLiteral("a.kvq"), Qt::Key_Escape}};
    QStringList tours;
    // Paths that start with "C:" go into the list as they stand; plain names get the test folder
    // in front and so point at the real file.
    for (const QString& t : c.tours) tours << (t.startsWith(QLatin1String("C:")) ? t : dir.filePath(t));
    // True is expected even when no tour played: the presentation did run, it only found nothing
    // to show.
    ASSERT_TRUE(RunPresentation(*form, true, List(tours), *host));
    EXPECT_EQ(Rides(), c.rides);
    EXPECT_EQ(host->log.count(QStringLiteral("wait 6000")), c.titlePages);
    EXPECT_EQ(QSize(Options.ChartWidth, Options.ChartHeight), QSize(800, 550));
  }
}

TEST_F(PresentationTest, WindowsPathsOfAnotherComputerFindTheToursInTheProfileFolder) {
  Tour(QStringLiteral("a.kvq"));
  // Neither drive nor folder exists for the tour. Only the file name can lead to a.kvq, which lies
  // in Options.ProfileFolder.
  const QString list = List({QStringLiteral("D:\\Andere\\Touren\\a.kvq")});
  host->keyDuringRide = {{QStringLiteral("a.kvq"), Qt::Key_Escape}};
  ASSERT_TRUE(RunPresentation(*form, true, list, *host));
  EXPECT_EQ(Rides(), QStringList({"a.kvq"}));
}

TEST_F(PresentationTest, CompiledListPlaysItsToursFromTheUnpackedArchive) {
  // A list compiled on another computer: the manifest names Windows paths
  // that do not exist here; the tours travel in the archive.
  QDir(dir.path()).mkpath(QStringLiteral("pack"));
  QStringList files;
  for (const char* name : {"a.kvq", "b.kvq"}) {
    QFile tour(dir.filePath(QStringLiteral("pack/") + QLatin1String(name)));
    ASSERT_TRUE(tour.open(QIODevice::WriteOnly));
    // The archive's profiles are read as they are unpacked: real ones.
    tour.write(Deflated(ProfileText(SmallProfileLines())));
    files << tour.fileName();
  }
  const QString manifest = dir.filePath(QStringLiteral("pack/Manifest.txt"));
  ASSERT_TRUE(WritePlaylistText(manifest, QStringLiteral("Alpen"), QStringLiteral("Ina"),
                                {QStringLiteral("C:\\Touren\\a.kvq"), QStringLiteral("C:\\Touren\\b.kvq")}));
  files << manifest;
  const QString archive = dir.filePath(QStringLiteral("show.hcp"));
  ASSERT_TRUE(CreateZip(archive, files, {}));
  // With the loose files gone, the archive is the only place the two tours can come from. They
  // were not in the profile folder itself either, but in a folder below it.
  QDir(dir.filePath(QStringLiteral("pack"))).removeRecursively();

  // The program's own temp folder is left alone.
  Options.BaseFolder = dir.filePath(QStringLiteral("base")) + QLatin1Char('/');
  QDir(dir.path()).mkpath(QStringLiteral("base/temp"));
  // This file stands for something the program keeps in its temp folder. It must survive both the
  // unpacking and the removal of the unpack folder.
  const QString kept = Options.BaseFolder + QStringLiteral("temp/ConcateFile1.kvq");
  QFile keptFile(kept);
  ASSERT_TRUE(keptFile.open(QIODevice::WriteOnly));
  keptFile.close();

  Loaded(QStringLiteral("before.kvq"));
  host->keyDuringRide = {{QStringLiteral("b.kvq"), Qt::Key_Escape}};
  ASSERT_TRUE(RunPresentation(*form, true, archive, *host));
  EXPECT_EQ(Rides(), QStringList({"a.kvq", "b.kvq"}));
  EXPECT_EQ(QFileInfo(Options.ProfilePath).fileName(), QStringLiteral("before.kvq"));
  // The tours came from the unpack folder, which is gone afterwards.
  const QString unpacked = QFileInfo(host->loadedPaths.value(0)).absolutePath();
  // The tours were unpacked outside the test folder, so not into base/temp, which lies inside it.
  EXPECT_FALSE(unpacked.startsWith(dir.path()));
  EXPECT_FALSE(QFileInfo::exists(unpacked));
  EXPECT_TRUE(QFileInfo::exists(kept));
}

TEST_F(PresentationTest, ACompiledListOfRealToursAndPhotosStillPlaysEveryTour) {
  SKIP_WITHOUT_CORPUS();
  // Three profiles, each with a photo of a few MB as its snapshot and a
  // shared background, and two device files, compiled by the program.
  Options.PictureFolder = dir.filePath(QStringLiteral("bilder")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(Options.PictureFolder));
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("touren"))));
  const auto writeFile = [](const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
  };
  std::vector<QByteArray> photos;
  QStringList tours;
  for (int i = 0; i < 3; ++i) {
    // Noise keeps the JPEG from shrinking much, and the index as seed makes the three photos
    // differ, so a photo swapped for another would be noticed. The next line checks that each is
    // over 2 << 20 = 2097152 bytes.
    photos.push_back(EncodedImage(NoisyPhoto(4000, 3000, quint32(i)), "JPG"));
    ASSERT_GT(photos.back().size(), 2 << 20);
    ASSERT_TRUE(writeFile(Options.PictureFolder + QStringLiteral("Foto %1.jpg").arg(i), photos.back()));
    QStringList profile = SmallProfileLines(QStringLiteral("Tour %1").arg(i));
    // The profile names its photo under C:\Fotos, though it really lies in Options.PictureFolder.
    // Compiling therefore has to find it by its file name.
    profile[2].replace(QStringLiteral("\tK\t\t"), QStringLiteral("\tK\tC:\\Fotos\\Foto %1.jpg\t").arg(i));
    // All three profiles name the same background, which must go into the archive once and not
    // three times.
    profile[profile.indexOf(QStringLiteral("0\t"))] += QStringLiteral("Hintergrund.png");
    tours << dir.filePath(QStringLiteral("touren/Tour %1.kvq").arg(i));
    ASSERT_TRUE(writeFile(tours.last(), Deflated(ProfileText(profile))));
  }
  ASSERT_TRUE(writeFile(Options.PictureFolder + QStringLiteral("Hintergrund.png"),
                        EncodedImage(SolidImage(1024, 768, qRgb(230, 240, 255)), "PNG")));
  tours << TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm")
        << TestCorpusDir() + QStringLiteral("/gpx/bike-tour-gpsies.gpx");
  int files = 0;
  QString error;
  ASSERT_TRUE(CompilePlaylistFiles(dir.filePath(QStringLiteral("show.hsp")), QStringLiteral("Alpen"),
                                   QStringLiteral("Ina"), tours, &files, &error))
      << error.toStdString();
  // 1 + 5 + 3 + 1 = 10; with the background packed per tour it would be 12.
  EXPECT_EQ(files, 10);  // the manifest, five tours, three photos, the background
  // On another computer: neither the tours nor the pictures lie where the
  // list names them.
  ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("touren"))).removeRecursively());
  ASSERT_TRUE(QDir(Options.PictureFolder).removeRecursively());

  QStringList photosFound;
  // The photos are compared at load time, since the unpack folder no longer exists once
  // RunPresentation has returned.
  host->onLoad = [&](const QString& file) {
    const QString name = QFileInfo(file).fileName();
    if (!name.startsWith(QLatin1String("Tour "))) return;
    // The digit after "Tour " tells which photo belongs to the tour: "Tour 1.kvq" has its 1 at
    // position 5 and needs Foto 1.jpg.
    const int i = name.mid(5, 1).toInt();
    QFile photo(QFileInfo(file).absolutePath() + QStringLiteral("/Foto %1.jpg").arg(i));
    // The whole content is compared, so a photo that was cut off or encoded anew on the way would
    // not be counted.
    if (photo.open(QIODevice::ReadOnly) && photo.readAll() == photos[size_t(i)]) photosFound << name;
  };
  Loaded(QStringLiteral("before.kvq"));
  // Escape comes in the last tour, so each of the five is ridden once before the list would start
  // over.
  host->keyDuringRide = {{QStringLiteral("bike-tour-gpsies.gpx"), Qt::Key_Escape}};
  ASSERT_TRUE(RunPresentation(*form, true, dir.filePath(QStringLiteral("show.hcp")), *host));
  EXPECT_EQ(Rides(),
            QStringList({"Tour 0.kvq", "Tour 1.kvq", "Tour 2.kvq", "s710-cycling-metric.hrm", "bike-tour-gpsies.gpx"}));
  EXPECT_EQ(photosFound, QStringList({"Tour 0.kvq", "Tour 1.kvq", "Tour 2.kvq"}));
  EXPECT_EQ(QFileInfo(Options.ProfilePath).fileName(), QStringLiteral("before.kvq"));
}

// A tour whose snapshots are drawn maps saved without compression (BMPs of
// 36, 60 and 72 MB, one of them packing only about 50:1, and a 16-bit PNG of
// 48 MB), compiled by the program: the list plays on a computer without the
// tour and its pictures, with every map as it was.
TEST_F(PresentationTest, ACompiledListWhoseSnapshotsAreDrawnMapsPlays) {
  Options.PictureFolder = dir.filePath(QStringLiteral("bilder")) + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(Options.PictureFolder));
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("touren"))));
  const auto writeFile = [](const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
  };
  const QList<UserPicture> maps = FlatMapsAtFullSize();
  QStringList names;
  for (int i = 0; i < maps.size(); ++i) {
    // Each map keeps the suffix of its own format, so the profile names BMP and PNG files side by
    // side.
    names << QStringLiteral("Karte %1").arg(i) + maps[i].suffix;
    ASSERT_TRUE(writeFile(Options.PictureFolder + names.last(), maps[i].bytes));
  }
  const QString tour = dir.filePath(QStringLiteral("touren/Karten.kvq"));
  ASSERT_TRUE(writeFile(tour, Deflated(ProfileText(ProfileNamingSnapshots(names)))));
  // This variant reports through a message box, so the count of packed files is read from the fake
  // dialogs below.
  ASSERT_TRUE(CompilePlaylist(dir.filePath(QStringLiteral("karten.hsp")), QStringLiteral("Karten"),
                              QStringLiteral("Ina"), {tour}));
  ASSERT_FALSE(dialogs.messages.isEmpty());
  // One manifest, one tour and four maps make 6.
  EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Dateien kompiliert: 6"));
  ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("touren"))).removeRecursively());
  ASSERT_TRUE(QDir(Options.PictureFolder).removeRecursively());

  QStringList mapsFound;
  host->onLoad = [&](const QString& file) {
    for (int i = 0; i < maps.size(); ++i) {
      QFile map(QFileInfo(file).absolutePath() + QLatin1Char('/') + names[i]);
      // A map counts only if it is there and equal byte for byte. Names are added in index order,
      // so the later comparison with names shows that each map came through once, for a single
      // load of the tour.
      if (map.open(QIODevice::ReadOnly) && map.readAll() == maps[i].bytes) mapsFound << names[i];
    }
  };
  Loaded(QStringLiteral("before.kvq"));
  host->keyDuringRide = {{QStringLiteral("Karten.kvq"), Qt::Key_Escape}};
  // On failure the last message box is printed, as it may hold the reason the archive was refused.
  ASSERT_TRUE(RunPresentation(*form, true, dir.filePath(QStringLiteral("karten.hcp")), *host))
      << (dialogs.messages.isEmpty() ? std::string() : dialogs.messages.last().text.toStdString());
  EXPECT_EQ(Rides(), QStringList({"Karten.kvq"}));
  EXPECT_EQ(mapsFound, names);
  EXPECT_EQ(QFileInfo(Options.ProfilePath).fileName(), QStringLiteral("before.kvq"));
}

TEST_F(PresentationTest, NoTourLoadsWhileARoutineHoldsTheRecordingAndNothingIsAskedToSave) {
  Loaded(QStringLiteral("before.kvq"));
  const QString list = List({Tour("a.kvq"), Tour("b.kvq")});
  host->mayLoad = false;
  EXPECT_FALSE(RunPresentation(*form, true, list, *host));
  // The refusal comes before the title page and before the first load; there is no "wait 6000" in
  // the log.
  EXPECT_EQ(host->log, QStringList({"may load"}));
  EXPECT_EQ(QFileInfo(Options.ProfilePath).fileName(), QStringLiteral("before.kvq"));
  EXPECT_FALSE(Presentation().Active);
  EXPECT_FALSE(form->ToolPanel->isHidden());

  // A changed recording is set aside as it is: no question, and it comes
  // back changed.
  Options.Modified = true;
  host.emplace();
  host->keyDuringRide = {{QStringLiteral("a.kvq"), Qt::Key_Escape}};
  ASSERT_TRUE(RunPresentation(*form, true, list, *host));
  EXPECT_EQ(host->log.first(), QStringLiteral("may load"));
  // Index 2 because "may load" is at 0 and "wait 6000" at 1.
  EXPECT_EQ(host->log.indexOf(QStringLiteral("load a.kvq")), 2);
  EXPECT_TRUE(dialogs.questions.isEmpty());
  EXPECT_TRUE(Options.Modified);
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(QFileInfo(Options.ProfilePath).fileName(), QStringLiteral("before.kvq"));
}

// The frame rate the stage's keys set during a tour is a setting of its own:
// it stays when the tour loaded before comes back.
TEST_F(PresentationTest, TheFrameRateSetOnTheStageStaysAfterThePresentation) {
  Loaded(QStringLiteral("before.kvq"));
  Options.FrameRate = 5;
  const QString list = List({Tour("a.kvq"), Tour("b.kvq")});
  // PageUp does not end the first ride, so a.kvq runs to its end and b.kvq follows. The rate rises
  // by ten, from 5 to 15, and must outlive both the change of tour and the return of before.kvq.
  host->keyDuringRide = {{QStringLiteral("a.kvq"), Qt::Key_PageUp}, {QStringLiteral("b.kvq"), Qt::Key_Escape}};
  ASSERT_TRUE(RunPresentation(*form, true, list, *host));
  EXPECT_EQ(Rides(), QStringList({"a.kvq", "b.kvq"}));
  EXPECT_EQ(Options.FrameRate, 15);
  EXPECT_EQ(QFileInfo(Options.ProfilePath).fileName(), QStringLiteral("before.kvq"));
}

TEST_F(PresentationTest, WithNothingLoadedBeforeNothingIsLoadedAfter) {
  Options.RecordingLoaded = false;
  Options.ProfilePath.clear();
  const QString list = List({Tour("a.kvq")});
  host->keyDuringRide = {{QStringLiteral("a.kvq"), Qt::Key_Escape}};
  ASSERT_TRUE(RunPresentation(*form, true, list, *host));
  EXPECT_EQ(host->log.count(QStringLiteral("load a.kvq")), 1);
  // The ride is the last entry, so nothing was loaded to put the old state back; the recording is
  // simply marked as not loaded again.
  EXPECT_EQ(host->log.last(), QStringLiteral("ride a.kvq"));
  EXPECT_FALSE(Options.RecordingLoaded);
  EXPECT_TRUE(Options.ProfilePath.isEmpty());
}

TEST_F(PresentationTest, CancelledOrMissingPlaylistRunsNothing) {
  // An empty path makes RunPresentation ask the host for a playlist, and the empty answer ends it.
  host->chosen.clear();
  EXPECT_FALSE(RunPresentation(*form, true, QString(), *host));
  EXPECT_FALSE(RunPresentation(*form, true, dir.filePath(QStringLiteral("none.hsp")), *host));
  // The playlist is checked before the host is asked whether tours may load, so not even "may
  // load" is logged.
  EXPECT_TRUE(host->log.isEmpty());
  // The command line's way in with a file that is not there.
  EXPECT_FALSE(RunPresentationFile(true, dir.filePath(QStringLiteral("none.hcp"))));

  // A chosen playlist is played.
  host->chosen = List({Tour("a.kvq")});
  host->keyDuringRide = {{QStringLiteral("a.kvq"), Qt::Key_Escape}};
  EXPECT_TRUE(RunPresentation(*form, true, QString(), *host));
  EXPECT_EQ(Rides(), QStringList({"a.kvq"}));
}

TEST_F(PresentationTest, ShowModeRidesTheLoadedRecordingUntilAKey) {
  Loaded(QStringLiteral("before.kvq"));
  host->keyDuringRide = {{QStringLiteral("before.kvq"), Qt::Key_Escape}};
  ASSERT_TRUE(RunPresentation(*form, false, QString(), *host));
  // Without a playlist there is no title page, no load and no question whether tours may load: the
  // ride starts at once and is endless, so only the key at step 5 ends it.
  EXPECT_EQ(host->log, QStringList({"ride before.kvq endless"}));
  EXPECT_EQ(host->chartDuringRide, QSize(639, 479));
  EXPECT_EQ(host->stepsOfRide[QStringLiteral("before.kvq")], 5);
  EXPECT_EQ(QSize(Options.ChartWidth, Options.ChartHeight), QSize(800, 550));
}

TEST_F(PresentationTest, OnlyOnePresentationAtATime) {
  // Presentation() is state shared by the whole program. It is set by hand here and must be
  // cleared at the end, or later tests would be refused in the same way.
  Presentation().Active = true;
  EXPECT_FALSE(RunPresentation(*form, false, QString(), *host));
  EXPECT_TRUE(host->log.isEmpty());
  Presentation().Active = false;
}

// ---- PlayRide -----------------------------------------------------------------------------

TEST_F(PresentationTest, PlayRideOnceReportsTheRunningFlag) {
  // A ride that reaches its end and one skipped by Down both let the presentation go on; only
  // another key stops it. SkipToNextTour tells the two kinds of going on apart.
  struct Case {
    int key;  // 0: none
    bool skip;
    bool goOn;
  };
  const std::vector<Case> cases = {{0, false, true}, {Qt::Key_Escape, false, false}, {Qt::Key_Down, true, true}};
  TFullscreen stage;
  stage.PresentationFlag = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Presentation().SkipToNextTour = false;
    InstantRideHost rideHost;
    if (c.key)
      rideHost.onStep = [&](int step) {
        // The key goes to a stage window, not to the ride's host. It reaches the ride through the
        // state both share: the form's running flag and SkipToNextTour.
        if (step == 3) SendKey(&stage, c.key);
      };
    QImage target(800, 550, QImage::Format_RGB32);
    target.fill(Qt::white);
    // Starts as the opposite of the expected value, so the check fails if PlayRide does not write
    // the flag at all.
    bool goOn = !c.goOn;
    PlayRide(*form, false, false, target, goOn, true, rideHost);
    EXPECT_EQ(goOn, c.goOn);
    EXPECT_EQ(rideHost.steps, c.key ? 3 : LastSample + 1);
    EXPECT_EQ(Presentation().SkipToNextTour, c.skip);
    EXPECT_FALSE(form->AnimationRunning);
    // The button must not stay disabled after a ride. It may be disabled only where the form does
    // not ask for it to be enabled anyway.
    EXPECT_TRUE(form->Command(QStringLiteral("RxSpeedButton8"))->isEnabled() ||
                !form->IsCommandRequestedEnabled(QStringLiteral("RxSpeedButton8")));
  }
  Presentation().SkipToNextTour = false;
}

TEST_F(PresentationTest, PlayRideDoesNothingWithoutARecording) {
  Options.RecordingLoaded = false;
  InstantRideHost rideHost;
  QImage target = form->ProfilPicture();
  // False before and after: with no recording the ride neither draws a step nor reports that the
  // presentation should go on.
  bool goOn = false;
  PlayRide(*form, true, false, target, goOn, false, rideHost);
  EXPECT_EQ(rideHost.steps, 0);
  EXPECT_FALSE(goOn);
}

// The ride writes its frame rate into the mode panel, a longer text than the
// mode: however the ride ends, the panels have their texts and widths back.
TEST_F(PresentationTest, EveryWayARideEndsGivesThePanelsBackTheirTextsAndWidths) {
  enum class End { TrackEnd, Key, Error };
  TFullscreen stage;
  stage.PresentationFlag = 1;
  // A negative two-digit rate makes "Framerate: -49", longer than "KVQ-Mode (9)", so panel 10 has
  // to widen and there is a change to undo.
  Options.FrameRate = -49;
  for (const End end : {End::TrackEnd, End::Key, End::Error}) {
    SCOPED_TRACE(static_cast<int>(end));
    Options.ModeText = QStringLiteral("KVQ-Mode (9)");
    form->SetPanelText(9, QStringLiteral("12,3 km"));
    form->SetPanelText(10, Options.ModeText);
    QList<QSize> before;
    // Two entries per panel, in turn: the minimum size of panel n is at 2 * (n - 1) and its
    // maximum at 2 * (n - 1) + 1.
    for (int n = 1; n <= 10; ++n) before << form->Panel(n)->minimumSize() << form->Panel(n)->maximumSize();
    int framePanelWidth = 0;
    InstantRideHost rideHost;
    rideHost.onStep = [&](int step) {
      if (step != 3) return;
      // The width is read in the middle of the ride, the only time the frame rate stands in the
      // panel.
      framePanelWidth = form->Panel(10)->minimumWidth();
      EXPECT_EQ(form->PanelText(10), QStringLiteral("Framerate: -49"));
      if (end == End::Key) SendKey(&stage, Qt::Key_Escape);
      // The exception rises out of the drawing call. PlayRide is called without a try here, so it
      // has to deal with the error itself and still give the panels back.
      if (end == End::Error) throw std::runtime_error("drawing failed");
    };
    QImage target(800, 550, QImage::Format_RGB32);
    target.fill(Qt::white);
    bool goOn = false;
    PlayRide(*form, false, false, target, goOn, true, rideHost);
    EXPECT_EQ(rideHost.steps, end == End::TrackEnd ? LastSample + 1 : 3);
    // The frame rate did widen the panel: a real change is given back.
    EXPECT_GT(framePanelWidth, before.at(2 * 9).width());
    EXPECT_EQ(form->PanelText(10), QStringLiteral("KVQ-Mode (9)"));
    EXPECT_EQ(form->PanelText(9), QStringLiteral("12,3 km"));
    for (int n = 1; n <= 10; ++n) {
      EXPECT_EQ(form->Panel(n)->minimumSize(), before.at(2 * (n - 1))) << "Panel" << n;
      EXPECT_EQ(form->Panel(n)->maximumSize(), before.at(2 * (n - 1) + 1)) << "Panel" << n;
    }
  }
}

// ---- Full-screen window -------------------------------------------------------------------

TEST_F(PresentationTest, FullscreenKeysSteerTheRide) {
  // Up returns to this value: the case with Up starts at 40 and ends at 3.
  Options.DefaultFrameRate = 3;
  Options.SoundsEnabled = true;
  struct Case {
    int key;
    int rateBefore;
    int rateAfter;
    bool stop;
    bool skip;
  };
  // Right and Left move the rate by one and stop at 100 and -100. The page keys move it by ten and
  // are expected to pass those values: 95 becomes 105 and -99 becomes -109. Space changes nothing
  // here, Down stops with a skip, other keys stop without one.
  const std::vector<Case> cases = {
      {Qt::Key_Right, 99, 100, false, false},   {Qt::Key_Right, 100, 100, false, false},
      {Qt::Key_PageUp, 95, 105, false, false},  {Qt::Key_Left, -99, -100, false, false},
      {Qt::Key_Left, -100, -100, false, false}, {Qt::Key_PageDown, -99, -109, false, false},
      {Qt::Key_Up, 40, 3, false, false},        {Qt::Key_Space, 7, 7, false, false},
      {Qt::Key_Down, 7, 7, true, true},         {Qt::Key_Escape, 7, 7, true, false},
      {Qt::Key_A, 7, 7, true, false},
  };
  TFullscreen stage;
  stage.PresentationFlag = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Options.FrameRate = c.rateBefore;
    // Set again for each case, because a stopping key clears it and the next case must start with
    // a running ride.
    form->AnimationRunning = true;
    Presentation().SkipToNextTour = false;
    SendKey(&stage, c.key);
    EXPECT_EQ(Options.FrameRate, c.rateAfter);
    EXPECT_EQ(form->AnimationRunning, !c.stop);
    EXPECT_EQ(Presentation().SkipToNextTour, c.skip);
  }
  Presentation().SkipToNextTour = false;
  form->AnimationRunning = false;
  // The five frame-rate keys click.
  EXPECT_EQ(sounds.waves.count(11), 7);
}

TEST_F(PresentationTest, FullViewShowsTheChartUntilAKey) {
  QImage chart(300, 200, QImage::Format_RGB32);
  chart.fill(Qt::green);
  QRect shownAt;
  QRgb centre = 0;
  // ShowFullscreenView does not return until its window closes, so the test has to look at the
  // window and close it from a timer that fires in the meantime.
  QTimer::singleShot(30, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* view = dynamic_cast<TFullscreen*>(widget); view && view->isVisible()) {
        shownAt = view->geometry();
        // The 300 x 200 chart is smaller than the stage and therefore centred, so the middle of
        // the picture must be green.
        centre = view->Image1.pixel(view->Image1.width() / 2, view->Image1.height() / 2);
        SendKey(view, Qt::Key_Escape);
      }
  });
  QTimer guard;  // a window that does not close fails instead of hanging
  guard.setSingleShot(true);
  bool guardClosed = false;
  QObject::connect(&guard, &QTimer::timeout, [&guardClosed] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* view = dynamic_cast<TFullscreen*>(widget)) {
        guardClosed = true;
        view->close();
      }
  });
  // Two minutes is far beyond a normal run, so the guard acts only when Escape did not close the
  // window.
  guard.start(120000);
  ShowFullscreenView(QRect(-1, -1, 643, 483), chart);
  EXPECT_FALSE(guardClosed);
  EXPECT_EQ(shownAt, QRect(-1, -1, 643, 483));
  EXPECT_EQ(centre, qRgb(0, 255, 0));
}

TEST_F(PresentationTest, FullscreenStageCountersAndTitlePage) {
  EXPECT_EQ(TFullscreen::StageGeometry(QSize(1920, 1080)), QRect(-1, -1, 1923, 1083));
  TFullscreen stage;
  stage.PresentationFlag = 1;
  EXPECT_TRUE(stage.windowFlags() & Qt::FramelessWindowHint);
  stage.PlaceOnScreen(QSize(200, 100));
  EXPECT_EQ(stage.geometry(), QRect(-1, -1, 203, 103));
  // The screen less one each way: 200 x 100 gives a picture of 199 x 99, while the window itself
  // is 203 x 103.
  EXPECT_EQ(stage.Image1.size(), QSize(199, 99));

  // A chart bigger than the stage is shown at its own size; one that fits
  // is centred on black.
  QImage chart(400, 100, QImage::Format_RGB32);
  chart.fill(Qt::red);
  stage.ShowChart(chart);
  EXPECT_EQ(stage.Image1.size(), QSize(400, 100));
  chart = QImage(150, 60, QImage::Format_RGB32);
  chart.fill(Qt::red);
  stage.ShowChart(chart);
  EXPECT_EQ(stage.Image1.size(), QSize(199, 99));
  // The 150 x 60 chart leaves about 24 pixels free at each side and 19 above and below. So (99,
  // 49) lies in the chart and (99, 2) in the black above it.
  EXPECT_EQ(stage.Image1.pixel(99, 49), qRgb(255, 0, 0));
  EXPECT_EQ(stage.Image1.pixel(99, 2), qRgb(0, 0, 0));

  // The counter is written at the top left and leaves the rest.
  const QImage before = stage.Image1;
  stage.ShowCounter(QStringLiteral("2/3"));
  // The counter must change something within the top left 60 x 30 pixels and nothing in the lower
  // right part.
  EXPECT_NE(stage.Image1.copy(0, 0, 60, 30), before.copy(0, 0, 60, 30));
  EXPECT_EQ(stage.Image1.copy(100, 40, 99, 59), before.copy(100, 40, 99, 59));
  // Bold letters from (2, 0), on the picture itself: no box is filled behind
  // them, so the red chart under them shows between the letters.
  chart = QImage(400, 100, QImage::Format_RGB32);
  chart.fill(Qt::red);
  stage.ShowChart(chart);
  ASSERT_EQ(stage.Image1.pixel(3, 3), qRgb(255, 0, 0));
  const QImage red = stage.Image1;
  stage.ShowCounter(QStringLiteral("2/3"));
  QRect changed;
  int changedCount = 0;
  for (int y = 0; y < stage.Image1.height(); ++y)
    for (int x = 0; x < stage.Image1.width(); ++x)
      if (stage.Image1.pixel(x, y) != red.pixel(x, y)) {
        // Uniting the changed pixels one by one gives the smallest rectangle around the letters,
        // which the checks below measure.
        changed |= QRect(x, y, 1, 1);
        ++changedCount;
        // A black pixel would mean a box behind the letters, or dark letters on red.
        EXPECT_NE(stage.Image1.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
      }
  ASSERT_FALSE(changed.isEmpty());
  // The text starts at x = 2, but the first letter may leave a little space before its ink, so up
  // to 4 is accepted.
  EXPECT_GE(changed.left(), 2);
  EXPECT_LE(changed.left(), 4);
  EXPECT_LT(changed.top(), 4);
  EXPECT_LT(changed.height(), 17);
  // A filled box would change every pixel of the rectangle; letters alone leave some of the red
  // between them.
  EXPECT_LT(changedCount, changed.width() * changed.height());
  // On the white chart the letters are dark, on the red one white.
  for (const QColor background : {QColor(Qt::white), QColor(Qt::red)}) {
    chart.fill(background);
    stage.ShowChart(chart);
    const QImage plain = stage.Image1;
    stage.ShowCounter(QStringLiteral("2/3"));
    int darkLetters = 0;
    int lightLetters = 0;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 40; ++x)
        if (stage.Image1.pixel(x, y) != plain.pixel(x, y)) {
          // A true comparison adds 1. Pure red has a qGray of 87 and blends of red with white are
          // lighter still, so on the red chart a value below 60 could come only from dark letters.
          darkLetters += qGray(stage.Image1.pixel(x, y)) < 60;
          lightLetters += qGray(stage.Image1.pixel(x, y)) > 180;
        }
    if (background == Qt::white) {
      EXPECT_GT(darkLetters, 10);
    } else {
      EXPECT_EQ(darkLetters, 0);
      EXPECT_GT(lightLetters, 10);
    }
  }

  stage.ShowTitlePage(QStringLiteral("3"), QStringLiteral("Alpenrunde"), QStringLiteral("Ina"));
  EXPECT_EQ(stage.Image1.pixel(1, 1), qRgb(255, 255, 255));
  int dark = 0;
  for (int y = 0; y < stage.Image1.height(); ++y)
    for (int x = 0; x < stage.Image1.width(); ++x) dark += qGray(stage.Image1.pixel(x, y)) < 128;
  EXPECT_GT(dark, 0);
}

// ---- Commands -----------------------------------------------------------------------------

TEST_F(PresentationTest, FrameRateMenuSetsTheFactor) {
  QMenu* menu = form->Surface(QStringLiteral("PopupMenu5"));
  ASSERT_NE(menu, nullptr);
  // The items run from 25 down to -40 in steps of five, with the numbers in their names falling
  // along with the rate.
  const std::vector<std::pair<const char*, int>> items = {
      {"NN20", 25},  {"NN19", 20},  {"NN18", 15},  {"NN17", 10},  {"NN16", 5},  {"NN15", 0},  {"NN14", -5},
      {"NN13", -10}, {"NN12", -15}, {"NN11", -20}, {"NN10", -25}, {"NN9", -30}, {"NN8", -35}, {"NN7", -40}};
  for (const auto& [name, rate] : items) {
    SCOPED_TRACE(name);
    QAction* action = form->Command(QLatin1String(name));
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    // 77 belongs to none of the items, so an action that does nothing cannot pass by chance.
    Options.FrameRate = 77;
    action->trigger();
    EXPECT_EQ(Options.FrameRate, rate);
  }
}

TEST_F(PresentationTest, AnimationButtonSitsBesideTvReport) {
  QToolButton* button = AnimationParameterButton(*form);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), QStringLiteral("Animationsparameter"));
  const QList<QAction*> actions = form->ToolPanel->actions();
  const qsizetype tv = actions.indexOf(form->Command(QStringLiteral("RxSpeedButton8")));
  ASSERT_GE(tv, 0);
  ASSERT_LT(tv + 1, actions.size());
  // The button is a widget on the tool bar, so it is found through the action the bar holds for
  // it, the one right after RxSpeedButton8.
  EXPECT_EQ(form->ToolPanel->widgetForAction(actions.at(tv + 1)), button);

  int pages = 0;
  int popups = 0;
  // Both callbacks refer to local counters; TearDown replaces them with empty ones after the test.
  SetAnimationSettingsPage([&] {
    ++pages;
    return false;
  });
  SetFrameRateMenuPopup([&](TFormTrailvex&) { ++popups; });
  // Gives the button a known size, so that (5, 5) surely lies inside it without a layout having
  // run.
  button->resize(40, 20);
  const QPoint inside(5, 5);
  Press(button, Qt::LeftButton, Qt::NoModifier, inside);
  Release(button, Qt::LeftButton, Qt::NoModifier, inside);
  // The left button opens the settings page and not the menu; the right button below does the
  // reverse.
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(popups, 0);
  Press(button, Qt::RightButton, Qt::NoModifier, inside);
  Release(button, Qt::RightButton, Qt::NoModifier, inside);
  EXPECT_EQ(popups, 1);
  // A release without its press on the button does nothing.
  Release(button, Qt::RightButton, Qt::NoModifier, inside);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(pages, 1);
}

TEST_F(PresentationTest, PresentationMenuEnablesAddingTheLoadedTour) {
  QAction* action = form->Command(QStringLiteral("VirtuelleFahrten1"));
  ASSERT_NE(action, nullptr);
  ASSERT_NE(action->menu(), nullptr);
  // The way back to false is tested too, so the entry must be disabled again and not just enabled
  // once.
  for (bool loaded : {false, true, false}) {
    Options.RecordingLoaded = loaded;
    // Emitted by hand, this runs the menu's update without showing a menu, which would need a user
    // to close it.
    emit action->menu()->aboutToShow();
    EXPECT_EQ(form->IsCommandRequestedEnabled(QStringLiteral("TourzuAbspieldateihinzufgen1")), loaded);
  }
}

TEST_F(PresentationTest, PresentationRowsAreBound) {
  for (const char* handler : {"RxSpeedButton8Click", "VirtuelleFahrten1Click", "VirtuelleFahrt20001Click",
                              "TVbertragungEndlosmode1Click", "TVbertragungBatchmodus1Click", "NN20Click"})
    EXPECT_TRUE(form->IsHandlerBound(QLatin1String(handler))) << handler;
}

}  // namespace
