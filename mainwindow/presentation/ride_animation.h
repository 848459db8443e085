#pragma once
// The ride animation: a rider icon walks sample by sample over the profile
// already drawn in a picture, with speed and heart-rate texts, an effort
// level for the mood-meter face, looping sounds for climbing and level
// riding, snapshot previews, a second rider in comparison mode and the
// optional "GPS-Track" window marking the position on the track sketch.
//
// The loop runs on the GUI thread and lets messages through while it
// sleeps and waits (other commands may run meanwhile; they respect the main
// window's AnimationRunning). Everything it reaches outside the picture goes
// through a RideAnimationHost, so tests inject sleeping, pumping, sounds and
// the running flag.

#include <QImage>
#include <QRect>
#include <QString>
#include <memory>

class QWidget;
class RenderContext;
class SpaceKeyTracker;

// Step and delay of a frame rate.
struct RideFrameRate {
  int Rate = 0;   // the setting as used (clamped)
  int Step = 1;   // every Step-th sample is drawn
  int Delay = 3;  // milliseconds slept per drawn sample
};

// The frame-rate setting is read from the registry unchecked; below -200 the
// step would turn negative, so it is kept within these bounds.
inline constexpr int MinRideFrameRate = -200;
inline constexpr int MaxRideFrameRate = 100;

// Step and delay of FrameRate: 1 or more gives step = rate and 1 ms, 0 gives
// step 1 and 3 ms, -1..-200 step 1 and -5 × rate ms.
RideFrameRate FrameRateSteps(int frameRate);
// Reads Options.FrameRate and writes "Framerate: <rate>" to status panel 10.
RideFrameRate ReadFrameRate(RenderContext& context);
// Drawn samples between two checkpoints of the standing test, by the
// recording interval in seconds: below 6 s 20, 15..20 s 7, else 2.
int CheckpointInterval(int intervalSeconds);
// Effort 2..6 of a climb counter; above 190 it stays 6 and the counter goes
// back to 60.
int EffortLevel(int& climbCounter);

// The ride's view of the program. The defaults act on the main window (when
// one exists), the sound service and the real clock; the full-screen
// presentation and the mood-meter panel are reached through their calls.
class RideAnimationHost {
 public:
  RideAnimationHost();
  virtual ~RideAnimationHost();

  // The main window's AnimationRunning (false without a main window).
  virtual bool Running() const;
  // The main window's ProfileRedrawn: the picture was redrawn meanwhile.
  virtual bool ProfileRedrawn() const;
  virtual void ProcessEvents();
  // Waits while letting messages through.
  virtual void Sleep(int milliseconds);
  // The space bar, from the key events of the program.
  virtual bool SpaceDown();

  // Sounds: looped, once (waiting for the end with wait), and all stopped.
  // Looping and playing happen only while Options.SoundsEnabled is on.
  virtual void LoopSound(int wave);
  virtual void PlaySound(int wave, bool wait);
  virtual void StopSounds();

  // Called after the rider was drawn at (x, y) for sample m.
  virtual void RiderDrawn(int m, int x, int y, const QImage& target);

  // The main window's snapshot timer stopped (a preview was closed).
  virtual void StopSnapshotTimer();
  // The main window (focus and placement of the track window); may be null.
  virtual QWidget* MainWindow() const;

  // The mood-meter panel, when one is open: values of both riders, and its
  // traces paused.
  virtual void ShowFaceValues(int heartRate1, int effort1, int heartRate2, int effort2, double speed1, double speed2);
  virtual void SetFaceScopesActive(bool active);
  // The full-screen presentation: Busy while it is shown, the window itself,
  // and whether a presentation runs.
  virtual bool Busy() const;
  virtual QWidget* FullScreenWindow() const;
  virtual bool PresentationActive() const;

 protected:
  // The area of the picture to show again after the rider was drawn at
  // (x, y): its new spot and the one restored from the previous step.
  QRect RiderRepaintArea(int x, int y);

 private:
  std::unique_ptr<SpaceKeyTracker> space_;
  class LoopPlayer;
  std::unique_ptr<LoopPlayer> loop_;
  QRect lastRiderArea_;
};

// Runs one animation over the loaded recording on Target (which holds the
// drawn profile). ParentFlag is handed to the snapshot preview (over the map
// view). False when nothing ran: another ride is running, no recording or
// no picture. The caller sets the main window's AnimationRunning before and
// clears it after; the loop runs while the host reports it set.
bool RideAnimation(RenderContext& context, QImage& target, bool parentFlag, RideAnimationHost& host);
bool RideAnimation(RenderContext& context, QImage& target, bool parentFlag);
