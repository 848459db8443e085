/*
 * Draws the button and turns mouse events into signals. Painting and hit testing use the same
 * three rectangles, so what is drawn is what reacts. A left press on the grip starts a drag,
 * dragging_ carries it across the following moves, and the left release ends it.
 */
#include "mainwindow/frame/spin_slider_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {
constexpr int kArrowWidth = 13;
constexpr int kGripWidth = 11;
}  // namespace

SpinSliderButton::SpinSliderButton(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  setCursor(Qt::ArrowCursor);
}

QSize SpinSliderButton::sizeHint() const { return {kArrowWidth + kGripWidth, 22}; }
QSize SpinSliderButton::minimumSizeHint() const { return {kArrowWidth + kGripWidth, 12}; }

QRect SpinSliderButton::UpArrowRect() const { return {0, 0, kArrowWidth, height() / 2}; }

QRect SpinSliderButton::DownArrowRect() const {
  const int top = height() / 2;
  // The lower arrow takes the odd row: at height 23 the upper one has 11 rows and this one 12,
  // with no gap.
  return {0, top, kArrowWidth, height() - top};
}

QRect SpinSliderButton::SliderRect() const { return {kArrowWidth, 0, qMax(0, width() - kArrowWidth), height()}; }

void SpinSliderButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& colours = palette();
  const QColor text =
      isEnabled() ? colours.color(QPalette::ButtonText) : colours.color(QPalette::Disabled, QPalette::ButtonText);
  for (const QRect& part : {UpArrowRect(), DownArrowRect(), SliderRect()}) {
    painter.fillRect(part, colours.button());
    painter.setPen(colours.color(QPalette::Mid));
    // drawRect with a thin pen covers one row and column more than the rectangle's size; uncut,
    // the frame would run into the next part.
    painter.drawRect(part.adjusted(0, 0, -1, -1));
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(text);
  auto arrow = [&painter](const QRect& part, bool up) {
    const QPoint c = part.center();
    // At the hinted height of 22 an arrow part is 13 by 11, so w is 11 / 3 = 3. The lower limit of
    // 2 keeps a visible triangle in flatter parts.
    const int w = qMax(2, qMin(part.width(), part.height()) / 3);
    QPolygon triangle;
    if (up)
      triangle << QPoint(c.x() - w, c.y() + w / 2) << QPoint(c.x() + w, c.y() + w / 2)
               << QPoint(c.x(), c.y() - w / 2 - 1);
    else
      triangle << QPoint(c.x() - w, c.y() - w / 2) << QPoint(c.x() + w, c.y() - w / 2)
               << QPoint(c.x(), c.y() + w / 2 + 1);
    painter.drawPolygon(triangle);
  };
  arrow(UpArrowRect(), true);
  arrow(DownArrowRect(), false);
  // Ribs across the grip show that it is dragged vertically.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(text);
  const QRect grip = SliderRect().adjusted(3, 3, -3, -3);
  for (int y = grip.top(); y <= grip.bottom(); y += 3) painter.drawLine(grip.left(), y, grip.right(), y);
}

void SpinSliderButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint pos = event->position().toPoint();
  if (SliderRect().contains(pos)) {
    dragging_ = true;
    emit SliderPressed(pos.y());
  } else if (UpArrowRect().contains(pos)) {
    emit UpClicked();
  } else if (DownArrowRect().contains(pos)) {
    emit DownClicked();
  }
  event->accept();
}

void SpinSliderButton::mouseMoveEvent(QMouseEvent* event) {
  // Qt keeps sending moves here while the button is held, even outside the widget, so y may be
  // negative or beyond the height.
  if (dragging_) emit SliderMoved(event->position().toPoint().y());
  event->accept();
}

void SpinSliderButton::mouseReleaseEvent(QMouseEvent* event) {
  // Releasing another button does not end the drag.
  if (dragging_ && event->button() == Qt::LeftButton) {
    dragging_ = false;
    emit SliderReleased(event->position().toPoint().y());
  }
  event->accept();
}
