// A fix that jumps off the way and back leaves the distance with its whole
// detour at any sampling, while a rider's own turns, a hairpin, a
// switchback descent and a sprint, keep theirs.

#include <gtest/gtest.h>

#include "model/ridden_steps.h"
#include "model/ride_maximum.h"
#include "support/fixes_along_a_way.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

namespace {

// The rider along Way, the fixes at the samples Off lying Offset metres
// east of him.
const Way kEast = {{90, 1e6}};
Fixes Record(const Way& way, double seconds, double interval, const std::function<double(double)>& metres,
             const std::set<int>& off = {}, double offset = 0) {
  return RecordAlongWay(way, seconds, interval, metres, {},
                        [&off, offset](double, int k) { return off.count(k) ? offset : 0.0; });
}

// Fixes every Interval seconds at Places (metres east and north of a
// start), the truth with the fixes at Thrown in their true places.
Fixes Fixed(double interval, const std::vector<std::pair<double, double>>& places,
            const std::vector<std::pair<int, std::pair<double, double>>>& thrown) {
  const auto fixAt = [](const std::pair<double, double>& p) {
    return RiddenFix{48.1 + p.second / 111120.0, 11.5 + p.first / (111120.0 * std::cos(48.1 * std::numbers::pi / 180))};
  };
  std::vector<std::pair<double, double>> truth = places;
  for (const auto& [k, place] : thrown) truth[static_cast<std::size_t>(k)] = place;
  Fixes f;
  for (std::size_t k = 0; k < places.size(); ++k) {
    f.clock.push_back(interval * static_cast<double>(k));
    f.fixes.push_back(fixAt(places[k]));
    f.km.push_back(k == 0 ? 0.0 : f.km.back() + KmApart(f.fixes[k - 1], f.fixes[k]));
    if (k > 0) f.trueKm += KmApart(fixAt(truth[k - 1]), fixAt(truth[k]));
    f.trueKmAt.push_back(f.trueKm);
  }
  return f;
}

// Climbs at 12 km/h of 300 s between descents at 30 of 200 s, metres at
// second T.
double Hills(double t) {
  const double lap = 12 / 3.6 * 300 + 30 / 3.6 * 200, into = std::fmod(t, 500);
  return std::floor(t / 500) * lap + (into < 300 ? 12 / 3.6 * into : 12 / 3.6 * 300 + 30 / 3.6 * (into - 300));
}

// A way that bends by 25 degrees every 100 m, one way and then back.
Way Winding() {
  Way way;
  for (int k = 0; k < 200; ++k) way.push_back({25.0 * (k % 8 < 4 ? k % 8 : 8 - k % 8), 100});
  return way;
}

// F with the points at Samples left without a position (lines that did not
// read), the distance measured from the last fix as a GPS reader does.
Fixes WithoutPositions(Fixes f, const std::set<int>& samples) {
  for (const int k : samples) f.fixes[static_cast<std::size_t>(k)] = {std::nan(""), std::nan("")};
  std::size_t last = 0;
  for (std::size_t k = 1; k < f.fixes.size(); ++k) {
    f.km[k] = f.km[k - 1];
    if (!HasPosition(f.fixes[k])) continue;
    f.km[k] += KmApart(f.fixes[last], f.fixes[k]);
    last = k;
  }
  return f;
}

// F without the samples First..Last (a device pausing while the rider
// stands), the distance measured between the fixes kept.
Fixes Paused(Fixes f, std::size_t first, std::size_t last) {
  const auto from = static_cast<std::ptrdiff_t>(first), to = static_cast<std::ptrdiff_t>(last) + 1;
  f.clock.erase(f.clock.begin() + from, f.clock.begin() + to);
  f.fixes.erase(f.fixes.begin() + from, f.fixes.begin() + to);
  f.trueKmAt.erase(f.trueKmAt.begin() + from, f.trueKmAt.begin() + to);
  f.km.assign(f.fixes.size(), 0.0);
  for (std::size_t k = 1; k < f.fixes.size(); ++k) f.km[k] = f.km[k - 1] + KmApart(f.fixes[k - 1], f.fixes[k]);
  return f;
}

TEST(PositionJumpsTest, AFixOffTheWayAndBackLeavesItsDetourAtAnySampling) {
  // Standing from 600 to 900 s, then on at the same pace.
  const auto standing = [](double kmh) {
    return [kmh](double t) { return kmh / 3.6 * (t < 600 ? t : t < 900 ? 600 : t - 300); };
  };
  const Way winding = Winding();
  const struct {
    const char* name;
    Fixes fixes;
  } rows[] = {
      {"a walk at 5 km/h, 20-s fixes, one 100 m off", Record(kNorth, 1800, 20, SteadyAt(5), {45}, 100)},
      {"a walk at 5 km/h, 10-s fixes, three 60 m off", Record(kNorth, 1800, 10, SteadyAt(5), {90, 91, 92}, 60)},
      {"a run at 10 km/h, 20-s fixes, two 150 m off", Record(kNorth, 1800, 20, SteadyAt(10), {45, 46}, 150)},
      {"a ride at 25 km/h, 20-s fixes, one 200 m off", Record(kNorth, 1800, 20, SteadyAt(25), {45}, 200)},
      {"a ride at 25 km/h, 1-s fixes, one 40 m off", Record(kNorth, 1800, 1, SteadyAt(25), {900}, 40)},
      {"a swim at 3 km/h, 5-s fixes, one 30 m off", Record(kNorth, 1800, 5, SteadyAt(3), {180}, 30)},
      {"a run standing 5 minutes, 2-s fixes, three 175 m off while it stands",
       Record(kNorth, 1800, 2, standing(10), {370, 371, 372}, 175)},
      {"a walk standing 5 minutes, 20-s fixes, one 100 m off while it stands",
       Record(kNorth, 1800, 20, standing(5), {37}, 100)},
      // Fixes thrown off along the way: out by the jump and the rider's step,
      // back by the jump less it (80 m in 20 s on a 52-m pace), or the
      // other way round.
      {"a run at 9.4 km/h, 20-s fixes, two 130 m ahead on its way", Record(kEast, 1800, 20, SteadyAt(9.4), {45, 46}, 130)},
      {"a run at 9.4 km/h, 20-s fixes, two 130 m behind on its way",
       Record(kEast, 1800, 20, SteadyAt(9.4), {45, 46}, -130)},
      // A point without a position between the jump and the way back: it
      // hid the way back (before: 5.180 km for 5.000).
      {"a run at 10 km/h, 20-s fixes, two 150 m off, the next point without a position",
       WithoutPositions(Record(kNorth, 1800, 20, SteadyAt(10), {45, 46}, 150), {47})},
      // Fixes about a step off on a climb, among descents: the steps out
      // and back go no faster than the descents' (before: 9.195, 9.141 and
      // 9.107 km for 9.000).
      {"a climb at 12 km/h among descents at 30, 20-s fixes, one 150 m off", Record(kNorth, 1800, 20, Hills, {33}, 150)},
      {"a climb at 12 km/h among descents at 30, 20-s fixes, three 120 m off",
       Record(kNorth, 1800, 20, Hills, {32, 33, 34}, 120)},
      {"a climb at 12 km/h among descents at 30, 10-s fixes, two 80 m off", Record(kNorth, 1800, 10, Hills, {74, 75}, 80)},
      // Out and back about as fast as the ride goes while it stands
      // (before: 7.373 km for 7.083).
      {"a ride at 17 km/h standing 5 minutes, 20-s fixes, two 145 m off while it stands",
       Record(kNorth, 1800, 20, standing(17), {37, 38}, 145)},
      // Over a pause of the device: the step across it, 5 minutes without
      // a metre, is no pace of the rider's beside the jump (before: 3.651 km
      // for 3.500).
      {"a ride at 8.4 km/h standing 5 minutes, paused, 20-s fixes, the last before and two after 113 m off",
       Paused(Record(kNorth, 1800, 20, standing(8.4), {30, 45, 46}, 113), 31, 44)},
      // Right after another jump: the way back from that one is no step
      // of the rider's beside this one (before: 3.040 km for 2.900).
      {"a walk at 5.8 km/h, 20-s fixes, one 5 km off, the next on the way, the three after 97 m off",
       RecordAlongWay(kNorth, 1800, 20, SteadyAt(5.8), {},
                      [](double, int k) { return k == 40 ? 5000.0 : k >= 42 && k <= 44 ? 97.0 : 0.0; })},
      // A second jump over the first: its fix lies off by both, and the way
      // leaves it again as fast as the jumps go (before: the first jump's
      // fixes kept, 1.803 km for 1.650; at 10-s fixes 1.825).
      {"a swim at 3.3 km/h, 20-s fixes, two 100 m off, the next 200 m off",
       RecordAlongWay(kNorth, 1800, 20, SteadyAt(3.3), {},
                      [](double, int k) { return k == 45 || k == 46 ? 100.0 : k == 47 ? 200.0 : 0.0; })},
      {"a swim at 3.3 km/h, 10-s fixes, two 100 m off, the next 200 m off",
       RecordAlongWay(kNorth, 1800, 10, SteadyAt(3.3), {},
                      [](double, int k) { return k == 90 || k == 91 ? 100.0 : k == 92 ? 200.0 : 0.0; })},
      // Two jumps a fix apart, the second as the walker stands: the first
      // one's way back lies beside the second's way out, which goes no pace
      // of his (before: 2.350 km for 2.194).
      {"a walk at 5 km/h standing from 880 s, 20-s fixes, three 89 m ahead, then three 171 m off while it stands",
       RecordAlongWay(kEast, 1800, 20, [](double t) { return 5 / 3.6 * (t < 880 ? t : t < 1100 ? 880 : t - 220); }, {},
                      [](double, int k) { return k >= 40 && k <= 42 ? 89.0 : k >= 44 && k <= 46 ? -171.0 : 0.0; })},
      // A jump inside another while the runner stands: the middle fix lies
      // off the other way, and the way back from it is no step of his
      // beside the outer one.
      {"a run standing 5 minutes, 10-s fixes, three 175 m off while it stands, the middle one 15 m the other way",
       RecordAlongWay(kNorth, 1800, 10, standing(13.8), {},
                      [](double, int k) { return k == 74 || k == 76 ? 175.0 : k == 75 ? -15.0 : 0.0; })},
      // A fix 500 m off while the runner stands 44 s inside the jump's
      // steps: he braked in the step before it and rode on in the one after,
      // and the chord is what he went (before: his way at their pace over
      // the jump's time: 6.823 km for 6.731).
      {"a run at 13.8 km/h standing from 1110 to 1154 s, 20-s fixes, the one at 1140 s 500 m off",
       Record(kNorth, 1800, 20, [](double t) { return 13.8 / 3.6 * (t < 1110 ? t : t < 1154 ? 1110 : t - 44); },
              {57}, 500)},
      // The first fix after a pause of the device 1 km off: the walker
      // stood over the pause, so the chord is what he went, not his pace
      // over the jump's 100 s (before: 2.100 km for 2.012).
      {"a walk at 4.2 km/h standing from 580 to 655 s, paused, 20-s fixes, the first after the pause 1 km off",
       Paused(Record(kNorth, 1800, 20, [](double t) { return 4.2 / 3.6 * (t < 580 ? t : t < 655 ? 580 : t - 75); },
                     {33}, 1000),
              30, 32)},
      // A watch's fixes into a bend, one of them thrown on ahead past it:
      // the way out goes three times the runner's step, the way back is
      // short, so the two do not go beyond him alike, but they go farther
      // than he reaches over their time while the fixes beside them lie
      // his way apart (before: 1.067 km for 0.963; the import's maximum,
      // the way out laid over the steps before it, 26,6 km/h for 15,8).
      {"a run at 11 km/h into a bend, a watch's 20-s fixes, the one past it 116 m ahead",
       Fixed(20, {{0.0, 0.0}, {-19.0, 50.4}, {-50.0, 95.8}, {-88.1, 122.6}, {-144.2, 125.1}, {-237.4, -16.6},
                  {-223.8, 36.0}, {-268.9, -8.5}, {-305.6, -62.8}, {-327.2, -122.0}, {-358.7, -172.7},
                  {-404.1, -221.2}, {-449.4, -259.8}, {-482.5, -316.3}, {-511.3, -372.2}, {-529.8, -433.1},
                  {-565.0, -484.2}},
             {{5, {-186.4, 87.6}}})},
      // Three fixes thrown off past a hairpin: a span ending at the first of
      // them goes beyond the runner's reach too, but the jump is the one
      // over all three, found as their way out and back goes beyond him.
      {"a run at 10.5 km/h round a hairpin, a watch's 20-s fixes, the three past it 150 m off",
       Fixed(20, {{702.0, -1726.5}, {645.2, -1733.1}, {588.6, -1734.3}, {537.3, -1757.8}, {485.8, -1780.6},
                  {436.2, -1806.7}, {393.7, -1844.0}, {360.2, -1890.0}, {333.6, -1940.0}, {295.6, -1983.2},
                  {262.4, -2030.0}, {233.6, -2077.5}, {207.6, -2129.5}, {156.4, -2154.9}, {107.8, -2123.8},
                  {51.4, -2224.3}, {70.9, -2169.0}, {108.6, -2123.7}, {189.4, -1924.9}, {234.4, -1884.3},
                  {285.7, -1853.4}, {343.6, -1842.6}, {402.0, -1836.5}, {456.1, -1813.3}, {506.4, -1781.0},
                  {550.6, -1739.6}, {589.8, -1694.3}, {608.1, -1638.3}, {605.1, -1579.8}, {603.8, -1521.0},
                  {568.9, -1472.4}, {511.7, -1449.7}},
             {{15, {91.1, -2067.7}}, {16, {110.5, -2012.4}}, {17, {148.3, -1967.1}}})},
      // A fix thrown off as the runner stands or sets off: beside the
      // standing step neither the way out nor the way back goes beyond him
      // alike, but from a standstill the two go farther than he reaches
      // over their time (before: 5.199 km for 5.014, 3.200 for 3.111).
      {"a run at 11 km/h standing from 300 to 459 s, 20-s fixes, the one at 440 s 94 m off",
       Record(kNorth, 1800, 20, [](double t) { return 11 / 3.6 * (t < 300 ? t : t < 459 ? 300 : t - 159); }, {22}, 94)},
      {"a run at 10 km/h standing from 300 to 980 s, 20-s fixes, the first after it 100 m ahead",
       Record(kEast, 1800, 20, [](double t) { return 10 / 3.6 * (t < 300 ? t : t < 980 ? 300 : t - 680); }, {50}, 100)},
      // Three fixes off as a swimmer stops: the last of them and the way
      // back, beside the stop, go farther than he reaches, but they are the
      // end of the jump over all three.
      {"a swim at 3.8 km/h stopping at 713 s, 10-s fixes, the three before 45 m ahead",
       Record(kEast, 1800, 10, [](double t) { return 3.8 / 3.6 * (t < 713 ? t : t < 867 ? 713 : t - 154); },
              {68, 69, 70}, 45)},
      // On a winding way, and the first fixes of a ride.
      {"a run at 10 km/h on a winding way, 20-s fixes, two 130 m off", Record(winding, 1800, 20, SteadyAt(10), {44, 45}, 130)},
      {"a run at 10 km/h, 20-s fixes, the second and third 125 m off", Record(kNorth, 1800, 20, SteadyAt(10), {1, 2}, 125)},
      {"a run at 10 km/h, 20-s fixes, the last but one 125 m off", Record(kNorth, 1800, 20, SteadyAt(10), {89}, 125)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Fixes& f = row.fixes;
    ASSERT_GT(f.km.back() - f.trueKm, 0.05);
    const std::vector<double> km = WithoutPositionJumps(f.clock, f.km, f.fixes, 2);
    EXPECT_NEAR(km.back() * 1000, f.trueKm * 1000, 2);
    for (size_t i = 1; i < km.size(); ++i) EXPECT_GE(km[i], km[i - 1]);
    // Nor, where he went on over it, does a step of the jump outrun the
    // rider: the way out and back go at his pace, not at the jump's (from
    // fix to fix). Where he stood, when he stood is unknown.
    const auto fastest = [&f](const std::vector<double>& at) {
      double kmh = 0;
      for (size_t i = 1, last = 0; i < at.size(); ++i) {
        if (!HasPosition(f.fixes[i])) continue;
        kmh = std::max(kmh, (at[i] - at[last]) * 3600 / (f.clock[i] - f.clock[last]));
        last = i;
      }
      return kmh;
    };
    bool stood = false;
    for (size_t i = 1; i < f.trueKmAt.size(); ++i) stood = stood || f.trueKmAt[i] == f.trueKmAt[i - 1];
    if (!stood) {
      EXPECT_LE(fastest(km), 1.1 * fastest(f.trueKmAt));
    }
  }
}

TEST(PositionJumpsTest, ARidersOwnTurnsKeepTheirDistance) {
  // A hairpin: 300 m north, then straight back south.
  const Way hairpin = {{0, 300}, {180, 1e6}};
  // A switchback descent: legs of 120 m turning back and forth.
  Way switchbacks;
  for (int k = 0; k < 40; ++k) switchbacks.push_back({k % 2 ? 170.0 : 10.0, 120});
  switchbacks.push_back({0, 1e6});
  // A ride at 20 km/h that descends the switchbacks at 45 from 240 s to
  // 640 s, then climbs on at 12.
  const auto descent = [](double t) {
    return t < 240   ? 20 / 3.6 * t
           : t < 640 ? 20 / 3.6 * 240 + 45 / 3.6 * (t - 240)
                     : 20 / 3.6 * 240 + 5000 + 12 / 3.6 * (t - 640);
  };
  // A sprint at 40 for 20 s around a bend back south, on a 25-km/h ride.
  const Way bend = {{0, 2000}, {90, 30}, {180, 1e6}};
  const auto sprint = [](double t) {
    return 25 / 3.6 * t + (t < 280 ? 0 : t < 300 ? 15 / 3.6 * (t - 280) : 15 / 3.6 * 20);
  };
  // A corner sharper than a right angle.
  const Way corner = {{0, 1000}, {100, 1e6}};
  const Way winding = Winding();
  const double climbed = 11 / 3.6 * 1820;
  const Way switchback = {{-110, climbed}, {-120, 218}, {168.6, 237}, {33.8, 139}, {-103.5, 1e6}};
  const auto downTheSwitchback = [climbed](double t) {
    const double legs[] = {218, 237, 139};
    if (t <= 1820) return 11 / 3.6 * t;
    double metres = climbed;
    for (const double leg : legs) {
      if (t <= 1820 + 20 * (&leg - legs + 1)) return metres + leg * (t - 1820 - 20 * (&leg - legs)) / 20;
      metres += leg;
    }
    return metres + 279.0 / 20 * (t - 1880);
  };
  const struct {
    const char* name;
    Fixes fixes;
  } rows[] = {
      {"a hairpin at 25 km/h, 20-s fixes", Record(hairpin, 600, 20, SteadyAt(25))},
      {"a corner of 100 degrees at 25 km/h, 20-s fixes", Record(corner, 600, 20, SteadyAt(25))},
      {"a corner of 100 degrees at 25 km/h, 5-s fixes", Record(corner, 600, 5, SteadyAt(25))},
      {"a winding way at 30 km/h, 20-s fixes", Record(winding, 1800, 20, SteadyAt(30))},
      {"a winding way climbed at 12 km/h and descended at 30, 10-s fixes", Record(winding, 1800, 10, Hills)},
      {"a hairpin at 25 km/h, 10-s fixes", Record(hairpin, 600, 10, SteadyAt(25))},
      {"a hairpin at 10 km/h, 20-s fixes", Record(hairpin, 900, 20, SteadyAt(10))},
      {"a hairpin walked at 5 km/h, 5-s fixes", Record(hairpin, 900, 5, SteadyAt(5))},
      {"a switchback descent at 45 km/h, 20-s fixes", Record(switchbacks, 1200, 20, descent)},
      {"a switchback descent at 45 km/h, 5-s fixes", Record(switchbacks, 1200, 5, descent)},
      {"a switchback descent at 45 km/h, 1-s fixes", Record(switchbacks, 1200, 1, descent)},
      {"a sprint around a bend back, 20-s fixes", Record(bend, 600, 20, sprint)},
      {"a sprint around a bend back, 10-s fixes", Record(bend, 600, 10, sprint)},
      {"a sprint around a bend back, 1-s fixes", Record(bend, 600, 1, sprint)},
      // Down a switchback at 25 to 50 km/h at the end of a ride that
      // climbed at 11: the fixes at two corners lie between steps out and
      // back faster than the climb, but the way comes back less than half
      // of its step (it turns by 135°): they are no fixes thrown off.
      {"a switchback after a climb, fixes at its corners, 20-s fixes", Record(switchback, 1900, 20, downTheSwitchback)},
      // A watch's 10-s fixes down a way winding round tight bends at 45 to
      // 60 km/h: two steps at its fastest go farther than any step around
      // them, but the way beside them winds, and it is his own.
      {"a descent round tight bends, a watch's 10-s fixes",
       Fixed(10, {{-2408.7, 228.5}, {-2414.1, 229.2}, {-2462.3, 238.8}, {-2510.7, 252.1}, {-2563.8, 276.2},
                  {-2628.9, 345.5}, {-2705.7, 498.3}, {-2851.6, 595.8}, {-2936.7, 599.1}, {-3031.6, 567.8},
                  {-3095.3, 516.2}, {-3131.4, 443.4}, {-3120.6, 360.9}, {-3070.2, 292.8}, {-2997.9, 243.7},
                  {-2890.7, 198.0}, {-2772.3, 202.0}, {-2672.8, 269.3}, {-2657.1, 376.4}, {-2566.9, 481.8},
                  {-2465.3, 343.3}, {-2581.9, 335.8}, {-2526.2, 443.6}},
             {})},
      // A fix frozen for 50 s at 30 km/h as the way bends back, made up at
      // once: the catch-up and the steps after it go farther than the
      // rider's pace over their time and turn back, but the fixes held
      // before it are no stop of his.
      {"a ride's fix frozen 50 s round a bend, 10-s fixes",
       Fixed(10, {{0.0, 0.0},       {-32.7, 27.1},   {-61.2, 58.9},   {-86.6, 93.6},   {-113.1, 127.3},
                  {-138.1, 161.5},  {-161.5, 196.6}, {-187.7, 230.2}, {-218.5, 259.0}, {-253.2, 283.3},
                  {-288.0, 307.5},  {-321.8, 332.5}, {-358.6, 363.6}, {-421.1, 418.9}, {-487.6, 469.0},
                  {-542.6, 531.8},  {-571.9, 610.3}, {-609.4, 683.6}, {-684.9, 716.4}, {-693.2, 717.1},
                  {-693.2, 717.1},  {-693.2, 717.1}, {-693.2, 717.1}, {-693.2, 717.1}, {-816.7, 336.5},
                  {-739.9, 290.7},  {-639.4, 322.8}, {-578.7, 410.6}, {-585.9, 518.0}, {-615.7, 622.8},
                  {-610.3, 730.7}},
             {})},
      // A finish in a ride's last two 20-s fixes, at 42 and 50 km/h round a
      // hairpin after a climb at 10: the last fix lies beyond the climber's
      // reach as a jump's would, and nothing after it tells where he was.
      {"a finish round a hairpin in a ride's last two 20-s fixes",
       Fixed(20, {{-3099.2, 4276.3}, {-3078.8, 4325.2}, {-3072.2, 4376.4}, {-3079.1, 4426.3}, {-3083.5, 4439.2},
                  {-3083.4, 4439.0}, {-3092.6, 4460.3}, {-3110.9, 4507.2}, {-3127.5, 4557.1}, {-3144.4, 4614.6},
                  {-3156.4, 4665.9}, {-3170.9, 4734.6}, {-3304.6, 4928.4}, {-3403.5, 4669.5}},
             {})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Fixes& f = row.fixes;
    const std::vector<double> km = WithoutPositionJumps(f.clock, f.km, f.fixes, 2);
    EXPECT_NEAR(km.back(), f.km.back(), 1e-9);
  }
}

}  // namespace
