#pragma once
// The key a typed character arrives on: digits and a to z on their own keys,
// every other character (ß, ä, the blank, punctuation) as an unknown key that
// carries its text, which is how a box's key filter sees any of them.

#include <QChar>
#include <Qt>

inline Qt::Key KeyOfCharacter(QChar c) {
  if (c.isDigit()) return Qt::Key(Qt::Key_0 + c.digitValue());
  if (c.unicode() >= u'a' && c.unicode() <= u'z') return Qt::Key(Qt::Key_A + (c.unicode() - u'a'));
  return Qt::Key_unknown;
}
