#pragma once
// Adding a tour to a playlist (".hsp") and unpacking a compiled playlist
// (".hcp", a zip archive with "Manifest.txt" and the tours).

#include <QString>
#include <QStringList>

// Asks for a playlist (or the name of a new one in the profile folder) and
// adds TourFile to it: as the first tour with AtTop, else as the last one.
// True when the playlist was written.
bool AddToPlaybackFile(const QString& TourFile, bool AtTop);

// Extracts Archive into Folder (created when missing) and loads its manifest
// into List; Done becomes 1 then. False, with List and Done unchanged, when the
// archive could not be extracted completely or holds no manifest; Reason
// (when given) then says why in German. An archive over the unpacking limits
// (platform/zip_archive.h) leaves nothing in Folder.
bool UnpackPlaylistArchive(const QString& Archive, const QString& Folder, QStringList& List, int& Done,
                           QString* Reason = nullptr);
