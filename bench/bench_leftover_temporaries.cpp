// The start's clean-up of temporaries with a large profile tree: 200,000
// profile files in 400 folders (two levels below the profile folder), a data
// folder with its per-user folders, and before each run three temporaries
// that a killed run left (two in the profile tree, one in the data folder)
// with that run's journal. The figure is the time of the clean-up alone, as
// the start spends it; the tree is made once at the beginning (it takes a
// while) and read once before, so its folders are in the system's cache as
// at any start after the first.
#include "platform/atomic_file.h"
#include "platform/temporary_journal.h"
#include "platform/zip_archive.h"

#include "brief_run.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The test run's brief run: four folders.
const int kFolders = BenchSize(400, 4);
constexpr int kFilesPerFolder = 500;
// A number no process of this computer has: the killed run's.
constexpr qint64 kEndedRun = 99999999;

QTemporaryDir& Root() {
  static QTemporaryDir root;
  return root;
}

QString ProfileFolder() { return Root().filePath(QStringLiteral("profiles")); }
QString DataFolder() { return Root().filePath(QStringLiteral("data")); }
QString JournalFolder() { return Root().filePath(QStringLiteral("journal")); }

bool Touch(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// The f-th month folder of the profile tree.
QString MonthFolder(int f) {
  return ProfileFolder() + QStringLiteral("/%1/Monat %2").arg(2000 + f / 12).arg(f % 12 + 1, 2, 10, QLatin1Char('0'));
}

// False when the tree could not be made whole.
bool MakeTree() {
  for (int f = 0; f < kFolders; ++f) {
    const QString folder = MonthFolder(f);
    if (!QDir().mkpath(folder)) return false;
    for (int i = 0; i < kFilesPerFolder; ++i)
      if (!Touch(folder + QStringLiteral("/Tour %1.kvq").arg(i, 4, 10, QLatin1Char('0')))) return false;
  }
  for (const char* sub : {"datas/stats", "datas/datapic", "datas/mappic", "datas/kmz", "datas/Anna/stats"})
    if (!QDir().mkpath(DataFolder() + u'/' + QLatin1String(sub))) return false;
  if (!QDir().mkpath(JournalFolder())) return false;
  qint64 files = 0;
  QDirIterator it(Root().path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++files;
  }
  std::printf("profile tree: %lld files\n", files);
  return files == qint64(kFolders) * kFilesPerFolder;
}

// What a run killed while writing three files leaves: the temporaries (two
// in month folders of the tree, whatever its size, one in the data folder)
// and its journal. The temporaries; empty when one could not be made.
QStringList LeaveKilledRun() {
  const QStringList targets{MonthFolder(kFolders / 3) + QStringLiteral("/Tour 0001.kvq"),
                            MonthFolder(kFolders - 1) + QStringLiteral("/Neu.kvq"),
                            DataFolder() + QStringLiteral("/datas/Touren.dat")};
  QStringList temporaries;
  QByteArray journal;
  for (const QString& target : targets) {
    const QFileInfo info(target);
    const QString temporary =
        info.absolutePath() + QStringLiteral("/.%1.~trailvex-%2-abc123.tmp").arg(info.fileName()).arg(kEndedRun);
    if (!Touch(temporary)) return {};
    temporaries << temporary;
    journal += '+' + temporary.toUtf8() + '\n';
  }
  QFile file(JournalFolder() + QStringLiteral("/%1-abc123.journal").arg(kEndedRun));
  if (!file.open(QIODevice::WriteOnly) || file.write(journal) != journal.size()) return {};
  return temporaries;
}

void BM_StartCleanUp(benchmark::State& state) {
  qint64 removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QStringList temporaries = LeaveKilledRun();
    if (temporaries.size() != 3) {
      state.SkipWithError("the killed run's temporaries could not be made");
      break;
    }
    state.ResumeTiming();
    const QStringList cleared = RemoveAtomicWriteLeftovers();
    removed += cleared.size();
    removed += RemoveAbandonedZipFolders(Root().path()).size();
    // The clean-up is measured only when it took away exactly the three.
    state.PauseTiming();
    const bool allGone = std::none_of(temporaries.cbegin(), temporaries.cend(),
                                      [](const QString& file) { return QFileInfo::exists(file); });
    if (cleared.size() != 3 || !allGone) {
      state.SkipWithError("the clean-up did not remove the killed run's three temporaries");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["removed_per_start"] = double(removed) / double(std::max<qint64>(1, state.iterations()));
}
BENCHMARK(BM_StartCleanUp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!Root().isValid()) return 1;
  SetTemporaryJournalFolder(JournalFolder());
  if (!MakeTree()) {
    std::fprintf(stderr, "the profile tree could not be made\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
