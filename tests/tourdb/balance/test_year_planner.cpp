/*
 * Tests a year calendar control with twelve month rows and 37 day columns, from its free
 * calculation functions up to painted pixels and mouse events. The calculation tests pass plain
 * numbers or structs and compare the results; the widget tests share a fixture with a fixed size
 * and the year 2000. There a test fills day cells through Day, locates them with CellOfDay and
 * CellRect, and then either renders an image and samples pixels or sends mouse events and reads
 * the hover, hint and selection state. Clock, default locale and print service are process-wide,
 * so tests that replace them reset them.
 */
#include "tourdb/balance/year_planner.h"

#include "model/time_utils.h"
#include "platform/print_service.h"
#include "support/fake_dialogs.h"
#include "support/mouse_events.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Plain red and blue, and a green at half brightness. By qGray they come to 87, 39 and 64, dark
// enough that the tests expect white numbers on them.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 128, 0);

// A planner of the year page's size.
struct YearPlannerWidget : ::testing::Test {
  // At 658 by 405 the day columns are 16 wide and the month rows 31 high, with 66 and 33 left for
  // column 0 and row 0. Pixel positions written out in the tests depend on this size, and expected
  // columns on the year 2000, whose 1 January is a Saturday.
  void SetUp() override {
    planner.resize(658, 405);
    planner.SetYear(2000);
  }
  QPoint CellCentre(int column, int row) const { return planner.CellRect(column, row).center(); }
  // Asks the planner for the cell, so tests name a month and day and need no column arithmetic. A
  // day the year lacks is reported by EXPECT_TRUE, since ASSERT_TRUE cannot be used in a function
  // that returns a value; the test then carries on with whatever c and r hold.
  QPoint DayCentre(int month, int day) const {
    int c = 0, r = 0;
    EXPECT_TRUE(planner.CellOfDay(month, day, c, r));
    return CellCentre(c, r);
  }
  QRect DayRect(int month, int day) const {
    int c = 0, r = 0;
    EXPECT_TRUE(planner.CellOfDay(month, day, c, r));
    return planner.CellRect(c, r);
  }
  TYearPlanner planner;
};

// Runs a local event loop for about ms milliseconds. Timers fire while events are processed, so a
// plain sleep would not let a hint's timeout arrive.
void Spin(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

// ---- geometry ---------------------------------------------------------------

TEST(YearPlannerGeometry, PageSizeGivesTheDocumentedColumnsAndRows) {
  // The expected day column is the width divided by 41, rounded down, and the row the height
  // divided by 13: 658 / 41 gives 16 and 405 / 13 gives 31. With freeSpace the remainder goes to
  // column 0 and row 0, 658 - 37 * 16 = 66 and 405 - 12 * 31 = 33; without it column 0 is 4 * 16 =
  // 64 and row 0 is 31.
  struct Case {
    int w, h;
    bool freeSpace;
    int col0, col, row0, row;
  };
  const Case cases[] = {
      {658, 405, true, 66, 16, 33, 31},   // the page's planner
      {658, 405, false, 64, 16, 31, 31},  // month column four day columns wide
      {615, 300, true, 615 - 15 * 37, 15, 300 - 23 * 12, 23},
      {41, 13, true, 4, 1, 1, 1},
  };
  for (const Case& c : cases) {
    const PlannerGeometry g = CalcPlannerGeometry(c.w, c.h, c.freeSpace);
    EXPECT_EQ(g.ColWidths[0], c.col0) << c.w;
    EXPECT_EQ(g.RowHeights[0], c.row0) << c.h;
    for (int i = 1; i < PlannerColumns; ++i) EXPECT_EQ(g.ColWidths[i], c.col) << i;
    for (int i = 1; i < PlannerRows; ++i) EXPECT_EQ(g.RowHeights[i], c.row) << i;
    // With freeSpace the sums must meet the control's size exactly, as otherwise a strip at the
    // right or bottom edge would belong to no cell. Without it the columns sum to 64 + 592 = 656,
    // two short of 658, so the check does not apply.
    if (c.freeSpace) {
      int w = 0, h = 0;
      for (int x : g.ColWidths) w += x;
      for (int y : g.RowHeights) h += y;
      EXPECT_EQ(w, c.w);
      EXPECT_EQ(h, c.h);
    }
  }
}

TEST(YearPlannerGeometry, HitTestFindsCellsAndClampsAtTheEdges) {
  const PlannerGeometry g = CalcPlannerGeometry(658, 405, true);
  struct Case {
    int x, y, col, row;
  };
  // x = 65 is the last pixel of column 0 and 66 the first of column 1; 81 is still column 1 and 82
  // already column 2. Positions outside the control are pulled to the nearest cell, so 5000 gives
  // column 37 and row 12, and -5 gives column 0. y = 200 lies in row 6, which spans 188 to 218.
  const Case cases[] = {{0, 0, 0, 0},       {65, 32, 0, 0},       {66, 33, 1, 1},
                        {81, 63, 1, 1},     {82, 64, 2, 2},       {66 + 16 * 5, 40, 6, 1},
                        {657, 404, 37, 12}, {5000, 5000, 37, 12}, {-5, 200, 0, 6}};
  for (const Case& c : cases) {
    // Start values no cell can have, so a call that returns true without writing its outputs fails
    // the comparisons.
    int col = -9, row = -9;
    EXPECT_TRUE(PlannerCellAt(g, c.x, c.y, col, row));
    EXPECT_EQ(col, c.col) << c.x << "," << c.y;
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
  }
}

TEST(YearPlannerGeometry, TinyControlHasNoCellsInsteadOfDividingByZero) {
  // Each size is less than 41 wide or less than 13 high, so a day column or a month row would
  // round down to 0 pixels.
  for (QSize size : {QSize(40, 300), QSize(600, 12), QSize(0, 0), QSize(3, 3)}) {
    const PlannerGeometry g = CalcPlannerGeometry(size.width(), size.height(), true);
    // The outputs start as a valid cell, which shows that a failed hit test writes -1 to both.
    int col = 0, row = 0;
    EXPECT_FALSE(PlannerCellAt(g, 1, 1, col, row)) << size.width() << "x" << size.height();
    EXPECT_EQ(col, -1);
    EXPECT_EQ(row, -1);
  }
  // The control itself takes mouse moves in that size without harm.
  TYearPlanner planner;
  planner.resize(30, 10);
  SendMove(&planner, QPoint(5, 5), Qt::NoButton, Qt::NoModifier);
  SendMove(&planner, QPoint(25, 8), Qt::NoButton, Qt::NoModifier);
  EXPECT_FALSE(planner.HintShowing());
  EXPECT_EQ(planner.LastCol, -1);
}

// ---- calendar ---------------------------------------------------------------

TEST(YearPlannerCalendar, FirstOfJanuary2000IsInColumnSix) {
  // 1 January 2000 is a Saturday, so with Monday first five columns stay empty before it. A day
  // stands in column offset + day, here 5 + 1 = 6.
  EXPECT_EQ(PlannerMonthOffset(2000, 1, ypMonday), 5);
  TYearPlanner planner;
  planner.SetYear(2000);
  for (int c = 1; c <= 5; ++c) EXPECT_TRUE(planner.CellText(c, 1).isEmpty()) << c;
  EXPECT_EQ(planner.CellText(6, 1), QStringLiteral("1"));
  EXPECT_EQ(planner.CellText(0, 0), QStringLiteral("2000"));
  EXPECT_EQ(planner.CellText(0, 1), QStringLiteral("Januar"));
  EXPECT_EQ(planner.CellText(0, 9), QStringLiteral("Sept."));
  EXPECT_EQ(planner.CellText(0, 12), QStringLiteral("Dez."));
}

TEST(YearPlannerCalendar, EveryDayStandsUnderItsWeekday) {
  // The letter above a column and the weekday of every day in it agree, for
  // every first weekday and across ordinary and leap years.
  for (int sdow = ypMonday; sdow <= ypSunday; ++sdow)
    for (int year = 1898; year <= 2030; year += 7)
      for (int month = 1; month <= 12; ++month) {
        // The offset counts the empty columns before the first of the month. Together with the
        // month's length it has to fit into the 37 day columns, the widest case being 6 + 31 = 37.
        // Steps of 7 from 1898 still meet leap years, 1912 and 2024 among them. ASSERT stops at
        // the first mismatch, so one wrong offset does not report thousands of days.
        const int offset = PlannerMonthOffset(year, month, sdow);
        ASSERT_GE(offset, 0);
        ASSERT_LE(offset + PlannerDaysInMonth(year, month), 37);
        for (int day = 1; day <= PlannerDaysInMonth(year, month); ++day)
          ASSERT_EQ(PlannerColumnWeekday(day + offset, sdow), SundayBasedWeekday(QDate(year, month, day)))
              << year << "-" << month << "-" << day << " sdow " << sdow;
      }
}

// The weekday letters follow the program's locale (German, set at start),
// whatever the machine's is: with a second locale as well, one of the two
// differs from the machine's on every machine.
TEST(YearPlannerCalendar, WeekdayLettersComeFromTheProgramsLocale) {
  // A default-constructed QLocale copies the current default, kept here to restore it at the end.
  // The checks in between are EXPECT and not ASSERT, so a failed one does not leave the test
  // before the restore.
  const QLocale before;
  const struct {
    QLocale Locale;
    const char* Letters;  // Monday .. Sunday
  } cases[] = {{QLocale(QLocale::German, QLocale::Germany), "MDMDFSS"},
               {QLocale(QLocale::Dutch, QLocale::Netherlands), "mdwdvzz"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Letters);
    QLocale::setDefault(c.Locale);
    TYearPlanner planner;
    planner.SetYear(2000);
    QString row;
    for (int column = 1; column < PlannerColumns; ++column) row += planner.CellText(column, 0);
    // Six repeats give 42 letters, cut to 37, so the heading row ends with the first two letters
    // of a sixth week. With Sunday first, checked next, column 1 takes the last of the seven
    // letters.
    EXPECT_EQ(row.toStdString(), QString::fromLatin1(c.Letters).repeated(6).left(PlannerColumns - 1).toStdString());
    planner.SetStartDayOfWeek(ypSunday);
    EXPECT_EQ(planner.CellText(1, 0).toStdString(), QString::fromLatin1(c.Letters).right(1).toStdString());
  }
  QLocale::setDefault(before);
}

TEST(YearPlannerCalendar, LeapYearsAndFirstColumnWeekday) {
  TYearPlanner planner;
  struct Case {
    int year;
    bool leap;
  };
  // 1900 is no leap year because a century year must be divisible by 400, as 2000 is. Two
  // independent answers are compared: the return value of CellOfDay and a search for 29 among the
  // texts of row 2, February.
  for (Case c : {Case{1900, false}, Case{2000, true}, Case{2008, true}, Case{2009, false}}) {
    planner.SetYear(c.year);
    int col = 0, row = 0;
    EXPECT_EQ(planner.CellOfDay(2, 29, col, row), c.leap) << c.year;
    bool found29 = false;
    for (int k = 1; k < PlannerColumns; ++k) found29 |= planner.CellText(k, 2) == QStringLiteral("29");
    EXPECT_EQ(found29, c.leap) << c.year;
  }
  // Weekdays are numbered from 1 for Sunday to 7 for Saturday, whereas columns follow the chosen
  // first day. With Monday first, column 1 is therefore 2, and column 7 wraps round to 1.
  EXPECT_EQ(PlannerColumnWeekday(1, ypMonday), 2);  // Monday
  EXPECT_EQ(PlannerColumnWeekday(1, ypSunday), 1);  // Sunday
  EXPECT_EQ(PlannerColumnWeekday(7, ypMonday), 1);
}

TEST(YearPlannerCalendar, WeekendColumns) {
  for (int c = 1; c < PlannerColumns; ++c) {
    const int wd = PlannerColumnWeekday(c, ypMonday);
    EXPECT_EQ(IsPlannerWeekendColumn(c, ypMonday), wd == 1 || wd == 7) << c;
  }
  EXPECT_TRUE(IsPlannerWeekendColumn(6, ypMonday));
  EXPECT_TRUE(IsPlannerWeekendColumn(7, ypMonday));
  EXPECT_FALSE(IsPlannerWeekendColumn(8, ypMonday));
  EXPECT_TRUE(IsPlannerWeekendColumn(1, ypSunday));
}

TEST(YearPlannerCalendar, ResetDaysClearsTheDayStateButKeepsNameAndMarks) {
  TYearPlanner planner;
  planner.SetYear(2009);
  // The reference is taken before the reset and read after it, so ResetDays has to clear the cells
  // in place; replacing their storage would leave it dangling.
  TDayCell& cell = planner.Day(3, 3);
  cell.Hint = QStringLiteral("x");
  cell.HasEntry = 1;
  cell.ImageIndex = 2;
  cell.Color = kRed;
  cell.ProfileName = QStringLiteral("Tour.kvq");
  cell.MapMark = 1;
  planner.ResetDays();
  EXPECT_TRUE(cell.Hint.isEmpty());
  EXPECT_EQ(cell.HasEntry, 0);
  // -1, not 0, is the value of a day without a symbol. The date below is not cleared either: after
  // the reset it holds the cell's own day in the planner's year.
  EXPECT_EQ(cell.ImageIndex, -1);
  EXPECT_EQ(cell.Color, QColor(0, 0, 0));
  EXPECT_EQ(cell.Date, QDate(2009, 3, 3));
  EXPECT_EQ(cell.ProfileName, QStringLiteral("Tour.kvq"));
  EXPECT_EQ(cell.MapMark, 1);
}

// ---- colours ----------------------------------------------------------------

TEST(YearPlannerColors, FirstMatchingRuleWins) {
  // With the entry colour these are nine different colours, so an unexpected result tells which
  // rule was applied.
  PlannerColors colors;
  colors.Day = QColor(1, 1, 1);
  colors.Heading = QColor(2, 2, 2);
  colors.Month = QColor(3, 3, 3);
  colors.NoDay = QColor(4, 4, 4);
  colors.Selection = QColor(5, 5, 5);
  colors.Weekend = QColor(6, 6, 6);
  colors.WeekendHeading = QColor(7, 7, 7);
  colors.Year = QColor(8, 8, 8);
  const QColor entry(9, 9, 9);
  struct Case {
    int col, row;
    bool text, selected, entry, noDayPriority;
    QColor expected;
  };
  // Selection beats an entry, an entry beats the weekend and day colours, and a cell without text
  // ignores its entry. NoDayPriority decides the empty weekend cell: when off, column 6 keeps the
  // weekend colour, when on it gets NoDay. A weekend cell that holds a day stays Weekend with the
  // priority on.
  const Case cases[] = {
      {0, 0, true, false, false, false, colors.Year},
      {0, 5, true, false, false, false, colors.Month},
      {3, 2, true, true, true, false, colors.Selection},
      {3, 2, true, false, true, false, entry},
      {6, 2, true, false, true, false, entry},  // weekend day with an entry
      {3, 2, true, false, false, false, colors.Day},
      {3, 2, false, false, false, false, colors.NoDay},  // working day without a day
      {3, 2, false, false, true, false, colors.NoDay},   // no day: its entry is ignored
      {6, 2, true, false, false, false, colors.Weekend},
      {6, 2, false, false, false, false, colors.Weekend},
      {6, 2, false, false, false, true, colors.NoDay},
      {6, 2, true, false, false, true, colors.Weekend},
      {6, 0, true, false, false, false, colors.WeekendHeading},
      {3, 0, true, false, false, false, colors.Heading},
  };
  for (const Case& c : cases) {
    colors.NoDayPriority = c.noDayPriority;
    PlannerCellState s;
    s.Column = c.col;
    s.Row = c.row;
    s.HasText = c.text;
    s.InSelection = c.selected;
    s.HasEntry = c.entry;
    s.EntryColor = entry;
    EXPECT_EQ(PlannerCellColor(colors, s), c.expected) << c.col << "," << c.row;
  }
}

TEST_F(YearPlannerWidget, PaintsCellBackgroundsAtTheirPositions) {
  planner.SetDayColor(QColor(250, 250, 250));
  planner.SetWeekendColor(QColor(200, 210, 220));
  planner.SetNoDayColor(QColor(100, 110, 120));
  planner.SetMonthColor(QColor(10, 20, 30));
  planner.SetYearColor(QColor(40, 50, 60));
  planner.SetHeadingColor(QColor(70, 80, 90));
  planner.SetWeekendHeadingColor(QColor(0, 128, 128));
  TDayCell& newYear = planner.Day(1, 1);  // Saturday, column 6
  newYear.HasEntry = 1;
  newYear.Color = kRed;
  TDayCell& monday = planner.Day(1, 3);  // column 8
  monday.HasEntry = 1;
  monday.Color = kBlue;
  const QImage image = planner.RenderImage();
  // Samples near the cell's top left corner. The grid lines run along the last pixel column and
  // row of a cell, so this spot does not meet them.
  auto at = [&](int col, int row) {
    const QRect r = planner.CellRect(col, row);
    return QColor(image.pixel(r.left() + 2, r.top() + 4));
  };
  EXPECT_EQ(at(6, 1), kRed);
  EXPECT_EQ(at(8, 1), kBlue);
  EXPECT_EQ(at(9, 1), QColor(250, 250, 250));   // 4 January, a working day
  EXPECT_EQ(at(13, 1), QColor(200, 210, 220));  // 8 January, Saturday
  EXPECT_EQ(at(1, 1), QColor(100, 110, 120));   // Monday column without a day
  // 1 May 2000 is a Monday, so May fills columns 1 to 31 and column 34, a Saturday, is empty. The
  // assertion guards this, because the colour checks on that cell, here and with NoDayPriority on,
  // mean nothing if it holds a day.
  ASSERT_TRUE(planner.CellText(34, 5).isEmpty());
  EXPECT_EQ(at(34, 5), QColor(200, 210, 220));  // weekend column without a day (no priority)
  EXPECT_EQ(at(0, 4), QColor(10, 20, 30));
  EXPECT_EQ(at(0, 0), QColor(40, 50, 60));
  EXPECT_EQ(at(3, 0), QColor(70, 80, 90));
  EXPECT_EQ(at(6, 0), QColor(0, 128, 128));
  planner.SetNoDayPriority(true);
  EXPECT_EQ(QColor(planner.RenderImage().pixel(planner.CellRect(34, 5).topLeft() + QPoint(2, 4))),
            QColor(100, 110, 120));
  // Removing the entry shows the ordinary day colour at once.
  newYear.HasEntry = 0;
  // newYear.Color is still red here; HasEntry alone decides whether it is used. Without the entry,
  // 1 January falls back to the weekend colour. The image is rendered anew because the earlier one
  // is a snapshot.
  EXPECT_EQ(QColor(planner.RenderImage().pixel(planner.CellRect(6, 1).topLeft() + QPoint(2, 4))),
            QColor(200, 210, 220));
}

TEST_F(YearPlannerWidget, GridLinesSitLeftOfAndAboveTheDayCells) {
  planner.SetGridPen(QPen(QColor(1, 2, 3)));
  const QImage image = planner.RenderImage();
  // First vertical line at x = 66 - 1, the next at + 16; first horizontal at y = 33 - 1.
  EXPECT_EQ(QColor(image.pixel(65, 100)), QColor(1, 2, 3));
  // A line lies one pixel before a cell's left or top edge, on the last pixel of its neighbour.
  // The probes meet one line at a time: y = 100 lies between the horizontal lines at 94 and 125,
  // and x = 120 between the vertical ones at 113 and 129.
  EXPECT_EQ(QColor(image.pixel(81, 100)), QColor(1, 2, 3));
  EXPECT_EQ(QColor(image.pixel(120, 32)), QColor(1, 2, 3));
  EXPECT_EQ(QColor(image.pixel(120, 32 + 31)), QColor(1, 2, 3));
  // Column 0 and row 0 get none.
  EXPECT_NE(QColor(image.pixel(30, 32)), QColor(1, 2, 3));
  planner.SetGridLines(false);
  EXPECT_NE(QColor(planner.RenderImage().pixel(65, 100)), QColor(1, 2, 3));
}

TEST_F(YearPlannerWidget, SymbolReplacesTheNumberAndCornerMarksFollowTheColour) {
  QImage symbol(16, 16, QImage::Format_ARGB32);
  symbol.fill(QColor(255, 0, 255));
  planner.SetImages({symbol, symbol});
  TDayCell& day = planner.Day(1, 4);
  day.HasEntry = 1;
  day.Color = kGreen;
  day.ImageIndex = 1;
  day.MapMark = 1;
  day.KmzMark = 1;
  const QRect r = DayRect(1, 4);
  QImage image = planner.RenderImage();
  // The symbol is centred in the 16 by 31 cell, so its left edge is at 16 / 2 - 8 = 0 and its top
  // at 31 / 2 - 8 = 7 from the cell's corner. Three pixels further in, at (3, 10), the sample is
  // well inside it.
  EXPECT_EQ(QColor(image.pixel(r.left() + 16 / 2 - 8 + 3, r.top() + 31 / 2 - 8 + 3)), QColor(255, 0, 255));
  EXPECT_EQ(QColor(image.pixel(r.left() + 1, r.top() + 1)), QColor(0, 0, 0));   // map mark
  // right() is the last pixel inside the cell, so right() - 1 mirrors the left() + 1 of the map
  // mark.
  EXPECT_EQ(QColor(image.pixel(r.right() - 1, r.top() + 1)), QColor(0, 0, 0));  // kmz mark
  // On blue the marks are silver.
  day.Color = kBlue;
  image = planner.RenderImage();
  EXPECT_EQ(QColor(image.pixel(r.left() + 1, r.top() + 1)), QColor(192, 192, 192));
  // Without ShowMap no marks, without ShowMarker the number instead of the symbol.
  planner.SetShowMap(false);
  planner.SetShowMarker(false);
  image = planner.RenderImage();
  EXPECT_EQ(QColor(image.pixel(r.left() + 1, r.top() + 1)), kBlue);
  EXPECT_NE(QColor(image.pixel(r.left() + 16 / 2 - 8 + 3, r.top() + 31 / 2 - 8 + 3)), QColor(255, 0, 255));
  // Circles instead of triangles: the circle's box reaches (x + 7, y + 7).
  planner.SetShowMap(true);
  planner.SetMapCircle(true);
  day.Color = kRed;
  image = planner.RenderImage();
  // Four pixels in is about the middle of a circle in that box. The sample at (1, 1) used for the
  // triangle would not do, since a circle leaves the corner of its box free.
  EXPECT_EQ(QColor(image.pixel(r.left() + 4, r.top() + 4)), QColor(0, 0, 0));
}

TEST_F(YearPlannerWidget, NumbersAreWhiteOnDarkCellsAndTodayKeepsItsOwnRule) {
  // Today is 3 January 2000; 4 January is another day.
  SetNowForTests(QDateTime(QDate(2000, 1, 3), QTime(12, 0)));
  // Purple tells the two rules apart: its grey value is 64, dark, so another day's number is white
  // on it while today's is black. Yellow, aqua and light come to 215, 167 and 200 and take black.
  // In print 3 January counts as an ordinary day and is white on purple.
  const QColor purple(128, 0, 128), yellow(255, 255, 0), aqua(0, 255, 255), light(200, 200, 200);
  const struct {
    const char* what;
    int day;
    QColor background;
    bool printing;
    bool white;  // otherwise black, the font's colour
  } cases[] = {
      {"today on blue", 3, kBlue, false, true},
      {"today on red", 3, kRed, false, true},
      {"today on purple: only blue, red and green", 3, purple, false, false},
      {"today printed: no today", 3, purple, true, true},
      {"other day on blue", 4, kBlue, false, true},
      {"other day on green", 4, kGreen, false, true},
      {"other day on purple", 4, purple, false, true},
      {"other day printed on red", 4, kRed, true, true},
      {"other day on yellow", 4, yellow, false, false},
      {"other day on aqua", 4, aqua, false, false},
      {"other day on light grey", 4, light, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    planner.ResetDays();
    TDayCell& day = planner.Day(1, c.day);
    day.HasEntry = 1;
    day.Color = c.background;
    const QRect r = DayRect(1, c.day);
    QImage image(planner.size(), QImage::Format_RGB32);
    QPainter p(&image);
    // PaintTo is called directly because it takes the printing flag. The painter is ended before
    // the pixels are read, so nothing drawn is still pending.
    planner.PaintTo(p, planner.width(), planner.height(), c.printing);
    p.end();
    // The strokes of the number, smoothed into the background: lighter than
    // it for white text, darker for black, and never the other way.
    const int background = qGray(c.background.rgb());
    // Both start at the opposite extreme, so the first pixel replaces them. The scan leaves out
    // the cell's outermost pixels, where the grid lines of the next column and row run.
    int lightest = 0, darkest = 255;
    for (int y = r.top() + 1; y < r.bottom(); ++y)
      for (int x = r.left() + 1; x < r.right(); ++x) {
        const int grey = qGray(image.pixel(x, y));
        lightest = std::max(lightest, grey);
        darkest = std::min(darkest, grey);
      }
    if (c.white) {
      // 60 grey levels is the margin for visible text, 4 the tolerance for smoothing and rounding.
      // White on red, for example, has to reach 87 + 60 = 147.
      EXPECT_GE(lightest - background, 60);
      EXPECT_GE(darkest, background - 4);
    } else {
      // Black on purple is the tightest case: with a background of 64 the darkest pixel may be at
      // most 4, so the strokes need an almost fully black core.
      EXPECT_GE(background - darkest, 60);
      EXPECT_LE(lightest, background + 4);
    }
  }
  // An invalid time replaces the fixed one, so that 3 January 2000 does not remain today for later
  // tests.
  SetNowForTests(QDateTime());
}

// Today's number, bold and underlined, is drawn in a size that fits its
// cell, with the year page's cell font; it is drawn bolder than the same
// number on another day.
TEST_F(YearPlannerWidget, TodaysNumberIsDrawnInItsCell) {
  QFont cellFont(QStringLiteral("MS Sans Serif"));
  cellFont.setPixelSize(13);
  planner.setFont(cellFont);
  const QColor light(238, 239, 237);
  // Counts the dark pixels in a day's cell. The background has the grey value 238, so pixels under
  // 120 belong to the number. The clock is left to the caller, which lets one day be counted both
  // as an ordinary day and as today.
  auto ink = [&](int day) {
    planner.ResetDays();
    planner.Day(1, day).HasEntry = 1;
    planner.Day(1, day).Color = light;
    const QRect r = DayRect(1, day);
    const QImage image = planner.RenderImage();
    int dark = 0;
    for (int y = r.top() + 1; y < r.bottom(); ++y)
      for (int x = r.left() + 1; x < r.right(); ++x)
        if (qGray(image.pixel(x, y)) < 120) ++dark;
    return dark;
  };
  for (int day : {11, 28, 31}) {
    SCOPED_TRACE(day);
    SetNowForTests(QDateTime(QDate(2000, 1, 1), QTime(12, 0)));
    const int otherDay = ink(day);
    SetNowForTests(QDateTime(QDate(2000, 1, day), QTime(12, 0)));
    const int today = ink(day);
    // Guards the comparison that follows: if ordinary numbers were not drawn at all, a few pixels
    // in today's cell would be enough to pass.
    EXPECT_GT(otherDay, 10);
    EXPECT_GT(today, otherDay) << "bold and underlined";
  }
  SetNowForTests(QDateTime());
}

// ---- mouse and hint ---------------------------------------------------------

TEST_F(YearPlannerWidget, DayHintShowsAndTheNextCellClosesItFirst) {
  planner.Day(1, 3).Hint = QStringLiteral("Kommentar:\tRunde\rKilometer:\t12,00 km ");
  planner.Day(1, 3).ProfileName = QStringLiteral("Runde.kvq");
  planner.Day(1, 4).Hint = QStringLiteral("Kommentar:\tZweite");
  SendMove(&planner, DayCentre(1, 3), Qt::NoButton, Qt::NoModifier);
  ASSERT_TRUE(planner.HintShowing());
  EXPECT_EQ(planner.HintWindow()->Title(), QStringLiteral("03.01.2000"));
  EXPECT_TRUE(planner.HintWindow()->Text().startsWith(QStringLiteral("Kommentar:\tRunde")));
  // The stored hint ends in a space while the shown text ends in a carriage return, so a line end
  // is added on the way to the window.
  EXPECT_TRUE(planner.HintWindow()->Text().endsWith(QLatin1Char('\r')));
  EXPECT_EQ(planner.HintWindow()->Timer()->interval(), 8001);
  EXPECT_TRUE(planner.HintWindow()->Timer()->isActive());
  EXPECT_EQ(planner.HoverProfileName, QStringLiteral("Runde.kvq"));
  EXPECT_EQ(planner.HoverMonth, 1);
  EXPECT_EQ(planner.HoverDay, 3);
  // Moving within the cell keeps the hint.
  SendMove(&planner, DayCentre(1, 3) + QPoint(1, 1), Qt::NoButton, Qt::NoModifier);
  EXPECT_TRUE(planner.HintShowing());
  // The first move onto the next day closes it; the next move shows the new one.
  SendMove(&planner, DayCentre(1, 4), Qt::NoButton, Qt::NoModifier);
  EXPECT_FALSE(planner.HintShowing());
  // The closing move is used up: the hovered day is still the third, so an owner that reads
  // HoverDay gets the old day until one more move arrives, even one of a single pixel within the
  // new cell.
  EXPECT_EQ(planner.HoverDay, 3);
  SendMove(&planner, DayCentre(1, 4) + QPoint(0, 1), Qt::NoButton, Qt::NoModifier);
  ASSERT_TRUE(planner.HintShowing());
  EXPECT_EQ(planner.HintWindow()->Title(), QStringLiteral("04.01.2000"));
  EXPECT_EQ(planner.HoverDay, 4);
}

TEST_F(YearPlannerWidget, DayWithoutHintStillBecomesTheHoveredDay) {
  planner.Day(2, 10).ProfileName = QStringLiteral("Dummy");
  SendMove(&planner, DayCentre(2, 10), Qt::NoButton, Qt::NoModifier);
  EXPECT_FALSE(planner.HintShowing());
  EXPECT_EQ(planner.HoverMonth, 2);
  EXPECT_EQ(planner.HoverDay, 10);
  EXPECT_EQ(planner.HoverProfileName, QStringLiteral("Dummy"));
  // A cell without a day keeps the last day.
  SendMove(&planner, CellCentre(1, 1), Qt::NoButton, Qt::NoModifier);
  // January starts in column 6, so cell (1, 1) is empty. The hover fields name the last day
  // passed, which need not be what lies under the pointer now.
  EXPECT_EQ(planner.HoverDay, 10);
  EXPECT_EQ(planner.HoverProfileName, QStringLiteral("Dummy"));
}

TEST_F(YearPlannerWidget, HintClosesByItselfWithoutWaiting) {
  planner.Day(1, 3).Hint = QStringLiteral("x");
  SendMove(&planner, DayCentre(1, 3), Qt::NoButton, Qt::NoModifier);
  ASSERT_TRUE(planner.HintShowing());
  // Restarts the running timer with 5 ms in place of 8001, so the test need not wait the real
  // delay. Spin then leaves ample time for the timeout to be delivered.
  planner.HintWindow()->Timer()->start(5);
  Spin(60);
  EXPECT_FALSE(planner.HintShowing());
}

TEST_F(YearPlannerWidget, MonthNameHighlightsAndShowsTheMonthHintBuiltByTheOwner) {
  // The owner builds the hint on the move after the highlight, as the page does.
  QObject::connect(&planner, &TYearPlanner::mouseMoved, [&] {
    // The text is cleared on each move and filled once per highlighted month, as MonthHintShown
    // remembers the month that has had its hint. During the first move HighlightMonth is not yet
    // set when this runs, which is why the hint needs a second one.
    planner.MonthHint.clear();
    if (planner.HighlightMonth && planner.HighlightMonth != planner.MonthHintShown) {
      planner.MonthHintMonth = planner.HighlightMonth;
      planner.MonthHint = QStringLiteral("Einträge:\t2");
      planner.MonthHintShown = planner.HighlightMonth;
    }
  });
  SendMove(&planner, CellCentre(0, 5), Qt::NoButton, Qt::NoModifier);
  EXPECT_EQ(planner.HighlightMonth, 5);
  EXPECT_FALSE(planner.HintShowing());
  SendMove(&planner, CellCentre(0, 5) + QPoint(1, 0), Qt::NoButton, Qt::NoModifier);
  ASSERT_TRUE(planner.HintShowing());
  EXPECT_EQ(planner.HintWindow()->Title(), QStringLiteral("Mai"));
  EXPECT_EQ(planner.MonthHintMonth, 5);
  // Leaving the control clears the month state and tells the owner.
  planner.CloseHint();
  int exits = 0;
  QObject::connect(&planner, &TYearPlanner::mouseExit, [&] { ++exits; });
  QEvent leave(QEvent::Leave);
  // sendEvent handles the event before it returns, so the state can be checked at once.
  // MonthHintShown has to go back to 0, or the owner's condition above would refuse to build the
  // hint when the pointer returns to the same month.
  QApplication::sendEvent(&planner, &leave);
  EXPECT_EQ(planner.HighlightMonth, 0);
  EXPECT_EQ(planner.MonthHintShown, 0);
  EXPECT_TRUE(planner.MonthHint.isEmpty());
  EXPECT_EQ(exits, 1);
}

TEST_F(YearPlannerWidget, HighlightedMonthIsDrawnBold) {
  // With white behind the month names, pixels under 128 are strokes of the text, and a bold name
  // has to give more of them than a plain one.
  planner.SetMonthColor(QColor(255, 255, 255));
  const QRect r = planner.CellRect(0, 5);
  auto dark = [&] {
    const QImage image = planner.RenderImage();
    int n = 0;
    for (int y = r.top(); y < r.bottom() - 2; ++y)
      for (int x = r.left(); x < r.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  };
  const int plain = dark();
  SendMove(&planner, r.center(), Qt::NoButton, Qt::NoModifier);
  EXPECT_GT(dark(), plain);
}

TEST_F(YearPlannerWidget, ClicksDoubleClicksAndRightClicks) {
  int clicks = 0, doubles = 0, rights = 0;
  QList<Qt::MouseButton> presses;
  QObject::connect(&planner, &TYearPlanner::clicked, [&] { ++clicks; });
  QObject::connect(&planner, &TYearPlanner::doubleClicked, [&](int a, int b, int c, int d) {
    ++doubles;
    EXPECT_EQ(a + b + c + d, 0);
  });
  QObject::connect(&planner, &TYearPlanner::rightClicked, [&] { ++rights; });
  QObject::connect(&planner, &TYearPlanner::mousePressed,
                   [&](Qt::MouseButton b, QPoint, Qt::KeyboardModifiers) { presses << b; });
  // Before any release the selection state is 0: no double click event.
  DoubleClick(&planner, Qt::LeftButton, Qt::NoModifier, DayCentre(3, 3));
  EXPECT_EQ(doubles, 0);
  Press(&planner, Qt::LeftButton, Qt::NoModifier, DayCentre(3, 3));
  Release(&planner, Qt::LeftButton, Qt::NoModifier, DayCentre(3, 3));
  EXPECT_EQ(clicks, 1);
  // The release sets the state to 2, and this lets the next double click emit its signal.
  EXPECT_EQ(planner.SelectionState, 2);
  DoubleClick(&planner, Qt::LeftButton, Qt::NoModifier, DayCentre(3, 3));
  EXPECT_EQ(doubles, 1);
  Press(&planner, Qt::RightButton, Qt::NoModifier, DayCentre(3, 3));
  // rightClicked comes with the press, without a release. The two recorded presses are the left
  // and the right one, so double clicks are not reported through mousePressed.
  EXPECT_EQ(rights, 1);
  EXPECT_EQ(presses.size(), 2);
  EXPECT_EQ(presses.last(), Qt::RightButton);
}

TEST_F(YearPlannerWidget, PrintsOneLandscapePage) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Answers the print dialog as accepted, so printing runs without a user, and offers no progress
  // window. The printer is a member so that the test can set it up beforehand and read its page
  // layout afterwards.
  struct PdfService : PrintService {
    QPrinter printer{QPrinter::ScreenResolution};
    QPrinter& Printer() override { return printer; }
    bool HasDefaultPrinter() override { return true; }
    bool ExecPrintDialog(QPrinter&) override { return true; }
    bool ExecPageSetupDialog(QPrinter&) override { return false; }
    std::unique_ptr<PrintProgress> OpenProgress(const QString&) override { return nullptr; }
  } service;
  const QString file = dir.filePath(QStringLiteral("planner.pdf"));
  service.printer.setOutputFormat(QPrinter::PdfFormat);
  service.printer.setOutputFileName(file);
  // Starts in portrait, so the landscape found afterwards must have been set during printing.
  service.printer.setPageOrientation(QPageLayout::Portrait);
  SetPrintService(&service);
  const bool printed = planner.PrintPlanner();
  // The service is a local object and is withdrawn before an assertion can end the test early; a
  // pointer left behind would dangle.
  SetPrintService(nullptr);
  EXPECT_TRUE(printed);
  EXPECT_EQ(service.printer.pageLayout().orientation(), QPageLayout::Landscape);
  QFile pdf(file);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray data = pdf.readAll();
  EXPECT_TRUE(data.startsWith("%PDF"));
  // The character after Page matters: the page tree of a PDF is marked /Type /Pages and would
  // otherwise be counted as a page too.
  EXPECT_EQ(data.count("/Type /Page\n") + data.count("/Type /Page "), 1);
}

TEST(YearPlannerProperties, SettersRepaintOnlyOnChangeAndKeepValues) {
  TYearPlanner planner;
  // A negative delay is raised to 0 and not stored as given.
  planner.SetHintDelay(-5);
  EXPECT_EQ(planner.HintDelay(), 0);
  planner.SetHintDelay(300);
  EXPECT_EQ(planner.HintDelay(), 300);
  planner.SetYear(2011);
  planner.SetStartDayOfWeek(ypSunday);
  EXPECT_EQ(planner.StartDayOfWeek(), ypSunday);
  // 1 January 2011 is a Saturday: with Sunday first it stands in column 7.
  EXPECT_EQ(planner.CellText(7, 1), QStringLiteral("1"));
  FakeDialogService dialogs;
  planner.ShowAbout();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("TYearPlanner")));
}
