#pragma once
// The byte layout of the users file "Trailvex.dat": a 33-byte header, unused
// bytes up to offset 398, then one 398-byte record per user (record i at
// 398 × i). Every field is read and written at its own offset; bytes the
// program does not interpret (the header gap, the unused tail of a record)
// are never touched.

#include "model/options.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

inline constexpr int kUserHeaderSize = 33;
inline constexpr int kUserRecordSize = 398;
inline constexpr int kMaxUserCount = 255;  // the header keeps the count in one byte
inline constexpr const char* kUsersFileName = "Trailvex.dat";
inline constexpr const char* kUsersFileMagic = "JVQUser002";
inline constexpr const char* kOldUsersFileMagic = "JVQUser001";

struct TUserHeader {
  QString Magic;
  QString UserName;  // the current user, the one the next start loads
  quint8 UserCount = 0;
};

// The users file in the base folder, in whatever case it exists.
QString UsersFilePath(const QString& baseFolder);

// True when the first 33 bytes read as a header: the magic "JVQUser002" (or
// the older "JVQUser001") with its length byte, and a user name of 1 to 20
// characters without control characters. A header with one byte flipped in
// those fields does not read.
bool UserHeaderReads(const QByteArray& file);

// The fields of the first 33 bytes; fields outside the array come back empty/0.
TUserHeader DecodeUserHeader(const QByteArray& file);
// Writes the header fields into the first 33 bytes (the array grows to 33
// with zeros when shorter); the text fields are zero-padded, names cut to 20.
void EncodeUserHeader(QByteArray& file, const TUserHeader& header);
// Sets only the count byte of the header (the file grows to 33 bytes when shorter).
void SetUserHeaderCount(QByteArray& file, quint8 userCount);
// The header of a new file: "JVQUser002", the name, the count.
QByteArray NewUserHeader(const QString& userName, quint8 userCount);

// Number of complete user records behind the header block (a short tail is
// not a record).
int CompleteUserRecords(const QByteArray& file);
// Record index (1, 2, ...); empty when that record is not complete.
QByteArray UserRecordAt(const QByteArray& file, int index);
// Puts a 398-byte record at index (>= 1), growing the file with zeros when
// it ends before; false for a bad index or record size.
bool PutUserRecordAt(QByteArray& file, int index, const QByteArray& record);

// A record of 398 zero bytes.
QByteArray EmptyUserRecord();

QString UserRecordName(const QByteArray& record);
void SetUserRecordName(QByteArray& record, const QString& name);
// The names of the users behind "Master" (records 2, 3, ...), in file order.
QStringList AddedUserNames(const QByteArray& file);
QString UserRecordSetName(const QByteArray& record);
void SetUserRecordSetName(QByteArray& record, const QString& recordSetName);

// Copies the personal settings of a record into the settings record (names,
// pictures, surfaces and colours, thresholds, zones, weights, resting and
// maximum heart rate, temperature, weather, mood, record-set name).
void UserRecordToOptions(const QByteArray& record, TOptions& options);
// Writes the settings into a record, leaving the user name and the
// record-set name alone. The lists (zones, symbols, surfaces, thresholds,
// maximum heart rate) only with withLists; the weights, resting heart rate,
// temperature, weather, mood and the two reserved fields (0) always.
void OptionsToUserRecord(const TOptions& options, bool withLists, QByteArray& record);
