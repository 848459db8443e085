#pragma once
// What the simulated rides' figures are held to (support/ride_simulator.h):
// the bounds around the truth, the tally of the seeds beyond them, and the
// switches of a long run (TRAILVEX_SIM_SEEDS, TRAILVEX_SIM_OPEN).
//
// Bounds: riding time within max(0.5 % of the duration, one interval per
// stop and one more, and for a counter what its unit hides of braking and
// starting); a counter's or a sensor's distance within 1 % or one unit of
// what was ridden, a GPS distance within 1 % of the sum of the steps
// between the true fixes; the maximum within 15 % of the fastest interval
// ridden.

#include "model/recording.h"
#include "ride_figures_check.h"
#include "support/ride_simulator.h"

#include <gtest/gtest.h>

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

inline int EnvironmentNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}
inline bool OpenCheck(const char* name) {
  const char* text = std::getenv("TRAILVEX_SIM_OPEN");
  return text && std::strstr(text, name) != nullptr;
}

// How far a figure lies from the truth, in bounds.
struct Miss {
  double riding = 0;
  double distance = 0;
  double maximum = 0;
};

struct Tally {
  int seeds = 0;
  int riding = 0;  // seeds beyond the bound
  int distance = 0;
  int maximum = 0;
  int ridingBeyondTwice = 0, distanceBeyondTwice = 0;
  double worstRiding = 0, worstDistance = 0, worstMaximum = 0;
  std::vector<uint32_t> ridingFailed, distanceFailed, maximumFailed;
  void Add(uint32_t seed, const Miss& miss) {
    ++seeds;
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
};

inline std::string Seeds(const std::vector<uint32_t>& seeds) {
  std::string text;
  for (std::size_t k = 0; k < seeds.size() && k < 40; ++k) text += (k ? " " : "") + std::to_string(seeds[k]);
  if (seeds.size() > 40) text += " ...";
  return text;
}

// The loaded recording's distance never falls, and (HoldMaxima) no step
// between two samples is faster than the maximum shown (by 1 % and 10 m
// beside): a reader that keeps its device's speeds takes its maximum from
// them, a check that waits with the maxima.
inline void ExpectDistanceNeverFallsNorOutrunsTheMaximum(bool holdMaxima) {
  ASSERT_NE(Recording, nullptr);
  for (int i = 1; i <= ImportLastSample; ++i)
    ASSERT_GE(ImportBuffer->Distance[i], ImportBuffer->Distance[i - 1]) << "import sample " << i;
  for (int j = 1; j <= LastSample; ++j) {
    const double km = Recording->Distance[j] - Recording->Distance[j - 1];
    const int seconds = Recording->Seconds[j] - Recording->Seconds[j - 1];
    ASSERT_GE(km, 0.0) << "sample " << j;
    if (holdMaxima && seconds > 0)
      ASSERT_LE(km * 3600 / seconds, RecordingInfo->MaxSpeed * 1.01 + 0.01 * 3600 / seconds) << "sample " << j;
  }
}

// A ride's bounds: Positions where the distance comes from the fixes,
// UnitMetres the unit the file counts in (0 for none).
struct RideBounds {
  double riding = 0;    // seconds
  double ridden = 0;    // metres, the truth the distance is held to
  double distance = 0;  // metres
};

inline RideBounds BoundsOf(const SimTruth& truth, double interval, bool positions, double unitMetres) {
  // A counter cannot tell where in its last unit before a stop the rider
  // braked (2 m/s²) nor where in its first after it he started (1 m/s²):
  // each stop may hide that much beside its interval.
  const double unit = positions ? 0 : unitMetres;
  const double hidden = std::sqrt(2 * unit / 2) + std::sqrt(2 * unit / 1);
  RideBounds bounds;
  bounds.riding = std::max(0.005 * truth.duration, (interval + hidden) * (1.0 + truth.stops));
  bounds.ridden = positions ? truth.chordMetres : truth.metres;
  bounds.distance = positions ? 0.01 * bounds.ridden : std::max(0.01 * bounds.ridden, unitMetres);
  return bounds;
}

inline Miss MissOf(const RideFigures& figures, const SimTruth& truth, const RideBounds& bounds) {
  Miss miss;
  miss.riding = std::abs(SecondsOf(figures.MovingTime) - truth.ridingSeconds) / bounds.riding;
  miss.distance = std::abs(figures.Distance * 1000 - bounds.ridden) / bounds.distance;
  miss.maximum = std::abs(figures.MaxSpeed - truth.maxKmh) / (0.15 * truth.maxKmh);
  return miss;
}

// Seeds rides (TRAILVEX_SIM_SEEDS, else DefaultSeeds) of each sport at
// Interval, each through Import (written as the reader's device writes it,
// imported, shown and stored): the figures agree with each other, the
// distance never falls and keeps to its bound, always; the riding time and
// the maximum where TRAILVEX_SIM_OPEN names them. Off the truth: the first
// few rides in full, the others by their seeds. SampledEvery: the seconds
// the device's samples lie apart on average where that is not Interval.
inline void HoldRidesToTheTruth(const char* reader, int interval, int defaultSeeds, bool positions,
                                const std::function<double(const SimulatedRide&)>& unitMetres,
                                const std::function<RideFigures(const SimulatedRide&)>& import,
                                double sampledEvery = 0) {
  const int seeds = EnvironmentNumber("TRAILVEX_SIM_SEEDS", defaultSeeds);
  const bool holdMaxima = OpenCheck("maxima");
  const bool holdRiding = OpenCheck("riding");
  Tally tally;
  for (int k = 0; k < seeds; ++k) {
    const auto seed = static_cast<uint32_t>(1 + k);
    const SimSport sport = static_cast<SimSport>(seed % 4);
    const SimulatedRide ride = SimulateRide(seed, sport, sampledEvery > 0 ? sampledEvery : interval);
    const std::string description = std::string(reader) + ", " + DescribeRide(ride);
    SCOPED_TRACE(description);
    const RideFigures figures = import(ride);
    // Always: the figures agree with each other, the distance never
    // falls and no step is faster than the maximum.
    ExpectRideFiguresAgree(figures);
    ExpectDistanceNeverFallsNorOutrunsTheMaximum(holdMaxima);

    const SimTruth& truth = ride.truth;
    const RideBounds bounds = BoundsOf(truth, interval, positions, unitMetres(ride));
    const Miss miss = MissOf(figures, truth, bounds);
    const std::size_t printed =
        tally.ridingFailed.size() + tally.distanceFailed.size() + (holdMaxima ? tally.maximumFailed.size() : 0);
    tally.Add(seed, miss);
    if (printed < 5 && (miss.riding > 1 || miss.distance > 1 || (holdMaxima && miss.maximum > 1)))
      std::printf(
          "%s, %d-s samples, seed %u: riding %s for %.0f s (bound %.0f s), %.1f m for %.1f m, max %.2f "
          "for %.2f, stops shown %s\n%s",
          reader, interval, seed, figures.MovingTime.toLatin1().constData(), truth.ridingSeconds, bounds.riding,
          figures.Distance * 1000, bounds.ridden, figures.MaxSpeed, truth.maxKmh,
          figures.StopsSheet.value(4).value(1).toLatin1().constData(), description.c_str());
  }
  std::printf(
      "%-30s %2d s: %5d seeds, riding %4d off (%d beyond twice, worst %.2f bounds), distance %4d off "
      "(%d beyond twice, worst %.2f), maximum %4d off (worst %.2f)\n",
      reader, interval, tally.seeds, tally.riding, tally.ridingBeyondTwice, tally.worstRiding, tally.distance,
      tally.distanceBeyondTwice, tally.worstDistance, tally.maximum, tally.worstMaximum);
  if (!tally.ridingFailed.empty()) std::printf("  riding off at seeds %s\n", Seeds(tally.ridingFailed).c_str());
  if (!tally.distanceFailed.empty()) std::printf("  distance off at seeds %s\n", Seeds(tally.distanceFailed).c_str());
  if (!tally.maximumFailed.empty()) std::printf("  maxima off at seeds %s\n", Seeds(tally.maximumFailed).c_str());
  SCOPED_TRACE(std::string(reader) + ", " + std::to_string(interval) + "-s samples");
  EXPECT_LE(tally.distance, tally.Allowed()) << "seeds " << Seeds(tally.distanceFailed);
  EXPECT_EQ(tally.distanceBeyondTwice, 0) << "seeds " << Seeds(tally.distanceFailed);
  if (holdRiding) {
    EXPECT_LE(tally.riding, tally.Allowed()) << "seeds " << Seeds(tally.ridingFailed);
    EXPECT_EQ(tally.ridingBeyondTwice, 0) << "seeds " << Seeds(tally.ridingFailed);
  }
  if (holdMaxima) EXPECT_LE(tally.maximum, tally.Allowed()) << "seeds " << Seeds(tally.maximumFailed);
}

}  // namespace simulated_rides
