// The drop-down menus of tool buttons and push buttons: a press opens the
// menu once. After Escape closed it, moves of the mouse with its button
// still held leave it closed; the next press opens it again.

#include "widgets/drop_down_menu.h"

#include "support/drop_down_presses.h"

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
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

// A menu bar too narrow for its menus drops the rest down from a button at
// its end: a press there opens that menu once too.
TEST(DropDownMenu, TheMenuBarsOwnButtonForMenusThatDoNotFitOpensOncePerPress) {
  QWidget window;
  auto* bar = new QMenuBar(&window);
  for (const char* title : {"&Datei", "&Bearbeiten", "&Ansicht", "&Analyse", "&Tools", "&Hilfe"})
    bar->addMenu(QString::fromUtf8(title))->addAction(QStringLiteral("Eintrag"));
  bar->setGeometry(0, 0, 120, 25);
  KeepMenuBarExtensionToOneMenuAPress(bar);
  window.resize(120, 60);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
  ASSERT_NE(extension, nullptr);
  ASSERT_TRUE(extension->isVisible());
  ASSERT_NE(extension->menu(), nullptr);
  const QPoint from = extension->rect().center();
  EXPECT_EQ(OpeningsWhileEscapeCloses(extension, extension->menu(), from, from + QPoint(2, -4)), 1);
  EXPECT_FALSE(extension->menu()->isVisible());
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

    EXPECT_EQ(OpeningsWhileEscapeCloses(button, menu, QPoint(20, 12), QPoint(40, 8)), 1);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(button->isDown());

    // A press that stays where it began opens the menu again.
    EXPECT_EQ(OpeningsWhileEscapeCloses(button, menu, QPoint(30, 12), QPoint(30, 12)), 1);
    EXPECT_FALSE(menu->isVisible());
  }
}

// A key that reaches a dialog while the menu of its focused button shows
// came from elsewhere than the keyboard. Return clicked that button, and a
// push button ran its menu again inside its first run, which then never
// ended: the press never returned and the dialog's loop hung below it.
TEST(DropDownMenu, AKeyReachingTheWindowWhileTheMenuShowsNeitherOpensItAgainNorDoesAnything) {
  const ButtonCase cases[] = {
      {"push button",
       [](QWidget* parent) -> QAbstractButton* { return new QPushButton(QStringLiteral("&Screenshot"), parent); }},
      {"tool button", [](QWidget* parent) -> QAbstractButton* { return new QToolButton(parent); }},
  };
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space}) {
    for (const ButtonCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " key " + std::to_string(key));
      QDialog window;
      window.resize(200, 80);
      auto* close = new QPushButton(QStringLiteral("&Abbruch"), &window);
      close->setGeometry(100, 10, 80, 25);
      close->setDefault(true);
      QAbstractButton* button = c.Make(&window);
      button->setGeometry(10, 10, 80, 25);
      auto* menu = new QMenu(&window);
      QAction* first = menu->addAction(QStringLiteral("...als PNG"));
      QAction* second = menu->addAction(QStringLiteral("...in Zwischenablage kopieren"));
      int firstTaken = 0;
      int secondTaken = 0;
      QObject::connect(first, &QAction::triggered, [&firstTaken] { ++firstTaken; });
      QObject::connect(second, &QAction::triggered, [&secondTaken] { ++secondTaken; });
      SetDropDownMenu(button, menu);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      button->setFocus();

      EXPECT_EQ(OpeningsWhileAKeyReachesTheWindow(button, menu, key, second), 1);
      EXPECT_EQ(firstTaken, 0);
      EXPECT_EQ(secondTaken, 1);
      EXPECT_FALSE(menu->isVisible());
      EXPECT_TRUE(window.isVisible());
      EXPECT_EQ(window.result(), 0);

      // Once the menu closed, the window takes keys again.
      QTest::keyClick(&window, Qt::Key_Escape);
      EXPECT_FALSE(window.isVisible());
    }
  }
}

}  // namespace
