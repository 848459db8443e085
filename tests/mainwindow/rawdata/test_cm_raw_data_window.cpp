// The CM 8.x raw-data window: the list (order, numbers, icons, distances,
// shading, column sorting), the extraction through a test "Kvarn.dll" that
// writes a CM file, what is deleted afterwards, the library's failures, the
// save question before a plain load, the drop, and an append whose
// extraction fails. The shared list comparison is tested here as well.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/rawdata/form_cm_ro.h"
#include "mainwindow/rawdata/raw_data_commands.h"
#include "mainwindow/rawdata/raw_data_import.h"

#include "model/make_free.h"
#include "model/maker_libraries.h"
#include "platform/format_settings.h"
#include "support/raw_data_window_test.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTest>
#include <QTreeWidget>
#include "support/test_paths.h"

namespace {

const QString kTestKvarn = (TestMakerVariantDir() + QStringLiteral("/kvarn"));
const QString kShippedLibraries = TestMakerLibraryDir();
const QString kNoUsableData = QStringLiteral("Rohdaten-Datei enthält keine verwertbaren Daten.");

// The library's list: key, date, start, recording time, distance (10 m),
// start altitude, mode. K2 and K4 share date and start time.
const QByteArray kList =
    "K1\t05.06.2024\t14:00:00\t01:00:00\t1234\t300\t0\r\n"
    "K2\t04.06.2024\t09:30:00\t00:30:00\t0\t250\t2\r\n"
    "K3\t05.06.2024\t08:15:00\t02:00:00\t500\t410\t1\r\n"
    "K4\t04.06.2024\t09:30:00\t00:45:00\t800\t260\t1\r\n"
    "K5\t04.06.2024\t07:00:00\t00:10:00\t0\t120\t1\r\n";

using WindowHost = SingleRawDataWindowHost<TFormCMRo, RawDataWindowKind::Cm, &FormCMRo>;

class CmRawDataWindowTest : public RawDataWindowTest {
 protected:
  void SetUp() override {
    RawDataWindowTest::SetUp();
    Options.SoundsEnabled = true;
    SetMakerLibraryFolder(kTestKvarn);
    raw_ = Write(QStringLiteral("memory.daz"), "PK\x03\x04raw");
    Write(QStringLiteral("memory.daz.list"), kList);
  }
  void TearDown() override {
    if (TFormCMRo* window = FormCMRo()) window->Close();
    SetMakerLibraryFolder(QString());
    RawDataWindowTest::TearDown();
  }

  QString Write(const QString& name, const QByteArray& data) {
    EXPECT_TRUE(WriteFile(Path(name), data));
    return Path(name);
  }

  // The program's list import of the raw file.
  bool ImportList() {
    RawDataState state;
    WindowHost host;
    RawDataImport import(host, state);
    return import.ImportCmRawData(raw_);
  }
  // The window filled through that import.
  TFormCMRo* OpenWindow() {
    EXPECT_TRUE(ImportList());
    return FormCMRo();
  }
  // The plain load of the only tour of a window listing line; the messages
  // are those of the load alone.
  bool ExtractOnlyTour(const QString& line) {
    TFormCMRo window;
    window.LoadRawData(raw_, {line});
    window.SelectRow(0);
    dialogs_.messages.clear();
    return window.ExtractSelectedTour();
  }
  // The list row of a key.
  static int RowOf(const TFormCMRo& window, const QString& key) {
    for (int i = 0; i < window.Rows().size(); ++i)
      if (window.Rows()[i].SubItems.value(6) == key) return i;
    return -1;
  }
  static QStringList Column(const TFormCMRo& window, int column) {
    QStringList texts;
    for (int i = 0; i < window.ListView1->topLevelItemCount(); ++i)
      texts << window.ListView1->topLevelItem(i)->text(column);
    return texts;
  }
  static QStringList Keys(const TFormCMRo& window) {
    QStringList keys;
    for (const RawTourRow& row : window.Rows()) keys << row.SubItems.value(6);
    return keys;
  }
  QString Extracted() const { return Path(QStringLiteral("memory.daz.extract")); }
  QString CalledWith() const {
    return QString::fromUtf8(ReadAll(Path(QStringLiteral("GetCMFileFromRawData.called")))).trimmed();
  }

  QString raw_;
};

}  // namespace

// ---- The list comparison ---------------------------------------------------------------------

TEST(RawTourCompareTest, EachTypeComparesItsSubItem) {
  const auto row = [](int image, QStringList subItems) { return RawTourRow{image, QString(), subItems}; };
  struct Case {
    const char* name;
    RawTourRow a, b;
    int type;
    int expected;  // ascending
  } const cases[] = {
      {"icons", row(7, {}), row(43, {}), 0, -1},
      {"time of day", row(0, {"", "9:05:00"}), row(0, {"", "10:00:00"}), 1, -1},
      {"recording time", row(0, {"", "", "02:00:00"}), row(0, {"", "", "01:59:59"}), 2, 1},
      {"recording time unreadable", row(0, {"", "", "xx:00:00"}), row(0, {"", "", "01:00:00"}), 2, 0},
      {"distance with comma", row(0, {"", "", "", "9,50"}), row(0, {"", "", "", "12,34"}), 3, -1},
      {"date", row(0, {"31.12.2023"}), row(0, {"01.01.2024"}), 4, -1},
      {"date unreadable", row(0, {"kein Datum"}), row(0, {"01.01.2024"}), 4, 0},
      {"start altitude", row(0, {"", "", "", "", "95"}), row(0, {"", "", "", "", "100"}), 5, -1},
      {"number", row(0, {"", "", "", "", "", "12"}), row(0, {"", "", "", "", "", "3"}), 6, 1},
      {"unknown type", row(1, {"1"}), row(2, {"2"}), 7, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RawTourCompare(c.a, c.b, c.type, 1), c.expected) << c.name;
    EXPECT_EQ(RawTourCompare(c.a, c.b, c.type, -1), -c.expected) << c.name;
    EXPECT_EQ(RawTourCompare(c.b, c.a, c.type, 1), -c.expected) << c.name;
  }
}

TEST(RawTourCompareTest, SortingKeepsTheOrderOfEqualRows) {
  QVector<RawTourRow> rows;
  for (const char* key : {"a", "b", "c", "d"})
    rows << RawTourRow{-1, QString(), {"01.01.2024", "", "", "", "", "", QLatin1String(key)}};
  rows[2].SubItems[0] = QStringLiteral("31.12.2023");
  for (const int direction : {1, -1}) {
    QVector<RawTourRow> sorted = rows;
    SortRawTourRows(sorted, 4, direction);
    QStringList keys;
    for (const RawTourRow& r : sorted) keys << r.SubItems[6];
    EXPECT_EQ(keys, direction > 0 ? QStringList({"c", "a", "b", "d"}) : QStringList({"a", "b", "d", "c"}));
  }
}

// ---- The list -----------------------------------------------------------------------------------

TEST_F(CmRawDataWindowTest, ListIsInDateOrderWithNumbersIconsDistancesAndShading) {
  // The distance keeps its comma whatever separator is in force.
  FormatSettings::SetDecimalSeparator(QLatin1Char('.'));
  TFormCMRo* window = OpenWindow();
  FormatSettings::SetDecimalSeparator(QLatin1Char(','));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->RawFileName, raw_);
  EXPECT_EQ(window->windowTitle(), raw_);
  EXPECT_EQ(window->Label1->text(), QStringLiteral("CM8.x Rohdaten"));
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  // Date first, then the start time; K2 before K4 as the library lists them.
  EXPECT_EQ(Keys(*window), QStringList({"K5", "K2", "K4", "K3", "K1"}));
  EXPECT_EQ(Column(*window, 0), QStringList({"  1", "  2", "  3", "  4", "  5"}));
  EXPECT_EQ(Column(*window, 4), QStringList({"0,00", "0,00", "8,00", "5,00", "12,34"}));
  EXPECT_EQ(Column(*window, 5), QStringList({"120", "250", "260", "410", "300"}));
  QStringList numbers;
  QList<int> images;
  for (const RawTourRow& row : window->Rows()) {
    numbers << row.SubItems[5];
    images << row.Image;
  }
  EXPECT_EQ(numbers, QStringList({"5", "2", "4", "3", "1"}));  // the library's numbering
  EXPECT_EQ(images, QList<int>({7, 16, 7, 7, 43}));
  for (int i = 0; i < window->ListView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = window->ListView1->topLevelItem(i);
    EXPECT_EQ(item->data(0, Qt::UserRole).toInt(), images[i]);
    EXPECT_EQ(item->icon(0).isNull(), images[i] < 0);
    for (int c = 0; c < TRawTourWindow::ColumnCount; ++c)
      EXPECT_EQ(item->background(c).color() == kRawTourShade, i % 2 == 1) << i << " " << c;
  }
}

TEST_F(CmRawDataWindowTest, ColumnClicksSortStablyAndKeepTheCaptions) {
  TFormCMRo* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  // "Strecke" by distance; equal distances keep their places.
  window->ListView1ColumnClick(4);
  EXPECT_EQ(Keys(*window), QStringList({"K5", "K2", "K3", "K4", "K1"}));
  EXPECT_EQ(Column(*window, 0), QStringList({"  1", "  2", "  4", "  3", "  5"}));
  EXPECT_EQ(window->SortDirection(), 1);
  // The same column again turns the direction.
  window->ListView1ColumnClick(4);
  EXPECT_EQ(Keys(*window), QStringList({"K1", "K4", "K3", "K5", "K2"}));
  EXPECT_EQ(window->SortDirection(), -1);
  EXPECT_EQ(window->ListView1->header()->sortIndicatorOrder(), Qt::DescendingOrder);
  EXPECT_EQ(window->ListView1->header()->sortIndicatorSection(), 4);
  // Shading follows the rows' places, not the tours.
  EXPECT_EQ(window->ListView1->topLevelItem(1)->background(2).color(), kRawTourShade);
  EXPECT_NE(window->ListView1->topLevelItem(2)->background(2).color(), kRawTourShade);
  // "Rec-Zeit" as a duration, starting ascending again.
  window->ListView1ColumnClick(3);
  EXPECT_EQ(Keys(*window), QStringList({"K5", "K2", "K4", "K1", "K3"}));
}

// ---- Extraction -------------------------------------------------------------------------------

TEST_F(CmRawDataWindowTest, ExtractionLoadsTheLibrarysCmFileAndDeletesOnlyIt) {
  for (const bool otherFileInFolder : {false, true}) {
    SCOPED_TRACE(otherFileInFolder ? "folder holds another file" : "folder holds only the CM file");
    if (otherFileInFolder) Write(QStringLiteral("memory.daz.extract/keep.txt"), "mine");
    TFormCMRo* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->SelectRow(RowOf(*window, QStringLiteral("K3")));
    window_.calls.clear();

    EXPECT_TRUE(window->ExtractSelectedTour());
    EXPECT_EQ(CalledWith(), QStringLiteral("K3"));
    EXPECT_TRUE(Options.RecordingLoaded);
    EXPECT_EQ(Options.DataMode, 16);
    ASSERT_EQ(LastSample, 4);
    EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tour 3"));
    EXPECT_EQ(RecordingInfo->Date, QStringLiteral("05.06.2024"));
    EXPECT_NEAR(Recording->Distance[4], 5.0, 1e-9);
    EXPECT_EQ(Recording->Altitude[0], 410);
    EXPECT_EQ(Recording->HeartRate[4], 114);
    EXPECT_TRUE(window_.calls.contains(QStringLiteral("AfterProfileLoaded")));
    EXPECT_EQ(Options.ProfileFileName, QStringLiteral("20240605.kvq"));
    EXPECT_TRUE(dialogs_.messages.isEmpty());

    EXPECT_FALSE(QFileInfo::exists(Extracted() + QStringLiteral("/K3.cm")));
    EXPECT_EQ(QFileInfo::exists(Extracted()), otherFileInFolder);
    if (otherFileInFolder) {
      EXPECT_EQ(ReadAll(Extracted() + QStringLiteral("/keep.txt")), "mine");
    }
    EXPECT_TRUE(QFileInfo::exists(raw_));
  }
}

TEST_F(CmRawDataWindowTest, AnAnswerOtherThan32IsAKorruptTour) {
  TFormCMRo* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  for (const QByteArray answer : {QByteArray("0"), QByteArray("31"), QByteArray("33")}) {
    Write(QStringLiteral("memory.daz.answer"), answer);
    LoadBase();
    dialogs_.messages.clear();
    window->SelectRow(RowOf(*window, QStringLiteral("K1")));
    EXPECT_FALSE(window->ExtractSelectedTour()) << answer.constData();
    ASSERT_EQ(dialogs_.messages.size(), 1) << answer.constData();
    EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Information);
    EXPECT_EQ(dialogs_.messages[0].text,
              QStringLiteral("K1 ist korrupt. \r\nTourdaten konnten nicht extrahiert werden!"));
    // The tour loaded before stays, under its name.
    ExpectBaseRecording();
    EXPECT_TRUE(Options.RecordingLoaded);
    EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  }
}

TEST_F(CmRawDataWindowTest, ANamedCmFileThatIsMissingLoadsNothingQuietly) {
  Write(QStringLiteral("memory.daz.nofile"), "");
  TFormCMRo* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  window->SelectRow(0);
  LoadBase();
  EXPECT_FALSE(window->ExtractSelectedTour());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  // Nothing loaded: the tour before keeps its samples and its name.
  ExpectBaseRecording();
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
}

TEST_F(CmRawDataWindowTest, TheShippedLibraryListsNothingAndSaysSo) {
  SetMakerLibraryFolder(kShippedLibraries);
  EXPECT_TRUE(ImportList());
  EXPECT_EQ(FormCMRo(), nullptr);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Information);
  EXPECT_EQ(dialogs_.messages[0].text, kNoUsableData);

  // Its extraction fails as well: the tour is reported, nothing is loaded.
  EXPECT_FALSE(ExtractOnlyTour(QStringLiteral("K9\t01.02.2024\t10:00:00\t01:00:00\t100\t5\t1")));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("K9 ist korrupt.")));
}

TEST_F(CmRawDataWindowTest, AMissingLibraryIsAnErrorWhenListingAndExtracting) {
  SetMakerLibraryFolder(Folder(QStringLiteral("no-libraries")));
  const QString error = QStringLiteral("Dynamic Link Library 'Kvarn.dll' konnte nicht geladen werden!");
  EXPECT_FALSE(ImportList());
  EXPECT_EQ(FormCMRo(), nullptr);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(dialogs_.messages[0].text, error);

  EXPECT_FALSE(ExtractOnlyTour(QStringLiteral("K1\t05.06.2024\t14:00:00\t01:00:00\t1234\t300\t0")));
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, error);
  EXPECT_FALSE(Options.RecordingLoaded);
}

// ---- Asking, dropping, appending ------------------------------------------------------------

TEST_F(CmRawDataWindowTest, APlainLoadOverAModifiedRecordingAsksFirst) {
  TFormCMRo* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  window->SelectRow(RowOf(*window, QStringLiteral("K1")));
  LoadBase();
  Options.Modified = true;

  // Cancel: nothing cleared, the library never asked.
  dialogs_.answers.enqueue(DialogAnswer::Cancel);
  EXPECT_FALSE(window->ExtractSelectedTour());
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("Bestätigung"));
  EXPECT_TRUE(dialogs_.questions[0].text.contains(QStringLiteral("Profildaten wurden modifziert!")));
  ExpectBaseRecording();
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("GetCMFileFromRawData.called"))));

  // No: loaded without saving.
  dialogs_.answers.enqueue(DialogAnswer::No);
  EXPECT_TRUE(window->ExtractSelectedTour());
  EXPECT_EQ(dialogs_.questions.size(), 2);
  EXPECT_EQ(LastSample, 4);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tour 1"));

  // Enter on the list is the same plain load.
  Options.Modified = true;
  dialogs_.answers.enqueue(DialogAnswer::Cancel);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(window->ListView1, &enter);
  EXPECT_EQ(dialogs_.questions.size(), 3);
}

TEST_F(CmRawDataWindowTest, ADropOnTheProfilePictureAsksHowToTakeTheTour) {
  TFormCMRo* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  ProfileCanvas picture;
  QWidget elsewhere;
  const QString question = QStringLiteral("Möchten Sie die selektierte Tour an die aktuelle Tour anhängen?");

  // Not on a picture: nothing.
  window->SelectRow(RowOf(*window, QStringLiteral("K4")));
  window->ListView1EndDrag(&elsewhere);
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  EXPECT_FALSE(Options.RecordingLoaded);

  // Without a recording: loaded at once, with the drop sound.
  window->ListView1EndDrag(&picture);
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  EXPECT_EQ(LastSample, 4);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tour 4"));
  EXPECT_EQ(window_.waves, QList<int>({18}));

  // With one: Cancel does nothing and plays nothing.
  LoadBase();
  window_.waves.clear();
  dialogs_.answers.enqueue(DialogAnswer::Cancel);
  window->ListView1EndDrag(&picture);
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].text, question);
  ExpectBaseRecording();
  EXPECT_TRUE(window_.waves.isEmpty());

  // "No" is a plain load: a modified recording is asked about first.
  Options.Modified = true;
  dialogs_.answers.enqueue(DialogAnswer::No);
  dialogs_.answers.enqueue(DialogAnswer::Cancel);
  window->ListView1EndDrag(&picture);
  ASSERT_EQ(dialogs_.questions.size(), 3);
  EXPECT_TRUE(dialogs_.questions[2].text.contains(QStringLiteral("Profildaten wurden modifziert!")));
  ExpectBaseRecording();
}

TEST_F(CmRawDataWindowTest, AnAppendAddsTheTourAndAFailedOneLeavesTheRecordingAsItWas) {
  TFormCMRo* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  window->SelectRow(RowOf(*window, QStringLiteral("K3")));

  // The menu offers the append only while a recording is loaded.
  window->PopupMenu1Popup();
  EXPECT_FALSE(window->selektierteTouranhngen1->isEnabled());
  EXPECT_FALSE(window->selektierteTourzusammenfhren1->isEnabled());
  LoadBase();
  window->PopupMenu1Popup();
  EXPECT_TRUE(window->selektierteTouranhngen1->isEnabled());
  EXPECT_TRUE(window->selektierteTourzusammenfhren1->isEnabled());

  // A failing extraction: the recording saved before is back, under its name.
  Options.Modified = true;
  Write(QStringLiteral("memory.daz.answer"), "0");
  window->AppendSelectedTour();
  EXPECT_TRUE(dialogs_.questions.isEmpty());  // the run saved the recording itself
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("K3 ist korrupt.")));
  ExpectBaseRecording();
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  EXPECT_FALSE(Concatenation().Busy());

  // A working one: the tour follows the recording.
  QFile::remove(Path(QStringLiteral("memory.daz.answer")));
  window->selektierteTouranhngen1->trigger();
  ASSERT_EQ(LastSample, 2 + 5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Recording->HeartRate[i], 90 + i) << i;
  EXPECT_EQ(Recording->HeartRate[3], 110);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
  EXPECT_FALSE(QFileInfo::exists(Extracted()));
}

// ---- In the main window -------------------------------------------------------------------------

TEST_F(CmRawDataWindowTest, TheProgramsHostDocksTheWindowAndClosesIt) {
  TFormTrailvex form;
  BindRawDataCommands(form);
  ImportRawDataFile(1, raw_);
  TFormCMRo* window = FormCMRo();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parentWidget(), static_cast<QWidget*>(form.ProfilScroll));
  EXPECT_EQ(window->Rows().size(), 5);
  EXPECT_TRUE(AnyRawDataWindowOpen());
  EXPECT_EQ(ProgramRawDataState()->LastRawFile, raw_);

  // A second import reuses the window.
  ImportRawDataFile(1, raw_);
  EXPECT_EQ(FormCMRo(), window);

  form.CloseRawDataWindows();
  EXPECT_EQ(FormCMRo(), nullptr);
  EXPECT_FALSE(AnyRawDataWindowOpen());
  DeleteClosedWindows();
}

// Closing the program closes the raw-data windows also when the close is
// refused (here by a running animation), and keeps the floating tool bar
// where it is until the window is activated again.
TEST_F(CmRawDataWindowTest, ARefusedCloseOfTheProgramStillClosesTheRawDataWindows) {
  TFormTrailvex form;
  BindRawDataCommands(form);
  ImportRawDataFile(1, raw_);
  ASSERT_NE(FormCMRo(), nullptr);
  form.AnimationRunning = true;
  int queries = 0;
  form.CloseQuery = [&] {
    ++queries;
    return !form.AnimationRunning;
  };
  form.show();
  EXPECT_FALSE(form.close());
  EXPECT_EQ(queries, 1);  // the animation does not skip the program's close query
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(FormCMRo(), nullptr);
  EXPECT_TRUE(form.AnchorBlocked);
  DeleteClosedWindows();

  // Activated again, the bar follows the window.
  QWidget other;
  other.show();
  other.activateWindow();
  QTRY_VERIFY_WITH_TIMEOUT(other.isActiveWindow(), 120000);
  form.activateWindow();
  QTRY_VERIFY_WITH_TIMEOUT(!form.AnchorBlocked, 120000);
  form.AnimationRunning = false;
  form.CloseQuery = {};
}

TEST_F(CmRawDataWindowTest, ClosingCancelsAWaitingAppend) {
  TFormCMRo* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  LoadBase();
  ConcatenateFilesHooks hooks;
  hooks.RawDataWindowOpen = [] { return FormCMRo() != nullptr; };
  Concatenation().SetHooks(hooks);
  // A device file handed to the run: it waits for the window.
  const auto outcome = Concatenation().Run([](const QString&) { return true; }, raw_, true, 0, false, 0);
  ASSERT_EQ(outcome, FileConcatenation::Outcome::Waiting);
  ASSERT_EQ(Concatenation().ImportWaitState(), 1);
  // A pick hands the recording over and the extraction clears it.
  ASSERT_TRUE(Concatenation().TakeSecondTour());
  MakeFree();
  window->FlatButton2Click();
  EXPECT_EQ(FormCMRo(), nullptr);
  EXPECT_FALSE(Concatenation().Busy());
  ExpectBaseRecording();
}

TEST_F(CmRawDataWindowTest, SavingCopiesTheRawFileUnderTheChosenName) {
  TFormCMRo* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  const QString chosen = Path(QStringLiteral("copy"));
  dialogs_.files.enqueue(chosen);
  window->FlatButton3Click();
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("Rohdaten speichern unter..."));
  EXPECT_EQ(ReadAll(chosen + QStringLiteral(".daz")), QByteArray("PK\x03\x04raw"));
  EXPECT_EQ(window->RawFileName, chosen + QStringLiteral(".daz"));
  EXPECT_EQ(window->windowTitle(), chosen + QStringLiteral(".daz"));

  // Cancelled: nothing changes.
  window->FlatButton3Click();
  EXPECT_EQ(window->RawFileName, chosen + QStringLiteral(".daz"));
}
