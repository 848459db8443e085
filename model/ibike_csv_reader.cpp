// iBike CSV files (decimal point). Line 0 names the units ("english" =
// miles and feet), line 1 the start (year, month, day, hour, minute, second),
// line 3 the interval in field 4; from line 5 on one sample per line:
// 0 speed, 2 power W, 3 distance, 4 cadence, 5 heart rate, 6 altitude.

#include "model/column_text_readers.h"

#include "model/convert.h"
#include "model/given_altitudes.h"
#include "model/import_finisher.h"
#include "model/look_ahead_lines.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/ride_maximum.h"
#include "model/ridden_distance.h"
#include "model/ridden_steps.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr int FirstSampleLine = 5;

// Comma-separated, or blank-separated when the comma split leaves field 0 empty.
QStringList IBikeFields(int separators, const QString& line) {
  QStringList fields = SplitFields(separators, QLatin1Char(','), line);
  if (fields[0].isEmpty()) fields = SplitFields(separators, QLatin1Char(' '), line);
  return fields;
}

QString WithoutCommas(const QString& text) { return StrReplace(text, QStringLiteral(","), QString(), ReplaceAll); }

class IBikeReader {
 public:
  explicit IBikeReader(const ImportLines& lines)
      : lines_(lines), distances_(int(lines.size()), [this](int index) { return ReadDistance(index); }) {}
  // Reads line Index; false when the line cannot be converted and no line
  // after it reads, which ends the reading (the samples read so far are
  // kept). A sample line that does not read between readable ones is a
  // sample the device lost: its interval passes, its values are the ones
  // before it (the counter's catch-up is laid out as a stall's).
  bool ReadLine(int index, const QString& line);
  // True once the sample after the last one the recording can hold came in.
  bool LimitReached() const { return samples_ > MaxSamples; }
  int SampleCount() const;

 private:
  bool ReadStart(const QString& line);
  bool ReadInterval(const QString& line);
  bool ReadSample(int index, const QString& line);
  // The distance (km) of the sample line Ahead lines after Index; none where
  // the reading would stop.
  std::optional<double> DistanceAhead(int index, int ahead);
  // The distance of line Index as a sample line, or where the reading stops.
  struct Distance {
    double km = 0;
    bool stops = false;
  };
  std::optional<Distance> ReadDistance(int index) const;
  // The last line from the first sample line on that reads as a sample; -1
  // where none does. Looked for once, while the numbers are read with a
  // decimal point.
  int LastSampleLine() const;

  const ImportLines& lines_;
  // Each line's distance read once, for the look ahead.
  LookAheadLines<Distance> distances_;
  mutable std::optional<int> lastSampleLine_;
  TConvertClass convert_;
  int64_t startSeconds_ = 0;
  int samples_ = 0;
  // A ride whose first row's distance is above 0 counts only what was
  // ridden.
  RiddenDistance ridden_;
};

bool IBikeReader::ReadLine(int index, const QString& line) {
  switch (index) {
    case 0: {
      RecordingInfo->TourName = QStringLiteral("iBike Import");
      CommentLines << QStringLiteral("iBike Import");
      const QStringList fields = IBikeFields(2, line);
      convert_.Mode = WithoutCommas(fields[2]).trimmed() == QLatin1String("english") ? 1 : 0;
      return true;
    }
    case 1:
      return ReadStart(line);
    case 3:
      return ReadInterval(line);
    case 2:
    case 4:
      return true;
    default:
      return ReadSample(index, line);
  }
}

bool IBikeReader::ReadStart(const QString& line) {
  const QStringList fields = IBikeFields(5, line);
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!TryStrToInt(fields[1], month) || !TryStrToInt(fields[2], day) || !TryStrToInt(fields[3], hour) ||
      !TryStrToInt(fields[4], minute))
    return false;
  const QString secondText = WithoutCommas(fields[5]);
  if (!TryStrToInt(secondText, second) && (secondText.size() < 2 || !TryStrToInt(secondText.chopped(2), second)))
    return false;
  THRMGenType& info = *RecordingInfo;
  info.Date = QString::asprintf("%.2d.%.2d.", day, month) + fields[0];
  info.StartTime = QString::asprintf("%.2d:%.2d:%.2d", hour, minute, second);
  startSeconds_ = int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
  return true;
}

bool IBikeReader::ReadInterval(const QString& line) {
  const QStringList fields = IBikeFields(7, line);
  double interval = 0;
  if (!TryStrToFloat(fields[4], interval)) return false;
  RecordingInfo->Interval = static_cast<uint16_t>(std::clamp(RoundHalfAway(interval), 0, 0xFFFF));
  return true;
}

// The numbers a sample line must have: speed, power, distance, cadence and
// heart rate (a height that does not read is none).
struct SampleValues {
  double speed = 0, power = 0, distance = 0, cadence = 0, heartRate = 0;
};
std::optional<SampleValues> ReadSampleValues(const QString& line) {
  const QStringList fields = IBikeFields(7, line);
  SampleValues v;
  if (!TryStrToFloat(fields[0], v.speed) || !TryStrToFloat(fields[2], v.power) ||
      !TryStrToFloat(fields[3], v.distance) || !TryStrToFloat(fields[4], v.cadence) ||
      !TryStrToFloat(fields[5], v.heartRate))
    return std::nullopt;
  return v;
}

int IBikeReader::LastSampleLine() const {
  if (!lastSampleLine_) {
    lastSampleLine_ = -1;
    for (int index = int(lines_.size()) - 1; index >= FirstSampleLine && *lastSampleLine_ < 0; --index)
      if (ReadSampleValues(lines_[index])) lastSampleLine_ = index;
  }
  return *lastSampleLine_;
}

std::optional<IBikeReader::Distance> IBikeReader::ReadDistance(int index) const {
  if (index < FirstSampleLine) return std::nullopt;
  if (index > LastSampleLine()) return Distance{0, true};
  const std::optional<SampleValues> values = ReadSampleValues(lines_[index]);
  // A lost sample has no count of its own.
  if (!values) return Distance{std::numeric_limits<double>::quiet_NaN(), false};
  return Distance{convert_.MilesToKm(values->distance), false};
}

std::optional<double> IBikeReader::DistanceAhead(int index, int ahead) {
  using Kind = LookAheadLines<Distance>::Kind;
  distances_.At(index);
  const Distance* later =
      distances_.After(index, ahead, ahead, [](const Distance& d) { return d.stops ? Kind::End : Kind::Sample; });
  return later ? std::optional<double>(later->km) : std::nullopt;
}

bool IBikeReader::ReadSample(int index, const QString& line) {
  if (index > LastSampleLine()) return false;
  THRMType& buffer = *ImportBuffer;
  const int i = samples_;
  const std::optional<SampleValues> read = ReadSampleValues(line);
  // A lost sample keeps the values before it; its counter has none.
  SampleValues values;
  if (read) {
    values = *read;
  } else if (i > 0) {
    values = {buffer.Speed[i - 1], buffer.Power[i - 1], std::numeric_limits<double>::quiet_NaN(),
              double(buffer.Cadence[i - 1]), double(buffer.HeartRate[i - 1])};
  } else {
    values.distance = std::numeric_limits<double>::quiet_NaN();
  }
  // A height that does not read is none; the import's end fills it.
  double altitude = 0;
  const bool altitudeRead = read && TryStrToFloat(IBikeFields(7, line)[6], altitude);

  const int64_t clock = (startSeconds_ + int64_t(i) * RecordingInfo->Interval) % SecondsPerDay;
  buffer.Comment[i].clear();
  buffer.TimeText[i] = TextImportHms(clock < 0 ? clock + SecondsPerDay : clock);
  // A speed no rider rides (a spike, below 0) is the sensor's glitch: the
  // one before holds.
  const double speed = read ? convert_.MilesToKm(values.speed) : values.speed;
  buffer.Speed[i] = RiddenKmhOr(speed, i > 0 ? buffer.Speed[i - 1] : 0.0, RideSport::Ride);
  buffer.Power[i] = static_cast<double>(Round(values.power));
  buffer.Distance[i] = ridden_.Next(
      read ? convert_.MilesToKm(values.distance) : values.distance, i > 0 ? buffer.Distance[i - 1] : 0.0,
      [&](int ahead) { return DistanceAhead(index, ahead); },
      double(startSeconds_ + int64_t(i) * RecordingInfo->Interval));
  buffer.Cadence[i] = static_cast<uint16_t>(std::clamp<int64_t>(Round(values.cadence), 0, 0xFFFF));
  buffer.HeartRate[i] = TextImportFrame::CutHeartRate(Round(values.heartRate));
  const bool earth = altitudeRead && IsEarthAltitude(convert_.FeetToMetresExact(altitude));
  buffer.Altitude[i] = earth ? convert_.FeetToMetres(altitude) : kNoAltitude;
  buffer.Temperature[i] = NoTemperature;
  ++samples_;
  return true;
}

int IBikeReader::SampleCount() const {
  // Reading stops right after the sample at the last array index; of those
  // 55,001 samples the recording keeps 54,999.
  return LimitReached() ? MaxSamples - 1 : samples_;
}

}  // namespace

bool ReadIBikeCsv(const ImportLines& Lines) {
  TextImportFrame frame;
  frame.Begin(Lines, false);

  IBikeReader reader(Lines);
  {
    DecimalPointGuard decimalPoint;
    const int lineCount = static_cast<int>(Lines.size());
    for (int line = 0; line < lineCount; ++line) {
      frame.Progress(line);
      if (!reader.ReadLine(line, Lines[line])) break;
      if (line >= FirstSampleLine && reader.LimitReached()) {
        // The same warning as the sample limit check; more than 55,000 lines
        // came in, so the check refuses and warns.
        CheckSampleLimit();
        break;
      }
    }
  }
  frame.End();

  const THRMType& buffer = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;
  const int samples = reader.SampleCount();
  // A counter that stalled and then caught up at once was ridden through
  // the stretch at the pace around it, as every counter's reader lays it
  // out; its steps decide the stops, and the steps into and out of one ride
  // only their braking and starting, not their whole interval.
  std::optional<RiddenSteps> counted;
  if (samples >= 2 && buffer.Distance[samples - 1] > buffer.Distance[0]) counted = RideImportSamples(samples, true);
  // The maximum is the one the counter held, within the sensor's speeds;
  // the sensor's speed at one sample (a sprint's last second) is none.
  const double held = info.MaxSpeed;
  for (int i = 0; i < samples; ++i) {
    frame.CountSample(i, false);
    // Every sample stands for one interval, the first one too, as the
    // duration counts them: a ride that never stood rides its duration.
    // Without a counter that moved it rides where the sensor's speed says
    // so.
    if (!counted && buffer.Speed[i] >= Options.NetTimeLevel) frame.AddMovingSeconds(info.Interval);
  }
  if (counted) {
    // The counter's steps ride what they decided. After its last count (a
    // counter that stalled to the end) a step rides its interval where the
    // sensor saw the rider moving at both its ends. The first sample's
    // interval, before any step, rides where the sensor saw him under way
    // at the start.
    double seconds = counted->MovingSeconds;
    if (buffer.Speed[0] >= Options.NetTimeLevel) seconds += info.Interval;
    int lastCount = samples - 1;
    while (lastCount > 0 && !(buffer.Distance[lastCount] > buffer.Distance[lastCount - 1])) --lastCount;
    for (int i = lastCount + 1; i < samples; ++i)
      if (buffer.Speed[i - 1] >= Options.NetTimeLevel && buffer.Speed[i] >= Options.NetTimeLevel)
        seconds += info.Interval;
    frame.AddMovingSeconds(std::llround(seconds));
    info.MaxSpeed = held;
  }
  frame.SetTimeTotals(int64_t(samples) * info.Interval, samples > 0 ? buffer.Distance[samples - 1] : 0.0);
  Options.PowerOrigin = 1;
  frame.FinishHeartRates();
  frame.Build(samples, IBikeDataKind, std::nullopt, true);
  return true;
}
