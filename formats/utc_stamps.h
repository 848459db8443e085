#pragma once
// The time stamps of the GPS writers (GPX, TCX course): a recording's local
// times of day written as UTC ("yyyy-mm-ddThh:mm:ss", the caller adds "Z"),
// the date advancing with the clock, so that the stamps never run backwards:
//  - a day passes where the clock falls back by more than an hour (the
//    project's one clock rule, ElapsedSecondsCounter);
//  - the hours east of UTC are taken off, which moves the date too when the
//    shift crosses midnight.

#include "model/elapsed_seconds.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

// "hh:mm:ss" (also "h:m", and "24:00:00", the midnight that ends a day) as
// seconds of the day; nothing for a text that is no time of day.
std::optional<int> WriterClockSeconds(const QString& text);

class UtcStampClock {
 public:
  // BaseDate: the local day of the first clock; OffsetHours: hours east of
  // UTC, one value for the whole recording.
  UtcStampClock(const QDate& baseDate, int offsetHours)
      : baseDate_(baseDate), offsetSeconds_(int64_t(offsetHours) * 3600) {}

  // The stamp of the next sample's clock (seconds of the day).
  QString Next(int clockSeconds) {
    const int elapsed = counter_.Next(clockSeconds);
    return At(int64_t(counter_.StartSeconds()) + elapsed);
  }

  // The stamp LocalSeconds after the base date's local midnight.
  QString At(int64_t localSeconds) const;

 private:
  QDate baseDate_;
  int64_t offsetSeconds_;
  ElapsedSecondsCounter counter_;
};
