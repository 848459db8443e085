// The HAC raw-data window on hand-made memory images: the sorted and shaded
// list, the summary, the parameters, the extraction into the loaded
// recording, the save question, append and merge (also one whose extraction
// fails), saving the raw file, docking in the main window and closing.

#include "formats/memory_image.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/rawdata/form_hac_ro.h"
#include "mainwindow/rawdata/raw_data_commands.h"
#include "mainwindow/rawdata/raw_data_import.h"
#include "support/raw_data_window_test.h"
#include "support/test_files.h"

#include "formats/memory_image_fixtures.h"

#include <gtest/gtest.h>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QPixmap>
#include <QScrollArea>
#include <QTableWidget>
#include <QTreeWidget>

using namespace ciclo_fixture;

namespace {

// Three HAC4 tours: 31.12. 10:00 (the year before), 01.01. 09:00 and 01.01.
// 08:30 (mode 0x17).
TextImage ThreeTours(int model = 0xB735) {
  TextImage image;
  SetHac4Header(image, model);
  AddTextTour(image, TourLayout{.Header = 20});
  AddTextTour(image, TourLayout{.Header = 40, .Hour = 9, .Month = 1, .Day = 1});
  AddTextTour(image, TourLayout{.Header = 60, .Mode = 0x17, .Hour = 8, .Minute = 30, .Month = 1, .Day = 1});
  return image;
}

class HacRawDataWindow : public RawDataWindowTest {
 protected:
  void SetUp() override {
    RawDataWindowTest::SetUp();
    raw_ = Path(QStringLiteral("memory.dat"));
    ASSERT_TRUE(WriteImage(raw_, ThreeTours().Bytes()));
  }
  void TearDown() override {
    // The window is reached through a function and not owned by the fixture, so it would outlive
    // the test. It has to be closed while the fakes of the base class are still there, because
    // closing can also end a waiting append.
    if (TFormHacRo* window = FormHacRo()) window->Close();
    // Left set, the flag would make the next window opened compare the device date with the clock
    // and add a message that its test does not expect.
    HacDeviceDateCheckPending() = false;
    RawDataWindowTest::TearDown();
  }

  // A window filled from a scan of the file.
  TFormHacRo* Open(const QString& file) {
    std::unique_ptr<TCicloDirekt> decoder = CreateCicloDecoderForClass(ProbeCicloRawFile(file));
    decoder->FileName = file;
    const int status = decoder->ScanTours();
    EXPECT_TRUE(status == CicloStatus::Ok || status == CicloStatus::BadChecksum) << status;
    // An open window is reused, so a second Open in one test refills the first one. A new window
    // is not stored here; later calls find it through FormHacRo().
    auto* window = FormHacRo() ? FormHacRo() : new TFormHacRo();
    window->resize(600, 400);
    // The decoder dies when Open returns, so the window can use it during this call alone. An
    // extraction goes back to the file, which is why a test can change the file behind an open
    // list.
    window->LoadRawData(file, *decoder);
    return window;
  }
  static QStringList Keys(const TFormHacRo& window) {
    QStringList keys;
    // Entry 7 holds start and end of the tour in the image and so tells rows apart whatever their
    // order. value() gives an empty text for a row that is too short instead of running past its
    // end.
    for (const RawTourRow& row : window.Rows()) keys << row.SubItems.value(7);
    return keys;
  }
  static QString LabelText(const TFormHacRo& window, int n) { return window.Labels[static_cast<size_t>(n)]->text(); }

  QString raw_;
};

TEST_F(HacRawDataWindow, ListInDateOrderShadedFromTheFirstRow) {
  TFormHacRo* window = Open(raw_);
  EXPECT_EQ(window->windowTitle(), raw_);
  EXPECT_EQ(window->Kind, CicloKind::Hac4);
  // Stored as 31.12. 10:00, 01.01. 09:00, 01.01. 08:30, the tours are listed by date and then by
  // time, so the last one stored moves to the middle.
  EXPECT_EQ(Keys(*window), QStringList({"805/1245", "2405/2845", "1605/2045"}));
  QStringList captions, images;
  for (const RawTourRow& row : window->Rows()) {
    captions << row.Caption;
    images << QString::number(row.Image);
  }
  EXPECT_EQ(captions, QStringList({"  1", "  2", "  3"}));
  // The picture follows the mode: the tour with mode 0x17 shows 45, the two with the default mode
  // show 7.
  EXPECT_EQ(images, QStringList({"7", "45", "7"}));
  ASSERT_EQ(window->ListView1->topLevelItemCount(), 3);
  const QTreeWidgetItem* first = window->ListView1->topLevelItem(0);
  EXPECT_EQ(first->text(1), QStringLiteral("31.12.2007"));
  EXPECT_EQ(first->text(2), QStringLiteral("10:00"));
  EXPECT_EQ(first->text(3), QStringLiteral("00:18:45"));
  EXPECT_EQ(first->text(4), QStringLiteral("5,63"));
  EXPECT_EQ(first->text(5), QStringLiteral("200"));
  EXPECT_EQ(first->text(6), QStringLiteral("20"));
  // Shading alternates by position and starts at index 0, so rows 0 and 2 carry it; the Polar
  // window starts with its second row instead.
  EXPECT_EQ(first->background(0).color(), kRawTourShade);
  EXPECT_NE(window->ListView1->topLevelItem(1)->background(0).color(), kRawTourShade);
  EXPECT_EQ(window->ListView1->topLevelItem(2)->background(0).color(), kRawTourShade);

  // "Datum" again reverses; the captions keep their numbers.
  window->ListView1ColumnClick(1);
  // Loading has already sorted by the date column, ascending, so the first click on that heading
  // counts as a repeat and turns the direction.
  EXPECT_EQ(window->SortDirection(), -1);
  EXPECT_EQ(Keys(*window), QStringList({"1605/2045", "2405/2845", "805/1245"}));
  EXPECT_EQ(window->Rows()[0].Caption, QStringLiteral("  3"));
  // "Uhrzeit" sorts by the start time alone.
  window->ListView1ColumnClick(2);
  // A change of column starts ascending again although the last direction was -1: 08:30, 09:00,
  // 10:00, with the dates left out of account.
  EXPECT_EQ(Keys(*window), QStringList({"2405/2845", "1605/2045", "805/1245"}));

  EXPECT_EQ(LabelText(*window, 6), QStringLiteral("HAC4"));
  EXPECT_EQ(LabelText(*window, 7), QStringLiteral("05:30 h"));
  EXPECT_EQ(LabelText(*window, 8), QStringLiteral("0 km"));
}

TEST_F(HacRawDataWindow, Cm414mSummaryAddsBothBikes) {
  TextImage image;
  image.Set(16, 0, 0xB723);
  image.Set(16, 6, 0x0305);
  image.Set(16, 7, 0x2008);
  image.Set(17, 4, 1500);
  image.Set(17, 5, 700);
  image.Set(18, 2, 4321);
  image.Set(18, 3, 321);
  // A riding time is split over two words whose hex digits read as decimal ones: 0x0100 and 0x3000
  // make 01:30:00, 0x0200 and 0x4510 make 02:45:10. Their sum carries over the hour: 04:15:10.
  // Distance and climb are plain sums, 4321 + 321 = 4642 and 1500 + 700 = 2200.
  image.Set(18, 6, 0x0100);
  image.Set(18, 4, 0x3000);
  image.Set(18, 7, 0x0200);
  image.Set(18, 5, 0x4510);
  AddTextTour(image, TourLayout{.Month = 3, .Day = 1});
  const QString file = Path(QStringLiteral("cm.dat"));
  ASSERT_TRUE(WriteImage(file, image.Bytes()));
  TFormHacRo* window = Open(file);
  EXPECT_EQ(window->Kind, CicloKind::Cm414m);
  EXPECT_EQ(LabelText(*window, 6), QStringLiteral("CM414M"));
  EXPECT_EQ(LabelText(*window, 7), QStringLiteral("04:15:10 h"));
  EXPECT_EQ(LabelText(*window, 8), QStringLiteral("4642 km"));
  EXPECT_EQ(LabelText(*window, 9), QStringLiteral("2200 m"));
  EXPECT_EQ(LabelText(*window, 14), QStringLiteral("01:30:00 h"));
  EXPECT_EQ(LabelText(*window, 18), QStringLiteral("02:45:10 h"));
}

TEST_F(HacRawDataWindow, ParametersShowTheB734AltitudeInMetres) {
  const QString file = Path(QStringLiteral("b734.dat"));
  TextImage image = ThreeTours(0xB734);
  // The word 100 has to appear as 305 m: taken as tens of feet it is 1000 ft, and 1000 * 0.3048 =
  // 304.8 is rounded. The words 2155 and 171 are shown unchanged.
  image.Set(16, 3, 100);
  image.Set(16, 1, 2155);
  image.Set(16, 4, 171);
  ASSERT_TRUE(WriteImage(file, image.Bytes()));
  TFormHacRo* window = Open(file);
  window->SelectRow(0);
  window->FlatButton4Click();
  // Open does not show the window, so isVisible() would be false for its children.
  // isVisibleTo(window) asks whether the panel would appear once the window does.
  ASSERT_TRUE(window->Panel2->isVisibleTo(window));
  EXPECT_EQ(window->Offset->text(), QStringLiteral("(805/1245)"));
  const auto cell = [window](int row, int column) {
    const QTableWidgetItem* item = window->StringGrid1->item(row, column);
    return item ? item->text() : QString();
  };
  EXPECT_EQ(cell(0, 1), QStringLiteral("B734"));
  EXPECT_EQ(cell(1, 1), QStringLiteral("02.01.2008"));
  EXPECT_EQ(cell(3, 0), QStringLiteral("Ausgangshöhe:"));
  EXPECT_EQ(cell(3, 1), QStringLiteral("305 m"));
  EXPECT_EQ(cell(4, 1), QStringLiteral("2155 mm"));
  EXPECT_EQ(cell(5, 1), QStringLiteral("171 P/Min"));
  // "&Infos" again hides them.
  window->FlatButton4Click();
  EXPECT_FALSE(window->Panel2->isVisibleTo(window));
}

TEST_F(HacRawDataWindow, ExtractionLoadsTheSelectedTour) {
  TFormHacRo* window = Open(raw_);
  window->SelectRow(0);
  ASSERT_TRUE(window->ExtractSelectedTour());
  EXPECT_TRUE(Options.RecordingLoaded);
  ASSERT_GE(LastSample, 1);
  EXPECT_EQ(ImportLastSample, 57);
  EXPECT_DOUBLE_EQ(Recording->Distance[LastSample], 5.625);
  EXPECT_EQ(Recording->Altitude[0], 200);
  EXPECT_EQ(Recording->Altitude[LastSample], 200);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tour 1"));
  EXPECT_EQ(RecordingInfo->Date, QStringLiteral("31.12.2007"));
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("10:00:00"));
  EXPECT_TRUE(Options.ProfileFileName.endsWith(QStringLiteral(".kvq")));
  EXPECT_TRUE(window_.calls.contains(QStringLiteral("AfterProfileLoaded")));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(HacRawDataWindow, EnterAndADropWithoutARecordingLoadTheTour) {
  TFormHacRo* window = Open(raw_);
  window->SelectRow(2);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(window->ListView1, &enter);
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("09:00:00"));
  // Row 2 is the tour stored second, at 1605. Its name takes the number from the date order of the
  // list, 3, not from the place in memory.
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tour 3"));

  // Without a loaded recording a drop on a picture loads without asking.
  MakeFree();
  Options.RecordingLoaded = false;
  window->SelectRow(1);
  QLabel picture;
  QPixmap pixmap(4, 4);
  pixmap.fill(Qt::white);
  // What makes the label a target is its pixmap; the text label further down has none and is
  // turned away.
  picture.setPixmap(pixmap);
  window->ListView1EndDrag(&picture);
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("08:30:00"));
  // A drop on anything else does nothing.
  MakeFree();
  QLabel text(QStringLiteral("no picture"));
  window->ListView1EndDrag(&text);
  EXPECT_EQ(LastSample, 0);
}

TEST_F(HacRawDataWindow, PlainExtractionAsksBeforeItDropsAModifiedRecording) {
  TFormHacRo* window = Open(raw_);
  window->SelectRow(0);
  LoadBase();
  Options.Modified = true;
  // The fake dialog hands out queued answers. Cancel has to stop the extraction before the old
  // data are freed, otherwise ExpectBaseRecording would find an emptied recording.
  dialogs_.answers.enqueue(DialogAnswer::Cancel);
  EXPECT_FALSE(window->ExtractSelectedTour());
  EXPECT_EQ(dialogs_.questions.size(), 1);
  ExpectBaseRecording();
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
}

TEST_F(HacRawDataWindow, ACorruptTourIsReported) {
  TFormHacRo* window = Open(raw_);
  window->SelectRow(0);
  // The file changed since the listing: the tour is no longer where it was.
  TextImage moved;
  SetHac4Header(moved);
  AddTextTour(moved, TourLayout{.Header = 21});
  ASSERT_TRUE(WriteImage(raw_, moved.Bytes()));
  EXPECT_FALSE(window->ExtractTour());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("Tour 1 ist korrupt. \r\nTourdaten konnten nicht extrahiert werden!"));
}

TEST_F(HacRawDataWindow, AppendMergeAndAFailedAppend) {
  TFormHacRo* window = Open(raw_);
  window->SelectRow(0);
  window->PopupMenu1Popup();
  EXPECT_FALSE(window->selektierteTouranhngen1->isEnabled());
  LoadBase();
  window->PopupMenu1Popup();
  EXPECT_TRUE(window->selektierteTouranhngen1->isEnabled());
  EXPECT_TRUE(window->Tourzusammenfhren1->isEnabled());

  // The append: the tour follows the recording, no question asked.
  Options.Modified = true;
  window->selektierteTouranhngen1->trigger();
  // Appending keeps the old samples, so a modified recording is no reason to ask, unlike in a
  // plain extraction.
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  EXPECT_GT(LastSample, 2 + 50);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Recording->HeartRate[i], 90 + i) << i;
  // The appended tour comes back in whole 10 m.
  EXPECT_NEAR(Recording->Distance[LastSample], 0.2 + 5.62, 1e-9);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  EXPECT_FALSE(Concatenation().Busy());

  // The merge hands the extracted tour to the merge routine.
  MakeFree();
  LoadBase();
  int mergeMode = -1;
  QString mergedFile;
  ConcatenateFilesHooks hooks;
  // The hook writes to locals of this test by reference, while Concatenation() is shared and keeps
  // its hooks. They have to be taken out again before the test ends.
  hooks.MergeTours = [&](int mode, const QString& path) {
    mergeMode = mode;
    mergedFile = path;
    return 1;
  };
  Concatenation().SetHooks(hooks);
  window->Tourzusammenfhren1->trigger();
  EXPECT_GE(mergeMode, 0);
  EXPECT_FALSE(mergedFile.isEmpty());
  Concatenation().SetHooks({});

  // An append whose extraction fails: the recording is back as it was.
  MakeFree();
  LoadBase();
  TextImage moved;
  SetHac4Header(moved);
  AddTextTour(moved, TourLayout{.Header = 21});
  // The image is replaced after the good append and the merge, which needed the tour at its listed
  // place. The next append has to undo itself: samples, loaded flag and file name must be those of
  // the base.
  ASSERT_TRUE(WriteImage(raw_, moved.Bytes()));
  window->AppendSelectedTour();
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("Tour 1 ist korrupt.")));
  ExpectBaseRecording();
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  EXPECT_FALSE(Concatenation().Busy());
}

TEST_F(HacRawDataWindow, SaveCopiesTheRawFileAtomically) {
  TFormHacRo* window = Open(raw_);
  const QByteArray original = ReadAll(raw_);
  const QString copy = Path(QStringLiteral("connect/copy.dat"));
  dialogs_.files.enqueue(copy);
  window->FlatButton3Click();
  EXPECT_EQ(ReadAll(copy), original);
  // After saving, the window belongs to the copy. The second save therefore has the same file as
  // source and target, and a target opened for writing before the source is read would be cut to
  // nothing.
  EXPECT_EQ(window->RawFileName, copy);
  EXPECT_EQ(window->windowTitle(), copy);

  // Onto itself: the file stays whole.
  dialogs_.files.enqueue(copy);
  window->FlatButton3Click();
  EXPECT_EQ(ReadAll(copy), original);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(HacRawDataWindow, ClosingCancelsAWaitingAppend) {
  Open(raw_);
  LoadBase();
  ConcatenateFilesHooks hooks;
  // With a raw-data window reported open the run does not finish but returns Waiting. That state
  // is what closing the window has to clear up, giving back the base recording.
  hooks.RawDataWindowOpen = [] { return true; };
  Concatenation().SetHooks(hooks);
  const auto outcome = Concatenation().Run([](const QString&) { return true; }, raw_, true, 0, false, 0);
  ASSERT_EQ(outcome, FileConcatenation::Outcome::Waiting);
  FormHacRo()->FlatButton2Click();
  EXPECT_EQ(FormHacRo(), nullptr);
  EXPECT_FALSE(Concatenation().Busy());
  ExpectBaseRecording();
}

TEST_F(HacRawDataWindow, DeviceDateWarningOnlyWhenTheYearDiffers) {
  SetNowForTests(QDateTime(QDate(2008, 5, 1), QTime(12, 0)));
  HacDeviceDateCheckPending() = true;
  Open(raw_);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_FALSE(HacDeviceDateCheckPending());
  SetNowForTests(QDateTime(QDate(2009, 1, 3), QTime(12, 0)));
  HacDeviceDateCheckPending() = true;
  Open(raw_);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("Das im HAC4 eingestellte Datum")));
  // The fixed clock lasts beyond this test, so it is taken away with a null QDateTime.
  SetNowForTests(QDateTime());
}

TEST_F(HacRawDataWindow, TheProgramsHostDocksTheWindowAndClosesIt) {
  TFormTrailvex form;
  BindRawDataCommands(form);
  ImportRawDataFile(0, raw_);
  TFormHacRo* window = FormHacRo();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parentWidget(), static_cast<QWidget*>(form.ProfilScroll));
  EXPECT_EQ(window->Rows().size(), 3);
  EXPECT_TRUE(AnyRawDataWindowOpen());
  ImportRawDataFile(0, raw_);
  EXPECT_EQ(FormHacRo(), window);
  form.CloseRawDataWindows();
  EXPECT_EQ(FormHacRo(), nullptr);
  EXPECT_FALSE(AnyRawDataWindowOpen());
  DeleteClosedWindows();
}

// Docked in the main window, the window is opaque over the chart (its
// summary and its button strip) and leaves the profile picture beside it,
// where a tour dragged from its list is let go.
TEST_F(HacRawDataWindow, DockedItHidesTheChartUnderItAndLeavesTheProfileBesideIt) {
  TFormTrailvex form;
  BindRawDataCommands(form);
  ShowRedChart(form, *form.ProfilScroll, *form.Profil);
  ImportRawDataFile(0, raw_);
  TFormHacRo* window = FormHacRo();
  ASSERT_NE(window, nullptr);
  // Layout and resize events are posted; until they are handled, the widths and heights read below
  // would be out of date.
  QCoreApplication::processEvents();
  QWidget* summary = window->Labels[1]->parentWidget();
  QWidget* strip = window->FlatButton2->parentWidget();
  EXPECT_FALSE(ChartShowsThrough(form, *summary, QPoint(summary->width() - 3, 3)));
  EXPECT_FALSE(ChartShowsThrough(form, *strip, QPoint(3, strip->height() / 2)));
  QWidget* viewport = form.ProfilScroll->viewport();
  // childAt wants coordinates of form, so a point 20 pixels inside the right edge of the viewport
  // is mapped over. It must hit the picture itself, because a drop is judged by the widget under
  // it.
  const QPoint beside = viewport->mapTo(&form, QPoint(viewport->width() - 20, viewport->height() / 2));
  EXPECT_EQ(form.childAt(beside), static_cast<QWidget*>(form.Profil));
  // The main window grown and shrunk: the window keeps its own width.
  const int width = window->width();
  form.resize(1200, 700);
  form.ResizeRawDataWindows();
  EXPECT_EQ(window->width(), width);
  form.CloseRawDataWindows();
  DeleteClosedWindows();
}

}  // namespace
