/*
 * Edits the heart-rate zone settings: getValues copies Options into the fields and setvalues
 * writes them back. The constructor only builds the fields, so getValues has to run before
 * setvalues, or the fields' initial contents would be stored. An edited limit sets the shared
 * TFormPagesDlg::RecalcPending at once, without waiting for setvalues, while loading_ keeps
 * getValues from setting it.
 */
#include "ui/settings/zones_page.h"

#include "model/options.h"
#include "ui/settings/colours_page.h"
#include "ui/settings/form_pages_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The limits in the order they are stored: von/bis of Bereich1, 2, 3
// (RxSpinEdit1, 4, 2, 5, 3, 6).
constexpr int kSpinOfLimit[6] = {1, 4, 2, 5, 3, 6};

}  // namespace

ZonesPage::ZonesPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* bands = new QGroupBox(QStringLiteral("Bereiche"), this);
  auto* grid = new QGridLayout(bands);
  grid->addWidget(new QLabel(QStringLiteral("von"), bands), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("bis"), bands), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Farbe"), bands), 0, 3);
  // The six fields are made before the grid rows because a row takes two that are not neighbours:
  // the first band shows RxSpinEdits[0] as "von" and RxSpinEdits[3] as "bis".
  for (int spin = 1; spin <= 6; ++spin) {
    auto* edit = new QSpinBox(bands);
    edit->setObjectName(QStringLiteral("RxSpinEdit") + QString::number(spin));
    // The range comes before the connection, so the rise from the initial 0 to 80 does not mark a
    // recalculation.
    edit->setRange(80, 250);
    RxSpinEdits[spin - 1] = edit;
    connect(edit, &QSpinBox::valueChanged, this, [this] {
      if (!loading_) TFormPagesDlg::RecalcPending = true;
    });
  }
  QCheckBox** const bandBoxes[] = {&Pulsi1, &Pulsi2, &Pulsi3};
  for (int band = 0; band < 3; ++band) {
    // The bands begin at the second zone: band 0 reads "Bereich1 (Zone 2)".
    const QString caption = QStringLiteral("Bereich%1 (Zone %2)").arg(band + 1).arg(band + 2);
    *bandBoxes[band] = new QCheckBox(caption, bands);
    (*bandBoxes[band])->setObjectName(QStringLiteral("Pulsi") + QString::number(band + 1));
    grid->addWidget(*bandBoxes[band], band + 1, 0);
    grid->addWidget(RxSpinEdits[band], band + 1, 1);      // RxSpinEdit1..3: von
    grid->addWidget(RxSpinEdits[band + 3], band + 1, 2);  // RxSpinEdit4..6: bis
  }
  // The first three lists stand in the band rows; the fourth goes into the row below, beside the
  // caption for the pulse curve.
  for (int i = 0; i < 4; ++i) {
    ColorLists[i] = MakeColourList(bands, QStringLiteral("Color") + QString::number(i + 1), ColourListKind::Plain);
    if (i < 3) grid->addWidget(ColorLists[i], i + 1, 3);
  }
  grid->addWidget(new QLabel(QStringLiteral("Farbe der Pulskurve im HFZ-Modus"), bands), 4, 0, 1, 3);
  grid->addWidget(ColorLists[3], 4, 3);
  Schwellen1 = new QCheckBox(QStringLiteral("nur &Schwellen anzeigen "), bands);
  Schwellen1->setObjectName(QStringLiteral("Schwellen1"));
  grid->addWidget(Schwellen1, 5, 0, 1, 4);
  BitCheckBox6 = new QCheckBox(QStringLiteral("HF-Zonen neuberechnen"), bands);
  BitCheckBox6->setObjectName(QStringLiteral("BitCheckBox6"));
  grid->addWidget(BitCheckBox6, 6, 0, 1, 4);
  layout->addWidget(bands);

  auto* names = new QGroupBox(QStringLiteral("Zonennamen"), this);
  auto* nameGrid = new QGridLayout(names);
  for (int zone = 0; zone < 5; ++zone) {
    nameGrid->addWidget(new QLabel(QStringLiteral("Zone ") + QString::number(zone + 1), names), zone, 0);
    ZoneEdits[zone] = new QLineEdit(names);
    ZoneEdits[zone]->setObjectName(QStringLiteral("Edit") + QString::number(zone + 3));
    ZoneEdits[zone]->setMaxLength(18);
    nameGrid->addWidget(ZoneEdits[zone], zone, 1);
  }
  layout->addWidget(names);
  layout->addStretch(1);
}

void ZonesPage::getValues() {
  // setValue emits valueChanged while it runs, so the flag has to be up before the first limit is
  // set and may drop only after the last.
  loading_ = true;
  // Limit 1, the "bis" of Bereich1, maps to spin 4 and thus to RxSpinEdits[3]. The field clamps
  // what it is given, so a stored 70 shows as 80.
  for (int limit = 0; limit < 6; ++limit) RxSpinEdits[kSpinOfLimit[limit] - 1]->setValue(Options.ZoneLimits[limit]);
  Pulsi1->setChecked(Options.ZoneBand1);
  Pulsi2->setChecked(Options.ZoneBand2);
  Pulsi3->setChecked(Options.ZoneBand3);
  Schwellen1->setChecked(Options.ZoneThresholdsOnly);
  BitCheckBox6->setChecked(Options.RecountZones);
  for (int i = 0; i < 4; ++i) SelectColour(ColorLists[i], Options.Colors[15 + i]);
  for (int zone = 0; zone < 5; ++zone) ZoneEdits[zone]->setText(Options.ZoneNames[zone]);
  loading_ = false;
}

void ZonesPage::setvalues() {
  for (int limit = 0; limit < 6; ++limit) {
    // With 70 stored the field shows 80, which equals the clamped 70, so 70 is kept. After an edit
    // to 90 the two differ and 90 is stored.
    const int shown = RxSpinEdits[kSpinOfLimit[limit] - 1]->value();
    // A stored limit outside the field's range stays until it is edited.
    if (shown != std::clamp(Options.ZoneLimits[limit], 80, 250)) Options.ZoneLimits[limit] = shown;
  }
  Options.ZoneBand1 = Pulsi1->isChecked();
  Options.ZoneBand2 = Pulsi2->isChecked();
  Options.ZoneBand3 = Pulsi3->isChecked();
  Options.ZoneThresholdsOnly = Schwellen1->isChecked();
  Options.RecountZones = BitCheckBox6->isChecked();
  // A list without a selection has index -1 and leaves its stored colour alone. The four lists
  // belong to Colors[15] to Colors[18], as in getValues.
  for (int i = 0; i < 4; ++i)
    if (ColorLists[i]->currentIndex() >= 0) Options.Colors[15 + i] = quint8(ColorLists[i]->currentIndex());
  for (int zone = 0; zone < 5; ++zone) Options.ZoneNames[zone] = ZoneEdits[zone]->text();
}
