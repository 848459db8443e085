/*
 * Checks the lock that guards a data file through a second file beside it: taking and releasing
 * it, nested holders in one process, waiting for another holder, and taking over locks left
 * behind. A failed attempt leaves its reason in the lock's message, and acquire also shows it in a
 * dialog, which a fake service records. The fixture gives each test its own folder and a short
 * wait. Wait time and clock are set through free functions and outlive a single lock object, so
 * they are reset after each test.
 */
#include "platform/file_lock.h"
#include "platform/system_error_text.h"
#include "support/fake_dialogs.h"
#include "support/test_files.h"
#include "support/write_budget.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>

namespace {

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    path_ = temp_.filePath("Touren.dat");
    SetFileLockWait(std::chrono::milliseconds(150));
  }
  void TearDown() override {
    SetFileLockWait({});
    SetFileLockClockForTests({});
  }
  QTemporaryDir temp_;
  QString path_;
  // Never handed to a lock, yet it receives the messages that acquire shows; tests read them from
  // here.
  FakeDialogService dialogs_;
};

TEST_F(FileLockTest, LockFileLiesBesideTheFile) {
  EXPECT_EQ(LockFilePath(path_), temp_.filePath("Touren.dat.lock"));
  FileLock lock(path_);
  ASSERT_TRUE(lock.acquire());
  EXPECT_TRUE(QFile::exists(LockFilePath(path_)));
  EXPECT_FALSE(IsFileLockFree(path_));
  lock.release();
  EXPECT_FALSE(QFile::exists(LockFilePath(path_)));
  EXPECT_TRUE(IsFileLockFree(path_));
}

TEST_F(FileLockTest, TheHolderMayTakeItAgain) {
  FileLock outer(path_);
  ASSERT_TRUE(outer.acquire());
  {
    FileLock inner(path_);
    // A second lock object on the same path succeeds while the first holds it; its destructor at
    // the closing brace must not remove the lock file.
    EXPECT_TRUE(inner.tryAcquire());
  }
  // Still held: only the outermost holder lets go.
  EXPECT_TRUE(QFile::exists(LockFilePath(path_)));
  outer.release();
  EXPECT_FALSE(QFile::exists(LockFilePath(path_)));
}

TEST_F(FileLockTest, AnotherHolderIsWaitedForThenReported) {
  // Locking through QLockFile directly goes past FileLock's handling of nested holders, so this
  // counts as a foreign holder although it lives in the same process.
  QLockFile other(LockFilePath(path_));
  ASSERT_TRUE(other.tryLock(0));
  FileLock lock(path_);
  EXPECT_FALSE(lock.tryAcquire());
  EXPECT_TRUE(lock.message().contains(QDir::toNativeSeparators(path_)));
  EXPECT_TRUE(lock.message().contains(QStringLiteral("anderen Trailvex-Fenster")));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  // Fails like tryAcquire before it, but this call also shows the error, hence exactly one dialog
  // message.
  EXPECT_FALSE(lock.acquire());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);

  // Let go while the lock waits (as long as it takes): it is taken.
  SetFileLockWait(std::chrono::minutes(3));
  QThread* release = QThread::create([&other] {
    QThread::msleep(50);
    other.unlock();
  });
  release->start();
  EXPECT_TRUE(lock.tryAcquire());
  // The thread uses other by reference and has to end before other is destroyed. The check above
  // is an EXPECT so that a failure still reaches this wait.
  release->wait();
  delete release;
}

TEST_F(FileLockTest, LockOfAnEndedProgramIsTakenOver) {
  // The lock file of a process that is gone.
  QProcess ended;
  ended.start(QStringLiteral("sleep"), {QStringLiteral("0.1")});
  ASSERT_TRUE(ended.waitForStarted(120000));
  // The id has to be read while the process runs; QProcess reports 0 once it has finished.
  const qint64 pid = ended.processId();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(ended.waitForFinished(120000));
  QFile file(LockFilePath(path_));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // This is QLockFile's layout: process id, program name and host name, one per line. The host
  // must be this machine, because a process id says nothing about a process elsewhere.
  file.write(QByteArray::number(pid) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + "\n");
  file.close();
  FileLock lock(path_);
  EXPECT_TRUE(lock.tryAcquire());
}

TEST_F(FileLockTest, LockFileThatCannotBeMadeIsReported) {
  // The kernel lets nobody create files under /proc/self, not even root, so this fails whatever
  // user runs the tests.
  const QString file = QStringLiteral("/proc/self/Touren.dat");
  FileLock lock(file);
  EXPECT_FALSE(lock.tryAcquire());
  EXPECT_TRUE(lock.message().contains(QStringLiteral("nicht gespeichert")));
}

TEST_F(FileLockTest, LockNamingNoHolderIsStaleAfterAFewSeconds) {
  // The holder was ended between making the lock file and writing its name,
  // or the file is damaged: nobody can be named.
  for (const QByteArray& content : {QByteArray(), QByteArray("\xff\xfe garbage")}) {
    SCOPED_TRACE(content.toStdString());
    ASSERT_TRUE(WriteFile(LockFilePath(path_), content));
    // The file's own time is the base for the clock set below, so its age can be chosen without
    // sleeping.
    const QDateTime made = QFileInfo(LockFilePath(path_)).lastModified().toUTC();

    // At one second the holder may still be about to write its name, so the lock counts as held.
    // The time is captured by value because the clock stays set beyond this pass of the loop.
    SetFileLockClockForTests([made] { return made.addSecs(1); });
    FileLock early(path_);
    EXPECT_FALSE(early.tryAcquire());
    EXPECT_FALSE(IsFileLockFree(path_));
    // The message says only what is known: a lock, no window.
    EXPECT_TRUE(early.message().contains(QDir::toNativeSeparators(path_)));
    EXPECT_TRUE(early.message().contains(QDir::toNativeSeparators(LockFilePath(path_))));
    EXPECT_TRUE(early.message().contains(QStringLiteral("nicht bekannt")));
    EXPECT_FALSE(early.message().contains(QStringLiteral("Trailvex-Fenster")));

    SetFileLockClockForTests([made] { return made.addSecs(10); });
    EXPECT_TRUE(IsFileLockFree(path_));
    // Written afresh so that the takeover meets an existing lock file whatever the check before
    // did with it. The clock still stands ten seconds after the first file's time, so the new one
    // counts as old too.
    ASSERT_TRUE(WriteFile(LockFilePath(path_), content));
    FileLock late(path_);
    EXPECT_TRUE(late.tryAcquire());
    late.release();
  }
}

TEST_F(FileLockTest, LockOnAFullDiskSaysTheDiskIsFull) {
  // A budget of zero bytes makes writing fail as on a full disk, without filling a real one.
  WriteBudgetGuard full(0);
  FileLock lock(path_);
  EXPECT_FALSE(lock.tryAcquire());
  EXPECT_TRUE(lock.message().contains(QStringLiteral("Sperrdatei"))) << lock.message().toStdString();
  EXPECT_TRUE(lock.message().contains(SystemErrorText(ENOSPC))) << lock.message().toStdString();
  EXPECT_TRUE(lock.message().contains(QDir::toNativeSeparators(path_)));
}

TEST_F(FileLockTest, LockFileThatCannotBeMadeSaysWhy) {
  // A folder that does not exist: the system's reason follows the message.
  const QString file = temp_.filePath(QStringLiteral("fehlt/Touren.dat"));
  FileLock lock(file);
  EXPECT_FALSE(lock.tryAcquire());
  // The expected reason comes from SystemErrorText as well, so the test does not depend on the
  // system's wording.
  EXPECT_TRUE(lock.message().contains(SystemErrorText(ENOENT))) << lock.message().toStdString();
}

}  // namespace
