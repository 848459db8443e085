#pragma once
// Import of a record set from an archive another user exported. The archive
// is judged whole before anything is unpacked, unpacked into a private
// temporary folder, and only then are its files moved into the user's
// folders under new names: "I" + day + month of the import (5 March: "I53")
// before each profile name, cut to 16 characters + ".kvq" beyond 20. Nothing
// of the user's is overwritten; the totals in the imported header and the
// year balances stay as they are.

#include "tourdb/exchange/record_set_export.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// "I" + day + month without leading zeros.
QString ImportPrefix(const QDate& date);
// prefix + name, or its first 16 characters + ".kvq" when longer than 20.
QString ImportedProfileName(const QString& prefix, const QString& name);

// True when the name of a member ends in ".dat" (case ignored).
bool IsRecordSetMember(const QString& name);

// What the archive check found.
enum class ArchiveCheck {
  Ok,           // one or more record-set members, nothing in the way
  Unreadable,   // cannot be read or holds no entries
  Unsafe,       // a member would land outside the folder (or is a link),
                // the directory is damaged, or it breaks the unpacking limits
  NoRecordSet,  // a single-tour archive
  NoProfiles,   // the set holds tours but the archive no profile file
  Exists,       // the data folder holds the set (or its prefixed name)
  TooLarge,     // the declared sizes exceed the free space
};
struct ArchiveInspection {
  ArchiveCheck Result = ArchiveCheck::Unreadable;
  QString Name;                           // the member in the way (Exists, Unsafe)
  QString Reason;                         // why an Unsafe archive is refused (German)
  ZipProblem Problem = ZipProblem::None;  // and of which kind
  int EntryCount = 0;
  qint64 TotalBytes = 0;
  QList<ZipEntryInfo> Entries;  // the directory, as judged
  // What the pictures' heads accounted for when the archive was judged: the
  // unpacking's own judgement takes them from here.
  std::shared_ptr<ZipHeadMemo> Heads;
};

// The refusal of an archive that cannot be imported: "Zip-Archiv korrupt!"
// and, on the next line, the reason.
QString CorruptArchiveText(const QString& reason);
// The refusal for a problem of the unpacking: a limit ("Zip-Archiv wird
// nicht entpackt!" and the reason, which names the member and the limit)
// never calls the archive corrupt; anything else is CorruptArchiveText.
QString ArchiveRefusalText(ZipProblem problem, const QString& reason);
// What the members of a record-set archive may unpack to, by kind: the set
// file, profile files, pictures, the signature; anything else as a picture.
// Together the profiles may take what the tours of the largest set can name
// (the profiles themselves in an archive without a set), the pictures
// PicturesTotalLimit of what they take packed. Each
// picture is judged by its head before it is written (PictureMemberVerdict):
// the previews and maps of the profiles among entries (the archive's
// directory) and the author's picture must be pictures unless they are
// empty; an empty member, or any other that is no picture at all, is passed
// over.
ZipLimits RecordSetArchiveLimits(const QList<ZipEntryInfo>& entries = {});
// Why an archive's directory (as ListZipEntryInfos read it, ok its flag)
// refuses it: a damaged directory, a member name that would lead out of the
// folder or a link, or a declared size or count over the unpacking limits.
// Empty when none does; name (when given) gets the member concerned.
QString ArchiveDirectoryRefusal(const QList<ZipEntryInfo>& entries, bool ok, QString* name = nullptr);
// The same judged on the archive itself against RecordSetArchiveLimits(),
// which also refuses members that share their data; entries gets the
// directory's entries, heads (when given) what the heads read accounted for.
QString ArchiveRefusal(const QString& archive, QList<ZipEntryInfo>& entries, QString* name = nullptr,
                       ZipProblem* problem = nullptr, const std::shared_ptr<ZipHeadMemo>& heads = {});
// Why the import would refuse a record-set archive (the reason alone,
// worded as the import words it), judged as the import judges one but
// without writing anything: its directory (ArchiveRefusal), then every
// member as it inflates against RecordSetArchiveLimits, each picture by its
// verdict. Empty when the import would unpack it.
QString RecordSetArchiveImportRefusal(const QString& archive);
// Why an unpacking stopped, for the refusal.
QString ArchiveExtractionRefusal(const PrivateZipExtraction& extraction);
// Judges an archive for import (the checks of the archive choice) against
// the data folder and the free space of tempFolder's drive.
ArchiveInspection InspectImportArchive(const QString& archive, const QString& prefix, const QString& tempFolder);

// Calls out of the import; each unset one does nothing.
// The steps of an import that change the user's folders.
enum class ImportStep {
  FileMoved,   // a profile or picture took its place (once per file)
  SetWritten,  // the set is in the data folder
  Indexed,     // and in the index: the import is complete
};

struct ImportHooks {
  std::function<void()> FolderPrompt;        // the profile folder is missing for "Master"
  std::function<QString()> CurrentUserName;  // empty counts as "Master"
  ZipProgressSink Progress;
  // Parent of the private temporary folder; empty: the system's.
  QString TempParent;
  // Told after each step (tests stop a run there).
  std::function<void(ImportStep)> AtStep;
};

struct ImportResult {
  bool Imported = false;  // the set is in the data folder and the index
  QString RecordSetName;
  int Extracted = 0;  // files unpacked
  int ProfilesMoved = 0;
  bool Incomplete = false;
  QStringList NewProfileNames;  // in record order
  QStringList Skipped;          // why members were passed over (named to the user)
};

// The import of "Importieren" for the archive (already chosen) on date.
// Every profile file the set names is read as a profile (aside from the
// loaded recording) before anything is taken into the user's folders; one
// that does not read stops the import with its name.
ImportResult ImportRecordSetArchive(const QString& archive, const QDate& date, const ImportHooks& hooks);

// The start's clean-up of imports that a killed run left half done: the
// profiles, pictures and set such an import moved into the user's folders go
// unless its set is in its index; a file that is no longer the one the
// import moved (another size or time) stays, unless it is empty or shorter
// than the import noted: what a power cut left of it. The removed files.
QStringList RemoveFilesOfKilledImports();

// The whole command: the open dialog in the import folder, then the import
// with today's date.
ImportResult ImportRecordSet(const ImportHooks& hooks);
