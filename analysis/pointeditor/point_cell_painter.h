#pragma once
// Drawing of the point editor's grid (PunktelistDrawCell): the data cells by
// their CellLook through an item delegate, the header through a header view.
// Both ask the editor for the current look settings.

#include "analysis/pointeditor/cell_look.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <functional>

class PointTable;

using CellLookSettingsSource = std::function<CellLookSettings()>;

// The picture of point symbol number: 1..42 from the built-in symbols
// (ImageList1), 43 and above the user symbols (imgBen); null for others.
QImage PointSymbolPicture(int number);

// Draws a cell's look into rect: background, picture, then the text.
void PaintCellLook(QPainter& painter, const QRect& rect, const CellLook& look, const QString& text, const QFont& font);

class PointCellDelegate : public QStyledItemDelegate {
 public:
  PointCellDelegate(const PointTable& table, CellLookSettingsSource settings, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Every editor the delegate makes, with the cell it edits; the editor
  // window watches their keys.
  std::function<void(QWidget* editor, const QModelIndex& index)> EditorCreated;

 private:
  const PointTable& table_;
  CellLookSettingsSource settings_;
};

class PointHeaderView : public QHeaderView {
 public:
  PointHeaderView(CellLookSettingsSource settings, QWidget* parent = nullptr);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  CellLookSettingsSource settings_;
};

// The items of the pop-up list ComboBox1 (ComboBox1DrawItem): in the symbol
// column the symbol's picture on silver, in the surface column the surface's
// name on its colour. Column() names the column the list is open for.
class ComboItemPainter : public QStyledItemDelegate {
 public:
  ComboItemPainter(std::function<int()> column, QObject* parent = nullptr);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  std::function<int()> column_;
};

// The pop-up list; its drop-down may be taken over (the snapshot column
// opens the picture chooser instead).
class PointComboBox : public QComboBox {
 public:
  explicit PointComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
  void showPopup() override;
  // True when it did the drop-down's work itself.
  std::function<bool()> DropDown;
};
