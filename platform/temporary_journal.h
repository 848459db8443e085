#pragma once
// The journal of the temporaries a run has made and not yet given up: every
// process notes the path of a temporary before it makes the file and forgets
// it once the file took its target's name or was removed. A run that was
// killed leaves its journal behind; the next start reads the journals of the
// ended runs of this computer and removes what they still list, wherever it
// lies. So the start does not search the folders, which can be large, and
// finds a temporary at any depth and in any folder the program wrote into.
//
// Each process writes a journal of its own, named after its number, in a
// folder of the user's (below the application's data folder, one folder per
// computer, since a home folder may be shared by several). A journal that
// cannot be written costs only its clean-up, never the write.

#include <QString>
#include <QStringList>
#include <functional>

// The folder of the journals (of this computer). Tests and helper programs
// set their own; an empty folder restores the default.
void SetTemporaryJournalFolder(const QString& folder);
QString TemporaryJournalFolder();

void NoteTemporary(const QString& path);
void ForgetTemporary(const QString& path);

// For the ended runs' journals (those whose process no longer runs): calls
// remove for each path still listed, with the process's number; remove
// returns false when the path must stay (it is then kept in the journal for
// a later start). A journal with nothing left is deleted.
void ClearJournalsOfEndedRuns(const std::function<bool(const QString& path, qint64 pid)>& remove);
