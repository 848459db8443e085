/*
 * Shows usage tips one at a time and keeps the choice whether they appear at program start.
 * ShowTipOfTheDay builds the dialog from an order of tip numbers, lets it run, then reads its
 * check box and stores the choice. The choice goes to the bool and the store bound by
 * SetTipSetting, so that call must come first; until then a fallback value holds it for this run
 * only. The start-time call shuffles the tips, the menu command goes through them as written.
 */
#include "mainwindow/frame/tip_of_the_day.h"

#include "mainwindow/frame/form_trailvex.h"
#include "platform/dialog_service.h"
#include "platform/modal_loop.h"
#include "platform/registry_store.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// When set, it receives the finished dialog in place of the modal run. The check box is read after
// it returns, so a hook can change the stored choice.
TipDialogHook g_hook;
// Both pointers are borrowed: what they point to must outlive their use here, or SetTipSetting
// must replace them first. A null bool selects the fallback, a null store means that nothing is
// written.
bool* g_showAtStart = nullptr;
RegistryStore* g_store = nullptr;
// Without loaded window settings the tip shows at start, as on a first run.
bool g_fallbackShowAtStart = true;

}  // namespace

const QStringList& TipsOfTheDay() {
  // Orders hold indexes into this list, which is built on the first call and does not change
  // afterwards.
  static const QStringList tips = {
      QStringLiteral("Ziehen Sie eine Aufzeichnung einfach auf das Fenster: Trailvex erkennt das "
                     "Format an der Endung und importiert sie."),
      QStringLiteral("Mit gedrückten Tasten Strg und Umschalt ziehen Sie im Profil einen Ausschnitt "
                     "auf; \"Unzoom\" zeigt wieder die ganze Tour. Ein Doppelklick öffnet den "
                     "Koordinateneditor an dieser Stelle."),
      QStringLiteral("Teilen Sie das Profil mit \"Seitenanzahl erhöhen\" in Seiten: Strg und die "
                     "Pfeiltasten links und rechts blättern dann seitenweise."),
      QStringLiteral("Ein Klick mit der rechten Maustaste auf eine freie Stelle der Werkzeugleiste "
                     "blendet einzelne Leisten ein und aus."),
      QStringLiteral("\"Suchen...\" im Kontextmenü des Profils öffnet Ihren Datenordner im "
                     "Dateimanager."),
      QStringLiteral("F6 zeigt die Tastaturbelegung, F1 den Inhalt der Hilfe."),
      QStringLiteral("Mit \"Profil kopieren\" legen Sie das Profil als Bild in die Zwischenablage."),
  };
  return tips;
}

TipOfTheDayDialog::TipOfTheDayDialog(const QList<int>& order, bool showAtStart, QWidget* parent)
    : QDialog(parent), order_(order) {
  setObjectName(QStringLiteral("TipOfTheDay"));
  setWindowTitle(QStringLiteral("Tip des Tages"));
  // NextTip takes the remainder by the order's size, so an empty order would divide by zero; all
  // tips as written stand in for it.
  if (order_.isEmpty()) order_ = TipOrder(false);

  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("<b>Wussten Sie schon...</b>"), this);
  layout->addWidget(heading);
  TipText = new QLabel(this);
  TipText->setObjectName(QStringLiteral("TipText"));
  TipText->setWordWrap(true);
  TipText->setMinimumSize(320, 80);
  TipText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout->addWidget(TipText, 1);

  auto* bottom = new QHBoxLayout;
  ShowAtStartBox = new QCheckBox(QStringLiteral("Tipps beim Start anzeigen"), this);
  ShowAtStartBox->setObjectName(QStringLiteral("ShowAtStartBox"));
  ShowAtStartBox->setChecked(showAtStart);
  bottom->addWidget(ShowAtStartBox);
  bottom->addStretch();
  auto* buttons = new QDialogButtonBox(this);
  // A button with the action role makes the box emit neither accepted nor rejected, so the window
  // stays open for the next tip.
  QPushButton* next = buttons->addButton(QStringLiteral("&Nächster Tipp"), QDialogButtonBox::ActionRole);
  next->setObjectName(QStringLiteral("NextTipButton"));
  QPushButton* close = buttons->addButton(QStringLiteral("&Schließen"), QDialogButtonBox::AcceptRole);
  close->setDefault(true);
  connect(next, &QPushButton::clicked, this, &TipOfTheDayDialog::NextTip);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
  ShowCurrent();
}

bool TipOfTheDayDialog::ShowAtStart() const { return ShowAtStartBox->isChecked(); }
void TipOfTheDayDialog::SetShowAtStart(bool show) { ShowAtStartBox->setChecked(show); }

// value() gives an empty text for a number outside the list; an order passed in by a caller is not
// checked for such numbers.
QString TipOfTheDayDialog::CurrentText() const { return TipsOfTheDay().value(CurrentTip()); }

void TipOfTheDayDialog::NextTip() {
  // Wraps around at the end: with seven tips, position 6 goes to 7 % 7 = 0.
  position_ = (position_ + 1) % order_.size();
  ShowCurrent();
}

void TipOfTheDayDialog::ShowCurrent() { TipText->setText(CurrentText()); }

void SetTipDialogHook(TipDialogHook hook) { g_hook = std::move(hook); }

QList<int> TipOrder(bool random) {
  QList<int> order;
  for (int i = 0; i < TipsOfTheDay().size(); ++i) order << i;
  // Shuffling the whole list, instead of drawing a number at each click, shows every tip once
  // before one repeats.
  if (random) std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
  return order;
}

void SetTipSetting(bool* showAtStart, RegistryStore* store) {
  g_showAtStart = showAtStart;
  g_store = store;
}

bool TipShowsAtStart() { return g_showAtStart ? *g_showAtStart : g_fallbackShowAtStart; }

void ShowTipOfTheDay(QWidget* parent, bool randomOrder) {
  TipOfTheDayDialog dialog(TipOrder(randomOrder), TipShowsAtStart(), parent);
  // Under a test's dialog service the window never blocks: without a hook it
  // closes at once, as if the user had closed it untouched.
  if (g_hook)
    g_hook(dialog);
  else if (&Dialogs() == WidgetDialogService())
    RunDialog(dialog);

  // Read however the window was closed, since the dialog's result is not looked at: a changed box
  // counts after Escape too.
  const bool show = dialog.ShowAtStart();
  if (g_showAtStart)
    *g_showAtStart = show;
  else
    g_fallbackShowAtStart = show;
  // If the key cannot be opened, the choice still holds in memory but is not stored.
  if (g_store && g_store->OpenKey(QString::fromLatin1(kMainSettingsKey), true)) {
    g_store->WriteString(QStringLiteral("Tip"), show ? QStringLiteral("1") : QStringLiteral("0"));
    g_store->CloseKey();
  }
}

void ShowTipOfTheDayAtStart(QWidget* parent) {
  // Only this path asks for the setting. The menu command shows the window regardless, so the box
  // can be ticked again there.
  if (TipShowsAtStart()) ShowTipOfTheDay(parent, true);
}

void BindTipOfTheDayCommands(TFormTrailvex& form) {
  TFormTrailvex* window = &form;
  form.RegisterHandler(QStringLiteral("TipdesTages1Click"), [window](QAction*) { ShowTipOfTheDay(window, false); });
}
