#pragma once
// The reader of HACtronic tour files (".tur"): a text head of lines ended by
// LF (a CR stays in its line), followed by binary sample records and the
// laps as text again.
//
//   line 2      version: "0" written before HACtronic 1.3 (not readable),
//               "3" records of 20 bytes, anything else records of 16 bytes
//   line 5      tour name (UTF-8 umlaut pairs)
//   line 8, 9   date, start time "hh:mm"
//   line 10     comment count k; k comment lines follow, or with "0" the
//               single byte that ends an empty line
//   43 lines    not used
//   next line   record count n
//   records     20-byte layout: 4 bytes, then n records of which the last
//               has only 17 bytes; 16-byte layout: n records, then 1 byte
//   next line   lap count m, then m pairs of lines: start second, name
//
// Record, little-endian: bytes 0-2 seconds since the start, 4-6 distance in
// 10 m, 8-9 altitude m (a high byte above 250 is negative), 10 heart rate,
// 11 cadence, 12 temperature degC (a byte above 100 is negative).

#include "model/import_reader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads the file FileName (the dispatcher has emptied Lines, which receives
// the laps as "seconds<TAB>name") into the import buffer and hands over to
// the finisher. True when at least one sample was read and the recording
// was built (a tour of a single record is a recording too).
//
// A file of an old HACtronic version, and a file without a single record,
// give an information box and false (with Explained set, so that the caller
// adds no message of its own). A
// head that ends early or holds a count that is no number throws
// GpsConversionError. A file cut off inside the records keeps the complete
// records before the cut. Records past the sample limit are passed over
// (with the limit warning), and the laps behind them are still read.
bool ReadHactronicTur(QStringList& Lines, const QString& FileName, bool* Explained = nullptr);
// The same for the file's bytes (a file that cannot be read throws above).
bool ReadHactronicTurBytes(QStringList& Lines, QByteArray Bytes, bool* Explained = nullptr);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadHactronicImport(ImportContext& context);
