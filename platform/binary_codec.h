#pragma once
// Field-by-field access to the program's binary files (record sets, year
// balances, the users file): little-endian values at explicit offsets, Delphi
// short strings and TDateTime. The array is never grown: readers outside it
// give 0 or empty, writers outside it return false and change nothing.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

uint8_t ReadU8(const QByteArray& data, int offset);
uint16_t ReadU16(const QByteArray& data, int offset);
int16_t ReadI16(const QByteArray& data, int offset);
uint32_t ReadU32(const QByteArray& data, int offset);
int32_t ReadI32(const QByteArray& data, int offset);
float ReadSingle(const QByteArray& data, int offset);
double ReadDouble(const QByteArray& data, int offset);

bool WriteU8(QByteArray& data, int offset, uint8_t value);
bool WriteU16(QByteArray& data, int offset, uint16_t value);
bool WriteI16(QByteArray& data, int offset, int16_t value);
bool WriteU32(QByteArray& data, int offset, uint32_t value);
bool WriteI32(QByteArray& data, int offset, int32_t value);
bool WriteSingle(QByteArray& data, int offset, float value);
bool WriteDouble(QByteArray& data, int offset, double value);

// A short string of the given capacity occupies capacity + 1 bytes: a length
// byte and the Windows-1252 characters. A length byte above the capacity is
// taken as the capacity.
QString ReadShortString(const QByteArray& data, int offset, int capacity);
// Writes the length byte and the text cut to capacity characters; the bytes
// of the field behind the text keep their old contents. False when the field
// (capacity + 1 bytes) does not fit into the array or capacity is not 0..255.
bool WriteShortString(QByteArray& data, int offset, int capacity, const QString& text);

// TDateTime: days since 30.12.1899 00:00, the fraction being the time of day,
// also for negative values (-1.25 is 29.12.1899 06:00). Wall-clock values
// without time zone conversion, as local time (as UTC when the local zone
// skips that hour, so the fields stay as stored); out of the range of years
// 1..9999 or not finite gives an invalid QDateTime.
QDateTime DateTimeFromDelphi(double value);
// Takes date() and time() as they are; without a valid date and time gives 0.
double DelphiFromDateTime(const QDateTime& dateTime);
