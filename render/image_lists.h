#pragma once
// The main window's built-in image lists, drawn once from the icon sets the
// program bundles (artwork/pictures.txt names the icon of every entry).
//
// Every picture is 16 × 16, Format_ARGB32 and, like an image list with a
// mask, fully opaque or fully transparent per pixel: the drawing code lays
// the pictures over a chart by their alpha channel. The top-left pixel is
// always the transparent colour. Entries the catalogue leaves out are fully
// transparent pictures.

#include <QImage>
#include <QRgb>
#include <QVector>

class RenderContext;

inline constexpr int ImageListPictureSize = 16;
// The transparent colour of the lists: nothing at all.
inline constexpr QRgb ImageListTransparentRgb = 0x00000000;

// ImageList1: point symbols 1..42 at images 0..41 (7 bike, 15 finish flag,
// 16 hiking, 17 start flag, 29 and 41 the axis button over distance and
// fixed to time), 42 the "Puls" glyph, 43 to 47 rider and sport icons (44 the
// first rider, 46 the first rider on a dark background, 43 the second rider).
inline constexpr int SymbolListCount = 48;
// ImageList3: small glyphs up to the surface-column header at 80 (69 the
// snapshot mark).
inline constexpr int GlyphListCount = 81;
// ImageList4: day markers of the year planner and the year charts: 0
// overtraining, 1 sick, 2 supercompensation, 3 event 2, 4 event 1.
inline constexpr int YearIconCount = 5;

QVector<QImage> BuiltInSymbolList();  // ImageList1
QVector<QImage> GlyphList();          // ImageList3
QVector<QImage> YearIconList();       // ImageList4

// Context.Symbols, Context.Glyphs and Context.YearIcons from the three lists.
void FillImageLists(RenderContext& Context);
