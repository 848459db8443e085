/*
 * Draws a thermometer whose geometry comes from two functions: Tube gives the inner rectangle for
 * the current width and font, and FillEnd maps a temperature to an x in it. The liquid and the
 * scale marks both use FillEnd, so a value always ends exactly at its mark. Setting or clearing
 * the value only changes the state and requests a repaint.
 */
#include "tourdb/window/temperature_gauge.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kBulb = 14;  // diameter of the bulb at the tube's cold end
constexpr int kTube = 6;   // inner height of the tube
constexpr int kTick = 4;   // length of a scale mark
constexpr int kMargin = 4;
}  // namespace

// The start value is 0 moved into the range, so a scale from 10 to 40 would start at 10. It counts
// as a shown value until ClearValue is called.
TemperatureGauge::TemperatureGauge(int minimum, int maximum, const QColor& colour, QWidget* parent)
    : QWidget(parent), minimum_(minimum), maximum_(maximum), value_(std::clamp(0, minimum, maximum)), colour_(colour) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TemperatureGauge::setValue(int value) {
  const int clamped = std::clamp(value, minimum_, maximum_);
  // The test of hasValue_ matters after ClearValue: setting the same number again must still
  // repaint the empty glass.
  if (clamped == value_ && hasValue_) return;
  value_ = clamped;
  hasValue_ = true;
  update();
}

void TemperatureGauge::ClearValue() {
  if (!hasValue_) return;
  hasValue_ = false;
  update();
}

QRect TemperatureGauge::Tube() const {
  const int left = kMargin + kBulb;
  // Leaves room at the right for the unit behind the maximum's number. A very narrow widget still
  // gets a tube one pixel wide.
  const int right = width() - kMargin - fontMetrics().horizontalAdvance(QStringLiteral(" °C")) - 1;
  return QRect(left, kMargin + (kBulb - kTube) / 2, std::max(1, right - left), kTube);
}

int TemperatureGauge::FillEnd(int value) const {
  const QRect tube = Tube();
  const int span = std::max(1, maximum_ - minimum_);
  // Adding half the span rounds to the nearest pixel. With a tube 120 wide starting at 18 and a
  // scale from -20 to 40, value 10 gives (120 * 30 + 30) / 60 = 60, so x = 78.
  return tube.left() + (tube.width() * (std::clamp(value, minimum_, maximum_) - minimum_) + span / 2) / span;
}

QSize TemperatureGauge::sizeHint() const { return QSize(160, minimumSizeHint().height()); }

QSize TemperatureGauge::minimumSizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  return QSize(kBulb + 4 * metrics.horizontalAdvance(QStringLiteral("-20")) + 2 * kMargin,
               kMargin + kBulb + kTick + metrics.height() + kMargin);
}

void TemperatureGauge::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect tube = Tube();
  const QColor glass = palette().color(QPalette::Base);
  const QColor outline = palette().color(QPalette::Mid);
  // The glass: bulb and tube.
  painter.setPen(QPen(outline, 1));
  painter.setBrush(glass);
  painter.drawRoundedRect(QRectF(tube).adjusted(-3, -2, 2, 2), 4, 4);
  const QRectF bulb(kMargin, kMargin, kBulb, kBulb);
  painter.drawEllipse(bulb);
  // The liquid: the bulb and the tube up to the value.
  if (hasValue_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(bulb.adjusted(2, 2, -2, -2));
    // Starts three pixels left of the tube to overlap the liquid in the bulb, which is drawn two
    // pixels smaller on each side; otherwise a gap would show between them.
    painter.drawRect(QRect(QPoint(tube.left() - 3, tube.top()), QPoint(FillEnd(value_), tube.bottom())));
  }
  // The scale: its ends, and zero between them.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(palette().color(QPalette::WindowText));
  const QFontMetrics metrics = fontMetrics();
  const int markTop = tube.bottom() + 4;
  const int textTop = markTop + kTick;
  QList<int> marks{minimum_, maximum_};
  // Zero gets a mark of its own only when it lies strictly inside the range; as an end of the
  // scale it is in the list already.
  if (minimum_ < 0 && maximum_ > 0) marks.insert(1, 0);
  for (int mark : marks) {
    const int x = FillEnd(mark);
    painter.drawLine(x, markTop, x, markTop + kTick - 1);
    QString text = QString::number(mark);
    int left = x - metrics.horizontalAdvance(text) / 2;
    if (mark == maximum_) {
      left = x - metrics.horizontalAdvance(text) / 2;
      // Added after the number was centred, so the unit hangs to the right of the mark instead of
      // shifting the number off it.
      text += QStringLiteral(" °C");
    }
    // Pushes the end labels back inside the widget. The inner maximum keeps the upper bound from
    // going below zero when the text is wider than the widget.
    left = std::clamp(left, 0, std::max(0, width() - metrics.horizontalAdvance(text)));
    painter.drawText(QRect(left, textTop, metrics.horizontalAdvance(text) + 1, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, text);
  }
}
