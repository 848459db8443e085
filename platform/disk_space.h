#pragma once
// Free and total bytes of the file system that holds a path.

#include <QString>
#include <cstdint>

// Bytes available to the user on the file system of Path; 0 when it cannot
// be asked. A path that does not exist (yet) is answered for its nearest
// existing parent folder.
int64_t DiskFree64(const QString& Path);
// Total bytes of that file system; 0 when it cannot be asked.
int64_t DiskSize64(const QString& Path);
