// The separator lines of the main window's menus as the screen shows them:
// on every tab the main menu "Diagramm" draws as many lines as the tab
// bar's right-click menu, and begins with its first item where any menu
// does.

#include "menu_lines.h"
#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/frame/form_trailvex.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>


namespace {

using screen::UserClick;

void ClosePopups() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    QCoreApplication::processEvents();
  }
}

class MenuLinesOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void TearDown() override {
    ClosePopups();
    screen::ProgramOnScreenTest::TearDown();
  }

  // Opens the menu the way a user does and waits until the screen shows it.
  static QMenu* Opened(QMenu* menu, const std::function<void()>& open) {
    open();
    if (!screen::PumpUntil([menu] { return menu->isVisible(); }) || !screen::WaitExposed(menu)) return nullptr;
    screen::WaitForRepaint(menu);
    return menu;
  }

};

// The separators each menu shows on a tab, by the visibility tables of the
// year charts: both menus alike.
struct TabCase {
  int Tab;
  const char* Name;
  int Lines;
};

TEST_F(MenuLinesOnScreenTest, TheDiagramMenuDrawsTheLinesOfTheTabBarsMenu) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  QTabBar* tabs = form.TabSet1;
  ASSERT_NE(tabs, nullptr);
  QMenu* main = form.Surface(QStringLiteral("Diagramme1"));
  QMenu* popup = form.Surface(QStringLiteral("PopupMenu3"));
  ASSERT_TRUE(main && popup);
  QAction* title = main->menuAction();
  // Each tab from the one before it, the profile's tab first and a chart
  // tab again at the end.
  const TabCase cases[] = {{0, "Höhenprofil", 2},  {1, "Jahresbilanz", 5}, {2, "Monatsbilanz", 5},
                           {3, "Tagesdetails", 5}, {1, "Jahresbilanz", 5}, {0, "Höhenprofil", 2}};
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UserClick(tabs, Qt::LeftButton, tabs->tabRect(c.Tab).center());
    ASSERT_TRUE(screen::PumpUntil([&] { return tabs->currentIndex() == c.Tab; }));
    ASSERT_EQ(tabs->tabText(c.Tab), QString::fromUtf8(c.Name));

    ASSERT_TRUE(Opened(main, [&] {
      UserClick(form.menuBar(), Qt::LeftButton, form.menuBar()->actionGeometry(title).center());
    }));
    const screen::MenuLines mainLines = screen::ReadMenuLines(main);
    // A menu that begins with an item keeps the look of any menu: its first
    // item stands where a plain menu's does.
    QAction* first = nullptr;
    for (QAction* action : main->actions())
      if (!first && action->isVisible()) first = action;
    ASSERT_NE(first, nullptr);
    ASSERT_FALSE(first->isSeparator());
    QMenu plain;
    plain.addAction(QStringLiteral("Jahr wählen"));
    EXPECT_EQ(main->actionGeometry(first).top(), plain.actionGeometry(plain.actions().first()).top());
    ClosePopups();

    ASSERT_TRUE(Opened(popup, [&] { UserClick(tabs, Qt::RightButton, tabs->tabRect(c.Tab).center()); }));
    const screen::MenuLines popupLines = screen::ReadMenuLines(popup);
    ClosePopups();

    EXPECT_EQ(mainLines.Own, c.Lines);
    EXPECT_EQ(mainLines.Drawn, c.Lines);
    EXPECT_EQ(popupLines.Own, c.Lines);
    EXPECT_EQ(popupLines.Drawn, c.Lines);
    EXPECT_EQ(mainLines.Leading, mainLines.LeadingDrawn);
    EXPECT_EQ(popupLines.Leading, popupLines.LeadingDrawn);
  }
}

}  // namespace
