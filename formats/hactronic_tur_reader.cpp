#include "formats/hactronic_tur_reader.h"

#include "formats/gps_multitrack.h"
#include "formats/import_hand_over.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/ridden_distance.h"
#include "model/ride_maximum.h"
#include "model/ridden_steps.h"
#include "model/sounds.h"
#include "model/string_utils.h"
#include "model/time_utils.h"
#include "platform/cp1252.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr int kIgnoredHeadLines = 43;

// The file's bytes, read line by line or in records, never past the end.
class TurBytes {
 public:
  explicit TurBytes(QByteArray bytes) : bytes_(std::move(bytes)) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  qsizetype Left() const { return bytes_.size() - pos_; }

  // The next line up to LF (NUL bytes dropped); a line at the very end may
  // lack its LF. False when nothing is left.
  bool NextLine(QByteArray& line) {
    if (AtEnd()) return false;
    line.clear();
    while (pos_ < bytes_.size()) {
      const char c = bytes_.at(pos_++);
      if (c == '\n') break;
      if (c != '\0') line.append(c);
    }
    return true;
  }
  // The head's lines must be there: a missing one is a damaged file.
  QByteArray Line() {
    QByteArray line;
    if (!NextLine(line)) throw GpsConversionError(QStringLiteral("Die Tur-Datei endet vorzeitig"));
    return line;
  }
  QString TextLine() { return Cp1252ToUnicode(Line()); }
  int IntegerLine() {
    const QString text = TextLine();
    int value = 0;
    if (!TryStrToInt(text.trimmed(), value))
      throw GpsConversionError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    return value;
  }
  // Moves on by Count bytes; false (and at the end) when fewer are left.
  bool Skip(qsizetype count) {
    if (Left() < count) {
      pos_ = bytes_.size();
      return false;
    }
    pos_ += count;
    return true;
  }
  // Count bytes into Record (the rest of it stays as it was); false when
  // fewer are left.
  bool Take(qsizetype count, std::array<uint8_t, 20>& record) {
    if (Left() < count) {
      pos_ = bytes_.size();
      return false;
    }
    for (qsizetype i = 0; i < count; ++i) record[size_t(i)] = uint8_t(bytes_.at(pos_ + i));
    pos_ += count;
    return true;
  }

 private:
  QByteArray bytes_;
  qsizetype pos_ = 0;
};

int Unsigned24(const std::array<uint8_t, 20>& r, int at) {
  return r[size_t(at)] | (r[size_t(at + 1)] << 8) | (r[size_t(at + 2)] << 16);
}

void SetClock(std::array<uint8_t, 20>& record, int clock) {
  for (int b = 0; b < 3; ++b) record[std::size_t(b)] = uint8_t((clock >> (8 * b)) & 0xFF);
}

// Records whose elapsed clock lies beyond the next one's while it goes on
// in order from the record before them (a record of 0xFF bytes, a flipped
// bit; a few of them in a row) were not taken then: they lie evenly
// between the two. Left so, the tour would run for days and then fall back,
// and its riding time and averages with it. Records of 0xFF at the end have
// no record after them: they follow the one before at its step, and the
// tour ends then instead of 194 days later.
void MendClockSpikes(std::vector<std::array<uint8_t, 20>>& records) {
  constexpr std::size_t kLongestSpike = 8;
  constexpr int kErasedClock = 0xFFFFFF;
  const std::size_t n = records.size();
  const auto clockOf = [&records](std::size_t i) { return Unsigned24(records[i], 0); };
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const int before = clockOf(i - 1);
    if (clockOf(i) <= before) continue;
    std::size_t j = i + 1;
    while (j < n && j - i <= kLongestSpike && !(clockOf(j) < clockOf(j - 1) && clockOf(j) >= before)) ++j;
    if (j >= n || j - i > kLongestSpike) continue;
    bool above = true;
    for (std::size_t m = i; m < j; ++m) above = above && clockOf(m) > clockOf(j);
    if (!above) continue;
    const int after = clockOf(j);
    const auto parts = static_cast<int>(j - i + 1);
    for (std::size_t m = i; m < j; ++m)
      SetClock(records[m], before + (after - before) * static_cast<int>(m - i + 1) / parts);
    i = j - 1;
  }
  std::size_t erased = n;
  while (erased > 1 && clockOf(erased - 1) == kErasedClock) --erased;
  if (erased == n) return;
  const int last = clockOf(erased - 1);
  const int step = erased >= 2 ? std::max(0, last - clockOf(erased - 2)) : 0;
  for (std::size_t m = erased; m < n; ++m)
    SetClock(records[m], std::min(last + step * static_cast<int>(m - erased + 1), kErasedClock));
}

QString TimeOfDayLabel(int seconds) {
  quint16 h = 0, m = 0, s = 0;
  DaySecondsToHms(seconds, h, m, s);
  return TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(s);
}

void ShowOldVersionBox() {
  PlayWaveResource(10);
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        QStringLiteral("\rÄltere Tur-Dateien, die mit Hactronic Versionen \r< 1.3 erstellt wurden, "
                                       "können nicht importiert werden.\r\r Bitte auf Hactronic Version >= 1.3 "
                                       "Updaten!"));
}

void ShowNoRecordsBox() {
  PlayWaveResource(10);
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"),
                        QStringLiteral("\rDie Tur-Datei enthält keine Messwerte.\r\rDaten konnten nicht importiert "
                                       "werden."));
}

}  // namespace

bool ReadHactronicTur(QStringList& Lines, const QString& FileName, bool* Explained) {
  QByteArray bytes;
  {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
      throw GpsConversionError(QStringLiteral("Die Tur-Datei kann nicht gelesen werden"));
    bytes = file.readAll();
  }
  return ReadHactronicTurBytes(Lines, std::move(bytes), Explained);
}

bool ReadHactronicTurBytes(QStringList& Lines, QByteArray Bytes, bool* Explained) {
  if (Explained) *Explained = false;
  if (!ImportBuffer || !Recording || !RecordingInfo) AllocateRecordingModel();
  THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;
  MainWindowServices& window = MainWindow();

  TurBytes in(std::move(Bytes));

  info.MinTemperature = 90.0f;
  info.MaxTemperature = -40.0f;
  info.Interval = 20;
  info.LapCount = 0;
  int interval = 20;
  int movingSeconds = 0;
  int dayOffset = 0;

  // ---- head ----
  in.Line();
  const QString version = in.TextLine().trimmed();
  if (version == QLatin1String("0")) {
    ShowOldVersionBox();
    if (Explained) *Explained = true;
    return false;
  }
  const bool wideRecords = version == QLatin1String("3");
  in.Line();
  in.Line();
  info.TourName = Cp1252ToUnicode(Utf8ToLatin1Umlauts(in.Line()));
  in.Line();
  in.Line();
  info.Date = in.TextLine().trimmed();
  info.StartTime = in.TextLine().trimmed() + QStringLiteral(":00");
  int startSeconds = 0;
  if (!TimeOfDaySeconds(info.StartTime, startSeconds)) startSeconds = 0;
  const int comments = in.IntegerLine();
  if (comments == 0) {
    // The end of the empty comment line.
    if (!in.Skip(1)) throw GpsConversionError(QStringLiteral("Die Tur-Datei endet vorzeitig"));
  }
  for (int k = 0; k < comments; ++k) {
    const QString comment = Cp1252ToUnicode(Utf8ToLatin1Umlauts(in.Line()));
    if (!comment.isEmpty()) CommentLines << comment;
  }
  for (int k = 0; k < kIgnoredHeadLines; ++k) in.Line();
  const int recordCount = in.IntegerLine();
  if (recordCount < 0) throw GpsConversionError(QStringLiteral("'%1' ist keine Anzahl").arg(recordCount));

  // ---- records ----
  window.SetProgress(0, recordCount);
  const int kept = std::min(recordCount, MaxSamples);
  std::vector<int> absolute;       // seconds of the day (plus days) of each kept sample
  std::vector<int> readIntervals;  // the interval each record's speed was read with
  absolute.reserve(size_t(kept));
  std::array<int, 4> firstTimes{};
  std::array<uint8_t, 20> record{};
  int heartRateCount = 0;
  int previousAbsolute = 0;
  double previousDistance = 0;
  RiddenDistance ridden;
  bool cut = wideRecords && !in.Skip(4);
  // All records first: a glitch in a record's distance counter shows only in
  // the records after it.
  std::vector<std::array<uint8_t, 20>> records;
  records.reserve(size_t(kept));
  for (int i = 0; i < recordCount && !cut; ++i) {
    const qsizetype size = !wideRecords ? 16 : (i == recordCount - 1 ? 17 : 20);
    if (!in.Take(size, record)) {
      cut = true;
      break;
    }
    if (i < kept) records.push_back(record);
  }
  MendClockSpikes(records);
  const auto counterAhead = [&records](int i, int ahead) -> std::optional<double> {
    if (i + ahead >= int(records.size())) return std::nullopt;
    return Unsigned24(records[size_t(i + ahead)], 4) * 0.01;
  };
  for (int i = 0; i < int(records.size()); ++i) {
    record = records[size_t(i)];

    const int abs = startSeconds + Unsigned24(record, 0);
    int timeOfDay = abs - dayOffset;
    if (timeOfDay > SecondsPerDay - 1) {
      timeOfDay -= SecondsPerDay;
      dayOffset += SecondsPerDay;
    }
    if (i < 4) {
      firstTimes[size_t(i)] = timeOfDay;
    } else if (i == 4) {
      // Records that share one time give no interval; the start value stays.
      const int guessed = GuessRecordingInterval(firstTimes[0], firstTimes[1], firstTimes[2], firstTimes[3], 0);
      if (guessed > 0) interval = guessed;
    }
    b.TimeText[i] = FormatHms(timeOfDay);
    b.Comment[i] = QString();

    // Measured from the first record, as a CM file is: a tour whose counter
    // starts above 0 km neither counts that distance nor starts with a leap.
    const double distance = ridden.Next(
        Unsigned24(record, 4) * 0.01, previousDistance, [&](int ahead) { return counterAhead(i, ahead); },
        double(timeOfDay));
    b.Distance[i] = distance;
    b.Speed[i] = (distance - previousDistance) * 3600.0 / interval;
    readIntervals.push_back(interval);
    previousDistance = distance;

    const int low = record[8];
    const int high = record[9];
    b.Altitude[i] = high > 250 ? (high - 256) * 256 + low : high * 256 + low;
    // The sample keeps the heart rate as read; the peak and the average
    // count it at most at the athlete's maximum.
    b.HeartRate[i] = record[10];
    int heartRate = record[10];
    if (Options.MaxHeartRate > 0 && heartRate > Options.MaxHeartRate) heartRate = Options.MaxHeartRate;
    b.Cadence[i] = record[11];
    const int temperatureByte = record[12];
    const double temperature = temperatureByte > 100 ? temperatureByte - 256 : temperatureByte;
    b.Temperature[i] = temperature;

    if (heartRate > info.PeakHeartRate) info.PeakHeartRate = heartRate;
    if (heartRate != 0) {
      info.AvgHeartRate += heartRate;
      ++heartRateCount;
    }
    if (b.Speed[i] > info.MaxSpeed) info.MaxSpeed = b.Speed[i];
    if (temperature < info.MinTemperature) info.MinTemperature = float(temperature);
    if (temperature > info.MaxTemperature) info.MaxTemperature = float(temperature);
    if ((i & 0xFF) == 0) window.SetProgress(i, recordCount);

    if (!absolute.empty() && b.Speed[i] >= Options.NetTimeLevel) movingSeconds += abs - previousAbsolute;
    previousAbsolute = abs;
    absolute.push_back(abs);
  }
  if (!cut && !wideRecords) cut = !in.Skip(1);
  const int count = static_cast<int>(absolute.size());
  if (recordCount > MaxSamples) ShowSampleLimitWarning();
  ImportLastSample = count - 1;

  // A counter in 10-m units stands still between its counts at short
  // intervals: the steps that end such stretches decide whether they stood,
  // and a stretch ridden has its distance spread over it. The speeds are the
  // steps over the interval the records were read with.
  const std::optional<int64_t> riddenSeconds = RiddenImportSeconds(count, true);
  if (riddenSeconds) movingSeconds = static_cast<int>(*riddenSeconds);
  if (count >= 2) {
    for (int i = 1; i < count; ++i)
      b.Speed[i] = (b.Distance[i] - b.Distance[i - 1]) * 3600.0 / readIntervals[size_t(i)];
    // The fastest the counter's distance was held, not its fastest step.
    info.MaxSpeed = HeldImportMaximumKmh(count, RideSport::Ride);
  }
  if (count >= 2 && (interval == 2 || interval == 5 || interval == 10)) {
    // The smoothed speeds are the chart's; the maximum stays the one the
    // counter held (the smoothing would raise it to its fastest 2-s to 10-s
    // window of 10-m steps).
    const double held = info.MaxSpeed;
    SmoothImportSpeed(interval);
    info.MaxSpeed = held;
    // The smoothed speeds time a tour only where its counter cannot tell
    // its stops: they smear a stop's edges into riding.
    if (Options.ExtendedNetTime && !riddenSeconds) ComputeMovingTime(startSeconds, interval, movingSeconds);
  }

  // ---- laps ----
  // A file cut off inside its records has none left; the records read stay.
  QList<QPair<int, QString>> laps;
  QByteArray lapLine;
  if (!cut && in.NextLine(lapLine)) {
    const QString countText = Cp1252ToUnicode(lapLine);
    int lapCount = 0;
    if (!TryStrToInt(countText.trimmed(), lapCount))
      throw GpsConversionError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(countText));
    for (int k = 0; k < lapCount && !in.AtEnd(); ++k) {
      const int seconds = in.IntegerLine();
      const QString name = in.AtEnd() ? QString() : in.TextLine();
      laps.append({seconds, name});
      Lines << QString::number(seconds) + QLatin1Char('\t') + name;
    }
  }

  const auto lapLabel = [&](const QPair<int, QString>& lap) {
    const QString time =
        Options.SplitTimesAsRidingTime ? FormatHms(lap.first) : TimeOfDayLabel(startSeconds + lap.first);
    return lap.second + QStringLiteral(" (") + time + QLatin1Char(')');
  };
  int nextLap = 0;
  for (int c = 0; c < count && nextLap < laps.size(); ++c) {
    if (absolute[size_t(c)] - startSeconds >= laps.at(nextLap).first) {
      b.Comment[c] = lapLabel(laps.at(nextLap));
      ++nextLap;
    }
  }
  if (nextLap < laps.size() && count > 0) b.Comment[count - 1] = lapLabel(laps.at(nextLap));

  // ---- summary ----
  const int lastAbsolute = count > 0 ? absolute.back() : startSeconds;
  const int durationSeconds = lastAbsolute - startSeconds;
  info.Duration = FormatHms(durationSeconds);
  info.MaxHeartRate = Options.MaxHeartRate;
  FinishAverages(heartRateCount);
  if (count > 0) info.Distance = b.Distance[count - 1];
  info.AvgSpeed = durationSeconds > 0 ? info.Distance * 3600.0 / durationSeconds : 0.0;
  info.MovingTime = FormatHms(movingSeconds);
  if (movingSeconds > 0) {
    info.AvgMovingSpeed = info.Distance * 3600.0 / movingSeconds;
  } else {
    Options.TimeAxis = true;
    window.EnableCommand(QStringLiteral("SpeedItem18"), false);
  }
  info.Interval = uint16_t(interval);
  window.HideProgress();

  if (count < 1) {
    window.SetCursor(CursorShape::Default);
    ShowNoRecordsBox();
    if (Explained) *Explained = true;
    return false;
  }
  window.SetCursor(CursorShape::Hourglass);
  for (QString& comment : Recording->Comment) comment.clear();
  Options.DataMode = interval < 20 ? 11 : 2;
  Options.DataSourceType = Options.DataMode;
  // The samples are read; a failure of the finisher's counts does not undo them.
  try {
    TransferImportBuffer(true);
  } catch (...) {
  }
  ClassifyTour(info.Ascent, info.AvgHeartRatePercent);
  return true;
}

ImportReaderResult ReadHactronicImport(ImportContext& context) {
  // The reader reads the file itself (the dispatcher hands it no lines); the
  // laps come back in the lines. A file of an old HACtronic version or
  // without records was explained by the reader's own box.
  bool explained = false;
  const bool loaded = ReadHactronicTur(context.Lines, context.FileName, &explained);
  if (explained) context.ShowMessage = false;
  return ImportReaderResultOf(loaded);
}
