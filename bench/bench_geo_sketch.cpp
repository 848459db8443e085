// The map view's first sketch of a track (a fresh painter, as each opening
// of the view has) with the shipped place lists in its GEO folder and all
// six categories on, as the view opens, against the same drawing without
// them. The first drawing converts every list; the program's first one also
// reads them from their files (cold), a later opening finds them kept. The
// program prints the ratios at the end, and that of a later redraw.

#include "bench/ratio_reporter.h"
#include "render/geo_data.h"
#include "render/render_context.h"
#include "render/track_painter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <memory>

#ifndef TRAILVEX_GEO_DIR
#define TRAILVEX_GEO_DIR ""
#endif

namespace {

constexpr int kPoints = 3000;
constexpr int kSize = 450;

RenderContext& Context(bool withGeoData) {
  static RenderContext with;
  static RenderContext without;
  static bool filled = false;
  if (!filled) {
    filled = true;
    with.GeoFolder = QStringLiteral(TRAILVEX_GEO_DIR);
    // An empty folder: no lists, the feature is off.
    static QDir empty(QDir::temp().filePath(QStringLiteral("trailvex-bench-no-geo")));
    empty.mkpath(QStringLiteral("."));
    without.GeoFolder = empty.path();
  }
  return withGeoData ? with : without;
}

// A 60 km ride around Munich, as the track readers fill the painter.
std::unique_ptr<TGPSPaint> MakePainter(bool withGeoData) {
  auto painter = std::make_unique<TGPSPaint>();
  painter->Context = &Context(withGeoData);
  for (int i = 0; i < kPoints; ++i) {
    const double t = double(i) / kPoints;
    const float lat = float(48.05 + 0.25 * t + 0.03 * std::sin(t * 40));
    const float lon = float(11.35 + 0.35 * t + 0.03 * std::cos(t * 33));
    painter->WidenBox(lat, lon);
    painter->AddPoint(500, false, lon, lat);
  }
  painter->GeoCategories = 0x3F;
  return painter;
}

// The sketch without the place lists, drawn once as the yardstick.
const QImage& PlainSketch() {
  static const QImage plain = [] {
    QImage picture(kSize, kSize, QImage::Format_RGB32);
    MakePainter(false)->DrawTrack(kSize, kSize, &picture, 0);
    return picture;
  }();
  return plain;
}

// The drawing did what the benchmark names: the track is on the picture
// (more than one colour), and with the lists their places are too (the
// picture differs from the one without them).
bool SketchDrawn(const QImage& picture, bool withGeoData) {
  const QRgb corner = picture.pixel(0, 0);
  bool drawn = false;
  for (int y = 0; y < picture.height() && !drawn; y += 3)
    for (int x = 0; x < picture.width() && !drawn; x += 3) drawn = picture.pixel(x, y) != corner;
  return drawn && (!withGeoData || picture != PlainSketch());
}

// Cold: the lists are read from their files as at the program's first
// opening of the view; else as at every later one.
void FirstSketch(benchmark::State& bench, bool withGeoData, bool cold = false) {
  QImage picture(kSize, kSize, QImage::Format_RGB32);
  for (auto _ : bench) {
    bench.PauseTiming();
    if (cold) ForgetKeptGeoDataFiles();
    std::unique_ptr<TGPSPaint> painter = MakePainter(withGeoData);
    bench.ResumeTiming();
    const bool drawn = painter->DrawTrack(kSize, kSize, &picture, 0);
    benchmark::DoNotOptimize(picture.constBits());
    bench.PauseTiming();
    painter.reset();
    if (!drawn || !SketchDrawn(picture, withGeoData)) {
      bench.SkipWithError("the sketch was not drawn");
      break;
    }
    bench.ResumeTiming();
  }
}

void Redraw(benchmark::State& bench, bool withGeoData) {
  QImage picture(kSize, kSize, QImage::Format_RGB32);
  std::unique_ptr<TGPSPaint> painter = MakePainter(withGeoData);
  painter->DrawTrack(kSize, kSize, &picture, 0);
  for (auto _ : bench) {
    if (!painter->DrawTrack(kSize, kSize, &picture, 0)) {
      bench.SkipWithError("the sketch was not drawn");
      break;
    }
    benchmark::DoNotOptimize(picture.constBits());
  }
  if (!bench.error_occurred() && !SketchDrawn(picture, withGeoData)) bench.SkipWithError("the sketch was not drawn");
}

void BM_FirstSketchWithGeoDataCold(benchmark::State& bench) { FirstSketch(bench, true, true); }
void BM_FirstSketchWithGeoData(benchmark::State& bench) { FirstSketch(bench, true); }
void BM_FirstSketchWithoutGeoData(benchmark::State& bench) { FirstSketch(bench, false); }
void BM_RedrawWithGeoData(benchmark::State& bench) { Redraw(bench, true); }
void BM_RedrawWithoutGeoData(benchmark::State& bench) { Redraw(bench, false); }

BENCHMARK(BM_FirstSketchWithGeoDataCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSketchWithGeoData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSketchWithoutGeoData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawWithGeoData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawWithoutGeoData)->Unit(benchmark::kMillisecond);

void PrintRatio(const RatioReporter& reporter, const char* with, const char* without, const char* what) {
  const auto a = reporter.times.find(with);
  const auto b = reporter.times.find(without);
  if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
    std::printf("%s with / without the place lists: %.2f\n", what, a->second / b->second);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!GeoDataAvailable(Context(true))) {
    std::fprintf(stderr, "no place lists in %s: build the target trailvex_geo_data first\n", TRAILVEX_GEO_DIR);
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_FirstSketchWithGeoDataCold", "BM_FirstSketchWithoutGeoData",
             "first sketch, lists read from their files,");
  PrintRatio(reporter, "BM_FirstSketchWithGeoData", "BM_FirstSketchWithoutGeoData", "first sketch, lists kept,");
  PrintRatio(reporter, "BM_RedrawWithGeoData", "BM_RedrawWithoutGeoData", "redraw");
  benchmark::Shutdown();
  return 0;
}
