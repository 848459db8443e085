#pragma once
// A program that was ended while it wrote a file may leave its temporary
// file behind: the atomic-write layer's ".<name>.~xxxxxx.tmp" beside the file
// it was replacing, or the "<name>.XXXXXX", "Data.tmp" and "User.tmp" of
// older versions. At start these are removed from the data folder, the work
// folder and the profile folders with their sub-folders, but only when their
// writer is gone: the write layer's temporary while no program holds it open
// (a second program window may be writing it right now), an older one when
// the lock of its file is free and it is older than minimumAge.

#include <QString>
#include <QStringList>
#include <chrono>

struct TOptions;

// The removed files. Each folder is searched with its sub-folders (links are
// not followed, and a folder named twice is searched once); the names of
// older versions count only in the data folder itself and its "datas" folder.
QStringList RemoveLeftoverTemporaries(const QString& dataFolder, const QStringList& otherFolders,
                                      std::chrono::seconds minimumAge = std::chrono::seconds(60));
QStringList RemoveLeftoverTemporaries(const QString& dataFolder,
                                      std::chrono::seconds minimumAge = std::chrono::seconds(60));

// The folders the start cleans besides the data folder: the work folder, the
// base profile folder and the current profile folder of the settings.
QStringList LeftoverTemporaryFolders(const TOptions& options);

// True for the name of such a temporary; target receives the name of the
// file it was written for (empty for "Data.tmp" and "User.tmp"; the name as
// far as the temporary keeps it for a cut one).
bool IsLeftoverTemporaryName(const QString& fileName, QString* target = nullptr);
