#pragma once
// Creating and deleting whole record sets, as the totals page of the tour
// database window calls them: the file in the data folder and its line in the
// index file. The page asks its questions and refreshes itself; these
// operations do the files, the messages about them and the current name.

#include <QString>
#include <QStringList>
#include <functional>

enum class NewRecordSetResult {
  Created,              // file and index line written
  CreatedWithoutIndex,  // the file exists, its index line could not be written (warned)
  NameRefused,          // the typed name broke a rule (reported)
  Exists,               // a set of that name exists already (reported)
  FileFailed,           // the file could not be written (reported)
};

// Creates the set typedName + ".dat": checks the name (whitelist and length),
// creates the data folder, refuses an existing set, plays "WAVE_8", writes
// the file with its initial header and appends the name to the index. On
// success (also without index line) the new set becomes
// Options.RecordSetName.
NewRecordSetResult AddRecordSet(const QString& typedName);

struct RecordSetRemoval {
  bool Removed = false;        // the set's file is gone (or was missing)
  QStringList RemainingNames;  // the index's names after the delete, sorted
};

// Deletes the set name (with ".dat"): reads the profile names of its tours,
// deletes the file and only then each tour's preview, map picture and KMZ
// attachment; removes the name from the index, which is rewritten sorted or
// deleted with the last set (then RecordSetTotals is cleared). The first
// remaining name becomes Options.RecordSetName. Profile files and year
// entries stay. When the file cannot be deleted this is reported and nothing
// else changes.
RecordSetRemoval RemoveRecordSet(const QString& name);

// Deletes a set's file (default: QFile::remove); tests replace it to see a
// failed deletion. An empty function restores the default.
using RecordSetFileRemover = std::function<bool(const QString& path)>;
void SetRecordSetFileRemover(RecordSetFileRemover remover);
