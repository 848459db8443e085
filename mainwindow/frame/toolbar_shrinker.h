#pragma once
// The dockable tool bar rolls up while the mouse is elsewhere and unrolls
// when the mouse comes back ("&Toolbar (schrumpfend)"); the speed is the
// number of pixels per step ("Toolbar (Speed)": 10 fast, 2 slow).

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

class ToolbarShrinker : public QObject {
  Q_OBJECT

 public:
  // Height of the rolled-up bar: a strip to point at.
  static constexpr int RolledUpHeight = 8;
  static constexpr int StepMilliseconds = 15;

  explicit ToolbarShrinker(QWidget* bar);

  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  void SetSpeed(int pixelsPerStep) { speed_ = pixelsPerStep > 0 ? pixelsPerStep : 1; }
  int Speed() const { return speed_; }
  // Starts rolling up or unrolling; the timer does the steps.
  void RollUp();
  void Unroll();
  // Shows the bar in full at once (a drop-down, when it was rolled up).
  void Expand();
  bool RolledUp() const;
  // One step towards the target height; false once it is reached.
  bool Step();

 signals:
  // The bar starts to unroll (drop-down) or to roll up (pop-up).
  void DroppedDown();
  void PoppedUp();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Release();

  QPointer<QWidget> bar_;
  QTimer timer_;
  bool enabled_ = false;
  int speed_ = 2;
  int fullHeight_ = 0;
  int target_ = 0;
};
