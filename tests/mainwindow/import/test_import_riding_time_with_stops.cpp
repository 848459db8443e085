// A ride with a stop, as a bike computer records it and as it reads back from
// other formats: an auto-pause leaves a gap without points, a red light
// leaves points at speed 0. Imported through the dispatcher, stored with
// "Übernehmen" and shown on the "Standzeiten" sheet, it rides the same time
// whether the file carries the device's speeds or not, and never the standing.

#include <gtest/gtest.h>

#include "analysis/zones/form_pulsbereiche.h"
#include "mainwindow/frame/program_windows.h"
#include "model/geo_utils.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "ride_figures_check.h"
#include "tour_store_import_test.h"

#include <QAction>
#include <QTableWidget>
#include <QToolBar>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kBeforeStop = 1600;  // seconds ridden up to the stop
constexpr int kAfterStop = 1700;   // and after it
constexpr int kRidden = kBeforeStop + kAfterStop;
constexpr double kKmPerDegree = 111.12;  // along a meridian

enum class Stop { PauseWithoutPoints, PointsAtSpeedZero };
enum class Written { TcxWithSpeeds, TcxWithoutSpeeds, Gpx, TcxDistancesWithSpeeds };

struct StopCase {
  Stop stop;
  int seconds;  // standing
};

// The rider's speed in km/h at riding second R: between 21 and 34 km/h as
// the road and the wind change, braking to a standstill over four seconds
// at the stop and starting again as briskly.
double RiderKmh(int r) {
  const double cruise =
      27.5 + 4.5 * std::sin(2 * std::numbers::pi * r / 173.0) + 1.5 * std::sin(2 * std::numbers::pi * r / 41.0);
  const int fromStop = std::abs(r - kBeforeStop);
  return fromStop < 4 ? cruise * fromStop / 4.0 : cruise;
}

// One point as the bike computer writes it once a second while it records.
struct RidePoint {
  int seconds;  // from the start
  double latitude, longitude;
  double metres;  // the wheel's distance
  double kmh;     // the wheel's speed
  int altitude;
  int heartRate;
};

// The ride on a winding road from 48.1 N 11.5 E: points every second while
// riding; at the stop either none for its seconds (an auto-pause) or one a
// second at the same place and speed 0.
std::vector<RidePoint> Ride(const StopCase& stop) {
  std::vector<RidePoint> points;
  double latitude = 48.1, longitude = 11.5, metres = 0;
  for (int r = 0; r <= kRidden; ++r) {
    if (r > 0) {
      const double step = (RiderKmh(r - 1) + RiderKmh(r)) / 2 / 3.6;
      const double heading =
          0.6 * std::sin(2 * std::numbers::pi * r / 1100.0) + 0.25 * std::sin(2 * std::numbers::pi * r / 210.0);
      metres += step;
      latitude += step * std::cos(heading) / 1000.0 / kKmPerDegree;
      longitude += step * std::sin(heading) / 1000.0 / (kKmPerDegree * std::cos(latitude * std::numbers::pi / 180));
    }
    const int seconds = r <= kBeforeStop ? r : r + stop.seconds;
    const int altitude = 420 + static_cast<int>(std::lround(35 * std::sin(r / 600.0)));
    const int heartRate = 128 + static_cast<int>(std::lround(RiderKmh(r) / 2));
    points.push_back({seconds, latitude, longitude, metres, RiderKmh(r), altitude, heartRate});
    if (r == kBeforeStop && stop.stop == Stop::PointsAtSpeedZero)
      for (int s = 1; s <= stop.seconds; ++s)
        points.push_back({kBeforeStop + s, latitude, longitude, metres, 0.0, altitude, heartRate - s / 2});
  }
  return points;
}

QString Stamp(int seconds) {
  return QStringLiteral("2026-06-14T%1:%2:%3Z")
      .arg(7 + seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
QString Degrees(double value) { return QString::number(value, 'f', 7); }

QByteArray TcxFile(const std::vector<RidePoint>& points, Written written) {
  const bool positions = written != Written::TcxDistancesWithSpeeds;
  const bool speeds = written != Written::TcxWithoutSpeeds;
  QString track;
  for (const RidePoint& p : points) {
    track += QStringLiteral("<Trackpoint>\n<Time>%1</Time>\n").arg(Stamp(p.seconds));
    if (positions)
      track += QStringLiteral(
                   "<Position>\n<LatitudeDegrees>%1</LatitudeDegrees>\n"
                   "<LongitudeDegrees>%2</LongitudeDegrees>\n</Position>\n")
                   .arg(Degrees(p.latitude), Degrees(p.longitude));
    track += QStringLiteral(
                 "<AltitudeMeters>%1</AltitudeMeters>\n<DistanceMeters>%2</DistanceMeters>\n"
                 "<HeartRateBpm>\n<Value>%3</Value>\n</HeartRateBpm>\n")
                 .arg(p.altitude)
                 .arg(p.metres, 0, 'f', 2)
                 .arg(p.heartRate);
    if (speeds)
      track += QStringLiteral("<Extensions>\n<ns3:TPX>\n<ns3:Speed>%1</ns3:Speed>\n</ns3:TPX>\n</Extensions>\n")
                   .arg(p.kmh / 3.6, 0, 'f', 3);
    track += QStringLiteral("</Trackpoint>\n");
  }
  const RidePoint& last = points.back();
  const QString activity = QStringLiteral(
                               "<Activity Sport=\"Biking\">\n<Id>%1</Id>\n<Lap StartTime=\"%1\">\n"
                               "<TotalTimeSeconds>%2</TotalTimeSeconds>\n<DistanceMeters>%3</DistanceMeters>\n"
                               "<Track>\n")
                               .arg(Stamp(0))
                               .arg(kRidden)
                               .arg(last.metres, 0, 'f', 2) +
                           track + QStringLiteral("</Track>\n</Lap>\n</Activity>\n");
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<TrainingCenterDatabase xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\" "
         "xmlns:ns3=\"http://www.garmin.com/xmlschemas/ActivityExtension/v2\">\n<Activities>\n" +
         activity.toUtf8() + "</Activities>\n</TrainingCenterDatabase>\n";
}

QByteArray GpxFile(const std::vector<RidePoint>& points) {
  QString track;
  for (const RidePoint& p : points)
    track += QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\">\n<ele>%3</ele>\n<time>%4</time>\n</trkpt>\n")
                 .arg(Degrees(p.latitude), Degrees(p.longitude))
                 .arg(p.altitude)
                 .arg(Stamp(p.seconds));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"Trailvex test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
         "<trk>\n<name>Feierabendrunde</name>\n<trkseg>\n" +
         track.toUtf8() + "</trkseg>\n</trk>\n</gpx>\n";
}

// The kilometres ridden as the reader must count them: the positions'
// great-circle steps as written, or the wheel's distance.
double RiddenKm(const std::vector<RidePoint>& points, Written written) {
  if (written == Written::TcxDistancesWithSpeeds) return std::round(points.back().metres * 100) / 100 / 1000.0;
  double km = 0;
  for (size_t i = 1; i < points.size(); ++i)
    km += GreatCircleKm(Degrees(points[i - 1].latitude).toDouble(), Degrees(points[i].latitude).toDouble(),
                        Degrees(points[i - 1].longitude).toDouble(), Degrees(points[i].longitude).toDouble());
  return km;
}

const char* Name(Written written) {
  switch (written) {
    case Written::TcxWithSpeeds:
      return "TCX with the device's speeds";
    case Written::TcxWithoutSpeeds:
      return "TCX without speeds";
    case Written::Gpx:
      return "GPX";
    case Written::TcxDistancesWithSpeeds:
      return "TCX without positions, with distances and speeds";
  }
  return "";
}

// What a row of the table read and stored.
struct RowResult {
  int movingSeconds = 0;
  double distance = 0;
  TTourRecord tour;
  // The "Standzeiten" sheet's stops and pauses.
  int stopSeconds = -1;
  int pauseSeconds = -1;
};

class RidingTimeWithStopsTest : public TourStoreImportTest {
 protected:
  void SetUp() override {
    // The program's windows, as at start: the main window binds its
    // commands to them.
    InstallProgramWindows();
    TourStoreImportTest::SetUp();
  }
  void TearDown() override {
    TFormPulsbereiche::SetShowHook({});
    TourStoreImportTest::TearDown();
    SetWindowFactory(nullptr);
  }
  RowResult ImportAndStore(const StopCase& stop, Written written, int stored);
};

RowResult RidingTimeWithStopsTest::ImportAndStore(const StopCase& stop, Written written, int stored) {
  MakeFree();
  const std::vector<RidePoint> points = Ride(stop);
  const bool gpx = written == Written::Gpx;
  const QByteArray bytes = gpx ? GpxFile(points) : TcxFile(points, written);
  RowResult row;
  EXPECT_TRUE(ImportFile(Write(gpx ? QStringLiteral("runde.gpx") : QStringLiteral("runde.tcx"), bytes)));
  EXPECT_EQ(ImportLastSample, static_cast<int>(points.size()) - 1);
  const THRMGenType& info = *RecordingInfo;
  const int duration = points.back().seconds;
  EXPECT_EQ(info.Duration, FormatHms(duration));
  EXPECT_TRUE(TimeOfDaySeconds(info.MovingTime, row.movingSeconds)) << info.MovingTime.toStdString();
  row.distance = info.Distance;

  // Every second ridden counts, the standing does not; the step off again
  // may fall below the threshold (a second at most per stop).
  EXPECT_LE(row.movingSeconds, kRidden);
  EXPECT_GE(row.movingSeconds, kRidden - 1);
  EXPECT_LT(row.movingSeconds, duration);
  EXPECT_NEAR(info.Distance, RiddenKm(points, written), 1e-3);
  EXPECT_LE(info.AvgSpeed, info.AvgMovingSpeed);
  EXPECT_LE(info.AvgMovingSpeed, info.MaxSpeed);
  if (written == Written::TcxWithSpeeds || written == Written::TcxDistancesWithSpeeds) {
    // The samples keep the device's speeds, also where the rider sets off
    // after the stop (a speed of 0 is none: the step's own stands there);
    // the maximum, held over 20 s, is no faster than the fastest of them.
    double fastest = 0;
    int differing = -1;  // the first sample whose speed is not the file's
    for (size_t i = 1; i < points.size(); ++i) {
      const double kmh = std::round(points[i].kmh / 3.6 * 1000) / 1000 * 3.6;
      fastest = std::max(fastest, kmh);
      if (differing < 0 && kmh > 0 && std::abs(ImportBuffer->Speed[i] - kmh) > 1e-9) differing = static_cast<int>(i);
    }
    EXPECT_EQ(differing, -1);
    EXPECT_LE(info.MaxSpeed, fastest + 1e-9);
    EXPECT_GE(info.MaxSpeed, 0.95 * fastest);
  }

  // The tour page shows the riding time, "Übernehmen" stores its average.
  const double average = info.AvgMovingSpeed;
  const QString movingTime = info.MovingTime;
  ShownTourPage shown;
  const QList<TTourRecord> tours = StoreWithUebernehmen(shown);
  EXPECT_EQ(shown.MovingTime, movingTime);
  EXPECT_EQ(shown.Distance, Shown(row.distance));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(tours.size(), stored);
  if (!tours.isEmpty()) row.tour = tours.last();
  EXPECT_NEAR(row.tour.AvgSpeed, average, 1e-3);
  EXPECT_NEAR(row.tour.AvgSpeed, row.distance * 3600 / row.movingSeconds, 0.5);

  // The "Standzeiten" sheet: the riding time and its share of the duration.
  const QList<QStringList> sheet = ShowStopsSheet(*form_);
  EXPECT_GE(sheet.size(), 4);
  if (sheet.size() >= 4) {
    const QString share = FormatFloat(QStringLiteral("0.0"), row.movingSeconds * 100.0 / duration);
    EXPECT_EQ(sheet[3], (QStringList{QStringLiteral("Netto-Fahrzeit:"), movingTime, share + QStringLiteral(" %")}));
  }
  // Its stops: the standing, and as a pause when it lasted five minutes. The
  // step off again and the last braking second may count on either side, a
  // second each; riding and standing make up the duration.
  EXPECT_GE(sheet.size(), 6);
  if (sheet.size() >= 6) {
    EXPECT_EQ(sheet[4].value(0), QStringLiteral("Standzeiten:"));
    EXPECT_EQ(sheet[5].value(0), QStringLiteral("*Pausen:  "));
    EXPECT_TRUE(TimeOfDaySeconds(sheet[4].value(1), row.stopSeconds)) << sheet[4].value(1).toStdString();
    EXPECT_TRUE(TimeOfDaySeconds(sheet[5].value(1), row.pauseSeconds)) << sheet[5].value(1).toStdString();
  }
  EXPECT_GE(row.stopSeconds, stop.seconds);
  EXPECT_LE(row.stopSeconds, stop.seconds + 2);
  EXPECT_EQ(row.pauseSeconds, stop.seconds >= 300 ? row.stopSeconds : 0);
  EXPECT_NEAR(row.movingSeconds + row.stopSeconds, duration, 1);
  return row;
}

TEST_F(RidingTimeWithStopsTest, OneRidingTimeWhateverTheFileAndStoredSo) {
  const StopCase stops[] = {{Stop::PauseWithoutPoints, 300}, {Stop::PointsAtSpeedZero, 20}};
  const Written formats[] = {Written::TcxWithSpeeds, Written::TcxWithoutSpeeds, Written::Gpx,
                             Written::TcxDistancesWithSpeeds};
  int stored = 0;
  for (const StopCase& stop : stops) {
    std::vector<RowResult> rows;
    for (const Written written : formats) {
      SCOPED_TRACE(QStringLiteral("%1, %2 s %3")
                       .arg(QLatin1String(Name(written)))
                       .arg(stop.seconds)
                       .arg(stop.stop == Stop::PauseWithoutPoints ? "auto-pause" : "at speed 0")
                       .toStdString());
      rows.push_back(ImportAndStore(stop, written, ++stored));
    }
    // One riding time, within a second, the same stops and pauses on the
    // "Standzeiten" sheet, and the same tour stored.
    for (const RowResult& row : rows) {
      EXPECT_NEAR(row.movingSeconds, rows.front().movingSeconds, 1);
      EXPECT_NEAR(row.stopSeconds, rows.front().stopSeconds, 1);
      EXPECT_NEAR(row.pauseSeconds, rows.front().pauseSeconds, 1);
      EXPECT_EQ(row.tour.Duration, rows.front().tour.Duration);
      EXPECT_NEAR(row.tour.Distance, rows.front().tour.Distance, 0.05);
      EXPECT_NEAR(row.tour.AvgSpeed, rows.front().tour.AvgSpeed, 0.1);
    }
  }
}

}  // namespace
