// The tour entry page's OK goes through the main window's axis toggle: the
// axis stays as it was, the page division and paging are reset.

#include "mainwindow/frame/form_trailvex.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "tourdb/window/tour_entry_page.h"

#include <gtest/gtest.h>
#include <QPushButton>

#include <memory>
#include <optional>

namespace {

class TourEntryAxisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    guard_.emplace();
    form_ = std::make_unique<TFormTrailvex>();
    Options.RecordingLoaded = false;
    Options.TimeAxis = false;
    // The paging values differ from what a reset leaves (3 against 0, 2 against 1, true against
    // false), so a reset is visible in each of the three options.
    Options.PagesActive = true;
    Options.PageCount = 3;
    Options.CurrentPage = 2;
    form_->FixedAxisKm = 0;
  }
  void TearDown() override {
    // Reverse order of SetUp: the form goes before the options and the model.
    form_.reset();
    guard_.reset();
    MakeFree();
  }
  // Uses an entry page without the database window around it. click() runs the handler before it
  // returns, so the options can be checked at once.
  void ClickOk() {
    TTourEntryPage page;
    page.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
  }

  FakeDialogService dialogs_;
  std::unique_ptr<TFormTrailvex> form_;
  std::optional<OptionsGuard> guard_;
};

TEST_F(TourEntryAxisTest, OkResetsThePagesAndKeepsTheAxis) {
  form_->EnableCommand(QStringLiteral("SpeedItem18"), true);
  ClickOk();
  EXPECT_FALSE(Options.TimeAxis);
  EXPECT_EQ(Options.PageCount, 0);
  EXPECT_EQ(Options.CurrentPage, 1);
  EXPECT_FALSE(Options.PagesActive);
}

// With SpeedItem18 disabled the paging reset does not happen, so PageCount keeps its 3.
TEST_F(TourEntryAxisTest, WithTheAxisSwitchOffTheAxisFlagIsPutBack) {
  form_->EnableCommand(QStringLiteral("SpeedItem18"), false);
  ClickOk();
  EXPECT_FALSE(Options.TimeAxis);
  EXPECT_EQ(Options.PageCount, 3);
}

}  // namespace
