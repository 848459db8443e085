/*
 * Turns path texts that may differ in case from the disk into real entries, then lists, measures,
 * opens, renames or deletes them. Lookups of single files go through ExistingFileAnyCase, which
 * hands back the spelling on disk, and pattern work goes through MatchingEntries with Windows
 * wildcard rules. Failures come back as an empty text, false, 0 or -1, or leave the caller's
 * variable as it was. The folders to search come from the shared Options and the two folder lists,
 * read anew at each call, so these must be filled beforehand.
 */
#include "model/file_utils.h"

#include "model/options.h"
#include "model/string_utils.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/file_lock.h"
#include "platform/format_settings.h"
#include "platform/path_lookup.h"
#include "platform/shell.h"

#include <zlib.h>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <algorithm>

// Both lists start empty, which makes a search find nothing in them; blank entries are skipped,
// since they would mean the current folder.
QStringList ExternalDataFolders;
QStringList SnapshotFolders;

namespace {

constexpr QChar kSlash = QLatin1Char('/');
// System is needed beside Hidden: on Unix, Qt lists links with a missing target only with it, and
// a deletion by pattern must reach those too.
constexpr QDir::Filters kEverything = QDir::AllEntries | QDir::Hidden | QDir::System;
// A fixed order makes "first match" repeatable; FileSizeByName and RecoverProfileFile depend on
// it.
constexpr QDir::SortFlags kListOrder = QDir::Name | QDir::IgnoreCase;

// Any value above 32 means "started" to callers used to the Windows call.
constexpr int kShellStarted = 33;

bool HasWildcards(const QString& text) { return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')); }

// Folder part with its final "/" (empty when there is none) and name part.
QString FolderPart(const QString& path) {
  const int slash = path.lastIndexOf(kSlash);
  return slash < 0 ? QString() : path.left(slash + 1);
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole text as the name.
QString NamePart(const QString& path) { return path.mid(path.lastIndexOf(kSlash) + 1); }

// Position of the extension's dot; names carried over from Windows may still
// use "\" between folders.
int ExtensionDot(const QString& path) {
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  const int separator = std::max(path.lastIndexOf(kSlash), path.lastIndexOf(QLatin1Char('\\')));
  // A dot inside a folder name is no extension: in "a.b/tour" the dot is at 1 and the separator at
  // 3, so the result is -1. In "a.b/tour.kvq" the last dot, at 8, counts.
  return dot > separator ? dot : -1;
}

QString WithoutExtension(const QString& path) {
  const int dot = ExtensionDot(path);
  return dot < 0 ? path : path.left(dot);
}

QString Extension(const QString& path) {
  const int dot = ExtensionDot(path);
  return dot < 0 ? QString() : path.mid(dot);
}

// The new extension must bring its own dot; a path without an extension simply gets it appended.
QString ChangeExtension(const QString& path, const QString& extension) { return WithoutExtension(path) + extension; }

// Windows wildcards: "*" and "?" only, any case, and "*.*" means everything.
QRegularExpression WildcardExpression(const QString& pattern) {
  // Taken literally, the pattern would demand a dot and miss names such as "README".
  if (pattern == QLatin1String("*.*")) return QRegularExpression(QStringLiteral("^.*$"));
  QString expression = QStringLiteral("^");
  // Everything but the two wildcards is escaped, so a dot or bracket in a name stands for itself:
  // "a?.kvq" becomes "^a.\.kvq$" and matches "A1.KVQ" but not "a12.kvq".
  for (const QChar c : pattern) {
    if (c == QLatin1Char('*'))
      expression += QStringLiteral(".*");
    else if (c == QLatin1Char('?'))
      expression += QLatin1Char('.');
    else
      expression += QRegularExpression::escape(QString(c));
  }
  expression += QLatin1Char('$');
  return QRegularExpression(expression,
                            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

QString ResolvedFolder(const QString& folder) {
  // An empty folder means the current one, as for a name given without a path.
  return folder.isEmpty() ? QStringLiteral(".") : ResolveCaseInsensitive(folder);
}

// Names come back without their folder, folders and hidden entries included. A missing folder
// gives an empty list, the same as no match.
QStringList MatchingEntries(const QString& folder, const QString& pattern, bool withDots) {
  const QDir dir(ResolvedFolder(folder));
  if (!dir.exists()) return {};
  QDir::Filters filters = kEverything;
  if (!withDots) filters |= QDir::NoDotAndDotDot;
  const QRegularExpression wildcard = WildcardExpression(pattern);
  QStringList result;
  for (const QString& name : dir.entryList(filters, kListOrder))
    if (wildcard.match(name).hasMatch()) result << name;
  return result;
}

// Also a dangling link counts: writing there would follow it.
bool EntryExistsAnyCase(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(ResolveCaseInsensitive(path));
  return info.exists() || info.isSymLink();
}

// Unpacks just the start of the file and compares it with the profile signature, so a large file
// costs no more than a small one. An unreadable, empty or non-zlib file counts as no profile.
bool HoldsCompressedProfile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray head = file.read(64 * 1024);
  if (head.isEmpty()) return false;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  char text[64];
  stream.next_in = reinterpret_cast<Bytef*>(head.data());
  stream.avail_in = static_cast<uInt>(head.size());
  stream.next_out = reinterpret_cast<Bytef*>(text);
  stream.avail_out = sizeof text;
  // Ends when 64 characters are out, the input is used up or zlib reports something other than
  // Z_OK. The signature has 13 characters, so 64 are ample.
  int rc = Z_OK;
  while (rc == Z_OK && stream.avail_out > 0 && stream.avail_in > 0) rc = inflate(&stream, Z_SYNC_FLUSH);
  const int produced = static_cast<int>(sizeof text - stream.avail_out);
  inflateEnd(&stream);
  // Z_BUF_ERROR only says that no further progress was possible; what was unpacked up to then can
  // still be judged. Real data errors are turned down.
  if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
  return QByteArray(text, produced).startsWith("TrailvexDatas");
}

bool IsProtectedFolder(const QString& path) {
  // The canonical path has links and ".." resolved, so a detour such as "/home/.." is still
  // recognised as the root.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical == QDir::rootPath() || canonical == QFileInfo(QDir::homePath()).canonicalFilePath();
}

// A link is removed itself, never what it points to.
bool RemoveEntry(const QString& path) {
  const QFileInfo info(path);
  // The link test must come first: exists() and isDir() look at the target, so a dangling link
  // would seem missing and a link to a folder would have that folder's content deleted.
  if (info.isSymLink()) return QFile::remove(path);
  if (!info.exists()) return false;
  if (info.isDir()) return !IsProtectedFolder(path) && QDir(path).removeRecursively();
  return QFile::remove(path);
}

}  // namespace

QString IncludeBackslash(const QString& Path) {
  // A final "\" also counts as a separator, so paths kept from Windows do not end in a mixed "\/".
  if (Path.isEmpty() || Path.endsWith(kSlash) || Path.endsWith(QLatin1Char('\\'))) return Path;
  return Path + kSlash;
}

QString ToLongPathName(const QString& Path) {
  // An empty path stays empty and does not turn into the current folder.
  if (Path.isEmpty()) return {};
  return ResolveCaseInsensitive(QDir::cleanPath(QFileInfo(Path).absoluteFilePath()));
}

QString ExistingFileAnyCase(const QString& Path) {
  if (Path.isEmpty()) return {};
  const QString resolved = ResolveCaseInsensitive(Path);
  const QFileInfo info(resolved);
  // Folders are turned down here, so callers may read, open or remove the result as a file.
  return info.exists() && !info.isDir() ? resolved : QString();
}

// With "tour.kvq" taken the tries run "tour_1.kvq", "tour_2.kvq" and so on. Nothing is created, so
// a caller that asks again before making the file gets the same name.
QString UniqueFileName(const QString& Name, bool InProfileFolder) {
  const QString path = InProfileFolder ? IncludeBackslash(Options.ProfileFolder) + Name : Name;
  if (!EntryExistsAnyCase(path)) return path;
  const QString base = WithoutExtension(path);
  const QString extension = Extension(path);
  for (int n = 1; n <= kMaxUniqueNumber; ++n) {
    const QString candidate = base + QLatin1Char('_') + QString::number(n) + extension;
    if (!EntryExistsAnyCase(candidate)) return candidate;
  }
  return {};
}

QString UniqueProfileFileName(const QString& Name) { return UniqueProfileFileName(Name, EntryExistsAnyCase); }

// Asks taken about each full path, in order, and returns the first one it declines. The numbered
// tries start from the shortened base, not from the candidate before.
QString UniqueProfileFileName(const QString& Name, const std::function<bool(const QString& path)>& taken) {
  const QString shortName = ShortenFileName(BareFileName(Name));
  const QString folder = IncludeBackslash(Options.ProfileFolder);
  const QString first = folder + ChangeExtension(shortName, QStringLiteral(".kvq"));
  if (!taken(first)) return first;
  const QString base = WithoutExtension(shortName);
  for (int n = 1; n <= kMaxUniqueNumber; ++n) {
    // Keeps the name before ".kvq" within 16 characters: n = 7 gives 14 + "_7", n = 12 gives 13 +
    // "_12", n = 1999 gives 11 + "_1999".
    const int keep = n < 10 ? 14 : n < 100 ? 13 : n < 1000 ? 12 : 11;
    const QString candidate = folder + base.left(keep) + QLatin1Char('_') + QString::number(n) + QStringLiteral(".kvq");
    if (!taken(candidate)) return candidate;
  }
  return {};
}

bool LocateFile(QString& Name, int Mode) {
  // The normalised text serves the lookup only; Name itself changes just where a branch below
  // assigns it.
  const QString native = NormalizeDataPath(Name);
  if (const QString found = ExistingFileAnyCase(native); !found.isEmpty()) {
    Name = found;
    return true;
  }
  const QString bare = BareFileName(native);
  switch (Mode) {
    case 0:
    case 1: {
      const QString candidate = Mode == 0 ? IncludeBackslash(Options.ProfileFolder) + bare
                                          : IncludeBackslash(Options.BaseFolder) + QStringLiteral("temp/") + bare;
      const QString found = ExistingFileAnyCase(candidate);
      // On failure Name still becomes the candidate, so the caller learns where the file would
      // belong.
      Name = found.isEmpty() ? candidate : found;
      return !found.isEmpty();
    }
    case 2: {
      // The picture folder goes first, so its file wins over a snapshot of the same name.
      QStringList folders{Options.PictureFolder};
      folders += SnapshotFolders;
      for (const QString& folder : folders) {
        if (folder.trimmed().isEmpty()) continue;  // would mean the current folder
        const QString found = ExistingFileAnyCase(IncludeBackslash(folder) + bare);
        if (!found.isEmpty()) {
          Name = found;
          return true;
        }
      }
      return false;
    }
    default:
      return false;
  }
}

bool LocateProfileFile(QString& Name) {
  if (const QString found = ExistingFileAnyCase(Name); !found.isEmpty()) {
    Name = found;
    return true;
  }
  // Trimming lets a name with trailing blanks, such as "tour.kvq ", pass; ChangeExtension then
  // cuts from the dot on and drops the blanks, giving "tour.crp".
  if (Extension(Name).trimmed().compare(QLatin1String(".kvq"), Qt::CaseInsensitive) != 0) return false;
  const QString found = ExistingFileAnyCase(ChangeExtension(Name, QStringLiteral(".crp")));
  if (found.isEmpty()) return false;
  Name = found;
  return true;
}

// Works in two stages: it gathers the files that share the base name, then tries to put a real
// profile among them back under Path. Found is left alone when there is no candidate.
void RecoverProfileFile(const QString& Path, QString& Found) {
  // The last four characters are taken as the extension, as in ".kvq"; a path no longer than that
  // has no base name to search for.
  if (Path.size() <= 4) return;
  const QString stem = NamePart(Path.left(Path.size() - 4));
  const QString ownName = NamePart(Path);
  if (stem.isEmpty()) return;
  const QString folder = ResolvedFolder(FolderPart(Path));
  const QDir dir(folder);
  if (!dir.exists()) return;
  QStringList candidates;
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, kListOrder)) {
    if (name.compare(ownName, Qt::CaseInsensitive) == 0) continue;
    // For "tour.kvq" this accepts "tour", "tour.bak" and "TOUR.kvq.old", but not "tour2.bak": the
    // base name must be followed by a dot or by nothing.
    if (name.compare(stem, Qt::CaseInsensitive) == 0 || name.startsWith(stem + QLatin1Char('.'), Qt::CaseInsensitive))
      candidates << dir.filePath(name);
  }
  if (candidates.isEmpty()) return;
  // Set before any rename, so the caller has a file to fall back on when no candidate can be
  // moved.
  Found = candidates.first();
  // An entry under Path in any spelling, even a dangling link, rules out the rename.
  if (EntryExistsAnyCase(Path)) return;
  for (const QString& candidate : candidates) {
    if (!HoldsCompressedProfile(candidate)) continue;
    // rename() refuses an existing target, so nothing is overwritten.
    if (QFile::rename(candidate, Path)) Found = Path;
    // The first candidate that holds a profile ends the search, also when its rename failed; Found
    // then stays at the first candidate.
    return;
  }
}

void FindFiles(QStringList& List, const QString& Folder, const QString& Mask) {
  List.clear();
  const QString prefix = IncludeBackslash(Folder);
  // The results keep Folder as the caller spelled it, and an empty Folder gives bare names from
  // the current folder.
  for (const QString& name : MatchingEntries(Folder, Mask, true)) List << prefix + name;
}

namespace {
void CollectSubfolders(const QString& folder, QStringList& out) {
  const QDir dir(folder);
  const QStringList names =
      dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks, kListOrder);
  QStringList paths;
  for (const QString& name : names) paths << IncludeBackslash(folder) + name;
  // All direct sub-folders are added before any is entered: with a/x and b/y the order is a, b,
  // a/x, b/y.
  out += paths;
  for (const QString& path : paths) CollectSubfolders(path, out);
}
}  // namespace

void ListSubfolders(const QString& Folder, QStringList& Lines) {
  // Without this an empty text would list the whole tree below the current folder.
  if (Folder.isEmpty()) return;
  QStringList found;
  CollectSubfolders(ResolveCaseInsensitive(Folder), found);
  Lines += found;
}

bool FolderHasEntries(const QString& Path, const QString& Folder) {
  const QString folder = Folder.isEmpty() ? FolderPart(Path) : Folder;
  if (folder.isEmpty()) return false;
  const QDir dir(ResolveCaseInsensitive(folder));
  // Hidden entries count as content, while "." and ".." do not, or no folder would ever be empty.
  return dir.exists() && !dir.isEmpty(kEverything | QDir::NoDotAndDotDot);
}

bool FileOrPatternExists(const QString& Name) {
  // The literal test goes first because "*" and "?" are legal in file names outside Windows.
  if (EntryExistsAnyCase(Name)) return true;
  const QString pattern = NamePart(Name);
  // Wildcards work in the last part only; a pattern in the folder part is turned down and not
  // expanded.
  if (!HasWildcards(pattern) || HasWildcards(FolderPart(Name))) return false;
  return !MatchingEntries(FolderPart(Name), pattern, false).isEmpty();
}

qint64 FileSizeByName(const QString& Name) {
  if (const QString found = ExistingFileAnyCase(Name); !found.isEmpty()) return QFileInfo(found).size();
  const QString pattern = NamePart(Name);
  if (!HasWildcards(pattern) || HasWildcards(FolderPart(Name))) return -1;
  const QDir dir(ResolvedFolder(FolderPart(Name)));
  for (const QString& name : MatchingEntries(FolderPart(Name), pattern, false)) {
    const QFileInfo info(dir.filePath(name));
    // A folder can match the pattern too, so the first match that is not a folder gives the size.
    // An empty file gives 0, which differs from the -1 for none.
    if (!info.isDir()) return info.size();
  }
  return -1;
}

bool FindInProgramFolders(const QString& NameA, const QString& NameB, QStringList& Arguments) {
  // The folder order outranks the name order: NameB in the first folder wins over NameA in the
  // second.
  for (const QString& folder : ExternalDataFolders) {
    if (folder.trimmed().isEmpty()) continue;
    for (const QString& name : {NameA, NameB}) {
      if (name.isEmpty()) continue;
      const QString found = ExistingFileAnyCase(IncludeBackslash(folder) + name);
      if (!found.isEmpty()) {
        Arguments << found;
        return true;
      }
    }
  }
  return false;
}

int ZipFileKind(const QString& Name) {
  QFile file(ExistingFileAnyCase(Name));
  // A missing file leaves the QFile without a name. Both this and the size test come before the
  // ending, so an empty ".hrz" gives 0, not 2.
  if (file.fileName().isEmpty() || file.size() == 0) return 0;
  if (Name.endsWith(QLatin1String(".hrz"), Qt::CaseInsensitive)) return 2;
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return file.read(4) == QByteArray("PK\x03\x04", 4) ? 1 : 0;
}

QString ClipboardFileName() {
  // The clipboard belongs to the GUI application; with only a core application running there is
  // none to ask.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    // A cut path would name another file; a longer one counts as none.
    const QString name = url.toLocalFile();
    // The first local file decides: when its path is too long, later ones are not tried.
    return name.size() <= 260 ? name : QString();
  }
  return {};
}

bool DeleteFilesSilent(const QString& Name) {
  if (Name.trimmed().isEmpty()) return false;
  QString name = Name;
  while (name.size() > 1 && name.endsWith(kSlash)) name.chop(1);
  const QString folder = FolderPart(name);
  const QString pattern = NamePart(name);
  // Refusing wildcards in the folder part confines a deletion to one folder.
  if (HasWildcards(folder)) return false;
  if (!HasWildcards(pattern)) return RemoveEntry(ResolveCaseInsensitive(name));
  const QStringList matches = MatchingEntries(folder, pattern, false);
  if (matches.isEmpty()) return false;
  const QDir dir(ResolvedFolder(folder));
  bool ok = true;
  // RemoveEntry stands before "&& ok" so that it runs for each match, even after one has failed;
  // the other way round the first failure would end the deleting.
  for (const QString& entry : matches) ok = RemoveEntry(dir.filePath(entry)) && ok;
  return ok;
}

namespace {

// True while another program window holds the lock of path (a lock file lies
// beside it); a folder or file of a window still working is left alone.
bool HeldByAWindow(const QString& path) { return QFileInfo::exists(LockFilePath(path)) && !IsFileLockFree(path); }

// Deletes what a folder holds, its sub-folders with their content included,
// except what a living writer still works on.
void ClearFolderContent(const QString& folder) {
  const QDir dir(folder);
  // The names are gathered before the loop starts, so removing entries does not disturb the
  // listing.
  for (const QString& name : dir.entryList(kEverything | QDir::NoDotAndDotDot)) {
    const QString path = dir.filePath(name);
    const QFileInfo info(path);
    // Links go before the folder test, since isDir() follows a link and the recursion would then
    // empty the folder it points to.
    if (info.isSymLink()) {
      QFile::remove(path);
      continue;
    }
    if (info.isDir()) {
      // A held folder is skipped whole, without looking at what lies inside.
      if (HeldByAWindow(path)) continue;
      ClearFolderContent(path);
      // rmdir takes only an empty folder, so one in which something was left simply stays.
      QDir().rmdir(path);
      continue;
    }
    if (name.endsWith(QLatin1String(".lock")) && HeldByAWindow(path.chopped(5))) continue;
    // Only a temporary whose writer is known to be alive stays; with any other answer it is
    // deleted as a leftover.
    if (IsAtomicWriteTemporaryName(name) && AtomicWriteTemporaryWriter(path) == TemporaryWriter::Alive) continue;
    // Windows refuses to delete a read-only file, so write permission is added first.
    if (!info.isWritable())
      QFile::setPermissions(path, info.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    QFile::remove(path);
  }
}

}  // namespace

void ClearTempFolder(const QString& Folder) {
  QString folder = Folder;
  if (folder.isEmpty()) {
    // Without a base folder the default would shrink to the relative path "temp".
    if (Options.BaseFolder.isEmpty()) return;
    folder = IncludeBackslash(Options.BaseFolder) + QStringLiteral("temp");
  }
  // A relative folder would depend on whatever the current folder is.
  if (QDir::isRelativePath(folder)) return;
  folder = QDir::cleanPath(ResolveCaseInsensitive(folder));
  // Checked after resolving and cleaning, so a roundabout spelling of the root or the home folder
  // is caught before anything is deleted.
  if (!QFileInfo(folder).isDir() || IsProtectedFolder(folder)) return;
  // Sub-folders too: an unpacked archive leaves its folders there.
  ClearFolderContent(folder);
  // Fails without harm when something was left inside.
  QDir().rmdir(folder);
}

void DeleteTourPictures(const QString& Name) {
  const QString bare = BareFileName(Name);
  // With an empty name the targets below would become files called "M" and ".kmz".
  if (bare.isEmpty()) return;
  // For "tour.jpg" these are "tour.jpg", "Mtour.jpg" and "tour.kmz", each in its own folder.
  const QString targets[][2] = {
      {Options.PreviewFolder, bare},
      {Options.MapPictureFolder, QLatin1Char('M') + bare},
      {Options.KmzFolder, ChangeExtension(bare, QStringLiteral(".kmz"))},
  };
  for (const auto& target : targets) {
    // An unset folder would turn the target into a path relative to the current folder.
    if (target[0].isEmpty()) continue;
    const QString found = ExistingFileAnyCase(IncludeBackslash(target[0]) + target[1]);
    if (!found.isEmpty()) QFile::remove(found);
  }
}

int OpenWithAssociatedProgram(const QString& Name) {
  const QString found = ExistingFileAnyCase(Name);
  if (found.isEmpty()) return 0;
  return Shell().OpenDocument(found) ? kShellStarted : 0;
}

bool OpenWrittenFile(const QString& Name) {
  if (Shell().OpenDocument(QDir::toNativeSeparators(Name))) return true;
  // The second try goes through the lookup in any case, which helps when the name on disk is
  // spelled differently.
  if (OpenWithAssociatedProgram(Name) == kShellStarted) return true;
  // The file is there; only the program to show it is missing.
  Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Datei öffnen"),
                        QStringLiteral("Die Datei\r\n") + QDir::toNativeSeparators(Name) +
                            QStringLiteral("\r\nwurde geschrieben, kann aber nicht geöffnet werden: für diese "
                                           "Dateiart ist kein Programm eingestellt."));
  return false;
}

bool IsEarthPlusInstalled() {
  // Either program name on the PATH is enough.
  return !Shell().FindExecutable(QStringLiteral("google-earth-pro")).isEmpty() ||
         !Shell().FindExecutable(QStringLiteral("googleearth")).isEmpty();
}

void OpenKmzInEarthViewer(const QString& Name) {
  // Without a viewer or a KMZ folder nothing happens and the user is not told.
  if (!IsEarthPlusInstalled() || Options.KmzFolder.isEmpty()) return;
  const QString found = ExistingFileAnyCase(IncludeBackslash(Options.KmzFolder) +
                                            ChangeExtension(BareFileName(Name), QStringLiteral(".kmz")));
  if (!found.isEmpty()) Shell().OpenDocument(found);
}

bool ReadOverlayColors(std::array<int, 41>& Colors) {
  if (Options.BaseFolder.isEmpty()) return false;
  const QString file = ExistingFileAnyCase(IncludeBackslash(Options.BaseFolder) + QStringLiteral("TTVQColors.ini"));
  if (file.isEmpty()) return false;
  QSettings ini(file, QSettings::IniFormat);
  // The file comes from Windows, where sections and keys ignore case.
  QHash<QString, QString> keys;
  // Maps each lower-case key to its path as spelled in the file, so the lookups below need no
  // regard for case. Only the first section named "Colors" in any spelling is used.
  for (const QString& group : ini.childGroups()) {
    if (group.compare(QLatin1String("Colors"), Qt::CaseInsensitive) != 0) continue;
    ini.beginGroup(group);
    for (const QString& key : ini.childKeys()) keys.insert(key.toLower(), group + kSlash + key);
    ini.endGroup();
    break;
  }
  // From here on each of the 41 entries is overwritten, so nothing of the caller's earlier values
  // remains.
  for (int n = 0; n < static_cast<int>(Colors.size()); ++n) {
    int value = -1;
    const QString key = keys.value(QStringLiteral("ttqvcolor") + QString::number(n));
    if (!key.isEmpty()) {
      const QVariant stored = ini.value(key);
      // QSettings returns a list, not a string, for a value with commas, such as "1,2"; that
      // counts as unusable. The reset to -1 also discards whatever a failed conversion may have
      // left in value.
      if (stored.typeId() != QMetaType::QString || !TryStrToInt(stored.toString(), value)) value = -1;
    }
    // A stored 3 stays 3, while a 7 becomes -1.
    Colors[n] = value > 4 ? -1 : value;
  }
  return true;
}

bool IsGpsBabelTool(const QString& toolPath) {
  // The later of the two separators counts; with neither, cut is -1 and the whole text is the
  // name. "C:\Tools\GPSBabel.exe" gives "gpsbabel.exe".
  const qsizetype cut = qMax(toolPath.lastIndexOf(QLatin1Char('/')), toolPath.lastIndexOf(QLatin1Char('\\')));
  const QString name = toolPath.mid(cut + 1).toLower();
  return name == QLatin1String("gpsbabel.exe") || name == QLatin1String("gpsbabel");
}
