#pragma once
// Which stretches of a recording that made no distance were stops, as every
// reader takes it (the GPS readers' frame and the distance counters alike),
// so that one ride's riding time follows one rule whatever wrote it.
//
// A stretch without distance is decided by where its missed metres go. A
// fix held for a second or two, points without a position, a counter that
// stalled or counts in coarse units, a walk whose position registers only
// every few seconds: the rider went on, and the step that ends the stretch,
// or the few after it, make the metres up at the pace of the ride around
// it (over a stretch longer than a held fix where the rider sped up, the
// mean of the paces before and after it). The stretch was ridden, the
// steps that made it up ride with it at their joint pace. After a real
// stop nothing is made up (the steps after it are ordinary, or slower
// while starting): the stretch stood and only the ending step's own
// interval rode, however short the stop. At coarse
// samples that step and the one into the stop are partly standing too:
// each rides only what its distance needs starting up to the pace around it
// at about 1 m/s² or braking from it at about 2 m/s² (never less than its
// distance at that pace). Where the data
// cannot tell them apart, a stretch shorter than 5 s rides once half its
// missed metres are made up, a longer one only with three quarters of them:
// a stop that covers a whole interval and 5 s stands at any sampling. So no
// step is faster than the ride around it, and the riding time leaves out
// exactly the stops.

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

// The coarsest unit a distance counter counts in.
constexpr double kCounterUnitKm = 0.0101;

// True when Units (at least 1) lies within a thousandth of a whole number:
// a step that many units of a counter.
inline bool NearlyWhole(double units) {
  // Below 2^52 adding a half is exact, and the cut rounds to the nearest;
  // above it every double is whole. (A library call at every step beside
  // every stretch costs more than the whole rest.)
  const double nearest = units < 0x1p52 ? static_cast<double>(static_cast<int64_t>(units + 0.5)) : units;
  return std::abs(units - nearest) < 1e-3;
}

struct RiddenSteps {
  // The speed of the step that reached each sample, km/h: over its own
  // interval where it ended a stop, over the stretch where it caught up (the
  // stretch's samples share it); 0 at the first sample and while standing.
  std::vector<double> Kmh;
  // The distance at each sample: a catch-up's spread over its stretch by the
  // clock, as it was ridden; every other sample's as given.
  std::vector<double> Km;
  // The time of the steps at or above the moving level; a slower step
  // rides only its distance at the pace of the ride around it.
  double MovingSeconds = 0;
  double MaxKmh = 0;
};

// Clock: seconds of each sample, never falling (a day added where the clock
// passed midnight, a step back taken as no time; the distance of a step
// without time has no speed and rides no time). Km: the distance at each
// sample, never falling. A step slower than MovingLevelKmh stood but for its
// distance at the pace around it, so the net average never passes that pace;
// one slow step shorter than 5 s between two riding ones is the fixes' noise
// and rides (a stop spans two samples). One step over a pause of the device
// (more than one and a half of the interval nine in ten of its steps keep
// to: an auto-pause while the rider stood) that covers less than half its
// time's distance at the pace around it rides only its braking into the
// stop and its start; so does one step between riding ones, below half
// the pace of each and missing 5 s or more, that the steps after it do not
// make up (a stop shorter than the interval).
RiddenSteps DecideRiddenSteps(const std::vector<double>& clock, const std::vector<double>& km, double movingLevelKmh);

// The longest seconds between the samples at Clock that nine in ten of its
// steps keep to (0 without any): a step kPauseIntervals times longer spans a
// pause of the device.
double UsualIntervalSeconds(const std::vector<double>& clock);
constexpr double kPauseIntervals = 1.5;

// A sample's fix, degrees; NaN where the sample has none.
struct RiddenFix {
  double latitude;
  double longitude;
};

// True where the sample has a fix.
bool HasPosition(const RiddenFix& fix);
// The distance between two fixes along the earth, km.
double KmApart(const RiddenFix& a, const RiddenFix& b);
// The way from fix A to fix B on a plane around A, km east and north (near
// enough over the metres between a ride's samples).
struct WayKm {
  double east = 0, north = 0;
};
WayKm WayApart(const RiddenFix& a, const RiddenFix& b);
// Whether way B goes on from way A, turning by no more than the angle whose
// cosine is Cosine; any way goes on from none.
bool GoesOnWithin(const WayKm& a, const WayKm& b, double cosine);

// Km (the distance at each sample, measured between the fixes) without what
// a standing device's fix wandered. A standing receiver's fixes stay within
// 20 m of one another over a stop: a watch jitters by ±0.3 m, a phone or a
// receiver under trees jumps by up to 6 m each way from fix to fix, and all
// drift 10 to 20 m in half an hour, leaving such a circle only every few
// minutes. Within a circle of 20 m around a fix, the steps between the
// braking and the starting ones (those going on the rider's way in or out,
// to the nearest fix beside the circle that moved, within 60 degrees, and
// faster than a drift) got nowhere when they went to
// and fro (a path at least twice their farthest reach; beyond 2 m, turning
// back on at least three and a quarter of the steps: a rider turns back once
// at most) or drifted slower than a tenth of MovingLevelKmh: they stood and
// add no distance. Fixes that keep going one way got somewhere and keep
// their distance, however slow.
std::vector<double> WithoutStandingWander(const std::vector<double>& clock, const std::vector<double>& km,
                                          const std::vector<RiddenFix>& fixes, double movingLevelKmh);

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
