// The point editor's end-altitude adjustment on a full table (55,000 rows,
// from row 1 to 400 m above the last altitude; it runs all 21 passes)
// against the bare work underneath: reading, converting and writing back
// every altitude cell once per pass the adjustment made. The program prints
// the ratio of the two at the end.

#include "analysis/pointeditor/calibrations.h"
#include "analysis/pointeditor/point_editor_state.h"
#include "bench/ratio_reporter.h"
#include "model/make_free.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int kRaise = 400;

struct Fixture {
  PointEditorState state;
  int passes = 0;
  int target = 0;
  bool reached = false;  // the probe's last row moved towards the target

  // The last row lies nearer the target than it started.
  bool Closer(const PointEditorState& adjusted) const {
    return std::abs(target - adjusted.Table.Cell(MaxSamples, ColAltitude).toInt()) < kRaise;
  }

  Fixture() {
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    AllocateRecordingModel();
    MakeFree();
    LastSample = MaxSamples - 1;
    ImportLastSample = LastSample;
    PointTable& table = state.Table;
    table.SetRowCount(MaxSamples + 1);
    for (int row = 1; row <= MaxSamples; ++row) {
      const int altitude = 400 + (row * 37) % 900;
      table.SetCell(row, ColNumber, IntToStr(row));
      table.SetCell(row, ColKm, FormatFloat(QStringLiteral("0.00"), row * 0.01));
      table.SetCell(row, ColAltitude, IntToStr(altitude));
      ImportBuffer->Altitude[row - 1] = altitude;
    }
    target = table.Cell(MaxSamples, ColAltitude).toInt() + kRaise;
    PointEditorState probe = state;
    passes = RampEndAltitude(probe, 1, target).Count;
    reached = passes > 0 && Closer(probe);
  }
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void BM_EndAltitudeAdjustment(benchmark::State& bench) {
  Fixture& f = Shared();
  if (!f.reached) {
    bench.SkipWithError("the adjustment does not move the last row towards its target");
    return;
  }
  for (auto _ : bench) {
    bench.PauseTiming();
    PointEditorState state = f.state;
    bench.ResumeTiming();
    const int passes = RampEndAltitude(state, 1, f.target).Count;
    benchmark::DoNotOptimize(passes);
    if (passes != f.passes || !f.Closer(state)) {
      bench.SkipWithError("the adjustment did not move the last row towards its target");
      break;
    }
  }
  bench.counters["passes"] = f.passes;
}

void BM_BareAltitudeLoop(benchmark::State& bench) {
  Fixture& f = Shared();
  for (auto _ : bench) {
    bench.PauseTiming();
    PointTable table = f.state.Table;
    bench.ResumeTiming();
    for (int pass = 0; pass < f.passes; ++pass)
      for (int row = 1; row <= table.LastRow(); ++row) {
        int altitude = 0;
        TryStrToInt(table.Cell(row, ColAltitude), altitude);
        table.SetCell(row, ColAltitude, IntToStr(altitude + 1));
      }
    benchmark::DoNotOptimize(table.Cell(table.LastRow(), ColAltitude));
    // Every pass raised the last row by one.
    if (table.Cell(table.LastRow(), ColAltitude).toInt() !=
        f.state.Table.Cell(f.state.Table.LastRow(), ColAltitude).toInt() + f.passes) {
      bench.SkipWithError("the bare loop did not raise every cell");
      break;
    }
  }
  bench.counters["passes"] = f.passes;
}

BENCHMARK(BM_EndAltitudeAdjustment)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAltitudeLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto adjustment = reporter.times.find("BM_EndAltitudeAdjustment");
  const auto bare = reporter.times.find("BM_BareAltitudeLoop");
  if (adjustment != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
    std::printf("end-altitude adjustment / bare loop: %.2f (at most 2)\n", adjustment->second / bare->second);
  benchmark::Shutdown();
  return 0;
}
