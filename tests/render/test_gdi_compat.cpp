#include "render/gdi_compat.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;

QImage WhiteImage(int w, int h) { return NewChartImage(w, h); }

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

int CountColor(const QImage& image, QRgb color, QRect area = QRect()) {
  if (area.isNull()) area = image.rect();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (At(image, x, y) == color) ++n;
  return n;
}

// Bounding box of all pixels that are not white; null when there are none.
QRect InkBox(const QImage& image) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (At(image, x, y) != kWhite) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

TEST(GdiCompatTest, ChartImagesAreRgb32At96DpiAndWhite) {
  const QImage image = NewChartImage(30, 20);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.size(), QSize(30, 20));
  EXPECT_EQ(image.dotsPerMeterX(), 3780);
  EXPECT_EQ(image.dotsPerMeterY(), 3780);
  EXPECT_EQ(CountColor(image, kWhite), 30 * 20);
  EXPECT_TRUE(NewChartImage(0, 20).isNull());
  EXPECT_TRUE(NewChartImage(10, -1).isNull());
}

// Both sides at their most (a profile file may say so) would be 17 GB that
// take minutes to fill: such a chart is no picture, as a failed allocation
// is none. A wide or a tall chart still is one.
TEST(GdiCompatTest, AChartOfMoreThanAGigabyteIsNoPicture) {
  EXPECT_FALSE(ChartImageFits(65535, 65535));
  EXPECT_FALSE(ChartImageFits(16385, 16384));
  EXPECT_TRUE(ChartImageFits(16384, 16384));
  EXPECT_TRUE(ChartImageFits(65535, 4096));
  EXPECT_TRUE(NewChartImage(65535, 65535).isNull());
  QImage reused = NewChartImage(30, 20);
  ResetChartImage(reused, 65535, 65535);
  EXPECT_TRUE(reused.isNull());
  const QImage wide = NewChartImage(65535, 3);
  ASSERT_FALSE(wide.isNull());
  EXPECT_EQ(wide.size(), QSize(65535, 3));
}

TEST(GdiCompatTest, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {7, 1, 2, 4},         {-7, 1, 2, -4}, {7, -1, 2, -4},  {5, 3, 2, 8},  {6, 1, 4, 2},
      {9, 96, 72, 12},      {7, 96, 72, 9}, {8, 96, 72, 11}, {1, 1, 0, -1}, {100000, 100000, 100000, 100000},
      {255, 128, 256, 128}, {1, 1, 3, 0},   {2, 1, 3, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST(GdiCompatTest, FloodFillStopsAtTealBorder) {
  QImage image = WhiteImage(20, 20);
  {
    GdiCanvas canvas(image);
    canvas.SetPenColor(OutlineTeal());
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.Rectangle(5, 5, 15, 15);  // frame on 5 and 14
    canvas.SetBrushColor(Qt::red);
    canvas.FloodFill(10, 10, OutlineTeal());
  }
  EXPECT_EQ(At(image, 10, 10), kRed);
  EXPECT_EQ(At(image, 6, 6), kRed);
  EXPECT_EQ(At(image, 13, 13), kRed);
  EXPECT_EQ(At(image, 5, 10), OutlineTealRgb);
  EXPECT_EQ(At(image, 14, 10), OutlineTealRgb);
  EXPECT_EQ(At(image, 4, 10), kWhite);
  EXPECT_EQ(At(image, 15, 15), kWhite);
  EXPECT_EQ(CountColor(image, kRed), 8 * 8);
  EXPECT_EQ(CountColor(image, OutlineTealRgb), 4 * 9);
}

TEST(GdiCompatTest, FloodFillFromBorderOrOutsideDoesNothing) {
  QImage image = WhiteImage(10, 10);
  for (int x = 0; x < 10; ++x) image.setPixel(x, 4, OutlineTealRgb);
  const QImage before = image;
  EXPECT_EQ(FloodFillBorder(image, 3, 4, OutlineTealRgb, Qt::red, BrushStyle::Solid), 0);
  EXPECT_EQ(FloodFillBorder(image, -1, 2, OutlineTealRgb, Qt::red, BrushStyle::Solid), 0);
  EXPECT_EQ(FloodFillBorder(image, 2, 10, OutlineTealRgb, Qt::red, BrushStyle::Solid), 0);
  EXPECT_EQ(image, before);
  // The upper half alone: 4 rows of 10.
  EXPECT_EQ(FloodFillBorder(image, 3, 1, OutlineTealRgb, Qt::red, BrushStyle::Solid), 40);
  EXPECT_EQ(At(image, 9, 3), kRed);
  EXPECT_EQ(At(image, 0, 5), kWhite);
}

TEST(GdiCompatTest, FloodFillFromSeveralSeedsFillsEachRegionOnce) {
  // Three bands of a 10 x 11 picture split by teal rows 3 and 7.
  QImage image = WhiteImage(10, 11);
  for (int x = 0; x < 10; ++x) {
    image.setPixel(x, 3, OutlineTealRgb);
    image.setPixel(x, 7, OutlineTealRgb);
  }
  const QImage before = image;
  // Seeds on the border or outside the picture are left out; with none
  // usable nothing changes.
  EXPECT_EQ(
      FloodFillBorder(image, {QPoint(2, 3), QPoint(-1, 0), QPoint(4, 11)}, OutlineTealRgb, Qt::red, BrushStyle::Solid),
      0);
  EXPECT_EQ(FloodFillBorder(image, QVector<QPoint>{}, OutlineTealRgb, Qt::red, BrushStyle::Solid), 0);
  EXPECT_EQ(image, before);
  // Top and bottom band, the top one seeded twice: 3 + 3 rows of 10, each
  // pixel counted once; the middle band stays.
  const int n = FloodFillBorder(image, {QPoint(1, 1), QPoint(8, 2), QPoint(5, 3), QPoint(4, 9)}, OutlineTealRgb,
                                Qt::red, BrushStyle::Solid);
  EXPECT_EQ(n, 60);
  EXPECT_EQ(CountColor(image, kRed), 60);
  EXPECT_EQ(CountColor(image, kWhite, QRect(0, 4, 10, 3)), 30);
  EXPECT_EQ(CountColor(image, OutlineTealRgb), 20);
  // A hatch from several seeds paints the same pattern as from one.
  for (BrushStyle style : {BrushStyle::Cross, BrushStyle::Clear}) {
    QImage one = before;
    FloodFillBorder(one, 1, 1, OutlineTealRgb, Qt::black, style);
    QImage several = before;
    FloodFillBorder(several, {QPoint(1, 1), QPoint(9, 0), QPoint(0, 2)}, OutlineTealRgb, Qt::black, style);
    EXPECT_EQ(several, one) << int(style);
  }
}

TEST(GdiCompatTest, FloodFillDoesNotLeakThroughAliasedDiagonal) {
  // A one-pixel diagonal only touches itself corner to corner; a fill that
  // also walked diagonally would cross it.
  QImage image = WhiteImage(20, 20);
  {
    GdiCanvas canvas(image);
    canvas.SetPenColor(OutlineTeal());
    canvas.MoveTo(0, 19);
    canvas.LineTo(19, 0);
    canvas.SetBrushColor(Qt::red);
    canvas.FloodFill(2, 2, OutlineTeal());
  }
  EXPECT_EQ(At(image, 2, 2), kRed);
  EXPECT_EQ(At(image, 17, 17), kWhite);
  EXPECT_EQ(At(image, 19, 19), kWhite);
}

TEST(GdiCompatTest, FloodFillWithBorderColourPaintsWholeRegion) {
  // Marking before painting: painting the border colour must not cut the
  // region short.
  QImage image = WhiteImage(12, 6);
  image.setPixel(6, 0, OutlineTealRgb);
  const int n = FloodFillBorder(image, 0, 5, OutlineTealRgb, OutlineTeal(), BrushStyle::Solid);
  EXPECT_EQ(n, 12 * 6 - 1);
  EXPECT_EQ(CountColor(image, OutlineTealRgb), 12 * 6);
}

TEST(GdiCompatTest, HatchPatternsAreAlignedToThePictureOrigin) {
  struct Case {
    BrushStyle style;
    std::vector<QPoint> set;
    std::vector<QPoint> clear;
  } cases[] = {
      {BrushStyle::Horizontal, {{0, 3}, {7, 3}, {5, 11}}, {{0, 2}, {0, 4}, {3, 7}}},
      {BrushStyle::Vertical, {{4, 0}, {4, 6}, {12, 3}}, {{3, 0}, {5, 0}, {0, 4}}},
      {BrushStyle::FDiagonal, {{0, 0}, {2, 2}, {10, 10}, {9, 1}}, {{1, 0}, {2, 5}, {7, 0}}},
      {BrushStyle::BDiagonal, {{7, 0}, {0, 7}, {3, 4}, {15, 8}}, {{0, 0}, {4, 4}}},
      {BrushStyle::Cross, {{4, 1}, {1, 3}, {4, 3}}, {{1, 1}, {0, 0}}},
      {BrushStyle::DiagCross, {{0, 0}, {7, 0}, {3, 3}, {3, 4}}, {{1, 0}, {4, 0}}},
      {BrushStyle::Solid, {{0, 0}, {5, 6}}, {}},
      {BrushStyle::Clear, {}, {{0, 0}, {5, 6}}},
  };
  for (const auto& c : cases) {
    for (const QPoint& p : c.set)
      EXPECT_TRUE(HatchPixelSet(c.style, p.x(), p.y())) << int(c.style) << " " << p.x() << "," << p.y();
    for (const QPoint& p : c.clear)
      EXPECT_FALSE(HatchPixelSet(c.style, p.x(), p.y())) << int(c.style) << " " << p.x() << "," << p.y();
  }
}

TEST(GdiCompatTest, HatchFillLeavesGapsAndMatchesAcrossFillKinds) {
  // The flood fill and a hatch-brush rectangle starting at an odd place
  // paint the same pixels: both follow the picture's grid, not the shape's.
  for (BrushStyle style : {BrushStyle::Horizontal, BrushStyle::Vertical, BrushStyle::FDiagonal, BrushStyle::BDiagonal,
                           BrushStyle::Cross, BrushStyle::DiagCross}) {
    QImage flood = WhiteImage(24, 24);
    FloodFillBorder(flood, 5, 5, OutlineTealRgb, Qt::black, style);
    QImage rect = WhiteImage(24, 24);
    {
      GdiCanvas canvas(rect);
      canvas.SetBrushColor(Qt::black);
      canvas.SetBrushStyle(style);
      canvas.FillRect(3, 5, 21, 19);
    }
    int mismatches = 0;
    int painted = 0;
    for (int y = 0; y < 24; ++y) {
      for (int x = 0; x < 24; ++x) {
        const bool expected = HatchPixelSet(style, x, y);
        EXPECT_EQ(At(flood, x, y) == kBlack, expected);
        const bool insideRect = x >= 3 && x < 21 && y >= 5 && y < 19;
        if ((At(rect, x, y) == kBlack) != (insideRect && expected)) ++mismatches;
        painted += At(rect, x, y) == kBlack;
      }
    }
    EXPECT_EQ(mismatches, 0) << int(style);
    EXPECT_GT(painted, 0) << int(style);
    EXPECT_GT(CountColor(flood, kWhite), 0) << int(style);  // gaps stay
  }
}

TEST(GdiCompatTest, LineDdaIncludesStartExcludesEnd) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<QPoint> expected;
  } exact[] = {
      {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
      {5, 5, 2, 2, {{5, 5}, {4, 4}, {3, 3}}},
      {2, 7, 2, 4, {{2, 7}, {2, 6}, {2, 5}}},
      {4, 4, 4, 4, {}},
  };
  for (const auto& c : exact) {
    std::vector<QPoint> got;
    LineDDA(c.x1, c.y1, c.x2, c.y2, [&](int x, int y) { got.emplace_back(x, y); });
    EXPECT_EQ(got, c.expected) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }

  // Slanted lines: one point per step of the major axis, each step moving the
  // minor axis by at most one, never farther than half a pixel from the ideal
  // line.
  const int slanted[][4] = {{0, 0, 4, 2}, {0, 0, 2, 5}, {10, 3, -7, 9}, {3, 20, 9, -4}};
  for (const auto& l : slanted) {
    std::vector<QPoint> got;
    LineDDA(l[0], l[1], l[2], l[3], [&](int x, int y) { got.emplace_back(x, y); });
    const int dx = l[2] - l[0];
    const int dy = l[3] - l[1];
    ASSERT_EQ(static_cast<int>(got.size()), std::max(std::abs(dx), std::abs(dy)));
    EXPECT_EQ(got.front(), QPoint(l[0], l[1]));
    EXPECT_NE(got.back(), QPoint(l[2], l[3]));
    for (size_t i = 1; i < got.size(); ++i) {
      EXPECT_LE(std::abs(got[i].x() - got[i - 1].x()), 1);
      EXPECT_LE(std::abs(got[i].y() - got[i - 1].y()), 1);
    }
    for (const QPoint& p : got) {
      // Distance from the ideal line measured along the minor axis.
      if (std::abs(dx) >= std::abs(dy)) {
        const double ideal = l[1] + double(dy) * (p.x() - l[0]) / dx;
        EXPECT_LE(std::abs(p.y() - ideal), 0.5 + 1e-9);
      } else {
        const double ideal = l[0] + double(dx) * (p.y() - l[1]) / dy;
        EXPECT_LE(std::abs(p.x() - ideal), 0.5 + 1e-9);
      }
    }
  }
}

TEST(GdiCompatTest, RectanglesExcludeRightAndBottomEdge) {
  QImage image = WhiteImage(12, 12);
  {
    GdiCanvas canvas(image);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushColor(Qt::red);
    canvas.Rectangle(2, 3, 8, 7);
  }
  EXPECT_EQ(At(image, 2, 3), kBlack);
  EXPECT_EQ(At(image, 7, 3), kBlack);
  EXPECT_EQ(At(image, 2, 6), kBlack);
  EXPECT_EQ(At(image, 7, 6), kBlack);
  EXPECT_EQ(At(image, 8, 3), kWhite);
  EXPECT_EQ(At(image, 2, 7), kWhite);
  EXPECT_EQ(At(image, 4, 5), kRed);
  EXPECT_EQ(InkBox(image), QRect(QPoint(2, 3), QPoint(7, 6)));

  QImage fill = WhiteImage(12, 12);
  {
    GdiCanvas canvas(fill);
    canvas.SetBrushColor(Qt::blue);
    canvas.FillRect(1, 1, 4, 3);
  }
  EXPECT_EQ(CountColor(fill, kBlue), 3 * 2);
  EXPECT_EQ(InkBox(fill), QRect(1, 1, 3, 2));

  QImage ellipse = WhiteImage(20, 20);
  {
    GdiCanvas canvas(ellipse);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.Ellipse(4, 4, 14, 12);
  }
  EXPECT_EQ(InkBox(ellipse), QRect(QPoint(4, 4), QPoint(13, 11)));

  QImage round = WhiteImage(20, 20);
  {
    GdiCanvas canvas(round);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushColor(Qt::white);
    canvas.RoundRect(2, 2, 18, 18, 5, 5);
  }
  EXPECT_EQ(InkBox(round), QRect(QPoint(2, 2), QPoint(17, 17)));
  EXPECT_EQ(At(round, 2, 2), kWhite);  // the corner is rounded off
  EXPECT_EQ(At(round, 10, 2), kBlack);
}

TEST(GdiCompatTest, ClearBrushGivenColourBecomesSolid) {
  QImage image = WhiteImage(10, 10);
  GdiCanvas canvas(image);
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.FillRect(0, 0, 10, 10);
  EXPECT_EQ(CountColor(canvas.Image(), kWhite), 100);
  canvas.SetBrushColor(Qt::red);
  EXPECT_EQ(canvas.GetBrushStyle(), BrushStyle::Solid);
  canvas.FillRect(0, 0, 5, 5);
  EXPECT_EQ(CountColor(canvas.Image(), kRed), 25);
  // A hatch style keeps its style when the colour changes.
  canvas.SetBrushStyle(BrushStyle::Cross);
  canvas.SetBrushColor(Qt::blue);
  EXPECT_EQ(canvas.GetBrushStyle(), BrushStyle::Cross);
  EXPECT_EQ(BrushStyleFromNumber(1), BrushStyle::Clear);
  EXPECT_EQ(BrushStyleFromNumber(7), BrushStyle::DiagCross);
  EXPECT_EQ(BrushStyleFromNumber(8), BrushStyle::Solid);
}

TEST(GdiCompatTest, PensDrawAliasedWithWidthStyleAndMode) {
  QImage image = WhiteImage(100, 20);
  GdiCanvas canvas(image);
  canvas.SetPenColor(Qt::black);
  canvas.SetPenWidth(3);
  canvas.MoveTo(10, 5);
  canvas.LineTo(90, 5);
  EXPECT_EQ(canvas.PenPos(), QPoint(90, 5));
  const QImage& wide = canvas.Image();
  for (int y : {4, 5, 6}) EXPECT_EQ(At(wide, 50, y), kBlack) << y;
  EXPECT_EQ(At(wide, 50, 3), kWhite);
  EXPECT_EQ(At(wide, 50, 7), kWhite);
  // Only pure colours: no antialiasing fringe anywhere.
  EXPECT_EQ(CountColor(wide, kWhite) + CountColor(wide, kBlack), 100 * 20);

  canvas.SetPenWidth(1);
  canvas.SetPenStyle(PenStyle::Dot);
  canvas.MoveTo(0, 15);
  canvas.LineTo(99, 15);
  const int dotted = CountColor(canvas.Image(), kBlack, QRect(0, 15, 100, 1));
  EXPECT_GT(dotted, 10);
  EXPECT_LT(dotted, 90);

  // Xor twice restores the picture.
  canvas.SetPenStyle(PenStyle::Solid);
  canvas.SetPenMode(PenMode::Xor);
  canvas.SetPenColor(QColor(0, 0, 128));
  const QImage before = canvas.Image().copy();
  canvas.MoveTo(0, 0);
  canvas.LineTo(99, 19);
  EXPECT_NE(canvas.Image(), before);
  canvas.MoveTo(0, 0);
  canvas.LineTo(99, 19);
  EXPECT_EQ(canvas.Image(), before);
}

TEST(GdiCompatTest, PolygonAndPolylineFollowPenAndBrush) {
  QImage image = WhiteImage(30, 30);
  GdiCanvas canvas(image);
  canvas.SetPenColor(Qt::black);
  canvas.SetBrushColor(Qt::red);
  canvas.Polygon({{5, 5}, {25, 5}, {25, 25}, {5, 25}});
  EXPECT_EQ(At(canvas.Image(), 15, 15), kRed);
  EXPECT_EQ(At(canvas.Image(), 5, 15), kBlack);
  EXPECT_EQ(At(canvas.Image(), 2, 2), kWhite);
  canvas.SetPenColor(Qt::blue);
  canvas.Polyline({{0, 28}, {10, 28}, {10, 29}});
  EXPECT_EQ(At(canvas.Image(), 5, 28), kBlue);
}

TEST(GdiCompatTest, TextLogRecordsPositionAlignmentAngleAndFont) {
  QImage image = WhiteImage(200, 200);
  TextLog log;
  GdiCanvas canvas(image, &log);
  canvas.SetFontName(QStringLiteral("Arial"));
  canvas.SetFontSize(9);
  canvas.SetFontBold(true);
  canvas.SetFontColor(QColor(128, 0, 0));
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetTextAlign(TA_RIGHT | TA_BASELINE);
  canvas.SetFontAngle(450);
  canvas.TextOut(100, 80, QStringLiteral("Kommentar"));
  canvas.SetFontAngle(0);
  canvas.SetTextAlign(TA_LEFT);
  canvas.SetFontHeight(15);
  canvas.TextOut(5, 6, QStringLiteral("km"));

  ASSERT_EQ(log.Count(), 2);
  const TextLogEntry* e = log.First(QStringLiteral("Kommentar"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->X, 100);
  EXPECT_EQ(e->Y, 80);
  EXPECT_EQ(e->Align, TA_RIGHT | TA_BASELINE);
  EXPECT_EQ(e->AngleTenths, 450);
  EXPECT_EQ(e->Family, QStringLiteral("Arial"));
  EXPECT_EQ(e->PointSize, 9);
  EXPECT_EQ(e->PixelSize, 12);
  EXPECT_TRUE(e->Bold);
  EXPECT_FALSE(e->Opaque);
  EXPECT_EQ(e->Color, QColor(128, 0, 0));
  const TextLogEntry& km = log.Entries()[1];
  EXPECT_EQ(km.Text, QStringLiteral("km"));
  EXPECT_EQ(km.PointSize, 0);
  EXPECT_EQ(km.PixelSize, 15);
  EXPECT_EQ(km.AngleTenths, 0);
  EXPECT_EQ(log.Texts(), QStringList({QStringLiteral("Kommentar"), QStringLiteral("km")}));
}

TEST(GdiCompatTest, TextIsPlacedByItsAlignmentPoint) {
  // Ink must fall into the text cell that the alignment puts at (x, y).
  struct Case {
    unsigned align;
    int angle;
    // Which side of the reference point holds the ink.
    bool right, below;
  } cases[] = {
      {TA_LEFT | TA_TOP, 0, true, true},
      {TA_RIGHT | TA_TOP, 0, false, true},
      {TA_LEFT | TA_BOTTOM, 0, true, false},
      {TA_LEFT | TA_BASELINE, 0, true, false},
      // Turned a quarter counter-clockwise, the text runs upwards and its cell
      // lies to the right of the line x = X.
      {TA_LEFT | TA_TOP, 900, true, false},
  };
  for (const auto& c : cases) {
    QImage image = WhiteImage(200, 200);
    {
      GdiCanvas canvas(image);
      canvas.SetFontName(QStringLiteral("Arial"));
      canvas.SetFontSize(12);
      canvas.SetBrushStyle(BrushStyle::Clear);
      canvas.SetTextAlign(c.align);
      canvas.SetFontAngle(c.angle);
      canvas.TextOut(100, 100, QStringLiteral("HHHH"));
    }
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isNull()) << c.align << " " << c.angle;
    SCOPED_TRACE(testing::Message() << c.align << " " << c.angle);
    if (c.right) {
      EXPECT_GE(ink.left(), 99);
    } else {
      EXPECT_LE(ink.right(), 100);
    }
    if (c.below) {
      EXPECT_GE(ink.top(), 100);
    } else {
      EXPECT_LE(ink.bottom(), 101);
    }
    if (c.angle == 900) {
      EXPECT_GT(ink.height(), ink.width());
    }
    // Aliased text: only the two colours.
    EXPECT_EQ(CountColor(image, kWhite) + CountColor(image, kBlack), 200 * 200);
  }
}

TEST(GdiCompatTest, OpaqueBrushPaintsTheTextCell) {
  QImage image = WhiteImage(100, 40);
  GdiCanvas canvas(image);
  canvas.SetFontSize(10);
  canvas.SetBrushColor(Qt::yellow);
  canvas.TextOut(10, 10, QStringLiteral("    "));
  const int w = canvas.TextWidth(QStringLiteral("    "));
  const int h = canvas.TextHeight(QStringLiteral("    "));
  ASSERT_GT(w, 2);
  ASSERT_GT(h, 2);
  EXPECT_EQ(InkBox(canvas.Image()), QRect(10, 10, w, h));
  EXPECT_EQ(At(canvas.Image(), 10 + w / 2, 10 + h / 2), 0xFFFFFF00u);
}

TEST(GdiCompatTest, TransparentCopySkipsKeyColour) {
  QImage source(4, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) source.setPixel(x, y, (x + y) % 2 ? KeyColorRgb : kRed);
  QImage target(6, 6, QImage::Format_RGB32);
  target.fill(QColor(0, 0, 255));
  DrawTransparent(target, 1, 1, source);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 1 && x < 5 && y >= 1 && y < 5;
      const bool key = inside && ((x - 1) + (y - 1)) % 2;
      EXPECT_EQ(At(target, x, y), inside && !key ? kRed : kBlue) << x << "," << y;
    }
  }
  EXPECT_EQ(CountColor(target, KeyColorRgb), 0);

  // Clipped at the edges.
  QImage small(3, 3, QImage::Format_RGB32);
  small.fill(Qt::white);
  DrawTransparent(small, -2, -2, source);
  EXPECT_EQ(At(small, 0, 0), kRed);    // source (2,2)
  EXPECT_EQ(At(small, 1, 0), kWhite);  // source (3,2) is key
  EXPECT_EQ(At(small, 2, 2), kWhite);
}

TEST(GdiCompatTest, IconDrawHonoursAlphaAndPixelAccessIsSafe) {
  QImage icon(4, 4, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  icon.setPixel(1, 1, 0xFF00FF00);
  QImage image = WhiteImage(10, 10);
  GdiCanvas canvas(image);
  canvas.SetPenColor(Qt::black);
  canvas.MoveTo(0, 9);
  canvas.LineTo(9, 9);
  canvas.Draw(3, 3, icon);
  EXPECT_EQ(canvas.Pixel(4, 4), 0xFF00FF00u);
  EXPECT_EQ(canvas.Pixel(3, 3) | 0xFF000000u, kWhite);
  EXPECT_EQ(canvas.Pixel(5, 9) | 0xFF000000u, kBlack);
  EXPECT_EQ(canvas.Pixel(-1, 0), 0u);
  canvas.SetPixel(0, 0, Qt::red);
  canvas.LineTo(9, 0);  // painting again after direct pixel access
  EXPECT_EQ(At(canvas.Image(), 0, 0), kRed);
  EXPECT_EQ(At(canvas.Image(), 9, 4), kBlack);
}

TEST(GdiCompatTest, PieRunsCounterClockwiseBetweenTheRaysThroughItsPoints) {
  auto pie = [](int x1, int y1, int x2, int y2) {
    QImage image = WhiteImage(101, 61);
    GdiCanvas canvas(image);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushColor(Qt::red);
    canvas.Pie(0, 0, 101, 61, x1, y1, x2, y2);
    return canvas.Image();
  };
  // From the right end counter-clockwise to the top: the upper right quarter.
  const QImage quarter = pie(100, 30, 50, 0);
  EXPECT_EQ(At(quarter, 75, 15), kRed);
  EXPECT_EQ(At(quarter, 25, 15), kWhite);
  EXPECT_EQ(At(quarter, 75, 45), kWhite);
  EXPECT_EQ(At(quarter, 25, 45), kWhite);
  EXPECT_EQ(At(quarter, 50, 5), kBlack);  // the upright radial
  // Only the rays count, not where on them the points lie.
  EXPECT_EQ(pie(300, 30, 50, -500), quarter);
  // The other way round: the rest of the ellipse.
  const QImage rest = pie(50, 0, 100, 30);
  EXPECT_EQ(At(rest, 75, 15), kWhite);
  EXPECT_EQ(At(rest, 25, 15), kRed);
  EXPECT_EQ(At(rest, 75, 45), kRed);
  // Equal points: the whole ellipse.
  const QImage whole = pie(0, 30, 0, 30);
  for (QPoint p : {QPoint(75, 15), QPoint(25, 15), QPoint(75, 45), QPoint(25, 45), QPoint(50, 30)})
    EXPECT_EQ(At(whole, p.x(), p.y()), kRed) << p.x() << "," << p.y();
  EXPECT_EQ(At(whole, 1, 1), kWhite);
}

// A bold caption of the chart (the info box's "Teilausschnitt:") is bold all
// through: each half of the word inks clearly more than in the regular
// weight, at the chart's small sizes.
TEST(GdiCompatTest, BoldTextIsBoldAllThrough) {
  const QString text = QStringLiteral("Teilausschnitt:");
  for (int size : {8, 9, 10}) {
    SCOPED_TRACE(size);
    const auto letterInk = [&](bool bold) {
      QImage image = NewChartImage(300, 40);
      GdiCanvas canvas(image);
      canvas.SetFontName(QStringLiteral("Arial"));
      canvas.SetFontSize(size);
      canvas.SetFontBold(bold);
      canvas.SetBrushStyle(BrushStyle::Clear);
      QList<int> ink;
      int x = 10;
      for (const QChar letter : text) {
        canvas.TextOut(x, 10, QString(letter));
        const int width = canvas.TextWidth(QString(letter));
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
          for (int column = x; column < x + width + 1; ++column)
            count += (image.pixel(column, y) & 0xFFFFFF) != 0xFFFFFF;
        ink << count;
        x += width + 8;
      }
      return ink;
    };
    const QList<int> regular = letterInk(false);
    const QList<int> bold = letterInk(true);
    // Both halves of the word are bold, not only its end.
    const auto sum = [](const QList<int>& ink, int from, int to) {
      int total = 0;
      for (int i = from; i < to; ++i) total += ink[i];
      return total;
    };
    const int middle = int(text.size()) / 2;
    EXPECT_GT(sum(bold, 0, middle) * 10, sum(regular, 0, middle) * 11) << "the first half is not bold";
    EXPECT_GT(sum(bold, middle, int(text.size())) * 10, sum(regular, middle, int(text.size())) * 11)
        << "the second half is not bold";
  }
}

// A text far longer than the picture can show is laid out only as far as
// it reaches into the picture, at any angle and place, and looks as the
// painter draws it whole. One with right-to-left letters stays whole: what
// shows of it may come from its end.
TEST(GdiCompatTest, ALongTextIsLaidOutAsFarAsItShows) {
  QString letters;
  for (int i = 0; i < 100'000; ++i) letters += QChar(u'a' + (i * 7 + i / 26) % 26);
  letters[100] = u' ';
  letters[230] = u'i';
  struct Case {
    int x, y, angle;
    unsigned align;
  } cases[] = {
      {5, 50, 0, TA_LEFT},   {150, 90, 450, TA_LEFT}, {20, 95, 900, TA_LEFT}, {-300, 40, 0, TA_LEFT},
      {190, 10, 1800, TA_LEFT}, {100, 50, 0, TA_CENTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " at " << c.angle);
    QImage image = WhiteImage(200, 100);
    TextLog log;
    QImage byPainter = WhiteImage(200, 100);
    {
      GdiCanvas canvas(image, &log);
      canvas.SetFontName(QStringLiteral("Arial"));
      canvas.SetFontSize(9);
      canvas.SetBrushStyle(BrushStyle::Clear);
      canvas.SetFontAngle(c.angle);
      canvas.SetTextAlign(c.align);
      canvas.TextOut(c.x, c.y, letters);
      // The whole text as the painter draws it at the top-left alignment.
      QPainter painter(&byPainter);
      painter.translate(c.x, c.y);
      painter.rotate(-c.angle / 10.0);
      painter.setFont(canvas.PaintFont());
      painter.setPen(Qt::black);
      painter.drawText(QPoint(0, canvas.TextAscent()), letters);
    }
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Entries()[0].Text.size(), letters.size());
    EXPECT_LE(log.Entries()[0].Drawn, 4096);
    if (c.align == TA_LEFT) EXPECT_TRUE(image == byPainter);
    EXPECT_GT(200 * 100 - CountColor(image, kWhite), 0);
  }

  QImage image = WhiteImage(200, 100);
  TextLog log;
  GdiCanvas canvas(image, &log);
  EXPECT_LE(canvas.TextWidth(letters), canvas.TextWidth(letters.left(4096)));
  EXPECT_GT(canvas.TextWidth(letters), 2 * (200 + 100));
  // Hebrew after a Latin start, and a text whose start sets no direction.
  for (const QString& text : {QStringLiteral("Weg ") + QString(3000, QChar(0x05D0)),
                              QString(3000, u'7') + QString(10, QChar(0x05D0))}) {
    log.Clear();
    canvas.TextOut(5, 50, text);
    ASSERT_EQ(log.Count(), 1);
    EXPECT_EQ(log.Entries()[0].Drawn, text.size());
  }
}
