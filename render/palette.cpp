/*
 * Turns stored palette numbers into colours and fills the shared WorkingColors.
 * ComputeWorkingColors runs the two mappings over entries of Options.Colors one after another;
 * both may overwrite the global LayerPictureIndex, and PaletteIndexToColor may switch on
 * Options.GradientFill, so the sequence of the calls is part of the result. ShowChartStatusTexts
 * stands apart and writes two status panels.
 */
#include "render/palette.h"

#include "model/options.h"
#include "model/recording.h"
#include "render/render_context.h"

uint8_t LayerPictureIndex = 0;
TWorkingColors WorkingColors;

namespace {

// Palette numbers 0..14.
const QColor kPlainColors[15] = {
    QColor(0, 0, 0),       QColor(128, 0, 0),     QColor(0, 128, 0),   QColor(0, 0, 128),     QColor(128, 0, 128),
    QColor(128, 128, 128), QColor(192, 192, 192), QColor(255, 0, 0),   QColor(0, 255, 0),     QColor(255, 255, 0),
    QColor(0, 0, 255),     QColor(255, 0, 255),   QColor(0, 255, 255), QColor(128, 128, 128), QColor(255, 255, 255),
};

}  // namespace

QColor PaletteIndexToColor(int Number, const QColor& Default) {
  if (Number >= 0 && Number <= 14) return kPlainColors[Number];
  if (Number >= 15 && Number <= 26) {
    // 15..20 and 26 leave LayerPictureIndex as an earlier call set it; 23, for example, sets it to
    // 3.
    if (Number >= 21 && Number <= 25) LayerPictureIndex = static_cast<uint8_t>(Number - 20);
    Options.GradientFill = true;
    return QColor(255, 255, 255);
  }
  // Settings never hold these; a defined colour instead of an arbitrary one.
  return Default;
}

QColor BackgroundStyleToColor(int Number, bool ThreeD, const QColor& Default) {
  if (Number >= 0 && Number <= 12) return kPlainColors[Number];
  if (Number == 13) return QColor(128, 128, 128);
  if (Number >= 14 && Number <= 25) {
    // Without ThreeD a style of 21..25 is plain white and LayerPictureIndex keeps its value.
    if (ThreeD && Number >= 21) LayerPictureIndex = static_cast<uint8_t>(Number - 20);
    return QColor(255, 255, 255);
  }
  // 26 and above are no background style; white keeps the chart readable.
  return Default;
}

void ComputeWorkingColors(const RenderContext& Context) {
  const auto& c = Options.Colors;
  TWorkingColors& w = WorkingColors;
  // Mapped first, so a later entry of 21..25 overrides the background's picture: with c[3] = 22 in
  // 3D, c[14] = 24 and the rest plain, LayerPictureIndex goes to 2 and ends at 4.
  w.BackgroundColor = BackgroundStyleToColor(c[3], Context.View.ThreeD);
  w.ProfileLineColor = PaletteIndexToColor(c[9]);
  w.SurfaceColorB = PaletteIndexToColor(c[10]);
  w.SurfaceColorC = PaletteIndexToColor(c[11]);
  w.SurfaceColorD = PaletteIndexToColor(c[12]);
  w.HeartRateColor = PaletteIndexToColor(c[8]);
  w.AxisColor = PaletteIndexToColor(c[0]);
  w.FillColor = PaletteIndexToColor(c[6]);
  w.MaxAltitudeColor = PaletteIndexToColor(c[1]);
  w.GridColor = PaletteIndexToColor(c[2]);
  w.LegendFillColor = PaletteIndexToColor(c[4]);
  // Font colours come straight from the context, without a mapping, and so have no side effects.
  w.CommentFontColor = Context.CommentFont.Color;
  w.AxisFontColor = Context.AxisFont.Color;
  w.ThirdCurveColor = PaletteIndexToColor(c[13]);
  w.SecondCurveColor = PaletteIndexToColor(c[14]);
  w.ZoneModeHeartRateColor = PaletteIndexToColor(c[18]);
  w.CommentFontName = Context.CommentFont.Family();
  w.AxisFontName = Context.AxisFont.Family();
  w.AxisFontSize = Context.AxisFont.PointSize();
}

void ShowChartStatusTexts(RenderContext& Context) {
  Context.SetPanelText(3, QStringLiteral("Punkte: ") + QString::number(LastSample + 1));
  // Without RecordingInfo the panel shows an interval of 0.
  const int interval = RecordingInfo ? RecordingInfo->Interval : 0;
  Context.SetPanelText(4, QStringLiteral("HRM-Intervall: ") + QString::number(interval) + QStringLiteral(" sek"));
}
