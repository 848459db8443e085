// No maximum a rider did not ride: rides written as watches write them, with
// a device distance that lags and catches up at once, a step that jumps
// after a stop, a fix that jumps off and back, a swim whose fix leaps, and
// a GPX and PCX5 rides whose far jumps the user chose to keep. Imported,
// shown on the "Standzeiten" sheet and stored with "Übernehmen", the maximum is a speed
// the rider held (within 15 % of the truth, never above the file's lap
// maximum), the glitch leaves the distance and the averages as well, and
// average <= net average <= maximum.

#include <gtest/gtest.h>

#include "gps_ride_files.h"
#include "ride_figures_check.h"
#include "ride_import_test.h"
#include "support/ride_simulator.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// A rider going north from 48.1 N 11.5 E every Interval seconds for Seconds
// at Kmh; Metres gives the device's distance at a second (the true one
// where it says nothing else), Off how far the fix lies east of the rider.
std::vector<SimSample> Ride(double seconds, double interval, double kmh,
                            const std::function<double(double, double)>& metres = {},
                            const std::function<double(double)>& off = {}) {
  std::vector<SimSample> points;
  for (double t = 0; t <= seconds + 1e-9; t += interval) {
    const double truth = kmh / 3.6 * t;
    SimSample p;
    p.seconds = t;
    p.metres = metres ? metres(t, truth) : truth;
    p.latitude = 48.1 + p.metres / 111120.0;
    p.longitude = 11.5 + (off ? off(t) : 0.0) / (111120.0 * std::cos(48.1 * std::numbers::pi / 180));
    p.kmh = kmh;
    points.push_back(p);
  }
  return points;
}

struct Row {
  const char* name;
  QString file;
  QByteArray bytes;
  double truthKmh;    // the rider's speed
  double truthKm;     // the distance ridden
  double lapMaxKmh;   // the file's lap maximum, 0 without
  bool keepFarJump;   // the corrupt-data question is answered "Nein"
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  // A run at 10 km/h whose DistanceMeters lags for 10 s (0.3 m/s) and then
  // rises 31.9 m in one second, its lap's maximum 23.98.
  {
    const auto lagging = [](double t, double truth) {
      const double at600 = 10 / 3.6 * 600;
      if (t <= 600) return truth;
      if (t <= 610) return at600 + 0.3 * (t - 600);
      return at600 + 3 + 31.9 + 10 / 3.6 * (t - 611);
    };
    const auto points = Ride(1200, 1, 10, lagging);
    rows.push_back({"run, the distance lagging 10 s and catching up 31,9 m in 1 s", QStringLiteral("lag.tcx"),
                    gps_files::TcxFile(points, 1, false, false, gps_files::DefaultStart(), QStringLiteral("Running"), 23.98), 10,
                    points.back().metres / 1000, 23.98, false});
  }
  // A run at 10 km/h whose distance stands five minutes and then catches up
  // 183 m in 4 s, its lap's maximum 36.31: the device lagged as the runner
  // set off; the metres were run at the pace and stay.
  {
    const auto stopping = [](double t, double truth) {
      if (t <= 540) return truth;
      if (t <= 840) return 1500.0;
      return 1500 + 183 + 10 / 3.6 * (t - 844);
    };
    std::vector<SimSample> points;
    for (const SimSample& p : Ride(1200, 1, 10, stopping))
      if (p.seconds <= 840 || p.seconds >= 844) points.push_back(p);
    rows.push_back({"run, 183 m in 4 s after a stop", QStringLiteral("stop.tcx"),
                    gps_files::TcxFile(points, 1, false, false, gps_files::DefaultStart(), QStringLiteral("Running"), 36.31), 10,
                    points.back().metres / 1000, 36.31, false});
  }
  // A walk at 5 km/h with fixes every 2 s, one of them 184 m off.
  {
    const auto points = Ride(1800, 2, 5, {}, [](double t) { return t == 900 ? 184.0 : 0.0; });
    rows.push_back({"walk, a fix 184 m off for 2 s", QStringLiteral("walk.gpx"),
                    gps_files::GpxFile(points, 2, 7, gps_files::DefaultStart(), QStringLiteral("walking")), 5, 2.5, 0, false});
  }
  // A run at 10 km/h with 1-s fixes, one of them 20 m off.
  {
    const auto points = Ride(1800, 1, 10, {}, [](double t) { return t == 900 ? 20.0 : 0.0; });
    rows.push_back({"run, a fix 20 m off for 1 s", QStringLiteral("run.gpx"),
                    gps_files::GpxFile(points, 1, 7, gps_files::DefaultStart(), QStringLiteral("running")), 10, 5, 0, false});
  }
  // An open-water swim at 3 km/h whose distance leaps 10.9 m in 1 s (39 km/h)
  // while the watch's own speeds reach 15.25 there.
  {
    auto points = Ride(1800, 1, 3, [](double t, double truth) { return t >= 900 ? truth + 10 : truth; });
    // The leap's point gives no speed of its own (0); the one before 15.25.
    for (SimSample& p : points) {
      if (p.seconds == 899) p.kmh = 15.25;
      if (p.seconds == 900) p.kmh = 0;
    }
    rows.push_back({"open-water swim, a 10-m leap, the watch's speeds up to 15,25", QStringLiteral("swim.tcx"),
                    gps_files::TcxFile(points, 1, true, true, gps_files::DefaultStart(), QStringLiteral("Other")), 3, 1.5, 0, false});
  }
  // A ride at 28.8 km/h with 1-s fixes, one of them 4.361 km off (a jump of
  // 8.722 km out and back): the user keeps the far points.
  {
    std::vector<SimSample> far = Ride(1800, 1, 28.8);
    far[900].latitude += 39.23;  // 4.361 km north of the way, in degrees
    rows.push_back({"GPX, an 8.722-km jump kept (\"Nein\")", QStringLiteral("jump.gpx"), gps_files::GpxFile(far, 1, 7),
                    28.8, 14.4, 0, true});
  }
  // PCX5 rides at 13.8 km/h with 1-s fixes, the far points kept: one that
  // stands 45 s and whose fix leaps 5 degrees north near the stop's end (the
  // leap made up over the stop), and one with a line cut short (a point
  // without a position).
  {
    const auto stopping = [](double t, double truth) {
      return t <= 900 ? truth : t <= 945 ? 13.8 / 3.6 * 900 : truth - 13.8 / 3.6 * 45;
    };
    std::vector<SimSample> leap = Ride(1800, 1, 13.8, stopping);
    leap[940].latitude += 5;
    rows.push_back({"PCX5, a fix 5 degrees off at the end of a stop (\"Nein\")", QStringLiteral("leap.trk"),
                    gps_files::Pcx5File(leap), 13.8, leap.back().metres / 1000, 0, true});
    std::vector<SimSample> cut = Ride(1800, 1, 13.8);
    cut[900].unreadable = true;
    rows.push_back({"PCX5, a line cut short (\"Nein\")", QStringLiteral("cut.trk"), gps_files::Pcx5File(cut), 13.8,
                    cut.back().metres / 1000, 0, true});
  }
  return rows;
}

class RideMaximaTest : public RideImportTest {};

TEST_F(RideMaximaTest, TheMaximumIsASpeedTheRiderHeldAndAGlitchLeavesTheDistance) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    dialogs_.answers.clear();
    if (row.keepFarJump) dialogs_.answers.enqueue(DialogAnswer::No);
    const RideFigures figures = ImportShowAndStore(row.file, row.bytes);
    std::printf("%-62s %8.3f km (truth %.3f) | avg %6.2f | net %6.2f | max %6.2f | %s of %s\n", row.name,
                figures.Distance, row.truthKm, figures.AvgSpeed, figures.AvgMovingSpeed, figures.MaxSpeed,
                figures.MovingTime.toLatin1().constData(), figures.Duration.toLatin1().constData());
    ExpectRideFiguresAgree(figures);
    EXPECT_NEAR(figures.MaxSpeed, row.truthKmh, 0.15 * row.truthKmh);
    if (row.lapMaxKmh > 0) EXPECT_LE(figures.MaxSpeed, row.lapMaxKmh);
    EXPECT_NEAR(figures.Distance, row.truthKm, 0.01 * row.truthKm);
    EXPECT_LE(figures.AvgSpeed, figures.AvgMovingSpeed + 0.005);
    EXPECT_LE(figures.AvgMovingSpeed, figures.MaxSpeed + 0.005);
  }
}

}  // namespace
