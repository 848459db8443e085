#pragma once
// A fixture for tests that read or write recordings: decimal comma, a fresh
// and empty recording model, and after each test the model emptied again,
// the settings restored and the profile save state back at its start.

#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>

#include <optional>

class EmptyRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    AllocateRecordingModel();
    settings_.emplace();
    MakeFree();
  }
  void TearDown() override {
    MakeFree();
    settings_.reset();
    ProfileSaveMode = 1;
    ProfileSaveAborted = false;
  }

  // The Options as they were before the test.
  const TOptions& SavedOptions() const { return settings_->SavedOptions(); }

 private:
  std::optional<OptionsGuard> settings_;
};
