#include "model/hrm_reader.h"

#include "model/convert.h"
#include "model/given_altitudes.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/missed_sensor_speeds.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/ride_maximum.h"
#include "model/time_utils.h"

#include <QLatin1StringView>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace {

constexpr int MaxNoteLines = 51;  // the tour name line and 50 more
constexpr int MaxLapNotes = 201;
constexpr int ColumnVersion = 106;  // from here on: SMode columns, 5-line laps, lap temperatures
constexpr int ProgressStep = 1024;  // lines between two progress-bar updates
constexpr int MaxInterval = 480;
// Taken for an interval that is missing, unreadable, 0 or less, or above the
// longest a watch records: the chart and every speed stay finite.
constexpr int FallbackInterval = 5;
// Position of the units flag in "SMode=": "1" means English units (speed in
// 0.1 mph, altitude in feet, temperature in degrees Fahrenheit).
constexpr int EnglishUnitsFlag = 7;

// ---- Small text helpers -----------------------------------------------------

// Runs for every value of every sample line, hence the hand-made trimming.
QStringView TrimBlanks(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin].isSpace()) ++begin;
  while (end > begin && text[end - 1].isSpace()) --end;
  return text.sliced(begin, end - begin);
}

// Plain decimal integer with optional sign and surrounding blanks. Leaves
// value alone when the text is no number (or does not fit an int).
bool ParseInt(QStringView text, int& value) {
  text = TrimBlanks(text);
  qsizetype i = 0;
  bool negative = false;
  if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
    negative = text[0] == u'-';
    i = 1;
  }
  if (i == text.size()) return false;
  int64_t number = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return false;
    number = number * 10 + (c - u'0');
    if (number > std::numeric_limits<int>::max()) return false;
  }
  value = static_cast<int>(negative ? -number : number);
  return true;
}

// The TAB-separated fields of a line as views into it, without allocating.
// Fields past the last TAB (or past the ones kept) are empty.
class TabFields {
 public:
  static constexpr int Kept = 8;

  explicit TabFields(QStringView line) : line_(line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
      if (line[i] != u'\t') continue;
      if (tabs_ < Kept) ends_[tabs_] = i;
      if (tabs_ == 0) restStart_ = i + 1;
      ++tabs_;
    }
  }

  QStringView operator[](int index) const {
    if (index < 0 || index > tabs_ || index >= Kept) return {};
    const qsizetype from = index == 0 ? 0 : ends_[index - 1] + 1;
    const qsizetype to = index < tabs_ ? ends_[index] : line_.size();
    return line_.sliced(from, to - from);
  }
  int TabCount() const { return tabs_; }
  // Everything after the first TAB (empty without one).
  QStringView AfterFirst() const { return tabs_ > 0 ? line_.sliced(restStart_) : QStringView(); }

 private:
  QStringView line_;
  std::array<qsizetype, Kept> ends_{};
  int tabs_ = 0;
  qsizetype restStart_ = 0;
};

// A line reduced to what decides its meaning: no surrounding blanks and no
// byte-order mark (the first line of a file may carry one).
QStringView KeyText(QStringView line) {
  line = line.trimmed();
  if (!line.isEmpty() && line.front() == QChar(0xFEFF)) line = line.sliced(1).trimmed();
  return line;
}

bool IsBlank(QStringView line) {
  for (QChar c : line) {
    if (!c.isSpace()) return false;
  }
  return true;
}

// Altitudes of old files come in tens of metres; a value from the file never
// overflows on the way.
int ScaledAltitude(int value, int factor) {
  const int64_t scaled = int64_t(value) * factor;
  return static_cast<int>(
      std::clamp<int64_t>(scaled, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Sample and lap values of files recorded in English units are converted as
// they are read, so everything derived from them is metric.
class UnitConverter {
 public:
  void SetEnglish(bool english) { english_ = english; }
  bool English() const { return english_; }
  // Speed column value in tenths of km/h or mph.
  double Speed(int tenths) const {
    const double speed = tenths * 0.1;
    return english_ ? miles_.MilesToKm(speed) : speed;
  }
  int Altitude(int value, int factor) const {
    const int scaled = ScaledAltitude(value, factor);
    if (!english_) return scaled;
    return RoundHalfAway(miles_.FeetToMetresExact(scaled));
  }
  double Temperature(double degrees) const { return english_ ? (degrees - 32.0) * 5.0 / 9.0 : degrees; }

 private:
  bool english_ = false;
  TConvertClass miles_;
};

// "[Name]": a section header. Note and lap-note readers stop at one as they
// stop at an empty line, so a damaged file cannot swallow the next section.
bool IsSectionHeader(QStringView line) {
  const QStringView text = KeyText(line);
  return text.size() >= 2 && text.front() == u'[' && text.back() == u']';
}

// "hh:mm:ss" for a time of day of 0..86,400 seconds (24:00:00 at most); runs
// once per sample, hence no formatting machinery.
QString ClockText(int seconds) {
  const int hours = seconds / 3600;
  const int minutes = seconds / 60 % 60;
  const int secs = seconds % 60;
  QString text(8, Qt::Uninitialized);
  QChar* p = text.data();
  p[0] = QChar(u'0' + hours / 10 % 10);
  p[1] = QChar(u'0' + hours % 10);
  p[2] = QChar(u':');
  p[3] = QChar(u'0' + minutes / 10);
  p[4] = QChar(u'0' + minutes % 10);
  p[5] = QChar(u':');
  p[6] = QChar(u'0' + secs / 10);
  p[7] = QChar(u'0' + secs % 10);
  return text;
}

// Seconds since the start day's midnight as a time of day; exactly 86,400
// stays (24:00:00), as the sample times do.
int TimeOfDay(int64_t seconds) {
  if (seconds <= 0) return 0;
  return static_cast<int>(seconds > SecondsPerDay ? (seconds - 1) % SecondsPerDay + 1 : seconds);
}

// Split time of a lap line: "h:mm:ss.t" or "hh:mm:ss.t" before the first TAB;
// tenths are dropped. 0 when it cannot be read.
int LapSplitSeconds(QStringView line) {
  QStringView time = TabFields(line)[0].trimmed();
  const qsizetype dot = time.indexOf(u'.');
  if (dot >= 0) time.truncate(dot);
  const qsizetype first = time.indexOf(u':');
  const qsizetype second = first < 0 ? -1 : time.indexOf(u':', first + 1);
  int hours = 0, minutes = 0, secs = 0;
  if (second < 0 || !ParseInt(time.first(first), hours) ||
      !ParseInt(time.sliced(first + 1, second - first - 1), minutes) || !ParseInt(time.sliced(second + 1), secs))
    return 0;
  const int64_t total = int64_t(hours) * 3600 + int64_t(minutes) * 60 + secs;
  return total < 0 || total > std::numeric_limits<int>::max() ? 0 : static_cast<int>(total);
}

// The kind of data a Polar watch records, by its monitor code; other codes
// keep the current mode.
int DataModeOfMonitor(int monitor, int current) {
  switch (monitor) {
    case 4:
      return 0;
    case 12:
    case 22:
    case 23:
      return 7;
    case 33:
    case 34:
    case 35:
      return 14;
    case 36:
    case 37:
    case 38:
      return 18;
    default:
      return current;
  }
}

// ---- The reader ------------------------------------------------------------

// The progress bar disappears and the cursor returns to the default on every
// way out of the reader.
class ScreenStateGuard {
 public:
  ~ScreenStateGuard() {
    if (!progressHidden_) MainWindow().HideProgress();
    MainWindow().SetCursor(CursorShape::Default);
  }
  void HideProgress() {
    MainWindow().HideProgress();
    progressHidden_ = true;
  }

 private:
  bool progressHidden_ = false;
};

struct SampleValues {
  int HeartRate = 0;
  int Cadence = 0;
  int Altitude = 0;
  double Speed = 0;
};

class HrmReader {
 public:
  explicit HrmReader(const ImportLines& lines) : lines_(lines), lineCount_(int(lines.size())) {}

  bool Read();

 private:
  enum class Section { Start, Params, Other };

  int FindSamples();
  void MatchKey(QStringView text);
  int ReadNote(int index);
  int ReadLaps(int index);
  int ReadLapNotes(int index);
  void ReadSamples(int first, int count);
  void AddUpSpeeds();
  void ReadColumnValues(QStringView line, SampleValues& values);
  // The speed a sensor's field gives, km/h: one that does not read, below 0
  // or faster than any rider (a spike) is no speed it measured; the
  // previous sample's (Held) holds, so the distance neither falls nor leaps
  // beyond the pace around it, and a spike is no maximum. The file is
  // taken as a ride.
  double SensorSpeed(QStringView field, double held) const {
    int tenths = 0;
    return ParseInt(field, tenths) ? RiddenKmhOr(units_.Speed(tenths), held, RideSport::Ride) : held;
  }
  void ReadOldValues(QStringView line, SampleValues& values);
  QString LapLabel(int sampleIndex, int elapsed, bool lastLine);
  void UpdateTemperatureStep(int sampleIndex);
  void Finish();
  void Progress(int lineIndex) const {
    if (lineIndex % ProgressStep == 0) MainWindow().SetProgress(lineIndex, lineCount_);
  }

  // Read in order, the samples once more after the header (a second pass
  // when the lines come as a stream): a line is held only while it is read.
  const ImportLines& lines_;
  const int lineCount_;

  // Header.
  int version_ = 0;
  int altitudeFactor_ = 1;
  int monitor_ = 0;
  int modeBits_ = 0;  // bit 0 speed, 1 cadence, 2 altitude, 3 power
  int startSeconds_ = 0;
  int interval_ = FallbackInterval;
  UnitConverter units_;

  // Laps.
  int lapsRead_ = 0;
  int lapIndex_ = 0;
  QStringList lapNotes_;
  int notePosition_ = 0;
  double lapTemperature_ = NoTemperature;
  double temperatureStep_ = 0;
  bool holdAfterSample_ = false;  // the step ends once this sample took it

  // Samples and totals.
  SampleValues previous_;  // unreadable values fall back on these
  int samples_ = 0;
  int lastElapsed_ = 0;
  double distance_ = 0;
  double maxSpeed_ = 0;
  int peakHeartRate_ = 0;
  int64_t heartRateSum_ = 0;
  int heartRateCount_ = 0;
  int movingSeconds_ = 0;
};

bool HrmReader::Read() {
  ScreenStateGuard screen;
  MainWindow().SetProgress(0, lineCount_);

  RecordingInfo->MinTemperature = 90.0f;
  RecordingInfo->MaxTemperature = static_cast<float>(NoTemperature);
  RecordingInfo->MaxHeartRate = Options.MaxHeartRate;
  RecordingInfo->LapCount = 0;
  // A file without "Interval=" must not inherit the previous recording's.
  RecordingInfo->Interval = FallbackInterval;
  ImportBuffer->LapTime.fill(0);
  ImportBuffer->LapTemperature.fill(0);
  ImportBuffer->LapAltitude.fill(0);

  ImportLastSample = -1;
  const int first = FindSamples();
  if (first < 0) return false;
  int end = first;
  while (end < lineCount_ && !IsBlank(lines_[end])) ++end;

  // The limit is one of samples: the header lines of a full recording must
  // not push it over.
  RecordingInfo->InputLineCount = end - first;
  if (!CheckSampleLimit()) return false;

  if (Options.S710Mode == 1 || (Options.S710Mode == 4 && ImportBuffer->LapTemperature[0] != 0))
    lapTemperature_ = ImportBuffer->LapTemperature[0];

  ReadSamples(first, end - first);
  MainWindow().SetProgress(lineCount_, lineCount_);
  ImportLastSample = samples_ - 1;
  if (samples_ < 2) return false;

  Finish();
  screen.HideProgress();
  MainWindow().SetCursor(CursorShape::Hourglass);
  Options.DataMode = static_cast<quint8>(DataModeOfMonitor(monitor_, Options.DataMode));
  Options.DataSourceType = Options.DataMode;
  TransferImportBuffer(true);
  ClassifyTour(RecordingInfo->Ascent, RecordingInfo->AvgHeartRatePercent);
  return true;
}

// Walks the header sections; returns the index of the first sample line, or
// -1 when the file has no "[HRData]".
int HrmReader::FindSamples() {
  Section section = Section::Start;
  int i = 0;
  while (i < lineCount_) {
    Progress(i);
    const QString line = lines_[i];
    const QStringView text = KeyText(line);
    if (!IsSectionHeader(text)) {
      // Keys count only in the parameter section: a "Date=" in a note is text.
      if (section != Section::Other) MatchKey(text);
      ++i;
      continue;
    }
    section = Section::Other;
    if (text == u"[HRData]") return i + 1;
    if (text == u"[Params]") {
      section = Section::Params;
      ++i;
    } else if (text == u"[Note]") {
      i = ReadNote(i + 1);
    } else if (text == u"[IntTimes]") {
      i = ReadLaps(i + 1);
    } else if (text == u"[IntNotes]") {
      i = ReadLapNotes(i + 1);
    } else {
      ++i;
    }
  }
  return -1;
}

// The keys of the parameter section. "Mode=" of older files needs no reading:
// their columns are fixed (heart rate, speed, altitude).
void HrmReader::MatchKey(QStringView text) {
  auto value = [&](QLatin1StringView key, QStringView& out) {
    if (!text.startsWith(key)) return false;
    out = text.sliced(key.size()).trimmed();
    return true;
  };
  QStringView v;
  int number = 0;
  if (value(QLatin1StringView("Version="), v)) {
    if (ParseInt(v, number)) {
      version_ = number;
      altitudeFactor_ = number <= 102 ? 10 : 1;
    }
  } else if (value(QLatin1StringView("Monitor="), v)) {
    if (ParseInt(v, number)) monitor_ = number;
  } else if (value(QLatin1StringView("SMode="), v)) {
    modeBits_ = 0;
    for (int bit = 0; bit < 4 && bit < v.size(); ++bit) {
      if (v[bit] == u'1') modeBits_ |= 1 << bit;
    }
    units_.SetEnglish(v.size() > EnglishUnitsFlag && v[EnglishUnitsFlag] == u'1');
  } else if (value(QLatin1StringView("Date="), v)) {
    if (v.size() >= 8) {
      RecordingInfo->Date = v.sliced(6, 2).toString() + u'.' + v.sliced(4, 2).toString() + u'.' + v.first(4).toString();
    }
  } else if (value(QLatin1StringView("StartTime="), v)) {
    QString start = v.toString();
    if (start.contains(u'.')) {
      start.chop(2);
      if (start.contains(u'.') && start.size() > 8) start.remove(8, 1);
    }
    int seconds = 0;
    if (!TimeOfDaySeconds(start, seconds)) {
      start = QStringLiteral("00:00:00");
      seconds = 0;
    }
    RecordingInfo->StartTime = start;
    startSeconds_ = seconds;
  } else if (value(QLatin1StringView("Length="), v)) {
    // Drops the tenths of a second.
    if (v.size() >= 2 && v[v.size() - 2] == u'.') v.chop(2);
    RecordingInfo->Duration = v.toString();
  } else if (value(QLatin1StringView("Interval="), v)) {
    if (!ParseInt(v, number) || number <= 0 || number > MaxInterval) number = FallbackInterval;
    interval_ = number;
    RecordingInfo->Interval = static_cast<uint16_t>(number);
  } else if (value(QLatin1StringView("MaxHR="), v)) {
    if (ParseInt(v, number) && number >= 10) RecordingInfo->MaxHeartRate = number;
  }
}

// "[Note]": the first line is the tour name; up to 51 lines become the
// recording's comment lines.
int HrmReader::ReadNote(int index) {
  if (index >= lineCount_ || IsSectionHeader(lines_[index])) return index;
  RecordingInfo->TourName = lines_[index];
  for (int taken = 0; taken < MaxNoteLines && index < lineCount_; ++taken, ++index) {
    if (IsBlank(lines_[index]) || IsSectionHeader(lines_[index])) break;
    CommentLines.append(lines_[index]);
  }
  return index;
}

// "[IntTimes]": blocks of 5 lines (3 before version 106), at most 201 laps.
int HrmReader::ReadLaps(int index) {
  const int blockLines = version_ >= ColumnVersion ? 5 : 3;
  auto ends = [&](int i) { return i >= lineCount_ || IsBlank(lines_[i]) || IsSectionHeader(lines_[i]); };
  while (lapsRead_ < LapArraySize && !ends(index)) {
    int timeLine = index;
    if (!lines_[index].contains(u':')) {
      if (ends(index + 1)) return index + 1;
      if (lines_[index + 1].contains(u':')) timeLine = index + 1;
    }
    // A damaged block never reaches over an empty line or the next section.
    int blockEnd = timeLine + 1;
    while (blockEnd < timeLine + blockLines && !ends(blockEnd)) ++blockEnd;

    ImportBuffer->LapTime[lapsRead_] = LapSplitSeconds(lines_[timeLine]);
    int number = 0;
    ImportBuffer->LapAltitude[lapsRead_] =
        timeLine + 1 < blockEnd && ParseInt(TabFields(lines_[timeLine + 1])[5], number)
            ? units_.Altitude(number, altitudeFactor_)
            : 0;
    if (version_ >= ColumnVersion) {
      number = 0;
      ImportBuffer->LapTemperature[lapsRead_] =
          timeLine + 3 < blockEnd && ParseInt(TabFields(lines_[timeLine + 3])[3], number)
              ? units_.Temperature(number * 0.1)
              : 0;
    }
    ++RecordingInfo->LapCount;
    ++lapsRead_;
    index = blockEnd;
  }
  return index;
}

// "[IntNotes]": "lap number TAB text" lines.
int HrmReader::ReadLapNotes(int index) {
  lapNotes_.clear();
  while (lapNotes_.size() < MaxLapNotes && index < lineCount_ && !IsBlank(lines_[index]) &&
         !IsSectionHeader(lines_[index])) {
    lapNotes_.append(lines_[index]);
    ++index;
  }
  return index;
}

// Files of version 106 and up: the columns stand in the order heart rate,
// speed, cadence, altitude, power, each only when its SMode bit is set. A
// value that is missing (a row cut off by a broken transfer) or no number
// keeps the previous sample's, but a height is none then; the heart rate falls
// back on the second value, then on 0.
void HrmReader::ReadColumnValues(QStringView line, SampleValues& values) {
  const TabFields fields(line);
  int column = 1;
  const int speedColumn = (modeBits_ & 1) ? column++ : -1;
  const int cadenceColumn = (modeBits_ & 2) ? column++ : -1;
  const int altitudeColumn = (modeBits_ & 4) ? column++ : -1;

  if (!ParseInt(fields[0], values.HeartRate) && !ParseInt(fields[1], values.HeartRate)) values.HeartRate = 0;
  int number = 0;
  values.Cadence = 0;
  if (cadenceColumn > 0) values.Cadence = ParseInt(fields[cadenceColumn], number) ? number : previous_.Cadence;
  values.Altitude = 10;
  if (altitudeColumn > 0) {
    // A height that does not read is none; the import's end fills it.
    values.Altitude = ParseInt(fields[altitudeColumn], number) ? units_.Altitude(number, altitudeFactor_) : kNoAltitude;
  }
  values.Speed = 0;
  if (speedColumn > 0) values.Speed = SensorSpeed(fields[speedColumn], previous_.Speed);
  previous_ = values;
}

// Files before version 106: heart rate, speed and altitude. A value that is
// no number keeps it and the values after it at the previous sample's; a
// height alone that is no number is none.
void HrmReader::ReadOldValues(QStringView line, SampleValues& values) {
  const TabFields fields(line);
  QStringView heartRate = fields[0];
  QStringView speed = fields[1];
  QStringView altitude = fields[2];
  if (fields.TabCount() == 1) altitude = u"10";
  if (IsBlank(heartRate)) {
    heartRate = fields[1];
    speed = u"0";
  }
  int number = 0;
  if (ParseInt(heartRate, number)) {
    previous_.HeartRate = number;
    if (ParseInt(speed, number)) {
      previous_.Speed = SensorSpeed(speed, previous_.Speed);
      previous_.Altitude = ParseInt(altitude, number) ? units_.Altitude(number, altitudeFactor_) : kNoAltitude;
    }
  }
  values = previous_;
}

void HrmReader::ReadSamples(int first, int count) {
  const int maxHeartRate = RecordingInfo->MaxHeartRate;
  const bool columns = version_ >= ColumnVersion;
  // Elapsed time counts in whole seconds from the first sample; hours and
  // minutes are derived from it, so an interval that does not divide the
  // hour loses nothing.
  int elapsed = -interval_;
  SampleValues values;
  for (int n = 0; n < count && n < MaxSamples; ++n) {
    const int lineIndex = first + n;
    Progress(lineIndex);
    const QString lineText = lines_[lineIndex];
    const QStringView line = lineText;
    if (columns) {
      ReadColumnValues(line, values);
    } else {
      ReadOldValues(line, values);
    }

    int heartRate = values.HeartRate < 0 ? 0 : values.HeartRate;
    // A maximum of 0 means none is known; nothing is cut then.
    if (maxHeartRate > 0 && heartRate > maxHeartRate) heartRate = maxHeartRate;
    if (heartRate > std::numeric_limits<uint16_t>::max()) heartRate = std::numeric_limits<uint16_t>::max();
    if (heartRate > peakHeartRate_) peakHeartRate_ = heartRate;
    if (heartRate > 0) {
      heartRateSum_ += heartRate;
      ++heartRateCount_;
    }
    elapsed += interval_;
    const int clock = startSeconds_ + elapsed;
    const int timeOfDay = TimeOfDay(clock);

    QString label = LapLabel(n, elapsed, n == count - 1);

    ImportBuffer->Altitude[n] = values.Altitude;
    ImportBuffer->TimeText[n] = ClockText(timeOfDay);
    ImportBuffer->HeartRate[n] = static_cast<uint16_t>(heartRate);
    const int cadence = values.Cadence < 0 ? 0 : values.Cadence;
    ImportBuffer->Cadence[n] = static_cast<uint16_t>(
        cadence > std::numeric_limits<uint16_t>::max() ? std::numeric_limits<uint16_t>::max() : cadence);
    ImportBuffer->Speed[n] = values.Speed;
    if (lapTemperature_ > NoTemperature) {
      lapTemperature_ += temperatureStep_;
      ImportBuffer->Temperature[n] = lapTemperature_;
      if (holdAfterSample_) {
        temperatureStep_ = 0;
        holdAfterSample_ = false;
      }
      // The tour's range, as the other device logs give it.
      if (lapTemperature_ > NoTemperature) {
        RecordingInfo->MinTemperature = std::min(RecordingInfo->MinTemperature, static_cast<float>(lapTemperature_));
        RecordingInfo->MaxTemperature = std::max(RecordingInfo->MaxTemperature, static_cast<float>(lapTemperature_));
      }
    } else {
      ImportBuffer->Temperature[n] = NoTemperature;
    }
    ImportBuffer->Power[n] = 0;
    ImportBuffer->Comment[n] = std::move(label);

    lastElapsed_ = elapsed;
    samples_ = n + 1;
  }
  AddUpSpeeds();
}

// The distance, maximum and riding time of the samples' speeds, once the
// speeds the wheel's sensor missed while the cadence went on are filled.
void HrmReader::AddUpSpeeds() {
  if ((modeBits_ & 3) == 3 && version_ >= ColumnVersion)
    FillSpeedsTheSensorMissed(ImportBuffer->Speed.data(), ImportBuffer->Cadence.data(), samples_);
  const int netTimeLevel = Options.NetTimeLevel;
  for (int n = 0; n < samples_; ++n) {
    const double speed = ImportBuffer->Speed[n];
    if (speed > maxSpeed_) maxSpeed_ = speed;
    distance_ += interval_ * speed / 3600.0;
    if (n > 0 && speed >= netTimeLevel) movingSeconds_ += interval_;
    ImportBuffer->Distance[n] = distance_;
  }
}

// The label of the sample at which the elapsed time reaches the current lap's
// split (the last sample line takes the current lap in any case).
QString HrmReader::LapLabel(int sampleIndex, int elapsed, bool lastLine) {
  if (lapIndex_ >= lapsRead_) return {};
  const int split = ImportBuffer->LapTime[lapIndex_];
  if (elapsed < split && !lastLine) return {};

  UpdateTemperatureStep(sampleIndex);
  const int lapNumber = lapIndex_ + 1;
  ++lapIndex_;
  if (Options.SplitTimesAsRidingTime)
    return QStringLiteral("WP") + QString::number(lapNumber) + QStringLiteral(" (") + FormatHms(split) + u')';

  const int splitTimeOfDay = TimeOfDay(startSeconds_ + int64_t(split));
  const QString suffix = QStringLiteral(" (") + FormatHms(splitTimeOfDay) + u')';
  for (int j = notePosition_; j < lapNotes_.size(); ++j) {
    const TabFields note(lapNotes_[j]);
    int number = 0;
    if (ParseInt(note[0], number) && number == lapNumber) {
      notePosition_ = j + 1;
      return note.AfterFirst().toString() + suffix;
    }
  }
  return QStringLiteral("WP") + QString::number(lapNumber) + suffix;
}

// The temperature runs in a straight line from this lap's value to the next
// lap's, reached at the sample of the next split.
void HrmReader::UpdateTemperatureStep(int sampleIndex) {
  if (Options.S710Mode != 1 && Options.S710Mode != 4) return;
  const int next = lapIndex_ + 1;
  // The sample at the last split still takes the running ramp's step, so
  // that it carries the last lap's value (the step lands on it exactly);
  // the samples after it hold that value instead of running past it.
  if (next >= lapsRead_) {
    if (temperatureStep_ != 0 && lapTemperature_ > NoTemperature) {
      temperatureStep_ = ImportBuffer->LapTemperature[lapIndex_] - lapTemperature_;
      holdAfterSample_ = true;
    }
    return;
  }
  // Without a split to count samples by, the temperature holds.
  if (ImportBuffer->LapTime[next] <= 0) {
    temperatureStep_ = 0;
    return;
  }
  const int64_t split = ImportBuffer->LapTime[next];
  // split / interval rounded half away from zero (both positive).
  int64_t count = (2 * split + interval_) / (2 * int64_t(interval_)) - sampleIndex;
  if (count < 1) count = 1;
  temperatureStep_ = (ImportBuffer->LapTemperature[next] - ImportBuffer->LapTemperature[lapIndex_]) / double(count);
}

void HrmReader::Finish() {
  RecordingInfo->Distance = distance_;
  // The sensor measures the speed itself: its fastest sample is the maximum,
  // unless no rider can go that fast (a spike); then the speeds held over
  // a span are.
  RecordingInfo->MaxSpeed = maxSpeed_ <= SportLimitKmh(RideSport::Ride)
                                ? maxSpeed_
                                : HeldImportMaximumKmh(samples_, RideSport::Ride);
  RecordingInfo->PeakHeartRate = peakHeartRate_;
  RecordingInfo->AvgHeartRate =
      static_cast<int32_t>(std::min<int64_t>(heartRateSum_, std::numeric_limits<int32_t>::max()));
  // Over the whole elapsed time, not the hour in progress.
  RecordingInfo->AvgSpeed = lastElapsed_ > 0 ? distance_ * 3600.0 / lastElapsed_ : 0.0;
  RecordingInfo->MovingTime = FormatHms(movingSeconds_);
  if (movingSeconds_ > 0) {
    RecordingInfo->AvgMovingSpeed = distance_ * 3600.0 / movingSeconds_;
  } else {
    RecordingInfo->AvgMovingSpeed = 0;
    Options.TimeAxis = true;
    MainWindow().EnableCommand(QStringLiteral("SpeedItem18"), false);
  }
  FinishAverages(heartRateCount_);
}

}  // namespace

bool ReadHrmFile(const ImportLines& Lines) {
  if (!RecordingInfo || !ImportBuffer || !Recording) return false;
  // A read that fails leaves the loaded recording's general data and comment
  // lines as they were; Recording itself is only written by the finisher.
  const THRMGenType savedInfo = *RecordingInfo;
  const QStringList savedComments = CommentLines;
  HrmReader reader(Lines);
  if (reader.Read()) return true;
  *RecordingInfo = savedInfo;
  CommentLines = savedComments;
  return false;
}

ImportReaderResult ReadHrmImport(ImportContext& context) {
  return ImportReaderResultOf(ReadHrmFile(TextLinesOf(context)));
}
