#include "model/import_finisher.h"

#include "model/elapsed_seconds.h"
#include "model/given_altitudes.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/ridden_distance.h"
#include "model/sample_days.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "model/zone_times.h"
#include "platform/dialog_service.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The last valid index of the import buffer; readers never write past the
// sample limit, but a wrong ImportLastSample must not take us out of the arrays.
int ImportLast() { return std::min<int>(ImportLastSample, MaxSamples); }

// The recording's duration "h:mm:ss" in seconds, read as the zone sheet
// reads it; 0 where none is given.
int DurationSeconds(const QString& duration) {
  quint16 hours = 0, minutes = 0, secs = 0;
  ParseHms(duration, hours, minutes, secs);
  return int(hours) * 3600 + int(minutes) * 60 + int(secs);
}

// Reads the clock of consecutive "hh:mm:ss" texts. A text that cannot be read
// (empty, garbled) keeps the values of the text before, as the readers
// expect. The common well-formed case is parsed in place without allocating.
class ClockReader {
 public:
  int Read(const QString& text) {
    if (!ReadPlain(text)) ParseHms(text, hours_, minutes_, seconds_);
    return int(hours_) * 3600 + int(minutes_) * 60 + int(seconds_);
  }

 private:
  static int Digit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') ? int(u - u'0') : -1;
  }

  bool ReadPlain(const QString& text) {
    const int size = int(text.size());
    const int colon = int(text.indexOf(QLatin1Char(':')));
    // Up to five hour digits: a clock of more than 9,999 hours (65,535 at
    // most) is as plain as any other.
    if (colon < 1 || colon > 5 || size != colon + 6 || text[colon + 3] != QLatin1Char(':')) {
      return false;
    }
    int hours = 0;
    for (int k = 0; k < colon; ++k) {
      const int d = Digit(text[k]);
      if (d < 0) return false;
      hours = hours * 10 + d;
    }
    const int m1 = Digit(text[colon + 1]), m2 = Digit(text[colon + 2]);
    const int s1 = Digit(text[colon + 4]), s2 = Digit(text[colon + 5]);
    if (m1 < 0 || m2 < 0 || s1 < 0 || s2 < 0) return false;
    hours_ = quint16(hours);
    minutes_ = quint16(m1 * 10 + m2);
    seconds_ = quint16(s1 * 10 + s2);
    return true;
  }

  quint16 hours_ = 0;
  quint16 minutes_ = 0;
  quint16 seconds_ = 0;
};

void ApplyAltitudeAxisFloor(int m) {
  if (m > Options.AltitudeAxisFloor) return;
  int floor;
  if (m < -2000 || m > 6000) return;
  if (m < -1000) {
    floor = -2000;
  } else if (m < -800) {
    floor = -1000;
  } else if (m < -400) {
    floor = -800;
  } else if (m < -200) {
    floor = -400;
  } else if (m < -100) {
    floor = -200;
  } else if (m < -50) {
    floor = -100;
  } else if (m <= 0) {
    floor = -50;
  } else {
    floor = 0;
  }
  Options.AltitudeAxisFloor = floor;
}

// A recording without any distance would lose every flat and falling sample
// to the km rule of the thinning, so it is kept whole.
bool AllDistancesZero(const THRMType& buffer, int last) {
  for (int i = 0; i <= last; ++i) {
    if (buffer.Distance[i] != 0.0) return false;
  }
  return true;
}

void WriteEntry(TKVQType& r, const THRMType& b, int j, int i, double distance, const QString& comment, int seconds) {
  r.Distance[j] = distance;
  if (comment.isEmpty()) {
    if (!r.Comment[j].isNull()) r.Comment[j] = QString();
  } else {
    r.Comment[j] = comment;
  }
  r.Altitude[j] = b.Altitude[i];
  r.TimeText[j] = b.TimeText[i];
  r.Seconds[j] = seconds;
  r.HeartRate[j] = b.HeartRate[i];
  r.Cadence[j] = b.Cadence[i];
  r.Temperature[j] = b.Temperature[i];
  r.Speed[j] = b.Speed[i];
  if (r.Power[j] == 0.0) r.Power[j] = b.Power[i];
}

double WindowFactor(int kind, int& stride) {
  switch (kind) {
    case 2:
      stride = 10;
      return 0.1;
    case 5:
      stride = 4;
      return 0.25;
    case 10:
      stride = 2;
      return 0.5;
    default:
      stride = 0;
      return 0.0;
  }
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void RaiseMaxSpeed(double speed) {
  if (speed > RecordingInfo->MaxSpeed) RecordingInfo->MaxSpeed = speed;
}

}  // namespace

int ClimbThreshold(int sourceType) {
  const int h = Options.HillFilter;
  switch (sourceType) {
    case 0:
      return 11 * h;
    case 1:
    case 8:
      return h + 8;
    case 2:
    case 9:
    case 17: {
      const bool barometric = (Options.AltitudeOptions & 1) != 0;
      const int e = (sourceType == 17 || (sourceType == 9 && barometric)) ? -1 : 2;
      return h + e;
    }
    case 11:
      return h;
    case 7:
    case 10:
    case 12:
    case 14:
    case 16:
    case 18:
      return h + 1;
    default:
      return 0;
  }
}

QString SampleLimitMessage() {
  static const QString message = QStringLiteral("Importdatensatz übersteigt das Limit von ") +
                                 QString::number(MaxSamples) + QStringLiteral(" Datenpunkten!");
  return message;
}

namespace {
SampleLimitNote* g_limitNote = nullptr;
}  // namespace

SampleLimitNote::SampleLimitNote() : outer_(g_limitNote) { g_limitNote = this; }

SampleLimitNote::~SampleLimitNote() { g_limitNote = outer_; }

void WarnSampleLimit() {
  if (g_limitNote) {
    g_limitNote->met_ = true;
    return;
  }
  Dialogs().showMessage(DialogKind::Warning, QStringLiteral("Warnung"), QStringLiteral("\r") + SampleLimitMessage());
}

QString SampleLimitOutcomeText(int samples) {
  return QStringLiteral("\r") + SampleLimitMessage() +
         (samples > 0 ? QStringLiteral("\r\rNur die ersten %1 Datenpunkte wurden geladen.").arg(samples)
                      : QStringLiteral("\r\rDaten konnten nicht importiert werden."));
}

bool CheckSampleLimit() {
  if (!RecordingInfo || RecordingInfo->InputLineCount <= MaxSamples) return true;
  // A noted warning sounds with the import's message.
  if (!g_limitNote) PlayWaveResource(10);
  WarnSampleLimit();
  return false;
}

void FinishAverages(int heartRateCount) {
  if (!RecordingInfo) return;
  THRMGenType& info = *RecordingInfo;
  if (heartRateCount > 0) {
    info.AvgHeartRate /= heartRateCount;
  } else {
    info.AvgHeartRate = 0;
    MainWindow().CheckCommand(QStringLiteral("Pulskurve1"), false);
  }
  if (info.MaxHeartRate <= 0) info.MaxHeartRate = 200;
  const auto percent = [&](int32_t value) {
    const int64_t p = int64_t(value) * 100 / info.MaxHeartRate;
    return static_cast<uint16_t>(std::clamp<int64_t>(p, 0, 65535));
  };
  info.PeakHeartRatePercent = percent(info.PeakHeartRate);
  info.AvgHeartRatePercent = percent(info.AvgHeartRate);
}

void ClassifyTour(int ascent, int avgHeartRatePercent) {
  if (!RecordingInfo) return;
  uint8_t category;
  if (ascent < 0 || ascent > 3000) {
    category = 6;
  } else if (ascent <= 300) {
    category = 1;
  } else if (ascent <= 600) {
    category = 2;
  } else if (ascent <= 1100) {
    category = 3;
  } else if (ascent <= 1500) {
    category = 4;
  } else {
    category = 5;
  }
  uint8_t level;
  if (avgHeartRatePercent <= 49) {
    level = 1;
  } else if (avgHeartRatePercent <= 65) {
    level = 2;
  } else if (avgHeartRatePercent <= 75) {
    level = 3;
  } else if (avgHeartRatePercent <= 82) {
    level = 4;
  } else if (avgHeartRatePercent <= 90) {
    level = 5;
  } else {
    level = 6;
  }
  RecordingInfo->Category = category;
  RecordingInfo->Level = level;
}

void TransferImportBuffer(bool rebuild) {
  if (!ImportBuffer || !Recording || !RecordingInfo) return;
  // A height off the earth, or one the reader could not read, is none: it
  // takes the heights around it before anything counts it; heights worked
  // out from slopes are no reading and stay as their slopes lead.
  if (rebuild && !KeepImportAltitudes) FillUnearthlyAltitudes(ImportLast(), *ImportBuffer);
  const THRMType& b = *ImportBuffer;
  TKVQType& r = *Recording;
  THRMGenType& info = *RecordingInfo;

  if (rebuild) LastSample = 0;
  // MinAltitude is not reset here: clearing presets it to 5000 before a read,
  // and a reader may already have lowered it.
  info.MaxAltitude = 0;
  info.Ascent = 0;
  info.Descent = 0;
  Options.ZoneTime.fill(0);
  // Altitudes are only limited to the integer range by the readers: the
  // reference, the thresholds and the sums run in 64 bits, and a total that
  // does not fit its field is stored at the field's limit.
  int64_t reference = 0;
  int64_t ascent = 0;
  int64_t descent = 0;
  int kmCounter = 1;

  const int climb = ClimbThreshold(Options.DataSourceType);

  const int last = ImportLast();
  const bool keepAll = Options.PowerCpu || GPSCoordList.Count() >= 2 || AllDistancesZero(b, last);

  std::vector<int> heartRates, steps;
  std::vector<double> stepKm;
  heartRates.reserve(size_t(std::max(last + 1, 0)));
  steps.reserve(size_t(std::max(last + 1, 0)));
  stepKm.reserve(size_t(std::max(last + 1, 0)));
  ElapsedSecondsCounter elapsed;
  ClockReader clock;
  // Days the clock cannot see, given by a reader of dated stamps.
  const std::vector<int32_t> days = SampleDaysOf(b, last);
  const auto daySeconds = [&days](int i) { return days.empty() ? 0 : days[size_t(i)] * SecondsPerDay; };
  int t = last >= 0 ? clock.Read(b.TimeText[0]) : 0;
  for (int i = 0; i <= last; ++i) {
    int next = t;
    int duration = 0;
    if (i < last) {
      next = clock.Read(b.TimeText[i + 1]);
      duration = next - t;  // no wrap at midnight: AddZoneTime puts Interval in
      duration += daySeconds(i + 1) - daySeconds(i);
    }
    const int seconds = elapsed.Next(t) + daySeconds(i);
    const int a = b.Altitude[i];

    if (rebuild) {
      const QString& comment = b.Comment[i];
      bool write = true;
      double distance = b.Distance[i];
      QString entryComment;
      if (i == 0) {
        reference = a;
        distance = 0.0;
        entryComment = comment.isEmpty() ? QStringLiteral("Start: (") + info.StartTime + QLatin1Char(')') : comment;
      } else if (comment.size() >= 2) {
        entryComment = comment;
      } else if (!keepAll) {
        if (distance > kmCounter && distance < kmCounter + 2.0) {
          ++kmCounter;
        } else if (i == last) {
          ++kmCounter;
        } else if (a <= reference) {
          write = false;
        }
      }
      if (write) {
        WriteEntry(r, b, LastSample, i, distance, entryComment, seconds);
        ++LastSample;
      }
    } else if (i == 0) {
      reference = a;
    }

    if (a > reference + climb) {
      ascent += a - reference;
      reference = a;
    } else if (a < reference - climb) {
      descent += reference - a;
      reference = a;
    }
    if (a > info.MaxAltitude) info.MaxAltitude = a;
    if (a < info.MinAltitude) info.MinAltitude = a;

    heartRates.push_back(b.HeartRate[i]);
    steps.push_back(duration);
    stepKm.push_back(i < last ? b.Distance[i + 1] - b.Distance[i] : 0.0);
    t = next;
  }
  CountZoneTimes(heartRates, steps, stepKm, info.Interval, DurationSeconds(info.Duration));
  info.Ascent = ClampToInt32(ascent);
  info.Descent = ClampToInt32(descent);

  if (rebuild) {
    ApplyAltitudeAxisFloor(info.MinAltitude);
    --LastSample;
  }
}

void AccumulateZoneTimes() {
  Options.ZoneTime.fill(0);
  if (!Recording) return;
  const TKVQType& r = *Recording;
  const int last = std::min<int>(LastSample, MaxSamples);
  std::vector<int> heartRates, steps;
  std::vector<double> stepKm;
  for (int i = 0; i <= last; ++i) {
    heartRates.push_back(r.HeartRate[i]);
    steps.push_back(i < last ? r.Seconds[i + 1] - r.Seconds[i] : 0);
    stepKm.push_back(i < last ? r.Distance[i + 1] - r.Distance[i] : 0.0);
  }
  CountZoneTimes(heartRates, steps, stepKm, RecordingInfo ? RecordingInfo->Interval : 0,
                 RecordingInfo ? DurationSeconds(RecordingInfo->Duration) : 0);
}

void AddZoneTime(int heartRate, int seconds) {
  if (seconds < 0) seconds = RecordingInfo ? RecordingInfo->Interval : 0;
  const auto& L = Options.ZoneLimits;
  auto& zone = Options.ZoneTime;
  // A file's clock may jump by decades between samples: the totals stop at
  // the largest value instead of wrapping.
  const auto add = [seconds](int32_t& total) {
    total = static_cast<int32_t>(std::clamp<int64_t>(int64_t{total} + seconds, INT32_MIN, INT32_MAX));
  };
  if (heartRate < L[0]) {
    add(zone[0]);
  } else if (heartRate <= L[1]) {
    add(zone[1]);
  } else if (heartRate >= L[2] && heartRate <= L[3]) {
    add(zone[2]);
  } else if (heartRate >= L[4] && heartRate <= L[5]) {
    add(zone[3]);
  } else if (heartRate > L[5]) {
    add(zone[4]);
  }
}

int GuessRecordingInterval(int t0, int t1, int t2, int t3, int mode) {
  // A time below the one before has crossed a minute (seconds of the minute:
  // :54 to :02 is 8 s, not 52) or midnight (seconds of the day); a gap that
  // runs forward stays as it is, so intervals of a minute and more survive.
  const auto gap = [](int from, int to) {
    const int d = to - from;
    return d >= 0 ? d : (d % 60 + 60) % 60;
  };
  const int g0 = gap(t0, t1);
  const int g1 = gap(t1, t2);
  const int g2 = gap(t2, t3);
  bool matched = true;
  int result;
  if (g0 == g1) {
    result = g0;
  } else if (g1 == g2) {
    result = g1;
  } else if (g2 == 0) {
    result = 0;
  } else {
    matched = false;
    result = 0;
  }
  if (!matched || result == 0) result = g2;
  if (mode == 1 && !matched && result < 4) result = 5;
  return result;
}

void SmoothImportSpeed(int kind) {
  if (!ImportBuffer || !RecordingInfo) return;
  const int last = ImportLast();
  if (last < 0) return;
  THRMType& b = *ImportBuffer;
  if (b.Distance[last] == 0.0) return;
  if (!Options.InterpolateSpeed && kind == 10) return;

  RecordingInfo->MaxSpeed = 0;
  if (Options.InterpolateSpeed) {
    DeriveImportSpeed(kind);
    return;
  }
  auto& v = b.Speed;
  if (kind == 2) {
    for (int i = last; i >= 4; --i) {
      v[i] = (v[i - 4] + v[i - 3] + v[i - 2] + v[i - 1] + v[i]) * 0.2;
      RaiseMaxSpeed(v[i]);
    }
    for (int i = std::min(3, last); i >= 1; --i) {
      v[i] = (v[i - 1] + v[i]) * 0.5;
      RaiseMaxSpeed(v[i]);
    }
  } else if (kind == 5) {
    for (int i = last; i >= 1; --i) {
      v[i] = (v[i - 1] + v[i]) * 0.5;
      RaiseMaxSpeed(v[i]);
    }
  }
}

void DeriveImportSpeed(int kind) {
  if (!ImportBuffer || !RecordingInfo) return;
  int stride = 0;
  const double factor = WindowFactor(kind, stride);
  if (stride == 0) return;
  THRMType& b = *ImportBuffer;
  const int last = ImportLast();
  if (last < 0) return;

  double previousDistance = b.Distance[0];
  double previousSpeed = 0.0;  // the first window ramps up from standstill
  for (int i = stride; i <= last; i += stride) {
    const double speed = (b.Distance[i] - previousDistance) * 3600.0 * 0.05;
    const double step = speed == 0.0 ? 0.0 : (speed - previousSpeed) * factor;
    b.Speed[i] = speed;
    for (int k = 1; k < stride; ++k) b.Speed[i - k] = speed - k * step;
    previousDistance = b.Distance[i];
    previousSpeed = speed;
    RaiseMaxSpeed(speed);
  }
}

void SetImportSampleTime(int startSeconds, int elapsedSeconds, int sampleIndex, int& hours, int& minutes, int& seconds,
                         int& dayOffset, int& totalSeconds) {
  totalSeconds = startSeconds + elapsedSeconds;
  int clock = totalSeconds - dayOffset;
  if (clock > SecondsPerDay - 1) {
    dayOffset += SecondsPerDay;
    clock -= SecondsPerDay;
  }
  hours = clock / 3600;
  minutes = clock % 3600 / 60;
  seconds = clock % 60;
  if (ImportBuffer && sampleIndex >= 0 && sampleIndex <= MaxSamples) {
    ImportBuffer->TimeText[sampleIndex] =
        TwoDigits(hours) + QLatin1Char(':') + TwoDigits(minutes) + QLatin1Char(':') + TwoDigits(seconds);
  }
}

void ComputeMovingTime(int startSeconds, int intervalSeconds, int& movingSeconds) {
  Q_UNUSED(startSeconds);  // the walk's clock is not needed for the sum
  movingSeconds = 0;
  if (!ImportBuffer) return;
  const int last = ImportLast();
  const double level = Options.NetTimeLevel;
  // A moving sample counts one interval; the last one, which a device cuts
  // short at the stop, only its own span. The riding time never exceeds the
  // recording's span, which the clocks give when all of them read.
  int previous = 0;
  bool clocksRead = last >= 0 && TimeOfDaySeconds(ImportBuffer->TimeText[0], previous);
  int64_t span = 0;
  for (int i = 1; i <= last; ++i) {
    int clock = 0;
    int step = intervalSeconds;
    if (clocksRead && TimeOfDaySeconds(ImportBuffer->TimeText[i], clock)) {
      step = ((clock - previous) % SecondsPerDay + SecondsPerDay) % SecondsPerDay;
      span += step;
      previous = clock;
    } else {
      clocksRead = false;
    }
    if (ImportBuffer->Speed[i] >= level)
      movingSeconds += i == last && clocksRead ? std::min(step, intervalSeconds) : intervalSeconds;
  }
  if (clocksRead && movingSeconds > span) movingSeconds = static_cast<int>(span);
}

double RepairDistanceGaps(int lastIndex, double distanceSoFar) {
  if (!ImportBuffer) return distanceSoFar;
  const int n = std::min(lastIndex, MaxSamples);
  if (n < 1) return distanceSoFar;
  auto& d = ImportBuffer->Distance;

  // Every restart goes on from the distance before it: a third activity is
  // not flattened onto the second one's end, and the summary is the last
  // sample's distance.
  // A glitch or a drop-out among them lies on the line between the samples
  // around it.
  // The samples' clocks, where every one reads: a rise in the last samples
  // is then measured over its own time (a finish after a stop rides, where
  // per sample it would outrun the standing samples before it).
  std::vector<std::optional<double>> clocks(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    int seconds = 0;
    if (!TimeOfDaySeconds(ImportBuffer->TimeText[i], seconds)) {
      std::fill(clocks.begin(), clocks.end(), std::nullopt);
      break;
    }
    clocks[static_cast<std::size_t>(i)] = seconds;
  }
  int at = 0;
  const RiddenDistance::Upcoming upcoming = [&](int ahead) -> std::optional<double> {
    if (at + ahead > n) return std::nullopt;
    return d[at + ahead];
  };
  RiddenDistance ridden;
  d[0] = ridden.Next(d[0], RiddenDistance::NoStart(d[0], upcoming) ? 0.0 : d[0], upcoming, clocks[0]);
  for (at = 1; at <= n; ++at) d[at] = ridden.Next(d[at], d[at - 1], upcoming, clocks[static_cast<std::size_t>(at)]);
  return ridden.Mended() ? d[n] : distanceSoFar;
}
