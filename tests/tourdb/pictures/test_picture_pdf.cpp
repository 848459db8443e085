// The picture index PDF: pages, grid cells, outlines, shrinking of large
// pictures, the Escape cancel and the written file.

#include "tourdb/pictures/picture_pdf.h"

#include "model/options.h"
#include "model/pictures.h"
#include "platform/shell.h"
#include "support/options_guard.h"
#include "support/recording_shell.h"
#include "support/run_tool.h"
#include "tourdb/reports/report_preview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs BuildPicturePdf on small generated images and examines the written PDF from outside, with
// the command line tools pdfinfo, pdfimages, pdftotext and qpdf. The fixture points options and
// output names at a temporary folder and records what the shell is asked to open. Tests reach into
// a run through two hooks, one that supplies the progress window and one called as the pictures
// advance; both are global, so TearDown clears them along with the file name hook. Two plain tests
// check the shrinking arithmetic and the cell grid without writing a document.
class RecordingProgress : public ScanProgressWindow {
 public:
  // The log is borrowed: it belongs to the test and must outlive the window, which is handed over
  // to the run as a unique_ptr.
  explicit RecordingProgress(QStringList* log) : log_(log) {}
  void Show() override { *log_ << QStringLiteral("show"); }
  // One call becomes one line such as "50|50 %|PDF-Generierung...|4/7". The three texts go through
  // a single arg call, which replaces them in one pass, so the percent sign inside percentText
  // cannot be taken for a placeholder.
  void Step(int percent, const QString& percentText, const QString& state, const QString& counter) override {
    *log_ << QStringLiteral("%1|%2|%3|%4").arg(percent).arg(percentText, state, counter);
  }

 private:
  QStringList* log_;
};

// One image row of "pdfimages -list": width and height.
QList<QSize> ImageSizes(const QString& file) {
  QList<QSize> sizes;
  const QStringList lines =
      RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}).split(QLatin1Char('\n'));
  // The first two lines of the listing are the column titles and a dashed rule, so the images
  // start at the third.
  for (const QString& line : lines.mid(2)) {
    // The columns are padded with runs of blanks; simplified() reduces each run to one, so that
    // the split gives fixed field numbers: page, number, type, width, height.
    const QStringList f = line.simplified().split(QLatin1Char(' '));
    // The empty piece behind the last newline yields a single field and is dropped here.
    if (f.size() > 5) sizes << QSize(f[3].toInt(), f[4].toInt());
  }
  return sizes;
}

// Fixture for the runs that write a document. The guard, the temporary folder and the recording
// shell live as long as one test, so each test starts with its own folder and an empty list of
// opened documents.
class PicturePdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Options.WorkFolder = dir_.path() + QLatin1Char('/');
    // With this on, a finished PDF is handed to the shell. The snapshot test switches it off and
    // expects no opened document.
    Options.HtmlStartBrowser = true;
    pdfFolder_ = dir_.filePath(QStringLiteral("PDF/"));
    // Stands in for the naming done by the report preview. The kind selects the prefix and the
    // suffix of the name is replaced: kind 3 with "tour1.kvq" gives "S_tour1.pdf", a kind outside
    // 1 to 3 gives no prefix. The lambda holds this, so it must be removed before the fixture
    // goes.
    ReportPreviewPageHooks().PdfFileName = [this](int kind, const QString& name) {
      // The folder is made when a name is asked for, because the writer needs an existing target
      // folder.
      QDir().mkpath(pdfFolder_);
      const QString prefix = kind == 1   ? QStringLiteral("M_")
                             : kind == 2 ? QStringLiteral("R_")
                             : kind == 3 ? QStringLiteral("S_")
                                         : QString();
      return pdfFolder_ + prefix + QFileInfo(name).completeBaseName() + QStringLiteral(".pdf");
    };
  }
  void TearDown() override {
    ReportPreviewPageHooks().PdfFileName = {};
    SetPicturePdfStepHook({});
    SetPicturePdfProgressMaker({});
  }

  // The format is passed separately from the name, so a test can store PNG data under a ".jpeg"
  // name. A failed save is reported with EXPECT, since ASSERT cannot be used in a function that
  // returns a value.
  QString Picture(const QString& name, int w, int h, const char* format, QColor colour = Qt::blue) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
  }

  // Seven pictures: six of 300 × 200 and one of 1201 × 900 (the fourth).
  QStringList SevenPictures() {
    QStringList files;
    for (int i = 1; i <= 7; ++i) {
      if (i == 4)
        files << Picture(QStringLiteral("gross.jpg"), 1201, 900, "JPG");
      else
        files << Picture(QStringLiteral("bild%1.png").arg(i), 300, 200, "PNG");
    }
    return files;
  }

  OptionsGuard guard_;
  QTemporaryDir dir_;
  QString pdfFolder_;
  RecordingShell shell_;
};

// The larger side alone picks the divisor: 1200 × 900 and 900 × 1200 both stay as they are, while
// 1201 jumps straight to 3. Both sides are then divided with the fraction dropped, so 1501 × 10
// with divisor 4 becomes 375 × 2.
TEST(PicturePdfDivisorTest, DivisorByTheLargerSide) {
  struct Case {
    int w, h, divisor, newW, newH;
  };
  const Case cases[] = {
      {1200, 900, 1, 1200, 900}, {900, 1200, 1, 900, 1200}, {1201, 900, 3, 400, 300},
      {1500, 10, 3, 500, 3},     {1501, 10, 4, 375, 2},     {2000, 2000, 4, 500, 500},
      {3000, 100, 5, 600, 20},   {4000, 3000, 6, 666, 500}, {4001, 100, 7, 571, 14},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PicturePdfDivisor(c.w, c.h), c.divisor) << c.w << "x" << c.h;
    // 2000 × 2000 is exactly the limit and is still scaled; 4000 × 3000 is past it, so for that
    // case the divisor alone is compared.
    if (c.w * c.h > 4'000'000) continue;  // keep the test quick
    QImage source(c.w, c.h, QImage::Format_RGB32);
    source.fill(Qt::darkGreen);
    const QImage scaled = PicturePdfScaled(source);
    EXPECT_EQ(scaled.size(), QSize(c.newW, c.newH)) << c.w << "x" << c.h;
  }
}

// Cells are numbered row by row: 1 lies right of 0, and 2 begins the next row. Their coordinates
// start inside the page margin, not at the page corner, so code that needs page positions has to
// add the margin.
TEST(PicturePdfCellTest, GridOfTwoColumnsAndThreeRowsInsideThePanel) {
  const PicturePdfCell first = PicturePdfCellRect(0);
  const PicturePdfCell last = PicturePdfCellRect(5);
  EXPECT_DOUBLE_EQ(first.X, 0);
  EXPECT_DOUBLE_EQ(PicturePdfCellRect(1).X, first.Width);
  // With the 600 point page and the 32 point margin that the outline check further down reckons
  // with, one column is (600 − 64) / 2 = 268 wide.
  EXPECT_DOUBLE_EQ(first.Width * 2, kPicturePdfPageWidth - 2 * kPicturePdfMargin);
  EXPECT_DOUBLE_EQ(last.Y + last.Height, kPicturePdfPageHeight - 2 * kPicturePdfMargin);
  EXPECT_DOUBLE_EQ(PicturePdfCellRect(2).Y, first.Y + first.Height);
  // Cell 3 is in the right column, so the comparison with its cell also shows that the box moves
  // along with the column.
  const PicturePdfCell box = PicturePdfPictureBox(3);
  EXPECT_DOUBLE_EQ(box.Width, 240);
  EXPECT_DOUBLE_EQ(box.Height, 149);
  const PicturePdfCell cell3 = PicturePdfCellRect(3);
  EXPECT_GE(box.X, cell3.X);
  EXPECT_LE(box.X + box.Width, cell3.X + cell3.Width);
}

// Nine pictures: the steps of 12.5 % round half to even (12, 38, 62, 88).
TEST_F(PicturePdfTest, ProgressRoundsHalfToEven) {
  QStringList files;
  for (int i = 1; i <= 9; ++i) files << Picture(QStringLiteral("klein%1.png").arg(i), 30, 20, "PNG");
  QLabel label;
  PicturePdfControls controls;
  controls.CountLabel = &label;
  QStringList progressLog;
  // The window is made inside the run by this callback, which writes to a local list. That is
  // sound because BuildPicturePdf returns before the list goes out of scope.
  SetPicturePdfProgressMaker([&](QWidget*) { return std::make_unique<RecordingProgress>(&progressLog); });
  const PicturePdfResult result = BuildPicturePdf(files, {}, dir_.path(), 0, controls);
  ASSERT_FALSE(result.File.isEmpty()) << result.Error.toStdString();
  QStringList positions;
  // The "show" entry has no bar and is skipped; of the others the first field, the percentage, is
  // kept.
  for (const QString& line : progressLog)
    if (line.contains(QLatin1Char('|'))) positions << line.section(QLatin1Char('|'), 0, 0);
  // Picture 1 stands at 0 and picture 9 at 100, so one step is 100 / 8 = 12.5. The 12 and the 62
  // are the values that rounding halves upwards would turn into 13 and 63.
  EXPECT_EQ(positions, (QStringList{"0", "12", "25", "38", "50", "62", "75", "88", "100"}));
}

TEST_F(PicturePdfTest, SevenPicturesGiveTwoPagesWithOutlinesAndTheLargeOneShrunk) {
  const QStringList files = SevenPictures();
  QLabel label;
  QPushButton button;
  PicturePdfControls controls;
  controls.CountLabel = &label;
  controls.Buttons = {&button};
  QStringList progressLog;
  SetPicturePdfProgressMaker([&](QWidget*) { return std::make_unique<RecordingProgress>(&progressLog); });
  bool buttonOffDuringRun = false;
  // Each step overwrites the flag, so the check below speaks for the last step of the run.
  SetPicturePdfStepHook([&](int) { buttonOffDuringRun = !button.isEnabled(); });

  const PicturePdfResult result = BuildPicturePdf(files, {}, dir_.path(), 0, controls);
  // An ASSERT, because everything that follows reads this file with outside tools.
  ASSERT_EQ(result.File, pdfFolder_ + QStringLiteral("PPreviews.pdf")) << result.Error.toStdString();
  EXPECT_EQ(result.Pages, 2);
  EXPECT_EQ(result.Embedded, 7);
  EXPECT_FALSE(result.Cancelled);
  EXPECT_TRUE(buttonOffDuringRun);
  EXPECT_TRUE(button.isEnabled());
  EXPECT_EQ(label.text(), QStringLiteral("Finalisiere PDF-Datei... -> Bitte Warten!"));
  EXPECT_EQ(shell_.documents, QStringList{QDir::toNativeSeparators(result.File)});
  // One "show" and seven steps. Entry n therefore belongs to picture n, and its percentage is 100
  // · (n − 1) / 6: picture 4 gives 50.
  ASSERT_GE(progressLog.size(), 8);
  EXPECT_EQ(progressLog[0], QStringLiteral("show"));
  EXPECT_EQ(progressLog[1], QStringLiteral("0|0 %|PDF-Generierung...|1/7"));
  EXPECT_EQ(progressLog[4], QStringLiteral("50|50 %|PDF-Generierung...|4/7"));
  EXPECT_EQ(progressLog[7], QStringLiteral("100|100 %|PDF-Generierung...|7/7"));

  // Given a page range, pdfinfo prints a size line for each page, "Page 1 size:", instead of a
  // single one for the document.
  const QString info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                           QStringLiteral("-l"), QStringLiteral("2"), result.File});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+600 x 700 pts"))));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+600 x 700 pts"))));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Trailvex"))));

  const QList<QSize> sizes = ImageSizes(result.File);
  EXPECT_EQ(sizes.count(QSize(300, 200)), 6);
  // The picture of 1201 × 900 falls under divisor 3 and is embedded as 400 × 300; the next line
  // makes sure that the full size is not in the file as well.
  EXPECT_EQ(sizes.count(QSize(400, 300)), 1);
  EXPECT_EQ(sizes.count(QSize(1201, 900)), 0);

  const QString text =
      RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), result.File, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Bilderindex")));
  EXPECT_TRUE(text.contains(QStringLiteral("(Profilpreviews)")));
  EXPECT_TRUE(text.contains(QStringLiteral("gross.jpg")));
  // The caption shows the size of the source file on disk, in whole KB with the rest dropped, not
  // the size of the shrunk copy.
  const qint64 kb = QFileInfo(files[3]).size() / 1024;
  EXPECT_TRUE(text.contains(QStringLiteral("Dateigröße: %1 KB").arg(kb))) << text.toStdString();

  const QJsonObject json =
      QJsonDocument::fromJson(RunTool(QStringLiteral("qpdf"),
                                      {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), result.File})
                                  .toUtf8())
          .object();
  const QJsonArray outlines = json.value(QStringLiteral("outlines")).toArray();
  ASSERT_EQ(outlines.size(), 2);
  EXPECT_EQ(outlines[0].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Seite 1"));
  EXPECT_EQ(outlines[1].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Seite 2"));
  const QJsonArray kids1 = outlines[0].toObject().value(QStringLiteral("kids")).toArray();
  const QJsonArray kids2 = outlines[1].toObject().value(QStringLiteral("kids")).toArray();
  // A page holds six cells, so seven pictures split into six and one. The children keep the order
  // of the input, which puts the large picture at index 3.
  ASSERT_EQ(kids1.size(), 6);
  ASSERT_EQ(kids2.size(), 1);
  EXPECT_EQ(kids1[3].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("gross.jpg"));
  EXPECT_EQ(kids2[0].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("bild7.png"));
  EXPECT_EQ(kids2[0].toObject().value(QStringLiteral("destpageposfrom1")).toInt(), 2);

  // The QDF form without object streams leaves the dictionaries as plain text, so the catalog
  // entries and destinations can be searched as strings.
  const QString raw =
      RunTool(QStringLiteral("qpdf"),
              {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), result.File, QStringLiteral("-")});
  EXPECT_TRUE(raw.contains(QStringLiteral("/PageMode /UseOutlines")));
  EXPECT_TRUE(raw.contains(QStringLiteral("/PageLayout /OneColumn")));
  // The fourth cell (right column, second row) as the child's rectangle.
  const PicturePdfCell cell = PicturePdfCellRect(3);
  // The four numbers of /FitR are left, bottom, right and top. PDF measures upwards from the
  // page's lower edge while the cells count downwards from the top margin, so the top is 700 − 32
  // − Y and the bottom lies one cell height below it.
  const QString fitR = QStringLiteral("/FitR\\s+%1\\s+%2\\s+%3\\s+%4\\b")
                           .arg(32 + cell.X)
                           .arg(700 - 32 - cell.Y - cell.Height)
                           .arg(32 + cell.X + cell.Width)
                           .arg(700 - 32 - cell.Y);
  EXPECT_TRUE(raw.contains(QRegularExpression(fitR))) << fitR.toStdString();
}

TEST_F(PicturePdfTest, EscapeAfterTheThirdPictureKeepsThePagesBegun) {
  const QStringList files = SevenPictures();
  QLabel label;
  PicturePdfControls controls;
  controls.CountLabel = &label;
  QStringList labelTexts;
  SetPicturePdfStepHook([&](int index) {
    // The event queue takes ownership of the posted key. It reaches the label only when the run
    // processes events between pictures, and the fourth picture must not be placed after that.
    if (index == 3) {
      // The key comes through the event queue as a user's key would.
      QCoreApplication::postEvent(&label, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    }
  });
  // With mode 5 the name given here appears in the heading as "(Bilder: Ordner)" and the file is
  // called Pictures.pdf.
  const PicturePdfResult result = BuildPicturePdf(files, {}, QStringLiteral("Ordner"), 5, controls);
  ASSERT_FALSE(result.File.isEmpty()) << result.Error.toStdString();
  EXPECT_EQ(QFileInfo(result.File).fileName(), QStringLiteral("Pictures.pdf"));
  // Cancelling is no failure: the three pictures already placed are finished into a valid one-page
  // file, File is set, and the document is opened like a complete one.
  EXPECT_TRUE(result.Cancelled);
  EXPECT_EQ(result.Pages, 1);
  EXPECT_EQ(result.Placed, 3);
  EXPECT_EQ(label.text(), QStringLiteral("Abbruch -> Finalisiere PDF-Datei... -> Bitte Warten!"));
  EXPECT_EQ(shell_.documents.size(), 1);  // the document opens

  const QString info = RunTool(QStringLiteral("pdfinfo"), {result.File});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
  EXPECT_EQ(ImageSizes(result.File).count(QSize(300, 200)), 3);
  const QJsonObject json =
      QJsonDocument::fromJson(RunTool(QStringLiteral("qpdf"),
                                      {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), result.File})
                                  .toUtf8())
          .object();
  const QJsonArray outlines = json.value(QStringLiteral("outlines")).toArray();
  ASSERT_EQ(outlines.size(), 1);
  EXPECT_EQ(outlines[0].toObject().value(QStringLiteral("kids")).toArray().size(), 3);
  const QString text = RunTool(QStringLiteral("pdftotext"), {result.File, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("(Bilder: Ordner)")));
  EXPECT_TRUE(text.contains(QStringLiteral("bild3.png")));
  EXPECT_FALSE(text.contains(QStringLiteral("gross.jpg")));
}

// Every entry gets its cell and caption, readable or not: Placed counts all three, Embedded only
// the one whose image could be loaded.
TEST_F(PicturePdfTest, SnapshotCaptionsAndUnreadablePictures) {
  Options.ProfileFileName = dir_.filePath(QStringLiteral("tour1.kvq"));
  Options.HtmlStartBrowser = false;
  // A PNG named ".jpeg" is read by its content; a text file gives no picture.
  const QString png = Picture(QStringLiteral("snap1.jpeg"), 320, 200, "PNG");
  const QString broken = dir_.filePath(QStringLiteral("snap2.jpg"));
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 3000 bytes are 2 whole KB, the size expected in the caption; the missing file is shown with 0
  // KB.
  f.write(QByteArray(3000, 'x'));
  f.close();
  const QString missing = dir_.filePath(QStringLiteral("fehlt.png"));
  // The captions run parallel to the files. "12,5;10:15:00" is split at the semicolon into
  // distance and time and becomes "S1 (12,5 km / 10:15:00 Uhr)"; an empty caption is accepted too.
  const PicturePdfResult result = BuildPicturePdf(
      {png, broken, missing}, {QStringLiteral("12,5;10:15:00"), QStringLiteral("20,0;11:00:00"), QString()},
      QStringLiteral("tour1.kvq"), 4);
  ASSERT_EQ(QFileInfo(result.File).fileName(), QStringLiteral("S_tour1.pdf")) << result.Error.toStdString();
  EXPECT_EQ(result.Placed, 3);
  EXPECT_EQ(result.Embedded, 1);
  EXPECT_TRUE(shell_.documents.isEmpty());  // the settings do not ask to open it
  const QList<QSize> sizes = ImageSizes(result.File);
  EXPECT_EQ(sizes.count(QSize(320, 200)), 1);
  const QString text =
      RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), result.File, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("S1 (12,5 km / 10:15:00 Uhr)"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Datei: snap2.jpg")));
  EXPECT_TRUE(text.contains(QStringLiteral("Dateigröße: 2 KB")));
  EXPECT_TRUE(text.contains(QStringLiteral("Dateigröße: 0 KB")));
  EXPECT_TRUE(text.contains(QStringLiteral("(Snapshots KVQ-Datei: tour1.kvq)")));
}

// Two separate reasons for writing nothing: an empty list while names are available, then a good
// picture while no name can be made.
TEST_F(PicturePdfTest, NothingWrittenWithoutPicturesOrWithoutAFileName) {
  EXPECT_TRUE(BuildPicturePdf({}, {}, QString(), 0).File.isEmpty());
  ReportPreviewPageHooks().PdfFileName = {};
  const PicturePdfResult result = BuildPicturePdf({Picture(QStringLiteral("a.png"), 10, 10, "PNG")}, {}, QString(), 0);
  EXPECT_TRUE(result.File.isEmpty());
  EXPECT_TRUE(shell_.documents.isEmpty());
}

TEST_F(PicturePdfTest, AFailedWriteOpensNothing) {
  // A file where the PDF folder should be: the document cannot be written.
  ReportPreviewPageHooks().PdfFileName = [this](int, const QString&) {
    // The blocker is closed when the lambda returns, leaving a plain file named "block". No folder
    // can exist beneath it, so opening "block/x/PPreviews.pdf" for writing has to fail.
    QFile blocker(dir_.filePath(QStringLiteral("block")));
    blocker.open(QIODevice::WriteOnly);
    return dir_.filePath(QStringLiteral("block/x/PPreviews.pdf"));
  };
  const PicturePdfResult result = BuildPicturePdf({Picture(QStringLiteral("a.png"), 10, 10, "PNG")}, {}, QString(), 0);
  EXPECT_TRUE(result.File.isEmpty());
  // File stays empty and the reason is in Error, which is how a caller tells a failed write from a
  // written document.
  EXPECT_FALSE(result.Error.isEmpty());
  EXPECT_TRUE(shell_.documents.isEmpty());
}

}  // namespace
