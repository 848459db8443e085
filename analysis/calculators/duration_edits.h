#pragma once
// The three time spin edits of the climbing-power windows ("benötigte
// &Zeit"): hours 0..99, minutes and seconds -1..60, each shown with two
// digits. Stepping past the end carries: minutes 60 become 00 and raise the
// hours, -1 becomes 59 and lowers them; seconds do the same to the minutes;
// hours below 0 stay 00 with the minutes at 59.

#include "ui/smalldialogs/form_merge_options.h"  // TwoDigitSpinBox

#include <functional>

class QWidget;

class DurationEdits {
 public:
  // Creates the three edits (object names Edit2, Edit17, Edit18) on parent.
  explicit DurationEdits(QWidget* parent);

  // Called after every change, carries included.
  std::function<void()> Changed;

  // Sets the three fields without recomputing in between; Changed follows once.
  void SetTime(int hours, int minutes, int seconds);
  int Hours() const;
  int Minutes() const;
  int Seconds() const;
  // Hours × 3600 + minutes × 60 + seconds.
  int TotalSeconds() const;

  TwoDigitSpinBox* Edit2 = nullptr;   // hours
  TwoDigitSpinBox* Edit17 = nullptr;  // minutes
  TwoDigitSpinBox* Edit18 = nullptr;  // seconds

 private:
  void Edit2Change();
  void Edit17Change();
  void Edit18Change();
  void Notify();
  bool quiet_ = false;
};
