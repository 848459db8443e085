/*
 * Runs the commands that export a recording's GPS track as OVL, CRS, GPX and KMZ files, and checks
 * the files, messages and program starts they cause. The fixture fills the global options,
 * coordinate list and recording with a small known track and points the folders into a temporary
 * directory. A test then adjusts that global state, calls a command directly or through a menu
 * action, and reads the result from disk and from the fakes. The fakes for dialogs, main window
 * and shell store each round's calls, so loops clear them where a count must belong to one
 * command. Expected course files are built with the writer function itself, from points gathered
 * after the command ran.
 */
#include "mainwindow/export/gps_export_commands.h"

#include "formats/gps_multitrack.h"
#include "formats/gpx_writer.h"
#include "formats/kml_writer.h"
#include "formats/tcx_course_writer.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/format_settings.h"
#include "platform/shell.h"
#include "platform/zip_archive.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// Records what the commands ask of the desktop; starting a program succeeds
// unless the test says otherwise.
class RecordingShell : public ShellService {
 public:
  // The object registers itself as the process-wide shell service and unregisters on destruction,
  // so commands reach it without being handed it and no pointer to it is left behind. A second
  // instance alive at the same time would take over the registration.
  RecordingShell() { SetShellService(this); }
  ~RecordingShell() override { SetShellService(nullptr); }
  bool OpenDocument(const QString& path) override {
    opened << path;
    return true;
  }
  // Refused and not recorded: a test can't tell from this class that a link was requested.
  bool OpenUrl(const QUrl&) override { return false; }
  // The request is stored before the result is given, so a start that fails still appears in
  // started.
  bool StartDetached(const QString& program, const QStringList& arguments) override {
    started << Start{program, arguments};
    return startSucceeds;
  }
  // An empty string means not found. By default no viewer is found; with viewerInstalled set, the
  // one known name gives /usr/bin/google-earth-pro.
  QString FindExecutable(const QString& name) override {
    return viewerInstalled && name == QLatin1String("google-earth-pro") ? "/usr/bin/" + name : QString();
  }

  struct Start {
    QString program;
    QStringList arguments;
  };
  QStringList opened;
  QList<Start> started;
  bool startSucceeds = true;
  bool viewerInstalled = false;
};

// Creates the parent folders and replaces an existing file. The result of mkpath isn't checked
// because a missing folder makes the open fail; a short write also returns false.
bool WriteAll(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class GpsExportCommandsTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // An invalid QTemporaryDir gives empty paths, so the test has to stop before the options are
    // built from them.
    ASSERT_TRUE(root_.isValid());
    // The folder options end in a slash because file names are appended to them directly. None of
    // the folders is created here: a test that finds the work folder knows a command made it.
    Options.WorkFolder = root_.filePath("work") + u'/';
    Options.BaseFolder = root_.filePath("base") + u'/';
    Options.KmzFolder = root_.filePath("base/datas/kmz") + u'/';
    Options.ProfileFileName = QStringLiteral("Runde.kvq");
    Options.WriteOvl = false;
    Options.WriteKmz = false;
    // The hook reads modifiers_ at the moment of the command, so a test can change the pressed
    // keys between two calls.
    SetGpsExportModifiers([this] { return modifiers_; });
    FillTrack();
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    SetGpsExportModifiers({});
    EmptyRecordingTest::TearDown();
  }

  // Four samples ten minutes apart, on exactly representable coordinates.
  void FillTrack() {
    // Halves, quarters and eighths survive the conversion to float without rounding, which lets
    // the tests compare with EXPECT_EQ.
    const double lat[] = {48.5, 48.25, 48.125, 48.0};
    const double lon[] = {9.25, 9.5, 9.75, 10.0};
    for (int k = 0; k < 4; ++k) {
      // The list entry and the recording's arrays share the index k, so both must be filled in
      // step. Altitudes run 500, 510, 520, 530.
      GPSCoordList.Append(lat[k], lon[k], 500 + 10 * k);
      Recording->Distance[k] = 2.5 * k;
      Recording->Altitude[k] = 500 + 10 * k;
      // Minutes are padded to two digits: k = 0 gives 10:00:00 and k = 3 gives 10:30:00. Seconds
      // says the same as an offset, 1800 for k = 3. A distance of 7.5 in that half hour matches
      // the average of 15 set below.
      Recording->TimeText[k] = QStringLiteral("10:%1:00").arg(10 * k, 2, 10, QLatin1Char('0'));
      Recording->Seconds[k] = 600 * k;
    }
    // An index, not a count: four samples end at 3.
    LastSample = 3;
    RecordingInfo->Date = QStringLiteral("12.05.2024");
    RecordingInfo->TourName = QStringLiteral("Alb Runde");
    RecordingInfo->AvgSpeed = 15.0;
  }

  QString Work(const QString& relative) const { return root_.filePath("work/" + relative); }

  // Every file below the work folder, relative to it.
  QStringList WorkFiles() const {
    // A missing work folder gives an empty list too, so an empty result alone doesn't prove that
    // the folder was not created. Hidden files are included to catch leftovers.
    QStringList files;
    QDirIterator it(root_.filePath("work"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root_.filePath("work")).relativeFilePath(it.next());
    // QDirIterator promises no order; sorting makes the list comparable.
    files.sort();
    return files;
  }

  QStringList Messages(DialogKind kind) const {
    // Keeps the order in which the messages were shown. Questions are stored separately in
    // dialogs_.questions and never appear here.
    QStringList texts;
    for (const auto& shown : dialogs_.messages)
      if (shown.kind == kind) texts << shown.text;
    return texts;
  }

  // The points as the writers get them, for the expected bytes.
  std::unique_ptr<TTrackPoints> Points(int& last) const {
    // last receives the index of the last point, or -1 when the coordinate list is empty. The
    // points reflect the global state at the time of the call, so a test that changes the
    // recording has to call this afterwards.
    auto points = std::make_unique<TTrackPoints>();
    last = GatherCoordinatePoints(*points);
    return points;
  }

  // A menu action as the form builds it: the component name and its tag.
 public:
  // Public because the lambdas in kCommands call it from outside the class. The tag selects the
  // application that gets the GPX file: 1 to 3 for the user applications, 0 for none. The action
  // belongs to actionOwner_ and is deleted with the fixture.
  QAction* MenuItem(const char* name, int tag) {
    auto* action = new QAction(QString::fromLatin1(name), &actionOwner_);
    action->setObjectName(QString::fromLatin1(name));
    action->setProperty("Tag", tag);
    return action;
  }

 protected:
  QTemporaryDir root_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
  RecordingShell shell_;
  // Stands in for the keyboard; read through the hook set in SetUp.
  Qt::KeyboardModifiers modifiers_ = Qt::NoModifier;
  QObject actionOwner_;
};

// ---- Gathering the points -------------------------------------------------------

TEST_F(GpsExportCommandsTest, GatheringReadsEveryLineWithTheDecimalPoint) {
  // With a comma as the setting, a coordinate such as 48.5 reads correctly only if gathering
  // doesn't rely on the setting. The last check requires the comma to be in force again
  // afterwards.
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  // Gathering returns -1 or an index, so -2 would reveal a value that was not set.
  int last = -2;
  const auto points = Points(last);
  EXPECT_EQ(last, 3);
  EXPECT_EQ(points->Latitude[0], 48.5f);
  EXPECT_EQ(points->Longitude[2], 9.75f);
  EXPECT_EQ(points->Altitude[3], 530);
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(GpsExportCommandsTest, AnEmptyListGathersNothing) {
  GPSCoordList.Clear();
  const auto points = std::make_unique<TTrackPoints>();
  EXPECT_EQ(GatherCoordinatePoints(*points), -1);
}

TEST_F(GpsExportCommandsTest, ABadCoordinateLineEndsTheCommandWithoutAFile) {
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  // A fifth line after four good ones, added as raw text. With decimal commas it would be readable
  // under the current setting, so the error shows that the lines are read with the point whatever
  // the setting is.
  GPSCoordList.AppendLine(QStringLiteral("48,1;9,2;500"));
  using Command = std::function<void()>;
  const Command commands[] = {[] { OVLDateigenieren1Click(); }, [] { mnuGPXDateigenerieren2Click(); },
                              [] { GarminCRSDateigenerieren1Click(); }, [] { mnuGEClick(); }};
  for (const Command& command : commands) {
    dialogs_.messages.clear();
    command();
    ASSERT_EQ(Messages(DialogKind::Error).size(), 1);
    EXPECT_TRUE(Messages(DialogKind::Error)[0].contains(QStringLiteral("48,1;9,2;500")));
    // The separator must be restored on the error path as well, or later number input would be
    // read differently.
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  }
  // Checked after all four commands, so none of them may leave even a partial file, although four
  // points were good.
  EXPECT_TRUE(WorkFiles().isEmpty()) << WorkFiles().join(' ').toStdString();
}

// ---- Guards and names -------------------------------------------------------------

struct CommandCase {
  const char* label;
  // Takes the fixture as a parameter because the table exists before any test object does. The GPX
  // track entry uses it to build its menu action.
  std::function<void(GpsExportCommandsTest&)> run;
  const char* file;       // with ProfileFileName "Runde.kvq"
  const char* dummyFile;  // with an empty ProfileFileName
};

// Both GPX entries write the same file name, so a test that checks for the file must remove the
// earlier one first. KMZ is the entry that opens its result instead of announcing it.
const CommandCase kCommands[] = {
    {"OVL", [](GpsExportCommandsTest&) { OVLDateigenieren1Click(); }, "OVL/Runde.ovl", "OVL/GPSDummy.ovl"},
    {"CRS", [](GpsExportCommandsTest&) { GarminCRSDateigenerieren1Click(); }, "CRS/Runde.crs", "CRS/GPSDummy.crs"},
    {"GPX track",
     [](GpsExportCommandsTest& t) { mnuGPXDateigenerieren1Click(t.MenuItem("mnuGPXDateigenerieren1", 0)); },
     "GPX/Runde.gpx", "GPX/GPSDummy.gpx"},
    {"GPX route", [](GpsExportCommandsTest&) { mnuGPXDateigenerieren2Click(); }, "GPX/Runde.gpx", "GPX/GPSDummy.gpx"},
    {"KMZ", [](GpsExportCommandsTest&) { mnuGEClick(); }, "KMZ/Runde.kmz", "KMZ/GPSDummy.kmz"},
};

TEST_F(GpsExportCommandsTest, WithoutCoordinatesNoCommandWritesAFile) {
  GPSCoordList.Clear();
  // Shift would bring up the extensions warning and the speed question. That neither appears shows
  // that the check for coordinates comes before any dialog.
  modifiers_ = Qt::ShiftModifier;
  for (const CommandCase& c : kCommands) {
    c.run(*this);
    // Adds the path that would start an application, with the same expectation of no file and no
    // start.
    mnuGPXDateigenerieren1Click(MenuItem("mnuMapSource", 1));
    EXPECT_TRUE(WorkFiles().isEmpty()) << c.label;
    EXPECT_FALSE(QDir(root_.filePath("work")).exists()) << c.label;
  }
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  EXPECT_TRUE(shell_.started.isEmpty());
  EXPECT_TRUE(shell_.opened.isEmpty());
}

TEST_F(GpsExportCommandsTest, EachCommandWritesItsFileUnderTheProfileName) {
  for (const CommandCase& c : kCommands) {
    // Without this the GPX route could pass on the file left by the GPX track. Removing a folder
    // that doesn't exist counts as success, which the first round needs.
    ASSERT_TRUE(QDir(root_.filePath("work")).removeRecursively());
    window_.calls.clear();
    c.run(*this);
    // Comparing the whole list also fails on any additional file.
    EXPECT_EQ(WorkFiles(), QStringList{QString::fromLatin1(c.file)}) << c.label;
    // The writers may leave the progress bar shown.
    EXPECT_TRUE(window_.calls.contains(QStringLiteral("HideProgress"))) << c.label;
  }
  EXPECT_TRUE(Messages(DialogKind::Error).isEmpty()) << Messages(DialogKind::Error).join('\n').toStdString();
}

TEST_F(GpsExportCommandsTest, TheFileCommandsAnnounceTheWrittenFile) {
  for (const CommandCase& c : kCommands) {
    if (QByteArray(c.label) == "KMZ") continue;  // opens the viewer instead
    dialogs_.messages.clear();
    c.run(*this);
    // The folder name doubles as the format name in the message: CRS/Runde.crs gives CRS.
    const QString kind = QString::fromLatin1(c.file).section(u'/', 0, 0);
    EXPECT_EQ(
        Messages(DialogKind::Information),
        QStringList{QStringLiteral("\r") + kind + QStringLiteral(" Datei wurde im Verzeichnis\r\n") +
                    QDir::toNativeSeparators(Work(QString::fromLatin1(c.file))) + QStringLiteral("\r\nerstellt.")})
        << c.label;
  }
}

TEST_F(GpsExportCommandsTest, AnUnnamedRecordingExportsAsGpsDummy) {
  Options.ProfileFileName.clear();
  for (const CommandCase& c : kCommands) {
    ASSERT_TRUE(QDir(root_.filePath("work")).removeRecursively());
    c.run(*this);
    EXPECT_EQ(WorkFiles(), QStringList{QString::fromLatin1(c.dummyFile)}) << c.label;
    // Only the files take the stand-in name: saving must still ask for one.
    EXPECT_TRUE(Options.ProfileFileName.isEmpty()) << c.label;
  }
}

TEST_F(GpsExportCommandsTest, AFailedWriteIsShownAndStartsNoApplication) {
  // The work folder is a file: nothing can be made below it.
  ASSERT_TRUE(WriteAll(root_.filePath("work"), "no folder"));
  // With a path set, a start would be recorded if the command went on after the failed write.
  Options.UserApp1Path = QStringLiteral("/opt/maps/mapsource");
  const std::function<void()> commands[] = {
      [] { OVLDateigenieren1Click(); }, [] { GarminCRSDateigenerieren1Click(); }, [] { mnuGPXDateigenerieren2Click(); },
      [this] { mnuGPXDateigenerieren1Click(MenuItem("mnuMapSource", 1)); }, [] { mnuGEClick(); }};
  int expected = 0;
  // Messages are not cleared between rounds, so the count has to grow by exactly one each time, to
  // 5 after the last command. A silent failure or a second error box breaks it.
  for (const auto& command : commands) {
    command();
    ++expected;
    EXPECT_EQ(Messages(DialogKind::Error).size(), expected);
  }
  EXPECT_TRUE(Messages(DialogKind::Information).isEmpty());  // no completion box
  EXPECT_TRUE(shell_.started.isEmpty());
  EXPECT_TRUE(shell_.opened.isEmpty());
}

// ---- KMZ --------------------------------------------------------------------------

TEST_F(GpsExportCommandsTest, ASecondKmzExportCarriesACommentAddedSinceTheFirst) {
  // The comment has to be enabled for output, or the second export would lack it for another
  // reason than a stale archive.
  Options.MapMarkerFlags |= kKmlCommentBit;
  mnuGEClick();
  const QString archive = Work("KMZ/Runde.kmz");
  ASSERT_TRUE(QFile::exists(archive));
  ASSERT_EQ(shell_.opened, QStringList{archive});  // the writer opens what it wrote
  QByteArray kml;
  ASSERT_TRUE(ReadZipMember(archive, QStringLiteral("Runde.kml"), kml));
  EXPECT_FALSE(kml.contains("Schutzhütte"));

  // The point editor adds a comment; the next export shows it, in place of
  // the archive the first export left in the work folder.
  Recording->Comment[2] = QStringLiteral("Schutzhütte");
  // Cleared so that the check below proves the second export opened the archive again.
  shell_.opened.clear();
  mnuGEClick();
  kml.clear();
  ASSERT_TRUE(ReadZipMember(archive, QStringLiteral("Runde.kml"), kml));
  EXPECT_TRUE(QString::fromUtf8(kml).contains(QStringLiteral("<name>Schutzhütte</name>")));
  EXPECT_EQ(shell_.opened, QStringList{archive});
  EXPECT_TRUE(Messages(DialogKind::Error).isEmpty());
}

TEST_F(GpsExportCommandsTest, TheToursKmzAttachmentIsOpenedInTheEarthViewer) {
  // The attachment is found by the profile's name in KmzFolder. When it exists it is opened as it
  // is, and no KMZ is written to the work folder.
  const QString attachment = Options.KmzFolder + QStringLiteral("Runde.kmz");
  ASSERT_TRUE(WriteAll(attachment, "attachment"));
  shell_.viewerInstalled = true;
  mnuGEClick();
  EXPECT_EQ(shell_.opened, QStringList{attachment});
  EXPECT_EQ(ReadAll(attachment), QByteArray("attachment"));
  EXPECT_TRUE(WorkFiles().isEmpty());

  // It is opened even while the recording has no coordinates, and nothing
  // opens it without the viewer (the earth viewer's own rule).
  GPSCoordList.Clear();
  shell_.opened.clear();
  mnuGEClick();
  EXPECT_EQ(shell_.opened, QStringList{attachment});
  // Now there is neither a viewer nor a coordinate, so the command has nothing to open and nothing
  // to write.
  shell_.viewerInstalled = false;
  shell_.opened.clear();
  mnuGEClick();
  EXPECT_TRUE(shell_.opened.isEmpty());
  EXPECT_TRUE(WorkFiles().isEmpty());
}

TEST_F(GpsExportCommandsTest, AnUnnamedRecordingsKmzIsWrittenEachTime) {
  // Another unnamed recording may stand behind the same stand-in name.
  Options.ProfileFileName.clear();
  mnuGEClick();
  const QString archive = Work("KMZ/GPSDummy.kmz");
  // Overwrites the first export with recognisable content, so that its disappearance proves a new
  // write.
  ASSERT_TRUE(WriteAll(archive, "old"));
  mnuGEClick();
  EXPECT_NE(ReadAll(archive), QByteArray("old"));
}

// ---- GPX track: extensions and applications ---------------------------------------

TEST_F(GpsExportCommandsTest, ShiftOnTheTrackItemWritesExtensionsAfterTheWarning) {
  struct Case {
    const char* item;
    int tag;
    Qt::KeyboardModifiers keys;
    bool extensions;
  };
  // Extensions need Shift and the plain track item. Shift with Control still counts, so the keys
  // are tested for containing Shift, not for equality. An item that starts an application ignores
  // Shift.
  const Case cases[] = {
      {"mnuGPXDateigenerieren1", 0, Qt::NoModifier, false},
      {"mnuGPXDateigenerieren1", 0, Qt::ShiftModifier, true},
      {"mnuGPXDateigenerieren1", 0, Qt::ShiftModifier | Qt::ControlModifier, true},
      {"mnuMapSource", 1, Qt::ShiftModifier, false},
  };
  Options.UserApp1Path = QStringLiteral("/opt/maps/mapsource");
  for (const Case& c : cases) {
    dialogs_.messages.clear();
    modifiers_ = c.keys;
    mnuGPXDateigenerieren1Click(MenuItem(c.item, c.tag));
    // Each round writes the same file. The last case expects no extensions right after two that
    // had them, so it also shows that the file was replaced.
    const QByteArray gpx = ReadAll(Work("GPX/Runde.gpx"));
    ASSERT_FALSE(gpx.isEmpty()) << c.item;
    EXPECT_EQ(gpx.contains("gpxtpx:TrackPointExtension"), c.extensions) << c.item;
    EXPECT_TRUE(gpx.contains("<trk>")) << c.item;
    const QStringList warnings = Messages(DialogKind::Warning);
    if (c.extensions) {
      ASSERT_EQ(warnings.size(), 1);
      EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("ACHTUNG: GPX-Export mit Extensions aktiviert")));
      EXPECT_EQ(dialogs_.messages.first().kind, DialogKind::Warning);  // shown first
    } else {
      EXPECT_TRUE(warnings.isEmpty()) << c.item;
    }
  }
}

TEST_F(GpsExportCommandsTest, TheRouteIsARouteWithoutQuestionOrApplication) {
  // Shift and a set application path would have an effect on the track items; here both must be
  // ignored.
  modifiers_ = Qt::ShiftModifier;
  Options.UserApp1Path = QStringLiteral("/opt/maps/mapsource");
  mnuGPXDateigenerieren2Click();
  const QByteArray gpx = ReadAll(Work("GPX/Runde.gpx"));
  EXPECT_TRUE(gpx.contains("<rte>"));
  EXPECT_FALSE(gpx.contains("<trk>"));
  EXPECT_TRUE(Messages(DialogKind::Warning).isEmpty());
  EXPECT_EQ(Messages(DialogKind::Information).size(), 1);  // the completion box
  EXPECT_TRUE(shell_.started.isEmpty());
}

TEST_F(GpsExportCommandsTest, TheUserItemsStartTheirApplicationWithTheWrittenFile) {
  Options.UserApp1Path = QStringLiteral("/opt/maps/mapsource");
  // The space checks that the path is passed on as one program name and not split into program and
  // argument.
  Options.UserApp2Path = QStringLiteral("/opt/gta/gta bin");
  Options.UserApp3Path = QStringLiteral("/opt/gps/gpsapp");
  const QString gpx = QDir::toNativeSeparators(Work("GPX/Runde.gpx"));
  struct Case {
    const char* item;
    int tag;
    const char* program;
  };
  const Case cases[] = {{"mnuMapSource", 1, "/opt/maps/mapsource"},
                        {"mnuGTA", 2, "/opt/gta/gta bin"},
                        {"mnuGPSAPP", 3, "/opt/gps/gpsapp"}};
  for (const Case& c : cases) {
    shell_.started.clear();
    mnuGPXDateigenerieren1Click(MenuItem(c.item, c.tag));
    ASSERT_EQ(shell_.started.size(), 1) << c.item;
    EXPECT_EQ(shell_.started[0].program, QString::fromLatin1(c.program));
    EXPECT_EQ(shell_.started[0].arguments, QStringList{gpx});
  }
  // Handed to an application, the file is written without the completion box.
  EXPECT_TRUE(Messages(DialogKind::Information).isEmpty());
  EXPECT_TRUE(Messages(DialogKind::Error).isEmpty());

  // The plain item shows the box and starts nothing.
  shell_.started.clear();
  mnuGPXDateigenerieren1Click(MenuItem("mnuGPXDateigenerieren1", 0));
  EXPECT_TRUE(shell_.started.isEmpty());
  EXPECT_EQ(Messages(DialogKind::Information).size(), 1);
}

TEST_F(GpsExportCommandsTest, AFailingStartIsReportedAndTheFileStaysWritten) {
  struct Case {
    const char* label;
    QString path;
    bool startSucceeds;
  };
  // Both cases must give the same message. In the second the shell would report success, so the
  // error has to come from the empty path.
  const Case cases[] = {{"start fails", QStringLiteral("/opt/maps/mapsource"), false},
                        {"no application set", QString(), true}};
  for (const Case& c : cases) {
    dialogs_.messages.clear();
    // Removed so that the file found below was written in this round, before the start failed.
    QFile::remove(Work("GPX/Runde.gpx"));
    Options.UserApp2Path = c.path;
    shell_.startSucceeds = c.startSucceeds;
    mnuGPXDateigenerieren1Click(MenuItem("mnuGTA", 2));
    EXPECT_EQ(Messages(DialogKind::Error),
              QStringList{QStringLiteral("Externe GPX-Anwendung konnte nicht geöffnet werden!")})
        << c.label;
    EXPECT_TRUE(QFile::exists(Work("GPX/Runde.gpx"))) << c.label;
  }
}

TEST_F(GpsExportCommandsTest, WithoutAMenuItemTheTrackIsWrittenQuietly) {
  // Without an action there is no tag to choose an application and no plain item to confirm to, so
  // the file is the only result.
  mnuGPXDateigenerieren1Click(nullptr);
  EXPECT_TRUE(QFile::exists(Work("GPX/Runde.gpx")));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_TRUE(shell_.started.isEmpty());
}

// ---- TCX course: the speed --------------------------------------------------------

TEST(GpsExportSpeed, TheAnswerReadsWithCommaOrPointAndFallsBackTo25) {
  struct Case {
    const char* answer;
    double speed;
  };
  const Case cases[] = {
      {"23,5", 23.5}, {"23.5", 23.5}, {" 30 ", 30.0},    {"18", 18.0},      {"12,25", 12.25},
      {"", 25.0},     {"abc", 25.0},  {"1.234,5", 25.0}, {"20 km/h", 25.0}, {"inf", 25.0},
  };
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ParseCourseSpeed(QString::fromLatin1(c.answer)), c.speed) << c.answer;
    EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
  }
}

TEST_F(GpsExportCommandsTest, TheCourseAsksTheSpeedOnlyWhenItMust) {
  struct Case {
    const char* label;
    Qt::KeyboardModifiers keys;
    double average;
    bool secondTime;
    bool asked;
  };
  // The question is skipped only when Shift is up, an average exists and the second sample has a
  // time text. Each of the last three rows breaks one of these conditions.
  const Case cases[] = {
      {"times and average", Qt::NoModifier, 15.0, true, false},
      {"shift", Qt::ShiftModifier, 15.5, true, true},
      {"no average", Qt::NoModifier, 0.0, true, true},
      {"no time text", Qt::NoModifier, 12.0, false, true},
  };
  for (const Case& c : cases) {
    dialogs_.questions.clear();
    dialogs_.inputs.clear();
    // Queued in every round, even where no question is expected. Clearing first keeps an unused
    // answer from serving a later round.
    dialogs_.inputs.enqueue(QStringLiteral("18,0"));
    modifiers_ = c.keys;
    RecordingInfo->AvgSpeed = c.average;
    Recording->TimeText[1] = c.secondTime ? QStringLiteral("10:10:00") : QString();
    GarminCRSDateigenerieren1Click();

    int last = 0;
    const auto points = Points(last);
    // Gathered after the command, from the same changed TimeText. A speed of 0.0 stands for a
    // course without an assigned speed; otherwise the answer "18,0" must reach the writer as 18.0.
    const QByteArray expected = CourseTcxBytes(*points, last, RecordingInfo->TourName, c.asked ? 18.0 : 0.0);
    EXPECT_EQ(ReadAll(Work("CRS/Runde.crs")), expected) << c.label;
    if (c.asked) {
      ASSERT_EQ(dialogs_.questions.size(), 1) << c.label;
      EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("Vorgabetempo zuweisen"));
      EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("ø-Geschwindigkeit (Wertebreich: 1..99 km/h)"));
    } else {
      EXPECT_TRUE(dialogs_.questions.isEmpty()) << c.label;
    }
  }
}

TEST_F(GpsExportCommandsTest, TheSpeedQuestionProposesTheAverage) {
  // The proposal as the input box receives it.
  class ProposalDialogs : public FakeDialogService {
   public:
    bool inputText(const QString& title, const QString& prompt, QString& value) override {
      // Stored before the base class runs, because value also carries the answer back and may be
      // overwritten there.
      proposals << value;
      return FakeDialogService::inputText(title, prompt, value);
    }
    QStringList proposals;
  } dialogs;
  modifiers_ = Qt::ShiftModifier;
  RecordingInfo->AvgSpeed = 15.5;
  GarminCRSDateigenerieren1Click();
  RecordingInfo->AvgSpeed = 0;
  GarminCRSDateigenerieren1Click();
  // The average is proposed with a comma and two decimals, the fallback for a zero average with a
  // point. Both can be confirmed unchanged, since ParseCourseSpeed reads either form.
  EXPECT_EQ(dialogs.proposals, (QStringList{QStringLiteral("15,50"), QStringLiteral("25.00")}));
  // Both were cancelled: no course.
  EXPECT_FALSE(QFile::exists(Work("CRS/Runde.crs")));
  EXPECT_TRUE(WorkFiles().isEmpty());
}

TEST_F(GpsExportCommandsTest, AnAnswerThatIsNoNumberGivesTheCourse25Kmh) {
  modifiers_ = Qt::ShiftModifier;
  // Unlike a cancelled question, which writes no file, an unreadable answer still produces the
  // course, with 25 as the speed.
  dialogs_.inputs.enqueue(QStringLiteral("schnell"));
  GarminCRSDateigenerieren1Click();
  int last = 0;
  const auto points = Points(last);
  EXPECT_EQ(ReadAll(Work("CRS/Runde.crs")), CourseTcxBytes(*points, last, RecordingInfo->TourName, 25.0));
}

// ---- Binding ----------------------------------------------------------------------

TEST_F(GpsExportCommandsTest, TheRowsOfTheMainWindowReachTheCommands) {
  Options.UserApp2Path = QStringLiteral("/opt/gta/gta");
  auto form = std::make_unique<TFormTrailvex>();
  // Five handlers serve eight menu rows: the plain track item and the three user items share one
  // handler and differ by tag. Handlers and rows are therefore checked separately.
  for (const char* handler : {"mnuGEClick", "mnuGPXDateigenerieren1Click", "mnuGPXDateigenerieren2Click",
                              "GarminCRSDateigenerieren1Click", "OVLDateigenieren1Click"})
    EXPECT_TRUE(form->IsHandlerBound(QString::fromLatin1(handler))) << handler;
  for (const char* name : {"mnuGE", "mnuGPXDateigenerieren1", "mnuGPXDateigenerieren2", "mnuMapSource", "mnuGTA",
                           "mnuGPSAPP", "GarminCRSDateigenerieren1", "OVLDateigenieren1"})
    EXPECT_FALSE(form->UnboundCommands().contains(QString::fromLatin1(name))) << name;

  // The second user item carries tag 2: it starts the second application.
  QAction* gta = form->Command(QStringLiteral("mnuGTA"));
  ASSERT_NE(gta, nullptr);
  // QAction::trigger does nothing on a disabled action, so the row has to be enabled before it can
  // reach its command.
  form->EnableCommand(gta->objectName(), true);
  ASSERT_TRUE(gta->isEnabled());
  gta->trigger();
  ASSERT_EQ(shell_.started.size(), 1);
  EXPECT_EQ(shell_.started[0].program, QStringLiteral("/opt/gta/gta"));
  EXPECT_EQ(shell_.started[0].arguments, QStringList{QDir::toNativeSeparators(Work("GPX/Runde.gpx"))});

  QAction* ovl = form->Command(QStringLiteral("OVLDateigenieren1"));
  form->EnableCommand(ovl->objectName(), true);
  ovl->trigger();
  EXPECT_TRUE(QFile::exists(Work("OVL/Runde.ovl")));
  form.reset();
}

}  // namespace
