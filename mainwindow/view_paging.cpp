#include "mainwindow/form_trailvex.h"
#include "mainwindow/view_commands.h"

void BindPagingCommands(TFormTrailvex&) {}
void Unzoom(TFormTrailvex&) {}
void DeletePages(TFormTrailvex&) {}
void ClearPagingState(TFormTrailvex&) {}
