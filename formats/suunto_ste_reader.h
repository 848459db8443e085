#pragma once
// The XML log of a Suunto STE archive (the dispatcher hands over the lines of
// its first "*.xml" member): header elements up to the first "<SAMPLE>", one
// sample from each "<SAMPLE>" up to its "<HS>" speed, then the laps' start
// seconds ("<L_ST>") after "<LAP>". The elements are matched at the start of
// the trimmed line, as the device writes them, one a line.

#include "model/import_reader.h"

#include <QStringList>

// Reads the lines into the import buffer and hands over to the finisher.
// True when at least two samples were read and the recording was built.
// Anything that cannot be read ends the reader with false (an unknown format
// for the dispatcher); ShowMessage is left as it is. Keeps 54,999 samples and
// shows the limit warning beyond. A lap's start is held in 16 bits of
// seconds, as the program has always read it: 70,000 s becomes 4,464 s.
bool ReadSuuntoSte(const QStringList& Lines, bool& ShowMessage);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadSuuntoSteImport(ImportContext& context);
