#pragma once
// The readers of the table text a training analyser (Tacx Analyser) puts on
// the clipboard. The trainer records distance and gradient, not altitude, so
// the altitude profile is the gradient integrated from a start altitude.
//
// The full layout: line 0 a title "<name>  <date>  <hh:mm>" (fields apart by
// two blanks), line 3 the units (a third unit "(km)" means the gradient
// counts per 100 m of distance, otherwise per 10 m and the altitudes are
// summed in decimetres), data from line 5: one row a line, columns apart by
// two blanks or TABs: elapsed h:m:s, km, km/h, W, cadence, heart rate,
// gradient (or "-CD" during the cool-down) and a lap text.
//
// The tiny layout: a TAB-separated header ("Satz<blank><TAB>Zeit<blank>...")
// whose columns say where the values stand, then one row a line with the
// elapsed time in tenths of a second; rows of a fraction of a second are
// thinned to one a second.

#include <QStringList>

// Both readers fill the import buffer from Lines and hand over to the
// finisher; true when at least two samples were read and the recording was
// built. A row that does not convert ends the reading with the offer to save
// the text (OfferSaveClipboard); the rows before it are still imported. A
// title line whose start time is no time of day throws GpsConversionError.
bool ReadAnalyserClipboard(const QStringList& Lines, int StartAltitude);
bool ReadAnalyserClipboardTiny(const QStringList& Lines, int StartAltitude);

// Asks whether the clipboard text that could not be read shall be kept, and
// on Yes writes Lines as a text file where the user chooses (in the work
// folder's "Exporte" at first). True when the file was written.
bool OfferSaveClipboard(const QStringList& Lines);
