#pragma once
// Colour gradients behind and under the altitude chart, the five layer
// pictures that can take a gradient's place under the profile, and the small
// icon of the year charts.
//
// A gradient is 256 horizontal bands. Band k's rows and each colour
// channel's share are computed with MulDiv (rounded to nearest), so the bands
// tile the area without a gap or an overlap.
//
// DrawGradientUnderProfile and DrawLayerPicture are declared in
// render/later_chart_steps.h, where the chart bodies look for them.

#include "render/later_chart_steps.h"

#include <QColor>
#include <QImage>

class RenderContext;

// Bits per pixel of the screen the charts are shown on (the context's
// ScreenDepth). The chart frame limits the gradient styles when it is 8 or
// less.
int ScreenColorDepth(const RenderContext& Context);
int ScreenColorDepth();

// First row of band K (0..256) of a gradient over Height rows starting at
// row Top: Top + MulDiv(Height, K, 256). Band K covers rows
// GradientBandRow(K) up to, not including, GradientBandRow(K + 1).
int GradientBandRow(int Height, int K, int Top = 0);

// Colour of band K (0..255) of background style Style (15..25): white at
// the top and coloured at the bottom, or the other way round. False for
// other styles.
bool BackgroundGradientColor(int Style, int K, QColor& Color);

// Paints the gradient of background style Options.Colors[3] over the whole
// of Bitmap (Options.ChartWidth x Options.ChartHeight from the top-left
// corner). Styles outside 15..25 paint nothing.
void DrawGradientBackground(QImage& Bitmap);

// Colour of band K (0..255) of profile fill number Number. Smooth: the
// smooth table (15..20 and 26); four steps: white, silver, grey and the
// number's end colour (15..21 and 26; 21 ends in grey). False when the
// number has no colour for this band; the band then keeps the colour of the
// band before it.
bool ProfileGradientColor(int Number, int K, bool Smooth, QColor& Color);

// The rows the gradient under the profile spans: from Top - 20 (5 pixels
// below the line of the recording's highest altitude) down to the baseline.
// Top = ChartHeight - BottomMargin + 5 + AltitudeFloorOffset -
// round(MaxAltitude x AltitudeScale).
int ProfileGradientTop();

// Layer picture Index (1..5: "LAYER" .. "LAYER5" of the resource library);
// a null picture for any other index or when the library lacks it. Every
// picture is taken from the library once and kept for the rest of the run.
QImage LayerPicture(int Index);
// How many times a layer picture was actually taken from the library.
int LayerPictureLoadCount();

// Picture Index of the context's YearIcons (the year charts' image list)
// drawn on Context.Profil with its top-left corner at (X - 7, Y - 7).
// Nothing for a bad index or without Profil.
void DrawProfileIcon(RenderContext& Context, int X, int Y, int Index);
