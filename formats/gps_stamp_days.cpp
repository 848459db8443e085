/*
 * Turns GPS stamps, each a time of day with an optional date, into one running clock in seconds
 * since midnight of the first stamp's day. Place stores each stamp and returns a provisional clock
 * from the stamps so far. Settle later walks the stored stamps in stretches and lets the date most
 * stamps of a stretch carry decide its day, so its clock may differ from what Place returned. The
 * queries that need the running clock run Settle anew, so they answer for the stamps placed up to
 * that call. The free functions at the end read date texts as day numbers and fill in leading
 * empty times.
 */
#include "formats/gps_stamp_days.h"

#include "model/time_utils.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Rounds down, not towards zero: -1 second is day -1, and 90000 seconds is day 1.
int64_t FloorDays(double seconds) { return static_cast<int64_t>(std::floor(seconds / kSecondsPerDay)); }

// Digits only, as a number; none for anything else.
std::optional<int> DigitsValue(QStringView text) {
  if (text.isEmpty()) return std::nullopt;
  // The callers here pass two or four characters, so the value stays at or below 9999.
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

// A clock falling back by more than an hour has passed midnight.
bool PastMidnight(double step) { return step < -3600; }

// Stamps this far apart on the clock, or across midnight, may lie days
// apart; closer ones are one stretch of recording.
bool NewStretch(double step) { return PastMidnight(step) || std::abs(step) >= 5 * 60; }

}  // namespace

double GpsStampDays::Place(int index, std::optional<int64_t> day, double clockSeconds) {
  // NaN or infinity counts as midnight, since it cannot be cast to a whole number of days below.
  if (!std::isfinite(clockSeconds)) clockSeconds = 0;
  // A stamp shifted into local time past midnight lies on the day after its
  // date (or before it).
  double timeOfDay = clockSeconds;
  if (day) {
    // A clock of -1800 gives a shift of -1: the day becomes the one before, and the time of day
    // 84600 (23:30).
    const int64_t shift = FloorDays(clockSeconds);
    *day += shift;
    timeOfDay -= static_cast<double>(shift * kSecondsPerDay);
  } else {
    // A single undated stamp is enough to make Span return none from then on. Its clock is kept as
    // given, without being brought into one day.
    dated_ = false;
  }
  if (!stamps_.empty()) {
    const Stamp& before = stamps_.back();
    const double step = timeOfDay - before.TimeOfDay;
    // From day 10 at 64800 (18:00) to day 12 at 28800 (08:00) the clock steps back by 36000, a new
    // stretch, and the dates add 2 days: the result is 172800 + 28800 = 201600. Without dates the
    // clock rule would add only one day.
    if (NewStretch(step) && day && before.Day && *day > *before.Day) {
      days_ += *day - *before.Day;
    } else if (PastMidnight(step)) {
      ++days_;
    }
  }
  stamps_.push_back({index, day, timeOfDay});
  return static_cast<double>(days_ * kSecondsPerDay) + timeOfDay;
}

// Here days counts from the first stamp's day, whose date may become known only at a later
// stretch. Each pass of the outer loop handles the stamps from k up to, but not including, end.
GpsStampDays::Settled GpsStampDays::Settle() const {
  Settled settled;
  settled.Clocks.resize(stamps_.size());
  int64_t days = 0;
  for (size_t k = 0; k < stamps_.size();) {
    // Each stamp is compared with the one before it, not with the start of the stretch, so a
    // stretch of closely spaced stamps may last for hours.
    size_t end = k + 1;
    while (end < stamps_.size() && !NewStretch(stamps_[end].TimeOfDay - stamps_[end - 1].TimeOfDay)) ++end;
    // The stretch's day is the one most of its stamps carry; of equally
    // many, the one carried first.
    std::vector<std::pair<int64_t, int>> carried;
    for (size_t i = k; i < end; ++i) {
      if (!stamps_[i].Day) continue;
      auto said = std::find_if(carried.begin(), carried.end(), [&](const auto& c) { return c.first == *stamps_[i].Day; });
      if (said == carried.end()) {
        carried.emplace_back(*stamps_[i].Day, 1);
      } else {
        ++said->second;
      }
    }
    std::optional<int64_t> day;
    int most = 0;
    for (const auto& [d, count] : carried) {
      // The strict comparison keeps the earlier date on a tie: dates 5, 6, 6 give 6, but 5, 6 give
      // 5.
      if (count > most) {
        day = d;
        most = count;
      }
    }
    if (k > 0) {
      // A later day is believed; else the clock rule steps on.
      if (day && settled.StartDay && *day > *settled.StartDay + days) {
        // Set from the start day, not added to: with start day 12, a stretch of day 15 makes this
        // 3 whatever the clock rule had counted before.
        days = *day - *settled.StartDay;
      } else if (PastMidnight(stamps_[k].TimeOfDay - stamps_[k - 1].TimeOfDay)) {
        ++days;
      }
    }
    // The first dated stretch fixes the start day backwards. If undated stamps passed one midnight
    // before a stretch of day 11, the start day is 10.
    if (day && !settled.StartDay) settled.StartDay = *day - days;
    for (size_t i = k; i < end; ++i)
      settled.Clocks[i] = static_cast<double>(days * kSecondsPerDay) + stamps_[i].TimeOfDay;
    k = end;
  }
  return settled;
}

std::vector<double> GpsStampDays::Clocks() const { return SampleClocks(Settle()); }

std::vector<double> GpsStampDays::SampleClocks(const Settled& settled) const {
  std::vector<double> clocks;
  for (size_t i = 0; i < stamps_.size(); ++i) {
    const int index = stamps_[i].Index;
    // Such a stamp still takes part in Settle and can carry the day on, but it belongs to no
    // sample.
    if (index < 0) continue;
    if (static_cast<size_t>(index) >= clocks.size())
      clocks.resize(static_cast<size_t>(index) + 1, std::numeric_limits<double>::quiet_NaN());
    clocks[static_cast<size_t>(index)] = settled.Clocks[i];
  }
  return clocks;
}

std::optional<int64_t> GpsStampDays::Span(int first, int last) const {
  if (!dated_ || first < 0 || last < first) return std::nullopt;
  const Settled settled = Settle();
  if (!settled.StartDay) return std::nullopt;
  const std::vector<double> clocks = SampleClocks(settled);
  if (static_cast<size_t>(last) >= clocks.size()) return std::nullopt;
  const double from = clocks[static_cast<size_t>(first)];
  if (!std::isfinite(from) || !std::isfinite(clocks[static_cast<size_t>(last)])) return std::nullopt;
  double to = from;
  for (int k = first + 1; k <= last; ++k) {
    const double clock = clocks[static_cast<size_t>(k)];
    if (std::isfinite(clock)) to = std::max(to, clock);
  }
  // Both ends are rounded down on their own, so the span equals the difference of the values
  // Seconds gives: from 10.6 to 12.4 it is 2, not 1.
  const int64_t span = static_cast<int64_t>(std::floor(to)) - static_cast<int64_t>(std::floor(from));
  // Dates more than a year apart belong to no one recording (a track log
  // of many trips, a wrong date); the clock rule times it, and no sample's
  // seconds leave their range.
  if (span > kLongestDatedSpanSeconds) return std::nullopt;
  return span;
}

std::optional<int64_t> GpsStampDays::StartDay() const { return Settle().StartDay; }

std::optional<int64_t> GpsStampDays::EndDay() const {
  const Settled settled = Settle();
  if (!settled.StartDay) return std::nullopt;
  // There is a last clock here, because a start day needs at least one stamp. It is the stamp
  // placed last, even if an earlier one has a later clock.
  return *settled.StartDay + FloorDays(settled.Clocks.back());
}

std::optional<int64_t> GpsStampDays::FirstStampDay() const {
  // This is the day after the shift in Place, but before Settle could overrule it.
  return stamps_.empty() ? std::nullopt : stamps_.front().Day;
}

std::vector<std::optional<int64_t>> GpsStampDays::Seconds(int last) const {
  const std::vector<double> clocks = SampleClocks(Settle());
  std::vector<std::optional<int64_t>> seconds;
  for (int k = 0; k <= last; ++k) {
    // Samples past the last stamped one get none, so the result has an entry for each of 0..last.
    const double clock = static_cast<size_t>(k) < clocks.size() ? clocks[static_cast<size_t>(k)]
                                                                 : std::numeric_limits<double>::quiet_NaN();
    seconds.push_back(std::isfinite(clock) ? std::optional<int64_t>(static_cast<int64_t>(std::floor(clock)))
                                           : std::nullopt);
  }
  return seconds;
}

std::optional<int64_t> IsoDateDay(QStringView text) {
  // The length check comes first, as it makes the two index accesses and the slices below valid.
  // Text after the tenth character is ignored.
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
  // A result of 0 also comes when sample 0 has a time of its own; in both cases the buffer is
  // unchanged.
  if (first > last) return 0;
  for (int k = 0; k < first; ++k) buffer.TimeText[k] = buffer.TimeText[first];
  return first;
}
