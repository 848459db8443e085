#pragma once
// The log grid's sort. Each column sorts by its own style; every key is
// converted once, and a pair where either key does not convert counts as
// equal. That rule is no strict weak ordering, so the standard algorithms may
// not be used with it: a plain stable merge sort of our own keeps equal rows
// in their previous order and never reads outside the rows, whatever the
// cells hold.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// Duration: "h:mm:ss" with any number of hours (elapsed and split times).
enum class LogSortStyle : uint8_t { Alphabetic = 1, Numeric = 2, DateTime = 3, TimeOfDay = 4, Duration = 5 };

// The style a click on a column's title sorts by: columns 0..2 alphabetic,
// 3 date and time, 4 time of day, the others numeric.
LogSortStyle LogSortStyleForColumn(int column);

// A cell converted for its style.
struct LogSortKey {
  bool Valid = false;
  double Number = 0;  // numeric, date and time (days), time of day and duration (seconds)
  QString Text;       // alphabetic
};
LogSortKey MakeLogSortKey(const QString& cell, LogSortStyle style, bool caseSensitive = false);

// -1, 0 or 1; 0 when either key is not valid.
int CompareLogSortKeys(const LogSortKey& a, const LogSortKey& b, LogSortStyle style);

// The new order of the rows whose cells of the sort column are given: entry i
// is the old index of the row that goes to place i. A list of at most one
// cell keeps its order.
QList<int> LogSortOrder(const QStringList& cells, LogSortStyle style, bool ascending, bool caseSensitive = false);
