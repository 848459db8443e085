#pragma once
// The Suunto T6 SDF log: "KEY=value" header lines up to "[POINTS]", then the
// samples ("T6LOG" with clock, altitude, heart rate, distance and speed;
// "ALTHR" with altitude and heart rate at the sample interval) and the lap
// lines ("T6LAP"), all split at ",".

#include "model/import_lines.h"
#include "model/import_reader.h"

#include <QStringList>

// Reads the lines into the import buffer and hands over to the finisher.
// True when at least two samples were read and the recording was built.
// Anything in the file that cannot be read (a value that is no number, a
// start or sample time that is no time of day) ends the reader with false,
// which the dispatcher reports as an unknown format; ShowMessage is left as
// it is. Keeps 54,999 samples and shows the limit warning beyond.
bool ReadSuuntoSdf(const ImportLines& Lines, bool& ShowMessage);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadSuuntoSdfImport(ImportContext& context);
