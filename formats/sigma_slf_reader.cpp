#include "formats/sigma_slf_reader.h"

#include "formats/gps_multitrack.h"
#include "formats/import_hand_over.h"
#include "formats/suunto_common.h"
#include "model/given_altitudes.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/ride_maximum.h"
#include "model/time_utils.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace {

// Ends the reading with false (the file is not one this reader knows).
struct NotReadable : std::exception {};

// Name and note: the CDATA content, or the plain value, with the UTF-8
// umlaut pairs made single characters.
QString TextValue(const QString& line) {
  const qsizetype cdata = line.indexOf(QStringLiteral("![CDATA["));
  QString text;
  if (cdata >= 0) {
    text = line.mid(cdata + 8);
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close >= 0) text = text.left(close);
  } else {
    text = ElementText(line);
  }
  return DecodeUmlautPairs(text);
}

// A waypoint's title line: the CDATA content, or the text from the eighth
// character, up to the first "]"; no "]" gives no title.
QString WaypointTitle(const QString& line) {
  const qsizetype cdata = line.indexOf(QStringLiteral("![CDATA["));
  const QString text = cdata >= 0 ? line.mid(cdata + 8) : line.mid(7);
  const qsizetype close = text.indexOf(QLatin1Char(']'));
  return close < 0 ? QString() : DecodeUmlautPairs(text.left(close));
}

int IntegerOrThrow(const QString& text) {
  int value = 0;
  if (!DeviceInteger(text, value)) throw NotReadable{};
  return value;
}

double DecimalOrZero(const QString& text) {
  double value = 0;
  return DeviceDecimal(text, value) ? value : 0.0;
}

// Seconds of the day of start + elapsed, as the log's clock shows them: whole
// days taken off while above a day (a day's end itself reads "24:00:00").
int DayClock(int startSeconds, int64_t elapsed) {
  int64_t t = startSeconds + elapsed;
  if (t > SecondsPerDay) t = (t - 1) % SecondsPerDay + 1;
  if (t < 0) t = (t % SecondsPerDay + SecondsPerDay) % SecondsPerDay;
  return static_cast<int>(t);
}

class SlfReader {
 public:
  explicit SlfReader(const ImportLines& lines) : lines_(lines) {}
  bool Read();

 private:
  // Line Index trimmed; a line past the end is a file this reader cannot read.
  QString Line(int index) const {
    if (index < 0 || index >= lines_.size()) throw NotReadable{};
    return lines_[index].trimmed();
  }
  void NextStep() { step_ = step_ == rate_ ? step_ - 1 : rate_; }
  void Entry(int index, const QString& line, const QString& upper);
  bool Store();

  const ImportLines& lines_;
  int wheel_ = 0;  // mm, 0 without a wheel size
  int rate_ = 0;   // the sampling rate, s
  int step_ = 0;
  int startSeconds_ = 0;
  int64_t elapsed_ = 0;
  int count_ = 0;
  int waypoints_ = 0;
  bool entrySeen_ = false;
  int entryClock_ = 0;
  bool pauseEntry_ = false;
  bool speedDistance_ = false;  // the logged speed gives the distance
  int32_t altitude_ = 0;
  uint16_t heartRate_ = 0;
  int heartRateCount_ = 0;
  double distance_ = 0;
  int64_t movingSeconds_ = 0;
  ClockSteps movingClock_;
  // Per stored entry: its elapsed seconds, and whether it logged a speed.
  int64_t entryElapsed_ = 0;
  bool speedLogged_ = false;
  std::vector<int64_t> elapsedAt_;
  std::vector<bool> speedAt_;
  // Per stored entry: the seconds of its step, and whether its logged speed
  // rode them.
  int entryStepSeconds_ = 0;
  bool entryRode_ = false;
  std::vector<int> stepSecondsAt_;
  std::vector<bool> rodeAt_;
  std::vector<bool> pauseAt_;
  bool revolutionsCounted_ = false;
  // The last logged speed a rider could ride, km/h: a speed faster than any
  // rider (a glitch) rides at it instead.
  double loggedKmh_ = 0;
  // Per entry with a wheel count: its index, seconds and speed, km/h; NaN
  // for a count no rider rides (a glitch), which rides at the slower of the
  // entries' around it once they are read.
  struct WheelStep {
    int index;
    int seconds;
    double kmh;
    bool afterStall;  // the entries before it counted nothing
  };
  std::vector<WheelStep> wheelSteps_;
  int stalledSeconds_ = 0;  // of the entries since the wheel last counted
  void RideWheelGlitches();
  void RideLostWheelCounts();
  int64_t SecondsRiddenOverWheelStalls() const;
};

// Kmh where a rider can ride it, else Held (the log is taken as a ride).
double RiddenKmh(double kmh, double held) { return RiddenKmhOr(kmh, held, RideSport::Ride); }

// The wheel counts its revolutions into whichever entry they fall in: one
// entry gets a few more, the next a few less, and a step read from them runs
// well past the speed the device logged beside them (22 revolutions where
// 18 were ridden). Where every entry logs its speed and the logged speeds
// account for the wheel's distance, the wheel's distance is laid out along
// them: the ride's total stays the wheel's, each step follows the logged
// speed.
void LayWheelDistanceAlongSpeeds(int count, int rate, const std::vector<int64_t>& elapsed,
                                 const std::vector<bool>& speedLogged) {
  THRMType& b = *ImportBuffer;
  if (count < 2 || static_cast<int>(elapsed.size()) < count || static_cast<int>(speedLogged.size()) < count) return;
  std::vector<double> weight(static_cast<std::size_t>(count), 0.0);
  double logged = 0;
  for (int i = 1; i < count; ++i) {
    if (!speedLogged[static_cast<std::size_t>(i)]) return;
    // A pause entry's time holds the pause: its speed counts over one step.
    const auto seconds = static_cast<double>(std::clamp<int64_t>(elapsed[i] - elapsed[i - 1], 0, rate));
    weight[static_cast<std::size_t>(i)] = std::max(b.Speed[i], 0.0) * seconds / 3600.0;
    logged += weight[static_cast<std::size_t>(i)];
  }
  const double wheel = b.Distance[count - 1] - b.Distance[0];
  if (!(wheel > 0) || !(logged > 0) || std::abs(logged - wheel) > 0.03 * wheel) return;
  // The sum of the shares may end a rounding above the wheel's total,
  // where the last steps logged no speed: no entry lies beyond it, so the
  // distance never falls at the last one.
  const double total = b.Distance[0] + wheel;
  double laid = b.Distance[0];
  for (int i = 1; i < count; ++i) {
    laid += weight[static_cast<std::size_t>(i)] * wheel / logged;
    b.Distance[i] = std::min(laid, total);
  }
  b.Distance[count - 1] = total;
}

void SlfReader::Entry(int index, const QString& line, const QString& upper) {
  // The step divides the wheel revolutions and spaces the entries: a rate
  // that is missing or below 1 (some devices write 0) gives no times.
  if (rate_ < 1) throw NotReadable{};
  THRMType& b = *ImportBuffer;
  pauseEntry_ = upper.left(18) == QStringLiteral("<EINTRAG PAUSE=\"1\"");
  int t = 0;
  speedLogged_ = false;
  entryStepSeconds_ = 0;
  entryRode_ = false;
  if (!pauseEntry_) {
    t = DayClock(startSeconds_, elapsed_);
    entryElapsed_ = elapsed_;
    elapsed_ += step_;
    NextStep();
  } else {
    const int p1 = IntegerOrThrow(QuotedValue(Line(index + 1), 0).toString());
    const int p2 = IntegerOrThrow(QuotedValue(Line(index + 2), 0).toString());
    NextStep();
    elapsed_ = elapsed_ - step_ + int64_t(p1) + p2;
    t = DayClock(startSeconds_, elapsed_);
    entryElapsed_ = elapsed_;
    NextStep();
    elapsed_ += step_;
    NextStep();
  }
  entrySeen_ = true;
  entryClock_ = t;
  b.TimeText[count_] = FormatHms(t);

  if (upper.contains(QStringLiteral("WP=\"1\""))) {
    ++waypoints_;
    QString titleLine;
    for (int k = 1; k <= 10; ++k) {
      titleLine = Line(index + k);
      if (titleLine.left(9).toUpper() == QStringLiteral("<WPTITEL>")) break;
    }
    const QString title = WaypointTitle(titleLine);
    const QString clock = DeviceLapClock(t, startSeconds_);
    b.Comment[count_] =
        title.isEmpty() ? QStringLiteral("WP %1 ").arg(waypoints_) + clock : title + QLatin1Char(' ') + clock;
  }
}

bool SlfReader::Store() {
  THRMType& b = *ImportBuffer;
  b.Distance[count_] = distance_;
  b.Altitude[count_] = altitude_;
  b.HeartRate[count_] = heartRate_;
  elapsedAt_.push_back(entryElapsed_);
  speedAt_.push_back(speedLogged_);
  stepSecondsAt_.push_back(entryStepSeconds_);
  rodeAt_.push_back(entryRode_);
  pauseAt_.push_back(pauseEntry_);
  ++count_;
  if (count_ <= MaxSamples - 1) return true;
  count_ = MaxSamples - 1;
  ShowSampleLimitWarning();
  return false;
}

// A wheel count no rider rides (a spike of a whole ride's revolutions in one
// entry) rides its seconds at the slower of the entries before and after it:
// a count that goes on from a stop or into one rides no faster than they.
void SlfReader::RideWheelGlitches() {
  THRMType& b = *ImportBuffer;
  const auto ridden = [&](std::size_t from, int direction) {
    for (auto k = static_cast<std::ptrdiff_t>(from) + direction;
         k >= 0 && k < static_cast<std::ptrdiff_t>(wheelSteps_.size()); k += direction)
      if (!std::isnan(wheelSteps_[static_cast<std::size_t>(k)].kmh)) return wheelSteps_[static_cast<std::size_t>(k)].kmh;
    return -1.0;
  };
  for (std::size_t g = 0; g < wheelSteps_.size(); ++g) {
    const WheelStep& step = wheelSteps_[g];
    if (!std::isnan(step.kmh) || step.index >= count_) continue;
    const double before = ridden(g, -1), after = ridden(g, 1);
    const double kmh = before < 0 ? std::max(after, 0.0) : after < 0 ? before : std::min(before, after);
    const double km = step.seconds * kmh / 3600.0;
    for (int i = step.index; i < count_; ++i) b.Distance[i] += km;
    distance_ += km;
  }
}

// A wheel that stalled (a sensor booting with the computer, a count that
// dropped out) counts the revolutions of the entries it missed into the one
// where it catches up: that entry's count runs well past the pace of the
// ride after it, which no start from a stop does (a start is slower than
// the ride it starts). The seconds that count takes at that pace, beyond
// the entry's own, were ridden in the stalled entries, whatever speed they
// logged (0 while the sensor counted nothing); the ones nearest the
// catch-up ride first.
int64_t SlfReader::SecondsRiddenOverWheelStalls() const {
  const auto rode = [](const WheelStep& step) { return !std::isnan(step.kmh) && step.kmh > 0; };
  int64_t added = 0;
  for (std::size_t g = 0; g < wheelSteps_.size(); ++g) {
    const WheelStep& step = wheelSteps_[g];
    if (!step.afterStall || !rode(step) || step.index >= count_) continue;
    // The ride's pace: the next two entries the wheel counted in, else the
    // one before the stall.
    double km = 0, seconds = 0;
    for (std::size_t k = g + 1, taken = 0; k < wheelSteps_.size() && taken < 2 && !wheelSteps_[k].afterStall; ++k) {
      if (!rode(wheelSteps_[k])) break;
      km += wheelSteps_[k].kmh * wheelSteps_[k].seconds / 3600.0;
      seconds += wheelSteps_[k].seconds;
      ++taken;
    }
    for (std::size_t k = g; seconds == 0 && k-- > 0;) {
      if (!rode(wheelSteps_[k])) continue;
      km = wheelSteps_[k].kmh * wheelSteps_[k].seconds / 3600.0;
      seconds = wheelSteps_[k].seconds;
    }
    if (!(seconds > 0)) continue;
    const double paceKmh = km * 3600 / seconds;
    if (paceKmh < Options.NetTimeLevel || step.kmh < 1.5 * paceKmh) continue;
    double beyond = step.kmh * step.seconds / paceKmh - step.seconds;
    // The stalled entries back to the wheel's last count: those whose speed
    // rode already count, the others ride as far as the seconds go.
    int first = 0;
    for (std::size_t k = g; k-- > 0;)
      if (wheelSteps_[k].kmh != 0) {  // a count, a glitch's too
        first = wheelSteps_[k].index + 1;
        break;
      }
    for (int i = step.index - 1; i >= first && beyond > 0; --i)
      if (rodeAt_[static_cast<std::size_t>(i)]) beyond -= stepSecondsAt_[static_cast<std::size_t>(i)];
    for (int i = step.index - 1; i >= first && beyond > 0; --i) {
      if (rodeAt_[static_cast<std::size_t>(i)]) continue;
      const double ridden = std::min<double>(beyond, stepSecondsAt_[static_cast<std::size_t>(i)]);
      added += std::llround(ridden);
      beyond -= ridden;
    }
  }
  return added;
}

// An entry whose wheel counted nothing while its speed logged a pace of
// several revolutions, between entries that go on as a ride does (one of
// them counting at its logged speed and that pace), lost its count (a
// device that restarted counts afresh from the entry after it): no start
// from a stop reaches that speed within the entry without turning the
// wheel, so it rode its logged speed.
void SlfReader::RideLostWheelCounts() {
  THRMType& b = *ImportBuffer;
  const double wheelKm = wheel_ * 1e-6;
  const auto revolutionsAt = [&](const WheelStep& step, double kmh) { return kmh * step.seconds / 3600.0 / wheelKm; };
  const auto alike = [](double counted, double logged) {
    return std::abs(counted - logged) <= std::max(1.0, 0.25 * logged);
  };
  for (std::size_t g = 1; g + 1 < wheelSteps_.size(); ++g) {
    const WheelStep& step = wheelSteps_[g];
    if (step.kmh != 0 || step.index >= count_ || pauseAt_[static_cast<std::size_t>(step.index)]) continue;
    const double logged = revolutionsAt(step, b.Speed[step.index]);
    if (logged < 8) continue;
    // The entries beside it go on as a ride does: both count, one of them
    // at its logged speed and the speed is the lost entry's (it confirms
    // the speed); the one before counts no more than its speed (it may
    // start from a stop and count less; one that stood leaves a start from
    // it), the one after not the lost revolutions on top of its own (a
    // stall caught up rode them).
    bool besides = true;
    bool confirmed = false;
    for (const bool after : {false, true}) {
      const WheelStep& beside = wheelSteps_[after ? g + 1 : g - 1];
      besides = besides && std::abs(beside.index - step.index) == 1 && beside.index < count_ &&
                !pauseAt_[static_cast<std::size_t>(beside.index)] && std::isfinite(beside.kmh);
      if (!besides) break;
      const double counted = revolutionsAt(beside, beside.kmh);
      const double besideLogged = revolutionsAt(beside, b.Speed[beside.index]);
      const bool itsSpeed = alike(counted, besideLogged);
      if (counted <= 0 || (after ? counted >= besideLogged + 0.5 * logged : counted > besideLogged && !itsSpeed))
        besides = false;
      confirmed = confirmed || (itsSpeed && alike(revolutionsAt(step, b.Speed[beside.index]), logged));
    }
    if (!besides || !confirmed) continue;
    const double km = b.Speed[step.index] * step.seconds / 3600.0;
    for (int i = step.index; i < count_; ++i) b.Distance[i] += km;
    distance_ += km;
  }
}

bool SlfReader::Read() {
  THRMType& b = *ImportBuffer;
  THRMGenType& info = *RecordingInfo;
  DeviceLogProgress progress(static_cast<int>(lines_.size()));
  info.MaxHeartRate = Options.MaxHeartRate;

  for (int i = 0; i < lines_.size(); ++i) {
    progress.Line(i);
    const QString line = lines_[i].trimmed();
    const QString upper = line.toUpper();
    if (upper.startsWith(QStringLiteral("<NAME>"))) {
      info.TourName = TextValue(line);
    } else if (upper.startsWith(QStringLiteral("<NOTIZ>"))) {
      CommentLines << TextValue(line);
    } else if (upper.startsWith(QStringLiteral("<RADGROESSE>"))) {
      wheel_ = IntegerOrThrow(ElementText(line));
    } else if (upper.startsWith(QStringLiteral("<HFMAX>"))) {
      const int maximum = IntegerOrThrow(ElementText(line));
      info.MaxHeartRate = maximum < 10 ? Options.MaxHeartRate : maximum;
    } else if (upper.startsWith(QStringLiteral("<STARTZEIT>"))) {
      info.StartTime = ElementText(line).replace(QLatin1Char('.'), QLatin1Char(':'));
      if (!GpsClockSeconds(info.StartTime, startSeconds_)) startSeconds_ = 0;
    } else if (upper.startsWith(QStringLiteral("<STARTDATUM>"))) {
      info.Date = ElementText(line);
    } else if (upper.startsWith(QStringLiteral("<SAMPLINGRATE>"))) {
      rate_ = IntegerOrThrow(ElementText(line));
      if (rate_ < 0 || rate_ > 65535) throw NotReadable{};
      step_ = rate_;
      info.Interval = static_cast<uint16_t>(rate_);
    } else if (upper.contains(QStringLiteral("<EINTRAG "))) {
      Entry(i, line, upper);
    } else if (upper.startsWith(QStringLiteral("<HOEHE>"))) {
      // A height that does not read or lies off the earth is none; the
      // import's end fills it.
      double value = 0;
      altitude_ = DeviceDecimal(ElementText(line), value) ? EarthAltitudeOrNone(value) : kNoAltitude;
    } else if (upper.startsWith(QStringLiteral("<PULS>"))) {
      int value = 0;
      if (!DeviceInteger(ElementText(line), value)) value = 0;
      heartRate_ = CappedHeartRate(value);
      if (heartRate_ > info.PeakHeartRate) info.PeakHeartRate = heartRate_;
      if (heartRate_ >= 1) {
        info.AvgHeartRate += heartRate_;
        ++heartRateCount_;
      }
    } else if (upper.startsWith(QStringLiteral("<TEMP>"))) {
      double temperature = 0;
      if (DeviceDecimal(ElementText(line), temperature)) {
        NoteSampleTemperature(temperature);
      } else {
        temperature = 0;
      }
      b.Temperature[count_] = temperature;
    } else if (upper.startsWith(QStringLiteral("<RPLABS>"))) {
      const double revolutions = DecimalOrZero(ElementText(line));
      if (wheel_ != 0) {
        // The step alternates down to rate - 1; a log sampled every second
        // reaches 0 there, and its revolutions count over one second.
        const int seconds = std::max(step_, 1);
        // A wheel sensor that stalled catches up: its count is judged over
        // the entries it counted nothing in too.
        const int span = seconds + stalledSeconds_;
        double kmh = wheel_ * revolutions / seconds * 3.6 * 0.001;
        if (std::isnan(RiddenKmh(wheel_ * revolutions / span * 3.6 * 0.001, NAN))) kmh = NAN;
        if (!std::isnan(kmh)) distance_ += seconds * kmh / 3600.0;
        stalledSeconds_ = revolutions > 0 ? 0 : span;
        wheelSteps_.push_back({count_, seconds, kmh, span > seconds});
        revolutionsCounted_ = true;
      } else {
        speedDistance_ = true;
      }
    } else if (upper.startsWith(QStringLiteral("<RPL>"))) {
      speedDistance_ = true;
    } else if (upper.startsWith(QStringLiteral("<SPEED>"))) {
      const QString value = ElementText(line);
      loggedKmh_ = RiddenKmh(value == QStringLiteral("NaN") ? 0.0 : DecimalOrZero(value), loggedKmh_);
      const double speed = loggedKmh_;
      if (speedDistance_) distance_ += step_ * speed / 3600.0;
      b.Speed[count_] = speed;
      speedLogged_ = true;
      if (entrySeen_) {
        const bool first = !movingClock_.Started();
        const int seconds = movingClock_.Next(entryClock_);
        if (!first && !pauseEntry_) {
          entryStepSeconds_ = seconds;
          entryRode_ = speed >= Options.NetTimeLevel;
          if (entryRode_) movingSeconds_ += seconds;
        }
      }
      if (speed > info.MaxSpeed) info.MaxSpeed = speed;
    } else if (upper.startsWith(QStringLiteral("</EINTRAG>"))) {
      if (!Store()) break;
    }
  }

  RideWheelGlitches();
  RideLostWheelCounts();
  movingSeconds_ += SecondsRiddenOverWheelStalls();
  if (revolutionsCounted_ && !speedDistance_) LayWheelDistanceAlongSpeeds(count_, rate_, elapsedAt_, speedAt_);
  DeviceLogSummary summary;
  summary.Count = count_;
  summary.Distance = distance_;
  summary.HeartRateCount = heartRateCount_;
  summary.MovingSeconds = movingSeconds_;
  summary.MaxHeartRateFromOptions = false;
  summary.DataMode = 17;
  return FinishDeviceLog(summary);
}

}  // namespace

bool ReadSigmaSlf(const ImportLines& Lines, bool& ShowMessage) {
  // The reader reports nothing itself: a log it cannot read is an unknown
  // format to the dispatcher.
  (void)ShowMessage;
  return ReadDeviceLogQuietly([&Lines] {
    SlfReader reader(Lines);
    return reader.Read();
  });
}

ImportReaderResult ReadSigmaSlfImport(ImportContext& context) {
  return ImportReaderResultOf(ReadSigmaSlf(TextLinesOf(context), context.ShowMessage));
}
