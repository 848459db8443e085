#pragma once
// Finishing the profile's area: the flood fill inside (or around) the teal
// outline the chart bodies draw, and the outline that masks the 3D chart's
// textured front face.
//
// Every fill is bounded by the teal outline colour. A seed that is meant to
// lie under the profile is checked first: a profile that ends on or below
// the row above the baseline (a tour ending near the axis floor) would put
// the seed on the outline or above it, and the fill would then flood the
// whole chart. Such a seed moves left to the nearest column where the
// outline runs above it; without one the fill is left out.

#include <QImage>

class GdiCanvas;
class RenderContext;
struct TWorkBuffer;

// True when (X, Y) is not teal and some pixel above it in its column is: the
// point lies under the outline.
bool SeedUnderOutline(const QImage& Image, int X, int Y);

// X itself when (X, Y) lies under the outline, else the nearest column left
// of X where it does; -1 when there is none.
int GuardedFillSeedX(const QImage& Image, int X, int Y);

// The area fill of the 2D bodies, by BackgroundBitmapMade,
// Options.FillStyle, Options.GradientFill and the background-picture menu
// item: the key colour around the profile (and under it without a fill),
// FillColor in the fill's brush style under it, or the background colour
// around it. Y0 := BaseY - 1; the fill under the profile seeds at
// (EndX - 1, Y0) when EndX > 0 (where the profile left the tour's end), else
// at (PlotWidth + 48, Y0); the outside fill at (1, ChartHeight - 1).
// Leaves the canvas brush as the last fill set it.
void FillProfileArea(const RenderContext& Context, GdiCanvas& Canvas, int ChartHeight, int BaseY,
                     int PlotWidth, int EndX);

// Masks FaceBitmap (the 3D front face's texture) so that only the area
// under the profile keeps it: draws the teal outline of the samples First..
// (those inside the view, by distance or, over time, by elapsed seconds)
// from Buffer's series 1 and 3 and turns everything above it into the key
// colour. Every part of the area above the profile is reached, also when the
// profile touches the top edge and splits it. Nothing for a null picture.
void PrepareFaceOutline(QImage& FaceBitmap, int BaseY, int First, int PlotWidth,
                        const TWorkBuffer& Buffer);
