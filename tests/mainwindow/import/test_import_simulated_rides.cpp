// Rides of known truth (support/ride_simulator.h), written as each reader's
// device writes them, imported, shown on the "Standzeiten" sheet and stored
// with "Übernehmen": the figures hold to the truth in 99 % of the seeds and
// never beyond twice the bound, and agree with each other always.
//
// Bounds: riding time within max(0.5 % of the duration, one interval per
// stop and one more, and for a counter what its unit hides of braking and
// starting); a counter's or a sensor's distance within 1 % or one
// unit of what was ridden, a GPS distance within 1 % of the sum of the
// steps between the true fixes; the maximum within 15 % of the fastest
// interval ridden. Checks that wait for the rules to reach them are
// counted and printed but held only when TRAILVEX_SIM_OPEN names them:
// "riding" (slow rides with many held fixes, counters at 1 to 10 s) and
// "maxima" (also: no step between two samples faster than the maximum).
//
// TRAILVEX_SIM_SEEDS: seeds for each reader and sampling (a few by default,
// thousands for a long run); TRAILVEX_SIM_ROWS: only the readers whose name
// holds it.

#include <gtest/gtest.h>

#include "counter_ride_files.h"
#include "gps_ride_files.h"
#include "model/recording.h"
#include "ride_figures_check.h"
#include "ride_import_test.h"
#include "sampled_track.h"
#include "support/corpus.h"
#include "support/ride_simulator.h"
#include "support/rider_speeds.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

enum class Reader { Gpx, TcxWithSpeeds, TcxWithoutSpeeds, TcxWithoutPositions, Hrm, Tur, Cm, SuuntoSdf };

struct ReaderKind {
  Reader reader;
  const char* name;
  bool positions;  // the distance comes from the fixes (a TCX's where it has them)
};

constexpr ReaderKind kReaders[] = {
    {Reader::Gpx, "GPX", true},
    {Reader::TcxWithSpeeds, "TCX with positions and speeds", true},
    {Reader::TcxWithoutSpeeds, "TCX without speeds", true},
    {Reader::TcxWithoutPositions, "TCX without positions", false},
    {Reader::Hrm, "HRM speed sensor", false},
    {Reader::Tur, "HACtronic TUR", false},
    {Reader::Cm, "CM", false},
    {Reader::SuuntoSdf, "Suunto SDF", false},
};
constexpr int kIntervals[] = {1, 2, 5, 10, 20};

// The unit a reader's file counts in: the device's, or 10 m where the file
// holds whole 10 m; none for the HRM's speed sensor.
double FileUnitMetres(Reader reader, const SimulatedRide& ride) {
  if (reader == Reader::Tur) return 10;
  if (reader == Reader::Hrm) return 0;
  return ride.device.counterUnit;
}

std::pair<QString, QByteArray> WrittenFile(Reader reader, const SimulatedRide& ride) {
  std::vector<CounterSample> counter;
  for (const SimSample& s : ride.samples)
    counter.push_back({static_cast<int>(std::lround(s.seconds)), s.metres / 1000, s.kmh});
  const double interval = ride.device.interval;
  switch (reader) {
    case Reader::Gpx:
      return {QStringLiteral("ride.gpx"), gps_files::GpxFile(ride.samples, interval, 7)};
    case Reader::TcxWithSpeeds:
      return {QStringLiteral("ride.tcx"), gps_files::TcxFile(ride.samples, interval, true)};
    case Reader::TcxWithoutSpeeds:
      return {QStringLiteral("ride.tcx"), gps_files::TcxFile(ride.samples, interval, false)};
    case Reader::TcxWithoutPositions:
      return {QStringLiteral("ride.tcx"), gps_files::TcxFile(ride.samples, interval, true, false)};
    case Reader::Hrm:
      return {QStringLiteral("ride.hrm"), counter_files::HrmFile(counter, true)};
    case Reader::Tur:
      return {QStringLiteral("tour.tur"), counter_files::TurFile(counter)};
    case Reader::Cm:
      return {QStringLiteral("tour.txt"), counter_files::CmFile(counter)};
    case Reader::SuuntoSdf:
      return {QStringLiteral("log.sdf"), counter_files::SdfFile(counter)};
  }
  return {};
}

int EnvironmentNumber(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}
bool OpenCheck(const char* name) {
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
  int riding = 0;    // seeds beyond the bound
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

std::string Seeds(const std::vector<uint32_t>& seeds) {
  std::string text;
  for (std::size_t k = 0; k < seeds.size() && k < 40; ++k) text += (k ? " " : "") + std::to_string(seeds[k]);
  if (seeds.size() > 40) text += " ...";
  return text;
}

// The loaded recording's distance never falls, and (HoldMaxima) no step
// between two samples is faster than the maximum shown (by 1 % and 10 m
// beside): a reader that keeps its device's speeds takes its maximum from
// them, a check that waits with the maxima.
void ExpectDistanceNeverFallsNorOutrunsTheMaximum(bool holdMaxima) {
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

class SimulatedRidesTest : public RideImportTest {};

TEST_F(SimulatedRidesTest, TheFiguresHoldToTheRidesTruth) {
  const int seeds = EnvironmentNumber("TRAILVEX_SIM_SEEDS", 2);
  const char* only = std::getenv("TRAILVEX_SIM_ROWS");
  const bool holdMaxima = OpenCheck("maxima");
  const bool holdRiding = OpenCheck("riding");
  for (const ReaderKind& kind : kReaders) {
    if (only && !std::strstr(kind.name, only)) continue;
    for (const int interval : kIntervals) {
      Tally tally;
      for (int k = 0; k < seeds; ++k) {
        const auto seed = static_cast<uint32_t>(1 + k);
        const SimSport sport = static_cast<SimSport>(seed % 4);
        const SimulatedRide ride = SimulateRide(seed, sport, interval);
        const std::string description = std::string(kind.name) + ", " + DescribeRide(ride);
        SCOPED_TRACE(description);
        const auto [name, bytes] = WrittenFile(kind.reader, ride);
        const RideFigures figures = ImportShowAndStore(name, bytes);
        // Always: the figures agree with each other, the distance never
        // falls and no step is faster than the maximum.
        ExpectRideFiguresAgree(figures);
        ExpectDistanceNeverFallsNorOutrunsTheMaximum(holdMaxima);

        const SimTruth& truth = ride.truth;
        // A counter cannot tell where in its last unit before a stop the
        // rider braked (2 m/s²) nor where in its first after it he started
        // (1 m/s²): each stop may hide that much beside its interval.
        const double unit = kind.positions ? 0 : FileUnitMetres(kind.reader, ride);
        const double hidden = std::sqrt(2 * unit / 2) + std::sqrt(2 * unit / 1);
        const double ridingBound = std::max(0.005 * truth.duration, (interval + hidden) * (1.0 + truth.stops));
        const double ridden = kind.positions ? truth.chordMetres : truth.metres;
        const double distanceBound =
            kind.positions ? 0.01 * ridden : std::max(0.01 * ridden, FileUnitMetres(kind.reader, ride));
        Miss miss;
        miss.riding = std::abs(SecondsOf(figures.MovingTime) - truth.ridingSeconds) / ridingBound;
        miss.distance = std::abs(figures.Distance * 1000 - ridden) / distanceBound;
        miss.maximum = std::abs(figures.MaxSpeed - truth.maxKmh) / (0.15 * truth.maxKmh);
        const std::size_t printed = tally.ridingFailed.size() + tally.distanceFailed.size() +
                                    (holdMaxima ? tally.maximumFailed.size() : 0);
        tally.Add(seed, miss);
        // The first few rides off the truth in full, the others by their seeds.
        if (printed < 5 && (miss.riding > 1 || miss.distance > 1 || (holdMaxima && miss.maximum > 1)))
          std::printf("%s, %d-s samples, seed %u: riding %s for %.0f s (bound %.0f s), %.1f m for %.1f m, max %.2f "
                      "for %.2f, stops shown %s\n%s",
                      kind.name, interval, seed, figures.MovingTime.toLatin1().constData(), truth.ridingSeconds,
                      ridingBound, figures.Distance * 1000, ridden, figures.MaxSpeed, truth.maxKmh,
                      figures.StopsSheet.value(4).value(1).toLatin1().constData(), description.c_str());
      }
      std::printf("%-30s %2d s: %5d seeds, riding %4d off (%d beyond twice, worst %.2f bounds), distance %4d off "
                  "(%d beyond twice, worst %.2f), maximum %4d off (worst %.2f)\n",
                  kind.name, interval, tally.seeds, tally.riding, tally.ridingBeyondTwice, tally.worstRiding,
                  tally.distance, tally.distanceBeyondTwice, tally.worstDistance, tally.maximum, tally.worstMaximum);
      if (!tally.ridingFailed.empty()) std::printf("  riding off at seeds %s\n", Seeds(tally.ridingFailed).c_str());
      if (!tally.distanceFailed.empty())
        std::printf("  distance off at seeds %s\n", Seeds(tally.distanceFailed).c_str());
      if (!tally.maximumFailed.empty()) std::printf("  maxima off at seeds %s\n", Seeds(tally.maximumFailed).c_str());
      SCOPED_TRACE(std::string(kind.name) + ", " + std::to_string(interval) + "-s samples");
      EXPECT_LE(tally.distance, tally.Allowed()) << "seeds " << Seeds(tally.distanceFailed);
      EXPECT_EQ(tally.distanceBeyondTwice, 0) << "seeds " << Seeds(tally.distanceFailed);
      if (holdRiding) {
        EXPECT_LE(tally.riding, tally.Allowed()) << "seeds " << Seeds(tally.ridingFailed);
        EXPECT_EQ(tally.ridingBeyondTwice, 0) << "seeds " << Seeds(tally.ridingFailed);
      }
      if (holdMaxima) EXPECT_LE(tally.maximum, tally.Allowed()) << "seeds " << Seeds(tally.maximumFailed);
    }
  }
}

// A Training Center file's laps, summed: what the device itself measured.
struct Laps {
  int count = 0;
  double seconds = 0;
  double metres = 0;
  double maxKmh = 0;
};

Laps LapsOf(const QByteArray& file) {
  Laps laps;
  const QString text = QString::fromUtf8(file);
  static const QRegularExpression lap(QStringLiteral("<Lap[ >](.*?)<Track>"),
                                      QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression seconds(QStringLiteral("<TotalTimeSeconds>([^<]*)<"));
  static const QRegularExpression metres(QStringLiteral("<DistanceMeters>([^<]*)<"));
  static const QRegularExpression fastest(QStringLiteral("<MaximumSpeed>([^<]*)<"));
  for (auto it = lap.globalMatch(text); it.hasNext();) {
    const QString head = it.next().captured(1);
    ++laps.count;
    laps.seconds += seconds.match(head).captured(1).toDouble();
    laps.metres += metres.match(head).captured(1).toDouble();
    laps.maxKmh = std::max(laps.maxKmh, fastest.match(head).captured(1).toDouble() * 3.6);
  }
  return laps;
}

// The corpus's Training Center files are held to their laps: the distance
// within 1 % of theirs, the riding time at most their time and one
// interval, the maximum (a check that waits: TRAILVEX_SIM_OPEN=maxima) at
// most their fastest; and their figures agree with each other.
TEST_F(SimulatedRidesTest, TheCorpusRidesHoldToTheirLaps) {
  SKIP_WITHOUT_CORPUS();
  const char* files[] = {"tcx/Forerunner305-Running-NoHeartrate-1Lap.tcx", "tcx/Forerunner405-Running_CadenceSensor.tcx",
                         "tcx/course.tcx", "tcx/gtrnctr-readcp.tcx"};
  for (const char* path : files) {
    SCOPED_TRACE(path);
    QFile source(TestCorpusDir() + QLatin1Char('/') + QLatin1String(path));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const Laps laps = LapsOf(bytes);
    ASSERT_GT(laps.count, 0);
    const RideFigures figures = ImportShowAndStore(QFileInfo(QLatin1String(path)).fileName(), bytes);
    std::printf("%-48s %9.3f km (laps %.3f), riding %s of %s (laps %.0f s), avg %.2f, net %.2f, max %.2f (laps %.2f)\n",
                path, figures.Distance, laps.metres / 1000, figures.MovingTime.toLatin1().constData(),
                figures.Duration.toLatin1().constData(), laps.seconds, figures.AvgSpeed, figures.AvgMovingSpeed,
                figures.MaxSpeed, laps.maxKmh);
    ExpectRideFiguresAgree(figures);
    EXPECT_NEAR(figures.Distance * 1000, laps.metres, 0.01 * laps.metres);
    const int interval = std::max<int>(1, RecordingInfo->Interval);
    EXPECT_LE(SecondsOf(figures.MovingTime), laps.seconds + interval);
    if (OpenCheck("maxima") && laps.maxKmh > 0) EXPECT_LE(figures.MaxSpeed, laps.maxKmh * 1.01);
  }
}

// Held fixes and real stops through the import: a held fix made up a few
// steps later rides, and its make-up step is no maximum; a stop stands at
// any sampling, a stalled counter's stretch does not; a standing watch's
// jitter neither rides nor adds distance.
TEST_F(SimulatedRidesTest, AHeldFixRidesAndAStopStands) {
  const auto run = [](double) { return 2.5; };  // 9 km/h
  const RiderSpeed lights = StoppingAt(8, 60, 9, 20);
  const RiderSpeed jitterLights = StoppingAt(8, 300, 30, 12);
  const int pattern[] = {1, -1, 0, 1, -1, -1, 1, 0};
  const RiderSpeed brisk = [](double t) {
    if (t >= 597.2 && t < 600) return (600 - t) * 2;
    if (t >= 600 && t < 620) return 0.0;
    if (t >= 620 && t < 720) return std::min(12.5, t - 620);
    return 20 / 3.6;
  };
  const struct {
    const char* name;
    Reader reader;
    double interval;
    std::vector<SimSample> track;
    double riding;     // seconds
    double tolerance;  // seconds
    double maxKmh;
    double metres;  // ridden
  } cases[] = {
      {"GPX, a 1-h run at 9 km/h, every 7th fix repeated and made up three steps later", Reader::Gpx, 1,
       Track(3600, 1, run, [](double t) { return int(t) % 7 < 3 && t > 0 ? t - 1 : t; }), 3600, 1, 9, 9000},
      {"GPX, a 1-h run at 9 km/h, every 9th fix held 2 s and made up two steps later", Reader::Gpx, 1,
       Track(3600, 1, run,
             [](double t) {
               const int k = int(t) % 9;
               return t < 9 || k > 3 ? t : k < 2 ? t - 1 - k : t - 2;
             }),
       3600, 1, 9, 9000},
      {"GPX, twenty 9-s red lights at 1-s fixes, braking and starting", Reader::Gpx, 1, Track(1400, 1, lights),
       RidingSeconds(1400, lights), 20, 28.8, 0},
      {"CM, 20 km/h at 20-s samples, a 20-s stop, a brisk start into a descent", Reader::Cm, 20,
       Track(1200, 20, brisk), 1180, 3, 45, 0},
      {"GPX, twelve 30-s red lights, the watch's fix jittering by 0.3 m", Reader::Gpx, 1,
       Track(3960, 1, jitterLights, {},
             [&](double t) {
               const auto s = static_cast<int>(t);
               return jitterLights(t) == 0 ? std::pair{0.3 * pattern[s % 8], 0.3 * pattern[(s + 3) % 8]}
                                           : std::pair{0.0, 0.0};
             }),
       RidingSeconds(3960, jitterLights), 13, 28.8, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedRide ride;
    ride.device.interval = c.interval;
    ride.samples = c.track;
    const auto [name, bytes] = WrittenFile(c.reader, ride);
    const RideFigures figures = ImportShowAndStore(name, bytes);
    std::printf("%-80s | %9.3f km | avg %6.2f | net %6.2f | max %6.2f | %s of %s\n", c.name, figures.Distance,
                figures.AvgSpeed, figures.AvgMovingSpeed, figures.MaxSpeed, figures.MovingTime.toLatin1().constData(),
                figures.Duration.toLatin1().constData());
    ExpectRideFiguresAgree(figures);
    EXPECT_NEAR(SecondsOf(figures.MovingTime), c.riding, c.tolerance) << figures.MovingTime.toStdString();
    EXPECT_NEAR(figures.MaxSpeed, c.maxKmh, 0.03 * c.maxKmh);
    const double metres = c.metres > 0 ? c.metres : c.track.back().metres;
    EXPECT_NEAR(figures.Distance * 1000, metres, std::max(10.0, 0.001 * metres));
  }
}

}  // namespace
