/*
 * Prints chart pages, comments, maps and plots into a PDF file in a temporary folder and measures
 * the result with the poppler command line tools. Each fixture test gets fixed option values, a
 * print service that writes the PDF and a fake dialog service that collects messages. A test
 * changes options, prints directly or through a command of the form, then compares centimetres,
 * pixel sizes and messages with the expected ones. The print service, the options and the window
 * hooks are shared by the whole program, so TearDown must clear them before the next test. The
 * last group swaps in a printer without destination and checks that a failed print leaves it
 * usable.
 */
#include "analysis/pointeditor/point_editor_state.h"
#include "analysis/pointeditor/point_exports.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/print/printing.h"
#include "mainwindow/tourdb/map_page_commands.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/print_service.h"
#include "render/bitmap_tones.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/printer_without_destination.h"
#include "tourdb/balance/year_planner.h"
#include "tourdb/pictures/map_page.h"
#include "tourdb/reports/band_report.h"
#include "ui/print/window_picture_print.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// PDF text positions come in points, 72 to the inch. A word at xMin 113.4 therefore lies 113.4 x
// 2.54 / 72 = 4.0 cm from the left edge.
constexpr double kCmPerPoint = 2.54 / 72.0;
// The tolerance for measured lengths. One pixel of the page rendered at 100 dpi is 0.0254 cm, so
// this allows about four pixels of rounding.
constexpr double kMillimetre = 0.1;  // in cm
// Its grey value is about 50, well under the limit of 128 in DarkBox, so every pixel of the chart
// counts as dark there.
const QColor kChartColour(20, 40, 160);

// A progress dialog that records its texts and reports an abort once it
// was asked abortAfter times (never when negative).
class FakeProgress : public PrintProgress {
 public:
  // The texts go into a list owned by the print service, so a test can still read them after the
  // print has destroyed its progress dialog.
  FakeProgress(QStringList& texts, int abortAfter) : texts_(texts), abortAfter_(abortAfter) {}
  void SetText(const QString& text) override { texts_ << text; }
  // Counts the questions only when an abort is planned. With abortAfter 2 the first two calls
  // answer false and the third answers true.
  bool Aborted() override { return abortAfter_ >= 0 && ++asked_ > abortAfter_; }

 private:
  QStringList& texts_;
  int abortAfter_;
  int asked_ = 0;
};

// Prints into a PDF file on A4 paper without margins, so that centimetres
// count from the paper's edge.
class PdfPrintService : public PrintService {
 public:
  // The printer is fully set up before the service registers itself in the last step, so a print
  // started afterwards finds the PDF file, the A4 size and zero margins in place.
  explicit PdfPrintService(const QString& file) : printer_(QPrinter::HighResolution) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(file);
    printer_.setPageSize(QPageSize(QPageSize::A4));
    // Full page moves the origin from the printable area to the paper's corner. Without it the
    // measured positions would not have to match the centimetres in the options.
    printer_.setFullPage(true);
    printer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    SetPrintService(this);
  }
  // Unregisters the service so that the global pointer does not outlive this object.
  ~PdfPrintService() override { SetPrintService(nullptr); }

  QPrinter& Printer() override { return printer_; }
  bool HasDefaultPrinter() override { return hasDefault; }
  // Counts the question and gives the prepared answer. The printer is left as it is, so an
  // accepted dialog still prints to the file of the constructor.
  bool ExecPrintDialog(QPrinter&) override {
    ++printDialogs;
    return printDialogAnswer;
  }
  bool ExecPageSetupDialog(QPrinter&) override { return false; }
  // The dialog copies abortAfter when it is opened, so a test has to set the value before it
  // starts the print.
  std::unique_ptr<PrintProgress> OpenProgress(const QString&) override {
    ++progressDialogs;
    return std::make_unique<FakeProgress>(progressTexts, abortAfter);
  }

  // Public like the counters below: tests turn the paper or clear the file name here, and read
  // back the document name.
  QPrinter printer_;
  bool hasDefault = true;
  bool printDialogAnswer = true;
  int printDialogs = 0;
  int progressDialogs = 0;
  int abortAfter = -1;
  QStringList progressTexts;
};

// Runs a poppler tool and returns its standard output. A tool that does not start, needs more than
// 60 seconds or ends with an exit code other than 0 gives an empty string, which the callers below
// turn into no images, no word or a page count of -1.
QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// One row of "pdfimages -list".
struct PdfImage {
  int page = 0;
  int width = 0;
  int height = 0;
  double xPpi = 0;
  double yPpi = 0;
};

// Reads the table of "pdfimages -list" in the order the tool gives it. Tests rely on that order
// when they take images[0] for the map and images[1] for the chart.
QList<PdfImage> ListImages(const QString& pdf) {
  QList<PdfImage> images;
  const QStringList lines = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split('\n');
  // The first two lines are the column titles and a rule, so the rows start at index 2.
  for (int k = 2; k < lines.size(); ++k) {
    const QStringList f = lines[k].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Rows of another type, such as the soft mask of an image, would falsify the count of
    // pictures. The size check protects the access to column 13, the vertical ppi.
    if (f.size() < 14 || f[2] != QLatin1String("image")) continue;
    images << PdfImage{f[0].toInt(), f[3].toInt(), f[4].toInt(), f[12].toDouble(), f[13].toDouble()};
  }
  return images;
}

// The box of a word in cm from the page's top left corner, from
// "pdftotext -bbox"; null when the word is not on the page.
std::optional<QRectF> WordBox(const QString& pdf, const QString& word) {
  // The final "-" sends the result to standard output, where RunTool collects it, instead of into
  // a file.
  const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  const QRegularExpression pattern(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">%1</word>")
          .arg(QRegularExpression::escape(word.toHtmlEscaped())));
  // Only the first match counts, so a test should look for a word that stands once on the page.
  // The word is escaped twice: for HTML, as the tool writes it, and then for the regular
  // expression.
  const QRegularExpressionMatch m = pattern.match(html);
  if (!m.hasMatch()) return std::nullopt;
  const double x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
  const double x1 = m.captured(3).toDouble(), y1 = m.captured(4).toDouble();
  // The tool gives two corners, while QRectF takes a corner and a size, hence the differences.
  return QRectF(x0 * kCmPerPoint, y0 * kCmPerPoint, (x1 - x0) * kCmPerPoint, (y1 - y0) * kCmPerPoint);
}

// Gives -1 when the tool fails or prints no page line, for example because the PDF does not exist.
// That cannot be mistaken for a real count.
int PageCount(const QString& pdf) {
  const QString info = RunTool(QStringLiteral("pdfinfo"), {pdf});
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The box in cm of the page's dark pixels, from the page rendered at 100 dpi.
QRectF DarkBox(const QString& pdf, const QString& folder) {
  // The tool adds the ending .pgm itself. With -singlefile it renders only the first page and
  // leaves the page number out of the name, so the path read below is known in advance.
  const QString base = folder + QStringLiteral("/page");
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
                                       QStringLiteral("-singlefile"), pdf, base});
  const QImage page(base + QStringLiteral(".pgm"));
  if (page.isNull()) return QRectF();
  // The box starts inside out, so the first dark pixel sets all four sides. If right is still -1
  // after the loop, the page has no dark pixel and the result is a null rectangle.
  int left = page.width(), top = page.height(), right = -1, bottom = -1;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) {
        left = qMin(left, x);
        right = qMax(right, x);
        top = qMin(top, y);
        bottom = qMax(bottom, y);
      }
  if (right < 0) return QRectF();
  const double cm = 2.54 / 100;
  // The pixels on both edges belong to the box, hence the + 1. Dark columns 157 to 668 are 512
  // pixels, and 512 x 0.0254 cm gives 13.0 cm.
  return QRectF(left * cm, top * cm, (right - left + 1) * cm, (bottom - top + 1) * cm);
}

// Checked at the start of SetUp, so that a machine without the tools reports that reason instead
// of many failed measurements.
bool ToolsPresent() {
  return !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// Holds what a print test needs. A fatal failure in SetUp skips the test body but still runs
// TearDown, so the members are optionals or pointers that can be reset while empty.
class PrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ToolsPresent()) << "the PDF checks need poppler-utils (tools/install-deps.sh)";
    ASSERT_TRUE(folder.isValid());
    AllocateRecordingModel();
    // The guard is created before the first option is changed and reset as the last step of
    // TearDown, so it spans all changes a test makes to Options.
    settings_.emplace();
    pdf = folder.filePath(QStringLiteral("out.pdf"));
    // The print service stands before the form is built, because whether the plot command is
    // enabled depends on the printer a new form finds.
    printing.emplace(pdf);
    form = std::make_unique<TFormTrailvex>();
    // 650 x 450 pixels on 13 x 9 cm are 50 pixels per cm in both directions. The chart is not
    // distorted, and the PDF shows it at 127 ppi.
    Options.ChartWidth = 650;
    Options.ChartHeight = 450;
    Options.PrintTop = 3.0;
    Options.PrintLeft = 4.0;
    Options.PrintHeight = 9.0;
    Options.PrintWidth = 13.0;
    Options.PrintPlain = true;
    Options.GrayPrint = false;
    Options.PrintNotes = false;
    Options.TourNameAppend = false;
    Options.PrintingActive = false;
    Options.PlotFactor = 0;
    Options.ProfileFileName = QStringLiteral("Rundfahrt.hrm");
    CommentLines.clear();
    SolidChart();
  }
  void TearDown() override {
    // Takes down in the reverse order of SetUp: the form goes while the print service is still
    // registered.
    form.reset();
    printing.reset();
    // Empty functions remove the hooks of the test. Several of them hold references to local
    // variables of the test body, which are gone by now.
    SetTourDatabasePageSource({});
    SetPlotPreviewWindow({});
    SetPageLayoutWindow({});
    SetPlotScreenSizeSource({});
    CommentLines.clear();
    MakeFree();
    settings_.reset();
  }

  // The profile picture in one dark colour, so that the printed chart shows
  // as a dark box on the rendered page.
  void SolidChart() {
    // Writes through the reference into the form's own picture. It needs the form and the chart
    // size in Options, so SetUp calls it last.
    QImage& picture = form->ProfilImage();
    picture = QImage(Options.ChartWidth, Options.ChartHeight, QImage::Format_RGB32);
    picture.fill(kChartColour);
  }

  // Looks up a command by name and runs it as a click would. A failed ASSERT leaves only this
  // helper, not the calling test, which then goes on to its own checks.
  void Trigger(const char* name) {
    QAction* action = form->Command(QLatin1String(name));
    ASSERT_NE(action, nullptr) << name;
    // Enables the command whatever state the form gave it, so the test reaches the checks inside
    // the command itself.
    form->EnableCommand(action->objectName(), true);
    ASSERT_TRUE(action->isEnabled()) << name << " has no handler";
    action->trigger();
  }

  QTemporaryDir folder;
  QString pdf;
  std::optional<OptionsGuard> settings_;
  std::optional<PdfPrintService> printing;
  // Collects the messages that the print code shows. Tests of successful prints expect this list
  // to stay empty.
  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;
};

// ---- Page units ------------------------------------------------------------------------

struct UnitsCase {
  int dpiX;
  int dpiY;
  double cm;
  int x;
  int y;
};

TEST(PrintPageUnits, PixelsPerCentimetreFromTheRealResolutionOfEachAxis) {
  const UnitsCase cases[] = {
      {1200, 1200, 4.0, 1890, 1890},  // 4 cm at 1200 dpi: 4 / 2.54 x 1200
      {600, 300, 13.0, 3071, 1535},   // the axes keep their own density
      {300, 600, 9.0, 1063, 2126},
      {72, 72, 2.54, 72, 72},
  };
  for (const UnitsCase& c : cases) {
    QImage device(10, 10, QImage::Format_RGB32);
    // QImage stores its density in whole dots per metre. 72 dpi becomes 2835 instead of 2834.6,
    // which makes 2.54 cm 72.009 pixels and still rounds to 72.
    device.setDotsPerMeterX(qRound(c.dpiX / 0.0254));
    device.setDotsPerMeterY(qRound(c.dpiY / 0.0254));
    const PageUnits units = PageUnitsOf(device);
    EXPECT_EQ(units.X(c.cm), c.x) << c.dpiX << "x" << c.dpiY;
    EXPECT_EQ(units.Y(c.cm), c.y) << c.dpiX << "x" << c.dpiY;
  }
}

TEST(PrintPageUnits, RectangleTakesLeftTopWidthHeight) {
  // The two densities differ so that swapped axes would show: left 4 x 100 = 400, top 3 x 50 =
  // 150, width 13 x 100 = 1300 and height 9 x 50 = 450.
  const PageUnits units{100.0, 50.0};
  EXPECT_EQ(units.Rect(4, 3, 13, 9), QRect(400, 150, 1300, 450));
}

// ---- Image printer options and progress ------------------------------------------------

TEST(PrintImagePrinter, OptionsFollowTheSettings) {
  OptionsGuard guard;
  struct Case {
    bool debug;
    bool ddb;
    int prescale;
    ImagePrinterOptions expected;
  };
  // Switches that are on are expected as -1, not 1. Prescale 0 and 1 both give scale 1, and only 1
  // sets PrescaleFlag; the values 2 to 4 are used directly as the scale for both axes, with the
  // flag at 0.
  const Case cases[] = {
      {false, false, 0, {0, 0, 1, 1, 0}}, {true, false, 1, {-1, 0, 1, 1, -1}}, {false, true, 2, {0, -1, 2, 2, 0}},
      {false, false, 3, {0, 0, 3, 3, 0}}, {true, true, 4, {-1, -1, 4, 4, 0}},
  };
  for (const Case& c : cases) {
    Options.PrintDebug = c.debug;
    Options.PrintDeviceBitmaps = c.ddb;
    Options.PrintPrescale = quint8(c.prescale);
    const ImagePrinterOptions o = ImagePrinterOptionsFromSettings();
    EXPECT_EQ(o.Debug, c.expected.Debug) << c.prescale;
    EXPECT_EQ(o.DeviceBitmaps, c.expected.DeviceBitmaps) << c.prescale;
    EXPECT_EQ(o.ScaleX, c.expected.ScaleX) << c.prescale;
    EXPECT_EQ(o.ScaleY, c.expected.ScaleY) << c.prescale;
    EXPECT_EQ(o.PrescaleFlag, c.expected.PrescaleFlag) << c.prescale;
  }
}

TEST(PrintImagePrinter, ProgressTextRoundsThePercentage) {
  // 64 / 450 is 14.2 percent and loses its fraction. The next two cases are exactly 1.5 and 3.5
  // percent, where cutting off would give 1 and 3.
  EXPECT_EQ(PrintProgressText(64, 450), QStringLiteral("Druckprozeß: 14%"));
  EXPECT_EQ(PrintProgressText(3, 200), QStringLiteral("Druckprozeß: 2%"));  // halves to even, as Round
  EXPECT_EQ(PrintProgressText(7, 200), QStringLiteral("Druckprozeß: 4%"));
  EXPECT_EQ(PrintProgressText(0, 450), QStringLiteral("Druckprozeß: 0%"));
  EXPECT_EQ(PrintProgressText(450, 450), QStringLiteral("Druckprozeß: 100%"));
}

// ---- The page --------------------------------------------------------------------------

TEST_F(PrintingTest, DefaultRectanglePlacesTheChartAtFourByThreeCentimetres) {
  ASSERT_TRUE(PrintProfilePage(*form, PrintPageMode::Normal));
  EXPECT_EQ(PageCount(pdf), 1);
  EXPECT_EQ(printing->printer_.docName(), QStringLiteral("Trailvex: Rundfahrt.hrm"));

  // The chart is stored with its own 650 x 450 pixels and scaled only by its density. Pixels
  // divided by ppi are inches, so 650 / 127 x 2.54 gives 13.0 cm.
  const QList<PdfImage> images = ListImages(pdf);
  ASSERT_EQ(images.size(), 1);
  EXPECT_EQ(images[0].width, 650);
  EXPECT_EQ(images[0].height, 450);
  EXPECT_NEAR(images[0].width / images[0].xPpi * 2.54, 13.0, kMillimetre);
  EXPECT_NEAR(images[0].height / images[0].yPpi * 2.54, 9.0, kMillimetre);

  // The image list knows sizes but no positions, so the place on the paper is measured on the
  // rendered page.
  const QRectF box = DarkBox(pdf, folder.path());
  EXPECT_NEAR(box.left(), 4.0, kMillimetre);
  EXPECT_NEAR(box.top(), 3.0, kMillimetre);
  EXPECT_NEAR(box.width(), 13.0, kMillimetre);
  EXPECT_NEAR(box.height(), 9.0, kMillimetre);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PrintingTest, TourNameAndCommentsStandBelowTheChart) {
  Options.TourNameAppend = true;
  Options.PrintNotes = true;
  RecordingInfo->TourName = QStringLiteral("Talfahrt");
  // The tab and the second line test the flattening: all the words have to end up in one printed
  // line.
  CommentLines = QStringList{QStringLiteral("Wind\tvon vorn"), QStringLiteral("Regen")};
  ASSERT_TRUE(PrintProfilePage(*form, PrintPageMode::Normal));

  const std::optional<QRectF> name = WordBox(pdf, QStringLiteral("Talfahrt"));
  ASSERT_TRUE(name.has_value());
  EXPECT_NEAR(name->left(), 4.0, kMillimetre);
  // The chart ends at 3 + 9 = 12 cm. The tour name follows at 12.4 cm, the heading of the notes at
  // 13.2 cm and the comment at 13.8 cm.
  EXPECT_NEAR(name->top(), 3.0 + 9.0 + 0.4, kMillimetre);

  const std::optional<QRectF> notes = WordBox(pdf, QStringLiteral("Bemerkungen:"));
  ASSERT_TRUE(notes.has_value());
  EXPECT_NEAR(notes->left(), 4.0, kMillimetre);
  EXPECT_NEAR(notes->top(), 3.0 + 9.0 + 1.2, kMillimetre);

  // The comment, flattened to one line, in its box from + 1.8 cm.
  const std::optional<QRectF> wind = WordBox(pdf, QStringLiteral("Wind"));
  const std::optional<QRectF> regen = WordBox(pdf, QStringLiteral("Regen"));
  ASSERT_TRUE(wind.has_value());
  ASSERT_TRUE(regen.has_value());
  EXPECT_NEAR(wind->left(), 4.0, kMillimetre);
  EXPECT_NEAR(wind->top(), 3.0 + 9.0 + 1.8, kMillimetre);
  // The much tighter tolerance shows that both words stand on the same line. The next check shows
  // that they keep their order.
  EXPECT_NEAR(regen->top(), wind->top(), 0.01);
  EXPECT_GT(regen->left(), wind->right());
}

TEST_F(PrintingTest, CommentsOnlyWithTheSettingAndMoreThanTwoCharacters) {
  struct Case {
    bool notes;
    QStringList comment;
    bool printed;
  };
  // "ok" with two characters is just too short and "gut" with three is just long enough. A long
  // text without the setting and an empty comment print nothing either.
  const Case cases[] = {
      {true, {QStringLiteral("ok")}, false},
      {true, {QStringLiteral("gut")}, true},
      {false, {QStringLiteral("Regen den ganzen Tag")}, false},
      {true, {}, false},
  };
  for (const Case& c : cases) {
    Options.PrintNotes = c.notes;
    CommentLines = c.comment;
    // Removes the page of the previous case, so that its heading cannot be taken for a result of
    // this one.
    QFile::remove(pdf);
    ASSERT_TRUE(PrintProfilePage(*form, PrintPageMode::Normal));
    EXPECT_EQ(WordBox(pdf, QStringLiteral("Bemerkungen:")).has_value(), c.printed) << c.comment.join('|').toStdString();
  }
}

TEST_F(PrintingTest, NoCommentsInTheFunctionPlotPage) {
  // Setting and comment would be enough for the notes on a normal page, so only the plot mode can
  // keep them away here.
  Options.PrintNotes = true;
  CommentLines = QStringList{QStringLiteral("Regen den ganzen Tag")};
  ASSERT_TRUE(PrintProfilePage(*form, PrintPageMode::Plot));
  EXPECT_EQ(PageCount(pdf), 1);
  EXPECT_FALSE(WordBox(pdf, QStringLiteral("Bemerkungen:")).has_value());
}

TEST_F(PrintingTest, TourNameOnlyWhenTheProfileTabIsShown) {
  Options.TourNameAppend = true;
  RecordingInfo->TourName = QStringLiteral("Talfahrt");
  // Leaves the profile tab while setting and name stay valid, so the tab alone decides. The chart
  // is filled again after the switch so that the print has a known picture.
  form->TabSet1->setCurrentIndex(1);
  SolidChart();
  ASSERT_TRUE(PrintProfilePage(*form, PrintPageMode::Normal));
  EXPECT_FALSE(WordBox(pdf, QStringLiteral("Talfahrt")).has_value());
}

TEST_F(PrintingTest, GreyPrintAveragesTheChannels) {
  Options.GrayPrint = true;
  QImage& picture = form->ProfilImage();
  // (30 + 90 + 180) / 3 is 100. The weighted grey of qGray would be 83, so the check tells the two
  // ways apart.
  picture.fill(QColor(30, 90, 180));  // average 100
  ASSERT_TRUE(PrintProfilePage(*form, PrintPageMode::Normal));
  const QString base = folder.filePath(QStringLiteral("img"));
  RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, base});
  // The tool numbers the extracted images from 000, so this is the first image of the PDF.
  const QImage printed(base + QStringLiteral("-000.png"));
  ASSERT_FALSE(printed.isNull());
  const QRgb pixel = printed.pixel(printed.width() / 2, printed.height() / 2);
  EXPECT_EQ(qRed(pixel), 100);
  EXPECT_EQ(qGreen(pixel), 100);
  EXPECT_EQ(qBlue(pixel), 100);
}

TEST_F(PrintingTest, TourDatabasePageHasItsMapAboveTheChart) {
  Options.PrintingActive = true;
  QImage map(300, 220, QImage::Format_RGB32);
  map.fill(Qt::darkGreen);
  // The lambda holds its own copy of the map. 300 x 220 pixels on 15 x 11 cm are 20 pixels per cm
  // both ways, so the map keeps its proportions.
  SetTourDatabasePageSource([map] { return TourDatabasePage{QStringLiteral("Alpenrunde"), map}; });
  ASSERT_TRUE(PrintProfilePage(*form, PrintPageMode::Normal));
  EXPECT_EQ(PageCount(pdf), 1);

  const QList<PdfImage> images = ListImages(pdf);
  ASSERT_EQ(images.size(), 2);
  EXPECT_EQ(images[0].width, 300);
  EXPECT_NEAR(images[0].width / images[0].xPpi * 2.54, 15.0, kMillimetre);
  EXPECT_NEAR(images[0].height / images[0].yPpi * 2.54, 11.0, kMillimetre);
  EXPECT_NEAR(images[1].width / images[1].xPpi * 2.54, 13.0, kMillimetre);
  EXPECT_NEAR(images[1].height / images[1].yPpi * 2.54, 9.0, kMillimetre);

  const std::optional<QRectF> comment = WordBox(pdf, QStringLiteral("Alpenrunde"));
  ASSERT_TRUE(comment.has_value());
  EXPECT_NEAR(comment->left(), 2.0, kMillimetre);
  const std::optional<QRectF> profile = WordBox(pdf, QStringLiteral("Höhenprofil"));
  ASSERT_TRUE(profile.has_value());
  EXPECT_NEAR(profile->top(), 15.0, kMillimetre);
  EXPECT_TRUE(WordBox(pdf, QStringLiteral("Karte")).has_value());
}

// The map page's "Dr&ucken" reaches the main window's print in the tour
// database layout, and the layout ends with the print.
TEST_F(PrintingTest, MapPagePrintsItsTitleAndMapThroughTheMainWindow) {
  BindMapPageCommands(*form);
  ASSERT_TRUE(MapPage().PrintMapPage);
  QImage map(300, 220, QImage::Format_RGB32);
  map.fill(Qt::darkGreen);
  ASSERT_TRUE(MapPage().PrintMapPage(QStringLiteral("Seerunde"), map));
  // Clears the hooks because they were bound to this test's form, which TearDown destroys.
  MapPage() = MapPageHooks{};
  EXPECT_FALSE(Options.PrintingActive);

  const QList<PdfImage> images = ListImages(pdf);
  ASSERT_EQ(images.size(), 2);
  EXPECT_EQ(images[0].width, 300);
  EXPECT_NEAR(images[0].width / images[0].xPpi * 2.54, 15.0, kMillimetre);
  EXPECT_NEAR(images[1].width / images[1].xPpi * 2.54, 13.0, kMillimetre);
  const std::optional<QRectF> title = WordBox(pdf, QStringLiteral("Seerunde"));
  ASSERT_TRUE(title.has_value());
  EXPECT_NEAR(title->left(), 2.0, kMillimetre);

  // The next print of the profile is the normal page again.
  ASSERT_TRUE(PrintProfilePage(*form, PrintPageMode::Normal));
  EXPECT_EQ(ListImages(pdf).size(), 1);
  EXPECT_FALSE(WordBox(pdf, QStringLiteral("Seerunde")).has_value());
}

TEST_F(PrintingTest, TourDatabasePageWithoutMapIsAbortedWithoutPage) {
  // PrintingActive asks for the tour database layout, but no page source is set. The print has to
  // stop before it creates a file, and to tell the user with one message.
  Options.PrintingActive = true;  // the tour database gives nothing yet
  EXPECT_FALSE(PrintProfilePage(*form, PrintPageMode::Normal));
  EXPECT_FALSE(QFile::exists(pdf));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Druckvorgang wurde abgebrochen"));
}

// ---- The image printer -----------------------------------------------------------------

TEST_F(PrintingTest, BandedPrintShowsProgressAndPrintsTheWholeChart) {
  // Without PrintPlain the chart goes through the image printer, which reports its progress. The
  // measured box must be the same as that of the plain print.
  Options.PrintPlain = false;
  ASSERT_TRUE(PrintProfilePage(*form, PrintPageMode::Normal));
  EXPECT_EQ(printing->progressDialogs, 1);
  ASSERT_FALSE(printing->progressTexts.isEmpty());
  EXPECT_EQ(printing->progressTexts.first(), QStringLiteral("Druckprozeß: 14%"));  // 64 of 450 rows
  EXPECT_EQ(printing->progressTexts.last(), QStringLiteral("Druckprozeß: 100%"));
  EXPECT_EQ(PageCount(pdf), 1);
  const QRectF box = DarkBox(pdf, folder.path());
  EXPECT_NEAR(box.left(), 4.0, kMillimetre);
  EXPECT_NEAR(box.top(), 3.0, kMillimetre);
  EXPECT_NEAR(box.width(), 13.0, kMillimetre);
  EXPECT_NEAR(box.height(), 9.0, kMillimetre);
  EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(PrintingTest, AbortedImagePrintEndsWithTheMessageAndNoPage) {
  Options.PrintPlain = false;
  Options.PrintNotes = true;
  CommentLines = QStringList{QStringLiteral("Regen den ganzen Tag")};
  printing->abortAfter = 2;
  EXPECT_FALSE(PrintProfilePage(*form, PrintPageMode::Normal));
  // Each step sets its text before it asks for an abort. Two questions pass and the third stops
  // the print, so three texts are recorded.
  EXPECT_EQ(printing->progressTexts.size(), 3);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Druckvorgang wurde abgebrochen"));
  // The abort discards the whole job: neither a partly printed chart nor the notes may leave a
  // file.
  EXPECT_FALSE(QFile::exists(pdf));
}

// ---- Function plot ---------------------------------------------------------------------

TEST_F(PrintingTest, PlotAtScaleZeroOnLandscapeGivesAChart1450PixelsHigh) {
  form->TabSet1->setCurrentIndex(1);  // a year chart: the plot needs no recording
  printing->printer_.setPageOrientation(QPageLayout::Landscape);
  Trigger("Plotting1");
  EXPECT_EQ(PageCount(pdf), 1);
  const QList<PdfImage> images = ListImages(pdf);
  ASSERT_EQ(images.size(), 1);
  EXPECT_EQ(images[0].height, 1450);
  const QPrinter& printer = printing->printer_;  // still on landscape paper
  // PlotFactor is 0 from SetUp, so the height is fixed at 1450 and the width follows the
  // proportions of the paper.
  EXPECT_EQ(images[0].width, qRound(printer.width() * 1450.0 / printer.height()));
  EXPECT_NEAR(images[0].width, 2051, 2);  // 29.7 / 21 x 1450
  // The print rectangle: 1 cm from the edges of the landscape page.
  EXPECT_NEAR(images[0].width / images[0].xPpi * 2.54, 29.7 - 1, 0.1);
  EXPECT_NEAR(images[0].height / images[0].yPpi * 2.54, 21.0 - 1, 0.1);
  // Everything the plot changed is back.
  EXPECT_EQ(Options.ChartWidth, 650);
  // The plot overwrites chart size, factor and print rectangle for its own page. A value left
  // behind would change the next normal print.
  EXPECT_EQ(Options.ChartHeight, 450);
  EXPECT_EQ(Options.PlotFactor, 0);
  EXPECT_EQ(Options.PrintLeft, 4.0);
  EXPECT_EQ(Options.PrintTop, 3.0);
  EXPECT_EQ(Options.PrintWidth, 13.0);
  EXPECT_EQ(Options.PrintHeight, 9.0);
  EXPECT_FALSE(PlotRunning());
}

TEST_F(PrintingTest, PlotPreviewShowsTheRedrawnChartAndRestoresEverything) {
  form->TabSet1->setCurrentIndex(1);
  Options.AltitudeScale = 0.1004;
  Options.TempCurveOffset = 120;
  // Holds the values as they are while the preview is open. They have to be copied inside the
  // hook, because the command restores them before Trigger returns.
  struct Seen {
    QRect geometry;
    QSize chart;
    QSize setting;
    double altitudeScale;
    qint32 shift;
    bool running;
    QPageLayout::Orientation orientation;
  };
  std::optional<Seen> seen;
  SetPlotScreenSizeSource([] { return QSize(1920, 1080); });
  SetPlotPreviewWindow([&](const QRect& geometry, const QImage& chart) {
    seen = Seen{geometry,
                chart.size(),
                QSize(Options.ChartWidth, Options.ChartHeight),
                Options.AltitudeScale,
                Options.TempCurveOffset,
                PlotRunning(),
                printing->printer_.pageLayout().orientation()};
  });
  Trigger("Plotpreview1");  // portrait paper
  ASSERT_TRUE(seen.has_value());
  // The window starts one pixel outside the screen and is 3 pixels larger than its 1920 x 1080.
  // The chart in it is one pixel smaller than the screen each way.
  EXPECT_EQ(seen->geometry, QRect(-1, -1, 1923, 1083));
  EXPECT_EQ(seen->chart, QSize(1919, 1079));
  EXPECT_EQ(seen->setting, QSize(1450, 1025));  // portrait: 21 / 29.7 x 1450 high
  // The 650 is the chart width from before the plot. The raised scale is 0.1004 + 0.013 = 0.1134,
  // and the curve shift below comes from it: 0.1134 x 500 = 56.7, rounded to 57.
  EXPECT_DOUBLE_EQ(seen->altitudeScale, 0.1004 + 650 * 0.00002);
  EXPECT_EQ(seen->shift, 120 + 57);  // round(0.1134 x 500)
  EXPECT_TRUE(seen->running);
  EXPECT_EQ(seen->orientation, QPageLayout::Landscape);

  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(Options.ChartWidth, 650);
  EXPECT_EQ(Options.ChartHeight, 450);
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.1004);
  EXPECT_EQ(Options.TempCurveOffset, 120);
  // The preview turned the paper to landscape by itself, so it also has to turn it back.
  EXPECT_EQ(printing->printer_.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_FALSE(form->Profil->isHidden());
  EXPECT_FALSE(PlotRunning());
}

// The plot factor scales the chart to the paper: printer pixels per chart
// pixel. The smallest factor the settings take (0,1) on fine paper asked for
// a chart of 65535 x 65535 pixels, which took minutes to fill; a chart gets
// no more pixels than fine paper has, in the paper's proportions.
TEST_F(PrintingTest, APlottedChartHasNoMorePixelsThanFinePaper) {
  form->TabSet1->setCurrentIndex(1);
  SetPlotScreenSizeSource([] { return QSize(1024, 768); });
  const double pageWidth = printing->printer_.width();   // portrait A4 at 1200 dpi
  const double pageHeight = printing->printer_.height();
  // A4 at 1200 dpi has about 9921 x 14031 = 139 million pixels. Factor 0.1 would ask for a hundred
  // times as many and meets the limit; factor 2.5 needs about 22 million and stays below it.
  for (const double factor : {0.1, 2.5}) {
    SCOPED_TRACE(factor);
    Options.PlotFactor = factor;
    std::optional<QSize> setting;
    SetPlotPreviewWindow([&](const QRect&, const QImage&) { setting = QSize(Options.ChartWidth, Options.ChartHeight); });
    Trigger("Plotpreview1");
    ASSERT_TRUE(setting.has_value());
    const double pixels = double(setting->width()) * setting->height();
    EXPECT_LE(pixels, 150e6);
    // Landscape on the paper: the chart's width stands for the page's height.
    EXPECT_NEAR(double(setting->width()) / setting->height(), pageHeight / pageWidth, 0.001);
    // The exact size is only expected when the limit does not apply. With factor 2.5 that is about
    // 5612 x 3968 pixels; with 0.1 only the limit and the proportions are checked.
    if (pageWidth * pageHeight / (factor * factor) <= 150e6) {
      EXPECT_EQ(setting->width(), qRound(pageHeight / factor));
      EXPECT_EQ(setting->height(), qRound(pageWidth / factor));
    }
    EXPECT_EQ(Options.ChartWidth, 650);
    EXPECT_EQ(Options.ChartHeight, 450);
  }
}

TEST_F(PrintingTest, PlotShiftsTheSlopeCurveWhenItIsShownAndRestoresAfterAnError) {
  form->TabSet1->setCurrentIndex(1);
  // With the slope curve shown, the shift of 57 goes to its offset and the temperature offset
  // stays at 120. In the preview test above the temperature offset is the one that moves.
  form->CheckCommand(QStringLiteral("Steigprozkurve1"), true);
  Options.AltitudeScale = 0.1004;
  Options.SlopeCurveOffset = 140;
  Options.TempCurveOffset = 120;
  std::optional<std::pair<qint32, qint32>> seen;
  SetPlotPreviewWindow([&](const QRect&, const QImage&) {
    seen = {Options.SlopeCurveOffset, Options.TempCurveOffset};
    throw std::runtime_error("preview failed");
  });
  // Calls the print directly instead of through the command, because Qt does not support
  // exceptions that leave a slot. The restored values below show that the clean-up also runs when
  // the preview throws.
  EXPECT_THROW(PrintProfile(*form, true), std::runtime_error);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->first, 140 + 57);
  EXPECT_EQ(seen->second, 120);
  EXPECT_EQ(Options.SlopeCurveOffset, 140);
  EXPECT_EQ(Options.ChartWidth, 650);
  EXPECT_EQ(Options.ChartHeight, 450);
  EXPECT_DOUBLE_EQ(Options.AltitudeScale, 0.1004);
  EXPECT_EQ(Options.PlotFactor, 0);
  EXPECT_EQ(Options.PrintLeft, 4.0);
  EXPECT_EQ(printing->printer_.pageLayout().orientation(), QPageLayout::Portrait);
  EXPECT_FALSE(form->Profil->isHidden());
  EXPECT_FALSE(PlotRunning());
}

TEST_F(PrintingTest, PlotNeedsARecordingOrAYearChart) {
  // The form is still on its first tab, so there is neither a recording nor a year chart. Trigger
  // enables both commands, which therefore have to refuse by themselves.
  Options.RecordingLoaded = false;
  bool shown = false;
  SetPlotPreviewWindow([&](const QRect&, const QImage&) { shown = true; });
  Trigger("Plotpreview1");
  Trigger("Plotting1");
  EXPECT_FALSE(shown);
  EXPECT_FALSE(QFile::exists(pdf));
}

// Without a system printer the print set-up names no device and no file: the
// function plot then shows in its preview window, and without that window
// the command is disabled.
TEST_F(PrintingTest, PlotWithoutAPrinterShowsThePreviewOrIsDisabled) {
  form->TabSet1->setCurrentIndex(1);
  // With no file name and no printer name the print has no destination, and the plot command has
  // to fall back to the preview.
  printing->printer_.setOutputFileName(QString());
  ASSERT_TRUE(printing->printer_.printerName().isEmpty());
  std::optional<QSize> shown;
  SetPlotScreenSizeSource([] { return QSize(1024, 768); });
  SetPlotPreviewWindow([&](const QRect&, const QImage& chart) { shown = chart.size(); });
  Trigger("Plotting1");
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown, QSize(1023, 767));
  EXPECT_TRUE(dialogs.messages.isEmpty());
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_EQ(Options.ChartWidth, 650);
  EXPECT_FALSE(PlotRunning());

  SetPlotPreviewWindow({});
  // The form is built anew because the command state is expected to reflect the printer and the
  // preview window present when the form is created.
  form = std::make_unique<TFormTrailvex>();
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("Plotting1")));
  // A printer, or a file chosen in the print set-up, enables it again.
  printing->printer_.setOutputFileName(pdf);
  form = std::make_unique<TFormTrailvex>();
  EXPECT_TRUE(form->IsCommandRequestedEnabled(QStringLiteral("Plotting1")));
}

// ---- Commands and the printer question --------------------------------------------------

TEST_F(PrintingTest, PrintCommandAsksTheDialogFirst) {
  // A cancelled dialog must not print. The dialog counter runs on through the whole test, so an
  // unchanged value later proves that no dialog was opened.
  printing->printDialogAnswer = false;
  Trigger("Drucken1");
  EXPECT_EQ(printing->printDialogs, 1);
  EXPECT_FALSE(QFile::exists(pdf));

  printing->printDialogAnswer = true;
  Trigger("Drucken1");
  EXPECT_EQ(printing->printDialogs, 2);
  EXPECT_EQ(PageCount(pdf), 1);

  // The file is removed before each further command, so its presence or absence belongs to that
  // command alone.
  QFile::remove(pdf);
  Trigger("SpeedDrucken");  // the tool button prints without dialog
  EXPECT_EQ(printing->printDialogs, 2);
  EXPECT_EQ(PageCount(pdf), 1);

  QFile::remove(pdf);
  Trigger("Druckereinstellung1");  // the dialog only
  EXPECT_EQ(printing->printDialogs, 3);
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintingTest, PageLayoutCommandOpensItsWindow) {
  int opened = 0;
  SetPageLayoutWindow([&] { ++opened; });
  Trigger("Seiteneinrichtung1");
  EXPECT_EQ(opened, 1);
}

TEST_F(PrintingTest, DefaultPrinterQuestion) {
  EXPECT_TRUE(HasDefaultPrinter());
  EXPECT_TRUE(dialogs.messages.isEmpty());
  // The question is silent while a default printer exists. Without one it answers false and also
  // shows the message, so callers need no message of their own.
  printing->hasDefault = false;
  EXPECT_FALSE(HasDefaultPrinter());
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Information);
  EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("Es ist kein Standard Drucker definiert.\n\n"
                           "Bitte installieren sie einen Drucker bevor sie den Report nutzen."));
}

// ---- A print after a failed one ----------------------------------------------------------
//
// A print that could not start leaves the program's printer ready for the
// next one: on a system without printers the first print says in German
// that nothing was printed, and the next one, to a file chosen in the print
// dialog, writes that file. Every way the program prints shares the one
// printer, so each is tried in turn.

// A report of one page with one line of text.
class OnePageReport : public ReportPageSource {
 public:
  int PageCount() const override { return 1; }
  QSizeF PageSizeMm() const override { return QSizeF(210, 297); }
  // The position is given in millimetres and scaled by the density passed in. At 1200 dpi, about
  // 47.24 pixels per mm, 20 mm become 945 pixels.
  void PaintPage(QPainter& painter, int, double pixelsPerMm) const override {
    painter.drawText(QPointF(20 * pixelsPerMm, 20 * pixelsPerMm), QStringLiteral("Jahresbilanz"));
  }
};

// The program's printer as a system without printers has it: a print
// finds neither a printer nor a file.
class PrintAfterFailureTest : public PrintingTest {
 public:
  // Trigger is protected in the base fixture. This public way in lets the plain functions of
  // kPrintPaths run a command.
  void Command(const char* name) { Trigger(name); }

 protected:
  void SetUp() override {
    PrintingTest::SetUp();
    // Comes after the base set-up, which registers the PDF service, so that prints in these tests
    // use the printer without destination instead.
    withoutDestination.emplace();
  }
  void TearDown() override {
    // Goes before the base tear-down, in the reverse order of SetUp, so the base fixture finds its
    // own state as it left it.
    withoutDestination.reset();
    PrintingTest::TearDown();
  }

 public:
  std::optional<PrinterWithoutDestination> withoutDestination;
};

// One way the program prints on the shared printer.
struct PrintPath {
  // Also becomes the last part of the test's name, so it must be unique and made of letters,
  // digits and underscores only.
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything. What they need
  // comes through the fixture they are given.
  void (*print)(PrintAfterFailureTest& test);
};

const PrintPath kPrintPaths[] = {
    {"ChartByTheToolButton", [](PrintAfterFailureTest& test) { test.Command("SpeedDrucken"); }},
    {"WindowPicture",
     [](PrintAfterFailureTest&) {
       QLabel window(QStringLiteral("Zonen"));
       window.resize(300, 200);
       PrintWindowPicture(window, true);
     }},
    {"PointList", [](PrintAfterFailureTest&) { PrintPointList(PointEditorState{}, PointListSelection::All); }},
    {"YearPlanner",
     [](PrintAfterFailureTest& test) {
       test.withoutDestination->hasDefault = true;  // the planner asks for a system printer first
       TYearPlanner planner;
       planner.PrintPlanner();
     }},
    {"Report",
     [](PrintAfterFailureTest& test) {
       test.withoutDestination->hasDefault = true;
       OnePageReport().Print(Printing().Printer());
     }},
};

// Adds the parameter to the existing fixture, so that each print path runs as its own test with a
// fresh form and printer.
class PrintPathTest : public PrintAfterFailureTest, public ::testing::WithParamInterface<PrintPath> {};

TEST_P(PrintPathTest, AFailedPrintSaysSoAndTheNextPrintToAFileWritesIt) {
  // Hides the fixture's member of the same name, which is the file of the other print service.
  // This file is the one chosen later in the dialog.
  const QString pdf = folder.filePath(QStringLiteral("seite.pdf"));
  GetParam().print(*this);
  EXPECT_FALSE(QFile::exists(pdf));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Drucken"));
  EXPECT_EQ(dialogs.messages[0].text,
            QStringLiteral("Es wurde nichts gedruckt: Es ist weder ein Drucker noch eine Datei gewählt.\n\n"
                           "Bitte wählen Sie unter \"Druckereinstellung...\" einen Drucker oder den Druck in eine "
                           "Datei."));

  // "Druckereinstellung...": the user chooses a file; the printer takes it.
  withoutDestination->fileChosen = pdf;
  Trigger("Druckereinstellung1");
  // Only the command for the print set-up opened a dialog. The failed print before it did not ask
  // for a destination.
  ASSERT_EQ(withoutDestination->printDialogs, 1);
  EXPECT_EQ(withoutDestination->printer_.outputFileName(), pdf);
  // A printer still active from the failed job could not take a new destination properly, so it
  // has to be idle both here and after the second print.
  EXPECT_NE(withoutDestination->printer_.printerState(), QPrinter::Active);

  GetParam().print(*this);
  // The count still includes the message of the first attempt, so 1 means that the second print
  // reported nothing.
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_GE(PageCount(pdf), 1) << "no PDF was written";
  EXPECT_NE(withoutDestination->printer_.printerState(), QPrinter::Active);
}

INSTANTIATE_TEST_SUITE_P(Paths, PrintPathTest, ::testing::ValuesIn(kPrintPaths),
                         [](const ::testing::TestParamInfo<PrintPath>& info) { return info.param.name; });

// "Drucken..." after a failed print: the document name, colour mode and
// copies of the next job are the printer's, and the page goes to the file.
TEST_F(PrintAfterFailureTest, ThePrintCommandAfterAFailedOnePrintsToTheChosenFile) {
  Trigger("SpeedDrucken");
  ASSERT_EQ(dialogs.messages.size(), 1);
  const QString pdf = folder.filePath(QStringLiteral("profil.pdf"));
  withoutDestination->fileChosen = pdf;
  QPrinter& printer = withoutDestination->Printer();
  // Set between the failed print and the next one, and read back at once, to show that the printer
  // accepts new job settings after the failure.
  printer.setColorMode(QPrinter::GrayScale);
  printer.setCopyCount(2);
  EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);
  EXPECT_EQ(printer.copyCount(), 2);
  Trigger("Drucken1");
  EXPECT_EQ(printer.docName(), QStringLiteral("Trailvex: Rundfahrt.hrm"));
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_GE(PageCount(pdf), 1) << "no PDF was written";
}

// A file that cannot be made is named in the message, and the printer is
// ready for another file afterwards.
TEST_F(PrintAfterFailureTest, AFileThatCannotBeMadeIsNamed) {
  // The subfolder "fehlt" is never created, so the file cannot be opened although a destination
  // was chosen.
  const QString blocked = folder.filePath(QStringLiteral("fehlt/seite.pdf"));
  withoutDestination->fileChosen = blocked;
  Trigger("Drucken1");
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Es wurde nichts gedruckt: Die Datei ") +
                                          QDir::toNativeSeparators(blocked) +
                                          QStringLiteral(" konnte nicht angelegt werden."));
  const QString pdf = folder.filePath(QStringLiteral("seite.pdf"));
  // The same command with a path in the existing folder has to succeed without a second message,
  // so the failed path must not stick to the printer.
  withoutDestination->fileChosen = pdf;
  Trigger("Drucken1");
  EXPECT_EQ(dialogs.messages.size(), 1);
  EXPECT_GE(PageCount(pdf), 1) << "no PDF was written";
}

}  // namespace
