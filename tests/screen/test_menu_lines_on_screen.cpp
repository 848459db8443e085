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

#include <cstdlib>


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

namespace {

// The "Tools" menu as the user opens it from the menu bar. A user without
// an evaluation program (every new user) does not see its item nor the line
// under it: the menu begins with "Bergleistungskalkulator…" where a plain
// menu's first item stands, and draws the one line above the web items.
// Once an evaluation program is set, its item heads the menu with the line
// under it.
TEST_F(MenuLinesOnScreenTest, TheToolsMenuHidesTheEvaluationProgramWithItsLine) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  QMenu* tools = form.Surface(QStringLiteral("Tools1"));
  QAction* evaluator = form.Command(QStringLiteral("ExternesAuswertungsprogramm1"));
  QAction* calculator = form.Command(QStringLiteral("Leistungskalkulator1"));
  QAction* visit = form.Command(QStringLiteral("BesucheGPSies1"));
  ASSERT_TRUE(tools && evaluator && calculator && visit);
  ASSERT_TRUE(Options.ExternalEvaluator.size() <= 3) << Options.ExternalEvaluator.toStdString();
  ASSERT_FALSE(evaluator->isVisible());
  const auto open = [&] {
    return Opened(tools, [&] {
      UserClick(form.menuBar(), Qt::LeftButton, form.menuBar()->actionGeometry(tools->menuAction()).center());
    });
  };

  ASSERT_TRUE(open());
  screen::MenuLines lines = screen::ReadMenuLines(tools);
  if (const char* folder = std::getenv("TRAILVEX_SCREEN_SHOTS"))
    screen::ShownPixels(tools).save(QString::fromLocal8Bit(folder) + QStringLiteral("/tools-menu.png"));
  QMenu plain;
  plain.addAction(QStringLiteral("Bergleistungskalkulator..."));
  EXPECT_EQ(tools->actionGeometry(calculator).top(), plain.actionGeometry(plain.actions().first()).top());
  EXPECT_FALSE(lines.LeadingDrawn) << "a line above \"Bergleistungskalkulator...\"";
  EXPECT_EQ(lines.Drawn, 1);
  EXPECT_EQ(lines.Drawn, screen::LinesToDraw(tools).Lines);
  // The one line stands between the calculators and the web items.
  ASSERT_EQ(lines.Rows.size(), 1);
  EXPECT_LT(lines.Rows.first(), tools->actionGeometry(visit).top());
  EXPECT_GT(lines.Rows.first(), tools->actionGeometry(calculator).bottom());
  ClosePopups();

  // Shown as the settings show it for a user with an evaluation program.
  evaluator->setVisible(true);
  ASSERT_TRUE(open());
  lines = screen::ReadMenuLines(tools);
  EXPECT_FALSE(lines.LeadingDrawn);
  EXPECT_EQ(lines.Drawn, 2);
  EXPECT_EQ(lines.Drawn, screen::LinesToDraw(tools).Lines);
  ASSERT_EQ(lines.Rows.size(), 2);
  EXPECT_GT(lines.Rows.first(), tools->actionGeometry(evaluator).bottom());
  EXPECT_LT(lines.Rows.first(), tools->actionGeometry(calculator).top());
  ClosePopups();
}

}  // namespace
