#pragma once
// Reading and writing zip archives (compiled playlists, KMZ files, archive
// imports and exports).

#include <QString>
#include <QStringList>

#include <functional>

// The entry names of an archive in stored order; empty when it cannot be read.
QStringList ListZipEntries(const QString& archive);
// The unpacked size of all entries together; 0 when it cannot be read.
qint64 ZipUncompressedTotal(const QString& archive);

// Extracts every entry below folder (created when missing). Archives come from
// outside, so no entry may land outside folder: all names are checked before
// anything is written, and entries whose name is absolute, carries a drive
// letter, holds a NUL or a ".." component (after "\" became "/"), as well as symbolic
// link entries, are skipped. Files are always written as plain files, never
// through a link that already lies in the folder. The rest is extracted.
// True only when every entry was extracted; extracted receives the paths of
// the files written, error a description of what went wrong.
// Progress is called before each member is written, with its name and its
// unpacked size; returning false stops the extraction ("Abgebrochen").
using ZipEntryProgress = std::function<bool(const QString& name, qint64 uncompressedSize)>;
bool ExtractZipSafely(const QString& archive, const QString& folder,
                      QStringList* extracted = nullptr, QString* error = nullptr,
                      const ZipEntryProgress& progress = {});

// True when an entry name may be extracted below a folder (see above).
bool IsSafeZipEntryName(const QString& name);

// Writes files[i] under entryNames[i] (the bare file name when entryNames is
// empty) into a new archive, replacing an existing one only on success.
bool CreateZip(const QString& archive, const QStringList& files, const QStringList& entryNames);
