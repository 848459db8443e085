/*
 * Tests the year page of the tour database window as the main window's commands open it, and the
 * reading of one day from a year file. A test usually stores its checks in onShow and then calls
 * RunOpener with a handler name; the fixture's show hook counts the opening and runs onShow while
 * the window is open. An ASSERT in there ends just the hook, so many tests also check a counter or
 * a captured value after RunOpener returns. The balloon test needs no window: it writes a year
 * file into the temporary stats folder and reads it back.
 */
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/tourdb/tour_database_opening.h"
#include "mainwindow/tourdb/year_balance_opening.h"
#include "mainwindow/view/crosshair.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "model/ui_services.h"
#include "platform/format_settings.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/balance/year_planner.h"
#include "tourdb/browser/log_view_page.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/year_balance_record.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <cstring>

#include <functional>
#include <optional>

namespace {

// Gives each test a temporary folder tree, fake dialogs, a fake main window and a hook on the tour
// database window. onShow must be assigned before RunOpener is called, because that is when it
// runs.
class YearBalanceOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    AllocateRecordingModel();
    guard_.emplace();
    Options.BaseFolder = dir_.path() + QLatin1Char('/');
    Options.DatasFolder = dir_.path() + QStringLiteral("/datas/");
    Options.StatsFolder = Options.DatasFolder + QStringLiteral("stats/");
    Options.WorkFolder = dir_.path() + QStringLiteral("/work/");
    ASSERT_TRUE(QDir().mkpath(Options.StatsFolder));
    const QString ini = dir_.filePath(QStringLiteral("settings.ini"));
    // The path is captured by value because the maker is called long after SetUp has returned.
    // Each call opens the same ini file in the temporary folder, so the settings go there.
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    // The program's own installation, as at start.
    InstallProgramWindows();
    TFormTourenDaten::SetShowHook([this](TFormTourenDaten& window) {
      ++shown;
      // A test may leave onShow empty, and calling an empty std::function would throw.
      if (onShow) onShow(window);
    });
  }
  // The show hook captures the fixture, so it has to go before the fixture does. The page
  // factories, the window factory, the record set opener and the year reader are global as well
  // and would otherwise carry over into the next test.
  void TearDown() override {
    TFormTourenDaten::SetShowHook(nullptr);
    for (TourDbPage page : AllTourDbPages()) TFormTourenDaten::SetPageFactory(page, nullptr);
    SetTourDbSettingsMaker(nullptr);
    SetWindowFactory(nullptr);
    SetRecordSetOpener({});
    SetYearBalanceReader({});
    guard_.reset();
    MakeFree();
  }

  // The cast gives null both when the page was not built and when another type stands in its
  // place, so callers check the result before using it.
  static TYearPage* YearPageOf(TFormTourenDaten& window) {
    return qobject_cast<TYearPage*>(window.Page(TourDbPage::Jahresbil));
  }

  QTemporaryDir dir_;
  FakeDialogService dialogs;
  FakeMainWindow main;
  int shown = 0;
  std::function<void(TFormTourenDaten&)> onShow;

 private:
  // Optional, so that its life runs from SetUp to TearDown and not from construction to
  // destruction of the fixture: it starts after AllocateRecordingModel and ends before MakeFree.
  std::optional<OptionsGuard> guard_;
};

}  // namespace

TEST_F(YearBalanceOpeningTest, YearRowsShowTheYearPageWithItsTab) {
  for (const char* handler : {"Jahresbilanz1Click", "Jahresbilanz2Click", "RxSpeedButton7Click"}) {
    // Set back for each handler, so that the 1 expected below means one opening per handler and
    // not a running total.
    shown = 0;
    // Shows that the hook really ran. Without it, a window that never opened would leave the
    // expectations inside the hook unchecked.
    bool checked = false;
    onShow = [&checked](TFormTourenDaten& window) {
      checked = true;
      EXPECT_TRUE(window.PageBuilt(TourDbPage::Jahresbil));
      EXPECT_EQ(window.ActivePage(), TourDbPage::Jahresbil);
      EXPECT_TRUE(window.TabVisible(TourDbPage::Jahresbil));
      TYearPage* page = YearPageOf(window);
      ASSERT_NE(page, nullptr);
      EXPECT_TRUE(page->isVisible());
      EXPECT_NE(window.findChild<QSpinBox*>(QStringLiteral("DateEdit1")), nullptr);
      EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("YearPlanner1")), nullptr);
    };
    ASSERT_TRUE(RunOpener(QString::fromLatin1(handler))) << handler;
    EXPECT_EQ(shown, 1) << handler;
    EXPECT_TRUE(checked) << handler;
  }
}

// The page closes the window while the show hook is still running. The result is therefore read
// inside the hook, where the window surely exists, and compared after the command has returned.
TEST_F(YearBalanceOpeningTest, ThePageClosesTheWindowWithItsResult) {
  int result = -1;
  onShow = [&result](TFormTourenDaten& window) {
    TYearPage* page = YearPageOf(window);
    ASSERT_NE(page, nullptr);
    page->CloseOk();
    EXPECT_FALSE(window.isVisible());
    result = window.result();
  };
  ASSERT_TRUE(RunOpener(QStringLiteral("Jahresbilanz1Click")));
  EXPECT_EQ(result, TYearPage::ResultOk);
}

// Calls the links directly, without key or wheel events, to check what the page connected to them.
// They are tested for being set first, since the steps below call them unconditionally.
TEST_F(YearBalanceOpeningTest, WindowKeysAndWheelStepTheShownYear) {
  onShow = [](TFormTourenDaten& window) {
    TYearPage* page = YearPageOf(window);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(window.Links.YearKey);
    ASSERT_TRUE(window.Links.YearWheel);
    ASSERT_TRUE(window.Links.YearHintClose);
    page->SetShownYear(2009);
    // The steps build on each other, starting from 2009: up to 2010, down to 2009 and 2008, the
    // wheel up to 2007 and down to 2008. The wheel thus runs against the keys: true goes back a
    // year, while YearUp goes forward. The double click ends at the clock's current year.
    const struct {
      std::function<void()> Do;
      int Year;
    } steps[] = {
        {[&window] { window.Links.YearKey(TourDbKeyAction::YearUp); }, 2010},
        {[&window] { window.Links.YearKey(TourDbKeyAction::YearDown); }, 2009},
        {[&window] { window.Links.YearKey(TourDbKeyAction::YearDown); }, 2008},
        {[&window] { window.Links.YearWheel(true); }, 2007},
        {[&window] { window.Links.YearWheel(false); }, 2008},
        {[&window] { window.Links.YearKey(TourDbKeyAction::YearDoubleClick); }, ClockToday().year()},
    };
    for (const auto& step : steps) {
      step.Do();
      EXPECT_EQ(page->ShownYear(), step.Year);
    }
    window.Links.YearHintClose();  // no hint open: nothing to do, no crash
  };
  ASSERT_TRUE(RunOpener(QStringLiteral("Jahresbilanz1Click")));
  EXPECT_EQ(shown, 1);
}

// As the user steps it: the wheel turned up shows the year before, down the
// year after, and "+" / "-" step up and down; each step plays the slide
// sound once.
TEST_F(YearBalanceOpeningTest, EachYearStepByWheelOrKeyPlaysOneSlideSound) {
  // Notes the number of each sound and plays nothing. It lives on the stack of this test while the
  // program holds a pointer to it, so the sink is set back to null before the test ends.
  struct CountingSounds : SoundSink {
    void Play(int number, const QString&, bool) override { played << number; }
    QList<int> played;
  } sounds;
  SetSoundSink(&sounds);
  Options.SoundsEnabled = true;
  Options.MouseWheel = true;
  onShow = [&sounds](TFormTourenDaten& window) {
    TYearPage* page = YearPageOf(window);
    ASSERT_NE(page, nullptr);
    page->SetShownYear(2009);
    // The events go to the planner inside the page, so they take the way a user's input takes,
    // through the window's own handling. The previous test skips that part.
    QWidget* target = page->YearPlanner1;
    const struct {
      std::function<void()> Do;
      int Year;
    } steps[] = {
        {[target] {
           const QPointF at(10, 10);
           // An angle delta of 120 is one notch of a usual wheel, positive when turned away from
           // the user. sendEvent returns after the event was handled, so the year can be checked
           // at once.
           QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
           QApplication::sendEvent(target, &wheel);
         },
         2008},
        {[target] {
           const QPointF at(10, 10);
           QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
           QApplication::sendEvent(target, &wheel);
         },
         2009},
        {[target] { QTest::keyClick(target, Qt::Key_Plus); }, 2010},
        {[target] { QTest::keyClick(target, Qt::Key_Minus); }, 2009},
    };
    for (const auto& step : steps) {
      // Emptied before each step, so the count belongs to this step alone; without this the second
      // step would already count two. Sounds with other numbers do not disturb the check.
      sounds.played.clear();
      step.Do();
      EXPECT_EQ(page->ShownYear(), step.Year);
      EXPECT_EQ(sounds.played.count(9), 1) << step.Year;
    }
  };
  ASSERT_TRUE(RunOpener(QStringLiteral("Jahresbilanz1Click")));
  SetSoundSink(nullptr);
}

// Covers three ways through the hook: a changed recording with Cancel stops the load, with No lets
// it go on, and an unchanged recording lets it go on without asking. The hook's result says
// whether loading may continue.
TEST_F(YearBalanceOpeningTest, LoadsFromThePlannerAskTheSaveQuestion) {
  onShow = [this](TFormTourenDaten& window) {
    TYearPage* page = YearPageOf(window);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->Hooks.SaveQuestion);
    Options.RecordingLoaded = true;
    Options.Modified = true;
    Options.ProfileFileName = QStringLiteral("Heute.kvq");
    dialogs.questions.clear();
    EXPECT_FALSE(page->Hooks.SaveQuestion());  // the fake answers Cancel
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].text.contains(QStringLiteral("Heute.kvq")));
    dialogs.answers.enqueue(DialogAnswer::No);
    EXPECT_TRUE(page->Hooks.SaveQuestion());
    Options.Modified = false;
    // The earlier questions are dropped, so an empty list below can only mean that the last call
    // asked nothing.
    dialogs.questions.clear();
    EXPECT_TRUE(page->Hooks.SaveQuestion());
    EXPECT_TRUE(dialogs.questions.isEmpty());
  };
  ASSERT_TRUE(RunOpener(QStringLiteral("Jahresbilanz2Click")));
  EXPECT_EQ(shown, 1);
}

// ---- The Shift-click balloon's reading of the year file ------------------------------

TEST_F(YearBalanceOpeningTest, TheBalloonReadsTheDayFromTheYearFile) {
  // The record's arrays count months and days from 0, while YearSlotIndex and ReadYearBalanceFile
  // count from 1. So indexes 1 and 6 are the 7th of February.
  TYearBalanceType record = NewYearBalance();
  const int m = 1, d = 6;  // 7 February
  record.Distance[m][d] = 42.25f;
  record.Duration[m][d] = QStringLiteral("1:45:00");
  record.AvgSpeed[m][d] = 24.0f;
  record.Ascent[m][d] = 380;
  record.AvgHeartRate[m][d] = 131;
  record.Weight[m][d] = 71.5f;
  record.RestingHeartRate[m][d] = 48;
  record.Temperature[m][d] = 3.5f;
  record.Weather[m][d] = 2;
  record.Mood[m][d] = 1;
  record.Distance[m][d + 1] = 99.0f;  // the next day must not leak in
  const QByteArray bytes = EncodeYearBalance(record);
  ASSERT_EQ(bytes.size(), YearBalanceFileSize);
  // The distance of the day lies where the layout says.
  const int slot = YearSlotIndex(2, 7);
  // Each month takes 31 slots whatever its length: (2 - 1) * 31 + (7 - 1) = 37. With four bytes
  // per float, the distance of that day begins 148 bytes into its block.
  ASSERT_EQ(slot, 37);
  float stored = 0;
  // Copied and not read through a float pointer, because the position in the byte array need not
  // be aligned for a float.
  memcpy(&stored, bytes.constData() + YearBalanceOffset::Distance + slot * 4, 4);
  ASSERT_FLOAT_EQ(stored, 42.25f);
  {
    // The block ends the life of the file object, which closes it and writes out its buffer before
    // the day is read back by name.
    QFile file(Options.StatsFolder + QStringLiteral("B2019.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  Options.YearBalanceFile = QStringLiteral("B2019.dat");

  YearBalanceDay entry;
  ASSERT_TRUE(ReadYearBalanceFile(QStringLiteral("B2019.dat"), 2, 7, entry));
  // The decimal values here have exact binary forms, so widening the stored floats to double loses
  // nothing and the strict comparison holds.
  EXPECT_DOUBLE_EQ(entry.Km, 42.25);
  EXPECT_EQ(entry.Duration, QStringLiteral("1:45:00"));
  EXPECT_DOUBLE_EQ(entry.AvgSpeed, 24.0);
  EXPECT_EQ(entry.Ascent, 380);
  EXPECT_EQ(entry.AvgHeartRate, 131);
  EXPECT_DOUBLE_EQ(entry.Weight, 71.5);
  EXPECT_EQ(entry.RestingHeartRate, 48);
  EXPECT_DOUBLE_EQ(entry.Temperature, 3.5);
  EXPECT_EQ(entry.Weather, 2);
  EXPECT_EQ(entry.Mood, 1);

  // An empty day of a read file is shown with the empty values.
  const DecimalPointGuard comma(QLatin1Char(','));
  YearBalanceDay empty;
  ASSERT_TRUE(ReadYearBalanceFile(QStringLiteral("B2019.dat"), 3, 1, empty));
  EXPECT_DOUBLE_EQ(empty.Km, 0.0);
  EXPECT_DOUBLE_EQ(empty.Temperature, -40.0);
  EXPECT_EQ(empty.Weather, 10);
  // Weight and pulse of an empty day appear as zero, while temperature -40 and weather 10 are
  // shown as "n.a.". The "0,0" depends on the comma guard set above, and the date is padded to two
  // digits.
  EXPECT_EQ(YearBalanceBalloonText(3, 1, 3, QStringLiteral("2019"), empty),
            QStringLiteral("Datum: 01.03.2019@--------@Gewicht: 0,0 kg@Ruhepuls: 0 P/Min@Temperatur: n.a.°C@"
                           "Wetter: n.a.@Stimmung: n.a."));

  // No day outside the year, no file of the hiking kind.
  for (const auto& c : {std::pair{0, 1}, std::pair{13, 1}, std::pair{2, 0}, std::pair{2, 32}}) {
    // The pairs lie just outside the ranges of 1 to 12 for the month and 1 to 31 for the day. Each
    // must be refused, since a slot computed from it would belong to another day or lie outside
    // the table.
    YearBalanceDay none;
    EXPECT_FALSE(ReadYearBalanceFile(QStringLiteral("B2019.dat"), c.first, c.second, none))
        << c.first << "." << c.second;
  }
  YearBalanceDay hiking;
  EXPECT_FALSE(ReadYearBalanceFile(QStringLiteral("W2019.dat"), 2, 7, hiking));
  EXPECT_EQ(QFile(Options.StatsFolder + QStringLiteral("B2019.dat")).size(), YearBalanceFileSize);
}

TEST_F(YearBalanceOpeningTest, ATourLoadedFromThePlannerBecomesTheBrowsedRow) {
  std::optional<qint32> position;
  onShow = [&position](TFormTourenDaten& window) {
    TYearPage* page = YearPageOf(window);
    auto* log = dynamic_cast<TLogViewPage*>(window.Page(TourDbPage::Logview));
    // Leaves quietly when a part is absent; position then stays empty, and the check after
    // RunOpener fails instead of a null pointer being used here.
    if (!page || !log || !page->Hooks.SelectLogRow) return;
    QTableWidget& grid = *log->Loggrid;
    grid.setRowCount(3);
    for (int row = 0; row < 3; ++row) {
      // The table takes ownership of the items. Rows 0 to 2 get the files Tour0 to Tour2 and the
      // running numbers 1 to 3, so Tour2 is found in row 2 with running number 3.
      grid.setItem(row, LogFile, new QTableWidgetItem(QStringLiteral("Tour%1.kvq").arg(row)));
      grid.setItem(row, LogRunning, new QTableWidgetItem(QString::number(row + 1)));
    }
    page->Hooks.SelectLogRow(QStringLiteral("Tour2.kvq"));
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_TRUE(window.State.KeepBrowserPosition);
    position = window.State.BrowserPosition;
  };
  ASSERT_TRUE(RunOpener(QStringLiteral("Jahresbilanz1Click")));
  ASSERT_TRUE(position.has_value());
  EXPECT_EQ(*position, 4);  // running number 3 + 1
}

// Return in a box of the page goes on to the next control (the window's key
// filter), "+" steps the year; both as before.
TEST_F(YearBalanceOpeningTest, ReturnMovesOnAndPlusStepsTheYearOutsideAnEditor) {
  onShow = [](TFormTourenDaten& window) {
    TYearPage* page = YearPageOf(window);
    ASSERT_NE(page, nullptr);
    page->SetShownYear(2009);
    QApplication::setActiveWindow(&window);
    auto* year = window.findChild<QSpinBox*>(QStringLiteral("DateEdit1"));
    ASSERT_NE(year, nullptr);
    year->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(window.focusWidget()->window(), &window);
    // The key is sent to whichever widget holds the focus after setFocus, without assuming that it
    // is the spin box itself. Return must then leave another widget focused.
    QWidget* before = window.focusWidget();
    QTest::keyClick(before, Qt::Key_Return);
    EXPECT_NE(window.focusWidget(), before);
    // Sent to the planner and not to the year box, because "+" is meant to step the year when no
    // editor is taking the typing.
    QTest::keyClick(page->YearPlanner1, Qt::Key_Plus);
    EXPECT_EQ(page->ShownYear(), 2010);
  };
  ASSERT_TRUE(RunOpener(QStringLiteral("Jahresbilanz1Click")));
  EXPECT_EQ(shown, 1);
}

// The legend's limit editor keeps the keys the window would take: Return and
// keypad Enter take the typed limit and open the next panel, Shift+Return
// goes back, and "+" neither steps the year nor reaches the box.
TEST_F(YearBalanceOpeningTest, TheLegendEditorTakesEnterAndItsOwnKeys) {
  Options.CalendarMode = 2;  // km
  // With mode 2 the panels use the leading limits 49, 99, 149 and 199. The later numbers just fill
  // the array here and are not touched by the steps.
  Options.YearPlannerThresholds = {49, 99, 149, 199, 20, 25, 28, 32, 199, 499, 999, 1999};
  onShow = [](TFormTourenDaten& window) {
    TYearPage* page = YearPageOf(window);
    ASSERT_NE(page, nullptr);
    page->SetMode(2);
    page->SetShownYear(2009);
    QApplication::setActiveWindow(&window);
    // Panels counts from 0 and LegendEditorNumber from 1, so a click on Panels[1] opens the editor
    // as number 2.
    QTest::mouseClick(page->Panels[1], Qt::LeftButton);
    ASSERT_NE(page->LegendEditor, nullptr);
    ASSERT_TRUE(page->LegendEditor->isVisible());
    ASSERT_EQ(page->LegendEditorNumber(), 2);
    const struct {
      const char* Typed;
      Qt::Key Key;
      Qt::KeyboardModifiers Modifiers;
      int Limit;      // index into the km limits
      int Value;      // the limit afterwards
      // The steps follow on from each other. Panel 2 goes from 99 to 120 and opens 3; there "1+60"
      // loses its plus, so 149 becomes 160 and 4 opens; on panel 4 the limit stays 199 and
      // Shift+Return leads back to 3.
      int NextPanel;  // the editor's panel afterwards
    } steps[] = {
        {"120", Qt::Key_Return, Qt::NoModifier, 1, 120, 3},
        {"1+60", Qt::Key_Enter, Qt::KeypadModifier, 2, 160, 4},
        {"777", Qt::Key_Return, Qt::ShiftModifier, 3, 199, 3},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.Typed);
      QLineEdit* editor = page->LegendEditor;
      // The old limit is selected so that the typed digits replace it and are not added to it.
      editor->selectAll();
      QTest::keyClicks(editor, QString::fromLatin1(step.Typed));
      // Checked between typing and confirming, so a "+" that slipped through to the window would
      // show here as 2010.
      EXPECT_EQ(page->ShownYear(), 2009);
      QTest::keyClick(editor, step.Key, step.Modifiers);
      // The test tool's Shift release still carries Shift; a plain key lets
      // it go for the tests after this one.
      if (step.Modifiers & Qt::ShiftModifier) QTest::keyClick(editor, Qt::Key_Shift);
      EXPECT_EQ(Options.YearPlannerThresholds[step.Limit], step.Value);
      EXPECT_TRUE(editor->isVisible());
      EXPECT_EQ(page->LegendEditorNumber(), step.NextPanel);
      EXPECT_EQ(editor->parentWidget(), page->Panels[step.NextPanel - 1]);
    }
    // A panel's range begins one above the limit before it: 49 + 1 = 50 up to the new 120, and
    // then 121 up to the new 160. Changing one limit therefore alters two captions.
    EXPECT_EQ(page->Panels[1]->text(), QStringLiteral("50 - 120"));
    EXPECT_EQ(page->Panels[2]->text(), QStringLiteral("121 - 160"));
  };
  ASSERT_TRUE(RunOpener(QStringLiteral("Jahresbilanz1Click")));
  EXPECT_EQ(shown, 1);
}
