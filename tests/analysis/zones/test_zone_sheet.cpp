// The zone sheet: times, shares (halves to even, sums of 99 or 101), the
// distribution bar's colours at the computed x, a duration of 0 and a zone 1
// of 100 %; the window's gauges and "HF-Zonen ändern".

#include "analysis/zones/form_pulsbereiche.h"
#include "analysis/zones/zone_sheet.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/print_service.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/temporary_home.h"
#include "widgets/gradient_gauge.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Lower and upper bounds of zones 2, 3 and 4, both inclusive, which is why 156 follows 155. Zone 1
// is what lies below 133 and zone 5 what lies above 186, so six numbers describe five zones.
const std::array<int32_t, 6> kLimits{133, 155, 156, 175, 176, 186};

QImage Bar(const ZoneSheet& sheet, bool soft) {
  QImage picture(kZoneBarWidth, kZoneBarHeight, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels. Without this fill, a pixel that DrawZoneBar left out
  // would compare as whatever the memory held.
  picture.fill(Qt::white);
  DrawZoneBar(picture, sheet, soft);
  return picture;
}

// The colour at x on the bar's bottom row, below the centred text.
QColor At(const QImage& bar, int x) { return bar.pixelColor(x, kZoneBarHeight - 1); }

TEST(ZoneSheet, TimesLimitsAndShares) {
  const ZoneSheet sheet = BuildZoneSheet(kLimits, {600, 1200, 900, 300, 0}, QStringLiteral("1:00:00"));
  EXPECT_EQ(sheet.LimitTexts,
            (std::array<QString, 5>{QStringLiteral("< 133"), QStringLiteral("133-155"), QStringLiteral("156-175"),
                                    QStringLiteral("176-186"), QStringLiteral("> 186")}));
  EXPECT_EQ(sheet.TimeTexts[0], QStringLiteral("00:10:00"));
  EXPECT_EQ(sheet.TimeTexts[1], QStringLiteral("00:20:00"));
  EXPECT_EQ(sheet.TimeTexts[4], QStringLiteral("00:00:00"));
  // Each share is the zone's seconds over the 3600 s of the duration, rounded on its own: 600 s
  // are 16.67 and give 17, 300 s are 8.33 and give 8. The times add up to 3000 s, which leaves the
  // sum at 83.
  EXPECT_EQ(sheet.Shares, (std::array<int, 5>{17, 33, 25, 8, 0}));
  EXPECT_EQ(sheet.DurationText, QStringLiteral("01:00:00"));
  EXPECT_EQ(sheet.TotalSeconds, 3600);
  EXPECT_EQ(sheet.BarText, QStringLiteral("83%"));
}

TEST(ZoneSheet, SharesRoundHalvesToEvenAndMaySumTo101) {
  // 6 s: four zones of 16,67 % and one of 33,33 %.
  const ZoneSheet sum101 = BuildZoneSheet(kLimits, {1, 1, 1, 1, 2}, QStringLiteral("0:00:06"));
  EXPECT_EQ(sum101.Shares, (std::array<int, 5>{17, 17, 17, 17, 33}));
  // The text adds the rounded shares, 4 * 17 + 33 = 101; rounding the true sum would give 100.
  EXPECT_EQ(sum101.BarText, QStringLiteral("101%"));
  // 8 s: 12,5 % goes to 12, 37,5 % to 38.
  const ZoneSheet halves = BuildZoneSheet(kLimits, {1, 3, 0, 0, 0}, QStringLiteral("0:00:08"));
  // 12.5 is exact in binary, so this is a real tie: rounding halves up would give 13. The 37.5
  // below gives 38 by either rule.
  EXPECT_EQ(halves.Shares[0], 12);
  EXPECT_EQ(halves.Shares[1], 38);
}

TEST(ZoneSheet, LongZoneTimesShowAllHourDigits) {
  // 36000 s are 10 hours and 360000 s are 100, so the hours must neither wrap at 24 nor be cut to
  // two digits.
  const ZoneSheet sheet = BuildZoneSheet(kLimits, {36000, 360000, 0, 0, 0}, QStringLiteral("100:00:00"));
  EXPECT_EQ(sheet.TimeTexts[0], QStringLiteral("10:00:00"));
  EXPECT_EQ(sheet.TimeTexts[1], QStringLiteral("100:00:00"));
  EXPECT_EQ(sheet.DurationText, QStringLiteral("100:00:00"));
}

TEST(ZoneSheet, BarSegmentsAtTheirComputedX) {
  // 17, 33, 25, 8, 0: zone 1 to 71, zone 2 from 71, zone 3 from 209,
  // zone 4 from 312 (one further left), the rest from 346.
  const ZoneSheet sheet = BuildZoneSheet(kLimits, {600, 1200, 900, 300, 0}, QStringLiteral("1:00:00"));
  for (bool soft : {true, false}) {
    const QImage bar = Bar(sheet, soft);
    // Each edge is probed from both sides. The numbers fit a bar 418 pixels wide with the running
    // sum of the shares cut to whole pixels: 17 % is 71.06, 50 % is 209, 75 % is 313.5 (less one
    // for zone 4) and 83 % is 346.94.
    const struct {
      int x;
      int zone;
    } cases[] = {{0, 1}, {70, 1}, {71, 2}, {208, 2}, {209, 3}, {311, 3}, {312, 4}, {345, 4}, {346, 0}, {417, 0}};
    for (const auto& c : cases) EXPECT_EQ(At(bar, c.x), ZoneColour(c.zone, soft)) << "x " << c.x << " soft " << soft;
  }
  EXPECT_EQ(ZoneColour(1, true), QColor(9, 166, 103));
  EXPECT_EQ(ZoneColour(5, false), QColor(255, 0, 0));
}

TEST(ZoneSheet, HeartRatesBetweenZonesEndTheBarEarly) {
  // Half of the hour between L1 and L2: the bar ends at 50 %; zone 4,
  // drawn from one pixel further left, keeps that pixel.
  const ZoneSheet sheet = BuildZoneSheet(kLimits, {900, 900, 0, 0, 0}, QStringLiteral("1:00:00"));
  EXPECT_EQ(sheet.BarText, QStringLiteral("50%"));
  const QImage bar = Bar(sheet, true);
  EXPECT_EQ(At(bar, 207), ZoneColour(2, true));
  EXPECT_EQ(At(bar, 208), ZoneColour(4, true));
  EXPECT_EQ(At(bar, 209), kButtonFaceColour);
  EXPECT_EQ(At(bar, 417), kButtonFaceColour);
}

TEST(ZoneSheet, NoDurationGivesEmptyBar) {
  // The zones hold 1200 s, but the shares are taken of the duration. With 0 there, they must come
  // out as 0 instead of a division by zero.
  const ZoneSheet sheet = BuildZoneSheet(kLimits, {600, 600, 0, 0, 0}, QStringLiteral("0:00:00"));
  EXPECT_EQ(sheet.Shares, (std::array<int, 5>{}));
  EXPECT_EQ(sheet.BarText, QStringLiteral("0%"));
  const QImage bar = Bar(sheet, true);
  for (int x : {0, 100, 417}) EXPECT_EQ(At(bar, x), kButtonFaceColour) << x;
  // An unreadable duration counts its parts as 0.
  EXPECT_EQ(BuildZoneSheet(kLimits, {600, 0, 0, 0, 0}, QStringLiteral("x:yy:zz")).Shares[0], 0);
}

TEST(ZoneSheet, ZoneOneOfAHundredPercentFillsTheBar) {
  const ZoneSheet sheet = BuildZoneSheet(kLimits, {3600, 0, 0, 0, 0}, QStringLiteral("1:00:00"));
  EXPECT_EQ(sheet.BarText, QStringLiteral("100%"));
  // At 100 % there is one fill and no later segment, not even the single zone 4 pixel that a bar
  // of 50 % shows.
  ASSERT_EQ(sheet.BarFills.size(), 1);
  const QImage bar = Bar(sheet, false);
  for (int x : {0, 209, 417}) EXPECT_EQ(At(bar, x), ZoneColour(1, false)) << x;
}

// Prints into a PDF file.
class PdfPrinting : public PrintService {
 public:
  // The object makes itself the current print service until its destructor runs, so it must live
  // as long as anything prints.
  PdfPrinting() {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(dir_.filePath(QStringLiteral("window.pdf")));
    SetPrintService(this);
  }
  ~PdfPrinting() override { SetPrintService(nullptr); }
  QPrinter& Printer() override { return printer_; }
  bool HasDefaultPrinter() override { return true; }
  bool ExecPrintDialog(QPrinter&) override { return false; }
  bool ExecPageSetupDialog(QPrinter&) override { return false; }
  std::unique_ptr<PrintProgress> OpenProgress(const QString&) override { return nullptr; }
  QString File() const { return printer_.outputFileName(); }

 private:
  // Declared before the printer and therefore destroyed after it: the printer lets go of its file
  // before the directory is removed with its contents.
  QTemporaryDir dir_;
  QPrinter printer_;
};

class ZoneWindowTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    EmptyRecordingTest::SetUp();
    // These values follow the base's SetUp so that they are the last ones written. The zone times
    // total 3000 s of the hour, and the start time is a mask without digits.
    LastSample = 0;
    RecordingInfo->Duration = QStringLiteral("1:00:00");
    RecordingInfo->StartTime = QStringLiteral("  :  :  ");
    Options.ZoneTime = {600, 1200, 900, 300, 0};
  }
  void TearDown() override {
    // The opener is static and outlives the window, and one test's lambda refers to a local
    // counter. Emptied here, it cannot be called once that counter is gone.
    TFormPulsbereiche::SetZoneSettingsOpener({});
    EmptyRecordingTest::TearDown();
  }
  TemporaryHome home_;
  FakeMainWindow main_;
  FakeDialogService dialogs_;
};

TEST_F(ZoneWindowTest, ShowFillsTheZoneSheetAndRepairsTheStartTime) {
  TFormPulsbereiche window;
  window.FormShow();
  EXPECT_EQ(RecordingInfo->StartTime, QStringLiteral("00:00:00"));
  // Repairing the start time during the show must not mark the settings as changed.
  EXPECT_FALSE(Options.Modified);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Analyse"));
  EXPECT_EQ(window.ZoneLimitLabels[1]->text(), QStringLiteral("133-155"));
  EXPECT_EQ(window.ZoneNameLabels[0]->text(), Options.ZoneNames[0]);
  EXPECT_EQ(window.ZoneTimeEdits[1]->text(), QStringLiteral("00:20:00"));
  EXPECT_EQ(window.TotalEdit->text(), QStringLiteral("01:00:00"));
  std::array<int, 5> gauges{};
  for (size_t k = 0; k < 5; ++k) gauges[k] = window.Gauges[k]->Progress();
  EXPECT_EQ(gauges, (std::array<int, 5>{17, 33, 25, 8, 0}));
  // For these shares zone 2 runs from 71 to 208, so x 100 is well away from both edges.
  // SoftColours selects the palette the window itself drew with.
  EXPECT_EQ(window.BarPicture().pixelColor(100, kZoneBarHeight - 1), ZoneColour(2, window.SoftColours));

  QStringList pages;
  for (const char* caption : {"Intensitätszonen", "Zwischenzeiten", "Standzeiten", "Wegeverteilung"}) {
    window.ShowPage(QString::fromUtf8(caption));
    pages << window.PageControl1->currentWidget()->objectName();
  }
  EXPECT_EQ(pages, (QStringList{QStringLiteral("Puls"), QStringLiteral("Zwischen"), QStringLiteral("Standzeiten1"),
                                QStringLiteral("GenutzteWege")}));
}

TEST_F(ZoneWindowTest, ChangingTheZonesRecountsAndRebuilds) {
  TFormPulsbereiche window;
  window.FormShow();
  int opened = 0;
  // Stands in for the settings dialog: it changes Options, and the window must read them again
  // afterwards. With the recount off, the times set here count as they are, and 3600 of 3600 s
  // give zone 1 its 100 %.
  TFormPulsbereiche::SetZoneSettingsOpener([&opened] {
    ++opened;
    Options.ZoneLimits = {100, 110, 111, 120, 121, 130};
    Options.RecountZones = false;
    Options.ZoneTime = {3600, 0, 0, 0, 0};
  });
  window.RxGIFAnimator1->click();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(window.RxGIFAnimator1->toolTip(), QString::fromUtf8("HF-Zonen ändern"));
  EXPECT_EQ(window.ZoneLimitLabels[0]->text(), QStringLiteral("< 100"));
  EXPECT_EQ(window.Gauges[0]->Progress(), 100);
  EXPECT_EQ(window.Zones().BarText, QStringLiteral("100%"));

  // With the recount on, the zone times come from the recording's heart rates.
  TFormPulsbereiche::SetZoneSettingsOpener([] { Options.RecountZones = true; });
  LastSample = 1;
  Recording->Seconds[1] = 3600;
  // Both samples lie below 100, the first limit left by the earlier click, so the 3600 s between
  // them belong to zone 1.
  Recording->HeartRate[0] = Recording->HeartRate[1] = 90;
  window.RxGIFAnimator1Click();
  EXPECT_EQ(Options.ZoneTime[0], 3600);
  EXPECT_EQ(window.ZoneTimeEdits[0]->text(), QStringLiteral("01:00:00"));
}

TEST_F(ZoneWindowTest, EachGaugeShowsOnlyItsOwnCaption) {
  // Zone times as the settings hold them: the second set lies beyond the
  // duration in zone 1 (a recount over another recording), which the gauge
  // does not take.
  const struct {
    std::array<int32_t, 5> times;
    std::array<int, 5> progress;
    QStringList captions;
  } cases[] = {
      {{600, 1200, 900, 300, 36}, {17, 33, 25, 8, 1}, {"17%", "33%", "25%", "8%", "1%"}},
      {{5400, 1200, 900, 300, 36}, {17, 33, 25, 8, 1}, {"17%", "33%", "25%", "8%", "1%"}},
  };
  // One window serves both cases, and their order matters: the first show sets gauge 1 to 17, and
  // the 5400 s of the second, 150 % of the hour, leave that 17 standing. A new window per case
  // would have no earlier value to keep.
  TFormPulsbereiche window;
  for (const auto& c : cases) {
    Options.ZoneTime = c.times;
    window.FormShow();
    window.FormActivate();
    for (size_t k = 0; k < 5; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(window.Gauges[k]->Progress(), c.progress[k]);
      TextLog log;
      window.Gauges[k]->Picture(&log);
      // Comparing with a list of one text also catches a second caption painted by the same gauge,
      // not just a wrong one.
      EXPECT_EQ(log.Texts(), QStringList{c.captions[k]});
    }
  }
}

TEST_F(ZoneWindowTest, HelpAndClosingClearTheCursorValues) {
  TFormPulsbereiche window;
  window.FormShow();
  window.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
  window.findChild<QPushButton*>(QStringLiteral("FlatButton8"))->click();
  EXPECT_EQ(main_.helpContexts, (QList<int>{203, 209}));
  window.reject();
  // Closing through reject, the way Escape closes a QDialog, still has to end with ResultOk.
  EXPECT_EQ(window.result(), TFormPulsbereiche::ResultOk);
  ASSERT_EQ(main_.cursorValues.size(), 1);
  EXPECT_EQ(main_.cursorValues[0].x, -1);
}

TEST_F(ZoneWindowTest, KeysMoveAndPrintTheWindow) {
  main_.hasAnchors = true;
  main_.anchorMainTopLeft = QPoint(40, 30);
  TFormPulsbereiche window;
  window.FormShow();
  QKeyEvent ctrlP(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
  // sendEvent hands the key straight to the window and returns once it is handled, so the test
  // needs neither focus nor an event loop.
  QApplication::sendEvent(&window, &ctrlP);
  EXPECT_EQ(window.pos(), QPoint(40, 30));
  EXPECT_TRUE(window.PositionToggled);
  QKeyEvent altJ(QEvent::KeyPress, Qt::Key_J, Qt::AltModifier);
  QApplication::sendEvent(&window, &altJ);
  EXPECT_FALSE(window.PositionToggled);
  EXPECT_EQ(main_.waves, (QList<int>{9, 9}));

  // Created before the key is sent, so that the print reaches its printer, and still alive at the
  // check, because the file disappears with the directory.
  PdfPrinting printing;
  QKeyEvent d(QEvent::KeyPress, Qt::Key_D, Qt::ShiftModifier, QStringLiteral("D"));
  QApplication::sendEvent(&window, &d);
  EXPECT_GT(QFileInfo(printing.File()).size(), 0);
}

}  // namespace
