#pragma once
// The ride played on the map page: every Step-th track point in turn, one
// timer tick each, so that the GUI thread never sleeps. Pauses and stops are
// read from the caller at every tick.

#include <QObject>
#include <QTimer>
#include <functional>

class MapPagePlayback : public QObject {
 public:
  struct Steps {
    std::function<bool()> StopRequested;
    std::function<bool()> Paused;
    std::function<int()> DelayMs;         // wait after each shown point
    std::function<void(int index)> Show;  // shows point Index
    std::function<void()> Finished;       // after the last point or a stop
  };

  explicit MapPagePlayback(QObject* parent = nullptr);

  // Plays points 0, Step, 2 × Step, … below Count. A Count of 0 finishes at
  // the first tick. Nothing when one runs already.
  void Start(int count, int step, Steps steps);
  bool Running() const { return running_; }

  // While paused the playback looks again after this many milliseconds.
  static constexpr int PausePollMs = 50;

 private:
  void Tick();
  void Finish();

  QTimer timer_;
  Steps steps_;
  int count_ = 0;
  int step_ = 1;
  int next_ = 0;
  bool running_ = false;
};
