// A printer that keeps its pages: painted from another thread, as the web
// engine paints, and handed on whole to the printer that shows them.

#include "platform/recorded_print.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>

namespace {

QImage Filled(QColor colour) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// Paints one image a page, from a thread of its own.
void PaintPagesFromAnotherThread(QPrinter& printer, const QList<QColor>& colours) {
  QThread* thread = QThread::create([&] {
    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    for (int i = 0; i < colours.size(); ++i) {
      if (i > 0) printer.newPage();
      const QImage page = Filled(colours[i]);
      painter.drawImage(printer.pageRect(QPrinter::DevicePixel), page, page.rect());
    }
    painter.end();
  });
  thread->start();
  ASSERT_TRUE(thread->wait(QDeadlineTimer(QDeadlineTimer::Forever)));
  delete thread;
}

TEST(RecordedPrint, TakesTheLayoutOfThePrinterItStandsFor) {
  QPrinter target(QPrinter::HighResolution);
  target.setPageOrientation(QPageLayout::Landscape);
  target.setResolution(300);
  const RecordedPrint pages(target);
  EXPECT_EQ(pages.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(pages.resolution(), 300);
  EXPECT_EQ(pages.pageRect(QPrinter::DevicePixel).toRect(), target.pageRect(QPrinter::DevicePixel).toRect());
  EXPECT_EQ(pages.width(), target.width());
  EXPECT_EQ(pages.height(), target.height());
}

TEST(RecordedPrint, PagesPaintedFromAnotherThreadReachThePrinterWhole) {
  QPrinter like(QPrinter::HighResolution);
  RecordedPrint pages(like);
  EXPECT_FALSE(pages.Replay(like));  // nothing recorded yet
  PaintPagesFromAnotherThread(pages, {Qt::red, Qt::green, Qt::blue});
  EXPECT_EQ(pages.RecordedPages(), 3);

  // Into a second recorder, to see what the printer is given.
  RecordedPrint shown(like);
  ASSERT_TRUE(pages.Replay(shown));
  EXPECT_EQ(shown.RecordedPages(), 3);
  RecordedPrint again(like);
  ASSERT_TRUE(shown.Replay(again));
  EXPECT_EQ(again.RecordedPages(), 3);

  // And into a PDF file: three pages.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setOutputFileName(folder.filePath(QStringLiteral("karte.pdf")));
  ASSERT_TRUE(pages.Replay(pdf));
  QFile written(pdf.outputFileName());
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray text = written.readAll();
  EXPECT_EQ(text.count("/Type /Page\n") + text.count("/Type /Page\r") + text.count("/Type /Page "), 3)
      << text.left(2000).toStdString();
}

}  // namespace
