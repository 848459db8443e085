#include <gtest/gtest.h>

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "formats/gps_reader_test.h"
#include "formats/tcx_history_reader.h"
#include "formats/tcx_line_scheme.h"
#include "formats/xml_tag_lines.h"
#include "model/geo_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "support/clock_cases.h"
#include "support/corpus.h"
#include "support/test_files.h"
#include "support/test_paths.h"

namespace {

constexpr double KmPerDegree = 111.12;

// ---- Building TCX files ---------------------------------------------------------------------

QString Num(double value) { return QString::number(value, 'f', 10); }

QString Time(const QString& stamp) { return QStringLiteral("<Time>") + stamp + QStringLiteral("</Time>\n"); }
QString Pos(double lat, double lon) {
  return QStringLiteral(
             "<Position>\n<LatitudeDegrees>%1</LatitudeDegrees>\n"
             "<LongitudeDegrees>%2</LongitudeDegrees>\n</Position>\n")
      .arg(Num(lat), Num(lon));
}
// A position the given kilometres north of 48.0 on the meridian 11.5.
QString North(double km) { return Pos(48.0 + km / KmPerDegree, 11.5); }
QString Alt(const char* value) {
  return QStringLiteral("<AltitudeMeters>%1</AltitudeMeters>\n").arg(QLatin1String(value));
}
QString Dist(double metres) { return QStringLiteral("<DistanceMeters>%1</DistanceMeters>\n").arg(Num(metres)); }
QString Hr(int value) { return QStringLiteral("<HeartRateBpm>\n<Value>%1</Value>\n</HeartRateBpm>\n").arg(value); }
QString Cad(int value) { return QStringLiteral("<Cadence>%1</Cadence>\n").arg(value); }
QString Ext(const QString& inner) {
  return QStringLiteral("<Extensions>\n<TPX>\n") + inner + QStringLiteral("</TPX>\n</Extensions>\n");
}
QString Tp(const QString& inner) {
  return QStringLiteral("<Trackpoint>\n") + inner + QStringLiteral("</Trackpoint>\n");
}
QString Lap(const QString& stamp, const QString& points) {
  return QStringLiteral("<Lap StartTime=\"") + stamp +
         QStringLiteral(
             "\">\n<TotalTimeSeconds>60</TotalTimeSeconds>\n"
             "<DistanceMeters>99999</DistanceMeters>\n<Track>\n") +
         points + QStringLiteral("</Track>\n</Lap>\n");
}
QString Activity(const QString& sport, const QString& id, const QString& laps) {
  return QStringLiteral("<Activity Sport=\"") + sport + QStringLiteral("\">\n<Id>") + id + QStringLiteral("</Id>\n") +
         laps + QStringLiteral("</Activity>\n");
}
QByteArray Tcx(const QString& activities) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrainingCenterDatabase>\n<Activities>\n" + activities.toUtf8() +
         "</Activities>\n</TrainingCenterDatabase>\n";
}

// Points on the meridian at the given kilometres, one minute apart from
// 10:00:00Z of a winter day.
QString MeridianPoints(const QList<double>& km, int firstMinute = 0) {
  QString points;
  for (int i = 0; i < km.size(); ++i)
    points +=
        Tp(Time(QStringLiteral("2010-01-15T10:%1:00Z").arg(firstMinute + i, 2, 10, QLatin1Char('0'))) + North(km[i]));
  return points;
}
QString OneLapActivity(const QString& id, const QList<double>& km, int firstMinute = 0) {
  return Activity(QStringLiteral("Biking"), id,
                  Lap(QStringLiteral("2010-01-15T10:%1:00Z").arg(firstMinute, 2, 10, QLatin1Char('0')),
                      MeridianPoints(km, firstMinute)));
}

class TcxHistoryReaderTest : public TrainingCenterReaderTest {
 protected:
  bool Read(const QByteArray& bytes, QStringList selected = {}, bool interactive = true) {
    GpsLines lines = TrainingCenterLines(bytes);
    trackCount_ = 0;
    return ReadTcxHistory(lines, selected, trackCount_, QStringLiteral("tour.tcx"), interactive);
  }

  QStringList Comments() const {
    QStringList comments;
    for (int i = 0; i <= LastSample; ++i)
      if (!Recording->Comment[i].isEmpty()) comments << QStringLiteral("%1:").arg(i) + Recording->Comment[i];
    return comments;
  }
};

// ---- One activity ---------------------------------------------------------------------------

TEST_F(TcxHistoryReaderTest, ActivityWithPositionsAltitudeHeartRateAndCadence) {
  const QString points = Tp(Time("2010-01-15T10:00:00Z") + Pos(48.5, 9.25) + Alt("512.5") + Hr(120) + Cad(85)) +
                         Tp(Time("2010-01-15T10:01:00Z") + Pos(48.51, 9.25) + Alt("-3.5") + Hr(130)) +
                         Tp(Time("2010-01-15T10:02:00Z") + Pos(48.52, 9.25) + Alt("x") + Hr(140) + Cad(90));
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "2010-01-15T10:00:00Z", Lap("2010-01-15T10:00:00Z", points)))));
  EXPECT_EQ(trackCount_, 1);
  ASSERT_EQ(LastSample, 2);
  EXPECT_EQ(ImportLastSample, 2);
  EXPECT_EQ(Recording->Altitude[0], 513);
  EXPECT_EQ(Recording->Altitude[1], -4);
  EXPECT_EQ(Recording->Altitude[2], -4);  // no number: no height, the last one given
  EXPECT_EQ(HeartRates(), (QList<int>{120, 130, 140}));
  EXPECT_EQ(Recording->Cadence[0], 85);
  EXPECT_EQ(Recording->Cadence[1], 0);
  EXPECT_EQ(Recording->Cadence[2], 90);
  EXPECT_DOUBLE_EQ(Recording->Temperature[1], NoTemperature);
  EXPECT_NEAR(Recording->Distance[2], GreatCircleKm(48.5, 48.52, 9.25, 9.25), 1e-6);
  EXPECT_EQ(TimeTexts(), (QStringList{"10:00:00", "10:01:00", "10:02:00"}));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("15.01.2010"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("10:00:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:02:00"));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("2010-01-15T10:00:00Z"));
  EXPECT_EQ(RecordingInfo->AvgHeartRate, 130);
  EXPECT_EQ(CommentLines, (QStringList{"Garmin TCX Import", "2010-01-15T10:00:00Z", "Activity: Biking"}));
  EXPECT_EQ(Options.DataMode, 9);
  EXPECT_EQ(Options.DataSourceType, 9);
  EXPECT_EQ(Options.PowerOrigin, 0);
  EXPECT_EQ(GPSCoordList.Lines(),
            (QStringList{"48.50000000;9.25000000;513", "48.50999832;9.25000000;-4", "48.52000046;9.25000000;-4"}));
  // The hourglass while reading, the normal cursor after the loop, the
  // hourglass left for the dispatcher.
  ASSERT_GE(window_.cursors.size(), 2);
  EXPECT_EQ(window_.cursors.first(), CursorShape::Hourglass);
  EXPECT_EQ(window_.cursors[1], CursorShape::Default);
}

// The file is decoded by the encoding it declares, so the tour name and the
// comment lines keep their umlauts either way.
TEST_F(TcxHistoryReaderTest, TourNameDecodedByTheDeclaredEncoding) {
  const QString name = QStringLiteral("Läufchen über Öhringen");
  QByteArray utf8 = Tcx(OneLapActivity(name, {0, 1}));
  ASSERT_TRUE(Read(utf8));
  EXPECT_EQ(RecordingInfo->TourName, name);
  EXPECT_EQ(CommentLines.value(1), name);
  MakeFree();
  CommentLines.clear();
  QByteArray latin1 = QString::fromUtf8(utf8).toLatin1();
  latin1.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
  ASSERT_TRUE(Read(latin1));
  EXPECT_EQ(RecordingInfo->TourName, name);
}

TEST_F(TcxHistoryReaderTest, OnePointIsNoRecordingTwoAre) {
  EXPECT_FALSE(Read(Tcx(OneLapActivity("A", {0}))));
  EXPECT_EQ(trackCount_, 1);  // "Keine Trackdaten gefunden!"
  EXPECT_EQ(ImportLastSample, 0);
  MakeFree();
  EXPECT_TRUE(Read(Tcx(OneLapActivity("A", {0, 1}))));
}

TEST_F(TcxHistoryReaderTest, FileWithoutActivityCountsNoTrack) {
  EXPECT_FALSE(Read(Tcx(QString())));
  EXPECT_EQ(trackCount_, 0);  // "Dateiformat unbekannt!"
}

TEST_F(TcxHistoryReaderTest, LatitudeThatIsNoNumberIsAConversionError) {
  const QString points = Tp(Time("2010-01-15T10:00:00Z") + Pos(48.5, 9.25)) +
                         Tp(Time("2010-01-15T10:01:00Z") + QStringLiteral("<LatitudeDegrees>4x</LatitudeDegrees>\n"));
  EXPECT_THROW(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T10:00:00Z", points)))), GpsConversionError);
}

// File distances count until two positioned points follow each other; from
// there a point's distance is the previous sample's plus its step (the file
// distance of the point where the positions take over already holds that
// step), later file distances are ignored. All count from the first point.
TEST_F(TcxHistoryReaderTest, FileDistancesUntilTwoPositionedPointsFollowEachOther) {
  const QString points = Tp(Time("2010-01-15T10:00:00Z") + Dist(100)) + Tp(Time("2010-01-15T10:01:00Z") + Dist(200)) +
                         Tp(Time("2010-01-15T10:02:00Z") + North(0) + Dist(300)) +
                         Tp(Time("2010-01-15T10:03:00Z") + North(1) + Dist(400)) +
                         Tp(Time("2010-01-15T10:04:00Z") + North(3) + Dist(50000)) +
                         Tp(Time("2010-01-15T10:05:00Z") + Dist(60000));
  ASSERT_TRUE(Read(Tcx(Activity("Running", "A", Lap("2010-01-15T10:00:00Z", points)))));
  ASSERT_EQ(LastSample, 5);
  const double step1 = GreatCircleKm(48.0, 48.0 + 1 / KmPerDegree, 11.5, 11.5);
  const double step2 = GreatCircleKm(48.0 + 1 / KmPerDegree, 48.0 + 3 / KmPerDegree, 11.5, 11.5);
  EXPECT_EQ(ImportBuffer->Distance[0], 0.0);
  EXPECT_NEAR(ImportBuffer->Distance[1], 0.1, 1e-9);
  EXPECT_NEAR(ImportBuffer->Distance[2], 0.2, 1e-9);
  EXPECT_NEAR(ImportBuffer->Distance[3], 0.2 + step1, 1e-9);
  EXPECT_NEAR(ImportBuffer->Distance[4], 0.2 + step1 + step2, 1e-9);
  // A point without a position repeats the last one.
  EXPECT_NEAR(ImportBuffer->Distance[5], 0.2 + step1 + step2, 1e-9);
  EXPECT_NEAR(RecordingInfo->Distance, 0.2 + step1 + step2, 1e-9);
  EXPECT_EQ(GPSCoordList.Line(5), GPSCoordList.Line(4));
  // The leading points without a fix take the first fix.
  EXPECT_EQ(GPSCoordList.Line(0), GPSCoordList.Line(2));
}

// Two rides cut out of longer ones, read into one recording: each counts
// from its own first point, and the second goes on where the first ended
// (no leap by where the cuts began, no step back).
TEST_F(TcxHistoryReaderTest, EachActivityCountsFromItsOwnFirstDistance) {
  const auto points = [](int firstMinute, double firstMetres) {
    QString text;
    for (int i = 0; i < 3; ++i)
      text += Tp(Time(QStringLiteral("2010-01-15T10:%1:00Z").arg(firstMinute + i, 2, 10, QLatin1Char('0'))) +
                 Dist(firstMetres + 250 * i));
    return text;
  };
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T10:00:00Z", points(0, 4563))) +
                       Activity("Biking", "B", Lap("2010-01-15T10:05:00Z", points(5, 2000)))),
                   QStringList{"A", "B"}));
  ASSERT_EQ(ImportLastSample, 5);
  const QList<double> expected = {0, 0.25, 0.5, 0.5, 0.75, 1.0};
  for (int i = 0; i <= 5; ++i) EXPECT_NEAR(ImportBuffer->Distance[i], expected[i], 1e-9) << i;
}

// Points without positions at the given file distances (metres), one minute
// apart from FirstMinute past 10:00Z.
QString DistancePoints(const QList<double>& metres, int firstMinute) {
  QString text;
  for (int i = 0; i < metres.size(); ++i)
    text += Tp(Time(QStringLiteral("2010-01-15T10:%1:00Z").arg(firstMinute + i, 2, 10, QLatin1Char('0'))) +
               Dist(metres[i]));
  return text;
}
QString DistanceActivity(const char* id, const QList<double>& metres, int firstMinute) {
  return Activity(QStringLiteral("Biking"), QLatin1String(id),
                  Lap(QStringLiteral("2010-01-15T10:%1:00Z").arg(firstMinute, 2, 10, QLatin1Char('0')),
                      DistancePoints(metres, firstMinute)));
}
QString Multisport(const QString& first, const QString& next) {
  return QStringLiteral("<MultiSportSession>\n<Id>S</Id>\n<FirstSport>\n") + first +
         QStringLiteral("</FirstSport>\n<NextSport>\n") + next + QStringLiteral("</NextSport>\n</MultiSportSession>\n");
}

// The file's distances as ridden: each activity chosen on its own counts
// from its own first distance and goes on from the one before it, a
// multisport session's distances that run on stay as they run, and a
// distance that falls back goes on from where the recording stood (a restart
// within an activity rides its own step as the step before it). The step
// into the next activity is never negative, and the summary is the last
// sample's distance.
TEST_F(TcxHistoryReaderTest, DistancesNeverFallBack) {
  struct Case {
    const char* name;
    QString activities;
    QStringList selected;
    QList<double> km;
  };
  const Case cases[] = {
      {"multisport running on",
       Multisport(DistanceActivity("M1", {0, 1000, 1947}, 0), DistanceActivity("M2", {2000, 4000, 7900}, 3)),
       {"M1"},
       {0, 1, 1.947, 2, 4, 7.9}},
      // The second activity's first step (2 km) covers the two intervals
      // since the first one's end at the pace around it: the ride goes on
      // through its start rather than leaping.
      {"multisport each from 0",
       Multisport(DistanceActivity("M1", {0, 1000, 1947}, 0), DistanceActivity("M2", {0, 2000, 3900}, 3)),
       {"M1"},
       {0, 1, 1.947, 2.947, 3.947, 5.847}},
      {"three activities each from 0",
       DistanceActivity("A", {0, 1000, 2537}, 0) + DistanceActivity("B", {0, 1000, 2537}, 3) +
           DistanceActivity("C", {0, 1000, 2537}, 6),
       {"A", "B", "C"},
       {0, 1, 2.537, 2.537, 3.537, 5.074, 5.074, 6.074, 7.611}},
      {"three activities running on",
       DistanceActivity("A", {0, 1000, 2537}, 0) + DistanceActivity("B", {2600, 3600, 5137}, 3) +
           DistanceActivity("C", {5200, 6200, 7737}, 6),
       {"A", "B", "C"},
       {0, 1, 2.537, 2.537, 3.537, 5.074, 5.074, 6.074, 7.611}},
      // A glitch in the first point is no start to count from.
      {"first distance above the later ones", DistanceActivity("A", {4000, 9, 1009, 2009}, 0), {"A"}, {0, 0, 1, 2}},
      {"counter restarted within the activity",
       DistanceActivity("A", {0, 1000, 2000, 0, 500}, 0),
       {"A"},
       {0, 1, 2, 3, 3.5}},
      {"counter dropped out", DistanceActivity("A", {0, 1000, 0, 2000}, 0), {"A"}, {0, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFree();
    CommentLines.clear();
    ASSERT_TRUE(Read(Tcx(c.activities), c.selected));
    ASSERT_EQ(ImportLastSample, c.km.size() - 1);
    for (int i = 0; i < c.km.size(); ++i) EXPECT_NEAR(ImportBuffer->Distance[i], c.km[i], 1e-9) << i;
    EXPECT_NEAR(RecordingInfo->Distance, c.km.last(), 1e-9);
    ASSERT_EQ(LastSample, ImportLastSample);
    EXPECT_NEAR(Recording->Distance[LastSample], c.km.last(), 1e-9);
    for (int i = 0; i <= ImportLastSample; ++i) EXPECT_GE(ImportBuffer->Speed[i], 0.0) << i;
    EXPECT_LE(RecordingInfo->AvgSpeed, RecordingInfo->MaxSpeed);
    EXPECT_LE(RecordingInfo->AvgMovingSpeed, RecordingInfo->MaxSpeed);
  }
}

// A ride as web services export it: every point with its position and the
// distance the service computed from the positions. The first step counts
// once: no spike at the start, no distance added, the samples' top speed
// that of the fastest step, the maximum the fastest 20 s and 100 m.
TEST_F(TcxHistoryReaderTest, PositionsWithTheFilesDistancesCountTheFirstStepOnce) {
  // Steps of 63, 57, 94, 66 and 60 m, 10 s apart.
  const QList<double> km = {0, 0.063, 0.120, 0.214, 0.280, 0.340};
  QList<double> along = {0};
  for (int i = 1; i < km.size(); ++i)
    along << along.last() + GreatCircleKm(48.0 + km[i - 1] / KmPerDegree, 48.0 + km[i] / KmPerDegree, 11.5, 11.5);
  QString points;
  for (int i = 0; i < km.size(); ++i)
    points += Tp(Time(QStringLiteral("2010-05-02T08:00:%1Z").arg(10 * i, 2, 10, QLatin1Char('0'))) + North(km[i]) +
                 Dist(along[i] * 1000));
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-05-02T08:00:00Z", points)))));
  ASSERT_EQ(LastSample, 5);
  double fastest = 0;
  for (int i = 0; i <= LastSample; ++i) {
    EXPECT_NEAR(Recording->Distance[i], along[i], 1e-6) << i;
    if (i > 0) fastest = std::max(fastest, (along[i] - along[i - 1]) * 3600 / 10);
  }
  // Sample 3's 94 m in 10 s: 33.8 km/h (not the first step's 63 m counted
  // twice, 45.4 km/h).
  EXPECT_NEAR(fastest, 33.8, 0.1);
  // 94 and 66 m in 20 s: 28.8 km/h.
  EXPECT_NEAR(RecordingInfo->MaxSpeed, (along[4] - along[2]) * 3600 / 20, 1e-3);
  EXPECT_NEAR(*std::max_element(Recording->Speed.begin(), Recording->Speed.begin() + 6), fastest, 1e-3);
  EXPECT_NEAR(RecordingInfo->Distance, along.last(), 1e-6);
}

// ---- Heart rate, speed, power ---------------------------------------------------------------

struct HeartRateCase {
  const char* name;
  QList<int> read;  // -1: no heart-rate element
  QList<int> stored;
  int average;
  int peak;
};

class TcxHeartRate : public TcxHistoryReaderTest, public ::testing::WithParamInterface<HeartRateCase> {};

TEST_P(TcxHeartRate, StoredBridgedCappedAndAveraged) {
  const HeartRateCase& c = GetParam();
  QString points;
  for (int i = 0; i < c.read.size(); ++i)
    points += Tp(Time(QStringLiteral("2010-01-15T10:0%1:00Z").arg(i)) + North(i) +
                 (c.read[i] >= 0 ? Hr(c.read[i]) : QString()));
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T10:00:00Z", points)))));
  EXPECT_EQ(HeartRates(), c.stored);
  EXPECT_EQ(RecordingInfo->AvgHeartRate, c.average);
  EXPECT_EQ(RecordingInfo->PeakHeartRate, c.peak);
}

INSTANTIATE_TEST_SUITE_P(Cases, TcxHeartRate,
                         ::testing::Values(
                             // One missing value is bridged, the next is 0; the average counts
                             // the values read only.
                             HeartRateCase{"OneGapBridged", {140, -1, -1, 150}, {140, 140, 0, 150}, 145, 150},
                             // Above the athlete's maximum (190): stored as the maximum, averaged
                             // as read.
                             HeartRateCase{"CappedAtTheMaximum", {200, 100}, {190, 100}, 150, 190},
                             HeartRateCase{"NoHeartRate", {-1, -1}, {0, 0}, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcxHistoryReaderTest, HeartRateValueThatIsNoIntegerIsSkipped) {
  const QString points = Tp(Time("2010-01-15T10:00:00Z") + North(0) + Hr(120)) +
                         Tp(Time("2010-01-15T10:01:00Z") + North(1) +
                            QStringLiteral("<HeartRateBpm>\n<Value>1x</Value>\n</HeartRateBpm>\n") +
                            QStringLiteral("<Cadence>8.5</Cadence>\n")) +
                         Tp(Time("2010-01-15T10:02:00Z") + North(2) + Hr(125));
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T10:00:00Z", points)))));
  EXPECT_EQ(HeartRates(), (QList<int>{120, 120, 125}));
  EXPECT_EQ(Recording->Cadence[1], 0);
}

// The file's speed in m/s becomes km/h and is kept; the time step counts
// with it. A namespaced speed is read by its local name.
TEST_F(TcxHistoryReaderTest, SpeedOfTheFileInKilometresPerHour) {
  const QString points = Tp(Time("2010-01-15T10:00:00Z") + North(0) + Ext("<Speed>5</Speed>\n")) +
                         Tp(Time("2010-01-15T10:01:00Z") + North(1) + Ext("<Speed>5</Speed>\n")) +
                         Tp(Time("2010-01-15T10:02:00Z") + North(1.1) + Ext("<ns3:Speed>9</ns3:Speed>\n")) +
                         Tp(Time("2010-01-15T10:02:00Z") + North(1.2) + Ext("<Speed>7</Speed>\n"));
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T10:00:00Z", points)))));
  ASSERT_EQ(LastSample, 3);
  EXPECT_DOUBLE_EQ(Recording->Speed[0], 0.0);  // the first sample has none
  EXPECT_DOUBLE_EQ(Recording->Speed[1], 18.0);
  EXPECT_NEAR(Recording->Speed[2], 32.4, 1e-9);
  // No time step: speed 0, also over the file's own.
  EXPECT_DOUBLE_EQ(Recording->Speed[3], 0.0);
  // The maximum speed takes the file's speeds.
  EXPECT_NEAR(RecordingInfo->MaxSpeed, 32.4, 1e-9);
}

// The file's speed is the rider's at the point: after a stop or an
// auto-pause the step's distance over its time decides whether it was
// ridden. A file without positions and distances has only its speeds to go
// by. Ten minutes at 8 m/s, every 10 s, a stop of 5 minutes (points at
// speed 0, or none), then two minutes more. Points at the stop end it: the
// step off again is measured from the last of them and rides what its 10 m
// take starting at 1 m/s² (4.5 s, the rest of its 10 s stood); after an
// auto-pause the step holds the standing, and its 10 m ride at the pace
// (1.25 s).
TEST_F(TcxHistoryReaderTest, RidingTimeByTheStepWhereTheFileHasDistances) {
  enum class Measure { Positions, Distances, SpeedsOnly };
  const struct {
    Measure measure;
    bool pointsAtTheStop;
    const char* moving;
  } cases[] = {
      {Measure::Positions, true, "00:11:54"},  {Measure::Positions, false, "00:11:51"},
      {Measure::Distances, true, "00:11:54"},  {Measure::Distances, false, "00:11:51"},
      {Measure::SpeedsOnly, true, "00:17:00"}, {Measure::SpeedsOnly, false, "00:17:00"},
  };
  const auto Stamp = [](int seconds) { return QTime(8, 0).addSecs(seconds).toString(u"'2010-05-02T'hh:mm:ss'Z'"); };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1, %2").arg(static_cast<int>(c.measure)).arg(c.pointsAtTheStop).toStdString());
    MakeFree();
    QString points;
    double metres = 0;
    for (int t = 0; t <= 1020; t += 10) {
      const bool standing = t > 600 && t <= 900;
      if (standing && !c.pointsAtTheStop) continue;
      // Setting off, the rider covers 10 m in the first ten seconds.
      if (t > 0 && !standing) metres += t == 910 ? 10 : 80;
      QString point = Time(Stamp(t));
      if (c.measure == Measure::Positions) point += North(metres / 1000);
      if (c.measure == Measure::Distances) point += Dist(metres);
      point += Ext(QStringLiteral("<Speed>%1</Speed>\n").arg(standing ? 0 : 8));
      points += Tp(point);
    }
    ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap(Stamp(0), points)))));
    EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:17:00"));
    EXPECT_EQ(RecordingInfo->MovingTime, QLatin1String(c.moving));
    // Every sample keeps the file's speed, the maximum too.
    for (int i = 1; i <= LastSample; ++i)
      EXPECT_TRUE(Recording->Speed[i] == 0.0 || std::abs(Recording->Speed[i] - 28.8) < 1e-9) << i;
    EXPECT_NEAR(Recording->Speed[LastSample], 28.8, 1e-9);
    EXPECT_NEAR(RecordingInfo->MaxSpeed, 28.8, 1e-9);
  }
}

// A device that gives its speed stands while it says 0, however its fix
// drifts (10 to 20 m in half an hour, a few centimetres from fix to fix):
// the step off the stop starts at the last standing fix, so the drift is no
// start off the stop, within the standing radius or beyond it. A walk north
// at 1.25 m/s, a point every 2 s, with a stop of 45 minutes whose fix
// drifts aside by Drift metres; the receiver keeps that error as it walks
// on, losing it over half a minute. The distance between the true
// positions is 750 + 375 m, their time 15 minutes.
TEST_F(TcxHistoryReaderTest, AStandingFixsDriftIsNoStartOffTheStop) {
  const struct {
    double drift;  // metres east over the stop
    double metres;  // what the error it loses leaves, the steps back aside
  } cases[] = {{0, 0.2}, {8, 0.5}, {12, 1}, {30, 6}};
  const auto Stamp = [](int seconds) { return QTime(8, 0).addSecs(seconds).toString(u"'2010-05-02T'hh:mm:ss'Z'"); };
  const auto At = [](double north, double east) {
    return Pos(48.0 + north / 1000 / KmPerDegree,
               11.5 + east / 1000 / (KmPerDegree * std::cos(48.0 * std::numbers::pi / 180)));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drift);
    MakeFree();
    QString points;
    double metres = 0;
    const int stopFrom = 600, stopTo = 600 + 45 * 60;
    for (int t = 0; t <= stopTo + 300; t += 2) {
      const bool standing = t > stopFrom && t <= stopTo;
      if (t > 0 && !standing) metres += 2.5;
      // The drift so far, with a jitter of a few centimetres; after the stop
      // the receiver loses it with a time constant of 30 s.
      const double east = t <= stopFrom ? 0
                          : standing    ? c.drift * (t - stopFrom) / (stopTo - stopFrom) + 0.03 * ((t / 2) % 3 - 1)
                                        : c.drift * std::exp(-(t - stopTo) / 30.0);
      points += Tp(Time(Stamp(t)) + At(metres, east) +
                   Ext(QStringLiteral("<Speed>%1</Speed>\n").arg(standing ? 0 : 1.25)));
    }
    ASSERT_TRUE(Read(Tcx(Activity("Walking", "A", Lap(Stamp(0), points)))));
    EXPECT_NEAR(Recording->Distance[LastSample] * 1000, 1125, c.metres);
    EXPECT_NEAR(RecordingInfo->Distance * 1000, 1125, c.metres);
    EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:15:00"));
    EXPECT_NEAR(RecordingInfo->MaxSpeed, 4.5, 0.2);
  }
}

TEST_F(TcxHistoryReaderTest, WattsSetTheMeasuredPowerOrigin) {
  const QString points = Tp(Time("2010-01-15T10:00:00Z") + North(0) + Ext("<Watts>250</Watts>\n")) +
                         Tp(Time("2010-01-15T10:01:00Z") + North(1) + Ext("<Watts>180.5</Watts>\n"));
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T10:00:00Z", points)))));
  EXPECT_EQ(Options.PowerOrigin, 1);
  EXPECT_DOUBLE_EQ(ImportBuffer->Power[0], 250.0);
  EXPECT_DOUBLE_EQ(ImportBuffer->Power[1], 180.5);
}

// Garmin Connect and the devices write the extension values under the
// prefix they like (ns3:, ext:) or none: each is read by its local name.
TEST_F(TcxHistoryReaderTest, ExtensionValuesByTheirLocalNameWhateverThePrefix) {
  for (const char* prefix : {"ns3:", "ext:", ""}) {
    SCOPED_TRACE(prefix);
    MakeFree();
    Options.PowerOrigin = 0;
    const QString p = QString::fromLatin1(prefix);
    const auto values = [&p](int watts, int cadence, int speed) {
      return Ext(QStringLiteral("<%1Speed>%4</%1Speed>\n<%1RunCadence>%3</%1RunCadence>\n"
                                "<%1Watts>%2</%1Watts>\n")
                     .arg(p)
                     .arg(watts)
                     .arg(cadence)
                     .arg(speed));
    };
    const QString points = Tp(Time("2010-01-15T10:00:00Z") + North(0) + values(250, 80, 5)) +
                           Tp(Time("2010-01-15T10:01:00Z") + North(1) + values(180, 82, 10));
    ASSERT_TRUE(Read(Tcx(Activity("Running", "A", Lap("2010-01-15T10:00:00Z", points)))));
    EXPECT_EQ(Options.PowerOrigin, 1);
    EXPECT_DOUBLE_EQ(ImportBuffer->Power[0], 250.0);
    EXPECT_DOUBLE_EQ(ImportBuffer->Power[1], 180.0);
    EXPECT_EQ(Recording->Cadence[0], 80);
    EXPECT_EQ(Recording->Cadence[1], 82);
    EXPECT_DOUBLE_EQ(Recording->Speed[1], 36.0);
    EXPECT_DOUBLE_EQ(RecordingInfo->MaxSpeed, 36.0);
  }
}

// Attributes in single quotes are read as those in double quotes: the sport
// and the lap starts.
TEST_F(TcxHistoryReaderTest, SingleQuotedAttributes) {
  QString activity = Activity(
      "Biking", "A",
      Lap("2010-01-15T10:00:00Z", MeridianPoints({0, 1})) + Lap("2010-01-15T10:02:00Z", MeridianPoints({2, 3}, 2)));
  activity.replace(u'"', u'\'');
  ASSERT_TRUE(Read(Tcx(activity)));
  ASSERT_EQ(LastSample, 3);
  EXPECT_TRUE(CommentLines.contains(QStringLiteral("Activity: Biking")));
  EXPECT_TRUE(Comments().contains(QStringLiteral("2:WP1 (10:02:00)"))) << Comments().join(u'|').toStdString();
}

// ---- Choosing activities --------------------------------------------------------------------

struct ChoiceCase {
  const char* name;
  bool interactive;
  QStringList selected;
  int samples;
  QStringList comments;
};

class TcxChoice : public TcxHistoryReaderTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Activities A (2 points), a multisport session of M1 (3 points) and M2 (4
// points), then B (5 points).
TEST_P(TcxChoice, SelectionAndMultisportRules) {
  const ChoiceCase& c = GetParam();
  const QString file = OneLapActivity("A", {0, 1}) + QStringLiteral("<MultiSportSession>\n<Id>S</Id>\n<FirstSport>\n") +
                       Activity("Running", "M1", Lap("2010-01-15T10:10:00Z", MeridianPoints({10, 11, 12}, 10))) +
                       QStringLiteral("</FirstSport>\n<NextSport>\n") +
                       Activity("Biking", "M2", Lap("2010-01-15T10:20:00Z", MeridianPoints({20, 21, 22, 23}, 20))) +
                       QStringLiteral("</NextSport>\n</MultiSportSession>\n") +
                       OneLapActivity("B", {30, 31, 32, 33, 34}, 30);
  const bool loaded = Read(Tcx(file), c.selected, c.interactive);
  EXPECT_EQ(loaded, c.samples >= 2);
  EXPECT_EQ(ImportLastSample + 1, c.samples);
  EXPECT_EQ(CommentLines, c.comments);
}

const QStringList kA{"Garmin TCX Import", "A", "Activity: Biking"};
const QStringList kM1{"Garmin TCX Import", "M1", "MultiSport Session", "Activity: Running"};
const QStringList kM2{"Garmin TCX Import", "M2", "MultiSport Session", "Activity: Biking"};
const QStringList kB{"Garmin TCX Import", "B", "Activity: Biking"};

INSTANTIATE_TEST_SUITE_P(Cases, TcxChoice,
                         ::testing::Values(
                             // Nothing listed: the first activity, and the loop ends there.
                             ChoiceCase{"InteractiveEmptySelection", true, {}, 2, kA},
                             ChoiceCase{"OnlyTheSecondPlainActivity", true, {"B"}, 5, kB},
                             // Both are read; the reading ends with the one that used up the
                             // selection.
                             ChoiceCase{"TwoActivities", true, {"A", "B"}, 7, kA + kB},
                             // The first chosen activity of a session accepts the rest of it,
                             // and the session's end ends the reading.
                             ChoiceCase{"FirstActivityOfASession", true, {"M1"}, 7, kM1 + kM2},
                             ChoiceCase{"SecondActivityOfASession", true, {"M2"}, 4, kM2},
                             ChoiceCase{"KeysAreCaseSensitive", true, {"b"}, 0, {}},
                             // Without Interactive every activity is read, but without comment
                             // lines; an empty selection ends after the first activity, also in
                             // a session.
                             ChoiceCase{"NotInteractiveEmptySelection", false, {}, 2, {}},
                             ChoiceCase{"NotInteractiveWithSelection", false, {"x"}, 14, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcxHistoryReaderTest, MultisportSessionFirstWithEmptySelection) {
  const QString file = QStringLiteral("<MultiSportSession>\n<Id>S</Id>\n") +
                       Activity("Running", "M1", Lap("2010-01-15T10:10:00Z", MeridianPoints({10, 11, 12}, 10))) +
                       Activity("Biking", "M2", Lap("2010-01-15T10:20:00Z", MeridianPoints({20, 21}, 20))) +
                       QStringLiteral("</MultiSportSession>\n") + OneLapActivity("B", {30, 31}, 30);
  ASSERT_TRUE(Read(Tcx(file)));
  EXPECT_EQ(ImportLastSample, 4);
  EXPECT_EQ(CommentLines, kM1 + kM2);
  // Without Interactive the loop ends after the first activity.
  MakeFree();
  CommentLines.clear();
  ASSERT_TRUE(Read(Tcx(file), {}, false));
  EXPECT_EQ(ImportLastSample, 2);
}

TEST_F(TcxHistoryReaderTest, SkippedActivityKeepsTheTourNameOfTheChosenOne) {
  ASSERT_TRUE(Read(Tcx(OneLapActivity("A", {0, 1}) + OneLapActivity("B", {5, 6}, 5) + OneLapActivity("C", {9, 10}, 9)),
                   {"A", "C"}));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("C"));
  EXPECT_EQ(trackCount_, 3);
  EXPECT_EQ(ImportLastSample, 3);
}

// ---- Laps -----------------------------------------------------------------------------------

TEST_F(TcxHistoryReaderTest, LapsBecomeMarkersFromTheSecondLapOn) {
  const QString lap1 = Tp(Time("2010-01-15T07:30:00Z") + North(0)) + Tp(Time("2010-01-15T08:00:00Z") + North(1)) +
                       Tp(Time("2010-01-15T08:15:00Z") + North(2));
  const QString lap2 = Tp(Time("2010-01-15T08:16:00Z") + North(3)) + Tp(Time("2010-01-15T08:20:00Z") + North(4));
  const QString lap3 = Tp(Time("2010-01-15T08:30:00Z") + North(5)) + Tp(Time("2010-01-15T08:40:00Z") + North(6));
  // The third lap's start is written with blanks around "=": its stamp is
  // found all the same.
  const QString file = Activity("Biking", "A",
                                Lap("2010-01-15T07:30:00Z", lap1) + Lap("2010-01-15T08:15:30Z", lap2) +
                                    QStringLiteral("<Lap StartTime = \"2010-01-15T08:30:00Z\">\n<Track>\n") + lap3 +
                                    QStringLiteral("</Track>\n</Lap>\n"));
  ASSERT_TRUE(Read(Tcx(file)));
  EXPECT_EQ(Comments(), (QStringList{"0:Start: (07:30:00)", "3:WP1 (08:15:30)", "5:WP2 (08:30:00)"}));
  MakeFree();
  Options.SplitTimesAsRidingTime = true;
  ASSERT_TRUE(Read(Tcx(file)));
  EXPECT_EQ(Comments(), (QStringList{"0:Start: (07:30:00)", "3:WP1 (00:45:30)", "5:WP2 (01:00:00)"}));
}

// A lap start that holds no stamp makes no marker (rather than one at a
// made-up time, or a conversion error at the end).
TEST_F(TcxHistoryReaderTest, LapWithoutAReadableStampMakesNoMarker) {
  const QString lap1 = Tp(Time("2010-01-15T08:00:00Z") + North(0)) + Tp(Time("2010-01-15T08:10:00Z") + North(1));
  const QString lap2 = Tp(Time("2010-01-15T08:20:00Z") + North(2)) + Tp(Time("2010-01-15T08:30:00Z") + North(3));
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T08:00:00Z", lap1) + Lap("gestern", lap2)))));
  EXPECT_EQ(Comments(), (QStringList{"0:Start: (08:00:00)"}));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("15.01.2010"));
}

TEST_F(TcxHistoryReaderTest, LapTimesMoveByTheUtcOffset) {
  Options.UtcOffset = 2;
  const QString lap1 = Tp(Time("2010-05-02T07:30:00Z") + North(0)) + Tp(Time("2010-05-02T08:00:00Z") + North(1));
  const QString lap2 = Tp(Time("2010-05-02T08:16:00Z") + North(2)) + Tp(Time("2010-05-02T08:20:00Z") + North(3));
  ASSERT_TRUE(
      Read(Tcx(Activity("Biking", "A", Lap("2010-05-02T07:30:00Z", lap1) + Lap("2010-05-02T08:15:30Z", lap2)))));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("09:30:00"));
  EXPECT_EQ(Comments(), (QStringList{"0:Start: (09:30:00)", "2:WP1 (10:15:30)"}));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("02.05.2010"));
}

// Stamps with fractional seconds ending in "Z" are UTC as whole seconds
// are; so are the laps' start times of such a file.
TEST_F(TcxHistoryReaderTest, FractionalStampsEndingInZMoveByTheUtcOffset) {
  Options.UtcOffset = 2;
  const QString lap1 =
      Tp(Time("2010-05-02T07:30:00.000Z") + North(0)) + Tp(Time("2010-05-02T08:00:00.250Z") + North(1));
  const QString lap2 =
      Tp(Time("2010-05-02T08:16:00.000Z") + North(2)) + Tp(Time("2010-05-02T08:20:00.999Z") + North(3));
  ASSERT_TRUE(Read(
      Tcx(Activity("Biking", "A", Lap("2010-05-02T07:30:00.000Z", lap1) + Lap("2010-05-02T08:15:30.000Z", lap2)))));
  EXPECT_EQ(TimeTexts(), (QStringList{"09:30:00", "10:00:00", "10:16:00", "10:20:00"}));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("09:30:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:50:00"));
  EXPECT_EQ(Comments(), (QStringList{"0:Start: (09:30:00)", "2:WP1 (10:15:30)"}));
}

struct StampFormCase {
  const char* name;
  const char* ending;  // after the seconds of every stamp, the laps' too
  QStringList times;
  QStringList comments;
};

class TcxStampForms : public TcxHistoryReaderTest, public ::testing::WithParamInterface<StampFormCase> {};

// Read in central Europe on a summer day, two hours ahead of UTC: a stamp
// with an offset of nothing is the same instant as one with "Z", whatever
// the fraction; any other offset keeps its clock as written. The laps move
// with the points.
TEST_P(TcxStampForms, ZeroOffsetsAreUtc) {
  const StampFormCase& c = GetParam();
  const SystemTimeZoneInfo berlin{true, -60, 0};
  SetSystemTimeZoneForTests(&berlin);
  const auto stamp = [&c](const char* clock) {
    return QStringLiteral("2026-07-05T") + QLatin1String(clock) + QLatin1String(c.ending);
  };
  const QString lap1 = Tp(Time(stamp("08:00:00")) + North(0)) + Tp(Time(stamp("08:10:00")) + North(4));
  const QString lap2 = Tp(Time(stamp("08:16:00")) + North(6)) + Tp(Time(stamp("08:20:00")) + North(7.5));
  const bool read = Read(Tcx(Activity("Biking", "A", Lap(stamp("08:00:00"), lap1) + Lap(stamp("08:15:30"), lap2))));
  SetSystemTimeZoneForTests(nullptr);
  ASSERT_TRUE(read);
  EXPECT_EQ(TimeTexts(), c.times);
  EXPECT_EQ(RecordingInfo->StartTime, c.times.first());
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("05.07.2026"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:20:00"));
  EXPECT_EQ(Comments(), c.comments);
}

const QStringList kLocalTimes = {"10:00:00", "10:10:00", "10:16:00", "10:20:00"};
const QStringList kLocalLaps = {"0:Start: (10:00:00)", "2:WP1 (10:15:30)"};
const QStringList kWrittenTimes = {"08:00:00", "08:10:00", "08:16:00", "08:20:00"};
const QStringList kWrittenLaps = {"0:Start: (08:00:00)", "2:WP1 (08:15:30)"};

INSTANTIATE_TEST_SUITE_P(Cases, TcxStampForms,
                         ::testing::Values(StampFormCase{"Z", "Z", kLocalTimes, kLocalLaps},
                                           StampFormCase{"FractionZ", ".250Z", kLocalTimes, kLocalLaps},
                                           StampFormCase{"ZeroOffset", "+00:00", kLocalTimes, kLocalLaps},
                                           StampFormCase{"FractionZeroOffset", ".250+00:00", kLocalTimes, kLocalLaps},
                                           StampFormCase{"NegativeZeroOffset", "-00:00", kLocalTimes, kLocalLaps},
                                           StampFormCase{"ZeroOffsetWithoutColon", "+0000", kLocalTimes, kLocalLaps},
                                           StampFormCase{"TwoHoursAhead", "+02:00", kWrittenTimes, kWrittenLaps},
                                           StampFormCase{"FiveHoursBehind", "-05:00", kWrittenTimes, kWrittenLaps},
                                           StampFormCase{"FractionFiveHoursBehind", ".250-05:00", kWrittenTimes,
                                                         kWrittenLaps}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Clock ----------------------------------------------------------------------------------

TEST_F(TcxHistoryReaderTest, ClockRuleCases) {
  for (const ClockCase& c : ClockCases()) {
    SCOPED_TRACE(c.name);
    MakeFree();
    QString points;
    for (size_t i = 0; i < c.times.size(); ++i)
      points += Tp(Time(QStringLiteral("2010-01-15T") + QLatin1String(c.times[i]) + QLatin1Char('Z')) +
                   North(0.1 * static_cast<double>(i)));
    ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T08:00:00Z", points)))));
    ASSERT_EQ(LastSample + 1, static_cast<int>(c.elapsed.size()));
    for (int i = 0; i <= LastSample; ++i) {
      EXPECT_EQ(Recording->Seconds[i], c.elapsed[static_cast<size_t>(i)]) << i;
      EXPECT_GE(Recording->Speed[i], 0.0) << i;
    }
    int moving = 0;
    ASSERT_TRUE(TimeOfDaySeconds(RecordingInfo->MovingTime, moving)) << RecordingInfo->MovingTime.toStdString();
    EXPECT_GE(moving, 0);
    EXPECT_LE(moving, *std::max_element(c.elapsed.begin(), c.elapsed.end()));
  }
}

TEST_F(TcxHistoryReaderTest, AcrossMidnightSpeedsAndDuration) {
  const QString points = Tp(Time("2010-01-15T23:59:40Z") + North(0)) + Tp(Time("2010-01-15T23:59:50Z") + North(0.1)) +
                         Tp(Time("2010-01-16T00:00:10Z") + North(0.2));
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T23:59:40Z", points)))));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:00:30"));
  const double step = Recording->Distance[2] - Recording->Distance[1];
  EXPECT_NEAR(Recording->Speed[2], step * 3600 / 20, 1e-9);
  // Riding all the time: the whole clock span across midnight.
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:00:30"));
}

// A ride from 23:40:00 to 00:30:00 lasts its 50 minutes, all of them riding.
TEST_F(TcxHistoryReaderTest, ARideAcrossMidnightLastsItsClockSpan) {
  const QString points = Tp(Time("2010-01-15T23:40:00Z") + North(0)) + Tp(Time("2010-01-15T23:55:00Z") + North(5)) +
                         Tp(Time("2010-01-16T00:10:00Z") + North(10)) + Tp(Time("2010-01-16T00:30:00Z") + North(15));
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T23:40:00Z", points)))));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("23:40:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("00:50:00"));
  EXPECT_EQ(RecordingInfo->MovingTime, QStringLiteral("00:50:00"));
  EXPECT_NEAR(RecordingInfo->AvgSpeed, RecordingInfo->Distance * 60 / 50, 1e-9);
}

// The speed of the second point is its step over its own 10 s, as every
// later point's: a steady run rides its whole duration.
TEST_F(TcxHistoryReaderTest, ASteadyRunRidesItsWholeDuration) {
  QString points;
  for (int i = 0; i < 60; ++i) {
    const QString stamp = QTime(8, 0).addSecs(10 * i).toString(u"'2010-05-02T'hh:mm:ss'Z'");
    points += Tp(Time(stamp) + North(0.0263 * i));
  }
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-05-02T08:00:00Z", points)))));
  const THRMGenType& info = *RecordingInfo;
  EXPECT_EQ(info.Duration, QStringLiteral("00:09:50"));
  EXPECT_EQ(info.MovingTime, QStringLiteral("00:09:50"));
  EXPECT_NEAR(Recording->Speed[1], Recording->Speed[2], 1e-3);  // positions in single precision
  EXPECT_NEAR(info.AvgMovingSpeed, info.AvgSpeed, 1e-9);
}

TEST_F(TcxHistoryReaderTest, WithoutTimeStampsTheDurationIsEstimated) {
  QString points;
  for (int km = 0; km <= 35; km += 5) points += Tp(North(km));
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T08:00:00Z", points)))));
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("00:00:00"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("12:00:00"));
  EXPECT_EQ(RecordingInfo->Duration, QStringLiteral("01:30:00"));
}

// ---- Limits and damaged files ---------------------------------------------------------------

TEST_F(TcxHistoryReaderTest, SampleLimit) {
  for (const int points : {55000, 55001}) {
    SCOPED_TRACE(points);
    MakeFree();
    dialogs_.messages.clear();
    QString body;
    body.reserve(points * 60);
    for (int i = 0; i < points; ++i)
      body += QStringLiteral("<Trackpoint>\n<DistanceMeters>%1</DistanceMeters>\n</Trackpoint>\n").arg(i);
    ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T08:00:00Z", body)))));
    EXPECT_EQ(ImportLastSample, 54999);
    EXPECT_EQ(Warnings().size(), points > 55000 ? 1 : 0);
  }
}

TEST_F(TcxHistoryReaderTest, DistanceJumpLeftOutWithWhatItBrought) {
  dialogs_.answers.enqueue(DialogAnswer::Yes);
  const QString points =
      Tp(Time("2010-01-15T10:00:00Z") + North(0) + Cad(80)) + Tp(Time("2010-01-15T10:01:00Z") + North(1) + Cad(81)) +
      Tp(Time("2010-01-15T10:02:00Z") + North(300) + Cad(99) + Hr(150)) + Tp(Time("2010-01-15T10:03:00Z") + North(2));
  ASSERT_TRUE(Read(Tcx(Activity("Biking", "A", Lap("2010-01-15T10:00:00Z", points)))));
  EXPECT_EQ(dialogs_.questions.size(), 1);
  ASSERT_EQ(ImportLastSample, 2);
  EXPECT_EQ(Recording->Cadence[2], 0);
  EXPECT_EQ(Recording->HeartRate[2], 0);
  EXPECT_EQ(Recording->TimeText[2], QStringLiteral("10:03:00"));
  EXPECT_NEAR(Recording->Distance[2], GreatCircleKm(48.0, 48.0 + 2 / KmPerDegree, 11.5, 11.5), 1e-6);
}

TEST_F(TcxHistoryReaderTest, OneLineFileIsBrokenIntoTags) {
  QString file = QString::fromUtf8(Tcx(OneLapActivity("A", {0, 1, 2})));
  file.replace(QLatin1Char('\n'), QString());
  ASSERT_TRUE(Read(file.toUtf8()));
  EXPECT_EQ(ImportLastSample, 2);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("A"));
}

TEST_F(TcxHistoryReaderTest, FileEndingAtAHeartRateTagHasNoValueToRead) {
  // No next line after the heart-rate tag: treated as absent.
  GpsLines lines(QStringList{"<Activity Sport=\"Biking\">", "<Id>A</Id>", "<Lap StartTime=\"2010-01-15T10:00:00Z\">",
                             "<Track>", "<Trackpoint>", "<Time>2010-01-15T10:00:00Z</Time>", "</Trackpoint>",
                             "<Trackpoint>", "<Time>2010-01-15T10:01:00Z</Time>", "</Trackpoint>", "<HeartRateBpm>"});
  QStringList selected;
  int count = 0;
  EXPECT_TRUE(ReadTcxHistory(lines, selected, count, QStringLiteral("t.tcx"), true));
  EXPECT_EQ(ImportLastSample, 1);
}

// ---- Corpus ---------------------------------------------------------------------------------

QByteArray CorpusTcx(const char* name) {
  return ReadAll((TestCorpusDir() + QStringLiteral("/tcx/")) + QLatin1String(name));
}

TEST_F(TcxHistoryReaderTest, CorpusForerunner305WithPositionsAndNoHeartRate) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(Read(CorpusTcx("Forerunner305-Running-NoHeartrate-1Lap.tcx")));
  EXPECT_EQ(trackCount_, 1);
  ASSERT_EQ(LastSample, 378);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("2007-08-07T02:42:41Z"));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("07.08.2007"));
  // UTC and the EU summer hour of an August date.
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("03:42:41"));
  EXPECT_EQ(Recording->Seconds[378], 2345);
  // Stamps :41 :48 :54 :02: the gap across the minute is 8 s, not 52.
  EXPECT_EQ(RecordingInfo->Interval, 8);
  EXPECT_EQ(Recording->Altitude[0], 4);
  EXPECT_EQ(Recording->Altitude[20], 6);
  EXPECT_EQ(Recording->Altitude[378], 10);
  EXPECT_EQ(RecordingInfo->AvgHeartRate, 0);
  for (int i = 0; i <= LastSample; ++i) ASSERT_EQ(Recording->HeartRate[i], 0) << i;
  EXPECT_EQ(CommentLines, (QStringList{"Garmin TCX Import", "2007-08-07T02:42:41Z", "Activity: Running"}));
  double latitude = 0, longitude = 0;
  Coordinate(0, latitude, longitude);
  EXPECT_NEAR(latitude, 37.8959665, 1e-5);
  EXPECT_NEAR(longitude, -122.4896709, 1e-5);
  Coordinate(20, latitude, longitude);
  EXPECT_NEAR(latitude, 37.8943428, 1e-5);
  EXPECT_NEAR(longitude, -122.4870681, 1e-5);
  // From the second positioned point on the distances are the great-circle
  // sum: the second sample is the first one's (0 m) plus its step, not its
  // file distance (6.3 m) as well.
  const double step1 = GreatCircleKm(37.8959665, 37.8959410, -122.4896709, -122.4896207);
  EXPECT_NEAR(Recording->Distance[1], step1, 1e-6);
  EXPECT_NE(RecordingInfo->Distance, 8.3485039063);
  EXPECT_GT(RecordingInfo->Distance, 7.5);
  EXPECT_LT(RecordingInfo->Distance, 9.5);
  // The file's falling last distance is ignored: the distance never falls.
  for (int i = 1; i <= LastSample; ++i) ASSERT_GE(Recording->Distance[i], Recording->Distance[i - 1]) << i;
  EXPECT_NEAR(Recording->Distance[378], RecordingInfo->Distance, 1e-9);
}

TEST_F(TcxHistoryReaderTest, CorpusForerunner405WithoutPositionsAndNamespacedCadence) {
  SKIP_WITHOUT_CORPUS();
  ASSERT_TRUE(Read(CorpusTcx("Forerunner405-Running_CadenceSensor.tcx")));
  ASSERT_EQ(LastSample, 269);
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("16.01.2017"));
  EXPECT_EQ(RecordingInfo->StartTime,
            QStringLiteral("19:02:01"));  // UTC, no summer hour in January
  EXPECT_EQ(Recording->HeartRate[0], 94);
  EXPECT_EQ(Recording->HeartRate[10], 125);
  EXPECT_EQ(Recording->HeartRate[20], 150);
  // The cadence stands in "<ext:RunCadence>".
  EXPECT_EQ(Recording->Cadence[0], 50);
  EXPECT_EQ(Recording->Cadence[10], 90);
  EXPECT_EQ(Recording->Cadence[20], 79);
  // No positions: the file's distances from the first point on (which the
  // device wrote at 1.67 m), and no coordinates at all.
  EXPECT_NEAR(Recording->Distance[10], 0.091, 0.001);
  EXPECT_NEAR(Recording->Distance[20], 0.276, 0.001);
  EXPECT_NEAR(RecordingInfo->Distance, 5.597, 0.01);
  EXPECT_EQ(GPSCoordList.Count(), 0);
  // Laps 2 to 6 become markers (after the finisher's start comment).
  const QStringList comments = Comments();
  ASSERT_EQ(comments.size(), 6);
  EXPECT_EQ(comments[0], QStringLiteral("0:Start: (19:02:01)"));
  EXPECT_TRUE(comments[1].endsWith(QStringLiteral(":WP1 (19:06:57)"))) << comments[1].toStdString();
  EXPECT_TRUE(comments[5].endsWith(QStringLiteral(":WP5 (19:24:43)"))) << comments[5].toStdString();
}

TEST_F(TcxHistoryReaderTest, CorpusCoursesHoldNoActivity) {
  SKIP_WITHOUT_CORPUS();
  for (const char* name : {"course.tcx", "gtrnctr-readcp.tcx"}) {
    SCOPED_TRACE(name);
    MakeFree();
    EXPECT_FALSE(Read(CorpusTcx(name)));
    EXPECT_EQ(trackCount_, 0);
  }
}

// A broken transfer: the file ends in the middle of its last track point;
// every point before it is read.
TEST_F(TcxHistoryReaderTest, CorpusFileCutInsideItsLastTrackPoint) {
  SKIP_WITHOUT_CORPUS();
  const QByteArray whole = CorpusTcx("Forerunner305-Running-NoHeartrate-1Lap.tcx");
  ASSERT_TRUE(Read(whole));
  std::vector<double> distances(Recording->Distance.begin(), Recording->Distance.begin() + 378);
  const qsizetype lastPoint = whole.lastIndexOf("<Trackpoint>");
  ASSERT_GT(lastPoint, 0);
  for (const char* cutAfter : {"<LatitudeDegrees>37.87", "<AltitudeMeters>", "<Time>2007"}) {
    SCOPED_TRACE(cutAfter);
    const qsizetype at = whole.indexOf(cutAfter, lastPoint);
    ASSERT_GT(at, lastPoint);
    MakeFree();
    ASSERT_TRUE(Read(whole.left(at + qsizetype(strlen(cutAfter)))));
    ASSERT_EQ(LastSample, 377);
    for (int i = 0; i <= LastSample; ++i) ASSERT_DOUBLE_EQ(Recording->Distance[i], distances[size_t(i)]) << i;
  }
}

// The distance of every point without a position is told from the points
// after it (a counter's glitches): in a file read as a stream, that look
// ahead must stay within the lines the stream keeps, or each point reads the
// whole file again (here 8 points ahead are more lines than it keeps).
TEST_F(TcxHistoryReaderTest, AStreamedFileIsReadInOnePassThoughEachDistanceLooksAhead) {
  QString points;
  const QDateTime start(QDate(2010, 1, 15), QTime(10, 0), Qt::UTC);
  for (int i = 0; i < 600; ++i)
    points += Tp(Time(start.addSecs(5 * i).toString(Qt::ISODate)) +
                 QStringLiteral("<AltitudeMeters>420</AltitudeMeters>\n<DistanceMeters>%1</DistanceMeters>\n"
                                "<HeartRateBpm>\n<Value>130</Value>\n</HeartRateBpm>\n<Cadence>85</Cadence>\n"
                                "<Extensions>\n<TPX>\n<Watts>150</Watts>\n</TPX>\n</Extensions>\n")
                     .arg(25 * i) +
                 QStringLiteral("<Notes>Runde</Notes>\n").repeated(30));
  const QByteArray bytes = Tcx(Activity(QStringLiteral("Biking"), QStringLiteral("2010-01-15T10:00:00Z"),
                                        Lap(QStringLiteral("2010-01-15T10:00:00Z"), points)));
  const ImportLines stream = XmlTagLinesOfBytes(bytes, 1 << 30, XmlTagLineOptions{});
  ASSERT_TRUE(stream.Streamed());
  GpsLines lines(stream);
  QStringList selected;
  trackCount_ = 0;
  ASSERT_TRUE(ReadTcxHistory(lines, selected, trackCount_, QStringLiteral("tour.tcx"), false));

  EXPECT_EQ(LastSample, 599);
  EXPECT_NEAR(Recording->Distance[LastSample], 14.975, 0.001);
  EXPECT_LE(stream.RestartedPasses(), 2);
}

}  // namespace
