#pragma once
// The list of tracks, runs, courses and activities of a GPS file, made before
// a multi-track reader runs: one entry per track for the track chooser, whose
// key (the third field) comes back for every track the user ticked and is
// compared with the track names by the readers.
//
// The five fields travel as a record, never as one ";"-separated text, so a
// track name holding ";" stays whole.

#include "formats/gps_multitrack.h"

#include <QList>
#include <QString>

// File kinds of the listing (the requested kind byte).
namespace GpsFileKind {
inline constexpr int Crs = 0;
inline constexpr int Hst = 1;
inline constexpr int Tcx = 2;  // course or history, as the file says
inline constexpr int TcxHistory = 3;
inline constexpr int Pcx5 = 10;
inline constexpr int Gpx = 11;
}  // namespace GpsFileKind

// One track. For CRS, HST and TCX: Field1 the date "yyyy.mm.dd", Field2 the
// time "hh:mm:ss" (cut out of the stamp as written); for PCX5 and GPX:
// Field1 the track name, Field2 empty (PCX5) or "dd.mm.yyyy, hh:mm:ss" of
// the track's first time stamp (GPX), the name no longer than
// ShownTrackName makes it. Distance in metres as written, or
// empty. Kind: the sport 0..4 (HST, TCX history: 1 running, 2 biking, 3
// other, 4 multisport, 0 none seen), 0 (courses), 10 (PCX5) or 11 (GPX).
struct GpsTrackEntry {
  QString Field1;
  QString Field2;
  QString Key;
  QString Distance;
  int Kind = 0;

  // The summary line "Field1;Field2;Key;Distance;Kind" (the sort order).
  QString Line() const;
  bool operator==(const GpsTrackEntry& other) const = default;
};

inline constexpr int kMaxListedTracks = MaxSamples;

// The most of a track's name the listing keeps to show (Field1): a file may
// name a track with megabytes, which no list can lay out in reasonable
// time. The key tells the whole name apart (GpsTrackKey).
inline constexpr int kMaxShownTrackNameChars = 255;
// The name as the chooser shows it: whole up to kMaxShownTrackNameChars,
// else its start and "...".
QString ShownTrackName(const QString& name);
// The same of an XML name as written (NameElement::Raw): its text (a
// CDATA section's as written, entities decoded outside one) shown so, read
// from no more of Raw than that takes. The chooser lists and the tour
// takes a name by it, whatever its length.
QString ShownXmlTrackName(QStringView raw);

// The most of a GPX track's name (as written) its key holds whole.
inline constexpr int kMaxWholeTrackKeyChars = 4096;
// The key of a GPX track named Raw (the value as written), which the
// listing hands the chooser and the reader compares: the name itself up to
// kMaxWholeTrackKeyChars; a longer one is keyed by its start (more than the
// chooser shows, so it shows the same), its length and a digest of all of
// it, so that two names differing anywhere keep two keys and no name is
// held twice.
QString GpsTrackKey(QStringView raw);
// The same of a name as a span: one that runs on beyond a condensed line's
// mark is keyed by its start, its whole length and the line's digest (the
// line tells the name apart, and listing and reader read the same line).
QString GpsTrackKey(const NameSpan& name);

// Lists the tracks of Lines for RequestedKind (GpsFileKind; other kinds list
// nothing) into OutList, sorted by their summary lines ignoring case, and
// returns the number counted (a TCX course counts twice: at its name and at
// its first time stamp). OutKind starts as RequestedKind and becomes
// TcxHistory when a TCX file has a history section. FileName is not used.
//
// At most kMaxListedTracks + 1 entries are listed (and counted): each track
// takes a sample at least, so a file of more tracks than a recording holds
// samples cannot be imported as it is, and the listing stops there rather
// than hold an entry for every one of them.
//
// For GPX files Lines itself changes: a track without a name gets the line
// "<name>Track 001</name>" (its number, three digits) at its header, which
// the reader then finds; a "<name>" line with an empty value is replaced by
// it. A track name written over several lines keeps an empty key.
int ListTracksInFile(GpsLines& Lines, QList<GpsTrackEntry>& OutList, const QString& FileName, int RequestedKind,
                     int& OutKind);
