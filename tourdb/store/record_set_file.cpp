#include "tourdb/store/record_set_file.h"

#include "model/file_utils.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "model/ui_services.h"
#include "platform/atomic_file.h"
#include "platform/dialog_service.h"
#include "platform/file_lock.h"
#include "platform/format_settings.h"
#include "platform/imaging.h"
#include "platform/path_lookup.h"
#include "tourdb/store/old_record_set_conversion.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/record_set_observer.h"
#include "tourdb/store/repair_copy.h"
#include "tourdb/store/stored_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace {

RecordSetObserver* currentObserver = nullptr;
RecordSetFileWriter fileWriter;
TourProfileSaver profileSaver;

TTotType& Totals() {
  if (!RecordSetTotals) AllocateRecordingModel();
  return *RecordSetTotals;
}

// The system's reason of the last failed write of a set, for the message.
QString lastWriteError;

bool WriteSetFile(const QString& path, const QByteArray& bytes) {
  lastWriteError.clear();
  if (fileWriter) return fileWriter(path, bytes);
  return WriteFileAtomically(path, bytes, &lastWriteError);
}

bool ReadWholeFile(const QString& path, QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  bytes = file.readAll();
  return file.error() == QFileDevice::NoError;
}

// The path of a file that exists, found in any case; empty otherwise.
QString ExistingPath(const QString& path) {
  if (path.isEmpty()) return {};
  const QString found = ResolveCaseInsensitive(path);
  return QFileInfo(found).isFile() ? found : QString();
}

QString CurrentSetPath() { return ExistingPath(RecordSetPath(Options.RecordSetName)); }

void ShowError(const QString& text) { Dialogs().showMessage(DialogKind::Error, QStringLiteral("Fehler"), text); }

void ShowInformation(const QString& text) {
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"), text);
}

// The bytes of a set holding the header and the given records; the gap in
// front of the first tour is zero.
QByteArray BuildSetBytes(const TTotType& totals, const QList<QByteArray>& records) {
  QByteArray bytes = EncodeRecordSetHeader(totals);
  if (records.isEmpty()) return bytes;
  bytes.append(QByteArray(FirstTourOffset - RecordSetHeaderSize, '\0'));
  for (const QByteArray& record : records) bytes.append(record);
  return bytes;
}

// The whole tour records of a set's bytes, in file order.
QList<QByteArray> WholeRecords(const QByteArray& bytes) {
  QList<QByteArray> records;
  const int count = TourRecordCount(bytes.size());
  for (int i = 0; i < count; ++i) records << bytes.mid(FirstTourOffset + i * TourRecordSize, TourRecordSize);
  return records;
}

// Reads the tour recordNumber into CurrentTour; false past the whole records.
bool ReadTourAt(const QString& path, int recordNumber) {
  if (recordNumber < 2 || path.isEmpty()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  if (!file.seek(TourRecordOffset(recordNumber))) return false;
  const QByteArray bytes = file.read(TourRecordSize);
  return DecodeTourRecord(bytes, 0, RecordSetFile().CurrentTour);
}

bool IsAtEnd(const QString& path, int recordNumber) {
  const qint64 size = QFileInfo(path).size();
  return recordNumber < 2 || recordNumber - 1 > TourRecordCount(size);
}

QString StoredProfileName() {
  const QString bare = BareFileName(Options.ProfileFileName);
  const int dot = bare.lastIndexOf(QLatin1Char('.'));
  return (dot > 0 ? bare.left(dot) : bare) + QStringLiteral(".kvq");
}

QString WithExtension(const QString& name, const QString& extension) {
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot > 0 ? name.left(dot) : name) + extension;
}

// A file derived from a tour's profile name in one of the picture folders;
// empty when the name is unsafe or the file is missing.
QString TourFile(const QString& folder, const QString& fileName) {
  if (folder.isEmpty() || !IsSafeStoredName(fileName)) return {};
  return ExistingPath(IncludeBackslash(folder) + fileName);
}

// Reads the set at path for a change: empty when it holds the current format,
// otherwise the German reason (unreadable, or the old-format notice).
QString ReadWritableSet(const QString& path, const QString& name, QByteArray& bytes) {
  if (!ReadWholeFile(path, bytes))
    return QStringLiteral("\rDie Datensatzdatei \"%1\" konnte nicht gelesen werden.").arg(name);
  if (HasRecordSetMagic(bytes)) return {};
  return RecordSetFormatNotice(name, bytes.size());
}

// True when the file ends in part of a tour record, which a rewrite drops.
bool HasTornRecord(const QByteArray& bytes) {
  return bytes.size() > FirstTourOffset && (bytes.size() - FirstTourOffset) % TourRecordSize != 0;
}

// The count and each sum of header that differ from those of the records, as
// German phrases for the message.
QStringList HeaderDifferences(const TTotType& header, const TTotType& records) {
  QStringList differences;
  differences << QStringLiteral("der Kopf zählte %1 Touren, die Datei enthält %2")
                     .arg(header.TourCount)
                     .arg(records.TourCount);
  const auto differ = [&differences](const QString& what, const QString& written, const QString& summed) {
    if (written != summed) differences << QStringLiteral("%1 %2 statt %3").arg(what, written, summed);
  };
  const auto km = [](double value) { return FormatFloat(QStringLiteral("0.00"), value) + QStringLiteral(" km"); };
  const auto metres = [](int value) { return QString::number(value) + QStringLiteral(" m"); };
  // Durations are compared in one form: "01:00:00" and "1:00:00" are the same.
  const auto duration = [](const QString& text) {
    QString normal;
    return CombineDurations(QString(), text, 1, normal) ? normal : text;
  };
  differ(QStringLiteral("Strecke"), km(header.TotalDistance), km(records.TotalDistance));
  differ(QStringLiteral("Dauer"), duration(header.TotalDuration), duration(records.TotalDuration));
  differ(QStringLiteral("Bergauf"), metres(header.TotalAscent), metres(records.TotalAscent));
  differ(QStringLiteral("Bergab"), metres(header.TotalDescent), metres(records.TotalDescent));
  return differences;
}

// Damage a rewrite would otherwise carry on or hide: a torn last record, which
// the rewrite drops, and a header counting other tours than the file holds
// whole records (a set cut at a record boundary, a header alone), whose totals
// then belong to other tours. The set is copied aside first, and header becomes
// the totals of the whole records. Empty when the set may be written (notice
// then tells what was mended and where the copy is); otherwise the reason not
// to write.
QString MendDamagedSet(const QString& path, const QString& name, const QByteArray& bytes, TTotType& header,
                       QString& notice) {
  const bool torn = HasTornRecord(bytes);
  const bool miscounted = header.TourCount != TourRecordCount(bytes.size());
  if (!torn && !miscounted) return {};
  const QString copy = CopyBeforeRepair(path);
  if (copy.isEmpty())
    return (torn ? QStringLiteral("\rDer letzte Tourdatensatz der Datensatzdatei \"%1\" ist unvollständig, ")
                 : QStringLiteral("\rDer Kopf der Datensatzdatei \"%1\" passt nicht zu ihren Tourdatensätzen, "))
               .arg(name) +
           QStringLiteral(
               "und es konnte keine Sicherungskopie angelegt werden.\r\n"
               "Die Datei wurde nicht verändert.");
  notice.clear();
  if (torn)
    notice += QStringLiteral(
                  "\rDer letzte Tourdatensatz der Datensatzdatei \"%1\" war unvollständig "
                  "und wurde entfernt.\r\n")
                  .arg(name);
  if (miscounted) {
    const TTotType summed = TotalsFromRecords(bytes, header);
    notice += (torn ? QString() : QStringLiteral("\r")) +
              QStringLiteral("Der Kopf der Datensatzdatei \"%1\" passte nicht zu ihren Tourdatensätzen: ").arg(name) +
              HeaderDifferences(header, summed).join(QStringLiteral("; ")) +
              QStringLiteral(".\r\nEr wurde aus den Tourdatensätzen neu berechnet.\r\n");
    header = summed;
  }
  notice += RepairCopySentence(copy);
  return {};
}

QString WriteFailureText(const QString& name) {
  QString text = QStringLiteral(
                     "\rDie Datensatzdatei \"%1\" konnte nicht geschrieben werden.\r\n"
                     "Sie ist unverändert geblieben.")
                     .arg(name);
  if (!lastWriteError.isEmpty()) text += QStringLiteral("\r\n") + lastWriteError;
  return text;
}

// A header sum after a tour was added or taken off. A damaged header may
// hold any number: a sum that would leave the stored range stays at its end
// rather than wrap.
int32_t SumWithin(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// The header after one more tour, as storing a tour adds it: sums, extremes
// and the lowest altitude, which the records themselves do not hold.
void AddTourToHeader(TTotType& header, const TTourRecord& tour, int minAltitude) {
  QString duration;
  if (CombineDurations(header.TotalDuration, tour.Duration, 1, duration)) header.TotalDuration = duration;
  header.TotalDistance += tour.Distance;
  header.AvgSpeedSum += tour.AvgSpeed;
  header.AvgHeartRateSum = SumWithin(int64_t(header.AvgHeartRateSum) + tour.AvgHeartRate);
  header.TotalAscent = SumWithin(int64_t(header.TotalAscent) + tour.Ascent);
  header.TotalDescent = SumWithin(int64_t(header.TotalDescent) + tour.Descent);
  if (tour.MaxSpeed > header.MaxSpeed) header.MaxSpeed = tour.MaxSpeed;
  if (tour.PeakHeartRate > header.PeakHeartRate) header.PeakHeartRate = tour.PeakHeartRate;
  if (tour.MaxAltitude > header.MaxAltitude) header.MaxAltitude = tour.MaxAltitude;
  if (minAltitude < header.MinAltitude) header.MinAltitude = minAltitude;
  if (tour.MinTemperature < header.MinTemperature) header.MinTemperature = tour.MinTemperature;
  if (tour.MaxTemperature > header.MaxTemperature) header.MaxTemperature = tour.MaxTemperature;
}

void SetCommands(RecordSetObserver& view, bool hasTours, bool backEnabled) {
  using C = RecordSetCommand;
  for (C command : {C::Random, C::Change, C::Delete, C::LoadTour, C::LogDelete, C::LogSend, C::LogLoad, C::BrowseNext,
                    C::BrowseLast})
    view.EnableCommand(command, hasTours);
  view.EnableCommand(C::BrowseFirst, hasTours && backEnabled);
  view.EnableCommand(C::BrowseBack, hasTours && backEnabled);
}

void SetSearchCommands(RecordSetObserver& view, bool enabled) {
  using C = RecordSetCommand;
  for (C command : {C::Search, C::ExtendedSearch, C::MapSearch, C::SnapSearch}) view.EnableCommand(command, enabled);
}

}  // namespace

RecordSetObserver* CurrentRecordSetObserver() { return currentObserver; }
void SetRecordSetObserver(RecordSetObserver* observer) { currentObserver = observer; }

RecordSetFileState& RecordSetFile() {
  static RecordSetFileState state;
  return state;
}

void SetRecordSetFileWriter(RecordSetFileWriter writer) { fileWriter = std::move(writer); }
void SetTourProfileSaver(TourProfileSaver saver) { profileSaver = std::move(saver); }

QString RecordSetPath(const QString& name) {
  if (!IsSafeStoredName(name) || Options.DatasFolder.isEmpty()) return {};
  return ResolveCaseInsensitive(IncludeBackslash(Options.DatasFolder) + name);
}

bool ReadRecordSetBytes(const QString& name, QByteArray& bytes) {
  const QString path = RecordSetPath(name);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  bytes = file.readAll();
  return true;
}

QString OldRecordSetNotice(const QString& name) {
  return QStringLiteral(
             "\rDie Datensatzdatei \"%1\" hat ein altes Format und kann nicht konvertiert "
             "werden.\r\nSie wird nur angezeigt; Touren können darin weder gespeichert, geändert "
             "noch gelöscht werden.")
      .arg(name);
}

QString RecordSetFormatNotice(const QString& name, qint64 size) {
  // Too short to hold any header, old or new: no format can be judged, and
  // nothing of it can be converted.
  if (size < RecordSetHeaderSize)
    return QStringLiteral(
               "\rDie Datensatzdatei \"%1\" ist mit %2 Bytes kürzer als ihr Kopf (%3 Bytes) und damit "
               "beschädigt.\r\nDie Datei wurde nicht verändert.")
        .arg(name)
        .arg(size)
        .arg(RecordSetHeaderSize);
  return OldRecordSetNotice(name);
}

TTotType TotalsFromRecords(const QByteArray& bytes, const TTotType& header) {
  TTotType sums = InitialRecordSetTotals();
  sums.MinAltitude = header.MinAltitude;
  const int count = TourRecordCount(bytes.size());
  for (int i = 0; i < count; ++i) {
    TTourRecord tour;
    DecodeTourRecord(bytes, FirstTourOffset + i * TourRecordSize, tour);
    sums.TotalAscent = SumWithin(int64_t(sums.TotalAscent) + tour.Ascent);
    sums.TotalDescent = SumWithin(int64_t(sums.TotalDescent) + tour.Descent);
    if (tour.MaxAltitude > sums.MaxAltitude) sums.MaxAltitude = tour.MaxAltitude;
    if (tour.PeakHeartRate > sums.PeakHeartRate) sums.PeakHeartRate = tour.PeakHeartRate;
    if (tour.MaxSpeed > sums.MaxSpeed) sums.MaxSpeed = tour.MaxSpeed;
    if (tour.MinTemperature < sums.MinTemperature) sums.MinTemperature = tour.MinTemperature;
    if (tour.MaxTemperature > sums.MaxTemperature) sums.MaxTemperature = tour.MaxTemperature;
    sums.AvgHeartRateSum = SumWithin(int64_t(sums.AvgHeartRateSum) + tour.AvgHeartRate);
    sums.TotalDistance += tour.Distance;
    sums.AvgSpeedSum += tour.AvgSpeed;
    CombineDurations(sums.TotalDuration, tour.Duration, 1, sums.TotalDuration);
  }
  sums.TourCount = count;
  return sums;
}

QString WidenRecordDate(const QString& date) {
  if (date.size() >= 10 || date.size() < 8) return date;
  bool ok = false;
  const int year = date.mid(6, 2).toInt(&ok);
  if (!ok || date.mid(6, 2).size() != 2) return date;
  return date.left(6) + (year <= 94 ? QStringLiteral("20") : QStringLiteral("19")) + date.mid(6, 2);
}

bool CreateRecordSet(const QString& name) {
  const QString path = RecordSetPath(name);
  const QByteArray bytes = EncodeRecordSetHeader(InitialRecordSetTotals());
  if (path.isEmpty() || !WriteSetFile(path, bytes)) {
    ShowError(QStringLiteral("\rDie Datensatzdatei \"%1\" konnte nicht angelegt werden.").arg(name));
    return false;
  }
  RecordSetFile().HeaderBuffer = bytes;
  return true;
}

bool OpenRecordSet(QStringList* list, bool updateWindow, bool headerOnly) {
  if (!list) return false;
  list->clear();
  RecordSetFileState& state = RecordSetFile();
  TTotType& totals = Totals();
  RecordSetObserver* view = CurrentRecordSetObserver();

  *list = ReadRecordSetIndex(RecordSetIndexPath());
  if (list->isEmpty()) {
    // An index without lines is no index: there is no first set to take.
    if (!headerOnly && view) {
      SetCommands(*view, false, false);
      SetSearchCommands(*view, false);
    }
    totals.TourCount = 0;
    Options.RecordSetName.clear();
    return false;
  }

  if (Options.RecordSetFresh && (Options.RecordSetName.isEmpty() || CurrentSetPath().isEmpty()))
    Options.RecordSetName = list->first();

  const QString path = CurrentSetPath();
  QByteArray bytes;
  if (path.isEmpty() || !ReadWholeFile(path, bytes) || bytes.size() < RecordSetHeaderSize) {
    totals.TourCount = 0;
    if (!headerOnly) ClearTourPage();
    return false;
  }

  state.HeaderBuffer = bytes.left(RecordSetHeaderSize);
  if (!HasRecordSetMagic(state.HeaderBuffer)) {
    if (ConvertOldRecordSet(Options.RecordSetName)) {
      if (!ReadWholeFile(path, bytes) || bytes.size() < RecordSetHeaderSize) {
        totals.TourCount = 0;
        if (!headerOnly) ClearTourPage();
        return false;
      }
    } else if (!headerOnly && !state.OldFormatNoticed.contains(Options.RecordSetName.toUpper())) {
      state.OldFormatNoticed.insert(Options.RecordSetName.toUpper());
      ShowError(OldRecordSetNotice(Options.RecordSetName));
    }
  }
  DecodeRecordSetHeader(state.HeaderBuffer, totals);

  if (updateWindow && view) {
    SetCommands(*view, totals.TourCount > 0, state.RecordIndex > 2);
    SetSearchCommands(*view, true);
  }

  if (!headerOnly) {
    const int count = TourRecordCount(bytes.size());
    if (count == 0) ClearTourPage();
    const QString loaded = StoredProfileName();
    for (int i = 0; i < count; ++i) {
      DecodeTourRecord(bytes, FirstTourOffset + i * TourRecordSize, state.CurrentTour);
      if (!view) continue;
      if (state.ShowFirstTourPending) {
        state.ShowFirstTourPending = false;
        ShowTourRecord(i + 2);
      }
      if (state.CurrentTour.ProfileName.compare(loaded, Qt::CaseInsensitive) == 0) view->EnableTakeOver(false);
    }
  }
  return true;
}

bool WriteRecordSetHeader() {
  const QString path = CurrentSetPath();
  if (path.isEmpty()) return false;
  TTotType& totals = Totals();
  QString failure;
  QByteArray header;
  {
    // The tours are read again under the lock, so none stored by another
    // window meanwhile is lost, and the count is theirs.
    FileLock lock(path);
    QByteArray bytes;
    if (!lock.tryAcquire())
      failure = lock.message();
    else
      failure = ReadWritableSet(path, Options.RecordSetName, bytes);
    if (failure.isEmpty()) {
      TTotType written = totals;
      written.TourCount = TourRecordCount(bytes.size());
      header = EncodeRecordSetHeader(written);
      QByteArray out = header;
      if (bytes.size() > FirstTourOffset) {
        // The gap is written as zeros; the tours stay as they are.
        out.append(QByteArray(FirstTourOffset - RecordSetHeaderSize, '\0'));
        out.append(bytes.mid(FirstTourOffset));
      }
      if (WriteSetFile(path, out))
        totals.TourCount = written.TourCount;
      else
        failure = WriteFailureText(Options.RecordSetName);
    }
  }
  if (!failure.isEmpty()) {
    ShowError(failure);
    return false;
  }
  RecordSetFile().HeaderBuffer = header;
  return true;
}

bool AppendTour() {
  const bool saved = profileSaver ? profileSaver() : [] {
    ProfileSaveAborted = false;
    // A profile that was not written gets no record pointing at it.
    const bool written = SaveProfileIntoProfileFolder();
    return written && !ProfileSaveAborted;
  }();
  if (!saved) return false;

  RecordSetObserver* view = CurrentRecordSetObserver();
  if (view && view->SavePreviewChecked()) {
    QImage preview = view->StoringPreview();
    if (Options.ResampleMode == 1 && !preview.isNull()) {
      const QImage chart = view->ChartPicture();
      if (!chart.isNull()) {
        QImage target(preview.size(), QImage::Format_RGB32);
        try {
          if (ResampleBitmap(chart, target, ResampleFilter::Lanczos, 3.0f)) {
            preview = target;
            view->SetStoringPreview(preview);
          }
        } catch (const std::runtime_error&) {
          // A chart without pixels leaves the preview as it was.
        }
      }
    }
    if (!preview.isNull() && !Options.PreviewFolder.isEmpty()) {
      QDir().mkpath(Options.PreviewFolder);
      const QString file = IncludeBackslash(Options.PreviewFolder) +
                           WithExtension(BareFileName(Options.ProfileFileName), QStringLiteral(".jpg"));
      // The tour is stored without it; the user learns that it is missing.
      QString error;
      if (!SaveJpegFallback(preview, file, &error))
        ShowError(QStringLiteral("\rDas Previewbild ") + QDir::toNativeSeparators(file) +
                  QStringLiteral(" konnte nicht gespeichert werden.") +
                  (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error));
    }
  }

  const QString name = Options.RecordSetName;
  const QString path = CurrentSetPath();
  TTotType& totals = Totals();
  if (path.isEmpty()) {
    ShowError(QStringLiteral("\rDie Datensatzdatei \"%1\" ist nicht vorhanden.").arg(name));
    return false;
  }

  TTourRecord& tour = RecordSetFile().CurrentTour;
  tour = TTourRecord();
  int minAltitude = InitialRecordSetTotals().MinAltitude;
  if (RecordingInfo) {
    const THRMGenType& info = *RecordingInfo;
    tour.TourName = info.TourName;
    tour.Distance = info.Distance;
    // A two-digit year is filed widened, as the record is read back.
    tour.Date = WidenRecordDate(info.Date);
    tour.Duration = info.Duration;
    tour.Level = info.Level;
    tour.Category = info.Category;
    tour.AvgSpeed = info.AvgMovingSpeed > 0.0 ? info.AvgMovingSpeed : info.AvgSpeed;
    tour.MaxSpeed = info.MaxSpeed;
    tour.AvgHeartRate = info.AvgHeartRate;
    tour.PeakHeartRate = info.PeakHeartRate;
    tour.Ascent = info.Ascent;
    tour.Descent = info.Descent;
    tour.MaxAltitude = info.MaxAltitude;
    tour.MinTemperature = info.MinTemperature;
    tour.MaxTemperature = info.MaxTemperature;
    minAltitude = info.MinAltitude;
  }
  tour.ProfileName = StoredProfileName();
  const QByteArray record = EncodeTourRecord(tour);
  // The header adds the values as the record keeps them.
  TTourRecord stored;
  DecodeTourRecord(record, 0, stored);

  QString failure, notice;
  QByteArray bytes;
  TTotType written;
  {
    // Under the lock the set is read again and its header, not the totals in
    // memory, takes the tour: what another window stored meanwhile stays.
    FileLock lock(path);
    if (!lock.tryAcquire())
      failure = lock.message();
    else
      failure = ReadWritableSet(path, name, bytes);
    if (failure.isEmpty()) {
      DecodeRecordSetHeader(bytes, written);
      failure = MendDamagedSet(path, name, bytes, written, notice);
    }
    if (failure.isEmpty()) {
      AddTourToHeader(written, stored, minAltitude);
      // A torn last record counts as the end of the set: the new tour takes
      // its place, and the header counts exactly the records that are written.
      QList<QByteArray> records = WholeRecords(bytes);
      records << record;
      written.TourCount = records.size();
      if (!WriteSetFile(path, BuildSetBytes(written, records))) failure = WriteFailureText(name);
    }
  }
  if (!failure.isEmpty()) {
    ShowError(failure);
    // The totals go back to what the file holds.
    if (bytes.size() >= RecordSetHeaderSize) DecodeRecordSetHeader(bytes, totals);
    return false;
  }
  totals = written;
  RecordSetFile().HeaderBuffer = EncodeRecordSetHeader(written);
  if (!notice.isEmpty()) ShowInformation(notice);
  if (view) view->EnableTakeOver(false);
  return true;
}

void NextRecord(int& recordNumber, bool quiet, QString& profileName) {
  const QString path = CurrentSetPath();
  ++recordNumber;
  if (path.isEmpty() || IsAtEnd(path, recordNumber)) {
    --recordNumber;
    if (quiet)
      profileName = EndOfRecordSetMarker;
    else
      ShowInformation(QStringLiteral("\rLetzter Tourendatensatz erreicht!"));
    return;
  }
  if (!ReadTourAt(path, recordNumber)) return;
  if (quiet)
    profileName = RecordSetFile().CurrentTour.ProfileName;
  else
    ShowTourRecord(recordNumber);
}

void PreviousRecord(int& recordNumber, bool quiet, QString& profileName) {
  if (recordNumber - 1 < 2) {
    recordNumber = 2;
    if (quiet)
      profileName = EndOfRecordSetMarker;
    else
      ShowInformation(QStringLiteral("\rErster Tourdatensatz erreicht!"));
    return;
  }
  --recordNumber;
  if (!ReadTourAt(CurrentSetPath(), recordNumber)) return;
  if (quiet)
    profileName = RecordSetFile().CurrentTour.ProfileName;
  else
    ShowTourRecord(recordNumber);
}

void ShowRecordAt(int& recordNumber) {
  const QString path = CurrentSetPath();
  if (path.isEmpty() || IsAtEnd(path, recordNumber)) return;
  if (ReadTourAt(path, recordNumber)) ShowTourRecord(recordNumber);
}

void ReloadRecordAt(int& recordNumber) {
  // Without the end test; a tour that cannot be read is not shown, so the
  // page never shows the previous tour under a new number.
  if (ReadTourAt(CurrentSetPath(), recordNumber)) ShowTourRecord(recordNumber);
}

void ShowTourRecord(int recordNumber) {
  RecordSetObserver* view = CurrentRecordSetObserver();
  if (!view) return;
  TTourRecord& tour = RecordSetFile().CurrentTour;
  TourPageFields fields;
  fields.Position = QString::number(recordNumber - 1) + QLatin1Char('/') + QString::number(Totals().TourCount);
  fields.TourName = tour.TourName;
  fields.ProfileName = tour.ProfileName;
  tour.Date = WidenRecordDate(tour.Date);
  fields.Date = tour.Date;
  fields.Duration = tour.Duration;
  fields.Distance = FormatFloat(QStringLiteral("0.00"), tour.Distance);
  fields.MaxSpeed = FormatFloat(QStringLiteral("0.00"), tour.MaxSpeed);
  fields.AvgSpeed = FormatFloat(QStringLiteral("0.00"), tour.AvgSpeed);
  fields.MaxAltitude = QString::number(tour.MaxAltitude);
  fields.Ascent = QString::number(tour.Ascent);
  fields.Descent = QString::number(tour.Descent);
  fields.PeakHeartRate = QString::number(tour.PeakHeartRate);
  fields.AvgHeartRate = QString::number(tour.AvgHeartRate);
  fields.Level = QString::number(tour.Level);
  fields.Category = QString::number(tour.Category);
  fields.PeakHeartRateKnown = tour.PeakHeartRate != 0;
  fields.AvgHeartRateKnown = tour.AvgHeartRate != 0;
  view->ShowTourFields(fields);
  view->ShowRatingGlyphs(tour.Level, tour.Category);
  ShowTourLinks(*view, tour.ProfileName);
}

void ShowTourLinks(RecordSetObserver& view, const QString& profileName) {
  const QString preview = TourFile(Options.PreviewFolder, WithExtension(profileName, QStringLiteral(".jpg")));
  const QImage picture = preview.isEmpty() ? QImage() : QImage(preview);
  if (!picture.isNull())
    view.ShowTourPreview(picture, true);
  else
    view.ShowTourPreview(LoadResourceBitmap(QStringLiteral("PREW")), false);
  view.EnableMapButton(
      !TourFile(Options.MapPictureFolder, QLatin1Char('M') + WithExtension(profileName, QStringLiteral(".jpg")))
           .isEmpty());
  view.EnableKmzButton(!TourFile(Options.KmzFolder, WithExtension(profileName, QStringLiteral(".kmz"))).isEmpty());
}

void ClearTourPage() {
  RecordSetObserver* view = CurrentRecordSetObserver();
  if (!view) return;
  view->ShowTourPreview(LoadResourceBitmap(QStringLiteral("PREW")), false);
  TourPageFields fields;
  fields.Position = QStringLiteral("0/0");
  fields.Date = QStringLiteral("30.12.1899");
  view->ShowTourFields(fields);
  view->ShowRatingGlyphs(0, 0);
}

bool DeleteTour(int& recordNumber, const QString& name, const QString& expectedProfileName) {
  const QString path = ExistingPath(RecordSetPath(name));
  if (path.isEmpty()) return false;
  RecordSetFileState& state = RecordSetFile();
  TTotType& totals = Totals();

  // An old set is converted first; the conversion may report, so it runs
  // before the lock is taken.
  QByteArray bytes;
  if (!ReadWholeFile(path, bytes)) {
    ShowError(QStringLiteral("\rDie Tour wurde nicht gelöscht: die Datensatzdatei \"%1\" konnte nicht gelesen werden.")
                  .arg(QDir::toNativeSeparators(path)));
    return false;
  }
  if (bytes.size() < RecordSetHeaderSize) {
    // Shorter than its header: no tour of it can be named, nothing is changed.
    ShowError(QStringLiteral("\rDie Tour wurde nicht gelöscht: die Datensatzdatei \"%1\" ist mit %2 Bytes kürzer "
                             "als ihr Kopf (%3 Bytes) und enthält keine Tour.\r\nDie Datei wurde nicht verändert.")
                  .arg(QDir::toNativeSeparators(path))
                  .arg(bytes.size())
                  .arg(RecordSetHeaderSize));
    return false;
  }
  state.HeaderBuffer = bytes.left(RecordSetHeaderSize);
  if (!HasRecordSetMagic(state.HeaderBuffer)) {
    if (!ConvertOldRecordSet(name) || !ReadWholeFile(path, bytes) || !HasRecordSetMagic(bytes)) {
      ShowError(OldRecordSetNotice(name));
      return false;
    }
  }

  QString failure, notice;
  TTotType after, header;
  TTourRecord removed;
  {
    // The set is read again under the lock: another window may have changed
    // it since it was shown.
    FileLock lock(path);
    if (!lock.tryAcquire())
      failure = lock.message();
    else
      failure = ReadWritableSet(path, name, bytes);
    if (!failure.isEmpty()) {
      lock.release();
      ShowError(failure);
      return false;
    }
    state.HeaderBuffer = bytes.left(RecordSetHeaderSize);
    TTotType read = totals;
    DecodeRecordSetHeader(state.HeaderBuffer, read);

    // Copy every tour but the removed one.
    const QList<QByteArray> records = WholeRecords(bytes);
    const int index = recordNumber - 2;
    if (index >= records.size() && index < read.TourCount) {
      // The header counts the tour, the file holds no record of it (a set
      // cut after its header).
      lock.release();
      ShowError(QStringLiteral("\rDie Tour %1 wurde nicht gelöscht: der Kopf der Datensatzdatei \"%2\" zählt %3 "
                               "Touren, die Datei enthält aber nur %4 vollständige Tourdatensätze.\r\nDie Datei "
                               "wurde nicht verändert.")
                    .arg(recordNumber - 1)
                    .arg(name)
                    .arg(read.TourCount)
                    .arg(records.size()));
      return false;
    }
    if (index < 0 || index >= records.size()) return false;  // no such tour: nothing changes
    DecodeTourRecord(records[index], 0, removed);
    if (!expectedProfileName.isEmpty() && removed.ProfileName.compare(expectedProfileName, Qt::CaseInsensitive) != 0) {
      lock.release();
      ShowError(QStringLiteral("\rDie Tour %1 der Datensatzdatei \"%2\" wurde inzwischen in einem "
                               "anderen Trailvex-Fenster verändert.\r\nEs wurde nichts gelöscht.")
                    .arg(recordNumber - 1)
                    .arg(name));
      return false;
    }
    QList<QByteArray> kept = records;
    kept.removeAt(index);
    // A damaged set is copied aside and its header taken from the records
    // before the tour is taken off it.
    failure = MendDamagedSet(path, name, bytes, read, notice);
    if (!failure.isEmpty()) {
      lock.release();
      ShowError(failure);
      return false;
    }

    // New extremes from the remaining tours.
    double maxSpeed = 0.0, maxTemperature = 0.0, minTemperature = 100.0;
    int peakHeartRate = 0, maxAltitude = 0;
    for (const QByteArray& record : kept) {
      TTourRecord tour;
      DecodeTourRecord(record, 0, tour);
      if (tour.MaxSpeed > maxSpeed) maxSpeed = tour.MaxSpeed;
      if (tour.MaxTemperature > maxTemperature) maxTemperature = tour.MaxTemperature;
      if (tour.MinTemperature < minTemperature) minTemperature = tour.MinTemperature;
      if (tour.PeakHeartRate > peakHeartRate) peakHeartRate = tour.PeakHeartRate;
      if (tour.MaxAltitude > maxAltitude) maxAltitude = tour.MaxAltitude;
    }

    after = read;
    after.TotalDistance -= removed.Distance;
    after.TotalAscent = SumWithin(int64_t(read.TotalAscent) - removed.Ascent);
    after.TotalDescent = SumWithin(int64_t(read.TotalDescent) - removed.Descent);
    after.AvgSpeedSum -= removed.AvgSpeed;
    after.AvgHeartRateSum = SumWithin(int64_t(read.AvgHeartRateSum) - removed.AvgHeartRate);
    CombineDurations(removed.Duration, read.TotalDuration, 0, after.TotalDuration);

    if (kept.isEmpty()) {
      header = InitialRecordSetTotals();
    } else {
      header = after;
      header.TourCount = kept.size();
      header.MaxSpeed = maxSpeed;
      header.PeakHeartRate = peakHeartRate;
      header.MaxAltitude = maxAltitude;
      header.MinTemperature = minTemperature;
      header.MaxTemperature = maxTemperature;
      header.MinAltitude = read.MinAltitude;
    }

    // The shortened set replaces the old one in one atomic write (a unique
    // temporary beside it).
    if (!WriteSetFile(path, BuildSetBytes(header, kept))) failure = WriteFailureText(name);
  }
  if (!failure.isEmpty()) {
    ShowError(failure);
    return false;
  }

  // The totals keep the old count; the callers open the set again.
  totals = after;
  state.HeaderBuffer = EncodeRecordSetHeader(header);
  if (IsSafeStoredName(removed.ProfileName))
    DeleteTourPictures(WithExtension(removed.ProfileName, QStringLiteral(".jpg")));
  PlayWaveResource(12);
  if (!notice.isEmpty()) ShowInformation(notice);
  return true;
}

void InstallRecordSetOpener() {
  SetRecordSetOpener([] {
    QStringList lines;
    return OpenRecordSet(&lines, false, true);
  });
}
