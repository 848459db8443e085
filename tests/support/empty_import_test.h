#pragma once
// A fixture for tests of what follows an import: a fresh and empty recording
// model with an empty import buffer (ImportLastSample -1); after each test
// the model emptied again and the settings and ImportLastSample restored.

#include "model/make_free.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>

#include <optional>

class EmptyImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    savedImportLast_ = ImportLastSample;
    MakeFree();
    ImportLastSample = -1;
  }
  void TearDown() override {
    MakeFree();
    settings_.reset();
    ImportLastSample = savedImportLast_;
  }

 private:
  std::optional<OptionsGuard> settings_;
  int savedImportLast_ = -1;
};
