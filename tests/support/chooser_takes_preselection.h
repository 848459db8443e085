#pragma once
// The program's track chooser answered by a user who takes what it
// preselects.

#include "formats/track_chooser_window.h"

// The track chooser answers "OK" with what it preselects, as a user who
// takes the proposal would, for as long as the object lives; Shown counts
// the times it was shown.
class ChooserTakesPreselection {
 public:
  ChooserTakesPreselection() {
    SetTrackChooserHook([this](TFormGPSRo& form) {
      ++shown;
      form.FlatButton1Click();
    });
  }
  ~ChooserTakesPreselection() { SetTrackChooserHook(nullptr); }
  ChooserTakesPreselection(const ChooserTakesPreselection&) = delete;
  ChooserTakesPreselection& operator=(const ChooserTakesPreselection&) = delete;

  int shown = 0;
};
