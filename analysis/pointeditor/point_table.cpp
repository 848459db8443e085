/*
 * Holds the editor's cell texts together with the data that has to travel with a row when others
 * are inserted or removed. The constructor creates row 0 from the header texts, and inserting or
 * removing rows leaves it in place. Reads outside the table give an empty text, false or -1, and
 * writes there are dropped, so a caller can probe a neighbour row without a bounds check of its
 * own.
 */
#include "analysis/pointeditor/point_table.h"

#include <algorithm>

const std::array<QString, kPointColumnCount>& PointColumnHeaders() {
  static const std::array<QString, kPointColumnCount> headers = {
      QStringLiteral("Punkt"), QStringLiteral("%"),        QStringLiteral("P/Min"), QStringLiteral("km/h"),
      QStringLiteral("km"),    QStringLiteral("Höhe"),     QStringLiteral("Bel"),   QStringLiteral("Img"),
      QStringLiteral("S."),    QStringLiteral("Kommentar")};
  return headers;
}

PointTable::PointTable() : rows_(1) { rows_[0].Cells = PointColumnHeaders(); }

void PointTable::SetRowCount(int count) { rows_.resize(std::max(1, count)); }

// The result refers into rows_, so a later InsertRow, RemoveRows or SetRowCount can leave it
// dangling; copy the text before changing the rows.
const QString& PointTable::Cell(int row, int column) const {
  static const QString empty;
  if (!Inside(row) || column < 0 || column >= kPointColumnCount) return empty;
  return rows_[row].Cells[column];
}

void PointTable::SetCell(int row, int column, const QString& text) {
  if (!Inside(row) || column < 0 || column >= kPointColumnCount) return;
  rows_[row].Cells[column] = text;
}

bool PointTable::HasTrackLine(int row) const { return Inside(row) && rows_[row].HasTrackLine; }

const QString& PointTable::TrackLine(int row) const {
  static const QString empty;
  return HasTrackLine(row) ? rows_[row].TrackLine : empty;
}

void PointTable::SetTrackLine(int row, const QString& line) {
  if (!Inside(row) || row == 0) return;
  rows_[row].TrackLine = line;
  // The flag is kept apart from the text, so a row given an empty line still counts as carrying
  // one.
  rows_[row].HasTrackLine = true;
}

void PointTable::ClearTrackLine(int row) {
  if (!Inside(row)) return;
  rows_[row].TrackLine.clear();
  rows_[row].HasTrackLine = false;
}

int PointTable::Origin(int row) const { return Inside(row) ? rows_[row].Origin : -1; }

bool PointTable::OwnsTime(int row) const { return Inside(row) && rows_[row].OwnsTime; }

void PointTable::SetOrigin(int row, int sample, bool ownsTime) {
  if (!Inside(row) || row == 0) return;
  rows_[row].Origin = sample;
  // A negative sample means no origin, so SetOrigin(5, -1, true) still stores false here.
  rows_[row].OwnsTime = sample >= 0 && ownsTime;
}

bool PointTable::Inserted(int row) const { return Inside(row) && rows_[row].Inserted; }

void PointTable::SetInserted(int row, bool inserted) {
  if (!Inside(row) || row == 0) return;
  rows_[row].Inserted = inserted;
}

void PointTable::InsertRow(int row) {
  if (row < 1 || row > RowCount()) return;
  rows_.insert(rows_.begin() + row, Row());
}

void PointTable::RemoveRows(int first, int count) {
  if (first < 1 || count <= 0 || first >= RowCount()) return;
  // The end is exclusive and cut at the table's end: with 10 rows, first 8 and count 5 remove rows
  // 8 and 9.
  const int last = std::min(RowCount(), first + count);
  rows_.erase(rows_.begin() + first, rows_.begin() + last);
}
