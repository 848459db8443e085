#pragma once
// Whether a control shows its whole caption: the text, measured with the
// control's own font, against the room the style gives it inside the
// control (a push button's contents less its picture and menu arrow, a
// check box's or radio button's text area, a label's contents rect, a tab's
// text rect). A word-wrapped label fits when its wrapped lines fit its
// height; a text the program shortened itself ("…") fits by its shortened
// form, which is what the control holds.

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionTab>
#include <QStyleOptionToolButton>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace screen {

// The caption as shown: "&&" is one ampersand, "&x" shows x (underlined).
inline QString WithoutMnemonic(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// The widest line of text and the height of all its lines.
inline QSize TextExtent(const QFontMetrics& metrics, const QString& text) {
  return metrics.size(Qt::TextShowMnemonic | Qt::TextExpandTabs, text);
}

// One cut caption: what the control shows, what it needs, what it has.
struct CutCaption {
  QString Text;
  QSize Needed;
  QSize Room;
};

// The push button's, check box's or radio button's label room and need.
inline std::optional<CutCaption> CutButtonCaption(QAbstractButton* button) {
  if (button->text().isEmpty()) return std::nullopt;
  QStyle* style = button->style();
  const QFontMetrics metrics = button->fontMetrics();
  QSize needed = TextExtent(metrics, button->text());
  QRect room;
  if (auto* push = qobject_cast<QPushButton*>(button)) {
    QStyleOptionButton option;
    option.initFrom(push);
    option.features = QStyleOptionButton::None;
    if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
    if (push->menu()) option.features |= QStyleOptionButton::HasMenu;
    if (push->autoDefault() || push->isDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    option.text = push->text();
    option.icon = push->icon();
    option.iconSize = push->iconSize();
    room = style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    // The picture goes beside the text, the menu arrow at the right.
    if (!push->icon().isNull()) needed.rwidth() += push->iconSize().width() + 4;
    if (push->menu()) needed.rwidth() += style->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, push);
  } else if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button)) {
    const bool check = qobject_cast<QCheckBox*>(button);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    room = style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option,
                                 button);
    if (!button->icon().isNull()) needed.rwidth() += button->iconSize().width() + 4;
  } else if (auto* tool = qobject_cast<QToolButton*>(button)) {
    // The label lies inside the button's frame, beside or under its picture;
    // a menu's small arrow is drawn in a corner over it, a split button's
    // menu part lies beside it.
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) return std::nullopt;
    if (tool->arrowType() != Qt::NoArrow) return std::nullopt;
    QStyleOptionToolButton option;
    option.initFrom(tool);
    option.subControls = QStyle::SC_ToolButton;
    if (tool->menu() || tool->popupMode() == QToolButton::MenuButtonPopup) {
      option.subControls |= QStyle::SC_ToolButtonMenu;
      option.features |= QStyleOptionToolButton::Menu;
      if (tool->popupMode() != QToolButton::MenuButtonPopup) option.features |= QStyleOptionToolButton::HasMenu;
    }
    if (tool->popupMode() == QToolButton::MenuButtonPopup) option.features |= QStyleOptionToolButton::MenuButtonPopup;
    option.text = tool->text();
    option.icon = tool->icon();
    option.iconSize = tool->iconSize();
    option.toolButtonStyle = tool->toolButtonStyle();
    option.font = tool->font();
    const int frame = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, tool);
    room = style->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, tool)
               .adjusted(frame, frame, -frame, -frame);
    if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
      needed.rwidth() += tool->iconSize().width() + 4;
    if (!tool->icon().isNull() && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
      needed.rheight() += tool->iconSize().height();
  } else {
    return std::nullopt;
  }
  if (needed.width() <= room.width() && needed.height() <= room.height()) return std::nullopt;
  return CutCaption{WithoutMnemonic(button->text()), needed, room.size()};
}

inline bool RichLabel(const QLabel* label) {
  return label->textFormat() == Qt::RichText ||
         (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

inline std::optional<CutCaption> CutLabelCaption(QLabel* label) {
  if (label->text().isEmpty() || !label->pixmap().isNull()) return std::nullopt;
  QRect room = label->contentsRect();
  const int margin = label->margin();
  room.adjust(margin, margin, -margin, -margin);
  if (label->indent() > 0) {
    if (label->alignment() & (Qt::AlignLeft | Qt::AlignRight)) room.setWidth(room.width() - label->indent());
    if (label->alignment() & (Qt::AlignTop | Qt::AlignBottom)) room.setHeight(room.height() - label->indent());
  }
  QString shown = label->text();
  QSize needed;
  if (RichLabel(label)) {
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(shown);
    if (label->wordWrap()) document.setTextWidth(room.width());
    needed = QSize(int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
    shown = document.toPlainText();
  } else {
    // Without a buddy the label shows its ampersands as they are.
    if (label->buddy()) shown = WithoutMnemonic(shown);
    const QFontMetrics metrics = label->fontMetrics();
    if (label->wordWrap())
      needed = metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | Qt::TextExpandTabs, shown)
                   .size();
    else
      needed = TextExtent(metrics, shown);
  }
  if (needed.width() <= room.width() && needed.height() <= room.height()) return std::nullopt;
  return CutCaption{shown, needed, room.size()};
}

// The tabs of a tab bar whose caption its tab cuts (or shortens).
inline QList<CutCaption> CutTabCaptions(QTabBar* bar) {
  QList<CutCaption> cut;
  const QFontMetrics metrics = bar->fontMetrics();
  const bool vertical = bar->shape() == QTabBar::RoundedEast || bar->shape() == QTabBar::RoundedWest ||
                        bar->shape() == QTabBar::TriangularEast || bar->shape() == QTabBar::TriangularWest;
  for (int i = 0; i < bar->count(); ++i) {
    if (!bar->isTabVisible(i) || bar->tabText(i).isEmpty()) continue;
    QStyleOptionTab option;
    option.initFrom(bar);
    option.rect = bar->tabRect(i);
    option.text = bar->tabText(i);
    option.shape = bar->shape();
    option.icon = bar->tabIcon(i);
    option.iconSize = bar->iconSize();
    if (QWidget* left = bar->tabButton(i, QTabBar::LeftSide)) option.leftButtonSize = left->size();
    if (QWidget* right = bar->tabButton(i, QTabBar::RightSide)) option.rightButtonSize = right->size();
    const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
    const QSize needed = TextExtent(metrics, bar->tabText(i));
    const int length = vertical ? room.height() : room.width();
    if (needed.width() <= length) continue;
    cut << CutCaption{WithoutMnemonic(bar->tabText(i)), needed, room.size()};
  }
  return cut;
}

// ---- Items: combo boxes, item views and their headers --------------------

// What a combo box needs to show text (with its picture) whole, by the rule
// Qt widens a combo box's list with.
inline int ComboWidthFor(QComboBox* combo, const QString& text, bool withIcon) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = combo->isEditable();
  option.frame = combo->hasFrame();
  option.iconSize = combo->iconSize();
  int width = combo->fontMetrics().horizontalAdvance(text);
  if (withIcon) width += combo->iconSize().width() + 4;
  return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(width, 0), combo).width();
}

// The items of a combo box its box or its list cuts: the box shows the
// current item in the box's width (by the rule Qt sizes a combo box with);
// the list, opened as the user opens it, each item in the list's width.
inline QList<CutCaption> CutComboItems(QComboBox* combo) {
  QList<CutCaption> cut;
  const int current = combo->currentIndex();
  if (current >= 0 && !combo->isEditable() && !combo->itemText(current).isEmpty()) {
    const int needed = ComboWidthFor(combo, combo->itemText(current), !combo->itemIcon(current).isNull());
    if (needed > combo->width())
      cut << CutCaption{combo->itemText(current), QSize(needed, combo->height()), combo->size()};
  }
  if (combo->count() == 0 || !combo->isEnabled()) return cut;
  combo->showPopup();
  QAbstractItemView* list = combo->view();
  if (list && list->isVisible()) {
    // A list item as a menu item: a margin, the picture's column (at least
    // 20 pixels) when the list has pictures, the text and the right border.
    bool pictures = false;
    for (int row = 0; row < combo->count() && !pictures; ++row) pictures = !combo->itemIcon(row).isNull();
    const int besides = 18 + (pictures ? std::max(combo->iconSize().width(), 20) : 0);
    const QFontMetrics metrics(list->font());
    for (int row = 0; row < std::min(combo->count(), 500); ++row) {
      const QModelIndex index = list->model()->index(row, combo->modelColumn(), list->rootIndex());
      const QString text = index.data(Qt::DisplayRole).toString();
      const int room = list->visualRect(index).width();
      const int needed = metrics.horizontalAdvance(text) + besides;
      if (!text.isEmpty() && room > 0 && needed > room)
        cut << CutCaption{text, QSize(needed, combo->height()), QSize(room, combo->height())};
    }
  }
  combo->hidePopup();
  return cut;
}

// The texts of an item view's shown items that their cells shorten (or
// cut): what the delegate asks for the item against its cell.
inline QList<CutCaption> CutViewItems(QAbstractItemView* view) {
  QList<CutCaption> cut;
  QAbstractItemModel* model = view->model();
  if (!model) return cut;
  if (auto* list = qobject_cast<QListView*>(view); list && list->viewMode() == QListView::IconMode) return cut;
  const QRect shown = view->viewport()->rect();
  const QModelIndex root = view->rootIndex();
  const int rows = std::min(model->rowCount(root), 400);
  const int columns = model->columnCount(root);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const QModelIndex index = model->index(row, column, root);
      const QRect cell = view->visualRect(index);
      if (!cell.isValid() || !cell.intersects(shown)) continue;
      const QString text = index.data(Qt::DisplayRole).toString();
      if (text.isEmpty()) continue;
      const QSize needed = view->sizeHintForIndex(index);
      if (needed.width() > cell.width())
        cut << CutCaption{text, QSize(needed.width(), cell.height()), cell.size()};
    }
  return cut;
}

// The header sections whose caption is wider than the room the header gives
// it (the section's label area less its margins, sort arrow and picture, as
// the header measures when it shortens a caption): it is shortened, cut or
// runs into its neighbour.
inline QList<CutCaption> CutHeaderSections(QHeaderView* header) {
  QList<CutCaption> cut;
  QAbstractItemModel* model = header->model();
  if (!model) return cut;
  QStyle* style = header->style();
  const bool across = header->orientation() == Qt::Horizontal;
  for (int section = 0; section < header->count(); ++section) {
    if (header->isSectionHidden(section) || header->sectionSize(section) <= 0) continue;
    const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
    if (text.trimmed().isEmpty()) continue;
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = section;
    option.text = text;
    option.orientation = header->orientation();
    option.icon = qvariant_cast<QIcon>(model->headerData(section, header->orientation(), Qt::DecorationRole));
    const int size = header->sectionSize(section);
    option.rect = across ? QRect(0, 0, size, header->height()) : QRect(0, 0, header->width(), size);
    int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const bool arrowBeside =
        Qt::Alignment(style->styleHint(QStyle::SH_Header_ArrowAlignment, nullptr, header)) & Qt::AlignVCenter;
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section) {
      option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                  : QStyleOptionHeader::SortUp;
      if (arrowBeside) margin += style->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    }
    if (!option.icon.isNull())
      margin += style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, header) +
                style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    const int room = (across ? label.width() : label.height()) - margin;
    const int needed = header->fontMetrics().horizontalAdvance(text);
    if (needed > room) cut << CutCaption{text, QSize(needed, label.height()), QSize(room, label.height())};
  }
  return cut;
}

// A line edit whose text is wider than the room its frame leaves, as it
// lays the text out when it paints (the contents rect less its text margins
// and its own two pixels on either side).
inline std::optional<CutCaption> CutLineEditText(QLineEdit* edit) {
  if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal) return std::nullopt;
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  if (edit->isReadOnly()) option.state |= QStyle::State_ReadOnly;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  const QMargins margins = edit->textMargins();
  const QSize room(contents.width() - margins.left() - margins.right() - 4, contents.height());
  const QSize needed(edit->fontMetrics().horizontalAdvance(edit->text()), edit->fontMetrics().height());
  if (needed.width() <= room.width()) return std::nullopt;
  return CutCaption{edit->text(), needed, room};
}

}  // namespace screen
