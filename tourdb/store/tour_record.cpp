/*
 * Converts one tour between its 96 stored bytes and a TTourRecord, and works out how many whole
 * tours fit a file size. Decoding and encoding use the same offset table, so a field moved there
 * moves for both.
 */
#include "tourdb/store/tour_record.h"

#include "platform/binary_codec.h"

namespace {
// A short string takes its capacity plus one length byte: the tour name fills bytes 0 to 20, the
// profile name 21 to 41, and bytes 42 and 43 are padding before the distance.
constexpr int TourNameOffset = 0, TourNameCapacity = 20;
constexpr int DistanceOffset = 44;
constexpr int DateOffset = 48, DateCapacity = 10;
constexpr int DurationOffset = 59, DurationCapacity = 8;
constexpr int LevelOffset = 68;
constexpr int CategoryOffset = 69;
constexpr int AvgSpeedOffset = 72;
constexpr int MaxSpeedOffset = 76;
constexpr int AvgHeartRateOffset = 80;
constexpr int PeakHeartRateOffset = 81;
constexpr int AscentOffset = 82;
constexpr int DescentOffset = 84;
constexpr int MaxAltitudeOffset = 86;
constexpr int MinTemperatureOffset = 88;
constexpr int MaxTemperatureOffset = 92;
}  // namespace

bool DecodeTourRecord(const QByteArray& bytes, int offset, TTourRecord& record) {
  // Widened to 64 bits so that an offset near the int limit cannot overflow. In a file of 384
  // bytes offset 288 just fits, 289 does not.
  if (offset < 0 || static_cast<qint64>(offset) + TourRecordSize > bytes.size()) return false;
  const QByteArray r = bytes.mid(offset, TourRecordSize);
  TTourRecord out;
  out.TourName = ReadShortString(r, TourNameOffset, TourNameCapacity);
  out.ProfileName = ReadShortString(r, TourProfileNameOffset, TourProfileNameCapacity);
  out.Distance = ReadSingle(r, DistanceOffset);
  out.Date = ReadShortString(r, DateOffset, DateCapacity);
  out.Duration = ReadShortString(r, DurationOffset, DurationCapacity);
  out.Level = ReadU8(r, LevelOffset);
  out.Category = ReadU8(r, CategoryOffset);
  out.AvgSpeed = ReadSingle(r, AvgSpeedOffset);
  out.MaxSpeed = ReadSingle(r, MaxSpeedOffset);
  out.AvgHeartRate = ReadU8(r, AvgHeartRateOffset);
  out.PeakHeartRate = ReadU8(r, PeakHeartRateOffset);
  out.Ascent = ReadU16(r, AscentOffset);
  out.Descent = ReadU16(r, DescentOffset);
  out.MaxAltitude = ReadU16(r, MaxAltitudeOffset);
  out.MinTemperature = ReadSingle(r, MinTemperatureOffset);
  out.MaxTemperature = ReadSingle(r, MaxTemperatureOffset);
  record = out;
  return true;
}

QByteArray EncodeTourRecord(const TTourRecord& record) {
  QByteArray r(TourRecordSize, '\0');
  WriteShortString(r, TourNameOffset, TourNameCapacity, record.TourName);
  WriteShortString(r, TourProfileNameOffset, TourProfileNameCapacity, record.ProfileName);
  WriteSingle(r, DistanceOffset, static_cast<float>(record.Distance));
  WriteShortString(r, DateOffset, DateCapacity, record.Date);
  WriteShortString(r, DurationOffset, DurationCapacity, record.Duration);
  // Whole numbers wrap rather than stop at the limit: a level of 300 would be stored as 44.
  WriteU8(r, LevelOffset, static_cast<uint8_t>(record.Level & 0xFF));
  WriteU8(r, CategoryOffset, static_cast<uint8_t>(record.Category & 0xFF));
  WriteSingle(r, AvgSpeedOffset, static_cast<float>(record.AvgSpeed));
  WriteSingle(r, MaxSpeedOffset, static_cast<float>(record.MaxSpeed));
  WriteU8(r, AvgHeartRateOffset, static_cast<uint8_t>(record.AvgHeartRate & 0xFF));
  WriteU8(r, PeakHeartRateOffset, static_cast<uint8_t>(record.PeakHeartRate & 0xFF));
  WriteU16(r, AscentOffset, static_cast<uint16_t>(record.Ascent & 0xFFFF));
  WriteU16(r, DescentOffset, static_cast<uint16_t>(record.Descent & 0xFFFF));
  WriteU16(r, MaxAltitudeOffset, static_cast<uint16_t>(record.MaxAltitude & 0xFFFF));
  WriteSingle(r, MinTemperatureOffset, static_cast<float>(record.MinTemperature));
  WriteSingle(r, MaxTemperatureOffset, static_cast<float>(record.MaxTemperature));
  return r;
}

int TourRecordCount(qint64 fileSize) {
  // Anything under 288 bytes has no whole tour. Without this test a file of 50 bytes would give
  // (50 - 192) / 96 = -1.
  if (fileSize < FirstTourOffset + TourRecordSize) return 0;
  // Integer division drops a torn end: 400 bytes give 208 / 96 = 2.
  const qint64 count = (fileSize - FirstTourOffset) / TourRecordSize;
  return count > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(count);
}
