#include "model/leftover_temporaries.h"

#include "platform/file_lock.h"
#include "platform/path_lookup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The atomic-write layer's temporary beside its target: ".<name>.~xxxxxx.tmp".
const QRegularExpression& AtomicTemporaryPattern() {
  static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.~[0-9a-z]{6}\\.tmp$"));
  return pattern;
}

// Earlier versions wrote their temporaries as the target's name with six
// random characters appended.
const QRegularExpression& TemporaryPattern() {
  static const QRegularExpression pattern(QStringLiteral("^(.+\\.(?:dat|idx|sul|his|jpg|kmz|gpx))\\.[A-Za-z0-9]{6}$"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

void CollectFolders(const QString& folder, int depth, QStringList& folders) {
  if (!QFileInfo(folder).isDir()) return;
  folders << folder;
  if (depth == 0) return;
  const QFileInfoList children = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& child : children) CollectFolders(child.filePath(), depth - 1, folders);
}

}  // namespace

bool IsLeftoverTemporaryName(const QString& fileName, QString* target) {
  if (fileName.compare(QLatin1String("Data.tmp"), Qt::CaseInsensitive) == 0 ||
      fileName.compare(QLatin1String("User.tmp"), Qt::CaseInsensitive) == 0) {
    if (target) target->clear();
    return true;
  }
  QRegularExpressionMatch match = AtomicTemporaryPattern().match(fileName);
  if (!match.hasMatch()) match = TemporaryPattern().match(fileName);
  if (!match.hasMatch()) return false;
  if (target) *target = match.captured(1);
  return true;
}

QStringList RemoveLeftoverTemporaries(const QString& baseFolder, std::chrono::seconds minimumAge) {
  QStringList removed;
  if (baseFolder.isEmpty()) return removed;
  const QString base = QDir::cleanPath(baseFolder);
  QStringList folders{base};
  // datas, datas/<user>, datas/<user>/stats and the like.
  CollectFolders(ResolveCaseInsensitive(base + QStringLiteral("/datas")), 2, folders);

  const QDateTime latest = QDateTime::currentDateTimeUtc().addSecs(-minimumAge.count());
  for (const QString& folder : folders) {
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
      QString target;
      if (!IsLeftoverTemporaryName(file.fileName(), &target)) continue;
      if (file.lastModified().toUTC() > latest) continue;
      // A window still writing that file holds its lock.
      if (!target.isEmpty() && !IsFileLockFree(QDir(folder).filePath(target))) continue;
      if (QFile::remove(file.filePath())) removed << file.filePath();
    }
  }
  return removed;
}
