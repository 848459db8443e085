// The command line: the uninstall-guard run, the dispatch of the first
// argument at the first activation, and the start without arguments.

#include "mainwindow/app/command_line.h"
#include "mainwindow/app/program_start.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <optional>

namespace {

// Notes a prefix and the path for each opener called and opens nothing, so a test can check which
// opener ran, with what path and how often.
class RecordingTarget : public CommandLineTarget {
 public:
  void LoadProfile(const QString& file) override { calls << QStringLiteral("profile:") + file; }
  void RunPresentation(const QString& file) override { calls << QStringLiteral("presentation:") + file; }
  void OpenArchive(const QString& file) override { calls << QStringLiteral("archive:") + file; }
  void Import(const QString& file) override { calls << QStringLiteral("import:") + file; }
  QStringList calls;
};

// Plays the window side of a start without arguments. The order of the entries in calls is the
// order of the steps; reading the stored state and setting the running flag leave no entry.
class RecordingHost : public StartWithoutArgumentsHost {
 public:
  int StoredWindowState() override { return state; }
  void ShowMaximized() override { calls << QStringLiteral("maximized"); }
  void ShowNormal() override { calls << QStringLiteral("normal"); }
  void ShowTipOfTheDayAtStart() override { calls << QStringLiteral("tip"); }
  void ChooseUser() override { calls << QStringLiteral("user"); }
  // The entry depends on the flag at this moment: "assistant(running)" shows that
  // SetAssistantRunning(true) came before the assistant was opened.
  void RunFirstStepsAssistant() override {
    calls << (running ? QStringLiteral("assistant(running)") : QStringLiteral("assistant"));
  }
  void SetAssistantRunning(bool value) override { running = value; }
  // The default stands for no stored state, for which neither ShowMaximized nor ShowNormal is
  // expected.
  int state = -1;
  bool running = false;
  QStringList calls;
};

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    settings_.emplace();
  }
  void TearDown() override { settings_.reset(); }
  QString Path(const QString& name) const { return temp_.path() + QLatin1Char('/') + name; }

  QTemporaryDir temp_;
  // Optional so that its life runs from SetUp to TearDown and ends before the other members go. If
  // SetUp stops at its ASSERT, it stays empty and the reset does nothing.
  std::optional<OptionsGuard> settings_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
};

// The switch counts only in capitals and only as the first argument; what follows it does not
// matter.
TEST_F(CommandLineTest, OnlyTheExactUninstallSwitchRunsTheGuard) {
  EXPECT_TRUE(IsUninstallGuardRun({QStringLiteral("/DINST")}));
  EXPECT_TRUE(IsUninstallGuardRun({QStringLiteral("/DINST"), QStringLiteral("x.kvq")}));
  EXPECT_FALSE(IsUninstallGuardRun({QStringLiteral("/dinst")}));
  EXPECT_FALSE(IsUninstallGuardRun({QStringLiteral("x.kvq"), QStringLiteral("/DINST")}));
  EXPECT_FALSE(IsUninstallGuardRun({}));
}

TEST_F(CommandLineTest, UninstallGuardScansTheGivenRoot) {
  // A user folder with the program's data and one without.
  ASSERT_TRUE(
      WriteFile(Path(QStringLiteral("root/bob/.local/share/Orvexsoft/Trailvex/Trailvex.dat")), QByteArray(10, 'x')));
  ASSERT_TRUE(WriteFile(Path(QStringLiteral("root/eve/notes.txt")), "n"));
  Options.ProfileFolder.clear();
  const QStringList lines = RunUninstallGuard(Path(QStringLiteral("root")));
  ASSERT_FALSE(lines.isEmpty());
  // Joined into one text because the check is about which folders are named, not on which line.
  const QString report = lines.join(QLatin1Char('\n'));
  EXPECT_TRUE(report.contains(Path(QStringLiteral("root/bob/.local/share/Orvexsoft/Trailvex")))) << qPrintable(report);
  EXPECT_FALSE(report.contains(Path(QStringLiteral("root/eve")))) << qPrintable(report);
}

// The extension is compared without regard to case and only its last part counts: "tour.kvq.bak"
// goes to the import, as does a name with no extension.
TEST_F(CommandLineTest, FirstArgumentIsDispatchedByItsExtension) {
  const QString folder = temp_.path() + QLatin1Char('/');
  const struct {
    const char* argument;
    FirstArgumentAction action;
    const char* call;  // empty: nothing opened
  } cases[] = {
      {"tour.kvq", FirstArgumentAction::LoadProfile, "profile:"},
      {"TOUR.KVQ", FirstArgumentAction::LoadProfile, "profile:"},
      {"show.hsp", FirstArgumentAction::RunPresentation, "presentation:"},
      {"show.HCP", FirstArgumentAction::RunPresentation, "presentation:"},
      {"pack.zip", FirstArgumentAction::OpenArchive, "archive:"},
      {"ride.hrm", FirstArgumentAction::Import, "import:"},
      {"old.crp", FirstArgumentAction::Import, "import:"},
      {"noextension", FirstArgumentAction::Import, "import:"},
      {"tour.kvq.bak", FirstArgumentAction::Import, "import:"},
      {"/F", FirstArgumentAction::Switch, ""},
      {"/f", FirstArgumentAction::Switch, ""},
      {"/R", FirstArgumentAction::Switch, ""},
      {"/r", FirstArgumentAction::Switch, ""},
  };
  for (const auto& c : cases) {
    const QString argument = QString::fromUtf8(c.argument);
    const bool isSwitch = argument.startsWith(QLatin1Char('/'));
    // Switches are passed bare, while files get the full temporary path. On Linux that path begins
    // with a slash too, so these cases also show that a leading slash alone does not make a
    // switch.
    const QString given = isSwitch ? argument : folder + argument;
    // The file must exist, or the dispatcher would answer MissingFile whatever the extension.
    if (!isSwitch) ASSERT_TRUE(WriteFile(given, "x"));
    RecordingTarget target;
    // The second argument is a profile name in each case, yet one call at most is expected: only
    // the first argument is dispatched.
    EXPECT_EQ(DispatchFirstArgument({given, QStringLiteral("ignored.kvq")}, target), c.action) << c.argument;
    if (isSwitch) {
      EXPECT_TRUE(target.calls.isEmpty()) << c.argument;
    } else {
      ASSERT_EQ(target.calls.size(), 1) << c.argument;
      // For "pack.zip" this expects "archive:" followed by the long form of the full path, so the
      // target gets the expanded name and not the argument as typed.
      EXPECT_EQ(target.calls.first(), QString::fromUtf8(c.call) + ToLongPathName(given)) << c.argument;
    }
  }
  RecordingTarget target;
  EXPECT_EQ(DispatchFirstArgument({}, target), FirstArgumentAction::None);
  EXPECT_TRUE(target.calls.isEmpty());
}

TEST_F(CommandLineTest, AFileThatDoesNotExistIsReportedWhateverItsExtension) {
  for (const char* name : {"gone.kvq", "gone.hrm", "gone.zip", "gone.hsp", "gone", "gone.gpx"}) {
    SCOPED_TRACE(name);
    // Emptied for each name, so that the count of one below belongs to this name alone.
    dialogs_.messages.clear();
    RecordingTarget target;
    EXPECT_EQ(DispatchFirstArgument({Path(QLatin1String(name))}, target), FirstArgumentAction::MissingFile);
    EXPECT_TRUE(target.calls.isEmpty());
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rDatei existiert nicht!"));
  }
  // A profile found under another extension is left to the profile loader.
  ASSERT_TRUE(WriteFile(Path(QStringLiteral("kept.crp")), "x"));
  // Only kept.crp exists, yet kept.kvq is not reported as missing; gone.kvq above had no such
  // neighbour and was.
  RecordingTarget target;
  EXPECT_EQ(DispatchFirstArgument({Path(QStringLiteral("kept.kvq"))}, target), FirstArgumentAction::LoadProfile);
  EXPECT_EQ(target.calls.size(), 1);
}

// The argument differs from the file on disk in case and has no folder; the target must get the
// full path in the spelling found on disk.
TEST_F(CommandLineTest, ARelativeFileNameIsExpandedToItsLongPath) {
  ASSERT_TRUE(WriteFile(Path(QStringLiteral("Ride.HRM")), "[Params]"));
  const QString previous = QDir::currentPath();
  QDir::setCurrent(temp_.path());
  RecordingTarget target;
  DispatchFirstArgument({QStringLiteral("ride.hrm")}, target);
  // The current folder belongs to the whole process. It is put back before the ASSERT, which could
  // otherwise leave the test with the folder still changed.
  QDir::setCurrent(previous);
  ASSERT_EQ(target.calls.size(), 1);
  EXPECT_EQ(target.calls.first(), QStringLiteral("import:") + Path(QStringLiteral("Ride.HRM")));
}

TEST_F(CommandLineTest, AnOtherFileGoesToTheImportDispatcherWithTheCommandLineArguments) {
  // The real target, not the recording one, so that the call goes through to the fake main window,
  // which keeps the import's arguments.
  CommandLineTarget target;
  // Emptied first, so that the path found afterwards can only come from this import.
  Options.ProfilePath.clear();
  target.Import(QStringLiteral("/data/ride.hrm"));
  EXPECT_EQ(Options.ProfilePath, QStringLiteral("/data/ride.hrm"));
  ASSERT_EQ(window_.imports.size(), 1);
  const auto& call = window_.imports.first();
  EXPECT_TRUE(call.addToHistory);
  EXPECT_TRUE(call.useGivenName);
  EXPECT_FALSE(call.allowDeleteSource);
  EXPECT_FALSE(call.noProfileLoad);
  EXPECT_TRUE(call.interactive);
  EXPECT_TRUE(call.sampleName.isEmpty());
}

TEST_F(CommandLineTest, FirstActivationRunsOnceAndAFileSkipsTheStartWithoutArguments) {
  FirstActivationGate gate;
  RecordingTarget target;
  RecordingHost host;
  host.state = 1;
  // Clear hint flags and a stored state of 1 would bring a maximized window and the first-run
  // question in a start without arguments. The empty lists below therefore show that the file
  // skipped that start as a whole.
  Options.HintFlags = 0;
  ASSERT_TRUE(WriteFile(Path(QStringLiteral("ride.hrm")), "[Params]"));
  EXPECT_TRUE(gate.Pending());
  EXPECT_TRUE(gate.Run({Path(QStringLiteral("ride.hrm"))}, target, host));
  EXPECT_FALSE(gate.Pending());
  EXPECT_EQ(target.calls.size(), 1);
  EXPECT_TRUE(host.calls.isEmpty());
  EXPECT_TRUE(dialogs_.questions.isEmpty());

  // The gate is used up: a second run returns false and dispatches nothing, so the count stays at
  // one.
  EXPECT_FALSE(gate.Run({Path(QStringLiteral("ride.hrm"))}, target, host));
  EXPECT_EQ(target.calls.size(), 1);
}

// State 1 maximizes, 0 shows normally, and -1 or 5 does neither. The tip comes next, then the user
// choice if there are several users. The assistant and its question depend on bit 0x20 of the hint
// flags: 0x0F lacks it and gets both, 0x2F has it and gets neither.
TEST_F(CommandLineTest, StartWithoutArguments) {
  const struct {
    const char* what;
    int state;
    bool multiUser;
    quint8 hintFlags;
    const char* calls;
    int questions;  // the first-run advice goes through the dialog service
  } cases[] = {
      {"maximized, first run", 1, false, 0x0F, "maximized,tip,assistant(running)", 1},
      {"normal, advice done", 0, false, 0x20, "normal,tip", 0},
      {"nothing stored, multi-user", -1, true, 0x2F, "tip,user", 0},
      {"other stored state", 5, true, 0x00, "tip,user,assistant(running)", 1},
  };
  for (const auto& c : cases) {
    dialogs_.questions.clear();
    Options.MultiUser = c.multiUser;
    Options.HintFlags = c.hintFlags;
    RecordingHost host;
    host.state = c.state;
    // A gate runs only once, so each case needs its own.
    FirstActivationGate gate;
    RecordingTarget target;
    EXPECT_TRUE(gate.Run({}, target, host)) << c.what;
    EXPECT_EQ(host.calls.join(QLatin1Char(',')), QString::fromUtf8(c.calls)) << c.what;
    // The flag must be down again after the run, also in the cases where the assistant saw it
    // raised.
    EXPECT_FALSE(host.running) << c.what;
    EXPECT_TRUE(target.calls.isEmpty()) << c.what;
    ASSERT_EQ(dialogs_.questions.size(), c.questions) << c.what;
    if (c.questions > 0) {
      // The advisor's yes/no question, greeting the user by name.
      EXPECT_TRUE(dialogs_.questions.first().text.startsWith(QStringLiteral("Hallo ") + LoginUserName()));
      EXPECT_EQ(dialogs_.questions.first().kind, DialogKind::Question);
    }
  }

  // "Nein" keeps the greeting from coming back; "Ja" shows it again next time.
  for (const DialogAnswer answer : {DialogAnswer::Yes, DialogAnswer::No}) {
    // Reset in each turn, because a set bit 0x20 would suppress the question and leave the queued
    // answer unused.
    Options.HintFlags = 0;
    Options.MultiUser = false;
    // Queued before the run, since the question is asked and answered inside it.
    dialogs_.answers.enqueue(answer);
    RecordingHost host;
    FirstActivationGate gate;
    RecordingTarget target;
    gate.Run({}, target, host);
    // Starting from 0, No must leave bit 0x20 set and Yes must leave it clear.
    EXPECT_EQ((Options.HintFlags & 0x20) != 0, answer == DialogAnswer::No);
  }
}

}  // namespace
