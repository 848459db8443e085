// Handing stored tours to outside programs and to the main window.

#include "model/file_utils.h"
#include "model/options.h"
#include "model/partial_profile_readers.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/profile_files.h"
#include "tourdb/frame/outside_programs.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <optional>

namespace {

// One recorded request to start a program. The Start hook set in SetUp appends one entry per call,
// so a test can compare path and arguments although nothing is launched.
struct StartCall {
  QString program;
  QStringList arguments;
};

// Gives each test its own profile, preview and data folders below a temporary directory and
// replaces the Start and Wait hooks with recorders. Tests steer the outcome through startResult
// and read starts, waits and the fakes afterwards.
class OutsideProgramsTest : public ::testing::Test {
 protected:
  // The guard is created before the first option is changed, because the settings below are global
  // and TearDown releases it again.
  void SetUp() override {
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    AllocateRecordingModel();
    guard_.emplace();
    ASSERT_TRUE(dir_.isValid());
    // ExternalDataFolders is a global list outside Options, so it needs a copy of its own, which
    // TearDown writes back.
    savedFolders_ = ExternalDataFolders;
    const QString root = dir_.path() + QLatin1Char('/');
    Options.ProfileFolder = root + QStringLiteral("profile/");
    Options.PreviewFolder = root + QStringLiteral("datapic/");
    Options.ExternalDataPath = root + QStringLiteral("polar/");
    Options.ExternalFileExt = QStringLiteral("hrm");
    Options.EvaluatorStartDelay = false;
    Options.EvaluatorAutostart = false;
    Options.RecordingLoaded = true;
    ASSERT_TRUE(QDir().mkpath(Options.ProfileFolder));
    // mkpath also creates missing parents, so "polar/Bert/2009" brings "polar/Bert" into being and
    // all three folders listed below exist.
    for (const char* sub : {"polar/Anna", "polar/Bert/2009"}) ASSERT_TRUE(QDir().mkpath(root + QLatin1String(sub)));
    // The order matters: the data file search goes through the list from front to back, so Bert is
    // looked at before Bert/2009.
    ExternalDataFolders = {root + QStringLiteral("polar/Anna/"), root + QStringLiteral("polar/Bert/"),
                           root + QStringLiteral("polar/Bert/2009/")};
    // The lambda reads startResult at the time of the call, so a test can switch to failure
    // halfway through. It captures the fixture, which is why TearDown has to replace the hooks.
    OutsidePrograms().Start = [this](const QString& program, const QStringList& arguments, qint64*) {
      starts << StartCall{program, arguments};
      return startResult;
    };
    OutsidePrograms().Wait = [this](int ms) { waits << ms; };
    // A known text on the clipboard lets a test tell "left alone" from "overwritten".
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
  }
  // Assigning fresh hooks drops every lambda that refers to this fixture or to a test's local
  // variables, such as the AfterOverlay counter, before a later test could run into them.
  void TearDown() override {
    OutsidePrograms() = OutsideProgramHooks();
    ExternalDataFolders = savedFolders_;
    guard_.reset();
  }

  // One byte is enough where only the file's existence counts. The QFile closes at the end of the
  // function, so the file is complete before a search starts. A failed ASSERT leaves only this
  // helper, not the calling test.
  void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }

  QTemporaryDir dir_;
  std::optional<OptionsGuard> guard_;
  QStringList savedFolders_;
  FakeDialogService dialogs_;
  FakeMainWindow main_;
  QList<StartCall> starts;
  QList<int> waits;
  bool startResult = true;
};

// Name 1 swaps the last ending of the profile name and keeps earlier dots; name 2 is built from
// the date.
TEST(OutsideProgramNames, DataFileNamesAndTheProgramPath) {
  EXPECT_EQ(OutsideDataFileName1(QStringLiteral("Rhein.kvq"), QStringLiteral("hrm")), QStringLiteral("Rhein.hrm"));
  EXPECT_EQ(OutsideDataFileName1(QStringLiteral("Tour.am.Rhein.kvq"), QStringLiteral("tur")),
            QStringLiteral("Tour.am.Rhein.tur"));
  // Year, month and day with two digits each, then "01": 07.05.2009 gives 09, 05, 07 and 01.
  EXPECT_EQ(OutsideDataFileName2Text(QStringLiteral("07.05.2009"), QStringLiteral("hrm")),
            QStringLiteral("09050701.hrm"));
  // A date without leading zeros and a four-digit year gives an empty name instead of a guessed
  // one.
  EXPECT_EQ(OutsideDataFileName2Text(QStringLiteral("7.5.09"), QStringLiteral("hrm")), QString());
  EXPECT_EQ(OutsideProgramPath(QStringLiteral("\"C:\\Programme\\Polar\\polar 32.exe\"")),
            QStringLiteral("C:\\Programme\\Polar\\polar 32.exe"));
  // Only the file name counts, in upper or lower case, behind either kind of slash or without a
  // folder. The space belongs to it: "polar32.exe" below is not accepted.
  for (const char* path : {"C:\\Programme\\Polar\\POLAR 32.EXE", "/opt/x/Polar 32.exe", "polar 32.exe"})
    EXPECT_TRUE(IsPolarPppProgram(QLatin1String(path))) << path;
  for (const char* path : {"C:\\Programme\\Polar\\polar32.exe", "/opt/advisor/advisor.exe", ""})
    EXPECT_FALSE(IsPolarPppProgram(QLatin1String(path))) << path;
}

TEST_F(OutsideProgramsTest, PolarPppGetsTheFirstDataFileFolderByFolderAndNothingOnTheClipboard) {
  Options.ExternalEvaluator = QStringLiteral("\"C:/Programme/Polar/POLAR 32.EXE\"");
  const QString root = dir_.path() + QLatin1Char('/');
  // Nothing found: nothing started, no message.
  EXPECT_EQ(PrepareAndStartAnalysis(QStringLiteral("Rhein.kvq"), QStringLiteral("07.05.2009")),
            OutsideStart::NoDataFile);
  EXPECT_TRUE(starts.isEmpty());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));

  // Name 2 in the second folder, name 1 in the third: the second folder wins.
  Touch(root + QStringLiteral("polar/Bert/09050701.hrm"));
  // Both files match the tour, but the folder order outranks the name order, so Bert/09050701.hrm
  // beats Bert/2009/Rhein.hrm.
  Touch(root + QStringLiteral("polar/Bert/2009/Rhein.hrm"));
  EXPECT_EQ(PrepareAndStartAnalysis(QStringLiteral("Rhein.kvq"), QStringLiteral("07.05.2009")), OutsideStart::Started);
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts[0].program, QStringLiteral("C:/Programme/Polar/POLAR 32.EXE"));
  EXPECT_EQ(starts[0].arguments, QStringList{root + QStringLiteral("polar/Bert/09050701.hrm")});
  // Within a folder name 1 comes first.
  Touch(root + QStringLiteral("polar/Bert/Rhein.hrm"));
  Anwendungs(QStringLiteral("Rhein.kvq"), QStringLiteral("07.05.2009"));
  ASSERT_EQ(starts.size(), 2);
  EXPECT_EQ(starts[1].arguments, QStringList{root + QStringLiteral("polar/Bert/Rhein.hrm")});
  // Two successful starts later the old text is still there: this program gets the path as its
  // argument only.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
  // An empty date yields no name 2, so this hit rests on name 1 alone.
  EXPECT_TRUE(OutsideDataFileFound(QStringLiteral("Rhein.kvq"), QString()));
  EXPECT_FALSE(OutsideDataFileFound(QStringLiteral("Mosel.kvq"), QStringLiteral("01.01.2010")));

  // Not startable: the message.
  startResult = false;
  // Rhein.hrm is still found without a date, so the failure comes from the Start hook. A missing
  // data file would give NoDataFile and no message.
  EXPECT_EQ(Anwendungs(QStringLiteral("Rhein.kvq"), QString()), OutsideStart::Failed);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rPolar PPP Software konnte nicht aufgerufen werden."));
}

TEST_F(OutsideProgramsTest, OtherProgramsStartWithoutArgumentsAndTheFileOnTheClipboard) {
  Options.ExternalEvaluator = QStringLiteral("\"/opt/auswertung/Advisor Prog\"");
  // No data file exists in this test, yet the program starts: for other programs the file is not
  // searched first.
  EXPECT_EQ(PrepareAndStartAnalysis(QStringLiteral("Rhein.kvq"), QStringLiteral("07.05.2009")), OutsideStart::Started);
  ASSERT_EQ(starts.size(), 1);
  EXPECT_EQ(starts[0].program, QStringLiteral("/opt/auswertung/Advisor Prog"));
  EXPECT_TRUE(starts[0].arguments.isEmpty());
  // The path is put together from ExternalDataPath and name 1; no such file has been created.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), Options.ExternalDataPath + QStringLiteral("Rhein.hrm"));
  EXPECT_EQ(main_.waves, QList<int>{18});
  EXPECT_TRUE(waits.isEmpty());
  // "Startverzögerung": three seconds.
  Options.EvaluatorStartDelay = true;
  Anwendungs(QStringLiteral("Rhein.kvq"), QString());
  // A single entry also shows that the earlier start, with the delay switched off, did not wait.
  EXPECT_EQ(waits, QList<int>{3000});
  // Not startable.
  startResult = false;
  EXPECT_EQ(Anwendungs(QStringLiteral("Rhein.kvq"), QString()), OutsideStart::Failed);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rExternes Programm konnte nicht aufgerufen werden."));
  // No program set: nothing is started, and the user is told so.
  Options.ExternalEvaluator.clear();
  // Both records are emptied so that the checks below see only the call without a program.
  starts.clear();
  dialogs_.messages.clear();
  // startResult is still false here, so the result alone proves little; the empty starts list
  // shows that the hook was not even reached.
  EXPECT_EQ(Anwendungs(QStringLiteral("Rhein.kvq"), QString()), OutsideStart::Failed);
  EXPECT_TRUE(starts.isEmpty());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rExternes Programm konnte nicht aufgerufen werden."));
}

// A failed overlay must leave no half-switched state: compare mode goes off, no compare recording
// remains, and the loaded recording stays.
TEST_F(OutsideProgramsTest, FailedOverlayIsReportedAndKeepsTheLoadedRecording) {
  int after = 0;
  OutsidePrograms().AfterOverlay = [&after] { ++after; };
  QFile bad(Options.ProfileFolder + QStringLiteral("Fremd.kvq"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  // Plain text with two lines only, whereas the good file further down is a full profile passed
  // through Deflated.
  bad.write("[Params]\r\nVersion=106\r\n");
  bad.close();

  // The loader says so itself now.
  EXPECT_FALSE(LoadCompareProfile(bad.fileName()));
  EXPECT_FALSE(LoadCompareProfile(Options.ProfileFolder + QStringLiteral("Fehlt.kvq")));
  // The two direct loads have reported their own errors; without this the count of one below would
  // not hold.
  dialogs_.messages.clear();

  // Switched on beforehand so that the reset to false can be seen.
  Options.CompareMode = true;
  EXPECT_FALSE(OverlayStoredTour(QStringLiteral("Fremd.kvq")));
  EXPECT_EQ(after, 0);
  EXPECT_EQ(CompareRecording, nullptr);
  EXPECT_FALSE(Options.CompareMode);
  EXPECT_TRUE(Options.RecordingLoaded);
  ASSERT_EQ(dialogs_.messages.size(), 1) << dialogs_.messages.last().text.toStdString();

  // The name leads out of the folder and is refused without a further message, so the count stays
  // at one.
  EXPECT_FALSE(OverlayStoredTour(QStringLiteral("../Fremd.kvq")));  // outside the profile folder
  EXPECT_EQ(dialogs_.messages.size(), 1);

  QFile good(Options.ProfileFolder + QStringLiteral("Gut.kvq"));
  ASSERT_TRUE(good.open(QIODevice::WriteOnly));
  good.write(Deflated(ProfileText(SmallProfileLines())));
  good.close();
  EXPECT_TRUE(OverlayStoredTour(QStringLiteral("Gut.kvq")));
  EXPECT_EQ(after, 1);
  ASSERT_NE(CompareRecording, nullptr);
  EXPECT_EQ(CompareRecording->HeartRate[0], 100);

  // Without a loaded recording nothing is laid over.
  Options.RecordingLoaded = false;
  // The same file was accepted a moment ago, so only the RecordingLoaded flag makes the
  // difference.
  EXPECT_FALSE(OverlayStoredTour(QStringLiteral("Gut.kvq")));
  EXPECT_EQ(after, 1);
}

TEST_F(OutsideProgramsTest, PreviewSaveAsksAndAnswerNoWritesNothing) {
  Options.ProfileFileName = QStringLiteral("Rhein.kvq");
  // The images differ in size and only the chart is coloured, so the saved file shows what came
  // from where: 120 x 80 from the preview, blue from the chart.
  const QImage preview(120, 80, QImage::Format_RGB32);
  QImage chart(400, 300, QImage::Format_RGB32);
  chart.fill(Qt::blue);
  // Another chart tab: the advisor asks first; "&Nein" writes nothing.
  dialogs_.answers.enqueue(DialogAnswer::No);
  EXPECT_TRUE(SavePreviewPicture(false, preview, false, chart).isEmpty());
  // SetUp sets this path without creating the folder, so its absence proves that nothing was
  // written.
  EXPECT_FALSE(QFileInfo::exists(Options.PreviewFolder));
  // On the profile view it is written (the folder made), resampled from the chart.
  const QString file = SavePreviewPicture(true, preview, false, chart);
  EXPECT_EQ(file, Options.PreviewFolder + QStringLiteral("Rhein.jpg"));
  const QImage written(file);
  ASSERT_EQ(written.size(), QSize(120, 80));
  // Pixel (60, 40) is the middle of the picture. JPEG is lossy, so the test asks for strong blue
  // rather than exactly 255.
  EXPECT_GT(qBlue(written.pixel(60, 40)), 200);
  // It exists now: "No" keeps it.
  dialogs_.answers.enqueue(DialogAnswer::No);
  // An empty file name is the answer here too, although an older preview exists: it means that
  // this call saved nothing.
  EXPECT_TRUE(SavePreviewPicture(true, preview, false, chart).isEmpty());
  EXPECT_EQ(dialogs_.questions.last().text, QStringLiteral("\rPreview existiert bereits! Neuanlegen?"));
}

}  // namespace
