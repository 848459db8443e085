// One move of the cross-hair (values of the sample under the mouse, the two
// exclusive-or lines erased and drawn again, the repaint of just those
// pixels) against one full drawing of the chart, for a recording of 55,000
// samples at 1920 x 1080. A move must cost a small part of a drawing.
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/view_state.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/time_utils.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int kSamples = 55000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 165 km ride sampled every 3 m with waves of climbs.
void LoadLongRide() {
  AllocateRecordingModel();
  MakeFree();
  for (int i = 0; i < kSamples; ++i) {
    Recording->Distance[i] = 0.003 * i;
    Recording->Altitude[i] = static_cast<int32_t>(700 + 450 * std::sin(i / 5000.0) + 80 * std::sin(i / 600.0));
    Recording->Seconds[i] = 3 * i;
    Recording->TimeText[i] = FormatHms((28800 + 3 * i) % 86400);
    Recording->Speed[i] = 22 + 8 * std::sin(i / 900.0);
    Recording->HeartRate[i] = static_cast<uint16_t>(135 + 25 * std::sin(i / 1500.0));
    Recording->Temperature[i] = 18 + 4 * std::sin(i / 9000.0);
  }
  LastSample = kSamples - 1;
  RecordingInfo->Distance = Recording->Distance[LastSample];
  RecordingInfo->MaxAltitude = 1250;
  RecordingInfo->Interval = 3;
  Options.ChartWidth = kWidth;
  Options.ChartHeight = kHeight;
  Options.ViewStart = 0;
  Options.ViewEnd = RecordingInfo->Distance;
  Options.TimeAxis = false;
  Options.RecordingLoaded = true;
  Options.AltitudeScale = 0.5;
}

std::unique_ptr<TFormTrailvex> g_form;

TFormTrailvex& Form() {
  if (!g_form) {
    LoadLongRide();
    g_form = std::make_unique<TFormTrailvex>();
    g_form->resize(1280, 900);
    g_form->show();
    g_form->IniGraphNow();
    QApplication::processEvents();
  }
  return *g_form;
}

// The chart was drawn when the profile picture has the chart's size and
// holds a curve: a column of the plot in more than one colour.
bool ChartDrawn(const TFormTrailvex& form) {
  const QImage* picture = form.Profil->Picture();
  if (!picture || picture->size() != QSize(kWidth, kHeight)) return false;
  const QRgb top = picture->pixel(kWidth / 2, 1);
  for (int y = 2; y < kHeight - 1; ++y)
    if (picture->pixel(kWidth / 2, y) != top) return true;
  return false;
}

// The columns the moves walk: across the whole plot, so that the sample
// search walks far, and back to its left edge before the right one.
constexpr int kFirstColumn = 60;
constexpr int kColumnStep = 37;
constexpr int kPlotRight = kWidth - PlotMargin;  // the last column of the plot
// A column right of the plot.
constexpr int kRightOfPlot = kPlotRight + 3;

int NextColumn(int x) { return x + kColumnStep > kPlotRight ? kFirstColumn : x + kColumnStep; }

// The move found the sample under the column: the one at the position the
// column stands for.
bool SampleFound(const TFormTrailvex& form) {
  return form.CursorSample >= 0 && form.CursorSample < kSamples &&
         std::abs(Recording->Distance[form.CursorSample] - form.CursorPosition) < 0.01;
}

// Right of the plot no sample lies under the mouse: the cross-hair keeps the
// sample it had and stands at the recording's distance.
bool RightOfPlotKept(const TFormTrailvex& form, int sampleBefore) {
  return form.CursorSample == sampleBefore && std::abs(form.CursorPosition - form.distcalc()) < 1e-9;
}

// One whole walk, each column checked, and a column right of the plot after
// the last: what every run checks, the brief one included (it times a
// single move). Empty when all is right, else what went wrong.
std::string CheckedWalk(TFormTrailvex& form) {
  int x = kFirstColumn;
  do {
    form.ShowCursorValues(x, 400, 1, 0, 0);
    if (!SampleFound(form))
      return "the move to column " + std::to_string(x) + " did not find the sample under the mouse";
    x = NextColumn(x);
  } while (x != kFirstColumn);
  const int sampleBefore = form.CursorSample;
  form.ShowCursorValues(kRightOfPlot, 400, 1, 0, 0);
  QApplication::processEvents();
  if (!RightOfPlotKept(form, sampleBefore))
    return "right of the plot the cross-hair did not keep its sample at the recording's distance";
  return {};
}

void BM_FullChartDraw(benchmark::State& state) {
  TFormTrailvex& form = Form();
  for (auto _ : state) {
    form.IniGraphNow();
    form.Profil->repaint();
  }
  if (!ChartDrawn(form)) state.SkipWithError("the chart was not drawn");
}
BENCHMARK(BM_FullChartDraw)->Unit(benchmark::kMillisecond);

void BM_CrosshairMove(benchmark::State& state) {
  TFormTrailvex& form = Form();
  if (const std::string fault = CheckedWalk(form); !fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  int x = kFirstColumn;
  for (auto _ : state) {
    x = NextColumn(x);
    form.ShowCursorValues(x, 400, 1, 0, 0);
    QApplication::processEvents();
    if (!SampleFound(form)) {
      state.SkipWithError("the move did not find the sample under the mouse");
      break;
    }
  }
}
BENCHMARK(BM_CrosshairMove)->Unit(benchmark::kMicrosecond);

// The same move without letting the repaint run: what the values and the
// two lines cost by themselves.
void BM_CrosshairMoveNoRepaint(benchmark::State& state) {
  TFormTrailvex& form = Form();
  if (const std::string fault = CheckedWalk(form); !fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  int x = kFirstColumn;
  for (auto _ : state) {
    x = NextColumn(x);
    form.ShowCursorValues(x, 400, 1, 0, 0);
    if (!SampleFound(form)) {
      state.SkipWithError("the move did not find the sample under the mouse");
      break;
    }
  }
  QApplication::processEvents();
}
BENCHMARK(BM_CrosshairMoveNoRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The window goes before the application that holds its widgets.
  g_form.reset();
  FreeRecordingModel();
  return 0;
}
