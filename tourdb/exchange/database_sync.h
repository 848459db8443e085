#pragma once
// Synchronisation of the tour database from another installation (as a rule
// the data folder of a master computer on the network): which files of the
// other side are missing or out of date here, and their copy. Files only ever
// travel from the other installation to this one, and nothing is deleted on
// either side. The other side's index is merged into the local one, so record
// sets that exist only here stay in the index.
//
// Paths: the folders of Options end with "/"; the other installation's
// folders are matched ignoring case ("Datas" and "datas" are one folder).

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QWidget;
class ScanProgressWindow;

// The seven groups, in the order they are scanned and copied.
enum SyncGroup { SyncKvq = 0, SyncIdx, SyncDat, SyncStats, SyncPreview, SyncMaps, SyncKmz };
inline constexpr int kSyncGroupCount = 7;

// Tree node caption of a group ("KVQ-Dateien", "IDX-Dateien" ...).
QString SyncGroupCaption(int group);
// Title of the group's copy ("KVQ-Dateien kopieren" ...).
QString SyncCopyTitle(int group);
// The tree's image numbers of a group's files.
int SyncGroupImage(int group);

// What the dialog's first page chose.
struct SyncSettings {
  QString DatabaseSource;  // the other installation's data folder
  QString ProfileSource;   // its folder of profile files
  // Ticked groups, in the order of SyncGroup; all but the KMZ files at first.
  std::array<bool, kSyncGroupCount> Groups{true, true, true, true, true, true, false};
  bool Crc = true;               // compare contents by CRC-32
  bool DatasetOnly = false;      // only the files of one record set
  QString RecordSet;             // that record set ("Touren.dat")
  bool SilentOverwrite = false;  // replace existing files without asking
  QString UserName = QStringLiteral("Master");
};

// "" for "Master", else the user's folder name + "/".
QString SyncUserPart(const QString& userName);
// The group's folder at the other installation (with a trailing "/", in the
// spelling found on disk where it exists) and here.
QString SyncSourceFolder(const SyncSettings& settings, int group);
QString SyncLocalFolder(int group);

// CRC-32 (zlib) of a file's contents; false when it cannot be read.
bool FileCrc32(const QString& path, quint32& crc);

// Why a source file is listed.
enum class SyncDifference { None, Missing, Crc, Older, Smaller };
// The comparison of one source file with its local counterpart: missing here;
// with crc a different CRC-32; without it an older or else a smaller local
// file. A local file that cannot be read counts as different.
SyncDifference CompareSyncFile(const QString& source, const QString& local, bool crc);

// The profile names of the tours of a record-set file (Windows-1252 fields);
// names that would lead out of their folder are left out. False when the file
// cannot be read.
bool ReadRecordSetProfileNames(const QString& path, QStringList& names);

// Watches a scan: Examined comes for every candidate (false stops the scan),
// Listed for every listed file with the tree's line.
class SyncScanObserver {
 public:
  virtual ~SyncScanObserver() = default;
  virtual bool Examined(int count, const QString& name) { return true; }
  virtual void Listed(int group, const QString& name, const QString& line) {}
};

struct SyncScanResult {
  // False when the scan did not run (no profile folder, a missing source).
  bool Ran = false;
  bool Stopped = false;                                   // the observer stopped it
  std::array<QStringList, kSyncGroupCount> PendingFiles;  // names relative to the source folder
  std::array<QStringList, kSyncGroupCount> Lines;         // the tree's lines
  int PendingCount = 0;
  qint64 PendingBytes = 0;
  int ExaminedCount = 0;
  int MissingSourceCount = 0;  // the chosen record set was missing at the source
};

// The candidates of one group, relative to its source folder, sorted. With
// DatasetOnly the record-set group holds only the chosen set and the profile,
// preview, map and KMZ groups only what belongs to its tours; recordSetMissing
// is set when that set is missing at the source.
QStringList SyncCandidates(const SyncSettings& settings, int group, bool& recordSetMissing);

// The scan with its messages (no profile folder here, a missing source
// folder, a missing chosen record set), through the dialog service.
SyncScanResult ScanForSync(const SyncSettings& settings, SyncScanObserver* observer = nullptr);

// Adds every record set of the other index that the local one lacks (case
// ignored) behind the local lines; a missing local index becomes a copy of
// the other one's usable lines. Names that would lead out of the data folder
// are never taken. added gets the new names. False when the other index
// cannot be read or the local one not written.
bool MergeRecordSetIndex(const QString& otherIndex, const QString& localIndex, QStringList* added = nullptr);

// Answers of the overwrite question.
enum class SyncOverwriteAnswer { Yes, No, All };
using SyncOverwriteQuestion = std::function<SyncOverwriteAnswer(const QString& name)>;
// Replaces the question (tests); empty restores the program's: a box with
// Yes, No and All, or with the program's dialogs not installed, a Yes/No
// question of the dialog service.
void SetSyncOverwriteQuestion(SyncOverwriteQuestion question);
SyncOverwriteAnswer AskSyncOverwrite(const QString& name);

// The progress window of the copy (TFormBProgress unless a test installed
// another maker; empty restores it).
using SyncProgressMaker = std::function<std::unique_ptr<ScanProgressWindow>(QWidget* owner)>;
void SetSyncProgressMaker(SyncProgressMaker maker);

// The folder that keeps the local files a copy replaces: the data folder's
// "Backup", where the repairs keep theirs.
QString SyncBackupFolder();

// Copies the files (names relative to sourceFolder) into targetFolder one by
// one through the checked copy, keeping their modification times, with the
// progress window. An existing target (found in any case) is asked about
// unless silentOverwrite, and copied into SyncBackupFolder() under a name no
// earlier copy has before it is replaced; when that copy fails the file is
// not replaced and the user is told. Escape stops the copy before the next
// file. A file that fails is reported ("Error: " + name) and the rest goes on. True exactly
// when every file was copied; an empty list does nothing and gives false.
bool CopyFileList(const QStringList& files, const QString& targetFolder, const QString& title,
                  const QString& sourceFolder, bool silentOverwrite, QWidget* owner = nullptr);

// The copy of a scan's lists, group by group in the order of SyncGroup: the
// local data folder and the KMZ folder are created first, the index is
// merged. groupDone follows each group that had files. True when every
// listed file was copied (or merged).
bool CopyPendingFiles(const SyncSettings& settings, const SyncScanResult& scan, QWidget* owner = nullptr,
                      const std::function<void(int group)>& groupDone = {});

// ---- Registry values of the dialog ("Abgleich") ------------------------------

// The eight flags of "Options" and the four fields of "Options2".
QString SyncOptionsText(const SyncSettings& settings);
QString SyncOptions2Text(const SyncSettings& settings);
// Applies the first seven flags of "Options" (never the silent overwrite) and
// the first two fields of "Options2"; a text that cannot be read changes
// nothing. False then.
bool ApplySyncOptionsText(const QString& text, SyncSettings& settings);
bool ApplySyncOptions2Text(const QString& text, SyncSettings& settings);
// Reads and writes the sources and options below the program's settings.
void ReadSyncSettings(SyncSettings& settings);
void WriteSyncSettings(const SyncSettings& settings);
