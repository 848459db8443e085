/*
 * Checks the entry page of a tour, first the plain rules for links, clock times and speeds, then
 * the page working on a recording. The fixture fills the shared recording with five samples over
 * 1:30:00, builds the page from it, fills it and activates it, in that order. The tests then
 * change boxes, leave them or press OK, and look at the boxes, the recording and the dialogs,
 * whose answers are queued beforehand. Options, RecordingInfo, Recording and LastSample are shared
 * with the page, so a test that needs other durations changes them first and builds a new page.
 */
#include "model/make_free.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "support/date_typing.h"
#include "support/record_set_fixture.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/window/tour_entry_page.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// ---- Plain rules -------------------------------------------------------------------------

TEST(TourEntryRules, LinkSplitsOffTheFileSchemeInAnyCase) {
  struct Case {
    const char* link;
    const char* scheme;
    const char* text;
    const char* stored;
  };
  const Case cases[] = {{"file:///home/a/karte.pdf", "file://", "/home/a/karte.pdf", "file:///home/a/karte.pdf"},
                        {"FILE://C:\\Touren\\a.txt", "file://", "C:\\Touren\\a.txt", "file://C:\\Touren\\a.txt"},
                        {"www.example.org", "http://", "www.example.org", "www.example.org"},
                        {"http://example.org/x", "http://", "http://example.org/x", "http://example.org/x"},
                        {"", "http://", "", ""}};
  for (const Case& c : cases) {
    const LinkParts parts = SplitLink(QString::fromLatin1(c.link));
    EXPECT_EQ(parts.Scheme, QString::fromLatin1(c.scheme)) << c.link;
    EXPECT_EQ(parts.Text, QString::fromLatin1(c.text)) << c.link;
    EXPECT_EQ(JoinLink(parts.Scheme, parts.Text), QString::fromLatin1(c.stored)) << c.link;
  }
}

// Going below midnight adds 86399 seconds and not 86400: 600 - 900 = -300 becomes 86099, which is
// 23:54:59. Going past midnight takes off a full day: 85800 + 900 = 86700 becomes 300, which is
// 00:05:00. A result of exactly 0 does not wrap.
TEST(TourEntryRules, ShiftedTimesWrapAsTheProgramAlwaysDid) {
  struct Case {
    const char* time;
    int moveSeconds;  // positive: the start moved later
    const char* result;
  };
  const Case cases[] = {{"00:30:00", -900, "00:15:00"},
                        {"00:10:00", -900, "23:54:59"},  // one second short of a day
                        {"00:15:00", -900, "00:00:00"},
                        {"23:50:00", 900, "00:05:00"},
                        {"10:00:00", 3661, "11:01:01"}};
  for (const Case& c : cases) {
    int t = 0;
    ASSERT_TRUE(TimeTextSeconds(QString::fromLatin1(c.time), t));
    // ShiftTimeOfDay takes the size of the move and its direction apart, hence qAbs and the
    // comparison.
    EXPECT_EQ(TimeOfDayText(ShiftTimeOfDay(t, qAbs(c.moveSeconds), c.moveSeconds > 0)), QString::fromLatin1(c.result))
        << c.time << " " << c.moveSeconds;
  }
}

TEST(TourEntryRules, TimeTextsAndSteps) {
  int seconds = -1;
  EXPECT_TRUE(TimeTextSeconds(QStringLiteral("01:30:00"), seconds));
  EXPECT_EQ(seconds, 5400);
  // Blanks between the colons count as zeros, so an empty time box is a valid 0.
  EXPECT_TRUE(TimeTextSeconds(QStringLiteral("  :  :  "), seconds));
  EXPECT_EQ(seconds, 0);
  // Three parts are required; hours and minutes alone are refused.
  EXPECT_FALSE(TimeTextSeconds(QStringLiteral("1:30"), seconds));
  EXPECT_FALSE(TimeTextSeconds(QStringLiteral("a:b:c"), seconds));
  EXPECT_EQ(SampleTimeStep(3600, 4), 900);
  EXPECT_EQ(SampleTimeStep(100, 3), 33);  // 33.3 + 0.5 truncated
  EXPECT_EQ(SampleTimeStep(101, 2), 51);  // 50.5 + 0.5
  // No steps gives 0 instead of a division by zero, and a duration of 0 gives a speed of 0 in the
  // same way below.
  EXPECT_EQ(SampleTimeStep(100, 0), 0);
  // 5400 s are 1.5 hours, and 30 km in that time make 20 km/h.
  EXPECT_DOUBLE_EQ(AverageSpeedOf(30.0, 5400), 20.0);
  EXPECT_DOUBLE_EQ(AverageSpeedOf(30.0, 0), 0.0);
}

// ---- The page ---------------------------------------------------------------------------------

class TourEntryPageTest : public RecordSetFixture {
 protected:
  // Sets up the recording before the page exists, because FillPage reads it. Several values are
  // chosen for what the page makes of them: the start time lacks its leading 0, and the average
  // temperature of -40 stands for none.
  void SetUp() override {
    RecordSetFixture::SetUp();
    SetRecordSetObserver(nullptr);
    Options.RecordingLoaded = true;
    Options.DataMode = 0;
    Options.DataSourceType = 0;
    Options.TimeAxis = false;
    Options.ProfileFileName = QStringLiteral("Runde.kvq");
    savedLastSample = LastSample;
    THRMGenType& info = *RecordingInfo;
    // Back to the defaults, so that fields not set below carry nothing over from an earlier test.
    info = THRMGenType();
    info.TourName = QStringLiteral("Runde");
    info.Date = QStringLiteral("24.05.2009");
    info.StartTime = QStringLiteral("9:05:00");
    info.Duration = QStringLiteral("01:30:00");
    info.MovingTime = QStringLiteral("00:00:00");
    info.Distance = 0;
    info.AvgSpeed = 0;
    info.MaxHeartRate = 200;
    info.AvgHeartRate = 120;
    info.Level = 6;
    info.Category = 0;
    info.AvgTemperature = -40;
    info.Link = QStringLiteral("file:///daten/karte.pdf");
    // The index of the last sample, not the count: 0 to 4 are five samples with four steps between
    // them.
    LastSample = 4;
    for (int i = 0; i <= 4; ++i) {
      // The clock texts run in steps of ten minutes, 00:10:00 to 00:50:00, while the elapsed
      // seconds run in steps of 1350. The two do not agree, so a test can tell which of them a
      // method worked from.
      Recording->TimeText[i] = QStringLiteral("00:%1:00").arg(10 + i * 10);
      Recording->Seconds[i] = i * 1350;  // 1:30:00 over four steps
      Recording->Distance[i] = 0;
    }
    page.emplace();
    page->FillPage();
    page->ActivatePage();
  }
  // The page goes first, while the recording and the fixture it works with are still in place.
  void TearDown() override {
    page.reset();
    LastSample = savedLastSample;
    RecordSetFixture::TearDown();
  }

  // Sends the focus-out event straight to the box. The handler runs before this returns, and
  // neither a shown page nor real keyboard focus is needed.
  static void Leave(QWidget* box) {
    QFocusEvent event(QEvent::FocusOut);
    QApplication::sendEvent(box, &event);
  }

  // Counts the labels that hold a picture, those for the level and those for the category
  // together.
  int StarsShown() const {
    int shown = 0;
    for (QLabel* image : page->StarImages) shown += image->pixmap().isNull() ? 0 : 1;
    return shown;
  }

  // Optional, so that a test can call emplace again and get a fresh page for a changed recording.
  std::optional<TTourEntryPage> page;
  int savedLastSample = 0;
};

TEST_F(TourEntryPageTest, FillingShowsTheRecordingWithTheProgramsDecimalComma) {
  EXPECT_EQ(page->objectName(), QStringLiteral("Tourendaten"));
  EXPECT_EQ(page->TKomment->text(), QStringLiteral("Runde"));
  EXPECT_EQ(page->TStart->text(), QStringLiteral("09:05:00"));  // the "0" in front
  EXPECT_EQ(page->TLength->text(), QStringLiteral("01:30:00"));
  EXPECT_EQ(page->TDatum->date(), QDate(2009, 5, 24));
  EXPECT_EQ(page->TDist->text(), QStringLiteral("0,00"));
  // A net speed of zero is shown as a plain "0", unlike the distance with its two decimals.
  EXPECT_EQ(page->Edit31->text(), QStringLiteral("0"));
  EXPECT_EQ(page->Edit36->text(), QStringLiteral("n.a."));
  EXPECT_EQ(page->Edit33->text(), QStringLiteral("file://"));
  EXPECT_EQ(page->Edit32->text(), QStringLiteral("/daten/karte.pdf"));
  // LastSample + 1, the number of samples.
  EXPECT_EQ(page->TDatas->text(), QStringLiteral("5 Punkte"));
  EXPECT_EQ(page->TLevel->currentText(), QStringLiteral("6"));
  // The recording's net time is 00:00:00 here, and its box stands on red.
  EXPECT_EQ(page->Edit30->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_TRUE(page->BUebernehm->isEnabled());
}

// "Übernehmen"'s mode menu opens with a separator above its first item; Qt
// would leave a leading separator out.
TEST_F(TourEntryPageTest, TheStoringModeMenuDrawsItsLeadingSeparator) {
  QMenu* menu = page->Popupabfrage1;
  ASSERT_GE(menu->actions().size(), 2);
  QAction* first = menu->actions().first();
  ASSERT_TRUE(first->isSeparator());
  // A separator that QMenu collapses gets no height, so a height above 0 shows that it is really
  // drawn.
  EXPECT_GT(menu->actionGeometry(first).height(), 0);
  EXPECT_GT(menu->actionGeometry(menu->actions().at(1)).top(), menu->actionGeometry(first).top());
}

// The first argument is the level, the second the category, and StarsShown counts the pictures of
// both. For 7 and 2 that makes 5 + 2 = 7, so the count alone would not show the limit; the two
// checks after it do, with the fifth picture set and the sixth empty.
TEST_F(TourEntryPageTest, LevelSixDrawsSixStarsAndLevelZeroNone) {
  EXPECT_EQ(StarsShown(), 6);  // level 6, category 0
  page->ShowTourStars(0, 0);
  EXPECT_EQ(StarsShown(), 0);
  page->ShowTourStars(7, 2);  // more than six: five
  EXPECT_EQ(StarsShown(), 7);
  EXPECT_FALSE(page->StarImages[4]->pixmap().isNull());
  EXPECT_TRUE(page->StarImages[5]->pixmap().isNull());
  page->TKat->setCurrentText(QStringLiteral("3"));
  // Choosing a category goes into the recording at once, without OK.
  EXPECT_EQ(RecordingInfo->Category, 3);
}

// Typing a speed works backwards through the duration: 20 km/h over 1.5 hours gives "30,00".
// Leaving the box also writes the speed into the recording and fills the samples' distances, which
// SetUp had left at 0. Sample 2 lies at 2700 s, so at 15 km.
TEST_F(TourEntryPageTest, LeavingTheSpeedGivesTheDistanceOfTheDuration) {
  page->TAVT->setText(QStringLiteral("20"));
  Leave(page->TAVT);
  EXPECT_EQ(page->TDist->text(), QStringLiteral("30,00"));
  EXPECT_DOUBLE_EQ(RecordingInfo->AvgSpeed, 20.0);
  // The distance series was rebuilt at 20 km/h from the elapsed times.
  EXPECT_NEAR(Recording->Distance[2], 15.0, 0.01);
  EXPECT_NEAR(Recording->Distance[LastSample], 30.0, 0.01);
}

TEST_F(TourEntryPageTest, NetSpeedNeedsADistance) {
  // 0,4 km still counts as no distance, so the net speed box keeps its "0" and the user gets the
  // notice.
  page->TDist->setText(QStringLiteral("0,4"));
  page->Edit30->setText(QStringLiteral("01:00:00"));
  page->RecomputeNetSpeed();
  ASSERT_FALSE(dialogs.questions.isEmpty());
  EXPECT_TRUE(dialogs.questions.last().text.contains(
      QStringLiteral("Diese Funktion kann nur aufgerufen werden, wenn ein Distanzwert zugewiesen ist!")));
  EXPECT_EQ(page->Edit31->text(), QStringLiteral("0"));

  page->TDist->setText(QStringLiteral("25,5"));
  // The same distance over two times: 25,5 km in the net hour are 25,50 km/h, and in the whole 1.5
  // hours 17,00. Both results go into the boxes and the recording.
  page->RecomputeBothSpeeds();
  EXPECT_EQ(page->Edit31->text(), QStringLiteral("25,50"));  // over the net hour
  EXPECT_EQ(page->TAVT->text(), QStringLiteral("17,00"));    // over 1:30:00
  EXPECT_DOUBLE_EQ(RecordingInfo->AvgMovingSpeed, 25.5);
  EXPECT_DOUBLE_EQ(RecordingInfo->AvgSpeed, 17.0);
}

// The new clock times come from the start and the duration in the boxes, and the old texts are
// overwritten. The third sample is 23:30:00 plus 2700 s and wraps to 00:15:00. The average speed
// is worked out along with them: 12 km in 1.5 hours are "8,00".
TEST_F(TourEntryPageTest, GeneratedSampleTimesSpreadTheDuration) {
  page->TDist->setText(QStringLiteral("12"));
  page->TStart->setText(QStringLiteral("23:30:00"));
  dialogs.answers.enqueue(DialogAnswer::Yes);
  ASSERT_TRUE(page->GenerateSampleTimes());
  // 1:30:00 over four steps: 1350 s each, past midnight.
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("23:30:00"));
  EXPECT_EQ(Recording->TimeText[1], QStringLiteral("23:52:30"));
  EXPECT_EQ(Recording->TimeText[2], QStringLiteral("00:15:00"));
  EXPECT_EQ(Recording->TimeText[4], QStringLiteral("01:00:00"));
  EXPECT_EQ(Options.StartSeconds, 23 * 3600 + 30 * 60);
  EXPECT_EQ(page->TAVT->text(), QStringLiteral("8,00"));
}

// With LastSample at 0 there is one sample and no step to spread the duration over. Even after a
// Yes the method returns false and leaves the old time alone.
TEST_F(TourEntryPageTest, GeneratedSampleTimesNeedTwoSamples) {
  LastSample = 0;
  Recording->TimeText[0] = QStringLiteral("08:00:00");
  page->TDist->setText(QStringLiteral("12"));
  dialogs.answers.enqueue(DialogAnswer::Yes);
  EXPECT_FALSE(page->GenerateSampleTimes());
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("08:00:00"));
}

TEST_F(TourEntryPageTest, MovingTheStartEarlierShiftsEverySample) {
  page->TStart->setText(QStringLiteral("00:20:00"));
  // Activating again makes 00:20:00 the start that later changes are measured from. Otherwise the
  // difference would count from the 09:05:00 of SetUp.
  page->ActivatePage();
  page->TStart->setText(QStringLiteral("00:05:00"));
  Leave(page->TStart);
  page->ShiftSampleTimes();
  // The start moved by -900 s. The first sample falls below midnight and wraps one second short,
  // by the same rule as ShiftTimeOfDay; the later ones stay within the day and move by exactly 15
  // minutes.
  EXPECT_EQ(Recording->TimeText[0], QStringLiteral("23:54:59"));  // 00:10:00
  EXPECT_EQ(Recording->TimeText[2], QStringLiteral("00:15:00"));  // 00:30:00
  EXPECT_EQ(Recording->TimeText[4], QStringLiteral("00:35:00"));
}

// A date typed section by section, with Right or with dots between the
// sections, is the date the page shows and OK takes into the recording.
TEST_F(TourEntryPageTest, ATypedDateIsShownAndTakenByOk) {
  // The typing goes through real clicks and keys, so the page has to be shown.
  page->show();
  for (const DateTyping& typing : kTypedNovemberFifth2002) {
    SCOPED_TRACE(typing.Name);
    // A different date before each way of typing, in the box and further down in the recording
    // too, so that the result of the round before cannot pass for this one.
    page->TDatum->setDate(QDate(2009, 5, 21));
    ClickIntoTheDay(page->TDatum);
    typing.Type(page->TDatum);
    EXPECT_EQ(DateTextBox(page->TDatum)->text(), QStringLiteral("05.11.2002"));
    EXPECT_EQ(page->TDatum->date(), QDate(2002, 11, 5));
    RecordingInfo->Date = QStringLiteral("24.05.2009");
    QTest::mouseClick(page->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(RecordingInfo->Date, QStringLiteral("05.11.2002"));
  }
}

// The boxes are checked before any of them is written: with "hoch" in the altitude box even the
// good new name does not reach the recording. The message quotes the text and the box's label.
TEST_F(TourEntryPageTest, TakingThePageStopsAtABoxThatIsNoNumber) {
  page->TKomment->setText(QStringLiteral("Neu"));
  page->TMAXH->setText(QStringLiteral("hoch"));
  EXPECT_FALSE(page->TakeIntoRecording(false));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Runde"));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("\"hoch\" ist im Feld \"Höhe\"")));

  page->TMAXH->setText(QStringLiteral("812"));
  page->Edit36->setText(QStringLiteral("18.5"));  // a point is taken as the comma
  // An empty start is allowed and is stored as midnight.
  page->TStart->clear();
  ASSERT_TRUE(page->TakeIntoRecording(true));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Neu"));
  EXPECT_EQ(RecordingInfo->MaxAltitude, 812);
  EXPECT_FLOAT_EQ(RecordingInfo->AvgTemperature, 18.5f);
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("00:00:00"));
  // Put together again from the scheme box and the text box, giving the link that SetUp stored.
  EXPECT_EQ(RecordingInfo->Link, QStringLiteral("file:///daten/karte.pdf"));
  // "n.a." is the one text among the temperatures here that is no number and still passes; it
  // becomes the -40 that stands for none.
  page->Edit36->setText(QStringLiteral("n.a."));
  ASSERT_TRUE(page->TakeIntoRecording(false));
  EXPECT_FLOAT_EQ(RecordingInfo->AvgTemperature, -40.0f);
}

// The attachment bears the profile's name, "Runde.kmz" for "Runde.kvq", whatever the chosen file
// is called. The old one has to survive until the new one has been copied in full.
TEST_F(TourEntryPageTest, KmzAttachmentIsReplacedOnlyByACompleteCopy) {
  const QString attachment = Options.KmzFolder + QStringLiteral("Runde.kmz");
  QDir().mkpath(Options.KmzFolder);
  WriteBytes(attachment, "alt");
  const QString chosen = dir.path() + QStringLiteral("/neu.kmz");
  WriteBytes(chosen, "neu");

  // A copy that cannot be read keeps the old attachment.
  dialogs.answers.enqueue(DialogAnswer::Yes);
  // This file does not exist, so the copy fails after the user has already said Yes.
  dialogs.files.enqueue(dir.path() + QStringLiteral("/fehlt.kmz"));
  EXPECT_FALSE(page->LinkKmzAttachment());
  EXPECT_EQ(ReadBytes(attachment), QByteArray("alt"));
  EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("bleibt erhalten")));

  dialogs.answers.enqueue(DialogAnswer::Yes);
  dialogs.files.enqueue(chosen);
  EXPECT_TRUE(page->LinkKmzAttachment());
  EXPECT_EQ(ReadBytes(attachment), QByteArray("neu"));
  // The chosen file is copied, not moved.
  EXPECT_EQ(ReadBytes(chosen), QByteArray("neu"));
  // Only the attachment's own name was written in the folder.
  EXPECT_EQ(QDir(Options.KmzFolder).entryList(QDir::Files), QStringList{QStringLiteral("Runde.kmz")});
  // With the attachment in place the page's picture and the main window's map entry become
  // available.
  EXPECT_TRUE(page->imgKMZ->isEnabled());
  EXPECT_TRUE(mainWindow.isEnabled(QStringLiteral("Karte1")));

  // No keeps the link.
  dialogs.answers.enqueue(DialogAnswer::No);
  EXPECT_FALSE(page->LinkKmzAttachment());
}

// A hike of 110 hours: the page shows its duration and net time with all
// their hours (a box of two hour places showed "11:0_:00"), OK writes what it
// shows, and the profile saved and loaded again keeps it; the page shown
// again shows it again. A tour under 100 hours keeps the boxes of two places.
TEST_F(TourEntryPageTest, AHundredAndTenHourHikeIsShownTakenSavedAndReloaded) {
  // In an input mask a "9" is a required digit and a "0" an optional one, and "_" after the
  // semicolon is the blank. The 110-hour row therefore needs a mask with three hour places, and
  // the short row shows that others keep two.
  const struct {
    const char* profile;
    const char* duration;
    const char* moving;
    const char* mask;
  } rows[] = {{"Alpen", "110:00:00", "104:30:00", "990:00:00;_"}, {"Runde", "01:30:00", "01:12:00", "90:00:00;_"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.duration);
    Options.ProfileFolder = dir.path() + QStringLiteral("/kvq/");
    ASSERT_TRUE(QDir().mkpath(Options.ProfileFolder));
    Options.ProfileFileName = QLatin1String(row.profile);
    ProfileSaveMode = 1;
    RecordingInfo->Duration = QLatin1String(row.duration);
    RecordingInfo->MovingTime = QLatin1String(row.moving);
    // The recording's times are set before this, because filling the page is what picks the mask.
    page.emplace();
    page->FillPage();
    page->ActivatePage();
    page->show();
    // displayText shows the blanks of the mask as the user sees them, which text() would leave
    // out. A digit that slipped into the wrong place therefore shows up here.
    EXPECT_EQ(page->TLength->displayText(), QLatin1String(row.duration));
    EXPECT_EQ(page->Edit30->displayText(), QLatin1String(row.moving));
    EXPECT_EQ(page->TLength->inputMask(), QLatin1String(row.mask));
    QTest::mouseClick(page->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(RecordingInfo->Duration, QLatin1String(row.duration));
    EXPECT_EQ(RecordingInfo->MovingTime, QLatin1String(row.moving));

    ASSERT_TRUE(SaveProfileFile());
    // Copied before MakeFree, so that loading does not depend on what that leaves in the options.
    const QString path = Options.ProfilePath;
    MakeFree();
    // Proves that the recording is really empty, so the times checked after loading can have come
    // from nowhere but the file.
    EXPECT_TRUE(RecordingInfo->Duration.isEmpty());
    ASSERT_TRUE(LoadProfileFile(true, false, path));
    EXPECT_EQ(RecordingInfo->Duration, QLatin1String(row.duration));
    EXPECT_EQ(RecordingInfo->MovingTime, QLatin1String(row.moving));
    Options.RecordingLoaded = true;
    page.emplace();
    page->FillPage();
    EXPECT_EQ(page->TLength->displayText(), QLatin1String(row.duration));
    EXPECT_EQ(page->Edit30->displayText(), QLatin1String(row.moving));
    EXPECT_TRUE(dialogs.messages.isEmpty());
  }
}

// Keys typed into the duration boxes of a 110-hour hike: hours typed over
// are taken as shown; a box with a gap among its digits is named and nothing
// is taken from the page.
TEST_F(TourEntryPageTest, DurationsTypedAsAUserTypesThemAreTakenAsShown) {
  RecordingInfo->Duration = QStringLiteral("110:00:00");
  RecordingInfo->MovingTime = QStringLiteral("104:30:00");
  page.emplace();
  page->FillPage();
  page->ActivatePage();
  page->show();
  // A click at the left edge puts the cursor before the first hour place.
  const auto type = [](QLineEdit* box, const QList<int>& keys, const QString& text) {
    // The click gives the box the focus and Home then fixes the cursor at the start, so the keys
    // of each row begin at the first hour place.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(1, box->height() / 2));
    QTest::keyClick(box, Qt::Key_Home);
    for (const int key : keys) QTest::keyClick(box, Qt::Key(key));
    QTest::keyClicks(box, text);
  };
  const struct {
    const char* name;
    bool duration;  // TLength, else Edit30
    QList<int> keys;
    const char* text;
    const char* shown;
    const char* taken;  // the recording's afterwards; empty: refused
  } rows[] = {
      {"duration typed over", true, {}, "125", "125:00:00", "125:00:00"},
      {"net time typed over", false, {}, "099", "099:30:00", "099:30:00"},
      {"net hours cleared", false, {Qt::Key_Delete, Qt::Key_Right, Qt::Key_Delete, Qt::Key_Right, Qt::Key_Delete}, "",
       "___:30:00", ""},
      {"net hours given in the right places", false, {Qt::Key_Right}, "98", "_98:30:00", "98:30:00"},
      {"last hour digit taken back", true, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Backspace}, "",
       "12_:00:00", ""},
      {"the gap filled", true, {Qt::Key_Right, Qt::Key_Right}, "7", "127:00:00", "127:00:00"},
  };
  // The rows build on one another, since the page is not rebuilt. OK looks at both boxes, so a
  // refused row has to be followed by the one that mends its box: "___:30:00" by "_98:30:00", and
  // "12_:00:00" by "127:00:00". A blank in front of the digits is accepted and dropped, giving
  // 98:30:00; a blank after them is a gap and is refused.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QLineEdit* box = row.duration ? page->TLength : page->Edit30;
    type(box, row.keys, QString::fromLatin1(row.text));
    EXPECT_EQ(box->displayText(), QLatin1String(row.shown));
    const QString before = row.duration ? RecordingInfo->Duration : RecordingInfo->MovingTime;
    const QString nameBefore = RecordingInfo->TourName;
    const qsizetype messages = dialogs.messages.size();
    // The tour name serves as a marker. If OK took the page, the recording carries this row's
    // name; if it refused, the name of the row before is still there.
    page->TKomment->setText(QString::fromLatin1(row.name));
    QTest::mouseClick(page->BitBtn1, Qt::LeftButton);
    const QString after = row.duration ? RecordingInfo->Duration : RecordingInfo->MovingTime;
    // An empty text in the table means that OK has to refuse.
    if (*row.taken) {
      EXPECT_EQ(after, QLatin1String(row.taken));
      EXPECT_EQ(RecordingInfo->TourName, QLatin1String(row.name));
      EXPECT_EQ(dialogs.messages.size(), messages);
    } else {
      EXPECT_EQ(after, before);
      EXPECT_EQ(RecordingInfo->TourName, nameBefore);
      // One message more, not one for each box, and it names the box at fault by its label.
      ASSERT_EQ(dialogs.messages.size(), messages + 1);
      EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("keine vollständige Zeitangabe")));
      EXPECT_TRUE(dialogs.messages.last().text.contains(row.duration ? QStringLiteral("\"Dauer\"")
                                                                     : QStringLiteral("\"Netto-Fahrzeit\"")));
    }
  }
}

TEST_F(TourEntryPageTest, LeavingTheLinkSplitsAFileLink) {
  page->Edit33->setText(QStringLiteral("http://"));
  page->Edit32->setText(QStringLiteral("FILE:///tmp/x.txt"));
  Leave(page->Edit32);
  EXPECT_EQ(page->Edit33->text(), QStringLiteral("file://"));
  EXPECT_EQ(page->Edit32->text(), QStringLiteral("/tmp/x.txt"));
}

}  // namespace
