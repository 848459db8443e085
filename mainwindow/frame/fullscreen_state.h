#pragma once
// The main window's FullScreenShown: set while the full-screen view is
// shown, with the view's scroll box, over which the snapshot preview then
// opens instead of over the profile.

class QWidget;

struct FullScreenState {
  bool FullScreenShown = false;
  QWidget* ScrollBox = nullptr;  // the view's ScrollBox1 while shown
};
FullScreenState& FullScreenView();
