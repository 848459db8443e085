#pragma once
// The Garmin PCX5 track reader (".TRK" text): a coordinate-system line
// "U  LAT LON DM" (degrees and minutes) or "U  LAT LON ..." (decimal degrees),
// track headers "H  TN name", a column header "H  LATITUDE ..." and points
//   T  N4807.2500 W01130.0000 05-JUN-07 10:15:00 545
// whose first four fields are each ended by exactly one blank (a second blank
// makes an empty field and shifts the rest). Month names are the German or
// the English ones (mai/may, okt/oct, dez/dec); any other name is December.

#include "formats/gps_multitrack.h"

#include <QString>
#include <QStringList>

// Reads the PCX5 lines into the import buffer and hands over to the
// finisher. With Interactive only the tracks whose names SelectedTracks holds
// are read (each name found is removed); without it every track. A file
// without any "H  TN" line is one unnamed track. TrackCount counts the track
// headers met, so that 0 after a false result means no track at all.
//
// True when at least two samples were read and the recording was built. A
// coordinate, a year or a time that is no number throws GpsConversionError;
// only a last point line cut off in a broken transfer is left out instead.
bool ReadPcx5Track(GpsLines& Lines, QStringList& SelectedTracks, int& TrackCount, const QString& FileName,
                   bool Interactive);

// A PCX5 import of the file's lines. With ChosenTracks null (and
// Interactive) the tracks are listed and the track chooser (kind 10) asks
// for them; otherwise ChosenTracks are the tracks the user already chose.
struct Pcx5ImportResult {
  bool Loaded = false;     // a recording was built
  bool Cancelled = false;  // the user closed the track chooser: nothing to report
  int TrackCount = 0;      // track headers the reader met (0: no track at all)
};
Pcx5ImportResult ImportPcx5Lines(const QStringList& lines, const QString& fileName, bool interactive,
                                 const QStringList* chosenTracks);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadPcx5Import(ImportContext& context);
