// What archives from outside cost in time. A refused archive against the bare
// work underneath the refusal, reading the archive's directory: the bombs
// (one member of 10 GB, ten entries sharing one 1 GB stream, twenty members
// that together claim more than an archive may unpack to, 10 GB behind a
// header that claims 64 MB) and a KMZ that unpacks to 400 MB. An accepted
// archive of 20,000 members imported as a record set, against unpacking the
// same archive. The archives whose 500 members of just under 8 MB each have
// a stream of their own, at about 1,000:1 each (4.1 MB) and at 95:1 each
// (44 MB, below every ratio the unpacking allows): a record set that names
// them as its profiles, imported, and a compiled playlist, unpacked; for
// each the time, the bytes the process wrote and its peak memory. The
// archives of 500 members of just under 8 MB at 95:1 named as pictures
// ("T###.jpg"): beside 500 readable profiles and their set, imported, and
// beside a manifest of one tour and its profile, unpacked; the time and the
// bytes written. A real set of 2,000 tours built from the corpus, imported:
// what a set of that many tours holds, packed and unpacked. The ratios and
// figures are printed at the end of the run.

#include "formats/kml_points.h"
#include "model/hrm_reader.h"
#include "model/options.h"
#include "model/pictures.h"
#include "model/playlist_helpers.h"
#include "model/profile_codec.h"
#include "model/read_list.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/zip_archive.h"
#include "support/profile_files.h"
#include "support/test_images.h"
#include "support/user_folders.h"
#include "support/zip_bombs.h"
#include "tourdb/exchange/record_set_import.h"
#include "tourdb/store/tour_record.h"

#include "brief_run.h"
#include "support/stand_in_tours.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <climits>
#include <cstdio>
#include <map>
#include <string>

namespace {

QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}

std::map<std::string, double> g_seconds;
std::map<std::string, long> g_runs;

void Count(const std::string& name, benchmark::State& state, double seconds) {
  g_seconds[name] += seconds;
  g_runs[name] += 1;
  state.SetIterationTime(seconds);
}

double Mean(const std::string& name) { return g_runs[name] ? g_seconds[name] / double(g_runs[name]) : 0.0; }

// The bombs, each written once.
QString BombPath(int kind) {
  static std::map<int, QString> paths;
  if (paths.count(kind)) return paths[kind];
  const QString path = Scratch().filePath(QStringLiteral("bomb%1.zip").arg(kind));
  const RepeatedDeflate ten = DeflateRepeated(QByteArray(1 << 20, '\0'), 10 * 1024);
  const RepeatedDeflate one = DeflateRepeated(QByteArray(1 << 20, '\0'), 1024);
  QList<BombEntry> entries;
  switch (kind) {
    case 0:
      WriteBombArchive(path, ten, {{"zeros.kvq"}});
      break;
    case 1:
      for (int i = 0; i < 10; ++i) entries << BombEntry{"m" + QByteArray::number(i) + ".dat"};
      WriteBombArchive(path, one, entries);
      break;
    case 2:
      for (int i = 10; i < 30; ++i) entries << BombEntry{"m" + QByteArray::number(i) + ".dat", qint64(250) << 20};
      WriteBombArchive(path, one, entries);
      break;
    case 3:
      WriteBombArchive(path, ten, {{"zeros.kvq", qint64(64) << 20}});
      break;
    default:
      WriteBombArchive(path, DeflateRepeated(QByteArray("\r\n").repeated(1 << 19), 400), {{"doc.kml"}});
      break;
  }
  paths[kind] = path;
  return path;
}

const char* const kBombNames[] = {"one member of 10 GB", "ten entries sharing 1 GB", "twenty claiming too much",
                                  "10 GB behind 64 MB", "KMZ of 400 MB"};
// The entries each bomb's directory holds.
const int kBombEntries[] = {1, 10, 20, 1, 1};

void BM_Refusal(benchmark::State& state) {
  const int kind = int(state.range(0));
  const QString archive = BombPath(kind);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bool refused = false;
    if (kind == 4) {
      QStringList work, points;
      refused = !LoadKmlPoints(work, points, archive, false);
    } else {
      PrivateZipExtraction extraction(Scratch().path());
      refused = !extraction.Extract(archive);
    }
    Count(std::string("refusal ") + kBombNames[kind], state,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!refused) state.SkipWithError("not refused");
  }
}

void BM_DirectoryRead(benchmark::State& state) {
  const int kind = int(state.range(0));
  const QString archive = BombPath(kind);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    const QList<ZipEntryInfo> entries = ListZipEntryInfos(archive, &ok);
    Count(std::string("directory ") + kBombNames[kind], state,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok || entries.size() != kBombEntries[kind]) {
      state.SkipWithError("the directory was not read whole");
      break;
    }
  }
}

// 6,666 tours with profile (each read as one before the import ends),
// preview and map, the set and the signature.
QString LargeArchive() {
  static QString path;
  if (!path.isEmpty()) return path;
  QList<ZipSource> members;
  QByteArray set;
  TTotType totals = InitialRecordSetTotals();
  QByteArray records;
  for (int i = 0; i < 6666; ++i) {
    const QString stem = QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0'));
    TTourRecord tour;
    tour.TourName = QStringLiteral("Tour ") + stem;
    tour.ProfileName = stem + QStringLiteral(".kvq");
    tour.Distance = 1.0 + i;
    tour.Date = QStringLiteral("01.06.2009");
    tour.Duration = QStringLiteral("01:00:00");
    totals.TourCount += 1;
    totals.TotalDistance += tour.Distance;
    records.append(EncodeTourRecord(tour));
    members << ZipSource{stem + QStringLiteral(".kvq"), QString(), Deflated(ProfileText(SmallProfileLines(stem)))}
            << ZipSource{stem + QStringLiteral(".jpg"), QString(), JpegLike("preview")}
            << ZipSource{QLatin1Char('M') + stem + QStringLiteral(".jpg"), QString(), JpegLike("map")};
  }
  set = EncodeRecordSetHeader(totals) + QByteArray(120, '\0') + records;
  members.prepend(ZipSource{QStringLiteral("Gross.dat"), QString(), set});
  members << ZipSource{QStringLiteral("Trailvex.sig"), QString(), "Anna\tanna@example.org\t01.03.2026\tAlpen\r\n"};
  path = Scratch().filePath(QStringLiteral("gross.zip"));
  CreateZipArchive(path, members, 1);
  return path;
}

// A fresh user tree for each import, so that nothing is in the way.
void FreshUser(int run) { UseUserFolders(Scratch().filePath(QStringLiteral("user%1/").arg(run))); }

void BM_LargeImport(benchmark::State& state) {
  const QString archive = LargeArchive();
  int run = 0;
  for (auto _ : state) {
    FreshUser(run++);
    const auto start = std::chrono::steady_clock::now();
    const ImportResult result = ImportRecordSetArchive(archive, QDate(2026, 3, 5), ImportHooks());
    Count("import", state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!result.Imported || result.Extracted != 20000) state.SkipWithError("not imported whole");
    QDir(Options.BaseFolder).removeRecursively();
  }
}

void BM_LargeUnpack(benchmark::State& state) {
  const QString archive = LargeArchive();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    PrivateZipExtraction extraction(Scratch().path());
    const bool whole = extraction.Extract(archive);
    Count("unpack", state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!whole) state.SkipWithError("not unpacked");
  }
}

constexpr int kSmallMembers = 500;
constexpr qint64 kSmallMemberBytes = (qint64(8) << 20) - 1024;

// A tour of the stand-in sets, counted in their totals.
TTourRecord BenchTour(const QString& stem, TTotType& totals) { return StandInTour(stem, totals); }

// 500 members just under 8 MB, each in a stream of its own (zeros, or
// ninety-five to one), beside a record set that names them as its tours
// (record set) or a manifest that lists them (playlist).
QString SmallMembersArchive(bool playlist, bool ninetyFive) {
  static std::map<std::pair<bool, bool>, QString> paths;
  const std::pair<bool, bool> key{playlist, ninetyFive};
  if (paths.count(key)) return paths[key];
  QList<QByteArray> names;
  QByteArray records;
  QByteArray manifest = "HWP$100\r\n$Title: \r\n$Author: \r\n";
  TTotType totals = InitialRecordSetTotals();
  for (int i = 0; i < kSmallMembers; ++i) {
    const QString stem = QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
    names << (stem + QStringLiteral(".kvq")).toLatin1();
    records.append(EncodeTourRecord(BenchTour(stem, totals)));
    manifest += "C:\\Touren\\" + stem.toLatin1() + ".kvq\r\n";
  }
  const QByteArray chunk = ninetyFive ? NinetyFiveToOne() : QByteArray(1 << 20, '\0');
  const RepeatedDeflate zeros = DeflateRepeated(chunk, 7, chunk.left((1 << 20) - 1024));
  QList<PlainMember> plain;
  if (playlist)
    plain << PlainMember{"Manifest.txt", manifest};
  else
    plain << PlainMember{"Klein.dat", EncodeRecordSetHeader(totals) + QByteArray(120, '\0') + records}
          << PlainMember{"Trailvex.sig", "Anna\tanna@example.org\t01.03.2026\tAlpen\r\n"};
  const QString path = Scratch().filePath((ninetyFive ? QStringLiteral("95-") : QString()) +
                                          (playlist ? QStringLiteral("klein.hcp") : QStringLiteral("klein.zip")));
  WriteRepeatedMembersArchive(path, zeros, names, plain);
  paths[key] = path;
  return path;
}

struct SmallMembersFigures {
  double seconds = 0;
  qint64 written = 0;
  qint64 peak = 0;
  qint64 archive = 0;
  bool accepted = false;
};
std::map<std::pair<bool, bool>, SmallMembersFigures> g_small;

// One import of a record-set archive, or one unpacking of a playlist, by a
// fresh user: its time, the bytes written and the peak memory.
SmallMembersFigures TakeArchive(const QString& archive, bool playlist, int user, const std::string& name,
                                benchmark::State& state) {
  SmallMembersFigures figures;
  figures.archive = QFileInfo(archive).size();
  FreshUser(user);
  ResetPeakResident();
  const qint64 before = WrittenBytes();
  const auto start = std::chrono::steady_clock::now();
  if (playlist) {
    QStringList list;
    int done = 0;
    figures.accepted = UnpackPlaylistArchive(archive, Options.BaseFolder + QStringLiteral("hcp"), list, done);
  } else {
    figures.accepted = ImportRecordSetArchive(archive, QDate(2026, 3, 5), ImportHooks()).Imported;
  }
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.written = WrittenBytes() - before;
  figures.peak = ResidentBytes(true);
  Count(name, state, figures.seconds);
  state.counters["written_MB"] = double(figures.written) / 1e6;
  state.counters["peak_MB"] = double(figures.peak) / 1e6;
  state.counters["accepted"] = figures.accepted ? 1 : 0;
  QDir(Options.BaseFolder).removeRecursively();
  return figures;
}

void BM_SmallMembers(benchmark::State& state) {
  const bool playlist = state.range(0) != 0;
  const bool ninetyFive = state.range(1) != 0;
  const QString archive = SmallMembersArchive(playlist, ninetyFive);
  int run = 0;
  for (auto _ : state) {
    g_small[{playlist, ninetyFive}] =
        TakeArchive(archive, playlist, 1000 + run++, playlist ? "small playlist" : "small record set", state);
    // None of them holds a readable profile: each is refused.
    if (g_small[{playlist, ninetyFive}].accepted) {
      state.SkipWithError("an archive of unreadable profiles was taken");
      break;
    }
  }
}

// The archives of pictures that are none: 500 readable profiles and 500
// "T###.jpg" members of just under 8 MB at 95:1 beside a set that names the
// profiles (record set), or a manifest of one tour with its profile and 499
// such members (playlist).
QString HostilePicturesArchive(bool playlist) {
  static std::map<bool, QString> paths;
  if (paths.count(playlist)) return paths[playlist];
  QList<QByteArray> pictures;
  QList<PlainMember> plain;
  TTotType totals = InitialRecordSetTotals();
  QByteArray records;
  const int tours = playlist ? 1 : kSmallMembers;
  for (int i = 0; i < tours; ++i) {
    const QString stem = QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0'));
    const TTourRecord tour = BenchTour(stem, totals);
    records.append(EncodeTourRecord(tour));
    plain << PlainMember{tour.ProfileName.toLatin1(), Deflated(ProfileText(SmallProfileLines(stem)))};
  }
  for (int i = playlist ? 1 : 0; i < kSmallMembers; ++i)
    pictures << QStringLiteral("T%1.jpg").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
  if (playlist)
    plain.prepend(PlainMember{"Manifest.txt", "HWP$100\r\n$Title: \r\n$Author: \r\nC:\\Touren\\T000.kvq\r\n"});
  else
    plain.prepend(PlainMember{"Klein.dat", EncodeRecordSetHeader(totals) + QByteArray(120, '\0') + records});
  const QByteArray chunk = NinetyFiveToOne();
  const RepeatedDeflate stream = DeflateRepeated(chunk, 7, chunk.left((1 << 20) - 1024));
  const QString path = Scratch().filePath(playlist ? QStringLiteral("bilder.hcp") : QStringLiteral("bilder.zip"));
  WriteRepeatedMembersArchive(path, stream, pictures, plain);
  paths[playlist] = path;
  return path;
}

std::map<bool, SmallMembersFigures> g_pictures;

void BM_HostilePictures(benchmark::State& state) {
  const bool playlist = state.range(0) != 0;
  const QString archive = HostilePicturesArchive(playlist);
  int run = 0;
  for (auto _ : state) {
    g_pictures[playlist] =
        TakeArchive(archive, playlist, 2000 + run++, playlist ? "pictures playlist" : "pictures record set", state);
    if (g_pictures[playlist].accepted) {
      state.SkipWithError("an archive of pictures that are none was taken");
      break;
    }
  }
}

// A real set of 2,000 tours: profiles of the corpus's recordings (its four
// HRM rides in turn, read and stored as the program stores them), each with
// a preview of 200 pixels' width as the tour database saves it and a map
// picture of 640 x 480 at the map page's quality, beside the set and the
// signature. What it unpacks to is the measure of what a set of that many
// tours holds.
constexpr int kRealTours = 2000;

struct RealSetFigures {
  qint64 packed = 0;
  qint64 unpacked = 0;
  qint64 largestTour = 0;      // profile, preview and map of one tour
  qint64 pictures = 0;         // all previews and maps
  qint64 largestPictures = 0;  // preview and map of one tour
  double seconds = 0;
  qint64 written = 0;
  bool imported = false;
};
RealSetFigures g_real;

QImage ProfilePicture(int width, int height, bool map) {
  QImage picture(width, height, QImage::Format_RGB32);
  // A map's ground is not flat: fields, woods and roads in many shades.
  picture.fill(map ? qRgb(226, 232, 206) : qRgb(255, 255, 255));
  QPainter painter(&picture);
  if (map) {
    quint32 state = 2463534242u;
    for (int i = 0; i < 900; ++i) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      painter.setPen(QColor::fromHsv(int(state % 120) + 40, 60 + int(state % 80), 150 + int(state % 100)));
      painter.drawLine(int(state % width), int((state >> 8) % height), int((state >> 4) % width),
                       int((state >> 12) % height));
    }
  }
  const int last = std::max(1, LastSample);
  int low = INT_MAX, high = INT_MIN;
  for (int i = 0; i <= last; ++i) {
    low = std::min(low, int(Recording->Altitude[i]));
    high = std::max(high, int(Recording->Altitude[i]));
  }
  QPolygon line;
  for (int i = 0; i <= last; ++i)
    line << QPoint(i * (width - 1) / last,
                   height - 1 - (int(Recording->Altitude[i]) - low) * (height - 1) / std::max(1, high - low));
  painter.setPen(QPen(map ? Qt::red : Qt::darkGreen, map ? 3 : 1));
  painter.drawPolyline(line);
  return picture;
}

QString RealSetArchive() {
  static QString path;
  if (!path.isEmpty()) return path;
  const QString corpus = QStringLiteral(TRAILVEX_CORPUS_DIR) + QStringLiteral("/hrm/");
  struct Ride {
    QByteArray profile, preview, map;
  };
  QList<Ride> rides;
  for (const QString& name : QDir(corpus).entryList({QStringLiteral("*.hrm")}, QDir::Files, QDir::Name)) {
    QFile file(corpus + name);
    if (!file.open(QIODevice::ReadOnly) || !ReadHrmFile(ImportLines(TextToList(file.readAll())))) continue;
    Ride ride;
    QByteArray text;
    if (!BuildProfileText(text) || !CompressStream(text, ride.profile)) continue;
    ride.preview = EncodeJpeg(ProfilePicture(200, 120, false), Options.JpegQuality);
    ride.map = EncodeJpeg(ProfilePicture(640, 480, true), 90);
    rides << ride;
  }
  if (rides.isEmpty()) return {};
  QList<ZipSource> members;
  TTotType totals = InitialRecordSetTotals();
  QByteArray records;
  for (int i = 0; i < kRealTours; ++i) {
    const Ride& ride = rides[i % rides.size()];
    const QString stem = QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'));
    const TTourRecord tour = BenchTour(stem, totals);
    records.append(EncodeTourRecord(tour));
    members << ZipSource{tour.ProfileName, QString(), ride.profile}
            << ZipSource{stem + QStringLiteral(".jpg"), QString(), ride.preview}
            << ZipSource{QLatin1Char('M') + stem + QStringLiteral(".jpg"), QString(), ride.map};
    const qint64 pictures = ride.preview.size() + ride.map.size();
    g_real.largestTour = std::max(g_real.largestTour, ride.profile.size() + pictures);
    g_real.largestPictures = std::max(g_real.largestPictures, pictures);
    g_real.pictures += pictures;
  }
  members.prepend(ZipSource{QStringLiteral("Echt.dat"), QString(),
                            EncodeRecordSetHeader(totals) + QByteArray(120, '\0') + records});
  members << ZipSource{QStringLiteral("Trailvex.sig"), QString(), "Anna\tanna@example.org\t01.03.2026\tAlpen\r\n"}
          << ZipSource{QStringLiteral("JVQPic.jpg"), QString(), rides.first().map};
  path = Scratch().filePath(QStringLiteral("echt.zip"));
  if (!CreateZipArchive(path, members, Z_DEFAULT_COMPRESSION)) return {};
  g_real.packed = QFileInfo(path).size();
  g_real.unpacked = ZipUncompressedTotal(path);
  return path;
}

void BM_RealSetImport(benchmark::State& state) {
  const QString archive = RealSetArchive();
  if (archive.isEmpty()) {
    state.SkipWithError("no real set could be built from the corpus");
    return;
  }
  int run = 0;
  for (auto _ : state) {
    FreshUser(3000 + run++);
    const qint64 before = WrittenBytes();
    const auto start = std::chrono::steady_clock::now();
    g_real.imported = ImportRecordSetArchive(archive, QDate(2026, 3, 5), ImportHooks()).Imported;
    g_real.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    g_real.written = WrittenBytes() - before;
    Count("real set", state, g_real.seconds);
    if (!g_real.imported) state.SkipWithError("the real set was refused");
    QDir(Options.BaseFolder).removeRecursively();
  }
}

}  // namespace

BENCHMARK(BM_HostilePictures)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RealSetImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SmallMembers)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Refusal)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectoryRead)->DenseRange(0, 4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchRuns(3));
BENCHMARK(BM_LargeUnpack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchRuns(3));

int main(int argc, char** argv) {
  // The real set's pictures are drawn.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  AllocateRecordingModel();
  *RecordSetTotals = InitialRecordSetTotals();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  for (const char* name : kBombNames) {
    const double refusal = Mean(std::string("refusal ") + name);
    const double directory = Mean(std::string("directory ") + name);
    if (refusal > 0 && directory > 0)
      std::printf("%-26s refused in %8.1f ms, directory read %6.1f ms, ratio %.1f x\n", name, refusal * 1e3,
                  directory * 1e3, refusal / directory);
  }
  const double import = Mean("import");
  const double unpack = Mean("unpack");
  if (import > 0 && unpack > 0)
    std::printf("20,000-member import %.0f ms, unpacking alone %.0f ms, ratio %.2f x\n", import * 1e3, unpack * 1e3,
                import / unpack);
  for (const auto& [kind, figures] : g_small)
    std::printf("%-26s of %.2f MB: %s in %8.1f ms, %10.1f MB written, peak memory %6.1f MB\n",
                kind.first ? (kind.second ? "playlist (.hcp), 95:1" : "playlist (.hcp), 1000:1")
                           : (kind.second ? "record set, 95:1" : "record set, 1000:1"),
                double(figures.archive) / 1e6, figures.accepted ? "accepted" : "refused", figures.seconds * 1e3,
                double(figures.written) / 1e6, double(figures.peak) / 1e6);
  for (const auto& [playlist, figures] : g_pictures)
    std::printf("%-26s of %.2f MB: %s in %8.1f ms, %10.1f MB written\n",
                playlist ? "pictures that are none, .hcp" : "pictures that are none, set",
                double(figures.archive) / 1e6, figures.accepted ? "accepted" : "refused", figures.seconds * 1e3,
                double(figures.written) / 1e6);
  if (g_real.packed > 0)
    std::printf(
        "real set of %d tours: %.1f MB packed, %.1f MB unpacked (%.1f kB a tour, the largest %.1f kB; "
        "pictures %.1f kB a tour, the largest %.1f kB), %s in %.0f ms, %.1f MB written\n",
        kRealTours, double(g_real.packed) / 1e6, double(g_real.unpacked) / 1e6,
        double(g_real.unpacked) / kRealTours / 1e3, double(g_real.largestTour) / 1e3,
        double(g_real.pictures) / kRealTours / 1e3, double(g_real.largestPictures) / 1e3,
        g_real.imported ? "imported" : "refused", g_real.seconds * 1e3, double(g_real.written) / 1e6);
  benchmark::Shutdown();
  return 0;
}
