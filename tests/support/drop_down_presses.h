#pragma once
// A press on a button that drops a menu down, four moves with the mouse
// button held and the release, while the user closes the menu by Escape
// each time it shows.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWindow>
#include <QTimer>
#include <QtTest/QTest>

// How often the menu showed during the press; -1 when the button was never
// let go (bounded generously). The menu's own loop runs inside the press, so
// the press comes from a zero timer.
inline int OpeningsWhileEscapeCloses(QAbstractButton* button, QMenu* menu, QPoint from, QPoint to) {
  int openings = 0;
  const QMetaObject::Connection counting = QObject::connect(menu, &QMenu::aboutToShow, [&openings] { ++openings; });
  QTimer escape;
  QObject::connect(&escape, &QTimer::timeout, [menu] {
    if (menu->isVisible()) QTest::keyClick(menu, Qt::Key_Escape);
  });
  escape.start(10);
  bool letGo = false;
  QTimer::singleShot(0, button, [&letGo, button, from, to] {
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(button, from + (to - from) * step / 4);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, to);
    letGo = true;
  });
  const bool done = QTest::qWaitFor([&letGo] { return letGo; }, 240000);
  QObject::disconnect(counting);
  return done ? openings : -1;
}

// A press on a button that drops a menu down, while a key reaches the
// button's window from elsewhere than the keyboard as the menu shows (the
// web map hands the keys it does not use back to its window, late); then
// the user picks `pick` from the menu and the button is let go. Returns how
// often the menu showed; -1 when the press never returned. A menu run again
// inside its own first run never ends that first run: it is ended here, with
// every loop, so that the tests after this one still run.
inline int OpeningsWhileAKeyReachesTheWindow(QAbstractButton* button, QMenu* menu, Qt::Key key, QAction* pick) {
  int openings = 0;
  const QMetaObject::Connection counting = QObject::connect(menu, &QMenu::aboutToShow, [&openings] { ++openings; });
  bool keySent = false;
  bool picked = false;
  bool returned = false;
  bool stuck = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (menu->isVisible() && !keySent) {
      keySent = true;
      // Each step from a zero timer of its own, as the window system's
      // events come: the menu's loops run inside them.
      QTimer::singleShot(0, button->window(), [window = button->window(), key] {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
      });
    } else if (menu->isVisible() && keySent && !picked) {
      picked = true;
      QTimer::singleShot(0, menu, [menu, pick] {
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(pick).center());
      });
    } else if (picked && !menu->isVisible() && !returned && openings > 1 && !stuck) {
      stuck = true;
      QCoreApplication::exit();
    }
  });
  user.start(10);
  // Through the window system, as a user's press comes.
  QTimer::singleShot(0, button, [&returned, button] {
    QPointer<QWindow> window = button->window()->windowHandle();
    const QPoint at = button->mapTo(button->window(), button->rect().center());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    if (window) QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    returned = true;
  });
  const bool done = QTest::qWaitFor([&returned] { return returned; }, 240000);
  user.stop();
  QObject::disconnect(counting);
  if (stuck) {
    // Every loop run after exit() ends at once until the application's own
    // loop has run and ended.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
  }
  return done && !stuck ? openings : -1;
}
