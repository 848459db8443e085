// Two program windows on one tour database, and stored files the program must
// repair: every change of a shared store file is made under its lock on the
// file as it is then, a lock held too long is reported and repairs keep a
// copy (temporaries of an ended run: test_leftover_temporaries.cpp).

#include "support/record_set_fixture.h"

#include "model/user_profile.h"
#include "model/users_file.h"
#include "platform/file_lock.h"
#include "platform/format_settings.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/year_balance_file.h"
#include "tourdb/store/year_balance_record.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <functional>
#include "support/test_paths.h"

namespace {

// Loads a tour into RecordingInfo, where AppendTour finds the figures it stores. The structure is
// reset first, so nothing of an earlier call stays in it. MinAltitude does not come from the tour
// but is fixed at 250, the value that StoringAddsTheTourToTheHeaderInTheFile later expects in the
// header.
void FillRecordingInfo(const TTourRecord& tour) {
  THRMGenType& info = *RecordingInfo;
  info = THRMGenType();
  info.TourName = tour.TourName;
  info.Distance = tour.Distance;
  info.Date = tour.Date;
  info.Duration = tour.Duration;
  info.AvgSpeed = tour.AvgSpeed;
  info.MaxSpeed = tour.MaxSpeed;
  info.AvgHeartRate = tour.AvgHeartRate;
  info.PeakHeartRate = tour.PeakHeartRate;
  info.Ascent = tour.Ascent;
  info.Descent = tour.Descent;
  info.MaxAltitude = tour.MaxAltitude;
  info.MinAltitude = 250;
  info.MinTemperature = float(tour.MinTemperature);
  info.MaxTemperature = float(tour.MaxTemperature);
}

// The number is padded with zeros to three digits, so Names("A", 100) runs from "A000" to "A099".
// The order matters too: the year balance check uses a name's position in the list as a day
// offset.
QStringList Names(const QString& tag, int count) {
  QStringList names;
  for (int i = 0; i < count; ++i) names << tag + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
  return names;
}

class SharedStoreTest : public RecordSetFixture {
 protected:
  void SetUp() override {
    RecordSetFixture::SetUp();
    // Derived from DatasFolder as it stands after the base SetUp, so this has to follow that call.
    Options.StatsFolder = Options.DatasFolder + QStringLiteral("stats/");
    Options.SoundsEnabled = false;
  }
  void TearDown() override {
    // Some tests set the lock wait to 150 ms or to three minutes. Handing over a default value
    // here keeps such a wait from reaching the next test.
    SetFileLockWait({});
    RecordSetFixture::TearDown();
  }
};

// ---- Two program instances ------------------------------------------------------

TEST_F(SharedStoreTest, TwoInstancesTogetherLoseNothing) {
  // The record set and the users file are made before the two processes start, so the writers
  // compete over changing these files and not over creating them.
  ASSERT_TRUE(CreateRecordSet(QStringLiteral("Touren.dat")));
  {
    TUserProfile users;
    ASSERT_TRUE(users.Init());
  }
  // Both writers get this path as their last argument. The file is written once both processes are
  // up, so neither can be given the signal while the other is still being launched.
  const QString start = Options.BaseFolder + QStringLiteral("start");
  QProcess a, b;
  for (auto [process, tag] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(TestStoreWriterPath(),
                   {QStringLiteral("together"), Options.BaseFolder, QLatin1String(tag),
                    TestMakerLibraryDir(), start});
    // Start and finish have generous limits, two and five minutes, so a slow machine does not fail
    // the test while a hung writer still ends it.
    ASSERT_TRUE(process->waitForStarted(120000));
  }
  WriteBytes(start, "go");
  for (QProcess* process : {&a, &b}) {
    ASSERT_TRUE(process->waitForFinished(300000));
    // A crash shows in the exit status. The exit code says something about the writer's own result
    // only after a normal exit.
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
  }
  // A000 to A099 take positions 0 to 99 and B000 to B099 positions 100 to 199.
  const QStringList expected = Names(QStringLiteral("A"), 100) + Names(QStringLiteral("B"), 100);
  const QSet<QString> expectedSet(expected.cbegin(), expected.cend());

  // The record set: all 200 tours, and a header that sums exactly them.
  const QByteArray set = ReadBytes(SetPath());
  // Stops the test here when the count is wrong, because the loop below reads 200 records at
  // computed offsets.
  ASSERT_EQ(TourRecordCount(set.size()), 200);
  TTotType header, sums = InitialRecordSetTotals();
  ASSERT_TRUE(DecodeRecordSetHeader(set, header));
  QSet<QString> tours;
  for (int i = 0; i < 200; ++i) {
    TTourRecord tour;
    ASSERT_TRUE(DecodeTourRecord(set, FirstTourOffset + i * TourRecordSize, tour));
    // A set drops duplicates. With exactly 200 records and 200 different expected names, equality
    // of the sets means that no tour is missing and none was stored twice.
    tours << tour.TourName;
    // Summed with the program's own AddTour from its own initial totals, so the header is measured
    // by the same rules that built it.
    AddTour(sums, tour);
  }
  EXPECT_EQ(tours, expectedSet);
  EXPECT_EQ(header.TourCount, 200);
  EXPECT_DOUBLE_EQ(header.TotalDistance, sums.TotalDistance);
  EXPECT_DOUBLE_EQ(header.AvgSpeedSum, sums.AvgSpeedSum);
  EXPECT_EQ(header.TotalDuration, sums.TotalDuration);
  EXPECT_EQ(header.AvgHeartRateSum, sums.AvgHeartRateSum);
  EXPECT_EQ(header.TotalAscent, sums.TotalAscent);
  EXPECT_EQ(header.TotalDescent, sums.TotalDescent);
  EXPECT_DOUBLE_EQ(header.MaxSpeed, sums.MaxSpeed);
  EXPECT_EQ(header.PeakHeartRate, sums.PeakHeartRate);
  EXPECT_EQ(header.MaxAltitude, sums.MaxAltitude);
  EXPECT_EQ(header.MinAltitude, 101);  // the lowest the stored tours brought

  // The users file: "Master" and the 200 users, counted in the header.
  const QByteArray users = ReadBytes(UsersFilePath(Options.BaseFolder));
  // 201 is "Master" from Init plus 100 users from each process. An update lost between reading and
  // writing would leave fewer records.
  ASSERT_EQ(CompleteUserRecords(users), 201);
  const QStringList added = AddedUserNames(users);
  EXPECT_EQ(QSet<QString>(added.cbegin(), added.cend()), expectedSet);
  EXPECT_EQ(DecodeUserHeader(users).UserCount, 201);

  // The index: 200 lines.
  QStringList lines = ReadRecordSetIndex(Options.BaseFolder + Options.IndexFileName);
  ASSERT_EQ(lines.size(), 200);
  // Cuts off the last four characters, the length of an ending such as ".dat", so that the bare
  // names can be compared.
  for (QString& line : lines) line.chop(4);
  EXPECT_EQ(QSet<QString>(lines.cbegin(), lines.cend()), expectedSet);

  // The year balance: 200 days, each with its tour.
  TYearBalanceType year;
  ASSERT_TRUE(ReadYearBalance(YearBalanceFilePath(2024, false), year));
  int days = 0;
  for (int i = 0; i < 200; ++i) {
    // Tour i belongs to the day i days after 1 January 2024. Position 100, which is B000, falls on
    // 10 April and position 199 on 18 July, so the two processes fill separate days of the same
    // file.
    const QDate date = QDate(2024, 1, 1).addDays(i);
    // The arrays count months and days from zero: 10 April is [3][9].
    const QString profile = year.ProfileName[date.month() - 1][date.day() - 1];
    days += profile == expected[i] + QStringLiteral(".kvq");
  }
  EXPECT_EQ(days, 200);
}

TEST_F(SharedStoreTest, StoringAddsTheTourToTheHeaderInTheFile) {
  // Another window stored a tour after this one opened the set: the totals in
  // memory are stale, the header in the file is not.
  const TTourRecord other = Tour(QStringLiteral("Other.kvq"), 40, QStringLiteral("2:00:00"), 700);
  WriteSet({other});
  *RecordSetTotals = InitialRecordSetTotals();
  // A wrong total on purpose. If AppendTour built on the totals in memory, the header would come
  // to 1009 instead of 40 + 10 = 50.
  RecordSetTotals->TotalDistance = 999;
  const TTourRecord mine = Tour(QStringLiteral("Heute.kvq"), 10, QStringLiteral("0:30:00"), 100);
  FillRecordingInfo(mine);
  ASSERT_TRUE(AppendTour());

  TTotType header;
  ASSERT_TRUE(DecodeRecordSetHeader(ReadBytes(SetPath()), header));
  EXPECT_EQ(header.TourCount, 2);
  EXPECT_FLOAT_EQ(float(header.TotalDistance), 50.0f);
  // 2:00:00 and 0:30:00 give 2:30:00, and the ascents 700 and 100 give 800.
  EXPECT_EQ(header.TotalDuration, QStringLiteral("2:30:00"));
  EXPECT_EQ(header.TotalAscent, 800);
  EXPECT_EQ(header.MinAltitude, 250);
  // The totals in memory follow the file.
  EXPECT_FLOAT_EQ(float(RecordSetTotals->TotalDistance), 50.0f);
}

TEST_F(SharedStoreTest, DeleteLeavesATourThatAnotherWindowMoved) {
  // The window shows B as tour 2; another window removed A meanwhile, so the
  // tour at that place is now C.
  WriteSet({Tour(QStringLiteral("B.kvq"), 1, QStringLiteral("0:10:00")),
            Tour(QStringLiteral("C.kvq"), 2, QStringLiteral("0:10:00"))});
  const QByteArray before = ReadBytes(SetPath());
  // DeleteTour counts from 2 for the first tour in the file, so 3 means the second record. That is
  // C now, while the name passed along is still B, and this mismatch makes the call refuse.
  int number = 3;
  EXPECT_FALSE(DeleteTour(number, QStringLiteral("Touren.dat"), QStringLiteral("B.kvq")));
  EXPECT_EQ(ReadBytes(SetPath()), before);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("anderen Trailvex-Fenster")));
  // Set again in case the refused call changed the variable. The same place with the name that is
  // really there goes through, and "c.KVQ" shows that upper and lower case do not count in the
  // comparison.
  number = 3;
  EXPECT_TRUE(DeleteTour(number, QStringLiteral("Touren.dat"), QStringLiteral("c.KVQ")));
}

TEST_F(SharedStoreTest, YearDayThatAnotherWindowFilledMeanwhileIsAskedAboutAgain) {
  // Stores 2 May first, so that the year file exists and has an entry that must survive the merge
  // on 1 May.
  ASSERT_TRUE(Kalenderspeichern(QStringLiteral("02.05.2024"), QStringLiteral("x"), QStringLiteral("01:00:00"),
                                QStringLiteral("120"), QStringLiteral("A.kvq"), 1, 1, 1, 1, 1, false));
  const QString path = YearBalanceFilePath(2024, false);
  // While this window waits for the lock (as long as it takes), another
  // stores a tour into 1 May.
  SetFileLockWait(std::chrono::minutes(3));
  // Taken before the thread starts, so Kalenderspeichern is sure to meet a held lock. The thread
  // gives it back after changing the file.
  QLockFile other(LockFilePath(path));
  ASSERT_TRUE(other.tryLock(0));
  QThread* otherWindow = QThread::create([&] {
    // Gives the main thread time to look at the still empty day and to begin waiting for the lock
    // before the file changes.
    QThread::msleep(50);
    TYearBalanceType year;
    ReadYearBalance(path, year);
    // Month index 4 and day index 0 are 1 May.
    year.ProfileName[4][0] = QStringLiteral("Other.kvq");
    year.Comment[4][0] = QStringLiteral("Andere");
    year.Duration[4][0] = QStringLiteral("00:30:00");
    year.Distance[4][0] = 5;
    WriteBytes(path, EncodeYearBalance(year));
    other.unlock();
  });
  otherWindow->start();
  dialogs.answers.enqueue(DialogAnswer::Yes);  // add the values
  EXPECT_TRUE(Kalenderspeichern(QStringLiteral("01.05.2024"), QStringLiteral("Meine"), QStringLiteral("01:00:00"),
                                QStringLiteral("130"), QStringLiteral("Mine.kvq"), 10, 20, 100, 130, 15, false));
  // The thread uses path and other by reference, and a QThread has to be finished before it is
  // deleted.
  otherWindow->wait();
  delete otherWindow;
  // The day was empty when this window looked first; it is asked about the
  // other window's tour, which is added to and not overwritten.
  ASSERT_EQ(dialogs.questions.size(), 1);
  EXPECT_TRUE(dialogs.questions[0].text.contains(QStringLiteral("addiert")));
  TYearBalanceType year;
  ASSERT_TRUE(ReadYearBalance(path, year));
  // The other window's 00:30:00 and 5 km are added to this window's 01:00:00 and 10 km, giving
  // 01:30:00 and 15. Plain overwriting would leave 01:00:00 and 10.
  EXPECT_EQ(year.Duration[4][0], QStringLiteral("01:30:00"));
  EXPECT_FLOAT_EQ(year.Distance[4][0], 15.0f);
  // Times and distances are added, but the profile name is that of the tour stored last. The entry
  // for 2 May stays untouched.
  EXPECT_EQ(year.ProfileName[4][0], QStringLiteral("Mine.kvq"));
  EXPECT_EQ(year.ProfileName[4][1], QStringLiteral("A.kvq"));
}

// Each change of a shared file while another program holds its lock.
TEST_F(SharedStoreTest, LockHeldTooLongIsReportedAndChangesNothing) {
  // All files used by the cases below are filled first, because a lock test on a missing file
  // would compare nothing with nothing.
  WriteSet({Tour(QStringLiteral("A.kvq"), 1, QStringLiteral("0:10:00"))});
  WriteIndex({QStringLiteral("Touren.dat")});
  {
    TUserProfile users;
    ASSERT_TRUE(users.Init());
  }
  ASSERT_TRUE(Kalenderspeichern(QStringLiteral("01.05.2024"), QStringLiteral("x"), QStringLiteral("01:00:00"),
                                QStringLiteral("120"), QStringLiteral("A.kvq"), 1, 1, 1, 1, 1, false));
  FillRecordingInfo(Tour(QStringLiteral("Heute.kvq"), 5, QStringLiteral("0:20:00")));
  // A short wait, since every case runs once into a lock that is not released while it waits.
  SetFileLockWait(std::chrono::milliseconds(150));

  // Each change runs twice, first refused and then allowed, so it must be repeatable and must
  // alter the bytes when it succeeds. The cases also build on each other: the delete works on the
  // set that the store before it has enlarged.
  const struct {
    const char* what;
    QString file;
    std::function<bool()> change;
  } cases[] = {
      {"store a tour", SetPath(), [] { return AppendTour(); }},
      {"delete a tour", SetPath(),
       [] {
         int number = 2;
         return DeleteTour(number, QStringLiteral("Touren.dat"));
       }},
      {"header", SetPath(),
       [] {
         // The refused first call has already raised the total in memory, and the second raises it
         // again. Either way the header differs from the one in the file.
         RecordSetTotals->TotalDistance += 1000;
         return WriteRecordSetHeader();
       }},
      {"index", Options.BaseFolder + Options.IndexFileName,
       [] { return AppendToRecordSetIndex(RecordSetIndexPath(), QStringLiteral("Neu.dat")); }},
      {"users file", UsersFilePath(Options.BaseFolder),
       [] {
         TUserProfile users;
         return users.AddUser(QStringLiteral("Lisa"), QString());
       }},
      {"year balance", YearBalanceFilePath(2024, false), [] { return Pulswertchange(2024, false, 5, 2, 130); }},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so that the count of one below belongs to this change alone.
    dialogs.messages.clear();
    const QByteArray before = ReadBytes(c.file);
    ASSERT_FALSE(before.isEmpty()) << c.what;
    // Another program: the lock file names a live process (this one) that
    // this lock object does not share.
    QLockFile other(LockFilePath(c.file));
    ASSERT_TRUE(other.tryLock(0)) << c.what;
    EXPECT_FALSE(c.change()) << c.what;
    EXPECT_EQ(ReadBytes(c.file), before) << c.what;
    ASSERT_EQ(dialogs.messages.size(), 1) << c.what;
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Error) << c.what;
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("anderen Trailvex-Fenster"))) << c.what;
    // Has to come before the second call of change, which would otherwise run into the same lock
    // again.
    other.unlock();
    // Once the other program let go, the change goes through.
    EXPECT_TRUE(c.change()) << c.what;
    EXPECT_NE(ReadBytes(c.file), before) << c.what;
  }
}

// ---- Repairs keep a copy ------------------------------------------------------------

TEST_F(SharedStoreTest, TornRecordIsCopiedAsideBeforeTheStoreDropsIt) {
  const QList<TTourRecord> tours{Tour(QStringLiteral("A.kvq"), 5, QStringLiteral("0:10:00"))};
  // A valid header and one record, followed by 40 bytes that do not make up a whole record.
  const QByteArray torn = SetBytes(TotalsOf(tours), tours, QByteArray(40, '\x7F'));
  WriteBytes(SetPath(), torn);
  FillRecordingInfo(Tour(QStringLiteral("Heute.kvq"), 7, QStringLiteral("0:20:00")));
  ASSERT_TRUE(AppendTour());
  // 384 bytes are the header and two whole records. Had the torn 40 bytes been kept, the file
  // would be 424 bytes long.
  EXPECT_EQ(ReadBytes(SetPath()).size(), 384);
  const QString copy = Options.DatasFolder + QStringLiteral("Backup/Touren.dat");
  EXPECT_EQ(ReadBytes(copy), torn);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(copy)));

  // A second repair keeps the first copy.
  WriteBytes(SetPath(), ReadBytes(SetPath()) + "x");
  int number = 2;
  ASSERT_TRUE(DeleteTour(number, QStringLiteral("Touren.dat")));
  EXPECT_EQ(ReadBytes(copy), torn);
  // The single added byte makes 384 + 1 = 385. Since Touren.dat is already taken in the Backup
  // folder, this copy gets the ending _1.
  EXPECT_EQ(ReadBytes(Options.DatasFolder + QStringLiteral("Backup/Touren_1.dat")).size(), 385);
}

TEST_F(SharedStoreTest, HeaderThatDisagreesWithItsRecordsIsCopiedAsideAndTakenFromThem) {
  // The header of 200 tours over the first 50 of them (a set cut at a record
  // boundary), or over none (the header alone).
  QList<TTourRecord> claimed;
  // The distances run from 100 to 149.75 in steps of 0.25, so the header claims 24975 for 200
  // tours while the first 50 add up to 5306.25.
  for (int i = 0; i < 200; ++i)
    claimed << Tour(QStringLiteral("T%1.kvq").arg(i), 100.0 + i * 0.25, QStringLiteral("1:00:00"), 300 + i);
  const TTourRecord mine = Tour(QStringLiteral("Heute.kvq"), 7.5, QStringLiteral("0:20:00"), 80);
  const struct {
    const char* what;
    int records;
    bool store;  // otherwise the first tour is deleted
  } cases[] = {
      {"cut at a record boundary, store", 50, true},
      {"cut at a record boundary, delete", 50, false},
      {"header alone, store", 0, true},
  };
  const QString copy = Options.DatasFolder + QStringLiteral("Backup/Touren.dat");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, the copy of a later case would get a numbered name beside the earlier one, and
    // the check of the copy would read the wrong file.
    QDir(Options.DatasFolder + QStringLiteral("Backup")).removeRecursively();
    dialogs.messages.clear();
    QList<TTourRecord> expected = claimed.mid(0, c.records);
    // The totals are those of all 200 tours, but only the first c.records of them follow. The
    // length fits whole records, so only the header's count gives the damage away.
    const QByteArray damaged = SetBytes(TotalsOf(claimed), expected);
    WriteBytes(SetPath(), damaged);
    if (c.store) {
      FillRecordingInfo(mine);
      ASSERT_TRUE(AppendTour());
      expected << mine;
    } else {
      int number = 2;
      ASSERT_TRUE(DeleteTour(number, QStringLiteral("Touren.dat")));
      expected.removeFirst();
    }

    const QByteArray bytes = ReadBytes(SetPath());
    EXPECT_EQ(bytes.size(), FirstTourOffset + expected.size() * TourRecordSize);
    TTotType header;
    ASSERT_TRUE(DecodeRecordSetHeader(bytes, header));
    // Expected from the records alone: 5306.25 + 7.5 = 5313.75 after storing, 5306.25 - 100 =
    // 5206.25 after deleting, and just 7.5 when the header stood alone.
    const TTotType sums = TotalsOf(expected);
    EXPECT_EQ(header.TourCount, expected.size());
    EXPECT_NEAR(header.TotalDistance, sums.TotalDistance, 0.01);
    EXPECT_EQ(header.TotalDuration, sums.TotalDuration);
    EXPECT_EQ(header.TotalAscent, sums.TotalAscent);
    EXPECT_EQ(header.TotalDescent, sums.TotalDescent);
    EXPECT_NEAR(header.AvgSpeedSum, sums.AvgSpeedSum, 0.01);
    EXPECT_EQ(header.AvgHeartRateSum, sums.AvgHeartRateSum);
    EXPECT_EQ(ReadBytes(copy), damaged);

    // One message of kind Information, because the change itself succeeded. It names the set, both
    // counts, the old total distance and the place of the copy, so the user can recover the
    // earlier totals.
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString text = dialogs.messages[0].text;
    EXPECT_EQ(dialogs.messages[0].kind, DialogKind::Information);
    EXPECT_TRUE(text.contains(QStringLiteral("\"Touren.dat\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("der Kopf zählte 200 Touren, die Datei enthält %1").arg(c.records)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Strecke ") + FormatFloat(QStringLiteral("0.00"), TotalsOf(claimed).TotalDistance)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(copy))) << text.toStdString();
  }
}

TEST_F(SharedStoreTest, SetsTheProgramWroteAreNeverTakenForDamage) {
  // Stores and deletes with distances that do not add up exactly in single
  // precision, then totals the user set by hand with the right count: none
  // of them is damage.
  ASSERT_TRUE(CreateRecordSet(QStringLiteral("Touren.dat")));
  const auto store = [this](const QString& profile, double distance, const QString& duration, int ascent) {
    Options.ProfileFileName = profile;
    TTourRecord tour = Tour(profile, distance, duration, ascent);
    // Dividing by 3.7 gives speeds that mostly have no exact binary form, so the speed sum
    // collects rounding errors as well.
    tour.AvgSpeed = distance / 3.7;
    FillRecordingInfo(tour);
    return AppendTour();
  };
  const double distances[] = {33.33, 0.01, 12345.678, 7.77, 101.1, 0.3};
  int n = 0;
  for (double distance : distances) {
    ASSERT_TRUE(store(QStringLiteral("P%1.kvq").arg(n), distance, QStringLiteral("%1:07:13").arg(n), 111 * n));
    ++n;
  }
  // Removes the second tour, P1 with 0.01. Five tours are left, and storing Q makes six.
  int number = 3;
  ASSERT_TRUE(DeleteTour(number, QStringLiteral("Touren.dat")));
  ASSERT_TRUE(store(QStringLiteral("Q.kvq"), 55.55, QStringLiteral("00:59:59"), 5));
  // Place 6 in the numbering that starts at 2, which is Q, the tour stored just before. P0 and P2
  // to P5 remain.
  number = 2 + 5;
  ASSERT_TRUE(DeleteTour(number, QStringLiteral("Touren.dat")));

  // "Ändern" on the totals page: the user's own totals stay his.
  ASSERT_TRUE(DecodeRecordSetHeader(ReadBytes(SetPath()), *RecordSetTotals));
  // The count read from the file stays right and only the sums leave the records behind. A check
  // that recomputed the sums would take this header for damage and throw away the user's values.
  RecordSetTotals->TotalDistance = 25000.0;
  RecordSetTotals->TotalAscent = 123456;
  ASSERT_TRUE(WriteRecordSetHeader());
  ASSERT_TRUE(store(QStringLiteral("R.kvq"), 10.0, QStringLiteral("0:10:00"), 10));
  // Removes P0, with distance 33.33 and ascent 0. The totals set by hand are only adjusted: 25000
  // + 10 - 33.33 = 24976.67 and 123456 + 10 - 0 = 123466.
  number = 2;
  ASSERT_TRUE(DeleteTour(number, QStringLiteral("Touren.dat")));

  TTotType header;
  ASSERT_TRUE(DecodeRecordSetHeader(ReadBytes(SetPath()), header));
  EXPECT_EQ(header.TourCount, 5);
  EXPECT_NEAR(header.TotalDistance, 25000.0 + 10.0 - 33.33, 0.01);
  EXPECT_EQ(header.TotalAscent, 123456 + 10 - 0);
  EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.value(0).text.toStdString();
  // A repair would have left a copy here, so the missing folder shows that none took place.
  EXPECT_FALSE(QFileInfo::exists(Options.DatasFolder + QStringLiteral("Backup")));
}

TEST_F(SharedStoreTest, ShortYearBalanceIsCopiedAsideBeforeItIsCompleted) {
  QDir().mkpath(Options.StatsFolder);
  // A whole year file has 45405 bytes, so this one breaks off about two thirds of the way through.
  QByteArray shortFile = EncodeYearBalance(NewYearBalance()).left(30000);
  const QString path = Options.StatsFolder + QStringLiteral("B2024.dat");
  WriteBytes(path, shortFile);
  ASSERT_TRUE(Pulswertchange(2024, false, 3, 4, 140));
  // The change goes through and the file has its full length again, while the copy keeps the 30000
  // bytes as they were found.
  EXPECT_EQ(ReadBytes(path).size(), YearBalanceFileSize);
  const QString copy = Options.StatsFolder + QStringLiteral("Backup/B2024.dat");
  EXPECT_EQ(ReadBytes(copy), shortFile);
  ASSERT_EQ(dialogs.messages.size(), 1);
  EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(copy)));
}

}  // namespace
