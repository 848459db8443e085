#pragma once
// A press on a button that drops a menu down, four moves with the mouse
// button held and the release, while the user closes the menu by Escape
// each time it shows.

#include <QAbstractButton>
#include <QMenu>
#include <QObject>
#include <QPoint>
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
