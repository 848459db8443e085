/*
 * Holds three settings pages that copy their boxes from Options in getValues and back in
 * setvalues. Most values are plain flags, but two settings carry more than a tick can show: the
 * mouse gestures and the resample mode. For these, storing looks at the old value, so that
 * information the box does not show survives. Enabling the gesture button and requesting a
 * recalculation happen at the click, without waiting for setvalues.
 */
#include "ui/settings/operation_pages.h"

#include "model/options.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/gesture_dialog.h"
#include "ui/settings/page_controls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Only 1 and 2 count as on; zero, negative and other values show an unticked box.
bool GesturesOn(qint8 setting) { return setting == 1 || setting == 2; }

// Switching off keeps the chosen button as a negative number: 2 unticked is stored as -2, and
// ticking again brings back 2. With no usable button, as for 0 or 3, ticking gives 1. An unticked
// 0 or -2 stays as it is.
qint8 StoredGestures(qint8 setting, bool ticked) {
  if (ticked) {
    // Negated as int, because -(-128) does not fit a qint8; the 128 then falls back to 1.
    const int button = setting < 0 ? -int(setting) : int(setting);
    return qint8(button == 1 || button == 2 ? button : 1);
  }
  return setting > 0 ? qint8(-setting) : setting;
}

void SetRadioStates(QButtonGroup* group, const std::initializer_list<std::pair<QRadioButton*, bool>>& states) {
  // An exclusive group keeps one button ticked; a stored "none" must show.
  group->setExclusive(false);
  // The ticks go in exactly as stored, so three false flags leave all three buttons empty.
  // Exclusivity returns afterwards for the user's clicks.
  for (const auto& [radio, ticked] : states) radio->setChecked(ticked);
  group->setExclusive(true);
}

// ---- Operation ---------------------------------------------------------------------------

OperationPage::OperationPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  LEBA1 = NewCheckBox(this, "LEBA1", QStringLiteral("ALD"), QStringLiteral("Leistungberechnungsparameter ermitteln"));
  chkMWheel = NewCheckBox(this, "chkMWheel", QStringLiteral("erw. Mousewheel Funktion"));
  chkMGest = NewCheckBox(this, "chkMGest", QStringLiteral("Mouse-Gestures"));
  FlatButton3 = new QPushButton(QStringLiteral("&Definieren"), this);
  FlatButton3->setObjectName(QStringLiteral("FlatButton3"));
  // In a dialog a push button is an auto-default button, and Enter could press it; this keeps
  // Enter from opening the gesture window.
  FlatButton3->setAutoDefault(false);
  layout->addWidget(LEBA1);
  layout->addWidget(chkMWheel);
  auto* gestures = new QHBoxLayout;
  gestures->addWidget(chkMGest);
  gestures->addWidget(FlatButton3);
  gestures->addStretch(1);
  layout->addLayout(gestures);

  auto* search = new QGroupBox(QStringLiteral("S&uchfenster"), this);
  auto* searchLayout = new QVBoxLayout(search);
  searchLayout->addWidget(new QLabel(QStringLiteral("Sortierung nach:"), search));
  Suchflag = NewCheckBox(search, "Suchflag", QStringLiteral("Datum"));
  searchLayout->addWidget(Suchflag);
  layout->addWidget(search);

  auto* log = new QGroupBox(QStringLiteral("&Logview"), this);
  auto* logLayout = new QVBoxLayout(log);
  Datesort1 = NewRadio(log, "Datesort1", QStringLiteral("Datum"));
  TNamenSort = NewRadio(log, "TNamenSort", QStringLiteral("Tournamen"));
  UNSort1 = NewRadio(log, "UNSort1", QStringLiteral("unsortiert"));
  // An explicit group is needed because SetRadioStates must switch exclusivity off for a moment,
  // which it does through the group.
  logOrder_ = new QButtonGroup(this);
  for (QRadioButton* radio : {Datesort1, TNamenSort, UNSort1}) {
    logOrder_->addButton(radio);
    logLayout->addWidget(radio);
  }
  chkLgSum = NewCheckBox(log, "chkLgSum", QStringLiteral("Kurzzusammenfassung einblenden"));
  logLayout->addWidget(chkLgSum);
  layout->addWidget(log);

  auto* month = new QGroupBox(QStringLiteral("Monats&vergleich"), this);
  auto* monthLayout = new QVBoxLayout(month);
  ChartKumu = NewCheckBox(month, "ChartKumu", QStringLiteral("Absolutverteil."));
  monthLayout->addWidget(ChartKumu);
  layout->addWidget(month);
  layout->addStretch(1);

  // The clicked signal comes from the user only, not from setChecked, which is why getValues calls
  // the handler itself.
  connect(chkMGest, &QCheckBox::clicked, this, [this] { chkMGestClick(); });
  connect(FlatButton3, &QPushButton::clicked, this, [this] { FlatButton3Click(); });
}

void OperationPage::getValues() {
  LEBA1->setChecked(Options.PowerParameters);
  chkMWheel->setChecked(Options.MouseWheel);
  chkMGest->setChecked(GesturesOn(Options.MouseGestures));
  // Brings the button into line with the loaded tick; it must follow the setChecked above.
  chkMGestClick();
  Suchflag->setChecked(Options.SearchByDate);
  SetRadioStates(logOrder_,
                 {{Datesort1, Options.SortByDate}, {TNamenSort, Options.SortByName}, {UNSort1, Options.Unsorted}});
  chkLgSum->setChecked(Options.ShortSummary);
  ChartKumu->setChecked(Options.ChartCumulative);
}

void OperationPage::setvalues() {
  Options.PowerParameters = LEBA1->isChecked();
  Options.MouseWheel = chkMWheel->isChecked();
  // The page knows only the tick; the button number comes from the setting's value at this moment.
  Options.MouseGestures = StoredGestures(Options.MouseGestures, chkMGest->isChecked());
  Options.SearchByDate = Suchflag->isChecked();
  // The order is kept as three separate flags. If no button was ticked on loading and none is
  // clicked, all three are stored as false again.
  Options.SortByDate = Datesort1->isChecked();
  Options.SortByName = TNamenSort->isChecked();
  Options.Unsorted = UNSort1->isChecked();
  Options.ShortSummary = chkLgSum->isChecked();
  Options.ChartCumulative = ChartKumu->isChecked();
}

void OperationPage::chkMGestClick() { FlatButton3->setEnabled(chkMGest->isChecked()); }

// The window is a local object: it is modal and gone when this returns. It takes the dialog as its
// parent.
void OperationPage::FlatButton3Click() {
  TFormMGestures gestures(&Dialog);
  gestures.ShowModal();
}

// ---- Userverwaltung ------------------------------------------------------------------------

UserAdminPage::UserAdminPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  BitCheckBox3 = NewCheckBox(this, "BitCheckBox3", QString::fromUtf8("User beim Programmstart auswählen"));
  BitCheckBox4 = NewCheckBox(this, "BitCheckBox4", QStringLiteral("Usernamen anzeigen"));
  layout->addWidget(BitCheckBox3);
  layout->addWidget(BitCheckBox4);
  layout->addStretch(1);
}

// Both flags are independent of each other, so the order of loading and storing does not matter.
void UserAdminPage::getValues() {
  BitCheckBox3->setChecked(Options.MultiUser);
  BitCheckBox4->setChecked(Options.ShowUserName);
}

void UserAdminPage::setvalues() {
  Options.MultiUser = BitCheckBox3->isChecked();
  Options.ShowUserName = BitCheckBox4->isChecked();
}

// ---- Diverses --------------------------------------------------------------------------------

MiscPage::MiscPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* reduction = new QGroupBox(QStringLiteral("&Datenreduktion"), this);
  auto* reductionLayout = new QVBoxLayout(reduction);
  PowerCPU1 = NewCheckBox(reduction, "PowerCPU1", QStringLiteral("PowerCPU"),
                          QString::fromUtf8("Achtung: Diese Funktion hat großen Einfluß auf die "
                                            "Zweitkurvendarstellung und Analysefunktionen."));
  Kalkulation1 = NewCheckBox(reduction, "Kalkulation1", QStringLiteral("Kalkulation"),
                             QStringLiteral("HM-Kumulierungen neu berechnen"));
  reductionLayout->addWidget(PowerCPU1);
  reductionLayout->addWidget(Kalkulation1);
  layout->addWidget(reduction);
  auto* previews = new QGroupBox(QStringLiteral("&Previewgrafiken"), this);
  auto* previewLayout = new QVBoxLayout(previews);
  ChkResample =
      NewCheckBox(previews, "ChkResample", QStringLiteral("Resamplen"), QStringLiteral("Previewgrafiken resamplen"));
  previewLayout->addWidget(ChkResample);
  layout->addWidget(previews);
  layout->addStretch(1);
  // Keeping or dropping samples changes the loaded recording's values.
  connect(PowerCPU1, &QCheckBox::clicked, this, [] { TFormPagesDlg::RecalcPending = true; });
}

void MiscPage::getValues() {
  PowerCPU1->setChecked(Options.PowerCpu);
  Kalkulation1->setChecked(Options.RecalculateAscent);
  // The sense is reversed: 0 is ticked, and every other mode shows as unticked.
  ChkResample->setChecked(Options.ResampleMode == 0);
}

void MiscPage::setvalues() {
  Options.PowerCpu = PowerCPU1->isChecked();
  Options.RecalculateAscent = Kalkulation1->isChecked();
  // The setting has more values than the box. Unticking turns 0 into 1, but a mode such as 2 that
  // was already unticked stays 2, so storing an untouched page changes nothing.
  if (ChkResample->isChecked())
    Options.ResampleMode = 0;
  else if (Options.ResampleMode == 0)
    Options.ResampleMode = 1;
}
