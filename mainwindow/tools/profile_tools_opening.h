#pragma once
// The profile tools as the main window opens them: the altitude smoothing
// editor (the seam of the smoothing command and of the GPS import), the
// percent-marker editor and the sequence analysis through the opener table,
// and the curve scaling dialog behind "Kurvenskalierung" on the profile tab.

class TFormTrailvex;

// Registers TFormProzedit and TFormParametervergleich with the opener table
// and installs the smoothing editor window.
void RegisterProfileToolWindows();

// "&Höhenglättungseditor..." (mnuSAlti, mnuHSmooth1), the curve scaling
// dialog and the "Prozentwerteliste" tool button.
void BindProfileToolCommands(TFormTrailvex& form);
