#pragma once
// The point editor's take-over (Uebernehmen): the table's texts become the
// loaded recording, the import buffer follows, the track-point list is
// rebuilt from the rows, and the totals are counted again (HMCheck).

#include <QString>

struct PointEditorState;

// The message when a cell's text cannot be taken over, naming its row,
// column and text.
QString CellRefusedMessage(int row, int column, const QString& text);

// Whether the take-over can read a cell's text: km and speed empty or a
// finite number up to a million, the altitude empty or such a whole number,
// surface and symbol within their field (255, 65535); blanks around a number
// do no harm. Every other column reads any text.
bool CellTextReads(int column, const QString& text);

// Whether the take-over would read every cell of rows 1 .. LastSample + 1.
bool TakeOverReads(const PointEditorState& state);

// Takes rows 1 .. LastSample + 1 over, in this order:
//  1. every cell is checked first: a km or speed that is neither empty nor
//     a finite number up to a million, an altitude that is neither empty nor
//     such a whole number, or a surface or symbol number beyond its field
//     (255, 65535) stops the take-over before anything is written, with a
//     message naming row, column and text (the result is that row, the
//     column goes to badColumn); blanks around a number do no harm;
//  2. the empty numbers of inserted rows are taken from between their
//     neighbours; the unshown series (times, temperature, cadence, power)
//     move with their rows, in the recording and the import buffer;
//  3. ImportLastSample := LastSample; with a heart-rate average and
//     Options.RecountZones on, average and peak heart rate are counted anew;
//  4. per row: distance (empty 0; never below the row above), speed (empty
//     0; a km or speed cell that still reads as written for the row's own
//     sample keeps that sample's full value, not the two decimals shown),
//     comment, snapshot, altitude (empty 0), heart rate (unreadable 0),
//     surface and symbol (their number when the text starts with a digit
//     1..9, else 0) into Recording; distance, altitude, speed, comment and
//     heart rate also into ImportBuffer; in manual data mode the recording
//     keeps no temperature and no heart rate; the maximum speed only grows;
//  5. with track points: the list becomes the rows' lines in row order,
//     followed by the lines beyond the last sample; every row taken over is
//     its own sample from now on;
//  6. HMCheck, the heart-rate averages, the profile marked modified, loaded
//     when LastSample > 3; the main window set up again (time axis, the
//     figures of the view, and after a km calibration view start and unzoom).
// Returns 0 when done.
int TakeOverPoints(PointEditorState& state, int* badColumn = nullptr);

// The values bar and the chart's info box recounted for the range on view:
// a zoomed section or a page from its samples, else the recording's totals.
void ShowFiguresOfView();

// Recounts the totals of RecordingInfo from the recording and the import
// buffer: the distance; with altitudesModified minimum, maximum, view end
// and (Options.RecalculateAscent) ascent and descent with the source's
// climb threshold, then the tour's class; in manual data mode the duration
// at an assumed 20 km/h.
void HMCheck(bool altitudesModified);
