#include "formats/cm_file_reader.h"

#include "formats/gps_multitrack.h"
#include "formats/import_hand_over.h"
#include "model/given_altitudes.h"
#include "model/import_finisher.h"
#include "model/look_ahead_lines.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/ridden_distance.h"
#include "model/ridden_steps.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <algorithm>

namespace {

struct CmSample {
  int Elapsed = 0;     // seconds since the start
  int DaySeconds = 0;  // time of day
  double Distance = 0;
  double Speed = 0;
  int HeartRate = 0;
  int Altitude = 0;
  bool Marker = false;
  int Cadence = 0;
  double Temperature = 0;
};

bool ReadInteger(const QString& text, int& value) { return TryStrToInt(text.trimmed(), value); }

// False when a value of the line does not convert.
bool ReadCmLine(const QString& line, CmSample& sample) {
  const QStringList f = SplitFields(8, QLatin1Char('\t'), line);
  double distance = 0;
  double speed = 0;
  double temperature = 0;
  if (!ReadInteger(f.at(0), sample.Elapsed) || !ReadInteger(f.at(1), sample.DaySeconds) ||
      !ParseGpsNumber(f.at(2), distance) || !ParseGpsNumber(f.at(3), speed) ||
      !ReadInteger(f.at(4), sample.HeartRate) || !ReadInteger(f.at(7), sample.Cadence) || !ParseGpsNumber(f.at(8), temperature))
    return false;
  // A height that does not read is none; the import's end fills it.
  if (!ReadInteger(f.at(5), sample.Altitude)) sample.Altitude = kNoAltitude;
  // A time of day outside the day, or values outside their fields, are no
  // sample of this format.
  if (sample.DaySeconds < 0 || sample.HeartRate < 0 || sample.HeartRate > 0xFFFF || sample.Cadence < 0 ||
      sample.Cadence > 0xFFFF)
    return false;
  sample.DaySeconds %= SecondsPerDay;
  sample.Distance = distance * 0.01;
  sample.Speed = speed * 0.01;
  sample.Temperature = temperature;
  sample.Marker = f.at(6) == QLatin1String("1");
  return true;
}

}  // namespace

bool ReadCmFile(const ImportLines& Lines) {
  const int lineCount = static_cast<int>(Lines.size());
  if (!BeginLineImport(lineCount)) return false;
  THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;

  QString dateText;
  QString startText;
  int startSeconds = 0;
  int count = 0;
  int markers = 0;
  int heartRateCount = 0;
  int peakHeartRate = 0;
  int movingSeconds = 0;
  int lastElapsed = 0;
  double lastDistance = 0;
  RiddenDistance ridden;
  {
    const DecimalPointGuard point;
    if (lineCount > 2) {
      const QStringList head = SplitFields(9, QLatin1Char('\t'), Lines.at(2));
      dateText = head.at(2);
      startText = head.at(3);
      if (!TimeOfDaySeconds(startText.trimmed(), startSeconds)) startSeconds = 0;
    }
    LookAheadLines<CmSample> samples(lineCount, [&](int line) -> std::optional<CmSample> {
      CmSample s;
      if (line < 5 || !ReadCmLine(Lines.at(line), s)) return std::nullopt;
      return s;
    });
    for (int i = 5; i < lineCount && count < MaxSamples; ++i) {
      ShowLineProgress(i, lineCount);
      const CmSample* read = samples.At(i);
      if (!read) continue;
      const CmSample s = *read;
      // Measured from the first line: a file cut out of a longer ride starts
      // above 0 km.
      lastDistance = ridden.Next(
          s.Distance, count > 0 ? b.Distance[count - 1] : 0.0,
          [&](int ahead) {
            // The counter of the Ahead-th readable line among the next ones.
            const CmSample* later = samples.After(i, ahead, 63);
            return later ? std::optional<double>(later->Distance) : std::nullopt;
          },
          s.Elapsed);
      lastElapsed = s.Elapsed;
      peakHeartRate = std::max(peakHeartRate, s.HeartRate);
      if (s.Marker) {
        ++markers;
        int seconds = s.DaySeconds;
        if (Options.SplitTimesAsRidingTime) {
          seconds = s.DaySeconds - startSeconds;
          if (seconds < 0) seconds += SecondsPerDay;  // the tour passed midnight
        }
        b.Comment[count] = QStringLiteral("Marke %1 (%2)").arg(markers).arg(FormatHms(seconds));
      } else {
        b.Comment[count] = QString();
      }
      b.TimeText[count] = FormatHms(s.DaySeconds);
      b.Distance[count] = lastDistance;
      b.Altitude[count] = s.Altitude;
      b.Temperature[count] = s.Temperature;
      // As read, like the peak: a summary never shows a peak above every
      // value of the curve.
      const int heartRate = s.HeartRate;
      b.HeartRate[count] = static_cast<uint16_t>(heartRate);
      b.Cadence[count] = static_cast<uint16_t>(s.Cadence);
      if (heartRate != 0) {
        info.AvgHeartRate += heartRate;
        ++heartRateCount;
      }
      b.Speed[count] = s.Speed;
      // A moving line stands for the 20 s before it: the first line has no
      // time before it.
      if (s.Speed > 2.0 && count > 0) movingSeconds += 20;
      if (s.Speed > info.MaxSpeed) info.MaxSpeed = s.Speed;
      NoteSampleTemperature(s.Temperature);
      ++count;
    }
  }

  MainWindow().HideProgress();
  info.StartTime = startText;
  info.Date = dateText;
  info.Distance = lastDistance;
  info.MaxHeartRate = Options.MaxHeartRate;
  info.PeakHeartRate = peakHeartRate;
  FinishAverages(heartRateCount);
  info.Interval = 20;
  info.Duration = FormatHms(lastElapsed);
  // The counter's steps tell its stops, whatever its lines' spacing; without
  // distance the speeds do, each moving line for 20 s.
  if (const auto ridden = RiddenImportSeconds(count, true))
    movingSeconds = static_cast<int>(*ridden);
  // Lines closer together than 20 s must not make the riding time longer
  // than the recording lasts.
  movingSeconds = std::min(movingSeconds, std::max(lastElapsed, 0));
  info.MovingTime = FormatHms(movingSeconds);
  if (movingSeconds != 0) info.AvgMovingSpeed = info.Distance * 3600.0 / movingSeconds;
  info.AvgSpeed = AverageKmh(info.Distance, lastElapsed);

  return HandOverImport(count - 1, 16, info.AvgHeartRatePercent);
}

ImportReaderResult ReadCmImport(ImportContext& context) {
  return ImportReaderResultOf(ReadCmFile(TextLinesOf(context)));
}
