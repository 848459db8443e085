// The general pages of the settings dialog: load and store of every
// setting, the snapshot and gesture encodings, the folder and program
// choosers, the print area reset and the fields that do not convert.

#include "settings_dialog_fixture.h"

#include "model/data_folders.h"
#include "model/file_utils.h"
#include "platform/format_settings.h"
#include "support/test_files.h"
#include "support/test_images.h"
#include "tourdb/window/tour_storing.h"
#include "ui/pictures/picture_chooser.h"
#include "ui/settings/animation_page.h"
#include "ui/settings/folder_chooser.h"
#include "ui/settings/folders_page.h"
#include "ui/settings/gesture_dialog.h"
#include "ui/settings/internet_page.h"
#include "ui/settings/operation_pages.h"
#include "ui/settings/print_page.h"
#include "ui/settings/size_dialog.h"
#include "widgets/decimal_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every setting of the general pages as "name=value", to compare records.
QStringList GeneralPageSettings() {
  // Reads the global Options record in a fixed order, so that two lists taken before and after a
  // store can be compared entry by entry and a difference shows the name of the setting. A setting
  // missing here is not covered by the round trip tests.
  const TOptions& o = Options;
  QStringList s;
  auto add = [&s](const char* name, const QVariant& value) {
    s << QLatin1String(name) + QLatin1Char('=') + value.toString();
  };
  // 17 significant digits tell two different doubles apart. A stored 10.125 that came back as
  // 10.13 from a field with two decimals would therefore show up in the comparison.
  auto addFloat = [&s](const char* name, double value) {
    s << QLatin1String(name) + QLatin1Char('=') + QString::number(value, 'g', 17);
  };
  add("PowerParameters", o.PowerParameters);
  add("MouseWheel", o.MouseWheel);
  add("MouseGestures", o.MouseGestures);
  add("SearchByDate", o.SearchByDate);
  add("SortByDate", o.SortByDate);
  add("SortByName", o.SortByName);
  add("Unsorted", o.Unsorted);
  add("ShortSummary", o.ShortSummary);
  add("ChartCumulative", o.ChartCumulative);
  add("ProfileFolder", o.ProfileFolder);
  add("ProfileFolder2", o.ProfileFolder2);
  add("DeviceFileFolder", o.DeviceFileFolder);
  add("PictureFolder", o.PictureFolder);
  add("PictureFolder2", o.PictureFolder2);
  add("DefaultBackgroundPath", o.DefaultBackgroundPath);
  add("ScanSubfolders", o.ScanSubfolders);
  add("ImageEditor", o.ImageEditor);
  add("ExternalEvaluator", o.ExternalEvaluator);
  add("ExternalFileExt", o.ExternalFileExt);
  add("ExternalDataPath", o.ExternalDataPath);
  add("EvaluatorAutostart", o.EvaluatorAutostart);
  add("EvaluatorStartDelay", o.EvaluatorStartDelay);
  addFloat("PrintHeight", o.PrintHeight);
  addFloat("PrintWidth", o.PrintWidth);
  addFloat("PrintTop", o.PrintTop);
  addFloat("PrintLeft", o.PrintLeft);
  addFloat("PageHeight", o.PageHeight);
  addFloat("PageWidth", o.PageWidth);
  addFloat("PageTop", o.PageTop);
  addFloat("PageLeft", o.PageLeft);
  add("TourNameAppend", o.TourNameAppend);
  add("PrintNotes", o.PrintNotes);
  addFloat("PlotFactor", o.PlotFactor);
  add("ScaleReportPictures", o.ScaleReportPictures);
  add("ReportExtraInfo", o.ReportExtraInfo);
  add("PrintFix", o.PrintFix);
  add("PrintPlain", o.PrintPlain);
  add("PrintDebug", o.PrintDebug);
  add("PrintDeviceBitmaps", o.PrintDeviceBitmaps);
  add("PrintPrescale", o.PrintPrescale);
  add("GrayPrint", o.GrayPrint);
  add("EMailAddress", o.EMailAddress);
  add("SmtpServer", o.SmtpServer);
  add("ProxyHost", o.ProxyHost);
  add("ProxyPort", o.ProxyPort);
  add("UpdateUrl", o.UpdateUrl);
  add("InternalMail", o.InternalMail);
  add("HangUpAfterSend", o.HangUpAfterSend);
  add("PermanentLine", o.PermanentLine);
  add("FrameRate", o.FrameRate);
  add("DefaultFrameRate", o.DefaultFrameRate);
  add("AnimationSpeedText", o.AnimationSpeedText);
  add("AnimationHeartRate", o.AnimationHeartRate);
  add("MoodMeter", o.MoodMeter);
  add("SnapshotMode", o.SnapshotMode);
  add("SnapshotSeconds", o.SnapshotSeconds);
  add("SnapshotWidth", o.SnapshotWidth);
  add("SnapshotHeight", o.SnapshotHeight);
  add("SnapshotScaling", o.SnapshotScaling);
  add("StartLogo", o.StartLogo);
  add("GpsOptions", o.GpsOptions);
  add("AnimationWindowSize", o.AnimationWindowSize);
  add("MultiUser", o.MultiUser);
  add("ShowUserName", o.ShowUserName);
  add("PowerCpu", o.PowerCpu);
  add("RecalculateAscent", o.RecalculateAscent);
  add("ResampleMode", o.ResampleMode);
  add("BackgroundActive", o.BackgroundActive);
  return s;
}

// Every setting of the general pages away from its default.
void ChangeEveryGeneralSetting() {
  TOptions& o = Options;
  o.PowerParameters = false;
  o.MouseWheel = false;
  // The sign tells whether gestures are on and the amount names the button: -2 is switched off
  // with button 2 remembered.
  o.MouseGestures = -2;
  o.SearchByDate = false;
  o.SortByDate = false;
  o.SortByName = true;
  o.ShortSummary = false;
  o.ChartCumulative = true;
  // Both folders are equal and end with "/", the form in which storing leaves them for the user
  // Master, so an unchanged store can give the same text back.
  o.ProfileFolder = o.ProfileFolder2 = QStringLiteral("/daten/kvq/");
  o.DeviceFileFolder = QStringLiteral("/daten/import");
  o.PictureFolder = QStringLiteral("/bilder/a");
  o.PictureFolder2 = QStringLiteral("/bilder/b");
  o.DefaultBackgroundPath = QStringLiteral("/bilder/hintergrund.jpg");
  o.ScanSubfolders = false;
  o.ImageEditor = QStringLiteral("/usr/bin/gimp");
  o.ExternalEvaluator = QStringLiteral("/opt/auswertung");
  o.ExternalFileExt = QStringLiteral("tur");
  o.ExternalDataPath = QStringLiteral("/opt/auswertung/daten");
  o.EvaluatorAutostart = true;
  o.EvaluatorStartDelay = false;
  // The Print and Page values start out equal, as the tests below expect a store to leave them.
  o.PrintHeight = o.PageHeight = 10.125;  // finer than the fields show
  o.PrintWidth = o.PageWidth = 15.75;
  o.PrintTop = o.PageTop = 2.5;
  o.PrintLeft = o.PageLeft = 3.25;
  o.TourNameAppend = false;
  o.PrintNotes = true;
  o.PlotFactor = 1.75;
  o.ScaleReportPictures = false;
  o.ReportExtraInfo = false;
  o.PrintFix = true;
  o.PrintPlain = false;
  o.PrintDebug = true;
  o.PrintDeviceBitmaps = true;
  o.PrintPrescale = 3;
  o.GrayPrint = true;
  o.EMailAddress = QStringLiteral("anna@example.org");
  o.SmtpServer = QStringLiteral("smtp.example.org");
  o.ProxyHost = QStringLiteral("proxy.example.org");
  o.ProxyPort = 3128;
  o.UpdateUrl = QStringLiteral("https://example.org/update");
  o.InternalMail = true;
  o.HangUpAfterSend = false;
  o.PermanentLine = true;
  o.FrameRate = -150;
  o.DefaultFrameRate = 7;
  o.AnimationSpeedText = false;
  o.AnimationHeartRate = false;
  o.MoodMeter = false;
  // Negative means that snapshots are not shown; the 8 keeps both boxes, pause and sound, ticked.
  o.SnapshotMode = -8;
  o.SnapshotSeconds = 9;
  o.SnapshotWidth = 320;
  o.SnapshotHeight = 240;
  o.SnapshotScaling = 1;
  o.StartLogo = false;
  o.GpsOptions = 0x0F;
  o.AnimationWindowSize = 320;
  o.MultiUser = true;
  o.ShowUserName = true;
  o.PowerCpu = false;
  o.RecalculateAscent = false;
  o.ResampleMode = 1;
}

// Adds the clean-up for the windows these tests open. In a test, Run opens the settings dialog:
// its first function plays the user and ends with BitBtn1 to store or BitBtn2 to leave, and the
// optional second one sets members such as DialogMode that the pages depend on. The results are
// then read from the global Options or from main_.
class GeneralPagesTest : public SettingsDialogTest {
 protected:
  // Hooks, list window and user name function are set through statics or globals and may hold
  // references to a test's locals, so they are emptied here before the base class takes the rest
  // down.
  void TearDown() override {
    TFormVerzeichnis::SetShowHook({});
    TFormSize::SetShowHook({});
    TFormMGestures::SetShowHook({});
    TFormPicchoser::SetShowHook({});
    SetListWindow({});
    TourStoring().CurrentUserName = {};
    SettingsDialogTest::TearDown();
  }
};

TEST_F(GeneralPagesTest, StoreAfterLoadKeepsTheDefaultRecord) {
  // OK without an edit must lose nothing: what the controls show has to convert back to exactly
  // the record they were loaded from.
  const QStringList before = GeneralPageSettings();
  Run([](TFormPagesDlg& dialog) { dialog.BitBtn1->click(); });
  EXPECT_EQ(GeneralPageSettings(), before);
}

TEST_F(GeneralPagesTest, StoreAfterLoadKeepsAChangedRecordInEveryMode) {
  // Some controls are hidden depending on the mode, for example edGPSIS outside mode 1 and edURL
  // outside mode 2. Their settings must survive the store all the same.
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    // Filled again in each pass, so that a value lost in one mode cannot hide a loss in the next.
    ChangeEveryGeneralSetting();
    // The snapshot marker is a checked command of the main window and not part of Options, so the
    // list of settings does not contain it and it is checked separately.
    main_.CheckCommand(QStringLiteral("Snapshotmarker1"), true);
    const QStringList before = GeneralPageSettings();
    Run([](TFormPagesDlg& dialog) { dialog.BitBtn1->click(); },
        [mode](TFormPagesDlg& dialog) { dialog.DialogMode = quint8(mode); });
    EXPECT_EQ(GeneralPageSettings(), before);
    EXPECT_TRUE(main_.IsCommandChecked(QStringLiteral("Snapshotmarker1")));
  }
}

// ---- Operation ----------------------------------------------------------------------------

TEST_F(GeneralPagesTest, OperationControlsShowAndStoreTheirSettings) {
  ChangeEveryGeneralSetting();
  // ChangeEveryGeneralSetting does not touch Unsorted. Clearing it leaves the sort by name as the
  // one order in effect.
  Options.Unsorted = false;
  Run([](TFormPagesDlg& dialog) {
    OperationPage* page = dialog.FindPage<OperationPage>();
    // A failed ASSERT inside the lambda returns from the lambda only; the checks after Run are
    // still carried out.
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->LEBA1->isChecked());
    EXPECT_FALSE(page->chkMWheel->isChecked());
    EXPECT_FALSE(page->chkMGest->isChecked());
    // The button for defining gestures follows the tick box: the stored -2 means off, so it is
    // disabled.
    EXPECT_FALSE(page->FlatButton3->isEnabled());
    EXPECT_FALSE(page->Suchflag->isChecked());
    EXPECT_FALSE(page->Datesort1->isChecked());
    EXPECT_TRUE(page->TNamenSort->isChecked());
    EXPECT_FALSE(page->chkLgSum->isChecked());
    EXPECT_TRUE(page->ChartKumu->isChecked());
    // The three orders exclude each other. This click must also take the tick from TNamenSort, so
    // that after the store Unsorted alone is true.
    page->UNSort1->click();
    page->LEBA1->click();
    page->ChartKumu->click();
    dialog.BitBtn1->click();
  });
  EXPECT_TRUE(Options.PowerParameters);
  EXPECT_FALSE(Options.SortByDate);
  EXPECT_FALSE(Options.SortByName);
  EXPECT_TRUE(Options.Unsorted);
  EXPECT_FALSE(Options.ChartCumulative);
}

TEST_F(GeneralPagesTest, NoLogOrderStoredShowsNoneTicked) {
  // A record without an order is kept as it is: loading must not tick a default, and storing must
  // not invent one.
  Options.SortByDate = Options.SortByName = Options.Unsorted = false;
  Run([](TFormPagesDlg& dialog) {
    OperationPage* page = dialog.FindPage<OperationPage>();
    EXPECT_FALSE(page->Datesort1->isChecked() || page->TNamenSort->isChecked() || page->UNSort1->isChecked());
    dialog.BitBtn1->click();
  });
  EXPECT_FALSE(Options.SortByDate || Options.SortByName || Options.Unsorted);
}

TEST_F(GeneralPagesTest, UntickingGesturesKeepsTheButtonAndTickingRestoresIt) {
  // Traces the sign through two dialogs: 2 is on with button 2, unticking stores -2, ticking again
  // gives 2. A plain 0 for "off" would lose the button.
  Options.MouseGestures = 2;
  Run([](TFormPagesDlg& dialog) {
    OperationPage* page = dialog.FindPage<OperationPage>();
    EXPECT_TRUE(page->chkMGest->isChecked());
    EXPECT_TRUE(page->FlatButton3->isEnabled());
    page->chkMGest->click();
    EXPECT_FALSE(page->FlatButton3->isEnabled());
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.MouseGestures, -2);
  // A second dialog is opened, so the button can only come back from the stored -2 and not from
  // what the first page remembered.
  Run([](TFormPagesDlg& dialog) {
    OperationPage* page = dialog.FindPage<OperationPage>();
    EXPECT_FALSE(page->chkMGest->isChecked());
    page->chkMGest->click();
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.MouseGestures, 2);
}

TEST_F(GeneralPagesTest, GestureEncoding) {
  // Setting is the stored value and On what GesturesOn makes of it. Ticked and Unticked are what
  // StoredGestures returns for that setting when the box is ticked or not.
  struct Case {
    int Setting;
    bool On;
    int Ticked;
    int Unticked;
  };
  // A setting without a usable button gets the middle one when ticked.
  const Case cases[] = {{1, true, 1, -1}, {2, true, 2, -2},  {-1, false, 1, -1},    {-2, false, 2, -2},
                        {0, false, 1, 0}, {5, false, 1, -5}, {-128, false, 1, -128}};
  // Only 1 and 2 count as on. 5 is off, becomes 1 when ticked and -5 when unticked. -128 stays
  // -128 when unticked, because +128 does not fit into a qint8 and negative settings are kept as
  // they are.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Setting);
    EXPECT_EQ(GesturesOn(qint8(c.Setting)), c.On);
    EXPECT_EQ(StoredGestures(qint8(c.Setting), true), c.Ticked);
    EXPECT_EQ(StoredGestures(qint8(c.Setting), false), c.Unticked);
  }
}

TEST_F(GeneralPagesTest, DefinierenOpensTheGestureDialog) {
  Options.MouseGestures = 1;
  bool shown = false;
  // Starts from button 1 and picks the right one, which is stored as 2. The choice has to pass
  // through the page, since Options is checked after the settings dialog itself was confirmed.
  TFormMGestures::SetShowHook([&shown](TFormMGestures& gestures) {
    shown = true;
    gestures.RightButton->setChecked(true);
    gestures.FlatButton1->click();
  });
  Run([](TFormPagesDlg& dialog) {
    dialog.FindPage<OperationPage>()->FlatButton3->click();
    dialog.BitBtn1->click();
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(Options.MouseGestures, 2);
}

// ---- Animation -----------------------------------------------------------------------------

TEST_F(GeneralPagesTest, SnapshotModeTable) {
  // The amount of the mode encodes the two boxes: 1 neither, 2 pause, 4 sound, 8 both. A negative
  // sign means that snapshots are not shown while the boxes keep their ticks, so -4 has sound
  // ticked but greyed.
  struct Case {
    int Mode;
    bool Shown, Wait, Sound;
    // Both boxes are enabled when snapshots are shown. The seconds need that too, and in addition
    // no pause tick: modes 1 and 4 enable them, modes 2 and 8 do not.
    bool BoxesEnabled, SecondsEnabled;
  };
  const Case cases[] = {{-8, false, true, true, false, false}, {2, true, true, false, true, false},
                        {4, true, false, true, true, true},    {8, true, true, true, true, false},
                        {1, true, false, false, true, true},   {-4, false, false, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    Options.SnapshotMode = qint8(c.Mode);
    Run([&c](TFormPagesDlg& dialog) {
      AnimationPage* page = dialog.FindPage<AnimationPage>();
      EXPECT_EQ(page->chkSnapshot->isChecked(), c.Shown);
      EXPECT_EQ(page->chkSnapPause->isChecked(), c.Wait);
      EXPECT_EQ(page->chkSnapTon->isChecked(), c.Sound);
      EXPECT_EQ(page->chkSnapPause->isEnabled(), c.BoxesEnabled);
      EXPECT_EQ(page->chkSnapTon->isEnabled(), c.BoxesEnabled);
      EXPECT_EQ(page->EdSnapSek->isEnabled(), c.SecondsEnabled);
      dialog.BitBtn1->click();
    });
    // Storing without an edit must give the same mode, sign included, even though the boxes of a
    // negative mode are disabled.
    EXPECT_EQ(Options.SnapshotMode, c.Mode);
  }
  // Unticking "Snapsh&ots anzeigen" with both boxes ticked stores -8.
  Options.SnapshotMode = 8;
  Run([](TFormPagesDlg& dialog) {
    AnimationPage* page = dialog.FindPage<AnimationPage>();
    // The disabled boxes still count when the mode is built; if they were read as unticked, the
    // result would be -1 and the user's choice would be gone.
    page->chkSnapshot->click();
    EXPECT_FALSE(page->chkSnapPause->isEnabled());
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.SnapshotMode, -8);
}

TEST_F(GeneralPagesTest, SnapshotScalingTable) {
  // Scaling is a code for two boxes and not a sum of bits: neither is 0, resampling alone 1,
  // keeping the aspect alone 2, and both together 4 instead of 3.
  struct Case {
    int Scaling;
    bool KeepAspect, Resample;
  };
  const Case cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {4, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Scaling);
    Options.SnapshotScaling = quint8(c.Scaling);
    Run(
        [&c](TFormPagesDlg& dialog) {
          AnimationPage* page = dialog.FindPage<AnimationPage>();
          // The resample box is hidden outside mode 1, which is why the second function of this
          // Run sets the extended mode.
          EXPECT_FALSE(page->chkSnapResamplen->isHidden());
          EXPECT_EQ(page->chkSnapAutoSizing->isChecked(), c.KeepAspect);
          EXPECT_EQ(page->chkSnapResamplen->isChecked(), c.Resample);
          dialog.BitBtn1->click();
        },
        [](TFormPagesDlg& dialog) { dialog.DialogMode = 1; });
    EXPECT_EQ(Options.SnapshotScaling, c.Scaling);
    // Checks the encoding function directly as well, so a wrong code can be told apart from a
    // control that was loaded or stored wrongly.
    EXPECT_EQ(SnapshotScalingOf(c.KeepAspect, c.Resample), c.Scaling);
  }
}

TEST_F(GeneralPagesTest, ExtendedControlsShowInExtendedModeOnly) {
  // Mode 0 shows neither group, mode 1 the extra animation controls, mode 2 the update address.
  // The groups do not add up: mode 2 hides what mode 1 shows.
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Run(
        [mode](TFormPagesDlg& dialog) {
          AnimationPage* animation = dialog.FindPage<AnimationPage>();
          // isHidden looks at the state of the control itself. isVisible would also be false for a
          // control on a page that is not in front.
          EXPECT_EQ(!animation->edGPSIS->isHidden(), mode == 1);
          EXPECT_EQ(!animation->chkSnapResamplen->isHidden(), mode == 1);
          InternetPage* internet = dialog.FindPage<InternetPage>();
          EXPECT_EQ(!internet->edURL->isHidden(), mode == 2);
          EXPECT_EQ(!internet->lblURL->isHidden(), mode == 2);
          dialog.BitBtn2->click();
        },
        [mode](TFormPagesDlg& dialog) { dialog.DialogMode = quint8(mode); });
  }
}

TEST_F(GeneralPagesTest, GpsBitsAndTheOtherAnimationSettings) {
  Options.GpsOptions = 0x01;  // the waypoint bit belongs to another page
  Run([](TFormPagesDlg& dialog) {
    AnimationPage* page = dialog.FindPage<AnimationPage>();
    // With only bit 0x01 stored, two of the boxes are already ticked: for chkGPSAni and chkGPSSize
    // a cleared bit means ticked, while chkGPSTran is ticked by a set bit.
    EXPECT_TRUE(page->chkGPSAni->isChecked());
    EXPECT_TRUE(page->chkGPSSize->isChecked());
    EXPECT_FALSE(page->chkGPSTran->isChecked());
    // The three clicks set one bit each, because the first two boxes lose their tick and the third
    // gains one. Together they add 0x0E to the 0x01 of the other page, which the store must leave
    // alone, and give 0x0F.
    page->chkGPSAni->click();
    page->chkGPSSize->click();
    page->chkGPSTran->click();
    // A negative rate is a valid value of this field and must not be cut off at 0.
    page->FRate->setValue(-180);
    page->chkSnapMarker->setChecked(true);
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.GpsOptions, 0x0F);
  EXPECT_EQ(Options.FrameRate, -180);
  EXPECT_TRUE(main_.IsCommandChecked(QStringLiteral("Snapshotmarker1")));
}

TEST_F(GeneralPagesTest, ADoubleClickOnAFactorSetsZeroWithItsSound) {
  Options.FrameRate = 40;
  Run([](TFormPagesDlg& dialog) {
    AnimationPage* page = dialog.FindPage<AnimationPage>();
    page->FactorDblClick(page->FRate);
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.FrameRate, 0);
  // Comparing the whole list makes sure that the sound was played exactly once and that no other
  // sound came with it.
  EXPECT_EQ(main_.waves, QList<int>({18}));
}

TEST_F(GeneralPagesTest, TheSizeDialogSetsTheSnapshotWindowFields) {
  Options.SnapshotWidth = 320;
  Options.SnapshotHeight = 240;
  QSize started;
  TFormSize::SetShowHook([&started](TFormSize& size) {
    // Taken before the click changes the size: the size dialog has to open with the width and
    // height from the page's fields, 320 by 240.
    started = size.size();
    size.N300x2001Click(2);
    size.Image1Click();
  });
  Run([](TFormPagesDlg& dialog) {
    AnimationPage* page = dialog.FindPage<AnimationPage>();
    page->FlatButton2->click();
    // The chosen size must already stand in the fields when the size dialog has closed; the OK
    // below then stores it from there.
    EXPECT_EQ(page->edFBreite->text(), QStringLiteral("350"));
    EXPECT_EQ(page->edFHoehe->text(), QStringLiteral("250"));
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(started, QSize(320, 240));
  EXPECT_EQ(Options.SnapshotWidth, 350);
  EXPECT_EQ(Options.SnapshotHeight, 250);
}

// The snapshot window and the printed profile keep a size of at least 1
// (pixel, centimetre) whatever is typed; margins may be 0.
TEST_F(GeneralPagesTest, SnapshotWindowAndPrintedProfileKeepASizeOfAtLeastOne) {
  // The two kinds of field treat the same keys differently. "-7" loses its sign in a pixel field
  // and gives 7, but as centimetres it is a negative number and is raised to 1. "0,5" becomes the
  // digits 05, so 5 pixels, while 0.5 cm is raised to 1.
  struct SizeCase {
    const char* Typed;
    int Pixels;          // stored for the snapshot window's width and height (digits only: "-" and "," are dropped)
    double Centimetres;  // stored for the profile's height and width
  };
  const SizeCase cases[] = {{"0", 1, 1.0}, {"-7", 7, 1.0}, {"0,5", 5, 1.0}, {"1", 1, 1.0}, {"12", 12, 12.0}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.Typed);
    // The changed record, for example 320 pixels and 10.125 cm, differs from the expected values
    // in the table, so a field that was not stored at all is noticed.
    ChangeEveryGeneralSetting();
    Run([&](TFormPagesDlg& dialog) {
      AnimationPage* animation = dialog.FindPage<AnimationPage>();
      PrintPage* print = dialog.FindPage<PrintPage>();
      for (QLineEdit* field : {animation->edFBreite, animation->edFHoehe, print->PrinterHoehe, print->PrinterBreite,
                               print->PrinterTop}) {
        // Real key strokes are needed because setText does not pass a validator or a key filter.
        // Selecting everything and deleting it first keeps the typed text from being added to the
        // old value.
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QString::fromUtf8(c.Typed));
      }
      QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    });
    EXPECT_EQ(Options.SnapshotWidth, c.Pixels);
    EXPECT_EQ(Options.SnapshotHeight, c.Pixels);
    EXPECT_DOUBLE_EQ(Options.PrintHeight, c.Centimetres);
    EXPECT_DOUBLE_EQ(Options.PageHeight, c.Centimetres);
    EXPECT_DOUBLE_EQ(Options.PrintWidth, c.Centimetres);
    EXPECT_DOUBLE_EQ(Options.PageWidth, c.Centimetres);
    // The top margin takes what was typed, even 0 or less.
    double top = 0;
    // The expected margin comes from the program's own conversion, which reads the decimal comma:
    // "0,5" gives 0.5 and "-7" stays -7, without a lower limit.
    ASSERT_TRUE(TryStrToFloat(QString::fromUtf8(c.Typed), top));
    EXPECT_DOUBLE_EQ(Options.PrintTop, top);
  }
}

// ---- Fields that do not convert -------------------------------------------------------------

TEST_F(GeneralPagesTest, FieldsThatDoNotConvert) {
  ChangeEveryGeneralSetting();
  Run([](TFormPagesDlg& dialog) {
    PrintPage* print = dialog.FindPage<PrintPage>();
    // setText and clear put in text that could not be typed into some of these fields, such as the
    // lone "-" in a pixel field. One valid value, "1,5", stands among the invalid ones to show
    // that the print fields are converted one by one.
    print->PrinterHoehe->setText(QStringLiteral("hoch"));
    print->PrinterBreite->clear();
    print->PrinterTop->setText(QStringLiteral("1,5"));
    // Plotfaktor is a spin box whose setValue takes numbers only, so the invalid text goes into
    // its inner line edit.
    print->Plotfaktor->findChild<QLineEdit*>()->setText(QStringLiteral("x"));
    AnimationPage* animation = dialog.FindPage<AnimationPage>();
    animation->EdSnapSek->clear();
    animation->edFBreite->clear();
    animation->edFHoehe->setText(QStringLiteral("-"));
    animation->edGPSIS->setText(QStringLiteral("gross"));
    dialog.FindPage<InternetPage>()->Edit13->setText(QStringLiteral("80a"));
    dialog.BitBtn1->click();
  });
  // The print area keeps what does not convert; the rest goes into both sets.
  EXPECT_DOUBLE_EQ(Options.PrintHeight, 10.125);
  EXPECT_DOUBLE_EQ(Options.PageHeight, 10.125);
  EXPECT_DOUBLE_EQ(Options.PrintWidth, 15.75);
  EXPECT_DOUBLE_EQ(Options.PrintTop, 1.5);
  EXPECT_DOUBLE_EQ(Options.PageTop, 1.5);
  // The fallback differs from field to field: plot factor and seconds become 0, the animation
  // window size becomes 200, and the port keeps its old value.
  EXPECT_DOUBLE_EQ(Options.PlotFactor, 0.0);
  EXPECT_EQ(Options.SnapshotSeconds, 0);
  // The lower limit of 1 applies to text that converts. An empty field or a lone "-" keeps the old
  // size instead of storing 1.
  EXPECT_EQ(Options.SnapshotWidth, 320);
  EXPECT_EQ(Options.SnapshotHeight, 240);
  EXPECT_EQ(Options.AnimationWindowSize, 200);
  EXPECT_EQ(Options.ProxyPort, 3128);
}

// ---- Druckparameter -------------------------------------------------------------------------

TEST_F(GeneralPagesTest, ZuruecksetzenGivesTheDefaultPrintArea) {
  ChangeEveryGeneralSetting();
  Run([](TFormPagesDlg& dialog) {
    PrintPage* page = dialog.FindPage<PrintPage>();
    // The field rounds to two decimals, so 10.125 appears as "10,13". The round trip test demands
    // that such an untouched field leaves the finer stored value alone.
    EXPECT_EQ(page->PrinterHoehe->text(), QStringLiteral("10,13"));
    EXPECT_EQ(page->PrinterBreite->text(), QStringLiteral("15,75"));
    // The reset must show in the fields at once. What it means for the record is checked after the
    // store, in the Print values and the Page values alike.
    page->FlatButton1->click();
    EXPECT_EQ(page->PrinterHoehe->text(), QStringLiteral("9,00"));
    EXPECT_EQ(page->PrinterBreite->text(), QStringLiteral("13,00"));
    EXPECT_EQ(page->PrinterTop->text(), QStringLiteral("3,00"));
    EXPECT_EQ(page->PrinterLeft->text(), QStringLiteral("4,00"));
    dialog.BitBtn1->click();
  });
  // Height, width, top, left: the three arrays must keep the same order, since the loop compares
  // them by index.
  const double expected[] = {9, 13, 3, 4};
  const double printed[] = {Options.PrintHeight, Options.PrintWidth, Options.PrintTop, Options.PrintLeft};
  const double start[] = {Options.PageHeight, Options.PageWidth, Options.PageTop, Options.PageLeft};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(printed[i], expected[i]);
    EXPECT_DOUBLE_EQ(start[i], expected[i]);
  }
}

TEST_F(GeneralPagesTest, ExtendedPrintingEnablesItsSwitches) {
  Options.PrintPlain = true;
  Run([](TFormPagesDlg& dialog) {
    PrintPage* page = dialog.FindPage<PrintPage>();
    // The box is the opposite of PrintPlain: plain printing leaves it unticked, and its three
    // dependent switches are disabled until it is ticked.
    EXPECT_FALSE(page->chkERWDruck->isChecked());
    for (QCheckBox* box : {page->chkDebug, page->chkDDB, page->chkSPOpt}) EXPECT_FALSE(box->isEnabled());
    page->chkERWDruck->click();
    for (QCheckBox* box : {page->chkDebug, page->chkDDB, page->chkSPOpt}) EXPECT_TRUE(box->isEnabled());
    page->chkSPOpt->click();
    page->Plotfaktor->setValue(2.5);
    dialog.BitBtn1->click();
  });
  EXPECT_FALSE(Options.PrintPlain);
  // Ticking the box stores 1, though the setting is a number; the round trip test needs an
  // untouched 3 to remain 3.
  EXPECT_EQ(Options.PrintPrescale, 1);
  EXPECT_DOUBLE_EQ(Options.PlotFactor, 2.5);
}

// ---- Internet -------------------------------------------------------------------------------

TEST_F(GeneralPagesTest, AQuestionableAddressIsQuestionedOncePerEdit) {
  Run([this](TFormPagesDlg& dialog) {
    InternetPage* page = dialog.FindPage<InternetPage>();
    page->Edit1->setText(QStringLiteral("kein-at-zeichen"));
    // setText emits textChanged but not textEdited, so the page does not take this as an edit by
    // the user and leaving the field asks nothing.
    page->Edit1Exit();  // not edited by the user: no question
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    // Stands for typing: the signal marks the address as edited, and only then does leaving the
    // field check it.
    emit page->Edit1->textEdited(page->Edit1->text());
    page->Edit1Exit();
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0].text,
              QStringLiteral("Sind Sie sicher, dass Sie ihre EMail-Adresse korrekt eingegeben haben?"));
    // Leaving again without a new edit must not repeat the question, so the first check has to use
    // up the edit mark.
    page->Edit1Exit();
    EXPECT_EQ(dialogs_.messages.size(), 1);
    page->Edit1->setText(QStringLiteral("anna@example.org"));
    emit page->Edit1->textEdited(page->Edit1->text());
    // This time the field was edited, but the address is plausible, so the count stays at one.
    page->Edit1Exit();
    EXPECT_EQ(dialogs_.messages.size(), 1);
    EXPECT_FALSE(page->Standleitung1->isEnabled());
    page->Edit2->setText(QStringLiteral("mail.example.org"));
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.EMailAddress, QStringLiteral("anna@example.org"));
  EXPECT_EQ(Options.SmtpServer, QStringLiteral("mail.example.org"));
}

// ---- Verzeichnisse ---------------------------------------------------------------------------

class FolderPagesTest : public GeneralPagesTest {
 protected:
  void SetUp() override {
    GeneralPagesTest::SetUp();
    ASSERT_TRUE(root_.isValid());
    // The work folder lies in the temporary root, so that folders created by a test vanish with
    // it. It ends with "/" because names are appended to it directly.
    Options.WorkFolder = root_.path() + QStringLiteral("/work/");
    ASSERT_TRUE(QDir().mkpath(Options.WorkFolder));
  }
  QTemporaryDir root_;
};

TEST_F(FolderPagesTest, TheProfileFolderOfMasterAndOfAnna) {
  for (const char* user : {"Master", "Anna"}) {
    SCOPED_TRACE(user);
    // The user name is asked for through a function, which has to be in place before the dialog
    // stores. It captures the pointer by value, so it does not depend on the loop variable.
    TourStoring().CurrentUserName = [user] { return QString::fromLatin1(user); };
    Run([this](TFormPagesDlg& dialog) {
      dialog.FindPage<FoldersPage>()->EKVQDataDir->setText(root_.path() + QStringLiteral("/Profile"));
      dialog.BitBtn1->click();
    });
    const QString configured = root_.path() + QStringLiteral("/Profile/");
    // The typed path had no slash and gets one. ProfileFolder2 keeps the folder as configured for
    // both users, while ProfileFolder is the one in effect: for Master the same, for Anna the
    // sub-folder "Profile/Anna/".
    EXPECT_EQ(Options.ProfileFolder2, configured);
    EXPECT_EQ(Options.ProfileFolder,
              QLatin1String(user) == QLatin1String("Master") ? configured : configured + QStringLiteral("Anna/"));
  }
}

TEST_F(FolderPagesTest, TheCreateQuestionComesBeforeTheChooser) {
  const QString proposal = Options.WorkFolder + QStringLiteral("KVQ Dateien");
  // The "no" pass must come first. "Yes" creates the proposed folder, and with the folder present
  // the question would not be asked again.
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    dialogs_.questions.clear();
    // The answer is queued before the click, since the fake dialog service takes it when the
    // question comes up in the middle of that click.
    dialogs_.answers.enqueue(yes ? DialogAnswer::Yes : DialogAnswer::No);
    QString started;
    // -1 stands for "chooser not opened", so the ASSERT below fails both when the chooser did not
    // appear and when the question came after it.
    int questionsBeforeChooser = -1;
    TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& chooser) {
      questionsBeforeChooser = dialogs_.questions.size();
      started = chooser.SelectedFolder();
      chooser.BitBtn1->click();
    });
    Run([&](TFormPagesDlg& dialog) {
      FoldersPage* page = dialog.FindPage<FoldersPage>();
      // An empty field makes the page propose "KVQ Dateien" in the work folder.
      page->EKVQDataDir->clear();
      EXPECT_TRUE(dialog.SettingsSaved);
      page->Button1->click();
      // Choosing a folder marks the settings as unsaved at once, whether the proposed folder was
      // created or not.
      EXPECT_FALSE(dialog.SettingsSaved);
      dialog.BitBtn2->click();
    });
    ASSERT_EQ(questionsBeforeChooser, 1);
    EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("Das Verzeichnis '") + proposal +
                                              QStringLiteral("' existiert nicht.\r\rSoll das Verzeichnis jetzt "
                                                             "angelegt werden?"));
    // The dialog was left with BitBtn2, yet a folder created after "yes" remains on disk; after
    // "no" nothing may have been created.
    EXPECT_EQ(QFileInfo(proposal).isDir(), yes);
    // No: the chooser opens all the same (at the home folder, the proposal
    // being missing); yes: at the new folder.
    if (yes) {
      EXPECT_EQ(started, proposal);
    }
  }
}

TEST_F(FolderPagesTest, AnEssentialSettingMakesTheProfileFolderBold) {
  for (const bool important : {false, true}) {
    SCOPED_TRACE(important);
    // Both values are tested, so a label that is bold in the ordinary case fails as well. The flag
    // is set by the second function of Run.
    Run(
        [important](TFormPagesDlg& dialog) {
          FoldersPage* page = dialog.FindPage<FoldersPage>();
          EXPECT_EQ(page->Label39->font().bold(), important);
          EXPECT_EQ(page->Button1->font().bold(), important);
          dialog.BitBtn2->click();
        },
        [important](TFormPagesDlg& dialog) { dialog.ImportantSetting = important; });
  }
}

TEST_F(FolderPagesTest, AnExistingFolderIsTheChoosersStartAndTheChoiceIsTaken) {
  const QString kept = root_.path() + QStringLiteral("/kvq");
  const QString chosen = root_.path() + QStringLiteral("/neu");
  ASSERT_TRUE(QDir().mkpath(kept) && QDir().mkpath(chosen));
  // Stored with a slash, while the chooser reports its start folder without one; the comparison
  // with kept below relies on that.
  Options.ProfileFolder2 = Options.ProfileFolder = kept + QLatin1Char('/');
  QString started;
  TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& chooser) {
    started = chooser.SelectedFolder();
    chooser.SelectFolder(chosen);
    chooser.BitBtn1->click();
  });
  Run([](TFormPagesDlg& dialog) {
    dialog.FindPage<FoldersPage>()->Button1->click();
    dialog.BitBtn1->click();
  });
  // The question about creating a folder belongs to a missing folder only; an existing one leads
  // straight to the chooser.
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  EXPECT_EQ(started, kept);
  EXPECT_EQ(Options.ProfileFolder2, chosen + QLatin1Char('/'));
}

TEST_F(FolderPagesTest, CtrlListsTheRegisteredFoldersAndShiftCancelClearsTheSecondPictureFolder) {
  // Both lists are globals and are put back at the end of the test. An ASSERT placed in between
  // would return early and leave them changed for later tests.
  const QStringList savedSnapshots = SnapshotFolders;
  const QStringList savedData = ExternalDataFolders;
  // Given out of order, so the text expected below shows that the page passes the lines on as they
  // are.
  SnapshotFolders = {QStringLiteral("/z/bilder"), QStringLiteral("/a/bilder")};
  ExternalDataFolders = {QStringLiteral("/daten")};
  QStringList shown;
  // Takes the place of the list window and writes each call down as "name|caption|mode|lines", so
  // one comparison covers the arguments and the order of the calls.
  SetListWindow([&shown](const QString& name, const QString& caption, int mode, QStringList& lines) {
    shown << QStringLiteral("%1|%2|%3|%4").arg(name, caption).arg(mode).arg(lines.join(QLatin1Char(';')));
  });
  // The chooser is cancelled here, and for the second picture folder that cancel is the way to
  // clear it.
  TFormVerzeichnis::SetShowHook([](TFormVerzeichnis& chooser) { chooser.BitBtn3->click(); });
  Options.PictureFolder2 = QStringLiteral("/bilder/zwei");
  Run([](TFormPagesDlg& dialog) {
    FoldersPage* page = dialog.FindPage<FoldersPage>();
    // With Ctrl the buttons only list the registered folders; the second picture folder must be
    // the same afterwards.
    page->Button3Click(Qt::ControlModifier);
    page->Button5Click(Qt::ControlModifier);
    EXPECT_EQ(dialog.SecondPictureFolder, QStringLiteral("/bilder/zwei"));
    // With Shift, Button3 works on the second picture folder. The cancel empties the dialog's own
    // copy first, and Options follows with the OK.
    page->Button3Click(Qt::ShiftModifier);
    EXPECT_TRUE(dialog.SecondPictureFolder.isEmpty());
    dialog.BitBtn1->click();
  });
  // Mode 0 shows the lines sorted.
  EXPECT_EQ(shown, QStringList({QStringLiteral("Bildpfade|registrierte Bildpfade|0|/z/bilder;/a/bilder"),
                                QStringLiteral("Anwendungsdatenpfade|registrierte Anwendungsdatenpfade|0|/daten")}));
  EXPECT_TRUE(Options.PictureFolder2.isEmpty());
  SnapshotFolders = savedSnapshots;
  ExternalDataFolders = savedData;
}

TEST_F(FolderPagesTest, ProgramFilesComeFromTheOpenDialog) {
  const QString editor = root_.path() + QStringLiteral("/gimp");
  QFile file(editor);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  Options.ImageEditor = editor;
  // One file is queued for two clicks: the first open dialog takes it, and the second finds the
  // queue empty, which counts as a cancel.
  dialogs_.files.enqueue(QStringLiteral("/usr/bin/krita"));
  Run([](TFormPagesDlg& dialog) {
    FoldersPage* page = dialog.FindPage<FoldersPage>();
    page->Button6->click();
    page->Button7->click();  // cancelled: the field stays
    dialog.BitBtn1->click();
  });
  // The fake service records open dialogs among the questions too, so their titles are read from
  // there in the order of the clicks.
  ASSERT_EQ(dialogs_.questions.size(), 2);
  EXPECT_EQ(dialogs_.questions[0].title, QString::fromUtf8("Bildbearbeitungsprogramm wählen"));
  EXPECT_EQ(dialogs_.questions[1].title, QString::fromUtf8("Auswertungsprogramm wählen"));
  EXPECT_EQ(dialogs_.openFilters[0], QStringLiteral("Anwendungen (*.exe)|*.exe|Alle Dateien (*.*)|*.*"));
  EXPECT_EQ(Options.ImageEditor, QStringLiteral("/usr/bin/krita"));
  EXPECT_TRUE(Options.ExternalEvaluator.isEmpty());
}

TEST_F(FolderPagesTest, TheBackgroundFieldStoresAtOnceAndLeavingItShowsTheBackground) {
  const QString picture = root_.path() + QStringLiteral("/bg.jpg");
  Run([&](TFormPagesDlg& dialog) {
    FoldersPage* page = dialog.FindPage<FoldersPage>();
    EXPECT_FALSE(dialog.BackgroundChanged);
    // Changing the text is enough: the path goes into Options and the changed flag is set before
    // the dialog is confirmed.
    page->Edit31->setText(picture);
    EXPECT_TRUE(dialog.BackgroundChanged);
    EXPECT_EQ(Options.DefaultBackgroundPath, picture);
    Options.BackgroundPicturePath = picture;  // what applying the default does
    // Called directly in place of moving the focus away. Leaving the field is what switches the
    // background on and ticks the command checked at the end.
    page->Edit31Exit();
    EXPECT_TRUE(Options.BackgroundActive);
    dialog.BitBtn2->click();  // what was changed at once stays
  });
  EXPECT_EQ(Options.DefaultBackgroundPath, picture);
  EXPECT_TRUE(main_.calls.contains(QStringLiteral("ApplyDefaultBackground")));
  EXPECT_TRUE(main_.IsCommandChecked(QStringLiteral("HintergrundAusblenden1")));
}

TEST_F(FolderPagesTest, ThePictureChooserSetsOrClearsTheBackground) {
  const QString folder = root_.path() + QStringLiteral("/bilder");
  ASSERT_TRUE(QDir().mkpath(folder));
  // A real encoded picture, and the only one in the folder, so that taking the chooser's picture
  // can only give p.jpg.
  ASSERT_TRUE(WriteFile(folder + QStringLiteral("/p.jpg"), EncodedImage(SolidImage(8, 6, qRgb(200, 10, 10)), "JPG")));
  Options.PictureFolder = folder;
  for (const bool unlink : {false, true}) {
    SCOPED_TRACE(unlink);
    // Set again in each pass to a path that is neither of the two results, so both clearing and
    // choosing must really change it.
    Options.DefaultBackgroundPath = QStringLiteral("/alt.jpg");
    TFormPicchoser::SetShowHook([&](TFormPicchoser& chooser) {
      EXPECT_EQ(chooser.windowTitle(), QString::fromUtf8("Hintergrundbild auswählen"));
      EXPECT_EQ(chooser.Mode, 2);
      // The same chooser serves both cases: FlatButton2 removes the background and leaves an empty
      // path, Button1Click takes the picture shown.
      if (unlink)
        chooser.FlatButton2->click();
      else
        chooser.Button1Click();
    });
    Run([](TFormPagesDlg& dialog) {
      dialog.FindPage<FoldersPage>()->Button4Click();
      // Clearing counts as a change just like choosing, so the flag is expected in both passes.
      EXPECT_TRUE(dialog.BackgroundChanged);
      dialog.BitBtn1->click();
    });
    EXPECT_EQ(Options.DefaultBackgroundPath, unlink ? QString() : folder + QStringLiteral("/p.jpg"));
  }
}

// ---- Diverses, Userverwaltung --------------------------------------------------------------------

TEST_F(GeneralPagesTest, PowerCpuMarksARecountAndResampleIsInverted) {
  Options.ResampleMode = 1;
  Run([](TFormPagesDlg& dialog) {
    MiscPage* page = dialog.FindPage<MiscPage>();
    // The box shows the opposite of the setting: a stored 1 is unticked, and ticking it stores 0.
    EXPECT_FALSE(page->ChkResample->isChecked());
    page->PowerCPU1->click();
    // The mark for a recount is a static member of the dialog class and is set by the click
    // itself, before OK.
    EXPECT_TRUE(TFormPagesDlg::RecalcPending);
    page->ChkResample->click();
    dialog.FindPage<UserAdminPage>()->BitCheckBox4->click();
    dialog.BitBtn1->click();
  });
  EXPECT_FALSE(Options.PowerCpu);
  EXPECT_EQ(Options.ResampleMode, 0);
  EXPECT_TRUE(Options.ShowUserName);
  // The user name setting also reaches the main window: after the store its command Master1 has to
  // be visible.
  EXPECT_TRUE(main_.visibleCommands.value(QStringLiteral("Master1")));
}

}  // namespace
