#include "render/area_fill.h"

#include "model/options.h"
#include "model/recording.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <algorithm>

namespace {

bool IsTeal(const QImage& image, int x, int y) {
  return (image.pixel(x, y) & 0x00FFFFFFu) == (OutlineTealRgb & 0x00FFFFFFu);
}

// Fill under the profile from (X, Y) with the canvas brush, once the seed
// is known to lie under the outline.
void FillUnderProfile(GdiCanvas& canvas, int x, int y) {
  const int seedX = GuardedFillSeedX(canvas.Image(), x, y);
  if (seedX >= 0) canvas.FloodFill(seedX, y, OutlineTeal());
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

int GuardedFillSeedX(const QImage& Image, int X, int Y) {
  if (Image.isNull() || Y < 0 || Y >= Image.height()) return -1;
  for (int x = std::min(X, Image.width() - 1); x >= 0; --x)
    if (SeedUnderOutline(Image, x, Y)) return x;
  return -1;
}

void FillProfileArea(const RenderContext& Context, GdiCanvas& Canvas, int ChartHeight, int BaseY,
                     int PlotWidth, int EndX) {
  const int y0 = BaseY - 1;
  const int rightSeed = PlotWidth + 48;
  const int fillSeed = EndX > 0 ? EndX - 1 : rightSeed;
  const bool noFill = Options.FillStyle == 1;
  const BrushStyle fillStyle = BrushStyleFromNumber(Options.FillStyle);

  auto fillColourUnderProfile = [&] {
    // Colour first: giving a clear brush a colour makes it solid.
    Canvas.SetBrushColor(WorkingColors.FillColor);
    Canvas.SetBrushStyle(fillStyle);
    FillUnderProfile(Canvas, fillSeed, y0);
  };

  if (BackgroundBitmapMade) {
    // The background picture shows through everything around the profile.
    UseSolidBrush(Canvas, KeyColor());
    Canvas.FloodFill(1, ChartHeight - 1, OutlineTeal());
    if (noFill) {
      FillUnderProfile(Canvas, 58, y0);
      FillUnderProfile(Canvas, rightSeed, y0);
    } else if (!Options.GradientFill) {
      fillColourUnderProfile();
    }
    return;
  }

  if (noFill) return;
  if (Options.GradientFill) {
    // The gradient drawn before stays only under the profile.
    UseSolidBrush(Canvas, Context.View.BackgroundPicture ? KeyColor() : WorkingColors.BackgroundColor);
    Canvas.FloodFill(1, ChartHeight - 1, OutlineTeal());
    return;
  }
  fillColourUnderProfile();
}

void PrepareFaceOutline(QImage& FaceBitmap, int BaseY, int First, int PlotWidth,
                        const TWorkBuffer& Buffer) {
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
    for (int k = First; k <= LastSample && k < seriesEnd && k < static_cast<int>(Buffer.Y.size()) - 1;
         ++k) {
      const bool inView = overTime ? Recording->Seconds[k] <= Options.TimeViewEnd
                                   : Recording->Distance[k] <= Options.ViewEnd;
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

  // A profile reaching the top edge cuts the area above it into pieces; seed
  // every piece from the top row instead of the corner alone.
  QImage& image = canvas.Image();
  UseSolidBrush(canvas, KeyColor());
  for (int x = 0; x < image.width(); ++x) {
    const QRgb rgb = image.pixel(x, 0) & 0x00FFFFFFu;
    if (rgb == (OutlineTealRgb & 0x00FFFFFFu) || rgb == (KeyColorRgb & 0x00FFFFFFu)) continue;
    canvas.FloodFill(x, 0, OutlineTeal());
  }
}
