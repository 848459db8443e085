/*
 * Sorts the log grid's cells without touching the grid: the result is a list of old row indices
 * that the caller applies. LogSortOrder converts each cell once through MakeLogSortKey, which
 * picks a parser by style, and then merges runs of indices by comparing the keys. A cell that does
 * not parse gives an invalid key, which ties with whatever it meets.
 */
#include "tourdb/browser/log_sort.h"

#include "platform/format_settings.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// Accepts "7:05" as well as "7:05:30", here 25500 and 25530 seconds. On failure the output is left
// as it was.
bool ParseTimeOfDay(const QString& text, double& seconds) {
  static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*$)"));
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return false;
  const int h = m.captured(1).toInt();
  const int mi = m.captured(2).toInt();
  const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  // A time of day stays within one day: 25:00:00 does not convert.
  if (h > 23 || mi > 59 || s > 59) return false;
  seconds = h * 3600 + mi * 60 + s;
  return true;
}

// Hours without a day limit, minutes and seconds below 60.
bool ParseDuration(const QString& text, double& seconds) {
  static const QRegularExpression pattern(QStringLiteral(R"(^\s*(\d{1,6}):(\d{1,2}):(\d{1,2})\s*$)"));
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return false;
  const int mi = m.captured(2).toInt();
  const int s = m.captured(3).toInt();
  if (mi > 59 || s > 59) return false;
  seconds = m.captured(1).toDouble() * 3600 + mi * 60 + s;
  return true;
}

bool ParseDateTime(const QString& text, double& days) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{1,4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return false;
  int year = m.captured(3).toInt();
  // Years of one or two digits are split at 95: 94 becomes 2094, 95 becomes 1995. Three and four
  // digits are taken as written.
  if (m.captured(3).size() <= 2) year += year < 95 ? 2000 : 1900;
  const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
  if (!date.isValid()) return false;
  double seconds = 0;
  if (!m.captured(4).isEmpty()) {
    // The time goes through ParseTimeOfDay again so that its range checks apply; missing seconds
    // become 0. A bad time makes the whole cell invalid, while a date without a time counts as
    // midnight.
    const QString time = m.captured(4) + QLatin1Char(':') + m.captured(5) + QLatin1Char(':') +
                         (m.captured(6).isEmpty() ? QStringLiteral("0") : m.captured(6));
    if (!ParseTimeOfDay(time, seconds)) return false;
  }
  // Whole days plus the fraction of the day: 12:00 adds 0.5, so one number orders date and time
  // together.
  days = static_cast<double>(date.toJulianDay()) + seconds / 86400.0;
  return true;
}

}  // namespace

LogSortStyle LogSortStyleForColumn(int column) {
  if (column >= 0 && column <= 2) return LogSortStyle::Alphabetic;
  if (column == 3) return LogSortStyle::DateTime;
  if (column == 4) return LogSortStyle::TimeOfDay;
  return LogSortStyle::Numeric;
}

LogSortKey MakeLogSortKey(const QString& cell, LogSortStyle style, bool caseSensitive) {
  LogSortKey key;
  switch (style) {
    case LogSortStyle::Alphabetic:
      // Text is valid even when empty, so blank cells take part in the alphabetic order.
      key.Valid = true;
      key.Text = caseSensitive ? cell : cell.toUpper();
      break;
    case LogSortStyle::Numeric:
      key.Valid = TryStrToFloat(cell, key.Number);
      break;
    case LogSortStyle::DateTime:
      key.Valid = ParseDateTime(cell, key.Number);
      break;
    case LogSortStyle::TimeOfDay:
      key.Valid = ParseTimeOfDay(cell, key.Number);
      break;
    case LogSortStyle::Duration:
      key.Valid = ParseDuration(cell, key.Number);
      break;
  }
  return key;
}

int CompareLogSortKeys(const LogSortKey& a, const LogSortKey& b, LogSortStyle style) {
  if (!a.Valid || !b.Valid) return 0;
  if (style == LogSortStyle::Alphabetic) {
    const int c = QString::localeAwareCompare(a.Text, b.Text);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  return a.Number < b.Number ? -1 : a.Number > b.Number ? 1 : 0;
}

QList<int> LogSortOrder(const QStringList& cells, LogSortStyle style, bool ascending, bool caseSensitive) {
  const int n = cells.size();
  QList<int> order(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  if (n <= 1) return order;

  QList<LogSortKey> keys;
  keys.reserve(n);
  for (const QString& cell : cells) keys << MakeLogSortKey(cell, style, caseSensitive);
  // "Before" is strict: a right-hand row moves ahead only when it is really
  // smaller, so equal (and unconvertible) rows keep their order.
  const auto before = [&](int right, int left) {
    const int c = CompareLogSortKeys(keys[right], keys[left], style);
    // Descending reverses the test instead of the finished list; reversing the list would also
    // turn round rows that tie.
    return ascending ? c < 0 : c > 0;
  };

  // Bottom-up merge sort: every index stays inside [0, n).
  QList<int> buffer(n);
  for (int width = 1; width < n; width *= 2) {
    for (int low = 0; low < n; low += 2 * width) {
      // Both bounds are cut at n. With 5 rows and width 1 the last run starts at 4, mid and high
      // are both 5, and the lone row is just copied.
      const int mid = qMin(low + width, n);
      const int high = qMin(low + 2 * width, n);
      int i = low, j = mid, k = low;
      while (i < mid && j < high) buffer[k++] = before(order[j], order[i]) ? order[j++] : order[i++];
      while (i < mid) buffer[k++] = order[i++];
      while (j < high) buffer[k++] = order[j++];
    }
    // The merged runs become the input of the next, twice as wide pass; the old order serves as
    // scratch space.
    order.swap(buffer);
  }
  return order;
}
