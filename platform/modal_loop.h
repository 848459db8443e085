#pragma once
// The program's one way of running a window modally: every modal loop that
// belongs to a window goes through RunDialog (a dialog's own exec()) or a
// ModalLoop (a loop the window ends itself). Either ends as soon as the
// window is hidden, closed or destroyed by any path, answering as the
// window's cancel: a loop that ran on under a window no user sees took every
// later command of the main window into it, and nothing could end it.

#include <QEventLoop>
#include <QObject>
#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

class ModalLoop : public QObject {
 public:
  // cancel: the window's own way of ending as cancelled (it calls End, e.g.
  // through its done()), run when the window went without End; it may be
  // empty.
  explicit ModalLoop(QWidget& window, std::function<void()> cancel = {});
  ~ModalLoop() override;

  // Shows the window (with the modality it was given) and runs until End or
  // until the window goes. Returns End's result; cancelResult when the window
  // went and its cancel did not end the loop, or was destroyed.
  int Exec(int cancelResult, QEventLoop::ProcessEventsFlags flags = QEventLoop::DialogExec);
  // Ends the loop with result; a later End changes nothing.
  void End(int result);
  bool Running() const { return loop_ != nullptr; }
  bool Ended() const { return ended_; }

  // A hide that the window takes back itself while a key is held (the point
  // editor's F12): the loop goes on. Meanwhile no click or key reaches any
  // other window, and the next key let go or button pressed anywhere shows
  // the window again through showAgain, so that the window is back before
  // the user can do anything else. Call it right before hiding the window.
  void HideForAMoment(std::function<void()> showAgain);
  bool HiddenForAMoment() const { return bool(showAgain_); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LookWhetherGone();
  void ShowAgain();

  QPointer<QWidget> window_;
  std::function<void()> cancel_;
  std::function<void()> showAgain_;
  QEventLoop* loop_ = nullptr;
  bool ended_ = false;
  bool gone_ = false;
  bool looking_ = false;
  int result_ = 0;
};

// Runs a dialog through its own exec() (whose loop a hide ends): a dialog
// that was hidden or closed without done() ends through cancel (its own
// way, e.g. done(ResultCancel)); without one it answers QDialog::Rejected.
int RunDialog(QDialog& dialog, const std::function<void()>& cancel = {});
