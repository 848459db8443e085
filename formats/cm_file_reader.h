#pragma once
// The reader of CM files: the tab-separated text the maker's raw-data library
// writes for one tour of a CM raw-data image (the CM raw-data window hands
// the file over; it can also be imported directly). Lines counted from 0:
//   0        contains "CMFile"
//   2        TAB fields; the third the date, the fourth the start "hh:mm:ss"
//   5 and on one sample a line: seconds since the start, time of day in
//            seconds, distance in 10 m, speed in 0.01 km/h, heart rate,
//            altitude m, "1" for a marker, cadence, temperature degC

#include "model/import_lines.h"
#include "model/import_reader.h"

#include <QStringList>

// Reads the lines of a CM file into the import buffer and hands over to the
// finisher. Distances count from the first sample (a file cut out of a
// longer ride starts above 0 km) and never fall back. A sample line that
// does not convert is skipped. True when at
// least two samples were read and a recording was built; false also when the
// file has more lines than a recording holds (after the limit warning).
bool ReadCmFile(const ImportLines& Lines);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadCmImport(ImportContext& context);
