#pragma once
// One tour of a record-set file: 96 bytes, read and written field by field at
// fixed offsets (little-endian, Windows-1252 short strings, zero padding).
// Tour k (k >= 2) lies at byte 96 * k, so the first tour starts at byte 192;
// the 72-byte header sits in front and bytes 72..191 are an unused gap.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdint>

constexpr int TourRecordSize = 96;
constexpr int FirstTourOffset = 192;

// Where the profile name lies inside a tour record (a short string).
constexpr int TourProfileNameOffset = 21, TourProfileNameCapacity = 20;

struct TTourRecord {
  QString TourName;               // at most 20 characters
  QString ProfileName;            // profile file name without folder, at most 20
  double Distance = 0;            // km
  QString Date;                   // "dd.mm.yyyy" (old records "dd.mm.yy")
  QString Duration;               // "hh:mm:ss"
  int Level = 0;                  // 1..6
  int Category = 0;               // 1..6
  double AvgSpeed = 0;            // km/h
  double MaxSpeed = 0;            // km/h
  int AvgHeartRate = 0;           // stored as one byte
  int PeakHeartRate = 0;          // stored as one byte
  int Ascent = 0;                 // m, stored as an unsigned word
  int Descent = 0;                // m, stored as an unsigned word
  int MaxAltitude = 0;            // m, stored as an unsigned word
  double MinTemperature = 90.0;   // degC, 90.0 = none
  double MaxTemperature = -40.0;  // degC, -40.0 = none
};

// Reads the 96 bytes at offset into record. False, with record unchanged, when
// the array does not hold all 96 bytes there (a short last record is the end).
bool DecodeTourRecord(const QByteArray& bytes, int offset, TTourRecord& record);

// The 96 bytes of a record: texts cut to their capacity, numbers narrowed to
// their stored width, padding and the bytes behind short strings zero.
QByteArray EncodeTourRecord(const TTourRecord& record);

// Number of whole tours a record-set file of this size holds; a short last
// record is not counted.
int TourRecordCount(qint64 fileSize);

// Byte offset of the tour with the given record number (the first tour is 2).
inline qint64 TourRecordOffset(int recordNumber) { return static_cast<qint64>(recordNumber) * TourRecordSize; }
