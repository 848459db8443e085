/*
 * Paints the strip at the foot of a chart in layers: the background, then the surface swatches if
 * surfaces are coloured, then the symbols placed by the LegendSlots table. Later layers cover
 * earlier ones, so the order matters.
 */
#include "render/legend.h"

#include "model/options.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/render_context.h"

void DrawLegend(const RenderContext& Context, GdiCanvas& Canvas, const QColor& LegendFillColor,
                const QColor& ProfileLineColor, const QColor& SurfaceColorB, const QColor& SurfaceColorC,
                const QColor& SurfaceColorD, int PlotWidth, int CentreX) {
  // Set before the switch is tested, so the canvas has this font colour afterwards even when no
  // legend is drawn.
  Canvas.SetFontColor(PaletteIndexToColor(Options.Colors[5]));
  if (!Options.Legend) return;

  const int h = Options.ChartHeight;
  const int w = Options.ChartWidth;
  const int cx = CentreX;
  const bool surfaces = Options.SurfaceColoring;
  // Lifts the symbol rows to make room for the swatch line. At h = 400 they stand at 328 and 348
  // instead of 340 and 360, above swatch names at 368.
  const int s = surfaces ? 12 : 0;

  Canvas.SetBrushColor(LegendFillColor);
  if (surfaces) {
    Canvas.FillRect(10, h - 75, w - 10, h - 13);
  } else {
    Canvas.SetBrushStyle(BrushStyle::Solid);
    Canvas.Rectangle(10, h - 65, w - 10, h - 18);
    Canvas.SetBrushStyle(BrushStyle::Clear);
  }

  if (surfaces) {
    const QColor swatches[4] = {ProfileLineColor, SurfaceColorB, SurfaceColorC, SurfaceColorD};
    for (int i = 0; i < 4; ++i) {
      // The step of 150 puts the swatches on the same four columns as the symbols.
      const int left = cx - 280 + 150 * i;
      Canvas.SetBrushColor(swatches[i]);
      Canvas.SetBrushStyle(BrushStyle::Solid);
      // A black swatch would vanish in a black frame.
      Canvas.SetPenColor(swatches[i] == QColor(0, 0, 0) ? QColor(128, 128, 128) : QColor(0, 0, 0));
      Canvas.Rectangle(left, h - 26, left + 12, h - 20);
      Canvas.SetBrushStyle(BrushStyle::Clear);
      Canvas.TextOut(cx - 260 + 150 * i, h - 32, Options.SurfaceNames[i]);
    }
  }

  const int columns[4] = {cx - 280, cx - 130, cx + 20, cx + 170};
  const int rows[2] = {h - s - 60, h - s - 40};
  Canvas.SetBrushStyle(BrushStyle::Clear);
  for (const LegendSlot& slot : LegendSlots) {
    const int x = columns[slot.Column];
    const int y = rows[slot.Row];
    const QImage picture = Context.SymbolPicture(Options.SymbolPictures[slot.PictureIndex]);
    // A missing picture leaves its place empty; the name is still written.
    if (!picture.isNull()) Canvas.Draw(x, y, picture);
    Canvas.TextOut(x + 20, y, Options.SymbolNames[slot.NameIndex]);
  }
}
