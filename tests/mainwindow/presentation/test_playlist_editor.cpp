// The playlist editor: the dual list, editing and saving a playlist,
// compiling from the editor, and the commands of the presentation menu.

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/presentation/playlist_commands.h"
#include "mainwindow/presentation/playlist_editor.h"
#include "mainwindow/presentation/playlist_files.h"
#include "model/options.h"
#include "model/string_utils.h"
#include "platform/registry_store.h"
#include "platform/zip_archive.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/profile_files.h"
#include "support/test_images.h"
#include "support/user_pictures.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Follows a playlist from the editor's two lists to the files on disk and the commands of the main
// form. EditPlaylist() takes its file from the answers queued in dialogs.files, fills a
// PlaylistEditorDialog and passes it to the function set with SetPlaylistEditorShow(). That
// function plays the user: it changes the dialog, and the code it returns makes EditPlaylist()
// save, give up or compile. These functions are global, so they are set before the call and taken
// out in TearDown.
TEST(PlaylistEditorDialogTest, ListButtonsMoveToursWithoutDoubles) {
  PlaylistEditorDialog dialog;
  dialog.SetSourceItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  dialog.SetPlaylistItems({QStringLiteral("b")});
  dialog.SourceList()->item(0)->setSelected(true);
  dialog.SourceList()->item(1)->setSelected(true);
  dialog.AddSelected();
  // Both a and b were selected, but b is already in the playlist. Only a is added, at the end and
  // not in the order of the left list.
  EXPECT_EQ(dialog.PlaylistItems(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
  dialog.AddAll();
  EXPECT_EQ(dialog.PlaylistItems(), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));

  dialog.PlaylistList()->setCurrentRow(2);
  dialog.MoveCurrent(-1);
  EXPECT_EQ(dialog.PlaylistItems(), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
  dialog.PlaylistList()->setCurrentRow(0);
  dialog.MoveCurrent(-1);  // already first
  EXPECT_EQ(dialog.PlaylistItems().first(), QStringLiteral("b"));

  // The row moved before may still be selected, and RemoveSelected would then take it along with
  // the first one.
  dialog.PlaylistList()->clearSelection();
  dialog.PlaylistList()->item(0)->setSelected(true);
  dialog.RemoveSelected();
  EXPECT_EQ(dialog.PlaylistItems(), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
  EXPECT_EQ(dialog.SourceItems().size(), 3);  // the left list stays whole
  dialog.RemoveAll();
  EXPECT_TRUE(dialog.PlaylistItems().isEmpty());
}

class PlaylistEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    Options.ProfileFolder = root.path() + QStringLiteral("/profiles/");
    Options.BaseFolder = root.path() + QStringLiteral("/base/");
    Options.DefaultAuthor = QStringLiteral("Ich");
    QDir().mkpath(Options.ProfileFolder);
    // The names are written out of order and with one foreign ending: the editor's left list is
    // expected to show A.kvq before b.kvq and to leave out c.gpx.
    for (const char* name : {"b.kvq", "A.kvq", "c.gpx"}) Write(Options.ProfileFolder + QLatin1String(name), "x");
  }
  void TearDown() override { SetPlaylistEditorShow(nullptr); }

  QString Path(const QString& name) const { return root.path() + QLatin1Char('/') + name; }
  // Missing folders on the way to the file are made first. A failed ASSERT leaves only this
  // function, so the test that called it carries on.
  static void Write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  }

  // Members are destroyed in reverse order, so the folder is removed first and the options, whose
  // paths lead into it, are guarded to the last.
  OptionsGuard guard;
  FakeDialogService dialogs;
  QTemporaryDir root;
};

TEST_F(PlaylistEditorTest, EditsATextPlaylistAndSavesItWithHeader) {
  const QString file = Path(QStringLiteral("list.hsp"));
  ASSERT_TRUE(WritePlaylistText(file, QStringLiteral("Alt"), QStringLiteral("Jemand"), {QStringLiteral("/t/one.kvq")}));
  dialogs.files << file;
  QStringList shownSource, shownList;
  QString shownTitle, shownAuthor;
  // The function is called inside EditPlaylist() and writes to locals of this test. TearDown drops
  // it after those locals are gone, so nothing may open the editor in between.
  SetPlaylistEditorShow([&](PlaylistEditorDialog& dialog) {
    shownSource = dialog.SourceItems();
    shownList = dialog.PlaylistItems();
    shownTitle = dialog.Title();
    shownAuthor = dialog.Author();
    // Item 0 is A.kvq, the first of the sorted list, which is why that tour stands last in the
    // saved file.
    dialog.SourceList()->item(0)->setSelected(true);
    dialog.AddSelected();
    dialog.SetTitle(QStringLiteral("Neu"));
    return kPlaylistEditorOk;
  });
  ASSERT_TRUE(EditPlaylist());

  EXPECT_EQ(shownSource, (QStringList{Options.ProfileFolder + QStringLiteral("A.kvq"),
                                      Options.ProfileFolder + QStringLiteral("b.kvq")}));
  EXPECT_EQ(shownList, QStringList{QStringLiteral("/t/one.kvq")});
  EXPECT_EQ(shownTitle, QStringLiteral("Alt"));
  EXPECT_EQ(shownAuthor, QStringLiteral("Ich"));  // a text list gets the user's name

  Playlist list;
  ASSERT_TRUE(ReadPlaylist(file, list));
  EXPECT_EQ(list.Title, QStringLiteral("Neu"));
  // The name shown in the editor is also the one saved, so the "Jemand" written at the start is
  // gone from the file.
  EXPECT_EQ(list.Author, QStringLiteral("Ich"));
  EXPECT_EQ(list.Tours, (QStringList{QStringLiteral("/t/one.kvq"), Options.ProfileFolder + QStringLiteral("A.kvq")}));
}

TEST_F(PlaylistEditorTest, CancelAndNoChoiceLeaveTheFile) {
  const QString file = Path(QStringLiteral("list.hsp"));
  ASSERT_TRUE(WritePlaylistText(file, QStringLiteral("T"), QString(), {QStringLiteral("/t/one.kvq")}));
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray before = in.readAll();
  // Closed so that the file is free while EditPlaylist() runs; the same object is opened again to
  // read what is there afterwards.
  in.close();
  int shown = 0;
  SetPlaylistEditorShow([&](PlaylistEditorDialog& dialog) {
    ++shown;
    // The list is emptied before cancelling. If cancel saved after all, the file would lose its
    // tour and the comparison at the end would fail.
    dialog.RemoveAll();
    return kPlaylistEditorCancel;
  });
  EXPECT_FALSE(EditPlaylist());  // no file chosen
  // Without a chosen file the editor must not open at all; a return of false alone would not show
  // that.
  EXPECT_EQ(shown, 0);
  dialogs.files << file;
  EXPECT_FALSE(EditPlaylist());
  EXPECT_EQ(shown, 1);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  EXPECT_EQ(in.readAll(), before);
}

TEST_F(PlaylistEditorTest, CompiledPlaylistIsSavedAsTextBesideIt) {
  const QString tour = Path(QStringLiteral("t/one.kvq"));
  // The archive's profiles are read as they are unpacked: a real one.
  Write(tour, Deflated(ProfileText(SmallProfileLines())));
  ASSERT_TRUE(
      CompilePlaylistFiles(Path(QStringLiteral("list.hsp")), QStringLiteral("T"), QStringLiteral("Gepackt"), {tour}));
  // Only the archive is left, so the text list read at the end must have been written by
  // EditPlaylist().
  QFile::remove(Path(QStringLiteral("list.hsp")));
  dialogs.files << Path(QStringLiteral("list.hcp"));
  QString shownAuthor;
  SetPlaylistEditorShow([&](PlaylistEditorDialog& dialog) {
    shownAuthor = dialog.Author();
    return kPlaylistEditorOk;
  });
  ASSERT_TRUE(EditPlaylist());
  EXPECT_EQ(shownAuthor, QStringLiteral("Gepackt"));  // from the archive's manifest
  Playlist list;
  ASSERT_TRUE(ReadPlaylist(Path(QStringLiteral("list.hsp")), list));
  // The saved list names the tour by its full original path, not by the bare name it has inside
  // the archive.
  EXPECT_EQ(list.Tours, QStringList{tour});
}

TEST_F(PlaylistEditorTest, CompileButtonBuildsTheArchive) {
  const QString file = Path(QStringLiteral("list.hsp"));
  // The playlist starts empty, so the tours in the archive can only come from AddAll in the
  // editor.
  ASSERT_TRUE(WritePlaylistText(file, QString(), QString(), {}));
  dialogs.files << file;
  SetPlaylistEditorShow([&](PlaylistEditorDialog& dialog) {
    dialog.AddAll();
    return kPlaylistEditorCompile;
  });
  ASSERT_TRUE(EditPlaylist());
  EXPECT_EQ(ListZipEntries(Path(QStringLiteral("list.hcp"))),
            (QStringList{QStringLiteral("Manifest.txt"), QStringLiteral("A.kvq"), QStringLiteral("b.kvq")}));
  ASSERT_FALSE(dialogs.messages.isEmpty());
  // The count includes the manifest: one Manifest.txt and two profiles make 3.
  EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Dateien kompiliert: 3"));
}

// Snapshots the player would refuse: compiling names the picture and the
// limit it breaks and writes no archive; the one compiled before stays as it
// was.
TEST_F(PlaylistEditorTest, ACompileThePlayerWouldRefuseKeepsTheOlderArchive) {
  Options.PictureFolder = Path(QStringLiteral("bilder/"));
  const QByteArray bmp = EncodedImage(PhotoImage(400, 300, 3), "BMP");
  // Each case pairs the bytes of a picture with the reason the refusal must give. 17 << 20 is 17 *
  // 1048576 = 17825792 bytes, 1 MB more than the 16 MB named in the first reason; the second hangs
  // 200 * 1024 = 204800 bytes on a complete BMP.
  const struct {
    const char* what;
    QString name;
    QByteArray bytes;
    QString reason;
  } cases[] = {
      {"photo with 17 MB of extended XMP", QStringLiteral("karte.jpg"),
       JpegWithExtendedXmp(EncodedImage(PhotoImage(800, 600, 4), "JPG"), 17 << 20),
       QStringLiteral("Das Bild 'karte.jpg' des Archivs trägt mehr als 16 MB Metadaten vor seinen Bilddaten.")},
      {"BMP with 200 KB after its rows that its header does not count", QStringLiteral("karte.bmp"),
       bmp + QByteArray(200 * 1024, '\x55'),
       QStringLiteral("Das Bild 'karte.bmp' des Archivs ist länger, als sein Dateikopf angibt.")},
  };
  const QString file = Path(QStringLiteral("list.hsp"));
  const QString archive = Path(QStringLiteral("list.hcp"));
  const QString tour = Path(QStringLiteral("t/karte.kvq"));
  SetPlaylistEditorShow([](PlaylistEditorDialog&) { return kPlaylistEditorCompile; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(Options.PictureFolder + c.name, c.bytes);
    // The tour names the picture by its bare file name, and the picture itself was just written to
    // the PictureFolder, where compiling has to find it.
    Write(tour, ProfileText(ProfileNamingSnapshots({c.name})));
    ASSERT_TRUE(WritePlaylistText(file, QStringLiteral("Karten"), QStringLiteral("Ina"), {tour}));
    // A fresh older archive for each round. Its contents need not be a usable playlist, as only
    // its bytes are compared before and after.
    ASSERT_TRUE(CreateZipArchive(archive, {ZipSource{QStringLiteral("Manifest.txt"), QString(), "aelter"}}, 9));
    QFile older(archive);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    const QByteArray olderBytes = older.readAll();
    older.close();
    // Messages pile up over the rounds; emptied here, the last one can only come from this
    // compile.
    dialogs.messages.clear();
    dialogs.files << file;
    EXPECT_FALSE(EditPlaylist());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    // Compared as standard strings, which googletest prints as readable text when they differ.
    EXPECT_EQ(dialogs.messages.last().text.toStdString(),
              (QStringLiteral("Die Abspieldatei wird nicht kompiliert, denn das Archiv ließe sich nicht wieder "
                              "entpacken:\r\n") +
               c.reason)
                  .toStdString());
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), olderBytes);
    older.close();
    // No temporary of the refused archive beside it.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("list.hcp"), QStringLiteral("list.hsp")}));
    QFile::remove(Options.PictureFolder + c.name);
  }
}

// Adds the main form and a registry held in memory to the folders and dialogs of the editor tests,
// so the list of recent playlists never touches the user's own settings.
class PlaylistCommandsTest : public PlaylistEditorTest {
 protected:
  void SetUp() override {
    PlaylistEditorTest::SetUp();
    // Every call makes a new store, but all of them work on the same data, so what one writes the
    // next can read. The factory holds its own shared pointer and keeps that data alive.
    SetRegistryStoreFactory([d = data] { return std::make_unique<MemoryRegistryStore>(d); });
    MemoryRegistryStore store(data);
    ASSERT_TRUE(store.OpenKey(QLatin1String(kPlaylistHistoryKey), true));
    store.WriteString(QStringLiteral("File0"), QStringLiteral("/p/b.hsp"));
    store.WriteString(QStringLiteral("File1"), QStringLiteral("/p/a.hcp"));
    store.CloseKey();
    // Made last, because its menu of recent playlists is expected to show the two entries written
    // above without any further call.
    form = std::make_unique<TFormTrailvex>();
  }
  void TearDown() override {
    // The form goes first, while the runner and the registry are still in place for whatever it
    // does at its end.
    form.reset();
    SetPlaylistRunner(nullptr);
    SetRegistryStoreFactory(nullptr);
    PlaylistEditorTest::TearDown();
  }
  std::shared_ptr<MemoryRegistryData> data = std::make_shared<MemoryRegistryData>();
  std::unique_ptr<TFormTrailvex> form;
};

TEST_F(PlaylistCommandsTest, RowsAreBoundAndTheRecentMenuIsFilled) {
  for (const char* handler : {"TouranersterPositioneinfgen1Click", "Touranhngen1Click", "Abspieldateieditieren1Click"})
    EXPECT_TRUE(form->IsHandlerBound(QString::fromLatin1(handler))) << handler;

  QMenu* menu = form->Surface(QStringLiteral("Erneutffnen1"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->data().toString(), QStringLiteral("/p/b.hsp"));

  QStringList run;
  SetPlaylistRunner([&](const QString& file) { run << file; });
  // The second entry must hand over the file of File1, which shows that each action carries its
  // own path.
  menu->actions()[1]->trigger();
  EXPECT_EQ(run, QStringList{QStringLiteral("/p/a.hcp")});

  AddRecentPlaylist(QStringLiteral("/p/c.hsp"));
  // The menu fetched before is filled again in place: 2 + 1 = 3 entries with the newest on top,
  // and the form need not be built anew.
  ASSERT_EQ(menu->actions().size(), 3);
  EXPECT_EQ(menu->actions()[0]->data().toString(), QStringLiteral("/p/c.hsp"));
}

TEST_F(PlaylistCommandsTest, AppendRowAddsTheLoadedTour) {
  const QString file = Options.ProfileFolder + QStringLiteral("list.hsp");
  ASSERT_TRUE(WritePlaylistText(file, QString(), QString(), {QStringLiteral("/t/one.kvq")}));
  // These two options stand for an open tour; its path is put together from ProfileFolder and
  // ProfileFileName.
  Options.RecordingLoaded = true;
  Options.ProfileFileName = QStringLiteral("b.kvq");
  for (const char* row : {"Touranhngen1", "TouranersterPositioneinfgen1"}) {
    // Each command asks for the playlist once and uses up one queued answer, so the file is queued
    // again for every round.
    dialogs.files << file;
    form->Command(QString::fromLatin1(row))->trigger();
  }
  Playlist list;
  ASSERT_TRUE(ReadPlaylist(file, list));
  const QString tour = Options.ProfileFolder + QStringLiteral("b.kvq");
  // The first command puts the tour at the end and the second puts it at the front. Unlike the
  // editor's lists, these commands let the same tour stand twice.
  EXPECT_EQ(list.Tours, (QStringList{tour, QStringLiteral("/t/one.kvq"), tour}));
}

}  // namespace
