// A right click on a tool-bar control with its own right-click action, as
// the X server delivers it: the page counter opens only the fixed-axis
// dialog, "Animationsparameter" only its frame-rate menu; the main window's
// menu of bars opens neither beside them nor after them.

#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/presentation_commands.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "ui/smalldialogs/form_fixed_axis.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <optional>
#include "support/test_paths.h"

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

class ToolBarRightClickOnScreenTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    session_.emplace(QStringList{TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm")}, false);
    ASSERT_TRUE(session_->Start());
    session_->Activate();
    Options.SoundsEnabled = false;
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* menu = qobject_cast<QMenu*>(widget)) menu->close();
    if (session_) session_->Finish();
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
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

}  // namespace
