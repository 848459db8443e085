// The band report engine: bands placed on pages, page breaks of the detail
// rows, headers and footers on every page, the text log and the painting.

#include "tourdb/reports/band_report.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A report with a title, a page header with a child band, rows of 10 mm
// numbered through a need-data callback, a summary and a footer with the
// page number.
struct NumberedReport {
  // The callbacks set below capture this, so a NumberedReport must stay where it was built; a copy
  // would go on changing the row counter of the first one.
  BandReport report;
  // Number of the current row, counted from 1. NeedData moves it on before a row is printed, so
  // the detail's callback can use it as it stands.
  int row = 0;
  int rows = 0;
  // Pages for which the header was printed, in order; a second call for a page would show up as a
  // duplicate.
  QList<int> headerPages;

  explicit NumberedReport(int rowCount) : rows(rowCount) {
    report.Title.name = QStringLiteral("Title");
    report.Title.height = 20;
    report.Title.items.append(ReportItem::Text(QStringLiteral("TitleText"), 0, 0, QStringLiteral("Titel"), 20, true));
    report.PageHeader.name = QStringLiteral("Header");
    report.PageHeader.height = 8;
    report.PageHeader.items.append(ReportItem::Text(QStringLiteral("HeaderText"), 0, 0, QStringLiteral("Kopf"), 9));
    report.PageHeader.beforePrint = [this](ReportBand&, int page) { headerPages << page; };
    ReportBand strip;
    strip.name = QStringLiteral("Strip");
    strip.height = 2;
    strip.color = QColor(192, 192, 192);
    report.PageHeader.children.append(strip);
    report.Detail.name = QStringLiteral("Row");
    report.Detail.height = 10;
    report.Detail.items.append(ReportItem::Text(QStringLiteral("Number"), 5, 1, QString(), 8));
    report.Detail.items.append(ReportItem::TextRight(QStringLiteral("Right"), 100, 1, 30, QString(), 8));
    // Runs for each row before it is placed and changes the band itself, so text and colour must
    // be set anew each time or the previous row's values would remain. Odd rows are white, even
    // ones blue.
    report.Detail.beforePrint = [this](ReportBand& band, int) {
      band.Item(QStringLiteral("Number"))->text = QStringLiteral("Zeile %1").arg(row);
      band.Item(QStringLiteral("Right"))->text = QString::number(row * 11);
      band.color = row % 2 ? QColor(Qt::white) : QColor(0, 0, 255);
    };
    report.Summary.name = QStringLiteral("Sum");
    report.Summary.height = 10;
    report.Summary.items.append(ReportItem::Text(QStringLiteral("SumText"), 0, 1, QStringLiteral("Summe"), 8, true));
    report.PageFooter.name = QStringLiteral("Footer");
    report.PageFooter.height = 6;
    report.PageFooter.items.append(ReportItem::Text(QStringLiteral("PageText"), 0, 1, QString(), 7));
    report.PageFooter.beforePrint = [](ReportBand& band, int page) {
      band.Item(QStringLiteral("PageText"))->text = QStringLiteral("Seite: %1").arg(page);
    };
    // Called at the start of Prepare. Without the reset a second pass would find row already past
    // the last one and print no rows.
    report.BeforePrint = [this] {
      row = 0;
      headerPages.clear();
    };
    // Counts first and compares afterwards: with rows = 0 the first call tests 1 <= 0, so the
    // report has no detail at all.
    report.NeedData = [this] { return ++row <= rows; };
  }
};

// Rows that fit on page 1: 297 − 10 (bottom) − 6 (footer) − 10 (top) − 20
// (title) − 8 − 2 (header) = 241 mm → 24 rows; later pages have 261 mm → 26.
// The summary after a full page goes onto a new one.
constexpr int kFirstPageRows = 24;
constexpr int kLaterPageRows = 26;

TEST(BandReportTest, RowsFillPagesAndBreakWithHeaderAndFooterOnEveryPage) {
  struct Case {
    int rows;
    int pages;
  };
  // The cases sit on the page limits. After 23 rows the page is filled to 270 mm and the 10 mm
  // summary fits above the footer at 281; after 24 only 1 mm is left and it moves to page 2. With
  // 50 rows the second page is full too, and the summary makes a third.
  const Case cases[] = {
      {0, 1}, {1, 1}, {kFirstPageRows - 1, 1}, {kFirstPageRows, 2}, {kFirstPageRows + kLaterPageRows, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    NumberedReport r(c.rows);
    r.report.Prepare();
    ASSERT_EQ(r.report.PageCount(), c.pages);
    EXPECT_EQ(r.report.FindText(QStringLiteral("Titel")).size(), 1);
    EXPECT_EQ(r.report.FindText(QStringLiteral("Titel")).first().page, 1);
    const auto headers = r.report.FindText(QStringLiteral("Kopf"));
    // Checked with ASSERT because the loop indexes this list by page.
    ASSERT_EQ(headers.size(), c.pages);
    for (int page = 1; page <= c.pages; ++page) {
      EXPECT_EQ(headers[page - 1].page, page);
      const auto footer = r.report.FindText(QStringLiteral("Seite: %1").arg(page));
      ASSERT_EQ(footer.size(), 1);
      EXPECT_EQ(footer.first().page, page);
      // The footer sits at the bottom: 297 − 10 − 6 + 1.
      EXPECT_NEAR(footer.first().rect.top(), 282.0, 1e-6);
    }
    EXPECT_EQ(r.report.FindName(QStringLiteral("Number")).size(), c.rows);
    const auto sum = r.report.FindText(QStringLiteral("Summe"));
    ASSERT_EQ(sum.size(), 1);
    // The summary follows the last row, so it belongs to the last page even if it stands there
    // alone.
    EXPECT_EQ(sum.first().page, c.pages);
  }
}

TEST(BandReportTest, RowPositionsContinueBelowTheHeaderOfTheNextPage) {
  NumberedReport r(kFirstPageRows + 2);
  r.report.Prepare();
  const auto numbers = r.report.FindName(QStringLiteral("Number"));
  ASSERT_EQ(numbers.size(), kFirstPageRows + 2);
  // Row 1 under title and header: 10 + 20 + 8 + 2 = 40 mm, text 1 mm lower.
  EXPECT_EQ(numbers[0].text, QStringLiteral("Zeile 1"));
  EXPECT_NEAR(numbers[0].rect.top(), 41.0, 1e-6);
  EXPECT_NEAR(numbers[0].rect.left(), 15.0, 1e-6);
  // Row 24 ends at 280 mm, just above the footer at 281 mm; row 25 goes to
  // page 2 at 10 + 8 + 2 = 20 mm, without the title.
  EXPECT_EQ(numbers[kFirstPageRows - 1].page, 1);
  EXPECT_NEAR(numbers[kFirstPageRows - 1].rect.top(), 41.0 + 10 * (kFirstPageRows - 1), 1e-6);
  EXPECT_EQ(numbers[kFirstPageRows].page, 2);
  EXPECT_EQ(numbers[kFirstPageRows].text, QStringLiteral("Zeile %1").arg(kFirstPageRows + 1));
  EXPECT_NEAR(numbers[kFirstPageRows].rect.top(), 21.0, 1e-6);
  // One header call per page and in page order, also for the page begun by a break within the
  // rows.
  EXPECT_EQ(r.headerPages, (QList<int>{1, 2}));
}

TEST(BandReportTest, RightAlignedTextEndsAtItsFieldsRightEdge) {
  NumberedReport r(3);
  r.report.Prepare();
  const auto right = r.report.FindName(QStringLiteral("Right"));
  ASSERT_EQ(right.size(), 3);
  for (const ReportTextLogEntry& entry : right) {
    // Left margin 10, field start 100 and field width 30 put the right edge at 140 mm. The logged
    // rectangle covers the text, so its left side varies while this edge stays fixed.
    EXPECT_NEAR(entry.rect.right(), 10 + 100 + 30, 1e-6);
    EXPECT_GT(entry.rect.width(), 0.5);
    EXPECT_TRUE(entry.align & Qt::AlignRight);
  }
  EXPECT_EQ(right[2].text, QStringLiteral("33"));
  // A longer text starts further left.
  EXPECT_LT(BandReport::TextWidthMm(QStringLiteral("1"), 8, false),
            BandReport::TextWidthMm(QStringLiteral("1111"), 8, false));
}

// After the first pass row stands at 6, so the second depends on BeforePrint setting it back. The
// log must be replaced as well, otherwise ten rows would be found.
TEST(BandReportTest, PrepareAgainStartsFromTheFirstRow) {
  NumberedReport r(5);
  r.report.Prepare();
  r.report.Prepare();
  EXPECT_EQ(r.report.FindName(QStringLiteral("Number")).size(), 5);
  EXPECT_EQ(r.report.FindName(QStringLiteral("Number")).first().text, QStringLiteral("Zeile 1"));
}

TEST(BandReportTest, WithoutNeedDataTheDetailPrintsOnceAndDisabledBandsNotAtAll) {
  BandReport report;
  report.Detail.name = QStringLiteral("Once");
  report.Detail.height = 5;
  report.Detail.items.append(ReportItem::Text(QStringLiteral("A"), 0, 0, QStringLiteral("einmal"), 8));
  ReportBand child;
  child.name = QStringLiteral("Child");
  child.height = 5;
  child.items.append(ReportItem::Text(QStringLiteral("B"), 0, 0, QStringLiteral("Kind"), 8));
  // The copy differs from its source in name, text and the enabled flag, so the flag is what keeps
  // its text out of the log.
  ReportBand hidden = child;
  hidden.name = QStringLiteral("Hidden");
  hidden.enabled = false;
  hidden.items.first().text = QStringLiteral("versteckt");
  report.Detail.children = {child, hidden};
  report.Prepare();
  ASSERT_EQ(report.PageCount(), 1);
  ASSERT_EQ(report.FindText(QStringLiteral("einmal")).size(), 1);
  ASSERT_EQ(report.FindText(QStringLiteral("Kind")).size(), 1);
  EXPECT_TRUE(report.FindText(QStringLiteral("versteckt")).isEmpty());
  // A child band follows directly below its parent: 10 mm top margin and 5 mm detail height.
  EXPECT_NEAR(report.FindText(QStringLiteral("Kind")).first().rect.top(), 15.0, 1e-6);
}

TEST(BandReportTest, BandColoursArePaintedAtTheirPlaces) {
  NumberedReport r(4);
  r.report.Prepare();
  constexpr double kDpi = 96;
  // PageImage counts pages from 0, whereas the text log counts them from 1.
  const QImage page = r.report.PageImage(0, kDpi);
  // Pixels per millimetre: 96 / 25.4 is about 3.78, which makes the A4 page 794 × 1123 pixels.
  const double perMm = kDpi / 25.4;
  EXPECT_EQ(page.width(), qRound(210 * perMm));
  EXPECT_EQ(page.height(), qRound(297 * perMm));
  // Rows 1..4 from 40 mm, 10 mm each; the pixel 2 mm into the row and near
  // the right margin (no text there).
  for (int row = 1; row <= 4; ++row) {
    SCOPED_TRACE(row);
    // 195 mm lies right of the number field, which ends at 140 mm, but still on the coloured band.
    const int x = int(195 * perMm);
    const int y = int((40 + 10 * (row - 1) + 2) * perMm);
    const QColor expected = row % 2 ? QColor(Qt::white) : QColor(0, 0, 255);
    EXPECT_EQ(page.pixelColor(x, y), expected);
  }
  // The silver strip of the header (38..40 mm) and nothing in the margin.
  EXPECT_EQ(page.pixelColor(int(100 * perMm), int(39 * perMm)), QColor(192, 192, 192));
  // 5 mm is inside the 10 mm left margin, which the strip must leave free.
  EXPECT_EQ(page.pixelColor(int(5 * perMm), int(39 * perMm)), QColor(Qt::white));
  // The band log agrees.
  int rows = 0;
  // The log holds the bands of all kinds, so rows are picked by name. All four are on one page,
  // which lets the counter give the expected position.
  for (const ReportBandLogEntry& band : r.report.BandLog())
    if (band.name == QLatin1String("Row")) {
      EXPECT_NEAR(band.rect.top(), 40 + 10 * rows, 1e-6);
      ++rows;
    }
  EXPECT_EQ(rows, 4);
}

TEST(BandReportTest, PrintsEveryPageThroughQtPrintSupport) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // 27 rows leave three for page 2, so the words looked for below, row 27 and the second page
  // number, come from the second page.
  NumberedReport r(kFirstPageRows + 3);
  r.report.Prepare();
  ASSERT_EQ(r.report.PageCount(), 2);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  const QString file = dir.filePath(QStringLiteral("bericht.pdf"));
  printer.setOutputFileName(file);
  ASSERT_TRUE(r.report.Print(printer));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {file});
  // Also false if the tool could not be started, so the test fails here rather than on empty
  // output.
  ASSERT_TRUE(info.waitForFinished());
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << text.toStdString();
  QProcess words;
  words.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  ASSERT_TRUE(words.waitForFinished());
  const QString content = QString::fromUtf8(words.readAllStandardOutput());
  EXPECT_TRUE(content.contains(QStringLiteral("Seite: 2")));
  EXPECT_TRUE(content.contains(QStringLiteral("Zeile 27")));
  EXPECT_TRUE(content.contains(QStringLiteral("Summe")));
}

}  // namespace
