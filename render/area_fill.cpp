#include "render/area_fill.h"

#include "model/options.h"
#include "model/recording.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <algorithm>
#include <vector>

namespace {

constexpr QRgb kRgbMask = 0x00FFFFFFu;

bool IsTeal(QRgb rgb) { return (rgb & kRgbMask) == (OutlineTealRgb & kRgbMask); }

bool IsTeal(const QImage& image, int x, int y) { return IsTeal(image.pixel(x, y)); }

// The picture in a 32-bit format, as the row reads below expect; chart
// pictures already are (a shallow copy then).
QImage As32Bit(const QImage& image) {
  if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32) return image;
  return image.convertToFormat(QImage::Format_RGB32);
}

const QRgb* Row(const QImage& image, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); }

// A run of non-teal pixels on one row, and the column its seed goes to
// (-1 while none is known).
struct Run {
  int Left;
  int Right;
  int SeedX = -1;
};

// The runs of non-teal pixels of row Y between columns Left and Right
// (already inside the picture).
std::vector<Run> RunsOnRow(const QImage& image, int left, int right, int y) {
  std::vector<Run> runs;
  const QRgb* line = Row(image, y);
  int x = left;
  while (x <= right) {
    if (IsTeal(line[x])) {
      ++x;
      continue;
    }
    const int start = x;
    while (x + 1 <= right && !IsTeal(line[x + 1])) ++x;
    runs.push_back({start, x});
    ++x;
  }
  return runs;
}

// Gives every run without a seed the first column where the outline shows
// in its columns, walking the rows From, From + Step, ... up to and without
// To; runs with none keep -1. Row by row, and only as far as needed: the
// outline usually lies a few rows off.
void SeedAtFirstTeal(const QImage& image, std::vector<Run>& runs, int from, int to, int step) {
  auto open = [&] { return std::any_of(runs.begin(), runs.end(), [](const Run& r) { return r.SeedX < 0; }); };
  for (int y = from; y != to && open(); y += step) {
    const QRgb* line = Row(image, y);
    for (Run& r : runs) {
      for (int x = r.Left; r.SeedX < 0 && x <= r.Right; ++x)
        if (IsTeal(line[x])) r.SeedX = x;
    }
  }
}

QVector<QPoint> SeedsOf(const std::vector<Run>& runs, int y) {
  QVector<QPoint> seeds;
  for (const Run& r : runs)
    if (r.SeedX >= 0) seeds.append(QPoint(r.SeedX, y));
  return seeds;
}

// Fills with the canvas brush around Seeds, bounded by teal.
void FillFrom(GdiCanvas& canvas, const QVector<QPoint>& seeds) {
  if (seeds.isEmpty()) return;
  FloodFillBorder(canvas.Image(), seeds, OutlineTealRgb, canvas.BrushColor(), canvas.GetBrushStyle());
}

void UseSolidBrush(GdiCanvas& canvas, const QColor& color) {
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetBrushColor(color);
}

}  // namespace

bool SeedUnderOutline(const QImage& Image, int X, int Y) {
  if (Image.isNull() || X < 0 || Y < 0 || X >= Image.width() || Y >= Image.height()) return false;
  if (IsTeal(Image, X, Y)) return false;
  for (int y = Y - 1; y >= 0; --y)
    if (IsTeal(Image, X, y)) return true;
  return false;
}

QVector<QPoint> SeedsUnderOutline(const QImage& Image, int Left, int Right, int Y) {
  if (Image.isNull() || Y < 0 || Y >= Image.height()) return {};
  const QImage image = As32Bit(Image);
  const int left = std::max(Left, 0);
  const int right = std::min(Right, image.width() - 1);
  if (left > right) return {};
  std::vector<Run> runs = RunsOnRow(image, left, right, Y);
  SeedAtFirstTeal(image, runs, Y - 1, -1, -1);
  return SeedsOf(runs, Y);
}

QVector<QPoint> SeedsAroundOutline(const QImage& Image, QPoint Corner, int BaseY) {
  QVector<QPoint> seeds{Corner};
  if (Image.isNull()) return seeds;
  const QImage image = As32Bit(Image);
  const int w = image.width();
  const int h = image.height();
  std::vector<Run> runs = RunsOnRow(image, 0, w - 1, 0);
  // A column off the baseline (a margin) starts above the outline at once.
  const QRgb* baseline = BaseY >= 0 && BaseY < h ? Row(image, BaseY) : nullptr;
  for (Run& r : runs)
    for (int x = r.Left; r.SeedX < 0 && x <= r.Right; ++x)
      if (!baseline || !IsTeal(baseline[x])) r.SeedX = x;
  SeedAtFirstTeal(image, runs, 1, std::clamp(BaseY, 1, h), 1);
  seeds += SeedsOf(runs, 0);
  return seeds;
}

void FillUnderOutline(GdiCanvas& Canvas, int Left, int Right, int Y) {
  FillFrom(Canvas, SeedsUnderOutline(Canvas.Image(), Left, Right, Y));
}

void FillProfileArea(const RenderContext& Context, GdiCanvas& Canvas, int ChartHeight, int BaseY, int PlotWidth,
                     int EndX) {
  // Every part under the outline is seeded, so where the profile left the
  // tour's end no longer chooses the one part that gets the fill.
  Q_UNUSED(EndX);
  const int y0 = BaseY - 1;
  const int right = PlotWidth + 50;
  const bool noFill = Options.FillStyle == 1;
  const BrushStyle fillStyle = BrushStyleFromNumber(Options.FillStyle);
  auto fillUnder = [&] { FillUnderOutline(Canvas, 51, right - 1, y0); };
  auto fillAround = [&] { FillFrom(Canvas, SeedsAroundOutline(Canvas.Image(), QPoint(1, ChartHeight - 1), BaseY)); };

  auto fillColourUnderProfile = [&] {
    // Colour first: giving a clear brush a colour makes it solid.
    Canvas.SetBrushColor(WorkingColors.FillColor);
    Canvas.SetBrushStyle(fillStyle);
    fillUnder();
  };

  if (BackgroundBitmapMade) {
    // The background picture shows through everything around the profile.
    UseSolidBrush(Canvas, KeyColor());
    fillAround();
    if (noFill)
      fillUnder();
    else if (!Options.GradientFill)
      fillColourUnderProfile();
    return;
  }

  if (noFill) return;
  if (Options.GradientFill) {
    // The gradient drawn before stays only under the profile.
    UseSolidBrush(Canvas, Context.View.BackgroundPicture ? KeyColor() : WorkingColors.BackgroundColor);
    fillAround();
    return;
  }
  fillColourUnderProfile();
}

void PrepareFaceOutline(QImage& FaceBitmap, int BaseY, int First, int PlotWidth, const TWorkBuffer& Buffer) {
  if (FaceBitmap.isNull()) return;
  const int right = PlotWidth + 50;
  GdiCanvas canvas(FaceBitmap);
  canvas.SetPenMode(PenMode::Copy);
  canvas.SetPenStyle(PenStyle::Solid);
  canvas.SetPenWidth(1);
  canvas.SetPenColor(OutlineTeal());
  canvas.MoveTo(50, BaseY);
  canvas.LineTo(right, BaseY);

  // Without a sample in the view the outline is the baseline alone.
  int firstY = BaseY;
  int lastX = 50;
  int lastY = BaseY;
  const bool overTime = Options.TimeAxis || ChartFrame.OverTime();
  const int seriesEnd = static_cast<int>(Buffer.X.size()) - 1;
  if (Recording && First >= 0) {
    bool started = false;
    for (int k = First; k <= LastSample && k < seriesEnd && k < static_cast<int>(Buffer.Y.size()) - 1; ++k) {
      const bool inView =
          overTime ? Recording->Seconds[k] <= Options.TimeViewEnd : Recording->Distance[k] <= Options.ViewEnd;
      if (!inView) break;
      if (!started) {
        firstY = Buffer.Y[k + 1];
        started = true;
      }
      // Segment by segment: a polyline leaves out pixels at its corners.
      canvas.MoveTo(Buffer.X[k], Buffer.Y[k]);
      canvas.LineTo(Buffer.X[k + 1], Buffer.Y[k + 1]);
      lastX = Buffer.X[k + 1];
      lastY = Buffer.Y[k + 1];
    }
  }
  canvas.MoveTo(50, BaseY);
  canvas.LineTo(50, firstY);
  canvas.MoveTo(lastX - 1, lastY);
  canvas.LineTo(right, lastY);
  canvas.MoveTo(right, BaseY);
  canvas.LineTo(right, lastY);

  // A profile reaching the top edge cuts the area above it into pieces.
  UseSolidBrush(canvas, KeyColor());
  FillFrom(canvas, SeedsAroundOutline(canvas.Image(), QPoint(0, 0), BaseY));
}
