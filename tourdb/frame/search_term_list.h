#pragma once
// The recent search terms of the tour browser, kept in "Trailvex.sul" in the
// base folder: plain Windows-1252 text, one term a line, CR LF, the most
// recently used term first, at most 20 terms.

#include <QString>
#include <QStringList>

inline constexpr int kMaxSearchTerms = 20;
inline constexpr int kMinSearchTermLength = 3;  // shorter terms are not kept

// BaseFolder + "Trailvex.sul" (a separator added when missing); empty without
// a base folder.
QString SearchTermListPath(const QString& baseFolder);

// The terms of the file in file order, blank lines left out, at most 20.
// A missing or unreadable file gives an empty list.
QStringList LoadSearchTerms(const QString& path);

// Writes the list whole and atomically (at most the first 20 terms). False
// when the file could not be written (error, when given, says why).
bool SaveSearchTerms(const QString& path, const QStringList& terms, QString* error = nullptr);

// A term of more than 2 characters moves to the top (its older entry,
// compared without regard to case, goes) and the list is cut to 20 terms.
// Shorter terms, and texts holding a line break, leave the list alone.
// True when the list changed.
bool AddSearchTerm(QStringList& terms, const QString& term);
