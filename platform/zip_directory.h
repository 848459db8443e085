#pragma once
// The central directory of a zip archive as it is stored, read without the
// zip library: what each member claims (sizes, where its data lie, the bytes
// of its name) before anything inflates. The library's own walk cuts names
// at 255 bytes and mistakes an archive of exactly 65,535 members for a
// damaged one; this reading knows neither fault, and it is what lets an
// archive be judged before it is unpacked.

#include <QByteArray>
#include <QList>
#include <QString>

struct ZipDirectoryEntry {
  QByteArray rawName;  // the name's bytes as stored
  qint64 compressedSize = 0;
  qint64 uncompressedSize = 0;
  qint64 localHeaderOffset = 0;
  // Where the member's local header begins and its data end (from the local
  // header's own field lengths); both 0 until the data were located.
  qint64 dataStart = 0;
  qint64 dataEnd = 0;
};

struct ZipDirectory {
  bool ok = false;         // the directory reads to its end
  bool truncated = false;  // more entries than the reading was allowed
  qint64 directoryStart = 0;
  QList<ZipDirectoryEntry> entries;
};

// Reads at most maxEntries entries (truncated when there are more). With
// locate, each member's local header is read too, for its data's extent;
// a member whose local header cannot be read makes the directory not ok.
ZipDirectory ReadZipDirectory(const QString& archive, qint64 maxEntries, bool locate);

// The first member (index) whose data overlap another member's data or run
// into the directory, -1 when every member has bytes of its own. other gets
// the index of the member it overlaps (-1 for the directory).
qint64 FirstOverlappingZipMember(const ZipDirectory& directory, qint64* other = nullptr);
