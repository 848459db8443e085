// Record tables: a heading line holding "Satz" TAB "Puls", then one row per
// line, 11 TAB separators. Field 0 is the row kind: 0 and 4 carry a distance
// (0.1 km and 0.01 km steps), 1 is a waypoint, 2 and 3 carry only a time.
// Fields: 1 heart rate, 2 speed km/h, 4 distance, 5 temperature x 10,
// 6 altitude m, 8 time of day, 9 date (line 1 only).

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

constexpr int RecordTableSeparators = 11;

// Interval from the first two distinct times of distance rows, taken once.
struct IntervalDetector {
  bool haveFirst = false;
  bool done = false;
  QString firstTime;

  void DistanceRow(const QString& time, const QString& previousLineTime) {
    if (done) return;
    if (!haveFirst) {
      haveFirst = true;
      firstTime = time;
      return;
    }
    if (time == previousLineTime) return;
    done = true;
    int from = 0, to = 0;
    if (!HmsToSeconds(firstTime, from) || !HmsToSeconds(time, to)) return;
    int64_t seconds = int64_t(to) - from;
    if (seconds < 0) seconds += SecondsPerDay;
    RecordingInfo->Interval = static_cast<uint16_t>(std::min<int64_t>(seconds, 0xFFFF));
  }
};

}  // namespace

TextImportResult ImportRecordTableText(const ImportLines& Lines) {
  TextImportFrame frame;
  if (!frame.Begin(Lines, true)) return TextImportResult::NotLoaded;

  THRMGenType& info = *RecordingInfo;
  IntervalDetector interval;
  int samples = 0;
  int waypoints = 0;    // kind-1 rows seen
  double distance = 0;  // the counter, kept by rows without a distance
  // A table cut out of a longer ride starts above 0 km: it is measured from
  // its first row.
  RiddenDistance ridden;
  double riddenKm = 0;
  int heartRate = 0;
  int altitude = 0;
  double speed = 0;
  double temperature = NoTemperature;
  QString time;
  QString previousLineTime;

  const int lineCount = static_cast<int>(Lines.size());
  // Each row split once, its counter beside (NaN for a row that keeps the
  // counter before it).
  struct Row {
    QStringList fields;
    double counterKm = NAN;
  };
  LookAheadLines<Row> rows(lineCount, [&Lines](int line) -> std::optional<Row> {
    Row row{SplitFields(RecordTableSeparators, QLatin1Char('\t'), Lines[line])};
    int kind = 0;
    double value = 0;
    if (TryStrToInt(row.fields[0], kind) && (kind == 0 || kind == 4) && TryStrToFloat(row.fields[4], value))
      row.counterKm = value * (kind == 0 ? 0.1 : 0.01);
    return row;
  });
  for (int line = 1; line < lineCount && samples < SampleArraySize; ++line) {
    frame.Progress(line);
    const QStringList& fields = rows.At(line)->fields;
    const QString rowTime = TextImportFrame::TimeOrNextAfter(fields[8], time, info.Interval);
    int kind = 0;
    if (!TryStrToInt(fields[0], kind)) return frame.Fail();
    if (line == 1) {
      info.StartTime = fields[8];
      info.Date = NormalizedDateText(fields[9]);
    }

    QString comment;
    switch (kind) {
      case 0:
      case 4: {
        double value = 0;
        if (!TryStrToFloat(fields[4], value)) return frame.Fail();
        distance = value * (kind == 0 ? 0.1 : 0.01);
        time = rowTime;
        interval.DistanceRow(time, previousLineTime);
        break;
      }
      case 1:
        time = rowTime;
        // The first waypoint row marks the start; the later ones are numbered
        // by their own time text, as the file writes it.
        if (waypoints > 0 && !TextImportWaypointLabel(waypoints, fields[8], comment)) return frame.Fail();
        ++waypoints;
        break;
      case 2:
      case 3:
        time = rowTime;
        break;
      default:
        break;
    }
    previousLineTime = rowTime;

    int intValue = 0;
    double floatValue = 0;
    if (TryStrToInt(fields[1], intValue)) heartRate = intValue;
    if (TryStrToFloat(fields[2], floatValue)) speed = floatValue;
    if (TryStrToFloat(fields[5], floatValue)) temperature = floatValue / 10.0;
    // A height that does not read is none; the import's end fills it.
    altitude = TryStrToInt(fields[6], intValue) ? intValue : kNoAltitude;

    riddenKm = ridden.Next(
        distance, riddenKm,
        [&](int ahead) -> std::optional<double> {
          const Row* row = rows.After(line, ahead, ahead);
          return row ? std::optional<double>(row->counterKm) : std::nullopt;
        },
        TimeOfDaySecondsOrNone(rowTime.trimmed()));
    frame.StoreSample(samples, {.Comment = comment,
                                .Distance = riddenKm,
                                .Altitude = altitude,
                                .Time = time,
                                .HeartRate = heartRate,
                                .Speed = speed,
                                .Temperature = temperature,
                                .Cadence = 0});
    if (line >= 2) frame.AddMovingTime(ImportBuffer->TimeText[samples - 1], time, speed);
    ++samples;
  }
  // The counter's steps tell the stops; without distance the speeds do.
  if (const auto ridden = RiddenImportSeconds(samples, true)) frame.MovingSeconds = *ridden;
  return frame.FinishTimedSamples(samples, riddenKm, RecordTableDataKind);
}

bool ReadRecordTableText(const ImportLines& Lines) { return ImportRecordTableText(Lines) == TextImportResult::Loaded; }
