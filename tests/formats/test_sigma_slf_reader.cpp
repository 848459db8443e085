#include "device_log_test.h"
#include "formats/sigma_slf_reader.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "platform/format_settings.h"
#include "support/corpus.h"
#include "support/sigma_slf_log.h"
#include "support/test_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "support/test_paths.h"

namespace {

// The lines as the dispatcher hands them over: Windows-1252, broken at every
// "><" outside comments.
QStringList SlfLines(const QByteArray& bytes) {
  return TextToStringList(BreakTagLinesNoComment(StringListText(TextToList(bytes))));
}

using sigma_slf::Entry;
using sigma_slf::EntryText;
using sigma_slf::Header;
using sigma_slf::Log;

QList<Entry> Entries(int count) { return QList<Entry>(count); }

class SigmaSlfReaderTest : public DeviceLogTest {
 protected:
  bool Read(const QByteArray& bytes) { return ReadLines(SlfLines(bytes)); }
  bool ReadLines(const QStringList& lines) { return ReadLeavingTheReport(ReadSigmaSlf, lines); }
};

// ---- Corpus ---------------------------------------------------------------------------------

TEST_F(SigmaSlfReaderTest, CorpusLogOfTheGermanDialect) {
  SKIP_WITHOUT_CORPUS();
  Options.MaxHeartRate = 195;
  const QByteArray bytes = ReadAll((TestCorpusDir() + QStringLiteral("/slf/Log_100502_0951.slf")));
  ASSERT_TRUE(Read(bytes));
  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(ImportLastSample, 253);
  EXPECT_EQ(LastSample, 253);
  EXPECT_EQ(info.Date, QStringLiteral("02.05.10"));
  EXPECT_EQ(info.StartTime, QStringLiteral("09:51:32"));
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("09:51:32"));
  EXPECT_EQ(Recording->TimeText[253], QStringLiteral("10:10:31"));
  EXPECT_EQ(info.Duration, QStringLiteral("00:18:59"));
  EXPECT_EQ(info.Interval, 5);
  EXPECT_NEAR(info.Distance, 7.53, 0.005);
  // Net average over every second of the riding time (whole minutes gave 25.10).
  EXPECT_EQ(info.MovingTime, QStringLiteral("00:18:59"));
  EXPECT_NEAR(info.AvgMovingSpeed, info.Distance * 3600 / 1139, 1e-9);
  EXPECT_EQ(QString::number(info.AvgMovingSpeed, 'f', 2), QStringLiteral("23.80"));
  EXPECT_EQ(info.PeakHeartRate, 145);
  EXPECT_EQ(info.MaxHeartRate, 194);  // the file's own maximum
  EXPECT_EQ(Options.DataMode, 17);
  EXPECT_EQ(Options.DataSourceType, 17);
  // Puls 100..145, Hoehe 24..42 m, Speed at most 30.30 km/h.
  EXPECT_EQ(Recording->HeartRate[0], 100);
  EXPECT_EQ(info.MinAltitude, 24);
  EXPECT_EQ(info.MaxAltitude, 42);
  EXPECT_DOUBLE_EQ(info.MaxSpeed, 30.30);
  EXPECT_DOUBLE_EQ(Recording->Temperature[0], 20.0);
  // Temp 13..20 degrees: the tour's range, which its record in a record set keeps.
  EXPECT_FLOAT_EQ(info.MinTemperature, 13.0f);
  EXPECT_FLOAT_EQ(info.MaxTemperature, 20.0f);
  // Wheel revolutions: 2,096 mm each, 3,592 in all; laid out along the
  // logged speeds, the first entry's 8 ride its 5 s at 11.62 km/h (the
  // logged speeds cover a few metres more than the wheel).
  EXPECT_NEAR(Recording->Distance[253], 3592 * 2.096 / 1000.0, 1e-9);
  EXPECT_NEAR(Recording->Distance[1], 11.62 * 5 / 3600.0, 1e-5);
  // The logged speed stays what the file says.
  EXPECT_DOUBLE_EQ(Recording->Speed[0], 10.67);
  EXPECT_TRUE(Warnings().isEmpty());
  EXPECT_EQ(window_.calls.count(QStringLiteral("HideProgress")), 1);
}

TEST_F(SigmaSlfReaderTest, OtherDialectsOfTheCorpusAreNoLog) {
  SKIP_WITHOUT_CORPUS();
  for (const char* name : {"sigmaROX10example.slf", "Issue356-Test.slf"}) {
    const QByteArray bytes = ReadAll((TestCorpusDir() + QStringLiteral("/slf/")) + QLatin1String(name));
    ASSERT_NE(bytes, QByteArray("<missing>")) << name;
    EXPECT_FALSE(Read(bytes)) << name;
    EXPECT_LE(ImportLastSample, 0) << name;
  }
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// The range follows the temperatures read; one that is no number, or the
// no-value mark, is none, and a log without any keeps the presets.
TEST_F(SigmaSlfReaderTest, TheTemperatureRangeComesFromTheEntries) {
  struct Case {
    std::vector<const char*> temperatures;
    float minimum;
    float maximum;
  };
  const Case cases[] = {
      {{"x", "-40", "12.5", "18", "-3"}, -3.0f, 18.0f},
      {{"", "kalt", "-40"}, 90.0f, -40.0f},
  };
  for (const Case& c : cases) {
    QList<Entry> entries;
    for (const char* t : c.temperatures) {
      Entry e;
      e.temperature = t;
      entries << e;
    }
    ASSERT_TRUE(Read(Log(Header(), entries)));
    EXPECT_FLOAT_EQ(RecordingInfo->MinTemperature, c.minimum) << c.temperatures.size();
    EXPECT_FLOAT_EQ(RecordingInfo->MaxTemperature, c.maximum) << c.temperatures.size();
  }
}

// ---- Timing -----------------------------------------------------------------------------------

TEST_F(SigmaSlfReaderTest, StepsAlternateBetweenTheRateAndOneSecondLess) {
  const struct {
    const char* rate;
    QStringList times;
  } rows[] = {
      {"5", {"10:00:00", "10:00:05", "10:00:09", "10:00:14", "10:00:18"}},
      {"2", {"10:00:00", "10:00:02", "10:00:03", "10:00:05", "10:00:06"}},
      {"10", {"10:00:00", "10:00:10", "10:00:19", "10:00:29", "10:00:38"}},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(Read(Log(Header(row.rate), Entries(5)))) << row.rate;
    EXPECT_EQ(Times(), row.times) << row.rate;
    EXPECT_EQ(RecordingInfo->Interval, QByteArray(row.rate).toInt());
    MakeFree();
  }
}

TEST_F(SigmaSlfReaderTest, APauseEntryTakesItsSecondsFromTheNextTwoLines) {
  QList<Entry> entries = Entries(3);
  entries[1].attributes = "pause=\"1\" wp=\"0\"";
  entries[1].pause = "30";
  entries[1].rest = "0";
  ASSERT_TRUE(Read(Log(Header("5"), entries)));
  // 30 s of pause minus the step that the entry would have taken.
  EXPECT_EQ(Times(), (QStringList{"10:00:00", "10:00:30", "10:00:34"}));

  // Pause and rest both count.
  MakeFree();
  entries[1].pause = "20";
  entries[1].rest = "15";
  ASSERT_TRUE(Read(Log(Header("5"), entries)));
  EXPECT_EQ(Times(), (QStringList{"10:00:00", "10:00:35", "10:00:39"}));

  // The pause does not count as moving; the entry after it does.
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:00:04"));
}

TEST_F(SigmaSlfReaderTest, AClockPastMidnightCountsOnByTheClockRule) {
  QList<Entry> entries = Entries(4);
  ASSERT_TRUE(Read(Log(Header("5", "2100", "23:59:50"), entries)));
  EXPECT_EQ(Times(), (QStringList{"23:59:50", "23:59:55", "23:59:59", "00:00:04"}));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:00:14"));
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:00:14"));
  EXPECT_EQ(Recording->Seconds[3], 14);
}

// ---- Faults -------------------------------------------------------------------------------------

TEST_F(SigmaSlfReaderTest, ASamplingRateMissingOrBelowOneIsNoLog) {
  const struct {
    QByteArray rate;  // null: no element
    QByteArray wheel;
  } rows[] = {
      {"0", "2100"},   {"0", QByteArray()}, {"-3", "2100"}, {QByteArray(), "2100"}, {QByteArray(), QByteArray()},
      {"4.5", "2100"}, {"", "2100"}};
  for (const auto& row : rows) {
    EXPECT_FALSE(Read(Log(Header(row.rate, row.wheel), Entries(4))))
        << row.rate.constData() << "/" << row.wheel.constData();
    // No negative times made it into the buffer.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(ImportBuffer->TimeText[i].startsWith(QLatin1Char('-')));
    MakeFree();
  }
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// A log sampled every second with a wheel sensor: the step alternates 1, 0,
// and where it is 0 the revolutions count over one second.
TEST_F(SigmaSlfReaderTest, ALogSampledEverySecondWithAWheelSensor) {
  QList<Entry> entries = Entries(3);
  for (Entry& e : entries) e.revolutions = "2";
  ASSERT_TRUE(Read(Log(Header("1", "2100"), entries)));
  EXPECT_EQ(Times(), (QStringList{"10:00:00", "10:00:01", "10:00:01"}));
  // 2 x 2,100 mm an entry.
  EXPECT_NEAR(ImportBuffer->Distance[0], 0.0042, 1e-12);
  EXPECT_NEAR(ImportBuffer->Distance[1], 0.0084, 1e-12);
  EXPECT_NEAR(RecordingInfo->Distance, 0.0126, 1e-12);
  MakeFree();
  // Without a wheel size nothing is divided.
  ASSERT_TRUE(Read(Log(Header("1", QByteArray()), Entries(3))));
  EXPECT_EQ(Times(), (QStringList{"10:00:00", "10:00:01", "10:00:01"}));
}

TEST_F(SigmaSlfReaderTest, LinesLookedAheadPastTheEndEndTheReading) {
  const QByteArray head = Header("5");
  const QByteArray first = EntryText(Entry{});
  const struct {
    const char* name;
    QByteArray tail;
    bool loaded;
  } rows[] = {
      // A pause entry needs its next two lines.
      {"pause entry last", "<Eintrag pause=\"1\" wp=\"0\">", false},
      {"pause entry with one line", "<Eintrag pause=\"1\" wp=\"0\">\n<Pause zeit=\"5\"/>", false},
      {"pause entry complete", "<Eintrag pause=\"1\" wp=\"0\">\n<Pause zeit=\"5\"/>\n<Rest zeit=\"0\"/>\n</Eintrag>",
       true},
      // A waypoint looks for its title up to ten lines ahead.
      {"waypoint last", "<Eintrag pause=\"0\" wp=\"1\">", false},
      {"waypoint without title, five lines", "<Eintrag pause=\"0\" wp=\"1\">\n<a/>\n<b/>\n<c/>\n</Eintrag>\n<x/>",
       false},
      {"waypoint title within reach", "<Eintrag pause=\"0\" wp=\"1\">\n<WPTitel>![CDATA[Hof]]</WPTitel>\n</Eintrag>",
       true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Read(head + first + row.tail), row.loaded) << row.name;
    MakeFree();
  }
}

TEST_F(SigmaSlfReaderTest, ValuesTheReadingNeedsThatAreNoNumberAreNoLog) {
  QList<Entry> pause = Entries(3);
  pause[1].attributes = "pause=\"1\" wp=\"0\"";
  pause[1].pause = "lang";
  const struct {
    const char* name;
    QByteArray log;
  } rows[] = {
      {"wheel size", Log(Header("5", "2,1m"), Entries(2))},
      {"maximum heart rate", Log(Header("5", "2100", "10:00:00", "", "max"), Entries(2))},
      {"pause seconds", Log(Header("5"), pause)},
  };
  for (const auto& row : rows) {
    EXPECT_FALSE(Read(row.log)) << row.name;
    MakeFree();
  }
  // The same logs with numbers read.
  ASSERT_TRUE(Read(Log(Header("5", "2100", "10:00:00", "", "190"), Entries(2))));
}

// ---- Values ---------------------------------------------------------------------------------------

TEST_F(SigmaSlfReaderTest, TagsAreMatchedWhateverTheirCase) {
  const QByteArray upper =
      "<LOG>\n<INFORMATION>\n<RADGROESSE>2100</RADGROESSE>\n<STARTZEIT>08.15.00</STARTZEIT>\n"
      "<STARTDATUM>01.06.11</STARTDATUM>\n<SAMPLINGRATE>5</SAMPLINGRATE>\n</INFORMATION>"
      "<LOGEINTRAEGE>\n"
      "<EINTRAG PAUSE=\"0\" WP=\"0\"><PULS>101</PULS><HOEHE>12.5</HOEHE></EINTRAG>\n"
      "<eintrag pause=\"0\" wp=\"0\"><puls>102</puls><hoehe>-12.5</hoehe></eintrag>\n"
      "</LOGEINTRAEGE></LOG>\n";
  ASSERT_TRUE(Read(upper));
  // The start time's points become colons.
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("08:15:00"));
  EXPECT_EQ(Times(), (QStringList{"08:15:00", "08:15:05"}));
  EXPECT_EQ(ImportBuffer->HeartRate[1], 102);
  // Altitudes round half away from zero.
  EXPECT_EQ(ImportBuffer->Altitude[0], 13);
  EXPECT_EQ(ImportBuffer->Altitude[1], -13);
}

TEST_F(SigmaSlfReaderTest, AHeightOffTheEarthOrUnreadableTakesTheHeightsAroundIt) {
  QList<Entry> entries = Entries(6);
  // As long as the same log with every height.
  ASSERT_TRUE(Read(Log(Header(), entries)));
  const QString duration = RecordingInfo->Duration;
  MakeFree();
  const QByteArray written[] = {"300", "99999", "310", "hoch", "320", "-20000"};
  for (int i = 0; i < 6; ++i) entries[i].altitude = written[i];
  ASSERT_TRUE(Read(Log(Header(), entries)));
  const int filled[] = {300, 305, 310, 315, 320, 320};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ImportBuffer->Altitude[i], filled[i]) << i;
  EXPECT_EQ(RecordingInfo->MaxAltitude, 320);
  EXPECT_EQ(RecordingInfo->MinAltitude, 300);
  EXPECT_EQ(RecordingInfo->Ascent, 20);
  EXPECT_EQ(RecordingInfo->Descent, 0);
  EXPECT_EQ(RecordingInfo->Duration, duration);
}

TEST_F(SigmaSlfReaderTest, SpeedAndDistance) {
  // With a wheel size the revolutions give the distance: 4 x 2,100 mm.
  QList<Entry> entries = Entries(3);
  entries[1].revolutions = "4";
  entries[1].speed = "NaN";
  entries[2].revolutions = "0";
  entries[2].speed = "abc";
  ASSERT_TRUE(Read(Log(Header("5", "2100"), entries)));
  EXPECT_NEAR(ImportBuffer->Distance[1], 0.0084, 1e-12);
  EXPECT_NEAR(RecordingInfo->Distance, 0.0084, 1e-12);
  // The logged speed is stored, "NaN" and text as 0, and adds nothing.
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[0], 20.0);
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[1], 0.0);
  EXPECT_DOUBLE_EQ(ImportBuffer->Speed[2], 0.0);
  EXPECT_DOUBLE_EQ(RecordingInfo->MaxSpeed, 20.0);

  // Without a wheel size the logged speed gives the distance: step x speed.
  MakeFree();
  entries = Entries(3);
  entries[0].revolutions = "4";
  entries[0].speed = "36";
  entries[1].speed = "NaN";
  entries[2].speed = "18";
  ASSERT_TRUE(Read(Log(Header("5", QByteArray()), entries)));
  // Steps after the entries: 4, 5, 4 seconds.
  EXPECT_NEAR(ImportBuffer->Distance[0], 4 * 36 / 3600.0, 1e-12);
  EXPECT_NEAR(ImportBuffer->Distance[1], 4 * 36 / 3600.0, 1e-12);
  EXPECT_NEAR(ImportBuffer->Distance[2], (4 * 36 + 4 * 18) / 3600.0, 1e-12);
  // The average counts the seconds too: 0.06 km in 9 s.
  EXPECT_NEAR(RecordingInfo->AvgSpeed, 0.06 * 3600 / 9, 1e-9);
}

// A device's spike, in the wheel's count of an entry (4,000 km) or in its
// logged speed (2,000 km/h): no rider rides it, so the entry rides at the
// pace before it; the distance and the maximum are those of the same log
// without the spike.
TEST_F(SigmaSlfReaderTest, AnEntryNoRiderRidesGoesOnAtThePaceBeforeIt) {
  const struct {
    const char* name;
    QByteArray wheel;
    QByteArray revolutions;
    QByteArray speed;
  } cases[] = {
      {"the wheel's count", "2100", "1904762", "18"},
      {"the wheel's count and its speed", "2100", "1904762", "2000"},
      {"the logged speed, without a wheel", QByteArray(), "0", "2000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QList<Entry> entries = Entries(8);
    for (Entry& e : entries) {
      e.revolutions = "10";
      e.speed = "18";
    }
    MakeFree();
    ASSERT_TRUE(Read(Log(Header("5", c.wheel), entries)));
    const double distance = RecordingInfo->Distance;
    const double maximum = RecordingInfo->MaxSpeed;
    ASSERT_GT(distance, 0);
    entries[4].revolutions = c.revolutions;
    entries[4].speed = c.speed;
    MakeFree();
    ASSERT_TRUE(Read(Log(Header("5", c.wheel), entries)));
    // The step the spike takes is the one before it, where the steps of
    // 5 and 4 s in turn make it that of the other second.
    EXPECT_NEAR(RecordingInfo->Distance, distance, 0.25 * distance / 8);
    EXPECT_LE(RecordingInfo->MaxSpeed, maximum);
    for (int i = 1; i < 8; ++i) EXPECT_GE(ImportBuffer->Distance[i], ImportBuffer->Distance[i - 1]);
  }
}

// A wheel sensor that stalls for six entries and then counts their 147 m at
// once (132 km/h over the one entry, 17 km/h over the stall) rode them.
TEST_F(SigmaSlfReaderTest, AWheelThatCatchesUpAfterAStallRodeItsCount) {
  QList<Entry> entries = Entries(10);
  for (Entry& e : entries) e.revolutions = "10";
  for (int i = 2; i < 8; ++i) entries[i].revolutions = "0";
  entries[8].revolutions = "70";
  ASSERT_TRUE(Read(Log(Header("5", "2100"), entries)));
  EXPECT_NEAR(RecordingInfo->Distance, (3 * 10 + 70) * 2.1 / 1000, 1e-9);
}

// A ride at 20 km/h logged every 10 s (steps of 10 and 9 s): the wheel's
// 2,100-mm revolutions an entry, as its speed goes.
QList<Entry> RideAt20(int count) {
  QList<Entry> entries = Entries(count);
  for (int i = 0; i < count; ++i) entries[i].revolutions = i % 2 ? "26" : "24";
  entries[0].revolutions = "0";
  return entries;
}

int MovingSeconds() {
  const QStringList hms = RecordingInfo->MovingTime.split(QLatin1Char(':'));
  return hms.size() == 3 ? hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms[2].toInt() : -1;
}

// A wheel that counted nothing for a few entries and then their revolutions
// at once rode them, whatever speed they logged (a sensor booting with the
// computer logs 0); a stop, with a start slower than the ride after it,
// stands.
TEST_F(SigmaSlfReaderTest, EntriesAWheelCatchesUpRodeThoughTheirSpeedSaidNothing) {
  ASSERT_TRUE(Read(Log(Header("10", "2100"), RideAt20(12))));
  const int whole = MovingSeconds();
  const double distance = RecordingInfo->Distance;
  ASSERT_GT(whole, 100);
  const struct {
    const char* name;
    std::vector<std::pair<int, QByteArray>> revolutions;  // entry, count; its speed 0 where the count is
    int standing;  // seconds
  } cases[] = {
      {"booting: three entries of 0, the fourth counts them", {{0, "0"}, {1, "0"}, {2, "0"}, {3, "76"}}, 0},
      {"a lone 0 among riding entries", {{6, "0"}, {7, "50"}}, 0},
      {"a stop of three entries, a start at half the pace", {{5, "0"}, {6, "0"}, {7, "0"}, {8, "12"}}, 29},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QList<Entry> entries = RideAt20(12);
    for (const auto& [index, count] : c.revolutions) {
      entries[index].revolutions = count;
      if (count == "0") entries[index].speed = "0";
    }
    MakeFree();
    ASSERT_TRUE(Read(Log(Header("10", "2100"), entries)));
    EXPECT_EQ(MovingSeconds(), whole - c.standing);
    if (c.standing == 0) EXPECT_NEAR(RecordingInfo->Distance, distance, 2.1e-3);
  }
}

// A wheel count lost in one entry (a device that restarts counts afresh from
// the entry after it) while its speed and the entries around it go on at
// 20 km/h: the entry rode its speed. An entry of 0 at a walk (fewer
// revolutions than a coarse count's unit) or just after a stop keeps its 0.
TEST_F(SigmaSlfReaderTest, AnEntryWhoseWheelLostItsCountRidesItsSpeed) {
  ASSERT_TRUE(Read(Log(Header("10", "2100"), RideAt20(12))));
  const double distance = RecordingInfo->Distance;
  QList<Entry> entries = RideAt20(12);
  entries[6].revolutions = "0";
  MakeFree();
  ASSERT_TRUE(Read(Log(Header("10", "2100"), entries)));
  EXPECT_NEAR(RecordingInfo->Distance, distance, 2 * 2.1e-3);
  for (int i = 1; i < 12; ++i) EXPECT_GE(ImportBuffer->Distance[i], ImportBuffer->Distance[i - 1]);

  // A walk at 3,5 km/h: 4 or 5 revolutions an entry.
  entries = RideAt20(12);
  for (int i = 1; i < 12; ++i) {
    entries[i].revolutions = "5";
    entries[i].speed = "3.5";
  }
  entries[6].revolutions = "0";
  MakeFree();
  ASSERT_TRUE(Read(Log(Header("10", "2100"), entries)));
  EXPECT_NEAR(RecordingInfo->Distance, 10 * 5 * 2.1e-3, 1e-9);

  // Braking to a stop in entry 5, the device resuming with the rider at
  // speed in entry 6.
  entries = RideAt20(12);
  entries[5].speed = "0.6";
  entries[6].revolutions = "0";
  MakeFree();
  ASSERT_TRUE(Read(Log(Header("10", "2100"), entries)));
  double counted = 0;
  for (int i = 1; i < 12; ++i) counted += entries[i].revolutions.toDouble() * 2.1e-3;
  EXPECT_NEAR(RecordingInfo->Distance, counted, 1e-9);

  // One neighbour whose count goes at its speed confirms the speed: the
  // entry before may be a start from a stop (half its speed's count), the
  // one after may count a little beyond its speed (a coarse count), unless
  // it counted half the lost entry's revolutions on top (a stall caught up).
  const struct {
    const char* name;
    std::vector<std::pair<int, QByteArray>> revolutions;  // entry, count
    bool rides;
  } cases[] = {
      {"lost just after a start", {{4, "0"}, {5, "12"}, {6, "0"}}, true},
      {"the next entry a little beyond its speed", {{6, "0"}, {7, "34"}}, true},
      {"the next entry catching the count up", {{6, "0"}, {7, "40"}}, false},
      // A walker setting off after a stop counts nothing the first entry.
      {"lost after a stop", {{4, "0"}, {5, "0"}, {6, "0"}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    entries = RideAt20(12);
    for (const auto& [index, count] : c.revolutions) {
      entries[index].revolutions = count;
      if (index == 4 || (index == 5 && count == "0")) entries[index].speed = "0";
    }
    MakeFree();
    ASSERT_TRUE(Read(Log(Header("10", "2100"), entries)));
    counted = 0;
    for (int i = 1; i < 12; ++i) counted += entries[i].revolutions.toDouble() * 2.1e-3;
    // The entry rides its 20 km/h over its 9 or 10 s.
    const double ridden = c.rides ? 20 * 9.5 / 3600 : 0.0;
    EXPECT_NEAR(RecordingInfo->Distance, counted + ridden, 20 * 0.5 / 3600 + 1e-9);
  }
}

TEST_F(SigmaSlfReaderTest, HeartRatesAreCappedOnlyWhenAMaximumIsKnown) {
  QList<Entry> entries = Entries(3);
  entries[0].pulse = "180";
  entries[1].pulse = "0";
  entries[2].pulse = "x";
  const struct {
    int maximum;
    int stored;
  } rows[] = {{0, 180}, {150, 150}, {200, 180}};
  for (const auto& row : rows) {
    Options.MaxHeartRate = static_cast<quint16>(row.maximum);
    ASSERT_TRUE(Read(Log(Header(), entries))) << row.maximum;
    EXPECT_EQ(ImportBuffer->HeartRate[0], row.stored) << row.maximum;
    EXPECT_EQ(ImportBuffer->HeartRate[2], 0) << row.maximum;
    EXPECT_EQ(RecordingInfo->PeakHeartRate, row.stored) << row.maximum;
    // Only the one heart rate above 0 makes the average.
    EXPECT_EQ(RecordingInfo->AvgHeartRate, row.stored) << row.maximum;
    MakeFree();
  }
}

TEST_F(SigmaSlfReaderTest, TheFileMaximumBelowTenGivesTheSetting) {
  Options.MaxHeartRate = 187;
  const struct {
    const char* value;
    int maximum;
  } rows[] = {{"5", 187}, {"9", 187}, {"10", 10}, {"201", 201}};
  for (const auto& row : rows) {
    ASSERT_TRUE(Read(Log(Header("5", "2100", "10:00:00", "", row.value), Entries(2)))) << row.value;
    EXPECT_EQ(RecordingInfo->MaxHeartRate, row.maximum) << row.value;
    MakeFree();
  }
}

TEST_F(SigmaSlfReaderTest, NamesNotesAndWaypointsTurnUmlautPairsIntoCharacters) {
  // "Über" and "Höhe" written in UTF-8, read as Windows-1252 text.
  const QByteArray header =
      "<Log>\n<Information>\n<Name><![CDATA[\xC3\x9C"
      "ber den Berg]]></Name>"
      "<Notiz><![CDATA[Sch\xC3\xB6n]]></Notiz><RadGroesse>2100</RadGroesse>\n"
      "<StartZeit>10:00:00</StartZeit>\n<SamplingRate>5</SamplingRate>\n"
      "</Information><LogEintraege>\n";
  QList<Entry> entries = Entries(4);
  entries[1].attributes = "pause=\"0\" wp=\"1\"";
  entries[1].title = "<![CDATA[H\xC3\xB6he]]>";
  entries[2].attributes = "pause=\"0\" wp=\"1\"";
  entries[3].attributes = "pause=\"0\" wp=\"1\"";
  entries[3].title = "Ohne Klammer";  // a title outside CDATA has no "]": none
  ASSERT_TRUE(Read(Log(header, entries)));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Über den Berg"));
  EXPECT_TRUE(CommentLines.contains(QStringLiteral("Schön")));
  EXPECT_EQ(ImportBuffer->Comment[1], QStringLiteral("Höhe (10:00:05)"));
  EXPECT_EQ(ImportBuffer->Comment[2], QStringLiteral("WP 2 (10:00:09)"));
  EXPECT_EQ(ImportBuffer->Comment[3], QStringLiteral("WP 3 (10:00:14)"));
  EXPECT_TRUE(ImportBuffer->Comment[0].isEmpty());

  MakeFree();
  Options.SplitTimesAsRidingTime = true;
  ASSERT_TRUE(Read(Log(header, entries)));
  EXPECT_EQ(ImportBuffer->Comment[1], QStringLiteral("Höhe (00:00:05)"));
  EXPECT_EQ(ImportBuffer->Comment[3], QStringLiteral("WP 3 (00:00:14)"));
}

TEST_F(SigmaSlfReaderTest, AWaypointWithoutTitleTagTakesTheTenthLine) {
  // The entry line, then ten lines; the tenth carries a CDATA text.
  QByteArray text = Header("5") + EntryText(Entry{}) + "<Eintrag pause=\"0\" wp=\"1\">\n";
  for (int k = 1; k <= 9; ++k) text += "<Leer/>\n";
  text += "<Notiz><![CDATA[Zehnte]]></Notiz>\n</Eintrag>\n</LogEintraege>\n";
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(ImportBuffer->Comment[1], QStringLiteral("Zehnte (10:00:05)"));
}

TEST_F(SigmaSlfReaderTest, OneEntryIsNoRecording) {
  EXPECT_FALSE(Read(Log(Header(), Entries(1))));
  EXPECT_EQ(ImportLastSample, 0);
  EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
  MakeFree();
  ASSERT_TRUE(Read(Log(Header(), Entries(2))));
  EXPECT_EQ(ImportLastSample, 1);
}

TEST_F(SigmaSlfReaderTest, KeepsAtMost54999Samples) {
  QByteArray text = Header("1", QByteArray());
  const QByteArray entry = EntryText(Entry{});
  text.reserve(text.size() + entry.size() * 55001);
  for (int i = 0; i < 55000; ++i) text += entry;
  ASSERT_TRUE(Read(text));
  EXPECT_EQ(ImportLastSample, 54998);
  EXPECT_EQ(Warnings(), QStringList{kSampleLimitWarning});

  MakeFree();
  dialogs_.messages.clear();
  QByteArray fewer = Header("1", QByteArray());
  for (int i = 0; i < 54999; ++i) fewer += entry;
  ASSERT_TRUE(Read(fewer));
  EXPECT_EQ(ImportLastSample, 54998);
  EXPECT_TRUE(Warnings().isEmpty());
}

}  // namespace

namespace {

// A log cut off after any of its lines (a broken transfer) ends in a result,
// never in an error that escapes the reader.
TEST_F(SigmaSlfReaderTest, ALogCutOffAnywhereEndsInAResult) {
  QList<Entry> entries = Entries(3);
  entries[1].attributes = "pause=\"1\" wp=\"1\"";
  entries[1].pause = "10";
  entries[1].rest = "0";
  entries[1].title = "<![CDATA[Rast]]>";
  const QStringList lines = SlfLines(Log(Header(), entries));
  int loadedSizes = 0;
  for (int size = 0; size <= lines.size(); ++size) {
    bool loaded = false;
    EXPECT_NO_THROW(loaded = ReadLines(lines.mid(0, size))) << size;
    if (loaded) {
      ++loadedSizes;
      EXPECT_GE(ImportLastSample, 1) << size;
      EXPECT_LE(ImportLastSample, 2) << size;
    }
    MakeFree();
  }
  EXPECT_GT(loadedSizes, 0);
  ASSERT_TRUE(ReadLines(lines));
  EXPECT_EQ(ImportBuffer->Comment[1], QStringLiteral("Rast (10:00:10)"));
}

}  // namespace
