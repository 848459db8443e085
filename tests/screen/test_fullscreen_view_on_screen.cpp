// The full-screen view of the chart outside a presentation, as a user works
// it: the right button opens its menu over the view, which stays; a left
// click stays too; only a key closes it, and no menu is left behind.

#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/fullscreen_window.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include "support/test_paths.h"

namespace {

using screen::Exposed;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;

// Plays one user session as a chain of steps, each holding back its action until its condition is
// met. The conditions look up the view and its menu among the application's open windows, and the
// actions note what they saw in local flags that the expectations read once the chain has ended.
// The lookup here yields the first visible menu, or null when there is none, so it can prove both
// that a menu is open and that none is left.
QMenu* ShownMenu() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) return menu;
  return nullptr;
}

class FullscreenViewOnScreenTest : public screen::ScreenTest {
 protected:
  // Fixture members outlive the session, which is local to the test body.
  TemporaryHome home_;
  FakeDialogService dialogs_;
};

TEST_F(FullscreenViewOnScreenTest, OnlyAKeyClosesTheViewAndItsMenuGoesWithIt) {
  ASSERT_TRUE(home_.isValid());
  ProgramSession session({TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm")}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  TFormTrailvex& form = session.Form();
  ASSERT_TRUE(Options.RecordingLoaded);
  Options.SoundsEnabled = false;
  TFullscreen* view = nullptr;
  QWidget* picture = nullptr;
  // Both start false, so a chain that stops early fails these expectations too; the name of the
  // pending step tells the real cause.
  bool openAfterMenu = false, openAfterClick = false;
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen", [&] { return Exposed(&form); },
          [&] { form.Command(QStringLiteral("Vollbildansicht1"))->trigger(); })
      .Then(
          "the full-screen view on the screen",
          [&] {
            view = ShownWindow<TFullscreen>();
            if (!Exposed(view)) return false;
            picture = view->findChild<QWidget*>(QStringLiteral("Image1"));
            return picture && picture->isVisible();
          },
          [&] { UserClick(picture, Qt::RightButton); })
      .Then(
          "its menu open", [&] { return ShownMenu() == view->PopupMenu1; },
          [&] {
            openAfterMenu = view->isVisible();
            // Sent to the menu, because a key reaching the view would close it before the left
            // click is tried.
            UserKey(view->PopupMenu1, Qt::Key_Escape);
          })
      .Then(
          "its menu closed", [&] { return !ShownMenu(); },
          [&] {
            UserClick(picture, Qt::LeftButton);
            openAfterClick = view->isVisible();
            // If the click already closed the view, no key is sent; the last step's condition then
            // holds at once and the flag reports the failure.
            if (openAfterClick) UserKey(view, Qt::Key_A);
          })
      .Then("the view closed by a key", [&] { return !ShownWindow<TFullscreen>(); })
      .OnGiveUp([] {
        if (QMenu* menu = ShownMenu()) menu->close();
      });
  steps.Run();
  // Not fatal, so that the session is still finished after a failed step.
  EXPECT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  EXPECT_TRUE(openAfterMenu) << "the right button closed the view";
  EXPECT_TRUE(openAfterClick) << "a left click closed the view";
  EXPECT_EQ(ShownMenu(), nullptr) << "a menu floats over the main window";
  session.Finish();
}

}  // namespace
