// The page setup on an A4 printer (a PDF printer, so no system printer is
// needed): page size, whole page, centring, the input rules, the preview,
// the picture size and what OK and "&Abbruch" store.

#include "model/options.h"
#include "model/recording_model.h"
#include "platform/print_service.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "ui/print/page_setup_window.h"
#include "ui/print/print_area.h"
#include "widgets/decimal_spin_box.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

// Stands in for the system's printing. It registers itself when built and withdraws when
// destroyed, so code that asks for the print service in between gets this printer.
class A4PrintService : public PrintService {
 public:
  A4PrintService() : printer_(QPrinter::HighResolution) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(dir_.filePath(QStringLiteral("page.pdf")));
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setPageOrientation(QPageLayout::Portrait);
    // Full page and zero margins make the paper edge the origin, so that sizes refer to the whole
    // sheet and not to a printable part of it.
    printer_.setFullPage(true);
    printer_.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    SetPrintService(this);
  }
  ~A4PrintService() override { SetPrintService(nullptr); }
  QPrinter& Printer() override { return printer_; }
  bool HasDefaultPrinter() override { return true; }
  bool ExecPrintDialog(QPrinter&) override {
    // Counts the call and answers like a cancelled dialog, so a test can see that the dialog was
    // asked for without anything being printed.
    ++printDialogs;
    return false;
  }
  bool ExecPageSetupDialog(QPrinter&) override { return false; }
  std::unique_ptr<PrintProgress> OpenProgress(const QString&) override { return nullptr; }

  // Declared before the printer and so destroyed after it: the folder of the output file outlives
  // the printer that refers to it.
  QTemporaryDir dir_;
  QPrinter printer_;
  int printDialogs = 0;
};

class PageSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    // The guard has to exist before InitDefaults overwrites the global settings.
    settings_.emplace();
    InitDefaults(Options);
    chart_ = QImage(200, 100, QImage::Format_RGB32);
    chart_.fill(QColor(200, 0, 0));
    // Built last, because the window takes its area from the settings. It gets a pointer to
    // chart_, which must outlive it.
    window_ = std::make_unique<TFormSeitensetup>(printing_.Printer(), &chart_);
  }
  void TearDown() override {
    // The window goes before the settings guard, so it is gone by the time the guard ends.
    window_.reset();
    settings_.reset();
  }

  struct Area {
    double top, left, height, width;
  };
  // The values shown in the edits, as opposed to AreaTop and the like, which the window holds.
  // Tests compare both, since a replaced value must reach both places.
  Area Edits() const {
    return {window_->PrinterTop->value(), window_->PrinterLeft->value(), window_->PrinterHoehe->value(),
            window_->PrinterBreite->value()};
  }

  A4PrintService printing_;
  FakeMainWindow main_;
  QImage chart_;
  std::unique_ptr<TFormSeitensetup> window_;

 private:
  std::optional<OptionsGuard> settings_;
};

TEST(PrintArea, PageCentimetresAndPictureSize) {
  // The expected values are the whole centimetres plus one: 210 mm gives 21 + 1 = 22, 297 mm gives
  // 29 + 1 = 30, and 209.9 mm gives 20 + 1 = 21.
  EXPECT_EQ(PageCmOfMillimetres(210), 22);
  EXPECT_EQ(PageCmOfMillimetres(297), 30);
  EXPECT_EQ(PageCmOfMillimetres(209.9), 21);
  EXPECT_EQ(PicturePixelsOfCm(9), 510);  // 9 cm at 144 dpi: 510.24
  EXPECT_EQ(PicturePixelsOfCm(13), 737);
}

TEST_F(PageSetupTest, A4PageAndTheSettingsArea) {
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Seiteneinrichtung"));
  EXPECT_EQ(window_->PageWidthCm, 22);
  EXPECT_EQ(window_->PageHeightCm, 30);
  EXPECT_EQ(window_->Label10->text(), QStringLiteral("30 x 22 cm"));
  // 842 / 72 * 1200 is 14033.3 and 595 / 72 * 1200 is 9916.7, both rounded. Height comes first, as
  // in the label above.
  EXPECT_EQ(window_->Label12->text(), QStringLiteral("14033 x 9917"));  // A4 (595 × 842 pt) at 1200 dpi
  EXPECT_EQ(window_->Label17->text(), QStringLiteral("9,7"));
  EXPECT_TRUE(window_->RadioButton1->isChecked());
  EXPECT_EQ(window_->PrinterTop->text(), QStringLiteral("3,00"));
  EXPECT_EQ(window_->PrinterBreite->text(), QStringLiteral("13,00"));
  // Here the width comes first: 13 cm and 9 cm at 144 dpi.
  EXPECT_EQ(window_->Label16->text(), QStringLiteral("737 x 510"));

  // The preview: 5 pixels per cm, the chart in the area (left 4, top 3,
  // 13 × 9 cm), white paper around it.
  const QImage& preview = window_->PreviewPicture();
  EXPECT_EQ(preview.size(), QSize(22 * 5 + 3, 30 * 5 + 4));
  // Pixel (50, 40) is about 10 cm from the left and 8 cm from the top, inside the area from 4 to
  // 17 cm and 3 to 12 cm. Pixel (10, 10) lies before it at 2 cm, and (50, 70) below it at 14 cm.
  EXPECT_EQ(preview.pixel(50, 40), qRgb(200, 0, 0));
  EXPECT_EQ(preview.pixel(10, 10), qRgb(255, 255, 255));
  EXPECT_EQ(preview.pixel(50, 70), qRgb(255, 255, 255));
}

TEST_F(PageSetupTest, WholePageAndItsUndo) {
  window_->CheckBox1->setChecked(true);
  // The whole page still keeps 1 cm free on each side: 30 - 2 = 28 high and 22 - 2 = 20 wide.
  EXPECT_DOUBLE_EQ(window_->AreaTop, 1);
  EXPECT_DOUBLE_EQ(window_->AreaLeft, 1);
  EXPECT_DOUBLE_EQ(window_->AreaHeight, 28);
  EXPECT_DOUBLE_EQ(window_->AreaWidth, 20);
  const Area shown = Edits();
  EXPECT_DOUBLE_EQ(shown.height, 28);
  EXPECT_DOUBLE_EQ(shown.width, 20);
  // Centring has no meaning for an area that fills the page, so its box is locked until the whole
  // page is switched off.
  EXPECT_FALSE(window_->CheckBox2->isEnabled());
  // The same pixel was paper white before. It lies 2 cm inside the page, and the chart now begins
  // at 1 cm.
  EXPECT_EQ(window_->PreviewPicture().pixel(10, 10), qRgb(200, 0, 0));
  window_->CheckBox1->setChecked(false);
  EXPECT_TRUE(window_->CheckBox2->isEnabled());
}

TEST_F(PageSetupTest, ValuesThatDoNotFitAreReplaced) {
  // Setting the value applies the rule at once. A refused value is replaced by the last one that
  // fitted, here 9, not by the nearest limit.
  window_->PrinterHoehe->setValue(0.5);
  EXPECT_DOUBLE_EQ(window_->AreaHeight, 9);
  EXPECT_EQ(window_->PrinterHoehe->text(), QStringLiteral("9,00"));
  window_->PrinterHoehe->setValue(27);  // 30 - 3 - 1 = 26 at most
  EXPECT_DOUBLE_EQ(window_->AreaHeight, 9);
  window_->PrinterHoehe->setValue(12);
  // 12 fits and becomes the new value to fall back on; the picture height follows with 12 / 2.54 *
  // 144 = 680.3.
  EXPECT_DOUBLE_EQ(window_->AreaHeight, 12);
  EXPECT_EQ(window_->Label16->text(), QStringLiteral("737 x 680"));
  window_->PrinterLeft->setValue(5.5);  // 22 - 13 - 1 = 8 at most
  EXPECT_DOUBLE_EQ(window_->AreaLeft, 5.5);
  window_->PrinterLeft->setValue(8.5);
  EXPECT_DOUBLE_EQ(window_->AreaLeft, 5.5);
  EXPECT_EQ(window_->PrinterLeft->text(), QStringLiteral("5,50"));
}

TEST_F(PageSetupTest, CentringKeepsTheMarginsForLater) {
  window_->PrinterLeft->setValue(2);
  window_->CheckBox2->setChecked(true);
  EXPECT_DOUBLE_EQ(window_->AreaLeft, 4.5);  // (22 - 13) / 2
  EXPECT_DOUBLE_EQ(window_->AreaTop, 10.5);  // (30 - 9) / 2
  EXPECT_FALSE(window_->PrinterTop->isEnabled());
  // While centring is on, a new height moves the top margin as well: (30 - 11) / 2 = 9.5.
  window_->PrinterHoehe->setValue(11);  // centred again
  EXPECT_DOUBLE_EQ(window_->AreaTop, 9.5);
  window_->CheckBox2->setChecked(false);
  // The margins from before the centring come back, the changed left one included, although the
  // window held 4.5 and 9.5 in between.
  EXPECT_DOUBLE_EQ(window_->AreaLeft, 2);
  EXPECT_DOUBLE_EQ(window_->AreaTop, 3);
  EXPECT_DOUBLE_EQ(Edits().left, 2);
  EXPECT_TRUE(window_->PrinterTop->isEnabled());
}

TEST_F(PageSetupTest, LandscapeGoesToThePrinterAtOnce) {
  // Still allowed in portrait, where 30 - 3 - 1 = 26 is the limit, but too high for the 22 cm of
  // the turned page.
  window_->PrinterHoehe->setValue(25);
  window_->RadioButton2->click();
  EXPECT_EQ(printing_.printer_.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(window_->PageWidthCm, 30);
  EXPECT_EQ(window_->PageHeightCm, 22);
  EXPECT_DOUBLE_EQ(window_->AreaHeight, 22 - 3 - 1);  // clamped to the lower page
  EXPECT_EQ(window_->PreviewPicture().size(), QSize(30 * 5 + 3, 22 * 5 + 4));
  // Leaving by reject does not turn the printer back, because the orientation went to it at the
  // click.
  window_->reject();
  EXPECT_EQ(printing_.printer_.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(PageSetupTest, OkStoresTheAreaAndCancelNothing) {
  window_->CheckBox1->setChecked(true);
  // Cancel comes first and on the same window: Options keep the defaults, while the window still
  // holds the whole page area that OK stores further down.
  window_->BitBtn2->click();
  EXPECT_EQ(window_->result(), TFormSeitensetup::ResultCancel);
  EXPECT_DOUBLE_EQ(Options.PrintTop, 3);
  EXPECT_DOUBLE_EQ(Options.PrintHeight, 9);

  window_->BitBtn1->click();
  EXPECT_EQ(window_->result(), TFormSeitensetup::ResultOk);
  EXPECT_DOUBLE_EQ(Options.PrintTop, 1);
  EXPECT_DOUBLE_EQ(Options.PrintLeft, 1);
  EXPECT_DOUBLE_EQ(Options.PrintHeight, 28);
  EXPECT_DOUBLE_EQ(Options.PrintWidth, 20);
}

TEST_F(PageSetupTest, DefaultsPictureSizePrinterAndHelp) {
  // Set after the window was built, so the values checked below show that the default button reads
  // them when it is pressed.
  Options.PageTop = 2;
  Options.PageLeft = 3;
  Options.PageHeight = 10;
  Options.PageWidth = 15;
  // Switched on first, so that the default button has a whole page setting to take back.
  window_->CheckBox1->setChecked(true);
  window_->BDefault->click();
  EXPECT_FALSE(window_->CheckBox1->isChecked());
  EXPECT_TRUE(window_->CheckBox2->isEnabled());
  const Area shown = Edits();
  EXPECT_DOUBLE_EQ(shown.top, 2);
  EXPECT_DOUBLE_EQ(shown.width, 15);

  int redraws = 0;
  window_->RedrawChart = [&] { ++redraws; };
  window_->Button2->click();
  // 15 / 2.54 * 144 is 850.4 and 10 / 2.54 * 144 is 566.9, rounded to 850 and 567.
  EXPECT_EQ(Options.ChartWidth, 850);   // 15 cm at 144 dpi
  EXPECT_EQ(Options.ChartHeight, 567);  // 10 cm
  EXPECT_EQ(redraws, 1);
  // Both waves must be sent, in this order.
  EXPECT_EQ(main_.waves, (QList<int>{17, 18}));

  window_->Button1->click();
  EXPECT_EQ(printing_.printDialogs, 1);
  window_->BitBtn3->click();
  EXPECT_EQ(main_.helpContexts, QList<int>{201});
}

}  // namespace
