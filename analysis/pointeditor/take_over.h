#pragma once
// The point editor's take-over (Uebernehmen): the table's texts become the
// loaded recording, the import buffer follows, the track-point list is
// rebuilt from the rows, and the totals are counted again (HMCheck).

#include <QString>

struct PointEditorState;

// The message when an altitude text of a row is no whole number.
QString AltitudeNotWholeMessage(int row, const QString& text);

// Takes rows 1 .. LastSample + 1 over, in this order:
//  1. every altitude text is checked first: one that is not empty and no
//     whole number stops the take-over before anything is written, with a
//     message naming the row (the result is that row);
//  2. ImportLastSample := LastSample; with a heart-rate average and
//     Options.RecountZones on, average and peak heart rate are counted anew;
//  3. per row: distance (empty or unreadable 0; never below the row above),
//     speed (empty or unreadable 0), comment, snapshot, altitude (empty 0),
//     heart rate (unreadable 0), surface and symbol (their number when the
//     text starts with a digit 1..9, else 0) into Recording; distance,
//     altitude, speed, comment and heart rate also into ImportBuffer; in
//     manual data mode the recording keeps no temperature and no heart
//     rate; the maximum speed only grows;
//  4. with track points: the list becomes the rows' lines in row order,
//     followed by the lines beyond the last sample;
//  5. HMCheck, the heart-rate averages, the profile marked modified, loaded
//     when LastSample > 3; the main window set up again (time axis,
//     statistics, and after a km calibration view start and unzoom).
// Returns 0 when done.
int TakeOverPoints(PointEditorState& state);

// Recounts the totals of RecordingInfo from the recording and the import
// buffer: the distance; with altitudesModified minimum, maximum, view end
// and (Options.RecalculateAscent) ascent and descent with the source's
// climb threshold, then the tour's class; in manual data mode the duration
// at an assumed 20 km/h.
void HMCheck(bool altitudesModified);
