#pragma once
// Adding a tour to a playlist (".hsp") and unpacking a compiled playlist
// (".hcp", a zip archive with "Manifest.txt" and the tours).

#include "platform/zip_archive.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// Asks for a playlist (or the name of a new one in the profile folder) and
// adds TourFile to it: as the first tour with AtTop, else as the last one.
// True when the playlist was written.
bool AddToPlaybackFile(const QString& TourFile, bool AtTop);

// The most a manifest may unpack to: a title, an author and one line per
// tour (a thousand tours of long paths stay far below it).
inline constexpr qint64 kPlaylistManifestLimit = qint64(1024) * 1024;

// How a tour of another format than a profile is judged, as the import
// would judge it (the import lies above this layer): by its first bytes
// before any of it is written, and whole as soon as it is unpacked. A German
// reason refuses the archive; an unset part accepts.
struct PlaylistTourCheck {
  std::function<ZipHeadVerdict(const QString& name, const QByteArray& head)> Head;
  std::function<QString(const QString& name, const QString& path)> Whole;
};

// What the members of a compiled playlist may unpack to; a member named as a
// picture is judged by its head (PictureMemberVerdict), so that what its
// header accounts for is judged by it, not by a ratio. With the lines of
// its manifest, also each kind together (a profile or a tour file of another
// format per tour line), a tour file of another format no more than the
// import reads and judged by tours, and every member that is neither the
// manifest nor a tour must be a picture (judged by its first bytes before it
// is written). With pictures (the bare names, in lower case, that the
// unpacked tours name), a picture no tour names is refused before it is
// written too: the player never shows it.
ZipLimits PlaylistArchiveLimits(const QStringList* manifest = nullptr, const PlaylistTourCheck& tours = {},
                                const QSet<QString>* pictures = nullptr);

// Extracts Archive into Folder (created when missing) and loads its manifest
// into List; Done becomes 1 then. False, with List and Done unchanged and
// nothing of the archive left in Folder, when the archive could not be
// extracted completely or holds no manifest; Reason (when given) then says
// why in German. The archive is judged by its directory before anything is
// unpacked: one without a manifest, or over the limits of
// PlaylistArchiveLimits(), leaves nothing in Folder. The manifest comes out
// first, then the tours it lists, each profile read and each tour of
// another format judged by tours as soon as it is unpacked (the first that
// does not read stops the unpacking), then the pictures those tours name.
// The files are not flushed to the disk: a playlist is unpacked only to be
// played from a temporary folder, and a flush would cost the time of every
// file the system still holds, other programs' too.
// Why UnpackPlaylistArchive would refuse the archive whose manifest holds
// these lines, judged without writing anything: its directory, then the
// tours and the pictures as they inflate, each picture by its verdict, all
// within their kinds' and the archive's limits (what the tours hold is not
// read). Empty when it would unpack.
QString PlaylistArchiveRefusal(const QString& archive, const QStringList& manifest);

bool UnpackPlaylistArchive(const QString& Archive, const QString& Folder, QStringList& List, int& Done,
                           QString* Reason = nullptr, const PlaylistTourCheck& tours = {});
