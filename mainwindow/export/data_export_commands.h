#pragma once
// The commands that write the loaded recording's samples for other
// programs: the text table, the spreadsheet and the trainer course.

class TFormTrailvex;

// Binds "&Textdatei erstellen", "Datenübergabe an: &Excel" and
// "&Computrainer PC 1 2D Datei generieren"; called once when the window is
// built.
void BindDataExportCommands(TFormTrailvex& form);
