// The import dispatcher: kind detection, the readers' routes, the hand-over
// to the profile loader and back, and the failure reports.

#include "formats/xml_tag_lines.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/import/smoothing_editor.h"

#include "model/advisor_box.h"
#include "model/file_reading.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "platform/cp1252.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/zip_archive.h"
#include "support/corpus.h"
#include "support/import_file_test.h"
#include "support/zip_bombs.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include "support/test_paths.h"

namespace {

// The three fixed dispatcher texts, converted once from their UTF-8 constants. The tests compare
// whole message lists with them, so an extra box, a missing one or a changed order fails as surely
// as a wrong text does.
const QString kUnknown = QString::fromUtf8(kImportUnknownFormatText);
const QString kConvertFailed = QString::fromUtf8(kImportConvertFailedText);
const QString kNoTrack = QString::fromUtf8(kImportNoTrackText);
// The profile loader's own report, in contrast to the three above, which are the dispatcher's. It
// comes first when a profile's content is refused and the file is sent back to be imported;
// kUnknown then follows from the second pass.
const QString kWrongProfile =
    QStringLiteral("Error-Code 2101: Unbekanntes Datenformat!\rVersuche Daten zu Importieren...");
// Built during static initialisation, whether or not a corpus is there. Tests that read the file
// therefore start with SKIP_WITHOUT_CORPUS; a test that cancels before reading may use the bare
// path without it.
const QString kCorpusHrm = (TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm"));

// A scripted host: each answer comes from a public field and most calls leave an entry in a list.
// A test sets the fields before the import and looks at the lists afterwards. Nothing here resets
// itself, so a test that loops over cases with the same host clears the lists it compares. By
// default the save question is answered yes, the chooser is confirmed without a track and no
// smoothing editor exists.
class RecordingImportHost : public ImportHost {
 public:
  // The track chooser: what the listing detected and the user chose.
  bool SelectGpsTracks(ImportContext& context, int requestedKind) override {
    // Tracks and detected kind are filled in even when chooserOk is false. The cancelled cases can
    // thus hand over a chosen track together with a refusal, which shows that the return value
    // stops the import and not an empty track list.
    requestedKinds << requestedKind;
    context.DetectedKind = listedKind;
    context.Tracks = chooserSelection;
    return chooserOk;
  }
  bool SmoothingEditorAvailable() const override { return editorAvailable; }
  // Notes the power origin handed over, so that a test can tell the value at the time of the call
  // from the one Options holds after the import.
  void RunSmoothingEditor(int powerOrigin) override { smoothingRuns << powerOrigin; }
  bool BatchRunning() const override { return batchRunning; }

  bool ChangeAbfrage() override {
    // Logged before the answer is given, so the number of these entries is the number of passes
    // through the import that got as far as the save question. The profile tests rely on that to
    // count a second pass.
    calls << QStringLiteral("ChangeAbfrage");
    return saveAnswer;
  }
  QString ChooseImportFile(const QString& proposed) override {
    // Puts down just the fact of being asked; the proposed name is not kept. An empty chosen
    // stands for a cancelled dialog.
    calls << QStringLiteral("Choose");
    return chosen;
  }
  void ShowArchive(const QString& file) override { calls << QStringLiteral("Archive:") + file; }
  // The path is appended after arg() has run, so a percent sign in a folder name cannot be taken
  // for a placeholder. Expected values in the tests are put together in the same way, for example
  // "Raw2:" followed by the path.
  void ImportRawData(int kind, const QString& file) override { calls << QStringLiteral("Raw%1:").arg(kind) + file; }
  void AfterProfileLoaded(const QString& fileName, bool addToHistory) override {
    // One entry for each refresh the dispatcher asks for. An empty list after an import means the
    // window kept what it showed, and a size of 1 that a load refreshed it once.
    afterLoad << fileName;
    lastAddToHistory = addToHistory;
  }
  // What the listing reports as the file's kind. This is the chooser's numbering and not
  // ImportKind: for a ".tcx" file the tests use 2 for a course and 3 for a history, while the
  // readers behind them are registered as 22 and 27.
  int listedKind = 0;
  bool chooserOk = true;
  QStringList chooserSelection;
  QList<int> requestedKinds;
  bool editorAvailable = false;
  QList<int> smoothingRuns;
  bool batchRunning = false;
  bool saveAnswer = true;
  QString chosen;
  QStringList calls;
  QStringList afterLoad;
  bool lastAddToHistory = false;
};

// Sees the main window's progress bar being set, to look around right then.
class ProbingMainWindow : public FakeMainWindow {
 public:
  // The fake notes the position first and the hook runs after it, so a hook already finds the
  // current step in the progress list. It runs in the middle of the import, the one moment at
  // which short-lived files could be seen or a key pressed.
  void SetProgress(int position, int max) override {
    FakeMainWindow::SetProgress(position, max);
    if (onProgress) onProgress();
  }
  // The hooks set by the tests capture local variables by reference. Each such test sets this back
  // to nullptr once its imports are done, so that no later progress step calls into variables that
  // are gone.
  std::function<void()> onProgress;
};

// Also notes the text an input box proposes.
class ProbingDialogs : public FakeDialogService {
 public:
  bool inputText(const QString& title, const QString& prompt, QString& value) override {
    // Value is both input and output: it arrives with the proposal and may leave with the answer.
    // It has to be noted before the base class is called, or the list would hold what was typed
    // instead of what was proposed.
    proposed << value;
    return FakeDialogService::inputText(title, prompt, value);
  }
  QStringList proposed;
};

// What a fake reader was handed.
// The lines a KML reader is handed for a document: as they stand, or broken
// at the tags when there are fewer than three.
QStringList KmlMemberLines(const QByteArray& bytes) {
  // The first attempt keeps the line ends of the document as they are. A document such as "<kml>",
  // "<Placemark/>", "</kml>" on three lines passes with this attempt and is returned unchanged.
  XmlTagLineOptions asTheyStand;
  asTheyStand.Break = XmlTagLineOptions::Breaks::None;
  ImportLines lines = XmlTagLinesOfBytes(bytes, 1 << 30, asTheyStand);
  // With one or two lines the same bytes are split again with the default options, which break at
  // the tags. "<kml>\r\n</kml>\r\n" has two lines and takes this way. The threshold has to agree
  // with the one the dispatcher applies to KML, since the archive test compares the reader's lines
  // with this result.
  if (lines.size() < 3) lines = XmlTagLinesOfBytes(bytes, 1 << 30, {});
  QStringList list;
  for (int i = 0; i < lines.size(); ++i) list << lines.at(i);
  return list;
}

// A copy of what the context held at the moment of the call. The tests look at it after the import
// has returned, so it keeps values and no reference to the context. The kind is the one the probe
// was registered for, which lets a test compare it with the dispatcher's own LastKind.
struct ReaderCall {
  int kind = -1;
  QStringList lines;
  QByteArray bytes;
  QStringList tracks;
  int startAltitude = 0;
};

// Fake readers of the given kinds that note what they were handed and answer
// with result.
void RegisterProbes(ImportReaderRegistry& registry, std::initializer_list<int> kinds, QList<ReaderCall>& calls,
                    ImportReaderResult result = ImportReaderResult::NotLoaded) {
  // One probe for each kind. The kind is captured by value because the loop variable changes, and
  // calls by reference, so the caller's list has to live as long as imports run with this
  // registry. The default answer NotLoaded ends an interactive import with a message; tests that
  // need the steps after a load pass Loaded.
  for (int kind : kinds) {
    registry.Register(kind, [kind, &calls, result](ImportContext& context) {
      // The lines as the reader reads them: the stream the dispatcher set up,
      // else the list.
      const ImportLines lines = TextLinesOf(context);
      // Copied line by line because the lines may come from a stream and not from a list. This
      // also makes the result comparable with a plain QStringList.
      QStringList listed;
      for (int i = 0; i < lines.size(); ++i) listed << lines.at(i);
      calls << ReaderCall{kind, listed, context.Bytes, context.Tracks, context.StartAltitude};
      return result;
    });
  }
}

class ImportDispatcherTest : public ImportFileTest<RecordingImportHost, ProbingDialogs, ProbingMainWindow> {
 protected:
  // Options and ProfileSaveMode are global and outlive a test, so what an earlier test or the
  // program's defaults left there is set to fixed values. The base class goes first, and the
  // values set here then have the last word.
  void SetUp() override {
    ImportFileTest::SetUp();
    Options.PictureFolder.clear();
    Options.MapPictureFolder.clear();
    Options.KmzFolder.clear();
    Options.BackgroundActive = false;
    Options.AutoProfileSize = false;
    Options.RecountZones = false;
    Options.Modified = false;
    Options.RecordingLoaded = false;
    ProfileSaveMode = 1;
  }

  // An empty registry for tests that are about the steps before a reader. With it no file can be
  // loaded, whatever its content, so an outcome in such a test comes from the dispatcher alone.
  const ImportReaderRegistry noReaders_;
};

// The table pins the order of the tests as much as the tests themselves, because several rows
// satisfy two of them. "a.ovl" with the line "Strecken" is a column text, so that content is
// looked at before the extension ".ovl"; "a.KML" with the header of a record table stays KML, so
// there the extension comes first. Moving a test within the detection turns such rows over.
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
    // The second line is added only where the row has one. Most rows thus hand over a list of a
    // single line, and the detection has to do without a second. Conversion from UTF-8 matters for
    // the row with the umlaut.
    QStringList lines{QString::fromUtf8(c.line1)};
    if (*c.line2) lines << QString::fromUtf8(c.line2);
    // The folder "/x/" need not exist: the kind is told from the name and the lines handed over,
    // without opening the file.
    EXPECT_EQ(DetectImportKind(QStringLiteral("/x/") + QLatin1String(c.file), lines), c.kind)
        << c.file << " / " << c.line1;
  }
  // With no lines at all and an extension that says nothing, the answer is Unknown. The detection
  // must therefore not reach for a first line without checking that there is one.
  EXPECT_EQ(DetectImportKind(QStringLiteral("/x/a.txt"), {}), ImportKind::Unknown);
}

TEST(ImportKindTest, GpsKinds) {
  // The kinds stand here as bare numbers so that renumbering a constant shows up. The loop also
  // runs over numbers that are no GPS kind, so that one added by mistake fails the test just as
  // one left out does.
  for (int kind = 0; kind <= 60; ++kind) {
    const bool gps =
        kind == 2 || kind == 13 || kind == 14 || kind == 17 || kind == 18 || kind == 22 || kind == 24 || kind == 27;
    EXPECT_EQ(IsGpsImportKind(kind), gps) << kind;
  }
}

TEST(ImportRegistryTest, TheProgramStartsWithTheExistingReaders) {
  // The registry the program itself uses, as opposed to the small ones the other tests fill. A
  // dispatcher built without a registry argument imports with the program's readers, so the corpus
  // tests depend on the kinds listed here.
  const ImportReaderRegistry& registry = ImportReaderRegistry::Program();
  for (int kind : {1, 3, 5, 6, 7, 8, 9, 11, 13, 28}) EXPECT_TRUE(registry.Has(kind)) << kind;
  for (int kind : {0, 60}) EXPECT_FALSE(registry.Has(kind)) << kind;
  // HACtronic tours, trainer course files and CM files
  for (int kind : {4, 12, 29}) EXPECT_TRUE(registry.Has(kind)) << kind;
  EXPECT_TRUE(registry.Has(ImportKind::Pcx5));         // the PCX5 track reader
  EXPECT_TRUE(registry.Has(ImportKind::Kml));          // the KML (and KMZ) track reader
  EXPECT_TRUE(registry.Has(ImportKind::Ovl));          // the OVL overlay reader
  EXPECT_TRUE(registry.Has(ImportKind::Fugawi));       // the Fugawi GPS export
  EXPECT_TRUE(registry.Has(ImportKind::FugawiNoGps));  // and the one without positions
  EXPECT_TRUE(registry.Has(ImportKind::Crs));          // the course reader
  EXPECT_TRUE(registry.Has(ImportKind::Hst));          // the HST history reader
  EXPECT_TRUE(registry.Has(ImportKind::Tcx));          // the TCX history reader
  EXPECT_TRUE(registry.Has(ImportKind::SuuntoX6hr));   // the device logs
  EXPECT_TRUE(registry.Has(ImportKind::SuuntoSdf));
  EXPECT_TRUE(registry.Has(ImportKind::SuuntoSte));
  EXPECT_TRUE(registry.Has(ImportKind::SigmaSlf));
  // Whether the source may be deleted is a property of the reader's entry. It is a permission and
  // not the deletion itself: the caller's flag and the user's setting have to agree as well, which
  // SourceIsDeletedOnlyWhenAllowedAndSet goes through.
  EXPECT_TRUE(registry.Find(ImportKind::Trp)->SourceMayBeDeleted);
  EXPECT_TRUE(registry.Find(ImportKind::RecordTable)->SourceMayBeDeleted);
  EXPECT_FALSE(registry.Find(ImportKind::PolarHrm)->SourceMayBeDeleted);
}

TEST_F(ImportDispatcherTest, PolarHrmFromTheCorpusBecomesTheLoadedRecording) {
  SKIP_WITHOUT_CORPUS();
  ImportDispatcher dispatcher(host_);
  ASSERT_TRUE(ImportWith(dispatcher, kCorpusHrm));
  EXPECT_EQ(dispatcher.LastKind(), ImportKind::PolarHrm);
  EXPECT_TRUE(Options.RecordingLoaded);
  // LastSample is the index of the last sample and not the count: 293 stands for 294 samples, the
  // number the corpus table further down gives for the same file.
  EXPECT_EQ(LastSample, 293);
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("14:07:44"));
  EXPECT_EQ(Recording->HeartRate[0], 101);
  EXPECT_EQ(Recording->HeartRate[293], 121);
  EXPECT_TRUE(Messages().isEmpty());
  // The new profile is named after the source, in the profile folder.
  ASSERT_EQ(host_.afterLoad.size(), 1);
  // The exact name is left open between its start and its end. The comparison with ProfileName
  // below ties the refresh to the name the dispatcher reports, so the two cannot drift apart.
  EXPECT_TRUE(host_.afterLoad.first().endsWith(QStringLiteral(".kvq")));
  EXPECT_TRUE(host_.afterLoad.first().startsWith(folder_ + QStringLiteral("s710")))
      << qPrintable(host_.afterLoad.first());
  EXPECT_EQ(host_.afterLoad.first(), dispatcher.ProfileName());
  // The recent list names the file read, not the profile name no file has yet.
  EXPECT_FALSE(host_.lastAddToHistory);
  ASSERT_EQ(window_.recentFiles.size(), 1);
  EXPECT_TRUE(window_.recentFiles.first().endsWith(QStringLiteral("s710-cycling-metric.hrm")))
      << qPrintable(window_.recentFiles.first());
  // The whole list is compared: one question about saving, and neither the file dialog nor an
  // archive or raw-data window.
  EXPECT_EQ(host_.calls, QStringList{QStringLiteral("ChangeAbfrage")});
  EXPECT_TRUE(window_.calls.contains(QStringLiteral("SetProfileRedrawn(1)")));
  ASSERT_FALSE(window_.cursors.isEmpty());
  // The cursor may change on the way, but the last shape set has to be the default one, or the
  // window would go on looking busy after the import.
  EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
}

TEST_F(ImportDispatcherTest, ProfileFileWrittenBySaveGoesToTheProfileLoader) {
  SKIP_WITHOUT_CORPUS();
  ImportDispatcher dispatcher(host_);
  ASSERT_TRUE(ImportWith(dispatcher, kCorpusHrm));
  // Saving takes its target from the global options, so the name is set before the call. The
  // recording written is the one the import just above has loaded; without it there would be
  // nothing to compare after reading it back.
  Options.ProfileFileName = QStringLiteral("saved.kvq");
  ASSERT_TRUE(SaveProfileFile());
  const QString saved = Path(QStringLiteral("saved.kvq"));
  ASSERT_TRUE(QFileInfo::exists(saved));

  // A compressed profile may also carry the ".crp" extension.
  const QString copy = Path(QStringLiteral("copy.crp"));
  ASSERT_TRUE(QFile::copy(saved, copy));

  for (const QString& file : {saved, copy}) {
    // The recording of the first import is thrown away and the flag, the name and the refresh list
    // are cleared. What the checks below find afterwards can then only have come from reading the
    // profile file, not from what was already in memory.
    MakeFree();
    Options.RecordingLoaded = false;
    Options.ProfileFileName.clear();
    host_.afterLoad.clear();
    // The dispatcher hands it over and answers false; the loader loaded it.
    EXPECT_FALSE(ImportWith(dispatcher, file)) << qPrintable(file);
    EXPECT_EQ(dispatcher.LastKind(), ImportKind::ProfileFile);
    EXPECT_TRUE(Options.RecordingLoaded);
    EXPECT_EQ(LastSample, 293);
    EXPECT_EQ(Recording->HeartRate[293], 121);
    // Checked from the end of the path, so that the name may be kept with or without its folder.
    EXPECT_TRUE(file.endsWith(Options.ProfileFileName)) << qPrintable(Options.ProfileFileName);
    EXPECT_TRUE(host_.afterLoad.isEmpty());  // no refresh of its own
    EXPECT_TRUE(Messages().isEmpty());
  }
}

TEST_F(ImportDispatcherTest, ProfileWithWrongContentComesBackOnceAndEndsAsUnknown) {
  // The loader reports 2101 and hands the file back with noProfileLoad; the
  // second pass must not hand it over again.
  for (const char* name : {"broken.kvq", "broken.crp"}) {
    dialogs_.messages.clear();
    window_.waves.clear();
    RecordingImportHost host;
    ImportDispatcher dispatcher(host);
    // Main window imports are led into the dispatcher under test. The loader hands a refused file
    // back through the main window, and with this handler the second pass takes place for real
    // instead of being noted by the fake.
    window_.importHandler = [&dispatcher](bool a, bool b, bool c, bool d, bool e, const QString& f) {
      return dispatcher.Import(a, b, c, d, e, f);
    };
    const QString file = Write(QString::fromUtf8(name), "no profile here\r\n1\t2\r\n");
    // Import is called with an empty name as its last argument; the file comes from
    // Options.ProfilePath, because the second argument says that a file is given.
    Options.ProfilePath = file;
    const bool result = MainWindow().Import(true, true, false, false, true, QString());
    // The handler holds a reference to the dispatcher of this round of the loop, which is
    // destroyed at the end of it, so it is taken out first.
    window_.importHandler = nullptr;

    EXPECT_FALSE(result) << name;
    // The order tells the story of the two passes: the loader's refusal first, then the
    // dispatcher's answer to the file that came back. A third entry would mean that the file had
    // gone round once more.
    EXPECT_EQ(Messages(), (QStringList{kWrongProfile, kUnknown})) << name;
    // Two questions about saving stand for two passes. With one the file would not have come back,
    // with three the second pass would have handed it to the loader again.
    EXPECT_EQ(host.calls.count(QStringLiteral("ChangeAbfrage")), 2) << name;
    EXPECT_TRUE(window_.imports.isEmpty());  // the dispatcher answered, not the fake
    EXPECT_EQ(dispatcher.LastKind(), ImportKind::ProfileFile) << name;
    EXPECT_FALSE(Options.RecordingLoaded) << name;
    EXPECT_TRUE(window_.waves.contains(10)) << name;
  }
}

TEST_F(ImportDispatcherTest, ProfileMagicInAnotherFileGoesToTheLoaderUnlessTheLoaderCalled) {
  // The extension says nothing here, so the first line alone makes the file a profile. The two
  // calls below differ in their last argument, which tells the dispatcher that the loader itself
  // is calling; without it the loader and the dispatcher could send the same file to each other
  // without end.
  const QString file = Write(QStringLiteral("profile.dat2"), "TrailvexDatas\r\nbroken\r\n");
  ImportDispatcher dispatcher(host_);
  // Called by the loader: the file is unknown, nothing goes back.
  EXPECT_FALSE(ImportWith(dispatcher, file, true, true));
  EXPECT_EQ(Messages(), QStringList{kUnknown});
  EXPECT_TRUE(window_.imports.isEmpty());
  // Refused: the window keeps the tour it shows, no refresh.
  EXPECT_TRUE(host_.afterLoad.isEmpty());

  // Called from elsewhere: the loader takes it (and fails with its own report).
  dialogs_.messages.clear();
  host_.afterLoad.clear();
  EXPECT_FALSE(ImportWith(dispatcher, file));
  // The loader's own report stands in place of the general one, so just its presence is checked
  // and not its text.
  EXPECT_FALSE(Messages().contains(kUnknown));
  EXPECT_FALSE(Messages().isEmpty());
  EXPECT_TRUE(host_.afterLoad.isEmpty());
}

TEST_F(ImportDispatcherTest, UnknownFormatsAndEmptyFiles) {
  // The kind and the message are checked separately because they can differ: "bad.trp" is
  // recognised by its name as TRP and still ends as an unknown format, because its reader does not
  // load it. "quiet.txt" is the same sort of file as "hello.txt", imported without interaction,
  // and therefore ends without a box.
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
      // A file whose content is not of the kind its name says ends as an unknown format.
      {"track.gpx", "<?xml?>\r\n<gpx>\r\n", true, ImportKind::Gpx, true},
  };
  for (const auto& c : cases) {
    dialogs_.messages.clear();
    window_.waves.clear();
    host_.afterLoad.clear();
    // A new dispatcher for each row, so that LastKind cannot still hold the kind of the row
    // before.
    ImportDispatcher dispatcher(host_);
    EXPECT_FALSE(ImportWith(dispatcher, Write(QString::fromUtf8(c.name), c.data), c.interactive)) << c.name;
    EXPECT_EQ(dispatcher.LastKind(), c.kind) << c.name;
    EXPECT_EQ(Messages(), c.message ? QStringList{kUnknown} : QStringList()) << c.name;
    EXPECT_EQ(window_.waves.contains(10), c.message) << c.name;
    EXPECT_FALSE(Options.RecordingLoaded) << c.name;
    // Nothing was loaded: the window keeps what it shows.
    EXPECT_TRUE(host_.afterLoad.isEmpty()) << c.name;
  }
}

TEST_F(ImportDispatcherTest, StopsBeforeReadingWhenCancelledOrMissing) {
  ImportDispatcher dispatcher(host_);
  host_.saveAnswer = false;
  EXPECT_FALSE(ImportWith(dispatcher, kCorpusHrm));
  // -1 is the value before any detection, distinct from Unknown, which is the result of one. It
  // shows that the import ended before the file was looked at.
  EXPECT_EQ(dispatcher.LastKind(), -1);

  host_.saveAnswer = true;
  EXPECT_FALSE(ImportWith(dispatcher, Path(QStringLiteral("missing.hrm"))));
  EXPECT_EQ(dispatcher.LastKind(), -1);

  // Without a given name, a cancelled dialog.
  host_.chosen.clear();
  // The second argument is false, so no file is given and the host is asked for one. Its empty
  // answer counts as a cancelled dialog: no message and no refresh.
  EXPECT_FALSE(dispatcher.Import(true, false, true, false, true, QString()));
  EXPECT_TRUE(host_.calls.contains(QStringLiteral("Choose")));
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(host_.afterLoad.isEmpty());
}

TEST_F(ImportDispatcherTest, ChosenFileArchivesAndRawDataGoElsewhere) {
  SKIP_WITHOUT_CORPUS();
  ImportDispatcher dispatcher(host_);
  // Four bytes are enough, the signature at the start of a zip file's first entry. The archive is
  // passed on to the host by its path and need not be complete for that.
  host_.chosen = Write(QStringLiteral("pack.zip"), "PK\x03\x04");
  EXPECT_FALSE(dispatcher.Import(true, false, true, false, true, QString()));
  EXPECT_TRUE(host_.calls.contains(QStringLiteral("Archive:") + host_.chosen));

  const QString raw = Write(QStringLiteral("memory.hrz"), "data");
  host_.chosen = raw;
  EXPECT_FALSE(dispatcher.Import(true, false, true, false, true, QString()));
  EXPECT_TRUE(host_.calls.contains(QStringLiteral("Raw2:") + raw));

  // The chosen file is read like a given one.
  host_.chosen = kCorpusHrm;
  // The same call as the two before with another file chosen. This one stays with the dispatcher
  // and is read, so it answers true and is followed by one refresh.
  EXPECT_TRUE(dispatcher.Import(true, false, true, false, true, QString()));
  EXPECT_EQ(LastSample, 293);
  EXPECT_TRUE(host_.afterLoad.size() == 1);
}

TEST_F(ImportDispatcherTest, AFailingReaderReports1103Once) {
  ImportReaderRegistry registry;
  // The two ways a reader can fail: it answers Failed, or it throws. Both have to end in the same
  // single error box, with the progress bar hidden and no recording marked as loaded. A reader may
  // therefore throw without tidying up the window itself.
  registry.Register(ImportKind::PolarHrm, [](ImportContext&) { return ImportReaderResult::Failed; });
  registry.Register(ImportKind::ColumnText1,
                    [](ImportContext&) -> ImportReaderResult { throw std::runtime_error("row"); });
  const struct {
    const char* name;
    QByteArray data;
  } cases[] = {{"failed.hrm", "[Params]\r\n"}, {"thrown.txt", "0,1,2\r\n"}};
  for (const auto& c : cases) {
    // Everything the row compares is cleared first; otherwise the box or the HideProgress of the
    // first failure would satisfy the checks of the second.
    dialogs_.messages.clear();
    window_.waves.clear();
    window_.calls.clear();
    ImportDispatcher dispatcher(host_, registry);
    EXPECT_FALSE(ImportWith(dispatcher, Write(QString::fromUtf8(c.name), c.data))) << c.name;
    ASSERT_EQ(dialogs_.messages.size(), 1) << c.name;
    EXPECT_EQ(dialogs_.messages.first().kind, DialogKind::Error);
    EXPECT_EQ(dialogs_.messages.first().text, kConvertFailed);
    EXPECT_EQ(window_.waves, QList<int>{10}) << c.name;
    EXPECT_TRUE(window_.calls.contains(QStringLiteral("HideProgress"))) << c.name;
    EXPECT_FALSE(Options.RecordingLoaded);
  }
}

// A reader lets events through while it reads (a long file): an import the
// user starts meanwhile is refused, before it sets the records aside that
// the first read is reading into, and the first read ends as it would have.
TEST_F(ImportDispatcherTest, AnImportStartedWhileAFileIsReadIsRefused) {
  ImportReaderRegistry registry;
  // The reader needs the dispatcher, and the dispatcher is built from the registry that holds the
  // reader. The optional breaks this circle: the lambda refers to it by name, and it is filled
  // before the first import runs.
  std::optional<ImportDispatcher> dispatcher;
  const QString second = Write(QStringLiteral("second.hrm"), "[Params]\r\n");
  int reads = 0;
  // Starts as true so that a false afterwards proves two things, namely that the inner import was
  // tried and that it was refused.
  bool secondLoaded = true;
  registry.Register(ImportKind::PolarHrm, [&](ImportContext&) {
    // The second import starts from inside the first reader, which is what an event handled during
    // a long read amounts to. Counting first and asking for 1 keeps the reader from starting
    // another import if the second file did reach it; reads would then be 2 and the check below
    // would fail.
    if (++reads == 1) secondLoaded = ImportWith(*dispatcher, second);
    return ImportReaderResult::Loaded;
  });
  dispatcher.emplace(host_, registry);
  EXPECT_TRUE(ImportWith(*dispatcher, Write(QStringLiteral("first.hrm"), "[Params]\r\n")));
  EXPECT_FALSE(secondLoaded);
  EXPECT_EQ(reads, 1);
  EXPECT_TRUE(Options.RecordingLoaded);
  // The user is told why nothing came of the second.
  EXPECT_EQ(window_.status, FileBeingReadText());
  // The mark has to be gone once the outer import has returned, or each later import would be
  // refused as well.
  EXPECT_FALSE(FileBeingRead());
}

namespace {

// A Qt message handler is a plain function and cannot capture anything, so the list it fills is
// reached through this pointer. Null means that nobody is collecting, and warnings are then
// dropped.
QStringList* g_loggedWarnings = nullptr;

// Keeps warnings and drops all other message types, so that debug output along the way does not
// disturb the count of the lines logged.
void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg && g_loggedWarnings) *g_loggedWarnings << text;
}

}  // namespace

TEST_F(ImportDispatcherTest, AConversionFailureLogsItsReasonAndLine) {
  // A latitude that is no number on the fifth line of an overlay, and a
  // reader that can tell no line.
  ImportReaderRegistry registry;
  ImportReaderRegistry::RegisterBuiltInReaders(registry);
  registry.Register(ImportKind::ColumnText1, [](ImportContext& context) {
    return ImportConversionFailed(context, QStringLiteral("'x' ist keine Zahl"));
  });
  const QString overlay =
      Write(QStringLiteral("bad.ovl"), "[Symbol 1]\r\nTyp=3\r\nPunkte=1\r\nXKoord0=9.0\r\nYKoord0=4x8\r\n");
  const QString text = Write(QStringLiteral("bad.txt"), "0,1,2\r\n");
  QStringList logged;
  g_loggedWarnings = &logged;
  const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
  for (const QString& file : {overlay, text}) {
    ImportDispatcher dispatcher(host_, registry);
    EXPECT_FALSE(ImportWith(dispatcher, file));
  }
  // Put back before the checks, not after them. An ASSERT leaves the test at once, and the handler
  // would otherwise stay installed with a pointer to a list that no longer exists.
  qInstallMessageHandler(previous);
  g_loggedWarnings = nullptr;
  ASSERT_EQ(logged.size(), 2) << logged.join('\n').toStdString();
  EXPECT_EQ(logged[0], QStringLiteral("Import ") + QDir::toNativeSeparators(overlay) +
                           QString::fromUtf8(": Zeile 5: '4x8' ist kein gültiger Gleitkommawert"));
  EXPECT_EQ(logged[1],
            QStringLiteral("Import ") + QDir::toNativeSeparators(text) + QStringLiteral(": 'x' ist keine Zahl"));
  // The user still sees the one fixed box per import.
  ASSERT_EQ(dialogs_.messages.size(), 2);
  EXPECT_EQ(dialogs_.messages[0].text, kConvertFailed);
}

TEST_F(ImportDispatcherTest, RecordTableWithAnUnreadableRowGives1103) {
  // A record table whose row kind cannot be converted.
  const QString file =
      Write(QStringLiteral("table.txt"), "Satz\tPuls\tZeit\r\nX\t120\t10:00:00\r\nY\t121\t10:00:05\r\n");
  ImportDispatcher dispatcher(host_);
  EXPECT_FALSE(ImportWith(dispatcher, file));
  EXPECT_EQ(dispatcher.LastKind(), ImportKind::RecordTable);
  EXPECT_EQ(Messages(), QStringList{kConvertFailed});
}

// Fugawi exports whose header is followed by no data line that reads do not
// convert; a single point is an unknown format.
TEST_F(ImportDispatcherTest, FugawiExportsWithoutADataLineGive1103) {
  const struct {
    const char* name;
    const char* text;
    int kind;
    // A reference to one of the constants at the top of the file, which outlive the table. The
    // last row is the odd one out: its data line can be read, so nothing fails to convert, but a
    // single point makes no track.
    const QString& message;
  } cases[] = {
      {"header.fug", "# Each record: latitude, longitude\r\n#\r\n", ImportKind::Fugawi, kConvertFailed},
      {"header.txt", "#Jeder Datensatz\r\n", ImportKind::Fugawi, kConvertFailed},
      {"nogps.txt", "# Felder: Hoehe, Datum\r\n#\r\nkaputt\r\n", ImportKind::FugawiNoGps, kConvertFailed},
      {"nogps2.txt", "# Felder: Hoehe, Datum\r\n#\r\n", ImportKind::FugawiNoGps, kConvertFailed},
      {"one.fug", "# Each record\r\n48.5,9.25,300,20100515,101500,\r\n", ImportKind::Fugawi, kUnknown},
  };
  for (const auto& c : cases) {
    dialogs_.messages.clear();
    const QString file = Write(QString::fromLatin1(c.name), c.text);
    ImportDispatcher dispatcher(host_);
    EXPECT_FALSE(ImportWith(dispatcher, file)) << c.name;
    EXPECT_EQ(dispatcher.LastKind(), c.kind) << c.name;
    EXPECT_EQ(Messages(), QStringList{c.message}) << c.name;
  }
}

TEST_F(ImportDispatcherTest, SourceIsDeletedOnlyWhenAllowedAndSet) {
  ImportReaderRegistry registry;
  // The true at the end is the reader's permission to delete the source; the second registration
  // leaves it out. Both readers answer Loaded, because a failed import would say nothing about the
  // deletion.
  registry.Register(
      ImportKind::RecordTable, [](ImportContext&) { return ImportReaderResult::Loaded; }, true);
  registry.Register(ImportKind::PolarHrm, [](ImportContext&) { return ImportReaderResult::Loaded; });
  // The first row has all three conditions, and each further row takes away one of them: the
  // caller's flag, the user's setting, and last the permission of the reader's kind.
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
    // Called directly, since the third argument, the caller's consent to the deletion, is the one
    // under test. The import succeeds in all rows; whether the source is removed must not change
    // its answer.
    EXPECT_TRUE(dispatcher.Import(false, true, c.allow, false, true, QString())) << c.name;
    EXPECT_EQ(!QFileInfo::exists(file), c.deleted) << c.name;
  }
}

TEST_F(ImportDispatcherTest, ColumnTextLayoutsAreRouted) {
  // Registered readers see the lines as read (Windows-1252), per layout.
  ImportReaderRegistry registry;
  QStringList seen;
  for (int kind : {6, 7, 8, 9, 11}) {
    registry.Register(kind, [kind, &seen](ImportContext& context) {
      // The second line is the one to look at, as the first decides the layout. value() gives an
      // empty string where the line is missing, so a wrong split shows up in the comparison rather
      // than as an access beyond the list.
      seen << QStringLiteral("%1:").arg(kind) + context.Lines.value(1);
      return ImportReaderResult::NotLoaded;
    });
  }
  const struct {
    const char* first;
    int kind;
  } cases[] = {{"JVQTextimport Typ0", 6}, {"0,1", 7}, {"Zeit: x", 8}, {"Strecken", 9}, {"Strecke", 11}};
  for (const auto& c : cases) {
    ImportDispatcher dispatcher(host_, registry);
    // The byte F6 is "ö" in Windows-1252 and no valid UTF-8 on its own. "Höhe" in the expected
    // list therefore proves the decoding along with the route.
    ImportWith(dispatcher, Write(QStringLiteral("col.txt"), QByteArray(c.first) + "\r\nH\xF6he\r\n"), false);
    EXPECT_EQ(dispatcher.LastKind(), c.kind) << c.first;
  }
  EXPECT_EQ(seen, (QStringList{QStringLiteral("6:Höhe"), QStringLiteral("7:Höhe"), QStringLiteral("8:Höhe"),
                               QStringLiteral("9:Höhe"), QStringLiteral("11:Höhe")}));
}

TEST_F(ImportDispatcherTest, TheMainWindowAnswersImportWithItsDispatcher) {
  SKIP_WITHOUT_CORPUS();
  RecordingImportHost host;
  ImportDispatcher dispatcher(host);
  {
    TFormTrailvex form;  // registers itself as the main-window services
    ASSERT_EQ(&MainWindow(), static_cast<MainWindowServices*>(&form));
    Options.ProfilePath = kCorpusHrm;
    // The form already answers for the main window but has nothing to pass the import to, so the
    // answer is false and the host hears nothing. This is why the refresh count below is 1 and not
    // 2.
    EXPECT_FALSE(MainWindow().Import(true, true, false, false, true, QString()));  // no dispatcher yet
    form.SetImportDispatcher(&dispatcher);
    EXPECT_TRUE(MainWindow().Import(true, true, false, false, true, QString()));
    EXPECT_EQ(host.afterLoad.size(), 1);
    EXPECT_EQ(dispatcher.LastKind(), ImportKind::PolarHrm);
  }
  // The form replaced the fixture's fake window when it was built and is destroyed at the end of
  // the block above. The fake is put back here so that whatever asks for the main window next
  // finds an existing object.
  SetMainWindowServices(&window_);
  EXPECT_TRUE(window_.imports.isEmpty());
}

// ---- The steps before the readers --------------------------------------------------------

TEST_F(ImportDispatcherTest, ShortXmlFilesAreBrokenIntoTagLines) {
  ImportReaderRegistry registry;
  QList<ReaderCall> read;
  RegisterProbes(registry, {13, 22, 24, 27, 30}, read);
  // CRS and HST files are not read at all without a chosen track, and a TCX file with one goes by
  // the detected kind, 3 leading to the history reader. With these two values each row reaches the
  // probe of its own kind.
  host_.chooserSelection = {QStringLiteral("Track 1")};
  host_.listedKind = 3;  // a TCX history
  const QByteArray oneLine = "<?xml version=\"1.0\"?><Db><Lap><T a=\"1\"/></Lap></Db>";
  const QStringList broken{QStringLiteral("<?xml version=\"1.0\"?>"),
                           QStringLiteral("<Db>"),
                           QStringLiteral("<Lap>"),
                           QStringLiteral("<T a=\"1\"/>"),
                           QStringLiteral("</Lap>"),
                           QStringLiteral("</Db>")};
  const struct {
    const char* name;
    QByteArray data;
    int kind;
    QStringList lines;
  } cases[] = {
      {"one.tcx", oneLine, 27, broken},
      {"one.hst", oneLine, 24, broken},
      {"one.crs", oneLine, 22, broken},
      {"one.gpx", oneLine, 13, broken},
      {"two.tcx", "<a><b>\r\n<c/></b></a>", 27, {"<a>", "<b>", "<c/>", "</b>", "</a>"}},
      // Three lines and more break as well, whatever the kind.
      {"three.hst", "<a><b>\r\n<c/>\r\n</b></a>\r\n", 24, {"<a>", "<b>", "<c/>", "</b>", "</a>"}},
      {"three.gpx", "<a><b>\r\n<c/>\r\n</b></a>\r\n", 13, {"<a>", "<b>", "<c/>", "</b>", "</a>"}},
      {"comment.tcx", "<a><!-- c --><b/>", 27, {"<a>", "<!-- c -->", "<b/>"}},
      // SLF files always break, comments kept on their line.
      {"log.slf",
       "<Log><!-- c --><E/></Log>\r\n<x/>\r\n<y/>\r\n",
       30,
       {"<Log><!-- c -->", "<E/>", "</Log>", "<x/>", "<y/>"}},
  };
  for (const auto& c : cases) {
    // A new list for each file, so that the size of 1 below means that this file reached one
    // reader, once.
    read.clear();
    ImportDispatcher dispatcher(host_, registry);
    ImportWith(dispatcher, Write(QString::fromUtf8(c.name), c.data), false);
    EXPECT_EQ(dispatcher.LastKind(), c.kind) << c.name;
    ASSERT_EQ(read.size(), 1) << c.name;
    EXPECT_EQ(read.first().kind, c.kind) << c.name;
    EXPECT_EQ(read.first().lines, c.lines) << c.name;
    // The reader reads the stream of tag lines, not the file's bytes.
    EXPECT_TRUE(read.first().bytes.isEmpty()) << c.name;
  }
}

TEST_F(ImportDispatcherTest, EveryGpxFileOfTheCorpusReachesItsReaderInTagLines) {
  SKIP_WITHOUT_CORPUS();
  ImportReaderRegistry registry;
  QList<ReaderCall> read;
  // Just the GPX probe is registered. A file taken for another kind would reach no reader and fail
  // at the size check instead of being read by some other route.
  RegisterProbes(registry, {ImportKind::Gpx}, read);
  const QDir folder((TestCorpusDir() + QStringLiteral("/gpx")));
  const QStringList files = folder.entryList({QStringLiteral("*.gpx")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    read.clear();
    const QString file = folder.filePath(name);
    const QByteArray bytes = ReadAll(file);
    ImportDispatcher dispatcher(host_, registry);
    ImportWith(dispatcher, file, false);
    ASSERT_EQ(read.size(), 1) << qPrintable(name);
    const QStringList& lines = read.first().lines;
    // The host's chooser confirms without a track. A GPX file is read all the same, unlike a
    // course or an HST history, for which no chosen track means no reading.
    EXPECT_TRUE(read.first().tracks.isEmpty());  // no track chosen
    // The reader reads the file's tag lines as a stream, its bytes are not
    // held: every tag boundary starts a line and no character is missing.
    EXPECT_TRUE(read.first().bytes.isEmpty()) << qPrintable(name);
    ASSERT_FALSE(lines.isEmpty()) << qPrintable(name);
    for (const QString& line : lines)
      EXPECT_FALSE(line.contains(QStringLiteral("><"))) << qPrintable(name) << ": " << qPrintable(line.left(80));
    // The expected lines are computed from the file's bytes in memory, and the reader's come
    // through the dispatcher's stream. Equality shows that it makes no difference to the result
    // which of the two ways the lines take.
    EXPECT_EQ(lines, GpsLines::FromXmlBytes(bytes).toStringList()) << qPrintable(name);
  }
  // The one-line Oregon file is among them.
  EXPECT_TRUE(files.contains(QStringLiteral("bike-tour-garmin-oregon-with-heartrate.gpx")));
}

// A zip archive written from the given members (name, bytes).
QString WriteArchive(const QString& folder, const QString& name, const QList<QPair<QString, QByteArray>>& members) {
  // The contents go to files numbered 0, 1, 2 and so on, and the member names are handed over
  // separately. Members may thus carry folders or differ just in case, and they stand in the
  // archive in the order given. A second archive reuses the same part files, which does no harm,
  // as the first is finished by then.
  QStringList files;
  QStringList names;
  QDir().mkpath(folder + QStringLiteral("/parts"));
  for (int i = 0; i < members.size(); ++i) {
    const QString part = folder + QStringLiteral("/parts/%1").arg(i);
    EXPECT_TRUE(WriteFile(part, members[i].second));
    files << part;
    names << members[i].first;
  }
  const QString archive = folder + QLatin1Char('/') + name;
  EXPECT_TRUE(CreateZip(archive, files, names));
  return archive;
}

TEST_F(ImportDispatcherTest, ArchivesHandTheirFirstMatchingMemberToTheReader) {
  ImportReaderRegistry registry;
  QList<ReaderCall> read;
  RegisterProbes(registry, {ImportKind::Kml, ImportKind::SuuntoSte}, read);
  const QByteArray kml = "<kml>\r\n<Placemark/>\r\n</kml>\r\n";
  const QByteArray steXml = "<?xml version=\"1.0\"?>\r\n<header/>\r\n";
  // The first ".kml" at the root in the archive's order: not the one in the
  // sub-folder, nor the one that comes first by name.
  const QString kmz = WriteArchive(folder_, QStringLiteral("tour.kmz"),
                                   {{QStringLiteral("readme.txt"), "text"},
                                    {QStringLiteral("files/c.kml"), "<deeper/>"},
                                    {QStringLiteral("b.KML"), kml},
                                    {QStringLiteral("A.kml"), "<other/>"}});
  // The XML member is the one wanted here; the binary log beside it must not be taken.
  const QString ste = WriteArchive(folder_, QStringLiteral("log.ste"),
                                   {{QStringLiteral("log.xml"), steXml}, {QStringLiteral("log.bin"), "binary"}});
  const QString noKml = WriteArchive(folder_, QStringLiteral("empty.kmz"), {{QStringLiteral("doc.txt"), "<kml/>"}});
  // Has the extension of an archive but is plain text. Unpacking is tried, which shows the
  // progress bar, and the file's own lines then go to the reader as if it were a KML file.
  const QString notZip = Write(QStringLiteral("plain.kmz"), "<kml>\r\n</kml>\r\n");
  const QString plainKml = Write(QStringLiteral("plain.kml"), "<kml>\r\n</kml>\r\n");
  const struct {
    QString file;
    int kind;
    QByteArray bytes;  // what the reader is handed
    bool unpacked;
    bool asLines;  // the bytes as lines (else the KML lines as a stream, no bytes)
  } cases[] = {
      {kmz, ImportKind::Kml, kml, true, false},
      {ste, ImportKind::SuuntoSte, steXml, true, true},
      {noKml, ImportKind::Kml, ReadAll(noKml), true, false},  // the archive's own lines stay
      {notZip, ImportKind::Kml, ReadAll(notZip), true, false},
      {plainKml, ImportKind::Kml, ReadAll(plainKml), false, false},
  };

  // The member is read into memory: nothing reaches the disk, TMPDIR
  // included.
  const QString scratch = folder_ + QStringLiteral("scratch");
  ASSERT_TRUE(QDir().mkpath(scratch));
  // TMPDIR belongs to the whole process, so the old value is kept for the end of the test.
  // Pointing it at an empty folder of its own makes each temporary file stand out.
  const QByteArray savedTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", scratch.toLocal8Bit());
  QStringList seenDuringUnpack;
  // Looks into the folder at each step of the bar. A file written and removed again within the
  // unpacking would be gone by the check after the import, and this catches it while it exists.
  window_.onProgress = [&] {
    QDirIterator it(scratch, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) seenDuringUnpack << QFileInfo(it.next()).fileName();
  };
  window_.panels[3] = QStringLiteral("Datenpunkte: 12");
  for (const auto& c : cases) {
    read.clear();
    seenDuringUnpack.clear();
    window_.progress.clear();
    window_.calls.clear();
    ImportDispatcher dispatcher(host_, registry);
    ImportWith(dispatcher, c.file, false);
    EXPECT_EQ(dispatcher.LastKind(), c.kind) << qPrintable(c.file);
    ASSERT_EQ(read.size(), 1) << qPrintable(c.file);
    // A KML member is read as a stream of its lines, an STE member as lines.
    EXPECT_EQ(read.first().bytes, c.asLines ? c.bytes : QByteArray()) << qPrintable(c.file);
    // An STE member is compared with its plain text lines. For the KML kinds the expected lines
    // are worked out from the bytes, which for an archive without a matching member are the
    // archive's own.
    EXPECT_EQ(read.first().lines, c.asLines ? TextToList(c.bytes) : KmlMemberLines(c.bytes)) << qPrintable(c.file);
    // Nothing is left of the unpacking, and the status bar is as before.
    EXPECT_TRUE(QDir(scratch).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    // The panel text was set before the loop. Unpacking may use the status bar for its own display
    // but has to put back what it found.
    EXPECT_EQ(window_.panels.value(3), QStringLiteral("Datenpunkte: 12"));
    if (!c.unpacked) {
      EXPECT_TRUE(window_.progress.isEmpty());
      continue;
    }
    ASSERT_FALSE(window_.progress.isEmpty()) << qPrintable(c.file);
    // The range of the bar depends on the number of members: "tour.kmz" has four, so it opens with
    // 0 of 10004. The file that is no archive has no entries and opens with 0 of 10000.
    const int members = int(ListZipEntries(c.file).size());
    EXPECT_EQ(window_.progress.first(), qMakePair(0, members + 10000)) << qPrintable(c.file);
    // Up to the full bar when the member was read.
    if (c.bytes != ReadAll(c.file)) {
      // Checked where a member was really read, which the row tells by expecting other bytes than
      // those of the file itself. For the archive without a KML member and the plain text the
      // condition is false.
      EXPECT_TRUE(window_.progress.contains(qMakePair(10001, members + 10000))) << qPrintable(c.file);
    }
    EXPECT_EQ(window_.progress.last(), qMakePair(0, 100));
    EXPECT_EQ(window_.calls.count(QStringLiteral("HideProgress")), 1);
    EXPECT_TRUE(seenDuringUnpack.isEmpty()) << qPrintable(seenDuringUnpack.join(u','));
  }
  window_.onProgress = nullptr;
  qputenv("TMPDIR", savedTmp);
  // qgetenv gives an empty array for a variable that is not set, so the line above would leave
  // TMPDIR set but empty. Removing it in that case brings back the state from before the test.
  if (savedTmp.isEmpty()) qunsetenv("TMPDIR");
}

TEST_F(ImportDispatcherTest, EscapeStopsTheUnpacking) {
  ImportReaderRegistry registry;
  QList<ReaderCall> read;
  RegisterProbes(registry, {ImportKind::Kml}, read);
  const QString kmz = WriteArchive(folder_, QStringLiteral("tour.kmz"), {{QStringLiteral("doc.kml"), "<kml/>"}});
  // A plain object without any part in the import. The key is sent to it to show that Escape
  // counts wherever it arrives, not just in a certain window.
  QObject anyWidget;
  window_.onProgress = [&anyWidget] {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&anyWidget, &escape);
  };
  ImportDispatcher dispatcher(host_, registry);
  ImportWith(dispatcher, kmz, false);
  window_.onProgress = nullptr;
  ASSERT_EQ(read.size(), 1);
  // The member was never read: the reader gets the archive's own lines.
  EXPECT_TRUE(read.first().bytes.isEmpty());
  // Stopping the unpacking does not stop the import: the reader still runs once, on the raw lines
  // of the archive. That these are not the lines of the member "<kml/>" shows that the key took
  // effect before it was read.
  EXPECT_EQ(read.first().lines, KmlMemberLines(ReadAll(kmz)));
  EXPECT_TRUE(window_.calls.contains(QStringLiteral("HideProgress")));
  ASSERT_FALSE(window_.cursors.isEmpty());
  EXPECT_TRUE(window_.cursors.contains(CursorShape::PageAnimation));
  EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
}

TEST_F(ImportDispatcherTest, AKmzOfFourHundredMegabytesIsRefusedWithItsReason) {
  ImportReaderRegistry registry;
  QList<ReaderCall> read;
  RegisterProbes(registry, {ImportKind::Kml}, read);
  const QString kmz = folder_ + QStringLiteral("empty.kmz");
  // The block is 2 bytes times 524288, that is 1 MB of line ends, and 400 of them make up the
  // member. So regular a content packs very small, and the archive itself stays cheap to write.
  ASSERT_TRUE(WriteBombArchive(kmz, DeflateRepeated(QByteArray("\r\n").repeated(1 << 19), 400), {{"doc.kml"}}));
  // Taken before the dispatcher runs, so that the limit below applies to what the import adds and
  // not to what the test program already holds.
  const qint64 resident = ResidentBytes(false);
  const bool peak = ResetPeakResident();
  ImportDispatcher dispatcher(host_, registry);
  ImportWith(dispatcher, kmz, true);
  // The peak can be measured only where it could be reset; otherwise an earlier high point would
  // count against this import. The limit of 200 MB is half of the unpacked size, so holding the
  // whole member in memory would break it.
  if (peak) {
    EXPECT_LT(ResidentBytes(true) - resident, 200 * 1024 * 1024);
  }
  // No reader sees it, and the one message says why.
  EXPECT_TRUE(read.isEmpty());
  EXPECT_FALSE(Options.RecordingLoaded);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(
      dialogs_.messages[0].text,
      QStringLiteral("\rDas Archiv ") + QDir::toNativeSeparators(kmz) +
          QStringLiteral(" wird nicht importiert:\r\nDer Eintrag 'doc.kml' ist entpackt zu groß (mehr als 32 MB)."));
  // Hidden entries are listed too: the archive must be the one thing in the folder, with no
  // remains of an unpacking that was broken off.
  EXPECT_EQ(QDir(folder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("empty.kmz")});
}

TEST_F(ImportDispatcherTest, TheTrackChooserDecidesWhichReaderRuns) {
  ImportReaderRegistry registry;
  QList<ReaderCall> read;
  RegisterProbes(registry, {13, 14, 22, 24, 27}, read);
  const QByteArray xml = "<a>\r\n<b/>\r\n</a>\r\n";
  const QStringList second{QStringLiteral("T2")};
  // Names for the three possible outcomes, since the table could not tell apart a cancelled
  // import, which stays silent, from one that found nothing.
  enum Message { None, Unknown, NoTrack };
  const struct {
    const char* name;
    int detected;
    bool ok;
    QStringList chosen;
    // The chooser is asked with a number of its own for each extension: 11 for GPX, 10 for TRK, 0
    // for CRS, 1 for HST and 2 for TCX. For TCX the answer may differ from the question: asked
    // with 2, a detected 3 leads to the history reader and a detected 5 to none.
    int requested;
    int reader;  // -1 none
    Message message;
  } cases[] = {
      {"t.gpx", 11, true, {}, 11, 13, Unknown},  // none listed: read all the same
      {"t.gpx", 11, true, second, 11, 13, Unknown},
      {"t.gpx", 11, false, second, 11, -1, None},  // cancelled knowingly
      {"t.trk", 10, false, second, 10, -1, None},
      {"t.trk", 10, true, {}, 10, 14, Unknown},
      {"t.crs", 0, true, {}, 0, -1, Unknown},  // no track chosen, nothing read
      {"t.crs", 0, true, second, 0, 22, Unknown},
      {"t.crs", 0, false, second, 0, -1, None},
      {"t.hst", 1, true, {}, 1, -1, Unknown},
      {"t.hst", 1, true, second, 1, 24, Unknown},
      {"t.hst", 1, false, second, 1, -1, None},
      // TCX: without tracks the history reader; a failed one means no track.
      {"t.tcx", 2, true, {}, 2, 27, NoTrack},
      {"t.tcx", 2, true, second, 2, 22, Unknown},  // a course
      {"t.tcx", 3, true, second, 2, 27, Unknown},  // a history
      {"t.tcx", 5, true, second, 2, -1, Unknown},
      {"t.tcx", 3, false, second, 2, -1, None},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(c.name) + " detected " + std::to_string(c.detected) + " chosen " +
                              std::to_string(c.chosen.size()) + (c.ok ? " OK" : " cancel");
    read.clear();
    dialogs_.messages.clear();
    host_.requestedKinds.clear();
    host_.listedKind = c.detected;
    host_.chooserOk = c.ok;
    host_.chooserSelection = c.chosen;
    ImportDispatcher dispatcher(host_, registry);
    // False in all rows, since the probes answer NotLoaded even where they run. Which reader ran
    // is told by the list of calls and not by the result.
    EXPECT_FALSE(ImportWith(dispatcher, Write(QString::fromUtf8(c.name), xml))) << label;
    EXPECT_EQ(host_.requestedKinds, QList<int>{c.requested}) << label;
    if (c.reader < 0) {
      EXPECT_TRUE(read.isEmpty()) << label;
    } else {
      ASSERT_EQ(read.size(), 1) << label;
      EXPECT_EQ(read.first().kind, c.reader) << label;
      // The chosen tracks have to reach the reader unchanged. In the GPX row without a track the
      // empty list is what it gets.
      EXPECT_EQ(read.first().tracks, c.chosen) << label;
    }
    const QStringList expected = c.message == None      ? QStringList()
                                 : c.message == Unknown ? QStringList{kUnknown}
                                                        : QStringList{kNoTrack};
    EXPECT_EQ(Messages(), expected) << label;
  }
}

TEST_F(ImportDispatcherTest, GpsCourseAndHistoryFilesGetADatedProfileName) {
  ImportReaderRegistry registry;
  QList<ReaderCall> read;
  // The probes answer Loaded here, because the profile name is told to the host in the refresh
  // that follows a load. No samples are needed for that.
  RegisterProbes(registry, {13, 22, 24, 27}, read, ImportReaderResult::Loaded);
  host_.chooserSelection = {QStringLiteral("T1")};
  host_.listedKind = 3;
  const QString dated = folder_ + QStringLiteral("GPS_") + DatedFileName(QStringLiteral(".kvq"));
  // CRS, HST and TCX files share the name built from the date, while a GPX file keeps its own
  // although it is a GPS track just as well. The chooser's answer is the same for all four, so the
  // difference comes from the kind alone.
  const struct {
    const char* name;
    QString profile;
  } cases[] = {
      {"ride.crs", dated},
      {"ride.hst", dated},
      {"ride.tcx", dated},
      {"ride.gpx", folder_ + QStringLiteral("ride.kvq")},  // named after the source
  };
  for (const auto& c : cases) {
    host_.afterLoad.clear();
    ImportDispatcher dispatcher(host_, registry);
    const QString file = Write(QString::fromUtf8(c.name), "<a>\r\n<b/>\r\n</a>\r\n");
    EXPECT_TRUE(ImportWith(dispatcher, file)) << c.name;
    EXPECT_EQ(host_.afterLoad, QStringList{c.profile}) << c.name;
    EXPECT_EQ(dispatcher.ProfileName(), c.profile) << c.name;
  }
}

TEST_F(ImportDispatcherTest, CourseHeaderFilesAskForTheStartAltitude) {
  ImportReaderRegistry registry;
  QList<ReaderCall> read;
  RegisterProbes(registry, {ImportKind::CourseHeader}, read);
  const QString file = Write(QStringLiteral("course.crs"), "[COURSE HEADER]\r\nUNITS = METRIC\r\n");
  // The answer has to be a whole number, and negative ones are fine. "12,5" and "hoch" cannot be
  // converted and give 0, as does a cancelled box; none of them stops the import, for the reader
  // is called in all rows.
  const struct {
    bool interactive;
    const char* answer;  // nullptr: cancelled
    int altitude;
  } cases[] = {
      {true, "250", 250}, {true, "-12", -12}, {true, "12,5", 0},
      {true, "hoch", 0},  {true, nullptr, 0}, {false, "250", 0},
  };
  for (const auto& c : cases) {
    read.clear();
    dialogs_.questions.clear();
    dialogs_.proposed.clear();
    dialogs_.inputs.clear();
    // With nothing queued the fake box counts as cancelled. The row without interaction does queue
    // "250", so its altitude of 0 shows that the answer was not fetched.
    if (c.answer) dialogs_.inputs << QString::fromUtf8(c.answer);
    ImportDispatcher dispatcher(host_, registry);
    ImportWith(dispatcher, file, c.interactive);
    // The file is named ".crs" like a Garmin course. Its first line decides the kind, ahead of the
    // extension.
    EXPECT_EQ(dispatcher.LastKind(), ImportKind::CourseHeader);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first().startAltitude, c.altitude) << (c.answer ? c.answer : "cancel");
    if (!c.interactive) {
      EXPECT_TRUE(dialogs_.questions.isEmpty());
      continue;
    }
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(dialogs_.questions.first().title, QStringLiteral("Starthöhe zuweisen"));
    EXPECT_EQ(dialogs_.questions.first().text, QStringLiteral("Starthöhe eingeben"));
    EXPECT_EQ(dialogs_.proposed, QStringList{QStringLiteral("0")});
  }
}

TEST_F(ImportDispatcherTest, HacTronicReaderReadsTheFileItself) {
  ImportReaderRegistry registry;
  QList<ReaderCall> read;
  RegisterProbes(registry, {ImportKind::HacTronic}, read);
  ImportDispatcher dispatcher(host_, registry);
  ImportWith(dispatcher, Write(QStringLiteral("t.tur"), "HACtronic - Tour\r\n3\r\n"), false);
  ASSERT_EQ(read.size(), 1);
  // Neither lines nor bytes are prepared for this kind. A reader registered for it has to open the
  // file by its name; what the other readers find in the context is empty here.
  EXPECT_TRUE(read.first().lines.isEmpty());
  EXPECT_TRUE(read.first().bytes.isEmpty());
}

TEST_F(ImportDispatcherTest, RawDataGoesOnByZipFileKindAndKeepsTheLoadedRecording) {
  const struct {
    const char* name;
    QByteArray data;
    // For ".dat" and ".daz" the content decides: a zip signature at the start gives 1, anything
    // else, an empty file included, gives 0. For ".hrz" the number is 2 whatever the content. The
    // case of the extension does not matter.
    int rawKind;
  } cases[] = {
      {"memory.dat", "ciclo memory", 0},
      {"memory.DAT", QByteArray("PK\x03\x04zip", 7), 1},
      {"cm.daz", QByteArray("PK\x03\x04zip", 7), 1},
      {"cm.daz", "no zip archive", 0},  // goes to the Ciclo import
      {"empty.daz", "", 0},
      {"polar.hrz", "any content", 2},
      {"polar.HRZ", QByteArray("PK\x03\x04zip", 7), 2},
  };
  for (const auto& c : cases) {
    // Whatever was loaded stays: the file went to another window.
    LastSample = 5;
    Options.RecordingLoaded = true;
    host_.calls.clear();
    host_.afterLoad.clear();
    const QString file = Write(QString::fromUtf8(c.name), c.data);
    ImportDispatcher dispatcher(host_, noReaders_);
    EXPECT_FALSE(ImportWith(dispatcher, file)) << c.name;
    // The question about saving comes before the hand-over, and nothing follows it. The answer is
    // false all the same, because this dispatcher loaded no recording.
    EXPECT_EQ(host_.calls,
              (QStringList{QStringLiteral("ChangeAbfrage"), QStringLiteral("Raw%1:").arg(c.rawKind) + file}))
        << c.name;
    EXPECT_EQ(LastSample, 5) << c.name;
    EXPECT_TRUE(Options.RecordingLoaded) << c.name;
    EXPECT_TRUE(host_.afterLoad.isEmpty());
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
  }
}

TEST_F(ImportDispatcherTest, EveryWayOutEndsWithTheDefaultCursor) {
  const QString archive = Write(QStringLiteral("pack.zip"), "PK\x03\x04");
  const struct {
    const char* label;
    bool save;
    bool given;
    QString file;
  } cases[] = {
      {"save cancelled", false, true, Path(QStringLiteral("x.hrm"))},
      {"dialog cancelled", true, false, QString()},
      {"archive", true, false, archive},
      {"missing", true, true, Path(QStringLiteral("missing.hrm"))},
      {"unknown", true, true, Write(QStringLiteral("u.txt"), "hello\r\n")},
  };
  for (const auto& c : cases) {
    window_.cursors.clear();
    host_.saveAnswer = c.save;
    // The file is put in both places an import can take it from, the host's dialog and
    // Options.ProfilePath. The given flag of the row decides which one is used.
    host_.chosen = c.file;
    Options.ProfilePath = c.file;
    ImportDispatcher dispatcher(host_, noReaders_);
    EXPECT_FALSE(dispatcher.Import(true, c.given, false, false, false, QString())) << c.label;
    // The list holds a single entry, so the default shape is set once on each of these ways out,
    // including those that end before a file is opened.
    EXPECT_EQ(window_.cursors, QList<CursorShape>{CursorShape::Default}) << c.label;
  }
}

TEST_F(ImportDispatcherTest, TheRecordingLoadedBeforeStaysUnlessAFileIsLoaded) {
  ImportReaderRegistry loads;
  // Sets the sample index as a real reader would, so that a load can be told from the 5 put there
  // before. The old recording has to make room for a file that loads and for no other outcome.
  loads.Register(ImportKind::PolarHrm, [](ImportContext&) {
    LastSample = 0;
    return ImportReaderResult::Loaded;
  });
  const struct {
    const char* label;
    bool save;
    QString file;
    // A reference, so each row can name its own registry; both live longer than the table.
    const ImportReaderRegistry& registry;
    bool cleared;
  } cases[] = {
      {"save cancelled", false, Write(QStringLiteral("a.txt"), "hello\r\n"), noReaders_, false},
      {"missing", true, Path(QStringLiteral("missing.txt")), noReaders_, false},
      {"read and refused", true, Write(QStringLiteral("b.txt"), "hello\r\n"), noReaders_, false},
      {"read and loaded", true, Write(QStringLiteral("c.hrm"), "[Params]\r\n"), loads, true},
  };
  for (const auto& c : cases) {
    LastSample = 5;
    Options.RecordingLoaded = true;
    host_.saveAnswer = c.save;
    ImportDispatcher dispatcher(host_, c.registry);
    ImportWith(dispatcher, c.file, false);
    // The old recording counts as kept when the index and the flag are both as before. The loaded
    // row fails the first half, because its reader sets the index to 0, although the flag is true
    // again.
    EXPECT_EQ(LastSample == 5 && Options.RecordingLoaded, !c.cleared) << c.label;
  }
}

// ---- The open dialog -----------------------------------------------------------------------

TEST_F(ImportDispatcherTest, TheOpenDialogKeepsTheChosenFilter) {
  // Overrides just the save question and the refresh and leaves ChooseImportFile to the base
  // class, whose real open dialog is the subject here. RecordingImportHost would answer in its
  // place.
  class DialogHost : public ImportHost {
   public:
    bool ChangeAbfrage() override { return true; }
    void AfterProfileLoaded(const QString&, bool) override {}
  } host;
  const QString file = Write(QStringLiteral("a.txt"), "hello\r\n");
  const struct {
    int before;
    QString chosen;
    int switched;  // the filter the user ends with, 0 for none
    int after;
  } cases[] = {
      {14, file, 2, 2},
      {2, file, 0, 2},
      {5, QString(), 9, 5},  // cancelled: kept as before
      {0, file, 19, 19},
  };
  for (const auto& c : cases) {
    // The setting is global and is both the filter the dialog opens with and the place where the
    // user's choice is kept. Each row sets it anew, since the row before may have changed it.
    LooseSettings.OpenFilterIndex = c.before;
    dialogs_.openFilters.clear();
    dialogs_.openFilterIndexes.clear();
    dialogs_.questions.clear();
    dialogs_.files.clear();
    dialogs_.files << c.chosen;
    dialogs_.chosenFilterIndex = c.switched;
    ImportDispatcher dispatcher(host, noReaders_);
    dispatcher.Import(true, false, true, false, false, QString());
    EXPECT_EQ(dialogs_.openFilterIndexes, QList<int>{c.before});
    EXPECT_EQ(dialogs_.openFilters, QStringList{ImportFileFilter()});
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(dialogs_.questions.first().title, QStringLiteral("Tourdaten Importieren"));
    // The new filter is taken over when a file was chosen. In the cancelled row the user had
    // switched to 9, and the 5 from before stays.
    EXPECT_EQ(LooseSettings.OpenFilterIndex, c.after) << c.before << "->" << c.switched;
  }
}

TEST(ImportFilterTest, EveryEntryOfTheImportFilterWorksInQt) {
  // The filter text is converted to a list in Qt's form. There the patterns of an entry are
  // separated by blanks and not by semicolons, and each is listed in lower and upper case, so that
  // files are found where names are case-sensitive.
  const QStringList entries = QtFilterList(ImportFileFilter());
  ASSERT_EQ(entries.size(), 20);
  const struct {
    int index;
    const char* entry;
  } cases[] = {
      {1, "Polar HRM-Dateien (*.hrm *.HRM)"},
      {8, "Zip-Dateien (*.zip *.ZIP)"},
      {18, "Google Earth Dateien (*.kml *.KML *.kmz *.KMZ)"},
      {19, "iBike CSV-Dateien (*.csv *.CSV)"},
  };
  for (const auto& c : cases) EXPECT_EQ(entries[c.index], QString::fromUtf8(c.entry));
  EXPECT_TRUE(entries[0].startsWith(QStringLiteral("Alle unterstützten Formate (*.hrm *.HRM ")));
  for (const char* pattern : {"*.tur", "*.TUR", "*.ste", "*.STE", "*.slf", "*.SLF"})
    EXPECT_TRUE(entries[0].contains(QLatin1String(pattern))) << pattern;
  // A semicolon left in an entry would be part of a pattern for Qt, and that entry would match no
  // ordinary file.
  for (const QString& entry : entries) EXPECT_FALSE(entry.contains(QLatin1Char(';'))) << qPrintable(entry);
}

// ---- Real files ----------------------------------------------------------------------------

TEST_F(ImportDispatcherTest, EveryCorpusFileEndsWithItsKindAndARecordingOrAMessage) {
  SKIP_WITHOUT_CORPUS();
  // samples: the recording's sample count, or -1 for the unknown-format
  // message (the file is of another format than its name says), -2 for the no-track-data message, -3 for
  // the conversion error.
  const struct {
    const char* file;
    int kind;
    // A count, while LastSample is an index, hence the + 1 in the comparison below. The negative
    // values name the message expected instead, and their sign alone tells that nothing may be
    // loaded.
    int samples;
  } table[] = {
      {"crs/Christmas.crs", ImportKind::CourseHeader, 80},  // blank-separated columns
      {"crs/Kilo.crs", ImportKind::CourseHeader, 5},
      {"fit-negative/2012_02_05_09_03_59.fit", ImportKind::Unknown, -1},
      {"fit-negative/Garmin_Fenix_6-Running.fit", ImportKind::Unknown, -1},
      {"fugawi/fugawi.notime.txt", ImportKind::Unknown, -1},
      {"fugawi/fugawi.txt", ImportKind::Unknown, -1},  // no Fugawi marker in line 1
      {"gpx/Move_2014_01_16_19_48_44.gpx", ImportKind::Gpx, 669},
      {"gpx/basecamp.gpx", ImportKind::Gpx, 7},  // the chooser's preselected track
      {"gpx/bike-tour-garmin-oregon-with-heartrate.gpx", ImportKind::Gpx, 204},
      {"gpx/bike-tour-gpsies.gpx", ImportKind::Gpx, 199},
      {"hrm/09052101.hrm", ImportKind::PolarHrm, 843},
      {"hrm/s410-sample.hrm", ImportKind::PolarHrm, 110},
      {"hrm/s710-cycling-english.hrm", ImportKind::PolarHrm, 205},
      {"hrm/s710-cycling-metric.hrm", ImportKind::PolarHrm, 294},
      {"kml/earth-expertgps.kml", ImportKind::Kml, 110},  // track and route
      {"kml/opentracks.kml", ImportKind::Kml, -1},        // gx:Track, no coordinate block
      {"kml/segmented_tracks.kml", ImportKind::Kml, 46},
      {"kml/skydrop.kml", ImportKind::Kml, 1329},
      {"ovl/ggv_bin-sample-v2.ovl", ImportKind::Ovl, -1},  // binary overlay
      {"ovl/ggv_ovl.ovl", ImportKind::Ovl, 37},            // the polyline of symbol 1
      {"pcx5/compegps.trk", ImportKind::Pcx5, -1},
      {"pcx5/dusky.trk", ImportKind::Pcx5, -1},
      {"pcx5/pcx.trk", ImportKind::Pcx5, 64},
      {"sdf-other/stmsdf-route.sdf", ImportKind::SuuntoSdf, -1},
      {"sdf-other/stmsdf-track.sdf", ImportKind::SuuntoSdf, -1},
      {"slf/Issue356-Test.slf", ImportKind::SigmaSlf, -1},
      {"slf/Log_100502_0951.slf", ImportKind::SigmaSlf, 254},
      {"slf/sigmaROX10example.slf", ImportKind::SigmaSlf, -1},
      {"tcx/Forerunner305-Running-NoHeartrate-1Lap.tcx", ImportKind::Tcx, 379},
      {"tcx/Forerunner405-Running_CadenceSensor.tcx", ImportKind::Tcx, 270},
      // Courses: this host's chooser lists nothing, so the history reader
      // runs and finds no activity.
      {"tcx/course.tcx", ImportKind::Tcx, -2},
      {"tcx/gtrnctr-readcp.tcx", ImportKind::Tcx, -2},
      {"tur/hac4-alt.tur", ImportKind::HacTronic, 669},
      {"tur/pailheres.tur", ImportKind::HacTronic, 453},
  };
  // The refusals of a layout the readers do not read name it in a line of
  // their own.
  const QString fit = QStringLiteral("\r\rFIT-Dateien (.fit) von Garmin und anderen Geräten werden nicht gelesen.");
  // Files whose refusal has more to say than the general text. value() gives an empty string for a
  // file not listed here, so the plain message is expected for all the others and a stray extra
  // line would fail.
  const QMap<QString, QString> layoutLines = {
      {QStringLiteral("fit-negative/2012_02_05_09_03_59.fit"), fit},
      {QStringLiteral("fit-negative/Garmin_Fenix_6-Running.fit"), fit},
      {QStringLiteral("kml/opentracks.kml"),
       QStringLiteral("\r\rKML- und KMZ-Dateien, deren Track nur ein gx:Track ist (ohne LineString mit Koordinaten), "
                      "werden nicht gelesen.")},
      {QStringLiteral("slf/Issue356-Test.slf"),
       QStringLiteral("\r\rSigma-Protokolle der neueren Sigma-Software (<Log revision=\"210\">) werden nicht gelesen.")},
      {QStringLiteral("slf/sigmaROX10example.slf"),
       QStringLiteral(
           "\r\rSigma-Protokolle der neueren Sigma-Software (<Activity revision=\"400\">) werden nicht gelesen.")},
  };
  const QString root = (TestCorpusDir() + QStringLiteral("/"));
  // Stands for the user confirming the track chooser as it comes up. It is bound to this scope and
  // covers the whole loop, so no window waits for a click.
  const ChooserTakesPreselection chooser;
  QStringList listed;
  for (const auto& row : table) {
    const QString file = root + QLatin1String(row.file);
    listed << QLatin1String(row.file);
    dialogs_.messages.clear();
    ImportDispatcher dispatcher(host_);
    const bool loaded = ImportWith(dispatcher, file);
    EXPECT_EQ(dispatcher.LastKind(), row.kind) << row.file;
    EXPECT_EQ(loaded, row.samples >= 0) << row.file;
    if (row.samples >= 0) {
      EXPECT_EQ(LastSample + 1, row.samples) << row.file;
      EXPECT_TRUE(Messages().isEmpty()) << row.file;
    } else {
      EXPECT_EQ(Messages(), QStringList{row.samples == -3   ? kConvertFailed
                                        : row.samples == -2 ? kNoTrack
                                                            : kUnknown + layoutLines.value(QLatin1String(row.file))})
          << row.file;
    }
  }
  // Every real file of the corpus has its row.
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  // The check in the other direction: the loop above shows that each row is right, this one that
  // no file lacks a row. Whoever adds a file to the corpus has to enter its kind and outcome in
  // the table.
  while (it.hasNext()) {
    const QString relative = QDir(root).relativeFilePath(it.next());
    if (relative != QStringLiteral("README.md")) {
      EXPECT_TRUE(listed.contains(relative)) << qPrintable(relative);
    }
  }
}

TEST_F(ImportDispatcherTest, DamagedCorpusFilesEndWithARecordingOrAMessage) {
  SKIP_WITHOUT_CORPUS();
  const ChooserTakesPreselection chooser;
  const QString root = (TestCorpusDir() + QStringLiteral("/"));
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  int tried = 0;
  while (it.hasNext()) {
    const QFileInfo source(it.next());
    if (source.fileName() == QStringLiteral("README.md")) continue;
    const QByteArray bytes = ReadAll(source.filePath());
    // Cut in the middle of a line, and a file that ends after its first byte.
    for (const qsizetype size : {bytes.size() / 2, qsizetype(1)}) {
      dialogs_.messages.clear();
      // The cut file keeps its name and gets a folder named after the size, because the extension
      // takes part in finding the kind. The two sizes of one source do not overwrite each other
      // unless they are equal.
      const QString file = Write(QStringLiteral("cut/%1/").arg(size) + source.fileName(), bytes.left(size));
      ImportDispatcher dispatcher(host_);
      const bool loaded = ImportWith(dispatcher, file);
      // Exactly one of the two must hold. A load with a message and a refusal without one both
      // fail, whereas the test does not ask which outcome a given file has.
      EXPECT_NE(loaded, !dialogs_.messages.isEmpty()) << qPrintable(file);
      ++tried;
    }
  }
  // A loop over an empty folder would pass without having checked anything.
  EXPECT_GT(tried, 0);
}

TEST_F(ImportDispatcherTest, AnEmptyKmzIsNotStoppedByTheEmptyFileGuard) {
  ImportReaderRegistry registry;
  QList<ReaderCall> read;
  RegisterProbes(registry, {ImportKind::Kml, ImportKind::Gpx}, read);
  ImportDispatcher dispatcher(host_, registry);
  ImportWith(dispatcher, Write(QStringLiteral("empty.kmz"), ""));
  ASSERT_EQ(read.size(), 1);
  // The ".kmz" is taken by its name before its lack of content counts. It reaches the reader with
  // nothing to read, and the message comes from the reader's answer.
  EXPECT_EQ(read.first().kind, ImportKind::Kml);
  EXPECT_EQ(Messages(), QStringList{kUnknown});
  // An empty ".gpx" is.
  read.clear();
  ImportWith(dispatcher, Write(QStringLiteral("empty.gpx"), "\r\n"));
  EXPECT_TRUE(read.isEmpty());
  // The kind stays Unknown although the extension would say GPX: the import ended before the kind
  // was looked for. A file of blank lines counts as empty here.
  EXPECT_EQ(dispatcher.LastKind(), ImportKind::Unknown);
}

// ---- The smoothing offer after a GPS import ---------------------------------------------

TEST_F(ImportDispatcherTest, TheSmoothingEditorIsOfferedOnlyWhenItsWindowExists) {
  ImportReaderRegistry registry;
  // The readers hold these by reference, so each row can set the figures of the ride after the
  // registration and before the import.
  double distance = 0;
  int ascent = 0;
  for (int kind : {ImportKind::Gpx, ImportKind::Ovl}) {
    registry.Register(kind, [&distance, &ascent](ImportContext&) {
      RecordingInfo->Distance = distance;
      RecordingInfo->Ascent = ascent;
      // Set anew at each load, because an accepted offer changes the value to 2. The rows without
      // an offer can then check that it is still 1.
      Options.PowerOrigin = 1;  // measured power
      return ImportReaderResult::Loaded;
    });
  }
  const QString gpx = Write(QStringLiteral("t.gpx"), "<gpx/>\r\n");
  const QString ovl = Write(QStringLiteral("t.ovl"), "[Symbol 1]\r\n");
  // The first row fulfils all conditions, and each other one drops a single one of them: the
  // window, the GPS kind, a sufficient distance, any ascent at all, and an import outside a batch.
  const struct {
    const char* label;
    bool editor;
    QString file;
    double distance;
    int ascent;
    bool batch;
    bool offered;
  } cases[] = {
      {"gps", true, gpx, 12.0, 100, false, true},      {"no window", false, gpx, 12.0, 100, false, false},
      {"overlay", true, ovl, 12.0, 100, false, false}, {"short", true, gpx, 0.5, 100, false, false},
      {"flat", true, gpx, 12.0, 0, false, false},      {"batch", true, gpx, 12.0, 100, true, false},
  };
  for (const auto& c : cases) {
    // The altitude option and the hint flag together make the offer come with a question. Both are
    // set for each row, since answering "No" replaces the flag 0x04 by 0x08.
    Options.AltitudeOptions = 0x02;
    Options.HintFlags = 0x04;
    dialogs_.questions.clear();
    dialogs_.answers.clear();
    dialogs_.answers << DialogAnswer::No;
    host_.smoothingRuns.clear();
    host_.editorAvailable = c.editor;
    host_.batchRunning = c.batch;
    distance = c.distance;
    ascent = c.ascent;
    ImportDispatcher dispatcher(host_, registry);
    EXPECT_TRUE(ImportWith(dispatcher, c.file)) << c.label;
    if (c.offered) {
      ASSERT_EQ(dialogs_.questions.size(), 1) << c.label;
      EXPECT_TRUE(dialogs_.questions.first().text.startsWith(
          QStringLiteral("Der automatische Aufruf des Höhenglättungseditor")));
      EXPECT_EQ(Options.HintFlags, 0x08) << c.label;  // "No": not again
      // "No" refuses the question in future and not the editor, which still runs. The 1 it is
      // handed is the power origin as the reader left it; the change to 2, checked next, comes
      // after that.
      EXPECT_EQ(host_.smoothingRuns, QList<int>{1}) << c.label;
      EXPECT_EQ(Options.PowerOrigin, 2) << c.label;
    } else {
      EXPECT_TRUE(dialogs_.questions.isEmpty()) << c.label;
      EXPECT_TRUE(host_.smoothingRuns.isEmpty()) << c.label;
      EXPECT_EQ(Options.HintFlags, 0x04) << c.label;
      EXPECT_EQ(Options.PowerOrigin, 1) << c.label;
    }
  }
  // Without the advisor's hint flag the editor comes without a question.
  Options.HintFlags = 0;
  dialogs_.questions.clear();
  host_.smoothingRuns.clear();
  host_.editorAvailable = true;
  host_.batchRunning = false;
  distance = 12.0;
  ascent = 100;
  ImportDispatcher dispatcher(host_, registry);
  EXPECT_TRUE(ImportWith(dispatcher, gpx));
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  EXPECT_EQ(host_.smoothingRuns.size(), 1);
}

// The hint comes in the advisor window: Escape leaves it switched on, only
// "&Nein" switches it off.
TEST_F(ImportDispatcherTest, TheSmoothingHintIsAnAdvisorWhoseEscapeKeepsIt) {
  ImportReaderRegistry registry;
  registry.Register(ImportKind::Gpx, [](ImportContext&) {
    RecordingInfo->Distance = 12.0;
    RecordingInfo->Ascent = 100;
    return ImportReaderResult::Loaded;
  });
  const QString gpx = Write(QStringLiteral("t.gpx"), "<gpx/>\r\n");
  const struct {
    const char* label;
    std::function<void(TAssi&)> act;
    quint8 flags;
  } cases[] = {
      {"Escape",
       [](TAssi& w) {
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(&w, &press);
       },
       0x04},
      {"Nein", [](TAssi& w) { QTest::mouseClick(w.Button2, Qt::LeftButton); }, 0x08},
      {"Ja", [](TAssi& w) { QTest::mouseClick(w.Button1, Qt::LeftButton); }, 0x04},
  };
  // The real dialogs take the place of the fake ones, since the fake would answer without opening
  // the advisor window that is examined here.
  SetDialogService(WidgetDialogService());
  for (const auto& c : cases) {
    Options.AltitudeOptions = 0x02;
    Options.HintFlags = 0x04;
    host_.smoothingRuns.clear();
    host_.editorAvailable = true;
    host_.batchRunning = false;
    QString shown;  // the class of the window that asked
    // The import does not return while the advisor is open, so the test cannot act on it from the
    // outside. The timer goes on firing in the window's own event loop and does there what the
    // user would do.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // Waits until a window is up and then acts once. The later ticks find the class name already
      // noted and leave the closing window alone.
      if (!modal || !shown.isEmpty()) return;
      shown = QString::fromLatin1(modal->metaObject()->className());
      // A window of another class is closed at once. The test then fails at the comparison of the
      // class name instead of waiting without end for an answer.
      if (auto* advisor = qobject_cast<TAssi*>(modal))
        c.act(*advisor);
      else
        modal->close();
    });
    poll.start();
    ImportDispatcher dispatcher(host_, registry);
    EXPECT_TRUE(ImportWith(dispatcher, gpx)) << c.label;
    poll.stop();
    EXPECT_EQ(shown, QStringLiteral("TAssi")) << c.label;
    EXPECT_EQ(Options.HintFlags, c.flags) << c.label;
    // The editor runs after each of the three answers, Escape and "Nein" included. They differ
    // just in whether the hint comes again next time.
    EXPECT_EQ(host_.smoothingRuns.size(), 1) << c.label;
  }
  // The fake dialogs and the cleared flag are put back for what follows, since both settings are
  // global and not part of the fixture object.
  SetDialogService(&dialogs_);
  Options.HintFlags = 0;
}

TEST_F(ImportDispatcherTest, TheHostOffersTheSmoothingEditorWhileItsWindowIsInstalled) {
  ImportHost host;
  SetSmoothingEditorFactory(nullptr);
  EXPECT_FALSE(host.SmoothingEditorAvailable());
  // The factory gives an empty pointer, and that is enough: availability means that a factory is
  // installed, and it is told without building a window.
  SetSmoothingEditorFactory([] { return std::unique_ptr<SmoothingEditorWindow>(); });
  EXPECT_TRUE(host.SmoothingEditorAvailable());
  // Taken out again so that later tests find no editor installed.
  SetSmoothingEditorFactory(nullptr);
}

}  // namespace

TEST_F(ImportDispatcherTest, GpxWithoutATrackIsAnUnknownFormatAndOneWithoutPointsHasNoTrackData) {
  // Confirms the chooser with the track it proposes, for as long as the test runs. This lets the
  // program's own host be followed through to the reader's verdict.
  const ChooserTakesPreselection chooser;
  // The difference lies in the track element: a file of waypoints has none and counts as another
  // format, while a track with a single point is recognised but is too short to make a recording.
  const struct {
    const char* name;
    const char* text;
    QString message;
  } cases[] = {
      {"nur-wegpunkte.gpx",
       "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><wpt lat=\"48.5\" lon=\"9.25\"><name>A</name>"
       "</wpt></gpx>\n",
       kUnknown},
      {"ein-punkt.gpx",
       "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\"><trk><name>Kurz</name><trkseg>"
       "<trkpt lat=\"48.5\" lon=\"9.25\"><ele>500</ele></trkpt></trkseg></trk></gpx>\n",
       QString::fromUtf8(kImportNoTrackText)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.messages.clear();
    ImportDispatcher dispatcher(host_);
    EXPECT_FALSE(ImportWith(dispatcher, Write(QLatin1String(c.name), c.text)));
    EXPECT_EQ(dispatcher.LastKind(), ImportKind::Gpx);
    EXPECT_EQ(Messages(), QStringList{c.message});
  }
}
