// A tree whose rows change in the background keeps the rows the user sees
// in place, follows the program's current row until the user scrolls, and
// closes without asking the dying tree anything (the sanitizer build of the
// test run reports any such call).

#include "widgets/steady_tree_rows.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <memory>

namespace {

std::unique_ptr<QStandardItemModel> NumberedRows(int count) {
  auto model = std::make_unique<QStandardItemModel>();
  for (int i = 0; i < count; ++i) model->appendRow(new QStandardItem(QString("Ordner %1").arg(i)));
  return model;
}

void TurnWheel(QWidget* viewport) {
  const QPointF at(5, 5);
  QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &wheel);
}

}  // namespace

TEST(SteadyTreeRowsTest, RowsInsertedAboveLeaveTheCurrentRowInItsPlace) {
  auto model = NumberedRows(200);
  QTreeView tree;
  tree.resize(240, 200);
  auto* rows = new SteadyTreeRows(&tree, model.get());
  (void)rows;
  tree.show();
  const QModelIndex current = model->index(60, 0);
  tree.setCurrentIndex(current);
  tree.scrollTo(current, QAbstractItemView::PositionAtCenter);
  const int before = tree.visualRect(current).top();
  ASSERT_TRUE(tree.viewport()->rect().contains(tree.visualRect(current).center()));

  for (int i = 0; i < 5; ++i) model->insertRow(0, new QStandardItem(QString("Neu %1").arg(i)));

  const QModelIndex moved = model->index(65, 0);
  EXPECT_EQ(moved.data().toString(), "Ordner 60");
  EXPECT_EQ(tree.visualRect(moved).top(), before);
}

TEST(SteadyTreeRowsTest, TheWheelEndsFollowingAndTheShownTreeClosesCleanly) {
  auto model = NumberedRows(200);
  auto* tree = new QTreeView;
  tree->resize(240, 200);
  auto* rows = new SteadyTreeRows(tree, model.get());
  tree->show();
  rows->FollowCurrent();
  ASSERT_TRUE(rows->Following());

  TurnWheel(tree->viewport());
  EXPECT_FALSE(rows->Following());

  // Shown, the viewport still gets its last events as the tree goes.
  delete tree;
  model->insertRow(0, new QStandardItem("nach dem Schließen"));
  EXPECT_EQ(model->rowCount(), 201);
}
