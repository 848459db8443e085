/*
 * Paints the moon's disc pixel by pixel from a lit fraction and a side, and shows it in a small
 * widget. For a date, libnova supplies the fraction and the angle of the bright limb. TMoon works
 * the picture out in SetDate, and painting only copies the stored image.
 */
#include "analysis/calculators/moon_picture.h"

#include <libnova/lunar.h>

#include <QPainter>
#include <algorithm>
#include <cmath>

QImage DrawMoonPhase(double litFraction, bool litOnLeft) {
  // A fraction that is not finite counts as 0, since clamping would let NaN through.
  const double k = std::clamp(std::isfinite(litFraction) ? litFraction : 0.0, 0.0, 1.0);
  QImage picture(kMoonPictureSize, kMoonPictureSize, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  const double centre = kMoonPictureSize / 2.0;
  const double radius = centre - 0.5;
  for (int y = 0; y < kMoonPictureSize; ++y) {
    const double dy = y + 0.5 - centre;
    if (std::fabs(dy) > radius) continue;
    // Half the chord at this row; the terminator is an ellipse whose half
    // width shrinks from the chord (new) through 0 (half) to -chord (full).
    const double halfChord = std::sqrt(radius * radius - dy * dy);
    // The lit share of each row equals k: with k = 0.25 the terminator lies at half the half
    // chord, which leaves a quarter of the row lit.
    const double terminator = halfChord * (1 - 2 * k);
    for (int x = 0; x < kMoonPictureSize; ++x) {
      const double dx = x + 0.5 - centre;
      if (std::fabs(dx) > halfChord) continue;
      const double towardLit = litOnLeft ? -dx : dx;
      picture.setPixel(x, y, towardLit >= terminator ? kMoonLitRgb : kMoonDarkRgb);
    }
  }
  return picture;
}

QImage MoonPictureOfDate(const QDate& date) {
  if (!date.isValid()) return DrawMoonPhase(0, false);
  const double julianDay = double(date.toJulianDay());  // noon of the date
  const double lit = ln_get_lunar_disk(julianDay);
  // Folds a negative angle into 0..360 before the comparison: -30 becomes 330 and lights the right
  // side.
  const double limb = std::fmod(ln_get_lunar_bright_limb(julianDay) + 360.0, 360.0);
  return DrawMoonPhase(lit, limb < 180.0);
}

TMoon::TMoon(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Moon1"));
  setFixedSize(kMoonPictureSize, kMoonPictureSize);
  picture_ = DrawMoonPhase(0, false);
}

void TMoon::SetDate(const QDate& date) {
  date_ = date;
  picture_ = MoonPictureOfDate(date);
  update();
}

void TMoon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}
