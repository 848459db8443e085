/*
 * Checks the reading and writing of binary fields at given offsets in byte arrays: little-endian
 * numbers, short strings behind a length byte, and Delphi date values held as doubles. Small
 * hand-made buffers let results be compared with raw bytes as well as read back. Numeric reads out
 * of range must yield zero, and writes that do not fit must return false and leave the buffer
 * alone. The date tests need no buffer, but one of them switches the time zone of the whole
 * process and has to restore it.
 */
#include "platform/binary_codec.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QTime>

#include <cmath>
#include <ctime>
#include <limits>

namespace {

TEST(BinaryCodec, ReadsLittleEndianAtOffsets) {
  // The explicit length keeps the zero bytes inside the literal; without it the array would end at
  // the first of them.
  const QByteArray data("\x01\x34\x12\xFE\xFF\x78\x56\x34\x12\x00\x00\xC0\x3F", 13);
  EXPECT_EQ(ReadU8(data, 0), 0x01);
  EXPECT_EQ(ReadU16(data, 1), 0x1234);
  EXPECT_EQ(ReadI16(data, 3), -2);
  EXPECT_EQ(ReadU16(data, 3), 0xFFFE);
  EXPECT_EQ(ReadU32(data, 5), 0x12345678u);
  // Overlaps the two fields before it: bytes 34 12 FE FF give 0xFFFE1234, so a 32-bit read needs
  // no alignment.
  EXPECT_EQ(ReadI32(data, 1), static_cast<int32_t>(0xFFFE1234u));
  EXPECT_EQ(ReadSingle(data, 9), 1.5f);
}

TEST(BinaryCodec, WritesAtOffsetsAndReadsBack) {
  QByteArray data(40, '\xAA');
  ASSERT_TRUE(WriteU8(data, 0, 200));
  ASSERT_TRUE(WriteU16(data, 1, 65000));
  ASSERT_TRUE(WriteI16(data, 3, -12345));
  ASSERT_TRUE(WriteU32(data, 5, 4000000000u));
  ASSERT_TRUE(WriteI32(data, 9, -40));
  ASSERT_TRUE(WriteSingle(data, 13, -40.0f));
  ASSERT_TRUE(WriteDouble(data, 17, 45123.75));
  // The fields lie end to end, 1+2+2+4+4+4+8 = 25 bytes; writing replaces bytes in place and must
  // not grow the array.
  EXPECT_EQ(data.size(), 40);
  EXPECT_EQ(data.mid(9, 4), QByteArray("\xD8\xFF\xFF\xFF", 4));
  EXPECT_EQ(data.mid(13, 4), QByteArray("\x00\x00\x20\xC2", 4));
  EXPECT_EQ(ReadU8(data, 0), 200);
  EXPECT_EQ(ReadU16(data, 1), 65000);
  EXPECT_EQ(ReadI16(data, 3), -12345);
  EXPECT_EQ(ReadU32(data, 5), 4000000000u);
  EXPECT_EQ(ReadI32(data, 9), -40);
  EXPECT_EQ(ReadSingle(data, 13), -40.0f);
  EXPECT_EQ(ReadDouble(data, 17), 45123.75);
  // The bytes around the fields are untouched.
  EXPECT_EQ(data.mid(25), QByteArray(15, '\xAA'));
}

TEST(BinaryCodec, OutOfRangeNeverTouchesMemory) {
  QByteArray data(8, '\x11');
  const QByteArray before = data;
  // With 8 bytes, offset 6 leaves room for only part of a number, and the int limits catch a
  // bounds check whose offset plus size overflows.
  const int offsets[] = {-1, 6, 8, 100, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  for (const int offset : offsets) {
    EXPECT_EQ(ReadU32(data, offset), 0u) << offset;
    EXPECT_EQ(ReadDouble(data, offset), 0.0) << offset;
    EXPECT_FALSE(WriteU32(data, offset, 7)) << offset;
    EXPECT_FALSE(WriteDouble(data, offset, 7)) << offset;
    // A string[2] needs three bytes.
    EXPECT_FALSE(WriteShortString(data, offset, 2, QStringLiteral("ab"))) << offset;
    // At offset 6 a read still finds the length byte and one text byte. The length 0x11 is cut to
    // what is there, so the result is not empty.
    if (offset != 6) {
      EXPECT_TRUE(ReadShortString(data, offset, 2).isEmpty()) << offset;
    }
  }
  EXPECT_EQ(ReadU32(data, 4), 0x11111111u);
  EXPECT_FALSE(WriteDouble(data, 1, 1.0));
  EXPECT_EQ(data, before);
  EXPECT_EQ(ReadU8(QByteArray(), 0), 0);
}

TEST(BinaryCodec, ShortStrings) {
  // A record with a string[5] at offset 2, as the magic of a year balance.
  QByteArray record(10, '\0');
  ASSERT_TRUE(WriteShortString(record, 2, 5, QStringLiteral("KVQY3")));
  EXPECT_EQ(record, QByteArray("\0\0\x05KVQY3\0\0", 10));
  EXPECT_EQ(ReadShortString(record, 2, 5), QStringLiteral("KVQY3"));

  // Shorter text: the rest of the field keeps its old bytes.
  ASSERT_TRUE(WriteShortString(record, 2, 5, QStringLiteral("Bö")));
  // The literal is split because B is a hex digit and would otherwise be swallowed by the \x02
  // escape.
  EXPECT_EQ(record, QByteArray("\0\0\x02"
                               "B\xF6QY3\0\0",
                               10));
  EXPECT_EQ(ReadShortString(record, 2, 5), QStringLiteral("Bö"));

  // Longer text is cut to the capacity.
  ASSERT_TRUE(WriteShortString(record, 2, 5, QStringLiteral("Überlänge")));
  EXPECT_EQ(ReadShortString(record, 2, 5), QStringLiteral("Überl"));
  EXPECT_EQ(record.mid(8), QByteArray(2, '\0'));

  // The whole field must fit.
  EXPECT_FALSE(WriteShortString(record, 5, 5, QStringLiteral("a")));
  // A length byte counts to 255 at most, and a capacity of 256 would also need 257 bytes in this
  // 10-byte record.
  EXPECT_FALSE(WriteShortString(record, 0, 256, QString()));
  // Capacity 0 is a field of just its length byte, so it fits at the last offset; the text is cut
  // to nothing and length 0 is written.
  EXPECT_TRUE(WriteShortString(record, 9, 0, QStringLiteral("abc")));
  EXPECT_EQ(record.at(9), '\0');
}

TEST(BinaryCodec, DamagedShortStrings) {
  // Length byte above the capacity: the capacity counts.
  const QByteArray tooLong(
      "\x09"
      "abcdefghij",
      11);
  EXPECT_EQ(ReadShortString(tooLong, 0, 3), QStringLiteral("abc"));
  // Field cut off by the end of the data.
  const QByteArray cut(
      "\x05"
      "ab",
      3);
  EXPECT_EQ(ReadShortString(cut, 0, 5), QStringLiteral("ab"));
  EXPECT_TRUE(ReadShortString(cut, 0, -1).isEmpty());
}

TEST(BinaryCodec, DelphiDateTimes) {
  // The whole part counts days from 30.12.1899 and the fraction is the time of day, added forwards
  // even for negative values: -1.25 is day -1 (29.12.) at 0.25 of a day, 06:00, not 18:00 two days
  // before the epoch.
  const struct {
    double value;
    QDate date;
    QTime time;
    double encoded;  // the value this moment is written as
  } cases[] = {
      {0.0, QDate(1899, 12, 30), QTime(0, 0), 0.0},
      {1.0, QDate(1899, 12, 31), QTime(0, 0), 1.0},
      {2.0, QDate(1900, 1, 1), QTime(0, 0), 2.0},
      {0.25, QDate(1899, 12, 30), QTime(6, 0), 0.25},
      {-1.25, QDate(1899, 12, 29), QTime(6, 0), -1.25},
      {-2.0, QDate(1899, 12, 28), QTime(0, 0), -2.0},
      // The epoch day has no negative form of its own: -0.5 reads as 0.5.
      {-0.5, QDate(1899, 12, 30), QTime(12, 0), 0.5},
      {36526.0, QDate(2000, 1, 1), QTime(0, 0), 36526.0},
      {45123.5 + 1.0 / 86400.0, QDate(2023, 7, 16), QTime(12, 0, 1), 45123.5 + 1.0 / 86400.0},
      {-693593.0, QDate(1, 1, 1), QTime(0, 0), -693593.0},
  };
  for (const auto& c : cases) {
    const QDateTime dt = DateTimeFromDelphi(c.value);
    ASSERT_TRUE(dt.isValid()) << c.value;
    EXPECT_EQ(dt.date(), c.date) << c.value;
    EXPECT_EQ(dt.time(), c.time) << c.value;
    // Encodes the table's own date and time rather than dt, so a reading error cannot cancel a
    // writing error. The tolerance of 1e-9 days is about 0.09 ms, below the millisecond step.
    EXPECT_NEAR(DelphiFromDateTime(QDateTime(c.date, c.time)), c.encoded, 1e-9) << c.value;
  }
}

TEST(BinaryCodec, DelphiDateTimeRoundsToMilliseconds) {
  // A hair below midnight rounds into the next day instead of 23:59:59.999x.
  const QDateTime dt = DateTimeFromDelphi(2.0 - 1e-10);
  // 1e-10 days are 8.64 microseconds, so the nearest millisecond is midnight itself and the date
  // has to move along with the time.
  EXPECT_EQ(dt.date(), QDate(1900, 1, 1));
  EXPECT_EQ(dt.time(), QTime(0, 0));
  EXPECT_EQ(DateTimeFromDelphi(1.0 + 2.4 / 86400000.0).time(), QTime(0, 0, 0, 2));
  // Cutting off instead of rounding would give 2 ms here.
  EXPECT_EQ(DateTimeFromDelphi(1.0 + 2.6 / 86400000.0).time(), QTime(0, 0, 0, 3));
}

TEST(BinaryCodec, DelphiDateTimeInTheSkippedHour) {
  // 31.03.2024 02:30 does not exist in German local time.
  const QByteArray previous = qgetenv("TZ");
  qputenv("TZ", "Europe/Berlin");
  tzset();
  const double stored = 45382.0 + 2.5 / 24.0;
  const QDateTime dt = DateTimeFromDelphi(stored);
  const double back = DelphiFromDateTime(QDateTime(QDate(2024, 3, 31), QTime(2, 30)));
  const QDateTime summer = DateTimeFromDelphi(45382.0 + 14.0 / 24.0);
  // The zone is restored before the first assertion, since a failing ASSERT returns at once and
  // would leave later tests in the Berlin zone. A null value means TZ was not set, which differs
  // from set but empty.
  if (previous.isNull()) {
    qunsetenv("TZ");
  } else {
    qputenv("TZ", previous);
  }
  tzset();
  ASSERT_TRUE(dt.isValid());
  EXPECT_EQ(dt.date(), QDate(2024, 3, 31));
  EXPECT_EQ(dt.time(), QTime(2, 30));
  EXPECT_NEAR(back, stored, 1e-9);
  // 14:00 on the same day does exist, so it has to come back as ordinary local time.
  EXPECT_EQ(summer.timeSpec(), Qt::LocalTime);
  EXPECT_EQ(summer.time(), QTime(14, 0));
}

TEST(BinaryCodec, DelphiDateTimeLimits) {
  EXPECT_FALSE(DateTimeFromDelphi(std::numeric_limits<double>::quiet_NaN()).isValid());
  EXPECT_FALSE(DateTimeFromDelphi(std::numeric_limits<double>::infinity()).isValid());
  EXPECT_FALSE(DateTimeFromDelphi(1e300).isValid());
  // Ten million days before the epoch lies far below -693593, the first day of year 1 in the table
  // above.
  EXPECT_FALSE(DateTimeFromDelphi(-1e7).isValid());
  EXPECT_TRUE(DateTimeFromDelphi(2958465.5).isValid());
  // An invalid moment is written as 0.0, which reads back as the valid date 30.12.1899; the
  // difference is lost in the stored value.
  EXPECT_EQ(DelphiFromDateTime(QDateTime()), 0.0);
}

}  // namespace
