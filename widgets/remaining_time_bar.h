#pragma once
// TRemainingTimeBar: a progress bar that estimates the time its job still
// takes from the pace so far (see model/remaining_time.h).

#include "model/remaining_time.h"

#include <QProgressBar>

class TRemainingTimeBar : public QProgressBar {
 public:
  explicit TRemainingTimeBar(QWidget* parent = nullptr) : QProgressBar(parent) {}

  // Takes the present time as the job's start.
  void Start() { clock_.Start(); }
  // Seconds still to go at the present position; -1 before the first step.
  int RemainingSeconds() const { return clock_.RemainingSeconds(value(), minimum(), maximum()); }

 private:
  RemainingTimeClock clock_;
};
