/*
 * Tests two jobs on real files in a temporary folder: adding a tour to a .hsp playlist, and
 * unpacking a .hcp archive that holds a Manifest.txt with its tours and pictures. The first group
 * queues answers, typed names and chosen files in a fake dialog service, makes the call and
 * compares the resulting list byte by byte; an empty queue acts as a cancelled box. The second
 * group builds an archive, unpacks it and checks the returned list, the folder, the reason and the
 * status panel. A refused archive must leave the caller's list as it was and nothing in the
 * folder.
 */
#include "model/playlist_helpers.h"
#include "support/profile_files.h"
#include "support/test_files.h"
#include "support/test_images.h"
#include "support/zip_bombs.h"

#include "model/options.h"
#include "model/string_utils.h"
#include "platform/cp1252.h"
#include "platform/power_cut_for_tests.h"
#include "platform/zip_archive.h"
#include "support/fake_dialogs.h"
#include "support/fake_main_window.h"
#include "support/options_guard.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <optional>

// Lets googletest print QString values as readable text in failures. It has to stand in the global
// namespace, where QString lives, because it is found through the type of its argument; inside the
// unnamed namespace below it would be passed over.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

const QString kNotAPlaylist =
    QStringLiteral("Keine Abspieldatei! \r\nDie Tour kann dieser Datei nicht hinzugefügt werden.");

// Points the global settings at a fresh profile folder and a known author. The author has umlauts,
// so the header also exercises the conversion to code page 1252.
class PlaylistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // The guard is created before the first change to Options and released in TearDown, so its
    // life spans the changes made by the fixture and by the test.
    settings_.emplace();
    Options.ProfileFolder = temp_.path() + "/Datas/";
    Options.DefaultAuthor = QStringLiteral("Jürgen Müller");
    ASSERT_TRUE(QDir().mkpath(Options.ProfileFolder));
  }
  void TearDown() override { settings_.reset(); }

  // Builds the three lines that a new playlist must start with. The author is scrambled first and
  // converted to code page 1252 afterwards; reading has to undo the two steps in the opposite
  // order.
  QByteArray Header() const {
    return "HWP$100\r\n$Title: \r\n$Author: " + UnicodeToCp1252(ScrambleText(Options.DefaultAuthor, 0)) + "\r\n";
  }

  QTemporaryDir temp_;
  std::optional<OptionsGuard> settings_;
  FakeDialogService dialogs_;
};

TEST_F(PlaylistTest, NewPlaylistGetsTheHeader) {
  // No file is queued, so the box for choosing a playlist counts as cancelled. That leads to the
  // offer of a new one, and then to the question for its name.
  dialogs_.answers << DialogAnswer::Yes;
  dialogs_.inputs << QStringLiteral("Meine Touren");
  const QString tour = Options.ProfileFolder + QStringLiteral("Größte Runde.kvq");
  EXPECT_TRUE(AddToPlaybackFile(tour, true));

  const QString playlist = Options.ProfileFolder + "Meine Touren.hsp";
  EXPECT_EQ(ReadAll(playlist), Header() + UnicodeToCp1252(tour) + "\r\n");
  // The author line reads back.
  const QStringList lines = Cp1252ToUnicode(ReadAll(playlist)).split("\r\n");
  // The text behind "$Author: " starts at character 9. Mode 1 undoes what mode 0 did in the
  // header.
  EXPECT_EQ(ScrambleText(lines[2].mid(9), 1), Options.DefaultAuthor);

  // The order matters as much as the texts: the file box, the yes or no question, then the name
  // box.
  ASSERT_EQ(dialogs_.questions.size(), 3);
  EXPECT_EQ(dialogs_.questions[0].title, QStringLiteral("Abspieldatei auswählen"));
  EXPECT_EQ(dialogs_.questions[1].text, QStringLiteral("Wollen Sie eine neue Abspieldatei anlegen?"));
  EXPECT_EQ(dialogs_.questions[2].title, QStringLiteral("Neue Abspieldatei anlegen"));
  EXPECT_EQ(dialogs_.questions[2].text, QStringLiteral("Dateinamen (ohne Erweiterung) eingeben"));
  EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// The flag picks the place of the new tour: false puts it at the end, true directly behind the
// three header lines and so before the first tour. The tours themselves are never created, as only
// their paths go into the list.
TEST_F(PlaylistTest, AppendsOrInsertsIntoAChosenPlaylist) {
  const QString playlist = Options.ProfileFolder + "Sommer.hsp";
  ASSERT_TRUE(WriteFile(playlist, "HWP$100\r\n$Title: x\r\n$Author: y\r\n/t/one.kvq\r\n/t/two.kvq\r\n"));

  dialogs_.files << playlist;
  EXPECT_TRUE(AddToPlaybackFile("/t/last.kvq", false));
  dialogs_.files << playlist;
  EXPECT_TRUE(AddToPlaybackFile("/t/first.kvq", true));
  EXPECT_EQ(ReadAll(playlist),
            "HWP$100\r\n$Title: x\r\n$Author: y\r\n/t/first.kvq\r\n/t/one.kvq\r\n/t/two.kvq\r\n"
            "/t/last.kvq\r\n");
}

TEST_F(PlaylistTest, ReadsAnyLineBreak) {
  const QString playlist = Options.ProfileFolder + "Unix.hsp";
  // Mixes a line feed, a lone carriage return and a last line without any break. The list is
  // written back with CR LF throughout, and the unterminated line must get its break before the
  // next tour follows, or the two paths would run together.
  ASSERT_TRUE(WriteFile(playlist, "HWP$100\n$Title: \r$Author: \n/t/one.gpx"));
  dialogs_.files << playlist;
  EXPECT_TRUE(AddToPlaybackFile("/t/two.gpx", false));
  EXPECT_EQ(ReadAll(playlist), "HWP$100\r\n$Title: \r\n$Author: \r\n/t/one.gpx\r\n/t/two.gpx\r\n");
}

// The first line has to be the HWP$100 mark. Without it the chosen file must stay byte for byte as
// it was, whatever its extension says.
TEST_F(PlaylistTest, RefusesAFileThatIsNoPlaylist) {
  const QString other = Options.ProfileFolder + "Liste.hsp";
  ASSERT_TRUE(WriteFile(other, "/t/one.kvq\r\n"));
  dialogs_.files << other;
  EXPECT_FALSE(AddToPlaybackFile("/t/two.kvq", false));
  EXPECT_EQ(ReadAll(other), "/t/one.kvq\r\n");
  ASSERT_EQ(dialogs_.messages.size(), 1);
  EXPECT_EQ(dialogs_.messages[0].kind, DialogKind::Error);
  EXPECT_EQ(dialogs_.messages[0].text, kNotAPlaylist);
}

// An empty file is no error but counts as a new playlist, so the header is written before the
// tour.
TEST_F(PlaylistTest, ChosenEmptyFileGetsTheHeader) {
  const QString playlist = Options.ProfileFolder + "Leer.hsp";
  ASSERT_TRUE(WriteFile(playlist, ""));
  dialogs_.files << playlist;
  EXPECT_TRUE(AddToPlaybackFile("/t/one.kvq", true));
  EXPECT_EQ(ReadAll(playlist), Header() + "/t/one.kvq\r\n");
}

TEST_F(PlaylistTest, NoOrCancelChangesNothing) {
  dialogs_.answers << DialogAnswer::No;
  EXPECT_FALSE(AddToPlaybackFile("/t/one.kvq", false));
  dialogs_.answers << DialogAnswer::Yes;  // then the name box is cancelled
  EXPECT_FALSE(AddToPlaybackFile("/t/one.kvq", false));
  // Neither way out may leave an empty playlist behind.
  EXPECT_TRUE(QDir(Options.ProfileFolder).isEmpty());
}

TEST_F(PlaylistTest, NewNameStaysInTheProfileFolder) {
  // The names cover a step up, a subfolder, the backslash form, two dots inside a name and blanks
  // only. "a..b" would stay in the folder, yet it is refused too. Each attempt brings one message,
  // which makes five in the end.
  for (const char* name : {"../escape", "sub/list", "..\\up", "a..b", "  "}) {
    dialogs_.answers << DialogAnswer::Yes;
    dialogs_.inputs << QString::fromUtf8(name);
    EXPECT_FALSE(AddToPlaybackFile("/t/one.kvq", false)) << name;
  }
  EXPECT_EQ(dialogs_.messages.size(), 5);
  EXPECT_TRUE(QDir(Options.ProfileFolder).isEmpty());
  // "../escape" would have landed beside the profile folder, so its parent is checked as well.
  EXPECT_EQ(QDir(temp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Datas"});
}

TEST_F(PlaylistTest, NewNameOfAnExistingPlaylistExtendsIt) {
  const QString playlist = Options.ProfileFolder + "default.hsp";
  ASSERT_TRUE(WriteFile(playlist, "HWP$100\r\n$Title: \r\n$Author: \r\n/t/one.kvq\r\n"));
  dialogs_.answers << DialogAnswer::Yes;
  // The typed name differs from the file only in case. It must extend default.hsp, and not create
  // a second list beside it where the file system tells the two apart.
  dialogs_.inputs << QStringLiteral("Default");
  EXPECT_TRUE(AddToPlaybackFile("/t/two.kvq", false));
  EXPECT_EQ(ReadAll(playlist), "HWP$100\r\n$Title: \r\n$Author: \r\n/t/one.kvq\r\n/t/two.kvq\r\n");
}

// Builds archives in a temporary folder and unpacks them, with a fake main window that records the
// status texts, the progress and the calls made on it.
class UnpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    // This is the text that has to be back in the panel once unpacking has ended.
    main_.status = QStringLiteral("Bereit");
  }
  // The two lists run in parallel: contents[i] is stored under names[i]. The sources on disk are
  // called src0, src1 and so on, so an entry name such as "../evil.kvq" exists inside the archive
  // only.
  QString MakeArchive(const QStringList& names, const QList<QByteArray>& contents) {
    QStringList files;
    for (int i = 0; i < names.size(); ++i) {
      files << temp_.filePath(QString("src%1").arg(i));
      EXPECT_TRUE(WriteFile(files.last(), contents[i]));
    }
    const QString archive = temp_.filePath("list.hcp");
    EXPECT_TRUE(CreateZip(archive, files, names));
    return archive;
  }
  // Holds after success and failure alike: the old status is back, the working text was shown in
  // between, and the progress was hidden exactly once. It therefore fits a test that unpacks a
  // single time.
  void ExpectPanelRestored() {
    EXPECT_EQ(main_.status, QStringLiteral("Bereit"));
    EXPECT_TRUE(main_.statusHistory.contains(QStringLiteral("Dekompilieren")));
    EXPECT_FALSE(main_.progress.isEmpty());
    EXPECT_EQ(main_.calls.count("HideProgress"), 1);
  }
  // Unpacks an archive that must be refused for reason: nothing is left in
  // the folder, and the process wrote less than maxWritten bytes (where the
  // system tells).
  void ExpectRefusedEarly(const QString& archive, const QString& reason, qint64 maxWritten) {
    const QString folder = temp_.filePath("unpack");
    QStringList list{"old"};
    int done = 0;
    QString why;
    // The count covers the whole process, so it is read directly around the call; the archive
    // built earlier is not part of the difference.
    const qint64 before = WrittenBytes();
    EXPECT_FALSE(UnpackPlaylistArchive(archive, folder, list, done, &why));
    const qint64 written = WrittenBytes() - before;
    EXPECT_EQ(why, reason);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(list, QStringList{"old"});
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // A negative count means that the system gives no figures, and then only the other checks
    // apply.
    if (before >= 0) {
      EXPECT_LT(written, maxWritten);
    }
  }
  QTemporaryDir temp_;
  FakeMainWindow main_;
};

TEST_F(UnpackTest, LoadsTheManifest) {
  const QByteArray tour = Deflated(ProfileText(SmallProfileLines()));
  const QString archive =
      MakeArchive({"Manifest.txt", "Tour.kvq"}, {"HWP$100\r\n$Title: \r\n$Author: \r\nC:\\T\\Tour.kvq\r\n", tour});
  // Neither folder level exists yet, so unpacking has to create both.
  const QString folder = temp_.filePath("unpack/deep");
  QStringList list{"old"};
  int done = 0;
  EXPECT_TRUE(UnpackPlaylistArchive(archive, folder, list, done));
  EXPECT_EQ(done, 1);
  // The manifest replaces the old list instead of adding to it. Its lines come back unchanged,
  // including the path from another computer, while the tour itself is found in the folder by its
  // bare name.
  EXPECT_EQ(list, (QStringList{"HWP$100", "$Title: ", "$Author: ", "C:\\T\\Tour.kvq"}));
  EXPECT_EQ(ReadAll(folder + "/Tour.kvq"), tour);
  ExpectPanelRestored();
}

TEST_F(UnpackTest, AnUnpackedListIsLeftToTheSystemToWrite) {
  // A list is unpacked only to be played from a temporary folder that goes
  // with the show: nothing of it is flushed (a flush would write out the
  // whole file system, other programs' files too), so a power cut right
  // afterwards takes the unpacked files, and only them.
  const QByteArray tour = Deflated(ProfileText(SmallProfileLines()));
  const QByteArray track = "<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\"><trk><trkseg/></trk></gpx>\r\n";
  const QByteArray manifest = "HWP$100\r\n$Title: \r\n$Author: \r\nC:\\T\\Tour.kvq\r\nC:\\T\\Strecke.gpx\r\n";
  const QString archive = MakeArchive({"Manifest.txt", "Tour.kvq", "Strecke.gpx"}, {manifest, tour, track});
  const QString folder = temp_.filePath("show");
  ASSERT_TRUE(QDir().mkpath(folder));
  // This file is written before the watch begins, so it must survive the power cut.
  ASSERT_TRUE(WriteFile(folder + "/Vorher.txt", "kept"));
  WatchFoldersForPowerCutForTests({folder});
  QStringList list;
  int done = 0;
  ASSERT_TRUE(UnpackPlaylistArchive(archive, folder, list, done));
  // Reading the tour back first proves that it was there, so that its absence further down can
  // only come from the power cut.
  EXPECT_EQ(ReadAll(folder + "/Tour.kvq"), tour);
  SimulatePowerCutForTests(false);
  for (const char* name : {"Manifest.txt", "Tour.kvq", "Strecke.gpx"})
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + name)) << name;
  EXPECT_EQ(ReadAll(folder + "/Vorher.txt"), "kept");
}

// The second entry would climb out of the target folder and land beside it. The archive is refused
// as a whole, although its manifest is in order.
TEST_F(UnpackTest, HostileArchiveIsRefused) {
  const QString archive = MakeArchive({"Manifest.txt", "../evil.kvq"}, {"HWP$100\r\n", "evil"});
  QStringList list{"old"};
  int done = 0;
  EXPECT_FALSE(UnpackPlaylistArchive(archive, temp_.filePath("unpack"), list, done));
  EXPECT_EQ(done, 0);
  EXPECT_EQ(list, QStringList{"old"});
  EXPECT_FALSE(QFileInfo::exists(temp_.filePath("evil.kvq")));
  ExpectPanelRestored();
}

// A missing manifest is a failure even when a tour is present, and the panel has to be restored on
// this path too.
TEST_F(UnpackTest, ArchiveWithoutManifestFails) {
  const QString archive = MakeArchive({"Tour.kvq"}, {"z"});
  QStringList list;
  int done = 0;
  EXPECT_FALSE(UnpackPlaylistArchive(archive, temp_.filePath("unpack"), list, done));
  EXPECT_EQ(done, 0);
  ExpectPanelRestored();
}

TEST_F(UnpackTest, TheFirstProfileThatDoesNotReadStopsTheUnpackingAndLeavesNothing) {
  // Tours whose members expand 95 times, each in a stream of its own: below
  // every ratio, but none is a profile. The first one stops the unpacking.
  QByteArray manifest = "HWP$100\r\n$Title: \r\n$Author: \r\n";
  QList<QByteArray> names;
  for (int i = 0; i < 40; ++i) {
    // The names run from T100.kvq to T139.kvq, each with a matching manifest line, so nothing but
    // the contents can be the reason for the refusal.
    names << "T" + QByteArray::number(100 + i) + ".kvq";
    manifest += "C:\\Touren\\" + names.last() + "\r\n";
  }
  const QString archive = temp_.filePath("list.hcp");
  ASSERT_TRUE(
      WriteRepeatedMembersArchive(archive, DeflateRepeated(NinetyFiveToOne(), 1), names, {{"Manifest.txt", manifest}}));
  // The first tour and the manifest were unpacked, not the other 39 MB.
  ExpectRefusedEarly(archive, QStringLiteral("Die Profildatei 'T100.kvq' des Archivs ist keine lesbare KVQ-Datei."),
                     4 << 20);
}

// A profile is judged after it has been unpacked, a picture already before it is written. The
// limit is therefore 1 MB here, far below the 8 MB of a single picture, where the test of the
// profiles allows 4 MB.
TEST_F(UnpackTest, TheFirstPictureThatIsNoneStopsTheUnpackingBeforeItIsWritten) {
  // One tour, and four "pictures" of 8 MB that expand 95 times: below every
  // ratio and what an archive's pictures may take together, but no picture.
  QList<QByteArray> names;
  for (int i = 0; i < 4; ++i) names << "T" + QByteArray::number(100 + i) + ".jpg";
  const QString archive = temp_.filePath("list.hcp");
  ASSERT_TRUE(
      WriteRepeatedMembersArchive(archive, DeflateRepeated(NinetyFiveToOne(), 8), names,
                                  {{"Manifest.txt", "HWP$100\r\n$Title: \r\n$Author: \r\nC:\\Touren\\Tour.kvq\r\n"},
                                   {"Tour.kvq", Deflated(ProfileText(SmallProfileLines()))}}));
  // The first "picture" was refused before it took the disk.
  ExpectRefusedEarly(
      archive, QStringLiteral("Der Eintrag 'T100.jpg' des Archivs ist kein Bild (JPEG, PNG, BMP oder GIF)."), 1 << 20);
}

TEST_F(UnpackTest, APictureNoTourNamesStopsTheUnpackingBeforeItIsWritten) {
  // One tour that names no picture, and four members of 8 MB that begin as
  // a real JPEG file and expand 95 times: below every ratio and what an
  // archive's pictures may take together, pictures by their structure, but
  // no tour of the list shows them.
  QByteArray chunk = NinetyFiveToOne();
  const QByteArray head = JpegLike("Foto");
  // The head takes the place of as many bytes as it has itself, so the chunk keeps its length.
  chunk.replace(0, head.size(), head);
  QList<QByteArray> names;
  for (int i = 0; i < 4; ++i) names << "T" + QByteArray::number(100 + i) + ".jpg";
  const QString archive = temp_.filePath("list.hcp");
  ASSERT_TRUE(
      WriteRepeatedMembersArchive(archive, DeflateRepeated(chunk, 8), names,
                                  {{"Manifest.txt", "HWP$100\r\n$Title: \r\n$Author: \r\nC:\\Touren\\Tour.kvq\r\n"},
                                   {"Tour.kvq", Deflated(ProfileText(SmallProfileLines()))}}));
  ExpectRefusedEarly(archive,
                     QStringLiteral("Das Bild 'T100.jpg' des Archivs gehört zu keiner Tour der Abspieldatei."), 1 << 20);
}

TEST_F(UnpackTest, ThePicturesTheToursNameAreUnpackedWhereverTheArchiveHoldsThem) {
  // The snapshot by the path it had on the other computer, the background
  // by its name; the archive holds them before their profile and in
  // another case, as a compiler that packs a folder may.
  QStringList profile = SmallProfileLines(QStringLiteral("Bilder"));
  // Fills the empty field behind the K with a full Windows path, of which only the last part can
  // match an entry of the archive.
  profile[2].replace(QStringLiteral("\tK\t\t"), QStringLiteral("\tK\tC:\\Bilder\\snap 1.jpg\t"));
  const qsizetype pictureLine = profile.indexOf(QStringLiteral("0\t"));
  // The search wants a line that is exactly "0" and a tab. If there were none, the index of -1
  // would reach outside the list below.
  ASSERT_GE(pictureLine, 0);
  profile[pictureLine] += QStringLiteral("hinter.jpg");
  const QByteArray tour = Deflated(ProfileText(profile));
  const QByteArray snap = EncodedImage(SolidImage(64, 48, qRgb(10, 120, 40)), "JPG");
  // The background is PNG data and gets a .JPG name in the archive, so a picture must be
  // recognised by its contents and not by its extension.
  const QByteArray back = EncodedImage(SolidImage(64, 48, qRgb(200, 20, 40)), "PNG");
  const QString archive =
      MakeArchive({"Manifest.txt", "snap 1.jpg", "HINTER.JPG", "Bilder.kvq"},
                  {"HWP$100\r\n$Title: \r\n$Author: \r\nC:\\Touren\\Bilder.kvq\r\n", snap, back, tour});
  const QString folder = temp_.filePath("unpack");
  QStringList list;
  int done = 0;
  QString reason;
  ASSERT_TRUE(UnpackPlaylistArchive(archive, folder, list, done, &reason)) << reason.toStdString();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ReadAll(folder + "/Bilder.kvq"), tour);
  EXPECT_EQ(ReadAll(folder + "/snap 1.jpg"), snap);
  // The file keeps the spelling of the archive, though the profile writes the name in small
  // letters.
  EXPECT_EQ(ReadAll(folder + "/HINTER.JPG"), back);
}

TEST_F(UnpackTest, ATourThatFailsItsCheckLeavesNothingBehind) {
  // The caller's judgement of a tour of another format refuses the archive
  // as soon as that tour is unpacked: nothing stays, the profile and the
  // manifest unpacked before it included.
  const QString archive = MakeArchive(
      {"Manifest.txt", "Tour.kvq", "Strecke.gpx", "Weiter.gpx"},
      {"HWP$100\r\n$Title: \r\n$Author: \r\nC:\\T\\Tour.kvq\r\nC:\\T\\Strecke.gpx\r\nC:\\T\\Weiter.gpx\r\n",
       Deflated(ProfileText(SmallProfileLines())), "<gpx/>", "<gpx/>"});
  QStringList judged;
  PlaylistTourCheck check;
  // The text returned becomes the reason for the refusal. The callback also looks for the file on
  // disk: if it were called before the tour was unpacked, the reason would read "fehlt" and the
  // comparison below would fail.
  check.Whole = [&judged](const QString& name, const QString& path) {
    judged << name;
    return QFileInfo(path).isFile() ? QStringLiteral("Nicht lesbar: ") + name : QStringLiteral("fehlt");
  };
  const QString folder = temp_.filePath("unpack");
  QStringList list{"old"};
  int done = 0;
  QString reason;
  EXPECT_FALSE(UnpackPlaylistArchive(archive, folder, list, done, &reason, check));
  EXPECT_EQ(reason, QStringLiteral("Nicht lesbar: Strecke.gpx"));
  // The profile is not handed to this callback, and Weiter.gpx is no longer reached once the first
  // judgement has refused the archive.
  EXPECT_EQ(judged, QStringList{"Strecke.gpx"});
  EXPECT_EQ(list, QStringList{"old"});
  EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  ExpectPanelRestored();
}

// Each case builds one archive and names the exact reason expected, so an archive that is refused
// by a different rule than the intended one fails the test.
TEST_F(UnpackTest, ArchivesThatCannotBePlaylistsAreRefusedBeforeAnythingIsUnpacked) {
  const QString archive = temp_.filePath("list.hcp");
  struct Case {
    const char* what;
    // The archive is built only when its case is run, because all cases write to the same path.
    std::function<bool()> build;
    QString reason;
  };
  const QList<Case> cases = {
      // A manifest is a few kB, never megabytes.
      {"manifest of 2 MB",
       [&archive] {
         // Each repeated line has 10 bytes, so 200000 of them make 2 MB, twice what a manifest may
         // have.
         return CreateZipArchive(
             archive,
             {{"Manifest.txt", {}, "HWP$100\r\n" + QByteArray("C:\\T.kvq\r\n").repeated(200000)}, {"T.kvq", {}, "z"}},
             9);
       },
       QStringLiteral("Der Eintrag 'Manifest.txt' ist entpackt zu groß (mehr als 1 MB).")},
      // Sixteen entries of one stream.
      {"shared stream",
       [&archive] {
         // The manifest and the fifteen tours from Tour10zz to Tour24zz share the data. The first
         // tour is the one reported, since it is the first entry to meet data already in use.
         QList<BombEntry> entries{{"Manifest.txt"}};
         for (int i = 10; i < 25; ++i) entries << BombEntry{"Tour" + QByteArray::number(i) + "zz.kvq"};
         return WriteBombArchive(archive, DeflateRepeated(QByteArray("HWP$100\r\n").repeated(1000), 10), entries);
       },
       QStringLiteral("Der Eintrag 'Tour10zz.kvq' teilt seine Daten mit einem anderen Eintrag.")},
      {"no manifest",
       [&archive] {
         return CreateZipArchive(archive, {{"T.kvq", {}, QByteArray(5000, 'z')}}, 9);
       },
       QStringLiteral("Das Archiv enthält keine Manifest.txt.")},
      // Forty tours of 1 MB zeros, each in a stream of its own: each far
      // below a ratio of its own, together a thousand times their bytes.
      {"small members expanding together",
       [&archive] {
         QByteArray manifest = "HWP$100\r\n$Title: \r\n$Author: \r\n";
         QList<QByteArray> names;
         // The sizes are added up entry by entry: the tours T100 to T111 still pass, and T112, the
         // thirteenth, takes the sum over the limit.
         for (int i = 0; i < 40; ++i) {
           names << "T" + QByteArray::number(100 + i) + ".kvq";
           manifest += "C:\\Touren\\" + names.last() + "\r\n";
         }
         return WriteRepeatedMembersArchive(archive, DeflateRepeated(QByteArray(1 << 20, '\0'), 1), names,
                                            {{"Manifest.txt", manifest}});
       },
       QStringLiteral("Mit dem Eintrag 'T112.kvq' ist das Archiv zu stark gepackt (entpackt mehr als das 100fache).")},
      // A tour of another format, declared larger than any import reads.
      {"tour file beyond what the import reads",
       [&archive] {
         // 49 repetitions of 1 MB go just past the limit of 48 MB.
         return WriteBombArchive(archive, DeflateRepeated(NinetyFiveToOne(), 49), {{"Strecke.gpx"}},
                                 {{"Manifest.txt", "HWP$100\r\n$Title: \r\n$Author: \r\nC:\\T\\Strecke.gpx\r\n"}});
       },
       QStringLiteral("Der Eintrag 'Strecke.gpx' ist entpackt zu groß (mehr als 48 MB).")},
      // A manifest without tours brings no profile.
      {"profiles no tour line names",
       [&archive] {
         // What the profiles may take together depends on the tours named in the manifest. With
         // none named the allowance is 0 bytes, so even the single byte of T.kvq is too much.
         return CreateZipArchive(archive,
                                 {{"Manifest.txt", {}, "HWP$100\r\n$Title: \r\n$Author: \r\n"}, {"T.kvq", {}, "z"}}, 9);
       },
       QStringLiteral("Mit dem Eintrag 'T.kvq' sind die Profildateien des Archivs entpackt zu groß (mehr als 0 "
                      "Bytes).")},
  };
  for (const Case& c : cases) {
    // Adds the name of the case to any failure in this round, since the checks are the same for
    // all of them.
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.build());
    const QString folder = temp_.filePath("unpack");
    QStringList list{"old"};
    int done = 0;
    QString reason;
    EXPECT_FALSE(UnpackPlaylistArchive(archive, folder, list, done, &reason));
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(list, QStringList{"old"});
    // The folder is shared by all rounds, so a file left by one case would show up here at once.
    EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  }
}

}  // namespace
