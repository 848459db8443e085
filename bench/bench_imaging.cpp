// Timing of the picture services the chart background and snapshot preview use.
#include "platform/imaging.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

QImage ChartSizedPicture() {
  QImage picture(800, 550, QImage::Format_RGB32);
  DrawVerticalGradient(&picture, 0, 0, 800, 550, QColor(255, 255, 200), QColor(120, 160, 255));
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::darkRed, 2));
  for (int x = 0; x < 800; x += 16) painter.drawLine(x, 550 - (x * 7) % 500, x + 16, (x * 13) % 550);
  return picture;
}

void BM_ResampleBitmapHalfSize(benchmark::State& state) {
  const QImage source = ChartSizedPicture();
  QImage target(400, 275, QImage::Format_RGB32);
  for (auto _ : state) {
    const bool done = ResampleBitmap(source, target, DefaultResampleFilter(), DefaultResampleSupport());
    benchmark::DoNotOptimize(done);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.SetItemsProcessed(state.iterations() * 800 * 550);
}
BENCHMARK(BM_ResampleBitmapHalfSize)->Unit(benchmark::kMillisecond);

void BM_ResampleBitmapTriangle(benchmark::State& state) {
  const QImage source = ChartSizedPicture();
  QImage target(400, 275, QImage::Format_RGB32);
  for (auto _ : state) {
    const bool done = ResampleBitmap(source, target, QStringLiteral("Triangle"), 1.0f);
    benchmark::DoNotOptimize(done);
    benchmark::DoNotOptimize(target.constBits());
  }
  state.SetItemsProcessed(state.iterations() * 800 * 550);
}
BENCHMARK(BM_ResampleBitmapTriangle)->Unit(benchmark::kMillisecond);

void BM_DrawVerticalGradient(benchmark::State& state) {
  QImage picture(800, 550, QImage::Format_RGB32);
  for (auto _ : state) {
    DrawVerticalGradient(&picture, 0, 0, 800, 550, QColor(255, 255, 200), QColor(120, 160, 255));
    benchmark::DoNotOptimize(picture.constBits());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 800 * 550);
}
BENCHMARK(BM_DrawVerticalGradient)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
