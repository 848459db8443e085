/*
 * Moves the button to and fro on a timer while the mouse is over it. Entering stores the resting
 * place and starts timer and sound; leaving or clicking stops both and puts the button back.
 */
#include "widgets/shake_button.h"

#include "model/sounds.h"

#include <QEnterEvent>

namespace {

constexpr int kShakeIntervalMs = 50;
constexpr int kShakeSound = 31;
constexpr int kClickSound = 30;

}  // namespace

TShakeBtn::TShakeBtn(QWidget* parent) : QPushButton(parent) {
  timer_.setInterval(kShakeIntervalMs);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Shake(); });
  QObject::connect(this, &QPushButton::clicked, this, [this] { clicked_ = true; });
}

void TShakeBtn::Shake() {
  move(x() + (horizontal_ == 1 ? -2 : 2), y() + (vertical_ == 1 ? 1 : -1));
  // The directions flip after each step, so two ticks cancel out: (-2, -1), then (2, 1).
  horizontal_ = 1 - horizontal_;
  vertical_ = 1 - vertical_;
}

void TShakeBtn::StandStill() {
  timer_.stop();
  // A click from the keyboard may come before the mouse ever entered, when there is no stored
  // place to return to.
  if (restKnown_) move(rest_);
}

void TShakeBtn::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  // Taken before the timer starts, while the button has not yet been moved by this round of
  // shaking.
  rest_ = pos();
  restKnown_ = true;
  timer_.start();
  LoopWaveResource(kShakeSound);
}

void TShakeBtn::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  StandStill();
  StopWaveResources();
}

// The click's own handlers run first; then the button settles.
bool TShakeBtn::event(QEvent* event) {
  clicked_ = false;
  const bool handled = QPushButton::event(event);
  // The clicked signal is emitted inside the base call, so slots connected directly have returned
  // by now.
  if (clicked_) {
    clicked_ = false;
    AfterClick();
  }
  return handled;
}

void TShakeBtn::AfterClick() {
  // A new sound ends the loop, as one sound at a time plays.
  StopWaveResources();
  PlayWaveResourceAlways(kClickSound);
  StandStill();
}
