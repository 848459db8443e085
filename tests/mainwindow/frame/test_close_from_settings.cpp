// What the settings dialog's administration page asks of the main window:
// closing it (from inside the modal dialog only once the dialog is gone) and
// the flag that keeps the current user's record out of the old folders.

#include "mainwindow/frame/form_trailvex.h"
#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>

#include <optional>

namespace {

class CloseFromSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    guard_.emplace();
  }
  void TearDown() override {
    guard_.reset();
    MakeFree();
  }
  FakeDialogService dialogs_;
  std::optional<OptionsGuard> guard_;
};

TEST_F(CloseFromSettingsTest, TheMigrationFlagIsTheWindows) {
  TFormTrailvex form;
  EXPECT_FALSE(form.FoldersMigrated);
  MainWindow().SetFoldersMigrated(true);
  EXPECT_TRUE(form.FoldersMigrated);
  MainWindow().SetFoldersMigrated(false);
  EXPECT_FALSE(form.FoldersMigrated);
}

TEST_F(CloseFromSettingsTest, TheWindowClosesAsTheUserWouldClose) {
  TFormTrailvex form;
  form.show();
  int queries = 0;
  form.CloseQuery = [&] { return ++queries > 1; };  // the first close is refused
  MainWindow().CloseMainWindow();
  QApplication::processEvents();
  EXPECT_EQ(queries, 1);
  EXPECT_TRUE(form.isVisible());
  MainWindow().CloseMainWindow();
  QApplication::processEvents();
  EXPECT_EQ(queries, 2);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.ProgramEndRequested());
}

TEST_F(CloseFromSettingsTest, FromAModalDialogTheWindowClosesOnceTheDialogIsGone) {
  TFormTrailvex form;
  form.show();
  QDialog dialog(&form);
  dialog.setModal(true);
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  MainWindow().CloseMainWindow();
  QApplication::processEvents();
  EXPECT_TRUE(form.isVisible());
  dialog.done(QDialog::Rejected);
  QApplication::processEvents();
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
