/*
 * While a watch runs, notes which names and how many bytes of the watched folders were flushed,
 * and at the cut trims the real files back to that record. One process-wide Watch holds it:
 * starting a watch fills it from the folders as they stand, the flush notes renew parts of it, and
 * the cut compares it with the folders and empties it. A file is known by device and inode, so its
 * flushed size follows it through a rename.
 */
#include "platform/power_cut_for_tests.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPair>

#include <atomic>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

using FileId = QPair<quint64, quint64>;  // device, inode

// The mutex guards the containers; on is atomic so that the flush notes can return without the
// lock while no watch runs.
struct Watch {
  QMutex mutex;
  std::atomic<bool> on{false};
  QStringList folders;
  QHash<FileId, qint64> flushedBytes;
  QHash<QString, QHash<QString, FileId>> flushedNames;  // folder -> name -> file
};

Watch& TheWatch() {
  static Watch watch;
  return watch;
}

// Folders are compared as text, so the watch and the notes must both use this one form.
QString Cleaned(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

#ifndef Q_OS_WIN
bool Stat(const QString& path, struct stat& info) { return ::stat(QFile::encodeName(path).constData(), &info) == 0; }

FileId IdOf(const struct stat& info) { return {quint64(info.st_dev), quint64(info.st_ino)}; }

// The folder's files now, by name.
QHash<QString, FileId> Files(const QString& folder, QHash<FileId, qint64>* sizes = nullptr) {
  QHash<QString, FileId> names;
  const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
  for (const QString& name : entries) {
    struct stat info {};
    if (!Stat(QDir(folder).filePath(name), info)) continue;
    names.insert(name, IdOf(info));
    if (sizes) sizes->insert(IdOf(info), qint64(info.st_size));
  }
  return names;
}
#endif

}  // namespace

void WatchFoldersForPowerCutForTests(const QStringList& folders) {
  Watch& watch = TheWatch();
  QMutexLocker lock(&watch.mutex);
  watch.folders.clear();
  watch.flushedBytes.clear();
  watch.flushedNames.clear();
#ifndef Q_OS_WIN
  for (const QString& folder : folders) {
    const QString cleaned = Cleaned(folder);
    watch.folders << cleaned;
    watch.flushedNames.insert(cleaned, Files(cleaned, &watch.flushedBytes));
  }
  watch.on.store(true);
#else
  Q_UNUSED(folders);
#endif
}

void SimulatePowerCutForTests(bool namesSurvive) {
  Watch& watch = TheWatch();
  QMutexLocker lock(&watch.mutex);
  watch.on.store(false);
#ifndef Q_OS_WIN
  for (const QString& folder : watch.folders) {
    const QHash<QString, FileId> flushed = watch.flushedNames.value(folder);
    const QHash<QString, FileId> now = Files(folder);
    for (auto file = now.cbegin(); file != now.cend(); ++file) {
      const QString path = QDir(folder).filePath(file.key());
      // A name missing from the record yields the id 0, 0, and a name that another file was
      // renamed over leads to a new inode; both differ from the noted id and count as not flushed.
      if (flushed.value(file.key()) != file.value() && !namesSurvive) {
        QFile::remove(path);
        continue;
      }
      struct stat info {};
      if (!Stat(path, info)) continue;
      // A file flushed at 100 bytes and grown to 250 is cut to 100, one never flushed to 0. A file
      // now shorter than its noted size stays, as resizing would lengthen it.
      const qint64 kept = watch.flushedBytes.value(file.value(), 0);
      if (qint64(info.st_size) > kept) QFile::resize(path, kept);
    }
  }
#endif
  watch.folders.clear();
  watch.flushedBytes.clear();
  watch.flushedNames.clear();
}

void NoteFileFlushedForTests(int handle) {
  Watch& watch = TheWatch();
  if (!watch.on.load()) return;
#ifndef Q_OS_WIN
  struct stat info {};
  if (::fstat(handle, &info) != 0) return;
  QMutexLocker lock(&watch.mutex);
  watch.flushedBytes.insert(IdOf(info), qint64(info.st_size));
#else
  Q_UNUSED(handle);
#endif
}

void NoteFolderFlushedForTests(const QString& folder) {
  Watch& watch = TheWatch();
  if (!watch.on.load()) return;
#ifndef Q_OS_WIN
  const QString cleaned = Cleaned(folder);
  QMutexLocker lock(&watch.mutex);
  // No sizes are taken here: flushing a folder saves its entries, not the data of its files.
  if (watch.folders.contains(cleaned)) watch.flushedNames.insert(cleaned, Files(cleaned));
#else
  Q_UNUSED(folder);
#endif
}

void NoteFileSystemFlushedForTests(const QString& folder) {
  Watch& watch = TheWatch();
  if (!watch.on.load()) return;
#ifndef Q_OS_WIN
  struct stat flushed {};
  if (!Stat(folder, flushed)) return;
  QMutexLocker lock(&watch.mutex);
  for (const QString& watched : watch.folders) {
    // The folder given merely names a device; watched folders on another device keep their old
    // record.
    struct stat info {};
    if (!Stat(watched, info) || info.st_dev != flushed.st_dev) continue;
    watch.flushedNames.insert(watched, Files(watched, &watch.flushedBytes));
  }
#else
  Q_UNUSED(folder);
#endif
}
