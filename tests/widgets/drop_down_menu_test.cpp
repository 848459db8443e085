// The drop-down menus of tool buttons and push buttons: a press opens the
// menu once. After Escape closed it, moves of the mouse with its button
// still held leave it closed; the next press opens it again.

#include "widgets/drop_down_menu.h"

#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <functional>

namespace {

struct ButtonCase {
  const char* Name;
  std::function<QAbstractButton*(QWidget*)> Make;
};

// A press at from, moves to to with the button held, and the release there.
// The menu's own loop runs inside the press, so the press comes from a zero
// timer; true once the button was let go (bounded generously).
bool PressMoveRelease(QAbstractButton* button, QPoint from, QPoint to) {
  bool letGo = false;
  QTimer::singleShot(0, button, [&letGo, button, from, to] {
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(button, from + (to - from) * step / 4);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, to);
    letGo = true;
  });
  return QTest::qWaitFor([&letGo] { return letGo; }, 240000);
}

TEST(DropDownMenu, OpensOncePerPressWhereEscapeClosedItWhileTheButtonIsHeld) {
  const ButtonCase cases[] = {
      {"tool button", [](QWidget* parent) -> QAbstractButton* { return new QToolButton(parent); }},
      {"push button",
       [](QWidget* parent) -> QAbstractButton* { return new QPushButton(QStringLiteral("Sn"), parent); }},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.Name);
    QWidget window;
    QAbstractButton* button = c.Make(&window);
    button->setGeometry(10, 10, 80, 25);
    auto* menu = new QMenu(&window);
    menu->addAction(QStringLiteral("Snapshotzuweisungen löschen"));
    SetDropDownMenu(button, menu);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    int openings = 0;
    QObject::connect(menu, &QMenu::aboutToShow, [&openings] { ++openings; });
    // Each time the menu shows, the user presses Escape.
    QTimer escape;
    QObject::connect(&escape, &QTimer::timeout, [menu] {
      if (menu->isVisible()) QTest::keyClick(menu, Qt::Key_Escape);
    });
    escape.start(10);

    ASSERT_TRUE(PressMoveRelease(button, QPoint(20, 12), QPoint(40, 8)));
    EXPECT_EQ(openings, 1);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(button->isDown());

    // A press that stays where it began opens the menu again.
    ASSERT_TRUE(PressMoveRelease(button, QPoint(30, 12), QPoint(30, 12)));
    EXPECT_EQ(openings, 2);
    EXPECT_FALSE(menu->isVisible());
  }
}

}  // namespace
