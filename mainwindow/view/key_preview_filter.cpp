#include "mainwindow/view/key_preview_filter.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/key_map.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

// The number-pad keys the key map pages with: their plain twins are menu
// shortcuts ("+" the shrinking tool bar), which Qt would also fire for the
// number pad.
bool KeypadPageKey(const QKeyEvent* key) {
  if (!key->modifiers().testFlag(Qt::KeypadModifier)) return false;
  const int k = key->key();
  return k == Qt::Key_Plus || k == Qt::Key_Minus || k == Qt::Key_Asterisk;
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

KeyPreviewFilter::KeyPreviewFilter(TFormTrailvex& form) : QObject(&form), form_(form) {
  qApp->installEventFilter(this);
}

KeyPreviewFilter::~KeyPreviewFilter() {
  if (qApp) qApp->removeEventFilter(this);
}

bool KeyPreviewFilter::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
  if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &form_) return false;
  auto* key = static_cast<QKeyEvent*>(event);

  // Only the first receiver: a key a widget ignores travels on to its parents.
  const bool propagated = event == lastSeen_ && int(type) == lastType_ && key->timestamp() == lastTimestamp_ &&
                          lastReceiver_ && watched != lastReceiver_ &&
                          static_cast<QWidget*>(watched)->isAncestorOf(static_cast<QWidget*>(lastReceiver_.data()));
  if (propagated) return false;
  lastSeen_ = event;
  lastType_ = int(type);
  lastTimestamp_ = key->timestamp();
  lastReceiver_ = watched;

  if (type == QEvent::ShortcutOverride) {
    if (KeypadPageKey(key) && !qobject_cast<QLineEdit*>(watched)) {
      key->accept();  // the key press comes to the key map instead of the shortcut
      return true;
    }
    return false;
  }
  if (type == QEvent::KeyRelease) {
    if (!key->isAutoRepeat()) FormKeyUp(form_);
    return false;
  }
  // Enter in the offset field is the field's own.
  if (watched == form_.Label22 && IsEnter(key->key())) return false;
  bool consumed = FormKeyDown(form_, key->key(), key->modifiers());
  // Characters come without Ctrl or Alt (those keys produce none here).
  const Qt::KeyboardModifiers modifiers = KeyMapModifiers(key->modifiers());
  if (!modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier) &&
      FormKeyPress(form_, key->text()))
    consumed = true;
  return consumed;
}
