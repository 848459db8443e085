#pragma once
// Stops a widget's painting for a scope and gives it back as it was. What
// counts is the widget's own switch, not updatesEnabled(): that also answers
// false while only a parent has painting off, and handing that answer back
// would switch the widget off for good once the parent is on again.

#include <QWidget>

class UpdatesPause {
 public:
  explicit UpdatesPause(QWidget* widget)
      : widget_(widget), ownSwitchOff_(widget && widget->testAttribute(Qt::WA_ForceUpdatesDisabled)) {
    if (widget_) widget_->setUpdatesEnabled(false);
  }
  ~UpdatesPause() {
    if (!widget_) return;
    widget_->setUpdatesEnabled(!ownSwitchOff_);
    // Painted at once: a queued update was lost on X11 after a page change
    // (the year page stayed on the screen over the log grid).
    if (!ownSwitchOff_) widget_->repaint();
  }
  UpdatesPause(const UpdatesPause&) = delete;
  UpdatesPause& operator=(const UpdatesPause&) = delete;

 private:
  QWidget* widget_;
  bool ownSwitchOff_;
};
