/*
 * Turns the text of device logs into a recording in three stages. The parsing helpers take
 * numbers, dates and clocks out of single lines; DeviceSamples then fills ImportBuffer one slot at
 * a time while maxima and the heart-rate sum build up in RecordingInfo; FinishDeviceLog at last
 * derives duration and averages from both and hands over. RecordingInfo's StartTime must be set
 * before that close, since the duration is counted from it. Errors travel as exceptions up to
 * ReadDeviceLogQuietly, which turns them into false.
 */
#include "formats/suunto_common.h"

#include "formats/gps_multitrack.h"
#include "formats/import_hand_over.h"
#include "model/elapsed_seconds.h"
#include "model/given_altitudes.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/ride_maximum.h"
#include "model/recording.h"
#include "model/ridden_steps.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/cp1252.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

// ---- Numbers ---------------------------------------------------------------------

bool DeviceInteger(QStringView text, int& value) { return TryStrToInt(TrimmedLine(text).toString(), value); }

bool DeviceDecimal(QStringView text, double& value) {
  QString number = TrimmedLine(text).toString();
  number.replace(QLatin1Char(','), QLatin1Char('.'));
  return ParseGpsNumber(number, value);
}

int32_t DeviceAltitude(QStringView text) {
  int value = 0;
  // An unreadable height must not become 0, which would pass for a real height at sea level.
  return DeviceInteger(text, value) ? value : kNoAltitude;
}

int DeviceIntegerOrThrow(QStringView text) {
  int value = 0;
  if (!DeviceInteger(text, value))
    throw GpsConversionError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
  return value;
}

double DeviceDecimalOrThrow(QStringView text) {
  double value = 0;
  if (!DeviceDecimal(text, value))
    throw GpsConversionError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
  return value;
}

uint16_t DeviceIntervalOrThrow(QStringView text) {
  const int interval = DeviceIntegerOrThrow(text);
  // Checked before the cast, which would wrap 65536 to 0 and -1 to 65535.
  if (interval < 0 || interval > 65535)
    throw GpsConversionError(QStringLiteral("'%1' ist kein gültiges Intervall").arg(interval));
  return static_cast<uint16_t>(interval);
}

// ---- Elements -------------------------------------------------------------------

QString ElementText(QStringView line) {
  const qsizetype open = line.indexOf(QLatin1Char('>'));
  if (open < 0) return QString();
  // Only the first ">" counts, so "<A>12</A>" gives "12" and "<A><B>" gives an empty text.
  const QStringView rest = line.sliced(open + 1);
  const qsizetype close = rest.indexOf(QLatin1Char('<'));
  return (close < 0 ? rest : rest.left(close)).toString();
}

// ---- Start -----------------------------------------------------------------------

QString DatePart(const QString& dateTime) {
  const qsizetype blank = dateTime.indexOf(QLatin1Char(' '));
  return blank < 0 ? QString() : dateTime.left(blank);
}

QString ClockPart(const QString& dateTime) {
  const qsizetype blank = dateTime.indexOf(QLatin1Char(' '));
  // Only the first blank is dropped; a second one stays at the front of the clock.
  return blank < 0 ? dateTime : dateTime.mid(blank + 1);
}

void TakeDottedStart(const QString& dateTime, int& startSeconds) {
  THRMGenType& info = *RecordingInfo;
  info.Date = DatePart(dateTime);
  info.StartTime = ClockPart(dateTime).replace(QLatin1Char('.'), QLatin1Char(':'));
  // The 0 serves only the caller's arithmetic. StartTime keeps the unreadable text, so
  // FinishDeviceLog later fails on it and the log is refused.
  if (!GpsClockSeconds(info.StartTime, startSeconds)) startSeconds = 0;
}

// ---- Heart rate ------------------------------------------------------------------

uint16_t CappedHeartRate(int value) {
  // The setting is 0 until the program's start fills it in: no cap then.
  if (Options.MaxHeartRate > 0 && value > Options.MaxHeartRate) value = Options.MaxHeartRate;
  // A negative value becomes 0, which Store leaves out of the average; the bare cast would turn -1
  // into 65535.
  return static_cast<uint16_t>(std::clamp(value, 0, 65535));
}

// ---- Clock -----------------------------------------------------------------------

int ClockSteps::Next(int clockSeconds) {
  if (!started_) {
    started_ = true;
    previous_ = clockSeconds;
    return 0;
  }
  int step = 0;
  if (clockSeconds < previous_ - 3600) {
    // From 86390 (23:59:50) to 5 (00:00:05) the step is 5 + 86400 - 86390 = 15.
    step = clockSeconds + SecondsPerDay - previous_;
  } else if (clockSeconds < previous_) {
    // previous_ is left alone, so that time is not counted twice: the clocks 100, 90, 105 give the
    // steps 0, 0, 5.
    return 0;  // a repeated or corrected clock: no step, the later one stays
  } else {
    step = clockSeconds - previous_;
  }
  previous_ = clockSeconds;
  return step;
}

bool DeviceClockSpan(const QString& start, int last, int& span) {
  int startSeconds = 0;
  if (!GpsClockSeconds(start, startSeconds)) return false;
  last = std::min(last, MaxSamples);
  if (last < 0) {
    span = 0;
    return true;
  }
  int end = 0;
  // Only tests that the last clock can be read; its value is not used, as the span comes from the
  // count below.
  if (!GpsClockSeconds(ImportBuffer->TimeText[last], end)) return false;
  // The finisher counts the samples' elapsed seconds by the same rule.
  ElapsedSecondsCounter counter;
  // Seeded with the start, so the gap between the start time and the first sample belongs to the
  // span.
  counter.Next(startSeconds);
  int64_t elapsed = 0;
  // Every sample is walked, because the two end clocks alone would not show how often midnight was
  // passed. An unreadable clock in between leaves the count as it was.
  for (int k = 0; k <= last; ++k) {
    int seconds = 0;
    if (GpsClockSeconds(ImportBuffer->TimeText[k], seconds)) elapsed = counter.Next(seconds);
  }
  span = static_cast<int>(std::clamp<int64_t>(elapsed, 0, std::numeric_limits<int>::max()));
  return true;
}

// ---- Laps ------------------------------------------------------------------------

QString DeviceLapClock(int lapClock, int startClock) {
  int shown = lapClock;
  if (Options.SplitTimesAsRidingTime) {
    shown = lapClock - startClock;
    // Start 86100 (23:55:00) and lap 300 (00:05:00) differ by -85800; one day added gives 600,
    // shown as (00:10:00).
    if (shown < 0) shown += SecondsPerDay;
  }
  quint16 h = 0, m = 0, s = 0;
  DaySecondsToHms(shown, h, m, s);
  return QStringLiteral("(%1:%2:%3)").arg(TwoDigits(h), TwoDigits(m), TwoDigits(s));
}

QString DeviceLapLabel(int lapNumber, int lapClock, int startClock) {
  return QStringLiteral("WP%1 ").arg(lapNumber) + DeviceLapClock(lapClock, startClock);
}

// ---- Samples and laps ----------------------------------------------------------

bool DeviceSamples::Store(const QString& time, int heartRate, int32_t altitude, double distanceKm, double speed) {
  THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;
  // Count is the next free slot. Once Store has returned false the caller must stop, since Count
  // then points at the slot just given up.
  const int i = Count;
  b.TimeText[i] = time;
  b.Speed[i] = speed;
  int clock = 0;
  // A clock that cannot be read adds no moving time.
  if (GpsClockSeconds(time, clock)) {
    const bool first = !clock_.Started();
    // Next runs for slow samples too. Otherwise the seconds of a stop would be added to the first
    // step after it.
    const int step = clock_.Next(clock);
    // A step counts as moving by the speed at its end.
    if (!first && speed >= Options.NetTimeLevel) MovingSeconds += step;
  }
  if (speed > info.MaxSpeed) info.MaxSpeed = speed;
  b.Distance[i] = distanceKm;
  b.Altitude[i] = altitude;
  b.Temperature[i] = -40.0;
  const uint16_t stored = CappedHeartRate(heartRate);
  b.HeartRate[i] = stored;
  if (stored > info.PeakHeartRate) info.PeakHeartRate = stored;
  // Zero means no reading: it is stored, but kept out of both sum and count so it cannot pull the
  // average down.
  if (stored > 0) {
    // Holds the sum while samples are read; FinishAverages gets the matching count at the close.
    info.AvgHeartRate += stored;
    ++HeartRateCount;
  }
  ++Count;
  if (Count <= MaxSamples - 1) return true;
  Count = MaxSamples - 1;
  ShowSampleLimitWarning();
  return false;
}

double DeviceSamples::RiddenKm(double counterKm, const RiddenDistance::Upcoming& upcoming, const QString& clock) {
  // Call this before Store for the same sample: Distance[Count - 1] must still be the previous
  // sample's distance. The first sample has none and starts from 0.
  return ridden_.Next(counterKm, Count > 0 ? ImportBuffer->Distance[Count - 1] : 0.0, upcoming,
                      TimeOfDaySecondsOrNone(clock));
}

void WriteDeviceLaps(QList<DeviceLap> laps, int count, int startClock) {
  if (laps.isEmpty() || count <= 0) return;
  THRMType& b = *ImportBuffer;
  count = std::min(count, MaxSamples);

  // The samples' time since the start, by the rule the finisher follows; a
  // sample whose clock cannot be read keeps the one before.
  std::vector<int> elapsed(static_cast<size_t>(count), 0);
  ElapsedSecondsCounter counter;
  // Counting from the start clock puts the samples on the same scale as DeviceLap::Elapsed.
  counter.Next(startClock);
  int current = 0;
  for (int j = 0; j < count; ++j) {
    int clock = 0;
    if (GpsClockSeconds(b.TimeText[j], clock)) current = counter.Next(clock);
    elapsed[static_cast<size_t>(j)] = current;
  }

  // Only the first lap is tested. A lap stamped 10 s before the start has wrapped to 86390 s; left
  // in front it would block the laps behind it, as the loop below looks at the head of the list
  // only.
  if (laps.first().Elapsed >= elapsed.back()) laps.append(laps.takeFirst());
  int lapNumber = 0;
  for (int j = 0; j < count && !laps.isEmpty(); ++j) {
    const DeviceLap& lap = laps.first();
    // At most one lap is taken per sample, so two laps with the same time land on neighbouring
    // samples instead of overwriting each other.
    if (elapsed[static_cast<size_t>(j)] >= lap.Elapsed && lap.Placeable) {
      ++lapNumber;
      b.Comment[j] = DeviceLapLabel(lapNumber, lap.Clock, startClock);
      laps.removeFirst();
    }
  }
  // Two or more laps left over get no label.
  if (laps.size() == 1) {
    ++lapNumber;
    b.Comment[count - 1] = DeviceLapLabel(lapNumber, laps.first().Clock, startClock);
  }
}

// ---- Frame -----------------------------------------------------------------------

DeviceLogProgress::DeviceLogProgress(int lineCount) : max_(std::max(0, lineCount - 1)) { StartLineImport(lineCount); }

void DeviceLogProgress::Line(int index) {
  if (index % 256 == 0) MainWindow().SetProgress(std::min(index, max_), max_);
}

bool FinishDeviceLog(const DeviceLogSummary& summary) {
  THRMGenType& info = *RecordingInfo;
  const int last = std::min(summary.Count, MaxSamples) - 1;
  // Fewer than two samples are no recording, whatever their times.
  if (last < 1) {
    // One sample gives 0 here and none gives -1.
    ImportLastSample = last;
    MainWindow().HideProgress();
    MainWindow().SetCursor(CursorShape::Default);
    return false;
  }

  int span = 0;
  if (!DeviceClockSpan(info.StartTime, last, span))
    throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Zeit").arg(ImportBuffer->TimeText[last]));
  info.Duration = FormatHms(span);
  info.AvgSpeed = AverageKmh(summary.Distance, span);
  // A negative value marks a log without moving time of its own; MovingTime is then copied from
  // Duration further down.
  if (summary.MovingSeconds < 0) {
    info.AvgMovingSpeed = 0;
  } else {
    const int moving = static_cast<int>(std::min<int64_t>(summary.MovingSeconds, std::numeric_limits<int>::max()));
    info.MovingTime = FormatHms(moving);
    // With no moving time there is nothing to divide by, and AvgMovingSpeed stays as it was.
    if (moving > 0) info.AvgMovingSpeed = AverageKmh(summary.Distance, moving);
  }
  info.Distance = summary.Distance;
  // The device's fastest speed is the maximum, unless no rider can go that
  // fast (a spike); then its speeds (or its distance) held over a span are.
  if (info.MaxSpeed > SportLimitKmh(RideSport::Ride)) info.MaxSpeed = HeldImportMaximumKmh(last + 1, RideSport::Ride);
  if (summary.MaxHeartRateFromOptions) info.MaxHeartRate = Options.MaxHeartRate;
  FinishAverages(summary.HeartRateCount);

  ImportLastSample = last;
  MainWindow().HideProgress();
  if (summary.MovingSeconds < 0) info.MovingTime = info.Duration;
  return HandOverImport(last, summary.DataMode, 1);
}

bool FinishDeviceSamples(const DeviceSamples& samples, const QList<DeviceLap>& laps, int startClock,
                         double distanceKm) {
  // The labels must be in the buffer before FinishDeviceLog, which ends with the hand-over.
  WriteDeviceLaps(laps, samples.Count, startClock);
  DeviceLogSummary summary;
  summary.Count = samples.Count;
  summary.Distance = distanceKm;
  summary.HeartRateCount = samples.HeartRateCount;
  // The counter's steps tell the stops; without distance the speeds do.
  summary.MovingSeconds = RiddenImportSeconds(samples.Count, true).value_or(samples.MovingSeconds);
  summary.DataMode = 10;
  return FinishDeviceLog(summary);
}

bool ReadDeviceLogQuietly(const std::function<bool()>& read) {
  // Declared outside the try block, so it lives until the function is left, by return or by
  // exception.
  const DecimalPointGuard decimalPoint;
  try {
    return read();
  } catch (const ImportSourceChanged&) {
    throw;  // not the reader's failure: the dispatcher reports it
  } catch (const std::exception&) {
  }
  // Reached only after a caught exception. A plain false from the reader has already returned
  // above, and FinishDeviceLog resets bar and cursor itself when there are too few samples.
  MainWindow().HideProgress();
  MainWindow().SetCursor(CursorShape::Default);
  return false;
}

// The text goes back to its bytes first, since the pairs are only visible there: "Ã¤" is C3 A4,
// which becomes the single byte E4 and is decoded as "ä".
QString DecodeUmlautPairs(const QString& text) { return Cp1252ToUnicode(Utf8ToLatin1Umlauts(UnicodeToCp1252(text))); }
