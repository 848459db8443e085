// Details of the main window's ways through as the screen shows them: the
// buttons of the clipboard viewer and the map view show pictures and name
// themselves in a tool tip, a comment at the chart's right end is not cut
// off, and the channel buttons show whether their curve is drawn, also
// after a recording without heart rate.

#include "screen_test.h"
#include "user_steps.h"

#include "analysis/profiletools/smoothing_editor_window.h"
#include "formats/track_chooser_window.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/mapview/form_gps_view.h"
#include "mainwindow/presentation/playlist_files.h"
#include "mainwindow/rawdata/form_hac_ro.h"
#include "mainwindow/rawdata/raw_data_commands.h"
#include "model/options.h"
#include "model/recording.h"
#include "support/corpus.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "formats/memory_image_fixtures.h"
#include "ui/clipboard/clipboard_viewer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QWebEngineView>
#include <functional>

#include <optional>
#include "support/test_paths.h"

namespace {

using screen::Exposed;
using screen::ShownPixels;
using screen::ShownWindow;
using screen::UserClick;
using screen::UserKey;
using screen::UserSteps;
using screen::WindowManagerClose;

int Colours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return int(colours.size());
}

// A tool button as the user meets it: a picture, no letter, and its tool tip
// when the mouse rests on it.
void ExpectPictureAndToolTip(QToolButton* button, bool named = true) {
  SCOPED_TRACE(button->objectName().toStdString());
  EXPECT_FALSE(button->icon().isNull());
  EXPECT_TRUE(button->text().isEmpty()) << button->text().toStdString();
  if (!named) return;
  ASSERT_FALSE(button->toolTip().isEmpty());
  // The picture is drawn: more colours than a face with one letter.
  EXPECT_GT(Colours(ShownPixels(button)), 6);
  QTest::mouseMove(button->window()->windowHandle(), button->mapTo(button->window(), button->rect().center()));
  EXPECT_TRUE(screen::WaitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == button->toolTip(); }))
      << "no tool tip \"" << button->toolTip().toStdString() << "\"";
  QToolTip::hideText();
}

class WindowDetailsOnScreenTest : public screen::ScreenTest {
 protected:
  void SetUp() override {
    screen::ScreenTest::SetUp();
    ASSERT_TRUE(home_.isValid());
  }
  void TearDown() override {
    SetTrackChooserHook(nullptr);
    if (session_) session_->Finish();
  }
  void WalkInTheMapView(TFormTrailvex& form, bool mapPageFirst, const std::function<bool(TFormGPSV&)>& ready,
                        const std::function<void(TFormGPSV&)>& check);
  TFormTrailvex& Start(const QString& file) {
    session_.emplace(QStringList{file}, false);
    EXPECT_TRUE(session_->Start());
    session_->Activate();
    TFormTrailvex& form = session_->Form();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    Options.SoundsEnabled = false;
    return form;
  }
  static QString SampleRide() {
    return TestSourceDir() + QStringLiteral("/samples/tour-sample.hrm");
  }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

// The HAC raw-data window docked over the chart: its summary and button strip
// show the window's own face, not the chart under them, and the profile
// picture beside it stays on the screen as the target of a dragged tour.
TEST_F(WindowDetailsOnScreenTest, TheDockedRawDataWindowHidesTheChartAndLeavesTheProfileInReach) {
  TFormTrailvex& form = Start(SampleRide());
  using namespace ciclo_fixture;
  TextImage image;
  SetHac4Header(image);
  AddTextTour(image, TourLayout{.Header = 20});
  AddTextTour(image, TourLayout{.Header = 40, .Hour = 9, .Month = 1, .Day = 1});
  const QString raw = home_.path() + QStringLiteral("/Connect.dat");
  ASSERT_TRUE(WriteImage(raw, image.Bytes()));
  ImportRawDataFile(0, raw);
  TFormHacRo* window = FormHacRo();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(screen::WaitForRepaint(&form));
  const QRgb face = window->palette().color(QPalette::Window).rgb();
  const auto uniform = [face](const QImage& shown) {
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.pixel(x, y) != face) return false;
    return true;
  };
  // Right of the device totals, and left of the buttons.
  QWidget* summary = window->Labels[1]->parentWidget();
  QWidget* strip = window->FlatButton2->parentWidget();
  EXPECT_TRUE(uniform(ShownPixels(summary, QRect(summary->width() - 12, 2, 8, summary->height() - 4))));
  EXPECT_TRUE(uniform(ShownPixels(strip, QRect(2, 2, 8, strip->height() - 4))));
  QWidget* area = form.ProfilScroll->viewport();
  const QPoint beside = area->mapToGlobal(QPoint(area->width() - 30, area->height() / 2));
  EXPECT_EQ(QApplication::widgetAt(beside), static_cast<QWidget*>(form.Profil));
  EXPECT_GT(Colours(ShownPixels(area, QRect(window->width() + 10, 0, area->width() - window->width() - 20,
                                            area->height()))),
            2);
  // A tour dragged from the list and let go on the profile picture is
  // offered for appending to the loaded recording; "No" loads it alone.
  dialogs_.answers.enqueue(DialogAnswer::No);
  window->SelectRow(0);
  QWidget* list = window->ListView1->viewport();
  const QPoint from = window->ListView1->visualItemRect(window->ListView1->topLevelItem(0)).center();
  QTest::mousePress(list, Qt::LeftButton, {}, from);
  QTest::mouseMove(list, from + QPoint(12, 0));
  QTest::mouseMove(list, list->mapFromGlobal(beside));
  QTest::mouseRelease(list, Qt::LeftButton, {}, list->mapFromGlobal(beside));
  ASSERT_GE(dialogs_.questions.size(), 1);
  EXPECT_EQ(dialogs_.questions[0].text, QStringLiteral("Möchten Sie die selektierte Tour an die aktuelle Tour anhängen?"));
  EXPECT_EQ(RecordingInfo->TourName, QStringLiteral("Tour 1"));
  UserClick(window->FlatButton2);
  EXPECT_TRUE(screen::WaitUntil([] { return FormHacRo() == nullptr; }));
}

TEST_F(WindowDetailsOnScreenTest, TheClipboardViewerShowsPicturesWithToolTips) {
  Start(SampleRide());
  QImage picture(200, 120, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  QGuiApplication::clipboard()->setImage(picture);
  ASSERT_TRUE(screen::WaitUntil([] { return QGuiApplication::clipboard()->mimeData()->hasImage(); }));
  TZwischenablage viewer;
  viewer.ShowViewer();
  ASSERT_TRUE(screen::WaitUntil([&viewer] { return Exposed(&viewer); }));
  (void)QTest::qWaitForWindowActive(&viewer);
  for (QToolButton* button : viewer.findChildren<QToolButton*>())
    // The image editor's button has no tool tip of its own.
    if (button->isVisible()) ExpectPictureAndToolTip(button, button != viewer.RxSpeedButton10);
  WindowManagerClose(&viewer);
  EXPECT_TRUE(screen::WaitUntil([&viewer] { return !viewer.isVisible(); }));
}

// Imports a GPS walk as a user does (its import windows answered as they
// come), opens the track sketch, waits for ready(view) and runs check(view),
// then closes the view by the window manager.
void WindowDetailsOnScreenTest::WalkInTheMapView(TFormTrailvex& form, bool mapPageFirst,
                                                 const std::function<bool(TFormGPSV&)>& ready,
                                                 const std::function<void(TFormGPSV&)>& check) {
  SetTrackChooserHook([](TFormGPSRo& chooser) { chooser.FlatButton1Click(); });
  // The reset leaves the view to the import's quiet default for later tests.
  struct ExecHookReset {
    ~ExecHookReset() { TFormGPSV::SetExecHook({}); }
  } execHookReset;
  TFormGPSV* view = nullptr;
  const int before = LastSample;
  dialogs_.files.enqueue((TestSourceDir() + QStringLiteral("/samples/Frankenstein.gpx")));
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen", [&] { return Exposed(&form); },
          [&] { form.Command(QStringLiteral("SpeedImport"))->trigger(); })
      .Then(
          "the walk loaded",
          [&] {
            if (TFASmooth* smoothing = ShownWindow<TFASmooth>()) WindowManagerClose(smoothing);
            if (TFormGPSV* map = ShownWindow<TFormGPSV>()) WindowManagerClose(map);
            return LastSample != before && Options.RecordingLoaded && !QApplication::activeModalWidget();
          },
          [&] {
            Options.ShowTrackSketch = true;
            Options.MapPageFirst = mapPageFirst;
            // The sketch runs modally as the program shows it; the import
            // before it showed none, as under the test's dialog service.
            TFormGPSV::SetExecHook([](TFormGPSV& window) { return window.exec(); });
            form.Command(QStringLiteral("mnuGPSPreview"))->trigger();
          })
      .Then(
          "the map view on the screen and ready",
          [&] {
            view = ShownWindow<TFormGPSV>();
            return Exposed(view) && ready(*view);
          },
          [&] {
            view->activateWindow();
            (void)QTest::qWaitForWindowActive(view);
            check(*view);
            WindowManagerClose(view);
          })
      .Then("the map view closed", [&] { return !ShownWindow<TFormGPSV>(); });
  steps.Run();
  EXPECT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
}

TEST_F(WindowDetailsOnScreenTest, TheMapViewTogglesShowPicturesWithToolTips) {
  TFormTrailvex& form = Start(SampleRide());
  const QStringList tips = {QStringLiteral("Fahrbahnbelag ein/aus"),
                            QStringLiteral("Symbole ein/aus"),
                            QStringLiteral("Snapshotmarker ein/aus"),
                            QStringLiteral("Kommentare ein/aus"),
                            QStringLiteral("Hintergrund"),
                            QStringLiteral("Animation abspielen/pausieren")};
  WalkInTheMapView(
      form, false, [](TFormGPSV&) { return true; },
      [&](TFormGPSV& view) {
        for (int i = 0; i < 6; ++i) {
          auto* toggle = view.findChild<QToolButton*>(QStringLiteral("RxSpeedButton%1").arg(i + 1));
          ASSERT_NE(toggle, nullptr) << i + 1;
          EXPECT_EQ(toggle->toolTip(), tips[i]);
          ExpectPictureAndToolTip(toggle);
        }
      });
}

// The test programs reach no network (their browser's requests go to a
// closed port), as on a computer used offline: the map page says in German
// that its tiles cannot be loaded and still draws the track and its markers.
TEST_F(WindowDetailsOnScreenTest, TheMapPageWithoutTilesSaysSoAndKeepsTheTrack) {
  TFormTrailvex& form = Start(SampleRide());
  // The page's answers to the questions asked last, by their text.
  QHash<QString, QString> answers;
  const auto ask = [&answers](QWebEngineView& page, const QString& question) {
    page.page()->runJavaScript(
        question, [&answers, question](const QVariant& value) { answers.insert(question, value.toString()); });
    return answers.value(question);
  };
  const QString notice = QStringLiteral(
      "document.getElementById('tilenotice') ? "
      "getComputedStyle(document.getElementById('tilenotice')).display : ''");
  const QString noticeText = QStringLiteral("document.getElementById('tilenotice').innerText");
  const QString drawn = QStringLiteral("String(document.querySelectorAll('path.leaflet-interactive').length)");
  WalkInTheMapView(
      form, true,
      [&](TFormGPSV& view) {
        auto* page = view.findChild<QWebEngineView*>();
        if (!page || !page->isVisible()) return false;
        const bool shown = ask(*page, notice) == QStringLiteral("block");
        const bool tracked = ask(*page, drawn).toInt() >= 2;
        (void)ask(*page, noticeText);
        return shown && tracked && !answers.value(noticeText).isEmpty();
      },
      [&](TFormGPSV&) {
        EXPECT_TRUE(
            answers.value(noticeText).startsWith(QStringLiteral("Die Kartenkacheln können nicht geladen werden")))
            << answers.value(noticeText).toStdString();
        // The track line and its start and end markers.
        EXPECT_GE(answers.value(drawn).toInt(), 2);
      });
}

TEST_F(WindowDetailsOnScreenTest, ACommentAtTheChartsRightEndIsNotCutOff) {
  TFormTrailvex& form = Start(SampleRide());
  ASSERT_TRUE(Options.RecordingLoaded);
  Options.Comments = true;
  auto chart = [&](const QString& comment) {
    Recording->Comment[LastSample] = comment;
    form.IniGraphNow();
    EXPECT_TRUE(screen::WaitForRepaint(form.Profil));
    return form.ProfilPicture().convertToFormat(QImage::Format_RGB32);
  };
  // A lap of the tour's last point, named at length.
  const QImage plain = chart(QString());
  const QImage labelled = chart(QStringLiteral("Runde 12: Zielankunft am Marktplatz"));
  ASSERT_EQ(plain.size(), labelled.size());
  int right = -1;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x)
      if (plain.pixel(x, y) != labelled.pixel(x, y)) right = std::max(right, x);
  ASSERT_GE(right, 0) << "the comment is not drawn";
  // Its last letter lies inside the picture, not cut at the edge.
  EXPECT_LT(right, plain.width() - 2);
  EXPECT_GT(right, plain.width() - 60) << "the comment is no longer near its point";
}

TEST_F(WindowDetailsOnScreenTest, TheHeartRateButtonShowsItsCurveAndComesBackWithHeartRate) {
  TFormTrailvex& form = Start(SampleRide());
  ASSERT_TRUE(Options.RecordingLoaded);
  QAction* item = form.Command(QStringLiteral("Pulskurve1"));
  QAction* channel = form.Command(QStringLiteral("RxSpeedButton9"));
  ASSERT_NE(item, nullptr);
  ASSERT_NE(channel, nullptr);
  QToolButton* button = nullptr;
  for (QToolBar* bar : form.findChildren<QToolBar*>())
    if (auto* found = qobject_cast<QToolButton*>(bar->widgetForAction(channel))) button = found;
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(item->isChecked());
  EXPECT_TRUE(button->isChecked());
  const QImage on = ShownPixels(button);

  // The user imports a walk without heart rate (GPX) and answers the
  // import's windows as they come. The program switches the curve off, and
  // the button shows it.
  SetTrackChooserHook([](TFormGPSRo& chooser) { chooser.FlatButton1Click(); });
  int before = LastSample;
  dialogs_.files.enqueue((TestSourceDir() + QStringLiteral("/samples/Frankenstein.gpx")));
  UserSteps steps;
  steps
      .Then(
          "the main window on the screen", [&] { return Exposed(&form); },
          [&] { form.Command(QStringLiteral("SpeedImport"))->trigger(); })
      .Then("the walk loaded", [&] {
        if (TFASmooth* smoothing = ShownWindow<TFASmooth>()) WindowManagerClose(smoothing);
        if (TFormGPSV* map = ShownWindow<TFormGPSV>()) WindowManagerClose(map);
        return LastSample != before && Options.RecordingLoaded && !QApplication::activeModalWidget();
      });
  steps.Run();
  ASSERT_TRUE(steps.Done()) << "waited in vain for: " << steps.Pending();
  screen::WaitUntil([&] { return !item->isChecked() && !button->isChecked(); });
  EXPECT_TRUE(screen::WaitForRepaint(button));
  EXPECT_EQ(RecordingInfo->AvgHeartRate, 0);
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(button->isChecked()) << "the button does not show that the curve is off";
  EXPECT_GT(screen::ChangedPixels(on, ShownPixels(button)), 10) << "checked and unchecked look alike";

  // The user imports a recording with heart rate: the curve is back.
  before = LastSample;
  dialogs_.files.enqueue(SampleRide());
  form.Command(QStringLiteral("SpeedImport"))->trigger();
  ASSERT_TRUE(screen::WaitUntil([&] { return LastSample != before && Options.RecordingLoaded; }));
  screen::WaitUntil([&] { return item->isChecked() && button->isChecked(); });
  EXPECT_GT(RecordingInfo->AvgHeartRate, 0);
  EXPECT_TRUE(item->isChecked()) << "the curve switched off by the program did not come back";
  EXPECT_TRUE(button->isChecked());

  // The user's own click switches it off, and the button follows.
  UserClick(button);
  ASSERT_TRUE(screen::WaitUntil([&] { return !item->isChecked(); }));
  EXPECT_FALSE(button->isChecked());
}

}  // namespace
