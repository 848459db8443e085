#pragma once
// The two tables of the HTML export page: the commented points of the loaded
// recording ("Zwischenzeiten") and the tour rating table.

#include <QString>
#include <QStringList>
#include <array>

// The page colours c0..c3 (settings HtmlColors 0..3) as "#rrggbb".
using HtmlPageColours = std::array<QString, 4>;
HtmlPageColours CurrentHtmlPageColours();

// Appends the table of the commented samples (comments of at least two
// characters without "$V" or "$H"; a leading ";" is dropped) with their
// distance, altitude and the ascent gathered since the start. Nothing when no
// sample qualifies.
void WriteSplitTable(QStringList& page, const HtmlPageColours& colours);

// Appends the rating table (region, tour name, distance, ascent, moving time,
// gearing, remark; the "???" cells are the user's to fill in).
void WriteRatingTable(QStringList& page, const HtmlPageColours& colours);
