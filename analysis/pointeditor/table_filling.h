#pragma once
// Filling the point editor's table from the loaded recording when it opens,
// and "Urzustand Wiederherstellen", which writes the working copy back into
// the recording and the table.

#include <QString>

class PointTable;
struct PointEditorState;

// The slope between two samples in percent as the "%" column shows it
// ("0.0"); 0 when the distance does not grow.
QString SlopeText(double previousKm, int previousAltitude, double km, int altitude);
// The slope of row (>= 2) from the km and altitude texts of the row and the
// one above; "n.a." when one of them is no number.
QString RowSlopeText(const PointTable& table, int row);

// Writes sample `sample` of Recording into row `row` (number, slope, heart
// rate, speed, km, altitude, surface and symbol or "-", comment and, with
// withSnapshot, the snapshot path).
void WriteSampleRow(PointTable& table, int row, int sample, bool withSnapshot);

// The row of the first sample at or beyond position: on the time axis its
// elapsed seconds reach it, on the distance axis its km exceed it. 0 when
// position is not above 0 or no sample gets there.
int EditorStartRow(double position, bool timeAxis);

// Sets the state up as the editor opens, in this order:
//  1. no take-over yet, nothing modified, no km calibration; in manual data
//     mode (DataMode 6) the altitudes count as modified from the start;
//  2. the rows: a new or empty profile (no recording loaded, LastSample 0)
//     gets one row "1" with speed and altitude "0" and LastSample becomes 1
//     (a typed profile counts its rows in LastSample while the editor is
//     open); otherwise one row per sample, also for a loaded recording of a
//     single sample;
//  3. when a recording is loaded: the working copy, every sample's row with
//     its track-point line, the start row from Options.EditorPosition and
//     the pre-fill values from the last sample;
//  4. the snapshot flag, what "&Abbruch" puts back, and InitialLastSample (LastSample before step 2,
//     so that cancelling leaves an empty recording empty).
void PreparePointEditor(PointEditorState& state);

// Some row holds a snapshot text of 3 or more characters; also kept in the
// state.
bool UpdateSnapshotRowsPresent(PointEditorState& state);

// "Urzustand Wiederherstellen": LastSample and the recording's edited series
// back from the working copy, and the table back to one row per restored
// sample, each with its own texts, track-point line and unshown series. The pre-fill values
// from the sample before the last. False (nothing done) when the editor
// opened without a recording.
bool RestoreOriginalState(PointEditorState& state);
