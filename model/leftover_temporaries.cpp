#include "model/leftover_temporaries.h"

#include "model/options.h"
#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/path_lookup.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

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

// How deep below a cleaned folder temporaries are looked for: the data
// folder's datas/<user>/stats and datas/<user>/datapic lie three deep.
constexpr int kFolderDepth = 4;

void CollectFolders(const QString& folder, int depth, QStringList& folders, QSet<QString>& seen) {
  const QFileInfo info(folder);
  if (!info.isDir()) return;
  const QString key = info.canonicalFilePath().isEmpty() ? QDir::cleanPath(folder) : info.canonicalFilePath();
  if (seen.contains(key)) return;
  seen.insert(key);
  folders << QDir::cleanPath(folder);
  if (depth == 0) return;
  const QFileInfoList children = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& child : children) CollectFolders(child.filePath(), depth - 1, folders, seen);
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

QStringList RemoveLeftoverTemporaries(const QString& dataFolder, const QStringList& otherFolders,
                                      std::chrono::seconds minimumAge) {
  QStringList removed;
  QStringList folders;
  QSet<QString> seen;
  // The names of older versions only where they wrote: the data folder and
  // its "datas" folder with the per-user folders, statistics and pictures. A
  // user's own file elsewhere may look like one ("Foto.jpg.backup").
  QSet<QString> olderNames;
  if (!dataFolder.isEmpty() && !QDir::isRelativePath(dataFolder)) {
    const QString base = ResolveCaseInsensitive(QDir::cleanPath(dataFolder));
    QStringList dataFolders{base};
    QSet<QString> dataSeen;
    CollectFolders(ResolveCaseInsensitive(base + QStringLiteral("/datas")), 2, dataFolders, dataSeen);
    for (const QString& folder : dataFolders) olderNames.insert(QDir::cleanPath(folder));
    CollectFolders(base, kFolderDepth, folders, seen);
  }
  for (const QString& root : otherFolders)
    if (!root.isEmpty() && !QDir::isRelativePath(root))
      CollectFolders(ResolveCaseInsensitive(QDir::cleanPath(root)), kFolderDepth, folders, seen);

  const QDateTime latest = QDateTime::currentDateTimeUtc().addSecs(-minimumAge.count());
  for (const QString& folder : folders) {
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files) {
      if (IsAtomicWriteTemporaryName(file.fileName())) {
        // The write layer's writer holds its temporary while it lives.
        const TemporaryWriter writer = AtomicWriteTemporaryWriter(file.filePath());
        if (writer == TemporaryWriter::Alive) continue;
        if (writer == TemporaryWriter::Unknown && file.lastModified().toUTC() > latest) continue;
      } else {
        QString target;
        if (!olderNames.contains(folder) || !IsLeftoverTemporaryName(file.fileName(), &target)) continue;
        if (file.lastModified().toUTC() > latest) continue;
        // A window still writing that file holds its lock.
        if (!target.isEmpty() && !IsFileLockFree(QDir(folder).filePath(target))) continue;
      }
      if (QFile::remove(file.filePath())) removed << file.filePath();
    }
  }
  return removed;
}

QStringList RemoveLeftoverTemporaries(const QString& baseFolder, std::chrono::seconds minimumAge) {
  if (baseFolder.isEmpty()) return {};
  return RemoveLeftoverTemporaries(baseFolder, QStringList(), minimumAge);
}

QStringList LeftoverTemporaryFolders(const TOptions& options) {
  return {options.WorkFolder, options.ProfileFolder2, options.ProfileFolder};
}
