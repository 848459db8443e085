/*
 * Builds tour files byte by byte in memory, writes them to a temporary folder and checks what
 * ReadHactronicTur makes of them. A test fills a TurContent, TurFile turns it into text lines
 * around a block of binary records, and the fixture's Read stores the bytes and calls the reader.
 * Results are then looked up in shared state, mainly ImportBuffer, ImportLastSample, RecordingInfo
 * and Options, and in the lap list. Three outcomes are told apart: a successful read, a refusal
 * that returns false, and a GpsConversionError for a broken head or count. The last three tests
 * use real tours and are skipped without the corpus.
 */
#include "formats/gps_multitrack.h"
#include "formats/hactronic_tur_reader.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/corpus.h"
#include "support/empty_import_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <cmath>
#include <vector>
#include "support/test_paths.h"

namespace {

// Holds the values as they go into the file, before any conversion. The altitude is kept as two
// separate bytes so that a test can set each of them freely, as the test with flipped bytes does
// with 0xFF.
struct Rec {
  int Seconds = 0;
  int Distance = 0;  // 10 m
  int AltitudeLow = 0;
  int AltitudeHigh = 0;
  int HeartRate = 0;
  int Cadence = 0;
  int Temperature = 0;  // the byte
};

// Splits the altitude into its low and high byte: 300 is 0x012C, so AltitudeLow becomes 0x2C and
// AltitudeHigh 0x01. The cadence is fixed at 70.
Rec At(int seconds, int distance, int altitude = 300, int heartRate = 120, int temperature = 18) {
  return Rec{seconds, distance, altitude & 0xFF, (altitude >> 8) & 0xFF, heartRate, 70, temperature};
}

// The defaults describe a file in the wide layout with no notes, records or laps, so a test sets
// just what it is about. A lap is a pair of seconds since the start and its text.
struct TurContent {
  QByteArray Version = "3";
  QByteArray Name = "Runde";
  QByteArray Date = "01.06.2005";
  QByteArray Start = "10:00";
  QList<QByteArray> Comments;  // none: the count line is "0"
  std::vector<Rec> Records;
  int Count = -1;  // the record count line; -1: the number of records
  QList<QPair<int, QByteArray>> Laps;
};

// Writes multi-byte values with the lowest byte first: a distance of 4563 is 0x11D3 and gives D3
// 11 00 at offsets 4 to 6. Offsets that are not written stay zero.
QByteArray Record(const Rec& r, int size) {
  QByteArray bytes(size, '\0');
  const auto put = [&](int at, int value) {
    // With a size of 16 this check drops the write at offset 16, so one function serves both
    // layouts.
    if (at < size) bytes[at] = char(value & 0xFF);
  };
  put(0, r.Seconds);
  put(1, r.Seconds >> 8);
  put(2, r.Seconds >> 16);
  put(4, r.Distance);
  put(5, r.Distance >> 8);
  put(6, r.Distance >> 16);
  put(8, r.AltitudeLow);
  put(9, r.AltitudeHigh);
  put(10, r.HeartRate);
  put(11, r.Cadence);
  put(12, r.Temperature);
  put(16, 0x4B);  // the clock stamp of the next record in the wide layout
  return bytes;
}

// The head, the records and the laps as HACtronic writes them.
QByteArray TurFile(const TurContent& s) {
  // The order of these lines is fixed, as the reader can find the fields by position alone. The
  // number of notes closes this part and tells how many note lines follow.
  QByteArray f = "HACtronic - Tour\n" + s.Version + "\n1\n1\n" + s.Name + "\n \n \n" + s.Date + "\n" + s.Start + "\n" +
                 QByteArray::number(s.Comments.size()) + "\n";
  for (const QByteArray& c : s.Comments) f += c + "\n";
  for (int i = 0; i < 43; ++i) f += "Reserve\n";
  const int n = int(s.Records.size());
  f += QByteArray::number(s.Count < 0 ? n : s.Count) + "\n";
  // Version "3" alone gets the wide layout here; any other text gives narrow records.
  const bool wide = s.Version == "3";
  // These four bytes stand between the record count and the first wide record. A test that
  // computes where the records start has to add them.
  if (wide) f += "\x8C\xC6KC";
  for (int i = 0; i < n; ++i) {
    if (!wide) {
      f += Record(s.Records[size_t(i)], 16);
    } else if (i < n - 1) {
      f += Record(s.Records[size_t(i)], 20);
    } else {
      // Only 17 bytes of the last record; the 17th is the line end.
      f += Record(s.Records[size_t(i)], 16) + "\n";
    }
  }
  // The narrow records fill their 16 bytes completely, so the line end has to be added before the
  // lap count. In the wide layout the last record has already brought it.
  if (!wide) f += "\n";
  f += QByteArray::number(s.Laps.size()) + "\n";
  for (const auto& lap : s.Laps) f += QByteArray::number(lap.first) + "\n" + lap.second + "\n";
  return f;
}

// Each record adds 10 distance units, that is 100 m. At a step of 20 s this is 0.1 * 3600 / 20 =
// 18 km/h, the speed many of the tests expect.
std::vector<Rec> Steady(int count, int step, int firstSecond = 0) {
  std::vector<Rec> records;
  for (int i = 0; i < count; ++i) records.push_back(At(firstSecond + i * step, i * 10));
  return records;
}

// Gives each test its own temporary folder, lap list and fakes. The fakes are not passed to the
// reader; they have to exist while it runs so that its boxes and menu changes can be examined
// afterwards.
class TurReaderTest : public EmptyImportTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    EmptyImportTest::SetUp();
    // Starting from default options keeps a change made by one test or by the reader, such as
    // TimeAxis or DataMode, out of the next test. The maximum of 200 is what the heart rate
    // figures are capped at.
    Options = TOptions{};
    Options.MaxHeartRate = 200;
  }
  // Uses the same file name each time, so a second call in one test replaces the first file. The
  // lap list is emptied before reading, while the messages in dialogs_ are kept. EXPECT_TRUE is
  // used because the ASSERT macros cannot stand in a function that returns a value.
  bool Read(const QByteArray& bytes) {
    const QString file = temp_.path() + QStringLiteral("/tour.tur");
    EXPECT_TRUE(WriteFile(file, bytes));
    laps_.clear();
    return ReadHactronicTur(laps_, file);
  }
  bool Read(const TurContent& content) { return Read(TurFile(content)); }
  // The range includes last, matching ImportLastSample, which is an index and not a count.
  QStringList Comments(int last) const {
    QStringList texts;
    for (int i = 0; i <= last; ++i) texts << ImportBuffer->Comment[i];
    return texts;
  }

  QTemporaryDir temp_;
  QStringList laps_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
};

TEST_F(TurReaderTest, TheHeadAndTheRecordsOfTheWideLayout) {
  TurContent s;
  // The literal is split after \xBC because the following "b" and "e" are hex digits and would
  // otherwise be taken into the escape.
  s.Name =
      "Tour \xC3\xBC"
      "ber den Berg";  // UTF-8 umlaut pair
  s.Comments = {"Erste Notiz", "", "Zweite \xC3\x9F"};
  s.Records = {At(0, 0, 0x0110, 150, 100), At(20, 10, 0xFFF6, 160, 101), At(40, 25, 0x0205, 210, 5),
               At(60, 25, 0x0205, 0, 5)};
  ASSERT_TRUE(Read(s));

  const THRMType& b = *ImportBuffer;
  EXPECT_EQ(ImportLastSample, 3);
  EXPECT_EQ(b.TimeText[0], QStringLiteral("10:00:00"));
  EXPECT_EQ(b.TimeText[2], QStringLiteral("10:00:40"));
  EXPECT_EQ(b.Altitude[0], 272);  // 0x10, 0x01
  EXPECT_EQ(b.Altitude[1], -10);  // 0xF6, 0xFF
  EXPECT_EQ(b.Altitude[2], 517);
  // The temperature byte changes sign above 100: 100 stays 100, while 101 is read as 101 - 256 =
  // -155. The two records sit on either side of that border.
  EXPECT_DOUBLE_EQ(b.Temperature[0], 100.0);
  EXPECT_DOUBLE_EQ(b.Temperature[1], -155.0);
  EXPECT_DOUBLE_EQ(b.Distance[2], 0.25);
  EXPECT_DOUBLE_EQ(b.Speed[1], 0.1 * 3600 / 20);
  EXPECT_EQ(b.HeartRate[1], 160);
  EXPECT_EQ(b.HeartRate[2], 210);  // the spike above the maximum stays in the sample
  EXPECT_EQ(b.Cadence[0], 70);

  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(info.TourName, QString::fromUtf8("Tour über den Berg"));
  // Three note lines were written, and the empty one in the middle is dropped.
  EXPECT_EQ(CommentLines, (QStringList{QStringLiteral("Erste Notiz"), QString::fromUtf8("Zweite ß")}));
  EXPECT_EQ(info.Date, QStringLiteral("01.06.2005"));
  EXPECT_EQ(info.StartTime, QStringLiteral("10:00:00"));
  EXPECT_EQ(info.Duration, QStringLiteral("00:01:00"));
  EXPECT_EQ(info.Interval, 20);
  // The peak and the average count it at the athlete's maximum.
  EXPECT_EQ(info.PeakHeartRate, 200);
  // The fourth record has a heart rate of 0 and is left out of the average, so the sum is divided
  // by 3: 510 / 3 = 170.
  EXPECT_EQ(info.AvgHeartRate, (150 + 160 + 200) / 3);
  EXPECT_DOUBLE_EQ(info.Distance, 0.25);
  EXPECT_FLOAT_EQ(info.MinTemperature, -155.0f);
  EXPECT_FLOAT_EQ(info.MaxTemperature, 100.0f);
  EXPECT_EQ(Options.DataMode, 2);
  EXPECT_EQ(Options.DataSourceType, 2);
  EXPECT_TRUE(laps_.isEmpty());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(TurReaderTest, TheNarrowLayoutReadsTheSameRecords) {
  // The version "x" is no number and is still read as narrow, whereas "0" is refused in a later
  // test.
  for (const QByteArray& version : {QByteArray("1"), QByteArray("2"), QByteArray("x")}) {
    SCOPED_TRACE(version.constData());
    TurContent s;
    s.Version = version;
    s.Records = Steady(6, 20);
    s.Laps = {{40, "Zwischenstopp"}};
    ASSERT_TRUE(Read(s));
    EXPECT_EQ(ImportLastSample, 5);
    EXPECT_EQ(ImportBuffer->TimeText[5], QStringLiteral("10:01:40"));
    EXPECT_DOUBLE_EQ(ImportBuffer->Distance[5], 0.5);
    EXPECT_EQ(ImportBuffer->Comment[2], QStringLiteral("Zwischenstopp (10:00:40)"));
  }
}

// A tour whose counter already stood at 45.63 km when it began is measured
// from its first record: no leap at the start, no top speed from it, and
// the summary is the distance ridden.
TEST_F(TurReaderTest, ATourWhoseCounterStartsAbove0IsMeasuredFromItsFirstRecord) {
  TurContent s;
  for (int i = 0; i < 6; ++i) s.Records.push_back(At(i * 20, 4563 + i * 10));
  ASSERT_TRUE(Read(s));
  ASSERT_EQ(ImportLastSample, 5);
  for (int i = 0; i <= 5; ++i) {
    EXPECT_NEAR(ImportBuffer->Distance[i], 0.1 * i, 1e-9) << i;
    // The first record has no predecessor and gets speed 0. The others cover 0.1 km in 20 s, which
    // is 18 km/h.
    EXPECT_NEAR(ImportBuffer->Speed[i], i > 0 ? 18.0 : 0.0, 1e-9) << i;
  }
  const THRMGenType& info = *RecordingInfo;
  EXPECT_NEAR(info.Distance, 0.5, 1e-9);
  EXPECT_NEAR(info.MaxSpeed, 18.0, 1e-9);
  EXPECT_NEAR(info.AvgSpeed, 18.0, 1e-9);
  EXPECT_LE(info.AvgMovingSpeed, info.MaxSpeed + 1e-9);
}

// The clock text wraps at 24 hours, but the duration must not: 23:59:00 plus 90 s shows as
// 00:00:30, and the duration stays 00:01:30.
TEST_F(TurReaderTest, ATourPassesMidnight) {
  TurContent s;
  s.Start = "23:59";
  s.Records = {At(0, 0), At(30, 5), At(90, 10)};
  ASSERT_TRUE(Read(s));
  EXPECT_EQ(ImportBuffer->TimeText[0], QStringLiteral("23:59:00"));
  EXPECT_EQ(ImportBuffer->TimeText[1], QStringLiteral("23:59:30"));
  EXPECT_EQ(ImportBuffer->TimeText[2], QStringLiteral("00:00:30"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:01:30"));
}

// Records of 0xFF bytes among steady ones (a logger's glitch, one or a few
// in a row): their clocks lie evenly between their neighbours', so the tour
// neither runs for days nor falls back, and its figures are the steady
// ride's. Records of 0xFF at the end follow the one before at its step.
// (Before: two in a row halved a walk's riding time; one at the end ran the
// tour 4660 hours with 167.772 km.)
TEST_F(TurReaderTest, ARecordOfFlippedBytesKeepsTheToursClock) {
  // Covers one, two and three broken records in the middle, then one and two at the very end,
  // where there is no later neighbour to lie between.
  const std::vector<int> flippedSets[] = {{12}, {12, 13}, {11, 12, 13}, {29}, {28, 29}};
  for (const std::vector<int>& flipped : flippedSets) {
    SCOPED_TRACE(::testing::PrintToString(flipped));
    TurContent s;
    s.Records = Steady(30, 20);
    for (const int i : flipped) s.Records[size_t(i)] = Rec{0xFFFFFF, 0xFFFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(Read(s));
    // For records 11 to 13 the intact neighbours stand at 200 s and 280 s, so the expected clocks
    // are 220, 240 and 260 s after the start. For 28 and 29 the step of 20 s continues from 540 s.
    for (const int i : flipped) EXPECT_EQ(ImportBuffer->TimeText[i], FormatHms(10 * 3600 + i * 20));
    EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:09:40"));
    int moving = 0;
    ASSERT_TRUE(HmsToSeconds(RecordingInfo->MovingTime, moving));
    // The whole ride lasts 29 * 20 = 580 s. The lower bound of 540 s lets up to two steps around
    // the broken records go uncounted.
    EXPECT_GE(moving, 9 * 60);
    EXPECT_LE(moving, 9 * 60 + 40);
    // The steady ride is 29 * 0.1 = 2.9 km long. The tolerance leaves room for one lost step of
    // 0.1 km, as when the last record is broken.
    EXPECT_NEAR(RecordingInfo->Distance, 2.9, 0.11);
    EXPECT_NEAR(RecordingInfo->AvgMovingSpeed, 18.0, 0.2);
    EXPECT_LE(RecordingInfo->AvgMovingSpeed, RecordingInfo->MaxSpeed + 0.01);
    EXPECT_LE(RecordingInfo->MaxSpeed, 18.5);
  }
}

// Without any distance the reader switches to the time axis and disables a menu item. The second
// half sets TimeAxis back to false by hand before reading a moving tour, because the first read
// has turned it on and the last check would be meaningless otherwise.
TEST_F(TurReaderTest, ATourWithoutMovementIsShownOverTime) {
  TurContent s;
  s.Records = {At(0, 0), At(20, 0), At(40, 0)};
  ASSERT_TRUE(Read(s));
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:00:00"));
  EXPECT_TRUE(Options.TimeAxis);
  // Checked first, so that the disabled state below is known to come from a call and not from a
  // default of the fake.
  EXPECT_TRUE(window_.wasSet(QStringLiteral("SpeedItem18")));
  EXPECT_FALSE(window_.isEnabled(QStringLiteral("SpeedItem18")));

  // Moving from the second record on: two steps of 20 s.
  Options.TimeAxis = false;
  s.Records = {At(0, 0), At(20, 10), At(40, 20)};
  ASSERT_TRUE(Read(s));
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:00:40"));
  // Two steps of 100 m in 40 s give 0.2 * 3600 / 40 = 18 km/h.
  EXPECT_DOUBLE_EQ(RecordingInfo->AvgMovingSpeed, 0.2 * 3600 / 40);
  EXPECT_FALSE(Options.TimeAxis);
}

// Speeds are derived from the guessed interval and not from the time between two records. That is
// why the records at one and the same time still show 18 km/h. Record 4, where the guess is made,
// is not checked for its speed.
TEST_F(TurReaderTest, TheIntervalIsGuessedAtTheFifthRecord) {
  struct Case {
    const char* Name;
    std::vector<Rec> Records;
    int Interval;
    int DataMode;
    double EarlySpeed;  // records 1 to 3
    double LateSpeed;   // records 5 on
  };
  std::vector<Rec> sameTime;
  // Records 0 to 4 all stand at 0 s, and records 5, 6 and 7 follow at 20, 40 and 60 s. The
  // distance grows throughout.
  for (int i = 0; i < 8; ++i) sameTime.push_back(At(i < 5 ? 0 : (i - 4) * 20, i * 10));
  const Case cases[] = {
      // 4 s apart: the first four speeds still use the starting 20 s.
      {"4 s", Steady(8, 4), 4, 11, 0.1 * 3600 / 20, 0.1 * 3600 / 4},
      {"20 s", Steady(8, 20), 20, 2, 0.1 * 3600 / 20, 0.1 * 3600 / 20},
      // Five records at one time give no interval: the starting 20 s stays.
      {"one time", sameTime, 20, 2, 0.1 * 3600 / 20, 0.1 * 3600 / 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TurContent s;
    s.Records = c.Records;
    ASSERT_TRUE(Read(s));
    EXPECT_EQ(RecordingInfo->Interval, c.Interval);
    EXPECT_EQ(Options.DataMode, c.DataMode);
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(ImportBuffer->Speed[i], c.EarlySpeed, 1e-9) << i;
    for (int i = 5; i <= 7; ++i) {
      // An interval of 0 taken from the records at one time would make the speed infinite, and
      // this line would report it plainly.
      EXPECT_TRUE(std::isfinite(ImportBuffer->Speed[i])) << i;
      EXPECT_NEAR(ImportBuffer->Speed[i], c.LateSpeed, 1e-9) << i;
    }
  }
}

// The samples stand at 0, 20, 40, 60, 80 and 100 s. The lap at 30 s goes to the later neighbour,
// sample 2, the one at 60 s meets sample 3 exactly, and the one at 500 s lies behind the end and
// goes to the last sample. The label shows the lap's own time, not that of the sample.
TEST_F(TurReaderTest, LapsLabelTheirSamplesByTimeOfDayOrRidingTime) {
  TurContent s;
  s.Records = Steady(6, 20);
  s.Laps = {{30, "Marke 1"}, {60, "Marke 2"}, {500, "Ende"}};
  for (const bool ridingTime : {false, true}) {
    SCOPED_TRACE(ridingTime);
    Options.SplitTimesAsRidingTime = ridingTime;
    ASSERT_TRUE(Read(s));
    const QStringList expected = ridingTime ? QStringList{QString(),
                                                          QString(),
                                                          QStringLiteral("Marke 1 (00:00:30)"),
                                                          QStringLiteral("Marke 2 (00:01:00)"),
                                                          QString(),
                                                          QStringLiteral("Ende (00:08:20)")}
                                            : QStringList{QString(),
                                                          QString(),
                                                          QStringLiteral("Marke 1 (10:00:30)"),
                                                          QStringLiteral("Marke 2 (10:01:00)"),
                                                          QString(),
                                                          QStringLiteral("Ende (10:08:20)")};
    EXPECT_EQ(Comments(5), expected);
    // The lap list keeps the plain seconds and a tab before the text, whichever way the labels are
    // written.
    EXPECT_EQ(laps_,
              (QStringList{QStringLiteral("30\tMarke 1"), QStringLiteral("60\tMarke 2"), QStringLiteral("500\tEnde")}));
  }
}

TEST_F(TurReaderTest, AFileCutOffInsideTheRecordsKeepsTheCompleteOnes) {
  TurContent s;
  s.Records = Steady(10, 20);
  s.Laps = {{40, "Marke"}};
  const QByteArray whole = TurFile(s);
  // The first 4 is the length of the searched text "\n10\n", the second the four bytes in front of
  // the first wide record.
  const int recordsStart = whole.indexOf("\n10\n") + 4 + 4;
  struct Case {
    int Cut;   // bytes of the records kept
    int Last;  // ImportLastSample
  };
  // 145 and 140 bytes both hold seven complete records, so the last index is 6. With 59 bytes the
  // third record lacks its last byte and is dropped, although its measured values are all there.
  for (const Case c : {Case{20 * 7 + 5, 6}, Case{20 * 7, 6}, Case{20 * 2 + 19, 1}}) {
    SCOPED_TRACE(c.Cut);
    ASSERT_TRUE(Read(whole.left(recordsStart + c.Cut)));
    EXPECT_EQ(ImportLastSample, c.Last);
    EXPECT_EQ(ImportBuffer->TimeText[c.Last], QString::asprintf("10:%02d:%02d", c.Last * 20 / 60, c.Last * 20 % 60));
    // The lap section lay behind the cut, and its absence is no error.
    EXPECT_TRUE(laps_.isEmpty());
  }
  // One complete record left is a recording of one sample; none is refused.
  ASSERT_TRUE(Read(whole.left(recordsStart + 20 + 10)));
  EXPECT_EQ(ImportLastSample, 0);
  // Ten bytes hold no complete record. The reader then returns false, unlike a cut inside the
  // head, which throws.
  EXPECT_FALSE(Read(whole.left(recordsStart + 10)));
}

TEST_F(TurReaderTest, MoreRecordsThanTheLimitKeepTheFirstAndStillReadTheLaps) {
  TurContent s;
  s.Version = "2";
  // The two surplus records still have to be passed over, because the lap count comes right behind
  // them. Finding both laps below shows that the reader arrived at the right place.
  s.Records = Steady(MaxSamples + 2, 1);
  s.Laps = {{10, "Start"}, {MaxSamples + 1, "nach dem Limit"}};
  ASSERT_TRUE(Read(s));
  EXPECT_EQ(ImportLastSample, MaxSamples - 1);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("\rImportdatensatz übersteigt das Limit von 55000 Datenpunkten!"));
  EXPECT_EQ(laps_.size(), 2);
  EXPECT_EQ(ImportBuffer->Comment[10], QStringLiteral("Start (10:00:10)"));
  // The lap behind the kept samples labels the last one.
  // 10:00:00 + 55,001 s is 01:16:41 on the next day.
  EXPECT_EQ(ImportBuffer->Comment[MaxSamples - 1], QStringLiteral("nach dem Limit (01:16:41)"));
}

TEST_F(TurReaderTest, OneRecordLoadsAndNoRecordIsRefusedWithABox) {
  TurContent s;
  s.Records = {At(0, 0, 450, 130)};
  ASSERT_TRUE(Read(s));
  EXPECT_EQ(ImportLastSample, 0);
  // A successful read also reaches Recording and LastSample, not just the import buffer.
  EXPECT_EQ(LastSample, 0);
  EXPECT_EQ(Recording->Altitude[0], 450);
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:00:00"));
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  s.Records.clear();
  const QString file = temp_.path() + QStringLiteral("/leer.tur");
  ASSERT_TRUE(WriteFile(file, TurFile(s)));
  bool explained = false;
  // Called directly because Read does not pass the third argument. The reader sets it when it has
  // already shown a box of its own, so the caller can keep quiet.
  EXPECT_FALSE(ReadHactronicTur(laps_, file, &explained));
  EXPECT_TRUE(explained);  // the dispatcher adds no "Dateiformat unbekannt!"
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("\rDie Tur-Datei enthält keine Messwerte.\r\rDaten konnten nicht importiert werden."));
}

// The records themselves are intact, so the version line is the reason for the refusal. The third
// argument reports the box in the same way as for a file without records.
TEST_F(TurReaderTest, AFileOfAnOldVersionIsRefusedWithABox) {
  TurContent s;
  s.Version = "0";
  s.Records = Steady(5, 20);
  const QString file = temp_.path() + QStringLiteral("/alt.tur");
  ASSERT_TRUE(WriteFile(file, TurFile(s)));
  bool oldVersion = false;
  EXPECT_FALSE(ReadHactronicTur(laps_, file, &oldVersion));
  EXPECT_TRUE(oldVersion);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Information);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("Bitte auf Hactronic Version >= 1.3")));
  EXPECT_TRUE(window_.waves.contains(10));
}

TEST_F(TurReaderTest, AHeadThatEndsEarlyOrACountThatIsNoNumberIsAConversionError) {
  TurContent s;
  s.Records = Steady(5, 20);
  s.Laps = {{20, "Marke"}};
  const QByteArray whole = TurFile(s);
  // Points at the digit of the record count itself, so that one case can cut right before it and
  // another can replace that single character.
  const int countLine = whole.indexOf("\n5\n") + 1;
  // Each line "Reserve" takes 8 bytes, so the cut at 30 falls inside the fourth of them. The
  // replacements work on copies because replace changes the array in place. Their patterns include
  // the neighbouring lines to hit one count and no other; a pattern that is not found would leave
  // a valid file, and the expected exception would not come.
  const QByteArray cases[] = {
      whole.left(0),
      whole.left(whole.indexOf("01.06.2005")),                             // before the date
      whole.left(whole.indexOf("Reserve") + 30),                           // inside the unused lines
      whole.left(countLine),                                               // before the record count
      QByteArray(whole).replace("\n0\nReserve", "\nkeine\nReserve"),       // comment count
      QByteArray(whole).replace(countLine, 1, "f"),                        // record count
      QByteArray(whole).replace("\n1\n20\nMarke", "\neins\n20\nMarke"),    // lap count
      QByteArray(whole).replace("\n1\n20\nMarke", "\n1\nzwanzig\nMarke"),  // lap second
  };
  for (const QByteArray& bytes : cases) {
    SCOPED_TRACE(bytes.size());
    EXPECT_THROW(Read(bytes), GpsConversionError);
  }
}

TEST_F(TurReaderTest, PailheresFromTheCorpus) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(Read(ReadAll((TestCorpusDir() + QStringLiteral("/tur/pailheres.tur")))));
  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(ImportLastSample, 452);
  EXPECT_EQ(info.Interval, 20);
  EXPECT_EQ(info.Date, QStringLiteral("10.10.2005"));
  EXPECT_EQ(info.StartTime, QStringLiteral("14:05:00"));
  // 452 steps of 20 s would be 9040 s, but the duration is 9037 s. It follows the time of the last
  // record and not the number of samples times the interval.
  EXPECT_EQ(info.Duration, QStringLiteral("02:30:37"));
  EXPECT_NEAR(info.Distance, 40.10, 1e-9);
  EXPECT_EQ(info.MinAltitude, 624);
  EXPECT_EQ(info.MaxAltitude, 1901);
  EXPECT_EQ(info.PeakHeartRate, 184);
  EXPECT_FLOAT_EQ(info.MinTemperature, 15.0f);
  EXPECT_FLOAT_EQ(info.MaxTemperature, 23.0f);
  EXPECT_EQ(ImportBuffer->TimeText[50], QStringLiteral("14:21:40"));   // 1,000 s
  EXPECT_EQ(ImportBuffer->TimeText[100], QStringLiteral("14:38:20"));  // 2,000 s
}

TEST_F(TurReaderTest, Hac4AltFromTheCorpus) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(Read(ReadAll((TestCorpusDir() + QStringLiteral("/tur/hac4-alt.tur")))));
  EXPECT_EQ(ImportLastSample, 668);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Hac4-Bsp.-Tour"));
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("Hier stehen ihre Notizen")});
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("29.09.1998"));
  EXPECT_EQ(laps_.size(), 9);
  int labels = 0;
  for (int i = 0; i <= ImportLastSample; ++i)
    if (!ImportBuffer->Comment[i].isEmpty()) ++labels;
  // As many labelled samples as laps means that no two laps ended up on the same sample.
  EXPECT_EQ(labels, 9);
  EXPECT_EQ(ImportBuffer->Comment[ImportLastSample], QStringLiteral("wwwd;29.09.1998;14:54 (14:54:06)"));
}

// The riding time of the corpus tours never exceeds their duration.
TEST_F(TurReaderTest, CorpusRidingTimesLieWithinTheDuration) {
  SKIP_WITHOUT_CORPUS();
  for (const char* name : {"hac4-alt.tur", "pailheres.tur"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(Read(ReadAll(TestCorpusDir() + QStringLiteral("/tur/") + QLatin1String(name))));
    // The times are compared as seconds. A riding time counted in full intervals could pass the
    // duration: for pailheres.tur that would be 9040 s against 9037 s.
    int moving = 0, duration = 0;
    ASSERT_TRUE(HmsToSeconds(RecordingInfo->MovingTime, moving));
    ASSERT_TRUE(HmsToSeconds(RecordingInfo->Duration, duration));
    EXPECT_LE(moving, duration) << RecordingInfo->MovingTime.toStdString() << " of "
                                << RecordingInfo->Duration.toStdString() << ", interval " << RecordingInfo->Interval;
  }
}

}  // namespace
