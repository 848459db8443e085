// The main window over two runs on the screen: a tool bar left floating is
// back where it was, visible, in the next run.

#include "screen_test.h"

#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"

#include <QAction>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <optional>

namespace {

using screen::PumpUntil;
using screen::ShownPixels;

class MainWindowOnScreenTest : public screen::ScreenTest {
 protected:
  TemporaryHome home_;
  FakeDialogService dialogs_;
};

TEST_F(MainWindowOnScreenTest, AFloatingToolBarIsBackInTheNextRun) {
  ASSERT_TRUE(home_.isValid());
  QRect floated;
  {
    ProgramSession first({}, false);
    ASSERT_TRUE(first.Start());
    first.Activate();
    TFormTrailvex& form = first.Form();
    ASSERT_TRUE(screen::WaitExposed(&form));
    ASSERT_FALSE(form.SpeedBar3->isHidden());
    ASSERT_EQ(form.toolBarArea(form.SpeedBar3), Qt::RightToolBarArea);
    // "Toolbar verankern": the bar floats beside the values bar.
    QAction* anchor = form.Command(QStringLiteral("Toolbarpositionieren1"));
    ASSERT_NE(anchor, nullptr);
    anchor->trigger();
    ASSERT_TRUE(PumpUntil([&form] { return form.Toolbar->isWindow() && form.Toolbar->isVisible(); }));
    ASSERT_TRUE(screen::WaitExposed(form.Toolbar));
    ASSERT_TRUE(screen::WaitForRepaint(form.Toolbar));
    // Usable: its first buttons lie inside the narrow window.
    int inside = 0;
    for (QToolButton* button : form.Toolbar->findChildren<QToolButton*>())
      if (button->isVisible() && form.Toolbar->rect().contains(button->geometry())) ++inside;
    EXPECT_GE(inside, 3);
    floated = form.Toolbar->geometry();
    first.Finish();
  }
  ProgramSession second({}, false);
  ASSERT_TRUE(second.Start());
  second.Activate();
  TFormTrailvex& form = second.Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  // Floating and shown again, or never: a bar that stays docked fails here.
  ASSERT_TRUE(PumpUntil([&form] { return form.Toolbar->isWindow() && form.Toolbar->isVisible(); }));
  ASSERT_TRUE(screen::WaitExposed(form.Toolbar));
  ASSERT_TRUE(screen::WaitForRepaint(form.Toolbar));
  // Anchored again by the values bar: its size and height as left.
  EXPECT_EQ(form.Toolbar->size(), floated.size());
  EXPECT_EQ(form.Toolbar->geometry().top(), floated.top());
  // Its buttons are on the screen: more than one colour where the bar is.
  const QImage shown = ShownPixels(form.Toolbar);
  QSet<QRgb> colours;
  for (int y = 0; y < shown.height(); y += 2)
    for (int x = 0; x < shown.width(); x += 2) colours.insert(shown.pixel(x, y));
  EXPECT_GT(colours.size(), 3);
  second.Finish();
}

// "User: Master" stands at the right end of the menu bar, clear of "?".
TEST_F(MainWindowOnScreenTest, TheUserItemStandsAtTheRightEndOfTheMenuBar) {
  ASSERT_TRUE(home_.isValid());
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  TFormTrailvex& form = session.Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  ASSERT_TRUE(screen::WaitForRepaint(&form));
  QAction* user = form.Command(QStringLiteral("Master1"));
  QAction* help = form.Command(QStringLiteral("Hilfe1"));
  ASSERT_NE(user, nullptr);
  ASSERT_NE(help, nullptr);
  // "Usernamen anzeigen", as the settings dialog applies it.
  Options.ShowUserName = true;
  form.SetCommandVisible(QStringLiteral("Master1"), true);
  ASSERT_TRUE(screen::WaitForRepaint(&form));
  // Each item where the menu bar, or the button in its corner, draws it.
  const auto placed = [&form](QAction* action) {
    for (QMenuBar* bar : form.findChildren<QMenuBar*>())
      if (bar->isVisible() && bar->actions().contains(action)) {
        const QRect rect = bar->actionGeometry(action);
        return QRect(bar->mapTo(&form, rect.topLeft()), rect.size());
      }
    for (QToolButton* button : form.menuBar()->findChildren<QToolButton*>())
      if (button->isVisible() && button->defaultAction() == action)
        return QRect(button->mapTo(&form, QPoint(0, 0)), button->size());
    return QRect();
  };
  const QRect userRect = placed(user);
  const QRect helpRect = placed(help);
  ASSERT_FALSE(userRect.isEmpty());
  ASSERT_FALSE(helpRect.isEmpty());
  const QRect bar(form.menuBar()->mapTo(&form, QPoint(0, 0)), form.menuBar()->size());
  EXPECT_GE(userRect.right(), bar.right() - 12) << userRect.right() << " in a bar to " << bar.right();
  EXPECT_GT(userRect.left(), helpRect.right() + 100);
  // On the bar's line, inside the window.
  EXPECT_GE(userRect.center().y(), bar.top());
  EXPECT_LE(userRect.center().y(), bar.bottom());
  EXPECT_TRUE(form.rect().contains(userRect)) << userRect.x() << "," << userRect.y() << " " << userRect.width() << "x"
                                              << userRect.height();
  // Without "Usernamen anzeigen" the item is not shown at all.
  form.SetCommandVisible(QStringLiteral("Master1"), false);
  ASSERT_TRUE(screen::WaitForRepaint(&form));
  EXPECT_TRUE(placed(user).isEmpty());
  session.Finish();
}

}  // namespace
