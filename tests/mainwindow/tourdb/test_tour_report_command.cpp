// "Report" of the main window: the tour report of a recording with stops,
// pauses, two surfaces and two comment lines, shown in the preview and
// printed to a PDF printer; the year-data report on a chart tab; the chart
// size put back on every way out; the preview-picture overview through the
// opener rows.

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/print/printing.h"
#include "mainwindow/tourdb/thumbnail_opening.h"
#include "mainwindow/tourdb/tour_report_command.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/format_settings.h"
#include "platform/print_service.h"
#include "platform/shell.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/recording_shell.h"
#include "support/run_tool.h"
#include "tourdb/frame/tour_database_links.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/pictures/thumbnail_overview.h"
#include "tourdb/reports/report_preview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace {

// Print service that writes to a PDF file, so that a test can read back what was printed. It
// registers itself on construction and unregisters on destruction, which means it must outlive any
// printing done in the test.
class PdfPrinter : public PrintService {
 public:
  explicit PdfPrinter(const QString& file) : printer_(QPrinter::HighResolution) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(file);
    printer_.setPageSize(QPageSize(QPageSize::A4));
    SetPrintService(this);
  }
  ~PdfPrinter() override { SetPrintService(nullptr); }
  QPrinter& Printer() override { return printer_; }
  bool HasDefaultPrinter() override { return hasDefault; }
  // Counts the calls and answers as if the user had cancelled, which lets a test check that the
  // preview survives a cancelled dialog.
  bool ExecPrintDialog(QPrinter&) override {
    ++dialogs;
    return false;
  }
  bool ExecPageSetupDialog(QPrinter&) override { return false; }
  // No progress window is provided; printing has to cope with null here.
  std::unique_ptr<PrintProgress> OpenProgress(const QString&) override { return nullptr; }
  QPrinter printer_;
  bool hasDefault = true;
  int dialogs = 0;
};

// Shell service that starts nothing and reports success, so tests can write files without opening
// them in another program.
class NoShell : public ShellService {
 public:
  NoShell() { SetShellService(this); }
  ~NoShell() override { SetShellService(nullptr); }
  bool OpenDocument(const QString&) override { return true; }
  bool OpenUrl(const QUrl&) override { return true; }
  bool StartDetached(const QString&, const QStringList&) override { return true; }
  QString FindExecutable(const QString&) override { return {}; }
};

// 100 samples 60 s apart. withStops: standing at samples 20..27 (480 s, a
// pause) and 50..51 (120 s, short stops); surface 1 from the start, 2 from
// sample 60.
void FillRide(bool withStops) {
  // Index of the last sample, so the ride spans 99 steps of 60 s, which is 5940 s or 1:39:00.
  LastSample = 99;
  double km = 0;
  for (int k = 0; k <= LastSample; ++k) {
    const bool standing = withStops && ((k >= 20 && k <= 27) || k == 50 || k == 51);
    // The distance stands still at the standing samples. With stops, 10 of the 99 steps add
    // nothing, so the ride is 89 x 0.2 = 17.8 km long; without stops it is 19.8 km.
    if (k > 0 && !standing) km += 0.2;
    Recording->Distance[k] = km;
    Recording->Seconds[k] = 60 * k;
    Recording->Speed[k] = standing ? 0 : 12;
    Recording->Altitude[k] = 300 + k;
    Recording->HeartRate[k] = 120;
    Recording->Surface[k] = 0;
    // The clock starts at 09:00, and minutes past 59 carry into the hour: sample 61 gives
    // "10:01:00".
    Recording->TimeText[k] =
        QStringLiteral("%1:%2:00").arg(9 + k / 60, 2, 10, QLatin1Char('0')).arg(k % 60, 2, 10, QLatin1Char('0'));
  }
  // Surfaces are set just where they change, and the samples between hold 0. The loop above clears
  // the array first, so these two lines must follow it.
  Recording->Surface[0] = 1;
  Recording->Surface[60] = 2;
  RecordingInfo->Distance = km;
  RecordingInfo->TourName = QStringLiteral("Seerunde");
  RecordingInfo->Date = QStringLiteral("12.06.2024");
  RecordingInfo->StartTime = QStringLiteral("09:00:00");
  RecordingInfo->Duration = QStringLiteral("1:39:00");
  // The 600 s of standing are taken off the 1:39:00, which leaves 1:29:00. This text has to agree
  // with the samples, as the report's shares are checked against it.
  RecordingInfo->MovingTime = withStops ? QStringLiteral("01:29:00") : QStringLiteral("01:39:00");
  RecordingInfo->Level = 3;
  RecordingInfo->Category = 2;
  // The double space and the tab are deliberate: the report is expected to print both lines
  // joined, with single spaces.
  CommentLines = {QStringLiteral("Erste  Zeile"), QStringLiteral("Zweite\tZeile")};
  Options.ViewStart = 0;
  Options.ViewEnd = km;
  Options.FullDistance = km;
  Options.RecordingLoaded = true;
}

class TourReportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    AllocateRecordingModel();
    settings_.emplace();
    Options.NetTimeLevel = 2;
    Options.PrintNotes = true;
    Options.ReportExtraInfo = true;
    // With scaling on, the tour report is expected to use its own chart size while it is shown,
    // not the 800 x 550 set here.
    Options.ScaleReportPictures = true;
    Options.ChartWidth = 800;
    Options.ChartHeight = 550;
    printer_.emplace(dir_.filePath(QStringLiteral("druck.pdf")));
    form = std::make_unique<TFormTrailvex>();
  }
  void TearDown() override {
    // The tests' hooks refer to local variables that are gone by now, so they are removed before
    // the preview is closed. The form and the printer follow, then the model and last the options.
    TFormQRPrev::SetShowHook({});
    SetTourReportPagesHook({});
    CloseReportPreview();
    form.reset();
    printer_.reset();
    MakeFree();
    settings_.reset();
  }
  // Runs a command the way a menu click would. It enables the action first, since trigger() does
  // nothing on a disabled one; an action still disabled after that fails with the message that it
  // has no handler.
  void Trigger(const char* name) {
    QAction* action = form->Command(QLatin1String(name));
    ASSERT_NE(action, nullptr) << name;
    form->EnableCommand(action->objectName(), true);
    ASSERT_TRUE(action->isEnabled()) << name << " has no handler";
    action->trigger();
  }
  // Reads the printed PDF back through the external pdftotext program; "-" sends the text to
  // standard output. It is useful only after PrintAll has written the file.
  QString PrintedText() {
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), printer_->printer_.outputFileName(), QStringLiteral("-")});
  }
  QString PrintedInfo() { return RunTool(QStringLiteral("pdfinfo"), {printer_->printer_.outputFileName()}); }

  QTemporaryDir dir_;
  std::optional<OptionsGuard> settings_;
  std::optional<PdfPrinter> printer_;
  FakeDialogService dialogs_;
  RecordingShell shell_;  // the written PDF is opened through it, never for real
  // Percentages are expected with a comma, such as "89,9 %", whatever the locale of the machine
  // is.
  DecimalPointGuard comma_{QLatin1Char(',')};
  std::unique_ptr<TFormTrailvex> form;
};

TEST_F(TourReportCommandTest, TourReportShownPrintedAndSizesBack) {
  FillRide(true);
  QSize sizeWhileShown;
  bool openAfterDialog = false;
  QString status;
  QList<int> zooms;
  // The checks that need an open preview run inside the hook. Values are copied out to locals,
  // because the preview and the changed chart size no longer exist when the command has returned.
  TFormQRPrev::SetShowHook([&](TFormQRPrev& w) {
    sizeWhileShown = QSize(Options.ChartWidth, Options.ChartHeight);
    status = w.PageStatus();
    w.SetZoom(100);
    w.ZoomIn();
    // One step in from 100 gives 110, and two steps out from there give 90, so each step is 10.
    zooms << w.Zoom();
    w.ZoomOut();
    w.ZoomOut();
    zooms << w.Zoom();
    w.PrintDialog();
    // Lets pending events run first, so that a close queued by the cancelled dialog would take
    // effect before the check.
    QApplication::processEvents();
    openAfterDialog = TFormQRPrev::Instance() == &w && w.isVisible();
    EXPECT_TRUE(w.PrintAll());
  });
  Trigger("Report2");
  // The size was 900 x 600 during the preview, and the 800 x 550 from SetUp must be back once the
  // command returns.
  EXPECT_EQ(sizeWhileShown, QSize(900, 600));
  EXPECT_EQ(Options.ChartWidth, 800);
  EXPECT_EQ(Options.ChartHeight, 550);
  EXPECT_EQ(status, QStringLiteral(" S: 1/1 "));
  EXPECT_EQ(zooms, (QList<int>{110, 90}));
  // The one call is the cancelled PrintDialog; PrintAll prints without asking.
  EXPECT_EQ(printer_->dialogs, 1);
  EXPECT_TRUE(openAfterDialog);
  EXPECT_FALSE(form->Profil->isHidden());

  const QString info = PrintedInfo();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
  // A4 measures 595 x 842 points, and the pattern also accepts 841 to allow for rounding.
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595.* x 84[12].* pts"))));
  // The shares are 5340 / 5940 = 89.9 %, 480 / 5940 = 8.1 % and 120 / 5940 = 2.0 %. The eight
  // minutes at samples 20 to 27 pass the five-minute limit for a pause; the two minutes at 50 and
  // 51 do not.
  const QString text = PrintedText();
  // S = 600 s, P = 480 s, K = 120 s of D = 5940 s; moving 5340 s.
  for (const char* expected :
       {"Tourdaten", "Seerunde", "Tourenbilanz:", "Standzeiten:", "00:10:00", "*Pausen:", "00:08:00",
        "Kurzstopps:", "00:02:00", "89,9 % (Fahrt)", "8,1 % (Pausen)", "2,0 % (Kurzstopps)",
        "Fahrt/Pausen-Verhältnis:", "Wegeverhältnis",
        "Straße:", "Forstweg:", "Bemerkungen:", "Erste Zeile Zweite Zeile", "* Pausen: Standzeiten >= 5 Minuten"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(TourReportCommandTest, TourWithoutStopsShowsZeroTimes) {
  FillRide(false);
  // Without scaling the report keeps the chart size from the options, so 800 x 550 is expected
  // while it is shown.
  Options.ScaleReportPictures = false;
  Options.PrintFix = true;  // the picture goes through a file
  QSize sizeWhileShown;
  TFormQRPrev::SetShowHook([&](TFormQRPrev& w) {
    sizeWhileShown = QSize(Options.ChartWidth, Options.ChartHeight);
    const QImage page = w.PagePicture();
    EXPECT_FALSE(page.isNull());
    w.PrintAll();
  });
  Trigger("Report1");
  EXPECT_EQ(sizeWhileShown, QSize(800, 550));
  const QString text = PrintedText();
  // Total standing time, pauses and short stops are all zero and must still be printed as times,
  // not left out.
  EXPECT_GE(text.count(QStringLiteral("00:00:00")), 3) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("0,0 % (Pausen)")));
  EXPECT_TRUE(text.contains(QStringLiteral("100,0 % (Fahrt)")));
}

TEST_F(TourReportCommandTest, SizesComeBackWhenThePreviewFails) {
  FillRide(true);
  // An exception from inside the preview must not leave the report's size in the options or the
  // chart hidden. Its text is expected to reach the user as a message, and it must not escape from
  // the triggered action.
  TFormQRPrev::SetShowHook([](TFormQRPrev&) { throw std::runtime_error("Druckerfehler"); });
  Trigger("Report2");
  EXPECT_EQ(Options.ChartWidth, 800);
  EXPECT_EQ(Options.ChartHeight, 550);
  EXPECT_FALSE(form->Profil->isHidden());
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("Druckerfehler"));
}

TEST_F(TourReportCommandTest, NothingWithoutRecordingOrDuringARide) {
  struct Case {
    bool loaded;
    bool animation;
  };
  // First case: nothing loaded. Second case: a recording is loaded but the animation is running.
  // Either one alone has to stop the report.
  const Case cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    // FillRide sets RecordingLoaded to true, so the case's own value has to be written after it.
    FillRide(true);
    Options.RecordingLoaded = c.loaded;
    form->AnimationRunning = c.animation;
    int shown = 0;
    TFormQRPrev::SetShowHook([&](TFormQRPrev&) { ++shown; });
    RunTourReport(*form);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Options.ChartWidth, 800);
  }
}

// Without a printer (no print queue at all) the report still previews and
// writes its PDF; only printing on paper tells the user that none exists.
TEST_F(TourReportCommandTest, WithoutAPrinterTheReportPreviewsAndWritesItsPdf) {
  FillRide(true);
  printer_->hasDefault = false;
  // Ties the preview's printer question to the print service, which now reports that there is no
  // default printer.
  ReportPreviewPageHooks().HasDefaultPrinter = [] { return HasDefaultPrinter(); };
  const QString pdf = dir_.filePath(QStringLiteral("R_Seerunde.pdf"));
  ReportPreviewPageHooks().PdfFileName = [pdf](int, const QString&) { return pdf; };
  int shown = 0;
  // Starts at -1, so the 0 expected below proves that the hook ran and found no message at that
  // moment. In the same way `printed` starts as true and has to be turned false by PrintAll.
  int messagesBeforePrinting = -1;
  QString written;
  bool printed = true;
  TFormQRPrev::SetShowHook([&](TFormQRPrev& w) {
    ++shown;
    messagesBeforePrinting = int(dialogs_.messages.size());
    written = w.ExportPageAsPdf();
    printed = w.PrintAll();
  });
  RunTourReport(*form);
  // TearDown of this fixture does not clear these two hooks, so the test takes them back itself.
  ReportPreviewPageHooks().HasDefaultPrinter = {};
  ReportPreviewPageHooks().PdfFileName = {};
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(messagesBeforePrinting, 0);
  EXPECT_EQ(written, pdf);
  EXPECT_GT(QFileInfo(pdf).size(), 1000);
  EXPECT_FALSE(printed);
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_TRUE(dialogs_.messages[0].text.startsWith(QStringLiteral("Es ist kein Standard Drucker definiert")));
}

TEST_F(TourReportCommandTest, ChartTabGivesTheYearDataReport) {
  FillRide(true);
  ASSERT_NE(form->TabSet1, nullptr);
  ASSERT_GE(form->TabSet1->count(), 2);
  // The same command chooses its report by the selected tab: on the second tab it gives the year
  // data, with its own chart size of 880 x 540 in place of 900 x 600.
  form->TabSet1->setCurrentIndex(1);
  QSize sizeWhileShown;
  TFormQRPrev::SetShowHook([&](TFormQRPrev& w) {
    sizeWhileShown = QSize(Options.ChartWidth, Options.ChartHeight);
    EXPECT_EQ(w.PageStatus(), QStringLiteral(" S: 1/1 "));
    w.PrintAll();
  });
  Trigger("Report2");
  EXPECT_EQ(sizeWhileShown, QSize(880, 540));
  EXPECT_EQ(Options.ChartWidth, 800);
  EXPECT_EQ(Options.ChartHeight, 550);
  const QString info = PrintedInfo();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
  EXPECT_TRUE(PrintedText().contains(QStringLiteral("Jahresdaten"))) << PrintedText().toStdString();
}

// ---- The overview through the opener rows ---------------------------------------------

class ThumbnailOpeningTest : public ::testing::Test {
 protected:
  // The model is not allocated here; a test that needs samples has to do it and free it again. The
  // preview and profile folders lie in the temporary folder and must exist before pictures are
  // written.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const QString ini = dir_.filePath(QStringLiteral("settings.ini"));
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    for (const char* sub : {"previews", "profiles"}) QDir(dir_.path()).mkpath(QString::fromLatin1(sub));
    Options.PreviewFolder = dir_.filePath(QStringLiteral("previews/"));
    Options.ProfileFolder = dir_.filePath(QStringLiteral("profiles/"));
    Options.WorkFolder = dir_.path() + QLatin1Char('/');
    Options.HtmlStartBrowser = false;
    // Sends each PDF to the PDF subfolder under the base name of the given file, and creates the
    // folder on first use.
    ReportPreviewPageHooks().PdfFileName = [this](int, const QString& name) {
      const QString folder = dir_.filePath(QStringLiteral("PDF/"));
      QDir().mkpath(folder);
      return folder + QFileInfo(name).completeBaseName() + QStringLiteral(".pdf");
    };
    InstallProgramWindows();
  }
  void TearDown() override {
    TFormThumb::SetShowHook({});
    SetTourDbSettingsMaker(nullptr);
    ReportPreviewPageHooks().PdfFileName = {};
    SetWindowFactory(nullptr);
  }
  // Declared first and therefore destroyed last, so the options are put back after TearDown and
  // after the temporary folder is gone.
  OptionsGuard guard_;
  QTemporaryDir dir_;
  NoShell shell_;
};

TEST_F(ThumbnailOpeningTest, ProfileOverviewListsPreviewsAndWritesThePdf) {
  for (const char* name : {"tour1", "tour2"}) {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(dir_.filePath(QStringLiteral("previews/%1.jpg").arg(QLatin1String(name)))));
  }
  ASSERT_TRUE(Windows().Provides(QStringLiteral("TFormThumb")));
  auto window = Windows().Create(QStringLiteral("TFormThumb"));
  ASSERT_NE(window, nullptr);
  // Kind 0 lists the pictures of the preview folder, and it must be set before Exec fills the
  // window.
  window->SetValue(QStringLiteral("Kind"), 0);
  QStringList captions;
  TFormThumb::SetShowHook([&](TFormThumb& f) {
    captions = f.ShownCaptions();
    f.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    f.SelectRow(1);
    // A preview leads to the profile with the same base name, so tour2.jpg stands for tour2.kvq.
    // The file is created before the double click so that the chosen path exists; its content does
    // not matter here.
    QFile profile(Options.ProfileFolder + QStringLiteral("tour2.kvq"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.close();
    // Row 1 is the second entry, tour2. The signal is emitted directly instead of sending mouse
    // events, and the choice makes Exec return true.
    emit f.ThumbnailList1->doubleClicked(f.ThumbnailList1->model()->index(1, 0));
  });
  EXPECT_TRUE(window->Exec());
  EXPECT_EQ(captions, (QStringList{QStringLiteral("tour1.jpg"), QStringLiteral("tour2.jpg")}));
  EXPECT_EQ(window->Value(QStringLiteral("ChosenProfile")).toString(),
            Options.ProfileFolder + QStringLiteral("tour2.kvq"));
  EXPECT_TRUE(QFileInfo::exists(dir_.filePath(QStringLiteral("PDF/PPreviews.pdf"))));
}

TEST_F(ThumbnailOpeningTest, MapKindAndGivenListReachTheWindow) {
  auto window = Windows().Create(QStringLiteral("TFormThumb"));
  ASSERT_NE(window, nullptr);
  window->SetValue(QStringLiteral("Kind"), 3);
  window->SetValue(QStringLiteral("MapMode"), true);
  window->SetValue(QStringLiteral("List"), QStringList{QStringLiteral("xx")});
  // Both start at -1, a value the window is not expected to give, so a hook that never ran would
  // be noticed.
  int mode = -1;
  int count = -1;
  TFormThumb::SetShowHook([&](TFormThumb& f) {
    mode = f.Mode;
    count = f.Count();
  });
  // Nothing is chosen, so Exec returns false and ChosenProfile stays empty. The list entry "xx"
  // yields no row, and Mode is 1 although Kind was set to 3.
  EXPECT_FALSE(window->Exec());
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(window->Value(QStringLiteral("ChosenProfile")).toString().isEmpty());
}

TEST_F(ThumbnailOpeningTest, SnapshotOverviewShowsTheRecordingsSnapshots) {
  AllocateRecordingModel();
  LastSample = 2;
  QImage image(64, 48, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString picture = dir_.filePath(QStringLiteral("snap.png"));
  ASSERT_TRUE(image.save(picture));
  // One of the three samples has a snapshot, so the overview must skip the empty ones and show a
  // single row. The picture has to be a real file, and the description is expected to end with the
  // sample's time.
  Recording->Snapshot[1] = picture;
  Recording->Distance[1] = 2.5;
  Recording->TimeText[1] = QStringLiteral("10:15:00");
  QStringList captions, files, descriptions;
  int mode = -1;
  TFormThumb::SetShowHook([&](TFormThumb& f) {
    mode = f.Mode;
    captions = f.ShownCaptions();
    files = f.ShownFiles();
    descriptions = f.ShownDescriptions();
  });
  EXPECT_TRUE(ShowSnapshotOverview());
  EXPECT_EQ(mode, 4);
  EXPECT_EQ(captions, QStringList{QStringLiteral("S1")});
  EXPECT_EQ(files, QStringList{picture});
  ASSERT_EQ(descriptions.size(), 1);
  EXPECT_TRUE(descriptions[0].endsWith(QStringLiteral(";10:15:00"))) << descriptions[0].toStdString();
  MakeFree();
}

}  // namespace
