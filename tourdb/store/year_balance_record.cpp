/*
 * Translates between the year record in memory and its fixed file image. The image holds one array
 * of 372 slots per field, one after the other, so PutDay and GetDay gather a day from many places
 * by its slot number. Whole images go through EncodeYearBalance and DecodeYearBalance;
 * EncodeYearBalanceDay patches a single day into an image read earlier. NewYearBalance supplies
 * the empty values that fill whatever a short image lacks.
 */
#include "tourdb/store/year_balance_record.h"

#include "platform/binary_codec.h"

#include <cstring>

namespace {

constexpr int kCommentCapacity = 55;
constexpr int kDurationCapacity = YearBalanceDurationCapacity;
constexpr int kProfileNameCapacity = 20;

// Writes a text field cleared first, so the bytes behind the text are zero.
void PutText(QByteArray& data, int offset, int capacity, const QString& text) {
  // A text field takes capacity + 1 bytes, which is also the step from slot to slot. For comments
  // that is 56 * 372 = 20,832 bytes, so the array starting at 21 ends at 20853, where Duration
  // begins.
  std::memset(data.data() + offset, 0, static_cast<std::size_t>(capacity) + 1);
  WriteShortString(data, offset, capacity, text);
}

void PutDay(QByteArray& data, const TYearBalanceType& r, int m, int d) {
  namespace O = YearBalanceOffset;
  // Month and day count from 0 here. 15 March is m = 2, d = 14, so s = 76 and its distance lies at
  // 33129 + 76 * 4 = 33433.
  const int s = m * 31 + d;
  PutText(data, O::Comment + s * (kCommentCapacity + 1), kCommentCapacity, r.Comment[m][d]);
  PutText(data, O::Duration + s * (kDurationCapacity + 1), kDurationCapacity, r.Duration[m][d]);
  PutText(data, O::ProfileName + s * (kProfileNameCapacity + 1), kProfileNameCapacity, r.ProfileName[m][d]);
  WriteU16(data, O::AvgHeartRate + s * 2, r.AvgHeartRate[m][d]);
  WriteSingle(data, O::Distance + s * 4, r.Distance[m][d]);
  WriteI32(data, O::Ascent + s * 4, r.Ascent[m][d]);
  WriteSingle(data, O::AvgSpeed + s * 4, r.AvgSpeed[m][d]);
  WriteU16(data, O::ZoneHeartRate + s * 2, r.ZoneHeartRate[m][d]);
  WriteSingle(data, O::Weight + s * 4, r.Weight[m][d]);
  WriteSingle(data, O::Temperature + s * 4, r.Temperature[m][d]);
  WriteU8(data, O::RestingHeartRate + s, r.RestingHeartRate[m][d]);
  WriteU8(data, O::Mood + s, r.Mood[m][d]);
  WriteU8(data, O::Weather + s, r.Weather[m][d]);
  WriteU8(data, O::Overtraining + s, r.Overtraining[m][d]);
  WriteU8(data, O::Supercompensation + s, r.Supercompensation[m][d]);
  WriteU8(data, O::EventMarker + s, r.EventMarker[m][d]);
}

// The mirror of PutDay: offset, element width and text capacity of each field must agree in both,
// or a day read and written back would change.
void GetDay(const QByteArray& data, TYearBalanceType& r, int m, int d) {
  namespace O = YearBalanceOffset;
  const int s = m * 31 + d;
  r.Comment[m][d] = ReadShortString(data, O::Comment + s * (kCommentCapacity + 1), kCommentCapacity);
  r.Duration[m][d] = ReadShortString(data, O::Duration + s * (kDurationCapacity + 1), kDurationCapacity);
  r.ProfileName[m][d] = ReadShortString(data, O::ProfileName + s * (kProfileNameCapacity + 1), kProfileNameCapacity);
  r.AvgHeartRate[m][d] = ReadU16(data, O::AvgHeartRate + s * 2);
  r.Distance[m][d] = ReadSingle(data, O::Distance + s * 4);
  r.Ascent[m][d] = ReadI32(data, O::Ascent + s * 4);
  r.AvgSpeed[m][d] = ReadSingle(data, O::AvgSpeed + s * 4);
  r.ZoneHeartRate[m][d] = ReadU16(data, O::ZoneHeartRate + s * 2);
  r.Weight[m][d] = ReadSingle(data, O::Weight + s * 4);
  r.Temperature[m][d] = ReadSingle(data, O::Temperature + s * 4);
  r.RestingHeartRate[m][d] = ReadU8(data, O::RestingHeartRate + s);
  r.Mood[m][d] = ReadU8(data, O::Mood + s);
  r.Weather[m][d] = ReadU8(data, O::Weather + s);
  r.Overtraining[m][d] = ReadU8(data, O::Overtraining + s);
  r.Supercompensation[m][d] = ReadU8(data, O::Supercompensation + s);
  r.EventMarker[m][d] = ReadU8(data, O::EventMarker + s);
}

// Declared ahead because DecodeYearBalance calls it before its definition further down.
void DecodeImage(const QByteArray& data, TYearBalanceType& record);

}  // namespace

TYearBalanceType NewYearBalance() {
  TYearBalanceType r;
  r.Magic = QString::fromLatin1(YearBalanceMagic);
  // Zero would be a real reading for these three fields, so they need an empty value of their own;
  // the other numbers already start at zero through their initialisers.
  for (auto& month : r.Temperature) month.fill(YearNoTemperature);
  for (auto& month : r.Mood) month.fill(YearNoMoodWeather);
  for (auto& month : r.Weather) month.fill(YearNoMoodWeather);
  return r;
}

QByteArray EncodeYearBalance(const TYearBalanceType& record) {
  QByteArray data(YearBalanceFileSize, '\0');
  WriteShortString(data, YearBalanceOffset::Magic, 5, record.Magic);
  // Header and Reserved are carried along unchanged, so a record decoded from a file gives the
  // same bytes back.
  std::memcpy(data.data() + YearBalanceOffset::Header, record.Header.data(), record.Header.size());
  for (int m = 0; m < 12; ++m)
    for (int d = 0; d < 31; ++d) PutDay(data, record, m, d);
  std::memcpy(data.data() + YearBalanceOffset::Reserved, record.Reserved.data(), record.Reserved.size());
  return data;
}

bool DecodeYearBalance(const QByteArray& data, TYearBalanceType& record) {
  record = NewYearBalance();
  QByteArray image = data.left(YearBalanceFileSize);
  // Only the missing tail is taken from the new record. An older file of 42,801 bytes gets the
  // last 2,604: Supercompensation (372), EventMarker (372) and Reserved (1,860).
  if (image.size() < YearBalanceFileSize) image += EncodeYearBalance(record).mid(image.size());
  DecodeImage(image, record);
  // False reports short data, yet the record is completely filled by then and can be used.
  return data.size() >= YearBalanceFileSize;
}

namespace {
void DecodeImage(const QByteArray& data, TYearBalanceType& record) {
  record.Magic = ReadShortString(data, YearBalanceOffset::Magic, 5);
  std::memcpy(record.Header.data(), data.constData() + YearBalanceOffset::Header, record.Header.size());
  for (int m = 0; m < 12; ++m)
    for (int d = 0; d < 31; ++d) GetDay(data, record, m, d);
  std::memcpy(record.Reserved.data(), data.constData() + YearBalanceOffset::Reserved, record.Reserved.size());
}
}  // namespace

// Both conditions are tested before the first write, so a refused call leaves the image untouched.
// The magic is not part of a day and stays as it is in data.
bool EncodeYearBalanceDay(QByteArray& data, const TYearBalanceType& record, int month, int day) {
  if (YearSlotIndex(month, day) < 0 || data.size() < YearBalanceFileSize) return false;
  PutDay(data, record, month - 1, day - 1);
  return true;
}

// The range test knows no month lengths: 31 February has a slot too, (2 - 1) * 31 + 30 = 61. The
// last slot, 31 December, is 371.
int YearSlotIndex(int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return -1;
  return (month - 1) * 31 + (day - 1);
}
