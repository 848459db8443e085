#pragma once
// What the simulated rides' figures are held to (support/ride_simulator.h):
// the bounds around the truth, the tally of the seeds beyond them, and the
// switches of a long run (TRAILVEX_SIM_SEEDS, TRAILVEX_SIM_OPEN).
//
// Bounds: riding time within max(0.5 % of the duration, one interval per
// stop and one more, and for a counter what its unit hides of braking and
// starting); a counter's distance within 1 % or one unit of what was
// ridden, a speed sensor's within 1 % of what its samples tell (a speed
// every 20 s cannot tell more), a GPS distance within 1 % of the sum of the
// steps between the true fixes; the maximum within 15 % of the rider's
// fastest mean over the span the program holds a maximum over (a speed
// sensor's: its fastest sample, as the rider rode).

#include "model/recording.h"
#include "model/ride_maximum.h"
#include "ride_figures_check.h"
#include "ride_import_test.h"
#include "support/ride_simulator.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace simulated_rides {

// TRAILVEX_SIM_KEEP: a folder where each file written is kept as
// <seed>-<interval>s-<name>, or <seed>-<interval>s-faults-<name> where the
// device has faults, to look into a seed's ride.
inline void KeepWrittenFile(const QString& name, const QByteArray& bytes, const SimulatedRide& ride) {
  const char* folder = std::getenv("TRAILVEX_SIM_KEEP");
  if (!folder) return;
  QFile file(QStringLiteral("%1/%2-%3s-%4%5")
                 .arg(QString::fromLocal8Bit(folder))
                 .arg(ride.seed)
                 .arg(ride.device.interval)
                 .arg(HasDeviceFaults(ride.device) ? QStringLiteral("faults-") : QString())
                 .arg(name));
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

inline int EnvironmentNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}
inline bool OpenCheck(const char* name) {
  const char* text = std::getenv("TRAILVEX_SIM_OPEN");
  return text && std::strstr(text, name) != nullptr;
}

inline std::string Seeds(const std::vector<uint32_t>& seeds) {
  std::string text;
  for (std::size_t k = 0; k < seeds.size() && k < 40; ++k) text += (k ? " " : "") + std::to_string(seeds[k]);
  if (seeds.size() > 40) text += " ...";
  return text;
}

// How far a figure lies from the truth, in bounds.
struct Miss {
  double riding = 0;
  double distance = 0;
  double maximum = 0;
  bool clock = false;  // the date, the start or the duration off
};

struct Tally {
  int seeds = 0;
  int riding = 0;  // seeds beyond the bound
  int distance = 0;
  int maximum = 0;
  int ridingBeyondTwice = 0, distanceBeyondTwice = 0;
  double worstRiding = 0, worstDistance = 0, worstMaximum = 0;
  std::vector<uint32_t> ridingFailed, distanceFailed, maximumFailed, clockFailed;
  std::vector<uint32_t> refused;  // the import refused the file or showed a message
  void Add(uint32_t seed, const Miss& miss) {
    ++seeds;
    if (miss.clock) clockFailed.push_back(seed);
    worstRiding = std::max(worstRiding, miss.riding);
    worstDistance = std::max(worstDistance, miss.distance);
    worstMaximum = std::max(worstMaximum, miss.maximum);
    if (miss.riding > 1) {
      ++riding;
      ridingFailed.push_back(seed);
    }
    if (miss.distance > 1) {
      ++distance;
      distanceFailed.push_back(seed);
    }
    if (miss.maximum > 1) {
      ++maximum;
      maximumFailed.push_back(seed);
    }
    if (miss.riding > 2) ++ridingBeyondTwice;
    if (miss.distance > 2) ++distanceBeyondTwice;
  }
  // Failures allowed in 99 % of the seeds.
  int Allowed() const { return seeds / 100; }
  void Print(const std::string& name, int interval) const {
    std::printf(
        "%-30s %2d s: %5d seeds, riding %4d off (%d beyond twice, worst %.2f bounds), distance %4d off "
        "(%d beyond twice, worst %.2f), maximum %4d off (worst %.2f), clock %d off, %d refused\n",
        name.c_str(), interval, seeds + int(refused.size()), riding, ridingBeyondTwice, worstRiding, distance,
        distanceBeyondTwice, worstDistance, maximum, worstMaximum, int(clockFailed.size()), int(refused.size()));
    if (!refused.empty()) std::printf("  refused at seeds %s\n", Seeds(refused).c_str());
    if (!ridingFailed.empty()) std::printf("  riding off at seeds %s\n", Seeds(ridingFailed).c_str());
    if (!distanceFailed.empty()) std::printf("  distance off at seeds %s\n", Seeds(distanceFailed).c_str());
    if (!maximumFailed.empty()) std::printf("  maxima off at seeds %s\n", Seeds(maximumFailed).c_str());
    if (!clockFailed.empty()) std::printf("  date or duration off at seeds %s\n", Seeds(clockFailed).c_str());
    std::fflush(stdout);
  }
  // The checks of the rule sets named open, as gtest expectations; the
  // clock is held only on rides with device faults.
  void Hold(bool holdRiding, bool holdMaxima, bool holdClock) const {
    EXPECT_LE(distance, Allowed()) << "seeds " << Seeds(distanceFailed);
    EXPECT_EQ(distanceBeyondTwice, 0) << "seeds " << Seeds(distanceFailed);
    if (holdRiding) {
      EXPECT_LE(riding, Allowed()) << "seeds " << Seeds(ridingFailed);
      EXPECT_EQ(ridingBeyondTwice, 0) << "seeds " << Seeds(ridingFailed);
    }
    if (holdMaxima) EXPECT_LE(maximum, Allowed()) << "seeds " << Seeds(maximumFailed);
    if (holdClock) EXPECT_TRUE(clockFailed.empty()) << "seeds " << Seeds(clockFailed);
    EXPECT_TRUE(refused.empty()) << "refused at seeds " << Seeds(refused);
  }
};

// The loaded recording's distance never falls, and (HoldMaxima) no span
// of the shortest a maximum is held over (kMaximumSpanSeconds and
// kMaximumSpanKm, and one step) is faster than the maximum shown (by 1 %
// and 20 m beside: a fix's error at either end, where the maximum is the
// device's own speed): a check that waits with the maxima.
inline void ExpectDistanceNeverFallsNorOutrunsTheMaximum(bool holdMaxima) {
  ASSERT_NE(Recording, nullptr);
  for (int i = 1; i <= ImportLastSample; ++i)
    ASSERT_GE(ImportBuffer->Distance[i], ImportBuffer->Distance[i - 1]) << "import sample " << i;
  for (int j = 1; j <= LastSample; ++j) ASSERT_GE(Recording->Distance[j], Recording->Distance[j - 1]) << "sample " << j;
  if (!holdMaxima) return;
  int k = 0;
  for (int j = 0; j < LastSample; ++j) {
    k = std::max(k, j + 1);
    while (k <= LastSample && (Recording->Seconds[k] - Recording->Seconds[j] < kMaximumSpanSeconds ||
                               Recording->Distance[k] - Recording->Distance[j] < kMaximumSpanKm))
      ++k;
    if (k > LastSample) break;
    const double km = Recording->Distance[k] - Recording->Distance[j];
    const int seconds = Recording->Seconds[k] - Recording->Seconds[j];
    ASSERT_LE(km * 3600 / seconds, RecordingInfo->MaxSpeed * 1.01 + 0.02 * 3600 / seconds)
        << "samples " << j << " to " << k;
  }
}

// A ride's bounds: Positions where the distance comes from the fixes,
// UnitMetres the unit the file counts in (0 for none).
struct RideBounds {
  double riding = 0;    // seconds
  double ridden = 0;    // metres, the truth the distance is held to
  double distance = 0;  // metres
};

// A counter that restarted (Counts: how many counts the file holds) showed
// its count before the restart in whole units too: the part of a unit it
// had counted then is lost to the file as the one at its end is.
inline RideBounds BoundsOf(const SimTruth& truth, double interval, bool positions, double unitMetres,
                           int counts = 1) {
  // A counter cannot tell where in its last unit before a stop the rider
  // braked (2 m/s²) nor where in its first after it he started (1 m/s²):
  // each stop may hide that much beside its interval.
  const double unit = positions ? 0 : unitMetres;
  const double hidden = std::sqrt(2 * unit / 2) + std::sqrt(2 * unit / 1);
  RideBounds bounds;
  bounds.riding = std::max(0.005 * truth.duration, (interval + hidden) * (1.0 + truth.stops));
  bounds.ridden = positions ? truth.chordMetres : truth.metres;
  bounds.distance = positions ? 0.01 * bounds.ridden : std::max(0.01 * bounds.ridden, counts * unitMetres);
  return bounds;
}

// MaxKmh: the maximum the figures are held to (the truth's, or what a
// speed sensor's samples tell).
inline Miss MissOf(const RideFigures& figures, const SimTruth& truth, const RideBounds& bounds, double maxKmh) {
  Miss miss;
  miss.riding = std::abs(SecondsOf(figures.MovingTime) - truth.ridingSeconds) / bounds.riding;
  miss.distance = std::abs(figures.Distance * 1000 - bounds.ridden) / bounds.distance;
  miss.maximum = std::abs(figures.MaxSpeed - maxKmh) / (0.15 * maxKmh);
  return miss;
}

// The device's clock at the ride's first sample.
inline QDateTime StartOf(const SimulatedRide& ride) {
  const SimTruth& t = ride.truth;
  return QDateTime(QDate(t.year, t.month, t.day), QTime(0, 0), Qt::UTC)
      .addSecs(static_cast<qint64>(std::lround(ride.device.startClock)));
}

// A reader's row of simulated rides.
struct SimRow {
  std::string reader;
  int interval = 1;
  int defaultSeeds = 2;  // without TRAILVEX_SIM_SEEDS
  bool positions = false;  // the distance comes from the fixes
  // The seconds the device's samples lie apart on average where that is
  // not Interval.
  double sampledEvery = 0;
  // The file carries no clocks (the HRM's samples): its duration leaves out
  // the auto-pause gaps.
  bool clockless = false;
  // The distance comes from a speed sensor's samples alone: it is held to
  // what they tell (SimTruth::sensorMetres).
  bool sensorDistance = false;
  // The maximum is the device's fastest speed sample (the sensor measures
  // the speed itself, and the device shows that): it is held to what the
  // samples tell (SimTruth::sensorMaxKmh).
  bool sensorMaximum = false;
  // The file cannot carry the device's jumps, restarts and glitches: rides
  // with them are left out.
  bool faultsWritten = true;
  // The file carries no date (the program's own text export): its day is
  // not held.
  bool dateless = false;
};

// Seeds rides (TRAILVEX_SIM_SEEDS, else the row's) of each sport, each
// through Import (written as the reader's device writes it, imported, shown
// and stored). Rides without and with the device's jumps, restarts,
// glitches, auto-pause gaps or midnight are counted apart. Always: the
// figures agree with each other and the distance never falls, and on
// clean rides it keeps to its bound; the riding time, the maximum and the
// faulty rides (their date, start and duration too, and no refusal) where
// TRAILVEX_SIM_OPEN names them ("riding", "maxima", "faults"); from seed
// TRAILVEX_SIM_FIRST_SEED on (1 without it). Off the
// truth: the first few rides in full, the others by their seeds.
inline void HoldRidesToTheTruth(const SimRow& row, const std::function<double(const SimulatedRide&)>& unitMetres,
                                const std::function<ImportedRide(const SimulatedRide&)>& import) {
  const int seeds = EnvironmentNumber("TRAILVEX_SIM_SEEDS", row.defaultSeeds);
  // A long run split over several processes gives each its own seeds.
  const int firstSeed = EnvironmentNumber("TRAILVEX_SIM_FIRST_SEED", 1);
  const bool holdMaxima = OpenCheck("maxima");
  const bool holdRiding = OpenCheck("riding");
  const bool holdFaults = OpenCheck("faults");
  const int interval = row.interval;
  Tally clean, faulty;
  int printed = 0;
  for (int k = 0; k < seeds; ++k) {
    const auto seed = static_cast<uint32_t>(firstSeed + k);
    const SimSport sport = static_cast<SimSport>(seed % 4);
    const SimulatedRide ride = SimulateRide(seed, sport, row.sampledEvery > 0 ? row.sampledEvery : interval);
    const bool faults = HasDeviceFaults(ride.device);
    if (faults && !row.faultsWritten) continue;
    const std::string description = row.reader + ", " + DescribeRide(ride);
    SCOPED_TRACE(description);
    const ImportedRide imported = import(ride);
    // A reader that refuses a faulty file whole, or shows a message on it,
    // waits with the faults.
    if (faults && (!imported.imported || !imported.messages.isEmpty())) {
      faulty.refused.push_back(seed);
      if (printed++ < 5)
        std::printf("%s, %d-s samples, seed %u: refused (%s)\n%s", row.reader.c_str(), interval, seed,
                    imported.messages.toLocal8Bit().constData(), description.c_str());
      continue;
    }
    EXPECT_TRUE(imported.imported);
    EXPECT_TRUE(imported.messages.isEmpty()) << imported.messages.toStdString();
    if (!imported.imported) continue;
    const RideFigures& figures = imported.figures;
    // Always, whatever the device's faults: the figures agree with each
    // other and the distance never falls; no step is faster than the
    // maximum where the maxima are held.
    ExpectRideFiguresAgree(figures);
    ExpectDistanceNeverFallsNorOutrunsTheMaximum(holdMaxima && (!faults || holdFaults));

    const SimTruth& truth = ride.truth;
    RideBounds bounds = BoundsOf(truth, interval, row.positions, unitMetres(ride), 1 + ride.device.restarts);
    if (row.sensorDistance) {
      bounds.ridden = truth.sensorMetres;
      bounds.distance = 0.01 * truth.sensorMetres;
    }
    const double maxKmh = row.sensorMaximum ? truth.sensorMaxKmh : truth.maxKmh;
    Miss miss = MissOf(figures, truth, bounds, maxKmh);
    // The day and clock of the first sample, and the duration to the last.
    const QDateTime start = StartOf(ride);
    const double duration = truth.duration - (row.clockless ? truth.gapSeconds : 0);
    const QString date = start.date().toString(QStringLiteral("dd.MM.yyyy"));
    // The recording names the day as its file does (a Sigma's year in two
    // digits); the tour stored names it in full. A file without a date
    // gets today's, which no ride's truth can hold.
    const bool dateRight = row.dateless || (figures.Stored.Date == date &&
                                            (RecordingInfo->Date == date ||
                                             RecordingInfo->Date == start.date().toString(QStringLiteral("dd.MM.yy"))));
    miss.clock = !dateRight ||
                 RecordingInfo->StartTime != start.time().toString(QStringLiteral("hh:mm:ss")) ||
                 std::abs(SecondsOf(figures.Duration) - duration) > interval;
    Tally& tally = faults ? faulty : clean;
    tally.Add(seed, miss);
    if (printed < 5 &&
        (miss.riding > 1 || miss.distance > 1 || (holdMaxima && miss.maximum > 1) || (faults && miss.clock))) {
      ++printed;
      std::printf(
          "%s, %d-s samples, seed %u: riding %s for %.0f s (bound %.0f s), %.1f m for %.1f m, max %.2f "
          "for %.2f, stops shown %s, %s %s of %s for %s %s of %.0f s\n%s",
          row.reader.c_str(), interval, seed, figures.MovingTime.toLatin1().constData(), truth.ridingSeconds,
          bounds.riding, figures.Distance * 1000, bounds.ridden, figures.MaxSpeed, maxKmh,
          figures.StopsSheet.value(4).value(1).toLatin1().constData(), RecordingInfo->Date.toLatin1().constData(),
          RecordingInfo->StartTime.toLatin1().constData(), figures.Duration.toLatin1().constData(),
          date.toLatin1().constData(), start.time().toString().toLatin1().constData(), duration, description.c_str());
    }
  }
  clean.Print(row.reader, interval);
  if (faulty.seeds + faulty.refused.size() > 0) faulty.Print(row.reader + " with faults", interval);
  SCOPED_TRACE(row.reader + ", " + std::to_string(interval) + "-s samples");
  clean.Hold(holdRiding, holdMaxima, false);
  if (holdFaults) faulty.Hold(holdRiding, holdMaxima, true);
}

}  // namespace simulated_rides
