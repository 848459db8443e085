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
// computer, since a home folder may be shared by several).
//
// A note returns only once its line reached the disk (the journal file, and
// the folder's entry of a journal just made), so that a power cut cannot keep
// a temporary and lose its line. A journal that cannot be written refuses the
// note, and the caller then does not make its file: a temporary that no
// journal lists would stay beside the user's files for ever, and a second
// place for such lines (a temporary folder, the target's own folder) is
// either lost at the next boot or one more place every start had to search.
// The writer says why instead (TemporaryJournalError), and the file it was
// to replace stays as it was.
//
// Beside the write layer's temporaries, a journal carries entries of other
// owners: an entry with a tag ("<kind>\n<details>") is never touched by the
// write layer's clean-up; its owner clears the entries of its kind with the
// checks only it can make (an import's files go unless its set was indexed).

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct JournalEntry {
  QString Path;
  QString Tag;  // empty: a temporary of the write layer
  bool operator==(const JournalEntry& other) const { return Path == other.Path && Tag == other.Tag; }
};

// The kind of a tag: the part before its first line break.
QString JournalEntryKind(const QString& tag);

// The folder of the journals (of this computer). Tests, helper programs and
// fuzz targets set their own; an empty folder restores the default.
void SetTemporaryJournalFolder(const QString& folder);
QString TemporaryJournalFolder();

// False when the line could not be written and flushed; the path is then
// not pending, and the caller must not make its file. A scratch file that is
// lost with its folder anyway (an unpacking folder, removed whole at the
// next start) need not wait for the disk: syncToDisk false.
bool NoteTemporary(const QString& path, bool syncToDisk = true);
void ForgetTemporary(const QString& path);
// Many entries with one flush to the disk.
bool NoteJournalEntries(const QList<JournalEntry>& entries);
void ForgetJournalEntries(const QList<JournalEntry>& entries);

// Why the last note was refused, in German, naming the journal's folder.
QString TemporaryJournalError();

// For fuzz targets and tests whose files live for a moment: false skips the
// flushes to the disk (true again restores them).
void SetTemporaryJournalSync(bool sync);

// For tests: what a power cut at this moment leaves of this run's journal —
// the bytes that did not reach the disk are dropped, and a journal whose
// folder entry never did is gone.
void SimulatePowerCutOfTemporaryJournalForTests();

// For the ended runs' journals (those whose process no longer runs): calls
// remove for each temporary of the write layer still listed, with the
// process's number; remove returns false when the path must stay (it is then
// kept in the journal for a later start). A journal with nothing left is
// deleted.
void ClearJournalsOfEndedRuns(const std::function<bool(const QString& path, qint64 pid)>& remove);
// The same for the entries of kind (those of other kinds stay as they are).
void ClearJournalsOfEndedRuns(const QString& kind,
                              const std::function<bool(const JournalEntry& entry, qint64 pid)>& remove);
