#pragma once
// The print commands of the file menu and the tool button "Profil drucken".

class TFormTrailvex;

// Binds the rows of the print commands (called once when the window is built).
void BindPrintCommands(TFormTrailvex& form);

void SpeedDruckenClick(TFormTrailvex& form);  // the page, without dialog
void Drucken1Click(TFormTrailvex& form);      // print dialog, then the page
void Druckereinstellung1Click();              // the print dialog only
void Seiteneinrichtung1Click();               // the page layout window
void Plotting1Click(TFormTrailvex& form);     // the function plot, printed (previewed without a printer)
void Plotpreview1Click(TFormTrailvex& form);  // the function plot, previewed
