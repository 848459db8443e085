/*
 * Turns a tab-separated text log into samples of the shared ImportBuffer and header values of
 * RecordingInfo. One pass over the lines moves through three states, from header to column line to
 * samples, and never goes back. Each sample row fills one index across the buffer's arrays, while
 * peak, sum and count of the heart rate build up beside it. The totals then go to FinishDeviceLog,
 * whose result is the reader's own.
 */
#include "formats/suunto_x6hr_reader.h"

#include "formats/gps_multitrack.h"
#include "formats/suunto_common.h"
#include "model/import_finisher.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/string_utils.h"
#include "model/time_utils.h"

#include <algorithm>

namespace {

// Hours, minutes and the first two digits of the seconds of a sample clock
// ("10:05:30.5").
int LapClockSeconds(const QString& time) {
  const QStringList parts = time.split(QLatin1Char(':'));
  if (parts.size() < 3) throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Zeit").arg(time));
  const int64_t h = DeviceIntegerOrThrow(parts[0]);
  const int64_t m = DeviceIntegerOrThrow(parts[1]);
  const int64_t s = DeviceIntegerOrThrow(parts[2].left(2));
  // Wraps into one day: 25:00:10 is 90,010 s and becomes 3,610 s. The remainder keeps the sign in
  // C++, so a negative one is lifted by a day below.
  const int64_t t = (h * 3600 + m * 60 + s) % SecondsPerDay;
  return static_cast<int>(t < 0 ? t + SecondsPerDay : t);
}

enum class Section { Header, SamplesHeader, Samples };

}  // namespace

bool ReadSuuntoX6hr(const ImportLines& Lines) {
  THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;
  info.InputLineCount = static_cast<int32_t>(Lines.size());
  // The check takes no argument, so the line count has to be in InputLineCount before it runs.
  if (!CheckSampleLimit()) return false;
  DeviceLogProgress progress(static_cast<int>(Lines.size()));

  Section section = Section::Header;
  int startSeconds = 0;
  int count = 0;
  int lapNumber = 0;
  int heartRateCount = 0;
  for (int i = 0; i < Lines.size(); ++i) {
    progress.Line(i);
    const QString& line = Lines[i];
    if (section == Section::Header) {
      // The part cut off is as long as the word sought, so this matches only at the start of the
      // line.
      if (line.left(5).contains(QStringLiteral("Start"))) {
        const QString value = SplitFields(2, QLatin1Char('\t'), line)[2];
        info.Date = DatePart(value);
        info.StartTime = ClockPart(value);
        if (!GpsClockSeconds(info.StartTime, startSeconds)) startSeconds = 0;
      } else if (line.left(8).contains(QStringLiteral("Log name"))) {
        info.TourName = SplitFields(3, QLatin1Char('\t'), line)[3];
      } else if (line.left(15).contains(QStringLiteral("Sample interval"))) {
        const int interval = DeviceIntegerOrThrow(SplitFields(3, QLatin1Char('\t'), line)[2]);
        // Clamped before the cast, which would otherwise wrap: 70,000 is kept as 65,535 and not as
        // 4,464.
        info.Interval = static_cast<uint16_t>(std::clamp(interval, 0, 65535));
      } else if (line.contains(QStringLiteral("\tSamples"))) {
        section = Section::SamplesHeader;
      }
      continue;
    }
    if (section == Section::SamplesHeader) {
      if (line.left(13).contains(QStringLiteral("Calendar time"))) section = Section::Samples;
      continue;
    }
    if (line.trimmed().isEmpty()) continue;
    // The line count keeps the samples within the buffer; this only guards it.
    if (count > MaxSamples) break;

    const QStringList fields = SplitFields(13, QLatin1Char('\t'), line);
    const QString time = ClockPart(fields[0]);
    b.TimeText[count] = time;
    if (!fields[10].isEmpty()) {
      ++lapNumber;
      if (Options.SplitTimesAsRidingTime) {
        b.Comment[count] = DeviceLapLabel(lapNumber, LapClockSeconds(time), startSeconds);
      } else {
        b.Comment[count] = QStringLiteral("WP%1 (%2)").arg(lapNumber).arg(time);
      }
    } else {
      // Samples are written by index, so a row without a lap marker empties its slot of any
      // earlier text.
      b.Comment[count].clear();
    }
    const int heartRate = DeviceIntegerOrThrow(fields[4]);
    const int altitude = DeviceAltitude(fields[6]);
    const uint16_t stored = CappedHeartRate(heartRate);
    if (stored > info.PeakHeartRate) info.PeakHeartRate = stored;
    // AvgHeartRate holds a running sum here. Zero rates stay out of sum and count: 120, 0, 130
    // give 250 over 2.
    if (stored > 0) {
      info.AvgHeartRate += stored;
      ++heartRateCount;
    }
    b.Speed[count] = 0;
    b.Distance[count] = 0;
    b.Altitude[count] = altitude;
    b.Temperature[count] = -40.0;
    b.HeartRate[count] = stored;
    ++count;
  }

  DeviceLogSummary summary;
  summary.Count = count;
  summary.Distance = 0;
  summary.HeartRateCount = heartRateCount;
  summary.MovingSeconds = -1;  // the moving time is the duration
  summary.DataMode = 10;
  return FinishDeviceLog(summary);
}

// Nothing is caught here, so a GpsConversionError from a bad value passes on to the caller.
ImportReaderResult ReadSuuntoX6hrImport(ImportContext& context) {
  return ImportReaderResultOf(ReadSuuntoX6hr(TextLinesOf(context)));
}
