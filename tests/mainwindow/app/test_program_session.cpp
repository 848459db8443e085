// A whole program run on the offscreen platform: the main window comes up on
// a fresh settings store, opens a recording named on the command line and
// draws it; the exit writes the settings that the next run reads back.
#include "mainwindow/app/program_session.h"

#include "mainwindow/app/program_start.h"
#include "mainwindow/frame/form_trailvex.h"
#include "model/main_window_services.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/sounds.h"
#include "platform/registry_store.h"
#include "support/corpus.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/temporary_home.h"
#include "tourdb/reports/band_report.h"
#include "tourdb/reports/report_preview.h"
#include "ui/smalldialogs/splash_window.h"
#include "widgets/combo_list_style.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <memory>
#include <optional>
#include "support/test_paths.h"

namespace {

class ProgramSessionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home_.isValid()); }
  // The next tests find no recording or track of this run.
  void TearDown() override { MakeFree(); }
  QString PanelText(TFormTrailvex& form, int panel) { return form.PanelText(panel); }

  TemporaryHome home_;
  FakeDialogService dialogs_;
};

TEST_F(ProgramSessionTest, OpensTheRecordingOfTheCommandLineAndDrawsIt) {
  SKIP_WITHOUT_CORPUS();
  const QString file = TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm");
  ProgramSession session({file}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  TFormTrailvex& form = session.Form();

  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(ImportLastSample, 293);
  EXPECT_EQ(PanelText(form, 3), QStringLiteral("Punkte: ") + QString::number(LastSample + 1));
  EXPECT_EQ(PanelText(form, 4), QStringLiteral("HRM-Intervall: 15 sek"));
  EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("s710-cycling-met.kvq")))
      << qPrintable(form.windowTitle()) << " / " << qPrintable(Options.ProfileFileName);

  // The chart reached the window: the profile fill (red by default) shows.
  const QWidget* profil = form.findChild<QWidget*>(QStringLiteral("Profil"));
  ASSERT_NE(profil, nullptr);
  const QImage shown = const_cast<QWidget*>(profil)->grab().toImage();
  ASSERT_EQ(shown.size(), QSize(Options.ChartWidth, Options.ChartHeight));
  int red = 0;
  for (int y = 0; y < shown.height(); y += 4)
    for (int x = 0; x < shown.width(); x += 4)
      if (shown.pixel(x, y) == qRgb(255, 0, 0)) ++red;
  EXPECT_GT(red, 100);
  session.Finish();
}

TEST_F(ProgramSessionTest, TheExitSetIsReadBackByTheNextRun) {
  bool checkedAtExit = false;
  {
    ProgramSession first({}, false);
    ASSERT_TRUE(first.Start());
    first.Activate();
    QAction* threeD = first.Form().Command(QStringLiteral("N3DProfil1"));
    ASSERT_NE(threeD, nullptr);
    ASSERT_TRUE(threeD->isCheckable());
    threeD->setChecked(!threeD->isChecked());
    checkedAtExit = threeD->isChecked();
    first.Form().setGeometry(40, 50, 900, 640);
    first.Finish();
  }
  const bool expectedCheck = [&] {
    MemoryRegistryStore store(home_.registry);
    return store.OpenKey(QString(kMainSettingsKey), false);
  }();
  ASSERT_TRUE(expectedCheck) << "the exit wrote no main settings key";

  ProgramSession second({}, false);
  ASSERT_TRUE(second.Start());
  QAction* threeD = second.Form().Command(QStringLiteral("N3DProfil1"));
  ASSERT_NE(threeD, nullptr);
  EXPECT_EQ(threeD->isChecked(), checkedAtExit);
  // As left, fitted into the screen.
  EXPECT_EQ(second.Form().geometry().size(),
            QSize(900, 640).boundedTo(QGuiApplication::primaryScreen()->availableGeometry().size()));
  second.Finish();
}

TEST_F(ProgramSessionTest, BarsAndTabsKeepTheirStateOverTwoRuns) {
  {
    ProgramSession first({}, false);
    ASSERT_TRUE(first.Start());
    first.Activate();
    TFormTrailvex& form = first.Form();
    // All shown and checked on a fresh start.
    EXPECT_FALSE(form.SpeedBar1->isHidden());
    EXPECT_FALSE(form.SpeedBar3->isHidden());
    EXPECT_FALSE(form.TabSet1->isHidden());
    EXPECT_TRUE(form.IsCommandChecked(QStringLiteral("ZweiteSymbolliste1")));
    form.Command(QStringLiteral("ZweiteSymbolliste1"))->trigger();
    form.Command(QStringLiteral("DritteSymbolleiste1"))->trigger();
    form.Command(QStringLiteral("Tableiste1"))->trigger();
    first.Finish();
  }
  {
    // What the exit stored is what was taken from the window.
    MemoryRegistryStore store(home_.registry);
    ASSERT_TRUE(store.OpenKey(QString(kMainSettingsKey), false));
    EXPECT_EQ(store.ReadString(QStringLiteral("Ablage")), QStringLiteral("0"));
    EXPECT_EQ(store.ReadString(QStringLiteral("WL")), QStringLiteral("0"));
    int tabs = -1;
    ASSERT_TRUE(store.ReadInteger(QStringLiteral("TAB"), tabs));
    EXPECT_EQ(tabs, 0);
  }
  ProgramSession second({}, false);
  ASSERT_TRUE(second.Start());
  second.Activate();
  TFormTrailvex& form = second.Form();
  EXPECT_TRUE(form.SpeedBar1->isHidden());
  EXPECT_TRUE(form.SpeedBar3->isHidden());
  EXPECT_TRUE(form.TabSet1->isHidden());
  EXPECT_FALSE(form.IsCommandChecked(QStringLiteral("ZweiteSymbolliste1")));
  EXPECT_FALSE(form.IsCommandChecked(QStringLiteral("DritteSymbolleiste1")));
  EXPECT_FALSE(form.IsCommandChecked(QStringLiteral("Tableiste1")));
  // Shown again, they are stored shown.
  form.Command(QStringLiteral("ZweiteSymbolliste1"))->trigger();
  EXPECT_FALSE(form.SpeedBar1->isHidden());
  EXPECT_TRUE(form.IsCommandChecked(QStringLiteral("ZweiteSymbolliste1")));
  second.Finish();
  MemoryRegistryStore store(home_.registry);
  ASSERT_TRUE(store.OpenKey(QString(kMainSettingsKey), false));
  EXPECT_EQ(store.ReadString(QStringLiteral("Ablage")), QStringLiteral("1"));
}

// Closing the program while a report preview is open: every condition of
// the close is evaluated, so a changed profile still gets its save question;
// then the preview closes and this close is refused.
TEST_F(ProgramSessionTest, AnOpenReportPreviewRefusesTheCloseAfterTheSaveQuestion) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  TFormTrailvex& form = session.Form();
  Options.RecordingLoaded = true;
  Options.Modified = true;
  Options.ProfileFileName = QStringLiteral("Runde.kvq");
  dialogs_.questions.clear();  // those of the first start
  dialogs_.answers.clear();
  dialogs_.answers.enqueue(DialogAnswer::No);

  BandReport report;
  report.Detail.name = QStringLiteral("Seite");
  report.Detail.height = 270;
  auto printed = std::make_shared<int>(0);
  report.BeforePrint = [printed] { *printed = 0; };
  report.NeedData = [printed] { return ++*printed <= 1; };
  report.Prepare();
  bool accepted = true;
  bool previewGone = false;
  TFormQRPrev::SetShowHook([&](TFormQRPrev& preview) {
    QPointer<TFormQRPrev> shown(&preview);
    accepted = form.close();
    QApplication::processEvents();
    previewGone = !shown || !shown->isVisible();
  });
  EXPECT_TRUE(PreviewReport(report));
  TFormQRPrev::SetShowHook({});

  EXPECT_FALSE(accepted);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(previewGone);
  QStringList asked;
  for (const auto& question : dialogs_.questions) asked << question.text;
  ASSERT_EQ(asked.size(), 1) << qPrintable(asked.join(QStringLiteral(" | ")));
  EXPECT_TRUE(asked[0].contains(QStringLiteral("Profildaten wurden modifziert!")));
  // Answered "Nein": nothing was saved, the recording stays as it is.
  EXPECT_TRUE(Options.Modified);
  Options.Modified = false;
  Options.RecordingLoaded = false;
  session.Finish();
}

TEST_F(ProgramSessionTest, ASecondBarLeftAtTheBottomComesBackAboveTheChartTabs) {
  {
    ProgramSession first({}, false);
    ASSERT_TRUE(first.Start());
    first.Activate();
    first.Form().addToolBar(Qt::BottomToolBarArea, first.Form().SpeedBar1);
    first.Finish();
  }
  ProgramSession second({}, false);
  ASSERT_TRUE(second.Start());
  second.Activate();
  TFormTrailvex& form = second.Form();
  EXPECT_EQ(form.toolBarArea(form.SpeedBar1), Qt::BottomToolBarArea);
  // The tabs ride on the bottom-most line, below the bar.
  ASSERT_NE(form.ChartTabsBar, nullptr);
  EXPECT_TRUE(form.ChartTabsBar->isAncestorOf(form.TabSet1));
  EXPECT_EQ(form.toolBarArea(form.ChartTabsBar), Qt::BottomToolBarArea);
  EXPECT_FALSE(form.TabSet1->isHidden());
  EXPECT_FALSE(form.ChartTabsBar->isHidden());
  ASSERT_TRUE(form.isVisible());
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_GE(form.TabSet1->mapToGlobal(QPoint(0, 0)).y(),
            form.SpeedBar1->mapToGlobal(QPoint(0, form.SpeedBar1->height())).y());
  second.Finish();
}

TEST_F(ProgramSessionTest, OnceTheSettingsAreInTheRollingToolbarSounds) {
  class WaveLog : public SoundSink {
   public:
    void Play(int number, const QString&, bool) override { waves << number; }
    QList<int> waves;
  } sounds;
  SetSoundSink(&sounds);
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  TFormTrailvex& form = session.Form();
  Options.SoundsEnabled = true;
  QAction* shrinking = form.Command(QStringLiteral("Toolbar1"));
  ASSERT_NE(shrinking, nullptr);
  if (!shrinking->isChecked()) shrinking->trigger();
  ASSERT_TRUE(form.Toolbar->isWindow());
  form.Toolbar->resize(200, 60);
  sounds.waves.clear();
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(form.Toolbar, &leave);
  EXPECT_EQ(sounds.waves, QList<int>{9});
  session.Finish();
  SetSoundSink(nullptr);
}

TEST_F(ProgramSessionTest, SaveAsDefaultWritesTheFullSettings) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  QAction* save = session.Form().Command(QStringLiteral("alsStandardsichern1"));
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->shortcut(), QKeySequence(Qt::Key_F2));
  ASSERT_TRUE(save->isEnabled());
  Options.XScale = 37;
  save->trigger();
  MemoryRegistryStore store(home_.registry);
  ASSERT_TRUE(store.OpenKey(QString(kMainSettingsKey), false));
  // Values only the full set writes, as they are now.
  EXPECT_TRUE(store.ValueExists(QStringLiteral("XSkala")));
  EXPECT_TRUE(store.ValueExists(QStringLiteral("JVQData")));
  EXPECT_TRUE(store.ReadString(QStringLiteral("XSkala")).startsWith(QStringLiteral("37")));
  session.Finish();
}

TEST_F(ProgramSessionTest, TheFirstStartFillsTheScreensAvailableArea) {
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(session.Form().geometry().size(), screen->availableGeometry().size());
  // The window answers every service itself.
  EXPECT_EQ(&MainWindow(), static_cast<MainWindowServices*>(&session.Form()));
  session.Finish();
}

TEST_F(ProgramSessionTest, RecentFilesAndFavouritesSurviveASecondRun) {
  const QString older = home_.filePath(QStringLiteral("alt.hrm"));
  const QString newer = home_.filePath(QStringLiteral("neu.kvq"));
  {
    ProgramSession first({}, false);
    ASSERT_TRUE(first.Start());
    first.Activate();
    first.Form().AddToRecentFiles(older);
    first.Form().AddToRecentFiles(newer);
    first.Form().Bookmarks.append({QStringLiteral("Meine Hausrunde"), newer});
    first.Finish();
  }
  ProgramSession second({}, false);
  ASSERT_TRUE(second.Start());
  EXPECT_EQ(second.Form().RecentFiles, (QStringList{newer, older}));
  ASSERT_EQ(second.Form().Bookmarks.size(), 1);
  EXPECT_EQ(second.Form().Bookmarks.first().File, newer);
  EXPECT_EQ(second.Form().Bookmarks.first().Caption, QStringLiteral("Meine Hausrunde"));
  MemoryRegistryStore store(home_.registry);
  ASSERT_TRUE(store.OpenKey(QStringLiteral("\\Software\\Orvexsoft\\Trailvex\\History"), false));
  EXPECT_EQ(store.ReadString(QStringLiteral("File0")), newer);
  second.Finish();
}

// The splash line names each stage of the start: while the window is made
// it reads "Lade Benutzereinstellungen...".
TEST_F(ProgramSessionTest, TheSplashNamesTheLoadingOfTheUserSettings) {
  class HintLog : public QObject {
   public:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Paint)
        if (auto* label = qobject_cast<QLabel*>(watched)) hints << label->text();
      return false;
    }
    QStringList hints;
  } log;
  CreateProgramSplash();
  SplashStep(6);
  ASSERT_NE(ProgramSplash(), nullptr);
  ProgramSplash()->lblHint->installEventFilter(&log);
  SplashStep(1);
  ProgramSession session({}, false);
  ASSERT_TRUE(session.Start());
  // The first showing frees the splash.
  EXPECT_EQ(ProgramSplash(), nullptr);
  EXPECT_TRUE(log.hints.contains(QStringLiteral("Lade Benutzereinstellungen...")))
      << log.hints.join(u'|').toStdString();
  session.Finish();
}

TEST(ProgramApplication, TheSplashComesOnlyForAStartThatOpensTheMainWindow) {
  EXPECT_TRUE(ShowsSplash({}, false));
  EXPECT_TRUE(ShowsSplash({QStringLiteral("/F")}, false));
  EXPECT_FALSE(ShowsSplash({QStringLiteral("/DINST")}, false));
  EXPECT_FALSE(ShowsSplash({}, true));
}

TEST(ProgramApplication, TitlesGetNothingAppendedAndQtSpeaksGerman) {
  // The process stays as the other tests know it: their temporary folders
  // are named after the application.
  const QLocale before;
  const QString name = QCoreApplication::applicationName();
  const QString organisation = QCoreApplication::organizationName();
  const QString style = QApplication::style()->name();
  EXPECT_TRUE(ConfigureApplication());
  // Every combo box's list keeps to the rows its box asks for.
  EXPECT_NE(qobject_cast<ComboListStyle*>(QApplication::style()), nullptr);
  QApplication::setStyle(style);
  // What the toolkit takes from the locale is German too, whatever the system's.
  EXPECT_EQ(QLocale().language(), QLocale::German);
  QLocale::setDefault(before);
  EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Trailvex"));
  // Without a display name of its own the toolkit appends nothing to a title.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Öffnen"));
  QCoreApplication::setApplicationName(name);
  QCoreApplication::setOrganizationName(organisation);
}

// A phone's 48-megapixel photo loads once the program has started, though
// Qt's own image allocation limit (128 MB) refuses it.
TEST(ProgramApplication, PhotosOfTodaysPhonesLoadAfterTheStart) {
  QImage photo(8000, 6000, QImage::Format_RGB32);
  photo.fill(qRgb(40, 120, 200));
  QByteArray jpeg;
  QBuffer out(&jpeg);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  ASSERT_TRUE(photo.save(&out, "JPG", 80));
  const QLocale before;
  const QString name = QCoreApplication::applicationName();
  const QString organisation = QCoreApplication::organizationName();
  const QString style = QApplication::style()->name();
  const int limit = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(128);
  EXPECT_TRUE(ConfigureApplication());
  QApplication::setStyle(style);
  QLocale::setDefault(before);
  QCoreApplication::setApplicationName(name);
  QCoreApplication::setOrganizationName(organisation);
  QImage loaded;
  EXPECT_TRUE(loaded.loadFromData(jpeg, "JPG"));
  EXPECT_EQ(loaded.size(), QSize(8000, 6000));
  QImageReader::setAllocationLimit(limit);
}

}  // namespace

namespace {

class ProgramSessionFilesTest : public ::testing::Test {
 protected:
  TemporaryHome home_;
  FakeDialogService dialogs_;
};

// The configured default background shows from the start, and the items
// that depend on files follow them: "Default H.-Bild Laden" with a default
// picture in the data folder.
TEST_F(ProgramSessionFilesTest, TheDefaultBackgroundAndTheFileItemsFollowTheirFiles) {
  ASSERT_TRUE(home_.isValid());
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::green);
  const QString configured = home_.filePath(QStringLiteral("Hintergrund.bmp"));
  QString base;
  {
    ProgramSession first({}, false);
    ASSERT_TRUE(first.Start());
    first.Activate();
    base = Options.BaseFolder;
    EXPECT_FALSE(first.Form().Command(QStringLiteral("DefaultBMPLaden1"))->isEnabled());
    EXPECT_FALSE(first.Form().IsCommandChecked(QStringLiteral("HintergrundAusblenden1")));
    // The settings dialog configures the default background ("BGPic"), and
    // "als Standard sichern" keeps it.
    Options.DefaultBackgroundPath = configured;
    first.Form().Command(QStringLiteral("alsStandardsichern1"))->trigger();
    first.Finish();
  }
  ASSERT_FALSE(base.isEmpty());
  ASSERT_TRUE(picture.save(QDir(base).filePath(QStringLiteral("Default.bmp")), "BMP"));
  ASSERT_TRUE(picture.save(configured, "BMP"));

  ProgramSession second({}, false);
  ASSERT_TRUE(second.Start());
  second.Activate();
  ASSERT_EQ(Options.DefaultBackgroundPath, configured);
  EXPECT_TRUE(second.Form().Command(QStringLiteral("DefaultBMPLaden1"))->isEnabled());
  EXPECT_TRUE(second.Form().IsCommandChecked(QStringLiteral("HintergrundAusblenden1")));
  EXPECT_TRUE(Options.BackgroundActive);
  EXPECT_EQ(Options.BackgroundPicturePath, configured);
  second.Finish();
}

}  // namespace
