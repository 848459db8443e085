// TRP files: comma-separated rows with 8 separators; a marker line (empty
// field 0, field 8 starting "00") switches to 9 separators with a speed
// column. Field 0 is the row kind: 0 is the start row, 1 and 3 carry a
// distance, 2 is a waypoint. Fields: 1 date (first row only), 2 time of day,
// 3 altitude m, 5 temperature x 10, 6 distance x 100 km, 7 cadence,
// 8 heart rate, 9 speed km/h.

#include "model/column_text_readers.h"

#include "model/given_altitudes.h"
#include "model/look_ahead_lines.h"
#include "model/recording.h"
#include "model/ridden_distance.h"
#include "model/ridden_steps.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int TrpSeparators = 8;
constexpr int TrpSeparatorsWithSpeed = 9;

bool IsSpeedMarker(const QStringList& fields) {
  return fields[0].isEmpty() && fields[8].startsWith(QLatin1String("00"));
}

// The start row's look at the next row: the step from the start time to that
// row's time is the recording interval.
void TakeIntervalFrom(const QString& nextTime) {
  THRMGenType& info = *RecordingInfo;
  if (nextTime == info.StartTime) return;
  int start = 0, next = 0;
  if (!HmsToSeconds(info.StartTime, start) || !HmsToSeconds(nextTime, next)) return;
  int64_t seconds = int64_t(next) - start;
  if (seconds < 0) seconds += SecondsPerDay;  // the next row lies after midnight
  seconds = std::min<int64_t>(seconds, 0xFFFF);
  info.Interval = static_cast<uint16_t>(seconds == 0 ? 1 : seconds);
}

// A row as split by the layout in force there; a speed marker row switches
// the rows after it to the layout with speeds and is no sample.
struct TrpRow {
  QStringList fields;
  bool marker = false;
  double counterKm = NAN;  // NaN for a row that keeps the counter before it
};

}  // namespace

TextImportResult ImportTrpFile(const ImportLines& Lines) {
  TextImportFrame frame;
  if (!frame.Begin(Lines, true)) return TextImportResult::NotLoaded;

  THRMGenType& info = *RecordingInfo;
  int separators = TrpSeparators;
  bool haveStart = false;
  int samples = 0;
  int waypoints = 0;
  double distance = 0;  // the counter, kept by rows without a distance
  // A file cut out of a longer ride starts above 0 km: it is measured from
  // its first row, before the steps give the speeds.
  RiddenDistance ridden;
  double riddenKm = 0;
  bool speedsGiven = false;
  double previousDistance = 0;
  double speed = 0;
  double temperature = NoTemperature;
  int altitude = 0;
  int heartRate = 0;
  QString time;

  const int lineCount = static_cast<int>(Lines.size());
  int layout = TrpSeparators;
  using Kind = LookAheadLines<TrpRow>::Kind;
  // Marker rows are no samples.
  LookAheadLines<TrpRow> rows(lineCount, [&](int line) -> std::optional<TrpRow> {
    TrpRow row{SplitFields(layout, QLatin1Char(','), Lines[line])};
    row.marker = IsSpeedMarker(row.fields);
    if (row.marker) {
      layout = TrpSeparatorsWithSpeed;
      return row;
    }
    int kind = 0;
    double value = 0;
    if (TryStrToInt(row.fields[0], kind) && kind >= 0 && kind <= 3 && TryStrToFloat(row.fields[6], value))
      row.counterKm = value / 100.0;
    return row;
  }, [](const TrpRow& r) { return r.marker ? Kind::Other : Kind::Sample; });
  // The counter of the row Ahead rows of samples after Line.
  const auto counterAhead = [&rows, lineCount](int line, int ahead) -> std::optional<double> {
    const TrpRow* row = rows.After(line, ahead, lineCount);
    if (!row) return std::nullopt;
    return row->counterKm;
  };
  for (int line = 0; line < lineCount && samples < SampleArraySize; ++line) {
    frame.Progress(line);
    const TrpRow& row = *rows.At(line);
    const QStringList& fields = row.fields;
    if (row.marker) {
      separators = TrpSeparatorsWithSpeed;
      speedsGiven = true;
      continue;
    }
    int kind = 0;
    if (!TryStrToInt(fields[0], kind)) return frame.Fail();
    const QString rowTime = TextImportFrame::TimeOrNextAfter(fields[2].trimmed(), time, info.Interval);
    if (!haveStart) {
      haveStart = true;
      info.StartTime = rowTime;
      info.Date = NormalizedDateText(fields[1]);
    }

    QString comment;
    if (kind >= 0 && kind <= 3) {
      double value = 0;
      if (!TryStrToFloat(fields[6], value)) return frame.Fail();
      distance = value / 100.0;
      time = rowTime;
      if (kind == 0) {
        // The start row needs a row after it.
        if (line + 1 >= lineCount) return frame.Fail();
        TakeIntervalFrom(SplitFields(separators, QLatin1Char(','), Lines[line + 1])[2].trimmed());
      } else if (kind == 2) {
        ++waypoints;
        if (!TextImportWaypointLabel(waypoints, fields[2].trimmed(), comment)) return frame.Fail();
      }
    }

    riddenKm = ridden.Next(
        distance, riddenKm, [&](int ahead) { return counterAhead(line, ahead); }, TimeOfDaySecondsOrNone(rowTime));

    int intValue = 0;
    double floatValue = 0;
    // A height that does not read is none; the import's end fills it.
    altitude = TryStrToInt(fields[3], intValue) ? intValue : kNoAltitude;
    if (TryStrToFloat(fields[5], floatValue)) temperature = floatValue / 10.0;
    int cadence = 0;
    if (!TryStrToInt(fields[7], cadence)) cadence = 0;
    const auto storedCadence = static_cast<uint16_t>(std::clamp(cadence, 0, 0xFFFF));
    if (TryStrToInt(fields[8], intValue)) heartRate = intValue;
    if (separators == TrpSeparatorsWithSpeed) {
      if (TryStrToFloat(fields[9], floatValue)) speed = floatValue;
    } else if (samples > 0) {
      speed = info.Interval > 0 ? (riddenKm - previousDistance) * 3600.0 / info.Interval : 0.0;
    }

    frame.StoreSample(samples, {.Comment = comment,
                                .Distance = riddenKm,
                                .Altitude = altitude,
                                .Time = time,
                                .HeartRate = heartRate,
                                .Speed = speed,
                                .Temperature = temperature,
                                .Cadence = storedCadence});
    // A TRP file has no heading: the rider may move from its start row on, so
    // the first step counts, as in a record table.
    if (samples > 0) frame.AddMovingTime(ImportBuffer->TimeText[samples - 1], time, speed);
    previousDistance = riddenKm;
    ++samples;
  }
  // Which stretches without distance were stops is decided by the steps
  // that end them; the speeds the file gives stay.
  if (const auto ridden = RiddenImportSeconds(samples, speedsGiven)) frame.MovingSeconds = *ridden;
  return frame.FinishTimedSamples(samples, riddenKm, TrpDataKind);
}

bool ReadTrpFile(const ImportLines& Lines) { return ImportTrpFile(Lines) == TextImportResult::Loaded; }
