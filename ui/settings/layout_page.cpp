/*
 * Edits the size and look of the profile chart and decides which curves may be shown together.
 * getValues and setvalues copy between the widgets, Options and the checked state of main window
 * commands. A click on a curve box goes to CurveBoxClick, which changes other boxes through
 * SetBox; SetBox calls CurveBoxClick again for a box that changed, so one click can pass through
 * several boxes. Clicks on the second altitude scale and the heart rate zones go on to
 * ZoneBoxMouseUp, which can also change the fill chosen on the ColoursPage.
 */
#include "ui/settings/layout_page.h"

#include "model/main_window_services.h"
#include "model/options.h"
#include "model/recording_queries.h"
#include "ui/settings/colours_page.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/number_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Data modes in which CurveBoxClick lets the temperature and wind chill boxes be ticked; a mode
// not listed is refused.
bool TemperatureCurveAccepted(int dataMode) {
  switch (dataMode) {
    case 1:
    case 2:
    case 5:
    case 7:
    case 8:
    case 10:
    case 11:
    case 12:
    case 16:
      return true;
    default:
      return false;
  }
}

// Not the plain opposite of TemperatureCurveAccepted: in mode 3 the temperature box stays enabled,
// but CurveBoxClick takes the tick away again.
bool TemperatureBoxDisabled(int dataMode) { return dataMode == 0 || dataMode == 6 || dataMode == 9; }

namespace {

// Editable, so that sizes between the offered ones can be typed; NoInsert keeps typed text from
// joining the list.
QComboBox* SizeList(QWidget* parent, const char* name, const QStringList& items) {
  auto* list = new QComboBox(parent);
  list->setObjectName(QLatin1String(name));
  list->setEditable(true);
  list->setInsertPolicy(QComboBox::NoInsert);
  list->addItems(items);
  InstallKeyFilter(list);
  return list;
}

}  // namespace

LayoutPage::LayoutPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  auto* size = new QGroupBox(QStringLiteral("Profil"), this);
  auto* sizeGrid = new QGridLayout(size);
  EBreite = SizeList(size, "EBreite",
                     {QStringLiteral("600"), QStringLiteral("700"), QStringLiteral("800"), QStringLiteral("850"),
                      QStringLiteral("900"), QStringLiteral("950"), QStringLiteral("1000"), QStringLiteral("1500"),
                      QStringLiteral("2000"), QStringLiteral("2500")});
  QStringList heights;
  // Gives 300, 350 and so on up to 900; greater heights up to 1500 have to be typed.
  for (int h = 300; h <= 900; h += 50) heights << QString::number(h);
  EHoehe = SizeList(size, "EHoehe", heights);
  sizeGrid->addWidget(new QLabel(QStringLiteral("Breite"), size), 0, 0);
  sizeGrid->addWidget(EBreite, 0, 1);
  sizeGrid->addWidget(new QLabel(QStringLiteral("(600 - 2500)"), size), 0, 2);
  sizeGrid->addWidget(new QLabel(QString::fromUtf8("Höhe"), size), 1, 0);
  sizeGrid->addWidget(EHoehe, 1, 1);
  sizeGrid->addWidget(new QLabel(QStringLiteral("(300 - 1500)"), size), 1, 2);
  AutoProfvorgabe = new QCheckBox(QString::fromUtf8("a&utom. Profilgrößenanp."), size);
  AutoProfvorgabe->setObjectName(QStringLiteral("AutoProfvorgabe"));
  sizeGrid->addWidget(AutoProfvorgabe, 2, 0, 1, 3);
  EStrichstaerke = new QLineEdit(size);
  EStrichstaerke->setObjectName(QStringLiteral("EStrichstaerke"));
  InstallKeyFilter(EStrichstaerke);
  EDWinkel = new QLineEdit(size);
  EDWinkel->setObjectName(QStringLiteral("EDWinkel"));
  EDWinkel->setMaxLength(3);
  InstallKeyFilter(EDWinkel);
  sizeGrid->addWidget(new QLabel(QString::fromUtf8("Strichstärke"), size), 3, 0);
  sizeGrid->addWidget(EStrichstaerke, 3, 1);
  sizeGrid->addWidget(new QLabel(QStringLiteral("Drehwinkel"), size), 4, 0);
  sizeGrid->addWidget(EDWinkel, 4, 1);
  layout->addWidget(size);

  auto* boxes = new QGroupBox(QStringLiteral("Anzeige"), this);
  auto* grid = new QGridLayout(boxes);
  int at = 0;
  // Places the boxes by running number, ten to a column: CheckBox1 is the twelfth, so at is 11 and
  // it lands in row 1 of column 1. The order of the calls below is therefore the order on screen.
  auto box = [&](const char* name, const QString& caption) {
    auto* check = new QCheckBox(caption, boxes);
    check->setObjectName(QLatin1String(name));
    grid->addWidget(check, at % 10, at / 10);
    ++at;
    return check;
  };
  HLinesIndex = box("HLinesIndex", QString::fromUtf8("Höhenlinien"));
  Weglinien1 = box("Weglinien1", QStringLiteral("Weg-/Zeitlinien"));
  MHoeheIndex = box("MHoeheIndex", QString::fromUtf8("MaxHöhe"));
  KMSkala1 = box("KMSkala1", QStringLiteral("KM-Skala"));
  Gesamthoehe = box("Gesamthoehe", QString::fromUtf8("Gesamthöhenmeter"));
  chkAVSpeed = box("chkAVSpeed", QString::fromUtf8("ø-Geschwindigkeit"));
  Kommentar = box("Kommentar", QStringLiteral("Kommentare"));
  Prozwerte1 = box("Prozwerte1", QStringLiteral("Prozentwerte"));
  SecYIndex = box("SecYIndex", QStringLiteral("Zweite HM-Skala"));
  Pulsicheck = box("Pulsicheck", QStringLiteral("HF-Zonen"));
  ZKurvefett1 = box("ZKurvefett1", QStringLiteral("Zweitkurven fett"));
  CheckBox1 = box("CheckBox1", QStringLiteral("Alle"));
  TPulswerte = box("TPulswerte", QStringLiteral("Pulswerte"));
  kilom = box("kilom", QStringLiteral("km/h"));
  TTempwerte = box("TTempwerte", QStringLiteral("Temperatur"));
  chkSteig = box("chkSteig", QStringLiteral("Steigung"));
  Prozdiag = box("Prozdiag", QStringLiteral("Steigungsdiagramm"));
  ckTritt = box("ckTritt", QStringLiteral("Trittfrequenz"));
  chkWindch = box("chkWindch", QStringLiteral("Windchill"));
  ckWatt = box("ckWatt", QStringLiteral("Leistung (Watt)"));
  TInfos = box("TInfos", QStringLiteral("Toureninfos"));
  TPW = box("TPW", QString::fromUtf8("ø-Pulswerte"));
  Legende1 = box("Legende1", QStringLiteral("Legende"));
  Datum = box("Datum", QString::fromUtf8("Datum/ø-Temp."));
  layout->addWidget(boxes);
  layout->addStretch(1);

  // clicked comes from the user and not from setChecked, so loading and SetBox do not enter here.
  // CurveBoxClick settles the exclusions first, and ZoneBoxMouseUp then works on the result.
  for (QCheckBox* curve : {SecYIndex, Pulsicheck, CheckBox1, TPulswerte, kilom, TTempwerte, chkSteig, Prozdiag, ckTritt,
                           chkWindch, ckWatt})
    connect(curve, &QCheckBox::clicked, this, [this, curve] {
      CurveBoxClick(curve);
      if (curve == SecYIndex || curve == Pulsicheck) ZoneBoxMouseUp(curve);
    });
  connect(ZKurvefett1, &QCheckBox::clicked, this, [this] { ZKurvefett1Click(); });
  connect(EBreite->lineEdit(), &QLineEdit::editingFinished, this, [this] { EBreiteExit(); });
  connect(EHoehe->lineEdit(), &QLineEdit::editingFinished, this, [this] { EHoeheExit(); });
}

// Name of the command that belongs to the curve, or an empty string for a box without one here.
// Prozdiag is left out: getValues and setvalues handle its command by name, so a click on it does
// not check that command before the store.
QString LayoutPage::MenuItemOf(const QCheckBox* box) const {
  if (box == TPulswerte) return QStringLiteral("Pulskurve1");
  if (box == kilom) return QStringLiteral("Geschwindigkeitskurve1");
  if (box == TTempwerte) return QStringLiteral("Temperaturkurve1");
  if (box == chkWindch) return QStringLiteral("WindChillkurve1");
  if (box == chkSteig) return QStringLiteral("Steigprozkurve1");
  if (box == ckTritt) return QStringLiteral("Trittfrequenzkurve1");
  if (box == ckWatt) return QStringLiteral("Wattkurve1");
  return {};
}

// Shows the stored state as it is: while loading_ is set, CurveBoxClick returns at once, so no
// exclusion alters the combination being loaded.
void LayoutPage::getValues() {
  loading_ = true;
  EBreite->setEditText(QString::number(Options.ChartWidth));
  EHoehe->setEditText(QString::number(Options.ChartHeight));
  AutoProfvorgabe->setChecked(Options.AutoProfileSize);
  EStrichstaerke->setText(QString::number(Options.ProfileLineWidth));
  EDWinkel->setText(QString::number(Options.LabelAngle));
  HLinesIndex->setChecked(Options.AltitudeLines);
  Weglinien1->setChecked(Options.DistanceTimeLines);
  MHoeheIndex->setChecked(Options.MaxAltitudeMark);
  KMSkala1->setChecked(Options.KmScaleBar);
  Gesamthoehe->setChecked(Options.ClimbFigures);
  chkAVSpeed->setChecked(Options.SpeedFigures);
  Kommentar->setChecked(Options.Comments);
  Prozwerte1->setChecked(Options.PercentMarkers);
  SecYIndex->setChecked(Options.SecondAltitudeScale);
  Pulsicheck->setChecked(Options.ZoneBands);
  ZKurvefett1->setChecked(Options.BoldSecondCurves);
  CheckBox1->setChecked(Options.AllCurves);
  // The state of these curves is read from the main window's commands, not from Options.
  for (QCheckBox* curve : {TPulswerte, kilom, TTempwerte, chkSteig, ckTritt, chkWindch, ckWatt})
    curve->setChecked(MainWindow().IsCommandChecked(MenuItemOf(curve)));
  Prozdiag->setChecked(MainWindow().IsCommandChecked(QStringLiteral("SteigungskurvealsDiagramm1")));
  TTempwerte->setEnabled(!TemperatureBoxDisabled(Options.DataMode));
  ckTritt->setEnabled(HasChannel(1));
  // The power curve needs a power formula (chosen on the conversions page).
  ckWatt->setEnabled(Options.PowerFormula > 0);
  TInfos->setChecked(Options.InfoBox);
  TPW->setChecked(Options.HeartRateFigures);
  Legende1->setChecked(Options.Legend);
  Datum->setChecked(Options.DateFooter);
  Datum->setEnabled(true);
  loading_ = false;
}

// Repeats the checks made on leaving the two fields, since a field still being edited has not sent
// editingFinished yet.
void LayoutPage::ValidateFields() {
  EBreiteExit();
  EHoeheExit();
}

void LayoutPage::setvalues() {
  StoreIntField(EBreite->lineEdit(), Options.ChartWidth, 600, 2500);
  StoreIntField(EHoehe->lineEdit(), Options.ChartHeight, 300, 1500);
  Options.AutoProfileSize = AutoProfvorgabe->isChecked();
  StoreIntField(EStrichstaerke, Options.ProfileLineWidth, 1, 5);
  StoreIntField(EDWinkel, Options.LabelAngle, 0, 90);
  Options.AltitudeLines = HLinesIndex->isChecked();
  Options.DistanceTimeLines = Weglinien1->isChecked();
  Options.MaxAltitudeMark = MHoeheIndex->isChecked();
  Options.KmScaleBar = KMSkala1->isChecked();
  Options.ClimbFigures = Gesamthoehe->isChecked();
  Options.SpeedFigures = chkAVSpeed->isChecked();
  Options.Comments = Kommentar->isChecked();
  Options.PercentMarkers = Prozwerte1->isChecked();
  Options.SecondAltitudeScale = SecYIndex->isChecked();
  Options.ZoneBands = Pulsicheck->isChecked();
  Options.BoldSecondCurves = ZKurvefett1->isChecked();
  Options.AllCurves = CheckBox1->isChecked();
  for (QCheckBox* curve : {TPulswerte, kilom, TTempwerte, chkSteig, ckTritt, chkWindch, ckWatt})
    MainWindow().CheckCommand(MenuItemOf(curve), curve->isChecked());
  MainWindow().CheckCommand(QStringLiteral("SteigungskurvealsDiagramm1"), Prozdiag->isChecked());
  Options.InfoBox = TInfos->isChecked();
  Options.HeartRateFigures = TPW->isChecked();
  Options.Legend = Legende1->isChecked();
  Options.DateFooter = Datum->isChecked();
  // Reads the size after it was stored: width 800 and height 400 give "Pixel: 800*400".
  MainWindow().SetPanelText(7, QStringLiteral("Pixel: ") + QString::number(Options.ChartWidth) + QLatin1Char('*') +
                                   QString::number(Options.ChartHeight));
  // Filled from Options again, so the fields show the size in effect rather than the text that was
  // typed.
  EHoehe->setEditText(QString::number(Options.ChartHeight));
  EBreite->setEditText(QString::number(Options.ChartWidth));
}

// Only enables: with the temperature box clear, both commands keep their state.
void LayoutPage::DialogClosing() {
  if (TTempwerte->isChecked()) {
    MainWindow().EnableCommand(QStringLiteral("SpeedButton2"), true);
    MainWindow().EnableCommand(QStringLiteral("SpeedButton3"), true);
  }
}

void LayoutPage::EBreiteExit() { ValidateIntField(EBreite->lineEdit(), Options.ChartWidth, ClampChartWidth); }

void LayoutPage::EHoeheExit() { ValidateIntField(EHoehe->lineEdit(), Options.ChartHeight, ClampChartHeight); }

// Changes Options on the click itself, ahead of setvalues, which stores the tick separately as
// BoldSecondCurves.
void LayoutPage::ZKurvefett1Click() { Options.SecondCurveWidth = ZKurvefett1->isChecked() ? 2 : 1; }

// Changes a box as a click would. setChecked sends no clicked signal, so CurveBoxClick is called
// by hand, after the new state is set. The early return for an unchanged box keeps the calls from
// running in circles.
void LayoutPage::SetBox(QCheckBox* box, bool checked) {
  if (box->isChecked() == checked) return;
  box->setChecked(checked);
  if (!loading_) CurveBoxClick(box);
}

// Drawn as a diagram, the slope may stay beside other curves; as a plain curve it gives way to
// them.
void LayoutPage::UntickSlopeUnlessDiagram() {
  if (!Prozdiag->isChecked()) SetBox(chkSteig, false);
}

// Applies the rules for one box that already holds its new state. Besides clicks, it also serves
// the boxes it changes itself through SetBox.
void LayoutPage::CurveBoxClick(QCheckBox* box) {
  if (loading_) return;
  const bool on = box->isChecked();
  // Tested before another box is touched, so a refused tick clears no other curve except wind
  // chill. It also catches ticks coming from "Alle": in mode 3 the temperature box ends up clear.
  if ((box == TTempwerte || box == chkWindch) && on && !TemperatureCurveAccepted(Options.DataMode)) {
    // No temperatures to draw: the tick is refused, the menu items stay.
    if (box == TTempwerte) TTempwerte->setChecked(false);
    // Done for either box. Plain setChecked avoids the rules and the menu command that SetBox
    // would run.
    chkWindch->setChecked(false);
    return;
  }
  if (box == TPulswerte || box == kilom) {
    if (on) {
      SetBox(SecYIndex, false);
      SetBox(ckWatt, false);
    } else {
      // With one of its curves gone, "Alle" no longer holds. Clearing CheckBox1 has no rule of its
      // own, so the remaining curves stay.
      SetBox(CheckBox1, false);
    }
  } else if (box == TTempwerte || box == chkWindch) {
    if (on) {
      SetBox(SecYIndex, false);
      SetBox(ckWatt, false);
      UntickSlopeUnlessDiagram();
    } else {
      SetBox(CheckBox1, false);
    }
  } else if (box == chkSteig) {
    if (on) {
      // Only a slope drawn as a curve pushes out temperature, wind chill and power; the second
      // altitude scale goes in both cases.
      if (!Prozdiag->isChecked()) {
        SetBox(TTempwerte, false);
        SetBox(chkWindch, false);
        SetBox(ckWatt, false);
      }
      SetBox(SecYIndex, false);
    } else if (!Prozdiag->isChecked()) {
      SetBox(CheckBox1, false);
    }
  } else if (box == ckTritt || box == ckWatt) {
    if (on) {
      SetBox(SecYIndex, false);
      // Cadence and power exclude each other, and either one pushes out the four curves of the
      // next step. Clearing heart rate, speed or temperature there also clears "Alle".
      SetBox(box == ckTritt ? ckWatt : ckTritt, false);
      for (QCheckBox* other : {TPulswerte, kilom, TTempwerte, chkWindch}) SetBox(other, false);
      UntickSlopeUnlessDiagram();
    }
  } else if (box == Prozdiag) {
    // Without the diagram, a checked slope command means a plain slope curve, which cannot stand
    // beside temperature or wind chill.
    if (!on && MainWindow().IsCommandChecked(QStringLiteral("Steigprozkurve1"))) {
      SetBox(TTempwerte, false);
      SetBox(chkWindch, false);
    }
  } else if (box == CheckBox1) {
    if (on) {
      SetBox(SecYIndex, false);
      SetBox(ckWatt, false);
      // The order matters when the diagram is off: ticking slope clears temperature, and ticking
      // temperature afterwards clears slope, so temperature remains. The other way round,
      // temperature would be lost.
      for (QCheckBox* curve : {chkSteig, TTempwerte, kilom, TPulswerte}) SetBox(curve, true);
      // Needed when the temperature tick was refused, as in mode 3, because nothing has cleared
      // the slope box by then.
      UntickSlopeUnlessDiagram();
    }
  } else if (box == SecYIndex) {
    if (on) {
      for (QCheckBox* other :
           {Pulsicheck, CheckBox1, TPulswerte, kilom, TTempwerte, chkWindch, chkSteig, ckTritt, ckWatt})
        SetBox(other, false);
      // SetBox does nothing for a box that is already clear, so the command is cleared here
      // whatever the box showed.
      MainWindow().CheckCommand(QStringLiteral("WindChillkurve1"), false);
    }
  } else if (box == Pulsicheck) {
    if (on) SetBox(SecYIndex, false);
  }
  // Boxes changed along the way have been through here themselves, so only this box's own command
  // is left to set. For the second scale, the zones, "Alle" and the diagram the name is empty and
  // nothing happens.
  const QString menuItem = MenuItemOf(box);
  if (!menuItem.isEmpty()) MainWindow().CheckCommand(menuItem, box->isChecked());
}

// Selects the entry held in Options.GradientSteps in the fill list of the ColoursPage. Only 15 to
// 22 count; with 14 or 23 neither the list nor the flag changes. GradientReplaced tells
// ZoneBoxMouseUp to swap the entry for a plain colour when the zones are next ticked.
void LayoutPage::ReselectRecordedGradient() {
  if (Options.GradientSteps < 15 || Options.GradientSteps > 22) return;
  if (ColoursPage* colours = Dialog.FindPage<ColoursPage>()) SelectColour(colours->FProfF, Options.GradientSteps);
  Dialog.GradientReplaced = true;
}

// Second part of a click on these two boxes. Ticking the second scale or clearing the zones brings
// the gradient back; ticking the zones also ticks heart rate.
void LayoutPage::ZoneBoxMouseUp(QCheckBox* box) {
  if (box == SecYIndex) {
    if (SecYIndex->isChecked()) ReselectRecordedGradient();
    return;
  }
  if (box != Pulsicheck) return;
  // Has to be read before SetBox makes the heart rate box follow the zones.
  const bool heartRateBefore = TPulswerte->isChecked();
  SetBox(TPulswerte, Pulsicheck->isChecked());
  if (Pulsicheck->isChecked()) {
    if (Dialog.GradientReplaced) {
      // Reset so that the swap happens once; ticking the zones again leaves the fill alone until
      // ReselectRecordedGradient sets the flag anew.
      Dialog.GradientReplaced = false;
      if (ColoursPage* colours = Dialog.FindPage<ColoursPage>())
        SelectColour(colours->FProfF, PlainColourOfFillEntry(colours->FProfF->currentIndex()));
    }
  } else {
    ReselectRecordedGradient();
  }
  // Clearing the zones does not cost a heart rate curve that was shown before: its box was cleared
  // above and is ticked again here, with the rules of CurveBoxClick run both times.
  if (heartRateBefore) SetBox(TPulswerte, true);
}
