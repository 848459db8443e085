// The drop-down menus of tool buttons and push buttons: a press opens the
// menu once. After Escape closed it, moves of the mouse with its button
// still held leave it closed; the next press opens it again.

#include "widgets/drop_down_menu.h"

#include "support/drop_down_presses.h"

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

    EXPECT_EQ(OpeningsWhileEscapeCloses(button, menu, QPoint(20, 12), QPoint(40, 8)), 1);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(button->isDown());

    // A press that stays where it began opens the menu again.
    EXPECT_EQ(OpeningsWhileEscapeCloses(button, menu, QPoint(30, 12), QPoint(30, 12)), 1);
    EXPECT_FALSE(menu->isVisible());
  }
}

}  // namespace
