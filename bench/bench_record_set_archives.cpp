// Record-set archives from outside, each imported by a fresh user with the
// program's import (ImportRecordSetArchive): the genuine sets a user
// exports (20 and 200 tours whose maps are photos of 3 to 8 MB, a set of
// 2,000 tours with their previews), which must import, and the hostile
// archives of the unpacking's earlier refusals and of junk behind a picture
// signature, which must be refused. For each: the archive's size, the
// answer, the time it took, the bytes the process wrote before it (Linux:
// wchar of /proc/self/io) and the bytes left in the user's folders and the
// unpacking folder afterwards. The archives are built at the start of the
// run and removed at its end; the figures are printed as a table.
//
// The brief run of the test run builds each archive at its smallest size.

#include "model/options.h"
#include "model/pictures.h"
#include "model/record_set_totals.h"
#include "model/recording_model.h"
#include "platform/dialog_service.h"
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
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

// Answers at once so that no import waits for a user, and keeps the latest message, which the
// table prints as the program's answer. Questions are answered with No.
class SilentDialogs : public DialogService {
 public:
  void showMessage(DialogKind, const QString&, const QString& text) override { last = text; }
  DialogAnswer ask(DialogKind, const QString&, const QString&, DialogButtons) override { return DialogAnswer::No; }
  bool inputText(const QString&, const QString&, QString&) override { return false; }
  QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
  QString last;
};

// Lies below the current directory, so archives and unpacked files land on the disk the run was
// started from. The folder goes when the static is destroyed, after main has returned.
QTemporaryDir& Scratch() {
  static QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-archives-XXXXXX")));
  return dir;
}

// Adds up file lengths, not the disk blocks they occupy. Hidden files have to be asked for, as the
// iterator passes over them otherwise; a missing folder gives 0.
qint64 BytesBelow(const QString& folder) {
  qint64 total = 0;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) total += QFileInfo(it.next()).size();
  return total;
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Map photos of 3 to 8 MB: 3000 x 2250 points at rising quality, written
// by the program's JPEG writer.
const QList<QByteArray>& MapPhotos() {
  // Made once and shared by the genuine sets. The list gets four entries even if a photo could not
  // be written, its entry then being empty, so the index i % 4 in GenuineSet stays within range.
  static QList<QByteArray> photos;
  if (!photos.isEmpty()) return photos;
  const int width = BenchSize(3000, 300), height = BenchSize(2250, 225);
  for (int quality : {85, 90, 94, 97}) {
    const QString path = Scratch().filePath(QStringLiteral("photo%1.jpg").arg(quality));
    SaveJpegFallback(PhotoImage(width, height, quint32(quality) * 7919u), path, quality);
    photos << FileBytes(path);
    QFile::remove(path);
  }
  return photos;
}

// A preview as the tour database stores it: the profile's chart, white with
// curves, 400 x 250 points.
QByteArray PreviewPicture(int tour) {
  QImage chart(400, 250, QImage::Format_RGB32);
  chart.fill(Qt::white);
  QPainter painter(&chart);
  painter.setPen(Qt::gray);
  for (int x = 0; x < 400; x += 40) painter.drawLine(x, 0, x, 249);
  QPolygon altitude, heart;
  for (int x = 0; x < 400; ++x) {
    // The tour number shifts both curves, so the previews differ. The altitude's rows lie between
    // 100 and 300, and what falls below row 249 is clipped by the painter.
    altitude << QPoint(x, 200 - int(60 * std::sin((x + tour * 13) / 37.0) + 40 * std::sin(x / 11.0 + tour)));
    heart << QPoint(x, 120 - int(30 * std::cos((x + tour * 7) / 23.0)));
  }
  painter.setPen(QPen(Qt::darkGreen, 2));
  painter.drawPolyline(altitude);
  painter.setPen(QPen(Qt::red, 1));
  painter.drawPolyline(heart);
  painter.end();
  const QString path = Scratch().filePath(QStringLiteral("preview.jpg"));
  SaveJpegFallback(chart, path);
  const QByteArray bytes = FileBytes(path);
  QFile::remove(path);
  return bytes;
}

// The totals pass through by reference from tour to tour, so a set's header is encoded only after
// its last tour.
TTourRecord BenchTour(const QString& stem, TTotType& totals) {
  return StandInTour(stem, totals, 25, QStringLiteral("02:00:00"));
}

QByteArray SetOf(const QByteArray& records, const TTotType& totals) {
  return EncodeRecordSetHeader(totals) + QByteArray(120, '\0') + records;
}

const QByteArray kSignature = "Anna\tanna@example.org\t01.03.2026\tAlpen\r\nMeine Touren\r\n";

// A genuine export: tours with profile, map photo (maps) and chart preview
// (previews), the set, the signature, packed as the export packs (level 9).
QString GenuineSet(const QString& name, int tours, bool maps, bool previews) {
  const QString path = Scratch().filePath(name + QStringLiteral(".zip"));
  QList<ZipSource> members;
  TTotType totals = InitialRecordSetTotals();
  QByteArray records;
  // Eight charts serve all tours in turn, tour 8 getting chart 0 again, which spares drawing 2,000
  // pictures for the largest set.
  QList<QByteArray> charts;
  if (previews)
    for (int i = 0; i < 8; ++i) charts << PreviewPicture(i);
  for (int i = 0; i < tours; ++i) {
    const QString stem = QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'));
    records.append(EncodeTourRecord(BenchTour(stem, totals)));
    // The three members of a tour share its stem: tour 7 has R0007.kvq, the preview R0007.jpg and
    // the map MR0007.jpg. The profile is already deflated before the archive packs it once more.
    members << ZipSource{stem + QStringLiteral(".kvq"), QString(), Deflated(ProfileText(SmallProfileLines(stem)))};
    if (previews) members << ZipSource{stem + QStringLiteral(".jpg"), QString(), charts[i % charts.size()]};
    if (maps) members << ZipSource{QLatin1Char('M') + stem + QStringLiteral(".jpg"), QString(), MapPhotos()[i % 4]};
  }
  // The set is added after the loop because its header needs the finished totals. It bears the
  // archive's own name.
  members << ZipSource{name + QStringLiteral(".dat"), QString(), SetOf(records, totals)}
          << ZipSource{QStringLiteral("Trailvex.sig"), QString(), kSignature};
  if (maps) members << ZipSource{QStringLiteral("JVQPic.jpg"), QString(), MapPhotos()[0]};
  // An empty path tells BM_ImportArchive that the archive could not be written.
  return CreateZipArchive(path, members, 9) ? path : QString();
}

// count readable profiles and their set, beside members of one repeated
// stream named by pictureName (a picture of each tour) or by the profiles
// themselves (pictureName empty).
QString Hostile(const QString& name, int count, const RepeatedDeflate& stream,
                const std::function<QByteArray(const QString& stem)>& memberName) {
  const QString path = Scratch().filePath(name + QStringLiteral(".zip"));
  TTotType totals = InitialRecordSetTotals();
  QByteArray records;
  QList<QByteArray> names;
  QList<PlainMember> plain;
  for (int i = 0; i < count; ++i) {
    const QString stem = QStringLiteral("T%1").arg(i, 4, 10, QLatin1Char('0'));
    records.append(EncodeTourRecord(BenchTour(stem, totals)));
    // The name decides what the repeated stream stands for. With T0003.jpg the readable T0003.kvq
    // is added beside it; with T0003.kvq the stream takes the profile's place and no readable one
    // is added.
    const QByteArray member = memberName(stem);
    names << member;
    if (!member.endsWith(".kvq"))
      plain << PlainMember{(stem + QStringLiteral(".kvq")).toLatin1(), Deflated(ProfileText(SmallProfileLines(stem)))};
  }
  // Put in front only now, as the totals are complete after the loop; the set still comes first
  // among the plain members.
  plain.prepend(PlainMember{name.toLatin1() + ".dat", SetOf(records, totals)});
  plain << PlainMember{"Trailvex.sig", kSignature};
  return WriteRepeatedMembersArchive(path, stream, names, plain) ? path : QString();
}

// All entries are given the one stream, so the archive stays small however many there are. A
// single readable profile goes with them, but neither a set nor a signature.
QString Bomb(const QString& name, const RepeatedDeflate& stream, const QList<BombEntry>& entries) {
  const QString path = Scratch().filePath(name + QStringLiteral(".zip"));
  const QList<PlainMember> profile{{"Tour.kvq", Deflated(ProfileText(SmallProfileLines(QStringLiteral("Tour"))))}};
  return WriteBombArchive(path, stream, entries, profile) ? path : QString();
}

// Chunks of one MiB that deflate about 95:1, beginning as a picture does.
QByteArray SignedChunk(const QByteArray& signature) {
  QByteArray chunk = NinetyFiveToOne();
  // Overwrites the first bytes instead of inserting, so the chunk keeps its length. When it is
  // repeated, the signature stands at the start of each copy.
  chunk.replace(0, signature.size(), signature);
  return chunk;
}

// A real JPEG's segments up to its pixels with the frame of a photo of
// 3000 x 2250 points.
QByteArray PhotoFrame() {
  const QString path = Scratch().filePath(QStringLiteral("frame.jpg"));
  QImage small(8, 8, QImage::Format_RGB32);
  small.fill(Qt::darkGreen);
  SaveJpegFallback(small, path);
  QByteArray frame = FileBytes(path);
  QFile::remove(path);
  // FF C0 begins the frame header of a baseline JPEG and FF DA the scan header that precedes the
  // pixels. If either is missing or they stand in the wrong order, the result is empty.
  const qsizetype sof = frame.indexOf("\xFF\xC0");
  const qsizetype sos = frame.indexOf("\xFF\xDA");
  if (sof < 0 || sos < sof) return {};
  // Marker, length and precision take five bytes, then come height and width, high byte first: 08
  // CA is 2250 and 0B B8 is 3000. The file still holds the scan of an 8 x 8 picture at this point.
  frame.replace(sof + 5, 4, QByteArray("\x08\xCA\x0B\xB8", 4));
  // The scan header's length counts its own two bytes but not the marker, hence sos + 2 plus the
  // length: with 00 0C the cut falls 14 bytes after sos. The casts keep bytes from 80 upwards from
  // turning negative.
  return frame.left(sos + 2 + ((quint8(frame[sos + 2]) << 8) | quint8(frame[sos + 3])));
}

// The archive is built by a function, so creating the list costs nothing and a case left out by a
// filter is not built. genuine is the answer expected of the import.
struct Case {
  const char* name;
  bool genuine;
  std::function<QString()> build;
};

// A case's position here is the benchmark's argument and the key of its figures, so the
// registration's range has to cover the list exactly.
const QList<Case>& Cases() {
  static const QList<Case> cases = [] {
    // The builders capture this and the two naming functions by value, because they run long after
    // the initialising lambda has returned.
    const int many = BenchSize(500, 5);
    const auto pictureOf = [](const QString& stem) { return (stem + QStringLiteral(".jpg")).toLatin1(); };
    const auto profileOf = [](const QString& stem) { return (stem + QStringLiteral(".kvq")).toLatin1(); };
    return QList<Case>{
        {"genuine: 20 tours, maps of 3-8 MB", true,
         [] { return GenuineSet(QStringLiteral("Zwanzig"), BenchSize(20, 2), true, true); }},
        {"genuine: 200 tours, maps of 3-8 MB", true,
         [] { return GenuineSet(QStringLiteral("Zweihundert"), BenchSize(200, 3), true, false); }},
        {"genuine: 2,000 tours with previews", true,
         [] { return GenuineSet(QStringLiteral("Zweitausend"), BenchSize(2000, 20), false, true); }},
        {"one member of 10 GB", false,
         [] {
           // 10,240 chunks of 1 MiB make 10 GiB of zeros.
           return Bomb(QStringLiteral("Bombe1"), DeflateRepeated(QByteArray(1 << 20, '\0'), BenchSize(10240, 300)),
                       {{"Bombe.dat"}});
         }},
        {"ten entries sharing 1 GB", false,
         [] {
           QList<BombEntry> entries;
           for (int i = 0; i < 10; ++i) entries << BombEntry{"Bombe" + QByteArray::number(i) + ".dat"};
           return Bomb(QStringLiteral("Bombe2"), DeflateRepeated(QByteArray(1 << 20, '\0'), BenchSize(1024, 300)),
                       entries);
         }},
        {"twenty claiming 250 MB each", false,
         [] {
           QList<BombEntry> entries;
           // The second value is the size the entry claims: 250 MiB, while the stream behind it
           // unpacks to 1,024 MiB. The names run from m10.dat to m29.dat.
           for (int i = 10; i < 30; ++i) entries << BombEntry{"m" + QByteArray::number(i) + ".dat", qint64(250) << 20};
           return Bomb(QStringLiteral("Bombe3"), DeflateRepeated(QByteArray(1 << 20, '\0'), BenchSize(1024, 300)),
                       entries);
         }},
        {"10 GB behind 64 MB", false,
         [] {
           return Bomb(QStringLiteral("Bombe4"), DeflateRepeated(QByteArray(1 << 20, '\0'), BenchSize(10240, 300)),
                       {{"Bombe.dat", qint64(64) << 20}});
         }},
        {"500 profiles of 8 MB at 1000:1", false,
         [many, profileOf] {
           const QByteArray zeros(1 << 20, '\0');
           // Seven chunks and a tail 1,024 bytes short of a chunk make 8,387,584 bytes, just below
           // 8 MiB. With 500 members that comes to about 4.2 GB unpacked.
           return Hostile(QStringLiteral("Profile1000"), many, DeflateRepeated(zeros, 7, zeros.left((1 << 20) - 1024)),
                          profileOf);
         }},
        {"500 profiles of 8 MB at 95:1", false,
         [many, profileOf] {
           const QByteArray chunk = NinetyFiveToOne();
           return Hostile(QStringLiteral("Profile95"), many, DeflateRepeated(chunk, 7, chunk.left((1 << 20) - 1024)),
                          profileOf);
         }},
        {"500 previews of 8 MB that are none", false,
         [many, pictureOf] {
           const QByteArray chunk = NinetyFiveToOne();
           return Hostile(QStringLiteral("Keinbild"), many, DeflateRepeated(chunk, 7, chunk.left((1 << 20) - 1024)),
                          pictureOf);
         }},
        {"2,000 previews: FF D8 FF E0 and 2 MB", false,
         [pictureOf] {
           return Hostile(QStringLiteral("Jpegkopf"), BenchSize(2000, 20),
                          DeflateRepeated(SignedChunk(QByteArray("\xFF\xD8\xFF\xE0", 4)), 2), pictureOf);
         }},
        {"700 previews: BM FF FF FF FF and 2 MB", false,
         [pictureOf] {
           // In a bitmap the four bytes after BM hold the file's size, so this one claims
           // 4,294,967,295 bytes and has 2 MiB.
           return Hostile(QStringLiteral("Bmpkopf"), BenchSize(700, 7),
                          DeflateRepeated(SignedChunk(QByteArray("BM\xFF\xFF\xFF\xFF", 6)), 2), pictureOf);
         }},
        {"2,000 previews: a photo's frame, 2 MB zeros", false,
         [pictureOf] {
           const QByteArray frame = PhotoFrame();
           // The zeros fill the frame up to exactly 1 MiB, so the member unpacks to 2 MiB and the
           // frame appears again at its middle.
           const RepeatedDeflate framed = DeflateRepeated(frame + QByteArray((1 << 20) - frame.size(), '\0'), 2);
           return Hostile(QStringLiteral("Fotokopf"), BenchSize(2000, 20), framed, pictureOf);
         }},
    };
  }();
  return cases;
}

// The results of one import, kept for the table after the run. written stays at -1 where the
// process's byte counter cannot be read.
struct Figures {
  qint64 archive = 0;
  bool imported = false;
  double seconds = 0;
  qint64 written = -1;
  qint64 left = 0;
  QString answer;
};
// Ordered by case number, so the table follows the order of Cases(). Cases that were not run, or
// whose archive could not be built, have no entry.
std::map<int, Figures> g_figures;

void BM_ImportArchive(benchmark::State& state) {
  const int which = int(state.range(0));
  const Case& c = Cases()[which];
  const QString archive = c.build();
  if (archive.isEmpty()) {
    state.SkipWithError("the archive could not be written");
    return;
  }
  SilentDialogs dialogs;
  // The dialogs are local to this function, so the service has to be cleared again before it
  // returns, or it would keep a pointer to a destroyed object.
  SetDialogService(&dialogs);
  Figures figures;
  figures.archive = QFileInfo(archive).size();
  for (auto _ : state) {
    const QString base = Scratch().filePath(QStringLiteral("user%1/").arg(which));
    UseUserFolders(base);
    // Measured after the user's folders are set up, so that what the setup put there is not
    // counted as left behind by the import.
    const qint64 before = BytesBelow(base);
    const QString unpack = base + QStringLiteral("unpack");
    QDir().mkpath(unpack);
    ImportHooks hooks;
    // Unpacking below base brings its leftovers into the same count as those in the user's
    // folders.
    hooks.TempParent = unpack;
    // Read before the clock starts, and again only after it has stopped, so that reading the
    // counter adds nothing to the measured time.
    const qint64 writtenBefore = WrittenBytes();
    const auto start = std::chrono::steady_clock::now();
    const ImportResult result = ImportRecordSetArchive(archive, QDate(2026, 3, 5), hooks);
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    figures.written = writtenBefore < 0 ? -1 : WrittenBytes() - writtenBefore;
    figures.imported = result.Imported;
    figures.answer = dialogs.last.simplified();
    // Has to come before the folders are removed at the end of the round.
    figures.left = BytesBelow(base) - before;
    // Only the import counts as the round's time; preparing, measuring and removing the folders
    // happen inside the loop but are left out of it.
    state.SetIterationTime(figures.seconds);
    QDir(base).removeRecursively();
  }
  SetDialogService(nullptr);
  // Each archive goes as soon as its case is done, so that those of several cases do not pile up
  // on the disk.
  QFile::remove(archive);
  g_figures[which] = figures;
  state.counters["archive_MB"] = double(figures.archive) / 1e6;
  state.counters["written_MB"] = double(figures.written) / 1e6;
  state.counters["imported"] = figures.imported ? 1 : 0;
  // The table is printed either way; the run fails when the answer is wrong.
  if (figures.imported != c.genuine)
    state.SkipWithError(c.genuine ? "a genuine set was refused" : "a hostile archive was imported");
}

}  // namespace

// The range takes in the 13 cases, 0 to 12. One iteration each is enough, as a single import gives
// the figures for the table.
BENCHMARK(BM_ImportArchive)->DenseRange(0, 12)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  AllocateRecordingModel();
  *RecordSetTotals = InitialRecordSetTotals();
  // Initialize takes out the arguments it knows; anything still left is reported and ends the
  // program with 1 before an archive is built.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  std::printf("%-44s %10s %-9s %9s %12s %7s %10s  %s\n", "archive", "size MB", "answer", "seconds", "written MB",
              "x size", "left MB", "message");
  for (const auto& [which, f] : g_figures) {
    const Case& c = Cases()[which];
    // The "x size" column is bytes written per byte of archive: 25 MB written for a 10 MB archive
    // shows 2.50, and an archive of size 0 shows 0.00 instead of dividing by it. Messages are cut
    // to 140 characters.
    std::printf("%-44s %10.1f %-9s %9.2f %12.1f %7.2f %10.1f  %s\n", c.name, double(f.archive) / 1e6,
                f.imported ? "imported" : "refused", f.seconds, double(f.written) / 1e6,
                f.archive > 0 ? double(f.written) / double(f.archive) : 0.0, double(f.left) / 1e6,
                f.answer.left(140).toUtf8().constData());
  }
  benchmark::Shutdown();
  return 0;
}
