// How the point editor's cells and headers look.

#include "analysis/pointeditor/cell_look.h"

#include "analysis/pointeditor/point_cell_painter.h"
#include "analysis/pointeditor/point_table.h"
#include "platform/format_settings.h"
#include "render/image_lists.h"

#include "model/user_symbols.h"

#include <gtest/gtest.h>
#include <QPainter>

namespace {

// Checks the appearance of the point editor's cells and headers without opening the editor. Cell
// text in a PointTable and the switches in CellLookSettings go into DataCellLook or
// HeaderCellLook, and the returned CellLook is compared field by field. The slope colours are also
// checked directly through SlopeBandColour. A hand-filled CellLook goes through PaintCellLook onto
// an image, whose pixels are read back. The last test looks up symbol pictures by number.
CellLookSettings Settings() {
  CellLookSettings settings;
  // The text of a surface cell is the index into this list: "1" gives yellow and "2" blue. The
  // valid indices are 0 to 4, so "5" lies just past the end.
  settings.SurfaceColours = {QColor(), QColor(255, 255, 0), QColor(0, 0, 255), QColor(255, 255, 255),
                             QColor(0, 128, 0)};
  return settings;
}

TEST(CellLook, SlopeBandsIncludeTheirBounds) {
  // Only the size of the slope counts, not its sign, and a band's lower bound belongs to it: 12.0
  // and -12.0 share the top band, while 11.99 drops to the next. Below 2 the result is an invalid
  // QColor, meaning no colour.
  const struct {
    double slope;
    QColor soft;
    QColor plain;
  } cases[] = {
      {12.0, QColor(223, 0, 0), QColor(255, 0, 0)},
      {-12.0, QColor(223, 0, 0), QColor(255, 0, 0)},
      {11.99, QColor(255, 168, 125), QColor(255, 0, 255)},
      {-8.0, QColor(255, 168, 125), QColor(255, 0, 255)},
      {6.0, QColor(248, 253, 181), QColor(255, 255, 0)},
      {4.0, QColor(151, 255, 255), QColor(0, 255, 255)},
      {2.0, QColor(0, 155, 155), QColor(0, 128, 128)},
      {-2.0, QColor(0, 155, 155), QColor(0, 128, 128)},
      {1.99, QColor(), QColor()},
      {0.0, QColor(), QColor()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SlopeBandColour(c.slope, true), c.soft) << c.slope;
    EXPECT_EQ(SlopeBandColour(c.slope, false), c.plain) << c.slope;
  }
}

TEST(CellLook, DataCells) {
  // The slope cell below is written as "-12,0", so the comma has to be the decimal separator when
  // it is read.
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  PointTable table;
  table.SetRowCount(6);
  table.SetCell(1, ColSlope, QStringLiteral("-12,0"));
  table.SetCell(2, ColSurface, QStringLiteral("2"));  // blue: white text
  table.SetCell(3, ColSurface, QStringLiteral("1"));  // yellow: black text
  table.SetCell(4, ColSurface, QStringLiteral("5"));  // no colour
  table.SetCell(1, ColSymbol, QStringLiteral("300"));
  table.SetCell(2, ColSymbol, QStringLiteral("1042"));  // four characters: not drawn as a picture
  table.SetCell(1, ColSnapshot, QStringLiteral("/a.jpg"));
  table.SetCell(1, ColComment, QStringLiteral(";Gipfel"));
  table.SetCell(2, ColComment, QStringLiteral("$HPass"));
  table.SetCell(3, ColComment, QStringLiteral("Pass"));
  const CellLookSettings settings = Settings();

  // Row 1 has no surface, so its number and heart rate columns show their own colours. In row 2
  // the surface blue takes the place of the number column's navy.
  const CellLook number = DataCellLook(table, 1, ColNumber, settings);
  EXPECT_EQ(number.Background, QColor(0, 0, 128));
  EXPECT_EQ(number.Text, QColor(255, 255, 255));
  EXPECT_EQ(DataCellLook(table, 1, ColHeartRate, settings).Background, QColor(128, 0, 0));

  EXPECT_EQ(DataCellLook(table, 2, ColNumber, settings).Background, QColor(0, 0, 255));
  EXPECT_EQ(DataCellLook(table, 2, ColKm, settings).Text, QColor(255, 255, 255));
  EXPECT_EQ(DataCellLook(table, 3, ColKm, settings).Background, QColor(255, 255, 0));
  EXPECT_EQ(DataCellLook(table, 3, ColKm, settings).Text, QColor(0, 0, 0));
  EXPECT_EQ(DataCellLook(table, 4, ColKm, settings).Background, settings.Background);

  EXPECT_EQ(DataCellLook(table, 1, ColSlope, settings).Background, QColor(223, 0, 0));
  // Changed in a copy, so the later checks still run with the marks on.
  CellLookSettings noMarks = settings;
  noMarks.PercentMarks = false;
  EXPECT_EQ(DataCellLook(table, 1, ColSlope, noMarks).Background, settings.Background);

  const CellLook symbol = DataCellLook(table, 1, ColSymbol, settings);
  EXPECT_EQ(symbol.Symbol, 300);
  EXPECT_FALSE(symbol.DrawText);
  EXPECT_EQ(symbol.Background, QColor(192, 192, 192));
  // 0 means no picture; the cell then shows its text, here "1042".
  EXPECT_EQ(DataCellLook(table, 2, ColSymbol, settings).Symbol, 0);
  EXPECT_TRUE(DataCellLook(table, 2, ColSymbol, settings).DrawText);

  const CellLook snapshot = DataCellLook(table, 1, ColSnapshot, settings);
  EXPECT_EQ(snapshot.Glyph, 13);
  EXPECT_FALSE(snapshot.DrawText);

  EXPECT_TRUE(DataCellLook(table, 1, ColComment, settings).Italic);
  EXPECT_TRUE(DataCellLook(table, 2, ColComment, settings).Italic);
  EXPECT_FALSE(DataCellLook(table, 3, ColComment, settings).Italic);
}

TEST(CellLook, Headers) {
  CellLookSettings settings = Settings();
  EXPECT_EQ(HeaderCellLook(ColAltitude, settings).Background, QColor(0, 0, 0));
  // -1 stands for no glyph.
  EXPECT_EQ(HeaderCellLook(ColAltitude, settings).Glyph, -1);
  EXPECT_EQ(HeaderCellLook(ColSurface, settings).Glyph, 80);
  EXPECT_EQ(HeaderCellLook(ColSurface, settings).TextIndent, 16);
  EXPECT_EQ(HeaderCellLook(ColSymbol, settings).Glyph, 17);
  EXPECT_EQ(HeaderCellLook(ColKm, settings).Glyph, -1);
  EXPECT_EQ(HeaderCellLook(ColSnapshot, settings).Glyph, 13);
  settings.TrackPoints = true;
  settings.SnapshotRowsPresent = true;
  EXPECT_EQ(HeaderCellLook(ColKm, settings).Glyph, 61);
  EXPECT_EQ(HeaderCellLook(ColKm, settings).TextIndent, 18);
  EXPECT_EQ(HeaderCellLook(ColSnapshot, settings).Glyph, 69);
  EXPECT_EQ(HeaderCellLook(ColSnapshot, settings).Background, QColor(128, 128, 128));
}

TEST(CellLook, PaintingFillsTheCellAndLeavesTheRest) {
  QImage picture(60, 30, QImage::Format_RGB32);
  picture.fill(Qt::white);
  CellLook look;
  look.Background = QColor(0, 0, 128);
  look.Text = QColor(255, 255, 255);
  {
    // The painter is destroyed at the end of this block, so painting has ended before the pixels
    // are read.
    QPainter painter(&picture);
    // The rectangle covers x 10 to 49 and y 5 to 24. The pixels checked are two opposite corners
    // inside it and two just outside. With an empty text, only the background is drawn.
    PaintCellLook(painter, QRect(10, 5, 40, 20), look, QString(), QFont());
  }
  EXPECT_EQ(QColor(picture.pixel(10, 5)), QColor(0, 0, 128));
  EXPECT_EQ(QColor(picture.pixel(49, 24)), QColor(0, 0, 128));
  EXPECT_EQ(QColor(picture.pixel(9, 5)), QColor(255, 255, 255));
  EXPECT_EQ(QColor(picture.pixel(50, 25)), QColor(255, 255, 255));
}

TEST(CellLook, SymbolPicturesComeFromTheBuiltInAndUserLists) {
  // Symbol numbers count from 1 but the list from 0, so symbol 7 is entry 6.
  EXPECT_EQ(PointSymbolPicture(7), BuiltInSymbolList()[6]);
  EXPECT_EQ(PointSymbolPicture(42), BuiltInSymbolList()[41]);
  EXPECT_TRUE(PointSymbolPicture(0).isNull());
  EXPECT_TRUE(PointSymbolPicture(43 + SymbolImageList::kMaxSymbols).isNull());
}

}  // namespace
