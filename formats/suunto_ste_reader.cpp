#include "formats/suunto_ste_reader.h"

#include "formats/gps_multitrack.h"
#include "formats/suunto_common.h"
#include "model/look_ahead_lines.h"
#include "model/number_utils.h"
#include "model/recording.h"
#include "model/time_utils.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

enum class Section { Header, Samples, Laps };

// The clock of a "<SAMPLE>" line: the value of the element after the line's
// first tag, its part after the date.
QString SampleClock(QStringView line) {
  const qsizetype open = line.indexOf(QLatin1Char('>'));
  const QString value = ElementText(open < 0 ? QStringView() : line.sliced(open + 1));
  return ClockPart(value).replace(QLatin1Char('.'), QLatin1Char(':'));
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
  // The distance element (km) of a line, NaN where it reads as none; the
  // laps end the samples.
  struct Counter {
    double km = NAN;
    bool lap = false;
  };
  LookAheadLines<Counter> counters(int(lines.size()), [&lines](int k) -> std::optional<Counter> {
    const QStringView line = TrimmedLine(lines[k]);
    if (line.contains(QLatin1StringView("<LAP>"))) return Counter{NAN, true};
    if (!Starts(line, QLatin1StringView("<DS>"))) return std::nullopt;
    try {
      return Counter{DeviceDecimalOrThrow(ElementText(line)) * 0.001, false};
    } catch (...) {
      return Counter{};
    }
  });
  for (int i = 0; i < lines.size(); ++i) {
    progress.Line(i);
    const QStringView line = TrimmedLine(lines[i]);
    if (section == Section::Header) {
      if (Starts(line, QLatin1StringView("<LOGTITLE>"))) {
        info.TourName = ElementText(line);
      } else if (Starts(line, QLatin1StringView("<LOGNOTES>"))) {
        CommentLines << ElementText(line);
      } else if (Starts(line, QLatin1StringView("<STARTTIME>"))) {
        TakeDottedStart(ElementText(line), startSeconds);
      } else if (Starts(line, QLatin1StringView("<SAMPLEINTERVAL>"))) {
        info.Interval = DeviceIntervalOrThrow(ElementText(line));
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
        altitude = DeviceAltitude(ElementText(line));
      } else if (Starts(line, QLatin1StringView("<HR>"))) {
        heartRate = DeviceIntegerOrThrow(ElementText(line));
      } else if (Starts(line, QLatin1StringView("<DS>"))) {
        distance = samples.RiddenKm(
            DeviceDecimalOrThrow(ElementText(line)) * 0.001,
            [&](int ahead) {
              // The distance elements of the next samples, up to the laps.
              using Kind = LookAheadLines<Counter>::Kind;
              counters.At(i);
              const Counter* later = counters.After(i, ahead, 64 * 8 - 1,
                                                    [](const Counter& c) { return c.lap ? Kind::End : Kind::Sample; });
              return later ? std::optional<double>(later->km) : std::nullopt;
            },
            sampleClock);
      } else if (Starts(line, QLatin1StringView("<HS>"))) {
        const double speed = DeviceDecimalOrThrow(ElementText(line)) * 3.6;
        if (!samples.Store(sampleClock, heartRate, altitude, distance, speed)) break;
      } else if (line.contains(QLatin1StringView("<LAP>"))) {
        section = Section::Laps;
      }
      continue;
    }
    if (line.contains(QLatin1StringView("<L_ST>"))) {
      // Seconds after the start, rounded, held in 16 bits as the program
      // always held them (70,000 s reads as 4,464 s).
      const double value = std::clamp(DeviceDecimalOrThrow(ElementText(line)), -2.0e9, 2.0e9);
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
  return FinishDeviceSamples(samples, laps, startSeconds, distance);
}

}  // namespace

bool ReadSuuntoSte(const QStringList& Lines, bool& ShowMessage) {
  // The reader reports nothing itself: a log it cannot read is an unknown
  // format to the dispatcher.
  (void)ShowMessage;
  return ReadDeviceLogQuietly([&Lines] { return Read(Lines); });
}

ImportReaderResult ReadSuuntoSteImport(ImportContext& context) {
  return ImportReaderResultOf(ReadSuuntoSte(context.Lines, context.ShowMessage));
}
