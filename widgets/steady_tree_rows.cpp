#include "widgets/steady_tree_rows.h"

#include <QEvent>
#include <QScrollBar>
#include <QTreeView>

SteadyTreeRows::SteadyTreeRows(QTreeView* tree, QAbstractItemModel* model, QAbstractItemView::ScrollHint followHint)
    : QObject(tree), tree_(tree), followHint_(followHint) {
  // Where the rows stand is read before the tree hears of a change (it drops
  // its laid-out rows when rows are about to go), and restored after the
  // tree has laid them out anew: the tree's own slots come between, as it
  // connects to the model when it gets it.
  connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { Remember(); });
  connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { Remember(); });
  connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { Remember(); });
  tree->setModel(model);
  connect(model, &QAbstractItemModel::rowsInserted, this, [this] { Restore(); });
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { Restore(); });
  connect(model, &QAbstractItemModel::layoutChanged, this, [this] { Restore(); });
  // The user scrolling himself ends the following.
  connect(tree->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { follow_ = false; });
  viewport_ = tree->viewport();
  viewport_->installEventFilter(this);
}

bool SteadyTreeRows::eventFilter(QObject* watched, QEvent* event) {
  // The viewport is an older child of the tree than this watcher: as the
  // tree is destroyed, it dies first and sends its last events through here,
  // when the tree can no longer be asked for anything. Only the pointer kept
  // is compared.
  if (event->type() == QEvent::Wheel && watched == viewport_) follow_ = false;
  return false;
}

void SteadyTreeRows::Remember() {
  if (pending_) return;
  pending_ = true;
  followAfter_ = false;
  anchor_ = QPersistentModelIndex();
  const QRect view = tree_->viewport()->rect();
  const QModelIndex current = tree_->currentIndex();
  const QRect currentRow = current.isValid() ? tree_->visualRect(current) : QRect();
  if (currentRow.isValid() && view.intersects(currentRow)) {
    anchor_ = current;
    anchorTop_ = currentRow.top();
  } else if (follow_ && current.isValid()) {
    followAfter_ = true;
  } else {
    const QModelIndex top = tree_->indexAt(QPoint(view.left() + 1, view.top() + 1));
    if (top.isValid()) {
      anchor_ = top.siblingAtColumn(0);
      anchorTop_ = tree_->visualRect(anchor_).top();
    }
  }
}

void SteadyTreeRows::Restore() {
  if (!pending_) return;
  pending_ = false;
  if (followAfter_) {
    const QModelIndex current = tree_->currentIndex();
    if (current.isValid()) tree_->scrollTo(current, followHint_);
    return;
  }
  if (!anchor_.isValid()) return;
  // visualRect lays the changed rows out first.
  const QRect row = tree_->visualRect(anchor_);
  if (!row.isValid()) return;
  const int shift = row.top() - anchorTop_;
  if (shift == 0) return;
  QScrollBar* bar = tree_->verticalScrollBar();
  if (tree_->verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
    bar->setValue(bar->value() + shift);
  } else {
    const int rowHeight = std::max(row.height(), 1);
    bar->setValue(bar->value() + (shift + (shift > 0 ? rowHeight / 2 : -rowHeight / 2)) / rowHeight);
  }
}
