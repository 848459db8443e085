#include "platform/zip_archive.h"

#include "platform/atomic_file.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <vector>

namespace {

QString SlashName(const QString& name) {
  QString n = name;
  n.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return n;
}

bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// Canonical paths resolve links, so a folder reached through a link that
// points elsewhere is not "inside".
bool LiesInside(const QString& canonicalRoot, const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return !canonical.isEmpty() &&
         (canonical == canonicalRoot || canonical.startsWith(canonicalRoot + QLatin1Char('/')));
}

// The entry is written under a temporary name beside its target, which it
// replaces only when it is complete and its checksum holds: a failed entry
// leaves the target (perhaps an earlier member of the same name) as it was.
bool CopyEntry(QuaZip& zip, const QString& dest) {
  QuaZipFile in(&zip);
  if (!in.open(QIODevice::ReadOnly)) return false;
  // An old link at the target would redirect the write; it goes first.
  if (QFileInfo(dest).isSymLink() && !QFile::remove(dest)) return false;
  AtomicFileWriter out;
  bool ok = out.open(dest);
  char buffer[64 * 1024];
  while (ok) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = out.write(QByteArray::fromRawData(buffer, int(n)));
  }
  in.close();  // checks the CRC
  if (in.getZipError() != UNZ_OK) ok = false;
  if (!ok) {
    out.cancel();
    return false;
  }
  return out.commit();
}

}  // namespace

QStringList ListZipEntries(const QString& archive) {
  QuaZip zip(archive);
  if (!zip.open(QuaZip::mdUnzip)) return {};
  const QStringList names = zip.getFileNameList();
  zip.close();
  return names;
}

qint64 ZipUncompressedTotal(const QString& archive) {
  QuaZip zip(archive);
  if (!zip.open(QuaZip::mdUnzip)) return 0;
  qint64 total = 0;
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFileInfo64 info;
    if (zip.getCurrentFileInfo(&info)) total += qint64(info.uncompressedSize);
  }
  zip.close();
  return total;
}

bool IsSafeZipEntryName(const QString& name) {
  const QString n = SlashName(name);
  if (n.isEmpty() || n.startsWith(QLatin1Char('/'))) return false;
  // The file system cuts a name at a NUL: the file would land under another
  // name than the one reported.
  if (n.contains(QChar(0))) return false;
  if (n.size() >= 2 && n[1] == QLatin1Char(':') && n[0].isLetter()) return false;
  const QStringList parts = n.split(QLatin1Char('/'));
  for (const QString& part : parts)
    if (part == QLatin1String("..")) return false;
  return true;
}

bool ExtractZipSafely(const QString& archive, const QString& folder, QStringList* extracted,
                      QString* error, const ZipEntryProgress& progress) {
  if (extracted) extracted->clear();
  if (error) error->clear();
  if (folder.isEmpty()) return Fail(error, QStringLiteral("Kein Zielordner angegeben"));
  const QString root = QDir::cleanPath(QDir(folder).absolutePath());
  if (!QDir().mkpath(root))
    return Fail(error, QStringLiteral("Ordner kann nicht angelegt werden: ") + root);
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();

  QuaZip zip(archive);
  if (!zip.open(QuaZip::mdUnzip))
    return Fail(error, QStringLiteral("Archiv kann nicht geöffnet werden: ") + archive);

  // Every name is judged before anything is written.
  std::vector<bool> accepted;
  QStringList problems;
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFileInfo64 info;
    const bool known = zip.getCurrentFileInfo(&info);
    const bool ok = known && IsSafeZipEntryName(info.name) && !info.isSymbolicLink();
    accepted.push_back(ok);
    if (!ok) problems << QStringLiteral("Eintrag übersprungen: ") + info.name;
  }
  if (zip.getZipError() != UNZ_OK) problems << QStringLiteral("Archiv ist beschädigt");

  size_t index = 0;
  for (bool more = zip.goToFirstFile(); more && index < accepted.size();
       more = zip.goToNextFile(), ++index) {
    if (!accepted[index]) continue;
    const QString name = zip.getCurrentFileName();
    if (progress) {
      QuaZipFileInfo64 info;
      const qint64 size = zip.getCurrentFileInfo(&info) ? qint64(info.uncompressedSize) : 0;
      if (!progress(name, size)) {
        problems << QStringLiteral("Abgebrochen");
        break;
      }
    }
    const QString relative = SlashName(name);
    const QString dest = QDir::cleanPath(root + QLatin1Char('/') + relative);
    if (relative.endsWith(QLatin1Char('/'))) {
      if (!QDir().mkpath(dest) || !LiesInside(canonicalRoot, dest))
        problems << QStringLiteral("Ordner nicht angelegt: ") + name;
      continue;
    }
    const QFileInfo target(dest);
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent) || !LiesInside(canonicalRoot, parent)) {
      problems << QStringLiteral("Eintrag übersprungen: ") + name;
      continue;
    }
    if (!CopyEntry(zip, dest)) {
      problems << QStringLiteral("Eintrag nicht entpackt: ") + name;
      continue;
    }
    // A later member of the same name replaced the file: it is listed once.
    if (extracted && !extracted->contains(dest)) *extracted << dest;
  }
  zip.close();
  if (!problems.isEmpty()) return Fail(error, problems.join(QLatin1Char('\n')));
  return true;
}

bool CreateZip(const QString& archive, const QStringList& files, const QStringList& entryNames) {
  if (archive.isEmpty() || (!entryNames.isEmpty() && entryNames.size() != files.size()))
    return false;
  const QFileInfo target(archive);
  QString partial;
  {
    // A unique name beside the archive; QuaZip writes it by name.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.zip-XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) return false;
    partial = temp.fileName();
  }
  bool ok = true;
  {
    QuaZip zip(partial);
    ok = zip.open(QuaZip::mdCreate);
    for (int i = 0; ok && i < files.size(); ++i) {
      QFile in(files[i]);
      if (!in.open(QIODevice::ReadOnly)) {
        ok = false;
        break;
      }
      const QString entry = entryNames.isEmpty() ? QFileInfo(files[i]).fileName() : entryNames[i];
      QuaZipFile out(&zip);
      if (!out.open(QIODevice::WriteOnly, QuaZipNewInfo(entry, files[i]))) {
        ok = false;
        break;
      }
      char buffer[64 * 1024];
      for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (out.write(buffer, n) != n) {
          ok = false;
          break;
        }
      }
      out.close();
      if (out.getZipError() != ZIP_OK) ok = false;
    }
    if (zip.isOpen()) zip.close();
    if (zip.getZipError() != ZIP_OK) ok = false;
  }
  if (ok) {
    QFile::remove(archive);
    ok = QFile::rename(partial, archive);
  }
  if (!ok) QFile::remove(partial);
  return ok;
}
