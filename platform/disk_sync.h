#pragma once
// Flushing to the disk what the system still holds in memory, so that a
// power cut cannot take back what was written.

#include <QString>

// Flushes the open file's data to the disk; false when the system refused
// (errno tells why). A file system without flush support counts as done.
bool SyncToDisk(int handle);

// The folder's entries (a file made, renamed or removed in it) reach the disk
// too; where the system cannot do that, the data itself already did.
void SyncFolder(const QString& folder);
