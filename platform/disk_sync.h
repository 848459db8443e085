#pragma once
// Flushing to the disk what the system still holds in memory, so that a
// power cut cannot take back what was written.

#include <QString>
#include <QStringList>

// Flushes the open file's data to the disk; false when the system refused
// (errno tells why). A file system without flush support counts as done.
bool SyncToDisk(int handle);

// The folder's entries (a file made, renamed or removed in it) reach the disk
// too; where the system cannot do that, the data itself already did.
void SyncFolder(const QString& folder);

// Flushes the files and the entries of their folders (those of a move into
// them included) in one go: where the system can, each file system they lie
// on at once, which for thousands of files is far quicker than flushing them
// one by one; elsewhere file by file and folder by folder. False when the
// system refused (errno tells why).
bool SyncFilesAndFolders(const QStringList& files);

// For fuzz targets and tests whose files live for a moment: false makes
// SyncFilesAndFolders skip the flush (true again restores it).
void SetFileSystemSyncForTests(bool sync);
