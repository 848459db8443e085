// The year planner of the tour database on the screen, under the locale the
// program's start puts in force (German), on a machine whose own locale may
// be another (the test machines run in the C locale): the letters over the
// weekday columns are the German ones, under the German month names.

#include "screen_test.h"
#include "tour_database_on_screen.h"

#include "mainwindow/app/program_start.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "support/record_set_fixture.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/balance/year_planner.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSettings>

#include <memory>

namespace {

class PlannerWeekdaysOnScreenTest : public screen::TourDatabaseScreenFixture {
 protected:
  void SetUp() override {
    TourDatabaseScreenFixture::SetUp();
    WriteSet({Tour("A.kvq", 10.0, "01:00:00")});
    WriteIndex({"Touren.dat"});
    // The program's start makes its locale German; put back what it changes.
    name_ = QCoreApplication::applicationName();
    organisation_ = QCoreApplication::organizationName();
    ConfigureApplication();
  }
  void TearDown() override {
    QLocale::setDefault(locale_);
    QCoreApplication::setApplicationName(name_);
    QCoreApplication::setOrganizationName(organisation_);
    TFormTourenDaten::SetShowHook(nullptr);
    for (TourDbPage page : AllTourDbPages()) TFormTourenDaten::SetPageFactory(page, nullptr);
    SetWindowFactory(nullptr);
    TourDatabaseScreenFixture::TearDown();
  }

  const QLocale locale_;
  QString name_;
  QString organisation_;
};

// The dark pixels of a letter on the screen, relative to the letter's own
// top left corner: two cells show the same letter when these are equal,
// wherever the letter stands in its cell.
QList<QPoint> LetterShape(const QImage& cell) {
  QList<QPoint> dark;
  QRect box;
  for (int y = 0; y < cell.height(); ++y)
    for (int x = 0; x < cell.width(); ++x)
      if (qGray(cell.pixel(x, y)) < 96) {
        dark << QPoint(x, y);
        box |= QRect(x, y, 1, 1);
      }
  for (QPoint& p : dark) p -= box.topLeft();
  return dark;
}

// The year page as "Jahresbilanz" opens it: the columns of one week show
// the letters of "Montag" .. "Sonntag". Text pixels are not compared with a
// font's drawing; the letters are compared with each other: columns whose
// German letters agree (Montag and Mittwoch, Dienstag and Donnerstag,
// Samstag and Sonntag) show the same shape, the others different ones.
TEST_F(PlannerWeekdaysOnScreenTest, TheWeekdayLettersAreGerman) {
  // Sunday-based weekday numbers 1..7 (Sonntag .. Samstag).
  const QString german = QStringLiteral("SMDMDFS");
  bool shown = false;
  TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
    shown = true;
    ASSERT_TRUE(screen::WaitExposed(&window));
    ASSERT_TRUE(screen::WaitForRepaint(&window));
    auto* page = window.findChild<TYearPage*>();
    ASSERT_NE(page, nullptr);
    TYearPlanner* planner = page->YearPlanner1;
    ASSERT_TRUE(planner->isVisible());
    QList<QPoint> shapes[8];
    QChar letters[8];
    int weekdays[7];
    for (int column = 1; column <= 7; ++column) {
      const int weekday = PlannerColumnWeekday(column, planner->StartDayOfWeek());
      weekdays[column - 1] = weekday;
      letters[weekday] = german[weekday - 1];
      shapes[weekday] = LetterShape(screen::ShownPixels(planner, planner->CellRect(column, 0)));
      EXPECT_FALSE(shapes[weekday].isEmpty()) << "no letter over column " << column;
    }
    for (int a = 0; a < 7; ++a)
      for (int b = a + 1; b < 7; ++b) {
        const int first = weekdays[a], second = weekdays[b];
        const bool alike = letters[first] == letters[second];
        EXPECT_EQ(shapes[first] == shapes[second], alike)
            << "the columns of weekdays " << first << " and " << second << " should show "
            << (alike ? "the same letter (" : "different letters (") << QString(letters[first]).toStdString() << ", "
            << QString(letters[second]).toStdString() << ")";
      }
  });
  TFormTourenDaten window;
  const auto opening = OpeningForCommand(QStringLiteral("Jahresbilanz1Click"));
  ASSERT_TRUE(opening.has_value());
  window.ApplyOpening(*opening);
  window.ShowModal();
  EXPECT_TRUE(shown);
}

}  // namespace
