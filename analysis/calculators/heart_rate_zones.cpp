/*
 * Works out training heart rates for ten percentages by two methods and paints the zone chart.
 * ComputeHeartRateZones returns a table that the caller hands back for drawing; nothing is stored
 * between the calls. The drawing goes from back to front, with ground, axes, bands, dotted lines,
 * names and curve, because later steps paint over earlier ones. Bands and ticks sit at fixed
 * pixels that must agree with ZoneChartX and ZoneChartY, which place the curve.
 */
#include "analysis/calculators/heart_rate_zones.h"

#include "platform/format_settings.h"
#include "render/axis_texts.h"
#include "render/gdi_compat.h"

namespace {

// Bands from 40-50 up to 90-100 percent: colour and zone name.
struct ZoneBand {
  QColor Color;
  const char* Name;
  QColor NameColor;
};
// Entry k covers 40 + 10 × k to 50 + 10 × k percent, so the order matters. The first entry has no
// name, which is why the loop that writes the names starts at 1.
const ZoneBand kBands[] = {
    {QColor(192, 192, 192), nullptr, Qt::white},
    {QColor(0, 128, 0), "Gesundheitszone", Qt::white},
    {QColor(0, 0, 255), "Fettverbrennungszone", Qt::white},
    {QColor(0, 255, 255), "Aerobe Zone", Qt::black},
    {QColor(255, 255, 0), "Anaerobe Zone", Qt::black},
    {QColor(255, 0, 0), "Warnzone", Qt::white},
};

// The plot's frame in pixels. 40 percent lies on kAxisBottom and six bands reach up to kAxisTop:
// 245 - 6 × 34 = 41.
constexpr int kAxisX = 35;
constexpr int kAxisBottom = 245;
constexpr int kAxisTop = 41;
constexpr int kAxisRight = 359;
constexpr int kBandHeight = 34;
const QString kCredit = QStringLiteral("Trailvex Herzzonenkalkulator");

// Goes back to the solid pen, so that the ticks and the curve drawn later are not dotted.
void DottedLine(GdiCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.SetPenStyle(PenStyle::Dot);
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
  canvas.SetPenStyle(PenStyle::Solid);
}

}  // namespace

HeartRateZoneTable ComputeHeartRateZones(int maxHeartRate, int restingHeartRate, int age, bool male) {
  HeartRateZoneTable table;
  const int ageMaximum = (male ? 220 : 226) - age;
  for (int row = 1; row <= 10; ++row) {
    const int p = ZoneRowPercent(row);
    // The integer products first: p × reserve × 0.01 lands on x.5 exactly
    // where p × 0.01 × reserve would fall just short of it.
    const int reserveShare = p * (maxHeartRate - restingHeartRate);
    // Adding 0.5 before cutting rounds a half up: maximum 185 and rest 60 at 50 percent give 6250
    // × 0.01 + 60 + 0.5 = 123.
    table.Karvonen[row] = int(Trunc(reserveShare * 0.01 + restingHeartRate + 0.5));
    const int ageShare = p * ageMaximum;
    table.Age[row] = int(Trunc(ageShare * 0.01 + 0.5));
  }
  return table;
}

// 50 beats land on pixel 53 and 210 on 341, the first and last tick of the chart.
int ZoneChartX(int heartRate) { return int(Round(heartRate * 0.1 * 18 - 37)); }
int ZoneChartY(int percent) { return int(Round(kAxisBottom - (percent - 40) * 0.1 * 34)); }

void DrawHeartRateZoneChart(GdiCanvas& canvas, const HeartRateZoneTable* table, bool karvonen) {
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetBrushColor(Qt::white);
  canvas.FillRect(1, 1, 391, 280);
  canvas.SetPenWidth(1);
  canvas.SetPenColor(Qt::black);
  canvas.MoveTo(kAxisX, kAxisTop);
  canvas.LineTo(kAxisX, kAxisBottom);
  canvas.MoveTo(kAxisX, kAxisBottom);
  canvas.LineTo(kAxisRight, kAxisBottom);

  const QString family = canvas.FontName();
  canvas.SetFontColor(Qt::black);
  canvas.SetFontSize(10);
  canvas.SetTextAlign(TA_LEFT);
  if (karvonen)
    canvas.TextOut(65, 10, QString::fromUtf8("HFZ-Zonen gemäß Karvonenformel"));
  else
    canvas.TextOut(70, 10, QString::fromUtf8("HFZ-Zonen gemäß Altersformel"));

  canvas.SetFontSize(6);
  canvas.SetTextAlign(TA_RIGHT);
  canvas.TextOut(28, 235, QStringLiteral("%"));
  canvas.TextOut(28, 261, QStringLiteral("HFZ"));

  for (int k = 0; k < 6; ++k) {
    const int top = 211 - kBandHeight * k;
    canvas.SetBrushColor(kBands[k].Color);
    canvas.FillRect(kAxisX + 1, top, kAxisRight, top + kBandHeight);
    canvas.MoveTo(30, top);
    canvas.LineTo(kAxisX, top);
    // The clear brush writes the number without a filled ground; the next band's fill needs the
    // solid one again.
    canvas.SetBrushStyle(BrushStyle::Clear);
    canvas.TextOut(28, top - 6, IntToStr(50 + 10 * k));
    canvas.SetBrushStyle(BrushStyle::Solid);
    DottedLine(canvas, kAxisX, top, kAxisRight, top);
  }

  int value = 50;
  for (int x = 53; x <= 341; x += 18, value += 10) {
    canvas.MoveTo(x, 225);
    canvas.LineTo(x, 230);
    canvas.SetBrushStyle(BrushStyle::Clear);
    // Neighbouring numbers alternate between two heights, as the ticks are only 18 pixels apart:
    // 50 at 261, 60 at 250.
    canvas.TextOut(x + 10, (value / 10) % 2 == 1 ? 261 : 250, IntToStr(value));
    canvas.SetBrushStyle(BrushStyle::Solid);
    DottedLine(canvas, x, kAxisBottom, x, kAxisTop);
  }

  canvas.SetFontSize(12);
  canvas.SetFontBold(true);
  canvas.SetTextAlign(TA_LEFT);
  canvas.SetBrushStyle(BrushStyle::Clear);
  for (int k = 1; k < 6; ++k) {
    canvas.SetFontColor(kBands[k].NameColor);
    canvas.TextOut(40, 211 - kBandHeight * k + 5, QString::fromUtf8(kBands[k].Name));
  }
  canvas.SetFontColor(Qt::black);
  canvas.SetFontBold(false);

  if (table) {
    canvas.SetPenWidth(4);
    canvas.SetPenColor(Qt::black);
    canvas.SetFontBold(true);
    canvas.SetTextAlign(TA_RIGHT);
    bool first = true;
    QPoint previous;
    // Runs from low to high percentages. Rows 10 to 8 lie below the chart's 40 percent and are
    // skipped; row 7 only sets the starting point, so seven points give six lines and six labels.
    for (int row = 10; row >= 1; --row) {
      const int p = ZoneRowPercent(row);
      if (p < 40) continue;
      const int h = karvonen ? table->Karvonen[row] : table->Age[row];
      const QPoint point(ZoneChartX(h), ZoneChartY(p));
      if (!first) {
        // The same scale as ZoneChartX with -12 for -37: the number ends 25 pixels right of its
        // point.
        canvas.TextOut(int(Round(h * 0.1 * 18 - 12)), point.y(), IntToStr(h));
        canvas.MoveTo(point.x(), point.y());
        canvas.LineTo(previous.x(), previous.y());
      }
      first = false;
      previous = point;
    }
    canvas.SetPenWidth(1);
  }

  canvas.SetFontName(QStringLiteral("Arial"));
  canvas.SetTextAlign(TA_LEFT);
  TextOutRotated(canvas, 360, 246, 90, kCredit);
  canvas.SetTextAlign(TA_RIGHT);
  canvas.SetFontBold(false);
  canvas.SetFontName(family);
}
