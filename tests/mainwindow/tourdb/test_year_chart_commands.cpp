// The year chart commands of the main window: the tab bar and its menu, the
// main menu "Diagra&mm", the series switches, the year lists, stepping years
// and the day under the mouse.

#include "mainwindow/tourdb/year_chart_commands.h"

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/tourdb/balance_chart_drawing.h"
#include "mainwindow/view/crosshair.h"
#include "mainwindow/view/curve_commands.h"
#include "mainwindow/view/view_wheel.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/time_utils.h"
#include "support/fake_dialogs.h"
#include "support/logging_window_factory.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"
#include "tourdb/balance/chart_period_dialog.h"
#include "tourdb/store/year_balance_record.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include "support/test_paths.h"

namespace {

// ---- Pure rules -----------------------------------------------------------------------

class YearChartRulesTest : public ::testing::Test {
 protected:
  // A plain member is enough here: googletest builds a new fixture for each test, so the guard
  // exists before the test body writes to Options and is released after it.
  OptionsGuard guard_;
};

// Months and days come out differently: the month counts from 0 and the day from 1. With 31 slots
// to a month, slot 32 at x = 81 is month 1, day 1, and slot 372 at x = 421 is the 31st of
// December.
TEST_F(YearChartRulesTest, PosToDayOnTheWholeYear) {
  // 372 slots one pixel wide: slot = x - 49.
  Options.ChartWidth = 472;
  // The flat chart has 100 pixels of margins, so 472 - 100 = 372 pixels are left for 372 slots.
  // That makes one pixel a slot and lets the table below be read off directly.
  Options.YearChartWidth = 372;
  Options.YearChartFirstMonth = 1;
  Options.Profile3D = false;
  struct Case {
    int X;
    bool Ok;
    int Month, Day;
  };
  const Case cases[] = {
      {49, false, -7, -7},                        // slot 0
      {50, true, 0, 1},     {80, true, 0, 31},    // slot 31: month 0, day 31
      {81, true, 1, 1},                           // slot 32
      {111, true, 1, 31},   {421, true, 11, 31},  // slot 372
      {422, false, -7, -7},                       // slot 373
      {10, false, -7, -7},
  };
  for (const Case& c : cases) {
    // -7 can never be a result, so finding it again proves that a refused position leaves both
    // outputs untouched.
    int month = -7, day = -7;
    EXPECT_EQ(YearChartPosToDayOnTab(c.X, 1, month, day), c.Ok) << c.X;
    EXPECT_EQ(month, c.Month) << c.X;
    EXPECT_EQ(day, c.Day) << c.X;
  }
}

TEST_F(YearChartRulesTest, PosToDayRoundsHalvesToEvenAndKnowsThe3DMargins) {
  Options.YearChartFirstMonth = 1;
  Options.YearChartWidth = 372;
  Options.Profile3D = false;
  Options.ChartWidth = 100 + 744;  // two pixels a slot
  struct Case {
    int X;
    bool Ok;
    int Day;
  };
  // At two pixels a slot, x = 50, 52, 54 and 56 give 0.5, 1.5, 2.5 and 3.5, which round to 0, 2, 2
  // and 4. Rounding halves up would give 1, 2, 3 and 4. Slot 0 is no day, so x = 50 is refused.
  const Case cases[] = {{50, false, 0}, {52, true, 2}, {54, true, 2}, {56, true, 4}, {51, true, 1}};
  for (const Case& c : cases) {
    int month = -1, day = -1;
    EXPECT_EQ(YearChartPosToDayOnTab(c.X, 1, month, day), c.Ok) << c.X;
    if (c.Ok) EXPECT_EQ(day, c.Day) << c.X;
  }
  // 3D: margins 69 and 180 on tabs 1 and 3; tab 2 keeps the 2D geometry.
  Options.Profile3D = true;
  // In 3D the margins take 180 pixels, so again one pixel is left for each slot, and 69 + 32 lands
  // on slot 32, the first day of February.
  Options.ChartWidth = 180 + 372;
  int month = -1, day = -1;
  ASSERT_TRUE(YearChartPosToDayOnTab(69 + 32, 1, month, day));
  EXPECT_EQ(month, 1);
  EXPECT_EQ(day, 1);
  ASSERT_TRUE(YearChartPosToDayOnTab(69 + 32, 3, month, day));
  EXPECT_EQ(day, 1);
  ASSERT_TRUE(YearChartPosToDayOnTab(69 + 32, 2, month, day));  // (101 - 49) / (452 / 372) = 42.8
  EXPECT_EQ(month, 1);
  // 42.8 rounds to slot 43, and 43 - 31 leaves day 12 of the second month.
  EXPECT_EQ(day, 12);
}

// The end month is exclusive: 7 to 10 covers July, August and September, which is 3 * 31 = 93
// slots of four pixels. Slot 32 is the first day of the period's second month, and slot 94 is the
// first one past its end.
TEST_F(YearChartRulesTest, PosToDayOnAShortPeriod) {
  Options.Profile3D = false;
  Options.YearChartFirstMonth = 7;
  Options.YearChartEndMonth = 10;
  Options.YearChartWidth = 93;
  Options.ChartWidth = 100 + 93 * 4;
  int month = -1, day = -1;
  ASSERT_TRUE(YearChartPosToDayOnTab(49 + 4 * 32, 1, month, day));
  EXPECT_EQ(month, 7);  // August, counted from 0
  EXPECT_EQ(day, 1);
  EXPECT_FALSE(YearChartPosToDayOnTab(49 + 4 * 94, 1, month, day));
  Options.YearChartWidth = 0;  // no slots: no day, no division by zero
  EXPECT_FALSE(YearChartPosToDayOnTab(200, 1, month, day));
}

// Direction 0 goes a year forward, 1 a year back, and 2 keeps the year. The 2026 passed below
// plays the current year, so the results do not depend on the clock.
TEST_F(YearChartRulesTest, SteppedYearFileNames) {
  struct Case {
    const char* Name;
    int Direction;
    bool ThisYear, Hiking, Step;
    const char* Expected;
  };
  // Asking for this year overrides the direction: B2009 becomes B2026, not B2027. A name without a
  // readable number also falls back to 2026 but is then stepped, which gives B2027.
  const Case cases[] = {
      {"B2009.dat", 0, false, false, true, "B2010.dat"},
      {"B2009.dat", 1, false, false, true, "B2008.dat"},
      {"B2009.dat", 2, false, false, true, "B2009.dat"},
      {"B2009.dat", 0, false, true, true, "W2010.dat"},   // the letter follows the chart kind
      {"B2009.dat", 0, true, false, true, "B2026.dat"},   // this year
      {"Bxx09.dat", 0, false, false, true, "B2027.dat"},  // no number: this year, stepped
      {"", 0, false, false, false, "B2026.dat"},          // empty: this year, not stepped
  };
  for (const Case& c : cases)
    EXPECT_EQ(SteppedYearFileName(QLatin1String(c.Name), c.Direction, c.ThisYear, c.Hiking, 2026, c.Step),
              QLatin1String(c.Expected))
        << c.Name << " " << c.Direction;
}

TEST_F(YearChartRulesTest, VisibilityTablesAndGroups) {
  // The tables are lists of steps in which a name may come up more than once. Inserting in order
  // lets a later entry replace an earlier one, so the map holds the state after the whole list was
  // applied.
  auto final = [](const MenuVisibility& list) {
    QHash<QString, bool> map;
    for (const auto& [name, visible] : list) map.insert(name, visible);
    return map;
  };
  const auto tab0 = final(PopupMenu3Visibility(0));
  const auto tab2 = final(PopupMenu3Visibility(2));
  EXPECT_FALSE(tab0.value(QStringLiteral("Werteeinblenden1")));
  EXPECT_TRUE(tab0.value(QStringLiteral("N41")));
  EXPECT_FALSE(tab2.value(QStringLiteral("N41")));
  EXPECT_TRUE(tab2.value(QStringLiteral("Absolutverteilung1")));
  EXPECT_TRUE(tab2.value(QStringLiteral("N60")));
  // Any other tab: only the first step.
  const auto other = final(PopupMenu3Visibility(7));
  EXPECT_EQ(other.size(), 7);
  EXPECT_TRUE(other.value(QStringLiteral("Alle1")));
  EXPECT_FALSE(other.value(QStringLiteral("Absolutverteilung1")));
  EXPECT_EQ(final(DiagrammMenuVisibility(9)).size(), 3);
  EXPECT_TRUE(final(DiagrammMenuVisibility(3)).value(QStringLiteral("N44")));
  EXPECT_FALSE(final(DiagrammMenuVisibility(2)).value(QStringLiteral("N44")));

  EXPECT_EQ(YearChartSeriesGroup(1).size(), 5);
  EXPECT_EQ(YearChartSeriesGroup(3).size(), 5);
  // The comparison includes the order: group 2 is the series of tab 1 followed by those of tab 3.
  EXPECT_EQ(YearChartSeriesGroup(2), YearChartSeriesGroup(1) + YearChartSeriesGroup(3));
  EXPECT_TRUE(YearChartSeriesGroup(0).isEmpty());
  EXPECT_EQ(YearChartTwins().size(), 17);
}

// ---- The window -------------------------------------------------------------------------

class YearChartCommandsTest : public ::testing::Test {
 protected:
  // The options are fixed before the form is built, so it starts from known values. First month 1
  // with end month 13 is the whole year, as the end is exclusive, and 12 * 31 gives the width of
  // 372.
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    settings_.emplace();
    Options.StatsFolder = temp_.path() + QStringLiteral("/stats/");
    QDir().mkpath(Options.StatsFolder);
    SetMakerLibraryFolder(TestMakerLibraryDir());
    Options.YearBalanceFile = QStringLiteral("B2009.dat");
    Options.YearBalanceFile2.clear();
    Options.YearCompareMode = false;
    Options.YearBalanceHiking = false;
    Options.ChartCumulative = false;
    Options.Profile3D = false;
    Options.MenuYearListsFilled = false;
    Options.PopupYearListsFilled = false;
    Options.SoundsEnabled = false;
    Options.ChartWidth = 800;
    Options.ChartHeight = 550;
    Options.YearChartFirstMonth = 1;
    Options.YearChartEndMonth = 13;
    Options.YearChartWidth = 372;
    form_ = std::make_unique<TFormTrailvex>();
    form_->MakeBitMap();
  }
  // An open popup belongs to the form, so it is closed before the form goes. The dialog hook, the
  // scaling dialog and the day lookup are global and are emptied, so the next test does not meet
  // them.
  void TearDown() override {
    if (QMenu* popup = form_->Surface(QStringLiteral("PopupMenu3"))) popup->close();
    form_.reset();
    TChartSkalierung::SetShowHook({});
    CurveDialogs().ChartScaling = {};
    SetYearChartPosToDay({});
    SetMakerLibraryFolder(QString());
    settings_.reset();
  }

  // Writes the record under the given name into the stats folder. The file is closed when the
  // function returns, so a chart drawn or a year stepped afterwards finds it complete.
  void Put(const QString& name, const TYearBalanceType& record) {
    QFile f(Options.StatsFolder + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EncodeYearBalance(record));
  }
  // Writes a year with three tours in May, as month index 4 is the fifth month. Day indexes 3, 9
  // and 20 are the 4th, 10th and 21st, with distances of 43, 49 and 60 and ascents of 330, 390 and
  // 500.
  void PutTours(const QString& name) {
    TYearBalanceType r = NewYearBalance();
    for (int day : {3, 9, 20}) {
      r.ProfileName[4][day] = QStringLiteral("Tour%1").arg(day);
      r.Distance[4][day] = 40.0f + day;
      r.Ascent[4][day] = 300 + 10 * day;
      r.AvgHeartRate[4][day] = 140;
      r.AvgSpeed[4][day] = 24.5f;
      r.Duration[4][day] = QStringLiteral("02:00:00");
      r.Weight[4][day] = 72.5f;
      r.RestingHeartRate[4][day] = 48;
      r.Temperature[4][day] = 18;
    }
    Put(name, r);
  }
  // Changes the tab without its signal, so the form's reaction to a tab change does not run and
  // sets off no redraw. Tests that need this reaction call setCurrentIndex themselves.
  void ShowTab(int tab) {
    const QSignalBlocker quiet(form_->TabSet1);
    form_->TabSet1->setCurrentIndex(tab);
  }
  bool Checked(const char* name) const { return form_->IsCommandChecked(QLatin1String(name)); }
  // Separators of the popup such as N41 may not be commands, so the menu's children are searched
  // as well. A name found in neither place counts as hidden, so check the spelling when expecting
  // false.
  bool Visible(const char* name) const {
    QAction* action = form_->Command(QLatin1String(name));
    if (!action)
      if (QMenu* popup = form_->Surface(QStringLiteral("PopupMenu3")))
        action = popup->findChild<QAction*>(QLatin1String(name));
    return action && action->isVisible();
  }
  QMenu* Submenu(const char* name) const {
    QAction* action = form_->Command(QLatin1String(name));
    return action ? action->menu() : nullptr;
  }
  // Finds a year by the data of its item and not by its caption, so changes to the text do not
  // matter. Gives null when the submenu or the year is absent.
  QAction* YearItem(const char* parent, const QString& stem) const {
    QMenu* menu = Submenu(parent);
    if (!menu) return nullptr;
    for (QAction* item : menu->actions())
      if (item->data().toString() == stem) return item;
    return nullptr;
  }
  // True when a redraw ran since the last call.
  bool Redrawn() {
    // Reading also clears the flag. Tests therefore call this without using the result to discard
    // earlier redraws, before the step they want to observe.
    const bool redrawn = form_->ProfileRedrawn;
    form_->ProfileRedrawn = false;
    return redrawn;
  }

  QTemporaryDir temp_;
  std::optional<OptionsGuard> settings_;
  FakeDialogService dialogs_;
  std::unique_ptr<TFormTrailvex> form_;
};

TEST_F(YearChartCommandsTest, SwitchesStartAsDesignedAnd3DFollowsTheSetting) {
  for (const char* item : {"AVT1", "AVP1", "Kilometer1", "hm1", "Zeit1", "Gewicht1", "Ruhepuls1", "Temperatur1",
                           "Wetter1", "Stimmung1", "AV1", "OvertrainedMarker1"})
    EXPECT_TRUE(Checked(item)) << item;
  for (const char* item : {"D1", "Werteeinblenden1", "Alle1", "Vergleichsmodus1", "Absolutverteilung1"})
    EXPECT_FALSE(Checked(item)) << item;
  for (const char* handler : {"Diagramme1Click", "JahrwaehlenClick", "Vergleich1Click", "AVT1Click", "D1Click",
                              "Alle1Click", "Werteeinblenden1Click", "Jahresplaneranspringen1Click",
                              "Absolutverteilung2Click", "OvertrainedMarker2Click", "AVTempo1Click"})
    EXPECT_TRUE(form_->IsHandlerBound(QLatin1String(handler))) << handler;

  // A stored "3D" ticks the 3D items from the start.
  Options.Profile3D = true;
  Options.ChartCumulative = true;
  // Carries the stored options over to the check marks. D1 and DDiagramm1 are the same switch in
  // two menus, so both have to end up ticked.
  ApplyYearChartSettings(*form_);
  EXPECT_TRUE(Checked("D1"));
  EXPECT_TRUE(Checked("DDiagramm1"));
  EXPECT_TRUE(Checked("Absolutverteilung1"));
  // The first click on a chart tab turns 3D off.
  ShowTab(1);
  form_->Command(QStringLiteral("D1"))->trigger();
  EXPECT_FALSE(Checked("D1"));
  EXPECT_FALSE(Options.Profile3D);
  EXPECT_TRUE(Redrawn());
  form_->Command(QStringLiteral("DDiagramm1"))->trigger();  // the main-menu twin
  EXPECT_TRUE(Checked("D1"));
  EXPECT_TRUE(Options.Profile3D);
}

TEST_F(YearChartCommandsTest, D1OnTheProfileTabIsTheProfiles3D) {
  ShowTab(0);
  int profile3D = 0;
  // Puts a counter in place of the profile's own 3D handler. On tab 0 the click must be passed on
  // to it once, leaving the chart's tick and Options.Profile3D as they were.
  form_->RegisterHandler(QStringLiteral("N3DProfil1Click"), [&profile3D](QAction*) { ++profile3D; });
  form_->Command(QStringLiteral("D1"))->trigger();
  EXPECT_EQ(profile3D, 1);
  EXPECT_FALSE(Checked("D1"));
  EXPECT_FALSE(Options.Profile3D);
}

TEST_F(YearChartCommandsTest, SeriesTogglesAndShiftSolo) {
  ShowTab(1);
  // Unticked by hand first, because it starts ticked: only then does it show that the Shift click
  // leaves the marker alone and does not switch it on.
  form_->CheckCommand(QStringLiteral("OvertrainedMarker1"), false);
  // Called directly because triggering an action offers no way to pass the Shift key. Shift
  // unticks the group of the current tab and leaves the clicked series as the one that is ticked.
  SeriesToggle(*form_, form_->Command(QStringLiteral("Zeit1")), QStringLiteral("Zeit1"), Qt::ShiftModifier);
  for (const char* item : {"AVT1", "AVP1", "Kilometer1", "hm1"}) EXPECT_FALSE(Checked(item)) << item;
  EXPECT_TRUE(Checked("Zeit1"));
  EXPECT_FALSE(Checked("OvertrainedMarker1"));  // the marker keeps its state
  EXPECT_TRUE(Checked("Gewicht1"));             // another tab's group stays
  EXPECT_TRUE(Redrawn());

  // Without Shift: one click, one turn, from the popup item or its twin.
  form_->Command(QStringLiteral("AVT1"))->trigger();
  EXPECT_TRUE(Checked("AVT1"));
  // The twin in the main menu acts on the popup item: the Shift click had cleared AVT1, the click
  // before this one ticked it, and this one clears it again. Kilometer2 likewise turns Kilometer1
  // back on.
  form_->Command(QStringLiteral("AvTemperarzur1"))->trigger();
  EXPECT_FALSE(Checked("AVT1"));
  form_->Command(QStringLiteral("Kilometer2"))->trigger();
  EXPECT_TRUE(Checked("Kilometer1"));
  form_->Command(QStringLiteral("AVTempo1"))->trigger();
  EXPECT_FALSE(Checked("AV1"));
  form_->Command(QStringLiteral("OvertrainedMarker1"))->trigger();
  EXPECT_TRUE(Checked("OvertrainedMarker1"));

  // Shift on tab 3 clears the day chart's group.
  ShowTab(3);
  // The name alone is enough to find the series; no action is passed in this call.
  SeriesToggle(*form_, nullptr, QStringLiteral("Wetter1"), Qt::ShiftModifier);
  for (const char* item : {"Gewicht1", "Ruhepuls1", "Temperatur1", "Stimmung1"}) EXPECT_FALSE(Checked(item)) << item;
  EXPECT_TRUE(Checked("Wetter1"));
  EXPECT_TRUE(Checked("Kilometer1"));
}

TEST_F(YearChartCommandsTest, AllChecksTheTabsSeriesAndTheMarker) {
  ShowTab(1);
  for (const char* item : {"AVT1", "AVP1", "Kilometer1", "hm1", "Zeit1", "OvertrainedMarker1"})
    form_->CheckCommand(QLatin1String(item), false);
  // Drops a redraw left over from the preparation, so that the check below reports the one caused
  // by Alle1.
  Redrawn();
  form_->Command(QStringLiteral("Alle1"))->trigger();
  for (const char* item : {"AVT1", "AVP1", "Kilometer1", "hm1", "Zeit1", "OvertrainedMarker1"})
    EXPECT_TRUE(Checked(item)) << item;
  EXPECT_FALSE(Checked("Alle1"));
  EXPECT_TRUE(Redrawn());
  // On tab 2 nothing is checked and nothing redrawn.
  ShowTab(2);
  form_->CheckCommand(QStringLiteral("Gewicht1"), false);
  form_->Command(QStringLiteral("Alle2"))->trigger();
  EXPECT_FALSE(Checked("Gewicht1"));
  EXPECT_FALSE(Redrawn());
  // Group 2 sets the visibility of all ten series items.
  SetYearChartItems(*form_, false, 2);
  EXPECT_FALSE(Visible("Kilometer1"));
  EXPECT_FALSE(Visible("Stimmung1"));
}

// Clicks each switch through the popup item or its main-menu twin and checks that the option and
// the tick agree. On tab 0 the value switch must do nothing, because that tab shows the profile
// and not a year chart.
TEST_F(YearChartCommandsTest, ValuesAndComparisonAndAbsoluteSwitches) {
  ShowTab(0);
  form_->Command(QStringLiteral("Werteeinblenden1"))->trigger();
  EXPECT_FALSE(Checked("Werteeinblenden1"));  // nothing on the profile tab
  EXPECT_FALSE(Redrawn());
  ShowTab(2);
  form_->Command(QStringLiteral("Werteeinblenden2"))->trigger();
  EXPECT_TRUE(Checked("Werteeinblenden1"));
  EXPECT_TRUE(Redrawn());

  form_->Command(QStringLiteral("Vergleichsmodus1"))->trigger();
  EXPECT_TRUE(Options.YearCompareMode);
  // The comparison has separate items for on and off, so this second click ends the mode through a
  // different item and not by clicking the first one again.
  form_->Command(QStringLiteral("Vergleichsmodusdekativieren1"))->trigger();
  EXPECT_FALSE(Options.YearCompareMode);

  form_->Command(QStringLiteral("Absolutverteilung1"))->trigger();
  EXPECT_TRUE(Options.ChartCumulative);
  EXPECT_TRUE(Checked("Absolutverteilung1"));
  form_->Command(QStringLiteral("Absolutverteilung2"))->trigger();
  EXPECT_FALSE(Checked("Absolutverteilung2"));
  EXPECT_FALSE(Options.ChartCumulative);
}

TEST_F(YearChartCommandsTest, TabSettingAndTheMainMenuFollowTheTab) {
  struct Case {
    int Tab;
    QStringList Shown, Hidden;
  };
  const Case cases[] = {
      {0,
       {"Jahr1", "N41", "Jahresplaneranspringen1", "Report1"},
       {"AVT1", "Gewicht1", "AV1", "OvertrainedMarker1", "Alle1", "D1", "Werteeinblenden1", "Vergleichsmodus1",
        "Absolutverteilung1", "N34", "N60"}},
      {1,
       {"AVT1", "Zeit1", "OvertrainedMarker1", "Alle1", "D1", "Werteeinblenden1", "N34", "N41"},
       {"Gewicht1", "AV1", "Vergleichsmodus1", "Vergleichsjahresdatenwhen1", "Absolutverteilung1", "N60"}},
      {2,
       {"AV1", "Werteeinblenden1", "Vergleichsmodus1", "Vergleichsjahresdatenwhen1", "Absolutverteilung1", "N60",
        "N35"},
       {"AVT1", "Gewicht1", "OvertrainedMarker1", "Alle1", "D1", "N41"}},
      {3,
       {"Gewicht1", "Stimmung1", "OvertrainedMarker1", "Alle1", "D1", "N41", "N37"},
       {"AVT1", "AV1", "Vergleichsmodus1", "Absolutverteilung1"}},
  };
  // Both modes are switched on beforehand, so the ticks found below can only come from tabsetting
  // reading the options.
  Options.YearCompareMode = true;
  Options.ChartCumulative = true;
  for (const Case& c : cases) {
    ShowTab(c.Tab);
    // ShowTab is silent, so the menu would still belong to the previous tab without this call.
    tabsetting(*form_);
    for (const QString& name : c.Shown) EXPECT_TRUE(Visible(qPrintable(name))) << c.Tab << " " << name.toStdString();
    for (const QString& name : c.Hidden) EXPECT_FALSE(Visible(qPrintable(name))) << c.Tab << " " << name.toStdString();
    EXPECT_TRUE(Checked("Vergleichsmodus1"));
  }
  EXPECT_TRUE(Checked("Absolutverteilung1"));

  ShowTab(3);
  form_->CheckCommand(QStringLiteral("Gewicht1"), false);
  // Brings the main menu in line with the popup: Gewicht2 takes the tick just removed from
  // Gewicht1, while Ruhepuls2 takes the one Ruhepuls1 still has. Items of other tabs, such as
  // AVTempo1, are hidden.
  Diagramme1Click(*form_);
  EXPECT_TRUE(Visible("Gewicht2"));
  EXPECT_FALSE(Checked("Gewicht2"));
  EXPECT_TRUE(Checked("Ruhepuls2"));
  EXPECT_FALSE(Visible("AVTempo1"));
  EXPECT_TRUE(Visible("DDiagramm1"));
  EXPECT_FALSE(Visible("Vergleich1"));
  EXPECT_TRUE(Checked("Vergleichsmodusdekativieren1"));
  ShowTab(2);
  Diagramme1Click(*form_);
  EXPECT_TRUE(Visible("AVTempo1"));
  EXPECT_TRUE(Visible("Vergleich1"));
  EXPECT_TRUE(Visible("Absolutverteilung2"));
  EXPECT_TRUE(Checked("Absolutverteilung2"));
  EXPECT_FALSE(Visible("Alle2"));
  EXPECT_FALSE(Visible("Gewicht2"));
  // The main menu's year lists were built with it.
  EXPECT_TRUE(Options.MenuYearListsFilled);
}

// The main menu "Diagra&mm" as it opens on each chart tab: its separators
// stand where the tab bar's menu has them (after "Jahr wählen", before the
// series, after "Alle", after "3D-Diagramm", after "Werte einblenden" and
// before "Report") and follow the tab like their items.
TEST_F(YearChartCommandsTest, TheDiagrammMenuSeparatesItsGroupsOnEveryTab) {
  // The end of the menu that tabs 1 and 3 have in common. The expected text lists the object names
  // of the visible entries in menu order, so a separator that is misplaced fails just as one that
  // is absent.
  const QString tail = QStringLiteral("N43 DDiagramm1 N44 Werteeinblenden2 N45 Jahresplaneranspringen2 N46 Report2");
  struct Case {
    int Tab;
    QString Shown;
  };
  const Case cases[] = {
      {0, QStringLiteral("Jahrwaehlen N43 Jahresplaneranspringen2 N46 Report2")},
      {1, QStringLiteral("Jahrwaehlen N42 AvTemperarzur1 AVPuls1 Kilometer2 Hhenmeter1 Zeit2 OvertrainedMarker2 "
                         "Alle2 ") +
              tail},
      {2, QStringLiteral("Jahrwaehlen N59 Vergleich1 Vergleichsmodusdekativieren1 Absolutverteilung2 N42 AVTempo1 "
                         "N43 Werteeinblenden2 N45 Jahresplaneranspringen2 N46 Report2")},
      {3, QStringLiteral("Jahrwaehlen N42 Gewicht2 Ruhepuls2 Temperatur2 Wetter2 Stimmung2 OvertrainedMarker2 Alle2 ") +
              tail},
  };
  QMenu* menu = form_->Surface(QStringLiteral("Diagramme1"));
  ASSERT_NE(menu, nullptr);
  for (const Case& c : cases) {
    ShowTab(c.Tab);
    // Opening the menu for real makes its own preparation run, and popup returns at once where
    // exec would wait for a choice. processEvents lets the opening finish before the entries are
    // read.
    menu->popup(QPoint(10, 10));
    QApplication::processEvents();
    QStringList shown;
    for (QAction* item : menu->actions())
      if (item->isVisible()) shown << item->objectName();
    menu->close();
    EXPECT_EQ(shown.join(QLatin1Char(' ')).toStdString(), c.Shown.toStdString()) << "tab " << c.Tab;
    for (QAction* item : menu->actions())
      if (item->isSeparator()) EXPECT_FALSE(item->objectName().isEmpty()) << "an unnamed separator";
  }
}

TEST_F(YearChartCommandsTest, YearListsAndChoosingAYear) {
  for (const char* name : {"B2009.dat", "W2010.dat", "B2008.dat"}) PutTours(QLatin1String(name));
  // The last argument names the menu to serve: 1 fills the year lists of the tab bar's popup, 0
  // those of the main menu. Each has its own flag in Options that says whether it was filled.
  ListYearFiles(*form_, 1);
  EXPECT_TRUE(Options.PopupYearListsFilled);
  EXPECT_FALSE(Options.MenuYearListsFilled);
  QMenu* years = Submenu("Jahr1");
  QMenu* comparisons = Submenu("Vergleichsjahresdatenwhen1");
  ASSERT_NE(years, nullptr);
  ASSERT_NE(comparisons, nullptr);
  ASSERT_EQ(years->actions().size(), 3);
  EXPECT_EQ(years->actions()[0]->text(), QStringLiteral("B2008"));
  EXPECT_EQ(comparisons->actions()[2]->text(), QStringLiteral("W2010"));
  // The files were written in mixed order but are listed as B2008, B2009, W2010. The break is set
  // on the first W entry, where the other kind of year begins.
  EXPECT_TRUE(years->actions()[2]->property("MenuBreak").toBool());
  EXPECT_FALSE(years->actions()[1]->property("MenuBreak").toBool());

  // W2010 on tab 0: tab 1, hiking, the whole year; the kind comes from the
  // item's data even when the caption carries accelerator marks.
  Options.YearChartFirstMonth = 7;
  Options.YearChartEndMonth = 10;
  Options.YearChartWidth = 93;
  ShowTab(0);
  QAction* w2010 = YearItem("Jahr1", QStringLiteral("W2010"));
  ASSERT_NE(w2010, nullptr);
  w2010->setText(QStringLiteral("&W2010"));
  Redrawn();
  w2010->trigger();
  EXPECT_EQ(form_->TabSet1->currentIndex(), 1);
  EXPECT_EQ(Options.YearBalanceFile, QStringLiteral("W2010.dat"));
  EXPECT_TRUE(Options.YearBalanceHiking);
  EXPECT_EQ(Options.YearChartWidth, 372);
  EXPECT_EQ(Options.YearChartFirstMonth, 1);
  EXPECT_EQ(Options.YearChartEndMonth, 13);
  EXPECT_TRUE(Redrawn());

  // The parents themselves do nothing.
  JahrwaehlenClick(*form_, form_->Command(QStringLiteral("Jahr1")));
  EXPECT_EQ(Options.YearBalanceFile, QStringLiteral("W2010.dat"));
  EXPECT_FALSE(Redrawn());

  // A comparison year.
  YearItem("Vergleichsjahresdatenwhen1", QStringLiteral("B2008"))->trigger();
  EXPECT_EQ(Options.YearBalanceFile2, QStringLiteral("B2008.dat"));
  EXPECT_TRUE(Options.YearCompareMode);

  // The main menu's lists are built once; later files show after a change of user.
  PutTours(QStringLiteral("B2011.dat"));
  // Now the main menu is filled for the first time and finds all four files. The popup's list was
  // filled before B2011 existed and keeps its three entries until the flags are cleared below.
  ListYearFiles(*form_, 0);
  EXPECT_EQ(Submenu("Jahrwaehlen")->actions().size(), 4);
  ListYearFiles(*form_, 1);  // both built: the lists stay
  EXPECT_EQ(Submenu("Jahr1")->actions().size(), 3);
  Options.MenuYearListsFilled = Options.PopupYearListsFilled = false;
  ListYearFiles(*form_, 1);
  EXPECT_EQ(Submenu("Jahr1")->actions().size(), 4);
}

TEST_F(YearChartCommandsTest, SteppingTakesOnlyExistingYears) {
  PutTours(QStringLiteral("B2009.dat"));
  PutTours(QStringLiteral("B2008.dat"));
  ShowTab(1);
  // The short width serves as a marker: a refused step must leave it at 93, while a successful one
  // goes back to the whole year and 372.
  Options.YearChartWidth = 93;
  Redrawn();
  // Next year from B2009 while B2010 is missing: nothing changes.
  StepYearData(*form_, 0, 1, false);
  EXPECT_EQ(Options.YearBalanceFile, QStringLiteral("B2009.dat"));
  EXPECT_FALSE(Redrawn());
  EXPECT_EQ(Options.YearChartWidth, 93);
  // The wheel's previous year exists.
  LoadYearData(*form_, -1, false);
  EXPECT_EQ(Options.YearBalanceFile, QStringLiteral("B2008.dat"));
  EXPECT_EQ(Options.YearChartWidth, 372);
  EXPECT_TRUE(Redrawn());

  // The comparison year moves on tab 2 only.
  Options.YearBalanceFile = QStringLiteral("B2009.dat");
  Options.YearBalanceFile2 = QStringLiteral("B2008.dat");
  Options.YearCompareMode = true;
  // With the last argument true the comparison year is meant, and on tab 1 it must not move
  // although B2009, the next year, exists.
  LoadYearData(*form_, 1, true);
  EXPECT_EQ(Options.YearBalanceFile2, QStringLiteral("B2008.dat"));
  ShowTab(2);
  Redrawn();
  // Onto the shown year: comparison off.
  LoadYearData(*form_, 1, true);
  EXPECT_EQ(Options.YearBalanceFile2, QStringLiteral("B2009.dat"));
  EXPECT_FALSE(Options.YearCompareMode);
  EXPECT_TRUE(Redrawn());
  // To a missing year: the name goes back, no redraw.
  LoadYearData(*form_, 1, true);
  EXPECT_EQ(Options.YearBalanceFile2, QStringLiteral("B2009.dat"));
  EXPECT_FALSE(Redrawn());
  // Back to an existing one: comparison on.
  LoadYearData(*form_, -1, true);
  EXPECT_EQ(Options.YearBalanceFile2, QStringLiteral("B2008.dat"));
  EXPECT_TRUE(Options.YearCompareMode);
  EXPECT_TRUE(Redrawn());
  // Without a comparison year nothing moves.
  Options.YearBalanceFile2.clear();
  LoadYearData(*form_, 1, true);
  EXPECT_TRUE(Options.YearBalanceFile2.isEmpty());
  // This year: only when its file exists.
  SetNowForTests(QDateTime(QDate(2008, 6, 1), QTime(12, 0)));
  Options.YearBalanceFile = QStringLiteral("B2009.dat");
  StepYearData(*form_, 2, 1, true);
  EXPECT_EQ(Options.YearBalanceFile, QStringLiteral("B2008.dat"));
  SetNowForTests(QDateTime(QDate(2030, 6, 1), QTime(12, 0)));
  StepYearData(*form_, 2, 1, true);
  EXPECT_EQ(Options.YearBalanceFile, QStringLiteral("B2008.dat"));
  SetNowForTests(QDateTime());
}

TEST_F(YearChartCommandsTest, PeriodDialogFromTheCurveScalingCommands) {
  InstallYearChartServices(*form_);
  ShowTab(1);
  Redrawn();
  TChartSkalierung::SetShowHook([](TChartSkalierung& dialog) {
    const int index = dialog.ComboQuartal->findText(QStringLiteral("3. Quartal"));
    dialog.ComboQuartal->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user.
    // The signal is therefore sent by hand, as the dialog may react to it alone.
    emit dialog.ComboQuartal->activated(index);
    dialog.OkButton->click();
  });
  form_->Command(QStringLiteral("Kurvenskalierung2"))->trigger();
  // The third quarter is July to September, and the end month is exclusive: 7 to 10, or 3 * 31 =
  // 93 slots.
  EXPECT_EQ(Options.YearChartFirstMonth, 7);
  EXPECT_EQ(Options.YearChartEndMonth, 10);
  EXPECT_EQ(Options.YearChartWidth, 93);
  EXPECT_TRUE(Redrawn());

  TChartSkalierung::SetShowHook([](TChartSkalierung& dialog) { dialog.CancelButton->click(); });
  form_->Command(QStringLiteral("SpeedItem6"))->trigger();
  EXPECT_FALSE(Redrawn());
  TChartSkalierung::SetShowHook([](TChartSkalierung& dialog) { dialog.UnzoomButton->click(); });
  form_->Command(QStringLiteral("Kurvenskalierung1"))->trigger();
  EXPECT_EQ(Options.YearChartWidth, 372);
  EXPECT_EQ(Options.YearChartFirstMonth, 1);
  EXPECT_EQ(Options.YearChartEndMonth, 13);
  EXPECT_TRUE(Redrawn());

  // The mouse's day: months counted from 1 there.
  Options.ChartWidth = 472;
  int month = 0, day = 0;
  // On tab 1 with one pixel a slot, x = 81 is slot 32. This lookup gives month 2, whereas
  // YearChartPosToDayOnTab gives 1 for the same place.
  ASSERT_TRUE(YearChartPosToDay(81, month, day));
  EXPECT_EQ(month, 2);
  EXPECT_EQ(day, 1);
}

TEST_F(YearChartCommandsTest, TabChangeEnablesTheTvControlsOnTheProfileOnly) {
  Options.RecordingLoaded = true;
  Options.TimeAxis = false;
  form_->EnableCommand(QStringLiteral("VirtuelleFahrt20001"), false);
  // Set on the tab bar itself and not through ShowTab, because the code under test is the reaction
  // to the signal.
  form_->TabSet1->setCurrentIndex(1);
  EXPECT_FALSE(form_->IsCommandRequestedEnabled(QStringLiteral("VirtuelleFahrt20001")));
  EXPECT_FALSE(form_->IsCommandRequestedEnabled(QStringLiteral("RxSpeedButton8")));
  EXPECT_TRUE(form_->IsCommandRequestedEnabled(QStringLiteral("Report1")));
  EXPECT_TRUE(Redrawn());
  form_->TabSet1->setCurrentIndex(0);
  EXPECT_TRUE(form_->IsCommandRequestedEnabled(QStringLiteral("VirtuelleFahrt20001")));
  EXPECT_TRUE(form_->IsCommandRequestedEnabled(QStringLiteral("RxSpeedButton8")));
}

TEST_F(YearChartCommandsTest, YearPlannerJumpOpensTheYearPageOfTheShownYear) {
  // A tour database window that notes how it was opened.
  LoggingWindowFactory factory(QStringLiteral("TFormTourenDaten"), false);
  Options.YearBalanceFile = QStringLiteral("W2011.dat");
  Options.YearBalanceHiking = true;
  // Starts opposite to the chart's kind, so the true expected after the click must have been taken
  // over from Options.YearBalanceHiking.
  LooseSettings.CalendarHiking = false;
  ShowTab(3);
  form_->Command(QStringLiteral("Jahresplaneranspringen1"))->trigger();
  EXPECT_TRUE(LooseSettings.CalendarHiking);
  // The whole list is compared, so the order counts too: the year, taken from the name W2011.dat,
  // is set before the page is shown, and the window runs only after everything has been set up.
  EXPECT_EQ(factory.log, (QStringList{QStringLiteral("create TFormTourenDaten"), QStringLiteral("Year=2011"),
                                      QStringLiteral("show Jahresbil"), QStringLiteral("hide IMEX"),
                                      QStringLiteral("RecordSetSelectorVisible=false"), QStringLiteral("exec")}));
  // On the profile tab the year field keeps its own year.
  factory.log.clear();
  ShowTab(0);
  form_->Command(QStringLiteral("Jahresplaneranspringen2"))->trigger();
  EXPECT_FALSE(factory.log.join(QLatin1Char(' ')).contains(QStringLiteral("Year=")));
  EXPECT_TRUE(factory.log.contains(QStringLiteral("show Jahresbil")));
}

// Tried as a new user would: a year file in the stats folder, the three
// chart tabs, the right-click menu of each.
TEST_F(YearChartCommandsTest, TheChartTabsShowTheYearAndTheMenuOffersTheirItems) {
  Put(QStringLiteral("B2008.dat"), NewYearBalance());  // a year without tours
  PutTours(QStringLiteral("B2009.dat"));
  Options.YearBalanceFile = QStringLiteral("B2008.dat");
  form_->show();

  struct TabCase {
    int Tab;
    const char* Offered;
    const char* NotOffered;
  };
  const TabCase tabs[] = {{1, "Kilometer1", "Gewicht1"}, {2, "AV1", "Kilometer1"}, {3, "Gewicht1", "AV1"}};
  for (const TabCase& c : tabs) {
    // The previous round ended on B2009, so each round goes back to the empty year before its
    // reference picture is taken.
    Options.YearBalanceFile = QStringLiteral("B2008.dat");
    form_->TabSet1->setCurrentIndex(c.Tab);  // the user's click on the tab
    // A separate copy, so that drawing B2009 later cannot change the picture it is compared with.
    const QImage empty = form_->ProfilPicture().copy();
    ASSERT_FALSE(empty.isNull());

    // The right button opens the menu with the tab's items and the year list.
    const QRect tabRect = form_->TabSet1->tabRect(c.Tab);
    Press(form_->TabSet1, Qt::RightButton, Qt::NoModifier, tabRect.center());
    QMenu* popup = form_->Surface(QStringLiteral("PopupMenu3"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible()) << c.Tab;
    EXPECT_TRUE(Visible(c.Offered)) << c.Tab;
    EXPECT_FALSE(Visible(c.NotOffered)) << c.Tab;
    EXPECT_TRUE(Visible("Jahr1"));
    // The year list was not built by the test: opening the menu with the right button has to have
    // filled it from the stats folder.
    QAction* b2009 = YearItem("Jahr1", QStringLiteral("B2009"));
    ASSERT_NE(b2009, nullptr);
    popup->close();

    // Choosing B2009 draws its tours: the picture differs from the empty year.
    b2009->trigger();
    EXPECT_EQ(form_->TabSet1->currentIndex(), c.Tab);
    const QImage shown = form_->ProfilPicture();
    // Equal sizes are required first, since the loops read both pictures at the same positions and
    // a smaller one would be read outside its area.
    ASSERT_EQ(shown.size(), empty.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != empty.pixel(x, y);
    // Adding the comparison counts one for each pixel that differs. More than 50 are demanded, so
    // a few stray pixels do not pass as drawn tours.
    EXPECT_GT(differing, 50) << "tab " << c.Tab;
  }
}

}  // namespace
