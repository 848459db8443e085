#include "analysis/pointeditor/point_grid_view.h"

#include <QScrollBar>

void PointGridView::ScrollRowToTop(int row) {
  if (!model() || row < 0 || row >= model()->rowCount()) return;
  reachableTop_ = row;
  updateGeometries();
  verticalScrollBar()->setValue(row);
}

void PointGridView::updateGeometries() {
  QScrollBar* bar = verticalScrollBar();
  const int value = bar->value();
  QTableView::updateGeometries();
  if (verticalScrollMode() != ScrollPerItem || !model()) return;
  const int top = qMin(reachableTop_, model()->rowCount() - 1);
  // One step beyond: at the scroll bar's maximum the view shows the last
  // page instead of the row.
  if (top > 0 && bar->maximum() <= top) bar->setMaximum(top + 1);
  // The narrower range of the base class may have pulled the row back.
  if (value != bar->value() && value <= top) bar->setValue(value);
}
