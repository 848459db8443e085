/*
 * Draws colour swatches and runs the drop-down colour button. The menu entries and the colour
 * dialog both end in ChooseColour, which shows the colour and then reports it through OnChange,
 * while SetColour is the silent way for loading a value.
 */
#include "ui/settings/colour_button.h"

#include "platform/dialog_service.h"
#include "render/render_context.h"
#include "widgets/drop_down_menu.h"

#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

struct BasicColourEntry {
  const char* Name;
  qint32 Bgr;
};
// The position in this table is both the menu order and the index BasicColour and BasicColourName
// take, so the two stay in step.
constexpr BasicColourEntry kBasicColours[kBasicColourCount] = {
    {"Schwarz", 0x000000},  {"Kastanienbraun", 0x000080}, {"Grün", 0x008000},
    {"Olivgrün", 0x008080}, {"Marineblau", 0x800000},     {"Purpur", 0x800080},
    {"Blaugrün", 0x808000}, {"Grau", 0x808080},           {"Silber", 0xC0C0C0},
    {"Rot", 0x0000FF},      {"Hellgrün", 0x00FF00},       {"Gelb", 0x00FFFF},
    {"Blau", 0xFF0000},     {"Fuchsia", 0xFF00FF},        {"Aqua", 0xFFFF00},
    {"Weiß", 0xFFFFFF}};

// Red goes into the lowest byte: pure red gives 0x0000FF and pure blue 0xFF0000. Alpha is dropped.
qint32 BgrOf(const QColor& colour) { return colour.red() | (colour.green() << 8) | (colour.blue() << 16); }

}  // namespace

QIcon ColourSwatchIcon(qint32 bgr, int width) {
  QPixmap pixmap(width, 12);
  pixmap.fill(ColorFromBgr(bgr));
  QPainter painter(&pixmap);
  painter.setPen(Qt::black);
  // A one-pixel outline reaches one pixel beyond the rectangle's size, so without the reduction
  // the right and bottom edges would fall outside the picture.
  painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
  return QIcon(pixmap);
}

// An index outside the list gives 0, which is also black; only the empty name tells the two apart.
qint32 BasicColour(int index) { return index >= 0 && index < kBasicColourCount ? kBasicColours[index].Bgr : 0; }

QString BasicColourName(int index) {
  return index >= 0 && index < kBasicColourCount ? QString::fromUtf8(kBasicColours[index].Name) : QString();
}

TColourButton::TColourButton(const QString& caption, QWidget* parent) : QToolButton(parent) {
  setText(caption);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  menu_ = new QMenu(this);
  for (const BasicColourEntry& entry : kBasicColours) {
    QAction* item = menu_->addAction(ColourSwatchIcon(entry.Bgr), QString::fromUtf8(entry.Name));
    const qint32 bgr = entry.Bgr;
    connect(item, &QAction::triggered, this, [this, bgr] { ChooseColour(bgr); });
  }
  menu_->addSeparator();
  connect(menu_->addAction(QStringLiteral("Weitere Farben...")), &QAction::triggered, this, [this] { ChooseOther(); });
  SetDropDownMenu(this, menu_);
  ShowSwatch();
}

void TColourButton::SetColour(qint32 colour) {
  colour_ = colour;
  ShowSwatch();
}

void TColourButton::ChooseColour(qint32 colour) {
  SetColour(colour);
  if (OnChange) OnChange(colour_);
}

void TColourButton::ChooseOther() {
  // The colour dialog is a window of the program's own dialogs; headless runs have none.
  if (&Dialogs() != WidgetDialogService()) return;
  const QColor chosen = QColorDialog::getColor(ColorFromBgr(colour_), window());
  // A cancelled dialog returns an invalid colour, which leaves the button unchanged and OnChange
  // silent.
  if (chosen.isValid()) ChooseColour(BgrOf(chosen));
}

void TColourButton::ShowSwatch() { setIcon(ColourSwatchIcon(colour_)); }
