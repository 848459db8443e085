#include "platform/binary_codec.h"

#include "platform/cp1252.h"

#include <QDate>
#include <QTime>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool Fits(const QByteArray& data, int offset, qsizetype size) {
  return offset >= 0 && size <= data.size() && offset <= data.size() - size;
}

template <typename T>
T ReadLittle(const QByteArray& data, int offset) {
  if (!Fits(data, offset, sizeof(T))) return T{};
  return qFromLittleEndian<T>(data.constData() + offset);
}

template <typename T>
bool WriteLittle(QByteArray& data, int offset, T value) {
  if (!Fits(data, offset, sizeof(T))) return false;
  qToLittleEndian<T>(value, data.data() + offset);
  return true;
}

constexpr qint64 kMsecsPerDay = 86400000;

QDate DelphiEpoch() { return QDate(1899, 12, 30); }

}  // namespace

uint8_t ReadU8(const QByteArray& data, int offset) { return ReadLittle<uint8_t>(data, offset); }
uint16_t ReadU16(const QByteArray& data, int offset) { return ReadLittle<uint16_t>(data, offset); }
int16_t ReadI16(const QByteArray& data, int offset) { return ReadLittle<int16_t>(data, offset); }
uint32_t ReadU32(const QByteArray& data, int offset) { return ReadLittle<uint32_t>(data, offset); }
int32_t ReadI32(const QByteArray& data, int offset) { return ReadLittle<int32_t>(data, offset); }

float ReadSingle(const QByteArray& data, int offset) {
  const uint32_t bits = ReadU32(data, offset);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double ReadDouble(const QByteArray& data, int offset) {
  const uint64_t bits = ReadLittle<uint64_t>(data, offset);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool WriteU8(QByteArray& data, int offset, uint8_t value) { return WriteLittle(data, offset, value); }
bool WriteU16(QByteArray& data, int offset, uint16_t value) { return WriteLittle(data, offset, value); }
bool WriteI16(QByteArray& data, int offset, int16_t value) { return WriteLittle(data, offset, value); }
bool WriteU32(QByteArray& data, int offset, uint32_t value) { return WriteLittle(data, offset, value); }
bool WriteI32(QByteArray& data, int offset, int32_t value) { return WriteLittle(data, offset, value); }

bool WriteSingle(QByteArray& data, int offset, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return WriteLittle(data, offset, bits);
}

bool WriteDouble(QByteArray& data, int offset, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return WriteLittle(data, offset, bits);
}

QString ReadShortString(const QByteArray& data, int offset, int capacity) {
  if (capacity < 0 || !Fits(data, offset, 1)) return {};
  int length = std::min<int>(ReadU8(data, offset), capacity);
  // A field cut off by the end of the data yields what is there.
  length = static_cast<int>(std::min<qsizetype>(length, data.size() - offset - 1));
  // Decoded in place: the year balance reads over a thousand of these per file.
  return Cp1252ToUnicode(data.constData() + offset + 1, length);
}

bool WriteShortString(QByteArray& data, int offset, int capacity, const QString& text) {
  if (capacity < 0 || capacity > 255 || !Fits(data, offset, qsizetype(capacity) + 1)) return false;
  const QByteArray bytes = UnicodeToCp1252(text).left(capacity);
  data[offset] = static_cast<char>(bytes.size());
  std::memcpy(data.data() + offset + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return true;
}

QDateTime DateTimeFromDelphi(double value) {
  // 1.1.0001 and 31.12.9999 in days since the epoch.
  constexpr double kFirstDay = -693593.0;
  constexpr double kLastDay = 2958466.0;
  if (!std::isfinite(value) || value <= kFirstDay - 1 || value >= kLastDay) return {};
  // Whole milliseconds, halves to even; the day is cut toward zero and the
  // time taken from the magnitude, so negative values keep their time of day.
  const auto msecs = static_cast<qint64>(std::nearbyint(value * double(kMsecsPerDay)));
  const qint64 day = msecs / kMsecsPerDay;
  const qint64 time = (msecs < 0 ? -msecs : msecs) % kMsecsPerDay;
  const QDate date = DelphiEpoch().addDays(day);
  if (!date.isValid() || date.year() < 1 || date.year() > 9999) return {};
  const QTime clock = QTime::fromMSecsSinceStartOfDay(static_cast<int>(time));
  const QDateTime local(date, clock);
  // A wall-clock time that the local zone skips (the hour of the change to
  // summer time) is no valid local time; keep its fields all the same.
  return local.isValid() ? local : QDateTime(date, clock, Qt::UTC);
}

double DelphiFromDateTime(const QDateTime& dateTime) {
  // date() and time() stay set also for a local time in a skipped hour.
  if (!dateTime.date().isValid() || !dateTime.time().isValid()) return 0;
  const qint64 day = DelphiEpoch().daysTo(dateTime.date());
  const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(kMsecsPerDay);
  return day >= 0 ? double(day) + fraction : double(day) - fraction;
}
