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
// so the first stamp keeps its time of day. Loggers write fixes before they
// have the date, so a date step is believed only between stamps where the
// time of day falls back past midnight or that lie at least five minutes
// apart on the clock. Stamps closer than that make one stretch of recording
// on one day: a date in it that differs from the one most of its stamps
// carry is wrong and takes theirs. Where the dates do not carry the clock
// on (a date going back, or none), the clock rule steps it: a day where the
// clock falls back by more than an hour. A stamp without a readable date
// leaves the span to that rule.

#include "model/recording.h"

#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

class GpsStampDays {
 public:
  // The running clock of the stamp of sample Index as far as the stamps so
  // far tell: Day its date as a day number (none without a readable one),
  // ClockSeconds its time of that day (after a shift into local time it may
  // lie a day either side; a fraction is kept). A stretch's first stamp
  // with a wrong date is only known to be wrong once the stretch is read
  // (Clock).
  double Place(int index, std::optional<int64_t> day, double clockSeconds);
  // The running clock of each sample's stamp once all stamps are read; NaN
  // for a sample without a stamp.
  std::vector<double> Clocks() const;
  // Whole seconds from the stamp of sample First to the latest one up to
  // sample Last on the running clock (a stamp set back a little does not
  // shorten the recording); none unless every stamp carried a readable
  // date, both samples have a stamp, and the span is at most a year.
  std::optional<int64_t> Span(int first, int last) const;
  // The local days (day numbers) of the first and of the last stamp by the
  // dates believed; none when no stamp had a readable date.
  std::optional<int64_t> StartDay() const;
  std::optional<int64_t> EndDay() const;
  // The local day the first stamp carries as written; none without a
  // readable date.
  std::optional<int64_t> FirstStampDay() const;
  // The running seconds of samples 0..Last by their dated stamps, for
  // GiveSampleDays; none for a sample without a stamp.
  std::vector<std::optional<int64_t>> Seconds(int last) const;

 private:
  struct Stamp {
    int Index;
    std::optional<int64_t> Day;  // its local day
    double TimeOfDay;            // seconds of its local day
  };
  // The running clocks of all stamps, in the order placed, and the local
  // day of the first stamp (none without any date).
  struct Settled {
    std::vector<double> Clocks;
    std::optional<int64_t> StartDay;
  };
  Settled Settle() const;
  // The running clock of each sample's last stamp placed; NaN without.
  std::vector<double> SampleClocks(const Settled& settled) const;

  static constexpr int64_t kLongestDatedSpanSeconds = int64_t(366) * 24 * 3600;
  std::vector<Stamp> stamps_;
  int64_t days_ = 0;  // whole days the running clock has passed so far
  bool dated_ = true;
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
