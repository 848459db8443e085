/*
 * Resets the stored crosshair position to -1/-1 when both coordinates are negative; other
 * positions leave it unchanged.
 */
#include "mainwindow/form_trailvex.h"
#include "mainwindow/view_commands.h"
#include "model/options.h"

void TFormTrailvex::ShowCursorValues(int x, int y, int, int, int) {
  if (x < 0 && y < 0) {
    Options.CrosshairX = -1;
    Options.CrosshairY = -1;
  }
}
void TFormTrailvex::DrawCrosshair(int, int, int, int) {}
