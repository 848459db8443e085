/*
 * Paints a small altitude-over-distance profile into a bitmap the object keeps, and later marks a
 * single sample on a copy of it. Draw has to run first: it sets Bitmap, XScale and YScale, which
 * DrawPosition reuses, and DrawPosition does nothing while Bitmap is null. Since the marker never
 * goes into Bitmap, it can be moved without drawing the curve again.
 */
#include "render/altitude_profile_small.h"

#include "model/recording.h"
#include "platform/format_settings.h"
#include "platform/imaging.h"
#include "render/gdi_compat.h"
#include "render/render_context.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// Below this total distance a recording has no profile over distance.
constexpr double kMinDistanceKm = 0.01;

double TotalDistance() { return RecordingInfo ? RecordingInfo->Distance : 0.0; }

int ToPixel(double value) {
  // Converting a NaN or an out-of-range double to int is undefined, hence the test and the clamp
  // before the cast.
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(Round(std::clamp(value, -1000000.0, 1000000.0)));
}

}  // namespace

TAltPaint::TAltPaint() = default;
TAltPaint::~TAltPaint() = default;

RenderContext& TAltPaint::Ctx() const { return Context ? *Context : CurrentRenderContext(); }

void TAltPaint::Draw(int Width, int Height, QImage* Target) {
  if (!Target || Target->isNull()) return;
  Bitmap = Target->convertToFormat(QImage::Format_RGB32);
  SetChartResolution(Bitmap);
  const int w = Bitmap.width();
  const int h = Bitmap.height();

  // Whatever happens below, the caller gets the picture drawn so far.
  struct CopyBack {
    QImage* target;
    const QImage& bitmap;
    ~CopyBack() { *target = bitmap; }
  } copyBack{Target, Bitmap};

  // Declared after copyBack and therefore destroyed before it, so the canvas is finished with the
  // bitmap when the picture is copied to the caller.
  GdiCanvas c(Bitmap, Ctx().Log);
  c.SetFontName(QStringLiteral("Arial"));
  c.SetFontSize(7);
  const double distance = TotalDistance();
  if (distance <= kMinDistanceKm || !Recording) {
    c.SetFontItalic(true);
    c.SetBrushStyle(BrushStyle::Clear);
    c.SetTextAlign(TA_CENTER);
    c.TextOut(w / 2, h / 2, QStringLiteral("Keine verwertbaren distanzbasierten Profildaten!"));
    c.SetTextAlign(TA_LEFT);
    return;
  }

  // RecordingInfo cannot be null here: TotalDistance would have given 0 and the branch above would
  // have returned.
  const int maxAltitude = RecordingInfo->MaxAltitude;
  XScale = (w - 20) / distance;
  // The margins are 10 pixels at the sides and 20 above and below. A height of 240 and a maximum
  // of 2,000 m give 0.1 pixel per metre, so 1,000 m lies at y 120. A maximum below 1 would divide
  // by zero or turn the curve over, so a fixed scale replaces it.
  YScale = maxAltitude < 1 ? (h - 40) * 0.02 : double(h - 40) / maxAltitude;

  c.Image().fill(kWhite);
  if (Filled) DrawVerticalGradient(&c.Image(), 0, 25, w, h, kWhite, QColor(0, 0, 255));

  c.SetPenStyle(PenStyle::Solid);
  c.SetPenWidth(1);
  c.SetPenColor(kBlack);
  c.MoveTo(10, 20);
  c.LineTo(10, h - 20);
  for (int k = 20; k < h - 20; k += 10) {
    c.MoveTo(10, h - k);
    c.LineTo(8, h - k);
  }
  c.MoveTo(10, h - 20);
  c.LineTo(w - 9, h - 20);
  for (int k = 10; k < w - 10; k += 10) {
    c.MoveTo(k, h - 18);
    c.LineTo(k, h - 20);
  }

  // With Filled the curve has to be black, because the flood fill below takes black as its border.
  c.SetPenColor(Filled ? kBlack : QColor(128, 0, 0));
  c.MoveTo(10, h - 20);
  const int last = std::min(LastSample, MaxSamples);
  for (int i = 0; i <= last; ++i) {
    const int x = ToPixel(Recording->Distance[i] * XScale + 10);
    const int y = ToPixel((h - 20) - Recording->Altitude[i] * YScale);
    c.LineTo(x, y);
  }

  if (Filled) {
    c.SetPenColor(kBlack);
    // Closes the outline at the right end of the base line. Without it the white fill would run in
    // below the curve and wipe out the gradient that is meant to remain there.
    c.LineTo(w - 10, h - 20);
    // Everything connected to the top-left corner is above the curve.
    FloodFillBorder(c.Image(), 1, 1, kBlack.rgb(), kWhite, BrushStyle::Solid);
  }
}

void TAltPaint::DrawPosition(QImage& Target, int Index) {
  if (TotalDistance() <= kMinDistanceKm || !Recording || Bitmap.isNull()) return;
  if (Target.isNull()) {
    Target = Bitmap;
  } else {
    GdiCanvas copy(Target);
    copy.Draw(0, 0, Bitmap);
  }
  // An index outside the samples still leaves Target with the plain profile, which removes an
  // earlier marker.
  if (Index < 0 || Index > std::min(LastSample, MaxSamples)) return;

  const int w = Target.width();
  const int h = Target.height();
  const int x = ToPixel(Recording->Distance[Index] * XScale) + 10;
  const int y = h - 20 - ToPixel(Recording->Altitude[Index] * YScale);
  GdiCanvas c(Target, Ctx().Log);
  c.SetPenWidth(1);
  c.SetPenColor(kBlack);
  c.SetBrushColor(QColor(192, 192, 192));
  c.Ellipse(x - 4, y - 4, x + 4, y + 4);
  c.SetFontName(QStringLiteral("Arial"));
  c.SetFontSize(7);
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetTextAlign(TA_RIGHT);
  c.TextOut(w, h - 14, FormatFloat(QStringLiteral("0.00"), Recording->Distance[Index]) + QStringLiteral(" km"));
  c.SetTextAlign(TA_LEFT);
  c.TextOut(5, 3, QString::number(Recording->Altitude[Index]) + QStringLiteral(" m"));
}
