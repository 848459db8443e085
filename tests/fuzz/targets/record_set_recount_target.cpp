// Record sets whose header may not match their tour records, recounted and
// mended as the program does it. Byte 0:
//   bit 0 clear  the repair command (RepairRecordSet): the header taken
//                from the records after a backup copy
//   bit 0 set    a tour deleted (DeleteTour), which copies a damaged set
//                aside and recounts its header first; bits 1..7 choose the
//                tour (2 is the first)
// The rest is the set file. Before either, the recount itself
// (TotalsFromRecords) is checked: it counts the whole records and does not
// depend on the header but for its lowest altitude, and its header survives
// being written and read.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/options.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_repair.h"
#include "tourdb/store/tour_record.h"

namespace {

constexpr const char* kTarget = "record-set-recount";

QByteArray ReadWhole(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The tour records after the header, as whole records.
QByteArray Records(const QByteArray& bytes) {
  const int count = TourRecordCount(bytes.size());
  return bytes.mid(FirstTourOffset, qsizetype(count) * TourRecordSize);
}

// The integer sums and the count, which a recount must give exactly.
bool SameCounts(const TTotType& a, const TTotType& b) {
  return a.TourCount == b.TourCount && a.TotalAscent == b.TotalAscent && a.TotalDescent == b.TotalDescent &&
         a.AvgHeartRateSum == b.AvgHeartRateSum && a.PeakHeartRate == b.PeakHeartRate &&
         a.MaxAltitude == b.MaxAltitude && a.TotalDuration == b.TotalDuration;
}

void CheckRecount(const QByteArray& file) {
  TTotType header = InitialRecordSetTotals();
  DecodeRecordSetHeader(file, header);
  const TTotType recount = TotalsFromRecords(file, header);
  FUZZ_CHECK(kTarget, recount.TourCount == TourRecordCount(file.size()),
             QStringLiteral("%1 tours recounted in a file of %2 whole records")
                 .arg(recount.TourCount)
                 .arg(TourRecordCount(file.size())));
  FUZZ_CHECK(kTarget, recount.MinAltitude == header.MinAltitude,
             QStringLiteral("the recount changed the lowest altitude, which no record holds"));
  TTotType other = InitialRecordSetTotals();
  other.TourCount = header.TourCount + 1;
  other.TotalAscent = 12345;
  other.TotalDuration = QStringLiteral("12:34:56");
  FUZZ_CHECK(kTarget, SameCounts(TotalsFromRecords(file, other), recount),
             QStringLiteral("the recount depends on the header it replaces"));
  FUZZ_CHECK(kTarget, recount.TotalAscent >= 0 && recount.TotalDescent >= 0 && recount.AvgHeartRateSum >= 0,
             QStringLiteral("a recounted sum is negative (ascent %1, descent %2)")
                 .arg(recount.TotalAscent)
                 .arg(recount.TotalDescent));
  TTotType again = InitialRecordSetTotals();
  FUZZ_CHECK(kTarget, DecodeRecordSetHeader(EncodeRecordSetHeader(recount), again),
             QStringLiteral("the recounted header does not decode"));
  FUZZ_CHECK(kTarget, again.TourCount == recount.TourCount,
             QStringLiteral("the recounted header was written with %1 tours, read back with %2")
                 .arg(recount.TourCount)
                 .arg(again.TourCount));
}

// After a change the set is whole: no torn record, and a header that counts
// its records.
void CheckWholeSet(const QByteArray& after, const char* what) {
  FUZZ_CHECK(kTarget, after.size() >= RecordSetHeaderSize && HasRecordSetMagic(after),
             QStringLiteral("%1 left a set without a current header (%2 bytes)").arg(QLatin1String(what)).arg(after.size()));
  FUZZ_CHECK(kTarget, after.size() <= FirstTourOffset || (after.size() - FirstTourOffset) % TourRecordSize == 0,
             QStringLiteral("%1 left a torn record").arg(QLatin1String(what)));
  TTotType header = InitialRecordSetTotals();
  DecodeRecordSetHeader(after, header);
  FUZZ_CHECK(kTarget, header.TourCount == TourRecordCount(after.size()),
             QStringLiteral("%1 left a header of %2 tours over %3 records")
                 .arg(QLatin1String(what))
                 .arg(header.TourCount)
                 .arg(TourRecordCount(after.size())));
}

}  // namespace

int FuzzRecordSetRecount(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const uint8_t selector = data[0];
  const QByteArray file = FuzzBytes(data + 1, size - 1);
  CheckRecount(file);

  FuzzFolder folder;
  if (!folder.IsValid()) return 0;
  // Every folder the store may touch lies in the scratch folder.
  Options.DatasFolder = Options.ProfileFolder = Options.BaseFolder = folder.Path();
  Options.PreviewFolder = Options.MapPictureFolder = Options.KmzFolder = Options.PictureFolder = folder.Path();
  const QString name = QStringLiteral("Touren.dat");
  if (!folder.Write(name, file)) return 0;
  Options.RecordSetName = name;
  const QString path = folder.File(name);
  const bool current = file.size() >= RecordSetHeaderSize && HasRecordSetMagic(file);

  if (!(selector & 1)) {
    // As the window opens the set: its header is the totals the repair
    // checks against.
    *RecordSetTotals = InitialRecordSetTotals();
    DecodeRecordSetHeader(file, *RecordSetTotals);
    const int repaired = RepairRecordSet();
    const QByteArray after = ReadWhole(path);
    if (repaired == 0) {
      FUZZ_CHECK(kTarget, after == file, QStringLiteral("a repair that reported nothing repaired changed the set"));
      return 0;
    }
    FUZZ_CHECK(kTarget, current, QStringLiteral("a set without a current header was repaired"));
    CheckWholeSet(after, "the repair");
    FUZZ_CHECK(kTarget, Records(after) == Records(file), QStringLiteral("the repair changed the tour records"));
    FUZZ_CHECK(kTarget, ReadWhole(folder.File(QStringLiteral("Backup/")) + name) == file,
               QStringLiteral("the backup copy is not the set as it was"));
    TTotType header = InitialRecordSetTotals();
    DecodeRecordSetHeader(after, header);
    FUZZ_CHECK(kTarget, SameCounts(header, TotalsFromRecords(after, header)),
               QStringLiteral("the repaired header is not the recount of its records"));
    // Once repaired the set is consistent.
    *RecordSetTotals = header;
    FUZZ_CHECK(kTarget, !CountTourRecords(), QStringLiteral("the repaired set still counts other tours"));
    return 0;
  }

  int number = 2 + (selector >> 1);
  const bool deleted = DeleteTour(number, name);
  const QByteArray after = ReadWhole(path);
  if (!deleted) {
    // Refused (old format, no such tour, unreadable): nothing changed.
    if (current) FUZZ_CHECK(kTarget, after == file, QStringLiteral("a refused deletion changed the set"));
    return 0;
  }
  CheckWholeSet(after, "the deletion");
  const QByteArray before = Records(file);
  const int index = (selector >> 1);
  QByteArray expected = before;
  expected.remove(qsizetype(index) * TourRecordSize, TourRecordSize);
  FUZZ_CHECK(kTarget, Records(after) == expected,
             QStringLiteral("the deletion of tour %1 did not leave the other records as they were").arg(index + 2));
  TTotType header = InitialRecordSetTotals();
  DecodeRecordSetHeader(file, header);
  if (current && header.TourCount != TourRecordCount(file.size())) {
    // A miscounted set was recounted before the tour came off: the sums of
    // its header are those of the records left.
    TTotType written = InitialRecordSetTotals();
    DecodeRecordSetHeader(after, written);
    const TTotType left = TotalsFromRecords(after, written);
    FUZZ_CHECK(kTarget,
               written.TotalAscent == left.TotalAscent && written.TotalDescent == left.TotalDescent &&
                   written.AvgHeartRateSum == left.AvgHeartRateSum,
               QStringLiteral("after a recount and the deletion the header sums ascent %1, descent %2; the "
                              "records left %3, %4")
                   .arg(written.TotalAscent)
                   .arg(written.TotalDescent)
                   .arg(left.TotalAscent)
                   .arg(left.TotalDescent));
  }
  return 0;
}
