/*
 * Converts a record set's totals to and from a fixed 72-byte header and does the clock-text
 * arithmetic on their duration. Encoder and decoder share one table of offsets, so moving a field
 * there changes both directions together and makes existing files unreadable. Texts are stored as
 * a length byte followed by their characters, and bytes between fields stay zero from the buffer's
 * initial fill.
 */
#include "model/record_set_totals.h"

#include "model/time_utils.h"
#include "platform/binary_codec.h"

namespace {
// A capacity counts characters without the length byte: the magic takes bytes 0 to 4 and the
// duration 16 to 28, so the next fields can start at 8 and 32. The last single, at 68, ends
// exactly at byte 72.
constexpr int MagicOffset = 0, MagicCapacity = 4;
constexpr int TourCountOffset = 8;
constexpr int TotalDistanceOffset = 12;
constexpr int TotalDurationOffset = 16, TotalDurationCapacity = 12;
constexpr int AvgSpeedSumOffset = 32;
constexpr int MaxSpeedOffset = 36;
constexpr int AvgHeartRateSumOffset = 40;
constexpr int PeakHeartRateOffset = 44;
constexpr int TotalAscentOffset = 48;
constexpr int TotalDescentOffset = 52;
constexpr int MaxAltitudeOffset = 56;
constexpr int MinAltitudeOffset = 60;
constexpr int MinTemperatureOffset = 64;
constexpr int MaxTemperatureOffset = 68;
}  // namespace

TTotType InitialRecordSetTotals() {
  TTotType totals;
  totals.Magic = RecordSetMagic;
  totals.TotalDuration = QStringLiteral("00:00:00");
  totals.MinAltitude = 9999;
  totals.MinTemperature = 90.0;
  totals.MaxTemperature = -40.0;
  return totals;
}

bool HasRecordSetMagic(const QByteArray& header) {
  return header.size() >= 5 && header.startsWith(QByteArrayLiteral("\x04KVQ1"));
}

QByteArray EncodeRecordSetHeader(const TTotType& totals) {
  QByteArray bytes(RecordSetHeaderSize, '\0');
  // The constant is written, not totals.Magic, so a set decoded with another magic is saved as a
  // current one.
  WriteShortString(bytes, MagicOffset, MagicCapacity, RecordSetMagic);
  WriteI32(bytes, TourCountOffset, totals.TourCount);
  // A single keeps about seven digits: 123456.789 km is stored as 123456.7890625.
  WriteSingle(bytes, TotalDistanceOffset, static_cast<float>(totals.TotalDistance));
  WriteShortString(bytes, TotalDurationOffset, TotalDurationCapacity, totals.TotalDuration);
  WriteSingle(bytes, AvgSpeedSumOffset, static_cast<float>(totals.AvgSpeedSum));
  WriteSingle(bytes, MaxSpeedOffset, static_cast<float>(totals.MaxSpeed));
  WriteI32(bytes, AvgHeartRateSumOffset, totals.AvgHeartRateSum);
  WriteU8(bytes, PeakHeartRateOffset, static_cast<uint8_t>(totals.PeakHeartRate & 0xFF));
  WriteI32(bytes, TotalAscentOffset, totals.TotalAscent);
  WriteI32(bytes, TotalDescentOffset, totals.TotalDescent);
  WriteU16(bytes, MaxAltitudeOffset, static_cast<uint16_t>(totals.MaxAltitude & 0xFFFF));
  WriteI32(bytes, MinAltitudeOffset, totals.MinAltitude);
  WriteSingle(bytes, MinTemperatureOffset, static_cast<float>(totals.MinTemperature));
  WriteSingle(bytes, MaxTemperatureOffset, static_cast<float>(totals.MaxTemperature));
  return bytes;
}

bool DecodeRecordSetHeader(const QByteArray& header, TTotType& totals) {
  if (header.size() < RecordSetHeaderSize) return false;
  totals.Magic = ReadShortString(header, MagicOffset, MagicCapacity);
  totals.TourCount = ReadI32(header, TourCountOffset);
  totals.TotalDistance = ReadSingle(header, TotalDistanceOffset);
  totals.TotalDuration = ReadShortString(header, TotalDurationOffset, TotalDurationCapacity);
  totals.AvgSpeedSum = ReadSingle(header, AvgSpeedSumOffset);
  totals.MaxSpeed = ReadSingle(header, MaxSpeedOffset);
  totals.AvgHeartRateSum = ReadI32(header, AvgHeartRateSumOffset);
  totals.PeakHeartRate = ReadU8(header, PeakHeartRateOffset);
  totals.TotalAscent = ReadI32(header, TotalAscentOffset);
  totals.TotalDescent = ReadI32(header, TotalDescentOffset);
  totals.MaxAltitude = ReadU16(header, MaxAltitudeOffset);
  totals.MinAltitude = ReadI32(header, MinAltitudeOffset);
  totals.MinTemperature = ReadSingle(header, MinTemperatureOffset);
  totals.MaxTemperature = ReadSingle(header, MaxTemperatureOffset);
  // Judged last, so unlike the early return above, false here means totals has already been
  // overwritten.
  return HasRecordSetMagic(header);
}

// A Mode other than 1 acts like 0. Result is assigned only after both texts were used, so it may
// be the same variable as First or Second. "0:50:00" and "1:20:30" give "2:10:30" in Mode 1 and
// "0:30:30" in Mode 0.
bool CombineDurations(const QString& First, const QString& Second, int Mode, QString& Result) {
  const QString zero = QStringLiteral("0:00:00");
  int hours = 0, minutes = 0, seconds = 0;
  if (!HmsDifference(First.isEmpty() ? zero : First, Second.isEmpty() ? zero : Second, Mode == 1, hours, minutes,
                     seconds))
    return false;
  Result = QString::number(hours) + QLatin1Char(':') + TwoDigits(minutes) + QLatin1Char(':') + TwoDigits(seconds);
  return true;
}
