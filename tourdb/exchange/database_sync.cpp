/*
 * Compares the tour files of another installation with the local ones and brings over what is
 * missing or outdated. ScanForSync gets the names of each ticked group from SyncCandidates,
 * compares them with their local counterparts and collects the differing ones per group in a
 * SyncScanResult. CopyPendingFiles takes that result and passes each group to CopyFileList, or the
 * index to MergeRecordSetIndex; it needs the settings of the scan, because it derives the source
 * folders from them again. The overwrite question and the progress maker are replaceable functions
 * held in static storage. The last functions turn the settings into comma-separated flags and
 * store them.
 */
#include "tourdb/exchange/database_sync.h"

#include "model/advisor_box.h"
#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/user_names.h"
#include "platform/dialog_service.h"
#include "platform/path_lookup.h"
#include "tourdb/frame/progress_window.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/repair_copy.h"
#include "tourdb/store/stored_names.h"
#include "tourdb/store/tour_record.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QSettings>

#include <zlib.h>
#include <algorithm>

namespace {

// Indexed by SyncGroup, as are the two tables below, so a new or moved group needs the same change
// in all three.
const char* const kCaptions[kSyncGroupCount] = {"KVQ-Dateien",  "IDX-Dateien", "DAT-Dateien", "Jahresstatistiken",
                                                "Preview-JPGs", "Karten-JPGs", "KMZ-Dateien"};
const char* const kTitles[kSyncGroupCount] = {"KVQ-Dateien kopieren", "IDX-Dateien kopieren",  "DAT-Dateien kopieren",
                                              "Statistiken kopieren", "Preview JPGs kopieren", "Karten JPGs kopieren",
                                              "KMZ Dateien kopieren"};
const int kImages[kSyncGroupCount] = {45, 24, 7, 8, 66, 61, 47};

// Group numbers arrive as plain ints; the three table lookups must pass this test before they
// index.
bool ValidGroup(int group) { return group >= 0 && group < kSyncGroupCount; }

// A folder with "/" behind it, in the spelling found on disk.
QString ResolvedFolder(const QString& folder) {
  // Empty stays empty, so callers can recognise a folder that is not configured by isEmpty().
  if (folder.isEmpty()) return {};
  // The outer call guarantees the trailing slash that ScanForSync and CopyPendingFiles rely on
  // when they append a bare file name.
  return IncludeBackslash(ResolveCaseInsensitive(IncludeBackslash(folder)));
}

bool IsFolder(const QString& folder) { return !folder.isEmpty() && QFileInfo(ResolveCaseInsensitive(folder)).isDir(); }

// False for a directory as well as for a path that does not exist, so one test covers both.
bool IsPlainFile(const QString& path) { return QFileInfo(path).isFile(); }

// The local counterpart of name in folder, in the spelling found on disk.
QString LocalPath(const QString& folder, const QString& name) {
  // Without the lookup, "Tour1.KVQ" here and "tour1.kvq" there would count as two files on a
  // case-sensitive file system.
  return ResolveCaseInsensitive(IncludeBackslash(folder) + name);
}

// The pattern of a group's files.
QString GroupPattern(int group) {
  switch (group) {
    case SyncKvq:
      return QStringLiteral("*.kvq");
    case SyncIdx:
      // The index is searched by its configured name, not by an extension.
      return Options.IndexFileName;
    case SyncPreview:
    case SyncMaps:
      return QStringLiteral("*.jpg");
    case SyncKmz:
      return QStringLiteral("*.kmz");
    // Record sets and statistics share this pattern; only their folders tell them apart.
    default:
      return QStringLiteral("*.dat");
  }
}

// The names of the plain files of folder that match pattern (any case).
QStringList MatchingFiles(const QString& folder, const QString& pattern) {
  // FindFiles delivers paths; they are cut down to bare names, because the same name is later
  // joined to both the source and the local folder. A directory that happens to be called "x.jpg"
  // is dropped.
  QStringList found;
  FindFiles(found, folder, pattern);
  QStringList names;
  for (const QString& path : found)
    if (IsPlainFile(path)) names << QFileInfo(path).fileName();
  names.sort(Qt::CaseInsensitive);
  return names;
}

// Cuts only the last extension: "Alps.2.kvq" gives "Alps.2", where baseName() would give "Alps"
// and miss the pictures.
QString StemOf(const QString& name) { return QFileInfo(name).completeBaseName(); }

// The tour-related candidate of a profile name in a group.
QString TourFileName(int group, const QString& profileName) {
  // For the profile "Alps.kvq" the preview is "Alps.jpg", the map "MAlps.jpg" and the KMZ file
  // "Alps.kmz".
  switch (group) {
    case SyncKvq:
      return profileName;
    case SyncPreview:
      return StemOf(profileName) + QStringLiteral(".jpg");
    case SyncMaps:
      return QStringLiteral("M") + StemOf(profileName) + QStringLiteral(".jpg");
    case SyncKmz:
      return StemOf(profileName) + QStringLiteral(".kmz");
    // The index, record-set and statistics groups have no file per tour; SyncCandidates returns
    // for them before it calls this.
    default:
      return {};
  }
}

// For display only: CompareSyncFile compares the timestamps themselves, not this text cut to
// seconds.
QString SourceDateText(const QString& path) {
  return QFileInfo(path).lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// Accepts just "0" and "1", with blanks around them allowed. Anything else, an empty field
// included, gives false and leaves value untouched.
bool Flag(const QString& field, bool& value) {
  const QString text = field.trimmed();
  if (text == QLatin1String("0"))
    value = false;
  else if (text == QLatin1String("1"))
    value = true;
  else
    return false;
  return true;
}

QString FlagText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Reading and writing share this name; changing it would leave the options already stored unread.
const QString kRegistryGroup = QStringLiteral("Abgleich");

// Created on first use, so it is ready however early a caller installs a question. An empty
// function means the dialog service asks.
SyncOverwriteQuestion& OverwriteQuestion() {
  static SyncOverwriteQuestion question;
  return question;
}

SyncProgressMaker& ProgressMaker() {
  static SyncProgressMaker maker;
  return maker;
}

std::unique_ptr<ScanProgressWindow> MakeProgress(QWidget* owner) {
  // An installed maker may return null, which is why CopyFileList tests the pointer before each
  // use.
  if (ProgressMaker()) return ProgressMaker()(owner);
  auto window = std::make_unique<TFormBProgress>();
  window->ProgressOwner = owner;
  return window;
}

// Escape pressed anywhere in the program while the copy runs stops it before
// the next file; the copy lets the events through between the files.
class EscapeFilter : public QObject {
 public:
  EscapeFilter() {
    // A filter on the application object sees the key events of all its windows, whichever has the
    // focus. It is installed exactly as long as this object lives, which in CopyFileList is one
    // call.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  }
  ~EscapeFilter() override {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }
  // Never reset: once set it holds until the filter is destroyed, and each CopyFileList call makes
  // a new one.
  bool Aborted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The type must be tested first; only for a key event is the cast valid.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      // The key goes on: in the overwrite question it still answers No.
      Aborted = true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QString SyncGroupCaption(int group) { return ValidGroup(group) ? QString::fromUtf8(kCaptions[group]) : QString(); }

QString SyncCopyTitle(int group) { return ValidGroup(group) ? QString::fromUtf8(kTitles[group]) : QString(); }

// -1 stands for no image when the group is out of range.
int SyncGroupImage(int group) { return ValidGroup(group) ? kImages[group] : -1; }

QString SyncUserPart(const QString& userName) {
  // The result goes straight behind a folder that ends in "/". For the master nothing is added, so
  // "datas/" itself is the folder; a user with the folder "anna" gets "datas/anna/".
  if (userName.isEmpty() || IsMasterUserName(userName)) return {};
  return UserFolderComponent(userName) + QLatin1Char('/');
}

// With the source "/srv/tour" and the user part "anna/", previews lie in
// "/srv/tour/datas/anna/datapic/". The index lies directly in "/srv/tour/", without a user part,
// and the profiles below ProfileSource instead.
QString SyncSourceFolder(const SyncSettings& settings, int group) {
  const QString user = SyncUserPart(settings.UserName);
  const QString base = IncludeBackslash(settings.DatabaseSource);
  const QString datas = base + QStringLiteral("datas/") + user;
  switch (group) {
    case SyncKvq:
      return settings.ProfileSource.isEmpty() ? QString()
                                              : ResolvedFolder(IncludeBackslash(settings.ProfileSource) + user);
    case SyncIdx:
      return settings.DatabaseSource.isEmpty() ? QString() : ResolvedFolder(base);
    // Leaves the switch for the last return, which is reached by this group alone: the record sets
    // lie in the user's data folder itself.
    case SyncDat:
      break;
    case SyncStats:
      return ResolvedFolder(datas + QStringLiteral("stats/"));
    case SyncPreview:
      return ResolvedFolder(datas + QStringLiteral("datapic/"));
    case SyncMaps:
      return ResolvedFolder(datas + QStringLiteral("mappic/"));
    case SyncKmz:
      return ResolvedFolder(datas + QStringLiteral("kmz/"));
    default:
      return {};
  }
  return settings.DatabaseSource.isEmpty() ? QString() : ResolvedFolder(datas);
}

// The user name of the settings plays no part on this side; the folders are taken as Options holds
// them. One that is not configured gives an empty string.
QString SyncLocalFolder(int group) {
  switch (group) {
    case SyncKvq:
      return ResolvedFolder(Options.ProfileFolder);
    case SyncIdx:
      return ResolvedFolder(Options.BaseFolder);
    case SyncDat:
      return ResolvedFolder(Options.DatasFolder);
    case SyncStats:
      return ResolvedFolder(Options.StatsFolder);
    case SyncPreview:
      return ResolvedFolder(Options.PreviewFolder);
    case SyncMaps:
      return ResolvedFolder(Options.MapPictureFolder);
    case SyncKmz:
      return ResolvedFolder(Options.KmzFolder);
    default:
      return {};
  }
}

// Reads in pieces of 1 MiB, so a large file is never held in memory whole. crc is written only on
// success.
bool FileCrc32(const QString& path, quint32& crc) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // This call returns zlib's start value; each piece then continues from the previous result,
  // which gives the same CRC as one pass over the whole file. An empty file yields 0.
  uLong value = crc32(0L, Z_NULL, 0);
  while (!file.atEnd()) {
    const QByteArray chunk = file.read(1 << 20);
    // An empty piece before the end is either a read error or a file that became shorter
    // meanwhile. Leaving here also keeps the loop from running forever.
    if (chunk.isEmpty()) {
      if (file.error() != QFileDevice::NoError) return false;
      break;
    }
    value = crc32(value, reinterpret_cast<const Bytef*>(chunk.constData()), static_cast<uInt>(chunk.size()));
  }
  crc = static_cast<quint32>(value);
  return true;
}

SyncDifference CompareSyncFile(const QString& source, const QString& local, bool crc) {
  const QFileInfo here(local);
  if (!here.isFile()) return SyncDifference::Missing;
  const QFileInfo there(source);
  if (crc) {
    quint32 a = 0, b = 0;
    // A file unreadable on either side is listed rather than taken for equal. Dates do not count
    // in this mode, so a newer local file with other contents is listed too.
    if (!FileCrc32(source, a) || !FileCrc32(local, b) || a != b) return SyncDifference::Crc;
    return SyncDifference::None;
  }
  // Date goes before size. With equal dates, a local file of 900 bytes against 1000 is Smaller,
  // while one of 1100 passes as up to date.
  if (here.lastModified() < there.lastModified()) return SyncDifference::Older;
  if (here.size() < there.size()) return SyncDifference::Smaller;
  return SyncDifference::None;
}

bool ReadRecordSetProfileNames(const QString& path, QStringList& names) {
  names.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  // The count follows from the file size; record k starts at FirstTourOffset + k * TourRecordSize.
  // A record that cannot be decoded ends the loop, and the names read so far are kept with a true
  // result.
  const int count = TourRecordCount(bytes.size());
  for (int k = 0; k < count; ++k) {
    TTourRecord record;
    if (!DecodeTourRecord(bytes, FirstTourOffset + k * TourRecordSize, record)) break;
    // The names come from the other computer and are joined onto our folders.
    if (IsSafeStoredName(record.ProfileName) && !names.contains(record.ProfileName)) names << record.ProfileName;
  }
  return true;
}

QStringList SyncCandidates(const SyncSettings& settings, int group, bool& recordSetMissing) {
  recordSetMissing = false;
  const QString folder = SyncSourceFolder(settings, group);
  // A group whose folder does not exist over there simply has no candidates; the scan goes on
  // without a message.
  if (folder.isEmpty() || !IsFolder(folder)) return {};
  // The index and the statistics do not belong to single tours, so they are listed in full even
  // when only one record set is wanted.
  if (!settings.DatasetOnly || group == SyncIdx || group == SyncStats)
    return MatchingFiles(folder, GroupPattern(group));

  // One record set: the set itself, or what belongs to its tours.
  const QString datas = SyncSourceFolder(settings, SyncDat);
  // The chosen name is joined to a path, so one that fails the check is treated like a set that is
  // not there.
  const QString recordSet = IsSafeStoredName(settings.RecordSet) ? LocalPath(datas, settings.RecordSet) : QString();
  const bool setThere = !recordSet.isEmpty() && IsPlainFile(recordSet);
  if (group == SyncDat) return setThere ? QStringList{QFileInfo(recordSet).fileName()} : QStringList{};
  if (!setThere) {
    recordSetMissing = true;
    return {};
  }
  QStringList profiles;
  ReadRecordSetProfileNames(recordSet, profiles);
  QStringList names;
  for (const QString& profile : profiles) {
    const QString path = LocalPath(folder, TourFileName(group, profile));
    // A tour need not have a picture, map or KMZ file, so an absent one is skipped silently.
    if (!IsPlainFile(path)) continue;
    // Takes the spelling found on disk, because ScanForSync appends the name to the source folder
    // without another lookup.
    const QString name = QFileInfo(path).fileName();
    // Profiles spelled "Alps.kvq" and "ALPS.kvq" can lead to the same file, which must be listed
    // once.
    if (!names.contains(name, Qt::CaseInsensitive)) names << name;
  }
  return names;
}

namespace {

// The index is merged, never copied, so it differs from the other's by the
// sets that exist only here: it is behind when the other lists a set it
// lacks (a name the merge would refuse does not count).
SyncDifference CompareSyncIndex(const QString& source, const QString& local) {
  if (local.isEmpty() || !IsPlainFile(local)) return SyncDifference::Missing;
  QSet<QString> known;
  // Trimmed and in upper case, the same key as in MergeRecordSetIndex. If the two differed, the
  // index could stay listed after a successful merge.
  for (const QString& name : ReadRecordSetIndex(local)) known.insert(name.trimmed().toUpper());
  for (const QString& name : ReadRecordSetIndex(source)) {
    const QString trimmed = name.trimmed();
    // Crc only says here that the contents differ; no checksum is computed.
    if (IsSafeStoredName(trimmed) && !known.contains(trimmed.toUpper())) return SyncDifference::Crc;
  }
  return SyncDifference::None;
}

}  // namespace

SyncScanResult ScanForSync(const SyncSettings& settings, SyncScanObserver* observer) {
  SyncScanResult result;
  // Every early return leaves Ran false, which tells a scan that did not start from one that found
  // nothing.
  if (settings.Groups[SyncKvq] && !IsFolder(Options.ProfileFolder)) {
    TMassi().Execute(QStringLiteral("Sie haben in den Grundeinstellungen noch keinen Pfad auf KVQ-Dateien "
                                    "zugewiesen!\r\rBegeben Sie sich in den Grundeinstellungen-Dialog und "
                                    "weisen dort einen KVQ-Pfad zu."),
                     false);
    return result;
  }
  // Both sources must exist whichever groups are ticked; the first one missing ends the scan
  // before any file is examined.
  for (const QString& source : {settings.DatabaseSource, settings.ProfileSource}) {
    if (!IsFolder(source)) {
      Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                            QStringLiteral("Quellenverzeichnis '") + source + QStringLiteral("' nicht vorhanden!"));
      return result;
    }
  }
  result.Ran = true;
  // One text serves for both Crc and Smaller: CompareSyncFile returns the first only with
  // checksums on and the second only with them off.
  const QString reason = settings.Crc ? QStringLiteral(" -> CRC32") : QStringLiteral(" -> Dateigröße");
  bool missingShown = false;
  for (int group = 0; group < kSyncGroupCount && !result.Stopped; ++group) {
    if (!settings.Groups[group]) continue;
    bool setMissing = false;
    const QStringList candidates = SyncCandidates(settings, group, setMissing);
    // Several groups can report the same missing set, but the user is told once per scan, so
    // MissingSourceCount is at most 1.
    if (setMissing && !missingShown) {
      missingShown = true;
      ++result.MissingSourceCount;
      Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                            QStringLiteral("Die Datei '") + settings.RecordSet +
                                QStringLiteral("' ist auf dem Quellenrechner '") + settings.DatabaseSource +
                                QStringLiteral("' nicht vorhanden!"));
    }
    const QString sourceFolder = SyncSourceFolder(settings, group);
    const QString localFolder = SyncLocalFolder(group);
    for (const QString& name : candidates) {
      // Counted before the observer is asked, so the candidate at which it stops is included
      // although it was not compared. Stopped then ends the outer loop as well.
      ++result.ExaminedCount;
      if (observer && !observer->Examined(result.ExaminedCount, name)) {
        result.Stopped = true;
        break;
      }
      const QString source = sourceFolder + name;
      // Without a local folder the path stays empty, and both comparisons report that as Missing.
      const QString local = localFolder.isEmpty() ? QString() : LocalPath(localFolder, name);
      QString line = name + QStringLiteral(" / ") + SourceDateText(source);
      const SyncDifference difference =
          group == SyncIdx ? CompareSyncIndex(source, local) : CompareSyncFile(source, local, settings.Crc);
      switch (difference) {
        case SyncDifference::None:
          // This continues the loop over the names, not the switch: an up-to-date file is counted
          // as examined but not listed.
          continue;
        case SyncDifference::Missing:
          line += QStringLiteral(" -> n.v.");
          break;
        case SyncDifference::Older:
          line += QStringLiteral(" -> obsolet");
          break;
        case SyncDifference::Crc:
        case SyncDifference::Smaller:
          line += reason;
          break;
      }
      // PendingFiles and Lines grow together, so the same position in both belongs to the same
      // file.
      result.PendingFiles[group] << name;
      result.Lines[group] << line;
      ++result.PendingCount;
      result.PendingBytes += QFileInfo(source).size();
      if (observer) observer->Listed(group, name, line);
    }
  }
  return result;
}

bool MergeRecordSetIndex(const QString& otherIndex, const QString& localIndex, QStringList* added) {
  if (added) added->clear();
  if (!IsPlainFile(otherIndex)) return false;
  // ReadRecordSetIndex returns just a list, in which an unreadable file could not be told from an
  // empty one. Opening it first makes that case a failure.
  QFile probe(otherIndex);
  if (!probe.open(QIODevice::ReadOnly)) return false;
  probe.close();
  const QStringList other = ReadRecordSetIndex(otherIndex);
  const QString local = ResolveCaseInsensitive(localIndex);
  QSet<QString> known;
  for (const QString& name : ReadRecordSetIndex(local)) known.insert(name.trimmed().toUpper());
  bool ok = true;
  for (const QString& name : other) {
    const QString key = name.trimmed().toUpper();
    // "touren.dat" is skipped when "Touren.dat" is already known. Skipping a known or refused name
    // does not make the result false.
    if (known.contains(key) || !IsSafeStoredName(name.trimmed())) continue;
    // A failed append does not stop the merge. The name stays out of known and added, and the
    // result becomes false.
    if (!AppendToRecordSetIndex(local, name)) {
      ok = false;
      continue;
    }
    // Keeps a set that the other index lists twice from being appended twice.
    known.insert(key);
    if (added) *added << name;
  }
  return ok;
}

void SetSyncOverwriteQuestion(SyncOverwriteQuestion question) { OverwriteQuestion() = std::move(question); }

SyncOverwriteAnswer AskSyncOverwrite(const QString& name) {
  if (OverwriteQuestion()) return OverwriteQuestion()(name);
  const QString text = QStringLiteral("Soll die Datei '") + name + QStringLiteral("' überschrieben werden?");
  switch (Dialogs().ask(DialogKind::Question, QStringLiteral("Bestätigung"), text, DialogButtons::YesNoAll)) {
    case DialogAnswer::All:
      return SyncOverwriteAnswer::All;
    case DialogAnswer::Yes:
      return SyncOverwriteAnswer::Yes;
    // Any other answer, such as a closed box, counts as No, so the local file is kept.
    default:
      return SyncOverwriteAnswer::No;
  }
}

QString SyncBackupFolder() {
  return Options.DatasFolder.isEmpty() ? QString() : IncludeBackslash(Options.DatasFolder) + QStringLiteral("Backup");
}

void SetSyncProgressMaker(SyncProgressMaker maker) { ProgressMaker() = std::move(maker); }

bool CopyFileList(const QStringList& files, const QString& targetFolder, const QString& title,
                  const QString& sourceFolder, bool silentOverwrite, QWidget* owner) {
  Q_UNUSED(title);
  if (files.isEmpty()) return false;
  std::unique_ptr<ScanProgressWindow> progress = MakeProgress(owner);
  if (progress) progress->Show();
  EscapeFilter escape;
  // "All" clears this flag for the current call only. CopyPendingFiles calls once per group, so
  // the question can come again in the next one.
  bool askOverwrite = !silentOverwrite;
  bool all = true;
  const int n = files.size();
  const QString target = IncludeBackslash(targetFolder);
  const QString source = IncludeBackslash(sourceFolder);
  for (int i = 0; i < n; ++i) {
    // Delivers waiting key presses to the escape filter and lets the progress window repaint; the
    // copy itself runs in this thread and would block both.
    QCoreApplication::processEvents();
    if (escape.Aborted) {
      all = false;
      break;
    }
    const QString& name = files[i];
    // Counts the file about to be copied: with three files the window shows 33, 66 and 100
    // percent, the last while the third is still to be copied.
    const int percent = (i + 1) * 100 / n;
    if (progress)
      progress->Step(percent, QString::number(percent) + QStringLiteral(" %"), QStringLiteral("Kopiere: ") + name,
                     QString::number(i + 1) + QLatin1Char('/') + QString::number(n));
    // Names come from another computer's folders or record set.
    if (!IsSafeStoredName(name)) {
      all = false;
      continue;
    }
    // Finds an existing file in any spelling, so that it is replaced and no second one is created
    // beside it.
    const QString to = ResolveCaseInsensitive(target + name);
    if (askOverwrite && QFileInfo::exists(to)) {
      const SyncOverwriteAnswer answer = AskSyncOverwrite(name);
      if (answer == SyncOverwriteAnswer::No) {
        all = false;
        continue;
      }
      // "All" also covers the file just asked about, which is copied below.
      if (answer == SyncOverwriteAnswer::All) askOverwrite = false;
    }
    // What the copy replaces is kept: a local set may hold tours the other
    // side's copy lacks.
    if (QFileInfo(to).isFile() && CopyIntoBackupFolder(to, SyncBackupFolder()).isEmpty()) {
      all = false;
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("Die Datei '") + name +
                                QStringLiteral("' wurde nicht ersetzt: ihre Sicherungskopie im Ordner '") +
                                QDir::toNativeSeparators(SyncBackupFolder()) +
                                QStringLiteral("' konnte nicht angelegt werden."));
      continue;
    }
    QString error;
    const QString folder = QFileInfo(to).absolutePath();
    // The target folder may not exist before the first copy. If it cannot be created, the copy is
    // not tried; either failure is reported, and the loop goes on with the next file.
    if (!QDir().mkpath(folder) || !CopyFileChecked(ResolveCaseInsensitive(source + name), to, error)) {
      all = false;
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QStringLiteral("Error: ") + name);
    }
  }
  return all;
}

bool CopyPendingFiles(const SyncSettings& settings, const SyncScanResult& scan, QWidget* owner,
                      const std::function<void(int group)>& groupDone) {
  bool all = true;
  // Applies to a named user only, since the master's user part is empty. CopyFileList creates the
  // folders it needs in any case.
  if (!SyncUserPart(settings.UserName).isEmpty() && !Options.DatasFolder.isEmpty())
    QDir().mkpath(ResolveCaseInsensitive(Options.DatasFolder));
  for (int group = 0; group < kSyncGroupCount; ++group) {
    const QStringList& files = scan.PendingFiles[group];
    if (files.isEmpty()) continue;
    const QString source = SyncSourceFolder(settings, group);
    const QString target = SyncLocalFolder(group);
    // A group without a local folder is passed over, without a groupDone call, and makes the
    // result false.
    if (target.isEmpty()) {
      all = false;
      continue;
    }
    if (group == SyncIdx) {
      // The other index would drop the record sets that exist only here.
      for (const QString& name : files)
        if (!MergeRecordSetIndex(source + name, LocalPath(target, name))) all = false;
    } else {
      if (group == SyncKmz) QDir().mkpath(target);
      if (!CopyFileList(files, target, SyncCopyTitle(group), source, settings.SilentOverwrite, owner)) all = false;
    }
    // Called after failures too: it says that the group was worked through, not that all its files
    // arrived.
    if (groupDone) groupDone(group);
  }
  return all;
}

QString SyncOptionsText(const SyncSettings& settings) {
  QStringList fields;
  // This order must match the groups array in ApplySyncOptionsText. Default settings give
  // "1,1,1,1,1,1,0,0"; the KMZ flag is kept in the second text.
  for (int group : {SyncKvq, SyncIdx, SyncDat, SyncStats, SyncPreview, SyncMaps})
    fields << FlagText(settings.Groups[group]);
  fields << FlagText(settings.DatasetOnly) << FlagText(settings.SilentOverwrite);
  return fields.join(QLatin1Char(','));
}

QString SyncOptions2Text(const SyncSettings& settings) {
  // Default settings give "1,0,0,0". The last two fields are fixed and are not evaluated when the
  // text is read back.
  return FlagText(settings.Crc) + QLatin1Char(',') + FlagText(settings.Groups[SyncKmz]) + QStringLiteral(",0,0");
}

bool ApplySyncOptionsText(const QString& text, SyncSettings& settings) {
  const QStringList fields = text.split(QLatin1Char(','));
  if (fields.size() < 7) return false;
  // All seven fields are parsed into a temporary array first, so a bad one at the end cannot leave
  // settings half changed. The eighth field may be absent.
  std::array<bool, 7> flags{};
  for (int i = 0; i < 7; ++i)
    if (!Flag(fields[i], flags[i])) return false;
  const int groups[] = {SyncKvq, SyncIdx, SyncDat, SyncStats, SyncPreview, SyncMaps};
  for (int i = 0; i < 6; ++i) settings.Groups[groups[i]] = flags[i];
  settings.DatasetOnly = flags[6];
  return true;
}

bool ApplySyncOptions2Text(const QString& text, SyncSettings& settings) {
  const QStringList fields = text.split(QLatin1Char(','));
  bool crc = false, kmz = false;
  // Both flags are read into locals before either is applied, so a bad second field leaves Crc
  // unchanged too.
  if (fields.size() < 2 || !Flag(fields[0], crc) || !Flag(fields[1], kmz)) return false;
  settings.Crc = crc;
  settings.Groups[SyncKmz] = kmz;
  return true;
}

void ReadSyncSettings(SyncSettings& settings) {
  std::unique_ptr<QSettings> store = OpenTourDbSettings();
  // Without a store the settings keep the values the caller passed in.
  if (!store) return;
  store->beginGroup(kRegistryGroup);
  // A list-valued INI entry comes back split at its commas.
  auto text = [&store](const QString& name) {
    const QVariant value = store->value(name);
    // toString() of a list with several entries is empty, so "1,0,0,0", read as four entries, must
    // be joined again before the flags can be parsed.
    return value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char(',')) : value.toString();
  };
  // Tests for the key, so a source stored as empty is taken over while one never stored leaves the
  // present value.
  if (store->contains(QStringLiteral("Trailvex"))) settings.DatabaseSource = text(QStringLiteral("Trailvex"));
  if (store->contains(QStringLiteral("KVQDatas"))) settings.ProfileSource = text(QStringLiteral("KVQDatas"));
  // A missing entry reads as empty text, which has too few fields and is refused; the options then
  // stay as they were.
  ApplySyncOptionsText(text(QStringLiteral("Options")), settings);
  ApplySyncOptions2Text(text(QStringLiteral("Options2")), settings);
  store->endGroup();
}

void WriteSyncSettings(const SyncSettings& settings) {
  std::unique_ptr<QSettings> store = OpenTourDbSettings();
  if (!store) return;
  store->beginGroup(kRegistryGroup);
  // The four keys must match those in ReadSyncSettings, or the values would not be found again.
  store->setValue(QStringLiteral("Trailvex"), settings.DatabaseSource);
  store->setValue(QStringLiteral("KVQDatas"), settings.ProfileSource);
  store->setValue(QStringLiteral("Options"), SyncOptionsText(settings));
  store->setValue(QStringLiteral("Options2"), SyncOptions2Text(settings));
  store->endGroup();
  // Writes the values out now instead of leaving it to the destruction of the store.
  store->sync();
}
