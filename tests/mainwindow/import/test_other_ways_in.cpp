/*
 * Takes files into the program by drop, paste, recent list, favourite and load command, and checks
 * which end each one reaches. Two fakes stand at those ends: the target notes what goes to the
 * profile loader, the presentation and the archive viewer, while the window notes imports,
 * redraws, sounds and status texts. The name of a file to import travels in Options.ProfilePath,
 * not in the call, so the helpers check both. Most tests stop at the noted call; some put a real
 * ImportDispatcher behind the fake window, above all to open files while another is being read.
 */
#include "mainwindow/frame/clipboard_queries.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/save_question.h"
#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/import/other_ways_in.h"
#include "mainwindow/import/recent_files.h"
#include "model/file_reading.h"
#include "model/fresh_recording.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "platform/registry_store.h"
#include "support/empty_recording_test.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

namespace {

// Records what reached the loader, the presentation runner and the archive
// viewer; imports go on to the main window (the fake records them).
class RecordingTarget : public OpenTarget {
 public:
  struct Load {
    // False when the loader has to ask for the file itself, as after the load commands. The tests
    // look at the file name only when this is true.
    bool nameGiven;
    // True for dropped files and for the load commands, false for files that come from the recent
    // list, a favourite or the reopening of the last file.
    bool addToRecentFiles;
    QString file;
  };
  // Reports success but loads nothing: the options and the recording stay as the test set them.
  bool LoadProfileFile(bool nameGiven, bool addToRecentFiles, const QString& file) override {
    loads << Load{nameGiven, addToRecentFiles, file};
    return true;
  }
  void RunPresentation(const QString& file) override { presentations << file; }
  void OpenArchive(const QString& file) override { archives << file; }
  // For tests that run several cases on one target, where a leftover entry would count for the
  // next case.
  void Clear() {
    loads.clear();
    presentations.clear();
    archives.clear();
  }

  QList<Load> loads;
  QStringList presentations;
  QStringList archives;
};

QStringList Snapshots() {
  QStringList attached;
  // Each entry pairs the sample's index with its picture, as in "9:/path/bild.jpg", so a single
  // comparison shows both where a picture went and that no other sample has one.
  for (int k = 0; k <= LastSample; ++k)
    if (!Recording->Snapshot[k].isEmpty()) attached << QString::number(k) + ':' + Recording->Snapshot[k];
  return attached;
}

class OtherWaysInTest : public EmptyRecordingTest {
 protected:
  void SetUp() override {
    // The base class goes first, so the window is built over an empty recording.
    EmptyRecordingTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    form = std::make_unique<TFormTrailvex>();
    // Installed after the window, so that the services calls reach the fake.
    window = std::make_unique<FakeMainWindow>();
    // The target has to be set before a test opens anything, and it is a plain pointer to a
    // member, which TearDown takes back.
    SetOpenTarget(&target);
    BindOtherWaysIn(*form);
    // Switched on so that a paste leaves its mark in the fake window's list of waves.
    Options.SoundsEnabled = true;
    // The trailing slash matters, since the tests append file names to this folder directly.
    Options.ProfileFolder = PathOf("profiles/");
    QDir().mkpath(Options.ProfileFolder);
  }
  void TearDown() override {
    // The clipboard belongs to the whole process, and what one test copied would still be there
    // for the next to paste.
    QGuiApplication::clipboard()->clear();
    SetOpenTarget(nullptr);
    // The fakes and the window go in the reverse order of SetUp, and the base class comes last.
    window.reset();
    form.reset();
    EmptyRecordingTest::TearDown();
  }

  QString PathOf(const QString& relative) const { return dir_.path() + '/' + relative; }
  // One byte is enough by default, because most ways in choose by the name alone. A failed write
  // is noted without stopping, as a function that returns a value can't use the fatal checks.
  QString MakeFile(const QString& relative, const QByteArray& data = "x") {
    const QString path = PathOf(relative);
    EXPECT_TRUE(WriteFile(path, data)) << path.toStdString();
    return path;
  }
  QString MakePicture(const QString& relative, const char* format) {
    // The file is first written as a placeholder and then overwritten with a real picture that can
    // be read back, in the format given and not one guessed from the name.
    const QString path = MakeFile(relative);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_TRUE(picture.save(path, format));
    return path;
  }

  // Samples every 0.5 km and every 10 s, the view from 2 km at 10 pixels per km.
  void LoadRide(int samples = 21) {
    // With the default 21 samples the last index is 20, at 10 km and 200 s. Only the fields set
    // here change: snapshots of an earlier call stay and have to be cleared by the test.
    LastSample = samples - 1;
    for (int k = 0; k < samples; ++k) {
      Recording->Distance[k] = 0.5 * k;
      Recording->Seconds[k] = 10 * k;
    }
    Options.RecordingLoaded = true;
    Options.TimeAxis = false;
    Options.PixelsPerKm = 10;
    Options.ViewStart = 2;
    Options.TimeViewStart = 0;
  }

  // A drag entering and dropped at a point of the profile picture, and the
  // deferred opening after it.
  void Drop(const QList<QUrl>& urls, Qt::KeyboardModifiers modifiers, QPoint onProfil = {60, 40}) {
    // The data lives on the stack, and both events only point to it, so it has to last until they
    // have been handled.
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = form->Profil->mapTo(form.get(), onProfil);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(form.get(), &enter);
    // The drop is sent by hand and would arrive even after a refusal, which in a real drag would
    // end the matter.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(form.get(), &drop);
    // The drop handler leaves the opening to the event loop, so nothing is noted by the fakes
    // before this call.
    QCoreApplication::processEvents();
  }

  // The clipboard becomes the owner, so callers pass an object made with new and leave it alone
  // afterwards.
  void Copy(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); }

  void ExpectImportOf(const QString& file, bool addToHistory) {
    // Exactly one import is expected, so tests with several cases clear the list before each. The
    // check is fatal because the first entry is read next.
    ASSERT_EQ(window->imports.size(), 1);
    const FakeMainWindow::ImportCall& call = window->imports.first();
    EXPECT_EQ(call.addToHistory, addToHistory);
    // This flag tells the import to take the name already set in place of asking for one, which is
    // why the path is checked at the end.
    EXPECT_TRUE(call.useGivenName);
    EXPECT_FALSE(call.allowDeleteSource);
    EXPECT_FALSE(call.noProfileLoad);
    EXPECT_TRUE(call.interactive);
    EXPECT_TRUE(call.sampleName.isEmpty());
    EXPECT_EQ(Options.ProfilePath, file);
  }

  void Trigger(const QString& name) {
    QAction* action = form->Command(name);
    // A disabled action would swallow the trigger and leave the fakes empty, which some tests
    // would take for the right result.
    ASSERT_NE(action, nullptr) << name.toStdString();
    ASSERT_TRUE(action->isEnabled()) << name.toStdString();
    action->trigger();
  }

  QMenu* Menu(const char* name) { return form->Surface(QLatin1String(name)); }
  // Gives null when there is no such entry. A menu may be filled anew when it opens, so look the
  // entry up again after that and don't keep the pointer.
  QAction* MenuEntry(const char* menu, const QString& name) {
    for (QAction* action : Menu(menu)->actions())
      if (action->objectName() == name) return action;
    return nullptr;
  }
  static QStringList EntryFiles(QMenu* menu) {
    QStringList files;
    // Entries that carry no file, such as the one that adds a favourite, are left out, so only the
    // files remain, in menu order.
    for (QAction* action : menu->actions())
      if (!action->data().toString().isEmpty()) files << action->data().toString();
    return files;
  }

  FakeDialogService dialogs;
  std::unique_ptr<TFormTrailvex> form;
  std::unique_ptr<FakeMainWindow> window;
  RecordingTarget target;

 private:
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(OtherWaysInTest, TheWindowTakesDroppedFiles) {
  EXPECT_TRUE(form->acceptDrops());
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(MakeFile("ride.hrm"))});
  QMimeData text;
  text.setText(QStringLiteral("Höhenprofil"));
  // The text is refused as it enters, so the user sees at once that it can't be dropped here.
  for (const QMimeData* data : {&files, &text}) {
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &event);
    EXPECT_EQ(event.isAccepted(), data == &files);
  }
}

TEST_F(OtherWaysInTest, TheProfilePictureTakesOnlyTourListsBesideFiles) {
  QObject list, other;
  // The source of the drag is told by its object name alone, so plain objects can stand in for the
  // lists.
  list.setObjectName(QStringLiteral("ListView1"));
  other.setObjectName(QStringLiteral("ListView2"));
  EXPECT_TRUE(ProfilDragOver(&list));
  EXPECT_FALSE(ProfilDragOver(&other));
  EXPECT_FALSE(ProfilDragOver(nullptr));

  // The width is fixed so that x = 10 lies on the picture and x = 250 to the right of it.
  form->Profil->resize(200, 100);
  QMimeData tours;
  const QPoint inside = form->Profil->mapTo(form.get(), QPoint(10, 10));
  const QPoint outside = form->Profil->mapTo(form.get(), QPoint(250, 10));
  EXPECT_TRUE(AcceptsDrag(*form, tours, &list, inside));
  // Tours from the list may be dropped on the picture only, whereas files are taken anywhere in
  // the window, even with no source object.
  EXPECT_FALSE(AcceptsDrag(*form, tours, &list, outside));
  EXPECT_FALSE(AcceptsDrag(*form, tours, &other, inside));
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(MakeFile("a.hrm"))});
  EXPECT_TRUE(AcceptsDrag(*form, files, nullptr, outside));
}

TEST_F(OtherWaysInTest, ADropOpensOnlyTheFirstFileInItsOwnSpelling) {
  const QString ride = MakeFile("Touren/Ride.hrm");
  const QString profile = MakeFile("Touren/Alpen.kvq");
  // Deeper than the old 256-character limit of dropped names.
  const QString deep = MakeFile(QString(150, 'd') + '/' + QString(150, 'e') + "/weit.hrm");
  // Makes sure that the path really is long: the two folder names, the file name and the slashes
  // alone come to more than 300 characters.
  ASSERT_GT(deep.size(), 300);

  struct Case {
    QList<QUrl> urls;
    QString imported;
    QString loaded;
  };
  // The last 8 characters, "Ride.hrm", are replaced by capitals. The import must still get the
  // spelling the file has on disk, since the two differ on a file system that tells case apart.
  const QString wrongCase = ride.left(ride.size() - 8) + "RIDE.HRM";
  // A web address is no local file and is passed over, so the ride behind it counts as the first.
  // Otherwise the order of the URLs decides, and the second file is ignored.
  const Case cases[] = {
      {{QUrl::fromLocalFile(ride), QUrl::fromLocalFile(profile)}, ride, {}},
      {{QUrl::fromLocalFile(profile), QUrl::fromLocalFile(ride)}, {}, profile},
      {{QUrl(QStringLiteral("https://example.org/a.gpx")), QUrl::fromLocalFile(ride)}, ride, {}},
      {{QUrl::fromLocalFile(wrongCase)}, ride, {}},
      {{QUrl::fromLocalFile(deep)}, deep, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.urls.first().toString().toStdString());
    window->imports.clear();
    target.loads.clear();
    Drop(c.urls, Qt::NoModifier);
    if (!c.imported.isEmpty())
      ExpectImportOf(c.imported, true);
    else
      EXPECT_TRUE(window->imports.isEmpty());
    // Each case names one destination, and the other must stay empty. This shows that the second
    // file wasn't opened as well.
    ASSERT_EQ(target.loads.size(), c.loaded.isEmpty() ? 0 : 1);
    if (!c.loaded.isEmpty()) {
      EXPECT_TRUE(target.loads[0].nameGiven);
      EXPECT_TRUE(target.loads[0].addToRecentFiles);
      EXPECT_EQ(target.loads[0].file, c.loaded);
    }
  }
}

TEST_F(OtherWaysInTest, FilesGoWhereTheirExtensionSays) {
  struct Case {
    const char* name;
    const char* where;  // load, presentation, archive, import
  };
  // Upper and lower case make no difference. Names without an extension go to the import, and so
  // does "punkt.ordner/datei", where the dot belongs to the folder and not to the file.
  const Case cases[] = {
      {"Tour.KVQ", "load"},      {"show.hsp", "presentation"},     {"show.HCP", "presentation"},
      {"paket.Zip", "archive"},  {"ride.hrm", "import"},           {"alt.crp", "import"},
      {"ohne_endung", "import"}, {"punkt.ordner/datei", "import"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window->imports.clear();
    target.Clear();
    const QString file = MakeFile(QLatin1String(c.name));
    // Called directly, without a drop, so only the choice by extension is tested.
    OpenFileByExtension(file);
    const QString where = QLatin1String(c.where);
    EXPECT_EQ(target.loads.size(), where == "load" ? 1 : 0);
    EXPECT_EQ(target.presentations, where == "presentation" ? QStringList{file} : QStringList());
    EXPECT_EQ(target.archives, where == "archive" ? QStringList{file} : QStringList());
    if (where == "import")
      ExpectImportOf(file, true);
    else
      EXPECT_TRUE(window->imports.isEmpty());
  }
}

TEST_F(OtherWaysInTest, ADroppedPictureBecomesTheBackground) {
  // A ride is loaded so that there are samples the picture could wrongly be attached to.
  LoadRide();
  const QString picture = MakePicture("bild.jpg", "JPG");
  Drop({QUrl::fromLocalFile(picture)}, Qt::NoModifier);
  EXPECT_EQ(Options.BackgroundPicturePath, picture);
  EXPECT_TRUE(Options.BackgroundActive);
  EXPECT_TRUE(window->IsCommandChecked(QStringLiteral("HintergrundAusblenden1")));
  // One redraw shows the new background. More would mean that the chart was drawn again for
  // nothing.
  EXPECT_EQ(window->calls.count(QStringLiteral("IniGraph")), 1);
  EXPECT_TRUE(Snapshots().isEmpty());

  // A picture that is not there does nothing at all.
  window->calls.clear();
  // The name has a picture's extension but no such file exists, so the background set before has
  // to stay.
  Drop({QUrl::fromLocalFile(picture + ".png")}, Qt::NoModifier);
  OpenFileByExtension(PathOf("gibtsnicht.bmp"));
  EXPECT_EQ(Options.BackgroundPicturePath, picture);
  EXPECT_TRUE(window->calls.isEmpty());
  EXPECT_TRUE(window->imports.isEmpty());
}

TEST_F(OtherWaysInTest, AShiftDropAttachesThePictureToTheSampleUnderTheMouse) {
  const QString picture = MakePicture("schnapp.JPG", "JPG");
  struct Case {
    const char* what;
    bool timeAxis;
    double scale;
    bool loaded;
    int tab;
    int x;
    // The picture goes to the first sample at or after the mouse, not the nearest: x = 75 is 2 +
    // 25 / 10 = 4.5 km, exactly sample 9, while x = 76 is 4.6 km and already gives sample 10 at 5
    // km. On the time axis x = 71 is 30 + 21 / 2 = 40.5 s, which gives sample 5 at 50 s.
    int sample;  // -1: nothing attached
    // Given in the unit of the axis, km or seconds. It is known even when no sample follows: x =
    // 140 is 11 km, past the last sample at 10 km.
    double position;
  };
  // Distance axis: 10 px per km from 2 km, a sample every 0.5 km. Time axis:
  // 2 px per second from 30 s, a sample every 10 s. Column 50 is the start.
  const Case cases[] = {
      {"at a sample", false, 10, true, 0, 50 + 25, 9, 4.5},
      {"right of the mouse", false, 10, true, 0, 50 + 26, 10, 4.6},
      {"left edge", false, 10, true, 0, 50, 4, 2.0},
      {"beyond the last sample", false, 10, true, 0, 50 + 90, -1, 11.0},
      {"time axis", true, 2, true, 0, 50 + 21, 5, 40.5},
      {"zero scale", false, 0, true, 0, 75, -1, 0},
      {"nothing loaded", false, 10, false, 0, 75, -1, 0},
      {"year chart shown", false, 10, true, 1, 75, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadRide();
    // LoadRide leaves snapshots alone, so the picture of the case before has to be removed here.
    for (int k = 0; k <= LastSample; ++k) Recording->Snapshot[k].clear();
    Options.TimeAxis = c.timeAxis;
    // The two axes have separate starts, 2 km and 30 s, so a mix-up of them would show in the
    // result.
    Options.TimeViewStart = 30;
    Options.PixelsPerKm = c.scale;
    Options.RecordingLoaded = c.loaded;
    Options.BackgroundPicturePath.clear();
    form->TabSet1->setCurrentIndex(c.tab);
    window->calls.clear();

    Drop({QUrl::fromLocalFile(picture)}, Qt::ShiftModifier, QPoint(c.x, 40));
    EXPECT_EQ(Snapshots(), c.sample < 0 ? QStringList() : QStringList{QString::number(c.sample) + ':' + picture});
    // Where nothing is loaded, the scale is zero or another chart is shown, no position is
    // expected, and the value isn't looked at.
    if (c.sample >= 0 || c.position > 0) {
      EXPECT_DOUBLE_EQ(LastSnapshotDropPosition(), c.position);
    }
    // The sample under the mouse is asked for only with the ride on show. A zero scale is among
    // these cases and must give -1 where a division would have no result.
    if (c.loaded && c.tab == 0) {
      EXPECT_EQ(SnapshotSampleAt(c.x), c.sample);
    }
    // With Shift the picture never becomes the background; the chart is
    // redrawn in any case.
    EXPECT_TRUE(Options.BackgroundPicturePath.isEmpty());
    EXPECT_EQ(window->calls.count(QStringLiteral("IniGraph")), 1);
  }
}

TEST_F(OtherWaysInTest, PastingACopiedPictureNeverAttachesIt) {
  LoadRide();
  const QString picture = MakePicture("kopiert.png", "PNG");
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(picture)});
  Copy(data);
  // A paste has no mouse position and no Shift key, so there is no sample to choose and the
  // picture becomes the background.
  Trigger(QStringLiteral("Einfgen1"));
  EXPECT_TRUE(Snapshots().isEmpty());
  EXPECT_EQ(Options.BackgroundPicturePath, picture);
  EXPECT_TRUE(Options.BackgroundActive);
  EXPECT_TRUE(window->IsCommandChecked(QStringLiteral("HintergrundAusblenden1")));
  EXPECT_EQ(window->calls.count(QStringLiteral("IniGraph")), 1);
  // A paste that opened something is heard once. The paste below, which opens nothing, must leave
  // this list empty.
  EXPECT_EQ(window->waves, QList<int>{9});

  // Picture data without a file attaches nothing and opens nothing.
  window->calls.clear();
  window->waves.clear();
  Options.BackgroundPicturePath.clear();
  auto* image = new QMimeData;
  // The clipboard now holds only the pixels and no URL, so there is no file to open. The second
  // paste command is used to show that it behaves like the first.
  image->setImageData(QImage(picture));
  Copy(image);
  Trigger(QStringLiteral("Einfgen2"));
  EXPECT_TRUE(Snapshots().isEmpty());
  EXPECT_TRUE(Options.BackgroundPicturePath.isEmpty());
  EXPECT_TRUE(window->calls.isEmpty());
  EXPECT_TRUE(window->waves.isEmpty());
  EXPECT_TRUE(window->imports.isEmpty());
}

TEST_F(OtherWaysInTest, APastedFileIsOpenedByItsExtension) {
  const QString ride = MakeFile("ride.hrm");
  const QString archive = MakeFile("tour.zip");
  struct Case {
    const char* format;
    QString file;
  };
  const Case cases[] = {
      {"text/uri-list", ride},
      {"x-special/gnome-copied-files", ride},
      {"text/uri-list", archive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    window->imports.clear();
    window->waves.clear();
    target.archives.clear();
    auto* data = new QMimeData;
    const QByteArray url = QUrl::fromLocalFile(c.file).toEncoded();
    // File managers also use a format of their own: a first line with the operation, "copy", and
    // then the encoded URLs. Both forms must lead to the same file name.
    if (QByteArray(c.format) == "text/uri-list")
      data->setUrls({QUrl::fromLocalFile(c.file)});
    else
      data->setData(QLatin1String(c.format), "copy\n" + url);
    Copy(data);
    // The name must come back decoded, as a plain path and not as a URL.
    EXPECT_EQ(PastedFileName(), c.file);
    Trigger(QStringLiteral("Einfgen1"));
    EXPECT_EQ(window->waves, QList<int>{9});
    // A pasted file takes the same choice by extension as a dropped one: the archive goes to the
    // viewer and must not be imported too.
    if (c.file == archive) {
      EXPECT_EQ(target.archives, QStringList{archive});
      EXPECT_TRUE(window->imports.isEmpty());
    } else {
      ExpectImportOf(ride, true);
    }
  }
}

TEST_F(OtherWaysInTest, RecentFilesAndFavouritesSurviveTheNextRun) {
  // The contents are held apart from the store, so a second store opened later reads what the
  // first one wrote, as after a restart.
  auto data = std::make_shared<MemoryRegistryData>();
  // Twelve names go in, and t5 is then added once more. The list has to keep to its capacity and
  // bring t5 to the front.
  for (int i = 0; i < 12; ++i) form->AddToRecentFiles(QStringLiteral("/touren/t%1.kvq").arg(i));
  form->AddToRecentFiles(QStringLiteral("/touren/t5.kvq"));
  const QStringList newestFirst = form->RecentFiles;
  ASSERT_EQ(newestFirst.size(), kRecentFilesCapacity);
  EXPECT_EQ(newestFirst.first(), QStringLiteral("/touren/t5.kvq"));
  EXPECT_EQ(EntryFiles(Menu("History1")), newestFirst);
  form->Bookmarks = {{QStringLiteral("Alpen & Seen"), QStringLiteral("/touren/alpen.kvq")},
                     {QStringLiteral("Feierabend"), QStringLiteral("/touren/abend.hrm")}};
  {
    MemoryRegistryStore store(data);
    // Written from the window to the store only here, since adding an entry changes just the list
    // and its menu.
    SaveRecentLists(store, *form);
    ASSERT_TRUE(store.OpenKey(QLatin1String(kHistoryKey), false));
    EXPECT_EQ(store.ReadString(QStringLiteral("File0")), QStringLiteral("/touren/t5.kvq"));
  }

  // The next run.
  window.reset();
  form = std::make_unique<TFormTrailvex>();
  // Made after the new window, as in SetUp, so that the services calls again reach the fake.
  window = std::make_unique<FakeMainWindow>();
  BindOtherWaysIn(*form);
  // Before the lists are read the menu must be empty. Otherwise the entries found later might not
  // come from the store.
  EXPECT_TRUE(EntryFiles(Menu("History1")).isEmpty());
  MemoryRegistryStore store(data);
  LoadRecentLists(store, *form);
  EXPECT_EQ(form->RecentFiles, newestFirst);
  EXPECT_EQ(EntryFiles(Menu("History1")), newestFirst);
  ASSERT_EQ(form->Bookmarks.size(), 2);
  EXPECT_EQ(form->Bookmarks[0].Caption, QStringLiteral("Alpen & Seen"));
  EXPECT_EQ(form->Bookmarks[1].File, QStringLiteral("/touren/abend.hrm"));
  QAction* first = MenuEntry("Lesezeichen1", QStringLiteral("Bookmark0"));
  ASSERT_NE(first, nullptr);
  // Qt takes a single & in a menu text for the mnemonic mark, so it is doubled in the menu while
  // the stored caption keeps one.
  EXPECT_EQ(first->text(), QStringLiteral("Alpen && Seen"));

  // A shorter list leaves nothing of the longer one behind.
  form->RecentFiles = {QStringLiteral("/touren/neu.hrm")};
  form->Bookmarks.clear();
  SaveRecentLists(store, *form);
  // Loading replaces the lists and doesn't add to them. An entry still stored from the longer list
  // would turn up here.
  LoadRecentLists(store, *form);
  EXPECT_EQ(form->RecentFiles, QStringList{QStringLiteral("/touren/neu.hrm")});
  EXPECT_TRUE(form->Bookmarks.isEmpty());
  EXPECT_EQ(EntryFiles(Menu("Lesezeichen1")), QStringList());
}

TEST_F(OtherWaysInTest, ReopenLastFileOpensTheNewestStoredEntry) {
  MemoryRegistryStore store;
  // An empty store has no last file, which is reported as false and opens nothing.
  EXPECT_FALSE(ReopenLastFile(store));
  ASSERT_TRUE(store.OpenKey(QLatin1String(kHistoryKey), true));
  store.WriteString(QStringLiteral("File0"), QStringLiteral("/touren/zuletzt.kvq"));
  store.WriteString(QStringLiteral("File1"), QStringLiteral("/touren/davor.hrm"));
  // The key is closed so that ReopenLastFile finds the store as it would at the start and opens
  // the key for itself.
  store.CloseKey();

  EXPECT_TRUE(ReopenLastFile(store));
  ASSERT_EQ(target.loads.size(), 1);
  // The files named here don't exist: the stored path is handed on as it stands, unlike a click in
  // the recent list, which looks for the file first.
  EXPECT_EQ(target.loads[0].file, QStringLiteral("/touren/zuletzt.kvq"));
  EXPECT_TRUE(target.loads[0].nameGiven);
  // The file already heads the list, so it need not be added again.
  EXPECT_FALSE(target.loads[0].addToRecentFiles);
  EXPECT_TRUE(window->imports.isEmpty());

  ASSERT_TRUE(store.OpenKey(QLatin1String(kHistoryKey), false));
  store.WriteString(QStringLiteral("File0"), QStringLiteral("/touren/zuletzt.hrm"));
  store.CloseKey();
  EXPECT_TRUE(ReopenLastFile(store));
  // The same entry with another extension goes to the import, again without being added to the
  // list.
  ExpectImportOf(QStringLiteral("/touren/zuletzt.hrm"), false);
}

TEST_F(OtherWaysInTest, ARecentProfileGoesToTheLoaderAndAnyOtherFileToTheDispatcher) {
  QTemporaryDir touren;
  ASSERT_TRUE(touren.isValid());
  const QString rideFile = touren.filePath(QStringLiteral("fahrt.HRM"));
  const QString profileFile = touren.filePath(QStringLiteral("profil.kvq"));
  for (const QString& file : {rideFile, profileFile}) {
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  }
  form->AddToRecentFiles(rideFile);
  // The trailing space checks that the extension is still recognised and the file still found, and
  // the loader below gets the name just as it was listed.
  form->AddToRecentFiles(profileFile + QLatin1Char(' '));
  // The newest entry comes first, so the profile added last is number 0 and the ride number 1.
  QAction* profile = MenuEntry("History1", QStringLiteral("HistoryFile0"));
  QAction* ride = MenuEntry("History1", QStringLiteral("HistoryFile1"));
  ASSERT_NE(profile, nullptr);
  ASSERT_NE(ride, nullptr);
  // The visible numbers start at 1 while the object names start at 0, and the & makes the number a
  // shortcut key.
  EXPECT_EQ(ride->text(), QStringLiteral("&2 ") + rideFile);

  profile->trigger();
  ASSERT_EQ(target.loads.size(), 1);
  EXPECT_TRUE(target.loads[0].nameGiven);
  EXPECT_FALSE(target.loads[0].addToRecentFiles);
  EXPECT_EQ(target.loads[0].file, profileFile + QLatin1Char(' '));
  EXPECT_TRUE(window->imports.isEmpty());

  ride->trigger();
  ExpectImportOf(rideFile, false);

  // The profile waits for the save question; Cancel keeps what is loaded.
  Options.RecordingLoaded = true;
  Options.Modified = true;
  dialogs.answers.enqueue(DialogAnswer::Cancel);
  HistoryList1Click(profileFile);
  // The count stays at 1, the load made above: after Cancel the loader is not called again.
  EXPECT_EQ(target.loads.size(), 1);
  EXPECT_EQ(dialogs.questions.size(), 1);
}

TEST_F(OtherWaysInTest, ARecentFileGoneSinceLeavesTheRecordingAndLeavesTheList) {
  QTemporaryDir touren;
  ASSERT_TRUE(touren.isValid());
  const QString gone = touren.filePath(QStringLiteral("weg.kvq"));
  const QString goneRide = touren.filePath(QStringLiteral("weg.hrm"));
  form->AddToRecentFiles(gone);
  form->AddToRecentFiles(goneRide);
  Options.RecordingLoaded = true;
  // Neither file was ever created. Both a profile and a ride have to be looked for before the save
  // question or a load can touch the current tour.
  HistoryList1Click(gone);
  HistoryList1Click(goneRide);
  EXPECT_TRUE(target.loads.isEmpty());
  EXPECT_TRUE(window->imports.isEmpty());
  EXPECT_TRUE(Options.RecordingLoaded);
  // An entry that leads nowhere is taken out of the list, so the user meets the message just once
  // for it.
  EXPECT_TRUE(form->RecentFiles.isEmpty());
  ASSERT_EQ(dialogs.messages.size(), 2);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("\rDatei existiert nicht!"));
}

TEST_F(OtherWaysInTest, FavouriteCaptions) {
  struct Case {
    QString tourName;
    QString caption;
  };
  // Up to 20 characters a name stays whole. The one with 21 is cut to its first 17 and three dots,
  // which makes 20 again. A tour without a name shows the file name.
  const Case cases[] = {
      {QStringLiteral("Rund um den Bodensee"), QStringLiteral("Rund um den Bodensee")},   // 20
      {QStringLiteral("Rund um den Bodensee!"), QStringLiteral("Rund um den Boden...")},  // 21
      {QStringLiteral("Kurz"), QStringLiteral("Kurz")},
      {QString(), QStringLiteral("tour.kvq")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BookmarkCaption(c.tourName, QStringLiteral("tour.kvq")), c.caption) << c.tourName.toStdString();
  // Checks the table itself: the first name must sit exactly on the limit for the cases to mean
  // anything.
  EXPECT_EQ(QStringLiteral("Rund um den Bodensee").size(), 20);
}

TEST_F(OtherWaysInTest, TheCurrentProfileBecomesAFavourite) {
  QAction* add = MenuEntry("Lesezeichen1", QStringLiteral("Bookmarks1Add"));
  ASSERT_NE(add, nullptr);
  // With nothing loaded there is nothing to keep, so the entry is disabled and the direct call
  // returns false.
  EXPECT_FALSE(add->isEnabled());
  EXPECT_FALSE(Bookmarks1GetBookmark(*form));

  const QString saved = MakeFile("profiles/Tour_1.kvq");
  Options.RecordingLoaded = true;
  Options.ProfileFileName = QStringLiteral("Tour_1.kvq");
  Options.ProfilePath = saved;
  RecordingInfo->TourName = QStringLiteral("Rund um den Bodensee!");
  // The menu is set up as it is about to open. Sending the signal does the same without showing
  // it.
  emit Menu("Lesezeichen1")->aboutToShow();
  // Looked up afresh, since the menu may have been filled anew and the old pointer need not be
  // valid.
  add = MenuEntry("Lesezeichen1", QStringLiteral("Bookmarks1Add"));
  ASSERT_TRUE(add->isEnabled());

  // Cancel keeps the proposal; an answer replaces it.
  add->trigger();
  // This path leads to no file, so the second favourite has to be stored with the profile folder
  // and the file name. The first kept the path itself because that file exists.
  Options.ProfilePath = QStringLiteral("/nicht/mehr/da.kvq");
  dialogs.inputs.enqueue(QStringLiteral("Mein Favorit"));
  ASSERT_TRUE(Bookmarks1GetBookmark(*form));
  // The input boxes are counted among the questions, and there was one for each of the two
  // favourites.
  ASSERT_EQ(dialogs.questions.size(), 2);
  EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Favoriten anlegen"));
  EXPECT_EQ(dialogs.questions[0].text, QStringLiteral("Kurzbeschreibung"));
  ASSERT_EQ(form->Bookmarks.size(), 2);
  EXPECT_EQ(form->Bookmarks[0].Caption, QStringLiteral("Rund um den Boden..."));
  EXPECT_EQ(form->Bookmarks[0].File, saved);
  EXPECT_EQ(form->Bookmarks[1].Caption, QStringLiteral("Mein Favorit"));
  EXPECT_EQ(form->Bookmarks[1].File, Options.ProfileFolder + QStringLiteral("Tour_1.kvq"));
  EXPECT_EQ(EntryFiles(Menu("Lesezeichen1")),
            (QStringList{saved, Options.ProfileFolder + QStringLiteral("Tour_1.kvq")}));
}

TEST_F(OtherWaysInTest, AFavouriteOpensWhereItIsOrInTheProfileFolder) {
  const QString profile = MakeFile("touren/alpen.kvq");
  const QString ride = MakeFile("touren/abend.hrm");
  // The ending is in capitals while the favourite says .kvq. The search in the profile folder must
  // overlook this and give the name as it is on disk.
  const QString moved = MakeFile("profiles/umgezogen.KVQ");
  // This file does lie in the profile folder, yet a favourite pointing elsewhere must not find it:
  // only profiles are looked for there.
  MakeFile("profiles/weg.hrm");
  struct Case {
    QString file;
    QString loaded;
    QString imported;
  };
  const Case cases[] = {
      {profile, profile, {}},
      {ride, {}, ride},
      {QStringLiteral("/alter/ordner/umgezogen.kvq"), moved, {}},
      {QStringLiteral("/alter/ordner/weg.hrm"), {}, {}},
      {QStringLiteral("/alter/ordner/nirgends.kvq"), {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    target.loads.clear();
    window->imports.clear();
    form->Bookmarks = {{QStringLiteral("Favorit"), c.file}};
    // Setting the list doesn't touch the menu, so it has to be filled before an entry can be
    // triggered.
    FillBookmarksMenu(*form);
    MenuEntry("Lesezeichen1", QStringLiteral("Bookmark0"))->trigger();
    ASSERT_EQ(target.loads.size(), c.loaded.isEmpty() ? 0 : 1);
    if (!c.loaded.isEmpty()) {
      EXPECT_EQ(target.loads[0].file, c.loaded);
      EXPECT_TRUE(target.loads[0].nameGiven);
      EXPECT_FALSE(target.loads[0].addToRecentFiles);
    }
    if (!c.imported.isEmpty())
      ExpectImportOf(c.imported, false);
    else
      EXPECT_TRUE(window->imports.isEmpty());
  }
}

TEST_F(OtherWaysInTest, AnAttachedSnapshotIsAChangeTheNextLoadAsksAbout) {
  const QString picture = MakePicture("schnapp.png", "PNG");
  struct Case {
    const char* what;
    int x;
    bool attached;
  };
  // x = 75 lies at 4.5 km, where sample 9 takes the picture. x = 140 lies at 11 km, past the last
  // sample, so the recording stays as it was and no question may follow.
  const Case cases[] = {
      {"attached", 50 + 25, true},
      {"beyond the last sample", 50 + 90, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadRide();
    Options.ProfileFileName = QStringLiteral("runde.kvq");
    Options.Modified = false;
    window->calls.clear();
    dialogs.questions.clear();
    target.loads.clear();

    Drop({QUrl::fromLocalFile(picture)}, Qt::ShiftModifier, QPoint(c.x, 40));
    EXPECT_EQ(Options.Modified, c.attached);
    // The flag alone isn't enough: the window has to be told as well, and only when something was
    // really attached.
    EXPECT_EQ(window->calls.contains(QStringLiteral("MarkModified")), c.attached);

    // The next load asks first; Cancel keeps the recording with its snapshot.
    dialogs.answers.enqueue(DialogAnswer::Cancel);
    Trigger(QStringLiteral("DateiLaden1"));
    if (c.attached) {
      ASSERT_EQ(dialogs.questions.size(), 1);
      EXPECT_EQ(dialogs.questions[0].text, SaveQuestionText(QStringLiteral("runde.kvq")));
      // The question comes before the loader is called, so Cancel leaves the recording untouched.
      EXPECT_TRUE(target.loads.isEmpty());
    } else {
      EXPECT_TRUE(dialogs.questions.isEmpty());
    }
    // Without a change nothing was asked, and the unused answer would otherwise be given to a
    // later question.
    dialogs.answers.clear();
  }
}

TEST_F(OtherWaysInTest, TheLoadCommandsLetTheLoaderAsk) {
  for (const char* name : {"DateiLaden1", "SpeedLaden", "Laden1"}) {
    SCOPED_TRACE(name);
    target.loads.clear();
    Trigger(QLatin1String(name));
    ASSERT_EQ(target.loads.size(), 1);
    // No name is given, so the loader brings up the dialog itself, and the file the user picks
    // there is added to the recent list.
    EXPECT_FALSE(target.loads[0].nameGiven);
    EXPECT_TRUE(target.loads[0].addToRecentFiles);
  }
  target.loads.clear();
  Options.RecordingLoaded = true;
  Options.Modified = true;
  dialogs.answers.enqueue(DialogAnswer::Cancel);
  Trigger(QStringLiteral("DateiLaden1"));
  // With an unsaved change the question comes before the loader's own dialog, and Cancel ends the
  // command there.
  EXPECT_TRUE(target.loads.isEmpty());
}

TEST_F(OtherWaysInTest, TheSaveCommandsWriteTheProfile) {
  LoadRide(3);
  Options.ProfileFileName = QStringLiteral("Runde");
  // LoadRide only fills in the data and switches no commands, so they are enabled by hand for
  // Trigger to accept them.
  for (const char* name : {"DateiSpeichern1", "SpeedSave", "Speichern1", "DateiSpeichernunter1"})
    form->EnableCommand(QLatin1String(name), true);

  Trigger(QStringLiteral("DateiSpeichern1"));
  // The name has no extension, and the save adds .kvq.
  EXPECT_TRUE(QFileInfo::exists(Options.ProfileFolder + QStringLiteral("Runde.kvq")));

  ASSERT_TRUE(QDir().mkpath(PathOf("anders")));
  const QString elsewhere = PathOf("anders/platz");
  dialogs.files.enqueue(elsewhere);
  Trigger(QStringLiteral("DateiSpeichernunter1"));
  EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral(".kvq")));
  // The extension added to the chosen name must also be in the stored path, or the next save would
  // go to another file.
  EXPECT_EQ(Options.ProfilePath, elsewhere + QStringLiteral(".kvq"));

  // Menu items and buttons find their code through these names. One left unbound would look normal
  // but do nothing.
  for (const char* handler : {"DateiSpeichern1Click", "Speichern1Click", "DateiSpeichernunter1Click",
                              "DateiLaden1Click", "Laden1Click", "Einfgen1Click"})
    EXPECT_TRUE(form->IsHandlerBound(QLatin1String(handler))) << handler;
}

TEST_F(OtherWaysInTest, ADroppedCompressedProfileReachesTheLoaderThroughTheDispatcher) {
  LoadRide(3);
  Options.ProfileFileName = QStringLiteral("Runde");
  ASSERT_TRUE(SaveProfileFile());
  const QString copy = PathOf("Runde.crp");
  ASSERT_TRUE(QFile::copy(Options.ProfileFolder + QStringLiteral("Runde.kvq"), copy));
  // The recording is emptied, so the samples checked at the end can only have come from the file.
  MakeFree();
  Options.RecordingLoaded = false;
  Options.ProfileFileName.clear();

  ImportHost host;
  ImportDispatcher dispatcher(host);
  // In place of just noting the call, the fake window now passes it to a real dispatcher, with the
  // arguments in the same order.
  window->importHandler = [&dispatcher](bool a, bool b, bool c, bool d, bool e, const QString& s) {
    return dispatcher.Import(a, b, c, d, e, s);
  };
  Drop({QUrl::fromLocalFile(copy)}, Qt::NoModifier);
  EXPECT_EQ(dispatcher.LastKind(), ImportKind::ProfileFile);
  // The dispatcher reads the profile itself and doesn't go back to the open target, whose list
  // therefore stays empty.
  EXPECT_TRUE(target.loads.isEmpty());
  EXPECT_TRUE(Options.RecordingLoaded);
  EXPECT_EQ(LastSample, 2);
  // Sample 2 was saved at 2 * 0.5 = 1 km.
  EXPECT_DOUBLE_EQ(Recording->Distance[2], 1.0);
}

// A reader lets events through while it reads: whatever way the user opens
// a file by meanwhile, nothing comes in (not even a picture for the chart),
// no question or dialog comes up, and the status bar says that a file is
// being read. Each way is first taken with no read running, where it must
// reach its destination.
TEST_F(OtherWaysInTest, EveryWayInWhileAFileIsReadIsToldAndOpensNothing) {
  const QString first = MakeFile("first.hrm", "[Params]\r\n");
  const QString second = MakeFile("second.hrm", "[Params]\r\n");
  const QString profile = MakeFile("tour.kvq");
  const QString playlist = MakeFile("liste.hcp");
  const QString archive = MakeFile("fotos.zip");
  const QString picture = MakePicture("bild.png", "PNG");
  // The profile is added last and so becomes HistoryFile0, with the ride as HistoryFile1. The
  // cases below rely on this order.
  form->AddToRecentFiles(second);
  form->AddToRecentFiles(profile);
  form->Bookmarks = {{QStringLiteral("Abend"), second}, {QStringLiteral("Tour"), profile}};
  MemoryRegistryStore store;
  ASSERT_TRUE(store.OpenKey(QLatin1String(kHistoryKey), true));
  store.WriteString(QStringLiteral("File0"), profile);
  store.CloseKey();
  FillBookmarksMenu(*form);
  // The import menu item as the program binds it.
  form->RegisterHandler(QStringLiteral("HRMImport1Click"),
                        [](QAction*) { MainWindow().Import(true, false, true, false, true, QString()); });

  int reads = 0;
  std::function<void()> during;
  // A registry of its own holds just this reader, which loads nothing: it counts its calls and
  // gives the test a moment in the middle of a read.
  ImportReaderRegistry registry;
  registry.Register(ImportKind::PolarHrm, [&](ImportContext&) {
    ++reads;
    // The action is taken out before it is run. If it led to a second read after all, that read
    // would only be counted and wouldn't start the action again without end.
    if (during) std::exchange(during, nullptr)();
    return ImportReaderResult::Loaded;
  });
  ImportHost host;
  ImportDispatcher dispatcher(host, registry);
  window->importHandler = [&dispatcher](bool a, bool b, bool c, bool d, bool e, const QString& s) {
    return dispatcher.Import(a, b, c, d, e, s);
  };
  const auto copy = [this](const QString& file) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file)});
    Copy(data);
  };
  const auto pick = [this](const char* menu, const char* entry) {
    QAction* action = MenuEntry(menu, QLatin1String(entry));
    ASSERT_NE(action, nullptr) << entry;
    action->trigger();
  };
  struct Case {
    const char* way;
    std::function<void()> act;
    // Says how to recognise that the way led to its destination, which differs: a read by the
    // dispatcher, a call to the target or the background set.
    std::function<bool()> reached;  // with no read running
  };
  const auto imported = [&reads] { return reads > 0; };
  const auto loaded = [this] { return !target.loads.isEmpty(); };
  const Case cases[] = {
      {"the import dialog", [&] {
         dialogs.files.enqueue(second);
         Trigger(QStringLiteral("HRMImport1"));
       }, imported},
      {"a dropped tour", [&] { Drop({QUrl::fromLocalFile(second)}, Qt::NoModifier); }, imported},
      {"a dropped profile", [&] { Drop({QUrl::fromLocalFile(profile)}, Qt::NoModifier); }, loaded},
      {"a dropped playlist", [&] { Drop({QUrl::fromLocalFile(playlist)}, Qt::NoModifier); },
       [this] { return !target.presentations.isEmpty(); }},
      {"a dropped archive", [&] { Drop({QUrl::fromLocalFile(archive)}, Qt::NoModifier); },
       [this] { return !target.archives.isEmpty(); }},
      {"a dropped picture", [&] { Drop({QUrl::fromLocalFile(picture)}, Qt::NoModifier); },
       [&picture] { return Options.BackgroundPicturePath == picture; }},
      {"a pasted tour", [&] {
         copy(second);
         Trigger(QStringLiteral("Einfgen1"));
       }, imported},
      {"a pasted profile", [&] {
         copy(profile);
         Trigger(QStringLiteral("Einfgen1"));
       }, loaded},
      {"a pasted picture", [&] {
         copy(picture);
         Trigger(QStringLiteral("Einfgen1"));
       },
       [&picture] { return Options.BackgroundPicturePath == picture; }},
      {"a recent tour", [&] { pick("History1", "HistoryFile1"); }, imported},
      {"a recent profile", [&] { pick("History1", "HistoryFile0"); }, loaded},
      {"the last file by its key", [&] { ReopenLastFile(store); }, loaded},
      {"a favourite tour", [&] { pick("Lesezeichen1", "Bookmark0"); }, imported},
      {"a favourite profile", [&] { pick("Lesezeichen1", "Bookmark1"); }, loaded},
      {"the load command", [&] { Trigger(QStringLiteral("DateiLaden1")); }, loaded},
  };
  // Run before both halves of each case, so nothing the first one opened can count in the second.
  // The lists of recent files and favourites stay.
  const auto reset = [&] {
    during = nullptr;
    reads = 0;
    target.Clear();
    dialogs.files.clear();
    dialogs.messages.clear();
    dialogs.questions.clear();
    window->status.clear();
    Options.BackgroundPicturePath.clear();
    Options.RecordingLoaded = false;
    Options.Modified = false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    reset();
    // Without this first run a way in that never worked at all would pass the second half, where
    // nothing may be opened.
    c.act();
    EXPECT_TRUE(c.reached()) << "with no read running";
    EXPECT_NE(window->status, FileBeingReadText());

    reset();
    QString statusDuring;
    during = [&] {
      // As if edited: a way in that got as far as the save question would ask.
      Options.RecordingLoaded = true;
      Options.Modified = true;
      // The same action as before, but now called from inside the reader while the first file is
      // being read.
      c.act();
      // Taken back at once, so the edit pretended for the question doesn't stay with the file that
      // is still being read.
      Options.Modified = false;
      // Noted at once, since the rest of the import may write a status text of its own.
      statusDuring = window->status;
    };
    NameImportFile(first);
    EXPECT_TRUE(dispatcher.Import(false, true, false, false, true, QString()));
    // An empty function proves that the reader ran the action. Otherwise all the checks below
    // would hold without anything having been tried.
    EXPECT_EQ(during, nullptr) << "the first file was not read";
    // Only the first file was read: a second one let through would make it 2.
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(target.loads.isEmpty());
    EXPECT_TRUE(target.presentations.isEmpty());
    EXPECT_TRUE(target.archives.isEmpty());
    EXPECT_TRUE(Options.BackgroundPicturePath.isEmpty());
    EXPECT_TRUE(dialogs.questions.isEmpty());
    // The refusal may show in the status bar only. A dialog would itself let events through in the
    // middle of the read.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(statusDuring, QStringLiteral("Es wird gerade eine Datei eingelesen."));
    // The first file is the one loaded.
    EXPECT_TRUE(Options.RecordingLoaded);
    // The path is shared by all imports, so a way in that set it before being refused would leave
    // the wrong name with the loaded file.
    EXPECT_EQ(QFileInfo(Options.ProfilePath).fileName(), QStringLiteral("first.hrm"));
  }
}

// The window's own status bar says it, where the user looks.
TEST_F(OtherWaysInTest, TheWindowsStatusBarSaysAFileIsBeingRead) {
  const QString ride = MakeFile("ride.hrm", "[Params]\r\n");
  // The services now go to the real window in place of the fake, so the text has to arrive in the
  // panel the user sees.
  SetMainWindowServices(form.get());
  form->SetStatusText(QStringLiteral("Bereit"));
  {
    // Stands for a running read until the end of this block, without a reader or dispatcher being
    // needed.
    const FileReadScope reading;
    Drop({QUrl::fromLocalFile(ride)}, Qt::NoModifier);
    EXPECT_EQ(form->PanelText(3), QStringLiteral("Es wird gerade eine Datei eingelesen."));
    EXPECT_TRUE(window->imports.isEmpty());
  }
  // With no read running the drop is taken, and nothing is said.
  form->SetStatusText(QStringLiteral("Bereit"));
  // The block has ended and the read with it. Any notice still shown would now come from a drop
  // that is wrongly refused.
  Drop({QUrl::fromLocalFile(ride)}, Qt::NoModifier);
  EXPECT_EQ(form->PanelText(3), QStringLiteral("Bereit"));
  // The fake is put back, so TearDown finds the services as SetUp left them.
  SetMainWindowServices(window.get());
}
