#pragma once
// The index file of the current user: the names of the user's record sets
// ("Touren.dat", no folder), one a line, each ended by CR LF, Windows-1252.
// New sets are appended; after a delete the file is written again in
// alphabetical order, and it goes when its last set goes. The data tree may
// spell the file differently ("JVQData.idx"), so it is always looked up
// ignoring case. Every write replaces the file whole and atomically, under
// the file's lock (platform/file_lock.h); a change reads the file again under
// it, so lines written by another program window stay. A lock that stays
// taken is reported and the change returns false.

#include <QString>
#include <QStringList>

// Options.BaseFolder + Options.IndexFileName, in the spelling found on disk
// when the file exists. Empty without a base folder or when the index name
// would lead out of it.
QString RecordSetIndexPath();

// The index's names in file order. Blank lines and names that would lead out
// of the data folder (IsRecordSetIndexName) are left out, so a missing index
// and one without usable lines both give an empty list.
QStringList ReadRecordSetIndex(const QString& indexPath);

// Appends name as a new last line, creating the file when it is missing.
// False (file unchanged) when the name is unusable or the write failed.
bool AppendToRecordSetIndex(const QString& indexPath, const QString& name);
// The system's reason (German) of the last failed write of an index by
// AppendToRecordSetIndex, RewriteRecordSetIndex or RemoveFromRecordSetIndex;
// empty when it did not come to writing.
QString LastRecordSetIndexError();

// Writes names sorted alphabetically (case ignored, as the program's sorted
// lists order them); an empty list deletes the file. False when the write or
// the deletion failed.
bool RewriteRecordSetIndex(const QString& indexPath, QStringList names);

// Removes every line that names the set (case ignored) and writes the rest
// sorted; the file is deleted when no name is left. True when the index was
// missing or now holds the rest.
bool RemoveFromRecordSetIndex(const QString& indexPath, const QString& name);

// The alphabetical order of the index after a delete.
void SortRecordSetNames(QStringList& names);
