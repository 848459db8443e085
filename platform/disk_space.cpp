/*
 * Answers both size queries by climbing from the path to an existing folder and asking
 * QStorageInfo about it; an invalid storage object stands for failure.
 */
#include "platform/disk_space.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

QStorageInfo StorageOf(const QString& path) {
  if (path.isEmpty()) return {};
  QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  while (!QFileInfo::exists(existing)) {
    const QString parent = QFileInfo(existing).path();
    // The root is its own parent, so without this test the climb would not end on an absent drive.
    if (parent == existing) return {};
    existing = parent;
  }
  QStorageInfo storage(existing);
  if (!storage.isValid() || !storage.isReady()) return {};
  return storage;
}

}  // namespace

int64_t DiskFree64(const QString& Path) {
  const QStorageInfo storage = StorageOf(Path);
  return storage.isValid() ? qMax<qint64>(0, storage.bytesAvailable()) : 0;
}

int64_t DiskSize64(const QString& Path) {
  const QStorageInfo storage = StorageOf(Path);
  return storage.isValid() ? qMax<qint64>(0, storage.bytesTotal()) : 0;
}
