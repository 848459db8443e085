// The libharu page writer as the report exports use it: pages of any size,
// outlines with destinations, page mode and layout, the open action and the
// atomic write.

#include "render/pdf_page.h"
#include "support/run_tool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a two-page document, writes it and then reads the file back with outside tools: pdfinfo
// for the page sizes, pdftotext for the text, qpdf for the outlines and the catalogue.
TEST(PdfPageOutlineTest, PagesOfTheirOwnSizesWithOutlinesAndViewerSettings) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The margins of 32 lie inside the page: pdfinfo still reports 600 x 700.
  PdfPage document(32, 32, 600, 700);
  document.SetPageMode(PdfPage::PageMode::Outlines);
  document.SetPageLayout(PdfPage::PageLayout::OneColumn);
  const int first = document.AddOutline(PdfPage::kOutlineRoot, QStringLiteral("Seite 1"), true);
  ASSERT_GT(first, 0);
  // Outline and destination are set while page 1 is the current page; the ones made after NewPage
  // lead to page 2.
  document.SetOutlineXYZ(first, 0, 0, 1);
  const int child = document.AddOutline(first, QStringLiteral("Bild Nr. 1 – Größe"), false);
  ASSERT_GT(child, first);
  // Takes left, top, width and height inside the margins, with y counted downwards. PDF counts
  // upwards from the page's bottom edge, so the rectangle is turned over using this page's height
  // of 700: its bottom is at 598 and its top at 648.
  document.SetOutlineFitR(child, 10, 20, 100, 50);
  document.Label(10, 10, QStringLiteral("Straße Ølberg"), 12);
  document.NewPage(300, 400);
  EXPECT_EQ(document.PageCount(), 2);
  EXPECT_EQ(document.PageHeight(), 400);
  const int second = document.AddOutline(PdfPage::kOutlineRoot, QStringLiteral("Seite 2"), true);
  document.SetOutlineXYZ(second, 0, 0, 1);
  document.Label(10, 10, QStringLiteral("Zweite"), 12);
  const QString file = dir.filePath(QStringLiteral("doc.pdf"));
  QString error;
  ASSERT_TRUE(document.WriteFile(file, &error)) << error.toStdString();
  // Only the finished file may be in the folder, with no temporary one left beside it.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("doc.pdf")});

  // Given a page range, pdfinfo prints a size line for each page instead of a single one.
  const QString info =
      RunTool(QStringLiteral("pdfinfo"),
              {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), file}, 20000);
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+1 size:\\s+600 x 700 pts"))))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+300 x 400 pts"))));
  const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}, 20000);
  EXPECT_TRUE(text.contains(QStringLiteral("Straße Ølberg"))) << text.toStdString();

  const QJsonObject json =
      QJsonDocument::fromJson(RunTool(QStringLiteral("qpdf"),
                                      {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), file}, 20000)
                                  .toUtf8())
          .object();
  const QJsonArray outlines = json.value(QStringLiteral("outlines")).toArray();
  // Only top-level outlines count here; the child is found under "kids". Output that isn't JSON
  // ends up as an empty array and stops the test before the indexing below.
  ASSERT_EQ(outlines.size(), 2);
  EXPECT_EQ(outlines[0].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Seite 1"));
  EXPECT_EQ(outlines[0].toObject().value(QStringLiteral("destpageposfrom1")).toInt(), 1);
  const QJsonArray kids = outlines[0].toObject().value(QStringLiteral("kids")).toArray();
  ASSERT_EQ(kids.size(), 1);
  EXPECT_EQ(kids[0].toObject().value(QStringLiteral("title")).toString(), QStringLiteral("Bild Nr. 1 – Größe"));
  EXPECT_EQ(outlines[1].toObject().value(QStringLiteral("destpageposfrom1")).toInt(), 2);

  // Page mode and layout in the catalogue.
  const QString raw =
      RunTool(QStringLiteral("qpdf"),
              {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), file, QStringLiteral("-")}, 20000);
  // The qdf form without object streams keeps the catalogue as plain text, so its keys can be
  // searched for directly.
  EXPECT_TRUE(raw.contains(QStringLiteral("/PageMode /UseOutlines")));
  EXPECT_TRUE(raw.contains(QStringLiteral("/PageLayout /OneColumn")));
  // The child points at its rectangle: 32 + 10, 700 − 32 − 20 − 50, …
  EXPECT_TRUE(raw.contains(QRegularExpression(QStringLiteral("/FitR\\s+42\\s+598\\s+142\\s+648\\b"))))
      << raw.toStdString();
}

// The target lies two folders deep, and a plain file already has the name of the first, so that
// folder can't be created either. WriteFile must then return false and fill in the error text.
TEST(PdfPageOutlineTest, AFailedWriteLeavesNoFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  PdfPage document(0, 0, 100, 100);
  const QString file = dir.filePath(QStringLiteral("fehlt/ordner/doc.pdf"));
  QFile blocker(dir.filePath(QStringLiteral("fehlt")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  blocker.close();
  QString error;
  EXPECT_FALSE(document.WriteFile(file, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(file));
}

}  // namespace
