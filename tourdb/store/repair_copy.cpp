/*
 * Copies a file into a backup folder under a free name and returns the copy's path, or an empty
 * one on any failure.
 */
#include "tourdb/store/repair_copy.h"

#include "model/file_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CopyBeforeRepair(const QString& path) {
  return CopyIntoBackupFolder(path, QFileInfo(path).absolutePath() + QStringLiteral("/Backup"));
}

QString CopyIntoBackupFolder(const QString& path, const QString& folder) {
  const QFileInfo source(path);
  if (!source.isFile() || folder.isEmpty()) return {};
  if (!QDir().mkpath(folder)) return {};
  const QString target = UniqueFileName(QDir(folder).filePath(source.fileName()), false);
  if (target.isEmpty()) return {};
  // A copy of a different length counts as failed; it is removed so that no partial file passes
  // for a backup.
  if (!QFile::copy(path, target) || QFileInfo(target).size() != source.size()) {
    QFile::remove(target);
    return {};
  }
  return target;
}

QString RepairCopySentence(const QString& copyPath) {
  return QStringLiteral("Die Datei vor der Reparatur wurde nach '%1' kopiert.").arg(QDir::toNativeSeparators(copyPath));
}
