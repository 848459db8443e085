#pragma once
// The save question asked before every load (TFormTrailvex.ChangeAbfrage).

#include <QString>

// The question's text for a profile file name: the name with its extension
// changed to ".kvq".
QString SaveQuestionText(const QString& profileFileName);

// True unless the user cancels. Only a modified, loaded recording is asked
// about (warning sound, Yes/No/Cancel): Yes saves the profile file, No goes on
// without saving, Cancel answers false. A save that fails also answers false,
// so the caller does not throw the unsaved recording away. Every load asks
// it; while another routine holds the recording (LoadRefusedNow) it answers
// false without the question.
bool ChangeAbfrage();

// The question alone, whatever holds the recording: the close of the main
// window asks it.
bool AskToSaveChanges();

// True while no other recording may come in, because a routine holds the
// loaded one (a concatenation or merge waiting for its second tour); the user
// has been told why. Linked in app/.
bool LoadRefusedNow();
