#include "ui/settings/font_colour_dialog.h"

#include "platform/dialog_service.h"
#include "platform/modal_run.h"
#include "ui/settings/colour_button.h"

#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

std::function<void(TFontColourDialog&)>& ShowHook() {
  static std::function<void(TFontColourDialog&)> hook;
  return hook;
}

}  // namespace

QFont ChartFontOf(const ChartFontSetting& setting) {
  QFont font(setting.Name);
  if (setting.Size > 0) font.setPointSize(setting.Size);
  font.setBold(setting.Bold);
  font.setItalic(setting.Italic);
  return font;
}

TFontColourDialog::TFontColourDialog(const ChartFontSetting& font, QWidget* parent) : QDialog(parent), start_(font) {
  setObjectName(QStringLiteral("FontDialog1"));
  setWindowTitle(QStringLiteral("Schriftart"));
  auto* layout = new QVBoxLayout(this);

  // Qt's choice of family, style and size, without buttons of its own.
  FontChoice = new QFontDialog(this);
  FontChoice->setObjectName(QStringLiteral("FontChoice"));
  FontChoice->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  FontChoice->setWindowFlags(Qt::Widget);
  // A stored family this system lacks ("Arial") is drawn with a stand-in
  // ("Liberation Sans"): the choice starts on the stand-in, not on the
  // dialog's first family.
  QFont start = ChartFontOf(font);
  drawnFamily_ = QFontInfo(start).family();
  start.setFamily(drawnFamily_);
  FontChoice->setCurrentFont(start);
  layout->addWidget(FontChoice, 1);

  auto* colourRow = new QHBoxLayout;
  auto* colourLabel = new QLabel(QStringLiteral("&Farbe:"), this);
  FontColour = new QComboBox(this);
  FontColour->setObjectName(QStringLiteral("FontColour"));
  for (int i = 0; i < kBasicColourCount; ++i)
    FontColour->addItem(ColourSwatchIcon(BasicColour(i), 24), BasicColourName(i), BasicColour(i));
  // Drawn as a plain list: the style's menu look draws the chosen entry
  // wider than the list measures it, and cut ("Kasta…braun").
  FontColour->setItemDelegate(new QStyledItemDelegate(FontColour));
  int current = FontColour->findData(font.Color);
  if (current < 0) {
    FontColour->addItem(ColourSwatchIcon(font.Color, 24), QStringLiteral("Benutzerdefiniert"), font.Color);
    current = FontColour->count() - 1;
  }
  FontColour->setCurrentIndex(current);
  colourLabel->setBuddy(FontColour);
  colourRow->addWidget(colourLabel);
  colourRow->addWidget(FontColour);
  colourRow->addStretch(1);
  layout->addLayout(colourRow);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OkButton = new QPushButton(QStringLiteral("OK"), this);
  OkButton->setObjectName(QStringLiteral("OkButton"));
  OkButton->setDefault(true);
  CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

ChartFontSetting TFontColourDialog::Chosen() const {
  ChartFontSetting chosen = start_;
  const QFont font = FontChoice->currentFont();
  // Left on the stand-in, the stored name stays.
  if (font.family() != drawnFamily_) chosen.Name = font.family();
  chosen.Size = font.pointSize();
  chosen.Bold = font.bold();
  chosen.Italic = font.italic();
  if (FontColour->currentIndex() >= 0) chosen.Color = FontColour->currentData().toInt();
  return chosen;
}

void TFontColourDialog::SetShowHook(std::function<void(TFontColourDialog&)> hook) { ShowHook() = std::move(hook); }

bool TFontColourDialog::Choose(ChartFontSetting& font, QWidget* parent) {
  // The dialog is a window of the program's own dialogs; headless runs have none.
  if (!ShowHook() && &Dialogs() != WidgetDialogService()) return false;
  TFontColourDialog dialog(font, parent);
  const int result = ExecOrHook(dialog, ShowHook(), [&dialog] { dialog.reject(); });
  if (result != QDialog::Accepted) return false;
  font = dialog.Chosen();
  return true;
}
