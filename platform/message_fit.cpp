#include "platform/message_fit.h"

#include <QFont>
#include <QFontMetrics>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace {

// Beyond these the text is not worth laying out: no screen shows it, and a
// details area of megabytes only makes the box slow.
constexpr qsizetype kMaxShownLineLength = 1000;
constexpr qsizetype kMaxDetailsLength = 200000;
constexpr qsizetype kMaxDetailsLines = 10000;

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
    if (end > 0 && end < line.size() && !line[end - 1].isSpace() && !line[end].isSpace()) wrapped.Text += QChar(0x200B);
    from = end;
  }
  layout.endLayout();
  wrapped.Text += line.mid(from);
  wrapped.Rows = std::max(wrapped.Rows, 1);
  return wrapped;
}

bool IsBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

// The length of the line break at pos ("\r\n" counts as one break).
qsizetype BreakLength(const QString& text, qsizetype pos) {
  return text[pos] == QLatin1Char('\r') && pos + 1 < text.size() && text[pos + 1] == QLatin1Char('\n') ? 2 : 1;
}

// Where the line starting at pos ends: at its line break, else at end.
qsizetype LineEnd(const QString& text, qsizetype pos, qsizetype end) {
  while (pos < end && !IsBreak(text[pos])) ++pos;
  return pos;
}

// The lines from pos to end.
qsizetype LinesFrom(const QString& text, qsizetype pos, qsizetype end) {
  if (pos >= end) return 0;
  qsizetype lines = 1;
  while ((pos = LineEnd(text, pos, end)) < end) {
    pos += BreakLength(text, pos);
    ++lines;
  }
  return lines;
}

// The whole text for the details, short of a length or a count of lines
// that no one reads there.
QString DetailsOf(const QString& text) {
  qsizetype pos = 0;
  for (qsizetype line = 0; line < kMaxDetailsLines && pos < text.size(); ++line) {
    pos = LineEnd(text, pos, text.size());
    if (pos < text.size()) pos += BreakLength(text, pos);
  }
  const qsizetype length = std::min(pos, kMaxDetailsLength);
  return length < text.size() ? text.left(length) + QChar(0x2026) : text;
}

}  // namespace

FittedMessage FitMessage(const QString& text, const QFont& font, int wrapWidth, int maxHeight) {
  const QFontMetrics metrics(font);
  // The empty lines closing the text carry nothing: one line break of them
  // is kept, as written.
  qsizetype end = text.size();
  while (end > 0 && IsBreak(text[end - 1])) --end;
  const QString closing = end < text.size() ? text.mid(end, BreakLength(text, end)) : QString();

  const int width = std::max(wrapWidth, 50);
  const int lineHeight = metrics.lineSpacing();
  // Room for the line that counts the rest.
  const int budget = std::max(maxHeight - 2 * lineHeight, lineHeight);
  QString shown;
  QString separator;  // the line break before the next line, as written
  bool anyText = false, cut = false;
  int height = 0;
  qsizetype pos = 0;  // where the next line starts; end once every line is in
  for (;;) {
    const qsizetype stop = LineEnd(text, pos, end);
    const qsizetype next = stop < end ? stop + BreakLength(text, stop) : end;
    // The line's text up to the length worth showing, one character more
    // telling that it goes on.
    const QString line = Capped(text.mid(pos, std::min(stop - pos, kMaxShownLineLength + 1)), kMaxShownLineLength);
    const WrappedLine wrapped = Wrapped(line, font, width);
    const int rows = wrapped.Rows * lineHeight;
    if (height + rows > budget) {
      // A line that alone overfills the box is shown elided to one row, so
      // that the box says something of its own.
      if (!anyText) {
        shown += separator + metrics.elidedText(line, Qt::ElideRight, width);
        cut = true;
        pos = next;
      }
      break;
    }
    cut = cut || line.size() != stop - pos;
    anyText = anyText || !line.trimmed().isEmpty();
    shown += separator + wrapped.Text;
    height += rows;
    pos = next;
    if (stop >= end) break;
    separator = text.mid(stop, next - stop);
  }
  // Nothing left out: the whole text (its closing empty lines as one break).
  if (pos >= end && !cut) return {shown + closing, {}};
  const qsizetype rest = LinesFrom(text, pos, end);
  if (rest > 0)
    shown += QStringLiteral("\r\n\r\n%1 und %2 weitere %3 (unter Details)")
                 .arg(QChar(0x2026))
                 .arg(rest)
                 .arg(rest == 1 ? QStringLiteral("Zeile") : QStringLiteral("Zeilen"));
  else
    shown += QStringLiteral("\r\n\r\n%1 (der ganze Text unter Details)").arg(QChar(0x2026));
  return {shown, DetailsOf(text)};
}
