// Timing of the 2D altitude chart over distance for a full recording of
// 55,000 samples at 1920 x 1080, with the decorations that exist switched
// on, against drawing the same 55,000 points as one bare polyline on a
// picture of the same size; and the chart of such a ride with 450
// waypoints named with 100,000 characters each as its comments (a 45-MB
// GPX file's), which only the start of each can show.
#include "brief_run.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "render/gdi_compat.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kSamples = 55000;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A 165 km ride sampled every 3 m: long climbs, shorter waves and a few
// metres of barometric noise.
void LoadLongRide() {
  AllocateRecordingModel();
  MakeFree();
  uint32_t noise = 12345;
  for (int i = 0; i < kSamples; ++i) {
    noise = noise * 1103515245u + 12345u;
    const double jitter = static_cast<double>((noise >> 16) % 7) - 3.0;
    Recording->Distance[i] = 0.003 * i;
    Recording->Altitude[i] = static_cast<int32_t>(700 + 450 * std::sin(i / 5000.0) + 80 * std::sin(i / 600.0) + jitter);
    Recording->Seconds[i] = 3 * i;
    Recording->Speed[i] = 22 + 8 * std::sin(i / 900.0);
    Recording->HeartRate[i] = static_cast<uint16_t>(135 + 25 * std::sin(i / 1500.0));
    Recording->Temperature[i] = 18 + 4 * std::sin(i / 9000.0);
    Recording->Cadence[i] = 85;
    Recording->Power[i] = 190 + 60 * std::sin(i / 700.0);
    Recording->Surface[i] = i % 5000 == 0 ? static_cast<uint8_t>(1 + (i / 5000) % 4) : 0;
    Recording->Symbol[i] = i % 2500 == 100 ? static_cast<uint16_t>(1 + (i / 2500) % 42) : 0;
    Recording->Snapshot[i] = i % 5000 == 200 ? QStringLiteral("bild.jpg") : QString();
  }
  LastSample = kSamples - 1;
  for (int n = 1; n <= 5; ++n) {
    Recording->MarkerDistance[n] = 30.0 * n;
    Recording->MarkerKind[n] = 1400;
    Recording->MarkerText[n] = QStringLiteral("%1 %").arg(n * 20);
  }
  RecordingInfo->Distance = Recording->Distance[LastSample];
  RecordingInfo->MaxAltitude = 1250;
  RecordingInfo->Interval = 3;
  RecordingInfo->Date = QStringLiteral("12.05.2024");
  RecordingInfo->AvgTemperature = 18.0f;

  InitDefaults(Options);
  Options.ChartWidth = kWidth;
  Options.ChartHeight = kHeight;
  Options.ViewStart = 0;
  Options.ViewEnd = RecordingInfo->Distance;
  Options.RecordingLoaded = true;
  Options.ClimbFigures = true;
  Options.SpeedFigures = true;
  Options.DateFooter = true;
  Options.ZoneBands = true;
  Options.SecondAltitudeScale = true;
  Options.SymbolFrames = true;
  Options.AltitudeScale = 0.5;
}

void FillContext(RenderContext& context) {
  for (int n = 1; n <= 42; ++n) {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(QColor(n * 5, 90, 160));
    context.Symbols.append(icon);
  }
  context.Glyphs.resize(70);
  context.Glyphs[69] = context.Symbols[0];
  ViewSwitches& v = context.View;
  v.HeartRateCurve = v.TemperatureCurve = v.WindChillCurve = v.SlopeCurve = v.SpeedCurve = true;
  v.SnapshotMarkers = true;
}

// A picture of the chart's size with a curve on it: a column of the plot in
// more than one colour.
bool CurveDrawn(const QImage& picture) {
  if (picture.size() != QSize(kWidth, kHeight)) return false;
  const QRgb top = picture.pixel(kWidth / 2, 1);
  for (int y = 2; y < kHeight - 1; ++y)
    if (picture.pixel(kWidth / 2, y) != top) return true;
  return false;
}

void BM_ProfileChart55000(benchmark::State& state) {
  LoadLongRide();
  RenderContext context;
  FillContext(context);
  for (auto _ : state) {
    DrawProfile2D(context);
    benchmark::DoNotOptimize(ChartBitmap.constBits());
  }
  if (!CurveDrawn(ChartBitmap)) state.SkipWithError("the chart was not drawn");
  state.SetItemsProcessed(state.iterations() * kSamples);
  MakeFree();
}
BENCHMARK(BM_ProfileChart55000)->Unit(benchmark::kMillisecond);

// 450 comments of 100,000 characters (2,000 in the test run's brief one),
// one every 122 samples, turned at 45 degrees as waypoint names stand.
void BM_ProfileChartLongWaypointNames(benchmark::State& state) {
  LoadLongRide();
  RenderContext context;
  FillContext(context);
  const int nameChars = BenchSize(100'000, 2'000);
  QString name;
  name.reserve(nameChars);
  for (int i = 0; i < nameChars; ++i) name += QChar(u'a' + (i * 7 + i / 26) % 26);
  constexpr int kWaypoints = 450;
  for (int n = 0; n < kWaypoints; ++n) {
    QString comment = name;
    comment[0] = QChar(u'A' + n % 26);  // each its own text
    Recording->Comment[60 + n * 122] = comment;
  }
  Options.Comments = true;
  Options.LabelAngle = 45;
  for (auto _ : state) {
    DrawProfile2D(context);
    benchmark::DoNotOptimize(ChartBitmap.constBits());
  }
  if (!CurveDrawn(ChartBitmap)) state.SkipWithError("the chart was not drawn");
  state.counters["names"] = kWaypoints;
  state.counters["name_chars"] = nameChars;
  MakeFree();
}
BENCHMARK(BM_ProfileChartLongWaypointNames)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same points as the chart maps them, in one polyline.
void BM_BarePolyline55000(benchmark::State& state) {
  LoadLongRide();
  const double pixelsPerKm = (kWidth - 100.0) / Options.ViewEnd;
  const int baseY = kHeight - 120 - 20;  // bottom margin 120 with legend and figures
  QPolygon points(kSamples);
  for (int i = 0; i < kSamples; ++i)
    points[i] = QPoint(ChartRound(Recording->Distance[i] * pixelsPerKm + 50),
                       ChartRound(baseY - Recording->Altitude[i] * Options.AltitudeScale));
  QImage picture = NewChartImage(kWidth, kHeight);
  for (auto _ : state) {
    QPainter painter(&picture);
    painter.drawPolyline(points);
    painter.end();
    benchmark::DoNotOptimize(picture.constBits());
  }
  if (!CurveDrawn(picture)) state.SkipWithError("the polyline was not drawn");
  state.SetItemsProcessed(state.iterations() * kSamples);
  MakeFree();
}
BENCHMARK(BM_BarePolyline55000)->Unit(benchmark::kMillisecond);

}  // namespace

// Fonts need a GUI application; the chart draws off-screen.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
