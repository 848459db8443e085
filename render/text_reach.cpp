#include "render/text_reach.h"

#include <QFontMetrics>

namespace {

// Characters that make the text or a run of it right-to-left, or change the
// embedding: where they stand decides the order of what lies before them.
bool TurnsDirection(QChar::Direction direction) {
  switch (direction) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI:
      return true;
    default:
      return false;
  }
}

// Text holds nothing that turns the direction; LeftToRight is set once a
// left-to-right letter was met.
bool KeepsLeftToRight(QStringView text, bool& leftToRight) {
  for (const QChar c : text) {
    const QChar::Direction direction = c.direction();
    if (direction == QChar::DirL) leftToRight = true;
    if (TurnsDirection(direction)) return false;
  }
  return true;
}

}  // namespace

QString TextWithinReach(const QString& text, const QFontMetrics& metrics, int reach) {
  if (text.size() <= kTextWholeChars) return text;
  bool leftToRight = false;
  qsizetype checked = 0;
  // Twice as many characters at each step: the steps together cost no more
  // than twice the last.
  for (qsizetype chars = kTextWholeChars; chars < text.size(); chars *= 2) {
    qsizetype cut = chars;
    if (text.at(cut - 1).isHighSurrogate() && text.at(cut).isLowSurrogate()) ++cut;
    if (!KeepsLeftToRight(QStringView(text).sliced(checked, cut - checked), leftToRight)) return text;
    checked = cut;
    QString start = text.first(cut);
    if (metrics.horizontalAdvance(start) <= reach) continue;
    // Without a left-to-right letter in the start, the first strong
    // character after it sets the text's direction.
    if (!leftToRight) {
      for (qsizetype i = cut; i < text.size() && !leftToRight; ++i) {
        const QChar::Direction direction = text.at(i).direction();
        if (TurnsDirection(direction)) return text;
        leftToRight = direction == QChar::DirL;
      }
    }
    return start;
  }
  return text;
}
