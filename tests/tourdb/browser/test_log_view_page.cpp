// The log view page: its own sort, reading the record sets into rows, the
// list file, and the page in the shown tour database window.

#include "platform/cp1252.h"
#include "platform/format_settings.h"
#include "support/record_set_fixture.h"
#include "tourdb/browser/log_list_writer.h"
#include "tourdb/browser/log_sort.h"
#include "tourdb/browser/log_view_page.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/window/totals_page.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

// ---- The sort --------------------------------------------------------------------

QStringList Sorted(const QStringList& cells, LogSortStyle style, bool ascending) {
  QStringList out;
  // LogSortOrder hands back row indexes in display order, not the sorted cells. Looking each one
  // up here turns the permutation into text, so the tables below can be written as plain before
  // and after lists.
  for (int index : LogSortOrder(cells, style, ascending)) out << cells.at(index);
  return out;
}

// The column numbers follow the grid's header order, 0 for the tour name up to 15 for "lfd". The
// duration column 4 is sorted as TimeOfDay and not as Duration, so a cell such as "25:00:00" has
// no valid key there.
TEST(LogSort, ColumnStyles) {
  const struct {
    int Column;
    LogSortStyle Style;
  } cases[] = {{0, LogSortStyle::Alphabetic}, {1, LogSortStyle::Alphabetic}, {2, LogSortStyle::Alphabetic},
               {3, LogSortStyle::DateTime},   {4, LogSortStyle::TimeOfDay},  {5, LogSortStyle::Numeric},
               {7, LogSortStyle::Numeric},    {15, LogSortStyle::Numeric}};
  for (const auto& c : cases) EXPECT_EQ(LogSortStyleForColumn(c.Column), c.Style) << c.Column;
}

// The inputs are chosen so that a plain text sort fails. As text "10,00" and "100,25" would come
// before "2" and "9,50", and the three dates would come out in exactly the reverse of their
// calendar order. The numbers use the decimal comma, so the key has to be read with that
// separator.
TEST(LogSort, OrdersEachStyleByItsValue) {
  const struct {
    LogSortStyle Style;
    bool Ascending;
    QStringList In;
    QStringList Out;
  } cases[] = {
      // Numbers numerically, not as text.
      {LogSortStyle::Numeric, true, {"10,00", "9,50", "100,25", "2"}, {"2", "9,50", "10,00", "100,25"}},
      {LogSortStyle::Numeric, false, {"10,00", "9,50", "100,25", "2"}, {"100,25", "10,00", "9,50", "2"}},
      // Dates by day, across years.
      {LogSortStyle::DateTime,
       true,
       {"01.02.2003", "31.12.1997", "15.01.2003"},
       {"31.12.1997", "15.01.2003", "01.02.2003"}},
      {LogSortStyle::TimeOfDay, true, {"10:00:00", "01:59:59", "02:00:00"}, {"01:59:59", "02:00:00", "10:00:00"}},
      // Case does not count.
      {LogSortStyle::Alphabetic,
       true,
       {"berg", "Alpen", "Zugspitze", "ahorn"},
       {"ahorn", "Alpen", "berg", "Zugspitze"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Sorted(c.In, c.Style, c.Ascending), c.Out) << c.In.join(' ').toStdString();
}

TEST(LogSort, EqualKeysKeepTheirOrder) {
  // Rows named by their position: equal durations stay in their order, both ways.
  const QStringList durations{"02:00:00", "01:00:00", "02:00:00", "01:00:00", "02:00:00"};
  // Rows 1 and 3 hold one hour, rows 0, 2 and 4 two hours. Descending must give 0, 2, 4, 1, 3.
  // Reversing the ascending result would give 4, 2, 0, 3, 1, so the direction has to act on the
  // comparison and not on the finished list.
  EXPECT_EQ(LogSortOrder(durations, LogSortStyle::TimeOfDay, true), (QList<int>{1, 3, 0, 2, 4}));
  EXPECT_EQ(LogSortOrder(durations, LogSortStyle::TimeOfDay, false), (QList<int>{0, 2, 4, 1, 3}));
  // One row or none: nothing to sort.
  EXPECT_EQ(LogSortOrder({"x"}, LogSortStyle::Numeric, true), QList<int>{0});
  EXPECT_TRUE(LogSortOrder({}, LogSortStyle::Numeric, true).isEmpty());
}

// This equality is not transitive: 3 hours equals the bad cell and the bad cell equals 1 hour, yet
// 3 hours is greater than 1 hour. Such a comparison is no strict weak ordering, so it must not be
// handed to std::sort, whose behaviour would then be undefined.
TEST(LogSort, AnUnconvertibleKeyIsEqualToEveryOther) {
  // 25 hours is no time of day: it is equal to all, so nothing passes it.
  for (bool ascending : {true, false}) {
    // Both pairs run in both directions, because a key ranked lowest or highest would swap one of
    // them. Read as 25 hours, for instance, the first pair would turn round when ascending.
    EXPECT_EQ(LogSortOrder({"25:00:00", "01:00:00"}, LogSortStyle::TimeOfDay, ascending), (QList<int>{0, 1}));
    EXPECT_EQ(LogSortOrder({"03:00:00", "25:00:00"}, LogSortStyle::TimeOfDay, ascending), (QList<int>{0, 1}));
  }
  // Among convertible rows the order still holds.
  const QList<int> order = LogSortOrder({"03:00:00", "25:00:00", "01:00:00"}, LogSortStyle::TimeOfDay, true);
  ASSERT_EQ(order.size(), 3);
  // Row 2 (1 hour) must come before row 0 (3 hours) although the bad cell stands between them. A
  // sort that compares only neighbours would see two equal pairs and leave the rows as they are.
  // Where the bad row itself ends up is left open; it just may not get lost.
  EXPECT_LT(order.indexOf(2), order.indexOf(0));
  EXPECT_TRUE(order.contains(1));
  EXPECT_FALSE(MakeLogSortKey(QStringLiteral("25:00:00"), LogSortStyle::TimeOfDay).Valid);
  EXPECT_FALSE(MakeLogSortKey(QStringLiteral("abc"), LogSortStyle::Numeric).Valid);
  // The text has the right shape for a date, but February has no 31st day, so the key must check
  // the calendar and not just the pattern.
  EXPECT_FALSE(MakeLogSortKey(QStringLiteral("31.02.2003"), LogSortStyle::DateTime).Valid);
  // One invalid side is enough for a result of 0, even though the other cell converts to a number.
  EXPECT_EQ(CompareLogSortKeys(MakeLogSortKey("x", LogSortStyle::Numeric), MakeLogSortKey("1", LogSortStyle::Numeric),
                               LogSortStyle::Numeric),
            0);
}

// Duration keys count seconds with no limit on the hours: 25 * 3600 = 90000 and 100 * 3600 + 1 =
// 360001. Minutes stay limited, so "01:60:00" is invalid and is not carried over into two hours.
TEST(LogSort, DurationsKeepHoursAboveADay) {
  EXPECT_EQ(MakeLogSortKey(QStringLiteral("25:00:00"), LogSortStyle::Duration).Number, 90000);
  EXPECT_EQ(MakeLogSortKey(QStringLiteral("100:00:01"), LogSortStyle::Duration).Number, 360001);
  EXPECT_FALSE(MakeLogSortKey(QStringLiteral("01:60:00"), LogSortStyle::Duration).Valid);
  EXPECT_FALSE(MakeLogSortKey(QStringLiteral("nv"), LogSortStyle::Duration).Valid);
  // In seconds the cells are 90000, 360000 and 34200, which gives the order 2, 0, 1. Sorted as
  // text, "100:00:00" would come before "25:00:00".
  EXPECT_EQ(LogSortOrder({"25:00:00", "100:00:00", "09:30:00"}, LogSortStyle::Duration, true), (QList<int>{2, 0, 1}));
}

// With bad cells in the column more than one order can be right, so the first part asks just for a
// permutation: each row index once, none lost or doubled. The stricter check on order and
// stability follows with a column of numbers alone.
TEST(LogSort, ALargeColumnWithManyUnconvertibleCellsSortsToAPermutation) {
  // The fixed seed produces the same cells in each run, so a failure can be repeated.
  QRandomGenerator random(4711);
  QStringList cells;
  // About a third of the cells become "?", the rest are numbers from 0 to 49. With 3000 rows both
  // bad cells and equal numbers are plentiful.
  for (int i = 0; i < 3000; ++i) cells << (random.bounded(3) == 0 ? QStringLiteral("?") : IntToStr(random.bounded(50)));
  for (bool ascending : {true, false}) {
    const QList<int> order = LogSortOrder(cells, LogSortStyle::Numeric, ascending);
    ASSERT_EQ(order.size(), cells.size());
    QList<int> seen = order;
    // A permutation of 0 to n - 1, once sorted, has the value i at place i. The copy is sorted
    // here as plain integers, which has nothing to do with the order under test.
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i);
  }
  // Without unconvertible cells the result is ordered and stable.
  QStringList numbers;
  // 500 rows share 20 possible values, so equal neighbours are certain and the stability check
  // below has something to work on.
  for (int i = 0; i < 500; ++i) numbers << IntToStr(random.bounded(20));
  const QList<int> order = LogSortOrder(numbers, LogSortStyle::Numeric, true);
  // Checking neighbours is enough: if each pair is in order, so is the whole column. For equal
  // numbers the original row index must rise, which is what a stable sort means.
  for (int i = 1; i < order.size(); ++i) {
    const int a = numbers[order[i - 1]].toInt(), b = numbers[order[i]].toInt();
    ASSERT_LE(a, b);
    if (a == b) {
      ASSERT_LT(order[i - 1], order[i]);
    }
  }
}

// ---- The list file ---------------------------------------------------------------

TEST(LogList, TabJoinedCellsAndCrLfLines) {
  // The header ends in an empty cell to show that the tab before it is still written; dropping it
  // would shift the columns for a reader. The text goes out as single bytes, so "ö" is the one
  // byte F6, and the last line ends in CR LF too.
  const QList<QStringList> rows{{"Tourname", "Höhe", ""}, {"Rhön", "1,50", "3"}};
  EXPECT_EQ(LogListText(rows), QByteArray("Tourname\tH\xF6he\t\r\nRh\xF6n\t1,50\t3\r\n"));
  // The ending of the set name is replaced by ".txt", or added if there is none, and a missing
  // slash after the folder is filled in.
  EXPECT_EQ(LogListPath(QStringLiteral("/d/datas/"), QStringLiteral("Touren.dat")),
            QStringLiteral("/d/datas/Touren.txt"));
  EXPECT_EQ(LogListPath(QStringLiteral("/d/datas"), QStringLiteral("Touren")), QStringLiteral("/d/datas/Touren.txt"));
  // A name with a folder part, or an empty name, gives an empty path. Callers have to test for
  // that before they open a file.
  EXPECT_TRUE(LogListPath(QStringLiteral("/d/datas/"), QStringLiteral("../x.dat")).isEmpty());
  EXPECT_TRUE(LogListPath(QStringLiteral("/d/datas/"), QString()).isEmpty());
}

// ---- Reading the sets and the page ------------------------------------------------

class LogViewPageTest : public RecordSetFixture {
 protected:
  // The base class runs first so that the option values set here win over whatever it sets. With
  // Unsorted on and both sort options off, the tests start from file order.
  void SetUp() override {
    RecordSetFixture::SetUp();
    Options.ShortSummary = true;
    Options.SortByDate = false;
    Options.SortByName = false;
    Options.Unsorted = true;
    Options.ProfileFolder = dir.path() + QStringLiteral("/profiles/");
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    // Each call makes a new QSettings on the same file in the test folder, so windows opened one
    // after the other in a test share their stored values. The path is captured by copy because
    // the maker is called after this function has returned.
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    savedCursor_ = RecordCursor;
  }
  // These are globals that outlive the test object. The hooks hold references to local variables
  // of the test body, which are gone by now, so a hook left in place would reach into dead memory
  // when a later test opens a window.
  void TearDown() override {
    RecordCursor = savedCursor_;
    TFormTourenDaten::SetShowHook(nullptr);
    SetTourDbSettingsMaker(nullptr);
    LogViewPageHooks() = LogViewHooks();
    RecordSetFixture::TearDown();
  }

  static TTourRecord Row(const QString& profile, const QString& date, double distance, const QString& duration) {
    TTourRecord tour = Tour(profile, distance, duration);
    tour.Date = date;
    return tour;
  }

  // Touren.dat with three tours and Berge.dat with two, both in the index.
  void WriteTwoSets() {
    // Two dates have a two-digit year on purpose: reading must turn "97" into 1997 and "03" into
    // 2003. A and C share a duration of one hour, which the stability checks rely on, and the
    // distances 10, 9.5 and 100.25 sort differently as numbers and as text.
    WriteSet({Row("A.kvq", "01.02.97", 10.0, "01:00:00"), Row("B.kvq", "01.02.03", 9.5, "02:00:00"),
              Row("C.kvq", "15.05.2009", 100.25, "01:00:00")});
    WriteSet({Row("D.kvq", "02.02.2002", 5.0, "00:30:00"), Row("E.kvq", "03.02.2002", 7.0, "00:40:00")},
             QStringLiteral("Berge.dat"));
    WriteIndex({"Touren.dat", "Berge.dat"});
  }

  // Opens the window on the log page and runs check while it is shown.
  int OpenLog(const std::function<void(TFormTourenDaten&, TLogViewPage&)>& check) {
    // Capturing check by reference is fine because ShowModal, which triggers the hook, returns
    // before OpenLog does. The ASSERT leaves just this lambda: if the page has the wrong type,
    // check is skipped and the test goes on after OpenLog.
    TFormTourenDaten::SetShowHook([&check](TFormTourenDaten& window) {
      auto* page = dynamic_cast<TLogViewPage*>(window.Page(TourDbPage::Logview));
      ASSERT_NE(page, nullptr);
      check(window, *page);
    });
    TFormTourenDaten window;
    // The opening picks the page and must be applied before ShowModal. The optional is
    // dereferenced without a test, so the command name has to be a known one.
    window.ApplyOpening(*OpeningForCommand(QStringLiteral("Logview1Click")));
    return window.ShowModal();
  }

  qint32 savedCursor_ = -1;

  static QStringList Column(const TLogViewPage& page, int column) {
    QStringList cells;
    for (int row = 0; row < page.Loggrid->rowCount(); ++row) {
      const QTableWidgetItem* item = page.Loggrid->item(row, column);
      // A cell without an item counts as empty text, so the list keeps one entry per row and its
      // indexes stay valid as grid rows.
      cells << (item ? item->text() : QString());
    }
    return cells;
  }
};

// AppendLogRows adds to the row list and the summary it is given, so the totals here span both
// files: 10 + 9.5 + 100.25 + 5 + 7 = 131.75. The running number starts again at 1 for each file. A
// file that cannot be read returns 0 and adds no rows, and the summary may be null.
TEST_F(LogViewPageTest, ReadDataFillsTheColumnsAndCountsPerFile) {
  WriteTwoSets();
  QList<QStringList> rows;
  TSummary summary;
  summary.ResetSummary();
  EXPECT_EQ(AppendLogRows(QStringLiteral("Touren.dat"), rows, &summary), 3);
  EXPECT_EQ(AppendLogRows(QStringLiteral("Berge.dat"), rows, &summary), 2);
  EXPECT_EQ(AppendLogRows(QStringLiteral("Fehlt.dat"), rows, &summary), 0);
  EXPECT_EQ(AppendLogRows(QStringLiteral("../Touren.dat"), rows, nullptr), 0);
  ASSERT_EQ(rows.size(), 5);
  EXPECT_EQ(rows[0], (QStringList{"Tour A", "A.kvq", "Touren.dat", "01.02.1997", "01:00:00", "2", "3", "10,00", "500",
                                  "100", "100", "20,50", "30,00", "130", "170", "1"}));
  EXPECT_EQ(rows[1][LogDate], QStringLiteral("01.02.2003"));
  QStringList running;
  for (const QStringList& row : rows) running << row[LogRunning];
  EXPECT_EQ(running, (QStringList{"1", "2", "3", "1", "2"}));
  EXPECT_DOUBLE_EQ(summary.TotalDistance, 10.0 + 9.5 + 100.25 + 5.0 + 7.0);
  EXPECT_DOUBLE_EQ(summary.MaxDistance, 100.25);
  // Durations are kept in seconds: tour B's two hours are 7200 and tour D's half hour is 1800.
  EXPECT_EQ(summary.MaxDuration, 7200);
  EXPECT_EQ(summary.MinDuration, 1800);
  EXPECT_EQ(summary.HeartRateCount, 5);
}

TEST_F(LogViewPageTest, AShortLastRecordEndsTheReading) {
  const QList<TTourRecord> tours{Row("A.kvq", "01.02.2001", 1.0, "01:00:00"),
                                 Row("B.kvq", "01.02.2001", 2, "01:00:00")};
  // The file ends in 50 extra bytes, less than the 96 that one tour takes. Reading must stop
  // there, keep the two whole tours and not make a third row from the fragment.
  WriteBytes(SetPath(), SetBytes(TotalsOf(tours), tours, QByteArray(50, 'x')));
  QList<QStringList> rows;
  EXPECT_EQ(AppendLogRows(QStringLiteral("Touren.dat"), rows, nullptr), 2);
}

TEST_F(LogViewPageTest, TheShownPageListsTheCurrentSetOrAllSets) {
  WriteTwoSets();
  OpenLog([this](TFormTourenDaten& window, TLogViewPage& page) {
    EXPECT_EQ(window.ActivePage(), TourDbPage::Logview);
    EXPECT_EQ(page.LogTourCount(), 3);
    EXPECT_EQ(Column(page, LogFile), (QStringList{"A.kvq", "B.kvq", "C.kvq"}));  // unsorted: file order
    EXPECT_EQ(page.Label97->text(), QStringLiteral("1/3"));
    EXPECT_EQ(page.Loggrid->horizontalHeaderItem(LogAltitude)->text(), QStringLiteral("Höhe"));
    // The summary of the three tours.
    EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("Edit37"))->text(), QStringLiteral("100,25 km"));

    // The box reloads the grid with the tours of both sets. Sorting by running number then
    // interleaves the files as 1, 1, 2, 2, 3, which is why the checks below count rows per set and
    // don't rely on blocks.
    page.CheckBox3->click();
    EXPECT_EQ(page.LogTourCount(), 5);
    // Unsorted means by "lfd", which restarts per file.
    QStringList running = Column(page, LogRunning);
    EXPECT_EQ(running, (QStringList{"1", "1", "2", "2", "3"}));
    EXPECT_EQ(Column(page, LogSet).count(QStringLiteral("Berge.dat")), 2);
    EXPECT_TRUE(page.Label97->text().endsWith(QStringLiteral("/5")));
    // The selected row stays with its tour.
    EXPECT_EQ(page.Loggrid->item(page.Loggrid->currentRow(), LogFile)->text(), QStringLiteral("A.kvq"));
  });
}

// The grid is refilled while the window has painting off for a page change;
// it must paint again afterwards, on every page change and after the
// all-sets box.
TEST_F(LogViewPageTest, TheGridPaintsAgainAfterEveryPageChange) {
  // In Qt a child reports updates as disabled while its parent has them off. A refill that saved
  // that value and restored it would switch the grid off explicitly, and it would stay off after
  // the window paints again.
  WriteTwoSets();
  OpenLog([](TFormTourenDaten& window, TLogViewPage& page) {
    for (TourDbPage other : AllTourDbPages()) {
      // Hidden tabs can't be a real start for a page change, and going from the log page to itself
      // would change nothing.
      if (other == TourDbPage::Logview || !window.TabVisible(other)) continue;
      window.PageControl1->setCurrentWidget(window.Page(other));
      window.PageControl1->setCurrentWidget(window.Page(TourDbPage::Logview));
      EXPECT_TRUE(window.updatesEnabled()) << TourDbPageName(other).toStdString();
      EXPECT_TRUE(page.Loggrid->updatesEnabled()) << TourDbPageName(other).toStdString();
    }
    page.CheckBox3->click();
    EXPECT_TRUE(page.Loggrid->updatesEnabled());
  });
}

TEST_F(LogViewPageTest, EveryOtherRowIsTinted) {
  WriteTwoSets();
  OpenLog([](TFormTourenDaten&, TLogViewPage& page) {
    // The selection and the current cell are drawn in their own colours and would cover the tint,
    // so both are cleared before the picture is taken.
    page.Loggrid->clearSelection();
    page.Loggrid->setCurrentItem(nullptr);
    page.Loggrid->resize(800, 200);
    QApplication::processEvents();
    const QImage image = page.Loggrid->viewport()->grab().toImage();
    const auto pixelOfRow = [&](int row) {
      const QRect cell = page.Loggrid->visualItemRect(page.Loggrid->item(row, LogTourName));
      // The sample lies near the right edge of the cell at half height, away from the short tour
      // name on the left and from the grid line at the border.
      return image.pixelColor(cell.right() - 3, cell.center().y());
    };
    // Rows count from 0, so the tint falls on the second row, while the first and third keep the
    // normal background.
    EXPECT_EQ(pixelOfRow(1), QColor(246, 247, 197));
    EXPECT_NE(pixelOfRow(0), QColor(246, 247, 197));
    EXPECT_NE(pixelOfRow(2), QColor(246, 247, 197));
  });
}

TEST_F(LogViewPageTest, TitleClicksSortByColumnStyleAndAlternateTheDirection) {
  WriteTwoSets();
  OpenLog([this](TFormTourenDaten& window, TLogViewPage& page) {
    // The direction at the start is not assumed, just remembered. It belongs to the window and not
    // to a column, and each title click flips it, also when another column is clicked.
    const bool start = window.LogSortAscending;
    page.Loggrid->setCurrentCell(2, 0);  // C.kvq
    page.Loggrid->horizontalHeader()->sectionClicked(LogDistance);
    EXPECT_EQ(window.LogSortAscending, !start);
    page.Loggrid->horizontalHeader()->sectionClicked(LogDistance);
    EXPECT_EQ(window.LogSortAscending, start);
    // After two clicks the direction is back at its start value. One more click is made if that
    // was descending, so the checks below can rely on ascending order.
    if (!window.LogSortAscending) page.Loggrid->horizontalHeader()->sectionClicked(LogDistance);
    EXPECT_EQ(Column(page, LogDistance), (QStringList{"9,50", "10,00", "100,25"}));
    // The selection follows the tour and not the row number. C.kvq has the longest distance, so it
    // is now the last row and the label reads 3/3.
    EXPECT_EQ(page.Loggrid->item(page.Loggrid->currentRow(), LogFile)->text(), QStringLiteral("C.kvq"));
    EXPECT_EQ(page.Label97->text(), QStringLiteral("3/3"));
    // Equal durations keep their order; the other direction reverses the rest.
    page.Loggrid->horizontalHeader()->sectionClicked(LogDuration);
    EXPECT_FALSE(window.LogSortAscending);
    EXPECT_EQ(Column(page, LogFile), (QStringList{"B.kvq", "A.kvq", "C.kvq"}));
  });
}

TEST_F(LogViewPageTest, TheInitialSortFollowsTheSettings) {
  WriteTwoSets();
  Options.Unsorted = false;
  Options.SortByDate = true;
  OpenLog([this](TFormTourenDaten& window, TLogViewPage& page) {
    // Unlike a title click, Sorting() uses the direction as it stands. The test therefore sets it
    // before each call.
    window.LogSortAscending = true;
    page.Sorting();
    EXPECT_EQ(Column(page, LogFile), (QStringList{"A.kvq", "B.kvq", "C.kvq"}));
    window.LogSortAscending = false;
    page.Sorting();
    EXPECT_EQ(Column(page, LogFile), (QStringList{"C.kvq", "B.kvq", "A.kvq"}));
    // SortByName is still false from SetUp. The name is what remains to sort by when neither
    // Unsorted nor SortByDate is set.
    Options.SortByDate = false;  // by name
    window.LogSortAscending = true;
    page.Sorting();
    EXPECT_EQ(Column(page, LogTourName), (QStringList{"Tour A", "Tour B", "Tour C"}));
  });
}

TEST_F(LogViewPageTest, SaveListWritesTheGridAsText) {
  QList<TTourRecord> tours;
  // The number is padded to two digits, T00 to T15, and also serves as the distance, so the first
  // tour has "0,00".
  for (int i = 0; i < 16; ++i)
    tours << Row(QStringLiteral("T%1.kvq").arg(i, 2, 10, QLatin1Char('0')), "01.01.2010", i, "01:00:00");
  WriteSet(tours);
  WriteIndex({"Touren.dat"});
  OpenLog([this](TFormTourenDaten& window, TLogViewPage& page) {
    EXPECT_EQ(window.ComboBox1->currentText(), QStringLiteral("Touren.dat"));
    ASSERT_TRUE(page.SaveList());
    const QByteArray bytes = ReadBytes(Options.DatasFolder + QStringLiteral("Touren.txt"));
    // Splitting at LF leaves the CR at the end of each line, which is why the expected lines end
    // in \r. One header and 16 tours make 17 lines.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 18);  // 17 lines and the empty rest after the last CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(
        lines[0],
        QByteArray(
            "Tourname\tDatei\tDatensatz\tDatum\tDauer\tS\tK\tDistanz\tH\xF6he\tAuf\tAb\tAVS\tMAXS\tAVP\tMAXP\tlfd\r"));
    EXPECT_EQ(
        lines[1],
        QByteArray(
            "Tour "
            "T00\tT00.kvq\tTouren.dat\t01.01.2010\t01:00:00\t2\t3\t0,00\t500\t100\t100\t20,50\t30,00\t130\t170\t1\r"));
    // 15 tabs separate 16 cells. A tab too few or too many in a row would shift its columns.
    for (int i = 0; i < 17; ++i) EXPECT_EQ(lines[i].count('\t'), 15) << i;
  });
}

TEST_F(LogViewPageTest, AnEmptySetShowsOneEmptyRowAndDeleteDoesNothing) {
  WriteSet({});
  WriteIndex({"Touren.dat"});
  OpenLog([this](TFormTourenDaten&, TLogViewPage& page) {
    // The grid still has a row when there are no tours, so rowCount() can't tell whether the set
    // is empty; LogTourCount() can. Its 16 cells need real items, as the loop below reads them
    // without a null test.
    EXPECT_EQ(page.Loggrid->rowCount(), 1);
    EXPECT_EQ(page.LogTourCount(), 0);
    EXPECT_EQ(page.Label97->text(), QStringLiteral("0/0"));
    for (int column = 0; column < 16; ++column) EXPECT_TRUE(page.Loggrid->item(0, column)->text().isEmpty());
    page.findChild<QPushButton*>(QStringLiteral("BLogDelete"))->click();
    // With no tour to delete, the command must return before it asks, not after.
    EXPECT_TRUE(dialogs.questions.isEmpty());
  });
}

TEST_F(LogViewPageTest, DeleteRemovesTheRowsTourFromItsOwnSet) {
  WriteTwoSets();
  // The answer has to be queued before the window opens, because the question is asked inside the
  // button click.
  dialogs.answers.enqueue(DialogAnswer::Yes);
  OpenLog([this](TFormTourenDaten&, TLogViewPage& page) {
    page.CheckBox3->click();
    // The row is looked up by file name because the sort mixes both sets. E.kvq comes from
    // Berge.dat while Touren.dat is the current set, so deleting from the current set would hit
    // the wrong file.
    const int row = Column(page, LogFile).indexOf(QStringLiteral("E.kvq"));
    ASSERT_GE(row, 0);
    page.Loggrid->setCurrentCell(row, 0);
    page.findChild<QPushButton*>(QStringLiteral("BLogDelete"))->click();
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(dialogs.questions[0].text, QStringLiteral("\rSoll diese Tour wirklich gelöscht werden?"));
    EXPECT_EQ(page.LogTourCount(), 4);
    EXPECT_FALSE(Column(page, LogFile).contains(QStringLiteral("E.kvq")));
  });
  // A set takes 192 bytes plus 96 per tour. Berge.dat shrinks from 384 to 288 bytes, and
  // Touren.dat stays at 480.
  EXPECT_EQ(ReadBytes(SetPath(QStringLiteral("Berge.dat"))).size(), 192 + 96);
  EXPECT_EQ(ReadBytes(SetPath()).size(), 192 + 3 * 96);
}

TEST_F(LogViewPageTest, DeleteRefusesARowWhoseSetKeepsTheOldFormat) {
  WriteTwoSets();
  QByteArray old = ReadBytes(SetPath(QStringLiteral("Berge.dat")));
  // Five bytes are replaced by five, so the tours behind them keep their place and the set is
  // still listed. The size is passed explicitly to copy exactly these bytes.
  old.replace(0, 5, QByteArray("\x04KVQ0", 5));
  WriteBytes(SetPath(QStringLiteral("Berge.dat")), old);
  // Yes is queued so that an unchanged file can't be explained by a declined question.
  dialogs.answers.enqueue(DialogAnswer::Yes);
  OpenLog([this](TFormTourenDaten&, TLogViewPage& page) {
    page.CheckBox3->click();
    page.Loggrid->setCurrentCell(Column(page, LogFile).indexOf(QStringLiteral("D.kvq")), 0);
    // Messages from opening the window are dropped, so the one checked below comes from the
    // delete.
    dialogs.messages.clear();
    page.DeleteSelected();
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().kind, DialogKind::Error);
    EXPECT_EQ(page.LogTourCount(), 5);
  });
  EXPECT_EQ(ReadBytes(SetPath(QStringLiteral("Berge.dat"))), old);
}

TEST_F(LogViewPageTest, LoadTakesTheRowsProfileAndPosition) {
  WriteTwoSets();
  QStringList loaded;
  // The hook takes the place of the real loader. It notes the path and sets RecordingLoaded, as a
  // successful load would, and its return value reports success.
  LogViewPageHooks().LoadProfile = [&loaded](const QString& path) {
    loaded << path;
    Options.RecordingLoaded = true;
    return true;
  };
  Options.RecordingLoaded = false;
  const int result = OpenLog([this](TFormTourenDaten& window, TLogViewPage& page) {
    page.Loggrid->setCurrentCell(1, 0);
    emit page.Loggrid->cellDoubleClicked(1, 0);
    // The stored position is not the grid row: row 1 gives 3. This matches counting the file in
    // units of 96 bytes, where the first 192 bytes take numbers 0 and 1 and tour B is number 3.
    EXPECT_EQ(window.State.BrowserPosition, 3);
    EXPECT_TRUE(window.State.KeepBrowserPosition);
  });
  // The window closes itself after a load, and the caller learns of it through this result.
  EXPECT_EQ(result, TLogViewPage::ResultYes);
  EXPECT_EQ(loaded, QStringList{Options.ProfileFolder + QStringLiteral("B.kvq")});

  // The save question said no: nothing is loaded, the window stays.
  loaded.clear();
  Options.RecordingLoaded = false;
  // The load hook is still installed, so an empty list at the end proves that the answer no
  // stopped the command before the loader was called.
  LogViewPageHooks().ChangeAbfrage = [] { return false; };
  OpenLog([](TFormTourenDaten& window, TLogViewPage& page) {
    page.findChild<QPushButton*>(QStringLiteral("BitBtn15"))->click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(Options.ForTourDatabase);
  });
  EXPECT_TRUE(loaded.isEmpty());
}

TEST_F(LogViewPageTest, LaterCommandsGoThroughTheirHooks) {
  WriteTwoSets();
  QStringList calls;
  LogViewPageHooks().SendFile = [&calls](const QString& path) { calls << QStringLiteral("send ") + path; };
  LogViewPageHooks().Report = [&calls](const QList<QStringList>& rows) {
    calls << QStringLiteral("report %1").arg(rows.size());
  };
  OpenLog([](TFormTourenDaten&, TLogViewPage& page) {
    page.findChild<QPushButton*>(QStringLiteral("BLogSend"))->click();
    page.findChild<QPushButton*>(QStringLiteral("BitBtn23"))->click();
  });
  // The send command gets the full path of the current row's profile, here the first row. The
  // report gets four rows for three tours, one more than there are tours.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("send ") + Options.ProfileFolder + QStringLiteral("A.kvq"),
                                QStringLiteral("report 4")}));
}

TEST_F(LogViewPageTest, TheGridMenuShowsWhatCanBeDoneAndTogglesTheSummary) {
  WriteTwoSets();
  QStringList calls;
  LogViewPageHooks().ZipExport = [&calls](const QString& profile, bool send) {
    calls << QStringLiteral("zip %1 %2").arg(profile).arg(send);
  };
  LogViewPageHooks().Overlay = [&calls](const QString& profile) { calls << QStringLiteral("overlay ") + profile; };
  // A matching file is reported for B.kvq alone, so the row picked in each case decides whether
  // the application entry can be used.
  LogViewPageHooks().ApplicationFileFound = [](const QString& profile, const QString&) {
    return profile == QStringLiteral("B.kvq");
  };
  OpenLog([](TFormTourenDaten&, TLogViewPage& page) {
    const auto action = [&page](const char* name) { return page.PopupMenu1->findChild<QAction*>(QLatin1String(name)); };
    const struct {
      bool Loaded;
      const char* Program;
      int Row;
      bool Overlay, Application, ApplicationEnabled;
    } cases[] = {{false, "", 0, false, false, false},
                 {true, "", 0, true, false, false},
                 {true, "/opt/auswertung", 0, true, true, false},
                 {false, "/opt/auswertung", 1, false, true, true}};
    for (const auto& c : cases) {
      Options.RecordingLoaded = c.Loaded;
      Options.ExternalEvaluator = QString::fromLatin1(c.Program);
      page.Loggrid->setCurrentCell(c.Row, 0);
      // The entries are set up when the menu is requested, so the options and the row must be in
      // place before this signal. The menu has to open without blocking, or the checks below would
      // not run while it is up.
      emit page.Loggrid->customContextMenuRequested(QPoint(10, 30));
      EXPECT_EQ(action("berblenden3")->isVisible(), c.Overlay);
      EXPECT_EQ(action("N3")->isVisible(), c.Application);
      EXPECT_EQ(action("Anwendungaufrufen1")->isVisible(), c.Application);
      EXPECT_EQ(action("Anwendungaufrufen1")->isEnabled(), c.ApplicationEnabled);
      page.PopupMenu1->close();
    }
    page.Loggrid->setCurrentCell(2, 0);
    // This entry and the next share one hook and differ in its flag, which appears in the text as
    // 0 for the archive alone and 1 for archive and send.
    action("ZipArchiverstellen1")->trigger();
    action("undSenden1")->trigger();
    action("berblenden3")->trigger();

    // "Zusammenfassung" switches the summary box off and on again.
    ASSERT_TRUE(Options.ShortSummary);
    action("Zusammenfassung1")->trigger();
    EXPECT_FALSE(Options.ShortSummary);
    // isHidden() asks for the box's own state and does not depend on whether its parents are
    // shown.
    EXPECT_TRUE(page.GroupBox9->isHidden());
    action("Zusammenfassung1")->trigger();
    EXPECT_TRUE(Options.ShortSummary);
    EXPECT_FALSE(page.GroupBox9->isHidden());
    // Shown again, the box must hold the totals of the listed tours: 10 + 9.5 + 100.25 = 119.75.
    EXPECT_EQ(page.findChild<QLineEdit*>(QStringLiteral("Edit47"))->text(), QStringLiteral("119,75 km"));
  });
  EXPECT_EQ(calls, (QStringList{"zip C.kvq 0", "zip C.kvq 1", "overlay C.kvq"}));
}

TEST_F(LogViewPageTest, TheSummaryItemShowsItsCheckAndIsClickedInTheGridMenu) {
  WriteTwoSets();
  OpenLog([](TFormTourenDaten&, TLogViewPage& page) {
    QAction* summary = page.PopupMenu1->findChild<QAction*>(QStringLiteral("Zusammenfassung1"));
    ASSERT_NE(summary, nullptr);
    QWidget* viewport = page.Loggrid->viewport();
    const QPoint at(20, 20);
    // A right click in the grid opens the menu; a left click on the item
    // toggles the summary box, and the item's check follows it.
    for (bool shownBefore : {true, false, true}) {
      // Each round starts from the state the last one left, so this check stops the test at once
      // if a click has missed. Three rounds cover switching off, on and off again.
      ASSERT_EQ(Options.ShortSummary, shownBefore);
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
      // The event goes to the viewport and not to the table, since that is the widget under the
      // mouse in a Qt scroll area, and the point is given in its coordinates.
      QApplication::sendEvent(viewport, &event);
      // The wait ends as soon as the menu is visible; two minutes is just the upper limit for a
      // slow machine. The click below needs the menu laid out, as it takes its target from the
      // item's geometry.
      QTRY_VERIFY_WITH_TIMEOUT(page.PopupMenu1->isVisible(), 120000);
      EXPECT_TRUE(summary->isCheckable());
      EXPECT_EQ(summary->isChecked(), shownBefore);
      QTest::mouseClick(page.PopupMenu1, Qt::LeftButton, {}, page.PopupMenu1->actionGeometry(summary).center());
      QTRY_VERIFY_WITH_TIMEOUT(!page.PopupMenu1->isVisible(), 120000);
      EXPECT_EQ(Options.ShortSummary, !shownBefore);
      EXPECT_EQ(page.GroupBox9->isHidden(), shownBefore);
      EXPECT_EQ(summary->isChecked(), !shownBefore);
    }
  });
}

TEST_F(LogViewPageTest, GridSettingsPersistOverTwoOpenings) {
  WriteTwoSets();
  bool firstDirection = true;
  OpenLog([&firstDirection](TFormTourenDaten& window, TLogViewPage& page) {
    // The stored default, widened where this platform's font needs more for the caption.
    EXPECT_EQ(page.Loggrid->columnWidth(LogDate),
              std::max(64, SectionWidthForCaption(page.Loggrid->horizontalHeader(), LogDate)));
    page.Loggrid->setColumnWidth(LogDate, 111);
    // 45 lies below the default of 64 used above, so the second opening also shows that a stored
    // width is not raised to that default.
    page.Loggrid->setColumnWidth(LogRunning, 45);
    page.ClickSort(LogDistance);
    // The direction is read after the click has flipped it and is carried to the second opening,
    // where a new window must take it from the settings.
    firstDirection = window.LogSortAscending;
  });
  OpenLog([firstDirection](TFormTourenDaten& window, TLogViewPage& page) {
    EXPECT_EQ(page.Loggrid->columnWidth(LogDate), 111);
    EXPECT_EQ(page.Loggrid->columnWidth(LogRunning), 45);
    // A column that was not touched must keep its default width, so saving the others may not
    // disturb it.
    EXPECT_EQ(page.Loggrid->columnWidth(LogTourName),
              std::max(64, SectionWidthForCaption(page.Loggrid->horizontalHeader(), LogTourName)));
    EXPECT_EQ(window.LogSortAscending, firstDirection);
  });
}

TEST_F(LogViewPageTest, TheOpenersOfTheMainWindowShowThesePages) {
  const struct {
    const char* Command;
    TourDbPage Page;
  } cases[] = {{"RxSpeedButton1Click", TourDbPage::Logview},
               {"Logview1Click", TourDbPage::Logview},
               {"Logview2Click", TourDbPage::Logview},
               {"Gesamtdaten1Click", TourDbPage::TotalDaten}};
  for (const auto& c : cases) {
    const auto opening = OpeningForCommand(QString::fromLatin1(c.Command));
    ASSERT_TRUE(opening.has_value()) << c.Command;
    // The checks sit inside the hook. If the window never called it they would be skipped without
    // a failure, and this flag makes that visible.
    bool shown = false;
    // OpenLog is not used because it always opens with one command. Each round sets its own hook,
    // which refers to this round's variables and replaces the last one.
    TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
      shown = true;
      EXPECT_EQ(window.ActivePage(), c.Page) << c.Command;
      EXPECT_TRUE(window.TabVisible(c.Page));
      QWidget* page = window.Page(c.Page);
      // The page's class is checked as well as its number, so a wrong widget behind the right tab
      // would be noticed.
      if (c.Page == TourDbPage::Logview)
        EXPECT_NE(dynamic_cast<TLogViewPage*>(page), nullptr);
      else
        EXPECT_NE(dynamic_cast<TTotalsPage*>(page), nullptr);
    });
    TFormTourenDaten window;
    window.ApplyOpening(*opening);
    window.ShowModal();
    EXPECT_TRUE(shown) << c.Command;
  }
}

}  // namespace
