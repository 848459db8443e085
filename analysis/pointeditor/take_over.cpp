/*
 * Writes the edited table back into the global Recording and the parallel ImportBuffer, then
 * brings totals, track points and the main window's view in line. TakeOverPoints works in two
 * phases: it checks the cells and refuses with a message while nothing has been changed, then
 * prepares the rows, copies the samples and calls HMCheck for the distance and altitude figures.
 * LastSample decides how many rows count, and Options.Modified must still have its old value when
 * HMCheck runs. TakeOverReads offers the check on its own, without a message or a change.
 */
#include "analysis/pointeditor/take_over.h"

#include "analysis/pointeditor/point_editor_state.h"
#include "analysis/pointeditor/row_series.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_queries.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int kManualDataMode = 6;

// The largest km, speed or altitude a cell may hold: far beyond any tour,
// and small enough for the axis step and the whole-number totals.
constexpr double kLargestNumber = 1e6;
// These are the largest values of the 8-bit and 16-bit types the take-over casts the codes to; a
// larger number would wrap around.
constexpr int kLargestSurface = 255;
constexpr int kLargestSymbol = 65535;

double NumberOrZero(const QString& text) {
  double value = 0;
  return TryStrToFloat(text, value) ? value : 0.0;
}

int IntegerOrZero(const QString& text) {
  int value = 0;
  return TryStrToInt(text.trimmed(), value) ? value : 0;
}

// The dash the table shows for 0, an empty text and a text with a leading blank fail this test and
// so count as code 0.
bool StartsWithCodeDigit(const QString& text) {
  return !text.isEmpty() && text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('9');
}

// Surface and symbol: their number when the text starts with a digit 1..9.
int CodeNumber(const QString& text) { return StartsWithCodeDigit(text) ? IntegerOrZero(text) : 0; }

}  // namespace

// Empty number cells pass, since the take-over reads them as 0. In the surface column "300" is
// refused (300 > 255), while the symbol column accepts it. A surface or symbol text without a
// leading digit from 1 to 9 passes and is stored as 0.
bool CellTextReads(int column, const QString& text) {
  const QString trimmed = text.trimmed();
  switch (column) {
    case ColKm:
    case ColSpeed: {
      double value = 0;
      return trimmed.isEmpty() ||
             (TryStrToFloat(trimmed, value) && std::isfinite(value) && std::abs(value) <= kLargestNumber);
    }
    case ColAltitude: {
      int value = 0;
      return trimmed.isEmpty() || (TryStrToInt(trimmed, value) && std::abs(value) <= kLargestNumber);
    }
    case ColSurface:
    case ColSymbol:
      return !StartsWithCodeDigit(text) ||
             CodeNumber(text) <= (column == ColSurface ? kLargestSurface : kLargestSymbol);
    default:
      return true;
  }
}

namespace {

// The first cell of rows 1..lastRow that cannot be taken over; row 0 when
// all can.
struct BadCell {
  int Row = 0;
  int Column = 0;
};
BadCell FirstBadCell(const PointTable& table, int lastRow) {
  for (int row = 1; row <= lastRow; ++row)
    for (const int column : {ColSpeed, ColKm, ColAltitude, ColSurface, ColSymbol})
      if (!CellTextReads(column, table.Cell(row, column))) return {row, column};
  return {};
}

// The km and speed of a row whose cell still reads as the editor wrote it
// for the row's own sample: the cells show two decimals only, and a value
// nobody touched keeps all of its own (a ride of 18.003 km stays one that
// reaches its 18th kilometre).
struct KeptNumbers {
  std::optional<double> Km;
  std::optional<double> Speed;
};
std::vector<KeptNumbers> KeptFullNumbers(const PointTable& table, int last) {
  std::vector<KeptNumbers> kept(static_cast<size_t>(last) + 1);
  const TKVQType& r = *Recording;
  for (int j = 0; j <= last; ++j) {
    const int row = j + 1;
    const int origin = table.Origin(row);
    // Such a row has no sample of its own whose value could be kept, so both optionals stay empty
    // and the take-over parses the cells.
    if (origin < 0 || origin > MaxSamples || !table.OwnsTime(row) || table.Inserted(row)) continue;
    const auto unchanged = [&](int column, double value) -> std::optional<double> {
      // 18.003 km is shown as "18.00"; while the cell reads so, the full value is kept, even if
      // the same text was typed again. "18.01" no longer matches and is parsed.
      if (!std::isfinite(value) || table.Cell(row, column) != FormatFloat(QStringLiteral("0.00"), value)) return {};
      return value;
    };
    kept[j].Km = unchanged(ColKm, r.Distance[origin]);
    kept[j].Speed = unchanged(ColSpeed, r.Speed[origin]);
  }
  return kept;
}

// Collects the lines in the present row order, so those of deleted rows drop out and rows without
// a line add none. The lines set aside at the opening follow at the end.
void RebuildTrackPoints(const PointEditorState& state, int lastRow) {
  QStringList lines;
  lines.reserve(lastRow + state.TrailingTrackLines.size());
  for (int row = 1; row <= lastRow; ++row)
    if (state.Table.HasTrackLine(row)) lines << state.Table.TrackLine(row);
  lines << state.TrailingTrackLines;
  GPSCoordList.SetLines(lines);
}

}  // namespace

QString CellRefusedMessage(int row, int column, const QString& text) {
  QString what;
  switch (column) {
    case ColAltitude:
      what = QStringLiteral("ist keine ganze Zahl");
      break;
    case ColSurface:
      what = QStringLiteral("liegt nicht im Bereich 0 bis %1").arg(kLargestSurface);
      break;
    case ColSymbol:
      what = QStringLiteral("liegt nicht im Bereich 0 bis %1").arg(kLargestSymbol);
      break;
    default:
      what = QStringLiteral("ist keine gültige Zahl");
      break;
  }
  return QStringLiteral(
             "Der Wert \"%1\" in Zeile %2, Spalte \"%3\" %4.\r\r"
             "Bitte korrigieren Sie den Wert; es wurde nichts übernommen.")
      .arg(text)
      .arg(row)
      .arg(PointColumnHeaders()[column])
      .arg(what);
}

bool TakeOverReads(const PointEditorState& state) {
  // Rows run one ahead of samples, so LastSample 99 checks rows 1 to 100. A negative LastSample is
  // clamped to 0 and still checks row 1.
  return FirstBadCell(state.Table, std::clamp(LastSample, 0, MaxSamples) + 1).Row == 0;
}

int TakeOverPoints(PointEditorState& state, int* badColumn) {
  // The 0 returned here means that no cell was refused, not that anything was written.
  if (!Recording || !ImportBuffer || !RecordingInfo) return 0;
  const int last = std::clamp(LastSample, 0, MaxSamples);
  PointTable& table = state.Table;
  const BadCell bad = FirstBadCell(table, last + 1);
  if (bad.Row > 0) {
    Dialogs().showMessage(DialogKind::Error, QStringLiteral("Koordinateneditor"),
                          CellRefusedMessage(bad.Row, bad.Column, table.Cell(bad.Row, bad.Column)));
    if (badColumn) *badColumn = bad.Column;
    return bad.Row;
  }
  FillInsertedRows(table, last + 1);
  MoveUnshownSeries(table, last + 1);
  if (state.FirstRowDeleted) {
    StartElapsedSecondsAtZero(last);
    state.FirstRowDeleted = false;
  }

  ImportLastSample = last;
  THRMGenType& info = *RecordingInfo;
  TKVQType& r = *Recording;
  THRMType& b = *ImportBuffer;
  // Decided before the average is set to zero below. During the loop AvgHeartRate holds the sum of
  // the heart rates above 0 and heartRates their count, which FinishAverages receives afterwards.
  const bool recountHeartRate = info.AvgHeartRate != 0 && Options.RecountZones;
  if (recountHeartRate) {
    info.PeakHeartRate = 0;
    info.AvgHeartRate = 0;
  }
  const bool manual = Options.DataMode == kManualDataMode;
  int heartRates = 0;
  // Read before the loop overwrites the samples the rows came from.
  const std::vector<KeptNumbers> kept = KeptFullNumbers(table, last);

  for (int j = 0; j <= last; ++j) {
    const int row = j + 1;
    double km = kept[j].Km.value_or(NumberOrZero(table.Cell(row, ColKm)));
    // Keeps the distance from falling: after 5.20 a cell with 5.10, or an empty one read as 0, is
    // stored as 5.20. The comparison uses the value just stored, so the correction carries on to
    // later rows.
    if (j >= 1 && km < r.Distance[j - 1]) km = r.Distance[j - 1];
    r.Distance[j] = km;
    r.Speed[j] = kept[j].Speed.value_or(NumberOrZero(table.Cell(row, ColSpeed)));
    r.Comment[j] = table.Cell(row, ColComment);
    r.Snapshot[j] = table.Cell(row, ColSnapshot);
    r.Altitude[j] = IntegerOrZero(table.Cell(row, ColAltitude));
    const uint16_t heartRate = static_cast<uint16_t>(IntegerOrZero(table.Cell(row, ColHeartRate)));
    r.HeartRate[j] = heartRate;
    r.Surface[j] = static_cast<uint8_t>(CodeNumber(table.Cell(row, ColSurface)));
    r.Symbol[j] = static_cast<uint16_t>(CodeNumber(table.Cell(row, ColSymbol)));

    // HMCheck reads the altitudes from this buffer, not from the recording, so the copies have to
    // be made before it runs.
    b.Distance[j] = r.Distance[j];
    b.Altitude[j] = r.Altitude[j];
    b.Speed[j] = r.Speed[j];
    b.Comment[j] = r.Comment[j];
    b.HeartRate[j] = r.HeartRate[j];

    if (recountHeartRate && heartRate > 0) {
      info.AvgHeartRate += heartRate;
      ++heartRates;
      info.PeakHeartRate = std::max<int32_t>(info.PeakHeartRate, heartRate);
    }
    if (manual) {
      r.Temperature[j] = NoTemperature;
      r.HeartRate[j] = 0;
    }
    info.MaxSpeed = std::max(info.MaxSpeed, r.Speed[j]);
  }

  if (GPSCoordList.Count() > 0 && state.TrackPointsShown)
    RebuildTrackPoints(state, std::min(last + 1, table.LastRow()));
  MarkRowsTakenOver(table, last + 1);

  // Has to run before Options.Modified is set below: while that flag is still false, HMCheck
  // classifies a manual profile with the fixed value 1.
  HMCheck(state.Modified);
  if (recountHeartRate) FinishAverages(heartRates);
  Options.Modified = true;
  if (LastSample > 3) Options.RecordingLoaded = true;
  // A chart of the whole recording keeps showing all of it: edited distances
  // move its end, and a label on the last sample would fall beyond the old
  // one.
  if (!Options.TimeAxis && !Options.Zoomed && !Options.PagesActive && MainWindow().CurrentFixedAxisKm() == 0)
    Options.ViewEnd = r.Distance[last];
  if (Options.TimeAxis) MainWindow().SwitchToTimeAxis();
  if (state.KmCalibrated) {
    Options.ViewStart = r.Distance[0];
    MainWindow().Unzoom();
    MainWindow().ShowProfileStatistics();
  } else {
    ShowFiguresOfView();
  }
  return 0;
}

void ShowFiguresOfView() {
  // A section or page on view gets the figures of what it shows, counted
  // from the edited samples; the whole recording gets its totals.
  if (Options.Zoomed || Options.PagesActive)
    MainWindow().Calcdatas();
  else
    MainWindow().ShowProfileStatistics();
}

void HMCheck(bool altitudesModified) {
  if (!Recording || !ImportBuffer || !RecordingInfo) return;
  THRMGenType& info = *RecordingInfo;
  const TKVQType& r = *Recording;
  const int last = std::clamp(LastSample, 0, MaxSamples);
  // A typed profile ends with one empty row past its points.
  const int beforeLast = std::max(last - 1, 0);
  if (Options.ManualEntry) {
    info.Distance = r.Distance[beforeLast] - r.Distance[0];
  } else {
    // The larger span wins because the last sample may hold a smaller distance than the one before
    // it: 0.5 at the start, 20.5 before the last and 0 at the last give max(-0.5, 20) = 20.
    info.Distance = std::max(r.Distance[last] - r.Distance[0], r.Distance[beforeLast] - r.Distance[0]);
  }

  if (altitudesModified) {
    const THRMType& b = *ImportBuffer;
    info.MinAltitude = 6000;
    info.MaxAltitude = 0;
    Options.ViewEnd = info.Distance;
    int reference = b.Altitude[0];
    const bool recount = Options.RecalculateAscent;
    if (recount) {
      info.Ascent = 0;
      info.Descent = 0;
    }
    const int threshold = ClimbThreshold(OriginalSourceType());
    // Leaves out the empty last row of a typed profile; its altitude of 0 would pull the minimum
    // down to 0 and could count as descent.
    const int top = std::min(Options.ManualEntry ? ImportLastSample - 1 : ImportLastSample, MaxSamples);
    for (int i = 0; i <= top; ++i) {
      const int a = b.Altitude[i];
      if (recount) {
        // With a threshold of 5 and altitudes 100, 103, 106, 104, 100, the 103 is ignored, 106
        // adds 6 to the ascent and becomes the reference, 104 is ignored and 100 adds 6 to the
        // descent. Small swings leave the sums alone, while a slow climb still counts once it has
        // passed the threshold.
        if (a > reference + threshold) {
          info.Ascent += a - reference;
          reference = a;
        } else if (a < reference - threshold) {
          info.Descent += reference - a;
          reference = a;
        }
      }
      info.MaxAltitude = std::max(info.MaxAltitude, a);
      info.MinAltitude = std::min(info.MinAltitude, a);
    }
    ClassifyTour(info.Ascent, info.AvgHeartRatePercent);
  }

  if (Options.DataMode == kManualDataMode) {
    // Estimated from the distance computed above, so this has to follow that step.
    info.Duration = EstimatedRideDuration(info.Distance);
    info.MovingTime = info.Duration;
    if (!Options.Modified) ClassifyTour(info.Ascent, 1);
  }
}
