#include "platform/modal_loop.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

ModalLoop::ModalLoop(QWidget& window, std::function<void()> cancel)
    : window_(&window), cancel_(std::move(cancel)) {
  window.installEventFilter(this);
  // A dialog ends its loop with its done().
  if (auto* dialog = qobject_cast<QDialog*>(&window))
    connect(dialog, &QDialog::finished, this, [this](int result) { End(result); });
  // A window destroyed under its loop leaves nothing to wait for.
  connect(&window, &QObject::destroyed, this, [this] {
    gone_ = true;
    if (loop_) loop_->exit();
  });
}

ModalLoop::~ModalLoop() {
  if (showAgain_) qApp->removeEventFilter(this);
  if (window_) window_->removeEventFilter(this);
}

int ModalLoop::Exec(int cancelResult, QEventLoop::ProcessEventsFlags flags) {
  ended_ = false;
  gone_ = false;
  result_ = cancelResult;
  if (!window_) return cancelResult;
  window_->show();
  // The window may have ended while it opened (a program that failed to
  // start) or been hidden at once.
  if (!ended_ && window_ && window_->isVisible()) {
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(flags);
    loop_ = nullptr;
  }
  if (!ended_ && window_ && !window_->isVisible() && cancel_) cancel_();
  if (!ended_) {
    ended_ = true;
    result_ = cancelResult;
  }
  return result_;
}

void ModalLoop::End(int result) {
  if (ended_) return;
  ended_ = true;
  result_ = result;
  if (loop_) loop_->exit();
}

void ModalLoop::HideForAMoment(std::function<void()> showAgain) {
  if (!showAgain_) qApp->installEventFilter(this);
  showAgain_ = std::move(showAgain);
}

void ModalLoop::ShowAgain() {
  if (!showAgain_) return;
  const std::function<void()> show = std::move(showAgain_);
  showAgain_ = nullptr;
  qApp->removeEventFilter(this);
  show();
  // A window that did not come back is gone.
  LookWhetherGone();
}

// A hide is judged once the step that hid the window is over: done() hides
// the window before it tells its result, and the window's end is its own.
void ModalLoop::LookWhetherGone() {
  if (looking_) return;
  looking_ = true;
  QTimer::singleShot(0, this, [this] {
    looking_ = false;
    if (!loop_ || ended_ || showAgain_) return;
    if (window_ && window_->isVisible()) return;
    gone_ = true;
    loop_->exit();
  });
}

bool ModalLoop::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Hide) {
    LookWhetherGone();
    return false;
  }
  if (watched == window_ && event->type() == QEvent::Show && showAgain_) {
    // Shown again by the window itself.
    showAgain_ = nullptr;
    qApp->removeEventFilter(this);
    return false;
  }
  if (!showAgain_) return false;
  // Hidden for a moment: nothing reaches the windows below, and the first
  // key let go or button pressed brings the window back.
  switch (event->type()) {
    case QEvent::KeyRelease:
      if (static_cast<QKeyEvent*>(event)->isAutoRepeat()) return true;
      ShowAgain();
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      ShowAgain();
      return true;
    case QEvent::ShortcutOverride:
      event->accept();
      return true;
    case QEvent::Shortcut:
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

int RunDialog(QDialog& dialog, const std::function<void()>& cancel) {
  bool finished = false;
  const QMetaObject::Connection told = QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
  const QPointer<QDialog> guard(&dialog);
  // Shown (modal, as exec() shows it) before exec(): a dialog that ended or
  // hid itself while it opened (a nested window's loop ran inside its show
  // event, and the user closed it there) would leave exec() a loop that
  // nothing ends any more.
  const bool wasShowModal = dialog.testAttribute(Qt::WA_ShowModal);
  dialog.setAttribute(Qt::WA_ShowModal, true);
  dialog.show();
  const bool opened = guard && dialog.isVisible();
  const int result = opened ? dialog.exec() : QDialog::Rejected;
  if (!guard) return QDialog::Rejected;
  dialog.setAttribute(Qt::WA_ShowModal, wasShowModal);
  QObject::disconnect(told);
  if (finished) return opened ? result : dialog.result();
  // Hidden or closed without done(): the dialog's own cancel tells the
  // result, as when its cancel button had been pressed.
  if (cancel) {
    const QMetaObject::Connection ended =
        QObject::connect(&dialog, &QDialog::finished, [&finished] { finished = true; });
    cancel();
    if (!guard) return QDialog::Rejected;
    QObject::disconnect(ended);
    if (finished) return dialog.result();
  }
  dialog.setResult(QDialog::Rejected);
  return QDialog::Rejected;
}
