// The split table: every column of a fixture with comments, the recovery
// heart rate and its "+-", the no-time case, no slope within the first
// 100 m, the end time past midnight, the recovery boxes' wrapping, sorting
// followed by a rebuild, the comment boxes and "Liste Sichern".

#include "analysis/zones/form_pulsbereiche.h"
#include "analysis/zones/split_table.h"
#include "model/options.h"
#include "model/recording.h"
#include "render/image_lists.h"
#include "render/render_context.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/temporary_home.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks the split table on two levels: the text rows that BuildSplitTable makes from a recording,
// and the grid, comment boxes and saved list that TFormPulsbereiche makes of them. SetUp copies
// the nine samples of kRide into the shared Recording, Build turns them into a table, and the
// window tests compare the grid with the same Build, so the rows worked out by hand in the first
// test back the later ones. Changes to Recording or RecordingInfo come before Build or FormShow,
// which read them. Sorting, wrapping the recovery time, choosing comments and placing the
// crosshair are plain functions and are mostly tested without the fixture.
struct Sample {
  int seconds;
  // Total distance since the start, so a split's own distance is the difference from the split
  // before.
  double km;
  int altitude;
  int heartRate;
  // NoTemperature marks a sample without a reading; a split on such a sample shows "nv".
  double temperature;
  // Two or more characters open a split at this sample. A leading ";" stays in the table's
  // Comments and is taken off only when the comment boxes are filled.
  const char* comment;
};

// Splits at 60 s ("Ab", within the first 100 m), 200 s, 400 s, 450 s and
// again at 450 s (a split of no time); "x" opens none.
const Sample kRide[] = {
    {0, 0.0, 100, 90, 20.0, ""},
    {60, 0.05, 102, 100, 20.5, "Ab"},
    {120, 0.5, 110, 120, NoTemperature, ""},
    {200, 1.0, 120, 130, 21.0, "Gipfel"},
    {300, 1.5, 115, 125, 20.0, ""},
    {320, 1.6, 114, 110, 20.0, "x"},
    {400, 2.0, 110, 140, 19.0, "Ende"},
    {450, 2.2, 108, 150, NoTemperature, ";Ziel"},
    {450, 2.3, 107, 150, 18.0, "Zwei"},
};

// Holds kRide as the loaded recording. The base class has to set up first, since SetUp here writes
// into its Recording and RecordingInfo.
class SplitTableTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // Index of the last sample, not the count: 8 for the nine samples.
    LastSample = int(std::size(kRide)) - 1;
    for (int i = 0; i <= LastSample; ++i) {
      const Sample& s = kRide[i];
      Recording->Seconds[i] = s.seconds;
      Recording->Distance[i] = s.km;
      Recording->Altitude[i] = s.altitude;
      Recording->HeartRate[i] = quint16(s.heartRate);
      Recording->Temperature[i] = s.temperature;
      Recording->Comment[i] = QString::fromLatin1(s.comment);
      // The same clock text for every sample: the rows take their times from Seconds, and the text
      // only has to be present, as an empty one leads to the no-time case.
      Recording->TimeText[i] = QStringLiteral("10:00:00");
    }
    RecordingInfo->StartTime = QStringLiteral("10:00:00");
    // 450 s, the time of the last two samples, so that the end time 10:07:30 agrees with the last
    // rows.
    RecordingInfo->Duration = QStringLiteral("0:07:30");
  }

  // Reads the recording and LastSample at the moment of the call, so a test changes them first and
  // builds afterwards. The default of 120 s is the 02:00 the window starts with.
  SplitTable Build(int recovery = 120) const {
    SplitTableInput input;
    input.Samples = Recording;
    input.LastSample = LastSample;
    input.StartTime = RecordingInfo->StartTime;
    input.Duration = RecordingInfo->Duration;
    input.RecoverySeconds = recovery;
    return BuildSplitTable(input);
  }

  // Cells are separated by "|", and split() keeps empty parts: "120,0||20,5" holds an empty slope
  // cell between climb rate and temperature. A full row has 13 cells, hence 12 bars.
  static QStringList Row(const char* cells) { return QString::fromUtf8(cells).split(QLatin1Char('|')); }
};

// Row 2 by hand: from 60 s to 200 s are 140 s, 0.95 km and 18 m of climb. That gives 0.95 / 140 *
// 3600 = 24,43 km/h, 18 / 140 * 3600 = 462,9 m/h and 18 / 950 = 1,9 %. The second speed is the
// average since the start, 1.0 km in 200 s = 18,00 km/h.
TEST_F(SplitTableTest, EveryColumnOfEveryRow) {
  const SplitTable table = Build();
  EXPECT_EQ(table.StartTimeText, QStringLiteral("10:00:00"));
  EXPECT_EQ(table.EndTimeText, QStringLiteral("10:07:30"));
  EXPECT_EQ(table.DurationText, QStringLiteral("00:07:30"));
  EXPECT_EQ(table.StartAltitudeText, QStringLiteral("100"));
  // Asserted, not just expected, because the checks below index rows 0 to 4.
  ASSERT_EQ(table.Rows.size(), 5);
  // Row 1 lies within the first 100 m: no slope. Its recovery heart rate is
  // that of the first sample 120 s on (200 s).
  EXPECT_EQ(table.Rows[0], Row("1|00:01:00|00:01:00|100|130|3,00|3,00|0,05|0,05|102|120,0||20,5"));
  // Row 2's recovery comes at 320 s, from a sample whose one-character
  // comment opens no split.
  EXPECT_EQ(table.Rows[1], Row("2|00:03:20|00:02:20|130|110|24,43|18,00|0,95|1,00|120|462,9|1,9|21,0"));
  // The next split comes before the recovery time: "+-" stays.
  EXPECT_EQ(table.Rows[2], Row("3|00:06:40|00:03:20|140|+-|18,00|18,00|1,00|2,00|110|-180,0|-1,0|19,0"));
  // 0.2 km in 50 s are 14,40 km/h, and 2 m down in that time are -144,0 m/h. The sample has
  // NoTemperature, hence "nv".
  EXPECT_EQ(table.Rows[3], Row("4|00:07:30|00:00:50|150|+-|14,40|17,60|0,20|2,20|108|-144,0|-1,0|nv"));
  // No time since the split before: no speed and no climb rate.
  EXPECT_EQ(table.Rows[4], Row("5|00:07:30|00:00:00|150|+-||18,40|0,10|2,30|107||-1,0|18,0"));
  // One entry per row in row order, still with the ";" of ";Ziel"; the "x" at 320 s is missing
  // here as it is in the rows.
  EXPECT_EQ(table.Comments, (QStringList{QStringLiteral("Ab"), QStringLiteral("Gipfel"), QStringLiteral("Ende"),
                                         QStringLiteral(";Ziel"), QStringLiteral("Zwei")}));
}

// Without clock texts in the first two samples the lap time is zero, both speeds and the
// temperature are "nv" and the climb rate is empty. Distance, altitude, slope and both heart rates
// do not depend on the time of day and stay as in the full table.
TEST_F(SplitTableTest, NoTimeOfDayLeavesTheTimeColumns) {
  Recording->TimeText[0].clear();
  Recording->TimeText[1].clear();
  const SplitTable table = Build();
  ASSERT_TRUE(table.NoTime);
  EXPECT_EQ(table.Rows[1], Row("2|00:03:20|00:00:00|130|110|nv|nv|0,95|1,00|120||1,9|nv"));
}

TEST_F(SplitTableTest, NoCommentsGiveNoRows) {
  // Only the comments go; the samples stay, so it is the comments alone that open rows.
  for (int i = 0; i <= LastSample; ++i) Recording->Comment[i].clear();
  EXPECT_TRUE(Build().Rows.isEmpty());
}

// The end time is start plus duration, taken modulo 24 hours. 49 hours are two whole days and one
// hour, so 23:30 ends at 00:30 just as it does after one hour.
TEST_F(SplitTableTest, EndTimePastMidnight) {
  RecordingInfo->StartTime = QStringLiteral("23:30:00");
  RecordingInfo->Duration = QStringLiteral("1:00:00");
  EXPECT_EQ(Build().EndTimeText, QStringLiteral("00:30:00"));
  RecordingInfo->Duration = QStringLiteral("49:00:00");
  EXPECT_EQ(Build().EndTimeText, QStringLiteral("00:30:00"));
}

// The limit applies to the comments, not to the rows. Samples 1 to 250 each open a split while
// sample 0 stays without a comment, so there are 250 rows but 200 comments, and a row number above
// 200 has no comment to look up.
TEST_F(SplitTableTest, OnlyTwoHundredCommentsAreKept) {
  LastSample = 250;
  for (int i = 1; i <= LastSample; ++i) {
    Recording->Seconds[i] = 10 * i;
    Recording->Comment[i] = QStringLiteral("P") + QString::number(i);
  }
  const SplitTable table = Build();
  EXPECT_EQ(table.Rows.size(), 250);
  EXPECT_EQ(table.Comments.size(), 200);
  // Row 201 and later leave the boxes as they are.
  EXPECT_FALSE(SelectSplitComments(table.Comments, 201, QString()).Closing.Changed);
}

// Minutes run from 0 to 5. Going below zero wraps round, so 0:-1 becomes 05:59, but going above
// the top does not: 5:60 stays at 05:00. An empty seconds text counts as zero, and both parts come
// back with two digits.
TEST(SplitRecovery, SecondsWrapWithTheMinutes) {
  const struct {
    const char* minutes;
    const char* seconds;
    const char* wantMinutes;
    const char* wantSeconds;
  } cases[] = {{"2", "-1", "01", "59"}, {"0", "-1", "05", "59"}, {"2", "60", "03", "00"},
               {"5", "60", "05", "00"}, {"1", "", "01", "00"},   {"3", "7", "03", "07"}};
  for (const auto& c : cases) {
    const RecoveryTime t = WrapRecoverySeconds(QString::fromLatin1(c.minutes), QString::fromLatin1(c.seconds));
    EXPECT_EQ(t.Minutes, QString::fromLatin1(c.wantMinutes)) << c.minutes << ":" << c.seconds;
    EXPECT_EQ(t.Seconds, QString::fromLatin1(c.wantSeconds)) << c.minutes << ":" << c.seconds;
  }
  // 1:-1 becomes 0:59, so the total must come from the wrapped parts.
  EXPECT_EQ(WrapRecoverySeconds(QStringLiteral("1"), QStringLiteral("-1")).TotalSeconds(), 59);
}

// The result lists the old row indexes in their new order. As text, "100:00:00" would come before
// "25:00:00" and "9" above "10"; the expected orders rule both out. In the descending sort "+-"
// comes after the numbers.
TEST(SplitSort, TimesBySecondsAndNumbersAsNumbers) {
  const QList<QStringList> rows = {{QStringLiteral("1"), QStringLiteral("100:00:00"), QString(), QStringLiteral("9")},
                                   {QStringLiteral("2"), QStringLiteral("25:00:00"), QString(), QStringLiteral("10")},
                                   {QStringLiteral("3"), QStringLiteral("09:00:00"), QString(), QStringLiteral("+-")}};
  EXPECT_EQ(SplitSortOrder(rows, 1, true), (QList<int>{2, 1, 0}));
  EXPECT_EQ(SplitSortOrder(rows, 3, false), (QList<int>{1, 0, 2}));
}

// Row numbers count from 1. The opening box shows the comment of the split before and the closing
// box that of the row itself; row 1 has no split before it, so it opens with the start place, the
// start time and the number 0. A leading ";" is removed and turns the text bold and italic.
TEST(SplitComments, OpeningAndClosingBoxes) {
  const QStringList comments = {QStringLiteral("Ab"), QStringLiteral(";Ziel")};
  const SplitCommentSelection first = SelectSplitComments(comments, 1, QStringLiteral("10:00:00"));
  EXPECT_EQ(first.Opening.Text, QStringLiteral("Startort: (10:00:00)"));
  EXPECT_EQ(first.Closing.Text, QStringLiteral("Ab"));
  EXPECT_FALSE(first.Closing.Italic);
  EXPECT_EQ(first.OpeningNumber, QStringLiteral("0"));
  const SplitCommentSelection second = SelectSplitComments(comments, 2, QString());
  EXPECT_EQ(second.Closing.Text, QStringLiteral("Ziel"));
  EXPECT_TRUE(second.Closing.Italic && second.Closing.Bold);
  EXPECT_EQ(second.Opening.Text, QStringLiteral("Ab"));
}

// The position is the distance or time since the view's start, times the pixels per unit, plus a
// left margin of 50: (2.5 - 1) * 100 + 50 = 200, and on the time axis (600 - 300) * 0.5 + 50 =
// 200.
TEST(SplitCrosshair, FollowsTheRowWithinTheChart) {
  QStringList row(kSplitColumns);
  row[1] = QStringLiteral("00:10:00");
  // Cell 8 is the total distance as displayed, so the decimal comma has to be understood when it
  // is read back.
  row[8] = QStringLiteral("2,50");
  CrosshairView view;
  view.PixelsPerUnit = 100;
  view.ViewStartKm = 1;
  int x = 0;
  ASSERT_TRUE(SplitCrosshairX(row, view, x));
  EXPECT_EQ(x, 200);
  view.TimeAxis = true;
  view.PixelsPerUnit = 0.5;
  view.ViewStartSeconds = 300;
  ASSERT_TRUE(SplitCrosshairX(row, view, x));
  EXPECT_EQ(x, 200);
  // 300 s * 10 + 50 would be 3050, so the result is held at the right edge, 750. The view start of
  // 5000 s further down lies after the row and gives the left edge, 50.
  view.PixelsPerUnit = 10;
  ASSERT_TRUE(SplitCrosshairX(row, view, x));
  EXPECT_EQ(x, 750);
  view.ViewStartSeconds = 5000;
  ASSERT_TRUE(SplitCrosshairX(row, view, x));
  EXPECT_EQ(x, 50);
}

// Adds the temporary home and the fakes the window works with. They are members, while each test
// makes its window as a local variable, so the window is gone before they are.
class SplitWindowTest : public SplitTableTest {
 protected:
  // Reads the grid back in the form of SplitTable::Rows, so that both can be compared whole. Every
  // cell must have an item, even when its text is empty.
  QList<QStringList> GridRows(const QTableWidget& grid) const {
    QList<QStringList> rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < grid.columnCount(); ++c) cells << grid.item(r, c)->text();
      rows << cells;
    }
    return rows;
  }
  TemporaryHome home_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
};

// The grid's cells are reused when the table is rebuilt, so a cell that is empty in the new table
// must be emptied and must not keep what the sorted order had put there.
TEST_F(SplitWindowTest, SortingThenChangingTheRecoveryLeavesNoCellOfAnotherRow) {
  TFormPulsbereiche window;
  window.FormShow();
  EXPECT_EQ(window.SplitCountEdit->text(), QStringLiteral("5"));
  EXPECT_EQ(window.Edit11->text(), QStringLiteral("02"));
  EXPECT_EQ(window.Edit12->text(), QStringLiteral("00"));
  EXPECT_EQ(GridRows(*window.Loggrid), Build(120).Rows);

  // Column 9 is the altitude. Downwards, split 2 with 120 m comes first and split 1 with 102 m
  // last.
  window.SortSplitTable(9);
  window.SortSplitTable(9);  // the second click sorts downwards
  EXPECT_EQ(window.Loggrid->item(0, 0)->text(), QStringLiteral("2"));
  EXPECT_EQ(window.Loggrid->item(4, 0)->text(), QStringLiteral("1"));
  window.Edit12->setValue(-1);  // 01:59
  EXPECT_EQ(window.Edit11->text(), QStringLiteral("01"));
  EXPECT_EQ(window.Edit12->text(), QStringLiteral("59"));
  const QList<QStringList> rebuilt = GridRows(*window.Loggrid);
  // The rebuild also drops the sorting: the rows are back in time order. With these samples 119 s
  // meets the same recovery samples as 120 s, so the comparison is about order and left-over
  // cells.
  EXPECT_EQ(rebuilt, Build(119).Rows);
  // Before the rebuild this place held split 1 with its 3,00 km/h.
  EXPECT_EQ(rebuilt[4][5], QString());  // the split of no time keeps no other row's speed
  window.Edit12->setValue(60);
  EXPECT_EQ(window.Edit11->text(), QStringLiteral("02"));
  EXPECT_EQ(window.Edit12->text(), QStringLiteral("00"));
}

// Grid row 3 is split 4, so the boxes show the comments of splits 3 and 4. Its total distance puts
// the crosshair at 2.2 km * 100 + 50 = 270.
TEST_F(SplitWindowTest, SelectingARowFillsTheCommentBoxesAndMovesTheCrosshair) {
  Options.TrackMarks = true;
  Options.TimeAxis = false;
  Options.ViewStart = 0;
  Options.PixelsPerKm = 100;
  Options.ChartWidth = 800;
  TFormPulsbereiche window;
  window.FormShow();
  // Dropped so that the check below sees only what the selection itself sends.
  main_.cursorValues.clear();
  window.Loggrid->setCurrentCell(3, 0);
  EXPECT_EQ(window.Edit14->text(), QStringLiteral("Ende"));
  EXPECT_EQ(window.Edit15->text(), QStringLiteral("Ziel"));
  EXPECT_EQ(window.Edit15->toolTip(), QStringLiteral("Ziel"));
  EXPECT_TRUE(window.Edit15->font().italic());
  ASSERT_FALSE(main_.cursorValues.isEmpty());
  EXPECT_EQ(main_.cursorValues.last().x, 270);
  EXPECT_EQ(main_.cursorValues.last().y, -1);
}

// A turn of -120 goes one row down and +120 one row up, but only with Options.MouseWheel set.
// Three turns up from row 2 end at row 0, so the last one has nowhere to go and changes nothing.
TEST_F(SplitWindowTest, WheelMovesTheSelectionWithTheExtendedWheelOnly) {
  TFormPulsbereiche window;
  window.FormShow();
  window.Loggrid->setCurrentCell(1, 0);
  Options.MouseWheel = false;
  window.MSWheel1WheelEvent(-120);
  EXPECT_EQ(window.Loggrid->currentRow(), 1);
  Options.MouseWheel = true;
  window.MSWheel1WheelEvent(-120);
  EXPECT_EQ(window.Loggrid->currentRow(), 2);
  window.MSWheel1WheelEvent(120);
  window.MSWheel1WheelEvent(120);
  window.MSWheel1WheelEvent(120);
  EXPECT_EQ(window.Loggrid->currentRow(), 0);
}

TEST_F(SplitWindowTest, ListSavingWritesTheGridAsText) {
  QTemporaryDir datas;
  // The folder ends in a slash because file names are appended to it directly. The list takes the
  // profile's name with the ending .txt.
  Options.DatasFolder = datas.path() + QLatin1Char('/');
  Options.ProfileFileName = QStringLiteral("Tour.kvq");
  TFormPulsbereiche window;
  window.FormShow();
  window.Listesichern1Click();
  QFile file(datas.filePath(QStringLiteral("Tour.txt")));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Lines end in CR LF; splitting at LF leaves the CR at the end of each line, which is why the
  // expected lines carry "\r".
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_EQ(lines.size(), 7);  // header, five rows, nothing after the last line end
  // The file is Latin-1, with one byte each for the umlaut and the degree sign. The literal is
  // broken after \xB0 because the following C would otherwise be read as another hex digit. The
  // padded titles are those of the five columns with a header picture.
  EXPECT_EQ(lines[0],
            QByteArray("Nr.\t       Zeit\tRundenzeit\t      HF\tEHP\tkm/h\t       km/h\tkm\t       km\tH\xF6he\t"
                       "m/h\t      %\t\xB0"
                       "C\r"));
  EXPECT_EQ(lines[1], QByteArray("1\t00:01:00\t00:01:00\t100\t130\t3,00\t3,00\t0,05\t0,05\t102\t120,0\t\t20,5\r"));
  EXPECT_TRUE(lines[6].isEmpty());
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  // Without a profile name nothing is written, and the user is told.
  Options.ProfileFileName.clear();
  window.Listesichern1Click();
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(QDir(datas.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tour.txt")});
}

// On a fresh installation the data folder does not exist yet: "Liste
// Sichern" makes it, as the program's other writers do, and writes the list
// there without a message.
TEST_F(SplitWindowTest, ListSavingMakesTheDataFolderOfAFreshInstallation) {
  QTemporaryDir home;
  Options.DatasFolder = home.path() + QStringLiteral("/datas/");
  Options.ProfileFileName = QStringLiteral("zones.kvq");
  ASSERT_FALSE(QFileInfo::exists(Options.DatasFolder));
  TFormPulsbereiche window;
  window.FormShow();
  // Goes through the menu's action and not the slot, so the connection between the two is covered
  // as well.
  QAction* save = window.LoggridMenu->findChild<QAction*>(QStringLiteral("Listesichern1"));
  ASSERT_NE(save, nullptr);
  save->trigger();
  EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.value(0).text.toStdString();
  QFile file(Options.DatasFolder + QStringLiteral("zones.txt"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // One line end for each grid row and one for the header.
  EXPECT_EQ(file.readAll().count("\r\n"), window.Loggrid->rowCount() + 1);
}

// The header shows the symbol pictures 42 (heart rate), 15 (times and
// distances) and 9 (slope) at the cell's left + 2; the even grid rows are
// tinted unless selected, the odd ones are not.
TEST_F(SplitWindowTest, HeaderPicturesAndTheRowTint) {
  RenderContext context;
  FillImageLists(context);
  ScopedRenderContext scoped(context);
  TFormPulsbereiche window;
  window.FormShow();
  window.PageControl1->setCurrentIndex(1);
  window.resize(900, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QHeaderView* header = window.Loggrid->horizontalHeader();
  const QImage shownHeader = header->grab().toImage();
  // The last number is the picture's top edge within the header, in pixels; the slope picture sits
  // one lower than the others.
  const struct { int column, picture, top; } pictures[] = {{3, 42, 4}, {1, 15, 4}, {6, 15, 4}, {8, 15, 4}, {11, 9, 5}};
  for (const auto& p : pictures) {
    const QImage picture =
        RenderContext::ListPicture(context.Symbols, p.picture).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull()) << p.picture;
    const int left = header->sectionViewportPosition(p.column) + 2;
    int compared = 0;
    for (int y = 0; y < picture.height() && p.top + y < shownHeader.height(); ++y)
      for (int x = 0; x < picture.width() && x < header->sectionSize(p.column) - 2; ++x) {
        const QRgb want = picture.pixel(x, y);
        // Only fully opaque pixels are compared, since the others let the header's background
        // through.
        if (qAlpha(want) != 255) continue;
        EXPECT_EQ(shownHeader.pixel(left + x, p.top + y) & 0xffffff, want & 0xffffff)
            << "picture " << p.picture << " at " << x << "," << y;
        ++compared;
      }
    // Keeps the check from passing when hardly a pixel was compared, for instance in a very narrow
    // column.
    EXPECT_GT(compared, 10) << p.picture;
  }

  // The tint is missing on a selected row, so selection and current cell have to go before the
  // colours are read.
  window.Loggrid->clearSelection();
  window.Loggrid->setCurrentItem(nullptr);
  // Grabs the viewport anew on each call, so that the last check sees row 1 as painted after it
  // was selected.
  const auto cellColour = [&](int row) {
    const QImage shown = window.Loggrid->viewport()->grab().toImage();
    // Column 12 ("°C") is short; its right end is background.
    const QRect cell = window.Loggrid->visualItemRect(window.Loggrid->item(row, 4));
    return QColor(shown.pixel(cell.right() - 2, cell.bottom() - 2));
  };
  EXPECT_EQ(cellColour(1), QColor(246, 247, 197));  // grid row 2
  EXPECT_EQ(cellColour(3), QColor(246, 247, 197));  // grid row 4
  EXPECT_NE(cellColour(0), QColor(246, 247, 197));
  EXPECT_NE(cellColour(2), QColor(246, 247, 197));
  window.Loggrid->selectRow(1);
  EXPECT_NE(cellColour(1), QColor(246, 247, 197));
  window.reject();
}

}  // namespace
