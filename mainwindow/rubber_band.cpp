/*
 * Each rubber-band call returns at once, leaving the form unchanged.
 */
#include "mainwindow/form_trailvex.h"
#include "mainwindow/view_commands.h"

void StartRubberBand(TFormTrailvex&, int, int) {}
void DrawRubberBand(TFormTrailvex&, int, int) {}
void ApplyRubberBand(TFormTrailvex&, int, int) {}
