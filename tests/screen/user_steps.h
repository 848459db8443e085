#pragma once
// A user at the screen: clicks, keys and the window manager's close go
// through the window system, as the X server hands them to the program, so
// that a window blocked by a modal one ignores them exactly as it would for
// a person. UserSteps plays a list of steps from the event loop, each when
// the screen is ready for it, also inside the modal loops the steps open.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace screen {

// A mouse click at pos of widget (its centre when pos is null), with the
// keys held, delivered to the top-level window as the window system
// delivers it.
inline void UserClick(QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint pos = QPoint(),
                      Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QWidget* window = widget->window();
  if (pos.isNull()) pos = widget->rect().center();
  QTest::mouseClick(window->windowHandle(), button, keys, widget->mapTo(window, pos));
}

// A mouse button pressed, moved in four steps and released over widget,
// with the keys held.
inline void UserDrag(QWidget* widget, QPoint from, QPoint to, Qt::KeyboardModifiers keys) {
  QWindow* window = widget->window()->windowHandle();
  const auto at = [widget](QPoint pos) { return widget->mapTo(widget->window(), pos); };
  QTest::mousePress(window, Qt::LeftButton, keys, at(from));
  for (int step = 1; step <= 4; ++step) QTest::mouseMove(window, at(from + (to - from) * step / 4));
  QTest::mouseRelease(window, Qt::LeftButton, keys, at(to));
}

// A key press and release in the top-level window of widget.
inline void UserKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(widget->window()->windowHandle(), key, modifiers);
}

// The window manager's close button: WM_DELETE_WINDOW sent to the window
// through the X server.
inline void WindowManagerClose(QWidget* widget) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return;
  xcb_connection_t* connection = x11->connection();
  auto atom = [connection](const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
  };
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = xcb_window_t(widget->window()->winId());
  event.type = atom("WM_PROTOCOLS");
  event.data.data32[0] = atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  xcb_flush(connection);
}

// Runs the event loop until done() holds; false when it never did within
// a bound far beyond any wait on a busy machine (four minutes).
template <class Done>
bool WaitUntil(Done done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 240000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

// The visible top-level widget of type T, nullptr when none is shown.
template <class T>
T* ShownWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<T*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

// Steps played from the event loop: each waits until its condition holds,
// then acts. The act runs from its own zero timer, so an act that opens a
// modal window does not stop the later steps. A run that never reaches its
// end (a window that ignores the user) is ended after a generous bound by
// closing every window, and Pending() names the step that never came.
class UserSteps {
 public:
  UserSteps& Then(std::string name, std::function<bool()> ready, std::function<void()> act = {}) {
    steps_.push_back({std::move(name), std::move(ready), std::move(act)});
    return *this;
  }

  // What else ends a run that never reached its end (besides closing every
  // window), called on every poll once the bound was reached.
  UserSteps& OnGiveUp(std::function<void()> giveUp) {
    giveUp_ = std::move(giveUp);
    return *this;
  }

  // Starts the steps; they run in whatever event loop runs next.
  void Start() {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start(20);
  }
  // Runs the event loop until every step has acted (or the bound ended it).
  bool Run() {
    if (!poll_.isActive()) Start();
    while (!Finished()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return Done();
  }

  bool Done() const { return next_ >= steps_.size(); }
  bool Finished() const { return Done() || givenUp_; }
  std::string Pending() const { return Done() ? std::string("none") : steps_[next_].name; }

 private:
  struct Step {
    std::string name;
    std::function<bool()> ready;
    std::function<void()> act;
  };

  void Poll() {
    if (Done()) {
      poll_.stop();
      return;
    }
    // About four minutes of polls: far beyond any step on a busy machine.
    if (givenUp_ || ++polls_ > 12000) {
      givenUp_ = true;
      if (giveUp_) giveUp_();
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible()) continue;
        if (auto* dialog = qobject_cast<QDialog*>(widget))
          dialog->reject();
        else
          widget->close();
      }
      return;
    }
    Step& step = steps_[next_];
    if (!step.ready()) return;
    ++next_;
    if (step.act) QTimer::singleShot(0, step.act);
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int polls_ = 0;
  bool givenUp_ = false;
  std::function<void()> giveUp_;
  QTimer poll_;
};

}  // namespace screen
