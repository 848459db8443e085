// The pages "Geräte", "GPS" and "externe GPS-Anw.": load and store, the
// GPSBabel parameter generator, the port lists, the manual port entry, the
// mode panel after a store, the account test and the registration page.

#include "settings_dialog_fixture.h"

#include "model/maker_libraries.h"
#include "support/recording_shell.h"
#include "ui/settings/device_page.h"
#include "ui/settings/device_ports.h"
#include "ui/settings/gps_apps_page.h"
#include "ui/settings/gps_page.h"
#include "ui/settings/gpsbabel_parameters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include "support/test_paths.h"

namespace {

// Folder of the libraries that SetUp selects for the tests below; the tests that need another
// library behaviour switch to a subfolder of kTestLibraries after SetUp has run.
const QString kShippedLibraries = TestMakerLibraryDir();
const QString kTestLibraries = TestMakerVariantDir();

// The settings of the three pages as text, one "name=value" each.
QStringList DeviceAndGpsSettings() {
  // Texts are compared instead of the fields themselves, so a failed comparison prints
  // "name=value" and shows which setting differs. A new setting of these pages has to be added
  // here, or the load and store test will not notice when it is lost.
  const TOptions& o = Options;
  QStringList s;
  auto add = [&s](const char* name, const QVariant& value) {
    s << QLatin1String(name) + QLatin1Char('=') + value.toString();
  };
  add("ComPort", o.ComPort);
  add("NewProfilometer", o.NewProfilometer);
  add("DeviceBaudRate", o.DeviceBaudRate);
  add("DeviceMode", o.DeviceMode);
  add("PolarDevice", o.PolarDevice);
  add("WriteOvl", o.WriteOvl);
  add("ShowTrackSketch", o.ShowTrackSketch);
  add("AltitudeOptions", o.AltitudeOptions);
  add("GpsOptions", o.GpsOptions);
  add("UtcOffset", o.UtcOffset);
  add("GpsToolPath", o.GpsToolPath);
  add("GpsToolParams", o.GpsToolParams);
  add("UserApp1Path", o.UserApp1Path);
  add("UserApp2Path", o.UserApp2Path);
  add("UserApp3Path", o.UserApp3Path);
  add("BrowserPath", o.BrowserPath);
  add("AccountName", o.AccountName);
  add("AccountPassword", o.AccountPassword);
  // ModeText is no control's value but is written by the store in some cases, so listing it here
  // also proves that a plain store leaves it alone.
  add("ModeText", o.ModeText);
  return s;
}

// Gives the pages a fixed surrounding: the shipped libraries and two made-up serial ports, so that
// list contents and indexes do not depend on the machine running the tests.
class DeviceAndGpsPagesTest : public SettingsDialogTest {
 protected:
  void SetUp() override {
    SettingsDialogTest::SetUp();
    SetMakerLibraryFolder(kShippedLibraries);
    // The lister reads ports_ when it is called, not now. It holds this, so TearDown has to
    // replace it before the fixture is destroyed; otherwise a later call would reach into a dead
    // object.
    SetSerialPortLister([this] { return ports_; });
  }
  void TearDown() override {
    SetSerialPortLister({});
    SetMakerLibraryFolder(QString());
    SettingsDialogTest::TearDown();
  }

  // Tests rely on the number and order of these entries. In cboPInter, for example, "IrDA" and
  // "USB" come first, so /dev/ttyS0 has index 2 and /dev/ttyUSB0 index 3.
  QStringList ports_ = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyUSB0")};
};

// ---- The generator's rule ---------------------------------------------------------------

TEST(GpsBabelParameters, DevicesDataAndPorts) {
  struct Case {
    const char* Name;
    // The values stand in this order: -w, -t, device index, erase, USB, port name. {false, true,
    // 5, false, true, {}} thus gives " -t -i navilink -f usb:", and the port name plays no part
    // because USB is chosen.
    GpsBabelChoice Choice;
    const char* Expected;
  };
  // A COM name is written in lower case with a colon behind it, so "COM3" becomes "com3:", while a
  // device path is passed on unchanged. Each option brings its own leading blank, which is why the
  // expected texts start with one even when neither -w nor -t is set.
  const Case cases[] = {
      {"Holux on COM3", {true, true, 3, true, false, QStringLiteral("COM3")}, " -w -t -i m241,erase=1 -f com3: -o gpx"},
      {"Holux on a serial device",
       {true, true, 3, true, false, QStringLiteral("/dev/ttyUSB0")},
       " -w -t -i m241,erase=1 -f /dev/ttyUSB0 -o gpx"},
      {"Garmin on USB, nothing ticked",
       {false, false, 0, false, true, QStringLiteral("COM3")},
       " -i garmin -f usb: -o gpx"},
      {"a port kept in lower case",
       {true, false, 6, false, false, QStringLiteral("com12")},
       " -w -i wbt -f com12: -o gpx"},
      {"tracks only", {false, true, 5, false, true, {}}, " -t -i navilink -f usb: -o gpx"},
  };
  for (const Case& c : cases) EXPECT_EQ(GpsBabelParameters(c.Choice), QString::fromLatin1(c.Expected)) << c.Name;

  // Indexed by device in the order of the device names: 2, 3, 4 and 6 may erase. The generator in
  // the dialog uses the same indexes, so a device inserted in the middle shifts this table and the
  // indexes used in the tests below.
  const bool eraseAllowed[] = {false, false, true, true, true, false, true};
  for (int device = 0; device < 7; ++device) EXPECT_EQ(GpsBabelEraseAllowed(device), eraseAllowed[device]) << device;
  EXPECT_EQ(GpsBabelDeviceNames().value(3), QStringLiteral("Holux M-241 (MTK based)"));
}

// An empty entry stays empty, which lets the caller tell it from a port. An entry that is not a
// plain number falls back to COM1, even "COM7", whose number is not picked out.
TEST(ManualPortName, NumberGetsComInFront) {
  const struct {
    const char* Entry;
    const char* Port;
  } cases[] = {{"7", "COM7"}, {"12", "COM12"}, {"", ""}, {"abc", "COM1"}, {"COM7", "COM1"}};
  for (const auto& c : cases)
    EXPECT_EQ(ManualPortName(QString::fromLatin1(c.Entry)), QString::fromLatin1(c.Port)) << c.Entry;
}

// ---- Load and store ---------------------------------------------------------------------

TEST_F(DeviceAndGpsPagesTest, StoreAfterLoadKeepsTheDefaultsAndAChangedRecord) {
  const QStringList defaults = DeviceAndGpsSettings();
  // BitBtn1 stores the pages. Nothing is touched between load and store, so a difference
  // afterwards comes from a control that cannot hold the value it was loaded with.
  Run([](TFormPagesDlg& dialog) { dialog.BitBtn1->click(); });
  EXPECT_EQ(DeviceAndGpsSettings(), defaults);

  TOptions& o = Options;
  o.ComPort = QStringLiteral("/dev/ttyUSB0");
  o.NewProfilometer = false;
  o.DeviceBaudRate = 9600;
  o.DeviceMode = 2;
  // 0x21 is 33, that is 1 + 16 x 2: device index 1 in the low four bits and interface index 2
  // above them. Index 2 exists because the fixture supplies serial ports after "IrDA" and "USB".
  o.PolarDevice = 0x21;
  o.WriteOvl = true;
  o.ShowTrackSketch = false;
  // Two boxes stand for bits 0 and 1. 0x85 has bits 0, 2 and 7 set, so a store that built the
  // value from the boxes alone would give 1 and lose 0x84.
  o.AltitudeOptions = 0x85;  // bits of no box stay
  // Bits 0, 1 and 3. chkWPs stands for bit 0, and the other two have to survive the store as well.
  o.GpsOptions = 0x0B;
  o.UtcOffset = -7;
  o.GpsToolPath = QStringLiteral("/usr/bin/gpsbabel");
  o.GpsToolParams = QStringLiteral(" -t -i m241 -f /dev/ttyUSB0 -o gpx");
  o.UserApp1Path = QStringLiteral("/opt/a");
  o.UserApp2Path = QStringLiteral("/opt/b");
  o.UserApp3Path = QStringLiteral("/opt/c");
  o.BrowserPath = QStringLiteral("/usr/bin/firefox");
  o.AccountName = QStringLiteral("anna");
  o.AccountPassword = QStringLiteral("geheim");
  const QStringList changed = DeviceAndGpsSettings();
  Run([](TFormPagesDlg& dialog) { dialog.BitBtn1->click(); }, [](TFormPagesDlg& dialog) { dialog.DialogMode = 1; });
  EXPECT_EQ(DeviceAndGpsSettings(), changed);
}

TEST_F(DeviceAndGpsPagesTest, SettingsShowInTheControlsAndComeBack) {
  Options.NewProfilometer = true;
  Options.DeviceBaudRate = 4800;
  Options.DeviceMode = 3;
  // Low four bits 2 select the third device, the next bits 1 select the second interface, "USB".
  Options.PolarDevice = 0x12;
  Options.AltitudeOptions = 2;
  // Bit 0 is shown the other way round: set means chkWPs is unticked. Ticking the box therefore
  // stores 0 further down.
  Options.GpsOptions = 1;
  Options.UtcOffset = 5;
  Options.GpsToolParams = QStringLiteral("-i garmin");
  Run(
      [](TFormPagesDlg& dialog) {
        DevicePage* device = dialog.FindPage<DevicePage>();
        GpsPage* gps = dialog.FindPage<GpsPage>();
        EXPECT_TRUE(device->chkNewHacP->isChecked());
        EXPECT_EQ(device->cboBaud->currentText(), QStringLiteral("4800"));
        EXPECT_FALSE(device->cboBaud->isHidden());  // extended mode, newer library
        EXPECT_EQ(device->cboHacModus->currentText(), QString::fromUtf8("GPS (über externes Tool)"));
        EXPECT_EQ(device->cboDevice->currentText(), QStringLiteral("CS400 - CS600 Serie"));
        EXPECT_EQ(device->cboPInter->currentText(), QStringLiteral("USB"));
        EXPECT_FALSE(gps->chlBGPS->isChecked());
        EXPECT_TRUE(gps->chkGlat->isChecked());
        EXPECT_FALSE(gps->chkWPs->isChecked());
        EXPECT_EQ(gps->RxSpinEdit9->value(), 5);
        // The stored parameters are put in front as item 0, followed by seven presets, which makes
        // 8 entries. A setting that matches no preset is thus still shown and can be stored again.
        EXPECT_EQ(gps->cboGPSBabel->itemText(0), QStringLiteral("-i garmin"));
        EXPECT_EQ(gps->cboGPSBabel->itemText(1), QStringLiteral("-p \"\" -w -t -i garmin -f usb: -o gpx"));
        EXPECT_EQ(gps->cboGPSBabel->count(), 8);

        // The RS400 on the first serial port after "USB": 1 + 16 x 2.
        device->cboDevice->setCurrentIndex(1);
        device->cboPInter->setCurrentIndex(2);
        device->cboBaud->setCurrentIndex(1);
        device->cboHacModus->setCurrentIndex(-1);
        device->chkNewHacP->setChecked(false);
        gps->chlBGPS->setChecked(true);
        gps->chkGlat->setChecked(false);
        gps->chkWPs->setChecked(true);
        gps->RxSpinEdit9->setValue(-20);
        // Index 7 is the last preset. Its text is stored as it stands, including the "comXY" that
        // the user is meant to replace with a port.
        gps->cboGPSBabel->setCurrentIndex(7);
        dialog.BitBtn1->click();
      },
      [](TFormPagesDlg& dialog) { dialog.DialogMode = 1; });
  EXPECT_EQ(Options.PolarDevice, 33);
  EXPECT_EQ(Options.DeviceBaudRate, 9600);
  EXPECT_EQ(Options.DeviceMode, 1);  // no choice stores 1
  EXPECT_FALSE(Options.NewProfilometer);
  // Ticking chlBGPS sets bit 0 and unticking chkGlat clears bit 1, so the loaded 2 becomes 1.
  EXPECT_EQ(Options.AltitudeOptions, 1);
  EXPECT_EQ(Options.GpsOptions, 0);
  EXPECT_EQ(Options.UtcOffset, -20);
  EXPECT_EQ(Options.GpsToolParams, QStringLiteral("-p \"\" -w -t -i wbt -f comXY: -o gpx"));
}

TEST_F(DeviceAndGpsPagesTest, GpsAppsPageLoadsAndStoresItsFields) {
  Options.UserApp1Path = QStringLiteral("/opt/mapsource");
  Options.AccountName = QStringLiteral("anna");
  Run([](TFormPagesDlg& dialog) {
    GpsAppsPage* apps = dialog.FindPage<GpsAppsPage>();
    EXPECT_EQ(apps->edMapSPath->text(), QStringLiteral("/opt/mapsource"));
    EXPECT_EQ(apps->edMapSPath->toolTip(), QStringLiteral("/opt/mapsource"));
    EXPECT_EQ(apps->edGPSiesPW->echoMode(), QLineEdit::Password);
    apps->edGTAPath->setText(QStringLiteral("/opt/analysis"));
    // The field names do not follow the numbers of the settings: edMapSPath belongs to
    // UserApp1Path, edGTAPath to UserApp2Path and edGPSApp1Path to UserApp3Path.
    apps->edGPSApp1Path->setText(QStringLiteral("/opt/third"));
    apps->edBrowser->setText(QStringLiteral("/usr/bin/browser"));
    apps->edGPSiesUName->setText(QStringLiteral("bert"));
    apps->edGPSiesPW->setText(QStringLiteral("pw"));
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.UserApp2Path, QStringLiteral("/opt/analysis"));
  EXPECT_EQ(Options.UserApp3Path, QStringLiteral("/opt/third"));
  EXPECT_EQ(Options.BrowserPath, QStringLiteral("/usr/bin/browser"));
  EXPECT_EQ(Options.AccountName, QStringLiteral("bert"));
  EXPECT_EQ(Options.AccountPassword, QStringLiteral("pw"));
}

TEST_F(DeviceAndGpsPagesTest, CancellingAnApplicationChooserEmptiesTheField) {
  Options.UserApp1Path = QStringLiteral("/opt/mapsource");
  // One answer for two choosers. Button13 uses it up, and the chooser behind Button12 then finds
  // the queue empty, which counts as cancelled.
  dialogs_.files.enqueue(QStringLiteral("/opt/chosen"));
  Run([this](TFormPagesDlg& dialog) {
    GpsAppsPage* apps = dialog.FindPage<GpsAppsPage>();
    apps->Button13->click();
    EXPECT_EQ(apps->edGTAPath->text(), QStringLiteral("/opt/chosen"));
    apps->Button12->click();  // cancelled
    // Cancelling clears the path that was loaded, unlike the chooser for the GPSBabel program on
    // the GPS page, where the field keeps its text.
    EXPECT_EQ(apps->edMapSPath->text(), QString());
    ASSERT_EQ(dialogs_.questions.size(), 2);
    EXPECT_EQ(dialogs_.questions[1].title, QString::fromUtf8("Anwendung wählen"));
  });
}

// ---- The mode panel after a store -------------------------------------------------------

TEST_F(DeviceAndGpsPagesTest, ModePanelOfAGpsRecordingFollowsTheBarometricBit) {
  // Bit 0 of AltitudeOptions alone decides between the two texts. The value 2 sets just the other
  // box and still gives "GPS-Mode (9)", while 3 gives "BGPS-Mode (9)".
  const struct {
    quint8 AltitudeOptions;
    const char* Panel;
  } cases[] = {{0, "GPS-Mode (9)"}, {1, "BGPS-Mode (9)"}, {2, "GPS-Mode (9)"}, {3, "BGPS-Mode (9)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.AltitudeOptions);
    Options.RecordingLoaded = true;
    Options.DataMode = 9;
    Options.DataSourceType = 9;
    Options.AltitudeOptions = c.AltitudeOptions;
    // The panel text of the previous round is removed, so a store that does not write the panel
    // shows up as an empty value and cannot pass on old text.
    main_.panels.remove(10);
    Run([](TFormPagesDlg& dialog) { dialog.BitBtn1->click(); });
    EXPECT_EQ(main_.panels.value(10), QString::fromLatin1(c.Panel));
    EXPECT_EQ(Options.ModeText, QString::fromLatin1(c.Panel));
  }
  // Another kind of data keeps its panel.
  Options.DataMode = 5;
  // DataMode is the one option that changed; the source type is still 9 and the barometric bit is
  // still set from the last case. If the store ignored DataMode, the planted text would be
  // replaced by "BGPS-Mode (9)".
  main_.panels[10] = QStringLiteral("KVQ-Mode (13)");
  Run([](TFormPagesDlg& dialog) { dialog.BitBtn1->click(); });
  EXPECT_EQ(main_.panels.value(10), QStringLiteral("KVQ-Mode (13)"));
}

// ---- Port lists -------------------------------------------------------------------------

TEST_F(DeviceAndGpsPagesTest, PortListsComeFromTheSystemPortsAndKeepTheSetting) {
  Options.ComPort = QStringLiteral("COM3");  // kept from Windows
  Run([](TFormPagesDlg& dialog) {
    DevicePage* device = dialog.FindPage<DevicePage>();
    GpsPage* gps = dialog.FindPage<GpsPage>();
    auto items = [](const QComboBox* box) {
      QStringList list;
      for (int i = 0; i < box->count(); ++i) list << box->itemText(i);
      return list;
    };
    // COM3 is not among the system ports, so it is appended to both port boxes and stays selected.
    // Without that, opening and storing the dialog would silently replace the setting. The
    // interface list does not get the extra entry.
    EXPECT_EQ(items(device->CboComPort), (QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "COM3"}));
    EXPECT_EQ(device->CboComPort->currentText(), QStringLiteral("COM3"));
    EXPECT_EQ(items(device->cboPInter), (QStringList{"IrDA", "USB", "/dev/ttyS0", "/dev/ttyUSB0"}));
    EXPECT_EQ(device->Label78->text(), QStringLiteral("&ComPort"));
    EXPECT_FALSE(device->MyBitBtn1->isHidden());
    EXPECT_EQ(items(gps->cboBabel), (QStringList{"/dev/ttyS0", "/dev/ttyUSB0", "COM3"}));
    EXPECT_EQ(gps->cboBabel->currentText(), QStringLiteral("COM3"));
    device->CboComPort->setCurrentIndex(1);
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.ComPort, QStringLiteral("/dev/ttyUSB0"));
}

TEST_F(DeviceAndGpsPagesTest, UsbDevicesOfTheMakerGoOnTopOfThePorts) {
  SetMakerLibraryFolder(kTestLibraries + QStringLiteral("/fenwa-usb"));
  Options.ComPort = QStringLiteral("USB3");
  Run([](TFormPagesDlg& dialog) {
    DevicePage* device = dialog.FindPage<DevicePage>();
    GpsPage* gps = dialog.FindPage<GpsPage>();
    // Two USB entries from the library plus the two system ports. USB3 is the stored setting and
    // is already in the list, so it is not appended a second time.
    ASSERT_EQ(device->CboComPort->count(), 4);
    EXPECT_EQ(device->CboComPort->itemText(0), QStringLiteral("USB1"));
    EXPECT_EQ(device->CboComPort->itemText(1), QStringLiteral("USB3"));
    EXPECT_EQ(device->CboComPort->itemText(2), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(device->CboComPort->currentText(), QStringLiteral("USB3"));
    EXPECT_EQ(device->Label78->text(), QStringLiteral("&COM/USB-Port"));
    EXPECT_TRUE(device->MyBitBtn1->isHidden());
    // The stored USB3 is not appended here either, although COM3 would be: this box offers serial
    // ports, and USB has its own radio button in the generator.
    EXPECT_EQ(gps->cboBabel->count(), 2);  // no USB entries there
    EXPECT_EQ(device->cboPInter->count(), 4);
  });
}

TEST_F(DeviceAndGpsPagesTest, OlderDeviceLibraryHidesTheHac5Choices) {
  // The library folder decides about the label and the mode box, and the baud box needs DialogMode
  // 1 on top of that. The first case has mode 1 and hides both boxes all the same, so the mode
  // cannot make up for the older library.
  const struct {
    const char* Folder;
    int Mode;
    const char* Label;
    bool ModeShown;
    bool BaudShown;
  } cases[] = {{"fenwa109", 1, "HAC4(Pro)/4000/CM4xyM Direktimport", false, false},
               {"fenwa110", 0, "HAC5/HAC4(Pro)/CM4xyM Direktimport", true, false},
               {"fenwa110", 1, "HAC5/HAC4(Pro)/CM4xyM Direktimport", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Folder) + " mode " + std::to_string(c.Mode));
    SetMakerLibraryFolder(kTestLibraries + QLatin1Char('/') + QLatin1String(c.Folder));
    Run(
        [&c](TFormPagesDlg& dialog) {
          DevicePage* device = dialog.FindPage<DevicePage>();
          EXPECT_EQ(device->Label79->text(), QString::fromLatin1(c.Label));
          // isHidden tells whether the widget itself was hidden. isVisible would also be false
          // when the page is merely not the one on display, and the check would then depend on the
          // current page.
          EXPECT_EQ(!device->cboHacModus->isHidden(), c.ModeShown);
          EXPECT_EQ(!device->cboBaud->isHidden(), c.BaudShown);
          EXPECT_EQ(!device->lblBaud->isHidden(), c.BaudShown);
        },
        [&c](TFormPagesDlg& dialog) { dialog.DialogMode = quint8(c.Mode); });
  }
}

TEST_F(DeviceAndGpsPagesTest, ManualPortEntryAddsEachPortOnce) {
  // Three answers for four clicks; the last click finds no answer left and counts as cancelled.
  dialogs_.inputs << QStringLiteral("7") << QStringLiteral("7") << QString();
  Run([this](TFormPagesDlg& dialog) {
    DevicePage* device = dialog.FindPage<DevicePage>();
    const int before = device->CboComPort->count();
    device->btnComPort->click();
    EXPECT_EQ(device->CboComPort->count(), before + 1);
    EXPECT_EQ(device->CboComPort->currentText(), QStringLiteral("COM7"));
    // The selection is moved away from COM7 first. The later check for index 0 then shows that
    // entering a known port neither adds it again nor selects it.
    device->CboComPort->setCurrentIndex(0);
    device->btnComPort->click();  // "7" again
    device->btnComPort->click();  // empty
    device->btnComPort->click();  // cancelled
    EXPECT_EQ(device->CboComPort->count(), before + 1);
    EXPECT_EQ(device->CboComPort->currentIndex(), 0);
    ASSERT_FALSE(dialogs_.questions.isEmpty());
    EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("Manuelle ComPort Zuweisung"));
    EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("ComPort eingeben (Nummer)"));
    EXPECT_EQ(dialogs_.inputDefaults[0], QString());
  });
}

// A combo box does not use Escape while its list is closed, so the key travels on to the dialog,
// which would normally close. The dialog refuses this one close and resets EscInCombo, so that the
// next Escape is not swallowed too.
TEST_F(DeviceAndGpsPagesTest, EscapeInThePortBoxLeavesTheDialogOpen) {
  bool stillOpen = false;
  Run([&stillOpen](TFormPagesDlg& dialog) {
    DevicePage* device = dialog.FindPage<DevicePage>();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(device->CboComPort, &escape);
    // sendEvent returns after the event has been handled, so the state can be read at once. It is
    // kept outside the lambda for the check after Run.
    stillOpen = dialog.isVisible();
    EXPECT_FALSE(dialog.EscInCombo);  // the refused close took it
  });
  EXPECT_TRUE(stillOpen);
}

TEST_F(DeviceAndGpsPagesTest, DiagnosticButtonShowsAndHidesTheMemo) {
  Run([](TFormPagesDlg& dialog) {
    DevicePage* device = dialog.FindPage<DevicePage>();
    EXPECT_TRUE(device->Memo1->isHidden());
    device->MyBitBtn1->click();
    EXPECT_FALSE(device->Memo1->isHidden());
    device->MyBitBtn1->click();
    EXPECT_TRUE(device->Memo1->isHidden());
  });
}

// ---- The generator in the dialog --------------------------------------------------------

TEST_F(DeviceAndGpsPagesTest, GeneratorWritesTheParametersOfTheChoice) {
  Options.GpsToolPath = QStringLiteral("/usr/bin/gpsbabel");
  // With COM3 appended behind the two system ports, the generator's port box holds /dev/ttyS0,
  // /dev/ttyUSB0 and COM3, in that order.
  Options.ComPort = QStringLiteral("COM3");
  Run([this](TFormPagesDlg& dialog) {
    GpsPage* gps = dialog.FindPage<GpsPage>();
    ASSERT_TRUE(gps->GeneratorOpen());
    EXPECT_FALSE(gps->cboBabel->isEnabled());
    EXPECT_FALSE(gps->chkGBDEL->isEnabled());

    // Holux with erase on the port kept from Windows (the last entry).
    gps->cboGBDev->setCurrentIndex(3);
    EXPECT_TRUE(gps->chkGBDEL->isEnabled());
    // click() takes the way of a user and also sends clicked, which setChecked does not, so slots
    // on either signal run.
    gps->chkGBDEL->click();
    gps->rdbGPCOM->click();
    EXPECT_TRUE(gps->cboBabel->isEnabled());
    EXPECT_EQ(gps->cboGPSBabel->currentText(), QStringLiteral(" -w -t -i m241,erase=1 -f com3: -o gpx"));
    // The same on a serial device of this system.
    gps->cboBabel->setCurrentIndex(1);
    EXPECT_EQ(gps->cboGPSBabel->currentText(), QStringLiteral(" -w -t -i m241,erase=1 -f /dev/ttyUSB0 -o gpx"));
    EXPECT_EQ(main_.waves.last(), 18);

    // MTK with erase, then Garmin: the erase box is disabled and drops out.
    gps->cboGBDev->setCurrentIndex(4);
    EXPECT_EQ(gps->cboGPSBabel->currentText(), QStringLiteral(" -w -t -i mtk,erase=1 -f /dev/ttyUSB0 -o gpx"));
    gps->cboGBDev->setCurrentIndex(0);
    EXPECT_FALSE(gps->chkGBDEL->isEnabled());
    // The tick is kept while the box is disabled, so the tick alone must not decide about
    // ",erase=1"; the device has to allow it as well. Switching back to a device that can erase
    // brings the user's choice back.
    EXPECT_TRUE(gps->chkGBDEL->isChecked());
    EXPECT_EQ(gps->cboGPSBabel->currentText(), QStringLiteral(" -w -t -i garmin -f /dev/ttyUSB0 -o gpx"));

    // Garmin on USB with both boxes unticked.
    gps->rdbGPUSB->click();
    gps->chkGBWP->click();
    gps->chkGBTR->click();
    EXPECT_EQ(gps->cboGPSBabel->currentText(), QStringLiteral(" -i garmin -f usb: -o gpx"));
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.GpsToolParams, QStringLiteral(" -i garmin -f usb: -o gpx"));
}

TEST_F(DeviceAndGpsPagesTest, TheProgramChoiceOpensAndClosesTheGenerator) {
  Options.GpsToolPath = QStringLiteral("/opt/G7ToWin/g7towin.exe");
  // Two answers for three clicks on Button8: the first program opens the generator, the second
  // closes it, and the third click is cancelled.
  dialogs_.files << QStringLiteral("/usr/bin/gpsbabel") << QStringLiteral("/opt/G7ToWin/g7towin.exe");
  Run([this](TFormPagesDlg& dialog) {
    GpsPage* gps = dialog.FindPage<GpsPage>();
    EXPECT_FALSE(gps->GeneratorOpen());
    EXPECT_TRUE(gps->lblgpsbabel->isHidden());
    EXPECT_FALSE(gps->BtnGPSBabel->isEnabled());
    gps->Button8->click();
    EXPECT_EQ(gps->FilenameEdit5->text(), QStringLiteral("/usr/bin/gpsbabel"));
    EXPECT_EQ(gps->FilenameEdit5->toolTip(), QStringLiteral("/usr/bin/gpsbabel"));
    EXPECT_TRUE(gps->BtnGPSBabel->isEnabled());
    EXPECT_TRUE(gps->GeneratorOpen());
    EXPECT_FALSE(gps->lblgpsbabel->isHidden());
    EXPECT_EQ(main_.waves, QList<int>{9});
    gps->Button8->click();
    EXPECT_FALSE(gps->GeneratorOpen());
    gps->Button8->click();  // cancelled: the field and the generator stay
    EXPECT_EQ(gps->FilenameEdit5->text(), QStringLiteral("/opt/G7ToWin/g7towin.exe"));
    EXPECT_FALSE(gps->GeneratorOpen());
    // Each of the two completed choices added an entry, and the cancelled one added none.
    EXPECT_EQ(main_.waves, (QList<int>{9, 9}));
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.GpsToolPath, QStringLiteral("/opt/G7ToWin/g7towin.exe"));
}

TEST_F(DeviceAndGpsPagesTest, AWindowsPathOfGpsBabelOpensTheGeneratorOnLoad) {
  // The program has to be recognised despite backslashes and capitals, also on a system where a
  // backslash does not separate folders. A setting brought over from Windows would otherwise leave
  // the generator closed.
  Options.GpsToolPath = QStringLiteral("C:\\Programme\\GPSBabel\\GPSBABEL.EXE");
  Run([](TFormPagesDlg& dialog) {
    GpsPage* gps = dialog.FindPage<GpsPage>();
    EXPECT_TRUE(gps->GeneratorOpen());
    EXPECT_TRUE(gps->BtnGPSBabel->isEnabled());
    EXPECT_TRUE(gps->BtnGPSBabel->isHidden());
  });
  // Opening the generator while loading plays no sound; the sound belongs to a choice made by the
  // user.
  EXPECT_TRUE(main_.waves.isEmpty());
}

// ---- Account test and registration ------------------------------------------------------

class AccountTest : public DeviceAndGpsPagesTest {
 protected:
  void SetUp() override {
    DeviceAndGpsPagesTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    record_ = folder_.filePath(QStringLiteral("prove.txt"));
    // The test libraries write the values they were called with into the file named by this
    // variable. It has to be set before the account test runs, and TearDown removes it so that
    // later tests do not write into a folder that is gone.
    qputenv("ZUNDER_RECORD_FILE", QFile::encodeName(record_));
    Options.AccountName = QStringLiteral("anna");
    Options.AccountPassword = QStringLiteral("geheim");
    Options.ProxyHost = QStringLiteral("proxy.example");
    Options.ProxyPort = 3128;
  }
  void TearDown() override {
    qunsetenv("ZUNDER_RECORD_FILE");
    DeviceAndGpsPagesTest::TearDown();
  }
  // Gives the lines name, password, proxy host and proxy port. A file that cannot be opened gives
  // an empty text, so a library that was never called fails the comparison.
  QString Recorded() const {
    QFile file(record_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QTemporaryDir folder_;
  QString record_;
};

TEST_F(AccountTest, ResultsGiveTheirMessages) {
  const struct {
    const char* Folder;   // empty: the shipped stand-in
    const char* Message;  // empty: none
  } cases[] = {
      {"zunder-valid", "GPSies-Benutzerdaten sind gültig."},
      {"zunder-invalid", "GPSies-Benutzerdaten sind ungültig!\r\rBitte überprüfen Sie ihre GPSies-Benutzerdaten."},
      {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Folder);
    SetMakerLibraryFolder(*c.Folder ? kTestLibraries + QLatin1Char('/') + QLatin1String(c.Folder) : kShippedLibraries);
    // Messages and cursor changes pile up over the runs, so both lists are emptied before each
    // case.
    dialogs_.messages.clear();
    main_.cursors.clear();
    Run([](TFormPagesDlg& dialog) { dialog.FindPage<GpsAppsPage>()->btnGPSiesProve->click(); });
    if (*c.Message) {
      ASSERT_EQ(dialogs_.messages.size(), 1);
      EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Information);
      EXPECT_EQ(dialogs_.messages[0].text, QString::fromUtf8(c.Message));
    } else {
      EXPECT_TRUE(dialogs_.messages.isEmpty());
    }
    // The hourglass is set and taken back in all three cases, including the one that ends without
    // a message.
    EXPECT_EQ(main_.cursors, (QList<CursorShape>{CursorShape::Hourglass, CursorShape::Default}));
  }
}

TEST_F(AccountTest, TheLibraryGetsTheAccountAndTheProxyOfTheDialog) {
  SetMakerLibraryFolder(kTestLibraries + QStringLiteral("/zunder-valid"));
  Run([](TFormPagesDlg& dialog) {
    // The Internet page's fields count as they stand, when they are there.
    auto* host = new QLineEdit(QStringLiteral("cache.local"), &dialog);
    // These object names are the sole link between the two fields and the account test, so they
    // must match the names used on the Internet page. The dialog is the parent and deletes both
    // fields.
    host->setObjectName(QStringLiteral("Edit12"));
    auto* port = new QLineEdit(QStringLiteral("80x"), &dialog);
    port->setObjectName(QStringLiteral("Edit13"));
    GpsAppsPage* apps = dialog.FindPage<GpsAppsPage>();
    apps->edGPSiesUName->setText(QStringLiteral("bert"));
    apps->btnGPSiesProve->click();
  });
  // The name comes from the field, not from the stored "anna", and the proxy from the two fields,
  // not from Options. "80x" is not a number and arrives as port 0, not as 80.
  EXPECT_EQ(Recorded(), QStringLiteral("bert\ngeheim\ncache.local\n0\n"));
}

TEST_F(AccountTest, ThePasswordOfTheRunAndTheStoredProxyGoToTheLibrary) {
  SetMakerLibraryFolder(kTestLibraries + QStringLiteral("/zunder-invalid"));
  // Whatever shows the proxy in the dialog, it shows the stored proxy here.
  Run([](TFormPagesDlg& dialog) { dialog.FindPage<GpsAppsPage>()->btnGPSiesProve->click(); });
  EXPECT_EQ(Recorded(), QStringLiteral("anna\ngeheim\nproxy.example\n3128\n"));
}

TEST_F(AccountTest, ThreeTestsPerDialogAndBothTextsNeeded) {
  SetMakerLibraryFolder(kTestLibraries + QStringLiteral("/zunder-valid"));
  Run([this](TFormPagesDlg& dialog) {
    GpsAppsPage* apps = dialog.FindPage<GpsAppsPage>();
    EXPECT_TRUE(apps->btnGPSiesProve->isEnabled());
    for (int i = 0; i < 3; ++i) apps->btnGPSiesProve->click();
    EXPECT_EQ(dialogs_.messages.size(), 3);
    EXPECT_EQ(dialog.AccountTestCount, 3);
    EXPECT_FALSE(apps->btnGPSiesProve->isEnabled());
    apps->edGPSiesUName->setText(QStringLiteral("bert"));
    EXPECT_FALSE(apps->btnGPSiesProve->isEnabled());
    // A disabled button ignores click(), so the handler is called directly. It has to check the
    // limit itself; the message count staying at 3 proves that.
    apps->btnGPSiesProveClick();
    EXPECT_EQ(dialogs_.messages.size(), 3);
  });
  // A new dialog counts from 0; an empty password disables the test.
  Run([](TFormPagesDlg& dialog) {
    GpsAppsPage* apps = dialog.FindPage<GpsAppsPage>();
    EXPECT_TRUE(apps->btnGPSiesProve->isEnabled());
    apps->edGPSiesPW->clear();
    EXPECT_FALSE(apps->btnGPSiesProve->isEnabled());
  });
}

TEST_F(AccountTest, AMissingLibraryIsReportedAndTheDialogStays) {
  // The temporary folder holds no library, so loading has to fail.
  SetMakerLibraryFolder(folder_.path());
  bool stillOpen = false;
  Run([&stillOpen](TFormPagesDlg& dialog) {
    GpsAppsPage* apps = dialog.FindPage<GpsAppsPage>();
    apps->btnGPSiesProve->click();
    stillOpen = dialog.isVisible();
    // A test that could not start does not use up one of the three that a dialog allows.
    EXPECT_EQ(dialog.AccountTestCount, 0);
  });
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("Dynamic Link Library 'Zunder.dll' konnte nicht geladen werden!"));
  // No hourglass was set, so the library is loaded before the cursor changes and the error path
  // has nothing to restore.
  EXPECT_TRUE(main_.cursors.isEmpty());
}

TEST_F(DeviceAndGpsPagesTest, RegistrationPageOpensInTheBrowserOrTheDesktop) {
  // No call hands the shell over; constructing it puts it in place, so it has to exist before the
  // dialog runs and live until the checks are done.
  RecordingShell shell;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString browser = folder.filePath(QStringLiteral("browser"));
  QFile file(browser);
  // Opening for writing creates the file, so the browser path names something that exists. An
  // empty file is enough here, as the start is merely recorded.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  Run([](TFormPagesDlg& dialog) { dialog.FindPage<GpsAppsPage>()->Button16->click(); });
  ASSERT_EQ(shell.urls.size(), 1);
  EXPECT_TRUE(shell.urls[0].endsWith(QStringLiteral("/loginRegister.do")));
  EXPECT_EQ(shell.urls[0], GpsAppsPage::RegistrationPage());

  Options.BrowserPath = browser;
  Run([](TFormPagesDlg& dialog) { dialog.FindPage<GpsAppsPage>()->Button16->click(); });
  EXPECT_EQ(shell.started, QStringList{browser});
  // With a browser set, the page address is passed as the single argument of that program and does
  // not go through the desktop's way of opening addresses.
  EXPECT_EQ(shell.startArguments.value(0), QStringList{GpsAppsPage::RegistrationPage()});
}

// A shell that finds only the programs it is given.
class PathShell : public RecordingShell {
 public:
  // An unknown name gives an empty path, which the caller takes as "not found".
  QString FindExecutable(const QString& name) override { return programs.value(name); }
  QMap<QString, QString> programs;
};

TEST_F(DeviceAndGpsPagesTest, BrowserFieldProposesFirefoxOnThePath) {
  PathShell shell;
  EXPECT_EQ(GpsAppsPage::BrowserProposal(), QString());
  // Programs are added step by step, and each call has to look again: a remembered first result
  // would stay empty. When both are present, "firefox-esr" wins over "firefox".
  shell.programs[QStringLiteral("firefox")] = QStringLiteral("/usr/bin/firefox");
  EXPECT_EQ(GpsAppsPage::BrowserProposal(), QStringLiteral("/usr/bin/firefox"));
  shell.programs[QStringLiteral("firefox-esr")] = QStringLiteral("/usr/bin/firefox-esr");
  EXPECT_EQ(GpsAppsPage::BrowserProposal(), QStringLiteral("/usr/bin/firefox-esr"));

  Run([this](TFormPagesDlg& dialog) {
    GpsAppsPage* apps = dialog.FindPage<GpsAppsPage>();
    // The proposal goes into the empty field before the chooser; a choice replaces it.
    dialogs_.files.enqueue(QStringLiteral("/usr/bin/chosen"));
    apps->Button15->click();
    EXPECT_EQ(apps->edBrowser->text(), QStringLiteral("/usr/bin/chosen"));
    apps->edBrowser->clear();
    apps->Button14->click();  // no proposal for the user applications; cancelled
    EXPECT_EQ(apps->edGPSApp1Path->text(), QString());
  });
}

}  // namespace
