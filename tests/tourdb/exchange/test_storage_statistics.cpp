// "Datenbankstatistik": counts and sizes of a user's files per kind, the
// totals, the drive figures and the window that shows them.

#include "tourdb/exchange/storage_statistics.h"
#include "tourdb/exchange/storage_statistics_window.h"

#include "model/options.h"
#include "model/recording_model.h"
#include "model/user_profile.h"
#include "model/users_file.h"
#include "platform/disk_space.h"
#include "platform/format_settings.h"
#include "platform/shell.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"
#include "support/recording_shell.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

namespace {

// Writes files of known sizes into a temporary folder and checks the figures worked out from them,
// the texts made of the figures and the window that shows both. SetUp lays out folders for Master
// and for a second user, Anna, and points Options at them. A test then resolves one user's
// folders, hands them to ComputeStorageStatistics and compares the rows, or lets the window do the
// same and reads its labels. The expected sums come from the sizes written in SetUp, so a file
// changed there changes the numbers in several tests.
class StorageStatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    AllocateRecordingModel();
    // Made before the first write to Options and released in TearDown, so it spans the changes
    // made in between.
    guard_.emplace();
    InitDefaults(Options);
    // Both paths need their closing slash, as file names are simply appended to them.
    base_ = temp_.path() + "/base/";
    profiles_ = temp_.path() + "/profiles/";
    Options.BaseFolder = base_;
    Options.ProfileFolder2 = profiles_;

    // Master's files, by kind.
    ASSERT_TRUE(WriteFile(profiles_ + "a.kvq", QByteArray(1000, 'x')));
    // The upper-case ending counts as well: 1000 + 234 = 1234 bytes in 2 files for row 0.
    ASSERT_TRUE(WriteFile(profiles_ + "b.KVQ", QByteArray(234, 'x')));
    ASSERT_TRUE(WriteFile(profiles_ + "note.txt", QByteArray(50, 'x')));    // not a profile
    ASSERT_TRUE(WriteFile(profiles_ + "Anna/c.kvq", QByteArray(77, 'x')));  // another user's
    ASSERT_TRUE(WriteFile(base_ + "datas/Touren.dat", QByteArray(1500000, 'x')));
    ASSERT_TRUE(WriteFile(base_ + "datas/.versteckt.dat", QByteArray(3, 'x')));  // hidden files count too
    // Lies below datas but has its own row. Row 1 must not descend into sub-folders, or these
    // bytes would be counted twice.
    ASSERT_TRUE(WriteFile(base_ + "datas/stats/2024.dat", QByteArray(45405, 'x')));
    ASSERT_TRUE(WriteFile(base_ + "datas/datapic/P1.jpg", QByteArray(10, 'x')));
    ASSERT_TRUE(WriteFile(base_ + "datas/datapic/P2.jpg", QByteArray(20, 'x')));
    // The empty folder and the absent one must both end as a row of 0 bytes and 0 files.
    QDir().mkpath(base_ + "datas/mappic");  // empty
    // no kmz folder at all
    ASSERT_TRUE(WriteFile(base_ + "datas/Anna/x.dat", QByteArray(5, 'x')));
    // Puts Master's folders into Options, where CurrentStorageFolders reads them.
    ApplyUserFolders(UserFoldersFor(QStringLiteral("Master"), base_, profiles_), Options);
  }
  void TearDown() override {
    // The hook is static and would outlive the test. The one set below holds a reference to a
    // local variable, so it must not stay behind.
    TFormDGroesse::SetShowHook({});
    guard_.reset();
  }

  QTemporaryDir temp_;
  std::optional<OptionsGuard> guard_;
  FakeMainWindow main_;
  QString base_;
  QString profiles_;
};

TEST_F(StorageStatisticsTest, CountsAndSumsEveryKind) {
  const StorageStatistics s = ComputeStorageStatistics(CurrentStorageFolders(Options), base_);
  ASSERT_EQ(s.Rows.size(), 6);
  const struct {
    int64_t Bytes;
    int Count;
  } expected[] = {{1234, 2}, {1500003, 2}, {45405, 1}, {30, 2}, {0, 0}, {0, 0}};
  // The row order is fixed: profiles, datas, stats, datapic (10 + 20 = 30), then the two folders
  // without files.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(s.Rows[i].Bytes, expected[i].Bytes) << i;
    EXPECT_EQ(s.Rows[i].Count, expected[i].Count) << i;
  }
  EXPECT_EQ(s.TotalBytes, 1234 + 1500003 + 45405 + 30);
  // 2 + 2 + 1 + 2 = 7. The text file and Anna's two files are left out.
  EXPECT_EQ(s.TotalCount, 7);
  // Free space moves while other programs write, so only its range is fixed.
  EXPECT_EQ(s.DiskSize, DiskSize64(base_));
  EXPECT_GT(s.DiskSize, 0);
  EXPECT_GT(s.DiskFree, 0);
  EXPECT_LE(s.DiskFree, s.DiskSize);
}

TEST_F(StorageStatisticsTest, OtherUsersUseTheirSubFolders) {
  // Options still hold Master's folders here, so Anna's are worked out without making her the
  // current user.
  const StorageFolders anna = StorageFoldersOfUser(QStringLiteral("Anna"), Options);
  // cleanPath on both sides keeps a closing slash from deciding the comparison.
  EXPECT_EQ(QDir::cleanPath(anna.Profile), QDir::cleanPath(profiles_ + "Anna"));
  EXPECT_EQ(QDir::cleanPath(anna.Stats), QDir::cleanPath(base_ + "datas/Anna/stats"));
  const StorageStatistics s = ComputeStorageStatistics(anna, base_);
  EXPECT_EQ(s.Rows[0].Count, 1);
  EXPECT_EQ(s.Rows[0].Bytes, 77);
  EXPECT_EQ(s.Rows[1].Count, 1);
  // 77 + 5 = 82, with nothing of Master's mixed in.
  EXPECT_EQ(s.TotalBytes, 82);

  // A user without folders: nothing anywhere.
  const StorageStatistics none =
      ComputeStorageStatistics(StorageFoldersOfUser(QStringLiteral("Niemand"), Options), base_);
  for (const StorageRow& row : none.Rows) {
    EXPECT_EQ(row.Bytes, 0);
    EXPECT_EQ(row.Count, 0);
  }
}

TEST_F(StorageStatisticsTest, NumberTexts) {
  const struct {
    int64_t Bytes;
    const char* Text;
  } bytes[] = {{0, ""}, {7, "7"}, {1234, "1.234"}, {1500003, "1.500.003"}};
  // Zero gives an empty text, not "0"; from 1000 on, points part the thousands.
  for (const auto& c : bytes) EXPECT_EQ(StorageBytesText(c.Bytes), QString::fromUtf8(c.Text)) << c.Bytes;
  EXPECT_EQ(StorageKiloText(1536), QStringLiteral("2 k"));  // 1.5 k, to the even neighbour
  EXPECT_EQ(StorageKiloText(2560), QStringLiteral("2 k"));  // 2.5 k
  EXPECT_EQ(StorageKiloText(2048000), QStringLiteral("2.000 k"));
  // Zero leaves the number out but keeps the unit.
  EXPECT_EQ(StorageKiloText(0), QStringLiteral(" k"));
  EXPECT_EQ(FreeSpaceHint(1, 4), QStringLiteral("25,0 % frei"));
  // A drive size of 0 gives an empty hint instead of a division by zero; OccupiedPercent answers 0
  // in that case.
  EXPECT_EQ(FreeSpaceHint(1, 0), QString());
  // Less than half a percent: the pie shows 0, the hint the exact share.
  EXPECT_EQ(OccupiedPercent(4, 1000), 0);
  EXPECT_EQ(OccupiedHint(4, 1000), QStringLiteral("0,4 %"));
  EXPECT_EQ(OccupiedPercent(260, 1000), 26);
  EXPECT_EQ(OccupiedPercent(5, 0), 0);
}

TEST_F(StorageStatisticsTest, WindowShowsTheCurrentUsersFigures) {
  TUserProfile profile;
  ASSERT_TRUE(profile.Init());
  // The window is not handed this profile, so the second name has to be stored before the window
  // fills its list.
  ASSERT_TRUE(profile.AddUser(QStringLiteral("Anna"), QStringLiteral("A")));
  TFormDGroesse window;
  window.FormShow();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Datenbankstatistik"));
  ASSERT_EQ(window.ComboBox1->count(), 2);
  EXPECT_EQ(window.ComboBox1->currentText(), QStringLiteral("Master"));

  // A label that is not found yields a text no row expects, so the check fails with a message
  // instead of reading through a null pointer.
  auto text = [&window](const char* name) {
    const QLabel* label = window.findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<missing>");
  };
  // Same order as the computed rows. A kind without files shows a blank size but the count "0".
  const struct {
    const char* Bytes;
    const char* Count;
    const char* BytesText;
    const char* CountText;
  } rows[] = {{"Label119", "Label5", "1.234", "2"},  {"Label121", "Label13", "1.500.003", "2"},
              {"Label15", "Label16", "45.405", "1"}, {"Label120", "Label6", "30", "2"},
              {"Label12", "Label7", "", "0"},        {"lblkmzB", "lblkmzA", "", "0"}};
  for (const auto& row : rows) {
    EXPECT_EQ(text(row.Bytes), QString::fromUtf8(row.BytesText)) << row.Bytes;
    EXPECT_EQ(text(row.Count), QString::fromUtf8(row.CountText)) << row.Count;
  }
  EXPECT_EQ(text("Label117"), QStringLiteral("1.546.672"));
  EXPECT_EQ(text("Label8"), QStringLiteral("7"));
  EXPECT_EQ(text("Label114"), QStringLiteral("KVQ-Dateien:"));
  // The part between the brackets depends on the machine, so only both ends are compared.
  EXPECT_TRUE(text("Label2").startsWith(QStringLiteral("Disk (")));
  EXPECT_TRUE(text("Label2").endsWith(QStringLiteral(") frei:")));
  EXPECT_TRUE(text("Label3").endsWith(QStringLiteral(" k")));

  // The pies: the data are far below half a percent of any drive.
  const StorageStatistics& s = window.Statistics();
  EXPECT_EQ(window.Win95PieChart1->Value(), 0);
  EXPECT_EQ(window.Win95PieChart1->FreeShadowColor(), QColor(Qt::green));
  EXPECT_EQ(window.Win95PieChart1->Hint(), OccupiedHint(s.TotalBytes, s.DiskSize));
  // The pie is scaled in units of 1024 bytes, rounded to whole ones.
  EXPECT_EQ(window.WinPie->MaxValue(), double(Round(double(s.DiskSize) / 1024.0)));
  EXPECT_EQ(window.WinPie->Hint(), FreeSpaceHint(s.DiskFree, s.DiskSize));

  // Another user: that user's folders, and a click opens them.
  RecordingShell shell;
  window.ComboBox1->setCurrentIndex(1);
  // Index 1 is Anna. The handler is called directly, and the labels must then show her figures.
  window.ComboBox1Change();
  EXPECT_EQ(text("Label119"), QStringLiteral("77"));
  EXPECT_EQ(text("Label121"), QStringLiteral("5"));
  EXPECT_EQ(text("Label15"), QString());
  EXPECT_TRUE(main_.waves.contains(9));
  EXPECT_TRUE(window.lblDefault->text().contains(QStringLiteral("Anna")));
  ASSERT_TRUE(window.OpenRowFolder(2));
  ASSERT_EQ(shell.documents.size(), 1);
  EXPECT_EQ(QDir::cleanPath(shell.documents[0]), QDir::cleanPath(base_ + "datas/Anna/stats"));
  // Valid rows are 0 to 5, so 6 is refused.
  EXPECT_FALSE(window.OpenRowFolder(6));
}

TEST_F(StorageStatisticsTest, ShowModalGoesThroughTheHook) {
  bool shown = false;
  // Runs while ShowModal is still active, which is why the window must already be visible and its
  // button can be clicked from here.
  TFormDGroesse::SetShowHook([&shown](TFormDGroesse& window) {
    shown = window.isVisible();
    window.Button1->click();
  });
  TFormDGroesse window;
  EXPECT_EQ(window.ShowModal(), 1);
  EXPECT_TRUE(shown);
}

}  // namespace
