#pragma once
// The Polar heart-rate-monitor text file (".hrm"): reads the lines of such a
// file into the import buffer and the recording's general data, then hands
// over to the import finisher.

#include <QStringList>

// True when at least two samples were read and the recording was built.
//
// False, with Recording, LastSample, RecordingInfo, CommentLines and the
// settings left as they were and ImportLastSample -1, when the file has no
// "[HRData]" section, fewer than two samples, more samples than a recording
// holds (after the limit warning) or a speed, cadence or altitude value that
// is no number (files of version 106 and up). The import buffer is scratch
// space: a failed read may have overwritten part of it.
bool ReadHrmFile(const QStringList& Lines);
