#pragma once
// The legend strip under the 2D and 3D charts: the eight point symbols with
// their names and, with surface colouring, four swatches of the road
// surfaces.

#include <QColor>

class GdiCanvas;
class RenderContext;

// Where a legend symbol stands: name entry NameIndex of
// Options.SymbolNames shown with the picture of entry PictureIndex of
// Options.SymbolPictures, in column Column (0..3) and row Row (0 upper,
// 1 lower). The pairing is historical and kept, since users know it.
struct LegendSlot {
  int NameIndex;
  int PictureIndex;
  int Column;
  int Row;
};
inline constexpr LegendSlot LegendSlots[8] = {
    {0, 2, 0, 0}, {1, 1, 0, 1}, {2, 0, 1, 0}, {3, 4, 1, 1}, {4, 5, 2, 0}, {5, 6, 2, 1}, {6, 7, 3, 0}, {7, 3, 3, 1},
};

// Sets the font colour to palette entry Colors[5] and, with Options.Legend,
// draws the strip in LegendFillColor, the swatches (with
// Options.SurfaceColoring) and the symbols in columns CentreX - 280, - 130,
// + 20, + 170. PlotWidth is not used.
void DrawLegend(const RenderContext& Context, GdiCanvas& Canvas, const QColor& LegendFillColor,
                const QColor& ProfileLineColor, const QColor& SurfaceColorB, const QColor& SurfaceColorC,
                const QColor& SurfaceColorD, int PlotWidth, int CentreX);
