// Every save path against a disk that fills up after a given number of
// bytes: the write budget of the atomic-write layer is swept over the bytes
// each save needs. A save that reports success must leave its file whole; a
// save that fails must say so and leave the old file as it was, with
// nothing half-written beside it.

#include "support/record_set_fixture.h"

#include "formats/gpx_writer.h"
#include "formats/kml_writer.h"
#include "formats/ovl_writer.h"
#include "formats/tcx_course_writer.h"
#include "model/profile_file.h"
#include "model/time_utils.h"
#include "model/track_points.h"
#include "model/user_profile.h"
#include "platform/zip_archive.h"
#include "support/write_budget.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/year_balance_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <sys/stat.h>

#include <functional>
#include <limits>
#include <memory>
#include <set>

namespace {

// One save under the sweep.
struct SavePath {
  // Shown in the trace of a failed check, to tell the saves within one test apart.
  const char* label;
  QString file;                                  // the file the save replaces
  std::function<void()> reset;                   // the old file and state, before each run
  // Some saves put their error text into failure, others leave it empty and speak through a
  // dialog. Told accepts either.
  std::function<bool(QString& failure)> save;    // true: reported as written
  std::function<bool(const QByteArray&)> whole;  // null: the bytes of a save without budget
};

class WriteBudgetSweepTest : public RecordSetFixture {
 protected:
  void SetUp() override {
    RecordSetFixture::SetUp();
    Options.ProfileFolder = Options.BaseFolder + QStringLiteral("kvq/");
    Options.StatsFolder = Options.DatasFolder + QStringLiteral("stats/");
    Options.WorkFolder = Options.BaseFolder + QStringLiteral("work/");
    for (const QString* folder : {&Options.ProfileFolder, &Options.StatsFolder, &Options.WorkFolder})
      QDir().mkpath(*folder);
    // The clock stands still, so a save that writes the current time gives the same bytes in each
    // run and can be compared with the unlimited one.
    SetNowForTests(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 0)));
    FillRecording(400);
  }
  void TearDown() override {
    // Hands back an invalid time, so the fixed clock does not carry over into other tests.
    SetNowForTests(QDateTime());
    RecordSetFixture::TearDown();
  }

  // A ride of count samples with every channel and a track.
  void FillRecording(int count) {
    // 400 samples end at index 399, and the figures set below follow from that: 399 * 0.05 = 19.95
    // for the distance and 399 * 10 s = 3990 s = 01:06:30 for the duration.
    LastSample = count - 1;
    TKVQType& r = *Recording;
    for (int i = 0; i < count; ++i) {
      r.Distance[i] = i * 0.05;
      r.Altitude[i] = 400 + (i * 7) % 90;
      r.Seconds[i] = i * 10;
      r.TimeText[i] = QTime(9, 0).addSecs(i * 10).toString(QStringLiteral("hh:mm:ss"));
      // Runs from 120 to 159, which matches the PeakHeartRate given below.
      r.HeartRate[i] = 120 + i % 40;
      r.Temperature[i] = 18.5;
      r.Cadence[i] = 80;
      r.Speed[i] = 18 + i % 9;
      r.Power[i] = 150;
      r.Comment[i].clear();
      r.Snapshot[i].clear();
      r.Symbol[i] = 0;
      points_->Latitude[i] = 48.1f + 0.0007f * i;
      points_->Longitude[i] = 11.5f + 0.0011f * i;
      points_->Altitude[i] = r.Altitude[i];
    }
    // The only sample with a comment, number 200 of the 400. It gives the KMZ export, which asks
    // for comment markers, something to mark.
    r.Comment[count / 2] = QStringLiteral("Rast am See");
    THRMGenType& info = *RecordingInfo;
    info.Date = QStringLiteral("04.03.2026");
    info.StartTime = QStringLiteral("09:00:00");
    info.Duration = QStringLiteral("01:06:30");
    info.TourName = QStringLiteral("Seerunde");
    info.Distance = (count - 1) * 0.05;
    info.AvgSpeed = 18.0;
    info.AvgHeartRate = 140;
    info.PeakHeartRate = 159;
    Options.ProfileFileName = QStringLiteral("Seerunde.kvq");
    Options.RecordingLoaded = true;
  }

  // The last message shown since the run began, or the error a writer returned.
  QString Told(const QString& error) const {
    if (!error.isEmpty()) return error;
    return dialogs.messages.isEmpty() ? QString() : dialogs.messages.last().text;
  }

  // Files a save left beside its target (temporary names start with ".").
  static QStringList Strays(const QString& file) {
    // QDir leaves out names that begin with a dot unless Hidden is asked for, and without it this
    // list would be empty whatever a save left behind.
    return QDir(QFileInfo(file).absolutePath()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
  }

  // Runs one save again and again, first without a real limit to learn its size and its result,
  // then with each chosen budget. It relies on reset restoring the same starting state and on the
  // save needing the same number of bytes each time. A failed ASSERT leaves only this function,
  // and the calling test goes on with its next save.
  void Sweep(const SavePath& path) {
    SCOPED_TRACE(path.label);
    WriteBudgetGuard budget;
    // Without a limit first: the bytes the save needs and the whole file.
    path.reset();
    // Huge but finite, because the bytes a save needs are found from what is left of the budget
    // afterwards.
    constexpr qint64 kPlenty = std::numeric_limits<qint64>::max() / 4;
    budget.Set(kPlenty);
    QString failure;
    dialogs.messages.clear();
    const bool written = path.save(failure);
    const qint64 needed = kPlenty - WriteBudgetForTests();
    budget.Set(-1);
    ASSERT_TRUE(written) << failure.toStdString();
    ASSERT_GT(needed, 0);
    const QByteArray complete = ReadBytes(path.file);
    const auto isWhole = [&](const QByteArray& bytes) { return path.whole ? path.whole(bytes) : bytes == complete; };
    // For a save with its own check, this first call also matters as preparation: the KMZ check
    // remembers the members of the unlimited run here and compares later runs with them.
    ASSERT_TRUE(isWhole(complete));

    // Every byte of a small file; of a larger one every byte where it begins
    // and ends, and a stride in between.
    std::set<qint64> budgets;
    // The set sorts the budgets and removes doubles, so the ranges may overlap for small files.
    for (qint64 b = 0; b <= std::min<qint64>(needed, 128); ++b) budgets.insert(b);
    // Goes one byte past the need, so the budgets just below, at and just above the limit are all
    // tried.
    for (qint64 b = std::max<qint64>(0, needed - 128); b <= needed + 1; ++b) budgets.insert(b);
    // A save of 45405 bytes is tried every 744 bytes. The lower bound of 1 keeps the loop moving
    // when fewer than 61 bytes are needed and the division gives 0.
    for (qint64 b = 0; b < needed; b += std::max<qint64>(1, needed / 61)) budgets.insert(b);
    for (qint64 b : {qint64(64 * 1024 - 1), qint64(64 * 1024), qint64(64 * 1024 + 1)})
      if (b < needed) budgets.insert(b);

    int failures = 0;
    for (const qint64 b : budgets) {
      path.reset();
      // Read after reset, since the run before may have replaced the file.
      const QByteArray old = ReadBytes(path.file);
      const bool existed = QFileInfo::exists(path.file);
      dialogs.messages.clear();
      failure.clear();
      budget.Set(b);
      const bool ok = path.save(failure);
      // The limit is lifted straight after the save, before the results are looked at.
      budget.Set(-1);
      const QByteArray after = ReadBytes(path.file);
      if (ok) {
        EXPECT_TRUE(isWhole(after)) << "reported as written with a budget of " << b << " of " << needed;
        // Together with the check in the other branch this fixes the turning point: needed - 1
        // bytes must fail and needed bytes must be enough. Success with less would mean that a
        // failed write went unnoticed.
        EXPECT_GE(b, needed) << "success without the bytes it needs";
      } else {
        ++failures;
        EXPECT_EQ(after, old) << "the old file changed at a budget of " << b;
        // Checked apart from the contents, so that a file that vanished is not mistaken for one
        // that was empty.
        EXPECT_EQ(QFileInfo::exists(path.file), existed) << b;
        EXPECT_FALSE(Told(failure).isEmpty()) << "a failure nobody was told of at " << b;
        EXPECT_LT(b, needed) << "failed with enough room";
      }
      // Applies to both outcomes: a finished save must not leave its temporary file behind either.
      EXPECT_TRUE(Strays(path.file).isEmpty()) << b << ": " << Strays(path.file).join(' ').toStdString();
    }
    // Guards the sweep itself, for if the budget had no effect on this save, no run would fail.
    EXPECT_GT(failures, 0);
    ReadOnly(path);
  }

  // A file the user marked read-only is not replaced: the save fails, leaves
  // it as it was and says which file and why. (Tests run as root, which the
  // system lets write anything: the mode bits are checked here.)
  void ReadOnly(const SavePath& path) {
    SCOPED_TRACE("read-only");
    path.reset();
    const QByteArray old = ReadBytes(path.file);
    // chmod and stat take the name as bytes in the system's file name encoding.
    const QByteArray name = QFile::encodeName(path.file);
    ASSERT_EQ(::chmod(name.constData(), 0444), 0);
    dialogs.messages.clear();
    QString failure;
    const bool ok = path.save(failure);
    struct stat after {};
    // The mode is read before it is set back below. The file is made writable again so that a
    // later reset can fill it.
    const bool stated = ::stat(name.constData(), &after) == 0;
    ::chmod(name.constData(), 0644);
    EXPECT_FALSE(ok) << "a read-only file was replaced";
    EXPECT_EQ(ReadBytes(path.file), old);
    // The mask keeps the permission bits and drops the file type, which st_mode also holds. A save
    // that put a new file in place with other permissions would show here.
    EXPECT_TRUE(stated && (after.st_mode & 07777) == 0444);
    // Gathers the returned error and all messages, because the reason and the path may arrive by
    // either way.
    QString told = failure;
    for (const auto& message : dialogs.messages) told += QLatin1Char('\n') + message.text;
    EXPECT_TRUE(told.contains(QStringLiteral("schreibgeschützt"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(QFileInfo(path.file).absoluteFilePath()))) << told.toStdString();
    EXPECT_TRUE(Strays(path.file).isEmpty()) << Strays(path.file).join(' ').toStdString();
  }

  // Owned by the fixture, while the export requests hold just a plain pointer to it. It therefore
  // has to live as long as the test does.
  std::unique_ptr<TTrackPoints> points_ = std::make_unique<TTrackPoints>();
};

TEST_F(WriteBudgetSweepTest, ProfileFile) {
  const QString file = Options.ProfileFolder + QStringLiteral("Seerunde.kvq");
  Sweep({"profile",
         file,
         [&] {
           WriteBytes(file, "the profile saved before");
           ProfileSaveMode = 1;
           Options.ProfileFileName = QStringLiteral("Seerunde.kvq");
           // A run that fails before the question leaves its answer in the queue. Clearing it
           // first gives each run exactly one Yes.
           dialogs.answers.clear();
           dialogs.answers << DialogAnswer::Yes;  // overwrite
         },
         [](QString&) { return SaveProfileFile(); },
         {}});
}

TEST_F(WriteBudgetSweepTest, StoreTourAndDeleteTour) {
  const QList<TTourRecord> tours{Tour(QStringLiteral("Alt1.kvq"), 21.0, QStringLiteral("01:00:00")),
                                 Tour(QStringLiteral("Alt2.kvq"), 33.5, QStringLiteral("01:30:00"), 250)};
  Sweep({"store tour",
         SetPath(),
         [&] {
           // AppendTour changes the totals in memory as well as the file, so both are put back
           // before each run, together with the tour to be stored.
           WriteSet(tours);
           *RecordSetTotals = TotalsOf(tours);
           *RecordingInfo = THRMGenType{};
           RecordingInfo->TourName = QStringLiteral("Seerunde");
           RecordingInfo->Distance = 19.95;
           RecordingInfo->Duration = QStringLiteral("01:06:30");
           AddTour(*RecordSetTotals, Tour(QStringLiteral("Seerunde.kvq"), 19.95, QStringLiteral("01:06:30")));
         },
         [](QString&) { return AppendTour(); },
         {}});

  const QList<TTourRecord> three =
      tours + QList<TTourRecord>{Tour(QStringLiteral("Alt3.kvq"), 5.0, QStringLiteral("00:20:00"))};
  Sweep({"delete tour",
         SetPath(),
         [&] { WriteSet(three); },
         [](QString&) {
           // Number 3 is the second tour, Alt2, because the first one has number 2. Alt3 has to
           // move up, so the save does more than cut off the end.
           int number = 3;
           return DeleteTour(number, QStringLiteral("Touren.dat"));
         },
         {}});
}

TEST_F(WriteBudgetSweepTest, YearBalanceDay) {
  // Gives the file one earlier day. The bytes read below are written back before each run, so
  // every run starts from the same year.
  ASSERT_TRUE(Kalenderspeichern(QStringLiteral("01.03.2026"), QStringLiteral("Vorher"), QStringLiteral("00:45:00"),
                                QStringLiteral("130"), QStringLiteral("Vorher.kvq"), 12.0f, 16.0f, 120, 130, 9.0f,
                                false));
  const QString file = YearBalanceFilePath(2026, false);
  const QByteArray old = ReadBytes(file);
  ASSERT_EQ(old.size(), 45405);
  Sweep({"year balance",
         file,
         [&] { WriteBytes(file, old); },
         [](QString&) {
           // 4 March is still empty, so no question comes up and no answer has to be queued.
           return Kalenderspeichern(QStringLiteral("04.03.2026"), QStringLiteral("Seerunde"),
                                    QStringLiteral("01:06:30"), QStringLiteral("140"), QStringLiteral("Seerunde.kvq"),
                                    19.95f, 18.0f, 320, 140, 18.5f, false);
         },
         {}});
}

TEST_F(WriteBudgetSweepTest, UsersFileAndIndex) {
  {
    TUserProfile first;
    ASSERT_TRUE(first.Init());
  }
  const QString users = Options.BaseFolder + QStringLiteral("Trailvex.dat");
  const QByteArray oldUsers = ReadBytes(users);
  ASSERT_EQ(oldUsers.size(), 796);
  Sweep({"users file",
         users,
         [&] { WriteBytes(users, oldUsers); },
         [](QString&) {
           // A new object in each run, so that a user added in memory by a failed run is not
           // counted in the next.
           TUserProfile profile;
           profile.LoadUser(1);
           profile.UserCount = 2;
           return profile.AddUser(QStringLiteral("Bert"), QStringLiteral("Bert.dat"));
         },
         {}});

  const QString index = Options.BaseFolder + Options.IndexFileName;
  Sweep({"index",
         index,
         [&] {
           WriteIndex({QStringLiteral("Touren.dat"), QStringLiteral("Berge.dat")});
         },
         [index](QString& failure) {
           if (AppendToRecordSetIndex(index, QStringLiteral("Neu.dat"))) return true;
           // The reason is fetched right after the failed call and passed on in failure, one of
           // the places where the read-only run looks for the path and the cause.
           failure = QStringLiteral("AppendToRecordSetIndex: false\n") + LastRecordSetIndexError();
           return false;
         },
         {}});
}

TEST_F(WriteBudgetSweepTest, GpsExports) {
  const int last = LastSample;
  const QString gpx = Options.WorkFolder + QStringLiteral("GPX/Seerunde.gpx");
  const QString crs = Options.WorkFolder + QStringLiteral("CRS/Seerunde.crs");
  const QString ovl = Options.WorkFolder + QStringLiteral("OVL/Seerunde.ovl");
  // The folders must exist before the first reset writes the old files into them. The requests
  // below carry no target path, so these names have to match the ones the writers form themselves.
  for (const QString& file : {gpx, crs, ovl}) QDir().mkpath(QFileInfo(file).absolutePath());
  // A writer's result as the sweep reads it: true when written, else its error.
  const auto outcome = [](const GpsWriteResult& result, QString& error) {
    error = result.Error;
    return result.Written();
  };
  // Generic, because the three request types have these four fields in common but are different
  // types.
  const auto request = [&](auto& into) {
    into.Points = points_.get();
    into.LastIndex = last;
    into.FileName = QStringLiteral("Seerunde.kvq");
    into.TourName = QStringLiteral("Seerunde");
  };
  Sweep({"gpx",
         gpx,
         [&] { WriteBytes(gpx, "old gpx"); },
         [&](QString& error) {
           GpxWriteRequest gpxRequest;
           request(gpxRequest);
           gpxRequest.Mode = GpxTrackWithExtensions;
           return outcome(WriteGpxFile(gpxRequest), error);
         },
         {}});
  Sweep({"course",
         crs,
         [&] { WriteBytes(crs, "old course"); },
         [&](QString& error) {
           CourseWriteRequest courseRequest;
           request(courseRequest);
           return outcome(WriteCourseTcx(courseRequest), error);
         },
         {}});
  Sweep({"ovl",
         ovl,
         [&] { WriteBytes(ovl, "old overlay"); },
         [&](QString& error) {
           OvlWriteRequest ovlRequest;
           request(ovlRequest);
           ovlRequest.Interactive = true;
           return outcome(WriteOvlFile(ovlRequest), error);
         },
         {}});
}

TEST_F(WriteBudgetSweepTest, KmzExport) {
  const QString kmz = Options.WorkFolder + QStringLiteral("KMZ/Seerunde.kmz");
  QDir().mkpath(QFileInfo(kmz).absolutePath());
  // Built once and used for all runs. The track and the samples do not change between them, so the
  // contents of the archive should not either.
  KmlWriteRequest request;
  request.Points = points_.get();
  request.LastIndex = LastSample;
  request.FileName = QStringLiteral("Seerunde.kvq");
  request.TourName = QStringLiteral("Seerunde");
  request.Samples = LoadedRecordingSamples();
  request.Settings = KmlSettingsFromOptions();
  request.Settings.WriteKmz = true;
  request.Settings.OpenMode = 0;
  request.Settings.MarkerFlags = kKmlCommentBit;
  request.ScratchParent = dir.filePath(QStringLiteral("scratch"));
  QDir().mkpath(request.ScratchParent);
  // The members' times follow the clock, so the archive is judged by what
  // it holds: the same members with the same bytes.
  QMap<QString, QByteArray> expected;
  Sweep({"kmz", kmz, [&] { WriteBytes(kmz, "old archive"); },
         [&](QString& error) {
           const KmlWriteResult result = WriteKmlFile(request);
           error = result.Error;
           return result.Status == KmlWriteStatus::Written;
         },
         [&](const QByteArray&) {
           // Reads the archive from its path instead of the bytes passed in, so it has to be
           // called while the file of the run is still in place.
           QMap<QString, QByteArray> members;
           for (const QString& name : ListZipEntries(kmz)) {
             QByteArray bytes;
             // A member that is listed but cannot be read counts as a damaged archive.
             if (!ReadZipMember(kmz, name, bytes)) return false;
             members.insert(name, bytes);
           }
           // Filled by the first call, after the unlimited run. The comparison with expected holds
           // trivially there, so the complete end of the KML text and the symbol picture are asked
           // for as well.
           if (expected.isEmpty()) expected = members;
           return members == expected && members.value(QStringLiteral("Seerunde.kml")).endsWith("</kml>\r\n") &&
                  members.contains(QStringLiteral("HSym_256.png"));
         }});
}

}  // namespace
