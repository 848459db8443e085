#pragma once
// Rides written point by point for the heart-rate zones and the slope and
// climb-rate charts: a hike with a hut stop between two tracks, a ride with
// a bike computer's auto-pauses, one whose chest strap drops out, one with a
// red light recorded with heart rates, and a climb at a constant 5 % with
// heights in whole metres; the zone seconds each must show, and the charts
// as neighbour samples give them.

#include "model/recording.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace zone_rides {

// One point as a device writes it.
struct Point {
  int seconds;  // from the start
  double metres;
  int altitude;
  int heartRate;  // 0: none written
  int track = 0;  // the track (segment) it belongs to
};

inline constexpr std::array<int32_t, 6> kLimits{120, 140, 141, 155, 156, 165};

// The zone 0..4 of a heart rate by kLimits, -1 between zones.
inline int ZoneOf(int heartRate) {
  const auto& l = kLimits;
  if (heartRate < l[0]) return 0;
  if (heartRate <= l[1]) return 1;
  if (heartRate >= l[2] && heartRate <= l[3]) return 2;
  if (heartRate >= l[4] && heartRate <= l[5]) return 3;
  return heartRate > l[5] ? 4 : -1;
}

// "hh:mm:ss" of the seconds of a day.
inline QString ClockText(int seconds) {
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The last point before the hut.
inline constexpr size_t kSummit = 360;

// A hike at 10-s points: up to a hut for an hour, the heart rate rising
// from 112 to 170; 75 minutes in the hut between the two tracks; an hour
// down at 100 to 125.
inline std::vector<Point> HikeWithHutStop() {
  std::vector<Point> points;
  double metres = 0;
  for (int s = 0; s <= 3600; s += 10, metres += 11) points.push_back({s, metres, 900 + s / 6, 112 + 58 * s / 3600, 0});
  const int back = 3600 + 75 * 60;
  for (int s = 0; s <= 3600; s += 10, metres += 12)
    points.push_back({back + s, metres, 1500 - s / 8, 100 + (s / 10) % 26, 1});
  return points;
}

// A ride at 1-s points with heart rates swinging from 118 to 172; at two
// stops the bike computer pauses and writes nothing for 270 s (after point
// 999) and 95 s (after point 2199).
inline std::vector<Point> AutoPausedRide() {
  std::vector<Point> points;
  int paused = 0;
  for (int r = 0; r <= 3000; ++r) {
    if (r == 1000) paused += 270;
    if (r == 2200) paused += 95;
    const int heartRate = 145 + static_cast<int>(std::lround(27 * std::sin(2 * std::numbers::pi * r / 700.0)));
    points.push_back({r + paused, 7.5 * r, 300 + r / 50, heartRate});
  }
  return points;
}

// The same ride without pauses, its chest strap sending nothing for 600
// points.
inline std::vector<Point> ChestStrapDropOut() {
  std::vector<Point> points = AutoPausedRide();
  for (size_t i = 0; i < points.size(); ++i) {
    points[i].seconds = int(i);
    if (i >= 1500 && i < 2100) points[i].heartRate = 0;
  }
  return points;
}

// A ride at 1-s points with a red light of 300 s recorded at the same place,
// the heart rate falling.
inline std::vector<Point> StopWithHeartRates() {
  std::vector<Point> points;
  double metres = 0;
  for (int s = 0; s <= 2400; ++s) {
    const bool standing = s > 1000 && s <= 1300;
    if (!standing) metres += 7.5;
    points.push_back({s, metres, 300, standing ? 150 - (s - 1000) / 10 : 125 + (s / 20) % 45});
  }
  return points;
}

// Each point's step to the next in the zone of its heart rate; none for a
// point without one, nor for the steps after the points given.
inline std::array<int32_t, 5> ZoneSeconds(const std::vector<Point>& points, std::initializer_list<int> gapsAfter = {}) {
  std::array<int32_t, 5> zones{};
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    if (std::find(gapsAfter.begin(), gapsAfter.end(), int(i)) != gapsAfter.end() || points[i].heartRate <= 0) continue;
    if (const int zone = ZoneOf(points[i].heartRate); zone >= 0)
      zones[size_t(zone)] += points[i + 1].seconds - points[i].seconds;
  }
  return zones;
}

// A ride north at 8 m/s up a constant 5 % grade for half an hour, heights
// in whole metres, a point every Step seconds.
inline std::vector<Point> ClimbAtFivePercent(int step) {
  std::vector<Point> points;
  for (int s = 0; s <= 1800; s += step) {
    const double metres = 8.0 * s;
    points.push_back({s, metres, static_cast<int>(std::lround(400 + 0.05 * metres)), 140});
  }
  return points;
}

// The climb-rate, slope and slope-per-kilometre charts of the loaded
// recording as neighbour samples give them: each pair of neighbours with
// different times (climb rate) or distances (slope) in its class, shares of
// all samples, kilometres summed in the samples' order.
inline std::array<QList<double>, 3> NeighbourCharts() {
  const int n = LastSample + 1;
  std::vector<int64_t> climb(26, 0), slope(26, 0);
  std::vector<double> km(31, 0.0);
  const auto round = [](double x) { return int64_t(x > 0 ? x + 0.5 : x < 0 ? x - 0.5 : 0); };
  for (int j = 1; j < n; ++j) {
    const int dt = Recording->Seconds[j] - Recording->Seconds[j - 1];
    const int da = Recording->Altitude[j] - Recording->Altitude[j - 1];
    if (dt != 0) {
      const int64_t c = round(da == 0 ? 0.0 : double(da) * 60.0 / dt);
      if (c >= 0 && c <= 51) ++climb[size_t(c / 2)];
    }
    const double dd = Recording->Distance[j] - Recording->Distance[j - 1];
    if (dd != 0) {
      const int64_t c = round(double(da) * 100.0 / (dd * 1000.0));
      if (c >= 0 && c <= 51) ++slope[size_t(c / 2)];
      if (c + 30 >= 0 && c + 30 <= 61) km[size_t((c + 30) / 2)] += dd;
    }
  }
  std::array<QList<double>, 3> charts;
  for (const int64_t c : climb) charts[0] << double(c) * 100.0 / n;
  for (const int64_t c : slope) charts[1] << double(c) * 100.0 / n;
  for (const double k : km) charts[2] << k;
  return charts;
}

}  // namespace zone_rides
