// The five chart pages: load and store, the exit clamps and input filter,
// the curve rules, the zone mode's gradient and the symbol slots.

#include "settings_dialog_fixture.h"

#include "model/recording.h"
#include "ui/settings/colours_page.h"
#include "ui/settings/font_colour_dialog.h"
#include "ui/settings/layout_page.h"
#include "ui/settings/legend_page.h"
#include "ui/settings/number_fields.h"
#include "ui/settings/scaling_page.h"
#include "ui/settings/zones_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

namespace {

// A record with every chart-page setting away from its default.
void ChangeEveryChartSetting() {
  // The numbers have to lie within the ranges that the pages enforce on storing, such as 600 to
  // 2500 for the width and 0 to 90 for the label angle. Otherwise the comparison after a load and
  // store would fail because of the clamping.
  TOptions& o = Options;
  o.ChartWidth = 1234;
  o.ChartHeight = 777;
  o.AutoProfileSize = false;
  o.ProfileLineWidth = 4;
  o.LabelAngle = 30;
  o.AltitudeLines = false;
  o.DistanceTimeLines = true;
  o.MaxAltitudeMark = false;
  o.KmScaleBar = false;
  o.ClimbFigures = true;
  o.SpeedFigures = true;
  o.Comments = false;
  o.PercentMarkers = false;
  o.SecondAltitudeScale = true;
  o.ZoneBands = true;
  o.BoldSecondCurves = true;
  o.SecondCurveWidth = 2;
  o.AllCurves = true;
  o.InfoBox = false;
  o.HeartRateFigures = false;
  o.Legend = false;
  o.DateFooter = true;
  // Yields 1, 5, 9, 13, 2 and so on, staying between 0 and 14 and thus within the 15 plain
  // colours. The lines below replace some entries by special cases.
  for (int i = 0; i < 19; ++i) o.Colors[i] = quint8((i * 4 + 1) % 15);
  o.Colors[3] = 20;   // a background gradient
  o.Colors[6] = 24;   // a fill gradient
  o.Colors[7] = 5;    // fill pattern
  o.Colors[13] = 13;  // the second "clGray"
  // The last index of the fill list, which has 27 entries.
  o.Fill3DColor = 26;
  o.FillStyle = 3;
  // Despite its name this holds an index into the fill list; the zone mode test below uses the
  // same 17 for "PurpleWhite".
  o.GradientSteps = 17;
  o.FontSmoothing = false;
  o.SteppedGradient = false;
  // The order is name, size, colour as 0x00BBGGRR, bold and italic. The three fonts differ in each
  // of the first three, so fonts mixed up while storing are noticed.
  LooseSettings.AnnotationFont = {QStringLiteral("Courier"), 12, 0xFFFFFF, true, true};
  LooseSettings.HeadingFont = {QStringLiteral("Times"), 7, 0x0000FF, false, true};
  LooseSettings.TitleFont = {QStringLiteral("Helvetica"), 14, 0x00FF00, true, false};
  o.SurfaceNames = {QStringLiteral("Asphalt"), QStringLiteral("Kies"), QStringLiteral("Sand"), QStringLiteral("Fels")};
  o.SurfaceColoring = false;
  for (int i = 0; i < 8; ++i) o.SymbolNames[i] = QStringLiteral("Symbol %1").arg(i);
  // The picture list has 42 entries, so 43 is a number it cannot show; a store without a choice
  // has to keep it nevertheless.
  o.SymbolPictures = {43, 2, 3, 4, 40, 41, 42, 7};
  o.SymbolFrames = true;
  o.TourNameTitle = false;
  o.TransparentInfoBox = false;
  o.NetRidingTime = true;
  o.TextAlignment = 2;
  o.ZoneLimits = {100, 120, 121, 140, 141, 200};
  o.ZoneBand1 = false;
  o.ZoneBand2 = false;
  o.ZoneBand3 = false;
  o.ZoneThresholdsOnly = true;
  o.RecountZones = true;
  o.ZoneNames[0] = QStringLiteral("Locker");
  o.ZoneNames[4] = QStringLiteral("Vollgas");
  o.XScale = 2.5;
  o.YScale = 250;
  o.AltitudeAxisFloor = 300;
  // Shown as 7 in the zoom field, which works in hundredths.
  o.AltitudeScale = 0.07;
}

// Opens the dialog and presses OK at once. A field that loads or stores its setting differently
// from what is in the record would change the list of settings.
TEST_F(SettingsDialogTest, StoreAfterLoadKeepsTheDefaultRecord) {
  const QStringList before = ChartPageSettings();
  Run([](TFormPagesDlg& dialog) { dialog.BitBtn1->click(); });
  EXPECT_EQ(ChartPageSettings(), before);
}

// Repeats the check with values unlike the defaults, since a field that was never loaded could
// pass the test above by chance. It also looks at what the store passes on to the main window.
TEST_F(SettingsDialogTest, StoreAfterLoadKeepsAChangedRecord) {
  ChangeEveryChartSetting();
  const QStringList before = ChartPageSettings();
  Run([](TFormPagesDlg& dialog) { dialog.BitBtn1->click(); });
  EXPECT_EQ(ChartPageSettings(), before);
  EXPECT_EQ(main_.panels.value(7), QStringLiteral("Pixel: 1234*777"));
  // The factor 0.07 reaches the main window's box as 7.
  EXPECT_EQ(main_.altitudeScaleBox, 7);
  // last() must not be called on an empty list, hence the ASSERT.
  ASSERT_FALSE(main_.fontSmoothing.isEmpty());
  EXPECT_FALSE(main_.fontSmoothing.last());
}

// Also used by the heart rate test, which has a single field and leaves Name empty.
struct ClampCase {
  const char* Name;
  const char* Typed;
  const char* Shown;  // after leaving the field
};

// Calls the handlers that run when a field is left. A number outside the range moves to the nearer
// limit, while an empty field or a lone minus sign goes back to the stored value. In "ESkalaX" a 0
// is let through, although -3 becomes 1.
TEST_F(SettingsDialogTest, ExitValidationsClampAndKeepTheStoredValueWhenEmpty) {
  // Shown as 25, which is the text that an emptied "EYZoom" has to return to.
  Options.AltitudeScale = 0.25;
  Run([](TFormPagesDlg& dialog) {
    LayoutPage* layout = dialog.FindPage<LayoutPage>();
    ScalingPage* scaling = dialog.FindPage<ScalingPage>();
    struct Field {
      QLineEdit* Edit;
      std::function<void()> Leave;
    };
    // Pairs each field with its exit handler, so that the cases can run without moving the
    // keyboard focus.
    const QMap<QString, Field> fields = {
        {QStringLiteral("EBreite"), {layout->EBreite->lineEdit(), [=] { layout->EBreiteExit(); }}},
        {QStringLiteral("EHoehe"), {layout->EHoehe->lineEdit(), [=] { layout->EHoeheExit(); }}},
        {QStringLiteral("ESkalaX"), {scaling->ESkalaX->lineEdit(), [=] { scaling->ESkalaXExit(); }}},
        {QStringLiteral("ESkalaY"), {scaling->ESkalaY->lineEdit(), [=] { scaling->ESkalaYExit(); }}},
        {QStringLiteral("EYZoom"), {scaling->EYZoom, [=] { scaling->EYZoomExit(); }}},
    };
    const ClampCase cases[] = {
        {"EBreite", "599", "600"},   {"EBreite", "2600", "2500"}, {"EBreite", "", "800"},
        {"EBreite", "1000", "1000"}, {"EHoehe", "299", "300"},    {"EHoehe", "1600", "1500"},
        {"ESkalaX", "-3", "1"},      {"ESkalaX", "101", "100"},   {"ESkalaX", "0", "0"},
        {"ESkalaY", "5", "10"},      {"ESkalaY", "1001", "1000"}, {"EYZoom", "0", "1"},
        {"EYZoom", "300", "200"},    {"EYZoom", "", "25"},        {"EYZoom", "-", "25"},
    };
    for (const ClampCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " " + c.Typed);
      // The map is const, so operator[] returns a copy, which the reference keeps alive. A name
      // missing from the map would give a null Edit.
      const Field& field = fields[QLatin1String(c.Name)];
      field.Edit->setText(QLatin1String(c.Typed));
      field.Leave();
      EXPECT_EQ(field.Edit->text(), QLatin1String(c.Shown));
    }
    // These two are typed without calling the exit handlers, so the store has to clamp them
    // itself: 599 becomes 600, and a zoom of 0 becomes 1, stored as 0.01.
    layout->EBreite->setEditText(QStringLiteral("599"));
    scaling->EYZoom->setText(QStringLiteral("0"));
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.ChartWidth, 600);
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.01);
}

// The same rule on the way through OK: an empty zoom field is stored as no change and not as a
// factor of 0.
TEST_F(SettingsDialogTest, AnEmptiedYZoomKeepsTheFactor) {
  Options.AltitudeScale = 0.25;
  Run([](TFormPagesDlg& dialog) {
    dialog.FindPage<ScalingPage>()->EYZoom->clear();
    dialog.BitBtn1->click();
  });
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.25);
}

// Tries a word, an empty field and digits followed by a letter. "1x" has to be rejected as a whole
// and not read as 1.
TEST_F(SettingsDialogTest, ANonNumberInAnUnguardedFieldKeepsTheValue) {
  Options.ProfileLineWidth = 3;
  Options.LabelAngle = 60;
  Options.AltitudeAxisFloor = 200;
  Run([](TFormPagesDlg& dialog) {
    LayoutPage* layout = dialog.FindPage<LayoutPage>();
    layout->EStrichstaerke->setText(QStringLiteral("dick"));
    layout->EDWinkel->clear();
    dialog.FindPage<ScalingPage>()->Edit32->setText(QStringLiteral("1x"));
    // The fields after them are stored all the same.
    dialog.FindPage<ZonesPage>()->ZoneEdits[1]->setText(QStringLiteral("GA1"));
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.ProfileLineWidth, 3);
  EXPECT_EQ(Options.LabelAngle, 60);
  EXPECT_EQ(Options.AltitudeAxisFloor, 200);
  EXPECT_EQ(Options.ZoneNames[1], QStringLiteral("GA1"));
}

// A number beyond a field's range is held in the range when stored, never
// cut to the setting's width (300 would be a line width of 44).
TEST_F(SettingsDialogTest, ANumberOutOfRangeIsHeldInTheRangeWhenStored) {
  // Field is the object name by which the widget is looked up in the dialog, Typed what the keys
  // enter, and Stored the setting after OK.
  struct Case {
    const char* Field;
    const char* Typed;
    int Stored;
  };
  // Each range is tried beyond a limit, for the first two fields on both sides and with a number
  // inside as well. Cut to 16 bits, 70000 would be 4464, which also differs from the expected
  // limits.
  const Case cases[] = {{"EStrichstaerke", "300", 5}, {"EStrichstaerke", "0", 1}, {"EStrichstaerke", "4", 4},
                        {"EDWinkel", "-5", 0},        {"EDWinkel", "999", 90},    {"EDWinkel", "30", 30},
                        {"ESkalaY", "70000", 1000},   {"EBreite", "70000", 2500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + " " + c.Typed);
    // Fresh defaults for each case, so that a result cannot be left over from the case before.
    InitDefaults(Options);
    Options.TotalWeight = 80;
    Run([&](TFormPagesDlg& dialog) {
      // "EStrichstaerke" and "EDWinkel" are line edits. The other two are combo boxes, for which
      // the line edit inside the box is used.
      auto* field = dialog.findChild<QLineEdit*>(QLatin1String(c.Field));
      if (!field)
        if (auto* combo = dialog.findChild<QComboBox*>(QLatin1String(c.Field))) field = combo->lineEdit();
      ASSERT_NE(field, nullptr);
      // The page with the field has to be in front before the field can take the focus.
      dialog.SelectListEntry(QLatin1String(c.Field) == QLatin1String("ESkalaY") ? 4 : 0);
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, QLatin1String(c.Typed));
      // The field must accept the number while it is typed; only then does the test show that the
      // store does the limiting.
      ASSERT_EQ(field->text(), QLatin1String(c.Typed));
      // click() does not move the focus, so OK is pressed with the typed number still in the
      // active field.
      dialog.BitBtn1->click();
    });
    const QString name = QLatin1String(c.Field);
    const int stored = name == QLatin1String("EStrichstaerke") ? Options.ProfileLineWidth
                       : name == QLatin1String("EDWinkel")     ? Options.LabelAngle
                       : name == QLatin1String("ESkalaY")      ? Options.YScale
                                                               : Options.ChartWidth;
    EXPECT_EQ(stored, c.Stored);
  }
}

// The Y zoom stored on the scaling page is the zoom that Unzoom and a double
// click into the main window's stretch field return to.
TEST_F(SettingsDialogTest, TheStoredYZoomIsWhatUnzoomReturnsTo) {
  // Both factors start equal, so the store has to change the two of them for the checks to hold.
  Options.AltitudeScale = 0.1;
  Options.AltitudeScaleSaved = 0.1;
  Run([](TFormPagesDlg& dialog) {
    QLineEdit* zoom = dialog.FindPage<ScalingPage>()->EYZoom;
    dialog.SelectListEntry(4);
    zoom->setFocus();
    zoom->selectAll();
    // 50 in the field stands for a factor of 0.5.
    QTest::keyClicks(zoom, QStringLiteral("50"));
    dialog.BitBtn1->click();
  });
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.5);
  EXPECT_DOUBLE_EQ(Options.AltitudeScaleSaved, 0.5);
  // A store that leaves the field as shown keeps both.
  Options.AltitudeScale = 0.3;  // zoomed in the view since
  Run([](TFormPagesDlg& dialog) { dialog.BitBtn1->click(); });
  // The field showed the zoomed factor and was not edited, so OK must not take it over as the zoom
  // to return to.
  EXPECT_DOUBLE_EQ(Options.AltitudeScaleSaved, 0.5);
}

// Sends the keys straight to the line edit. The filter looks at single characters and not at the
// number as a whole, so a minus sign in the middle passes and "1-9" is the expected text.
TEST_F(SettingsDialogTest, TheKeyFilterLetsDigitsAndMinusThrough) {
  Run([](TFormPagesDlg& dialog) {
    QLineEdit* width = dialog.FindPage<LayoutPage>()->EBreite->lineEdit();
    width->clear();
    width->setFocus();
    for (const QString& key :
         {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("-"), QStringLiteral(","), QStringLiteral("9")}) {
      // The key code is 0, so only the text of the event can tell the filter what was typed.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
      QCoreApplication::sendEvent(width, &press);
    }
    EXPECT_EQ(width->text(), QStringLiteral("1-9"));
    dialog.BitBtn2->click();
  });
}

// The editable boxes "Breite", "Höhe" and the X and Y scales keep the focus
// themselves and hand the keys to their line edit: typed into the box as
// the user types, only digits and '-' get in, as in "Strichstärke".
TEST_F(SettingsDialogTest, TheEditableSizeAndScaleBoxesTakeOnlyDigitsAndMinus) {
  // ListEntry is the entry that brings up the page of the box: 0 for the sizes, 4 for the scales.
  const struct {
    const char* Field;
    int ListEntry;
  } cases[] = {{"EBreite", 0}, {"EHoehe", 0}, {"ESkalaX", 4}, {"ESkalaY", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Field);
    Run([&](TFormPagesDlg& dialog) {
      dialog.SelectListEntry(c.ListEntry);
      auto* box = dialog.findChild<QComboBox*>(QLatin1String(c.Field));
      ASSERT_NE(box, nullptr);
      ASSERT_TRUE(box->isEditable());
      // The focus goes to the box and not to its line edit, as happens for a user. The filter has
      // to work on this way too.
      box->setFocus();
      box->lineEdit()->clear();
      // Of these characters 'a', ',', 'x' and 'B' must be dropped, which leaves "1-9".
      QTest::keyClicks(box, QStringLiteral("1a-,9xB"));
      EXPECT_EQ(box->currentText(), QStringLiteral("1-9"));
      // Editing keys still work.
      QTest::keyClick(box, Qt::Key_Backspace);
      EXPECT_EQ(box->currentText(), QStringLiteral("1-"));
      dialog.BitBtn2->click();
    });
  }
}

// The recount is marked by the key press itself, before the field is left or OK is pressed.
TEST_F(SettingsDialogTest, StartAltitudeTypingMarksARecount) {
  Run([](TFormPagesDlg& dialog) {
    QLineEdit* floor = dialog.FindPage<ScalingPage>()->Edit32;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QCoreApplication::sendEvent(floor, &press);
    // The flag is static and so belongs to no single dialog; it can be read here without the
    // instance.
    EXPECT_TRUE(TFormPagesDlg::RecalcPending);
    // Without a loaded recording, leaving the field resets it.
    dialog.FindPage<ScalingPage>()->Edit32Exit();
    EXPECT_EQ(floor->text(), QStringLiteral("0"));
    dialog.BitBtn2->click();
  });
}

// Numbers from 120 to 250 are kept. Outside that range the field does not move to the nearer
// limit: 119 becomes 150 and 260 becomes 220. Text that is no number brings back the stored 190.
TEST(MaxHeartRateField, ClampsAndHandsTheValueToTheRecording) {
  // This test runs without the dialog fixture and changes the shared Options, so it needs the
  // guard itself.
  OptionsGuard guard;
  // RecordingInfo is written to below and has to be allocated first.
  AllocateRecordingModel();
  Options.MaxHeartRate = 190;
  Options.DataMode = 1;
  RecordingInfo->MaxHeartRate = 0;
  QLineEdit field;
  // The order matters for the check after the loop: 260 must be the last valid number, and "x" has
  // to come after it to show that it leaves the recording alone.
  const ClampCase cases[] = {{"", "", "190"},    {"", "100", "150"}, {"", "119", "150"}, {"", "120", "120"},
                             {"", "250", "250"}, {"", "260", "220"}, {"", "x", "190"}};
  for (const ClampCase& c : cases) {
    field.setText(QLatin1String(c.Typed));
    ValidateMaxHeartRateField(&field);
    EXPECT_EQ(field.text(), QLatin1String(c.Shown)) << c.Typed;
  }
  // The last number (260) reached the recording as 220; "x" changed nothing.
  EXPECT_EQ(RecordingInfo->MaxHeartRate, 220);
  // In this data mode the field is still checked, but the value is not handed on, so the recording
  // keeps 220 and does not get 130.
  Options.DataMode = 3;
  field.setText(QStringLiteral("130"));
  ValidateMaxHeartRateField(&field);
  EXPECT_EQ(RecordingInfo->MaxHeartRate, 220);
}

// ---- Curve rules ---------------------------------------------------------------------

TEST_F(SettingsDialogTest, TheTemperatureBoxFollowsTheKindOfData) {
  // Modes 0, 6 and 9 offer no temperature curve, modes 1, 3 and 5 do. The dialog runs below
  // confirm the rule on the box itself and add the wind chill, which mode 3 refuses and mode 1
  // allows.
  for (int mode : {0, 6, 9}) EXPECT_TRUE(TemperatureBoxDisabled(mode)) << mode;
  for (int mode : {1, 3, 5}) EXPECT_FALSE(TemperatureBoxDisabled(mode)) << mode;
  Options.DataMode = 0;
  Run([](TFormPagesDlg& dialog) {
    EXPECT_FALSE(dialog.FindPage<LayoutPage>()->TTempwerte->isEnabled());
    dialog.BitBtn2->click();
  });
  Options.DataMode = 3;
  Run([&](TFormPagesDlg& dialog) {
    LayoutPage* layout = dialog.FindPage<LayoutPage>();
    EXPECT_TRUE(layout->TTempwerte->isEnabled());
    // click() sets the tick and then runs the rule, which takes it back at once. Neither the box
    // nor the menu item may stay ticked.
    layout->chkWindch->click();
    EXPECT_FALSE(layout->chkWindch->isChecked());
    EXPECT_FALSE(main_.IsCommandChecked(QStringLiteral("WindChillkurve1")));
    dialog.BitBtn2->click();
  });
  Options.DataMode = 1;
  Run([&](TFormPagesDlg& dialog) {
    LayoutPage* layout = dialog.FindPage<LayoutPage>();
    layout->chkWindch->click();
    EXPECT_TRUE(layout->chkWindch->isChecked());
    EXPECT_TRUE(main_.IsCommandChecked(QStringLiteral("WindChillkurve1")));
    dialog.BitBtn2->click();
  });
}

// Tries both sides of the limit: five samples with cadence leave the box disabled, six enable it.
TEST_F(SettingsDialogTest, TheCadenceBoxNeedsCadenceInMoreThanFiveSamples) {
  // Recording is shared, so the samples in use are cleared before any are filled.
  LastSample = 20;
  for (int i = 0; i <= 20; ++i) Recording->Cadence[i] = 0;
  for (int samples : {5, 6}) {
    // The second pass writes the first five samples again and adds the sixth.
    for (int i = 1; i <= samples; ++i) Recording->Cadence[i] = 80;
    Run([&](TFormPagesDlg& dialog) {
      EXPECT_EQ(dialog.FindPage<LayoutPage>()->ckTritt->isEnabled(), samples == 6) << samples;
      dialog.BitBtn2->click();
    });
  }
}

// The curve boxes pass their state to the menu at once, not on OK. Cancelling the dialog therefore
// does not bring the tick back.
TEST_F(SettingsDialogTest, AbbruchAfterUntickingTheSpeedCurveKeepsTheMenuItemUnticked) {
  // Has to be set before the dialog opens, since the box takes its state from the menu item when
  // it is loaded.
  main_.CheckCommand(QStringLiteral("Geschwindigkeitskurve1"), true);
  const int result = Run([&](TFormPagesDlg& dialog) {
    LayoutPage* layout = dialog.FindPage<LayoutPage>();
    EXPECT_TRUE(layout->kilom->isChecked());
    layout->kilom->click();
    dialog.BitBtn2->click();
  });
  EXPECT_EQ(result, TFormPagesDlg::ResultCancel);
  EXPECT_FALSE(main_.IsCommandChecked(QStringLiteral("Geschwindigkeitskurve1")));
}

// Boxes are filled from the menu as they are, even in combinations that a click would not permit.
// If loading ran the click rules, merely opening the dialog could change the user's curves.
TEST_F(SettingsDialogTest, LoadingAppliesNoRule) {
  Options.DataMode = 0;  // no temperatures: a click would refuse the tick
  main_.CheckCommand(QStringLiteral("Temperaturkurve1"), true);
  main_.CheckCommand(QStringLiteral("Wattkurve1"), true);
  main_.CheckCommand(QStringLiteral("Pulskurve1"), true);
  Run([&](TFormPagesDlg& dialog) {
    LayoutPage* layout = dialog.FindPage<LayoutPage>();
    EXPECT_TRUE(layout->TTempwerte->isChecked());
    EXPECT_TRUE(layout->ckWatt->isChecked());
    EXPECT_TRUE(layout->TPulswerte->isChecked());
    dialog.BitBtn2->click();
  });
  EXPECT_TRUE(main_.IsCommandChecked(QStringLiteral("Wattkurve1")));
}

// Ticking the box for all curves sets the boxes and menu items of the others, but it must not get
// round the condition that the slope curve has of its own.
TEST_F(SettingsDialogTest, TickingAllLeavesTheSlopeUntickedWithoutTheDiagram) {
  // A mode with temperatures; otherwise the temperature curve would be refused as well.
  Options.DataMode = 1;
  Run([&](TFormPagesDlg& dialog) {
    LayoutPage* layout = dialog.FindPage<LayoutPage>();
    layout->CheckBox1->click();
    EXPECT_TRUE(layout->TPulswerte->isChecked());
    EXPECT_TRUE(layout->kilom->isChecked());
    EXPECT_TRUE(layout->TTempwerte->isChecked());
    EXPECT_FALSE(layout->chkSteig->isChecked());
    EXPECT_TRUE(main_.IsCommandChecked(QStringLiteral("Pulskurve1")));
    EXPECT_TRUE(main_.IsCommandChecked(QStringLiteral("Temperaturkurve1")));
    EXPECT_FALSE(main_.IsCommandChecked(QStringLiteral("Steigprozkurve1")));
    dialog.BitBtn2->click();
  });
}

// The second scale and the optional curves exclude each other. Curves and zone bands are switched
// on first, so that the click has something to remove from the boxes, the menu and, after OK, the
// settings.
TEST_F(SettingsDialogTest, TheSecondAltitudeScaleUnticksEveryOptionalCurve) {
  Options.DataMode = 1;
  Options.ZoneBands = true;
  for (const char* item : {"Pulskurve1", "Geschwindigkeitskurve1", "Temperaturkurve1", "WindChillkurve1"})
    main_.CheckCommand(QLatin1String(item), true);
  Run([&](TFormPagesDlg& dialog) {
    LayoutPage* layout = dialog.FindPage<LayoutPage>();
    layout->SecYIndex->click();
    // CheckBox1, the box for all curves, has to lose its tick together with the single ones.
    for (QCheckBox* box : {layout->Pulsicheck, layout->CheckBox1, layout->TPulswerte, layout->kilom, layout->TTempwerte,
                           layout->chkWindch, layout->chkSteig, layout->ckTritt, layout->ckWatt})
      EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    for (const char* item : {"Pulskurve1", "Geschwindigkeitskurve1", "Temperaturkurve1", "WindChillkurve1"})
      EXPECT_FALSE(main_.IsCommandChecked(QLatin1String(item))) << item;
    dialog.BitBtn1->click();
  });
  EXPECT_TRUE(Options.SecondAltitudeScale);
  EXPECT_FALSE(Options.ZoneBands);
}

// The pen width is written to the settings on each click, 2 when ticked and 1 when not, although
// the dialog is cancelled in the end.
TEST_F(SettingsDialogTest, BoldSecondCurvesSetsThePenWidthAtOnce) {
  Run([](TFormPagesDlg& dialog) {
    LayoutPage* layout = dialog.FindPage<LayoutPage>();
    layout->ZKurvefett1->click();
    EXPECT_EQ(Options.SecondCurveWidth, 2);
    layout->ZKurvefett1->click();
    EXPECT_EQ(Options.SecondCurveWidth, 1);
    dialog.BitBtn2->click();
  });
}

// ---- Colours, gradients, fonts -----------------------------------------------------------

TEST(ColourLists, EntriesAndThePlainColourOfEachGradient) {
  // "clGray" stands at both 5 and 13. A name therefore does not identify an entry, and colours
  // have to be handled by index.
  const QStringList plain = ColourListEntries(ColourListKind::Plain);
  ASSERT_EQ(plain.size(), 15);
  EXPECT_EQ(plain.at(5), QStringLiteral("clGray"));
  EXPECT_EQ(plain.at(13), QStringLiteral("clGray"));
  EXPECT_EQ(ColourListEntries(ColourListKind::Background).size(), 26);
  // The fill list holds the 15 plain colours and, from index 15 on, twelve gradients.
  const QStringList fill = ColourListEntries(ColourListKind::Fill);
  ASSERT_EQ(fill.size(), 27);
  // Keyed by name, so the test does not fix the order of the gradients. An unknown name yields an
  // empty string, which matches no colour.
  const QMap<QString, QString> expected = {
      {"BlueWhite", "clBlue"},   {"GlacierBlue", "clBlue"},   {"GrayWhite", "clGray"},
      {"SandDark", "clGray"},    {"PurpleWhite", "clPurple"}, {"YellowWhite", "clYellow"},
      {"RedWhite", "clRed"},     {"NavyWhite", "clNavy"},     {"MarsRocks", "clMaroon"},
      {"SandLight", "clMaroon"}, {"GreenMaroon", "clMaroon"}, {"GlacierWhite", "clSilver"}};
  for (int index = 15; index < 27; ++index)
    EXPECT_EQ(plain.at(PlainColourOfFillEntry(index)), expected.value(fill.at(index))) << fill.at(index).toStdString();
  // A plain colour maps to itself. The result must be 13 and not 5, although both have the same
  // name.
  EXPECT_EQ(PlainColourOfFillEntry(13), 13);
}

// The recorded gradient is an index into the fill list. Switching the zone mode on replaces it by
// its plain colour, here "PurpleWhite" at 17 by the purple at 4; switching it off puts the
// gradient back.
TEST_F(SettingsDialogTest, TheZoneModeTurnsARecordedGradientIntoItsPlainColour) {
  Options.GradientSteps = 17;  // "PurpleWhite"
  Run([&](TFormPagesDlg& dialog) {
    LayoutPage* layout = dialog.FindPage<LayoutPage>();
    ColoursPage* colours = dialog.FindPage<ColoursPage>();
    // Zone mode off: the recorded gradient comes back.
    layout->Pulsicheck->click();  // on
    layout->Pulsicheck->click();  // off
    // 17 comes from GradientSteps and not from the colour that was selected when the dialog
    // opened.
    EXPECT_EQ(colours->FProfF->currentIndex(), 17);
    // The flag is true once the gradient has been put back and false while the plain colour is
    // selected.
    EXPECT_TRUE(dialog.GradientReplaced);
    // Zone mode on: the gradient's plain colour.
    layout->Pulsicheck->click();
    EXPECT_EQ(colours->FProfF->currentIndex(), 4);
    EXPECT_FALSE(dialog.GradientReplaced);
    EXPECT_TRUE(layout->TPulswerte->isChecked());
    dialog.BitBtn1->click();
  });
  // OK stores what the list shows at that moment, so the plain colour ends up as the fill colour.
  EXPECT_EQ(Options.Colors[6], 4);
  EXPECT_TRUE(Options.ZoneBands);
}

// White text could not be read on the usual light field, so the field turns navy. Only the heading
// font is white here, and the axis font's field has to keep its normal background.
TEST_F(SettingsDialogTest, AWhiteFontShowsOnNavy) {
  LooseSettings.HeadingFont.Color = 0xFFFFFF;
  Run([](TFormPagesDlg& dialog) {
    ColoursPage* colours = dialog.FindPage<ColoursPage>();
    EXPECT_EQ(colours->KommentFont->palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_NE(colours->AchsenFont->palette().color(QPalette::Base), QColor(0, 0, 128));
    EXPECT_TRUE(colours->KommentFont->font().bold());
    dialog.BitBtn2->click();
  });
}

// A click on a font edit opens the font dialog with a colour list; the
// colour chosen there shows in the edit and is stored with the font on OK
// ("ACol", "KCol", "TICol"). A cancelled dialog changes nothing.
TEST_F(SettingsDialogTest, TheFontDialogChoosesTheColourOfEachChartFont) {
  // The pointer to member says which of the three fonts belongs to the edit, so one test body can
  // read and compare each of them.
  struct FontCase {
    const char* Edit;
    ChartFontSetting TLooseSettings::*Font;
    int Downs;      // presses of the down key in the colour list, from black
    qint32 Colour;  // 0x00BBGGRR
  };
  // Downs equals the position in the colour list, as black is the first entry: nine presses lead
  // to red. In 0x00BBGGRR red is 0x0000FF and blue 0xFF0000, the reverse of the usual notation.
  const FontCase cases[] = {
      {"AchsenFont", &TLooseSettings::AnnotationFont, 9, 0x0000FF},  // "Rot"
      {"KommentFont", &TLooseSettings::HeadingFont, 12, 0xFF0000},   // "Blau"
      {"TInfoFont", &TLooseSettings::TitleFont, 15, 0xFFFFFF},       // "Weiß"
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.Edit);
    // The colour list has to start on black, or the counted key presses would end on another
    // colour.
    LooseSettings.AnnotationFont.Color = 0;
    LooseSettings.HeadingFont.Color = 0;
    LooseSettings.TitleFont.Color = 0;
    const ChartFontSetting before = LooseSettings.*c.Font;
    int shown = 0;
    // Captured by reference, so the one hook cancels the first dialog and confirms the second
    // after the flag is changed in between.
    bool cancel = true;
    TFontColourDialog::SetShowHook([&](TFontColourDialog& fontDialog) {
      ++shown;
      auto* colour = fontDialog.findChild<QComboBox*>(QStringLiteral("FontColour"));
      ASSERT_NE(colour, nullptr);
      EXPECT_EQ(colour->currentText(), QStringLiteral("Schwarz"));
      colour->setFocus(Qt::OtherFocusReason);
      for (int i = 0; i < c.Downs; ++i) QTest::keyClick(colour, Qt::Key_Down);
      QTest::mouseClick(
          fontDialog.findChild<QPushButton*>(cancel ? QStringLiteral("CancelButton") : QStringLiteral("OkButton")),
          Qt::LeftButton);
    });
    Run([&](TFormPagesDlg& dialog) {
      auto* edit = dialog.findChild<QLineEdit*>(QLatin1String(c.Edit));
      ASSERT_NE(edit, nullptr);
      dialog.SelectListEntry(1);
      // This first dialog is cancelled although a colour was selected in it, so the edit has to
      // stay black.
      QTest::mouseClick(edit, Qt::LeftButton);
      EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::black));
      cancel = false;
      QTest::mouseClick(edit, Qt::LeftButton);
      // Takes the bytes apart from the lowest up. For 0xFF0000 the red and green parts are 0 and
      // the blue part is 255.
      const QColor expected(c.Colour & 0xFF, (c.Colour >> 8) & 0xFF, (c.Colour >> 16) & 0xFF);
      EXPECT_EQ(edit->palette().color(QPalette::Text), expected);
      // Compares two conditions: the background is navy exactly when the chosen colour is white.
      EXPECT_EQ(edit->palette().color(QPalette::Base) == QColor(0, 0, 128), c.Colour == 0xFFFFFF);
      QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    });
    // The hook refers to variables of this pass of the loop and must be removed before they go out
    // of scope.
    TFontColourDialog::SetShowHook({});
    EXPECT_EQ(shown, 2);
    EXPECT_EQ((LooseSettings.*c.Font).Color, c.Colour);
    // Choosing a colour must not touch the size of the font.
    EXPECT_EQ((LooseSettings.*c.Font).Size, before.Size);
  }
}

// The font dialog starts on the family the edit's font is drawn with; left
// there, the stored family name stays, even one this system lacks.
TEST_F(SettingsDialogTest, TheFontDialogStartsOnTheDrawnFamilyAndKeepsTheStoredName) {
  // Name is the stored family, Picked the one clicked, and Stored what is expected after OK. A
  // null Picked leaves the family as the dialog shows it.
  struct FamilyCase {
    const char* Name;
    const char* Picked;  // a family clicked in the dialog's list, or none
    const char* Stored;
  };
  // The first case matters most where "Arial" is not installed: the dialog then shows a
  // substitute, and confirming it must not replace the stored name.
  const FamilyCase cases[] = {
      {"Arial", nullptr, "Arial"},
      {"Arial", "DejaVu Serif", "DejaVu Serif"},
      {"DejaVu Sans", nullptr, "DejaVu Sans"},
  };
  for (const FamilyCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " -> " + c.Stored);
    LooseSettings.AnnotationFont = {QLatin1String(c.Name), 10, 0, false, false};
    // QFont only repeats the name asked for, while QFontInfo gives the family that is really used
    // on this system.
    const QString drawn = QFontInfo(QFont(QLatin1String(c.Name))).family();
    TFontColourDialog::SetShowHook([&](TFontColourDialog& fontDialog) {
      EXPECT_EQ(fontDialog.FontChoice->currentFont().family(), drawn);
      EXPECT_EQ(fontDialog.FontChoice->currentFont().pointSize(), 10);
      if (c.Picked) {
        QListView* families = nullptr;
        // The font dialog contains several lists and gives no access to them by name, so the
        // family list is recognised by holding the wanted entry. The first match is kept.
        for (QListView* list : fontDialog.FontChoice->findChildren<QListView*>())
          if (!families &&
              !list->model()
                   ->match(list->model()->index(0, 0), Qt::DisplayRole, QLatin1String(c.Picked), 1, Qt::MatchExactly)
                   .isEmpty())
            families = list;
        ASSERT_NE(families, nullptr);
        const QModelIndex item =
            families->model()
                ->match(families->model()->index(0, 0), Qt::DisplayRole, QLatin1String(c.Picked), 1, Qt::MatchExactly)
                .value(0);
        // An entry outside the visible part has no place in the viewport that could be clicked, so
        // it is scrolled into view first.
        families->scrollTo(item);
        QTest::mouseClick(families->viewport(), Qt::LeftButton, {}, families->visualRect(item).center());
      }
      // A colour as the only other choice.
      fontDialog.FontColour->setFocus(Qt::OtherFocusReason);
      // One step down from black. The stored colour then proves that OK was taken over, even where
      // the family name is expected to stay the same.
      QTest::keyClick(fontDialog.FontColour, Qt::Key_Down);
      QTest::mouseClick(fontDialog.OkButton, Qt::LeftButton);
    });
    Run([&](TFormPagesDlg& dialog) {
      dialog.SelectListEntry(1);
      QTest::mouseClick(dialog.FindPage<ColoursPage>()->AchsenFont, Qt::LeftButton);
      QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    });
    TFontColourDialog::SetShowHook({});
    EXPECT_EQ(LooseSettings.AnnotationFont.Name, QLatin1String(c.Stored));
    EXPECT_EQ(LooseSettings.AnnotationFont.Size, 10);
    EXPECT_EQ(LooseSettings.AnnotationFont.Color, 0x000080);  // "Kastanienbraun"
  }
}

// The settings' "Kommentare" font clicked and the font dialog confirmed,
// after the steps given; the texts of its boxes as the steps left them.
class FontStyleTest : public SettingsDialogTest {
 protected:
  // Opens the dialog, runs the steps and confirms both the font dialog and the settings. The texts
  // of the boxes are returned and the chosen font can be read from LooseSettings afterwards.
  QStringList ConfirmCommentFont(const std::function<void(TFontColourDialog&)>& steps = {}) {
    QStringList boxes;
    TFontColourDialog::SetShowHook([&](TFontColourDialog& fontDialog) {
      // Calling an empty std::function would throw, and the default argument is an empty one.
      if (steps) steps(fontDialog);
      // Read after the steps but before OK, while the dialog is still open. The order of the boxes
      // is left open, so callers search the list for a text.
      for (QLineEdit* box : fontDialog.FontChoice->findChildren<QLineEdit*>()) boxes << box->text();
      QTest::mouseClick(fontDialog.OkButton, Qt::LeftButton);
    });
    Run([&](TFormPagesDlg& dialog) {
      dialog.SelectListEntry(1);
      QTest::mouseClick(dialog.FindPage<ColoursPage>()->KommentFont, Qt::LeftButton);
      QTest::mouseClick(dialog.BitBtn1, Qt::LeftButton);
    });
    TFontColourDialog::SetShowHook({});
    return boxes;
  }
};

// OK without a change keeps the stored style, whatever names the family
// gives its styles; the style box names it in German.
TEST_F(FontStyleTest, OkKeepsTheStoredStyleAndTheBoxNamesItInGerman) {
  // Shown is the German text expected in one of the dialog's boxes; Bold and Italic are both the
  // start values and those expected after OK.
  struct StyleCase {
    const char* Name;
    bool Bold;
    bool Italic;
    const char* Shown;
  };
  // The slanted style of "DejaVu Sans" is called "Oblique", hence "Schräg" where the other
  // families have "Kursiv". It must still be stored as italic.
  const StyleCase cases[] = {
      {"Arial", true, false, "Fett"},
      {"Liberation Sans", false, true, "Kursiv"},
      {"Liberation Sans", true, true, "Fett Kursiv"},
      {"DejaVu Sans", false, false, "Standard"},
      {"DejaVu Sans", true, false, "Fett"},
      {"DejaVu Sans", true, true, "Fett Schräg"},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + (c.Bold ? " bold" : "") + (c.Italic ? " italic" : ""));
    LooseSettings.HeadingFont = {QLatin1String(c.Name), 12, 0xFF0000, c.Bold, c.Italic};
    const QStringList boxes = ConfirmCommentFont();
    // On failure the texts of all boxes are printed, which shows what the dialog offered instead.
    EXPECT_TRUE(boxes.contains(QString::fromUtf8(c.Shown))) << qPrintable(boxes.join(QLatin1Char('|')));
    EXPECT_EQ(LooseSettings.HeadingFont.Bold, c.Bold);
    EXPECT_EQ(LooseSettings.HeadingFont.Italic, c.Italic);
    EXPECT_EQ(LooseSettings.HeadingFont.Name, QLatin1String(c.Name));
    EXPECT_EQ(LooseSettings.HeadingFont.Size, 12);
  }
}

// A style clicked in the list is the one stored; the box names it in German.
TEST_F(FontStyleTest, AClickedStyleIsStoredAndTheBoxNamesItInGerman) {
  // Starts with a plain font, so bold and italic can only come from the clicked style.
  LooseSettings.HeadingFont = {QStringLiteral("Liberation Sans"), 12, 0, false, false};
  const QStringList boxes = ConfirmCommentFont([](TFontColourDialog& fontDialog) {
    QListView* styles = nullptr;
    QModelIndex boldItalic;
    // The list keeps the English style names, so the entry is searched for as "Bold Italic" while
    // the box is expected to say "Fett Kursiv".
    for (QListView* list : fontDialog.FontChoice->findChildren<QListView*>()) {
      const QModelIndexList found = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                                                         QStringLiteral("Bold Italic"), 1, Qt::MatchExactly);
      // The comma joins both assignments under the one if, so the list and the index belong
      // together.
      if (!found.isEmpty()) styles = list, boldItalic = found[0];
    }
    ASSERT_NE(styles, nullptr);
    // Brings the entry into view, as its rectangle is needed for the click.
    styles->scrollTo(boldItalic);
    QTest::mouseClick(styles->viewport(), Qt::LeftButton, {}, styles->visualRect(boldItalic).center());
  });
  EXPECT_TRUE(boxes.contains(QStringLiteral("Fett Kursiv"))) << qPrintable(boxes.join(QLatin1Char('|')));
  EXPECT_TRUE(LooseSettings.HeadingFont.Bold);
  EXPECT_TRUE(LooseSettings.HeadingFont.Italic);
}

// Names are translated word by word, as in "Condensed Bold". "Regular" is dropped beside another
// word but gives "Standard" alone, "Demi Bold" becomes one word, and an unknown name such as
// "Retina" is passed through.
TEST(FontStyleNames, InGerman) {
  const struct {
    const char* English;
    const char* German;
  } cases[] = {
      {"Regular", "Standard"},       {"Normal", "Standard"},
      {"Book", "Standard"},          {"Bold", "Fett"},
      {"Italic", "Kursiv"},          {"Bold Italic", "Fett Kursiv"},
      {"Oblique", "Schräg"},         {"Bold Oblique", "Fett Schräg"},
      {"SemiBold", "Halbfett"},      {"Demi Bold", "Halbfett"},
      {"ExtraLight", "Extraleicht"}, {"Condensed Bold", "Schmal Fett"},
      {"Condensed", "Schmal"},       {"Black Italic", "Schwarz Kursiv"},
      {"Bold Regular", "Fett"},      {"Retina", "Retina"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GermanFontStyleName(QLatin1String(c.English)), QString::fromUtf8(c.German)) << c.English;
}

// A drawing switches the gradient fill on for a gradient fill colour; a
// plain colour chosen afterwards switches it off on OK, and only then.
TEST_F(SettingsDialogTest, APlainFillColourEndsTheGradientFill) {
  // GradientAfter is the state of the gradient fill after the dialog has closed, by OK or by
  // cancelling as Ok says.
  struct FillCase {
    const char* Name;
    int Ups;  // presses of the up key in "Profil-Füllfarbe", from "BlueWhite"
    bool Ok;
    const char* Shown;
    bool GradientAfter;
  };
  // "BlueWhite" is entry 15, so eight presses up lead to entry 7, "clRed", which is a plain
  // colour.
  const FillCase cases[] = {
      {"plain colour, OK", 8, true, "clRed", false},
      {"plain colour, cancelled", 8, false, "clRed", true},
      {"gradient kept, OK", 0, true, "BlueWhite", true},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Sets the state a drawing would leave: a gradient as the fill colour and the gradient fill
    // switched on. It is renewed for each case, as the one before may have changed both.
    Options.Colors[6] = 15;
    Options.GradientFill = true;
    Run([&](TFormPagesDlg& dialog) {
      dialog.SelectListEntry(1);
      QComboBox* fill = dialog.FindPage<ColoursPage>()->FProfF;
      fill->setFocus(Qt::OtherFocusReason);
      for (int i = 0; i < c.Ups; ++i) QTest::keyClick(fill, Qt::Key_Up);
      EXPECT_EQ(fill->currentText(), QLatin1String(c.Shown));
      // The list shows the new colour in either case; whether the gradient fill ends depends only
      // on the button.
      QTest::mouseClick(c.Ok ? dialog.BitBtn1 : dialog.BitBtn2, Qt::LeftButton);
    });
    EXPECT_EQ(Options.GradientFill, c.GradientAfter);
  }
}

// The pattern is written to FillStyle as soon as it changes and stays there after cancelling,
// whereas its entry among the stored colours needs OK.
TEST_F(SettingsDialogTest, TheFillPatternTakesEffectAtOnce) {
  Run([](TFormPagesDlg& dialog) {
    ColoursPage* colours = dialog.FindPage<ColoursPage>();
    colours->FProfMuster->setCurrentIndex(6);
    // Runs the handler by hand, so that the test does not depend on whether a change made by code
    // triggers it.
    colours->FProfMusterChange();
    dialog.BitBtn2->click();
  });
  EXPECT_EQ(Options.FillStyle, 6);
  EXPECT_EQ(Options.Colors[7], 0);  // stored only by OK
}

// ---- Symbol slots -----------------------------------------------------------------------

TEST(SymbolSlots, TagAndSlotMapBothWays) {
  // Indexed by tag; entry 0 is not used by the loop. Tag 1 belongs to slot 3 and tag 7 to slot 4,
  // for example, so the two numbers must not be used for each other.
  const int slotOfTag[9] = {0, 3, 1, 2, 5, 6, 7, 4, 8};
  for (int tag = 1; tag <= 8; ++tag) {
    EXPECT_EQ(SymbolSlotOfTag(tag), slotOfTag[tag]) << tag;
    EXPECT_EQ(SymbolTagOfSlot(slotOfTag[tag]), tag) << tag;
  }
  // Numbers outside 1 to 8 give 0, which means no slot and no tag.
  EXPECT_EQ(SymbolSlotOfTag(0), 0);
  EXPECT_EQ(SymbolTagOfSlot(9), 0);
}

// Follows one picture through the mapping: image 2 shows slot 1, which is entry 0 of the stored
// pictures. The number stored must not land in entry 1, where the image's own number would suggest
// it.
TEST_F(SettingsDialogTest, ChoosingAPictureStoresItsNumberInTheSlotOfThePicture) {
  Run([&](TFormPagesDlg& dialog) {
    LegendPage* legend = dialog.FindPage<LegendPage>();
    legend->ImageMouseDown(2);  // Image2 shows slot 1
    EXPECT_EQ(legend->ComboBox1->count(), 42);
    // Picture numbers start at 1 and list positions at 0, hence the difference of one. Choosing
    // position 19 accordingly stores 20.
    EXPECT_EQ(legend->ComboBox1->currentIndex(), Options.SymbolPictures[0] - 1);
    legend->ComboBox1Choose(19);
    // The list is shown only for the choice and closes again once it is made.
    EXPECT_FALSE(legend->ComboBox1->isVisible());
    dialog.BitBtn1->click();
  });
  EXPECT_EQ(Options.SymbolPictures[0], 20);
  EXPECT_EQ(main_.waves, QList<int>({18}));
}

TEST_F(SettingsDialogTest, TheOverlayButtonShowsInTheExtendedModeOnly) {
  for (int mode : {0, 1, 2})
    Run(
        [&](TFormPagesDlg& dialog) {
          // Mode 1 is the extended mode; in 0 and 2 the button has to stay hidden.
          EXPECT_EQ(dialog.FindPage<LegendPage>()->btnTTQV->isHidden(), mode != 1) << mode;
          dialog.BitBtn2->click();
        },
        [&](TFormPagesDlg& dialog) { dialog.DialogMode = quint8(mode); });
}

}  // namespace
