#include "platform/message_fit.h"

#include <QFont>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace {

// Beyond these the text is not worth laying out: no screen shows it, and a
// details area of megabytes only makes the box slow.
constexpr qsizetype kMaxShownLineLength = 1000;
constexpr qsizetype kMaxDetailsLength = 200000;

QString Capped(const QString& text, qsizetype length) {
  return text.size() <= length ? text : text.left(length) + QChar(0x2026);
}

// A line as the box's label wraps it at width: at word boundaries, and
// inside a word too wide for a row. Where it breaks inside a word an
// invisible break (U+200B) is put in, so that the label needs no row wider
// than width and the box grows no wider than its text fits.
struct WrappedLine {
  QString Text;
  int Rows = 1;
};
WrappedLine Wrapped(const QString& line, const QFont& font, int width) {
  if (line.isEmpty()) return {line, 1};
  QTextLayout layout(line, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  WrappedLine wrapped;
  wrapped.Rows = 0;
  qsizetype from = 0;
  layout.beginLayout();
  for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
    row.setLineWidth(width);
    ++wrapped.Rows;
    const qsizetype end = row.textStart() + row.textLength();
    wrapped.Text += line.mid(from, end - from);
    if (end > 0 && end < line.size() && !line[end - 1].isSpace() && !line[end].isSpace())
      wrapped.Text += QChar(0x200B);
    from = end;
  }
  layout.endLayout();
  wrapped.Text += line.mid(from);
  wrapped.Rows = std::max(wrapped.Rows, 1);
  return wrapped;
}

}  // namespace

FittedMessage FitMessage(const QString& text, const QFont& font, int wrapWidth, int maxHeight) {
  const QFontMetrics metrics(font);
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
  // Room for the line that counts the rest.
  const int budget = std::max(maxHeight - 2 * lineHeight, lineHeight);
  QStringList shownLines;
  bool anyText = false, cut = false;
  int height = 0;
  qsizetype kept = 0;
  for (; kept < total; ++kept) {
    const QString line = Capped(lines[kept], kMaxShownLineLength);
    const WrappedLine wrapped = Wrapped(line, font, width);
    const int rows = wrapped.Rows * lineHeight;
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
    shownLines << wrapped.Text;
    height += rows;
  }
  QString shown;
  for (qsizetype i = 0; i < shownLines.size(); ++i) {
    if (i > 0) shown += separators.value(i - 1, QStringLiteral("\r\n"));
    shown += shownLines[i];
  }
  // Nothing left out: the whole text (its closing empty lines as one break).
  if (kept >= total && !cut) return {shown + (total < lines.size() ? separators.value(total - 1) : QString()), {}};
  const qsizetype rest = total - kept;
  if (rest > 0)
    shown += QStringLiteral("\r\n\r\n%1 und %2 weitere %3 (unter Details)")
                 .arg(QChar(0x2026))
                 .arg(rest)
                 .arg(rest == 1 ? QStringLiteral("Zeile") : QStringLiteral("Zeilen"));
  return {shown, Capped(text, kMaxDetailsLength)};
}
