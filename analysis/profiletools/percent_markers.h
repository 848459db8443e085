#pragma once
// The percent-marker editor's table: the markers of the loaded recording as
// rows of texts, the shifts of their heights and the write-back. Pure
// functions of the rows (the write-back writes the recording's markers).

#include <QList>
#include <QString>

struct MarkerRow {
  QString X;     // "X-Position", km "0.00"
  QString Y;     // "Y-Position", m
  QString Text;  // "%-Wert"
};

// Columns of the table; 0 is "Punkt", the row number.
enum MarkerColumn { MarkerPoint = 0, MarkerX = 1, MarkerY = 2, MarkerText = 3 };

// The markers 1..MarkerCount of Recording, sorted numerically by distance.
QList<MarkerRow> ReadMarkerRows();

// Sorts by a column: numerically ("Punkt" by the present order, X and Y by
// value, texts that are no number after the numbers), "%-Wert" as text.
void SortMarkerRows(QList<MarkerRow>& rows, int column, bool ascending = true);

// The "Y-Position" of the first row as a number; 0 when there is none or it
// is no number.
int FirstRowHeight(const QList<MarkerRow>& rows);

// Quick adjust: every height y becomes target + y - (first row's height), so
// that the first row stands at target; an empty cell becomes "0", a cell that
// is no number stays.
void ShiftHeightsTo(QList<MarkerRow>& rows, int target);

// Every height from row `from` (0-based) to the last moves by shift; an
// empty cell becomes "0", a cell that is no number stays.
void ShiftHeightsFrom(QList<MarkerRow>& rows, int from, int shift);

// Relocating from row `from` (0-based): every row from it to the last moves
// by newValue minus that row's height (an empty cell becomes "0"). False,
// with nothing changed, when the row has no numeric height.
bool RelocateHeights(QList<MarkerRow>& rows, int from, int newValue);

// The result of a write-back: Row is -1 when written, otherwise the 0-based
// row whose Column did not convert (nothing was written then).
struct MarkerWriteResult {
  int Row = -1;
  int Column = MarkerX;
  bool Written() const { return Row < 0; }
};

// Converts every row first; when all convert they become markers 1..n in
// table order, MarkerCount := n, the text after them is cleared and the
// profile is marked modified. With no rows every marker text is cleared and
// the commands "Prozentwerteliste1", "Prozi" and "SpeedItem8" are disabled.
MarkerWriteResult WriteBackMarkers(const QList<MarkerRow>& rows);

// The message for a row that did not convert.
QString MarkerConversionMessage(const QList<MarkerRow>& rows, const MarkerWriteResult& result);
