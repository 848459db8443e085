#pragma once
// Adding a tour to a playlist (".hsp") and unpacking a compiled playlist
// (".hcp", a zip archive with "Manifest.txt" and the tours).

#include "platform/zip_archive.h"

#include <QString>
#include <QStringList>

// Asks for a playlist (or the name of a new one in the profile folder) and
// adds TourFile to it: as the first tour with AtTop, else as the last one.
// True when the playlist was written.
bool AddToPlaybackFile(const QString& TourFile, bool AtTop);

// The most a manifest may unpack to: a title, an author and one line per
// tour (a thousand tours of long paths stay far below it).
inline constexpr qint64 kPlaylistManifestLimit = qint64(1024) * 1024;
// What the members of a compiled playlist may unpack to. With the lines of
// its manifest, also each kind together (a profile or a tour file of another
// format per tour line), a tour file of another format no more than the
// import reads, and every member that is neither the manifest nor a tour
// must be a picture (judged by its first bytes before it is written).
ZipLimits PlaylistArchiveLimits(const QStringList* manifest = nullptr);

// Extracts Archive into Folder (created when missing) and loads its manifest
// into List; Done becomes 1 then, once the unpacked files and the folder's
// entries are flushed to the disk. False, with List and Done unchanged, when the
// archive could not be extracted completely or holds no manifest; Reason
// (when given) then says why in German. The archive is judged by its
// directory before anything is unpacked: one without a manifest, or over
// the limits of PlaylistArchiveLimits(), leaves nothing in Folder. Each
// profile file is read as soon as it is unpacked (as a record set's are);
// the first that does not read stops the unpacking and leaves nothing.
bool UnpackPlaylistArchive(const QString& Archive, const QString& Folder, QStringList& List, int& Done,
                           QString* Reason = nullptr);
