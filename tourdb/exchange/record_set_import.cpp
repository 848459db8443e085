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
#include "platform/disk_sync.h"
#include "platform/folder_removal.h"
#include "platform/path_lookup.h"
#include "platform/picture_head.h"
#include "platform/system_error_text.h"
#include "platform/temporary_journal.h"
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
#include <cerrno>
#include <optional>

namespace {

const QString kTitle = QStringLiteral("Trailvex");

void Inform(const QString& text) { Dialogs().showMessage(DialogKind::Information, kTitle, text); }
void Corrupt(const QString& reason) {
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), CorruptArchiveText(reason));
}
void Refuse(ZipProblem problem, const QString& reason) {
  Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), ArchiveRefusalText(problem, reason));
}

bool ExistsAnyCase(const QString& folder, const QString& name) {
  return !folder.isEmpty() && QFileInfo::exists(ResolveCaseInsensitive(IncludeBackslash(folder) + name));
}

QString JpgName(const QString& name) { return QFileInfo(name).completeBaseName() + QStringLiteral(".jpg"); }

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

// A file the import takes into a user's folder, from the unpacking folder to
// its new name. Every move is planned, and noted in the journal of
// temporaries, before the first file moves.
struct PlannedMove {
  QString Source;
  QString Target;
};

// Plans moving source into the folder as name unless something of that name
// is there (any case). Both listings learn of it at once, so the names the
// plan hands out stay apart.
bool PlanMove(const QString& source, FolderNames& from, FolderNames& folder, const QString& name,
              QList<PlannedMove>& moves) {
  if (source.isEmpty() || folder.Folder().isEmpty() || !IsSafeStoredName(name) || folder.Contains(name)) return false;
  from.Remove(QFileInfo(source).fileName());
  folder.Add(name);
  moves << PlannedMove{source, IncludeBackslash(folder.Folder()) + name};
  return true;
}

// Moves a planned file; a name taken meanwhile is not replaced. Across drives
// the checked copy takes over (it keeps the file's time, by which the journal
// knows it), and the source goes only after a complete copy.
bool Move(const PlannedMove& move) {
  if (QFile::rename(move.Source, move.Target)) return true;
  const QFileInfo target(move.Target);
  if (target.exists() || target.isSymLink()) return false;
  QString error;
  if (!CopyFileChecked(move.Source, move.Target, error)) return false;
  QFile::remove(move.Source);
  return true;
}

// The journal's entries of an import: "import", the index and the set that
// own the file once the set is indexed, and the size and time (-1: any) by
// which the file is known again.
const QString kImportKind = QStringLiteral("import");

JournalEntry ImportEntry(const QString& path, const QString& indexPath, const QString& setName, qint64 size,
                         qint64 time) {
  return {path, QStringList{kImportKind, indexPath, setName, QString::number(size), QString::number(time)}.join(u'\n')};
}

// The files an import put into the user's folders, noted in the journal of
// temporaries from before they moved until the set is indexed. Unless the
// import is kept, they go again: a set that failed must not leave profiles
// that no set names. A run killed before leaves them to the next start
// (RemoveFilesOfKilledImports).
class ImportedFiles {
 public:
  ~ImportedFiles() {
    QList<JournalEntry> done;
    for (const JournalEntry& entry : entries_) {
      // One that cannot be removed stays noted, for the next start.
      if (!kept_ && moved_.contains(entry.Path) && !QFile::remove(entry.Path) && QFileInfo::exists(entry.Path))
        continue;
      done << entry;
    }
    ForgetJournalEntries(done);
  }
  bool Note(const QList<JournalEntry>& entries) {
    if (!NoteJournalEntries(entries)) return false;
    entries_ << entries;
    return true;
  }
  void Moved(const QString& path) { moved_.insert(path); }
  void Keep() { kept_ = true; }

 private:
  QList<JournalEntry> entries_;
  QSet<QString> moved_;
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

// Names the members the unpacking passed over, each with its reason.
void SaySkipped(const QStringList& reasons) {
  if (reasons.isEmpty()) return;
  Inform(QStringLiteral("\rFolgende Einträge des Archivs wurden übergangen:\r\n") +
         reasons.join(QStringLiteral("\r\n")));
}

// Said of an archive whose set finds no profile, judged from its directory
// or after unpacking.
void SayNoProfiles() {
  PlayWarningSound();
  Inform(QStringLiteral("\rArchiv enthält keine KVQ-Dateien!"));
}

}  // namespace

QString CorruptArchiveText(const QString& reason) { return ZipRefusalText(ZipProblem::Damaged, reason); }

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

ZipLimits RecordSetArchiveLimits(const QList<ZipEntryInfo>& entries) {
  ZipLimits limits;
  limits.MemberLimit = [](const QString& name) -> qint64 {
    const QString bare = BareFileName(name);
    // Millions of 96-byte tour records: the general limit.
    if (IsRecordSetMember(bare)) return kZipMaxMemberBytes;
    if (IsProfileMember(bare)) return MaxProfileFileBytes;
    if (IsSignatureMember(bare)) return kSignatureMemberLimit;
    // A map may be a photo of any size: its head and its packing bound it.
    return kZipMaxMemberBytes;
  };
  limits.KindOf = [](const QString& name) {
    const QString bare = BareFileName(name);
    if (IsRecordSetMember(bare) || IsSignatureMember(bare)) return QString();
    return IsProfileMember(bare) ? QStringLiteral("Profildateien") : PictureKindName();
  };
  limits.KindTotals = [](const QList<ZipEntryInfo>& all) {
    // A set names at most one profile per record. An archive without a set
    // (single tours) holds as many tours as profiles. The pictures are
    // bound by what the archive carries of them, not by what the set or
    // the directory declares.
    qint64 tours = 0;
    qint64 profiles = 0;
    qint64 picturesPacked = 0;
    bool anySet = false;
    for (const ZipEntryInfo& entry : all) {
      if (IsProfileMember(entry.name)) ++profiles;
      if (!IsRecordSetMember(entry.name)) {
        if (!IsProfileMember(entry.name) && !IsSignatureMember(entry.name))
          picturesPacked += std::max<qint64>(0, entry.compressedSize);
        continue;
      }
      anySet = true;
      tours = std::max(
          tours, (std::max<qint64>(0, entry.uncompressedSize - FirstTourOffset) + TourRecordSize - 1) / TourRecordSize);
    }
    if (!anySet) tours = profiles;
    return QHash<QString, qint64>{{QStringLiteral("Profildateien"), tours * MaxProfileFileBytes},
                                  {PictureKindName(), PicturesTotalLimit(picturesPacked)}};
  };
  // The pictures the import takes: each profile's preview and map, and the
  // author's. Whatever else lies in the archive (a stray "Thumbs.db") is
  // passed over unless it is a picture.
  QSet<QString> tourPictures{QString::fromLatin1(kAuthorPictureFileName).toLower()};
  for (const ZipEntryInfo& entry : entries) {
    if (!IsProfileMember(entry.name)) continue;
    const QString jpg = JpgName(BareFileName(entry.name)).toLower();
    tourPictures << jpg << QLatin1Char('m') + jpg;
  }
  // Whatever is no set, profile or signature must be a picture, and is
  // judged as one before it is written; an empty one is passed over.
  limits.CheckHead = [tourPictures](const QString& name, const QByteArray& head) {
    const QString bare = BareFileName(name);
    if (IsRecordSetMember(bare) || IsProfileMember(bare) || IsSignatureMember(bare)) return ZipHeadVerdict();
    const bool tourPicture = tourPictures.contains(bare.toLower());
    return PictureMemberVerdict(name, head,
                                tourPicture && !head.isEmpty() ? PictureUse::Required : PictureUse::Optional);
  };
  return limits;
}

QString ArchiveRefusal(const QString& archive, QList<ZipEntryInfo>& entries, QString* name, ZipProblem* problem,
                       const std::shared_ptr<ZipHeadMemo>& heads) {
  if (name) name->clear();
  if (problem) *problem = ZipProblem::None;
  ZipLimits limits = RecordSetArchiveLimits();
  limits.Heads = heads;
  const ZipJudgement judgement = JudgeZipArchive(archive, limits, &entries);
  if (judgement.Problem == ZipProblem::None) return {};
  // No directory at all is no archive: "without entries", as before.
  if (judgement.Problem == ZipProblem::Damaged && entries.isEmpty()) return {};
  if (name) *name = judgement.Member;
  if (problem) *problem = judgement.Problem;
  return judgement.Text();
}

QString ArchiveRefusalText(ZipProblem problem, const QString& reason) { return ZipRefusalText(problem, reason); }

QString RecordSetArchiveImportRefusal(const QString& archive) {
  QList<ZipEntryInfo> entries;
  // The heads the choice's checks read serve the members' judgement too:
  // the tour pictures it requires account for what the choice's optional
  // ones did.
  const auto heads = std::make_shared<ZipHeadMemo>();
  const QString refusal = ArchiveRefusal(archive, entries, nullptr, nullptr, heads);
  if (!refusal.isEmpty()) return refusal;
  QString error;
  ZipLimits limits = RecordSetArchiveLimits(entries);
  limits.Heads = heads;
  if (!JudgeZipMembers(
          archive, [](const QString&) { return true; }, limits, &error))
    return error;
  return {};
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
    case ZipProblem::BadMember:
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
  QList<ZipEntryInfo>& entries = inspection.Entries;
  inspection.Heads = std::make_shared<ZipHeadMemo>();
  const QString refusal = ArchiveRefusal(archive, entries, &inspection.Name, &inspection.Problem, inspection.Heads);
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
  QStorageInfo storage(tempFolder.isEmpty() ? QDir::tempPath() : tempFolder);
  const auto tooLarge = [&storage, &inspection] {
    return storage.isValid() && storage.bytesAvailable() >= 0 && inspection.TotalBytes > storage.bytesAvailable();
  };
  // The space an earlier import's clean-up is still freeing counts.
  if (tooLarge() && PendingFolderRemovals() > 0) {
    WaitForFolderRemovals();
    storage.refresh();
  }
  if (tooLarge()) {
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
  // What the import leaves of the unpacking (thousands of pictures the set
  // does not name) is deleted off the main thread: the user's path ends at
  // the box that tells the result.
  temp.RemoveInBackground();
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
      Refuse(inspection.Problem, inspection.Reason);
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
  // Each profile is read as soon as it is unpacked: the first one that does
  // not read stops the unpacking, and nothing of the archive stays.
  std::optional<ProfileFileCheck> profileCheck(std::in_place);
  // The directory and the heads as the choice's checks read them: the
  // tour pictures the unpacking requires account for what the checks'
  // optional ones did.
  ZipLimits limits = RecordSetArchiveLimits(inspection.Entries);
  limits.Heads = inspection.Heads;
  limits.CheckMember = ProfileMemberCheck(*profileCheck);
  temp.SetLimits(limits);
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
  // The loaded recording and the settings come back before anything else.
  profileCheck.reset();
  if (cancelled) return result;
  if (!extracted) {
    if (temp.Problem() == ZipProblem::WriteFailed)
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("\rDas Archiv konnte nicht entpackt werden:\r\n") + temp.Error());
    else
      Refuse(temp.Problem(), ArchiveExtractionRefusal(temp));
    return result;
  }
  result.Extracted = int(temp.Extracted().size());
  result.Skipped = temp.Skipped();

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
    // The clean-up runs while the user reads the result.
    temp.GiveUpFolder();
    SaySkipped(result.Skipped);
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
    std::optional<ProfileFileCheck> profiles;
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
      // A ".kvq" member was read while it was unpacked.
      if (IsProfileMember(source)) continue;
      if (!profiles) profiles.emplace();
      if (!profiles->Readable(source)) {
        profiles.reset();
        Corrupt(UnreadableProfileMemberText(QFileInfo(source).fileName()));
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

  // Each folder is listed once; the plan keeps the listings current.
  FolderNames unpacked(temp.Path());
  FolderNames profiles(Options.ProfileFolder);
  FolderNames previews(Options.PreviewFolder);
  FolderNames maps(Options.MapPictureFolder);
  const auto profileTaken = [&profiles](const QString& path) { return profiles.Contains(BareFileName(path)); };
  QList<PlannedMove> moves;
  QHash<QString, QString> movedAs;  // old name (lower case) -> new name
  bool written = true;
  while (written && nextRecord(chunk) && DecodeTourRecord(chunk, 0, record)) {
    const QString oldName = record.ProfileName;
    QString newName = ImportedProfileName(prefix, oldName);
    const auto earlier = movedAs.constFind(oldName.toLower());
    if (earlier != movedAs.cend()) {
      // A second record of the same tour follows the first one's file.
      newName = *earlier;
    } else {
      if (profiles.Contains(newName)) {
        // Another tour has that name already: this one gets a free name.
        newName = BareFileName(UniqueProfileFileName(newName, profileTaken));
      }
      const QString source = Unpacked(unpacked, oldName);
      if (newName.isEmpty() || !IsSafeStoredName(newName)) {
        result.Incomplete = true;
        newName = oldName;
      } else if (!source.isEmpty() && PlanMove(source, unpacked, profiles, newName, moves)) {
        ++result.ProfilesMoved;
        movedAs.insert(oldName.toLower(), newName);
        PlanMove(Unpacked(unpacked, JpgName(oldName)), unpacked, previews, JpgName(newName), moves);
        PlanMove(Unpacked(unpacked, QLatin1Char('M') + JpgName(oldName)), unpacked, maps,
                 QLatin1Char('M') + JpgName(newName), moves);
      } else if (result.ProfilesMoved == 0) {
        SayNoProfiles();
        if (result.Incomplete) Inform(QStringLiteral("\rEs konnten nicht alle KVQ-Dateien extrahiert werden!"));
        result.ProfilesMoved = 0;
        return result;
      } else {
        result.Incomplete = true;
      }
    }
    WriteShortString(chunk, TourProfileNameOffset, TourProfileNameCapacity, newName);
    result.NewProfileNames << newName;
    written = out.write(chunk);
  }
  // A torn last record stays as the archive had it.
  if (written && !chunk.isEmpty() && chunk.size() < TourRecordSize) written = out.write(chunk);
  const auto failed = [&result] {
    result.ProfilesMoved = 0;
    result.NewProfileNames.clear();
    return result;
  };
  if (!written) {
    writeFailed(out.errorString());
    return failed();
  }

  // Every file the import will put into the user's folders, the set
  // included, is in the journal before the first one moves: a run killed
  // from here on leaves them to the next start, which takes them back unless
  // the set made it into the index.
  const QString indexPath = RecordSetIndexPath().isEmpty()
                                ? IncludeBackslash(Options.BaseFolder) + Options.IndexFileName
                                : RecordSetIndexPath();
  ImportedFiles imported;
  QList<JournalEntry> entries;
  for (const PlannedMove& move : moves) {
    const QFileInfo source(move.Source);
    entries << ImportEntry(move.Target, indexPath, setName, source.size(), source.lastModified().toMSecsSinceEpoch());
  }
  entries << ImportEntry(target, indexPath, setName, out.device()->size(), -1);
  if (!imported.Note(entries)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Der Datensatz ") + setName + QStringLiteral(" wurde nicht importiert: ") +
                              TemporaryJournalError());
    return failed();
  }
  for (const PlannedMove& move : moves) {
    if (!Move(move)) {
      // The set already names the file: the import stops, and what moved
      // goes back.
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("Die Datei ") + QDir::toNativeSeparators(move.Target) +
                                QStringLiteral(" kann nicht erstellt werden. Der Datensatz ") + setName +
                                QStringLiteral(" wurde nicht importiert."));
      return failed();
    }
    imported.Moved(move.Target);
    if (hooks.AtStep) hooks.AtStep(ImportStep::FileMoved);
  }
  // The moved files and the folder entries of their moves reach the disk
  // before the set and its index line do: a power cut after the commit must
  // not leave a set that names empty files.
  QStringList movedFiles;
  for (const PlannedMove& move : moves) movedFiles << move.Target;
  errno = 0;
  if (!SyncFilesAndFolders(movedFiles)) {
    const QString reason = SystemErrorText(errno ? errno : EIO);
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Die Dateien des Datensatzes ") + setName +
                              QStringLiteral(" konnten nicht auf den Datenträger geschrieben werden (") + reason +
                              QStringLiteral("). Der Datensatz ") + setName +
                              QStringLiteral(" wurde nicht importiert."));
    return failed();
  }
  if (result.Incomplete) Inform(QStringLiteral("\rEs konnten nicht alle KVQ-Dateien extrahiert werden!"));

  // The set goes in before its name does: an index line never names a
  // missing file. A set that cannot be written takes the moved files with
  // it.
  if (ExistsAnyCase(Options.DatasFolder, setName) || !out.commit()) {
    writeFailed(out.errorString());
    out.cancel();
    return failed();
  }
  imported.Moved(target);
  if (hooks.AtStep) hooks.AtStep(ImportStep::SetWritten);
  if (!AppendToRecordSetIndex(indexPath, setName)) {
    Dialogs().showMessage(
        DialogKind::Error, QStringLiteral("Fehler"),
        QStringLiteral("Der Datensatz ") + setName + QStringLiteral(" konnte nicht in den Index eingetragen werden.") +
            (LastRecordSetIndexError().isEmpty() ? QString() : QStringLiteral("\r\n") + LastRecordSetIndexError()));
    // No index line names the set: it goes with its files.
    return failed();
  }
  imported.Keep();
  if (hooks.AtStep) hooks.AtStep(ImportStep::Indexed);
  result.Imported = true;
  Options.RecordSetFresh = true;
  setFile.close();
  temp.GiveUpFolder();
  SaySkipped(result.Skipped);
  Inform(QStringLiteral("Dateien extrahiert = ") + QString::number(result.Extracted));
  return result;
}

QStringList RemoveFilesOfKilledImports() {
  QStringList removed;
  QHash<QString, QStringList> indexes;  // read once per index
  ClearJournalsOfEndedRuns(kImportKind, [&](const JournalEntry& entry, qint64) {
    const QStringList parts = entry.Tag.split(u'\n');
    bool sizeRead = false, timeRead = false;
    const qint64 size = parts.value(3).toLongLong(&sizeRead);
    const qint64 time = parts.value(4).toLongLong(&timeRead);
    // Not an entry of this program's making: nothing is touched for it.
    if (parts.size() != 5 || !sizeRead || !timeRead) return true;
    const QString& indexPath = parts[1];
    const QString& setName = parts[2];
    const QFileInfo info(entry.Path);
    // A folder that is not there now (a drive not attached) may come back.
    if (!QFileInfo(info.absolutePath()).isDir() || !QFileInfo(QFileInfo(indexPath).absolutePath()).isDir())
      return false;
    // Never moved, or not a file the import made.
    if (info.isSymLink() || !info.isFile()) return true;
    // An import whose set made it into the index was complete: the files
    // are the set's.
    auto index = indexes.find(indexPath);
    if (index == indexes.end()) index = indexes.insert(indexPath, ReadRecordSetIndex(indexPath));
    for (const QString& line : *index)
      if (line.compare(setName, Qt::CaseInsensitive) == 0) return true;
    // Only the very file the import moved goes, known by its size and time,
    // or what a power cut left of it: an empty or shortened file, whose
    // bytes had not reached the disk.
    const bool cut = info.size() < size;
    if (!cut && (info.size() != size || (time >= 0 && info.lastModified().toMSecsSinceEpoch() != time))) return true;
    if (!QFile::remove(entry.Path)) return !QFileInfo::exists(entry.Path);
    removed << entry.Path;
    return true;
  });
  return removed;
}

ImportResult ImportRecordSet(const ImportHooks& hooks) {
  const QString folder = ImportFolderPath();
  const QString archive = Dialogs().chooseOpenFile(QStringLiteral("Datensatz importieren..."), folder,
                                                   QStringLiteral("zip-Dateien (*.zip)|*.zip"));
  if (archive.isEmpty()) return {};
  return ImportRecordSetArchive(archive, QDate::currentDate(), hooks);
}
