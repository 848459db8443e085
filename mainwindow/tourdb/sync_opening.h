#pragma once
// "Datenbank synchronisieren" as the main window opens it: the command
// "Datenbankabgleichen1" opens TDAbgleich through the opener table for the
// current user. The window's folder browser also serves the take-over of
// another tour program's database.

// Registers the window and installs its folder browser.
void RegisterSyncWindow();
