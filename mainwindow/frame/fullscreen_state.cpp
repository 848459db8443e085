/*
 * Keeps one program-wide state object, created on the first call.
 */
#include "mainwindow/frame/fullscreen_state.h"

FullScreenState& FullScreenView() {
  static FullScreenState state;
  return state;
}
