// The analogue meter: labels, the red band, the needle in XOR and the
// position's limit.

#include "widgets/analogue_meter.h"

#include "support/text_boxes.h"

#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QImage>

namespace {

// A point of the band's ring (0.85 R to R) at Degrees after the scale
// start, inside the ticks' reach (down to 0.88 R).
QPoint BandPoint(const TMotoMetr& meter, double degrees) {
  const double r = meter.Radius();
  return DialPoint(QPointF(meter.Centre()), r - 0.135 * r, 135.0 + degrees);
}

QStringList Labels(const TMotoMetr& meter) {
  QStringList labels;
  for (const TextLogEntry& e : meter.Texts().Entries())
    if (e.Bold) labels << e.Text;
  return labels;
}

}  // namespace

TEST(AnalogueMeter, DefaultDialLabelsAndBand) {
  TMotoMetr meter;
  EXPECT_EQ(meter.size(), QSize(210, 210));
  EXPECT_EQ(meter.Radius(), 101);
  EXPECT_EQ(meter.Centre(), QPoint(105, 105));
  EXPECT_EQ(Labels(meter), (QStringList{"0", "10", "20", "30", "40", "50", "60", "70"}));
  const TextLogEntry* title = meter.Texts().First(QStringLiteral("x 100"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->Family, QStringLiteral("Century Gothic"));
  // Title and unit stand one under the other below the hub (radius 15).
  const TextLogEntry* units = meter.Texts().First(QStringLiteral("1/min"));
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(title->X, 105);
  EXPECT_EQ(units->X, 105);
  EXPECT_GT(title->Y - title->PixelSize, 105 + 15);
  EXPECT_GT(units->Y, title->Y);

  // round(270 * 23 / 70) = 89 to round(270 * 35 / 70) = 135 degrees.
  const QImage& dial = meter.Picture();
  EXPECT_EQ(dial.pixelColor(BandPoint(meter, 89)), meter.ColorDangerZ());
  EXPECT_EQ(dial.pixelColor(BandPoint(meter, 112)), meter.ColorDangerZ());
  EXPECT_EQ(dial.pixelColor(BandPoint(meter, 135)), meter.ColorDangerZ());
  EXPECT_EQ(dial.pixelColor(BandPoint(meter, 80)), meter.ColorScale());
  EXPECT_EQ(dial.pixelColor(BandPoint(meter, 145)), meter.ColorScale());
  EXPECT_EQ(dial.pixelColor(2, 2), meter.ColorBack());
}

TEST(AnalogueMeter, MarksAndBandsOfOtherScales) {
  TMotoMetr meter;
  meter.SetMarks(4);
  EXPECT_EQ(Labels(meter), (QStringList{"0", "17,5", "35", "52,5", "70"}));

  // The altitude meter's band 23..1 has a negative point count: no band.
  meter.SetDangerZoneMax(1);
  for (int degrees : {4, 20, 50, 89, 120})
    EXPECT_EQ(meter.Picture().pixelColor(BandPoint(meter, degrees)), meter.ColorScale()) << degrees;

  meter.SetMarks(0);
  EXPECT_TRUE(Labels(meter).isEmpty());
}

TEST(AnalogueMeter, NeedleDrawnTwiceRestoresTheDial) {
  TMotoMetr fresh;
  fresh.DrawNeedle();  // the needle at 0 drawn a second time: the bare dial
  const QImage dial = fresh.Picture();

  TMotoMetr meter;
  EXPECT_NE(meter.Picture(), dial);
  meter.SetPosition(35);  // away from 0, drawn at 35
  EXPECT_NE(meter.Picture(), dial);
  meter.DrawNeedle();
  EXPECT_EQ(meter.Picture(), dial);
}

TEST(AnalogueMeter, PositionIsLimitedToMaxValue) {
  TMotoMetr meter;
  meter.SetPosition(90);
  EXPECT_EQ(meter.Position(), 70.0f);
  // The needle stands at the scale end (405 degrees), halfway along.
  const double r = meter.Radius();
  const QPoint mid = DialPoint(QPointF(meter.Centre()), r * 0.5, 405.0);
  EXPECT_NE(meter.Picture().pixelColor(mid), meter.ColorScale());
  // The same value again draws nothing.
  const QImage before = meter.Picture();
  meter.SetPosition(70);
  EXPECT_EQ(meter.Picture(), before);
}

TEST(AnalogueMeter, NoNeedleWithoutAScale) {
  TMotoMetr meter;
  meter.SetMaxValue(0);
  const QImage before = meter.Picture();
  meter.SetPosition(10);
  EXPECT_EQ(meter.Picture(), before);
  EXPECT_TRUE(Labels(meter).isEmpty());
}

TEST(AnalogueMeter, TheNeedleCrossesNoText) {
  // The sequence analysis's heart-rate meter at its smallest and at the
  // program's default size.
  for (const int size : {110, 210}) {
    SCOPED_TRACE(size);
    TMotoMetr meter;
    meter.SetTitle(QStringLiteral("HRM"));
    meter.SetUnits(QStringLiteral("P/min"));
    meter.SetMaxValue(220);
    meter.SetMarks(11);
    meter.SetFontName(QStringLiteral("Arial"));
    meter.SetColorScale(Qt::white);
    meter.SetColorFont(Qt::black);
    meter.resize(size, size);
    QList<QRect> boxes;
    for (const TextLogEntry& text : meter.Texts().Entries()) boxes << CentredTextBox(text);
    ASSERT_EQ(boxes.size(), 14);
    meter.DrawNeedle();  // the bare dial
    const QImage dial = meter.Picture();
    meter.DrawNeedle();
    for (int value = 0; value <= 220; value += 2) {
      meter.SetPosition(float(value));
      for (qsizetype i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(meter.Picture().copy(boxes[i]), dial.copy(boxes[i]))
            << "the needle at " << value << " crosses " << meter.Texts().Entries()[i].Text.toStdString();
    }
  }
}
