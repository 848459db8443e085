#pragma once
// The totals of the open record set (the header of a record-set file) and the
// 72-byte header codec. In memory the fields are widened (singles to doubles,
// bytes and words to 32-bit); writing narrows them back.

#include <QByteArray>
#include <QString>
#include <cstdint>

constexpr int RecordSetHeaderSize = 72;
inline const QString RecordSetMagic = QStringLiteral("KVQ1");

struct TTotType {
  QString Magic;  // "KVQ1"; anything else marks the old format
  int32_t TourCount = 0;
  double TotalDistance = 0;     // km
  QString TotalDuration;        // h:mm:ss, hours may exceed 24
  double AvgSpeedSum = 0;       // sum of the tours' average speeds, km/h
  double MaxSpeed = 0;          // km/h
  int32_t AvgHeartRateSum = 0;  // sum of the tours' average heart rates
  int32_t PeakHeartRate = 0;    // stored as one byte
  int32_t TotalAscent = 0;      // m
  int32_t TotalDescent = 0;     // m
  int32_t MaxAltitude = 0;      // m, stored as an unsigned word
  int32_t MinAltitude = 0;      // m
  double MinTemperature = 0;    // degC
  double MaxTemperature = 0;    // degC
};

// The totals of a new, empty record set: no tours, "00:00:00", minimum
// altitude 9999 and temperatures 90.0 / -40.0 so that the first tour sets them.
TTotType InitialRecordSetTotals();

// True when the first five bytes are the length byte 4 and "KVQ1".
bool HasRecordSetMagic(const QByteArray& header);

// The 72 header bytes. The magic is always "KVQ1" (a written header is in the
// current format); the duration is cut to 12 characters, the peak heart rate
// to its low byte, the maximum altitude to its low word; reserved bytes are 0.
QByteArray EncodeRecordSetHeader(const TTotType& totals);

// Reads the first 72 bytes into totals. False, with totals unchanged, when
// fewer than 72 bytes are given. False also on a wrong magic, but then the
// fields are filled all the same: an old-format set still opens with the
// values its bytes hold.
bool DecodeRecordSetHeader(const QByteArray& header, TTotType& totals);

// The duration arithmetic of the totals: Mode 0 gives Second minus First (24
// hours added when Second is the smaller), Mode 1 their sum, as hours without
// leading zero (they may exceed 24), ":", two-digit minutes, ":", two-digit
// seconds. An empty text counts as no time. False, Result unchanged, when a
// text is no "h:m:s".
bool CombineDurations(const QString& First, const QString& Second, int Mode, QString& Result);
