// The gradient gauge: its writers' rules, the caption, the bar's end and the
// gradient's bands.

#include "widgets/gradient_gauge.h"

#include "render/gdi_compat.h"

#include <gtest/gtest.h>
#include <QImage>

namespace {

// The bar's last column for a percentage p at width W.
int BarEnd(int width, int p) { return (width - 3) * p / 100; }

}  // namespace

TEST(GradientGauge, DefaultsAndProgress50) {
  Tgradgauge gauge;
  EXPECT_EQ(gauge.size(), QSize(200, 40));
  EXPECT_EQ(gauge.Min(), 1);
  EXPECT_EQ(gauge.Max(), 100);
  EXPECT_EQ(gauge.Progress(), 1);
  EXPECT_EQ(gauge.Caption(), QStringLiteral("0%"));
  EXPECT_EQ(gauge.Gradient().size(), QSize(200, 35));

  gauge.SetColor1(QColor(0, 0, 255));
  gauge.SetColor2(QColor(0, 0, 255));  // one colour: the bar's pixels are known
  gauge.SetBackcolor(QColor(10, 20, 30));
  gauge.SetProgress(50);
  EXPECT_EQ(gauge.Caption(), QStringLiteral("50%"));
  TextLog log;
  const QImage picture = gauge.Picture(&log);
  EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("50%")});
  // round(49 / 99 * 100) = 49 percent of W - 3.
  const int f = BarEnd(200, 49);
  ASSERT_EQ(f, 96);
  // Row 3 lies above the caption.
  EXPECT_EQ(picture.pixelColor(2, 3), QColor(0, 0, 255));
  EXPECT_EQ(picture.pixelColor(f, 3), QColor(0, 0, 255));
  EXPECT_EQ(picture.pixelColor(f + 2, 3), QColor(10, 20, 30));
  EXPECT_EQ(picture.pixelColor(197, 3), QColor(10, 20, 30));
  EXPECT_EQ(picture.pixelColor(f, 37), QColor(0, 0, 255));
  EXPECT_EQ(picture.pixelColor(f + 2, 37), QColor(10, 20, 30));
  EXPECT_EQ(picture.pixelColor(1, 20), gauge.palette().color(QPalette::Button));  // the frame
}

TEST(GradientGauge, WritersFollowTheirRules) {
  struct Case {
    const char* Name;
    int Min, Max, Progress;  // set in this order (0 Max: left alone)
    bool Autocaption;
    int NewMax;  // then Max := NewMax
    int WantMin, WantMax, WantProgress;
    const char* WantCaption;
  } const cases[] = {
      {"Progress above Max is ignored", 1, 100, 150, false, 100, 1, 100, 1, "0%"},
      {"Min not below Max is ignored", 100, 100, 60, false, 100, 1, 100, 60, "60%"},
      {"Max lowers Progress, caption stays", 1, 100, 60, false, 40, 1, 40, 40, "60%"},
      {"Max lowers Progress, automatic caption", 1, 100, 60, true, 40, 1, 40, 40, "40%"},
      {"Max not above Min is ignored", 1, 100, 60, false, 1, 1, 100, 60, "60%"},
  };
  for (const Case& c : cases) {
    Tgradgauge gauge;
    gauge.SetMin(c.Min);
    gauge.SetMax(c.Max);
    gauge.SetProgress(c.Progress);
    gauge.SetAutocaption(c.Autocaption);
    gauge.SetMax(c.NewMax);
    EXPECT_EQ(gauge.Min(), c.WantMin) << c.Name;
    EXPECT_EQ(gauge.Max(), c.WantMax) << c.Name;
    EXPECT_EQ(gauge.Progress(), c.WantProgress) << c.Name;
    EXPECT_EQ(gauge.Caption(), QString::fromLatin1(c.WantCaption)) << c.Name;
  }

  // A caption of the caller's lasts until the next accepted value.
  Tgradgauge gauge;
  gauge.SetCaption(QStringLiteral("Zone 1"));
  gauge.SetProgress(100);
  EXPECT_EQ(gauge.Caption(), QStringLiteral("100%"));
  // Switching the automatic caption on refreshes it from Progress at once,
  // even for the value it already has.
  gauge.SetCaption(QStringLiteral("frei"));
  gauge.SetAutocaption(true);
  EXPECT_EQ(gauge.Caption(), QStringLiteral("100%"));
}

TEST(GradientGauge, EmptyAndFullBars) {
  Tgradgauge gauge;
  gauge.resize(120, 21);
  gauge.SetBackcolor(QColor(1, 2, 3));
  gauge.SetColor1(QColor(200, 0, 0));
  gauge.SetColor2(QColor(200, 0, 0));
  // Progress = Min: no bar, all background.
  QImage picture = gauge.Picture();
  for (int x : {2, 60, 117}) EXPECT_EQ(picture.pixelColor(x, 2), QColor(1, 2, 3)) << x;
  // Progress = Max: the bar reaches W - 3 and no background is drawn.
  gauge.SetProgress(100);
  picture = gauge.Picture();
  EXPECT_EQ(BarEnd(120, 100), 117);
  for (int x : {2, 60, 117}) EXPECT_EQ(picture.pixelColor(x, 2), QColor(200, 0, 0)) << x;
}

TEST(GradientGauge, BandsRunFromColor1ToExactlyColor2) {
  const QColor top(255, 255, 255);
  const QColor bottom(9, 166, 103);
  EXPECT_EQ(GaugeBandColor(0, top, bottom), top);
  EXPECT_EQ(GaugeBandColor(255, top, bottom), bottom);
  // Channel by channel: top + MulDiv(band, difference, 255), rounded half
  // away from zero.
  EXPECT_EQ(GaugeBandColor(128, top, bottom),
            QColor(255 + MulDiv(128, -246, 255), 255 + MulDiv(128, -89, 255), 255 + MulDiv(128, -152, 255)));
  // 256 rows: one band each, the last one Color2.
  const QImage picture = GaugeGradientPicture(4, 256, top, bottom);
  for (int band : {0, 17, 128, 255}) EXPECT_EQ(picture.pixelColor(3, band), GaugeBandColor(band, top, bottom)) << band;
  // 35 rows: row y shows the band whose span MulDiv(i, 35, 256) .. MulDiv(i + 1, 35, 256) holds it.
  const QImage small = GaugeGradientPicture(4, 35, top, bottom);
  EXPECT_EQ(small.pixelColor(0, 34), GaugeBandColor(252, top, bottom));
  EXPECT_EQ(small.pixelColor(0, 0), GaugeBandColor(3, top, bottom));
}
