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
// interval ridden (a speed sensor's: within 15 % of the rider's fastest
// speed at a sample). Checks that wait for the rules to reach them are
// counted and printed but held only when TRAILVEX_SIM_OPEN names them:
// "riding" (slow rides with many held fixes, counters at 1 to 10 s),
// "maxima" (also: no step between two samples faster than the maximum) and
// "faults": rides whose device jumps, restarts, glitches, pauses or runs
// across midnight are counted apart, and held (their distance, the riding
// time and maxima where those are named, their date, start and duration)
// only then.
//
// TRAILVEX_SIM_SEEDS: seeds for each reader and sampling (a few by default,
// thousands for a long run); TRAILVEX_SIM_ROWS: only the readers whose name
// holds it; TRAILVEX_SIM_KEEP: a folder that keeps the files written.

#include <gtest/gtest.h>

#include "counter_ride_files.h"
#include "gps_ride_files.h"
#include "model/recording.h"
#include "more_ride_files.h"
#include "ride_figures_check.h"
#include "ride_import_test.h"
#include "sampled_track.h"
#include "simulated_ride_tally.h"
#include "support/corpus.h"
#include "support/ride_simulator.h"
#include "support/rider_speeds.h"

#include <QDateTime>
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

enum class Reader {
  Gpx,
  TcxWithSpeeds,
  TcxWithoutSpeeds,
  TcxWithoutPositions,
  Hst,
  Pcx5,
  FugawiWithPositions,
  FugawiWithoutPositions,
  Hrm,
  Tur,
  Cm,
  SuuntoSdf,
  SuuntoSte,
  SigmaSlf,
  ColumnText,
  RecordTable,
  IBike
};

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
    {Reader::Hst, "Garmin HST", true},
    {Reader::Pcx5, "PCX5", true},
    {Reader::FugawiWithPositions, "Fugawi with positions", true},
    {Reader::FugawiWithoutPositions, "Fugawi without positions", false},
    {Reader::Hrm, "HRM speed sensor", false},
    {Reader::Tur, "HACtronic TUR", false},
    {Reader::Cm, "CM", false},
    {Reader::SuuntoSdf, "Suunto SDF", false},
    {Reader::SuuntoSte, "Suunto STE", false},
    {Reader::SigmaSlf, "Sigma SLF", false},
    {Reader::ColumnText, "column text", false},
    {Reader::RecordTable, "record table", false},
    {Reader::IBike, "iBike", false},
};
constexpr int kIntervals[] = {1, 2, 5, 10, 20};

// The unit a reader's file counts in: the device's, or 10 m where the file
// holds whole 10 m; none for the HRM's speed sensor. The Sigma counts whole
// turns of its wheel of the device's count.
double FileUnitMetres(Reader reader, const SimulatedRide& ride) {
  if (reader == Reader::Tur || reader == Reader::RecordTable) return 10;
  if (reader == Reader::Hrm) return 0;
  if (reader == Reader::SigmaSlf) return ride.device.counterUnit + more_files::kSigmaWheelMetres;
  return ride.device.counterUnit;
}

// The seconds between a device's samples at the sampling Interval it is set
// to, 0 where it cannot record so: a Sigma logs Interval and Interval - 1 s
// apart in turn (Interval - 0.5 s on average), so not at 1 s.
double SampledEvery(Reader reader, int interval) {
  if (reader == Reader::SigmaSlf) return interval > 1 ? interval - 0.5 : 0;
  return interval;
}

std::pair<QString, QByteArray> WrittenFile(Reader reader, const SimulatedRide& ride) {
  const std::vector<CounterSample> counter = counter_files::SamplesOf(ride.samples);
  const QDateTime start = simulated_rides::StartOf(ride);
  const double interval = ride.device.interval;
  switch (reader) {
    case Reader::Gpx:
      return {QStringLiteral("ride.gpx"), gps_files::GpxFile(ride.samples, interval, 7, start)};
    case Reader::TcxWithSpeeds:
      return {QStringLiteral("ride.tcx"), gps_files::TcxFile(ride.samples, interval, true, true, start)};
    case Reader::TcxWithoutSpeeds:
      return {QStringLiteral("ride.tcx"), gps_files::TcxFile(ride.samples, interval, false, true, start)};
    case Reader::TcxWithoutPositions:
      return {QStringLiteral("ride.tcx"), gps_files::TcxFile(ride.samples, interval, true, false, start)};
    case Reader::Hrm:
      return {QStringLiteral("ride.hrm"), counter_files::HrmFileFrom(counter, true, start)};
    case Reader::Tur:
      return {QStringLiteral("tour.tur"), counter_files::TurFileFrom(counter, start)};
    case Reader::Cm:
      return {QStringLiteral("tour.txt"), counter_files::CmFileFrom(counter, start)};
    case Reader::SuuntoSdf:
      return {QStringLiteral("log.sdf"), counter_files::SdfFileFrom(counter, start)};
    case Reader::Hst:
      return {QStringLiteral("laeufe.hst"), more_files::HstFile(more_files::HstRun(ride.samples, start))};
    case Reader::Pcx5:
      return {QStringLiteral("ride.trk"), gps_files::Pcx5File(ride.samples, start)};
    case Reader::FugawiWithPositions:
      return {QStringLiteral("ride.fug"), more_files::FugawiGpsFile(ride.samples, start)};
    case Reader::FugawiWithoutPositions:
      return {QStringLiteral("fugawi.txt"), counter_files::FugawiFileFrom(counter, start)};
    case Reader::SuuntoSte:
      return {QStringLiteral("log.ste"), more_files::SteArchive(counter_files::SteFileFrom(counter, start))};
    case Reader::SigmaSlf:
      // Sampled Interval - 0.5 s apart, logged at the rate half a second more.
      return {QStringLiteral("log.slf"),
              more_files::SigmaSlfFile(ride.samples, static_cast<int>(std::lround(interval + 0.5)), start)};
    case Reader::ColumnText:
      return {QStringLiteral("export.txt"), counter_files::ColumnTextFileFrom(counter, start)};
    case Reader::RecordTable:
      return {QStringLiteral("tabelle.txt"), counter_files::RecordTableFileFrom(counter, start)};
    case Reader::IBike:
      return {QStringLiteral("ibike.csv"),
              counter_files::IBikeFileFrom(counter, static_cast<int>(std::lround(interval)), start)};
  }
  return {};
}

using namespace simulated_rides;

class SimulatedRidesTest : public RideImportTest {};

TEST_F(SimulatedRidesTest, TheFiguresHoldToTheRidesTruth) {
  const char* only = std::getenv("TRAILVEX_SIM_ROWS");
  for (const ReaderKind& kind : kReaders) {
    if (only && !std::strstr(kind.name, only)) continue;
    for (const int interval : kIntervals) {
      SimRow row;
      row.reader = kind.name;
      row.interval = interval;
      row.positions = kind.positions;
      row.sampledEvery = SampledEvery(kind.reader, interval);
      if (row.sampledEvery == 0) continue;
      row.clockless = kind.reader == Reader::Hrm || kind.reader == Reader::IBike || kind.reader == Reader::SigmaSlf;
      row.sensorDistance = kind.reader == Reader::Hrm;
      row.sensorMaximum = kind.reader == Reader::Hrm || kind.reader == Reader::SigmaSlf;
      row.dateless = kind.reader == Reader::ColumnText;
      HoldRidesToTheTruth(
          row, [&kind](const SimulatedRide& ride) { return FileUnitMetres(kind.reader, ride); },
          [this, &kind](const SimulatedRide& ride) {
            const auto [name, bytes] = WrittenFile(kind.reader, ride);
            KeepWrittenFile(name, bytes, ride);
            return TryImportShowAndStore(name, bytes);
          });
    }
  }
}

// A Sigma log whose wheel distance is laid out along its logged speeds ends
// on the wheel's total: the shares summed a rounding above it where the
// last entries logged no speed, and the distance fell by that at the last
// entry (seeds 254 at 10 s, 417 and 609 at 20 s).
TEST_F(SimulatedRidesTest, ASigmaLogsDistanceNeverFallsAtItsLastEntry) {
  for (const auto& [seed, interval] : {std::pair{254u, 10}, {417u, 20}, {609u, 20}}) {
    SCOPED_TRACE(seed);
    const SimulatedRide ride = SimulateRide(seed, static_cast<SimSport>(seed % 4), SampledEvery(Reader::SigmaSlf, interval));
    const auto [name, bytes] = WrittenFile(Reader::SigmaSlf, ride);
    ImportShowAndStore(name, bytes);
    ASSERT_GT(ImportLastSample, 10);
    for (int i = 1; i <= ImportLastSample; ++i)
      ASSERT_GE(ImportBuffer->Distance[i], ImportBuffer->Distance[i - 1]) << "import sample " << i;
  }
}

// The simulated devices' counters stall and catch up within the ride: one
// stalled to the ride's end would leave the file without the metres the
// truth holds (seed 728 did), which no reader can find.
TEST(SimulatedRides, ACountersLastSampleHoldsTheWholeRide) {
  int stalled = 0;
  for (uint32_t seed = 1; seed <= 1000; ++seed) {
    const SimulatedRide ride = SimulateRide(seed, static_cast<SimSport>(seed % 4), 1);
    // Faults that change the count itself; a jump, a pause or a clock
    // leaves it.
    const SimDevice& d = ride.device;
    if (d.restarts > 0 || d.bootZeros || d.spikes > 0 || d.zeros > 0 || d.nans > 0 || d.negatives > 0 ||
        d.unreadable > 0)
      continue;
    SCOPED_TRACE(DescribeRide(ride));
    stalled += ride.device.counterStalls > 0;
    const double unit = ride.device.counterUnit;
    EXPECT_NEAR(ride.samples.back().metres, std::floor(ride.truth.metres / unit + 1e-9) * unit, 1e-6);
  }
  EXPECT_GT(stalled, 100);
}

// A fix held or frozen is made up at a sample of the ride as well: one
// frozen to the ride's end left the file short of the last fixes' way
// (seed 277: frozen for its last 48 s, 2,3 % of the distance).
TEST(SimulatedRides, AHeldOrFrozenFixIsMadeUpWithinTheRide) {
  static const QRegularExpression frozen(QStringLiteral("^fix frozen at (\\d+) s for (\\d+) s$"));
  static const QRegularExpression held(
      QStringLiteral("^fix held at (\\d+) s for (\\d+) s, made up (\\d+) samples later$"));
  int lags = 0;
  for (const int interval : {1, 20}) {
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
      const SimulatedRide ride = SimulateRide(seed, static_cast<SimSport>(seed % 4), interval);
      for (const std::string& event : ride.events) {
        const QString text = QString::fromStdString(event);
        double lastLagged = -1;
        if (const auto m = frozen.match(text); m.hasMatch())
          lastLagged = m.captured(1).toDouble() + m.captured(2).toDouble();
        else if (const auto h = held.match(text); h.hasMatch())
          lastLagged = h.captured(1).toDouble() + h.captured(2).toDouble() + (h.captured(3).toDouble() - 1) * interval;
        if (lastLagged < 0) continue;
        ++lags;
        EXPECT_LT(lastLagged, ride.samples.back().seconds) << DescribeRide(ride);
      }
    }
  }
  EXPECT_GT(lags, 500);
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
// interval, the maximum at most their fastest; and their figures agree with
// each other.
TEST_F(SimulatedRidesTest, TheCorpusRidesHoldToTheirLaps) {
  SKIP_WITHOUT_CORPUS();
  const char* files[] = {"tcx/Forerunner305-Running-NoHeartrate-1Lap.tcx",
                         "tcx/Forerunner405-Running_CadenceSensor.tcx", "tcx/course.tcx", "tcx/gtrnctr-readcp.tcx"};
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
    if (laps.maxKmh > 0) EXPECT_LE(figures.MaxSpeed, laps.maxKmh * 1.01);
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
  const RiderSpeed stops8 = StoppingAt(
      25 / 3.6, {{207, 12}, {431, 47}, {702, 25}, {983, 300}, {1519, 90}, {1766, 33}, {2004, 160}, {2391, 64}});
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
      {"CM, 20 km/h at 20-s samples, a 20-s stop, a brisk start into a descent", Reader::Cm, 20, Track(1200, 20, brisk),
       1180, 3, 45, 0},
      {"GPX, twelve 30-s red lights, the watch's fix jittering by 0.3 m", Reader::Gpx, 1,
       Track(3960, 1, jitterLights, {},
             [&](double t) {
               const auto s = static_cast<int>(t);
               return jitterLights(t) == 0 ? std::pair{0.3 * pattern[s % 8], 0.3 * pattern[(s + 3) % 8]}
                                           : std::pair{0.0, 0.0};
             }),
       RidingSeconds(3960, jitterLights), 13, 28.8, 0},
      // Its sensor's speed at a 20-s sample tells nothing of the braking or
      // starting in the 20 s before it; the counter's steps do. Every
      // sample stands for its interval, the first one, under way, too.
      // (Whole intervals as the sensor read them: 0:35:20 for 0:33:02.)
      {"iBike, 20-s samples, eight stops of 12 s to 5 minutes", Reader::IBike, 20, Track(2700, 20, stops8),
       RidingSeconds(2700, stops8) + 20, 8 * 2, 25, 0},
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
