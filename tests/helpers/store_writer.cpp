// A second program instance for the tests: works on the tour database of a
// base folder as a program window would, so that a test can run two of them
// at once on one data folder.
//
//   store_writer together <base folder> <tag> <maker library folder> <start file>
//     waits for the start file, then 100 times: stores a tour into
//     "Touren.dat", adds the user <tag>NNN, appends <tag>NNN.dat to the index
//     and stores a tour into its own day of the 2024 bike year balance.
//     Exit code 0 when every step reported success.
//   store_writer die-writing <file>
//     begins an atomic write of the file and ends without finishing it, as a
//     killed program does.
//   store_writer die-staging <file>
//     writes a copy under a temporary name beside the file, as moving a data
//     folder does, and ends before it takes the file's name.
//   store_writer die-writing-cut <file>
//     the same, and the power fails at that moment: what of its journal had
//     not reached the disk is lost.
//   store_writer die-importing <archive> <base folder> <step> <count> <unpacking parent>
//     imports the record-set archive into the user folders below the base
//     folder (datas/, datas/datapic/, datas/mappic/, kvq/, index
//     "Jvqdata.idx") and is killed when the step ("moved", "written",
//     "indexed") is reached for the count-th time. A sixth argument "cut"
//     (or "cut-names-lost") lets the power fail at that moment: of the user
//     folders and the journal only what was flushed stays, and names never
//     flushed stay empty (or are gone).
//   store_writer hold-writing <file> / hold-staging <file>
//     the same, but the writer stays at work until its input closes (or it
//     is killed); it says "ready" on its output once the temporary is there.
//   store_writer clean [<user number>]
//     the start's clean-up of temporaries, run as that user when given; the
//     removed files on its output, one a line.
// The journal of temporaries lies in $TRAILVEX_TEMPORARY_JOURNAL when set.

#include "model/maker_libraries.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/user_profile.h"
#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/power_cut_for_tests.h"
#include "platform/temporary_journal.h"
#include "tourdb/exchange/record_set_import.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/record_set_index.h"
#include "tourdb/store/year_balance_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include <csignal>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr int kRounds = 100;

int Fail(const char* step, int round) {
  std::fprintf(stderr, "store_writer: %s failed in round %d\n", step, round);
  return 1;
}

int Together(const QStringList& args) {
  const QString base = args.value(0);
  const QString tag = args.value(1);
  SetMakerLibraryFolder(args.value(2));
  const QString startFile = args.value(3);

  AllocateRecordingModel();
  Options.BaseFolder = base;
  Options.DatasFolder = base + QStringLiteral("datas/");
  Options.StatsFolder = Options.DatasFolder + QStringLiteral("stats/");
  Options.PreviewFolder = Options.DatasFolder + QStringLiteral("datapic/");
  Options.IndexFileName = QStringLiteral("Jvqdata.idx");
  Options.RecordSetName = QStringLiteral("Touren.dat");
  Options.SoundsEnabled = false;
  SetTourProfileSaver([] { return true; });
  // The other writer holds the locks as long as a busy machine makes it.
  SetFileLockWait(std::chrono::minutes(3));
  TUserProfile users;

  for (int wait = 0; !QFileInfo::exists(startFile); ++wait) {
    if (wait > 24000) return Fail("waiting for the start", 0);
    QThread::msleep(5);
  }

  // Each instance has days of its own: the first from 1 January, the
  // second from the 101st day of the year.
  const QDate firstDay(2024, 1, 1);
  const int dayOffset = tag == QLatin1String("A") ? 0 : kRounds;
  for (int i = 0; i < kRounds; ++i) {
    const QString name = tag + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));

    THRMGenType& tour = *RecordingInfo;
    tour = THRMGenType();
    tour.TourName = name;
    tour.Distance = i + 1;
    tour.Duration = QStringLiteral("00:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'));
    tour.Date = firstDay.addDays(dayOffset + i).toString(QStringLiteral("dd.MM.yyyy"));
    tour.AvgSpeed = 10 + i % 7;
    tour.MaxSpeed = 20 + i;
    tour.AvgHeartRate = 100 + i % 50;
    tour.PeakHeartRate = 150 + i % 40;
    tour.Ascent = 10 * i;
    tour.Descent = 5 * i;
    tour.MaxAltitude = 300 + i;
    tour.MinAltitude = 200 - i;
    tour.MinTemperature = 90.0;
    tour.MaxTemperature = -40.0;
    Options.ProfileFileName = name + QStringLiteral(".kvq");
    if (!AppendTour()) return Fail("storing a tour", i);

    if (!users.AddUser(name, QString())) return Fail("adding a user", i);
    if (!AppendToRecordSetIndex(RecordSetIndexPath(), name + QStringLiteral(".dat")))
      return Fail("appending an index line", i);
    if (!Kalenderspeichern(tour.Date, name, QStringLiteral("01:00:00"), QStringLiteral("120"), Options.ProfileFileName,
                           float(tour.Distance), 12.0f, tour.Ascent, 120, 15.0f, false))
      return Fail("storing a year-balance day", i);
  }
  return 0;
}

// A copy under its temporary name; the file is not held, as a folder move's.
bool Stage(const QString& file) {
  QFile copy(AtomicWriteTemporaryPath(file));
  return copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) && copy.write(QByteArray(1000, 'x')) == 1000;
}

int DieWriting(const QString& file) {
  AtomicFileWriter writer;
  if (!writer.open(file) || !writer.write(QByteArray(1000, 'x'))) return 2;
  std::fflush(nullptr);
  std::_Exit(0);
}

int DieWritingInAPowerCut(const QString& file) {
  AtomicFileWriter writer;
  if (!writer.open(file) || !writer.write(QByteArray(1000, 'x'))) return 2;
  SimulatePowerCutOfTemporaryJournalForTests();
  std::fflush(nullptr);
  std::_Exit(0);
}

int DieImporting(const QStringList& args) {
  const QString base = args.value(1);
  Options.BaseFolder = base;
  Options.DatasFolder = base + QStringLiteral("datas/");
  Options.PreviewFolder = Options.DatasFolder + QStringLiteral("datapic/");
  Options.MapPictureFolder = Options.DatasFolder + QStringLiteral("mappic/");
  Options.ProfileFolder = base + QStringLiteral("kvq/");
  Options.IndexFileName = QStringLiteral("Jvqdata.idx");
  Options.SoundsEnabled = false;
  const QHash<QString, ImportStep> steps{{QStringLiteral("moved"), ImportStep::FileMoved},
                                         {QStringLiteral("written"), ImportStep::SetWritten},
                                         {QStringLiteral("indexed"), ImportStep::Indexed}};
  const ImportStep killAt = steps.value(args.value(2), ImportStep::Indexed);
  int left = args.value(3).toInt();
  const bool cut = args.value(5).startsWith(QLatin1String("cut"));
  if (cut)
    WatchFoldersForPowerCutForTests(
        {base, Options.DatasFolder, Options.PreviewFolder, Options.MapPictureFolder, Options.ProfileFolder});
  ImportHooks hooks;
  hooks.TempParent = args.value(4);
  hooks.AtStep = [&](ImportStep step) {
    if (step != killAt || --left != 0) return;
    if (cut) {
      SimulatePowerCutOfTemporaryJournalForTests();
      SimulatePowerCutForTests(args.value(5) != QLatin1String("cut-names-lost"));
    }
    ::kill(::getpid(), SIGKILL);
  };
  ImportRecordSetArchive(args.value(0), QDate(2026, 3, 5), hooks);
  return 3;  // the step was never reached
}

int DieStaging(const QString& file) {
  if (!Stage(file)) return 2;
  std::fflush(nullptr);
  std::_Exit(0);
}

int Hold(bool staging, const QString& file) {
  AtomicFileWriter writer;
  if (staging ? !Stage(file) : !writer.open(file) || !writer.write(QByteArray(1000, 'x'))) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  std::_Exit(0);
}

int Clean(const QString& user) {
  if (!user.isEmpty()) {
    const uid_t id = uid_t(user.toUInt());
    if (::setgid(id) != 0 || ::setuid(id) != 0) return 3;
  }
  for (const QString& path : RemoveAtomicWriteLeftovers()) std::printf("%s\n", qPrintable(path));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  if (qEnvironmentVariableIsSet("TRAILVEX_TEMPORARY_JOURNAL"))
    SetTemporaryJournalFolder(qEnvironmentVariable("TRAILVEX_TEMPORARY_JOURNAL"));
  if (args.value(0) == QLatin1String("together")) return Together(args.mid(1));
  if (args.value(0) == QLatin1String("die-writing")) return DieWriting(args.value(1));
  if (args.value(0) == QLatin1String("die-writing-cut")) return DieWritingInAPowerCut(args.value(1));
  if (args.value(0) == QLatin1String("die-staging")) return DieStaging(args.value(1));
  if (args.value(0) == QLatin1String("die-importing")) return DieImporting(args.mid(1));
  if (args.value(0) == QLatin1String("hold-writing")) return Hold(false, args.value(1));
  if (args.value(0) == QLatin1String("hold-staging")) return Hold(true, args.value(1));
  if (args.value(0) == QLatin1String("clean")) return Clean(args.value(1));
  std::fprintf(stderr, "store_writer: unknown mode\n");
  return 2;
}
