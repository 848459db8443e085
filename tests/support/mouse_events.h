/*
 * Builds a mouse event in the widget's own coordinates and delivers it synchronously, so its
 * handlers have run when the call returns. The other helpers go through SendMouse and differ in
 * the event type and in which button counts as held.
 */
#pragma once
// Mouse events as the window system hands them to a widget.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

inline void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers keys, QPoint pos) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, keys);
  QApplication::sendEvent(widget, &event);
}
inline void Press(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint pos) {
  SendMouse(widget, QEvent::MouseButtonPress, button, button, keys, pos);
}
inline void Release(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint pos) {
  // The held set no longer holds the button just let go, as in Qt's own release events.
  SendMouse(widget, QEvent::MouseButtonRelease, button, Qt::NoButton, keys, pos);
}
inline void DoubleClick(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers keys, QPoint pos) {
  SendMouse(widget, QEvent::MouseButtonDblClick, button, button, keys, pos);
}
// A move with Buttons held.
inline void SendMove(QWidget* widget, QPoint pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
  SendMouse(widget, QEvent::MouseMove, Qt::NoButton, buttons, keys, pos);
}
