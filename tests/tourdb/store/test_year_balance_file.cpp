// The year balance record and its writers: offsets of the file layout, a
// tour stored into a new year, questions on an occupied day, the zone value,
// clearing a day, the format check of old files and failed writes.

#include "tourdb/store/year_balance_file.h"
#include "tourdb/store/year_balance_record.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/sounds.h"
#include "platform/binary_codec.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include "support/test_paths.h"

namespace {

// Stands in for the sound output: it plays nothing and notes the sound numbers in call order, so a
// test can assert which sounds came, or that none came. The file name and the flag are dropped.
class WaveLog : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

// A missing or unreadable file and an empty one both give an empty array. Tests that must tell the
// two apart ask QFile or QFileInfo.
QByteArray ReadFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Indexes of the bytes in which two images differ.
QList<int> DiffOffsets(const QByteArray& a, const QByteArray& b) {
  QList<int> out;
  // Only the common length is compared, so bytes added or cut at the end don't appear in the
  // result. A test that cares about the length has to assert the size itself.
  for (int i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out << i;
  return out;
}

// Byte ranges of one day slot of every per-day field.
struct FieldRange {
  int offset;
  int size;
};
// Each entry holds the offset of slot 0 and the bytes per slot. The fields lie back to back with
// 372 slots each, so an offset is the one before plus 372 times its size: 21 + 372 * 56 = 20853,
// then 20853 + 372 * 10 = 24573. A changed field width therefore moves every later offset. Text
// fields count their length byte, so 56 bytes hold 55 characters.
const FieldRange kFields[] = {{21, 56},   {20853, 10}, {24573, 21}, {32385, 2}, {33129, 4}, {34617, 4},
                              {36105, 4}, {37593, 2},  {38337, 4},  {39825, 4}, {41313, 1}, {41685, 1},
                              {42057, 1}, {42429, 1},  {42801, 1},  {43173, 1}};

// True if the byte belongs to the given day in one of the per-day fields. For slot 59 the first
// range starts at 21 + 59 * 56 = 3325 and ends before 3381. Header and reserved bytes belong to no
// slot, so a change there fails a test that uses this.
bool InDaySlot(int offset, int slot) {
  for (const FieldRange& f : kFields) {
    const int start = f.offset + slot * f.size;
    if (offset >= start && offset < start + f.size) return true;
  }
  return false;
}

class YearBalanceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // The folder is named here but not created. Tests that put a file there first call mkpath,
    // while the others rely on the writer to create it. The slash at the end is needed because
    // Path() only appends the name.
    Options.StatsFolder = temp_.path() + QStringLiteral("/stats/");
    Options.SoundsEnabled = true;
    SetMakerLibraryFolder(TestMakerLibraryDir());
    SetSoundSink(&sounds_);
  }
  void TearDown() override {
    // The sink is a member of the fixture, so the global pointer has to be dropped before the
    // fixture is destroyed, or it would dangle into the next test.
    SetSoundSink(nullptr);
    SetMakerLibraryFolder(QString());
  }
  QString Path(const QString& name) const { return Options.StatsFolder + name; }

  QTemporaryDir temp_;
  OptionsGuard guard_;
  FakeDialogService dialogs_;
  WaveLog sounds_;
};

TEST(YearBalanceRecord, SlotIndexAndWorkedOffsets) {
  // The slot is (month - 1) * 31 + (day - 1) with both counted from 1: 3 March gives 2 * 31 + 2 =
  // 64 and 31 December gives 11 * 31 + 30 = 371. Each month takes 31 slots whatever its real
  // length, which makes 372 in all. A day or month out of range gives -1, not a slot of a
  // neighbouring month.
  EXPECT_EQ(YearSlotIndex(3, 3), 64);
  EXPECT_EQ(YearSlotIndex(2, 29), 59);
  EXPECT_EQ(YearSlotIndex(12, 31), 371);
  EXPECT_EQ(YearSlotIndex(1, 1), 0);
  EXPECT_EQ(YearSlotIndex(0, 1), -1);
  EXPECT_EQ(YearSlotIndex(13, 1), -1);
  EXPECT_EQ(YearSlotIndex(1, 0), -1);
  EXPECT_EQ(YearSlotIndex(1, 32), -1);

  // 3 March, every field at its worked offset.
  TYearBalanceType r = NewYearBalance();
  // The record arrays count from 0, unlike YearSlotIndex, so 2 and 2 mean 3 March.
  const int m = 2, d = 2;
  r.Comment[m][d] = QStringLiteral("C");
  r.Duration[m][d] = QStringLiteral("D");
  r.ProfileName[m][d] = QStringLiteral("P");
  // The two bytes differ, so a swapped byte order would show. In the same way 0xBEEF below lies
  // above 32767 and would turn negative in a signed field, and -7 needs a signed one. The
  // fractions have exact binary forms, so they can be compared with plain equality.
  r.AvgHeartRate[m][d] = 0x1234;
  r.Distance[m][d] = 12.5f;
  r.Ascent[m][d] = -7;
  r.AvgSpeed[m][d] = 3.25f;
  r.ZoneHeartRate[m][d] = 0xBEEF;
  r.Weight[m][d] = 71.5f;
  r.Temperature[m][d] = 21.0f;
  r.RestingHeartRate[m][d] = 51;
  r.Mood[m][d] = 2;
  r.Weather[m][d] = 3;
  r.Overtraining[m][d] = 1;
  r.Supercompensation[m][d] = 1;
  r.EventMarker[m][d] = 2;
  const QByteArray data = EncodeYearBalance(r);
  ASSERT_EQ(data.size(), YearBalanceFileSize);
  // The magic is a short string: a length byte of 5 followed by five characters, hence six bytes.
  EXPECT_EQ(data.left(6), QByteArray("\x05KVQY3", 6));
  // Each offset is the field's start plus 64 times its slot size, here 21 + 64 * 56 = 3605. For
  // the one-byte fields it is simply the start plus 64, as in 41313 + 64 = 41377.
  EXPECT_EQ(ReadShortString(data, 3605, 55), QStringLiteral("C"));
  EXPECT_EQ(ReadShortString(data, 21493, 9), QStringLiteral("D"));
  EXPECT_EQ(ReadShortString(data, 25917, 20), QStringLiteral("P"));
  EXPECT_EQ(ReadU16(data, 32513), 0x1234);
  EXPECT_EQ(ReadSingle(data, 33385), 12.5f);
  EXPECT_EQ(ReadI32(data, 34873), -7);
  EXPECT_EQ(ReadSingle(data, 36361), 3.25f);
  EXPECT_EQ(ReadU16(data, 37721), 0xBEEF);
  EXPECT_EQ(ReadSingle(data, 38593), 71.5f);
  EXPECT_EQ(ReadSingle(data, 40081), 21.0f);
  EXPECT_EQ(ReadU8(data, 41377), 51);
  EXPECT_EQ(ReadU8(data, 41749), 2);
  EXPECT_EQ(ReadU8(data, 42121), 3);
  EXPECT_EQ(ReadU8(data, 42493), 1);
  EXPECT_EQ(ReadU8(data, 42865), 1);
  EXPECT_EQ(ReadU8(data, 43237), 2);

  TYearBalanceType back;
  ASSERT_TRUE(DecodeYearBalance(data, back));
  // Encoding the decoded record again compares all fields at once, so a field that decoding loses
  // shows up without an assert of its own.
  EXPECT_EQ(EncodeYearBalance(back), data);
  EXPECT_EQ(back.ZoneHeartRate[m][d], 0xBEEF);
  EXPECT_EQ(back.Comment[m][d], QStringLiteral("C"));
}

TEST(YearBalanceRecord, NewFileValuesAndShortData) {
  const QByteArray data = EncodeYearBalance(NewYearBalance());
  // An untouched day is not all zero: temperature holds -40 and mood and weather hold 10. Code
  // that looks for unused days or clears one has to use these values.
  for (int s = 0; s < 372; ++s) {
    ASSERT_EQ(ReadSingle(data, 39825 + s * 4), -40.0f) << s;
    ASSERT_EQ(ReadU8(data, 41685 + s), 10) << s;
    ASSERT_EQ(ReadU8(data, 42057 + s), 10) << s;
  }
  // Everything else is zero: header, texts, numbers, markers, reserved.
  for (int i = 6; i < YearBalanceFileSize; ++i) {
    // Skips the ranges with nonzero empty values: temperature from 39825 up to 41313, then mood
    // and weather, which adjoin, from 41685 up to 42429. The loop starts at 6, behind the magic.
    if ((i >= 39825 && i < 41313) || (i >= 41685 && i < 42429)) continue;
    ASSERT_EQ(data[i], '\0') << i;
  }

  // A short image keeps the new values past its end, whatever was decoded before.
  TYearBalanceType r = NewYearBalance();
  r.Temperature[11][30] = 30.0f;
  r.Comment[11][30] = QStringLiteral("alt");
  // The cut at 100 falls inside the comment of slot 1, which covers bytes 77 to 132, so nothing of
  // 31 December is left in the image.
  QByteArray shortData = EncodeYearBalance(r).left(100);
  // The target starts with the old values on purpose. If decoding only overwrote what the image
  // covers, 30.0 and the old comment would still be there afterwards. The false result reports the
  // short image, yet the record is completely filled.
  TYearBalanceType back = r;
  EXPECT_FALSE(DecodeYearBalance(shortData, back));
  EXPECT_EQ(back.Temperature[11][30], -40.0f);
  EXPECT_TRUE(back.Comment[11][30].isEmpty());
  EXPECT_EQ(back.Magic, QStringLiteral("KVQY3"));
}

TEST_F(YearBalanceFileTest, StoringIntoYearWithoutFileCreatesOneDay) {
  // The last argument picks the file: false writes the B file of the year, true the W file. 29
  // February needs a slot of its own, and the date's year gives the file name.
  ASSERT_TRUE(Kalenderspeichern(QStringLiteral("29.02.2008"), QStringLiteral("Runde"), QStringLiteral("01:30:00"),
                                QStringLiteral("142"), QStringLiteral("tour1.kvq"), 40.5f, 27.0f, 350, 142, 18.5f,
                                false));
  const QByteArray data = ReadFile(Path(QStringLiteral("B2008.dat")));
  ASSERT_EQ(data.size(), 45405);
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("W2008.dat"))));

  // The expected image is built from an empty year with one day set and compared as a whole, so a
  // stray write to any other day, the header or the reserved bytes fails too.
  TYearBalanceType expected = NewYearBalance();
  expected.Comment[1][28] = QStringLiteral("Runde");
  expected.Duration[1][28] = QStringLiteral("01:30:00");
  expected.ProfileName[1][28] = QStringLiteral("tour1.kvq");
  expected.AvgHeartRate[1][28] = 142;
  expected.ZoneHeartRate[1][28] = 142;
  expected.Distance[1][28] = 40.5f;
  expected.AvgSpeed[1][28] = 27.0f;
  expected.Ascent[1][28] = 350;
  expected.Temperature[1][28] = 18.5f;
  EXPECT_EQ(data, EncodeYearBalance(expected));
  // The day is slot 59 at the worked offsets.
  EXPECT_EQ(ReadShortString(data, 3325, 55), QStringLiteral("Runde"));
  // Slot 59 again: 20853 + 59 * 10 = 21443, and for the profile name 24573 + 59 * 21 = 25812.
  EXPECT_EQ(ReadShortString(data, 21443, 9), QStringLiteral("01:30:00"));
  EXPECT_EQ(ReadShortString(data, 25812, 20), QStringLiteral("tour1.kvq"));
  EXPECT_EQ(ReadSingle(data, 33365), 40.5f);
  EXPECT_EQ(ReadSingle(data, 40061), 18.5f);
  // A successful store plays sound 8 exactly once, and a free day raises no question.
  EXPECT_EQ(sounds_.waves, QList<int>{8});
  EXPECT_TRUE(dialogs_.questions.isEmpty());
}

TEST_F(YearBalanceFileTest, NewFileKeepsEmptyZoneAndTemperatureForMinus99) {
  ASSERT_TRUE(Kalenderspeichern(QStringLiteral("05.06.2010"), QString(), QStringLiteral("00:10:00"),
                                QStringLiteral("0"), QStringLiteral("w.kvq"), 3.0f, 18.0f, 5, -99, -99.0f, true));
  TYearBalanceType r;
  ASSERT_TRUE(ReadYearBalance(Path(QStringLiteral("W2010.dat")), r));
  // -99 means that no value was given, for the zone as well as for the temperature. It is not
  // written, so the day keeps the new year's 0 and -40.
  EXPECT_EQ(r.ZoneHeartRate[5][4], 0);
  EXPECT_EQ(r.Temperature[5][4], -40.0f);
  // The caller passed an empty comment, and the stored day carries this text instead.
  EXPECT_EQ(r.Comment[5][4], QStringLiteral("Vorgabetext"));
}

// One answer to the question about a second tour on the same day. The three expected values count
// only if the store succeeds; for a refused one the whole file is compared, so those rows leave
// them blank or zero.
struct SecondTourCase {
  const char* name;
  const char* secondProfile;
  DialogAnswer answer;
  bool expectedResult;
  bool expectedAsked;
  const char* expectedDuration;
  float expectedDistance;
  int expectedAscent;
};

class YearBalanceSecondTour : public YearBalanceFileTest, public ::testing::WithParamInterface<SecondTourCase> {};

TEST_P(YearBalanceSecondTour, QuestionsOnAnOccupiedDay) {
  const SecondTourCase& c = GetParam();
  ASSERT_TRUE(Kalenderspeichern(QStringLiteral("14.07.2009"), QStringLiteral("eins"), QStringLiteral("01:30:00"),
                                QStringLiteral("130"), QStringLiteral("a.kvq"), 30.0f, 20.0f, 100, 130, 20.0f, false));
  const QString path = Path(QStringLiteral("B2009.dat"));
  const QByteArray before = ReadFile(path);
  // Queued after the first store, which finds a free day and asks nothing. Queued earlier, the
  // answer would still have to wait for the second store.
  dialogs_.answers.enqueue(c.answer);
  EXPECT_EQ(Kalenderspeichern(QStringLiteral("14.07.2009"), QStringLiteral("zwei"), QStringLiteral("00:45:10"),
                              QStringLiteral("150"), QString::fromLatin1(c.secondProfile), 12.5f, 25.0f, 50, 150,
                              -99.0f, false),
            c.expectedResult);
  ASSERT_EQ(dialogs_.questions.size(), c.expectedAsked ? 1 : 0);
  const QByteArray after = ReadFile(path);
  if (!c.expectedResult) {
    // A refusal must leave the file byte for byte as it was, not merely keep the day's main
    // values.
    EXPECT_EQ(after, before);
    return;
  }
  TYearBalanceType r;
  ASSERT_TRUE(ReadYearBalance(path, r));
  // Adding sums duration, distance and ascent only: 01:30:00 + 00:45:10 = 02:15:10, 30 + 12.5 =
  // 42.5 and 100 + 50 = 150. Comment, speed and heart rate are taken from the second tour in every
  // successful case; they are neither joined nor averaged.
  EXPECT_EQ(r.Duration[6][13], QString::fromLatin1(c.expectedDuration));
  EXPECT_EQ(r.Distance[6][13], c.expectedDistance);
  EXPECT_EQ(r.Ascent[6][13], c.expectedAscent);
  EXPECT_EQ(r.Comment[6][13], QStringLiteral("zwei"));
  EXPECT_EQ(r.AvgSpeed[6][13], 25.0f);
  EXPECT_EQ(r.AvgHeartRate[6][13], 150);
  EXPECT_EQ(r.Temperature[6][13], 20.0f);  // -99 kept the stored value
  // 14 July is slot 6 * 31 + 13 = 199, and every changed byte has to lie in it.
  for (int i : DiffOffsets(before, after)) ASSERT_TRUE(InDaySlot(i, YearSlotIndex(7, 14))) << i;
}

// The same profile asks about replacing and another profile asks about adding, so Yes leads to
// different results. No refuses in both cases. Closing the add question is not a refusal: the
// second tour replaces the first, as the values without a sum show.
INSTANTIATE_TEST_SUITE_P(
    Cases, YearBalanceSecondTour,
    ::testing::Values(SecondTourCase{"SameProfileYes", "a.kvq", DialogAnswer::Yes, true, true, "00:45:10", 12.5f, 50},
                      SecondTourCase{"SameProfileNo", "a.kvq", DialogAnswer::No, false, true, "", 0, 0},
                      SecondTourCase{"OtherAddYes", "b.kvq", DialogAnswer::Yes, true, true, "02:15:10", 42.5f, 150},
                      SecondTourCase{"OtherAddNo", "b.kvq", DialogAnswer::No, false, true, "", 0, 0},
                      SecondTourCase{"OtherClosed", "b.kvq", DialogAnswer::Cancel, true, true, "00:45:10", 12.5f, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(YearBalanceFileTest, SumOfHundredHoursHasThreeDigits) {
  // 99:30:00 + 00:45:00 passes 100 hours. The sum 100:15:00 has nine characters, just what the
  // duration field holds in its ten bytes, and the hours neither wrap nor lose a digit.
  ASSERT_TRUE(Kalenderspeichern(QStringLiteral("01.01.2011"), QStringLiteral("a"), QStringLiteral("99:30:00"),
                                QStringLiteral("1"), QStringLiteral("a.kvq"), 1, 1, 1, 1, 1, false));
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  ASSERT_TRUE(Kalenderspeichern(QStringLiteral("01.01.2011"), QStringLiteral("b"), QStringLiteral("00:45:00"),
                                QStringLiteral("1"), QStringLiteral("b.kvq"), 1, 1, 1, 1, 1, false));
  TYearBalanceType r;
  ASSERT_TRUE(ReadYearBalance(Path(QStringLiteral("B2011.dat")), r));
  EXPECT_EQ(r.Duration[0][0], QStringLiteral("100:15:00"));
}

// Zone 65000 is already a values-only day: a tour goes in without a question
// and the day's personal values stay.
TEST_F(YearBalanceFileTest, ValuesOnlyDayTakesTourWithoutQuestion) {
  // The lowest zone of a values-only day and the largest value of the 16-bit field, so both ends
  // of the range are covered.
  for (const uint16_t zone : {uint16_t(65000), uint16_t(65535)}) {
    TYearBalanceType r = NewYearBalance();
    r.Duration[3][9] = QStringLiteral("00:00:00");
    r.Comment[3][9] = QStringLiteral("Werte");
    r.ProfileName[3][9] = QStringLiteral("Dummy");
    r.ZoneHeartRate[3][9] = zone;
    r.Weight[3][9] = 70.0f;
    r.RestingHeartRate[3][9] = 48;
    r.Mood[3][9] = 1;
    r.Weather[3][9] = 2;
    r.Overtraining[3][9] = 1;
    r.EventMarker[3][9] = 2;
    QDir().mkpath(Options.StatsFolder);
    // Written anew in each pass, because the store below turns the day into a tour with zone 120
    // and the second pass would otherwise find an occupied day.
    ASSERT_TRUE(WriteFile(Path(QStringLiteral("B2012.dat")), EncodeYearBalance(r)));
    dialogs_.questions.clear();
    ASSERT_TRUE(Kalenderspeichern(QStringLiteral("10.04.2012"), QStringLiteral("Tour"), QStringLiteral("01:00:00"),
                                  QStringLiteral("120"), QStringLiteral("t.kvq"), 20, 20, 10, 120, -99.0f, false));
    EXPECT_TRUE(dialogs_.questions.isEmpty()) << zone;
    TYearBalanceType back;
    ASSERT_TRUE(ReadYearBalance(Path(QStringLiteral("B2012.dat")), back));
    EXPECT_EQ(back.Duration[3][9], QStringLiteral("01:00:00"));
    // The tour's own zone replaces the marker, so from now on the day counts as occupied. The
    // personal values checked below are no part of a tour and must survive the store.
    EXPECT_EQ(back.ZoneHeartRate[3][9], 120);
    EXPECT_EQ(back.Weight[3][9], 70.0f);
    EXPECT_EQ(back.RestingHeartRate[3][9], 48);
    EXPECT_EQ(back.Mood[3][9], 1);
    EXPECT_EQ(back.Weather[3][9], 2);
    EXPECT_EQ(back.Overtraining[3][9], 1);
    EXPECT_EQ(back.EventMarker[3][9], 2);
  }
  // 64999 still is a tour: the add question comes.
  TYearBalanceType r = NewYearBalance();
  r.Duration[3][9] = QStringLiteral("00:10:00");
  r.ProfileName[3][9] = QStringLiteral("x.kvq");
  r.ZoneHeartRate[3][9] = 64999;
  ASSERT_TRUE(WriteFile(Path(QStringLiteral("B2012.dat")), EncodeYearBalance(r)));
  dialogs_.questions.clear();
  // Needed only here, where a question is expected. The No also makes the store return false,
  // which the loop above never sees.
  dialogs_.answers.enqueue(DialogAnswer::No);
  EXPECT_FALSE(Kalenderspeichern(QStringLiteral("10.04.2012"), QStringLiteral("Tour"), QStringLiteral("01:00:00"),
                                 QStringLiteral("120"), QStringLiteral("t.kvq"), 20, 20, 10, 120, -99.0f, false));
  EXPECT_EQ(dialogs_.questions.size(), 1);
}

TEST_F(YearBalanceFileTest, UnusableDateOrDurationStoresNothing) {
  // Covers days and months below and above their range, a date without leading zeros, letters in
  // the day and in the year, and an empty string. Each must be refused with exactly one message.
  const char* dates[] = {"32.01.2008", "00.01.2008", "10.13.2008", "10.00.2008",
                         "1.1.2008",   "ab.01.2008", "10.01.20x8", ""};
  for (const char* date : dates) {
    // Cleared for each date so that the count of one below belongs to this date alone.
    dialogs_.messages.clear();
    EXPECT_FALSE(Kalenderspeichern(QString::fromLatin1(date), QStringLiteral("x"), QStringLiteral("01:00:00"),
                                   QStringLiteral("1"), QStringLiteral("a.kvq"), 1, 1, 1, 1, 1, false))
        << date;
    EXPECT_EQ(dialogs_.messages.size(), 1) << date;
  }
  // The date is valid here, so the refusal comes from the duration alone.
  EXPECT_FALSE(Kalenderspeichern(QStringLiteral("10.01.2008"), QStringLiteral("x"), QStringLiteral("1h"),
                                 QStringLiteral("1"), QStringLiteral("a.kvq"), 1, 1, 1, 1, 1, false));
  // The list is also empty if the folder was never created, so the check holds whether or not a
  // refused store made it.
  EXPECT_TRUE(QDir(Options.StatsFolder).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(sounds_.waves.isEmpty());
}

TEST_F(YearBalanceFileTest, StoreZoneAndClearTouchOnlyTheirDay) {
  // A year with values on many days, unused bytes behind the texts left as
  // they were written by an older program.
  TYearBalanceType r = NewYearBalance();
  // Fills the days 1, 4, 7 and so on up to 31 of each month. Of the steps below, 16 May, 1
  // September and 31 December meet a filled day, while 2 July is free.
  for (int m = 0; m < 12; ++m)
    for (int d = 0; d < 31; d += 3) {
      r.Comment[m][d] = QStringLiteral("Tag %1").arg(d + 1);
      r.Duration[m][d] = QStringLiteral("00:20:00");
      r.ProfileName[m][d] = QStringLiteral("p%1.kvq").arg(m);
      r.Distance[m][d] = float(d);
      r.Weight[m][d] = 70.0f + d;
      r.Mood[m][d] = 3;
    }
  QByteArray image = EncodeYearBalance(r);
  // Byte 21 + 280 + 40 = 341 lies in the comment of 6 January, which the loop left empty, so no
  // text covers it. A writer that dropped such bytes, or those in the header and the reserved end,
  // would change an offset outside its own day, and the comparison below would report it.
  image[21 + 56 * 5 + 40] = 'x';          // garbage behind the comment of slot 5
  image[6] = 0x11;                        // header
  image[YearBalanceFileSize - 1] = 0x22;  // reserved
  QDir().mkpath(Options.StatsFolder);
  const QString path = Path(QStringLiteral("B2013.dat"));
  ASSERT_TRUE(WriteFile(path, image));

  // One write and the day it may touch, with month and day counted from 1.
  struct Step {
    int month, day;
    std::function<bool()> run;
  };
  // The steps run in this order on one file. No answer is queued for 16 May, where a tour of
  // another profile already lies.
  const Step steps[] = {
      {5, 16,
       [] {
         return Kalenderspeichern(QStringLiteral("16.05.2013"), QStringLiteral("neu"), QStringLiteral("01:00:00"),
                                  QStringLiteral("99"), QStringLiteral("n.kvq"), 5, 5, 5, 99, 5, false);
       }},
      {7, 2, [] { return Pulswertchange(2013, false, 7, 2, 155); }},
      {9, 1, [] { return ClearYearBalanceDay(2013, false, 9, 1); }},
      {12, 31, [] { return ClearYearBalanceDay(2013, false, 12, 31); }},
  };
  for (const Step& step : steps) {
    // Read again for each step, since the steps build on each other and only the change of the
    // current one is to be judged.
    const QByteArray before = ReadFile(path);
    ASSERT_TRUE(step.run()) << step.month << "/" << step.day;
    const QByteArray after = ReadFile(path);
    // DiffOffsets doesn't see a changed length, so the size is asserted separately.
    ASSERT_EQ(after.size(), YearBalanceFileSize);
    const QList<int> changed = DiffOffsets(before, after);
    // Without this a step that wrote nothing would pass, as the loop below would have no offsets
    // to check.
    EXPECT_FALSE(changed.isEmpty());
    for (int i : changed) ASSERT_TRUE(InDaySlot(i, YearSlotIndex(step.month, step.day))) << i;
  }
  TYearBalanceType back;
  ASSERT_TRUE(ReadYearBalance(path, back));
  // A zone on a day without a tour makes an entry by hand.
  EXPECT_EQ(back.ZoneHeartRate[6][1], 155);
  EXPECT_EQ(back.ProfileName[6][1], QStringLiteral("Dummy"));
  EXPECT_EQ(back.Comment[6][1], QStringLiteral("Manueller Eintrag"));
  // The stored tour overwrote the other profile's entry (question closed).
  EXPECT_EQ(back.ProfileName[4][15], QStringLiteral("n.kvq"));
  // A cleared day holds the empty values.
  EXPECT_EQ(back.Comment[8][0], QString());
  EXPECT_EQ(back.Weight[8][0], 0.0f);
  // The mood was 3 before. Clearing sets the empty value 10 of a new year, not zero.
  EXPECT_EQ(back.Mood[8][0], 10);
  EXPECT_EQ(back.Temperature[8][0], -40.0f);
}

TEST_F(YearBalanceFileTest, ZoneValueMakesHandEntryAndKeepsTour) {
  // There is no file for this year yet, so setting a zone also creates one. 65535 has to come back
  // unchanged from the unsigned 16-bit field.
  ASSERT_TRUE(Pulswertchange(2014, true, 3, 3, 65535));
  TYearBalanceType r;
  ASSERT_TRUE(ReadYearBalance(Path(QStringLiteral("W2014.dat")), r));
  EXPECT_EQ(r.ProfileName[2][2], QStringLiteral("Dummy"));
  EXPECT_EQ(r.Duration[2][2], QStringLiteral("00:00:00"));
  EXPECT_EQ(r.Comment[2][2], QStringLiteral("Manueller Eintrag"));
  EXPECT_EQ(r.ZoneHeartRate[2][2], 65535);

  ASSERT_TRUE(Kalenderspeichern(QStringLiteral("04.03.2014"), QStringLiteral("Tour"), QStringLiteral("02:00:00"),
                                QStringLiteral("120"), QStringLiteral("t.kvq"), 20, 20, 10, 120, 10, true));
  // On a day with a tour only the zone changes. The hand entry texts are for free days and must
  // not replace the tour's profile and comment.
  ASSERT_TRUE(Pulswertchange(2014, true, 3, 4, 170));
  ASSERT_TRUE(ReadYearBalance(Path(QStringLiteral("W2014.dat")), r));
  EXPECT_EQ(r.ProfileName[2][3], QStringLiteral("t.kvq"));
  EXPECT_EQ(r.Comment[2][3], QStringLiteral("Tour"));
  EXPECT_EQ(r.ZoneHeartRate[2][3], 170);
}

TEST_F(YearBalanceFileTest, ClearingWithoutFileCreatesNothing) {
  // Nothing to clear counts as success, and it must not leave an empty year file behind.
  EXPECT_TRUE(ClearYearBalanceDay(2015, false, 1, 1));
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("B2015.dat"))));
}

// An old-format file: the conversion library converts nothing, so the file is
// refused with a message and stays byte for byte as it was.
TEST_F(YearBalanceFileTest, OldFormatFileIsNeverWritten) {
  QByteArray old(YearBalanceOldFileSize, '\0');
  WriteShortString(old, 0, 5, QStringLiteral("KVQY2"));
  // Fills the rest with a changing pattern behind the magic, so that a write or a shift at almost
  // any place would show in the comparison.
  for (int i = 6; i < old.size(); ++i) old[i] = char(i * 7);
  QDir().mkpath(Options.StatsFolder);
  const QString path = Path(QStringLiteral("B2008.dat"));
  ASSERT_TRUE(WriteFile(path, old));

  EXPECT_FALSE(Kalenderspeichern(QStringLiteral("29.02.2008"), QStringLiteral("x"), QStringLiteral("01:00:00"),
                                 QStringLiteral("1"), QStringLiteral("a.kvq"), 1, 1, 1, 1, 1, false));
  EXPECT_FALSE(Pulswertchange(2008, false, 2, 29, 150));
  EXPECT_FALSE(ClearYearBalanceDay(2008, false, 2, 29));
  EXPECT_EQ(ReadFile(path), old);
  // Each of the three writers runs the format check itself and reports once, so there are three
  // messages for three refused calls.
  ASSERT_EQ(dialogs_.messages.size(), 3);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("nicht umgewandelt")));
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  // The parentheses keep the commas of the list from splitting the macro's arguments.
  EXPECT_EQ(sounds_.waves, (QList<int>{8, 8, 8}));  // the check's sound, never the store's
}

// The file content and what the check makes of it: its result and whether a message appears.
struct CheckCase {
  const char* name;
  QByteArray content;
  bool expected;
  bool messaged;
};

// Pads the magic with zero bytes to the wanted length, so a case differs only in its magic and its
// size.
QByteArray Prefixed(const QByteArray& magicField, int size) {
  QByteArray d = magicField;
  d.resize(size, '\0');
  return d;
}

class YearBalanceCheck : public YearBalanceFileTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(YearBalanceCheck, DecidesByLengthAndMagic) {
  const CheckCase& c = GetParam();
  QDir().mkpath(Options.StatsFolder);
  ASSERT_TRUE(WriteFile(Path(QStringLiteral("B2001.dat")), c.content));
  // The check takes the name without the extension. Whatever it decides here, the file must stay
  // unchanged.
  EXPECT_EQ(checkandconvert(Options.StatsFolder, QStringLiteral("B2001")), c.expected);
  EXPECT_EQ(!dialogs_.messages.isEmpty(), c.messaged);
  EXPECT_EQ(ReadFile(Path(QStringLiteral("B2001.dat"))), c.content);
}

// The full length of 45405 is accepted even with a foreign magic; a shorter file passes only with
// KVQY3, as the one of 1000 bytes does. The other cases are refused with a message. The literal
// with length byte 3 is split because the letters a, b and c are hex digits and would become part
// of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, YearBalanceCheck,
    ::testing::Values(CheckCase{"FullLength", EncodeYearBalance(NewYearBalance()), true, false},
                      CheckCase{"FullLengthWrongMagic", Prefixed(QByteArray("\x05XXXXX"), 45405), true, false},
                      CheckCase{"ShortKvqy3", Prefixed(QByteArray("\x05KVQY3"), 1000), true, false},
                      CheckCase{"Kvqy2", Prefixed(QByteArray("\x05KVQY2"), 42801), false, true},
                      CheckCase{"Yearplaner1", Prefixed(QByteArray("\x0EKVQYearplaner1"), 30000), false, true},
                      CheckCase{"Unknown",
                                Prefixed(QByteArray("\x03"
                                                    "abc"),
                                         500),
                                false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(YearBalanceFileTest, AnEmptyFileIsCalledEmptyNotOld) {
  QDir().mkpath(Options.StatsFolder);
  const QString path = Path(QStringLiteral("W2011.dat"));
  ASSERT_TRUE(WriteFile(path, QByteArray()));
  EXPECT_FALSE(checkandconvert(Options.StatsFolder, QStringLiteral("W2011")));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  const QString text = dialogs_.messages[0].text;
  EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("leer"))) << text.toStdString();
  // An empty file has no magic either and could fall into the refusal of old formats, which would
  // mislead the user. The text has to name the file and call it empty.
  EXPECT_FALSE(text.contains(QStringLiteral("älteren Format"))) << text.toStdString();
  // ReadFile would give the same empty result for a deleted file, so existence and size are asked
  // directly.
  EXPECT_TRUE(QFileInfo(path).isFile());
  EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST_F(YearBalanceFileTest, CheckWithoutFileOrLibrary) {
  // A year without a file passes silently, which lets the writers go on and create it.
  EXPECT_TRUE(checkandconvert(Options.StatsFolder, QStringLiteral("B1999")));
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  QDir().mkpath(Options.StatsFolder);
  ASSERT_TRUE(WriteFile(Path(QStringLiteral("B1999.dat")), EncodeYearBalance(NewYearBalance())));
  QTemporaryDir noLibraries;
  // Points to an existing folder without the library. Even a file in the current format is then
  // refused, so the check needs the library before it looks at the content.
  SetMakerLibraryFolder(noLibraries.path());
  EXPECT_FALSE(checkandconvert(Options.StatsFolder, QStringLiteral("B1999")));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\rVELKOR.DLL nicht vorhanden!"));
  // The writer passes on the refusal, and the file stays as it was.
  EXPECT_FALSE(Pulswertchange(1999, false, 1, 1, 100));
  EXPECT_EQ(ReadFile(Path(QStringLiteral("B1999.dat"))), EncodeYearBalance(NewYearBalance()));
}

// A short "KVQY3" file: its bytes stay, the rest of the year takes the empty
// values, never those of a year read before.
TEST_F(YearBalanceFileTest, ShortCurrentFileIsCompletedWithEmptyValues) {
  TYearBalanceType other = NewYearBalance();
  other.Temperature[11][30] = 25.0f;
  other.Comment[11][30] = QStringLiteral("anderes Jahr");
  QDir().mkpath(Options.StatsFolder);
  ASSERT_TRUE(WriteFile(Path(QStringLiteral("B2003.dat")), EncodeYearBalance(other)));
  // Brings values for 31 December into memory through another year. If a buffer were reused
  // without a reset, they would turn up in 2004 below.
  ASSERT_TRUE(Pulswertchange(2003, false, 1, 1, 100));  // reads 2003 first

  TYearBalanceType r = NewYearBalance();
  r.Comment[0][1] = QStringLiteral("kurz");
  // 200 bytes hold the header and the comments of the first three days in full; all later fields
  // are missing.
  const QByteArray shortFile = EncodeYearBalance(r).left(200);
  ASSERT_TRUE(WriteFile(Path(QStringLiteral("B2004.dat")), shortFile));
  ASSERT_TRUE(Pulswertchange(2004, false, 1, 5, 120));
  const QByteArray after = ReadFile(Path(QStringLiteral("B2004.dat")));
  // Storing a single zone value extends the file from 200 bytes to the full length.
  ASSERT_EQ(after.size(), YearBalanceFileSize);
  // Compares the header and the comment slot of 1 January, 77 bytes in all. The text of the next
  // day is checked through the decoded record.
  EXPECT_EQ(after.left(21 + 56), shortFile.left(21 + 56));
  TYearBalanceType back;
  ASSERT_TRUE(DecodeYearBalance(after, back));
  EXPECT_EQ(back.Comment[0][1], QStringLiteral("kurz"));
  EXPECT_EQ(back.ZoneHeartRate[0][4], 120);
  EXPECT_EQ(back.Temperature[11][30], -40.0f);
  EXPECT_TRUE(back.Comment[11][30].isEmpty());
}

TEST_F(YearBalanceFileTest, WriteErrorIsReported) {
  // A folder that takes no new files, whatever the rights of the test.
  Options.StatsFolder = QStringLiteral("/proc/self/");
  // Makes sure the failure below comes from creating the file and not from one that is already
  // there.
  ASSERT_FALSE(QFile::exists(Options.StatsFolder + QStringLiteral("B2016.dat")));
  EXPECT_FALSE(Kalenderspeichern(QStringLiteral("01.02.2016"), QStringLiteral("x"), QStringLiteral("01:00:00"),
                                 QStringLiteral("1"), QStringLiteral("a.kvq"), 1, 1, 1, 1, 1, false));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("nicht gespeichert")));
  // The sound belongs to a completed store, so a failed write stays silent.
  EXPECT_TRUE(sounds_.waves.isEmpty());
  EXPECT_FALSE(Pulswertchange(2016, false, 2, 1, 100));
  // The count runs on from the first failure: one message for each failed write.
  EXPECT_EQ(dialogs_.messages.size(), 2);
}

}  // namespace
