// The option dialogs of the fixed kilometre axis, the merge and the photo
// series, driven through their controls, and their openers.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/import/new_and_combine_commands.h"
#include "mainwindow/view/view_paging.h"
#include "model/concatenate_merge.h"
#include "model/make_free.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "platform/registry_store.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "ui/smalldialogs/form_fixed_axis.h"
#include "ui/smalldialogs/form_merge_options.h"
#include "ui/smalldialogs/form_photo_series.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// sendEvent delivers synchronously and straight to the target, whichever widget has the focus, so
// the dialog's handlers have finished when this returns. It does not take ownership, which is why
// the events can live on the stack.
void Key(QWidget* target, int key, Qt::KeyboardModifiers keys = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, keys, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, keys, text);
  QApplication::sendEvent(target, &release);
}

// Qt's key codes for digits and Latin letters equal their upper-case character codes, so 'x' is
// sent as Key_X while the text keeps the lower-case letter a line edit would insert.
void Type(QWidget* target, const QString& text) {
  for (const QChar c : text)
    Key(target, c == QLatin1Char(',') ? Qt::Key_Comma : int(c.toUpper().unicode()), {}, QString(c));
}

// Each test gets its own option guard and has to install its own show hook; the dialogs are driven
// from inside that hook while ShowModal runs.
class OptionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The guard must exist before the lines below change any global setting.
    settings_.emplace();
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    Options.SoundsEnabled = false;
  }
  // The hooks are static and often capture a test's locals by reference. One left installed would
  // run in a later test's dialog with references to variables that are gone.
  void TearDown() override {
    TFormFixedAxis::SetShowHook({});
    TFormMergeZeitV::SetShowHook({});
    TFormPShots::SetShowHook({});
    settings_.reset();
  }

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

// ---- Fixed kilometre axis ------------------------------------------------------------

TEST(FixedAxisRuleTest, TypedLengthsInWholeKilometres) {
  // Fractions round to the nearest kilometre with the half going up: "0,5" gives 1 and "0,4" gives
  // 0. Text that is not a number gives 0, and so does "12.6", since the point is not taken as a
  // decimal sign here. Surrounding blanks are ignored.
  const struct {
    const char* text;
    int km;
  } cases[] = {{"12,6", 13}, {"12,4", 12}, {"20", 20},  {"0,5", 1},  {"0,4", 0},
               {"abc", 0},   {"", 0},      {"12.6", 0}, {" 75 ", 75}};
  for (const auto& c : cases) EXPECT_EQ(TFormFixedAxis::AxisKmFromText(QString::fromLatin1(c.text)), c.km) << c.text;
}

TEST_F(OptionDialogTest, FixedAxisDialogTakesTypedDigitsAndComma) {
  // In "1x5,a" the letters are dropped as they are typed, which leaves "15,"; the trailing comma
  // still reads as 15. "q" leaves the box empty, and Enter then closes with OK and a length of 0.
  const struct {
    const char* typed;
    const char* shown;  // what the box holds after typing
    bool keepEnd;
    int km;
  } cases[] = {{"12,6", "12,6", true, 13}, {"1x5,a", "15,", false, 15}, {"q", "", false, 0}};
  for (const auto& c : cases) {
    // Cleared for each row, so that the bit tested at the end can only come from this row's check
    // box.
    Options.ProfileOptions = 0;
    int result = -1;
    TFormFixedAxis dialog;
    TFormFixedAxis::SetShowHook([&](TFormFixedAxis& shown) {
      // Empties the box first, so that the expected text holds the typed characters alone.
      shown.ComboBox1->setEditText(QString());
      Type(shown.ComboBox1->lineEdit(), QString::fromLatin1(c.typed));
      EXPECT_EQ(shown.ComboBox1->currentText(), QString::fromLatin1(c.shown));
      shown.chkEndH->setChecked(c.keepEnd);
      Key(shown.ComboBox1->lineEdit(), Qt::Key_Return);  // Enter runs OK
    });
    result = dialog.ShowModal();
    EXPECT_EQ(result, TFormFixedAxis::ResultOk) << c.typed;
    EXPECT_EQ(dialog.AxisKm, c.km) << c.typed;
    EXPECT_EQ(BitIsSet(Options.ProfileOptions, 1), c.keepEnd);
  }
}

TEST_F(OptionDialogTest, FixedAxisDialogShowsThePresetAndTellsItsButtons) {
  // The value 2 is bit 1, the same bit the previous test reads back; here it has to arrive as a
  // ticked check box.
  Options.ProfileOptions = 2;
  const struct {
    // The cancel button and Escape share result 2, while EndFixButton has its own, 3. None of the
    // three may change the preset length of 25.
    const char* button;
    int result;
  } cases[] = {{"CancelButton", 2}, {"EndFixButton", 3}, {"Escape", 2}};
  for (const auto& c : cases) {
    TFormFixedAxis dialog;
    dialog.AxisKm = 25;
    TFormFixedAxis::SetShowHook([&](TFormFixedAxis& shown) {
      EXPECT_EQ(shown.ComboBox1->currentText(), QStringLiteral("25"));
      EXPECT_TRUE(shown.chkEndH->isChecked());
      if (QLatin1String(c.button) == QLatin1String("Escape"))
        Key(shown.ComboBox1->lineEdit(), Qt::Key_Escape);
      else
        shown.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
    });
    EXPECT_EQ(dialog.ShowModal(), c.result) << c.button;
    EXPECT_EQ(dialog.AxisKm, 25);
  }
}

// A loaded recording of 100 km and the registry in memory, for the
// fixed-axis command.
struct HundredKmRecording {
  HundredKmRecording() {
    AllocateRecordingModel();
    // The factory keeps its own shared pointer to the data, so each store it makes works on the
    // same contents. What a command writes can be read back after its store is gone.
    SetRegistryStoreFactory([data = registry] { return std::make_unique<MemoryRegistryStore>(data); });
    // Samples 0 to 1000 at 0.1 km each put the last one at 100 km, matching the total set below.
    LastSample = 1000;
    for (int k = 0; k <= LastSample; ++k) Recording->Distance[k] = 0.1 * k;
    RecordingInfo->Distance = 100;
    Options.RecordingLoaded = true;
  }
  // The factory is removed here too, because it is global and would otherwise serve this data to
  // later tests.
  ~HundredKmRecording() {
    SetRegistryStoreFactory({});
    MakeFree();
  }
  std::shared_ptr<MemoryRegistryData> registry = std::make_shared<MemoryRegistryData>();
};

TEST_F(OptionDialogTest, FixedAxisCommandUsesTheDialog) {
  // Declared outside the inner block, so the recording exists before the form is built and is
  // freed only after the form is destroyed.
  HundredKmRecording loaded;
  {
    TFormTrailvex form;
    // Captured by reference: changing it below gives the second run other text through the same
    // hook.
    QString typed = QStringLiteral("25");
    TFormFixedAxis::SetShowHook([&](TFormFixedAxis& shown) {
      shown.ComboBox1->setEditText(typed);
      shown.OkButton->click();
    });
    FixKmAxis(form);
    EXPECT_EQ(form.FixedAxisKm, 25);
    EXPECT_EQ(form.Speedbar2->text(), QStringLiteral("1/5"));
    EXPECT_DOUBLE_EQ(Options.ViewEnd, 25);

    // No number: the length 0 releases the button and keeps the axis.
    typed = QStringLiteral("viel");
    FixKmAxis(form);
    EXPECT_FALSE(form.IsCommandChecked(QStringLiteral("SpeedItem17")));
    EXPECT_EQ(form.FixedAxisKm, 25);
  }
}

// Typed as a user types, into the focus widget: the length applied and
// stored is the one typed, not an item it begins.
TEST_F(OptionDialogTest, FixedAxisCommandAppliesAndStoresTheTypedLength) {
  HundredKmRecording loaded;
  {
    TFormTrailvex form;
    TFormFixedAxis::SetShowHook([&](TFormFixedAxis& shown) {
      // focusWidget() returns null while no window of the application is active, so the key clicks
      // have to wait for activation. A failed ASSERT here leaves only the hook, not the test.
      shown.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    FixKmAxis(form);
    EXPECT_EQ(form.FixedAxisKm, 5);
    EXPECT_DOUBLE_EQ(Options.ViewEnd, 5);
    // A second store over the shared data reads what the command saved, which is the length as
    // text.
    MemoryRegistryStore store(loaded.registry);
    ASSERT_TRUE(store.OpenKey(QString::fromLatin1(kMainSettingsKey), false));
    EXPECT_EQ(store.ReadString(QStringLiteral("FKM")), QStringLiteral("5"));
    store.CloseKey();
  }
}

// ---- Merge --------------------------------------------------------------------------------

TEST_F(OptionDialogTest, MergeDialogChannelsAndAutomaticExcludeEachOther) {
  TFormMergeZeitV dialog;
  EXPECT_TRUE(dialog.chkAuto->isChecked());
  dialog.chkPuls->setChecked(true);
  EXPECT_FALSE(dialog.chkAuto->isChecked());
  // A second series is ticked before Automatic goes back on, so the test shows that Automatic
  // clears more than one box.
  dialog.chkGPS->setChecked(true);
  dialog.chkAuto->setChecked(true);
  EXPECT_FALSE(dialog.chkPuls->isChecked());
  EXPECT_FALSE(dialog.chkGPS->isChecked());
}

TEST_F(OptionDialogTest, MergeDialogComputesTheChannelsHoweverItCloses) {
  // The channels are computed for each way of closing, even when nothing is to be merged; the
  // result alone tells them apart. Unlike the axis dialog, the cancel button returns 3 here and
  // Escape 2. With neither Automatic nor a series ticked, the channels are 0.
  const struct {
    const char* ticked;  // series boxes ticked, "" = none
    bool automatic;
    const char* close;
    int result;
    int channels;
  } cases[] = {
      {"", true, "Escape", 2, MergeChannel::Automatic},
      {"", false, "Escape", 2, 0},
      {"chkPuls chkAlt", false, "CancelButton", 3, MergeChannel::HeartRate | MergeChannel::Altitude},
      {"chkSpeed chkTemper chkCAD chkGPS", false, "OkButton", 1,
       MergeChannel::SpeedAndDistance | MergeChannel::Temperature | MergeChannel::Cadence | MergeChannel::TrackPoints},
  };
  for (const auto& c : cases) {
    TFormMergeZeitV dialog;
    TFormMergeZeitV::SetShowHook([&](TFormMergeZeitV& shown) {
      EXPECT_EQ(shown.edH->text(), QStringLiteral("00"));
      // Automatic has to be set before the series boxes, since ticking it afterwards would clear
      // them again.
      shown.chkAuto->setChecked(c.automatic);
      for (const QString& name : QString::fromLatin1(c.ticked).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        shown.findChild<QCheckBox*>(name)->setChecked(true);
      if (QLatin1String(c.close) == QLatin1String("Escape"))
        Key(shown.chkCAD, Qt::Key_Escape);
      else
        shown.findChild<QPushButton*>(QString::fromLatin1(c.close))->click();
    });
    EXPECT_EQ(dialog.ShowModal(), c.result) << c.close;
    EXPECT_EQ(dialog.MergeChannels, c.channels) << c.ticked;
  }
}

TEST_F(OptionDialogTest, MergeDialogEnterWalksAndTheOffsetReachesTheMerge) {
  AllocateRecordingModel();
  LastSample = 10;
  for (int k = 0; k <= LastSample; ++k) Recording->Seconds[k] = 10 * k;
  Options.RecordingLoaded = true;
  struct Merged {
    bool timeOfDay;
    std::int32_t offset;
    std::uint8_t channels;
  };
  // Empty means the merge was never called, which a plain struct of zeros could not show.
  std::optional<Merged> merged;
  ResetCombineOperations();
  // Stands in for the real merge and only records its arguments. The 1 it returns is what
  // MergeTours is expected to pass on below.
  CombineOps().MergeProfile = [&](const QString&, bool timeOfDay, std::int32_t offset, std::uint8_t channels) {
    merged = Merged{timeOfDay, offset, channels};
    return 1;
  };
  TFormMergeZeitV::SetShowHook([](TFormMergeZeitV& shown) {
    shown.edH->setFocus();
    // The field pads to two digits behind the sign, so -1 reads "-01".
    shown.edH->setValue(-1);
    EXPECT_EQ(shown.edH->text(), QStringLiteral("-01"));
    shown.edM->setValue(30);
    shown.edS->setValue(5);
    EXPECT_EQ(shown.edS->text(), QStringLiteral("05"));
    // Choosing riding time must reach the merge as timeOfDay false.
    shown.RidingTime->setChecked(true);
    // Ticking one series also switches Automatic off, which is why the merge is expected to get
    // the temperature channel alone.
    shown.chkTemper->setChecked(true);
    // Enter moves on instead of closing; Shift+Enter goes back.
    shown.chkTemper->setFocus();
    Key(shown.chkTemper, Qt::Key_Return);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.focusWidget(), shown.chkAlt);
    Key(shown.chkAlt, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(shown.focusWidget(), shown.chkTemper);
    shown.OkButton->click();
  });
  EXPECT_EQ(MergeTours(1, QStringLiteral("second.kvq")), 1);
  ASSERT_TRUE(merged.has_value());
  EXPECT_FALSE(merged->timeOfDay);
  // Only the first negative field carries the sign: -1 h 30 min 5 s.
  EXPECT_EQ(merged->offset, -3600 + 30 * 60 + 5);
  EXPECT_EQ(merged->channels, MergeChannel::Temperature);

  // Escape merges nothing.
  merged.reset();
  // The key goes to the dialog itself rather than to one of its fields.
  TFormMergeZeitV::SetShowHook([](TFormMergeZeitV& shown) { Key(&shown, Qt::Key_Escape); });
  EXPECT_EQ(MergeTours(1, QStringLiteral("second.kvq")), 0);
  EXPECT_FALSE(merged.has_value());
  // The replaced operation refers to the local variable above, so it must be put back before the
  // test ends.
  ResetCombineOperations();
  MakeFree();
}

// ---- Photo series ---------------------------------------------------------------------------

TEST_F(OptionDialogTest, PhotoSizeCaptionStandsOutOnlyOffTheChartSize) {
  // The chart size is the yardstick for the caption, so it is set before the dialog is built.
  Options.ChartHeight = 550;
  Options.ChartWidth = 800;
  TFormPShots dialog;
  EXPECT_EQ(dialog.FormatIndex(), 1);  // JPG
  // One pixel off in either direction is enough for bold, as 801 against 800 shows. The last row
  // repeats the first to prove that the caption turns plain again.
  const struct {
    int height, width;
    bool bold;
  } cases[] = {{550, 800, false}, {550, 801, true}, {300, 800, true}, {550, 800, false}};
  for (const auto& c : cases) {
    dialog.RxSpinEdit1->setValue(c.height);
    dialog.RxSpinEdit2->setValue(c.width);
    EXPECT_EQ(dialog.GroupBox1->font().bold(), c.bold) << c.height << "x" << c.width;
    // Qt hands a parent's font down to its children, so these checks make sure the bold stays on
    // the caption.
    EXPECT_FALSE(dialog.RxSpinEdit1->font().bold());
    EXPECT_FALSE(dialog.PreviewSizeButton->font().bold());
  }
}

TEST_F(OptionDialogTest, PhotoDialogPreviewSizeAndResult) {
  Options.ChartHeight = 153;
  Options.ChartWidth = 273;
  TFormPShots dialog;
  // 400 x 600 differs from the chart's 153 x 273, so the caption starts out bold. The button then
  // replaces both numbers, and the chart size is what the dialog must return.
  dialog.SetPictureSize(400, 600);
  dialog.SetFormatIndex(2);
  TFormPShots::SetShowHook([](TFormPShots& shown) {
    EXPECT_TRUE(shown.GroupBox1->font().bold());
    shown.PreviewSizeButton->click();
    EXPECT_FALSE(shown.GroupBox1->font().bold());  // the preview size is the chart's here
    shown.RxSpinEdit1->setFocus();
    Key(shown.RxSpinEdit1, Qt::Key_Return);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.focusWidget(), shown.RxSpinEdit2);  // Enter moved on
    shown.OkButton->click();
  });
  EXPECT_EQ(dialog.ShowModal(), TFormPShots::ResultOk);
  EXPECT_EQ(dialog.PictureHeight(), 153);
  EXPECT_EQ(dialog.PictureWidth(), 273);
  // The format chosen before showing survives the size change and OK.
  EXPECT_EQ(dialog.FormatIndex(), 2);
}
