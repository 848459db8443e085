/*
 * Tests the tour browser page at two levels. The plain functions behind it, which read a hit's
 * profile, order hits by date, move the header totals and read a typed position, are called
 * directly. The other tests write record sets and profiles into a temporary folder, open the
 * window through a show hook, press the page's controls and check the boxes, the counter or the
 * bytes on disk. Options, hooks and dialog queues are shared state: an answer must be queued
 * before the click that asks for it. Browser positions start at 2 for the first tour.
 */
#include "model/options.h"
#include "model/record_set_totals.h"
#include "platform/file_lock.h"
#include "support/profile_files.h"
#include "support/record_set_fixture.h"
#include "tourdb/balance/day_entry_viewer.h"
#include "tourdb/browser/extended_search_dialog.h"
#include "tourdb/browser/hit_sort.h"
#include "tourdb/browser/search_presets.h"
#include "tourdb/browser/tour_browser_page.h"
#include "tourdb/frame/search_term_list.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/year_balance_record.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// A profile file of the given version: magic, header, one sample line, the
// summary after "***", the date line, the zone times, "***", one marker,
// "***" and the comment lines.
// The header line holds the eight fields the program writes: version,
// maximum and minimum altitude, chart height and width, and three scales.
QStringList ProfileLinesFor(int version, const QStringList& summary, const QString& dateLine,
                            const QStringList& comments = {}) {
  // Just the version number and the summary depend on the caller's version; the other lines have
  // one layout for all, so a test of the version rules changes nothing else by accident.
  QStringList lines{QStringLiteral("TrailvexDatas"),
                    QString::number(version) + QStringLiteral("\t812\t203\t1400\t2000\t1\t1\t25"),
                    QStringLiteral("0\t120\t5,5"),
                    QStringLiteral("***"),
                    summary.join(QLatin1Char('\t')),
                    dateLine,
                    QStringLiteral("60\t120\t180\t240\t300"),
                    QStringLiteral("***"),
                    QStringLiteral("150\t1\tGipfel"),
                    QStringLiteral("***")};
  return lines + comments;
}

// Summary fields 1..16: distance and max speed in 1/100, ascent, descent,
// average speed in 1/100, heart rates, ..., field 15 a time, field 16 the
// moving average speed.
// The files of versions after 102 write a 17th field (the altitude reference).
QStringList Summary(const QString& field15 = QStringLiteral("01:02:03"),
                    const QString& field16 = QStringLiteral("21,57"), bool field17 = true) {
  // Fourteen fixed fields, then the three a test can vary. 4530 stands for 45,30 km and 2345 for
  // 23,45 km/h, so an average speed of 21,57 in an expectation tells that field 16 was used, and
  // 23,45 that field 5 was.
  QStringList fields =
      QStringLiteral("4530\t500\t480\t5634\t2345\t140\t175\t2\t88\t75\t195\t8,5\t23,5\t300").split(QLatin1Char('\t'));
  fields << field15 << field16;
  if (field17) fields << QStringLiteral("850");
  return fields;
}

// Lets the event loop run until done holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 120000) {
  // Checks the condition before the clock, so one that already holds succeeds whatever the limit.
  // Events are processed in the loop because a plain sleep would block the very thread whose
  // events the test waits for.
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// Sends key presses that carry just their text, with key code 0, straight to the widget. sendEvent
// delivers at once, so the text has been handled when this returns.
void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

const QString kDateLine = QStringLiteral("12.06.2008\t10:00:00\t01:30:00\t4\t5\tSeerunde am Abend");

// Folders, settings and hooks belong to one test and are taken back in TearDown. A test writes its
// index, sets and profiles first and then calls Browse, whose window shows the first tour as soon
// as it is open.
class TourBrowserTest : public RecordSetFixture {
 protected:
  void SetUp() override {
    RecordSetFixture::SetUp();
    Options.SoundsEnabled = false;
    Options.ProfileFolder = Options.BaseFolder + QStringLiteral("profiles/");
    // With the date order off, hits stay in the order of the search; the keyword test turns it on
    // to check the sort.
    Options.SearchByDate = false;
    QDir().mkpath(Options.ProfileFolder);
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    // The window's settings go to an ini file in the temporary folder and not to the user's own.
    // The path is captured by value because the maker is called after SetUp has returned.
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    for (TourDbPage page : AllTourDbPages()) TFormTourenDaten::SetPageFactory(page, nullptr);
  }
  void TearDown() override {
    // Hooks hold references to locals of the test that set them, so one left in place would be
    // called with dangling references in the next test.
    TFormTourenDaten::SetShowHook(nullptr);
    TFormEWSuche::SetShowHook(nullptr);
    TourBrowser() = TourBrowserHooks();
    SetTourDbSettingsMaker(nullptr);
    RecordSetFixture::TearDown();
  }

  // Five tours T1..T5 with distances 10..50 km in "Touren.dat".
  QList<TTourRecord> FiveTours() {
    // Tour i has 10 * i km and an ascent of 100 * i, so a box with 20,00 km belongs to tour 2.
    QList<TTourRecord> tours;
    for (int i = 1; i <= 5; ++i)
      tours << Tour(QStringLiteral("T%1.kvq").arg(i), 10.0 * i, QStringLiteral("01:00:00"), 100 * i);
    return tours;
  }

  void WriteProfile(const QString& name, const QStringList& lines) {
    WriteBytes(Options.ProfileFolder + name, ProfileText(lines));
  }

  // Opens the window on the browser and runs check with the page.
  int Browse(const std::function<void(TFormTourenDaten&, TTourBrowserPage&)>& check) {
    // ShowModal blocks until the window closes, so the test's checks run from the show hook while
    // the window is open. When Browse returns, the window is closed and its files can be read. An
    // ASSERT inside check leaves just that lambda; the lines after Browse still run.
    TFormTourenDaten::SetShowHook([&check](TFormTourenDaten& window) {
      auto* page = qobject_cast<QWidget*>(window.Page(TourDbPage::TBrowser));
      auto* browser = dynamic_cast<TTourBrowserPage*>(page);
      ASSERT_NE(browser, nullptr);
      check(window, *browser);
    });
    TFormTourenDaten window;
    window.ShowPage(TourDbPage::TBrowser);
    return window.ShowModal();
  }

  static QString Shown(TTourBrowserPage& page) { return page.Label63->text(); }
};

}  // namespace

// ---- Pure parts --------------------------------------------------------------

TEST(TourBrowserHitProfile, VersionRulesForTheAverageSpeedAndTheComments) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Field 16 holds the average speed unscaled, but it counts only in a summary of the right
  // length: 17 fields with field 15 filled in the version 105 file, 16 fields in the version 102
  // file. In the other cases the value comes from field 5, 2345 / 100 = 23,45.
  const struct {
    int version;
    QStringList summary;
    QString avgSpeed;
  } cases[] = {
      {105, Summary(), QStringLiteral("21,57")},  // fields 15 and 16: field 16 unscaled
      {105, Summary(QString(), QStringLiteral("21,57")), QStringLiteral("23,45")},  // field 15 empty: field 5 / 100
      {102, Summary(QStringLiteral("01:02:03"), QStringLiteral("21,57"), false),
       QStringLiteral("21,57")},                             // up to 102: the rest
      {102, Summary().mid(0, 15), QStringLiteral("23,45")},  // version 102 without field 16
      {105, Summary(QStringLiteral("01:02:03"), QStringLiteral("21,57"), false),
       QStringLiteral("23,45")},  // 16 fields: no 16th of 16 + rest
  };
  for (const auto& c : cases) {
    const QString path = dir.filePath(QStringLiteral("hit.kvq"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Written as plain text here, while the next test writes a deflated file, so both forms are
    // read.
    file.write(ProfileText(ProfileLinesFor(c.version, c.summary, kDateLine,
                                           {QStringLiteral("Schöner Abend"), QStringLiteral("Wind aus West")})));
    file.close();
    const std::optional<HitProfileValues> v = ReadHitProfile(path);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->Version, c.version);
    // The highest altitude comes from the header line, not from the summary. Distance and speed
    // are hundredths in the summary and come back with a decimal comma, while ascent and heart
    // rates are taken as they are.
    EXPECT_EQ(v->MaxAltitude, QStringLiteral("812"));
    EXPECT_EQ(v->Distance, QStringLiteral("45,30"));
    EXPECT_EQ(v->Ascent, QStringLiteral("500"));
    EXPECT_EQ(v->Descent, QStringLiteral("480"));
    EXPECT_EQ(v->MaxSpeed, QStringLiteral("56,34"));
    EXPECT_EQ(v->AvgSpeed, c.avgSpeed) << c.version;
    EXPECT_EQ(v->AvgHeartRate, QStringLiteral("140"));
    EXPECT_EQ(v->PeakHeartRate, QStringLiteral("175"));
    EXPECT_EQ(v->Date, QStringLiteral("12.06.2008"));
    EXPECT_EQ(v->Duration, QStringLiteral("01:30:00"));
    EXPECT_EQ(v->Level, 4);
    EXPECT_EQ(v->Category, 5);
    EXPECT_EQ(v->TourName, QStringLiteral("Seerunde am Abend"));
    // Comments come after the second "***" behind the date line.
    EXPECT_EQ(v->Comments, (QStringList{QStringLiteral("Schöner Abend"), QStringLiteral("Wind aus West")}));
  }
}

// The values are read in order and the first bad one stops the reading, but the result is still
// returned with what came before it. A caller has to expect gaps: a null string or an empty Level
// means never read. A missing file gives no result at all.
TEST(TourBrowserHitProfile, AValueThatDoesNotConvertEndsTheReading) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bad.kvq"));
  QStringList summary = Summary();
  summary[3] = QStringLiteral("schnell");  // max speed
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(Deflated(ProfileText(ProfileLinesFor(105, summary, kDateLine))));
  file.close();
  const std::optional<HitProfileValues> v = ReadHitProfile(path);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->Distance, QStringLiteral("45,30"));  // read before the bad field
  EXPECT_EQ(v->Descent, QStringLiteral("480"));
  EXPECT_TRUE(v->MaxSpeed.isNull());
  EXPECT_TRUE(v->AvgSpeed.isNull());
  EXPECT_TRUE(v->Date.isNull());
  EXPECT_FALSE(v->Level.has_value());
  EXPECT_FALSE(ReadHitProfile(dir.filePath(QStringLiteral("missing.kvq"))).has_value());
}

TEST(TourBrowserHitSort, CompareHitDatesWidensTwoDigitYearsTo19) {
  auto hit = [](const char* date) {
    return QStringLiteral("A.kvq / %1 / 1,00 km / S.dat / 1").arg(QLatin1String(date));
  };
  // -1 puts the first hit in front, so the newer date sorts first. Two digits are read as 19xx
  // whatever they are, hence 03 is 1903 and older than 1950. A date that does not convert compares
  // as equal.
  const struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"01.02.2003", "01.02.98", -1},                                  // 2003 is newer than 1998
      {"01.02.98", "01.02.2003", 1},   {"01.02.03", "01.02.1950", 1},  // 03 counts as 1903
      {"01.02.03", "01.02.1903", 0},   {"12.06.2008", "12.06.2008", 0},
      {"kein Datum", "12.06.2008", 0},  // unconvertible: equal
      {"31.12.2008", "01.01.2009", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareHitDates(hit(c.a), hit(c.b)), c.expected) << c.a << " " << c.b;
  EXPECT_EQ(HitDateText(hit("12.06.2008")), QStringLiteral("12.06.2008"));
  EXPECT_EQ(WidenHitDate(QStringLiteral("12.06.98")), QStringLiteral("12.06.1998"));
  // A blank in front of the year is dropped before the year is widened.
  EXPECT_EQ(WidenHitDate(QStringLiteral("12.06. 98")), QStringLiteral("12.06.1998"));
}

TEST(TourBrowserHitSort, NewestFirstAndEqualDatesKeepTheirOrder) {
  // A and C are the same day in two spellings, and B and E share a date, so the result needs a
  // stable sort on the widened dates: B and E, then D, then A and C, each pair in its first order.
  QStringList lines{QStringLiteral("A.kvq / 01.02.98 / 1,00 km / S.dat / 1"),
                    QStringLiteral("B.kvq / 05.05.2005 / 1,00 km / S.dat / 2"),
                    QStringLiteral("C.kvq / 01.02.1998 / 1,00 km / S.dat / 3"),
                    QStringLiteral("D.kvq / 01.02.2003 / 1,00 km / S.dat / 4"),
                    QStringLiteral("E.kvq / 05.05.2005 / 1,00 km / S.dat / 5")};
  SortHitsByDate(lines);
  QStringList order;
  for (const QString& line : lines) order << line.left(1);
  EXPECT_EQ(order, (QStringList{"B", "E", "D", "A", "C"}));
}

TEST(TourBrowserHitSort, UnconvertibleDatesNeverBreakTheSort) {
  QStringList lines;
  // Fourteen of the 40 lines have no date. Such a line equals both of two different dates, so
  // "equal" does not carry over from one line to the next and no full order exists; a sort that
  // requires one, as std::sort does, may misbehave. The test therefore asks just that no line is
  // lost or doubled.
  for (int i = 0; i < 40; ++i)
    lines << (i % 3 == 0 ? QStringLiteral("X%1.kvq / ?? / 1,00 km / S.dat / 1").arg(i)
                         : QStringLiteral("Y%1.kvq / %2.01.2001 / 1,00 km / S.dat / 1")
                               .arg(i)
                               .arg(1 + i % 28, 2, 10, QLatin1Char('0')));
  const QStringList before = lines;
  SortHitsByDate(lines);
  EXPECT_EQ(lines.size(), before.size());
  QStringList sortedBefore = before, sortedAfter = lines;
  sortedBefore.sort();
  sortedAfter.sort();
  EXPECT_EQ(sortedAfter, sortedBefore);  // a permutation, nothing lost
}

TEST(TourBrowserInPlaceHeader, DifferencesMoveTheSumsAndMaximaNeverGoDown) {
  // A sum moves by the new value minus the old: distance 60 + 12 - 10 = 62, average speed 60 +
  // 22.5 - 20 = 62.5, duration 10:00 + 1:30 - 1:00 = 10:30, ascent 600 + 250 - 200 = 650. Maxima
  // rise but never fall, because the two records do not tell what the other tours reach.
  TTotType header = InitialRecordSetTotals();
  header.TourCount = 3;
  header.TotalDistance = 60.0;
  header.TotalDuration = QStringLiteral("10:00:00");
  header.AvgSpeedSum = 60.0;
  header.MaxSpeed = 55.0;
  header.AvgHeartRateSum = 390;
  header.PeakHeartRate = 180;
  header.TotalAscent = 600;
  header.TotalDescent = 500;
  header.MaxAltitude = 900;
  TTourRecord before;
  before.Distance = 10.0;
  before.Duration = QStringLiteral("01:00:00");
  before.AvgSpeed = 20.0;
  before.MaxSpeed = 50.0;
  before.AvgHeartRate = 130;
  before.PeakHeartRate = 170;
  before.Ascent = 200;
  before.Descent = 150;
  before.MaxAltitude = 800;
  TTourRecord after = before;
  after.Distance = 12.0;
  after.Duration = QStringLiteral("01:30:00");
  after.AvgSpeed = 22.5;
  after.MaxSpeed = 30.0;  // lowered: the header keeps 55
  after.AvgHeartRate = 140;
  after.PeakHeartRate = 185;
  after.Ascent = 250;
  after.Descent = 100;
  after.MaxAltitude = 700;  // lowered: the header keeps 900
  TTotType out;
  // The fourth and fifth arguments are the heart rate and the duration the tour had until now,
  // given apart from the record: the heart-rate sum becomes 390 + 140 - 130 = 400.
  ASSERT_TRUE(InPlaceHeader(header, before, after, 130, QStringLiteral("01:00:00"), out));
  EXPECT_DOUBLE_EQ(out.TotalDistance, 62.0);
  EXPECT_DOUBLE_EQ(out.AvgSpeedSum, 62.5);
  EXPECT_EQ(out.TotalDuration, QStringLiteral("10:30:00"));
  EXPECT_EQ(out.AvgHeartRateSum, 400);
  EXPECT_EQ(out.PeakHeartRate, 185);
  EXPECT_DOUBLE_EQ(out.MaxSpeed, 55.0);
  EXPECT_EQ(out.MaxAltitude, 900);
  EXPECT_EQ(out.TotalAscent, 650);
  EXPECT_EQ(out.TotalDescent, 450);
  EXPECT_EQ(out.TourCount, 3);

  // A total below ten hours is written with two-digit hours.
  header.TotalDuration = QStringLiteral("5:00:00");
  ASSERT_TRUE(InPlaceHeader(header, before, after, 130, QStringLiteral("01:00:00"), out));
  EXPECT_EQ(out.TotalDuration, QStringLiteral("05:30:00"));
  // A higher maximum speed and altitude are taken.
  after.MaxSpeed = 60.0;
  after.MaxAltitude = 950;
  ASSERT_TRUE(InPlaceHeader(header, before, after, 130, QStringLiteral("01:00:00"), out));
  EXPECT_DOUBLE_EQ(out.MaxSpeed, 60.0);
  EXPECT_EQ(out.MaxAltitude, 950);
  // A duration that is no time changes nothing.
  after.Duration = QStringLiteral("abc");
  TTotType untouched = header;
  // The out value starts as a copy of the header, so a total written in spite of the failure would
  // show.
  EXPECT_FALSE(InPlaceHeader(header, before, after, 130, QStringLiteral("01:00:00"), untouched));
  EXPECT_EQ(untouched.TotalDuration, header.TotalDuration);
}

TEST(TourBrowserInPlaceHeader, ASingleTourTakesTheNewDurationAndHeartRate) {
  TTotType header = InitialRecordSetTotals();
  header.TourCount = 1;
  header.TotalDuration = QStringLiteral("02:00:00");
  // With one tour the sum is replaced and not moved, so 128 comes out and not 999 + 128 - 120 =
  // 1007.
  header.AvgHeartRateSum = 999;
  TTourRecord before;
  before.Duration = QStringLiteral("02:00:00");
  TTourRecord after = before;
  after.Duration = QStringLiteral("02:15:00");
  after.AvgHeartRate = 128;
  TTotType out;
  ASSERT_TRUE(InPlaceHeader(header, before, after, 120, QStringLiteral("02:00:00"), out));
  EXPECT_EQ(out.TotalDuration, QStringLiteral("02:15:00"));
  EXPECT_EQ(out.AvgHeartRateSum, 128);
  // A total of "00:00:00" also takes the new duration.
  header.TourCount = 4;
  // With a total of zero the difference would give 00:15:00, less than the tour itself; the new
  // duration 02:15:00 is taken instead, even with four tours.
  header.TotalDuration = QStringLiteral("00:00:00");
  ASSERT_TRUE(InPlaceHeader(header, before, after, 120, QStringLiteral("02:00:00"), out));
  EXPECT_EQ(out.TotalDuration, QStringLiteral("02:15:00"));
}

TEST(TourBrowserJump, NumbersAreClampedAndOtherTextsIgnored) {
  const struct {
    const char* text;
    std::optional<int> expected;
  } cases[] = {{"0", 1}, {"-4", 1}, {"3", 3}, {"5", 5}, {"99", 5}, {"abc", std::nullopt}, {"", std::nullopt}};
  // The second argument is the number of tours: -4 becomes 1 and 99 becomes 5. No value means that
  // the jump does not take place, which is not the same as a jump to tour 1.
  for (const auto& c : cases) EXPECT_EQ(JumpNumber(QLatin1String(c.text), 5), c.expected) << c.text;
}

// ---- The page offscreen --------------------------------------------------------

TEST_F(TourBrowserTest, MovesThroughTheSet) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(FiveTours());
  Browse([this](TFormTourenDaten& window, TTourBrowserPage& page) {
    EXPECT_EQ(Shown(page), QStringLiteral("1/5"));
    EXPECT_EQ(page.Edit14->text(), QStringLiteral("T1.kvq"));
    // The names of the move buttons run against their direction: BBrowsback goes to the next tour
    // and BBrowsvor to the previous one. At either end the buttons that would lead further are
    // disabled.
    page.BBrowsback->click();
    EXPECT_EQ(Shown(page), QStringLiteral("2/5"));
    EXPECT_EQ(page.Edit17->text(), QStringLiteral("20,00"));
    EXPECT_TRUE(page.BBrowsanfang->isEnabled());
    page.BBrowsEnd->click();
    EXPECT_EQ(Shown(page), QStringLiteral("5/5"));
    EXPECT_FALSE(page.BBrowsback->isEnabled());
    EXPECT_FALSE(page.BBrowsEnd->isEnabled());
    page.BBrowsvor->click();
    EXPECT_EQ(Shown(page), QStringLiteral("4/5"));
    EXPECT_TRUE(page.BBrowsback->isEnabled());
    page.BBrowsanfang->click();
    EXPECT_EQ(Shown(page), QStringLiteral("1/5"));
    EXPECT_FALSE(page.BBrowsvor->isEnabled());
    // The stored position is the record number, which is 2 for the first tour; the counter shows
    // one less.
    EXPECT_EQ(window.State.BrowserPosition, 2);
    // The middle of five tours is tour 2.
    page.PopupMenu2->findChild<QAction*>(QStringLiteral("SpringezurMitte1"))->trigger();
    EXPECT_EQ(Shown(page), QStringLiteral("2/5"));
    // Random r shows tour r + 1.
    TourBrowser().RandomIndex = [](int count) { return count - 1; };
    // The hook replaces the random number by a fixed one, first the greatest and then the
    // smallest, so both ends are reached and the buttons must take the state a direct move there
    // gives them.
    page.BitBtn14->click();
    EXPECT_EQ(Shown(page), QStringLiteral("5/5"));
    EXPECT_FALSE(page.BBrowsback->isEnabled());
    EXPECT_TRUE(page.BBrowsanfang->isEnabled());
    TourBrowser().RandomIndex = [](int) { return 0; };
    page.BitBtn14->click();
    EXPECT_EQ(Shown(page), QStringLiteral("1/5"));
    EXPECT_FALSE(page.BBrowsanfang->isEnabled());
    EXPECT_TRUE(page.BBrowsEnd->isEnabled());
    EXPECT_EQ(window.State.ShownAvgHeartRate, 130);
  });
}

// "Sta&rt" without an outside program set: the click starts nothing and
// says that the outside program could not be called.
TEST_F(TourBrowserTest, StartWithoutAnOutsideProgramSaysItCouldNotBeCalled) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(FiveTours());
  Options.ExternalEvaluator.clear();
  Browse([this](TFormTourenDaten&, TTourBrowserPage& page) {
    ASSERT_TRUE(page.BitBtn16->isEnabled());
    // Clears what opening the window may have said, so the one message left is that of the click.
    dialogs.messages.clear();
    QTest::mouseClick(page.BitBtn16, Qt::LeftButton);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("\rExternes Programm konnte nicht aufgerufen werden."));
  });
}

// The heart-rate boxes show the window colour with a value and the button
// face at 0.
TEST_F(TourBrowserTest, HeartRateBoxesTakeTheButtonFaceWithoutAValue) {
  WriteIndex({QStringLiteral("Touren.dat")});
  QList<TTourRecord> tours = FiveTours();
  tours[1].PeakHeartRate = 0;
  tours[1].AvgHeartRate = 0;
  WriteSet(tours);
  const QColor window = QApplication::palette().color(QPalette::Base);
  const QColor face = QApplication::palette().color(QPalette::Button);
  // If both colours were the same in the current palette, the checks below would prove nothing.
  ASSERT_NE(window, face);
  Browse([&](TFormTourenDaten&, TTourBrowserPage& page) {
    EXPECT_EQ(page.Edit22->palette().color(QPalette::Base), window);
    EXPECT_EQ(page.Edit26->palette().color(QPalette::Base), window);
    page.BBrowsback->click();  // the tour without heart rates
    EXPECT_EQ(page.Edit22->palette().color(QPalette::Base), face);
    EXPECT_EQ(page.Edit26->palette().color(QPalette::Base), face);
    page.BBrowsback->click();
    // The third tour has heart rates again, so the boxes have to be coloured anew when the tour
    // changes and not just once.
    EXPECT_EQ(page.Edit22->palette().color(QPalette::Base), window);
  });
}

TEST_F(TourBrowserTest, JumpClampsAndIgnoresTextsThatAreNoNumbers) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(FiveTours());
  Browse([this](TFormTourenDaten&, TTourBrowserPage& page) {
    QAction* jump = page.PopupMenu2->findChild<QAction*>(QStringLiteral("SpringezurPositionxy1"));
    const struct {
      const char* typed;
      const char* shown;
    } cases[] = {{"3", "3/5"}, {"0", "1/5"}, {"77", "5/5"}, {"abc", "5/5"}};
    // The entries run in one window, one after the other. "77" has led to tour 5, so "5/5" after
    // "abc" means that the page stayed where it was.
    for (const auto& c : cases) {
      // The input dialog is answered from this queue, so the text has to be there before the
      // action is triggered.
      dialogs.inputs.enqueue(QLatin1String(c.typed));
      jump->trigger();
      EXPECT_EQ(Shown(page), QLatin1String(c.shown)) << c.typed;
    }
    ASSERT_FALSE(dialogs.questions.isEmpty());
    EXPECT_EQ(dialogs.questions.first().title, QStringLiteral("Springe zur Position"));
    EXPECT_EQ(dialogs.questions.first().text, QStringLiteral("Position eingeben (1...5)"));
  });
}

TEST_F(TourBrowserTest, WithOneTourOnlyLastAndRandomShowIt) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet({Tour(QStringLiteral("T1.kvq"), 10, QStringLiteral("01:00:00"))});
  Browse([this](TFormTourenDaten& window, TTourBrowserPage& page) {
    // The dash marks the counter: a move that shows a tour writes over it, so a dash that is still
    // there proves that nothing was shown.
    page.Label63->setText(QStringLiteral("-"));
    page.First();
    page.Previous();
    page.Next();
    page.Middle();
    EXPECT_EQ(Shown(page), QStringLiteral("-"));  // nothing shown again
    page.Last();
    EXPECT_EQ(Shown(page), QStringLiteral("1/1"));
    page.Label63->setText(QStringLiteral("-"));
    page.Random();
    EXPECT_EQ(Shown(page), QStringLiteral("1/1"));
    for (QPushButton* b : {page.BBrowsanfang, page.BBrowsvor, page.BBrowsback, page.BBrowsEnd})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(window.State.BrowserPosition, 2);
  });
}

TEST_F(TourBrowserTest, KeywordSearchListsAndShowsTheHitsAndKeepsTheTerm) {
  WriteIndex({QStringLiteral("Touren.dat"), QStringLiteral("Berge.dat")});
  QList<TTourRecord> tours = FiveTours();
  WriteSet(tours);
  WriteSet({Tour(QStringLiteral("B1.kvq"), 80, QStringLiteral("05:00:00"))}, QStringLiteral("Berge.dat"));
  // The word is found in three ways: T2 has it in the tour name, T4 only in a comment line, and B1
  // in capitals in its name and in another record set.
  WriteProfile(QStringLiteral("T2.kvq"),
               ProfileLinesFor(105, Summary(), kDateLine, {QStringLiteral("Am See entlang")}));
  WriteProfile(QStringLiteral("T4.kvq"),
               ProfileLinesFor(105, Summary(), QStringLiteral("01.02.98\t09:00:00\t02:00:00\t1\t1\tKurze Runde"),
                               {QStringLiteral("Seerunde ohne Wind")}));
  WriteProfile(QStringLiteral("B1.kvq"),
               ProfileLinesFor(105, Summary(), QStringLiteral("03.03.2003\t09:00:00\t05:00:00\t6\t6\tSEERUNDE Berge")));
  Options.SearchByDate = true;
  QStringList stored;
  TourBrowser().StoreLastSearchResult = [&stored](const QStringList& hits) { stored = hits; };
  Browse([&](TFormTourenDaten& window, TTourBrowserPage& page) {
    page.Edit28->setCurrentText(QStringLiteral("seerunde"));
    page.BBSuch->click();
    ASSERT_EQ(page.ListBox1->count(), 3);
    // Sorted by date, newest first; the two-digit year counts as 1998.
    EXPECT_TRUE(page.ListBox1->item(0)->text().startsWith(QStringLiteral("T2.kvq / 12.06.2008")));
    EXPECT_TRUE(page.ListBox1->item(1)->text().startsWith(QStringLiteral("B1.kvq / 03.03.2003")));
    EXPECT_TRUE(page.ListBox1->item(2)->text().startsWith(QStringLiteral("T4.kvq / 01.02.98")));
    EXPECT_EQ(stored.size(), 3);
    // The first hit is selected and shown from its profile file.
    EXPECT_EQ(page.ListBox1->currentRow(), 0);
    // The set named in the label is that of the selected hit, not a list of all sets with finds;
    // B1 is in Berge.dat.
    EXPECT_EQ(page.Label90->text(), QStringLiteral("3 x gefunden in:  Touren.dat "));
    EXPECT_EQ(page.Edit14->text(), QStringLiteral("T2.kvq"));
    EXPECT_EQ(page.Edit29->text(), QStringLiteral("Seerunde am Abend"));
    EXPECT_EQ(page.Edit17->text(), QStringLiteral("45,30"));
    EXPECT_EQ(page.Edit25->text(), QStringLiteral("21,57"));
    EXPECT_EQ(page.Edit15->text(), QStringLiteral("12.06.2008"));
    // While a hit is on show, the delete, in-place change and random buttons are off. The boxes
    // then hold the values of the profile file, 45,30 km where the record of T2 has 20.
    EXPECT_FALSE(page.BBDelete->isEnabled());
    EXPECT_FALSE(page.BitBtn18->isEnabled());
    EXPECT_FALSE(page.BitBtn14->isEnabled());
    EXPECT_EQ(window.State.SearchTerms.value(0), QStringLiteral("seerunde"));
    EXPECT_EQ(page.Edit28->itemText(0), QStringLiteral("seerunde"));
    // A term found nowhere leaves an empty list and the record commands on.
    // Enter in the search box searches.
    page.Edit28->setCurrentText(QStringLiteral("Gletscher"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(page.Edit28->lineEdit(), &enter);
    // Searched last but without a hit, "Gletscher" does not take the first place: the list saved
    // on closing still begins with "seerunde".
    EXPECT_EQ(page.Label90->text(), QStringLiteral("0 x gefunden in"));
    EXPECT_EQ(page.ListBox1->count(), 0);
    EXPECT_TRUE(page.BBDelete->isEnabled());
    EXPECT_FALSE(window.State.SearchRunning);
  });
  // The term list is written when the window closes.
  EXPECT_EQ(LoadSearchTerms(SearchTermListPath(Options.BaseFolder)).value(0), QStringLiteral("seerunde"));
}

TEST_F(TourBrowserTest, OnlyTheCurrentSetWhenDatensatzIsChecked) {
  WriteIndex({QStringLiteral("Touren.dat"), QStringLiteral("Berge.dat")});
  WriteSet(FiveTours());
  WriteSet({Tour(QStringLiteral("B1.kvq"), 80, QStringLiteral("05:00:00"))}, QStringLiteral("Berge.dat"));
  WriteProfile(QStringLiteral("T2.kvq"), ProfileLinesFor(105, Summary(), kDateLine));
  WriteProfile(QStringLiteral("B1.kvq"),
               ProfileLinesFor(105, Summary(), QStringLiteral("03.03.2003\t09:00:00\t05:00:00\t6\t6\tSeerunde Berge")));
  Browse([](TFormTourenDaten&, TTourBrowserPage& page) {
    // B1 matches the word as well, so a search of all sets would give two lines. The 2 at the end
    // of the hit is the place of T2 in its set.
    page.CheckBox2->setChecked(true);
    page.Edit28->setCurrentText(QStringLiteral("Seerunde"));
    page.BBSuch->click();
    ASSERT_EQ(page.ListBox1->count(), 1);
    EXPECT_TRUE(page.ListBox1->item(0)->text().endsWith(QStringLiteral("/ Touren.dat / 2")));
  });
}

TEST_F(TourBrowserTest, ExtendedSearchByValueRangesKeepsItsBoundsIncludingADecimalComma) {
  WriteIndex({QStringLiteral("Touren.dat")});
  // Distance 15 to 45 leaves T2, T3 and T4; the lowest average speed of 20,5 then drops T2 with
  // 20.4 and keeps T3 exactly on the bound. Were the fraction lost and 20 taken, T2 would be found
  // too.
  QList<TTourRecord> tours = FiveTours();
  tours[1].AvgSpeed = 20.4;  // 20 km
  tours[2].AvgSpeed = 20.5;  // 30 km
  tours[3].AvgSpeed = 24.0;  // 40 km
  WriteSet(tours);
  int dialogs_shown = 0;
  TFormEWSuche::SetShowHook([&](TFormEWSuche& dialog) {
    ++dialogs_shown;
    // The hook runs each time the dialog opens: the first time it types the bounds, the second
    // time it checks that they are back and searches with them unchanged.
    if (dialogs_shown == 1) {
      dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("15"));
      dialog.findChild<QLineEdit*>(QStringLiteral("Edit6"))->setText(QStringLiteral("45"));
      dialog.findChild<QLineEdit*>(QStringLiteral("Edit12"))->setText(QStringLiteral("20,5"));
    } else {
      // The bounds of the last search come back exactly as typed.
      EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("Edit12"))->text(), QStringLiteral("20,5"));
      EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("Edit6"))->text(), QStringLiteral("45"));
      EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("Edit11"))->text(), QString());
      // Kept before the empty duration box became "0".
      EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("Edit7"))->text(), QString());
    }
    dialog.Button1->click();
  });
  Browse([](TFormTourenDaten&, TTourBrowserPage& page) {
    for (int round = 0; round < 2; ++round) {
      page.BBEWS->click();
      ASSERT_EQ(page.ListBox1->count(), 2);
      EXPECT_TRUE(page.ListBox1->item(0)->text().startsWith(QStringLiteral("T3.kvq /")));
      EXPECT_TRUE(page.ListBox1->item(1)->text().startsWith(QStringLiteral("T4.kvq /")));
    }
  });
  EXPECT_EQ(dialogs_shown, 2);
}

TEST_F(TourBrowserTest, CancellingTheExtendedSearchSearchesNothing) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(FiveTours());
  TFormEWSuche::SetShowHook([](TFormEWSuche& dialog) { dialog.Button2->click(); });
  Browse([](TFormTourenDaten& window, TTourBrowserPage& page) {
    // Left-overs of an earlier search, put there so that the clearing can be seen.
    page.ListBox1->addItem(QStringLiteral("alt"));
    page.Label90->setText(QStringLiteral("x"));
    // A hit had disabled the record commands; the cancelled search hands
    // them back, as a search without hits does.
    for (QPushButton* b : {page.BBDelete, page.BitBtn18, page.BitBtn14}) b->setEnabled(false);
    page.BBEWS->click();
    EXPECT_EQ(page.ListBox1->count(), 0);
    EXPECT_EQ(page.Label90->text(), QStringLiteral("Begriff gefunden in"));
    EXPECT_FALSE(window.State.SearchRunning);
    for (QPushButton* b : {page.BBDelete, page.BitBtn18, page.BitBtn14}) EXPECT_TRUE(b->isEnabled());
  });
}

TEST_F(TourBrowserTest, InPlaceEditWritesTheRecordAndMovesTheHeader) {
  WriteIndex({QStringLiteral("Touren.dat")});
  const QList<TTourRecord> tours = FiveTours();
  WriteSet(tours);
  const TTotType before = TotalsOf(tours);
  Browse([this](TFormTourenDaten&, TTourBrowserPage& page) {
    page.BBrowsback->click();  // tour 2, 20 km
    // The distance adds 22.5 - 20 = 2.5 to the total and the heart rate 150 - 130 = 20 to its sum.
    // The duration adds 20 minutes to five hours. The lower maximum speed must leave the header's
    // maximum alone.
    page.Edit17->setText(QStringLiteral("22,5"));
    page.Edit19->setText(QStringLiteral("10,00"));  // lower max speed
    page.Edit29->setText(QStringLiteral("Neuer Name der Tour ist lang"));
    page.Edit16->setText(QStringLiteral("01:20:00"));
    page.Edit26->setText(QStringLiteral("150"));
    // Queued before the click, because the page asks first and takes its answer from this queue.
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.BitBtn18->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
  });
  const QByteArray bytes = ReadBytes(SetPath());
  TTotType header;
  ASSERT_TRUE(DecodeRecordSetHeader(bytes, header));
  EXPECT_NEAR(header.TotalDistance, before.TotalDistance + 2.5, 1e-4);
  EXPECT_DOUBLE_EQ(header.MaxSpeed, before.MaxSpeed);
  EXPECT_EQ(header.TotalDuration, QStringLiteral("05:20:00"));
  EXPECT_EQ(header.AvgHeartRateSum, before.AvgHeartRateSum + 20);
  EXPECT_EQ(header.TourCount, 5);
  TTourRecord edited;
  // Offset 3 is the second tour, as record numbers start at 2.
  ASSERT_TRUE(DecodeTourRecord(bytes, int(TourRecordOffset(3)), edited));
  EXPECT_NEAR(edited.Distance, 22.5, 1e-4);
  // The record has room for 20 characters, so the name is cut there, here right after the blank
  // behind "Tour".
  EXPECT_EQ(edited.TourName, QStringLiteral("Neuer Name der Tour "));
  EXPECT_EQ(edited.Duration, QStringLiteral("01:20:00"));
  EXPECT_EQ(edited.ProfileName, QStringLiteral("T2.kvq"));
  EXPECT_EQ(edited.Date, QStringLiteral("01.06.2009"));
  // The other tours are untouched.
  TTourRecord other;
  ASSERT_TRUE(DecodeTourRecord(bytes, int(TourRecordOffset(2)), other));
  EXPECT_NEAR(other.Distance, 10.0, 1e-4);
  // The totals were read again from the written header.
  EXPECT_EQ(EncodeRecordSetHeader(*RecordSetTotals), EncodeRecordSetHeader(header));
}

// A tour stored with level and category 0 ("none") is edited like any
// other; the 0 the user left alone stays 0, a level chosen is taken.
TEST_F(TourBrowserTest, InPlaceEditTakesATourWithLevelAndCategoryZero) {
  WriteIndex({QStringLiteral("Touren.dat")});
  QList<TTourRecord> tours = FiveTours();
  tours[1].Level = 0;
  tours[1].Category = 0;
  WriteSet(tours);
  Browse([this](TFormTourenDaten&, TTourBrowserPage& page) {
    page.BBrowsback->click();  // tour 2
    // The box shows an empty text for 0, and that empty text must not stop the change as an
    // unreadable box would.
    EXPECT_EQ(page.Edit23->currentText(), QString());
    page.Edit17->setText(QStringLiteral("21"));
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.BitBtn18->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    TTourRecord edited;
    ASSERT_TRUE(DecodeTourRecord(ReadBytes(SetPath()), int(TourRecordOffset(3)), edited));
    EXPECT_NEAR(edited.Distance, 21.0, 1e-4);
    EXPECT_EQ(edited.Level, 0);
    EXPECT_EQ(edited.Category, 0);
    // A level the user chooses is stored; the untouched category stays 0.
    page.Edit23->setCurrentIndex(page.Edit23->findText(QStringLiteral("4")));
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.BitBtn18->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_TRUE(DecodeTourRecord(ReadBytes(SetPath()), int(TourRecordOffset(3)), edited));
    EXPECT_EQ(edited.Level, 4);
    EXPECT_EQ(edited.Category, 0);
  });
}

TEST_F(TourBrowserTest, InPlaceEditGoesIntoTheSetAsAnotherWindowLeftIt) {
  WriteIndex({QStringLiteral("Touren.dat")});
  QList<TTourRecord> tours = FiveTours();
  WriteSet(tours);
  // While the edit waits for the lock (as long as it takes), another window
  // changes the set and lets go: first it stores a sixth tour, then it
  // changes the edited tour.
  SetFileLockWait(std::chrono::minutes(3));
  // The lock is taken here, on the test's own thread, before the other thread exists, so the edit
  // finds it held and has to wait. After 50 ms the thread writes the set, lets go of the lock and
  // deletes it; the write comes before the unlock so that the edit reads the new bytes.
  auto otherWindow = [this](const QList<TTourRecord>& written) {
    auto* lock = new QLockFile(LockFilePath(SetPath()));
    EXPECT_TRUE(lock->tryLock(0));
    return QThread::create([this, lock, written] {
      QThread::msleep(50);
      WriteBytes(SetPath(), SetBytes(TotalsOf(written), written));
      lock->unlock();
      delete lock;
    });
  };
  Browse([&](TFormTourenDaten&, TTourBrowserPage& page) {
    page.BBrowsback->click();  // tour 2, 20 km
    page.Edit17->setText(QStringLiteral("22,5"));
    QList<TTourRecord> six = tours;
    six << Tour(QStringLiteral("T6.kvq"), 60, QStringLiteral("01:00:00"));
    QThread* other = otherWindow(six);
    other->start();
    dialogs.answers.enqueue(DialogAnswer::Yes);
    // Waits for the lock until the other thread lets go. The wait() after it makes sure that the
    // thread has ended, since a running QThread must not be deleted.
    page.ChangeInPlace();
    other->wait();
    delete other;
    EXPECT_TRUE(dialogs.messages.isEmpty());
    TTotType header;
    ASSERT_TRUE(DecodeRecordSetHeader(ReadBytes(SetPath()), header));
    // Six tours in the header mean that the edit worked on the set as it was after the wait, not
    // on the five tours the page had opened; otherwise T6 would be lost.
    EXPECT_EQ(header.TourCount, 6);
    EXPECT_NEAR(header.TotalDistance, TotalsOf(six).TotalDistance + 2.5, 1e-3);

    // Now the edited tour itself differs on disk, 99 km, from the one the page shows. The edit
    // must give up: the file stays just as the other window wrote it, and a message says why.
    QList<TTourRecord> changed = six;
    changed[1].Distance = 99;
    other = otherWindow(changed);
    other->start();
    page.Edit17->setText(QStringLiteral("30"));
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.ChangeInPlace();
    other->wait();
    delete other;
    EXPECT_EQ(ReadBytes(SetPath()), SetBytes(TotalsOf(changed), changed));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("anderen Trailvex-Fenster")));
  });
  // The wait is a global setting; without this line later tests could also wait three minutes for
  // a held lock.
  SetFileLockWait({});
}

TEST_F(TourBrowserTest, InPlaceEditOfAnOldSetLeavesTheFileByteForByte) {
  WriteIndex({QStringLiteral("Touren.dat")});
  QByteArray bytes = SetBytes(TotalsOf(FiveTours()), FiveTours());
  // The rest of the file is a valid set, so what stops the edit is the magic alone.
  bytes[1] = 'X';  // the magic "KVQ1" becomes "XVQ1"
  WriteBytes(SetPath(), bytes);
  Browse([this](TFormTourenDaten&, TTourBrowserPage& page) {
    page.Edit17->setText(QStringLiteral("99"));
    dialogs.messages.clear();
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.ChangeInPlace();
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().kind, DialogKind::Error);
    EXPECT_EQ(dialogs.messages.last().text, OldRecordSetNotice(QStringLiteral("Touren.dat")));
  });
  EXPECT_EQ(ReadBytes(SetPath()), bytes);
}

TEST_F(TourBrowserTest, InPlaceEditStopsWhenTheRecordOrABoxCannotBeRead) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(FiveTours());
  const QByteArray bytes = ReadBytes(SetPath());
  Browse([this](TFormTourenDaten& window, TTourBrowserPage& page) {
    // A tour past the end of the file.
    window.State.BrowserPosition = 9;
    // Position 9 would be the eighth tour, and the set has five.
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.ChangeInPlace();
    // Messages pile up over the steps, so the counts 1, 2 and 3 show that each failure gives
    // exactly one message, and the 3 that stays at the end shows that "Nein" is silent.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("nicht gelesen")));
    // A box that is no number.
    window.State.BrowserPosition = 2;
    page.Edit17->setText(QStringLiteral("zehn"));
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.ChangeInPlace();
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("zehn")));
    // A write that fails.
    page.Edit17->setText(QStringLiteral("11"));
    // Stands in for the real write and reports a failure; the page has to tell the user.
    TourBrowser().WriteSet = [](const QString&, const QByteArray&) { return false; };
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.ChangeInPlace();
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("nicht geschrieben")));
    // "Nein" writes nothing and says nothing.
    TourBrowser().WriteSet = nullptr;
    // The real write is back, so it is the answer alone that keeps the file unchanged.
    dialogs.answers.enqueue(DialogAnswer::No);
    page.ChangeInPlace();
    EXPECT_EQ(dialogs.messages.size(), 3);
  });
  EXPECT_EQ(ReadBytes(SetPath()), bytes);
}

TEST_F(TourBrowserTest, DeleteRemovesTheTourAfterTheQuestion) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(FiveTours());
  Browse([this](TFormTourenDaten& window, TTourBrowserPage& page) {
    page.BBrowsback->click();
    page.BBrowsback->click();  // tour 3
    dialogs.answers.enqueue(DialogAnswer::No);
    page.BBDelete->click();
    EXPECT_EQ(RecordSetTotals->TourCount, 5);
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.BBDelete->click();
    EXPECT_EQ(dialogs.questions.last().text, QStringLiteral("\rSoll diese Tour wirklich gelöscht werden?"));
    EXPECT_EQ(RecordSetTotals->TourCount, 4);
    // After a delete the page goes back to the first tour, position 2, and the two buttons leading
    // towards the start are off.
    EXPECT_EQ(window.State.BrowserPosition, 2);
    EXPECT_EQ(Shown(page), QStringLiteral("1/4"));
    EXPECT_FALSE(page.BBrowsanfang->isEnabled());
    EXPECT_FALSE(page.BBrowsvor->isEnabled());
  });
  const QByteArray bytes = ReadBytes(SetPath());
  // The count is worked out from the file size, so the record must be cut out of the file and not
  // just left out of the header's count.
  EXPECT_EQ(TourRecordCount(bytes.size()), 4);
  QStringList names;
  for (int i = 0; i < 4; ++i) {
    TTourRecord tour;
    ASSERT_TRUE(DecodeTourRecord(bytes, FirstTourOffset + i * TourRecordSize, tour));
    names << tour.ProfileName;
  }
  EXPECT_EQ(names, (QStringList{"T1.kvq", "T2.kvq", "T4.kvq", "T5.kvq"}));
}

TEST_F(TourBrowserTest, TheDateBoxNeverChanges) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(FiveTours());
  Browse([](TFormTourenDaten&, TTourBrowserPage& page) {
    page.Edit15->setFocus();
    page.Edit15->selectAll();
    // The whole text is selected, so a box that took input would hold the typed date afterwards.
    TypeText(page.Edit15, QStringLiteral("24.12.2020"));
    EXPECT_EQ(page.Edit15->text(), QStringLiteral("01.06.2009"));
    // Emitted by hand, because the signal otherwise comes with Enter or when the box loses the
    // focus.
    emit page.Edit15->editingFinished();
    EXPECT_EQ(page.Edit15->text(), QStringLiteral("01.06.2009"));
  });
}

TEST_F(TourBrowserTest, NotesPanelSlidesInWithTheCommentsAndOut) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(FiveTours());
  WriteProfile(QStringLiteral("T1.kvq"),
               ProfileLinesFor(105, Summary(), kDateLine, {QStringLiteral("Kräftiger Gegenwind")}));
  Browse([](TFormTourenDaten&, TTourBrowserPage& page) {
    EXPECT_TRUE(page.Memo2->isHidden());
    page.BitBtn25->click();
    // The panel is visible and filled as soon as the click returns; its position still moves
    // afterwards until y = 0, so that is waited for.
    EXPECT_FALSE(page.Memo2->isHidden());
    EXPECT_EQ(page.Memo2->toPlainText(), QStringLiteral("Kräftiger Gegenwind"));
    EXPECT_TRUE(WaitFor([&] { return page.Memo2->pos().y() == 0; }));
    page.BitBtn25->click();
    EXPECT_TRUE(WaitFor([&] { return page.Memo2->isHidden(); }));
    // Out of sight the panel rests at y = -184. It is hidden when the slide is over, hence the
    // wait for isHidden before this check.
    EXPECT_EQ(page.Memo2->pos().y(), -184);
    // A tour without a profile file shows that there is no entry, not the
    // notes of the tour before.
    page.BitBtn25->click();
    page.BBrowsback->click();
    EXPECT_EQ(page.Memo2->toPlainText(), QStringLiteral("Kein Eintrag vorhanden"));
  });
}

TEST_F(TourBrowserTest, LoadAsksFirstAndKeepsTheWindowWhenRefused) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(FiveTours());
  int asked = 0;
  // Answers the question with a refusal and counts how often it was asked.
  TourBrowser().AskSaveChanges = [&asked] {
    ++asked;
    return false;
  };
  Options.RecordingLoaded = true;
  Browse([&](TFormTourenDaten& window, TTourBrowserPage& page) {
    page.BitBtn4->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isVisible());
  });
}

TEST_F(TourBrowserTest, KalenderaufnahmeStoresTheShownTourIntoItsDay) {
  Options.StatsFolder = Options.BaseFolder + QStringLiteral("stats/");
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(FiveTours());
  Browse([&](TFormTourenDaten&, TTourBrowserPage& page) {
    page.BBrowsback->click();  // T2: 20 km, ascent 200
    // Changed in the box but not saved to the set: the calendar entry takes its comment from what
    // the page shows.
    page.Edit29->setText(QStringLiteral("Bergtour"));
    auto* bike = page.findChild<QAction*>(QStringLiteral("Bikemode1"));
    ASSERT_NE(bike, nullptr);
    bike->trigger();
  });
  // The bike action writes the file with B in front of the year; the one with W must not appear.
  // The year comes from the tour's date, 01.06.2009.
  EXPECT_FALSE(QFileInfo::exists(Options.StatsFolder + QStringLiteral("W2009.dat")));
  TYearBalanceType year;
  ASSERT_TRUE(DecodeYearBalance(ReadBytes(Options.StatsFolder + QStringLiteral("B2009.dat")), year));
  // Both indexes start at 0, so month 5 is June and day 0 the first.
  const int m = 5, d = 0;  // 1 June
  EXPECT_EQ(year.ProfileName[m][d], QStringLiteral("T2.kvq"));
  EXPECT_EQ(year.Comment[m][d], QStringLiteral("Bergtour"));
  EXPECT_EQ(year.Duration[m][d], QStringLiteral("01:00:00"));
  EXPECT_NEAR(year.Distance[m][d], 20.0, 1e-4);
  EXPECT_NEAR(year.AvgSpeed[m][d], 20.5, 1e-3);
  EXPECT_EQ(year.Ascent[m][d], 200);
  EXPECT_EQ(year.AvgHeartRate[m][d], 130);
  EXPECT_EQ(year.ZoneHeartRate[m][d], 130);
  EXPECT_LE(year.Temperature[m][d], -39.0f);  // the temperature stays as it was: none
}

TEST_F(TourBrowserTest, EinsehenShowsTheTourInTheDayViewerOnlyWhenItsProfileExists) {
  WriteIndex({QStringLiteral("Touren.dat")});
  WriteSet(FiveTours());
  QStringList viewed;
  // Notes what the viewer was opened with and closes it at once, as no user is there to do it.
  TFormbilanzeintrag::SetShowHook([&](TFormbilanzeintrag& viewer) {
    viewed << QFileInfo(viewer.ProfilePath).fileName() + QLatin1Char(' ') + viewer.Edit16->text();
    viewer.done(0);
  });
  Browse([&](TFormTourenDaten& window, TTourBrowserPage& page) {
    auto* view = page.findChild<QAction*>(QStringLiteral("Einsehen1"));
    ASSERT_NE(view, nullptr);
    view->trigger();  // no profile file: nothing to view
    EXPECT_TRUE(viewed.isEmpty());
    // The file is written while the page is open, so its existence has to be checked at each
    // trigger and not remembered.
    WriteProfile(QStringLiteral("T1.kvq"), SmallProfileLines());
    view->trigger();
    EXPECT_TRUE(window.isVisible());  // the viewer closed without a command
  });
  // TearDown does not clear this hook, and it refers to the local list above, so it is taken back
  // here.
  TFormbilanzeintrag::SetShowHook(nullptr);
  ASSERT_EQ(viewed.size(), 1);
  EXPECT_TRUE(viewed.first().startsWith(QStringLiteral("T1.kvq "))) << viewed.first().toStdString();
}

// The counter names the tour on show after every way the user moves: the
// move buttons, the mouse wheel, the log page, a search hit clicked or
// chosen with the arrow keys (also one of another set).
TEST_F(TourBrowserTest, TheCounterFollowsEveryTourShown) {
  WriteIndex({QStringLiteral("Touren.dat"), QStringLiteral("Berge.dat")});
  WriteSet(FiveTours().mid(0, 2));
  // The two sets have different sizes, 2 and 3, so the counter's second number tells which set it
  // belongs to.
  WriteSet({Tour(QStringLiteral("B1.kvq"), 80, QStringLiteral("05:00:00")),
            Tour(QStringLiteral("B2.kvq"), 90, QStringLiteral("05:00:00")),
            Tour(QStringLiteral("B3.kvq"), 95, QStringLiteral("05:00:00"))},
           QStringLiteral("Berge.dat"));
  WriteProfile(QStringLiteral("T2.kvq"), ProfileLinesFor(105, Summary(), kDateLine, {QStringLiteral("Seerunde")}));
  WriteProfile(QStringLiteral("B3.kvq"),
               ProfileLinesFor(105, Summary(), QStringLiteral("03.03.2003\t09:00:00\t05:00:00\t6\t6\tSeerunde Berge")));
  Options.RecordSetName = QStringLiteral("Touren.dat");
  Options.MouseWheel = true;
  Browse([this](TFormTourenDaten& window, TTourBrowserPage& page) {
    window.activateWindow();
    // Clicks and key presses need an active window for the focus; without one the test ends here
    // instead of failing further down for no clear reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The counter and the profile of the tour on show.
    auto showing = [&] { return Shown(page).toStdString() + " " + page.Edit14->text().toStdString(); };
    // A point that is not given is null, (0, 0), and means the middle of the widget; the top left
    // corner can therefore not be clicked with this.
    auto click = [](QWidget* widget, QPoint at = QPoint()) {
      QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
    };
    // One notch is 120 in Qt's units. A negative step turns the wheel towards the user and leads
    // to the next tour.
    auto wheel = [&](int steps) {
      const QPoint at = page.Edit17->rect().center();
      QWheelEvent event(at, page.Edit17->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(page.Edit17, &event);
    };
    QTabBar* tabs = window.PageControl1->tabBar();
    auto clickTab = [&](TourDbPage which) {
      // The tab is looked up by its page, so the test does not depend on the order of the tabs.
      const int index = window.PageControl1->indexOf(qobject_cast<QWidget*>(window.Page(which)));
      ASSERT_GE(index, 0);
      click(tabs, tabs->tabRect(index).center());
    };

    EXPECT_EQ(showing(), "1/2 T1.kvq");
    click(page.BBrowsback);  // "Vor"
    EXPECT_EQ(showing(), "2/2 T2.kvq");
    click(page.BBrowsanfang);  // "Erster Datensatz"
    EXPECT_EQ(showing(), "1/2 T1.kvq");
    wheel(-1);
    EXPECT_EQ(showing(), "2/2 T2.kvq");
    wheel(1);
    EXPECT_EQ(showing(), "1/2 T1.kvq");

    // Two hits: the second tour of this set and the third of "Berge.dat".
    page.Edit28->setCurrentText(QStringLiteral("seerunde"));
    click(page.BBSuch);
    ASSERT_EQ(page.ListBox1->count(), 2);
    EXPECT_EQ(showing(), "2/2 T2.kvq");
    QTest::keyClick(page.ListBox1, Qt::Key_Down);
    // The hit is from Berge.dat, so the counter shows the size of that set, although Touren.dat
    // stays the current one for the move buttons.
    EXPECT_EQ(showing(), "3/3 B3.kvq");
    // Item rectangles are given in the coordinates of the viewport, so the click goes there and
    // not to the list widget itself.
    click(page.ListBox1->viewport(), page.ListBox1->visualItemRect(page.ListBox1->item(0)).center());
    EXPECT_EQ(showing(), "2/2 T2.kvq");

    // A move goes on from the tour of the current set.
    click(page.BBrowsEnd);  // "Letzter Datensatz"
    EXPECT_EQ(showing(), "2/2 T2.kvq");
    click(page.BBrowsvor);  // "Zurück"
    EXPECT_EQ(showing(), "1/2 T1.kvq");

    // The second row of the log page, then back to the browser.
    clickTab(TourDbPage::Logview);
    auto* grid = window.findChild<QTableWidget*>(QStringLiteral("Loggrid"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 2);
    // The order of the log rows is not taken for granted; the row is found by the profile name in
    // column 1.
    const int row = grid->item(0, 1)->text() == QStringLiteral("T2.kvq") ? 0 : 1;
    click(grid->viewport(), grid->visualItemRect(grid->item(row, 1)).center());
    clickTab(TourDbPage::TBrowser);
    EXPECT_EQ(showing(), "2/2 T2.kvq");
  });
}
