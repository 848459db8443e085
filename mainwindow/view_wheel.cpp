/*
 * Both wheel handlers answer false without looking at their arguments.
 */
#include "mainwindow/form_trailvex.h"
#include "mainwindow/view_commands.h"

bool TFormTrailvex::MSWheel1WheelEvent(int, Qt::KeyboardModifiers) { return false; }
bool TFormTrailvex::ProfilWheel(QWheelEvent*) { return false; }
