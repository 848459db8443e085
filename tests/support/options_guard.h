#pragma once
// Saves the global Options and LooseSettings when made and puts them back
// when it goes, so that a test may change any setting freely.
//
// In a fixture that must save them at a given point of SetUp (after
// AllocateRecordingModel(), say) and restore them at a given point of
// TearDown, hold it in a std::optional: emplace() to save, reset() to restore.

#include "model/options.h"

class OptionsGuard {
 public:
  OptionsGuard() : options_(Options), looseSettings_(LooseSettings) {}
  ~OptionsGuard() {
    Options = options_;
    LooseSettings = looseSettings_;
  }
  OptionsGuard(const OptionsGuard&) = delete;
  OptionsGuard& operator=(const OptionsGuard&) = delete;

  // The Options as they were when the guard was made.
  const TOptions& SavedOptions() const { return options_; }

 private:
  TOptions options_;
  TLooseSettings looseSettings_;
};
