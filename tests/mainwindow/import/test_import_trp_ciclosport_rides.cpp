// The loggers that count a wheel's distance in whole 10 m, held to rides of
// known truth (support/ride_simulator.h) as test_import_simulated_rides.cpp
// holds the other readers: a TRP file at 1 to 20-s rows, and a Ciclosport
// memory image whose tour is taken in the raw-data window (a HAC4 at its
// 20 s, a HAC4 Pro at 2, 5, 10 and 20 s). Riding time, distance and
// maximum within the same bounds, in 99 % of the seeds and never beyond
// twice the bound; the figures agree with each other and the distance never
// falls, always. The riding time and the maximum wait for the rules of all
// counters as there (TRAILVEX_SIM_OPEN=riding,maxima holds them). And a TRP
// ride of 54,000 rows with 29 one-minute stops.

#include <gtest/gtest.h>

#include "logger_ride_files.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "ride_figures_check.h"
#include "ride_import_test.h"
#include "simulated_ride_tally.h"
#include "support/rider_speeds.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace simulated_rides;

enum class Logger { Trp, Hac4, Hac4Pro };

struct LoggerKind {
  Logger logger;
  const char* name;
  std::vector<int> intervals;  // the samplings the device records at
};

const LoggerKind kLoggers[] = {
    {Logger::Trp, "TRP", {1, 2, 5, 10, 20}},
    {Logger::Hac4, "Ciclosport HAC4", {20}},
    {Logger::Hac4Pro, "Ciclosport HAC4 Pro", {2, 5, 10, 20}},
};

constexpr double kUnitMetres = 10;  // both count whole 10 m

class TrpCiclosportRidesTest : public RideImportTest {
 protected:
  ImportedRide Import(Logger logger, const SimulatedRide& ride) {
    const auto interval = static_cast<int>(ride.device.interval);
    if (logger == Logger::Trp) {
      const QByteArray bytes = logger_files::TrpRideFile(ride.samples, StartOf(ride));
      KeepWrittenFile(QStringLiteral("tour.trp"), bytes, ride);
      return TryImportShowAndStore(QStringLiteral("tour.trp"), bytes);
    }
    const auto model = logger == Logger::Hac4 ? logger_files::CicloModel::Hac4 : logger_files::CicloModel::Hac4Pro;
    const QByteArray image = logger_files::CiclosportRideImage(ride.samples, interval, model, StartOf(ride));
    KeepWrittenFile(QStringLiteral("ciclosport.img"), image, ride);
    ImportedRide imported;
    imported.figures = ImportCicloImageShowAndStore(image);
    imported.imported = true;
    return imported;
  }
};

TEST_F(TrpCiclosportRidesTest, TheFiguresHoldToTheRidesTruth) {
  const char* only = std::getenv("TRAILVEX_SIM_ROWS");
  for (const LoggerKind& kind : kLoggers) {
    if (only && !std::strstr(kind.name, only)) continue;
    for (const int interval : kind.intervals) {
      SimRow row;
      row.reader = kind.name;
      row.interval = interval;
      row.defaultSeeds = 20;
      // A memory image holds each interval's units of a counter that never
      // restarts nor glitches.
      row.faultsWritten = kind.logger == Logger::Trp;
      HoldRidesToTheTruth(
          row, [](const SimulatedRide&) { return kUnitMetres; },
          [this, &kind](const SimulatedRide& ride) { return Import(kind.logger, ride); });
    }
  }
}

// A TRP file of 54,000 one-second rows, riding at 18 and 30 km/h with 29
// stops of a minute, braking into each at 2 m/s² and starting at 1 m/s²:
// the riding time leaves out the stops, within one row per stop and what
// the counter's 10-m unit hides of each braking and starting.
TEST_F(TrpCiclosportRidesTest, ALongTrpRideStandsItsStopsOnly) {
  constexpr int kRows = 54000;
  for (const double kmh : {18.0, 30.0}) {
    SCOPED_TRACE(kmh);
    const double seconds = kRows - 1;
    const RiderSpeed speed = StoppingAt(kmh / 3.6, seconds / 30, 60, 29);
    SimulatedRide ride;
    double metres = 0;
    for (int t = 0; t < kRows; ++t) {
      if (t > 0)
        for (double u = t - 0.95; u < t; u += 0.1) metres += 0.1 * speed(u);
      SimSample s;
      s.seconds = t;
      s.metres = metres;
      s.kmh = speed(t) * 3.6;
      ride.samples.push_back(s);
    }
    ride.truth.duration = seconds;
    ride.truth.ridingSeconds = RidingSeconds(seconds, speed);
    ride.truth.stops = 29;
    ride.truth.metres = metres;
    const RideFigures figures = Import(Logger::Trp, ride).figures;
    const RideBounds bounds = BoundsOf(ride.truth, 1, false, kUnitMetres);
    std::printf("TRP, 54,000 rows at %.0f km/h, 29 stops of a minute: riding %s for %s (bound %.0f s), %.3f km\n", kmh,
                figures.MovingTime.toLatin1().constData(),
                FormatHms(static_cast<int>(std::lround(ride.truth.ridingSeconds))).toLatin1().constData(),
                bounds.riding, figures.Distance);
    ExpectRideFiguresAgree(figures);
    EXPECT_NEAR(SecondsOf(figures.MovingTime), ride.truth.ridingSeconds, bounds.riding);
    EXPECT_NEAR(figures.Distance * 1000, metres, bounds.distance);
  }
}

// A HAC4 Pro tour at a steady pace at each of its samplings, ending a
// second into the third sample of its last record: that sample keeps the
// metres its pace rode in that second, so the averages and the maximum are
// the pace. A device that stopped counting with the tour wrote only those
// metres (half the units, half an interval in): they all count.
TEST_F(TrpCiclosportRidesTest, ACiclosportTourEndingInsideASampleRidesItsPace) {
  using namespace ciclo_fixture;
  const struct {
    int interval;
    int mode;
    int units;           // 10 m a sample
    int endSeconds = 1;  // into the last record's third sample
    int lastUnits = -1;  // of that sample; -1: a whole interval's
  } cases[] = {{2, 0, 1}, {5, 1, 3}, {10, 2, 5}, {20, 3, 10}, {20, 3, 10, 10, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.interval) + " s, " + std::to_string(c.lastUnits) + " units last");
    BinaryImage image(2);
    SetProHeader(image);
    const TourLayout layout{
        .DataRecords = 10, .Mode = c.mode, .SampleWord = c.units, .EndByte = 2 * c.interval + c.endSeconds};
    AddBinaryTour(image, layout, 20, true);
    if (c.lastUnits >= 0) image.Set16(BinaryRing(layout.Header + layout.DataRecords, 20), 4 + 2 * 2, c.lastUnits);
    const double kmh = c.units * 10.0 * 3.6 / c.interval;
    const int duration = 9 * 6 * c.interval + layout.EndByte;
    const RideFigures figures = ImportCicloImageShowAndStore(image.Bytes());
    ExpectRideFiguresAgree(figures);
    EXPECT_EQ(figures.Duration, FormatHms(duration));
    EXPECT_NEAR(figures.Distance, kmh * duration / 3600, 1e-6);
    EXPECT_NEAR(figures.AvgSpeed, kmh, 1e-3);
    EXPECT_NEAR(figures.AvgMovingSpeed, kmh, 1e-3);
    EXPECT_NEAR(figures.MaxSpeed, kmh, 1e-3);
  }
}

// A Ciclosport word holds at most 63 units (630 m); a counter that caught
// up more in one interval keeps the rest for the next word. A climb at
// 10,8 km/h, the counter stalled for 40 s over its top, then a descent at
// 54 (74 units caught up: 63, then 11 on top of the next 30): the rest is
// no speed the rider rode (before, Max 73,80: 41 units in 20 s). A full
// word whose next one goes at the ride's pace into a stop took no rest:
// the two stay as they are (a sprint of 630 m in a minute over a stall,
// then 120 m braking).
TEST_F(TrpCiclosportRidesTest, ACiclosportWordsOverflowIsNoSpeed) {
  const auto climb = [] {
    std::vector<int> steps(40, 6);
    for (const int units : {3, 0, 0, 74, 30, 30, 30, 25, 25}) steps.push_back(units);
    steps.insert(steps.end(), 40, 17);
    return steps;
  }();
  const auto sprint = [] {
    std::vector<int> steps(40, 12);
    for (const int units : {0, 0, 63, 12}) steps.push_back(units);
    steps.insert(steps.end(), 15, 0);
    steps.insert(steps.end(), 40, 12);
    return steps;
  }();
  const struct {
    const char* name;
    const std::vector<int>& steps;  // the counter's 10 m every 20 s
    double truthKmh;
  } rows[] = {{"a catch-up over a climb's top into a descent", climb, 54},
              {"a sprint over a stall into a stop", sprint, 37.8}};
  for (const auto& row : rows) {
    std::vector<SimSample> samples(1);
    for (const int units : row.steps) {
      SimSample next = samples.back();
      next.seconds += 20;
      next.metres += 10 * units;
      samples.push_back(next);
    }
    for (const auto model : {logger_files::CicloModel::Hac4, logger_files::CicloModel::Hac4Pro}) {
      SCOPED_TRACE(row.name);
      const RideFigures figures =
          ImportCicloImageShowAndStore(logger_files::CiclosportRideImage(samples, 20, model, QDateTime()));
      ExpectRideFiguresAgree(figures);
      EXPECT_NEAR(figures.Distance, samples.back().metres / 1000, 1e-6);
      EXPECT_LE(figures.MaxSpeed, 1.15 * row.truthKmh);
      EXPECT_GE(figures.MaxSpeed, 0.85 * row.truthKmh);
    }
  }
}

}  // namespace
