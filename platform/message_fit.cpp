#include "platform/message_fit.h"

#include <QFontMetrics>
#include <QRect>
#include <QRegularExpression>

#include <algorithm>

namespace {

// Beyond these the text is not worth laying out: no screen shows it, and a
// details area of megabytes only makes the box slow.
constexpr qsizetype kMaxShownLineLength = 1000;
constexpr qsizetype kMaxDetailsLength = 200000;

QString Capped(const QString& text, qsizetype length) {
  return text.size() <= length ? text : text.left(length) + QChar(0x2026);
}

}  // namespace

FittedMessage FitMessage(const QString& text, const QFontMetrics& metrics, int wrapWidth, int maxHeight) {
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  const QStringList lines = text.split(breaks);
  // The separators as written, so that the shown part reads as the original.
  QStringList separators;
  for (auto it = breaks.globalMatch(text); it.hasNext();) separators << it.next().captured();

  // The last line, empty after a closing line break, counts as no line.
  qsizetype total = lines.size();
  while (total > 1 && lines[total - 1].isEmpty()) --total;

  const int width = std::max(wrapWidth, 50);
  const int lineHeight = metrics.lineSpacing();
  const auto rowsHeight = [&](const QString& line) {
    return line.isEmpty() ? lineHeight
                          : metrics.boundingRect(QRect(0, 0, width, 1 << 24), Qt::TextWordWrap, line).height();
  };
  // Room for the line that counts the rest.
  const int budget = std::max(maxHeight - 2 * lineHeight, lineHeight);
  QStringList shownLines;
  bool anyText = false, cut = false;
  int height = 0;
  qsizetype kept = 0;
  for (; kept < total; ++kept) {
    QString line = Capped(lines[kept], kMaxShownLineLength);
    int rows = rowsHeight(line);
    if (height + rows > budget) {
      // A line that alone overfills the box is shown elided to one row, so
      // that the box says something of its own.
      if (!anyText) {
        shownLines << metrics.elidedText(line, Qt::ElideRight, width);
        cut = true;
        ++kept;
      }
      break;
    }
    cut = cut || line.size() != lines[kept].size();
    anyText = anyText || !line.trimmed().isEmpty();
    shownLines << line;
    height += rows;
  }
  if (kept >= total && !cut) return {text, {}};

  QString shown;
  for (qsizetype i = 0; i < shownLines.size(); ++i) {
    if (i > 0) shown += separators.value(i - 1, QStringLiteral("\r\n"));
    shown += shownLines[i];
  }
  const qsizetype rest = total - kept;
  if (rest > 0)
    shown += QStringLiteral("\r\n\r\n%1 und %2 weitere %3 (unter Details)")
                 .arg(QChar(0x2026))
                 .arg(rest)
                 .arg(rest == 1 ? QStringLiteral("Zeile") : QStringLiteral("Zeilen"));
  return {shown, Capped(text, kMaxDetailsLength)};
}
