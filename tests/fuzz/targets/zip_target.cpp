// Zip archives with the whole input as the archive, extracted into a fresh
// folder. Whatever the archive holds, the list of extracted files must match
// the disk: every listed path is a plain file inside the folder, and every
// file in the folder is listed (a failed entry leaves nothing behind).

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "platform/zip_archive.h"

namespace {

constexpr const char* kTarget = "zip";

// Paths compared as the file system sees them: the bytes of the name.
QByteArray OnDisk(const QString& path) {
  return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

}  // namespace

int FuzzZip(const uint8_t* data, size_t size) {
  FuzzInit();
  FuzzFolder scratch;
  if (!scratch.IsValid() || !scratch.Write(QStringLiteral("input.zip"), FuzzBytes(data, size))) return 0;
  // The archive lies beside the target folder, never inside it.
  const QString folder = scratch.File(QStringLiteral("out"));

  QStringList extracted;
  QString error;
  const bool complete = ExtractZipSafely(scratch.File(QStringLiteral("input.zip")), folder, &extracted, &error);
  const QString root = QFileInfo(folder).canonicalFilePath();
  // An input that is no archive at all (the empty one, for a start) is
  // refused before the folder is made: then nothing may count as extracted.
  if (root.isEmpty()) {
    FUZZ_CHECK(
        kTarget, !complete && extracted.isEmpty(),
        QStringLiteral("%1 files listed as extracted, yet the target folder was not created").arg(extracted.size()));
    return 0;
  }

  QSet<QByteArray> listed;
  for (const QString& path : extracted) {
    const QFileInfo info(path);
    FUZZ_CHECK(kTarget, info.exists(), QStringLiteral("\"%1\" is listed as extracted but is not on disk").arg(path));
    FUZZ_CHECK(kTarget, info.isFile() && !info.isSymLink(),
               QStringLiteral("\"%1\" is listed as extracted but is no plain file").arg(path));
    const QString canonical = info.canonicalFilePath();
    FUZZ_CHECK(kTarget, canonical.startsWith(root + QLatin1Char('/')),
               QStringLiteral("\"%1\" is listed as extracted but lies outside the folder").arg(path));
    listed.insert(OnDisk(path));
  }

  QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QString path = walk.next();
    const QFileInfo info = walk.fileInfo();
    FUZZ_CHECK(kTarget, !info.isSymLink(), QStringLiteral("extraction made the link \"%1\"").arg(path));
    if (info.isDir()) continue;
    FUZZ_CHECK(kTarget, listed.contains(OnDisk(path)),
               QStringLiteral("\"%1\" is on disk but not listed as extracted").arg(path));
  }
  FUZZ_CHECK(kTarget, complete || !error.isEmpty(), QStringLiteral("extraction failed without saying why"));
  return 0;
}
