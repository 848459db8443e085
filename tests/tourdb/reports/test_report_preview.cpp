// The report preview window: status, zoom and paging, printing and the
// print dialog (which leaves the window open), the picture and PDF exports,
// keys, the tool bar of the main window and the ways the window closes.

#include "tourdb/reports/report_preview.h"

#include "model/options.h"
#include "platform/print_service.h"
#include "platform/shell.h"
#include "support/drop_down_presses.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/mouse_events.h"
#include "support/options_guard.h"
#include "support/recording_shell.h"
#include "support/run_tool.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A report of pages with one text each.
BandReport Pages(int count) {
  BandReport report;
  report.PageHeader.name = QStringLiteral("Kopf");
  report.PageHeader.height = 10;
  report.PageHeader.color = QColor(0, 0, 128);
  report.Detail.name = QStringLiteral("Seite");
  report.Detail.height = 270;  // one detail per page
  auto counter = std::make_shared<int>(0);
  report.BeforePrint = [counter] { *counter = 0; };
  report.NeedData = [counter, count] { return ++*counter <= count; };
  report.Prepare();
  return report;
}

// Prints into a PDF file and answers the print dialog; the dialog may run
// code while it is "up".
struct PdfPrintService : PrintService {
  QPrinter printer{QPrinter::HighResolution};
  bool answer = true;
  int dialogs = 0;
  std::function<void()> whileDialogUp;
  QPrinter& Printer() override { return printer; }
  bool HasDefaultPrinter() override { return true; }
  bool ExecPrintDialog(QPrinter&) override {
    ++dialogs;
    if (whileDialogUp) whileDialogUp();
    return answer;
  }
  bool ExecPageSetupDialog(QPrinter&) override { return false; }
  std::unique_ptr<PrintProgress> OpenProgress(const QString&) override { return nullptr; }
};

class ReportPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Options.PictureFolder = dir_.filePath(QStringLiteral("Bilder")) + QLatin1Char('/');
    Options.WorkFolder = dir_.filePath(QStringLiteral("Arbeit")) + QLatin1Char('/');
    Options.ProfileFileName.clear();
    Options.HtmlStartBrowser = false;
    service_.printer.setOutputFormat(QPrinter::PdfFormat);
    service_.printer.setOutputFileName(dir_.filePath(QStringLiteral("druck.pdf")));
    SetPrintService(&service_);
    ReportPreviewPageHooks() = {};
    ReportPreviewPageHooks().PdfFileName = [this](int kind, const QString& name) {
      pdfNames_ << qMakePair(kind, name);
      return dir_.filePath(QStringLiteral("PDF/R_%1.pdf").arg(name.isEmpty() ? QStringLiteral("Export") : name));
    };
  }
  void TearDown() override {
    TFormQRPrev::SetShowHook({});
    ReportPreviewPageHooks() = {};
    SetPrintService(nullptr);
  }

  OptionsGuard options_;
  FakeMainWindow main_;
  QTemporaryDir dir_;
  PdfPrintService service_;
  RecordingShell shell_;
  QList<QPair<int, QString>> pdfNames_;
};

TEST_F(ReportPreviewTest, OnePageReportShowsPageOneOfOneWhateverThePagingButtons) {
  BandReport report = Pages(1);
  bool shown = false;
  TFormQRPrev::SetShowHook([&](TFormQRPrev& w) {
    shown = true;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Trailvex Report"));
    EXPECT_EQ(TFormQRPrev::Instance(), &w);
    EXPECT_EQ(w.StatusPanel0->text(), QStringLiteral(" S: 1/1 "));
    EXPECT_TRUE(w.StatusPanel1->text().startsWith(QStringLiteral("Zoomfaktor: ")));
    for (const char* name : {"FlatButton6", "FlatButton7", "FlatButton8", "FlatButton9"}) {
      w.findChild<QToolButton*>(QLatin1String(name))->click();
      EXPECT_EQ(w.CurrentPage(), 1) << name;
      EXPECT_EQ(w.StatusPanel0->text(), QStringLiteral(" S: 1/1 ")) << name;
    }
  });
  EXPECT_TRUE(PreviewReport(report));
  EXPECT_TRUE(shown);
  // The window went with the end of the preview call.
  EXPECT_EQ(TFormQRPrev::Instance(), nullptr);
}

TEST_F(ReportPreviewTest, ZoomStepsAndLimits) {
  BandReport report = Pages(1);
  TFormQRPrev w(report);
  w.show();
  // The box offers 200 … 25 %.
  QStringList items;
  for (int i = 0; i < w.ComboBox1->count(); ++i) items << w.ComboBox1->itemText(i);
  EXPECT_EQ(items, QStringList({"200 %", "150 %", "125 %", "100 %", "75 %", "50 %", "25 %"}));
  struct Step {
    const char* button;
    int zoom;
  };
  w.findChild<QToolButton*>(QStringLiteral("FlatButton2"))->click();
  EXPECT_EQ(w.Zoom(), 100);
  const Step steps[] = {{"FlatButton4", 110}, {"FlatButton4", 120}, {"FlatButton5", 110}, {"FlatButton2", 100}};
  for (const Step& step : steps) {
    w.findChild<QToolButton*>(QLatin1String(step.button))->click();
    EXPECT_EQ(w.Zoom(), step.zoom) << step.button;
    EXPECT_EQ(w.StatusPanel1->text(), QStringLiteral("Zoomfaktor: %1").arg(step.zoom));
  }
  // The page picture follows the zoom (A4 at 96 dpi at 100 %).
  EXPECT_EQ(w.PageLabel->pixmap().width(), qRound(210 / 25.4 * 96));
  w.ComboBox1->setCurrentIndex(4);
  emit w.ComboBox1->activated(4);
  EXPECT_EQ(w.Zoom(), 75);
  EXPECT_EQ(w.PageLabel->pixmap().width(), qRound(210 / 25.4 * 96 * 0.75));
  // 2..2000 % are taken, beyond is ignored; "Verkleinern" at 5 stays at 5.
  struct Limit {
    int asked;
    bool taken;
    int zoom;
  };
  const Limit limits[] = {{2000, true, 2000}, {2001, false, 2000}, {2, true, 2}, {1, false, 2}, {5, true, 5}};
  for (const Limit& l : limits) {
    EXPECT_EQ(w.SetZoom(l.asked), l.taken) << l.asked;
    EXPECT_EQ(w.Zoom(), l.zoom) << l.asked;
  }
  w.ZoomOut();
  EXPECT_EQ(w.Zoom(), 5);
  // Width and fit follow the view's size.
  w.resize(600, 500);
  w.ZoomToWidth();
  QApplication::processEvents();  // the view lays out its scroll bars
  const int widthZoom = w.Zoom();
  EXPECT_LE(w.PageLabel->pixmap().width(), w.QRPreview1->viewport()->width());
  EXPECT_GT(w.PageLabel->pixmap().width(), w.QRPreview1->viewport()->width() - 10);
  w.ZoomToFit();
  EXPECT_LT(w.Zoom(), widthZoom);
  EXPECT_LE(w.PageLabel->pixmap().height(), w.QRPreview1->viewport()->height());
  w.close();
}

// "Bildschirmbreite" fits the page into the width the vertical scroll bar
// leaves it, whatever the window's width and whatever zoom came before: no
// horizontal scroll bar, and one percent more would not fit.
TEST_F(ReportPreviewTest, ScreenWidthFitsBesideTheScrollBar) {
  BandReport report = Pages(2);
  TFormQRPrev w(report);
  w.show();
  const double pageWidth = 210 / 25.4 * 96;
  for (const int width : {600, 900, 1300}) {
    for (const char* before : {"FlatButton3", "FlatButton2"}) {
      SCOPED_TRACE(std::to_string(width) + " after " + before);
      w.resize(width, 700);
      QApplication::processEvents();
      QTest::mouseClick(w.findChild<QToolButton*>(QLatin1String(before)), Qt::LeftButton);
      QApplication::processEvents();
      QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("FlatButton1")), Qt::LeftButton);
      QApplication::processEvents();
      const int page = w.PageLabel->pixmap().width();
      const int room = w.QRPreview1->viewport()->width();
      EXPECT_TRUE(w.QRPreview1->verticalScrollBar()->isVisible());
      EXPECT_EQ(w.QRPreview1->horizontalScrollBar()->maximum(), 0) << "page " << page << ", room " << room;
      EXPECT_LE(page, room);
      EXPECT_GT(page + pageWidth / 100 + 3, room) << "zoom " << w.Zoom();
      EXPECT_EQ(w.StatusPanel1->text(), QStringLiteral("Zoomfaktor: %1").arg(w.Zoom()));
    }
  }
  w.close();
}

// With the default, empty picture folder the page goes into the program's
// export folder and the user is told where; with neither folder the user
// is told why nothing was saved.
TEST_F(ReportPreviewTest, PictureExportWithoutAPictureFolderSaysWhereOrWhyNot) {
  BandReport report = Pages(1);
  TFormQRPrev w(report);
  w.show();
  FakeDialogService dialogs;
  Options.PictureFolder.clear();
  struct Kind {
    QAction* item;
    const char* file;
  };
  const Kind kinds[] = {
      {w.ReportalsBMP1, "Rep_Default.bmp"}, {w.ReportalsJPG1, "Rep_Default.jpg"}, {w.alsPNG1, "Rep_Default.png"}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.file);
    dialogs.messages.clear();
    k.item->trigger();
    const QString expected = Options.WorkFolder + QStringLiteral("Exporte/") + QLatin1String(k.file);
    EXPECT_FALSE(QImageReader(expected).read().isNull());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Information);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(expected)));
  }
  Options.WorkFolder.clear();
  dialogs.messages.clear();
  w.alsPNG1->trigger();
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("nicht als Bild gespeichert")));
  w.close();
}

TEST_F(ReportPreviewTest, PagingThroughSeveralPages) {
  BandReport report = Pages(3);
  ASSERT_EQ(report.PageCount(), 3);
  TFormQRPrev w(report);
  w.show();
  EXPECT_EQ(w.PageStatus(), QStringLiteral(" S: 1/3 "));
  struct Step {
    const char* button;
    int page;
  };
  const Step steps[] = {{"FlatButton8", 2}, {"FlatButton8", 3}, {"FlatButton8", 3}, {"FlatButton7", 2},
                        {"FlatButton6", 1}, {"FlatButton7", 1}, {"FlatButton9", 3}};
  for (const Step& step : steps) {
    w.findChild<QToolButton*>(QLatin1String(step.button))->click();
    EXPECT_EQ(w.CurrentPage(), step.page) << step.button;
    EXPECT_EQ(w.StatusPanel0->text(), QStringLiteral(" S: %1/3 ").arg(step.page));
  }
  EXPECT_FALSE(w.SetPage(0));
  EXPECT_FALSE(w.SetPage(4));
  EXPECT_EQ(w.CurrentPage(), 3);
  // "Hilfe aufrufen" asks for topic 210.
  w.RxSpeedButton1->click();
  EXPECT_EQ(main_.helpContexts, QList<int>{210});
  w.close();
}

TEST_F(ReportPreviewTest, PrintDialogLeavesThePreviewOpenAndPrintsAllPages) {
  BandReport report = Pages(2);
  bool openAfterDialog = false;
  bool openAtEnd = false;
  TFormQRPrev::SetShowHook([&](TFormQRPrev& w) {
    // While the dialog is up the preview loses the activation.
    service_.whileDialogUp = [&] {
      QEvent deactivate(QEvent::WindowDeactivate);
      QApplication::sendEvent(&w, &deactivate);
      QApplication::processEvents();
    };
    w.BitBtn2->click();
    QApplication::processEvents();
    openAfterDialog = TFormQRPrev::Instance() == &w && w.isVisible();
    // Cancelled, it prints nothing and stays open as well.
    service_.answer = false;
    EXPECT_FALSE(w.PrintDialog());
    QApplication::processEvents();
    openAtEnd = TFormQRPrev::Instance() == &w && w.isVisible();
  });
  EXPECT_TRUE(PreviewReport(report));
  EXPECT_TRUE(openAfterDialog);
  EXPECT_TRUE(openAtEnd);
  EXPECT_EQ(service_.dialogs, 2);
  const QString info = RunTool(QStringLiteral("pdfinfo"), {service_.printer.outputFileName()}, 20000);
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << info.toStdString();
}

TEST_F(ReportPreviewTest, ActivatingAnotherWindowClosesThePreview) {
  BandReport report = Pages(1);
  QWidget mainWindow;
  mainWindow.setObjectName(QStringLiteral("Hauptfenster"));
  mainWindow.resize(300, 200);
  mainWindow.show();
  bool closed = false;
  TFormQRPrev::SetShowHook([&](TFormQRPrev& w) {
    QPointer<TFormQRPrev> preview(&w);
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    // Clicking into the main window.
    QApplication::setActiveWindow(&mainWindow);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&w, &deactivate);
    QApplication::processEvents();
    closed = !preview || !preview->isVisible();
  });
  PreviewReport(report);
  EXPECT_TRUE(closed);
  EXPECT_EQ(TFormQRPrev::Instance(), nullptr);
}

TEST_F(ReportPreviewTest, ASecondPreviewShowsNothingAndEscapeCloses) {
  BandReport report = Pages(1);
  bool second = true;
  bool closedByEscape = false;
  TFormQRPrev::SetShowHook([&](TFormQRPrev& w) {
    second = PreviewReport(report);
    QPointer<TFormQRPrev> preview(&w);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &escape);
    QApplication::processEvents();
    closedByEscape = !preview || !preview->isVisible();
  });
  EXPECT_TRUE(PreviewReport(report));
  EXPECT_FALSE(second);
  EXPECT_TRUE(closedByEscape);
  EXPECT_FALSE(CloseReportPreview());
  // No pages, no window.
  BandReport empty;
  EXPECT_FALSE(PreviewReport(empty));
}

TEST_F(ReportPreviewTest, CloseReportPreviewClosesTheOpenWindow) {
  BandReport report = Pages(1);
  bool closedOnce = false;
  bool closedTwice = true;
  TFormQRPrev::SetShowHook([&](TFormQRPrev&) {
    closedOnce = CloseReportPreview();
    closedTwice = CloseReportPreview();
  });
  PreviewReport(report);
  EXPECT_TRUE(closedOnce);
  EXPECT_FALSE(closedTwice);
}

// A window opened over the preview (a command's window takes the active
// window as its parent) belongs to whoever opened it. Escape can reach the
// preview after that window was closed but before its loop has returned (a
// second Escape right behind the first); the opener then lets events run
// before it lets go of its window. The preview must not take the window
// with it when it goes: the opener frees it.
TEST_F(ReportPreviewTest, AWindowOpenedOverThePreviewStaysItsOpenersWhenThePreviewClosesMeanwhile) {
  BandReport report = Pages(1);
  bool opened = false;
  bool ownedToTheEnd = false;
  bool previewGoneAfterwards = false;
  QTimer::singleShot(0, [&] {
    QPointer<TFormQRPrev> preview = TFormQRPrev::Instance();
    if (!preview) return;
    opened = true;
    auto window = std::make_unique<QDialog>(preview.data());
    QPointer<QDialog> watched(window.get());
    QTimer::singleShot(0, window.get(), [&] {
      watched->reject();
      if (preview) QTest::keyClick(preview.data(), Qt::Key_Escape);
    });
    window->exec();
    QApplication::processEvents();
    ownedToTheEnd = !watched.isNull();
    // Freed by the preview already: not a second time.
    if (!watched) (void)window.release();
    window.reset();
    previewGoneAfterwards = TFormQRPrev::Instance() == nullptr;
  });
  EXPECT_TRUE(PreviewReport(report));
  EXPECT_TRUE(opened);
  EXPECT_TRUE(ownedToTheEnd);
  EXPECT_TRUE(previewGoneAfterwards);
  EXPECT_EQ(TFormQRPrev::Instance(), nullptr);
}

// The export menu drops down on a press of "Skizze"; closed by Escape while
// the mouse button is still held, it stays closed when the mouse moves on.
TEST_F(ReportPreviewTest, TheExportMenuOpensOncePerPressOfItsButton) {
  BandReport report = Pages(1);
  TFormQRPrev::SetShowHook([&](TFormQRPrev& w) {
    QApplication::processEvents();
    EXPECT_EQ(OpeningsWhileEscapeCloses(w.RxSpeedButton2, w.PopupMenu1, QPoint(5, 5), QPoint(15, 9)), 1);
    EXPECT_FALSE(w.PopupMenu1->isVisible());
    EXPECT_TRUE(w.isVisible());
  });
  PreviewReport(report);
}

TEST_F(ReportPreviewTest, ScrollKeysMoveTheViewAndTheMainToolbarComesBack) {
  bool toolbar = true;
  QList<bool> toolbarCalls;
  ReportPreviewPageHooks().ToolbarVisible = [&] { return toolbar; };
  ReportPreviewPageHooks().SetToolbarVisible = [&](bool visible) {
    toolbar = visible;
    toolbarCalls << visible;
  };
  BandReport report = Pages(1);
  TFormQRPrev::SetShowHook([&](TFormQRPrev& w) {
    EXPECT_FALSE(toolbar);
    w.resize(400, 400);
    w.SetZoom(200);
    QApplication::processEvents();
    struct KeyStep {
      int key;
      QPoint delta;
    };
    const KeyStep steps[] = {{Qt::Key_PageDown, {0, 250}}, {Qt::Key_Down, {0, 50}},  {Qt::Key_Up, {0, -50}},
                             {Qt::Key_Right, {50, 0}},     {Qt::Key_Left, {-50, 0}}, {Qt::Key_PageUp, {0, -250}}};
    for (const KeyStep& step : steps) {
      const QPoint before = w.ScrollPosition();
      QKeyEvent key(QEvent::KeyPress, step.key, Qt::NoModifier);
      QApplication::sendEvent(w.QRPreview1->viewport(), &key);
      EXPECT_EQ(w.ScrollPosition() - before, step.delta) << step.key;
    }
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(&w, &end);
    EXPECT_EQ(w.ScrollPosition().y(), w.QRPreview1->verticalScrollBar()->maximum());
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
    QApplication::sendEvent(&w, &plus);
    EXPECT_EQ(w.Zoom(), 210);
  });
  PreviewReport(report);
  EXPECT_TRUE(toolbar);
  EXPECT_EQ(toolbarCalls, (QList<bool>{false, true}));
}

TEST_F(ReportPreviewTest, DraggingWithTheLeftButtonMovesThePageByTheMouseDistance) {
  BandReport report = Pages(1);
  TFormQRPrev::SetShowHook([&](TFormQRPrev& w) {
    w.resize(400, 400);
    w.SetZoom(200);
    QApplication::processEvents();
    QWidget* places[] = {w.QRPreview1->viewport(), w.StatusBar1};
    for (QWidget* place : places) {
      w.QRPreview1->horizontalScrollBar()->setValue(100);
      w.QRPreview1->verticalScrollBar()->setValue(100);
      const QPoint before = w.ScrollPosition();
      Press(place, Qt::LeftButton, Qt::NoModifier, {50, 10});
      SendMove(place, {40, 7}, Qt::LeftButton, Qt::NoModifier);
      SendMove(place, {30, 4}, Qt::LeftButton, Qt::NoModifier);
      Release(place, Qt::LeftButton, Qt::NoModifier, {30, 4});
      // The page follows the mouse: 20 pixels left and 6 up scroll by +20, +6.
      EXPECT_EQ(w.ScrollPosition() - before, QPoint(20, 6)) << place->objectName().toStdString();
      // Without a button held the mouse only moves.
      SendMove(place, {10, 2}, Qt::NoButton, Qt::NoModifier);
      EXPECT_EQ(w.ScrollPosition() - before, QPoint(20, 6));
    }
  });
  PreviewReport(report);
}

TEST_F(ReportPreviewTest, PictureExportsWithoutAProfileAreNamedDefault) {
  BandReport report = Pages(1);
  TFormQRPrev w(report);
  w.show();
  const QImage page = w.PagePicture();
  struct Kind {
    int kind;
    const char* file;
    const char* format;
  };
  const Kind kinds[] = {{0, "Rep_Default.bmp", "bmp"}, {1, "Rep_Default.jpg", "jpeg"}, {2, "Rep_Default.png", "png"}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.file);
    const QString expected = Options.PictureFolder + QLatin1String(k.file);
    // An older file is replaced.
    QDir().mkpath(Options.PictureFolder);
    QFile old(expected);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("alt");
    old.close();
    EXPECT_EQ(QDir::cleanPath(w.ExportPageAsPicture(k.kind)), QDir::cleanPath(expected));
    QImageReader reader(expected);
    EXPECT_EQ(reader.format(), QByteArray(k.format));
    const QImage written = reader.read();
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), page.size());
    // The heading band's navy at the top of the page.
    const QColor navy = written.pixelColor(written.width() / 2, int(15 / 25.4 * 96));
    EXPECT_LT(navy.red(), 30);
    EXPECT_GT(navy.blue(), 100);
  }
  EXPECT_EQ(main_.waves.count(9), 3);
  // The menu holds the four exports.
  QStringList menu;
  for (QAction* action : w.PopupMenu1->actions()) menu << action->text();
  EXPECT_EQ(menu, QStringList({"...als PDF", "...als BMP", "...als JPG", "...als PNG"}));
  // With a profile loaded the profile's name without its extension.
  Options.ProfileFileName = QStringLiteral("Tour 12.kvq");
  w.ReportalsBMP1->trigger();
  EXPECT_TRUE(QFile::exists(Options.PictureFolder + QStringLiteral("Rep_Tour 12.bmp")));
  w.close();
}

TEST_F(ReportPreviewTest, PdfExportIsOnePageOfThePicturesSizeHoldingThePicture) {
  BandReport report = Pages(2);
  TFormQRPrev w(report);
  w.show();
  w.SetZoom(50);
  Options.ProfileFileName = QStringLiteral("Runde.kvq");
  Options.HtmlStartBrowser = true;
  const QString file = w.ExportPageAsPdf();
  ASSERT_FALSE(file.isEmpty());
  EXPECT_EQ(w.Zoom(), 100);
  ASSERT_EQ(pdfNames_.size(), 1);
  EXPECT_EQ(pdfNames_.first(), qMakePair(2, QStringLiteral("Runde.kvq")));
  EXPECT_EQ(shell_.documents, QStringList{QDir::toNativeSeparators(file)});
  const QImage page = w.PagePicture();
  const QString info = RunTool(QStringLiteral("pdfinfo"), {file}, 20000);
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
  EXPECT_TRUE(info.contains(
      QRegularExpression(QStringLiteral("Page size:\\s+%1 x %2 pts").arg(page.width()).arg(page.height()))))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Trailvex")))) << info.toStdString();
  const QString images = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}, 20000);
  const QStringList lines = images.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << images.toStdString();  // two heading lines, one image
  const QStringList fields = lines[2].simplified().split(QLatin1Char(' '));
  ASSERT_GE(fields.size(), 6);
  EXPECT_EQ(fields[3].toInt(), page.width());
  EXPECT_EQ(fields[4].toInt(), page.height());
  // The viewer opens the page at its top-left corner at 100 %.
  const QString raw =
      RunTool(QStringLiteral("qpdf"),
              {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), file, QStringLiteral("-")}, 20000);
  EXPECT_TRUE(raw.contains(QStringLiteral("/OpenAction")));
  EXPECT_TRUE(raw.contains(QRegularExpression(QStringLiteral("/XYZ\\s+0\\s+%1\\s+1\\b").arg(page.height()))))
      << raw.left(3000).toStdString();
  w.close();
}

TEST_F(ReportPreviewTest, PdfExportWithoutAFileNameWritesNothing) {
  ReportPreviewPageHooks().PdfFileName = {};
  BandReport report = Pages(1);
  TFormQRPrev w(report);
  EXPECT_TRUE(w.ExportPageAsPdf().isEmpty());
  EXPECT_FALSE(main_.waves.contains(9));
  w.close();
}

}  // namespace
