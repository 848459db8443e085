#include "formats/fugawi_reader.h"

#include "formats/gps_stamp_days.h"
#include "formats/import_hand_over.h"
#include "model/elapsed_seconds.h"
#include "model/import_finisher.h"
#include "model/look_ahead_lines.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/ridden_distance.h"
#include "model/ridden_steps.h"
#include "model/sample_days.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"

#include <QDate>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// "dd.mm.yyyy" of a text starting "yyyymmdd".
QString DateFromDigits(QStringView digits) {
  return CharsAt(digits, 7, 2).toString() + QLatin1Char('.') + CharsAt(digits, 5, 2).toString() + QLatin1Char('.') +
         CharsAt(digits, 1, 4).toString();
}

// ---- The GPS export --------------------------------------------------------------------------

struct FugawiPoint {
  double Latitude = 0;
  double Longitude = 0;
  int32_t Altitude = 0;
  bool AltitudeGiven = false;  // a line without a height has none of its own
  QString DateText;            // empty without a date
  QString Time;                // "hh:mm:ss"; empty without a time
  int Seconds = 0;
};

FugawiPoint ReadDataLine(const QString& line) {
  const QStringList fields = SplitFields(6, QLatin1Char(','), line);
  QString latitude = fields[0];
  QString longitude = fields[1];
  QString altitude = fields[2];
  if (altitude.isEmpty()) {
    // Lines of two or three values: the last value is the altitude, or there
    // is none.
    const QStringList three = SplitFields(2, QLatin1Char(','), line);
    latitude = three[0];
    longitude = three[1];
    altitude = three[2];
    if (longitude.isEmpty()) {
      const QStringList two = SplitFields(1, QLatin1Char(','), line);
      latitude = two[0];
      longitude = two[1];
      altitude.clear();
    }
  }
  FugawiPoint point;
  point.Latitude = GpsNumber(latitude);
  point.Longitude = GpsNumber(longitude);
  double value = 0;
  point.AltitudeGiven = ParseGpsNumber(altitude, value) && IsEarthAltitude(value);
  // Rounded half to even.
  point.Altitude = point.AltitudeGiven ? static_cast<int32_t>(Round(value)) : 0;

  // Date and time as one text "yyyymmddhhmmss".
  const QString stamp = fields[3] + fields[4];
  if (stamp.size() <= 2) return point;
  point.DateText = DateFromDigits(stamp);
  const QStringView hourDigits = CharsAt(stamp, 9, 2);
  if (hourDigits.isEmpty()) return point;  // a date without a time
  int hour = 0;
  if (!TryStrToInt(hourDigits.toString(), hour))
    throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Zeit").arg(stamp));
  if (hour >= 24) hour -= 24;
  point.Time = QString::asprintf("%.2d", hour) + QLatin1Char(':') + CharsAt(stamp, 11, 2).toString() +
               QLatin1Char(':') + CharsAt(stamp, 13, 2).toString();
  if (!TimeOfDaySeconds(point.Time, point.Seconds))
    throw GpsConversionError(QStringLiteral("'%1' ist keine gültige Zeit").arg(point.Time));
  return point;
}

bool IsHeaderLine(QStringView line) { return TrimmedLine(line).startsWith(u'#'); }

class FugawiReader {
 public:
  FugawiReader(GpsLines& lines, const QString& fileName, bool interactive)
      : lines_(lines), frame_(GpsFormat::Fugawi, lines.size(), fileName, interactive), b_(*ImportBuffer) {}

  bool Read();

 private:
  void DataLine(int index, const QString& line);

  GpsLines& lines_;
  GpsReaderFrame frame_;
  THRMType& b_;
  int lastTextLine_ = -1;  // a data line here may be cut off
  int previousCommas_ = -1;
};

bool FugawiReader::Read() {
  const int count = lines_.size();
  for (int i = count - 1; i >= 0; --i) {
    if (!TrimmedLine(lines_.at(i)).isEmpty()) {
      lastTextLine_ = i;
      break;
    }
  }
  // The first line is a header line whatever it holds; the data start with
  // the first line after it that is none. A file of header lines only has
  // no data at all.
  int first = 1;
  while (first < count && IsHeaderLine(lines_.at(first))) ++first;
  bool dataLine = false;
  {
    const DecimalPointGuard point;
    for (int i = first; i < count; ++i) {
      frame_.Progress(i);
      const QStringView line = TrimmedLine(lines_.at(i));
      if (line.isEmpty()) continue;
      dataLine = true;
      DataLine(i, line.toString().toLower());
      if (frame_.PassedLimit()) break;
    }
  }
  // Header lines and nothing after them: the file is a Fugawi export that
  // did not convert, not an unknown format.
  if (count > 0 && !dataLine) throw GpsConversionError(QStringLiteral("Keine Datenzeile nach den Kopfzeilen"));
  GpsReaderFrame::FinishSteps steps;
  steps.AfterLeadingPoints = [] { CommentLines << QStringLiteral("Fugawi GPS Data Import"); };
  return frame_.Finish(steps);
}

void FugawiReader::DataLine(int index, const QString& line) {
  // A last line with fewer values than the one before was cut off.
  const int commas = static_cast<int>(line.count(QLatin1Char(',')));
  if (index == lastTextLine_ && commas < previousCommas_) return;
  previousCommas_ = commas;
  FugawiPoint point;
  try {
    point = ReadDataLine(line);
  } catch (const GpsConversionError&) {
    // The last line of a broken transfer is left out; any other line that
    // does not read is an error.
    if (index == lastTextLine_) return;
    throw;
  }
  ++frame_.Index;
  const int i = frame_.Index;
  const float latitude = static_cast<float>(point.Latitude);
  const float longitude = static_cast<float>(point.Longitude);
  frame_.Points->Altitude[i] = point.Altitude;
  frame_.StepTo(point.Latitude, point.Longitude, false);
  frame_.StorePoint(latitude, longitude, point.Altitude, true);
  if (!b_.Comment[i].isNull()) b_.Comment[i] = QString();
  b_.Altitude[i] = point.Altitude;
  frame_.GivenAltitude.Note(i, point.AltitudeGiven);
  b_.Distance[i] = frame_.Total;
  b_.Temperature[i] = NoTemperature;
  b_.HeartRate[i] = 0;
  if (frame_.DateText.isEmpty()) frame_.DateText = point.DateText;
  if (!point.Time.isEmpty()) {
    b_.TimeText[i] = point.Time;
    frame_.StepClock(frame_.StampDays.Place(i, DateTextDay(point.DateText), point.Seconds));
  }
}

// ---- The export without positions -------------------------------------------------------

struct NoGpsSample {
  int32_t Altitude = 0;
  bool AltitudeGiven = false;  // off the earth's heights it is none
  QString DateText;
  QString Time;
  int Seconds = 0;
  double Speed = 0;
  double DistanceKm = 0;
};

// False for a line with a value that does not read; a height that does not
// read is none.
bool ReadNoGpsLine(const QString& line, NoGpsSample& sample) {
  const QStringList fields = SplitFields(4, QLatin1Char(','), line);
  double altitude = 0;
  sample.AltitudeGiven = ParseGpsNumber(fields[0], altitude) && IsEarthAltitude(altitude);
  sample.Altitude = sample.AltitudeGiven ? static_cast<int32_t>(Round(altitude)) : 0;
  sample.DateText = DateFromDigits(fields[1]);
  const QStringView time(fields[2]);
  sample.Time = CharsAt(time, 1, 2).toString() + QLatin1Char(':') + CharsAt(time, 3, 2).toString() + QLatin1Char(':') +
                CharsAt(time, 5, 2).toString();
  if (!GpsClockSeconds(sample.Time, sample.Seconds)) return false;
  double distance = 0;
  if (!ParseGpsNumber(fields[3], sample.Speed) || !ParseGpsNumber(fields[4], distance)) return false;
  sample.DistanceKm = distance * 0.001;
  return true;
}

}  // namespace

bool ReadFugawiFile(GpsLines& Lines, int& TrackCount, const QString& FileName, bool Interactive) {
  Q_UNUSED(TrackCount);
  if (!ImportBuffer || !Recording || !RecordingInfo) AllocateRecordingModel();
  RecordingInfo->InputLineCount = Lines.size();
  if (!CheckSampleLimit()) return false;
  FugawiReader reader(Lines, FileName, Interactive);
  return reader.Read();
}

bool ReadFugawiNoGps(const ImportLines& Lines, bool* NoDataLine) {
  if (NoDataLine) *NoDataLine = false;
  const int lineCount = static_cast<int>(Lines.size());
  if (!BeginLineImport(lineCount)) return false;
  THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;

  QString dateText;
  double distanceKm = 0;
  RiddenDistance ridden;
  GivenAltitudes given;
  GpsStampDays stampDays;
  int count = 0;
  {
    const DecimalPointGuard point;
    bool header = true;
    LookAheadLines<NoGpsSample> samples(lineCount, [&Lines](int line) -> std::optional<NoGpsSample> {
      NoGpsSample sample;
      if (!ReadNoGpsLine(Lines.at(line), sample)) return std::nullopt;
      return sample;
    });
    for (int i = 0; i < lineCount && count < MaxSamples; ++i) {
      ShowLineProgress(i, lineCount);
      const QString& line = Lines.at(i);
      // "#" lines are skipped up to the first data line; from there on
      // every line is one.
      if (header && line.contains(QLatin1Char('#'))) continue;
      header = false;
      const NoGpsSample* read = samples.At(i);
      if (!read) continue;
      const NoGpsSample& sample = *read;
      if (dateText.isEmpty()) dateText = sample.DateText;
      b.Comment[count] = QString();
      b.TimeText[count] = sample.Time;
      stampDays.Place(count, DateTextDay(sample.DateText), sample.Seconds);
      // Measured from the first line: an export that starts above 0 km
      // counts only what was ridden.
      b.Distance[count] = ridden.Next(
          sample.DistanceKm, count > 0 ? b.Distance[count - 1] : 0.0,
          [&](int ahead) {
            // The counter of the Ahead-th readable line among the next ones.
            const NoGpsSample* later = samples.After(i, ahead, 63);
            return later ? std::optional<double>(later->DistanceKm) : std::nullopt;
          },
          sample.Seconds);
      b.Altitude[count] = sample.Altitude;
      given.Note(count, sample.AltitudeGiven);
      b.Temperature[count] = NoTemperature;
      b.HeartRate[count] = 0;
      b.Speed[count] = sample.Speed;
      if (sample.Speed > info.MaxSpeed) info.MaxSpeed = sample.Speed;
      distanceKm = b.Distance[count];
      ++count;
    }
  }

  if (NoDataLine) *NoDataLine = count == 0;
  CommentLines << QStringLiteral("Fugawi Import (NoGPS)");
  MainWindow().HideProgress();
  MainWindow().ProcessEvents();
  // Dated by the believed start: a date the first line carried wrongly gives
  // way to it.
  const std::optional<int64_t> start = stampDays.StartDay();
  if (start && start != stampDays.FirstStampDay()) dateText = FormatDateText(QDate::fromJulianDay(*start));
  info.Date = dateText;
  const int last = count - 1;
  given.FillMissing(last, b);
  if (last >= 0) {
    // The span by the lines' dates; where they do not give it, by the clock
    // rule the finisher also follows: a day counts where the clock falls
    // back by more than an hour.
    int span = 0;
    ClearSampleDays(b);
    if (const std::optional<int64_t> dated = stampDays.Span(0, last)) {
      span = static_cast<int>(std::clamp<int64_t>(*dated, 0, std::numeric_limits<int>::max()));
      GiveSampleDays(b, last, stampDays.Seconds(last));
    } else {
      ElapsedSecondsCounter counter;
      for (int s = 0; s <= last; ++s) {
        int seconds = 0;
        if (GpsClockSeconds(b.TimeText[s], seconds)) span = std::max(span, counter.Next(seconds));
      }
    }
    info.Duration = FormatHms(span);
    info.Distance = distanceKm;
    info.AvgSpeed = AverageKmh(distanceKm, span);
    info.StartTime = b.TimeText[0];
    // The counter's steps tell its stops; without distance it rides throughout.
    const std::optional<int64_t> ridden = RiddenImportSeconds(count, true);
    const int moving = ridden ? static_cast<int>(std::min<int64_t>(*ridden, span)) : span;
    info.MovingTime = FormatHms(moving);
    info.AvgMovingSpeed = moving > 0 ? AverageKmh(distanceKm, moving) : info.AvgSpeed;
  }
  SetNoHeartRateSummary();
  // This reader has always set the source type before it knew whether
  // anything was read.
  Options.DataSourceType = 9;
  return HandOverImport(last, 9, 1);
}

ImportReaderResult ReadFugawiImport(ImportContext& context) {
  // Fugawi exports know no tracks: a failure is always an unknown format.
  GpsLines lines(context.Lines);
  int trackCount = 0;
  context.NoTrack = 0;
  return RunGpsLinesReader(context, lines,
                           [&] { return ReadFugawiFile(lines, trackCount, context.FileName, context.Interactive); });
}

ImportReaderResult ReadFugawiNoGpsImport(ImportContext& context) {
  bool noDataLine = false;
  const bool loaded = ReadFugawiNoGps(TextLinesOf(context), &noDataLine);
  // Without one readable data line there is no start time to take.
  if (!loaded && noDataLine) return ImportConversionFailed(context, QStringLiteral("Keine lesbare Datenzeile"));
  return ImportReaderResultOf(loaded);
}
