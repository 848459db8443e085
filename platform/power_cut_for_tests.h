#pragma once
// For tests: what a power cut leaves of the files in some folders. While the
// folders are watched, the flushes of disk_sync are noted: a file's bytes
// reach the disk up to the size it had at its last flush (of the file itself
// or of its file system), a folder's entries as they were at the last flush
// of the folder (or of its file system). What the folders held when the
// watch began counts as on the disk. Not available on Windows (nothing is
// noted there).

#include <QString>
#include <QStringList>

// Starts watching the files directly in these folders (no subfolders).
void WatchFoldersForPowerCutForTests(const QStringList& folders);

// The cut, and the end of the watch: every file of a watched folder keeps
// only the bytes that reached the disk (none of a file never flushed). A
// name that never reached the disk is gone, or, with namesSurvive, stays
// with the bytes that did, as a file system that writes its entries ahead of
// the data leaves it. Removals count as done.
void SimulatePowerCutForTests(bool namesSurvive);

// Told by disk_sync after a successful flush; nothing happens unless a
// watch runs.
void NoteFileFlushedForTests(int handle);
void NoteFolderFlushedForTests(const QString& folder);
void NoteFileSystemFlushedForTests(const QString& folder);
