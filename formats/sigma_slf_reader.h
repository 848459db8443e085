#pragma once
// The Sigma SLF log of the German dialect ("<Log>", "<Information>",
// "<LogEintraege>" with one "<Eintrag>" per sample): the dispatcher has broken
// the text at every "><" outside comments, so each element stands on a line.
// Tags are matched on the upper-cased line, as the devices write them in mixed
// case. Sample times come from the start time and the sampling rate, whose
// steps alternate between the rate and one second less; speed and distance
// from the wheel revolutions (with a wheel size) or the logged speed.

#include "model/import_reader.h"

#include <QStringList>

// Reads the lines into the import buffer and hands over to the finisher.
// True when at least two entries were stored and the recording was built.
// Anything that cannot be read (a header value that is no number, a sampling
// rate missing or below 1, the lines a pause or waypoint entry needs lying
// past the end) ends the reader with false, an unknown format for the
// dispatcher; ShowMessage is left as it is. Keeps 54,999 samples and shows
// the limit warning beyond. The other Sigma dialects have no "<Eintrag "
// entries and give false.
bool ReadSigmaSlf(const ImportLines& Lines, bool& ShowMessage);

// The reader as the import dispatcher runs it.
ImportReaderResult ReadSigmaSlfImport(ImportContext& context);
