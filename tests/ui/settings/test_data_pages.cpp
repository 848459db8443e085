// The import, conversion, export and Google Earth pages: settings into the
// controls and back, the power recomputation after a store, the frontal-area
// presets, the choosers, the key prompt and the picture sizes.

#include "settings_dialog_fixture.h"

#include "model/recording.h"
#include "ui/settings/colour_button.h"
#include "ui/settings/export_pages.h"
#include "ui/settings/folder_chooser.h"
#include "ui/settings/import_pages.h"
#include "ui/settings/layout_page.h"
#include "ui/settings/size_dialog.h"
#include "widgets/decimal_spin_box.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The settings of the four pages as "name=value" lines.
QStringList DataPageSettings() {
  // The result is text so that EXPECT_EQ on two snapshots names the setting that differs. A
  // setting added to one of the pages has to be added here as well, or the round-trip tests will
  // not notice when a store alters it.
  const TOptions& o = Options;
  QStringList s;
  // QVariant turns bools, integers and strings into text through one path, so a line needs no
  // format of its own. The two doubles are the exception and are formatted separately below.
  auto add = [&s](const char* name, const QVariant& value) {
    s << QLatin1String(name) + QLatin1Char('=') + value.toString();
  };
  add("DeleteAfterImport", o.DeleteAfterImport);
  add("MaxHeartRate", o.MaxHeartRate);
  add("DayDetailAfterStore", o.DayDetailAfterStore);
  add("S710Mode", o.S710Mode);
  add("InterpolateSpeed", o.InterpolateSpeed);
  add("ExtendedNetTime", o.ExtendedNetTime);
  add("CommaDecimals", o.CommaDecimals);
  add("HillFilter", o.HillFilter);
  add("SplitTimesAsRidingTime", o.SplitTimesAsRidingTime);
  add("NetTimeLevel", o.NetTimeLevel);
  add("PowerFormula", o.PowerFormula);
  // Seventeen significant digits tell any two doubles apart. If a store wrote the rounded content
  // of the box back over 91.37, this line would change; a shorter format could hide that.
  s << QStringLiteral("TotalWeight=%1").arg(o.TotalWeight, 0, 'g', 17);
  s << QStringLiteral("FrontalArea=%1").arg(o.FrontalArea, 0, 'g', 17);
  add("CalorieMode", o.CalorieMode);
  add("HtmlFolder", o.HtmlFolder);
  add("HtmlHeader", o.HtmlHeader);
  add("HtmlFooter", o.HtmlFooter);
  // Each colour gets its own line with its index, so a mix-up between two of the six colour
  // buttons shows up as two changed lines.
  for (int i = 0; i < 6; ++i) s << QStringLiteral("HtmlColors[%1]=%2").arg(i).arg(o.HtmlColors[i]);
  add("HtmlThumbMax", o.HtmlThumbMax);
  add("HtmlThumbnails", o.HtmlThumbnails);
  add("HtmlSplitTimes", o.HtmlSplitTimes);
  add("HtmlTable", o.HtmlTable);
  add("HtmlStartBrowser", o.HtmlStartBrowser);
  add("HtmlProfilePng", o.HtmlProfilePng);
  add("MapApiEnabled", o.MapApiEnabled);
  add("MapApiKey", o.MapApiKey);
  add("ExtractInterval", o.ExtractInterval);
  add("WriteKmz", o.WriteKmz);
  add("KmzOpenMode", o.KmzOpenMode);
  add("KmzHighlightAltitude", o.KmzHighlightAltitude);
  add("KmzLineWidth", o.KmzLineWidth);
  add("MapMarkerFlags", o.MapMarkerFlags);
  add("KmzPictureWidth", o.KmzPictureWidth);
  add("KmzPictureHeight", o.KmzPictureHeight);
  add("KmzPictureWidth2", o.KmzPictureWidth2);
  add("KmzPictureHeight2", o.KmzPictureHeight2);
  return s;
}

// Every setting of the four pages away from its default (and from what a
// spin box would round or clamp).
void ChangeEveryDataSetting() {
  // Several values are chosen so that their control cannot show them exactly. A store that copies
  // the controls back blindly would alter them, so a test using this record proves that an
  // untouched control leaves its setting alone.
  TOptions& o = Options;
  o.DeleteAfterImport = true;
  o.MaxHeartRate = 187;
  o.DayDetailAfterStore = false;
  o.S710Mode = 2;
  o.InterpolateSpeed = false;
  o.ExtendedNetTime = false;
  o.CommaDecimals = true;
  o.HillFilter = 7;
  o.SplitTimesAsRidingTime = true;
  o.NetTimeLevel = 5;
  o.PowerFormula = 2;
  o.TotalWeight = 91.37;  // rounded in the box, kept in the setting
  o.FrontalArea = 0.3333;
  o.CalorieMode = 0;
  o.HtmlFolder = QStringLiteral("/tmp/html/");
  o.HtmlHeader = QStringLiteral("/tmp/kopf.htm");
  o.HtmlFooter = QStringLiteral("/tmp/fuss.htm");
  o.HtmlColors = {0x123456, 0x00FF00, 0xFF0000, 0x808080, 0x00FFFF, 0x800080};
  o.HtmlThumbMax = 333;  // off the spin step
  o.HtmlThumbnails = false;
  o.HtmlSplitTimes = false;
  o.HtmlTable = false;
  o.HtmlStartBrowser = false;
  o.HtmlProfilePng = 1;
  o.MapApiEnabled = true;
  o.MapApiKey = QStringLiteral("AIza-test-key");
  o.ExtractInterval = 1500;  // above the box's range
  o.WriteKmz = true;
  o.KmzOpenMode = 2;
  o.KmzHighlightAltitude = true;
  o.KmzLineWidth = 5;
  // 0xE5 is 1110 0101 in binary. The low five bits, 00101, tick the first and third box, and the
  // upper 111 has no box, so it survives only if the store merges its bits into the old value.
  o.MapMarkerFlags = 0xE5;  // bits above the page's five stay
  o.KmzPictureWidth = 320;
  o.KmzPictureHeight = 240;
  o.KmzPictureWidth2 = 800;
  o.KmzPictureHeight2 = 500;
}

// Adds clean-up to the common dialog fixture for state that outlives a test: the show hooks of the
// two chooser windows and the global recording.
class DataPagesTest : public SettingsDialogTest {
 protected:
  void TearDown() override {
    // The hooks are static, and those set in the tests may capture local variables by reference.
    // Left installed, they would run in a later test with references to variables that no longer
    // exist.
    TFormVerzeichnis::SetShowHook({});
    TFormSize::SetShowHook({});
    // Tests that load no recording come through here too, so the pointer is checked before the
    // five samples used by LoadRecordingWithPower are zeroed.
    if (Recording) {
      for (int i = 0; i < 5; ++i) {
        Recording->Seconds[i] = 0;
        Recording->Speed[i] = 0;
        Recording->Power[i] = 0;
      }
    }
    LastSample = savedLastSample_;
    SettingsDialogTest::TearDown();
  }

  // A loaded recording of five samples at 30 km/h every 10 s over an hour,
  // with measured power 0, 200, 250, 300, 0 W.
  void LoadRecordingWithPower() {
    savedLastSample_ = LastSample;
    // LastSample is the index of the last sample and not a count, so 4 stands for the five samples
    // 0 to 4. Recording and RecordingInfo must already exist when this is called.
    LastSample = 4;
    const double measured[] = {0, 200, 250, 300, 0};
    for (int i = 0; i < 5; ++i) {
      Recording->Seconds[i] = i * 10;
      Recording->Speed[i] = 30;
      Recording->Power[i] = measured[i];
    }
    RecordingInfo->Interval = 10;
    RecordingInfo->MovingTime = QStringLiteral("01:00:00");
    // Heart rate and energy start at zero, so an energy found after the dialog has closed was
    // computed by the store.
    RecordingInfo->AvgHeartRate = 0;
    RecordingInfo->Energy = 0;
    Options.RecordingLoaded = true;
    // The tests change the formula or the calorie mode away from these two values. Choosing the
    // same value again would be no change and would not bring up the question about the power.
    Options.PowerFormula = 4;
    Options.CalorieMode = 1;
  }

  // Initialised on construction, so TearDown has a valid value to put back even in tests that
  // never load a recording.
  int32_t savedLastSample_ = LastSample;
};

// The shortest dialog body: it presses the storing button and touches no control. As a plain
// function it can be handed to Run directly.
void Ok(TFormPagesDlg& dialog) { dialog.BitBtn1->click(); }

}  // namespace

TEST_F(DataPagesTest, StoreAfterLoadKeepsTheDefaultRecord) {
  const QStringList before = DataPageSettings();
  Run(Ok);
  EXPECT_EQ(DataPageSettings(), before);
  // The question about recomputing the power belongs to a changed formula or calorie method, so a
  // store without changes must not ask it.
  EXPECT_FALSE(main_.calls.contains(QStringLiteral("AskRecalculatePower")));
}

TEST_F(DataPagesTest, StoreAfterLoadKeepsAChangedRecord) {
  ChangeEveryDataSetting();
  const QStringList before = DataPageSettings();
  // The second callback takes effect before the body runs, so the pages already come up in mode 1.
  // The run after this one uses the default mode, so the record has to survive with the extended
  // controls shown and with them hidden.
  Run(Ok, [](TFormPagesDlg& dialog) { dialog.DialogMode = 1; });
  EXPECT_EQ(DataPageSettings(), before);
  // Stored twice ("&Sichern", then OK): still the same.
  Run([](TFormPagesDlg& dialog) {
    // BitBtn4 stores and leaves the dialog open, which is why BitBtn1 can still be pressed. The
    // second store starts from what the first one wrote and must not drift from it.
    dialog.BitBtn4->click();
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(DataPageSettings(), before);
}

// ---- Datenübernahme ------------------------------------------------------------------------

TEST_F(DataPagesTest, S710OptionsThroughTheTwoBoxes) {
  // The stored number is no bit mask: temperature alone is 1, interval alone is 2, and both
  // together are 4. A mask would give 3 for both, but here 3 shows neither box and comes back as
  // 0.
  struct Case {
    int Stored;
    bool Temperature, Interval;
    int StoredAgain;
  };
  // 3 is no value of the dialog: both boxes show unticked and the store
  // writes what they show.
  const Case cases[] = {{0, false, false, 0}, {1, true, false, 1},  {2, false, true, 2},
                        {4, true, true, 4},   {3, false, false, 0}, {9, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored);
    Options.S710Mode = quint8(c.Stored);
    Run([&](TFormPagesDlg& dialog) {
      auto* page = dialog.FindPage<DataImportPage>();
      // A failed ASSERT returns from this callback and not from the test, so the check on the
      // stored value after Run is still carried out.
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(page->ChkS710Temp->isChecked(), c.Temperature);
      EXPECT_EQ(page->ChkS710Intervall->isChecked(), c.Interval);
      dialog.BitBtn1->click();
    });
    EXPECT_EQ(Options.S710Mode, c.StoredAgain);
  }
  // Ticked by the user: each combination gives its value.
  const bool boxes[][2] = {{true, true}, {false, true}, {true, false}, {false, false}};
  const int expected[] = {4, 2, 1, 0};
  // Both boxes are set explicitly in each pass, so the value the previous pass left in S710Mode
  // has no influence on the result.
  for (int i = 0; i < 4; ++i) {
    Run([&](TFormPagesDlg& dialog) {
      auto* page = dialog.FindPage<DataImportPage>();
      page->ChkS710Temp->setChecked(boxes[i][0]);
      page->ChkS710Intervall->setChecked(boxes[i][1]);
      dialog.BitBtn1->click();
    });
    EXPECT_EQ(Options.S710Mode, expected[i]) << i;
  }
}

TEST_F(DataPagesTest, ImportPageControlsAndBack) {
  Options.MaxHeartRate = 190;
  Options.CommaDecimals = false;
  Options.ExtendedNetTime = true;
  Run([](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<DataImportPage>();
    EXPECT_EQ(page->OPWert->text(), QStringLiteral("190"));
    EXPECT_TRUE(page->RadioButton4->isChecked());
    // isHidden asks whether the box itself was hidden. isVisible would also be false merely
    // because another page is in front, so it could not tell the two modes apart.
    EXPECT_TRUE(page->chkNKorr->isHidden());  // extended mode only
    page->BitCheckBox5->setChecked(true);
    page->BitCheckBox1->setChecked(false);
    page->chkHPSPF->setChecked(false);
    page->RadioButton3->setChecked(true);
    page->OPWert->setText(QStringLiteral("260"));  // clamped to 220 as it is left
    dialog.BitBtn1->click();
  });
  EXPECT_TRUE(Options.DeleteAfterImport);
  EXPECT_FALSE(Options.DayDetailAfterStore);
  EXPECT_FALSE(Options.InterpolateSpeed);
  EXPECT_TRUE(Options.CommaDecimals);
  EXPECT_EQ(Options.MaxHeartRate, 220);
  // The box for this setting stayed hidden during the run, and the store must keep the old value
  // instead of clearing it.
  EXPECT_TRUE(Options.ExtendedNetTime);

  Run(
      [](TFormPagesDlg& dialog) {
        auto* page = dialog.FindPage<DataImportPage>();
        EXPECT_FALSE(page->chkNKorr->isHidden());
        page->chkNKorr->setChecked(false);
        page->OPWert->setText(QString());  // empty keeps the setting
        dialog.BitBtn1->click();
      },
      [](TFormPagesDlg& dialog) { dialog.DialogMode = 1; });
  EXPECT_FALSE(Options.ExtendedNetTime);
  // The 220 comes from the first run, so the two runs depend on their order.
  EXPECT_EQ(Options.MaxHeartRate, 220);
}

// ---- Konvertierungen -----------------------------------------------------------------------

TEST_F(DataPagesTest, ConversionPageControlsAndBack) {
  Options.HillFilter = 3;
  Options.NetTimeLevel = 4;
  Options.PowerFormula = 0;
  Options.SplitTimesAsRidingTime = false;
  Run([](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<ConversionsPage>();
    EXPECT_EQ(page->HKFilter->value(), 3);
    // The position in the list equals the level: level 4 shows the entry "4", and choosing index 8
    // further down stores level 8.
    EXPECT_EQ(page->CmbTNetto->currentText(), QStringLiteral("4"));
    EXPECT_TRUE(page->RadioButton1->isChecked());
    EXPECT_EQ(page->cbWattB->currentText(), QStringLiteral("keine Berechnung"));
    auto* layout = dialog.FindPage<LayoutPage>();
    // The conversion page also steers a control on the layout page. With formula 0 nothing is
    // computed and the power box there is disabled; choosing formula 3 enables it at once, before
    // anything is stored.
    EXPECT_FALSE(layout->ckWatt->isEnabled());
    page->cbWattB->setCurrentIndex(3);
    EXPECT_TRUE(layout->ckWatt->isEnabled());
    EXPECT_TRUE(dialog.PowerFormulaChanged);
    page->HKFilter->setValue(10);
    page->CmbTNetto->setCurrentIndex(8);
    page->RadioButton2->setChecked(true);
    page->spGewicht->setValue(72.5);
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.HillFilter, 10);
  EXPECT_EQ(Options.NetTimeLevel, 8);
  EXPECT_TRUE(Options.SplitTimesAsRidingTime);
  EXPECT_EQ(Options.PowerFormula, 3);
  EXPECT_DOUBLE_EQ(Options.TotalWeight, 72.5);
}

TEST_F(DataPagesTest, AKeyInTheAscentFilterMarksTheRecordingForARebuild) {
  Run([](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<ConversionsPage>();
    // The flag is static and so belongs to no single dialog. This check makes sure that the key
    // press below is what sets it, and not an earlier dialog.
    EXPECT_FALSE(TFormPagesDlg::RecalcPending);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    // sendEvent delivers the key directly and returns after it has been handled. The box needs no
    // keyboard focus, and the flag can be checked on the next line.
    QCoreApplication::sendEvent(page->HKFilter, &key);
    EXPECT_TRUE(TFormPagesDlg::RecalcPending);
    dialog.BitBtn2->click();
  });
}

TEST_F(DataPagesTest, FrontalAreaPresetsFromTheMenu) {
  struct Preset {
    const char* Caption;
    double Value;
    const char* Shown;
  };
  // The captions use a decimal point and some carry a riding position, while the box shows a
  // decimal comma. The expected text is therefore listed separately and not derived from the
  // caption.
  const Preset presets[] = {{"0.50", 0.50, "0,50"},
                            {"0.45", 0.45, "0,45"},
                            {"0.42 -> Oberlenkerhaltung", 0.42, "0,42"},
                            {"0.40", 0.40, "0,40"},
                            {"0.37 -> Bremsgriffhaltung", 0.37, "0,37"},
                            {"0.34 -> Unterlenkerhaltung", 0.34, "0,34"},
                            {"0.32", 0.32, "0,32"},
                            {"0.30 -> Triaposition", 0.30, "0,30"},
                            {"0.25", 0.25, "0,25"}};
  // 0.6 is none of the presets, so the first pass has to change the value. Each later pass starts
  // from the preset stored before it, which is a different one.
  Options.FrontalArea = 0.6;
  for (const Preset& preset : presets) {
    SCOPED_TRACE(preset.Caption);
    Run([&](TFormPagesDlg& dialog) {
      auto* page = dialog.FindPage<ConversionsPage>();
      // Stays null when no action has the caption, and the assertion below then stops the callback
      // before the pointer is used.
      QAction* item = nullptr;
      for (QAction* action : page->PopupMenu1->actions())
        if (action->text() == QLatin1String(preset.Caption)) item = action;
      ASSERT_NE(item, nullptr);
      item->trigger();
      EXPECT_EQ(page->spStirn->text(), QLatin1String(preset.Shown));
      dialog.BitBtn1->click();
    });
    EXPECT_DOUBLE_EQ(Options.FrontalArea, preset.Value);
  }
  // The nine presets have the indexes 0 to 8, so 9 is the first one past the end and yields -1
  // instead of an area.
  EXPECT_EQ(FrontalAreaPreset(9), -1);
}

TEST_F(DataPagesTest, ShiftMakesTheWeightAndAreaStepsFine) {
  Run([](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<ConversionsPage>();
    EXPECT_DOUBLE_EQ(page->spGewicht->singleStep(), 1);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    // The key goes to the area box alone, yet the step of the weight box changes too: one Shift
    // press switches both.
    QCoreApplication::sendEvent(page->spStirn, &down);
    EXPECT_DOUBLE_EQ(page->spGewicht->singleStep(), 0.1);
    EXPECT_DOUBLE_EQ(page->spStirn->singleStep(), 0.01);
    page->spStirn->setValue(0.42);
    // The finer step has to reach the actual stepping as well: 0.42 plus 0.01 gives 0.43, where
    // the normal step would add a whole 1.
    page->spStirn->stepUp();
    EXPECT_EQ(page->spStirn->text(), QStringLiteral("0,43"));
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    // Releasing Shift must restore both steps, or the boxes would stay in fine mode for the rest
    // of the dialog.
    QCoreApplication::sendEvent(page->spStirn, &up);
    EXPECT_DOUBLE_EQ(page->spGewicht->singleStep(), 1);
    EXPECT_DOUBLE_EQ(page->spStirn->singleStep(), 1);
    dialog.BitBtn2->click();
  });
}

TEST_F(DataPagesTest, AMissingWeightLeadsToTheWeightField) {
  Options.TotalWeight = 0;
  Options.PowerFormula = 2;
  // The answer has to be queued before the dialog runs, because the question comes up inside the
  // click on BitBtn2. A weight of 0 together with a chosen formula is what triggers it.
  dialogs_.answers.enqueue(DialogAnswer::No);
  const int result = Run([](TFormPagesDlg& dialog) {
    dialog.BitBtn2->click();
    EXPECT_EQ(dialog.ListBox1->currentRow(), 14);
    // focusWidget on the dialog names the child that holds the focus within it, even if the window
    // is not active on the desktop. hasFocus on the box would depend on that activation.
    EXPECT_EQ(dialog.focusWidget(), dialog.FindPage<ConversionsPage>()->spGewicht);
  });
  EXPECT_EQ(result, TFormPagesDlg::ResultCancel);
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(dialogs_.questions[0].text.contains(QStringLiteral("Gesamtgewicht")));
}

// Calorie method changed on a recording with measured power: the answer to
// the question decides whether the measured values stay.
TEST_F(DataPagesTest, ChangedCalorieMethodAsksBeforeReplacingMeasuredPower) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    // Loaded anew in each pass, so that both answers meet the same measured values and an energy
    // of 0.
    LoadRecordingWithPower();
    // Without clearing, the call from the first pass would still be in the list and the count in
    // the second pass would be 2.
    main_.calls.clear();
    main_.recalculatePowerAnswer = yes;
    Run([](TFormPagesDlg& dialog) {
      auto* page = dialog.FindPage<ConversionsPage>();
      EXPECT_TRUE(page->rdgKalHeartRate->isChecked());
      page->rdgKalPower->setChecked(true);
      dialog.BitBtn1->click();
    });
    // The new method is stored whatever the answer was; the answer decides only about the power
    // values.
    EXPECT_EQ(Options.CalorieMode, 0);
    EXPECT_EQ(main_.calls.count(QStringLiteral("AskRecalculatePower")), 1);
    if (yes) {
      // Estimated from speed and weight: the same on the flat at even speed.
      EXPECT_GT(Recording->Power[1], 0);
      // The first measured value was 200, so a different result shows that it was replaced and not
      // just left in place.
      EXPECT_NE(Recording->Power[1], 200);
      EXPECT_EQ(Recording->Power[2], Recording->Power[1]);
      EXPECT_EQ(Recording->Power[3], Recording->Power[1]);
    } else {
      EXPECT_EQ(Recording->Power[1], 200);
      EXPECT_EQ(Recording->Power[2], 250);
      EXPECT_EQ(Recording->Power[3], 300);
      // The energy from the kept values: 250 W over an hour.
      EXPECT_EQ(RecordingInfo->Energy, 1071);
    }
  }
}

TEST_F(DataPagesTest, ChangedFormulaAsksOnlyWhenThereArePowerValues) {
  LoadRecordingWithPower();
  main_.recalculatePowerAnswer = false;
  Run([](TFormPagesDlg& dialog) {
    // The loaded recording starts with formula 4, so index 1 is a real change. The refusal set
    // above must then leave the measured values as they are.
    dialog.FindPage<ConversionsPage>()->cbWattB->setCurrentIndex(1);
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(main_.calls.count(QStringLiteral("AskRecalculatePower")), 1);
  EXPECT_EQ(Recording->Power[2], 250);

  // Without power values they are computed without a question.
  for (int i = 0; i < 5; ++i) Recording->Power[i] = 0;
  main_.calls.clear();
  Run([](TFormPagesDlg& dialog) {
    // The run before stored formula 1, so going back to 4 counts as a change again. With all
    // samples at zero there is nothing to lose, and the values are filled in directly.
    dialog.FindPage<ConversionsPage>()->cbWattB->setCurrentIndex(4);
    dialog.BitBtn1->click();
  });
  EXPECT_FALSE(main_.calls.contains(QStringLiteral("AskRecalculatePower")));
  EXPECT_GT(Recording->Power[2], 0);

  // No recording loaded: nothing to ask about.
  Options.RecordingLoaded = false;
  Run([](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<ConversionsPage>();
    page->cbWattB->setCurrentIndex(2);
    page->rdgKalHeartRate->setChecked(true);
    dialog.BitBtn1->click();
  });
  // The list was last cleared before the previous run, which added no such call, so the check
  // covers this run without another clear.
  EXPECT_FALSE(main_.calls.contains(QStringLiteral("AskRecalculatePower")));
  EXPECT_EQ(Options.PowerFormula, 2);
}

// ---- Datenübergabe -------------------------------------------------------------------------

TEST_F(DataPagesTest, ExportPageControlsAndBack) {
  Options.HtmlProfilePng = 1;
  Options.HtmlThumbMax = 250;
  Options.ExtractInterval = 100;
  Run([](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<DataExportPage>();
    EXPECT_TRUE(page->ProfilalsBitmap->isChecked());
    EXPECT_EQ(page->FilenameEdit3->text(), QStringLiteral("header.htm"));
    EXPECT_EQ(page->FilenameEdit3->toolTip(), QStringLiteral("header.htm"));
    EXPECT_FALSE(page->chkGApi->isHidden());
    EXPECT_TRUE(page->EdGApiKey->isEnabled());
    page->ProfilalsBitmap->setChecked(false);
    // One step of this box is 50, which takes 250 to the 300 expected after the store.
    page->RxSpinEdit8->stepUp();
    page->RxSpinEdit7->setValue(25);
    page->TbBox1->setChecked(false);
    page->BrowserBox1->setChecked(false);
    page->HTMLThumb1->setChecked(false);
    page->ZwischenTab->setChecked(false);
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.HtmlProfilePng, 0);
  EXPECT_EQ(Options.HtmlThumbMax, 300);
  EXPECT_EQ(Options.ExtractInterval, 25);
  EXPECT_FALSE(Options.HtmlTable);
  EXPECT_FALSE(Options.HtmlStartBrowser);
  EXPECT_FALSE(Options.HtmlThumbnails);
  EXPECT_FALSE(Options.HtmlSplitTimes);
}

TEST_F(DataPagesTest, ExportFolderChooserMakesTheSettingsUnsaved) {
  QTemporaryDir start;
  QTemporaryDir chosen;
  ASSERT_TRUE(start.isValid() && chosen.isValid());
  Options.HtmlFolder = start.path() + QLatin1Char('/');
  Run([&](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<DataExportPage>();
    // Cancelled: nothing changes.
    TFormVerzeichnis::SetShowHook([](TFormVerzeichnis& window) { window.BitBtn3->click(); });
    page->Button9->click();
    EXPECT_EQ(page->DirectoryEdit1->text(), start.path() + QLatin1Char('/'));
    // A cancelled chooser must not mark the settings as changed, in contrast to the accepted one
    // below.
    EXPECT_TRUE(dialog.SettingsSaved);
    // A click into the field acts as the button.
    QString startedAt;
    // This replaces the cancelling hook. It notes the folder the chooser opened with before
    // selecting another, which shows that the chooser starts from the field's current content.
    TFormVerzeichnis::SetShowHook([&](TFormVerzeichnis& window) {
      startedAt = window.SelectedFolder();
      window.SelectFolder(chosen.path());
      window.BitBtn1->click();
    });
    // A click is made of a press and a release, and both are sent, so the test does not depend on
    // which of them the field reacts to.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(page->DirectoryEdit1, &press);
    QCoreApplication::sendEvent(page->DirectoryEdit1, &release);
    // Compared as QDir, a trailing slash makes no difference. That the field itself ends in a
    // slash is checked separately below.
    EXPECT_EQ(QDir(startedAt), QDir(start.path()));
    EXPECT_EQ(QDir(page->DirectoryEdit1->text()), QDir(chosen.path()));
    EXPECT_TRUE(page->DirectoryEdit1->text().endsWith(QLatin1Char('/')));
    EXPECT_EQ(page->DirectoryEdit1->toolTip(), page->DirectoryEdit1->text());
    EXPECT_FALSE(dialog.SettingsSaved);
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(QDir(Options.HtmlFolder), QDir(chosen.path()));
}

TEST_F(DataPagesTest, TemplateChooserOffersHtmlFilesFromTheCurrentOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString current = dir.filePath(QStringLiteral("kopf.htm"));
  QFile(current).open(QIODevice::WriteOnly);
  Options.HtmlHeader = current;
  // Just one file name is queued. The first chooser receives it, and the second finds the queue
  // empty, which counts as cancelled.
  dialogs_.files.enqueue(dir.filePath(QStringLiteral("neu.html")));
  Run([&](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<DataExportPage>();
    page->Button10->click();
    EXPECT_EQ(page->FilenameEdit3->text(), dir.filePath(QStringLiteral("neu.html")));
    // Cancelled: the field stays.
    page->Button11->click();
    EXPECT_EQ(page->FilenameEdit4->text(), QStringLiteral("footer.htm"));
    dialog.BitBtn1->click();
  });
  // The cancelled chooser is recorded as well, hence two filters for one file chosen.
  ASSERT_EQ(dialogs_.openFilters.size(), 2);
  EXPECT_EQ(dialogs_.openFilters[0], QStringLiteral("Alle Dateien (*.*)|*.*|HTML-Dateien (*.htm)|*.htm;*.html"));
  EXPECT_EQ(dialogs_.questions[0].title, QString::fromUtf8("HTML-Datei wählen"));
  EXPECT_EQ(Options.HtmlHeader, dir.filePath(QStringLiteral("neu.html")));
  // Cancelling the footer chooser must not empty the setting, so the default name is still stored.
  EXPECT_EQ(Options.HtmlFooter, QStringLiteral("footer.htm"));
}

TEST_F(DataPagesTest, ColourButtonsWriteAtOnceAndStayWhenCancelled) {
  Run([](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<DataExportPage>();
    // Colour values hold blue in the high byte and red in the low one: 0x0000FF is red, and the
    // "Blau" entry below gives 0xFF0000.
    EXPECT_EQ(page->ColorButton1->Colour(), 0xFFFFFF);
    EXPECT_EQ(page->ColorButton2->Colour(), 0x0000FF);
    // "Blau" from the button's menu.
    QAction* blue = nullptr;
    for (QAction* item : page->ColorButton3->ColourMenu()->actions())
      if (item->text() == QStringLiteral("Blau")) blue = item;
    ASSERT_NE(blue, nullptr);
    blue->trigger();
    // Checked while the dialog is still open, before any store: the button has written straight to
    // the setting.
    EXPECT_EQ(Options.HtmlColors[2], 0xFF0000);
    auto* earth = dialog.FindPage<GoogleEarthPage>();
    // The Google Earth page uses the same array as the export page; this button belongs to its
    // last entry, index 5.
    earth->dfsColorButton2->ChooseColour(BasicColour(2));
    EXPECT_EQ(Options.HtmlColors[5], 0x008000);
    dialog.BitBtn2->click();
  });
  // Checked again after the cancel, to show that closing the dialog does not bring back the
  // earlier colours.
  EXPECT_EQ(Options.HtmlColors[2], 0xFF0000);
  EXPECT_EQ(Options.HtmlColors[5], 0x008000);
}

TEST_F(DataPagesTest, TickingTheMapInterfaceAsksForTheKey) {
  Options.MapApiEnabled = true;
  Options.MapApiKey = QStringLiteral("old");
  // Loading a ticked box asks nothing.
  Run([](TFormPagesDlg& dialog) { dialog.BitBtn2->click(); });
  EXPECT_TRUE(dialogs_.questions.isEmpty());

  Options.MapApiEnabled = false;
  // One input is queued for two prompts, so the second prompt is the cancelled one.
  dialogs_.inputs.enqueue(QStringLiteral("new-key"));
  Run([](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<DataExportPage>();
    page->chkGApi->setChecked(true);
    EXPECT_EQ(page->EdGApiKey->text(), QStringLiteral("new-key"));
    // Cancelled: the key stays.
    page->chkGApi->setChecked(false);
    page->chkGApi->setChecked(true);
    EXPECT_EQ(page->EdGApiKey->text(), QStringLiteral("new-key"));
    dialog.BitBtn1->click();
  });
  // The box was ticked, unticked and ticked again, yet there are two prompts: unticking asks
  // nothing.
  ASSERT_EQ(dialogs_.questions.size(), 2);
  EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("Google Maps API Key Zuweisung"));
  EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("API Key eingeben"));
  EXPECT_EQ(dialogs_.inputDefaults[0], QStringLiteral("old"));
  // The box stays ticked although the last prompt was cancelled, and the interface is stored as
  // enabled with the key entered before.
  EXPECT_TRUE(Options.MapApiEnabled);
  EXPECT_EQ(Options.MapApiKey, QStringLiteral("new-key"));
}

// ---- Google Earth --------------------------------------------------------------------------

TEST_F(DataPagesTest, MarkerFlagsThroughTheFiveBoxes) {
  // The boxes are listed in bit order, from bit 0 to bit 4. 0x14 is 1 0100 in binary, so bits 2
  // and 4 are set and the third and fifth box are ticked.
  struct Case {
    quint8 Stored;
    bool Boxes[5];  // comments, snapshots, full path, symbols, shrink
  };
  const Case cases[] = {{0x03, {true, true, false, false, false}},
                        {0x1F, {true, true, true, true, true}},
                        {0x14, {false, false, true, false, true}},
                        {0xE8, {false, false, false, true, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Stored));
    Options.MapMarkerFlags = c.Stored;
    Run([&](TFormPagesDlg& dialog) {
      auto* page = dialog.FindPage<GoogleEarthPage>();
      QCheckBox* boxes[] = {page->chkGEKom, page->chkGESnap, page->chkGESPath, page->chkSymbol, page->chkGEPSize};
      for (int bit = 0; bit < 5; ++bit) EXPECT_EQ(boxes[bit]->isChecked(), c.Boxes[bit]) << bit;
      // The second picture size applies with the shrink box, so its button and label follow that
      // box, both on loading and as soon as it is toggled.
      EXPECT_EQ(page->FlatButton7->isEnabled(), c.Boxes[4]);
      EXPECT_EQ(page->lblSSize2->isEnabled(), c.Boxes[4]);
      // Every box turned over.
      for (QCheckBox* box : boxes) box->setChecked(!box->isChecked());
      EXPECT_EQ(page->FlatButton7->isEnabled(), !c.Boxes[4]);
      dialog.BitBtn1->click();
    });
    // The lower five bits are inverted and the upper three kept. For 0xE8 the upper part stays
    // 0xE0 and the lower part turns from 0x08 into 0x17, giving 0xF7. The cast is needed because ~
    // works on an int.
    EXPECT_EQ(Options.MapMarkerFlags, quint8((c.Stored & 0xE0) | (~c.Stored & 0x1F)));
  }
}

TEST_F(DataPagesTest, EarthViewerControlsAndBack) {
  Options.WriteKmz = false;
  Options.KmzOpenMode = 1;
  Options.KmzLineWidth = 3;
  Run([](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<GoogleEarthPage>();
    // The choice of how to open the file depends on writing one at all, so the list is disabled
    // until chkGEarth is ticked.
    EXPECT_FALSE(page->cmbGEAS->isEnabled());
    EXPECT_EQ(page->cmbGEAS->currentText(), QString::fromUtf8("bestätigen"));
    page->chkGEarth->setChecked(true);
    EXPECT_TRUE(page->cmbGEAS->isEnabled());
    page->cmbGEAS->setCurrentIndex(2);
    page->chkGEAlt->setChecked(true);
    page->edGEStr->setValue(9);  // the box holds 1..6
    dialog.BitBtn1->click();
  });
  EXPECT_TRUE(Options.WriteKmz);
  EXPECT_EQ(Options.KmzOpenMode, 2);
  EXPECT_TRUE(Options.KmzHighlightAltitude);
  // The 9 was cut to 6 when it was set in the box. A value entered there is limited to the range,
  // unlike a stored one that the user leaves untouched.
  EXPECT_EQ(Options.KmzLineWidth, 6);
}

TEST_F(DataPagesTest, PictureSizesThroughTheSizeDialog) {
  Options.KmzPictureWidth = 300;
  Options.KmzPictureHeight = 300;
  Options.KmzPictureWidth2 = 1024;
  Options.KmzPictureHeight2 = 600;
  // 0x13 contains bit 4, the shrink flag. Without it FlatButton7 would be disabled, and click() on
  // a disabled button does nothing, so its size dialog would never open.
  Options.MapMarkerFlags = 0x13;
  Run([](TFormPagesDlg& dialog) {
    auto* page = dialog.FindPage<GoogleEarthPage>();
    EXPECT_EQ(page->lblSSize->text(), QString::fromUtf8("-> Größe: (300x300)"));
    EXPECT_EQ(page->lblSSize2->text(), QString::fromUtf8("-> Größe: (1024x600)"));
    QSize shownWith;
    TFormSize::SetShowHook([&](TFormSize& size) {
      // The size of the window is itself the picture size: it opens with the stored measurements,
      // and whatever size it has when accepted becomes the new one.
      shownWith = size.size();
      EXPECT_EQ(size.parentWidget(), &dialog);
      // Entry 2 of the fixed sizes resizes the window to 350x250, and Image1Click then accepts it.
      size.N300x2001Click(2);
      size.Image1Click();
    });
    page->FlatButton5->click();
    EXPECT_EQ(shownWith, QSize(300, 300));
    EXPECT_EQ(page->lblSSize->text(), QString::fromUtf8("-> Größe: (350x250)"));
    // The accepted size waits in the dialog until the settings are stored, which is why the last
    // run can still discard one by cancelling.
    EXPECT_EQ(dialog.BalloonPictureWidth, 350);
    // Escape in the size dialog leaves the size.
    TFormSize::SetShowHook([&](TFormSize& size) {
      shownWith = size.size();
      // A different size is picked before the reject, so the unchanged label shows that the choice
      // was dropped and not that none was made.
      size.N300x2001Click(1);
      size.reject();
    });
    page->FlatButton7->click();
    EXPECT_EQ(shownWith, QSize(1024, 600));
    EXPECT_EQ(page->lblSSize2->text(), QString::fromUtf8("-> Größe: (1024x600)"));
    TFormSize::SetShowHook([](TFormSize& size) {
      // Any size can be taken over by resizing the window freely, not just one of the fixed
      // entries.
      size.resize(640, 480);
      size.Image1Click();
    });
    page->FlatButton7->click();
    EXPECT_EQ(page->lblSSize2->text(), QString::fromUtf8("-> Größe: (640x480)"));
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.KmzPictureWidth, 350);
  EXPECT_EQ(Options.KmzPictureHeight, 250);
  EXPECT_EQ(Options.KmzPictureWidth2, 640);
  EXPECT_EQ(Options.KmzPictureHeight2, 480);

  // Cancelling the settings dialog keeps the stored sizes.
  Run([](TFormPagesDlg& dialog) {
    TFormSize::SetShowHook([](TFormSize& size) {
      size.resize(200, 200);
      // The size dialog is accepted here and only the settings dialog is cancelled, so the 200x200
      // reaches the dialog but not the stored settings.
      size.Image1Click();
    });
    dialog.FindPage<GoogleEarthPage>()->FlatButton5->click();
    dialog.BitBtn2->click();
  });
  EXPECT_EQ(Options.KmzPictureWidth, 350);
}
