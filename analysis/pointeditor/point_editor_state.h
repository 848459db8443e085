#pragma once
// What the point editor knows besides its widgets: the table of cell texts,
// the working copy, and the fields the editing operations, the take-over and
// the calibrations share. Plain data; the operations are free functions in
// table_filling.h, take_over.h, point_operations.h and calibrations.h.

#include "analysis/pointeditor/point_table.h"
#include "analysis/pointeditor/working_copy.h"

#include <QStringList>

struct PointEditorState {
  PointTable Table;
  TCI WorkingCopy;
  CancelPoint AtCancel;  // what "&Abbruch" puts back

  int CopyLastSample = 0;     // LastSample when the copy was taken
  int InitialLastSample = 0;  // LastSample when the editor opened; "&Abbruch" puts it back
  int StartRow = 0;           // row of the first sample beyond Options.EditorPosition; 0 = none

  // Values that pre-fill an appended row.
  double LastKm = 0;
  double LastSpeed = 0;
  int LastAltitude = 0;
  int LastHeartRate = 0;

  bool SnapshotRowsPresent = false;     // some row's snapshot text has 3 or more characters
  bool ElevationConsentPending = true;  // the web altitude correction was not agreed to yet
  // The altitudes changed: the take-over recounts the altitude totals.
  bool Modified = false;
  bool KmCalibrated = false;  // the take-over resets the view start and unzooms
  bool TakenOver = false;     // "&Übernehmen" was pressed
  // A take-over by "&Übernehmen" succeeded, leaving LastSample at this.
  bool TakeOverKept = false;
  int KeptLastSample = 0;
  // A deletion made a new first row: the take-over starts the elapsed
  // seconds at 0 there.
  bool FirstRowDeleted = false;

  // The rows were filled while the recording had track points: the take-over
  // rebuilds the track-point list from the rows' lines, followed by the
  // lines the list held beyond the last sample.
  bool TrackPointsShown = false;
  QStringList TrailingTrackLines;
};
