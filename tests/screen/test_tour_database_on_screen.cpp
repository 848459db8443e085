// The tour database window as the screen shows it: the log grid after every
// page change, the planner's two-digit days, the window and the signature
// dialog inside the screen, and a planner day's values window centred over
// the window.

#include "screen_test.h"
#include "tour_database_on_screen.h"
#include "user_steps.h"

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "support/record_set_fixture.h"
#include "tourdb/balance/day_values_window.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/balance/year_planner.h"
#include "tourdb/browser/log_view_page.h"
#include "tourdb/exchange/signature_dialog.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>

#include <functional>

namespace {

using screen::ShownPixels;

// Pixels dark enough to be text (the grid lines and cell faces are lighter).
int TextPixels(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 90) ++dark;
  return dark;
}

bool InsideScreen(const QWidget& window) {
  const QRect area = window.screen()->availableGeometry();
  return area.contains(window.frameGeometry());
}

class TourDatabaseOnScreenTest : public screen::TourDatabaseScreenFixture {
 protected:
  void SetUp() override {
    TourDatabaseScreenFixture::SetUp();
    WriteSet({Tour("A.kvq", 10.0, "01:00:00"), Tour("B.kvq", 20.0, "02:00:00"), Tour("C.kvq", 30.0, "03:00:00")});
    WriteIndex({"Touren.dat"});
  }
  void TearDown() override {
    TFormTourenDaten::SetShowHook(nullptr);
    TFormSigEin::SetShowHook(nullptr);
    TFormWerteanp::SetShowHook({});
    TourDatabaseHooks().ChartPicture = nullptr;
    for (TourDbPage page : AllTourDbPages()) TFormTourenDaten::SetPageFactory(page, nullptr);
    SetWindowFactory(nullptr);
    TourDatabaseScreenFixture::TearDown();
  }

  // Opens the window as Command opens it and runs check while it is shown
  // on the screen.
  void Open(const char* command, const std::function<void(TFormTourenDaten&)>& check) {
    bool shown = false;
    TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
      shown = true;
      EXPECT_TRUE(screen::WaitExposed(&window));
      EXPECT_TRUE(screen::WaitForRepaint(&window));
      check(window);
    });
    TFormTourenDaten window;
    const auto opening = OpeningForCommand(QString::fromLatin1(command));
    ASSERT_TRUE(opening.has_value()) << command;
    window.ApplyOpening(*opening);
    window.ShowModal();
    EXPECT_TRUE(shown) << command;
  }

  // Shows the page and waits for the paint its showing brings (asking for
  // none, so that a grid left undrawn stays so).
  static void Enter(TFormTourenDaten& window, TourDbPage page) {
    screen::PaintCounter painted(window.Page(page));
    window.PageControl1->setCurrentWidget(window.Page(page));
    EXPECT_TRUE(screen::WaitForOwnPaint(painted));
  }
};

TEST_F(TourDatabaseOnScreenTest, TheLogGridIsDrawnAfterEveryPageChange) {
  Open("Logview1Click", [](TFormTourenDaten& window) {
    auto* page = dynamic_cast<TLogViewPage*>(window.Page(TourDbPage::Logview));
    ASSERT_NE(page, nullptr);
    QWidget* grid = page->Loggrid->viewport();
    for (TourDbPage other : AllTourDbPages()) {
      if (other == TourDbPage::Logview || !window.TabVisible(other)) continue;
      SCOPED_TRACE(TourDbPageName(other).toStdString());
      Enter(window, other);
      Enter(window, TourDbPage::Logview);
      ASSERT_EQ(window.ActivePage(), TourDbPage::Logview);
      // What the screen shows is what the grid draws now: its rows.
      const QImage shown = ShownPixels(grid);
      const QImage drawn = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
      EXPECT_GT(TextPixels(shown), 50);
      EXPECT_LT(screen::ChangedPixels(shown, drawn), shown.width() * shown.height() / 100);
    }
  });
}

TEST_F(TourDatabaseOnScreenTest, ThePlannerShowsTheThirtyFirstOfJanuary) {
  Open("Jahresbilanz1Click", [](TFormTourenDaten& window) {
    auto* planner = window.findChild<TYearPlanner*>();
    ASSERT_NE(planner, nullptr);
    ASSERT_TRUE(planner->isVisible());
    for (int day : {9, 10, 31}) {
      int column = 0, row = 0;
      ASSERT_TRUE(planner->CellOfDay(1, day, column, row));
      const QRect cell = planner->CellRect(column, row).adjusted(1, 1, -1, -1);
      EXPECT_GT(TextPixels(ShownPixels(planner, cell)), 3) << "day " << day;
    }
  });
}

// "Eintrag ändern" from a planner day's menu: the day values window stands
// centred over the tour database window by the size it has on the screen,
// not by the size it was made with.
TEST_F(TourDatabaseOnScreenTest, TheDayValuesWindowStandsCentredOverTheDatabaseWindow) {
  QRect database;
  QRect dayValues;
  TFormWerteanp::SetShowHook([&dayValues](TFormWerteanp& dialog) {
    EXPECT_TRUE(screen::WaitExposed(&dialog));
    EXPECT_TRUE(screen::WaitForRepaint(&dialog));
    dayValues = dialog.frameGeometry();
  });
  Open("Jahresbilanz1Click", [&database](TFormTourenDaten& window) {
    window.activateWindow();
    ASSERT_TRUE(screen::PumpUntil([&window] { return window.isActiveWindow(); }));
    database = window.frameGeometry();
    auto* page = window.findChild<TYearPage*>();
    ASSERT_NE(page, nullptr);
    TYearPlanner* planner = page->YearPlanner1;
    int column = 0, row = 0;
    ASSERT_TRUE(planner->CellOfDay(1, 10, column, row));
    const QPoint day = planner->CellRect(column, row).center();
    QTest::mouseMove(window.windowHandle(), planner->mapTo(&window, day));
    screen::UserClick(planner, Qt::RightButton, day);
    QMenu* menu = page->PopupMenu5;
    ASSERT_TRUE(screen::PumpUntil([menu] { return screen::Exposed(menu); }));
    auto* change = menu->findChild<QAction*>(QStringLiteral("Eintragndern1"));
    ASSERT_NE(change, nullptr);
    screen::UserClick(menu, Qt::LeftButton, menu->actionGeometry(change).center());
  });
  ASSERT_FALSE(dayValues.isEmpty()) << "the day values window did not come";
  screen::ExpectCentredOver(dayValues, database);
}

TEST_F(TourDatabaseOnScreenTest, TheWindowOpensInsideTheScreenWithAPreviewOfItsOwnSize) {
  QImage chart(2000, 1400, QImage::Format_RGB32);
  chart.fill(Qt::red);
  TourDatabaseHooks().ChartPicture = [chart] { return chart; };
  Options.RecordingLoaded = true;
  Open("Tourendaten1Click", [](TFormTourenDaten& window) {
    EXPECT_TRUE(InsideScreen(window)) << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    auto* preview = window.findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->size(), QSize(kTourPreviewWidth, kTourPreviewHeight));
    EXPECT_EQ(window.StoringPreview().size(), QSize(kTourPreviewWidth, kTourPreviewHeight));
  });
}

TEST_F(TourDatabaseOnScreenTest, TheSignatureDialogOpensInsideTheScreen) {
  // A main window at the screen's lower right corner: the dialog centred
  // over it would hang out of the screen.
  QMainWindow main;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  main.setGeometry(area.right() - 300, area.bottom() - 200, 600, 400);
  main.show();
  ASSERT_TRUE(screen::WaitExposed(&main));
  main.activateWindow();
  ASSERT_TRUE(screen::PumpUntil([&main] { return main.isActiveWindow(); }));
  bool shown = false;
  TFormSigEin::SetShowHook([&](TFormSigEin& dialog) {
    shown = true;
    EXPECT_TRUE(screen::WaitExposed(&dialog));
    EXPECT_TRUE(screen::WaitForRepaint(&dialog));
    EXPECT_TRUE(InsideScreen(dialog)) << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
  });
  RunSignatureEntry(dir.path(), true);
  EXPECT_TRUE(shown);
}

}  // namespace
