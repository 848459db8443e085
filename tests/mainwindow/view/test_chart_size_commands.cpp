/*
 * Checks the commands that change the chart's size, show it full screen, reverse the recording and
 * open the track sketch, along with the values-bar menu. Each test starts from the same generated
 * ride of 42 km. Windows, dialogs and loaders are reached through replaceable functions; the tests
 * put in lambdas that record what they were given, and TearDown removes them again. Results are
 * read from the global options and recording, from the form's picture and panel text, and from the
 * recorded calls.
 */
#include "formats/coordinate_list_points.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/view/chart_size_commands.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sounds.h"
#include "model/track_points.h"
#include "platform/zip_archive.h"
#include "render/track_painter.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "widgets/window_pictures.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

class WaveLog : public SoundSink {
 public:
  void Play(int number, const QString&, bool) override { waves << number; }
  QList<int> waves;
};

// A ride of 85 samples 0.5 km and 60 s apart: 42.0 km.
void FillRide() {
  // Index of the last sample, not the count, so the loop includes it: 0.5 * 84 = 42.0 km.
  LastSample = 84;
  for (int k = 0; k <= LastSample; ++k) {
    Recording->Distance[k] = 0.5 * k;
    Recording->Seconds[k] = 60 * k;
    // The wave makes the two ends differ, so a reversal can be seen: sample 1 is at 306 and sample
    // 83 at 338.
    Recording->Altitude[k] = 300 + int(40 * std::sin(k / 6.0));
    Recording->TimeText[k] = QStringLiteral("09:%1:00").arg(k % 60, 2, 10, QLatin1Char('0'));
    Recording->HeartRate[k] = 120;
  }
  RecordingInfo->Distance = 42.0;
  RecordingInfo->StartTime = QStringLiteral("09:00:00");
  Options.ViewStart = 0;
  Options.ViewEnd = 42.0;
  Options.FullDistance = 42.0;
  Options.RecordingLoaded = true;
}

// What the full-screen window saw while it was shown.
struct FullscreenShow {
  QRect geometry;
  // Setting and picture are recorded separately, because the setting could already be changed
  // while the picture still has the old size.
  QSize chartSetting;
  QSize picture;
  bool profilHidden = false;
};

class ChartSizeCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocateRecordingModel();
    settings_.emplace();
    SetSoundSink(&sounds);
    FillRide();
    form = std::make_unique<TFormTrailvex>();
  }
  // The lambdas put in by tests refer to the fixture or to local variables of the test, so none
  // may stay set for the next test. The form goes first, as it could still call them.
  void TearDown() override {
    form.reset();
    SetFullscreenWindow({});
    SetScreenSizeSource({});
    SetChartSizeDialog({});
    SetKmlPointsLoader({});
    SetPicturePreview({});
    SetTrackPreviewWindow({});
    SetSoundSink(nullptr);
    MakeFree();
    settings_.reset();
  }

  // Switches the command on first, since the state of the recording may have disabled it; if it is
  // still disabled then, it has no handler. A failed ASSERT leaves just this helper, and the
  // calling test goes on.
  void Trigger(const char* name) {
    QAction* action = form->Command(QLatin1String(name));
    ASSERT_NE(action, nullptr) << name;
    form->EnableCommand(action->objectName(), true);
    ASSERT_TRUE(action->isEnabled()) << name << " has no handler";
    action->trigger();
  }

  void SetChartSize(int width, int height) {
    // The options hold 16-bit sizes; a number above 65535 would wrap around here without notice.
    Options.ChartWidth = quint16(width);
    Options.ChartHeight = quint16(height);
  }
  QSize ChartSize() const { return QSize(Options.ChartWidth, Options.ChartHeight); }

  // A 1920 x 1080 screen and a full-screen window that records what it was
  // shown with.
  void FakeScreen() {
    SetScreenSizeSource([] { return QSize(1920, 1080); });
    SetFullscreenWindow([this](const QRect& geometry, const QImage& chart) {
      // Everything is read at the moment of the call, since a fitted chart goes back to its own
      // size as soon as the window returns.
      shows.push_back({geometry, ChartSize(), chart.size(), form->Profil->isHidden()});
    });
  }

  FakeDialogService dialogs;
  WaveLog sounds;
  std::unique_ptr<TFormTrailvex> form;
  std::vector<FullscreenShow> shows;

 private:
  std::optional<OptionsGuard> settings_;
};

}  // namespace

// ---- Size presets ------------------------------------------------------------------------

TEST_F(ChartSizeCommandsTest, PresetsSetTheirSizeAndShowItInPanel7) {
  Options.CustomChartWidth = 1024;
  Options.CustomChartHeight = 640;
  struct Case {
    const char* item;
    int width, height;
  };
  // The item names don't tell the size: N650x4001 sets 750 x 500. The last item has no fixed size
  // and takes the user size from the options.
  const Case cases[] = {
      {"N650x4001", 750, 500},  {"N650x4002", 850, 600},    {"N750x5001", 950, 700},    {"N850x6001", 1050, 800},
      {"N950x7001", 1150, 900}, {"N1050x8001", 1250, 1000}, {"N1150x9001", 1350, 1110},  // reads "1350 x 1100"
      {"N850x6002", 1024, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Differs from all the sizes in the table, so each round has to change something.
    SetChartSize(800, 550);
    sounds.waves.clear();
    Trigger(c.item);
    EXPECT_EQ(ChartSize(), QSize(c.width, c.height));
    EXPECT_EQ(form->PanelText(7), QStringLiteral("Pixel: %1*%2").arg(c.width).arg(c.height));
    EXPECT_EQ(sounds.waves, QList<int>{18});
    EXPECT_EQ(form->ProfilPicture().size(), QSize(c.width, c.height));
  }
  EXPECT_EQ(form->PanelText(7), QStringLiteral("Pixel: 1024*640"));
}

TEST_F(ChartSizeCommandsTest, UnknownTagKeepsTheSizeButStillRedraws) {
  SetChartSize(900, 650);
  QAction stray(QStringLiteral("x"));
  // Matches none of the presets, so the handler finds no size to set but goes through the redraw,
  // the panel text and the sound all the same.
  stray.setProperty("Tag", 1008);
  N650x4001Click(*form, &stray);
  EXPECT_EQ(ChartSize(), QSize(900, 650));
  EXPECT_EQ(form->PanelText(7), QStringLiteral("Pixel: 900*650"));
  EXPECT_EQ(sounds.waves, QList<int>{18});
}

TEST_F(ChartSizeCommandsTest, UserItemCaptionFollowsTheUserSizeWhenTheMenuOpens) {
  Options.CustomChartWidth = 1111;
  Options.CustomChartHeight = 777;
  QMenu* menu = form->Surface(QStringLiteral("Profilgre1"));
  ASSERT_NE(menu, nullptr);
  // Emitted by hand, because the caption is renewed by this signal; the menu itself need not be
  // opened.
  emit menu->aboutToShow();
  EXPECT_EQ(form->Command(QStringLiteral("N850x6002"))->text(), QStringLiteral("&Userdefiniert: 1111 x 777"));
}

TEST_F(ChartSizeCommandsTest, DefineEditsTheUserSizeWithoutRedrawing) {
  SetChartSize(800, 550);
  // The dialog receives references and writes its result straight into them, so no separate
  // confirmation is needed for the new user size to count.
  SetChartSizeDialog([](quint16& width, quint16& height) {
    width = 1600;
    height = 900;
  });
  form->ProfileRedrawn = false;
  Trigger("Definieren1");
  EXPECT_EQ(Options.CustomChartWidth, 1600);
  EXPECT_EQ(Options.CustomChartHeight, 900);
  EXPECT_EQ(ChartSize(), QSize(800, 550));
  EXPECT_FALSE(form->ProfileRedrawn);
}

// ---- Enlarge, shrink, fit -------------------------------------------------------------------

TEST_F(ChartSizeCommandsTest, EnlargeAndShrinkStopAtTheirLimits) {
  struct Case {
    const char* item;
    QSize start, expected;
    bool acts;
  };
  // Each step is 50 on both sides and is done just when both sides stay within the limits. From
  // 2451 x 1000 the width would become 2501, so nothing happens although the height has room; in
  // the same way 649 x 900 would fall to 599.
  const Case cases[] = {
      {"SpeedItem12", {2450, 1450}, {2500, 1500}, true},  {"SpeedItem12", {2500, 1500}, {2500, 1500}, false},
      {"SpeedItem12", {2451, 1000}, {2451, 1000}, false}, {"SpeedItem12", {1000, 1451}, {1000, 1451}, false},
      {"SpeedItem13", {650, 350}, {600, 300}, true},      {"SpeedItem13", {600, 300}, {600, 300}, false},
      {"SpeedItem13", {649, 900}, {649, 900}, false},     {"SpeedItem13", {900, 349}, {900, 349}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.start.width()));
    SetChartSize(c.start.width(), c.start.height());
    // Emptied first, so an untouched panel can be told from one that was written again with the
    // same size.
    form->SetPanelText(7, QString());
    sounds.waves.clear();
    Trigger(c.item);
    EXPECT_EQ(ChartSize(), c.expected);
    EXPECT_EQ(sounds.waves, c.acts ? QList<int>{18} : QList<int>{});
    EXPECT_EQ(form->PanelText(7),
              c.acts ? QStringLiteral("Pixel: %1*%2").arg(c.expected.width()).arg(c.expected.height()) : QString());
  }
}

TEST_F(ChartSizeCommandsTest, ResizedChartFitsTheBackgroundAnew) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("back.png"));
  QImage back(120, 80, QImage::Format_RGB32);
  back.fill(Qt::blue);
  // The picture has to exist as a file, because fitting it to a new size reads it again.
  ASSERT_TRUE(back.save(path));
  Options.BackgroundActive = true;
  Options.BackgroundPicturePath = path;
  Options.ResampleMode = 0;
  // The same picture as loaded before: only the reload flag makes the
  // window fit it to the new size.
  form->LoadedBackgroundPath = path;
  // A size that fits no chart here; if the command kept the picture in memory, it would still be 7
  // x 7.
  form->BackgroundPicture = QImage(7, 7, QImage::Format_RGB32);

  SetChartSize(2450, 1450);
  Trigger("SpeedItem12");
  EXPECT_EQ(form->BackgroundPicture.size(), QSize(2500, 1500));
  EXPECT_FALSE(form->BackgroundReload);
  EXPECT_TRUE(form->updatesEnabled());
}

TEST_F(ChartSizeCommandsTest, FittingTakesTheScrollBoxSize) {
  SetChartSize(800, 550);
  // The box is resized directly and not through the window, so the expected size doesn't depend on
  // margins or tool bars.
  form->ProfilScroll->resize(700, 430);
  Trigger("Profilgreanpassen1");
  EXPECT_EQ(ChartSize(), QSize(700, 430));
  EXPECT_EQ(form->PanelText(7), QStringLiteral("Pixel: 700*430"));
  EXPECT_EQ(sounds.waves, QList<int>{18});

  sounds.waves.clear();
  form->ProfilScroll->resize(650, 400);
  // With false as second argument the chart is fitted in the same way but without the sound.
  FitChartToWindow(*form, false);
  EXPECT_EQ(ChartSize(), QSize(650, 400));
  EXPECT_TRUE(sounds.waves.isEmpty());
}

// ---- Full screen ----------------------------------------------------------------------------

TEST_F(ChartSizeCommandsTest, FullScreenFitsTheChartOnlyWhenItDoesNotFitAsItIs) {
  FakeScreen();
  // Reaches one pixel beyond the left and top edges and, being three larger than the screen,
  // beyond the other two as well. The fitted chart is one pixel smaller than the screen in both
  // directions, 1919 x 1079.
  const QRect screenWindow(-1, -1, 1923, 1083);
  struct Case {
    const char* item;
    QSize chart;
    bool fitted;
  };
  // The first command fits a chart that is larger than the screen in at least one direction: 1100
  // rows are too many for 1080 even though the width fits. The second command fits even a chart
  // that has room.
  const Case cases[] = {
      {"Vollbildansicht1", {1900, 1100}, true},  // too high for the screen
      {"Vollbildansicht1", {1200, 800}, false},
      {"Vollbildansicht1", {1920, 1080}, false},  // exactly the screen
      {"Voll1", {1200, 800}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.chart.width()));
    SetChartSize(c.chart.width(), c.chart.height());
    // A chart that fits is shown as it was last drawn, so the picture must already have this
    // round's size.
    form->IniGraphNow();
    shows.clear();
    form->ProfileRedrawn = false;
    Trigger(c.item);
    // Must hold before shows[0] is used, and rules out that the window was opened twice.
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(form->ProfileRedrawn, c.fitted);  // the own size is shown as drawn
    EXPECT_EQ(shows[0].geometry, screenWindow);
    const QSize shown = c.fitted ? QSize(1919, 1079) : c.chart;
    EXPECT_EQ(shows[0].chartSetting, shown);
    EXPECT_EQ(shows[0].picture, shown);
    // The normal chart is hidden just while a fitted one replaces it; at its own size it stays
    // visible.
    EXPECT_EQ(shows[0].profilHidden, c.fitted);
    // Afterwards the chart has its own size again.
    EXPECT_EQ(ChartSize(), c.chart);
    EXPECT_EQ(form->ProfilPicture().size(), c.chart);
    EXPECT_FALSE(form->Profil->isHidden());
    EXPECT_FALSE(form->BackgroundReload);
    EXPECT_TRUE(form->updatesEnabled());
  }
}

TEST_F(ChartSizeCommandsTest, FittedFullScreenRestoresTheChartAfterAnError) {
  // Another screen size than in the other tests, so the 1279 x 1023 seen inside the window must be
  // worked out from this source.
  SetScreenSizeSource([] { return QSize(1280, 1024); });
  QSize during;
  SetFullscreenWindow([&during](const QRect&, const QImage&) {
    during = QSize(Options.ChartWidth, Options.ChartHeight);
    throw std::runtime_error("window failed");
  });
  SetChartSize(900, 600);
  // The handler is called directly, because Qt doesn't support exceptions that pass through its
  // signals and event handling.
  EXPECT_THROW(Voll1Click(*form), std::runtime_error);
  EXPECT_EQ(during, QSize(1279, 1023));
  EXPECT_EQ(ChartSize(), QSize(900, 600));
  // Not just the settings but the drawn picture must be back, so the chart is redrawn even when
  // the window fails.
  EXPECT_EQ(form->ProfilPicture().size(), QSize(900, 600));
  EXPECT_FALSE(form->Profil->isHidden());
  EXPECT_FALSE(form->BackgroundReload);
  EXPECT_TRUE(form->updatesEnabled());
}

// ---- Reversal -------------------------------------------------------------------------------

TEST_F(ChartSizeCommandsTest, InvertReversesTheRecordingAndTurnsTheMark) {
  MarkerCount = 1;
  // Marks count from 1 here, unlike the samples, which start at 0.
  Recording->MarkerDistance[1] = 10.0;
  Recording->Symbol[83] = 300;
  GPSCoordList.SetLines({QStringLiteral("50;8;100"), QStringLiteral("51;9;200")});
  // The tooltip serves as a sign of a modified recording, so it is noted before the command and
  // compared afterwards.
  const QString ledHint = form->AHMLed1->toolTip();
  const int altitudeAt415 = Recording->Altitude[83];

  Trigger("Invertieren1");
  EXPECT_TRUE(form->IsCommandChecked(QStringLiteral("Invertieren1")));
  // Distances are mirrored at the total length: the mark at 10.0 km moves to 42.0 - 10.0 = 32.0.
  EXPECT_DOUBLE_EQ(Recording->MarkerDistance[1], 32.0);
  EXPECT_DOUBLE_EQ(Recording->Distance[1], 0.5);
  // Sample k trades places with sample 84 - k, so the values of sample 83 are now at 1. Distance
  // and time are counted anew from the new start and keep rising: 42.0 - 41.5 = 0.5 km and 84 * 60
  // - 83 * 60 = 60 s.
  EXPECT_EQ(Recording->Altitude[1], altitudeAt415);
  EXPECT_EQ(Recording->Symbol[1], 300);
  EXPECT_EQ(Recording->Seconds[1], 60);
  // The coordinate lines change their order as a whole, while the values inside a line stay as
  // they are.
  EXPECT_EQ(GPSCoordList.Line(0), QStringLiteral("51;9;200"));
  EXPECT_EQ(form->AHMLed1->toolTip(), ledHint);  // not marked modified
  EXPECT_TRUE(form->ProfileRedrawn);

  // Without a checkable sender the command turns the mark itself.
  Invertieren1Click(*form, nullptr);
  EXPECT_FALSE(form->IsCommandChecked(QStringLiteral("Invertieren1")));
  // The second reversal must lead back to the start, but two subtractions may leave a tiny
  // rounding error.
  EXPECT_NEAR(Recording->MarkerDistance[1], 10.0, 1e-9);
  EXPECT_NEAR(Recording->Distance[83], 41.5, 1e-9);
  EXPECT_EQ(Recording->Altitude[83], altitudeAt415);
  EXPECT_EQ(GPSCoordList.Line(0), QStringLiteral("50;8;100"));
}

// ---- Track sketch ---------------------------------------------------------------------------

TEST_F(ChartSizeCommandsTest, TrackSketchTakesKmzThenMapPictureThenCoordinates) {
  QTemporaryDir dir;
  Options.KmzFolder = dir.path() + QStringLiteral("/kmz/");
  Options.BaseFolder = dir.path() + QLatin1Char('/');
  ASSERT_TRUE(QDir().mkpath(Options.KmzFolder));
  // The KMZ is looked up by this name with another ending, so Runde.kvq leads to Runde.kmz.
  Options.ProfileFileName = QStringLiteral("Runde.kvq");
  QImage map(40, 30, QImage::Format_RGB32);
  map.fill(Qt::green);
  ASSERT_TRUE(map.save(Options.BaseFolder + QStringLiteral("GPS_Map.jpg")));
  Options.ShowTrackSketch = true;

  QStringList seen;
  // Reports success without filling in points. That is enough to see that the KMZ was chosen and
  // that neither the picture nor the sketch follows.
  SetKmlPointsLoader([&seen](QStringList&, QStringList&, int&, int noView, const QString& file) {
    seen << QStringLiteral("kmz %1 %2").arg(QFileInfo(file).fileName()).arg(noView);
    return true;
  });
  SetPicturePreview([&seen](QWidget*, const QImage& picture, const QString& file, int) {
    seen << QStringLiteral("picture %1 %2").arg(QFileInfo(file).fileName()).arg(picture.width());
    return 1;
  });
  SetTrackPreviewWindow([&seen](TGPSPaint& painter) { seen << QStringLiteral("sketch %1").arg(painter.PointCount); });

  struct Case {
    bool kmz;
    bool coordinates;
    const char* expected;
  };
  // The map picture exists in all three rounds. A KMZ goes before the coordinates, and the picture
  // is used when there is neither a KMZ nor a coordinate.
  const Case cases[] = {
      {true, true, "kmz Runde.kmz 0"},
      {false, false, "picture GPS_Map.jpg 40"},
      {false, true, "sketch 3"},
  };
  const QString kmzFile = Options.KmzFolder + QStringLiteral("Runde.kmz");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    QFile::remove(kmzFile);
    if (c.kmz) {
      QFile file(kmzFile);
      // Opening creates an empty file, which will do here because the loader is replaced and never
      // reads it.
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    GPSCoordList.Clear();
    if (c.coordinates)
      GPSCoordList.SetLines(
          {QStringLiteral("50.1;8.1;100"), QStringLiteral("50.2;8.2;110"), QStringLiteral("50.3;8.3;120")});
    // Both ways in: the menu item and a click on the GPS icon.
    seen.clear();
    Trigger("mnuGPSPreview");
    // The icon gets both press and release, so the test holds whichever of the two the click
    // handler waits for.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(form->imgGPS, &press);
    QApplication::sendEvent(form->imgGPS, &release);
    // One entry for each way in; a handler that ran twice would make the list longer.
    EXPECT_EQ(seen, QStringList({QLatin1String(c.expected), QLatin1String(c.expected)}));
  }
}

TEST_F(ChartSizeCommandsTest, TrackSketchReadsTheKmzByDefault) {
  // No loader set: the program's own reads the archive's first KML.
  QTemporaryDir dir;
  Options.KmzFolder = dir.path() + QStringLiteral("/kmz/");
  ASSERT_TRUE(QDir().mkpath(Options.KmzFolder));
  Options.ProfileFileName = QStringLiteral("Runde.kvq");
  Options.ShowTrackSketch = true;
  // KML gives longitude before latitude, so the first point, 9.25,48.5,400, must arrive with
  // latitude 48.5. The lines end in CR LF.
  const QByteArray kml =
      "<kml>\r\n<Placemark>\r\n<LineString>\r\n<coordinates>\r\n9.25,48.5,400\r\n9.5,48.75,450\r\n"
      "9.75,49,500\r\n10,49.25,550\r\n</coordinates>\r\n</LineString>\r\n</Placemark>\r\n</kml>\r\n";
  ASSERT_TRUE(CreateZipArchive(Options.KmzFolder + QStringLiteral("Runde.kmz"),
                               {ZipSource{QStringLiteral("doc.kml"), QString(), kml}}, 9));
  // Two points here against four in the archive, so the count shows which source was drawn. The
  // list is compared at the end, because the preview may not replace the coordinates of the loaded
  // recording.
  const QStringList loaded{QStringLiteral("50.1;8.1;100"), QStringLiteral("50.2;8.2;110")};
  GPSCoordList.SetLines(loaded);
  QList<int> shown;
  float firstLatitude = 0;
  SetTrackPreviewWindow([&](TGPSPaint& painter) {
    shown << painter.PointCount;
    // Copied out during the call, as the painter is lent to the window function by reference.
    firstLatitude = painter.Latitude[0];
  });
  Trigger("mnuGPSPreview");
  EXPECT_EQ(shown, QList<int>{4});
  EXPECT_FLOAT_EQ(firstLatitude, 48.5f);
  EXPECT_EQ(GPSCoordList.Lines(), loaded);
}

// ---- Values-bar menu -------------------------------------------------------------------------

TEST_F(ChartSizeCommandsTest, RightPressOnTheValuesBarOpensTheChartMenuRefreshed) {
  QMenu* menu = form->Surface(QStringLiteral("PopupMenu1"));
  ASSERT_NE(menu, nullptr);
  QTemporaryDir dir;
  const QString copied = dir.filePath(QStringLiteral("tour.kvq"));
  {
    // The block closes the file before its path goes to the clipboard.
    QFile file(copied);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  struct Case {
    bool timeAxis;
    double distance;
    int ascent;
    bool fileOnClipboard;
    const char* axisCaption;
    bool smoothing;
  };
  // The caption names the axis the command would change to, so a chart over distance offers
  // "Zeitachse". Smoothing needs both a distance and an ascent; the second and third cases each
  // take one of them away. Pasting is offered for a copied file but not for plain text.
  const Case cases[] = {
      {false, 42.0, 350, true, "Zeitachse", true},
      {true, 42.0, 0, false, "Wegachse", false},
      {false, 0.0, 350, false, "Zeitachse", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axisCaption);
    Options.TimeAxis = c.timeAxis;
    RecordingInfo->Distance = c.distance;
    RecordingInfo->Ascent = c.ascent;
    // Not deleted here, because the clipboard takes ownership of the data in setMimeData.
    auto* data = new QMimeData;
    if (c.fileOnClipboard)
      data->setUrls({QUrl::fromLocalFile(copied)});
    else
      data->setText(QStringLiteral("nur Text"));
    QApplication::clipboard()->setMimeData(data);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(300, 200), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form->SpeedBar3, &press);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(form->Command(QStringLiteral("WegZeitachse1"))->text(), QLatin1String(c.axisCaption));
    EXPECT_EQ(form->IsCommandRequestedEnabled(QStringLiteral("Einfgen2")), c.fileOnClipboard);
    EXPECT_EQ(form->IsCommandRequestedEnabled(QStringLiteral("mnuHSmooth1")), c.smoothing);
    // Closed again, so that the next round proves its own opening and the left press below starts
    // with a closed menu.
    menu->hide();
  }

  // The left button leaves the menu closed.
  QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(300, 200), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(form->SpeedBar3, &left);
  EXPECT_FALSE(menu->isVisible());
  // The clipboard belongs to the application and outlives the fixture, so it is emptied for the
  // tests that follow.
  QApplication::clipboard()->clear();
}
