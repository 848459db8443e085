#include "analysis/zones/split_grid_look.h"

#include "render/render_context.h"

#include <QPainter>

SplitHeaderView::SplitHeaderView(const QVector<QImage>& symbols, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
  // The heart at the heart rate, the flag at the times and distances, the
  // slope sign (one pixel lower) at the slope.
  const struct { int column, picture, top; } places[] = {{3, 42, 4}, {1, 15, 4}, {6, 15, 4}, {8, 15, 4}, {11, 9, 5}};
  for (const auto& p : places) {
    const QImage picture = RenderContext::ListPicture(symbols, p.picture);
    if (!picture.isNull()) pictures_[p.column] = {picture, p.top};
  }
}

void SplitHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
  const auto found = pictures_.find(logicalIndex);
  if (found == pictures_.end()) return;
  painter->save();
  painter->setClipRect(rect);
  painter->drawImage(QPoint(rect.left() + 2, rect.top() + found->second.Top), found->second.Picture);
  painter->restore();
}

void SplitRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Row index 1 is grid row 2: the even grid rows are the odd indexes.
  const bool tinted = index.row() % 2 == 1 && !option.state.testFlag(QStyle::State_Selected);
  if (!tinted) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  painter->save();
  painter->fillRect(option.rect, kSplitRowTint);
  painter->setPen(option.palette.color(QPalette::Text));
  painter->setFont(option.font);
  const QRect text = option.rect.adjusted(2, 4, 0, 0);
  painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
  painter->restore();
}
