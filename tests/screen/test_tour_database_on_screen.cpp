// The tour database window as the screen shows it: the log grid after every
// page change, the planner's two-digit days, the window and the signature
// dialog inside the screen, and the tour database's dialogs that belong over
// the main window centred over it.

#include "screen_test.h"
#include "tour_database_on_screen.h"
#include "user_steps.h"

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "support/profile_files.h"
#include "support/record_set_fixture.h"
#include "tourdb/balance/day_entry_viewer.h"
#include "tourdb/balance/day_values_window.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/balance/year_planner.h"
#include "tourdb/browser/extended_search_dialog.h"
#include "tourdb/browser/log_view_page.h"
#include "tourdb/browser/tour_browser_page.h"
#include "tourdb/exchange/signature_dialog.h"
#include "tourdb/frame/speed_defaults_form.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>

#include <QDir>

#include <algorithm>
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
    TFormbilanzeintrag::SetShowHook(nullptr);
    TFormEWSuche::SetShowHook(nullptr);
    TKMHForm::SetShowHook(nullptr);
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
// centred over the program's main window, not over the tour database window
// it is opened from, by the size it has on the screen, not by the size it
// was made with. The main window stands where the tour database window,
// pushed inside the screen, does not stand.
TEST_F(TourDatabaseOnScreenTest, TheDayValuesWindowStandsCentredOverTheMainWindow) {
  QMainWindow main;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Near the screen's top left corner: the tour database window, larger,
  // cannot stand centred over it, the day values window can.
  main.setGeometry(area.left() + 10, area.top() + 30, 600, 500);
  main.show();
  ASSERT_TRUE(screen::WaitExposed(&main));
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
  const QRect mainFrame = main.frameGeometry();
  // The two windows' centres lie apart, so that the test tells them apart.
  ASSERT_GT((mainFrame.center() - database.center()).manhattanLength(), 20)
      << screen::RectText(mainFrame) << " and " << screen::RectText(database);
  screen::ExpectCentredOver(dayValues, mainFrame);
}

// A dialog of the tour database that stands over the program's main window,
// the command that opens the tour database, and the user's steps in it that
// open the dialog.
struct DialogOverMainWindow {
  const char* Name;
  const char* Command;
  // Lets seen run on each showing of the dialog (nullptr: no more).
  void (*HookShowing)(std::function<void(QWidget&)> seen);
  void (*OpenFrom)(TFormTourenDaten& window);
};

template <class Dialog>
void HookShowingOf(std::function<void(QWidget&)> seen) {
  if (!seen) return Dialog::SetShowHook(nullptr);
  Dialog::SetShowHook([seen](Dialog& dialog) { seen(dialog); });
}

// Clicks the menu item with the text when the menu is on the screen.
void ChooseFromMenu(QMenu* menu, const QString& text) {
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(screen::PumpUntil([menu] { return screen::Exposed(menu); }));
  QAction* chosen = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == text || action->objectName() == text) chosen = action;
  ASSERT_NE(chosen, nullptr) << text.toStdString();
  screen::UserClick(menu, Qt::LeftButton, menu->actionGeometry(chosen).center());
}

QPushButton* Button(QWidget* page, const char* name) {
  auto* button = page ? page->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
  EXPECT_NE(button, nullptr) << name;
  return button;
}

const DialogOverMainWindow kDialogsOverMainWindow[] = {
    {"SignatureOnExport", "Datensatzexportieren1Click", HookShowingOf<TFormSigEin>,
     [](TFormTourenDaten& window) {
       if (QPushButton* exportButton = Button(window.Page(TourDbPage::IMEX), "BImExport"))
         screen::UserClick(exportButton);
     }},
    {"DayEntryViewerFromTheBrowser", "TourenBrowser1Click", HookShowingOf<TFormbilanzeintrag>,
     [](TFormTourenDaten& window) {
       QWidget* page = window.Page(TourDbPage::TBrowser);
       auto* picture = page->findChild<QLabel*>(QStringLiteral("Image2"));
       ASSERT_NE(picture, nullptr);
       screen::UserClick(picture, Qt::RightButton);
       ChooseFromMenu(page->findChild<QMenu*>(QStringLiteral("PopupMenu4")), QStringLiteral("Einsehen1"));
     }},
    {"ExtendedSearch", "TourenBrowser1Click", HookShowingOf<TFormEWSuche>,
     [](TFormTourenDaten& window) {
       if (QPushButton* search = Button(window.Page(TourDbPage::TBrowser), "BBEWS")) screen::UserClick(search);
     }},
    {"SpeedDefaults", "Tourendaten1Click", HookShowingOf<TKMHForm>,
     [](TFormTourenDaten& window) {
       QWidget* page = window.Page(TourDbPage::Tourendaten);
       QPushButton* generate = Button(page, "btnGenerateKMH");
       if (!generate) return;
       screen::UserClick(generate);
       ChooseFromMenu(page->findChild<QMenu*>(QStringLiteral("PopupMenu8")),
                      QStringLiteral("als selbstdefinierte Tour berechnen"));
     }},
};

class DialogOverMainWindowTest : public TourDatabaseOnScreenTest,
                                 public testing::WithParamInterface<DialogOverMainWindow> {
 protected:
  void TearDown() override {
    GetParam().HookShowing(nullptr);
    TourDatabaseOnScreenTest::TearDown();
  }
};

// Opened from the tour database window, these dialogs stand centred over the
// program's main window, not over the window they come from. The tour
// database window is moved to the screen's lower right corner, the main
// window stands left of and above the screen's centre (near enough to it
// for the largest of the dialogs to stand centred over it inside the
// screen), so that the two windows' centres lie apart.
TEST_P(DialogOverMainWindowTest, StandsCentredOverTheMainWindow) {
  const DialogOverMainWindow& dialog = GetParam();
  QDir().mkpath(Options.ProfileFolder);
  WriteBytes(Options.ProfileFolder + QStringLiteral("A.kvq"), ProfileText(SmallProfileLines()));
  Options.RecordingLoaded = true;
  QMainWindow main;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  main.setGeometry(QRect(QPoint(), QSize(500, 400)).translated(area.center() - QPoint(250 + 100, 200 + 60)));
  main.show();
  ASSERT_TRUE(screen::WaitExposed(&main));
  QRect database;
  QRect shown;
  dialog.HookShowing([&shown](QWidget& window) {
    EXPECT_TRUE(screen::WaitExposed(&window));
    EXPECT_TRUE(screen::WaitForRepaint(&window));
    shown = window.frameGeometry();
  });
  Open(dialog.Command, [&](TFormTourenDaten& window) {
    const QSize frame = window.frameGeometry().size();
    window.move(std::max(area.left(), area.right() + 1 - frame.width()),
                std::max(area.top(), area.bottom() + 1 - frame.height()));
    ASSERT_TRUE(screen::PumpUntil([&window, area] { return area.contains(window.frameGeometry()); }));
    window.activateWindow();
    ASSERT_TRUE(screen::PumpUntil([&window] { return window.isActiveWindow(); }));
    database = window.frameGeometry();
    dialog.OpenFrom(window);
  });
  ASSERT_FALSE(shown.isEmpty()) << dialog.Name << " did not come";
  const QRect mainFrame = main.frameGeometry();
  ASSERT_GT((mainFrame.center() - database.center()).manhattanLength(), 20)
      << screen::RectText(mainFrame) << " and " << screen::RectText(database);
  screen::ExpectCentredOver(shown, mainFrame);
}

INSTANTIATE_TEST_SUITE_P(TourDatabaseDialogs, DialogOverMainWindowTest, testing::ValuesIn(kDialogsOverMainWindow),
                         [](const testing::TestParamInfo<DialogOverMainWindow>& info) {
                           return std::string(info.param.Name);
                         });

// The screen columns of the browser's star row that show a star: pixels far
// from the row's face colour.
QList<int> StarColumns(TTourBrowserPage& page) {
  QLabel* first = page.LevelStars[0];
  const QRect cell(first->mapTo(&page, QPoint(0, 0)), first->size());
  const int right = page.RxSpeedButton18->mapTo(&page, QPoint(page.RxSpeedButton18->width(), 0)).x();
  const QImage row = ShownPixels(&page, QRect(0, cell.top(), right, cell.height()));
  const QRgb face = screen::CommonestColour(row);
  QList<int> columns;
  for (int x = 0; x < row.width(); ++x)
    for (int y = 0; y < row.height(); ++y)
      if (screen::ColourDistance(row.pixel(x, y), face) > 120) {
        columns << x;
        break;
      }
  return columns;
}

// The browser shows a tour's level and category as stars in cells of their
// own, as the storing page does: a tour of level 3 and category 1 and one
// of level 2 and category 2 look different, the level's stars start at the
// same place, and the category's stars start at the seventh cell.
TEST_F(TourDatabaseOnScreenTest, TheBrowsersStarsTellLevelFromCategory) {
  TTourRecord threeOne = Tour("A.kvq", 10.0, "01:00:00");
  threeOne.Level = 3;
  threeOne.Category = 1;
  TTourRecord twoTwo = Tour("B.kvq", 20.0, "02:00:00");
  twoTwo.Level = 2;
  twoTwo.Category = 2;
  WriteSet({threeOne, twoTwo});
  Open("TourenBrowser1Click", [](TFormTourenDaten& window) {
    auto* page = dynamic_cast<TTourBrowserPage*>(window.Page(TourDbPage::TBrowser));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Label63->text(), QStringLiteral("1/2"));
    ASSERT_TRUE(screen::WaitForRepaint(page));
    const QList<int> first = StarColumns(*page);
    screen::UserClick(page->BBrowsback);
    ASSERT_TRUE(screen::PumpUntil([page] { return page->Label63->text() == QStringLiteral("2/2"); }));
    ASSERT_TRUE(screen::WaitForRepaint(page));
    const QList<int> second = StarColumns(*page);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second) << "3+1 and 2+2 stars look alike";
    EXPECT_EQ(first.first(), second.first()) << "the level's first star moved";
    // One more star of the category ends the row one cell further right.
    const int pitch = page->LevelStars[1]->x() - page->LevelStars[0]->x();
    EXPECT_GE(pitch, 12);
    EXPECT_EQ(second.last() - first.last(), pitch);
    // The cells of the level and of the category follow each other.
    EXPECT_EQ(page->CategoryStars[0]->x() - page->LevelStars[5]->x(), pitch);
  });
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
