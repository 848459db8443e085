#include "platform/file_lock.h"

#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/system_error_text.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <functional>
#include <map>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr std::chrono::milliseconds kDefaultWait{10000};
// Only for locks made on another computer, whose process cannot be asked.
constexpr std::chrono::milliseconds kStaleTime{60000};
std::chrono::milliseconds lockWait = kDefaultWait;
// A lock file that names no holder (its maker was ended between making it and
// writing it, or it is damaged) is stale after this; a live maker writes its
// name at once.
constexpr std::chrono::milliseconds kUnnamedStaleTime{5000};
std::function<QDateTime()>& Clock() {
  static std::function<QDateTime()> clock;
  return clock;
}
QDateTime Now() { return Clock() ? Clock()() : QDateTime::currentDateTimeUtc(); }

// True when the lock file exists but names no holder.
bool HolderUnnamed(const QString& lockPath) {
  QLockFile probe(lockPath);
  qint64 pid = 0;
  QString host;
  QString application;
  return QFileInfo::exists(lockPath) && (!probe.getLockInfo(&pid, &host, &application) || pid <= 0);
}

// Removes a lock file that names no holder and is older than a few seconds;
// true when one was removed.
bool RemoveUnnamedStaleLock(const QString& lockPath) {
  if (!HolderUnnamed(lockPath)) return false;
  const QDateTime made = QFileInfo(lockPath).lastModified().toUTC();
  if (!made.isValid() || made.msecsTo(Now()) < kUnnamedStaleTime.count()) return false;
  return QFile::remove(lockPath);
}

// Why a lock file cannot be made, in the system's words: a try to make a
// file of its size there. Empty when that works now or the reason is not
// known.
QString WhyLockCannotBeMade(const QString& lockPath) {
  if (WriteBudgetForTests() == 0) return SystemErrorText(ENOSPC);
#ifdef Q_OS_WIN
  Q_UNUSED(lockPath);
  return {};
#else
  const QByteArray name = QFile::encodeName(lockPath);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? QString() : SystemErrorText(errno);
  const QByteArray content(128, 'x');
  int error = 0;
  if (::write(fd, content.constData(), content.size()) != content.size()) error = errno != 0 ? errno : ENOSPC;
  ::close(fd);
  ::unlink(name.constData());
  return error != 0 ? SystemErrorText(error) : QString();
#endif
}

// Locks this program holds, per lock file and thread, with how often they
// were taken.
struct HeldLock {
  std::unique_ptr<QLockFile> file;
  int depth = 0;
};
QMutex heldMutex;
std::map<QString, HeldLock>& Held() {
  static std::map<QString, HeldLock> held;
  return held;
}

QString HeldKey(const QString& lockPath) {
  return lockPath + QLatin1Char('|') + QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
}

QString Shown(const QString& path) { return QDir::toNativeSeparators(path); }

// QLockFile's own wait doubles its pause up to seconds, so a window that
// writes often would keep the other one out; a short, varied pause lets both
// take turns.
bool TryLockUntil(QLockFile& file, const QString& lockPath, std::chrono::milliseconds wait) {
  QDeadlineTimer deadline(wait);
  forever {
    if (file.tryLock(0)) return true;
    if (file.error() != QLockFile::LockFailedError) return false;
    if (RemoveUnnamedStaleLock(lockPath)) continue;
    if (deadline.hasExpired()) return false;
    QThread::msleep(2 + QRandomGenerator::global()->bounded(12));
  }
}

}  // namespace

QString LockFilePath(const QString& path) { return QFileInfo(path).absoluteFilePath() + QStringLiteral(".lock"); }

FileLock::FileLock(const QString& path) : path_(path) {}

FileLock::~FileLock() { release(); }

bool FileLock::tryAcquire() {
  if (held_) return true;
  message_.clear();
  const QString lockPath = LockFilePath(path_);
  const QString key = HeldKey(lockPath);
  {
    QMutexLocker locker(&heldMutex);
    auto it = Held().find(key);
    if (it != Held().end()) {
      ++it->second.depth;
      held_ = true;
      return true;
    }
  }
  auto file = std::make_unique<QLockFile>(lockPath);
  file->setStaleLockTime(kStaleTime);
  // A full disk takes no lock file either.
  const bool diskFull = WriteBudgetForTests() == 0;
  if (diskFull || !TryLockUntil(*file, lockPath, lockWait)) {
    if (!diskFull && file->error() == QLockFile::LockFailedError && HolderUnnamed(lockPath)) {
      // Nothing names the holder: only the lock itself is known.
      message_ = QStringLiteral(
                     "Die Datei '%1' ist gesperrt (Sperrdatei '%2'); wer sie sperrt, ist nicht bekannt.\r\n"
                     "Die Änderung wurde nicht ausgeführt; bitte versuchen Sie es gleich noch einmal.")
                     .arg(Shown(path_), Shown(lockPath));
    } else if (!diskFull && file->error() == QLockFile::LockFailedError) {
      message_ = QStringLiteral(
                     "Die Datei '%1' wird gerade von einem anderen Trailvex-Fenster "
                     "bearbeitet.\r\nDie Änderung wurde nicht ausgeführt; bitte versuchen "
                     "Sie es gleich noch einmal.")
                     .arg(Shown(path_));
    } else {
      message_ = QStringLiteral(
                     "Die Sperrdatei '%1' kann nicht angelegt werden.\r\n"
                     "Die Änderung an '%2' wurde nicht gespeichert.")
                     .arg(Shown(lockPath), Shown(path_));
      const QString reason = WhyLockCannotBeMade(lockPath);
      if (!reason.isEmpty()) message_ += QStringLiteral("\r\n") + reason;
    }
    return false;
  }
  QMutexLocker locker(&heldMutex);
  HeldLock& held = Held()[key];
  held.file = std::move(file);
  held.depth = 1;
  held_ = true;
  return true;
}

bool FileLock::acquire() {
  if (tryAcquire()) return true;
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), message_);
  return false;
}

void FileLock::release() {
  if (!held_) return;
  held_ = false;
  const QString key = HeldKey(LockFilePath(path_));
  QMutexLocker locker(&heldMutex);
  auto it = Held().find(key);
  if (it == Held().end()) return;
  if (--it->second.depth > 0) return;
  it->second.file->unlock();
  Held().erase(it);
}

bool IsFileLockFree(const QString& path) {
  const QString lockPath = LockFilePath(path);
  {
    QMutexLocker locker(&heldMutex);
    for (const auto& [key, held] : Held())
      if (key.startsWith(lockPath + QLatin1Char('|'))) return false;
  }
  QLockFile probe(lockPath);
  probe.setStaleLockTime(kStaleTime);
  if (!probe.tryLock(0) &&
      (probe.error() != QLockFile::LockFailedError || !RemoveUnnamedStaleLock(lockPath) || !probe.tryLock(0)))
    return false;
  probe.unlock();
  return true;
}

void SetFileLockClockForTests(std::function<QDateTime()> now) { Clock() = std::move(now); }

void SetFileLockWait(std::chrono::milliseconds wait) { lockWait = wait.count() > 0 ? wait : kDefaultWait; }
