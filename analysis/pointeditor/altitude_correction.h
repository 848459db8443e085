#pragma once
// "SRTM-Höhendaten einholen": the point editor's rows get their altitudes
// from a web elevation service. Only rows at 0 m are corrected, or every row
// (allRows). To keep the requests few, only every q-th processed row is
// looked up and the rows in between are interpolated.
//
// The steps of a run:
//  1. Nothing without positions; a service whose address or user name is
//     not set says so; the user agrees once per editor opening.
//  2. For each row, until Escape: progress shown; a row to correct takes its
//     position from its track-point line (else the one read last).
//  3. The first processed row, every q-th and the last row are looked up,
//     each request followed by a pause. An offline answer ends the run at
//     once, nothing written for that row. The height goes into the row; the
//     d - 1 rows above it (d: rows processed since the previous lookup, at
//     most q) are rewritten from the bottom up in steps of (h - v) / d, so
//     that they ramp towards the previous value v without reaching its row.
//  4. A cell or position that is no number, or an answer without a height
//     (an error text, garbage, nothing, a time-out), ends the run with a
//     message naming the service; rows done keep their values and the row
//     asked for keeps its own.

#include <QString>

struct PointEditorState;

// q by LastSample: 25 above 3500, 20 from 1501, 10 from 501, 5 from 51,
// 2 from 11, else 1.
int ElevationLookupStep(int lastSample);

// The question before the first run of an editor opening.
QString ElevationConsentText(const QString& host);

// Runs the correction with lookup service 0 (XML) or 1 (SRTM3);
// true when altitudes changed.
bool CorrectAltitudesOnline(PointEditorState& state, bool allRows, int lookupService);

// The pause after every request (500 ms); tests set 0. A negative value
// restores the default.
void SetElevationPauseForTests(int milliseconds);
