#include "tourdb/store/repair_copy.h"

#include "model/file_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString CopyBeforeRepair(const QString& path) {
  const QFileInfo source(path);
  if (!source.isFile()) return {};
  const QString folder = source.absolutePath() + QStringLiteral("/Backup");
  if (!QDir().mkpath(folder)) return {};
  const QString target = UniqueFileName(folder + QLatin1Char('/') + source.fileName(), false);
  if (target.isEmpty()) return {};
  if (!QFile::copy(path, target) || QFileInfo(target).size() != source.size()) {
    QFile::remove(target);
    return {};
  }
  return target;
}

QString RepairCopySentence(const QString& copyPath) {
  return QStringLiteral("Die Datei vor der Reparatur wurde nach '%1' kopiert.").arg(QDir::toNativeSeparators(copyPath));
}
