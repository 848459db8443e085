/*
 * Checks the totals over several tours and the files that belong to a tour: snapshots, outside
 * data files, the KMZ file, the map picture and the link field. TSummary is fed tour by tour and
 * then turned into texts or written into numbered edit fields. The other tests share a fixture
 * that points the folder options into a temporary directory, because the tested functions work on
 * global options, lists and the one Recording. Fakes replace dialogs, main window and shell:
 * answers are queued before a call, and messages, questions and opened targets are read after it.
 */
#include "model/file_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/shell.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/recording_shell.h"
#include "support/test_files.h"
#include "tourdb/frame/tour_database_links.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace {

// ---- Summary ---------------------------------------------------------------------------

TEST(TourDatabaseSummary, FeedsMaximaSumsAndDurations) {
  TSummary summary;
  // An empty summary holds a marker instead of 0, since a minimum starting at 0 could never be
  // replaced by a real duration.
  EXPECT_EQ(summary.MinDuration, TSummary::NoDuration);
  summary.AddTour(42.5, 55.0, 21.0, 650, QStringLiteral("2:00:00"), 180, 140);
  // The average heart rate of 0 means "not measured": it enters neither the sum nor the count, so
  // the average later is 140 / 1 and not 140 / 2.
  summary.AddTour(20.0, 40.0, 24.0, 150, QStringLiteral("0:45:30"), 160, 0);
  EXPECT_DOUBLE_EQ(summary.MaxDistance, 42.5);
  EXPECT_DOUBLE_EQ(summary.TotalDistance, 62.5);
  EXPECT_DOUBLE_EQ(summary.MaxSpeed, 55.0);
  EXPECT_DOUBLE_EQ(summary.MaxAvgSpeed, 24.0);
  EXPECT_DOUBLE_EQ(summary.AvgSpeedSum, 45.0);
  EXPECT_EQ(summary.MaxAscent, 650);
  EXPECT_EQ(summary.TotalAscent, 800);
  // Durations are kept in seconds: 2:00:00 is 7200 and 0:45:30 is 45 * 60 + 30 = 2730, together
  // 9930 or 02:45:30.
  EXPECT_EQ(summary.MaxDuration, 7200);
  EXPECT_EQ(summary.MinDuration, 2730);
  EXPECT_EQ(summary.TotalDuration, 9930);
  EXPECT_EQ(summary.MaxHeartRate, 180);
  EXPECT_EQ(summary.MaxAvgHeartRate, 140);
  EXPECT_EQ(summary.AvgHeartRateSum, 140);
  EXPECT_EQ(summary.HeartRateCount, 1);

  // The second argument counts table rows, so the averages divide by one less: 62.5 / 2 = 31.25
  // km, 800 / 2 = 400 hm and 45 / 2 = 22.5 km/h. Heart rate divides by HeartRateCount instead.
  const SummaryTexts texts = SummaryTextsFor(summary, 3);  // title row + two tours
  EXPECT_EQ(texts.MaxDistance, QStringLiteral("42,50 km"));
  EXPECT_EQ(texts.AvgDistance, QStringLiteral("31,25 km"));
  EXPECT_EQ(texts.TotalDistance, QStringLiteral("62,50 km"));
  EXPECT_EQ(texts.AvgAscent, QStringLiteral("400 hm"));
  EXPECT_EQ(texts.MaxDuration, QStringLiteral("02:00:00 h"));
  EXPECT_EQ(texts.MinDuration, QStringLiteral("00:45:30 h"));
  EXPECT_EQ(texts.TotalDuration, QStringLiteral("02:45:30 h"));
  EXPECT_EQ(texts.AvgSpeed, QStringLiteral("22,50 km/h"));
  EXPECT_EQ(texts.MaxAvgSpeed, QStringLiteral("24,00 km/h"));
  EXPECT_EQ(texts.AvgHeartRate, QStringLiteral("140 P/min"));
  EXPECT_EQ(texts.MaxHeartRate, QStringLiteral("180 P/min"));

  summary.ResetSummary();
  EXPECT_EQ(summary.TotalDuration, 0);
  // The reset has to restore the marker as well; with 0 the next tour could not set a minimum.
  EXPECT_EQ(summary.MinDuration, TSummary::NoDuration);
  EXPECT_DOUBLE_EQ(summary.TotalDistance, 0.0);
}

TEST(TourDatabaseSummary, EmptySummaryDividesByOneAndKeepsTheHeartRateBox) {
  OptionsGuard guard;
  Options.ShortSummary = true;
  QWidget box;
  auto* layout = new QVBoxLayout(&box);
  // ShowSummary gets only the box, so the fields carry the object names Edit37 to Edit51. The
  // start text "alt" shows afterwards which of them were written.
  for (int i = 37; i <= 51; ++i) {
    auto* edit = new QLineEdit(QStringLiteral("alt"), &box);
    edit->setObjectName(QStringLiteral("Edit%1").arg(i));
    layout->addWidget(edit);
  }
  TSummary summary;
  // One row is the title row alone, so there are zero tours to divide by; the averages must still
  // come out as 0,00.
  ShowSummary(summary, 1, &box);
  // The result of findChild is used without a check, so the number has to lie between 37 and 51.
  const auto text = [&](int i) { return box.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i))->text(); };
  EXPECT_EQ(text(38), QStringLiteral("0,00 km"));
  EXPECT_EQ(text(42), QStringLiteral("0,00 km/h"));
  EXPECT_EQ(text(46), QStringLiteral("00:00:00 h"));
  // With no heart rate measured the field is left alone rather than set to zero.
  EXPECT_EQ(text(44), QStringLiteral("alt"));

  Options.ShortSummary = false;
  summary.AddTour(10.0, 30.0, 20.0, 100, QStringLiteral("1:00:00"), 150, 120);
  ShowSummary(summary, 2, &box);
  // The summary already holds a tour of 10 km, but with ShortSummary off the value from the first
  // call stays in place.
  EXPECT_EQ(text(37), QStringLiteral("0,00 km"));  // switched off: unchanged
  Options.ShortSummary = true;
  ShowSummary(summary, 2, &box);
  EXPECT_EQ(text(37), QStringLiteral("10,00 km"));
  EXPECT_EQ(text(44), QStringLiteral("120 P/min"));
  EXPECT_EQ(text(49), QStringLiteral("01:00:00 h"));
}

// Hours are padded to two digits but neither cut nor carried over into days: 123 * 3600 + 61
// seconds give 123:01:01.
TEST(TourDatabaseSummary, LongTotalsKeepAllHourDigits) {
  EXPECT_EQ(SummaryDuration(0), QStringLiteral("00:00:00 h"));
  EXPECT_EQ(SummaryDuration(3599), QStringLiteral("00:59:59 h"));
  EXPECT_EQ(SummaryDuration(123 * 3600 + 61), QStringLiteral("123:01:01 h"));
}

// ---- Files around a tour --------------------------------------------------------------------

class TourDatabaseLinksTest : public ::testing::Test {
 protected:
  // The model is allocated and the guard created before any option is touched. The folder paths
  // end in a slash because file names are appended to them directly.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    AllocateRecordingModel();
    guard.emplace();
    const QString base = dir.path() + QStringLiteral("/");
    Options.BaseFolder = base;
    Options.KmzFolder = base + QStringLiteral("kmz/");
    Options.MapPictureFolder = base + QStringLiteral("mappic/");
    Options.PreviewFolder = base + QStringLiteral("datapic/");
    Options.PictureFolder = base + QStringLiteral("bilder/");
    // Both globals are copied before the clear below, otherwise TearDown would write back an empty
    // list.
    savedSnapshotFolders = SnapshotFolders;
    savedLastSample = LastSample;
    SnapshotFolders.clear();
  }
  // Undoes what the guard does not cover by name here: the two saved globals, the snapshot entries
  // and the hooks.
  void TearDown() override {
    SnapshotFolders = savedSnapshotFolders;
    // Recording outlives the single test. Indexes 0 to 4 are the ones the tests in this fixture
    // fill.
    for (int i = 0; i <= 4; ++i) Recording->Snapshot[i].clear();
    LastSample = savedLastSample;
    // The shower set by a test refers to that test's local variables, so it must not stay
    // installed.
    SetSnapshotOverviewShower({});
    TourLinks() = TourLinkHooks();
    guard.reset();
  }

  QTemporaryDir dir;
  // Optional, so that it can be created after the model and released at a fixed point in TearDown.
  std::optional<OptionsGuard> guard;
  FakeDialogService dialogs;
  FakeMainWindow mainWindow;
  RecordingShell shell;
  QStringList savedSnapshotFolders;
  int savedLastSample = 0;
};

TEST_F(TourDatabaseLinksTest, SnapshotLinesAreFoundWhereThePicturesAreAndNumberedWithoutGaps) {
  const QString here = dir.path() + QStringLiteral("/fotos/a.jpg");
  ASSERT_TRUE(WriteFile(here, "data"));
  ASSERT_TRUE(WriteFile(Options.PictureFolder + QStringLiteral("b.jpg"), "data"));  // moved into the picture folder
  const QString other = dir.path() + QStringLiteral("/weitere/");
  ASSERT_TRUE(WriteFile(other + QStringLiteral("d.jpg"), "data"));
  SnapshotFolders << other;
  // LastSample is the last index, not a count: 4 means the five samples 0 to 4.
  LastSample = 4;
  // In order: a full path that exists, a Windows path whose file now lies in the picture folder, a
  // missing file, a text that is no picture, and a bare name found through SnapshotFolders.
  const QString snapshots[] = {here, QStringLiteral("C:\\Bilder\\b.jpg"), QStringLiteral("/weg/c.jpg"),
                               QStringLiteral("x"), QStringLiteral("d.jpg")};
  for (int i = 0; i <= 4; ++i) {
    Recording->Snapshot[i] = snapshots[i];
    // Distance and time depend on the index, so each line can be traced to its sample: index 4
    // gives 4 * 1.25 = 5,00 and 10:04:00.
    Recording->Distance[i] = i * 1.25;
    Recording->TimeText[i] = QStringLiteral("10:0%1:00").arg(i);
  }
  const QStringList lines = SnapshotLines();
  // Samples 2 and 3 have no file and are dropped. The numbers count the lines found, so sample 4
  // becomes "$Snap 3".
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("$Snap 1-> ") + here + QStringLiteral(";0,00;10:00:00"));
  EXPECT_EQ(lines[1], QStringLiteral("$Snap 2-> ") + Options.PictureFolder + QStringLiteral("b.jpg;1,25;10:01:00"));
  EXPECT_EQ(lines[2], QStringLiteral("$Snap 3-> ") + other + QStringLiteral("d.jpg;5,00;10:04:00"));

  QStringList handed;
  SetSnapshotOverviewShower([&](const QStringList& l) { handed = l; });
  EXPECT_TRUE(ShowSnapshotOverview());
  EXPECT_EQ(handed, lines);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(TourDatabaseLinksTest, NoSnapshotFoundShowsTheMessage) {
  LastSample = 1;
  Recording->Snapshot[0] = QStringLiteral("/nirgends/x.jpg");
  bool shown = false;
  SetSnapshotOverviewShower([&](const QStringList&) { shown = true; });
  EXPECT_FALSE(ShowSnapshotOverview());
  // With nothing found the shower is not called with an empty list; the user gets the message
  // instead.
  EXPECT_FALSE(shown);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Es wurden keine Snapshots gefunden!")));
}

TEST_F(TourDatabaseLinksTest, OutsideDataNameTwoIsYearMonthDayAndOne) {
  EXPECT_EQ(OutsideDataFileName2(QDate(2009, 5, 24), QStringLiteral("hrm")), QStringLiteral("09052401.hrm"));
  EXPECT_EQ(OutsideDataFileName2(QDate(2010, 12, 3), QStringLiteral("tur")), QStringLiteral("10120301.tur"));
  // An invalid date gives an empty name, so no file can match by accident.
  EXPECT_TRUE(OutsideDataFileName2(QDate(), QStringLiteral("hrm")).isEmpty());
}

// Three states follow one another: -1 without a program, 0 with a program but no data file, 1 once
// a file with either of the tour's names is there. Here name 2 is the one that matches.
TEST_F(TourDatabaseLinksTest, EvaluationStartFollowsTheDataFiles) {
  // The fixture does not keep this global, so the test saves it and writes it back at its end.
  const QStringList savedFolders = ExternalDataFolders;
  const QString folder = dir.path() + QStringLiteral("/extern/");
  QDir().mkpath(folder);
  ExternalDataFolders = {folder};
  Options.ExternalEvaluator.clear();
  EXPECT_EQ(EvaluationStartState(QStringLiteral("Tour.kvq"), QDate(2009, 5, 24)), -1);
  Options.ExternalEvaluator = QStringLiteral("/opt/auswertung");
  Options.ExternalFileExt = QStringLiteral("hrm");
  EXPECT_EQ(EvaluationStartState(QStringLiteral("Tour.kvq"), QDate(2009, 5, 24)), 0);
  ASSERT_TRUE(WriteFile(folder + QStringLiteral("09052401.hrm"), "data"));
  EXPECT_EQ(EvaluationStartState(QStringLiteral("Tour.kvq"), QDate(2009, 5, 24)), 1);
  ExternalDataFolders = savedFolders;
}

TEST_F(TourDatabaseLinksTest, PlannerValueKindTakesTheMenuTag) {
  EXPECT_EQ(PlannerValueKindName(3), QStringLiteral("km/h"));
  EXPECT_TRUE(SetPlannerValueKind(4));
  EXPECT_EQ(Options.CalendarMode, 4);
  // A tag out of range is refused and leaves the value chosen before in force.
  EXPECT_FALSE(SetPlannerValueKind(5));
  EXPECT_EQ(Options.CalendarMode, 4);
}

TEST_F(TourDatabaseLinksTest, DeletingTheKmzAsksAndNoKeepsEverything) {
  Options.ProfileFileName = QStringLiteral("Tour.kvq");  // the loaded tour's link
  const QString kmz = Options.KmzFolder + QStringLiteral("Tour.kmz");
  ASSERT_TRUE(WriteFile(kmz, "data"));
  dialogs.answers.enqueue(DialogAnswer::No);
  // The result tells whether the link still exists afterwards: true after "No", false once the
  // file is gone.
  EXPECT_TRUE(DeleteKmzLink(QStringLiteral("Tour.kvq")));
  EXPECT_TRUE(QFileInfo::exists(kmz));
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_EQ(dialogs.questions[0].text,
            QStringLiteral("Soll die Verknüpfung (Datei: Tour.kmz) wirklich gelöscht werden?"));
  EXPECT_FALSE(mainWindow.wasSet(QStringLiteral("Karte1")));

  dialogs.answers.enqueue(DialogAnswer::Yes);
  EXPECT_FALSE(DeleteKmzLink(QStringLiteral("Tour.kvq")));
  EXPECT_FALSE(QFileInfo::exists(kmz));
  // wasSet is needed beside isEnabled, because it proves that this call switched the command off.
  EXPECT_TRUE(mainWindow.wasSet(QStringLiteral("Karte1")));
  EXPECT_FALSE(mainWindow.isEnabled(QStringLiteral("Karte1")));
}

// A stored tour's link goes from the shared menu; the main window's map
// commands belong to the loaded tour and stay as they are.
TEST_F(TourDatabaseLinksTest, DeletingAStoredToursKmzLeavesTheMainWindowsMapCommands) {
  Options.ProfileFileName = QStringLiteral("Heute.kvq");
  const QString kmz = Options.KmzFolder + QStringLiteral("Alt.kmz");
  ASSERT_TRUE(WriteFile(kmz, "data"));
  dialogs.answers.enqueue(DialogAnswer::Yes);
  // The deletion itself works as for the loaded tour; only the file names differ, "Alt" against
  // the loaded "Heute", and that decides about Karte1.
  EXPECT_FALSE(DeleteKmzLink(QStringLiteral("Alt.kvq")));
  EXPECT_FALSE(QFileInfo::exists(kmz));
  EXPECT_FALSE(mainWindow.wasSet(QStringLiteral("Karte1")));
}

TEST_F(TourDatabaseLinksTest, MapPictureIsWrittenAsJpegUnderTheTourName) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(QColor(10, 200, 30));
  // The map picture folder has only been named in SetUp, so saving has to create it. The file name
  // is "M", the tour name without its ending, and ".jpg".
  ASSERT_TRUE(SaveMapPicture(picture, QStringLiteral("Tour.kvq")));
  const QString path = Options.MapPictureFolder + QStringLiteral("MTour.jpg");
  const QImage read(path);
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read.size(), picture.size());
  // JPEG changes colours slightly, hence a tolerance of 12 around the green value of 200.
  EXPECT_NEAR(qGreen(read.pixel(20, 15)), 200, 12);
  EXPECT_EQ(MapPictureFileFor(QStringLiteral("Tour.kvq")), path);
  // A null image is refused, so no empty file can take the place of a picture.
  EXPECT_FALSE(SaveMapPicture(QImage(), QStringLiteral("Tour.kvq")));
}

// ---- Link field -------------------------------------------------------------------------------

TEST_F(TourDatabaseLinksTest, ExecutableTargetsAreRecognised) {
  const QString plain = dir.path() + QStringLiteral("/bericht.pdf");
  ASSERT_TRUE(WriteFile(plain, "data"));
  const QString script = dir.path() + QStringLiteral("/lauf");
  ASSERT_TRUE(WriteFile(script, "#!/bin/sh\n"));
  // "lauf" has no ending and can be recognised by its execute permission only. setPermissions
  // replaces the whole set, so read and write have to be named again.
  QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_FALSE(IsExecutableTarget(plain));
  EXPECT_TRUE(IsExecutableTarget(script));
  // None of these files is created, so the ending alone decides, in upper or lower case.
  for (const char* name : {"a.desktop", "b.EXE", "c.bat", "d.cmd", "e.com", "f.scr", "g.msi", "h.jar", "i.sh"})
    EXPECT_TRUE(IsExecutableTarget(dir.path() + QLatin1Char('/') + QLatin1String(name))) << name;
  // Folders usually carry the execute permission on Unix, so testing that bit alone would refuse
  // them.
  EXPECT_FALSE(IsExecutableTarget(dir.path()));  // a folder opens in the file manager
}

TEST_F(TourDatabaseLinksTest, LinkFieldRefusesProgramsAndOpensDocumentsAndWebAddresses) {
  const QString script = dir.path() + QStringLiteral("/start.sh");
  ASSERT_TRUE(WriteFile(script, "#!/bin/sh\n"));
  // Scheme and text are variables because FollowLink may change both, as the test with the empty
  // field shows.
  QString scheme = QStringLiteral("file://");
  QString text = script;
  EXPECT_FALSE(FollowLink(scheme, text));
  // Neither way out may be taken: the script is not opened as a document and not started as a
  // program.
  EXPECT_TRUE(shell.documents.isEmpty());
  EXPECT_TRUE(shell.started.isEmpty());
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("ausführbares Programm")));

  const QString document = dir.path() + QStringLiteral("/karte.pdf");
  ASSERT_TRUE(WriteFile(document, "data"));
  text = document;
  EXPECT_TRUE(FollowLink(scheme, text));
  // The document is handed over as a plain path, without the scheme in front.
  EXPECT_EQ(shell.documents, QStringList{document});

  scheme = QStringLiteral("http://");
  text = QStringLiteral("www.example.org/tour");
  EXPECT_TRUE(FollowLink(scheme, text));
  ASSERT_EQ(shell.urls.size(), 1);
  // For the web the scheme is put in front of the typed text.
  EXPECT_EQ(shell.urls[0], QStringLiteral("http://www.example.org/tour"));

  // A "file:" address typed into the web field never reaches the desktop.
  text = QStringLiteral("file:///bin/sh");
  EXPECT_FALSE(FollowLink(scheme, text));
  EXPECT_EQ(shell.urls.size(), 1);
  EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Standard-Browser konnte nicht aufgerufen werden."));
}

TEST_F(TourDatabaseLinksTest, EmptyLinkFieldAsksForAFile) {
  QString scheme = QStringLiteral("http://");
  QString text;
  dialogs.files.enqueue(QStringLiteral("/daten/karte.pdf"));
  EXPECT_TRUE(FollowLink(scheme, text));
  EXPECT_EQ(scheme, QStringLiteral("file://"));
  EXPECT_EQ(text, QStringLiteral("/daten/karte.pdf"));
  EXPECT_EQ(dialogs.questions.last().title, QStringLiteral("Datei verknüpfen..."));
  // This call only fills in the field. The chosen file is not opened yet.
  EXPECT_TRUE(shell.documents.isEmpty());
}

}  // namespace
