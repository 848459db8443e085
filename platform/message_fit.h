#pragma once
// A message longer than the screen holds (an archive's list of passed-over
// members, say) would push its buttons off the screen. The message boxes
// show the lines that fit and how many follow; the whole text goes into the
// box's details, which scroll.

#include <QString>

class QFont;

struct FittedMessage {
  QString Shown;  // the text the box shows
  // The whole text when Shown leaves lines out (at most its first 10,000
  // lines and 200,000 characters, then "…"), else empty.
  QString Details;
};

// The text cut to the lines whose height, wrapped at wrapWidth in font as a
// message box wraps it (at word boundaries, inside a word too long for a
// row), stays within maxHeight (at least one line is kept), followed by a
// line counting the lines left out. Lines are broken by "\r\n", "\r" or
// "\n"; the empty lines closing a text show as one line break. A single
// line too long to show is cut as well, and the box then says that the
// whole text is in its details.
FittedMessage FitMessage(const QString& text, const QFont& font, int wrapWidth, int maxHeight);
