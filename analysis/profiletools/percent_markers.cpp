/*
 * Holds the marker table's logic apart from any widget: markers become rows of text, which are
 * sorted, shifted and at last converted back. Sorting and shifting touch only the list passed in;
 * the recording changes in WriteBackMarkers alone, after every row taken has converted. Rows count
 * from 0 and markers from 1.
 */
#include "analysis/profiletools/percent_markers.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"

#include <algorithm>

namespace {

bool NumberOf(const QString& text, double& value) { return TryStrToFloat(text.trimmed(), value); }

// y + shift, an empty cell "0", a cell that is no number unchanged.
void ShiftCell(QString& cell, int shift) {
  if (cell.trimmed().isEmpty()) {
    cell = QStringLiteral("0");
    return;
  }
  int y = 0;
  if (TryStrToInt(cell.trimmed(), y)) cell = QString::number(y + shift);
}

}  // namespace

QList<MarkerRow> ReadMarkerRows() {
  QList<MarkerRow> rows;
  if (!Recording) return rows;
  const int count = std::min<int>(MarkerCount, MaxMarkers);
  for (int i = 1; i <= count; ++i)
    rows.append({FormatFloat(QStringLiteral("0.00"), Recording->MarkerDistance[i]),
                 QString::number(Recording->MarkerKind[i]), Recording->MarkerText[i]});
  // Sorts by the formatted text, so distances such as 12.341 and 12.344 count as equal and keep
  // the recording's order.
  SortMarkerRows(rows, MarkerX);
  return rows;
}

void SortMarkerRows(QList<MarkerRow>& rows, int column, bool ascending) {
  // The rows already stand in "Punkt" order, so only descending has work to do.
  if (column == MarkerPoint) {
    if (!ascending) std::reverse(rows.begin(), rows.end());
    return;
  }
  if (column == MarkerText) {
    std::stable_sort(rows.begin(), rows.end(), [ascending](const MarkerRow& a, const MarkerRow& b) {
      const int order = QString::localeAwareCompare(a.Text, b.Text);
      return ascending ? order < 0 : order > 0;
    });
    return;
  }
  const auto cell = [column](const MarkerRow& row) -> const QString& { return column == MarkerX ? row.X : row.Y; };
  // Two texts that are no number compare as equal, which keeps the ordering consistent and their
  // sequence unchanged. Descending turns 5, x, 9 into 9, 5, x.
  std::stable_sort(rows.begin(), rows.end(), [&](const MarkerRow& a, const MarkerRow& b) {
    double x = 0, y = 0;
    const bool xNumber = NumberOf(cell(a), x);
    const bool yNumber = NumberOf(cell(b), y);
    if (xNumber != yNumber) return xNumber;  // numbers first either way
    if (!xNumber) return false;
    return ascending ? x < y : x > y;
  });
}

int FirstRowHeight(const QList<MarkerRow>& rows) {
  int y = 0;
  if (rows.isEmpty() || !TryStrToInt(rows.first().Y.trimmed(), y)) return 0;
  return y;
}

void ShiftHeightsTo(QList<MarkerRow>& rows, int target) {
  if (rows.isEmpty()) return;
  // Worked out before the loop, which changes the first row too. Heights 100 and 120 with target
  // 110 give a shift of 10, hence 110 and 130.
  const int shift = target - FirstRowHeight(rows);
  for (MarkerRow& row : rows) ShiftCell(row.Y, shift);
}

void ShiftHeightsFrom(QList<MarkerRow>& rows, int from, int shift) {
  for (int i = std::max(from, 0); i < rows.size(); ++i) ShiftCell(rows[i].Y, shift);
}

bool RelocateHeights(QList<MarkerRow>& rows, int from, int newValue) {
  if (from < 0 || from >= rows.size()) return false;
  int old = 0;
  if (!TryStrToInt(rows[from].Y.trimmed(), old)) return false;
  ShiftHeightsFrom(rows, from, newValue - old);
  return true;
}

// Needs a loaded recording. Rows beyond MaxMarkers are neither converted nor stored.
MarkerWriteResult WriteBackMarkers(const QList<MarkerRow>& rows) {
  const int n = std::min<int>(int(rows.size()), MaxMarkers);
  // Values are collected here first, so a bad cell in a later row cannot leave the markers half
  // written.
  QList<double> distances;
  QList<int> heights;
  for (int i = 0; i < n; ++i) {
    double x = 0;
    int y = 0;
    if (!NumberOf(rows[i].X, x)) return {i, MarkerX};
    if (!TryStrToInt(rows[i].Y.trimmed(), y)) return {i, MarkerY};
    distances << x;
    heights << y;
  }
  Options.Modified = true;
  if (n > 0) {
    for (int i = 0; i < n; ++i) {
      Recording->MarkerDistance[i + 1] = distances[i];
      Recording->MarkerKind[i + 1] = heights[i];
      Recording->MarkerText[i + 1] = rows[i].Text;
    }
    MarkerCount = uint16_t(n);
    // With all MaxMarkers places in use there is no following text to clear.
    if (n < MaxMarkers) Recording->MarkerText[n + 1].clear();
  } else {
    MarkerCount = 0;
    for (QString& text : Recording->MarkerText) text.clear();
    for (const char* name : {"Prozentwerteliste1", "Prozi", "SpeedItem8"})
      MainWindow().EnableCommand(QLatin1String(name), false);
  }
  return {};
}

QString MarkerConversionMessage(const QList<MarkerRow>& rows, const MarkerWriteResult& result) {
  if (result.Written() || result.Row >= rows.size()) return {};
  const MarkerRow& row = rows[result.Row];
  const bool x = result.Column == MarkerX;
  // The row is counted from 1 to match "Punkt". Cell text and column name go in with one arg call,
  // so a cell containing "%3" is not itself taken for a placeholder.
  return QString::fromUtf8(
             "Zeile %1: \"%2\" ist in der Spalte \"%3\" kein gültiger Wert.\r\n"
             "Es wurde nichts übernommen.")
      .arg(result.Row + 1)
      .arg(x ? row.X : row.Y, x ? QStringLiteral("X-Position") : QStringLiteral("Y-Position"));
}
