#pragma once
// The tours of a compiled playlist that are not profiles, judged as the
// import would judge them when the presentation plays them: the kind by the
// name and the first lines, the import's limits of lines and bytes, an XML
// kind as an XML document, and a GPS file that must hold a track as one that
// holds one. What fails here would end in "Dateiformat unbekannt" or "Keine
// Trackdaten gefunden" anyway, after the whole archive took the disk.

#include "model/playlist_helpers.h"

#include <QByteArray>
#include <QString>

// The verdict on a tour member's first bytes (all of a shorter one), before
// any of it is written: a member whose name makes it an XML kind must start
// as a text document does (a byte-order mark or blanks, then "<").
ZipHeadVerdict PlaylistTourHeadVerdict(const QString& name, const QByteArray& head);

// The German reason why the unpacked tour file at path (named name in the
// archive) would not import; empty when it would be read.
QString PlaylistTourRefusal(const QString& name, const QString& path);

// Both, as the playlist unpacking takes them.
PlaylistTourCheck PlaylistTourImportCheck();
