// The main window follows what changed elsewhere: a profile loaded or a tour
// imported while a chart tab is shown brings the profile tab back, and a
// record set made in the tour database window is the one the caption names.

#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "model/file_utils.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "support/fake_dialogs.h"
#include "support/raw_data_window_test.h"
#include "support/temporary_home.h"
#include "support/test_paths.h"
#include "tourdb/frame/tour_database_window.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <optional>

namespace {

class MainWindowFollowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallProgramWindows();
    ASSERT_TRUE(home_.isValid());
    session_.emplace(QStringList(), false);
    ASSERT_TRUE(session_->Start());
    session_->Activate();
    LoadThreeSampleBase();
    Form().EnableProfileCommandsNow();
    Form().UpdateMainCaptionNow();
  }
  void TearDown() override {
    TFormTourenDaten::SetShowHook(nullptr);
    SetWindowFactory(nullptr);
    Options.Modified = false;
    Options.RecordingLoaded = false;
    session_->Finish();
    session_.reset();
    MakeFree();
  }

  TFormTrailvex& Form() { return session_->Form(); }
  void Trigger(const char* command) {
    QAction* action = Form().Command(QString::fromLatin1(command));
    ASSERT_NE(action, nullptr) << command;
    ASSERT_TRUE(action->isEnabled()) << command;
    action->trigger();
  }
  // A click on a tab of the chart tab strip.
  void ClickTab(int index) {
    QTabBar* tabs = Form().findChild<QTabBar*>(QStringLiteral("TabSet1"));
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
  }
  int Tab() { return Form().findChild<QTabBar*>(QStringLiteral("TabSet1"))->currentIndex(); }

  TemporaryHome home_;
  FakeDialogService dialogs_;
  std::optional<ProgramSession> session_;
};

TEST_F(MainWindowFollowsTest, ALoadOrImportWhileAChartTabIsShownShowsTheProfileTab) {
  QDir().mkpath(Options.ProfileFolder);
  Options.ProfileFileName = QStringLiteral("runde.kvq");
  ASSERT_TRUE(SaveProfileFile());
  const QString profile = IncludeBackslash(Options.ProfileFolder) + QStringLiteral("runde.kvq");
  const QString track = TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm");
  struct Case {
    const char* command;
    QString file;
  };
  const Case cases[] = {{"DateiLaden1", profile}, {"HRMImport1", track}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ClickTab(3);  // "Tagesdetails"
    ASSERT_EQ(Tab(), 3);
    dialogs_.files.enqueue(c.file);
    Trigger(c.command);
    ASSERT_TRUE(dialogs_.files.isEmpty());
    ASSERT_TRUE(Options.RecordingLoaded);
    EXPECT_EQ(Tab(), 0);
    // The chart tab answers a click again.
    ClickTab(3);
    EXPECT_EQ(Tab(), 3);
    ClickTab(0);
  }
}

TEST_F(MainWindowFollowsTest, ARecordSetMadeInTheTourDatabaseWindowIsNamedInTheCaption) {
  ASSERT_EQ(Form().windowTitle().toStdString(), "basis.kvq - Trailvex ");
  TFormTourenDaten::SetShowHook([](TFormTourenDaten& window) {
    auto* name = window.findChild<QLineEdit*>(QStringLiteral("Edit12"));
    auto* create = window.findChild<QPushButton*>(QStringLiteral("BDAnlegen"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(create, nullptr);
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Radeln"));
    QTest::mouseClick(create, Qt::LeftButton);
    window.done(TFormTourenDaten::ResultOk);
  });
  Trigger("Gesamtdaten1");
  EXPECT_EQ(Options.RecordSetName, QStringLiteral("Radeln.dat"));
  EXPECT_EQ(Form().windowTitle().toStdString(), "basis.kvq - Trailvex (Radeln.dat) ");
}

// Pixels of Colour in the chart's right margin, where the value scales of
// the extra curves stand.
int RightMarginPixels(const QColor& colour) {
  int found = 0;
  for (int y = 0; y < ChartBitmap.height(); ++y)
    for (int x = Options.ChartWidth - 45; x < ChartBitmap.width(); ++x)
      if ((ChartBitmap.pixel(x, y) | 0xFF000000u) == (colour.rgb() | 0xFF000000u)) ++found;
  return found;
}

// A profile without heart rate shown after an HRM: its heart-rate curve goes
// off, whichever way the profile comes in, and no empty heart-rate scale
// takes the right edge from the speed scale.
TEST_F(MainWindowFollowsTest, AProfileWithoutHeartRateAfterAnHrmDrawsNoHeartRateScale) {
  for (int i = 0; i <= LastSample; ++i) Recording->HeartRate[i] = 0;
  RecordingInfo->AvgHeartRate = 0;
  QDir().mkpath(Options.ProfileFolder);
  Options.ProfileFileName = QStringLiteral("gps.kvq");
  ASSERT_TRUE(SaveProfileFile());
  const QString profile = IncludeBackslash(Options.ProfileFolder) + QStringLiteral("gps.kvq");

  dialogs_.files.enqueue(TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm"));
  Trigger("HRMImport1");
  ASSERT_TRUE(Options.RecordingLoaded);
  ASSERT_GT(RecordingInfo->AvgHeartRate, 0);
  for (const char* curve : {"Pulskurve1", "Geschwindigkeitskurve1"})
    if (!Form().IsCommandChecked(QString::fromLatin1(curve))) Trigger(curve);
  ASSERT_TRUE(Form().IsCommandChecked(QStringLiteral("Pulskurve1")));
  ASSERT_GT(RightMarginPixels(WorkingColors.HeartRateColor), 0) << "the HRM's scale is drawn";

  Options.Modified = false;
  dialogs_.files.enqueue(profile);
  Trigger("DateiLaden1");
  ASSERT_TRUE(dialogs_.files.isEmpty());
  ASSERT_EQ(Options.ProfileFileName, QStringLiteral("gps.kvq"));
  EXPECT_FALSE(Form().IsCommandChecked(QStringLiteral("Pulskurve1")));
  EXPECT_TRUE(Form().IsCommandChecked(QStringLiteral("Geschwindigkeitskurve1")));
  EXPECT_EQ(RightMarginPixels(WorkingColors.HeartRateColor), 0);
  EXPECT_EQ(RightMarginPixels(WorkingColors.ZoneModeHeartRateColor), 0);

  // The next recording with heart rate has its curve back.
  dialogs_.files.enqueue(TestCorpusDir() + QStringLiteral("/hrm/s710-cycling-metric.hrm"));
  Trigger("HRMImport1");
  EXPECT_TRUE(Form().IsCommandChecked(QStringLiteral("Pulskurve1")));
}

}  // namespace
