/*
 * Binding leaves the form as it is; no handler gets registered.
 */
#include "mainwindow/form_trailvex.h"
#include "mainwindow/view_commands.h"

void BindBackgroundCommands(TFormTrailvex&) {}
