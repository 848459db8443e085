#pragma once
// The users dialog and the storage statistics as the main window opens them:
// "Master1"/"Userverwaltung1" open TFormUserwahl, "Datenbankge1" opens
// TFormDGroesse through the opener table; the users dialog also comes at the
// start in multi-user mode. The user menu item shows the current user.

class TUserProfile;

// The one user profile of the run. The users dialog works on it (choosing a
// user must change the profile that is saved at the end); without one the
// dialog is not made and the command does nothing.
void SetProgramUserProfile(TUserProfile* profile);
TUserProfile* ProgramUserProfile();

// Registers both windows and makes the progress window the one the picture
// PDF reports to.
void RegisterUserAndStorageWindows();

// The users dialog with the caption "User auswählen", then the redraw; false
// when it could not be shown (no user profile).
bool ChooseUserAtStart();
