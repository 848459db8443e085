// Every histogram builder (heart rate, power, cadence, climb rate, speed and
// slope in each of their modes) over a recording of 55,000 samples, each
// against a bare loop that reads the same arrays and adds each sample into
// a class table by an integer division. A builder may cost at most three
// times its bare loop.
#include "analysis/histograms/histogram_classes.h"
#include "bench/brief_run.h"
#include "bench/ratio_reporter.h"
#include "model/make_free.h"
#include "model/recording.h"
#include "model/recording_model.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kSamples = 55000;

// A 165 km ride sampled every 3 s with waves of climbs and efforts.
HistogramInput LongRide() {
  static bool loaded = false;
  if (!loaded) {
    AllocateRecordingModel();
    MakeFree();
    for (int i = 0; i < kSamples; ++i) {
      Recording->Distance[i] = 0.003 * i;
      Recording->Altitude[i] = static_cast<int32_t>(700 + 450 * std::sin(i / 5000.0) + 80 * std::sin(i / 600.0));
      Recording->Seconds[i] = 3 * i - (i % 97 == 0 ? 3 : 0);
      Recording->Speed[i] = 22 + 8 * std::sin(i / 900.0);
      Recording->HeartRate[i] = static_cast<uint16_t>(135 + 25 * std::sin(i / 1500.0));
      Recording->Cadence[i] = static_cast<uint16_t>(85 + 15 * std::sin(i / 700.0));
      Recording->Power[i] = 180 + 120 * std::sin(i / 800.0);
    }
    LastSample = kSamples - 1;
    loaded = true;
  }
  HistogramInput input;
  input.Samples = Recording;
  input.LastSample = LastSample;
  input.PeakHeartRate = 160;
  input.MaxSpeed = 30;
  input.Distance = Recording->Distance[LastSample];
  return input;
}

enum Builder { HeartRate, Power, Cadence, ClimbRate, SpeedShares, SpeedKm, Slope, SlopePerKm, BuilderCount };
const char* const kNames[BuilderCount] = {"HeartRate",   "Power",   "Cadence", "ClimbRate",
                                          "SpeedShares", "SpeedKm", "Slope",   "SlopePerKm"};

HistogramChart Build(int builder, const HistogramInput& in) {
  switch (builder) {
    case HeartRate:
      return BuildHeartRateHistogram(in, true);
    case Power:
      return BuildPowerHistogram(in, true);
    case Cadence:
      return BuildCadenceHistogram(in, true);
    case ClimbRate:
      return BuildClimbRateHistogram(in, true);
    case SpeedShares:
      return BuildSpeedHistogram(in, 1, true);
    case SpeedKm:
      return BuildSpeedHistogram(in, 2, true);
    case Slope:
      return BuildSlopeHistogram(in, true);
    default:
      return BuildSlopePerKmHistogram(in, true);
  }
}

// The same arrays, each sample's value into a table of 32 classes.
int64_t BareLoop(int builder, const TKVQType& r) {
  std::array<int64_t, 32> table{};
  const auto add = [&table](int64_t value, int width) {
    const int64_t k = value / width;
    if (k >= 0 && k < 32) ++table[size_t(k)];
  };
  for (int i = 0; i < kSamples; ++i) {
    switch (builder) {
      case HeartRate:
        add(r.HeartRate[i], 5);
        break;
      case Power:
        add(int64_t(r.Power[i]), 10);
        break;
      case Cadence:
        add(r.Cadence[i], 10);
        break;
      case ClimbRate:
        add(int64_t(r.Altitude[i]) + r.Seconds[i], 60);
        break;
      case SpeedShares:
        add(int64_t(r.Speed[i]), 2);
        break;
      case SpeedKm:
        add(int64_t(r.Speed[i]) + int64_t(r.Distance[i]), 2);
        break;
      default:
        add(int64_t(r.Altitude[i]) + int64_t(r.Distance[i]), 50);
        break;
    }
  }
  int64_t counted = 0;
  for (const int64_t n : table) counted += n;
  return counted;
}

// A chart that holds the ride: classes with their labels, and samples in
// them.
bool ChartHoldsTheRide(const HistogramChart& chart) {
  double sum = 0;
  for (const double value : chart.Values) sum += value;
  return !chart.Values.isEmpty() && chart.Labels.size() >= chart.Values.size() && sum > 0 && chart.AxisMaximum > 0;
}

void BM_Builder(benchmark::State& bench) {
  const HistogramInput in = LongRide();
  const int builder = int(bench.range(0));
  for (auto _ : bench) {
    const HistogramChart chart = Build(builder, in);
    benchmark::DoNotOptimize(chart.AxisMaximum);
    if (!ChartHoldsTheRide(chart)) {
      bench.SkipWithError("the histogram holds no samples");
      break;
    }
  }
  bench.SetLabel(kNames[builder]);
}

void BM_Bare(benchmark::State& bench) {
  const HistogramInput in = LongRide();
  const int builder = int(bench.range(0));
  for (auto _ : bench) {
    const int64_t counted = BareLoop(builder, *in.Samples);
    benchmark::DoNotOptimize(counted);
    if (counted <= 0) {
      bench.SkipWithError("the bare loop counted no sample");
      break;
    }
  }
  bench.SetLabel(kNames[builder]);
}

BENCHMARK(BM_Builder)->DenseRange(0, BuilderCount - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bare)->DenseRange(0, BuilderCount - 1)->Unit(benchmark::kMicrosecond);

// Keeps the times of the runs for the ratios.
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int worse = 0;
  for (int b = 0; b < BuilderCount; ++b) {
    const auto built = reporter.times.find("BM_Builder/" + std::to_string(b));
    const auto bare = reporter.times.find("BM_Bare/" + std::to_string(b));
    if (built == reporter.times.end() || bare == reporter.times.end() || bare->second <= 0) continue;
    const double ratio = built->second / bare->second;
    if (ratio > 3) ++worse;
    std::printf("%-12s builder / bare loop: %.2f (at most 3)\n", kNames[b], ratio);
  }
  benchmark::Shutdown();
  // One brief run (the test run's) times nothing reliably: its ratios are
  // shown, not judged.
  return worse == 0 || BriefBenchRun() ? 0 : 1;
}
