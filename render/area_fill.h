#pragma once
// Finishing the profile's area: the flood fill inside (or around) the teal
// outline the chart bodies draw, and the outline that masks the 3D chart's
// textured front face.
//
// Every fill is bounded by the teal outline colour, and the outline may cut
// an area into several parts that one seed would not all reach:
// - under the profile, wherever it touches the axis floor (a coastal tour
//   down to 0 m between two climbs): its hump areas meet only at the
//   baseline, which bounds them;
// - around it, wherever it runs through the top edge of the picture.
// So the fills seed every part: one seed per run of the seed row under the
// outline, and one per piece of the top row above it. A seed row with no
// outline above it (a tour lying on the floor there) gets none, so the fill
// never floods the chart around the profile.

#include <QImage>
#include <QPoint>
#include <QVector>

class GdiCanvas;
class RenderContext;
struct TWorkBuffer;

// True when (X, Y) is not teal and some pixel above it in its column is: the
// point lies under the outline.
bool SeedUnderOutline(const QImage& Image, int X, int Y);

// One seed in every part of the area under the outline that meets row Y
// between columns Left and Right: per run of non-teal pixels on the row, the
// column where the outline comes nearest above it (the leftmost of them); a
// run with no teal above it lies above the outline (the profile is on the
// floor there) and gets no seed. Clipped to the picture.
QVector<QPoint> SeedsUnderOutline(const QImage& Image, int Left, int Right, int Y);

// Corner and one seed in every piece of the top row that lies above the
// outline, for the parts a profile through the top edge cuts off from the
// corner. A piece lies above the outline when one of its columns misses the
// baseline (row BaseY) or, walked down from the top, meets teal before it;
// under a profile cut off by the top edge every column meets the baseline
// first.
QVector<QPoint> SeedsAroundOutline(const QImage& Image, QPoint Corner, int BaseY);

// The area fill of the 2D bodies, by BackgroundBitmapMade,
// Options.FillStyle, Options.GradientFill and the background-picture menu
// item: the key colour around the profile (and under it without a fill),
// FillColor in the fill's brush style under it, or the background colour
// around it. The fills under the profile seed on the row Y0 := BaseY - 1
// between the left axis and the right edge (PlotWidth + 50), every part
// under the outline, the one left of EndX (where the profile left the
// tour's end) and the one at PlotWidth + 48 among them; the fills around it
// from (1, ChartHeight - 1) and the top row. Leaves the canvas brush as the
// last fill set it.
void FillProfileArea(const RenderContext& Context, GdiCanvas& Canvas, int ChartHeight, int BaseY, int PlotWidth,
                     int EndX);

// Fills with the canvas brush every part under the outline that meets row Y
// between columns Left and Right (SeedsUnderOutline).
void FillUnderOutline(GdiCanvas& Canvas, int Left, int Right, int Y);

// Masks FaceBitmap (the 3D front face's texture) so that only the area
// under the profile keeps it: draws the teal outline of the samples First..
// (those inside the view, by distance or, over time, by elapsed seconds)
// from Buffer's series 1 and 3 and turns everything above it into the key
// colour. Every part of the area above the profile is reached, also when the
// profile touches the top edge and splits it. Nothing for a null picture.
void PrepareFaceOutline(QImage& FaceBitmap, int BaseY, int First, int PlotWidth, const TWorkBuffer& Buffer);
