#include "model/concatenate_merge.h"

#include "model/derived_series.h"
#include "model/import_finisher.h"
#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/power_energy.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/recording_queries.h"
#include "model/second_tour_reader.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"

#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The last index a recording may reach: 55,000 samples together.
constexpr int LastAllowedSample = MaxSamples - 1;

std::function<void()>& StepProbe() {
  static std::function<void()> probe;
  return probe;
}

void Probe() {
  if (StepProbe()) StepProbe()();
}

void ShowInformation(const QString& text) {
  Dialogs().showMessage(DialogKind::Information, QStringLiteral("Information"), text);
}

int SecondsOfHms(const QString& text) {
  quint16 h = 0, m = 0, s = 0;
  ParseHms(text, h, m, s);
  return int(h) * 3600 + int(m) * 60 + int(s);
}

// Everything the two routines change, kept so that a fault part-way can put
// the loaded recording back as it was.
class RecordingBackup {
 public:
  RecordingBackup()
      : recording_(std::make_unique<TKVQType>(*Recording)),
        buffer_(std::make_unique<THRMType>(*ImportBuffer)),
        info_(*RecordingInfo),
        lastSample_(LastSample),
        importLastSample_(ImportLastSample),
        coordinates_(GPSCoordList.Lines()),
        options_(std::make_unique<TOptions>(Options)) {}

  void Restore() {
    *Recording = std::move(*recording_);
    *ImportBuffer = std::move(*buffer_);
    *RecordingInfo = info_;
    LastSample = lastSample_;
    ImportLastSample = importLastSample_;
    GPSCoordList.SetLines(coordinates_);
    Options = std::move(*options_);
  }

 private:
  std::unique_ptr<TKVQType> recording_;
  std::unique_ptr<THRMType> buffer_;
  THRMGenType info_;
  int32_t lastSample_;
  int32_t importLastSample_;
  QStringList coordinates_;
  std::unique_ptr<TOptions> options_;
};

// Hourglass for the call, CompareRecording released at its end.
class CallScope {
 public:
  CallScope() { MainWindow().SetCursor(CursorShape::Hourglass); }
  ~CallScope() {
    ReleaseCompareRecording();
    MainWindow().SetCursor(CursorShape::Default);
  }
};

// One position per sample of the combined recording. The coordinate list is
// rebuilt from it with exactly one line per sample: a sample without a
// position repeats the one before it, leading samples take the first real
// position (FixLeadingPoints).
class SampleTrack {
 public:
  struct Point {
    float latitude = 0, longitude = 0;
    int32_t altitude = 0;
    QString line;  // the loaded tour's own line, kept as it stands
  };

  explicit SampleTrack(int samples) : points_(std::max(0, samples)) {}

  void Set(int sample, const Point& point) {
    if (sample >= 0 && sample < int(points_.size())) points_[sample] = point;
  }
  bool Known() const {
    return std::any_of(points_.begin(), points_.end(), [](const auto& p) { return p.has_value(); });
  }

  void WriteCoordinateList(bool fillSampleAltitudes) const {
    GPSCoordList.Clear();
    if (!Known()) return;
    auto painter = std::make_unique<TGPSPoints>();
    std::optional<Point> current;
    const Point none;
    for (const auto& point : points_) {
      if (point) current = point;
      const Point& p = current ? *current : none;
      painter->AddPoint(p.altitude, true, p.longitude, p.latitude);
    }
    painter->FixLeadingPoints(fillSampleAltitudes);

    QStringList lines = GPSCoordList.Lines();
    current.reset();
    const auto first = std::find_if(points_.begin(), points_.end(), [](const auto& p) { return p.has_value(); });
    for (int k = 0; k < int(points_.size()) && k < int(lines.size()); ++k) {
      if (points_[k]) current = points_[k];
      const Point& p = current ? *current : **first;
      if (!p.line.isEmpty()) lines[k] = p.line;
    }
    GPSCoordList.SetLines(lines);
  }

 private:
  std::vector<std::optional<Point>> points_;
};

// Copies samples 0..LastSample of the recording into the import buffer;
// with countHeartRate every positive heart rate goes into the sum and the
// peak. Returns the highest speed.
double CopyRecordingToImportBuffer(bool countHeartRate, int& heartRateCount) {
  CopyRecordingIntoImportBuffer();
  const TKVQType& r = *Recording;
  THRMGenType& info = *RecordingInfo;
  double maxSpeed = 0;
  heartRateCount = 0;
  for (int i = 0; i <= LastSample; ++i) {
    maxSpeed = std::max(maxSpeed, r.Speed[i]);
    if (countHeartRate && r.HeartRate[i] > 0) {
      info.AvgHeartRate += r.HeartRate[i];
      ++heartRateCount;
      info.PeakHeartRate = std::max<int32_t>(info.PeakHeartRate, r.HeartRate[i]);
    }
  }
  return maxSpeed;
}

// The common end of both routines: averages, power, the rebuild of the
// recording and the scales.
void FinishRecording(int heartRateCount) {
  if (heartRateCount > 0) FinishAverages(heartRateCount);
  AverageTemperature();
  ComputePowerAndEnergy(false);
  ImportLastSample = LastSample;
}

void ClassifyAndScale() {
  THRMGenType& info = *RecordingInfo;
  ClassifyTour(info.Ascent, info.AvgHeartRatePercent);
  SetDistanceAxisStep(RoundHalfAway(info.Distance));
  Options.FullXScale = Options.XScale;
}

// ---- Concatenation ------------------------------------------------------------

void AppendSecondTour(const SecondTour& tour) {
  TKVQType& r = *Recording;
  THRMGenType& info = *RecordingInfo;
  const TKVQ2Type& c = *CompareRecording;
  const int count = CompareLastSample;
  const int firstLast = LastSample;

  info.Duration = FormatHms(SecondsOfHms(info.Duration) + SecondsOfHms(tour.duration));
  info.MovingTime = FormatHms(SecondsOfHms(info.MovingTime) + (tour.hasMovingTime ? SecondsOfHms(tour.movingTime) : 0));

  int clock = 0;
  if (firstLast >= 0) HmsToSeconds(r.TimeText[firstLast], clock);
  const double distanceBefore = info.Distance;
  // One entry more than was read: the empty one behind the last sample.
  for (int i = 0; i <= count; ++i) {
    const int j = firstLast + 1 + i;
    if (i + 1 < count) {
      clock += c.Seconds[i + 1] - c.Seconds[i];
      WrapDaySeconds(clock);
    }
    r.Speed[j] = c.Speed[i];
    r.Distance[j] = c.Distance[i] + distanceBefore;
    r.Altitude[j] = c.Altitude[i];
    r.Temperature[j] = c.Temperature[i];
    r.HeartRate[j] = c.HeartRate[i];
    r.Comment[j] = c.Comment[i];
    r.Surface[j] = c.Surface[i];
    r.Symbol[j] = c.Symbol[i];
    r.Cadence[j] = c.Cadence[i];
    r.Power[j] = c.Power[i];
    r.Snapshot[j] = QString();
    r.TimeText[j] = FormatHms(clock);
    r.Seconds[j] = clock;
  }
  LastSample = firstLast + count;
  Probe();

  // The loaded tour's own lines first, then the second tour's positions.
  const bool hadCoordinates = GPSCoordList.Count() > 0;
  if (hadCoordinates || tour.hasCoordinates) {
    SampleTrack track(LastSample + 1);
    for (int k = 0; k <= firstLast && k < GPSCoordList.Count(); ++k) {
      double latitude = 0, longitude = 0, altitude = 0;
      if (TrackPointList::ParseLine(GPSCoordList.Line(k), latitude, longitude, altitude))
        track.Set(k, {float(latitude), float(longitude), int32_t(altitude), GPSCoordList.Line(k)});
    }
    for (int i = 0; tour.hasCoordinates && i < count; ++i) {
      if (c.Latitude[i] != 0 && c.Longitude[i] != 0)
        track.Set(firstLast + 1 + i, {float(c.Latitude[i]), float(c.Longitude[i]), c.Altitude[i], QString()});
    }
    track.WriteCoordinateList(false);
  }

  info.AvgHeartRate = 0;
  info.PeakHeartRate = 0;
  int heartRateCount = 0;
  const double maxSpeed = CopyRecordingToImportBuffer(true, heartRateCount);
  Probe();

  info.MaxSpeed = maxSpeed;
  info.Distance = ImportBuffer->Distance[LastSample];
  const int moving = SecondsOfHms(info.MovingTime);
  const int duration = SecondsOfHms(info.Duration);
  if (moving != 0) info.AvgMovingSpeed = info.Distance * 3600 / moving;
  if (duration != 0) info.AvgSpeed = info.Distance * 3600 / duration;

  FinishRecording(heartRateCount);
  TransferImportBuffer(true);
  Probe();
  ClassifyAndScale();
}

// ---- Merge --------------------------------------------------------------------

struct MergeRule {
  int low, high;       // window around k
  double threshold;    // a value must lie above it
  bool onlyWhenApart;  // interpolate only when i != k (not for s > 1 alone)
  bool whole;          // rounded to a whole number
  double (*source)(const TKVQ2Type&, int);
  void (*target)(TKVQType&, int, double);
};

uint16_t Word(double v) { return static_cast<uint16_t>(qBound(0, RoundHalfAway(v), 65535)); }

const MergeRule kHeartRate{-3,
                           1,
                           0,
                           false,
                           true,
                           [](const TKVQ2Type& c, int k) { return double(c.HeartRate[k]); },
                           [](TKVQType& r, int i, double v) { r.HeartRate[i] = Word(v); }};
const MergeRule kAltitude{-3,
                          1,
                          0,
                          false,
                          true,
                          [](const TKVQ2Type& c, int k) { return double(c.Altitude[k]); },
                          [](TKVQType& r, int i, double v) { r.Altitude[i] = RoundHalfAway(v); }};
const MergeRule kSpeed{-3,
                       0,
                       0,
                       true,
                       false,
                       [](const TKVQ2Type& c, int k) { return c.Speed[k]; },
                       [](TKVQType& r, int i, double v) { r.Speed[i] = v; }};
const MergeRule kDistance{-1,
                          1,
                          0,
                          true,
                          false,
                          [](const TKVQ2Type& c, int k) { return c.Distance[k]; },
                          [](TKVQType& r, int i, double v) { r.Distance[i] = v; }};
const MergeRule kCadence{-3,
                         1,
                         0,
                         false,
                         true,
                         [](const TKVQ2Type& c, int k) { return double(c.Cadence[k]); },
                         [](TKVQType& r, int i, double v) { r.Cadence[i] = Word(v); }};
const MergeRule kTemperature{-3,
                             1,
                             NoTemperature,
                             false,
                             false,
                             [](const TKVQ2Type& c, int k) { return c.Temperature[k]; },
                             [](TKVQType& r, int i, double v) { r.Temperature[i] = v; }};

struct MergeCounters {
  int heartRate = 0, cadence = 0, temperature = 0, speed = 0, distance = 0, altitude = 0, points = 0;
};

class Merger {
 public:
  Merger(std::uint8_t channels, int baseStart, int secondStart, const SecondTour& tour)
      : secondMovingTime_(tour.movingTime),
        secondMovingSpeed_(tour.movingSpeed),
        channels_(channels),
        baseStart_(baseStart),
        secondStart_(secondStart),
        count_(CompareLastSample),
        denser_(LastSample < CompareLastSample - 1),
        track_(LastSample + 1),
        loadedDistance_(Recording->Distance.begin(), Recording->Distance.begin() + std::max(0, LastSample + 1)),
        distanceMerged_(size_t(std::max(0, LastSample + 1)), false) {}

  const MergeCounters& Counters() const { return counters_; }

  void Run() {
    Match();
    if (Chosen(MergeChannel::SpeedAndDistance)) LayMergedDistances();
    Probe();
    Finish();
  }

 private:
  bool Chosen(std::uint8_t bit) const { return (channels_ & bit) != 0; }

  int64_t BaseTime(int i) const { return int64_t(Recording->Seconds[i]) + baseStart_; }
  int64_t SecondTime(int k) const { return int64_t(CompareRecording->Seconds[k]) + secondStart_; }

  // Each sample of the loaded recording meets the last sample of the second
  // tour that is not later; samples skipped since the previous match are
  // interpolated.
  void Match() {
    int k = 0, p = 0;
    for (int i = 1; i <= LastSample; ++i) {
      // The entry behind the last one read is empty: nothing to take from it.
      if (k >= count_) break;
      // Nor does a sample after the second tour's last one take that from
      // it: a tour that ended before the loaded one began gives nothing.
      if (BaseTime(i) > SecondTime(count_ - 1)) break;
      bool advanced = false;
      while (k < count_ && BaseTime(i) >= SecondTime(k)) {
        ++k;
        advanced = true;
      }
      if (advanced) --k;
      if (k == 0) k = 1;
      if (k >= count_) break;
      if (BaseTime(i) < SecondTime(k)) continue;
      const int s = std::max(1, i - p);
      MergeSample(i, k, s);
      p = i;
      ++k;
    }
  }

  void MergeSample(int i, int k, int s) {
    const TKVQ2Type& c = *CompareRecording;
    if (Chosen(MergeChannel::TrackPoints) && c.Longitude[k] != 0 && c.Latitude[k] != 0) {
      ++counters_.points;
      const SampleTrack::Point point{float(c.Latitude[k]), float(c.Longitude[k]), c.Altitude[k], QString()};
      const int first = (i != k || s > 1) ? i - s + 1 : i;
      for (int n = first; n <= i; ++n) track_.Set(n, point);
    }
    if (Chosen(MergeChannel::HeartRate)) counters_.heartRate += Apply(kHeartRate, i, k, s);
    if (Chosen(MergeChannel::Altitude)) counters_.altitude += Apply(kAltitude, i, k, s);
    if (Chosen(MergeChannel::SpeedAndDistance)) {
      counters_.speed += Apply(kSpeed, i, k, s);
      counters_.distance += Apply(kDistance, i, k, s, &distanceMerged_);
    }
    if (Chosen(MergeChannel::Cadence)) counters_.cadence += Apply(kCadence, i, k, s);
    if (Chosen(MergeChannel::Temperature)) counters_.temperature += Apply(kTemperature, i, k, s);
  }

  // 1 when sample i took a value; the samples written are marked in Written.
  int Apply(const MergeRule& rule, int i, int k, int s, std::vector<bool>* written = nullptr) {
    const TKVQ2Type& c = *CompareRecording;
    TKVQType& r = *Recording;
    double v = rule.source(c, k);
    if (s == 1 && denser_) {
      // Indices below 1 stay out of the window, as does the empty entry.
      const int from = std::max(k + rule.low, 1);
      const int to = std::min(k + rule.high, count_ - 1);
      for (int n = from; n <= to; ++n) v = std::max(v, rule.source(c, n));
    }
    if (!(v > rule.threshold)) return 0;
    rule.target(r, i, v);
    if (written) (*written)[size_t(i)] = true;
    const bool interpolate = rule.onlyWhenApart ? i != k : (i != k || s > 1);
    const double before = rule.source(c, k - 1);
    // A value that would not be merged itself is no end of an interpolation.
    if (interpolate && before > rule.threshold) {
      for (int j = 1; j <= s; ++j) {
        rule.target(r, i - j, v + j * (before - v) / s);
        if (written && i - j >= 0) (*written)[size_t(i - j)] = true;
      }
    }
    return 1;
  }

  // The second tour's distance at time T: on the line between its samples,
  // its first before it starts, its last after it ends.
  double SecondDistanceAt(int64_t t) const {
    const TKVQ2Type& c = *CompareRecording;
    if (count_ <= 0) return 0;
    if (t <= SecondTime(0)) return c.Distance[0];
    if (t >= SecondTime(count_ - 1)) return c.Distance[count_ - 1];
    // The first sample at or after T (the clock runs on, as the matching
    // takes it).
    int low = 1, high = count_ - 1;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (SecondTime(middle) < t)
        low = middle + 1;
      else
        high = middle;
    }
    const int k = low;
    const int64_t span = SecondTime(k) - SecondTime(k - 1);
    if (span <= 0) return c.Distance[k];
    return c.Distance[k - 1] + (c.Distance[k] - c.Distance[k - 1]) * double(t - SecondTime(k - 1)) / double(span);
  }

  // The merged samples hold the second tour's own distances, counted from
  // its start. Its steps are laid onto the loaded distance instead: where
  // the second tour covers the loaded one its steps count, elsewhere the
  // loaded steps, so the distance runs on through every join and no stretch
  // counts twice.
  void LayMergedDistances() {
    TKVQType& r = *Recording;
    const int last = std::min(LastSample, int(loadedDistance_.size()) - 1);
    if (last < 0) return;
    // A sample the matching gave a value of the second tour although the
    // second tour had ended or not begun by then keeps the loaded step.
    const auto laidOn = [&](int i) {
      return distanceMerged_[size_t(i)] && count_ > 0 && BaseTime(i) >= SecondTime(0) &&
             BaseTime(i) <= SecondTime(count_ - 1);
    };
    std::vector<double> laid(size_t(last) + 1);
    laid[0] = loadedDistance_[0];
    if (laidOn(0)) laid[0] += std::max(0.0, r.Distance[0] - SecondDistanceAt(BaseTime(0)));
    for (int i = 1; i <= last; ++i) {
      double step = loadedDistance_[size_t(i)] - loadedDistance_[size_t(i - 1)];
      if (laidOn(i)) {
        const double from = laidOn(i - 1) ? r.Distance[i - 1] : SecondDistanceAt(BaseTime(i - 1));
        step = std::max(0.0, r.Distance[i] - from);
      }
      laid[size_t(i)] = laid[size_t(i - 1)] + step;
    }
    for (int i = 0; i <= last; ++i) r.Distance[i] = laid[size_t(i)];
  }

  void Finish() {
    THRMGenType& info = *RecordingInfo;
    const bool heartRate = Chosen(MergeChannel::HeartRate);
    if (heartRate) {
      info.AvgHeartRate = 0;
      info.PeakHeartRate = 0;
    }
    int heartRateCount = 0;
    const double maxSpeed = CopyRecordingToImportBuffer(heartRate, heartRateCount);
    FinishRecording(heartRateCount);

    if (Chosen(MergeChannel::SpeedAndDistance)) {
      info.MaxSpeed = maxSpeed;
      // The distance is the merged one, also where it ends below the loaded
      // tour's.
      info.Distance = LastSample >= 0 ? RepairDistanceGaps(LastSample, ImportBuffer->Distance[LastSample])
                                      : RepairDistanceGaps(LastSample, info.Distance);
      if (info.Distance > 0) {
        const int duration = SecondsOfHms(info.Duration);
        if (duration != 0) info.AvgSpeed = info.Distance * 3600 / duration;
        if (info.AvgMovingSpeed == 0) {
          info.MovingTime = secondMovingTime_;
          info.AvgMovingSpeed = secondMovingSpeed_;
        }
        // Every average is that of the merged distance: the net one over the
        // riding time, which never exceeds the duration.
        int moving = SecondsOfHms(info.MovingTime);
        if (duration > 0 && moving > duration) {
          moving = duration;
          info.MovingTime = FormatHms(moving);
        }
        if (moving > 0) info.AvgMovingSpeed = info.Distance * 3600 / moving;
        Options.TimeAxis = false;
        MainWindow().EnableCommand(QStringLiteral("SpeedItem18"), true);
      }
    }
    // The loaded tour's lines give way to the second tour's track, one line
    // per sample; altitudes change only when they are merged too.
    if (Chosen(MergeChannel::TrackPoints) && counters_.points > 0)
      track_.WriteCoordinateList(Chosen(MergeChannel::Altitude));
    Probe();

    TransferImportBuffer(true);
    if (LastSample >= 0 && info.Distance < Recording->Distance[LastSample])
      info.Distance = Recording->Distance[LastSample];
    ClassifyAndScale();
  }

  const QString secondMovingTime_;
  const double secondMovingSpeed_;
  const std::uint8_t channels_;
  const int baseStart_;
  const int secondStart_;
  const int count_;
  const bool denser_;
  SampleTrack track_;
  MergeCounters counters_;
  const std::vector<double> loadedDistance_;  // the loaded tour's distances before the merge
  std::vector<bool> distanceMerged_;          // samples whose distance the second tour gave
};

std::uint8_t AutomaticChannels() {
  const THRMGenType& info = *RecordingInfo;
  std::uint8_t channels = 0;
  if (info.AvgHeartRate == 0) channels |= MergeChannel::HeartRate;
  if (!HasChannel(1)) channels |= MergeChannel::Cadence;
  if (info.AvgTemperature <= NoTemperature) channels |= MergeChannel::Temperature;
  if (GPSCoordList.Count() == 0) channels |= MergeChannel::TrackPoints;
  if (info.AvgSpeed <= 1.0) channels |= MergeChannel::SpeedAndDistance;
  if (info.Ascent == 0) channels |= MergeChannel::Altitude;
  return channels;
}

QString MergeReport(int baseStart, int secondStart, std::optional<int> secondAsRead, const MergeCounters& n) {
  QString text = QStringLiteral("Folgende Parameter wurden von Tour2 übernommen:      \r\r");
  text += QStringLiteral("Startzeit Basistour: %1\r").arg(FormatHms(baseStart));
  if (secondAsRead)
    text += QStringLiteral("Startzeit Mergetour: %1 (%2)").arg(FormatHms(secondStart), FormatHms(*secondAsRead));
  else
    text += QStringLiteral("Startzeit Mergetour: %1").arg(FormatHms(secondStart));
  text += QStringLiteral("\r\r");
  text += QStringLiteral("HR: %1\r").arg(n.heartRate);
  text += QStringLiteral("CAD: %1\r").arg(n.cadence);
  text += QStringLiteral("Temperatur: %1\r").arg(n.temperature);
  text += QStringLiteral("Speed: %1\r").arg(n.speed);
  text += QStringLiteral("Kilometer: %1\r").arg(n.distance);
  text += QStringLiteral("Alt: %1\r").arg(n.altitude);
  text += QStringLiteral("GPS: %1\r").arg(n.points);
  return text;
}

bool ModelReady() { return Recording && ImportBuffer && RecordingInfo; }

}  // namespace

void SetCombineStepProbe(std::function<void()> probe) { StepProbe() = std::move(probe); }

QString ConcatenateLimitMessage() {
  return QStringLiteral("Limit von ") + QString::number(MaxSamples) + QStringLiteral(" Datenpunkten erreicht!") +
         QStringLiteral("\r") + QStringLiteral("Die beiden KVQ-Dateien können nicht miteinander verkettet werden.");
}

int ConcatenateProfile(const QString& FileName) {
  if (!ModelReady()) return 0;
  CallScope scope;
  const int room = std::max(0, LastAllowedSample - std::max(LastSample, -1));
  const SecondTour tour = ReadSecondTour(FileName, room);
  switch (tour.status) {
    case SecondTour::Status::Ok:
      break;
    case SecondTour::Status::TooLong:
      ShowInformation(ConcatenateLimitMessage());
      return 0;
    case SecondTour::Status::Missing:
    case SecondTour::Status::WrongMagic:
      Options.RecordingLoaded = false;
      return 0;
    default:
      return 0;
  }
  if (LastSample + CompareLastSample > LastAllowedSample) {
    ShowInformation(ConcatenateLimitMessage());
    return 0;
  }
  RecordingBackup backup;
  try {
    AppendSecondTour(tour);
  } catch (...) {
    backup.Restore();
    return 0;
  }
  return 1;
}

int MergeProfile(const QString& FileName, bool TimeOfDay, std::int32_t Offset, std::uint8_t Channels) {
  if (!ModelReady()) return 0;
  CallScope scope;
  int baseStart = 0;
  if (TimeOfDay) HmsToSeconds(RecordingInfo->StartTime, baseStart);
  const SecondTour tour = ReadSecondTour(FileName, MaxSamples);
  switch (tour.status) {
    case SecondTour::Status::Ok:
      break;
    case SecondTour::Status::TooLong:
      ShowInformation(QStringLiteral("Limit von ") + QString::number(MaxSamples) +
                      QStringLiteral(" Datenpunkten erreicht!"));
      return 0;
    case SecondTour::Status::WrongMagic:
      Options.RecordingLoaded = false;
      return 0;
    default:
      return 0;
  }

  int secondStart = TimeOfDay ? tour.startClock : 0;
  std::optional<int> secondAsRead;
  const int shift = secondStart - baseStart;
  // A shift by whole hours is a time zone or summer time, not a later start.
  if (TimeOfDay && shift != 0 && shift % 3600 == 0) {
    secondAsRead = secondStart;
    secondStart = baseStart;
  }

  std::uint8_t channels = Channels;
  if (Channels == MergeChannel::Automatic) {
    channels = AutomaticChannels();
  } else if ((channels & MergeChannel::TrackPoints) &&
             !(tour.sampleCount > 0 && CompareRecording->Longitude[0] != 0 && CompareRecording->Latitude[0] != 0)) {
    channels &= ~MergeChannel::TrackPoints;
  }

  Merger merger(channels, baseStart, secondStart + Offset, tour);
  {
    RecordingBackup backup;
    try {
      merger.Run();
    } catch (...) {
      backup.Restore();
      return 0;
    }
  }
  MainWindow().ShowGpsSymbol(GPSCoordList.Count() > 0);
  ShowInformation(MergeReport(baseStart, secondStart, secondAsRead, merger.Counters()));
  return 1;
}
