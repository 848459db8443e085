#include "platform/dialog_service.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

namespace {

struct HookGuard {
  explicit HookGuard(std::function<void(QFileDialog&)> hook) { SetFileDialogShowHook(std::move(hook)); }
  ~HookGuard() { SetFileDialogShowHook({}); }
};

void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(FileDialog, InitialDirLosesItsTrailingSeparatorButRootsKeepIt) {
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {{"c:\\Daten\\", "c:\\Daten"},
               {"c:\\", "c:\\"},
               {"/home/user/", "/home/user"},
               {"/", "/"},
               {"/tmp", "/tmp"},
               {"", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(NormalizedInitialDir(QString::fromLatin1(c.given)), QString::fromLatin1(c.stored)) << c.given;
}

TEST(FileDialog, DefaultExtensionOnlyForNamesWithout) {
  EXPECT_EQ(WithDefaultExtension(QStringLiteral("/t/tour"), QStringLiteral("gpx")), QStringLiteral("/t/tour.gpx"));
  EXPECT_EQ(WithDefaultExtension(QStringLiteral("/t/tour.kml"), QStringLiteral("gpx")), QStringLiteral("/t/tour.kml"));
  EXPECT_EQ(WithDefaultExtension(QStringLiteral("/t/tour"), QString()), QStringLiteral("/t/tour"));
}

TEST(FileDialog, PlacesBarShowsTheUserFoldersAndTheWorkFolder) {
  QTemporaryDir work;
  SetPlacesBarWorkFolder(work.path());
  const QList<QUrl> places = PlacesBarFolders();
  EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QDir::cleanPath(QDir::homePath()))));
  EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QDir::cleanPath(work.path()))));

  QList<QUrl> shown;
  bool hadSidebar = false;
  {
    HookGuard guard([&](QFileDialog& dialog) {
      shown = dialog.sidebarUrls();
      hadSidebar = dialog.testOption(QFileDialog::DontUseNativeDialog);
    });
    DialogService::FileRequest request;
    request.InitialDir = work.path();
    EXPECT_FALSE(WidgetDialogService()->runFileDialog(request).Accepted);
    request.ShowPlacesBar = false;
    HookGuard off([&](QFileDialog& dialog) { EXPECT_TRUE(dialog.sidebarUrls().isEmpty()); });
    WidgetDialogService()->runFileDialog(request);
  }
  EXPECT_TRUE(hadSidebar);
  EXPECT_EQ(shown, places);
  SetPlacesBarWorkFolder(QString());
}

TEST(FileDialog, MultiSelectionGivesAllFilesTheFirstBeingTheName) {
  QTemporaryDir dir;
  Touch(dir.filePath(QStringLiteral("a.gpx")));
  Touch(dir.filePath(QStringLiteral("b.gpx")));
  HookGuard guard([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    dialog.selectFile(QStringLiteral("\"a.gpx\" \"b.gpx\""));
    static_cast<QDialog&>(dialog).accept();
  });
  DialogService::FileRequest request;
  request.InitialDir = dir.path() + QLatin1Char('/');
  request.Filter = QStringLiteral("GPX|*.gpx|KML|*.kml|Alle|*.*");
  request.AllowMultiSelect = true;
  const DialogService::FileAnswer answer = WidgetDialogService()->runFileDialog(request);
  ASSERT_TRUE(answer.Accepted);
  EXPECT_EQ(answer.Files, (QStringList{dir.filePath(QStringLiteral("a.gpx")), dir.filePath(QStringLiteral("b.gpx"))}));
  EXPECT_EQ(answer.FileName, dir.filePath(QStringLiteral("a.gpx")));
}

TEST(FileDialog, TheChosenFilterComesBackAndSaveAddsTheExtension) {
  QTemporaryDir dir;
  HookGuard guard([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
    dialog.selectNameFilter(dialog.nameFilters().value(2));
    dialog.selectFile(dir.filePath(QStringLiteral("tour")));
    static_cast<QDialog&>(dialog).accept();
  });
  DialogService::FileRequest request;
  request.Save = true;
  request.InitialDir = dir.path();
  request.Filter = QStringLiteral("GPX|*.gpx|KML|*.kml|OVL|*.ovl");
  request.DefaultExt = QStringLiteral("ovl");
  request.OverwritePrompt = true;
  const DialogService::FileAnswer answer = WidgetDialogService()->runFileDialog(request);
  ASSERT_TRUE(answer.Accepted);
  EXPECT_EQ(answer.FilterIndex, 3);
  EXPECT_EQ(answer.FileName, dir.filePath(QStringLiteral("tour.ovl")));
}

// A start folder that does not exist (a connect folder never made) opens the
// nearest folder above it and proposes no file name, not the folder's name.
TEST(FileDialog, AMissingStartFolderOpensItsParentWithoutAProposedName) {
  QTemporaryDir dir;
  EXPECT_EQ(ExistingInitialDir(dir.filePath(QStringLiteral("Connect/"))), QDir::cleanPath(dir.path()));
  EXPECT_EQ(ExistingInitialDir(dir.filePath(QStringLiteral("a/b/Connect"))), QDir::cleanPath(dir.path()));
  EXPECT_EQ(ExistingInitialDir(dir.path()), dir.path());
  QString proposed = QStringLiteral("<not shown>");
  QString opened;
  HookGuard guard([&](QFileDialog& dialog) {
    opened = dialog.directory().absolutePath();
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) proposed = name->text();
  });
  DialogService::FileRequest request;
  request.Title = QStringLiteral("Rohdaten Importieren");
  request.InitialDir = dir.filePath(QStringLiteral("Connect/"));
  request.Filter = QStringLiteral("Ciclo Rohdaten (*.dat)|*.dat");
  EXPECT_FALSE(WidgetDialogService()->runFileDialog(request).Accepted);
  EXPECT_EQ(opened, QDir(dir.path()).absolutePath());
  EXPECT_EQ(proposed, QString());
}
