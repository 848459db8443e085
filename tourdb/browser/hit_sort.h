#pragma once
// Ordering the browser's search hits by their date, newest first. A hit line
// reads "<profile> / <date> / <d,dd> km / <set>.dat / <k-1>".

#include <QString>
#include <QStringList>

// The date field of a hit line: the text after the first "/" and its blank,
// up to the blank in front of the next "/". Empty when the line has no two
// "/".
QString HitDateText(const QString& line);

// The date of a hit as "dd.mm.yyyy": a date shorter than 10 characters, or
// with a blank as 7th character, gets "19" between its first six and its
// last two characters, so every two-digit year counts as 19yy (01.02.03 is
// 1903). Empty when the text is no date.
QString WidenHitDate(const QString& date);

// -1 when line a is newer than line b (a comes first), 1 when it is older,
// 0 when the dates are equal or either does not convert.
int CompareHitDates(const QString& a, const QString& b);

// Sorts hit lines newest first. Lines that compare equal keep their order
// (the rule is no strict ordering, so this is a plain stable insertion sort
// of its own rather than a library sort).
void SortHitsByDate(QStringList& lines);
