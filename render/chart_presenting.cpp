#include "render/chart_presenting.h"

#include "model/options.h"
#include "render/gdi_compat.h"
#include "render/profile_bodies.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <QPainter>

namespace {

// Copies the chart (or what stands in for it) onto Profil at (0, 0) in the
// chart's size.
void CopyToProfil(RenderContext& context, const QImage& picture) {
  if (!context.Profil || context.Profil->isNull() || picture.isNull()) return;
  QPainter painter(context.Profil);
  painter.drawImage(QRect(0, 0, Options.ChartWidth, Options.ChartHeight), picture);
}

}  // namespace

void BlitOverBackground(RenderContext& Context, bool& Show) {
  // The background picture case prepares BackgroundBitmap without setting
  // BackgroundBitmapMade (that flag means a gradient), so the picture itself
  // decides.
  if (!BackgroundBitmap.isNull()) {
    DrawTransparent(BackgroundBitmap, 0, 0, ChartBitmap);
    CopyToProfil(Context, BackgroundBitmap);
    BackgroundBitmap = QImage();
    BackgroundBitmapMade = false;
    Show = false;
  }
  // Without a prepared background the chart itself is copied below.
}

void Present2DChart(RenderContext& Context, bool Show) {
  if (Context.View.BackgroundPicture) {
    if (Options.Colors[6] > 14 && Options.FillStyle != 1) BlitOverBackground(Context, Show);
  } else if (Options.Colors[3] > 14) {
    BlitOverBackground(Context, Show);
  }
  if (Show) CopyToProfil(Context, ChartBitmap);
}

void Present3DChart(RenderContext& Context, bool Show) {
  if (Context.View.BackgroundPicture || Options.Colors[3] > 14) BlitOverBackground(Context, Show);
  if (Show) CopyToProfil(Context, ChartBitmap);
}
