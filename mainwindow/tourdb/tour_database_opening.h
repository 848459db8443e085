#pragma once
// The main window's side of the tour database window: its maker for the
// opener commands, and what the window needs of the main window (its profile
// picture, its record position, the last search result).

#include "mainwindow/frame/command_openers.h"

#include <functional>

class TFormTourenDaten;
class TFormTrailvex;

// Registers "TFormTourenDaten" with the program's windows.
void RegisterTourDatabaseWindows();

// The window as the openers see it: pages by object name or caption, the
// named values "Caption", "Height", "RecordSetSelectorVisible", "MapPicture",
// "MapPictureSize", "AdvisorStep" and "SnapshotOverview".
std::unique_ptr<OpenedWindow> MakeTourDatabaseWindow();

// Connects the window's calls out to the main window (picture, record
// position, last search result).
void BindTourDatabaseCommands(TFormTrailvex& form);

// The snapshot overview of a profile, installed with the tour storing
// commands: the handler gets the profile file name; unset, opening it does
// nothing.
void SetSnapshotOverviewHandler(std::function<void(const QString& profileFileName)> handler);
