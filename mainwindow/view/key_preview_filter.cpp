#include "mainwindow/view/key_preview_filter.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/key_map.h"
#include "platform/event_receivers.h"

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

// The altitude scale box takes only digits, Enter and Backspace; every other
// key is the window's (a held modifier alone is nobody's yet).
bool ScaleBoxKey(const QKeyEvent* key) {
  const int k = key->key();
  if (k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta || k == Qt::Key_AltGr)
    return true;
  if (IsEnter(k) || k == Qt::Key_Backspace) return true;
  const Qt::KeyboardModifiers held = key->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  return held == Qt::NoModifier && k >= Qt::Key_0 && k <= Qt::Key_9;
}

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
  QWidget* receiver = WidgetReceiving(watched);
  if (!receiver || receiver->window() != &form_) return false;
  auto* key = static_cast<QKeyEvent*>(event);

  // Only the first receiver: a key a widget ignores travels on to its parents.
  const bool propagated = event == lastSeen_ && int(type) == lastType_ && key->timestamp() == lastTimestamp_ &&
                          lastReceiver_ && watched != lastReceiver_ &&
                          receiver->isAncestorOf(static_cast<QWidget*>(lastReceiver_.data()));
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
    // The window's command keys win over the boxes' own shortcuts (cut,
    // paste, undo, select all): the scale box keeps only its own keys, the
    // overlay offset box whatever is typed without Ctrl or Alt.
    const Qt::KeyboardModifiers held = KeyMapModifiers(key->modifiers());
    const bool commandHeld = held.testFlag(Qt::ControlModifier) || held.testFlag(Qt::AltModifier);
    if ((watched == form_.Edit1 && !ScaleBoxKey(key)) || (watched == form_.Label22 && commandHeld)) {
      key->ignore();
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
