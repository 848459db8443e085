#include "model/derived_series.h"

#include "model/elapsed_seconds.h"
#include "model/given_altitudes.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_gaps.h"
#include "model/sample_days.h"
#include "model/time_utils.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int SmoothingBufferSize = 250;
constexpr int LongStopMinimum = 300;  // seconds
// Temperatures at or below this are the sensor's "no value" (-40.0).
constexpr double NoTemperatureLimit = -39.0;

int LastRecordingIndex() { return std::min<int>(LastSample, MaxSamples); }
int LastImportIndex() { return std::min<int>(ImportLastSample, MaxSamples); }

// Makes 0..km the shown range. The main window's own part (axis switch,
// commands) comes through its services, which take no distance: the range
// travels in Options, where the main window reads it.
void ApplyViewDistance(double km) {
  SetDistanceAxisStep(static_cast<int32_t>(Round(km)));
  Options.ViewStart = 0;
  Options.ViewEnd = km;
  MainWindow().SetViewDistance();
}

// "h:mm:ss" read part by part as ParseHms does; false where ParseHms would
// meet a part that is no number.
bool ReadDurationParts(const QString& text, quint16& hours, quint16& minutes, quint16& secs) {
  const int colon = int(text.indexOf(QLatin1Char(':')));
  int h = 0, m = 0, s = 0;
  if (colon < 0 || !TryStrToInt(text.left(colon), h) || !TryStrToInt(text.mid(colon + 1, 2), m) ||
      !TryStrToInt(text.mid(colon + 4, 2), s)) {
    return false;
  }
  hours = quint16(h);
  minutes = quint16(m);
  secs = quint16(s);
  return true;
}

// Uniform whole number 0..n-1.
int RandomBelow(int n, const Random01& random01) {
  if (n <= 0) return 0;
  const int value = static_cast<int>(random01() * n);
  return std::clamp(value, 0, n - 1);
}

double RandomFraction(const Random01& random01) {
  const double u = random01();
  return (u >= 0.0 && u < 1.0) ? u : 0.0;
}

// The step between two samples while the recording runs. A longer step is a
// gap, as an auto-pause leaves one.
int RegularStep(const TKVQType& r, int last) {
  std::vector<int> steps;
  steps.reserve(size_t(std::max(last, 0)));
  for (int i = 1; i <= last; ++i) steps.push_back(r.Seconds[i] - r.Seconds[i - 1]);
  return ::RegularStep(steps, RecordingInfo ? RecordingInfo->Interval : 0);
}

bool AnyDistance(const TKVQType& r, int last) {
  for (int i = 0; i <= last; ++i)
    if (r.Distance[i] != 0.0) return true;
  return false;
}

const QString& SpeedRecalculationWarning() {
  static const QString text = QStringLiteral(
      "Achtung: \r\n\r\nSie wollen eine Neuberechnung der ø-Geschwindigkeitswerte \r\n"
      "vornehmen. Diese Option ist primär für manuell erstellte Profile oder \r\n"
      "Tourendaten gedacht, die ohne Geschwindigkeitsmesser \r\n"
      "aufgezeichnet wurden. Das Programm kann zwar eine \r\n"
      "Neuberechnung dieser Durchschnittswerte vornehmen, allerdings hat \r\n"
      "das zur Folge, dass die gespeicherten Geschwindigskeitwerte neu \r\n"
      "berechnet werden müssen, sodass diese in der Regel nicht mehr \r\n"
      "aussagefähig sind.\r\nWollen Sie das wirklich?");
  return text;
}

}  // namespace

void SmoothInPlace(int32_t* altitude, int last, int width) {
  if (width < 0 || width > last) return;
  const int half = width / 2;
  for (int k = last; k >= width; --k) {
    double sum = 0.0;
    for (int n = k - width; n <= k; ++n) sum += double(altitude[n]);
    altitude[k - half] = RoundHalfAway(sum / (width + 1));
  }
}

// After a thinned import the import buffer holds more samples than Recording,
// and index i of one is not index i of the other. The speeds are rebuilt from
// what the user sees, so the buffer is first made a copy of Recording.
void CopyRecordingIntoImportBuffer() {
  const TKVQType& r = *Recording;
  THRMType& b = *ImportBuffer;
  const int last = std::min<int>(LastSample, MaxSamples);
  for (int i = 0; i <= last; ++i) {
    b.Comment[i] = r.Comment[i];
    b.Distance[i] = r.Distance[i];
    b.Altitude[i] = r.Altitude[i];
    b.TimeText[i] = r.TimeText[i];
    b.HeartRate[i] = r.HeartRate[i];
    b.Speed[i] = r.Speed[i];
    b.Temperature[i] = r.Temperature[i];
    b.Cadence[i] = r.Cadence[i];
    b.Power[i] = r.Power[i];
  }
  // The days the recording's seconds count beyond its clock go along.
  GiveRecordingDays(b, r.Seconds, last);
  ImportLastSample = LastSample;
}

double ProgramRandom01() {
  static std::mt19937_64 engine{std::random_device{}()};
  static std::uniform_real_distribution<double> uniform(0.0, 1.0);
  return uniform(engine);
}

void AverageTemperature() {
  if (!RecordingInfo || !Recording) return;
  THRMGenType& info = *RecordingInfo;
  if (info.AvgTemperature > NoTemperature) return;
  info.AvgTemperature = static_cast<float>(NoTemperature);
  const int last = LastRecordingIndex();
  if (last <= 0) return;
  float sum = 0.0f;
  int count = 0;
  for (int i = 0; i <= last; ++i) {
    const double t = Recording->Temperature[i];
    if (t <= NoTemperatureLimit) continue;
    sum += static_cast<float>(t);
    ++count;
  }
  if (count == 0) return;
  // A sum beyond a float's range is a floating-point fault: no average.
  const float mean = sum / static_cast<float>(count);
  if (std::isfinite(mean)) info.AvgTemperature = mean;
}

void SmoothAltitudeSeries(int Width) {
  if (Width < 0 || Width >= SmoothingBufferSize) return;
  if (Recording) SmoothInPlace(Recording->Altitude.data(), LastRecordingIndex(), Width);
  if (ImportBuffer) SmoothInPlace(ImportBuffer->Altitude.data(), LastImportIndex(), Width);
}

void ComputeSurfaceDistances() {
  auto& entry = Options.SurfaceDistance;
  entry.fill(0.0);
  if (!Recording) return;
  const int last = LastRecordingIndex();
  if (last < 0) return;
  const TKVQType& r = *Recording;
  const auto known = [&](int code) { return code >= 1 && code <= int(entry.size()); };

  int current = known(r.Surface[0]) ? r.Surface[0] : 1;
  double previous = 0.0;
  for (int i = 0; i <= last; ++i) {
    const int code = r.Surface[i];
    if (!known(code)) continue;
    entry[current - 1] += r.Distance[i] - previous;
    previous = r.Distance[i];
    current = code;
  }
  entry[current - 1] += r.Distance[last] - previous;
}

bool ComputeStopTimes(int& LastSeconds, int& SlowSeconds, int& LongStopSeconds, QString& EndTimeText, quint16& Hours,
                      quint16& Minutes, quint16& Secs) {
  LastSeconds = 0;
  SlowSeconds = 0;
  LongStopSeconds = 0;
  EndTimeText = TourEndTime();
  const int last = Recording ? LastRecordingIndex() : -1;
  if (last >= 0) {
    const TKVQType& r = *Recording;
    const double stopSpeed = Options.NetTimeLevel;
    // A sample's speed may be the device's at that point: after a gap it is
    // the speed of setting off again, and the gap's own distance over its
    // time tells whether it was ridden. A recording without any distance has
    // only its samples' speeds to go by.
    const int regularStep = AnyDistance(r, last) ? RegularStep(r, last) : std::numeric_limits<int>::max();
    LastSeconds = r.Seconds[0];
    int run = 0;
    bool longStop = false;
    // A clock that falls back adds no time, nor does the time it then goes
    // over again: no sum passes the span of the recording.
    ForwardSteps forward;
    for (int i = 0; i <= last; ++i) {
      const int s = r.Seconds[i];
      const int d = i == 0 ? 0 : int(forward.Next(int64_t(s) - LastSeconds));
      const double speed = d > regularStep ? (r.Distance[i] - r.Distance[i - 1]) * 3600.0 / d : r.Speed[i];
      if (speed <= stopSpeed) {
        SlowSeconds += d;
        run += d;
        if (!longStop && run >= LongStopMinimum) {
          longStop = true;
          LongStopSeconds += run;
        } else if (longStop) {
          LongStopSeconds += d;
        }
      } else {
        run = 0;
        longStop = false;
      }
      LastSeconds = s;
    }
  }

  const QString duration = RecordingInfo ? RecordingInfo->Duration : QString();
  if (ReadDurationParts(duration, Hours, Minutes, Secs)) return false;
  Hours = quint16(StrToIntDef(duration.mid(0, 2), 0));
  Minutes = quint16(StrToIntDef(duration.mid(3, 2), 0));
  Secs = quint16(StrToIntDef(duration.mid(6, 2), 0));
  return Hours > 24;
}

void RecomputeDistanceFromTime(double DistanceKm, double Speed) {
  ApplyViewDistance(DistanceKm);
  if (!Recording) return;
  const int last = LastRecordingIndex();
  if (last < 0) return;
  TKVQType& r = *Recording;
  if (r.Seconds[last] == 0) return;

  int64_t t = 0;
  int64_t base = 0;
  for (int i = 0; i <= last; ++i) {
    const int64_t s = r.Seconds[i];
    if (s >= t) {
      t = s;
    } else if (s > 0) {
      t = t + s - base;  // the clock restarted: continue from where it stood
      base = s;
    } else {
      t += 20;
      base = 0;
    }
    r.Distance[i] = static_cast<float>(double(t - Options.StartSeconds) * Speed / 3600.0);
    r.Speed[i] = Speed;
  }
}

double EstimateSpeed(int Kind, int Altitude1, int Altitude2, int AscentSpeed, int DescentSpeed, int LevelSpeed,
                     const Random01& random01) {
  const bool rising = Altitude2 > Altitude1;
  const bool falling = Altitude2 < Altitude1;
  const int climb = AbsDiff(Altitude2, Altitude1);
  double base;
  switch (Kind) {
    case 0:
      base = rising ? 2 + RandomBelow(3, random01) : falling ? 5 + RandomBelow(4, random01) : 5;
      break;
    case 1:
      if (rising) {
        const int m = climb >= 6 ? 10 : 16 - climb;
        base = std::max(10, 6 + RandomBelow(m, random01));
      } else if (falling) {
        const int m = climb >= 6 ? 60 : 10 * climb;
        base = 20 + RandomBelow(m, random01);
      } else {
        base = std::max(12, 10 + RandomBelow(10, random01));
      }
      break;
    case 2:
      base = rising ? AscentSpeed : falling ? DescentSpeed : LevelSpeed;
      break;
    default:
      return 0.0;
  }
  return base + RandomFraction(random01);
}

bool RecomputeManualSpeeds(int Kind, int AscentSpeed, int DescentSpeed, int LevelSpeed, bool BuildDistance,
                           const Random01& random01) {
  if (!ImportBuffer || !Recording || !RecordingInfo) return true;
  THRMGenType& info = *RecordingInfo;
  if (info.Interval == 0) BuildDistance = false;
  MainWindow().SetCursor(CursorShape::Hourglass);

  if (ImportLastSample != LastSample) CopyRecordingIntoImportBuffer();

  THRMType& b = *ImportBuffer;
  TKVQType& r = *Recording;
  const int n = LastImportIndex();
  double a = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double v =
        EstimateSpeed(Kind, b.Altitude[i - 1], b.Altitude[i], AscentSpeed, DescentSpeed, LevelSpeed, random01);
    b.Speed[i] = v;
    if (BuildDistance) {
      a += info.Interval * v / 3600.0;
      b.Distance[i] = a;
      r.Distance[i] = a;
    } else if (b.Distance[i] == 0.0) {
      b.Distance[i] = r.Distance[i];
    }
    if (v > info.MaxSpeed) info.MaxSpeed = v;
  }

  if (BuildDistance) {
    info.Distance = double(Round(a * 100.0)) / 100.0;
    quint16 hours = 0, minutes = 0, secs = 0;
    ParseHms(info.Duration, hours, minutes, secs);
    const int seconds = int(hours) * 3600 + int(minutes) * 60 + int(secs);
    if (seconds != 0) {
      info.AvgSpeed = AverageKmh(a, seconds);
      info.AvgMovingSpeed = info.AvgSpeed;
    }
  }

  // Speeds made up for the profile shown leave its heights as they are: a
  // course read back from its profile keeps the climb of its slopes too.
  const bool keep = KeepImportAltitudes;
  KeepImportAltitudes = true;
  TransferImportBuffer(true);
  KeepImportAltitudes = keep;
  if (BuildDistance) ApplyViewDistance(info.Distance);

  Options.TimeAxis = false;
  MainWindow().EnableCommand(QStringLiteral("VirtuelleFahrt20001"), true);
  MainWindow().SetCursor(CursorShape::Default);
  return true;
}

bool ConfirmSpeedRecalculation() {
  if (!RecordingInfo || RecordingInfo->AvgSpeed == 0.0) return true;
  return Dialogs().ask(DialogKind::Warning, QStringLiteral("Warnung"), SpeedRecalculationWarning(),
                       DialogButtons::YesNo) == DialogAnswer::Yes;
}
