#pragma once
// Steps of a user inside a window's modal loop: each runs from a zero timer
// of its own, one after the other, inside whatever loop runs then. After the
// steps, and far beyond any need (a count of idle passes, no clock), a
// rescue ends what still runs, so that a loop that never ends fails its test
// instead of hanging it.

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class StepsInsideALoop : public QObject {
 public:
  StepsInsideALoop(std::vector<std::function<void()>> steps, std::function<void()> rescue)
      : steps_(std::move(steps)), rescue_(std::move(rescue)) {
    connect(&tick_, &QTimer::timeout, this, [this] { Next(); });
    tick_.start(0);
  }
  // The rescue ran: the loop did not end by the steps.
  bool Rescued() const { return rescued_; }

 private:
  void Next() {
    if (next_ < steps_.size()) {
      steps_[next_++]();
      return;
    }
    if (++idle_ == 2000) {
      rescued_ = true;
      tick_.stop();
      if (rescue_) rescue_();
    }
  }

  std::vector<std::function<void()>> steps_;
  std::function<void()> rescue_;
  QTimer tick_;
  std::size_t next_ = 0;
  int idle_ = 0;
  bool rescued_ = false;
};
