// Every window the program shows, opened on the screen by its commands (and
// the registered windows no command below reaches, through their factory),
// checked at its opening size: see window_census.h. A recording is loaded
// first: an HRM file with heart rate, speed, cadence, altitude and power for
// the profile windows, then a GPX track for the ones that need positions.

#include "user_steps.h"
#include "window_census.h"

#include "analysis/calculators/distance_window.h"
#include "analysis/calculators/sun_window.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/frame/tip_of_the_day.h"
#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/mapview/form_gps_view.h"
#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/dialog_service.h"
#include "render/gdi_compat.h"
#include "render/profile_chart.h"
#include "render/render_context.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "ui/advisor/advisor_window.h"
#include "ui/settings/font_colour_dialog.h"
#include "platform/zip_archive.h"
#include "support/profile_files.h"
#include "support/record_set_fixture.h"
#include "tourdb/exchange/signature.h"
#include "tourdb/exchange/signature_dialog.h"
#include "tourdb/frame/tour_database_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include <cstdlib>
#include <optional>
#include "support/test_paths.h"

namespace {

using screen::CensusExclusion;
using screen::CensusRow;
using screen::WindowCensus;

// The commands that open a window, in menu order: the main menu's items
// with "...", the windows of the Graphics and Analysis menus, and the
// viewers. Commands that only choose a file (the fake dialogs choose none),
// leave the program, hand over to another program (help, browser, scanner)
// or run an endless show are not among them.
const char* const kCommands[] = {
    "Neu1",
    "RohdatenfensterAnzeigen1",
    "Seiteneinrichtung1",
    "Plotpreview1",
    "Punkte1",
    "mnuSAlti",
    "Prozentwerteliste1",
    "Zwischenablageffnen1",
    "Einstellungen2",
    "Kurvenskalierung2",
    "Definieren1",
    "Vollbildansicht1",
    "DPICalculator1",
    "Sttingungswerteingeben1",
    "Snapshotbersichtffnen1",
    "Tourendaten1",
    "Karte1",
    "Gesamtdaten1",
    "TourenBrowser1",
    "Logview1",
    "Jahresbilanz1",
    "GehezuPosition1",
    "Profilbersicht1",
    "Kartenbersicht1",
    "Datenbankge1",
    "Datenbankabgleichen1",
    "Datensatzexportieren1",
    "mnuHistogramme",
    "Pulsbereiche1",
    "Zwischenzeiten1",
    "Standzeiten1",
    "Wegeverhltnis1",
    "VirtuelleFahrt991",
    "berblenden1",
    "Abspieldateieditieren1",
    "Leistungskalkulator1",
    "BMIBerechnung1",
    "Herzzonenkalkulator1",
    "Entfernungskalkulator1",
    "Sonnenpositionskalkulator1",
    "Userverwaltung1",
    "NachUpdatesuchen1",
    "mnuAssistenten",
    "TipdesTages1",
    "About",
};

// The commands run again with the GPX track loaded.
const char* const kTrackCommands[] = {"mnuGPSPreview", "Punkte1"};

// Windows left out of a check, with the reason.
const CensusExclusion kExclusions[] = {
    {"QWidget Fullscreen", screen::kFrame,
     "the full-screen view and the plot preview are borderless and lie one pixel beyond every screen edge by design"},
    {"QDialog FormTourenDaten", screen::kProgress,
     "the database window's search bar is one of its controls, standing at 0 while no search runs"},
    {"QFileDialog", screen::kItems,
     "Qt's own dialog sizes its type box; the import's filter of all formats is wider than any screen, and its "
     "open list shortens it in the middle (checked under lists)"},
};

bool Excluded(const CensusRow& row, screen::CensusCheck check, QString* reason) {
  for (const CensusExclusion& exclusion : kExclusions) {
    if (exclusion.Check != check || !*exclusion.WindowClass) continue;
    if (row.Window == QLatin1String(exclusion.WindowClass) ||
        row.Window.startsWith(QLatin1String(exclusion.WindowClass) + QLatin1Char(' '))) {
      *reason = QString::fromUtf8(exclusion.Reason);
      return true;
    }
  }
  return false;
}

// An HRM file of version 106 with speed, cadence, altitude and power: two
// hours in 5-second steps over two climbs.
QByteArray FullHrm() {
  QByteArray text =
      "[Params]\r\nVersion=106\r\nMonitor=22\r\nSMode=111100100\r\nDate=20240507\r\nStartTime=09:30:00.0\r\n"
      "Length=02:00:00.0\r\nInterval=5\r\nUpper1=150\r\nLower1=120\r\nUpper2=0\r\nLower2=0\r\nUpper3=0\r\n"
      "Lower3=0\r\nActiveLimit=0\r\nMaxHR=190\r\nRestHR=55\r\nStartDelay=0\r\nVO2max=52\r\nWeight=75\r\n\r\n"
      "[Note]\r\nZensus\r\n\r\n[IntTimes]\r\n00:30:00.0\t140\t120\t150\t160\r\n0\t0\t0\t0\t0\r\n0\t0\t0\t0\t0\r\n"
      "0\t0\t0\t0\t0\r\n0\t0\t0\t0\t0\r\n01:00:00.0\t150\t125\t160\t170\r\n0\t0\t0\t0\t0\r\n0\t0\t0\t0\t0\r\n"
      "0\t0\t0\t0\t0\r\n0\t0\t0\t0\t0\r\n\r\n[HRData]\r\n";
  for (int i = 0; i < 1440; ++i) {
    const int climb = (i % 720) < 360 ? (i % 720) : 720 - (i % 720);
    const int heartRate = 100 + climb / 6 + (i % 7);
    const int speed = i < 12 ? 0 : 180 + (i % 11) * 7 - climb / 8;  // 0.1 km/h
    const int cadence = i < 12 ? 0 : 75 + (i % 13);
    const int altitude = 240 + climb;
    const int power = i < 12 ? 0 : 150 + climb / 3 + (i % 17) * 3;
    text += QByteArray::number(heartRate) + '\t' + QByteArray::number(speed) + '\t' + QByteArray::number(cadence) +
            '\t' + QByteArray::number(altitude) + '\t' + QByteArray::number(power) + "\r\n";
  }
  return text;
}

// The test's dialog service, which lets a test look at the screen while a
// message box would be up.
class WatchingDialogs : public FakeDialogService {
 public:
  std::function<void(const Shown&)> OnMessage;
  void showMessageWithButton(DialogKind kind, const QString& title, const QString& text,
                             MessageButton button) override {
    FakeDialogService::showMessageWithButton(kind, title, text, button);
    if (OnMessage) OnMessage(messages.last());
  }
};

class WindowCensusTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    // The program's own libraries lie beside it: the windows show their pictures.
    SetMakerLibraryFolder(TestMakerLibraryDir());
    InstallProgramWindows();
    SetTrackChooserHook([](TFormGPSRo& chooser) { chooser.FlatButton1Click(); });
    // The assistant, the tip of the day and the track sketch close at once
    // under the test's dialog service unless a hook shows them: shown until
    // the census closes them.
    TFAdvisor::SetShowHook([](TFAdvisor& advisor) { screen::PumpUntil([&advisor] { return !advisor.isVisible(); }); });
    SetTipDialogHook([](TipOfTheDayDialog& tip) { tip.exec(); });
    TFontColourDialog::SetShowHook(
        [](TFontColourDialog& dialog) { screen::PumpUntil([&dialog] { return !dialog.isVisible(); }); });
    TFormGPSV::SetExecHook([](TFormGPSV& view) {
      view.show();
      screen::PumpUntil([&view] { return !view.isVisible(); });
      return 0;
    });
  }
  void TearDown() override {
    dialogs_.OnMessage = nullptr;
    TFormTourenDaten::SetShowHook(nullptr);
    TFormSigEin::SetShowHook(nullptr);
    SetTrackChooserHook(nullptr);
    TFAdvisor::SetShowHook(nullptr);
    SetTipDialogHook(nullptr);
    TFormGPSV::SetExecHook(nullptr);
    TFontColourDialog::SetShowHook(nullptr);
    ForgetNonModalWindows();
    SetWindowFactory(nullptr);
    SetMakerLibraryFolder(QString());
  }

  // Starts the program on file and waits until its window is on the screen.
  // With census, the windows the opening of the file shows (a GPS import
  // offers the smoothing editor) are taken into it.
  TFormTrailvex& Start(const QString& file, std::optional<WindowCensus>* census = nullptr) {
    session_.emplace(QStringList{file}, false);
    EXPECT_TRUE(session_->Start());
    if (census) {
      census->emplace(QList<QWidget*>{&session_->Form(), session_->Form().Toolbar});
      (*census)->Watch(QStringLiteral("opening ") + QFileInfo(file).fileName(), [this] { session_->Activate(); });
    } else {
      session_->Activate();
    }
    TFormTrailvex& form = session_->Form();
    EXPECT_TRUE(screen::WaitExposed(&form));
    EXPECT_TRUE(screen::WaitForRepaint(&form));
    Options.SoundsEnabled = false;
    // The update check meets a refusing proxy instead of the internet.
    Options.PermanentLine = true;
    Options.ProxyHost = QStringLiteral("127.0.0.1");
    Options.ProxyPort = 9;
    return form;
  }

  // Runs a command while the census watches; again: a second opening,
  // whose commands are not listed a second time.
  void Run(WindowCensus& census, TFormTrailvex& form, const char* command, bool again = false) {
    QAction* action = form.Command(QString::fromLatin1(command));
    ASSERT_NE(action, nullptr) << command;
    if (!action->isEnabled()) {
      if (!again) disabled_ << QString::fromLatin1(command);
      return;
    }
    if (QLatin1String(command) == QLatin1String("Zwischenablageffnen1"))
      QGuiApplication::clipboard()->setText(QStringLiteral("Zensus der Fenster"));
    const int before = census.Taken();
    const int asked = Asked();
    census.Watch(QString::fromLatin1(command), [action] { action->trigger(); });
    // Back at rest, the screen shows no progress bar in the main window.
    if (!again && !screen::ProgressBarsAtRest(&form).isEmpty()) bar_left_ << QString::fromLatin1(command);
    // A message, input or file box goes through the dialog service, whose
    // fakes stand in for the system's boxes: no window of the program's own.
    if (census.Taken() == before && !again) (Asked() == asked ? silent_ : asking_) << QString::fromLatin1(command);
  }

  // The windows opened a second time, each where its first showing left it
  // (its stored placement): rows of their frame check only.
  static void AddSecondOpenings(const WindowCensus& again, QList<CensusRow>& rows) {
    for (CensusRow row : again.Rows()) {
      row.Window += QStringLiteral(" (again)");
      for (int check = 0; check < screen::kCensusChecks; ++check)
        if (check != screen::kFrame) row.Cells[check] = QStringLiteral("n/a");
      row.Findings = row.Findings.filter(QRegularExpression(QStringLiteral("^frame: ")));
      rows << row;
    }
  }

  QString WriteRecording() {
    const QString path = home_.path() + QStringLiteral("/Zensus.hrm");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(FullHrm());
    return path;
  }

  TemporaryHome home_;
  WatchingDialogs dialogs_;
  std::optional<ProgramSession> session_;
  int Asked() const {
    return int(dialogs_.messages.size() + dialogs_.questions.size() + dialogs_.inputDefaults.size() +
               dialogs_.openFilters.size());
  }

  QStringList disabled_;
  // Commands after which the main window's progress bar stayed shown.
  QStringList bar_left_;
  // Commands of the list that showed no window of their own: those that
  // asked through the dialog service, and those that showed nothing at all.
  QStringList asking_;
  QStringList silent_;
};

TEST_F(WindowCensusTest, EveryWindowOpensInsideTheScreenWhole) {
  QList<CensusRow> rows;
  {
    TFormTrailvex& form = Start(WriteRecording());
    ASSERT_TRUE(Options.RecordingLoaded);
    WindowCensus census({&form, form.Toolbar});
    for (const char* command : kCommands) Run(census, form, command);
    // The registered windows none of the commands showed.
    for (const QString& windowClass : ProgramWindowClasses()) {
      if (census.Seen(windowClass)) continue;
      census.Watch(QStringLiteral("factory ") + windowClass, [&windowClass] {
        std::unique_ptr<OpenedWindow> window = Windows().Create(windowClass);
        if (!window) return;
        try {
          window->Exec();
        } catch (const std::exception&) {
        }
      });
    }
    // A window of a settings page: the font dialog of "Farben/Schriften".
    census.Watch(QStringLiteral("Farben/Schriften: AchsenFont"), [] {
      ChartFontSetting font{QStringLiteral("Arial"), 9, 0, false, false};
      TFontColourDialog::Choose(font, nullptr);
    });
    // Qt's own open dialog with the import's filters ("Profildaten
    // importieren"), as the program shows it.
    census.Watch(QStringLiteral("HRMImport1: Qt file dialog"), [] {
      int filter = 1;
      WidgetDialogService()->chooseOpenFileWithFilter(QStringLiteral("Profildaten importieren"), QString(),
                                                     ImportFileFilter(), filter);
    });
    ForgetNonModalWindows();
    rows << census.Rows();
    // Each window once more, at the placement its first showing left.
    WindowCensus again({&form, form.Toolbar}, false);
    for (const char* command : kCommands) Run(again, form, command, true);
    ForgetNonModalWindows();
    AddSecondOpenings(again, rows);
    session_->Finish();
    session_.reset();
  }
  {
    std::optional<WindowCensus> census;
    TFormTrailvex& form =
        Start(TestSourceDir() + QStringLiteral("/samples/Frankenstein.gpx"), &census);
    ASSERT_TRUE(Options.RecordingLoaded);
    for (const char* command : kTrackCommands) Run(*census, form, command);
    ForgetNonModalWindows();
    for (const CensusRow& row : census->Rows()) {
      bool known = false;
      for (const CensusRow& earlier : rows) known = known || earlier.Window == row.Window;
      if (!known) rows << row;
    }
    WindowCensus again({&form, form.Toolbar}, false);
    for (const char* command : kTrackCommands) Run(again, form, command, true);
    ForgetNonModalWindows();
    QList<CensusRow> second;
    AddSecondOpenings(again, second);
    for (const CensusRow& row : second) {
      bool known = false;
      for (const CensusRow& earlier : rows) known = known || earlier.Window == row.Window;
      if (!known) rows << row;
    }
    session_->Finish();
    session_.reset();
  }

  QStringList reasons;
  for (CensusRow& row : rows)
    for (int check = 0; check < screen::kCensusChecks; ++check) {
      QString reason;
      if (row.Cells[check] == QLatin1String("MISS") && Excluded(row, screen::CensusCheck(check), &reason)) {
        row.Cells[check] = QStringLiteral("excl");
        reasons << row.Window + QStringLiteral(", ") + QString::fromLatin1(screen::kCensusCheckNames[check]) +
                       QStringLiteral(": ") + reason;
      }
    }
  const QSize size = screen::ScreenSize();
  screen::PrintCensus(rows, QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
  for (const QString& reason : reasons) std::cout << "  left out: " << reason.toStdString() << '\n';
  if (!asking_.isEmpty())
    std::cout << "  asked through the dialog service only: " << asking_.join(QStringLiteral(", ")).toStdString()
              << '\n';
  if (!disabled_.isEmpty())
    std::cout << "  disabled commands: " << disabled_.join(QStringLiteral(", ")).toStdString() << '\n';

  EXPECT_TRUE(bar_left_.isEmpty()) << "the main window's progress bar stayed after: "
                                   << bar_left_.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(silent_.isEmpty()) << "commands that showed no window: "
                                 << silent_.join(QStringLiteral(", ")).toStdString();
  for (const CensusRow& row : rows)
    for (int check = 0; check < screen::kCensusChecks; ++check)
      EXPECT_NE(row.Cells[check], QStringLiteral("MISS"))
          << row.Window.toStdString() << " (" << row.Command.toStdString() << "): " << screen::kCensusCheckNames[check]
          << "\n  " << row.Findings.join(QStringLiteral("\n  ")).toStdString();
}

}  // namespace

namespace {

TEST_F(WindowCensusTest, WindowsOpenCentredOverTheMainWindowByTheirOpeningSize) {
  TFormTrailvex& form = Start(WriteRecording());
  ASSERT_TRUE(Options.RecordingLoaded);
  // A main window smaller than the screen, in its middle: every window that
  // fits is centred over it, whatever its size.
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  form.showNormal();
  form.setGeometry(QRect(QPoint(0, 0), area.size() * 3 / 4)
                       .translated(area.center() - QPoint(area.width() * 3 / 8, area.height() * 3 / 8)));
  ASSERT_TRUE(screen::PumpUntil([&form] { return form.frameGeometry().center().x() > 0; }));
  ASSERT_TRUE(screen::WaitForRepaint(&form));
  WindowCensus census({&form, form.Toolbar});
  for (const char* command :
       {"Pulsbereiche1", "Leistungskalkulator1", "VirtuelleFahrt991", "BMIBerechnung1", "Tourendaten1"})
    Run(census, form, command);
  ASSERT_FALSE(census.Rows().isEmpty());
  const QPoint centre = form.geometry().center();
  for (const CensusRow& row : census.Rows()) {
    SCOPED_TRACE(row.Window.toStdString());
    EXPECT_TRUE(area.contains(row.Frame))
        << row.Frame.x() << "," << row.Frame.y() << " " << row.Frame.width() << "x" << row.Frame.height();
    if (row.Frame.width() > area.width() || row.Frame.height() > area.height()) continue;
    // Pushed inside the screen only where centring would leave it.
    const QRect centred(centre - QPoint(row.Frame.width() / 2, row.Frame.height() / 2), row.Frame.size());
    if (!area.contains(centred)) continue;
    EXPECT_LE(std::abs(row.Frame.center().x() - centre.x()), 2) << row.Frame.center().x() << " vs " << centre.x();
    EXPECT_LE(std::abs(row.Frame.center().y() - centre.y()), 2) << row.Frame.center().y() << " vs " << centre.y();
  }
  session_->Finish();
}

TEST_F(WindowCensusTest, AMainWindowLeftLargerThanTheScreenOpensFittedIntoIt) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  {
    TFormTrailvex& form = Start(WriteRecording());
    form.showNormal();
    // Left at 1400x1000 on a larger screen.
    form.setGeometry(QRect(area.topLeft() + QPoint(40, 30), QSize(1400, 1000)));
    ASSERT_TRUE(screen::PumpUntil([&form] { return form.normalGeometry().width() == 1400; }));
    session_->Finish();
    session_.reset();
  }
  TFormTrailvex& form = Start(WriteRecording());
  ASSERT_TRUE(screen::WaitForRepaint(&form));
  EXPECT_TRUE(area.contains(form.frameGeometry()))
      << form.frameGeometry().x() << "," << form.frameGeometry().y() << " " << form.frameGeometry().width() << "x"
      << form.frameGeometry().height() << " in " << area.width() << "x" << area.height();
  // The values panel, the status bar and the page tabs lie on the screen.
  const QList<QWidget*> parts{form.SpeedBar3, form.statusBar(), form.TabSet1};
  for (QWidget* part : parts) {
    if (!part || !part->isVisible()) continue;
    const QRect shown(part->mapToGlobal(QPoint(0, 0)), part->size());
    EXPECT_TRUE(area.contains(shown)) << part->objectName().toStdString();
  }
  session_->Finish();
}

}  // namespace

namespace {

// The main window is no window a command opens: its tool bars and menus are
// checked on their own.
TEST_F(WindowCensusTest, TheMainWindowsToolBarControlsAndMenusPassTheCensus) {
  TFormTrailvex& form = Start(WriteRecording());
  ASSERT_TRUE(Options.RecordingLoaded);
  const QList<QWidget*> controls = screen::ToolBarControls(&form);
  ASSERT_FALSE(controls.isEmpty());
  for (QWidget* control : controls) {
    QPointer<QWidget> held(control);
    if (!held || !held->isVisible()) continue;
    const QStringList opened = screen::RightClickWatch().Run(control);
    EXPECT_LE(opened.size(), 1) << screen::NameOf(control).toStdString() << " opens "
                                << opened.join(QStringLiteral(", ")).toStdString();
  }
  for (QMenu* menu : form.findChildren<QMenu*>()) {
    const QAction* dropped = screen::DroppedLeadingSeparator(menu);
    EXPECT_EQ(dropped, nullptr) << "QMenu " << menu->objectName().toStdString()
                                << " leaves out its leading separator";
  }
  // The menus as the screen draws them, on every tab of the tab bar (the
  // chart menus show other items on each).
  QTabBar* tabs = form.TabSet1;
  ASSERT_NE(tabs, nullptr);
  const QPoint place = form.mapToGlobal(form.rect().center() / 2);
  for (int tab = 0; tab < tabs->count(); ++tab) {
    screen::UserClick(tabs, Qt::LeftButton, tabs->tabRect(tab).center());
    ASSERT_TRUE(screen::PumpUntil([tabs, tab] { return tabs->currentIndex() == tab; }));
    for (QMenu* menu : form.findChildren<QMenu*>()) {
      const QString fault = screen::MenuLinesFault(menu, place);
      EXPECT_TRUE(fault.isEmpty()) << "QMenu " << menu->objectName().toStdString() << " on tab \""
                                   << tabs->tabText(tab).toStdString() << "\" " << fault.toStdString();
    }
  }
  screen::UserClick(tabs, Qt::LeftButton, tabs->tabRect(0).center());
  // At rest, no progress bar in the status bar.
  EXPECT_EQ(screen::ProgressBarsAtRest(&form), QStringList());
  session_->Finish();
}

}  // namespace

namespace {

// An HRM file like FullHrm's of Samples samples in 5-second steps whose
// altitude and speed (0.1 km/h) follow the given functions of the index.
template <typename Altitude, typename Speed>
QByteArray RideHrm(int samples, Altitude altitude, Speed speed) {
  const int seconds = samples * 5;
  QByteArray text = "[Params]\r\nVersion=106\r\nMonitor=22\r\nSMode=111100100\r\nDate=20240507\r\nStartTime=09:30:00.0\r\n"
                    "Length=" +
                    QString::asprintf("%02d:%02d:%02d.0", seconds / 3600, seconds / 60 % 60, seconds % 60).toLatin1() +
                    "\r\nInterval=5\r\nUpper1=150\r\nLower1=120\r\nUpper2=0\r\nLower2=0\r\nUpper3=0\r\n"
                    "Lower3=0\r\nActiveLimit=0\r\nMaxHR=190\r\nRestHR=55\r\nStartDelay=0\r\nVO2max=52\r\nWeight=75\r\n"
                    "\r\n[Note]\r\nZensus\r\n\r\n[HRData]\r\n";
  for (int i = 0; i < samples; ++i) {
    const int heartRate = 110 + (i % 9);
    const int cadence = 80 + (i % 5);
    const int power = 160 + (i % 13);
    text += QByteArray::number(heartRate) + '\t' + QByteArray::number(speed(i)) + '\t' + QByteArray::number(cadence) +
            '\t' + QByteArray::number(altitude(i)) + '\t' + QByteArray::number(power) + "\r\n";
  }
  return text;
}

// The comments a user puts on a ride (through the point editor): at the
// start, on the way and on the last sample, each clear of the chart's other
// labels on the screen, and so is the highest point's mark, with the
// heart-rate and speed curves shown (and the temperature curve where the
// ride has temperatures), at the size the program gives the chart on this
// screen. A ride laid over itself shows the comparison chart, with the
// start label the import gave it.
TEST_F(WindowCensusTest, CommentLabelsOnTheProfileChartRunIntoNoOtherLabel) {
  struct Ride {
    const char* Name;
    QByteArray Hrm;
    bool Temperature;
    bool Comparison = false;
  };
  const Ride rides[] = {
      // A pass climbed to its top, where the ride ends.
      {"Passfahrt",
       RideHrm(
           1440, [](int i) { return 400 + i * 900 / 1439; }, [](int i) { return i < 12 ? 0 : 140 + (i % 11) * 5; }),
       false},
      // A flat ride of about 25 km that stops now and then, its highest
      // point low in the chart.
      {"Flachland",
       RideHrm(
           1440, [](int i) { return 260 + (i % 300) / 10 + (i > 700 && i < 760 ? 12 : 0); },
           [](int i) { return i % 240 < 30 ? 0 : 250 + (i % 7) * 10; }),
       false},
      // A ride up to a hut at 640 m, where it ends, on a cold day: the
      // temperature's numbers stand inside the plot at its right edge.
      {"Huettenziel",
       RideHrm(
           1440, [](int i) { return 300 + i * 340 / 1439; }, [](int i) { return i < 12 ? 0 : 160 + (i % 9) * 5; }),
       true},
      // The pass ride saved and laid over itself ("Überblenden"): in the
      // comparison chart the speed's numbers stand at the left axis.
      {"Passvergleich",
       RideHrm(
           1440, [](int i) { return 400 + i * 900 / 1439; }, [](int i) { return i < 12 ? 0 : 140 + (i % 11) * 5; }),
       false, true},
  };
  for (const Ride& ride : rides) {
    SCOPED_TRACE(ride.Name);
    const QString path = home_.path() + QLatin1Char('/') + QString::fromLatin1(ride.Name) + QStringLiteral(".hrm");
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(ride.Hrm);
    }
    TFormTrailvex& form = Start(path);
    ASSERT_TRUE(Options.RecordingLoaded);
    Options.MaxAltitudeMark = true;
    Options.Comments = true;
    const int last = LastSample;
    // The comparison keeps the start label of the import ("Start: (hh:mm:ss)").
    if (ride.Comparison) ASSERT_TRUE(Recording->Comment[0].startsWith(QStringLiteral("Start: ("))) << "no start label";
    const QStringList texts{ride.Comparison ? Recording->Comment[0] : QStringLiteral("Start Parkplatz"),
                            QStringLiteral("Brunnen"), QStringLiteral("Abzweig Hütte"), QStringLiteral("Ende WP")};
    const int at[] = {0, last / 3, last * 2 / 3, last};
    for (int n = 0; n < texts.size(); ++n) Recording->Comment[at[n]] = texts[n];
    if (ride.Temperature) {
      // Temperatures as a device with a thermometer records them.
      for (int i = 0; i <= last; ++i) Recording->Temperature[i] = 4 + (i % 40) / 10.0;
      if (Options.DataMode == 0) Options.DataMode = 2;
      form.EnableCommand(QStringLiteral("Temperaturkurve1"), true);
    }
    // The curves as the user switches them on; each switch draws anew.
    QStringList curves{QStringLiteral("Pulskurve1"), QStringLiteral("Geschwindigkeitskurve1")};
    if (ride.Temperature) curves << QStringLiteral("Temperaturkurve1");
    for (const QString& curve : curves)
      if (!form.IsCommandChecked(curve)) form.Command(curve)->trigger();
    for (const QString& curve : curves) ASSERT_TRUE(form.IsCommandChecked(curve)) << curve.toStdString();
    if (ride.Comparison) {
      // Saved under a name of the user's, then chosen to be laid over.
      const QString saved = home_.path() + QStringLiteral("/Passvergleich.kvq");
      dialogs_.files.enqueue(saved);
      form.Command(QStringLiteral("DateiSpeichernunter1"))->trigger();
      ASSERT_TRUE(QFileInfo::exists(saved));
      dialogs_.files.enqueue(saved);
      form.Command(QStringLiteral("berblenden1"))->trigger();
      ASSERT_TRUE(Options.CompareMode);
    }

    // The chart the window shows, drawn once more with its texts logged.
    TextLog log;
    RenderContext logged;
    form.FillRenderContext(logged);
    logged.Log = &log;
    {
      ScopedRenderContext installed(logged);
      DrawProfile2D(logged);
    }
    for (const QString& text : texts) EXPECT_NE(log.First(text), nullptr) << text.toStdString();
    const QString peak = QString::number(RecordingInfo->MaxAltitude) + QStringLiteral(" m");
    ASSERT_NE(log.First(peak), nullptr);
    if (ride.Temperature) {
      ASSERT_NE(log.First(QStringLiteral("-25")), nullptr) << "no temperature scale";
    }
    if (ride.Comparison) {
      const QVector<TextLogEntry> twenties = log.Find(QStringLiteral("20"));
      ASSERT_TRUE(std::any_of(twenties.begin(), twenties.end(), [](const TextLogEntry& e) { return e.X < 100; }))
          << "no speed numbers at the left axis";
    }
    // The highest point's mark is watched as well: it shares the room
    // above the profile with the comments.
    QSet<QString> watched(texts.begin(), texts.end());
    watched << peak;
    // Every watched label lies in sight: the chart's part that holds it is
    // on the screen.
    const QRect seen = form.Profil->visibleRegion().boundingRect();
    for (const TextLogEntry& entry : log.Entries()) {
      if (!watched.contains(entry.Text)) continue;
      EXPECT_TRUE(seen.contains(entry.Cell.boundingRect())) << entry.Text.toStdString() << " out of sight";
    }

    // The chart on the screen with its labels, and without them.
    form.DrawProfile2D();
    ASSERT_TRUE(screen::WaitForRepaint(form.Profil));
    const screen::ShownChart with = screen::ShownChartPixels(form.Profil);
    Options.Comments = false;
    Options.MaxAltitudeMark = false;
    form.DrawProfile2D();
    ASSERT_TRUE(screen::WaitForRepaint(form.Profil));
    const screen::ShownChart without = screen::ShownChartPixels(form.Profil);
    Options.Comments = true;
    Options.MaxAltitudeMark = true;
    if (const char* folder = std::getenv("TRAILVEX_SCREEN_SHOTS")) {
      const QSize size = screen::ScreenSize();
      with.Pixels.save(QStringLiteral("%1/chart-%2-%3x%4.png")
                           .arg(QString::fromLocal8Bit(folder), QString::fromLatin1(ride.Name))
                           .arg(size.width())
                           .arg(size.height()));
    }
    const QStringList clashes = screen::ShownLabelClashes(with, without, log.Entries(), watched);
    EXPECT_TRUE(clashes.isEmpty()) << "chart " << Options.ChartWidth << "x" << Options.ChartHeight << ":\n  "
                                   << clashes.join(QStringLiteral("\n  ")).toStdString();
    Options.Modified = false;
    session_->Finish();
    session_.reset();
  }
}

// The calculators' place buttons offer the place lists that lie in GEO beside
// the program, and the user's own places from the data folder.
TEST_F(WindowCensusTest, TheCalculatorsOfferThePlaceListsBesideTheProgram) {
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/GEO");
  ASSERT_EQ(QFileInfo(beside).canonicalFilePath(), QFileInfo(TestGeoDataDir()).canonicalFilePath());
  ASSERT_TRUE(QFileInfo(beside + QStringLiteral("/GeoDatas_000.dat")).isFile());
  TFormTrailvex& form = Start(WriteRecording());
  QFile user(QDir(Options.BaseFolder).filePath(QStringLiteral("GeoDatas_User.dat")));
  ASSERT_TRUE(user.open(QIODevice::WriteOnly));
  user.write("[uc]\nMeine H\xfctte,47.5,11.0\n");
  user.close();

  QStringList findings;
  QStringList lastPlaces;
  const auto examine = [&](QDialog& window, const QStringList& buttons) {
    if (!screen::WaitExposed(&window)) {
      findings << window.windowTitle() + QStringLiteral(": not shown");
      return;
    }
    for (const QString& finding : screen::PlaceListFindings(&window, buttons))
      findings << window.windowTitle() + QStringLiteral(": ") + finding;
    if (const auto* menu = window.findChild<QMenu*>(QStringLiteral("PlaceMenu")))
      lastPlaces << (menu->actions().isEmpty() ? QString() : menu->actions().last()->text());
    window.reject();
  };
  TFSun::SetShowHook([&](TFSun& sun) { examine(sun, {QStringLiteral("MySpeedButton1")}); });
  TFormDist::SetShowHook([&](TFormDist& distance) {
    examine(distance, {QStringLiteral("MySpeedButton1"), QStringLiteral("MySpeedButton2")});
  });
  for (const char* command : {"Sonnenpositionskalkulator1", "Entfernungskalkulator1"})
    form.Command(QLatin1String(command))->trigger();
  TFSun::SetShowHook({});
  TFormDist::SetShowHook({});

  EXPECT_TRUE(findings.isEmpty()) << findings.join(QStringLiteral("\n")).toStdString();
  EXPECT_EQ(lastPlaces, QStringList(2, QString::fromUtf8("Meine Hütte")));
  session_->Finish();
}

}  // namespace

namespace {

// The bytes of a record set of one tour, made as the record-set tests make
// them.
struct RecordSetBytes : RecordSetFixture {
  static QByteArray OfOneTour(const QString& profile) {
    const TTourRecord tour = Tour(profile, 12.5, QStringLiteral("01:00:00"));
    return SetBytes(TotalsOf({tour}), {tour});
  }
};

// The archive commands of the tour database's page "Import/Export" as a
// user runs them: import a record set from an archive, look at an archive's
// signature, export the record set. While the result of each is up (its
// message box, or the signature shown), the screen shows no progress bar:
// not on the page, not in the main window's status bar.
TEST_F(WindowCensusTest, NoProgressBarShowsBehindTheResultOfAnArchiveCommand) {
  TFormTrailvex& form = Start(WriteRecording());
  ASSERT_TRUE(screen::WaitExposed(&form));
  TSignature signature;
  signature.Author = QStringLiteral("Anna");
  signature.EMail = QStringLiteral("anna@example.org");
  signature.Date = QDate(2026, 3, 1);
  signature.Region = QStringLiteral("Alpen");
  signature.Comment = {QStringLiteral("Eine Tour")};
  const QString archive = QDir(home_.path()).filePath(QStringLiteral("Fremd.zip"));
  ASSERT_TRUE(CreateZipArchive(
      archive,
      {{QStringLiteral("Fremd.dat"), QString(), RecordSetBytes::OfOneTour(QStringLiteral("Fremd.kvq"))},
       {QStringLiteral("Fremd.kvq"), QString(), Deflated(ProfileText(SmallProfileLines(QStringLiteral("Fremd"))))},
       {QStringLiteral("Trailvex.sig"), QString(), EncodeSignature(signature)}},
      9));

  QString running;
  QStringList findings;
  QStringList results;
  // Every window on the screen, looked at as the result comes up.
  const auto look = [&](const QString& result) {
    results << running + QStringLiteral(": ") + result;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!screen::Exposed(window)) continue;
      for (const QString& bar : screen::ProgressBarsAtRest(window)) {
        const auto* shown = window->findChild<QProgressBar*>(bar.section(QLatin1Char(' '), 1));
        // The database window's search bar is one of its controls: it stands
        // at its start while no search runs (as the census leaves it).
        if (shown && bar.endsWith(QLatin1String(" ProgressBar1")) && screen::NameOf(window).startsWith(QLatin1String("QDialog FormTourenDaten")) &&
            shown->value() <= shown->minimum())
          continue;
        findings << running + QStringLiteral(": ") + bar + QStringLiteral(" of ") + screen::NameOf(window) +
                        QStringLiteral(" shows behind \"") + result.trimmed() + QStringLiteral("\" at ") +
                        QString::number(shown ? shown->value() : -1);
      }
    }
  };
  dialogs_.OnMessage = [&](const FakeDialogService::Shown& box) { look(box.text); };
  TFormSigEin::SetShowHook([&](TFormSigEin& dialog) {
    if (dialog.windowTitle() == QStringLiteral("Signatur eingeben")) {
      // The export asks for the signature first.
      dialog.Edit1->setText(signature.Author);
      dialog.Edit2->setText(signature.EMail);
      dialog.Edit5->setText(signature.Region);
      dialog.Memo1->setPlainText(signature.Comment.join(QLatin1Char('\n')));
      if (!dialog.Button1Click()) dialog.reject();
      return;
    }
    // The signature of the archive is the result of "Signatur einsehen".
    dialog.show();
    if (screen::WaitExposed(&dialog)) look(dialog.windowTitle());
    dialog.reject();
  });

  // Each command in a window of its own, opened by "Datensatz&import-/Export...".
  struct Step {
    const char* Button;
    bool ChoosesArchive;
  };
  const Step steps[] = {{"BImImport", true}, {"BImSig", true}, {"BImExport", false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Button);
    running = QString::fromLatin1(step.Button);
    const qsizetype before = results.size();
    if (step.ChoosesArchive) dialogs_.files.enqueue(archive);
    bool opened = false;
    TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
      opened = true;
      ASSERT_TRUE(screen::WaitExposed(&window));
      auto* button = window.findChild<QPushButton*>(QLatin1String(step.Button));
      ASSERT_NE(button, nullptr);
      ASSERT_TRUE(screen::PumpUntil([button] { return button->isVisible(); }));
      if (!step.ChoosesArchive) {
        auto* sets = window.findChild<QComboBox*>(QStringLiteral("ComboBox2"));
        ASSERT_NE(sets, nullptr);
        const int set = sets->findText(QStringLiteral("Fremd"), Qt::MatchStartsWith);
        ASSERT_GE(set, 0) << "the imported record set is not offered";
        sets->setCurrentIndex(set);
      }
      ASSERT_TRUE(screen::WaitForRepaint(&window));
      screen::UserClick(button);
      window.reject();
    });
    QAction* command = form.Command(QStringLiteral("Datensatzexportieren1"));
    ASSERT_NE(command, nullptr);
    command->trigger();
    ASSERT_TRUE(opened);
    EXPECT_GT(results.size(), before) << "no result came up";
  }
  EXPECT_TRUE(findings.isEmpty()) << findings.join(QStringLiteral("\n")).toStdString() << "\nresults:\n"
                                  << results.join(QStringLiteral("\n")).toStdString();
  session_->Finish();
}

}  // namespace
