#pragma once
// The days between the stamps of a GPS recording. A time of day alone cannot
// tell how many days lie between two samples: a tour over two days whose
// second day starts later in the day than the first one ended, or a hike of
// 55 hours, would lose whole days. Where the stamps carry their dates (the
// ISO stamps of GPX, TCX, HST and CRS, the lines of PCX5 and Fugawi), the
// clock that times the steps and the recording's span run on through the
// days the dates give, and the samples keep the days their times of day
// cannot tell (sample_days.h).
//
// The running clock starts at the midnight of the first stamp's local day,
// so the first stamp keeps its time of day. A stamp without a readable date
// or with a date before the one of the stamp before it stays on the day
// reached so far (the clock rule of the steps takes it from there) and
// leaves the span to that rule.

#include "model/recording.h"

#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

class GpsStampDays {
 public:
  // The running clock of the stamp of sample Index: Day its date as a day
  // number (none without a readable one), ClockSeconds its time of that day
  // (after a shift into local time it may lie a day either side; a fraction
  // is kept).
  double Place(int index, std::optional<int64_t> day, double clockSeconds);
  // Whole seconds from the stamp of sample First to that of sample Last by
  // their dates; none unless every stamp so far carried a date that never
  // went back, both samples have a stamp, no stamp between them falls back
  // by more than an hour (dates that do not explain the clock), and the two
  // lie at most a year apart.
  std::optional<int64_t> Span(int first, int last) const;
  // The running seconds of samples 0..Last by their dated stamps, for
  // GiveSampleDays; none for a sample without a stamp.
  std::vector<std::optional<int64_t>> Seconds(int last) const;

 private:
  static constexpr int64_t kNone = INT64_MIN;
  static constexpr int64_t kLongestDatedSpanSeconds = int64_t(366) * 24 * 3600;
  std::optional<int64_t> baseDay_;  // the day the running clock starts on
  int64_t lastDay_ = 0;             // the latest date seen, in days from the base day
  bool dated_ = true;
  std::vector<int64_t> seconds_;  // whole seconds on the running clock, kNone without a stamp
};

// The day number of a date "yyyy-mm-dd" (an ISO stamp's start) or of a
// "dd.mm.yyyy" text; none when it is no date.
std::optional<int64_t> IsoDateDay(QStringView text);
std::optional<int64_t> DateTextDay(const QString& text);

// A logger writes its first fixes before it has the clock: the samples
// before the first one with a time take that time (they were recorded at
// the start, not at midnight). Returns the first sample with a time, 0 when
// none of 0..Last has one.
int GiveLeadingSamplesFirstTime(THRMType& buffer, int last);
