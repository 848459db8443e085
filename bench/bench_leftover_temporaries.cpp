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
#include <QTemporaryDir>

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

void Touch(const QString& path) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write("x");
}

void MakeTree() {
  for (int f = 0; f < kFolders; ++f) {
    const QString folder =
        ProfileFolder() + QStringLiteral("/%1/Monat %2").arg(2000 + f / 12).arg(f % 12 + 1, 2, 10, QLatin1Char('0'));
    QDir().mkpath(folder);
    for (int i = 0; i < kFilesPerFolder; ++i) Touch(folder + QStringLiteral("/Tour %1.kvq").arg(i, 4, 10, QLatin1Char('0')));
  }
  for (const char* sub : {"datas/stats", "datas/datapic", "datas/mappic", "datas/kmz", "datas/Anna/stats"})
    QDir().mkpath(DataFolder() + u'/' + QLatin1String(sub));
  QDir().mkpath(JournalFolder());
  qint64 files = 0;
  QDirIterator it(Root().path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    ++files;
  }
  std::printf("profile tree: %lld files\n", files);
}

// What a run killed while writing three files leaves: the temporaries and
// its journal.
void LeaveKilledRun() {
  const QStringList targets{ProfileFolder() + QStringLiteral("/2010/Monat 03/Tour 0001.kvq"),
                            ProfileFolder() + QStringLiteral("/2033/Monat 04/Neu.kvq"),
                            DataFolder() + QStringLiteral("/datas/Touren.dat")};
  QByteArray journal;
  for (const QString& target : targets) {
    const QFileInfo info(target);
    const QString temporary =
        info.absolutePath() + QStringLiteral("/.%1.~trailvex-%2-abc123.tmp").arg(info.fileName()).arg(kEndedRun);
    Touch(temporary);
    journal += '+' + temporary.toUtf8() + '\n';
  }
  QFile file(JournalFolder() + QStringLiteral("/%1-abc123.journal").arg(kEndedRun));
  if (file.open(QIODevice::WriteOnly)) file.write(journal);
}

void BM_StartCleanUp(benchmark::State& state) {
  qint64 removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LeaveKilledRun();
    state.ResumeTiming();
    removed += RemoveAtomicWriteLeftovers().size();
    removed += RemoveAbandonedZipFolders(Root().path()).size();
  }
  state.counters["removed_per_start"] = double(removed) / double(state.iterations());
}
BENCHMARK(BM_StartCleanUp)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!Root().isValid()) return 1;
  SetTemporaryJournalFolder(JournalFolder());
  MakeTree();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
