#pragma once
// The program started on a sample recording for a screen test: its main
// window up, sounds off, the test's dialog service standing in for the
// system's boxes. Fixtures add their own hooks around it.

#include "screen_test.h"

#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QtTest/QTest>

#include <optional>

namespace screen {

class ProgramOnScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    session_.emplace(QStringList{TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm")}, false);
    ASSERT_TRUE(session_->Start());
    session_->Activate();
    Options.SoundsEnabled = false;
  }
  void TearDown() override {
    if (session_) session_->Finish();
  }

  // The main window on the screen and active, as the user finds it.
  TFormTrailvex& ActiveForm() {
    TFormTrailvex& form = session_->Form();
    EXPECT_TRUE(WaitExposed(&form));
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form, kHangMs));
    return form;
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

// The menu of the main window's menu bar that holds the command.
inline QMenu* MenuOf(TFormTrailvex& form, QAction* command) {
  for (QAction* title : form.menuBar()->actions())
    if (title->menu() && title->menu()->actions().contains(command)) return title->menu();
  return nullptr;
}

// The visible tool button of a command in the main window's bars, nullptr
// when none shows it.
inline QToolButton* ToolButtonOf(TFormTrailvex& form, const char* command) {
  QAction* action = form.Command(QString::fromLatin1(command));
  for (QToolButton* button : form.findChildren<QToolButton*>())
    if (button->defaultAction() == action && button->isVisible()) return button;
  return nullptr;
}

}  // namespace screen
