// Windows opened from a modal window, as a user meets them: each one takes a
// key and a click as soon as it is on the screen, closes by the window
// manager's close, and the modal window it came from takes a key and a
// click again afterwards. A window the modal one blocks would ignore all of
// it (the X server's events for a blocked window are dropped).

#include "screen_test.h"
#include "user_steps.h"

#include "mainwindow/frame/program_windows.h"
#include "model/command_state.h"
#include "platform/print_service.h"
#include "support/record_set_fixture.h"
#include "tourdb/browser/extended_search_dialog.h"
#include "tourdb/frame/tour_database_state.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/pictures/map_viewer.h"
#include "tourdb/reports/report_preview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>

#include <functional>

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
    if (label->isVisible() && label->width() > 4 && label->height() > 4 && label->pixmap().isNull()) return label;
  return window;
}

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
    {"report of the totals", "Gesamtdaten1Click", "BitBtn22", ShownPreview},
    {"report of the log", "Logview1Click", "BitBtn23", ShownPreview},
    {"report of the year", "Jahresbilanz1Click", "FlatButton6", ShownPreview},
    {"report of the year without a printer", "Jahresbilanz1Click", "FlatButton6", ShownPreview, {}, false},
    {"report of the totals without a printer", "Gesamtdaten1Click", "BitBtn22", ShownPreview, {}, false},
    {"extended search of the tour browser", "TourenBrowser1Click", "BBEWS",
     [] { return static_cast<QWidget*>(ShownWindow<TFormEWSuche>()); }},
    {"viewer of the map picture", "Karte1Click", "Speedbutton1",
     [] { return static_cast<QWidget*>(ShownWindow<TFormBildviewer>()); }, MapOfTheLoadedTour},
};

class WindowsFromModalWindowsTest : public RecordSetFixture, public ::testing::WithParamInterface<FromModalCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    RecordSetFixture::SetUp();
    printer_.hasDefault = GetParam().Printer;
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
  const FromModalCase& way = GetParam();
  if (way.Prepare) way.Prepare();
  TFormTourenDaten window;
  const auto opening = OpeningForCommand(QString::fromLatin1(way.Command), true);
  ASSERT_TRUE(opening.has_value()) << way.Command;
  window.ApplyOpening(*opening);
  QPushButton* button = nullptr;
  QPointer<QWidget> opened;
  std::unique_ptr<InputCounter> counter;
  auto takeKeyAndClick = [&](QWidget* target) {
    counter = std::make_unique<InputCounter>(target);
    UserKey(target, Qt::Key_Shift);
    UserClick(QuietSpot(target));
  };
  auto taken = [&] { return counter && counter->KeyTaken() && counter->ClickTaken(); };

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
      .Then("a key and a click taken by the opened window", taken, [&] { WindowManagerClose(opened); })
      .Then(
          "the opened window closed by the window manager", [&] { return !opened || !opened->isVisible(); },
          [&] { takeKeyAndClick(&window); })
      .Then("a key and a click taken by the modal window again", taken, [&] { WindowManagerClose(&window); })
      .Then("the modal window closed by the window manager", [&] { return !window.isVisible(); });
  steps.Start();
  window.ShowModal();
  steps.Run();
  EXPECT_TRUE(steps.Done()) << way.Name << ": waited in vain for: " << steps.Pending();
}

INSTANTIATE_TEST_SUITE_P(Census, WindowsFromModalWindowsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FromModalCase>& info) {
                           std::string name;
                           bool upper = true;
                           for (const char* c = info.param.Name; *c; ++c) {
                             if (*c == ' ') {
                               upper = true;
                               continue;
                             }
                             name += upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
                             upper = false;
                           }
                           return name;
                         });

}  // namespace
