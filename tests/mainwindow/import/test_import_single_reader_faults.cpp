// Rides of single readers whose device logged its speeds beside its counter,
// or whose file lost a line: the maximum is never below the net average, a
// line lost in the middle loses no ride, and the chart's smoothed speeds do
// not make the maximum.

#include <gtest/gtest.h>

#include "counter_ride_files.h"
#include "logger_ride_files.h"
#include "model/recording.h"
#include "ride_figures_check.h"
#include "ride_import_test.h"
#include "simulated_ride_tally.h"
#include "support/ride_simulator.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace simulated_rides;

class SingleReaderFaultsTest : public RideImportTest {};

// A walker at a steady 4.94 km/h for half an hour whose device logs its speed
// to a tenth (4.9) and counts whole metres: the net average the counter
// gives is above every speed logged, and the maximum is not below it.
TEST_F(SingleReaderFaultsTest, ASteadyRiderIsNeverFasterOnAverageThanAtHisMaximum) {
  constexpr double kmh = 4.94;
  std::vector<CounterSample> samples;
  for (int t = 0; t <= 1800; ++t)
    samples.push_back({t, std::floor(kmh / 3.6 * t) / 1000, t == 0 ? 0.0 : std::round(kmh * 10) / 10});
  const struct {
    const char* name;
    QString file;
    QByteArray bytes;
  } cases[] = {
      {"iBike", QStringLiteral("ibike.csv"), counter_files::IBikeFile(samples, 1)},
      {"column text", QStringLiteral("export.txt"), counter_files::ColumnTextFile(samples)},
      {"CM", QStringLiteral("tour.txt"), counter_files::CmFile(samples)},
      {"Fugawi without positions", QStringLiteral("fugawi.txt"), counter_files::FugawiFile(samples)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RideFigures figures = ImportShowAndStore(c.file, c.bytes);
    std::printf("%-26s %8.3f km, %s of %s, avg %.3f, net %.3f, max %.3f\n", c.name, figures.Distance,
                figures.MovingTime.toLatin1().constData(), figures.Duration.toLatin1().constData(), figures.AvgSpeed,
                figures.AvgMovingSpeed, figures.MaxSpeed);
    ExpectRideFiguresAgree(figures);
    EXPECT_GE(figures.MaxSpeed, figures.AvgMovingSpeed);
    EXPECT_LE(figures.MaxSpeed, 4.95);
  }
}

enum class Written { IBike, Tur, Hac4Pro };

// Simulated rides (support/ride_simulator.h) that single readers got wrong:
// each within its bounds of riding time, distance and maximum, its duration
// the device's, and its figures agreeing with each other, shown and stored.
TEST_F(SingleReaderFaultsTest, FaultyAndCoarseRidesHoldToTheirTruth) {
  const struct {
    const char* name;
    Written written;
    uint32_t seed;
    int interval;
  } cases[] = {
      {"iBike: a NaN line 14 s into a swim across midnight", Written::IBike, 19, 1},
      {"iBike: a NaN line 3 min into a walk with pauses", Written::IBike, 14, 1},
      {"iBike: braking into a stop at a 10-m counter", Written::IBike, 35, 10},
      {"iBike: a sprint's last sample at 38.9 km/h, 20-s samples", Written::IBike, 8, 20},
      {"TUR: a swim's 10-m counter at 2-s samples", Written::Tur, 3, 2},
      {"TUR: another swim at 2-s samples", Written::Tur, 11, 2},
      {"Ciclosport HAC4 Pro: a walk at 5-s samples", Written::Hac4Pro, 2, 5},
      {"Ciclosport HAC4 Pro: a swim at 2-s samples", Written::Hac4Pro, 15, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SimulatedRide ride = SimulateRide(c.seed, static_cast<SimSport>(c.seed % 4), c.interval);
    SCOPED_TRACE(DescribeRide(ride));
    const std::vector<CounterSample> counter = counter_files::SamplesOf(ride.samples);
    RideFigures figures;
    double unitMetres = ride.device.counterUnit;
    double duration = ride.truth.duration;
    switch (c.written) {
      case Written::IBike:
        figures = ImportShowAndStore(QStringLiteral("ibike.csv"),
                                     counter_files::IBikeFileFrom(counter, c.interval, StartOf(ride)));
        // One sample an interval: the file has no pause gap.
        duration -= ride.truth.gapSeconds;
        break;
      case Written::Tur:
        figures = ImportShowAndStore(QStringLiteral("tour.tur"), counter_files::TurFileFrom(counter, StartOf(ride)));
        unitMetres = 10;
        break;
      case Written::Hac4Pro:
        figures = ImportCicloImageShowAndStore(
            logger_files::CiclosportRideImage(ride.samples, c.interval, logger_files::CicloModel::Hac4Pro));
        unitMetres = 10;
        break;
    }
    std::printf("%-62s %8.3f km, %s of %s, avg %.2f, net %.2f, max %.2f (truth %.2f)\n", c.name, figures.Distance,
                figures.MovingTime.toLatin1().constData(), figures.Duration.toLatin1().constData(), figures.AvgSpeed,
                figures.AvgMovingSpeed, figures.MaxSpeed, ride.truth.maxKmh);
    ExpectRideFiguresAgree(figures);
    const RideBounds bounds = BoundsOf(ride.truth, c.interval, false, unitMetres);
    const Miss miss = MissOf(figures, ride.truth, bounds, ride.truth.maxKmh);
    EXPECT_LE(miss.riding, 1) << figures.MovingTime.toStdString();
    EXPECT_LE(miss.distance, 1) << figures.Distance;
    EXPECT_LE(miss.maximum, 1) << figures.MaxSpeed;
    EXPECT_NEAR(SecondsOf(figures.Duration), duration, c.interval) << figures.Duration.toStdString();
  }
}

// Slow swims whose riding time leaves out the braking and starting around
// their short stretches between stops, while the spans of 20 s and 100 m of
// the maximum take some of it in: the net average lay above the maximum
// (2,89 for 2,80). The maximum shown and stored is at least the averages,
// and still within its bound of the swimmer's fastest.
TEST_F(SingleReaderFaultsTest, TheMaximumIsNeverBelowTheAverages) {
  for (const auto& [seed, interval] : {std::pair{243u, 1}, std::pair{243u, 2}, std::pair{79u, 1}, std::pair{79u, 2}}) {
    const SimulatedRide ride = SimulateRide(seed, static_cast<SimSport>(seed % 4), interval);
    SCOPED_TRACE(DescribeRide(ride));
    const std::vector<CounterSample> counter = counter_files::SamplesOf(ride.samples);
    const RideFigures figures =
        ImportShowAndStore(QStringLiteral("tour.tur"), counter_files::TurFileFrom(counter, StartOf(ride)));
    ExpectRideFiguresAgree(figures);
    const Miss miss = MissOf(figures, ride.truth, BoundsOf(ride.truth, interval, false, 10), ride.truth.maxKmh);
    EXPECT_LE(miss.maximum, 1) << figures.MaxSpeed;
  }
}

}  // namespace
