#pragma once
// The most of a file any import reads: a recording holds at most 55,000
// samples, and a full recording in the largest XML format takes about half
// of it. Files beyond it are refused by the import and are no tours
// anywhere else either (a compiled playlist's tour files).

#include <QtGlobal>

inline constexpr qint64 kImportTextLimit = qint64(48) * 1024 * 1024;
