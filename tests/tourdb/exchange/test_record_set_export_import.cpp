/*
 * These tests take a record set through its round trip: one user's tours, previews and maps are
 * packed into a ZIP archive, the archive is imported below another user's folders, and files,
 * messages and page state are compared with what went in. The current user is a set of folder
 * paths in the global Options, so switching users redirects what later calls read and write, and
 * expected bytes have to be read before the switch. Dialogs are answered from queues that must be
 * filled before the call that asks. Besides plain round trips the tests cover cancelled exports,
 * imports that die midway, refused archives, the progress display and large pictures. A second
 * fixture built on the first one repeats the trip with maps linked on the map page.
 */
#include "support/record_set_fixture.h"

#include "model/pictures.h"
#include "model/profile_file.h"
#include "model/time_utils.h"
#include "platform/atomic_file.h"
#include "platform/binary_codec.h"
#include "platform/folder_removal.h"
#include "platform/temporary_journal.h"
#include "platform/zip_archive.h"
#include "support/profile_files.h"
#include "support/test_images.h"
#include "support/test_paths.h"
#include "support/user_folders.h"
#include "support/user_pictures.h"
#include "support/zip_bombs.h"
#include "tourdb/exchange/import_export_page.h"
#include "tourdb/exchange/record_set_export.h"
#include "tourdb/exchange/record_set_import.h"
#include "tourdb/exchange/signature.h"
#include "tourdb/exchange/signature_dialog.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/pictures/map_page.h"
#include "tourdb/store/record_set_index.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Every file below folder with its bytes, for "nothing changed" checks.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  // The keys are full paths, so two snapshots compare only when both were taken of the same
  // folder. A file that cannot be opened is entered with empty bytes, and empty folders do not
  // appear at all.
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile file(path);
    files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
  }
  return files;
}

// A real profile file the program can load.
QByteArray ProfileBytes(const QString& title) {
  // The loop adds three rows whose third column is 100, 200 and 300 and whose times are 08:00:00
  // to 08:00:02. The title ends the info line, so profiles made with different titles differ in
  // their bytes and a mixed-up file shows in a comparison.
  QStringList lines{QStringLiteral("TrailvexDatas"), QStringLiteral("105\t1200\t300\t550\t800\t10\t200\t15")};
  for (int i = 0; i < 3; ++i)
    lines << QStringLiteral("120\t253\t%1\t456\t2\t7\t12,5\t08:00:0%2\tKommentar\tbild.jpg\t85\t210,5\t48,1\t11,5")
                 .arg(100 * (i + 1))
                 .arg(i);
  lines << ProfileInfoLines(105, QStringLiteral("24.12.98\t10:00:00\t00:10:00\t3\t2\t") + title)
        << QStringLiteral("Zeile A");
  return Deflated(ProfileText(lines));
}

}  // namespace

// Fixture for tests with several users in one temporary tree. Each test starts as anna, and
// UseUser moves the global folders to another user while the files of the earlier one stay on
// disk, which is how an archive exported by one can be imported by the other.
class RecordSetExchangeTest : public RecordSetFixture {
 protected:
  // The base fixture is set up first and the folders are pointed at anna afterwards, so that hers
  // are the ones in force when the test body begins.
  void SetUp() override {
    RecordSetFixture::SetUp();
    UseUser(QStringLiteral("anna"));
  }

  // The show hook belongs to the dialog class and not to the test, and several hooks capture local
  // variables by reference, so it must not outlive the test. The journal setting and the
  // environment variable are taken back only when UseOwnJournal was called, which journal_ tells.
  void TearDown() override {
    TFormSigEin::SetShowHook({});
    if (journal_) {
      qunsetenv("TRAILVEX_TEMPORARY_JOURNAL");
      SetTemporaryJournalFolder(QString());
    }
    RecordSetFixture::TearDown();
  }

  // The journal of temporaries in a folder of the test's own, which the
  // second program shares.
  void UseOwnJournal() {
    // The folder is announced twice: the setter reaches this process, and the environment variable
    // is inherited by the program that ImportUntilItDies starts. Both must name the same folder,
    // or the clean-up here would not find what the killed import noted. Callers need
    // ASSERT_NO_FATAL_FAILURE, because an ASSERT in a helper leaves only the helper.
    journal_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(journal_->isValid());
    SetTemporaryJournalFolder(journal_->path());
    qputenv("TRAILVEX_TEMPORARY_JOURNAL", journal_->path().toUtf8());
  }

  // The second program imports the archive into the current user's folders
  // and dies after the step's count-th time: killed, or in a power cut
  // ("cut", "cut-names-lost").
  void ImportUntilItDies(const QString& archive, const char* step, int count, const char* cut = nullptr) {
    // The child gets the current user's base folder as an argument, because a change of Options in
    // this process does not reach another one. The scratch folder lies outside the user folders,
    // so it does not show in a snapshot of BaseFolder.
    const QString scratch = dir.filePath(QStringLiteral("scratch"));
    ASSERT_TRUE(QDir().mkpath(scratch));
    QStringList arguments{QStringLiteral("die-importing"), archive, Options.BaseFolder, QString::fromLatin1(step),
                          QString::number(count),          scratch};
    if (cut) arguments << QString::fromLatin1(cut);
    QProcess importer;
    importer.start(TestStoreWriterPath(), arguments);
    // This fails after two minutes without an end, and also when the program could not be started.
    ASSERT_TRUE(importer.waitForFinished(120000));
    // Only a crash counts. A normal exit means the import ran through without reaching the step
    // for the count-th time, and the test would then check a finished import instead of a broken
    // one.
    ASSERT_EQ(importer.exitStatus(), QProcess::CrashExit) << importer.readAllStandardError().toStdString();
  }

  // The folders of one user below the temporary tree.
  void UseUser(const QString& user) { UseUserFolders(dir.path() + QLatin1Char('/') + user + QLatin1Char('/')); }

  // The parent folders are made first, so a test may write into the tree of a user who has none of
  // the folders yet.
  static void Put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteBytes(path, bytes);
  }

  // Berge.dat with two tours, their profiles, previews and maps.
  QList<TTourRecord> WriteFixtureSet() {
    // The order matters to the tests: the Alpen tour is the first record and Berg the second, and
    // archive lists and new names are expected in that order. The first name has 19 characters, so
    // a three-character prefix takes it past the limit of 20 and it gets cut, while Berg.kvq stays
    // whole.
    const QList<TTourRecord> tours{Tour(QStringLiteral("Tour_Alpen_2010.kvq"), 42.0, QStringLiteral("03:00:00")),
                                   Tour(QStringLiteral("Berg.kvq"), 12.5, QStringLiteral("01:00:00"))};
    WriteSet(tours, QStringLiteral("Berge.dat"));
    WriteIndex({QStringLiteral("Berge.dat")});
    for (const TTourRecord& tour : tours) {
      // Previews are filed under the profile's name without its extension, maps under the same
      // name with an M in front. The stem is also written into the bytes of each picture, so a
      // preview taken for a map, or one tour's picture for another's, fails the comparison.
      const QString stem = QFileInfo(tour.ProfileName).completeBaseName();
      Put(Options.ProfileFolder + tour.ProfileName, ProfileBytes(stem));
      Put(Options.PreviewFolder + stem + QStringLiteral(".jpg"), JpegLike("preview " + stem.toLatin1()));
      Put(Options.MapPictureFolder + QLatin1Char('M') + stem + QStringLiteral(".jpg"),
          JpegLike("map " + stem.toLatin1()));
    }
    return tours;
  }

  // These hooks take the place of the signature dialog and the mail program. The signature hook
  // writes its files into the folder the export hands it and returns true so that the export goes
  // on; withPicture decides whether JVQPic.jpg is added. The send hook only notes the path, and it
  // captures the fixture, so the hooks must not be used after the test ends.
  ExportHooks SigningHooks(bool withPicture = true) {
    ExportHooks hooks;
    hooks.Signature = [withPicture](const QString& folder, bool picture) {
      // The export of a set offers the author's picture even when the tours' pictures are left
      // out. Exports of single tours do not, so their test replaces this hook.
      EXPECT_TRUE(picture);
      TSignature signature;
      signature.Author = QStringLiteral("Anna");
      signature.EMail = QStringLiteral("anna@example.org");
      signature.Date = QDate(2026, 3, 1);
      signature.Region = QStringLiteral("Alpen");
      signature.Comment = {QStringLiteral("Zwei Touren")};
      EXPECT_TRUE(WriteSignatureFile(folder, signature));
      if (withPicture) Put(QDir(folder).filePath(QStringLiteral("JVQPic.jpg")), JpegLike("author"));
      return true;
    };
    hooks.Send = [this](const QString& path) { sent << path; };
    return hooks;
  }

  QString ExportedArchive() {
    // The two flags ask for pictures and for no mail. The outcome is checked with EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    const ExportResult result = ExportRecordSet(QStringLiteral("Berge.dat"), true, false, SigningHooks());
    EXPECT_EQ(result.Outcome, ExportOutcome::Written);
    return result.ArchivePath;
  }

  // A record set whose first tour carries profileName, in an archive.
  QString CraftedArchive(const QString& profileName, const QList<ZipSource>& extra = {}) {
    // The only profile packed is Harmlos.kvq, whatever profileName says, so the name in the record
    // is the one thing that can make the archive refused unless extra adds a member of its own.
    TTourRecord tour = Tour(QStringLiteral("Harmlos.kvq"), 1.0, QStringLiteral("00:10:00"));
    QByteArray set = SetBytes(TotalsOf({tour}), {tour});
    // The field is written byte by byte: the record codec would not let such
    // a name through either.
    WriteShortString(set, FirstTourOffset + 21, 20, profileName);
    QList<ZipSource> members{{QStringLiteral("Fremd.dat"), QString(), set},
                             {QStringLiteral("Harmlos.kvq"), QString(), ProfileBytes(QStringLiteral("Harmlos"))}};
    members << extra;
    // The running number gives each archive its own file, which a table of cases needs when it
    // builds all its archives before the first one is used.
    const QString archive = dir.filePath(QStringLiteral("crafted%1.zip").arg(++crafted));
    EXPECT_TRUE(CreateZipArchive(archive, members, 9));
    return archive;
  }

  // A click on a button of the import/export page of a new tour database
  // window, whose open dialog then chooses archive.
  void ClickWithArchive(QPushButton* TImportExportPage::*button, const QString& archive) {
    // The window lives only for this one click. The button comes as a pointer to member, so that
    // one helper serves both importing and viewing the signature.
    TFormTourenDaten window;
    auto* page = dynamic_cast<TImportExportPage*>(window.Page(TourDbPage::IMEX));
    ASSERT_NE(page, nullptr);
    // The answer must be in the queue before the click, because the click runs the page's handler,
    // file dialog included, before it returns.
    dialogs.files.enqueue(archive);
    QTest::mouseClick(page->*button, Qt::LeftButton);
  }

  // Every message shown so far, by its text.
  QStringList MessageTexts() const {
    // Questions are kept in a list of their own, dialogs.questions, and do not appear here.
    QStringList texts;
    for (const auto& shown : dialogs.messages) texts << shown.text;
    return texts;
  }

  // Paths handed to the send hook, in order; it stays empty as long as no export was asked to
  // mail.
  QStringList sent;
  // Number of archives made by CraftedArchive, used in their file names.
  int crafted = 0;
  // Null until UseOwnJournal is called. It is a member so that the folder lasts for the whole
  // test, including TearDown.
  std::unique_ptr<QTemporaryDir> journal_;
};

TEST_F(RecordSetExchangeTest, PrefixAndNewNamesFollowTheImportDate) {
  const struct {
    QDate date;
    const char* prefix;
  } dates[] = {{QDate(2026, 3, 5), "I53"}, {QDate(2026, 3, 12), "I123"}, {QDate(2025, 12, 31), "I3112"}};
  for (const auto& c : dates) EXPECT_EQ(ImportPrefix(c.date), QLatin1String(c.prefix));
  // A new name may have 20 characters with its extension. Tour_Alpen_2010.kvq has 19, which makes
  // 22 with I53, so the last two characters of the stem go and .kvq stays. The last two rows lie
  // on either side of the limit.
  const struct {
    const char* name;
    const char* renamed;
  } names[] = {{"Tour_Alpen_2010.kvq", "I53Tour_Alpen_20.kvq"},
               {"Berg.kvq", "I53Berg.kvq"},
               {"Abcdefghijklm.kvq", "I53Abcdefghijklm.kvq"},    // exactly 20
               {"Abcdefghijklmn.kvq", "I53Abcdefghijklm.kvq"}};  // 21: cut
  for (const auto& c : names)
    EXPECT_EQ(ImportedProfileName(QStringLiteral("I53"), QLatin1String(c.name)), QLatin1String(c.renamed));
  // 125 seconds are two minutes and five seconds. 3599 is the last value below a full hour.
  EXPECT_EQ(FormatRemainingTime(125), QStringLiteral("02:05 min"));
  EXPECT_EQ(FormatRemainingTime(0), QStringLiteral("00:00 min"));
  EXPECT_EQ(FormatRemainingTime(3599), QStringLiteral("59:59 min"));
  // The ending after the last dot decides, in upper or lower case and also inside a subfolder. A
  // name without a dot, or with .dat before another ending, is no record set.
  for (const char* name : {"Berge.dat", "BERGE.DAT", "sub/x.dat"}) EXPECT_TRUE(IsRecordSetMember(QLatin1String(name)));
  for (const char* name : {"x.data.jpg", "dat", "x.dat.kvq"}) EXPECT_FALSE(IsRecordSetMember(QLatin1String(name)));
}

TEST_F(RecordSetExchangeTest, ExportHoldsExactlyTheSetsMembers) {
  WriteFixtureSet();
  // This profile lies in the same folder but no record names it, so it shows whether the export
  // goes by the records or by the contents of the folder.
  Put(Options.ProfileFolder + QStringLiteral("Fremd.kvq"), "not in the set");
  const QString archive = ExportedArchive();
  EXPECT_EQ(archive, Options.WorkFolder + QStringLiteral("Exporte/Berge.zip"));
  // The order is part of the expectation: profile, preview and map for each tour in record order,
  // then the set, the signature and the author's picture. That makes 2 x 3 + 3 = 9 entries, the
  // number the message below gives.
  EXPECT_EQ(ListZipEntries(archive),
            (QStringList{"Tour_Alpen_2010.kvq", "Tour_Alpen_2010.jpg", "MTour_Alpen_2010.jpg", "Berg.kvq", "Berg.jpg",
                         "MBerg.jpg", "Berge.dat", "Trailvex.sig", "JVQPic.jpg"}));
  QByteArray data;
  ASSERT_TRUE(ReadZipMember(archive, QStringLiteral("Berge.dat"), data));
  // The set travels as it is, byte for byte; names are changed only when it is imported.
  EXPECT_EQ(data, ReadBytes(SetPath(QStringLiteral("Berge.dat"))));
  ASSERT_TRUE(ReadZipMember(archive, QStringLiteral("Trailvex.sig"), data));
  EXPECT_TRUE(data.startsWith("Anna\tanna@example.org\t01.03.2026\tAlpen\r\n"));
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Dateien hinzugefügt = 9\r\n\r\nDas Zip-Archiv wurde im "
                                                     "Verzeichnis\r\n") +
                                          QDir::toNativeSeparators(archive) + QStringLiteral("\r\nerstellt."));
  // The third argument of the first export was false, so the send hook must not have been called.
  EXPECT_TRUE(sent.isEmpty());

  // Without the pictures, and mailed afterwards.
  dialogs.answers.enqueue(DialogAnswer::Yes);
  // Berge.zip exists from the first export, which is why a Yes had to be queued. The shorter list
  // afterwards also shows that the archive is replaced and not added to: the pictures of the first
  // run are gone.
  const ExportResult again = ExportRecordSet(QStringLiteral("Berge.dat"), false, true, SigningHooks(false));
  ASSERT_EQ(again.Outcome, ExportOutcome::Written);
  EXPECT_EQ(ListZipEntries(archive), (QStringList{"Tour_Alpen_2010.kvq", "Berg.kvq", "Berge.dat", "Trailvex.sig"}));
  EXPECT_EQ(sent, QStringList{archive});
}

TEST_F(RecordSetExchangeTest, ExistingArchiveAsksAndNoStillWritesIntoTheExportFolder) {
  WriteFixtureSet();
  const QString archive = ExportedArchive();
  // The bytes of the first archive are kept to show at the end that neither stopping nor choosing
  // another name touched it.
  const QByteArray first = ReadBytes(archive);
  const QString elsewhere = dir.filePath(QStringLiteral("woanders/Anders.zip"));
  QDir().mkpath(QFileInfo(elsewhere).absolutePath());

  // Cleared so that the count of one below covers this export's question alone.
  dialogs.questions.clear();
  // Abort ends the export with Stopped. No, tried next, goes on to a file dialog for another name.
  dialogs.answers.enqueue(DialogAnswer::Abort);
  EXPECT_EQ(ExportRecordSet(QStringLiteral("Berge.dat"), true, false, SigningHooks()).Outcome, ExportOutcome::Stopped);
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_EQ(dialogs.questions[0].text, QStringLiteral("\rBerge.zip existiert bereits! Überschreiben?"));

  dialogs.answers.enqueue(DialogAnswer::No);
  dialogs.files.enqueue(elsewhere);
  const ExportResult result = ExportRecordSet(QStringLiteral("Berge.dat"), true, false, SigningHooks());
  EXPECT_EQ(result.Outcome, ExportOutcome::Written);
  // Only the file name of the chosen path is used. The folder woanders is dropped and Anders.zip
  // is written beside Berge.zip in the export folder.
  EXPECT_EQ(result.ArchivePath, Options.WorkFolder + QStringLiteral("Exporte/Anders.zip"));
  EXPECT_TRUE(QFileInfo::exists(result.ArchivePath));
  EXPECT_FALSE(QFileInfo::exists(elsewhere));
  EXPECT_EQ(ReadBytes(archive), first);
}

TEST_F(RecordSetExchangeTest, CancelledOrEmptyExportWritesNothing) {
  WriteFixtureSet();
  ExportHooks hooks = SigningHooks();
  int calls = 0;
  // The first report returns true and the second false, so the export is cancelled after the
  // packing has begun and not before it.
  hooks.Progress.Bytes = [&calls](qint64) { return ++calls < 2; };
  EXPECT_EQ(ExportRecordSet(QStringLiteral("Berge.dat"), true, false, hooks).Outcome, ExportOutcome::Cancelled);
  EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Operation abgebrochen!"));
  // Hidden files are listed too, so that a half-written archive under a hidden temporary name
  // would also fail the check.
  EXPECT_TRUE(QDir(Options.WorkFolder + QStringLiteral("Exporte")).entryList(QDir::Files | QDir::Hidden).isEmpty());

  // No profile file: the advisor's hint and no archive.
  for (const QString& name : QDir(Options.ProfileFolder).entryList(QDir::Files))
    QFile::remove(Options.ProfileFolder + name);
  // Only the profiles were removed. The set with its two records is still there, so this export
  // ends for want of tour files and not for want of tours, and the hint comes as a question, not
  // as a message.
  dialogs.questions.clear();
  EXPECT_EQ(ExportRecordSet(QStringLiteral("Berge.dat"), true, false, SigningHooks()).Outcome,
            ExportOutcome::NoProfiles);
  ASSERT_FALSE(dialogs.questions.isEmpty());
  EXPECT_TRUE(dialogs.questions.last().text.contains(QStringLiteral("Es konnten keine KVQ-Dateien gefunden werden!")));
  EXPECT_TRUE(QDir(Options.WorkFolder + QStringLiteral("Exporte")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(RecordSetExchangeTest, SingleTourExportCarriesProfilesAndMapsOnly) {
  WriteFixtureSet();
  // Only the signature hook is replaced, since the one from SigningHooks expects the author's
  // picture to be offered; the send hook stays.
  ExportHooks hooks = SigningHooks(false);
  hooks.Signature = [](const QString& folder, bool picture) {
    EXPECT_FALSE(picture);  // single tours carry no author picture
    return WriteSignatureFile(folder, TSignature{QStringLiteral("A"),
                                                 QStringLiteral("a@b.de"),
                                                 QDate(2026, 1, 2),
                                                 QStringLiteral("R"),
                                                 {QStringLiteral("K")}});
  };
  // The first name gives the archive its name, Berg.zip, while the list gives the tours and their
  // order, so the Alpen tour comes first inside.
  const ExportResult result = ExportSingleTours(
      QStringLiteral("Berg.kvq"), {QStringLiteral("Tour_Alpen_2010.kvq"), QStringLiteral("Berg.kvq")}, false, hooks);
  ASSERT_EQ(result.Outcome, ExportOutcome::Written);
  EXPECT_EQ(QFileInfo(result.ArchivePath).fileName(), QStringLiteral("Berg.zip"));
  // Compared with the export of a set, the previews, the record set and the author's picture are
  // absent.
  EXPECT_EQ(ListZipEntries(result.ArchivePath),
            (QStringList{"Tour_Alpen_2010.kvq", "MTour_Alpen_2010.jpg", "Berg.kvq", "MBerg.jpg", "Trailvex.sig"}));
  // The message says 2 here, the number of tours, although the archive lists five entries.
  EXPECT_EQ(dialogs.messages.last().text,
            QStringLiteral("Dateien hinzugefügt = 2\r\n\r\nDas Zip-Archiv wurde im "
                           "Verzeichnis\r\n") +
                QDir::toNativeSeparators(Options.WorkFolder + QStringLiteral("Exporte/Berg.zip")) +
                QStringLiteral("\r\nerstellt."));

  // A tour whose profile does not exist ends the export with an outcome of its own, and the
  // message names the profile.
  EXPECT_EQ(ExportSingleTours(QStringLiteral("Fehlt.kvq"), {QStringLiteral("Fehlt.kvq")}, false, hooks).Outcome,
            ExportOutcome::MissingTour);
  EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("\rFehlt.kvq nicht vorhanden!"));
}

TEST_F(RecordSetExchangeTest, ImportAsAnotherUserRenamesMovesAndIndexes) {
  const QList<TTourRecord> tours = WriteFixtureSet();
  // The exported set and Berg's profile are read while anna's folders are in force. After UseUser
  // the same expressions would point into bert's tree.
  const QByteArray exportedSet = ReadBytes(SetPath(QStringLiteral("Berge.dat")));
  const QString archive = ExportedArchive();
  const QByteArray bergProfile = ReadBytes(Options.ProfileFolder + QStringLiteral("Berg.kvq"));

  UseUser(QStringLiteral("bert"));
  WriteIndex({QStringLiteral("Eigene.dat")});
  // Bert already owns the name that Berg.kvq would get on 5 March. The import has to step aside to
  // I53Berg_1.kvq, leave his file alone and use the new stem for the preview and the map as well.
  Put(Options.ProfileFolder + QStringLiteral("I53Berg.kvq"), "bert's own tour");
  dialogs.messages.clear();
  // The date is passed in, so the prefix is I53 on whatever day the test runs.
  const ImportResult result = ImportRecordSetArchive(archive, QDate(2026, 3, 5), {});
  ASSERT_TRUE(result.Imported);
  EXPECT_EQ(result.RecordSetName, QStringLiteral("Berge.dat"));
  EXPECT_EQ(result.NewProfileNames, (QStringList{"I53Tour_Alpen_20.kvq", "I53Berg_1.kvq"}));
  EXPECT_FALSE(result.Incomplete);
  // Nine members are unpacked: six files of the tours, the set, the signature and the author's
  // picture.
  EXPECT_EQ(result.Extracted, 9);

  const QByteArray set = ReadBytes(SetPath(QStringLiteral("Berge.dat")));
  // The new names are written into fields of fixed width, so the set must keep its length although
  // both names became longer.
  ASSERT_EQ(set.size(), exportedSet.size());
  EXPECT_EQ(set.left(72), exportedSet.left(72));  // totals untouched
  TTourRecord first, second;
  ASSERT_TRUE(DecodeTourRecord(set, FirstTourOffset, first));
  ASSERT_TRUE(DecodeTourRecord(set, FirstTourOffset + TourRecordSize, second));
  EXPECT_EQ(first.ProfileName, QStringLiteral("I53Tour_Alpen_20.kvq"));
  EXPECT_EQ(second.ProfileName, QStringLiteral("I53Berg_1.kvq"));
  // The renaming may change nothing in a record but the profile name, for which the tour name and
  // the distance are checked as samples.
  EXPECT_EQ(first.TourName, tours[0].TourName);
  EXPECT_FLOAT_EQ(float(second.Distance), 12.5f);

  EXPECT_EQ(ReadBytes(Options.ProfileFolder + QStringLiteral("I53Berg.kvq")), QByteArray("bert's own tour"));
  EXPECT_EQ(ReadBytes(Options.ProfileFolder + QStringLiteral("I53Berg_1.kvq")), bergProfile);
  EXPECT_EQ(ReadBytes(Options.PreviewFolder + QStringLiteral("I53Tour_Alpen_20.jpg")),
            JpegLike("preview Tour_Alpen_2010"));
  EXPECT_EQ(ReadBytes(Options.MapPictureFolder + QStringLiteral("MI53Tour_Alpen_20.jpg")),
            JpegLike("map Tour_Alpen_2010"));
  EXPECT_EQ(ReadBytes(Options.PreviewFolder + QStringLiteral("I53Berg_1.jpg")), JpegLike("preview Berg"));
  EXPECT_EQ(ReadBytes(Options.MapPictureFolder + QStringLiteral("MI53Berg_1.jpg")), JpegLike("map Berg"));
  EXPECT_TRUE(QFileInfo::exists(Options.ProfileFolder + QStringLiteral("I53Tour_Alpen_20.kvq")));
  // The imported set is added after the user's own entry, which stays first.
  EXPECT_EQ(ReadRecordSetIndex(RecordSetIndexPath()), (QStringList{"Eigene.dat", "Berge.dat"}));
  EXPECT_TRUE(Options.RecordSetFresh);
  EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Dateien extrahiert = 9"));
  // Nothing of the archive stays in the signature files' place or elsewhere.
  EXPECT_FALSE(QFileInfo::exists(Options.ProfileFolder + QStringLiteral("Trailvex.sig")));

  // The same archive again: the set exists, nothing is touched.
  const auto before = Snapshot(Options.BaseFolder);
  EXPECT_FALSE(ImportRecordSetArchive(archive, QDate(2026, 3, 5), {}).Imported);
  EXPECT_EQ(
      dialogs.messages.last().text,
      QStringLiteral(
          "\r'Berge.dat' existiert bereits. Die Tourdaten dieses Tourendatensatzes müssen manuell importiert werden"));
  // The whole base folder is compared, so the refusal must come before any file is placed under a
  // new name such as I53Berg_2.kvq.
  EXPECT_EQ(Snapshot(Options.BaseFolder), before);
}

TEST_F(RecordSetExchangeTest, AnImportKilledBeforeItsSetIsIndexedLeavesNothingAfterTheNextStart) {
  WriteFixtureSet();
  const QString archive = ExportedArchive();
  // The archive is made before this call, so the export does not use the test's own journal.
  ASSERT_NO_FATAL_FAILURE(UseOwnJournal());
  // The run is killed after the step's count-th time: two tours bring six
  // files, then the set, then its index line.
  const struct {
    const char* step;
    int count;
    bool complete;
  } kills[] = {{"moved", 1, false}, {"moved", 6, false}, {"written", 1, false}, {"indexed", 1, true}};
  int user = 0;
  for (const auto& kill : kills) {
    SCOPED_TRACE(std::string(kill.step) + " " + std::to_string(kill.count));
    // Each case gets a user of its own, so that what one killed run leaves behind cannot help or
    // disturb the next.
    UseUser(QStringLiteral("user%1").arg(++user));
    WriteIndex({QStringLiteral("Eigene.dat")});
    Put(Options.ProfileFolder + QStringLiteral("Eigene.kvq"), "own tour");
    const auto before = Snapshot(Options.BaseFolder);
    ASSERT_NO_FATAL_FAILURE(ImportUntilItDies(archive, kill.step, kill.count));
    // This makes sure the killed run did leave something. Without it, the later comparison with
    // the earlier state would also pass if the import had died before doing anything.
    ASSERT_NE(Snapshot(Options.BaseFolder), before);

    // The next start.
    RemoveAtomicWriteLeftovers();
    // These two calls are what a program start does about interrupted work. The second returns the
    // files it removed, which lets the test count them.
    const QStringList removed = RemoveFilesOfKilledImports();
    // The index line decides: once it is written the import counts as done, and nothing of it may
    // be removed. Before that, everything it brought has to go.
    if (kill.complete) {
      EXPECT_TRUE(removed.isEmpty()) << removed.join(u' ').toStdString();
      EXPECT_EQ(ReadRecordSetIndex(RecordSetIndexPath()), (QStringList{"Eigene.dat", "Berge.dat"}));
      // Three profiles are the user's own Eigene.kvq and the two imported ones; previews and maps
      // come from the import alone.
      EXPECT_EQ(QDir(Options.ProfileFolder).entryList(QDir::Files).size(), 3);
      EXPECT_EQ(QDir(Options.PreviewFolder).entryList(QDir::Files).size(), 2);
      EXPECT_EQ(QDir(Options.MapPictureFolder).entryList(QDir::Files).size(), 2);
      continue;
    }
    // After a move as many files are removed as were moved, 1 or 6. After "written" the set file
    // is added to the six, which makes 7.
    EXPECT_EQ(removed.size(), kill.step == std::string("written") ? 7 : kill.count);
    EXPECT_EQ(Snapshot(Options.BaseFolder), before);
    // Taken again, the archive imports as if the first time: nothing beside
    // it from the killed run.
    const ImportResult again = ImportRecordSetArchive(archive, QDate(2026, 3, 5), {});
    ASSERT_TRUE(again.Imported);
    // Berg gets I53Berg.kvq and not I53Berg_1.kvq, as it would if a file of the killed run were
    // still in the way.
    EXPECT_EQ(again.NewProfileNames, (QStringList{"I53Tour_Alpen_20.kvq", "I53Berg.kvq"}));
    EXPECT_EQ(QDir(Options.ProfileFolder).entryList(QDir::Files).size(), 3);
  }
  // Every journal was taken care of.
  EXPECT_TRUE(RemoveFilesOfKilledImports().isEmpty());
}

TEST_F(RecordSetExchangeTest, APowerCutDuringAnImportLeavesTheWholeSetOrNothingAfterTheNextStart) {
  WriteFixtureSet();
  const QString archive = ExportedArchive();
  // What the tours hold at their source, by the name the import gives them.
  const QMap<QString, QByteArray> tourFiles{
      {QStringLiteral("kvq/I53Tour_Alpen_20.kvq"), ReadBytes(Options.ProfileFolder + "Tour_Alpen_2010.kvq")},
      {QStringLiteral("kvq/I53Berg.kvq"), ReadBytes(Options.ProfileFolder + "Berg.kvq")},
      {QStringLiteral("datas/datapic/I53Tour_Alpen_20.jpg"), ReadBytes(Options.PreviewFolder + "Tour_Alpen_2010.jpg")},
      {QStringLiteral("datas/datapic/I53Berg.jpg"), ReadBytes(Options.PreviewFolder + "Berg.jpg")},
      {QStringLiteral("datas/mappic/MI53Tour_Alpen_20.jpg"),
       ReadBytes(Options.MapPictureFolder + "MTour_Alpen_2010.jpg")},
      {QStringLiteral("datas/mappic/MI53Berg.jpg"), ReadBytes(Options.MapPictureFolder + "MBerg.jpg")}};
  // For the set only the size can be compared with the source, because the import rewrites the
  // profile names inside it without changing its length.
  const qint64 setSize = QFileInfo(SetPath(QStringLiteral("Berge.dat"))).size();
  ASSERT_NO_FATAL_FAILURE(UseOwnJournal());
  // The power fails after the step's count-th time (two tours bring six
  // files, then the set, then its index line); the names of files never
  // flushed stay empty or are gone.
  const struct {
    // With "moved" 3 the power fails halfway through the six files. "indexed" is tried with both
    // kinds of cut because a set that is in the index must have its files complete on disk, under
    // their names and with their contents.
    const char* step;
    int count;
    const char* cut;
    bool complete;
  } cuts[] = {{"moved", 3, "cut", false},
              {"moved", 3, "cut-names-lost", false},
              {"written", 1, "cut", false},
              {"indexed", 1, "cut", true},
              {"indexed", 1, "cut-names-lost", true}};
  int user = 0;
  for (const auto& cut : cuts) {
    SCOPED_TRACE(std::string(cut.step) + " " + std::to_string(cut.count) + " " + cut.cut);
    UseUser(QStringLiteral("cut%1").arg(++user));
    WriteIndex({QStringLiteral("Eigene.dat")});
    Put(Options.ProfileFolder + QStringLiteral("Eigene.kvq"), "own tour");
    const auto before = Snapshot(Options.BaseFolder);
    ASSERT_NO_FATAL_FAILURE(ImportUntilItDies(archive, cut.step, cut.count, cut.cut));

    // The next start.
    RemoveAtomicWriteLeftovers();
    RemoveFilesOfKilledImports();
    // An index entry alone is not enough here: each of the six files is compared with its source,
    // since a file that was moved but never flushed would exist and still be empty.
    if (cut.complete) {
      EXPECT_EQ(ReadRecordSetIndex(RecordSetIndexPath()), (QStringList{"Eigene.dat", "Berge.dat"}));
      EXPECT_EQ(QFileInfo(SetPath(QStringLiteral("Berge.dat"))).size(), setSize);
      for (auto file = tourFiles.cbegin(); file != tourFiles.cend(); ++file)
        EXPECT_EQ(ReadBytes(Options.BaseFolder + file.key()), file.value()) << file.key().toStdString();
      continue;
    }
    // Own files and index must be as before, with no empty files left over from the cut.
    EXPECT_EQ(Snapshot(Options.BaseFolder), before);
    const ImportResult again = ImportRecordSetArchive(archive, QDate(2026, 3, 5), {});
    // The last message is added to the failure text, as it names the reason for a refusal; the
    // list may be empty, so that is asked first.
    ASSERT_TRUE(again.Imported) << (dialogs.messages.isEmpty() ? std::string()
                                                               : dialogs.messages.last().text.toStdString());
    EXPECT_EQ(again.NewProfileNames, (QStringList{"I53Tour_Alpen_20.kvq", "I53Berg.kvq"}));
  }
}

TEST_F(RecordSetExchangeTest, CraftedArchivesAreRefusedWithNothingWritten) {
  UseUser(QStringLiteral("bert"));
  WriteIndex({QStringLiteral("Eigene.dat")});
  // This file lies where ..\Trailvex.dat leads when taken from the profile folder, so an import
  // that followed the record's name would change it and the snapshot would tell.
  Put(Options.BaseFolder + QStringLiteral("Trailvex.dat"), "users file");
  // There are two refusals with different texts: one for the name of an archive entry, one for a
  // profile name inside the set's records. The table says which one each case must meet.
  const QString member =
      QStringLiteral("Zip-Archiv korrupt!\r\nDer Eintrag '%1' würde außerhalb des Zielordners landen.");
  const QString record = QStringLiteral(
      "Zip-Archiv korrupt!\r\nDie Datensatzdatei 'Fremd.dat' nennt die Profildatei "
      "'%1', die außerhalb des Profilordners läge.");
  // The absolute path lies inside the test's own folder, so a file written there would appear in
  // the snapshot of dir.
  const QString absolute = dir.filePath(QStringLiteral("abs/evil"));
  const struct {
    const char* label;
    QString archive;
    QString message;  // the refusal names its reason
  } cases[] = {
      {"parent member", CraftedArchive(QStringLiteral("Harmlos.kvq"), {{QStringLiteral("../evil"), QString(), "x"}}),
       member.arg("../evil")},
      {"absolute member", CraftedArchive(QStringLiteral("Harmlos.kvq"), {{absolute, QString(), "x"}}),
       member.arg(absolute)},
      {"backslash parent",
       CraftedArchive(QStringLiteral("Harmlos.kvq"), {{QStringLiteral("..\\evil"), QString(), "x"}}),
       member.arg("..\\evil")},
      {"record leaves the folder", CraftedArchive(QStringLiteral("..\\Trailvex.dat")), record.arg("..\\Trailvex.dat")},
      {"record with slash", CraftedArchive(QStringLiteral("sub/Harmlos.kvq")), record.arg("sub/Harmlos.kvq")},
      {"record with backslash", CraftedArchive(QStringLiteral("sub\\Harmlos.kvq")), record.arg("sub\\Harmlos.kvq")},
      {"record with drive", CraftedArchive(QStringLiteral("C:Harmlos.kvq")), record.arg("C:Harmlos.kvq")},
      {"record of dots", CraftedArchive(QStringLiteral("..")), record.arg("..")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The snapshot covers the whole temporary tree and not just the user's folders, because these
    // names aim at places outside them.
    const auto before = Snapshot(dir.path());
    dialogs.messages.clear();
    const ImportResult result = ImportRecordSetArchive(c.archive, QDate(2026, 3, 5), {});
    EXPECT_FALSE(result.Imported);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text.toStdString(), c.message.toStdString());
    EXPECT_EQ(Snapshot(dir.path()), before);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil"))));
    QFile::remove(c.archive);
  }
}

TEST_F(RecordSetExchangeTest, ArchivesWithoutASetOrWithATakenNameAreRefusedBeforeExtraction) {
  // Neither member is a record set, as x.data.jpg only contains the letters .dat, so the archive
  // is taken for an export of single tours.
  const QString single = dir.filePath(QStringLiteral("single.zip"));
  ASSERT_TRUE(CreateZipArchive(
      single, {{QStringLiteral("Tour.kvq"), QString(), "kvq"}, {QStringLiteral("x.data.jpg"), QString(), "jpg"}}, 9));
  const auto before = Snapshot(Options.BaseFolder);
  EXPECT_FALSE(ImportRecordSetArchive(single, QDate(2026, 3, 5), {}).Imported);
  ASSERT_FALSE(dialogs.questions.isEmpty());
  EXPECT_EQ(dialogs.questions.last().text,
            QStringLiteral("Einzelexporte können nicht importiert werten, sondern müssen manuell eingelesen werden!"));

  // The prefixed name is taken as well as the plain one.
  Put(SetPath(QStringLiteral("I53Fremd.dat")), "own set");
  // Fremd.dat itself is free, but I53Fremd.dat, the name with the day's prefix, is taken. That
  // alone is enough for a refusal, and the message gives the plain name.
  const QString archive = CraftedArchive(QStringLiteral("Harmlos.kvq"));
  EXPECT_FALSE(ImportRecordSetArchive(archive, QDate(2026, 3, 5), {}).Imported);
  EXPECT_EQ(
      dialogs.messages.last().text,
      QStringLiteral(
          "\r'Fremd.dat' existiert bereits. Die Tourdaten dieses Tourendatensatzes müssen manuell importiert werden"));
  EXPECT_EQ(ReadBytes(SetPath(QStringLiteral("I53Fremd.dat"))), QByteArray("own set"));
  EXPECT_FALSE(QFileInfo::exists(Options.ProfileFolder + QStringLiteral("I53Harmlos.kvq")));

  // An archive with no tour file: reported, the index untouched.
  QFile::remove(SetPath(QStringLiteral("I53Fremd.dat")));
  TTourRecord tour = Tour(QStringLiteral("Fehlt.kvq"), 1.0, QStringLiteral("00:10:00"));
  const QString empty = dir.filePath(QStringLiteral("empty.zip"));
  ASSERT_TRUE(
      CreateZipArchive(empty, {{QStringLiteral("Fremd.dat"), QString(), SetBytes(TotalsOf({tour}), {tour})}}, 9));
  EXPECT_FALSE(ImportRecordSetArchive(empty, QDate(2026, 3, 5), {}).Imported);
  EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("\rArchiv enthält keine KVQ-Dateien!"));
  EXPECT_FALSE(QFileInfo::exists(SetPath(QStringLiteral("Fremd.dat"))));
  // No index was written in this test, so a refused import must not create one either.
  EXPECT_FALSE(QFileInfo::exists(RecordSetIndexPath()));
}

TEST_F(RecordSetExchangeTest, ChosenMembersAloneAreExtracted) {
  const QString archive = dir.filePath(QStringLiteral("members.zip"));
  ASSERT_TRUE(CreateZipArchive(archive,
                               {{QStringLiteral("Berge.dat"), QString(), "set"},
                                {QStringLiteral("Tour.kvq"), QString(), "kvq"},
                                {QStringLiteral("x.data.jpg"), QString(), "jpg"},
                                {QStringLiteral("Trailvex.sig"), QString(), "sig"},
                                {QStringLiteral("../evil.dat"), QString(), "evil"}},
                               9));
  const QString target = dir.filePath(QStringLiteral("out"));
  QStringList extracted;
  // The result is false because one chosen member was refused, but Berge.dat, which comes before
  // it in the archive, is still unpacked. A caller cannot take false to mean that the target
  // folder is empty.
  EXPECT_FALSE(ExtractZipMembers(
      archive, target, [](const QString& name) { return IsRecordSetMember(name); },
      &extracted));  // the unsafe ".dat" is refused
  EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList{"Berge.dat"});
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("evil.dat"))));
  // The filter does not choose ../evil.dat this time, and a member that is not chosen does not
  // make the call fail. What the first call unpacked stays in the target folder.
  EXPECT_TRUE(
      ExtractZipMembers(archive, target, [](const QString& name) { return name.endsWith(QStringLiteral(".sig")); }));
  EXPECT_EQ(QDir(target).entryList(QDir::Files), (QStringList{"Berge.dat", "Trailvex.sig"}));
}

TEST_F(RecordSetExchangeTest, ExportedSetOpensForAnotherUserAfterImport) {
  WriteFixtureSet();
  const QString archive = ExportedArchive();

  UseUser(QStringLiteral("neu"));
  dialogs.files.enqueue(archive);
  // This entry point asks for the archive itself and takes no date, so the expected prefix is made
  // from the current day instead of the fixed I53.
  const ImportResult result = ImportRecordSet({});
  ASSERT_TRUE(result.Imported);
  const QString prefix = ImportPrefix(QDate::currentDate());

  // With no set name chosen and the fresh flag set, the set to open has to come from the new
  // user's index, which holds nothing but the imported Berge.dat.
  Options.RecordSetName = QString();
  Options.RecordSetFresh = true;
  QStringList list;
  ASSERT_TRUE(OpenRecordSet(&list, false, false));
  EXPECT_EQ(list, QStringList{"Berge.dat"});
  EXPECT_EQ(Options.RecordSetName, QStringLiteral("Berge.dat"));
  EXPECT_EQ(RecordSetTotals->TourCount, 2);
  int record = 2;
  QString profile;
  NextRecord(record, true, profile);
  // The number is set again, so whatever NextRecord leaves in the variable has no influence on the
  // record that is reloaded. Record 2 is expected to hold the first tour.
  record = 2;
  ReloadRecordAt(record);
  const QString loaded = RecordSetFile().CurrentTour.ProfileName;
  EXPECT_EQ(loaded, ImportedProfileName(prefix, QStringLiteral("Tour_Alpen_2010.kvq")));
  // The last step of the trip: the name in the record must lead to a file that the program can
  // really load, not just to one that exists.
  ASSERT_TRUE(LoadProfileFile(true, false, Options.ProfileFolder + loaded));
  EXPECT_TRUE(Options.RecordingLoaded);
}

// The data-network picture beside "Join the Trailvex Data-Network" shows a
// picture of more than one colour.
TEST_F(RecordSetExchangeTest, TheDataNetworkPictureShowsAPicture) {
  TFormTourenDaten window;
  auto* page = dynamic_cast<TImportExportPage*>(window.Page(TourDbPage::IMEX));
  ASSERT_NE(page, nullptr);
  // The label's pixmap is brought into one format so that equal colours give equal values in the
  // set. The check at the end asks for at least three different ones, which a blank or
  // single-coloured picture cannot reach.
  const QImage picture = page->Image39->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(picture.isNull());
  EXPECT_GE(picture.width(), 24);
  QSet<QRgb> colours;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 2);
}

TEST_F(RecordSetExchangeTest, PageShowsTheZipProgressAndExportsTheChosenSet) {
  WriteFixtureSet();
  TFormTourenDaten window;
  auto* page = dynamic_cast<TImportExportPage*>(window.Page(TourDbPage::IMEX));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(window.PageBuilt(TourDbPage::IMEX));
  EXPECT_TRUE(page->Prevcheck->isChecked());
  // The bar runs from 1 to 10001, that is 10,000 steps above its minimum.
  EXPECT_EQ(page->ProgressBar2->minimum(), 1);
  EXPECT_EQ(page->ProgressBar2->maximum(), 10001);
  EXPECT_TRUE(page->ProgressBar2->isHidden());

  // The test sets this before asking for the sink; the two count labels are then expected to be
  // filled by Start.
  page->ShowZipCounts = true;
  const ZipProgressSink sink = page->Progress();
  // Three files with 4096 KB in all. The size is shown with a dot for the thousands, as 4.096.
  sink.Start(3, 4096 * 1024);
  EXPECT_EQ(page->Label107->text(), QStringLiteral("3 Dateien / "));
  EXPECT_EQ(page->Label108->text(), QStringLiteral("Gesamtgröße: 4.096 Kb"));
  EXPECT_FALSE(page->ProgressBar2->isHidden());
  EXPECT_TRUE(sink.Bytes(1024 * 1024));
  // One of four megabytes is a quarter of 10,000 steps, 2500, added to the minimum of 1.
  EXPECT_EQ(page->ProgressBar2->value(), 2501);
  // Only the form is checked, because the remaining time is reckoned from the real clock here.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:[0-5]\\d min$")).match(page->Label123->text()).hasMatch());
  page->CancelZip();
  // After a cancel the sink answers false to the next report, and that answer is what stops the
  // ZIP work.
  EXPECT_FALSE(sink.Bytes(1));
  sink.End();

  // "Export" with the set chosen in the box, through the signature dialog.
  TFormSigEin::SetShowHook([](TFormSigEin& dialog) {
    dialog.Edit1->setText(QStringLiteral("Anna"));
    dialog.Edit2->setText(QStringLiteral("anna@example.org"));
    dialog.Edit5->setText(QStringLiteral("Alpen"));
    dialog.Memo1->setPlainText(QStringLiteral("Kommentar"));
    dialog.Button1Click();
  });
  page->ComboBox2->clear();
  page->ComboBox2->addItem(QStringLiteral("Berge.dat"));
  page->Prevcheck->setChecked(false);
  page->BImExport->click();
  const QString archive = Options.WorkFolder + QStringLiteral("Exporte/Berge.zip");
  EXPECT_EQ(ListZipEntries(archive), (QStringList{"Tour_Alpen_2010.kvq", "Berg.kvq", "Berge.dat", "Trailvex.sig"}));
  EXPECT_TRUE(page->ProgressBar2->isHidden());
  // The cancel from the first half of the test must not stick: the export began anew, ran to its
  // end and left the page not cancelled.
  EXPECT_FALSE(page->ZipCancelled());
}

namespace {

// What the page shows of its ZIP work at one moment.
struct ZipWorkShown {
  bool bar = false;        // ProgressBar2
  bool duration = false;   // "Geschätzte Dauer:"
  bool remaining = false;  // the remaining time
  QString file;            // the last file name
  QString counts;          // count and size of the archive's files
};

ZipWorkShown ShownOf(const TImportExportPage& page) {
  // isHidden asks about the widget's own state. isVisible would be false for every one of them as
  // long as the window itself is not on screen.
  return {!page.ProgressBar2->isHidden(), !page.Label124->isHidden(), !page.Label123->isHidden(), page.Label109->text(),
          page.Label107->text() + page.Label108->text()};
}

}  // namespace

// The box that tells the result of "Export", "Importieren" or "Signatur
// einsehen" comes after the page has put away its progress bar, the
// remaining time and the last file name, which it showed while the ZIP work
// ran.
TEST_F(RecordSetExchangeTest, ResultBoxesComeAfterTheZipProgressIsPutAway) {
  WriteFixtureSet();
  TFormTourenDaten window;
  auto* page = dynamic_cast<TImportExportPage*>(window.Page(TourDbPage::IMEX));
  ASSERT_NE(page, nullptr);
  bool shownDuringWork = false;
  // The state is looked at each time the bar moves, since nothing of it is left when the click
  // returns. One moment above the minimum with bar, both time labels and a file name showing is
  // enough.
  QObject::connect(page->ProgressBar2, &QProgressBar::valueChanged, page, [&](int value) {
    const ZipWorkShown now = ShownOf(*page);
    if (value > page->ProgressBar2->minimum() && now.bar && now.duration && now.remaining && !now.file.isEmpty())
      shownDuringWork = true;
  });
  QMap<QString, ZipWorkShown> atBoxes;
  // The page is looked at while a box is being shown, not afterwards, as that is the moment the
  // test is about. Boxes with the same text would overwrite each other in the map.
  dialogs.whenShown = [&](const FakeDialogService::Shown& box) { atBoxes.insert(box.text, ShownOf(*page)); };
  // The box whose text starts with start.
  const auto atBox = [&](const QString& start) {
    for (auto box = atBoxes.cbegin(); box != atBoxes.cend(); ++box)
      if (box.key().startsWith(start)) return std::optional<ZipWorkShown>(box.value());
    ADD_FAILURE() << "no box " << start.toStdString()
                  << "; boxes: " << QStringList(atBoxes.keys()).join(QLatin1Char('|')).toStdString();
    return std::optional<ZipWorkShown>();
  };
  const auto expectPutAway = [&](const QString& start) {
    const std::optional<ZipWorkShown> box = atBox(start);
    // This ASSERT leaves only the lambda; the test itself goes on with the next part.
    ASSERT_TRUE(box);
    const ZipWorkShown& shown = *box;
    EXPECT_FALSE(shown.bar);
    EXPECT_FALSE(shown.duration);
    EXPECT_FALSE(shown.remaining);
    EXPECT_EQ(shown.file, QString());
  };

  {
    SCOPED_TRACE("Export");
    TFormSigEin::SetShowHook([](TFormSigEin& dialog) {
      dialog.Edit1->setText(QStringLiteral("Anna"));
      dialog.Edit2->setText(QStringLiteral("anna@example.org"));
      dialog.Edit5->setText(QStringLiteral("Alpen"));
      dialog.Memo1->setPlainText(QStringLiteral("Kommentar"));
      dialog.Button1Click();
    });
    page->ComboBox2->clear();
    page->ComboBox2->addItem(QStringLiteral("Berge.dat"));
    QTest::mouseClick(page->BImExport, Qt::LeftButton);
    EXPECT_TRUE(shownDuringWork);
    expectPutAway(QStringLiteral("Dateien hinzugefügt = "));
  }
  // The path is fixed while anna's folders are in force, because the last part switches to another
  // user and still needs her archive.
  const QString archive = Options.WorkFolder + QStringLiteral("Exporte/Berge.zip");
  {
    SCOPED_TRACE("Signatur einsehen");
    // The flag is cleared before each part, so that progress seen in an earlier one does not count
    // for this one.
    shownDuringWork = false;
    bool viewed = false;
    ZipWorkShown atSignature;
    // Here the dialog itself is the result, so the page is looked at from inside the show hook.
    // The author's name shows that the signature came from the archive.
    TFormSigEin::SetShowHook([&](TFormSigEin& dialog) {
      viewed = dialog.Edit1->text() == QLatin1String("Anna");
      atSignature = ShownOf(*page);
    });
    dialogs.files.enqueue(archive);
    QTest::mouseClick(page->BImSig, Qt::LeftButton);
    EXPECT_TRUE(shownDuringWork);
    ASSERT_TRUE(viewed);
    EXPECT_FALSE(atSignature.bar);
    EXPECT_FALSE(atSignature.duration);
    EXPECT_FALSE(atSignature.remaining);
    EXPECT_EQ(atSignature.file, QString());
  }
  {
    SCOPED_TRACE("Importieren");
    // The user changes while the page stays open, so the import has to go by the folders in force
    // at the click and not by those the page was built with.
    UseUser(QStringLiteral("neu"));
    WriteIndex({QStringLiteral("Eigene.dat")});
    shownDuringWork = false;
    dialogs.files.enqueue(archive);
    QTest::mouseClick(page->BImImport, Qt::LeftButton);
    EXPECT_TRUE(shownDuringWork);
    ASSERT_EQ(ReadRecordSetIndex(RecordSetIndexPath()), (QStringList{"Eigene.dat", "Berge.dat"}));
    expectPutAway(QStringLiteral("Dateien extrahiert = "));
    // The counts of the unpacked archive are gone with them.
    EXPECT_EQ(atBox(QStringLiteral("Dateien extrahiert = ")).value_or(ZipWorkShown{}).counts, QString());
  }
  // The callback refers to local variables of this test, while dialogs belongs to the fixture and
  // lives longer.
  dialogs.whenShown = {};
}

TEST_F(RecordSetExchangeTest, PageEstimatesTheRemainingTimeFromItsBar) {
  TFormTourenDaten window;
  auto* page = dynamic_cast<TImportExportPage*>(window.Page(TourDbPage::IMEX));
  ASSERT_NE(page, nullptr);
  // Started just before midnight, half done 30 seconds later.
  const QDateTime start(QDate(2024, 5, 1), QTime(23, 59, 45));
  SetNowForTests(start);
  const ZipProgressSink sink = page->Progress();
  sink.Start(2, 1000);
  EXPECT_EQ(page->RemainingSeconds(), -1);  // the bar stands at its minimum
  SetNowForTests(start.addSecs(30));
  EXPECT_TRUE(sink.Bytes(500));
  // 500 of 1000 bytes put the bar at 1 + 5000. If half the work took 30 seconds, the other half
  // takes another 30.
  EXPECT_EQ(page->ProgressBar2->value(), 5001);
  EXPECT_EQ(page->RemainingSeconds(), 30);
  EXPECT_EQ(page->Label123->text(), QStringLiteral("00:30 min"));
  sink.End();
  // The set time is not part of the fixture, so it has to be taken back here or it would reach the
  // tests that follow.
  SetNowForTests(QDateTime());
}

namespace {

// What an import of an archive from outside costs in memory and leaves (its
// time is a figure of bench_archive_refusals).
struct ImportCost {
  ImportResult result;
  qint64 memory = 0;
};

ImportCost MeasuredImport(const QString& archive, const QString& tempParent) {
  ImportCost cost;
  // The peak has to be reset before the import, or an earlier and higher one would be counted.
  // Where that is not possible, memory stays 0 and says nothing about the import.
  const bool peak = ResetPeakResident();
  const qint64 before = ResidentBytes(false);
  ImportHooks hooks;
  // The import makes its unpacking folder below this one, so the caller can look there for
  // anything left behind.
  hooks.TempParent = tempParent;
  cost.result = ImportRecordSetArchive(archive, QDate(2026, 3, 5), hooks);
  if (peak) cost.memory = ResidentBytes(true) - before;
  return cost;
}

}  // namespace

TEST_F(RecordSetExchangeTest, ArchivesThatUnpackToFarMoreAreRefusedWithNothingLeft) {
  UseUser(QStringLiteral("bert"));
  WriteIndex({QStringLiteral("Eigene.dat")});
  const QString scratch = dir.filePath(QStringLiteral("scratch"));
  ASSERT_TRUE(QDir().mkpath(scratch));
  // A block of 1 MB of zeros repeated 10 x 1024 times inflates to 10 GB, the second stream to 1
  // GB. The cases hold references to both streams, so they have to be declared before the table
  // and outlive it.
  const RepeatedDeflate tenGigabytes = DeflateRepeated(QByteArray(1 << 20, '\0'), 10 * 1024);
  const RepeatedDeflate oneGigabyte = DeflateRepeated(QByteArray(1 << 20, '\0'), 1024);
  QList<BombEntry> shared;
  for (int i = 0; i < 10; ++i) shared << BombEntry{"Bombe" + QByteArray::number(i) + ".dat"};
  const QList<PlainMember> profile{{"Tour.kvq", ProfileBytes(QStringLiteral("Tour"))}};
  const struct {
    const char* label;
    const RepeatedDeflate& stream;
    QList<BombEntry> entries;
    QList<PlainMember> plain;
    QString message;
  } cases[] = {
      {"one member of 10 GB",
       tenGigabytes,
       {{"Bombe.dat"}},
       profile,
       QStringLiteral("Zip-Archiv wird nicht entpackt!\r\nDer Eintrag 'Bombe.dat' ist entpackt zu groß (mehr als 256 "
                      "MB).")},
      {"ten entries sharing one 1 GB stream", oneGigabyte, shared, profile,
       QStringLiteral("Zip-Archiv wird nicht entpackt!\r\nDer Eintrag 'Bombe0.dat' ist entpackt zu groß (mehr als "
                      "256 MB).")},
      // The header claims 100 MB of the ten gigabytes: the inflating stops
      // there and the checksum gives it away.
      {"10 GB behind a small size",
       tenGigabytes,
       {{"Bombe.dat", qint64(100) << 20}},
       profile,
       CorruptArchiveText(QStringLiteral("Das Archiv ist beschädigt.\r\nEintrag nicht entpackt: Bombe.dat"))},
      // Without a single profile the set's tours could not come along: the
      // directory tells, and nothing is inflated.
      {"10 GB behind a small size without profiles",
       tenGigabytes,
       {{"Bombe.dat", qint64(100) << 20}},
       {},
       QStringLiteral("\rArchiv enthält keine KVQ-Dateien!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const QString archive = dir.filePath(QStringLiteral("bomb.zip"));
    ASSERT_TRUE(WriteBombArchive(archive, c.stream, c.entries, c.plain));
    // Taken after the archive is written, which itself lies in dir and would otherwise count as a
    // change.
    const auto before = Snapshot(dir.path());
    dialogs.messages.clear();
    const ImportCost cost = MeasuredImport(archive, scratch);
    EXPECT_FALSE(cost.result.Imported);
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text.toStdString(), c.message.toStdString());
    // The limit is below the 256 MB allowed for a member, so the import cannot hold a member of
    // full size in memory.
    EXPECT_LT(cost.memory, 200 * 1024 * 1024);
    EXPECT_EQ(Snapshot(dir.path()), before);
    WaitForFolderRemovals();  // the unpacking folder goes off the main thread
    // The snapshot sees only files; this check also finds an empty folder left in scratch.
    EXPECT_TRUE(QDir(scratch).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
  }
}

TEST_F(RecordSetExchangeTest, AnArchiveOfTwentyThousandMembersImportsWhole) {
  // 6,666 tours with profile, preview and map, the set and the signature.
  QList<TTourRecord> tours;
  QList<ZipSource> members;
  // Each round adds three members, 6666 x 3 = 19,998, and the set and the signature make it
  // 20,000. The stems T00000 to T06665 have equal length and stay under 20 characters with prefix
  // and extension, so none is cut and no two become equal.
  for (int i = 0; i < 6666; ++i) {
    const QString stem = QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'));
    tours << Tour(stem + QStringLiteral(".kvq"), 1.0 + i, QStringLiteral("01:00:00"));
    members << ZipSource{stem + QStringLiteral(".kvq"), QString(), Deflated(ProfileText(SmallProfileLines(stem)))}
            << ZipSource{stem + QStringLiteral(".jpg"), QString(), JpegLike("preview")}
            << ZipSource{QLatin1Char('M') + stem + QStringLiteral(".jpg"), QString(), JpegLike("map")};
  }
  members.prepend(ZipSource{QStringLiteral("Gross.dat"), QString(), SetBytes(TotalsOf(tours), tours)});
  members << ZipSource{QStringLiteral("Trailvex.sig"), QString(), "Anna\tanna@example.org\t01.03.2026\tAlpen\r\n"};
  ASSERT_EQ(members.size(), 20000);
  const QString archive = dir.filePath(QStringLiteral("gross.zip"));
  ASSERT_TRUE(CreateZipArchive(archive, members, 1));

  UseUser(QStringLiteral("bert"));
  // With an empty parent the test does not name a place for unpacking. Only the result of this
  // import is looked at, not its memory.
  const ImportCost cost = MeasuredImport(archive, QString());
  ASSERT_TRUE(cost.result.Imported);
  EXPECT_EQ(cost.result.Extracted, 20000);
  EXPECT_EQ(cost.result.ProfilesMoved, 6666);
  EXPECT_EQ(QDir(Options.ProfileFolder).entryList(QDir::Files).size(), 6666);
  EXPECT_EQ(QDir(Options.PreviewFolder).entryList(QDir::Files).size(), 6666);
  EXPECT_EQ(QDir(Options.MapPictureFolder).entryList(QDir::Files).size(), 6666);
  EXPECT_EQ(ReadBytes(Options.ProfileFolder + QStringLiteral("I53T06665.kvq")),
            Deflated(ProfileText(SmallProfileLines(QStringLiteral("T06665")))));
  EXPECT_EQ(ReadBytes(Options.MapPictureFolder + QStringLiteral("MI53T00000.jpg")), JpegLike("map"));
  TTourRecord last;
  ASSERT_TRUE(
      DecodeTourRecord(ReadBytes(SetPath(QStringLiteral("Gross.dat"))), FirstTourOffset + 6665 * TourRecordSize, last));
  EXPECT_EQ(last.ProfileName, QStringLiteral("I53T06665.kvq"));
  // Bert had no index before, so the import has to create one with this set as its only line.
  EXPECT_EQ(ReadRecordSetIndex(RecordSetIndexPath()), QStringList{"Gross.dat"});
}

namespace {

// The test goes by position: 0, 1 and 3 get maps, 1 gets the larger photo and the empty preview,
// and 2 stays without pictures.
const QStringList kPhotoTours{QStringLiteral("Tour_Alpen_2010.kvq"), QStringLiteral("Berg.kvq"),
                              QStringLiteral("Harz.kvq"), QStringLiteral("Eifel.kvq")};

}  // namespace

// Berge.dat of four tours as a user keeps it: Tour_Alpen_2010 and Eifel with
// photos linked as their maps on the map page and previews of photo size
// saved as the program saves previews, Berg with a larger photo as its map
// and an empty preview file, Harz without pictures; exported on the page and
// imported there by another user.
TEST_F(RecordSetExchangeTest, ExportedSetsWithPhotoSizedPicturesImportForAnotherUserWithEmptyFilesPassedOver) {
  QList<TTourRecord> tours;
  for (const QString& name : kPhotoTours) tours << Tour(name, 20.0, QStringLiteral("02:00:00"));
  WriteSet(tours, QStringLiteral("Berge.dat"));
  WriteIndex({QStringLiteral("Berge.dat")});
  for (const QString& name : kPhotoTours)
    Put(Options.ProfileFolder + name, ProfileBytes(QFileInfo(name).completeBaseName()));
  // The maps: photos of 3600 x 2700 points, linked on the map page; Berg's
  // of 4600 x 3450 points beyond 16 MB.
  const QString photo = dir.filePath(QStringLiteral("Karte.jpg"));
  const QString large = dir.filePath(QStringLiteral("Gross.jpg"));
  ASSERT_TRUE(PhotoImage(3600, 2700, 7).save(photo, "JPG", 97));
  ASSERT_TRUE(PhotoImage(4600, 3450, 5).save(large, "JPG", 98));
  const QByteArray map = ReadBytes(photo);
  // The sizes depend on how the photos compress, so they are checked: the test means something
  // only with pictures above 8 MB and 16 MB.
  ASSERT_GT(map.size(), 8 << 20);
  ASSERT_GT(ReadBytes(large).size(), 16 << 20);
  {
    TFormTourenDaten window;
    auto* mapPage = dynamic_cast<TMapPage*>(window.Page(TourDbPage::Karte));
    ASSERT_NE(mapPage, nullptr);
    for (const QString& tour : {kPhotoTours[0], kPhotoTours[1], kPhotoTours[3]}) {
      // The map page links the picture to the tour named here, so it must be set before each call.
      Options.ProfileFileName = tour;
      const QString chosen = tour == kPhotoTours[1] ? large : photo;
      // The lambda holds a reference to chosen, which ends with this round of the loop, so it is
      // replaced in each round and removed after the last.
      MapPage().ChooseMapPicture = [&chosen] { return chosen; };
      ASSERT_TRUE(mapPage->LinkMapPictureFile());
    }
    MapPage().ChooseMapPicture = {};
  }
  const QString mapFile = Options.MapPictureFolder + QStringLiteral("MTour_Alpen_2010.jpg");
  // Linking a JPEG must copy it as it is. If it were saved anew, the later comparison of the
  // imported map with the source photo could not hold.
  ASSERT_EQ(ReadBytes(mapFile), map);
  // The previews as the tour database saves them, at the size of a photo.
  const QString previewFile = Options.PreviewFolder + QStringLiteral("Tour_Alpen_2010.jpg");
  ASSERT_TRUE(SaveJpegFallback(PhotoImage(3600, 2700, 11), previewFile, 97));
  const QByteArray preview = ReadBytes(previewFile);
  ASSERT_GT(preview.size(), 8 << 20);
  ASSERT_TRUE(QFile::copy(previewFile, Options.PreviewFolder + QStringLiteral("Eifel.jpg")));
  // An empty file is still exported, as the list of entries below shows; it is the import that
  // passes it over.
  Put(Options.PreviewFolder + QStringLiteral("Berg.jpg"), QByteArray());

  // "Export" on the page, with the author's picture a photo too.
  TFormSigEin::SetShowHook([](TFormSigEin& dialog) {
    dialog.Edit1->setText(QStringLiteral("Anna"));
    dialog.Edit2->setText(QStringLiteral("anna@example.org"));
    dialog.Edit5->setText(QStringLiteral("Alpen"));
    dialog.Memo1->setPlainText(QStringLiteral("Vier Touren"));
    dialog.Button1Click();
  });
  QString archive;
  {
    TFormTourenDaten window;
    auto* page = dynamic_cast<TImportExportPage*>(window.Page(TourDbPage::IMEX));
    ASSERT_NE(page, nullptr);
    page->ComboBox2->clear();
    page->ComboBox2->addItem(QStringLiteral("Berge.dat"));
    page->Prevcheck->setChecked(true);
    QTest::mouseClick(page->BImExport, Qt::LeftButton);
    archive = Options.WorkFolder + QStringLiteral("Exporte/Berge.zip");
  }
  ASSERT_TRUE(ListZipEntries(archive).contains(QStringLiteral("MTour_Alpen_2010.jpg")));
  ASSERT_TRUE(ListZipEntries(archive).contains(QStringLiteral("Berg.jpg")));

  // Another user imports it on the page.
  UseUser(QStringLiteral("neu"));
  WriteIndex({QStringLiteral("Eigene.dat")});
  dialogs.messages.clear();
  ClickWithArchive(&TImportExportPage::BImImport, archive);
  const QStringList texts = MessageTexts();
  ASSERT_EQ(ReadRecordSetIndex(RecordSetIndexPath()), (QStringList{"Eigene.dat", "Berge.dat"}))
      << texts.join(QLatin1Char('|')).toStdString();
  const QByteArray set = ReadBytes(SetPath(QStringLiteral("Berge.dat")));
  QStringList names;
  TTourRecord record;
  // The new names are read from the imported set, because the page imports with the day's date and
  // its prefix is not fixed. The loop ends when no further whole record can be decoded.
  for (int offset = FirstTourOffset; DecodeTourRecord(set, offset, record); offset += TourRecordSize)
    names << record.ProfileName;
  ASSERT_EQ(names.size(), 4);
  const QString alpen = QFileInfo(names[0]).completeBaseName();
  const QString berg = QFileInfo(names[1]).completeBaseName();
  const QString eifel = QFileInfo(names[3]).completeBaseName();
  EXPECT_EQ(ReadBytes(Options.MapPictureFolder + QLatin1Char('M') + alpen + QStringLiteral(".jpg")), map);
  EXPECT_EQ(ReadBytes(Options.MapPictureFolder + QLatin1Char('M') + eifel + QStringLiteral(".jpg")), map);
  EXPECT_EQ(ReadBytes(Options.MapPictureFolder + QLatin1Char('M') + berg + QStringLiteral(".jpg")), ReadBytes(large));
  EXPECT_EQ(ReadBytes(Options.PreviewFolder + alpen + QStringLiteral(".jpg")), preview);
  EXPECT_EQ(ReadBytes(Options.PreviewFolder + eifel + QStringLiteral(".jpg")), preview);
  for (const QString& name : names) EXPECT_TRUE(QFileInfo::exists(Options.ProfileFolder + name)) << name.toStdString();
  // The empty preview was passed over, and the user is told.
  EXPECT_FALSE(QFileInfo::exists(Options.PreviewFolder + berg + QStringLiteral(".jpg")));
  // Two previews remain, those of Alpen and Eifel: Harz never had one and Berg's was empty.
  EXPECT_EQ(QDir(Options.PreviewFolder).entryList(QDir::Files).size(), 2);
  EXPECT_TRUE(texts.contains(QStringLiteral(
      "\rFolgende Einträge des Archivs wurden übergangen:\r\nDer Eintrag 'Berg.jpg' des Archivs ist leer.")))
      << texts.join(QLatin1Char('|')).toStdString();

  // "Signatur einsehen" shows the archive's signature.
  bool shown = false;
  TFormSigEin::SetShowHook([&shown](TFormSigEin& dialog) { shown = dialog.Edit1->text() == QLatin1String("Anna"); });
  dialogs.messages.clear();
  ClickWithArchive(&TImportExportPage::BImSig, archive);
  EXPECT_TRUE(shown);
  // Neither reading the signature nor the skipped empty preview may bring up a message here.
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
}

// An archive as the earlier version wrote it: whatever lay in its work folder
// went along (the system's thumbnail cache, the archive being built).
TEST_F(RecordSetExchangeTest, StrayFilesOfAnEarlierVersionsArchiveArePassedOverAndNamed) {
  const QList<TTourRecord> tours = WriteFixtureSet();
  QList<ZipSource> members;
  // These members name a file to be read and leave the bytes empty, while the strays below give
  // their bytes and no path.
  for (const TTourRecord& tour : tours) {
    const QString stem = QFileInfo(tour.ProfileName).completeBaseName();
    members << ZipSource{tour.ProfileName, Options.ProfileFolder + tour.ProfileName, {}}
            << ZipSource{stem + QStringLiteral(".jpg"), Options.PreviewFolder + stem + QStringLiteral(".jpg"), {}}
            << ZipSource{QLatin1Char('M') + stem + QStringLiteral(".jpg"),
                         Options.MapPictureFolder + QLatin1Char('M') + stem + QStringLiteral(".jpg"),
                         {}};
  }
  // The two made-up files are given with their length, because the bytes of the second contain
  // zeros, at which a plain C string would end.
  members << ZipSource{QStringLiteral("Berge.dat"), SetPath(QStringLiteral("Berge.dat")), {}}
          << ZipSource{QStringLiteral("Trailvex.sig"), QString(),
                       "Anna\tanna@example.org\t01.03.2009\tAlpen\r\nAlt\r\n"}
          << ZipSource{QStringLiteral("Thumbs.db"), QString(),
                       QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4000, '\x01')}
          << ZipSource{QStringLiteral("Berge.zip"), QString(), QByteArray("PK\x03\x04\x14\0\0\0", 8)};
  const QString archive = dir.filePath(QStringLiteral("Berge.zip"));
  ASSERT_TRUE(CreateZipArchive(archive, members, 9));

  UseUser(QStringLiteral("neu"));
  WriteIndex({QStringLiteral("Eigene.dat")});
  dialogs.messages.clear();
  const ImportResult result = ImportRecordSetArchive(archive, QDate(2026, 3, 5), ImportHooks());
  ASSERT_TRUE(result.Imported) << (dialogs.messages.isEmpty() ? std::string()
                                                              : dialogs.messages.last().text.toStdString());
  EXPECT_EQ(result.ProfilesMoved, 2);
  EXPECT_EQ(ReadBytes(Options.MapPictureFolder + QStringLiteral("MI53Berg.jpg")), JpegLike("map Berg"));
  const QStringList texts = MessageTexts();
  // Both strays are named in a single message, one line each and in the order of the archive, and
  // the import still succeeds.
  EXPECT_TRUE(
      texts.contains(QStringLiteral("\rFolgende Einträge des Archivs wurden übergangen:\r\n"
                                    "Der Eintrag 'Thumbs.db' des Archivs ist kein Bild (JPEG, PNG, BMP oder GIF).\r\n"
                                    "Der Eintrag 'Berge.zip' des Archivs ist kein Bild (JPEG, PNG, BMP oder GIF).")))
      << texts.join(QLatin1Char('|')).toStdString();
  // Nothing of them is anywhere in the user's folders.
  QDirIterator it(Options.BaseFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString name = QFileInfo(it.next()).fileName();
    EXPECT_NE(name, QStringLiteral("Thumbs.db"));
    EXPECT_NE(name, QStringLiteral("Berge.zip"));
  }
}

// Tours, one for each picture, each picture linked as its tour's map on the
// map page; the set exported on the page comes back whole for another user,
// every map byte for byte.
class MapSetExchangeTest : public RecordSetExchangeTest {
 protected:
  // Links each picture as the map of a tour of the set Karten.dat on the map
  // page and exports the set on the page into Exporte/Karten.zip.
  void LinkAndExportMaps(const QList<UserPicture>& pictures) {
    // Tour number i is Karte followed by i, its picture becomes MKarte with the same number, and
    // the records keep the order of pictures. The comparison after the import relies on that
    // order.
    QList<TTourRecord> tours;
    QStringList names;
    for (int i = 0; i < pictures.size(); ++i) {
      names << QStringLiteral("Karte%1.kvq").arg(i);
      tours << Tour(names.last(), 20.0, QStringLiteral("02:00:00"));
      Put(Options.ProfileFolder + names.last(), ProfileBytes(QStringLiteral("Karte%1").arg(i)));
    }
    WriteSet(tours, QStringLiteral("Karten.dat"));
    WriteIndex({QStringLiteral("Karten.dat")});
    {
      TFormTourenDaten window;
      auto* mapPage = dynamic_cast<TMapPage*>(window.Page(TourDbPage::Karte));
      ASSERT_NE(mapPage, nullptr);
      for (int i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(pictures[i].what);
        const QString chosen = dir.filePath(QStringLiteral("gewaehlt%1").arg(i) + pictures[i].suffix);
        // The picture is written under its real ending, for instance .bmp, as a user would choose
        // it.
        Put(chosen, pictures[i].bytes);
        QImage shown;
        // If Qt could not read the picture, the test data would be at fault and not the linking,
        // so this is settled first.
        ASSERT_TRUE(shown.load(chosen));
        Options.ProfileFileName = names[i];
        MapPage().ChooseMapPicture = [&chosen] { return chosen; };
        ASSERT_TRUE(mapPage->LinkMapPictureFile());
      }
      MapPage().ChooseMapPicture = {};
    }
    TFormSigEin::SetShowHook([](TFormSigEin& dialog) {
      dialog.Edit1->setText(QStringLiteral("Anna"));
      dialog.Edit2->setText(QStringLiteral("anna@example.org"));
      dialog.Edit5->setText(QStringLiteral("Alpen"));
      dialog.Memo1->setPlainText(QStringLiteral("Sieben Karten"));
      dialog.Button1Click();
    });
    {
      // The export runs in a window of its own, opened after the one with the map page is closed.
      // The click's result is not checked here, because one test expects the export to be refused.
      TFormTourenDaten window;
      auto* page = dynamic_cast<TImportExportPage*>(window.Page(TourDbPage::IMEX));
      ASSERT_NE(page, nullptr);
      page->ComboBox2->clear();
      page->ComboBox2->addItem(QStringLiteral("Karten.dat"));
      QTest::mouseClick(page->BImExport, Qt::LeftButton);
    }
  }

  void ExportAndImportMaps(const QList<UserPicture>& pictures) {
    LinkAndExportMaps(pictures);
    // A failed ASSERT in LinkAndExportMaps ends only that method, so without this line the import
    // would go on with an archive that may not exist.
    if (HasFatalFailure()) return;
    const QString archive = Options.WorkFolder + QStringLiteral("Exporte/Karten.zip");
    ASSERT_TRUE(ListZipEntries(archive).contains(QStringLiteral("MKarte0.jpg")));

    UseUser(QStringLiteral("neu"));
    WriteIndex({QStringLiteral("Eigene.dat")});
    dialogs.messages.clear();
    ClickWithArchive(&TImportExportPage::BImImport, archive);
    const QStringList texts = MessageTexts();
    ASSERT_EQ(ReadRecordSetIndex(RecordSetIndexPath()), (QStringList{"Eigene.dat", "Karten.dat"}))
        << texts.join(QLatin1Char('|')).toStdString();
    const QByteArray set = ReadBytes(SetPath(QStringLiteral("Karten.dat")));
    QStringList imported;
    TTourRecord record;
    for (int offset = FirstTourOffset; DecodeTourRecord(set, offset, record); offset += TourRecordSize)
      imported << record.ProfileName;
    ASSERT_EQ(imported.size(), pictures.size());
    for (int i = 0; i < pictures.size(); ++i) {
      SCOPED_TRACE(pictures[i].what);
      // A map is stored with the ending .jpg whatever kind of picture it is; a BMP keeps its own
      // bytes under that name.
      const QString map = Options.MapPictureFolder + QLatin1Char('M') + QFileInfo(imported[i]).completeBaseName() +
                          QStringLiteral(".jpg");
      // The comparison is wrapped in EXPECT_TRUE so that a failure does not print megabytes of
      // picture data, as EXPECT_EQ would.
      EXPECT_TRUE(ReadBytes(map) == pictures[i].bytes);
    }
  }
};

// Seven maps as cameras, phones and other programs write pictures (Qt shows
// each one).
TEST_F(MapSetExchangeTest, MapsAsCamerasAndProgramsWriteThemComeBackForAnotherUser) {
  ExportAndImportMaps(UserPictures());
}

// A user who saves every map as a flat picture without compression: a set
// of several such maps unpacks far beyond what it takes packed, and still
// comes back.
TEST_F(MapSetExchangeTest, ASetOfSeveralFlatMapsComesBackForAnotherUser) {
  QList<UserPicture> flatMaps;
  for (const UserPicture& picture : UserPictures())
    if (QLatin1String(picture.what).contains(QLatin1String("flat map"))) flatMaps << picture;
  // The picture is picked by its description, so this notices when the list of pictures changes.
  // It is then repeated up to six times, each copy as the map of another tour.
  ASSERT_EQ(flatMaps.size(), 1);
  while (flatMaps.size() < 6) flatMaps << flatMaps.first();
  ExportAndImportMaps(flatMaps);
}

// Drawn maps saved as 24-bit BMPs and as an uncompressed 16-bit PNG pack far
// beyond what any ratio lets a member expand; their headers account for
// every byte, and the set comes back whole, each map byte for byte.
TEST_F(MapSetExchangeTest, DrawnMapsSavedWithoutCompressionComeBackForAnotherUser) {
  ExportAndImportMaps(FlatMapsAtFullSize());
}

// Maps another user's import would refuse: the export names the map and
// the limit, and writes no archive; the one exported before stays as it was.
TEST_F(MapSetExchangeTest, AnExportTheImportWouldRefuseKeepsTheOlderArchive) {
  const QByteArray bmp = EncodedImage(PhotoImage(400, 300, 3), "BMP");
  // The first two cases use 17 MB, just above the limit of 16 MB that the first message names.
  // Each case has a single picture, so the entry complained about is MKarte0.jpg every time.
  const struct {
    UserPicture map;
    QString reason;
  } cases[] = {
      {{"photo with 17 MB of extended XMP", QStringLiteral(".jpg"),
        JpegWithExtendedXmp(EncodedImage(PhotoImage(800, 600, 4), "JPG"), 17 << 20)},
       QStringLiteral("Das Bild 'MKarte0.jpg' des Archivs trägt mehr als 16 MB Metadaten vor seinen Bilddaten.")},
      // Beyond what its header accounts for, its packing counts.
      {{"photo behind 17 MB of zero-filled segments", QStringLiteral(".jpg"),
        JpegBehindZeroSegments(EncodedImage(PhotoImage(800, 600, 4), "JPG"), 17 << 20)},
       QStringLiteral("Der Eintrag 'MKarte0.jpg' ist zu stark gepackt (entpackt mehr als das 100fache).")},
      {{"BMP with 200 KB after its rows that its header does not count", QStringLiteral(".bmp"),
        bmp + QByteArray(200 * 1024, '\x55')},
       QStringLiteral("Das Bild 'MKarte0.jpg' des Archivs ist länger, als sein Dateikopf angibt.")},
  };
  const QString archive = Options.WorkFolder + QStringLiteral("Exporte/Karten.zip");
  // Nothing has been exported yet, so the folder for the older archive has to be made by hand.
  ASSERT_TRUE(QDir().mkpath(Options.WorkFolder + QStringLiteral("Exporte")));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map.what);
    // The older archive is written anew for each case, so that no case depends on what the one
    // before it left.
    ASSERT_TRUE(CreateZipArchive(archive, {ZipSource{QStringLiteral("Karten.dat"), QString(), "aelter"}}, 9));
    const QByteArray older = ReadBytes(archive);
    dialogs.messages.clear();
    // With Yes the user has agreed to the overwriting, so only the refusal itself can keep the old
    // archive.
    dialogs.answers.enqueue(DialogAnswer::Yes);  // "Karten.zip existiert bereits! Überschreiben?"
    LinkAndExportMaps({c.map});
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text.toStdString(),
              (QStringLiteral("\rDer Datensatz wird nicht exportiert, denn der Import könnte das Zip-Archiv nicht "
                              "entpacken:\r\n") +
               c.reason)
                  .toStdString());
    // The old archive must be the same to the byte, and the list of files, hidden ones included,
    // shows that no half-written new one lies beside it.
    EXPECT_EQ(ReadBytes(archive), older);
    EXPECT_EQ(QDir(Options.WorkFolder + QStringLiteral("Exporte")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Karten.zip")});
  }
}
