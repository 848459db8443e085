#pragma once
// Which stretches of a recording that made no distance were stops, as every
// reader takes it (the GPS readers' frame and the distance counters alike),
// so that one ride's riding time follows one rule whatever wrote it.
//
// A stretch without distance is decided by the step that ends it. An
// ordinary step (about one interval's distance at the pace of the ride
// around it) ends a stop, however short the stop was: the stretch stood and
// only the step's own interval rode. A step that covers the whole stretch at
// that pace ends data that were lost or coarse (a held fix, points without a
// position, a counter that stalled or counts in coarse units, a walk whose
// position registers only every few seconds): the stretch was ridden, at the
// step's distance over the stretch's time. So no step is faster than the ride
// around it, and the riding time leaves out exactly the stops.

#include <cstdint>
#include <optional>
#include <vector>

struct RiddenSteps {
  // The speed of the step that reached each sample, km/h: over its own
  // interval where it ended a stop, over the stretch where it caught up (the
  // stretch's samples share it); 0 at the first sample and while standing.
  std::vector<double> Kmh;
  // The distance at each sample: a catch-up's spread over its stretch by the
  // clock, as it was ridden; every other sample's as given.
  std::vector<double> Km;
  double MovingSeconds = 0;  // the time of the steps at or above the moving level
  double MaxKmh = 0;
};

// Clock: seconds of each sample, never falling (a day added where the clock
// passed midnight, a step back taken as no time; the distance of a step
// without time has no speed and rides no time). Km: the distance at each
// sample, never falling. A step slower than MovingLevelKmh rides no time.
RiddenSteps DecideRiddenSteps(const std::vector<double>& clock, const std::vector<double>& km, double movingLevelKmh);

// The clock of consecutive samples for DecideRiddenSteps, from their times
// of day: a day added where the clock falls back by more than an hour, a
// smaller step back (a repeated or corrected stamp) held at the clock before.
// A sample without a time keeps the clock of the one before.
class RiddenStepClock {
 public:
  double Next(std::optional<double> secondsOfDay);

 private:
  std::optional<double> last_;  // the clock of the sample before
  double days_ = 0;             // seconds of the days passed
};

// DecideRiddenSteps over import samples 0..Count-1 (ImportBuffer: their
// "hh:mm:ss" clocks and distances), as a distance counter's reader takes it:
// the catch-ups' distances spread over their stretches, the samples' speeds
// (unless the file gave its own: KeepSpeeds; a sample stamped with the time
// of the one before keeps the reader's) and the maximum of the speeds
// the samples then have into RecordingInfo. The riding time is the result's.
RiddenSteps RideImportSamples(int count, bool keepSpeeds);

// The riding time of a distance counter's import samples 0..Count-1 by
// RideImportSamples, in whole seconds; none where the samples made no
// distance (fewer than two, or a counter that never moved): there the
// reader's own speeds decide.
std::optional<int64_t> RiddenImportSeconds(int count, bool keepSpeeds);
