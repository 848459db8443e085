#include "tourdb/exchange/record_set_import.h"

#include "model/advisor_box.h"
#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/options.h"
#include "model/sounds.h"
#include "model/user_names.h"
#include "platform/atomic_file.h"
#include "platform/binary_codec.h"
#include "platform/dialog_service.h"
#include "platform/path_lookup.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/stored_names.h"
#include "tourdb/store/tour_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>

namespace {

const QString kTitle = QStringLiteral("Trailvex");

void Inform(const QString& text) { Dialogs().showMessage(DialogKind::Information, kTitle, text); }
void Corrupt() { Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QStringLiteral("Zip-Archiv korrupt!")); }

bool ExistsAnyCase(const QString& folder, const QString& name) {
  return !folder.isEmpty() && QFileInfo::exists(ResolveCaseInsensitive(IncludeBackslash(folder) + name));
}

QString JpgName(const QString& name) { return QFileInfo(name).completeBaseName() + QStringLiteral(".jpg"); }

// The file name in the unpacking folder, found in any case; empty when none.
QString Unpacked(const QString& folder, const QString& name) {
  if (!IsSafeStoredName(name)) return {};
  const QString path = ResolveCaseInsensitive(QDir(folder).filePath(name));
  return QFileInfo(path).isFile() ? path : QString();
}

// Moves source to folder/name unless something of that name is there (any
// case). Across drives the checked copy takes over, and the source goes
// only after a complete copy.
bool MoveInto(const QString& source, const QString& folder, const QString& name) {
  if (source.isEmpty() || folder.isEmpty() || !IsSafeStoredName(name) || ExistsAnyCase(folder, name))
    return false;
  const QString target = IncludeBackslash(folder) + name;
  if (QFile::rename(source, target)) return true;
  QString error;
  if (!CopyFileChecked(source, target, error)) return false;
  QFile::remove(source);
  return true;
}

}  // namespace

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
  bool ok = false;
  const QList<ZipEntryInfo> entries = ListZipEntryInfos(archive, &ok);
  inspection.EntryCount = int(entries.size());
  if (entries.isEmpty()) return inspection;
  if (!ok) {
    inspection.Result = ArchiveCheck::Unsafe;
    return inspection;
  }
  bool anySet = false;
  for (const ZipEntryInfo& entry : entries) {
    if (!IsSafeZipEntryName(entry.name) || entry.symbolicLink || entry.uncompressedSize < 0) {
      inspection.Result = ArchiveCheck::Unsafe;
      inspection.Name = entry.name;
      return inspection;
    }
    inspection.TotalBytes += entry.uncompressedSize;
  }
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
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QStringLiteral("Temporärer Ordner kann nicht angelegt werden"));
    return result;
  }

  // The choice's checks: nothing is unpacked before the archive passed them.
  const ArchiveInspection inspection = InspectImportArchive(archive, prefix, temp.Path());
  switch (inspection.Result) {
    case ArchiveCheck::Unreadable:
      PlayWarningSound();
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), QStringLiteral("\rZip-Datei enthält keine Einträge"));
      return result;
    case ArchiveCheck::Unsafe:
      Corrupt();
      return result;
    case ArchiveCheck::Exists:
      PlayWarningSound();
      Inform(QStringLiteral("\r'") + inspection.Name +
             QStringLiteral("' existiert bereits. Die Tourdaten dieses Tourendatensatzes müssen manuell importiert werden"));
      return result;
    case ArchiveCheck::NoRecordSet: {
      TMassi advisor;
      advisor.Execute(QStringLiteral("Einzelexporte können nicht importiert werten, sondern müssen manuell eingelesen werden!"),
                      false);
      return result;
    }
    case ArchiveCheck::TooLarge:
      PlayWarningSound();
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("\rNicht genügend freier Speicherplatz zum Entpacken des Archivs!"));
      return result;
    case ArchiveCheck::Ok:
      break;
  }

  const ZipProgressSink& progress = hooks.Progress;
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
    Corrupt();
    return result;
  }
  result.Extracted = int(temp.Extracted().size());

  for (const QString* folder : {&Options.DatasFolder, &Options.PreviewFolder, &Options.MapPictureFolder,
                                &Options.ProfileFolder})
    if (!folder->isEmpty()) QDir().mkpath(*folder);

  // The record set: the first ".dat" file the archive put into the folder.
  const QStringList sets = QDir(temp.Path()).entryList({QStringLiteral("*.dat"), QStringLiteral("*.DAT")},
                                                       QDir::Files, QDir::Name | QDir::IgnoreCase);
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
    Inform(QStringLiteral("\r'") + setName +
           QStringLiteral("' existiert bereits. Die Tourdaten dieses Tourendatensatzes müssen manuell importiert werden"));
    return result;
  }
  QFile setFile(QDir(temp.Path()).filePath(setName));
  if (!setFile.open(QIODevice::ReadOnly)) {
    Corrupt();
    return result;
  }
  QByteArray bytes = setFile.readAll();
  setFile.close();

  // The records' names are joined onto folders: one that would lead out of
  // them refuses the archive before anything of the user's is touched.
  TTourRecord record;
  for (int offset = FirstTourOffset; DecodeTourRecord(bytes, offset, record); offset += TourRecordSize)
    if (!record.ProfileName.isEmpty() && !IsSafeStoredName(record.ProfileName)) {
      Corrupt();
      return result;
    }

  QHash<QString, QString> movedAs;  // old name (lower case) -> new name
  for (int offset = FirstTourOffset; DecodeTourRecord(bytes, offset, record); offset += TourRecordSize) {
    const QString oldName = record.ProfileName;
    QString newName = ImportedProfileName(prefix, oldName);
    const auto earlier = movedAs.constFind(oldName.toLower());
    if (earlier != movedAs.cend()) {
      // A second record of the same tour follows the first one's file.
      newName = *earlier;
    } else {
      if (ExistsAnyCase(Options.ProfileFolder, newName)) {
        // Another tour has that name already: this one gets a free name.
        newName = BareFileName(UniqueProfileFileName(newName));
      }
      const QString source = Unpacked(temp.Path(), oldName);
      if (newName.isEmpty() || !IsSafeStoredName(newName)) {
        result.Incomplete = true;
        newName = oldName;
      } else if (!source.isEmpty() && MoveInto(source, Options.ProfileFolder, newName)) {
        ++result.ProfilesMoved;
        movedAs.insert(oldName.toLower(), newName);
        MoveInto(Unpacked(temp.Path(), JpgName(oldName)), Options.PreviewFolder, JpgName(newName));
        MoveInto(Unpacked(temp.Path(), QLatin1Char('M') + JpgName(oldName)), Options.MapPictureFolder,
                 QLatin1Char('M') + JpgName(newName));
      } else if (result.ProfilesMoved == 0) {
        PlayWarningSound();
        Inform(QStringLiteral("\rArchiv enthält keine KVQ-Dateien!"));
        if (result.Incomplete) Inform(QStringLiteral("\rEs konnten nicht alle KVQ-Dateien extrahiert werden!"));
        return result;
      } else {
        result.Incomplete = true;
      }
    }
    WriteShortString(bytes, offset + TourProfileNameOffset, TourProfileNameCapacity, newName);
    result.NewProfileNames << newName;
  }
  if (result.Incomplete) Inform(QStringLiteral("\rEs konnten nicht alle KVQ-Dateien extrahiert werden!"));

  // The set goes in before its name does: an index line never names a
  // missing file.
  QString error;
  const QString target = IncludeBackslash(Options.DatasFolder) + setName;
  if (ExistsAnyCase(Options.DatasFolder, setName) || !WriteFileAtomically(target, bytes, &error)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          error.isEmpty() ? QStringLiteral("Datei ") + target + QStringLiteral(" kann nicht erstellt werden") : error);
    return result;
  }
  if (!AppendToRecordSetIndex(RecordSetIndexPath().isEmpty()
                                  ? IncludeBackslash(Options.BaseFolder) + Options.IndexFileName
                                  : RecordSetIndexPath(),
                              setName)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("Der Datensatz ") + setName +
                              QStringLiteral(" konnte nicht in den Index eingetragen werden."));
    return result;
  }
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
