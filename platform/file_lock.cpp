#include "platform/file_lock.h"

#include "platform/dialog_service.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QThread>

#include <map>

namespace {

constexpr std::chrono::milliseconds kDefaultWait{10000};
// Only for locks made on another computer, whose process cannot be asked.
constexpr std::chrono::milliseconds kStaleTime{60000};
std::chrono::milliseconds lockWait = kDefaultWait;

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
bool TryLockUntil(QLockFile& file, std::chrono::milliseconds wait) {
  QDeadlineTimer deadline(wait);
  forever {
    if (file.tryLock(0)) return true;
    if (file.error() != QLockFile::LockFailedError || deadline.hasExpired()) return false;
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
  if (!TryLockUntil(*file, lockWait)) {
    if (file->error() == QLockFile::LockFailedError)
      message_ = QStringLiteral(
                     "Die Datei '%1' wird gerade von einem anderen Trailvex-Fenster "
                     "bearbeitet.\r\nDie Änderung wurde nicht ausgeführt; bitte versuchen "
                     "Sie es gleich noch einmal.")
                     .arg(Shown(path_));
    else
      message_ = QStringLiteral(
                     "Die Sperrdatei '%1' kann nicht angelegt werden.\r\n"
                     "Die Änderung an '%2' wurde nicht gespeichert.")
                     .arg(Shown(lockPath), Shown(path_));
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
  if (!probe.tryLock(0)) return false;
  probe.unlock();
  return true;
}

void SetFileLockWait(std::chrono::milliseconds wait) { lockWait = wait.count() > 0 ? wait : kDefaultWait; }
