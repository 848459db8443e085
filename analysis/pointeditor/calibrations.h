#pragma once
// Column-wide corrections of the point editor's table, from the current row
// to the last one: altitude calibration, zero-altitude filter, end-altitude
// ramp, km calibration, speed filter, unit conversions and the search for
// altitude jumps. Where stated they also correct the import buffer; the
// recording changes only at the take-over.
//
// Questions go through the dialog service's input box; a cancelled or
// unusable answer ends an operation silently. A cell that is no number stops
// an operation at its row with a message naming the row; the rows before it
// stay changed.

#include <QString>

struct PointEditorState;
class PointTable;

enum class CalibrationOutcome {
  Done,       // the operation ran (it may have changed nothing)
  Cancelled,  // no usable answer, or nothing to do
  Refused,    // a rule stopped it with a message before it began
  Stopped,    // a cell that is no number stopped it at Row
};

struct CalibrationResult {
  CalibrationOutcome Outcome = CalibrationOutcome::Cancelled;
  int Row = 0;    // the row that stopped it
  int Count = 0;  // zero filter: altitudes filled; end altitude: passes run
};

// The message for a cell that is no number.
QString CellNotNumberMessage(int row, const QString& text);

// Registry values under the main settings key.
inline constexpr const char* kReferenceAltitudeValue = "LHMP";  // last calibration value
inline constexpr const char* kAltitudeJumpValue = "AltT";       // jump threshold in metres
inline constexpr int kDefaultAltitudeJump = 120;

// "&Höhenwerte kalibrieren": asks for the new altitude of row (suggesting
// "LHMP" on row 1, the altitude of the row above later) and moves the
// altitudes of row .. last and of the import buffer from sample row - 1 on by
// the difference; stores the answer in "LHMP".
CalibrationResult CalibrateAltitudes(PointEditorState& state, int row);

// "&Nullhöhenwerte ausfiltern": an altitude 0 below an altitude above 60 m
// takes that altitude (so a run of zeros takes it throughout), in the table
// from row 2 and in the import buffer; reports the count.
CalibrationResult FilterZeroAltitudes(PointEditorState& state);

// The most passes of the end-altitude adjustment.
inline constexpr int kEndAltitudePasses = 21;
// The spacing of the ramp's steps for span rows and a difference of
// difference metres: the first non-zero of n, 2n, 4n, 6n, 8n and 16n divided
// by |difference|; 0 when all are 0 (the difference is too large).
int EndAltitudeSpacing(int span, int difference);
// "&Endhöhenanpassung": asks for the end altitude and ramps the altitudes
// from row towards it by one metre every few rows, in the table and the
// import buffer, pass after pass while the last row misses the target. Each
// pass moves every row once: a row moves by the number of steps before it.
CalibrationResult AdjustEndAltitude(PointEditorState& state, int row);
// The passes after the question, towards target.
CalibrationResult RampEndAltitude(PointEditorState& state, int row, int target);

// "&Kilometerwerte kalibrieren": refused in the section mode; removes the
// page division; asks for the new km of row and moves the km of row .. last
// by the difference. KmCalibrated is set also when the question is
// cancelled.
CalibrationResult CalibrateKm(PointEditorState& state, int row);

// "&Geschwindigkeitswerte filtern": a speed at or above the threshold asked
// for takes the (filtered) speed before it, in the table from row 2 and in
// the import buffer; the maximum speed is set at once.
CalibrationResult FilterSpeeds(PointEditorState& state);

enum class UnitConversion { MetresToFeet, FeetToMetres, KmToMiles, MilesToKm };
// The altitudes or km of every row converted; the import buffer is left.
CalibrationResult ConvertUnits(PointEditorState& state, UnitConversion conversion);

// Ctrl+J: the first pair of neighbouring rows more than "AltT" metres apart
// (120 when missing or no number), from two rows below row on; the lower
// row of the pair, or -1.
int FindAltitudeJump(const PointTable& table, int row);
