#pragma once
// The part of a text a picture can show. A label may be as long as a file
// allows (a waypoint named with 100,000 characters); laying all of it out
// costs its whole length at every drawing, though no more than a picture's
// width of it can ever be seen. So a text is laid out up to the first
// characters that reach beyond the picture, and no further: what shows is
// the same, and it costs what it shows.

#include <QString>

class QFontMetrics;

// Texts up to this many characters are taken whole: measuring them costs
// no more than finding where to cut them.
inline constexpr qsizetype kTextWholeChars = 64;

// The start of Text whose advance in Metrics' font exceeds Reach pixels,
// ended after a whole character; Text itself when all of it is no wider.
// A text whose start could be shown by characters laid out after it stays
// whole: one with right-to-left characters (or directional marks) in that
// start, or whose direction the rest decides (no left-to-right letter in
// the start before a right-to-left one further on).
QString TextWithinReach(const QString& text, const QFontMetrics& metrics, int reach);
