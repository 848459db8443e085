// The program end that the users file asks for after its message: the main
// window closes and the event loop is asked to stop.

#include "mainwindow/frame/form_trailvex.h"
#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ProgramEnd, TheMainWindowClosesWhenTheProgramIsToEnd) {
  AllocateRecordingModel();
  std::optional<OptionsGuard> guard;
  guard.emplace();
  FakeDialogService dialogs;
  {
    TFormTrailvex form;
    form.show();
    ASSERT_TRUE(form.isVisible());
    EXPECT_FALSE(form.ProgramEndRequested());
    MainWindow().EndProgram();  // the window answers the services itself
    EXPECT_TRUE(form.ProgramEndRequested());
    EXPECT_FALSE(form.isVisible());
  }
  guard.reset();
  MakeFree();
}

}  // namespace
