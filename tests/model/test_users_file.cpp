/*
 * Checks the users file byte by byte: a 33-byte header in a first slot of 398 bytes, then user
 * records of 398 bytes each. The helpers place a sample record by hand at fixed offsets, and the
 * tests compare it with what the codec writes from the same settings and read it back into
 * settings. Further tests cover cut and padded texts, the two ways of writing a record, incomplete
 * records at the end of a file, and changes made in place.
 */
#include "model/users_file.h"

#include "model/options.h"

#include <gtest/gtest.h>
#include <QtEndian>
#include <cstring>

namespace {

// Bytes placed by hand at the offsets of the file layout, independent of the
// codec under test.
void PutText(QByteArray& bytes, int offset, const QByteArray& latin1) {
  // A text field is a length byte followed by the characters. The rest of the field is not
  // touched, so the caller has to start from zeroed bytes.
  bytes[offset] = static_cast<char>(latin1.size());
  for (int i = 0; i < latin1.size(); ++i) bytes[offset + 1 + i] = latin1[i];
}
// Low byte first: 4464 is 0x1170 and is stored as 70 11.
void PutU16(QByteArray& bytes, int offset, quint16 value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}
void PutDouble(QByteArray& bytes, int offset, double value) {
  quint64 raw;
  // Copied through an integer so that the byte order can be fixed on any machine and the target
  // offset need not be aligned; the float at 323 lies on an odd one.
  std::memcpy(&raw, &value, 8);
  raw = qToLittleEndian(raw);
  std::memcpy(bytes.data() + offset, &raw, 8);
}
void PutFloat(QByteArray& bytes, int offset, float value) {
  quint32 raw;
  std::memcpy(&raw, &value, 4);
  raw = qToLittleEndian(raw);
  std::memcpy(bytes.data() + offset, &raw, 4);
}

TOptions SampleSettings() {
  TOptions o;
  // Only the low 16 bits are stored, so 70000 comes back as 70000 - 65536 = 4464.
  o.ZoneLimits = {120, 140, 141, 160, 161, 70000};  // the last does not fit 16 bits
  o.MaxHeartRate = 191;
  // Only the low byte is stored: 300 - 256 = 44.
  o.SymbolPictures = {1, 2, 3, 4, 5, 6, 7, 300};  // the last does not fit a byte
  // Entries 9 to 12 are the surface colours, the only ones the sample record holds.
  o.Colors[9] = 11;
  o.Colors[10] = 12;
  o.Colors[11] = 13;
  o.Colors[12] = 14;
  o.SymbolNames = {QStringLiteral("Gaststätte"), QStringLiteral("B"),
                   QStringLiteral("C"),          QStringLiteral("D"),
                   QStringLiteral("E"),          QStringLiteral("F"),
                   QStringLiteral("G"),          QStringLiteral("Ein sehr langer Name")};  // 20 > 18
  o.SurfaceNames = {QStringLiteral("Straße"), QStringLiteral("Wald"), QStringLiteral("Kies"), QStringLiteral("Pfad")};
  o.TotalWeight = 92.5;
  o.PersonWeight = 78.25;
  o.RestingHeartRate = 48;
  o.TourTemperature = 21.5f;
  o.WeatherIndex = 3;
  o.MoodIndex = 5;
  o.YearPlannerThresholds = {40, 80, 120, 160, 18, 22, 26, 30, 100, 400, 800, 1600};
  return o;
}

// The record of SampleSettings as the layout table describes it.
QByteArray SampleRecordBytes() {
  // The fields join without gaps from 0 to 352, and the remaining 45 bytes stay zero. The user
  // name takes 1 + 20 bytes, so the next text starts at 21; the zones start at 52.
  QByteArray r(398, '\0');
  PutText(r, 0, "Anna");
  PutText(r, 21, "Touren2024");
  const quint16 zones[6] = {120, 140, 141, 160, 161, 70000 - 65536};
  for (int i = 0; i < 6; ++i) PutU16(r, 52 + 2 * i, zones[i]);
  PutU16(r, 64, 191);
  const char pictures[8] = {1, 2, 3, 4, 5, 6, 7, 44};
  for (int i = 0; i < 8; ++i) r[66 + i] = pictures[i];
  for (int i = 0; i < 4; ++i) r[74 + i] = static_cast<char>(11 + i);
  const QByteArray symbols[8] = {"Gastst\xE4tte", "B", "C", "D", "E", "F", "G", "Ein sehr langer Na"};
  // Each field has a length byte and 18 characters, hence the step of 19. Eight of them run from
  // 78 to 229, and the surfaces follow at 230.
  for (int i = 0; i < 8; ++i) PutText(r, 78 + 19 * i, symbols[i]);
  // The literal is split because a hex escape takes every hex digit after it, and the "e" would
  // otherwise become part of \xDF.
  const QByteArray surfaces[4] = {
      "Stra\xDF"
      "e",
      "Wald", "Kies", "Pfad"};
  for (int i = 0; i < 4; ++i) PutText(r, 230 + 19 * i, surfaces[i]);
  PutDouble(r, 306, 92.5);
  PutDouble(r, 314, 78.25);
  r[322] = 48;
  PutFloat(r, 323, 21.5f);
  r[327] = 3;
  r[328] = 5;
  const quint16 thresholds[12] = {40, 80, 120, 160, 18, 22, 26, 30, 100, 400, 800, 1600};
  for (int i = 0; i < 12; ++i) PutU16(r, 329 + 2 * i, thresholds[i]);
  return r;
}

}  // namespace

TEST(UsersFileLayout, NewHeaderHasTheDocumentedBytes) {
  QByteArray expected(33, '\0');
  // The magic fills bytes 0 to 10 and the name field bytes 11 to 31, which leaves the count at 32.
  PutText(expected, 0, "JVQUser002");
  PutText(expected, 11, "Master");
  expected[32] = 1;
  EXPECT_EQ(NewUserHeader(QStringLiteral("Master"), 1), expected);

  const TUserHeader header = DecodeUserHeader(expected);
  EXPECT_EQ(header.Magic, QStringLiteral("JVQUser002"));
  EXPECT_EQ(header.UserName, QStringLiteral("Master"));
  EXPECT_EQ(header.UserCount, 1);
}

TEST(UsersFileLayout, HeaderEncodingTouchesOnlyTheFirst33Bytes) {
  // Two slots of a pattern, so any write beyond the header would show.
  QByteArray file(398 * 2, '\x5A');
  EncodeUserHeader(file, {QStringLiteral("JVQUser002"), QStringLiteral("Ein Name mit 25 Zeichen!"), 7});
  EXPECT_EQ(file.size(), 796);
  EXPECT_EQ(file[11], 20);  // cut to 20 characters
  EXPECT_EQ(file.mid(12, 20), QByteArray("Ein Name mit 25 Zeic"));
  EXPECT_EQ(file[32], 7);
  EXPECT_EQ(file.mid(33), QByteArray(398 * 2 - 33, '\x5A'));

  // A shorter text clears the rest of its field.
  EncodeUserHeader(file, {QStringLiteral("JVQUser002"), QStringLiteral("Bo"), 7});
  // Length byte, two characters and 18 zeros fill the 21-byte field, so nothing of the longer name
  // is left. The literal is split because "B" is a hex digit.
  EXPECT_EQ(file.mid(11, 21), QByteArray("\x02"
                                         "Bo") +
                                  QByteArray(18, '\0'));
}

TEST(UsersFileLayout, RecordWithListsMatchesTheLayoutTable) {
  QByteArray record = EmptyUserRecord();
  // The two names have their own setters; the settings are written around them and must leave both
  // in place.
  SetUserRecordName(record, QStringLiteral("Anna"));
  SetUserRecordSetName(record, QStringLiteral("Touren2024"));
  OptionsToUserRecord(SampleSettings(), true, record);
  const QByteArray expected = SampleRecordBytes();
  ASSERT_EQ(record.size(), 398);
  // Compared byte by byte so that a failure names the offset, which leads straight to the field.
  for (int i = 0; i < 398; ++i) ASSERT_EQ(record[i], expected[i]) << "offset " << i;
}

TEST(UsersFileLayout, RecordWithoutListsKeepsWhatTheFileHeld) {
  // A record full of a pattern: only the weights, resting heart rate,
  // temperature, weather, mood and the reserved fields change.
  QByteArray record(398, '\x77');
  TOptions settings = SampleSettings();
  OptionsToUserRecord(settings, false, record);
  const QByteArray full = SampleRecordBytes();
  for (int i = 0; i < 398; ++i) {
    // Bytes 306 to 328 run from the weights to the mood, and 353 to 357 are reserved and set to
    // zero. The thresholds between them, from 329 to 352, belong to the lists and keep the
    // pattern.
    const bool written = (i >= 306 && i < 329) || (i >= 353 && i < 358);
    if (i >= 353 && i < 358)
      EXPECT_EQ(record[i], 0) << "reserved offset " << i;
    else if (written)
      EXPECT_EQ(record[i], full[i]) << "offset " << i;
    else
      EXPECT_EQ(record[i], '\x77') << "untouched offset " << i;
  }
}

TEST(UsersFileLayout, RecordReadsBackIntoTheSettings) {
  TOptions loaded;
  UserRecordToOptions(SampleRecordBytes(), loaded);
  const TOptions sample = SampleSettings();
  // The values come back as they were stored: what did not fit was lost on writing and cannot be
  // restored.
  EXPECT_EQ(loaded.ZoneLimits[5], 70000 - 65536);
  EXPECT_EQ(loaded.ZoneLimits[0], 120);
  EXPECT_EQ(loaded.SymbolPictures[7], 300 % 256);
  EXPECT_EQ(loaded.SymbolPictures[0], 1);
  EXPECT_EQ(loaded.SymbolNames[0], QStringLiteral("Gaststätte"));
  EXPECT_EQ(loaded.SymbolNames[7], QStringLiteral("Ein sehr langer Na"));
  EXPECT_EQ(loaded.SurfaceNames[0], QStringLiteral("Straße"));
  EXPECT_EQ(loaded.SurfaceNames[3], QStringLiteral("Pfad"));
  EXPECT_EQ(loaded.Colors[9], 11);
  EXPECT_EQ(loaded.Colors[12], 14);
  EXPECT_EQ(loaded.Colors[8], TOptions{}.Colors[8]);  // not a surface colour
  EXPECT_EQ(loaded.YearPlannerThresholds, sample.YearPlannerThresholds);
  EXPECT_EQ(loaded.MaxHeartRate, 191);
  EXPECT_DOUBLE_EQ(loaded.TotalWeight, 92.5);
  EXPECT_DOUBLE_EQ(loaded.PersonWeight, 78.25);
  EXPECT_EQ(loaded.RestingHeartRate, 48);
  EXPECT_FLOAT_EQ(loaded.TourTemperature, 21.5f);
  EXPECT_EQ(loaded.WeatherIndex, 3);
  EXPECT_EQ(loaded.MoodIndex, 5);
  EXPECT_EQ(loaded.RecordSetName, QStringLiteral("Touren2024"));
}

TEST(UsersFileLayout, NamesAreCutAndZeroPadded) {
  QByteArray record(398, '\x33');
  SetUserRecordName(record, QStringLiteral("Maximilian-Alexander-Friedrich"));
  EXPECT_EQ(UserRecordName(record), QStringLiteral("Maximilian-Alexander"));
  SetUserRecordName(record, QStringLiteral("Jürgen"));
  // Seven bytes of length and text plus 14 zeros clear the whole 21-byte field, where the longer
  // name stood before.
  EXPECT_EQ(record.mid(0, 21), QByteArray("\x06J\xFCrgen") + QByteArray(14, '\0'));
  EXPECT_EQ(UserRecordName(record), QStringLiteral("Jürgen"));
  EXPECT_EQ(record[21], '\x33');  // the next field is left alone
}

TEST(UsersFileLayout, OnlyCompleteRecordsCount) {
  const struct {
    int size;
    // The first 398 bytes belong to the header, so the count is the number of full slots less one
    // and never below zero: 1193 bytes hold two full slots and one record, 1194 hold two records.
    int records;
  } cases[] = {{0, 0}, {33, 0}, {397, 0}, {398, 0}, {795, 0}, {796, 1}, {1193, 1}, {1194, 2}};
  for (const auto& c : cases) {
    const QByteArray file(c.size, '\0');
    EXPECT_EQ(CompleteUserRecords(file), c.records) << "size " << c.size;
  }
  QByteArray file(1000, '\0');
  file[796] = 'X';
  // Record 1 starts at 398 and record 2 at 796. Index 0 would be the header's slot and gives
  // nothing.
  EXPECT_EQ(UserRecordAt(file, 1).size(), 398);
  EXPECT_TRUE(UserRecordAt(file, 2).isEmpty());  // 204 bytes are no record
  EXPECT_TRUE(UserRecordAt(file, 0).isEmpty());
}

TEST(UsersFileLayout, AddedUserNamesAreTheCompleteRecordsAfterMaster) {
  QByteArray file = NewUserHeader(QStringLiteral("Master"), 3);
  for (const char* name : {"Master", "Anna", "Bernd"}) {
    QByteArray record = EmptyUserRecord();
    SetUserRecordName(record, QString::fromLatin1(name));
    // Appends after the last complete record. The first call also fills the header's slot up to
    // 398 bytes.
    ASSERT_TRUE(PutUserRecordAt(file, CompleteUserRecords(file) + 1, record));
  }
  EXPECT_EQ(AddedUserNames(file), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bernd")}));
  // The header still says 3, so the names follow from the file's length and not from the stored
  // count. Record 1 is Master and is left out.
  file.chop(1);  // the last record is cut short: no record
  EXPECT_EQ(AddedUserNames(file), QStringList{QStringLiteral("Anna")});
  EXPECT_TRUE(AddedUserNames(NewUserHeader(QStringLiteral("Master"), 1)).isEmpty());
}

TEST(UsersFileLayout, PutRecordGrowsWithZerosAndChecksItsArguments) {
  QByteArray file = NewUserHeader(QStringLiteral("Master"), 1);
  QByteArray record(398, '\x11');
  // Record 2 starts at 796, far beyond the 33 bytes present. The rest of the header's slot and the
  // whole of record 1 are filled with zeros.
  ASSERT_TRUE(PutUserRecordAt(file, 2, record));
  ASSERT_EQ(file.size(), 398 * 3);
  EXPECT_EQ(file.mid(33, 398 * 2 - 33), QByteArray(398 * 2 - 33, '\0'));
  EXPECT_EQ(file.mid(796), record);

  // Index 0 would overwrite the header, and a record of any other length would shift those after
  // it. Both are refused and the size stays as it was.
  EXPECT_FALSE(PutUserRecordAt(file, 0, record));
  EXPECT_FALSE(PutUserRecordAt(file, 1, QByteArray(397, '\0')));
  EXPECT_EQ(file.size(), 398 * 3);
}

TEST(UsersFileLayout, HeaderCountAloneChanges) {
  QByteArray file = NewUserHeader(QStringLiteral("Anna"), 2);
  const QByteArray before = file;
  SetUserHeaderCount(file, 9);
  // The count is the last header byte, so everything before it must be unchanged.
  EXPECT_EQ(file.left(32), before.left(32));
  EXPECT_EQ(file[32], 9);
}
