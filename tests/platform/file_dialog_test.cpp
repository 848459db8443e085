/*
 * Checks the widget file dialog without a user at it. A test sets a hook that gets the QFileDialog
 * during runFileDialog, where it reads the dialog's state, picks files or filters and may accept
 * it; the returned answer is then compared with the request. A hook that does not accept yields an
 * answer that is not accepted. The helpers for paths, extensions and sizes are called directly
 * with tables of cases. The hook, the work folder of the places bar and the default locale are
 * shared by the whole process, so the tests put them back.
 */
#include "platform/dialog_service.h"
#include "platform/german_file_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest/QTest>

namespace {

// Holds a hook for one scope. The destructor sets an empty hook, not the one before it, so nested
// guards end with none. A hook captures locals by reference, so declare the guard after them: it
// then goes first and no hook is left with dangling references.
struct HookGuard {
  explicit HookGuard(std::function<void(QFileDialog&)> hook) { SetFileDialogShowHook(std::move(hook)); }
  ~HookGuard() { SetFileDialogShowHook({}); }
};

// Creates an empty file, or empties one that is there. A failed ASSERT returns from this helper
// alone; the calling test goes on.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

// Both kinds of separator count on whatever system the test runs. A root needs its separator: "c:"
// without one means the current folder of that drive, and "/" would become empty.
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

// An extension already there stays, even another one than the default: tour.kml does not become
// tour.kml.gpx. An empty default adds nothing, not even a dot.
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

  // Filled by the hook and checked after the inner block, when both guards are gone.
  QList<QUrl> shown;
  bool hadSidebar = false;
  {
    HookGuard guard([&](QFileDialog& dialog) {
      shown = dialog.sidebarUrls();
      // The sidebar folders belong to Qt's own dialog; a native one would not show them, so this
      // option has to be on.
      hadSidebar = dialog.testOption(QFileDialog::DontUseNativeDialog);
    });
    DialogService::FileRequest request;
    request.InitialDir = work.path();
    EXPECT_FALSE(WidgetDialogService()->runFileDialog(request).Accepted);
    request.ShowPlacesBar = false;
    // Replaces the first hook while its guard still lives, so that shown keeps the folders of the
    // first run.
    HookGuard off([&](QFileDialog& dialog) { EXPECT_TRUE(dialog.sidebarUrls().isEmpty()); });
    WidgetDialogService()->runFileDialog(request);
  }
  EXPECT_TRUE(hadSidebar);
  EXPECT_EQ(shown, places);
  // The work folder outlives the test, and the temporary folder is about to be deleted.
  SetPlacesBarWorkFolder(QString());
}

TEST(FileDialog, MultiSelectionGivesAllFilesTheFirstBeingTheName) {
  QTemporaryDir dir;
  Touch(dir.filePath(QStringLiteral("a.gpx")));
  Touch(dir.filePath(QStringLiteral("b.gpx")));
  HookGuard guard([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
    // Several names go in as the name field takes them, quoted and separated by spaces.
    dialog.selectFile(QStringLiteral("\"a.gpx\" \"b.gpx\""));
    // accept() is protected in QFileDialog but public in QDialog; being virtual, the call through
    // the base still runs the file dialog's own version.
    static_cast<QDialog&>(dialog).accept();
  });
  DialogService::FileRequest request;
  // The trailing separator must not turn up doubled in the paths of the answer.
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
    // nameFilters() counts from 0 but FilterIndex from 1: value(2) is the OVL filter, which comes
    // back as 3.
    dialog.selectNameFilter(dialog.nameFilters().value(2));
    // No tour.ovl exists here, so the overwrite question does not come up and accept() can finish.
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

// The file list speaks German whatever the system's locale (here the C
// locale): the type names, sizes and dates as a German Explorer shows them,
// each column as wide as its texts.
TEST(FileDialog, TheFileListShowsGermanTypesSizesAndDatesInColumnsThatHoldThem) {
  // A default-constructed QLocale copies the current default, which is put back once the dialog
  // has run.
  const QLocale before;
  // The program's locale (the start sets it); the system's stays as it is.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Bilder")));
  {
    QFile gpx(dir.filePath(QStringLiteral("Hausrunde mit einem langen Namen.gpx")));
    ASSERT_TRUE(gpx.open(QIODevice::WriteOnly));
    // 2500 bytes are 2.44 KB, shown as 3 KB. The block closes the file, so its full size is on
    // disk before the dialog lists it.
    gpx.write(QByteArray(2500, 'x'));
  }
  Touch(dir.filePath(QStringLiteral("polar.hrm")));

  QMap<QString, QStringList> rows;  // name -> size, type, date
  QMap<QString, QList<int>> textWidths;
  QList<int> columnWidths;
  HookGuard guard([&](QFileDialog& dialog) {
    // The view is found by the object name it has in Qt's own dialog. A failed ASSERT in here
    // leaves just the lambda; rows then lacks the file, and the check of gpxName after the dialog
    // ends the test.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    // The folder is read in the background; a generous bound, not a time limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 3; }, 120000));
    // Lets events run a little longer after the third row has arrived, so that pending work on the
    // view is done before texts and widths are read.
    QTest::qWait(50);
    const QFontMetrics metrics(view->font());
    for (int row = 0; row < 3; ++row) {
      QStringList texts;
      QList<int> widths;
      for (int column = 0; column < 4; ++column) {
        const QString text = model->index(row, column, view->rootIndex()).data().toString();
        texts << text;
        widths << metrics.horizontalAdvance(text);
      }
      // takeFirst() removes the name, so texts then holds size, type and date at 0, 1 and 2, while
      // widths still has four entries, the name's first, to match the columns.
      const QString name = texts.takeFirst();
      rows[name] = texts;
      textWidths[name] = widths;
    }
    for (int column = 0; column < 4; ++column) columnWidths << view->columnWidth(column);
  });
  DialogService::FileRequest request;
  request.InitialDir = dir.path();
  WidgetDialogService()->runFileDialog(request);
  QLocale::setDefault(before);

  const QString gpxName = QStringLiteral("Hausrunde mit einem langen Namen.gpx");
  ASSERT_TRUE(rows.contains(gpxName)) << rows.keys().join(u'|').toStdString();
  EXPECT_EQ(rows[gpxName].value(0), QStringLiteral("3 KB"));
  EXPECT_EQ(rows[gpxName].value(1), QStringLiteral("GPX geographische Daten"));
  // The expected date is read from the file itself and formatted with a fixed pattern, so it
  // depends neither on the clock nor on the restored locale.
  const QDateTime modified = QFileInfo(dir.filePath(gpxName)).lastModified();
  EXPECT_EQ(rows[gpxName].value(2), modified.toString(QStringLiteral("dd.MM.yyyy hh:mm")));
  EXPECT_EQ(rows[QStringLiteral("polar.hrm")].value(0), QStringLiteral("0 KB"));
  EXPECT_EQ(rows[QStringLiteral("polar.hrm")].value(1), QStringLiteral("HRM-Datei"));
  EXPECT_EQ(rows[QStringLiteral("Bilder")].value(1), QStringLiteral("Dateiordner"));
  EXPECT_EQ(rows[QStringLiteral("Bilder")].value(0), QString());
  for (auto widths = textWidths.cbegin(); widths != textWidths.cend(); ++widths)
    for (int column = 0; column < 4; ++column)
      EXPECT_GE(columnWidths.value(column), widths.value().value(column))
          << "column " << column << " of " << widths.key().toStdString();
}

// One byte over a full kilobyte counts as another: 3 MB and 1 byte are 3072 KB and a rest, so
// 3.073 KB. The last case starts with qint64 because 5 GB overflows an int.
TEST(FileDialog, GermanSizesAreKilobytesRoundedUpWithAThousandsDot) {
  const struct {
    qint64 bytes;
    const char* text;
  } cases[] = {{0, "0 KB"},
               {1, "1 KB"},
               {1024, "1 KB"},
               {1025, "2 KB"},
               {1024 * 1024 * 3 + 1, "3.073 KB"},
               {qint64(1024) * 1024 * 1024 * 5, "5.242.880 KB"}};
  for (const auto& c : cases) EXPECT_EQ(GermanFileSizeText(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

// A start folder that does not exist (a connect folder never made) opens the
// nearest folder above it and proposes no file name, not the folder's name.
TEST(FileDialog, AMissingStartFolderOpensItsParentWithoutAProposedName) {
  QTemporaryDir dir;
  EXPECT_EQ(ExistingInitialDir(dir.filePath(QStringLiteral("Connect/"))), QDir::cleanPath(dir.path()));
  EXPECT_EQ(ExistingInitialDir(dir.filePath(QStringLiteral("a/b/Connect"))), QDir::cleanPath(dir.path()));
  EXPECT_EQ(ExistingInitialDir(dir.path()), dir.path());
  // A text the dialog would not propose: if the name field is not found, it stays and the last
  // check fails instead of passing on an empty string.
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
