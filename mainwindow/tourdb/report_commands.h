#pragma once
// The reports of the tour database (totals, list, year) and their preview
// window joined to the main window: its PDF file names, its printer check
// and its tool bar, which the preview hides while it is open.

class TFormTrailvex;

void BindReportCommands(TFormTrailvex& form);
