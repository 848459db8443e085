/*
 * Turns the seconds spent in five heart-rate zones into limit texts, times, rounded shares and a
 * list of bar fills, then paints that list. BuildZoneSheet does all the arithmetic, and
 * DrawZoneBar only replays the fills in their stored order, which must be kept because later fills
 * cover the ends of earlier ones. PaddedDurationText also serves the split table.
 */
#include "analysis/zones/zone_sheet.h"

#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "tourdb/reports/tour_analysis.h"

#include <QFont>
#include <QPainter>

namespace {

struct ZoneLook {
  QColor Soft;
  QColor Plain;
};

const ZoneLook kZoneLooks[5] = {
    {QColor(9, 166, 103), QColor(0, 128, 0)},      // clGreen
    {QColor(117, 117, 255), QColor(0, 0, 255)},    // clBlue
    {QColor(151, 255, 255), QColor(0, 255, 255)},  // clAqua
    {QColor(248, 253, 181), QColor(255, 255, 0)},  // clYellow
    {QColor(255, 98, 98), QColor(255, 0, 0)},      // clRed
};

// Integer division cuts off the fraction: 33 percent gives 13794 / 100 = 137.
int BarX(int percent) { return percent * kZoneBarWidth / 100; }

}  // namespace

QString PaddedDurationText(const QString& duration) {
  // Adds a single "0", so "1:23:45" becomes "01:23:45" and an empty text becomes "0".
  return duration.size() < 8 ? QStringLiteral("0") + duration : duration;
}

ZoneSheet BuildZoneSheet(const std::array<int32_t, 6>& limits, const std::array<int32_t, 5>& zoneSeconds,
                         const QString& duration) {
  ZoneSheet sheet;
  const auto n = [](int32_t value) { return QString::number(value); };
  sheet.LimitTexts = {QStringLiteral("< ") + n(limits[0]), n(limits[0]) + QLatin1Char('-') + n(limits[1]),
                      n(limits[2]) + QLatin1Char('-') + n(limits[3]), n(limits[4]) + QLatin1Char('-') + n(limits[5]),
                      QStringLiteral("> ") + n(limits[5])};
  sheet.DurationText = PaddedDurationText(duration);
  sheet.TotalSeconds = TourDurationSeconds(duration);
  const int total = sheet.TotalSeconds;
  for (size_t k = 0; k < 5; ++k) {
    int h = 0, m = 0, s = 0;
    SecondsToHms(zoneSeconds[k], h, m, s);
    sheet.TimeTexts[k] = TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(s);
    sheet.Shares[k] = total > 0 ? int(Round(double(zoneSeconds[k]) * 100.0 / total)) : 0;
  }

  int sum = sheet.Shares[0];
  if (sum >= 100) {
    // The right end is 422, past the bar's 418 pixels; the picture's edge cuts it off.
    sheet.BarFills.append({0, BarX(101), 1});
  } else {
    sheet.BarFills.append({0, BarX(sum), 1});
    for (int k = 2; k <= 5; ++k) {
      // Shares of 20, 30, 25, 15 and 5 start zones 2 to 5 at 83, 209, 312 and 376; the rest begins
      // at 397 and the text reads "95%".
      sheet.BarFills.append({BarX(sum) - (k == 4 ? 1 : 0), kZoneBarWidth, k});
      sum += sheet.Shares[size_t(k - 1)];
    }
    sheet.BarFills.append({BarX(sum), kZoneBarWidth, 0});
  }
  sheet.BarText = QString::number(sum) + QLatin1Char('%');
  return sheet;
}

QColor ZoneColour(int zone, bool soft) {
  // Zone 0, the bar's rest, relies on this branch for its colour.
  if (zone < 1 || zone > 5) return kButtonFaceColour;
  const ZoneLook& look = kZoneLooks[zone - 1];
  return soft ? look.Soft : look.Plain;
}

void DrawZoneBar(QImage& picture, const ZoneSheet& sheet, bool soft) {
  QPainter painter(&picture);
  // Shares adding up to 101 put the rest's left end at 422, right of its end at 418; the width
  // test skips such a fill.
  for (const ZoneBarFill& fill : sheet.BarFills)
    if (fill.Right > fill.Left)
      painter.fillRect(QRect(fill.Left, 0, fill.Right - fill.Left, kZoneBarHeight), ZoneColour(fill.Zone, soft));
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, -1, 419, 20), Qt::AlignCenter | Qt::TextSingleLine, sheet.BarText);
}
