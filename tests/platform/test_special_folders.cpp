// Platform bindings: special folders, disk space, dial-up and the scanner.

#include "platform/dialup.h"
#include "platform/disk_space.h"
#include "platform/scanner.h"
#include "platform/shell.h"
#include "platform/special_folders.h"

#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace {

// Each row pairs a folder id with the Qt location it must resolve to, so the expected path is the
// one this desktop is set up for at run time and not a fixed string.
TEST(SpecialFolders, IdsMapToTheDesktopsFolders) {
  struct Case {
    int csidl;
    QStandardPaths::StandardLocation location;
  } const cases[] = {
      {CSIDL_APPDATA, QStandardPaths::GenericDataLocation},
      {CSIDL_PERSONAL, QStandardPaths::DocumentsLocation},
      {CSIDL_MYPICTURES, QStandardPaths::PicturesLocation},
      {CSIDL_DESKTOPDIRECTORY, QStandardPaths::DesktopLocation},
      {CSIDL_PROFILE, QStandardPaths::HomeLocation},
      {CSIDL_PERSONAL | 0x8000, QStandardPaths::DocumentsLocation},  // "create" flag ignored
  };
  for (const Case& c : cases) {
    QString path;
    ASSERT_TRUE(GetSpecialFolderPath(c.csidl, path)) << c.csidl;
    // The path has to come back cleaned, so the expectation goes through cleanPath too. Otherwise
    // a doubled or trailing slash in the system's own setting would fail the comparison.
    EXPECT_EQ(path, QDir::cleanPath(QStandardPaths::writableLocation(c.location))) << c.csidl;
    EXPECT_FALSE(path.endsWith(QLatin1Char('/'))) << c.csidl;
  }
}

// A failed lookup returns false and leaves the out parameter alone. The preset text shows the
// second half: an implementation that cleared the path first would fail here. The id -1 has every
// bit set, the 0x8000 flag among them, so taking that flag off must not turn it into a known
// folder.
TEST(SpecialFolders, FoldersWithoutCounterpartLeaveThePath) {
  for (int csidl : {CSIDL_PROGRAM_FILES_COMMON, 0x0024 /* Windows folder */, 0x00ff, -1}) {
    QString path = QStringLiteral("vorher");
    EXPECT_FALSE(GetSpecialFolderPath(csidl, path)) << csidl;
    EXPECT_EQ(path, QStringLiteral("vorher"));
  }
}

TEST(DiskSpace, AnswersForTheFileSystemOfThePath) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const int64_t size = DiskSize64(temp.path());
  EXPECT_EQ(size, QStorageInfo(temp.path()).bytesTotal());
  EXPECT_GT(size, 0);
  // Free space can change between two calls while other programs write, so it is only held between
  // 0 and the total, whereas the total is compared exactly.
  const int64_t free = DiskFree64(temp.path());
  EXPECT_GE(free, 0);
  EXPECT_LE(free, size);
  // A folder still to be made is answered for the nearest existing one.
  EXPECT_EQ(DiskSize64(temp.path() + QStringLiteral("/neu/tiefer")), size);
  // An empty path belongs to no file system. Both calls answer 0 and do not fall back to the
  // working directory.
  EXPECT_EQ(DiskSize64(QString()), 0);
  EXPECT_EQ(DiskFree64(QString()), 0);
}

TEST(DialUp, ThisSystemHasNoEntriesAndNoConnections) {
  // The list starts with an entry so that the emptiness checked below must come from the call. The
  // presets of saved (true) and connection (99) work the same way.
  QStringList entries{QStringLiteral("alt")};
  EXPECT_EQ(DialUp().RasEnumEntries(entries), kRasSuccess);
  EXPECT_TRUE(entries.isEmpty());
  EXPECT_EQ(CountDialUpConnections(), 0);

  RasDialParams params;
  params.EntryName = QStringLiteral("Provider");
  bool saved = true;
  const int error = DialUp().RasGetEntryDialParams(params, saved);
  EXPECT_EQ(error, kRasCannotFindPhonebookEntry);
  EXPECT_FALSE(saved);
  EXPECT_FALSE(DialUp().RasGetErrorString(error).isEmpty());
  RasConnectionHandle connection = 99;
  // A failed dial has to write the handle as well: 99 becomes 0, so a caller never holds a number
  // that looks like an open connection.
  EXPECT_NE(DialUp().RasDial(params, connection), kRasSuccess);
  EXPECT_EQ(connection, 0u);

  EXPECT_EQ(RasLibraryMissingText(QStringLiteral("rasapi32.dll")),
            QStringLiteral("Error opening rasapi32.dll - Vermutlich ist das DFÜ-Netzwerk nicht installiert"));
  EXPECT_EQ(RasFunctionMissingText(QStringLiteral("RasDial")), QStringLiteral("Function RasDial not found!"));
}

TEST(DialUp, ConnectionsAreCountedThroughTheInstalledService) {
  class TwoConnections : public DialUpService {
   public:
    int RasEnumEntries(QStringList&) override { return kRasSuccess; }
    // Fills in two connections even when it reports an error. The count of 0 below can therefore
    // only come from CountDialUpConnections looking at the return code, not from an empty list.
    int RasEnumConnections(QList<RasConnectionHandle>& c) override {
      c = {1, 2};
      return failing ? kRasBufferTooSmall : kRasSuccess;
    }
    int RasGetEntryDialParams(RasDialParams&, bool&) override { return kRasSuccess; }
    int RasDial(const RasDialParams&, RasConnectionHandle&) override { return kRasSuccess; }
    int RasHangUp(RasConnectionHandle) override { return kRasSuccess; }
    QString RasGetErrorString(int) override { return {}; }
    bool failing = false;
  } service;
  // The service is a local object and only its address is handed over, so nullptr has to be set
  // again before the test ends. The checks in between are EXPECTs, which do not return early and
  // skip that step.
  SetDialUpService(&service);
  EXPECT_EQ(CountDialUpConnections(), 2);
  service.failing = true;
  EXPECT_EQ(CountDialUpConnections(), 0);  // a failed query counts none
  SetDialUpService(nullptr);
  EXPECT_EQ(CountDialUpConnections(), 0);
}

// Finds "scanimage" where the test says; empty means not installed.
class ScannerShell : public ShellService {
 public:
  // Registers itself for its own lifetime, so a test gets the replaced shell simply by owning this
  // object, and the destructor takes it out again.
  ScannerShell() { SetShellService(this); }
  ~ScannerShell() override { SetShellService(nullptr); }
  QString FindExecutable(const QString& name) override {
    return name == QLatin1String("scanimage") ? program : QString();
  }
  QString program;
};

// Gives each scanner test a temporary folder and a shell that finds no program until
// InstallScanner has run. Members are destroyed in reverse order: shell_ deregisters first, then
// temp_ removes the script and its log.
class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    log_ = temp_.path() + QStringLiteral("/arguments.log");
  }

  // A stand-in scanner program: lists `devices`, reports version 1.2.1 and
  // "scans" a 2 × 1 picture (red, blue) as PNM, or fails with exit code 1.
  void InstallScanner(const QString& devices, bool scanFails = false) {
    const QString list = temp_.path() + QStringLiteral("/devices.txt");
    ASSERT_TRUE(WriteFile(list, devices.toUtf8()));
    const QString script = temp_.path() + QStringLiteral("/scanimage");
    // Every call first appends its arguments to the log as one line. The first argument then picks
    // the answer: -L prints the device list, --version the version line, and anything else counts
    // as a scan and falls past esac to the picture or to exit 1. The paths stand in single quotes
    // so that a space in the temporary folder's name does no harm.
    const QByteArray text =
        "#!/bin/sh\n"
        "echo \"$@\" >> '" +
        QFile::encodeName(log_) +
        "'\n"
        "case \"$1\" in\n"
        "  -L) cat '" +
        QFile::encodeName(list) +
        "'; exit 0 ;;\n"
        "  --version) echo 'scanimage (sane-backends) 1.2.1; backend version 1.2.1'; exit 0 ;;\n"
        "esac\n" +
        (scanFails ? QByteArray("exit 1\n") : QByteArray("printf 'P3\\n2 1\\n255\\n255 0 0 0 0 255\\n'\n"));
    ASSERT_TRUE(WriteFile(script, text));
    // Without the execute bit the script could not be started as a program.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    shell_.program = script;
  }

  QTemporaryDir temp_;
  QString log_;
  ScannerShell shell_;
};

// The before and after events come in pairs even when there is nothing to run: one selection, one
// scan to a file and one scan to a picture give six events in that order.
TEST_F(ScannerTest, WithoutScannerProgramEveryOperationSaysSo) {
  TTwainControl twain;
  QStringList events;
  twain.OnBeforeSelect = [&](QObject*) { events << QStringLiteral("before select"); };
  twain.OnAfterSelect = [&](QObject*) { events << QStringLiteral("after select"); };
  twain.OnBeforeScan = [&](QObject*) { events << QStringLiteral("before scan"); };
  twain.OnAfterScan = [&](QObject*) { events << QStringLiteral("after scan"); };

  EXPECT_EQ(twain.IsAvailable(), -1);
  EXPECT_EQ(twain.EasyVersion(), -1);
  EXPECT_EQ(twain.SelectSource(&twain), -1);
  const QString target = temp_.path() + QStringLiteral("/scan.bmp");
  EXPECT_EQ(twain.AcquireToFile(target), -1);
  EXPECT_FALSE(QFile::exists(target));
  QImage picture;
  // AcquireToPicture answers one higher than AcquireToFile for the same outcome: 0, 1 and 2 stand
  // against -1, 0 and 1 for no program, success and a failed scan.
  EXPECT_EQ(twain.AcquireToPicture(&picture), 0);
  EXPECT_TRUE(picture.isNull());
  EXPECT_EQ(events,
            (QStringList{QStringLiteral("before select"), QStringLiteral("after select"), QStringLiteral("before scan"),
                         QStringLiteral("after scan"), QStringLiteral("before scan"), QStringLiteral("after scan")}));
}

// No scanner program is installed here, so the null pointer must raise its error before the
// missing program can turn into a plain return value.
TEST_F(ScannerTest, MissingPictureRaisesAfterTheBeforeEvent) {
  TTwainControl twain;
  int before = 0;
  int after = 0;
  twain.OnBeforeScan = [&](QObject*) { ++before; };
  twain.OnAfterScan = [&](QObject*) { ++after; };
  try {
    twain.AcquireToPicture(nullptr);
    ADD_FAILURE() << "no error raised";
  } catch (const TwainError& error) {
    EXPECT_STREQ(error.what(), "Image ist Nullpointer");
  }
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 0);
}

TEST_F(ScannerTest, ScansThroughTheScannerProgram) {
  InstallScanner(QStringLiteral("device `test:0' is a Stand-in flatbed scanner\n"));
  TTwainControl twain;
  EXPECT_EQ(twain.IsAvailable(), 1);
  // Version 1.2.1 comes out as 102, which fits 1 * 100 + 2 with the last part dropped.
  EXPECT_EQ(twain.EasyVersion(), 102);
  EXPECT_EQ(twain.SelectSource(&twain), 1);
  EXPECT_EQ(twain.SourceName(), QStringLiteral("test:0"));

  const QString target = temp_.path() + QStringLiteral("/Default.bmp");
  ASSERT_TRUE(WriteFile(target, "old"));  // an older scan is replaced
  EXPECT_EQ(twain.AcquireToFile(target), 0);
  const QByteArray bmp = ReadAll(target);
  EXPECT_TRUE(bmp.startsWith("BM"));
  const QImage scanned = QImage::fromData(bmp, "BMP");
  // Asserted rather than expected, because the pixel reads below are only valid inside a picture
  // of this size.
  ASSERT_EQ(scanned.size(), QSize(2, 1));
  EXPECT_EQ(scanned.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(scanned.pixelColor(1, 0), QColor(0, 0, 255));
  // Arguments go as a list: the chosen device, then the format.
  EXPECT_TRUE(ReadAll(log_).contains("-d test:0 --format=pnm\n"));
}

TEST_F(ScannerTest, PictureScanLeavesNoFileBehind) {
  InstallScanner(QStringLiteral("device `test:0' is a Stand-in flatbed scanner\n"));
  const QString work = temp_.path() + QStringLiteral("/work");
  ASSERT_TRUE(QDir().mkpath(work));
  const QString previous = QDir::currentPath();
  // The working directory belongs to the whole process. It is moved to an empty folder so that a
  // file dropped there by the scan would show, and put back right after the call, before any check
  // and before the folder is deleted.
  ASSERT_TRUE(QDir::setCurrent(work));
  TTwainControl twain;
  QImage picture;
  const int result = twain.AcquireToPicture(&picture);
  QDir::setCurrent(previous);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(picture.size(), QSize(2, 1));
  EXPECT_TRUE(QDir(work).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(ScannerTest, FailuresOfTheScannerProgram) {
  InstallScanner(QString(), /*scanFails=*/true);
  TTwainControl twain;
  EXPECT_EQ(twain.IsAvailable(), 0);  // installed, but no scanner attached
  EXPECT_EQ(twain.SelectSource(&twain), 0);
  const QString target = temp_.path() + QStringLiteral("/scan.bmp");
  EXPECT_EQ(twain.AcquireToFile(target), 1);
  EXPECT_FALSE(QFile::exists(target));
  // Starts as a 1 × 1 picture, a size the script never delivers, so a failed scan that cleared or
  // replaced it would be noticed.
  QImage picture(1, 1, QImage::Format_RGB32);
  EXPECT_EQ(twain.AcquireToPicture(&picture), 2);
  EXPECT_EQ(picture.size(), QSize(1, 1));  // untouched
}

}  // namespace
