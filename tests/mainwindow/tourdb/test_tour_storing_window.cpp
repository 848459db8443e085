/*
 * Opens the real tour entry page through the main window's commands, stores the loaded tour and
 * reads the record set back from disk; a second test covers the overview of snapshots whose files
 * do not exist. The fixture puts every folder below a temporary one, registers the window factory
 * and replaces the profile saver with one that writes a tiny file. The record set must exist and
 * be listed in the index before the window opens. Recording info and totals are shared global
 * data, so they are copied in SetUp and put back in TearDown.
 */
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/tourdb/tour_database_opening.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "tourdb/frame/tour_database_links.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/tour_record.h"
#include "tourdb/window/tour_entry_page.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>

namespace {

class TourStoringWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    AllocateRecordingModel();
    guard.emplace();
    // These are copies of the pointed-to values, taken after allocation; TearDown writes them back
    // before MakeFree.
    savedInfo = *RecordingInfo;
    savedTotals = *RecordSetTotals;
    savedLastSample = LastSample;
    const QString base = dir.path() + QLatin1Char('/');
    Options.BaseFolder = base;
    Options.DatasFolder = base + QStringLiteral("datas/");
    Options.ProfileFolder = base + QStringLiteral("profiles/");
    Options.StatsFolder = base + QStringLiteral("stats/");
    Options.WorkFolder = base + QStringLiteral("work/");
    Options.IndexFileName = QStringLiteral("Jvqdata.idx");
    Options.RecordSetName = QStringLiteral("Touren.dat");
    Options.DayDetailAfterStore = false;
    Options.SavePreview = false;
    Options.TimeAxis = false;
    QDir().mkpath(Options.DatasFolder);
    QDir().mkpath(Options.ProfileFolder);
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    SetTourDbSettingsMaker([ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); });
    RegisterTourDatabaseWindows();
    SetWindowFactory(&ProgramWindows());
    // Writes the six bytes of "profil" under the current profile name and reports success when all
    // six were written. The options are read at the time of the call, so LoadTour may set the name
    // later.
    SetTourProfileSaver([] {
      QFile file(Options.ProfileFolder + Options.ProfileFileName);
      return file.open(QIODevice::WriteOnly) && file.write("profil") == 6;
    });
  }
  void TearDown() override {
    TFormTourenDaten::SetShowHook(nullptr);
    SetTourProfileSaver({});
    SetTourDbSettingsMaker(nullptr);
    SetSnapshotOverviewHandler(nullptr);
    SetSnapshotOverviewShower({});
    ForgetNonModalWindows();
    SetWindowFactory(nullptr);
    *RecordingInfo = savedInfo;
    *RecordSetTotals = savedTotals;
    LastSample = savedLastSample;
    guard.reset();
    MakeFree();
  }

  // Fills in a tour whose two averages differ: 15 km in 45 minutes is 20.0 km/h, while 15 km in 40
  // minutes of moving time is 22.5 km/h.
  void LoadTour() {
    Options.RecordingLoaded = true;
    Options.ProfileFileName = QStringLiteral("Hausrunde.kvq");
    THRMGenType& info = *RecordingInfo;
    // Starts from a default record, so no field keeps a value from an earlier tour.
    info = THRMGenType();
    info.TourName = QStringLiteral("Hausrunde");
    info.Date = QStringLiteral("02.06.2010");
    info.StartTime = QStringLiteral("17:00:00");
    info.Duration = QStringLiteral("00:45:00");
    info.MovingTime = QStringLiteral("00:40:00");
    info.Distance = 15.0;
    info.AvgSpeed = 20.0;
    info.AvgMovingSpeed = 22.5;
    info.Ascent = 120;
    info.Descent = 118;
    info.AvgHeartRate = 128;
    info.PeakHeartRate = 160;
    info.Level = 2;
    info.Category = 1;
    LastSample = 2;
  }

  QTemporaryDir dir;
  std::optional<OptionsGuard> guard;
  FakeDialogService dialogs;
  FakeMainWindow main;
  THRMGenType savedInfo;
  TTotType savedTotals;
  int savedLastSample = 0;
};

TEST_F(TourStoringWindowTest, TourDataCommandOpensTheEntryPageAndStoresTheTour) {
  ASSERT_TRUE(CreateRecordSet(QStringLiteral("Touren.dat")));
  // Creating the file is not enough: the index has to name the set as well.
  ASSERT_TRUE(AppendToRecordSetIndex(RecordSetIndexPath(), QStringLiteral("Touren.dat")));
  LoadTour();
  int shown = 0;
  TFormTourenDaten::SetShowHook([&](TFormTourenDaten& window) {
    ++shown;
    EXPECT_EQ(window.ActivePage(), TourDbPage::Tourendaten);
    EXPECT_TRUE(window.TabVisible(TourDbPage::Tourendaten));
    auto* page = qobject_cast<TTourEntryPage*>(window.Page(TourDbPage::Tourendaten));
    // A failed ASSERT inside the hook leaves the hook, not the test, so the checks after the loop
    // still run.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("TKomment"))->text(), QStringLiteral("Hausrunde"));
    auto* store = window.findChild<QPushButton*>(QStringLiteral("BUebernehm"));
    ASSERT_NE(store, nullptr);
    // Only the first opening stores; afterwards the tour is part of the set.
    EXPECT_EQ(store->isEnabled(), shown == 1);
    if (shown == 1) store->click();
    EXPECT_FALSE(store->isEnabled());
  });
  // The menu item, the tool button and the pop-up item share the handler.
  TFormTrailvex form;
  for (const char* command : {"Tourendaten1", "SpeedTourinfos", "Tourendaten"}) {
    QAction* item = form.Command(QString::fromLatin1(command));
    ASSERT_NE(item, nullptr) << command;
    ASSERT_TRUE(item->isEnabled()) << command;
    item->trigger();
  }
  // Each of the three commands must have opened the window once.
  EXPECT_EQ(shown, 3);

  QFile set(Options.DatasFolder + QStringLiteral("Touren.dat"));
  ASSERT_TRUE(set.open(QIODevice::ReadOnly));
  const QByteArray bytes = set.readAll();
  // The record count is worked out from the file size, so a second store would show up as 2.
  ASSERT_EQ(TourRecordCount(bytes.size()), 1);  // stored once, then the button stayed off
  TTourRecord tour;
  ASSERT_TRUE(DecodeTourRecord(bytes, FirstTourOffset, tour));
  EXPECT_EQ(tour.TourName, QStringLiteral("Hausrunde"));
  EXPECT_EQ(tour.ProfileName, QStringLiteral("Hausrunde.kvq"));
  // The stored average is the moving average of 22.5, not the overall 20.0.
  EXPECT_NEAR(tour.AvgSpeed, 22.5, 1e-3);
  // The statistics file takes its year from the tour date 02.06.2010. SetUp does not create the
  // stats folder.
  EXPECT_TRUE(QFileInfo::exists(Options.StatsFolder + QStringLiteral("B2010.dat")));
}

TEST_F(TourStoringWindowTest, SnapshotOverviewCommandReportsMissingSnapshots) {
  LoadTour();
  Recording->Snapshot[0].clear();
  // One sample has no snapshot and one names a file that does not exist. Neither may count, so the
  // shower gets no lines and the user gets a message.
  Recording->Snapshot[1] = QStringLiteral("/nirgends/bild.jpg");
  QStringList handed;
  SetSnapshotOverviewShower([&](const QStringList& lines) { handed = lines; });
  SetSnapshotOverviewHandler([](const QString&) { ShowSnapshotOverview(); });
  // The opener returns true although nothing could be shown, since the handler was there and was
  // called.
  EXPECT_TRUE(Snapshotbersichtffnen1Click());
  EXPECT_TRUE(handed.isEmpty());
  ASSERT_FALSE(dialogs.messages.isEmpty());
  EXPECT_TRUE(dialogs.messages.last().text.startsWith(QStringLiteral("Es wurden keine Snapshots gefunden!")));
  Recording->Snapshot[1].clear();
}

}  // namespace
