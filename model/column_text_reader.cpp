// Column texts of other programs, five layouts (decimal point unless said):
//  Mode 0  heading "JVQTextimport Typ0", then distance km TAB altitude m.
//  Mode 1  from line 0 "distance,altitude,name"; after the first empty line
//          only "Url=" and "IDPercorso=" lines are looked at.
//  Mode 2  heading "Zeit:..." (time, distance, altitude, speed, heart rate,
//          temperature) or "Fahrzeit:..." (riding time first, then time of
//          day and the same columns); decimal comma when exports use it.
//          Line 0 is that column heading and never a sample; the
//          program's own export names its source kind there.
//  Mode 3  heading "Strecken...", then distance m TAB altitude m (further
//          TAB-separated values are ignored).
//  Mode 4  heading "Strecke...", lines up to the "ANZAHL" line skipped, then
//          blank-free TAB-separated lines, distance km (comma or point) first.
// Only mode 2 has times; the others get a duration that assumes 20 km/h.

#include "model/column_text_readers.h"

#include "model/given_altitudes.h"
#include "model/look_ahead_lines.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/ridden_distance.h"
#include "model/ridden_steps.h"
#include "model/sample_days.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

struct ColumnPoint {
  double distance = 0;
  int altitude = 0;
};

// A height that does not read or lies off the earth is none (the import's
// end fills it); the row keeps its other values.
int ParseAltitude(const QString& text) {
  double value = 0;
  return TryStrToFloat(text, value) && IsEarthAltitude(value) ? static_cast<int>(Round(value)) : kNoAltitude;
}

bool ParsePoint(const QString& distanceText, const QString& altitudeText, double scale, ColumnPoint& point) {
  double distance = 0;
  if (!TryStrToFloat(distanceText, distance)) return false;
  point.distance = distance * scale;
  point.altitude = ParseAltitude(altitudeText);
  return true;
}

// A temperature column; the program's own export leaves it empty for a tour
// without temperatures.
bool ReadTemperature(const QString& text, double& temperature) {
  if (text.trimmed().isEmpty()) {
    temperature = NoTemperature;
    return true;
  }
  return TryStrToFloat(text, temperature);
}

// A sample of the layouts without times, heart rates and speeds.
void WritePoint(int index, const ColumnPoint& point, const QString& comment) {
  THRMType& buffer = *ImportBuffer;
  buffer.Comment[index] = comment;
  buffer.Distance[index] = point.distance;
  buffer.Altitude[index] = point.altitude;
  buffer.TimeText[index] = QStringLiteral("00:00:00");
  buffer.HeartRate[index] = 0;
  buffer.Speed[index] = 0;
  buffer.Temperature[index] = NoTemperature;
  buffer.Cadence[index] = 0;
  buffer.Power[index] = 0;
}

class ColumnTextSource {
 public:
  ColumnTextSource(const ImportLines& lines, TextImportFrame& frame)
      : lines_(lines), frame_(frame), count_(static_cast<int>(lines.size())) {}

  // Each returns the number of samples written.
  int ReadTabPairs(int separators, double scale);              // modes 0 and 3
  int ReadCommaList();                                         // mode 1
  // Mode 2; RidingSeconds: each sample's riding time where the program's
  // own export gives it.
  int ReadTimed(QString& lastRidingTime, QString& firstTime, std::vector<std::optional<int64_t>>& ridingSeconds);
  int ReadCleanedTable();                                      // mode 4

 private:
  bool Full(int samples) const { return samples >= SampleArraySize; }

  const ImportLines& lines_;
  TextImportFrame& frame_;
  const int count_;
};

int ColumnTextSource::ReadTabPairs(int separators, double scale) {
  int samples = 0;
  for (int line = 1; line < count_ && !Full(samples); ++line) {
    frame_.Progress(line);
    QString first, second;
    if (separators == 1) {
      const QStringList fields = SplitFields(1, QLatin1Char('\t'), lines_[line]);
      first = fields[0];
      second = fields[1];
    } else {
      // The first two values, however many follow.
      const QStringList values = lines_[line].split(QLatin1Char('\t'));
      first = values.value(0);
      second = values.value(1);
    }
    ColumnPoint point;
    if (!ParsePoint(first, second, scale, point)) continue;
    WritePoint(samples++, point, QString());
  }
  return samples;
}

int ColumnTextSource::ReadCommaList() {
  THRMGenType& info = *RecordingInfo;
  int samples = 0;
  bool listEnded = false;
  ColumnPoint point;
  for (int line = 0; line < count_; ++line) {
    frame_.Progress(line);
    const QString& text = lines_[line];
    if (listEnded) {
      if (text.contains(QLatin1String("Url="))) info.Link = text.mid(11);
      if (text.contains(QLatin1String("IDPercorso="))) info.TourName = text.mid(11);
      continue;
    }
    if (text.trimmed().isEmpty()) {
      listEnded = true;
      continue;
    }
    if (Full(samples)) continue;
    const QStringList fields = SplitFields(2, QLatin1Char(','), text);
    // An unreadable line repeats the point before; the distance is read first.
    double distance = 0;
    if (TryStrToFloat(fields[0], distance)) {
      point.distance = distance;
      point.altitude = ParseAltitude(fields[1]);
    }
    QString comment;
    if (fields[2].size() > 3) comment = fields[1] + QLatin1Char(' ') + fields[2].mid(1, fields[2].size() - 2);
    WritePoint(samples++, point, comment);
  }
  return samples;
}

int ColumnTextSource::ReadTimed(QString& lastRidingTime, QString& firstTime,
                                std::vector<std::optional<int64_t>>& ridingSeconds) {
  const bool ridingTimeFirst = !lines_.isEmpty() && lines_[0].startsWith(QLatin1String("Fahrzeit:"));
  const int offset = ridingTimeFirst ? 1 : 0;
  const int separators = ridingTimeFirst ? 7 : 6;
  THRMType& buffer = *ImportBuffer;
  RiddenDistance ridden;
  // Each readable row split and read once.
  struct Row {
    QStringList fields;
    double distance = 0, speed = 0, heartRate = 0, temperature = 0;
    int altitude = 0;
  };
  LookAheadLines<Row> rows(count_, [&](int line) -> std::optional<Row> {
    if (line < 1) return std::nullopt;
    Row row{SplitFields(separators, QLatin1Char('\t'), lines_[line])};
    const QStringList& f = row.fields;
    row.altitude = ParseAltitude(f[offset + 2]);
    if (!TryStrToFloat(f[offset + 1], row.distance) || !TryStrToFloat(f[offset + 3], row.speed) || !TryStrToFloat(f[offset + 4], row.heartRate) ||
        !ReadTemperature(f[offset + 5], row.temperature))
      return std::nullopt;
    return row;
  });
  int samples = 0;
  for (int line = 1; line < count_ && !Full(samples); ++line) {
    frame_.Progress(line);
    const Row* row = rows.At(line);
    if (!row) continue;
    const QStringList& fields = row->fields;
    const double distance = row->distance, speed = row->speed, heartRate = row->heartRate,
                 temperature = row->temperature;
    const int altitude = row->altitude;
    const int i = samples++;
    buffer.Comment[i].clear();
    buffer.TimeText[i] = fields[offset];
    // Measured from the first row: a ride that starts above 0 km counts
    // only what was ridden.
    buffer.Distance[i] = ridden.Next(
        distance, i > 0 ? buffer.Distance[i - 1] : 0.0,
        [&](int ahead) {
          // The distance of the Ahead-th readable line among the next ones.
          const Row* later = rows.After(line, ahead, 63);
          return later ? std::optional<double>(later->distance) : std::nullopt;
        },
        TimeOfDaySecondsOrNone(fields[offset].trimmed()));
    buffer.Altitude[i] = altitude;
    buffer.Speed[i] = speed;
    buffer.HeartRate[i] = TextImportFrame::CutHeartRate(Round(heartRate));
    buffer.Temperature[i] = temperature;
    buffer.Cadence[i] = 0;
    buffer.Power[i] = 0;
    frame_.CountSample(i, true);
    // The program's own export gives the riding time by the speeds, as the
    // readers of the files it came from did: a step counts from the second
    // row on when its speed reaches the threshold.
    if (i > 0 && ridingTimeFirst) frame_.AddMovingTime(buffer.TimeText[i - 1], buffer.TimeText[i], speed);
    lastRidingTime = fields[0];
    if (i == 0 && ridingTimeFirst) firstTime = fields[offset];
    if (ridingTimeFirst) {
      int riding = 0;
      ridingSeconds.push_back(HmsToSeconds(fields[0], riding) ? std::optional<int64_t>(riding) : std::nullopt);
    }
  }
  return samples;
}

int ColumnTextSource::ReadCleanedTable() {
  int first = count_;
  for (int line = 1; line < count_; ++line) {
    if (lines_[line].left(6).toUpper() == QLatin1String("ANZAHL")) {
      first = line + 1;
      break;
    }
  }
  int samples = 0;
  for (int line = first; line < count_ && !Full(samples); ++line) {
    frame_.Progress(line);
    const QStringList fields = SplitFields(6, QLatin1Char('\t'), StrRemoveSpaces(lines_[line]));
    QString distance = fields[0];
    distance.replace(QLatin1Char(','), QLatin1Char('.'));
    ColumnPoint point;
    if (!ParsePoint(distance, fields[1], 1.0, point)) continue;
    WritePoint(samples++, point, QString());
  }
  return samples;
}

const QLatin1String kSourceField("Datenquelle:");

}  // namespace

QString TextExportSourceField(int SourceKind) { return kSourceField + QString::number(SourceKind); }

std::optional<int> TextExportSource(const QString& Heading) {
  const QStringList fields = Heading.split(QLatin1Char('\t'));
  for (const QString& field : fields) {
    if (!field.startsWith(kSourceField)) continue;
    bool ok = false;
    const int kind = field.mid(kSourceField.size()).trimmed().toInt(&ok);
    // A kind the source byte holds.
    if (ok && kind >= 0 && kind <= 255) return kind;
  }
  return std::nullopt;
}

bool ReadColumnText(const ImportLines& Lines, int Mode) {
  if (Mode < 0 || Mode > 4) return false;
  TextImportFrame frame;
  if (!frame.Begin(Lines, true)) return false;

  ColumnTextSource source(Lines, frame);
  QString lastRidingTime;
  QString firstTime;
  std::vector<std::optional<int64_t>> ridingSeconds;
  int samples = 0;
  {
    const bool comma = Mode == 2 && Options.CommaDecimals;
    DecimalPointGuard separator(comma ? QLatin1Char(',') : QLatin1Char('.'));
    switch (Mode) {
      case 0:
        samples = source.ReadTabPairs(1, 1.0);
        break;
      case 1:
        samples = source.ReadCommaList();
        break;
      case 2:
        samples = source.ReadTimed(lastRidingTime, firstTime, ridingSeconds);
        break;
      case 3:
        samples = source.ReadTabPairs(2, 0.001);
        break;
      default:
        samples = source.ReadCleanedTable();
        break;
    }
  }
  frame.End();

  THRMGenType& info = *RecordingInfo;
  const double distance = samples > 0 ? ImportBuffer->Distance[samples - 1] : 0.0;
  info.Date = FormatDateText(ClockToday());
  info.Distance = distance;
  info.Interval = 0;

  if (Mode == 2) {
    info.StartTime = firstTime.isEmpty() ? QStringLiteral("00:00:00") : firstTime;
    info.Duration = lastRidingTime;
    info.MovingTime = lastRidingTime;
    int seconds = 0;
    if (!HmsToSeconds(lastRidingTime, seconds)) seconds = 0;
    info.AvgSpeed = AverageKmh(distance, seconds);
    // The net average beside the riding time shown, never 0 beside one.
    int64_t moving = seconds;
    if (Lines.value(0).startsWith(QLatin1String("Fahrzeit:"))) {
      // The distance's steps tell the stops; without distance the speeds do.
      moving = std::min<int64_t>(RiddenImportSeconds(samples, true).value_or(frame.MovingSeconds), seconds);
      info.MovingTime = TextImportHms(moving);
    }
    if (moving > 0) info.AvgMovingSpeed = AverageKmh(distance, moving);
    frame.FinishHeartRates();
    frame.SourceKind = TextExportSource(Lines.value(0));
    // The riding time of the program's own export runs through the nights
    // its times of day do not show.
    GiveSampleDays(*ImportBuffer, samples - 1, ridingSeconds);
    return frame.Build(samples, ColumnTextTimedDataKind);
  }

  info.StartTime = QStringLiteral("12:00:00");
  info.Duration = EstimatedRideDuration(distance);
  info.MovingTime = info.Duration;
  frame.FinishHeartRates();
  info.AvgHeartRate = 0;
  info.PeakHeartRatePercent = 0;
  info.AvgHeartRatePercent = 0;
  return frame.Build(samples, ColumnTextDataKind, 1);
}
