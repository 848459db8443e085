/*
 * Turns cell texts and settings into a CellLook, a plain description of colours, picture and text
 * indent that a painter carries out later. A data cell starts from the table's own colours; then
 * the rules for column, surface, slope, symbol and snapshot run in turn, and a later rule
 * overwrites what an earlier one set, so their order is part of the result. Header cells depend on
 * the column and the settings alone.
 */
#include "analysis/pointeditor/cell_look.h"

#include "analysis/pointeditor/point_table.h"
#include "model/options.h"
#include "platform/format_settings.h"
#include "render/palette.h"

#include <cmath>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kAqua(0, 255, 255);

// Glyphs of ImageList3.
constexpr int kTrackPointsGlyph = 61;
constexpr int kSurfaceGlyph = 80;
constexpr int kSymbolGlyph = 17;
constexpr int kSnapshotMarkGlyph = 69;
constexpr int kSnapshotFileGlyph = 13;

constexpr int kMaxSymbolNumber = 1042;

// Black text on the light backgrounds, white on all others.
QColor TextOn(const QColor& background) {
  return background == kYellow || background == kWhite || background == kAqua ? kBlack : kWhite;
}

struct SlopeBand {
  double From;
  QColor Soft;
  QColor Plain;
};

}  // namespace

// Slot n takes palette number 8 + n, so surface 1 reads Colors[9]; slot 0 stays an invalid colour.
std::array<QColor, 5> SettingsSurfaceColours() {
  std::array<QColor, 5> colours;
  for (int n = 1; n <= 4; ++n) colours[n] = PaletteIndexToColor(Options.Colors[8 + n]);
  return colours;
}

QColor SlopeBandColour(double slope, bool softColours) {
  // Sorted from the steepest down, as the first band reached wins: -9.5 has size 9.5, misses 12
  // and takes the band from 8. In rising order every size from 2 up would land in the lowest band.
  static const SlopeBand bands[] = {
      {12, QColor(223, 0, 0), QColor(255, 0, 0)},    {8, QColor(255, 168, 125), QColor(255, 0, 255)},
      {6, QColor(248, 253, 181), kYellow},           {4, QColor(151, 255, 255), kAqua},
      {2, QColor(0, 155, 155), QColor(0, 128, 128)},
  };
  const double size = std::fabs(slope);
  for (const SlopeBand& band : bands)
    if (size >= band.From) return softColours ? band.Soft : band.Plain;
  return {};
}

CellLook HeaderCellLook(int column, const CellLookSettings& settings) {
  CellLook look;
  look.Background = kBlack;
  look.Text = kWhite;
  switch (column) {
    case ColKm:
      if (settings.TrackPoints) {
        look.TextIndent = 18;
        look.Glyph = kTrackPointsGlyph;
        look.GlyphX = 1;
        look.GlyphY = 2;
      }
      break;
    case ColSurface:
    case ColSymbol:
      look.TextIndent = 16;
      look.Glyph = column == ColSurface ? kSurfaceGlyph : kSymbolGlyph;
      look.GlyphX = -1;
      look.GlyphY = 2;
      break;
    case ColSnapshot:
      look.Background = settings.SnapshotRowsPresent ? kGrey : kBlack;
      look.Glyph = settings.SnapshotRowsPresent ? kSnapshotMarkGlyph : kSnapshotFileGlyph;
      look.GlyphX = 1;
      look.TextIndent = 20;
      break;
    default:
      break;
  }
  return look;
}

CellLook DataCellLook(const PointTable& table, int row, int column, const CellLookSettings& settings) {
  CellLook look;
  look.Background = settings.Background;
  look.Text = settings.Text;
  const QString& text = table.Cell(row, column);

  if (column == ColNumber || column == ColHeartRate) {
    look.Background = column == ColNumber ? kNavy : kMaroon;
    look.Text = kWhite;
  }
  if (column == ColComment && text.size() > 1)
    look.Italic = text.startsWith(QLatin1Char(';')) || text.startsWith(QLatin1String("$H")) ||
                  text.startsWith(QLatin1String("$V"));

  // The surface is read from the row, not from the column asked for, so a surface 1 to 4 recolours
  // number and heart-rate cells too.
  const QString& surface = table.Cell(row, ColSurface);
  if (surface.size() == 1 && surface != QLatin1String("-")) {
    // A character that is no digit becomes 99, outside 1 to 4, which keeps the array index in
    // range.
    const int n = surface[0].isDigit() ? surface[0].digitValue() : 99;
    if (n >= 1 && n <= 4) {
      look.Background = settings.SurfaceColours[n];
      look.Text = TextOn(look.Background);
    }
  }

  if (column == ColSlope && settings.PercentMarks && !text.isEmpty()) {
    double slope = 0;
    // Text that is no number counts as slope 0, gets no band and keeps the background found so
    // far.
    if (!TryStrToFloat(text, slope)) slope = 0;
    const QColor band = SlopeBandColour(slope, settings.SoftColours);
    if (band.isValid()) look.Background = band;
    look.Text = look.Background == kBlack ? kWhite : kBlack;
  }

  // One to three characters give way to the picture; when they are no number, Symbol stays 0 and
  // the cell is plain silver.
  if (column == ColSymbol && !text.isEmpty() && text.size() <= 3 && text != QLatin1String("-")) {
    look.Background = kSilver;
    look.DrawText = false;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n >= 1 && n <= kMaxSymbolNumber) look.Symbol = n;
  }
  if (column == ColSnapshot && text.size() > 1) {
    look.Background = kGrey;
    look.DrawText = false;
    look.Glyph = kSnapshotFileGlyph;
  }
  return look;
}
