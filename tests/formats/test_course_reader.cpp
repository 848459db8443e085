#include "formats/course_reader.h"
#include "formats/gps_reader_test.h"
#include "formats/tcx_course_writer.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "support/clock_cases.h"
#include "support/corpus.h"
#include "support/recording_comments.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>

#include <algorithm>
#include <cctype>
#include <cmath>
#include "support/test_paths.h"

namespace {

constexpr double KmPerDegree = 111.12;

// ---- Building course files -----------------------------------------------------------------

QString Num(double value) { return QString::number(value, 'f', 10); }

QString Pos(double lat, double lon) {
  return QStringLiteral(
             "<Position>\n<LatitudeDegrees>%1</LatitudeDegrees>\n<LongitudeDegrees>%2"
             "</LongitudeDegrees>\n</Position>\n")
      .arg(Num(lat), Num(lon));
}
QString Time(const QString& stamp) { return QStringLiteral("<Time>") + stamp + QStringLiteral("</Time>\n"); }
QString Alt(const char* value) {
  return QStringLiteral("<AltitudeMeters>%1</AltitudeMeters>\n").arg(QLatin1String(value));
}
// The heart rate as v2 writes it (inside its value element) and as v1 does.
QString Hr(int value) {
  return QStringLiteral(
             "<HeartRateBpm xsi:type=\"HeartRateInBeatsPerMinute_t\">\n<Value>%1</Value>\n"
             "</HeartRateBpm>\n")
      .arg(value);
}
QString HrSameLine(int value) { return QStringLiteral("<HeartRateBpm>%1</HeartRateBpm>\n").arg(value); }
QString Cad(const char* value) { return QStringLiteral("<Cadence>%1</Cadence>\n").arg(QLatin1String(value)); }
QString Tp(const QString& inner) {
  return QStringLiteral("<Trackpoint>\n") + inner + QStringLiteral("</Trackpoint>\n");
}
QString CoursePoint(const QString& name, const QString& stamp) {
  return QStringLiteral("<CoursePoint>\n<Name>") + name + QStringLiteral("</Name>\n") + Time(stamp) + Pos(48.5, 11.5) +
         QStringLiteral("<PointType>Generic</PointType>\n</CoursePoint>\n");
}
QString Course(const QString& name, const QString& points, const QString& coursePoints = {}) {
  return QStringLiteral("<Course>\n<Name>") + name +
         QStringLiteral(
             "</Name>\n<Lap>\n<TotalTimeSeconds>60</TotalTimeSeconds>\n"
             "<DistanceMeters>1000</DistanceMeters>\n<Cadence>55</Cadence>\n</Lap>\n"
             "<Track>\n") +
         points + QStringLiteral("</Track>\n") + coursePoints + QStringLiteral("</Course>\n");
}
QByteArray Tcx(const QString& courses) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
         "<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/"
         "TrainingCenterDatabase/v2\">\n<Courses>\n" +
         courses.toUtf8() + "</Courses>\n</TrainingCenterDatabase>\n";
}

QString Stamp(const char* time) { return QStringLiteral("2010-01-15T%1Z").arg(QLatin1String(time)); }

// Points on the meridian 11.5, the given kilometres north of 48.0, each
// with its time of day (and more elements).
QString MeridianPoints(const QList<double>& km, const QStringList& times, const QStringList& inner = {}) {
  QString points;
  for (int i = 0; i < km.size(); ++i) {
    const QString time = i < times.size() ? Time(Stamp(times[i].toLatin1().constData())) : QString();
    points += Tp(time + Pos(48.0 + km[i] / KmPerDegree, 11.5) + (i < inner.size() ? inner[i] : QString()));
  }
  return points;
}

QByteArray CorpusFile(const char* name) {
  QFile file((TestCorpusDir() + QStringLiteral("/tcx/")) + QLatin1String(name));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CourseReaderTest : public TrainingCenterReaderTest {
 protected:
  CourseImportResult Import(const QByteArray& bytes, const QStringList& names, bool interactive = true) {
    return ImportCourseBytes(bytes, names, QStringLiteral("course.crs"), interactive);
  }

  QMap<int, QString> Comments() const { return RecordingComments(); }
  int MovingSeconds() const {
    int seconds = -1;
    return HmsToSeconds(RecordingInfo->MovingTime, seconds) ? seconds : -1;
  }
};

// ---- Track points ----------------------------------------------------------------------------

TEST_F(CourseReaderTest, TrackPointsOfAChosenCourse) {
  const QString points = Tp(Time(Stamp("10:00:00")) + Pos(48.5, 9.25) + Alt("512.5") + Hr(140) + Cad("85")) +
                         Tp(Time(Stamp("10:01:00")) + Pos(48.51, 9.25) + Alt("-3.5") + HrSameLine(150)) +
                         Tp(Time(Stamp("10:02:00")) + Pos(48.52, 9.25) + Alt("520") +
                            QStringLiteral("<DistanceMeters>99999</DistanceMeters>\n"));
  int trackCount = 0;
  const CourseImportResult result = Import(Tcx(Course(QStringLiteral("Runde"), points)), {"Runde"});
  trackCount = result.TrackCount;
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(trackCount, 1);
  ASSERT_EQ(LastSample, 2);
  EXPECT_EQ(ImportLastSample, 2);
  EXPECT_EQ(Recording->Altitude[0], 513);
  EXPECT_EQ(Recording->Altitude[1], -4);
  EXPECT_EQ(Recording->Altitude[2], 520);
  // The third point repeats the heart rate read last.
  EXPECT_EQ(HeartRates(), (QList<int>{140, 150, 150}));
  EXPECT_EQ(Recording->Cadence[0], 85);
  EXPECT_EQ(Recording->Cadence[1], 0);  // the lap's cadence is no point's
  EXPECT_DOUBLE_EQ(Recording->Temperature[0], NoTemperature);
  // Distances come from the positions only, never from the file.
  EXPECT_NEAR(Recording->Distance[1], 0.01 * KmPerDegree, 1e-6);
  EXPECT_NEAR(Recording->Distance[2], 0.02 * KmPerDegree, 1e-6);
  EXPECT_NEAR(RecordingInfo->Distance, 0.02 * KmPerDegree, 1e-6);
  EXPECT_EQ(TimeTexts(), (QStringList{"10:00:00", "10:01:00", "10:02:00"}));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("15.01.2010"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("10:00:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:02:00"));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Runde"));
  EXPECT_EQ(RecordingInfo->AvgHeartRate, 145);
  EXPECT_EQ(RecordingInfo->PeakHeartRate, 150);
  EXPECT_EQ(CommentLines, (QStringList{"Garmin CRS/TCX Course Import", "Course: Runde"}));
  EXPECT_EQ(Options.DataMode, 9);
  EXPECT_EQ(Options.DataSourceType, 9);
  // The painter's altitude of a point is the one read before its end.
  EXPECT_EQ(GPSCoordList.Lines(),
            (QStringList{"48.50000000;9.25000000;513", "48.50999832;9.25000000;-4", "48.52000046;9.25000000;520"}));
  EXPECT_EQ(window_.cursors.last(), CursorShape::Hourglass);  // left for the dispatcher
}

TEST_F(CourseReaderTest, OnePointIsNoRecordingTwoAre) {
  const CourseImportResult one = Import(Tcx(Course(QStringLiteral("A"), MeridianPoints({0}, {"10:00:00"}))), {"A"});
  EXPECT_FALSE(one.Loaded);
  EXPECT_EQ(one.TrackCount, 1);
  const CourseImportResult two =
      Import(Tcx(Course(QStringLiteral("A"), MeridianPoints({0, 1}, {"10:00:00", "10:01:00"}))), {"A"});
  EXPECT_TRUE(two.Loaded);
  EXPECT_EQ(LastSample, 1);
}

struct HeartRateCase {
  const char* name;
  QList<int> read;  // 0: the point has no heart rate
  QList<int> stored;
  int average;
  int peak;
};

class CourseHeartRates : public CourseReaderTest, public ::testing::WithParamInterface<HeartRateCase> {};

TEST_P(CourseHeartRates, MissingValuesRepeatTheLastOne) {
  const HeartRateCase& c = GetParam();
  QList<double> km;
  QStringList times, inner;
  for (int i = 0; i < c.read.size(); ++i) {
    km << 0.1 * i;
    times << QStringLiteral("10:00:%1").arg(i * 10, 2, 10, QLatin1Char('0'));
    inner << (c.read[i] > 0 ? Hr(c.read[i]) : QString());
  }
  ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("A"), MeridianPoints(km, times, inner))), {"A"}).Loaded);
  EXPECT_EQ(HeartRates(), c.stored);
  EXPECT_EQ(RecordingInfo->AvgHeartRate, c.average);
  EXPECT_EQ(RecordingInfo->PeakHeartRate, c.peak);
}

INSTANTIATE_TEST_SUITE_P(Cases, CourseHeartRates,
                         ::testing::Values(
                             // Repeated values are not counted again in the average.
                             HeartRateCase{"RepeatedForEveryPoint", {130, 0, 0}, {130, 130, 130}, 130, 130},
                             HeartRateCase{"AverageOfTheValuesRead", {130, 0, 150, 0}, {130, 130, 150, 150}, 140, 150},
                             HeartRateCase{"NoneBeforeTheFirst", {0, 0, 120}, {0, 0, 120}, 120, 120},
                             // Above the athlete's maximum (190): stored and repeated as the
                             // maximum, averaged as read.
                             HeartRateCase{"AboveTheMaximum", {210, 0, 170}, {190, 190, 170}, 190, 190}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CourseReaderTest, HeartRateThatIsNoIntegerIsSkipped) {
  const QString points =
      MeridianPoints({0, 0.1, 0.2}, {"10:00:00", "10:00:10", "10:00:20"},
                     {Hr(120), QStringLiteral("<HeartRateBpm>12.5</HeartRateBpm>\n"), Cad("x") + Hr(130)});
  ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("A"), points)), {"A"}).Loaded);
  EXPECT_EQ(HeartRates(), (QList<int>{120, 120, 130}));
  EXPECT_EQ(Recording->Cadence[2], 0);
}

TEST_F(CourseReaderTest, LatitudeThatIsNoNumberIsAConversionError) {
  const QString points =
      MeridianPoints({0}, {"10:00:00"}) +
      Tp(Time(Stamp("10:01:00")) + QStringLiteral("<Position>\n<LatitudeDegrees>4x.5</LatitudeDegrees>\n"
                                                  "<LongitudeDegrees>9.25</LongitudeDegrees>\n</Position>\n"));
  EXPECT_THROW(Import(Tcx(Course(QStringLiteral("A"), points)), {"A"}), GpsConversionError);
}

// An altitude that is no number gives the point no height of its own: it
// lies between the heights around it, never at 0 m.
TEST_F(CourseReaderTest, AltitudeThatIsNoNumberGivesNoHeight) {
  const QString points = MeridianPoints({0, 0.1, 0.2, 0.4}, {"10:00:00", "10:00:10", "10:00:20", "10:00:40"},
                                        {Alt("300"), Alt("n/a"), Alt(""), Alt("340")});
  ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("A"), points)), {"A"}).Loaded);
  EXPECT_EQ(Recording->Altitude[0], 300);
  EXPECT_EQ(Recording->Altitude[1], 310);
  EXPECT_EQ(Recording->Altitude[2], 320);
  EXPECT_EQ(Recording->Altitude[3], 340);
  EXPECT_EQ(RecordingInfo->MinAltitude, 300);
}

TEST_F(CourseReaderTest, PointsWithoutPositionRepeatTheLastOne) {
  const QString points = MeridianPoints({0, 1}, {"10:00:00", "10:01:00"}) + Tp(Time(Stamp("10:02:00"))) +
                         MeridianPoints({2}, {"10:03:00"});
  ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("A"), points)), {"A"}).Loaded);
  ASSERT_EQ(LastSample, 3);
  EXPECT_NEAR(Recording->Distance[2], Recording->Distance[1], 1e-12);
  EXPECT_NEAR(Recording->Distance[3], 2.0, 1e-6);
  EXPECT_EQ(GPSCoordList.Line(2), GPSCoordList.Line(1));
}

TEST_F(CourseReaderTest, CourseWithoutTimesIsEstimatedAtTwentyKilometresAnHour) {
  const QString points = Tp(Pos(48.0, 11.5)) + Tp(Pos(48.0 + 35.0 / KmPerDegree, 11.5));
  ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("A"), points)), {"A"}).Loaded);
  EXPECT_EQ(TimeTexts(), (QStringList{"00:00:00", "00:00:00"}));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("12:00:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("01:30:00"));
}

// ---- Choosing courses -------------------------------------------------------------------------

TEST_F(CourseReaderTest, OnlyTheChosenCourseIsRead) {
  const QByteArray file =
      Tcx(Course(QStringLiteral("Erste"), MeridianPoints({0, 1, 2}, {"08:00:00", "08:01:00", "08:02:00"})) +
          Course(QStringLiteral("Zweite"), MeridianPoints({0, 5}, {"09:00:00", "09:10:00"})));
  const CourseImportResult result = Import(file, {"Zweite"});
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(result.TrackCount, 2);
  EXPECT_EQ(LastSample, 1);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Zweite"));
  EXPECT_EQ(TimeTexts(), (QStringList{"09:00:00", "09:10:00"}));
  EXPECT_EQ(CommentLines, (QStringList{"Garmin CRS/TCX Course Import", "Course: Zweite"}));
}

TEST_F(CourseReaderTest, TwoChosenCoursesBecomeOneRecording) {
  const QByteArray file = Tcx(Course(QStringLiteral("Erste"), MeridianPoints({0, 1}, {"08:00:00", "08:01:00"})) +
                              Course(QStringLiteral("Zweite"), MeridianPoints({2, 3}, {"08:02:00", "08:03:00"})) +
                              Course(QStringLiteral("Dritte"), MeridianPoints({4, 5}, {"08:04:00", "08:05:00"})));
  const CourseImportResult result = Import(file, {"Zweite", "Erste"});
  ASSERT_TRUE(result.Loaded);
  // The loop ends with the course that used up the selection.
  EXPECT_EQ(result.TrackCount, 2);
  EXPECT_EQ(TimeTexts(), (QStringList{"08:00:00", "08:01:00", "08:02:00", "08:03:00"}));
  EXPECT_NEAR(RecordingInfo->Distance, 3.0, 1e-6);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Zweite"));
}

TEST_F(CourseReaderTest, NameTheFileDoesNotHoldReadsNothing) {
  const CourseImportResult result =
      Import(Tcx(Course(QStringLiteral("A"), MeridianPoints({0, 1}, {"08:00:00", "08:01:00"}))), {"B"});
  EXPECT_FALSE(result.Loaded);
  EXPECT_EQ(result.TrackCount, 1);
  EXPECT_TRUE(CommentLines.isEmpty());
  EXPECT_EQ(ImportLastSample, -1);
}

TEST_F(CourseReaderTest, FileWithoutCourse) {
  const CourseImportResult result = Import(
      "<?xml version=\"1.0\"?>\n<TrainingCenterDatabase>\n"
      "<Folders/>\n</TrainingCenterDatabase>\n",
      {"A"});
  EXPECT_FALSE(result.Loaded);
  EXPECT_EQ(result.TrackCount, 0);
}

// Without Interactive no course counts as chosen: every name inside the
// course, the course points' too, becomes the tour name in turn, and no
// course point is collected.
TEST_F(CourseReaderTest, WithoutInteractiveEveryNameBecomesTheTourName) {
  const QByteArray file =
      Tcx(Course(QStringLiteral("Runde"), MeridianPoints({0, 1, 2}, {"10:00:00", "10:01:00", "10:02:00"}),
                 CoursePoint(QStringLiteral("Pass"), Stamp("10:01:00")) +
                     CoursePoint(QStringLiteral("Hut"), Stamp("10:02:00"))) +
          Course(QStringLiteral("Andere"), MeridianPoints({5, 6}, {"11:00:00", "11:01:00"})));
  const CourseImportResult result = Import(file, {}, false);
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(result.TrackCount, 3);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Hut"));
  EXPECT_EQ(LastSample, 2);  // the loop ends with the first course
  EXPECT_TRUE(Comments().isEmpty());
  EXPECT_TRUE(CommentLines.isEmpty());
}

TEST_F(CourseReaderTest, WithoutInteractiveAChoiceIsNeverUsedUp) {
  const QByteArray file = Tcx(Course(QStringLiteral("Erste"), MeridianPoints({0, 1}, {"08:00:00", "08:01:00"})) +
                              Course(QStringLiteral("Zweite"), MeridianPoints({2, 3}, {"08:02:00", "08:03:00"})));
  const CourseImportResult result = Import(file, {"Zweite"}, false);
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(result.TrackCount, 2);
  EXPECT_EQ(LastSample, 3);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Zweite"));
}

TEST_F(CourseReaderTest, ChooserNamesReadAsWindows1252FindUtf8Names) {
  // "Münster": the chooser listed the file's bytes as Windows-1252.
  const QString listed = QString::fromUtf8("M\xC3\x83\xC2\xBCnster");
  const QString name = QString::fromUtf8("M\xC3\xBCnster");
  const QByteArray file = Tcx(Course(name, MeridianPoints({0, 1}, {"08:00:00", "08:01:00"})));
  ASSERT_TRUE(Import(file, {listed}).Loaded);
  EXPECT_EQ(RecordingInfo->TourName, name);
  // A name listed as the file holds it is taken as it is.
  ASSERT_TRUE(Import(file, {name}).Loaded);
  EXPECT_EQ(RecordingInfo->TourName, name);
}

// ---- Course points -----------------------------------------------------------------------------

struct CoursePointCase {
  const char* name;
  QList<std::pair<const char*, const char*>> points;  // name, time of day
  bool ridingTime;
  QMap<int, QString> comments;
};

class CoursePoints : public CourseReaderTest, public ::testing::WithParamInterface<CoursePointCase> {};

TEST_P(CoursePoints, BecomeLabelledSamples) {
  const CoursePointCase& c = GetParam();
  Options.SplitTimesAsRidingTime = c.ridingTime;
  QString coursePoints;
  for (const auto& [name, time] : c.points) coursePoints += CoursePoint(QString::fromUtf8(name), Stamp(time));
  const QStringList times{"10:00:00", "10:10:00", "10:20:00", "11:00:00", "11:40:00", "12:00:00"};
  const QString points = MeridianPoints({0, 1, 2, 3, 4, 5}, times);
  ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("A"), points, coursePoints)), {"A"}).Loaded);
  EXPECT_EQ(Comments(), c.comments);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoursePoints,
    ::testing::Values(CoursePointCase{"FirstSampleAtOrAfterThePoint",
                                      {{"Pass", "10:15:00"}, {"Hut", "11:40:00"}},
                                      false,
                                      {{2, "Pass (10:15:00)"}, {4, "Hut (11:40:00)"}}},
                      CoursePointCase{"AsRidingTime",
                                      {{"Pass", "10:15:00"}, {"Hut", "11:40:00"}},
                                      true,
                                      {{2, "Pass (00:15:00)"}, {4, "Hut (01:40:00)"}}},
                      // "WP", its number and a blank before the bracket's own blank.
                      CoursePointCase{"WithoutName",
                                      {{"", "10:10:00"}, {"Hut", "11:00:00"}, {"", "11:30:00"}},
                                      false,
                                      {{1, "WP1  (10:10:00)"}, {3, "Hut (11:00:00)"}, {4, "WP3  (11:30:00)"}}},
                      // The only one left after the last sample goes on the last sample.
                      CoursePointCase{"AfterTheLastSample",
                                      {{"Pass", "10:15:00"}, {"Ziel", "13:00:00"}},
                                      false,
                                      {{2, "Pass (10:15:00)"}, {5, "Ziel (13:00:00)"}}},
                      CoursePointCase{
                          "SemicolonInTheName", {{"Start; Ziel", "10:15:00"}}, false, {{2, "Start, Ziel (10:15:00)"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CourseReaderTest, DateOfTheLastCoursePoint) {
  const QString points = MeridianPoints({0, 1}, {"10:00:00", "10:01:00"});
  ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("A"), points,
                                CoursePoint(QStringLiteral("P"), QStringLiteral("2011-03-04T10:00:30Z")))),
                     {"A"})
                  .Loaded);
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("04.03.2011"));
}

TEST_F(CourseReaderTest, CoursePointTimesInUtcMoveByTheOffset) {
  Options.UtcOffset = 2;
  const QString points = MeridianPoints({0, 1, 2}, {"08:00:00", "08:10:00", "08:20:00"});
  ASSERT_TRUE(
      Import(Tcx(Course(QStringLiteral("A"), points, CoursePoint(QStringLiteral("P"), Stamp("08:05:00")))), {"A"})
          .Loaded);
  EXPECT_EQ(TimeTexts(), (QStringList{"10:00:00", "10:10:00", "10:20:00"}));
  EXPECT_EQ(Comments(), (QMap<int, QString>{{1, "P (10:05:00)"}}));
}

// A "Z" after fractional seconds is UTC as well, for the points and for the
// course points.
TEST_F(CourseReaderTest, FractionalStampsEndingInZMoveByTheOffset) {
  Options.UtcOffset = 2;
  const QString points = MeridianPoints({0, 1, 2}, {"08:00:00.000", "08:10:00.5", "08:20:00.999"});
  ASSERT_TRUE(
      Import(Tcx(Course(QStringLiteral("A"), points, CoursePoint(QStringLiteral("P"), Stamp("08:05:00.000")))), {"A"})
          .Loaded);
  EXPECT_EQ(TimeTexts(), (QStringList{"10:00:00", "10:10:00", "10:20:00"}));
  EXPECT_EQ(Comments(), (QMap<int, QString>{{1, "P (10:05:00)"}}));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:20:00"));
}

TEST_F(CourseReaderTest, CoursePointWithoutTimeGetsNoEntry) {
  const QString points = MeridianPoints({0, 1, 2}, {"10:00:00", "10:10:00", "10:20:00"});
  const QString noTime =
      QStringLiteral("<CoursePoint>\n<Name>Ohne</Name>\n") + Pos(48.5, 11.5) + QStringLiteral("</CoursePoint>\n");
  ASSERT_TRUE(
      Import(Tcx(Course(QStringLiteral("A"), points, noTime + CoursePoint(QStringLiteral("Mit"), Stamp("10:10:00")))),
             {"A"})
          .Loaded);
  EXPECT_EQ(Comments(), (QMap<int, QString>{{1, "Mit (10:10:00)"}}));
}

TEST_F(CourseReaderTest, CoursePointNameOnTheLastLineHasNoTime) {
  // The file ends with a course point's name after a complete course point.
  QByteArray file = Tcx(Course(QStringLiteral("A"), MeridianPoints({0, 1, 2}, {"10:00:00", "10:10:00", "10:20:00"}),
                               CoursePoint(QStringLiteral("Mit"), Stamp("10:10:00"))));
  file = file.left(file.lastIndexOf("</CoursePoint>") + 15) + "<Name>Letzter</Name>";
  ASSERT_TRUE(Import(file, {"A"}).Loaded);
  EXPECT_EQ(Comments(), (QMap<int, QString>{{1, "Mit (10:10:00)"}}));
}

// ---- Clock times -----------------------------------------------------------------------------

// The times of day of the project's clock rule: elapsed seconds, speeds
// that are never negative, and a moving time no longer than the tour.
class CourseClockRule : public CourseReaderTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(CourseClockRule, ElapsedSecondsAndMovingTime) {
  const ClockCase& c = GetParam();
  Options.NetTimeLevel = 0;
  QList<double> km;
  QStringList times;
  for (size_t i = 0; i < c.times.size(); ++i) {
    km << 1.0 * static_cast<double>(i);
    times << QString::fromLatin1(c.times[i]);
  }
  ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("A"), MeridianPoints(km, times))), {"A"}).Loaded);
  for (size_t i = 0; i < c.elapsed.size(); ++i) EXPECT_EQ(Recording->Seconds[static_cast<int>(i)], c.elapsed[i]) << i;
  for (int i = 0; i <= LastSample; ++i) EXPECT_GE(Recording->Speed[i], 0.0) << i;
  const int moving = MovingSeconds();
  EXPECT_GE(moving, 0) << qPrintable(RecordingInfo->MovingTime);
  EXPECT_LE(moving, *std::max_element(c.elapsed.begin(), c.elapsed.end())) << qPrintable(RecordingInfo->MovingTime);
}

INSTANTIATE_TEST_SUITE_P(Shared, CourseClockRule, ::testing::ValuesIn(ClockCases()), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

struct MovingCase {
  const char* name;
  QStringList times;     // 0.1 km apart
  QList<double> speeds;  // km/h
  const char* duration;
  const char* movingTime;
};

class CourseMovingTime : public CourseReaderTest, public ::testing::WithParamInterface<MovingCase> {};

TEST_P(CourseMovingTime, SpeedsAndMovingTime) {
  const MovingCase& c = GetParam();
  QList<double> km;
  for (int i = 0; i < c.times.size(); ++i) km << 0.1 * i;
  ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("A"), MeridianPoints(km, c.times))), {"A"}).Loaded);
  for (int i = 0; i < c.speeds.size(); ++i) EXPECT_NEAR(Recording->Speed[i], c.speeds[i], 1e-3) << i;
  EXPECT_EQ(RecordingInfo->Duration, QString::fromUtf8(c.duration));
  EXPECT_EQ(RecordingInfo->MovingTime, QString::fromUtf8(c.movingTime));
}

// The second sample's speed is its step over its own seconds, as every
// later sample's: a steady course rides its whole duration.
INSTANTIATE_TEST_SUITE_P(
    Cases, CourseMovingTime,
    ::testing::Values(
        // The last moving stamp goes back a day with the previous time, so
        // the moving time keeps the 20 s after midnight; it stops at the
        // duration, the clock span across midnight.
        MovingCase{"AcrossMidnight",
                   {"23:59:40", "23:59:50", "00:00:10", "00:00:30"},
                   {0, 36, 18, 18},
                   "00:00:50",
                   "00:00:50"},
        // A stamp a little before the one before is no time step.
        MovingCase{
            "SmallStepBack", {"10:00:00", "10:00:30", "10:00:20", "10:00:50"}, {0, 12, 0, 18}, "00:00:50", "00:00:50"},
        MovingCase{
            "Steady", {"10:00:00", "10:00:20", "10:00:40", "10:01:00"}, {0, 18, 18, 18}, "00:01:00", "00:01:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Limits and broken files --------------------------------------------------------------------

TEST_F(CourseReaderTest, SampleLimit) {
  for (const int count : {55000, 55001}) {
    MakeFree();
    dialogs_.messages.clear();
    QString points;
    points.reserve(count * 120);
    for (int i = 0; i < count; ++i)
      points += QStringLiteral(
                    "<Trackpoint>\n<Position>\n<LatitudeDegrees>%1</LatitudeDegrees>\n"
                    "<LongitudeDegrees>11.5</LongitudeDegrees>\n</Position>\n</Trackpoint>\n")
                    .arg(48.0 + i * 1e-5, 0, 'f', 6);
    ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("A"), points)), {"A"}).Loaded) << count;
    EXPECT_EQ(LastSample, 54999) << count;
    EXPECT_EQ(dialogs_.messages.size(), count > 55000 ? 1 : 0) << count;
  }
}

TEST_F(CourseReaderTest, DistanceJumpLeftOutWhenTheUserSaysSo) {
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  const QString points = MeridianPoints({0, 1, 200, 2}, {"10:00:00", "10:01:00", "10:02:00", "10:03:00"},
                                        {Hr(100), Hr(110), Hr(200), QString()});
  ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("A"), points)), {"A"}).Loaded);
  ASSERT_EQ(LastSample, 2);
  EXPECT_EQ(TimeTexts(), (QStringList{"10:00:00", "10:01:00", "10:03:00"}));
  EXPECT_NEAR(RecordingInfo->Distance, 2.0, 1e-6);
  // The left-out point's heart rate is no one's.
  EXPECT_EQ(HeartRates(), (QList<int>{100, 110, 110}));
  EXPECT_EQ(dialogs_.questions.size(), 1);
}

TEST_F(CourseReaderTest, FileCutInsideItsLastTrackPoint) {
  const QByteArray whole =
      Tcx(Course(QStringLiteral("A"), MeridianPoints({0, 1, 2}, {"10:00:00", "10:01:00", "10:02:00"})));
  // Cut in the third point's latitude.
  const QByteArray cut = whole.left(whole.indexOf("<LatitudeDegrees>48.0179") + 21);
  ASSERT_GT(cut.size(), 100);
  ASSERT_TRUE(Import(cut, {"A"}).Loaded);
  EXPECT_EQ(LastSample, 1);
}

// ---- Corpus --------------------------------------------------------------------------------------

TEST_F(CourseReaderTest, CorpusCourseChosen) {
  SKIP_WITHOUT_CORPUS();
  const CourseImportResult result = Import(CorpusFile("course.tcx"), {"ThursRide"});
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(result.TrackCount, 1);
  // 1,205 track points; the three without a position repeat the one before.
  EXPECT_EQ(LastSample, 1204);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("ThursRide"));
  EXPECT_EQ(CommentLines, (QStringList{"Garmin CRS/TCX Course Import", "Course: ThursRide"}));
  // August: the zone's summer hour is added to the UTC stamps.
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("21.08.2008"));
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("14:08:52"));
  EXPECT_EQ(Recording->TimeText[1204], QStringLiteral("15:58:07"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("01:49:15"));
  EXPECT_EQ(Recording->HeartRate[0], 107);
  EXPECT_EQ(Recording->HeartRate[1204], 101);  // repeated from the point before
  EXPECT_EQ(Recording->Altitude[0], 309);
  double latitude = 0, longitude = 0, altitude = 0;
  ASSERT_TRUE(TrackPointList::ParseLine(GPSCoordList.Line(0), latitude, longitude, altitude));
  EXPECT_NEAR(latitude, 34.1738977, 1e-5);
  EXPECT_NEAR(longitude, -118.7587927, 1e-5);
  ASSERT_TRUE(TrackPointList::ParseLine(GPSCoordList.Line(1204), latitude, longitude, altitude));
  EXPECT_NEAR(latitude, 34.1555902, 1e-5);
  EXPECT_NEAR(longitude, -118.7570634, 1e-5);
  // Great-circle steps between the positions: close to the file's own
  // 56,818 m, never going back.
  EXPECT_NEAR(RecordingInfo->Distance, 56.8, 1.0);
  for (int i = 1; i <= LastSample; ++i) ASSERT_GE(Recording->Distance[i], Recording->Distance[i - 1]) << i;
  EXPECT_TRUE(Comments().isEmpty());
}

TEST_F(CourseReaderTest, CorpusCourseWithoutInteractive) {
  SKIP_WITHOUT_CORPUS();
  const CourseImportResult result = Import(CorpusFile("course.tcx"), {}, false);
  ASSERT_TRUE(result.Loaded);
  // The creator's name inside the course is one more course header.
  EXPECT_EQ(result.TrackCount, 2);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Garmin Training Center(r)"));
  EXPECT_EQ(LastSample, 1204);
  EXPECT_TRUE(CommentLines.isEmpty());
}

TEST_F(CourseReaderTest, CorpusCoursePoints) {
  SKIP_WITHOUT_CORPUS();
  const CourseImportResult result = Import(CorpusFile("gtrnctr-readcp.tcx"), {"Test CP Reading"});
  ASSERT_TRUE(result.Loaded);
  EXPECT_EQ(result.TrackCount, 1);
  EXPECT_EQ(LastSample, 17);
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("04.01.2012"));
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("00:00:00"));
  EXPECT_EQ(Recording->TimeText[17], QStringLiteral("00:05:09"));
  EXPECT_EQ(Recording->Altitude[0], 231);
  EXPECT_EQ(Recording->Altitude[17], 225);
  // Each course point on the first sample at or after its time; the last
  // one left goes on the last sample.
  const QMap<int, QString> expected{
      {0, "Tp Gen (00:00:00)"},  {3, "Tp Sum (00:00:42)"},  {4, "Tp Val (00:00:57)"},  {5, "Tp Wat (00:01:07)"},
      {6, "Tp Foo (00:01:19)"},  {7, "Tp Dan (00:01:29)"},  {8, "Tp Lef (00:02:06)"},  {9, "Tp Rig (00:02:22)"},
      {10, "Tp Str (00:02:37)"}, {11, "Tp Fir (00:02:52)"}, {12, "Tp 4th (00:03:18)"}, {13, "Tp 3th (00:03:36)"},
      {14, "Tp 2nd (00:03:57)"}, {15, "Tp 1st (00:04:18)"}, {16, "Tp Hor (00:04:52)"}, {17, "Tp Spr (00:05:09)"}};
  EXPECT_EQ(Comments(), expected);
}

TEST_F(CourseReaderTest, CorpusCoursePointsWithoutInteractive) {
  SKIP_WITHOUT_CORPUS();
  const CourseImportResult result = Import(CorpusFile("gtrnctr-readcp.tcx"), {}, false);
  ASSERT_TRUE(result.Loaded);
  // The course's name and the names of its 16 course points.
  EXPECT_EQ(result.TrackCount, 17);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tp Spr"));
  EXPECT_EQ(LastSample, 17);
  EXPECT_TRUE(Comments().isEmpty());
}

struct CutCase {
  const char* name;
  const char* file;
  double fraction;  // of the file's bytes kept
  bool loaded;
  int trackCount;
};

class CourseCorpusCut : public CourseReaderTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CourseCorpusCut, LoadsWhatStandsBeforeTheCut) {
  SKIP_WITHOUT_CORPUS();
  const CutCase& c = GetParam();
  const QByteArray whole = CorpusFile(c.file);
  ASSERT_FALSE(whole.isEmpty());
  // A fraction of 0: cut right before the course.
  const QByteArray cut = c.fraction > 0 ? whole.left(static_cast<qsizetype>(whole.size() * c.fraction))
                                        : whole.left(whole.indexOf("<Course>"));
  const QString name = QString::fromLatin1(c.file) == QStringLiteral("course.tcx") ? QStringLiteral("ThursRide")
                                                                                   : QStringLiteral("Test CP Reading");
  const CourseImportResult result = Import(cut, {name});
  EXPECT_EQ(result.Loaded, c.loaded);
  EXPECT_EQ(result.TrackCount, c.trackCount);
  if (!c.loaded) return;
  // Every sample is a complete point of the file, in order.
  EXPECT_GT(LastSample, 0);
  for (int i = 0; i <= LastSample; ++i) ASSERT_EQ(Recording->TimeText[i].size(), 8) << i;
}

INSTANTIATE_TEST_SUITE_P(Files, CourseCorpusCut,
                         ::testing::Values(CutCase{"CourseHalf", "course.tcx", 0.5, true, 1},
                                           CutCase{"CoursePointsHalf", "gtrnctr-readcp.tcx", 0.75, true, 1},
                                           CutCase{"TrackHalf", "gtrnctr-readcp.tcx", 0.3, true, 1},
                                           CutCase{"BeforeTheCourse", "course.tcx", 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CourseReaderTest, CorpusCoursePointsCutKeepThoseBeforeTheCut) {
  SKIP_WITHOUT_CORPUS();
  const QByteArray whole = CorpusFile("gtrnctr-readcp.tcx");
  // Cut inside the course point "Tp Val".
  const QByteArray cut = whole.left(whole.indexOf("<Name>Tp Val</Name>") + 10);
  ASSERT_TRUE(Import(cut, {"Test CP Reading"}).Loaded);
  EXPECT_EQ(LastSample, 17);
  EXPECT_EQ(Comments(), (QMap<int, QString>{{0, "Tp Gen (00:00:00)"}, {3, "Tp Sum (00:00:42)"}}));
}

// ---- Round trip with the course writer --------------------------------------------------------------

// The writer writes UTC, the local time less the offset the reader adds
// back: a course written and read back keeps its times and its date, also in
// a zone east of UTC, over midnight and with an offset of the settings.
TEST_F(CourseReaderTest, CourseWriterRoundTrip) {
  const QList<double> latitudes{48.123457, 48.124891, 48.130017, 48.141233};
  const QList<double> longitudes{11.587412, 11.590003, 11.601234, 11.612345};
  const QList<int> altitudes{520, 524, 531, 529};
  const struct {
    const char* label;
    int baseBias;    // minutes, UTC minus local standard time
    int configured;  // Options.UtcOffset
    const char* date;
    QStringList times;
  } cases[] = {
      {"January in UTC", 0, 0, "15.01.2010", {"10:00:00", "10:01:00", "10:02:30", "10:04:00"}},
      {"central European summer", -60, 0, "05.06.2010", {"10:00:00", "10:01:00", "10:02:30", "10:04:00"}},
      {"over midnight", -60, 0, "05.06.2010", {"23:58:00", "23:59:30", "00:01:00", "00:02:30"}},
      // The first stamp lies on the day before in UTC.
      {"after midnight", -60, 0, "06.06.2010", {"00:30:00", "00:31:00", "01:02:30", "02:04:00"}},
      {"offset of the settings", 0, 3, "15.01.2010", {"01:00:00", "01:01:00", "02:02:30", "03:04:00"}},
      // A damaged date cannot be converted: the times stay local (no "Z").
      {"a date that is none", -60, 0, "21.08.20x9", {"10:00:00", "10:01:00", "10:02:30", "10:04:00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    MakeFree();
    SystemTimeZoneInfo zone{true, c.baseBias, 0};
    SetSystemTimeZoneForTests(&zone);
    Options.UtcOffset = static_cast<qint8>(c.configured);
    TTrackPoints points;
    for (int i = 0; i < latitudes.size(); ++i) {
      points.Latitude[i] = static_cast<float>(latitudes[i]);
      points.Longitude[i] = static_cast<float>(longitudes[i]);
      points.Altitude[i] = altitudes[i];
      Recording->TimeText[i] = c.times[i];
      Recording->Altitude[i] = altitudes[i];
      Recording->HeartRate[i] = static_cast<uint16_t>(120 + i);
    }
    RecordingInfo->Date = QString::fromLatin1(c.date);
    const QByteArray file = CourseTcxBytes(points, 3, QStringLiteral("Runde am See"), 0);

    MakeFree();
    ASSERT_TRUE(Import(file, {"Runde_am_See"}).Loaded);
    ASSERT_EQ(LastSample, 3);
    ASSERT_EQ(GPSCoordList.Count(), 4);
    for (int i = 0; i <= 3; ++i) {
      double latitude = 0, longitude = 0, altitude = 0;
      ASSERT_TRUE(TrackPointList::ParseLine(GPSCoordList.Line(i), latitude, longitude, altitude));
      EXPECT_NEAR(latitude, latitudes[i], 1e-5) << i;
      EXPECT_NEAR(longitude, longitudes[i], 1e-5) << i;
      EXPECT_EQ(Recording->Altitude[i], altitudes[i]) << i;
      EXPECT_EQ(Recording->HeartRate[i], 120 + i) << i;
    }
    EXPECT_EQ(TimeTexts(), c.times);
    EXPECT_EQ(RecordingInfo->Date, QString::fromLatin1(c.date));
    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Runde_am_See"));
  }
  SetSystemTimeZoneForTests(nullptr);
  Options.UtcOffset = 0;
}

// The comment line names the course as the tour name does, without the
// file's escapes.
TEST_F(CourseReaderTest, CommentLineShowsTheNameUnescaped) {
  ASSERT_TRUE(Import(Tcx(Course(QStringLiteral("Berg &amp; Tal"), MeridianPoints({0, 1}, {"10:00:00", "10:01:00"}))),
                     {"Berg &amp; Tal"})
                  .Loaded);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Berg & Tal"));
  EXPECT_EQ(CommentLines, (QStringList{"Garmin CRS/TCX Course Import", "Course: Berg & Tal"}));
}

}  // namespace
