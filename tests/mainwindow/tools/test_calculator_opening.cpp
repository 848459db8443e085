// The calculators, the page setup and the DPI calculator as the main window
// opens them: the menu items, the measuring drag's climbing analysis, the
// weight handed back, the help contexts and a DPI calculator that leaves
// the chart size alone.

#include "analysis/calculators/bmi_window.h"
#include "analysis/calculators/climb_power_calculator_window.h"
#include "analysis/calculators/climb_power_window.h"
#include "analysis/calculators/distance_window.h"
#include "analysis/calculators/heart_rate_zone_window.h"
#include "analysis/calculators/sun_window.h"
#include "mainwindow/export/picture_exports.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/help_page.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/print/printing.h"
#include "mainwindow/view/measuring.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "platform/print_service.h"
#include "support/fake_dialogs.h"
#include "support/mouse_events.h"
#include "support/recording_shell.h"
#include "support/temporary_home.h"
#include "ui/print/dpi_calculator.h"
#include "ui/print/page_setup_window.h"
#include "widgets/decimal_spin_box.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

namespace {

// Prints into a PDF file in a temporary folder, so the tests need no printer. It installs itself
// as the print service on construction and withdraws on destruction; as a fixture member it is
// therefore in force before SetUp and until after TearDown.
class PdfPrinting : public PrintService {
 public:
  PdfPrinting() : printer_(QPrinter::HighResolution) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(dir_.filePath(QStringLiteral("page.pdf")));
    // Paper and orientation are fixed here because the page setup test compares sizes, which must
    // not hang on the computer's own defaults.
    printer_.setPageSize(QPageSize(QPageSize::A4));
    printer_.setPageOrientation(QPageLayout::Portrait);
    SetPrintService(this);
  }
  ~PdfPrinting() override { SetPrintService(nullptr); }
  QPrinter& Printer() override { return printer_; }
  bool HasDefaultPrinter() override { return true; }
  // Both dialogs answer as if cancelled, so no system dialog can hold up a test.
  bool ExecPrintDialog(QPrinter&) override { return false; }
  bool ExecPageSetupDialog(QPrinter&) override { return false; }
  std::unique_ptr<PrintProgress> OpenProgress(const QString&) override { return nullptr; }

 private:
  // The order of the members matters: the folder must exist when the constructor sets the file
  // name, and the printer, declared later, is destroyed before the folder is removed.
  QTemporaryDir dir_;
  QPrinter printer_;
};

// 200 samples 0.1 km and 30 s apart, climbing 1 m per sample from 200 m.
void FillRide() {
  LastSample = 199;
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = 0.1 * k;
    Recording->Seconds[k] = 30 * k;
    Recording->Altitude[k] = 200 + k;
    // 36000 s is 10:00:00, so sample 50 gets 36000 + 1500 = 37500 s, which is 10:25:00.
    Recording->TimeText[k] = FormatHms(36000 + 30 * k);
    Recording->HeartRate[k] = 120;
  }
  // Equals the distance of the last sample, 0.1 * 199; both have to change together.
  RecordingInfo->Distance = 19.9;
  Options.RecordingLoaded = true;
}

// Holds what the calculators reach beyond the form: print service, shell, dialogs and home folder
// are replaced by members, while the window hooks are global and are cleared after each test.
class CalculatorOpeningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(help_.isValid());
    SetHelpFolder(help_.path());
    // Has to come before FillRide can run, as that writes into the arrays behind Recording.
    AllocateRecordingModel();
    InitDefaults(Options);
    InstallProgramWindows();
    form = std::make_unique<TFormTrailvex>();
  }
  void TearDown() override {
    TLeistung2::SetShowHook({});
    TFormLeistung::SetShowHook({});
    THerzzonenkalkulator::SetShowHook({});
    TFormBMI::SetShowHook({});
    TFormDist::SetShowHook({});
    TFSun::SetShowHook({});
    TFormSeitensetup::SetShowHook({});
    TFDPICalc::SetShowHook({});
    SetClimbAnalysisWindow({});
    SetPageLayoutWindow({});
    SetDpiCalculatorDialog({});
    // The measuring test's saver counts in a local variable that is gone by now, so it is removed
    // before the form is destroyed.
    SetCurrentUserSaver({});
    SetWindowFactory(nullptr);
    form.reset();
    MakeFree();
    SetHelpFolder(QString());
  }

  // Requests the command and then looks whether the action really became enabled, which it doesn't
  // without a handler. A failed ASSERT ends only this helper, not the test that called it.
  void Trigger(const char* name) {
    QAction* action = form->Command(QLatin1String(name));
    ASSERT_NE(action, nullptr) << name;
    form->EnableCommand(action->objectName(), true);
    ASSERT_TRUE(action->isEnabled()) << name << " has no handler";
    action->trigger();
  }

  TemporaryHome home_;
  QTemporaryDir help_;
  RecordingShell shell_;
  FakeDialogService dialogs_;
  PdfPrinting printing_;
  std::unique_ptr<TFormTrailvex> form;
};

TEST_F(CalculatorOpeningTest, EveryCalculatorItemOpensItsWindow) {
  for (const char* handler : {"Leistungskalkulator1Click", "Herzzonenkalkulator1Click", "BMIBerechnung1Click",
                              "Entfernungskalkulator1Click", "Sonnenpositionskalkulator1Click"})
    EXPECT_FALSE(OpenersWaitingForWindows().contains(QLatin1String(handler))) << handler;

  // Collects the titles in the order in which the items are triggered, not in that of the hooks
  // below.
  QStringList opened;
  THerzzonenkalkulator::SetShowHook([&](THerzzonenkalkulator& w) { opened << w.windowTitle(); });
  TFormBMI::SetShowHook([&](TFormBMI& w) { opened << w.windowTitle(); });
  TFormDist::SetShowHook([&](TFormDist& w) { opened << w.windowTitle(); });
  TFSun::SetShowHook([&](TFSun& w) { opened << w.windowTitle(); });
  TLeistung2::SetShowHook([&](TLeistung2& w) { opened << w.windowTitle(); });
  TFormSeitensetup::SetShowHook([&](TFormSeitensetup& w) { opened << w.windowTitle(); });
  for (const char* item : {"Leistungskalkulator1", "Herzzonenkalkulator1", "BMIBerechnung1", "Entfernungskalkulator1",
                           "Sonnenpositionskalkulator1", "Seiteneinrichtung1"})
    Trigger(item);
  // An exact list: an item that opens no window, the wrong one or two of them breaks the
  // comparison.
  EXPECT_EQ(opened,
            (QStringList{QStringLiteral("Bergleistungskalkulator"), QStringLiteral("Herzzonenkalkulator"),
                         QStringLiteral("Body Mass Index"), QStringLiteral("Entfernungskalkulator ('Luftlinie')"),
                         QStringLiteral("Sonnenuntergangskalkulator"), QStringLiteral("Seiteneinrichtung")}));
}

TEST_F(CalculatorOpeningTest, ClimbCalculatorTakesAndGivesBackTheWeight) {
  Options.TotalWeight = 84;
  double shown = 0;
  TLeistung2::SetShowHook([&](TLeistung2& w) {
    // Read before the field is changed, so it shows the weight the window was given: 84 goes in
    // and, after OK, 86.5 comes back into the options.
    shown = w.SpinSliderEdit3->value();
    w.SpinSliderEdit3->setValue(86.5);
    w.OkButton->click();
  });
  Trigger("Leistungskalkulator1");
  EXPECT_DOUBLE_EQ(shown, 84);
  EXPECT_DOUBLE_EQ(Options.TotalWeight, 86.5);
}

TEST_F(CalculatorOpeningTest, MeasuringDragShowsTheClimbAndSetsItsMarker) {
  Options.ChartWidth = 600;
  Options.ChartHeight = 300;
  // Follows the chart size, since the bitmap the drag works on is made from it.
  form->MakeBitMap();
  FillRide();
  // At 50 pixels per km the drag from x 300 to x 350 covers 1 km. Kilometre 5.0 at x 300 means
  // that kilometre 0 lies at x 50, so a change of the scale or of the left edge moves the expected
  // values below.
  Options.PixelsPerKm = 50;
  Options.BottomMargin = 30;
  Options.AltitudeScale = 0.5;
  Options.PowerParameters = true;
  Options.TotalWeight = 85;
  int saved = 0;
  SetCurrentUserSaver([&] { ++saved; });

  QString deltaKm, heartRate, startTime;
  TFormLeistung::SetShowHook([&](TFormLeistung& w) {
    deltaKm = w.edDeltaKm->text();
    heartRate = w.edHeartRate->text();
    startTime = w.edStartTime->text();
    w.RxSpinEdit1->setValue(88);
    w.BitBtn2->click();  // "M. &Setzen"
  });
  // Stays in force until the end of the test and so covers both drags; the expected texts "1.00"
  // and "1.0 %" are written with a point.
  const DecimalPointGuard point;  // the chart's own numbers
  // Ctrl is passed with press, move and release alike, as it would be if held through the whole
  // drag. The window opens within this sequence, so the noted texts are ready after the release.
  Press(form->Profil, Qt::LeftButton, Qt::ControlModifier, QPoint(300, 200));
  SendMove(form->Profil, QPoint(350, 180), Qt::LeftButton, Qt::ControlModifier);
  Release(form->Profil, Qt::LeftButton, Qt::ControlModifier, QPoint(350, 180));

  EXPECT_EQ(deltaKm, QStringLiteral("1.00"));  // 5.0 to 6.0 km
  EXPECT_EQ(heartRate, QStringLiteral("120"));
  // Kilometre 5.0 is sample 50, which lies 50 * 30 s = 25 minutes after the start at 10:00:00.
  EXPECT_EQ(startTime, QStringLiteral("10:25:00"));
  // Markers are numbered from 1, so the first one is read at index 1. The test must stop here if
  // there is none.
  ASSERT_EQ(MarkerCount, 1);
  // The marker sits in the middle of the measured stretch, (5.0 + 6.0) / 2 km.
  EXPECT_NEAR(Recording->MarkerDistance[1], 5.5, 1e-9);
  // Sample 50 lies at 250 m and sample 60 at 260 m: 10 m of climb on 1000 m is 1.0 %.
  EXPECT_EQ(Recording->MarkerText[1], QStringLiteral("1.0 %"));
  EXPECT_DOUBLE_EQ(Options.TotalWeight, 88);
  // Setting the marker stores the user once, along with the weight changed in the window.
  EXPECT_EQ(saved, 1);

  // "M. &Löschen": no marker left, the list commands off, the chart redrawn.
  TFormLeistung::SetShowHook([](TFormLeistung& w) { w.BitBtn3->click(); });
  // The same drag again, now with the hook that deletes; it needs the marker of the first drag to
  // be still there.
  Press(form->Profil, Qt::LeftButton, Qt::ControlModifier, QPoint(300, 200));
  SendMove(form->Profil, QPoint(350, 180), Qt::LeftButton, Qt::ControlModifier);
  Release(form->Profil, Qt::LeftButton, Qt::ControlModifier, QPoint(350, 180));
  EXPECT_EQ(MarkerCount, 0);
  EXPECT_TRUE(Recording->MarkerText[1].isEmpty());
  // Asks for the requested state, which tells what the deletion switched off without regard to
  // whether the command has a handler.
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("Prozi")));
  EXPECT_FALSE(form->IsCommandRequestedEnabled(QStringLiteral("Prozentwerteliste1")));
  // The second use of the window stores the user as well, so the count goes from 1 to 2.
  EXPECT_EQ(saved, 2);
}

TEST_F(CalculatorOpeningTest, DpiCalculatorInformsAndTheChartKeepsItsSize) {
  // Chosen to differ from the recommended 1476 x 709, so that a calculator writing its result into
  // the options would be noticed.
  Options.ChartWidth = 800;
  Options.ChartHeight = 550;
  QString label;
  TFDPICalc::SetShowHook([&](TFDPICalc& w) {
    // The label is read after the click, because it is the calculation that fills it.
    w.btnCalc->click();
    label = w.Label2->text();
  });
  Trigger("DPICalculator1");
  EXPECT_EQ(label, QString::fromUtf8("Empfohlene Pixelgröße: 1476 x 709"));
  EXPECT_EQ(Options.ChartWidth, 800);
  EXPECT_EQ(Options.ChartHeight, 550);
}

TEST_F(CalculatorOpeningTest, PageSetupResizesTheChartThroughTheMainWindow) {
  // A plain blue picture takes the place of a drawn chart: its colour lets the preview check tell
  // the chart from the paper, and no recording is needed.
  form->ProfilImage() = QImage(400, 200, QImage::Format_RGB32);
  form->ProfilImage().fill(QColor(0, 0, 200));
  TFormSeitensetup::SetShowHook([](TFormSeitensetup& w) {
    EXPECT_EQ(w.Label10->text(), QStringLiteral("30 x 22 cm"));
    EXPECT_EQ(w.PreviewPicture().pixel(50, 40), qRgb(0, 0, 200));  // the chart in the area
    // Button2 comes before BitBtn1: the first works out the new size, the second closes the window
    // with it. The preview above is checked before either changes something.
    w.Button2->click();
    w.BitBtn1->click();
  });
  Trigger("Seiteneinrichtung1");
  EXPECT_EQ(Options.ChartWidth, 737);
  EXPECT_EQ(Options.ChartHeight, 510);
  // The panel shows the same size as the options, so the main window has followed the change and
  // not just the stored numbers.
  EXPECT_EQ(form->PanelText(7), QStringLiteral("Pixel: 737*510"));
}

TEST_F(CalculatorOpeningTest, HelpButtonsOpenTheHelpPage) {
  TFormBMI::SetShowHook([](TFormBMI& w) { w.Button2->click(); });
  Trigger("BMIBerechnung1");
  ASSERT_EQ(shell_.urls.size(), 1);
  // Only the end is compared, as the page lies in a temporary folder with a new name each time.
  // The shell records the address and opens no browser.
  EXPECT_TRUE(shell_.urls[0].endsWith(QStringLiteral("trailvex-hilfe.html#inhalt"))) << shell_.urls[0].toStdString();
}

}  // namespace
