// A right click on a tool-bar control with its own right-click action, as
// the X server delivers it: the page counter opens only the fixed-axis
// dialog, "Animationsparameter" only its frame-rate menu; the main window's
// menu of bars opens neither beside them nor after them.

#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/presentation_commands.h"
#include "model/options.h"
#include "ui/smalldialogs/form_fixed_axis.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>


namespace {

using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;

// The menus on the screen, by object name.
QStringList OpenMenus() {
  QStringList open;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
      open << (menu->objectName().isEmpty() ? QStringLiteral("(unnamed)") : menu->objectName());
  return open;
}

class ToolBarRightClickOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(widget)) menu->close();
    screen::ProgramOnScreenTest::TearDown();
  }
};

TEST_F(ToolBarRightClickOnScreenTest, ThePageCounterOpensOnlyTheFixedAxisDialog) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  ASSERT_TRUE(Options.RecordingLoaded);
  QStringList menusWithDialog;
  UserSteps steps;
  steps
      .Then(
          "the page counter on the screen", [&form] { return form.Speedbar2->isVisible(); },
          [&form] { UserClick(form.Speedbar2, Qt::RightButton); })
      .Then(
          "the fixed-axis dialog open", [] { return ShownWindow<TFormFixedAxis>() != nullptr; },
          [&menusWithDialog] {
            menusWithDialog = OpenMenus();
            UserKey(ShownWindow<TFormFixedAxis>(), Qt::Key_Escape);
          })
      .Then("the dialog closed", [] { return ShownWindow<TFormFixedAxis>() == nullptr; });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  // What would open after the dialog has had its events.
  screen::Pump(300);
  EXPECT_EQ(menusWithDialog, QStringList());
  EXPECT_EQ(OpenMenus(), QStringList()) << "a menu opened after the dialog";
}

TEST_F(ToolBarRightClickOnScreenTest, AnimationsparameterOpensOnlyTheFrameRateMenu) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  QToolButton* button = AnimationParameterButton(form);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(screen::PumpUntil([button] { return button->isVisible(); }));
  UserClick(button, Qt::RightButton);
  ASSERT_TRUE(screen::PumpUntil([] { return !OpenMenus().isEmpty(); }));
  screen::Pump(300);
  EXPECT_EQ(OpenMenus(), QStringList{QStringLiteral("PopupMenu5")});
}

// The frame-rate menu carries its navy margin with "Frameratefaktor (n)"
// written upwards in white: the factor in force, read again at each opening.
TEST_F(ToolBarRightClickOnScreenTest, TheFrameRateMenuNamesTheFactorInItsNavyMargin) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  QToolButton* button = AnimationParameterButton(form);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(screen::PumpUntil([button] { return button->isVisible(); }));
  QMenu* menu = form.Surface(QStringLiteral("PopupMenu5"));
  ASSERT_NE(menu, nullptr);
  const int band = 25;

  // The margin's pixels as the screen shows them, for one factor.
  const auto margin = [&](int rate) {
    Options.FrameRate = rate;
    UserClick(button, Qt::RightButton);
    EXPECT_TRUE(screen::PumpUntil([menu] { return menu->isVisible(); }));
    EXPECT_TRUE(screen::WaitExposed(menu));
    EXPECT_TRUE(screen::WaitForRepaint(menu));
    const QImage shown = screen::ShownPixels(menu, QRect(0, 0, band, menu->height()));
    EXPECT_EQ(menu->title(), QStringLiteral("Frameratefaktor (%1)").arg(rate));
    // The items begin right of the margin.
    for (QAction* item : menu->actions())
      if (item->isVisible()) EXPECT_GE(menu->actionGeometry(item).left(), band) << item->text().toStdString();
    menu->hide();
    QCoreApplication::processEvents();
    return shown;
  };
  const QImage slow = margin(-35);
  const QImage fast = margin(20);
  for (const QImage* shown : {&slow, &fast}) {
    int navy = 0;
    int white = 0;
    for (int y = 0; y < shown->height(); ++y)
      for (int x = 2; x < band - 2; ++x) {
        const QRgb pixel = shown->pixel(x, y);
        navy += qBlue(pixel) > qRed(pixel) + 60 && qBlue(pixel) > qGreen(pixel) + 40;
        white += qRed(pixel) > 220 && qGreen(pixel) > 220 && qBlue(pixel) > 220;
      }
    const int all = shown->height() * (band - 4);
    EXPECT_GT(navy, all / 2) << "the margin is not navy";
    // The words "Frameratefaktor (…)" in white.
    EXPECT_GT(white, 100) << "no text in the margin";
  }
  // The number in the margin follows the factor.
  EXPECT_GT(screen::ChangedPixels(slow, fast), 10);
}

}  // namespace
