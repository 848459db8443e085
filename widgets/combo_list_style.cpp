#include "widgets/combo_list_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QStyleOptionComboBox>

#include <algorithm>

ComboListStyle::ComboListStyle(const QString& key) : QProxyStyle(key.isEmpty() ? QApplication::style()->name() : key) {}

int ComboListStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const {
  if (hint == SH_ComboBox_Popup) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect ComboListStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                     const QWidget* widget) const {
  QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
  if (control == CC_ComboBox && part == SC_ComboBoxListBoxPopup)
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
      int width = ComboListWidth(*combo);
      // No wider than the screen leaves right of the box: a list wider than
      // the screen would be moved to the screen's left edge, away from its
      // box. Its widest items are then shortened in their middle.
      if (const QScreen* screen = combo->screen()) {
        const int room = screen->availableGeometry().right() - combo->mapToGlobal(rect.topLeft()).x() + 1;
        width = std::min(width, room);
      }
      rect.setWidth(std::max(rect.width(), width));
    }
  return rect;
}

int ComboListWidth(const QComboBox& combo) {
  // As wide as a box that shows the widest item whole, the list's scroll bar
  // beside it: the room the style's in-place pop-up gave each item.
  const QFontMetrics metrics(combo.view() ? combo.view()->font() : combo.font());
  int widestText = 0;
  bool pictures = false;
  for (int row = 0; row < combo.count(); ++row) {
    widestText = std::max(widestText, metrics.horizontalAdvance(combo.itemText(row)));
    pictures = pictures || !combo.itemIcon(row).isNull();
  }
  const int picture = pictures ? combo.iconSize().width() + 4 : 0;
  QStyleOptionComboBox option;
  option.initFrom(&combo);
  option.editable = combo.isEditable();
  option.iconSize = combo.iconSize();
  const QStyle* style = combo.style();
  int width =
      style->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widestText + picture, metrics.height()), &combo)
          .width();
  if (const QAbstractItemView* view = combo.view()) {
    // The delegate's own measure where it asks for more (pictures drawn by it).
    width = std::max(width, view->sizeHintForColumn(combo.modelColumn()) +
                                2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    if (combo.count() > combo.maxVisibleItems())
      width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  }
  return width;
}

void InstallComboListStyle() {
  if (qobject_cast<ComboListStyle*>(QApplication::style())) return;
  QApplication::setStyle(new ComboListStyle);
}
