// A device's distance counter as every reader that counts one reads it,
// imported, shown on the "Standzeiten" sheet and stored with "Übernehmen":
// a finish ridden faster than the ride counts and makes the maximum; a
// counter that restarts, or boots with a few samples of 0, costs neither
// distance nor riding time; a first value far above the later ones, followed
// by a spike, is no distance and no maximum.

#include <gtest/gtest.h>

#include "counter_ride_files.h"
#include "gps_ride_files.h"
#include "ride_figures_check.h"
#include "ride_import_test.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The counter (km) and the device's speed (km/h) of each sample, StepSeconds
// apart.
struct Counter {
  int stepSeconds = 20;
  std::vector<double> km;
  std::vector<double> kmh;
};

// A ride at Kmh for Steps samples after the first, then at FinishKmh for
// FinishSteps more.
Counter Ride(int stepSeconds, double kmh, int steps, double finishKmh = 0, int finishSteps = 0) {
  Counter c;
  c.stepSeconds = stepSeconds;
  c.km.push_back(0);
  c.kmh.push_back(0);
  for (int i = 1; i <= steps + finishSteps; ++i) {
    const double speed = i <= steps ? kmh : finishKmh;
    c.km.push_back(c.km.back() + speed * stepSeconds / 3600);
    c.kmh.push_back(speed);
  }
  return c;
}

std::vector<CounterSample> Samples(const Counter& c) {
  std::vector<CounterSample> samples;
  for (size_t i = 0; i < c.km.size(); ++i) samples.push_back({int(i) * c.stepSeconds, c.km[i], c.kmh[i]});
  return samples;
}

// A TCX point of the shared writer: no position, the counter in metres.
struct TcxPoint {
  double seconds;
  double latitude = 0;
  double longitude = 0;
  double metres;
  double kmh;
  bool positioned = false;
};

QByteArray Tcx(const Counter& c, bool speeds) {
  std::vector<TcxPoint> points;
  for (size_t i = 0; i < c.km.size(); ++i)
    points.push_back({double(i) * c.stepSeconds, 0, 0, c.km[i] * 1000, c.kmh[i], false});
  return gps_files::TcxFile(points, c.stepSeconds, speeds, false);
}

struct Reader {
  const char* name;
  const char* file;
  std::function<QByteArray(const Counter&)> write;
  bool tenMetres;  // the file holds whole 10 m
};

const Reader kReaders[] = {
    {"TCX", "fahrt.tcx", [](const Counter& c) { return Tcx(c, false); }, false},
    {"TCX with speeds", "fahrt.tcx", [](const Counter& c) { return Tcx(c, true); }, false},
    {"CM", "tour.txt", [](const Counter& c) { return counter_files::CmFile(Samples(c)); }, false},
    {"HACtronic TUR", "tour.tur", [](const Counter& c) { return counter_files::TurFile(Samples(c)); }, true},
    {"Suunto SDF", "log.sdf", [](const Counter& c) { return counter_files::SdfFile(Samples(c)); }, false},
    {"Suunto STE", "log.ste", [](const Counter& c) { return counter_files::SteFile(Samples(c)); }, false},
    {"Fugawi", "fugawi.txt", [](const Counter& c) { return counter_files::FugawiFile(Samples(c)); }, false},
    {"iBike", "ibike.csv", [](const Counter& c) { return counter_files::IBikeFile(Samples(c), c.stepSeconds); },
     false},
    {"column text", "export.txt", [](const Counter& c) { return counter_files::ColumnTextFile(Samples(c)); }, false},
    {"record table", "tabelle.txt", [](const Counter& c) { return counter_files::RecordTableFile(Samples(c)); },
     true},
    {"TRP", "tour.trp", [](const Counter& c) { return counter_files::TrpFile(Samples(c)); }, true},
};

// What the file holds of a distance: whole 10 m where the layout counts so.
double Written(const Reader& reader, double km) {
  return reader.tenMetres ? counter_files::TenMetreUnits(km) / 100.0 : km;
}

class CounterFinishesAndRestartsTest : public RideImportTest {
 protected:
  // Imports the reader's file of the counter; checks that the figures agree
  // and that the tour stored holds the distance and the maximum shown.
  // RIDE_FIGURES_REPORT prints the figures of each row.
  RideFigures Import(const Reader& reader, const Counter& c, const char* row) {
    const RideFigures f = ImportShowAndStore(QLatin1String(reader.file), reader.write(c));
    if (std::getenv("RIDE_FIGURES_REPORT"))
      std::printf("%-15s | %-40s | %9.3f km | max %10.2f | %s of %s\n", reader.name, row, f.Distance, f.MaxSpeed,
                  f.MovingTime.toLatin1().constData(), f.Duration.toLatin1().constData());
    ExpectRideFiguresAgree(f);
    EXPECT_TRUE(f.StoredRead);
    EXPECT_NEAR(f.Stored.Distance, f.Distance, 0.006);
    EXPECT_NEAR(f.Stored.MaxSpeed, f.MaxSpeed, 0.006);
    return f;
  }

  // The counter restarted in C: its figures against the ride's Without the
  // restart, within DistanceKm and one sample's riding.
  void ImportAsWithout(const Reader& reader, const Counter& c, const RideFigures& without, double distanceKm,
                       const char* row) {
    const RideFigures f = Import(reader, c, row);
    EXPECT_NEAR(f.Distance, without.Distance, distanceKm);
    EXPECT_NEAR(SecondsOf(f.MovingTime), SecondsOf(without.MovingTime), c.stepSeconds);
  }
};

// An hour's climb at 10 km/h at 20-s samples ending in three samples at
// 40 km/h, and half an hour at 15 km/h at 10-s samples ending in three at
// 50 km/h. The finish was ridden: it counts in the distance and makes the
// maximum.
TEST_F(CounterFinishesAndRestartsTest, AFastFinishIsRiddenInEveryCounterReader) {
  const struct {
    const char* name;
    Counter counter;
    double finishKmh;
  } rides[] = {
      {"a climb ending at 40 km/h", Ride(20, 10, 180, 40, 3), 40},
      {"a ride ending at 50 km/h", Ride(10, 15, 180, 50, 3), 50},
  };
  for (const Reader& reader : kReaders) {
    for (const auto& ride : rides) {
      SCOPED_TRACE(std::string(reader.name) + ", " + ride.name);
      const RideFigures f = Import(reader, ride.counter, ride.name);
      EXPECT_NEAR(f.Distance, Written(reader, ride.counter.km.back()), 0.006);
      // Within one 10-m unit over a sample of the finish's speed.
      EXPECT_NEAR(f.MaxSpeed, ride.finishKmh, 36.0 / ride.counter.stepSeconds + 0.01);
      if (HasFatalFailure()) return;
    }
  }
}

// A counter that restarts from 0 after 0,1, 0,2 and 0,3 km, in the middle
// of the ride, and with three samples of 0 while it boots: 5,8 km at
// 18 km/h in 20-s samples. Distance and riding time are the ride's own, as
// if the device had not restarted.
TEST_F(CounterFinishesAndRestartsTest, ARestartCostsNeitherDistanceNorRidingInEveryCounterReader) {
  const Counter steady = Ride(20, 18, 58);
  const struct {
    const char* name;
    int at;    // the first sample of the new count
    int boot;  // samples of 0 before it counts again, the first included
  } restarts[] = {
      {"a restart after 0,1 km", 2, 1},        {"a restart after 0,2 km", 3, 1},
      {"a restart after 0,3 km", 4, 1},        {"a restart in the middle", 30, 1},
      {"three boot samples of 0 after 0,3 km", 4, 3}, {"three boot samples of 0 in the middle", 30, 3},
  };
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    const RideFigures without = Import(reader, steady, "without a restart");
    ASSERT_NEAR(without.Distance, Written(reader, steady.km.back()), 0.006);
    for (const auto& restart : restarts) {
      SCOPED_TRACE(restart.name);
      Counter c = steady;
      const int counting = restart.at + restart.boot - 1;  // the counter's 0 again
      for (int i = restart.at; i < int(c.km.size()); ++i) c.km[size_t(i)] = 0.1 * std::max(0, i - counting);
      const RideFigures f = Import(reader, c, restart.name);
      EXPECT_NEAR(f.Distance, without.Distance, 0.006);
      EXPECT_EQ(f.MovingTime, without.MovingTime);
      EXPECT_LE(f.MaxSpeed, without.MaxSpeed + 0.01);
      if (HasFatalFailure()) return;
    }
  }
}

// Half an hour's swim at 3,1 km/h in 5-s samples, counted in whole 10 m:
// the counter rises every second or third sample. Restarting there, at
// each phase of its rises, costs no riding time: the steps around the
// restart stay whole units, not a counter's half unit that lets the
// stretches of the ride near it read as stops.
TEST_F(CounterFinishesAndRestartsTest, ACoarseCounterRestartingOnASlowSwimCostsNoRidingInEveryCounterReader) {
  Counter steady = Ride(5, 3.1, 360);
  const auto units = [](double km) { return std::floor(km * 100 + 1e-9) / 100; };
  Counter coarse = steady;
  for (double& km : coarse.km) km = units(km);
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    const RideFigures without = Import(reader, coarse, "a coarse counter without a restart");
    for (int at = 225; at < 228; ++at) {
      SCOPED_TRACE("restart at sample " + std::to_string(at));
      Counter c = coarse;
      for (size_t i = size_t(at); i < c.km.size(); ++i) c.km[i] = units(steady.km[i] - steady.km[size_t(at)]);
      // Each count loses the part of a unit it holds at its end; the last
      // samples' held unit at the end is one sample's riding at most.
      ImportAsWithout(reader, c, without, 0.011, "a coarse counter restarting");
      if (HasFatalFailure()) return;
    }
  }
}

// A rider at 28,6 km/h in 20-s samples who stands through one sample,
// starts, and whose counter restarts on the sample after the start: the
// count that rose every sample is no coarse one whose restart waits for a
// unit, and the start before it stands for no more than it did without
// the restart.
TEST_F(CounterFinishesAndRestartsTest, ARestartRightAfterAStartCostsNoRidingInEveryCounterReader) {
  Counter stopping = Ride(20, 28.6, 120);
  const double start = 0.042;  // km the start rode in its sample
  for (size_t i = 31; i < stopping.km.size(); ++i)
    stopping.km[i] = stopping.km[29] + start + (double(i) - 31) * 28.6 * 20 / 3600;
  stopping.km[30] = stopping.km[29];
  stopping.kmh[30] = 0;
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    const RideFigures without = Import(reader, stopping, "a stop of one sample");
    Counter c = stopping;
    for (size_t i = 32; i < c.km.size(); ++i) c.km[i] = stopping.km[i] - stopping.km[32];
    // The restart's own step is lost beyond the start's pace (at most a
    // step of the ride).
    ImportAsWithout(reader, c, without, 0.16, "a restart after its start");
    if (HasFatalFailure()) return;
  }
}

// A first value 1 km above the count, then a spike of 4.000 km, on a ride of
// 19,9 km at 18 km/h in 20-s samples: neither is distance (the two samples
// they stand for may be lost), nor does either make the maximum.
TEST_F(CounterFinishesAndRestartsTest, AFirstValueAboveTheCountAndASpikeAreNoDistanceInEveryCounterReader) {
  Counter c = Ride(20, 18, 199);
  const double whole = c.km.back();
  c.km[0] += 1;
  c.km[1] = 4000;
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    const RideFigures f = Import(reader, c, "+1 km first value, then a spike");
    EXPECT_LE(f.Distance, Written(reader, whole) + 0.006);
    EXPECT_GE(f.Distance, Written(reader, whole) - 0.2 - 0.006);
    EXPECT_LE(f.MaxSpeed, 18 + 36.0 / c.stepSeconds + 0.01);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
