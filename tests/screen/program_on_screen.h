#pragma once
// The program started on a sample recording for a screen test: its main
// window up, sounds off, the test's dialog service standing in for the
// system's boxes. Fixtures add their own hooks around it.

#include "screen_test.h"

#include "mainwindow/app/program_session.h"
#include "model/options.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"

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

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

}  // namespace screen
