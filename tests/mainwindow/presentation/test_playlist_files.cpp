// Playlist files: the text list, the compiled archive, finding tours and the
// recent playlists.

#include "mainwindow/app/program_start.h"
#include "mainwindow/presentation/playlist_commands.h"
#include "mainwindow/presentation/playlist_files.h"
#include "model/options.h"
#include "model/string_utils.h"
#include "platform/cp1252.h"
#include "platform/registry_store.h"
#include "platform/zip_archive.h"
#include "support/fake_dialogs.h"
#include "support/options_guard.h"
#include "support/profile_files.h"
#include "support/corpus.h"
#include "support/test_paths.h"
#include "support/user_pictures.h"
#include "support/write_budget.h"
#include "support/zip_bombs.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

// A GPX track of two points: a tour the import reads.
const QByteArray kTrack =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"1.1\">\r\n<trk><name>Rund</name><trkseg>\r\n"
    "<trkpt lat=\"48.1\" lon=\"11.5\"><ele>520</ele><time>2024-05-07T06:00:00Z</time></trkpt>\r\n"
    "<trkpt lat=\"48.2\" lon=\"11.6\"><ele>530</ele><time>2024-05-07T06:01:00Z</time></trkpt>\r\n"
    "</trkseg></trk>\r\n</gpx>\r\n";

class PlaylistFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    Options.ProfileFolder = root.path() + QStringLiteral("/profiles/");
    Options.BaseFolder = root.path() + QStringLiteral("/base/");
    QDir().mkpath(Options.ProfileFolder);
    QDir().mkpath(Options.BaseFolder + QStringLiteral("temp"));
  }

  QString Path(const QString& name) const { return root.path() + QLatin1Char('/') + name; }
  static void Write(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static QStringList Lines(const QString& path) {
    QString text = Cp1252ToUnicode(Read(path));
    EXPECT_TRUE(text.endsWith(QLatin1String("\r\n")));
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
  }

  OptionsGuard guard;
  FakeDialogService dialogs;
  QTemporaryDir root;
};

TEST_F(PlaylistFilesTest, TextPlaylistWritesScrambledHeaderAndReadsItBack) {
  const QString file = Path(QStringLiteral("alpen.hsp"));
  const QString author = QStringLiteral("Jörg Müller");
  const QStringList tours{QStringLiteral("/data/a.kvq"), QStringLiteral("/data/b b.gpx")};
  ASSERT_TRUE(WritePlaylistText(file, QStringLiteral("Alpen 2026"), author, tours));

  const QStringList lines = Lines(file);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], QStringLiteral("HWP$100"));
  EXPECT_EQ(lines[1], QStringLiteral("$Title: ") + ScrambleText(QStringLiteral("Alpen 2026"), 0));
  EXPECT_EQ(lines[2], QStringLiteral("$Author: ") + ScrambleText(author, 0));
  EXPECT_NE(lines[2], QStringLiteral("$Author: ") + author);  // not readable as it stands
  EXPECT_EQ(lines.mid(3), tours);

  Playlist list;
  ASSERT_TRUE(ReadPlaylist(file, list));
  EXPECT_TRUE(list.HasHeader);
  EXPECT_FALSE(list.Compiled);
  EXPECT_EQ(list.Title, QStringLiteral("Alpen 2026"));
  EXPECT_EQ(list.Author, author);
  EXPECT_EQ(list.Tours, tours);
}

TEST_F(PlaylistFilesTest, ListWithoutSignatureIsAllToursAndNoTitle) {
  const QString file = Path(QStringLiteral("plain.hsp"));
  Write(file, "HWP$101\r\n$Title: x\r\nc:\\t\\a.kvq\r\n\r\nb.kvq\n");
  Playlist list;
  ASSERT_TRUE(ReadPlaylist(file, list));
  EXPECT_FALSE(list.HasHeader);
  EXPECT_TRUE(list.Title.isEmpty());
  EXPECT_TRUE(list.Author.isEmpty());
  EXPECT_EQ(list.Tours, (QStringList{QStringLiteral("HWP$101"), QStringLiteral("$Title: x"),
                                     QStringLiteral("c:\\t\\a.kvq"), QStringLiteral("b.kvq")}));
}

TEST_F(PlaylistFilesTest, MissingFileIsReportedNotRead) {
  for (const char* name : {"none.hsp", "none.hcp"}) {
    Playlist list;
    QString error;
    EXPECT_FALSE(ReadPlaylist(Path(QString::fromLatin1(name)), list, &error)) << name;
    EXPECT_FALSE(error.isEmpty()) << name;
  }
}

TEST_F(PlaylistFilesTest, AddingTheLoadedTourInsertsOrAppends) {
  const QString file = Options.ProfileFolder + QStringLiteral("list.hsp");
  ASSERT_TRUE(WritePlaylistText(file, QStringLiteral("T"), QStringLiteral("A"), {QStringLiteral("/x/one.kvq")}));
  Options.RecordingLoaded = true;
  Write(Options.ProfileFolder + QStringLiteral("two.kvq"), "tour");
  Write(Options.ProfileFolder + QStringLiteral("zero.kvq"), "tour");
  Options.ProfileFileName = QStringLiteral("two.kvq");
  dialogs.files << file;
  ASSERT_TRUE(AddLoadedTourToPlaylist(false));
  Options.ProfileFileName = QStringLiteral("zero.kvq");
  dialogs.files << file;
  ASSERT_TRUE(AddLoadedTourToPlaylist(true));

  Playlist list;
  ASSERT_TRUE(ReadPlaylist(file, list));
  EXPECT_EQ(list.Title, QStringLiteral("T"));
  EXPECT_EQ(list.Author, QStringLiteral("A"));
  EXPECT_EQ(list.Tours, (QStringList{Options.ProfileFolder + QStringLiteral("zero.kvq"), QStringLiteral("/x/one.kvq"),
                                     Options.ProfileFolder + QStringLiteral("two.kvq")}));
}

// A tour imported and not saved yet has no profile file: adding it says so
// and leaves the playlist as it was. A profile loaded from or saved to
// another folder is named where it is.
TEST_F(PlaylistFilesTest, ATourWithoutItsProfileFileIsNotAdded) {
  const QString file = Options.ProfileFolder + QStringLiteral("list.hsp");
  ASSERT_TRUE(WritePlaylistText(file, QStringLiteral("T"), QStringLiteral("A"), {QStringLiteral("/x/one.kvq")}));
  const QByteArray before = Read(file);
  Options.RecordingLoaded = true;
  Options.ProfileFileName = QStringLiteral("imported.kvq");
  Options.ProfilePath = Path(QStringLiteral("device/imported.hrm"));
  Write(Options.ProfilePath, "hrm");
  dialogs.files << file;
  EXPECT_FALSE(AddLoadedTourToPlaylist(false));
  EXPECT_EQ(Read(file), before);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
  EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Datei existiert nicht: ")));
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("imported.kvq")));

  const QString elsewhere = Path(QStringLiteral("out/imported.kvq"));
  Write(elsewhere, "tour");
  Options.ProfilePath = elsewhere;
  dialogs.files.clear();
  dialogs.files << file;
  ASSERT_TRUE(AddLoadedTourToPlaylist(false));
  Playlist list;
  ASSERT_TRUE(ReadPlaylist(file, list));
  EXPECT_EQ(list.Tours, (QStringList{QStringLiteral("/x/one.kvq"), elsewhere}));
}

TEST_F(PlaylistFilesTest, NothingIsAddedWithoutALoadedRecording) {
  Options.RecordingLoaded = false;
  Options.ProfileFileName = QStringLiteral("two.kvq");
  dialogs.files << Path(QStringLiteral("list.hsp"));
  EXPECT_FALSE(AddLoadedTourToPlaylist(false));
  EXPECT_TRUE(dialogs.questions.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("list.hsp"))));
}

TEST_F(PlaylistFilesTest, CompiledPlaylistFromAnotherComputerFindsItsToursInTheArchive) {
  // The manifest names the tours as they were on the other computer.
  const QString manifest = Path(QStringLiteral("src/Manifest.txt"));
  Write(manifest,
        "HWP$100\r\n$Title: \r\n$Author: \r\nC:\\Touren\\Alpen.kvq\r\n"
        "D:\\Meine Touren\\Rund um.gpx\r\nC:\\Touren\\fehlt.kvq\r\n");
  // Every profile an archive carries is read as it is unpacked: a real one.
  const QByteArray alpen = Deflated(ProfileText(SmallProfileLines(QStringLiteral("Alpen"))));
  Write(Path(QStringLiteral("src/a")), alpen);
  Write(Path(QStringLiteral("src/b")), kTrack);
  const QString archive = Path(QStringLiteral("other.hcp"));
  ASSERT_TRUE(CreateZip(archive, {manifest, Path(QStringLiteral("src/a")), Path(QStringLiteral("src/b"))},
                        {QStringLiteral("Manifest.txt"), QStringLiteral("Alpen.kvq"), QStringLiteral("Rund um.gpx")}));
  // A profile of the same name in the profile folder must not be taken instead.
  Write(Options.ProfileFolder + QStringLiteral("Alpen.kvq"), "local");

  QString folder;
  {
    Playlist list;
    ASSERT_TRUE(ReadPlaylist(archive, list));
    EXPECT_TRUE(list.Compiled);
    folder = list.UnpackFolder;
    ASSERT_EQ(list.Tours.size(), 3);
    EXPECT_NE(QDir::cleanPath(folder), QDir::cleanPath(Options.BaseFolder + QStringLiteral("temp")));
    const QString first = LocatePlaylistTour(list, list.Tours[0]);
    const QString second = LocatePlaylistTour(list, QStringLiteral("  ") + list.Tours[1] + QStringLiteral(" "));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(Read(first), alpen);
    EXPECT_EQ(Read(second), kTrack);
    EXPECT_TRUE(LocatePlaylistTour(list, list.Tours[2]).isEmpty());
  }
  EXPECT_FALSE(QFileInfo::exists(folder));  // gone with the playlist
}

TEST_F(PlaylistFilesTest, PlainPlaylistFindsForeignPathsInTheProfileFolder) {
  Write(Options.ProfileFolder + QStringLiteral("Alpen.kvq"), "local");
  Playlist list;
  ParsePlaylistLines({QStringLiteral("C:\\Touren\\Alpen.kvq"), QStringLiteral("C:\\x\\fehlt.kvq")}, list);
  EXPECT_EQ(Read(LocatePlaylistTour(list, list.Tours[0])), QByteArray("local"));
  EXPECT_TRUE(LocatePlaylistTour(list, list.Tours[1]).isEmpty());
}

TEST_F(PlaylistFilesTest, ArchiveWithAnEscapingMemberIsRefusedAndWritesNothingOutside) {
  const QString sandbox = Path(QStringLiteral("sandbox"));
  ASSERT_TRUE(QDir().mkpath(sandbox));
  const QByteArray savedTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", sandbox.toUtf8());
  const QString archive = Path(QStringLiteral("evil.hcp"));
  ASSERT_TRUE(CreateZipArchive(
      archive,
      {ZipSource{QStringLiteral("Manifest.txt"), QString(), "HWP$100\r\n"},
       ZipSource{QStringLiteral("../x"), QString(), "escaped"}, ZipSource{QStringLiteral("a.kvq"), QString(), "tour"}},
      -1));
  Playlist list;
  QString error;
  const bool read = ReadPlaylist(archive, list, &error);
  if (savedTmp.isEmpty())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", savedTmp);

  EXPECT_FALSE(read);
  EXPECT_TRUE(error.contains(QStringLiteral("../x")));
  EXPECT_TRUE(list.Tours.isEmpty());
  EXPECT_TRUE(list.UnpackFolder.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("x"))));
  EXPECT_FALSE(QFileInfo::exists(sandbox + QStringLiteral("/x")));
  EXPECT_TRUE(QDir(sandbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(PlaylistFilesTest, CompileStoresBareNamesAndPlaysAfterTheToursAreGone) {
  const QString tourA = Path(QStringLiteral("Touren/Alpen.kvq"));
  const QString tourB = Path(QStringLiteral("Meine Touren/Rund um.gpx"));
  const QByteArray alpen = Deflated(ProfileText(SmallProfileLines(QStringLiteral("Alpen"))));
  Write(tourA, alpen);
  Write(tourB, kTrack);
  const QString temp = Options.BaseFolder + QStringLiteral("temp/ConcateFile1.kvq");
  Write(temp, "concatenated");
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("out"))));

  int files = 0;
  QString error;
  ASSERT_TRUE(CompilePlaylistFiles(Path(QStringLiteral("out/tour.hsp")), QStringLiteral("Titel"),
                                   QStringLiteral("Autor"), {tourA, tourB, Path(QStringLiteral("fehlt.kvq"))}, &files,
                                   &error))
      << error.toStdString();
  const QString archive = Path(QStringLiteral("out/tour.hcp"));
  EXPECT_EQ(files, 3);
  EXPECT_EQ(ListZipEntries(archive),
            (QStringList{QStringLiteral("Manifest.txt"), QStringLiteral("Alpen.kvq"), QStringLiteral("Rund um.gpx")}));
  QByteArray manifest;
  ASSERT_TRUE(ReadZipMember(archive, QStringLiteral("Manifest.txt"), manifest));
  EXPECT_EQ(manifest, Read(Path(QStringLiteral("out/tour.hsp"))));
  EXPECT_FALSE(QFileInfo::exists(archive + QStringLiteral(".part")));

  ASSERT_TRUE(QDir(Path(QStringLiteral("Touren"))).removeRecursively());
  ASSERT_TRUE(QDir(Path(QStringLiteral("Meine Touren"))).removeRecursively());
  {
    Playlist list;
    ASSERT_TRUE(ReadPlaylist(archive, list));
    EXPECT_EQ(list.Title, QStringLiteral("Titel"));
    EXPECT_EQ(list.Author, QStringLiteral("Autor"));
    ASSERT_EQ(list.Tours.size(), 3);
    EXPECT_EQ(Read(LocatePlaylistTour(list, list.Tours[0])), alpen);
    EXPECT_EQ(Read(LocatePlaylistTour(list, list.Tours[1])), kTrack);
  }
  EXPECT_EQ(Read(temp), QByteArray("concatenated"));
}

TEST_F(PlaylistFilesTest, CompileTakesThePicturesTheProfileNames) {
  Options.PictureFolder = Path(QStringLiteral("bilder/"));
  const QByteArray snap = EncodedImage(SolidImage(8, 6, qRgb(20, 90, 160)), "JPG");
  Write(Options.PictureFolder + QStringLiteral("snap 1.jpg"), snap);
  Write(Options.PictureFolder + QStringLiteral("hinter.jpg"), EncodedImage(SolidImage(8, 6, qRgb(1, 2, 3)), "PNG"));
  QStringList profile{QStringLiteral("TrailvexDatas"), QStringLiteral("101\t1200\t300\t550\t800\t10\t200\t15")};
  const char* snapshots[] = {"snap 1.jpg", "", "fehlt.jpg"};
  for (int i = 0; i < 3; ++i)
    profile << QStringLiteral("%1\t250\t%2\t300\t1\t2\t11,5\t10:00:0%1\tK%1\t").arg(i).arg(10 * (i + 1)) +
                   QLatin1String(snapshots[i]);
  profile << ProfileInfoLines(101, QStringLiteral("01.02.99\t10:30:00\t01:15:00\t3\t2\tV"),
                              QStringLiteral("hinter.jpg"));
  const QString tour = Path(QStringLiteral("t/bilder.kvq"));
  Write(tour, ProfileText(profile));
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("out"))));

  QString error;
  ASSERT_TRUE(CompilePlaylistFiles(Path(QStringLiteral("out/b.hsp")), QString(), QString(), {tour}, nullptr, &error))
      << error.toStdString();
  const QString archive = Path(QStringLiteral("out/b.hcp"));
  EXPECT_EQ(ListZipEntries(archive), (QStringList{QStringLiteral("Manifest.txt"), QStringLiteral("bilder.kvq"),
                                                  QStringLiteral("snap 1.jpg"), QStringLiteral("hinter.jpg")}));
  QByteArray picture;
  ASSERT_TRUE(ReadZipMember(archive, QStringLiteral("snap 1.jpg"), picture));
  EXPECT_EQ(picture, snap);
}

// A user's own playlist whose tour has pictures as cameras, phones and other
// programs write them as its snapshots: the program compiles it and reads
// it back with every picture.
TEST_F(PlaylistFilesTest, SnapshotsAsCamerasAndProgramsWriteThemKeepTheCompiledPlaylistReadable) {
  Options.PictureFolder = Path(QStringLiteral("bilder/"));
  const QList<UserPicture>& pictures = UserPictures();
  QStringList names;
  for (int i = 0; i < pictures.size(); ++i) {
    names << QStringLiteral("bild%1").arg(i) + pictures[i].suffix;
    Write(Options.PictureFolder + names.last(), pictures[i].bytes);
  }
  const QString tour = Path(QStringLiteral("t/bilder.kvq"));
  Write(tour, ProfileText(ProfileNamingSnapshots(names)));
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("out"))));
  QString error;
  ASSERT_TRUE(CompilePlaylistFiles(Path(QStringLiteral("out/b.hsp")), QString(), QString(), {tour}, nullptr, &error))
      << error.toStdString();
  ASSERT_EQ(ListZipEntries(Path(QStringLiteral("out/b.hcp"))).size(), pictures.size() + 2);

  Playlist list;
  ASSERT_TRUE(ReadPlaylist(Path(QStringLiteral("out/b.hcp")), list, &error)) << error.toStdString();
  for (int i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(pictures[i].what);
    EXPECT_TRUE(Read(list.UnpackFolder + QLatin1Char('/') + names[i]) == pictures[i].bytes);
  }
}

// Sixteen BMP headers of 9000 x 9000 points over junk, each a stream of
// its own that expands 95 times, named as the snapshots of the playlist's
// tour: 41 MB that would unpack to 3.9 GB. Refused before any of them is
// written, as pictures beyond what an archive's pictures may take together.
TEST_F(PlaylistFilesTest, BmpHeadersOverJunkAreRefusedBeforeTheyTakeTheDisk) {
  QByteArray chunk = NinetyFiveToOne();
  QByteArray header = EncodedImage(SolidImage(4, 4, qRgb(1, 2, 3)), "BMP").left(54);
  const qint64 size = 54 + qint64(9000) * 9000 * 3;
  for (int i = 0; i < 4; ++i) {
    header[2 + i] = char((size >> (8 * i)) & 0xFF);
    header[18 + i] = char((9000 >> (8 * i)) & 0xFF);
    header[22 + i] = char((9000 >> (8 * i)) & 0xFF);
    header[34 + i] = char(((size - 54) >> (8 * i)) & 0xFF);
  }
  header[28] = 24;
  chunk.replace(0, header.size(), header);
  const qint64 chunks = size / chunk.size();
  const RepeatedDeflate stream = DeflateRepeated(chunk, chunks, NinetyFiveToOne().left(size - chunks * chunk.size()));
  ASSERT_EQ(stream.inflatedSize(), size);
  QList<QByteArray> names;
  QStringList snapshots;
  for (int i = 0; i < 16; ++i) {
    names << "B" + QByteArray::number(10 + i) + ".bmp";
    snapshots << QString::fromLatin1(names.last());
  }
  const QString archive = Path(QStringLiteral("junk.hcp"));
  ASSERT_TRUE(WriteRepeatedMembersArchive(
      archive, stream, names,
      {{"Manifest.txt", "HWP$100\r\n$Title: \r\n$Author: \r\nC:\\Touren\\junk.kvq\r\n"},
       {"junk.kvq", ProfileText(ProfileNamingSnapshots(snapshots))}}));
  ASSERT_GT(QFileInfo(archive).size(), 40000000);

  const qint64 writtenBefore = WrittenBytes();
  Playlist list;
  QString error;
  EXPECT_FALSE(ReadPlaylist(archive, list, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("sind die Bilder des Archivs entpackt zu groß"))) << error.toStdString();
  if (writtenBefore >= 0) {
    EXPECT_LT(WrittenBytes() - writtenBefore, qint64(4) << 20);
  }
}

// Archives whose tours the import would refuse: each is refused as soon as
// its first such tour shows it, before the rest takes the disk, and nothing
// of it is left in the temporary folder.
TEST_F(PlaylistFilesTest, ToursTheImportWouldRefuseAreRefusedBeforeTheRestIsUnpacked) {
  SKIP_WITHOUT_CORPUS();
  const QString archive = Path(QStringLiteral("list.hcp"));
  const QByteArray header = "HWP$100\r\n$Title: \r\n$Author: \r\n";
  // Forty members of 8 MB that expand 95 times each, named as the tours of
  // the manifest.
  const auto forty = [&](const QByteArray& chunk) {
    QList<QByteArray> names;
    QByteArray manifest = header;
    for (int i = 0; i < 40; ++i) {
      names << "T" + QByteArray::number(100 + i) + ".gpx";
      manifest += "C:\\Touren\\" + names.last() + "\r\n";
    }
    return WriteRepeatedMembersArchive(archive, DeflateRepeated(chunk, 8), names, {{"Manifest.txt", manifest}});
  };
  const auto one = [&](const QString& name, const QByteArray& data) {
    return CreateZipArchive(archive,
                            {ZipSource{QStringLiteral("Manifest.txt"), QString(),
                                       header + "D:\\Touren\\" + name.toUtf8() + "\r\n"},
                             ZipSource{name, QString(), data}},
                            6);
  };
  QByteArray xmlThenZeros = QByteArray("<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\">\r\n<trk>").leftJustified(512, ' ');
  xmlThenZeros += NinetyFiveToOne().mid(512);
  QFile fit(TestCorpusDir() + QStringLiteral("/fit-negative/2012_02_05_09_03_59.fit"));
  ASSERT_TRUE(fit.open(QIODevice::ReadOnly));
  const QByteArray fitBytes = fit.readAll();
  struct Case {
    const char* what;
    std::function<bool()> build;
    QString reason;
    qint64 maxWritten;
  };
  const QList<Case> cases = {
      {"junk named as GPX tracks", [&] { return forty(NinetyFiveToOne()); },
       QStringLiteral("Die Tourdatei 'T100.gpx' des Archivs ist keine lesbare GPX-Datei."), 1 << 20},
      // Only the first of them is unpacked before the zeros refuse it.
      {"a GPX head, then zeros", [&] { return forty(xmlThenZeros); },
       QStringLiteral("Die Tourdatei 'T100.gpx' des Archivs ist keine lesbare GPX-Datei."), 10 << 20},
      {"a GPX document without a track",
       [&] {
         return one(QStringLiteral("Leer.gpx"),
                    "<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\"><wpt lat=\"48.1\" lon=\"11.5\"/></gpx>\r\n");
       },
       QStringLiteral("Die Tourdatei 'Leer.gpx' des Archivs enthält keine Trackdaten."), 1 << 20},
      {"a text of no format", [&] { return one(QStringLiteral("Notiz.hrm"), "Einkaufsliste\r\nBrot\r\nMilch\r\n"); },
       QStringLiteral("Die Tourdatei 'Notiz.hrm' des Archivs hat ein unbekanntes Dateiformat."), 1 << 20},
      {"a column text of more lines than a tour",
       [&] {
         return one(QStringLiteral("Lang.txt"),
                    "Strecke km\tZeit\r\n" + QByteArray("1,5\t00:00:01\r\n").repeated(230000));
       },
       QStringLiteral("Die Tourdatei 'Lang.txt' des Archivs hat mehr Zeilen, als eine Tour haben kann."), 8 << 20},
      {"a real FIT file", [&] { return one(QStringLiteral("2012_02_05_09_03_59.fit"), fitBytes); },
       QStringLiteral("Die Tourdatei '2012_02_05_09_03_59.fit' des Archivs hat ein unbekanntes Dateiformat."),
       1 << 20},
  };
  const QString sandbox = Path(QStringLiteral("sandbox"));
  ASSERT_TRUE(QDir().mkpath(sandbox));
  const QByteArray savedTmp = qgetenv("TMPDIR");
  qputenv("TMPDIR", sandbox.toUtf8());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.build());
    Playlist list;
    QString error;
    const qint64 before = WrittenBytes();
    EXPECT_FALSE(ReadPlaylist(archive, list, &error));
    const qint64 written = WrittenBytes() - before;
    EXPECT_EQ(error, QStringLiteral("Abspieldatei kann nicht entpackt werden: ") + archive + QStringLiteral("\r\n") +
                         c.reason);
    EXPECT_TRUE(list.Tours.isEmpty());
    if (before >= 0) {
      EXPECT_LT(written, c.maxWritten);
    }
    EXPECT_TRUE(QDir(sandbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  }
  if (savedTmp.isEmpty())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", savedTmp);
}

// GPX tours whose lines are long (a name, blanks before a tag, a text, a
// tag of many blanks) are judged by their tracks as the import lists them
// from the whole lines: accepted with a track, refused without one.
TEST_F(PlaylistFilesTest, GpxToursOfLongLinesAreJudgedByTheirTracks) {
  const QString archive = Path(QStringLiteral("lang.hcp"));
  const QByteArray head = "<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\">\r\n";
  const QByteArray points =
      "<trkseg><trkpt lat=\"48.1\" lon=\"11.5\"><time>2024-05-07T06:00:00Z</time></trkpt>"
      "<trkpt lat=\"48.2\" lon=\"11.6\"><time>2024-05-07T06:01:00Z</time></trkpt></trkseg></trk>\r\n</gpx>\r\n";
  const QByteArray letters(100000, 'N');
  const QByteArray blanks(100000, ' ');
  struct Case {
    const char* what;
    QByteArray document;
    bool accepted;
  };
  const QList<Case> cases = {
      {"a name of 100,000 letters", head + "<trk><name>" + letters + "</name>" + points, true},
      {"a name section of 100,000 letters", head + "<trk><name><![CDATA[" + letters + "]]></name>" + points, true},
      {"100,000 blanks before the track", head + blanks + "<trk><name>Rund</name>" + points, true},
      {"a line of 100,000 blanks, then the track", head + blanks + "\r\n" + blanks + "<trk>" + points, true},
      {"a route after a long description",
       head + "<metadata><desc>" + letters + "</desc></metadata><rte><name>R</name><rtept lat=\"48.1\" lon=\"11.5\"/>"
              "</rte>\r\n</gpx>\r\n",
       true},
      {"a description of 100,000 letters, no track",
       head + "<wpt lat=\"48.1\" lon=\"11.5\"><desc>&lt;trk&gt;" + letters + "</desc></wpt></gpx>\r\n", false},
      {"a track tag of 100,000 blanks", head + "<trk" + blanks + "><name>Rund</name>" + points, false},
  };
  const QByteArray header = "HWP$100\r\n$Title: \r\n$Author: \r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(CreateZipArchive(archive,
                                 {ZipSource{QStringLiteral("Manifest.txt"), QString(), header + "D:\\Touren\\Lang.gpx\r\n"},
                                  ZipSource{QStringLiteral("Lang.gpx"), QString(), c.document}},
                                 6));
    Playlist list;
    QString error;
    EXPECT_EQ(ReadPlaylist(archive, list, &error), c.accepted) << error.toStdString();
    if (!c.accepted)
      EXPECT_EQ(error, QStringLiteral("Abspieldatei kann nicht entpackt werden: ") + archive +
                           QStringLiteral("\r\nDie Tourdatei 'Lang.gpx' des Archivs enthält keine Trackdaten."));
  }
}

// The real files of devices and programs, compiled into a playlist: every
// one of a kind the import knows comes through the unpacking as it was. (The
// import knows neither the FIT files nor the Fugawi exports, whose first
// line lacks the marker: it ends them as an unknown format.)
TEST_F(PlaylistFilesTest, RealToursOfEveryFormatComeThroughTheUnpacking) {
  SKIP_WITHOUT_CORPUS();
  QStringList tours;
  QDirIterator it(TestCorpusDir(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    if (!file.endsWith(QLatin1String(".md")) && !file.contains(QLatin1String("/fit-negative/")) &&
        !file.contains(QLatin1String("/fugawi/")))
      tours << file;
  }
  tours.sort();
  ASSERT_GE(tours.size(), 29);
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("out"))));
  QString error;
  ASSERT_TRUE(CompilePlaylistFiles(Path(QStringLiteral("out/alle.hsp")), QStringLiteral("Alle"), QString(), tours,
                                   nullptr, &error))
      << error.toStdString();
  Playlist list;
  ASSERT_TRUE(ReadPlaylist(Path(QStringLiteral("out/alle.hcp")), list, &error)) << error.toStdString();
  ASSERT_EQ(list.Tours, tours);
  for (const QString& tour : tours) {
    // Found in the unpack folder by its name, not where it lies.
    Playlist elsewhere = list;
    const QString found = LocatePlaylistTour(elsewhere, QStringLiteral("C:\\Anderswo\\") + QFileInfo(tour).fileName());
    EXPECT_EQ(Read(found), Read(tour)) << tour.toStdString();
  }
}

TEST_F(PlaylistFilesTest, FailedCompileLeavesThePreviousArchive) {
  const QString archive = Path(QStringLiteral("tour.hcp"));
  Write(Path(QStringLiteral("a.kvq")), "a");
  // A disk that fills up while the archive is written: the playlist and the
  // manifest still fit, the archive does not.
  ASSERT_TRUE(
      CompilePlaylist(Path(QStringLiteral("probe.hsp")), QString(), QString(), {Path(QStringLiteral("a.kvq"))}));
  const qint64 text = QFileInfo(Path(QStringLiteral("probe.hsp"))).size();
  ASSERT_GT(QFileInfo(Path(QStringLiteral("probe.hcp"))).size(), text + 16);
  dialogs.messages.clear();
  Write(archive, "previous archive");
  WriteBudgetGuard budget(2 * text + 16);

  EXPECT_FALSE(
      CompilePlaylist(Path(QStringLiteral("tour.hsp")), QString(), QString(), {Path(QStringLiteral("a.kvq"))}));
  budget.Set(-1);
  EXPECT_EQ(Read(archive), QByteArray("previous archive"));
  EXPECT_EQ(PlaylistPackTotal, 0);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error);
}

TEST_F(PlaylistFilesTest, CompileReplacesAnOlderArchiveAndReportsTheCount) {
  const QString archive = Path(QStringLiteral("tour.hcp"));
  Write(archive, "previous archive");
  Write(Path(QStringLiteral("a.kvq")), "a");
  ASSERT_TRUE(CompilePlaylist(Path(QStringLiteral("tour.hcp")), QString(), QString(), {Path(QStringLiteral("a.kvq"))}));
  EXPECT_EQ(ListZipEntries(archive), (QStringList{QStringLiteral("Manifest.txt"), QStringLiteral("a.kvq")}));
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("tour.hsp"))));
  EXPECT_EQ(PlaylistPackTotal, 0);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Dateien kompiliert: 2"));
}

class RecentPlaylistsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegistryStoreFactory([d = data] { return std::make_unique<MemoryRegistryStore>(d); });
    MemoryRegistryStore store(data);
    LoadRecentPlaylists(store);
  }
  void TearDown() override { SetRegistryStoreFactory(nullptr); }
  std::shared_ptr<MemoryRegistryData> data = std::make_shared<MemoryRegistryData>();
};

TEST_F(RecentPlaylistsTest, KeepsFiveNewestFirstAndStoresThem) {
  for (int i = 1; i <= 6; ++i) AddRecentPlaylist(QStringLiteral("/p/%1.hsp").arg(i));
  AddRecentPlaylist(QStringLiteral("/P/3.HSP"));  // the same file moves to the top
  const QStringList expected{QStringLiteral("/P/3.HSP"), QStringLiteral("/p/6.hsp"), QStringLiteral("/p/5.hsp"),
                             QStringLiteral("/p/4.hsp"), QStringLiteral("/p/2.hsp")};
  EXPECT_EQ(RecentPlaylists(), expected);

  MemoryRegistryStore store(data);
  ASSERT_TRUE(store.OpenKey(QLatin1String(kPlaylistHistoryKey), false));
  EXPECT_EQ(store.ReadString(QStringLiteral("File0")), expected[0]);
  EXPECT_EQ(store.ReadString(QStringLiteral("File4")), expected[4]);
  EXPECT_FALSE(store.ValueExists(QStringLiteral("File5")));
  store.CloseKey();

  AddRecentPlaylist(QStringLiteral("/p/7.hsp"));
  LoadRecentPlaylists(store);  // what the next start reads
  EXPECT_EQ(RecentPlaylists().first(), QStringLiteral("/p/7.hsp"));
  EXPECT_EQ(RecentPlaylists().size(), kRecentPlaylistsCapacity);
}

}  // namespace
