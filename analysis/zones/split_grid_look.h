#pragma once
// The split table's own look: the header pictures from the main window's
// symbol list (picture 42 over the heart rate, 15 over the times and
// distances, 9 over the slope), drawn at the cell's left + 2 beside the
// blanks that lead those header texts; and a tint of R 246, G 247, B 197 in
// every even data row (counting the header as row 0) that is not selected,
// its text at left + 2, top + 4.

#include <QColor>
#include <QHeaderView>
#include <QImage>
#include <QStyledItemDelegate>

#include <map>

inline const QColor kSplitRowTint(246, 247, 197);

class SplitHeaderView : public QHeaderView {
 public:
  // Pictures of the symbol list; a picture missing there is left out.
  SplitHeaderView(const QVector<QImage>& symbols, QWidget* parent);

  // The picture a column shows and its top offset in the cell.
  struct HeaderPicture {
    QImage Picture;
    int Top = 4;
  };
  const std::map<int, HeaderPicture>& Pictures() const { return pictures_; }

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  std::map<int, HeaderPicture> pictures_;
};

class SplitRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
