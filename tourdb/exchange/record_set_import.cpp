#include "tourdb/exchange/record_set_import.h"

#include "model/advisor_box.h"
#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/profile_check.h"
#include "model/profile_codec.h"
#include "model/sounds.h"
#include "model/user_names.h"
#include "platform/atomic_file.h"
#include "platform/binary_codec.h"
#include "platform/dialog_service.h"
#include "platform/path_lookup.h"
#include "tourdb/exchange/signature.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/stored_names.h"
#include "tourdb/store/tour_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>

namespace {

const QString kTitle = QStringLiteral("Trailvex");

void Inform(const QString& text) { Dialogs().showMessage(DialogKind::Information, kTitle, text); }
void Corrupt(const QString& reason) {
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), CorruptArchiveText(reason));
}

bool ExistsAnyCase(const QString& folder, const QString& name) {
  return !folder.isEmpty() && QFileInfo::exists(ResolveCaseInsensitive(IncludeBackslash(folder) + name));
}

QString JpgName(const QString& name) { return QFileInfo(name).completeBaseName() + QStringLiteral(".jpg"); }

// A picture of a tour or of the author.
constexpr qint64 kPictureMemberLimit = qint64(16) * 1024 * 1024;
// Author, address, date, region and a comment.
constexpr qint64 kSignatureMemberLimit = 64 * 1024;

bool IsProfileMember(const QString& name) {
  return BareFileName(name).endsWith(QStringLiteral(".kvq"), Qt::CaseInsensitive);
}
bool IsSignatureMember(const QString& name) {
  return BareFileName(name).compare(QLatin1String(kSignatureFileName), Qt::CaseInsensitive) == 0;
}

// The file name in the unpacking folder, found in any case; empty when none.
QString Unpacked(const FolderNames& folder, const QString& name) {
  if (!IsSafeStoredName(name)) return {};
  const QString path = folder.PathOf(name);
  return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

// Moves source to the folder as name unless something of that name is there
// (any case). Across drives the checked copy takes over, and the source goes
// only after a complete copy. Both listings learn of the move.
bool MoveInto(const QString& source, FolderNames& from, FolderNames& folder, const QString& name, QStringList& moved) {
  if (source.isEmpty() || folder.Folder().isEmpty() || !IsSafeStoredName(name) || folder.Contains(name)) return false;
  const QString target = IncludeBackslash(folder.Folder()) + name;
  if (!QFile::rename(source, target)) {
    QString error;
    if (!CopyFileChecked(source, target, error)) return false;
    QFile::remove(source);
  }
  from.Remove(QFileInfo(source).fileName());
  folder.Add(name);
  moved << target;
  return true;
}

// The files an import put into the user's folders. Unless the import is
// kept, they go again: a set that failed must not leave profiles that no
// set names.
class ImportedFiles {
 public:
  ~ImportedFiles() {
    if (kept_) return;
    for (const QString& file : files_) QFile::remove(file);
  }
  QStringList& Files() { return files_; }
  void Keep() { kept_ = true; }

 private:
  QStringList files_;
  bool kept_ = false;
};

// True when the set the import would take holds a tour but no member is a
// profile file: its first tour would find no profile, which refuses the
// import. A set of its header alone imports as it is, without profiles.
bool SetWithoutProfiles(const QList<ZipEntryInfo>& entries) {
  const ZipEntryInfo* set = nullptr;
  for (const ZipEntryInfo& entry : entries) {
    if (IsProfileMember(entry.name)) return false;
    // The import takes the first set by name from the top of the unpacking
    // folder.
    if (!IsRecordSetMember(entry.name) || BareFileName(entry.name) != entry.name || !IsSafeStoredName(entry.name))
      continue;
    if (!set || entry.name.compare(set->name, Qt::CaseInsensitive) < 0) set = &entry;
  }
  return set && set->uncompressedSize >= FirstTourOffset + TourRecordSize;
}

// Said of an archive whose set finds no profile, judged from its directory
// or after unpacking.
void SayNoProfiles() {
  PlayWarningSound();
  Inform(QStringLiteral("\rArchiv enthält keine KVQ-Dateien!"));
}

}  // namespace

QString CorruptArchiveText(const QString& reason) {
  const QString text = QStringLiteral("Zip-Archiv korrupt!");
  return reason.isEmpty() ? text : text + QStringLiteral("\r\n") + reason;
}

QString ArchiveDirectoryRefusal(const QList<ZipEntryInfo>& entries, bool ok, QString* name) {
  if (name) name->clear();
  // The unpacking limits are judged on the declared sizes first; the
  // extraction holds the members to them again while they inflate.
  if (entries.size() > kZipMaxMembers) return ZipProblemText(ZipProblem::TooManyMembers);
  if (!ok) return ZipProblemText(ZipProblem::Damaged);
  qint64 total = 0;
  for (const ZipEntryInfo& entry : entries) {
    if (name) *name = entry.name;
    if (!IsSafeZipEntryName(entry.name) || entry.symbolicLink)
      return ZipProblemText(ZipProblem::UnsafeName, entry.name);
    if (entry.uncompressedSize < 0) return ZipProblemText(ZipProblem::Damaged);
    if (entry.uncompressedSize > kZipMaxMemberBytes) return ZipProblemText(ZipProblem::MemberTooLarge, entry.name);
    total += entry.uncompressedSize;
    if (total > kZipMaxTotalBytes) return ZipProblemText(ZipProblem::TotalTooLarge);
  }
  if (name) name->clear();
  return {};
}

ZipLimits RecordSetArchiveLimits() {
  ZipLimits limits;
  limits.MemberLimit = [](const QString& name) -> qint64 {
    const QString bare = BareFileName(name);
    // Millions of 96-byte tour records: the general limit.
    if (IsRecordSetMember(bare)) return kZipMaxMemberBytes;
    if (IsProfileMember(bare)) return MaxProfileFileBytes;
    if (IsSignatureMember(bare)) return kSignatureMemberLimit;
    return kPictureMemberLimit;
  };
  limits.KindOf = [](const QString& name) {
    const QString bare = BareFileName(name);
    if (IsRecordSetMember(bare) || IsSignatureMember(bare)) return QString();
    return IsProfileMember(bare) ? QStringLiteral("Profildateien") : QStringLiteral("Bilder");
  };
  limits.KindTotals = [](const QList<ZipEntryInfo>& entries) {
    // A set names at most one profile per record, and each tour brings a
    // preview and a map beside the author's picture. An archive without a
    // set (single tours) holds as many tours as profiles.
    qint64 tours = 0;
    qint64 profiles = 0;
    bool anySet = false;
    for (const ZipEntryInfo& entry : entries) {
      if (IsProfileMember(entry.name)) ++profiles;
      if (!IsRecordSetMember(entry.name)) continue;
      anySet = true;
      tours = std::max(
          tours, (std::max<qint64>(0, entry.uncompressedSize - FirstTourOffset) + TourRecordSize - 1) / TourRecordSize);
    }
    if (!anySet) tours = profiles;
    return QHash<QString, qint64>{{QStringLiteral("Profildateien"), tours * MaxProfileFileBytes},
                                  {QStringLiteral("Bilder"), (2 * tours + 1) * kPictureMemberLimit}};
  };
  return limits;
}

QString ArchiveRefusal(const QString& archive, QList<ZipEntryInfo>& entries, QString* name) {
  if (name) name->clear();
  const ZipJudgement judgement = JudgeZipArchive(archive, RecordSetArchiveLimits(), &entries);
  if (judgement.Problem == ZipProblem::None) return {};
  // No directory at all is no archive: "without entries", as before.
  if (judgement.Problem == ZipProblem::Damaged && entries.isEmpty()) return {};
  if (name) *name = judgement.Member;
  return judgement.Text();
}

QString ArchiveExtractionRefusal(const PrivateZipExtraction& extraction) {
  switch (extraction.Problem()) {
    case ZipProblem::UnsafeName:
      return ZipProblemText(ZipProblem::UnsafeName, extraction.Rejected().value(0));
    case ZipProblem::TooManyMembers:
    case ZipProblem::MemberTooLarge:
    case ZipProblem::TotalTooLarge:
    case ZipProblem::SharedData:
    case ZipProblem::NameTooLong:
    case ZipProblem::RatioTooHigh:
    case ZipProblem::KindTooLarge:
      return extraction.Error();
    default:
      return ZipProblemText(ZipProblem::Damaged) +
             (extraction.Error().isEmpty() ? QString() : QStringLiteral("\r\n") + extraction.Error());
  }
}

QString ImportPrefix(const QDate& date) {
  return QLatin1Char('I') + QString::number(date.day()) + QString::number(date.month());
}

QString ImportedProfileName(const QString& prefix, const QString& name) {
  const QString joined = prefix + name;
  return joined.size() > 20 ? joined.left(16) + QStringLiteral(".kvq") : joined;
}

bool IsRecordSetMember(const QString& name) {
  return BareFileName(name).endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive);
}

ArchiveInspection InspectImportArchive(const QString& archive, const QString& prefix, const QString& tempFolder) {
  ArchiveInspection inspection;
  QList<ZipEntryInfo> entries;
  const QString refusal = ArchiveRefusal(archive, entries, &inspection.Name);
  inspection.EntryCount = int(entries.size());
  if (entries.isEmpty() && refusal.isEmpty()) return inspection;
  if (!refusal.isEmpty()) {
    inspection.Result = ArchiveCheck::Unsafe;
    inspection.Reason = refusal;
    return inspection;
  }
  bool anySet = false;
  for (const ZipEntryInfo& entry : entries) inspection.TotalBytes += entry.uncompressedSize;
  for (const ZipEntryInfo& entry : entries) {
    if (!IsRecordSetMember(entry.name)) continue;
    anySet = true;
    const QString name = BareFileName(entry.name);
    if (ExistsAnyCase(Options.DatasFolder, name) || ExistsAnyCase(Options.DatasFolder, prefix + name)) {
      inspection.Result = ArchiveCheck::Exists;
      inspection.Name = entry.name;
      return inspection;
    }
  }
  if (!anySet) {
    inspection.Result = ArchiveCheck::NoRecordSet;
    return inspection;
  }
  if (SetWithoutProfiles(entries)) {
    inspection.Result = ArchiveCheck::NoProfiles;
    return inspection;
  }
  // A small archive may unpack to far more than fits: the declared sizes are
  // checked first, and the extraction holds every member to its declared size.
  const QStorageInfo storage(tempFolder.isEmpty() ? QDir::tempPath() : tempFolder);
  if (storage.isValid() && storage.bytesAvailable() >= 0 && inspection.TotalBytes > storage.bytesAvailable()) {
    inspection.Result = ArchiveCheck::TooLarge;
    return inspection;
  }
  inspection.Result = ArchiveCheck::Ok;
  return inspection;
}

ImportResult ImportRecordSetArchive(const QString& archive, const QDate& date, const ImportHooks& hooks) {
  ImportResult result;
  if (Options.ProfileFolder.isEmpty() || !QFileInfo(Options.ProfileFolder).isDir()) {
    const QString user = hooks.CurrentUserName ? hooks.CurrentUserName() : QString();
    if (user.isEmpty() || IsMasterUserName(user) || Options.ProfileFolder.isEmpty()) {
      if (hooks.FolderPrompt) hooks.FolderPrompt();
      return result;
    }
    QDir().mkpath(Options.ProfileFolder);
  }
  const QString prefix = ImportPrefix(date);
  PrivateZipExtraction temp(hooks.TempParent);
  if (!temp.IsValid()) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Temporärer Ordner kann nicht angelegt werden"));
    return result;
  }

  // The choice's checks: nothing is unpacked before the archive passed them.
  const ArchiveInspection inspection = InspectImportArchive(archive, prefix, temp.Path());
  switch (inspection.Result) {
    case ArchiveCheck::Unreadable:
      PlayWarningSound();
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("\rZip-Datei enthält keine Einträge"));
      return result;
    case ArchiveCheck::Unsafe:
      Corrupt(inspection.Reason);
      return result;
    case ArchiveCheck::Exists:
      PlayWarningSound();
      Inform(QStringLiteral("\r'") + inspection.Name +
             QStringLiteral(
                 "' existiert bereits. Die Tourdaten dieses Tourendatensatzes müssen manuell importiert werden"));
      return result;
    case ArchiveCheck::NoRecordSet: {
      TMassi advisor;
      advisor.Execute(
          QStringLiteral("Einzelexporte können nicht importiert werten, sondern müssen manuell eingelesen werden!"),
          false);
      return result;
    }
    case ArchiveCheck::NoProfiles:
      SayNoProfiles();
      return result;
    case ArchiveCheck::TooLarge:
      PlayWarningSound();
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("\rNicht genügend freier Speicherplatz zum Entpacken des Archivs!"));
      return result;
    case ArchiveCheck::Ok:
      break;
  }

  const ZipProgressSink& progress = hooks.Progress;
  temp.SetLimits(RecordSetArchiveLimits());
  if (progress.Start) progress.Start(inspection.EntryCount, inspection.TotalBytes);
  bool cancelled = false;
  const bool extracted = temp.ExtractMembers(
      archive, [](const QString&) { return true; },
      [&](const QString& name, qint64 size) {
        if (progress.NewFile) progress.NewFile(name);
        if (progress.Bytes && !progress.Bytes(size)) cancelled = true;
        return !cancelled;
      });
  if (progress.End) progress.End();
  if (cancelled) return result;
  if (!extracted) {
    if (temp.Problem() == ZipProblem::WriteFailed)
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("\rDas Archiv konnte nicht entpackt werden:\r\n") + temp.Error());
    else
      Corrupt(ArchiveExtractionRefusal(temp));
    return result;
  }
  result.Extracted = int(temp.Extracted().size());

  for (const QString* folder :
       {&Options.DatasFolder, &Options.PreviewFolder, &Options.MapPictureFolder, &Options.ProfileFolder})
    if (!folder->isEmpty()) QDir().mkpath(*folder);

  // The record set: the first ".dat" file the archive put into the folder.
  const QStringList sets =
      QDir(temp.Path())
          .entryList({QStringLiteral("*.dat"), QStringLiteral("*.DAT")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  QString setName;
  for (const QString& name : sets)
    if (IsRecordSetMember(name) && IsSafeStoredName(name)) {
      setName = name;
      break;
    }
  if (setName.isEmpty()) {
    Options.RecordSetFresh = true;
    Inform(QStringLiteral("Dateien extrahiert = ") + QString::number(result.Extracted));
    return result;
  }
  result.RecordSetName = setName;
  if (ExistsAnyCase(Options.DatasFolder, setName)) {
    PlayWarningSound();
    Inform(
        QStringLiteral("\r'") + setName +
        QStringLiteral("' existiert bereits. Die Tourdaten dieses Tourendatensatzes müssen manuell importiert werden"));
    return result;
  }
  // The set is read record by record, never whole: its size is the archive's
  // to choose.
  QFile setFile(QDir(temp.Path()).filePath(setName));
  if (!setFile.open(QIODevice::ReadOnly)) {
    Corrupt(ZipProblemText(ZipProblem::Damaged));
    return result;
  }
  const auto nextRecord = [&setFile](QByteArray& record) {
    record = setFile.read(TourRecordSize);
    return record.size() == TourRecordSize;
  };

  // The records' names are joined onto folders: one that would lead out of
  // them refuses the archive before anything of the user's is touched. Each
  // profile the set names must read as one, or it would be kept as a tour
  // that no window can open.
  TTourRecord record;
  QByteArray chunk;
  setFile.seek(FirstTourOffset);
  {
    FolderNames unpacked(temp.Path());
    QSet<QString> checked;
    ProfileFileCheck profiles;
    while (nextRecord(chunk) && DecodeTourRecord(chunk, 0, record)) {
      if (!record.ProfileName.isEmpty() && !IsSafeStoredName(record.ProfileName)) {
        Corrupt(QStringLiteral("Die Datensatzdatei '%1' nennt die Profildatei '%2', die außerhalb des "
                               "Profilordners läge.")
                    .arg(setName, record.ProfileName));
        return result;
      }
      const QString source = Unpacked(unpacked, record.ProfileName);
      if (source.isEmpty() || checked.contains(source)) continue;
      checked.insert(source);
      if (!profiles.Readable(source)) {
        Corrupt(QStringLiteral("Die Profildatei '%1' des Archivs ist keine lesbare KVQ-Datei.")
                    .arg(QFileInfo(source).fileName()));
        return result;
      }
    }
  }
  if (setFile.error() != QFileDevice::NoError) {
    Corrupt(ZipProblemText(ZipProblem::Damaged));
    return result;
  }

  // The changed set is written as it is read; it replaces nothing (the name
  // is free) and appears only complete.
  const QString target = IncludeBackslash(Options.DatasFolder) + setName;
  AtomicFileWriter out;
  auto writeFailed = [&target](const QString& reason) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Datei ") + QDir::toNativeSeparators(target) +
                              QStringLiteral(" kann nicht erstellt werden") +
                              (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
  };
  setFile.seek(0);
  if (!out.open(target) || !out.write(setFile.read(FirstTourOffset))) {
    writeFailed(out.errorString());
    return result;
  }

  // Each folder is listed once; the moves below keep the listings current.
  FolderNames unpacked(temp.Path());
  FolderNames profiles(Options.ProfileFolder);
  FolderNames previews(Options.PreviewFolder);
  FolderNames maps(Options.MapPictureFolder);
  ImportedFiles imported;
  QStringList& moved = imported.Files();
  QHash<QString, QString> movedAs;  // old name (lower case) -> new name
  while (nextRecord(chunk) && DecodeTourRecord(chunk, 0, record)) {
    const QString oldName = record.ProfileName;
    QString newName = ImportedProfileName(prefix, oldName);
    const auto earlier = movedAs.constFind(oldName.toLower());
    if (earlier != movedAs.cend()) {
      // A second record of the same tour follows the first one's file.
      newName = *earlier;
    } else {
      if (profiles.Contains(newName)) {
        // Another tour has that name already: this one gets a free name.
        newName = BareFileName(UniqueProfileFileName(newName));
      }
      const QString source = Unpacked(unpacked, oldName);
      if (newName.isEmpty() || !IsSafeStoredName(newName)) {
        result.Incomplete = true;
        newName = oldName;
      } else if (!source.isEmpty() && MoveInto(source, unpacked, profiles, newName, moved)) {
        ++result.ProfilesMoved;
        movedAs.insert(oldName.toLower(), newName);
        MoveInto(Unpacked(unpacked, JpgName(oldName)), unpacked, previews, JpgName(newName), moved);
        MoveInto(Unpacked(unpacked, QLatin1Char('M') + JpgName(oldName)), unpacked, maps,
                 QLatin1Char('M') + JpgName(newName), moved);
      } else if (result.ProfilesMoved == 0) {
        SayNoProfiles();
        if (result.Incomplete) Inform(QStringLiteral("\rEs konnten nicht alle KVQ-Dateien extrahiert werden!"));
        return result;
      } else {
        result.Incomplete = true;
      }
    }
    WriteShortString(chunk, TourProfileNameOffset, TourProfileNameCapacity, newName);
    result.NewProfileNames << newName;
    if (!out.write(chunk)) break;
  }
  // A torn last record stays as the archive had it.
  if (!chunk.isEmpty() && chunk.size() < TourRecordSize) out.write(chunk);
  if (result.Incomplete) Inform(QStringLiteral("\rEs konnten nicht alle KVQ-Dateien extrahiert werden!"));

  // The set goes in before its name does: an index line never names a
  // missing file. A set that cannot be written takes the moved files with
  // it.
  if (ExistsAnyCase(Options.DatasFolder, setName) || !out.commit()) {
    writeFailed(out.errorString());
    out.cancel();
    result.ProfilesMoved = 0;
    result.NewProfileNames.clear();
    return result;
  }
  if (!AppendToRecordSetIndex(RecordSetIndexPath().isEmpty()
                                  ? IncludeBackslash(Options.BaseFolder) + Options.IndexFileName
                                  : RecordSetIndexPath(),
                              setName)) {
    Dialogs().showMessage(
        DialogKind::Error, QStringLiteral("Fehler"),
        QStringLiteral("Der Datensatz ") + setName + QStringLiteral(" konnte nicht in den Index eingetragen werden.") +
            (LastRecordSetIndexError().isEmpty() ? QString() : QStringLiteral("\r\n") + LastRecordSetIndexError()));
    // No index line names the set: it goes with its files.
    moved << target;
    result.ProfilesMoved = 0;
    result.NewProfileNames.clear();
    return result;
  }
  imported.Keep();
  result.Imported = true;
  Options.RecordSetFresh = true;
  Inform(QStringLiteral("Dateien extrahiert = ") + QString::number(result.Extracted));
  return result;
}

ImportResult ImportRecordSet(const ImportHooks& hooks) {
  const QString folder = ImportFolderPath();
  const QString archive = Dialogs().chooseOpenFile(QStringLiteral("Datensatz importieren..."), folder,
                                                   QStringLiteral("zip-Dateien (*.zip)|*.zip"));
  if (archive.isEmpty()) return {};
  return ImportRecordSetArchive(archive, QDate::currentDate(), hooks);
}
