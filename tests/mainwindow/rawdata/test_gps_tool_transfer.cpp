// The GPS tool transfer with its wait window, and the two clipboard imports
// (GPX text and analyser text).

#include "mainwindow/frame/clipboard_queries.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/clipboard_imports.h"
#include "mainwindow/import/other_ways_in.h"
#include "mainwindow/rawdata/gps_tool_transfer.h"
#include "model/file_reading.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"
#include "ui/smalldialogs/gps_wait_window.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <signal.h>
#include <cerrno>
#include <optional>
#include <stdexcept>

namespace {

// The folder name holds a blank, so the expected lists also show that the target path stays one
// argument. In the number, 7 May 2024 appears as 2024, then 05, then 0007.
const QString kTarget = QStringLiteral("/data/GPS Daten/GPS_2024050007.gpx");
// The fixtures that build dated names set this as the current time, so names such as
// GPS_2024050007.gpx and the date 07.05.2024 do not depend on the day of the run.
const QDateTime kNow(QDate(2024, 5, 7), QTime(10, 30));
const QString kNoGpsData = QStringLiteral("No GPS Datas found.");

// A shell script as an executable file.
QString WriteTool(const QString& folder, const QString& name, const QByteArray& body) {
  // The body holds shell commands only, as the first line is put in front of it here. The checks
  // are EXPECT and not ASSERT because a function that returns a value cannot use ASSERT.
  const QString path = folder + QLatin1Char('/') + name;
  EXPECT_TRUE(WriteFile(path, "#!/bin/sh\n" + body));
  // Set on each call, since a test may write the same path again after taking the execute right
  // away. Without that right the tool could not be started.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

// Records its working folder and its arguments (one a line) beside itself
// and writes a small GPX file to the argument after "-F".
const QByteArray kRecordingTool =
    "dir=$(dirname \"$0\")\n"
    "pwd > \"$dir/cwd.txt\"\n"
    ": > \"$dir/args.txt\"\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$dir/args.txt\"; done\n"
    "target=''; prev=''\n"
    "for a in \"$@\"; do [ \"$prev\" = -F ] && target=$a; prev=$a; done\n"
    "printf '<?xml version=\"1.0\"?>\\n<gpx version=\"1.1\" creator=\"fake\">\\n</gpx>\\n' > \"$target\"\n";

// Writes its process number, then would work for half a minute before
// writing the same GPX file.
const QByteArray kSlowTool =
    "echo $$ > \"$(dirname \"$0\")/pid.txt\"\n"
    "i=0; while [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done\n"
    "for a in \"$@\"; do [ \"$prev\" = -F ] && target=$a; prev=$a; done\n"
    "printf '<gpx/>\\n' > \"$target\"\n";

// The recording tool ends each argument with a line break, so splitting leaves one empty piece too
// many at the end. Only that one is dropped: "-p\n\n-t\n" gives "-p", "" and "-t", and a real
// empty argument survives.
QStringList ArgumentLines(const QString& file) {
  QStringList lines = QString::fromUtf8(ReadAll(file)).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Presses "Abbrechen" of the wait window once the tool has started and, when
// given, written its process number.
void CancelWhenStarted(const QString& pidFile = QString()) {
  // The hook is static and belongs to no single window, so it stays set until someone clears it.
  // The fixtures that use it do so in TearDown, which also covers a test that stops early.
  TFormProg::SetStartedHook([pidFile](TFormProg& window) {
    if (!pidFile.isEmpty()) {
      // Waits for content and not just for the file, because the shell creates the file before
      // echo writes into it. A fresh QFileInfo each time avoids a remembered size, and two minutes
      // is the limit if the tool never writes.
      const QDeadlineTimer deadline(120000);
      while (!QFileInfo(pidFile).size() && !deadline.hasExpired()) QThread::msleep(5);
    }
    auto* button = window.findChild<QPushButton*>(QStringLiteral("btnAbbrechen"));
    // Inside the lambda a failed ASSERT leaves only the hook, so the test goes on with ShowModal.
    // It still keeps the null pointer from being used below.
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Abbrechen"));
    button->click();
  });
}

// ---- The tool's arguments --------------------------------------------------------

struct ArgumentCase {
  // The file name of this path decides which form the argument list takes. The folder in front of
  // it and the case of the letters make no difference in the cases below.
  const char* Tool;
  const char* Params;
  QStringList Expected;  // between "-p", "" and "-F", target; or the whole list
  // True when the expected list has to be wrapped in "-p", "" and "-F", target. False means that
  // Expected is already complete and that Params leaves no trace in the result.
  bool GpsBabel;
};

TEST(GpsToolArguments, SplitLikeShellWordsAndNeverOneCommandString) {
  // Single quotes keep double quotes as they are. Inside double quotes \" becomes a quote while \n
  // stays two characters. Quotes within a word join it, so a"b c"d gives "ab cd", and an open
  // quote runs to the end. Signs such as ; | $HOME and * come through as plain words. The last two
  // rows show that any other file name, even gpsbabel.sh, gets the single "GPSt,," argument.
  const ArgumentCase cases[] = {
      {"/usr/bin/gpsbabel", "", {}, true},
      {"/usr/bin/gpsbabel", "  -t -i garmin   -f usb:  ", {"-t", "-i", "garmin", "-f", "usb:"}, true},
      {"C:\\Programme\\GPSBabel\\GPSBABEL.EXE", "-i garmin -f usb:", {"-i", "garmin", "-f", "usb:"}, true},
      {"GpsBabel",
       "-i gpx -f \"/home/ich/Meine Touren/a.gpx\"",
       {"-i", "gpx", "-f", "/home/ich/Meine Touren/a.gpx"},
       true},
      {"gpsbabel", "-x 'a \"b\" c' -o \"say \\\"hi\\\" \\n\"", {"-x", "a \"b\" c", "-o", "say \"hi\" \\n"}, true},
      {"gpsbabel", "-f my\\ file.gpx -x \"\" -y a\"b c\"d", {"-f", "my file.gpx", "-x", "", "-y", "ab cd"}, true},
      {"gpsbabel", "-o gpx ; rm -rf $HOME | cat *", {"-o", "gpx", ";", "rm", "-rf", "$HOME", "|", "cat", "*"}, true},
      {"gpsbabel", "-f \"offen bis zum Ende", {"-f", "offen bis zum Ende"}, true},
      {"/opt/G7ToWin/g7towin.exe", "-i garmin", {"GPSt,," + kTarget}, false},
      {"/usr/local/bin/gpsbabel.sh", "-i garmin", {"GPSt,," + kTarget}, false},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(std::string(c.Tool) + " | " + c.Params);
    const QString tool = QString::fromUtf8(c.Tool);
    // The QString() after "-p" is an argument of its own with no characters. It must stay in the
    // list, or "-p" would take the following word as its value.
    const QStringList expected = c.GpsBabel ? QStringList{QStringLiteral("-p"), QString()} + c.Expected +
                                                  QStringList{QStringLiteral("-F"), kTarget}
                                            : c.Expected;
    EXPECT_EQ(GpsToolArguments(tool, QString::fromUtf8(c.Params), kTarget), expected);
  }
}

// ---- The wait window ------------------------------------------------------------------

class WaitWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // The guard sits in an optional so that it starts only after the folder check and ends at a
    // chosen point in TearDown. Changes the tests make to Options fall within its lifetime.
    settings_.emplace();
  }
  void TearDown() override {
    // Cleared before the test object goes, so that a hook left by this test cannot press buttons
    // in a window opened by a later one.
    TFormProg::SetStartedHook({});
    settings_.reset();
  }
  QString Folder() const { return folder_.path(); }

  // It is not passed to the wait window, yet it records the cursor changes that the window causes.
  // The tests read them from its cursors list.
  FakeMainWindow window;

 private:
  QTemporaryDir folder_;
  std::optional<OptionsGuard> settings_;
};

TEST_F(WaitWindowTest, RunsTheToolInItsFolderAndNamesTheToolInItsMessage) {
  struct Case {
    const char* Name;
    const char* Message;
  };
  // The message depends on the file name alone. All three are the same shell script, the one
  // ending in .EXE included.
  const Case cases[] = {
      {"GPSBABEL.EXE", "Bitte Warten - GPS-Gerät wird via GPSBabel eingelesen..."},
      {"gpsbabel", "Bitte Warten - GPS-Gerät wird via GPSBabel eingelesen..."},
      {"g7towin", "Bitte Warten - GPS-Gerät wird via G7ToWin eingelesen..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The path has to be set before the window is constructed, because the new window already
    // carries it in Program, as checked below.
    Options.GpsToolPath = WriteTool(Folder(), QString::fromUtf8(c.Name), kRecordingTool);
    TFormProg wait;
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("GPS-Import"));
    EXPECT_EQ(wait.Program, Options.GpsToolPath);
    wait.Parameters = {QStringLiteral("-F"), Folder() + QStringLiteral("/out.gpx")};
    // The fake main window is shared by all rounds, while the check at the end expects exactly the
    // two changes of one run.
    window.cursors.clear();
    EXPECT_EQ(wait.ShowModal(), TFormProg::ResultFinished);
    EXPECT_EQ(wait.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QString::fromUtf8(c.Message));
    EXPECT_FALSE(wait.isVisible());
    EXPECT_EQ(ArgumentLines(Folder() + QStringLiteral("/args.txt")), wait.Parameters);
    // The temporary folder may be reached through a symbolic link. canonicalPath resolves such
    // links for the comparison, and trimmed removes the line break that pwd prints.
    EXPECT_EQ(ReadAll(Folder() + QStringLiteral("/cwd.txt")).trimmed(), QDir(Folder()).canonicalPath().toUtf8());
    // The hourglass must be gone again by the time ShowModal returns, so the order and the number
    // of changes are both compared.
    EXPECT_EQ(window.cursors, (QList<CursorShape>{CursorShape::Hourglass, CursorShape::Default}));
  }
}

TEST_F(WaitWindowTest, AToolThatCannotStartEndsTheWindowAtOnce) {
  const QString notExecutable = Folder() + QStringLiteral("/gpsbabel");
  // WriteFile is used here instead of WriteTool, so the script exists but has no execute right.
  ASSERT_TRUE(WriteFile(notExecutable, "#!/bin/sh\n"));
  // Two ways for a start to fail: a file that is there but cannot be run, and no program name at
  // all. Both must give ResultStartFailed and not leave the modal window waiting for an end that
  // never comes.
  for (const QString& program : {notExecutable, QString()}) {
    SCOPED_TRACE(program.toStdString());
    TFormProg wait;
    wait.Program = program;
    EXPECT_EQ(wait.ShowModal(), TFormProg::ResultStartFailed);
    EXPECT_FALSE(wait.isVisible());
  }
}

TEST_F(WaitWindowTest, AbbrechenAndEscapeEndTheTool) {
  const QString pidFile = Folder() + QStringLiteral("/pid.txt");
  for (const bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "Abbrechen" : "Escape");
    // Otherwise the second round would find the process number of the first, end its waiting at
    // once and check a process that is long gone.
    QFile::remove(pidFile);
    TFormProg wait;
    wait.Program = WriteTool(Folder(), QStringLiteral("gpsbabel"), kSlowTool);
    wait.Parameters = {QStringLiteral("-F"), Folder() + QStringLiteral("/out.gpx")};
    if (byButton) {
      CancelWhenStarted(pidFile);
    } else {
      // Calls reject() directly, which is what a QDialog does when Escape is pressed. The wait for
      // the process number comes first, so the tool is known to be running when the window is
      // left.
      TFormProg::SetStartedHook([pidFile](TFormProg& window) {
        const QDeadlineTimer deadline(120000);
        while (!QFileInfo(pidFile).size() && !deadline.hasExpired()) QThread::msleep(5);
        window.reject();
      });
    }
    EXPECT_EQ(wait.ShowModal(), TFormProg::ResultCancelled);
    const pid_t pid = ReadAll(pidFile).trimmed().toInt();
    // toInt gives 0 for an empty or unreadable file. With 0, kill would address the process group
    // of the test itself, so the test stops here in that case.
    ASSERT_GT(pid, 0);
    // kill with signal 0 sends nothing and only checks whether the process exists. ESRCH means
    // that it does not, which also requires that the ended tool has been waited for, as a zombie
    // would still be found. errno is cleared so that an older value cannot pass for the result.
    errno = 0;
    EXPECT_EQ(::kill(pid, 0), -1);  // the tool is gone
    EXPECT_EQ(errno, ESRCH);
    // The slow tool writes its target only after its loop of 300 waits, so a file here would mean
    // that it ran to the end in spite of the cancelling.
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("/out.gpx")));
  }
}

// ---- The transfer -----------------------------------------------------------------------

class GpsTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(toolFolder_.isValid());
    ASSERT_TRUE(baseFolder_.isValid());
    settings_.emplace();
    SetNowForTests(kNow);
    // The slash at the end is needed, since the tests append file names to Base() without a
    // separator.
    Options.BaseFolder = baseFolder_.path() + QLatin1Char('/');
    // Stands in for the real import and reports success. It notes the path and reads the bytes at
    // once, because the dated file no longer exists under that name when ConvertWithGpsBabel
    // returns.
    window.importHandler = [this](bool addToHistory, bool useGivenName, bool allowDeleteSource, bool noProfileLoad,
                                  bool interactive, const QString& sampleName) {
      window.imports << FakeMainWindow::ImportCall{addToHistory,  useGivenName, allowDeleteSource,
                                                   noProfileLoad, interactive,  sampleName};
      importedFile = Options.ProfilePath;
      importedBytes = ReadAll(Options.ProfilePath);
      return true;
    };
  }
  void TearDown() override {
    TFormProg::SetStartedHook({});
    SetNowForTests(QDateTime());
    settings_.reset();
  }
  QString Tools() const { return toolFolder_.path(); }
  QString Base() const { return Options.BaseFolder; }
  // QDir sorts by name unless told otherwise, so the result can be compared with a list in fixed
  // order. Subfolders are left out.
  QStringList BaseEntries() const { return QDir(Base()).entryList(QDir::Files); }

  FakeMainWindow window;
  FakeDialogService dialogs;
  // Both values are taken during the import and stay empty when no import is called.
  QString importedFile;
  QByteArray importedBytes;

 private:
  QTemporaryDir toolFolder_;
  // Blanks in the data folder reach the tool inside one argument.
  QTemporaryDir baseFolder_{QDir::tempPath() + QStringLiteral("/GPS Daten XXXXXX")};
  std::optional<OptionsGuard> settings_;
};

TEST_F(GpsTransferTest, TheToolGetsSeparateArgumentsAndOnlyGpsFileIsLeft) {
  Options.GpsToolPath = WriteTool(Tools(), QStringLiteral("gpsbabel"), kRecordingTool);
  // The blanks at both ends must not produce empty arguments, and the quoted part with its blank
  // must arrive as one argument without its quotes.
  Options.GpsToolParams = QStringLiteral(" -t -i garmin -f \"usb:Mein Gerät\" ");
  // An older copy is put in the way to show that it is replaced and does not stop the transfer or
  // raise a message.
  ASSERT_TRUE(WriteFile(Base() + QStringLiteral("GPS_File.gpx"), "the transfer before"));
  const QString target = Base() + QStringLiteral("GPS_2024050007.gpx");
  EXPECT_EQ(GpsTransferTargetFile(), target);

  ConvertWithGpsBabel();

  EXPECT_EQ(ArgumentLines(Tools() + QStringLiteral("/args.txt")),
            (QStringList{"-p", "", "-t", "-i", "garmin", "-f", QStringLiteral("usb:Mein Gerät"), "-F", target}));
  EXPECT_EQ(ReadAll(Tools() + QStringLiteral("/cwd.txt")).trimmed(), QDir(Tools()).canonicalPath().toUtf8());
  ASSERT_EQ(window.imports.size(), 1);
  const FakeMainWindow::ImportCall& call = window.imports.first();
  // The import must not add the file to the recent files itself. It sees the dated name, which is
  // about to disappear; the entry checked further down names GPS_File.gpx instead.
  EXPECT_FALSE(call.addToHistory);
  EXPECT_TRUE(call.useGivenName);
  EXPECT_FALSE(call.allowDeleteSource);
  EXPECT_FALSE(call.noProfileLoad);
  EXPECT_TRUE(call.interactive);
  EXPECT_TRUE(call.sampleName.isEmpty());
  EXPECT_EQ(importedFile, target);
  EXPECT_TRUE(importedBytes.contains("creator=\"fake\""));

  // The dated file became the copy of this transfer, which replaced the one before.
  EXPECT_EQ(BaseEntries(), QStringList{QStringLiteral("GPS_File.gpx")});
  // Equal bytes show that the file left over is the one that was imported, and not the older text
  // written above.
  EXPECT_EQ(ReadAll(Base() + QStringLiteral("GPS_File.gpx")), importedBytes);
  EXPECT_EQ(window.recentFiles, QStringList{Base() + QStringLiteral("GPS_File.gpx")});
  EXPECT_TRUE(dialogs.messages.isEmpty());
  ASSERT_FALSE(window.cursors.isEmpty());
  EXPECT_EQ(window.cursors.last(), CursorShape::Default);
}

TEST_F(GpsTransferTest, NothingHappensWithoutAToolACompletedRunOrAFile) {
  enum class Way { NoTool, NotExecutable, NoFileWritten, Cancelled };
  for (const Way way : {Way::NoTool, Way::NotExecutable, Way::NoFileWritten, Way::Cancelled}) {
    SCOPED_TRACE(static_cast<int>(way));
    // Each way starts with an empty data folder, so that a file left by one round cannot hide or
    // cause a failure in the next. The path stays the same, as Options still points to it.
    QDir(Base()).removeRecursively();
    QDir().mkpath(Base());
    window.imports.clear();
    window.cursors.clear();
    switch (way) {
      case Way::NoTool:
        Options.GpsToolPath = Tools() + QStringLiteral("/nicht da/gpsbabel");
        break;
      case Way::NotExecutable:
        Options.GpsToolPath = Tools() + QStringLiteral("/gpsbabel");
        ASSERT_TRUE(WriteFile(Options.GpsToolPath, kRecordingTool));
        // Takes the execute right away explicitly, so this case does not rest on the rights a
        // newly written file happens to get.
        QFile::setPermissions(Options.GpsToolPath, QFile::ReadOwner | QFile::WriteOwner);
        break;
      case Way::NoFileWritten:
        // The tool starts and ends normally as a process but leaves no target file. The transfer
        // must then stop without importing and without a message.
        Options.GpsToolPath = WriteTool(Tools(), QStringLiteral("gpsbabel"), "exit 1\n");
        break;
      case Way::Cancelled:
        Options.GpsToolPath = WriteTool(Tools(), QStringLiteral("gpsbabel"), kSlowTool);
        // Called without a process number file, so the button is pressed as soon as the hook runs.
        // Here it only matters that nothing is imported, not that the process is gone.
        CancelWhenStarted();
        break;
    }
    ConvertWithGpsBabel();
    // Keeps the pressing of the button to its own round. If the ways were put in another order, a
    // later one would otherwise be cancelled too.
    TFormProg::SetStartedHook({});
    EXPECT_TRUE(window.imports.isEmpty());
    EXPECT_TRUE(window.recentFiles.isEmpty());
    EXPECT_TRUE(BaseEntries().isEmpty()) << BaseEntries().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_FALSE(window.cursors.isEmpty());
    // Only the last cursor is compared, as it is the one the user is left with. The rounds may
    // differ in how many changes come before it.
    EXPECT_EQ(window.cursors.last(), CursorShape::Default);
  }
}

// The program Debian installs, with a parameter setting that converts a GPX
// file instead of reading a device.
TEST_F(GpsTransferTest, DebiansGpsBabelWritesTheFileThatIsImported) {
  if (QStandardPaths::findExecutable(QStringLiteral("gpsbabel")).isEmpty())
    GTEST_SKIP() << "gpsbabel is not installed (tools/install-deps.sh installs it)";
  const QString input = Base() + QStringLiteral("Eingang Tour.gpx");
  ASSERT_TRUE(WriteFile(input,
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
                        "<trk><name>Tour \xC3\x96hringen</name><trkseg>\n"
                        "<trkpt lat=\"49.2\" lon=\"9.5\"><ele>230</ele><time>2024-05-07T10:00:00Z</time></trkpt>\n"
                        "<trkpt lat=\"49.3\" lon=\"9.6\"><ele>250</ele><time>2024-05-07T10:05:00Z</time></trkpt>\n"
                        "</trkseg></trk></gpx>\n"));
  Options.GpsToolPath = QStringLiteral("gpsbabel");  // found on the PATH
  // The input name holds a blank, so it needs the inner quotes to stay one argument. The target
  // does not appear here, because "-F" and the dated path are appended after these parameters.
  Options.GpsToolParams = QStringLiteral("-t -i gpx -f \"") + input + QStringLiteral("\" -o gpx");

  ConvertWithGpsBabel();

  ASSERT_EQ(window.imports.size(), 1);
  EXPECT_EQ(importedFile, Base() + QStringLiteral("GPS_2024050007.gpx"));
  EXPECT_TRUE(importedBytes.contains("GPSBabel"));
  // The two bytes are the letter Ö in UTF-8. Finding them shows that the track name passed through
  // the tool unharmed.
  EXPECT_TRUE(importedBytes.contains("Tour \xC3\x96hringen"));
  // The input file stays, as the transfer renames only its own target.
  EXPECT_EQ(BaseEntries(), (QStringList{QStringLiteral("Eingang Tour.gpx"), QStringLiteral("GPS_File.gpx")}));
}

// ---- Clipboard GPX ---------------------------------------------------------------------

// A file copied in a file manager: its address, and its name as text.
void CopyFile(const QString& path, const QString& text) {
  // Not deleted here, because the clipboard takes ownership of the object in setMimeData.
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(path)});
  data->setText(text);
  QGuiApplication::clipboard()->setMimeData(data);
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    AllocateRecordingModel();
    settings_.emplace();
    MakeFree();
    SetNowForTests(kNow);
    // Two separate folders, since the clipboard import writes its GPX file to one and looks for
    // taken names in the other.
    Options.BaseFolder = folder_.path() + QStringLiteral("/basis/");
    Options.ProfileFolder = folder_.path() + QStringLiteral("/profile/");
    QDir().mkpath(Options.BaseFolder);
    QDir().mkpath(Options.ProfileFolder);
    Options.RecordingLoaded = false;
    Options.Modified = false;
  }
  void TearDown() override {
    // The clipboard belongs to the application and outlives the test, so what one test copied
    // would still be there for the next.
    QGuiApplication::clipboard()->clear();
    // Fake readers hold a pointer to the test object. They have to be replaced before it is
    // destroyed, or a later call would reach into freed memory.
    SetAnalyserClipboardReaders({}, {});
    SetNowForTests(QDateTime());
    MakeFree();
    settings_.reset();
  }
  FakeDialogService dialogs;

 private:
  QTemporaryDir folder_;
  std::optional<OptionsGuard> settings_;
};

// The second line ends right after the version, with the creator on a line of its own. This
// matters: the refusal test below has a text with the creator on the second line, and that one is
// not taken.
const QString kClipboardGpx = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\"\n"
    " creator=\"Klemmbrett\">\n"
    "<trk><name>Rund um Öhringen – Süd</name></trk>\n"
    "</gpx>\n");

TEST_F(ClipboardTest, GpxTextIsWrittenAsUtf8ImportedAndDeleted) {
  FakeMainWindow window;
  QString importedFile;
  QByteArray importedBytes;
  QString dateFromImport;
  bool loads = true;
  // Captures by reference, so that each round can change the date and the answer without setting a
  // new handler.
  window.importHandler = [&](bool addToHistory, bool useGivenName, bool allowDeleteSource, bool noProfileLoad,
                             bool interactive, const QString& sampleName) {
    window.imports << FakeMainWindow::ImportCall{addToHistory,  useGivenName, allowDeleteSource,
                                                 noProfileLoad, interactive,  sampleName};
    importedFile = Options.ProfilePath;
    // Read here because the file is deleted again before ImportGpsFromClipboard returns.
    importedBytes = ReadAll(Options.ProfilePath);
    // A refused text leaves the tour loaded before as it was.
    if (loads) RecordingInfo->Date = dateFromImport;
    return loads;
  };
  // A taken name moves the file to the next free one.
  ASSERT_TRUE(WriteFile(Options.ProfileFolder + QStringLiteral("CP_2024050007.kvq"), "x"));
  QGuiApplication::clipboard()->setText(kClipboardGpx);

  // A track without a date of its own is dated today; a refused one (the
  // file deleted all the same) leaves the tour loaded before undated.
  const struct {
    QString date;
    bool loads;
    QString expected;
  } cases[] = {
      {QString(), true, QStringLiteral("07.05.2024")},
      {QStringLiteral("01.04.2024"), true, QStringLiteral("01.04.2024")},
      {QString(), false, QString()},
  };
  for (const auto& c : cases) {
    const QString& date = c.date;
    // Each round starts undated. Otherwise the date from the round before would remain in the
    // refused case and look like one set by the import.
    RecordingInfo->Date.clear();
    dateFromImport = date;
    loads = c.loads;
    window.imports.clear();
    // True is expected even when the handler refuses the file. The result says that the clipboard
    // held a GPX text, not that a tour was loaded.
    EXPECT_TRUE(ImportGpsFromClipboard());
    ASSERT_EQ(window.imports.size(), 1);
    const FakeMainWindow::ImportCall& call = window.imports.first();
    EXPECT_TRUE(call.addToHistory);
    EXPECT_TRUE(call.useGivenName);
    // The import is not allowed to delete its source. The file is removed by the clipboard
    // function itself afterwards, which is why it goes after a refusal too.
    EXPECT_FALSE(call.allowDeleteSource);
    EXPECT_FALSE(call.noProfileLoad);
    EXPECT_TRUE(call.interactive);
    EXPECT_EQ(importedFile, Options.BaseFolder + QStringLiteral("CP_2024050007_1.gpx"));
    // The text has plain LF on the clipboard and is written with CR LF, so the expected text is
    // converted before comparing.
    EXPECT_EQ(QString::fromUtf8(importedBytes),
              QString(kClipboardGpx).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    // The UTF-8 bytes of Ö, the dash and ü. The d of "Süd" is written as \x64 because a plain d is
    // a hex digit and would be read as part of the escape before it.
    EXPECT_TRUE(importedBytes.contains("\xC3\x96hringen \xE2\x80\x93 S\xC3\xBC\x64"));
    EXPECT_FALSE(QFileInfo::exists(importedFile));
    EXPECT_EQ(RecordingInfo->Date, c.expected);
  }
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(ClipboardTest, TextThatIsNoClipboardGpxIsRefusedWithOneMessage) {
  FakeMainWindow window;
  // Refused are no text, a text of one line, a second line that goes on after the version, and a
  // tag in capitals. The last shows that the case of the letters counts here.
  const QString texts[] = {
      QString(),
      QStringLiteral("<gpx version=\"1.1\""),
      // Further attributes on the second line: not taken.
      QStringLiteral("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"GPSBabel\">\n</gpx>"),
      QStringLiteral("<?xml version=\"1.0\"?>\n<GPX version=\"1.1\"\n</gpx>"),
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    dialogs.messages.clear();
    if (text.isEmpty())
      QGuiApplication::clipboard()->clear();
    else
      QGuiApplication::clipboard()->setText(text);
    EXPECT_FALSE(ImportGpsFromClipboard());
    EXPECT_TRUE(window.imports.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.first().text, kNoGpsData);
    // The text is checked before anything is written, so a refused one leaves no file behind.
    EXPECT_TRUE(QDir(Options.BaseFolder).entryList(QDir::Files).isEmpty());
  }
}

// ---- Clipboard analyser text ----------------------------------------------------------------

TEST_F(ClipboardTest, AnalyserTextIsRecognisedByTheFourthOrTheFirstLine) {
  struct Case {
    const char* Text;
    bool Expected;
  };
  // Two rules, and either is enough. On the fourth line "(h:m:s)" must start at character 3 or 5,
  // as in "Ze(" and "Zeit(", but not at 4 as in "Zei(". Or the first line contains "Satz", blank,
  // TAB, "Zeit", blank, at any place, as "Nr Satz" shows.
  const Case cases[] = {
      {"", false},
      {"a\nb\nc\nZe(h:m:s)\tPuls", true},    // marker from character 3
      {"a\nb\nc\nZeit(h:m:s)\tPuls", true},  // marker from character 5
      {"a\nb\nc\nZei(h:m:s)\tPuls", false},  // character 4
      {"a\r\nb\r\nc\r\nZe(h:m:s)", true},    // CR LF lines
      {"Ze(h:m:s)\nb\nc", false},            // only three lines
      {"Satz \tZeit \tPuls\n1\t0:00:01\t120", true},
      {"Nr Satz \tZeit (s)", true},
      {"Satz\tZeit \tPuls", false},  // no blank before the TAB
      {"Satz \tZeit\tPuls", false},  // no blank after "Zeit"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const QString text = QString::fromUtf8(c.Text);
    EXPECT_EQ(IsAnalyserClipboardText(text), c.Expected);
    if (text.isEmpty())
      QGuiApplication::clipboard()->clear();
    else
      QGuiApplication::clipboard()->setText(text);
    // The same answer must come through the clipboard, where an empty text is represented by a
    // cleared clipboard.
    EXPECT_EQ(ClipboardHoldsAnalyserText(), c.Expected);
  }
  // A copied file goes to Paste, whatever text comes with it.
  CopyFile(QDir::tempPath() + QStringLiteral("/tour.hrm"), QStringLiteral("Satz \tZeit \tPuls"));
  EXPECT_FALSE(ClipboardHoldsAnalyserText());
}

class ClipboardFormTest : public ClipboardTest {
 protected:
  void SetUp() override {
    ClipboardTest::SetUp();
    // The options are set before the form is built, and sounds must be on for the error test to
    // find a wave in the sink.
    Options.SoundsEnabled = true;
    Options.ChartWidth = 400;
    Options.ChartHeight = 300;
    Options.AutoProfileSize = false;
    SetSoundSink(&sounds);
    form = std::make_unique<TFormTrailvex>();
    BindGpsToolCommands(*form);
  }
  void TearDown() override {
    // The form goes first, then the sink is detached, and only then does the base class clear the
    // clipboard and the model. The sink must not stay registered, as it is a member of this
    // object.
    form.reset();
    SetSoundSink(nullptr);
    ClipboardTest::TearDown();
  }

  // A loaded, changed recording of three samples.
  static void LoadChangedRecording() {
    // LastSample is the highest index and not the count, so three samples give 2. The last one has
    // distance 1.0, 120 seconds, altitude 320 and time 10:02:00; later checks use these values to
    // see that nothing was overwritten.
    LastSample = 2;
    for (int k = 0; k <= 2; ++k) {
      Recording->Distance[k] = 0.5 * k;
      Recording->Seconds[k] = 60 * k;
      Recording->Altitude[k] = 300 + 10 * k;
      Recording->TimeText[k] = QStringLiteral("10:0%1:00").arg(k);
    }
    RecordingInfo->Distance = 1.0;
    RecordingInfo->StartTime = QStringLiteral("10:00:00");
    Options.RecordingLoaded = true;
    Options.Modified = true;
    Options.ProfileFileName = QStringLiteral("Meine Tour.kvq");
  }

  class WaveLog : public SoundSink {
   public:
    // Keeps only the number of the sound. The order of the list is the order of playing.
    void Play(int number, const QString&, bool) override { waves << number; }
    QList<int> waves;
  };

  struct ReaderCall {
    QString Reader;
    QStringList Lines;
    int StartAltitude;
  };
  QList<ReaderCall> readerCalls;
  // Fake readers that record their calls and answer with Loads.
  void UseFakeReaders(std::function<bool()> loads) {
    // Builds one reader per name, so that a test can tell which of the two was chosen. The name is
    // kept as a bare pointer, which is fine only because string literals are passed.
    auto reader = [this, loads](const char* name) {
      return [this, loads, name](const QStringList& lines, int altitude) {
        readerCalls << ReaderCall{QString::fromLatin1(name), lines, altitude};
        return loads();
      };
    };
    // The order of the two arguments matters: the first reader serves texts marked on the fourth
    // line, the second those recognised by their first line.
    SetAnalyserClipboardReaders(reader("full"), reader("tiny"));
  }

  WaveLog sounds;
  std::unique_ptr<TFormTrailvex> form;
};

TEST_F(ClipboardFormTest, TheFileMenuEnablesTheAnalyserItemAndPaste) {
  struct Case {
    const char* Name;
    std::function<void(ClipboardFormTest&)> Fill;
    bool Analyser;
    bool Paste;
  };
  // The analyser item needs matching text and no copied file. Paste is on for both of these. The
  // copied file carries matching text on purpose, to show that the file wins.
  const Case cases[] = {
      {"analyser text",
       [](ClipboardFormTest&) { QGuiApplication::clipboard()->setText(QStringLiteral("Satz \tZeit \tPuls")); }, true,
       true},
      {"a copied file",
       [](ClipboardFormTest&) {
         CopyFile(QDir::tempPath() + QStringLiteral("/tour.hrm"), QStringLiteral("Satz \tZeit \tPuls"));
       },
       false, true},
      {"other text", [](ClipboardFormTest&) { QGuiApplication::clipboard()->setText(QStringLiteral("Hallo")); }, false,
       false},
      {"nothing", [](ClipboardFormTest&) { QGuiApplication::clipboard()->clear(); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Fill(*this);
    // Opening the menu is what brings the items up to date, so it has to follow the change of the
    // clipboard.
    form->Datei1Click();
    EXPECT_EQ(form->IsCommandRequestedEnabled(QStringLiteral("mnuTacxAnalyserClipboardImportieren1")), c.Analyser);
    EXPECT_EQ(form->Command(QStringLiteral("mnuTacxAnalyserClipboardImportieren1"))->isEnabled(), c.Analyser);
    EXPECT_EQ(form->IsCommandRequestedEnabled(QStringLiteral("Einfgen1")), c.Paste);
  }
}

TEST_F(ClipboardFormTest, TheSaveQuestionComesFirstAndCancelKeepsTheRecording) {
  UseFakeReaders([] { return false; });
  LoadChangedRecording();
  QGuiApplication::clipboard()->setText(QStringLiteral("Satz \tZeit \tPuls\n1\t0:00:01\t120"));
  // Queued in advance, because the question is asked and answered inside trigger() below.
  dialogs.answers.enqueue(DialogAnswer::Cancel);

  // Through the menu item, as the user starts it.
  form->Datei1Click();
  // A disabled QAction ignores trigger(), so the menu had to be opened first to enable the item
  // for the text on the clipboard.
  form->Command(QStringLiteral("mnuTacxAnalyserClipboardImportieren1"))->trigger();

  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_EQ(dialogs.questions.first().text, SaveQuestionText(QStringLiteral("Meine Tour.kvq")));
  // Cancel has to stop the import before a reader runs, since a reader may write to the recording.
  // The values checked below are those of LoadChangedRecording.
  EXPECT_TRUE(readerCalls.isEmpty());
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_TRUE(Options.Modified);
  EXPECT_EQ(LastSample, 2);
  EXPECT_EQ(Recording->Altitude[2], 320);
  EXPECT_DOUBLE_EQ(RecordingInfo->Distance, 1.0);
}

TEST_F(ClipboardFormTest, TheFirstLineChoosesTheReaderAndTheBoxTheStartAltitude) {
  struct Case {
    const char* Text;
    const char* Typed;  // null: the box is cancelled
    const char* Reader;
    int StartAltitude;
  };
  // A typed number is passed on, a negative one too. Text that is no number, such as "hundert",
  // gives 0, whereas cancelling the box gives the proposed 100. Cancelling it does not cancel the
  // import.
  const Case cases[] = {
      {"Satz \tZeit \tPuls\n1\t0:00:01\t120", "250", "tiny", 250},
      {"Analyser\nx\ny\nZeit(h:m:s)", "-12", "full", -12},
      {"Analyser\nx\ny\nZeit(h:m:s)", nullptr, "full", 100},  // cancelled: the proposal
      {"Satz \tZeit \tPuls", "hundert", "tiny", 0},
  };
  UseFakeReaders([] { return false; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    readerCalls.clear();
    dialogs.questions.clear();
    // Loaded again for every round, so that the save question comes each time and the values are
    // known.
    LoadChangedRecording();
    dialogs.answers.enqueue(DialogAnswer::No);  // go on without saving
    if (c.Typed) dialogs.inputs.enqueue(QString::fromUtf8(c.Typed));
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.Text));

    ImportAnalyserClipboard();

    // The fake keeps the save question and the input box in one list, in the order they appear:
    // index 0 asks to save, index 1 asks for the start altitude.
    ASSERT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(dialogs.questions[1].title, QStringLiteral("Starthöhe zuweisen"));
    EXPECT_EQ(dialogs.questions[1].text, QStringLiteral("Starthöhe eingeben"));
    ASSERT_EQ(readerCalls.size(), 1);
    EXPECT_EQ(readerCalls[0].Reader, QString::fromUtf8(c.Reader));
    EXPECT_EQ(readerCalls[0].Lines, QString::fromUtf8(c.Text).split(QLatin1Char('\n')));
    EXPECT_EQ(readerCalls[0].StartAltitude, c.StartAltitude);
    // Nothing loaded: the recording loaded before stays, without a message.
    EXPECT_TRUE(Options.RecordingLoaded);
    EXPECT_EQ(LastSample, 2);
    EXPECT_EQ(Recording->Altitude[2], 320);
    EXPECT_EQ(Options.ProfileFileName, QStringLiteral("Meine Tour.kvq"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
  }
}

// The analyser text is a read like a file's: a profile the user pastes
// while it is read does not come in, asks nothing, and the status bar says
// why.
TEST_F(ClipboardFormTest, AFilePastedWhileTheAnalyserTextIsReadIsToldAndOpensNothing) {
  BindOtherWaysIn(*form);
  // No such file is created. The paste has to be turned down before the file is looked at, so its
  // name is enough.
  const QString profile = QDir::tempPath() + QStringLiteral("/Paste waehrend.kvq");
  bool readDuring = false;
  QString statusDuring;
  qsizetype questionsBefore = 0;
  // Captures local variables by reference. This works because the reader runs inside
  // ImportAnalyserClipboard, while they still exist.
  UseFakeReaders([&] {
    readDuring = FileBeingRead();
    // The user copies a profile, opens the File menu and pastes it.
    CopyFile(profile, profile);
    // The import's own questions have already been asked at this point. The count is taken just
    // before the paste, so one more afterwards can only come from the paste.
    questionsBefore = dialogs.questions.size();
    form->Datei1Click();
    form->Command(QStringLiteral("Einfgen1"))->trigger();
    // The status text is taken while the reading still goes on, because that is when the user
    // would see why nothing opens.
    statusDuring = form->PanelText(3);
    return false;
  });
  LoadChangedRecording();
  dialogs.answers.enqueue(DialogAnswer::No);  // the import's own save question
  QGuiApplication::clipboard()->setText(QStringLiteral("Satz \tZeit \tPuls\n1\t0:00:01\t120"));

  ImportAnalyserClipboard();

  ASSERT_EQ(readerCalls.size(), 1);
  EXPECT_TRUE(readDuring);
  EXPECT_EQ(statusDuring, FileBeingReadText());
  EXPECT_EQ(dialogs.questions.size(), questionsBefore) << "the paste asked to save";
  // The mark for a running read must be gone afterwards, or later files would be turned down as
  // well.
  EXPECT_FALSE(FileBeingRead());
  EXPECT_EQ(LastSample, 2);
}

TEST_F(ClipboardFormTest, AReaderFailureIsReportedAsError1103) {
  // The return type has to be written out. A lambda that only throws would return void and would
  // not fit std::function<bool()>.
  UseFakeReaders([]() -> bool { throw std::runtime_error("kaputt"); });
  // Shown first, so that finding it hidden at the end proves that the failure path hid it.
  // isHidden is asked because the form itself is not shown, which would make isVisible false in
  // any case.
  form->ProgressBar1->show();
  QGuiApplication::clipboard()->setText(QStringLiteral("Satz \tZeit \tPuls\nx"));

  ImportAnalyserClipboard();

  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
  // The carriage return at the start belongs to the expected text.
  EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("\rError-Code 1103: Profildaten konnten nicht konvertiert werden"));
  EXPECT_TRUE(sounds.waves.contains(10));
  EXPECT_TRUE(form->ProgressBar1->isHidden());
  EXPECT_FALSE(Options.RecordingLoaded);
}

TEST_F(ClipboardFormTest, ALoadedRecordingIsNamedAfterToday) {
  // Fills the model itself and returns true, as a reader that succeeds. It can do so without
  // capturing anything because LoadChangedRecording is static.
  UseFakeReaders([] {
    LoadChangedRecording();
    Options.Modified = false;
    return true;
  });
  // A taken name moves the recording to the next free one.
  ASSERT_TRUE(WriteFile(Options.ProfileFolder + QStringLiteral("IM_2024050007.kvq"), "x"));
  // Nothing is loaded yet, so no save question needs an answer here.
  QGuiApplication::clipboard()->setText(QStringLiteral("a\nb\nc\nZe(h:m:s)"));

  ImportAnalyserClipboard();

  EXPECT_TRUE(Options.RecordingLoaded);
  // With IM_2024050007.kvq taken, "_1" is added. The name "Meine Tour.kvq" set by the fake reader
  // is replaced, so the naming takes place after the reading.
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("IM_2024050007_1.kvq"));
  // The recording was not added to the recent files.
  EXPECT_TRUE(form->RecentFiles.isEmpty());
}

TEST_F(ClipboardFormTest, TheMenuItemsRunTheClipboardImports) {
  // Both handlers were bound by BindGpsToolCommands in SetUp. On a failure the name is printed, as
  // the loop gives no other hint.
  for (const char* handler : {"mnuGPSClipClick", "mnuTacxAnalyserClipboardImportieren1Click"})
    EXPECT_TRUE(form->IsHandlerBound(QString::fromLatin1(handler))) << handler;
  // A text that is no GPX is enough here: the one refusal message shows that the menu item reaches
  // the GPX import, without any file being written.
  QGuiApplication::clipboard()->setText(QStringLiteral("kein GPX"));
  form->Command(QStringLiteral("mnuGPSClip"))->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, kNoGpsData);
}

}  // namespace
