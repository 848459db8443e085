/*
 * Builds the settings tab for reading out bike computers and moves its values between the controls
 * and the global Options. The constructor creates and connects the controls; getValues checks the
 * device library's version, has the port lists refilled and selects the stored values, and
 * setvalues writes the choices back. The lists come from SystemSerialPorts and UsbPortEntries, so
 * they show what was connected when the page was loaded. Polar family and interface share one byte
 * of Options. A box without a selection leaves its setting as it was, except the import mode,
 * which falls back to 1.
 */
#include "ui/settings/device_page.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "platform/dialog_service.h"
#include "ui/settings/device_ports.h"
#include "ui/settings/form_pages_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Above this version the device library reads the HAC5 too.
constexpr int kOldestHac5Library = 109;

// The comparison is strict: version 109 still counts as the older library, 110 as the newer one.
bool HasNewerDeviceLibrary() { return GetDllVersion(QStringLiteral("Fenwa.dll")) > kOldestHac5Library; }

QComboBox* NewBox(const char* name, QWidget* parent, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->addItems(items);
  return box;
}

}  // namespace

DevicePage::DevicePage(TFormPagesDlg& dialog) : SettingsPage(dialog) {
  auto* layout = new QVBoxLayout(this);

  auto* ports = new QGridLayout;
  Label78 = new QLabel(QStringLiteral("&ComPort"), this);
  Label78->setObjectName(QStringLiteral("Label78"));
  CboComPort = NewBox("CboComPort", this, {});
  // Lets eventFilter see the box's key presses before the box itself handles them.
  CboComPort->installEventFilter(this);
  Label78->setBuddy(CboComPort);
  btnComPort = new QPushButton(QStringLiteral("ComPort manuell zuweisen"), this);
  btnComPort->setObjectName(QStringLiteral("btnComPort"));
  MyBitBtn1 = new QPushButton(QStringLiteral("C"), this);
  MyBitBtn1->setObjectName(QStringLiteral("MyBitBtn1"));
  ports->addWidget(Label78, 0, 0);
  ports->addWidget(CboComPort, 0, 1);
  ports->addWidget(btnComPort, 0, 2);
  ports->addWidget(MyBitBtn1, 0, 3);
  layout->addLayout(ports);

  auto* direct = new QGridLayout;
  Label79 = new QLabel(QStringLiteral("HAC4(Pro)/4000/CM4xyM Direktimport"), this);
  Label79->setObjectName(QStringLiteral("Label79"));
  chkNewHacP = new QCheckBox(QStringLiteral("Profilometer"), this);
  chkNewHacP->setObjectName(QStringLiteral("chkNewHacP"));
  lblBaud = new QLabel(QStringLiteral("Baud (HAC5)"), this);
  lblBaud->setObjectName(QStringLiteral("lblBaud"));
  cboBaud = NewBox("cboBaud", this, {QStringLiteral("4800"), QStringLiteral("9600")});
  // Adding items to an empty combo box selects the first one. Going back to -1 keeps a stored rate
  // other than 4800 or 9600 from showing up as 4800.
  cboBaud->setCurrentIndex(-1);
  Label97 = new QLabel(QStringLiteral("Modus"), this);
  Label97->setObjectName(QStringLiteral("Label97"));
  // The position in this list is the number kept in Options.DeviceMode (0 for HAC5, 2 for the
  // Polar devices), so reordering the entries would change the meaning of stored settings.
  cboHacModus = NewBox("cboHacModus", this,
                       {QStringLiteral("HAC5"), QStringLiteral("HAC4(Pro)/CM4xyM"), QString::fromUtf8("Polar Geräte"),
                        QString::fromUtf8("GPS (über externes Tool)"), QString::fromUtf8("Bestätigen")});
  direct->addWidget(Label79, 0, 0, 1, 4);
  direct->addWidget(chkNewHacP, 1, 0);
  direct->addWidget(lblBaud, 1, 1);
  direct->addWidget(cboBaud, 1, 2);
  direct->addWidget(Label97, 2, 1);
  direct->addWidget(cboHacModus, 2, 2);
  layout->addLayout(direct);

  auto* polar = new QGroupBox(QStringLiteral("&Polar Schnittstelle"), this);
  auto* polarGrid = new QGridLayout(polar);
  // The position is stored in the low four bits of Options.PolarDevice, which leaves room for 16
  // families at most.
  cboDevice = NewBox("cboDevice", polar,
                     {QStringLiteral("S6xx - S8xx Serie"), QStringLiteral("RS400 - RS800 Serie"),
                      QStringLiteral("CS400 - CS600 Serie")});
  cboPInter = NewBox("cboPInter", polar, {});
  polarGrid->addWidget(new QLabel(QString::fromUtf8("Gerätetyp"), polar), 0, 0);
  polarGrid->addWidget(cboDevice, 0, 1);
  polarGrid->addWidget(new QLabel(QStringLiteral("Interface"), polar), 1, 0);
  polarGrid->addWidget(cboPInter, 1, 1);
  layout->addWidget(polar);

  // Diagnostics of the USB devices; filled by nothing here (no device
  // arrival broadcast), shown and hidden by "C".
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setVisible(false);
  layout->addWidget(Memo1);
  layout->addStretch(1);

  connect(btnComPort, &QPushButton::clicked, this, [this] { btnComPortClick(); });
  connect(MyBitBtn1, &QPushButton::clicked, this, [this] { MyBitBtn1Click(); });
}

// Refills both port boxes, which drops their selections. The serial port is selected again here,
// but the Polar interface is not, so getValues has to call this before it selects the interface.
void DevicePage::FillPortLists() {
  const QStringList serial = SystemSerialPorts();
  CboComPort->clear();
  CboComPort->addItems(serial);
  cboPInter->clear();
  // The interface number is a position in this list: IrDA is 0, USB is 1 and the first serial port
  // is 2.
  cboPInter->addItems(QStringList{QStringLiteral("IrDA"), QStringLiteral("USB")} + serial);

  int usbDevices = 0;
  const QStringList usb = UsbPortEntries(&usbDevices);
  CboComPort->insertItems(0, usb);
  // The count covers devices that got no entry in the list too, so the caption can mention USB
  // while no USB entry is offered.
  Label78->setText(usbDevices > 0 ? QStringLiteral("&COM/USB-Port") : QStringLiteral("&ComPort"));
  MyBitBtn1->setVisible(usbDevices == 0);

  // The stored port is looked up first, then COM1. If neither is listed, the stored name is added
  // and selected, so setvalues writes it back unchanged even when the port is gone.
  int shown = CboComPort->findText(Options.ComPort);
  if (shown < 0) shown = CboComPort->findText(QStringLiteral("COM1"));
  CboComPort->setCurrentIndex(shown);
  if (shown < 0 && !Options.ComPort.isEmpty()) {
    CboComPort->addItem(Options.ComPort);
    CboComPort->setCurrentIndex(CboComPort->count() - 1);
  }
}

void DevicePage::getValues() {
  const bool newer = HasNewerDeviceLibrary();
  Label79->setText(newer ? QStringLiteral("HAC5/HAC4(Pro)/CM4xyM Direktimport")
                         : QStringLiteral("HAC4(Pro)/4000/CM4xyM Direktimport"));
  // The speed needs both the newer library and dialog mode 1. Hidden boxes are still loaded and
  // stored like visible ones.
  const bool baudShown = newer && Dialog.DialogMode == 1;
  lblBaud->setVisible(baudShown);
  cboBaud->setVisible(baudShown);
  Label97->setVisible(newer);
  cboHacModus->setVisible(newer);

  FillPortLists();
  chkNewHacP->setChecked(Options.NewProfilometer);
  if (Options.DeviceBaudRate == 4800) cboBaud->setCurrentIndex(0);
  if (Options.DeviceBaudRate == 9600) cboBaud->setCurrentIndex(1);
  // A stored mode beyond the list selects nothing; setvalues then replaces it with 1.
  cboHacModus->setCurrentIndex(Options.DeviceMode < cboHacModus->count() ? Options.DeviceMode : -1);
  // For example 33 (0x21) splits into family 1, the RS400 - RS800 entry, and interface 2, the
  // first serial port. A half without a matching entry selects nothing.
  const int family = Options.PolarDevice & 15;
  const int port = (Options.PolarDevice & 240) >> 4;
  cboDevice->setCurrentIndex(family < cboDevice->count() ? family : -1);
  cboPInter->setCurrentIndex(port < cboPInter->count() ? port : -1);
}

void DevicePage::setvalues() {
  if (CboComPort->currentIndex() >= 0) Options.ComPort = CboComPort->currentText();
  Options.NewProfilometer = chkNewHacP->isChecked();
  if (cboBaud->currentIndex() == 0) Options.DeviceBaudRate = 4800;
  if (cboBaud->currentIndex() == 1) Options.DeviceBaudRate = 9600;
  Options.DeviceMode = quint8(cboHacModus->currentIndex() >= 0 ? cboHacModus->currentIndex() : 1);
  // A box without a choice keeps its half of the byte.
  int family = Options.PolarDevice & 15;
  int port = (Options.PolarDevice & 240) >> 4;
  if (cboDevice->currentIndex() >= 0) family = cboDevice->currentIndex();
  // The interface has four bits, so positions above 15 are stored as 15. Family 2 with USB gives 2
  // + 16 x 1 = 18.
  if (cboPInter->currentIndex() >= 0) port = qMin(cboPInter->currentIndex(), 15);
  Options.PolarDevice = quint8(family + 16 * port);
}

void DevicePage::btnComPortClick() {
  QString entry;
  if (!Dialogs().inputText(QStringLiteral("Manuelle ComPort Zuweisung"), QStringLiteral("ComPort eingeben (Nummer)"),
                           entry))
    return;
  const QString port = ManualPortName(entry);
  // An empty entry or a port that is already listed changes neither the list nor the selection.
  if (port.isEmpty() || CboComPort->findText(port) >= 0) return;
  CboComPort->addItem(port);
  CboComPort->setCurrentIndex(CboComPort->count() - 1);
}

// Asks isHidden() and not isVisible(), because the latter is also false while the page itself is
// not shown, whatever the memo's own state.
void DevicePage::MyBitBtn1Click() { Memo1->setVisible(Memo1->isHidden()); }

bool DevicePage::eventFilter(QObject* watched, QEvent* event) {
  // Escape in the port box stays there: the dialog's close that follows is
  // refused once.
  if (watched == CboComPort && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    // Set before done(), since the flag has to be in place when the close is attempted. Returning
    // true then keeps the key from the box.
    Dialog.EscInCombo = true;
    Dialog.done(TFormPagesDlg::ResultCancel);
    return true;
  }
  return SettingsPage::eventFilter(watched, event);
}
