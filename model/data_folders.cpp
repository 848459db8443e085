/*
 * Looks up, reports on, copies and moves the folders that hold the program's data. Copying and
 * moving happen in two phases: PlanFolder and MoveDataFolder fill a TransferPlan without touching
 * the disk, then RunTransfer stages the files under temporary names, renames them into place and,
 * for a move, removes the sources. The uninstall guard gathers folder names, sorts them and lets
 * GuardReport turn them into text and totals. The CicloTour import goes its own way: it replaces
 * files one after another and keeps backups. Windows and dialogs are reached through MainWindow(),
 * Dialogs() and two replaceable callbacks.
 */
#include "model/data_folders.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"
#include "platform/path_lookup.h"
#include "platform/system_error_text.h"
#include "platform/temporary_journal.h"

#include <pwd.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

const QString kCaption = QStringLiteral("Trailvex");

// Both kinds count, so the path helpers below work on "C:\Data" as well as on "/home/anna".
bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

bool HasDrive(const QString& path) { return path.size() >= 2 && path[1] == u':' && path[0].isLetter(); }

// Stops at one character, so the root "/" survives; "/data//" becomes "/data", but "C:\" becomes
// "C:".
QString WithoutTrailingSeparator(QString path) {
  while (path.size() > 1 && IsSeparator(path.back())) path.chop(1);
  return path;
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

// ---- Reports ---------------------------------------------------------------

QString FormatBytes(qint64 bytes) { return FormatFloat(QStringLiteral("0,00"), static_cast<double>(bytes)); }

// Ignores case first and lets case decide only between names that are otherwise equal, so "Tour"
// and "tour" still have a fixed order and the sorted report doesn't depend on the order the
// folders were found in.
bool CaseInsensitiveLess(const QString& a, const QString& b) {
  const int order = a.compare(b, Qt::CaseInsensitive);
  return order != 0 ? order < 0 : a < b;
}

// Collects the text and the totals of the uninstall guard. Report() does no check for duplicates,
// so a caller that could meet a folder twice has to ask IsReported() first, or its files are
// counted twice.
struct GuardReport {
  QStringList lines;
  // Holds cleaned paths, so "/a/b/" and "/a/./b" count as the same folder; links are not resolved
  // here.
  QSet<QString> reported;
  qint64 files = 0;
  qint64 bytes = 0;

  // Adds a rule unless the last line already is one, so callers may ask for a separator before and
  // after a block without getting two in a row.
  void Separate() {
    if (lines.isEmpty() || lines.back() != u"---") lines << QStringLiteral("---");
  }

  // Writes one line for the folder and adds its files to the totals. Subfolders are not entered:
  // callers pass them one by one, so each line shows what lies directly in that folder. A folder
  // without files still gets its line, with 0.
  void Report(const QString& folder) {
    // Only plain files directly in the folder; links are not followed.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::NoSort);
    qint64 folderBytes = 0;
    for (const QFileInfo& entry : entries) folderBytes += entry.size();
    files += entries.size();
    bytes += folderBytes;
    reported.insert(QDir::cleanPath(folder));
    lines << folder + QStringLiteral(" ->   ") + QString::number(entries.size()) + QStringLiteral(" Dateien,   ") +
                 FormatBytes(folderBytes) + QStringLiteral(" Bytes");
  }

  bool IsReported(const QString& folder) const { return reported.contains(QDir::cleanPath(folder)); }

  // Reports the candidates whose path contains marker, in groups of one
  // folder and what lies below it.
  void Pass(QStringList& candidates, const QString& marker) {
    // The first folder of the current group. Candidates must arrive sorted, so that a parent comes
    // before its subfolders: after "/x/Trailvex", the folder "/x/Trailvex/Datas" joins the group,
    // while "/y/Trailvex" gets a separator and starts a new one.
    QString groupFirst;
    QStringList remaining;
    for (const QString& folder : candidates) {
      // The marker is written with forward slashes, so the comparison runs on a converted copy;
      // the report shows the path as it came.
      QString probe = folder;
      probe.replace(u'\\', u'/');
      if (!probe.contains(marker, Qt::CaseInsensitive) || IsReported(folder)) {
        remaining << folder;
        continue;
      }
      if (groupFirst.isEmpty()) {
        groupFirst = folder;
      } else if (folder != groupFirst && !folder.startsWith(groupFirst + u'/')) {
        // The slash added in the test above keeps "/x/Trailvex2" out of the group of
        // "/x/Trailvex".
        Separate();
        groupFirst = folder;
      }
      Report(folder);
    }
    // What did not match stays for the next pass, which may look for a broader marker.
    candidates = remaining;
    Separate();
  }
};

// With withFolder the folder itself is in the list too. It sorts ahead of its subfolders, since a
// path that is the beginning of another one compares as less.
QStringList SortedTree(const QString& folder, bool withFolder) {
  QStringList folders;
  if (withFolder) folders << folder;
  ListSubfolders(folder, folders);
  std::sort(folders.begin(), folders.end(), CaseInsensitiveLess);
  return folders;
}

// ---- Copying and moving ----------------------------------------------------

struct TransferFile {
  QString source;
  QString target;
  // The entry is a symbolic link, to be made anew at the target instead of copying what it points
  // to.
  bool link = false;
  QString title;  // progress title shown while this part is transferred
};

// What RunTransfer is to do. Filling it changes nothing on disk, so a plan that fails halfway can
// simply be dropped.
struct TransferPlan {
  QList<TransferFile> files;
  // Listed separately from the files, so that empty folders arrive at the target too.
  QStringList targetFolders;
  QStringList sourceFolders;  // parents before children
  // Set when a source folder can't be read. PlanFolder also returns false with this left empty,
  // when the source is no real folder; callers tell the two cases apart by it.
  QString error;
};

// The absolute, cleaned path with every existing part in canonical form, so
// that two spellings of one place compare equal.
QString CanonicalPath(const QString& path) {
  // The part that doesn't exist yet. For "/data/new/sub" with only "/data" there, the loop moves
  // "/sub" and then "/new" into rest; if "/data" is a link to "/mnt/d", the result is
  // "/mnt/d/new/sub".
  QString rest;
  QString probe = QDir::cleanPath(QDir(path).absolutePath());
  while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
    const qsizetype slash = probe.lastIndexOf(u'/');
    if (slash < 0) break;
    rest = probe.mid(slash) + rest;
    // A slash at position 0 means the root is next; left(0) would give an empty path instead of
    // "/".
    probe = slash == 0 ? QStringLiteral("/") : probe.left(slash);
  }
  const QString canonical = QFileInfo(probe).canonicalFilePath();
  // Cleaning again removes the double slash that arises when probe ended at "/" and rest starts
  // with a slash too.
  return QDir::cleanPath((canonical.isEmpty() ? probe : canonical) + rest);
}

bool SameOrInside(const QString& path, const QString& folder) {
  const QString a = CanonicalPath(path);
  const QString b = CanonicalPath(folder);
  // The separator is needed so that "/data/tour2" is not taken for a folder inside "/data/tour".
  // The root already ends with one.
  return a == b || a.startsWith(b.endsWith(u'/') ? b : b + u'/');
}

// Adds the tree below source to the plan, calling itself for subfolders. It returns false with
// plan.error empty if source is missing, a file or a link, and with plan.error set if a folder
// can't be read. On false the plan may already hold a part of the tree.
bool PlanFolder(const QString& source, const QString& target, const QString& title, TransferPlan& plan) {
  const QFileInfo info(source);
  if (!info.isDir() || info.isSymLink()) return false;
  // Listing needs the read right and reaching the entries the execute right. Without this check an
  // unreadable folder would look empty and its files would be missing from the copy without a
  // word.
  if (!info.isReadable() || !info.isExecutable()) {
    plan.error = QStringLiteral("Verzeichnis ") + source + QStringLiteral(" kann nicht gelesen werden");
    return false;
  }
  // Entered before the recursion, which puts parents ahead of their children; RunTransfer walks
  // the list backwards to remove the deepest folders first.
  plan.sourceFolders << source;
  plan.targetFolders << target;
  const QFileInfoList entries =
      QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& entry : entries) {
    const QString to = IncludeBackslash(target) + entry.fileName();
    // Links must be tested first, because isDir() and isFile() follow them: a link to a folder
    // would otherwise be walked, possibly in a circle. Entries that are neither link, folder nor
    // plain file, such as sockets, are not planned; after a move they stay and keep their source
    // folder alive.
    if (entry.isSymLink())
      plan.files << TransferFile{entry.filePath(), to, true, title};
    else if (entry.isDir()) {
      if (!PlanFolder(entry.filePath(), to, title, plan)) return false;
    } else if (entry.isFile())
      plan.files << TransferFile{entry.filePath(), to, false, title};
  }
  return true;
}

}  // namespace

namespace {

// Copies source into the file path; messages name shown, the file the user
// knows (path may be a temporary name that becomes shown later).
bool CopyFileInto(const QString& source, const QString& path, const QString& shown, QString& error) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Datei ") + source + QStringLiteral(" kann nicht geöffnet werden");
    return false;
  }
  AtomicFileWriter out;
  // A copy replaces what is there, a read-only file too.
  out.setReplaceReadOnly(true);
  if (!out.open(path)) {
    error = QStringLiteral("Datei ") + shown + QStringLiteral(" kann nicht erstellt werden: ") + out.errorString();
    return false;
  }
  qint64 copied = 0;
  // Copies in pieces of 1 MiB, so large files don't have to fit into memory. A failed write just
  // ends the loop; copied then lacks that piece, which the size comparison at the end would
  // notice.
  while (!in.atEnd()) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) break;
    if (!out.write(chunk)) break;
    copied += chunk.size();
  }
  // A read error has to be handled before commit(), which would otherwise turn the part read so
  // far into the finished file.
  if (in.error() != QFileDevice::NoError) {
    out.cancel();
    error = QStringLiteral("Datei ") + source + QStringLiteral(" kann nicht gelesen werden");
    return false;
  }
  if (!out.commit()) {
    error = QStringLiteral("Datei ") + shown + QStringLiteral(" kann nicht erstellt werden: ") + out.errorString();
    return false;
  }
  QFile written(path);
  written.setPermissions(in.permissions());
  // setFileTime() needs an open file. ReadWrite is used because WriteOnly alone would empty the
  // copy. If opening or setting the time fails, the copy still counts as good.
  if (written.open(QIODevice::ReadWrite))
    written.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
  // Compares three sizes: the file on disk, the bytes read and the source as it is now. A source
  // that grew while it was being copied is therefore noticed too.
  if (QFileInfo(path).size() != copied || copied != QFileInfo(source).size()) {
    error = QStringLiteral("Datei ") + shown + QStringLiteral(" ist unvollständig");
    return false;
  }
  return true;
}

}  // namespace

// Copies a file so that the target appears only complete (an existing target
// is replaced in one step), keeps the modification time and checks the size.
bool CopyFileChecked(const QString& source, const QString& target, QString& error) {
  return CopyFileInto(source, target, target, error);
}

namespace {

// Creates a new link with the same stored destination. A relative one is taken over as it stands,
// so it counts from the new place.
bool CopyLink(const QString& source, const QString& target, QString& error) {
  std::error_code code;
  const std::filesystem::path to = QFile::encodeName(target).toStdString();
  const std::filesystem::path destination =
      std::filesystem::read_symlink(QFile::encodeName(source).toStdString(), code);
  if (!code) {
    // symlink_status() looks at the link itself, so a link that leads nowhere is found as well;
    // create_symlink() fails if the name is taken.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(to, code)) ||
        std::filesystem::exists(std::filesystem::symlink_status(to, code)))
      std::filesystem::remove(to, code);
    // Drops what the checks or the removal left in code, so that the result depends on
    // create_symlink() alone.
    code.clear();
    std::filesystem::create_symlink(destination, to, code);
  }
  if (code) error = QStringLiteral("Datei ") + target + QStringLiteral(" kann nicht erstellt werden");
  return !code;
}

// exists() follows links and says no for one that leads nowhere, yet such a link also occupies the
// name.
bool TargetExists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// Carries out a plan: every file is copied and checked first; only when all
// of them are in place are the sources of a move removed.
bool RunTransfer(TransferPlan& plan, bool move, OverwritePolicy policy) {
  if (!plan.error.isEmpty()) {
    Dialogs().showMessage(DialogKind::Error, kCaption, plan.error);
    return false;
  }
  // The first occupied target serves as the example in the question; one is enough, so the search
  // stops there.
  QString conflict;
  for (const TransferFile& file : plan.files) {
    if (TargetExists(file.target)) {
      conflict = file.target;
      break;
    }
  }
  // A target folder may be missing or a real folder. A file in its place, or a link even to a
  // folder, ends the run before anything is created and before the user is asked.
  for (const QString& folder : plan.targetFolders) {
    const QFileInfo info(folder);
    if ((info.exists() || info.isSymLink()) && (!info.isDir() || info.isSymLink())) {
      Dialogs().showMessage(DialogKind::Error, kCaption,
                            QStringLiteral("Verzeichnis ") + folder + QStringLiteral(" kann nicht erstellt werden"));
      return false;
    }
  }
  // With another policy than Ask, existing files are replaced without a question.
  if (!conflict.isEmpty() && policy == OverwritePolicy::Ask &&
      Dialogs().ask(DialogKind::Question, kCaption,
                    QStringLiteral("Im Ziel sind bereits Dateien vorhanden (z. B. ") + conflict +
                        QStringLiteral(").\r\nSollen vorhandene Dateien überschrieben werden?"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return false;

  // What this run makes in the target, so that a failure can take it back:
  // folders that were not there, and each file first under a temporary name
  // beside its target. Only when every file is copied and checked do they
  // take their names; until then the target is as it was.
  QStringList createdFolders;
  // Notes which folders are missing before mkpath() creates them. For "/d/a/b" with only "/d"
  // there, missing becomes "/d/a", "/d/a/b"; prepending keeps parents first, as takeBack() relies
  // on when it goes through the list backwards.
  const auto makeFolder = [&createdFolders](const QString& folder) {
    QStringList missing;
    for (QString probe = QDir::cleanPath(folder); !probe.isEmpty() && !QFileInfo::exists(probe);) {
      missing.prepend(probe);
      const QString parent = QFileInfo(probe).absolutePath();
      // The root is its own parent; without this the loop would not end there.
      if (parent == probe) break;
      probe = parent;
    }
    if (!QDir().mkpath(folder)) return false;
    createdFolders << missing;
    return true;
  };
  // Temporary names in the order of plan.files: staged[i] belongs to plan.files[i], which the
  // renaming loop depends on.
  QStringList staged;
  // Removes the temporaries, then the folders made by this run. A journal entry is given up only
  // once its file is gone, so one that can't be deleted stays recorded. rmdir() refuses a folder
  // that is not empty, so other content in it is kept.
  const auto takeBack = [&] {
    for (const QString& path : staged)
      if (QFile::remove(path) || !QFileInfo::exists(path)) ForgetAtomicWriteTemporary(path);
    // Deepest first; only what is empty again goes.
    for (auto it = createdFolders.crbegin(); it != createdFolders.crend(); ++it) QDir().rmdir(*it);
  };
  // Tells the user that the target is unchanged, so it may be used only as long as no file has
  // taken its final name.
  const auto fail = [&](const QString& what) {
    takeBack();
    Dialogs().showMessage(DialogKind::Error, kCaption,
                          what + QStringLiteral("\r\n\r\nDas Ziel ist unverändert: was dieser Vorgang dort angelegt "
                                                "hatte, wurde wieder entfernt."));
    return false;
  };

  for (const QString& folder : plan.targetFolders) {
    if (!makeFolder(folder))
      return fail(QStringLiteral("Verzeichnis ") + folder + QStringLiteral(" kann nicht erstellt werden"));
  }

  QString statusBefore;
  bool statusChanged = false;
  QString title;
  QString error;
  const int count = static_cast<int>(plan.files.size());
  bool ok = true;
  QString failed;
  for (int i = 0; i < count && ok; ++i) {
    const TransferFile& file = plan.files[i];
    if (!file.title.isEmpty() && file.title != title) {
      title = file.title;
      const QString before = MainWindow().SetStatusText(title);
      // SetStatusText() hands back the text it replaces. Only the first one is the text from
      // before this run; later ones are titles set here.
      if (!statusChanged) statusBefore = before;
      statusChanged = true;
    }
    MainWindow().SetProgress(i + 1, count);
    MainWindow().ProcessEvents();
    // Needed although the planned folders exist by now: MoveDataFolder also plans single files,
    // whose folder is not in targetFolders.
    if (!makeFolder(QFileInfo(file.target).absolutePath())) {
      ok = false;
      error = QStringLiteral("Verzeichnis ") + QFileInfo(file.target).absolutePath() +
              QStringLiteral(" kann nicht erstellt werden");
    } else if (const QFileInfo standing(file.target); standing.isDir() && !standing.isSymLink()) {
      // A folder stands where the file would go: it would not take its name.
      ok = false;
      error = QStringLiteral("Datei ") + file.target + QStringLiteral(" kann nicht erstellt werden: ") +
              SystemErrorText(EISDIR);
    } else {
      const QString path = AtomicWriteTemporaryPath(file.target);
      if (path.isEmpty()) {
        // No journal line, no temporary: a later start could not find it.
        ok = false;
        error = QStringLiteral("Datei ") + file.target + QStringLiteral(" kann nicht erstellt werden: ") +
                TemporaryJournalError();
      } else {
        // Noted before copying, so that takeBack() also removes what a failed copy leaves behind.
        staged << path;
        ok = file.link ? CopyLink(file.source, path, error) : CopyFileInto(file.source, path, file.target, error);
      }
    }
    if (!ok) failed = file.source;
  }
  // Every file is there: each takes its name, replacing what stood there.
  bool placedSome = false;
  // Runs only if every file was staged, so staged has count entries here. The temporary lies
  // beside its target, and the rename replaces an existing file in one step, without a moment in
  // which neither version is there.
  for (int i = 0; i < count && ok; ++i) {
    std::error_code code;
    std::filesystem::rename(QFile::encodeName(staged[i]).toStdString(),
                            QFile::encodeName(plan.files[i].target).toStdString(), code);
    if (!code) ForgetAtomicWriteTemporary(staged[i]);
    if (code) {
      ok = false;
      failed = plan.files[i].source;
      error = QStringLiteral("Datei ") + plan.files[i].target + QStringLiteral(" kann nicht erstellt werden: ") +
              SystemErrorText(code.value());
      // What already took its name stays; the rest is taken back.
      staged = staged.mid(i);
      // Folders made by this run may hold placed files by now, so they are no longer up for
      // removal.
      createdFolders.clear();
      // i is the number of files already renamed: failing at i = 0 means none was replaced, at i =
      // 2 that two were, and the message has to say so.
      placedSome = i > 0;
    }
  }
  MainWindow().HideProgress();
  if (statusChanged) MainWindow().SetStatusText(statusBefore);
  if (!ok) {
    const QString what = QStringLiteral("Die Datei '") + QDir::toNativeSeparators(failed) +
                         QStringLiteral("' konnte nicht kopiert werden:\r\n") + error;
    if (!placedSome) return fail(what);
    // staged was cut down to the files not yet renamed, so the ones already in place are not
    // touched.
    takeBack();
    Dialogs().showMessage(DialogKind::Error, kCaption,
                          what + QStringLiteral("\r\n\r\nDie Dateien vor dieser wurden im Ziel bereits ersetzt."));
    return false;
  }

  if (move) {
    // Reached only after the last rename, so a source is not deleted before its copy has its final
    // name. For a link this removes the link, not what it points to. A source that can't be
    // removed doesn't make the move fail.
    for (const TransferFile& file : plan.files) QFile::remove(file.source);
    // Deepest first; a folder that still holds something stays.
    for (auto it = plan.sourceFolders.crbegin(); it != plan.sourceFolders.crend(); ++it) QDir().rmdir(*it);
  }
  return true;
}

// The single files of an installation that go to the data target.
const char* const kDataFiles[] = {"Trailvex.dat", "Trailvex.his", "Trailvex.sul", "GPS_File.gpx", "GPS_Map.jpg"};
// Taken with everything below them. MoveDataFolder sends "Datas" to the data target and the others
// to the work target; a name that is missing in the source is skipped.
const char* const kWorkFolders[] = {"Connect", "Datas", "Exporte", "Importe", "Profilfotos",
                                    "HTML",    "KMZ",   "PDF",     "OVL"};

// Leaves out folders and links whose names happen to match; isFile() alone would accept a link to
// a file.
QStringList IndexFiles(const QString& folder) {
  QStringList found;
  FindFiles(found, IncludeBackslash(folder), QStringLiteral("*.idx"));
  QStringList files;
  for (const QString& path : found) {
    const QFileInfo info(path);
    if (info.isFile() && !info.isSymLink()) files << path;
  }
  return files;
}

// A copy of an existing target under a free backup name before it is
// replaced; true when there was nothing to keep or the copy worked.
bool KeepBackup(const QString& target, QString& error) {
  const QString existing = ExistingFileAnyCase(target);
  if (existing.isEmpty()) return true;
  const QString backup = UniqueFileName(existing + QStringLiteral(".bak"), false);
  // Without a free name there is no backup, and CopyWithBackup then leaves the target alone.
  if (backup.isEmpty()) {
    error = QStringLiteral("Datei ") + existing + QStringLiteral(".bak kann nicht erstellt werden");
    return false;
  }
  return CopyFileChecked(existing, backup, error);
}

// Writes to the spelling found on disk: if "trailvex.DAT" exists, it is replaced instead of
// getting a "Trailvex.dat" beside it. The && makes sure that nothing is overwritten if the backup
// failed.
bool CopyWithBackup(const QString& source, const QString& target, QString& error) {
  const QString existing = ExistingFileAnyCase(target);
  return KeepBackup(target, error) && CopyFileChecked(source, existing.isEmpty() ? target : existing, error);
}

// QFile::rename() does not replace an existing file but returns false, so callers have to clear
// the name beforehand.
bool RenameChecked(const QString& from, const QString& to, QString& error) {
  if (QFile::rename(from, to)) return true;
  error =
      QStringLiteral("Datei ") + from + QStringLiteral(" kann nicht in ") + to + QStringLiteral(" umbenannt werden");
  return false;
}

}  // namespace

// ---- Special folders, rights -------------------------------------------------

QString GetShellFolderOrRegistry(int Csidl, const QString& ValueName) {
  Q_UNUSED(ValueName);
  QStandardPaths::StandardLocation location;
  switch (Csidl) {
    case kCsidlAppData:
      // The generic location is shared by all applications; Qt's AppDataLocation would add the
      // organization and application names to the path.
      location = QStandardPaths::GenericDataLocation;
      break;
    case kCsidlPersonal:
      location = QStandardPaths::DocumentsLocation;
      break;
    case kCsidlMyPictures:
      location = QStandardPaths::PicturesLocation;
      break;
    default:
      return {};
  }
  return WithoutTrailingSeparator(QStandardPaths::writableLocation(location));
}

QString GetShellFolder(int Kind) {
  switch (Kind) {
    case 0:
      return GetShellFolderOrRegistry(kCsidlAppData, QStringLiteral("AppData"));
    case 1:
      return GetShellFolderOrRegistry(kCsidlPersonal, QStringLiteral("Personal"));
    case 2:
      return GetShellFolderOrRegistry(kCsidlMyPictures, QStringLiteral("MyPictures"));
    default:
      return {};
  }
}

// Finds "datas" beside the program in whatever case it is written. A link to a folder counts too,
// since isDir() follows it.
bool HasLocalDataFolder() {
  return QFileInfo(ResolveCaseInsensitive(IncludeBackslash(ProgramFolder()) + QStringLiteral("datas"))).isDir();
}

// The effective user id decides about access rights, so a program started through sudo counts as
// administrator.
bool IsAdministrator() { return geteuid() == 0; }

// Tries out the right by creating a file and deleting it, which also reveals a read-only file
// system that permission bits would not show. Quiet suppresses the message, not the test.
bool CheckWriteAccess(const QString& Folder, bool Quiet) {
  const QString folder = IncludeBackslash(ResolveCaseInsensitive(Folder));
  // Never touch a probe file someone else left there.
  const QString probe = UniqueFileName(folder + QStringLiteral("Trailvex.sig"), false);
  QFile file(probe);
  // The empty cases are tested first so that open() is not reached with them. NewOnly makes it
  // fail if a file of that name has appeared since the name was chosen.
  if (Folder.isEmpty() || probe.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    if (!Quiet)
      Dialogs().showMessage(DialogKind::Information, kCaption,
                            QStringLiteral("Sie haben in dem Verzeichnis (") + Folder +
                                QStringLiteral(") keine Schreibrechte! "
                                               "Nach Möglichkeit sollten Sie Trailvex auf eine "
                                               "benutzerkontenbasierte Arbeitsweise umstellen.\r"
                                               "(siehe GRUNDEINSTELLUNGEN -> ADMINISTRATION)\r\n"
                                               "Alternativ dazu: Wählen Sie bitte entweder ein Verzeichnis für "
                                               "das Sie Schreibrechte besitzen oder weisen Sie diesem Verzeichnis "
                                               "explizit Schreibrechte zu (Details entnehmen Sie bitte ihrer "
                                               "Windows Dokumentation)."));
    return false;
  }
  file.close();
  // A probe file that can be created but not deleted also gives false.
  return file.remove();
}

QString GetWindowsUserName() {
  // The environment comes first; the entry of the effective user in the user database is the
  // fallback when USER is unset or empty. The result can still be empty.
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty()) {
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
      name = QString::fromLocal8Bit(entry->pw_name);
  }
  return name.left(255);
}

// ---- Path helpers ------------------------------------------------------------

QString ParentFolder(const QString& Path) {
  // The parent is returned with its separator: the search starts at size - 2 to pass over a
  // trailing one, so "/home/anna/" gives "/home/" and "C:\Data" gives "C:\". With no parent left,
  // as for "/" or "C:\", the path comes back unchanged, and callers use that as the sign to stop.
  const bool drive = HasDrive(Path);
  if (drive && Path.size() < 4) return Path;
  const qsizetype stop = drive ? 2 : 0;
  for (qsizetype i = Path.size() - 2; i >= stop; --i)
    if (IsSeparator(Path[i])) return Path.left(i + 1);
  return Path;
}

// Cuts after the second separator: "C:\Data\Tours" gives "C:\Data\" and "/home/anna/x" gives
// "/home/". With fewer than two the whole path is returned.
QString DriveAndFirstFolder(const QString& Path) {
  if (Path.size() <= 3) return Path;
  int seen = 0;
  for (qsizetype i = 0; i < Path.size(); ++i) {
    if (IsSeparator(Path[i]) && ++seen == 2) return Path.left(i + 1);
  }
  return Path;
}

// Head gets the beginning of the path and Last its final part with a leading separator:
// "/home/anna/tours/" gives "/home/" and "/tours". What lies between is dropped, here "anna".
void SplitParentPath(const QString& Path, QString& Head, QString& Last) {
  Head = DriveAndFirstFolder(Path);
  const QString parent = ParentFolder(Path);
  if (parent.size() >= Path.size() || parent.isEmpty()) {
    Last.clear();
    return;
  }
  // Starting one character early keeps the separator at the end of parent as the first character
  // of Last.
  Last = Path.mid(parent.size() - 1);
  while (Last.size() > 1 && IsSeparator(Last.back())) Last.chop(1);
}

// Climbs until ParentFolder() returns the path unchanged and gives back the step before that:
// "/home/anna/.local/share/" leads over "/home/" to "/", so the result is "/home/". A path that
// already is the root is returned itself.
QString UsersRootFolderOf(const QString& AppDataFolder) {
  if (AppDataFolder.isEmpty()) return {};
  QString current = IncludeBackslash(AppDataFolder);
  QString previous = current;
  for (QString parent = ParentFolder(current); parent != current; parent = ParentFolder(current)) {
    previous = current;
    current = parent;
  }
  return previous;
}

void GetUsersRootFolder(const QString& Caption, bool Scan, QString& Root) {
  // Root is set whether or not a scan is wanted; Scan adds the report, with the hourglass shown
  // meanwhile.
  Root = UsersRootFolderOf(GetShellFolder(0));
  if (!Scan) return;
  MainWindow().SetCursor(CursorShape::Hourglass);
  UninstallGuard(Root, Caption);
  MainWindow().SetCursor(CursorShape::Default);
}

// ---- Uninstall guard -----------------------------------------------------------

QStringList UninstallGuardLines(const TUninstallScan& Scan) {
  GuardReport report;
  report.lines << QStringLiteral("Folgende Verzeichnisse enthalten Trailvex spezifische Daten,")
               << QStringLiteral(
                      "die Sie unter Umständen nach einer Programmdeinstallation "
                      "manuell löschen müssen.")
               << QString();

  QStringList candidates;
  if (!Scan.Root.isEmpty()) ListSubfolders(Scan.Root, candidates);
  std::sort(candidates.begin(), candidates.end(), CaseInsensitiveLess);
  // The narrower marker has to come first. A path with "/Orvexsoft/Trailvex" also contains
  // "/Trailvex", so the other way round the second pass would find nothing left.
  report.Pass(candidates, QStringLiteral("/Orvexsoft/Trailvex"));
  report.Pass(candidates, QStringLiteral("/Trailvex"));

  const QString profile = WithoutTrailingSeparator(Scan.ProfileFolder);
  if (!profile.isEmpty() && QFileInfo(profile).isDir() && !report.IsReported(profile)) {
    report.Separate();
    for (const QString& folder : SortedTree(profile, true)) report.Report(folder);
  }

  const QString program = WithoutTrailingSeparator(Scan.ProgramFolder);
  if (!program.isEmpty() && QFileInfo(program).isDir() && !report.IsReported(program)) {
    report.Separate();
    // Asked for each folder, since the profile folder or a folder found by the passes can lie
    // inside the program folder and would be counted twice.
    for (const QString& folder : SortedTree(program, true))
      if (!report.IsReported(folder)) report.Report(folder);
  }

  report.Separate();
  // The division cuts off the fraction: 5000000 bytes show as 4 MB, with the byte count behind it.
  report.lines << QString()
               << QStringLiteral("Total: ") + QString::number(report.files) + QStringLiteral(" Dateien, ") +
                      QString::number(report.bytes / 1048576) + QStringLiteral(" MB (") + FormatBytes(report.bytes) +
                      QStringLiteral(" Bytes)");
  return report.lines;
}

QStringList UninstallGuard(const QString& Root, const QString& Caption) {
  const QStringList lines = UninstallGuardLines({Root, Options.ProfileFolder, ProgramFolder()});
  // ShowListWindow() takes its lines by a reference that may be changed, so it gets a copy and the
  // caller receives the text as it was built.
  QStringList shown = lines;
  ShowListWindow(QStringLiteral("DDog"),
                 Caption.isEmpty() ? QStringLiteral("Trailvex Deinstallationswächter") : Caption, 1, shown);
  return lines;
}

namespace {

// A static inside a function is created on first use, so the callback can be set at any time
// during start-up, whatever order the globals are initialized in.
ListWindowShower& ListWindow() {
  static ListWindowShower shower;
  return shower;
}

}  // namespace

void SetListWindow(ListWindowShower shower) { ListWindow() = std::move(shower); }

// Does nothing while no window function is set; UninstallGuard still returns its lines then.
void ShowListWindow(const QString& Name, const QString& Caption, int Mode, QStringList& Lines) {
  if (ListWindow()) ListWindow()(Name, Caption, Mode, Lines);
}

// ---- VirtualStore --------------------------------------------------------------

QString FindVirtualStoreFolder(const QString& SubPath) {
  Q_UNUSED(SubPath);
  return {};
}

// Gives an empty path, upon which MoveDataFolder takes the profile folder from the options.
QString GetVirtualStoreMigrationFolder(bool Quiet) {
  Q_UNUSED(Quiet);
  return {};
}

// ---- Moving and copying ----------------------------------------------------------

bool ShellFolderOp(const QString& Source, const QString& Target, int Operation, OverwritePolicy Policy) {
  // 1 moves and 2 copies; other values are refused.
  if (Operation != 1 && Operation != 2) return false;
  const QString source = ResolveCaseInsensitive(WithoutTrailingSeparator(Source));
  const QString target = WithoutTrailingSeparator(Target);
  // A target inside the source would make the tree receive a copy of itself, and a move would then
  // delete from the folder it had just filled.
  if (source.isEmpty() || target.isEmpty() || SameOrInside(target, source)) return false;
  TransferPlan plan;
  // A source that is no real folder ends here without a message. An unreadable one goes on with
  // its error set, because RunTransfer shows it before doing anything.
  if (!PlanFolder(source, target, QString(), plan) && plan.error.isEmpty()) return false;
  return RunTransfer(plan, Operation == 1, Policy);
}

// False also for a missing folder or a file, so it doesn't prove that there is content. Hidden
// files count as content.
bool IsFolderEmpty(const QString& Folder) {
  const QString folder = ResolveCaseInsensitive(WithoutTrailingSeparator(Folder));
  const QFileInfo info(folder);
  if (Folder.isEmpty() || !info.isDir()) return false;
  return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool MoveDataFolder(const QString& Source, const QString& DataTarget, const QString& WorkTarget, quint8 Flags) {
  // The value 4 is an addition that takes the profile folder along; the rest must be 1 for moving
  // or 2 for copying. 5 thus moves with the profile folder, while 3 is refused.
  const int operation = Flags & ~4;
  if (operation != 1 && operation != 2) return false;
  if (DataTarget.isEmpty() || WorkTarget.isEmpty()) return false;
  const bool move = operation == 1;
  const QString word = move ? QStringLiteral("verschieben") : QStringLiteral("kopieren");
  const QString source = IncludeBackslash(ResolveCaseInsensitive(Source.isEmpty() ? ProgramFolder() : Source));
  const QString dataTarget = IncludeBackslash(DataTarget);
  const QString workTarget = IncludeBackslash(WorkTarget);

  // Everything goes into one plan and one RunTransfer() call, so a file that can't be copied keeps
  // the whole set of sources in place, not just its own folder.
  TransferPlan plan;
  auto planFile = [&](const QString& path, const QString& title) {
    const QString to = ResolveCaseInsensitive(dataTarget + QFileInfo(path).fileName());
    // A file that would land on itself is refused; a move would otherwise end by deleting it.
    if (SameOrInside(to, path)) return false;
    plan.files << TransferFile{path, to, false, title};
    return true;
  };
  bool ok = true;
  for (const char* name : kDataFiles) {
    const QString found = ExistingFileAnyCase(source + QLatin1String(name));
    // The call stands before "&& ok" so that it runs even after an earlier failure; once false, ok
    // stays false.
    if (!found.isEmpty()) ok = planFile(found, QStringLiteral("Dateien ") + word) && ok;
  }
  // The index files are taken together, and only if the main one is there.
  if (!ExistingFileAnyCase(source + QStringLiteral("JVQData.idx")).isEmpty()) {
    for (const QString& index : IndexFiles(source)) ok = planFile(index, QStringLiteral("Index Dateien ") + word) && ok;
  }

  QStringList plannedFolders;
  auto planFolder = [&](const QString& from, const QString& to) {
    // Checked both ways: a target inside the source would be copied into itself, and a source
    // inside the target would mix the two trees.
    if (SameOrInside(to, from) || SameOrInside(from, to)) return false;
    plannedFolders << from;
    // False with an empty error means there was no real folder to take, which is no failure here.
    return PlanFolder(from, to, QString(), plan) || plan.error.isEmpty();
  };
  for (const char* name : kWorkFolders) {
    const QString folder = ResolveCaseInsensitive(source + QLatin1String(name));
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink()) continue;
    // An existing target folder is used in its own spelling, so "datas" is not joined by a second
    // "Datas".
    const QString target =
        ResolveCaseInsensitive((qstrcmp(name, "Datas") == 0 ? dataTarget : workTarget) + QLatin1String(name));
    ok = planFolder(folder, target) && ok;
  }
  if (Flags & 4) {
    // The whole tree of the base profile folder: the per-user sub-folders go
    // along, so every user finds the profile files where the settings point.
    const QString profileBase = Options.ProfileFolder2.isEmpty() ? Options.ProfileFolder : Options.ProfileFolder2;
    QString profile = GetVirtualStoreMigrationFolder(true);
    if (!profile.isEmpty())
      profile = IncludeBackslash(profile) + QFileInfo(WithoutTrailingSeparator(profileBase)).fileName();
    if (profile.isEmpty() || !QFileInfo(profile).isDir()) profile = profileBase;
    profile = ResolveCaseInsensitive(WithoutTrailingSeparator(profile));
    const QFileInfo info(profile);
    // A profile folder inside a folder taken above goes with it.
    bool inside = false;
    for (const QString& folder : plannedFolders) inside = inside || SameOrInside(profile, folder);
    // The tree arrives under this fixed name, whatever the profile folder is called at the source.
    if (!profile.isEmpty() && info.isDir() && !info.isSymLink() && !inside)
      ok = planFolder(profile, ResolveCaseInsensitive(workTarget + QStringLiteral("KVQ Dateien"))) && ok;
  }
  // An unreadable folder leaves its text in plan.error; if that is empty, ok can only have turned
  // false through one of the overlap checks.
  if (!ok) {
    if (plan.error.isEmpty())
      Dialogs().showMessage(DialogKind::Error, kCaption,
                            QStringLiteral("Quelle und Ziel überschneiden sich: ") + source);
    else
      Dialogs().showMessage(DialogKind::Error, kCaption, plan.error);
    return false;
  }

  MainWindow().SetCursor(CursorShape::Hourglass);
  // A plan without files or folders also returns true: nothing to transfer counts as done.
  const bool done = RunTransfer(plan, move, OverwritePolicy::Ask);
  MainWindow().SetCursor(CursorShape::Default);
  return done;
}

// ---- CicloTour take-over ---------------------------------------------------------

namespace {
std::function<QString(const QString&)>& CicloTourFolderChooser() {
  static std::function<QString(const QString&)> chooser;
  return chooser;
}
}  // namespace

// Without a chooser the result is empty, just as for a cancelled choice, and the import returns 0.
QString ChooseCicloTourFolder(const QString& Title) {
  return CicloTourFolderChooser() ? CicloTourFolderChooser()(Title) : QString();
}

void SetCicloTourFolderChooser(std::function<QString(const QString& Title)> Chooser) {
  CicloTourFolderChooser() = std::move(Chooser);
}

quint8 ImportCicloTourDatabase() {
  const QString folder = ChooseCicloTourFolder(QStringLiteral("CicloTour-Ordner auswählen..."));
  if (folder.isEmpty()) return 0;
  return ImportCicloTourDatabase(folder);
}

// Returns 16 after a complete import and 0 in the other cases: nothing found, declined, no base
// folder or a failed step. Both the index and the users file must be there before the user is
// asked.
quint8 ImportCicloTourDatabase(const QString& Folder) {
  if (Folder.isEmpty()) return 0;
  const QString folder = IncludeBackslash(ResolveCaseInsensitive(Folder));
  const QString cicloIndex = ExistingFileAnyCase(folder + QStringLiteral("ciclodata.idx"));
  const QString cicloUsers = ExistingFileAnyCase(folder + QStringLiteral("ciclotour.dat"));
  if (cicloIndex.isEmpty() || cicloUsers.isEmpty()) {
    Dialogs().showMessage(DialogKind::Information, kCaption,
                          QStringLiteral("Es wurde keine CicloTour-Datenbank gefunden.\r\n"
                                         "Eine Konvertierung/Datenbankübernahme ist daher nicht "
                                         "möglich!"));
    return 0;
  }
  if (Dialogs().ask(DialogKind::Question, kCaption,
                    QStringLiteral("Wollen Sie wirklich die CicloTour-Datenbank übernehmen?\r\n\r\n"
                                   "ACHTUNG: Bei dieser Datenübernahme wird eine bereits bestehende\r\n"
                                   "Trailvex-Datenbank durch die CicloTour-Datenbank ersetzt!"),
                    DialogButtons::YesNo) != DialogAnswer::Yes)
    return 0;
  if (Options.BaseFolder.isEmpty()) return 0;

  const QString base = IncludeBackslash(ResolveCaseInsensitive(Options.BaseFolder));
  MainWindow().SetCursor(CursorShape::Hourglass);
  QString statusBefore;
  bool statusChanged = false;
  auto showTitle = [&](const QString& title) {
    const QString before = MainWindow().SetStatusText(title);
    if (!statusChanged) statusBefore = before;
    statusChanged = true;
  };
  QString error;
  // Works directly in the base folder and stops at the first failure. What was replaced by then
  // stays replaced; the earlier files remain beside it as backups.
  auto takeOver = [&]() -> bool {
    if (!QDir().mkpath(base)) {
      error = QStringLiteral("Verzeichnis ") + base + QStringLiteral(" kann nicht erstellt werden");
      return false;
    }
    // The users file as it stands; the next start converts an old layout.
    if (!CopyWithBackup(cicloUsers, base + QStringLiteral("Trailvex.dat"), error)) return false;

    showTitle(QStringLiteral("CicloTour Index Dateien kopieren"));
    for (const QString& index : IndexFiles(folder))
      if (!CopyWithBackup(index, base + QFileInfo(index).fileName(), error)) return false;

    // Both renames must work, or users and index would come from different
    // databases.
    const QString copiedIndex = ExistingFileAnyCase(base + QFileInfo(cicloIndex).fileName());
    const QString ownIndex = ExistingFileAnyCase(base + QStringLiteral("JVQData.idx"));
    // The own index has to make way first, since RenameChecked() can't replace it. A free name is
    // chosen, so an older "JVQData.old" is kept as well.
    if (!ownIndex.isEmpty() &&
        !RenameChecked(ownIndex, UniqueFileName(base + QStringLiteral("JVQData.old"), false), error))
      return false;
    // Only now does the copied index, until here under its CicloTour name, become the one in use.
    if (!RenameChecked(copiedIndex, base + QStringLiteral("JVQData.idx"), error)) return false;

    showTitle(QStringLiteral("CicloTour Datenverzeichnis kopieren"));
    const QString cicloDatas = ResolveCaseInsensitive(folder + QStringLiteral("Datas"));
    if (QFileInfo(cicloDatas).isDir()) {
      // A data folder set in the options wins over "datas" below the base folder.
      const QString datas = IncludeBackslash(
          Options.DatasFolder.isEmpty() ? ResolveCaseInsensitive(base + QStringLiteral("datas")) : Options.DatasFolder);
      if (!QDir().mkpath(datas)) {
        error = QStringLiteral("Verzeichnis ") + datas + QStringLiteral(" kann nicht erstellt werden");
        return false;
      }
      // Takes the plain files directly in the folder; subfolders and links stay behind.
      const QFileInfoList files =
          QDir(cicloDatas).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
      for (int i = 0; i < files.size(); ++i) {
        MainWindow().SetProgress(i + 1, static_cast<int>(files.size()));
        if (!CopyWithBackup(files[i].filePath(), datas + files[i].fileName(), error)) return false;
      }
      MainWindow().HideProgress();
    }
    return true;
  };
  const bool done = takeOver();
  if (statusChanged) MainWindow().SetStatusText(statusBefore);
  MainWindow().SetCursor(CursorShape::Default);
  if (!done) {
    // A failed copy leaves the loop before its own HideProgress(), so the display is cleared here
    // too.
    MainWindow().HideProgress();
    Dialogs().showMessage(DialogKind::Error, kCaption, error);
    return 0;
  }
  return 16;
}
