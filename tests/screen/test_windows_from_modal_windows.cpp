// Windows opened from a modal window, as a user meets them: each one takes a
// key and a click as soon as it is on the screen, closes by the window
// manager's close, and the modal window it came from takes a key and a
// click again afterwards. A window the modal one blocks would ignore all of
// it (the X server's events for a blocked window are dropped).

#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"

#include "analysis/pointeditor/online_point_commands.h"
#include "analysis/pointeditor/point_editor_layout.h"
#include "analysis/pointeditor/point_editor_window.h"
#include "analysis/pointeditor/point_table_model.h"
#include "analysis/profiletools/smoothing_editor_window.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/mapview/form_gps_view.h"
#include "model/advisor_box.h"
#include "model/command_state.h"
#include "model/elevation_lookup.h"
#include "model/elevation_settings.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"
#include "platform/print_service.h"
#include "render/render_context.h"
#include "render/track_painter.h"
#include "support/empty_recording_test.h"
#include "support/fake_main_window.h"
#include "support/record_set_fixture.h"
#include "support/temporary_home.h"
#include "tourdb/browser/extended_search_dialog.h"
#include "tourdb/frame/progress_window.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/pictures/map_viewer.h"
#include "tourdb/reports/report_preview.h"
#include "ui/advisor/advisor_window.h"
#include "ui/settings/form_pages_dlg.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineView>

#include <functional>
#include <string>
#include <vector>

namespace {

using screen::Exposed;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;
using screen::WindowManagerClose;

// Counts the key presses and mouse presses that reach a widget of one
// window, as Qt hands them on after the window system.
class InputCounter : public QObject {
 public:
  explicit InputCounter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~InputCounter() override { qApp->removeEventFilter(this); }
  bool KeyTaken() const { return keys_ > 0; }
  bool ClickTaken() const { return clicks_ > 0; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) && watched->isWidgetType() &&
        window_ && static_cast<QWidget*>(watched)->window() == window_) {
      if (event->type() == QEvent::KeyPress)
        ++keys_;
      else
        ++clicks_;
    }
    return false;
  }

 private:
  QPointer<QWidget> window_;
  int keys_ = 0;
  int clicks_ = 0;
};

// A label of the window: a spot a click reaches without setting anything
// off.
QWidget* QuietSpot(QWidget* window) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->isVisible() && label->width() > 4 && label->height() > 4 && label->pixmap().isNull() &&
        window->rect().contains(QRect(label->mapTo(window, QPoint()), label->size())))
      return label;
  return window;
}

// A key and a click sent to a window as a user's, and whether both reached
// it.
class InputProbe {
 public:
  void KeyAndClick(QWidget* target) {
    counter_ = std::make_unique<InputCounter>(target);
    UserKey(target, Qt::Key_Shift);
    UserClick(QuietSpot(target));
  }
  bool Taken() const { return counter_ && counter_->KeyTaken() && counter_->ClickTaken(); }

 private:
  std::unique_ptr<InputCounter> counter_;
};

// The system's printers: one named as the default, or none at all (the
// reports open their preview all the same).
class DefaultPrinter : public PrintService {
 public:
  DefaultPrinter() : printer_(QPrinter::HighResolution) { SetPrintService(this); }
  ~DefaultPrinter() override { SetPrintService(nullptr); }
  QPrinter& Printer() override { return printer_; }
  bool HasDefaultPrinter() override { return hasDefault; }
  bool hasDefault = true;
  bool ExecPrintDialog(QPrinter&) override { return false; }
  bool ExecPageSetupDialog(QPrinter&) override { return false; }
  std::unique_ptr<PrintProgress> OpenProgress(const QString&) override { return nullptr; }

 private:
  QPrinter printer_;
};

// One way from a modal window to another window.
struct FromModalCase {
  const char* Name;
  const char* Command;  // how the tour database window is opened
  const char* Button;   // the button in it that opens the window
  std::function<QWidget*()> Opened;
  std::function<void()> Prepare = {};  // what the way needs beyond the tours
  bool Printer = true;                 // the system names a default printer
  const char* CloseButton = nullptr;   // the opened window's own button that closes it, if it has one
};

// How the user closes the opened window.
enum class CloseWay { WindowManager, OwnButton, Escape };

struct FromModalRun {
  FromModalCase Way;
  CloseWay Close;
};

// The loaded recording has a map picture, and the main window offers its map.
void MapOfTheLoadedTour() {
  Options.RecordingLoaded = true;
  ASSERT_TRUE(QDir().mkpath(Options.MapPictureFolder));
  QImage map(600, 450, QImage::Format_RGB32);
  map.fill(Qt::white);
  QPainter(&map).fillRect(100, 100, 200, 150, Qt::darkGreen);
  const QString stem = QFileInfo(Options.ProfileFileName).completeBaseName();
  ASSERT_TRUE(map.save(Options.MapPictureFolder + QStringLiteral("M") + stem + QStringLiteral(".jpg"), "JPG", 95));
  SetMainWindowCommandQuery([](const QString& name) { return name == QLatin1String("Karte1"); });
}

QWidget* ShownPreview() { return TFormQRPrev::Instance(); }

const FromModalCase kCases[] = {
    {"report of the totals", "Gesamtdaten1Click", "BitBtn22", ShownPreview, {}, true, "BitBtn3"},
    {"report of the log", "Logview1Click", "BitBtn23", ShownPreview, {}, true, "BitBtn3"},
    {"report of the year", "Jahresbilanz1Click", "FlatButton6", ShownPreview, {}, true, "BitBtn3"},
    {"report of the year without a printer", "Jahresbilanz1Click", "FlatButton6", ShownPreview, {}, false, "BitBtn3"},
    {"report of the totals without a printer", "Gesamtdaten1Click", "BitBtn22", ShownPreview, {}, false, "BitBtn3"},
    {"extended search of the tour browser",
     "TourenBrowser1Click",
     "BBEWS",
     [] { return static_cast<QWidget*>(ShownWindow<TFormEWSuche>()); },
     {},
     true,
     "Button2"},
    // The viewer has no button that closes it.
    {"viewer of the map picture", "Karte1Click", "Speedbutton1",
     [] { return static_cast<QWidget*>(ShownWindow<TFormBildviewer>()); }, MapOfTheLoadedTour},
};

// A test's name: the way's words and the close's, in camel case.
std::string RunName(const char* way, CloseWay close) {
  const std::string words = std::string(way) + (close == CloseWay::WindowManager ? " closed by the window manager"
                                                : close == CloseWay::OwnButton   ? " closed by its button"
                                                                                 : " closed by escape");
  std::string name;
  bool upper = true;
  for (const char c : words) {
    if (c == ' ') {
      upper = true;
      continue;
    }
    name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
    upper = false;
  }
  return name;
}

// Each way, its window closed by the window manager, by Escape and by its
// own button where it has one.
std::vector<FromModalRun> AllRuns() {
  std::vector<FromModalRun> runs;
  for (const FromModalCase& way : kCases)
    for (CloseWay close : {CloseWay::WindowManager, CloseWay::OwnButton, CloseWay::Escape})
      if (close != CloseWay::OwnButton || way.CloseButton) runs.push_back({way, close});
  return runs;
}

class WindowsFromModalWindowsTest : public RecordSetFixture, public ::testing::WithParamInterface<FromModalRun> {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    RecordSetFixture::SetUp();
    printer_.hasDefault = GetParam().Way.Printer;
    Options.ProfileFolder = dir.path() + QStringLiteral("/profiles/");
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    InstallProgramWindows();
    WriteSet({Tour("A.kvq", 10.0, "01:00:00"), Tour("B.kvq", 20.0, "02:00:00")});
    WriteIndex({"Touren.dat"});
  }
  void TearDown() override {
    SetMainWindowCommandQuery(nullptr);
    for (TourDbPage page : AllTourDbPages()) TFormTourenDaten::SetPageFactory(page, nullptr);
    SetWindowFactory(nullptr);
    SetTourDbSettingsMaker(nullptr);
    RecordSetFixture::TearDown();
  }
  DefaultPrinter printer_;
};

TEST_P(WindowsFromModalWindowsTest, TheWindowIsUsableAtOnceAndTheModalOneAfterIt) {
  const FromModalCase& way = GetParam().Way;
  const CloseWay close = GetParam().Close;
  if (way.Prepare) way.Prepare();
  TFormTourenDaten window;
  const auto opening = OpeningForCommand(QString::fromLatin1(way.Command), true);
  ASSERT_TRUE(opening.has_value()) << way.Command;
  window.ApplyOpening(*opening);
  QPushButton* button = nullptr;
  QPointer<QWidget> opened;
  InputProbe probe;
  auto takeKeyAndClick = [&probe](QWidget* target) { probe.KeyAndClick(target); };
  auto taken = [&probe] { return probe.Taken(); };

  UserSteps steps;
  steps
      .Then(
          "the modal window on the screen with its button",
          [&] {
            button = window.findChild<QPushButton*>(QString::fromLatin1(way.Button));
            return Exposed(&window) && button && button->isVisible() && button->isEnabled();
          },
          [&] { UserClick(button); })
      .Then(
          "the window opened from it on the screen",
          [&] {
            opened = way.Opened();
            return opened && opened != &window && Exposed(opened);
          },
          [&] { takeKeyAndClick(opened); })
      .Then("a key and a click taken by the opened window", taken,
            [&] {
              switch (close) {
                case CloseWay::WindowManager:
                  WindowManagerClose(opened);
                  break;
                case CloseWay::OwnButton:
                  if (auto* own = opened->findChild<QPushButton*>(QString::fromLatin1(way.CloseButton))) UserClick(own);
                  break;
                case CloseWay::Escape:
                  UserKey(opened, Qt::Key_Escape);
                  break;
              }
            })
      .Then(
          "the opened window closed", [&] { return !opened || !opened->isVisible(); },
          [&] { takeKeyAndClick(&window); })
      .Then("a key and a click taken by the modal window again", taken, [&] { WindowManagerClose(&window); })
      .Then("the modal window closed by the window manager", [&] { return !window.isVisible(); });
  steps.Start();
  window.ShowModal();
  steps.Run();
  EXPECT_TRUE(steps.Done()) << way.Name << ": waited in vain for: " << steps.Pending();
}

INSTANTIATE_TEST_SUITE_P(Census, WindowsFromModalWindowsTest, ::testing::ValuesIn(AllRuns()),
                         [](const ::testing::TestParamInfo<FromModalRun>& info) {
                           return RunName(info.param.Way.Name, info.param.Close);
                         });

}  // namespace

// ---- The first-steps assistant's import lesson ---------------------------

namespace {

// The program as a new user meets it, with its own boxes and file dialogs.
class FirstStepsLessonOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void SetUp() override {
    InstallProgramWindows();
    screen::ProgramOnScreenTest::SetUp();
    SetDialogService(WidgetDialogService());
    // The smoothing editor opens after a GPS import, without the hint
    // about it first.
    Options.AltitudeOptions |= 0x02;
    Options.HintFlags &= quint8(~0x04);
    // The map view opens with the web map, as it does at a first start.
    Options.MapPageFirst = true;
    // A weight is given: closing the settings asks nothing about it.
    Options.TotalWeight = 80;
  }
  void TearDown() override {
    // The program ends with the test's boxes, whatever a test showed.
    SetDialogService(&dialogs_);
    screen::ProgramOnScreenTest::TearDown();
    SetWindowFactory(nullptr);
  }
};

// The first steps of opening the assistant as a user does: its menu in the
// main window's menu bar, then its command. False where the menu has none.
bool OpenAssistantByMouse(UserSteps& steps, TFormTrailvex& form) {
  QAction* command = form.Command(QStringLiteral("mnuAssistenten"));
  QMenu* menu = command ? screen::MenuOf(form, command) : nullptr;
  if (!menu) return false;
  QMenuBar* bar = form.menuBar();
  steps
      .Then(
          "open the menu of the assistant", [] { return true; },
          [bar, menu] { UserClick(bar, Qt::LeftButton, bar->actionGeometry(menu->menuAction()).center()); })
      .Then(
          "click the assistant's command", [menu] { return menu->isVisible() && Exposed(menu); },
          [menu, command] { UserClick(menu, Qt::LeftButton, menu->actionGeometry(command).center()); });
  return true;
}

QPushButton* ButtonCaptioned(QWidget* window, const QString& caption) {
  if (!window) return nullptr;
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (button->text() == caption && button->isVisible()) return button;
  return nullptr;
}

// The map view on the screen with its web map in: the map's own widget
// (the view's focus proxy) is there, and with it the view's native window
// made anew for the way the map draws.
bool WebMapIn(QWidget* view) {
  auto* web = view ? view->findChild<QWebEngineView*>() : nullptr;
  return view && Exposed(view) && web && web->isVisible() && web->focusProxy() && web->focusProxy()->isVisible();
}

// A click on a radio button's mark (its middle may lie beyond its caption,
// where a click does nothing).
void ClickRadioButton(QRadioButton* button) {
  UserClick(button, Qt::LeftButton, QPoint(button->fontMetrics().height() / 2 + 2, button->height() / 2));
}

// Types the text into the window the widget lies in, key by key.
void UserTypes(QWidget* widget, const QString& text) {
  for (const QChar c : text) QTest::keyClick(widget->window()->windowHandle(), c.toLatin1());
}

}  // namespace

// "&Erste Schritte Assistent...", the lesson "Import & Datenbankübernahme",
// a GPX chosen in the file dialog, the smoothing editor left by "Ab&bruch":
// the map view opens with the track over the assistant and takes a key and
// a click, closes by its "&Abbruch", and the assistant ends the lesson and
// closes by its own buttons. The recording read stays loaded.
TEST_F(FirstStepsLessonOnScreenTest, TheImportLessonEndsByMouseAndTheMapViewTakesInput) {
  TFormTrailvex& form = ActiveForm();
  const QString gpx = TestSourceDir() + QStringLiteral("/samples/") + QLatin1String(kAdvisorGpsSample);
  ASSERT_TRUE(QFileInfo(gpx).isFile()) << gpx.toStdString();

  QPointer<TFAdvisor> assistant;
  QPointer<QFileDialog> files;
  QPointer<TFormGPSRo> chooser;
  QPointer<TFASmooth> smoothing;
  QPointer<TFormGPSV> view;
  QPointer<TFormTourenDaten> database;
  QPointer<TAssi> advice;
  bool viewWasModal = false;
  InputProbe probe;
  auto takeKeyAndClick = [&probe](QWidget* target) { probe.KeyAndClick(target); };
  auto taken = [&probe] { return probe.Taken(); };

  UserSteps steps;
  ASSERT_TRUE(OpenAssistantByMouse(steps, form));
  steps
      .Then(
          "the assistant on the screen",
          [&] {
            assistant = ShownWindow<TFAdvisor>();
            return assistant && Exposed(assistant) && assistant->RadioButton4->isVisible();
          },
          [&] { ClickRadioButton(assistant->RadioButton4); })
      .Then(
          "the import lesson chosen", [&] { return assistant->RadioButton4->isChecked(); },
          [&] { UserClick(assistant->btnWeiter); })
      .Then(
          "the lesson's page with its \">> &Weiter\"",
          [&] {
            return assistant->CurrentStage() == TFAdvisor::Stage::Page && assistant->btnWeiter->isVisible() &&
                   assistant->btnWeiter->isEnabled();
          },
          [&] { UserClick(assistant->btnWeiter); })
      .Then(
          "the file dialog",
          [&] {
            files = ShownWindow<QFileDialog>();
            return files && Exposed(files) && files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          },
          [&] {
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            UserClick(name);
            UserKey(name, Qt::Key_A, Qt::ControlModifier);
            UserTypes(name, gpx);
          })
      .Then(
          "the GPX named in the file dialog",
          [&] { return files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text() == gpx; },
          [&] { UserKey(files, Qt::Key_Return); })
      .Then(
          "the track chooser with its \"&Importieren\"",
          [&] {
            chooser = ShownWindow<TFormGPSRo>();
            return chooser && Exposed(chooser) && ButtonCaptioned(chooser, QStringLiteral("&Importieren"));
          },
          [&] { UserClick(ButtonCaptioned(chooser, QStringLiteral("&Importieren"))); })
      .Then(
          "the smoothing editor",
          [&] {
            smoothing = ShownWindow<TFASmooth>();
            return smoothing && Exposed(smoothing);
          },
          [&] { UserClick(smoothing->MyBitBtn4); })
      .Then(
          "the map view with the web map",
          [&] {
            view = ShownWindow<TFormGPSV>();
            return WebMapIn(view);
          },
          [&] {
            // The user works in the map view now: it is the modal window.
            viewWasModal = QApplication::activeModalWidget() == view.data();
            takeKeyAndClick(view);
          })
      .Then("a key and a click taken by the map view", taken,
            [&] { UserClick(ButtonCaptioned(view, QStringLiteral("&Abbruch"))); })
      .Then(
          "the map view closed by its \"&Abbruch\"", [&] { return !view || !view->isVisible(); },
          [&] { takeKeyAndClick(assistant); })
      .Then(
          "a key and a click taken by the assistant, on the lesson's page of the take-over",
          [&] {
            return taken() && assistant->CurrentStage() == TFAdvisor::Stage::Page && assistant->CurrentPage == 4 &&
                   assistant->btnWeiter->isVisible();
          },
          [&] { UserClick(assistant->btnWeiter); })
      .Then(
          "the tour database with its take-over button",
          [&] {
            database = ShownWindow<TFormTourenDaten>();
            auto* takeOver = database ? database->findChild<QPushButton*>(QStringLiteral("BUebernehm")) : nullptr;
            return database && Exposed(database) && takeOver && takeOver->isVisible();
          },
          [&] { UserClick(database->findChild<QPushButton*>(QStringLiteral("BUebernehm"))); })
      // A new user has no record set yet: the advisor offers to make one.
      .Then(
          "the advisor's question for a record set",
          [&] {
            advice = ShownWindow<TAssi>();
            return advice && Exposed(advice) && advice->Button2->isVisible();
          },
          [&] { UserClick(advice->Button2); })
      .Then(
          "the advisor answered \"&Nein\"", [&] { return !advice || !advice->isVisible(); },
          [&] { takeKeyAndClick(database); })
      .Then("a key and a click taken by the tour database", taken,
            [&] { UserClick(database->findChild<QPushButton*>(QStringLiteral("BitBtn2"))); })
      .Then(
          "the lesson ended with \"Fertig!\"",
          [&] {
            return (!database || !database->isVisible()) && assistant->CurrentStage() == TFAdvisor::Stage::Done &&
                   assistant->rtfACK->isVisible();
          },
          [&] { UserClick(assistant->btnAbort); })
      .Then(
          "back to the lessons", [&] { return assistant->CurrentStage() == TFAdvisor::Stage::Selection; },
          [&] { UserClick(assistant->btnAbort); })
      .Then(
          "the assistant closed", [&] { return !assistant || !assistant->isVisible(); },
          [&] { takeKeyAndClick(&form); })
      .Then("a key and a click taken by the main window", taken);
  EXPECT_TRUE(steps.Run()) << "waited in vain for: " << steps.Pending();
  EXPECT_TRUE(viewWasModal);
  // The recording read in the lesson is the program's.
  EXPECT_TRUE(form.windowTitle().contains(QStringLiteral("Frankenstein"), Qt::CaseInsensitive))
      << form.windowTitle().toStdString();
}

// ---- The assistant's other lessons ---------------------------------------

namespace {

// A lesson whose ">> &Weiter" opens a program window from the assistant.
struct LessonOpening {
  const char* Name;
  const char* Task;  // the assistant's choice of the lesson
  std::function<QWidget*()> Opened;
  const char* CloseButton = nullptr;  // the window's own button that closes it, if it has one
  bool EscapeCloses = true;
};

struct LessonRun {
  LessonOpening Lesson;
  CloseWay Close;
};

const LessonOpening kLessons[] = {
    {"folder settings", "RadioButton1", [] { return static_cast<QWidget*>(ShownWindow<TFormPagesDlg>()); }, "BitBtn2"},
    // The totals page has no button that closes the window, and Escape
    // acts on the browser page only.
    {"new record set", "RadioButton2", [] { return static_cast<QWidget*>(ShownWindow<TFormTourenDaten>()); }, nullptr,
     false},
};

std::vector<LessonRun> AllLessonRuns() {
  std::vector<LessonRun> runs;
  for (const LessonOpening& lesson : kLessons)
    for (CloseWay close : {CloseWay::WindowManager, CloseWay::OwnButton, CloseWay::Escape})
      if ((close != CloseWay::OwnButton || lesson.CloseButton) && (close != CloseWay::Escape || lesson.EscapeCloses))
        runs.push_back({lesson, close});
  return runs;
}

class AssistantLessonsOnScreenTest : public FirstStepsLessonOnScreenTest,
                                     public ::testing::WithParamInterface<LessonRun> {};

}  // namespace

// The lesson's window opens from the assistant, takes a key and a click,
// closes as the user closes it, and the assistant ends the lesson and takes
// a key and a click again.
TEST_P(AssistantLessonsOnScreenTest, TheLessonsWindowTakesInputAndTheLessonEnds) {
  const LessonOpening& lesson = GetParam().Lesson;
  const CloseWay close = GetParam().Close;
  TFormTrailvex& form = ActiveForm();
  QPointer<TFAdvisor> assistant;
  QPointer<QWidget> opened;
  QRadioButton* task = nullptr;
  InputProbe probe;
  auto takeKeyAndClick = [&probe](QWidget* target) { probe.KeyAndClick(target); };
  auto taken = [&probe] { return probe.Taken(); };

  UserSteps steps;
  ASSERT_TRUE(OpenAssistantByMouse(steps, form));
  steps
      .Then(
          "the assistant with the lesson",
          [&] {
            assistant = ShownWindow<TFAdvisor>();
            task = assistant ? assistant->findChild<QRadioButton*>(QString::fromLatin1(lesson.Task)) : nullptr;
            return assistant && Exposed(assistant) && task && task->isVisible();
          },
          [&] { ClickRadioButton(task); })
      .Then(
          "the lesson chosen", [&] { return task->isChecked(); }, [&] { UserClick(assistant->btnWeiter); })
      .Then(
          "the lesson's page with its \">> &Weiter\"",
          [&] { return assistant->CurrentStage() == TFAdvisor::Stage::Page && assistant->btnWeiter->isVisible(); },
          [&] { UserClick(assistant->btnWeiter); })
      .Then(
          "the lesson's window",
          [&] {
            opened = lesson.Opened();
            return opened && Exposed(opened);
          },
          [&] { takeKeyAndClick(opened); })
      .Then("a key and a click taken by the lesson's window", taken,
            [&] {
              switch (close) {
                case CloseWay::WindowManager:
                  WindowManagerClose(opened);
                  break;
                case CloseWay::OwnButton:
                  UserClick(opened->findChild<QPushButton*>(QString::fromLatin1(lesson.CloseButton)));
                  break;
                case CloseWay::Escape:
                  UserKey(opened, Qt::Key_Escape);
                  break;
              }
            })
      .Then(
          "the lesson ended with \"Fertig!\"",
          [&] {
            return (!opened || !opened->isVisible()) && assistant->CurrentStage() == TFAdvisor::Stage::Done &&
                   assistant->rtfACK->isVisible();
          },
          [&] { takeKeyAndClick(assistant); })
      .Then("a key and a click taken by the assistant", taken, [&] { UserClick(assistant->btnAbort); })
      .Then(
          "back to the lessons", [&] { return assistant->CurrentStage() == TFAdvisor::Stage::Selection; },
          [&] { UserKey(assistant, Qt::Key_Escape); })
      .Then("the assistant closed by Escape", [&] { return !assistant || !assistant->isVisible(); });
  EXPECT_TRUE(steps.Run()) << lesson.Name << ": waited in vain for: " << steps.Pending();
}

INSTANTIATE_TEST_SUITE_P(Lessons, AssistantLessonsOnScreenTest, ::testing::ValuesIn(AllLessonRuns()),
                         [](const ::testing::TestParamInfo<LessonRun>& info) {
                           return RunName(info.param.Lesson.Name, info.param.Close);
                         });

// ---- The point editor closed in its states -------------------------------

namespace {

// The state the point editor is in when the user closes it.
enum class EditorState {
  Plain,
  Compact,            // "&Jump" made it the narrow strip (Escape leaves that mode first)
  UnderTheMapView,    // the map view was opened from inside it
  RefusedTakeOver,    // "&Übernehmen" worked once, then refused a km cell reading "s"
  CorrectionStopped,  // Escape stopped the web altitude correction
};

// A web altitude service that answers 333 m for every point, counting the
// questions.
class CountingElevations : public ElevationLookup {
 public:
  int LookupElevation(int, double, double) override {
    ++asked;
    return 333;
  }
  int asked = 0;
};

// The message box shown whose text contains part.
QMessageBox* ShownBoxWith(const QString& part) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible() && box->text().contains(part))
      return box;
  return nullptr;
}

// Answers every refusal of a cell the take-over cannot read by its OK, as a
// user does, and counts them.
class RefusalAnswerer {
 public:
  RefusalAnswerer() {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QMessageBox* box = ShownBoxWith(QStringLiteral("es wurde nichts übernommen"));
      if (!box || !Exposed(box) || box == answered_) return;
      answered_ = box;
      ++count;
      UserClick(box->button(QMessageBox::Ok));
    });
    poll_.start(20);
  }
  int count = 0;

 private:
  QTimer poll_;
  QPointer<QMessageBox> answered_;
};

struct EditorClosing {
  EditorState State;
  CloseWay Close;
};

// A ride of 200 samples with the other windows' services faked, the
// program's own dialogs (the map view opens only with them).
class PointEditorClosingOnScreenTest : public EmptyRecordingTest, public ::testing::WithParamInterface<EditorClosing> {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(home_.isValid());
    Options.BaseFolder = home_.path() + QLatin1Char('/');
    Options.SoundsEnabled = false;
    Options.MapPageFirst = true;
    Options.GpsOptions = 0x10;  // no previews in the editor
    painter_.Context = &context_;
    constexpr int count = 200;
    for (int i = 0; i < count; ++i) {
      const double t = double(i) / (count - 1);
      const float lat = float(48.05 + 0.15 * t);
      const float lon = float(11.35 + 0.45 * t);
      painter_.WidenBox(lat, lon);
      painter_.AddPoint(500, false, lon, lat);
      Recording->Distance[i] = 40.0 * t;
      Recording->Altitude[i] = int(500 + 200 * t);
      Recording->Seconds[i] = 10 * i;
    }
    LastSample = count - 1;
    RecordingInfo->Distance = 40.0;
    Options.RecordingLoaded = true;
    Options.TimeAxis = false;
    Options.ViewStart = 0;
    Options.ViewEnd = 40.0;
    painter_.DrawTrack(600, 450, nullptr, 0);
    SetDialogService(WidgetDialogService());
    // The web altitude correction on a service that always answers, with
    // its pauses between rows.
    for (int i = 0; i < count; ++i) GPSCoordList.Append(48.05 + 0.15 * i / (count - 1), 11.35, 500);
    savedElevation_ = ElevationSettings;
    ElevationSettings.SrtmUrl = QStringLiteral("http://127.0.0.1/");
    ElevationSettings.UserName = QStringLiteral("kunde");
    SetElevationLookup(&elevations_);
    // The program's windows, installed once for the whole run, keep their
    // extensions: this test's stand in for them only while it runs.
    installedExtensions_ = &EditorExtensions();
    SetEditorExtensions(&online_);
  }
  void TearDown() override {
    SetEditorExtensions(installedExtensions_);
    SetElevationLookup(nullptr);
    ElevationSettings = savedElevation_;
    GPSCoordList.Clear();
    SetDialogService(nullptr);
    EmptyRecordingTest::TearDown();
  }

  CountingElevations elevations_;
  OnlinePointCommands online_;
  PointEditorExtensions* installedExtensions_ = nullptr;
  TElevationSettings savedElevation_;

  TemporaryHome home_;
  FakeMainWindow main_;
  RenderContext context_;
  TGPSPaint painter_;
};

const EditorState kEditorStates[] = {EditorState::Plain, EditorState::Compact, EditorState::UnderTheMapView,
                                     EditorState::RefusedTakeOver, EditorState::CorrectionStopped};

// Text typed into a cell of the editor's grid: a click on the cell, then
// the keys (the first opens the cell's editor).
void TypeIntoCell(TFormDatenEingabe& editor, int row, int column, const std::vector<Qt::Key>& keys) {
  const QModelIndex cell = editor.Model->index(row - 1, column);
  editor.Punktelist->scrollTo(cell);
  UserClick(editor.Punktelist->viewport(), Qt::LeftButton, editor.Punktelist->visualRect(cell).center());
  for (Qt::Key key : keys) UserKey(editor.Punktelist, key);
}

// The action of menu with this object name.
QAction* ActionNamed(QMenu* menu, const QString& name) {
  for (QAction* action : menu->actions())
    if (action->objectName() == name) return action;
  return nullptr;
}

std::vector<EditorClosing> AllEditorClosings() {
  std::vector<EditorClosing> runs;
  for (EditorState state : kEditorStates)
    for (CloseWay close : {CloseWay::WindowManager, CloseWay::Escape}) runs.push_back({state, close});
  return runs;
}

}  // namespace

// Closed by the window manager or Escape, the editor either ends its modal
// run or stays on the screen and takes a key and a click; it never leaves
// the screen with its run going on. Under the map view opened from inside
// it, it takes no close at all until the map view is gone.
TEST_P(PointEditorClosingOnScreenTest, TheEditorEndsItsRunOrStaysOnTheScreen) {
  const EditorState state = GetParam().State;
  const CloseWay close = GetParam().Close;
  TFormDatenEingabe editor;
  bool returned = false;
  QPointer<TFormGPSV> view;
  int waited = 0;
  InputProbe probe;
  auto takeKeyAndClick = [&probe](QWidget* target) { probe.KeyAndClick(target); };
  auto taken = [&probe] { return probe.Taken(); };
  auto closeEditor = [&] {
    if (close == CloseWay::WindowManager)
      WindowManagerClose(&editor);
    else
      UserKey(&editor, Qt::Key_Escape);
  };
  // After the refusal the editor never runs the take-over again: a second
  // refusal ends the walk through the steps at once.
  RefusalAnswerer refusals;
  auto refusedAgain = [&] { return refusals.count > 1; };
  // Left the screen only with its run ended; shown, at the size it took
  // (the strip grows back), where a click finds its buttons.
  auto endedOrShown = [&] {
    return returned || refusedAgain() ||
           (editor.isVisible() && Exposed(&editor) && editor.windowHandle()->geometry().size() == editor.size());
  };
  QToolButton* takeOver = editor.findChild<QToolButton*>(QStringLiteral("RxSpeedButton10"));
  ASSERT_NE(takeOver, nullptr);
  TFormBProgress* progress = nullptr;
  const double km = Recording->Distance[1];

  UserSteps steps;
  steps.Then(
      "the editor on the screen", [&] { return Exposed(&editor); },
      [&] {
        switch (state) {
          case EditorState::Plain:
            break;
          case EditorState::Compact:
            UserClick(editor.findChild<QToolButton*>(QStringLiteral("RxSpeedButton7")));
            break;
          case EditorState::UnderTheMapView:
            // As the sketch command opens it while the editor runs.
            ShowGpsView(painter_);
            break;
          case EditorState::RefusedTakeOver:
            TypeIntoCell(editor, 3, ColAltitude, {Qt::Key_7, Qt::Key_7, Qt::Key_7});
            UserClick(takeOver);
            break;
          case EditorState::CorrectionStopped:
            TypeIntoCell(editor, 1, ColAltitude, {});
            UserKey(editor.Punktelist, Qt::Key_F4);
            break;
        }
      });
  switch (state) {
    case EditorState::Plain:
      steps.Then(
          "the editor ready", [] { return true; }, closeEditor);
      break;
    case EditorState::Compact:
      steps.Then(
          "the editor as a strip", [&] { return editor.Layout().Compact; }, closeEditor);
      break;
    case EditorState::UnderTheMapView:
      steps
          .Then(
              "the map view with the web map over the editor",
              [&] {
                view = ShownWindow<TFormGPSV>();
                return WebMapIn(view);
              },
              closeEditor)
          .Then(
              "the editor still on the screen a while after", [&] { return ++waited > 25; },
              [&] {
                EXPECT_TRUE(editor.isVisible()) << "the editor left the screen under the map view";
                EXPECT_FALSE(returned);
                UserClick(ButtonCaptioned(view, QStringLiteral("&Abbruch")));
              })
          .Then(
              "the map view closed", [&] { return !view || !view->isVisible(); }, closeEditor);
      break;
    case EditorState::RefusedTakeOver:
      steps
          .Then(
              "the altitude taken over", [] { return Recording->Altitude[2] == 777; },
              [&] {
                TypeIntoCell(editor, 2, ColKm, {Qt::Key_S});
                UserClick(takeOver);
              })
          .Then(
              "the refusal answered",
              [&] { return refusals.count == 1 && !ShownBoxWith(QStringLiteral("es wurde nichts übernommen")); },
              closeEditor);
      break;
    case EditorState::CorrectionStopped:
      steps
          .Then(
              "the cell's menu", [&] { return editor.PopupMenu1->isVisible() && Exposed(editor.PopupMenu1); },
              [&] {
                UserClick(editor.PopupMenu1, Qt::LeftButton,
                          editor.PopupMenu1->actionGeometry(editor.PopupMenu4->menuAction()).center());
              })
          .Then(
              "the altitude services", [&] { return editor.PopupMenu4->isVisible() && Exposed(editor.PopupMenu4); },
              [&] {
                // With Shift every row is looked up, not only those at 0 m.
                UserClick(editor.PopupMenu4, Qt::LeftButton,
                          editor.PopupMenu4
                              ->actionGeometry(ActionNamed(editor.PopupMenu4, QStringLiteral("GeoNamesElevation1")))
                              .center(),
                          Qt::ShiftModifier);
              })
          .Then(
              "the question whether the service may be used",
              [] {
                QMessageBox* box = ShownBoxWith(QStringLiteral("Webservice"));
                return box && Exposed(box);
              },
              [] { UserClick(ShownBoxWith(QStringLiteral("Webservice"))->button(QMessageBox::Yes)); })
          .Then(
              "the correction under way",
              [&] {
                progress = ShownWindow<TFormBProgress>();
                return progress && Exposed(progress) && elevations_.asked >= 2;
              },
              [&] {
                // To the window on top that takes keys: the progress window
                // when it runs modal, else the editor.
                QWidget* modal = QApplication::activeModalWidget();
                UserKey(modal ? modal : &editor, Qt::Key_Escape);
              })
          .Then(
              "the correction stopped", [&] { return !ShownWindow<TFormBProgress>() && Exposed(&editor); },
              [&] {
                EXPECT_LT(elevations_.asked, 40) << "Escape did not stop the correction";
                closeEditor();
              });
      break;
  }
  steps
      .Then("the editor ended its run or is on the screen", endedOrShown,
            [&] {
              if (!returned && !refusedAgain()) takeKeyAndClick(&editor);
            })
      .Then(
          "a key and a click taken by the editor, or its run ended",
          [&] { return returned || refusedAgain() || taken(); },
          [&] {
            // The strip shows no "&Abbruch": "&Jump" brings the editor back.
            if (!returned && editor.Layout().Compact)
              UserClick(editor.findChild<QToolButton*>(QStringLiteral("RxSpeedButton7")));
          })
      .Then(
          "the editor back from the strip, or its run ended",
          [&] { return returned || refusedAgain() || (!editor.Layout().Compact && endedOrShown()); },
          [&] {
            if (!returned && !refusedAgain()) UserClick(editor.BitBtn2);
          })
      .Then(
          "the editor's run ended", [&] { return returned || refusedAgain(); },
          [&] {
            // The editor that kept running its take-over is ended here, so
            // that the test goes on to tell it.
            if (!returned) editor.done(TFormDatenEingabe::ResultCancel);
          });
  // A run that never ends is ended with the steps given up.
  steps.OnGiveUp([&] {
    if (!returned) editor.done(TFormDatenEingabe::ResultCancel);
  });
  steps.Start();
  editor.ShowModal();
  returned = true;
  EXPECT_TRUE(editor.isHidden() || !editor.isVisible());
  EXPECT_TRUE(steps.Run()) << "waited in vain for: " << steps.Pending();
  if (state == EditorState::RefusedTakeOver) {
    // Ended as the take-over that worked left the recording, the refused
    // cell not read, and the refusal shown once.
    EXPECT_EQ(refusals.count, 1) << "the editor ran its take-over again";
    EXPECT_EQ(editor.result(), TFormDatenEingabe::ResultOk);
    EXPECT_EQ(Recording->Altitude[2], 777);
    EXPECT_EQ(Recording->Distance[1], km);
  }
  if (state == EditorState::CorrectionStopped) {
    EXPECT_GE(elevations_.asked, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(States, PointEditorClosingOnScreenTest, ::testing::ValuesIn(AllEditorClosings()),
                         [](const ::testing::TestParamInfo<EditorClosing>& info) {
                           const char* state = "";
                           switch (info.param.State) {
                             case EditorState::Plain:
                               state = "plain editor";
                               break;
                             case EditorState::Compact:
                               state = "editor as a strip";
                               break;
                             case EditorState::UnderTheMapView:
                               state = "editor under the map view";
                               break;
                             case EditorState::RefusedTakeOver:
                               state = "editor after a refused take over";
                               break;
                             case EditorState::CorrectionStopped:
                               state = "editor after a stopped altitude correction";
                               break;
                           }
                           return RunName(state, info.param.Close);
                         });
