// Timing of the picture services the chart background and snapshot preview use.
#include "platform/imaging.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cstdlib>

namespace {

// Dark red lines across the gradient give the filters hard edges to blend. At x = 16, for example,
// the line runs from y = 438 to y = 208 at x = 32.
QImage ChartSizedPicture() {
  QImage picture(800, 550, QImage::Format_RGB32);
  DrawVerticalGradient(&picture, 0, 0, 800, 550, QColor(255, 255, 200), QColor(120, 160, 255));
  QPainter painter(&picture);
  painter.setPen(QPen(Qt::darkRed, 2));
  for (int x = 0; x < 800; x += 16) painter.drawLine(x, 550 - (x * 7) % 500, x + 16, (x * 13) % 550);
  return picture;
}

// The half-size picture holds the source's picture: its gradient from top to
// bottom (the source's corners, within what the filter blends).
bool Resampled(const QImage& target) {
  if (target.size() != QSize(400, 275)) return false;
  // Rows 1 and 273 of the half-size picture stand for source rows near 2 and 546, close to both
  // end colours. A plain white target would pass the first two tests below; the falling red value
  // rules it out.
  const QColor top = target.pixelColor(200, 1);
  const QColor bottom = target.pixelColor(200, 273);
  return top.red() > 200 && bottom.blue() > 200 && bottom.red() < top.red();
}

void BM_ResampleBitmapHalfSize(benchmark::State& state) {
  const QImage source = ChartSizedPicture();
  // The target's size sets the scale, and the same picture is written again in each pass.
  QImage target(400, 275, QImage::Format_RGB32);
  for (auto _ : state) {
    const bool done = ResampleBitmap(source, target, DefaultResampleFilter(), DefaultResampleSupport());
    benchmark::DoNotOptimize(target.constBits());
    if (!done) {
      state.SkipWithError("the picture was not resampled");
      break;
    }
  }
  // The pixels are checked once after the loop, outside the timing, and only if no pass failed.
  if (!state.error_occurred() && !Resampled(target)) state.SkipWithError("the resampled picture is not the source's");
  // Items are source pixels, 440,000 a pass, although the target holds a quarter of them.
  state.SetItemsProcessed(state.iterations() * 800 * 550);
}
BENCHMARK(BM_ResampleBitmapHalfSize)->Unit(benchmark::kMillisecond);

// Filter and support are fixed here, so this figure stays comparable if the defaults used above
// change.
void BM_ResampleBitmapTriangle(benchmark::State& state) {
  const QImage source = ChartSizedPicture();
  QImage target(400, 275, QImage::Format_RGB32);
  for (auto _ : state) {
    const bool done = ResampleBitmap(source, target, QStringLiteral("Triangle"), 1.0f);
    benchmark::DoNotOptimize(target.constBits());
    if (!done) {
      state.SkipWithError("the picture was not resampled");
      break;
    }
  }
  if (!state.error_occurred() && !Resampled(target)) state.SkipWithError("the resampled picture is not the source's");
  state.SetItemsProcessed(state.iterations() * 800 * 550);
}
BENCHMARK(BM_ResampleBitmapTriangle)->Unit(benchmark::kMillisecond);

void BM_DrawVerticalGradient(benchmark::State& state) {
  QImage picture(800, 550, QImage::Format_RGB32);
  for (auto _ : state) {
    DrawVerticalGradient(&picture, 0, 0, 800, 550, QColor(255, 255, 200), QColor(120, 160, 255));
    benchmark::DoNotOptimize(picture.constBits());
    // Together with the pointer handed over before it, this makes the compiler treat the pixel
    // writes as used, so they cannot be dropped.
    benchmark::ClobberMemory();
  }
  // The top row in the top colour, the bottom row near the bottom colour.
  const QColor top = picture.pixelColor(400, 0);
  // Red falls by 135 over 550 rows, about a quarter step each, so the last row may stop just short
  // of the end colour; the tolerance of 3 allows for that.
  const QColor bottom = picture.pixelColor(400, 549);
  if (top != QColor(255, 255, 200) || std::abs(bottom.blue() - 255) > 3 || std::abs(bottom.red() - 120) > 3)
    state.SkipWithError("the gradient was not drawn");
  state.SetItemsProcessed(state.iterations() * 800 * 550);
}
BENCHMARK(BM_DrawVerticalGradient)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
