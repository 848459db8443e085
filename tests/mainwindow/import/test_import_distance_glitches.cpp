// One glitched value of a device's distance counter is no distance: a ride of
// 200 samples 20 s apart at 18 km/h (19.9 km), written by every reader that
// counts a device's distance, with a sample of 4,000 km at its start, in its
// middle or every 20 samples, or a counter that starts far below 0. Imported
// through the dispatcher and stored with "Übernehmen", the ride keeps its
// distance, its maximum and its averages, as if the glitch were not there. A
// counter that drops out for a few rows and comes back carries no step
// faster than the ride around it.

#include <gtest/gtest.h>

#include "counter_ride_files.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "support/ride_figures.h"
#include "tour_store_import_test.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 200;
constexpr int kStepSeconds = 20;
constexpr double kStepKm = 0.1;  // 18 km/h
constexpr double kKmh = 18.0;
constexpr double kGlitchKm = 4000.0;

// The counter of each sample in km; NaN leaves the value out. The samples
// lie StepSeconds apart.
struct Counter : std::vector<double> {
  using std::vector<double>::vector;
  int stepSeconds = kStepSeconds;
};

Counter SteadyCounter(int samples = kSamples, int stepSeconds = kStepSeconds) {
  Counter counter(size_t(samples), 0.0);
  counter.stepSeconds = stepSeconds;
  const double stepKm = kKmh * stepSeconds / 3600;
  for (int i = 0; i < samples; ++i) counter[size_t(i)] = stepKm * i;
  return counter;
}

using counter_files::ClockAt;
using counter_files::Fixed;

// ---- The files --------------------------------------------------------------------------------

QByteArray TcxFile(const Counter& km, bool speeds) {
  QString text = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TrainingCenterDatabase>\n<Activities>\n"
      "<Activity Sport=\"Biking\">\n<Id>2010-05-02T10:00:00Z</Id>\n<Lap StartTime=\"2010-05-02T10:00:00Z\">\n"
      "<TotalTimeSeconds>3980</TotalTimeSeconds>\n<Track>\n");
  for (int i = 0; i < int(km.size()); ++i) {
    text +=
        QStringLiteral("<Trackpoint>\n<Time>%1</Time>\n<AltitudeMeters>420</AltitudeMeters>\n")
            .arg(QDateTime(QDate(2010, 5, 2), QTime(10, 0), Qt::UTC).addSecs(i * km.stepSeconds).toString(Qt::ISODate));
    text += QStringLiteral("<DistanceMeters>%1</DistanceMeters>\n").arg(Fixed(km[size_t(i)] * 1000, 3));
    if (speeds && i > 0)
      text += QStringLiteral("<Extensions>\n<ns3:TPX>\n<ns3:Speed>5.000</ns3:Speed>\n</ns3:TPX>\n</Extensions>\n");
    text += QStringLiteral("</Trackpoint>\n");
  }
  text += QStringLiteral("</Track>\n</Lap>\n</Activity>\n</Activities>\n</TrainingCenterDatabase>\n");
  return text.toUtf8();
}

// The counter's samples as the shared writers take them, at the ride's
// speed where a file gives one.
std::vector<CounterSample> Samples(const Counter& km) {
  std::vector<CounterSample> samples;
  for (int i = 0; i < int(km.size()); ++i) samples.push_back({i * km.stepSeconds, km[size_t(i)], kKmh});
  return samples;
}

QByteArray CmFile(const Counter& km) { return counter_files::CmFile(Samples(km)); }
QByteArray TurFile(const Counter& km) { return counter_files::TurFile(Samples(km)); }
QByteArray SdfFile(const Counter& km) { return counter_files::SdfFile(Samples(km)); }
QByteArray SteFile(const Counter& km) { return counter_files::SteFile(Samples(km)); }
QByteArray FugawiFile(const Counter& km) { return counter_files::FugawiFile(Samples(km)); }
QByteArray IBikeFile(const Counter& km) { return counter_files::IBikeFile(Samples(km), km.stepSeconds, kKmh); }
QByteArray ColumnTextFile(const Counter& km) { return counter_files::ColumnTextFile(Samples(km)); }
QByteArray RecordTableFile(const Counter& km) { return counter_files::RecordTableFile(Samples(km)); }
QByteArray TrpFile(const Counter& km) { return counter_files::TrpFile(Samples(km)); }

struct Reader {
  const char* name;
  const char* file;
  int kind;
  std::function<QByteArray(const Counter&)> write;
  double below;  // the lowest counter (km) the layout writes as a number, 0: none below 0
};

const Reader kReaders[] = {
    {"TCX", "fahrt.tcx", ImportKind::Tcx, [](const Counter& km) { return TcxFile(km, false); }, -1e300},
    {"TCX with speeds", "fahrt.tcx", ImportKind::Tcx, [](const Counter& km) { return TcxFile(km, true); }, -1e300},
    {"CM", "tour.txt", ImportKind::CmFile, CmFile, -1e6},
    {"HACtronic", "tour.tur", ImportKind::HacTronic, TurFile, 0},
    {"Suunto SDF", "log.sdf", ImportKind::SuuntoSdf, SdfFile, -1e6},
    {"Suunto STE", "log.ste", ImportKind::SuuntoSte, SteFile, -1e6},
    {"Fugawi", "fugawi.txt", ImportKind::FugawiNoGps, FugawiFile, -1e6},
    {"iBike", "ibike.csv", ImportKind::IBikeCsv, IBikeFile, -1e6},
    {"column text", "export.txt", ImportKind::ColumnText2, ColumnTextFile, -1e6},
    {"record table", "tabelle.txt", ImportKind::RecordTable, RecordTableFile, -1e6},
    {"TRP", "tour.trp", ImportKind::Trp, TrpFile, -1e6},
};

// ---- The glitches ------------------------------------------------------------------------------

struct Glitch {
  const char* name;
  std::map<int, double> values;  // sample -> counter km
  double riddenKm;               // what was ridden, as the reader must count it
  bool negative = false;         // values below 0, which not every layout writes
};

std::vector<Glitch> Glitches() {
  std::vector<Glitch> glitches;
  const double whole = kStepKm * (kSamples - 1);
  glitches.push_back({"without a glitch", {}, whole});
  // A first value the next ones fall below is no start: the count starts
  // with the second sample.
  glitches.push_back({"a glitch in the first sample", {{0, kGlitchKm}}, whole - kStepKm});
  glitches.push_back({"a glitch in the second sample", {{1, kGlitchKm}}, whole});
  glitches.push_back({"a glitch in the middle", {{100, kGlitchKm}}, whole});
  Glitch repeated{"a glitch every 20 samples", {}, whole};
  for (int i = 10; i < kSamples; i += 20) repeated.values[i] = kGlitchKm;
  glitches.push_back(repeated);
  // Far below 0, as low as the layout writes it (-1e300 km where it can).
  glitches.push_back({"a counter starting far below 0", {{0, -1e300}}, whole - kStepKm, true});
  // A corrupt value just before a device restart, and the other way round.
  glitches.push_back({"a glitch followed by 0", {{100, kGlitchKm}, {101, 0}}, whole});
  glitches.push_back({"0 followed by a glitch", {{100, 0}, {101, kGlitchKm}}, whole});
  glitches.push_back({"two glitches two apart", {{100, kGlitchKm}, {102, kGlitchKm}}, whole});
  Glitch everyOther{"ten glitches on every other sample", {}, whole};
  for (int i = 0; i < 10; ++i) everyOther.values[100 + 2 * i] = kGlitchKm;
  glitches.push_back(everyOther);
  // On every other sample, the last one among them: it keeps the count.
  // One kilometre too many is told from a step by the samples after it, in
  // the last sample by its rise over its own time.
  Glitch negative{"a negative value on every other sample", {}, whole - kStepKm, true};
  Glitch oneMore{"+1 km on every other sample", {}, whole};
  for (int i = 1; i < kSamples; i += 2) {
    negative.values[i] = -1;
    oneMore.values[i] = kStepKm * i + 1;
  }
  glitches.push_back(negative);
  glitches.push_back(oneMore);
  // The ride's pace tells what the last sample rode.
  glitches.push_back({"a glitch in the last sample", {{kSamples - 1, kGlitchKm}}, whole});
  glitches.push_back({"+1 km in the last sample", {{kSamples - 1, whole + 1}}, whole});
  glitches.push_back(
      {"+1 km in the last two samples", {{kSamples - 2, whole - kStepKm + 1}, {kSamples - 1, whole + 1}}, whole});
  return glitches;
}

class DistanceGlitchTest : public TourStoreImportTest {
 protected:
  // Imports File as the reader's, checks what every ride must show and
  // stores it as the set's tour number Stored (0: not stored).
  void ImportCheckAndStore(const Reader& reader, const QByteArray& file, double riddenKm, int stored, const char* row,
                           int samples = kSamples, int stepSeconds = kStepSeconds) {
    MakeFree();
    ASSERT_TRUE(ImportFile(Write(QLatin1String(reader.file), file))) << Messages().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(lastKind_, reader.kind);
    ASSERT_EQ(ImportLastSample, samples - 1);
    const THRMGenType& info = *RecordingInfo;
    if (std::getenv("RIDE_FIGURES_REPORT"))
      std::printf("%-14s | %-38s | %10.3f km | avg %9.2f | net %9.2f | max %12.2f | %s of %s\n", reader.name, row,
                  info.Distance, info.AvgSpeed, info.AvgMovingSpeed, info.MaxSpeed,
                  info.MovingTime.toLatin1().constData(), info.Duration.toLatin1().constData());
    EXPECT_NEAR(info.Distance, riddenKm, 0.006);
    EXPECT_NEAR(Recording->Distance[LastSample], riddenKm, 0.006);
    ExpectRideFiguresAgree(kKmh);
    // Never standing: it rides its whole duration but for a sample or two
    // at its ends.
    EXPECT_GE(RideFigureSeconds(info.MovingTime), RideFigureSeconds(info.Duration) - 2 * stepSeconds)
        << info.MovingTime.toStdString() << " of " << info.Duration.toStdString();
    if (stored > 0) ExpectStoredAsShown(stored);
  }
};

TEST_F(DistanceGlitchTest, AGlitchedSampleIsNoDistanceInAnyReader) {
  int stored = 0;
  for (const Reader& reader : kReaders) {
    for (const Glitch& glitch : Glitches()) {
      const bool farBelow = glitch.values.count(0) && glitch.values.at(0) < -1;
      if (glitch.negative && reader.below == 0) continue;
      SCOPED_TRACE(std::string(reader.name) + ", " + glitch.name);
      Counter km = SteadyCounter();
      for (const auto& [sample, value] : glitch.values) km[size_t(sample)] = farBelow ? reader.below : value;
      ImportCheckAndStore(reader, reader.write(km), glitch.riddenKm, ++stored, glitch.name);
      if (HasFatalFailure()) return;
    }
  }
}

// Up to three glitches (4,000 km, 0, below 0) at random places of the
// steady ride, near its start and its end more often, in every reader.
TEST_F(DistanceGlitchTest, UpToThreeGlitchesAnywhereAreNoDistanceInAnyReader) {
  std::mt19937 random(110);
  for (const Reader& reader : kReaders) {
    for (int placement = 0; placement < 4; ++placement) {
      Counter km = SteadyCounter();
      std::set<int> affected;
      std::string row = std::string(reader.name) + ":";
      const int glitches = 1 + int(random() % 3);
      for (int g = 0; g < glitches; ++g) {
        const int where = int(random() % 3);
        const int sample = where == 0   ? int(random() % 4)
                           : where == 1 ? kSamples - 1 - int(random() % 4)
                                        : int(random() % kSamples);
        const int kind = int(random() % (reader.below == 0 ? 2 : 3));
        km[size_t(sample)] = kind == 0 ? kGlitchKm : kind == 1 ? 0.0 : -1.0;
        affected.insert(sample);
        row += " " + std::to_string(sample) + "=" + std::to_string(km[size_t(sample)]);
      }
      SCOPED_TRACE(row);
      MakeFree();
      ASSERT_TRUE(ImportFile(Write(QLatin1String(reader.file), reader.write(km))));
      ASSERT_EQ(ImportLastSample, kSamples - 1);
      const double whole = kStepKm * (kSamples - 1);
      EXPECT_LE(RecordingInfo->Distance, whole + 0.006);
      EXPECT_GE(RecordingInfo->Distance, whole - kStepKm * double(affected.size()) - 0.006);
      ExpectRideFiguresAgree(kKmh);
      if (HasFatalFailure()) return;
    }
  }
}

// An hour and a half of one-second samples with a glitch on every other
// sample: the ride keeps its distance and its riding time (the HACtronic
// reader's counter in 10-m units too).
TEST_F(DistanceGlitchTest, AGlitchOnEveryOtherSecondIsNoDistance) {
  constexpr int kSeconds = 5400;
  for (const Reader& reader : kReaders) {
    if (reader.kind != ImportKind::Tcx && reader.kind != ImportKind::Trp && reader.kind != ImportKind::HacTronic)
      continue;
    SCOPED_TRACE(reader.name);
    Counter km = SteadyCounter(kSeconds, 1);
    const double whole = km.back();
    for (int i = 1; i < kSeconds; i += 2) km[size_t(i)] = kGlitchKm;
    ImportCheckAndStore(reader, reader.write(km), whole, 0, "a glitch on every other of 5,400 s", kSeconds, 1);
    if (HasFatalFailure()) return;
  }
}

// A TRP counter that drops out for three rows (0 km) and comes back where
// the rider got to: the rows between lie on the ride, so the return row is
// no 72-km/h step and the riding time keeps the gap.
TEST_F(DistanceGlitchTest, ATrpDropOutIsNoStepFasterThanTheRide) {
  const Reader& trp = kReaders[std::size(kReaders) - 1];
  ASSERT_EQ(trp.kind, ImportKind::Trp);
  Counter km = SteadyCounter();
  for (int i = 100; i < 103; ++i) km[size_t(i)] = 0;
  ImportCheckAndStore(trp, TrpFile(km), kStepKm * (kSamples - 1), 1, "a drop-out of three rows");
  EXPECT_EQ(RecordingInfo->MovingTime, RecordingInfo->Duration);
  for (int i = 101; i <= 103; ++i) EXPECT_NEAR(ImportBuffer->Speed[i], kKmh, 0.01) << i;
}

}  // namespace
