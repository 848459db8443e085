#pragma once
// A tree over a model that changes in the background (a file-system model
// reads and watches folders): rows that appear or vanish above the view
// would shift every row the user sees, so that a click lands a row or two
// off. The tree keeps the rows in view where they are: the current row when
// it is in view, else the top row stays at its place on the screen. While
// the program has just moved to a row (and the user has not scrolled since),
// a current row out of view is scrolled into it instead.

#include <QAbstractItemView>
#include <QObject>
#include <QPersistentModelIndex>

class QTreeView;

class SteadyTreeRows : public QObject {
 public:
  // Gives the tree its model (instead of QTreeView::setModel) and watches it.
  SteadyTreeRows(QTreeView* tree, QAbstractItemModel* model,
                 QAbstractItemView::ScrollHint followHint = QAbstractItemView::EnsureVisible);

  // The program has moved to the current row: it is brought into view as
  // rows arrive, until the user scrolls himself.
  void FollowCurrent() { follow_ = true; }
  bool Following() const { return follow_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Remember();
  void Restore();

  QTreeView* tree_;
  QObject* viewport_ = nullptr;
  QAbstractItemView::ScrollHint followHint_;
  QPersistentModelIndex anchor_;
  int anchorTop_ = 0;
  bool pending_ = false;
  bool followAfter_ = false;
  bool follow_ = false;
};
