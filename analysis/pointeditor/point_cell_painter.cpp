/*
 * Draws the editor's cells, header and drop-down items. Table cells and header sections share one
 * path: the cell-look rules give a CellLook, and PaintCellLook paints it. The settings are fetched
 * through a callback at each paint, so a change shows at the next repaint. Drop-down items are
 * painted separately, with colours and pictures chosen by the column that another callback names.
 */
#include "analysis/pointeditor/point_cell_painter.h"

#include "analysis/pointeditor/point_table.h"
#include "analysis/pointeditor/point_table_model.h"
#include "model/options.h"
#include "model/user_symbols.h"
#include "render/image_lists.h"
#include "render/render_context.h"

#include <QPainter>

// Built-in numbers 1 to 42 map to list index 0 to 41, user numbers from 43 on to index 0 on: 50 is
// user index 7. Zero and below give a null image, so callers test before drawing.
QImage PointSymbolPicture(int number) {
  if (number >= 1 && number <= 42) return RenderContext::ListPicture(BuiltInSymbolList(), number - 1);
  return number > 42 ? imgBen.Symbol(number - 43) : QImage();
}

// Layers go from the background through symbol and glyph to the text, so a later one covers an
// earlier one. save and restore keep font, pen and clip from leaking into the next cell.
void PaintCellLook(QPainter& painter, const QRect& rect, const CellLook& look, const QString& text, const QFont& font) {
  painter.save();
  painter.fillRect(rect, look.Background);
  if (look.Symbol > 0) {
    const QImage symbol = PointSymbolPicture(look.Symbol);
    if (!symbol.isNull()) painter.drawImage(rect.topLeft(), symbol);
  }
  if (look.Glyph >= 0) {
    const QImage glyph = RenderContext::ListPicture(GlyphList(), look.Glyph);
    if (!glyph.isNull()) painter.drawImage(rect.topLeft() + QPoint(look.GlyphX, look.GlyphY), glyph);
  }
  if (look.DrawText && !text.isEmpty()) {
    QFont shown = font;
    shown.setItalic(look.Italic);
    painter.setFont(shown);
    painter.setPen(look.Text);
    const QRect textRect = rect.adjusted(look.TextIndent, 1, 0, 0);
    painter.setClipRect(rect);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
  painter.restore();
}

PointCellDelegate::PointCellDelegate(const PointTable& table, CellLookSettingsSource settings, QObject* parent)
    : QStyledItemDelegate(parent), table_(table), settings_(std::move(settings)) {}

void PointCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int row = PointTableModel::TableRow(index);
  const CellLookSettings settings = settings_();
  CellLook look = DataCellLook(table_, row, index.column(), settings);
  // Selected cells keep the grid's highlight where no colour of their own
  // covers it.
  if ((option.state & QStyle::State_Selected) && look.Background == settings.Background) {
    look.Background = option.palette.color(QPalette::Highlight);
    look.Text = option.palette.color(QPalette::HighlightedText);
  }
  PaintCellLook(*painter, option.rect, look, table_.Cell(row, index.column()), option.font);
}

QWidget* PointCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
  // The hook runs once the base class has built the editor, so it can adjust the finished widget;
  // a null editor is not reported.
  if (editor && EditorCreated) EditorCreated(editor, index);
  return editor;
}

PointHeaderView::PointHeaderView(CellLookSettingsSource settings, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), settings_(std::move(settings)) {
  // A header view built on its own does not accept clicks until this is set.
  setSectionsClickable(true);
  setHighlightSections(false);
}

void PointHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  const CellLook look = HeaderCellLook(logicalIndex, settings_());
  const QString text =
      model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
  PaintCellLook(*painter, rect, look, text, font());
}

ComboItemPainter::ComboItemPainter(std::function<int()> column, QObject* parent)
    : QStyledItemDelegate(parent), column_(std::move(column)) {}

void ComboItemPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Without a callback, -1 matches no special column and the item gets the standard look.
  const int column = column_ ? column_() : -1;
  const int item = index.row();
  if (column == ColSymbol) {
    painter->fillRect(option.rect, QColor(192, 192, 192));
    // Item 0 shows symbol 1, as symbol numbers start at 1.
    const QImage symbol = PointSymbolPicture(item + 1);
    if (!symbol.isNull()) painter->drawImage(option.rect.topLeft(), symbol);
    painter->setPen(Qt::black);
    painter->drawText(option.rect.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
    return;
  }
  if (column == ColSurface && item >= 0 && item <= 3) {
    // Items count from 0 but surfaces from 1: item 2 takes colour slot 3 and name index 2.
    const QColor background = SettingsSurfaceColours()[item + 1];
    painter->fillRect(option.rect, background);
    painter->setPen(background == QColor(0, 0, 0) ? QColor(255, 255, 255) : option.palette.color(QPalette::WindowText));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(7);
    painter->setFont(font);
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, Options.SurfaceNames[item]);
    return;
  }
  QStyledItemDelegate::paint(painter, option, index);
}

void PointComboBox::showPopup() {
  // A DropDown that returns true has dealt with the request, so the list stays closed; false or no
  // callback opens it as usual.
  if (DropDown && DropDown()) return;
  QComboBox::showPopup();
}
