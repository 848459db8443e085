#pragma once
// The settings dialog as the program opens it: the window class
// "TFormPagesDlg" for the opener commands (Einstellungen2Click, Ctrl+Shift+F),
// the pages the other parts open (folders from the tour database, the export
// page from the HTML export, the animation page from its tool button), the
// list window, the folder chooser of the synchronisation, and the dialog's
// "&Sichern", which runs the main window's "als &Standard sichern".

#include <QString>

// Opens the dialog on a list entry; with importantSetting closing asks to
// save when nothing was saved. False when there is no such window.
bool OpenSettingsPage(int listIndex, bool importantSetting);

// Registers the window and installs the hooks above.
void RegisterSettingsDialogWindows();
