/*
 * Checks the tour count in RecordSetTotals against the whole records in the current record-set
 * file and, on request, rebuilds the totals from those records. CountRecords reads the file, and
 * the repair judges and sums that same byte array. The order is fixed: lock, count, magic check,
 * backup, totals, header. Both public functions rely on the global totals and on the set name in
 * Options, so they act on whatever set is current.
 */
#include "tourdb/store/record_set_repair.h"

#include "model/data_folders.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/dialog_service.h"
#include "platform/file_lock.h"
#include "platform/path_lookup.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/repair_copy.h"
#include "tourdb/store/tour_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {

enum class CountResult { Same, Different, Unreadable, TornRecord };

TTotType& Totals() {
  if (!RecordSetTotals) AllocateRecordingModel();
  return *RecordSetTotals;
}

void Show(DialogKind kind, const QString& text) {
  Dialogs().showMessage(kind, kind == DialogKind::Error ? QStringLiteral("Fehler") : QStringLiteral("Information"),
                        text);
}

// A missing file and a folder of that name both give an empty path, which CountRecords then
// reports as Unreadable.
QString CurrentPath() {
  const QString path = RecordSetPath(Options.RecordSetName);
  return QFileInfo(path).isFile() ? path : QString();
}

CountResult CountRecords(const QString& path, QByteArray& bytes) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return CountResult::Unreadable;
  bytes = file.readAll();
  if (file.error() != QFileDevice::NoError || bytes.size() < RecordSetHeaderSize) return CountResult::Unreadable;
  // A file with no byte past FirstTourOffset holds no tours and passes. Beyond that the remainder
  // decides: 384 bytes leave 192 % 96 = 0, while 400 leave 208 % 96 = 16, a torn record. This test
  // comes before the count, so a torn file is never called Same or Different.
  if (bytes.size() > FirstTourOffset && (bytes.size() - FirstTourOffset) % TourRecordSize != 0)
    return CountResult::TornRecord;
  return TourRecordCount(bytes.size()) != Totals().TourCount ? CountResult::Different : CountResult::Same;
}

struct CursorGuard {
  CursorGuard() { MainWindow().SetCursor(CursorShape::Hourglass); }
  ~CursorGuard() { MainWindow().SetCursor(CursorShape::Default); }
};

}  // namespace

bool CountTourRecords() {
  QByteArray bytes;
  const QString path = CurrentPath();
  if (CountRecords(path, bytes) == CountResult::Unreadable) return false;
  return TourRecordCount(bytes.size()) != Totals().TourCount;
}

int RepairRecordSet() {
  CursorGuard cursor;
  const QString name = Options.RecordSetName;
  const QString path = CurrentPath();
  // Count, copy and header are one change of the set under its lock; every
  // message comes after the lock is let go.
  FileLock lock(path);
  // With no path there is nothing to lock; the count below then reports the file as unreadable.
  if (!path.isEmpty() && !lock.acquire()) return 0;
  // Hides the free Show for the rest of the function, so no message can appear with the lock held.
  // Once it has run the file must not be touched, hence the return after each call.
  auto Show = [&lock](DialogKind kind, const QString& text) {
    lock.release();
    ::Show(kind, text);
  };
  QByteArray bytes;
  switch (CountRecords(path, bytes)) {
    case CountResult::Unreadable:
      Show(DialogKind::Error, QStringLiteral("\rDie Datensatzdatei \"%1\" konnte nicht gelesen werden.").arg(name));
      return 0;
    case CountResult::TornRecord:
      // An incomplete last record is left for the user to decide about; the
      // repair changes nothing.
      Show(DialogKind::Error,
           QStringLiteral("\rDer letzte Tourdatensatz der Datensatzdatei \"%1\" ist unvollständig.\r\n"
                          "Die Datei wurde nicht verändert.")
               .arg(name));
      return 0;
    case CountResult::Same:
      Show(DialogKind::Information, QStringLiteral("Die Datensatzdatei ist konsistent.\r\n\r\n"
                                                   "Es sind keine Reparaturmaßnahmen notwendig."));
      return 0;
    case CountResult::Different:
      break;
  }
  if (!HasRecordSetMagic(bytes)) {
    Show(DialogKind::Error, OldRecordSetNotice(name));
    return 0;
  }

  // The backup comes first; without it nothing is changed.
  const QString backupFolder = IncludeBackslash(Options.DatasFolder) + QStringLiteral("Backup");
  const QString backup = backupFolder + QLatin1Char('/') + QFileInfo(path).fileName();
  // The copy counts only when every byte of it reached the disk; it
  // replaces an older backup in one step.
  QString error;
  // If the folder cannot be made, the copy is not tried and error stays empty, so the message has
  // no second part.
  const bool backedUp = QDir().mkpath(backupFolder) && CopyFileChecked(path, backup, error);
  if (!backedUp) {
    Show(DialogKind::Error, QStringLiteral("\rDie Sicherungskopie der Datensatzdatei \"%1\" konnte nicht angelegt "
                                           "werden.\r\nDie Datei wurde nicht repariert.")
                                    .arg(name) +
                                (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error));
    return 0;
  }

  TTotType& totals = Totals();
  // Serves twice: to undo the totals when the header cannot be written, and to tell how far the
  // old count was off.
  const TTotType before = totals;
  // MinAltitude keeps its value: the tour records hold no minimum altitude.
  const TTotType sums = TotalsFromRecords(bytes, totals);
  const int count = sums.TourCount;
  totals.TourCount = count;
  totals.TotalDuration = sums.TotalDuration;
  totals.TotalDistance = sums.TotalDistance;
  totals.AvgSpeedSum = sums.AvgSpeedSum;
  totals.MaxSpeed = sums.MaxSpeed;
  totals.AvgHeartRateSum = sums.AvgHeartRateSum;
  totals.PeakHeartRate = sums.PeakHeartRate;
  totals.TotalAscent = sums.TotalAscent;
  totals.TotalDescent = sums.TotalDescent;
  totals.MaxAltitude = sums.MaxAltitude;
  totals.MinTemperature = sums.MinTemperature;
  totals.MaxTemperature = sums.MaxTemperature;
  // The last of 3 tours lies at 192 + 2 * 96 = 384. Without the guard a count of 0 would give
  // offset 96, inside the gap before the first tour.
  if (count > 0) DecodeTourRecord(bytes, FirstTourOffset + (count - 1) * TourRecordSize, RecordSetFile().CurrentTour);
  if (!WriteRecordSetHeader()) {
    totals = before;
    return 0;
  }

  // The old count can be too high or too low: 7 in the header and 5 records give 2, and so the
  // plural sentence.
  const int difference = std::abs(before.TourCount - count);
  Show(DialogKind::Information,
       (difference <= 1 ? QStringLiteral("Es wurde %1 Datensatz repariert.").arg(difference)
                        : QStringLiteral("Es wurden %1 Datensätze repariert.").arg(difference)) +
           QStringLiteral("\r\n") + RepairCopySentence(backup));
  return 1;
}
