#pragma once
// The point editor's grid Punktelist: a table view whose top row can be set
// to any row, as a search or jump asks, even while every row fits on the
// page (a plain view scrolls no further than the last page).

#include <QTableView>

class PointGridView : public QTableView {
 public:
  explicit PointGridView(QWidget* parent = nullptr) : QTableView(parent) {}

  // Puts row (0-based) at the top; the view may scroll that far from now on.
  void ScrollRowToTop(int row);

 protected:
  void updateGeometries() override;

 private:
  int reachableTop_ = 0;
};
