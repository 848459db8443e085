// The day values window: what it shows for each purpose, what it writes into
// the day's slot of the year file (and nothing else), the remembered values,
// the marker pairs, the step factors of the spin boxes and the duration menu.

#include "tourdb/balance/day_values_window.h"

#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/user_profile.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/test_files.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/balance/year_planner.h"
#include "tourdb/store/month_statistics.h"
#include "tourdb/store/year_balance_file.h"
#include "tourdb/store/year_balance_record.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include "support/test_paths.h"

namespace {

// Byte ranges of one day slot of every per-day field of the year file.
struct FieldRange {
  // Where the field's values begin in the file, counted in bytes; the value of slot n begins at
  // offset + n * size.
  int offset;
  int size;
};
// Each field holds 372 slots, 31 for each of the 12 months, and the next one follows without a
// gap: 21 + 372 * 56 = 20853 and 20853 + 372 * 10 = 24573. A change of the file's layout has to be
// repeated here, or the checks look at the wrong bytes.
const FieldRange kDayFields[] = {{21, 56},   {20853, 10}, {24573, 21}, {32385, 2}, {33129, 4}, {34617, 4},
                                 {36105, 4}, {37593, 2},  {38337, 4},  {39825, 4}, {41313, 1}, {41685, 1},
                                 {42057, 1}, {42429, 1},  {42801, 1},  {43173, 1}};

// True when the byte belongs to the given slot in one of the fields. For slot 1 the second field
// covers the bytes from 20863 up to, but not including, 20873.
bool InDaySlot(int offset, int slot) {
  for (const FieldRange& f : kDayFields) {
    const int start = f.offset + slot * f.size;
    if (offset >= start && offset < start + f.size) return true;
  }
  return false;
}

// Offsets at which two file images differ that lie outside the day's slot.
QList<int> ChangesOutsideDay(const QByteArray& before, const QByteArray& after, int month, int day) {
  // An empty list means that nothing but the given day has changed. Bytes beyond the shorter image
  // are not compared, so a test that cares about the length checks the size itself.
  QList<int> outside;
  const int slot = YearSlotIndex(month, day);
  for (int i = 0; i < std::min(before.size(), after.size()); ++i)
    if (before[i] != after[i] && !InDaySlot(i, slot)) outside << i;
  return outside;
}

// Delivers a single press or release straight to the widget, whether or not it has the focus. With
// QTest::keyClick both come together, so a state while a key is held could not be looked at.
void SendKey(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(type, key, modifiers);
  QApplication::sendEvent(widget, &event);
}

// Every test gets a data folder of its own, remembered values of zero and a counter in place of
// the saving of the user. The window is worked through a show hook, which presses the buttons
// while Wertefenster waits for its result.
class DayValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Taken before the first change to Options and released last in TearDown, so that all changes
    // of a test lie within its lifetime.
    guard_.emplace();
    // The folders end in a slash, because YearPath appends the file name directly.
    Options.BaseFolder = dir_.path() + QStringLiteral("/");
    Options.DatasFolder = dir_.filePath(QStringLiteral("datas/"));
    Options.StatsFolder = dir_.filePath(QStringLiteral("datas/stats/"));
    // The window asks for this folder before it opens; WithoutRecordSetFolderOnlyTheAdviceShows
    // points it to a missing one.
    QDir().mkpath(Options.DatasFolder);
    Options.SoundsEnabled = true;
    // Remembered values fill the empty fields of the window, so they start at zero and a test sees
    // only what it has set itself.
    Options.PersonWeight = 0;
    Options.RestingHeartRate = 0;
    Options.TourTemperature = 0;
    Options.WeatherIndex = 0;
    Options.MoodIndex = 0;
    SetMakerLibraryFolder(TestMakerLibraryDir());
    // Counts the savings instead of writing a user's file; the true it returns stands for a
    // successful save. It refers to the fixture and therefore has to be taken back in TearDown.
    SetDayValuesUserSaver([this] {
      ++userSaves_;
      return true;
    });
  }
  void TearDown() override {
    TFormWerteanp::SetShowHook({});
    SetDayValuesUserSaver({});
    SetMakerLibraryFolder(QString());
    guard_.reset();
  }

  // Hiking has its own file for each year, so a test can check that the other file was not
  // touched.
  QString YearPath(int year, bool hiking) const { return Options.StatsFolder + YearBalanceFileName(year, hiking); }
  void WriteYear(int year, bool hiking, const TYearBalanceType& record) {
    ASSERT_TRUE(WriteFile(YearPath(year, hiking), EncodeYearBalance(record)));
  }
  // Returns a value, so a failed read is reported with EXPECT and the test goes on with the record
  // as it is.
  TYearBalanceType ReadYear(int year, bool hiking) {
    TYearBalanceType record;
    EXPECT_TRUE(ReadYearBalance(YearPath(year, hiking), record));
    return record;
  }

  // A day with a stored tour and every personal value and marker set.
  static void FillTourDay(TYearBalanceType& r, int month, int day) {
    // The record counts months and days from 0, the callers count from 1: 29 February is [1][28].
    const int m = month - 1, d = day - 1;
    r.Comment[m][d] = QStringLiteral("Über den Pass");
    r.Duration[m][d] = QStringLiteral("03:10:00");
    r.ProfileName[m][d] = QStringLiteral("I0229Pass.kvq");
    r.AvgHeartRate[m][d] = 138;
    r.Distance[m][d] = 71.25f;
    r.Ascent[m][d] = 1450;
    r.AvgSpeed[m][d] = 22.5f;
    r.ZoneHeartRate[m][d] = 138;
    r.Weight[m][d] = 74.5f;
    r.Temperature[m][d] = 12.0f;
    r.RestingHeartRate[m][d] = 49;
    r.Mood[m][d] = 1;
    r.Weather[m][d] = 2;
    // Only one marker of each pair may be set, so supercompensation is 0 here. The event marker 2
    // stands for the second of the two event boxes.
    r.Overtraining[m][d] = 1;
    r.Supercompensation[m][d] = 0;
    r.EventMarker[m][d] = 2;
  }

  QTemporaryDir dir_;
  std::optional<OptionsGuard> guard_;
  FakeDialogService dialogs_;
  FakeMainWindow mainWindow_;
  int userSaves_ = 0;
};

}  // namespace

TEST_F(DayValuesTest, StoresADayAndReadsItBack) {
  const QDate date(2009, 5, 17);
  // Set by the hook. Without this flag a window that never opened would skip all the checks inside
  // the hook unnoticed.
  bool shown = false;
  TFormWerteanp::SetShowHook([&](TFormWerteanp& w) {
    shown = true;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Werte eingeben (17.05.2009)"));
    EXPECT_EQ(w.RxSpinEdit2->value(), 140);  // the zone preset
    w.Edit1->setText(QStringLiteral("Hausrunde"));
    w.RxSpinEdit1->setValue(42.5);
    w.RxSpinEdit3->setValue(610);
    w.RxSpinEdit4->setValue(24.25);
    // The menu's entries are found by their object name; the third one puts 01:30:00 into the
    // duration box.
    w.findChild<QAction*>(QStringLiteral("Duration3"))->trigger();  // "1.5 h"
    w.SpinSliderEdit1->setValue(18.5);
    w.ComboBox1->setCurrentIndex(3);
    w.SpinSliderEdit2->setValue(72.4);
    w.SpinSliderEdit3->setValue(48);
    w.ComboBox2->setCurrentIndex(1);
    w.BitCheckBox1->setChecked(true);
    w.Ereignismarker2->setChecked(true);
    // OK closes the window while the hook is still running, and Wertefenster then returns Stored.
    w.Button1->click();
  });
  DayValuesContext context;
  context.ZonePreset = 140;
  ASSERT_EQ(Wertefenster(DayValuesZone, date, false, context), DayValuesOutcome::Stored);
  ASSERT_TRUE(shown);

  // A new file: every byte but the day's slot is that of a new file.
  const QByteArray image = ReadAll(YearPath(2009, false));
  // The size is checked first, because ChangesOutsideDay compares only the bytes that both images
  // have.
  ASSERT_EQ(image.size(), YearBalanceFileSize);
  EXPECT_TRUE(ChangesOutsideDay(EncodeYearBalance(NewYearBalance()), image, 5, 17).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(YearPath(2009, true)));

  const TYearBalanceType r = ReadYear(2009, false);
  // 17 May counted from 0.
  const int m = 4, d = 16;
  EXPECT_EQ(r.Comment[m][d], QStringLiteral("Hausrunde"));
  // A day entered by hand has no profile file; "Dummy" takes the place of its name.
  EXPECT_EQ(r.ProfileName[m][d], QStringLiteral("Dummy"));
  EXPECT_EQ(r.Duration[m][d], QStringLiteral("01:30:00"));
  EXPECT_FLOAT_EQ(r.Distance[m][d], 42.5f);
  EXPECT_EQ(r.Ascent[m][d], 610);
  EXPECT_FLOAT_EQ(r.AvgSpeed[m][d], 24.25f);
  EXPECT_EQ(r.AvgHeartRate[m][d], 140);
  // The heart rate box was left at the preset, so both the day's heart rate and its zone value are
  // 140. They part further down, when the day is changed.
  EXPECT_EQ(r.ZoneHeartRate[m][d], 140);
  EXPECT_FLOAT_EQ(r.Temperature[m][d], 18.5f);
  EXPECT_EQ(r.Weather[m][d], 3);
  EXPECT_FLOAT_EQ(r.Weight[m][d], 72.4f);
  EXPECT_EQ(r.RestingHeartRate[m][d], 48);
  EXPECT_EQ(r.Mood[m][d], 1);
  EXPECT_EQ(r.Overtraining[m][d], 1);
  EXPECT_EQ(r.Supercompensation[m][d], 0);
  EXPECT_EQ(r.EventMarker[m][d], 2);

  // OK remembered the personal values and saved the user.
  EXPECT_EQ(userSaves_, 1);
  EXPECT_DOUBLE_EQ(Options.PersonWeight, 72.4);
  EXPECT_EQ(Options.RestingHeartRate, 48);
  EXPECT_FLOAT_EQ(Options.TourTemperature, 18.5f);
  EXPECT_EQ(Options.WeatherIndex, 3);
  EXPECT_EQ(Options.MoodIndex, 1);

  // "Eintrag ändern" shows the day as stored and keeps its zone value.
  const QByteArray before = ReadAll(YearPath(2009, false));
  TFormWerteanp::SetShowHook([&](TFormWerteanp& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Werte ändern (17.05.2009)"));
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("Hausrunde"));
    EXPECT_DOUBLE_EQ(w.RxSpinEdit1->value(), 42.5);
    EXPECT_EQ(w.RxSpinEdit3->value(), 610);
    EXPECT_DOUBLE_EQ(w.RxSpinEdit4->value(), 24.25);
    EXPECT_EQ(w.RxSpinEdit2->value(), 140);  // the day's heart rate, not the preset
    EXPECT_EQ(w.MaskEdit1->text(), QStringLiteral("01:30:00"));
    EXPECT_DOUBLE_EQ(w.SpinSliderEdit1->value(), 18.5);
    EXPECT_EQ(w.ComboBox1->currentIndex(), 3);
    // The record keeps a float, for which 72.4 is not exact. The box rounds to its decimals, so an
    // exact comparison holds again here.
    EXPECT_DOUBLE_EQ(w.SpinSliderEdit2->value(), 72.4);
    EXPECT_EQ(w.SpinSliderEdit3->value(), 48);
    EXPECT_EQ(w.ComboBox2->currentIndex(), 1);
    EXPECT_TRUE(w.BitCheckBox1->isChecked());
    EXPECT_FALSE(w.Superkomp->isChecked());
    EXPECT_FALSE(w.Ereignismarker->isChecked());
    EXPECT_TRUE(w.Ereignismarker2->isChecked());
    w.Edit1->setText(QStringLiteral("Hausrunde mit Umweg"));
    w.RxSpinEdit2->setValue(151);
    w.Button1->click();
  });
  // Differs from both the stored 140 and the new 151, so the preset would show at once if a change
  // made use of it.
  context.ZonePreset = 177;
  ASSERT_EQ(Wertefenster(DayValuesChange, date, false, context), DayValuesOutcome::Stored);
  const QByteArray after = ReadAll(YearPath(2009, false));
  // The changed file is compared with the one before, not with a new one: the rest of the year has
  // to stay byte for byte.
  EXPECT_TRUE(ChangesOutsideDay(before, after, 5, 17).isEmpty());
  const TYearBalanceType changed = ReadYear(2009, false);
  EXPECT_EQ(changed.Comment[m][d], QStringLiteral("Hausrunde mit Umweg"));
  EXPECT_EQ(changed.AvgHeartRate[m][d], 151);
  // Changing an entry writes the heart rate but leaves the zone value of the day alone, so a day
  // marked for a zone keeps it.
  EXPECT_EQ(changed.ZoneHeartRate[m][d], 140);
  EXPECT_EQ(changed.ProfileName[m][d], QStringLiteral("Dummy"));
  EXPECT_EQ(changed.EventMarker[m][d], 2);
}

TEST_F(DayValuesTest, StoringATourKeepsTheDaysMarkers) {
  // Two days are filled, the leap day and the day after it. A write that slipped by a day or took
  // the wrong month length would change bytes of the second one.
  TYearBalanceType year = NewYearBalance();
  FillTourDay(year, 2, 29);
  FillTourDay(year, 3, 1);
  WriteYear(2008, true, year);
  const QByteArray before = ReadAll(YearPath(2008, true));
  // The name of the tour just stored; after storing, the day gets its profile name from here and
  // not "Dummy".
  Options.ProfileFileName = QStringLiteral("I0229Pass.kvq");

  bool shown = false;
  TFormWerteanp::SetShowHook([&](TFormWerteanp& w) {
    shown = true;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Werte eingeben (29.02.2008)"));
    // The day's entry is shown although the caption says "eingeben", as the tour was stored before
    // the window opened.
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("Über den Pass"));
    EXPECT_EQ(w.MaskEdit1->text(), QStringLiteral("03:10:00"));
    EXPECT_TRUE(w.BitCheckBox1->isChecked());
    EXPECT_TRUE(w.Ereignismarker2->isChecked());
    EXPECT_FALSE(w.Ereignismarker->isChecked());
    EXPECT_FALSE(w.Superkomp->isChecked());
    EXPECT_DOUBLE_EQ(w.SpinSliderEdit1->value(), 21.5);  // from the tour page
    EXPECT_EQ(w.ComboBox2->currentIndex(), 1);
    EXPECT_EQ(w.ComboBox1->currentIndex(), 2);
    // Raised from 138, so that the checks below can tell that the zone value follows the box. A
    // plain change would keep the old zone value.
    w.RxSpinEdit2->setValue(142);
    w.Button1->click();
  });
  DayValuesContext context;
  context.TourTemperature = QStringLiteral("21,5");
  ASSERT_EQ(Wertefenster(DayValuesAfterStore, QDate(2008, 2, 29), true, context), DayValuesOutcome::Stored);
  ASSERT_TRUE(shown);

  const QByteArray after = ReadAll(YearPath(2008, true));
  EXPECT_TRUE(ChangesOutsideDay(before, after, 2, 29).isEmpty());
  const TYearBalanceType r = ReadYear(2008, true);
  const int m = 1, d = 28;
  EXPECT_EQ(r.Overtraining[m][d], 1);
  EXPECT_EQ(r.Supercompensation[m][d], 0);
  EXPECT_EQ(r.EventMarker[m][d], 2);
  EXPECT_EQ(r.ProfileName[m][d], QStringLiteral("I0229Pass.kvq"));
  EXPECT_EQ(r.AvgHeartRate[m][d], 142);
  EXPECT_EQ(r.ZoneHeartRate[m][d], 142);  // a stored tour takes the heart rate as zone value
  EXPECT_FLOAT_EQ(r.Temperature[m][d], 21.5f);
  // The weight was not touched in the window and comes back as the day had it.
  EXPECT_FLOAT_EQ(r.Weight[m][d], 74.5f);
  EXPECT_FALSE(QFileInfo::exists(YearPath(2008, false)));
}

TEST_F(DayValuesTest, AfterStoringTheTemperatureComesFromTourPageDayOrMemory) {
  struct Case {
    float dayTemperature;
    const char* tourTemperature;
    float remembered;
    double shown;
  };
  // The order is tour page, then day, then remembered value. A temperature of -40 means that none
  // is given, while -39 is still a real one and is shown.
  const Case cases[] = {
      {12.0f, "n.a.", 5.0f, 12.0},  // the day's temperature
      {12.0f, "21,5", 5.0f, 21.5},  // the tour page's wins
      {-40.0f, "n.a.", 9.5f, 9.5},  // not given: the remembered one
      {-39.0f, "n.a.", 9.5f, -39.0},
  };
  for (const Case& c : cases) {
    TYearBalanceType year = NewYearBalance();
    FillTourDay(year, 6, 1);
    year.Temperature[5][0] = c.dayTemperature;
    WriteYear(2010, false, year);
    Options.TourTemperature = c.remembered;
    // A value no case expects, so a hook that did not run cannot pass for a shown temperature.
    double shown = -1000;
    // The hook leaves the window open, which counts as cancelled; the year file stays as written
    // for the next look at it.
    TFormWerteanp::SetShowHook([&](TFormWerteanp& w) { shown = w.SpinSliderEdit1->value(); });
    DayValuesContext context;
    context.TourTemperature = QString::fromLatin1(c.tourTemperature);
    EXPECT_EQ(Wertefenster(DayValuesAfterStore, QDate(2010, 6, 1), false, context), DayValuesOutcome::Cancelled);
    EXPECT_DOUBLE_EQ(shown, c.shown) << c.dayTemperature << c.tourTemperature;
  }
}

// A tour without a temperature keeps none when the box is left at its empty
// 0: the year report then shows no "ø-Temp. 0,0 °C" for it. What the user
// types, or a remembered value, is stored as it stands.
TEST_F(DayValuesTest, AfterStoringATourWithoutTemperatureTheUntouchedBoxStoresNone) {
  struct Case {
    const char* name;
    const char* tourTemperature;
    float remembered;
    const char* typed;  // nullptr: the box left as shown
    float stored;
    const char* monthAverage;
  };
  // The first two rows both end with 0 in the box, and only the typing tells them apart: untouched
  // it is stored as no temperature, typed it is stored as 0. A remembered value or the tour's own
  // needs no typing to be stored.
  const Case cases[] = {
      {"untouched 0", "n.a.", 0.0f, nullptr, YearNoTemperature, "n.a."},
      {"typed 0", "n.a.", 0.0f, "0", 0.0f, "0,0 °C"},
      {"typed 5", "n.a.", 0.0f, "5", 5.0f, "5,0 °C"},
      {"remembered", "n.a.", 9.5f, nullptr, 9.5f, "9,5 °C"},
      {"from the tour", "4,5", 3.0f, nullptr, 4.5f, "4,5 °C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from an empty year in each case, so that the value stored by the case before cannot
    // show through.
    TYearBalanceType year = NewYearBalance();
    WriteYear(2010, false, year);
    Options.TourTemperature = c.remembered;
    TFormWerteanp::SetShowHook([&](TFormWerteanp& w) {
      if (c.typed) {
        // Real typing is needed, because a call of setValue would not show that the user has
        // touched the box. The old text is selected first so that the keys replace it.
        w.SpinSliderEdit1->setFocus(Qt::OtherFocusReason);
        w.SpinSliderEdit1->selectAll();
        QTest::keyClicks(w.focusWidget(), QString::fromLatin1(c.typed));
      }
      w.Edit1->setText(QStringLiteral("Runde"));
      w.Button1->click();
    });
    DayValuesContext context;
    context.TourTemperature = QString::fromLatin1(c.tourTemperature);
    ASSERT_EQ(Wertefenster(DayValuesAfterStore, QDate(2010, 6, 1), false, context), DayValuesOutcome::Stored);
    const TYearBalanceType r = ReadYear(2010, false);
    EXPECT_FLOAT_EQ(r.Temperature[5][0], c.stored);
    TYearStrings strings;
    TMonthTotals totals;
    int32_t count = 0;
    // June has only this one day, so the month's average is the day's own temperature, or "n.a."
    // when the day has none.
    MonthStatistics(r, 6, strings, count, totals);
    EXPECT_EQ(strings.AvgTemperature, QString::fromUtf8(c.monthAverage));
  }
}

TEST_F(DayValuesTest, DayDetailsOnAnEmptyDayStoreValuesOnly) {
  // Five values that differ from the fixture's zeros, so each empty field shows where its value
  // came from.
  Options.PersonWeight = 70.5;
  Options.RestingHeartRate = 52;
  Options.TourTemperature = 7.5f;
  Options.WeatherIndex = 4;
  Options.MoodIndex = 5;
  TFormWerteanp::SetShowHook([&](TFormWerteanp& w) {
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tagesdetails anlegen (03.03.2011)"));
    EXPECT_EQ(w.Edit1->text(), QStringLiteral("Mood"));
    // All that describes a tour is locked, since day details hold only personal values, weather
    // and markers.
    for (QWidget* disabled : std::initializer_list<QWidget*>{w.Edit1, w.MaskEdit1, w.RxSpinEdit1, w.RxSpinEdit2,
                                                             w.RxSpinEdit3, w.RxSpinEdit4})
      EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
    // The empty fields took the remembered values.
    EXPECT_DOUBLE_EQ(w.SpinSliderEdit2->value(), 70.5);
    EXPECT_EQ(w.SpinSliderEdit3->value(), 52);
    EXPECT_DOUBLE_EQ(w.SpinSliderEdit1->value(), 7.5);
    EXPECT_EQ(w.ComboBox1->currentIndex(), 4);
    EXPECT_EQ(w.ComboBox2->currentIndex(), 5);
    w.Superkomp->setChecked(true);
    w.Button1->click();
  });
  ASSERT_EQ(Wertefenster(DayValuesDetails, QDate(2011, 3, 3), true), DayValuesOutcome::Stored);
  const TYearBalanceType r = ReadYear(2011, true);
  const int m = 2, d = 2;
  EXPECT_EQ(r.Comment[m][d], QStringLiteral("Mood"));
  EXPECT_EQ(r.ProfileName[m][d], QStringLiteral("Dummy"));
  // This zone value goes with a day that has values but no tour; the next test shows that the zone
  // command puts its preset in its place.
  EXPECT_EQ(r.ZoneHeartRate[m][d], 65535);
  EXPECT_EQ(r.Duration[m][d], QStringLiteral("00:00:00"));  // the box as designed
  EXPECT_FLOAT_EQ(r.Weight[m][d], 70.5f);
  EXPECT_EQ(r.RestingHeartRate[m][d], 52);
  EXPECT_FLOAT_EQ(r.Temperature[m][d], 7.5f);
  EXPECT_EQ(r.Weather[m][d], 4);
  EXPECT_EQ(r.Mood[m][d], 5);
  EXPECT_EQ(r.Supercompensation[m][d], 1);

  // Counted for the personal values, not as a tour.
  EXPECT_FALSE(IsMonthStatisticsTourDay(r, 3, 3));
  TYearStrings strings;
  TMonthTotals totals;
  int32_t count = 0;
  MonthStatistics(r, 3, strings, count, totals);
  // The month has no tour, and yet weight and resting heart rate are averaged: the two are counted
  // separately.
  EXPECT_EQ(count, 0);
  EXPECT_NEAR(totals.AvgWeight, 70.5, 1e-6);
  EXPECT_EQ(totals.AvgRestingHeartRate, 52);
}

TEST_F(DayValuesTest, ZoneCommandOnAValuesOnlyDayStoresThePreset) {
  TYearBalanceType year = NewYearBalance();
  // Builds by hand what the day details store on an empty day: the comment "Mood", the name
  // "Dummy" and the zone value 65535.
  year.Comment[6][9] = QStringLiteral("Mood");
  year.ProfileName[6][9] = QStringLiteral("Dummy");
  year.ZoneHeartRate[6][9] = 65535;
  year.Weight[6][9] = 69.0f;
  year.Overtraining[6][9] = 1;
  // 10 stands for no selection in the mood and weather lists, as ListsWithoutSelectionStoreNone
  // shows.
  year.Mood[6][9] = 10;
  year.Weather[6][9] = 10;
  WriteYear(2012, false, year);
  TFormWerteanp::SetShowHook([&](TFormWerteanp& w) {
    // The zone command says "ändern" here because the day already has an entry; on an empty day it
    // says "eingeben".
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Werte ändern (10.07.2012)"));
    // The day has no heart rate of its own, so the box shows the preset, and OK then stores it as
    // zone value.
    EXPECT_EQ(w.RxSpinEdit2->value(), 155);
    EXPECT_TRUE(w.BitCheckBox1->isChecked());
    EXPECT_DOUBLE_EQ(w.SpinSliderEdit2->value(), 69.0);
    w.Button1->click();
  });
  DayValuesContext context;
  context.ZonePreset = 155;
  ASSERT_EQ(Wertefenster(DayValuesZone, QDate(2012, 7, 10), false, context), DayValuesOutcome::Stored);
  const TYearBalanceType r = ReadYear(2012, false);
  EXPECT_EQ(r.ZoneHeartRate[6][9], 155);
  // A day that had no tour still has none: the zone command does not invent a profile name.
  EXPECT_EQ(r.ProfileName[6][9], QStringLiteral("Dummy"));
  EXPECT_EQ(r.Overtraining[6][9], 1);
}

TEST_F(DayValuesTest, CancelLeavesTheFileUntouched) {
  TYearBalanceType year = NewYearBalance();
  FillTourDay(year, 8, 8);
  WriteYear(2013, false, year);
  const QByteArray before = ReadAll(YearPath(2013, false));
  struct Closer {
    std::function<void(TFormWerteanp&)> close;
    int result;  // -1: still open after the hook
  };
  // The cancel button, Escape, and a hook that only edits and leaves the window open. All three
  // must count as cancelled.
  const Closer closers[] = {
      {[](TFormWerteanp& w) { w.Button2->click(); }, TFormWerteanp::ResultCancel},
      {[](TFormWerteanp& w) { SendKey(w.Edit1, QEvent::KeyPress, Qt::Key_Escape); }, TFormWerteanp::ResultCancel},
      {[](TFormWerteanp& w) { w.Edit1->setText(QStringLiteral("geändert")); }, -1},
  };
  for (const Closer& closer : closers) {
    int result = -1;
    TFormWerteanp::SetShowHook([&](TFormWerteanp& w) {
      // Changes the comment before closing, so that a write in spite of the cancelling would show
      // in the file.
      w.Edit1->setText(QStringLiteral("geändert"));
      closer.close(w);
      // The result has a meaning only once the window is closed; otherwise the -1 stays and tells
      // the third case apart.
      if (!w.isVisible()) result = w.result();
    });
    EXPECT_EQ(Wertefenster(DayValuesChange, QDate(2013, 8, 8), false), DayValuesOutcome::Cancelled);
    EXPECT_EQ(result, closer.result);
    EXPECT_EQ(ReadAll(YearPath(2013, false)), before);
  }
  // Cancelling also must not remember the values, so the user was not saved in any of the three
  // cases.
  EXPECT_EQ(userSaves_, 0);
}

TEST_F(DayValuesTest, WithoutRecordSetFolderOnlyTheAdviceShows) {
  // A folder that does not exist stands for a program without any stored record set.
  Options.DatasFolder = dir_.filePath(QStringLiteral("fehlt/"));
  bool shown = false;
  TFormWerteanp::SetShowHook([&](TFormWerteanp&) { shown = true; });
  // NotShown is neither stored nor cancelled: the caller learns that the window never opened.
  EXPECT_EQ(Wertefenster(DayValuesDetails, QDate(2014, 1, 1), false), DayValuesOutcome::NotShown);
  EXPECT_FALSE(shown);
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(
      dialogs_.questions[0].text,
      QStringLiteral("Es wurde noch kein Datensatz angelegt!\n\nDie Jahresbilanz ist daher noch nicht verfügbar."));
  EXPECT_EQ(mainWindow_.waves, QList<int>{10});
  EXPECT_FALSE(QFileInfo::exists(YearPath(2014, false)));
}

TEST_F(DayValuesTest, AFileThatFailsTheFormatCheckIsNotWritten) {
  QByteArray old(YearBalanceOldFileSize, '\0');
  // Six bytes replace six, so the file keeps the old format's size.
  old.replace(0, 6, QByteArray("\x05KVQY2", 6));
  ASSERT_TRUE(WriteFile(YearPath(2007, false), old));
  // OK is pressed, so only the failed check can be what keeps the file from being written.
  TFormWerteanp::SetShowHook([](TFormWerteanp& w) { w.Button1->click(); });
  EXPECT_EQ(Wertefenster(DayValuesDetails, QDate(2007, 4, 4), false), DayValuesOutcome::CheckFailed);
  EXPECT_EQ(ReadAll(YearPath(2007, false)), old);
  EXPECT_FALSE(dialogs_.messages.isEmpty());
}

TEST_F(DayValuesTest, RememberedValuesFillOnlyEmptyFields) {
  Options.PersonWeight = 80.0;
  Options.RestingHeartRate = 55;
  Options.TourTemperature = 15.0f;
  Options.WeatherIndex = 1;
  Options.MoodIndex = 10;  // out of the list: no selection
  struct Case {
    double weight;
    int resting;
    double temperature;
    int weather;
    double expectedWeight;
    int expectedResting;
    double expectedTemperature;
    int expectedWeather;
  };
  // Empty means 0 for weight, resting heart rate and temperature, -1 for the weather. A
  // temperature below -39 also counts as empty: -39.5 gives way to the remembered 15, -39 stays.
  const Case cases[] = {
      {0, 0, 0, -1, 80.0, 55, 15.0, 1},
      {66.5, 44, 3.0, 5, 66.5, 44, 3.0, 5},
      {66.5, 44, -39.5, -1, 66.5, 44, 15.0, 1},
      {66.5, 44, -39.0, -1, 66.5, 44, -39.0, 1},
  };
  for (const Case& c : cases) {
    TFormWerteanp w;
    w.SpinSliderEdit2->setValue(c.weight);
    w.SpinSliderEdit3->setValue(c.resting);
    w.SpinSliderEdit1->setValue(c.temperature);
    w.ComboBox1->setCurrentIndex(c.weather);
    // Has to come after the fields are filled, since it looks at their present values to decide
    // which of them are empty.
    w.ApplyRememberedValues();
    EXPECT_DOUBLE_EQ(w.SpinSliderEdit2->value(), c.expectedWeight);
    EXPECT_EQ(w.SpinSliderEdit3->value(), c.expectedResting);
    EXPECT_DOUBLE_EQ(w.SpinSliderEdit1->value(), c.expectedTemperature);
    EXPECT_EQ(w.ComboBox1->currentIndex(), c.expectedWeather);
    // The list has the entries 0 to 5, so the remembered 10 selects nothing.
    EXPECT_EQ(w.ComboBox2->currentIndex(), -1);
  }
}

TEST_F(DayValuesTest, ListsWithoutSelectionStoreNone) {
  TFormWerteanp w;
  TYearBalanceType r = NewYearBalance();
  // Called without the dialog around it, so the record receives the boxes just as a new window has
  // them. Month and day count from 1 here.
  w.StoreDayValues(r, 1, 1, DayValuesChange, 0);
  EXPECT_EQ(r.Weather[0][0], 10);
  EXPECT_EQ(r.Mood[0][0], 10);
  EXPECT_EQ(r.ZoneHeartRate[0][0], 0);  // a change keeps the zone
  // The comment as designed, a duration of zero typed.
  EXPECT_EQ(r.Comment[0][0], QStringLiteral("Vorgabetext"));
  EXPECT_EQ(r.Duration[0][0], QStringLiteral("00:00:00"));
  // A slot day outside the calendar is never written.
  TYearBalanceType untouched = NewYearBalance();
  // Each month has 31 slots, so month 13 and day 32 have no place in the record. Without the check
  // they would write past the arrays or into the next month.
  w.StoreDayValues(untouched, 13, 1, DayValuesChange, 0);
  w.StoreDayValues(untouched, 2, 32, DayValuesChange, 0);
  // Comparing the encoded files covers all the fields at once.
  EXPECT_EQ(EncodeYearBalance(untouched), EncodeYearBalance(NewYearBalance()));
}

TEST_F(DayValuesTest, MarkerPairsExcludeEachOther) {
  TFormWerteanp w;
  struct Pair {
    QCheckBox* a;
    QCheckBox* b;
  };
  // Overtraining and supercompensation form one pair, the two event markers the other.
  for (const Pair& p : {Pair{w.BitCheckBox1, w.Superkomp}, Pair{w.Ereignismarker, w.Ereignismarker2}}) {
    p.a->setChecked(true);
    EXPECT_FALSE(p.b->isChecked());
    p.b->setChecked(true);
    EXPECT_FALSE(p.a->isChecked());
    // Switching one box off does not switch the other on: a pair may be empty.
    p.b->setChecked(false);
    EXPECT_FALSE(p.a->isChecked());
  }
  w.Ereignismarker->setChecked(true);
  // The pair of boxes becomes a single number for the file: 1 for the first box, 2 for the second,
  // 0 for neither.
  EXPECT_EQ(w.EventMarkerValue(), 1);
  w.Ereignismarker2->setChecked(true);
  EXPECT_EQ(w.EventMarkerValue(), 2);
  w.Ereignismarker2->setChecked(false);
  EXPECT_EQ(w.EventMarkerValue(), 0);
}

TEST_F(DayValuesTest, StepFactorsFollowShiftAndCtrl) {
  TFormWerteanp w;
  struct Case {
    QAbstractSpinBox* spin;
    int key;
    double step;
  };
  // The step belongs to the two kinds of spin box and not to their common base class, so the right
  // one has to be found first.
  auto stepOf = [](QAbstractSpinBox* spin) {
    if (auto* d = qobject_cast<QDoubleSpinBox*>(spin)) return d->singleStep();
    return double(qobject_cast<QSpinBox*>(spin)->singleStep());
  };
  // A key has its own meaning in each box. Shift makes large steps for distance and ascent but
  // fine ones for speed, temperature and weight; where a box has no rule for a key, the step stays
  // 1.
  const Case cases[] = {
      {w.RxSpinEdit1, Qt::Key_Shift, 50},      {w.RxSpinEdit1, Qt::Key_Control, 0.1},
      {w.RxSpinEdit3, Qt::Key_Shift, 100},     {w.RxSpinEdit4, Qt::Key_Shift, 0.1},
      {w.SpinSliderEdit1, Qt::Key_Shift, 0.1}, {w.SpinSliderEdit2, Qt::Key_Shift, 0.1},
      {w.RxSpinEdit4, Qt::Key_Control, 1},     {w.SpinSliderEdit3, Qt::Key_Shift, 1},
  };
  for (const Case& c : cases) {
    const QString name = c.spin->objectName();
    SendKey(c.spin, QEvent::KeyPress, c.key);
    EXPECT_DOUBLE_EQ(stepOf(c.spin), c.step) << name.toStdString() << c.key;
    SendKey(c.spin, QEvent::KeyRelease, c.key);
    EXPECT_DOUBLE_EQ(stepOf(c.spin), 1) << name.toStdString();
  }
  // Stepping with Shift held: 50 km at a time.
  w.RxSpinEdit1->setValue(10);
  SendKey(w.RxSpinEdit1, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  // Starts at 10, so one step of 50 gives 60.
  w.RxSpinEdit1->stepUp();
  EXPECT_DOUBLE_EQ(w.RxSpinEdit1->value(), 60);
  // Leaving the box sets the step back.
  QFocusEvent out(QEvent::FocusOut);
  // Sent without a release of Shift: if the user leaves the box with the key held, the release
  // goes elsewhere, and the large step would otherwise stay.
  QApplication::sendEvent(w.RxSpinEdit1, &out);
  EXPECT_DOUBLE_EQ(w.RxSpinEdit1->singleStep(), 1);
}

// What a user types into a box is what is stored: decimals after the comma
// and a minus sign survive every key's release, and the arrows still step
// by the box's rule afterwards.
TEST_F(DayValuesTest, TypedValuesAreStoredAsTyped) {
  struct Typed {
    const char* Box;
    const char* Text;
    double Stored;
  };
  // Decimals and minus signs are the texts that a box could spoil by rewriting its text between
  // two keys.
  const Typed typed[] = {{"SpinSliderEdit2", "72,5", 72.5},
                         {"SpinSliderEdit1", "-5,5", -5.5},
                         {"RxSpinEdit1", "42,75", 42.75},
                         {"RxSpinEdit4", "23,4", 23.4},
                         {"SpinSliderEdit1", "-12", -12.0}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(std::string(t.Box) + " " + t.Text);
    TFormWerteanp::SetShowHook([&t](TFormWerteanp& w) {
      auto* box = w.findChild<QDoubleSpinBox*>(QLatin1String(t.Box));
      // Only leaves the hook when it fails. The window then stays open, and the check for Stored
      // below ends the test.
      ASSERT_NE(box, nullptr);
      w.activateWindow();
      box->setFocus(Qt::OtherFocusReason);
      // Selects the old text, so that the first key typed replaces it.
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, QString::fromLatin1(t.Text));
      // The text is checked as well as the value, because a box that reformats while typing could
      // still arrive at the right number.
      EXPECT_EQ(box->text(), QString::fromLatin1(t.Text));
      EXPECT_DOUBLE_EQ(box->value(), t.Stored);
      w.Button1->click();
    });
    ASSERT_EQ(Wertefenster(DayValuesZone, QDate(2011, 6, 12), false), DayValuesOutcome::Stored);
    const TYearBalanceType r = ReadYear(2011, false);
    const QString box = QLatin1String(t.Box);
    // Picks the record's field that belongs to the box. All rows write the same day, 12 June, each
    // looking only at its own value.
    const double stored = box == QLatin1String("SpinSliderEdit2")   ? r.Weight[5][11]
                          : box == QLatin1String("SpinSliderEdit1") ? r.Temperature[5][11]
                          : box == QLatin1String("RxSpinEdit1")     ? r.Distance[5][11]
                                                                    : r.AvgSpeed[5][11];
    EXPECT_FLOAT_EQ(float(stored), float(t.Stored));
  }

  // The arrow after typing steps from the typed value: 1 at a time, 0,1
  // with Shift held.
  TFormWerteanp w;
  w.show();
  // A window gets the keyboard focus only while it is the active one.
  QApplication::setActiveWindow(&w);
  w.SpinSliderEdit2->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(w.SpinSliderEdit2, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(w.SpinSliderEdit2, QStringLiteral("72,5"));
  QTest::keyClick(w.SpinSliderEdit2, Qt::Key_Up);
  // 72.5 plus the normal step of 1: the arrow continues from the typed text and not from the value
  // before it.
  EXPECT_DOUBLE_EQ(w.SpinSliderEdit2->value(), 73.5);
  SendKey(w.SpinSliderEdit2, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  // With the step of 0.1 the value goes from 73.5 to 73.6.
  QTest::keyClick(w.SpinSliderEdit2, Qt::Key_Up, Qt::ShiftModifier);
  QTest::keyClick(w.SpinSliderEdit2, Qt::Key_Shift);  // the test tool's release still carries Shift
  EXPECT_DOUBLE_EQ(w.SpinSliderEdit2->value(), 73.6);
  EXPECT_EQ(w.SpinSliderEdit2->text(), QStringLiteral("73,6"));
  // Every release sets the step back.
  EXPECT_DOUBLE_EQ(w.SpinSliderEdit2->singleStep(), 1);
}

TEST_F(DayValuesTest, DurationMenuAndText) {
  TFormWerteanp w;
  ASSERT_EQ(w.PopupMenu1->actions().size(), 12);
  const char* const captions[] = {"0.5 h", "1 h", "1.5 h", "2 h", "2.5 h", "3 h",
                                  "3.5 h", "4 h", "4.5 h", "5 h", "5.5 h", "6 h"};
  const char* const texts[] = {"00:30:00", "01:00:00", "01:30:00", "02:00:00", "02:30:00", "03:00:00",
                               "03:30:00", "04:00:00", "04:30:00", "05:00:00", "05:30:00", "06:00:00"};
  // Entry i stands for (i + 1) * 30 minutes, so entry 2 gives 90 minutes or 01:30:00. The box's
  // text and the duration to be stored must agree for each of them.
  for (int i = 0; i < 12; ++i) {
    QAction* item = w.PopupMenu1->actions().at(i);
    EXPECT_EQ(item->text(), QString::fromLatin1(captions[i]));
    item->trigger();
    EXPECT_EQ(w.MaskEdit1->text(), QString::fromLatin1(texts[i]));
    EXPECT_EQ(w.DurationText(), QString::fromLatin1(texts[i]));
  }
  w.MaskEdit1->setText(QString());
  // An emptied box gives an empty text and not a duration of zero.
  EXPECT_TRUE(w.DurationText().isEmpty());
  w.MaskEdit1->setText(QStringLiteral("12:34:56"));
  EXPECT_EQ(w.DurationText(), QStringLiteral("12:34:56"));
}

TEST_F(DayValuesTest, ListsCarryTheirTextsAndIcons) {
  TFormWerteanp w;
  const char* const weathers[] = {"sonnig", "wechselhaft", "bewölkt", "Regen", "Schnee", "Indoor"};
  const char* const moods[] = {"sehr gut", "gut", "normal", "mäßig", "schlecht ", "kränklich"};
  ASSERT_EQ(w.ComboBox1->count(), 6);
  ASSERT_EQ(w.ComboBox2->count(), 6);
  // Collects the pictures of both lists together, so a weather icon that equals a mood icon is
  // found too.
  QList<QImage> pictures;
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(w.ComboBox1->itemText(i), QString::fromUtf8(weathers[i]));
    EXPECT_EQ(w.ComboBox2->itemText(i), QString::fromUtf8(moods[i]));
    for (const QIcon& icon : {WeatherIcon(i), MoodIcon(i)}) {
      const QImage image = icon.pixmap(20, 20).toImage();
      EXPECT_EQ(image.size(), QSize(20, 20));
      EXPECT_FALSE(pictures.contains(image)) << i;  // every item has a picture of its own
      pictures << image;
    }
  }
  EXPECT_EQ(w.Edit1->maxLength(), 55);
  // The caption before Wertefenster adds the date and chooses the wording for its purpose.
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Werte ändern"));
}

TEST_F(DayValuesTest, OkKeepsTheRememberedValuesInTheUsersFile) {
  SetDayValuesUserSaver({});  // the program's own save
  {
    // Creates the user whose file the window later saves to. The object is gone before the window
    // opens, so what is read back at the end cannot come from it.
    TUserProfile user;
    ASSERT_TRUE(user.Init());
  }
  TFormWerteanp::SetShowHook([](TFormWerteanp& w) {
    w.SpinSliderEdit2->setValue(81.5);
    w.SpinSliderEdit3->setValue(47);
    w.SpinSliderEdit1->setValue(-3.5);
    w.ComboBox1->setCurrentIndex(4);
    w.ComboBox2->setCurrentIndex(2);
    w.Button1->click();
  });
  ASSERT_EQ(Wertefenster(DayValuesDetails, QDate(2015, 12, 31), false), DayValuesOutcome::Stored);
  // Wipes the values in memory. Whatever is found after LoadUser can then only have come from the
  // file.
  Options.PersonWeight = 0;
  Options.RestingHeartRate = 0;
  Options.TourTemperature = 0;
  Options.WeatherIndex = 0;
  Options.MoodIndex = 0;
  TUserProfile again;
  again.LoadUser(1);
  EXPECT_DOUBLE_EQ(Options.PersonWeight, 81.5);
  EXPECT_EQ(Options.RestingHeartRate, 47);
  EXPECT_FLOAT_EQ(Options.TourTemperature, -3.5f);
  EXPECT_EQ(Options.WeatherIndex, 4);
  EXPECT_EQ(Options.MoodIndex, 2);
}

TEST_F(DayValuesTest, EnterMovesToTheNextControl) {
  TFormWerteanp w;
  w.show();
  // QApplication::focusWidget() gives a widget only for the active window.
  QApplication::setActiveWindow(&w);
  w.Edit1->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), w.Edit1);
  SendKey(w.Edit1, QEvent::KeyPress, Qt::Key_Return);
  // Return must not press the OK button from within a field, so the window has to be still open.
  EXPECT_TRUE(w.isVisible());
  EXPECT_NE(QApplication::focusWidget(), w.Edit1);
  QWidget* next = QApplication::focusWidget();
  // Shift with Return goes back by one control, which has to be the field the walk started from.
  SendKey(next, QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), w.Edit1);
}

// Enter walks the whole window field by field, as the user fills it in, and
// from the last field reaches "&OK", where Enter stores the day.
TEST_F(DayValuesTest, EnterWalksEveryFieldToOkWhereEnterStores) {
  // The order in which the fields follow each other for the user, not the order of their numbers:
  // RxSpinEdit2 comes after RxSpinEdit4. A new field in the window has to be added here at its
  // place.
  const QStringList chain = {"Edit1",           "RxSpinEdit1",     "RxSpinEdit3", "RxSpinEdit4",  "RxSpinEdit2",
                             "MaskEdit1",       "Ereignismarker",  "Ereignismarker2", "SpinSliderEdit1",
                             "ComboBox1",       "SpinSliderEdit2", "SpinSliderEdit3", "ComboBox2",
                             "BitCheckBox1",    "Superkomp",       "Button1"};
  QStringList walked;
  TFormWerteanp::SetShowHook([&](TFormWerteanp& w) {
    // The control that has the focus, named by itself or by the spin box
    // whose text field it is.
    const auto focused = [&w]() -> QWidget* {
      QWidget* widget = w.focusWidget();
      if (widget && widget->objectName().isEmpty() && widget->parentWidget()) widget = widget->parentWidget();
      return widget;
    };
    w.Edit1->setFocus(Qt::OtherFocusReason);
    w.Edit1->selectAll();
    // The comment typed here is looked for in the file at the end and proves that the last Enter
    // really stored the day.
    QTest::keyClicks(w.Edit1, QStringLiteral("Runde"));
    walked << focused()->objectName();
    // Ends at OK or after 32 steps, twice the 16 controls, so a chain that runs in a circle past
    // OK fails the test instead of never ending.
    for (int step = 0; step < 2 * chain.size() && walked.last() != QLatin1String("Button1"); ++step) {
      QTest::keyClick(w.focusWidget(), Qt::Key_Return);
      // If a field lets Return through to OK, the window closes too early and the message names
      // the field.
      ASSERT_TRUE(w.isVisible()) << "closed at " << walked.last().toStdString();
      walked << focused()->objectName();
    }
    QTest::keyClick(w.focusWidget(), Qt::Key_Return);
  });
  DayValuesContext context;
  context.ZonePreset = 140;
  EXPECT_EQ(Wertefenster(DayValuesZone, QDate(2009, 5, 17), false, context), DayValuesOutcome::Stored);
  EXPECT_EQ(walked, chain);
  EXPECT_EQ(ReadYear(2009, false).Comment[4][16], QStringLiteral("Runde"));
}

TEST_F(DayValuesTest, YearPageDayCommandsOpenTheWindowForTheHoveredDay) {
  // Tells the page which of the two files of the year to use, here the one for hiking that was
  // just written.
  LooseSettings.CalendarHiking = true;
  TYearBalanceType year = NewYearBalance();
  FillTourDay(year, 4, 12);
  WriteYear(2016, true, year);
  const QByteArray before = ReadAll(YearPath(2016, true));

  TYearPage page;
  // Without this connection the page's day commands would not reach the window.
  ConnectDayValuesWindow(page);
  page.SetShownYear(2016);
  // The command works on the day under the mouse, which is set directly here, with month and day
  // counted from 1.
  page.YearPlanner1->HoverMonth = 4;
  page.YearPlanner1->HoverDay = 12;
  QString caption;
  TFormWerteanp::SetShowHook([&](TFormWerteanp& w) {
    caption = w.windowTitle();
    EXPECT_EQ(w.RxSpinEdit2->value(), 138);
    w.SpinSliderEdit3->setValue(46);
    w.Button1->click();
  });
  // Returns only after the window is closed, so the caption and the file can be looked at right
  // away.
  page.ChangeEntry();
  EXPECT_EQ(caption, QStringLiteral("Werte ändern (12.04.2016)"));
  const QByteArray after = ReadAll(YearPath(2016, true));
  EXPECT_TRUE(ChangesOutsideDay(before, after, 4, 12).isEmpty());
  const TYearBalanceType r = ReadYear(2016, true);
  EXPECT_EQ(r.RestingHeartRate[3][11], 46);
  EXPECT_EQ(r.ZoneHeartRate[3][11], 138);
  EXPECT_EQ(r.ProfileName[3][11], QStringLiteral("I0229Pass.kvq"));
  // The page shows the changed year again.
  EXPECT_EQ(page.YearRecord().RestingHeartRate[3][11], 46);
}

// A day of a hike of 110 hours (the year file holds nine characters of
// duration): the box shows and keeps its hours, takes hours typed into it,
// says why it takes a duration with a gap among its digits no more than a
// year file a duration too long for it, and a duration of the menu stands in
// its two places again.
TEST_F(DayValuesTest, ADayOfAHundredAndTenHoursShowsAndKeepsItsHours) {
  Options.ProfileFileName = QStringLiteral("Alpen.kvq");
  // "110:00:00" has exactly the nine characters that the year file holds for a duration.
  ASSERT_TRUE(Kalenderspeichern(QStringLiteral("12.08.2008"), QStringLiteral("Alpenüberquerung"),
                                QStringLiteral("110:00:00"), QStringLiteral("120"), QStringLiteral("Alpen.kvq"), 400,
                                3.6f, 9000, 120, 15, true));
  EXPECT_EQ(ReadYear(2008, true).Duration[7][11], QStringLiteral("110:00:00"));
  // One more digit for the hours makes ten characters. The call has to refuse the tour with a
  // message and leave the day empty, not store a shortened duration.
  EXPECT_FALSE(Kalenderspeichern(QStringLiteral("13.08.2008"), QStringLiteral("Logger"), QStringLiteral("1992:00:00"),
                                 QStringLiteral("0"), QStringLiteral("Logger.kvq"), 10, 1, 0, 0, 15, true));
  ASSERT_FALSE(dialogs_.messages.isEmpty());
  EXPECT_TRUE(dialogs_.messages.last().text.contains(QStringLiteral("\"1992:00:00\" ist länger als die 999:59:59")));
  EXPECT_TRUE(ReadYear(2008, true).Duration[7][12].isEmpty());

  // Goes to the start of the box, presses the given keys and then types the text. The box has an
  // input mask, so typed digits replace those under the cursor: "123" turns 110:00:00 into
  // 123:00:00.
  const auto type = [](QLineEdit* box, const QList<int>& keys, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (const int key : keys) QTest::keyClick(box, Qt::Key(key));
    QTest::keyClicks(box, text);
  };
  struct Row {
    const char* name;
    std::function<void(TFormWerteanp&)> edit;
    const char* shown;   // the box after the edit
    const char* stored;  // the day afterwards
  };
  // The rows build on each other, as all of them work on the same day. The third leaves a gap and
  // must not store anything, so it still finds the 123 hours of the second; changing the order
  // changes the expected values.
  const Row rows[] = {
      {"unchanged", [](TFormWerteanp&) {}, "110:00:00", "110:00:00"},
      {"hours typed over", [&](TFormWerteanp& w) { type(w.MaskEdit1, {}, QStringLiteral("123")); }, "123:00:00",
       "123:00:00"},
      {"the last hour digit taken back",
       [&](TFormWerteanp& w) { type(w.MaskEdit1, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Backspace}, {}); },
       "12_:00:00", "123:00:00"},
      {"the menu's six hours",
       [](TFormWerteanp& w) { w.findChild<QAction*>(QStringLiteral("Duration12"))->trigger(); }, "06:00:00",
       "06:00:00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const qsizetype messages = dialogs_.messages.size();
    QString shownBefore, shownAfter;
    TFormWerteanp::SetShowHook([&](TFormWerteanp& w) {
      w.show();
      // displayText() keeps the underscore that the mask shows for a missing digit; text() would
      // leave it out.
      shownBefore = w.MaskEdit1->displayText();
      row.edit(w);
      shownAfter = w.MaskEdit1->displayText();
      w.Button1->click();
      // OK refuses a duration with a gap and leaves the window open, so it is closed here with the
      // cancel button.
      if (w.isVisible()) w.Button2->click();
    });
    // Read before the window opens, since the box has to show what the row before has stored.
    const QString before = ReadYear(2008, true).Duration[7][11];
    DayValuesContext context;
    const DayValuesOutcome outcome = Wertefenster(DayValuesAfterStore, QDate(2008, 8, 12), true, context);
    EXPECT_EQ(shownBefore, before);
    EXPECT_EQ(shownAfter, QLatin1String(row.shown));
    EXPECT_EQ(ReadYear(2008, true).Duration[7][11], QLatin1String(row.stored));
    // A gap decides everything that follows: cancelled instead of stored, and exactly one more
    // message than before.
    const bool gap = shownAfter.contains(QLatin1Char('_'));
    EXPECT_EQ(outcome, gap ? DayValuesOutcome::Cancelled : DayValuesOutcome::Stored);
    EXPECT_EQ(dialogs_.messages.size(), messages + (gap ? 1 : 0));
    if (gap) EXPECT_TRUE(dialogs_.messages.last().text.contains(QStringLiteral("keine vollständige Zeitangabe")));
  }
}
