#pragma once
// How a cell of the point editor's table looks: background, text colour,
// italics, the picture drawn in it and where its text starts. Worked out
// from the cell texts alone, so that the drawing is tested without a screen.

#include <QColor>
#include <array>

class PointTable;

struct CellLookSettings {
  bool SoftColours = true;   // the screen has more than 8 bits per pixel
  bool PercentMarks = true;  // "Prozent-Marker": slope bands in column 1
  bool TrackPoints = false;  // the recording has track points (header of column 4)
  bool SnapshotRowsPresent = false;
  // Backgrounds of surfaces 1..4 (index 0 unused).
  std::array<QColor, 5> SurfaceColours;
  QColor Background{255, 255, 255};
  QColor Text{0, 0, 0};
};

// The surface colours of the settings (palette numbers Colors[9..12]).
std::array<QColor, 5> SettingsSurfaceColours();

struct CellLook {
  QColor Background;
  QColor Text;
  bool Italic = false;
  bool DrawText = true;
  int TextIndent = 1;  // pixels from the cell's left edge
  // A picture: glyph Glyph of ImageList3 at (GlyphX, GlyphY) from the cell's
  // top-left corner, or point symbol Symbol (1..42 built in, 43.. user).
  int Glyph = -1;
  int GlyphX = 0;
  int GlyphY = 0;
  int Symbol = 0;
};

// The band colour of a slope in percent (bands inclusive at ±12, 8, 6, 4, 2);
// an invalid colour below 2 %.
QColor SlopeBandColour(double slope, bool softColours);

CellLook HeaderCellLook(int column, const CellLookSettings& settings);
CellLook DataCellLook(const PointTable& table, int row, int column, const CellLookSettings& settings);
