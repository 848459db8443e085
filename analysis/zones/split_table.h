#pragma once
// The split table "Zwischenzeiten" of the analysis window: one row per
// sample after the first whose comment has more than one character, with
// thirteen columns (number, elapsed time, split time, heart rate, recovery
// heart rate, split speed, average speed, split length, distance, altitude,
// climb rate, slope, temperature), built from a cleared table every time.
//
// Walking the samples j = 1..last, in this order:
// - while a split waits for its recovery heart rate and R seconds have passed
//   since its point, its column 4 takes the heart rate of sample j;
// - a comment of two characters or more opens a row; its column 4 reads
//   "+-" until the recovery heart rate comes (a later split point comes
//   first: it stays "+-").
// The no-time case (samples 0 and 1 without a time of day) shows
// "00:00:00" and "nv" in the time columns and leaves the climb rate empty.

#include "model/recording.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

inline constexpr int kSplitColumns = 13;
// Comments kept for the comment boxes (rows 1..200).
inline constexpr int kKeptSplitComments = 200;

// The header texts and pixel widths of the thirteen columns.
const QStringList& SplitTableHeader();
const std::array<int, kSplitColumns>& SplitColumnWidths();

struct SplitTable {
  QString StartTimeText;      // "Startzeit::"
  QString EndTimeText;        // "Endzeit:" start + duration below 24 hours
  QString DurationText;       // "Gesamtfahrzeit:"
  QString StartAltitudeText;  // "Ausgangshöhe:"
  bool NoTime = false;
  QList<QStringList> Rows;  // 13 cells each, without the header row
  QStringList Comments;     // the comment of row n at n - 1, rows 1..200 only
};

struct SplitTableInput {
  const TKVQType* Samples = nullptr;
  int LastSample = -1;
  QString StartTime;
  QString Duration;
  int RecoverySeconds = 120;
};

SplitTable BuildSplitTable(const SplitTableInput& input);

// The recovery boxes after the seconds box was changed: an empty text is
// "00", "-1" turns to "59" with the minutes one lower (0 wraps to 5), "60"
// to "00" with the minutes one higher while below 5. Both come back
// formatted "00".
struct RecoveryTime {
  QString Minutes;
  QString Seconds;
  int TotalSeconds() const;
};
RecoveryTime WrapRecoverySeconds(const QString& minutes, const QString& seconds);

// How a header click sorts a column: 1 and 2 by their seconds, the others as
// numbers (texts such as "+-" and "nv" keep their place).
QList<int> SplitSortOrder(const QList<QStringList>& rows, int column, bool ascending);

// The comment boxes for selected row r ≥ 1.
struct SplitCommentBox {
  QString Text;
  bool Bold = false;
  bool Italic = false;
  bool Changed = false;  // false: the box keeps what it shows
};
struct SplitCommentSelection {
  QString OpeningNumber;  // r - 1
  QString ClosingNumber;  // r
  SplitCommentBox Opening;
  SplitCommentBox Closing;
};
SplitCommentSelection SelectSplitComments(const QStringList& comments, int row, const QString& startTime);

// The chart column the cross-hair follows for a selected row: over time its
// elapsed time, over distance its column 8; limited to 50 .. chartWidth − 50.
// False when the cell cannot be read.
struct CrosshairView {
  bool TimeAxis = false;
  double ViewStartKm = 0;
  int ViewStartSeconds = 0;
  double PixelsPerUnit = 0;
  int ChartWidth = 800;
};
bool SplitCrosshairX(const QStringList& row, const CrosshairView& view, int& x);
