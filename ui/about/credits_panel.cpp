/*
 * Scrolls lines of text upwards once, driven by a timer. Play puts top_ at the lower edge, each
 * Step moves it up one pixel and asks for a repaint, and paintEvent places the rows from it.
 */
#include "ui/about/credits_panel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kStepMilliseconds = 30;
}

TSecretPanel::TSecretPanel(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::black);
  colours.setColor(QPalette::WindowText, Qt::white);
  setPalette(colours);
  timer_.setInterval(kStepMilliseconds);
  connect(&timer_, &QTimer::timeout, this, [this] { Step(); });
}

int TSecretPanel::LineHeight() const { return fontMetrics().height() + 2; }

void TSecretPanel::Play() {
  top_ = height();
  timer_.start();
  update();
}

void TSecretPanel::Stop() { timer_.stop(); }

void TSecretPanel::Step() {
  --top_;
  update();
  // True once the last row has left the upper edge: 20 lines of height 18 end at top_ = -361. The
  // timer stops before the callback, so the callback may call Play again.
  if (top_ + LineHeight() * Lines.size() < 0) {
    Stop();
    if (OnStopPlay) OnStopPlay();
  }
}

void TSecretPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const int lineHeight = LineHeight();
  for (int line = 0; line < Lines.size(); ++line) {
    const QRect row(0, top_ + line * lineHeight, width(), lineHeight);
    if (row.bottom() < 0 || row.top() > height()) continue;
    painter.drawText(row, Qt::AlignHCenter | Qt::AlignVCenter, Lines[line]);
  }
}

void TSecretPanel::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (OnMouseDown) OnMouseDown();
}
