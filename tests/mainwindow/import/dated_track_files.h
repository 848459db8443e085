#pragma once
// Generated tracks with dated stamps, written as the four formats whose
// stamps carry their dates: GPX, TCX, PCX5 and Fugawi. A track is made of
// stretches recorded without a break; a fix may carry a date some days off
// its own (a logger writes fixes before it has the date) or no time at all
// (before it has the clock).

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// One fix of a generated track.
struct Fix {
  int64_t seconds;  // from the track's start
  double latitude, longitude;
  int altitude;
  int heartRate;
  bool timed = true;      // a logger's first fixes come before its clock
  int dateOffsetDays = 0;  // the date written lies this many days off the fix's own
};

// A stretch recorded without a break: Count fixes Step seconds apart from
// From, continuing from the fix before (the same place after a night).
struct Stretch {
  int64_t from;
  int count;
  int step;
};

// A track of stretches heading north-east from 47.5 N 11.0 E at Kmh(seconds)
// km/h; the height and the heart rate follow the clock.
std::vector<Fix> Track(const std::vector<Stretch>& stretches, const std::function<double(int64_t)>& kmh);

// A ride around 20 km/h and a hike around 3.6 km/h.
double Ride(int64_t t);
double Hike(int64_t t);

QDateTime Utc(int year, int month, int day, int hour, int minute);

// TcxWithSpeeds: a TCX whose points give the device's speed of Ride too.
enum class Written { Gpx, Tcx, TcxWithSpeeds, Pcx5, Fugawi };

// "tage.gpx", "tage.tcx", "tage.trk", "tage.fug".
QString WrittenName(Written written);
// The track as the format writes it, its clock starting at Start. GPX
// starts a segment and TCX a lap where a fix lies more than an hour after
// the one before.
QByteArray WrittenFile(Written written, const std::vector<Fix>& fixes, const QDateTime& start);
