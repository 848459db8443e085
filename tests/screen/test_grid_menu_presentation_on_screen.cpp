// What the main window's smaller pieces show on the screen: the device
// parameters of the HAC raw-data window whole in their grid, the line above
// the snapshot jumps in "&Grafik" coming and going with them, and a playlist
// that Escape ends at once, without loading another tour, leaving the status
// bar as wide as it was.

#include "menu_lines.h"
#include "presentation_stage.h"
#include "program_on_screen.h"
#include "screen_test.h"
#include "user_steps.h"

#include "formats/memory_image_fixtures.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/fullscreen_window.h"
#include "mainwindow/presentation/playlist_files.h"
#include "mainwindow/presentation/presentation.h"
#include "mainwindow/rawdata/form_hac_ro.h"
#include "mainwindow/rawdata/raw_data_commands.h"
#include "render/background_preparation.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QThread>
#include <QTreeWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using screen::Exposed;
using screen::ShownPixels;
using screen::UserClick;
using screen::UserSteps;

// ---- Reading text on the screen -----------------------------------------------------------

// The width of the ink in the picture: from its leftmost to its rightmost
// column with a pixel clearly unlike the background; 0 without ink.
int InkWidth(const QImage& image) {
  const QRgb face = screen::CommonestColour(image);
  int left = -1;
  int right = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) {
      if (screen::ColourDistance(image.pixel(x, y), face) > 240) {
        if (left < 0) left = x;
        right = x;
        break;
      }
    }
  return left < 0 ? 0 : right - left + 1;
}

// The ink width of the text written whole in the font.
int WholeTextInk(const QString& text, const QFont& font) {
  const QFontMetrics metrics(font);
  QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(10, 2 + metrics.ascent()), text);
  painter.end();
  return InkWidth(image);
}

// ---- A key from the keyboard --------------------------------------------------------------

// The key code the X server gives the key symbol (0 when none).
xcb_keycode_t KeyCodeOf(xcb_connection_t* connection, xcb_keysym_t symbol) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(count)), nullptr);
  if (!map) return 0;
  const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
  xcb_keycode_t code = 0;
  for (int k = 0; k < count && !code; ++k)
    for (int j = 0; j < map->keysyms_per_keycode && !code; ++j)
      if (symbols[k * map->keysyms_per_keycode + j] == symbol) code = xcb_keycode_t(setup->min_keycode + k);
  free(map);
  return code;
}

// A key pressed and released on the keyboard: the X server hands it to the
// window that has the input focus, and the program reads it whenever it
// next lets messages through. Returns once the key waits for the program,
// so that a key pressed while the program is busy stays in its queue.
bool KeyboardKey(xcb_keysym_t symbol) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return false;
  xcb_connection_t* connection = x11->connection();
  const xcb_keycode_t code = KeyCodeOf(connection, symbol);
  xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  if (!focus || !code) {
    free(focus);
    return false;
  }
  const xcb_window_t target = focus->focus;
  free(focus);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  for (const uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
    xcb_key_press_event_t event{};
    event.response_type = type;
    event.detail = code;
    event.time = XCB_CURRENT_TIME;
    event.root = root;
    event.event = target;
    event.child = XCB_NONE;
    event.same_screen = 1;
    xcb_send_event(connection, 1, target, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                   reinterpret_cast<const char*>(&event));
  }
  // A round trip: the server has sent the key when the answer comes. The
  // program's reader thread then takes it into its queue.
  free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  QThread::msleep(100);
  return true;
}

constexpr xcb_keysym_t kEscape = 0xff1b;

// ---- The program --------------------------------------------------------------------------

class GridMenuPresentationOnScreenTest : public screen::ProgramOnScreenTest {
 protected:
  void TearDown() override {
    while (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
      QCoreApplication::processEvents();
    }
    screen::ProgramOnScreenTest::TearDown();
  }

  static QString SamplePlaylist() { return screen::SamplePlaylist(); }

  // Every caption the main window gets, however short it stands.
  class Captions : public QObject {
   public:
    explicit Captions(QWidget* window) : window_(window) { window->installEventFilter(this); }
    ~Captions() override { window_->removeEventFilter(this); }
    QStringList Seen;
    bool Named(const char* part) const {
      for (const QString& caption : Seen)
        if (caption.contains(QLatin1String(part), Qt::CaseInsensitive)) return true;
      return false;
    }

   protected:
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::WindowTitleChange) Seen << window_->windowTitle();
      return false;
    }

   private:
    QWidget* window_;
  };

  // "&Abspieldatei ausführen..." with the sample chosen in its dialog.
  UserSteps& StartThePlaylist(UserSteps& steps) {
    TFormTrailvex& form = session_->Form();
    dialogs_.files.enqueue(SamplePlaylist());
    return steps.Then(
        "the main window on the screen", [&form] { return Exposed(&form); },
        [&form] { form.Command(QStringLiteral("TVbertragungBatchmodus1"))->trigger(); });
  }
};

// ---- The HAC window's parameter grid ------------------------------------------------------

// "&Infos" shows the device's parameters: each label and value stands whole
// in its cell, none ends in "…", for a HAC4 and for a HAC4 Pro, whose labels
// are the longest. A tour loaded from the list still closes the window.
TEST_F(GridMenuPresentationOnScreenTest, TheHacInfosGridShowsEveryLabelWhole) {
  using namespace ciclo_fixture;
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  TextImage hac4;
  SetHac4Header(hac4);
  AddTextTour(hac4, TourLayout{.Header = 20});
  BinaryImage pro(2);
  SetProHeader(pro);
  AddBinaryTour(pro, TourLayout{.Header = 20}, 20, true);
  const struct {
    const char* device;
    QByteArray bytes;
    int rows;
  } cases[] = {{"HAC4", hac4.Bytes(), 11}, {"HAC4 Pro", pro.Bytes(), 18}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    const QString raw = home_.path() + QStringLiteral("/Connect.dat");
    ASSERT_TRUE(WriteImage(raw, c.bytes));
    ImportRawDataFile(0, raw);
    TFormHacRo* window = FormHacRo();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Labels[6]->text(), QLatin1String(c.device));
    ASSERT_TRUE(screen::PumpUntil([window] { return window->FlatButton4->isVisible(); }));
    UserClick(window->FlatButton4);
    QTableWidget* grid = window->StringGrid1;
    ASSERT_TRUE(screen::PumpUntil([grid] { return grid->isVisible(); }));
    ASSERT_TRUE(screen::WaitForRepaint(grid));

    // Both columns side by side in the grid's view.
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    int rows = 0;
    for (int row = 0; row < grid->rowCount(); ++row)
      for (int column = 0; column < grid->columnCount(); ++column) {
        const QTableWidgetItem* item = grid->item(row, column);
        if (!item || item->text().isEmpty()) continue;
        rows += column == 0;
        SCOPED_TRACE(item->text().toStdString());
        // The lower rows as the user scrolls to them.
        if (!grid->viewport()->rect().contains(grid->visualItemRect(item))) {
          grid->scrollToItem(item);
          ASSERT_TRUE(screen::WaitForRepaint(grid));
        }
        const QRect cell = grid->visualItemRect(item);
        ASSERT_TRUE(grid->viewport()->rect().contains(cell)) << "the cell lies beyond the grid's view";
        const int shown = InkWidth(ShownPixels(grid->viewport(), cell.adjusted(1, 1, -1, -1)));
        EXPECT_GE(shown, WholeTextInk(item->text(), grid->font()) - 2) << "the text is cut";
      }
    EXPECT_EQ(rows, c.rows);
    if (const char* folder = std::getenv("TRAILVEX_SCREEN_SHOTS"))
      ShownPixels(grid).save(QString::fromLocal8Bit(folder) + QStringLiteral("/hac-infos-%1.png").arg(c.rows));

    // Back to the list; a double click loads its tour and the window goes.
    UserClick(window->FlatButton4);
    QTreeWidget* list = window->ListView1;
    ASSERT_TRUE(screen::PumpUntil([list] { return list->isVisible(); }));
    const QRect first = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(&form, first.center()));
    EXPECT_TRUE(screen::PumpUntil([] { return FormHacRo() == nullptr; })) << "the window stayed after the load";
    if (FormHacRo()) FormHacRo()->close();
    ASSERT_TRUE(screen::PumpUntil([] { return FormHacRo() == nullptr; }));
  }
}

// ---- The line above the snapshot jumps ----------------------------------------------------

// "&Grafik" as the user opens it from the menu bar. The snapshot items
// between "GPS-Trackskizze..." and "Aktualisieren" show only for a tour with
// snapshots; then a line parts "Snapshotmarker" from the two jumps, and it
// goes with them.
TEST_F(GridMenuPresentationOnScreenTest, TheSnapshotJumpsComeWithTheLineAboveThem) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  Playlist sample;
  ASSERT_TRUE(ReadPlaylist(SamplePlaylist(), sample));
  QMenu* graphics = form.Surface(QStringLiteral("Grafik1"));
  ASSERT_NE(graphics, nullptr);
  QAction* trackSketch = form.Command(QStringLiteral("mnuGPSPreview"));
  QAction* marker = form.Command(QStringLiteral("Snapshotmarker2"));
  QAction* previous = form.Command(QStringLiteral("VorhergehendenSnapshotanspringen1"));
  QAction* refresh = form.Command(QStringLiteral("Aktualisieren1"));
  ASSERT_TRUE(trackSketch && marker && previous && refresh);

  const struct {
    const char* tour;
    QString file;  // empty: the tour the program started with
    bool jumps;
    int linesBetween;  // between "GPS-Trackskizze..." and "Aktualisieren"
  } cases[] = {{"tour-sample.hrm", QString(), false, 1},
               {"Frankenstein.kvq", sample.UnpackFolder + QStringLiteral("/Frankenstein.kvq"), true, 3},
               {"tour-sample.hrm", TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm"), false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tour);
    if (!c.file.isEmpty()) {
      dialogs_.files.enqueue(c.file);
      form.Command(QString::fromLatin1(c.jumps ? "DateiLaden1" : "HRMImport1"))->trigger();
      ASSERT_TRUE(Options.ProfileFileName.startsWith(QString::fromLatin1(c.tour).section(u'.', 0, 0)))
          << Options.ProfileFileName.toStdString();
    }
    ASSERT_EQ(previous->isVisible(), c.jumps);
    UserClick(form.menuBar(), Qt::LeftButton, form.menuBar()->actionGeometry(graphics->menuAction()).center());
    ASSERT_TRUE(screen::PumpUntil([graphics] { return graphics->isVisible(); }) && screen::WaitExposed(graphics));
    screen::WaitForRepaint(graphics);
    const screen::MenuLines lines = screen::ReadMenuLines(graphics);
    if (const char* folder = std::getenv("TRAILVEX_SCREEN_SHOTS"))
      ShownPixels(graphics).save(QString::fromLocal8Bit(folder) + QStringLiteral("/grafik-menu-%1.png").arg(c.jumps));
    int between = 0;
    bool partsTheJumps = false;
    for (const int row : lines.Rows) {
      between += row > graphics->actionGeometry(trackSketch).bottom() && row < graphics->actionGeometry(refresh).top();
      partsTheJumps = partsTheJumps || (c.jumps && row > graphics->actionGeometry(marker).bottom() &&
                                        row < graphics->actionGeometry(previous).top());
    }
    EXPECT_EQ(between, c.linesBetween);
    EXPECT_EQ(partsTheJumps, c.jumps) << "no line between \"Snapshotmarker\" and the jumps";
    EXPECT_EQ(lines.Drawn, screen::LinesToDraw(graphics).Lines);
    EXPECT_FALSE(lines.LeadingDrawn);
    graphics->close();
    ASSERT_TRUE(screen::PumpUntil([graphics] { return !graphics->isVisible(); }));
  }
}

// ---- Ending a playlist --------------------------------------------------------------------

// Escape from the keyboard while the title page shows: the presentation
// ends without a ride and without loading a tour of the list; the main
// window has the user's tour and caption back.
TEST_F(GridMenuPresentationOnScreenTest, EscapeOnTheTitlePageLoadsNoTour) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  const QString caption = form.windowTitle();
  const QString tour = Options.ProfileFileName;
  Captions captions(&form);
  bool rode = false;
  bool pressed = false;
  UserSteps steps;
  StartThePlaylist(steps)
      .Then("the title page on the stage", screen::TitlePageOnTheStage, [&pressed] { pressed = KeyboardKey(kEscape); })
      .Then("the presentation ended by Escape",
            [&] {
              rode = rode || form.AnimationRunning;
              return !Presentation().Active;
            })
      .OnGiveUp([&form] { form.AnimationRunning = false; });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_TRUE(pressed);
  EXPECT_FALSE(rode) << "a ride started after Escape";
  EXPECT_FALSE(captions.Named("Frankenstein") || captions.Named("Hac4"))
      << "a tour of the list was loaded: " << captions.Seen.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(Options.ProfileFileName.toStdString(), tour.toStdString());
  EXPECT_EQ(form.windowTitle().toStdString(), caption.toStdString());
}

// Escape from the keyboard as the first clip ends, its snapshots shown and
// its last picture still on the stage: the presentation ends there, the
// second tour ("Hac4.kvq") is never loaded, not even for a moment.
TEST_F(GridMenuPresentationOnScreenTest, EscapeAsTheFirstClipEndsLoadsNoOtherTour) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  const QString caption = form.windowTitle();
  const QString tour = Options.ProfileFileName;
  Captions captions(&form);
  bool snapshotShown = false;
  bool pressed = false;
  bool secondLoaded = false;
  // "TV-Bericht" comes back on at the end of every ride: the first clip has
  // ended, and the program goes on by itself until it next reads its keys.
  QAction* tvReport = form.Command(QStringLiteral("RxSpeedButton8"));
  ASSERT_NE(tvReport, nullptr);
  const auto first = [] { return Options.ProfileFileName.startsWith(QLatin1String("Frankenstein")); };
  QObject::connect(tvReport, &QAction::enabledChanged, &form, [&](bool enabled) {
    if (enabled && !pressed && Presentation().Active && first()) pressed = KeyboardKey(kEscape);
  });
  UserSteps steps;
  StartThePlaylist(steps)
      .Then("the first clip's snapshots and its end",
            [&] {
              if (QWidget* preview = SnapshotPreviewWindow(); preview && preview->isVisible() && first())
                snapshotShown = true;
              secondLoaded = secondLoaded || Options.ProfileFileName.startsWith(QLatin1String("Hac4"));
              return pressed || secondLoaded || !Presentation().Active;
            })
      .Then("the presentation ended by Escape",
            [&] {
              secondLoaded = secondLoaded || Options.ProfileFileName.startsWith(QLatin1String("Hac4"));
              return !Presentation().Active;
            })
      .OnGiveUp([&form] { form.AnimationRunning = false; });
  steps.Run();
  QObject::disconnect(tvReport, &QAction::enabledChanged, &form, nullptr);
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_TRUE(pressed) << "the first clip never ended";
  EXPECT_TRUE(snapshotShown) << "the first clip showed no snapshot";
  EXPECT_FALSE(secondLoaded || captions.Named("Hac4"))
      << "the second tour was loaded: " << captions.Seen.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(captions.Named("Frankenstein"));
  EXPECT_EQ(Options.ProfileFileName.toStdString(), tour.toStdString());
  EXPECT_EQ(form.windowTitle().toStdString(), caption.toStdString());
}

// The status bar after a playlist whose tours wrote longer texts into it:
// each panel stands where it stood and is as wide as it was, and the bar
// shows what it showed.
TEST_F(GridMenuPresentationOnScreenTest, APlaylistLeavesTheStatusBarAsItWas) {
  TFormTrailvex& form = session_->Form();
  ASSERT_TRUE(screen::WaitExposed(&form));
  QStatusBar* bar = form.statusBar();
  ASSERT_TRUE(screen::WaitForRepaint(bar));
  QList<QRect> before;
  for (int n = 1; n <= 10; ++n) before << form.Panel(n)->geometry();
  const QImage shown = ShownPixels(bar);
  QList<QRect> duringSecond;
  UserSteps steps;
  StartThePlaylist(steps)
      .Then(
          "the second tour riding on the stage",
          [&form] {
            return Presentation().Active && form.AnimationRunning &&
                   Options.ProfileFileName.startsWith(QLatin1String("Hac4"));
          },
          [&] {
            for (int n = 1; n <= 10; ++n) duringSecond << form.Panel(n)->geometry();
            KeyboardKey(kEscape);
          })
      .Then("the presentation ended by Escape", [] { return !Presentation().Active; })
      .OnGiveUp([&form] { form.AnimationRunning = false; });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  ASSERT_TRUE(screen::PumpUntil([&] { return !Exposed(PresentationStage()); }));
  ASSERT_TRUE(screen::WaitForRepaint(bar));
  // The tours did widen a panel: the test looks at a real change.
  EXPECT_NE(duringSecond, before);
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(form.Panel(n)->text().toStdString());
    EXPECT_EQ(form.Panel(n)->geometry(), before.at(n - 1)) << "Panel" << n;
  }
  EXPECT_EQ(screen::ChangedPixels(ShownPixels(bar), shown), 0) << "the status bar shows another picture";
}

}  // namespace
