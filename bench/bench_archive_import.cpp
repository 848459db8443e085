// Archives from outside, from the file to the program's answer: sixteen
// members that share one stream of 255 MB (each and all within the
// unpacking limits) as a record-set import, a symbol archive and a playlist
// archive; a playlist whose manifest unpacks to 255 MB; a record set of a
// thousand tours that is imported; and the listing of an archive of 65,535
// members. The archives are written at the start of the run.
// Figures: the time, the peak resident memory the operation added (peak_MB;
// Linux only) and the bytes it left on the disk (disk_MB).
#include "model/options.h"
#include "model/playlist_helpers.h"
#include "model/recording_model.h"
#include "model/user_symbols.h"
#include "platform/dialog_service.h"
#include "platform/zip_archive.h"
#include "process_memory.h"
#include "tests/support/profile_files.h"
#include "tests/support/zip_bombs.h"
#include "tourdb/exchange/record_set_import.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/tour_record.h"
#include "widget_bench_main.h"

#include "brief_run.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>

namespace {

class SilentDialogs : public DialogService {
 public:
  void showMessage(DialogKind, const QString&, const QString&) override {}
  DialogAnswer ask(DialogKind, const QString&, const QString&, DialogButtons) override { return DialogAnswer::No; }
  bool inputText(const QString&, const QString&, QString&) override { return false; }
  QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
};

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

qint64 BytesBelow(const QString& folder) {
  qint64 total = 0;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) total += QFileInfo(it.next()).size();
  return total;
}

// Sixteen entries of one 255 MB stream of zeros, named by the pattern.
QString SharedStreamArchive(const QString& name, const QList<QByteArray>& members) {
  const QString path = Folder().filePath(name);
  if (QFile::exists(path)) return path;
  static const RepeatedDeflate zeros = DeflateRepeated(QByteArray(1 << 20, '\0'), 255);
  QList<BombEntry> entries;
  for (const QByteArray& member : members) entries << BombEntry{member};
  return WriteBombArchive(path, zeros, entries) ? path : QString();
}

QString RecordSetBomb() {
  QList<QByteArray> names{"Fremd.dat"};
  for (int i = 10; i < 25; ++i) names << "T" + QByteArray::number(i) + "zz.kvq";
  return SharedStreamArchive(QStringLiteral("set-bomb.zip"), names);
}

QString SymbolBomb() {
  // Names of one length, as the one local header demands: Img1..Img9 and
  // seven more.
  QList<QByteArray> names;
  for (const char c : QByteArray("123456789ABCDEFG")) names << "img" + QByteArray(1, c) + ".bmp";
  return SharedStreamArchive(QStringLiteral("symbol-bomb.zip"), names);
}

QString PlaylistBomb() {
  QList<QByteArray> names{"Manifest.txt"};
  for (int i = 10; i < 25; ++i) names << "Tour" + QByteArray::number(i) + "zz.kvq";
  return SharedStreamArchive(QStringLiteral("playlist-bomb.hcp"), names);
}

QString ManifestBomb() {
  const QString path = Folder().filePath(QStringLiteral("manifest-bomb.hcp"));
  if (QFile::exists(path)) return path;
  const RepeatedDeflate lines = DeflateRepeated(QByteArray("C:\\T.kvq\r\n").repeated(104857) + "C:\\T\r\n", 255);
  return WriteBombArchive(path, lines, {{"Manifest.txt"}}) ? path : QString();
}

QString ThousandTours() {
  const QString path = Folder().filePath(QStringLiteral("Tausend.zip"));
  if (QFile::exists(path)) return path;
  QByteArray set = QByteArray(FirstTourOffset, '\0');
  set.replace(0, 4, "KVQ1");
  QList<ZipSource> members;
  for (int i = 0; i < 1000; ++i) {
    TTourRecord tour;
    tour.ProfileName = QStringLiteral("T%1.kvq").arg(i, 4, 10, QLatin1Char('0'));
    tour.TourName = QStringLiteral("Tour %1").arg(i);
    tour.Date = QStringLiteral("01.06.2009");
    tour.Duration = QStringLiteral("01:00:00");
    set += EncodeTourRecord(tour);
    members << ZipSource{tour.ProfileName, QString(),
                         Deflated(ProfileText(SmallProfileLines(QStringLiteral("Tour %1").arg(i))))};
  }
  members.prepend(ZipSource{QStringLiteral("Tausend.dat"), QString(), set});
  return CreateZipArchive(path, members, 6) ? path : QString();
}

QString FullCountArchive() {
  const QString path = Folder().filePath(QStringLiteral("full.kmz"));
  if (QFile::exists(path)) return path;
  QList<ZipSource> members;
  for (int i = 0; i < 65535; ++i)
    members << ZipSource{QStringLiteral("p%1.kml").arg(i, 5, 10, QLatin1Char('0')), QString(), QByteArray::number(i)};
  return CreateZipArchive(path, members, 0) ? path : QString();
}

// Folders of a fresh user below the run's folder.
void FreshUser(int run) {
  const QString base = Folder().filePath(QStringLiteral("user%1/").arg(run));
  Options.BaseFolder = base;
  Options.DatasFolder = base + QStringLiteral("datas/");
  Options.PreviewFolder = Options.DatasFolder + QStringLiteral("datapic/");
  Options.MapPictureFolder = Options.DatasFolder + QStringLiteral("mappic/");
  Options.ProfileFolder = base + QStringLiteral("kvq/");
  Options.IndexFileName = QStringLiteral("Jvqdata.idx");
  for (const QString* folder :
       {&Options.DatasFolder, &Options.PreviewFolder, &Options.MapPictureFolder, &Options.ProfileFolder})
    QDir().mkpath(*folder);
}

void BM_Archive(benchmark::State& state) {
  static int run = 0;
  const int which = int(state.range(0));
  AllocateRecordingModel();
  SilentDialogs dialogs;
  SetDialogService(&dialogs);
  const QString archive = which == 0   ? RecordSetBomb()
                          : which == 1 ? SymbolBomb()
                          : which == 2 ? PlaylistBomb()
                          : which == 3 ? ManifestBomb()
                          : which == 4 ? ThousandTours()
                                       : FullCountArchive();
  if (archive.isEmpty()) {
    state.SkipWithError("the archive could not be written");
    return;
  }
  qint64 peak = 0;
  qint64 disk = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshUser(++run);
    const QString scratch = Options.BaseFolder + QStringLiteral("scratch");
    QDir().mkpath(scratch);
    const bool measured = ResetPeak();
    const qint64 before = Resident(false);
    state.ResumeTiming();
    switch (which) {
      case 0:
      case 4: {
        ImportHooks hooks;
        hooks.TempParent = scratch;
        const ImportResult result = ImportRecordSetArchive(archive, QDate(2026, 3, 5), hooks);
        if (result.Imported != (which == 4)) state.SkipWithError("unexpected outcome");
        break;
      }
      case 1:
        if (LoadSymbolImages(1, archive)) state.SkipWithError("the symbols were read");
        break;
      case 2:
      case 3: {
        QStringList list;
        int done = 0;
        if (UnpackPlaylistArchive(archive, scratch, list, done)) state.SkipWithError("the playlist was read");
        break;
      }
      default:
        if (ListZipEntries(archive).size() != 65535) state.SkipWithError("members missing");
        break;
    }
    // A run that measured nothing ends here (the timer stops with the error).
    if (state.error_occurred()) {
      QDir(Options.BaseFolder).removeRecursively();
      break;
    }
    state.PauseTiming();
    if (measured) peak = std::max(peak, Resident(true) - before);
    disk = std::max(disk, BytesBelow(Options.BaseFolder));
    QDir(Options.BaseFolder).removeRecursively();
    state.ResumeTiming();
  }
  SetDialogService(nullptr);
  state.counters["peak_MB"] = double(peak) / (1 << 20);
  state.counters["disk_MB"] = double(disk) / (1 << 20);
}
BENCHMARK(BM_Archive)->ArgName("case")->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(BenchRuns(3));

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
