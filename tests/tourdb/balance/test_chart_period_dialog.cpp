// "Diagrammskalierung": the period of the balance charts.

#include "tourdb/balance/chart_period_dialog.h"

#include "model/options.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QPushButton>

namespace {

// Checks that a chart period passes unharmed between the global Options, the dialog's combo boxes
// and back. Each test writes a period into Options and builds the dialog, whose lists start from
// it, so the period must be set before the dialog is constructed. Picks are made on the boxes
// directly or inside a show hook that acts during ShowModal, and the tests then read the result
// code and Options. The hook is static and outlives a dialog, so TearDown clears it for the next
// test.
class ChartPeriodDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The end month is exclusive, so 13 stands for a year through December, and the width counts
    // 31 slots a month: 12 * 31 = 372.
    Options.YearChartFirstMonth = 1;
    Options.YearChartEndMonth = 13;
    Options.YearChartWidth = 372;
  }
  void TearDown() override { TChartSkalierung::SetShowHook({}); }

  // Picks an entry as the user does (the rules run on the pick only).
  static void Pick(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so it is raised
    // by hand after the index is in place.
    emit box->activated(index);
  }
  void Period(int first, int end, int daySlots) {
    Options.YearChartFirstMonth = static_cast<quint8>(first);
    Options.YearChartEndMonth = static_cast<quint8>(end);
    Options.YearChartWidth = daySlots;
  }
  static void ExpectPeriod(int first, int end, int daySlots) {
    EXPECT_EQ(Options.YearChartFirstMonth, first);
    EXPECT_EQ(Options.YearChartEndMonth, end);
    EXPECT_EQ(Options.YearChartWidth, daySlots);
  }

  // As a member it is constructed before SetUp changes Options and destroyed after TearDown.
  OptionsGuard guard_;
};

TEST_F(ChartPeriodDialogTest, ListsStartFromThePeriod) {
  Period(4, 7, 93);
  TChartSkalierung dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Diagrammskalierung"));
  ASSERT_EQ(dialog.Combovon->count(), 12);
  ASSERT_EQ(dialog.Combobis->count(), 12);
  EXPECT_EQ(dialog.Combovon->itemText(0), QStringLiteral("Jan"));
  EXPECT_EQ(dialog.Combovon->itemText(2), QStringLiteral("Mar"));
  EXPECT_EQ(dialog.Combobis->itemText(11), QStringLiteral("Dez"));
  // List indices count from 0 and the end is exclusive: first month 4 gives index 4 - 1 = 3, end 7
  // gives 7 - 2 = 5, which is June.
  EXPECT_EQ(dialog.Combovon->currentIndex(), 3);
  EXPECT_EQ(dialog.Combobis->currentIndex(), 5);
  EXPECT_EQ(dialog.ComboQuartal->currentText(), QStringLiteral("2. Quartal"));

  // February to April is as long as a quarter but does not start on one, so the length alone must
  // not select an entry.
  Period(2, 5, 93);  // no quarter
  TChartSkalierung other;
  EXPECT_EQ(other.ComboQuartal->currentIndex(), -1);
  EXPECT_EQ(other.Combovon->currentIndex(), 1);
  EXPECT_EQ(other.Combobis->currentIndex(), 3);
}

TEST_F(ChartPeriodDialogTest, QuartersAndHalfYears) {
  struct Case {
    const char* Caption;
    int First, End, Slots;
  };
  const Case cases[] = {
      {"1. Quartal", 1, 4, 93},   {"2. Quartal", 4, 7, 93},   {"3. Quartal", 7, 10, 93},
      {"4. Quartal", 10, 13, 93}, {"1. Halbjahr", 1, 7, 186}, {"2. Halbjahr", 7, 13, 186},
  };
  for (const Case& c : cases) {
    // Every case starts from the whole year, so a period left by the case before cannot make this
    // one pass.
    Period(1, 13, 372);
    // The capture by reference holds because ShowModal runs in the same loop pass. A failing
    // ASSERT leaves just the lambda, before OK is clicked, so the check of the result code fails
    // as well.
    TChartSkalierung::SetShowHook([&c](TChartSkalierung& dialog) {
      const int index = dialog.ComboQuartal->findText(QString::fromUtf8(c.Caption));
      ASSERT_GE(index, 0);
      Pick(dialog.ComboQuartal, index);
      // The lists follow the quarter: months first .. end - 1.
      EXPECT_EQ(dialog.Combovon->currentIndex(), c.First - 1);
      EXPECT_EQ(dialog.Combobis->currentIndex(), c.End - 2);
      EXPECT_EQ(dialog.ComboQuartal->currentIndex(), index);
      dialog.OkButton->click();
    });
    TChartSkalierung dialog;
    EXPECT_EQ(dialog.ShowModal(), TChartSkalierung::ResultOk) << c.Caption;
    ExpectPeriod(c.First, c.End, c.Slots);
    // The two static helpers must undo each other: an index gives a period, and that period gives
    // the same index.
    int first = 0, end = 0;
    EXPECT_TRUE(
        TChartSkalierung::QuarterPeriod(dialog.ComboQuartal->findText(QString::fromUtf8(c.Caption)), first, end));
    EXPECT_EQ(TChartSkalierung::QuarterIndexOf(first, end),
              dialog.ComboQuartal->findText(QString::fromUtf8(c.Caption)));
  }
  int first = 0, end = 0;
  // The six entries have the indices 0 to 5, so 6 and -1 lie just outside either end.
  EXPECT_FALSE(TChartSkalierung::QuarterPeriod(6, first, end));
  EXPECT_FALSE(TChartSkalierung::QuarterPeriod(-1, first, end));
  EXPECT_EQ(TChartSkalierung::QuarterIndexOf(2, 5), -1);
}

TEST_F(ChartPeriodDialogTest, ThirdQuarterThroughTheOpener) {
  TChartSkalierung::SetShowHook([](TChartSkalierung& dialog) {
    Pick(dialog.ComboQuartal, dialog.ComboQuartal->findText(QStringLiteral("3. Quartal")));
    dialog.OkButton->click();
  });
  // The opener makes its own dialog, which the test can reach through the hook alone.
  EXPECT_TRUE(ShowChartPeriodDialog());
  ExpectPeriod(7, 10, 93);
}

TEST_F(ChartPeriodDialogTest, MonthListsCannotCross) {
  TChartSkalierung dialog;
  Pick(dialog.ComboQuartal, 0);
  ASSERT_EQ(dialog.ComboQuartal->currentIndex(), 0);
  // An end before the start moves back to the start; the quarter goes.
  Pick(dialog.Combovon, 5);  // Jun, end still Mar: the start falls back to the end
  EXPECT_EQ(dialog.ComboQuartal->currentIndex(), -1);
  EXPECT_EQ(dialog.Combovon->currentIndex(), 2);
  // February is not after the end, still March, so this pick stands and sets up the crossing from
  // the other side.
  Pick(dialog.Combovon, 1);
  Pick(dialog.Combobis, 0);  // Jan before Feb: end := start
  EXPECT_EQ(dialog.Combobis->currentIndex(), 1);
  Pick(dialog.Combobis, 8);
  EXPECT_EQ(dialog.Combobis->currentIndex(), 8);
  dialog.OkClick();
  EXPECT_EQ(dialog.result(), TChartSkalierung::ResultOk);
  // February to September: index 8 plus 2 gives the exclusive end 10, and eight months give 248
  // slots.
  ExpectPeriod(2, 10, 8 * 31);
}

TEST_F(ChartPeriodDialogTest, UnzoomRestoresTheWholeYear) {
  Period(4, 7, 93);
  TChartSkalierung::SetShowHook([](TChartSkalierung& dialog) {
    Pick(dialog.Combovon, 8);
    Pick(dialog.Combobis, 9);
    // The picks before this must be dropped: the button itself closes with OK and stores the whole
    // year.
    dialog.UnzoomButton->click();
  });
  TChartSkalierung dialog;
  EXPECT_EQ(dialog.ShowModal(), TChartSkalierung::ResultOk);
  ExpectPeriod(1, 13, 372);
}

TEST_F(ChartPeriodDialogTest, CancelAndClosingLeaveThePeriod) {
  Period(4, 7, 93);
  TChartSkalierung::SetShowHook([](TChartSkalierung& dialog) {
    Pick(dialog.Combovon, 0);
    dialog.CancelButton->click();
  });
  TChartSkalierung cancelled;
  EXPECT_EQ(cancelled.ShowModal(), TChartSkalierung::ResultCancel);
  ExpectPeriod(4, 7, 93);

  // The hook does nothing, so no button sets a result, and the opener must report this like a
  // cancel.
  TChartSkalierung::SetShowHook([](TChartSkalierung&) {});  // left open
  EXPECT_FALSE(ShowChartPeriodDialog());
  ExpectPeriod(4, 7, 93);
}

}  // namespace
