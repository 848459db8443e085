// The import dispatcher: kind detection, the readers' routes, the hand-over
// to the profile loader and back, and the failure reports.

#include "mainwindow/form_trailvex.h"
#include "mainwindow/import_dispatcher.h"

#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "support/corpus.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The expected texts come from the dispatcher's own constants, so rewording a message there does
// not break these tests.
const QString kUnknown = QString::fromUtf8(kImportUnknownFormatText);
const QString kConvertFailed = QString::fromUtf8(kImportConvertFailedText);
// This report comes from the profile loader, not from the dispatcher. The carriage return is part
// of the text and must match.
const QString kWrongProfile =
    QStringLiteral("Error-Code 2101: Unbekanntes Datenformat!\rVersuche Daten zu Importieren...");
// The corpus folder is a macro joined at compile time, so it must expand to a string literal.
const QString kCorpusHrm = QStringLiteral(TRAILVEX_CORPUS_DIR "/hrm/s710-cycling-metric.hrm");

// Stands in for the host the dispatcher calls back. It logs the questions and hand-overs in calls,
// and answers them from saveAnswer and chosen, which a test sets beforehand.
class RecordingImportHost : public ImportHost {
 public:
  bool ChangeAbfrage() override {
    calls << QStringLiteral("ChangeAbfrage");
    return saveAnswer;
  }
  QString ChooseImportFile(const QString& proposed) override {
    calls << QStringLiteral("Choose");
    return chosen;
  }
  void ShowArchive(const QString& file) override { calls << QStringLiteral("Archive:") + file; }
  void ImportRawData(int kind, const QString& file) override {
    calls << QStringLiteral("Raw%1:").arg(kind) + file;
  }
  // Logged apart from calls, so tests can count refreshes on their own and still compare calls
  // exactly.
  void AfterProfileLoaded(const QString& fileName, bool addToHistory) override {
    afterLoad << fileName;
    lastAddToHistory = addToHistory;
  }
  bool saveAnswer = true;
  // Empty by default, which the dispatcher takes as a cancelled file dialog.
  QString chosen;
  QStringList calls;
  QStringList afterLoad;
  bool lastAddToHistory = false;
};

// Gives each test an empty recording, a temporary profile folder and fakes for dialogs, main
// window and host. Tests write small files into the folder, run a dispatcher on them and then read
// what the fakes recorded.
class ImportDispatcherTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so nothing is written without a valid
    // folder.
    ASSERT_TRUE(temp_.isValid());
    EmptyRecordingTest::SetUp();
    // Ends in a slash, because Path and the expected profile names just append to it.
    folder_ = temp_.path() + QLatin1Char('/');
    Options.ProfileFolder = folder_;
    Options.BaseFolder = folder_;
    Options.PictureFolder.clear();
    Options.MapPictureFolder.clear();
    Options.KmzFolder.clear();
    Options.BackgroundActive = false;
    Options.AutoProfileSize = false;
    Options.RecountZones = false;
    Options.Modified = false;
    Options.RecordingLoaded = false;
    // Off by default, so that an import leaves its source alone unless a test asks for the
    // deletion.
    Options.DeleteAfterImport = false;
    ProfileSaveMode = 1;
  }

  QString Path(const QString& name) const { return folder_ + name; }
  // A failed write is reported but does not stop the test; the path is returned either way.
  QString Write(const QString& name, const QByteArray& data) {
    EXPECT_TRUE(WriteFile(Path(name), data));
    return Path(name);
  }
  QStringList Messages() const {
    QStringList texts;
    for (const auto& shown : dialogs_.messages) texts << shown.text;
    return texts;
  }
  // The source file travels through Options.ProfilePath, not through an argument; the second true
  // tells Import to use it instead of asking the host. The third argument, false here, forbids
  // deleting the source.
  bool ImportGiven(ImportDispatcher& dispatcher, const QString& file, bool interactive = true,
                   bool noProfileLoad = false) {
    Options.ProfilePath = file;
    return dispatcher.Import(true, true, false, noProfileLoad, interactive, QString());
  }

  QTemporaryDir temp_;
  QString folder_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
  RecordingImportHost host_;
};

// Each row gives a file name, one or two start lines and the kind they must lead to. Several rows
// fit more than one rule, and they pin which rule wins. Extensions match in any case (".KML"),
// while content markers such as "[Params]" and "iBike" are case-sensitive.
TEST(ImportKindTest, KindsFollowTheFixedOrderOfTests) {
  const struct {
    const char* file;
    const char* line1;
    const char* line2;
    int kind;
  } cases[] = {
      {"a.kvq", "[Params]", "", ImportKind::ProfileFile},
      {"a.CRP", "", "", ImportKind::ProfileFile},
      {"a.slf", "000", "", ImportKind::SigmaSlf},
      {"a.kmz", "", "", ImportKind::Kml},
      {"a.KML", "Satz\tPuls", "", ImportKind::Kml},
      {"a.ste", "", "", ImportKind::SuuntoSte},
      {"a.trp", "x CMFile y", "", ImportKind::CmFile},  // CMFile before the ".TRP" extension
      {"a.trp", "anything", "", ImportKind::Trp},
      {"a.txt", "0001,2", "", ImportKind::Trp},
      {"a.txt", "Felder: a", "", ImportKind::FugawiNoGps},
      {"a.txt", "Nr\tSatz\tPuls", "", ImportKind::RecordTable},
      {"a.txt", "Satz Puls", "", ImportKind::Unknown},  // a blank is no TAB
      {"a.tur", "HACtronic", "", ImportKind::HacTronic},
      {"a.hrm", "[Params]", "", ImportKind::PolarHrm},
      {"a.txt", "[Params] ", "", ImportKind::Unknown},  // the whole line must match
      {"a.hrm", "[params]", "", ImportKind::Unknown},
      {"a.txt", "JVQTextimport Typ0", "", ImportKind::ColumnText0},
      {"a.txt", "0,1,2", "", ImportKind::ColumnText1},
      {"a.txt", "Zeit: 1", "", ImportKind::ColumnText2},
      {"a.txt", "Fahrzeit: 1", "", ImportKind::ColumnText2},
      {"a.txt", "Strecken km", "", ImportKind::ColumnText3},  // "Strecken" before "Strecke"
      {"a.txt", "Suunto X6HR", "", ImportKind::SuuntoX6hr},
      {"a.txt", "Strecke km", "", ImportKind::ColumnText4},
      {"a.csv", "iBike,11", "", ImportKind::IBikeCsv},
      {"a.csv", "ibike,11", "", ImportKind::Unknown},
      {"a.txt", "x [COURSE HEADER]", "", ImportKind::CourseHeader},
      {"a.ovl", "Strecken", "", ImportKind::ColumnText3},  // content before ".OVL"
      {"a.ovl", "", "", ImportKind::Ovl},
      {"a.hst", "", "", ImportKind::Hst},
      {"a.crs", "", "", ImportKind::Crs},
      {"a.tcx", "", "", ImportKind::Tcx},
      {"a.gpx", "", "", ImportKind::Gpx},
      {"a.xml", "<?xml?>", "<gpx version", ImportKind::Gpx},
      {"a.xml", "<?xml?>", "<GpX version", ImportKind::Gpx},
      {"a.trk", "", "", ImportKind::Pcx5},
      {"a.txt", "h  software x", "", ImportKind::Pcx5},
      {"a.sdf", "", "", ImportKind::SuuntoSdf},
      {"a.txt", "[header]", "", ImportKind::SuuntoSdf},
      {"a.fug", "", "", ImportKind::Fugawi},
      {"a.txt", "#Längen- und Breitengrad", "", ImportKind::Fugawi},
      {"a.txt", "#Jeder", "", ImportKind::Fugawi},
      {"a.txt", "# Each record", "", ImportKind::Fugawi},
      {"a.txt", "hello", "world", ImportKind::Unknown},
      {"noext", "", "", ImportKind::Unknown},
  };
  for (const auto& c : cases) {
    QStringList lines{QString::fromUtf8(c.line1)};
    // An empty line2 means the file has only one line, so the list then holds one entry rather
    // than a blank second one.
    if (*c.line2) lines << QString::fromUtf8(c.line2);
    EXPECT_EQ(DetectImportKind(QStringLiteral("/x/") + QLatin1String(c.file), lines), c.kind)
        << c.file << " / " << c.line1;
  }
  // Without any lines only the extension is left, and ".txt" alone decides nothing.
  EXPECT_EQ(DetectImportKind(QStringLiteral("/x/a.txt"), {}), ImportKind::Unknown);
}

TEST(ImportKindTest, GpsKinds) {
  // Sweeps the numbers 0 to 60 instead of the named kinds, so a kind wrongly counted as GPS shows
  // up too.
  for (int kind = 0; kind <= 60; ++kind) {
    const bool gps = kind == 2 || kind == 13 || kind == 14 || kind == 17 || kind == 18 ||
                     kind == 22 || kind == 24 || kind == 27;
    EXPECT_EQ(IsGpsImportKind(kind), gps) << kind;
  }
}

TEST(ImportRegistryTest, TheProgramStartsWithTheExistingReaders) {
  const ImportReaderRegistry& registry = ImportReaderRegistry::Program();
  // The two lists pin which kinds have a reader at program start. Registering another reader means
  // moving its number from the second list to the first.
  for (int kind : {1, 3, 5, 6, 7, 8, 9, 11, 28}) EXPECT_TRUE(registry.Has(kind)) << kind;
  for (int kind : {0, 2, 4, 10, 12, 13, 14, 16, 17, 18, 22, 23, 24, 26, 27, 29, 30, 60})
    EXPECT_FALSE(registry.Has(kind)) << kind;
  // This flag is only one of the conditions for deleting a source; the caller's permission and
  // Options.DeleteAfterImport must agree as well.
  EXPECT_TRUE(registry.Find(ImportKind::Trp)->SourceMayBeDeleted);
  EXPECT_TRUE(registry.Find(ImportKind::RecordTable)->SourceMayBeDeleted);
  EXPECT_FALSE(registry.Find(ImportKind::PolarHrm)->SourceMayBeDeleted);
}

TEST_F(ImportDispatcherTest, PolarHrmFromTheCorpusBecomesTheLoadedRecording) {
  // Leaves the test here when the corpus is not available, before any of its files is opened.
  SKIP_WITHOUT_CORPUS();
  ImportDispatcher dispatcher(host_);
  ASSERT_TRUE(ImportGiven(dispatcher, kCorpusHrm));
  EXPECT_EQ(dispatcher.LastKind(), ImportKind::PolarHrm);
  EXPECT_TRUE(Options.RecordingLoaded);
  // The last index, so the recording holds 294 samples, 0 to 293; the heart rate is checked at
  // both ends.
  EXPECT_EQ(LastSample, 293);
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("14:07:44"));
  EXPECT_EQ(Recording->HeartRate[0], 101);
  EXPECT_EQ(Recording->HeartRate[293], 121);
  EXPECT_TRUE(Messages().isEmpty());
  // The new profile is named after the source, in the profile folder.
  ASSERT_EQ(host_.afterLoad.size(), 1);
  EXPECT_TRUE(host_.afterLoad.first().endsWith(QStringLiteral(".kvq")));
  EXPECT_TRUE(host_.afterLoad.first().startsWith(folder_ + QStringLiteral("s710")))
      << qPrintable(host_.afterLoad.first());
  EXPECT_EQ(host_.afterLoad.first(), dispatcher.ProfileName());
  EXPECT_TRUE(host_.lastAddToHistory);
  // With a given file the save question is the only call to the host: no file dialog, archive or
  // raw import.
  EXPECT_EQ(host_.calls, QStringList{QStringLiteral("ChangeAbfrage")});
  EXPECT_TRUE(window_.calls.contains(QStringLiteral("SetProfileRedrawn(1)")));
  ASSERT_FALSE(window_.cursors.isEmpty());
  // The last cursor set must be the default one, or the window would keep a busy cursor after the
  // import.
  EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
}

TEST_F(ImportDispatcherTest, ProfileFileWrittenBySaveGoesToTheProfileLoader) {
  SKIP_WITHOUT_CORPUS();
  ImportDispatcher dispatcher(host_);
  ASSERT_TRUE(ImportGiven(dispatcher, kCorpusHrm));
  // SaveProfileFile takes its target from the options: this name inside the profile folder.
  Options.ProfileFileName = QStringLiteral("saved.kvq");
  ASSERT_TRUE(SaveProfileFile());
  const QString saved = Path(QStringLiteral("saved.kvq"));
  ASSERT_TRUE(QFileInfo::exists(saved));

  // Empties the model and clears the flag, so the values checked below can only come from the
  // second load.
  MakeFree();
  Options.RecordingLoaded = false;
  host_.afterLoad.clear();
  // The dispatcher hands it over and answers false; the loader loaded it.
  EXPECT_FALSE(ImportGiven(dispatcher, saved));
  EXPECT_EQ(dispatcher.LastKind(), ImportKind::ProfileFile);
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(LastSample, 293);
  EXPECT_EQ(Recording->HeartRate[293], 121);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("saved.kvq"));
  EXPECT_TRUE(host_.afterLoad.isEmpty());  // no refresh of its own
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ImportDispatcherTest, ProfileWithWrongContentComesBackOnceAndEndsAsUnknown) {
  // The loader reports 2101 and hands the file back with noProfileLoad; the
  // second pass must not hand it over again.
  RecordingImportHost host;
  ImportDispatcher dispatcher(host);
  // Closes the loop that the real window forms: the loader calls MainWindow().Import, and this
  // handler passes the call on to the same dispatcher with all arguments unchanged, noProfileLoad
  // among them.
  window_.importHandler = [&dispatcher](bool a, bool b, bool c, bool d, bool e, const QString& f) {
    return dispatcher.Import(a, b, c, d, e, f);
  };
  // The extension alone makes this a profile file; its content is what the loader rejects.
  const QString file = Write(QStringLiteral("broken.kvq"), "no profile here\r\n1\t2\r\n");
  Options.ProfilePath = file;
  const bool result = MainWindow().Import(true, true, false, false, true, QString());
  // The handler refers to the local dispatcher, while window_ lives on in the fixture, so it is
  // removed before the dispatcher goes out of scope.
  window_.importHandler = nullptr;

  EXPECT_FALSE(result);
  // The order shows the path: the loader's report from the first pass, then the dispatcher's from
  // the second.
  EXPECT_EQ(Messages(), (QStringList{kWrongProfile, kUnknown}));
  // One save question for each pass; a third would mean the file was handed over again.
  EXPECT_EQ(host.calls.count(QStringLiteral("ChangeAbfrage")), 2);
  EXPECT_TRUE(window_.imports.isEmpty());  // the dispatcher answered, not the fake
  EXPECT_EQ(dispatcher.LastKind(), ImportKind::ProfileFile);
  EXPECT_FALSE(Options.RecordingLoaded);
  EXPECT_TRUE(window_.waves.contains(10));
}

TEST_F(ImportDispatcherTest, ProfileMagicInAnotherFileGoesToTheLoaderUnlessTheLoaderCalled) {
  // The extension says nothing here, so the first line is what marks the file as a profile.
  const QString file = Write(QStringLiteral("profile.dat2"), "TrailvexDatas\r\nbroken\r\n");
  ImportDispatcher dispatcher(host_);
  // Called by the loader: the file is unknown, nothing goes back.
  EXPECT_FALSE(ImportGiven(dispatcher, file, true, true));
  EXPECT_EQ(Messages(), QStringList{kUnknown});
  EXPECT_TRUE(window_.imports.isEmpty());
  ASSERT_EQ(host_.afterLoad.size(), 1);

  // Called from elsewhere: the loader takes it (and fails with its own report).
  dialogs_.messages.clear();
  // Cleared because the first call did refresh. The hand-over below must leave the list empty,
  // since the refresh is then not the dispatcher's task.
  host_.afterLoad.clear();
  EXPECT_FALSE(ImportGiven(dispatcher, file));
  EXPECT_FALSE(Messages().contains(kUnknown));
  EXPECT_FALSE(Messages().isEmpty());
  EXPECT_TRUE(host_.afterLoad.isEmpty());
}

// Whatever the reason a file cannot be loaded, Import answers false and still calls the refresh
// once. The message and wave 10 go together, and both are left out when the call is not
// interactive.
TEST_F(ImportDispatcherTest, UnknownFormatsAndEmptyFiles) {
  const struct {
    const char* name;
    QByteArray data;
    bool interactive;
    int kind;
    bool message;
  } cases[] = {
      {"hello.txt", "hello\r\nworld\r\n", true, ImportKind::Unknown, true},
      {"quiet.txt", "hello\r\n", false, ImportKind::Unknown, false},
      {"empty.txt", "", true, ImportKind::Unknown, true},
      {"blank.hrm", "\r\n\r\n", true, ImportKind::Unknown, true},
      // A ".trp" without a TRP start line stays unloaded.
      {"bad.trp", "hello\r\n", true, ImportKind::Trp, true},
      // Kinds whose reader comes later end as unknown formats.
      {"track.gpx", "<?xml?>\r\n<gpx>\r\n", true, ImportKind::Gpx, true},
  };
  for (const auto& c : cases) {
    dialogs_.messages.clear();
    window_.waves.clear();
    host_.afterLoad.clear();
    // A new dispatcher for each row, so LastKind cannot carry over from the row before.
    ImportDispatcher dispatcher(host_);
    EXPECT_FALSE(ImportGiven(dispatcher, Write(QString::fromUtf8(c.name), c.data), c.interactive))
        << c.name;
    EXPECT_EQ(dispatcher.LastKind(), c.kind) << c.name;
    EXPECT_EQ(Messages(), c.message ? QStringList{kUnknown} : QStringList()) << c.name;
    EXPECT_EQ(window_.waves.contains(10), c.message) << c.name;
    EXPECT_FALSE(Options.RecordingLoaded) << c.name;
    EXPECT_EQ(host_.afterLoad.size(), 1) << c.name;  // the refresh checks for itself
  }
}

TEST_F(ImportDispatcherTest, StopsBeforeReadingWhenCancelledOrMissing) {
  ImportDispatcher dispatcher(host_);
  // A refused save question ends the import before the kind is detected, so LastKind keeps its
  // start value of -1. The corpus file is never read, which is why this test needs no corpus
  // check.
  host_.saveAnswer = false;
  EXPECT_FALSE(ImportGiven(dispatcher, kCorpusHrm));
  EXPECT_EQ(dispatcher.LastKind(), -1);

  host_.saveAnswer = true;
  EXPECT_FALSE(ImportGiven(dispatcher, Path(QStringLiteral("missing.hrm"))));
  EXPECT_EQ(dispatcher.LastKind(), -1);

  // Without a given name, a cancelled dialog.
  host_.chosen.clear();
  // The second argument is false, so the host is asked for a file; its empty answer ends the
  // import without a message or a refresh.
  EXPECT_FALSE(dispatcher.Import(true, false, true, false, true, QString()));
  EXPECT_TRUE(host_.calls.contains(QStringLiteral("Choose")));
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(host_.afterLoad.isEmpty());
}

TEST_F(ImportDispatcherTest, ChosenFileArchivesAndRawDataGoElsewhere) {
  SKIP_WITHOUT_CORPUS();
  ImportDispatcher dispatcher(host_);
  host_.chosen = Write(QStringLiteral("pack.zip"), "PK\x03\x04");
  // Archives are passed to the host by name. False again means only that nothing was loaded here.
  EXPECT_FALSE(dispatcher.Import(true, false, true, false, true, QString()));
  EXPECT_TRUE(host_.calls.contains(QStringLiteral("Archive:") + host_.chosen));

  const QString raw = Write(QStringLiteral("memory.hrz"), "data");
  host_.chosen = raw;
  EXPECT_FALSE(dispatcher.Import(true, false, true, false, true, QString()));
  // The ".hrz" file reaches ImportRawData with kind 2, which the log writes in front of the path.
  EXPECT_TRUE(host_.calls.contains(QStringLiteral("Raw2:") + raw));

  // The chosen file is read like a given one.
  host_.chosen = kCorpusHrm;
  EXPECT_TRUE(dispatcher.Import(true, false, true, false, true, QString()));
  EXPECT_EQ(LastSample, 293);
  // A single refresh for three imports: the archive and the raw file did not cause one.
  EXPECT_TRUE(host_.afterLoad.size() == 1);
}

// A reader can fail by returning Failed or by throwing. Both must end in the same single error
// message, one wave 10 and a hidden progress bar, and the exception must not leave Import.
TEST_F(ImportDispatcherTest, AFailingReaderReports1103Once) {
  ImportReaderRegistry registry;
  registry.Register(ImportKind::PolarHrm,
                    [](ImportContext&) { return ImportReaderResult::Failed; });
  // The return type is spelled out because a body that only throws would be deduced as void and
  // would not fit the reader's signature.
  registry.Register(ImportKind::ColumnText1, [](ImportContext&) -> ImportReaderResult {
    throw std::runtime_error("row");
  });
  const struct {
    const char* name;
    QByteArray data;
  } cases[] = {{"failed.hrm", "[Params]\r\n"}, {"thrown.txt", "0,1,2\r\n"}};
  for (const auto& c : cases) {
    dialogs_.messages.clear();
    window_.waves.clear();
    window_.calls.clear();
    ImportDispatcher dispatcher(host_, registry);
    EXPECT_FALSE(ImportGiven(dispatcher, Write(QString::fromUtf8(c.name), c.data))) << c.name;
    // Fatal, since first() below needs an entry in the list.
    ASSERT_EQ(dialogs_.messages.size(), 1) << c.name;
    EXPECT_EQ(dialogs_.messages.first().kind, DialogKind::Error);
    EXPECT_EQ(dialogs_.messages.first().text, kConvertFailed);
    EXPECT_EQ(window_.waves, QList<int>{10}) << c.name;
    EXPECT_TRUE(window_.calls.contains(QStringLiteral("HideProgress"))) << c.name;
    EXPECT_FALSE(Options.RecordingLoaded);
  }
}

TEST_F(ImportDispatcherTest, RecordTableWithAnUnreadableRowGives1103) {
  // A record table whose row kind cannot be converted.
  const QString file = Write(QStringLiteral("table.txt"),
                             "Satz\tPuls\tZeit\r\nX\t120\t10:00:00\r\nY\t121\t10:00:05\r\n");
  // No registry is passed, so the failure comes from the dispatcher's default reader and not from
  // a stub.
  ImportDispatcher dispatcher(host_);
  EXPECT_FALSE(ImportGiven(dispatcher, file));
  EXPECT_EQ(dispatcher.LastKind(), ImportKind::RecordTable);
  EXPECT_EQ(Messages(), QStringList{kConvertFailed});
}

TEST_F(ImportDispatcherTest, SourceIsDeletedOnlyWhenAllowedAndSet) {
  ImportReaderRegistry registry;
  // The trailing true sets SourceMayBeDeleted; the registration below leaves it out and so gets no
  // deletion.
  registry.Register(ImportKind::RecordTable,
                    [](ImportContext&) { return ImportReaderResult::Loaded; }, true);
  registry.Register(ImportKind::PolarHrm, [](ImportContext&) { return ImportReaderResult::Loaded; });
  // Only the first row has all three conditions: the kind's rule, the caller's permission and the
  // setting. Each other row lacks exactly one, and its file must survive.
  const struct {
    const char* name;
    const char* line;
    bool allow;
    bool setting;
    bool deleted;
  } cases[] = {
      {"a.txt", "Satz\tPuls", true, true, true},
      {"b.txt", "Satz\tPuls", false, true, false},
      {"c.txt", "Satz\tPuls", true, false, false},
      {"d.hrm", "[Params]", true, true, false},  // no deletion rule for this kind
  };
  for (const auto& c : cases) {
    const QString file = Write(QString::fromUtf8(c.name), QByteArray(c.line) + "\r\n");
    Options.DeleteAfterImport = c.setting;
    Options.ProfilePath = file;
    ImportDispatcher dispatcher(host_, registry);
    // The stub readers fill in no samples; their result Loaded is enough for Import to answer
    // true.
    EXPECT_TRUE(dispatcher.Import(false, true, c.allow, false, true, QString())) << c.name;
    EXPECT_EQ(!QFileInfo::exists(file), c.deleted) << c.name;
  }
}

TEST_F(ImportDispatcherTest, ColumnTextLayoutsAreRouted) {
  // Registered readers see the lines as read (Windows-1252), per layout.
  ImportReaderRegistry registry;
  QStringList seen;
  for (int kind : {6, 7, 8, 9, 11}) {
    // The kind is captured by value, because the loop variable is gone by the time the reader
    // runs; seen is shared by all five readers.
    registry.Register(kind, [kind, &seen](ImportContext& context) {
      // Takes the second line of the file. QStringList::value gives an empty string when there is
      // none, so a lost line shows up as a mismatch instead of a crash.
      seen << QStringLiteral("%1:").arg(kind) + context.Lines.value(1);
      return ImportReaderResult::NotLoaded;
    });
  }
  const struct {
    const char* first;
    int kind;
  } cases[] = {{"JVQTextimport Typ0", 6}, {"0,1", 7}, {"Zeit: x", 8}, {"Strecken", 9},
               {"Strecke", 11}};
  for (const auto& c : cases) {
    ImportDispatcher dispatcher(host_, registry);
    // The byte F6 is "ö" in Windows-1252 but not valid UTF-8 here, so the expected "Höhe" proves
    // the decoding. The call is not interactive, so a NotLoaded result stays quiet.
    ImportGiven(dispatcher, Write(QStringLiteral("col.txt"), QByteArray(c.first) + "\r\nH\xF6he\r\n"),
                false);
    EXPECT_EQ(dispatcher.LastKind(), c.kind) << c.first;
  }
  // One entry for each layout, in table order, also shows that no reader ran twice or for
  // another's file.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("6:Höhe"), QStringLiteral("7:Höhe"),
                               QStringLiteral("8:Höhe"), QStringLiteral("9:Höhe"),
                               QStringLiteral("11:Höhe")}));
}

TEST_F(ImportDispatcherTest, TheMainWindowAnswersImportWithItsDispatcher) {
  SKIP_WITHOUT_CORPUS();
  // Host and dispatcher are declared outside the inner block, so they outlive the form that holds
  // a pointer to the dispatcher.
  RecordingImportHost host;
  ImportDispatcher dispatcher(host);
  {
    TFormTrailvex form;  // registers itself as the main-window services
    ASSERT_EQ(&MainWindow(), static_cast<MainWindowServices*>(&form));
    Options.ProfilePath = kCorpusHrm;
    // Without a dispatcher the form answers false and leaves the host alone, so the later count of
    // one refresh belongs to the second call.
    EXPECT_FALSE(MainWindow().Import(true, true, false, false, true, QString()));  // no dispatcher yet
    form.SetImportDispatcher(&dispatcher);
    EXPECT_TRUE(MainWindow().Import(true, true, false, false, true, QString()));
    EXPECT_EQ(host.afterLoad.size(), 1);
    EXPECT_EQ(dispatcher.LastKind(), ImportKind::PolarHrm);
  }
  // The form took the place of the fake as main-window services, so the fake is put back once the
  // form is gone. Its empty import list shows that both calls went to the form.
  SetMainWindowServices(&window_);
  EXPECT_TRUE(window_.imports.isEmpty());
}

}  // namespace
