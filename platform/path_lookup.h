#pragma once
// The data tree was made on a system that ignores the case of names, and the
// program spells the same file differently in places ("Jvqdata.idx" and
// "JVQData.idx"). These helpers find the existing spelling, and turn paths
// stored in data files (Windows style) into paths usable here.

#include <QString>

// The path as given when it exists; otherwise each component that does not
// exist in that spelling is replaced by the directory entry that matches it
// ignoring case (the first in sorted order when several do). Where a component
// matches nothing, the rest is returned unchanged behind the resolved part, so
// the result can be used to create the missing part.
QString ResolveCaseInsensitive(const QString& path);

// Backslashes become '/'; a drive letter stays as text (such a path does not
// exist here, callers fall back to the bare file name).
QString NormalizeDataPath(const QString& path);

// The part after the last '/' or '\'.
QString BareFileName(const QString& path);
