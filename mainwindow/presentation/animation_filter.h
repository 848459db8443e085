#pragma once
// Input watch of a running ride animation, as application event filters:
// the filter that stops the ride at the user's first click, and the tracker
// of the space bar that pauses it. Both only look; every event is handled
// normally afterwards.

#include <QObject>

class TFormTrailvex;

// While *flag is set, a mouse button press (left, right or middle) on any
// widget of the program, or a press on a window's frame that activates it,
// clears the flag, so that a running ride stops at its next step.
class AnimationStopFilter : public QObject {
 public:
  AnimationStopFilter(bool* flag, QObject* parent = nullptr);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool* flag_;
};

// Installs the stop filter for the main window's AnimationRunning; it lives
// as long as the window.
void InstallAnimationStopFilter(TFormTrailvex& form);

// Whether the space bar is held, from the key events the program receives
// (not from the global keyboard state, which also sees keys typed into
// other programs). Auto-repeats are ignored.
class SpaceKeyTracker : public QObject {
 public:
  explicit SpaceKeyTracker(QObject* parent = nullptr);
  ~SpaceKeyTracker() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool Down() const { return down_; }

 private:
  bool down_ = false;
};
