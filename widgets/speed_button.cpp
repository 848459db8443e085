/*
 * Gives the program one highlighted tool button at a time through the shared pointer g_tracked.
 * Entering a button claims the pointer and repaints both it and the previous holder; leaving or
 * destroying a button clears the pointer only where it still names that button. Painting reads the
 * pointer in initStyleOption, so a change of it shows only after an update().
 */
#include "widgets/speed_button.h"

#include <QApplication>
#include <QEnterEvent>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace {

// The one button the mouse is over.
TMySpeedButton* g_tracked = nullptr;

}  // namespace

bool VisualStylesActive() {
  const QStyle* style = QApplication::style();
  // A missing style counts as active.
  return !style || style->name().compare(QLatin1String("windows"), Qt::CaseInsensitive) != 0;
}

TMySpeedButton::TMySpeedButton(QWidget* parent) : QToolButton(parent) { SetFlatButton(false); }

TMySpeedButton::~TMySpeedButton() {
  if (g_tracked == this) g_tracked = nullptr;
}

TMySpeedButton* TMySpeedButton::Tracked() { return g_tracked; }

void TMySpeedButton::SetFlatButton(bool on) {
  flat_ = on || VisualStylesActive();
  setAutoRaise(flat_);
  if (isVisible()) update();
}

bool TMySpeedButton::Highlighted() const { return flat_ && g_tracked == this; }

void TMySpeedButton::enterEvent(QEnterEvent* event) {
  TMySpeedButton* previous = g_tracked;
  g_tracked = this;
  if (previous && previous != this) previous->update();
  update();
  QToolButton::enterEvent(event);
}

void TMySpeedButton::leaveEvent(QEvent* event) {
  // The next button's enter may already have claimed the pointer; clearing it regardless would put
  // out that button's highlight.
  if (g_tracked == this) g_tracked = nullptr;
  update();
  QToolButton::leaveEvent(event);
}

void TMySpeedButton::initStyleOption(QStyleOptionToolButton* option) const {
  QToolButton::initStyleOption(option);
  if (!flat_) return;
  // The highlight follows the tracked button, not the window system's idea
  // of the widget under the mouse, so that only one button shows it.
  if (Highlighted() && isEnabled()) {
    option->state |= QStyle::State_MouseOver;
    if (!isDown() && !isChecked()) option->state |= QStyle::State_Raised;
  } else {
    option->state &= ~QStyle::State_MouseOver;
    if (!isDown() && !isChecked()) option->state &= ~QStyle::State_Raised;
  }
}
