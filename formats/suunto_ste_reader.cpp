#include "formats/suunto_ste_reader.h"

#include "formats/gps_multitrack.h"
#include "formats/suunto_common.h"
#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <exception>

namespace {

enum class Section { Header, Samples, Laps };

// The text between the first ">" and the next "<" (to the end without one).
QString ValueText(QStringView line) {
  const qsizetype open = line.indexOf(QLatin1Char('>'));
  if (open < 0) return QString();
  const QStringView rest = line.sliced(open + 1);
  const qsizetype close = rest.indexOf(QLatin1Char('<'));
  return (close < 0 ? rest : rest.left(close)).toString();
}

QString AfterFirstBlank(const QString& text) {
  const qsizetype blank = text.indexOf(QLatin1Char(' '));
  return blank < 0 ? text : text.mid(blank + 1);
}

// The clock of a "<SAMPLE>" line: the value of the element after the line's
// first tag, its part after the date.
QString SampleClock(QStringView line) {
  const qsizetype open = line.indexOf(QLatin1Char('>'));
  const QString value = ValueText(open < 0 ? QStringView() : line.sliced(open + 1));
  return AfterFirstBlank(value).replace(QLatin1Char('.'), QLatin1Char(':'));
}

bool Starts(QStringView line, QLatin1StringView tag) { return line.startsWith(tag); }

bool Read(const QStringList& lines) {
  THRMGenType& info = *RecordingInfo;
  DeviceLogProgress progress(static_cast<int>(lines.size()));

  Section section = Section::Header;
  int startSeconds = 0;
  QString sampleClock;
  int32_t altitude = 0;
  int heartRate = 0;
  double distance = 0;  // km, of the last "<DS>"
  QList<int> lapSeconds;
  DeviceSamples samples;
  for (int i = 0; i < lines.size(); ++i) {
    progress.Line(i);
    const QStringView line = TrimmedLine(lines[i]);
    if (section == Section::Header) {
      if (Starts(line, QLatin1StringView("<LOGTITLE>"))) {
        info.TourName = ValueText(line);
      } else if (Starts(line, QLatin1StringView("<LOGNOTES>"))) {
        CommentLines << ValueText(line);
      } else if (Starts(line, QLatin1StringView("<STARTTIME>"))) {
        const QString value = ValueText(line);
        const qsizetype blank = value.indexOf(QLatin1Char(' '));
        info.Date = blank < 0 ? QString() : value.left(blank);
        info.StartTime = AfterFirstBlank(value).replace(QLatin1Char('.'), QLatin1Char(':'));
        if (!GpsClockSeconds(info.StartTime, startSeconds)) startSeconds = 0;
      } else if (Starts(line, QLatin1StringView("<SAMPLEINTERVAL>"))) {
        const int interval = DeviceIntegerOrThrow(ValueText(line));
        if (interval < 0 || interval > 65535)
          throw GpsConversionError(QStringLiteral("'%1' ist kein gültiges Intervall").arg(interval));
        info.Interval = static_cast<uint16_t>(interval);
      } else if (line.contains(QLatin1StringView("<SAMPLE>"))) {
        section = Section::Samples;
        sampleClock = SampleClock(line);
      }
      continue;
    }
    if (section == Section::Samples) {
      if (line.contains(QLatin1StringView("<SAMPLE>"))) {
        sampleClock = SampleClock(line);
      } else if (Starts(line, QLatin1StringView("<ALT>"))) {
        altitude = DeviceIntegerOrThrow(ValueText(line));
      } else if (Starts(line, QLatin1StringView("<HR>"))) {
        heartRate = DeviceIntegerOrThrow(ValueText(line));
      } else if (Starts(line, QLatin1StringView("<DS>"))) {
        distance = DeviceDecimalOrThrow(ValueText(line)) * 0.001;
      } else if (Starts(line, QLatin1StringView("<HS>"))) {
        const double speed = DeviceDecimalOrThrow(ValueText(line)) * 3.6;
        if (!samples.Store(sampleClock, heartRate, altitude, distance, speed)) break;
      } else if (line.contains(QLatin1StringView("<LAP>"))) {
        section = Section::Laps;
      }
      continue;
    }
    if (line.contains(QLatin1StringView("<L_ST>"))) {
      // Seconds after the start, rounded, held in 16 bits as the program
      // always held them (70,000 s reads as 4,464 s).
      const double value = std::clamp(DeviceDecimalOrThrow(ValueText(line)), -2.0e9, 2.0e9);
      lapSeconds << static_cast<uint16_t>(RoundHalfAway(value));
    }
  }

  QList<DeviceLap> laps;
  for (const int seconds : lapSeconds) {
    DeviceLap lap;
    lap.Elapsed = seconds;
    lap.Clock = AddDaySeconds(startSeconds, seconds);
    laps << lap;
  }
  WriteDeviceLaps(laps, samples.Count, startSeconds);

  DeviceLogSummary summary;
  summary.Count = samples.Count;
  summary.Distance = distance;
  summary.HeartRateCount = samples.HeartRateCount;
  summary.MovingSeconds = samples.MovingSeconds;
  summary.DataMode = 10;
  return FinishDeviceLog(summary);
}

}  // namespace

bool ReadSuuntoSte(const QStringList& Lines, bool& ShowMessage) {
  // The reader reports nothing itself: a log it cannot read is an unknown
  // format to the dispatcher.
  (void)ShowMessage;
  const DecimalPointGuard decimalPoint;
  try {
    return Read(Lines);
  } catch (const std::exception&) {
  }
  MainWindow().HideProgress();
  MainWindow().SetCursor(CursorShape::Default);
  return false;
}
