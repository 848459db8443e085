/*
 * Makes the menu item captioned "Profilsektion" look like a button, through a style that
 * intercepts the drawing of menu items and leaves all others to the base style.
 */
#include "mainwindow/view/section_item_look.h"

#include <qdrawutil.h>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

const QString kSectionCaption = QStringLiteral("Profilsektion");

class SectionItemStyle : public QProxyStyle {
 public:
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Only the text before the tab is compared, as a shortcut may follow it.
    if (element != CE_MenuItem || !item || item->text.section(QLatin1Char('\t'), 0, 0) != kSectionCaption) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    const QColor silver(192, 192, 192);
    // The background goes under the item's text and the bevel over it, sunken when checked.
    painter->fillRect(item->rect, silver);
    QProxyStyle::drawControl(element, option, painter, widget);
    QPalette bevel(silver);
    bevel.setColor(QPalette::Light, Qt::white);
    bevel.setColor(QPalette::Dark, QColor(128, 128, 128));
    qDrawShadePanel(painter, item->rect, bevel, item->checked, 1);
  }
};

}  // namespace

void ShowSectionItemAsButton(QMenu& menu) {
  // The menu is prepared at every opening, but needs the style once.
  if (dynamic_cast<SectionItemStyle*>(menu.style())) return;
  auto* style = new SectionItemStyle;
  // setStyle does not take ownership, so the menu becomes the parent and deletes it.
  style->setParent(&menu);
  menu.setStyle(style);
}
