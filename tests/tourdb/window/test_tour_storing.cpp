/*
 * Checks how a loaded tour recording gets into a record set file and the year balance files. The
 * first tests call the duration, totals and net time helpers directly with plain values. The rest
 * use a fixture that creates a record set, loads a sample recording into the global state and
 * replaces the profile writer by a small one. Their usual path is WithPage, which opens the window
 * and hands its entry page to a callback that edits fields and starts the storing. After the
 * window has closed, the tests decode the files again, so they judge what reached the disk.
 */
#include "model/file_utils.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "support/date_typing.h"
#include "support/record_set_fixture.h"
#include "tourdb/balance/day_values_window.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/year_balance_record.h"
#include "tourdb/window/tour_entry_page.h"
#include "tourdb/window/tour_storing.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

// ---- Arithmetic -------------------------------------------------------------------

TEST(TourStoringArithmetic, AddTourDurationAddsAsSecondsWithHoursBeyondADay) {
  // AddTourDuration changes the total in place and reports by its result whether the duration
  // could be read. In the first case 10 + 50 minutes make 60, which carries into the hours: 25 + 1
  // + 1 = 27. Hours are neither wrapped at 24 nor cut at two digits, as 100:00:00 shows, and the
  // result drops the leading zero of an hour such as 01.
  struct Case {
    const char* total;
    const char* duration;
    const char* result;
  };
  const Case cases[] = {{"25:10:05", "1:50:00", "27:00:05"},
                        {"0:00:00", "01:30:00", "1:30:00"},
                        {"", "2:05:09", "2:05:09"},  // an empty total counts as 0:00:00
                        {"   ", "0:00:59", "0:00:59"},
                        {"99:59:59", "0:00:01", "100:00:00"}};
  for (const Case& c : cases) {
    QString total = QString::fromLatin1(c.total);
    ASSERT_TRUE(AddTourDuration(total, QString::fromLatin1(c.duration))) << c.total << " + " << c.duration;
    EXPECT_EQ(total, QString::fromLatin1(c.result)) << c.total << " + " << c.duration;
  }
}

TEST(TourStoringArithmetic, AddTourDurationLeavesTheTotalForATextThatIsNoTime) {
  // A text with two sections, such as "1:30", counts as no time: it is not read as hours and
  // minutes or as minutes and seconds.
  for (const char* duration : {"", "abc", "1:30"}) {
    QString total = QStringLiteral("3:00:00");
    EXPECT_FALSE(AddTourDuration(total, QString::fromLatin1(duration))) << duration;
    EXPECT_EQ(total, QStringLiteral("3:00:00"));
  }
}

TEST(TourStoringArithmetic, TotalsTakeTheMovingAverageWhenThereIsOne) {
  TTotType totals = InitialRecordSetTotals();
  THRMGenType tour;
  tour.AvgHeartRate = 140;
  tour.AvgSpeed = 18.0;
  // Differs from AvgSpeed on purpose, so that the sum below shows which of the two was added.
  tour.AvgMovingSpeed = 21.5;
  tour.Distance = 42.5;
  tour.MaxSpeed = 55.0;
  tour.PeakHeartRate = 180;
  tour.MaxAltitude = 800;
  tour.MinAltitude = 120;
  tour.MinTemperature = 8.0f;
  tour.MaxTemperature = 22.0f;
  tour.Ascent = 650;
  tour.Descent = 640;
  ASSERT_TRUE(AddTourToTotals(totals, tour, QStringLiteral("02:00:00")));
  EXPECT_EQ(totals.TourCount, 1);
  EXPECT_EQ(totals.TotalDuration, QStringLiteral("2:00:00"));
  // The field collects a sum over the tours and no average, so each tour adds its own speed once.
  EXPECT_DOUBLE_EQ(totals.AvgSpeedSum, 21.5);
  EXPECT_EQ(totals.AvgHeartRateSum, 140);
  EXPECT_DOUBLE_EQ(totals.TotalDistance, 42.5);
  EXPECT_DOUBLE_EQ(totals.MaxSpeed, 55.0);
  EXPECT_EQ(totals.PeakHeartRate, 180);
  EXPECT_EQ(totals.MaxAltitude, 800);
  EXPECT_EQ(totals.MinAltitude, 120);  // below the initial 9999
  EXPECT_DOUBLE_EQ(totals.MinTemperature, 8.0);
  EXPECT_DOUBLE_EQ(totals.MaxTemperature, 22.0);
  EXPECT_EQ(totals.TotalAscent, 650);
  EXPECT_EQ(totals.TotalDescent, 640);

  // A second tour without a moving average adds its plain average; lower
  // maxima and a higher minimum keep the totals.
  THRMGenType second = tour;
  // Zero stands for "no moving average" and makes the sum take AvgSpeed: 21.5 + 15.0 = 36.5.
  second.AvgMovingSpeed = 0;
  second.AvgSpeed = 15.0;
  second.MaxSpeed = 40.0;
  second.MinAltitude = 300;
  ASSERT_TRUE(AddTourToTotals(totals, second, QStringLiteral("0:30:00")));
  EXPECT_DOUBLE_EQ(totals.AvgSpeedSum, 36.5);
  EXPECT_DOUBLE_EQ(totals.MaxSpeed, 55.0);
  EXPECT_EQ(totals.MinAltitude, 120);
  EXPECT_EQ(totals.TotalDuration, QStringLiteral("2:30:00"));
  EXPECT_EQ(totals.TourCount, 2);

  // A duration that cannot be read must reject the tour before it is counted. The copy holds the
  // state after two tours, so a count raised ahead of the duration check would show up as 3.
  TTotType unchanged = totals;
  EXPECT_FALSE(AddTourToTotals(totals, second, QStringLiteral("  :  :  ")));
  EXPECT_EQ(totals.TourCount, unchanged.TourCount);
  EXPECT_EQ(totals.TotalDuration, unchanged.TotalDuration);
}

TEST(TourStoringArithmetic, YearBalanceTakesTheNetTimeUnlessItIsEmpty) {
  struct Case {
    const char* net;
    const char* result;
  };
  // The result keeps the text form of the time it picks, leading zero included, unlike
  // AddTourDuration. A net time of zero is treated like a blank one, and so are an empty input
  // mask with or without its spaces.
  const Case cases[] = {
      {"01:10:00", "01:10:00"}, {"00:00:00", "01:30:00"}, {"  :  :  ", "01:30:00"}, {"::", "01:30:00"}};
  for (const Case& c : cases)
    EXPECT_EQ(YearBalanceDuration(QString::fromLatin1(c.net), QStringLiteral("01:30:00")),
              QString::fromLatin1(c.result))
        << c.net;
}

// ---- Storing through the window ------------------------------------------------------

class TourStoringTest : public RecordSetFixture {
 protected:
  // The base set-up has to run first, because the folders below are built on its base folder. The
  // order further down matters too: the record set file is created before its name is entered in
  // the index, and the recording is loaded last.
  void SetUp() override {
    RecordSetFixture::SetUp();
    SetRecordSetObserver(nullptr);
    Options.ProfileFolder = Options.BaseFolder + QStringLiteral("profiles/");
    Options.StatsFolder = Options.BaseFolder + QStringLiteral("stats/");
    // The profile saver below opens its file in this folder, and QFile does not create missing
    // folders.
    QDir().mkpath(Options.ProfileFolder);
    // These three switches start off so that a plain store opens no further window; tests that
    // need one of them turn it on themselves.
    Options.DayDetailAfterStore = false;
    Options.TimeAxis = false;
    Options.SavePreview = false;
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    // The path is captured by value because the maker is called long after SetUp has returned.
    // Settings go to an ini file in the test's own directory and leave the user's settings alone.
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    ASSERT_TRUE(CreateRecordSet(QStringLiteral("Touren.dat")));
    ASSERT_TRUE(AppendToRecordSetIndex(RecordSetIndexPath(), QStringLiteral("Touren.dat")));
    // The profile file the store writes: a small stand-in named as the store asks.
    SetTourProfileSaver([] {
      // The options are read when the saver is called and not when it is set, so the file gets the
      // name in force at the time of storing.
      QFile file(IncludeBackslash(Options.ProfileFolder) + Options.ProfileFileName);
      if (!file.open(QIODevice::WriteOnly)) return false;
      // The tour name as content lets a test tell which tour a profile file belongs to.
      file.write(RecordingInfo->TourName.toUtf8());
      return true;
    });
    LoadSampleTour(QStringLiteral("Abendrunde.kvq"), QStringLiteral("Abendrunde"));
  }
  // The hooks and the settings maker live outside the fixture object and would otherwise stay in
  // force for the next test, with references to variables that no longer exist. Assigning fresh
  // TourStoringHooks drops the hooks a test has put in.
  void TearDown() override {
    TFormTourenDaten::SetShowHook(nullptr);
    TFormWerteanp::SetShowHook(nullptr);
    SetTourDbSettingsMaker(nullptr);
    TourStoring() = TourStoringHooks();
    RecordSetFixture::TearDown();
  }

  // The loaded recording: four samples of a 12.5 km ride of 1:30:00.
  void LoadSampleTour(const QString& profile, const QString& name) {
    // Tests that store several tours pass a different profile name for each, since a profile
    // already in the set disables the button.
    Options.ProfileFileName = profile;
    Options.RecordingLoaded = true;
    THRMGenType& info = *RecordingInfo;
    // Clears what an earlier load or a test has changed, so that a second call in one test starts
    // from the same values.
    info = THRMGenType();
    info.TourName = name;
    info.Date = QStringLiteral("24.05.2009");
    info.StartTime = QStringLiteral("10:00:00");
    info.Duration = QStringLiteral("01:30:00");
    info.MovingTime = QStringLiteral("01:20:00");
    info.Distance = 12.5;
    // The two averages follow from the distance: 12.5 km in 1.5 hours give 8.33, and in the 80
    // minutes of moving time 9.38. Tests tell by these numbers which of them was stored.
    info.AvgSpeed = 8.33;
    info.AvgMovingSpeed = 9.38;
    info.MaxSpeed = 31.2;
    info.MaxAltitude = 640;
    info.MinAltitude = 210;
    info.Ascent = 430;
    info.Descent = 425;
    info.PeakHeartRate = 171;
    info.AvgHeartRate = 132;
    info.MaxHeartRate = 190;
    info.Level = 3;
    info.Category = 2;
    info.AvgTemperature = 17.5f;
    info.MinTemperature = 12.0f;
    info.MaxTemperature = 21.0f;
    // This is the index of the last sample and not a count: 3 stands for the four samples 0 to 3.
    LastSample = 3;
    for (int i = 0; i <= 3; ++i) {
      Recording->TimeText[i] = QStringLiteral("10:%1:00").arg(i * 30 % 60, 2, 10, QLatin1Char('0'));
      // Rises evenly from 0 to 12.5 at the last sample, so the curve ends at the distance given in
      // the info.
      Recording->Distance[i] = i * 12.5 / 3;
    }
  }

  // Opens the window on the entry page and runs check with the shown page.
  void WithPage(const std::function<void(TFormTourenDaten&, TTourEntryPage&)>& check) {
    // An ASSERT inside the callback leaves just that callback and not the test. The flag makes
    // sure that a hook that never ran, or stopped before the check, does not pass unnoticed.
    bool ran = false;
    // The hook refers to local variables of this call, so it must be replaced or cleared before
    // another window is shown after WithPage has returned. The next WithPage replaces it, and
    // TearDown clears it.
    TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
      auto* page = qobject_cast<TTourEntryPage*>(window.Page(TourDbPage::Tourendaten));
      ASSERT_NE(page, nullptr);
      ran = true;
      check(window, *page);
    });
    TFormTourenDaten window;
    window.ShowPage(TourDbPage::Tourendaten);
    window.ShowModal();
    EXPECT_TRUE(ran);
  }

  // Decodes the tours from the record set file itself instead of asking the window or the totals
  // in memory. Tour i starts at FirstTourOffset + i * TourRecordSize, and the number of tours
  // follows from the file size, so an empty set gives an empty list.
  QList<TTourRecord> StoredTours() const {
    const QByteArray bytes = ReadBytes(SetPath());
    QList<TTourRecord> tours;
    for (int i = 0; i < TourRecordCount(bytes.size()); ++i) {
      TTourRecord tour;
      DecodeTourRecord(bytes, FirstTourOffset + i * TourRecordSize, tour);
      tours << tour;
    }
    return tours;
  }

  // Cuts the file to its header before decoding, so the tours behind it play no part: these are
  // the totals as written, which a test can compare with the tours themselves.
  TTotType StoredTotals() const {
    TTotType totals;
    DecodeRecordSetHeader(ReadBytes(SetPath()).left(RecordSetHeaderSize), totals);
    return totals;
  }
};

TEST_F(TourStoringTest, StoringTheLoadedTourWritesRecordAndTotalsAndDisablesTheButton) {
  WithPage([&](TFormTourenDaten& window, TTourEntryPage& page) {
    EXPECT_EQ(window.ActivePage(), TourDbPage::Tourendaten);
    EXPECT_EQ(page.TKomment->text(), QStringLiteral("Abendrunde"));
    // The page shows numbers with a decimal comma and two places.
    EXPECT_EQ(page.TDist->text(), QStringLiteral("12,50"));
    ASSERT_TRUE(page.BUebernehm->isEnabled());
    dialogs.answers.enqueue(DialogAnswer::Yes);  // a hiking question would take it
    page.BUebernehm->click();
    // Storing is finished when click() returns, so the button and the modified mark can be checked
    // at once.
    EXPECT_FALSE(page.BUebernehm->isEnabled());
    EXPECT_FALSE(window.State.TourPageModified);
  });
  const QList<TTourRecord> tours = StoredTours();
  ASSERT_EQ(tours.size(), 1);
  const TTourRecord& tour = tours.first();
  EXPECT_EQ(tour.TourName, QStringLiteral("Abendrunde"));
  EXPECT_EQ(tour.ProfileName, QStringLiteral("Abendrunde.kvq"));
  EXPECT_EQ(tour.Date, QStringLiteral("24.05.2009"));
  // The record keeps the full duration and not the moving time of 01:20:00, although its average
  // speed is the moving one.
  EXPECT_EQ(tour.Duration, QStringLiteral("01:30:00"));
  EXPECT_NEAR(tour.Distance, 12.5, 1e-4);
  EXPECT_NEAR(tour.AvgSpeed, 9.38, 1e-3);  // the moving average
  EXPECT_NEAR(tour.MaxSpeed, 31.2, 1e-3);
  EXPECT_EQ(tour.Ascent, 430);
  EXPECT_EQ(tour.Descent, 425);
  EXPECT_EQ(tour.PeakHeartRate, 171);
  EXPECT_EQ(tour.AvgHeartRate, 132);
  EXPECT_EQ(tour.Level, 3);
  EXPECT_EQ(tour.Category, 2);

  const TTotType totals = StoredTotals();
  EXPECT_EQ(totals.TourCount, 1);
  // The same duration as in the record, but without the leading zero, as AddTourDuration writes
  // it.
  EXPECT_EQ(totals.TotalDuration, QStringLiteral("1:30:00"));
  EXPECT_NEAR(totals.TotalDistance, 12.5, 1e-4);
  EXPECT_NEAR(totals.AvgSpeedSum, 9.38, 1e-3);
  EXPECT_EQ(totals.AvgHeartRateSum, 132);
  EXPECT_EQ(totals.PeakHeartRate, 171);
  EXPECT_EQ(totals.MaxAltitude, 640);
  EXPECT_EQ(totals.MinAltitude, 210);
  EXPECT_EQ(totals.TotalAscent, 430);
  EXPECT_TRUE(QFileInfo::exists(Options.ProfileFolder + QStringLiteral("Abendrunde.kvq")));
  // The bike year balance of 2009 got the day; no hiking file.
  EXPECT_TRUE(QFileInfo::exists(Options.StatsFolder + QStringLiteral("B2009.dat")));
  // The leading letter tells the two balances apart: B for bike tours, W for hiking tours.
  EXPECT_FALSE(QFileInfo::exists(Options.StatsFolder + QStringLiteral("W2009.dat")));
}

// The assistant's take-over lesson opens the window on "Tourendaten" with
// the focus on "&Übernehmen": the space key the lesson asks for takes the
// imported tour into the record set.
TEST_F(TourStoringTest, TheAssistantsTakeOverLessonOpensWithTheFocusOnUebernehmen) {
  bool ran = false;
  TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
    auto* page = qobject_cast<TTourEntryPage*>(window.Page(TourDbPage::Tourendaten));
    ASSERT_NE(page, nullptr);
    ran = true;
    EXPECT_EQ(window.ActivePage(), TourDbPage::Tourendaten);
    QWidget* focused = window.focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->objectName(), QStringLiteral("BUebernehm"));
    dialogs.answers.enqueue(DialogAnswer::Yes);  // a hiking question would take it
    // The key goes to the widget that has the focus and not to the button by name, so the test
    // fails if the window opens with the focus elsewhere.
    QTest::keyClick(focused, Qt::Key_Space);
    EXPECT_FALSE(page->BUebernehm->isEnabled());
  });
  TFormTourenDaten window;
  // The opening has to be applied before ShowModal, because the hook checks the active page and
  // the focus as the window is shown.
  window.ApplyOpening(*OpeningForAdvisorStep(2));
  window.ShowModal();
  EXPECT_TRUE(ran);
  const QList<TTourRecord> tours = StoredTours();
  ASSERT_EQ(tours.size(), 1);
  EXPECT_EQ(tours.first().TourName, QStringLiteral("Abendrunde"));
}

// A tour without level and category keeps its 0 for both: the drop-downs
// show the 0 instead of falling back to their first item.
TEST_F(TourStoringTest, LevelAndCategoryZeroAreStoredAsZero) {
  // Has to be set before the window opens, since the page takes its fields from the recording.
  RecordingInfo->Level = 0;
  RecordingInfo->Category = 0;
  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) {
    EXPECT_EQ(page.TLevel->currentText(), QStringLiteral("0"));
    EXPECT_EQ(page.TKat->currentText(), QStringLiteral("0"));
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.BUebernehm->click();
  });
  const QList<TTourRecord> tours = StoredTours();
  ASSERT_EQ(tours.size(), 1);
  EXPECT_EQ(tours.first().Level, 0);
  EXPECT_EQ(tours.first().Category, 0);
}

// A log that writes its date with a two-digit year ("02.05.10", Sigma) is
// filed under that date, widened as the record sets widen it, never under
// today's; the recording keeps its date text as the file wrote it.
TEST_F(TourStoringTest, ATwoDigitYearIsStoredUnderItsDate) {
  // The two years lie on both sides of the century: 10 becomes 2010 and 97 becomes 1997. Each case
  // also names the balance file its year must lead to.
  const struct {
    const char* text;
    QDate date;
    const char* stored;
    const char* balance;
  } cases[] = {
      {"02.05.10", QDate(2010, 5, 2), "02.05.2010", "B2010.dat"},
      {"31.12.97", QDate(1997, 12, 31), "31.12.1997", "B1997.dat"},
  };
  int stored = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The running number gives each round its own profile name; with the same name the second tour
    // would count as already stored.
    LoadSampleTour(QStringLiteral("Sigma%1.kvq").arg(stored), QStringLiteral("Sigma"));
    RecordingInfo->Date = QString::fromLatin1(c.text);
    WithPage([&](TFormTourenDaten&, TTourEntryPage& page) {
      EXPECT_EQ(page.TDatum->date(), c.date);
      page.BUebernehm->click();
    });
    const QList<TTourRecord> tours = StoredTours();
    // The count goes up inside the check, so from here on the profile name of this round is built
    // with stored - 1.
    ASSERT_EQ(tours.size(), ++stored);
    EXPECT_EQ(tours.last().Date, QString::fromLatin1(c.stored));
    EXPECT_EQ(RecordingInfo->Date, QString::fromLatin1(c.text));
    TYearBalanceType year;
    ASSERT_TRUE(DecodeYearBalance(ReadBytes(Options.StatsFolder + QLatin1String(c.balance)), year));
    // Months and days are indexed from zero: 2 May is [4][1] and 31 December is [11][30].
    EXPECT_EQ(year.ProfileName[c.date.month() - 1][c.date.day() - 1], QStringLiteral("Sigma%1.kvq").arg(stored - 1));
  }
  // The calendar entry alone takes the same date.
  LoadSampleTour(QStringLiteral("Sigma9.kvq"), QStringLiteral("Sigma"));
  RecordingInfo->Date = QStringLiteral("03.05.10");
  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) {
    // The menu action files the tour in the year balance without a new tour in the record set, so
    // the date has to be widened on this path as well.
    page.findChild<QAction*>(QStringLiteral("Biketour1"))->trigger();
  });
  TYearBalanceType year;
  ASSERT_TRUE(DecodeYearBalance(ReadBytes(Options.StatsFolder + QStringLiteral("B2010.dat")), year));
  // 3 May, counted from zero.
  EXPECT_EQ(year.ProfileName[4][2], QStringLiteral("Sigma9.kvq"));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("03.05.10"));
}

// A date typed into the page, with Right or with dots between its sections,
// is the date "Übernehmen" files the tour under.
TEST_F(TourStoringTest, ATypedDateIsTheStoredDate) {
  int stored = 0;
  for (const DateTyping& typing : kTypedNovemberFifth2002) {
    SCOPED_TRACE(typing.Name);
    LoadSampleTour(QStringLiteral("Getippt%1.kvq").arg(stored), QStringLiteral("Getippt"));
    // Differs from the typed date in day, month and year, so a section that kept its old value
    // would be noticed.
    RecordingInfo->Date = QStringLiteral("21.05.2009");
    WithPage([&](TFormTourenDaten& window, TTourEntryPage& page) {
      // Typing and clicking go through real key and mouse events, so the window is shown
      // explicitly here.
      window.show();
      ClickIntoTheDay(page.TDatum);
      typing.Type(page.TDatum);
      // Checked before storing, so a failure tells whether the typing or the storing went wrong.
      EXPECT_EQ(DateTextBox(page.TDatum)->text(), QStringLiteral("05.11.2002"));
      dialogs.answers.enqueue(DialogAnswer::Yes);  // a hiking question would take it
      QTest::mouseClick(page.BUebernehm, Qt::LeftButton);
      window.hide();
    });
    const QList<TTourRecord> tours = StoredTours();
    ASSERT_EQ(tours.size(), ++stored);
    EXPECT_EQ(tours.last().Date, QStringLiteral("05.11.2002"));
    TYearBalanceType year;
    ASSERT_TRUE(DecodeYearBalance(ReadBytes(Options.StatsFolder + QStringLiteral("B2002.dat")), year));
    // 5 November, counted from zero; the file name has the running number from before the count
    // went up.
    EXPECT_EQ(year.ProfileName[10][4], QStringLiteral("Getippt%1.kvq").arg(stored - 1));
  }
}

TEST_F(TourStoringTest, TheButtonIsDisabledWhenTheTourIsAlreadyInTheSet) {
  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) { page.BUebernehm->click(); });
  // This is a new window, so the button state comes from finding the profile in the record set and
  // not from the click before.
  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) { EXPECT_FALSE(page.BUebernehm->isEnabled()); });
  EXPECT_EQ(StoredTours().size(), 1);
}

// Both names have 32 characters and share their first 16, so cutting them to length gives the same
// name twice. The second tour must get another name instead of overwriting the first profile, and
// must do so without asking the user.
TEST_F(TourStoringTest, TwoLongNamesOfOneBeginningKeepTwoProfilesAndTwoRecords) {
  const QString first = QStringLiteral("Schwarzwald-Rundfahrt-Teil-1.kvq");
  const QString second = QStringLiteral("Schwarzwald-Rundfahrt-Teil-2.kvq");
  LoadSampleTour(first, QStringLiteral("Erster Teil"));
  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) { page.BUebernehm->click(); });
  LoadSampleTour(second, QStringLiteral("Zweiter Teil"));
  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) {
    ASSERT_TRUE(page.BUebernehm->isEnabled());
    page.BUebernehm->click();
  });
  EXPECT_TRUE(dialogs.questions.isEmpty() ||
              std::none_of(dialogs.questions.begin(), dialogs.questions.end(),
                           [](const auto& q) { return q.text.contains(QStringLiteral("Überschreiben")); }));

  const QList<TTourRecord> tours = StoredTours();
  ASSERT_EQ(tours.size(), 2);
  EXPECT_EQ(tours[0].ProfileName, QStringLiteral("Schwarzwald-Rund.kvq"));
  // Compared without regard to case, because on a file system such as that of Windows two names
  // that differ just in case mean the same file.
  EXPECT_NE(tours[1].ProfileName.compare(tours[0].ProfileName, Qt::CaseInsensitive), 0);
  for (const TTourRecord& tour : tours) {
    // The limit includes the extension: 16 characters of name and the four of ".kvq".
    EXPECT_LE(tour.ProfileName.size(), 20);
    // Each record's profile file holds its own tour.
    QFile profile(Options.ProfileFolder + tour.ProfileName);
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly)) << tour.ProfileName.toStdString();
    EXPECT_EQ(QString::fromUtf8(profile.readAll()), tour.TourName);
  }
}

TEST_F(TourStoringTest, StoredNameCutsLongNamesAndAvoidsATakenCut) {
  EXPECT_EQ(StoredProfileFileName(QStringLiteral("Kurz.kvq")), QStringLiteral("Kurz.kvq"));
  const QString longName = QStringLiteral("abcdefghijklmnopqrstu.kvq");  // 25 characters
  // The cut keeps the extension and shortens the name in front of it to its first 16 letters, a to
  // p.
  EXPECT_EQ(StoredProfileFileName(longName), QStringLiteral("abcdefghijklmnop.kvq"));
  // A file of that name in the profile folder is enough to make it taken; the record set holds no
  // tour here.
  WriteBytes(Options.ProfileFolder + QStringLiteral("abcdefghijklmnop.kvq"), "x");
  const QString free = StoredProfileFileName(longName);
  EXPECT_NE(free, QStringLiteral("abcdefghijklmnop.kvq"));
  EXPECT_LE(free.size(), 20);
  EXPECT_TRUE(free.endsWith(QStringLiteral(".kvq")));
  // The replacement has to meet the same rules as the plain cut and must itself be free in the
  // folder.
  EXPECT_FALSE(QFileInfo::exists(Options.ProfileFolder + free));
}

TEST_F(TourStoringTest, HikingQuestionDecidesTheYearBalanceAndCancelStoresNothing) {
  // With the time axis on, ByTimeAxis asks whether the tour was a hike. The answers are queued
  // before the call, because the question is answered from the queue.
  Options.TimeAxis = true;
  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) {
    dialogs.answers.enqueue(DialogAnswer::Cancel);
    // A cancel gives false, like a failed check, so a caller can tell that no tour was stored.
    EXPECT_FALSE(Uebernahme(page, StoreMode::ByTimeAxis));
  });
  EXPECT_TRUE(StoredTours().isEmpty());
  EXPECT_TRUE(Options.TimeAxis);  // restored

  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) {
    // "No" stores the tour as a bike tour, hence the B file below. The option itself must keep its
    // value, whatever the answer was.
    dialogs.answers.enqueue(DialogAnswer::No);
    EXPECT_TRUE(Uebernahme(page, StoreMode::ByTimeAxis));
  });
  EXPECT_EQ(StoredTours().size(), 1);
  EXPECT_TRUE(Options.TimeAxis);
  EXPECT_TRUE(QFileInfo::exists(Options.StatsFolder + QStringLiteral("B2009.dat")));
  EXPECT_FALSE(QFileInfo::exists(Options.StatsFolder + QStringLiteral("W2009.dat")));
}

TEST_F(TourStoringTest, ModeThreeWritesNoYearBalanceButClearsTheModifiedMark) {
  WithPage([&](TFormTourenDaten& window, TTourEntryPage& page) {
    // Setting the text is enough to mark the page as modified; storing has to take the mark back
    // even in the mode without a year balance.
    page.TKomment->setText(QStringLiteral("Geändert"));
    EXPECT_TRUE(window.State.TourPageModified);
    EXPECT_TRUE(Uebernahme(page, StoreMode::WithoutYearBalance));
    EXPECT_FALSE(window.State.TourPageModified);
  });
  ASSERT_EQ(StoredTours().size(), 1);
  // The name comes from the page and not from the recording, which still has "Abendrunde".
  EXPECT_EQ(StoredTours().first().TourName, QStringLiteral("Geändert"));
  // Holds both when the folder does not exist and when it exists without files, so the test does
  // not depend on who creates it.
  EXPECT_FALSE(QDir(Options.StatsFolder).exists() && !QDir(Options.StatsFolder).entryList(QDir::Files).isEmpty());
}

TEST_F(TourStoringTest, HikingModeWritesTheHikingYearAndOpensTheDayValuesWindow) {
  // Off in SetUp; with it on, a successful store opens the day values window, which the hook below
  // counts.
  Options.DayDetailAfterStore = true;
  int opened = 0;
  TFormWerteanp::SetShowHook([&](TFormWerteanp&) { ++opened; });
  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) {
    page.Edit30->setText(QString());  // a blank net time: the duration is used
    EXPECT_TRUE(Uebernahme(page, StoreMode::Hiking));
  });
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(QFileInfo::exists(Options.StatsFolder + QStringLiteral("W2009.dat")));
  EXPECT_FALSE(Options.TimeAxis);
  // No conversion error reached the user.
  for (const auto& message : dialogs.messages) EXPECT_NE(message.kind, DialogKind::Error) << message.text.toStdString();
}

TEST_F(TourStoringTest, ChecksStopBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(TTourEntryPage&)> prepare;
    QString expected;
  };
  // Each case spoils one thing on an open page or in the options and names a part of the text the
  // user must see. Uebernahme is called directly, so the state of the button plays no part.
  const Case cases[] = {{"empty name", [](TTourEntryPage& page) { page.TKomment->clear(); },
                         QStringLiteral("Das Feld Tourname muß einen Text enthalten!")},
                        {"no recording", [](TTourEntryPage&) { Options.RecordingLoaded = false; },
                         QStringLiteral("Es liegen keine Profildaten vor")},
                        {"missing set", [](TTourEntryPage&) { Options.RecordSetName = QStringLiteral("Fehlt.dat"); },
                         QStringLiteral("existiert nicht")},
                        {"not a number", [](TTourEntryPage& page) { page.TBAUF->setText(QStringLiteral("12x")); },
                         QStringLiteral("kein gültiger Zahlenwert")}};
  for (const Case& c : cases) {
    dialogs.messages.clear();
    dialogs.questions.clear();
    // The cases change global options, so each round first puts back the loaded recording and the
    // name of the existing set; otherwise one case would stop at the fault of the one before.
    Options.RecordingLoaded = true;
    Options.RecordSetName = QStringLiteral("Touren.dat");
    // Starts as true so that a callback that did not run is not taken for the expected stop.
    bool stored = true;
    WithPage([&](TFormTourenDaten&, TTourEntryPage& page) {
      c.prepare(page);
      stored = Uebernahme(page, StoreMode::Bike);
    });
    // A stop is a failure: the advisor must not take it for a stored tour.
    EXPECT_FALSE(stored) << c.what;
    bool shown = false;
    // A check may report through a message or a question, so both lists are searched.
    for (const auto& m : dialogs.messages) shown |= m.text.contains(c.expected);
    for (const auto& q : dialogs.questions) shown |= q.text.contains(c.expected);
    EXPECT_TRUE(shown) << c.what;
    EXPECT_TRUE(StoredTours().isEmpty()) << c.what;
    // The checks have to come before the profile is saved; a stop after that would leave a profile
    // file without a record.
    EXPECT_FALSE(QFileInfo::exists(Options.ProfileFolder + QStringLiteral("Abendrunde.kvq"))) << c.what;
  }
}

TEST_F(TourStoringTest, AFailedProfileSaveLeavesNoRecordAndTheFileTotals) {
  SetTourProfileSaver([] { return false; });
  // The result is true here, unlike after a stop by the checks, so what was stored has to be read
  // from the files.
  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) { EXPECT_TRUE(Uebernahme(page, StoreMode::Bike)); });
  EXPECT_TRUE(StoredTours().isEmpty());
  // The totals in memory must match the file again after the failed save and not count a tour that
  // has no record.
  EXPECT_EQ(RecordSetTotals->TourCount, 0);  // read back from the file
  EXPECT_EQ(StoredTotals().TourCount, 0);
  EXPECT_FALSE(QFileInfo::exists(Options.StatsFolder + QStringLiteral("B2009.dat")));
}

}  // namespace

TEST_F(TourStoringTest, KalenderaufnahmeStoresTheLoadedTourIntoTheYearBalanceOnly) {
  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) {
    // Name and heart rate are changed on the page alone, so the balance shows whether it takes the
    // page's values or those of the recording, which has a heart rate of 132.
    page.TKomment->setText(QStringLiteral("Mit Rückenwind"));
    page.TAVP->setText(QStringLiteral("128"));
    auto* hiking = page.findChild<QAction*>(QStringLiteral("Wandertour1"));
    ASSERT_NE(hiking, nullptr);
    hiking->trigger();
  });
  // Nothing went into the record set; the hiking balance of 2009 got the day.
  EXPECT_TRUE(StoredTours().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Options.StatsFolder + QStringLiteral("B2009.dat")));
  TYearBalanceType year;
  ASSERT_TRUE(DecodeYearBalance(ReadBytes(Options.StatsFolder + QStringLiteral("W2009.dat")), year));
  const int m = 4, d = 23;  // 24 May
  EXPECT_EQ(year.Comment[m][d], QStringLiteral("Mit Rückenwind"));
  EXPECT_EQ(year.ProfileName[m][d], QStringLiteral("Abendrunde.kvq"));
  EXPECT_EQ(year.Duration[m][d], QStringLiteral("01:20:00"));  // the page's net time
  EXPECT_EQ(year.AvgHeartRate[m][d], 128);
  // Both heart rate fields of the day get the one value from the page.
  EXPECT_EQ(year.ZoneHeartRate[m][d], 128);
  EXPECT_NEAR(year.Distance[m][d], 12.5, 1e-4);
  EXPECT_NEAR(year.AvgSpeed[m][d], 9.38, 1e-3);
  EXPECT_EQ(year.Ascent[m][d], 430);
  EXPECT_NEAR(year.Temperature[m][d], 17.5, 1e-4);

  // Without a loaded recording the menu stores nothing.
  Options.RecordingLoaded = false;
  WithPage([&](TFormTourenDaten&, TTourEntryPage& page) {
    // The bike action is used here because the hiking file already exists from the first part; a
    // bike file would have to be new and so would show a store at once.
    page.findChild<QAction*>(QStringLiteral("Biketour1"))->trigger();
  });
  EXPECT_FALSE(QFileInfo::exists(Options.StatsFolder + QStringLiteral("B2009.dat")));
}
