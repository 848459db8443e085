/*
 * Builds the print settings page in two columns and moves its values between the controls and the
 * global Options. getValues also remembers the area and plot texts as shown, and setvalues
 * compares against them, so that rounding for display never changes a setting the user left alone.
 * It therefore has to run before setvalues. The event filter gives the plot factor its double
 * click and its finer steps with Shift.
 */
#include "ui/settings/print_page.h"

#include "model/options.h"
#include "platform/format_settings.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/page_controls.h"
#include "widgets/decimal_spin_box.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Rounds to two decimals for display only: a stored 9.004 shows the same digits as 9, which is why
// setvalues must not simply read every field back.
QString Centimetres(double value) { return FormatFloat(QStringLiteral("0.00"), value); }

// The print area in the order of the fields: height, width, top, left.
std::array<double*, 4> StartArea() {
  // Gives pointers, so that one loop can read and write the settings by index. The order must
  // match the field arrays in the constructor, getValues and setvalues, and height and width must
  // stay first because setvalues applies its minimum to indices 0 and 1.
  return {&Options.PageHeight, &Options.PageWidth, &Options.PageTop, &Options.PageLeft};
}
// Same order as StartArea, since setvalues writes one value to the same index of both.
std::array<double*, 4> PrintArea() {
  return {&Options.PrintHeight, &Options.PrintWidth, &Options.PrintTop, &Options.PrintLeft};
}

}  // namespace

PrintPage::PrintPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  // Two columns: the print area and plot on the left, the switches on the right.
  auto* columns = new QHBoxLayout(this);
  auto* layout = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(layout, 1);
  columns->addLayout(right, 1);
  auto* area = new QGroupBox(QStringLiteral("Profil"), this);
  auto* grid = new QGridLayout(area);
  const char* const names[] = {"PrinterHoehe", "PrinterBreite", "PrinterTop", "PrinterLeft"};
  const QString labels[] = {QString::fromUtf8("Profilhöhe"), QStringLiteral("Profilbreite"), QStringLiteral("Top"),
                            QStringLiteral("Links")};
  // Addresses of the members, so the loop can assign each new field to its own member.
  QLineEdit** fields[] = {&PrinterHoehe, &PrinterBreite, &PrinterTop, &PrinterLeft};
  for (int i = 0; i < 4; ++i) {
    *fields[i] = new QLineEdit(area);
    (*fields[i])->setObjectName(QLatin1String(names[i]));
    grid->addWidget(new QLabel(labels[i], area), i, 0);
    grid->addWidget(*fields[i], i, 1);
    grid->addWidget(new QLabel(QStringLiteral("cm"), area), i, 2);
  }
  FlatButton1 = new QPushButton(QString::fromUtf8("&Zurücksetzen"), area);
  FlatButton1->setObjectName(QStringLiteral("FlatButton1"));
  FlatButton1->setToolTip(QStringLiteral("Standardwerte zuweisen"));
  // In a dialog an auto-default button can be pressed by Enter, which would overwrite the four
  // fields while the user is typing.
  FlatButton1->setAutoDefault(false);
  grid->addWidget(FlatButton1, 4, 0, 1, 3);
  layout->addWidget(area);

  TNameausdruck = NewCheckBox(this, "TNameausdruck", QString::fromUtf8("Tournamen anhängen"),
                              QStringLiteral("Ausdrucken Tournamen hinten anstellen"));
  ChkPrintBemerkung = NewCheckBox(this, "ChkPrintBemerkung", QStringLiteral("Bemerkungen drucken"));
  layout->addWidget(TNameausdruck);
  layout->addWidget(ChkPrintBemerkung);

  auto* plot = new QGroupBox(QStringLiteral("&Plotoptionen"), this);
  auto* plotLayout = new QGridLayout(plot);
  Plotfaktor = new DecimalSpinBox(1, plot);
  Plotfaktor->setObjectName(QStringLiteral("Plotfaktor"));
  Plotfaktor->setRange(0, 50);
  Plotfaktor->setSingleStep(1);
  Plotfaktor->setToolTip(QStringLiteral("Shift/Maus synchron = Schrittfaktor 0.1"));
  plotLayout->addWidget(new QLabel(QStringLiteral("Skalierungsfaktor"), plot), 0, 0);
  plotLayout->addWidget(Plotfaktor, 0, 1);
  layout->addWidget(plot);

  BitCheckBox7 = NewCheckBox(this, "BitCheckBox7", QStringLiteral("Grafiken skalieren"));
  BitCheckBox8 = NewCheckBox(this, "BitCheckBox8", QString::fromUtf8("Zusatzinfos aufführen (Tourenanalyse)"));
  BitCheckBox9 = NewCheckBox(this, "BitCheckBox9", QStringLiteral("Grafiken Zwischenspeichern"));
  chkERWDruck = NewCheckBox(this, "chkERWDruck", QStringLiteral("erw. Druckfunktionen"));
  chkDebug = NewCheckBox(this, "chkDebug", QStringLiteral("Debugmeldungen"));
  chkDDB = NewCheckBox(this, "chkDDB", QStringLiteral("DDB basiert"));
  chkSPOpt = NewCheckBox(this, "chkSPOpt", QStringLiteral("Vorskalieren"));
  Graustufen = NewCheckBox(this, "Graustufen", QStringLiteral("Graustufendruck"));
  layout->addStretch(1);
  for (QCheckBox* box : {BitCheckBox7, BitCheckBox8, BitCheckBox9, chkERWDruck, chkDebug, chkDDB, chkSPOpt, Graustufen})
    right->addWidget(box);
  right->addStretch(1);

  Plotfaktor->installEventFilter(this);
  // Mouse events over the number go to the spin box's inner line edit and not to the box itself,
  // so both need the filter.
  if (QLineEdit* text = Plotfaktor->findChild<QLineEdit*>()) text->installEventFilter(this);
  connect(FlatButton1, &QPushButton::clicked, this, [this] { FlatButton1Click(); });
  // The clicked signal comes from the user alone, not from setChecked, so getValues has to call
  // the handler itself to bring the dependent boxes up to date.
  connect(chkERWDruck, &QCheckBox::clicked, this, [this] { chkERWDruckClick(); });
}

void PrintPage::getValues() {
  QLineEdit* const fields[] = {PrinterHoehe, PrinterBreite, PrinterTop, PrinterLeft};
  const auto start = StartArea();
  for (int i = 0; i < 4; ++i) {
    loadedArea_[i] = Centimetres(*start[i]);
    fields[i]->setText(loadedArea_[i]);
  }
  TNameausdruck->setChecked(Options.TourNameAppend);
  ChkPrintBemerkung->setChecked(Options.PrintNotes);
  Plotfaktor->setValue(Options.PlotFactor);
  // Taken from the box and not formatted from the setting, because the box limits the value to 0
  // to 50 and rounds it. Only its own text can show later whether the user changed anything.
  loadedPlot_ = Plotfaktor->text();
  BitCheckBox7->setChecked(Options.ScaleReportPictures);
  BitCheckBox8->setChecked(Options.ReportExtraInfo);
  BitCheckBox9->setChecked(Options.PrintFix);
  chkERWDruck->setChecked(!Options.PrintPlain);
  chkDebug->setChecked(Options.PrintDebug);
  chkDDB->setChecked(Options.PrintDeviceBitmaps);
  chkSPOpt->setChecked(Options.PrintPrescale == 1);
  chkERWDruckClick();
  Graustufen->setChecked(Options.GrayPrint);
}

void PrintPage::setvalues() {
  // A field still showing its loaded text keeps the exact value behind it;
  // one that does not convert keeps the setting.
  QLineEdit* const fields[] = {PrinterHoehe, PrinterBreite, PrinterTop, PrinterLeft};
  const auto start = StartArea();
  const auto print = PrintArea();
  for (int i = 0; i < 4; ++i) {
    // Starts from the exact stored number. With 9.004 stored and its rounded text untouched, the
    // comparison below skips the conversion and 9.004 is kept. A height typed as half a centimetre
    // is raised to 1, and text that is no number leaves both the start and the print value as they
    // were. An untouched field still copies its start value to the print value.
    double value = *start[i];
    const QString text = fields[i]->text().trimmed();
    if (text != loadedArea_[i] && !TryStrToFloat(text, value)) continue;
    // The profile's height and width are at least a centimetre: nothing
    // smaller prints.
    if (i < 2) value = std::max(value, 1.0);
    *start[i] = value;
    *print[i] = value;
  }
  Options.TourNameAppend = TNameausdruck->isChecked();
  Options.PrintNotes = ChkPrintBemerkung->isChecked();
  if (Plotfaktor->text() != loadedPlot_) {
    double factor = 0;
    // Unlike the area fields, a changed plot text that does not convert stores 0 and not the
    // previous factor.
    Options.PlotFactor = TryStrToFloat(Plotfaktor->text().trimmed(), factor) ? factor : 0.0;
  }
  Options.ScaleReportPictures = BitCheckBox7->isChecked();
  Options.ReportExtraInfo = BitCheckBox8->isChecked();
  Options.PrintFix = BitCheckBox9->isChecked();
  Options.PrintPlain = !chkERWDruck->isChecked();
  Options.PrintDebug = chkDebug->isChecked();
  Options.PrintDeviceBitmaps = chkDDB->isChecked();
  // The box stands for level 1 alone. Any other level, say 2, shows as unticked and survives a
  // store; only a 1 that was unticked becomes 0.
  if (chkSPOpt->isChecked())
    Options.PrintPrescale = 1;
  else if (Options.PrintPrescale == 1)
    Options.PrintPrescale = 0;
  Options.GrayPrint = Graustufen->isChecked();
}

// Fills the fields only; the settings change when setvalues next runs.
void PrintPage::FlatButton1Click() {
  PrinterHoehe->setText(QStringLiteral("9,00"));
  PrinterBreite->setText(QStringLiteral("13,00"));
  PrinterTop->setText(QStringLiteral("3,00"));
  PrinterLeft->setText(QStringLiteral("4,00"));
}

// Disabled boxes keep their ticks, and setvalues stores them all the same, so switching the
// extended functions off and on again loses nothing.
void PrintPage::chkERWDruckClick() {
  const bool extended = chkERWDruck->isChecked();
  for (QCheckBox* box : {chkDebug, chkDDB, chkSPOpt}) box->setEnabled(extended);
}

void PrintPage::PlotfaktorDblClick() { Plotfaktor->setValue(0); }

bool PrintPage::eventFilter(QObject* watched, QEvent* event) {
  const bool plot = watched == Plotfaktor || watched == Plotfaktor->findChild<QLineEdit*>();
  if (plot) {
    // The types that reach the cast below all derive from QInputEvent; a case added to that group
    // must do so too.
    switch (event->type()) {
      case QEvent::MouseButtonDblClick:
        PlotfaktorDblClick();
        return true;
      case QEvent::KeyPress:
      case QEvent::Wheel:
      case QEvent::MouseButtonPress:
        // Shift steps by tenths.
        Plotfaktor->setSingleStep(static_cast<QInputEvent*>(event)->modifiers() & Qt::ShiftModifier ? 0.1 : 1.0);
        // Not consumed: the event goes on to its target, so a step it causes already uses the size
        // just set, from 3 to 4 or, with Shift, to 3.1.
        break;
      default:
        break;
    }
  }
  return SettingsPage::eventFilter(watched, event);
}
