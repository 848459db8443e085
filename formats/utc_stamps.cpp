/*
 * Parses a clock text into seconds of the day, and turns seconds counted from the base date's
 * local midnight into a UTC stamp. Both work in whole seconds; the date comes in only where At
 * adds days to it.
 */
#include "formats/utc_stamps.h"

#include <QStringList>

std::optional<int> WriterClockSeconds(const QString& text) {
  const QStringList parts = text.trimmed().split(QLatin1Char(':'));
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  int values[3] = {0, 0, 0};
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QString& part = parts[i];
    if (part.isEmpty() || part.size() > 2) return std::nullopt;
    for (QChar c : part)
      if (c < u'0' || c > u'9') return std::nullopt;
    values[i] = part.toInt();
  }
  const int hour = values[0], minute = values[1], second = values[2];
  if (minute > 59 || second > 59 || hour > 24) return std::nullopt;
  if (hour == 24 && (minute != 0 || second != 0)) return std::nullopt;
  return hour * 3600 + minute * 60 + second;
}

QString UtcStampClock::At(int64_t localSeconds) const {
  const int64_t utc = localSeconds - offsetSeconds_;
  // Whole days down, also before the base date's midnight.
  int64_t days = utc / 86400;
  int64_t seconds = utc % 86400;
  // Division rounds towards zero, so a negative remainder belongs to the day before: local 1800 at
  // offset 3600 gives -1800, which becomes 84600 on day -1, 23:30:00.
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  const QDate date = baseDate_.addDays(days);
  const int s = static_cast<int>(seconds);
  return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", date.year(), date.month(), date.day(), s / 3600,
                           s / 60 % 60, s % 60);
}
