#pragma once
// Whether a control shows its whole caption: the text, measured with the
// control's own font, against the room the style gives it inside the
// control (a push button's contents less its picture and menu arrow, a
// check box's or radio button's text area, a label's contents rect, a tab's
// text rect). A word-wrapped label fits when its wrapped lines fit its
// height; a text the program shortened itself ("…") fits by its shortened
// form, which is what the control holds.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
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

}  // namespace screen
