#pragma once
// Running a modal window so that tests can take it over. With a show hook
// set, the window is shown without waiting and handed to the hook; when the
// hook leaves it open, CloseIfOpen closes it. Without a hook it runs
// modally. Returns the window's result either way.

#include "platform/dialog_service.h"

#include <QRect>
#include <QWidget>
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

// Centres a window over the main window (unless it is the main window).
inline void CentreOverMainWindow(QWidget& window) {
  if (QWidget* main = DialogParentWindow(); main && main != &window)
    window.move(main->geometry().center() - window.rect().center());
}
