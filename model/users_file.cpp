/*
 * Translates between the bytes of the users file and the header, names and settings the program
 * works with. The file is treated as a row of slots of one record's size: the header stands in
 * slot 0, and the user records follow from slot 1. All functions work on a byte array in memory,
 * so the caller reads the file, changes the array through them and writes it back. Fields lie at
 * fixed offsets, and texts are short strings of a length byte plus a fixed capacity.
 */
#include "model/users_file.h"

#include "model/file_utils.h"
#include "platform/binary_codec.h"
#include "platform/path_lookup.h"

namespace {

// Header
constexpr int kMagicOffset = 0;
constexpr int kMagicCapacity = 10;
// A short string takes its capacity plus one length byte: the magic fills bytes 0 to 10, the name
// 11 to 31, and the count follows at 32.
constexpr int kHeaderNameOffset = 11;
constexpr int kNameCapacity = 20;
constexpr int kCountOffset = 32;

// Record
constexpr int kRecordNameOffset = 0;
constexpr int kRecordSetNameOffset = 21;
constexpr int kRecordSetNameCapacity = 30;
constexpr int kZoneLimitsOffset = 52;
constexpr int kMaxHeartRateOffset = 64;
constexpr int kSymbolPicturesOffset = 66;
constexpr int kSurfaceColorsOffset = 74;
// Eight names of 18 + 1 bytes take 152 bytes, which leads to 230 for the surface names; four more
// lead to 306. A changed capacity or count would shift every offset behind it.
constexpr int kSymbolNamesOffset = 78;
constexpr int kSurfaceNamesOffset = 230;
constexpr int kListNameCapacity = 18;
constexpr int kTotalWeightOffset = 306;
constexpr int kPersonWeightOffset = 314;
constexpr int kRestingHeartRateOffset = 322;
constexpr int kTemperatureOffset = 323;
constexpr int kWeatherOffset = 327;
constexpr int kMoodOffset = 328;
constexpr int kThresholdsOffset = 329;  // three groups of four 16-bit values
constexpr int kReserved32Offset = 353;
constexpr int kReserved8Offset = 357;

constexpr int kSymbolCount = 8;
constexpr int kSurfaceCount = 4;
constexpr int kFirstSurfaceColor = 9;  // Options.Colors[9..12]

// A short string with the rest of its field zeroed, so no old characters
// linger behind a shorter text.
void PutShortString(QByteArray& data, int offset, int capacity, const QString& text) {
  // A field that does not fit into data is left unwritten, without a report to the caller.
  if (offset < 0 || offset + capacity + 1 > data.size()) return;
  for (int i = 0; i <= capacity; ++i) data[offset + i] = '\0';
  WriteShortString(data, offset, capacity, text);
}

}  // namespace

QString UsersFilePath(const QString& baseFolder) {
  return ResolveCaseInsensitive(IncludeBackslash(baseFolder) + QLatin1String(kUsersFileName));
}

// Accepts the magic of the current and of the old layout, so a true result does not tell which of
// them the records follow.
bool UserHeaderReads(const QByteArray& file) {
  if (file.size() < kUserHeaderSize) return false;
  const QByteArray magic = file.mid(kMagicOffset + 1, kMagicCapacity);
  if (static_cast<quint8>(file[kMagicOffset]) != kMagicCapacity ||
      (magic != kUsersFileMagic && magic != kOldUsersFileMagic))
    return false;
  const int nameLength = static_cast<quint8>(file[kHeaderNameOffset]);
  if (nameLength < 1 || nameLength > kNameCapacity) return false;
  // Control characters in the name mean a damaged header. The cast matters because char may be
  // signed, and bytes from 0x80 up would then count as below 0x20.
  for (int i = 1; i <= nameLength; ++i)
    if (static_cast<quint8>(file[kHeaderNameOffset + i]) < 0x20) return false;
  return true;
}

TUserHeader DecodeUserHeader(const QByteArray& file) {
  TUserHeader header;
  if (file.size() < kUserHeaderSize) return header;
  header.Magic = ReadShortString(file, kMagicOffset, kMagicCapacity);
  header.UserName = ReadShortString(file, kHeaderNameOffset, kNameCapacity);
  header.UserCount = ReadU8(file, kCountOffset);
  return header;
}

void EncodeUserHeader(QByteArray& file, const TUserHeader& header) {
  // Only a file that is too short grows, filled with zeros; the records behind the header stay as
  // they are.
  if (file.size() < kUserHeaderSize) file.append(QByteArray(kUserHeaderSize - file.size(), '\0'));
  PutShortString(file, kMagicOffset, kMagicCapacity, header.Magic);
  PutShortString(file, kHeaderNameOffset, kNameCapacity, header.UserName);
  WriteU8(file, kCountOffset, header.UserCount);
}

void SetUserHeaderCount(QByteArray& file, quint8 userCount) {
  if (file.size() < kUserHeaderSize) file.append(QByteArray(kUserHeaderSize - file.size(), '\0'));
  WriteU8(file, kCountOffset, userCount);
}

QByteArray NewUserHeader(const QString& userName, quint8 userCount) {
  QByteArray bytes(kUserHeaderSize, '\0');
  EncodeUserHeader(bytes, {QLatin1String(kUsersFileMagic), userName, userCount});
  return bytes;
}

int CompleteUserRecords(const QByteArray& file) {
  // One slot is taken off for the header and an incomplete record at the end is not counted. With
  // 398-byte records, 1194 bytes give 2 records and 1193 bytes give 1; an empty file gives 0
  // instead of -1.
  return std::max<int>(0, static_cast<int>(file.size() / kUserRecordSize) - 1);
}

QByteArray UserRecordAt(const QByteArray& file, int index) {
  if (index < 1 || index > CompleteUserRecords(file)) return {};
  return file.mid(static_cast<qsizetype>(index) * kUserRecordSize, kUserRecordSize);
}

bool PutUserRecordAt(QByteArray& file, int index, const QByteArray& record) {
  if (index < 1 || record.size() != kUserRecordSize) return false;
  const qsizetype offset = static_cast<qsizetype>(index) * kUserRecordSize;
  // Fills the gap with zeros, so a file holding only the header gets its first record at the full
  // slot offset. Writing to the index after the last complete record overwrites an incomplete
  // rest.
  if (file.size() < offset + kUserRecordSize) file.append(QByteArray(offset + kUserRecordSize - file.size(), '\0'));
  file.replace(offset, kUserRecordSize, record);
  return true;
}

QByteArray EmptyUserRecord() { return QByteArray(kUserRecordSize, '\0'); }

QString UserRecordName(const QByteArray& record) { return ReadShortString(record, kRecordNameOffset, kNameCapacity); }

QStringList AddedUserNames(const QByteArray& file) {
  QStringList names;
  // Starts at 2, so the name in the first record is not listed. Names that occur twice are
  // returned twice.
  for (int i = 2; i <= CompleteUserRecords(file); ++i) names << UserRecordName(UserRecordAt(file, i));
  return names;
}

void SetUserRecordName(QByteArray& record, const QString& name) {
  PutShortString(record, kRecordNameOffset, kNameCapacity, name);
}

QString UserRecordSetName(const QByteArray& record) {
  return ReadShortString(record, kRecordSetNameOffset, kRecordSetNameCapacity);
}

void SetUserRecordSetName(QByteArray& record, const QString& recordSetName) {
  PutShortString(record, kRecordSetNameOffset, kRecordSetNameCapacity, recordSetName);
}

void UserRecordToOptions(const QByteArray& record, TOptions& options) {
  // A record that is too short leaves all options unchanged.
  if (record.size() < kUserRecordSize) return;
  for (int i = 0; i < kSymbolCount; ++i) {
    options.SymbolNames[i] =
        ReadShortString(record, kSymbolNamesOffset + i * (kListNameCapacity + 1), kListNameCapacity);
    options.SymbolPictures[i] = ReadU8(record, kSymbolPicturesOffset + i);
  }
  for (int i = 0; i < kSurfaceCount; ++i) {
    options.SurfaceNames[i] =
        ReadShortString(record, kSurfaceNamesOffset + i * (kListNameCapacity + 1), kListNameCapacity);
    options.Colors[kFirstSurfaceColor + i] = ReadU8(record, kSurfaceColorsOffset + i);
  }
  // The three groups of four are read as one flat run of 12 values, bytes 329 to 352.
  for (int i = 0; i < 12; ++i) options.YearPlannerThresholds[i] = ReadU16(record, kThresholdsOffset + 2 * i);
  for (int i = 0; i < 6; ++i) options.ZoneLimits[i] = ReadU16(record, kZoneLimitsOffset + 2 * i);
  options.TotalWeight = ReadDouble(record, kTotalWeightOffset);
  options.PersonWeight = ReadDouble(record, kPersonWeightOffset);
  options.RestingHeartRate = ReadU8(record, kRestingHeartRateOffset);
  options.TourTemperature = ReadSingle(record, kTemperatureOffset);
  options.WeatherIndex = ReadU8(record, kWeatherOffset);
  options.MoodIndex = ReadU8(record, kMoodOffset);
  options.MaxHeartRate = ReadU16(record, kMaxHeartRateOffset);
  // Read here but not written back by OptionsToUserRecord; a changed record set name has to go
  // through SetUserRecordSetName.
  options.RecordSetName = UserRecordSetName(record);
}

void OptionsToUserRecord(const TOptions& options, bool withLists, QByteArray& record) {
  if (record.size() < kUserRecordSize) return;
  // Without the lists, the record keeps its names, pictures, colours, thresholds and heart rate
  // limits, so the caller must pass the user's existing record and not an empty one. The user name
  // is left alone in both cases.
  if (withLists) {
    // The file keeps the low 16 bits of a zone limit and the low byte of a
    // picture number.
    for (int i = 0; i < 6; ++i)
      WriteU16(record, kZoneLimitsOffset + 2 * i, static_cast<quint16>(options.ZoneLimits[i]));
    for (int i = 0; i < kSymbolCount; ++i) {
      PutShortString(record, kSymbolNamesOffset + i * (kListNameCapacity + 1), kListNameCapacity,
                     options.SymbolNames[i]);
      WriteU8(record, kSymbolPicturesOffset + i, static_cast<quint8>(options.SymbolPictures[i]));
    }
    for (int i = 0; i < kSurfaceCount; ++i) {
      PutShortString(record, kSurfaceNamesOffset + i * (kListNameCapacity + 1), kListNameCapacity,
                     options.SurfaceNames[i]);
      WriteU8(record, kSurfaceColorsOffset + i, options.Colors[kFirstSurfaceColor + i]);
    }
    for (int i = 0; i < 12; ++i) WriteU16(record, kThresholdsOffset + 2 * i, options.YearPlannerThresholds[i]);
    WriteU16(record, kMaxHeartRateOffset, options.MaxHeartRate);
  }
  WriteDouble(record, kTotalWeightOffset, options.TotalWeight);
  WriteDouble(record, kPersonWeightOffset, options.PersonWeight);
  WriteU8(record, kRestingHeartRateOffset, options.RestingHeartRate);
  WriteSingle(record, kTemperatureOffset, options.TourTemperature);
  WriteU8(record, kWeatherOffset, options.WeatherIndex);
  WriteU8(record, kMoodOffset, options.MoodIndex);
  // The reserved fields are set to zero on every write, whatever the record held there before.
  WriteU32(record, kReserved32Offset, 0);
  WriteU8(record, kReserved8Offset, 0);
}
