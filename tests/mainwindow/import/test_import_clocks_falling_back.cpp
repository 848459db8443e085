// Files whose time goes back between samples, read through the import as a
// user opens them and stored with "Übernehmen": a GPX whose stamps go back
// every twenty points (a point written out of order), a swim whose second
// lap repeats the whole track, a TCX whose second lap starts before the
// first one ended, and a Polar file of R-R intervals whose interval (238)
// is read as seconds. A step whose time goes back adds to no zone and to no
// riding or standing time; the zones hold no more than the duration their
// shares are of.

#include <gtest/gtest.h>

#include "analysis/zones/form_pulsbereiche.h"
#include "dated_ride_test.h"
#include "mainwindow/frame/program_windows.h"
#include "model/options.h"
#include "model/recording.h"
#include "ride_figures_check.h"
#include "tour_store_import_test.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace {

// A point as a device writes it: seconds from 10:00:00 UTC (which may lie
// before those of the point before), metres along the way.
struct Fix {
  int seconds;
  double metres;
};

QString Stamp(int seconds) {
  return QDateTime(QDate(2026, 6, 14), QTime(10, 0), Qt::UTC).addSecs(seconds).toString(Qt::ISODate);
}

// Northwards from 47.3 N 11.4 E.
QString Latitude(double metres) { return QString::number(47.3 + metres / 111120.0, 'f', 7); }

constexpr int kHeartRate = 150;  // the second zone by the default limits

QByteArray GpxFile(const std::vector<Fix>& fixes) {
  QString text = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"Trailvex test\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n<trk>\n<trkseg>\n");
  for (const Fix& f : fixes)
    text += QStringLiteral(
                "<trkpt lat=\"%1\" lon=\"11.4000000\"><ele>500</ele><time>%2</time><extensions>"
                "<gpxtpx:TrackPointExtension><gpxtpx:hr>%3</gpxtpx:hr></gpxtpx:TrackPointExtension>"
                "</extensions></trkpt>\n")
                .arg(Latitude(f.metres), Stamp(f.seconds))
                .arg(kHeartRate);
  text += QStringLiteral("</trkseg>\n</trk>\n</gpx>\n");
  return text.toUtf8();
}

// One lap a list of fixes; with positions or as a pool's, by the distance
// counter alone.
QByteArray TcxFile(const std::vector<std::vector<Fix>>& laps, bool positions, const char* sport) {
  QString text = QStringLiteral(
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrainingCenterDatabase "
                     "xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">\n<Activities>\n"
                     "<Activity Sport=\"%1\">\n<Id>%2</Id>\n")
                     .arg(QLatin1String(sport), Stamp(0));
  for (const std::vector<Fix>& lap : laps) {
    text += QStringLiteral("<Lap StartTime=\"%1\">\n<TotalTimeSeconds>%2</TotalTimeSeconds>\n"
                           "<DistanceMeters>%3</DistanceMeters>\n<Track>\n")
                .arg(Stamp(lap.front().seconds))
                .arg(lap.back().seconds - lap.front().seconds)
                .arg(lap.back().metres - lap.front().metres, 0, 'f', 1);
    for (const Fix& f : lap) {
      text += QStringLiteral("<Trackpoint>\n<Time>%1</Time>\n").arg(Stamp(f.seconds));
      if (positions)
        text += QStringLiteral("<Position><LatitudeDegrees>%1</LatitudeDegrees>"
                               "<LongitudeDegrees>11.4000000</LongitudeDegrees></Position>\n")
                    .arg(Latitude(f.metres));
      text += QStringLiteral("<DistanceMeters>%1</DistanceMeters>\n<HeartRateBpm><Value>%2</Value></HeartRateBpm>\n"
                             "</Trackpoint>\n")
                  .arg(f.metres, 0, 'f', 1)
                  .arg(kHeartRate);
    }
    text += QStringLiteral("</Track>\n</Lap>\n");
  }
  text += QStringLiteral("</Activity>\n</Activities>\n</TrainingCenterDatabase>\n");
  return text.toUtf8();
}

// Fixes every Step seconds from From to To at Kmh, from Metres on.
std::vector<Fix> Steady(int from, int to, int step, double kmh, double metres = 0) {
  std::vector<Fix> fixes;
  for (int s = from; s <= to; s += step) fixes.push_back({s, metres + (s - from) * kmh / 3.6});
  return fixes;
}

// A 20-minute run at 1-s points at 10,8 km/h; every twentieth point is
// stamped 5 s early, so the clock goes back 4 s before it and 6 s after.
QByteArray RunWithPointsOutOfOrder() {
  std::vector<Fix> fixes = Steady(0, 1200, 1, 10.8);
  for (size_t i = 10; i + 1 < fixes.size(); i += 20) fixes[i].seconds -= 5;
  return GpxFile(fixes);
}

// A 10-minute pool swim at 5-s samples whose second lap repeats the first
// one, stamps and counter alike.
QByteArray SwimWhoseSecondLapRepeatsTheTrack() {
  const std::vector<Fix> lap = Steady(0, 600, 5, 2.7);
  return TcxFile({lap, lap}, false, "Other");
}

// A ride of two half-hour laps at 5-s points, the second one starting a
// minute before the first one ended.
QByteArray RideWithANegativePause() {
  const std::vector<Fix> first = Steady(0, 1800, 5, 24.0);
  const std::vector<Fix> second = Steady(1740, 3600, 5, 24.0, first.back().metres);
  return TcxFile({first, second}, true, "Biking");
}

// A recording of 2:13 of R-R intervals (milliseconds, one a beat): read as
// heart rates of a sample every 238 s, cut to the maximum heart rate.
QByteArray PolarRrIntervals() {
  QString text = QStringLiteral(
      "[Params]\r\nVersion=106\r\nMonitor=22\r\nSMode=000000000\r\nDate=20260614\r\nStartTime=10:00:00.0\r\n"
      "Length=00:02:13.0\r\nInterval=238\r\nMaxHR=190\r\n\r\n[HRData]\r\n");
  for (int beat = 0; beat < 166; ++beat) text += QString::number(780 + (beat * 7) % 60) + QStringLiteral("\r\n");
  return text.toLatin1();
}

class ClocksFallingBackTest : public DatedRideTest {
 protected:
  void SetUp() override {
    DatedRideTest::SetUp();
    Options.MaxHeartRate = 190;
    Options.ZoneLimits = {133, 155, 156, 175, 176, 186};
  }
  // As the fixture's own, without asking for a silent import: a file may
  // warn about what it holds.
  RideFigures ImportShowAndStore(const QString& name, const QByteArray& bytes) {
    MakeFree();
    EXPECT_TRUE(ImportFile(Write(name, bytes)));
    return ShowAndStore();
  }
};

TEST_F(ClocksFallingBackTest, AStepBackAddsToNoZoneAndNoRidingTime) {
  const struct {
    const char* name;
    const char* file;
    QByteArray bytes;
    int zoned;    // the seconds the zones hold: the span of the stamps, or the duration
    bool ridden;  // whose figures every ride's must agree in
  } rows[] = {
      {"GPX with points out of order", "lauf.gpx", RunWithPointsOutOfOrder(), 1200, true},
      // Its distance counts the repeated lap again (left as it was).
      {"swim whose second lap repeats the track", "schwimmen.tcx", SwimWhoseSecondLapRepeatsTheTrack(), 600, false},
      // Its distance holds the minute ridden twice, so its averages lie above
      // its maximum (left as it was).
      {"TCX with a negative pause", "runden.tcx", RideWithANegativePause(), 3600, false},
      {"Polar R-R intervals", "rr.hrm", PolarRrIntervals(), 133, false},
  };
  for (const auto& row : rows) {
    for (const bool recount : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (recount ? ", zones recounted on opening" : ", zones of the import"));
      Options.RecountZones = recount;
      const RideFigures figures = ImportShowAndStore(QLatin1String(row.file), row.bytes);
      if (row.ridden) ExpectRideFiguresAgree(figures);
      ASSERT_EQ(figures.ZoneTimes.size(), 5);
      int zoned = 0;
      for (const QString& time : figures.ZoneTimes) zoned += SecondsOf(time);
      EXPECT_EQ(zoned, row.zoned) << figures.ZoneTimes.join(QLatin1Char(' ')).toStdString() << " of "
                                  << figures.Duration.toStdString();
      int shares = 0;
      for (const int share : figures.ZoneShares) shares += share;
      EXPECT_LE(shares, 100);
      EXPECT_GE(shares, 99);
    }
  }
}

}  // namespace
