// The profile tools on a full recording (55,000 samples): one factor change
// of the altitude smoothing editor (restore from the backup, smoothing at
// factor 100, the ascent recount) against a bare loop over the same altitude
// array (copy, the same running mean written plainly, the same threshold
// count); the editor's picture at 1000 x 600; and one replay step of the
// sequence analysis (labels, traces, meters). The program prints the ratio
// of the first two at the end.

#include "analysis/profiletools/altitude_smoothing.h"
#include "analysis/profiletools/sequence_window.h"
#include "analysis/profiletools/smoothing_editor_window.h"
#include "bench/ratio_reporter.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "widgets/spin_edit.h"

#include <benchmark/benchmark.h>
#include <QApplication>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFactor = 100;

struct Fixture {
  std::unique_ptr<TFASmooth> editor;

  Fixture() {
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    AllocateRecordingModel();
    MakeFree();
    for (int i = 0; i < MaxSamples; ++i) {
      const int altitude = 400 + int(300 * std::sin(i / 900.0)) + (i * 37) % 11;
      ImportBuffer->Altitude[i] = altitude;
      ImportBuffer->Distance[i] = 0.01 * i;
      Recording->Altitude[i] = altitude;
      Recording->Distance[i] = 0.01 * i;
      Recording->Speed[i] = 20 + (i % 30) * 0.5;
      Recording->HeartRate[i] = uint16_t(110 + i % 60);
    }
    LastSample = MaxSamples - 1;
    ImportLastSample = LastSample;
    RecordingInfo->MaxAltitude = 720;
    RecordingInfo->Distance = 0.01 * LastSample;
    Options.DataSourceType = 9;
    Options.RecalculateAscent = true;
    Options.HillFilter = 1;
    Options.ViewStart = 0;
    Options.ViewEnd = RecordingInfo->Distance;
    editor = std::make_unique<TFASmooth>();
    editor->resize(1000 + 185, 600);
    editor->SetRecording(*ImportBuffer, ImportLastSample, RecordingInfo->Distance, 720);
    editor->BMSpinEdit1->OnChange = nullptr;  // the steps are timed one by one
    editor->BMSpinEdit1->SetValue(kFactor);
  }
};

// Made on first use, gone before the application object.
std::unique_ptr<Fixture> g_fixture;

Fixture& Shared() {
  if (!g_fixture) g_fixture = std::make_unique<Fixture>();
  return *g_fixture;
}

void BM_EditorFactorChange(benchmark::State& bench) {
  TFASmooth& editor = *Shared().editor;
  for (auto _ : bench) {
    editor.Restore();
    editor.ApplyManualFactor();
    editor.RecountAscent();
  }
  benchmark::DoNotOptimize(editor.Working.data());
  // The factor smoothed the ride: the working altitudes are no longer the
  // backup's, the wiggles of a few metres are gone.
  if (editor.SmoothingFactor != kFactor || editor.Working.size() != editor.Backup.size() ||
      editor.Working == editor.Backup)
    bench.SkipWithError("the factor change smoothed nothing");
}

// The same work written plainly.
void BM_BareSmoothingLoop(benchmark::State& bench) {
  const std::vector<int32_t> backup(ImportBuffer->Altitude.begin(), ImportBuffer->Altitude.begin() + MaxSamples);
  std::vector<int32_t> working;
  const int last = MaxSamples - 1;
  const int threshold = Options.HillFilter + 2;
  for (auto _ : bench) {
    working = backup;
    for (int k = last; k >= kFactor; --k) {
      double sum = 0;
      for (int n = k - kFactor; n <= k; ++n) sum += working[n];
      const double mean = sum / (kFactor + 1);
      working[k - kFactor / 2] = int32_t(mean < 0 ? std::ceil(mean - 0.5) : std::floor(mean + 0.5));
    }
    int64_t reference = working[0], ascent = 0, descent = 0;
    int highest = -9000;
    for (int i = 0; i <= last; ++i) {
      const int a = working[i];
      if (a > highest) highest = a;
      if (a > reference + threshold) {
        ascent += a - reference;
        reference = a;
      } else if (a < reference - threshold) {
        descent += reference - a;
        reference = a;
      }
    }
    benchmark::DoNotOptimize(ascent + descent + highest);
    if (ascent <= 0 || descent <= 0 || working == backup) {
      bench.SkipWithError("the bare loop smoothed and counted nothing");
      break;
    }
  }
}

void BM_EditorPicture(benchmark::State& bench) {
  Fixture& f = Shared();
  SmoothingPictureInput in;
  in.Altitude = f.editor->Working.data();
  in.Distance = f.editor->Distances.data();
  in.Count = f.editor->Count;
  in.TotalDistance = RecordingInfo->Distance;
  in.MaxAltitude = 720;
  in.Factor = kFactor;
  in.SpinValue = kFactor;
  in.Kind = 9;
  QImage picture;
  for (auto _ : bench) {
    picture = DrawSmoothingPicture(in, 1000, 600);
    benchmark::DoNotOptimize(picture.constBits());
  }
  // The profile is on it: a column in more than one colour.
  bool drawn = picture.size() == QSize(1000, 600);
  if (drawn) {
    drawn = false;
    for (int y = 1; y < 599 && !drawn; ++y) drawn = picture.pixel(500, y) != picture.pixel(500, 0);
  }
  if (!drawn) bench.SkipWithError("the editor's picture was not drawn");
}

void BM_SequenceStep(benchmark::State& bench) {
  Shared();
  TFormParametervergleich window;
  window.resize(800, 500);
  int steps = 0;
  for (auto _ : bench) {
    const int before = window.Replay.Current;
    window.Scope1Update();
    ++steps;
    // A step moves on, or at the section's end back to its start.
    if (window.Replay.Current == before) {
      bench.SkipWithError("the replay did not step");
      break;
    }
  }
  benchmark::DoNotOptimize(steps);
}

BENCHMARK(BM_EditorFactorChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSmoothingLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequenceStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto editor = reporter.times.find("BM_EditorFactorChange");
  const auto bare = reporter.times.find("BM_BareSmoothingLoop");
  if (editor != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
    std::printf("factor change / bare loop: %.2f (at most 1.5)\n", editor->second / bare->second);
  std::fflush(stdout);
  benchmark::Shutdown();
  g_fixture.reset();
  return 0;
}
