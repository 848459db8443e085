/*
 * Cuts the date out of each hit line, widens and parses it, and sorts the lines newest first in
 * place. SortHitsByDate and CompareHitDates share one conversion and one comparison, so both rank
 * a pair alike.
 */
#include "tourdb/browser/hit_sort.h"

#include <QDate>

#include <optional>

QString HitDateText(const QString& line) {
  const int first = line.indexOf(QLatin1Char('/'));
  if (first < 0) return {};
  const int next = line.indexOf(QLatin1Char('/'), first + 1);
  if (next < 0) return {};
  // The offsets skip "/ " in front and " " behind: in "A / 01.02.1999 / x" the slashes are at 2
  // and 15, so the field starts at 4 and is 10 long.
  const int start = first + 2;
  const int length = next - first - 3;
  if (length <= 0 || start >= line.size()) return {};
  return line.mid(start, length);
}

QString WidenHitDate(const QString& date) {
  QString text = date;
  if (text.size() < 10 || (text.size() > 6 && text.at(6) == QLatin1Char(' ')))
    text = text.left(6) + QStringLiteral("19") + text.right(2);
  return text;
}

namespace {

std::optional<QDate> HitDate(const QString& line) {
  const QString text = WidenHitDate(HitDateText(line)).trimmed();
  QDate date = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
  if (!date.isValid()) date = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
  if (!date.isValid()) return std::nullopt;
  return date;
}

int CompareDates(const std::optional<QDate>& a, const std::optional<QDate>& b) {
  if (!a || !b || *a == *b) return 0;
  return *a > *b ? -1 : 1;
}

}  // namespace

int CompareHitDates(const QString& a, const QString& b) { return CompareDates(HitDate(a), HitDate(b)); }

void SortHitsByDate(QStringList& lines) {
  // Each date is converted once; a line moves left only past lines that are
  // strictly older, so equal and unconvertible neighbours keep their order.
  QList<std::optional<QDate>> dates;
  dates.reserve(lines.size());
  for (const QString& line : lines) dates << HitDate(line);
  for (int i = 1; i < lines.size(); ++i) {
    const QString line = lines.at(i);
    const std::optional<QDate> date = dates.at(i);
    int j = i;
    // An undated neighbour compares as 0 and ends the shift, so a newer line does not pass it.
    // Both lists must shift together, or dates would no longer belong to their lines.
    while (j > 0 && CompareDates(date, dates.at(j - 1)) < 0) {
      lines[j] = lines.at(j - 1);
      dates[j] = dates.at(j - 1);
      --j;
    }
    lines[j] = line;
    dates[j] = date;
  }
}
