// Record-set files with the whole input as the file: the 72-byte header
// (totals) and the 96-byte tour records from byte 192 on. Each part decoded,
// encoded and decoded again is the same; an encoded tour record keeps the
// bytes of every field; encoding once more gives the same bytes.

#include <cmath>

#include "field_bytes.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/record_set_totals.h"
#include "tourdb/store/tour_record.h"

namespace {

constexpr const char* kTarget = "record-set";

// Arbitrary input bytes can decode to NaN, which is unequal even to itself, so a plain == would
// report a value that survived the round trip as changed. Zeros of opposite sign count as equal
// here; the comparisons of encoded bytes are stricter.
bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// All totals go into one check, so a failure does not say which of them differs; only the two
// durations appear in the message.
void CompareTotals(const TTotType& a, const TTotType& b) {
  FUZZ_CHECK(kTarget,
             a.TourCount == b.TourCount && SameNumber(a.TotalDistance, b.TotalDistance) &&
                 a.TotalDuration == b.TotalDuration && SameNumber(a.AvgSpeedSum, b.AvgSpeedSum) &&
                 SameNumber(a.MaxSpeed, b.MaxSpeed) && a.AvgHeartRateSum == b.AvgHeartRateSum &&
                 a.PeakHeartRate == b.PeakHeartRate && a.TotalAscent == b.TotalAscent &&
                 a.TotalDescent == b.TotalDescent && a.MaxAltitude == b.MaxAltitude && a.MinAltitude == b.MinAltitude &&
                 SameNumber(a.MinTemperature, b.MinTemperature) && SameNumber(a.MaxTemperature, b.MaxTemperature),
             QStringLiteral("the header's totals changed on the round trip (duration \"%1\" / \"%2\")")
                 .arg(a.TotalDuration, b.TotalDuration));
}

// Checks field by field so that a failure names the field or group that changed. The number only
// serves the message and does not take part in the comparison.
void CompareTours(const TTourRecord& a, const TTourRecord& b, int number) {
  const auto what = [number](const char* field) {
    return QStringLiteral("%1 of tour %2 changed on the round trip").arg(QLatin1String(field)).arg(number);
  };
  FUZZ_CHECK(kTarget, a.TourName == b.TourName, what("TourName"));
  FUZZ_CHECK(kTarget, a.ProfileName == b.ProfileName, what("ProfileName"));
  FUZZ_CHECK(kTarget, SameNumber(a.Distance, b.Distance), what("Distance"));
  FUZZ_CHECK(kTarget, a.Date == b.Date, what("Date"));
  FUZZ_CHECK(kTarget, a.Duration == b.Duration, what("Duration"));
  FUZZ_CHECK(kTarget, a.Level == b.Level && a.Category == b.Category, what("Level/Category"));
  FUZZ_CHECK(kTarget, SameNumber(a.AvgSpeed, b.AvgSpeed) && SameNumber(a.MaxSpeed, b.MaxSpeed), what("speeds"));
  FUZZ_CHECK(kTarget, a.AvgHeartRate == b.AvgHeartRate && a.PeakHeartRate == b.PeakHeartRate, what("heart rates"));
  FUZZ_CHECK(kTarget, a.Ascent == b.Ascent && a.Descent == b.Descent && a.MaxAltitude == b.MaxAltitude,
             what("altitudes"));
  FUZZ_CHECK(kTarget, SameNumber(a.MinTemperature, b.MinTemperature) && SameNumber(a.MaxTemperature, b.MaxTemperature),
             what("temperatures"));
}

// The layout is written out by hand, so a change to the record format has to be made here too.
// After each name come the start within the record and the size. A text is followed one byte later
// than its size suggests: TourName starts at 0 with size 20 and ProfileName at 21, Date at 48 with
// size 10 and Duration at 59. The last entry ends at 92 + 4 = 96, the record size.
const QList<FieldSpan>& TourFields() {
  static const QList<FieldSpan> fields{{"TourName", 0, 20, true, false},       {"ProfileName", 21, 20, true, false},
                                       {"Distance", 44, 4, false, true},       {"Date", 48, 10, true, false},
                                       {"Duration", 59, 8, true, false},       {"Level", 68, 1, false, false},
                                       {"Category", 69, 1, false, false},      {"AvgSpeed", 72, 4, false, true},
                                       {"MaxSpeed", 76, 4, false, true},       {"AvgHeartRate", 80, 1, false, false},
                                       {"PeakHeartRate", 81, 1, false, false}, {"Ascent", 82, 2, false, false},
                                       {"Descent", 84, 2, false, false},       {"MaxAltitude", 86, 2, false, false},
                                       {"MinTemperature", 88, 4, false, true}, {"MaxTemperature", 92, 4, false, true}};
  return fields;
}

}  // namespace

int FuzzRecordSet(const uint8_t* data, size_t size) {
  FuzzInit();
  const QByteArray file = FuzzBytes(data, size);

  TTotType totals = InitialRecordSetTotals();
  const bool current = DecodeRecordSetHeader(file, totals);
  // The check goes one way only: a header taken as current must have the magic, but one with the
  // magic may still be refused.
  FUZZ_CHECK(kTarget, !current || HasRecordSetMagic(file),
             QStringLiteral("a header without \"KVQ1\" was taken as the current format"));
  // Depends on the size alone, not on the decoder's verdict: totals from a refused header, or the
  // initial ones, must survive the round trip as well.
  if (file.size() >= RecordSetHeaderSize) {
    const QByteArray header = EncodeRecordSetHeader(totals);
    FUZZ_CHECK(kTarget, header.size() == RecordSetHeaderSize,
               QStringLiteral("the header was written as %1 bytes").arg(header.size()));
    FUZZ_CHECK(kTarget, HasRecordSetMagic(header), QStringLiteral("a written header lacks \"KVQ1\""));
    // Starts from fresh totals, so that a value missing from the written bytes is not hidden by
    // the one decoded before.
    TTotType again = InitialRecordSetTotals();
    FUZZ_CHECK(kTarget, DecodeRecordSetHeader(header, again), QStringLiteral("a written header does not decode"));
    CompareTotals(totals, again);
    FUZZ_CHECK(kTarget, EncodeRecordSetHeader(again) == header,
               QStringLiteral("a second encoding of the header gives other bytes"));
  } else {
    FUZZ_CHECK(kTarget, !current, QStringLiteral("a header of %1 bytes was taken").arg(file.size()));
  }

  const int count = TourRecordCount(file.size());
  // The size test keeps short files from giving a negative count: 0 bytes would give -192 / 96 =
  // -2. A file of 287 bytes holds no tour, 288 bytes one, and 479 bytes two, because a torn record
  // is not counted.
  FUZZ_CHECK(
      kTarget,
      count ==
          (file.size() < FirstTourOffset + TourRecordSize ? 0 : int((file.size() - FirstTourOffset) / TourRecordSize)),
      QStringLiteral("%1 tours counted in %2 bytes").arg(count).arg(file.size()));
  for (int k = 0; k < count; ++k) {
    // Tour numbers start at 2, so k = 0 is tour 2 at byte 192 and k = 1 is tour 3 at byte 288.
    const int number = k + 2;
    const int offset = int(TourRecordOffset(number));
    TTourRecord tour;
    FUZZ_CHECK(kTarget, DecodeTourRecord(file, offset, tour),
               QStringLiteral("tour %1 inside the file does not decode").arg(number));
    const QByteArray written = EncodeTourRecord(tour);
    FUZZ_CHECK(kTarget, written.size() == TourRecordSize,
               QStringLiteral("tour %1 was written as %2 bytes").arg(number).arg(written.size()));
    // Compares with the input's own bytes, which finds a field that decoder and encoder get wrong
    // in matching ways and that a comparison of values would miss.
    CheckFieldBytes(kTarget, TourFields(), file.mid(offset, TourRecordSize), written, 0,
                    QStringLiteral("tour %1").arg(number));
    TTourRecord again;
    FUZZ_CHECK(kTarget, DecodeTourRecord(written, 0, again),
               QStringLiteral("written tour %1 does not decode").arg(number));
    CompareTours(tour, again, number);
    FUZZ_CHECK(kTarget, EncodeTourRecord(again) == written,
               QStringLiteral("a second encoding of tour %1 gives other bytes").arg(number));
  }
  // A short last record is the end: it does not decode.
  TTourRecord past;
  // The last whole record has number count + 1, so count + 2 is the one behind it. With 300 bytes,
  // count is 1 and tour 3 would start at 288, where only 12 bytes are left.
  FUZZ_CHECK(kTarget, !DecodeTourRecord(file, int(TourRecordOffset(count + 2)), past),
             QStringLiteral("a record behind the last whole one decoded"));
  return 0;
}
