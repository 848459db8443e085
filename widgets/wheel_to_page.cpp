/*
 * Redirects wheel events from unfocused value controls to the scroll area around them.
 * PassWheelToPage decides by the present focus, so KeepWheelFromTakingFocus has to run first, or
 * the wheel itself may already have focused the control. Both use IsValueControl and so agree on
 * which widgets count.
 */
#include "widgets/wheel_to_page.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

bool IsValueControl(const QWidget* widget) {
  // A scroll bar is a QAbstractSlider too, so it has to be ruled out before the test below.
  if (qobject_cast<const QScrollBar*>(widget)) return false;
  return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
         qobject_cast<const QAbstractSlider*>(widget);
}

// The value control the widget is or is part of (a spin box's text field),
// within the widget's own window (an open combo list is a window of its own).
QWidget* ValueControlOf(QWidget* widget) {
  for (QWidget* each = widget; each; each = each->parentWidget()) {
    if (IsValueControl(each)) return each;
    if (each->isWindow()) break;
  }
  return nullptr;
}

// Starts at the parent and takes the nearest scroll area, without leaving the control's window.
QAbstractScrollArea* PageAround(QWidget* control) {
  if (control->isWindow()) return nullptr;
  for (QWidget* each = control->parentWidget(); each; each = each->parentWidget()) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(each)) return area;
    if (each->isWindow()) break;
  }
  return nullptr;
}

// Focus in a child counts too, such as the text field inside a spin box.
bool HasFocus(const QWidget* control) {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == control || control->isAncestorOf(focus));
}

}  // namespace

// Reaches only descendants that exist now, not root itself; controls added later need another
// call.
void KeepWheelFromTakingFocus(QWidget* root) {
  if (!root) return;
  for (QWidget* widget : root->findChildren<QWidget*>())
    if (IsValueControl(widget) && widget->focusPolicy() == Qt::WheelFocus) widget->setFocusPolicy(Qt::StrongFocus);
}

bool PassWheelToPage(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel || !watched->isWidgetType()) return false;
  QWidget* control = ValueControlOf(static_cast<QWidget*>(watched));
  if (!control || HasFocus(control)) return false;
  QAbstractScrollArea* page = PageAround(control);
  if (!page) return false;
  const auto* wheel = static_cast<QWheelEvent*>(event);
  QWidget* viewport = page->viewport();
  // Positions are relative to the receiver, so the event is rebuilt in viewport coordinates with
  // the rest unchanged.
  QWheelEvent moved(viewport->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                    wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(),
                    wheel->source());
  QCoreApplication::sendEvent(viewport, &moved);
  return true;
}
