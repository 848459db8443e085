// A ride gives the same riding time however often its device recorded it
// and whatever wrote it: a stop recorded as standing points is no riding at
// 1, 2 and 5-s points, however short, nor where the device gives speed 0
// while its positions wander; a stretch whose fix, position or counter was
// held while the rider went on (a tunnel, lost positions, a stalled
// counter, a walk that registers only every few seconds, a counter in 10-m
// units) is ridden, and the step that catches it up is no faster than the
// ride. Each file goes through the import, the "Standzeiten" sheet and
// "Übernehmen", and every row passes the same checks of the figures against
// each other.

#include <gtest/gtest.h>

#include "analysis/zones/stops_sheet.h"
#include "counter_ride_files.h"
#include "gps_ride_files.h"
#include "mainwindow/frame/program_windows.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "ride_figures_check.h"
#include "ride_import_test.h"
#include "support/corpus.h"
#include "support/ride_figures.h"

#include "formats/memory_image_fixtures.h"

#include <QFile>
#include <QKeyEvent>
#include <QTreeWidget>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kMetresPerDegree = 111120.0;  // along a meridian

enum class Written {
  Gpx,
  TcxWithSpeeds,
  TcxWithoutSpeeds,
  TcxWithoutPositions,
  Pcx5,
  Tur,
  Trp,
  IBike,
  Cm,
  SuuntoSdf,
  SuuntoSte,
  FugawiWithoutGps,
  ColumnText,
  RecordTable
};

// A standstill of Seconds after Riding seconds of riding.
struct Stop {
  int riding;
  int seconds;
};

// From Riding seconds of riding on, for Seconds, the fix stays where it was
// (a tunnel), the points lose their position, and (DistanceHeld) the
// device's distance stands still too, to be caught up afterwards.
struct Hold {
  int riding;
  int seconds;
  bool positionLost = false;
  bool distanceHeld = false;
};

struct RideCase {
  std::string name;
  Written written;
  double interval;  // seconds between points
  double kmh;       // speed while riding
  int riding;       // seconds ridden
  std::vector<Stop> stops = {};
  double jitterMetres = 0;   // positions wander by this much while standing
  double registerEvery = 0;  // positions move only every this many seconds
  int expectedMoving;        // the riding time wanted, in seconds
  int tolerance = 0;         // seconds either way
  std::vector<Hold> holds = {};
  int decimals = 7;         // of the coordinates written
  bool speedZero = false;   // the device writes speed 0 on every point (a trainer)
  Stop zeroSpeed = {0, 0};  // the speed sensor reads 0 for a while, riding on
};

// One point as a device writes it.
struct Point {
  double seconds;  // from the start
  double latitude;
  double longitude;
  double metres;  // the wheel's distance
  double kmh;     // the device's speed
  bool positioned = true;
  bool standing = false;  // the rider stood since the point before
};

// Riding north from 48.1 N 11.5 E at the case's speed; at each stop the
// points go on at the same interval at speed 0, in the same place or
// wandering around it.
std::vector<Point> Ride(const RideCase& c) {
  std::vector<Point> points;
  // Coordinates of few decimals change at the middle of their last digit:
  // the ride starts at its lower edge, so that each registered step is a
  // whole digit.
  const double startLatitude = c.decimals < 7 ? 48.1 - 0.5 * std::pow(10.0, -c.decimals) + 1e-7 : 48.1;
  double clock = 0;   // seconds from the start
  double ridden = 0;  // seconds ridden
  size_t nextStop = 0;
  int wander = 0;
  const auto metresAt = [&c](double seconds) { return seconds * c.kmh / 3.6; };
  while (ridden <= c.riding + 1e-9) {
    double metres = metresAt(ridden);
    // A position that registers only every few seconds stays where it was
    // last registered meanwhile.
    double shownMetres = metres;
    if (c.registerEvery > 0) shownMetres = metresAt(std::floor(ridden / c.registerEvery + 1e-9) * c.registerEvery);
    bool positioned = true;
    for (const Hold& hold : c.holds) {
      if (ridden < hold.riding || ridden >= hold.riding + hold.seconds) continue;
      shownMetres = metresAt(hold.riding);
      positioned = !hold.positionLost;
      if (hold.distanceHeld) metres = metresAt(hold.riding);
    }
    double kmh = ridden > 0 ? c.kmh : 0;
    if (c.speedZero || (ridden >= c.zeroSpeed.riding && ridden < c.zeroSpeed.riding + c.zeroSpeed.seconds)) kmh = 0;
    points.push_back({clock, startLatitude + shownMetres / kMetresPerDegree, 11.5, metres, kmh, positioned});
    if (nextStop < c.stops.size() && std::abs(ridden - c.stops[nextStop].riding) < 1e-9) {
      for (double s = c.interval; s <= c.stops[nextStop].seconds + 1e-9; s += c.interval) {
        Point standing = points.back();
        standing.seconds = clock + s;
        standing.kmh = 0;
        standing.standing = true;
        if (c.jitterMetres > 0) {
          // A wandering fix: up to the jitter north or south and east or west.
          static const int pattern[] = {1, -1, 0, 1, -1, -1, 1, 0};
          const double north = pattern[wander % 8] * c.jitterMetres;
          const double east = pattern[(wander + 3) % 8] * c.jitterMetres;
          ++wander;
          standing.latitude += north / kMetresPerDegree;
          standing.longitude += east / (kMetresPerDegree * std::cos(standing.latitude * std::numbers::pi / 180));
        }
        points.push_back(standing);
      }
      clock += c.stops[nextStop].seconds;
      ++nextStop;
    }
    clock += c.interval;
    ridden += c.interval;
  }
  return points;
}

using gps_files::GpxFile;
using gps_files::Pcx5File;
using gps_files::TcxFile;

using RidingTimeAtAnySamplingTest = RideImportTest;

// The seconds of the steps that reached a point the rider did not stand at.
int RiddenStepSeconds(const std::vector<Point>& points) {
  double seconds = 0;
  for (size_t i = 1; i < points.size(); ++i)
    if (!points[i].standing) seconds += points[i].seconds - points[i - 1].seconds;
  return static_cast<int>(std::lround(seconds));
}

// The file a case's device writes, and its name.
std::pair<QString, QByteArray> WrittenFile(const RideCase& c, const std::vector<Point>& points) {
  std::vector<CounterSample> counter;
  for (const Point& p : points) counter.push_back({static_cast<int>(std::lround(p.seconds)), p.metres / 1000, p.kmh});
  switch (c.written) {
    case Written::Gpx:
      return {QStringLiteral("ride.gpx"), GpxFile(points, c.interval, c.decimals)};
    case Written::TcxWithSpeeds:
      return {QStringLiteral("ride.tcx"), TcxFile(points, c.interval, true)};
    case Written::TcxWithoutSpeeds:
      return {QStringLiteral("ride.tcx"), TcxFile(points, c.interval, false)};
    case Written::TcxWithoutPositions:
      return {QStringLiteral("ride.tcx"), TcxFile(points, c.interval, true, false)};
    case Written::Tur:
      return {QStringLiteral("tour.tur"), counter_files::TurFile(counter)};
    case Written::Trp:
      return {QStringLiteral("tour.trp"), counter_files::TrpFile(counter)};
    case Written::IBike:
      return {QStringLiteral("ibike.csv"), counter_files::IBikeFile(counter, static_cast<int>(c.interval), c.kmh)};
    case Written::Pcx5:
      return {QStringLiteral("ride.trk"), Pcx5File(points)};
    case Written::Cm:
      return {QStringLiteral("tour.txt"), counter_files::CmFile(counter)};
    case Written::SuuntoSdf:
      return {QStringLiteral("log.sdf"), counter_files::SdfFile(counter)};
    case Written::SuuntoSte:
      return {QStringLiteral("log.ste"), counter_files::SteFile(counter)};
    case Written::FugawiWithoutGps:
      return {QStringLiteral("fugawi.txt"), counter_files::FugawiFile(counter)};
    case Written::ColumnText:
      return {QStringLiteral("export.txt"), counter_files::ColumnTextFile(counter)};
    case Written::RecordTable:
      return {QStringLiteral("tabelle.txt"), counter_files::RecordTableFile(counter)};
  }
  return {};
}

// Stops of 5, 9, 10, 11 and 60 s at 1, 2 and 5-s points, twenty in 21
// minutes of riding, in a GPX and in a TCX whose device gives its speed: each
// is no riding however short, and the step that ends it rides its own
// interval.
std::vector<RideCase> ShortStopCases() {
  std::vector<RideCase> cases;
  for (const Written written : {Written::Gpx, Written::TcxWithSpeeds}) {
    for (const int interval : {1, 2, 5}) {
      for (const int seconds : {5, 9, 10, 11, 60}) {
        std::vector<Stop> stops;
        for (int at = 60; at <= 1200; at += 60) stops.push_back({at, seconds});
        const std::string name = std::string(written == Written::Gpx ? "GPX" : "TCX with speeds") + ", " +
                                 std::to_string(interval) + "-s points, twenty " + std::to_string(seconds) + "-s stops";
        cases.push_back({name, written, double(interval), 28.8, 1260, stops, 0, 0, -1, interval});
      }
    }
  }
  return cases;
}

// The readers of a device's distance counter, each as its device writes
// it (the counter in its own units, the speed where the file has one), at
// 36 km/h, 10 m a second, a whole number of their units every sample:
// twenty stops of 5, 9, 10, 11 and 60 s at 1, 2 and 5-s samples, each no
// riding however short; a counter that stalls for 50 s at 10-s samples and
// for 20 s at 1-s samples, then catches up, ridden throughout. And a PCX5
// track log through a tunnel and with twenty 9-s stops.
std::vector<RideCase> CounterReaderCases() {
  const std::pair<Written, const char*> readers[] = {{Written::Tur, "HACtronic TUR"},
                                                     {Written::Trp, "TRP"},
                                                     {Written::Cm, "CM"},
                                                     {Written::SuuntoSdf, "Suunto SDF"},
                                                     {Written::SuuntoSte, "Suunto STE"},
                                                     {Written::FugawiWithoutGps, "Fugawi without GPS"},
                                                     {Written::ColumnText, "column text"},
                                                     {Written::RecordTable, "record table"}};
  constexpr double kKmh = 36;
  std::vector<RideCase> cases;
  for (const auto& [written, reader] : readers) {
    for (const int interval : {1, 2, 5}) {
      for (const int seconds : {5, 9, 10, 11, 60}) {
        std::vector<Stop> stops;
        for (int at = 60; at <= 1200; at += 60) stops.push_back({at, seconds});
        const std::string name = std::string(reader) + ", " + std::to_string(interval) + "-s samples, twenty " +
                                 std::to_string(seconds) + "-s stops";
        cases.push_back({name, written, double(interval), kKmh, 1260, stops, 0, 0, -1, interval});
      }
    }
    cases.push_back({.name = std::string(reader) + ", 10-s samples, the counter held for 50 s",
                     .written = written,
                     .interval = 10,
                     .kmh = kKmh,
                     .riding = 1190,
                     .expectedMoving = 1190,
                     .tolerance = 10,
                     .holds = {{600, 50, true, true}}});
    cases.push_back({.name = std::string(reader) + ", 1-s samples, the counter held for 20 s",
                     .written = written,
                     .interval = 1,
                     .kmh = kKmh,
                     .riding = 1200,
                     .expectedMoving = 1200,
                     .tolerance = 1,
                     .holds = {{600, 20, true, true}}});
  }
  cases.push_back({.name = "PCX5, 1-s points, the fix held for 30 s in a tunnel",
                   .written = Written::Pcx5,
                   .interval = 1,
                   .kmh = 28.8,
                   .riding = 900,
                   .expectedMoving = 900,
                   .tolerance = 1,
                   .holds = {{450, 30}}});
  std::vector<Stop> redLights;
  for (int at = 60; at <= 1200; at += 60) redLights.push_back({at, 9});
  cases.push_back({"PCX5, 1-s points, twenty 9-s stops", Written::Pcx5, 1, 28.8, 1260, redLights, 0, 0, -1, 1});
  return cases;
}

TEST_F(RidingTimeAtAnySamplingTest, TheRidesFiguresAgreeWhateverItsSampling) {
  // 20 minutes at 28.8 km/h (8 m a second) with a red light halfway.
  const std::vector<Stop> light = {{600, 26}};
  const std::vector<Stop> longLight = {{600, 60}};
  // An hour and a half with four red lights and a pause of five minutes.
  const std::vector<Stop> town = {{900, 26}, {1800, 26}, {2700, 300}, {3600, 26}, {4500, 26}};
  std::vector<RideCase> cases = {
      {"GPX, 1-s points, 26-s light", Written::Gpx, 1, 28.8, 1200, light, 0, 0, 1200},
      {"GPX, 2-s points, 26-s light", Written::Gpx, 2, 28.8, 1200, light, 0, 0, 1200},
      {"GPX, 5-s points, 60-s light", Written::Gpx, 5, 28.8, 1200, longLight, 0, 0, 1200},
      {"TCX with speeds, 1-s points, 26-s light", Written::TcxWithSpeeds, 1, 28.8, 1200, light, 0, 0, 1200},
      {"TCX with speeds, 2-s points, 26-s light", Written::TcxWithSpeeds, 2, 28.8, 1200, light, 0, 0, 1200},
      {"TCX with speeds, 5-s points, 60-s light", Written::TcxWithSpeeds, 5, 28.8, 1200, longLight, 0, 0, 1200},
      {"TCX without speeds, 1-s points, 26-s light", Written::TcxWithoutSpeeds, 1, 28.8, 1200, light, 0, 0, 1200},
      {"TCX without speeds, 2-s points, 26-s light", Written::TcxWithoutSpeeds, 2, 28.8, 1200, light, 0, 0, 1200},
      {"TCX without speeds, 5-s points, 60-s light", Written::TcxWithoutSpeeds, 5, 28.8, 1200, longLight, 0, 0, 1200},
      {"TCX with speeds, 1-s points, 60-s stop at speed 0 wandering by 3 m", Written::TcxWithSpeeds, 1, 28.8, 1200,
       longLight, 3.0, 0, 1200, 1},
      {"GPX, 2-s points, 1:30 through the town", Written::Gpx, 2, 28.8, 5400, town, 0, 0, 5400},
      {"GPX, 1-s points, a walk registering every 4 s", Written::Gpx, 1, 4.0, 1000, {}, 0, 4, 1000, 4},
      {"GPX, 4 points a second, a walk", Written::Gpx, 0.25, 4.32, 1000, {}, 0, 0, 1000, 1},
      {"TCX without speeds, 4 points a second, a walk", Written::TcxWithoutSpeeds, 0.25, 4.32, 1000, {}, 0, 0, 1000, 1},
      // A walk whose position registers only every few seconds rides the
      // whole time at its own pace.
      {"GPX, 1-s points, a walk registering every 6 s", Written::Gpx, 1, 4.0, 1200, {}, 0, 6, 1200, 6},
      {"GPX, 1-s points, a walk registering every 12 s", Written::Gpx, 1, 4.0, 1200, {}, 0, 12, 1200, 12},
      {"GPX, 1-s points, a walk registering every 15 s", Written::Gpx, 1, 4.0, 1200, {}, 0, 15, 1200, 15},
      {.name = "GPX, 1-s points, a walk in coordinates of 4 decimals",
       .written = Written::Gpx,
       .interval = 1,
       .kmh = 4.0,
       .riding = 1200,
       .expectedMoving = 1200,
       .tolerance = 10,
       .decimals = 4},
      // A fix held while the rider goes on: the stretch rides, the step
      // that catches it up is no faster than the ride.
      {.name = "GPX, 1-s points, the fix held for 30 s in a tunnel",
       .written = Written::Gpx,
       .interval = 1,
       .kmh = 28.8,
       .riding = 900,
       .expectedMoving = 900,
       .tolerance = 1,
       .holds = {{450, 30}}},
      {.name = "TCX with speeds, 1-s points, the fix held for 30 s in a tunnel",
       .written = Written::TcxWithSpeeds,
       .interval = 1,
       .kmh = 28.8,
       .riding = 900,
       .expectedMoving = 900,
       .tolerance = 1,
       .holds = {{450, 30}}},
      {.name = "TCX without speeds, 1-s points, no position for 30 s while the distance runs on",
       .written = Written::TcxWithoutSpeeds,
       .interval = 1,
       .kmh = 28.8,
       .riding = 1200,
       .expectedMoving = 1200,
       .tolerance = 1,
       .holds = {{600, 30, true, false}}},
      {.name = "TCX without speeds, 1-s points, no position and the distance held for 60 s",
       .written = Written::TcxWithoutSpeeds,
       .interval = 1,
       .kmh = 28.8,
       .riding = 900,
       .expectedMoving = 900,
       .tolerance = 1,
       .holds = {{450, 60, true, true}}},
      {.name = "TCX without speeds, 5-s points, no position and the distance held for 60 s",
       .written = Written::TcxWithoutSpeeds,
       .interval = 5,
       .kmh = 28.8,
       .riding = 900,
       .expectedMoving = 900,
       .tolerance = 5,
       .holds = {{450, 60, true, true}}},
      // A run at 9 km/h whose fix freezes for 15 and for 23 s, then jumps.
      {.name = "GPX, 1-s points, a run whose fix freezes for 15 and 23 s",
       .written = Written::Gpx,
       .interval = 1,
       .kmh = 9,
       .riding = 1500,
       .expectedMoving = 1500,
       .tolerance = 1,
       .holds = {{300, 15}, {900, 23}}},
      // A counter that stalls and catches up, without positions.
      {.name = "TCX without positions, 10-s samples, the counter held for 50 s",
       .written = Written::TcxWithoutPositions,
       .interval = 10,
       .kmh = 36,
       .riding = 1190,
       .expectedMoving = 1190,
       .tolerance = 10,
       .holds = {{600, 50, true, true}}},
      {.name = "TCX without positions, 1-s samples, the counter held for 20 s",
       .written = Written::TcxWithoutPositions,
       .interval = 1,
       .kmh = 28.8,
       .riding = 1200,
       .expectedMoving = 1200,
       .tolerance = 1,
       .holds = {{600, 20, true, true}}},
      // A device that reads speed 0 while its distance grows has no sensor
      // (a trainer), it does not stand.
      {.name = "TCX without positions, 1-s samples, speed 0 on every point (a trainer)",
       .written = Written::TcxWithoutPositions,
       .interval = 1,
       .kmh = 28.8,
       .riding = 1800,
       .expectedMoving = 1800,
       .tolerance = 1,
       .speedZero = true},
      {.name = "TCX with speeds, 1-s points, speed 0 on every point",
       .written = Written::TcxWithSpeeds,
       .interval = 1,
       .kmh = 28.8,
       .riding = 1800,
       .expectedMoving = 1800,
       .tolerance = 1,
       .speedZero = true},
      {.name = "TCX with speeds, 1-s points, the sensor reading 0 for 120 s",
       .written = Written::TcxWithSpeeds,
       .interval = 1,
       .kmh = 28.8,
       .riding = 1800,
       .expectedMoving = 1800,
       .tolerance = 1,
       .zeroSpeed = {600, 120}},
      // A counter in 10-m units at 1-s samples of 18 km/h: every other step
      // is 0, and the ride never stood.
      {"HACtronic TUR, 1-s samples, a counter in 10-m units", Written::Tur, 1, 18, 1200, {}, 0, 0, 1200, 1},
      {"TRP, 1-s samples, a counter in 10-m units", Written::Trp, 1, 18, 1200, {}, 0, 0, 1200, 1},
      // Every sample of an iBike file stands for its interval: a ride that
      // never stood rides its duration.
      {"iBike, 1-s samples", Written::IBike, 1, 18, 1200, {}, 0, 0, 1201, 0},
      {"iBike, 5-s samples", Written::IBike, 5, 18, 1200, {}, 0, 0, 1205, 0},
  };
  for (const RideCase& c : ShortStopCases()) cases.push_back(c);
  for (const RideCase& c : CounterReaderCases()) cases.push_back(c);
  // RIDE_FIGURES_ROWS: only the rows whose name holds it (to look at a few).
  const char* only = std::getenv("RIDE_FIGURES_ROWS");
  for (const RideCase& c : cases) {
    if (only && c.name.find(only) == std::string::npos) continue;
    SCOPED_TRACE(c.name);
    const std::vector<Point> points = Ride(c);
    const auto [name, bytes] = WrittenFile(c, points);
    const RideFigures figures = ImportShowAndStore(name, bytes);
    if (std::getenv("RIDE_FIGURES_REPORT"))
      std::printf("%-86s | %9.3f km | avg %7.2f | net %7.2f | max %8.2f | %s of %s | stops %s\n", c.name.c_str(),
                  figures.Distance, figures.AvgSpeed, figures.AvgMovingSpeed, figures.MaxSpeed,
                  figures.MovingTime.toLatin1().constData(), figures.Duration.toLatin1().constData(),
                  figures.StopsSheet.value(4).value(1).toLatin1().constData());
    ExpectRideFiguresAgree(figures);
    // The loaded recording: the distance never falls and no step is faster
    // than 1.2 times the ride's pace.
    ExpectRideFiguresAgree(1.2 * c.kmh);
    // The riding time is that of the steps ridden, and the sheet's stops
    // are the rest of the duration.
    const int expected = c.expectedMoving >= 0 ? c.expectedMoving : RiddenStepSeconds(points);
    EXPECT_NEAR(SecondsOf(figures.MovingTime), expected, c.tolerance) << figures.MovingTime.toStdString();
    // The walk's and the ride's own speed over that time, within what the
    // decimals of a degree leave of a step.
    EXPECT_NEAR(figures.AvgMovingSpeed, c.kmh * c.riding / expected, 0.05 * c.kmh);
    EXPECT_NEAR(figures.MaxSpeed, c.kmh, 0.1 * c.kmh);
  }
}

// A heart-rate-only recording whose "Standzeiten" sheet cannot tell its
// stops says "n.a." and draws none: no slice of pauses (red) or short stops
// (silver) in its pie, and its legend gives short stops the same 0 % as
// pauses.
TEST_F(RidingTimeAtAnySamplingTest, ASheetThatCannotTellTheStopsDrawsNone) {
  SKIP_WITHOUT_CORPUS();
  QFile source(TestCorpusDir() + QStringLiteral("/hrm/s410-sample.hrm"));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  MakeFree();
  ASSERT_TRUE(ImportFile(Write(QStringLiteral("s410.hrm"), source.readAll())));
  QImage picture;
  const QList<QStringList> rows = ShowStopsSheet(*form_, &picture);
  ASSERT_GE(rows.size(), 7);
  EXPECT_EQ(rows[4].value(1), QStringLiteral("n.a."));
  ASSERT_FALSE(picture.isNull());
  // The pie lies at 210, 60 of the sheet's picture.
  const QRect pie(210, 60, kSheetPieWidth, kSheetPieHeight);
  int stopPixels = 0;
  for (int y = pie.top(); y <= pie.bottom() && y < picture.height(); ++y) {
    for (int x = pie.left(); x <= pie.right() && x < picture.width(); ++x) {
      const QColor colour = picture.pixelColor(x, y);
      for (const QColor& stop : {QColor(Qt::red), QColor(255, 98, 98), QColor(0xC0, 0xC0, 0xC0), QColor(216, 216, 216)})
        if (colour == stop) ++stopPixels;
    }
  }
  EXPECT_EQ(stopPixels, 0);
  // The legend's shares stand right-aligned before x 80, a line every 20
  // pixels from y 90: the short stops' (third line) reads as the pauses'.
  const QRect pausesShare(35, 110, 46, 16);
  EXPECT_EQ(picture.copy(pausesShare.translated(0, 20)), picture.copy(pausesShare));
}

TEST_F(RidingTimeAtAnySamplingTest, ACiclosportTourRidesFromItsFirstRecord) {
  // A HAC4 tour of 20-s records at a constant 18 km/h (100 m a record),
  // without a stop, taken from the device's memory in the raw-data window.
  // Its last record ends the given seconds in: the sample the end cuts short
  // holds 100 m like every other, of which the tour keeps what its pace rode
  // in the seconds left of it (all 100 m in those seconds gave 72 km/h at
  // 5 s and 360 km/h at 1 s, and taken whole beside those seconds a net
  // average of 18,25 and 18,32 above every speed ridden); the riding time
  // ends with the tour.
  using namespace ciclo_fixture;
  for (const int endSeconds : {1, 5, 19, 41, 45, 59}) {
    SCOPED_TRACE(endSeconds);
    TextImage image;
    SetHac4Header(image);
    AddTextTour(image, TourLayout{.Header = 20, .EndByte = endSeconds});
    const RideFigures figures = ImportCicloImageShowAndStore(image.Bytes());
    ExpectRideFiguresAgree(figures);
    // Nine full records of 120 s and the seconds of the last, ridden at
    // 5 m/s throughout.
    const int duration = 9 * 120 + endSeconds;
    const double distance = 0.005 * duration;
    EXPECT_EQ(figures.Duration, FormatHms(duration));
    // Never standing: it rides its whole duration.
    EXPECT_EQ(figures.MovingTime, figures.Duration);
    EXPECT_NEAR(figures.Distance, distance, 1e-6);
    EXPECT_NEAR(figures.AvgSpeed, 18.0, 1e-3);
    EXPECT_NEAR(figures.AvgMovingSpeed, 18.0, 1e-3);
    EXPECT_NEAR(figures.MaxSpeed, 18.0, 1e-3);
  }
}

TEST_F(RidingTimeAtAnySamplingTest, ACiclosportCounterThatHeldOnRidesItsStretchAndAStopStands) {
  // The same 18-km/h tour (10 units of 10 m a 20-s sample), ending 59 s
  // into its last record: once the counter holds for three samples and catches up
  // their 300 m with the next (a stalled count, the rider rode on), once
  // it holds for three samples and goes on with an ordinary step (a stop).
  using namespace ciclo_fixture;
  struct Case {
    const char* name;
    int stepAfterHold;  // units of 10 m
    int standingSeconds;
  };
  for (const Case& c : {Case{"held, then caught up", 40, 0}, Case{"a stop of a minute", 10, 60}}) {
    SCOPED_TRACE(c.name);
    TextImage image;
    SetHac4Header(image);
    const TourLayout layout{.Header = 20, .EndByte = 59};
    AddTextTour(image, layout);
    // The last three samples of the third data record, and the first of
    // the fourth.
    for (int w = 5; w < 8; ++w) image.Set(TextRing(layout.Header + 3), w, 0);
    image.Set(TextRing(layout.Header + 4), 2, c.stepAfterHold);
    const RideFigures figures = ImportCicloImageShowAndStore(image.Bytes());
    ExpectRideFiguresAgree(figures);
    const int duration = 9 * 120 + 59;
    // The last sample keeps 19 of its 20 s: 95 of its 100 m.
    const double distance = c.standingSeconds > 0 ? 5.395 : 5.695;
    EXPECT_EQ(figures.Duration, FormatHms(duration));
    EXPECT_EQ(figures.MovingTime, FormatHms(duration - c.standingSeconds));
    EXPECT_NEAR(figures.Distance, distance, 1e-6);
    // The catch-up's distance lies over the stretch: no step above the
    // ride's.
    EXPECT_NEAR(figures.MaxSpeed, 18.0, 1e-3);
  }
}

}  // namespace
