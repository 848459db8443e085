// The year page of the tour database on the screen: the legend row keeps
// one line's height when the window grows, and the planner stays where it
// was instead of being pushed down.

#include "screen_test.h"
#include "tour_database_on_screen.h"
#include "user_steps.h"

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "support/record_set_fixture.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/balance/year_planner.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QtTest/QTest>

namespace {

class YearPageOnScreenTest : public screen::TourDatabaseScreenFixture {
 protected:
  void SetUp() override {
    TourDatabaseScreenFixture::SetUp();
    WriteSet({Tour("A.kvq", 10.0, "01:00:00")});
    WriteIndex({"Touren.dat"});
  }
  void TearDown() override {
    TFormTourenDaten::SetShowHook(nullptr);
    for (TourDbPage page : AllTourDbPages()) TFormTourenDaten::SetPageFactory(page, nullptr);
    SetWindowFactory(nullptr);
    TourDatabaseScreenFixture::TearDown();
  }
  // The tour database window as "Jahresbilanz" opens it; the show hook
  // runs while it is shown.
  void OpenOnTheYearPage() {
    TFormTourenDaten window;
    const auto opening = OpeningForCommand(QStringLiteral("Jahresbilanz1Click"));
    ASSERT_TRUE(opening.has_value());
    window.ApplyOpening(*opening);
    window.ShowModal();
  }
};

TEST_F(YearPageOnScreenTest, TheLegendKeepsItsHeightAndThePlannerItsPlace) {
  bool shown = false;
  TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
    shown = true;
    ASSERT_TRUE(screen::WaitExposed(&window));
    ASSERT_TRUE(screen::WaitForRepaint(&window));
    auto* page = window.findChild<TYearPage*>();
    ASSERT_NE(page, nullptr);
    auto* legend = page->findChild<QLabel*>(QStringLiteral("Panel8"));
    ASSERT_NE(legend, nullptr);
    TYearPlanner* planner = page->YearPlanner1;
    const int line = legend->fontMetrics().height();
    // The window at its opening size, and grown as a user drags its edge.
    struct Size {
      const char* name;
      int extra;
    };
    const int plannerTop = planner->mapTo(page, QPoint()).y();
    for (const Size& size : {Size{"opening size", 0}, Size{"100 pixels higher", 100}, Size{"200 higher", 200}}) {
      SCOPED_TRACE(size.name);
      if (size.extra > 0) window.resize(window.width(), window.height() + 100);
      ASSERT_TRUE(screen::WaitUntil([&] { return page->height() > 0; }));
      // Laid out at the new size once the window has painted it.
      ASSERT_TRUE(screen::WaitForRepaint(&window));
      EXPECT_LE(legend->height(), 2 * line) << "page " << page->height() << " high";
      EXPECT_EQ(planner->mapTo(page, QPoint()).y(), plannerTop);
      EXPECT_TRUE(legend->geometry().bottom() < planner->mapTo(page, QPoint()).y());
    }
  });
  OpenOnTheYearPage();
  EXPECT_TRUE(shown);
}

// The legend's limit editor as a user works it: a click on a legend panel,
// the limit typed, Return (and keypad Enter) take it and open the next panel.
TEST_F(YearPageOnScreenTest, TheLegendEditorTakesTheTypedLimitOnEnter) {
  Options.CalendarMode = 2;  // km
  Options.YearPlannerThresholds = {49, 99, 149, 199, 20, 25, 28, 32, 199, 499, 999, 1999};
  bool shown = false;
  TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
    shown = true;
    ASSERT_TRUE(screen::WaitExposed(&window));
    auto* page = window.findChild<TYearPage*>();
    ASSERT_NE(page, nullptr);
    page->SetMode(2);
    window.activateWindow();
    ASSERT_TRUE(screen::WaitUntil([&] { return QApplication::activeWindow() == &window; }));
    QLabel* second = page->Panels[1];
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      second->mapTo(&window, second->rect().center()));
    ASSERT_TRUE(screen::WaitUntil([&] { return page->LegendEditor && page->LegendEditor->hasFocus(); }));
    const struct {
      const char* Typed;
      Qt::Key Key;
      int Limit;
      int Value;
    } steps[] = {{"120", Qt::Key_Return, 1, 120}, {"160", Qt::Key_Enter, 2, 160}};
    for (const auto& step : steps) {
      SCOPED_TRACE(step.Typed);
      QWidget* editor = QApplication::focusWidget();
      ASSERT_EQ(editor, page->LegendEditor);
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(editor, QString::fromLatin1(step.Typed));
      QTest::keyClick(editor, step.Key, step.Key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      screen::Pump(100);
      EXPECT_EQ(Options.YearPlannerThresholds[step.Limit], step.Value);
      EXPECT_TRUE(page->LegendEditor->isVisible());
      EXPECT_TRUE(page->LegendEditor->hasFocus());
    }
    EXPECT_EQ(page->LegendEditorNumber(), 4);
    EXPECT_EQ(page->Panels[1]->text(), QStringLiteral("50 - 120"));
    EXPECT_EQ(page->Panels[2]->text(), QStringLiteral("121 - 160"));
  });
  OpenOnTheYearPage();
  EXPECT_TRUE(shown);
}

}  // namespace
