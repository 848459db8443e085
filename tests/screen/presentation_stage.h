#pragma once
// What the screen tests of the presentation share: the playlist the program
// ships, and the title page shown on the stage.

#include "screen_test.h"

#include "mainwindow/presentation/fullscreen_window.h"
#include "mainwindow/presentation/presentation.h"
#include "support/test_paths.h"
#include "ui/advisor/advisor_window.h"

#include <QString>

namespace screen {

inline QString SamplePlaylist() {
  return TestSourceDir() + QStringLiteral("/samples/") + QLatin1String(kAdvisorPlaylistSample);
}

// The stage shows the title page: its white page, drawn before any ride.
inline bool TitlePageOnTheStage() {
  TFullscreen* stage = PresentationStage();
  return Exposed(stage) && Presentation().Active && !stage->Image1.isNull() &&
         stage->Image1.pixel(2, 2) == qRgb(255, 255, 255);
}

}  // namespace screen
