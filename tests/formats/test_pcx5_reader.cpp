/*
 * Checks the PCX5 track reader with small files put together as text, and with real files where
 * the corpus is present. Head, Track, Pt and MeridianPt build the lines. Read passes them straight
 * to ReadPcx5Track, while the chooser tests go through ImportPcx5Lines, which lists the tracks
 * first. Results are read from shared global state such as Recording, RecordingInfo, LastSample
 * and GPSCoordList, so a test that reads more than once calls MakeFree in between. The cases run
 * from plain coordinates and dates through track selection and clock rules to jumps, limits and
 * damaged lines.
 */
#include "formats/gps_reader_test.h"
#include "formats/pcx5_reader.h"
#include "formats/track_chooser_window.h"
#include "model/geo_utils.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "support/chooser_takes_preselection.h"
#include "support/clock_cases.h"
#include "support/corpus.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include "support/test_paths.h"

#include <algorithm>

namespace {

const QString kLimitWarning = QStringLiteral("\rImportdatensatz übersteigt das Limit von 55000 Datenpunkten!");

// ---- Building PCX5 files -----------------------------------------------------------------------

QString Head(const char* units = "DM") {
  // The text at the end of the U line sets how coordinates are read: DM means degrees with
  // minutes, and the tests pass DEG for decimal degrees. The head is six lines long, blank ones
  // included, which the line limit test counts on.
  return QStringLiteral("H  SOFTWARE NAME & VERSION\nI  PCX5 2.09\n\nH  COORDINATE SYSTEM\nU  LAT LON %1\n\n")
      .arg(QLatin1String(units));
}
QString Track(const QString& name, const QString& points) {
  // The name follows the single blank after TN directly, so further blanks at its start belong to
  // the name. Two header lines come before the points.
  return QStringLiteral("H  TN ") + name +
         QStringLiteral("\nH  LATITUDE    LONGITUDE    DATE      TIME     ALT  ;track\n") + points;
}
QString Pt(const char* lat, const char* lon, const char* date, const char* time, const char* alt) {
  // Four single blanks separate the five fields. An empty argument leaves its blanks standing, so
  // the fields after it keep their places.
  return QStringLiteral("T  %1 %2 %3 %4 %5\n")
      .arg(QLatin1String(lat), QLatin1String(lon), QLatin1String(date), QLatin1String(time), QLatin1String(alt));
}
// A point on the meridian 9.25 (09° 15'), Minutes after 48° north.
QString MeridianPt(double minutes, const char* time, const char* alt = "500", const char* date = "15-JAN-10") {
  // Minutes are padded to seven characters with four decimals, as the degrees stand directly
  // before them: 1 gives N4801.0000 and 16.2 gives N4816.2000. A value of 60 gives N4860.0000,
  // which is 49 degrees.
  const QString lat = QStringLiteral("N48%1").arg(minutes, 7, 'f', 4, QLatin1Char('0'));
  return Pt(lat.toLatin1().constData(), "E00915.0000", date, time, alt);
}
double MeridianLatitude(double minutes) { return 48.0 + minutes / 60.0; }
double MeridianKm(double fromMinutes, double toMinutes) {
  // GreatCircleKm takes both latitudes first and then both longitudes. With equal longitudes the
  // distance depends on the latitudes alone.
  return GreatCircleKm(MeridianLatitude(fromMinutes), MeridianLatitude(toMinutes), 9.25, 9.25);
}

class Pcx5ReaderTest : public GpsReaderTest {
 protected:
  // Reads Text without the track selection (every track).
  bool Read(const QString& text, QStringList selected = {}, bool interactive = false) {
    GpsLines lines = GpsLines::FromText(text);
    // The count comes back through a reference, so it is cleared here to keep a second Read in the
    // same test from seeing the first one's number. The selection is taken by value, which keeps
    // the caller's list out of the reader's reach.
    trackCount_ = 0;
    return ReadPcx5Track(lines, selected, trackCount_, QStringLiteral("tour.trk"), interactive);
  }

  ChooserTakesPreselection chooser_;
};

// ---- The main road -------------------------------------------------------------------------------

TEST_F(Pcx5ReaderTest, DegreesAndMinutesDatesTimesAndAltitudes) {
  // One short ride covers all four hemisphere letters, two of them also in lower case, and passes
  // midnight between the first and second point. 4807.2500 means 48 degrees and 7.25 minutes, or
  // 48.120833 degrees.
  const QString file = Head() + Track(QStringLiteral("Isar Runde"),
                                      Pt("N4807.2500", "W01130.0000", "05-JUN-07", "23:59:00", "545") +
                                          Pt("S4807.2500", "E01130.0000", "06-JUN-07", "00:00:00", "550") +
                                          Pt("n4808.2500", "w01130.0000", "06-JUN-07", "00:01:30", "-900"));
  ASSERT_TRUE(Read(file));
  EXPECT_EQ(trackCount_, 1);
  ASSERT_EQ(LastSample, 2);
  double latitude = 0, longitude = 0;
  Coordinate(0, latitude, longitude);
  EXPECT_NEAR(latitude, 48.120833, 1e-5);
  EXPECT_NEAR(longitude, -11.5, 1e-6);
  Coordinate(1, latitude, longitude);
  EXPECT_NEAR(latitude, -48.120833, 1e-5);
  EXPECT_NEAR(longitude, 11.5, 1e-6);
  Coordinate(2, latitude, longitude);
  EXPECT_NEAR(latitude, 48.0 + 8.25 / 60, 1e-5);
  EXPECT_NEAR(longitude, -11.5, 1e-6);
  EXPECT_EQ(TimeTexts(), (QStringList{"23:59:00", "00:00:00", "00:01:30"}));
  EXPECT_EQ(Recording->Altitude[0], 545);
  EXPECT_EQ(Recording->Altitude[2], -900);
  EXPECT_DOUBLE_EQ(Recording->Temperature[1], NoTemperature);
  // The ride over midnight is dated by its first point, as its start time
  // is (before: the last point's 06.06.2007 with the start 23:59:00).
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("05.06.2007"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("23:59:00"));
  // From 23:59:00 to 00:01:30 on the next day are 150 seconds. Subtracting the clock times without
  // the change of day would give a negative value.
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:02:30"));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Isar Runde"));
  // The expected distance adds both legs, each of which changes hemisphere in latitude and
  // longitude. A lost sign would make a leg far too short.
  const double km = GreatCircleKm(48.0 + 7.25 / 60, -(48.0 + 7.25 / 60), -11.5, 11.5) +
                    GreatCircleKm(-(48.0 + 7.25 / 60), 48.0 + 8.25 / 60, 11.5, -11.5);
  EXPECT_NEAR(RecordingInfo->Distance, km, 1e-3);
  EXPECT_NEAR(Recording->Distance[2], km, 1e-3);
  EXPECT_EQ(RecordingInfo->Interval, 0);
  EXPECT_EQ(RecordingInfo->AvgHeartRate, 0);
  EXPECT_EQ(CommentLines, QStringList{QStringLiteral("PCX5 Track Import")});
  EXPECT_EQ(Options.DataMode, 9);
  EXPECT_EQ(Options.DataSourceType, 9);
  EXPECT_EQ(ImportLastSample, 2);
  EXPECT_EQ(GPSCoordList.Count(), 3);
}

TEST_F(Pcx5ReaderTest, DecimalDegreesWithoutTheDmFlag) {
  // With decimal degrees the sign carries the hemisphere, so -9.25 is west. Empty date and time
  // fields do not stop the reading.
  ASSERT_TRUE(Read(Head("DEG") +
                   Track(QStringLiteral("A"), Pt("48.5", "-9.25", "", "", "10") + Pt("48.75", "-9.25", "", "", "20"))));
  double latitude = 0, longitude = 0;
  Coordinate(1, latitude, longitude);
  EXPECT_DOUBLE_EQ(latitude, 48.75);
  EXPECT_DOUBLE_EQ(longitude, -9.25);
}

// Decimal degrees behind a hemisphere letter read neither way: the format
// has always stopped there with a conversion error.
TEST_F(Pcx5ReaderTest, HemisphereLetterBeforeDecimalDegreesIsNoCoordinate) {
  // The failure must come out as an exception. A quiet false would look like a file that merely
  // holds no track.
  const QString points = Pt("N35.5406968", "W082.1234567", "05-JUN-07", "10:15:00", "1") +
                         Pt("N35.5406968", "W082.1234567", "05-JUN-07", "10:16:00", "1");
  EXPECT_THROW(Read(Head("DEG") + Track(QStringLiteral("A"), points)), GpsConversionError);
}

struct DateCase {
  const char* date;
  const char* text;
};

class Pcx5Dates : public Pcx5ReaderTest, public ::testing::WithParamInterface<DateCase> {};

// German and English month names; every other name is December. Years above
// 80 are 19yy.
TEST_P(Pcx5Dates, MonthTableAndCentury) {
  // Two points are needed, since a single one gives no recording. Both carry the date under test,
  // so its value does not depend on which point is used.
  ASSERT_TRUE(Read(Head() + Track(QStringLiteral("A"), MeridianPt(0, "10:00:00", "1", GetParam().date) +
                                                           MeridianPt(1, "10:01:00", "1", GetParam().date))));
  EXPECT_EQ(RecordingInfo->Date, QString::fromUtf8(GetParam().text));
}

// The years 80 and 81 stand on either side of the century border and give 2080 and 1981. MAI, may
// and Mar show that upper and lower case are alike, and XYZ falls through to December.
INSTANTIATE_TEST_SUITE_P(Dates, Pcx5Dates,
                         ::testing::Values(DateCase{"01-MAI-05", "01.05.2005"}, DateCase{"01-may-05", "01.05.2005"},
                                           DateCase{"01-OKT-99", "01.10.1999"}, DateCase{"05-JUN-07", "05.06.2007"},
                                           DateCase{"05-JUN-97", "05.06.1997"}, DateCase{"25-MAY-02", "25.05.2002"},
                                           DateCase{"31-OCT-10", "31.10.2010"}, DateCase{"24-DEZ-10", "24.12.2010"},
                                           DateCase{"24-DEC-10", "24.12.2010"}, DateCase{"01-XYZ-10", "01.12.2010"},
                                           DateCase{"11-NOV-11", "11.11.2011"}, DateCase{"01-JAN-80", "01.01.2080"},
                                           DateCase{"01-FEB-81", "01.02.1981"}, DateCase{"14-Mar-00", "14.03.2000"}));

struct AltitudeCase {
  const char* text;
  int altitude;
};

class Pcx5Altitudes : public Pcx5ReaderTest, public ::testing::WithParamInterface<AltitudeCase> {};

// A point without a plausible altitude has no height of its own: it lies
// between the heights of the points around it (7 and 9 m), never at 0 m.
TEST_P(Pcx5Altitudes, NoValueAndImplausibleValuesGiveNoHeight) {
  // The neighbours at 7 and 9 m make a missing height show up as 8, the value halfway between
  // them. That tells it apart from a height of 0 and from a copy of either neighbour.
  ASSERT_TRUE(Read(Head() + Track(QStringLiteral("A"), MeridianPt(0, "10:00:00", "7") +
                                                           MeridianPt(1, "10:01:00", GetParam().text) +
                                                           MeridianPt(2, "10:02:00", "9"))));
  EXPECT_EQ(Recording->Altitude[1], GetParam().altitude);
  EXPECT_EQ(Recording->Altitude[0], 7);
  EXPECT_EQ(Recording->Altitude[2], 9);
}

INSTANTIATE_TEST_SUITE_P(Altitudes, Pcx5Altitudes,
                         ::testing::Values(AltitudeCase{"-9999", 8}, AltitudeCase{"abc", 8}, AltitudeCase{"-1500", 8},
                                           AltitudeCase{"-1001", 8}, AltitudeCase{"-1000", -1000},
                                           AltitudeCase{"-900", -900}, AltitudeCase{"   545", 545},
                                           AltitudeCase{"545   ", 545}, AltitudeCase{"12.5", 8}, AltitudeCase{"", 8},
                                           AltitudeCase{"0", 0}));

// Each field ends at exactly one blank: a second blank is an empty field and
// moves the rest one field on.
TEST_F(Pcx5ReaderTest, ASecondBlankShiftsTheFields) {
  // Split at each blank, the first line gives latitude, longitude, date, an empty time, and
  // "10:00:00 500" as the altitude text.
  const QString points = QStringLiteral(
      "T  N4800.0000 E00915.0000 15-JAN-10  10:00:00 500\n"
      "T  N4801.0000 E00915.0000 15-JAN-10  10:01:00 510\n");
  ASSERT_TRUE(Read(Head() + Track(QStringLiteral("A"), points)));
  // The time field is empty and the time went into the altitude text.
  EXPECT_EQ(TimeTexts(), (QStringList{"00:00:00", "00:00:00"}));
  // Neither point has a readable height, so there is no neighbour to take one from and the value
  // stays 0.
  EXPECT_EQ(Recording->Altitude[0], 0);
  // Without clock times the start is set to noon, as in the test of the untimed track.
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("12:00:00"));
  // Between latitude and longitude the date lands in the time field.
  EXPECT_THROW(
      Read(Head() + Track(QStringLiteral("A"), QStringLiteral("T  N4800.0000  E00915.0000 15-JAN-10 10:00:00 500\n"
                                                              "T  N4801.0000  E00915.0000 15-JAN-10 10:01:00 500\n"))),
      GpsConversionError);
}

// ---- Tracks ---------------------------------------------------------------------------------------

TEST_F(Pcx5ReaderTest, OnlyTheChosenTrackIsRead) {
  const QString file =
      Head() + Track(QStringLiteral("Eins"), MeridianPt(0, "10:00:00", "100") + MeridianPt(1, "10:01:00", "110")) +
      Track(QStringLiteral("Zwei"),
            MeridianPt(10, "11:00:00", "200") + MeridianPt(11, "11:01:00", "210") + MeridianPt(12, "11:02:00", "220"));
  // The second track is chosen on purpose: the points of the first must be skipped and must not
  // add to the distance, which runs from minute 10 to minute 12.
  QStringList chosen{QStringLiteral("Zwei")};
  ASSERT_TRUE(Read(file, chosen, true));
  // Both headers are counted, though the points of just one track are read.
  EXPECT_EQ(trackCount_, 2);
  ASSERT_EQ(LastSample, 2);
  EXPECT_EQ(Recording->Altitude[0], 200);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Zwei"));
  EXPECT_NEAR(RecordingInfo->Distance, MeridianKm(10, 12), 1e-6);

  // Without the selection every track is read, one after the other.
  MakeFree();
  ASSERT_TRUE(Read(file));
  EXPECT_EQ(trackCount_, 2);
  // Two points and three points make five samples, so the last index is 4. The name is that of the
  // last header met.
  EXPECT_EQ(LastSample, 4);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Zwei"));

  // The first chosen: the name of the skipped second track does not stay.
  MakeFree();
  // The selection takes effect with the interactive flag set. The header of the second track still
  // passes by after the chosen one, and it must not replace the name.
  ASSERT_TRUE(Read(file, {QStringLiteral("Eins")}, true));
  EXPECT_EQ(LastSample, 1);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Eins"));
}

TEST_F(Pcx5ReaderTest, ChooserListsTheTracksByTheirNames) {
  // Starts at -1, so the later check for 1 also fails if the chooser never opened.
  int listed = -1;
  SetTrackChooserHook([&listed](TFormGPSRo& form) {
    // The list holds one node that is not a track, hence the subtraction. The hook then presses
    // the first button in the user's place, which accepts the selection.
    listed = form.NodeCount() - 1;
    form.FlatButton1Click();
  });
  const QString file = Head() + Track(QStringLiteral("Morgen"), MeridianPt(0, "08:00:00") + MeridianPt(1, "08:01:00"));
  const Pcx5ImportResult result =
      ImportPcx5Lines(file.split(QLatin1Char('\n')), QStringLiteral("t.trk"), true, nullptr);
  EXPECT_TRUE(result.Loaded);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_EQ(result.TrackCount, 1);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Morgen"));

  // The listing and the reader key a track alike, blanks after "H  TN" too.
  MakeFree();
  const QString spaced =
      Head() + Track(QStringLiteral("  Abend Runde"), MeridianPt(0, "18:00:00") + MeridianPt(1, "18:01:00"));
  // Were the name trimmed in the list but not in the reader, the chosen name would match no track
  // and nothing would be loaded.
  ASSERT_TRUE(ImportPcx5Lines(spaced.split(QLatin1Char('\n')), QStringLiteral("t.trk"), true, nullptr).Loaded);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("  Abend Runde"));

  // Closing the chooser imports nothing.
  MakeFree();
  // Set to -1 beforehand, so that any import running after the chooser was closed would show as a
  // changed value.
  ImportLastSample = -1;
  SetTrackChooserHook([](TFormGPSRo& form) { form.FlatButton2Click(); });
  const Pcx5ImportResult closed =
      ImportPcx5Lines(file.split(QLatin1Char('\n')), QStringLiteral("t.trk"), true, nullptr);
  EXPECT_FALSE(closed.Loaded);
  EXPECT_TRUE(closed.Cancelled);
  EXPECT_EQ(ImportLastSample, -1);
}

TEST_F(Pcx5ReaderTest, FileWithoutTrackHeaderIsOneUnnamedTrack) {
  const QString file = Head() + QStringLiteral("H  LATITUDE    LONGITUDE    DATE      TIME     ALT\n") +
                       MeridianPt(0, "10:00:00") + MeridianPt(1, "10:01:00");
  // The interactive flag is set and the selection is empty, yet the points are read: without a TN
  // line there is no name to filter by. The track count stays 0 for the same reason.
  ASSERT_TRUE(Read(file, {}, true));
  EXPECT_EQ(trackCount_, 0);
  EXPECT_EQ(LastSample, 1);
  EXPECT_TRUE(RecordingInfo->TourName.isEmpty());
}

// Besides the failed read, each case fixes what is left behind: the number of track headers
// counted and the last sample index reached.
struct NothingCase {
  const char* name;
  QString text;
  int trackCount;
  int lastSample;
};

class Pcx5Nothing : public Pcx5ReaderTest, public ::testing::WithParamInterface<NothingCase> {};

TEST_P(Pcx5Nothing, NoRecording) {
  EXPECT_FALSE(Read(GetParam().text));
  EXPECT_EQ(trackCount_, GetParam().trackCount);
  EXPECT_EQ(ImportLastSample, GetParam().lastSample);
}

// OnePoint and HeaderWithoutPoints both count a track and fail, but the first reaches index 0 and
// the second stays at -1. A recording therefore needs at least two points.
INSTANTIATE_TEST_SUITE_P(
    Files, Pcx5Nothing,
    ::testing::Values(
        // Nothing is looked at before the coordinate-system line.
        NothingCase{"NoCoordinateSystem",
                    QStringLiteral("H  TN A\nH  LATITUDE\n") + MeridianPt(0, "10:00:00") + MeridianPt(1, "10:01:00"), 0,
                    -1},
        NothingCase{"OnePoint", Head() + Track(QStringLiteral("A"), MeridianPt(0, "10:00:00")), 1, 0},
        NothingCase{"HeaderWithoutPoints", Head() + Track(QStringLiteral("A"), QString()), 1, -1},
        NothingCase{"Empty", QString(), 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Pcx5ReaderTest, UntimedTrackGetsTheTwentyKmPerHourEstimate) {
  // 0.27 degrees of latitude: 30.0 km.
  ASSERT_TRUE(Read(Head() + Track(QStringLiteral("A"), MeridianPt(0, "", "1", "") + MeridianPt(16.2, "", "1", ""))));
  EXPECT_EQ(TimeTexts(), (QStringList{"00:00:00", "00:00:00"}));
  EXPECT_NEAR(RecordingInfo->Distance, 30.0, 0.01);
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("12:00:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("01:30:00"));
  EXPECT_EQ(RecordingInfo->MovingTime, RecordingInfo->Duration);
  EXPECT_TRUE(RecordingInfo->Date.isEmpty());
}

// ---- Clock times -----------------------------------------------------------------------------------

// The project's clock rule over the shared table: the elapsed seconds the
// finisher derives, no negative speed, and a duration that counts the days.
TEST_F(Pcx5ReaderTest, SharedClockTable) {
  for (const ClockCase& c : ClockCases()) {
    SCOPED_TRACE(c.name);
    MakeFree();
    QString points;
    // Points lie one minute of latitude apart, so every step has a length and a wrongly signed
    // time step would show as a negative speed.
    for (size_t i = 0; i < c.times.size(); ++i) points += MeridianPt(double(i), c.times[i]);
    ASSERT_TRUE(Read(Head() + Track(QStringLiteral("A"), points)));
    ASSERT_EQ(LastSample + 1, int(c.times.size()));
    for (int i = 0; i <= LastSample; ++i) {
      EXPECT_EQ(Recording->TimeText[i], QString::fromLatin1(c.times[size_t(i)])) << i;
      EXPECT_EQ(Recording->Seconds[i], c.elapsed[size_t(i)]) << i;
      EXPECT_GE(Recording->Speed[i], 0.0) << i;
    }
    // A stamp set back does not shorten the recording.
    EXPECT_EQ(RecordingInfo->Duration, FormatHms(*std::max_element(c.elapsed.begin(), c.elapsed.end())));
  }
}

struct Pcx5ClockCase {
  const char* name;
  std::vector<const char*> times;
  std::vector<double> speeds;  // of points one minute of latitude apart
  const char* duration;
  const char* movingTime;
};

class Pcx5Clock : public Pcx5ReaderTest, public ::testing::WithParamInterface<Pcx5ClockCase> {};

// In SmallStepBack the clocks run 10:00:00, 10:00:30, 10:00:20, 10:00:50. The third sample gets
// speed 0, and the fourth is timed from the latest stamp reached, 10:00:30, which gives 20 seconds
// and not 30. The duration is thus 50 seconds. SameStampTwice likewise gives speed 0 where no time
// has passed, so nothing is divided by zero.
TEST_P(Pcx5Clock, SpeedsAndMovingTime) {
  const Pcx5ClockCase& c = GetParam();
  QString points;
  for (size_t i = 0; i < c.times.size(); ++i) points += MeridianPt(double(i), c.times[i]);
  ASSERT_TRUE(Read(Head() + Track(QStringLiteral("A"), points)));
  for (size_t i = 0; i < c.speeds.size(); ++i) EXPECT_NEAR(Recording->Speed[int(i)], c.speeds[i], 1e-6) << i;
  EXPECT_EQ(RecordingInfo->Duration, QString::fromUtf8(c.duration));
  EXPECT_EQ(RecordingInfo->MovingTime, QString::fromUtf8(c.movingTime));
}

// Computed with GreatCircleKm and not written as the rounded 1.852, because speeds are compared to
// within 1e-6 and distances even closer.
const double kStep = MeridianKm(0, 1);  // one minute of latitude, 1.852 km

// The second sample's speed is its step over its own seconds, as every
// later sample's: a steady track rides its whole duration.
INSTANTIATE_TEST_SUITE_P(Cases, Pcx5Clock,
                         ::testing::Values(
                             // Across midnight the duration gains the day instead of going negative.
                             Pcx5ClockCase{"AcrossMidnight",
                                           {"23:59:40", "23:59:50", "00:00:10"},
                                           {0, kStep * 3600 / 10, kStep * 3600 / 20},
                                           "00:00:30",
                                           "00:00:30"},
                             // A stamp a little before the one before is no time step.
                             Pcx5ClockCase{"SmallStepBack",
                                           {"10:00:00", "10:00:30", "10:00:20", "10:00:50"},
                                           // The step of the sample that went back is not timed.
                                           {0, kStep * 3600 / 30, 0, kStep * 3600 / 20},
                                           "00:00:50",
                                           "00:00:50"},
                             Pcx5ClockCase{"SameStampTwice",
                                           {"10:00:00", "10:00:30", "10:00:30", "10:01:00"},
                                           {0, kStep * 3600 / 30, 0, kStep * 3600 / 30},
                                           "00:01:00",
                                           "00:01:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Jumps, limits and damaged lines ------------------------------------------------------------

TEST_F(Pcx5ReaderTest, DistanceJumpAskedOnceAndLeftOut) {
  // The answer must be queued before reading, as the question comes up during it. Yes means that
  // the distant points are left out.
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  // 2° of latitude (222 km) away, then back near the start.
  const QString points =
      MeridianPt(0, "10:00:00", "100") + Pt("N5000.0000", "E00915.0000", "15-JAN-10", "10:01:00", "200") +
      MeridianPt(1, "10:02:00", "300") + Pt("N5001.0000", "E00915.0000", "15-JAN-10", "10:03:00", "400");
  ASSERT_TRUE(Read(Head() + Track(QStringLiteral("A"), points)));
  // Two points lie far off, but one question settles both.
  EXPECT_EQ(dialogs_.questions.size(), 1);
  ASSERT_EQ(LastSample, 1);
  EXPECT_EQ(Recording->Altitude[1], 300);
  EXPECT_EQ(Recording->TimeText[1], QStringLiteral("10:02:00"));
  // The third point is measured from the first, the last one kept, so the distance is a single
  // minute of latitude. Measured from the dropped point it would be another jump.
  EXPECT_NEAR(RecordingInfo->Distance, kStep, 1e-9);
  bool reported = false;
  for (const auto& shown : dialogs_.messages)
    reported |= shown.text == QStringLiteral("2 Datenreihe(n) wurde(n) aufgrund zu großer Distanzsprünge ignoriert.");
  EXPECT_TRUE(reported);
}

TEST_F(Pcx5ReaderTest, LineLimitIsCheckedBeforeReading) {
  QString points;
  // Six head lines and the two lines from Track make eight. Filling up with points to MaxSamples
  // lines hits the limit exactly, and the last index is then MaxSamples minus nine.
  const int header = Head().count(QLatin1Char('\n')) + 2;
  // Steps of a thousandth of a minute are about 2 m, far too short to count as a distance jump.
  for (int i = 0; i < MaxSamples - header; ++i) points += MeridianPt(i * 0.001, "");
  const QString file = Head() + Track(QStringLiteral("A"), points);
  ASSERT_EQ(GpsLines::FromText(file).size(), MaxSamples);
  ASSERT_TRUE(Read(file));
  EXPECT_EQ(LastSample, MaxSamples - header - 1);
  EXPECT_TRUE(Warnings().isEmpty());

  MakeFree();
  ImportLastSample = -1;
  // One line more passes the limit. The limit counts all lines of the file, headers included, and
  // the refusal comes before any point is stored, so the coordinate list stays empty.
  EXPECT_FALSE(Read(file + MeridianPt(60, "")));
  EXPECT_EQ(Warnings(), QList<QString>{kLimitWarning});
  EXPECT_EQ(ImportLastSample, -1);
  EXPECT_EQ(GPSCoordList.Count(), 0);
}

struct BrokenCase {
  const char* name;
  const char* line;
};

class Pcx5Broken : public Pcx5ReaderTest, public ::testing::WithParamInterface<BrokenCase> {};

// A value that must be a number and is none: "Error-Code 1103" in the middle
// of the file, left out as a broken transfer in its last line.
TEST_P(Pcx5Broken, ErrorInsideLeftOutAtTheEnd) {
  const QString bad = QString::fromLatin1(GetParam().line) + QLatin1Char('\n');
  const QString good = MeridianPt(0, "10:00:00") + MeridianPt(1, "10:01:00");
  // The good point after the bad line is what makes the error fatal here; without it the same line
  // would count as a broken transfer.
  EXPECT_THROW(Read(Head() + Track(QStringLiteral("A"), good + bad + MeridianPt(2, "10:02:00"))), GpsConversionError);
  MakeFree();
  // Blank lines follow the bad one, which must still be taken as the last line of the file.
  ASSERT_TRUE(Read(Head() + Track(QStringLiteral("A"), good + bad + QStringLiteral("\n\n"))));
  EXPECT_EQ(LastSample, 1);
  EXPECT_EQ(GPSCoordList.Count(), 2);
}

// Each line has all of its field blanks, so it fails by its content and not by being cut short.
// HourPastTheDay consists of digits throughout and is refused for its range.
INSTANTIATE_TEST_SUITE_P(
    Lines, Pcx5Broken,
    ::testing::Values(BrokenCase{"LetterInTheLatitude", "T  N48a2.0000 E00915.0000 15-JAN-10 10:02:00 5"},
                      BrokenCase{"LetterInTheLongitude", "T  N4802.0000 E00915.00x0 15-JAN-10 10:02:00 5"},
                      BrokenCase{"YearNoNumber", "T  N4802.0000 E00915.0000 15-JAN-1x 10:02:00 5"},
                      BrokenCase{"NoClock", "T  N4802.0000 E00915.0000 15-JAN-10 ab:02:00 5"},
                      BrokenCase{"HourPastTheDay", "T  N4802.0000 E00915.0000 15-JAN-10 25:02:00 5"}),
    [](const auto& info) { return std::string(info.param.name); });

// A last line with fewer than its four field blanks was cut off in a broken
// transfer: left out, where in the middle of a file it would be read with
// empty fields.
TEST_F(Pcx5ReaderTest, IncompleteLastLineIsLeftOut) {
  const QString good = MeridianPt(0, "10:00:00") + MeridianPt(1, "10:01:00");
  // The four cuts leave none, one, two and three field blanks, so each stage short of a complete
  // line is covered. The last one even has a readable date and the start of a time.
  for (const char* cut : {"T  N480", "T  N4802.0000 E009", "T  N4802.0000 E00915.0000 15-JA",
                          "T  N4802.0000 E00915.0000 15-JAN-10 10:0"}) {
    SCOPED_TRACE(cut);
    MakeFree();
    ASSERT_TRUE(Read(Head() + Track(QStringLiteral("A"), good + QLatin1String(cut))));
    EXPECT_EQ(LastSample, 1);
    EXPECT_EQ(Recording->TimeText[1], QStringLiteral("10:01:00"));
  }
}

// ---- Real files -------------------------------------------------------------------------------------

QStringList CorpusLines(const char* name) {
  // Reads a file from the pcx5 folder of the corpus and splits it into lines. Callers check for
  // the corpus first and skip the test without it.
  return TextToList(ReadAll((TestCorpusDir() + QStringLiteral("/pcx5/")) + QLatin1String(name)));
}

TEST_F(Pcx5ReaderTest, CorpusTrackWithAnEnglishMonth) {
  SKIP_WITHOUT_CORPUS();
  int listed = -1;
  SetTrackChooserHook([&listed](TFormGPSRo& form) {
    listed = form.NodeCount() - 1;
    form.FlatButton1Click();
  });
  const Pcx5ImportResult result = ImportPcx5Lines(CorpusLines("pcx.trk"), QStringLiteral("pcx.trk"), true, nullptr);
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(result.TrackCount, 1);
  // The last index 63 means 64 points. The track cut in its last line must come out with exactly
  // one fewer.
  ASSERT_EQ(LastSample, 63);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("meridian"));
  // 25-MAY-02, as Garmin writes the month.
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("25.05.2002"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("17:06:21"));
  EXPECT_EQ(Recording->TimeText[63], QStringLiteral("19:05:57"));
  // Here the duration is simply the last clock time minus the first: 19:05:57 less 17:06:21.
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("01:59:36"));
  double latitude = 0, longitude = 0;
  Coordinate(0, latitude, longitude);
  EXPECT_NEAR(latitude, 30.0621833, 1e-5);
  EXPECT_NEAR(longitude, -91.6103500, 1e-5);
  Coordinate(63, latitude, longitude);
  EXPECT_NEAR(latitude, 30.0471333, 1e-5);
  EXPECT_NEAR(longitude, -91.5996667, 1e-5);
  EXPECT_EQ(Recording->Altitude[0], 1);
  EXPECT_EQ(Recording->Altitude[63], 0);
  for (int i = 0; i <= LastSample; ++i) EXPECT_GE(Recording->Speed[i], 0.0) << i;
}

TEST_F(Pcx5ReaderTest, CorpusTrackCutInItsLastLine) {
  SKIP_WITHOUT_CORPUS();
  const QByteArray whole = ReadAll((TestCorpusDir() + QStringLiteral("/pcx5/pcx.trk")));
  const qsizetype last = whole.lastIndexOf("\nT  ");
  // A search without a hit gives -1, and the cuts below would then keep just the first few bytes
  // of the file.
  ASSERT_GT(last, 0);
  for (const qsizetype cut : {qsizetype(8), qsizetype(20), qsizetype(36), qsizetype(42)}) {
    SCOPED_TRACE(cut);
    MakeFree();
    // The position found is that of the line break before the last point, so a cut of 8 keeps the
    // break and seven characters of the line. The larger cuts end further along in the same line.
    GpsLines lines(TextToList(whole.left(last + cut)));
    QStringList none;
    ASSERT_TRUE(ReadPcx5Track(lines, none, trackCount_, QStringLiteral("pcx.trk"), false));
    EXPECT_EQ(LastSample, 62);
  }
}

TEST_F(Pcx5ReaderTest, CorpusFilesOfOtherDialectsHoldNoTrack) {
  SKIP_WITHOUT_CORPUS();
  for (const char* name : {"dusky.trk", "compegps.trk"}) {
    SCOPED_TRACE(name);
    MakeFree();
    GpsLines lines(CorpusLines(name));
    QStringList none;
    trackCount_ = 0;
    // A foreign dialect must be turned down with false and not with a conversion error, and
    // neither a counted track nor a stored coordinate may remain.
    EXPECT_FALSE(ReadPcx5Track(lines, none, trackCount_, QLatin1String(name), true));
    EXPECT_EQ(trackCount_, 0);
    EXPECT_EQ(GPSCoordList.Count(), 0);
  }
}

}  // namespace
