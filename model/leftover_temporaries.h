#pragma once
// A program that was ended while it wrote a file of the data folders may
// leave its temporary file behind: the atomic-write layer's "<name>.XXXXXX"
// beside the file it was replacing (where the system offers no unnamed
// temporary files), or the "Data.tmp" and "User.tmp" of older versions. At start these are removed from the base folder
// and the folder "datas" with its sub-folders (per-user folders, statistics, pictures), but only when no program window
// is writing that file now: its lock is free and the temporary is older than minimumAge.

#include <QString>
#include <QStringList>
#include <chrono>

// The removed files.
QStringList RemoveLeftoverTemporaries(const QString& baseFolder,
                                      std::chrono::seconds minimumAge = std::chrono::seconds(60));

// True for the name of such a temporary; target receives the name of the
// file it was written for (empty for "Data.tmp" and "User.tmp").
bool IsLeftoverTemporaryName(const QString& fileName, QString* target = nullptr);
