#pragma once
// The point editor's editing operations on its table: completing a row when
// the user moves on, appending, inserting and deleting rows, the comment
// tools, the searches and jumps, and the range label. They change only the
// table and the editor's fields (and LastSample, which counts the rows while
// the editor is open); the recording is written by the take-over.

#include <QString>

class PointTable;
struct PointEditorState;

// The row completion stops working from this row on.
inline constexpr int kLastCompletedRow = 54999;

// Row completion (Tab or Enter in row), in this order:
//  1. km: row 1 gets "0" when it holds no number (a recording may start
//     beyond 0 km); in later rows a km below the row above becomes the one
//     above + 1, but not beyond the km of the row below; a km above the row
//     below becomes the row below's text. LastKm follows.
//  2. altitude: empty becomes "0" in row 1 and the row above's text later;
//     LastAltitude follows.
//  3. heart rate and speed the same; LastHeartRate and LastSpeed follow.
// Texts that are no number leave their comparison out.
void CompleteRow(PointEditorState& state, int row);

// The message when the table holds MaxSamples rows already.
QString RowLimitMessage();
// Appends a row pre-filled with the last values (km + 1), carrying a copy of
// the unshown series of the row above; LastSample counts it. False, with the limit message, when the table is full.
bool AppendRow(PointEditorState& state);
// Inserts an empty row before row, carrying a copy of the track-point line
// and the unshown series of the row above it (of the row itself for row 1);
// the take-over fills its empty numbers from between its neighbours. False, with the limit
// message, when the table is full.
bool InsertRowAt(PointEditorState& state, int row);
// The message when a deletion would leave no data row.
QString LastRowsMessage();
// Deletes rows top..bottom and closes the distance gap: the rows after them
// move back by the distance the deleted rows covered; a deletion from a row
// at 0 km on makes the first row after it the new 0 km; a deletion of row 1
// makes the take-over start the elapsed seconds at the new first row (its
// time of day stays). Renumbers the rows
// and asks whether the maximum speed is recounted. False (nothing deleted,
// a message) when no data row would remain.
bool DeleteRows(PointEditorState& state, int top, int bottom);

// ---- Comments ----------------------------------------------------------------------
enum class CommentTool {
  AppendTimeOfDay = 1,        // F5 "&Uhrzeit anfügen"
  AppendElapsedTime = 2,      // F6 "&Fahrzeit anfügen"
  PrependAltitude = 3,        // F7 "&Höhe voranstellen"
  AltitudeWithoutTime = 4,    // F8 "Höhe voranstellen und &Zeit entfernen"
  ToggleHidden = 5,           // F9 "&Kommentar verbergen/anzeigen"
  KilometreHint = 6,          // F10 "Kilometer&hint"
  KilometreAltitudeHint = 7,  // F11 "Kilo&meter-/Höhenhint"
  ShortHintPrefix = 8,        // "&Präfix für Kurzhint voranstellen"
};
// The comment a tool makes of comment; shift chooses the horizontal label of
// the hint codes.
QString CommentToolText(CommentTool tool, const QString& comment, bool shift, const QString& timeOfDay,
                        int elapsedSeconds, const QString& altitude);
// Applies a tool to the comment of row (sample row - 1 gives the times).
// Only in the comment column; false when nothing changed.
bool ApplyCommentTool(PointEditorState& state, int row, int column, CommentTool tool, bool shift);
// "sämtliche Kommentare umwandeln": tool 4 on every row with a comment.
void ConvertAllComments(PointEditorState& state);

// ---- Searches and jumps -----------------------------------------------------------
enum class RowKind {
  Comment,        // a comment of at least 2 characters
  HiddenComment,  // a comment of more than 2 characters beginning with ";"
  Surface,        // a surface 1..4
  Symbol,         // a symbol number
  Snapshot,       // a snapshot path of at least 2 characters
};
bool RowIs(const PointTable& table, int row, RowKind kind);
// The nearest row of that kind above (direction -1) or below (+1) fromRow,
// without wrapping; 0 when there is none.
int FindRow(const PointTable& table, int fromRow, int direction, RowKind kind);
// The first row below fromRow whose value in column is at least target,
// else the first from row 1 on; 0 when none. Unreadable cells count 0.
int FindAtLeast(const PointTable& table, int fromRow, int column, double target);
// The largest value of column over the data rows (unreadable 0).
double LargestValue(const PointTable& table, int column);

// The range label: "km top / altitude top -> km bottom / altitude bottom".
QString RangeLabelText(const PointTable& table, int top, int bottom);
