#include "formats/gps_stamp_days.h"

#include "model/time_utils.h"

#include <QDate>

#include <cmath>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

int64_t FloorDays(double seconds) { return static_cast<int64_t>(std::floor(seconds / kSecondsPerDay)); }

// Digits only, as a number; none for anything else.
std::optional<int> DigitsValue(QStringView text) {
  if (text.isEmpty()) return std::nullopt;
  int value = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

std::optional<int64_t> DayOf(std::optional<int> year, std::optional<int> month, std::optional<int> day) {
  if (!year || !month || !day) return std::nullopt;
  const QDate date(*year, *month, *day);
  if (!date.isValid()) return std::nullopt;
  return date.toJulianDay();
}

}  // namespace

double GpsStampDays::Place(int index, std::optional<int64_t> day, double clockSeconds) {
  if (!std::isfinite(clockSeconds)) clockSeconds = 0;
  if (!baseDay_ && day) {
    // A first stamp shifted past midnight lies on the day after its date.
    baseDay_ = *day + FloorDays(clockSeconds);
    lastDay_ = *day - *baseDay_;
  }
  if (day && baseDay_ && *day - *baseDay_ >= lastDay_) {
    lastDay_ = *day - *baseDay_;
  } else {
    dated_ = false;
  }
  const double running = static_cast<double>(lastDay_ * kSecondsPerDay) + clockSeconds;
  if (index >= 0) {
    if (static_cast<size_t>(index) >= seconds_.size()) seconds_.resize(static_cast<size_t>(index) + 1, kNone);
    seconds_[static_cast<size_t>(index)] = static_cast<int64_t>(std::floor(running));
  }
  return running;
}

std::optional<int64_t> GpsStampDays::Span(int first, int last) const {
  if (!dated_ || !baseDay_ || first < 0 || last < first || static_cast<size_t>(last) >= seconds_.size())
    return std::nullopt;
  const int64_t from = seconds_[static_cast<size_t>(first)];
  const int64_t to = seconds_[static_cast<size_t>(last)];
  if (from == kNone || to == kNone) return std::nullopt;
  // Dates more than a year apart belong to no one recording (a track log
  // of many trips, a wrong date); the clock rule times it, and no sample's
  // seconds leave their range.
  if (to - from > kLongestDatedSpanSeconds) return std::nullopt;
  // Dates that stay on one day while the clock passes midnight do not
  // explain the clock: where it falls back by more than an hour, the clock
  // rule decides.
  int64_t previous = from;
  for (int k = first + 1; k <= last; ++k) {
    const int64_t seconds = seconds_[static_cast<size_t>(k)];
    if (seconds == kNone) continue;
    if (seconds < previous - 3600) return std::nullopt;
    previous = seconds;
  }
  return to - from;
}

std::vector<std::optional<int64_t>> GpsStampDays::Seconds(int last) const {
  std::vector<std::optional<int64_t>> seconds;
  for (int k = 0; k <= last; ++k) {
    const int64_t s = static_cast<size_t>(k) < seconds_.size() ? seconds_[static_cast<size_t>(k)] : kNone;
    seconds.push_back(s == kNone ? std::nullopt : std::optional<int64_t>(s));
  }
  return seconds;
}

std::optional<int64_t> IsoDateDay(QStringView text) {
  if (text.size() < 10 || text[4] != u'-' || text[7] != u'-') return std::nullopt;
  return DayOf(DigitsValue(text.sliced(0, 4)), DigitsValue(text.sliced(5, 2)), DigitsValue(text.sliced(8, 2)));
}

std::optional<int64_t> DateTextDay(const QString& text) {
  QDate date;
  if (!TryParseDateText(text, date)) return std::nullopt;
  return date.toJulianDay();
}

int GiveLeadingSamplesFirstTime(THRMType& buffer, int last) {
  int first = 0;
  while (first <= last && buffer.TimeText[first].isEmpty()) ++first;
  if (first > last) return 0;
  for (int k = 0; k < first; ++k) buffer.TimeText[k] = buffer.TimeText[first];
  return first;
}
