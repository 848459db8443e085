#include "tourdb/store/record_set_maintenance.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"
#include "platform/file_lock.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/record_set_names.h"
#include "tourdb/store/stored_names.h"
#include "tourdb/store/tour_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The system's reason of the index write that failed, on a line of its own.
QString WithReason() {
  const QString reason = LastRecordSetIndexError();
  return reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason;
}

constexpr int kCreateSound = 8;
constexpr int kDeleteSound = 12;

RecordSetFileRemover fileRemover;

bool RemoveSetFile(const QString& path) { return fileRemover ? fileRemover(path) : QFile::remove(path); }

// The profile names of the set's whole tour records, in file order; a short
// last record or an unreadable file ends the list.
QStringList TourProfileNames(const QString& path) {
  QStringList names;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return names;
  const QByteArray bytes = file.readAll();
  const int count = TourRecordCount(bytes.size());
  for (int k = 0; k < count; ++k) {
    TTourRecord record;
    if (!DecodeTourRecord(bytes, FirstTourOffset + k * TourRecordSize, record)) break;
    names << record.ProfileName;
  }
  return names;
}

QString PreviewNameOf(const QString& profileName) {
  const int dot = profileName.lastIndexOf(QLatin1Char('.'));
  return (dot < 0 ? profileName : profileName.left(dot)) + QStringLiteral(".jpg");
}

}  // namespace

void SetRecordSetFileRemover(RecordSetFileRemover remover) { fileRemover = std::move(remover); }

NewRecordSetResult AddRecordSet(const QString& typedName) {
  const RecordSetNameCheck check = CheckNewRecordSetName(typedName);
  if (check != RecordSetNameCheck::Ok) {
    ReportRecordSetName(check);
    return NewRecordSetResult::NameRefused;
  }
  if (Options.DatasFolder.isEmpty() || !QDir().mkpath(Options.DatasFolder)) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                          QStringLiteral("\rDer Datenordner kann nicht angelegt werden!"));
    return NewRecordSetResult::FileFailed;
  }
  const QString name = typedName + QStringLiteral(".dat");
  if (!ExistingFileAnyCase(IncludeBackslash(Options.DatasFolder) + name).isEmpty()) {
    ReportRecordSetName(RecordSetNameCheck::Exists);
    return NewRecordSetResult::Exists;
  }
  PlayWaveResource(kCreateSound);
  if (!CreateRecordSet(name)) return NewRecordSetResult::FileFailed;
  NewRecordSetResult result = NewRecordSetResult::Created;
  if (!AppendToRecordSetIndex(RecordSetIndexPath(), name)) {
    Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"),
                          QStringLiteral("Datensatzdatei konnte nicht angelegt werden!") + WithReason());
    result = NewRecordSetResult::CreatedWithoutIndex;
  }
  Options.RecordSetName = name;
  return result;
}

RecordSetRemoval RemoveRecordSet(const QString& name) {
  RecordSetRemoval removal;
  if (!IsRecordSetIndexName(name)) return removal;
  PlayWaveResource(kDeleteSound);

  const QString path = RecordSetPath(name);
  if (!path.isEmpty() && QFileInfo(path).isFile()) {
    // The pictures go only after the file: when it cannot be deleted the set
    // stays whole, with every picture it points to.
    // Under the set's lock, so that no store of another window is under way.
    FileLock lock(path);
    if (!lock.acquire()) return removal;
    const QStringList profiles = TourProfileNames(path);
    const bool removed = RemoveSetFile(path);
    lock.release();
    if (!removed) {
      Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"),
                            QStringLiteral("\rDie Datensatzdatei '%1' kann nicht gelöscht werden!").arg(name));
      return removal;
    }
    for (const QString& profile : profiles)
      if (IsSafeStoredName(profile)) DeleteTourPictures(PreviewNameOf(profile));
  }
  removal.Removed = true;

  const QString indexPath = RecordSetIndexPath();
  if (!indexPath.isEmpty() && QFileInfo(indexPath).isFile()) {
    // Every line of the name goes: none may point at the deleted file. The
    // index is changed as it is now, with sets another window added.
    const bool written = RemoveFromRecordSetIndex(indexPath, name);
    QStringList names = ReadRecordSetIndex(indexPath);
    names.removeIf([&name](const QString& n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
    SortRecordSetNames(names);
    removal.RemainingNames = names;
    if (!written)
      Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"),
                            QStringLiteral("\rDie Indexdatei konnte nicht geschrieben werden!") + WithReason());
    if (names.isEmpty() && RecordSetTotals) {
      *RecordSetTotals = TTotType{};
      RecordSetTotals->Magic = RecordSetMagic;
      RecordSetTotals->TotalDuration = QStringLiteral("00:00:00");
    }
  }
  Options.RecordSetName = removal.RemainingNames.isEmpty() ? QString() : removal.RemainingNames.first();
  return removal;
}
