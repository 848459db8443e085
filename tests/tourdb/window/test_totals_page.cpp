// The totals page: the texts of its boxes, the gauges, "Ändern", and the
// maintenance of record sets through the page of the shown window.

#include "platform/binary_codec.h"
#include "support/record_set_fixture.h"
#include "tourdb/frame/totals_format.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/window/temperature_gauge.h"
#include "tourdb/window/totals_page.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

// Totals of four tours, laid over the initial ones. AvgSpeedSum and AvgHeartRateSum hold sums over
// the tours, not averages: 82.0 stands for 20.5 a tour and 523 for 130 with 3 left over. The
// duration is 7 characters long on purpose, so that the padding to "05:06:07" gets exercised.
TTotType SomeTotals() {
  TTotType t = InitialRecordSetTotals();
  t.TourCount = 4;
  t.TotalDistance = 123.456;
  t.TotalDuration = QStringLiteral("5:06:07");
  t.AvgSpeedSum = 82.0;
  t.MaxSpeed = 55.5;
  t.AvgHeartRateSum = 523;
  t.PeakHeartRate = 181;
  t.TotalAscent = 2400;
  t.TotalDescent = 2350;
  t.MaxAltitude = 1850;
  t.MinAltitude = 210;
  t.MinTemperature = -3.5;
  t.MaxTemperature = 28.25;
  return t;
}

// The box texts come from the sums divided by TourCount: 82.0 / 4 gives "20,50", and 523 / 4 gives
// "130" because the heart rate divides as an integer and drops the remainder. Real numbers appear
// with a comma and two decimals, so 123.456 reads "123,46".
TEST(TotalsFormat, BoxesShowTheTotals) {
  const TotalsBoxTexts b = TotalsTextsFor(SomeTotals());
  EXPECT_EQ(b.Label40, QStringLiteral("4"));
  EXPECT_EQ(b.Edit2, QStringLiteral("123,46"));
  EXPECT_EQ(b.Edit3, QStringLiteral("05:06:07"));  // 7 characters get a leading 0
  EXPECT_EQ(b.Edit4, QStringLiteral("20,50"));
  EXPECT_EQ(b.Edit5, QStringLiteral("55,50"));
  EXPECT_EQ(b.Edit6, QStringLiteral("2400"));
  EXPECT_EQ(b.Edit7, QStringLiteral("2350"));
  EXPECT_EQ(b.Edit8, QStringLiteral("1850"));
  EXPECT_EQ(b.Edit27, QStringLiteral("210"));
  EXPECT_EQ(b.Edit9, QStringLiteral("130"));  // 523 div 4
  EXPECT_EQ(b.Edit10, QStringLiteral("181"));
  EXPECT_EQ(b.Edit11, QStringLiteral("-3,50"));
  EXPECT_EQ(b.Edit13, QStringLiteral("28,25"));
}

// An altitude of 9999, a minimum of 90 degrees and a maximum of -40 mean that no tour gave a
// value. The boxes turn these marks into zeros, so the text alone cannot tell a missing value from
// a measured 0.
TEST(TotalsFormat, MissingValuesAndTheEmptySet) {
  TTotType t = SomeTotals();
  t.TotalDuration = QStringLiteral("105:06:07");  // more than 7 characters stay
  t.MinAltitude = 9999;
  t.MinTemperature = 90.0;
  t.MaxTemperature = -40.0;
  const TotalsBoxTexts b = TotalsTextsFor(t);
  EXPECT_EQ(b.Edit3, QStringLiteral("105:06:07"));
  EXPECT_EQ(b.Edit27, QStringLiteral("0"));
  EXPECT_EQ(b.Edit11, QStringLiteral("0,00"));
  EXPECT_EQ(b.Edit13, QStringLiteral("0,00"));

  // With a tour count of zero the count box reads "0/0" and the twelve others stay empty instead
  // of showing zeros.
  const TotalsBoxTexts empty = TotalsTextsFor(InitialRecordSetTotals());
  EXPECT_EQ(empty.Label40, QStringLiteral("0/0"));
  for (const QString* box : {&empty.Edit2, &empty.Edit3, &empty.Edit4, &empty.Edit5, &empty.Edit6, &empty.Edit7,
                             &empty.Edit8, &empty.Edit27, &empty.Edit9, &empty.Edit10, &empty.Edit11, &empty.Edit13})
    EXPECT_TRUE(box->isEmpty());
}

// GaugeValue reads a text with a decimal comma, rounds it to the nearest whole number and then
// limits it to the range. "-7,6" becomes -8, not the -7 that truncation would give, and "25,5"
// ends at 20 on a scale of -20 to 20. A text that is no number, the empty one included, gives 0.
TEST(TotalsFormat, GaugesAreClamped) {
  const struct {
    const char* Text;
    int Min, Max, Value;
  } cases[] = {{"12,4", 0, 40, 12},   {"55", 0, 40, 40}, {"-5", 0, 40, 0}, {"-30", -20, 20, -20},
               {"25,5", -20, 20, 20}, {"x", -20, 20, 0}, {"", 0, 40, 0},   {"-7,6", -20, 20, -8}};
  for (const auto& c : cases) EXPECT_EQ(GaugeValue(QString::fromLatin1(c.Text), c.Min, c.Max), c.Value) << c.Text;
}

// The way back from the boxes to the totals: averages are multiplied by the tour count given, so
// 21,5 x 4 is stored as 86.0 and 140 x 4 as 560. A round trip is not free of loss. The distance
// 123.456 returns as the displayed 123.46, and the marks 9999 and 90 return as 0, because the
// boxes showed them as zeros.
TEST(TotalsFormat, ChangeMultipliesTheAveragesAndStoresMissingValuesAsZero) {
  TTotType t = SomeTotals();
  t.MinAltitude = 9999;
  t.MinTemperature = 90.0;
  TotalsBoxTexts boxes = TotalsTextsFor(t);
  boxes.Edit4 = QStringLiteral("21,5");
  boxes.Edit9 = QStringLiteral("140");
  QString error;
  ASSERT_TRUE(TotalsFromTexts(boxes, 4, t, error));
  EXPECT_DOUBLE_EQ(t.AvgSpeedSum, 86.0);
  EXPECT_EQ(t.AvgHeartRateSum, 560);
  EXPECT_EQ(t.TotalDuration, QStringLiteral("05:06:07"));
  EXPECT_DOUBLE_EQ(t.TotalDistance, 123.46);
  EXPECT_EQ(t.MinAltitude, 0);
  EXPECT_DOUBLE_EQ(t.MinTemperature, 0.0);
  EXPECT_DOUBLE_EQ(t.MaxTemperature, 28.25);
  EXPECT_EQ(t.TourCount, 4);

  // Below one tour the values are the sums themselves.
  TTotType single = SomeTotals();
  // The count passed in decides, not the TourCount inside the record, which is still 4 here. With
  // 0 the averages go in unmultiplied; a plain product would have turned them into zeros.
  ASSERT_TRUE(TotalsFromTexts(boxes, 0, single, error));
  EXPECT_DOUBLE_EQ(single.AvgSpeedSum, 21.5);
  EXPECT_EQ(single.AvgHeartRateSum, 140);
}

// A failed conversion must leave the record as it was and name the box by its label. The table
// covers a bad real number, a bad duration, a fraction in the whole-number heart rate box, and an
// empty temperature box, which is refused too and not read as 0.
TEST(TotalsFormat, ABoxThatDoesNotConvertChangesNothing) {
  const TTotType original = SomeTotals();
  const struct {
    // A pointer to member, so that each row can pick the box it spoils.
    QString TotalsBoxTexts::*Field;
    const char* Text;
    const char* Label;
  } cases[] = {{&TotalsBoxTexts::Edit2, "12,x", "Strecke"},
               {&TotalsBoxTexts::Edit3, "5 Stunden", "Dauer"},
               {&TotalsBoxTexts::Edit9, "130,5", "ø-Puls"},
               {&TotalsBoxTexts::Edit13, "", "Max-Temperatur"}};
  for (const auto& c : cases) {
    // The boxes start from good texts in each round, so the one spoilt box is the sole reason for
    // the refusal.
    TotalsBoxTexts boxes = TotalsTextsFor(original);
    boxes.*c.Field = QString::fromUtf8(c.Text);
    TTotType t = original;
    QString error;
    EXPECT_FALSE(TotalsFromTexts(boxes, 4, t, error)) << c.Label;
    // Comparing the encoded headers covers the header's fields in one step, including those
    // converted before the bad box was reached.
    EXPECT_EQ(EncodeRecordSetHeader(t), EncodeRecordSetHeader(original)) << c.Label;
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.Label))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("nichts gespeichert")));
  }
}

// ---- The page -------------------------------------------------------------------------

class TotalsPageTest : public RecordSetFixture {
 protected:
  void SetUp() override {
    RecordSetFixture::SetUp();
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    // The window's settings go to a file in the test's own directory instead of the user's. The
    // path is captured by value because the maker is called long after SetUp has returned.
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    // Kept so that TearDown can put the cursor back, whatever opening a window did to it.
    savedCursor_ = RecordCursor;
  }
  // The cursor and the hooks outlive the test, so they are reset here, before the base fixture is
  // taken down. The show hook in particular refers to an argument of OpenTotals that no longer
  // exists by now.
  void TearDown() override {
    RecordCursor = savedCursor_;
    TFormTourenDaten::SetShowHook(nullptr);
    SetTourDbSettingsMaker(nullptr);
    SetTotalsReportShower(nullptr);
    RecordSetFixture::TearDown();
  }

  // Opens the window on the totals page and runs the check while the window is shown. The hook has
  // to be set before ShowModal, which hands it the window; the modal result comes back to the
  // caller. Step 0 opens as the menu command does, another value as that step of the advisor. Both
  // lookups are dereferenced directly, so the step has to be one that has an opening. The hook
  // holds the check by reference and is good for the length of this call.
  int OpenTotals(const std::function<void(TFormTourenDaten&, TTotalsPage&)>& check, quint8 advisorStep = 0) {
    TFormTourenDaten::SetShowHook([&check](TFormTourenDaten& window) {
      auto* page = dynamic_cast<TTotalsPage*>(window.Page(TourDbPage::TotalDaten));
      // A failed ASSERT leaves just this lambda: the check is skipped, but ShowModal and
      // OpenTotals go on.
      ASSERT_NE(page, nullptr);
      check(window, *page);
    });
    TFormTourenDaten window;
    window.ApplyOpening(advisorStep ? *OpeningForAdvisorStep(advisorStep)
                                    : *OpeningForCommand(QStringLiteral("Gesamtdaten1Click")));
    return window.ShowModal();
  }

  // Finds a box by its object name. The name has to exist on the page, since the result is used
  // without a test for null.
  static QString Text(TTotalsPage& page, const char* name) {
    return page.findChild<QLineEdit*>(QLatin1String(name))->text();
  }

  qint32 savedCursor_ = -1;

  // The raw bytes of the index, so that comparisons also pin the order of the names and the CR LF
  // line ends.
  QByteArray IndexBytes() const { return ReadBytes(Options.BaseFolder + Options.IndexFileName); }
};

// The totals are added up from the two tours: 10 + 20 km gives "30,00" and 1:00:00 + 2:30:00 gives
// "03:30:00". Afterwards the temperature boxes are changed to see the gauges follow.
TEST_F(TotalsPageTest, ShowsTheTotalsOfTheCurrentSet) {
  WriteSet({Tour("A.kvq", 10.0, "01:00:00"), Tour("B.kvq", 20.0, "02:30:00")});
  WriteIndex({"Touren.dat"});
  OpenTotals([](TFormTourenDaten&, TTotalsPage& page) {
    EXPECT_EQ(page.Label40->text(), QStringLiteral("2"));
    EXPECT_EQ(Text(page, "Edit2"), QStringLiteral("30,00"));
    EXPECT_EQ(Text(page, "Edit3"), QStringLiteral("03:30:00"));
    EXPECT_EQ(Text(page, "Edit4"), QStringLiteral("20,50"));
    EXPECT_EQ(Text(page, "Edit27"), QStringLiteral("0"));     // 9999: no value
    EXPECT_EQ(Text(page, "Edit11"), QStringLiteral("0,00"));  // 90: no value
    // Button3 is the repair button. It is enabled while there is a current set and disabled once
    // the last one has been deleted.
    EXPECT_TRUE(page.Button3->isEnabled());
    // The gauges follow their boxes, clamped.
    page.findChild<QLineEdit*>(QStringLiteral("Edit13"))->setText(QStringLiteral("50"));
    // Edit13 drives CMeter, whose scale ends at 40, so 50 stops there.
    EXPECT_EQ(page.CMeter->value(), 40);
    page.findChild<QLineEdit*>(QStringLiteral("Edit11"))->setText(QStringLiteral("-8,2"));
    EXPECT_EQ(page.GnouMeter1->value(), -8);
    page.findChild<QLineEdit*>(QStringLiteral("Edit11"))->setText(QStringLiteral("kalt"));
    // A text that is no number puts the gauge at 0, as GaugeValue does, instead of leaving the
    // earlier -8.
    EXPECT_EQ(page.GnouMeter1->value(), 0);
  });
}

// At rest the page shows no progress: the temperatures stand on
// thermometers filled in their colour up to the value, not on progress bars.
TEST_F(TotalsPageTest, TheTemperaturesStandOnThermometersAndNoProgressShowsAtRest) {
  WriteSet({Tour("A.kvq", 10.0, "01:00:00")});
  WriteIndex({"Touren.dat"});
  OpenTotals([](TFormTourenDaten& window, TTotalsPage& page) {
    // Bars on hidden pages do not count, hence isVisibleTo. The comparison is "at most the
    // minimum" because a fresh or reset QProgressBar has a value one below its minimum.
    for (QProgressBar* bar : window.findChildren<QProgressBar*>()) {
      if (bar->isVisibleTo(&window))
        EXPECT_LE(bar->value(), bar->minimum()) << bar->objectName().toStdString() << " shows progress";
    }
    EXPECT_EQ(page.GnouMeter1->minimum(), -20);
    EXPECT_EQ(page.CMeter->maximum(), 40);
    // Two places on the scale of -20 to 20: -10 lies at (-10 + 20) / 40, a quarter of the tube,
    // and 15 at 35 / 40, seven eighths.
    for (const auto& c : {std::pair{"-10", -10}, std::pair{"15", 15}}) {
      page.findChild<QLineEdit*>(QStringLiteral("Edit11"))->setText(QString::fromLatin1(c.first));
      TemperatureGauge& gauge = *page.GnouMeter1;
      ASSERT_EQ(gauge.value(), c.second);
      // Format_RGB32 makes the pixels comparable with qRgb, which has full alpha.
      const QImage shown = gauge.grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QRect tube = gauge.Tube();
      const int row = tube.center().y();
      int blueEnd = -1;
      // Remembers the last blue pixel of the middle row, which is where the filling ends.
      for (int x = tube.left(); x <= tube.right(); ++x)
        if (shown.pixel(x, row) == qRgb(0, 0, 255)) blueEnd = x;
      // Filled up to the value's place on the scale, empty beyond.
      const int expected = tube.left() + tube.width() * (c.second + 20) / 40;
      // Two pixels of tolerance leave room for integer division and for the tube's edge.
      EXPECT_NEAR(blueEnd, expected, 2) << c.first;
      // Neither value reaches the top of the scale, so the right end must not be blue. A tube
      // filled throughout would fail here.
      EXPECT_NE(shown.pixel(tube.right() - 1, row), qRgb(0, 0, 255)) << c.first;
    }
  });
}

// Pixels of the gauge's colour inside the gauge, as the page draws them.
int LiquidPixels(TTotalsPage& page, TemperatureGauge& gauge, QRgb colour) {
  // The whole page is drawn, not the gauge alone, so the gauge's place has to be translated into
  // page coordinates before counting.
  const QImage shown = page.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect area(gauge.mapTo(&page, QPoint(0, 0)), gauge.size());
  int count = 0;
  // The bottom and right of a QRect are its last row and column, so both loops include them.
  // Points outside the image are skipped by valid().
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (shown.valid(x, y) && shown.pixel(x, y) == colour) ++count;
  return count;
}

// A set whose tours have no temperature shows "0,00" in both boxes, but its
// thermometers stay empty: a filled tube would read as a measured 0 degrees.
// A temperature the user types in shows again.
TEST_F(TotalsPageTest, ThermometersWithoutATemperatureShowNone) {
  const QRgb blue = qRgb(0, 0, 255);
  const QRgb red = qRgb(255, 0, 0);
  struct Case {
    const char* name;
    double minimum, maximum;  // of the one tour; 90 and -40: none
    bool shown;
  };
  // The first row carries the marks for no temperature, the second measured ones. Both go through
  // the same checks with the expectation turned round.
  for (const Case c : {Case{"none", 90.0, -40.0, false}, Case{"measured", 4.0, 22.0, true}}) {
    SCOPED_TRACE(c.name);
    TTourRecord tour = Tour("A.kvq", 10.0, "01:00:00");
    tour.MinTemperature = c.minimum;
    tour.MaxTemperature = c.maximum;
    WriteSet({tour});
    WriteIndex({"Touren.dat"});
    OpenTotals([&c, blue, red](TFormTourenDaten&, TTotalsPage& page) {
      // The boxes read like a measured 0 here, so the drawing is what tells the two cases apart.
      if (!c.shown) {
        EXPECT_EQ(Text(page, "Edit11"), QStringLiteral("0,00"));
        EXPECT_EQ(Text(page, "Edit13"), QStringLiteral("0,00"));
      }
      // Comparing "some pixels" with c.shown checks both directions: liquid where there is a
      // temperature, none where there is not.
      EXPECT_EQ(LiquidPixels(page, *page.GnouMeter1, blue) > 0, c.shown);
      EXPECT_EQ(LiquidPixels(page, *page.CMeter, red) > 0, c.shown);

      auto* box = page.findChild<QLineEdit*>(QStringLiteral("Edit11"));
      box->setFocus();
      // Ctrl+A selects the old text so that the typed one replaces it. Real key presses are used
      // because QLineEdit emits textEdited for them, which setText does not do.
      QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(box, QStringLiteral("-5"));
      EXPECT_EQ(box->text(), QStringLiteral("-5"));
      EXPECT_GT(LiquidPixels(page, *page.GnouMeter1, blue), 0);
    });
  }
}

// Goes through "Ändern" three times: answered No, with a box that does not convert, and with good
// values. Until the third time the file has to stay the same byte for byte.
TEST_F(TotalsPageTest, ChangeWritesTheBoxesIntoTheHeader) {
  WriteSet({Tour("A.kvq", 10.0, "01:00:00"), Tour("B.kvq", 20.0, "02:30:00")});
  WriteIndex({"Touren.dat"});
  const QByteArray before = ReadBytes(SetPath());
  OpenTotals([this, before](TFormTourenDaten&, TTotalsPage& page) {
    // No: nothing is written.
    dialogs.answers.enqueue(DialogAnswer::No);
    EXPECT_FALSE(page.BitBtn13Click());
    EXPECT_EQ(ReadBytes(SetPath()), before);
    // A box that does not convert stops before anything is written.
    page.findChild<QLineEdit*>(QStringLiteral("Edit6"))->setText(QStringLiteral("viel"));
    dialogs.answers.enqueue(DialogAnswer::Yes);
    EXPECT_FALSE(page.BitBtn13Click());
    EXPECT_EQ(ReadBytes(SetPath()), before);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    // The message names the box by its label on the page, "Bergauf" for Edit6.
    EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("Bergauf")));

    page.findChild<QLineEdit*>(QStringLiteral("Edit6"))->setText(QStringLiteral("777"));
    page.findChild<QLineEdit*>(QStringLiteral("Edit4"))->setText(QStringLiteral("25,00"));
    dialogs.answers.enqueue(DialogAnswer::Yes);
    EXPECT_TRUE(page.BitBtn13Click());
    EXPECT_EQ(dialogs.questions.last().text,
              QStringLiteral("\rSollen die geänderten Werte wirklich abgespeichert werden?"));
  });
  const QByteArray after = ReadBytes(SetPath());
  // The header is rewritten in place: the file keeps its size, and the 72 bytes at the front are
  // the header. The offsets below are the tour count at 8, the speed sum at 32, the ascent at 48,
  // the lowest altitude at 60 and the lowest temperature at 64.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.mid(72), before.mid(72));  // the tours stay
  EXPECT_EQ(ReadI32(after, 8), 2);
  EXPECT_EQ(ReadI32(after, 48), 777);
  EXPECT_FLOAT_EQ(ReadSingle(after, 32), 50.0f);  // 25 x 2 tours
  EXPECT_EQ(ReadI32(after, 60), 0);               // "0" for 9999 is stored as 0
  EXPECT_FLOAT_EQ(ReadSingle(after, 64), 0.0f);   // "0,00" for 90 is stored as 0
}

// Follows a name through the checks in their order: length, characters, then whether the set
// exists. After the good name the new set is the current one in the options, the window's selector
// and the boxes.
TEST_F(TotalsPageTest, CreatingASetChecksTheNameAndAppendsItToTheIndex) {
  WriteSet({});
  WriteIndex({"Touren.dat"});
  OpenTotals([this](TFormTourenDaten& window, TTotalsPage& page) {
    page.Edit12->setText(QStringLiteral("ab"));
    page.findChild<QPushButton*>(QStringLiteral("BDAnlegen"))->click();
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("\rDateiname muß mindestens 3 Zeichen enthalten!"));
    // Three characters long, so it passes the length check and reaches the one for characters.
    // setText goes past the key filter, as pasting does, which is why the button has to check
    // again.
    page.Edit12->setText(QStringLiteral("a|b"));  // pasted
    page.BDAnlegenClick();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("\rDateiname enthält ungültige Zeichen!"));
    // Both refusals came before the index was touched.
    EXPECT_EQ(IndexBytes(), QByteArray("Touren.dat\r\n"));

    // The key filter drops what a name may not hold.
    page.Edit12->clear();
    page.Edit12->setFocus();
    for (const QChar c : QStringLiteral("Tou/ren_20.24")) {
      // The key code is 0 and the character travels in the event's text, so the filter has to
      // judge the text. The "/" and the "." are dropped and the "_" stays.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(page.Edit12, &press);
    }
    EXPECT_EQ(page.Edit12->text(), QStringLiteral("Touren_2024"));
    page.BDAnlegenClick();
    // The user types the name without an extension; ".dat" is added by the page.
    EXPECT_EQ(Options.RecordSetName, QStringLiteral("Touren_2024.dat"));
    EXPECT_TRUE(page.Edit12->text().isEmpty());
    EXPECT_EQ(window.ComboBox1->currentText(), QStringLiteral("Touren_2024.dat"));
    EXPECT_EQ(page.ComboBox3->count(), 2);
    EXPECT_EQ(page.Label40->text(), QStringLiteral("0/0"));

    // An existing name is refused.
    page.Edit12->setText(QStringLiteral("Touren"));
    page.BDAnlegenClick();
    // "Touren" becomes "Touren.dat" before the comparison, and that name is already in the index.
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("\rDateiname existiert bereits"));
  });
  EXPECT_EQ(IndexBytes(), QByteArray("Touren.dat\r\nTouren_2024.dat\r\n"));
  // A set without tours is just its 72-byte header.
  EXPECT_EQ(ReadBytes(SetPath(QStringLiteral("Touren_2024.dat"))).size(), 72);
}

// Opened through the advisor's first step, the page suggests a name, and creating the set closes
// the window itself with ResultOk. Opened by the menu command, the window stays open after
// creating, as the test above relies on.
TEST_F(TotalsPageTest, TheAdvisorsCreateStepClosesWithOk) {
  WriteIndex({"Touren.dat"});
  WriteSet({});
  const int result = OpenTotals(
      [](TFormTourenDaten&, TTotalsPage& page) {
        EXPECT_EQ(page.Edit12->text(), QStringLiteral("Übungsdaten"));
        page.Edit12->setText(QStringLiteral("Uebungsdaten"));
        page.BDAnlegenClick();
      },
      1);
  EXPECT_EQ(result, TFormTourenDaten::ResultOk);
  EXPECT_TRUE(QFile::exists(SetPath(QStringLiteral("Uebungsdaten.dat"))));
}

// The page's "&OK" is the tour page's: the window closes with OK as it
// does from there.
TEST_F(TotalsPageTest, OkClosesTheWindowAsTheTourPagesOkDoes) {
  WriteSet({Tour("A.kvq", 10.0, "01:00:00")});
  WriteIndex({"Touren.dat"});
  int tourPageOks = 0;
  const int result = OpenTotals([&tourPageOks](TFormTourenDaten& window, TTotalsPage& page) {
    auto* ok = page.findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(ok->isVisibleTo(&window));
    QWidget* tourPage = window.Page(TourDbPage::Tourendaten);
    ASSERT_NE(tourPage, nullptr);
    auto* tourOk = tourPage->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    ASSERT_NE(tourOk, nullptr);
    // Counts clicks on the tour page's own button. The count of one shows that the totals page
    // passes its OK on to that button instead of closing the window by a way of its own. The
    // counter lives outside the window, so it can be read after the window has closed.
    QObject::connect(tourOk, &QPushButton::clicked, [&tourPageOks] { ++tourPageOks; });
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
  });
  EXPECT_EQ(result, TFormTourenDaten::ResultOk);
  EXPECT_EQ(tourPageOks, 1);
}

// The index starts out unsorted and the set to be deleted is the current one. Deleting it
// therefore has to rewrite the index in sorted order and choose a new current set, the first name
// left.
TEST_F(TotalsPageTest, DeletingASetRewritesTheIndexSortedAndTakesTheFirst) {
  for (const char* name : {"C.dat", "A.dat", "B.dat"}) WriteSet({Tour("X.kvq", 1, "01:00:00")}, QLatin1String(name));
  WriteIndex({"C.dat", "A.dat", "B.dat"});
  Options.RecordSetName = QStringLiteral("B.dat");
  OpenTotals([this](TFormTourenDaten& window, TTotalsPage& page) {
    // Nothing chosen.
    page.ComboBox3->setCurrentIndex(-1);
    // Without a choice there is a message and no question, so no answer is queued.
    page.BDDeleteClick();
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("\rKeine Datensatzdatei gewählt."));
    // Asked, answered No: nothing goes.
    page.ComboBox3->setCurrentText(QStringLiteral("B.dat"));
    dialogs.answers.enqueue(DialogAnswer::No);
    page.BDDeleteClick();
    EXPECT_TRUE(QFile::exists(SetPath(QStringLiteral("B.dat"))));
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.BDDeleteClick();
    EXPECT_TRUE(
        dialogs.questions.last().text.startsWith(QStringLiteral("\rAchtung: Wenn Sie eine Datensatzdatei löschen")));
    EXPECT_EQ(Options.RecordSetName, QStringLiteral("A.dat"));
    EXPECT_EQ(window.ComboBox1->currentText(), QStringLiteral("A.dat"));
    EXPECT_EQ(page.ComboBox3->count(), 2);
    // The choice is cleared after deleting, so another press cannot remove a second set without a
    // new selection.
    EXPECT_EQ(page.ComboBox3->currentIndex(), -1);
    EXPECT_EQ(page.Label40->text(), QStringLiteral("1"));
  });
  EXPECT_FALSE(QFile::exists(SetPath(QStringLiteral("B.dat"))));
  EXPECT_EQ(IndexBytes(), QByteArray("A.dat\r\nC.dat\r\n"));
}

// When the last set goes, the index file goes with it instead of staying behind empty. The page
// falls back to the look of an empty set, "0/0" and blank boxes, and no set is current.
TEST_F(TotalsPageTest, DeletingTheLastSetRemovesTheIndex) {
  WriteSet({Tour("X.kvq", 1, "01:00:00")});
  WriteIndex({"Touren.dat"});
  OpenTotals([this](TFormTourenDaten&, TTotalsPage& page) {
    EXPECT_EQ(page.Label40->text(), QStringLiteral("1"));
    page.ComboBox3->setCurrentText(QStringLiteral("Touren.dat"));
    dialogs.answers.enqueue(DialogAnswer::Yes);
    page.BDDeleteClick();
    EXPECT_EQ(page.Label40->text(), QStringLiteral("0/0"));
    EXPECT_TRUE(Text(page, "Edit2").isEmpty());
    EXPECT_TRUE(Options.RecordSetName.isEmpty());
    EXPECT_FALSE(page.Button3->isEnabled());
  });
  EXPECT_FALSE(QFile::exists(Options.BaseFolder + Options.IndexFileName));
  EXPECT_FALSE(QFile::exists(SetPath()));
}

TEST_F(TotalsPageTest, ChoosingASetInTheSelectorMakesItCurrent) {
  WriteSet({Tour("X.kvq", 1, "01:00:00")});
  WriteSet({Tour("Y.kvq", 2, "01:00:00"), Tour("Z.kvq", 3, "01:00:00")}, QStringLiteral("Berge.dat"));
  WriteIndex({"Touren.dat", "Berge.dat"});
  OpenTotals([](TFormTourenDaten& window, TTotalsPage& page) {
    EXPECT_EQ(page.Label40->text(), QStringLiteral("1"));
    window.ComboBox1->setCurrentIndex(window.ComboBox1->findText(QStringLiteral("Berge.dat")));
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so the test
    // sends the signal itself.
    emit window.ComboBox1->activated(window.ComboBox1->currentIndex());
    EXPECT_EQ(Options.RecordSetName, QStringLiteral("Berge.dat"));
    EXPECT_EQ(page.Label40->text(), QStringLiteral("2"));
    // 2 + 3 km, the two tours of the newly chosen set.
    EXPECT_EQ(Text(page, "Edit2"), QStringLiteral("5,00"));
  });
}

TEST_F(TotalsPageTest, RepairAsksWithTheSetsNameAndReportGoesToItsHook) {
  WriteSet({Tour("X.kvq", 1, "01:00:00")});
  WriteIndex({"Touren.dat"});
  QHash<QString, QString> labels;
  // Stands in for the report: the labels are copied out by name, so the texts can be checked after
  // the window has closed.
  SetTotalsReportShower([&labels](const QHash<QString, QString>& l) { labels = l; });
  OpenTotals([this](TFormTourenDaten&, TTotalsPage& page) {
    // No ends the repair at its question, so the set reaches the report below as it was written.
    dialogs.answers.enqueue(DialogAnswer::No);
    page.Button3->click();
    ASSERT_FALSE(dialogs.questions.isEmpty());
    // The question shows the set's name in capitals, while the report's label further down keeps
    // it as written.
    EXPECT_TRUE(dialogs.questions.last().text.endsWith(
        QStringLiteral("Wollen Sie die aktuelle Tourendatensatzdatei 'TOUREN.DAT' wirklich reparieren?")));
    page.findChild<QPushButton*>(QStringLiteral("BitBtn22"))->click();
  });
  EXPECT_EQ(labels.value(QStringLiteral("QRLabel3")), QStringLiteral("Touren.dat"));
  EXPECT_EQ(labels.value(QStringLiteral("QRLabel5")), QStringLiteral("1"));
  EXPECT_EQ(labels.value(QStringLiteral("QRLabel23")), QStringLiteral("1,00 km"));
  EXPECT_EQ(labels.value(QStringLiteral("QRLabel33")), QStringLiteral("0,00 °C"));
}

}  // namespace
