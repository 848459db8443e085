/*
 * Runs MakePdf against a temporary work folder and checks both the PDF it writes and the effects
 * around it: opening, mailing, error dialogs, cursors and leftover files. A PdfOutputTest fixture
 * fills the global Options, RecordingInfo and CommentLines, and fakes stand in for shell, dialogs,
 * main window and mailer. The finished page is read back with the poppler command line tools for
 * text, word positions, image sizes and pixels, and tests that need them skip when they are not
 * installed. PdfCommandTest builds the real form on top of the same fixture and triggers its two
 * menu actions. As the settings and the mailer are global state, SetUp and TearDown have to set
 * and undo them in pairs.
 */
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/print/pdf_output.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"
#include "platform/shell.h"
#include "render/pdf_layout.h"
#include "render/pdf_report_layout.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/run_tool.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>

#include <cmath>
#include "support/test_paths.h"

namespace {

// ---- Reading the written PDF with poppler ----------------------------------------

bool HavePoppler() {
  // One missing tool is enough for false, because the helpers below use different ones and a
  // partial installation would turn skips into failures.
  for (const char* tool : {"pdfinfo", "pdftotext", "pdfimages", "pdftoppm"})
    if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) return false;
  return true;
}

// A macro and not a function because GTEST_SKIP returns from the function it is written in: called
// from a helper it would leave the helper and let the test run on. It therefore belongs at the top
// of a test body.
#define REQUIRE_POPPLER()                                          \
  if (!HavePoppler())                                              \
  GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdfimages, " \
                  "pdftoppm) are not installed: tools/install-deps.sh"

QString PdfInfo(const QString& file) { return RunTool(QStringLiteral("pdfinfo"), {file}); }
QString PdfText(const QString& file) {
  // The final "-" sends the text to standard output, where RunTool collects it. The encoding is
  // given explicitly because the tests compare umlauts and the "ø" sign.
  return RunTool(QStringLiteral("pdftotext"),
                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")});
}
// The images of the page, one "width height" pair each.
QStringList PdfImageSizes(const QString& file) {
  QStringList sizes;
  const QStringList lines = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The first two lines of the listing are the column titles and a dashed rule. After them the
  // columns are page, number, type, width and height, so fields 3 and 4 hold the size;
  // simplified() reduces the padding to single blanks so that the split yields exactly those
  // fields.
  for (const QString& line : lines.mid(2)) {
    const QStringList fields = line.simplified().split(QLatin1Char(' '));
    if (fields.size() > 4) sizes << fields[3] + QLatin1Char(' ') + fields[4];
  }
  return sizes;
}

// Top-left corner of the first word text (in points from the page's top-left
// corner) as pdftotext -bbox reports it; (-1, -1) when the word is missing.
QPointF WordPosition(const QString& file, const QString& word) {
  const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                             QStringLiteral("UTF-8"), file, QStringLiteral("-")});
  // The word is escaped twice, in this order: first as HTML, the form in which pdftotext writes
  // it, then for the regular expression, so that characters such as "." or "(" count literally.
  // The pattern matches one whole word, so a phrase with a blank in it is not found.
  const QRegularExpression pattern(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>%1</word>")
                                       .arg(QRegularExpression::escape(word.toHtmlEscaped())));
  const QRegularExpressionMatch match = pattern.match(html);
  if (!match.hasMatch()) return {-1, -1};
  return {match.captured(1).toDouble(), match.captured(2).toDouble()};
}

// The page rendered at 72 dpi: one pixel a point.
QImage RenderPage(const QString& file, const QString& folder) {
  // With -singlefile pdftoppm adds just ".png" to the prefix and no page number. Later calls with
  // the same folder overwrite the picture, which does no harm as QImage has loaded it by then. If
  // no picture was written the result is a null image, which the tests with a size check catch
  // there.
  const QString prefix = folder + QStringLiteral("/page");
  RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                       QStringLiteral("-singlefile"), file, prefix});
  return QImage(prefix + QStringLiteral(".png"));
}

bool Near(const QColor& a, const QColor& b) {
  // Each channel may differ by up to 11, which absorbs small rendering differences yet keeps the
  // tested colours apart: silver (192) against white (255) differs by 63. Alpha is not compared.
  return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
}

// ---- Fakes -----------------------------------------------------------------------

// Records the documents the command asks the desktop to open; the first
// answers can be set to fail.
class FakeShell : public ShellService {
 public:
  // The object registers itself for its lifetime, so a test just needs it as a member. The
  // destructor clears the registration, otherwise the service pointer would dangle after the test.
  FakeShell() { SetShellService(this); }
  ~FakeShell() override { SetShellService(nullptr); }
  bool OpenDocument(const QString& path) override {
    opened << path;
    // The comparison uses the value before the decrement. With failures = 1 the first call tests 1
    // <= 0 and fails, the second tests 0 <= 0 and succeeds, as do the ones after it. The path is
    // recorded before that, so failed attempts count in opened too.
    return failures-- <= 0;
  }
  bool OpenUrl(const QUrl&) override { return true; }
  bool StartDetached(const QString&, const QStringList&) override { return true; }
  QString FindExecutable(const QString&) override { return {}; }
  QStringList opened;
  int failures = 0;
};

const QColor kChartColour(200, 30, 40);

QImage Chart() {
  // The size returns in the tests as "800 550": the image has to be embedded at its own resolution
  // and merely scaled on the page. One flat colour lets a single pixel tell whether a point lies
  // inside the chart.
  QImage chart(800, 550, QImage::Format_RGB32);
  chart.fill(kChartColour);
  return chart;
}

// Sets the values that the report tests look for as formatted text, so a change here must be
// repeated there. RecordingInfo is dereferenced, so the base fixture's SetUp has to run first.
void FillRecordingInfo() {
  RecordingInfo->TourName = QStringLiteral("Über den Säntis");
  RecordingInfo->Date = QStringLiteral("01.06.2024");
  RecordingInfo->StartTime = QStringLiteral("09:15:00");
  RecordingInfo->Duration = QStringLiteral("03:20:10");
  RecordingInfo->MovingTime = QStringLiteral("02:58:40");
  RecordingInfo->Distance = 42.5;
  RecordingInfo->MaxAltitude = 2502;
  RecordingInfo->MinAltitude = 760;
  // The two averages round in opposite directions at two decimals, 14.254 to "14,25" and 12.746 to
  // "12,75", so cutting off the digits would be noticed.
  RecordingInfo->AvgMovingSpeed = 14.254;
  RecordingInfo->AvgSpeed = 12.746;
  RecordingInfo->AvgHeartRate = 138;
  RecordingInfo->AvgHeartRatePercent = 72;
  RecordingInfo->Ascent = 1742;
  RecordingInfo->MaxSpeed = 61.2;
  RecordingInfo->PeakHeartRate = 181;
  RecordingInfo->PeakHeartRatePercent = 95;
  RecordingInfo->Descent = 1738;
  RecordingInfo->Level = 4;
  RecordingInfo->Category = 2;
  // Two lines, the second with a tab, show that the page joins the remarks into one paragraph with
  // blanks.
  CommentLines = {QStringLiteral("Sonnig, kühler Wind."), QStringLiteral("Rast\tbei der Hütte")};
}

// Gives each test a loaded recording, its own work folder and recording fakes. The defaults print
// tour name and remarks but do not open the file; tests change single settings before they call
// MakePdf.
class PdfOutputTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    // Comes first, since the settings below are meant to override the base fixture's state and not
    // the other way round.
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    // The closing slash is needed because PdfFolder() appends "PDF/" directly to this string.
    Options.WorkFolder = dir_.filePath(QStringLiteral("work")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(Options.WorkFolder));
    Options.ProfileFileName = QStringLiteral("Säntis Runde.kvq");
    Options.RecordingLoaded = true;
    Options.TourNameAppend = true;
    Options.PrintNotes = true;
    Options.HtmlStartBrowser = false;
    SetMakerLibraryFolder(TestMakerLibraryDir());
    FillRecordingInfo();
    request_.Profile = Chart();
    // The lambda captures this, so it must not outlive the fixture; TearDown replaces it with an
    // empty function. It notes file and mode as "file|mode" and reports success.
    SetPdfMailer([this](const QString& file, int mode) {
      mailed << QStringLiteral("%1|%2").arg(file).arg(mode);
      return true;
    });
  }
  void TearDown() override {
    // Undoes the global hooks in any case, including the modifiers that just some tests set. The
    // remarks and the library folder are global as well and would otherwise reach the next test.
    SetPdfMailer({});
    SetPdfModifiers({});
    SetMakerLibraryFolder(QString());
    CommentLines.clear();
    EmptyRecordingTest::TearDown();
  }

  QString PdfFolder() const { return Options.WorkFolder + QStringLiteral("PDF/"); }
  // The names derive from Options.ProfileFileName in SetUp: the extension gives way to ".pdf", and
  // the report gets the prefix "R_". Both styles can therefore lie side by side in the folder.
  QString Plain() const { return PdfFolder() + QStringLiteral("Säntis Runde.pdf"); }
  QString Report() const { return PdfFolder() + QStringLiteral("R_Säntis Runde.pdf"); }

  // Removed with its contents when the fixture is destroyed. The work folder is a subfolder of it,
  // and the rendered page pictures go directly into it, so they never mix with the PDF folder that
  // some tests list.
  QTemporaryDir dir_;
  // Just the chart is filled in by SetUp. ProfileTabShown keeps its default, which the tests
  // expecting a document rely on.
  PdfRequest request_;
  FakeDialogService dialogs_;
  FakeMainWindow window_;
  FakeShell shell_;
  QStringList mailed;
};

// ---- File names ------------------------------------------------------------------

TEST_F(PdfOutputTest, FileNamesFollowTheKindAndTheProfileName) {
  struct Case {
    int kind;
    const char* name;
    const char* expected;
  };
  const Case cases[] = {
      {1, "tour.kvq", "M_tour.pdf"},
      {2, "tour.kvq", "R_tour.pdf"},
      {3, "tour.kvq", "S_tour.pdf"},
      {4, "tour.kvq", "tour.pdf"},
      {4, "C:\\Daten\\Profile\\a.b.hrm", "a.b.pdf"},
      {2, "/home/x/tour", "R_tour.pdf"},
      {4, "Säntis Runde.kvq", "Säntis Runde.pdf"},
      {2, "", "R_Export.pdf"},
  };
  // The cases cover the prefix per kind, a Windows path with backslashes, a name with two dots
  // that loses just the last part ("a.b.hrm" gives "a.b.pdf"), a name without extension and an
  // empty name, which falls back to "Export".
  for (const Case& c : cases) {
    EXPECT_EQ(PdfFileName(c.kind, QString::fromUtf8(c.name)), PdfFolder() + QString::fromUtf8(c.expected)) << c.name;
  }
  // SetUp creates just the work folder, so the PDF folder found here was made by PdfFileName
  // itself: asking for a name has that side effect.
  EXPECT_TRUE(QFileInfo(PdfFolder()).isDir());
}

TEST_F(PdfOutputTest, WithoutAWorkFolderThereIsNoFileNameAndNoFolderInTheCurrentOne) {
  // With an empty work folder the path would shrink to the relative "PDF/" and land in the current
  // directory; the last check makes sure it does not.
  Options.WorkFolder.clear();
  EXPECT_TRUE(PdfFileName(4, QStringLiteral("tour.kvq")).isEmpty());
  EXPECT_TRUE(MakePdf(request_, PdfTarget::Open, PdfStyle::Plain).isEmpty());
  // Exactly one message after both calls: MakePdf reports the problem, while PdfFileName returns
  // its empty string silently.
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("PDF")));
}

// ---- The plain and the report page -------------------------------------------------

TEST_F(PdfOutputTest, PlainPageIsOneA4PageByTrailvexWithNameRemarksAndChart) {
  REQUIRE_POPPLER();
  EXPECT_EQ(MakePdf(request_, PdfTarget::Open, PdfStyle::Plain), Plain());
  ASSERT_TRUE(QFileInfo::exists(Plain()));
  EXPECT_TRUE(dialogs_.messages.isEmpty());

  const QString info = PdfInfo(Plain());
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+596 x 842 pts")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Trailvex\\n")))) << info.toStdString();

  const QString text = PdfText(Plain());
  EXPECT_TRUE(text.contains(QStringLiteral("Über den Säntis"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Bemerkungen:"))) << text.toStdString();
  // The remarks as one paragraph: tab and line break made blanks.
  EXPECT_TRUE(text.contains(QStringLiteral("Sonnig, kühler Wind. Rast bei der Hütte"))) << text.toStdString();
  // "Tourdaten" is the heading of the report style, so it must be absent here. The image check
  // compares the whole list and so also rules out a logo on the plain page.
  EXPECT_FALSE(text.contains(QStringLiteral("Tourdaten")));
  EXPECT_EQ(PdfImageSizes(Plain()), QStringList{QStringLiteral("800 550")});
}

TEST_F(PdfOutputTest, PlainPagePlacesItsPartsBelowTheMarginsOf32Points) {
  REQUIRE_POPPLER();
  ASSERT_FALSE(MakePdf(request_, PdfTarget::Open, PdfStyle::Plain).isEmpty());
  // Tour name at (6, 342) and heading at (6, 368) of the panel at (32, 32).
  const QPointF name = WordPosition(Plain(), QStringLiteral("Über"));
  // Panel offset plus position in the panel: 32 + 6 = 38 across and 32 + 342 = 374 down. The
  // heading follows the same way with 32 + 368 = 400.
  EXPECT_NEAR(name.x(), 38, 1.0);
  EXPECT_NEAR(name.y(), 374, 1.5);
  const QPointF heading = WordPosition(Plain(), QStringLiteral("Bemerkungen:"));
  EXPECT_NEAR(heading.x(), 38, 1.0);
  EXPECT_NEAR(heading.y(), 400, 1.5);
  const QPointF remarks = WordPosition(Plain(), QStringLiteral("Sonnig,"));
  EXPECT_NEAR(remarks.x(), 38, 1.0);
  EXPECT_NEAR(remarks.y(), 421, 2.0);

  const QImage page = RenderPage(Plain(), dir_.path());
  // An assertion that ends the test, because the pixel positions below presume one pixel a point
  // and a page of this size.
  ASSERT_EQ(page.size(), QSize(596, 842));
  // The chart fills (36, 36) 463 × 289 of the panel: page (68, 68) to (531, 357).
  EXPECT_TRUE(Near(page.pixelColor(70, 70), kChartColour));
  // The probes lie two pixels on either side of the chart's edges: 529 and 355 are just inside 531
  // and 357, while 66, 359 and 533 are just outside. A shift or a wrong scale of more than two
  // points therefore shows up.
  EXPECT_TRUE(Near(page.pixelColor(529, 355), kChartColour));
  EXPECT_TRUE(Near(page.pixelColor(66, 70), Qt::white));
  EXPECT_TRUE(Near(page.pixelColor(529, 359), Qt::white));
  EXPECT_TRUE(Near(page.pixelColor(533, 200), Qt::white));
  // The silver rule line under the heading at (6, 383), 523 wide.
  EXPECT_TRUE(Near(page.pixelColor(300, 415), QColor(192, 192, 192)));
  // The rule line is expected in row 32 + 383 = 415; white two rows further down shows that it is
  // a thin line and not a filled area.
  EXPECT_TRUE(Near(page.pixelColor(300, 417), Qt::white));
}

TEST_F(PdfOutputTest, ReportShowsHeadingBalanceAndTheTableValuesWithDecimalComma) {
  REQUIRE_POPPLER();
  EXPECT_EQ(MakePdf(request_, PdfTarget::Open, PdfStyle::Report), Report());
  const QString info = PdfInfo(Report());
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+596 x 842 pts")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Trailvex\\n")))) << info.toStdString();

  const QString text = PdfText(Report());
  // Checks presence, not order or place; positions have their own test below. The bare values of
  // difficulty and category are left to the table test, since a single digit would be found
  // somewhere in the text anyway.
  for (const char* expected : {"Tourdaten",
                               "Tourenbilanz:",
                               "Über den Säntis",
                               "Bemerkungen:",
                               "Datum:",
                               "01.06.2024",
                               "Startzeit:",
                               "09:15:00",
                               "Dauer:",
                               "03:20:10",
                               "Netto-Fahrzeit:",
                               "02:58:40",
                               "Distanz:",
                               "42,50 km",
                               "Max-Höhe:",
                               "2502 m",
                               "Min-Höhe:",
                               "760 m",
                               "Netto-ø:",
                               "14,25 km/h",
                               "ø-Tempo:",
                               "12,75 km/h",
                               "ø-Puls:",
                               "138 P/Min",
                               "72 HMax",
                               "Bergauf:",
                               "1742 m",
                               "Max-Tempo:",
                               "61,20 km/h",
                               "Max-Puls:",
                               "181 P/Min",
                               "95 HMax",
                               "Bergab:",
                               "1738 m",
                               "Schwierigkeit:",
                               "Kategorie:",
                               "Sonnig, kühler Wind. Rast bei der Hütte"}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  }
  // Chart and logo.
  EXPECT_EQ(PdfImageSizes(Report()).size(), 2);
  // The chart must keep its own resolution here too. The logo is just counted, so its size may
  // change without breaking the test.
  EXPECT_TRUE(PdfImageSizes(Report()).contains(QStringLiteral("800 550")));
}

TEST_F(PdfOutputTest, ReportPlacesTheRemarks110PointsAboveTheFormAndFillsThePageWidth) {
  REQUIRE_POPPLER();
  ASSERT_FALSE(MakePdf(request_, PdfTarget::Open, PdfStyle::Report).isEmpty());
  struct Case {
    const char* word;
    double x, y;
  };
  // Positions in the panel at (0, 32).
  const Case cases[] = {
      {"Tourdaten", 12, 28 + 32},       {"Über", 18, 66 + 32},
      {"Tourenbilanz:", 18, 414 + 32},  {"Datum:", 16, 448 + 32},
      {"Schwierigkeit:", 16, 521 + 32}, {"Kategorie:", 152, 521 + 32},
      {"Bemerkungen:", 12, 554 + 32},   {"Sonnig,", 12, 572 + 32},
  };
  // The added 32 is the panel's top offset; the x values stand unchanged because this panel starts
  // at the left page edge, unlike the plain one.
  for (const Case& c : cases) {
    const QPointF at = WordPosition(Report(), QString::fromUtf8(c.word));
    EXPECT_NEAR(at.x(), c.x, 1.0) << c.word;
    EXPECT_NEAR(at.y(), c.y, 2.0) << c.word;
  }
  // Values right-aligned in their 63-point field: "42,50 km" ends at 210 + 63.
  const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Report(), QStringLiteral("-")});
  // pdftotext lists "42,50" and "km" as separate words, so the right edge of "km" is the right
  // edge of the value. The closing tag directly after "km" keeps the "km/h" entries from matching.
  const QRegularExpressionMatch km =
      QRegularExpression(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>km</word>")).match(html);
  ASSERT_TRUE(km.hasMatch());
  EXPECT_NEAR(km.captured(1).toDouble(), 273, 1.0);

  const QImage page = RenderPage(Report(), dir_.path());
  ASSERT_EQ(page.size(), QSize(596, 842));
  // The gray rule line at (6, 567) and the chart at (36, 102) 463 × 289.
  EXPECT_TRUE(Near(page.pixelColor(300, 599), QColor(128, 128, 128)));
  // The chart's top is 102 + 32 = 134 on the page, so it spans (36, 134) to (499, 423). The three
  // probes again lie two pixels inside or outside these edges.
  EXPECT_TRUE(Near(page.pixelColor(38, 136), kChartColour));
  EXPECT_TRUE(Near(page.pixelColor(497, 421), kChartColour));
  EXPECT_TRUE(Near(page.pixelColor(34, 136), Qt::white));
  // The silver bar of the tour name at (12, 60) 511 × 25.
  EXPECT_TRUE(Near(page.pixelColor(500, 100), QColor(192, 192, 192)));
}

TEST_F(PdfOutputTest, RemarksOnlyWithTheCommentsSettingInBothStyles) {
  REQUIRE_POPPLER();
  struct Case {
    PdfStyle style;
    bool notes;
    QPoint rule;  // a pixel of the rule line under the heading
  };
  const Case cases[] = {
      {PdfStyle::Plain, true, {300, 415}},
      {PdfStyle::Plain, false, {300, 415}},
      {PdfStyle::Report, true, {300, 599}},
      {PdfStyle::Report, false, {300, 599}},
  };
  for (const Case& c : cases) {
    // MakePdf reads the global option at the time of the call, so changing it between calls is
    // enough. The second case of a style overwrites the file of the first.
    Options.PrintNotes = c.notes;
    const QString file = MakePdf(request_, PdfTarget::Open, c.style);
    ASSERT_FALSE(file.isEmpty());
    const QString text = PdfText(file);
    EXPECT_EQ(text.contains(QStringLiteral("Bemerkungen:")), c.notes) << file.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("kühler Wind")), c.notes) << file.toStdString();
    const QImage page = RenderPage(file, dir_.path());
    // The rule line must vanish together with the text: without remarks its pixel is white, with
    // them it is not.
    EXPECT_EQ(Near(page.pixelColor(c.rule), Qt::white), !c.notes) << file.toStdString();
  }
}

TEST_F(PdfOutputTest, TourNameOnlyWithItsSetting) {
  REQUIRE_POPPLER();
  Options.TourNameAppend = false;
  for (const PdfStyle style : {PdfStyle::Plain, PdfStyle::Report}) {
    const QString file = MakePdf(request_, PdfTarget::Open, style);
    ASSERT_FALSE(file.isEmpty());
    // The remarks do not contain "Säntis", so a hit could come from the tour name or from the
    // profile's file name, and neither may be printed.
    EXPECT_FALSE(PdfText(file).contains(QStringLiteral("Säntis"))) << file.toStdString();
  }
}

TEST_F(PdfOutputTest, ReportWithoutLogoIsWrittenAllTheSame) {
  REQUIRE_POPPLER();
  SetMakerLibraryFolder(dir_.path());  // no resource library there
  ASSERT_EQ(MakePdf(request_, PdfTarget::Open, PdfStyle::Report), Report());
  // The single entry is the chart: the logo is left out and the rest of the page, heading
  // included, is still written.
  EXPECT_EQ(PdfImageSizes(Report()), QStringList{QStringLiteral("800 550")});
  EXPECT_TRUE(PdfText(Report()).contains(QStringLiteral("Tourdaten")));
}

TEST_F(PdfOutputTest, LongRemarksWrapInTheirBoxAndAWordWiderThanItIsBroken) {
  REQUIRE_POPPLER();
  // 120 letters without a blank offer no place to wrap, so the word itself has to be broken.
  // "Ende" behind it shows that the text goes on after the break.
  QString longWord(120, QLatin1Char('x'));
  QStringList lines;
  for (int k = 0; k < 300; ++k) lines << QStringLiteral("Zeile%1 mit etwas Text").arg(k);
  CommentLines = QStringList{QStringLiteral("Anfang ") + longWord + QStringLiteral(" Ende")} + lines;
  for (const PdfStyle style : {PdfStyle::Plain, PdfStyle::Report}) {
    const QString file = MakePdf(request_, PdfTarget::Open, style);
    ASSERT_FALSE(file.isEmpty());
    const QString text = PdfText(file);
    EXPECT_TRUE(text.contains(QStringLiteral("Anfang"))) << file.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ende"))) << file.toStdString();
    // The blank after the number keeps "Zeile10" or "Zeile100" from satisfying this check.
    EXPECT_TRUE(text.contains(QStringLiteral("Zeile1 "))) << file.toStdString();
    // The box holds a page's worth, not all 300 lines.
    EXPECT_FALSE(text.contains(QStringLiteral("Zeile299"))) << file.toStdString();
    // Nothing is written below the page's bottom edge or beyond the box.
    const QRegularExpression yMax(QStringLiteral("yMax=\"([0-9.]+)\""));
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    for (auto it = yMax.globalMatch(html); it.hasNext();) {
      const double bottom = it.next().captured(1).toDouble();
      // For the plain page the limit is the bottom of the remarks box: panel offset 32, box top
      // 389 and height 367, plus one point of tolerance, 789 in total. The report is just held to
      // the page height of 842.
      EXPECT_LE(bottom, style == PdfStyle::Plain ? 32 + 389 + 367 + 1 : 842.0);
    }
  }
}

// ---- The table of the report ---------------------------------------------------------

TEST_F(PdfOutputTest, ReportTableTakesRecordingInfoWithTheProgramsDecimalSeparator) {
  const QList<TFPDFRep::Cell> cells = TFPDFRep::TableCells(*RecordingInfo);
  ASSERT_EQ(cells.size(), 18);
  // Looks a cell up by caption and place together, because the caption "%:" occurs more than once,
  // for average and peak heart rate. A cell that is not found gives a text that fails the
  // comparison and names the cause.
  auto value = [&](const char* caption, int row, int column) {
    for (const TFPDFRep::Cell& cell : cells)
      if (cell.Caption == QString::fromUtf8(caption) && cell.Row == row && cell.Column == column) return cell.Value;
    return QStringLiteral("<missing>");
  };
  EXPECT_EQ(value("Distanz:", 0, 1), QStringLiteral("42,50 km"));
  EXPECT_EQ(value("ø-Tempo:", 0, 2), QStringLiteral("12,75 km/h"));
  EXPECT_EQ(value("Netto-ø:", 3, 1), QStringLiteral("14,25 km/h"));
  EXPECT_EQ(value("Max-Tempo:", 0, 3), QStringLiteral("61,20 km/h"));
  EXPECT_EQ(value("%:", 2, 2), QStringLiteral("72 HMax"));
  EXPECT_EQ(value("%:", 2, 3), QStringLiteral("95 HMax"));
  EXPECT_EQ(value("Schwierigkeit:", 4, 0), QStringLiteral("4"));
  EXPECT_EQ(value("Kategorie:", 4, 1), QStringLiteral("2"));
  EXPECT_EQ(value("Min-Höhe:", 2, 1), QStringLiteral("760 m"));
  {
    // A decimal point where the program's separator is one.
    const DecimalPointGuard point;
    // The cells are built anew under the guard, as the separator goes into the text when
    // TableCells runs. The braces end the guard's scope with this check. Index 1 is the distance
    // cell.
    EXPECT_EQ(TFPDFRep::TableCells(*RecordingInfo)[1].Value, QStringLiteral("42.50 km"));
  }
}

// ---- Opening, mailing and the guards -------------------------------------------------

TEST_F(PdfOutputTest, OpensTheFileOnlyWithTheBrowserSetting) {
  // The returned name means that the file was written; whether it is opened as well depends on the
  // setting alone.
  EXPECT_FALSE(MakePdf(request_, PdfTarget::Open, PdfStyle::Plain).isEmpty());
  EXPECT_TRUE(shell_.opened.isEmpty());
  EXPECT_TRUE(mailed.isEmpty());

  Options.HtmlStartBrowser = true;
  EXPECT_FALSE(MakePdf(request_, PdfTarget::Open, PdfStyle::Plain).isEmpty());
  EXPECT_EQ(shell_.opened, QStringList{QDir::toNativeSeparators(Plain())});
  EXPECT_TRUE(mailed.isEmpty());
}

TEST_F(PdfOutputTest, WhenTheShellFailsTheAssociatedProgramIsTried) {
  Options.HtmlStartBrowser = true;
  // Makes just the first attempt fail, so two entries in opened mean one retry. The second path is
  // compared in canonical form, which ignores differences in separators or links.
  shell_.failures = 1;
  EXPECT_FALSE(MakePdf(request_, PdfTarget::Open, PdfStyle::Report).isEmpty());
  ASSERT_EQ(shell_.opened.size(), 2);
  EXPECT_EQ(QFileInfo(shell_.opened[1]).canonicalFilePath(), QFileInfo(Report()).canonicalFilePath());
}

TEST_F(PdfOutputTest, MailTargetHandsTheFileToTheMailServiceAndOpensNothing) {
  // The browser setting is switched on deliberately: with it off, an empty opened list would prove
  // nothing about the mail target.
  Options.HtmlStartBrowser = true;
  EXPECT_EQ(MakePdf(request_, PdfTarget::Mail, PdfStyle::Report), Report());
  EXPECT_EQ(mailed, QStringList{Report() + QStringLiteral("|0")});
  EXPECT_TRUE(shell_.opened.isEmpty());
}

TEST_F(PdfOutputTest, NothingWithoutARecordingOrOffTheProfileTab) {
  struct Case {
    bool loaded;
    bool profileTab;
  };
  // Either missing condition is enough to stop both targets, and without a message: no dialog, no
  // cursor change.
  for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
    Options.RecordingLoaded = c.loaded;
    request_.ProfileTabShown = c.profileTab;
    Options.HtmlStartBrowser = true;
    EXPECT_TRUE(MakePdf(request_, PdfTarget::Open, PdfStyle::Plain).isEmpty());
    EXPECT_TRUE(MakePdf(request_, PdfTarget::Mail, PdfStyle::Report).isEmpty());
  }
  // PdfFileName would have created this folder, so its absence shows that the conditions are
  // checked before a file name is asked for.
  EXPECT_FALSE(QFileInfo::exists(PdfFolder()));
  EXPECT_TRUE(shell_.opened.isEmpty());
  EXPECT_TRUE(mailed.isEmpty());
  EXPECT_TRUE(window_.cursors.isEmpty());
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

TEST_F(PdfOutputTest, CursorAndRedrawAroundTheDocument) {
  ASSERT_FALSE(MakePdf(request_, PdfTarget::Open, PdfStyle::Plain).isEmpty());
  // The whole sequence is compared: one change to the busy cursor and one back. For the redraw the
  // call just has to occur, its place in the order is not checked.
  EXPECT_EQ(window_.cursors, (QList<CursorShape>{CursorShape::PageAnimation, CursorShape::Default}));
  EXPECT_TRUE(window_.calls.contains(QStringLiteral("IniGraph")));
}

TEST_F(PdfOutputTest, AWriteErrorIsReportedAndLeavesNoFileNothingOpenedOrMailed) {
  struct Case {
    const char* what;
    PdfTarget target;
  };
  for (const Case c : {Case{"open", PdfTarget::Open}, Case{"mail", PdfTarget::Mail}}) {
    // The target name is taken by a folder: the document cannot replace it.
    ASSERT_TRUE(QDir().mkpath(Report()));
    Options.HtmlStartBrowser = true;
    dialogs_.messages.clear();
    window_.cursors.clear();
    EXPECT_TRUE(MakePdf(request_, c.target, PdfStyle::Report).isEmpty()) << c.what;
    ASSERT_EQ(dialogs_.messages.size(), 1) << c.what;
    EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
    EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("Die PDF-Datei ")));
    EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("konnte nicht geschrieben werden")));
    EXPECT_TRUE(QFileInfo(Report()).isDir());
    // Nothing half-written beside it.
    EXPECT_EQ(QDir(PdfFolder()).entryList(QDir::Files | QDir::Hidden), QStringList()) << c.what;
    EXPECT_TRUE(shell_.opened.isEmpty());
    EXPECT_TRUE(mailed.isEmpty());
    // The cursor has to return to the default on the error path too, or the window would stay in
    // its busy state.
    EXPECT_EQ(window_.cursors.last(), CursorShape::Default);
  }
}

TEST_F(PdfOutputTest, AnUnwritableFolderIsReportedAndAnOlderFileStaysUnchanged) {
  // The "PDF" folder's name is taken by a file: no folder, no document.
  QFile blocker(Options.WorkFolder + QStringLiteral("PDF"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.write("old");
  blocker.close();
  EXPECT_TRUE(MakePdf(request_, PdfTarget::Open, PdfStyle::Plain).isEmpty());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.contains(QStringLiteral("konnte nicht geschrieben werden")));
  // Three bytes are the "old" written above: the failed attempt neither truncated nor replaced the
  // blocking file.
  EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 3);
}

// ---- The commands on the main window ---------------------------------------------------

class PdfCommandTest : public PdfOutputTest {
 protected:
  void SetUp() override {
    PdfOutputTest::SetUp();
    // Built after the base SetUp, so that options and recording are in place when the form is
    // constructed, and destroyed before the base TearDown takes them away again.
    form_ = std::make_unique<TFormTrailvex>();
    form_->ProfilImage() = Chart();
  }
  void TearDown() override {
    form_.reset();
    PdfOutputTest::TearDown();
  }
  void Trigger(const char* row) {
    QAction* action = form_->Command(QLatin1String(row));
    ASSERT_NE(action, nullptr) << row;
    // trigger() on a disabled action does nothing, so without this check a test expecting no
    // output would pass for the wrong reason. A failed assertion leaves just this helper; the
    // calling test continues and is marked as failed.
    ASSERT_TRUE(action->isEnabled()) << row;
    action->trigger();
  }
  std::unique_ptr<TFormTrailvex> form_;
};

TEST_F(PdfCommandTest, RowsAreBound) {
  for (const char* handler : {"PDFgenerieren1Click", "PDFDatei1Click"})
    EXPECT_TRUE(form_->IsHandlerBound(QLatin1String(handler))) << handler;
  EXPECT_FALSE(form_->UnboundCommands().contains(QStringLiteral("PDFgenerieren1")));
  EXPECT_FALSE(form_->UnboundCommands().contains(QStringLiteral("PDFDatei1")));
}

TEST_F(PdfCommandTest, ShiftPicksTheReportStyleForBothCommands) {
  struct Case {
    const char* row;
    bool shift;
    bool report;
    bool mail;
  };
  const Case cases[] = {
      {"PDFgenerieren1", false, false, false},
      {"PDFgenerieren1", true, true, false},
      {"PDFDatei1", false, false, true},
      {"PDFDatei1", true, true, true},
  };
  for (const Case& c : cases) {
    // Both files are removed first, so that their presence afterwards can come just from this case
    // and not from an earlier one.
    QFile::remove(Plain());
    QFile::remove(Report());
    mailed.clear();
    // Replaces the keyboard state, so the result does not depend on keys held during the run. The
    // case is captured by value because the function stays registered beyond this loop pass.
    SetPdfModifiers([c] { return c.shift ? Qt::ShiftModifier : Qt::NoModifier; });
    Trigger(c.row);
    const QString expected = c.report ? Report() : Plain();
    EXPECT_TRUE(QFileInfo::exists(expected)) << c.row << c.shift;
    EXPECT_FALSE(QFileInfo::exists(c.report ? Plain() : Report())) << c.row << c.shift;
    EXPECT_EQ(mailed, c.mail ? QStringList{expected + QStringLiteral("|0")} : QStringList()) << c.row;
  }
}

TEST_F(PdfCommandTest, OnAYearChartTabTheCommandsDoNothing) {
  if (form_->TabSet1->count() < 2) GTEST_SKIP() << "no year chart tab";
  // Index 1 is the first tab after the profile. The actions stay enabled there, as Trigger
  // asserts, so it is the command itself that has to decline, and it does so before the PDF folder
  // is created.
  form_->TabSet1->setCurrentIndex(1);
  SetPdfModifiers([] { return Qt::NoModifier; });
  Trigger("PDFgenerieren1");
  Trigger("PDFDatei1");
  EXPECT_FALSE(QFileInfo::exists(PdfFolder()));
  EXPECT_TRUE(mailed.isEmpty());
}

}  // namespace
