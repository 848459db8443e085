// The Polar raw-data window: "Ostrel.dll" lists the HRM members of a ".hrz"
// zip archive (real HRM files of the corpus, packed in the test), the window
// numbers and shows them, and extracts a member straight from the archive.
// Member names that would lead outside, members that are missing or no HRM
// text are refused with a message, and an append whose extraction fails
// leaves the recording as it was.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/rawdata/form_polar_ro.h"
#include "mainwindow/rawdata/raw_data_commands.h"
#include "mainwindow/rawdata/raw_data_import.h"

#include "model/maker_libraries.h"
#include "platform/cp1252.h"
#include "platform/zip_archive.h"
#include "support/corpus.h"
#include "support/raw_data_window_test.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>

#include <vector>
#include "support/test_paths.h"

namespace {

const QString kShippedLibraries = TestMakerLibraryDir();

QString CorpusHrm(const char* name) { return (TestCorpusDir() + QStringLiteral("/hrm/")) + QLatin1String(name); }

using GetPolarListProc = int (*)(int size, const char* rawFileName, char* buffer);

// The list text of the shipped library by its two-call protocol, split into lines.
QStringList ShippedPolarList(const QString& archive, int* secondAnswer = nullptr) {
  // Asks with size 0 and no buffer for the length, then has the list written into a buffer of that
  // length. A length of 0 or less means no list, and secondAnswer is then left untouched.
  MakerLibrary library(QStringLiteral("Ostrel.dll"));
  const auto getList = library.ResolveAs<GetPolarListProc>("GetPolarList");
  // A missing export must not look like an empty list, which some tests expect; the marker line
  // makes them fail.
  if (!getList) return {QStringLiteral("<no export>")};
  const QByteArray name = QFile::encodeName(archive);
  const int length = getList(0, name.constData(), nullptr);
  if (length <= 0) return {};
  // One byte more than announced, filled with 'Z': a library that leaves out the terminator lets a
  // 'Z' appear behind the text, while the final zero of QByteArray still ends the reading.
  QByteArray buffer(length + 1, 'Z');
  const int answer = getList(length, name.constData(), buffer.data());
  if (secondAnswer) *secondAnswer = answer;
  // Latin-1 maps a byte to one character and back, so a test can restore the raw bytes and decode
  // them as Windows-1252.
  return QString::fromLatin1(buffer.constData()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

using WindowHost = SingleRawDataWindowHost<TFormPolarRo, RawDataWindowKind::Polar, &FormPolarRo>;

// Packs the archive anew for a test from corpus files, so without the corpus the tests are
// skipped. The library folder is a process-wide setting and is taken back in TearDown, after the
// window is closed.
class PolarRawDataWindowTest : public RawDataWindowTest {
 protected:
  void SetUp() override {
    RawDataWindowTest::SetUp();
    SKIP_WITHOUT_CORPUS();
    SetMakerLibraryFolder(kShippedLibraries);
    // Two real recordings, a text that is no HRM file and a name that would
    // lead out of any folder it is unpacked to.
    archive_ = Path(QStringLiteral("watch.hrz"));
    // A source gives the member name, then a file to pack, or an empty path and the bytes
    // themselves. Of these four members two are fit to be listed.
    const QList<ZipSource> members = {
        {QStringLiteral("s710.hrm"), CorpusHrm("s710-cycling-metric.hrm"), {}},
        {QStringLiteral("readme.txt"), QString(), QByteArray("no recording\r\n")},
        {QStringLiteral("../evil.hrm"), CorpusHrm("s410-sample.hrm"), {}},
        {QStringLiteral("sub/s410.hrm"), CorpusHrm("s410-sample.hrm"), {}},
    };
    QString error;
    ASSERT_TRUE(CreateZipArchive(archive_, members, 6, &error)) << qPrintable(error);
  }
  void TearDown() override {
    if (TFormPolarRo* window = FormPolarRo()) window->Close();
    SetMakerLibraryFolder(QString());
    RawDataWindowTest::TearDown();
  }

  // The program's list import of an archive.
  static bool ImportList(const QString& archive) {
    RawDataState state;
    WindowHost host;
    // State and host live for this call alone; the window outlives them and is found again through
    // FormPolarRo().
    RawDataImport import(host, state);
    return import.ImportPolarRawData(archive);
  }
  // The window filled through that import.
  TFormPolarRo* OpenWindow() {
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function with a result. The callers check the pointer themselves.
    EXPECT_TRUE(ImportList(archive_));
    return FormPolarRo();
  }
  // Looks a row up by its member name, entry 6, so a test need not know the order; -1 means no
  // such row.
  static int RowOf(const TFormPolarRo& window, const QString& key) {
    for (int i = 0; i < window.Rows().size(); ++i)
      if (window.Rows()[i].SubItems.value(6) == key) return i;
    return -1;
  }
  QString archive_;
};

}  // namespace

// ---- The library's list -------------------------------------------------------------------

TEST_F(PolarRawDataWindowTest, OstrelListsTheReadableHrmMembersOnly) {
  // Shows first that the archive does hold the outside name; otherwise its absence from the list
  // would say nothing.
  ASSERT_TRUE(ListZipEntries(archive_).contains(QStringLiteral("../evil.hrm")));
  int answer = 0;
  // The fields are member name, date, start, duration, distance in 100 m, altitude and a flag. In
  // the window 299 becomes 29,90 km, and the row with flag 1 shows picture 7, the one with 0
  // picture 16.
  EXPECT_EQ(ShippedPolarList(archive_, &answer),
            QStringList({"s710.hrm\t20.11.2002\t14:07:44\t01:13:15\t299\t240\t1",
                         "sub/s410.hrm\t26.04.2004\t11:09:37\t00:54:24\t0\t0\t0"}));
  EXPECT_GT(answer, 0);
  // Neither a file that is no archive nor a missing one lists anything.
  const QString plain = Path(QStringLiteral("plain.hrz"));
  ASSERT_TRUE(WriteFile(plain, QByteArray("[Params]\r\nDate=20020101\r\n")));
  EXPECT_TRUE(ShippedPolarList(plain).isEmpty());
  EXPECT_TRUE(ShippedPolarList(Path(QStringLiteral("missing.hrz"))).isEmpty());
}

TEST_F(PolarRawDataWindowTest, OstrelLeavesOutWhatTheListCannotCarry) {
  const QString hrm = CorpusHrm("s410-sample.hrm");
  const QString archive = Path(QStringLiteral("names.hrz"));
  // One of the five is left. The line expected has 00:54:24, the duration of s410-sample.hrm;
  // 01:10:12 would mean that the second member of the same name had won. The last one has date and
  // start time but no samples.
  const QList<ZipSource> members = {
      {QStringLiteral("Tür.hrm"), hrm, {}},                        // Windows-1252 carries it
      {QString::fromUtf8("\xe4\xb8\xad.hrm"), hrm, {}},            // it does not
      {QStringLiteral("a\tb.hrm"), hrm, {}},                       // a TAB would split the line
      {QStringLiteral("Tür.hrm"), CorpusHrm("09052101.hrm"), {}},  // the first of a name counts
      {QStringLiteral("head.hrm"), QString(), QByteArray("[Params]\r\nDate=20040426\r\nStartTime=11:09:37.0\r\n")},
  };
  ASSERT_TRUE(CreateZipArchive(archive, members, 6));
  const QStringList list = ShippedPolarList(archive);
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(Cp1252ToUnicode(list[0].toLatin1()), QStringLiteral("Tür.hrm\t26.04.2004\t11:09:37\t00:54:24\t0\t0\t0"));
}

TEST_F(PolarRawDataWindowTest, OstrelFieldsOfEachCorpusFile) {
  // English files count tenths of a mile and feet: listed in 100 m and metres.
  struct Case {
    const char* file;
    const char* line;
  } const cases[] = {
      {"s710-cycling-metric.hrm", "m.hrm\t20.11.2002\t14:07:44\t01:13:15\t299\t240\t1"},
      {"s710-cycling-english.hrm", "m.hrm\t20.11.2002\t13:10:42\t00:51:00\t209\t221\t1"},
      {"09052101.hrm", "m.hrm\t21.05.2009\t08:14:11\t01:10:12\t301\t209\t1"},
      {"s410-sample.hrm", "m.hrm\t26.04.2004\t11:09:37\t00:54:24\t0\t0\t0"},
  };
  for (const Case& c : cases) {
    // The archive is written over in each pass and its member is always m.hrm, so the lines differ
    // by the contents alone.
    const QString archive = Path(QStringLiteral("one.hrz"));
    ASSERT_TRUE(CreateZipArchive(archive, {{QStringLiteral("m.hrm"), CorpusHrm(c.file), {}}}, 6));
    EXPECT_EQ(ShippedPolarList(archive), QStringList({QLatin1String(c.line)})) << c.file;
  }
}

// ---- The window ---------------------------------------------------------------------------------

TEST_F(PolarRawDataWindowTest, TheWindowListsBothToursWithTheHighestNumberFirst) {
  TFormPolarRo* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  EXPECT_EQ(window->Label1->text(), QStringLiteral("Polar HRM Rohdaten"));
  EXPECT_EQ(window->RawFileName, archive_);
  ASSERT_EQ(window->Rows().size(), 2);
  const RawTourRow& first = window->Rows()[0];
  const RawTourRow& second = window->Rows()[1];
  // The window moves the member name to the end and puts a number before it, counted from the
  // bottom: of two rows the first gets 2, the second 1.
  EXPECT_EQ(first.SubItems, QStringList({"20.11.2002", "14:07:44", "01:13:15", "29,90", "240", "2", "s710.hrm"}));
  EXPECT_EQ(first.Image, 7);
  EXPECT_EQ(second.SubItems, QStringList({"26.04.2004", "11:09:37", "00:54:24", "0,00", "0", "1", "sub/s410.hrm"}));
  EXPECT_EQ(second.Image, 16);
  EXPECT_EQ(window->ListView1->topLevelItem(0)->text(0), QStringLiteral("  1"));
  // Index 1 is shaded and index 0 is not, the reverse of the HAC list.
  EXPECT_EQ(window->ListView1->topLevelItem(1)->background(4).color(), kRawTourShade);
  EXPECT_NE(window->ListView1->topLevelItem(0)->background(4).color(), kRawTourShade);
}

TEST_F(PolarRawDataWindowTest, DistancesAndNumbersFromTheLines) {
  TFormPolarRo window;
  // The lines are made by hand, so no library is needed. Their dates run upwards while the numbers
  // run 3, 2, 1: numbering goes by position, not by date.
  window.LoadRawData(archive_, {QStringLiteral("a\t01.01.2024\t10:00:00\t01:00:00\t0\t5\t1"),
                                QStringLiteral("b\t02.01.2024\t10:00:00\t01:00:00\t0\t5\t0"),
                                QStringLiteral("c\t03.01.2024\t10:00:00\t01:00:00\t123\t5\t0")});
  QStringList distances;
  QStringList numbers;
  for (const RawTourRow& row : window.Rows()) {
    distances << row.SubItems[3];
    numbers << row.SubItems[5];
  }
  EXPECT_EQ(distances, QStringList({"0,00", "0,00", "12,30"}));
  EXPECT_EQ(numbers, QStringList({"3", "2", "1"}));
}

TEST_F(PolarRawDataWindowTest, ExtractionReadsTheMemberFromTheArchive) {
  TFormPolarRo* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  window->SelectRow(RowOf(*window, QStringLiteral("s710.hrm")));

  EXPECT_TRUE(window->ExtractSelectedTour());
  EXPECT_TRUE(Options.RecordingLoaded);
  // The index of the last of 294 samples, counted from 0. The listed duration 01:13:15 is 4395 s,
  // and 4395 / 293 makes 15 s from one sample to the next.
  ASSERT_EQ(LastSample, 293);
  EXPECT_EQ(Recording->HeartRate[0], 101);
  EXPECT_EQ(Recording->Altitude[0], 240);
  // The tour is named after the number column, 2, and not after the caption of its row, which is
  // 1.
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tour 2"));
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("20021120.kvq"));
  EXPECT_TRUE(window_.calls.contains(QStringLiteral("AfterProfileLoaded")));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
  // Nothing was unpacked anywhere.
  EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/HRM_Files")));

  // The member in a folder of the archive reads the same way.
  window->SelectRow(RowOf(*window, QStringLiteral("sub/s410.hrm")));
  EXPECT_TRUE(window->ExtractSelectedTour());
  EXPECT_EQ(LastSample, 109);
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tour 1"));
}

TEST_F(PolarRawDataWindowTest, MembersThatCannotBeReadAreRefusedWithAMessage) {
  struct Case {
    const char* key;
    const char* why;
  } const cases[] = {
      {"../evil.hrm", "a name leading out of the folder"},
      {"/etc/passwd", "an absolute name"},
      {"missing.hrm", "no such member"},
      {"readme.txt", "no HRM text"},
  };
  for (const Case& c : cases) {
    TFormPolarRo window;
    const QString key = QLatin1String(c.key);
    // Made by hand, the line can name members the library would not list. The window must
    // therefore check the name and the contents itself, whatever the list says.
    window.LoadRawData(archive_, {key + QStringLiteral("\t01.02.2024\t10:00:00\t01:00:00\t10\t5\t1")});
    window.SelectRow(0);
    // With a recording loaded first, a refusal that had already freed the old data would be found
    // out.
    LoadBase();
    dialogs_.messages.clear();
    EXPECT_FALSE(window.ExtractSelectedTour()) << c.why;
    // The tour loaded before stays, under its name.
    ExpectBaseRecording();
    EXPECT_TRUE(Options.RecordingLoaded) << c.why;
    EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq")) << c.why;
    ASSERT_EQ(dialogs_.messages.size(), 1) << c.why;
    EXPECT_EQ(dialogs_.messages[0].text,
              key + QStringLiteral(" ist korrupt. \r\nTourdaten konnten nicht extrahiert werden!"))
        << c.why;
  }
  // Where '../evil.hrm' would land if it were unpacked into the temporary folder of the test; the
  // next line checks the same for a folder inside the system's temporary folder.
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(temp_.path()).absolutePath() + QStringLiteral("/evil.hrm")));
  EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + QStringLiteral("/evil.hrm")));
}

TEST_F(PolarRawDataWindowTest, AppendKeepsTheRecordingWhenTheExtractionFails) {
  TFormPolarRo window;
  window.LoadRawData(archive_, {QStringLiteral("missing.hrm\t01.02.2024\t10:00:00\t01:00:00\t10\t5\t1"),
                                QStringLiteral("s710.hrm\t20.11.2002\t14:07:44\t01:13:15\t299\t240\t1")});
  window.PopupMenu1Popup();
  EXPECT_FALSE(window.selektierteTouranhngen1->isEnabled());
  LoadBase();
  window.PopupMenu1Popup();
  EXPECT_TRUE(window.selektierteTouranhngen1->isEnabled());

  Options.Modified = true;
  // The failing append comes first: what it leaves behind is the base for the good one, so
  // leftovers would shift the sample count below.
  window.SelectRow(RowOf(window, QStringLiteral("missing.hrm")));
  window.AppendSelectedTour();
  EXPECT_TRUE(dialogs_.questions.isEmpty());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  ExpectBaseRecording();
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));

  window.SelectRow(RowOf(window, QStringLiteral("s710.hrm")));
  window.AppendSelectedTour();
  // The base fills indexes 0 to 2, and the 294 samples of the tour follow as 3 to 296. Index 3
  // therefore has 101, the first heart rate of the member, while index 0 keeps the 90 of the base.
  ASSERT_EQ(LastSample, 2 + 294);
  EXPECT_EQ(Recording->HeartRate[0], 90);
  EXPECT_EQ(Recording->HeartRate[3], 101);
  EXPECT_EQ(Options.ProfileFileName, QStringLiteral("basis.kvq"));
}

TEST_F(PolarRawDataWindowTest, APlainLoadOverAModifiedRecordingAsksFirst) {
  TFormPolarRo* window = OpenWindow();
  ASSERT_NE(window, nullptr);
  window->SelectRow(0);
  LoadBase();
  Options.Modified = true;
  // The answer is queued before the call because the fake replies at once; the question has to
  // come before the old recording is touched.
  dialogs_.answers.enqueue(DialogAnswer::Cancel);
  EXPECT_FALSE(window->ExtractSelectedTour());
  ASSERT_EQ(dialogs_.questions.size(), 1);
  EXPECT_TRUE(dialogs_.questions[0].text.contains(QStringLiteral("Profildaten wurden modifziert!")));
  ExpectBaseRecording();
}

TEST_F(PolarRawDataWindowTest, WithoutTheLibraryNothingIsListed) {
  SetMakerLibraryFolder(temp_.path() + QStringLiteral("/no-libraries"));
  // False says that the import broke off with an error. An archive without tours, further down,
  // returns true: it was dealt with and the user was told.
  EXPECT_FALSE(ImportList(archive_));
  EXPECT_EQ(FormPolarRo(), nullptr);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text,
            QStringLiteral("Dynamic Link Library 'Ostrel.dll' konnte nicht geladen werden!"));

  // An archive without an HRM member: no window, and the user is told.
  SetMakerLibraryFolder(kShippedLibraries);
  const QString empty = Path(QStringLiteral("empty.hrz"));
  ASSERT_TRUE(CreateZipArchive(empty, {{QStringLiteral("a.txt"), QString(), QByteArray("x")}}, 6));
  dialogs_.messages.clear();
  EXPECT_TRUE(ImportList(empty));
  EXPECT_EQ(FormPolarRo(), nullptr);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Rohdaten-Datei enthält keine verwertbaren Daten."));
}

TEST_F(PolarRawDataWindowTest, TheProgramsHostDocksTheWindowAndClosesIt) {
  TFormTrailvex form;
  BindRawDataCommands(form);
  // A ".hrz" file handed to the import dispatcher: it is no recording of
  // its own, its window lists the tours.
  class Host : public ImportHost {
   public:
    // ImportRawData is left as the base class has it, unlike in the dispatcher test of the import
    // file. The window that appears shows that the default way also ends at the bound import.
    bool ChangeAbfrage() override { return true; }
  } importHost;
  ImportDispatcher dispatcher(importHost);
  Options.ProfilePath = archive_;
  // False means that no recording was loaded for the caller to show, not that the import failed.
  EXPECT_FALSE(dispatcher.Import(false, true, false, false, true, QString()));
  TFormPolarRo* window = FormPolarRo();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->parentWidget(), static_cast<QWidget*>(form.ProfilScroll));
  EXPECT_EQ(window->Rows().size(), 2);
  EXPECT_TRUE(AnyRawDataWindowOpen());
  // Shown over a chart, its title and button strips hide it, and the
  // profile picture stays in reach beside it.
  ShowRedChart(form, *form.ProfilScroll, *form.Profil);
  // The window is fitted after the chart is shown, and then the events are run, since the points
  // tested below are worked out from the final sizes.
  form.ResizeRawDataWindows();
  QCoreApplication::processEvents();
  QWidget* strip = window->FlatButton2->parentWidget();
  QWidget* title = window->Label1->parentWidget();
  EXPECT_FALSE(ChartShowsThrough(form, *title, QPoint(title->width() - 3, 3)));
  EXPECT_FALSE(ChartShowsThrough(form, *strip, QPoint(3, strip->height() / 2)));
  QWidget* viewport = form.ProfilScroll->viewport();
  EXPECT_EQ(form.childAt(viewport->mapTo(&form, QPoint(viewport->width() - 20, viewport->height() / 2))),
            static_cast<QWidget*>(form.Profil));
  form.CloseRawDataWindows();
  EXPECT_EQ(FormPolarRo(), nullptr);
  EXPECT_FALSE(AnyRawDataWindowOpen());
  DeleteClosedWindows();
}
