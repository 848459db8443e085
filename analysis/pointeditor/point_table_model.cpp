/*
 * Presents the point table to Qt views, shifted by one row because the headers are not data. Texts
 * are read from the table on demand and no copy is kept, so the table must outlive the model.
 * Typed text comes in through setData, which announces it itself; code that changes the table
 * directly has to call Reload, RowsChanged or CellChanged afterwards, or the views go on showing
 * old texts.
 */
#include "analysis/pointeditor/point_table_model.h"

#include "analysis/pointeditor/point_table.h"

PointTableModel::PointTableModel(PointTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

int PointTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : table_.LastRow(); }

int PointTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kPointColumnCount; }

QVariant PointTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const QString& text = table_.Cell(TableRow(index), index.column());
  // The snapshot column shows a picture; the hint names its path.
  if (role == Qt::ToolTipRole) return index.column() == ColSnapshot && !text.isEmpty() ? QVariant(text) : QVariant();
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return text;
}

bool PointTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const int row = TableRow(index);
  const QString text = value.toString();
  // Unchanged text counts as success but raises neither the signal nor CellEdited, so closing a
  // cell editor without a change sets nothing off.
  if (table_.Cell(row, index.column()) == text) return true;
  table_.SetCell(row, index.column(), text);
  emit dataChanged(index, index);
  // Runs after the text is stored and announced, so the handler already reads the new value from
  // the table.
  if (CellEdited) CellEdited(row, index.column());
  return true;
}

QVariant PointTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section == ColSnapshot)
    return QStringLiteral("Snapshotübersicht öffnen mit Mausklick (CTRL/S)");
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return table_.Cell(0, section);
  return section + 1;
}

Qt::ItemFlags PointTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() >= kFixedPointColumns) flags |= Qt::ItemIsEditable;
  return flags;
}

void PointTableModel::Reload() {
  beginResetModel();
  endResetModel();
}

void PointTableModel::RowsChanged(int firstRow, int lastRow) {
  // Without rows the upper limit below would be -1, under the lower limit 0, which qBound does not
  // allow.
  if (rowCount() == 0) return;
  // Limits are clamped, not rejected: with 10 data rows, RowsChanged(0, 99) announces model rows 0
  // to 9.
  const int first = qBound(0, firstRow - 1, rowCount() - 1);
  const int last = qBound(0, lastRow - 1, rowCount() - 1);
  emit dataChanged(index(first, 0), index(last, kPointColumnCount - 1));
}

void PointTableModel::CellChanged(int row, int column) {
  if (row < 1 || row > rowCount()) return;
  const QModelIndex cell = index(row - 1, column);
  emit dataChanged(cell, cell);
}
