// The sun and moon calculator on a fixed clock: the verified days, the dusk
// notice, polar day leaving the texts, the moon's phase words and picture,
// and the place kept in "SunSet".

#include "analysis/calculators/distance_window.h"
#include "analysis/calculators/moon_picture.h"
#include "analysis/calculators/sun_times.h"
#include "analysis/calculators/sun_window.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "platform/registry_store.h"
#include "support/date_typing.h"
#include "support/fake_main_window.h"
#include "support/recording_shell.h"
#include "support/temporary_home.h"
#include "widgets/date_time_edit.h"
#include "widgets/speed_button.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Checks the sun and moon calculator at two levels: the free functions get literal places, days
// and clock times, while the window is opened, filled in and read back through its labels. The
// fixture pins the program's clock before a test's body runs and clears it afterwards, so "today",
// day numbers and dusk notices come out the same on each run. Window tests follow one order: put a
// place in the store if needed, construct the window, call FormShow, then change fields and
// compute. Closing through done writes the place back to "SunSet", where the next window finds it.
const QString kFrankfurtLat = QStringLiteral("50.1166667");
const QString kFrankfurtLon = QStringLiteral("8.666667");

class SunCalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClock(QTime(12, 0)); }
  // A null QDateTime replaces the pinned moment, so the clock of June 2023 does not carry over
  // into whatever test runs next.
  void TearDown() override { SetNowForTests(QDateTime()); }

  // 21 June 2023 (a common year, day 172) at the given time.
  static void SetClock(const QTime& time) { SetNowForTests(QDateTime(QDate(2023, 6, 21), time)); }

  // Returns an empty string when the key cannot be opened, so a missing key and an empty "SunSet"
  // look alike to the caller.
  QString StoredSunSet() const {
    std::unique_ptr<RegistryStore> store = CreateRegistryStore();
    if (!store->OpenKey(QString::fromLatin1(kMainSettingsKey), false)) return {};
    return store->ReadString(QStringLiteral("SunSet"));
  }
  // Has to return void because the ASSERT macros leave by a plain return. A failed write ends only
  // this helper and marks the test failed; the calling test still runs on.
  void StoreSunSet(const QString& value) {
    std::unique_ptr<RegistryStore> store = CreateRegistryStore();
    ASSERT_TRUE(store->OpenKey(QString::fromLatin1(kMainSettingsKey), true));
    ASSERT_TRUE(store->WriteString(QStringLiteral("SunSet"), value));
  }

  TemporaryHome home_;
  FakeMainWindow main_;
  RecordingShell shell_;
};

// The count starts at 1 January of the clock's year and runs on past its ends: the last day of
// 2022 is 0, and 1 January 2024 is 365 + 1 = 366. Dates of other years therefore need no special
// case, but the result depends on the pinned clock.
TEST_F(SunCalculatorTest, DayNumbersCountFromTheCurrentYear) {
  EXPECT_EQ(DayOfCurrentYear(QDate(2023, 1, 1)), 1);
  EXPECT_EQ(DayOfCurrentYear(QDate(2023, 6, 21)), 172);
  EXPECT_EQ(DayOfCurrentYear(QDate(2023, 12, 21)), 355);
  EXPECT_EQ(DayOfCurrentYear(QDate(2022, 12, 31)), 0);
  EXPECT_EQ(DayOfCurrentYear(QDate(2024, 1, 1)), 366);
}

// The last argument is the zone in hours, 1 in June as in December, so the June times contain no
// summer time. Days 172 and 355 are the two solstices of 2023.
TEST_F(SunCalculatorTest, VerifiedDaysAtFrankfurt) {
  const SunTimes june = ComputeSunTimes(50.1166667, 8.666667, 172, 1);
  ASSERT_TRUE(june.Defined);
  EXPECT_EQ(SunClockText(june.Sunrise), QStringLiteral("4:15"));
  EXPECT_EQ(SunClockText(june.Sunset), QStringLiteral("20:38"));
  const SunTimes december = ComputeSunTimes(50.1166667, 8.666667, 355, 1);
  EXPECT_EQ(SunClockText(december.Sunrise), QStringLiteral("8:22"));
  EXPECT_EQ(SunClockText(december.Sunset), QStringLiteral("16:25"));
  // Defined is false both when the sun stays up and when it stays down, so a caller cannot tell
  // the two cases apart by this flag.
  EXPECT_FALSE(ComputeSunTimes(80, 0, 172, 1).Defined);  // midnight sun
  EXPECT_FALSE(ComputeSunTimes(80, 0, 355, 1).Defined);  // polar night
}

// The moment is passed in, so the fixture's clock plays no part. The expected spans agree with
// whole minutes on both sides, seconds dropped: 16:25 less 12:00 is 4:25, 16:25 less 15:10 is
// 1:15, and 17:00 less 16:25 is 0:35. More than four hours ahead is still a plain hint; 1:15 ahead
// and any of the time after sunset tested here are warnings.
TEST_F(SunCalculatorTest, DuskNoticeAgainstTheClock) {
  struct Case {
    QTime now;
    bool warning;
    const char* heading;
    const char* text;
  };
  const double sunset = 16 + 25.5 / 60;  // 16:25
  const Case cases[] = {
      {QTime(12, 0, 5), false, "Hinweis (12:00:05):", "Noch ca. 4:25 h bis Eintr. der Dämmerung."},
      {QTime(15, 10), true, "Achtung (15:10:00):", "Einbruch der Dämmerung in ca. 1:15 h!"},
      {QTime(17, 0), true, "Achtung (17:00:00):", "Dämmerung seit ca. 0:35 h"},
  };
  for (const Case& c : cases) {
    const DuskNotice notice = MakeDuskNotice(sunset, QDateTime(QDate(2023, 12, 21), c.now));
    EXPECT_EQ(notice.Warning, c.warning);
    EXPECT_EQ(notice.Heading, QString::fromUtf8(c.heading));
    EXPECT_EQ(notice.Text, QString::fromUtf8(c.text));
  }
}

// Opening computes for today without a click: 20:38 less 12:00 leaves 8:38 h, a hint, and no sound
// is played.
TEST_F(SunCalculatorTest, WindowShowsTodayAndComputesTheChosenDate) {
  TFSun window;
  window.FormShow();
  EXPECT_EQ(window.DateEdit1->date(), QDate(2023, 6, 21));
  EXPECT_EQ(window.ZoneBox->currentText(), QStringLiteral("+1"));
  EXPECT_EQ(window.ZoneBox->count(), 21);
  EXPECT_EQ(window.Sunrise->text(), QStringLiteral("4:15"));
  EXPECT_EQ(window.Sunset->text(), QStringLiteral("20:38"));
  EXPECT_EQ(window.NoticeHeading->text(), QStringLiteral("Hinweis (12:00:00):"));
  EXPECT_EQ(window.NoticeText->text(), QString::fromUtf8("Noch ca. 8:38 h bis Eintr. der Dämmerung."));
  EXPECT_EQ(window.MoonPhase->text(), QStringLiteral("zunehmend"));  // c = 11
  EXPECT_TRUE(main_.waves.isEmpty());

  // The clock moves while the window is open, and the heading expected below carries 15:00:00, so
  // the click has to read the time again instead of keeping the one from opening.
  SetClock(QTime(15, 0));
  window.DateEdit1->setDate(QDate(2023, 12, 21));
  window.FlatButton1Click();
  EXPECT_EQ(window.Sunrise->text(), QStringLiteral("8:22"));
  EXPECT_EQ(window.Sunset->text(), QStringLiteral("16:25"));
  EXPECT_EQ(window.NoticeHeading->text(), QStringLiteral("Achtung (15:00:00):"));
  // The notice sets the chosen day's sunset against the present time of day: the clock still
  // stands in June, yet December's 16:25 less 15:00 gives 1:25 h. Being a warning, it also plays
  // wave 3.
  EXPECT_EQ(window.NoticeText->text(), QString::fromUtf8("Einbruch der Dämmerung in ca. 1:25 h!"));
  EXPECT_EQ(main_.waves, QList<int>{3});
  // The separator is a program-wide setting, so a calculation that left it changed would alter how
  // numbers are written elsewhere.
  EXPECT_EQ(FormatSettings::DecimalSeparator(), QLatin1Char(','));
}

TEST_F(SunCalculatorTest, PolarDayLeavesTheTextsAndAtShowTheMoonToo) {
  // Must be stored before the window opens, because the place is read from "SunSet" on the way to
  // the first calculation.
  StoreSunSet(QStringLiteral("80;0;9"));
  TFSun window;
  // A marker no calculation would produce: if it survives, the label was left alone and not merely
  // written with an empty text.
  window.Sunrise->setText(QStringLiteral("-"));
  window.FormShow();
  EXPECT_EQ(window.Sunrise->text(), QStringLiteral("-"));
  EXPECT_TRUE(window.Sunset->text().isEmpty());
  EXPECT_TRUE(window.NoticeText->text().isEmpty());
  EXPECT_TRUE(window.MoonFraction->text().isEmpty());
  // This is the label's initial word, not a result: for the same date a completed calculation
  // gives "zunehmend", as the Frankfurt window shows.
  EXPECT_EQ(window.MoonPhase->text(), QStringLiteral("Neumond"));
  for (const QString& text : {window.Sunrise->text(), window.Sunset->text(), window.NoticeText->text()})
    EXPECT_FALSE(text.contains(QStringLiteral("nan"), Qt::CaseInsensitive));

  window.FlatButton1Click();  // the moon does not depend on the place
  EXPECT_EQ(window.Sunrise->text(), QStringLiteral("-"));
  EXPECT_FALSE(window.MoonFraction->text().isEmpty());
}

TEST_F(SunCalculatorTest, MoonWordsOfEachClass) {
  struct Case {
    QDate date;
    const char* word;
  };
  const Case cases[] = {
      {QDate(2023, 6, 18), "Neumond"},    // c = 1
      {QDate(2023, 6, 26), "zunehmend"},  // c = 28
      {QDate(2023, 7, 3), "Vollmond"},    // c = 52
      {QDate(2023, 7, 10), "abnehmend"},  // c = 76
      {QDate(1999, 6, 1), "Neumond"},     // k below 0
  };
  // One window serves all dates, so each pass also shows that the word and the picture's date
  // replace those of the date before.
  TFSun window;
  window.FormShow();
  for (const Case& c : cases) {
    window.DateEdit1->setDate(c.date);
    window.ComputeMoonPhase();
    EXPECT_EQ(window.MoonPhase->text(), QString::fromLatin1(c.word)) << c.date.toString().toStdString();
    EXPECT_EQ(window.Moon1->Date(), c.date);
  }
  // Reads what the last case, 1 June 1999, left in the window, so a case added after it would
  // break this line. A negative fraction is shown with its sign and still falls in the class
  // "Neumond".
  EXPECT_TRUE(window.MoonFraction->text().startsWith(QStringLiteral("-0,6")));
  // The fraction becomes a rounded percentage first, a half going to the even number: 10.5 gives
  // 10, still "Neumond", while 11.5 gives 12, "zunehmend". At the upper end 98 is "Neumond" again,
  // because the cycle closes.
  EXPECT_EQ(MoonPhaseWord(0.105), QStringLiteral("Neumond"));  // 10.5 rounds to 10
  EXPECT_EQ(MoonPhaseWord(0.115), QStringLiteral("zunehmend"));
  EXPECT_EQ(MoonPhaseWord(0.98), QStringLiteral("Neumond"));
}

TEST_F(SunCalculatorTest, MoonPictureShowsTheLitSide) {
  // The outer points lie close to the rim of the disc, where even a narrow crescent reaches. The
  // centre is compared only for full and new moon, since at the phases between it may lie on
  // either side of the shadow line.
  const QPoint centre(16, 16), left(3, 16), right(28, 16);
  const QImage full = MoonPictureOfDate(QDate(2023, 7, 3));
  EXPECT_EQ(full.pixel(centre), kMoonLitRgb);
  EXPECT_EQ(full.pixel(left), kMoonLitRgb);
  const QImage fresh = MoonPictureOfDate(QDate(2023, 6, 18));
  EXPECT_EQ(fresh.pixel(centre), kMoonDarkRgb);
  EXPECT_EQ(fresh.pixel(right), kMoonDarkRgb);
  // Five days after the new moon of 18 June the right side is lit; ten days after the full moon of
  // 3 July only the left still is.
  const QImage waxing = MoonPictureOfDate(QDate(2023, 6, 23));
  EXPECT_EQ(waxing.pixel(right), kMoonLitRgb);
  EXPECT_EQ(waxing.pixel(left), kMoonDarkRgb);
  const QImage waning = MoonPictureOfDate(QDate(2023, 7, 13));
  EXPECT_EQ(waning.pixel(left), kMoonLitRgb);
  EXPECT_EQ(waning.pixel(right), kMoonDarkRgb);
  EXPECT_EQ(qAlpha(full.pixel(0, 0)), 0);  // outside the disc
}

// Each block closes and destroys its window before the store is read or the next one opens, so
// values can pass from one to the next only through "SunSet".
TEST_F(SunCalculatorTest, PlaceAndZoneAreKeptInSunSet) {
  {
    TFSun window;
    window.FormShow();
    EXPECT_EQ(window.Latitude->text(), kFrankfurtLat);
    window.Latitude->setText(QStringLiteral("48,1351"));
    window.Longitude->setText(QStringLiteral("11,582"));
    window.ZoneBox->setCurrentIndex(8);  // "+2"
    // Closing with the abort result saves as well. The fields are joined by semicolons, which
    // leaves the decimal comma free, and the third is the position in the zone list, 8, not the
    // hours, 2.
    window.done(TFSun::ResultAbort);
  }
  EXPECT_EQ(StoredSunSet(), QStringLiteral("48,1351;11,582;8"));
  {
    TFSun window;
    window.FormShow();
    EXPECT_EQ(window.Latitude->text(), QStringLiteral("48,1351"));
    EXPECT_EQ(window.Longitude->text(), QStringLiteral("11,582"));
    EXPECT_EQ(window.ZoneBox->currentText(), QStringLiteral("+2"));
    // Letters are stored as typed and read as 0 degrees next time.
    window.Latitude->setText(QStringLiteral("Nord"));
    window.done(TFSun::ResultAbort);
  }
  EXPECT_EQ(StoredSunSet(), QStringLiteral("Nord;11,582;8"));
  {
    TFSun window;
    window.FormShow();
    EXPECT_EQ(window.Latitude->text(), QStringLiteral("Nord"));
    // "Nord" counts as latitude 0, and "11,582" is read with its comma as 11.582, so the expected
    // sunset is that of the equator at this longitude in zone +2.
    const SunTimes equator = ComputeSunTimes(0, 11.582, 172, 2);
    EXPECT_EQ(window.Sunset->text(), SunClockText(equator.Sunset));
  }
  // No number, one past the last of the 21 positions (0 to 20), and a negative one: each falls
  // back to "+1".
  for (const char* zone : {"x", "21", "-1"}) {
    StoreSunSet(QStringLiteral("50;8;") + QLatin1String(zone));
    TFSun window;
    window.FormShow();
    EXPECT_EQ(window.ZoneBox->currentText(), QStringLiteral("+1")) << zone;
  }
}

// The latitude goes into the address as typed, without being read as a number: the blank becomes
// %20, while the comma between the two values stays as it is.
TEST_F(SunCalculatorTest, ShiftOnThePlaceButtonOpensTheWebMap) {
  TFSun window;
  window.FormShow();
  window.Latitude->setText(QStringLiteral("50 N"));
  window.MySpeedButton1Click(Qt::ShiftModifier);
  ASSERT_EQ(shell_.encodedUrls.size(), 1);
  EXPECT_TRUE(shell_.encodedUrls[0].endsWith(QStringLiteral("/maps?q=50%20N,8.666667")))
      << shell_.encodedUrls[0].toStdString();
}

// The date field is the program's date edit and the place button its flat
// speed button, as in the distance calculator.
TEST_F(SunCalculatorTest, TheProgramsOwnDateEditAndSpeedButtons) {
  TFSun sun;
  sun.FormShow();
  // Looked up as a plain QWidget and then cast, because findChild matches by Qt's meta-object,
  // which a subclass without its own Q_OBJECT shares with its base; dynamic_cast tests the real
  // C++ class.
  auto* date = dynamic_cast<TDateTimeEdit*>(sun.findChild<QWidget*>(QStringLiteral("DateEdit1")));
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->displayFormat(), QStringLiteral("dd.MM.yyyy"));
  EXPECT_EQ(date->date(), QDate(2023, 6, 21));
  EXPECT_NE(dynamic_cast<TMySpeedButton*>(sun.findChild<QWidget*>(QStringLiteral("MySpeedButton1"))), nullptr);
  TFormDist distance;
  for (const char* name : {"MySpeedButton1", "MySpeedButton2", "MySpeedButton3"}) {
    auto* button = dynamic_cast<TMySpeedButton*>(distance.findChild<QWidget*>(QString::fromLatin1(name)));
    ASSERT_NE(button, nullptr) << name;
    EXPECT_TRUE(button->FlatButton()) << name;
  }
  sun.reject();
}

// A date typed section by section, with Right or with dots between, is the
// date shown and the day the calculation takes.
TEST_F(SunCalculatorTest, ATypedDateIsShownAndComputed) {
  for (const DateTyping& typing : kTypedNovemberFifth2002) {
    SCOPED_TRACE(typing.Name);
    TFSun sun;
    sun.FormShow();
    sun.show();
    auto* date = dynamic_cast<TDateTimeEdit*>(sun.findChild<QWidget*>(QStringLiteral("DateEdit1")));
    ASSERT_NE(date, nullptr);
    // Day, month and year all differ from the date to be typed, so a section the typing failed to
    // reach shows up in the text.
    date->setDate(QDate(2009, 5, 21));
    ClickIntoTheDay(date);
    typing.Type(date);
    EXPECT_EQ(DateTextBox(date)->text(), QStringLiteral("05.11.2002"));
    EXPECT_EQ(date->date(), QDate(2002, 11, 5));
    QTest::mouseClick(sun.FlatButton1, Qt::LeftButton);
    int zone = 0;
    ASSERT_TRUE(TryStrToInt(sun.ZoneBox->currentText(), zone));
    // The expected times are built from the window's own place and zone texts, so the test holds
    // for whatever default place is shown. With the clock in 2023 the day number lies far below
    // zero, at -7361.
    const SunTimes november = ComputeSunTimes(ReadDegrees(sun.Latitude->text()), ReadDegrees(sun.Longitude->text()),
                                              DayOfCurrentYear(QDate(2002, 11, 5)), zone);
    ASSERT_TRUE(november.Defined);
    EXPECT_EQ(sun.Sunrise->text(), SunClockText(november.Sunrise));
    EXPECT_EQ(sun.Sunset->text(), SunClockText(november.Sunset));
    sun.reject();
  }
}

}  // namespace
