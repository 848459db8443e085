#include "render/gradients.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording.h"
#include "render/gdi_compat.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <QPainter>
#include <array>

namespace {

// a + v x b / 255, rounded to nearest.
int Share(int a, int b, int v) { return a + MulDiv(v, b, 255); }

QColor Rgb3(int r, int g, int b) { return QColor(r & 0xFF, g & 0xFF, b & 0xFF); }

// Fills the 256 bands of a gradient from row Top over Height rows, ChartWidth
// wide. A band whose colour function answers false keeps the previous colour
// (black before the first).
template <typename ColorOfBand>
void FillBands(QPainter& painter, int top, int height, ColorOfBand colorOf) {
  QColor color(0, 0, 0);
  for (int k = 0; k < 256; ++k) {
    QColor next;
    if (colorOf(k, next)) color = next;
    const int y0 = GradientBandRow(height, k, top);
    const int y1 = GradientBandRow(height, k + 1, top);
    // A band of no rows (or a negative span) draws nothing, as an empty box.
    if (y1 > y0) painter.fillRect(QRect(0, y0, Options.ChartWidth, y1 - y0), color);
  }
}

// Layer pictures, taken from the resource library on first use. Failed loads
// are not kept, so that a library that appears later is still used.
struct LayerCache {
  std::array<QImage, 5> Pictures;
  int Loads = 0;
};
LayerCache& Layers() {
  static LayerCache cache;
  return cache;
}

}  // namespace

int ScreenColorDepth(const RenderContext& Context) { return Context.ScreenDepth; }
int ScreenColorDepth() { return ScreenColorDepth(CurrentRenderContext()); }

int GradientBandRow(int Height, int K, int Top) { return Top + MulDiv(Height, K, 256); }

bool BackgroundGradientColor(int Style, int K, QColor& Color) {
  const int k = K;
  const int n = 255 - K;
  switch (Style) {
    case 15:
      Color = Rgb3(n, n, 255);
      break;
    case 16:
      Color = Rgb3(Share(58, 197, n), Share(46, 209, n), Share(50, 205, n));
      break;
    case 17:
      Color = Rgb3(Share(109, 146, n), Share(18, 237, n), Share(109, 146, n));
      break;
    case 18:
      Color = Rgb3(255, 255, Share(189, 66, n));
      break;
    case 19:
      Color = Rgb3(Share(223, 32, n), Share(33, 222, n), Share(17, 238, n));
      break;
    case 20:
      Color = Rgb3(k, k, Share(128, 127, k));
      break;
    case 21:
      Color = Rgb3(Share(28, 227, n), Share(100, 155, n), Share(92, 163, n));
      break;
    case 22:
      Color = Rgb3(Share(178, 77, k), Share(178, 77, k), Share(178, 77, k));
      break;
    case 23:
      Color = Rgb3(Share(178, 77, n), Share(178, 77, n), Share(178, 77, n));
      break;
    case 24:
      Color = Rgb3(Share(128, 127, k), Share(128, 127, k), Share(128, 127, k));
      break;
    case 25:
      Color = Rgb3(255, 255, Share(189, 66, k));
      break;
    default:
      return false;
  }
  return true;
}

void DrawGradientBackground(QImage& Bitmap) {
  if (Bitmap.isNull()) return;
  const int style = Options.Colors[3];
  QColor probe;
  if (!BackgroundGradientColor(style, 0, probe)) return;
  QPainter painter(&Bitmap);
  FillBands(painter, 0, Options.ChartHeight,
            [style](int k, QColor& c) { return BackgroundGradientColor(style, k, c); });
}

bool ProfileGradientColor(int Number, int K, bool Smooth, QColor& Color) {
  const int k = K;
  const int n = 255 - K;
  if (Smooth) {
    switch (Number) {
      case 15:
        Color = Rgb3(n, n, 255);
        return true;
      case 16:
        Color = Rgb3(Share(58, 197, n), Share(46, 209, n), Share(50, 205, n));
        return true;
      case 17:
        Color = Rgb3(Share(138, 117, n), Share(71, 184, n), Share(143, 112, n));
        return true;
      case 18:
        Color = Rgb3(Share(233, 22, n), Share(233, 22, n), Share(65, 190, n));
        return true;
      case 19:
        Color = Rgb3(Share(223, 32, n), Share(33, 222, n), Share(17, 238, n));
        return true;
      case 20:
        Color = Rgb3(n, n, Share(128, 127, n));
        return true;
      case 26:
        if (k <= 150) {
          // Below 115 the share turns negative; the channel wraps into 0..255.
          const int r = ((MulDiv(127, 115 - k, 255) + 128) % 256 + 256) % 256;
          Color = Rgb3(r, 185 - k, 185 - k);
        } else {
          Color = Rgb3(n, k - 108, MulDiv(n, 127, 255));
        }
        return true;
      default:
        return false;
    }
  }
  QColor end;
  switch (Number) {
    case 15:
      end = QColor(0, 0, 255);
      break;
    case 16:
      end = QColor(0, 0, 0);
      break;
    case 17:
      end = QColor(128, 0, 128);
      break;
    case 18:
      end = QColor(255, 255, 0);
      break;
    case 19:
      end = QColor(255, 0, 0);
      break;
    case 20:
      end = QColor(0, 0, 128);
      break;
    case 21:
      end = QColor(128, 128, 128);
      break;  // a layer picture number: stays grey
    case 26:
      end = QColor(0, 128, 0);
      break;
    default:
      return false;
  }
  if (k <= 55)
    Color = QColor(255, 255, 255);
  else if (k <= 130)
    Color = QColor(192, 192, 192);
  else if (k <= 170)
    Color = QColor(128, 128, 128);
  else
    Color = end;
  return true;
}

int ProfileGradientTop() {
  const double maxAltitude = RecordingInfo ? RecordingInfo->MaxAltitude : 0;
  return Options.ChartHeight - Options.BottomMargin + 5 + Options.AltitudeFloorOffset -
         ChartRound(maxAltitude * Options.AltitudeScale);
}

void DrawGradientUnderProfile(RenderContext&, GdiCanvas& Canvas) {
  if (Options.FillStyle == 1) return;
  // The 3D bodies hand in the canvas of their face texture, which takes the
  // 3D fill colour; on the chart itself the fill colour entry counts.
  const bool onFace = &Canvas.Image() != &ChartBitmap;
  const int number = onFace ? Options.Fill3DColor : Options.Colors[6];
  const bool smooth = Options.SteppedGradient;
  const int top = ProfileGradientTop();
  const int span = Options.ChartHeight - Options.BottomMargin - top;
  FillBands(Canvas.Painter(), top - 20, span,
            [number, smooth](int k, QColor& c) { return ProfileGradientColor(number, k, smooth, c); });
}

QImage LayerPicture(int Index) {
  if (Index < 1 || Index > 5) return {};
  QImage& kept = Layers().Pictures[Index - 1];
  if (kept.isNull()) {
    const QString name = Index == 1 ? QStringLiteral("LAYER") : QStringLiteral("LAYER%1").arg(Index);
    kept = LoadResourceBitmap(name);
    ++Layers().Loads;
  }
  return kept;
}

int LayerPictureLoadCount() { return Layers().Loads; }

void DrawLayerPicture(RenderContext& Context, GdiCanvas& Canvas, int Index) {
  if (Options.FillStyle == 1) return;
  const QImage picture = LayerPicture(Index);
  if (picture.isNull()) return;
  // Profil shows the chart in its own size; without it the chart size stands in.
  const QRect box = Context.Profil && !Context.Profil->isNull() ? Context.Profil->rect()
                                                                : QRect(0, 0, Options.ChartWidth, Options.ChartHeight);
  Canvas.StretchDraw(box, picture);
}

void DrawProfileIcon(RenderContext& Context, int X, int Y, int Index) {
  if (!Context.Profil || Context.Profil->isNull()) return;
  const QImage icon = RenderContext::ListPicture(Context.YearIcons, Index);
  if (icon.isNull()) return;
  QPainter painter(Context.Profil);
  painter.drawImage(X - 7, Y - 7, icon);
}
