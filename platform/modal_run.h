#pragma once
// Running a modal window so that tests can take it over. With a show hook
// set, the window is shown without waiting and handed to the hook; when the
// hook leaves it open, CloseIfOpen closes it. Without a hook it runs
// modally. Returns the window's result either way.

#include "platform/dialog_service.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <functional>

template <class Window, class Close>
int ExecOrHook(Window& window, const std::function<void(Window&)>& hook, Close closeIfOpen) {
  if (hook) {
    window.show();
    hook(window);
    if (window.isVisible()) closeIfOpen();
    return window.result();
  }
  return window.exec();
}

// Moves a top-level window (frame included) inside the available area of
// its screen; a window larger than the area keeps its top-left corner in it.
inline void KeepInsideScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window.frameGeometry();
  QPoint topLeft = frame.topLeft();
  topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - frame.width())));
  topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - frame.height())));
  if (topLeft != frame.topLeft()) window.move(window.pos() + (topLeft - frame.topLeft()));
}

// Centres a window over the main window (unless it is the main window),
// inside the screen: a main window near the screen's edge would push it out.
inline void CentreOverMainWindow(QWidget& window) {
  if (QWidget* main = DialogParentWindow(); main && main != &window) {
    window.move(main->geometry().center() - window.rect().center());
    KeepInsideScreen(window);
  }
}
