// The start's clean-up of temporaries: what a run that was killed while it
// wrote left behind goes at the next start, wherever it lies; a writer that
// still runs keeps its temporary, also one the starting user cannot open; and
// nothing a user keeps is touched, whatever its name.

#include "support/record_set_fixture.h"

#include "platform/atomic_file.h"
#include "platform/temporary_journal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "support/test_paths.h"

namespace {

// No process of this computer has a number this large.
constexpr qint64 kEndedProcess = 99999999;

// The user "nobody": a second user for the clean-up when the tests run as root.
constexpr uid_t kOtherUser = 65534;

void Age(const QString& file) {
  QFile handle(file);
  ASSERT_TRUE(handle.open(QIODevice::ReadWrite)) << file.toStdString();
  ASSERT_TRUE(handle.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
}

QSet<QString> SetOf(const QStringList& list) { return QSet<QString>(list.cbegin(), list.cend()); }

class LeftoverTemporariesTest : public RecordSetFixture {
 protected:
  void SetUp() override {
    RecordSetFixture::SetUp();
    Options.StatsFolder = Options.DatasFolder + QStringLiteral("stats/");
    Options.PreviewFolder = Options.DatasFolder + QStringLiteral("datapic/");
    Options.WorkFolder = Options.BaseFolder + QStringLiteral("work/");
    Options.ProfileFolder2 = Options.BaseFolder + QStringLiteral("profiles/");
    Options.ProfileFolder = Options.ProfileFolder2 + QStringLiteral("Anna/");
    // Every folder open to a second user, for the clean-up run as that user.
    ASSERT_TRUE(shared_.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(shared_.path()).constData(), 0777), 0);
    journal_ = shared_.filePath(QStringLiteral("journal"));
    ASSERT_TRUE(MakeOpenFolder(journal_));
    SetTemporaryJournalFolder(journal_);
    qputenv("TRAILVEX_TEMPORARY_JOURNAL", journal_.toUtf8());
  }
  void TearDown() override {
    SetTemporaryJournalFolder(QString());
    qunsetenv("TRAILVEX_TEMPORARY_JOURNAL");
    RecordSetFixture::TearDown();
  }

  static bool MakeOpenFolder(const QString& folder) {
    return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0777) == 0;
  }

  // The files of a folder that a run of the helper added.
  static QStringList Added(const QString& folder, const QStringList& before) {
    QStringList added;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
      if (!before.contains(name) && !name.endsWith(QLatin1String(".lock"))) added << QDir(folder).filePath(name);
    return added;
  }

  // A writer of mode ("die-writing", "die-staging") ended half-way on
  // target; the temporary it left.
  QString KilledWriter(const QString& mode, const QString& target) {
    const QString folder = QFileInfo(target).absolutePath();
    QDir().mkpath(folder);
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QProcess killed;
    killed.start(TestStoreWriterPath(), {mode, target});
    EXPECT_TRUE(killed.waitForFinished(120000));
    EXPECT_EQ(killed.exitCode(), 0);
    const QStringList left = Added(folder, before);
    EXPECT_EQ(left.size(), 1) << folder.toStdString();
    return left.value(0);
  }

  // The start's clean-up in this process.
  static QStringList CleanUpAtStart() { return RemoveAtomicWriteLeftovers(); }

  // The start's clean-up by another user (the tests run as root) or, when
  // they do not run as root, by this one.
  static QStringList CleanUpAsOtherUser() {
    QProcess cleaner;
    cleaner.start(TestStoreWriterPath(), {QStringLiteral("clean"),
                                          ::geteuid() == 0 ? QString::number(kOtherUser) : QString()});
    EXPECT_TRUE(cleaner.waitForFinished(120000));
    EXPECT_EQ(cleaner.exitCode(), 0) << cleaner.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(cleaner.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir shared_;
  QString journal_;
};

TEST_F(LeftoverTemporariesTest, CopiesAUserKeepsStayWhateverTheirNameAndAge) {
  // Names of a user's own copies, and of temporaries no run of this
  // computer left (an earlier version's, one copied from elsewhere).
  const QStringList names{QStringLiteral("Touren.dat.backup"),
                          QStringLiteral("Touren.dat.sicher"),
                          QStringLiteral("Touren.dat.240115"),
                          QStringLiteral("B2025.dat.kopie1"),
                          QStringLiteral("Foto.jpg.backup"),
                          QStringLiteral("Touren.dat.k7Lm2P"),
                          QStringLiteral("Jvqdata.idx.r4t5z6"),
                          QStringLiteral("Ride.kvq.Ab3dE9"),
                          QStringLiteral("Data.tmp"),
                          QStringLiteral("User.tmp"),
                          QStringLiteral(".Touren.dat.~q8w7e6.tmp"),
                          QStringLiteral(".Touren.dat.~trailvex-%1-abc123.tmp").arg(kEndedProcess)};
  const QStringList folders{Options.BaseFolder,
                            Options.DatasFolder,
                            Options.StatsFolder,
                            Options.PreviewFolder,
                            Options.DatasFolder + QStringLiteral("Anna/stats/"),
                            Options.WorkFolder + QStringLiteral("Exporte/"),
                            Options.ProfileFolder,
                            Options.ProfileFolder + QStringLiteral("2024/")};
  QStringList kept;
  for (const QString& folder : folders) {
    QDir().mkpath(folder);
    for (const QString& name : names) {
      kept << folder + name;
      WriteBytes(kept.last(), "a user's own copy");
      Age(kept.last());
    }
  }
  // Beside them, a run killed while it replaced the record set.
  const QString left = KilledWriter(QStringLiteral("die-writing"), Options.DatasFolder + QStringLiteral("Touren.dat"));

  EXPECT_EQ(CleanUpAtStart(), QStringList{left});
  EXPECT_FALSE(QFile::exists(left));
  for (const QString& file : kept) {
    EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(ReadBytes(file), QByteArray("a user's own copy")) << file.toStdString();
  }
}

TEST_F(LeftoverTemporariesTest, TemporariesOfKilledWritersGoFromAnyDepthAndAnyFolder) {
  QTemporaryDir elsewhere;  // an export folder the user chose outside the program's folders
  ASSERT_TRUE(elsewhere.isValid());
  const QList<QPair<QString, QString>> writers{
      {QStringLiteral("die-writing"), Options.ProfileFolder2 + QStringLiteral("Ride.kvq")},
      {QStringLiteral("die-writing"),
       Options.ProfileFolder + QStringLiteral("2024/Sommer/Alpen/Woche 1/Tag 1/Etappe/Nachmittag/Ride.kvq")},
      {QStringLiteral("die-writing"), elsewhere.filePath(QStringLiteral("Exporte/2024/Juli/Ride.gpx"))},
      {QStringLiteral("die-writing"), Options.DatasFolder + QStringLiteral("Anna/datapic/Ride.jpg")},
      {QStringLiteral("die-writing"), Options.BaseFolder + QStringLiteral("temp/Seite.html")},
      {QStringLiteral("die-staging"), Options.StatsFolder + QStringLiteral("B2025.dat")},
      {QStringLiteral("die-staging"), elsewhere.filePath(QStringLiteral("Neu/datas/Touren.dat"))}};
  QStringList left;
  for (const auto& [mode, target] : writers) left << KilledWriter(mode, target);

  // A writer killed by the system, without any chance to end.
  const QString killedTarget = Options.ProfileFolder + QStringLiteral("2024/Sommer/Alpen/Woche 1/Tag 2/Ride.kvq");
  QDir().mkpath(QFileInfo(killedTarget).absolutePath());
  QProcess holder;
  holder.start(TestStoreWriterPath(), {QStringLiteral("hold-writing"), killedTarget});
  ASSERT_TRUE(holder.waitForReadyRead(120000));
  const QStringList held = Added(QFileInfo(killedTarget).absolutePath(), {});
  ASSERT_EQ(held.size(), 1);
  holder.kill();
  ASSERT_TRUE(holder.waitForFinished(120000));
  left << held;

  // A writer in this program is still at work on an old temporary: it stays,
  // however old, and its write still succeeds.
  const QString busyTarget = Options.ProfileFolder + QStringLiteral("Busy.kvq");
  AtomicFileWriter busy;
  ASSERT_TRUE(busy.open(busyTarget));
  ASSERT_TRUE(busy.write("in progress"));
  const QStringList busyTemporary = Added(Options.ProfileFolder, {});
  ASSERT_EQ(busyTemporary.size(), 1);
  Age(busyTemporary[0]);

  EXPECT_EQ(SetOf(CleanUpAtStart()), SetOf(left));
  for (const QString& file : left) EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
  EXPECT_TRUE(QFile::exists(busyTemporary[0]));
  EXPECT_TRUE(busy.commit()) << busy.errorString().toStdString();
  EXPECT_EQ(ReadBytes(busyTarget), QByteArray("in progress"));

  // The ended runs' journals are gone with their temporaries: the next
  // start has nothing to read.
  EXPECT_TRUE(CleanUpAtStart().isEmpty());
  for (const QString& name : QDir(journal_).entryList(QDir::Files))
    EXPECT_TRUE(name.startsWith(QString::number(QCoreApplication::applicationPid()) + u'-')) << name.toStdString();
}

TEST_F(LeftoverTemporariesTest, ATemporaryOfARunningWriterStaysAlsoWhenTheStartingUserCannotOpenIt) {
  const QString folder = shared_.filePath(QStringLiteral("data"));
  ASSERT_TRUE(MakeOpenFolder(folder));
  for (const QString mode : {QStringLiteral("hold-writing"), QStringLiteral("hold-staging")}) {
    SCOPED_TRACE(mode.toStdString());
    const QString target = folder + QStringLiteral("/Export.gpx");
    QProcess writer;
    writer.start(TestStoreWriterPath(), {mode, target});
    ASSERT_TRUE(writer.waitForReadyRead(120000));
    const QStringList temporary = Added(folder, {});
    ASSERT_EQ(temporary.size(), 1);
    // Old, and closed to the user who starts the program now.
    Age(temporary[0]);
    ASSERT_EQ(::chmod(QFile::encodeName(temporary[0]).constData(), ::geteuid() == 0 ? 0600 : 0000), 0);

    EXPECT_TRUE(CleanUpAsOtherUser().isEmpty());
    EXPECT_TRUE(QFile::exists(temporary[0]));

    // Once its writer was killed, the next start removes it, still closed.
    writer.kill();
    ASSERT_TRUE(writer.waitForFinished(120000));
    EXPECT_EQ(CleanUpAsOtherUser(), temporary);
    EXPECT_FALSE(QFile::exists(temporary[0]));
  }
}

TEST_F(LeftoverTemporariesTest, TheStartFindsTemporariesWithoutSearchingAnyFolder) {
  // A folder whose list of files the starting user may not read: only a
  // clean-up that knows the temporary's name can remove it there.
  const QString folder = shared_.filePath(QStringLiteral("profiles/Sommer"));
  ASSERT_TRUE(MakeOpenFolder(shared_.filePath(QStringLiteral("profiles"))));
  ASSERT_TRUE(MakeOpenFolder(folder));
  const QString left = KilledWriter(QStringLiteral("die-writing"), folder + QStringLiteral("/Ride.kvq"));
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0333), 0);
  const QStringList removed = CleanUpAsOtherUser();
  ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
  EXPECT_EQ(removed, QStringList{left});
  EXPECT_FALSE(QFile::exists(left));
}

TEST_F(LeftoverTemporariesTest, ATemporaryMadeJustBeforeAPowerCutGoesAtTheNextStart) {
  const QString target = Options.ProfileFolder + QStringLiteral("Ride.kvq");
  const QString left = KilledWriter(QStringLiteral("die-writing-cut"), target);
  EXPECT_EQ(CleanUpAtStart(), QStringList{left});
  EXPECT_FALSE(QFile::exists(left));
}

TEST_F(LeftoverTemporariesTest, WithoutAWritableJournalNoKilledWriterLeavesATemporary) {
  // The journal's folder cannot be made (a file stands in its way): every
  // writer refuses, says so, and a kill leaves nothing beside the user's files.
  const QString blocker = shared_.filePath(QStringLiteral("blocker"));
  WriteBytes(blocker, "a file");
  qputenv("TRAILVEX_TEMPORARY_JOURNAL", (blocker + QStringLiteral("/journal")).toUtf8());
  QDir().mkpath(Options.ProfileFolder);
  const QStringList before = QDir(Options.ProfileFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString mode : {QStringLiteral("die-writing"), QStringLiteral("die-staging")}) {
    SCOPED_TRACE(mode.toStdString());
    QProcess killed;
    killed.start(TestStoreWriterPath(), {mode, Options.ProfileFolder + QStringLiteral("Ride.kvq")});
    ASSERT_TRUE(killed.waitForFinished(120000));
    EXPECT_EQ(killed.exitCode(), 2);  // the write was refused
    EXPECT_TRUE(Added(Options.ProfileFolder, before).isEmpty());
  }
}

}  // namespace
