/*
 * Writes samples of the global Recording into the point editor's table, once when the editor opens
 * and again when the state at opening is put back. Sample i sits in row i + 1, since row 0 is not
 * a data row. PreparePointEditor settles LastSample and the row count first; FillRows then saves a
 * working copy and writes the rows. RestoreOriginalState depends on that copy: it puts the
 * recording back from it and repeats the row writing.
 */
#include "analysis/pointeditor/table_filling.h"

#include "analysis/pointeditor/point_editor_state.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/track_points.h"
#include "platform/format_settings.h"

#include <algorithm>

namespace {

// Let the window system breathe while a long table fills.
constexpr int kRowsBetweenEvents = 2000;

// The dash reads back as 0 at the take-over, since a code there has to start with a digit from 1
// to 9.
QString NumberOrDash(int value) { return value == 0 ? QStringLiteral("-") : IntToStr(value); }

// The pre-fill values from one sample; all 0 for a negative index.
void SetPrefillFromSample(PointEditorState& state, int sample) {
  if (sample < 0 || sample > MaxSamples || !Recording) {
    state.LastKm = state.LastSpeed = 0;
    state.LastAltitude = state.LastHeartRate = 0;
    return;
  }
  state.LastKm = Recording->Distance[sample];
  state.LastAltitude = Recording->Altitude[sample];
  state.LastSpeed = Recording->Speed[sample];
  state.LastHeartRate = Recording->HeartRate[sample];
}

void FillRows(PointEditorState& state) {
  const int last = std::min(LastSample, MaxSamples);
  state.CopyLastSample = last;
  // Has to happen before any edit is taken over. RestoreOriginalState reads this copy together
  // with CopyLastSample and does nothing when the copy is empty.
  TakeWorkingCopy(state.WorkingCopy, last);
  state.TrackPointsShown = GPSCoordList.Count() > 0;
  for (int i = 0; i <= last; ++i) {
    WriteSampleRow(state.Table, i + 1, i, true);
    if (i < GPSCoordList.Count()) state.Table.SetTrackLine(i + 1, GPSCoordList.Line(i));
    state.Table.SetOrigin(i + 1, i, true);
    if (i % kRowsBetweenEvents == kRowsBetweenEvents - 1) MainWindow().ProcessEvents();
  }
  // Track points past the last sample have no row. They are set aside here and the take-over
  // appends them again, so rebuilding the list from the rows does not drop them.
  state.TrailingTrackLines = GPSCoordList.Lines().mid(last + 1);
  state.StartRow = EditorStartRow(Options.EditorPosition, Options.TimeAxis);
  SetPrefillFromSample(state, LastSample == 0 ? -1 : LastSample);
}

}  // namespace

QString SlopeText(double previousKm, int previousAltitude, double km, int altitude) {
  const double metres = (km - previousKm) * 1000;
  // From 1.00 km at 100 m to 1.05 km at 104 m the way is 50 m and the slope 4 * 100 / 50 = 8.0.
  // The test also keeps a zero distance out of the division.
  const double slope = metres > 0 ? (altitude - previousAltitude) * 100.0 / metres : 0.0;
  return FormatFloat(QStringLiteral("0.0"), slope);
}

QString RowSlopeText(const PointTable& table, int row) {
  double km = 0, previousKm = 0;
  int altitude = 0, previousAltitude = 0;
  // Works from the rounded cell texts, so it can differ from WriteSampleRow: 1.004 and 1.046 km
  // read as 1.00 and 1.05, and a climb of 4 m gives 8.0 here but 9.5 there.
  if (!TryStrToFloat(table.Cell(row, ColKm), km) || !TryStrToFloat(table.Cell(row - 1, ColKm), previousKm) ||
      !TryStrToInt(table.Cell(row, ColAltitude), altitude) ||
      !TryStrToInt(table.Cell(row - 1, ColAltitude), previousAltitude))
    return QStringLiteral("n.a.");
  return SlopeText(previousKm, previousAltitude, km, altitude);
}

void WriteSampleRow(PointTable& table, int row, int sample, bool withSnapshot) {
  const TKVQType& r = *Recording;
  table.SetCell(
      row, ColSlope,
      sample == 0 ? FormatFloat(QStringLiteral("0.0"), 0)
                  : SlopeText(r.Distance[sample - 1], r.Altitude[sample - 1], r.Distance[sample], r.Altitude[sample]));
  table.SetCell(row, ColNumber, IntToStr(sample + 1));
  table.SetCell(row, ColHeartRate, IntToStr(r.HeartRate[sample]));
  // KeptFullNumbers in the take-over formats speed and km with this same "0.00" to see whether a
  // cell was touched. Another format here would make untouched cells look edited and lose their
  // further decimals.
  table.SetCell(row, ColSpeed, FormatFloat(QStringLiteral("0.00"), r.Speed[sample]));
  table.SetCell(row, ColKm, FormatFloat(QStringLiteral("0.00"), r.Distance[sample]));
  table.SetCell(row, ColAltitude, IntToStr(r.Altitude[sample]));
  table.SetCell(row, ColSurface, NumberOrDash(r.Surface[sample]));
  table.SetCell(row, ColSymbol, NumberOrDash(r.Symbol[sample]));
  table.SetCell(row, ColComment, r.Comment[sample]);
  if (withSnapshot) table.SetCell(row, ColSnapshot, r.Snapshot[sample]);
}

int EditorStartRow(double position, bool timeAxis) {
  if (position <= 0 || !Recording) return 0;
  const int last = std::min(LastSample, MaxSamples);
  for (int i = 0; i <= last; ++i) {
    // With seconds 0, 30, 60 and position 60 the answer is row 3. With km 0, 1.0, 1.2 and position
    // 1.0 it is row 3 too, because an equal distance is not yet beyond.
    const bool beyond = timeAxis ? Recording->Seconds[i] >= position : Recording->Distance[i] > position;
    if (beyond) return i + 1;
  }
  return 0;
}

void PreparePointEditor(PointEditorState& state) {
  state.TakenOver = false;
  state.KmCalibrated = false;
  state.Modified = Options.DataMode == 6;
  state.ElevationConsentPending = true;
  // "&Abbruch" puts this back: an empty recording stays without samples.
  const int atOpening = LastSample;

  const bool loaded = Options.RecordingLoaded && Recording;
  // A new or empty profile starts with one row to type into; a loaded
  // recording of a single sample keeps that one.
  if (LastSample <= 0 && !loaded) {
    LastSample = 1;
    state.Table.SetRowCount(2);
    state.Table.SetCell(1, ColNumber, QStringLiteral("1"));
    state.Table.SetCell(1, ColSpeed, QStringLiteral("0"));
    state.Table.SetCell(1, ColAltitude, QStringLiteral("0"));
  } else {
    state.Table.SetRowCount(std::min(LastSample, MaxSamples) + 2);
  }
  if (loaded) FillRows(state);
  TakeCancelPoint(state.AtCancel);

  UpdateSnapshotRowsPresent(state);
  state.InitialLastSample = atOpening;
}

bool UpdateSnapshotRowsPresent(PointEditorState& state) {
  state.SnapshotRowsPresent = false;
  for (int row = 1; row <= state.Table.LastRow(); ++row)
    if (state.Table.Cell(row, ColSnapshot).size() >= 3) {
      state.SnapshotRowsPresent = true;
      break;
    }
  return state.SnapshotRowsPresent;
}

bool RestoreOriginalState(PointEditorState& state) {
  if (!Options.RecordingLoaded || !Recording || state.WorkingCopy.IsEmpty()) return false;
  LastSample = state.CopyLastSample;
  // The recording has to be restored before the loop below, as WriteSampleRow takes its texts from
  // it.
  RestoreWorkingCopy(state.WorkingCopy, LastSample);

  // Rows deleted or inserted since the opening would otherwise leave the
  // table out of step with the restored samples.
  PointTable& table = state.Table;
  table.SetRowCount(LastSample + 2);
  const QStringList& lines = state.WorkingCopy.TrackLines;
  for (int i = 0; i <= LastSample; ++i) {
    WriteSampleRow(table, i + 1, i, true);
    if (state.TrackPointsShown && i < lines.size())
      table.SetTrackLine(i + 1, lines[i]);
    else
      table.ClearTrackLine(i + 1);
    table.SetOrigin(i + 1, i, true);
    table.SetInserted(i + 1, false);
  }
  SetPrefillFromSample(state, LastSample == 0 ? -1 : LastSample - 1);
  UpdateSnapshotRowsPresent(state);
  // The first row is back; a flag left set would make the next take-over call
  // StartElapsedSecondsAtZero.
  state.FirstRowDeleted = false;
  return true;
}
