#pragma once
// The point editor's table as a model for its grid Punktelist: model row i is
// table row i + 1, the headers are table row 0. Columns 0..2 are not edited
// in place.

#include <QAbstractTableModel>

#include <functional>

class PointTable;

class PointTableModel : public QAbstractTableModel {
 public:
  explicit PointTableModel(PointTable& table, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // After an operation changed the table: the whole table anew (rows added
  // or removed), or the texts of table rows first..last.
  void Reload();
  void RowsChanged(int firstRow, int lastRow);
  // One cell's text changed: a cell being edited elsewhere in its row keeps
  // what the user is typing.
  void CellChanged(int row, int column);

  // Called after the user typed a cell (table row, column).
  std::function<void(int row, int column)> CellEdited;

  // Table row of a model index and back.
  static int TableRow(const QModelIndex& index) { return index.row() + 1; }

 private:
  PointTable& table_;
};
