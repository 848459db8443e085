#pragma once
// The main window's services for the tour database's log view: the save
// question before a tour is loaded from the grid, and mailing a tour's
// profile file.

class TFormTrailvex;

void BindLogViewCommands(TFormTrailvex& form);
