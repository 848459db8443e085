/*
 * Draws a recorded GPS track as a map sketch and moves a ball along it. LoadPoints fills the
 * sample arrays and their bounding box; DrawTrack then fits a picture to the box's shape, sets
 * Margin, TopOffset, XScale and YScale, and paints background, frame, segments, markers and
 * overlays into Bitmap. DrawPosition, AnimateStep and Animate rely on those values and on Bitmap,
 * so DrawTrack must come first. Mode chooses size, margin, fonts and overlays; mode 0 also saves
 * the picture as the map file. Animate lets handlers run while it waits and checks afterwards
 * whether the painter still exists.
 */
#include "render/track_painter.h"

#include "model/file_utils.h"
#include "model/geo_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "platform/atomic_file.h"
#include "platform/format_settings.h"
#include "platform/imaging.h"
#include "render/altitude_profile_small.h"
#include "render/gdi_compat.h"
#include "render/named_colors.h"
#include "render/palette.h"
#include "render/render_context.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

QString gMapFileOverride;

// Pixel coordinate of a scaled value; never undefined for absurd input.
int PixelRound(double value) {
  // NaN and infinity become 0 and finite values are held within a million either way, so the
  // conversion to int is defined and adding margins or half a sprite cannot overflow.
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(Round(std::clamp(value, -1000000.0, 1000000.0)));
}

// Pixels per degree over a span; a zero span divides by the maximum instead,
// and by 1 when that is 0 too (a single point on the equator or meridian).
double SpanScale(int pixels, double maximum, double minimum) {
  const double span = maximum - minimum;
  // 400 pixels over a span of 0.2 degrees give 2000 pixels per degree. With a zero span the points
  // that made the box lie at its minimum, so their offset is 0 and a finite scale is enough to
  // place them at the margin.
  if (span != 0 && std::isfinite(span)) return pixels / span;
  if (maximum != 0 && std::isfinite(maximum)) return pixels / maximum;
  return pixels;
}

// Copies the Width x Height block of Source at (SX, SY) to (DX, DY) of
// Target, pixel for pixel, clipped to both pictures.
void CopyBlock(QImage& target, int dx, int dy, const QImage& source, int sx, int sy, int width, int height) {
  if (target.isNull() || source.isNull()) return;
  // Each cut at a negative start moves the other picture's start by the same amount, so the pixels
  // stay in register. With sx = -20 and width = 60, the copy starts at sx = 0 and dx + 20 and is
  // 40 wide.
  if (sx < 0) {
    dx -= sx;
    width += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    height += sy;
    sy = 0;
  }
  if (dx < 0) {
    sx -= dx;
    width += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    height += dy;
    dy = 0;
  }
  width = std::min({width, source.width() - sx, target.width() - dx});
  height = std::min({height, source.height() - sy, target.height() - dy});
  if (width <= 0 || height <= 0) return;
  // The row copy works on 32-bit pixels, so both pictures must be RGB32. The source is converted
  // into a local copy, while the target itself changes format and keeps the new one.
  const QImage src = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
  if (target.format() != QImage::Format_RGB32) target = target.convertToFormat(QImage::Format_RGB32);
  for (int row = 0; row < height; ++row) {
    const QRgb* from = reinterpret_cast<const QRgb*>(src.constScanLine(sy + row)) + sx;
    QRgb* to = reinterpret_cast<QRgb*>(target.scanLine(dy + row)) + dx;
    std::copy(from, from + width, to);
  }
}

// The side of the animation sprite's background store.
constexpr int kSpriteBlock = 60;
// A fitted sketch side is never allocated larger than this, however extreme
// the track's aspect ratio.
constexpr int kMaxSketchSide = 8192;
// Wait between two looks at the pause switch, so that a paused animation
// does not keep the processor busy.
constexpr int kPauseSliceMs = 20;

const char kNoTrackText[] = "Keine verwertbaren Trackdaten!";

// A new picture of the given size with Source's content at its top-left
// corner (what resizing a bitmap keeps).
QImage ResizedKeeping(const QImage& source, int width, int height) {
  QImage resized = NewChartImage(std::max(1, width), std::max(1, height));
  CopyBlock(resized, 0, 0, source, 0, 0, source.width(), source.height());
  return resized;
}

QImage AsChartImage(const QImage& image) {
  QImage copy = image.format() == QImage::Format_RGB32 ? image.copy() : image.convertToFormat(QImage::Format_RGB32);
  SetChartResolution(copy);
  return copy;
}

QString LatLonText(float latitude, float longitude) {
  const DecimalPointGuard point;
  const QString pattern = QStringLiteral("0.0000");
  return FormatFloat(pattern, latitude) + QStringLiteral(" lat, ") + FormatFloat(pattern, longitude) +
         QStringLiteral(" long");
}

// The position in degrees at the lower right corner of a W x H picture.
void WriteLatLon(GdiCanvas& c, int w, int h, float latitude, float longitude) {
  c.SetFontName(QStringLiteral("Arial"));
  c.SetFontSize(7);
  c.SetBrushStyle(BrushStyle::Clear);
  c.SetTextAlign(TA_RIGHT);
  c.TextOut(w, h - 14, LatLonText(latitude, longitude));
  c.SetTextAlign(TA_LEFT);
}

int32_t SafeScaledSize(double size) {
  // A size that is not finite counts as huge, not as 0: FitToAspect then finds it too large and
  // shrinks, and kMaxSketchSide bounds whatever is left.
  if (!std::isfinite(size)) return 1000000;
  return static_cast<int32_t>(Round(std::clamp(size, -1000000.0, 1000000.0)));
}

}  // namespace

QString GPSMapFile(const RenderContext& Context) {
  if (!gMapFileOverride.isEmpty()) return gMapFileOverride;
  if (Context.DataFolder.isEmpty()) return {};
  return QDir(Context.DataFolder).filePath(QStringLiteral("GPS_Map.jpg"));
}

void SetGPSMapFile(const QString& path) { gMapFileOverride = path; }

// ---- Life ---------------------------------------------------------------------

TGPSPaint::TGPSPaint() = default;

TGPSPaint::~TGPSPaint() {
  // A running animation sees the expired token and returns.
  StopRequested = true;
}

RenderContext& TGPSPaint::Ctx() const { return Context ? *Context : CurrentRenderContext(); }

void TGPSPaint::LoadPoints(const TrackPointList& List) {
  Clear();
  // The box starts inside out, so that the first position read can set both edges. DrawTrack
  // recognises a maximum still at -999999 as a box without positions.
  MaxLat = MaxLon = -999999;
  MinLat = MinLon = 999999;
  const int count = std::min(List.Count(), MaxSamples);
  for (int k = 0; k < count; ++k) {
    double latitude = 0, longitude = 0, altitude = 0;
    if (!TrackPointList::ParseLine(List.Line(k), latitude, longitude, altitude)) {
      // An unreadable line still takes up its index, as a point at 0, 0, because the drawing
      // methods use the same index for the recording's samples. It does not widen the box.
      latitude = longitude = altitude = 0;
    } else {
      WidenBox(float(latitude), float(longitude));
    }
    Latitude[k] = float(latitude);
    Longitude[k] = float(longitude);
    Altitude[k] = altitude > 25000 || altitude < -600 ? 0 : int32_t(Round(altitude));
  }
  PointCount = count;
}

// ---- Mapping ------------------------------------------------------------------

QPoint TGPSPaint::ScreenPosition(double Latitude, double Longitude, int H) const {
  // North is up while y grows downwards, hence the subtraction. With H = 500, Margin = 50,
  // TopOffset = 0 and a YScale of 400 pixels over the span, MinLat lands on y = 450 and MaxLat on
  // y = 50. H must be the height of the picture YScale was computed for.
  return QPoint(Margin + PixelRound((Longitude - MinLon) * XScale),
                H - Margin + TopOffset - PixelRound((Latitude - MinLat) * YScale));
}

QPoint TGPSPaint::PointPosition(int Index, int H) const {
  if (Index < 0 || Index >= PointCount) return QPoint(Margin, H - Margin + TopOffset);
  return ScreenPosition(Latitude[Index], Longitude[Index], H);
}

QColor TGPSPaint::SurfaceColor(int Number) const {
  // The working colours of the last chart drawing; before any, the settings'
  // plain colours (the gradient numbers stand for white).
  const QColor* computed[4] = {&WorkingColors.ProfileLineColor, &WorkingColors.SurfaceColorB,
                               &WorkingColors.SurfaceColorC, &WorkingColors.SurfaceColorD};
  const int i = std::clamp(Number, 1, 4) - 1;
  if (computed[i]->isValid()) return *computed[i];
  const int palette = Options.Colors[9 + i];
  return palette >= 0 && palette <= 14 ? PaletteIndexToColor(palette) : kWhite;
}

// ---- Background ---------------------------------------------------------------

QColor TGPSPaint::MatchedBackgroundColor() const {
  const QImage* profile = Ctx().Profil;
  if (!profile || profile->isNull()) return kWhite;
  const int x = profile->width() - 10;
  const int y = 50;
  if (x < 0 || y >= profile->height()) return kWhite;
  const QColor c = QColor::fromRgb(profile->pixel(x, y));
  // The weights add up to 256, so l runs from 0 to 65280. A grey of 200 gives 51200 and so silver;
  // a grey of 100 gives 25600 and the darker grey.
  const int l = 21 * c.blue() + 174 * c.green() + 61 * c.red();
  if (l > 59152) return kWhite;
  if (l >= 46153) return kSilver;
  return QColor(128, 128, 128);
}

void TGPSPaint::FillBackground(uint8_t Style) {
  if (Bitmap.isNull()) return;
  if (Bitmap.format() != QImage::Format_RGB32) Bitmap = AsChartImage(Bitmap);
  if (Compact) {
    Bitmap.fill(MatchedBackgroundColor());
    return;
  }
  // Style 23, and the styles no caller asks for, are plain white.
  if (Style < 15 || Style > 26 || Style == 23) {
    Bitmap.fill(kWhite);
    return;
  }
  const int w = Bitmap.width();
  const int h = Bitmap.height();
  for (int i = 0; i < 256; ++i) {
    // Band 0 is at the top. j counts down from 255, so the styles using it start white and reach
    // their full colour at the bottom; those using i run the other way and end white.
    const int j = 255 - i;
    int r = 255, g = 255, b = 255;
    switch (Style) {
      case 15:
        r = g = MulDiv(j, 255, 255);
        b = 255;
        break;
      case 16:
        r = 58 + MulDiv(j, 197, 255);
        g = 46 + MulDiv(j, 209, 255);
        b = 50 + MulDiv(j, 205, 255);
        break;
      case 17:
        r = b = 109 + MulDiv(j, 146, 255);
        g = 18 + MulDiv(j, 237, 255);
        break;
      case 18:
        r = g = 255;
        b = 189 + MulDiv(j, 66, 255);
        break;
      case 19:
        r = 223 + MulDiv(j, 32, 255);
        g = 33 + MulDiv(j, 222, 255);
        b = 17 + MulDiv(j, 238, 255);
        break;
      case 20:
        r = g = MulDiv(i, 255, 255);
        b = 200 + MulDiv(i, 55, 255);
        break;
      case 21:
        r = 28 + MulDiv(j, 227, 255);
        g = 100 + MulDiv(j, 155, 255);
        b = 92 + MulDiv(j, 163, 255);
        break;
      case 22:
        r = g = b = 178 + MulDiv(i, 77, 255);
        break;
      case 24:
        r = g = b = 178 + MulDiv(j, 77, 255);
        break;
      case 25:
        r = g = b = 128 + MulDiv(i, 127, 255);
        break;
      case 26:
        r = g = 255;
        b = 189 + MulDiv(i, 66, 255);
        break;
      default:
        break;
    }
    const QRgb color = qRgb(r, g, b);
    // A band ends where the next one begins, because both edges come from the same formula, so no
    // row is missed. In a picture lower than 256 rows some bands get no row.
    const int y0 = std::max(0, MulDiv(i, h, 256));
    const int y1 = std::min(h, MulDiv(i + 1, h, 256));
    for (int y = y0; y < y1; ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(Bitmap.scanLine(y));
      std::fill(line, line + w, color);
    }
  }
}

int32_t TGPSPaint::AltitudeColorStep(int32_t& MinAltitude) const {
  int32_t lowest = 10000;
  int32_t highest = -999;
  // Point 0 is often a fix-less start value; it does not set the range.
  for (int32_t k = 1; k < PointCount; ++k) {
    lowest = std::min(lowest, Altitude[k]);
    highest = std::max(highest, Altitude[k]);
  }
  // The base lies 50 below the lowest point, so that even this one gets a visible wall in
  // DrawSegments. Without a point after the first, lowest is still 10000; the base is then
  // highest, which keeps the range at 0.
  MinAltitude = std::min(lowest - 50, highest);
  const int32_t range = highest - MinAltitude;
  // Altitudes from 200 to 1000 give a base of 150 and a range of 850, hence 20 units of altitude
  // for each pixel of wall.
  if (range < 500) return 10;
  if (range <= 800) return 15;
  if (range <= 1000) return 20;
  if (range <= 2999) return 25;
  if (range <= 4999) return 30;
  if (range <= 6999) return 35;
  if (range <= 8999) return 40;
  return 10;
}

// ---- Fitting ------------------------------------------------------------------

uint8_t TGPSPaint::ApplyAspectRatio(uint8_t& Counter, double EastWestKm, double NorthSouthKm) {
  ++Counter;
  if (EastWestKm > NorthSouthKm) {
    // A zero side would be a zero divisor, so both become 10 and the size stays as it is. In the
    // plain case, 20 km by 10 km turns a width of 600 pixels into 1200.
    if (NorthSouthKm == 0) EastWestKm = NorthSouthKm = 10;
    FitSize.setWidth(SafeScaledSize(FitSize.width() * EastWestKm / NorthSouthKm));
    return 1;
  }
  if (EastWestKm < NorthSouthKm) {
    if (EastWestKm == 0) EastWestKm = NorthSouthKm = 10;
    FitSize.setHeight(SafeScaledSize(FitSize.height() * NorthSouthKm / EastWestKm));
    return 2;
  }
  return 0;
}

bool TGPSPaint::FitToAspect(int& Width, int& Height, uint8_t& Tries, double EastWestKm, double NorthSouthKm) {
  const QSize window = Ctx().MainWindowSize;
  uint8_t counter = 0;
  // Width and Height shrink by 50 each round until the stretched side fits the main window less
  // 100. With 600 x 600, a box twice as wide as high and a window 1024 wide, the widths tried are
  // 1200, 1100, 1000 and 900; the last fits and gives 900 x 450.
  while (counter < 15) {
    const uint8_t r = ApplyAspectRatio(counter, EastWestKm, NorthSouthKm);
    if (r != 1 && r != 2) break;  // a square box: nothing to fit
    const bool fits = r == 1 ? FitSize.width() <= window.width() - 100 : FitSize.height() <= window.height() - 100;
    if (fits) return true;
    Width -= 50;
    Height -= 50;
    if (Width <= 100 || Height <= 100) {
      if (Mode == 1) {
        // The picture cannot shrink any further: make the box less extreme
        // and let the caller try again.
        MaxLat += float(0.01 / AspectX);
        MinLat -= float(0.01 / AspectX);
        MaxLon += float(0.01 / AspectY);
        MinLon -= float(0.01 / AspectY);
        ++Tries;
        return false;
      }
      // A window sketch or thumbnail keeps its shape; the caller limits the
      // size it allocates.
      return true;
    }
    // Each round stretches the plain size anew; going on from the stretched one would apply the
    // ratio twice.
    FitSize = QSize(Width, Height);
  }
  if (FitSize.width() <= 0 || FitSize.height() <= 0) FitSize = Mode == 0 ? QSize(500, 500) : QSize(200, 200);
  return true;
}

// ---- Arrows -------------------------------------------------------------------

double TGPSPaint::DegToRad(double x) { return x * 2 * std::numbers::pi / 360; }
double TGPSPaint::RadToDeg(double x) { return x * 360 / (2 * std::numbers::pi); }

double TGPSPaint::ArrowDirection(int dx, int dy) {
  // The arctangent knows only the quotient, so the sign of dx picks the half of the circle. Angles
  // count anticlockwise from the right although y points down: dx = 10, dy = -10 gives 45, and dx
  // = -10, dy = 10 gives 225.
  const double e = dx == 0 ? 0 : RadToDeg(std::atan(double(dy) / dx));
  if (dx > 0) return dy == 0 ? 0 : dy < 0 ? -e : 360 - e;
  if (dx < 0) return dy == 0 ? 180 : 180 - e;
  if (dy < 0) return 90;
  if (dy > 0) return 270;
  return 0;
}

void TGPSPaint::ArrowCorners(QPoint Tail, QPoint Tip, QPoint& Corner1, QPoint& Corner2) {
  const double f = ArrowDirection(Tip.x() - Tail.x(), Tip.y() - Tail.y());
  auto corner = [&](double degrees) {
    const double a = DegToRad(degrees);
    // Each corner lies 12 pixels back from the tip, 22 degrees to one side of the direction. For a
    // tail at (0, 0) and a tip at (100, 0) the corners are (89, -4) and (89, 4).
    return QPoint(int(Round(Tip.x() - 12 * std::cos(a))), int(Round(Tip.y() + 12 * std::sin(a))));
  };
  Corner1 = corner(f - 22);
  Corner2 = corner(f + 22);
}

void TGPSPaint::DrawDirectionArrow(GdiCanvas& Canvas, QPoint Tail, QPoint Tip) {
  QPoint c1, c2;
  ArrowCorners(Tail, Tip, c1, c2);
  Canvas.SetPenWidth(1);
  Canvas.SetPenColor(kBlack);
  Canvas.SetBrushStyle(BrushStyle::Solid);
  Canvas.SetBrushColor(kSilver);
  Canvas.Polygon({Tip, c1, c2});
}

void TGPSPaint::DrawDirectionArrow(QImage& Picture, QPoint Tail, QPoint Tip) {
  GdiCanvas canvas(Picture, CurrentRenderContext().Log);
  DrawDirectionArrow(canvas, Tail, Tip);
}

// ---- DrawTrack ----------------------------------------------------------------

bool TGPSPaint::DrawTrack(int Width, int Height, QImage* Target, int Zoom) {
  RenderContext& ctx = Ctx();
  TopOffset = 0;
  Margin = 50;
  GeoFontReduction = 0;
  AspectX = AspectY = 1.0;
  if (Compact) {
    Margin = 20;
  } else if (Mode != 0) {
    Margin = 30;
  }
  if (Pseudo3D) TopOffset = 20;

  // Only a box nobody has widened is empty; 0° is a real edge (equator,
  // Greenwich).
  if (MaxLon == -999999.0f) MaxLon = MinLon = 1.0f;
  if (MaxLat == -999999.0f) MaxLat = MinLat = 1.0f;

  double eastWestKm = 0;
  double northSouthKm = 0;
  uint8_t tries = 0;
  for (int pass = 0; pass < 3; ++pass) {
    eastWestKm = GreatCircleKm(MaxLat, MaxLat, MinLon, MaxLon);
    northSouthKm = GreatCircleKm(MinLat, MaxLat, MaxLon, MaxLon);
    if (eastWestKm > northSouthKm) {
      AspectX = northSouthKm > 0 ? eastWestKm / northSouthKm : 1.0;
    } else if (eastWestKm < northSouthKm) {
      AspectY = eastWestKm > 0 ? northSouthKm / eastWestKm : 1.0;
    }
    if (DirectionArrows) ArrowSpacing = (eastWestKm + northSouthKm) * 0.06;
    FitSize = QSize(Width, Height);
    // A zoomed drawing takes the size as given. Otherwise FitToAspect may have widened the box in
    // mode 1, and then the lengths must be measured again, in at most three passes.
    if (Zoom != 0) break;
    if (FitToAspect(Width, Height, tries, eastWestKm, northSouthKm)) break;
  }
  if (FitSize.width() <= 0 || FitSize.height() <= 0) FitSize = Mode == 0 ? QSize(500, 500) : QSize(200, 200);
  if (Zoom == 0) FitSize = FitSize.boundedTo(QSize(kMaxSketchSide, kMaxSketchSide));

  if (Target && !Target->isNull()) {
    QSize size = FitSize;
    if (Mode == 1 && (Options.GpsOptions & 4)) size = QSize(300, 200);
    if (Mode == 2) size = QSize(214, 214);
    // In mode 0 the target's own size is kept, or scaled by 1.1 or its inverse: 500 pixels become
    // 550, and 550 become 500 again. Modes 1 and 2 resize to the size chosen above. Without a
    // usable target the new picture has FitSize in every mode.
    Bitmap = AsChartImage(*Target);
    if (Mode == 0) {
      if (Zoom == -1 || Zoom == 1) {
        const double factor = Zoom == -1 ? 0.9090909090909091 : 1.1;
        const int h = int(Trunc(Bitmap.height() * factor + 0.5));
        const int w = int(Trunc(Bitmap.width() * factor + 0.5));
        Bitmap = ResizedKeeping(Bitmap, w, h);
      }
    } else if (Mode == 1 || Mode == 2) {
      Bitmap = ResizedKeeping(Bitmap, size.width(), size.height());
    }
  } else {
    Bitmap = NewChartImage(FitSize.width(), FitSize.height());
  }

  // Whatever happens below, the caller gets the picture drawn so far.
  struct CopyToTarget {
    QImage* target;
    // A reference, because Bitmap may be replaced below; the destructor must hand over the last
    // one.
    const QImage& bitmap;
    ~CopyToTarget() {
      if (target) *target = bitmap;
    }
  } copyToTarget{Target, Bitmap};

  const int w = Bitmap.width();
  const int h = Bitmap.height();
  if (Mode != 0) {
    GeoFontReduction = 3;
  } else if (w + h < 800) {
    GeoFontReduction = 3;
  } else if (w + h < 850) {
    GeoFontReduction = 2;
  } else if (w + h < 950) {
    GeoFontReduction = 1;
  }

  XScale = SpanScale(w - 2 * Margin, MaxLon, MinLon);
  YScale = SpanScale(h - 2 * Margin, MaxLat, MinLat);

  if (Mode == 0 || Mode == 2) {
    FillBackground(BackgroundStyle);
  } else if (Mode == 1) {
    const QString wallpaper =
        ctx.ProgramFolder.isEmpty()
            ? QString()
            : ExistingFileAnyCase(QDir(ctx.ProgramFolder).filePath(QStringLiteral("GPS_Wallpaper.jpg")));
    QImage picture;
    if (!wallpaper.isEmpty() && picture.load(wallpaper) && !picture.isNull()) {
      QImage resampled = Bitmap;
      if (ResampleBitmap(picture, resampled, DefaultResampleFilter(), DefaultResampleSupport()))
        Bitmap = AsChartImage(resampled);
      else
        FillBackground(BackgroundStyle);
    } else {
      FillBackground(BackgroundStyle);
    }
  }

  {
    GdiCanvas canvas(Bitmap, ctx.Log);
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.SetFontName(QStringLiteral("Arial"));
    canvas.SetFontSize(14);
    canvas.SetFontBold(true);
    canvas.SetFontColor(kBlack);
    if (Mode == 0) canvas.TextOut(10, 10, RecordingInfo ? RecordingInfo->TourName : QString());
    canvas.SetFontSize(7);
    canvas.SetFontBold(false);

    if (!Compact) DrawFrame(canvas, eastWestKm, northSouthKm);

    if (Mode == 0) {
      const QString date = RecordingInfo ? RecordingInfo->Date : QString();
      canvas.TextOut(10, Pseudo3D ? h - 10 : h - 15, date);
    }
    canvas.SetFontBold(true);

    // Both markers start at the plot's lower left corner and stay there when no segment is drawn,
    // that is with fewer than two points.
    QPoint start(Margin, h - Margin + TopOffset);
    QPoint end = start;
    // The order is the stacking: markers lie over the track, comments, symbols and arrows over the
    // markers, and DrawGeoData comes last.
    DrawSegments(canvas, start, end);
    DrawMarkers(canvas, start, end);
    DrawOverlays(canvas);
    if (GeoCategories != 0) DrawGeoData(canvas);
  }

  if (Mode == 0) SaveMapPicture();
  return true;
}

// The labels are the box's side lengths in km and their halves. They match the axes because XScale
// and YScale spread the box over exactly the space between the margins; a change to the margin
// must reach both. Outside mode 0 the font is one size smaller and is put back at the end.
void TGPSPaint::DrawFrame(GdiCanvas& c, double EastWestKm, double NorthSouthKm) {
  const int w = c.Width();
  const int h = c.Height();
  const int m = Margin;
  const int t = TopOffset;
  const int midY = PixelRound(h * 0.5) + t;
  const int midX = PixelRound(w * 0.5);
  const int axisY = h - m + t;
  c.SetPenColor(kBlack);
  c.SetPenWidth(1);
  c.MoveTo(m, m + t);
  c.LineTo(m, axisY);
  c.MoveTo(m, axisY);
  c.LineTo(w - m, axisY);
  c.MoveTo(m, m + t);
  c.LineTo(m - 5, m + t);
  c.MoveTo(m, midY);
  c.LineTo(m - 5, midY);
  c.MoveTo(midX, axisY);
  c.LineTo(midX, axisY - 5);
  c.MoveTo(w - m, axisY);
  c.LineTo(w - m, axisY - 5);

  const int x0 = Mode == 0 ? 10 : 5;
  const int d = Mode == 0 ? 10 : 5;
  const int size = c.FontSize();
  if (Mode != 0) c.SetFontSize(size - 1);
  const QString pattern = QStringLiteral("0.00");
  c.TextOut(x0, m + t - 10, FormatFloat(pattern, NorthSouthKm));
  c.TextOut(x0, midY - 10, FormatFloat(pattern, NorthSouthKm / 2));
  c.TextOut(x0, h + t - m + d, QStringLiteral("km "));
  c.SetTextAlign(TA_CENTER);
  c.TextOut(w - m, h + t - m + d, FormatFloat(pattern, EastWestKm));
  c.TextOut(midX, h + t - m + d, FormatFloat(pattern, EastWestKm / 2));
  c.SetTextAlign(TA_LEFT);
  if (Mode != 0) c.SetFontSize(size);
}

void TGPSPaint::DrawSegments(GdiCanvas& c, QPoint& StartMarker, QPoint& EndMarker) {
  const int w = c.Width();
  const int h = c.Height();
  int32_t minAltitude = 0;
  int32_t step = 10;
  const bool bySurface = ColorBySurface && !Pseudo3D;
  if (Pseudo3D) {
    c.SetPenWidth(1);
    c.SetPenColor(kBlack);
    c.SetBrushColor(kYellow);
    step = AltitudeColorStep(minAltitude);
  } else {
    c.SetPenWidth(Mode == 2 ? 2 : 3);
    c.SetPenColor(Mode == 1 || Mode == 2 ? kNavy : kMaroon);
    if (bySurface) {
      c.SetPenColor(SurfaceColor(1));
      c.SetPenWidth(4);
    }
  }

  if (PointCount == 0) {
    c.SetTextAlign(TA_CENTER);
    c.SetFontItalic(true);
    c.SetFontSize(Mode == 2 ? 7 : 10);
    c.TextOut(w / 2 + (Mode == 2 ? 10 : 0), h / 2, QString::fromLatin1(kNoTrackText));
    c.SetFontSize(10);
    c.SetFontItalic(false);
    c.SetTextAlign(TA_LEFT);
    return;
  }

  bool maxLabelled = false;
  for (int32_t k = 1; k < PointCount; ++k) {
    const QPoint p1 = PointPosition(k - 1, h);
    const QPoint p2 = PointPosition(k, h);
    if (bySurface && Recording) {
      const int surface = Recording->Surface[k - 1];
      // A surface number outside 1 to 4 leaves the pen as it is, so the segment continues in the
      // colour of the one before.
      if (surface >= 1 && surface <= 4) c.SetPenColor(SurfaceColor(surface));
    }
    c.MoveTo(p1.x(), p1.y());
    c.LineTo(p2.x(), p2.y());
    if (Pseudo3D) {
      // The wall over a segment is as high at both ends: its height comes from the segment's
      // second point alone. With a base of 150 and a step of 20, an altitude of 650 lifts it by 25
      // pixels.
      const int lift = (Altitude[k] - minAltitude) / step;
      c.Polygon({p1, QPoint(p1.x(), p1.y() - lift), QPoint(p2.x(), p2.y() - lift), p2});
    }
    if (ShowMaxAltitude && !maxLabelled && Recording && RecordingInfo &&
        Recording->Altitude[k - 1] == RecordingInfo->MaxAltitude) {
      maxLabelled = true;
      const int size = c.FontSize();
      if (Mode == 0 || Mode == 1) c.SetFontSize(size + 1);
      c.SetBrushStyle(BrushStyle::Clear);
      c.TextOut(p1.x() - 10, p1.y() - 22, QStringLiteral("Max: %1 m").arg(RecordingInfo->MaxAltitude));
      c.SetFontSize(size);
      c.SetBrushStyle(BrushStyle::Solid);
      if (Pseudo3D) c.SetBrushColor(kYellow);
    }
    if (k == 1) StartMarker = p1;
    EndMarker = p1;
  }
}

void TGPSPaint::DrawMarkers(GdiCanvas& c, QPoint Start, QPoint End) {
  const RenderContext& ctx = Ctx();
  c.SetPenWidth(1);
  c.SetPenColor(kBlack);
  c.SetBrushStyle(BrushStyle::Solid);
  c.SetBrushColor(kWhite);
  c.Ellipse(Start.x() - 2, Start.y() - 17, Start.x() + 17, Start.y() + 1);
  c.Draw(Start.x(), Start.y() - 16, RenderContext::ListPicture(ctx.Symbols, 17));
  c.Ellipse(End.x() - 1, End.y() - 17, End.x() + 17, End.y() + 1);
  c.Draw(End.x(), End.y() - 15, RenderContext::ListPicture(ctx.Symbols, 15));
}

void TGPSPaint::DrawOverlays(GdiCanvas& c) {
  if (!Recording || PointCount == 0) return;
  const RenderContext& ctx = Ctx();
  const int h = c.Height();
  const int flags = Options.MapMarkerFlags;

  if ((Mode == 0 || Mode == 1) && (flags & 1)) {
    const int size = c.FontSize();
    if (Mode == 1) c.SetFontSize(size - 1);
    for (int32_t k = 1; k < PointCount; ++k) {
      const QString& comment = Recording->Comment[k];
      if (comment.trimmed().isEmpty()) continue;
      const QPoint p = PointPosition(k, h);
      c.SetBrushColor(kYellow);
      c.Ellipse(p.x(), p.y() - 8, p.x() + 8, p.y());
      c.SetBrushStyle(BrushStyle::Clear);
      c.TextOut(p.x() + 12, p.y() - 16, comment);
    }
    c.SetFontSize(size);
  }
  if (Mode != 0) return;

  if (flags & 2) {
    // Counts only the points with a snapshot: pictures at points 4 and 9 are labelled Snap1 and
    // Snap2.
    int number = 0;
    for (int32_t k = 1; k < PointCount; ++k) {
      if (Recording->Snapshot[k].isEmpty()) continue;
      ++number;
      const QPoint p = PointPosition(k, h);
      c.SetBrushColor(kTeal);
      c.Ellipse(p.x(), p.y() - 8, p.x() + 8, p.y());
      c.SetBrushStyle(BrushStyle::Clear);
      c.TextOut(p.x() + 12, p.y() - 16, QStringLiteral("Snap") + QString::number(number));
    }
  }
  if (flags & 8) {
    for (int32_t k = 1; k < PointCount; ++k) {
      const int symbol = Recording->Symbol[k];
      if (symbol == 0) continue;
      const QPoint p = PointPosition(k, h);
      c.Draw(p.x(), p.y() - 16, ctx.SymbolPicture(symbol));
    }
  }
  if (DirectionArrows) {
    float lastLat = Latitude[0];
    float lastLon = Longitude[0];
    for (int32_t k = 5; k < PointCount; ++k) {
      // Measured as the direct distance from the first point or the last arrow's tail, not along
      // the track; for a box of 10 km by 5 km the spacing is 0.9 km. The arrow takes its direction
      // from the point five samples back, which is why the loop starts at 5.
      if (GreatCircleKm(lastLat, Latitude[k], lastLon, Longitude[k]) <= ArrowSpacing) continue;
      DrawDirectionArrow(c, PointPosition(k - 5, h), PointPosition(k, h));
      lastLat = Latitude[k - 5];
      lastLon = Longitude[k - 5];
    }
  }
}

void TGPSPaint::SaveMapPicture() const {
  const QString path = GPSMapFile(Ctx());
  if (path.isEmpty() || Bitmap.isNull()) return;
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  // A picture the encoder refuses leaves the previous map picture in place.
  if (!Bitmap.save(&buffer, "JPEG", 90) || jpeg.isEmpty()) return;
  WriteFileAtomically(path, jpeg);
}

// ---- Position and animation ---------------------------------------------------

void TGPSPaint::DrawPosition(QImage& Target, int Index) {
  if (PointCount == 0) return;
  // Starting from the whole map again wipes the previous ball, so positions can be shown in any
  // order. An index without a point leaves the plain map.
  Target = Bitmap;
  if (Index < 0 || Index >= PointCount || Target.isNull()) return;
  const int w = Target.width();
  const int h = Target.height();
  const QPoint p = PointPosition(Index, h);
  GdiCanvas c(Target, Ctx().Log);
  c.SetPenWidth(1);
  c.SetPenColor(kBlack);
  c.SetBrushColor(kSilver);
  c.Ellipse(p.x() - 5, p.y() - 5, p.x() + 5, p.y() + 5);
  c.SetBrushColor(kWhite);
  c.FillRect(0, h - 14, w, h);
  c.SetFontBold(false);
  WriteLatLon(c, w, h, Latitude[Index], Longitude[Index]);
}

// Keeps what the ball covers in the top left 60 x 60 pixels of Bitmap. Each call first puts back
// the block around point Index - 1, so the steps must run from 0 upwards without a gap and on the
// same target.
void TGPSPaint::AnimateStep(QImage& Target, int Index) {
  if (Index < 0 || Index >= PointCount || Target.isNull() || Bitmap.isNull()) return;
  const int w = Target.width();
  const int h = Target.height();
  const QPoint p = PointPosition(Index, h);
  const int half = kSpriteBlock / 2;
  GdiCanvas c(Target, Ctx().Log);
  if (Index > 0) {
    const QPoint q = PointPosition(Index - 1, h);
    CopyBlock(c.Image(), q.x() - half, q.y() - half, Bitmap, 0, 0, kSpriteBlock, kSpriteBlock);
    c.SetPenWidth(1);
    c.SetPenColor(kSilver);
    c.MoveTo(p.x(), p.y());
    c.LineTo(q.x(), q.y());
  }
  // Saved after the line and before the ball: when the next step puts the block back, the line
  // stays and the ball goes. At an edge both copies are cut alike: with the ball at x = 10, the
  // same 20 columns are left out of saving and restoring.
  CopyBlock(Bitmap, 0, 0, c.Image(), p.x() - half, p.y() - half, kSpriteBlock, kSpriteBlock);
  c.SetPenWidth(1);
  c.SetPenColor(kBlack);
  c.SetBrushColor(kYellow);
  c.Ellipse(p.x() - 5, p.y() - 5, p.x() + 5, p.y() + 5);
  CopyBlock(c.Image(), w - 120, h - 14, Bitmap, w - 120, h - 14, 120, 14);
  WriteLatLon(c, w, h, Latitude[Index], Longitude[Index]);
}

void TGPSPaint::Animate(QImage& Target, TAltPaint* Profile, QImage* ProfileImage) {
  // Handlers run while the animation waits; any of them may destroy this
  // painter or the profile. The hooks are copied so that nothing of a
  // destroyed owner is needed to finish.
  const std::weak_ptr<void> alive = alive_;
  // The profile can vanish independently of this painter, so it has a token of its own. Without a
  // profile the token is empty and counts as expired.
  const std::weak_ptr<void> profileAlive = Profile ? Profile->AliveToken() : std::weak_ptr<void>();
  RenderContext& ctx = Ctx();
  const auto sleep = ctx.SleepHook;
  const auto processEvents = ctx.ProcessEventsHook;
  const auto cursor = ctx.CursorValuesHook;
  auto wait = [&](int ms) {
    if (sleep && ms > 0) sleep(ms);
  };
  auto pump = [&] {
    if (processEvents) processEvents();
  };
  auto showCursor = [&](int x) {
    if (cursor) cursor(x, -1, 0, 0, 0);
  };
  auto gone = [&] { return alive.expired(); };

  StopRequested = false;
  QImage store;
  const int w = Target.width();
  const int h = Target.height();
  const int half = kSpriteBlock / 2;
  // The animation keeps the window sketch's margin whatever the mode.
  auto position = [&](int k) {
    return QPoint(50 + PixelRound((Longitude[k] - MinLon) * XScale),
                  h - 50 + TopOffset - PixelRound((Latitude[k] - MinLat) * YScale));
  };

  for (int32_t k = 0; k < PointCount && !StopRequested; ++k) {
    if (Profile && ProfileImage && !profileAlive.expired()) Profile->DrawPosition(*ProfileImage, k);
    if (Recording && StatusPanelHook) {
      StatusPanelHook(1, FormatFloat(QStringLiteral("0.00"), Recording->Distance[k]) + QStringLiteral(" km"));
      StatusPanelHook(2, QString::number(Recording->Altitude[k]) + QStringLiteral(" m"));
      StatusPanelHook(3, FormatFloat(QStringLiteral("0.00"), Recording->Speed[k]) + QStringLiteral(" km/h"));
      StatusPanelHook(4, QString::number(Recording->HeartRate[k]) + QStringLiteral(" P/Min"));
      if (gone()) break;
    }
    while (Paused && !StopRequested) {
      pump();
      if (gone()) break;
      wait(kPauseSliceMs);
      if (gone()) break;
    }
    // The breaks above leave only the pause loop; this one leaves the animation before a member is
    // read again.
    if (gone()) break;
    // The wait is capped at 60000 ms; a stop request is noticed only when it is over.
    wait(int(std::min<uint32_t>(AnimationDelay, 60000)));
    if (gone()) break;
    if (StopRequested) break;

    if (Recording) {
      QString snapshot = Recording->Snapshot[k];
      if (!Recording->Comment[k].trimmed().isEmpty() || (!snapshot.isEmpty() && LocateFile(snapshot, 2)))
        PlayWaveResource(13);
      if (GPSCoordList.Count() > 0) {
        // Turns the sample into an x of the profile chart. With 20 pixels per km and a view from
        // km 10, km 15 lies at 5 * 20 + 50 = 150; the result is then kept 50 pixels inside the
        // chart's edges. Over time, PixelsPerKm holds pixels per second.
        const double x = Options.TimeAxis ? (Recording->Seconds[k] - Options.TimeViewStart) * Options.PixelsPerKm + 50
                                          : (Recording->Distance[k] - Options.ViewStart) * Options.PixelsPerKm + 50;
        int cx = std::max(PixelRound(x), 50);
        cx = std::min(cx, int(Options.ChartWidth) - 50);
        showCursor(cx);
        if (gone()) break;
      }
    }

    {
      GdiCanvas c(Target, ctx.Log);
      const QPoint p = position(k);
      c.SetPenWidth(ColorBySurface ? 2 : 1);
      // Blue takes over when surface 1 is itself silver, as the trail would otherwise not stand
      // out from that part of the track.
      c.SetPenColor(ColorBySurface && SurfaceColor(1) == kSilver ? kBlue : kSilver);
      if (k > 0) {
        const QPoint q = position(k - 1);
        if (!store.isNull()) CopyBlock(c.Image(), q.x() - half, q.y() - half, store, 0, 0, kSpriteBlock, kSpriteBlock);
        c.MoveTo(p.x(), p.y());
        c.LineTo(q.x(), q.y());
      }
      // Taken between line and ball as in AnimateStep, but into a picture of its own, so Bitmap
      // stays whole. copy() fills what lies outside the target with zero pixels, and CopyBlock
      // cuts the same part off when putting the block back.
      store = c.Image().copy(p.x() - half, p.y() - half, kSpriteBlock, kSpriteBlock);
      c.SetPenWidth(1);
      c.SetPenColor(kBlack);
      c.SetBrushColor(kYellow);
      c.Ellipse(p.x() - 6, p.y() - 6, p.x() + 6, p.y() + 6);
      c.MoveTo(p.x() - 3, p.y() - 3);
      c.LineTo(p.x() + 3, p.y() + 3);
      c.MoveTo(p.x() + 2, p.y() - 3);
      c.LineTo(p.x() - 4, p.y() + 3);
      CopyBlock(c.Image(), 0, h - 20, Bitmap, 0, h - 30, w, 15);
      WriteLatLon(c, w, h, Latitude[k], Longitude[k]);
    }
    pump();
    if (gone()) break;
  }

  // Covers trail and ball with the map again, after a full run and a stopped one alike. A
  // destroyed painter has no Bitmap left to copy from.
  if (!gone()) CopyBlock(Target, 1, 1, Bitmap, 1, 1, w - 1, h - 1);
  // Goes through the copied hook, so it needs nothing of a painter that is gone.
  showCursor(-1);
}
