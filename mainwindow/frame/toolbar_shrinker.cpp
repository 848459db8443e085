/*
 * Animates the height of one tool bar between a narrow strip and its full height. Leave and Enter
 * events on a floating bar lead to RollUp() and Unroll(), which set target_ and start the timer;
 * its ticks call Step() until that returns false. The full height is learnt in RollUp(), so before
 * the first roll-up Unroll() and Expand() do nothing.
 */
#include "mainwindow/frame/toolbar_shrinker.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

ToolbarShrinker::ToolbarShrinker(QWidget* bar) : QObject(bar), bar_(bar) {
  timer_.setInterval(StepMilliseconds);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (!Step()) timer_.stop();
  });
  if (bar) bar->installEventFilter(this);
}

void ToolbarShrinker::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Switched off, the bar shows in full at once.
  if (!enabled && bar_ && fullHeight_ > 0) {
    timer_.stop();
    Release();
    bar_->resize(bar_->width(), fullHeight_);
  }
}

void ToolbarShrinker::RollUp() {
  if (!enabled_ || !bar_) return;
  // Keeps the largest height seen: a bar of 40 pixels that is left again at 20, halfway through
  // unrolling, still has 40 as its full height.
  if (!RolledUp() && bar_->height() > RolledUpHeight) fullHeight_ = std::max(fullHeight_, bar_->height());
  // A second call in the same direction while the timer runs gives no second signal, and so no
  // second sound.
  const bool starts = target_ != RolledUpHeight || !timer_.isActive();
  target_ = RolledUpHeight;
  timer_.start();
  if (starts && !RolledUp()) emit PoppedUp();
}

void ToolbarShrinker::Unroll() {
  if (!bar_ || fullHeight_ <= 0) return;
  const bool starts = target_ != fullHeight_ || !timer_.isActive();
  target_ = fullHeight_;
  timer_.start();
  if (starts && bar_->height() < fullHeight_) emit DroppedDown();
}

void ToolbarShrinker::Expand() {
  if (!bar_ || fullHeight_ <= 0) return;
  const bool wasShort = bar_->height() < fullHeight_;
  timer_.stop();
  target_ = fullHeight_;
  Release();
  bar_->resize(bar_->width(), fullHeight_);
  if (wasShort) emit DroppedDown();
}

bool ToolbarShrinker::RolledUp() const { return bar_ && bar_->height() <= RolledUpHeight; }

bool ToolbarShrinker::Step() {
  if (!bar_ || !bar_->isWindow()) return false;
  const int height = bar_->height();
  if (height == target_) {
    if (target_ == fullHeight_) Release();
    return false;
  }
  // The last step is cut to end exactly on the target: at speed 10 a bar of 40 goes 30, 20, 10, 8.
  const int next = height > target_ ? std::max(target_, height - speed_) : std::min(target_, height + speed_);
  // Fixed while it rolls: the bar's layout would not let it go below its
  // buttons' height otherwise.
  bar_->setFixedHeight(next);
  bar_->resize(bar_->width(), next);
  if (bar_->height() == height) return false;  // the window system refused
  if (next == fullHeight_) Release();
  return next != target_;
}

void ToolbarShrinker::Release() {
  bar_->setMinimumHeight(0);
  bar_->setMaximumHeight(QWIDGETSIZE_MAX);
}

bool ToolbarShrinker::eventFilter(QObject* watched, QEvent* event) {
  // Only a floating bar rolls: a docked one keeps its place in the window.
  if (watched == bar_ && enabled_ && bar_->isWindow()) {
    if (event->type() == QEvent::Leave)
      RollUp();
    else if (event->type() == QEvent::Enter)
      Unroll();
  }
  return QObject::eventFilter(watched, event);
}
