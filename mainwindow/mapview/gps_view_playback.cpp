/*
 * Shows the indices of a run one at a time on a single-shot timer: a tick asks for stop and pause,
 * shows a point and starts the next wait, so the event loop runs between points.
 */
#include "mainwindow/mapview/gps_view_playback.h"

#include <algorithm>
#include <utility>

MapPagePlayback::MapPagePlayback(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
}

void MapPagePlayback::Start(int count, int step, Steps steps) {
  if (running_) return;
  steps_ = std::move(steps);
  count_ = std::max(count, 0);
  step_ = std::max(step, 1);
  next_ = 0;
  running_ = true;
  timer_.start(0);
}

void MapPagePlayback::Tick() {
  if (!running_) return;
  if (next_ >= count_ || (steps_.StopRequested && steps_.StopRequested())) {
    Finish();
    return;
  }
  if (steps_.Paused && steps_.Paused()) {
    timer_.start(PausePollMs);
    return;
  }
  const int index = next_;
  next_ += step_;
  if (steps_.Show) steps_.Show(index);
  if (!running_) return;  // a handler finished it meanwhile
  if (next_ >= count_) {
    Finish();
    return;
  }
  timer_.start(std::max(steps_.DelayMs ? steps_.DelayMs() : 0, 0));
}

void MapPagePlayback::Finish() {
  timer_.stop();
  running_ = false;
  if (steps_.Finished) {
    // Moved out and cleared before the call, so that the handler may call Start at once and its
    // new steps stay.
    auto finished = std::move(steps_.Finished);
    steps_ = {};
    finished();
  }
}
