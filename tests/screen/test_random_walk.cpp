// A seeded random walk through every window (random_walk.h): the program
// started on a tour, every command of the command index (docs/commands.md)
// opened in turn, and random actions of a user in each window. A crash, a
// sanitizer's report or a hang ends the run with the seed and the last
// actions (walk_log.h); a walk that leaves the main window, cannot close its
// windows or writes into the source tree fails its checks.
//
// The walk chooses files of a copy of the corpus of real recordings in open
// dialogs and drops them on the main window; it saves into its own folder.
// A window that takes no input while shown, and a modal loop still running
// under a hidden window at the walk's end, fail it (the checks have tests of
// their own at the end of this file).
//
// The test run walks the seeds of kSeeds on both screens. tools/monkey.sh
// walks longer: it passes a seed, the number of steps, the most actions per
// window and the most windows followed from a command's window through the
// environment (MONKEY_SEED, MONKEY_STEPS, MONKEY_PER_WINDOW, MONKEY_FOLLOW;
// MONKEY_ECHO=1 prints every action as it is done).

#include "random_walk.h"
#include "walk_log.h"

#include "formats/track_chooser_window.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "platform/mail_client.h"
#include "platform/modal_loop.h"
#include "platform/print_service.h"
#include "support/fake_dialogs.h"
#include "support/recording_shell.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"
#include "tourdb/frame/outside_programs.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The seeds the test run walks, each with what it found when it was added:
// the first two walk one round through every command, the others a few
// hundred steps (they were found on longer walks, tools/monkey.sh SEED 3000,
// some on the sanitizer build, tools/monkey.sh --asan SEED 1500; a walk
// depends on the timing of its windows, so a seed walks the same way again
// only in its first steps).
struct WalkSeed {
  std::uint32_t Seed;
  int Steps;  // 0: one round through the commands
  const char* Found;
  const char* Commands = nullptr;  // only these commands (comma separated), as MONKEY_COMMANDS
};
const WalkSeed kSeeds[] = {
    {20261216, 0,
     "nothing: the first walk of every window, on the sample ride; once the walk followed windows and tried a "
     "window's own button, at 1024x768 in 3 of 7 runs the point editor (\"Koordinateneditor\") after a number "
     "error closed neither by Escape, the window manager, \"Abbruch\" nor reject(), its loop running on under "
     "the hidden window (mended: the map view opened from inside the editor lost its modality when the web map "
     "made its window anew, so the editor took Escape and hid while the view's loop ran inside its own)"},
    {20261217, 0,
     "nothing: the first walk of every window, on the GPX track; then, in about a third of the runs on both "
     "screens (also with the walk before it chose files and followed windows), a crash in getenv(\"TMPDIR\") "
     "as the Excel transfer packed its workbook: the spreadsheet library's own C library (a link-map namespace "
     "of its own) still read the program's environment array from the first transfer, freed since the web "
     "map's engine set a variable (mended: the library gets the program's environment before each use; "
     "SpreadsheetLibrary.WritesAWorkbookAfterTheProgramsEnvironmentGrew)"},
    {7055, 500,
     "the map view, the point editor and the report only, 2000 steps at 1400x1000: after Escape and a close the "
     "point editor left the screen while its loop ran on, and every later command ran inside it (mended with the "
     "map view's modality, as for 20261216)",
     "mnuGPSPreview,Punkte1,Report2"},
    {7057, 300,
     "the map view, the point editor and the report only, at 1024x768 (7055 too): after \"&Übernehmen\" refused a "
     "km cell reading \"s\", \"&Abbruch\", Escape and the close ran the take-over again and the editor could not "
     "be left (mended: after a refused take-over they end the editor with the last take-over that worked)",
     "mnuGPSPreview,Punkte1,Report2"},
    {13004, 80, "plain walk at 1024x768: the point editor that could not be left after a refused take-over (as 7057)"},
    {13006, 80, "plain walk at 1024x768: the same, ending with two of the editor's loops still running (as 7057)"},
    {13013, 80, "plain walk at 1024x768: the point editor that could not be left after a refused take-over"},
    {13014, 80, "plain walk at 1400x1000: the point editor that could not be left after a refused take-over"},
    {13018, 80, "plain walk at 1400x1000: the point editor that could not be left after a refused take-over"},
    {13027, 80, "plain walk at 1024x768: the point editor that could not be left after a refused take-over"},
    {13032, 80, "plain walk at 1024x768: the point editor that could not be left after a refused take-over"},
    {106, 250,
     "sanitizer build: the BMI calculator cast every event of its weight box to a key event (mended); normal "
     "build, 3000 steps at 1400x1000: free() of an invalid pointer as Escape closed the report preview left open "
     "while the next commands ran (not reproduced since, not mended); on a loaded machine the walk closed the "
     "ride's track window and took the ride still drawn in the main window for a loop under a hidden window (a "
     "user ends it with Escape there, and now so does the walk)"},
    {501, 250,
     "sanitizer build: at the program's end the tool bars' move watch read a tool bar that was being destroyed "
     "(mended)"},
    {503, 250,
     "sanitizer build: at the program's end the main window's tool bar press watch read the window being destroyed "
     "(mended); the settings window's event filter called on an object that was no QObject any more "
     "(form_pages_dlg.cpp:371, not mended)"},
    {601, 250,
     "sanitizer build: the walk reopened its tour while the first import's GPX read let events through; the "
     "second import freed the records the first was reading into (mended: one read at a time)"},
};

// Commands the walk never runs: they end the program.
const char* const kForbidden[] = {"Beenden1", "SpeedExit"};

struct WalkCase {
  std::uint32_t Seed;
  int Steps;  // 0: one round through the commands
  int PerWindow;
  int Followed;      // the most windows followed from a command's window
  QString Commands;  // empty: every command
};

int EnvironmentNumber(const char* name, int fallback) {
  const QByteArray value = qgetenv(name);
  bool ok = false;
  const long number = value.toLong(&ok);
  return ok ? int(number) : fallback;
}

// The walks of this run: the one tools/monkey.sh asks for, else the seeds
// of the table, one round each.
std::vector<WalkCase> Walks() {
  if (!qgetenv("MONKEY_SEED").isEmpty())
    return {WalkCase{std::uint32_t(qgetenv("MONKEY_SEED").toULong()), EnvironmentNumber("MONKEY_STEPS", 2000),
                     EnvironmentNumber("MONKEY_PER_WINDOW", 12), EnvironmentNumber("MONKEY_FOLLOW", 6),
                     qEnvironmentVariable("MONKEY_COMMANDS")}};
  std::vector<WalkCase> walks;
  for (const WalkSeed& seed : kSeeds)
    walks.push_back({seed.Seed, seed.Steps, 3, 2, seed.Commands ? QString::fromLatin1(seed.Commands) : QString()});
  return walks;
}

// Every bound command of the command index, in table order.
QStringList IndexedCommands() {
  QFile index(TestSourceDir() + QStringLiteral("/docs/commands.md"));
  if (!index.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  static const QRegularExpression row(QStringLiteral("^\\|[^|]*\\| `([^`]+)` \\| `[^`]+` \\| `[^`]+` \\|$"));
  QStringList commands;
  for (const QString& line : QString::fromUtf8(index.readAll()).split(QLatin1Char('\n')))
    if (const QRegularExpressionMatch match = row.match(line); match.hasMatch()) commands << match.captured(1);
  commands.removeDuplicates();
  return commands;
}

// The files of the source tree (without the build folders, the checkout's
// own folder and the installed packages), each with its size and time.
QHash<QString, QString> SourceTreeListing() {
  QHash<QString, QString> listing;
  const QDir top(TestSourceDir());
  QDirIterator files(top.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QFileInfo info = files.nextFileInfo();
    const QString path = top.relativeFilePath(info.filePath());
    const QString first = path.section(QLatin1Char('/'), 0, 0);
    if (first.startsWith(QLatin1String("build")) || first == QLatin1String(".git") ||
        first == QLatin1String("node_modules") || path.contains(QLatin1String("__pycache__/")))
      continue;
    listing.insert(path, QString::number(info.size()) + QLatin1Char(' ') +
                             QString::number(info.lastModified().toMSecsSinceEpoch()));
  }
  return listing;
}

QStringList Differences(const QHash<QString, QString>& before, const QHash<QString, QString>& after) {
  QStringList changed;
  for (auto it = after.begin(); it != after.end(); ++it)
    if (before.value(it.key()) != it.value()) changed << it.key();
  for (auto it = before.begin(); it != before.end(); ++it)
    if (!after.contains(it.key())) changed << it.key() + QStringLiteral(" (gone)");
  changed.sort();
  return changed;
}

// The system's printer, printing into a PDF file of the walk's folder; the
// print and page set-up dialogs are cancelled.
class WalkPrinter : public PrintService {
 public:
  explicit WalkPrinter(const QString& file) : printer_(QPrinter::HighResolution) {
    printer_.setOutputFileName(file);
    SetPrintService(this);
  }
  ~WalkPrinter() override { SetPrintService(nullptr); }
  QPrinter& Printer() override { return printer_; }
  bool HasDefaultPrinter() override { return true; }
  bool ExecPrintDialog(QPrinter&) override { return false; }
  bool ExecPageSetupDialog(QPrinter&) override { return false; }
  std::unique_ptr<PrintProgress> OpenProgress(const QString&) override { return std::make_unique<Progress>(); }

 private:
  struct Progress : PrintProgress {
    void SetText(const QString&) override {}
    bool Aborted() override { return false; }
  };
  QPrinter printer_;
};

// A desktop without a mail program.
class NoMailClient : public MailClientService {
 public:
  NoMailClient() { SetMailClientService(this); }
  ~NoMailClient() override { SetMailClientService(nullptr); }
  int Run(const QStringList&) override { return MailClientNoMethod; }
};

class RandomWalkTest : public screen::ScreenTest, public ::testing::WithParamInterface<WalkCase> {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    const QDir folder(folder_.path());
    for (const char* sub : {"tmp", "bin", "work"}) ASSERT_TRUE(folder.mkpath(QLatin1String(sub)));
    saved_tmpdir_ = qgetenv("TMPDIR");
    saved_path_ = qgetenv("PATH");
    saved_current_ = QDir::currentPath();
    // Temporary files, the home and the work folder lie in the walk's folder.
    qputenv("TMPDIR", folder.filePath(QStringLiteral("tmp")).toUtf8());
    QDir::setCurrent(folder.filePath(QStringLiteral("work")));
    // The outside programs the program may start find stand-ins that fail.
    for (const char* program : {"gpsbabel", "scanimage", "xdg-open", "xdg-email", "xdg-mime", "lp", "lpr",
                                "update-desktop-database", "update-mime-database"}) {
      QFile stub(folder.filePath(QStringLiteral("bin/") + QLatin1String(program)));
      ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
      stub.write("#!/bin/sh\nexit 1\n");
      stub.close();
      stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", folder.filePath(QStringLiteral("bin")).toUtf8() + ':' + saved_path_);
    home_.emplace();
    ASSERT_TRUE(home_->isValid());
    printer_.emplace(folder.filePath(QStringLiteral("work/printed.pdf")));
    // The files a user has: a copy of the corpus, so that whatever the
    // program writes beside a file it opened stays in the walk's folder.
    ASSERT_TRUE(folder.mkpath(QStringLiteral("work/saved")));
    if (QFileInfo(TestCorpusDir()).isDir()) {
      const QDir corpus(TestCorpusDir());
      QDirIterator files(corpus.path(), QDir::Files, QDirIterator::Subdirectories);
      while (files.hasNext()) {
        const QString file = files.next();
        const QString copy = folder.filePath(QStringLiteral("files/") + corpus.relativeFilePath(file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).absolutePath()));
        ASSERT_TRUE(QFile::copy(file, copy)) << file.toStdString();
      }
      files_ = folder.filePath(QStringLiteral("files"));
    }
    SetMakerLibraryFolder(TestMakerLibraryDir());
    InstallProgramWindows();
    OutsidePrograms().Start = [](const QString&, const QStringList&, qint64*) { return false; };
    before_ = SourceTreeListing();
  }

  void TearDown() override {
    if (session_) {
      // The end asks nothing of the user any more.
      FakeDialogService answers;
      Options.Modified = false;
      session_->Finish();
      session_.reset();
    }
    SetDialogService(nullptr);
    OutsidePrograms().Start = nullptr;
    ForgetNonModalWindows();
    SetWindowFactory(nullptr);
    SetMakerLibraryFolder(QString());
    printer_.reset();
    home_.reset();
    QDir::setCurrent(saved_current_);
    qputenv("PATH", saved_path_);
    if (saved_tmpdir_.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", saved_tmpdir_);
  }

  // The walk's tour, copied into its home: the sample ride, or for odd
  // seeds the sample GPX track.
  QString Tour(std::uint32_t seed) {
    const QString name = seed % 2 ? QStringLiteral("Frankenstein.gpx") : QStringLiteral("tour-sample.hrm");
    const QString copy = home_->filePath(name);
    EXPECT_TRUE(QFile::copy(TestSourceDir() + QStringLiteral("/samples/") + name, copy));
    return copy;
  }

  // Pictures as a user has them, for the windows that show and choose
  // pictures: a map of the tour beside other pictures in the map folder,
  // and folders of JPG, PNG and BMP files among the user's pictures.
  static void PutPictures() {
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(60, 50, 160, 120, Qt::darkGreen);
    const QString stem = QFileInfo(Options.ProfileFileName).completeBaseName();
    const QString maps = Options.MapPictureFolder;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const struct {
      QString Folder;
      QString Name;
    } files[] = {{maps, QStringLiteral("M") + stem + QStringLiteral(".jpg")},
                 {maps, QStringLiteral("Übersicht.png")},
                 {maps, QStringLiteral("Skizze.bmp")},
                 {pictures + QStringLiteral("/Urlaub"), QStringLiteral("Gipfel.jpg")},
                 {pictures + QStringLiteral("/Urlaub"), QStringLiteral("Hütte.jpg")},
                 {pictures + QStringLiteral("/Karten"), QStringLiteral("Karte.png")},
                 {pictures + QStringLiteral("/Karten"), QStringLiteral("Karte.bmp")},
                 {pictures + QStringLiteral("/Leer"), QString()}};
    for (const auto& file : files) {
      // Only inside the walk's home.
      if (!file.Folder.startsWith(QDir::homePath() + QLatin1Char('/'))) continue;
      if (!QDir().mkpath(file.Folder) || file.Name.isEmpty()) continue;
      picture.save(QDir(file.Folder).filePath(file.Name));
    }
  }

  QTemporaryDir folder_;
  QByteArray saved_tmpdir_;
  QByteArray saved_path_;
  QString saved_current_;
  std::optional<TemporaryHome> home_;
  std::optional<WalkPrinter> printer_;
  RecordingShell shell_;
  NoMailClient mail_;
  std::optional<ProgramSession> session_;
  QHash<QString, QString> before_;
  QString files_;
};

TEST_P(RandomWalkTest, FindsNoCrashInAnyWindow) {
  const WalkCase walk = GetParam();
  const QSize size = screen::ScreenSize();
  const QString screenName = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
  screen::WalkLog::Instance().Begin(walk.Seed, screenName);
  screen::WalkLog::Instance().Rearm();
  screen::WalkLog::Instance().SetEcho(!qgetenv("MONKEY_ECHO").isEmpty());
  std::printf("random walk: seed %u, %s steps, at most %d actions per window, %d windows followed, screen %s\n",
              walk.Seed, walk.Steps > 0 ? QByteArray::number(walk.Steps).constData() : "one round of", walk.PerWindow,
              walk.Followed, screenName.toUtf8().constData());
  std::fflush(stdout);
  screen::WalkCrashReport crashReport;
  screen::WalkWatchdog watchdog;

  // The system's boxes and file dialogs: the walk answers them, from the
  // program's start on.
  SetDialogService(WidgetDialogService());
  const QString tour = Tour(walk.Seed);
  bool started = false;
  // The walk's tour is opened with its first track (a GPX file offers its
  // tracks to choose from); later imports show the chooser to the walk.
  const auto chooseFirstTrack = [](bool on) {
    SetTrackChooserHook(on ? TrackChooserHook([](TFormGPSRo& chooser) { chooser.FlatButton1Click(); }) : nullptr);
  };
  const auto start = [&] {
    session_.emplace(QStringList{tour}, false);
    started = session_->Start();
    Options.SoundsEnabled = false;
    // The update check meets a refusing proxy instead of the internet.
    Options.PermanentLine = true;
    Options.ProxyHost = QStringLiteral("127.0.0.1");
    Options.ProxyPort = 9;
    if (!started) return;
    chooseFirstTrack(true);
    session_->Activate();
    chooseFirstTrack(false);
    PutPictures();
  };
  const auto form = []() -> TFormTrailvex* {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* main = qobject_cast<TFormTrailvex*>(widget)) return main;
    return nullptr;
  };

  screen::WalkSettings settings;
  settings.Seed = walk.Seed;
  settings.Steps = walk.Steps;
  settings.MostPerWindow = walk.PerWindow;
  settings.MostFollowed = walk.Followed;
  settings.FileFolder = files_;
  settings.SaveFolder = QDir(folder_.path()).filePath(QStringLiteral("work/saved"));
  settings.Commands = IndexedCommands();
  ASSERT_GT(settings.Commands.size(), 100) << "the command index was not read";
  for (const char* name : kForbidden) settings.Forbidden.insert(QLatin1String(name));
  for (const char* name : kForbidden) settings.Commands.removeAll(QLatin1String(name));
  // A walk may stay with a few commands (MONKEY_COMMANDS, comma separated,
  // or its row of the table), to dwell in their windows.
  if (const QString only = walk.Commands; !only.isEmpty()) {
    const QStringList chosen = only.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& name : chosen)
      ASSERT_TRUE(settings.Commands.contains(name)) << "no such command: " << name.toStdString();
    settings.Commands = chosen;
  }
  // What a user copied before (MONKEY_CLIPBOARD): the clipboard viewer
  // opens only on a filled clipboard.
  if (const QString copied = qEnvironmentVariable("MONKEY_CLIPBOARD");
      !copied.isEmpty() && !qgetenv("MONKEY_SEED").isEmpty())
    QGuiApplication::clipboard()->setText(copied.repeated(40));

  screen::RandomWalk randomWalk(
      start, form, [form](const QString& name) { return form() ? form()->Command(name) : nullptr; }, settings,
      [] { return !Options.RecordingLoaded; },
      [form, tour, chooseFirstTrack] {
        if (!form()) return;
        chooseFirstTrack(true);
        form()->Import(true, true, false, false, true, tour);
        chooseFirstTrack(false);
      });
  randomWalk.Run();
  SetTrackChooserHook(nullptr);
  EXPECT_TRUE(started) << "the program did not start";

  std::printf("random walk: seed %u walked %d steps in %lld windows (%s)%s\n", walk.Seed, randomWalk.Steps(),
              static_cast<long long>(randomWalk.WindowsSeen().size()), qPrintable(randomWalk.Tally()),
              randomWalk.Forced().isEmpty()
                  ? ""
                  : qPrintable(QStringLiteral("; hidden by force: ") + randomWalk.Forced().join(QStringLiteral(", "))));
  std::fflush(stdout);
  EXPECT_TRUE(randomWalk.Failure().isEmpty()) << randomWalk.Failure().toStdString() << '\n'
                                              << screen::WalkLog::Instance().Text().toStdString();

  FakeDialogService answers;
  Options.Modified = false;
  session_->Finish();
  session_.reset();
  const QStringList written = Differences(before_, SourceTreeListing());
  EXPECT_TRUE(written.isEmpty()) << "the walk wrote into the source tree:\n  "
                                 << written.join(QStringLiteral("\n  ")).toStdString() << '\n'
                                 << screen::WalkLog::Instance().Text().toStdString();
}

std::string WalkName(const ::testing::TestParamInfo<WalkCase>& info) {
  return "seed_" + std::to_string(info.param.Seed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomWalkTest, ::testing::ValuesIn(Walks()), WalkName);

}  // namespace

namespace {

// What a crashed walk leaves to go on: its seed, its screen and its last 30
// actions, oldest first, printed from the crash itself.
TEST(RandomWalkLog, ACrashPrintsTheSeedAndTheLastThirtyActions) {
  // The program runs threads of its own: the dying run starts afresh.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        screen::WalkLog::Instance().Begin(4711, QStringLiteral("800x600"));
        screen::WalkLog::Instance().Rearm();
        for (int i = 0; i < 40; ++i) screen::WalkLog::Instance().Add(QStringLiteral("action %1").arg(i));
        screen::WalkCrashReport report;
        raise(SIGSEGV);
      },
      "random walk seed 4711 on 800x600.*oldest first:\n  action 10\n.*  action 39\n");
}

// A walk whose program processes no event any more is ended with the same
// report (here after a second instead of minutes).
TEST(RandomWalkLog, AHangPrintsTheSeedAndAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        screen::WalkLog::Instance().Begin(815, QStringLiteral("1024x768"));
        screen::WalkLog::Instance().Rearm();
        screen::WalkLog::Instance().Add(QStringLiteral("click on the button that hangs"));
        screen::WalkWatchdog watchdog(std::chrono::seconds(1));
        std::this_thread::sleep_for(std::chrono::seconds(30));
      },
      "processed no event.*random walk seed 815 on 1024x768.*click on the button that hangs");
}

}  // namespace

namespace {

// The walk's own checks on a small program: a main window with one command
// whose window is a plain question window, one whose modal loop goes on
// when Escape hides its window (as a window that ends its loop only on
// "finished"), one that a modal window no user can reach blocks, or a
// program whose windows all that modal window blocks from the start; or a
// question whose yes ends the program (the walk stays: it says no); or the
// window whose Escape hides it run as the program runs its modal windows,
// whose run ends with the window however it goes; or a ride drawn in the
// main window under a small track window, going on until Escape in the main
// window ends it (its loop runs on when the track window is closed).
enum class Trouble {
  None,
  RideInTheMainWindow,
  EndingQuestion,
  LoopUnderHiddenWindow,
  HidingWindowOfTheProgram,
  WindowTakesNoInput,
  NoWindowTakesInput
};

// A window shown modal with a loop of its own that only its "finished"
// ends; its Escape and its close hide it.
class HidingEditor : public QDialog {
 public:
  using QDialog::QDialog;
  void ShowModal() {
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    loop.exec();
  }
  void reject() override { hide(); }
};

// Ends the main window's ride on Escape, as the program's main window does.
class EscapeEndsTheRide : public QObject {
 public:
  bool Running = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Running = false;
    return false;
  }
};

struct CheckCase {
  const char* Name;
  Trouble Kind;
  const char* Failure;  // what the failure says; empty: the walk passes
};

class RandomWalkChecks : public screen::ScreenTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(RandomWalkChecks, FailOnlyWhereAUserIsStuck) {
  const CheckCase check = GetParam();
  screen::WalkLog::Instance().Begin(11, QStringLiteral("check"));
  QMainWindow main;
  main.setObjectName(QStringLiteral("SmallProgram"));
  auto* button = new QPushButton(QStringLiteral("Knopf"), &main);
  main.setCentralWidget(button);
  main.resize(400, 300);
  QAction open(QStringLiteral("Öffnen"), &main);
  open.setObjectName(QStringLiteral("Open"));
  EscapeEndsTheRide ride;
  main.installEventFilter(&ride);
  QWindow blocker;
  blocker.setModality(Qt::ApplicationModal);
  blocker.setGeometry(0, 0, 40, 40);
  QObject::connect(&open, &QAction::triggered, &main, [&] {
    switch (check.Kind) {
      case Trouble::None: {
        QDialog question(&main);
        question.setObjectName(QStringLiteral("Question"));
        auto* layout = new QVBoxLayout(&question);
        auto* yes = new QPushButton(QStringLiteral("&Ja"), &question);
        auto* box = new QLineEdit(&question);
        layout->addWidget(box);
        layout->addWidget(yes);
        QObject::connect(yes, &QPushButton::clicked, &question, &QDialog::accept);
        question.exec();
        return;
      }
      case Trouble::RideInTheMainWindow: {
        if (ride.Running) return;
        QWidget track(&main, Qt::Tool);
        track.setObjectName(QStringLiteral("Track"));
        track.resize(120, 120);
        track.show();
        // Frames a few milliseconds apart, each waited for in a loop of its
        // own, until the ride ends.
        for (ride.Running = true; ride.Running;) {
          QEventLoop frame;
          QTimer::singleShot(5, &frame, &QEventLoop::quit);
          frame.exec();
        }
        return;
      }
      case Trouble::LoopUnderHiddenWindow: {
        HidingEditor editor(&main);
        editor.setObjectName(QStringLiteral("Editor"));
        new QLineEdit(&editor);
        editor.ShowModal();
        return;
      }
      case Trouble::HidingWindowOfTheProgram: {
        HidingEditor editor(&main);
        editor.setObjectName(QStringLiteral("Editor"));
        new QLineEdit(&editor);
        editor.setWindowModality(Qt::ApplicationModal);
        ModalLoop(editor).Exec(QDialog::Rejected);
        return;
      }
      case Trouble::NoWindowTakesInput:
        return;
      case Trouble::EndingQuestion: {
        QMessageBox question(QMessageBox::Question, QStringLiteral("Ratgeber"),
                             QStringLiteral("Wollen Sie das Programm jetzt beenden?"),
                             QMessageBox::Yes | QMessageBox::No, &main);
        if (question.exec() == QMessageBox::Yes) main.close();
        return;
      }
      case Trouble::WindowTakesNoInput: {
        auto* window = new QDialog(&main);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("Stuck"));
        new QPushButton(QStringLiteral("Abbruch"), window);
        window->show();
        blocker.show();
        return;
      }
    }
  });

  screen::WalkSettings settings;
  settings.Seed = 11;
  settings.Steps = 300;
  settings.MostPerWindow = 4;
  settings.Commands = {QStringLiteral("Open")};
  settings.MostUnanswered = 30;
  settings.MostLooksNested = 200;
  screen::RandomWalk walk(
      [&] {
        main.show();
        if (check.Kind == Trouble::NoWindowTakesInput) blocker.show();
      },
      [&main]() -> QWidget* { return &main; }, [&open](const QString&) { return &open; }, settings);
  walk.Run();
  blocker.hide();

  if (*check.Failure == '\0') {
    EXPECT_EQ(walk.Failure().toStdString(), "");
  } else {
    EXPECT_TRUE(walk.Failure().contains(QString::fromUtf8(check.Failure))) << walk.Failure().toStdString();
  }
  // A loop nobody can end is named by the calls that run it.
  if (check.Kind == Trouble::LoopUnderHiddenWindow) {
    EXPECT_TRUE(walk.Failure().contains(QStringLiteral("QEventLoop::exec"))) << walk.Failure().toStdString();
  }
  // The ride ran and ended.
  if (check.Kind == Trouble::RideInTheMainWindow) {
    EXPECT_FALSE(ride.Running);
    EXPECT_TRUE(walk.WindowsSeen().contains(QStringLiteral("QWidget Track"))) << walk.WindowsSeen().join(' ').toStdString();
  }
  // Whatever failed, the walk ended its loops and left the main window.
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(QThread::currentThread()->loopLevel(), 0);
}

const CheckCase kChecks[] = {
    {"a_question_window", Trouble::None, ""},
    {"a_question_to_end_the_program", Trouble::EndingQuestion, ""},
    {"a_ride_in_the_main_window_after_its_track_window_closed", Trouble::RideInTheMainWindow, ""},
    {"a_loop_under_a_hidden_window", Trouble::LoopUnderHiddenWindow,
     "modal loop(s) still run under a hidden window (hidden modal windows: QDialog Editor"},
    {"a_hiding_window_run_as_the_program_runs_its_windows", Trouble::HidingWindowOfTheProgram, ""},
    {"a_window_no_input_reaches", Trouble::WindowTakesNoInput,
     "QDialog Stuck takes no input: its Escape reached no window and the window manager's close did not close it"},
    {"a_program_no_input_reaches", Trouble::NoWindowTakesInput, "no window takes a click or a key: 30 actions"},
};

INSTANTIATE_TEST_SUITE_P(Programs, RandomWalkChecks, ::testing::ValuesIn(kChecks),
                         [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.Name); });

}  // namespace
