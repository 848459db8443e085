#include "ui/settings/font_colour_dialog.h"

#include "platform/dialog_service.h"
#include "platform/modal_run.h"
#include "ui/settings/colour_button.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

std::function<void(TFontColourDialog&)>& ShowHook() {
  static std::function<void(TFontColourDialog&)> hook;
  return hook;
}

// The words of font style names, lower case, with a prefix such as "Extra"
// or "Semi" joined to its word.
const QHash<QString, QString>& GermanStyleWords() {
  static const QHash<QString, QString> words = {
      {QStringLiteral("regular"), QStringLiteral("Standard")},
      {QStringLiteral("normal"), QStringLiteral("Standard")},
      {QStringLiteral("book"), QStringLiteral("Standard")},
      {QStringLiteral("roman"), QStringLiteral("Standard")},
      {QStringLiteral("plain"), QStringLiteral("Standard")},
      {QStringLiteral("bold"), QStringLiteral("Fett")},
      {QStringLiteral("italic"), QStringLiteral("Kursiv")},
      {QStringLiteral("oblique"), QStringLiteral("Schräg")},
      {QStringLiteral("thin"), QStringLiteral("Dünn")},
      {QStringLiteral("hairline"), QStringLiteral("Dünn")},
      {QStringLiteral("light"), QStringLiteral("Leicht")},
      {QStringLiteral("extralight"), QStringLiteral("Extraleicht")},
      {QStringLiteral("ultralight"), QStringLiteral("Extraleicht")},
      {QStringLiteral("medium"), QStringLiteral("Mittel")},
      {QStringLiteral("semibold"), QStringLiteral("Halbfett")},
      {QStringLiteral("demibold"), QStringLiteral("Halbfett")},
      {QStringLiteral("demi"), QStringLiteral("Halbfett")},
      {QStringLiteral("extrabold"), QStringLiteral("Extrafett")},
      {QStringLiteral("ultrabold"), QStringLiteral("Extrafett")},
      {QStringLiteral("black"), QStringLiteral("Schwarz")},
      {QStringLiteral("heavy"), QStringLiteral("Schwarz")},
      {QStringLiteral("condensed"), QStringLiteral("Schmal")},
      {QStringLiteral("semicondensed"), QStringLiteral("Halbschmal")},
      {QStringLiteral("extracondensed"), QStringLiteral("Extraschmal")},
      {QStringLiteral("expanded"), QStringLiteral("Breit")},
  };
  return words;
}

// The style list of Qt's font choice shows the German names; the list
// keeps the fonts' own names, which the choice looks the fonts up by.
class GermanStyleLook : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QString displayText(const QVariant& value, const QLocale&) const override {
    return GermanFontStyleName(value.toString());
  }
};

// Qt's font choice keeps no names on its parts: its style box is the
// read-only line edit in front of the second of its lists.
void ShowGermanStyleNames(QFontDialog& choice) {
  int lists = 0;
  for (auto* box : choice.findChildren<QLineEdit*>()) {
    auto* list = qobject_cast<QListView*>(box->focusProxy());
    if (!list || ++lists != 2) continue;
    list->setItemDelegate(new GermanStyleLook(list));
    auto rename = [box] {
      const QString german = GermanFontStyleName(box->text());
      if (german != box->text()) box->setText(german);
    };
    QObject::connect(box, &QLineEdit::textChanged, box, rename);
    rename();
  }
}

// The family's style with the stored boldness and slant: of those, the one
// nearest the plain weight, then the shortest name ("Bold" before
// "Condensed Bold"). Empty when the family has none such. Qt's choice would
// look the style up by a name ("Normal", "Bold") that many families do not
// use and then fall back to its list's first style, say "Bold Italic".
QString StoredStyleOf(const QString& family, bool bold, bool italic) {
  const int plainWeight = bold ? QFont::Bold : QFont::Normal;
  QString best;
  int bestDistance = 0;
  for (const QString& style : QFontDatabase::styles(family)) {
    if (QFontDatabase::bold(family, style) != bold || QFontDatabase::italic(family, style) != italic) continue;
    const int distance = std::abs(QFontDatabase::weight(family, style) - plainWeight);
    if (best.isEmpty() || distance < bestDistance || (distance == bestDistance && style.size() < best.size())) {
      best = style;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace

QString GermanFontStyleName(const QString& styleName) {
  static const QStringList prefixes = {QStringLiteral("extra"), QStringLiteral("ultra"), QStringLiteral("semi"),
                                       QStringLiteral("demi")};
  const QStringList parts = styleName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QStringList german;
  for (int i = 0; i < parts.size(); ++i) {
    QString word = parts[i];
    QString key = word.toLower();
    if (prefixes.contains(key) && i + 1 < parts.size() && GermanStyleWords().contains(key + parts[i + 1].toLower())) {
      key += parts[++i].toLower();
      word = key;
    }
    german << GermanStyleWords().value(key, word);
  }
  // "Bold Regular" is bold; the regular word only stands alone.
  if (german.size() > 1) german.removeAll(QStringLiteral("Standard"));
  return german.join(QLatin1Char(' '));
}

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
  // It starts on the stored style as well.
  const QString style = StoredStyleOf(drawnFamily_, font.Bold, font.Italic);
  if (!style.isEmpty()) start.setStyleName(style);
  FontChoice->setCurrentFont(start);
  ShowGermanStyleNames(*FontChoice);
  // Qt's choice is a dialog itself: Escape would close it alone and leave
  // this dialog empty around it.
  FontChoice->installEventFilter(this);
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

bool TFontColourDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FontChoice && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    reject();
    return true;
  }
  return QDialog::eventFilter(watched, event);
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
