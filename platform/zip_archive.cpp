#include "platform/zip_archive.h"

#include "platform/atomic_file.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>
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
// An entry that unpacks to more than its declared size (limit, when not
// negative) is refused: the free-space check before an extraction relies on
// the declared sizes.
bool CopyEntry(QuaZip& zip, const QString& dest, qint64 limit = -1) {
  QuaZipFile in(&zip);
  if (!in.open(QIODevice::ReadOnly)) return false;
  // An old link at the target would redirect the write; it goes first.
  if (QFileInfo(dest).isSymLink() && !QFile::remove(dest)) return false;
  AtomicFileWriter out;
  bool ok = out.open(dest);
  char buffer[64 * 1024];
  qint64 written = 0;
  while (ok) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) ok = false;
    if (n <= 0) break;
    written += n;
    if (limit >= 0 && written > limit) {
      ok = false;
      break;
    }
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

// The extraction itself; rejected (when given) receives the names refused
// because of where they would land or because they are links.
bool ExtractInto(const QString& archive, const QString& folder, QStringList* extracted,
                 QStringList* rejected, QString* error, const ZipEntryProgress& progress,
                 const ZipMemberFilter& chosen = {}) {
  if (extracted) extracted->clear();
  if (rejected) rejected->clear();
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
    // Members the caller did not ask for are passed over without a word.
    if (known && chosen && !chosen(info.name)) {
      accepted.push_back(false);
      continue;
    }
    const bool ok = known && IsSafeZipEntryName(info.name) && !info.isSymbolicLink();
    accepted.push_back(ok);
    if (!ok) {
      problems << QStringLiteral("Eintrag übersprungen: ") + info.name;
      if (rejected) *rejected << info.name;
    }
  }
  if (zip.getZipError() != UNZ_OK) problems << QStringLiteral("Archiv ist beschädigt");

  size_t index = 0;
  for (bool more = zip.goToFirstFile(); more && index < accepted.size();
       more = zip.goToNextFile(), ++index) {
    if (!accepted[index]) continue;
    const QString name = zip.getCurrentFileName();
    QuaZipFileInfo64 entryInfo;
    const qint64 declared = zip.getCurrentFileInfo(&entryInfo) ? qint64(entryInfo.uncompressedSize) : -1;
    if (progress) {
      const qint64 size = declared < 0 ? 0 : declared;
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
      if (rejected) *rejected << name;
      continue;
    }
    if (!CopyEntry(zip, dest, chosen ? declared : -1)) {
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

// Writes the bytes of one member; false on any read or write error.
bool WriteMember(QuaZip& zip, const ZipSource& member, int level, const ZipByteProgress& progress,
                 bool& cancelled) {
  QFile in(member.file);
  QBuffer memory;
  QIODevice* source = &in;
  QuaZipNewInfo info(member.name);
  if (member.file.isEmpty()) {
    memory.setData(member.data);
    source = &memory;
  } else {
    info = QuaZipNewInfo(member.name, member.file);
  }
  if (!source->open(QIODevice::ReadOnly)) return false;
  QuaZipFile out(&zip);
  if (!out.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, level)) return false;
  bool ok = true;
  char buffer[64 * 1024];
  for (;;) {
    const qint64 n = source->read(buffer, sizeof buffer);
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (out.write(buffer, n) != n) {
      ok = false;
      break;
    }
    if (progress && !progress(member.name, n)) {
      cancelled = true;
      ok = false;
      break;
    }
  }
  out.close();
  return ok && out.getZipError() == ZIP_OK;
}

QString NativePath(const QString& path) { return QDir::toNativeSeparators(path); }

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
  return ExtractInto(archive, folder, extracted, nullptr, error, progress);
}

QList<ZipEntryInfo> ListZipEntryInfos(const QString& archive, bool* ok) {
  if (ok) *ok = false;
  QList<ZipEntryInfo> entries;
  QuaZip zip(archive);
  if (!zip.open(QuaZip::mdUnzip)) return entries;
  bool complete = true;
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info)) {
      complete = false;
      continue;
    }
    entries << ZipEntryInfo{info.name, qint64(info.uncompressedSize), info.isSymbolicLink()};
  }
  if (zip.getZipError() != UNZ_OK) complete = false;
  zip.close();
  if (ok) *ok = complete;
  return entries;
}

bool ExtractZipMembers(const QString& archive, const QString& folder, const ZipMemberFilter& chosen,
                       QStringList* extracted, QString* error, const ZipEntryProgress& progress) {
  // Without a filter nothing is chosen (an empty filter would mean "all").
  const ZipMemberFilter filter = chosen ? chosen : ZipMemberFilter([](const QString&) { return false; });
  return ExtractInto(archive, folder, extracted, nullptr, error, progress, filter);
}

bool ReadZipMember(const QString& archive, const QString& member, QByteArray& data, QString* error,
                   qint64 maxSize) {
  data.clear();
  if (error) error->clear();
  QuaZip zip(archive);
  if (!zip.open(QuaZip::mdUnzip))
    return Fail(error, QStringLiteral("Archiv kann nicht geöffnet werden: ") + NativePath(archive));
  if (member.isEmpty() || !zip.setCurrentFile(member, QuaZip::csSensitive))
    return Fail(error, QStringLiteral("Eintrag fehlt: ") + member);
  QuaZipFile in(&zip);
  if (!in.open(QIODevice::ReadOnly))
    return Fail(error, QStringLiteral("Eintrag nicht lesbar: ") + member);
  // The header's size may lie: the limit holds for what actually comes out.
  bool ok = true;
  bool tooLarge = false;
  char buffer[64 * 1024];
  for (;;) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (data.size() + n > maxSize) {
      tooLarge = true;
      break;
    }
    data.append(buffer, n);
  }
  in.close();  // checks the CRC when the member was read to its end
  if (tooLarge) {
    data.clear();
    return Fail(error, QStringLiteral("Eintrag zu groß: ") + member);
  }
  if (!ok || in.getZipError() != UNZ_OK) {
    data.clear();
    return Fail(error, QStringLiteral("Eintrag nicht entpackt: ") + member);
  }
  return true;
}

PrivateZipExtraction::PrivateZipExtraction(const QString& parentFolder)
    : folder_(parentFolder.isEmpty()
                  ? std::make_unique<QTemporaryDir>()
                  : std::make_unique<QTemporaryDir>(QDir(parentFolder).filePath(
                        QStringLiteral("zip-XXXXXX")))) {}

PrivateZipExtraction::~PrivateZipExtraction() = default;

bool PrivateZipExtraction::IsValid() const { return folder_->isValid(); }

QString PrivateZipExtraction::Path() const { return folder_->isValid() ? folder_->path() : QString(); }

bool PrivateZipExtraction::StartExtraction() {
  extracted_.clear();
  rejected_.clear();
  error_.clear();
  if (IsValid()) return true;
  error_ = QStringLiteral("Temporärer Ordner kann nicht angelegt werden");
  return false;
}

bool PrivateZipExtraction::Extract(const QString& archive, const ZipEntryProgress& progress) {
  if (!StartExtraction()) return false;
  return ExtractInto(archive, folder_->path(), &extracted_, &rejected_, &error_, progress);
}

bool PrivateZipExtraction::ExtractMembers(const QString& archive, const ZipMemberFilter& chosen,
                                          const ZipEntryProgress& progress) {
  if (!StartExtraction()) return false;
  const ZipMemberFilter filter = chosen ? chosen : ZipMemberFilter([](const QString&) { return false; });
  return ExtractInto(archive, folder_->path(), &extracted_, &rejected_, &error_, progress, filter);
}

bool CreateZipArchive(const QString& archive, const QList<ZipSource>& members, int level,
                      QString* error) {
  return CreateZipArchiveWithProgress(archive, members, level, {}, error);
}

bool CreateZipArchiveWithProgress(const QString& archive, const QList<ZipSource>& members,
                                  int level, const ZipByteProgress& progress, QString* error) {
  if (error) error->clear();
  if (archive.isEmpty()) return Fail(error, QStringLiteral("Kein Archiv angegeben"));
  const QFileInfo target(archive);
  QString partial;
  {
    // A unique name beside the archive; QuaZip writes it by name.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.zip-XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open())
      return Fail(error, QStringLiteral("Datei %1 kann nicht erstellt werden: %2")
                             .arg(NativePath(archive), temp.errorString()));
    partial = temp.fileName();
  }
  QString problem;
  {
    QuaZip zip(partial);
    if (!zip.open(QuaZip::mdCreate)) problem = QStringLiteral("Archiv nicht angelegt");
    for (const ZipSource& member : members) {
      if (!problem.isEmpty()) break;
      bool cancelled = false;
      if (!WriteMember(zip, member, level, progress, cancelled))
        problem = cancelled ? QStringLiteral("Abgebrochen")
                            : QStringLiteral("Eintrag nicht geschrieben: ") +
                                  (member.file.isEmpty() ? member.name : NativePath(member.file));
    }
    if (zip.isOpen()) zip.close();
    if (problem.isEmpty() && zip.getZipError() != ZIP_OK) problem = QStringLiteral("Archiv nicht abgeschlossen");
  }
  if (problem.isEmpty()) {
    // rename() replaces the old archive in one step.
    std::error_code failed;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(partial).toStdString()),
                            std::filesystem::path(QFile::encodeName(archive).toStdString()), failed);
    if (failed) problem = QString::fromStdString(failed.message());
  }
  if (problem.isEmpty()) return true;
  QFile::remove(partial);
  return Fail(error, QStringLiteral("Datei %1 kann nicht erstellt werden: %2")
                         .arg(NativePath(archive), problem));
}

bool PackZipFlat(const QString& archive, const QList<ZipSource>& members, QString* error) {
  if (error) error->clear();
  QStringList seen;
  for (const ZipSource& member : members) {
    if (!IsSafeZipEntryName(member.name) || member.name.contains(QLatin1Char('/')) ||
        member.name.contains(QLatin1Char('\\')) || member.name == QLatin1String("."))
      return Fail(error, QStringLiteral("Ungültiger Eintrag: ") + member.name);
    // Unpacked on a system that ignores case, two such names would be one file.
    if (seen.contains(member.name, Qt::CaseInsensitive))
      return Fail(error, QStringLiteral("Eintrag doppelt: ") + member.name);
    seen << member.name;
  }
  return CreateZipArchive(archive, members, Z_BEST_COMPRESSION, error);
}

bool CreateZip(const QString& archive, const QStringList& files, const QStringList& entryNames) {
  if (archive.isEmpty() || (!entryNames.isEmpty() && entryNames.size() != files.size()))
    return false;
  QList<ZipSource> members;
  for (int i = 0; i < files.size(); ++i)
    members << ZipSource{entryNames.isEmpty() ? QFileInfo(files[i]).fileName() : entryNames[i],
                         files[i], QByteArray()};
  return CreateZipArchive(archive, members, Z_DEFAULT_COMPRESSION);
}
