/*
 * Edits the GPS import switches, the transfer program and its parameters, and generates a GPSBabel
 * parameter text from a few choices. getValues loads the widgets from Options under the loading_
 * flag, and setvalues stores them, packing some switches into single bits. Each change in the
 * generator ends in btnGPGenerClick, which overwrites the editable parameter box; only that box's
 * text is stored, not the generator's choices. The generator area is opened or closed according to
 * whether the chosen program is GPSBabel.
 */
#include "ui/settings/gps_page.h"

#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/options.h"
#include "model/sounds.h"
#include "ui/settings/device_ports.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/gpsbabel_parameters.h"
#include "ui/settings/program_file_chooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Sounds of the page: the first is played after each generated text, the second after each opening
// or closing through BtnGPSBabelClick.
constexpr int kGeneratorWave = 18;
constexpr int kToggleWave = 9;
// The kind of data of a GPS recording, and the status panel of the mode.
constexpr int kGpsDataMode = 9;
constexpr int kModePanel = 10;

// Built at the first call and then shared, so callers get a reference that stays valid until the
// program ends.
const QStringList& ParameterPresets() {
  static const QStringList presets = {QStringLiteral("-p \"\" -w -t -i garmin -f usb: -o gpx"),
                                      QStringLiteral("-p \"\" -w -t -i magellan -f usb: -o gpx"),
                                      QStringLiteral("-p \"\" -w -t -i dg-100 -f usb: -o gpx"),
                                      QStringLiteral("-p \"\" -w -t -i m241 -f usb: -o gpx"),
                                      QStringLiteral("-p \"\" -w -t -i mtk -f usb: -o gpx"),
                                      QStringLiteral("-p \"\" -w -t -i navilink -f usb: -o gpx"),
                                      QStringLiteral("-p \"\" -w -t -i wbt -f comXY: -o gpx")};
  return presets;
}

QCheckBox* NewCheck(const QString& caption, const char* name, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

// Changes one bit and leaves the others, which may belong to other settings: 6 with bit 0 on gives
// 7, and 6 with bit 1 off gives 4. The cast is needed because the operators work in unsigned int.
void SetBit(quint8& value, int bit, bool on) { value = quint8(on ? (value | (1u << bit)) : (value & ~(1u << bit))); }

}  // namespace

GpsPage::GpsPage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);
  GroupBox35 = new QGroupBox(QStringLiteral("&GPS-spezifisch"), this);
  GroupBox35->setObjectName(QStringLiteral("GroupBox35"));
  auto* group = new QVBoxLayout(GroupBox35);

  auto* switches = new QGridLayout;
  chkOVL = NewCheck(QStringLiteral("OVL-Datei generieren"), "chkOVL", GroupBox35);
  chkGPSS = NewCheck(QStringLiteral("Trackskizze anzeigen"), "chkGPSS", GroupBox35);
  chlBGPS = NewCheck(QString::fromUtf8("Barometerbasierte Höhendaten "), "chlBGPS", GroupBox35);
  chkGlat = NewCheck(QString::fromUtf8("Höhenglättungsdialog aufrufen"), "chkGlat", GroupBox35);
  chkWPs = NewCheck(QString::fromUtf8("Waypoints übernehmen"), "chkWPs", GroupBox35);
  RxSpinEdit9 = new QSpinBox(GroupBox35);
  RxSpinEdit9->setObjectName(QStringLiteral("RxSpinEdit9"));
  RxSpinEdit9->setRange(-20, 20);
  RxSpinEdit9->setToolTip(
      QStringLiteral("Wert = 0 -> Zeitwerte als UTC Zeit interpretieren\r\nWert <> 0  -> "
                     "Zeitwerte anhand festem Zeit-Offset berechnen"));
  switches->addWidget(chkOVL, 0, 0);
  switches->addWidget(chkGPSS, 1, 0);
  switches->addWidget(chkWPs, 2, 0);
  switches->addWidget(chlBGPS, 0, 1);
  switches->addWidget(chkGlat, 1, 1);
  auto* offset = new QHBoxLayout;
  offset->addWidget(new QLabel(QStringLiteral("Zeit-Offset"), GroupBox35));
  offset->addWidget(RxSpinEdit9);
  switches->addLayout(offset, 2, 1);
  group->addLayout(switches);

  auto* tool = new QHBoxLayout;
  tool->addWidget(new QLabel(QStringLiteral("G7ToWin/GPSBabel"), GroupBox35));
  FilenameEdit5 = new QLineEdit(GroupBox35);
  FilenameEdit5->setObjectName(QStringLiteral("FilenameEdit5"));
  Button8 = new QPushButton(QStringLiteral(">>"), GroupBox35);
  Button8->setObjectName(QStringLiteral("Button8"));
  BtnGPSBabel = new QPushButton(GroupBox35);
  BtnGPSBabel->setObjectName(QStringLiteral("BtnGPSBabel"));
  // Stays hidden, so its action is normally reached through Button8Click, which calls the handler
  // directly.
  BtnGPSBabel->setVisible(false);
  tool->addWidget(FilenameEdit5, 1);
  tool->addWidget(Button8);
  tool->addWidget(BtnGPSBabel);
  group->addLayout(tool);

  // One container for the parameter row and the generator box, so that both appear and disappear
  // with a single call.
  gpsBabelArea_ = new QWidget(GroupBox35);
  auto* area = new QVBoxLayout(gpsBabelArea_);
  area->setContentsMargins(0, 0, 0, 0);
  auto* params = new QHBoxLayout;
  lblgpsbabel = new QLabel(QStringLiteral("GPSBabel Parameter"), gpsBabelArea_);
  lblgpsbabel->setObjectName(QStringLiteral("lblgpsbabel"));
  cboGPSBabel = new QComboBox(gpsBabelArea_);
  cboGPSBabel->setObjectName(QStringLiteral("cboGPSBabel"));
  cboGPSBabel->setEditable(true);
  // Without this, pressing Enter in the editable box would add the typed text to the list of
  // presets.
  cboGPSBabel->setInsertPolicy(QComboBox::NoInsert);
  params->addWidget(lblgpsbabel);
  params->addWidget(cboGPSBabel, 1);
  area->addLayout(params);

  GroupBox44 = new QGroupBox(QStringLiteral("GPSBabel Parameter Generator"), gpsBabelArea_);
  GroupBox44->setObjectName(QStringLiteral("GroupBox44"));
  auto* generator = new QGridLayout(GroupBox44);
  rdbGPUSB = new QRadioButton(QStringLiteral("USB"), GroupBox44);
  rdbGPUSB->setObjectName(QStringLiteral("rdbGPUSB"));
  rdbGPUSB->setChecked(true);
  rdbGPCOM = new QRadioButton(QStringLiteral("COMPort ->"), GroupBox44);
  rdbGPCOM->setObjectName(QStringLiteral("rdbGPCOM"));
  cboBabel = new QComboBox(GroupBox44);
  cboBabel->setObjectName(QStringLiteral("cboBabel"));
  // Matches the USB choice made above; rdbGPUSBClick enables the port list once the COM port is
  // chosen.
  cboBabel->setEnabled(false);
  chkGBWP = NewCheck(QStringLiteral("Wegpunkte"), "chkGBWP", GroupBox44);
  chkGBWP->setChecked(true);
  chkGBTR = NewCheck(QStringLiteral("Tracks"), "chkGBTR", GroupBox44);
  chkGBTR->setChecked(true);
  chkGBDEL =
      NewCheck(QString::fromUtf8("...nach dem Download die Daten auf dem Gerät löschen"), "chkGBDEL", GroupBox44);
  // Matches the first device, which does not allow erasing; cboGBDevChange updates it for the
  // others.
  chkGBDEL->setEnabled(false);
  cboGBDev = new QComboBox(GroupBox44);
  cboGBDev->setObjectName(QStringLiteral("cboGBDev"));
  // Filled before the signals are connected, so the first entry becoming current generates
  // nothing. The index in this box is the device number used by the GpsBabel functions, so the
  // order must stay that of the device table.
  cboGBDev->addItems(GpsBabelDeviceNames());
  btnGPGener = new QPushButton(QStringLiteral("Parameter generieren "), GroupBox44);
  btnGPGener->setObjectName(QStringLiteral("btnGPGener"));
  btnGPGener->setVisible(false);
  generator->addWidget(new QLabel(QString::fromUtf8("Gerät:"), GroupBox44), 0, 0);
  generator->addWidget(cboGBDev, 0, 1, 1, 2);
  generator->addWidget(rdbGPUSB, 1, 0);
  generator->addWidget(rdbGPCOM, 1, 1);
  generator->addWidget(cboBabel, 1, 2);
  generator->addWidget(chkGBWP, 2, 0);
  generator->addWidget(chkGBTR, 2, 1);
  generator->addWidget(chkGBDEL, 3, 0, 1, 3);
  area->addWidget(GroupBox44);
  group->addWidget(gpsBabelArea_);
  gpsBabelArea_->setVisible(false);

  layout->addWidget(GroupBox35);
  layout->addStretch(1);

  connect(FilenameEdit5, &QLineEdit::textChanged, FilenameEdit5, &QLineEdit::setToolTip);
  connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
  connect(BtnGPSBabel, &QPushButton::clicked, this, [this] { BtnGPSBabelClick(); });
  connect(btnGPGener, &QPushButton::clicked, this, [this] { btnGPGenerClick(); });
  // clicked comes only from the user, not from setChecked, so setting these boxes in code
  // generates no parameters.
  for (QCheckBox* box : {chkGBWP, chkGBTR, chkGBDEL})
    connect(box, &QCheckBox::clicked, this, [this] { btnGPGenerClick(); });
  for (QRadioButton* button : {rdbGPUSB, rdbGPCOM})
    connect(button, &QRadioButton::clicked, this, [this] { rdbGPUSBClick(); });
  // Unlike clicked, currentIndexChanged also fires when code fills or resets a box. Without the
  // loading_ test, getValues would replace the stored parameters with generated ones and play the
  // sound.
  connect(cboGBDev, &QComboBox::currentIndexChanged, this, [this] {
    if (!loading_) cboGBDevChange();
  });
  connect(cboBabel, &QComboBox::currentIndexChanged, this, [this] {
    if (!loading_) btnGPGenerClick();
  });
}

void GpsPage::getValues() {
  loading_ = true;
  chkOVL->setChecked(Options.WriteOvl);
  chkGPSS->setChecked(Options.ShowTrackSketch);
  chlBGPS->setChecked(Options.AltitudeOptions & 1);
  chkGlat->setChecked(Options.AltitudeOptions & 2);
  // This bit is stored inverted: set means that waypoints are not taken, so a value of 0 shows a
  // ticked box.
  chkWPs->setChecked((Options.GpsOptions & 1) == 0);
  // The box limits what it shows to -20..20, and setvalues stores the limited value.
  RxSpinEdit9->setValue(Options.UtcOffset);
  FilenameEdit5->setText(Options.GpsToolPath);
  FilenameEdit5->setToolTip(Options.GpsToolPath);

  cboGPSBabel->clear();
  cboGPSBabel->addItems(ParameterPresets());
  // Stored parameters go in front of the seven presets and are selected, giving eight entries.
  // With nothing stored, no entry is selected and the edit text is cleared, because filling a
  // combo box makes its first entry current and that preset would otherwise be stored.
  if (!Options.GpsToolParams.isEmpty()) {
    cboGPSBabel->insertItem(0, Options.GpsToolParams);
    cboGPSBabel->setCurrentIndex(0);
  } else {
    cboGPSBabel->setCurrentIndex(-1);
    cboGPSBabel->setEditText(QString());
  }

  // The generator's ports: the system's serial ports, then a port kept from
  // Windows ("COMn"); the last one chosen.
  cboBabel->clear();
  cboBabel->addItems(SystemSerialPorts());
  if (Options.ComPort.left(3).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0)
    cboBabel->addItem(Options.ComPort);
  // A stored COM port was appended last and is therefore the one selected: two system ports plus
  // "COM3" give index 2. With no ports at all the index is -1, which means no selection.
  cboBabel->setCurrentIndex(cboBabel->count() - 1);
  cboGBDev->setCurrentIndex(0);

  const bool gpsBabel = IsGpsBabelTool(Options.GpsToolPath);
  BtnGPSBabel->setEnabled(gpsBabel);
  // Called directly instead of through BtnGPSBabelClick, so loading sets the state outright and
  // plays no sound.
  ShowGenerator(gpsBabel);
  loading_ = false;
}

void GpsPage::setvalues() {
  Options.WriteOvl = chkOVL->isChecked();
  Options.ShowTrackSketch = chkGPSS->isChecked();
  SetBit(Options.AltitudeOptions, 0, chlBGPS->isChecked());
  SetBit(Options.AltitudeOptions, 1, chkGlat->isChecked());
  SetBit(Options.GpsOptions, 0, !chkWPs->isChecked());
  // The range of -20..20 set in the constructor fits into qint8, so the cast loses nothing.
  Options.UtcOffset = qint8(RxSpinEdit9->value());
  Options.GpsToolPath = FilenameEdit5->text();
  // Takes the visible text, which may be typed or generated and need not be an entry of the list.
  Options.GpsToolParams = cboGPSBabel->currentText();

  // A GPS recording's mode panel follows the barometric switch (bit 0; the
  // other bits say nothing about the altitudes).
  if (Options.RecordingLoaded && Options.DataMode == kGpsDataMode) {
    const QString mode = (Options.AltitudeOptions & 1) ? QStringLiteral("BGPS-Mode (") : QStringLiteral("GPS-Mode (");
    const QString text = mode + QString::number(Options.DataSourceType) + QLatin1Char(')');
    MainWindow().SetPanelText(kModePanel, text);
    Options.ModeText = text;
  }
}

void GpsPage::Button8Click() {
  const QString chosen =
      ChooseProgramFile(QString::fromUtf8("Anwendung wählen"), FilenameEdit5->text(), ProgramFileKind::Program);
  // An empty result from the chooser keeps the previous program.
  if (!chosen.isEmpty()) FilenameEdit5->setText(chosen);
  const bool gpsBabel = IsGpsBabelTool(FilenameEdit5->text());
  BtnGPSBabel->setEnabled(gpsBabel);
  // BtnGPSBabelClick toggles, so it is called only when the state differs from the wanted one.
  // Choosing GPSBabel while the generator is open leaves it open, without a sound.
  if (gpsBabel != GeneratorOpen()) BtnGPSBabelClick();
}

// isHidden asks for the widget's own state. isVisible would also be false while the page or dialog
// is not on screen, and a toggle would then go the wrong way.
bool GpsPage::GeneratorOpen() const { return !gpsBabelArea_->isHidden(); }

void GpsPage::ShowGenerator(bool open) {
  gpsBabelArea_->setVisible(open);
  lblgpsbabel->setVisible(open);
}

void GpsPage::BtnGPSBabelClick() {
  ShowGenerator(!GeneratorOpen());
  PlayWaveResource(kToggleWave);
}

void GpsPage::btnGPGenerClick() {
  GpsBabelChoice choice;
  choice.Waypoints = chkGBWP->isChecked();
  choice.Tracks = chkGBTR->isChecked();
  choice.Device = cboGBDev->currentIndex();
  // The tick alone is not enough: changing from an erasable device to Garmin leaves the box ticked
  // but disabled, and the erase option must then drop out. isEnabledTo ignores whether the group
  // or the dialog is disabled.
  choice.Erase = chkGBDEL->isChecked() && chkGBDEL->isEnabledTo(GroupBox44);
  choice.Usb = rdbGPUSB->isChecked();
  choice.Port = cboBabel->currentText();
  // Replaces the edit text only; the list of presets stays as it is, and so does Options until the
  // next store.
  cboGPSBabel->setEditText(GpsBabelParameters(choice));
  PlayWaveResource(kGeneratorWave);
}

void GpsPage::cboGBDevChange() {
  // Must come before the generation, which reads the enabled state to decide about erasing.
  chkGBDEL->setEnabled(GpsBabelEraseAllowed(cboGBDev->currentIndex()));
  btnGPGenerClick();
}

void GpsPage::rdbGPUSBClick() {
  // The port list counts only for the COM port choice; under USB its text is still passed on, but
  // GpsBabelParameters ignores it.
  cboBabel->setEnabled(rdbGPCOM->isChecked());
  btnGPGenerClick();
}
