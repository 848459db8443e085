/*
 * Checks a file writer that gathers new contents in a temporary beside the target and puts them in
 * the target's place at the commit, so that a cancelled, abandoned or failed write leaves the old
 * file as it was. The fixture starts each test with one file of known contents, and the tests
 * compare both that file and the folder's listing afterwards. A byte budget shared with the writer
 * plays the full disk; -1 lifts it. Straight mode, which writes a new file under its own name, is
 * covered too. The later tests deal with the names of temporaries, whose process number tells a
 * live writer from one that has ended.
 */
#include "platform/atomic_file.h"
#include "platform/process_alive.h"
#include "platform/system_error_text.h"
#include "support/test_files.h"
#include "support/write_budget.h"
#include "support/zip_bombs.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/stat.h>

#include <cerrno>
#include <vector>

namespace {

// Gives each test a folder of its own holding a single file, so a listing with just that name
// shows that nothing was left behind.
class AtomicFileTest : public ::testing::Test {
 protected:
  // The starting file is made by the function under test; if that fails, the ASSERT keeps the test
  // body from running.
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    path_ = temp_.filePath("Jvqdata.idx");
    ASSERT_TRUE(WriteFileAtomically(path_, "old contents"));
  }
  // Only the target itself: no temporary file left beside it.
  QStringList entries() const { return QDir(temp_.path()).entryList(QDir::Files | QDir::Hidden); }

  // Its destructor deletes the folder with whatever the test left in it.
  QTemporaryDir temp_;
  QString path_;
};

TEST_F(AtomicFileTest, ReplacesContent) {
  // Filled beforehand to show that success does not clear or change the text: callers must go by
  // the return value, not by an empty error.
  QString error = "untouched";
  EXPECT_TRUE(WriteFileAtomically(path_, "new", &error));
  EXPECT_EQ(ReadAll(path_), QByteArray("new"));
  EXPECT_EQ(error, QStringLiteral("untouched"));
  EXPECT_EQ(entries(), QStringList{"Jvqdata.idx"});
}

TEST_F(AtomicFileTest, MissingFolderFails) {
  QString error;
  EXPECT_FALSE(WriteFileAtomically(temp_.filePath("no/such/folder/a.dat"), "x", &error));
  EXPECT_FALSE(error.isEmpty());
  // The folders missing on the way are not created either.
  EXPECT_FALSE(QFile::exists(temp_.filePath("no")));
}

TEST_F(AtomicFileTest, WriterWithoutCommitLeavesOldFile) {
  {
    // The writer goes out of scope without commit(), so its destructor has to drop the temporary.
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(path_));
    EXPECT_TRUE(writer.isOpen());
    EXPECT_TRUE(writer.write("half of the new"));
  }
  EXPECT_EQ(ReadAll(path_), QByteArray("old contents"));
  EXPECT_EQ(entries(), QStringList{"Jvqdata.idx"});
}

TEST_F(AtomicFileTest, WriterCancelLeavesOldFile) {
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(path_));
  EXPECT_TRUE(writer.write("other"));
  // Cancelling closes the writer for good: later writes and the commit are refused, so nothing
  // half done can still reach the target.
  writer.cancel();
  EXPECT_FALSE(writer.isOpen());
  EXPECT_FALSE(writer.write("more"));
  EXPECT_FALSE(writer.commit());
  EXPECT_EQ(ReadAll(path_), QByteArray("old contents"));
}

TEST_F(AtomicFileTest, StreamingWriterCommitsAllPieces) {
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(path_));
  EXPECT_TRUE(writer.write("line 1\r\n"));
  {
    QTextStream stream(writer.device());
    stream << "line 2\r\n";
  }
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end. The total is 8 + 8 + 4 = 20 bytes.
  EXPECT_TRUE(writer.write(QByteArray("\0end", 4)));
  // Nothing visible before the commit.
  EXPECT_EQ(ReadAll(path_), QByteArray("old contents"));
  EXPECT_TRUE(writer.commit());
  EXPECT_FALSE(writer.isOpen());
  EXPECT_EQ(ReadAll(path_), QByteArray("line 1\r\nline 2\r\n\0end", 20));
}

TEST_F(AtomicFileTest, WriterOpenFailsForMissingFolder) {
  AtomicFileWriter writer;
  EXPECT_FALSE(writer.open(temp_.filePath("missing/b.dat")));
  EXPECT_FALSE(writer.isOpen());
  // After a failed open there is no device, so callers must check open() before they attach a
  // stream to it.
  EXPECT_EQ(writer.device(), nullptr);
  EXPECT_FALSE(writer.errorString().isEmpty());
  EXPECT_FALSE(writer.commit());
}

}  // namespace

namespace {

TEST_F(AtomicFileTest, AFullDiskIsAFailureAtEveryByte) {
  // A file larger than the writer's buffer, so that both the writes on the
  // way and the last buffered bytes meet the full disk.
  QByteArray big(200 * 1024, '\0');
  // A pattern of 23 letters does not line up with blocks of a power of two, so a lost or swapped
  // block shows up in the comparison.
  for (int i = 0; i < big.size(); ++i) big[i] = char('a' + i % 23);
  WriteBudgetGuard budget;
  for (const QByteArray& data : {QByteArray("new contents"), big}) {
    std::vector<qint64> budgets;
    const qint64 size = data.size();
    // The 12 bytes of the short text are tried with each budget from 0 to 13. The big one goes in
    // steps of 4093, a little less than 4096, so that the disk fills up at shifting places within
    // a block.
    for (qint64 b = 0; b <= size + 1; b += size > 100 ? 4093 : 1) budgets.push_back(b);
    // Adds the edges the steps may miss: one byte short, an exact fit, and both sides of 64 KB.
    // For the short text the last two are simply ample room.
    for (qint64 b : {size - 1, size, qint64(64 * 1024 - 1), qint64(64 * 1024)}) budgets.push_back(b);
    for (qint64 b : budgets) {
      SCOPED_TRACE(b);
      budget.Set(b);
      QString error;
      const bool written = WriteFileAtomically(path_, data, &error);
      // Lifted before the checks, because writing the old contents back below needs the disk as
      // well.
      budget.Set(-1);
      // An exact fit is enough: for 12 bytes a budget of 11 fails and 12 succeeds.
      EXPECT_EQ(written, b >= size);
      if (written) {
        EXPECT_EQ(ReadAll(path_), data);
        // The next round expects the old contents again if its write fails.
        ASSERT_TRUE(WriteFileAtomically(path_, "old contents"));
      } else {
        EXPECT_EQ(ReadAll(path_), QByteArray("old contents"));
        EXPECT_EQ(error, SystemErrorText(ENOSPC));
      }
      EXPECT_EQ(entries(), QStringList{"Jvqdata.idx"});
    }
  }
}

TEST_F(AtomicFileTest, BufferedLastBytesThatDoNotFitFailTheCommit) {
  WriteBudgetGuard budget(10);
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(path_));
  // Small pieces wait in the buffer: the disk sees them at the commit.
  EXPECT_TRUE(writer.write("0123456789"));
  // 13 bytes against a budget of 10, yet both writes report success because they just fill the
  // buffer. A caller knows that the data is on disk from commit() alone.
  EXPECT_TRUE(writer.write("abc"));
  EXPECT_FALSE(writer.commit());
  EXPECT_EQ(writer.errorString(), SystemErrorText(ENOSPC));
  EXPECT_EQ(ReadAll(path_), QByteArray("old contents"));
  EXPECT_EQ(entries(), QStringList{"Jvqdata.idx"});
  // The first 10 bytes were taken before the disk was full, so the failure came in the middle of a
  // write and not before it.
  EXPECT_EQ(WriteBudgetForTests(), 0);
}

TEST_F(AtomicFileTest, AFailedWriteRefusesTheCommitEvenWhenLaterWritesFit) {
  WriteBudgetGuard budget(100);
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(path_));
  // 70 KB do not fit in the buffer, so this write reaches the disk at once and meets the limit of
  // 100 bytes.
  EXPECT_FALSE(writer.write(QByteArray(70 * 1024, 'x')));
  // There is room again, but the failure sticks. If later writes could make up for it, the commit
  // would put a file with a hole in place of the good one.
  budget.Set(-1);
  EXPECT_FALSE(writer.write("more"));
  EXPECT_FALSE(writer.commit());
  EXPECT_EQ(ReadAll(path_), QByteArray("old contents"));
  EXPECT_EQ(entries(), QStringList{"Jvqdata.idx"});
}

TEST_F(AtomicFileTest, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirPermissions) {
  // The umask belongs to the whole process; the old one is kept and set again below, so that other
  // tests do not inherit 077.
  const mode_t mask = ::umask(022);
  const QString fresh = temp_.filePath("fresh.dat");
  ASSERT_TRUE(WriteFileAtomically(fresh, "x"));
  // The mask 0x0FFF drops Qt's separate owner bits and keeps user, group and others. With a umask
  // of 022 a new file gets 0666 less 022, that is 0644; with 077 it gets 0600.
  EXPECT_EQ(QFile::permissions(fresh) & 0x0FFF,
            QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
  ::umask(077);
  const QString privateFile = temp_.filePath("private.dat");
  ASSERT_TRUE(WriteFileAtomically(privateFile, "x"));
  EXPECT_EQ(QFile::permissions(privateFile) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
  ::umask(mask);

  // The replacement is a new file, which by itself would follow the umask. The 0640 of the old one
  // has to be carried over to it.
  ASSERT_TRUE(QFile::setPermissions(
      path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup));
  ASSERT_TRUE(WriteFileAtomically(path_, "replaced"));
  EXPECT_EQ(QFile::permissions(path_) & 0x0FFF, QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
}

TEST_F(AtomicFileTest, TheTemporaryFileIsKnownByItsName) {
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(path_));
  ASSERT_TRUE(writer.write("new"));
  // Listed while the writer is open. The temporary's name starts with a dot, so it appears only
  // because entries of hidden files are asked for.
  const QStringList during = QDir(temp_.path()).entryList(QDir::Files | QDir::Hidden);
  ASSERT_EQ(during.size(), 2);
  for (const QString& name : during)
    EXPECT_EQ(IsAtomicWriteTemporaryName(name), name != "Jvqdata.idx") << name.toStdString();
  writer.cancel();
  // The name carries the marker and the writer's process number; names a
  // user gives copies never count.
  for (const char* name : {"Jvqdata.idx", ".hidden", "a.tmp", ".Jvqdata.idx.tmp", ".Jvqdata.idx.ABC.tmp",
                           ".B2026.dat.~0k3x9a.tmp", "B2026.dat.~trailvex-12-0k3x9a.tmp",
                           ".B2026.dat.~trailvex--0k3x9a.tmp", ".B2026.dat.~trailvex-12-0k3x9.tmp",
                           "Touren.dat.backup", "Touren.dat.240115", "Foto.jpg.k7Lm2P"})
    EXPECT_FALSE(IsAtomicWriteTemporaryName(QString::fromUtf8(name))) << name;
  // The accepted form is a leading dot, the target's name, the marker with a process number, six
  // characters and the ending. The rejected names above each lack part of it, such as the dot, the
  // number or the sixth character.
  EXPECT_TRUE(IsAtomicWriteTemporaryName(QStringLiteral(".B2026.dat.~trailvex-4711-0k3x9a.tmp")));
  EXPECT_EQ(AtomicWriteTemporaryProcess(QStringLiteral(".B2026.dat.~trailvex-4711-0k3x9a.tmp")), 4711);
  // 0 stands for a name that carries no process number.
  EXPECT_EQ(AtomicWriteTemporaryProcess(QStringLiteral("B2026.dat")), 0);
  for (const QString& name : during)
    if (name != QLatin1String("Jvqdata.idx"))
      EXPECT_EQ(AtomicWriteTemporaryProcess(name), QCoreApplication::applicationPid()) << name.toStdString();
}

TEST_F(AtomicFileTest, ALinkIsWrittenThrough) {
  const QString link = temp_.filePath("link.idx");
  ASSERT_TRUE(QFile::link(path_, link));
  // The file behind the link is replaced. Renaming a temporary over the link itself would turn the
  // link into a plain file and leave the real one old.
  ASSERT_TRUE(WriteFileAtomically(link, "through the link"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(ReadAll(path_), QByteArray("through the link"));
}

// A file of a folder of the run's own is written under its name: no
// temporary beside it, none through a link of that name, gone again when
// cancelled or when the disk is full; a file already of that name stays as
// it was until the new one is complete.
TEST_F(AtomicFileTest, AStraightWriteTakesItsOwnNameAndNoTemporary) {
  const QString link = temp_.filePath("link.idx");
  ASSERT_TRUE(QFile::link(path_, link));
  const QString fresh = temp_.filePath("neu.dat");
  const QStringList before = entries();
  // The order matters: the link's case expects path_ to hold "old contents" still, so it comes
  // before the case that replaces path_. A budget of -1 means no limit.
  const struct {
    const char* what;
    QString target;
    bool cancel;
    qint64 budget;
  } cases[] = {
      {"a new file", fresh, false, -1},
      {"a new file, cancelled", fresh, true, -1},
      {"a new file on a full disk", fresh, false, 5},
      {"a link's name", link, false, -1},
      {"an existing file", path_, false, -1},
      {"an existing file, cancelled", path_, true, -1},
  };
  WriteBudgetGuard budget;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Read anew for each case: after "an existing file" path_ holds "new contents", and that is
    // what the cancelled case has to keep. A link has no old contents to compare, since it is
    // replaced by a file.
    const QByteArray old = QFileInfo(c.target).isSymLink() ? QByteArray() : ReadAll(c.target);
    AtomicFileWriter writer;
    // Chosen before open(), which already settles under which name the bytes go.
    writer.setStraight(true);
    ASSERT_TRUE(writer.open(c.target, false)) << writer.errorString().toStdString();
    budget.Set(c.budget);
    // Succeeds even with a budget of 5, because the 12 bytes wait in the buffer.
    EXPECT_TRUE(writer.write(QByteArray("new contents")));
    // The flush comes first in the condition, so it runs in each case and brings the bytes to
    // disk. Without a limit it must succeed; with one its result is left open, and the commit has
    // to report the failure.
    EXPECT_TRUE(writer.flush() || c.budget >= 0);
    budget.Set(-1);
    if (c.target == fresh || c.target == link) {
      // Under its own name at once, no link left, nothing else beside it.
      EXPECT_FALSE(QFileInfo(c.target).isSymLink());
      // A new file adds one entry. The link's name was listed before, so the count stays the same
      // when a file takes its place.
      EXPECT_EQ(entries().size(), before.size() + (c.target == fresh ? 1 : 0));
      if (c.budget < 0) EXPECT_EQ(ReadAll(c.target), QByteArray("new contents"));
    } else {
      EXPECT_EQ(ReadAll(c.target), old);
    }
    if (c.cancel) {
      writer.cancel();
    } else {
      EXPECT_EQ(writer.commit(), c.budget < 0);
    }
    const bool taken = !c.cancel && c.budget < 0;
    if (taken) {
      EXPECT_EQ(ReadAll(c.target), QByteArray("new contents"));
    } else if (c.target == fresh) {
      // A new file written under its own name has no older version to fall back on, so a cancelled
      // or failed write must remove it.
      EXPECT_FALSE(QFileInfo::exists(c.target));
    } else {
      EXPECT_EQ(ReadAll(c.target), old);
    }
    // The file a link named is never written through.
    if (c.target == link) EXPECT_EQ(ReadAll(path_), QByteArray("old contents"));
    // Three cases use this name as a new file, so it has to be gone before the next one.
    QFile::remove(fresh);
    EXPECT_EQ(entries().size(), before.size());
  }
}

// Megabytes handed over at once (a picture's metadata held back for its
// verdict) reach the system in pieces of the writer's buffer, which it
// takes far quicker than one write of them all.
TEST_F(AtomicFileTest, MegabytesReachTheSystemInPieces) {
  QByteArray data(4 * 1024 * 1024, '\0');
  for (int i = 0; i < data.size(); ++i) data[i] = char(i * 7 >> 5);
  for (const bool straight : {false, true}) {
    SCOPED_TRACE(straight ? "straight" : "by a temporary");
    const QString target = temp_.filePath(straight ? "gerade.jpg" : "Jvqdata.idx");
    // A negative count means that no count is to be had; the check of the pieces is then skipped
    // and the contents are compared all the same.
    const qint64 before = WriteCalls();
    AtomicFileWriter writer;
    writer.setStraight(straight);
    ASSERT_TRUE(writer.open(target, false));
    EXPECT_TRUE(writer.write(data));
    EXPECT_TRUE(writer.commit());
    // 4 MB in pieces of 64 KB make at least 64 calls.
    if (before >= 0) EXPECT_GE(WriteCalls() - before, data.size() / (64 * 1024));
    EXPECT_EQ(ReadAll(target), data);
  }
}

TEST_F(AtomicFileTest, TheDeviceSeeksBackToPatchWhatWasWritten) {
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(path_));
  QIODevice* device = writer.device();
  ASSERT_NE(device, nullptr);
  EXPECT_FALSE(device->isSequential());
  EXPECT_EQ(device->write("header: ????\r\n"), 14);
  // More than the buffer of 64 KB, so the header has already left it when it is patched: the seek
  // must reach bytes that were written out before.
  EXPECT_EQ(device->write(QByteArray(100 * 1024, 'b')), 100 * 1024);
  EXPECT_EQ(device->size(), 14 + 100 * 1024);
  // "header: " is 8 bytes long, so the four characters from there are the question marks.
  ASSERT_TRUE(device->seek(8));
  EXPECT_EQ(device->write("0042"), 4);
  // After the patch the position is 12, inside the header. Without this seek "end" would overwrite
  // the line break and the first b.
  ASSERT_TRUE(device->seek(device->size()));
  EXPECT_EQ(device->write("end"), 3);
  ASSERT_TRUE(writer.commit());
  const QByteArray written = ReadAll(path_);
  EXPECT_EQ(written.left(14), QByteArray("header: 0042\r\n"));
  EXPECT_EQ(written.size(), 14 + 100 * 1024 + 3);
  EXPECT_TRUE(written.endsWith("bend"));
}

}  // namespace

namespace {

// Takes over the folder, the starting file and entries() unchanged.
class AtomicFileEdgeTest : public AtomicFileTest {};

TEST_F(AtomicFileEdgeTest, NamesUpToTheSystemsLimitAreSaved) {
  // Legal names whose temporary would pass 255 bytes with the whole name in it.
  const QString umlauts = QString(120, QChar(0xFC));
  // The limit counts bytes of the encoded name, not characters: 127 times ü at 2 bytes are 254, 84
  // times € at 3 bytes plus ".x" are 254 as well, and 251 letters plus ".kvq" are exactly 255.
  const QStringList names{QString(243, u'a'),          QString(250, u'b') + QStringLiteral(".dat"),
                          QString(251, u'c') + ".kvq", umlauts + QStringLiteral(".kvq"),
                          QString(127, QChar(0xFC)),   QString(84, QChar(0x20AC)) + QStringLiteral(".x")};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_LE(QFile::encodeName(name).size(), 255);
    const QString target = temp_.filePath(name);
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(target)) << writer.errorString().toStdString();
    ASSERT_TRUE(writer.write("long name"));
    QStringList temporaries;
    for (const QString& entry : entries())
      if (entry != QLatin1String("Jvqdata.idx")) temporaries << entry;
    ASSERT_EQ(temporaries.size(), 1);
    EXPECT_TRUE(IsAtomicWriteTemporaryName(temporaries[0])) << temporaries[0].toStdString();
    // The process number and the endings need room too, so the temporary cannot carry the whole
    // target name; even shortened it must still be recognised as a temporary.
    EXPECT_LE(QFile::encodeName(temporaries[0]).size(), 255);
    ASSERT_TRUE(writer.commit()) << writer.errorString().toStdString();
    // The target keeps its whole name.
    EXPECT_EQ(ReadAll(target), QByteArray("long name"));
    ASSERT_TRUE(QFile::remove(target));
    EXPECT_EQ(entries(), QStringList{"Jvqdata.idx"});
  }
}

TEST_F(AtomicFileEdgeTest, AReadOnlyFileIsNotReplaced) {
  ASSERT_EQ(::chmod(QFile::encodeName(path_).constData(), 0444), 0);
  QString error;
  // On POSIX systems a rename asks for write permission on the folder, not on the file replaced,
  // so the system alone would let this through. The writer has to look at the target's own
  // permissions.
  EXPECT_FALSE(WriteFileAtomically(path_, "new", &error));
  EXPECT_TRUE(error.contains(QStringLiteral("schreibgeschützt"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path_))) << error.toStdString();
  EXPECT_EQ(ReadAll(path_), QByteArray("old contents"));
  struct stat st {};
  // Refusing must not loosen the mode either: the file is still 0444 afterwards.
  ASSERT_EQ(::stat(QFile::encodeName(path_).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(entries(), QStringList{"Jvqdata.idx"});

  // A copy that must replace it says so.
  AtomicFileWriter copy;
  // Lifts the refusal for this writer; it is set before open().
  copy.setReplaceReadOnly(true);
  ASSERT_TRUE(copy.open(path_));
  ASSERT_TRUE(copy.write("copied"));
  ASSERT_TRUE(copy.commit());
  EXPECT_EQ(ReadAll(path_), QByteArray("copied"));
}

TEST_F(AtomicFileEdgeTest, TheWriterOfATemporaryIsKnownWhileItLives) {
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(path_));
  QString temporary;
  for (const QString& entry : entries())
    if (entry != QLatin1String("Jvqdata.idx")) temporary = temp_.filePath(entry);
  ASSERT_FALSE(temporary.isEmpty());
  // The writer lives in the test's own process here and still has its file open.
  EXPECT_EQ(AtomicWriteTemporaryWriter(temporary), TemporaryWriter::Alive);
  // One left by a writer whose process has ended.
  const QString left = temp_.filePath(".Jvqdata.idx.~trailvex-99999999-abc123.tmp");
  ASSERT_TRUE(WriteFile(left, "half"));
  EXPECT_EQ(AtomicWriteTemporaryWriter(left), TemporaryWriter::Gone);
  ASSERT_TRUE(writer.write("new"));
  ASSERT_TRUE(writer.commit());
  // The commit moved the temporary to the target's name, so the old name is gone.
  EXPECT_FALSE(QFile::exists(temporary));
  // A name of no writer.
  EXPECT_EQ(AtomicWriteTemporaryWriter(temp_.filePath(".Jvqdata.idx.~abc123.tmp")), TemporaryWriter::Unknown);
}

TEST_F(AtomicFileEdgeTest, AWriterThatStillRunsIsToldByItsNumberWithoutItsFile) {
  // A running process that holds no lock on the file (a copy staged under
  // the temporary's name, or a writer of another user whose file this one
  // cannot open): its number tells.
  QProcess running;
  // Sleeps far longer than the test needs; it is killed below.
  running.start(QStringLiteral("sleep"), {QStringLiteral("600")});
  ASSERT_TRUE(running.waitForStarted());
  // The process number is valid only once the process has started, hence the wait before this name
  // is built.
  const QString staged =
      temp_.filePath(QStringLiteral(".Jvqdata.idx.~trailvex-%1-abc123.tmp").arg(running.processId()));
  ASSERT_TRUE(WriteFile(staged, "half"));
  EXPECT_EQ(AtomicWriteTemporaryWriter(staged), TemporaryWriter::Alive);
  EXPECT_TRUE(ProcessIsRunning(running.processId()));
  running.kill();
  // Waiting also collects the ended child. Until then a killed process keeps its number as a
  // zombie and could still pass for a running one.
  ASSERT_TRUE(running.waitForFinished());
  EXPECT_EQ(AtomicWriteTemporaryWriter(staged), TemporaryWriter::Gone);
}

TEST_F(AtomicFileEdgeTest, TheReasonIsTheSystemsInGerman) {
  QString error;
  EXPECT_FALSE(WriteFileAtomically(temp_.filePath("fehlt/Jvqdata.idx"), "x", &error));
  // The system's reason comes back as it is, without a path, unlike the message for a read-only
  // file, which names the file.
  EXPECT_EQ(error, SystemErrorText(ENOENT));
  EXPECT_EQ(SystemErrorText(ENOSPC), QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden."));
  EXPECT_EQ(SystemErrorText(ENAMETOOLONG), QStringLiteral("Der Dateiname oder die Erweiterung ist zu lang."));
}

}  // namespace
