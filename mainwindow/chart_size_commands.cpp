/*
 * Binds nothing, reports an offset step of 0, moves no overlay.
 */
#include "mainwindow/form_trailvex.h"
#include "mainwindow/view_commands.h"

void BindChartSizeCommands(TFormTrailvex&) {}
double OverlayOffsetStep(int, bool, bool) { return 0; }
void ShiftOverlay(TFormTrailvex&, double, double) {}
