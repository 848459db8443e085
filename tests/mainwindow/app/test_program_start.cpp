// Program start and shut-down: the resource-library gate, the data-folder
// choice, the rules of the first showing, the close refusals and the per-user
// file association.

#include "mainwindow/app/program_start.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <optional>
#include "support/test_paths.h"

namespace {

// Runs the start-up and shut-down functions on hand-made inputs, without opening a main window.
// Rules that need no disk are checked as tables of inputs and expected answers; the rest work in a
// temporary folder, and what they leave there or in the recorded dialogs is read back. The tests
// share process-wide state: the global Options, the maker library folder and the decimal
// separator. The fixture therefore opens its settings guard before each test body and closes it
// afterwards, then sets the folder and the separator again.
class ProgramStartTest : public ::testing::Test {
 protected:
  // A failed assertion here makes gtest skip the test body but still run TearDown, where resetting
  // an optional that was never filled does nothing.
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    settings_.emplace();
  }
  // The library folder and the separator are set through free or static calls and outlive the
  // fixture object, so a test that changed them, as the one switching to a decimal point does,
  // would otherwise pass its value on to the next.
  void TearDown() override {
    settings_.reset();
    SetMakerLibraryFolder(QString());
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  }
  // Joins the text as it stands, so a trailing slash in the name survives: "exe/" gives a folder
  // path that ends in a slash.
  QString Path(const QString& name) const { return temp_.path() + QLatin1Char('/') + name; }

  QTemporaryDir temp_;
  // Optional so that the guard starts in SetUp, after the folder check, and ends in TearDown
  // rather than with the fixture's destructor.
  std::optional<OptionsGuard> settings_;
  FakeDialogService dialogs_;
};

// The expected flag is an answer of its own, not an echo of "wvista": "nt plain" goes in with 0
// and comes out with 1. A configured but missing alternate base leads to the executable's folder,
// not to the user's folders as in "nt plain". The work folder is overridden independently of the
// base: "/alt/work" replaces "/docs/Trailvex/" while the base stays "/app/".
TEST_F(ProgramStartTest, FolderChoiceFollowsPlatformLocalDataAlternateFolderAndUserFolders) {
  // Whole strings are compared, so the folder must be looked up as configured, without the slash
  // that the results carry.
  const QSet<QString> existing{QStringLiteral("/alt/base"), QStringLiteral("/alt/work")};
  const struct {
    const char* what;
    bool nt;
    bool localDatas;
    const char* alternateBase;
    const char* alternateWork;
    int wvista;
    const char* base;
    const char* work;
    int useUserFolders;
  } cases[] = {
      // The NT family without anything beside the executable: the user's folders.
      {"nt plain", true, false, "", "", 0, "/app/", "/docs/Trailvex/", 1},
      {"nt plain, wvista 1", true, false, "", "", 1, "/app/", "/docs/Trailvex/", 1},
      // "datas" beside the executable keeps the data there unless "WVista" = 1.
      {"nt datas", true, true, "", "", 0, "/exe/", "/exe/", 0},
      {"nt datas, wvista 1", true, true, "", "", 1, "/app/", "/docs/Trailvex/", 1},
      // An existing alternate folder wins; a missing one falls back.
      {"nt alternate", true, false, "/alt/base", "", 0, "/alt/base/", "/alt/base/", 0},
      {"nt alternate missing", true, false, "/gone", "", 0, "/exe/", "/exe/", 0},
      {"nt alternate missing, wvista", true, false, "/gone", "", 1, "/app/", "/docs/Trailvex/", 1},
      {"nt alternate work", true, true, "", "/alt/work", 0, "/exe/", "/alt/work/", 0},
      {"nt alternate work, user", true, false, "", "/alt/work", 0, "/app/", "/alt/work/", 1},
      {"nt alternate work missing", true, true, "", "/gone", 0, "/exe/", "/exe/", 0},
      // The 9x family stays beside the executable unless asked otherwise.
      {"9x", false, false, "", "", 0, "/exe/", "/exe/", 0},
      {"9x wvista", false, false, "", "", 1, "/app/", "/docs/Trailvex/", 1},
  };
  for (const auto& c : cases) {
    DataFolderInputs in;
    in.NtFamily = c.nt;
    in.HasLocalDataFolder = c.localDatas;
    in.ExeFolder = QStringLiteral("/exe/");
    in.AppFolder = QStringLiteral("/app");
    in.DocumentsFolder = QStringLiteral("/docs");
    in.AlternateBaseFolder = QString::fromUtf8(c.alternateBase);
    in.AlternateWorkFolder = QString::fromUtf8(c.alternateWork);
    in.UseUserFolders = c.wvista;
    // The existence test is handed in, so the table runs on invented paths. The captured set
    // outlives every call.
    in.FolderExists = [&existing](const QString& path) { return existing.contains(path); };
    const DataFolderChoice choice = ChooseDataFolders(in);
    EXPECT_EQ(choice.BaseFolder, QString::fromUtf8(c.base)) << c.what;
    EXPECT_EQ(choice.WorkFolder, QString::fromUtf8(c.work)) << c.what;
    EXPECT_EQ(choice.UseUserFolders, c.useUserFolders) << c.what;
  }
}

// Neither the base nor the documents folder exists beforehand, so several levels have to be
// created. The base already ends in a slash and must come back unchanged, without a second one.
TEST_F(ProgramStartTest, SetUpDataFoldersCreatesTheChosenFoldersAndStoresThem) {
  DataFolderInputs in;
  in.ExeFolder = Path(QStringLiteral("exe/"));
  in.AppFolder = Path(QStringLiteral("app/Orvexsoft/Trailvex/"));
  in.DocumentsFolder = Path(QStringLiteral("docs"));
  ASSERT_TRUE(SetUpDataFolders(in));
  EXPECT_EQ(Options.BaseFolder, in.AppFolder);
  EXPECT_EQ(Options.WorkFolder, Path(QStringLiteral("docs/Trailvex/")));
  EXPECT_EQ(Options.UseUserFolders, 1);
  EXPECT_TRUE(QFileInfo(Options.BaseFolder).isDir());
  EXPECT_TRUE(QFileInfo(Options.WorkFolder).isDir());
}

// One input folder ends in a slash and the other does not; both must yield exactly one separator.
// The raw file paths lie below the Connect folder derived here, so the same options object is used
// further down.
TEST_F(ProgramStartTest, DerivedFoldersAndLastRawFile) {
  TOptions options;
  options.BaseFolder = QStringLiteral("/data");
  options.WorkFolder = QStringLiteral("/work/");
  SetDerivedFolders(options);
  EXPECT_EQ(options.DatasFolder, QStringLiteral("/data/datas/"));
  EXPECT_EQ(options.PreviewFolder, QStringLiteral("/data/datas/datapic/"));
  EXPECT_EQ(options.MapPictureFolder, QStringLiteral("/data/datas/mappic/"));
  EXPECT_EQ(options.KmzFolder, QStringLiteral("/data/datas/kmz/"));
  EXPECT_EQ(options.StatsFolder, QStringLiteral("/data/datas/stats/"));
  EXPECT_EQ(options.ConnectFolder, QStringLiteral("/work/Connect/"));

  const struct {
    int kind;
    const char* path;
  } raw[] = {{0, "/work/Connect/Connect.dat"},
             {1, "/work/Connect/Connect.daz"},
             {2, "/work/Connect/Connect.hrz"},
             {7, "/work/Connect/Connect.dat"}};
  // Kind 7 has no extension of its own and falls back to that of kind 0. The table holds plain
  // integers because a quint8 would be printed as a character in the failure message.
  for (const auto& r : raw) {
    options.RawFileKind = static_cast<quint8>(r.kind);
    EXPECT_EQ(LastRawFilePath(options), QString::fromUtf8(r.path)) << r.kind;
  }
}

// Both flags are set first, so finding them false shows that the call clears them. The work folder
// must be known before the call, as the HTML folder is built from it.
TEST_F(ProgramStartTest, WindowCreationOptions) {
  TOptions options;
  options.WorkFolder = QStringLiteral("/work/");
  options.YearBalanceHiking = true;
  options.IsWin9x = true;
  InitWindowCreationOptions(options, 2024);
  EXPECT_EQ(options.YearBalanceFile, QStringLiteral("B2024.dat"));
  EXPECT_EQ(options.YearBalanceFile2, QStringLiteral("B2024.dat"));
  EXPECT_FALSE(options.YearBalanceHiking);
  EXPECT_FALSE(options.IsWin9x);
  EXPECT_EQ(options.HtmlFolder, QStringLiteral("/work/HTML/"));
}

// Only values under the limit are replaced: 99 becomes 195, while 100 is kept.
TEST_F(ProgramStartTest, MaximumHeartRateBelow100Becomes195) {
  const struct {
    int stored;
    int used;
  } cases[] = {{0, 195}, {99, 195}, {100, 100}, {180, 180}};
  for (const auto& c : cases) {
    TOptions options;
    options.MaxHeartRate = static_cast<quint16>(c.stored);
    ApplyMaxHeartRateRule(options);
    EXPECT_EQ(options.MaxHeartRate, c.used) << c.stored;
  }
}

TEST_F(ProgramStartTest, SmallScreenUpToExactly600Pixels) {
  EXPECT_TRUE(IsSmallScreen(480));
  EXPECT_TRUE(IsSmallScreen(600));
  EXPECT_FALSE(IsSmallScreen(601));
  EXPECT_FALSE(IsSmallScreen(1080));
}

TEST_F(ProgramStartTest, AllCurvesOnlyWhenAllFourAreOn) {
  EXPECT_TRUE(AllCurvesOn(true, true, true, true));
  EXPECT_FALSE(AllCurvesOn(false, true, true, true));
  EXPECT_FALSE(AllCurvesOn(true, true, true, false));
}

// Each condition refuses alone. The third field is a number, not a flag: 3 refuses the close and 0
// lets it pass.
TEST_F(ProgramStartTest, CloseIsRefusedByEachCondition) {
  const struct {
    const char* what;
    CloseConditions conditions;
    bool refused;
  } cases[] = {
      {"nothing", {false, false, 0, false}, false},
      {"save question cancelled", {true, false, 0, false}, true},
      {"animation", {false, true, 0, false}, true},
      {"playlist packing", {false, false, 3, false}, true},
      {"playlist packing ended", {false, false, 0, false}, false},
      {"report preview", {false, false, 0, true}, true},
      {"all", {true, true, 1, true}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(CloseRefused(c.conditions), c.refused) << c.what;
}

TEST_F(ProgramStartTest, ResourceLibraryGateShowsTheExactTexts) {
  // Ends in the file name prefix "lib", not in a folder: with "TestNoVersion" and ".so" added it
  // names libTestNoVersion.so.
  const QString built = (TestMakerLibraryDir() + QStringLiteral("/lib"));
  // Plants the chosen library under the one name the gate looks for. Each source gets its own
  // folder, because QFile::copy does not overwrite an existing file.
  const auto folderWith = [this, &built](const QString& source) {
    const QString folder = Path(source);
    QDir().mkpath(folder);
    if (!source.isEmpty()) {
      // An ASSERT would not compile here, since it returns without a value from a lambda that
      // returns a string.
      EXPECT_TRUE(QFile::copy(built + source + QStringLiteral(".so"), folder + QStringLiteral("/libPelno.so")));
    }
    return folder;
  };
  const struct {
    const char* library;  // built library planted as the resource library
    bool passes;
    const char* text;
  } cases[] = {
      {"", false, kResourceLibraryMissingText},
      {"TestOldVersion", false, kResourceLibraryVersionText},  // "GetVers" answers 100
      {"TestNoVersion", true, ""},                             // no "GetVers" at all
      {"Pelno", true, ""},
  };
  for (const auto& c : cases) {
    // The recorder is shared by all rows, and the count of one message below holds per row.
    dialogs_.messages.clear();
    SetMakerLibraryFolder(folderWith(QString::fromUtf8(c.library)));
    EXPECT_EQ(CheckResourceLibraryGate(), c.passes) << c.library;
    if (c.passes) {
      EXPECT_TRUE(dialogs_.messages.isEmpty()) << c.library;
    } else {
      // Must stop the test on an empty list, because first() needs an element.
      ASSERT_EQ(dialogs_.messages.size(), 1) << c.library;
      EXPECT_EQ(dialogs_.messages.first().kind, DialogKind::Error);
      EXPECT_EQ(dialogs_.messages.first().text, QString::fromUtf8(c.text));
    }
  }
}

// The separator and both options start from values that differ from the expected ones, so a call
// that left them alone would fail. The defaults are taken from a fresh TOptions, so they are not
// repeated here as numbers.
TEST_F(ProgramStartTest, UnitInitialisationForcesTheDecimalCommaAndDefaults) {
  SetMakerLibraryFolder(TestMakerLibraryDir());
  FormatSettings::SetDecimalSeparator(QLatin1Char('.'));
  Options.MaxHeartRate = 77;
  Options.HintFlags = 0;
  ASSERT_TRUE(InitializeProgramUnit());
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  // The point in the mask only marks the place; the character written is the current separator.
  EXPECT_EQ(FormatFloat(QStringLiteral("0.0"), 2.5), QStringLiteral("2,5"));
  EXPECT_EQ(Options.HintFlags, TOptions{}.HintFlags);
  EXPECT_EQ(Options.MaxHeartRate, TOptions{}.MaxHeartRate);
}

TEST_F(ProgramStartTest, RegisterSwitchWritesDesktopEntryAndMimeTypeIntoTheUsersFolder) {
  FileAssociationTarget target;
  target.DataHome = Path(QStringLiteral("share"));
  target.Executable = QStringLiteral("/opt/Trail vex/trailvex");
  target.RunDesktopTools = false;

  // Has to come before the real switch, as it checks that another argument creates nothing at all.
  EXPECT_FALSE(HandleRegisterSwitch({QStringLiteral("/F")}, target));
  EXPECT_FALSE(QFileInfo::exists(target.DataHome));

  // The switch is accepted in lower case and with further arguments behind it; the next test uses
  // the capital letter.
  ASSERT_TRUE(HandleRegisterSwitch({QStringLiteral("/r"), QStringLiteral("more")}, target));
  const QByteArray desktop = ReadAll(target.DataHome + QStringLiteral("/applications/trailvex.desktop"));
  EXPECT_TRUE(desktop.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(desktop.contains("\nExec=\"/opt/Trail vex/trailvex\" %f\n"));
  EXPECT_TRUE(desktop.contains("\nMimeType=application/x-trailvex-kvq;\n"));
  const QByteArray mime = ReadAll(target.DataHome + QStringLiteral("/mime/packages/trailvex-kvq.xml"));
  EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-trailvex-kvq\">"));
  EXPECT_TRUE(mime.contains("<glob pattern=\"*.kvq\"/>"));

  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages.first().text, QString::fromUtf8(kAssociationDoneText));
}

TEST_F(ProgramStartTest, RegisterSwitchThatCannotWriteReportsAndAnswersFalse) {
  // A file where the data folder should be: nothing can be created below it.
  const QString blocked = Path(QStringLiteral("blocked"));
  ASSERT_TRUE(WriteFile(blocked, "x"));
  FileAssociationTarget target{blocked, QStringLiteral("/usr/bin/trailvex"), false};

  // The same failure takes two ways: called directly with false it stays quiet, while the switch
  // raises one question. The quiet call goes first, so the empty list proves its silence.
  EXPECT_FALSE(RegExtension(false, target));
  EXPECT_TRUE(dialogs_.questions.isEmpty());

  EXPECT_FALSE(HandleRegisterSwitch({QStringLiteral("/R")}, target));
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions.first().text, QString::fromUtf8(kAssociationFirstFailText));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// Quote and dollar sign each get a backslash inside the quoted path: a"b$c becomes a\"b\$c.
TEST_F(ProgramStartTest, DesktopEntryEscapesTheProgramPath) {
  const QByteArray entry = DesktopEntryText(QStringLiteral("/a\"b$c/trailvex"));
  EXPECT_TRUE(entry.contains("Exec=\"/a\\\"b\\$c/trailvex\" %f\n"));
}

// Paragraphs are separated by a bare carriage return, so two of them make three paragraphs.
TEST_F(ProgramStartTest, FirstRunAdviceGreetsTheUser) {
  const QString text = FirstRunAdviceText(QStringLiteral("anna"));
  EXPECT_TRUE(
      text.startsWith(QStringLiteral("Hallo anna, Sie nutzen dieses Programm wahrscheinlich zum ersten Mal.\rUm")));
  EXPECT_EQ(text.count(QLatin1Char('\r')), 2);
  EXPECT_TRUE(text.endsWith(QStringLiteral("die Kernfunktionen dieses Programmes zu nutzen")));
}

}  // namespace

// The first-start greeting names the user also when the login environment
// is missing ($USER unset): never "Hallo , ".
TEST(ProgramStartGreeting, TheLoginNameComesFromTheSystemWithoutUser) {
  // The environment belongs to the whole process, so both values are kept before they are removed.
  const QByteArray user = qgetenv("USER");
  const QByteArray userName = qgetenv("USERNAME");
  qunsetenv("USER");
  qunsetenv("USERNAME");
  const QString name = LoginUserName();
  // Only a value that held something is put back, so a variable that was unset is not created as
  // an empty one.
  if (!user.isEmpty()) qputenv("USER", user);
  if (!userName.isEmpty()) qputenv("USERNAME", userName);
  EXPECT_FALSE(name.trimmed().isEmpty());
  EXPECT_FALSE(FirstRunAdviceText(name).startsWith(QStringLiteral("Hallo ,")));
}
