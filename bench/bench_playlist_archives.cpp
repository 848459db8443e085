// Compiled playlists (".hcp") of real size, read as the presentation reads
// them (ReadPlaylist: unpacked into a temporary folder of their own): two
// hostile ones of 499 members of just under 8 MB that each expand about 95
// times, below every ratio the unpacking allows (44 MB packed, 4 GB
// unpacked), and a genuine one the program compiles itself.
//  - pictures: one tour and its profile, and 499 "T###.jpg" members that
//    begin as JPEG files do (FF D8 FF E0), named by no tour;
//  - tours: a manifest that names 499 "T###.gpx" tours, each such a member;
//  - genuine: five profiles, each with a photo of a few MB as its snapshot
//    and a shared background, and two device files of the corpus;
//  - a GPX tour whose track's name is 40 MB on a line of its own: its
//    answer, read or refused, costs no more than reading the file; and the
//    same list played as the presentation plays it, up to the moment its
//    track chooser shows (the list read, then its tour imported), beside
//    the member inflated once with nothing done (the yardstick) and with
//    the process's peak memory at that moment; played so also with the
//    whole GPX file on one line, and with a small name (the peak of a
//    small playlist, which the others add to).
// Figures: the time to the answer, the bytes the process wrote before it
// (written_MB) and the archive's size (archive_MB). A hostile archive must
// be refused, write at most ten times its own size and leave nothing in the
// temporary folder; the genuine one must be read with every tour and photo.

#include "formats/track_chooser_window.h"
#include "mainwindow/import/import_dispatcher.h"
#include "mainwindow/presentation/playlist_files.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "platform/dialog_service.h"
#include "platform/zip_archive.h"
#include "support/fake_main_window.h"
#include "support/photos.h"
#include "support/profile_files.h"
#include "support/test_images.h"
#include "support/zip_bombs.h"
#include "widget_bench_main.h"

#include "brief_run.h"
#include "process_memory.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>

#ifndef TRAILVEX_CORPUS_DIR
#define TRAILVEX_CORPUS_DIR ""
#endif

namespace {

QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}

constexpr int kHostileMembers = 499;

// 499 members of one stream each: seven MiB of bytes that pack about 95:1
// and a tail just short of another, after head.
QString HostileArchive(const QString& name, const QByteArray& head, const QByteArray& extension,
                       const QList<PlainMember>& plain, bool manifestNamesThem) {
  const QString path = Scratch().filePath(name);
  if (QFile::exists(path)) return path;
  QByteArray chunk = NinetyFiveToOne();
  chunk.replace(0, head.size(), head);
  const RepeatedDeflate stream = DeflateRepeated(chunk, 7, chunk.left((1 << 20) - 1024));
  QList<QByteArray> names;
  QByteArray manifest = "HWP$100\r\n$Title: \r\n$Author: \r\n";
  for (int i = 1; i <= kHostileMembers; ++i) {
    names << "T" + QByteArray::number(i).rightJustified(3, '0') + extension;
    if (manifestNamesThem) manifest += "C:\\Touren\\" + names.last() + "\r\n";
  }
  QList<PlainMember> members = plain;
  if (manifestNamesThem) members.prepend(PlainMember{"Manifest.txt", manifest});
  return WriteRepeatedMembersArchive(path, stream, names, members) ? path : QString();
}

QString PicturesArchive() {
  return HostileArchive(QStringLiteral("bilder.hcp"), QByteArray("\xFF\xD8\xFF\xE0", 4), ".jpg",
                        {{"Manifest.txt", "HWP$100\r\n$Title: \r\n$Author: \r\nC:\\Touren\\Tour.kvq\r\n"},
                         {"Tour.kvq", Deflated(ProfileText(SmallProfileLines()))}},
                        false);
}

QString ToursArchive() { return HostileArchive(QStringLiteral("touren.hcp"), QByteArray(), ".gpx", {}, true); }

// The layouts of the long-named tour: the name on a line of its own, the
// whole GPX file on one line (as a file written without line breaks), and
// the same file as the first with a name of one kilobyte (the small
// playlist the others compare with).
enum NameLayout { kOwnLine = 0, kOneLine = 1, kSmallName = 2 };
const char* const kLayoutNames[] = {"name on a line of its own", "GPX on one line", "small name"};

// One GPX tour whose track's name is 40 MB of letters, then a few points:
// within what the import reads.
QString LongTrackNameArchive(int layout = kOwnLine) {
  const QString path = Scratch().filePath(QStringLiteral("langername%1.hcp").arg(layout));
  if (QFile::exists(path)) return path;
  QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"Hand\">\n<trk>\n<name>";
  QByteArray tail = "</name>\n<trkseg>\n";
  for (int i = 0; i < 50; ++i)
    tail += "<trkpt lat=\"47." + QByteArray::number(1000 + i) + "\" lon=\"11." + QByteArray::number(2000 + i) +
            "\"><ele>" + QByteArray::number(600 + i) + "</ele><time>2026-05-01T10:" +
            QByteArray::number(10 + i / 60).rightJustified(2, '0') + ":" + QByteArray::number(i % 60).rightJustified(2, '0') +
            "Z</time></trkpt>\n";
  tail += "</trkseg>\n</trk>\n</gpx>\n";
  if (layout == kOneLine) {
    head.replace('\n', QByteArray());
    tail.replace('\n', QByteArray());
  }
  // In chunks of 1 kB each flushed: about 75:1, below every ratio the
  // unpacking allows.
  const qint64 chunks = layout == kSmallName ? 1 : BenchSize(40, 4) * 1024;
  const RepeatedDeflate stream = DeflateRepeatedAfter(head, QByteArray(1024, 'N'), chunks, tail);
  return WriteRepeatedMembersArchive(
             path, stream, {"Name.gpx"},
             {{"Manifest.txt", "HWP$100\r\n$Title: \r\n$Author: \r\nC:\\Touren\\Name.gpx\r\n"}})
             ? path
             : QString();
}

bool WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

constexpr int kGenuineProfiles = 5;
std::map<QString, QByteArray> g_genuineFiles;  // bare name: bytes, of every tour and picture

QString GenuineArchive() {
  static QString path;
  if (!path.isEmpty()) return path;
  const QString source = Scratch().filePath(QStringLiteral("quelle/"));
  Options.PictureFolder = source + QStringLiteral("bilder/");
  if (!QDir().mkpath(Options.PictureFolder)) return {};
  QStringList tours;
  for (int i = 0; i < kGenuineProfiles; ++i) {
    const QString photo = QStringLiteral("Foto %1.jpg").arg(i);
    g_genuineFiles[photo] = EncodedImage(NoisyPhoto(4000, 3000, quint32(i)), "JPG");
    if (!WriteFile(Options.PictureFolder + photo, g_genuineFiles[photo])) return {};
    QStringList profile = SmallProfileLines(QStringLiteral("Tour %1").arg(i));
    profile[2].replace(QStringLiteral("\tK\t\t"), QStringLiteral("\tK\tC:\\Fotos\\") + photo + QLatin1Char('\t'));
    profile[profile.indexOf(QStringLiteral("0\t"))] += QStringLiteral("Hintergrund.png");
    const QString tour = QStringLiteral("Tour %1.kvq").arg(i);
    g_genuineFiles[tour] = Deflated(ProfileText(profile));
    tours << source + tour;
    if (!WriteFile(tours.last(), g_genuineFiles[tour])) return {};
  }
  g_genuineFiles[QStringLiteral("Hintergrund.png")] = EncodedImage(SolidImage(1024, 768, qRgb(230, 240, 255)), "PNG");
  if (!WriteFile(Options.PictureFolder + QStringLiteral("Hintergrund.png"),
                 g_genuineFiles[QStringLiteral("Hintergrund.png")]))
    return {};
  for (const char* device : {"/hrm/s710-cycling-metric.hrm", "/gpx/bike-tour-gpsies.gpx"}) {
    QFile file(QStringLiteral(TRAILVEX_CORPUS_DIR) + QLatin1String(device));
    if (!file.open(QIODevice::ReadOnly)) return {};
    g_genuineFiles[QFileInfo(file.fileName()).fileName()] = file.readAll();
    tours << file.fileName();
  }
  const QString list = Scratch().filePath(QStringLiteral("echt.hsp"));
  if (!CompilePlaylistFiles(list, QStringLiteral("Alpen"), QStringLiteral("Ina"), tours)) return {};
  path = Scratch().filePath(QStringLiteral("echt.hcp"));
  return path;
}

struct Figures {
  double seconds = 0;
  qint64 written = 0;
  qint64 archive = 0;
  bool accepted = false;
  QString error;
};
std::map<int, Figures> g_figures;
const char* const kCaseNames[] = {"499 pictures no tour names", "499 junk tours named .gpx", "genuine playlist",
                                  "GPX of a 40 MB track name"};

bool FolderEmpty(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

void BM_ReadPlaylist(benchmark::State& state) {
  const int which = int(state.range(0));
  const QString archive = which == 0   ? PicturesArchive()
                          : which == 1 ? ToursArchive()
                          : which == 2 ? GenuineArchive()
                                       : LongTrackNameArchive();
  if (archive.isEmpty()) {
    state.SkipWithError("the archive could not be written");
    return;
  }
  // The temporary folder of the unpacking, watched for what stays.
  const QString temp = Scratch().filePath(QStringLiteral("tmp%1").arg(which));
  QDir().mkpath(temp);
  qputenv("TMPDIR", temp.toUtf8());
  for (auto _ : state) {
    Figures figures;
    figures.archive = QFileInfo(archive).size();
    const qint64 before = WrittenBytes();
    const auto start = std::chrono::steady_clock::now();
    bool whole = true;
    {
      Playlist list;
      figures.accepted = ReadPlaylist(archive, list, &figures.error);
      figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      figures.written = WrittenBytes() - before;
      // The genuine list: every tour and picture as it was compiled.
      for (const auto& [name, bytes] : g_genuineFiles) {
        if (which != 2) break;
        QFile file(list.UnpackFolder + QLatin1Char('/') + name);
        whole = whole && file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
      }
      whole = whole && (which != 2 || list.Tours.size() == kGenuineProfiles + 2);
    }
    state.SetIterationTime(figures.seconds);
    g_figures[which] = figures;
    state.counters["written_MB"] = double(figures.written) / 1e6;
    state.counters["archive_MB"] = double(figures.archive) / 1e6;
    state.counters["accepted"] = figures.accepted ? 1 : 0;
    if (which == 2 && (!figures.accepted || !whole)) {
      state.SkipWithError("the genuine playlist was not read whole");
      break;
    }
    if (which < 2 && (figures.accepted || figures.written > 10 * figures.archive || !FolderEmpty(temp))) {
      state.SkipWithError("the hostile playlist was taken, or cost more than ten times its size");
      break;
    }
  }
  qunsetenv("TMPDIR");
}
BENCHMARK(BM_ReadPlaylist)->ArgName("case")->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// Questions and messages are answered silently.
class SilentDialogs : public DialogService {
 public:
  void showMessage(DialogKind, const QString&, const QString& text) override { shown << text; }
  DialogAnswer ask(DialogKind, const QString&, const QString&, DialogButtons) override { return DialogAnswer::No; }
  bool inputText(const QString&, const QString&, QString&) override { return false; }
  QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
  QStringList shown;
};

struct ChooserFigures {
  double seconds = 0;
  double inflateSeconds = 0;
  qint64 peak = 0;
  QStringList shownTracks;
};
std::map<int, ChooserFigures> g_chooser;  // by layout

// The playlist of the long-named track as the presentation plays it: read
// (unpacked and its tour judged), then its tour imported by the import
// dispatcher as a presentation loads a tour, until the chooser shows; the
// chooser is then cancelled.
void BM_PlaylistToTrackChooser(benchmark::State& state) {
  const int layout = int(state.range(0));
  const QString archive = LongTrackNameArchive(layout);
  if (archive.isEmpty()) {
    state.SkipWithError("the archive could not be written");
    return;
  }
  AllocateRecordingModel();
  FakeMainWindow window;
  SilentDialogs dialogs;
  SetDialogService(&dialogs);
  const QString temp = Scratch().filePath(QStringLiteral("tmp-chooser"));
  QDir().mkpath(temp);
  qputenv("TMPDIR", temp.toUtf8());
  for (auto _ : state) {
    ChooserFigures figures;
    // The yardstick: the member inflated once, nothing kept.
    {
      const auto start = std::chrono::steady_clock::now();
      qint64 bytes = 0;
      ReadZipMemberStreamed(archive, QStringLiteral("Name.gpx"), [&bytes](const char*, qint64 size) {
        bytes += size;
        return true;
      });
      figures.inflateSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      benchmark::DoNotOptimize(bytes);
    }
    MakeFree();
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    bool shown = false;
    SetTrackChooserHook([&](TFormGPSRo& form) {
      figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      figures.peak = Resident(true);
      for (int node = 1; node < form.NodeCount(); ++node) figures.shownTracks << form.NodeText(node);
      shown = true;
      form.findChild<QPushButton*>(QStringLiteral("FlatButton2"))->click();
    });
    {
      Playlist list;
      QString error;
      if (ReadPlaylist(archive, list, &error) && list.Tours.size() == 1) {
        Options.ProfilePath = LocatePlaylistTour(list, list.Tours.first());
        ImportHost host;
        ImportDispatcher dispatcher(host);
        dispatcher.Import(false, true, false, false, false, QString());
      }
    }
    SetTrackChooserHook(nullptr);
    state.SetIterationTime(figures.seconds);
    state.counters["inflate_s"] = figures.inflateSeconds;
    state.counters["peak_MB"] = double(figures.peak) / 1e6;
    g_chooser[layout] = figures;
    // One track, shown by the start of its name.
    if (!shown || figures.shownTracks.size() != 1 || figures.shownTracks.first().size() > 400) {
      state.SkipWithError("the track chooser did not show the track by the start of its name");
      break;
    }
  }
  qunsetenv("TMPDIR");
  SetDialogService(nullptr);
  MakeFree();
}
BENCHMARK(BM_PlaylistToTrackChooser)
    ->ArgName("layout")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  const int result = RunWidgetBenchmarks(argc, argv);
  for (const auto& [which, figures] : g_figures)
    std::printf("%-28s of %7.2f MB: %s in %8.1f ms, %9.1f MB written%s\n", kCaseNames[which],
                double(figures.archive) / 1e6, figures.accepted ? "read" : "refused", figures.seconds * 1e3,
                double(figures.written) / 1e6,
                figures.error.isEmpty() ? "" : qPrintable(QStringLiteral(" (") + figures.error.section(QStringLiteral("\r\n"), -1) + QLatin1Char(')')));
  for (const auto& [layout, figures] : g_chooser)
    std::printf("GPX tour, %-26s played up to its track chooser: %8.1f ms (the member inflated once: %.1f ms), "
                "peak %.0f MB\n",
                kLayoutNames[layout], figures.seconds * 1e3, figures.inflateSeconds * 1e3, double(figures.peak) / 1e6);
  return result;
}
