// The 3D pie: the overflow correction, the slices' colours on the top face,
// the wall under the used and the free part, the ignored writers and the
// copy onto another picture.

#include "widgets/pie3d.h"

#include "render/gdi_compat.h"

#include <gtest/gtest.h>
#include <QImage>

#include <cmath>

namespace {

constexpr int kW = 135;
constexpr int kH = 75;
constexpr int kD = 10;

// A point of the top face at the cumulative angle, Fraction of the way from
// the centre to the rim (the control's own ellipse point, scaled).
QPoint TopPoint(double angle, double fraction) {
  const double t = (270.0 - angle) * M_PI / 180.0;
  return QPoint(int(std::sin(t) * kW * 0.5 * fraction + kW / 2),
                int(std::cos(t) * (kH - kD) * 0.5 * fraction + (kH - kD) / 2));
}

// A point in the middle of the front wall at column X: half the depth below
// the top ellipse's lower rim.
QPoint WallPoint(int x) {
  const double rx = (kW - 1) / 2.0;
  const double ry = (kH - kD - 1) / 2.0;
  const double dx = (x - rx) / rx;
  const double rim = ry + ry * std::sqrt(1.0 - dx * dx);
  return QPoint(x, int(std::lround(rim)) + kD / 2);
}

QColor At(const TPie3d& pie, QPoint p) { return pie.Picture().pixelColor(p); }

}  // namespace

TEST(Pie3d, SharesJustAbove100LoseOneOnTheFirstSliceOnce) {
  TPie3d pie;
  pie.SetValue(1, 34);
  pie.SetValue(2, 33);
  pie.SetValue(3, 34);
  EXPECT_EQ(pie.Value(1), 33);
  pie.Redraw();
  EXPECT_EQ(pie.Value(1), 33);
  EXPECT_EQ(pie.Value(2), 33);
  EXPECT_EQ(pie.Value(3), 34);
  EXPECT_EQ(PieSliceAngle(33, 100), 119);
  EXPECT_EQ(PieSliceAngle(34, 100), 122);

  // Slice 1 from the left end over the top to 119 degrees, slice 2 to 238,
  // slice 3 to 360; the used part ends where it began, so the wall stays free.
  EXPECT_EQ(At(pie, TopPoint(60, 0.6)), pie.UsedColor(1));
  EXPECT_EQ(At(pie, TopPoint(178, 0.6)), pie.UsedColor(2));
  EXPECT_EQ(At(pie, TopPoint(299, 0.6)), pie.UsedColor(3));
  for (int x : {12, 40, 67, 95, 122}) EXPECT_EQ(At(pie, WallPoint(x)), pie.FreeShadowColor()) << x;

  // A value above 100 stops the correction.
  TPie3d big;
  big.SetValue(1, 150);
  big.SetValue(2, 10);
  EXPECT_EQ(big.Value(1), 150);
  EXPECT_EQ(big.Value(2), 10);
}

TEST(Pie3d, WallShowsUsedAndFreeShadowEitherSideOfTheSeam) {
  TPie3d pie;
  pie.SetValue(1, 60);  // 216 degrees: the used part ends on the front half
  const QPoint end = PieEllipsePoint(216, kW, kH, kD);
  ASSERT_EQ(end, QPoint(121, 51));
  EXPECT_EQ(At(pie, QPoint(end.x(), end.y() + kD / 2)), pie.LineColor());  // the seam
  EXPECT_EQ(At(pie, WallPoint(end.x() + 5)), pie.UsedShadowColor());
  EXPECT_EQ(At(pie, WallPoint(end.x() - 10)), pie.FreeShadowColor());
  EXPECT_EQ(At(pie, WallPoint(40)), pie.FreeShadowColor());
  EXPECT_EQ(At(pie, TopPoint(108, 0.6)), pie.UsedColor(1));
  EXPECT_EQ(At(pie, TopPoint(288, 0.6)), pie.FreeColor());
  // Outside both ellipses the background stays.
  EXPECT_EQ(At(pie, QPoint(2, 2)), pie.Color());
  EXPECT_EQ(At(pie, QPoint(kW - 3, kH - 3)), pie.Color());
}

TEST(Pie3d, EmptyAndFullPiesFillTheTopWithOneColour) {
  struct Case {
    const char* Name;
    int Value1;
  } const cases[] = {{"all values 0", 0}, {"Value1 = Maximum", 100}};
  for (const Case& c : cases) {
    TPie3d pie;
    pie.SetValue(1, c.Value1);
    const QColor top = c.Value1 == 0 ? pie.FreeColor() : pie.UsedColor(1);
    for (int angle = 0; angle < 360; angle += 30)
      for (double fraction : {0.2, 0.6, 0.9})
        EXPECT_EQ(At(pie, TopPoint(angle, fraction)), top) << c.Name << " " << angle << " " << fraction;
    for (int x = 8; x < kW - 8; x += 9) EXPECT_EQ(At(pie, WallPoint(x)), pie.FreeShadowColor()) << c.Name << " " << x;
  }
}

TEST(Pie3d, WritersIgnoreValuesOutOfRange) {
  TPie3d pie;
  EXPECT_EQ(pie.size(), QSize(kW, kH));
  EXPECT_EQ(pie.Value(1), 80);
  pie.SetValue(2, 7);
  pie.SetMaximum(0);
  pie.SetDepth(-1);
  pie.SetValue(2, -5);
  EXPECT_EQ(pie.Maximum(), 100);
  EXPECT_EQ(pie.Depth(), 10);
  EXPECT_EQ(pie.Value(2), 7);
  pie.SetMaximum(1000);
  EXPECT_EQ(PieSliceAngle(1, 1000), 0);
  pie.SetValue(1, 1);
  EXPECT_EQ(pie.Value(1), 1);
  // A slice of 0 degrees covers the whole top.
  EXPECT_EQ(At(pie, TopPoint(200, 0.6)), pie.UsedColor(1));
}

TEST(Pie3d, DrawToLeavesTheTargetWhereThePieIsTeal) {
  TPie3d pie;
  pie.SetColor(QColor::fromRgb(OutlineTealRgb));
  pie.SetValue(1, 50);
  QImage target(149, 85, QImage::Format_RGB32);
  const QColor backdrop(10, 200, 30);
  target.fill(backdrop);
  pie.DrawTo(target);
  EXPECT_EQ(target.pixelColor(1, 1), backdrop);  // the pie's background
  EXPECT_EQ(target.pixelColor(kW - 2, kH - 2), backdrop);
  EXPECT_EQ(target.pixelColor(140, 80), backdrop);  // beyond the pie
  EXPECT_EQ(target.pixelColor(TopPoint(90, 0.5)), pie.UsedColor(1));
  EXPECT_EQ(target.pixelColor(TopPoint(270, 0.5)), pie.FreeColor());
}
