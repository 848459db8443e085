/*
 * Checks the built-in 16-pixel image lists, the rendering of SVG pictures and the command icons,
 * first as pictures on their own and then inside a drawn chart. The list tests count and compare
 * single pixels, while the catalogue test holds the lists against ArtworkCatalog in both
 * directions. The chart test draws once before the context has its lists, keeps a copy, fills the
 * context and draws again. The copy must therefore be taken before FillImageLists runs.
 */
#include "render/image_lists.h"

#include "chart_test_fixture.h"
#include "render/artwork_catalog.h"
#include "render/command_icons.h"
#include "render/legend.h"
#include "render/svg_pictures.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Only alpha 255 counts, so a half-covered edge pixel is not opaque.
bool Opaque(QRgb pixel) { return qAlpha(pixel) == 255; }

// Each bool adds 0 or 1. A null picture has no rows and gives 0, just like a fully transparent
// one, so this count alone can't tell the two apart.
int OpaqueCount(const QImage& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) count += Opaque(picture.pixel(x, y));
  return count;
}

// Opaque pixels other than the white outline: the icon itself.
int ColouredCount(const QImage& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      // qRgb sets alpha 255, so after the Opaque check this compares colour alone. Pure white
      // inside an icon is left out too, which makes the count a lower bound.
      count += Opaque(p) && p != qRgb(255, 255, 255);
    }
  return count;
}

TEST(ImageListsTest, ListSizes) {
  EXPECT_EQ(BuiltInSymbolList().size(), 48);
  EXPECT_EQ(GlyphList().size(), 81);
  EXPECT_EQ(YearIconList().size(), 5);
  // The loop keeps the temporary braced list alive until it ends, and the vectors in it share
  // their data instead of copying the pictures.
  for (const QVector<QImage>& list : {BuiltInSymbolList(), GlyphList(), YearIconList()}) {
    for (const QImage& picture : list) {
      EXPECT_EQ(picture.size(), QSize(16, 16));
      EXPECT_EQ(picture.format(), QImage::Format_ARGB32);
    }
  }
}

TEST(ImageListsTest, PicturesShowTheirIconOverATransparentCorner) {
  struct Case {
    const char* what;
    QVector<QImage> list;
    // Counts from 0, while the texts number the symbols from 1: symbol 8 is at index 7.
    int index;
  } cases[] = {
      {"symbol 1 Gaststätte", BuiltInSymbolList(), 0},
      {"symbol 8 bike", BuiltInSymbolList(), 7},
      {"symbol 9 Gefahrenstelle", BuiltInSymbolList(), 8},
      {"end marker", BuiltInSymbolList(), 15},
      {"start marker", BuiltInSymbolList(), 17},
      {"axis button", BuiltInSymbolList(), 29},
      {"Puls glyph", BuiltInSymbolList(), 42},
      {"first rider", BuiltInSymbolList(), 44},
      {"snapshot mark", GlyphList(), 69},
      {"comment glyph", GlyphList(), 33},
      {"surface column header", GlyphList(), 80},
      {"overtraining", YearIconList(), 0},
      {"event 1", YearIconList(), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // ASSERT ends the test here, before an index past the end could reach the element access
    // below.
    ASSERT_LT(c.index, c.list.size());
    const QImage& picture = c.list[c.index];
    EXPECT_EQ(picture.pixel(0, 0), ImageListTransparentRgb);
    EXPECT_GE(OpaqueCount(picture), 30);
    EXPECT_GE(ColouredCount(picture), 15);
    // A pixel must be fully opaque or exactly the transparent value. A blended edge, such as alpha
    // 128, is neither and fails.
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QRgb p = picture.pixel(x, y);
        EXPECT_TRUE(Opaque(p) || p == ImageListTransparentRgb) << x << "," << y;
      }
  }
}

// Marks each picture that the catalogue names, then walks through the lists. A marked picture
// needs at least 30 opaque pixels and an unmarked one must have none, so both a missing drawing
// and an uncatalogued one are found.
TEST(ImageListsTest, EveryCataloguedPictureIsDrawnAndOthersStayEmpty) {
  const QVector<QImage> lists[] = {BuiltInSymbolList(), GlyphList(), YearIconList()};
  // Must keep the order of lists above, because a position found here is used as the index into
  // lists and catalogued.
  const QString names[] = {"ImageList1", "ImageList3", "ImageList4"};
  QVector<QVector<bool>> catalogued;
  for (const QVector<QImage>& list : lists) catalogued << QVector<bool>(list.size(), false);
  for (const ArtworkEntry& entry : ArtworkCatalog()) {
    // The command pictures and the values panel's faces are drawn by their
    // own owners, not into these image lists.
    if (entry.List == QLatin1String("Command") || entry.List == QLatin1String("AniFace")) continue;
    // An unknown list name makes std::find return the end, which gives 3. The check below then
    // stops the test before lists[3] is read.
    const int which = static_cast<int>(std::find(std::begin(names), std::end(names), entry.List) - std::begin(names));
    ASSERT_LT(which, 3) << entry.List.toStdString();
    bool ok = false;
    // For text that is not a number toInt returns 0, which would look like a valid first index, so
    // ok has to be checked as well.
    const int index = entry.Key.toInt(&ok);
    ASSERT_TRUE(ok && index >= 0 && index < lists[which].size())
        << entry.List.toStdString() << " " << entry.Key.toStdString();
    catalogued[which][index] = true;
  }
  for (int which = 0; which < 3; ++which) {
    for (int index = 0; index < lists[which].size(); ++index) {
      SCOPED_TRACE(names[which].toStdString() + " " + std::to_string(index));
      const int opaque = OpaqueCount(lists[which][index]);
      if (catalogued[which][index])
        EXPECT_GE(opaque, 30);
      else
        EXPECT_EQ(opaque, 0);
    }
  }
  // Every point symbol 1..42 has a picture.
  for (int index = 0; index < 42; ++index) EXPECT_TRUE(catalogued[0][index]) << index;
}

TEST(ImageListsTest, DefaultLegendSlotsShowDifferentPictures) {
  OptionsGuard settings;
  InitDefaults(Options);
  const QVector<QImage> symbols = BuiltInSymbolList();
  // b starts after a, so no slot is compared with itself and the 8 slots give 28 pairs.
  // SymbolPictures holds numbers counted from 1, hence the - 1.
  for (int a = 0; a < 8; ++a)
    for (int b = a + 1; b < 8; ++b)
      EXPECT_NE(symbols[Options.SymbolPictures[a] - 1], symbols[Options.SymbolPictures[b] - 1])
          << Options.SymbolNames[a].toStdString() << " / " << Options.SymbolNames[b].toStdString();
}

TEST(ImageListsTest, FillImageListsFillsTheContext) {
  RenderContext context;
  FillImageLists(context);
  EXPECT_EQ(context.Symbols.size(), 48);
  EXPECT_EQ(context.Glyphs.size(), 81);
  EXPECT_EQ(context.YearIcons.size(), 5);
  // The two lookups count differently: SymbolPicture takes a symbol number from 1, so 8 finds
  // index 7, while ListPicture takes the index itself, so 69 finds index 69.
  EXPECT_EQ(context.SymbolPicture(8), BuiltInSymbolList()[7]);
  EXPECT_EQ(RenderContext::ListPicture(context.Glyphs, 69), GlyphList()[69]);
}

TEST(SvgPicturesTest, ColourAndOutline) {
  // A square 4 .. 11 on a 15-unit canvas, as the map pictograms have it,
  // drawn in "currentColor". The canvas lies one pixel in, so the square
  // covers pixels 5 .. 11, its outline pixels 4 and 12.
  const QByteArray svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"15\" height=\"15\" viewBox=\"0 0 15 15\">"
      "<rect x=\"4\" y=\"4\" width=\"7\" height=\"7\" fill=\"currentColor\"/></svg>";
  const QColor red(200, 0, 0);
  const QImage picture = RenderListPicture(svg, red, 16);
  for (int x = 5; x <= 11; ++x) EXPECT_EQ(picture.pixel(x, 8), qRgb(200, 0, 0)) << x;
  EXPECT_EQ(picture.pixel(4, 8), qRgb(255, 255, 255));
  // Pixel (12, 12) touches the square only at its corner (11, 11), so the outline must reach
  // diagonal neighbours too.
  EXPECT_EQ(picture.pixel(12, 12), qRgb(255, 255, 255));
  // Pixels 3 and 13 are two steps from the square. They stay transparent because the outline is
  // just one pixel wide.
  EXPECT_EQ(picture.pixel(3, 8), ImageListTransparentRgb);
  EXPECT_EQ(picture.pixel(13, 8), ImageListTransparentRgb);
  EXPECT_EQ(picture.pixel(0, 0), ImageListTransparentRgb);
  // Without "currentColor" the root element takes the colour.
  QByteArray plain = svg;
  // Without its fill attribute the rectangle inherits from the root. If the root got no colour,
  // SVG's default black would show at (8, 8).
  plain.replace(" fill=\"currentColor\"", "");
  EXPECT_EQ(RenderListPicture(plain, red, 16).pixel(8, 8), qRgb(200, 0, 0));
  // An unreadable SVG gives an empty picture.
  EXPECT_EQ(OpaqueCount(RenderListPicture("not an svg", red, 16)), 0);
  // The two functions fail differently: the list picture has no opaque pixels, while the icon
  // image is null and can be tested with isNull.
  EXPECT_TRUE(RenderIconImage("not an svg", red, 16).isNull());
}

// The buttons of the tool panel, the second speed bar and the dockable tool
// bar.
const char* const kToolButtons[] = {
    "SpeedImport",
    "SpeedSave",
    "SpeedLaden",
    "SpeedDrucken",
    "SpeedPListe",
    "SpeedKopieren",
    "SpeedGrafik",
    "SpeedLegende",
    "SpeedButton1",
    "SpeedTourinfos",
    "SpeedButton5",
    "SpeedExit",
    "SpeedButton2",
    "SpeedButton3",
    "RxSpeedButton1",
    "RxSpeedButton2",
    "Map",
    "RxSpeedButton5",
    "RxSpeedButton3",
    "RxSpeedButton4",
    "RxSpeedButton6",
    "RxSpeedButton7",
    "RxSpeedButton8",
    "Wegeverteil",
    "RxSpeedButton28",
    "RxSpeedButton29",
    "RxSpeedButton30",
    "SpeedItem1",
    "SpeedItem8",
    "SpeedItem2",
    "SpeedItem3",
    "SpeedItem4",
    "SpeedItem5",
    "SpeedItem6",
    "SpeedItem7",
    "SpeedItem10",
    "SpeedItem11",
    "SpeedItem12",
    "SpeedItem13",
    "SpeedItem9",
    "SpeedItem16",
    "SpeedItem18",
    "SpeedItem14",
    "SpeedItem15",
    "SpeedItem17",
    "RxSpeedButton9",
    "RxSpeedButton10",
    "RxSpeedButton11",
    "RxSpeedButton12",
    "RxSpeedButton13",
    "RxSpeedButton14",
    "RxSpeedButton15",
    "RxSpeedButton16",
    "RxSpeedButton17",
    "RxSpeedButton18",
    "RxSpeedButton19",
    "RxSpeedButton20",
    "RxSpeedButton21",
    "RxSpeedButton22",
    "RxSpeedButton23",
    "RxSpeedButton24",
    "RxSpeedButton25",
    "RxSpeedButton26",
    "RxSpeedButton27",
};

TEST(CommandIconsTest, EveryToolButtonHasAnIcon) {
  for (const char* name : kToolButtons) {
    SCOPED_TRACE(name);
    const QIcon icon = CommandIcon(QString::fromLatin1(name));
    // A null icon has no pixmap to measure, so the test stops at the first button without one.
    ASSERT_FALSE(icon.isNull());
    // QIcon may return a smaller pixmap than asked for, so the size check below has a real
    // purpose. The conversion gives the pixels an alpha channel in a known format.
    const QImage image = icon.pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(20, 20));
    // Alpha above 128 counts as drawn, a looser rule than Opaque, so mostly covered soft edges are
    // included.
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) drawn += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GE(drawn, 10);
  }
}

// A name without a picture gives a null icon, and so does the empty name. Callers can pass any
// name and test the result.
TEST(CommandIconsTest, MenuItemsAndUnknownNames) {
  EXPECT_FALSE(CommandIcon(QStringLiteral("DateiLaden1")).isNull());
  EXPECT_FALSE(CommandIcon(QStringLiteral("Pulskurve1")).isNull());
  EXPECT_TRUE(CommandIcon(QStringLiteral("Datei1")).isNull());  // a top menu
  EXPECT_TRUE(CommandIcon(QStringLiteral("KeinBefehl")).isNull());
  EXPECT_TRUE(CommandIcon(QString()).isNull());
}

// The lists in a chart: a point symbol over the profile and the legend's
// symbols, where the drawing code puts them.
class ImageListsChartTest : public F1ChartTest {
 protected:
  // Every opaque pixel of Picture at (Left, Top) in the chart; every
  // transparent one shows Plain, the same chart drawn without pictures.
  void ExpectPictureAt(const QImage& picture, int left, int top, const QImage& plain) {
    int shown = 0;
    for (int y = 0; y < picture.height(); ++y) {
      for (int x = 0; x < picture.width(); ++x) {
        const QRgb p = picture.pixel(x, y);
        // The bitwise OR binds tighter than the conditional, so it applies only to the plain
        // pixel. It forces alpha to 255, leaving just the colour to be compared.
        const QRgb expected = Opaque(p) ? p : plain.pixel(left + x, top + y) | 0xFF000000u;
        EXPECT_EQ(ChartPixel(left + x, top + y), expected) << "picture pixel " << x << "," << y;
        // Counts opaque picture pixels that differ from the plain chart. A white outline pixel on
        // white paper matches the background and adds nothing.
        shown += Opaque(p) && ChartPixel(left + x, top + y) != (plain.pixel(left + x, top + y) | 0xFF000000u);
      }
    }
    // The picture changes the chart, so the comparison above has teeth.
    EXPECT_GE(shown, 15);
  }
};

TEST_F(ImageListsChartTest, SymbolOverTheProfileAndLegendPictures) {
  ASSERT_TRUE(Options.Legend);
  DrawChart();
  // A deep copy, because the next DrawChart draws the chart anew and would otherwise change the
  // picture used for comparison.
  const QImage plain = ChartBitmap.copy();

  FillImageLists(context_);
  const int k = 50;          // the peak
  Recording->Symbol[k] = 8;  // bike
  DrawChart();

  // The symbol: left edge at x of k − 7, top 34 pixels above the profile point.
  const int x = 50 + static_cast<int>(std::lround((Recording->Distance[k] - Options.ViewStart) * Options.PixelsPerKm));
  // Rows grow downwards, so the bottom margin and the scaled altitude are subtracted from the
  // chart height, and a higher point gets a smaller y.
  const int y = Options.ChartHeight - Options.BottomMargin - 34 -
                static_cast<int>(std::lround(Recording->Altitude[k] * Options.AltitudeScale)) +
                Options.AltitudeFloorOffset;
  {
    SCOPED_TRACE("point symbol 8");
    ExpectPictureAt(BuiltInSymbolList()[7], x - 7, y, plain);
  }

  // The legend's eight symbols with their pictures.
  const int h = Options.ChartHeight;
  const int cx = Options.ChartWidth / 2;
  // Surface colouring moves both legend rows up by 12 pixels. With a chart width of 800 the centre
  // is 400 and the columns below start at 120, 270, 420 and 570.
  const int s = Options.SurfaceColoring ? 12 : 0;
  const int columns[4] = {cx - 280, cx - 130, cx + 20, cx + 170};
  const int rows[2] = {h - s - 60, h - s - 40};
  for (const LegendSlot& slot : LegendSlots) {
    SCOPED_TRACE(Options.SymbolNames[slot.NameIndex].toStdString());
    // A slot has separate indexes for its name and its picture. The picture number counts from 1,
    // so the list is read at number - 1.
    const int number = Options.SymbolPictures[slot.PictureIndex];
    ExpectPictureAt(BuiltInSymbolList()[number - 1], columns[slot.Column], rows[slot.Row], plain);
  }
}

}  // namespace
