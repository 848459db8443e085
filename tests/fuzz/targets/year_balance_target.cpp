// The year balance file (45,405 bytes). Byte 0, bit 0: the rest is the data
// as it is (usually short: the decoder must refuse it); clear: bytes 1..2
// give an offset into a new file's image and the rest overlays the image from
// there (wrapping), so that every field can be reached. Decoded, encoded and
// decoded again, the record is the same; the encoded image keeps the bytes of
// every field, and encoding once more gives the same image.

#include <cstring>

#include "field_bytes.h"
#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "tourdb/store/year_balance_record.h"

namespace {

constexpr const char* kTarget = "year-balance";

template <class T>
bool SameDays(const TYearDays<T>& a, const TYearDays<T>& b, int& slot) {
  for (int m = 0; m < 12; ++m)
    for (int d = 0; d < 31; ++d) {
      bool same = false;
      if constexpr (std::is_floating_point_v<T>)
        same = std::memcmp(&a[m][d], &b[m][d], sizeof(T)) == 0 || (a[m][d] != a[m][d] && b[m][d] != b[m][d]);
      else
        same = a[m][d] == b[m][d];
      if (!same) {
        slot = m * 31 + d;
        return false;
      }
    }
  return true;
}

void CompareRecords(const TYearBalanceType& a, const TYearBalanceType& b) {
  FUZZ_CHECK(kTarget, a.Magic == b.Magic, QStringLiteral("magic \"%1\" became \"%2\"").arg(a.Magic, b.Magic));
  FUZZ_CHECK(kTarget, a.Header == b.Header, QStringLiteral("the header bytes changed"));
  FUZZ_CHECK(kTarget, a.Reserved == b.Reserved, QStringLiteral("the reserved bytes changed"));
  int slot = -1;
#define SAME_DAYS(field)                                \
  FUZZ_CHECK(kTarget, SameDays(a.field, b.field, slot), \
             QStringLiteral("%1 of slot %2 changed on the round trip").arg(QLatin1String(#field)).arg(slot))
  SAME_DAYS(Comment);
  SAME_DAYS(Duration);
  SAME_DAYS(ProfileName);
  SAME_DAYS(AvgHeartRate);
  SAME_DAYS(Distance);
  SAME_DAYS(Ascent);
  SAME_DAYS(AvgSpeed);
  SAME_DAYS(ZoneHeartRate);
  SAME_DAYS(Weight);
  SAME_DAYS(Temperature);
  SAME_DAYS(RestingHeartRate);
  SAME_DAYS(Mood);
  SAME_DAYS(Weather);
  SAME_DAYS(Overtraining);
  SAME_DAYS(Supercompensation);
  SAME_DAYS(EventMarker);
#undef SAME_DAYS
}

// Every field of the file, slot by slot (made once: 5,954 of them).
const QList<FieldSpan>& FileFields() {
  static const QList<FieldSpan> all = [] {
    namespace O = YearBalanceOffset;
    QList<FieldSpan> fields;
    fields << FieldSpan{"Magic", O::Magic, 5, true, false} << FieldSpan{"Header", O::Header, 15, false, false};
    for (int s = 0; s < 372; ++s) {
      fields << FieldSpan{"Comment", O::Comment + s * 56, 55, true, false}
             << FieldSpan{"Duration", O::Duration + s * 10, 9, true, false}
             << FieldSpan{"ProfileName", O::ProfileName + s * 21, 20, true, false}
             << FieldSpan{"AvgHeartRate", O::AvgHeartRate + s * 2, 2, false, false}
             << FieldSpan{"Distance", O::Distance + s * 4, 4, false, true}
             << FieldSpan{"Ascent", O::Ascent + s * 4, 4, false, false}
             << FieldSpan{"AvgSpeed", O::AvgSpeed + s * 4, 4, false, true}
             << FieldSpan{"ZoneHeartRate", O::ZoneHeartRate + s * 2, 2, false, false}
             << FieldSpan{"Weight", O::Weight + s * 4, 4, false, true}
             << FieldSpan{"Temperature", O::Temperature + s * 4, 4, false, true}
             << FieldSpan{"RestingHeartRate", O::RestingHeartRate + s, 1, false, false}
             << FieldSpan{"Mood", O::Mood + s, 1, false, false} << FieldSpan{"Weather", O::Weather + s, 1, false, false}
             << FieldSpan{"Overtraining", O::Overtraining + s, 1, false, false}
             << FieldSpan{"Supercompensation", O::Supercompensation + s, 1, false, false}
             << FieldSpan{"EventMarker", O::EventMarker + s, 1, false, false};
    }
    fields << FieldSpan{"Reserved", O::Reserved, 1860, false, false};
    return fields;
  }();
  return all;
}

}  // namespace

int FuzzYearBalance(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  QByteArray image;
  if (data[0] & 1) {
    image = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
  } else {
    // A new file's image is the same for every input: made once.
    static const QByteArray newFile = EncodeYearBalance(NewYearBalance());
    FUZZ_CHECK(kTarget, newFile.size() == YearBalanceFileSize,
               QStringLiteral("a new file has %1 bytes").arg(newFile.size()));
    image = newFile;
    const int offset = size >= 3 ? (data[1] | (data[2] << 8)) * 7 % YearBalanceFileSize : 0;
    for (size_t i = 3; i < size; ++i) image[(offset + qsizetype(i - 3)) % YearBalanceFileSize] = char(data[i]);
  }

  TYearBalanceType record = NewYearBalance();
  const bool decoded = DecodeYearBalance(image, record);
  FUZZ_CHECK(kTarget, decoded == (image.size() >= YearBalanceFileSize),
             QStringLiteral("%1 bytes were %2").arg(image.size()).arg(decoded ? "taken" : "refused"));
  if (!decoded) return 0;

  const QByteArray written = EncodeYearBalance(record);
  FUZZ_CHECK(kTarget, written.size() == YearBalanceFileSize,
             QStringLiteral("the record was written as %1 bytes").arg(written.size()));
  CheckFieldBytes(kTarget, FileFields(), image, written, 0, QStringLiteral("whole file"));

  TYearBalanceType again = NewYearBalance();
  FUZZ_CHECK(kTarget, DecodeYearBalance(written, again), QStringLiteral("the written file does not decode"));
  CompareRecords(record, again);
  FUZZ_CHECK(kTarget, EncodeYearBalance(again) == written, QStringLiteral("a second encoding gives other bytes"));

  // One day written into the original image changes only that day's slot.
  const int month = 1 + data[0] / 2 % 12;
  const int day = 1 + data[0] / 24 % 31;
  QByteArray dayImage = image.left(YearBalanceFileSize);
  FUZZ_CHECK(kTarget, EncodeYearBalanceDay(dayImage, again, month, day),
             QStringLiteral("day %1.%2 could not be written").arg(day).arg(month));
  TYearBalanceType dayRecord = NewYearBalance();
  FUZZ_CHECK(kTarget, DecodeYearBalance(dayImage, dayRecord),
             QStringLiteral("the image with one day written does not decode"));
  CompareRecords(record, dayRecord);
  return 0;
}
