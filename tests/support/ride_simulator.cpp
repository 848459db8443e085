/*
 * Rides a simulated rider along in tenth-second steps and then reads him through an imperfect
 * device at the wanted interval. SimulateRide lets Ride build the true motion, makes one position
 * fix per whole second, delays some of them through a table of lags, and writes the samples and
 * most of the truth in one pass. AddDeviceFaults then alters those samples with a random stream of
 * its own, and the remaining truth is read from the rider up to the last sample left. A seed
 * repeats its ride only while the order of the random draws stays the same, so a draw added in the
 * middle changes everything after it.
 */
#include "support/ride_simulator.h"

#include "model/ride_maximum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>

namespace {

// Entry k of each Rider series stands for the moment k * kStep, so entry 123 is 12.3 s.
constexpr double kStep = 0.1;                // seconds of the rider's clock
// A degree of longitude is shorter, so eastward offsets are divided by this times the cosine of
// the latitude.
constexpr double kMetresPerDegree = 111120;  // along a meridian
constexpr double kStartLatitude = 48.1;
constexpr double kStartLongitude = 11.5;
// Shared by the cadence and by the truth's riding seconds, which have to agree on what counts as
// moving.
constexpr double kRidingLevel = 2 / 3.6;  // m/s

// The same numbers from a seed on every platform (the standard
// distributions are the library's own).
class Random {
 public:
  // The multiplier is odd, so two different seeds never give the same starting state, and
  // neighbouring seeds start far apart.
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  // The top 53 bits of a draw fill a double's precision exactly, so the fraction runs from 0 up to
  // but not including 1.
  double Uniform(double low = 0, double high = 1) {
    return low + (high - low) * static_cast<double>(Next() >> 11) * 0x1.0p-53;
  }
  // Both ends can come up: for 1 to 3, a fraction of 0.99 gives 1 + int(2.97) = 3. The minimum
  // guards against rounding at the top.
  int Whole(int low, int high) { return std::min(high, low + static_cast<int>(Uniform() * (high - low + 1))); }
  bool Chance(double p) { return Uniform() < p; }
  // Box-Muller, at two draws a call. The lower limit on u keeps the logarithm finite when a draw
  // is 0, and the separate statement for u fixes which draw serves which part.
  double Normal() {
    const double u = std::max(Uniform(), 1e-300);
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * std::numbers::pi * Uniform());
  }
  // Equal ratios are equally likely, which favours short values: from 3 to 600, half the draws lie
  // below the square root of 1800, about 42. Low must be above 0.
  double LogUniform(double low, double high) { return std::exp(Uniform(std::log(low), std::log(high))); }

 private:
  // One SplitMix64 step: the state only counts up by a constant, and the shifts and
  // multiplications scramble a copy of it.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t state_;
};

// ProfileOf fills this by position, so reordering the fields changes what its numbers mean.
struct SportProfile {
  double cruiseLow, cruiseHigh;  // km/h
  double accelerate, brake;      // m/s²
  // At 0.09, a 5 % climb leaves 1 - 0.45 = 0.55 of the cruising speed and a 5 % descent gives 1.45
  // of it.
  double gradeEffect;            // speed factor lost per percent of grade
  double sprintFactor;
  double finishFactor;
  double turnRadius;  // metres, the tightest
};

SportProfile ProfileOf(SimSport sport) {
  switch (sport) {
    case SimSport::Ride:
      return {18, 32, 1.0, 2.0, 0.09, 1.5, 1.3, 40};
    case SimSport::Run:
      return {8, 14, 1.5, 2.0, 0.04, 1.3, 1.25, 15};
    case SimSport::Walk:
      return {3.5, 6, 1.0, 1.5, 0.04, 1.15, 1.1, 15};
    case SimSport::Swim:
      return {2.5, 4, 0.3, 0.5, 0, 1.2, 1.15, 30};
  }
  return {};
}

// All arguments arrive as doubles, so a pattern must use floating conversions even for counts
// (%.0f, never %d). Arguments the pattern does not use are ignored.
std::string Format(const char* pattern, double a, double b = 0, double c = 0) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, a, b, c);
  return text;
}

// The rider at every tenth of a second.
struct Rider {
  // Ride appends to every series once per step, so they are equally long and one index fits them
  // all.
  std::vector<double> metres;
  std::vector<double> speed;  // m/s
  std::vector<double> x, y;   // metres east and north of the start
  std::vector<char> standing;
  // Rounds to the nearest entry, as a division by 0.1 may land just under a whole number and
  // truncating would pick the entry before. Times outside the ride read the first or last entry;
  // the series must not be empty.
  double At(const std::vector<double>& series, double seconds) const {
    const auto k = static_cast<std::size_t>(std::clamp(std::lround(seconds / kStep), 0l, long(series.size()) - 1));
    return series[k];
  }
  bool StandsAt(double seconds) const {
    const auto k = static_cast<std::size_t>(std::clamp(std::lround(seconds / kStep), 0l, long(standing.size()) - 1));
    return standing[k] != 0;
  }
};

// Each pass records the state at t and then works out the one at t + kStep. Stops, sprints and the
// finish are placed on movingClock, which stands still while the rider brakes or stands, so a long
// pause does not use up riding time.
Rider Ride(Random& random, SimSport sport, std::vector<std::string>& events) {
  const SportProfile profile = ProfileOf(sport);
  const double cruise = random.Uniform(profile.cruiseLow, profile.cruiseHigh) / 3.6;
  const double moving = random.Uniform(900, 3600);
  events.push_back(Format("cruising at %.1f km/h for %.0f s of moving", cruise * 3.6, moving));
  // Climbs and descents along the way: grades of up to 8 % over 300 m to 2 km.
  std::vector<std::pair<double, double>> grades;  // (end metres, percent)
  // Lays out grades for three times the distance at cruising speed; should the rider get past
  // them, the last grade holds on. A swim draws the lengths but no grade.
  for (double at = 0; at < cruise * moving * 3;) {
    at += random.Uniform(300, 2000);
    grades.push_back({at, sport == SimSport::Swim ? 0.0 : random.Uniform(-8, 8)});
  }
  // Stops at moments of the moving time: mostly short, now and then a pause.
  struct Stop {
    double at, seconds;
  };
  std::vector<Stop> stops;
  const int count = random.Whole(0, 8);
  // A braced list is evaluated from left to right, so the moment is drawn before the length on
  // every compiler. Stops keep 60 s clear of both ends, and the ride therefore ends moving.
  for (int k = 0; k < count; ++k) stops.push_back({random.Uniform(60, moving - 60), random.LogUniform(3, 600)});
  if (random.Chance(0.1)) stops.push_back({random.Uniform(60, moving - 60), random.LogUniform(600, 4500)});
  // nextStop walks the list once, so it must be in order of time. A stop that fell due while the
  // rider was braking or standing begins right after that standstill, with a single step between
  // them not marked as standing.
  std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.at < b.at; });
  // Sprints of 10 to 30 s.
  std::vector<std::pair<double, double>> sprints;
  // Sprints may overlap, and their factors then multiply.
  if (sport != SimSport::Swim)
    for (int k = random.Whole(0, 3); k > 0; --k)
      sprints.push_back({random.Uniform(0, moving - 90), random.Uniform(10, 30)});

  Rider rider;
  double speed = 0, metres = 0, heading = random.Uniform(0, 2 * std::numbers::pi), curvature = 0;
  double x = 0, y = 0, movingClock = 0, standUntil = -1;
  std::size_t nextStop = 0, grade = 0;
  enum class Mode { Moving, Braking, Standing } mode = Mode::Moving;
  for (double t = 0;; t += kStep) {
    rider.metres.push_back(metres);
    rider.speed.push_back(speed);
    rider.x.push_back(x);
    rider.y.push_back(y);
    rider.standing.push_back(mode == Mode::Standing);
    if (mode == Mode::Moving && movingClock >= moving) break;
    if (mode == Mode::Moving && nextStop < stops.size() && movingClock >= stops[nextStop].at) mode = Mode::Braking;
    double next = speed;
    if (mode == Mode::Braking) {
      next = std::max(0.0, speed - profile.brake * kStep);
      if (next == 0) {
        mode = Mode::Standing;
        // The speed reaches 0 at t + kStep, so the stop counts from there: braking that ends in
        // the step from 100.0 s with a 5 s stop stands from 100.1 to 105.1 s.
        standUntil = t + kStep + stops[nextStop].seconds;
        events.push_back(Format("stop at %.1f s for %.1f s", t + kStep, stops[nextStop].seconds));
        ++nextStop;
      }
    } else if (mode == Mode::Standing) {
      next = 0;
      if (t + kStep >= standUntil) mode = Mode::Moving;
    } else {
      while (grade + 1 < grades.size() && metres > grades[grade].first) ++grade;
      // The limits matter on steep grades: a ride on 8 % would fall to 1 - 0.72 = 0.28 of its
      // cruising speed and is held at 0.35.
      double target = cruise * std::clamp(1 - profile.gradeEffect * grades[grade].second, 0.35, 2.0);
      for (const auto& [from, seconds] : sprints)
        if (movingClock >= from && movingClock < from + seconds) target *= profile.sprintFactor;
      if (movingClock >= moving - 60) target *= profile.finishFactor;
      // Approaches the target by at most one step's acceleration or braking and never overshoots
      // it. At 1.0 m/s² that is 0.1 m/s a step.
      next = target > speed ? std::min(target, speed + profile.accelerate * kStep)
                            : std::max(target, speed - profile.brake * kStep);
      movingClock += kStep;
    }
    // The mean of the speeds at both ends of the step; the truth's riding time judges each step by
    // this same mean.
    const double step = 0.5 * (speed + next) * kStep;
    speed = next;
    metres += step;
    // The way bends gently, never tighter than the sport's radius.
    curvature = std::clamp(0.995 * curvature + 0.02 / profile.turnRadius * random.Normal() * std::sqrt(step),
                           -1 / profile.turnRadius, 1 / profile.turnRadius);
    // Curvature is in radians per metre, so a standing rider keeps his heading. The heading runs
    // clockwise from north, which is why the sine goes to x (east) and the cosine to y (north).
    heading += curvature * step;
    x += step * std::sin(heading);
    y += step * std::cos(heading);
  }
  return rider;
}

// A smooth error of Sigma per axis: two first-order Gauss-Markov stages of
// the time constant in turn, scaled to their stationary spread.
class SmoothError {
 public:
  // Tau counts calls of Next, which SimulateRide makes once a second. For tau 30, a_ is about
  // 0.967 and the second stage spreads to about 5.48, so a sigma of 2 gives a scale_ of about
  // 0.365. a_ must stay declared before b_ and scale_, as members are initialised in that order
  // and both read it.
  SmoothError(double sigma, double tau, Random& random)
      : a_(std::exp(-1 / tau)), b_(std::sqrt(1 - a_ * a_)), scale_(sigma / std::sqrt((1 + a_ * a_) / (1 - a_ * a_))) {
    // Both stages start at their long-run spread, so the error has its full size from the first
    // second instead of growing from 0.
    u_ = random.Normal();
    e_ = random.Normal() * std::sqrt((1 + a_ * a_) / (1 - a_ * a_));
  }
  double Next(Random& random) {
    u_ = a_ * u_ + b_ * random.Normal();
    e_ = a_ * e_ + b_ * u_;
    return e_ * scale_;
  }

 private:
  double a_, b_, scale_, u_ = 0, e_ = 0;
};

double HeadingOf(Random& random) { return random.Uniform(0, 2 * std::numbers::pi); }

// Auto-pause: the samples at which the rider has stood 3 s or more are not
// recorded.
void PauseWhileStanding(SimulatedRide& ride, const Rider& rider) {
  std::vector<SimSample> kept;
  for (const SimSample& sample : ride.samples) {
    // Looks back over the 31 rider steps from 0 to 3.0 s, and one moving step among them keeps the
    // sample. The 1e-9 lets the summed-up 3.0 still take part.
    bool stood = true;
    for (double back = 0; back <= 3 + 1e-9 && stood; back += kStep) stood = rider.StandsAt(sample.seconds - back);
    if (stood && sample.seconds >= 3) continue;
    // Only the time beyond the normal interval counts as gap: at 1 s, a sample at 100 s followed
    // by one at 140 s adds 39 s.
    if (!kept.empty() && sample.seconds - kept.back().seconds > ride.device.interval + 1e-9) {
      ++ride.truth.gaps;
      ride.truth.gapSeconds += sample.seconds - kept.back().seconds - ride.device.interval;
      ride.events.push_back(Format("auto-pause from %.0f s to %.0f s", kept.back().seconds, sample.seconds));
    }
    kept.push_back(sample);
  }
  ride.samples = kept;
}

// The faults of jumps, restarts, glitches, auto-pause and two days, drawn
// from their own stream and laid over the samples.
void AddDeviceFaults(SimulatedRide& ride, const Rider& rider, Random random) {
  // Random comes by value, so no draw made here reaches the caller's stream. The steps build on
  // one another: auto-pause first, so the later indices are those of recorded samples, and
  // glitches after the restarts, so a glitched counter is not shifted by them.
  SimDevice& device = ride.device;
  // Every other seed, the sports taking turns, so that a few seeds hold
  // rides with and without faults of every sport.
  const uint32_t seed = ride.seed;
  // Seeds 1, 3, 6, 8, 9 and 11 take faults, while 2, 4, 5, 7, 10 and 12 take none. A sport met at
  // every fourth seed, such as 1, 5 and 9, thus alternates.
  if ((seed - 1) / 4 % 2 != seed % 2) {
    const auto some = [&](double p) { return random.Chance(p) ? random.Whole(1, 2) : 0; };
    device.jumps = some(0.3);
    device.restarts = random.Chance(0.2) ? 1 : 0;
    device.bootZeros = random.Chance(0.2);
    device.spikes = some(0.15);
    device.zeros = some(0.15);
    device.nans = some(0.15);
    device.negatives = some(0.15);
    device.unreadable = some(0.15);
    device.autoPause = random.Chance(0.2);
    // Read before auto-pause drops samples. It puts midnight 20 to 80 % into the ride, plus up to
    // a minute from rounding the start down: 3600 s with a draw of 0.5 starts at 84600 s, which is
    // 23:30.
    const double duration = ride.samples.back().seconds;
    // Whole minutes, as some files write the start.
    if (random.Chance(0.2)) device.startClock = 60 * std::floor((86400 - duration * random.Uniform(0.2, 0.8)) / 60);
    // Must follow all the draws above, the start clock included: it gives a seed of the faulty
    // half a jump when none of them hit.
    if (!HasDeviceFaults(device)) device.jumps = 1;
  }
  if (device.autoPause) PauseWhileStanding(ride, rider);
  std::vector<SimSample>& samples = ride.samples;
  const auto count = static_cast<int>(samples.size());
  // The index ranges below need room for a few samples at either end, so a very short recording
  // gets no more than auto-pause.
  if (count < 8) return;
  const double cosine = std::cos(kStartLatitude * std::numbers::pi / 180);

  for (int k = 0; k < device.jumps; ++k) {
    // The last fix moved is at most number count - 2, so at least one fix back on the track
    // follows. Two jumps may overlap, and their offsets then add up.
    const int from = random.Whole(1, count - 4), fixes = random.Whole(1, 3);
    const double off = random.Uniform(20, 200), heading = HeadingOf(random);
    for (int j = from; j < from + fixes; ++j) {
      samples[size_t(j)].latitude += off * std::cos(heading) / kMetresPerDegree;
      samples[size_t(j)].longitude += off * std::sin(heading) / (kMetresPerDegree * cosine);
    }
    ride.events.push_back(Format("%.0f fixes %.0f m off at %.0f s", fixes, off, samples[size_t(from)].seconds));
  }
  for (int k = 0; k < device.restarts; ++k) {
    const int from = random.Whole(count / 10, count * 9 / 10);
    // Copied before the loop, whose first pass sets this very sample to 0; the later ones go on
    // counting from there.
    const double counted = samples[size_t(from)].metres;
    for (int j = from; j < count; ++j) samples[size_t(j)].metres -= counted;
    ride.events.push_back(Format("counter restarted at %.0f s after %.0f m", samples[size_t(from)].seconds, counted));
  }
  if (device.bootZeros) {
    for (int j = 0; j < 3; ++j) samples[size_t(j)].metres = samples[size_t(j)].kmh = 0;
    ride.events.push_back("counter and speed 0 in the first three samples");
  }
  // Glitches anywhere but the first sample and the boot samples.
  const int first = device.bootZeros ? 3 : 1;
  const double unit = device.counterUnit;
  // Draws a sample for each glitch, possibly the same one twice. A later change then works on what
  // the earlier one left: a spike made negative reads -4,000,000 m.
  const auto glitch = [&](int times, const char* what, const std::function<void(SimSample&)>& change) {
    for (int k = 0; k < times; ++k) {
      SimSample& s = samples[size_t(random.Whole(first, count - 1))];
      change(s);
      ride.events.push_back(Format(what, s.seconds));
    }
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  glitch(device.spikes, "spike at %.0f s", [](SimSample& s) {
    s.metres = 4e6;
    s.kmh = 2000;
    s.latitude += 5;
  });
  glitch(device.zeros, "0 at %.0f s", [](SimSample& s) { s.metres = s.kmh = s.latitude = s.longitude = 0; });
  glitch(device.nans, "NaN at %.0f s", [&](SimSample& s) { s.metres = s.kmh = s.latitude = s.longitude = nan; });
  // The minimum of one unit and 1 km/h makes a counter or speed of 0 truly negative, instead of a
  // -0 that compares equal to 0.
  glitch(device.negatives, "negative at %.0f s", [&](SimSample& s) {
    s.metres = -std::max(s.metres, unit);
    s.kmh = -std::max(s.kmh, 1.0);
  });
  glitch(device.unreadable, "unreadable line at %.0f s", [](SimSample& s) { s.unreadable = true; });

  SimTruth& truth = ride.truth;
  truth.days = device.startClock + samples.back().seconds >= 86400 ? 2 : 1;
  if (device.startClock != SimDevice().startClock)
    ride.events.push_back(Format("clock starting at %02.0f:%02.0f, %.0f day(s)", std::floor(device.startClock / 3600),
                                 std::fmod(std::floor(device.startClock / 60), 60), truth.days));
}

}  // namespace

// Holds, freezes and counter stalls do not count here. Any start clock other than the default
// does, as that is how a ride over midnight is told.
bool HasDeviceFaults(const SimDevice& d) {
  return d.jumps > 0 || d.restarts > 0 || d.bootZeros || d.spikes > 0 || d.zeros > 0 || d.nans > 0 || d.negatives > 0 ||
         d.unreadable > 0 || d.autoPause || d.startClock != SimDevice().startClock;
}

const char* SimSportName(SimSport sport) {
  switch (sport) {
    case SimSport::Ride:
      return "ride";
    case SimSport::Run:
      return "run";
    case SimSport::Walk:
      return "walk";
    case SimSport::Swim:
      return "swim";
  }
  return "?";
}

// Interval must be above 0. The ride and the device's basic traits do not depend on it, so one
// seed and sport can be compared at several intervals.
SimulatedRide SimulateRide(uint32_t seed, SimSport sport, double interval) {
  SimulatedRide ride;
  ride.seed = seed;
  ride.sport = sport;
  Random random(seed * 16 + static_cast<uint32_t>(sport));
  const Rider rider = Ride(random, sport, ride.events);
  const double end = (rider.metres.size() - 1) * kStep;

  SimDevice& device = ride.device;
  device.interval = interval;
  device.gpsSigma = random.Uniform(1.5, 3);
  device.gpsTau = random.Uniform(20, 60);
  device.standingJitter = random.Chance(0.5) ? random.Uniform(0.05, 0.3) : 0;
  device.holdsPerHour = random.Chance(0.5) ? random.Uniform(20, 400) : 0;
  device.freezes = random.Chance(0.3) ? random.Whole(1, 2) : 0;
  device.counterUnit = random.Chance(0.5) ? 10 : 1;
  device.counterStalls = random.Chance(0.3) ? random.Whole(1, 2) : 0;

  // The fix of each whole second, and how far behind the device shows it.
  const auto seconds = static_cast<std::size_t>(std::floor(end)) + 1;
  std::vector<double> fixX(seconds), fixY(seconds);
  // How many seconds old the fix shown at each second is; 0 shows the current one.
  std::vector<int> lag(seconds, 0);
  SmoothError errorX(device.gpsSigma, device.gpsTau, random), errorY(device.gpsSigma, device.gpsTau, random);
  double ex = 0, ey = 0, wanderX = 0, wanderY = 0;
  // Metres per second: 10 to 20 m over half an hour.
  double drift = random.Uniform(10, 20) / 1800, driftHeading = random.Uniform(0, 2 * std::numbers::pi);
  for (std::size_t s = 0; s < seconds; ++s) {
    double jitterX = 0, jitterY = 0;
    // While he stands the smooth errors are not advanced, so ex and ey keep their last values;
    // only the wander and the jitter move the fix.
    if (rider.StandsAt(double(s))) {
      // A standing receiver holds its error and wanders slowly from it.
      driftHeading += 0.05 * random.Normal();
      wanderX += drift * std::sin(driftHeading);
      wanderY += drift * std::cos(driftHeading);
      jitterX = device.standingJitter * random.Normal();
      jitterY = device.standingJitter * random.Normal();
    } else {
      ex = errorX.Next(random);
      ey = errorY.Next(random);
      // Once he moves, the wander fades instead of vanishing, which would make the track jump:
      // with a gpsTau of 30, some 37 % is left after 30 s.
      wanderX *= std::exp(-1 / device.gpsTau);
      wanderY *= std::exp(-1 / device.gpsTau);
    }
    fixX[s] = rider.At(rider.x, double(s)) + ex + wanderX + jitterX;
    fixY[s] = rider.At(rider.y, double(s)) + ey + wanderY + jitterY;
  }
  // False also when the span runs past the last whole second, so the caller may then index lag up
  // to its end.
  const auto movesThrough = [&](std::size_t from, std::size_t to) {
    for (std::size_t s = from; s <= to && s < seconds; ++s)
      if (rider.StandsAt(double(s))) return false;
    return to < seconds;
  };
  // A hold or a freeze is made up at a sample of the ride; one lasting to
  // its end never wrote the fixes the truth holds.
  const double lastSample = std::floor(end / interval + 1e-9) * interval;
  // The first second without lag must not lie after the last sample. With samples every 5 s up to
  // 1000 s, a lag may last through 999 s but not through 1000 s.
  const auto madeUpBy = [&](std::size_t lastLagged) { return double(lastLagged + 1) <= lastSample + 1e-9; };
  const double hours = end / 3600;
  for (int k = static_cast<int>(std::lround(device.holdsPerHour * hours)); k > 0; --k) {
    // All three values are drawn before a hold can be turned down, so a rejected one uses up as
    // many draws as an accepted one. It is not tried again, which makes holdsPerHour an upper
    // rate.
    const int held = random.Whole(1, 3), madeUp = random.Whole(1, 4);
    const auto from = static_cast<std::size_t>(random.Uniform(1, double(seconds)));
    const std::size_t lagging = static_cast<std::size_t>(std::lround((madeUp - 1) * interval));
    if (!movesThrough(from, from + held + lagging + 1) || !madeUpBy(from + held + lagging)) continue;
    // One hold at a time: the next begins once the last is made up.
    bool free = true;
    for (std::size_t s = from; s <= from + held + lagging + 1; ++s) free = free && lag[s] == 0;
    if (!free) continue;
    // The lag first grows by 1 a second, which repeats one fix, and then stays level, which
    // replays the fixes late. Held 2 and made up 3 samples later at 5 s, from 100 s: seconds 101
    // and 102 show the fix of 100, seconds 103 to 112 those of 101 to 110, and 113 is current
    // again.
    for (int u = 1; u <= held; ++u) lag[from + u] = std::max(lag[from + u], u);
    for (std::size_t u = 1; u <= lagging; ++u) lag[from + held + u] = std::max(lag[from + held + u], held);
    ride.events.push_back(
        Format("fix held at %.0f s for %.0f s, made up %.0f samples later", double(from), held, madeUp));
  }
  for (int k = 0; k < device.freezes; ++k) {
    const int frozen = random.Whole(10, 60);
    const auto from = static_cast<std::size_t>(random.Uniform(1, double(seconds)));
    if (!movesThrough(from, from + frozen) || !madeUpBy(from + frozen)) continue;
    // The lag grows as fast as the time, so every second shows the fix of From until the freeze
    // ends at once. Where it meets a hold or another freeze, the larger lag, and so the older fix,
    // wins.
    for (int u = 1; u <= frozen; ++u) lag[from + u] = std::max(lag[from + u], u);
    ride.events.push_back(Format("fix frozen at %.0f s for %.0f s", double(from), frozen));
  }
  std::vector<std::pair<double, double>> stalls;
  for (int k = 0; k < device.counterStalls; ++k) {
    const double from = random.Uniform(1, end), stalled = random.Uniform(5, 60);
    // A stalled counter catches up at a sample of the ride; one stalled to
    // its end never wrote the metres at all.
    if (from + stalled + interval > end) continue;
    stalls.push_back({from, stalled});
    ride.events.push_back(Format("counter stalled at %.0f s for %.0f s", from, stalled));
  }

  SimTruth& truth = ride.truth;
  // The sample at 0 s is the one added: 1003 s at 5 s intervals gives 201 samples.
  const auto count = static_cast<std::size_t>(std::floor(end / interval + 1e-9)) + 1;
  const double cosine = std::cos(kStartLatitude * std::numbers::pi / 180);
  for (std::size_t j = 0; j < count; ++j) {
    const double t = j * interval;
    const auto s = static_cast<std::size_t>(std::lround(t));
    const std::size_t shown = s - std::min<std::size_t>(s, std::size_t(lag[std::min(s, seconds - 1)]));
    SimSample sample;
    sample.seconds = t;
    sample.latitude = kStartLatitude + fixY[shown] / kMetresPerDegree;
    sample.longitude = kStartLongitude + fixX[shown] / (kMetresPerDegree * cosine);
    double counted = rider.At(rider.metres, t);
    // While stalled, the counter shows the metres of the stall's start; the first sample after it
    // shows the full distance again.
    for (const auto& [from, stalled] : stalls)
      if (t >= from && t < from + stalled) counted = std::min(counted, rider.At(rider.metres, from));
    // Whole units, rounded down: 1234.6 m reads 1230 at a unit of 10. The 1e-9 keeps an exact
    // multiple from dropping a unit through rounding.
    sample.metres = std::floor(counted / device.counterUnit + 1e-9) * device.counterUnit;
    sample.kmh = std::round(rider.At(rider.speed, t) * 36) / 10;
    // Taken from the rider and not from sample.kmh, so it is independent of the speed sensor.
    sample.cadence = rider.At(rider.speed, t) >= kRidingLevel ? 85 : 0;
    ride.samples.push_back(sample);
    // Gathered before AddDeviceFaults runs, so a spike of 2000 km/h never gets into the truth.
    truth.sensorMaxKmh = std::max(truth.sensorMaxKmh, sample.kmh);
    if (j > 0) {
      truth.sensorMetres += sample.kmh / 3.6 * interval;
      const double before = t - interval;
      // Straight lines between true positions, which cut the bends and so come out no longer than
      // the way ridden, apart from rounding.
      truth.chordMetres += std::hypot(rider.At(rider.x, t) - rider.At(rider.x, before),
                                      rider.At(rider.y, t) - rider.At(rider.y, before));
    }
  }
  // The maximum over the span the program holds one over: from each sample
  // to the first one at least that many seconds (and one interval) and
  // metres on; the span's end only moves on as its start does.
  {
    const double spanSeconds = std::max(kMaximumSpanSeconds, interval);
    std::size_t k = 0;
    for (std::size_t j = 0; j < count; ++j) {
      const double from = rider.At(rider.metres, j * interval);
      // k never moves back, so the search stays linear in the samples. A later start cannot reach
      // its span at an earlier end, as time and metres only grow.
      k = std::max(k, j + 1);
      while (k < count && ((k - j) * interval < spanSeconds - 1e-9 ||
                           rider.At(rider.metres, k * interval) - from < kMaximumSpanKm * 1000))
        ++k;
      // No sample is left to end this span, and the spans of later starts would be shorter still.
      if (k == count) break;
      truth.maxKmh = std::max(truth.maxKmh, (rider.At(rider.metres, k * interval) - from) * 3.6 / ((k - j) * interval));
    }
  }
  AddDeviceFaults(ride, rider, Random(seed * 16 + static_cast<uint32_t>(sport) + 0x5A17F00Du));
  // Read after the faults, as auto-pause may have removed samples; what follows covers the rider
  // only up to the last one left.
  truth.duration = ride.samples.back().seconds;
  truth.metres = rider.At(rider.metres, truth.duration);
  const auto last = static_cast<std::size_t>(std::lround(truth.duration / kStep));
  for (std::size_t k = 0; k < last; ++k)
    if (0.5 * (rider.speed[k] + rider.speed[k + 1]) >= kRidingLevel) truth.ridingSeconds += kStep;
  // All the rest, so slow braking and starting below 2 km/h count as standing here, though the
  // stops below go by the standing flags alone.
  truth.standingSeconds = truth.duration - truth.ridingSeconds;
  // A standstill the samples see: two of them or more within it.
  for (std::size_t k = 0; k <= last;) {
    if (!rider.standing[k]) {
      ++k;
      continue;
    }
    std::size_t e = k;
    while (e + 1 <= last && rider.standing[e + 1]) ++e;
    const double from = k * kStep, to = e * kStep;
    // Counts the sample times within the standstill. At 5 s intervals, 101 to 112 s holds 105 and
    // 110, so 22 - 21 + 1 = 2 and it is a stop; 101 to 109 s holds only 105 and is not.
    const double samplesWithin = std::floor(to / interval + 1e-9) - std::ceil(from / interval - 1e-9) + 1;
    if (samplesWithin >= 2) ++truth.stops;
    k = e + 1;
  }
  return ride;
}

// The events follow in the order they were added, grouped by kind and not sorted by time. Jumps,
// restarts and glitches show up only there, not in the first line.
std::string DescribeRide(const SimulatedRide& ride) {
  const SimDevice& d = ride.device;
  const SimTruth& t = ride.truth;
  char text[600];
  std::snprintf(text, sizeof text,
                "seed %u, %s at %.0f-s samples: GPS sigma %.1f m tau %.0f s, standing jitter %.2f m, %.0f holds an "
                "hour, counter unit %.0f m; truth: %.0f s of which %.1f s riding, %d stops (%.1f s standing), "
                "%.1f m ridden, %.1f m between the true fixes, max %.2f km/h, %d auto-pause gaps of %.0f s\n",
                ride.seed, SimSportName(ride.sport), d.interval, d.gpsSigma, d.gpsTau, d.standingJitter, d.holdsPerHour,
                d.counterUnit, t.duration, t.ridingSeconds, t.stops, t.standingSeconds, t.metres, t.chordMetres,
                t.maxKmh, t.gaps, t.gapSeconds);
  std::string description = text;
  for (const std::string& event : ride.events) description += "  " + event + "\n";
  return description;
}
