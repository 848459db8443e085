// Pictures as users link them, in the program's own archives, and the
// hostile archives of pictures: what each costs and whether it comes back.
//  - each picture of support/user_pictures.h (photos with megabytes of
//    metadata, stray bytes, a PNG with a large text chunk, a flat map stored
//    without compression, BMPs as other programs write them, and the drawn
//    maps at full size: BMPs of 36, 72 and 60 MB, a 16-bit PNG of 48 MB) as
//    the map of a record set's tour, exported by the program and imported by
//    a fresh user, and as the snapshot of a compiled playlist the program
//    compiles, read back;
//  - sixteen BMP headers of 9000 x 9000 points over junk in a compiled
//    playlist of 41 MB, read;
//  - a tour of 262 MB in an archive of 2.8 MB, loaded in the archive viewer;
//  - 250 JPEGs of 16 MB each, nearly all of it zero-filled metadata (4.2 GB
//    declared, 5 MB packed), as the maps of a record set (imported, its
//    signature viewed, judged by the export's own check) and as the
//    snapshots of a compiled playlist (read, judged by the compile's own
//    check): the pictures' declared total alone refuses them, before any
//    picture is inflated, with nothing written;
//  - a JPEG's start and 256 MiB of fill bytes (declared as they are, within
//    every limit) as a record set's map (1,000:1: imported, its signature
//    viewed, judged by the export's own check; 44:1: imported) and as a
//    playlist's snapshot (read): refused as soon as the fill outgrows the
//    metadata a picture may carry, with nothing written;
//  - within the pictures' limits, taken by design: 16 JPEGs of almost 16 MB
//    zero metadata, and 6,000 small JPEGs behind 40 kB of zeros (the maps
//    and previews of 3,000 tours; or beside a set of one tour that names
//    none of them, so that all 6,000 stay for the clean-up), as record sets
//    imported;
//  - pictures of one small piece of metadata repeated (support/
//    metadata_pictures.h): 16 JPEGs of restart markers just within the
//    metadata a picture may carry, imported and judged by the export's own
//    check (taken by design), and one picture of each shape just beyond
//    it, imported (refused with nothing written).
// A record set is imported as the user imports it: "Importieren" on the
// import page of the tour database window, whose progress the archive's
// members drive; its time runs through the OK of the box that tells the
// result until the window asks for the next file ("Importieren" again).
// For each: accepted or refused, the time, the bytes the process wrote
// (Linux: wchar of /proc/self/io) and the peak memory it took beyond what
// the process held before (VmHWM, reset before each case); for the user's
// pictures also the time the program took to write the archive (export or
// compile) and how far the picture packs in it.
// A user's picture must come back, and so must an archive within the
// pictures' limits; a hostile archive must be refused.

#include "mainwindow/presentation/playlist_files.h"
#include "model/options.h"
#include "model/playlist_helpers.h"
#include "model/record_set_totals.h"
#include "model/recording_model.h"
#include "platform/dialog_service.h"
#include "platform/folder_removal.h"
#include "platform/picture_head.h"
#include "platform/zip_archive.h"
#include "support/metadata_pictures.h"
#include "support/picture_record_sets.h"
#include "support/profile_files.h"
#include "support/user_folders.h"
#include "support/user_pictures.h"
#include "support/zip_bombs.h"
#include "tourdb/exchange/import_export_page.h"
#include "tourdb/exchange/record_set_export.h"
#include "tourdb/exchange/record_set_import.h"
#include "tourdb/exchange/signature.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/store/tour_record.h"
#include "ui/pictures/archive_viewer.h"

#include "brief_run.h"
#include "support/stand_in_tours.h"
#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

class SilentDialogs : public DialogService {
 public:
  void showMessage(DialogKind, const QString&, const QString& text) override { last = text; }
  DialogAnswer ask(DialogKind, const QString&, const QString&, DialogButtons) override { return DialogAnswer::No; }
  bool inputText(const QString&, const QString&, QString&) override { return false; }
  QString chooseOpenFile(const QString&, const QString&, const QString&) override {
    openedAt = std::chrono::steady_clock::now();
    return open;
  }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
  QString last;
  QString open;  // what the open dialog chooses
  std::chrono::steady_clock::time_point openedAt;  // when it was last asked
};

QTemporaryDir& Scratch() {
  static QTemporaryDir dir(QDir::current().filePath(QStringLiteral("bench-pictures-XXXXXX")));
  return dir;
}

bool WriteFile(const QString& path, const QByteArray& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The one file in folder (the map a set of one tour brought); empty when
// there is none or more.
QString OnlyFileIn(const QString& folder) {
  const QStringList files = QDir(folder).entryList(QDir::Files);
  return files.size() == 1 ? QDir(folder).filePath(files.first()) : QString();
}

// A set of one tour whose map is the picture, exported by the program from
// an author's folders; empty when the export wrote no archive.
QString RecordSetWith(const UserPicture& picture, int which) {
  UseUserFolders(Scratch().filePath(QStringLiteral("autor%1/").arg(which)));
  TTotType totals = InitialRecordSetTotals();
  const TTourRecord tour = StandInTour(QStringLiteral("Karte"), totals);
  if (!WriteFile(Options.DatasFolder + QStringLiteral("Karten.dat"),
                 EncodeRecordSetHeader(totals) + QByteArray(120, '\0') + EncodeTourRecord(tour)) ||
      !WriteFile(Options.ProfileFolder + QStringLiteral("Karte.kvq"),
                 Deflated(ProfileText(SmallProfileLines(QStringLiteral("Karte"))))) ||
      !WriteFile(Options.MapPictureFolder + QStringLiteral("MKarte.jpg"), picture.bytes))
    return {};
  ExportHooks hooks;
  hooks.Signature = [](const QString& folder, bool) {
    return WriteFile(QDir(folder).filePath(QLatin1String(kSignatureFileName)),
                     "Anna\tanna@example.org\t01.03.2026\tAlpen\r\nKarten\r\n");
  };
  const ExportResult result = ExportRecordSet(QStringLiteral("Karten.dat"), true, false, hooks);
  return result.Outcome == ExportOutcome::Written ? result.ArchivePath : QString();
}

// A playlist of one tour with the picture as its snapshot, compiled by the program.
QString PlaylistWith(const UserPicture& picture, int which) {
  const QString source = Scratch().filePath(QStringLiteral("quelle%1/").arg(which));
  Options.PictureFolder = source + QStringLiteral("bilder/");
  const QString name = QStringLiteral("bild") + picture.suffix;
  if (!WriteFile(Options.PictureFolder + name, picture.bytes)) return {};
  const QString tour = source + QStringLiteral("tour.kvq");
  if (!WriteFile(tour, ProfileText(ProfileNamingSnapshots({name})))) return {};
  const QString list = Scratch().filePath(QStringLiteral("liste%1.hsp").arg(which));
  if (!CompilePlaylistFiles(list, QString(), QString(), {tour})) return {};
  return Scratch().filePath(QStringLiteral("liste%1.hcp").arg(which));
}

// Sixteen BMP headers of 9000 x 9000 points over junk that expands 95 times.
QString BmpHeadersOverJunk() {
  QByteArray chunk = NinetyFiveToOne();
  QByteArray header(54, '\0');
  const qint64 size = 54 + qint64(9000) * 9000 * 3;
  const auto put = [&header](int at, qint64 value, int bytes) {
    for (int i = 0; i < bytes; ++i) header[at + i] = char((value >> (8 * i)) & 0xFF);
  };
  header[0] = 'B';
  header[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, 9000, 4);
  put(22, 9000, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, size - 54, 4);
  chunk.replace(0, header.size(), header);
  const qint64 chunks = size / chunk.size();
  const RepeatedDeflate stream = DeflateRepeated(chunk, chunks, NinetyFiveToOne().left(size - chunks * chunk.size()));
  QList<QByteArray> names;
  QStringList snapshots;
  for (int i = 0; i < BenchSize(16, 2); ++i) {
    names << "B" + QByteArray::number(10 + i) + ".bmp";
    snapshots << QString::fromLatin1(names.last());
  }
  const QString path = Scratch().filePath(QStringLiteral("junk.hcp"));
  return WriteRepeatedMembersArchive(path, stream, names,
                                     {{"Manifest.txt", "HWP$100\r\n$Title: \r\n$Author: \r\nC:\\Touren\\junk.kvq\r\n"},
                                      {"junk.kvq", ProfileText(ProfileNamingSnapshots(snapshots))}})
             ? path
             : QString();
}

QString LargeTour() {
  const QString path = Scratch().filePath(QStringLiteral("gross.zip"));
  return WriteRepeatedMembersArchive(path, DeflateRepeated(NinetyFiveToOne(), BenchSize(250, 60)), {"Tour.gpx"})
             ? path
             : QString();
}

// The pictures of the zero-metadata cases: 250 of 16 MB, 20 in a brief run
// (still beyond what the pictures of such an archive may take together).
int ZeroMetadataPictures() { return BenchSize(250, 20); }
const RepeatedDeflate& ZeroMetadataStream() {
  static const RepeatedDeflate stream = DeflateRepeated(JpegWithMostZeroMetadata(), 1);
  return stream;
}

// A record set of as many tours as pictures (support/picture_record_sets.h).
QString RecordSetOf(const RepeatedDeflate& stream, int pictures, bool previews = false) {
  const QString path = Scratch().filePath(QStringLiteral("Fremd.zip"));
  return WritePictureRecordSet(path, stream, pictures, previews) ? path : QString();
}
QString RecordSetOfZeroMetadata() { return RecordSetOf(ZeroMetadataStream(), ZeroMetadataPictures()); }

// The manifest of the picture playlists: one tour naming every picture.
QStringList ZeroMetadataManifest() {
  return {QStringLiteral("HWP$100"), QStringLiteral("$Title: "), QStringLiteral("$Author: "),
          QStringLiteral("C:\\Touren\\nullen.kvq")};
}

// A compiled playlist of one tour with as many such pictures as its snapshots.
QString PlaylistOf(const RepeatedDeflate& stream, int pictures) {
  QList<QByteArray> names;
  QStringList snapshots;
  for (int i = 0; i < pictures; ++i) {
    names << "B" + QByteArray::number(100 + i) + ".jpg";
    snapshots << QString::fromLatin1(names.last());
  }
  const QString path = Scratch().filePath(QStringLiteral("nullen.hcp"));
  return WriteRepeatedMembersArchive(
             path, stream, names,
             {{"Manifest.txt", ZeroMetadataManifest().join(QStringLiteral("\r\n")).toLatin1() + "\r\n"},
              {"nullen.kvq", ProfileText(ProfileNamingSnapshots(snapshots))}})
             ? path
             : QString();
}
QString PlaylistOfZeroMetadata() { return PlaylistOf(ZeroMetadataStream(), ZeroMetadataPictures()); }

// A JPEG's start and then nothing but fill bytes (0xFF, which may stand
// before any marker) up to 256 MiB, the most a member may unpack to: its
// size declared as it is, within every limit of the archive. Packed in
// chunks of chunkBytes each flushed on its own: 1 MiB packs about 1,000:1,
// 512 bytes about 44:1.
RepeatedDeflate FillStream(qint64 chunkBytes) {
  const qint64 whole = BenchSize(256, 32) * qint64(1024 * 1024);
  const QByteArray chunk(chunkBytes, char(0xFF));
  const qint64 chunks = (whole - 2) / chunkBytes;
  return DeflateRepeatedAfter(QByteArray("\xFF\xD8", 2), chunk, chunks,
                              QByteArray(whole - 2 - chunks * chunkBytes, char(0xFF)));
}
const RepeatedDeflate& TightFill() {
  static const RepeatedDeflate stream = FillStream(1024 * 1024);
  return stream;
}
const RepeatedDeflate& LooseFill() {
  static const RepeatedDeflate stream = FillStream(512);
  return stream;
}
QString RecordSetOfFill() { return RecordSetOf(TightFill(), 1); }
QString RecordSetOfLooseFill() { return RecordSetOf(LooseFill(), 1); }
QString PlaylistOfFill() { return PlaylistOf(TightFill(), 1); }

// Within the pictures' limits: 16 pictures of almost 16 MiB zero metadata.
QString RecordSetOfSixteenZeroMetadata() { return RecordSetOf(ZeroMetadataStream(), 16); }

// Within the pictures' limits: 6,000 small JPEGs behind a segment of 40 kB
// of zeros, the map and the preview of 3,000 tours.
QString RecordSetOfManyPictures() {
  static const RepeatedDeflate stream = DeflateRepeated(SmallJpegBehindZeros(40000), 1);
  return RecordSetOf(stream, BenchSize(6000, 200), true);
}

// Within the pictures' limits: the same 6,000 JPEGs beside a set of one tour
// that names none of them: 6,003 files extracted, the pictures left in the
// unpacking folder for the clean-up.
QString RecordSetOfUnnamedPictures() {
  static const RepeatedDeflate stream = DeflateRepeated(SmallJpegBehindZeros(40000), 1);
  TTotType totals = InitialRecordSetTotals();
  const TTourRecord tour = StandInTour(QStringLiteral("T100"), totals);
  QList<QByteArray> names;
  for (int i = 0; i < BenchSize(6000, 200); ++i) names << "B" + QByteArray::number(1000 + i) + ".jpg";
  const QList<PlainMember> plain{
      {"Fremd.dat", EncodeRecordSetHeader(totals) + QByteArray(120, '\0') + EncodeTourRecord(tour)},
      {"T100.kvq", Deflated(ProfileText(SmallProfileLines(QStringLiteral("T100"))))},
      {kSignatureFileName, "Anna\tanna@example.org\t01.03.2026\tAlpen\r\n"}};
  const QString path = Scratch().filePath(QStringLiteral("Fremd.zip"));
  return WriteRepeatedMembersArchive(path, stream, names, plain) ? path : QString();
}

// Pictures of one piece of metadata repeated: 16 of restart markers just
// within the metadata a picture may carry (2 in a brief run), or one of a
// shape just beyond it.
QString RecordSetOfRestartMarkers() {
  static const RepeatedDeflate stream =
      DeflatedPicture(MetadataPictureOf(MetadataShape::JpegRestartMarkers, kPictureMetadataBytes - 20));
  return RecordSetOf(stream, BenchSize(16, 2));
}
QString RecordSetBeyondTheMetadata(MetadataShape shape) {
  return RecordSetOf(DeflatedPicture(MetadataPictureOf(shape, kPictureMetadataBytes, 1)), 1);
}
QString RecordSetOfRestartMarkersBeyond() { return RecordSetBeyondTheMetadata(MetadataShape::JpegRestartMarkers); }
QString RecordSetOfEmptyCommentsBeyond() { return RecordSetBeyondTheMetadata(MetadataShape::JpegEmptyComments); }
QString RecordSetOfGifCommentsBeyond() { return RecordSetBeyondTheMetadata(MetadataShape::GifEmptyComments); }
QString RecordSetOfPngTextBeyond() { return RecordSetBeyondTheMetadata(MetadataShape::PngEmptyText); }

// The drawn maps at full size, built once.
const QList<UserPicture>& FlatMaps() {
  static const QList<UserPicture> maps = FlatMapsAtFullSize();
  return maps;
}

// The user's pictures of the cases: those of UserPictures(), then the maps.
int UserCases() { return int(UserPictures().size() + FlatMaps().size()); }
const UserPicture& UserCase(int picture) {
  return picture < UserPictures().size() ? UserPictures()[picture] : FlatMaps()[picture - UserPictures().size()];
}

struct Figures {
  std::string name;
  bool genuine = true;
  qint64 archive = 0;
  double packSeconds = -1;  // writing the archive (export or compile)
  double ratio = 0;         // the picture's bytes against the archive's
  bool accepted = false;
  double seconds = 0;
  qint64 written = -1;
  qint64 peak = 0;
  int paints = -1;  // the page's progress bar painted during an import
  QString answer;
};
std::map<int, Figures> g_figures;

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// The hostile archives, after the user's pictures.
enum class Hostile {
  BmpHeadersOverJunk,
  LargeTour,
  ZeroMetadataImported,
  ZeroMetadataSignature,
  ZeroMetadataExportCheck,
  ZeroMetadataPlaylist,
  ZeroMetadataCompileCheck,
  FillImported,
  FillSignature,
  FillExportCheck,
  FillPlaylist,
  LooseFillImported,
  SixteenZeroMetadataImported,
  ManyPicturesImported,
  UnnamedPicturesImported,
  RestartMarkersImported,
  RestartMarkersExportCheck,
  RestartMarkersBeyondImported,
  EmptyCommentsBeyondImported,
  GifCommentsBeyondImported,
  PngTextBeyondImported,
  Count,
};

bool ZeroMetadataCase(Hostile hostile) {
  return hostile >= Hostile::ZeroMetadataImported && hostile <= Hostile::ZeroMetadataCompileCheck;
}
bool FillCase(Hostile hostile) { return hostile >= Hostile::FillImported && hostile <= Hostile::LooseFillImported; }
// One picture just beyond the metadata a picture may carry.
bool BeyondMetadataCase(Hostile hostile) {
  return hostile >= Hostile::RestartMarkersBeyondImported && hostile <= Hostile::PngTextBeyondImported;
}
// Archives within the pictures' limits, taken by design.
bool WithinLimits(Hostile hostile) {
  return hostile == Hostile::SixteenZeroMetadataImported || hostile == Hostile::ManyPicturesImported ||
         hostile == Hostile::UnnamedPicturesImported || hostile == Hostile::RestartMarkersImported ||
         hostile == Hostile::RestartMarkersExportCheck;
}
// Record sets imported through the import page.
bool ImportedCase(Hostile hostile) {
  return hostile == Hostile::ZeroMetadataImported || hostile == Hostile::FillImported ||
         hostile == Hostile::LooseFillImported || hostile == Hostile::SixteenZeroMetadataImported ||
         hostile == Hostile::ManyPicturesImported || hostile == Hostile::UnnamedPicturesImported ||
         hostile == Hostile::RestartMarkersImported || BeyondMetadataCase(hostile);
}

// What the refusal of the zero-metadata archives names: the pictures
// together, from the directory alone.
const QString kPicturesTotalRefusal = QStringLiteral("sind die Bilder des Archivs entpackt zu groß");

void BM_PictureArchive(benchmark::State& state) {
  const int which = int(state.range(0));
  const int pictures = UserCases();
  const Hostile hostile = Hostile(which < 2 * pictures ? -1 : which - 2 * pictures);
  Figures figures;
  QString archive;
  SilentDialogs dialogs;
  SetDialogService(&dialogs);
  const bool taken = which < 2 * pictures || WithinLimits(hostile);
  if (which < 2 * pictures) {
    const UserPicture& picture = UserCase(which / 2);
    figures.name = std::string(which % 2 == 0 ? "record set: " : "playlist:   ") + picture.what;
    const auto start = std::chrono::steady_clock::now();
    archive = which % 2 == 0 ? RecordSetWith(picture, which) : PlaylistWith(picture, which);
    figures.packSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!archive.isEmpty()) figures.ratio = double(picture.bytes.size()) / double(QFileInfo(archive).size());
  } else {
    figures.genuine = false;
    // Each hostile case: what it is and how its archive is built.
    const struct {
      const char* what;
      QString (*build)();
    } cases[] = {
        {"playlist: 16 BMP headers 9000x9000 over junk", BmpHeadersOverJunk},
        {"archive viewer: a tour of 262 MB in 2.8 MB", LargeTour},
        {"record set, imported: ", RecordSetOfZeroMetadata},
        {"record set, signature viewed: ", RecordSetOfZeroMetadata},
        {"record set, export's check: ", RecordSetOfZeroMetadata},
        {"playlist, read: ", PlaylistOfZeroMetadata},
        {"playlist, compile's check: ", PlaylistOfZeroMetadata},
        {"record set, imported: JPEG start and 256 MiB fill (1000:1)", RecordSetOfFill},
        {"record set, signature viewed: JPEG start and 256 MiB fill", RecordSetOfFill},
        {"record set, export's check: JPEG start and 256 MiB fill", RecordSetOfFill},
        {"playlist, read: JPEG start and 256 MiB fill", PlaylistOfFill},
        {"record set, imported: JPEG start and 256 MiB fill (44:1)", RecordSetOfLooseFill},
        {"record set, imported: 16 JPEGs of 16 MB zero metadata", RecordSetOfSixteenZeroMetadata},
        {"record set, imported: 6000 JPEGs of 40 kB zero metadata", RecordSetOfManyPictures},
        {"record set, imported: 6000 JPEGs its one tour does not name", RecordSetOfUnnamedPictures},
        {"record set, imported: 16 JPEGs of 16 MiB - 20 restart markers", RecordSetOfRestartMarkers},
        {"record set, export's check: 16 JPEGs of 16 MiB - 20 restart markers", RecordSetOfRestartMarkers},
        {"record set, imported: JPEG of restart markers just beyond 16 MiB", RecordSetOfRestartMarkersBeyond},
        {"record set, imported: JPEG of empty COM segments just beyond 16 MiB", RecordSetOfEmptyCommentsBeyond},
        {"record set, imported: GIF of empty comment extensions just beyond 16 MiB", RecordSetOfGifCommentsBeyond},
        {"record set, imported: PNG of empty tEXt chunks just beyond 16 MiB", RecordSetOfPngTextBeyond},
    };
    static_assert(sizeof cases / sizeof cases[0] == size_t(Hostile::Count));
    figures.name = cases[int(hostile)].what;
    if (ZeroMetadataCase(hostile))
      figures.name += std::to_string(ZeroMetadataPictures()) + " JPEGs of 16 MB zero metadata";
    archive = cases[int(hostile)].build();
  }
  if (archive.isEmpty()) {
    SetDialogService(nullptr);
    state.SkipWithError(("the archive could not be written: " + dialogs.last.simplified()).toUtf8().constData());
    return;
  }
  figures.archive = QFileInfo(archive).size();
  for (auto _ : state) {
    const QString base = Scratch().filePath(QStringLiteral("user%1/").arg(which));
    UseUserFolders(base);
    ResetPeakResident();
    const qint64 resident = ResidentBytes(false);
    const qint64 writtenBefore = WrittenBytes();
    const auto start = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> nextDialog;
    if ((which < 2 * pictures && which % 2 == 0) || ImportedCase(hostile)) {
      // "Importieren" on the import page, its open dialog choosing the
      // archive, with the window on the screen (its repaints are part of the
      // wait).
      TFormTourenDaten window;
      auto* page = dynamic_cast<TImportExportPage*>(window.Page(TourDbPage::IMEX));
      if (page) window.ShowPage(TourDbPage::IMEX);
      window.show();
      QCoreApplication::processEvents();
      std::optional<PaintCounter> painted;
      if (page) painted.emplace(page->ProgressBar2);
      dialogs.open = archive;
      const ImportResult result = page ? page->BImImportClick() : ImportResult();
      if (painted) figures.paints = painted->paints;
      // The box was answered at once; the user's path ends when the window
      // takes the next command: "Importieren" again, up to its open dialog
      // (cancelled).
      dialogs.open.clear();
      if (page) page->BImImportClick();
      nextDialog = dialogs.openedAt;
      figures.peak = ResidentBytes(true) - resident;
      figures.accepted = result.Imported;
      if (figures.accepted && which < 2 * pictures)
        figures.accepted = FileBytes(OnlyFileIn(Options.MapPictureFolder)) == UserCase(which / 2).bytes;
      figures.answer = dialogs.last;
    } else if (which < 2 * pictures || hostile == Hostile::BmpHeadersOverJunk ||
               hostile == Hostile::ZeroMetadataPlaylist || hostile == Hostile::FillPlaylist) {
      Playlist list;
      QString error;
      figures.accepted = ReadPlaylist(archive, list, &error);
      figures.peak = ResidentBytes(true) - resident;
      if (figures.accepted && which < 2 * pictures)
        figures.accepted = FileBytes(list.UnpackFolder + QStringLiteral("/bild") + UserCase(which / 2).suffix) ==
                           UserCase(which / 2).bytes;
      figures.answer = error;
    } else if (hostile == Hostile::ZeroMetadataSignature || hostile == Hostile::FillSignature) {
      figures.accepted = ViewArchiveSignature(archive) == SignatureView::Shown;
      figures.peak = ResidentBytes(true) - resident;
      figures.answer = dialogs.last;
    } else if (hostile == Hostile::ZeroMetadataExportCheck || hostile == Hostile::FillExportCheck ||
               hostile == Hostile::RestartMarkersExportCheck) {
      // What the export hands its finished archive to before it replaces
      // the old one.
      figures.answer = RecordSetArchiveImportRefusal(archive);
      figures.peak = ResidentBytes(true) - resident;
      figures.accepted = figures.answer.isEmpty();
    } else if (hostile == Hostile::ZeroMetadataCompileCheck) {
      figures.answer = PlaylistArchiveRefusal(archive, ZeroMetadataManifest());
      figures.peak = ResidentBytes(true) - resident;
      figures.accepted = figures.answer.isEmpty();
    } else {
      TFormArchiv::SetShowHook([](TFormArchiv& viewer) { viewer.FlatButton2->click(); });
      figures.accepted = RunArchiveViewer(archive) == TFormArchiv::ResultLoaded;
      figures.peak = ResidentBytes(true) - resident;
      TFormArchiv::SetShowHook({});
      figures.answer = dialogs.last;
    }
    figures.seconds =
        std::chrono::duration<double>(nextDialog.value_or(std::chrono::steady_clock::now()) - start).count();
    // A clean-up still running off the main thread ends before the next
    // case's figures.
    WaitForFolderRemovals();
    figures.written = writtenBefore < 0 ? -1 : WrittenBytes() - writtenBefore;
    state.SetIterationTime(figures.seconds);
    QDir(base).removeRecursively();
  }
  SetDialogService(nullptr);
  QFile::remove(archive);
  g_figures[which] = figures;
  state.counters["archive_MB"] = double(figures.archive) / 1e6;
  state.counters["written_MB"] = double(figures.written) / 1e6;
  state.counters["accepted"] = figures.accepted ? 1 : 0;
  if (figures.accepted != taken)
    state.SkipWithError(taken ? "an archive within the limits was refused" : "a hostile archive was taken");
  else if (ZeroMetadataCase(hostile) && !figures.answer.contains(kPicturesTotalRefusal))
    state.SkipWithError("the pictures' declared total did not refuse the archive");
  // Refused from its directory: nothing of the archive is unpacked.
  else if ((ZeroMetadataCase(hostile) || FillCase(hostile) || BeyondMetadataCase(hostile)) &&
           figures.written > 1024 * 1024)
    state.SkipWithError("the refused archive wrote more than 1 MB");
}

}  // namespace

// A record set and a playlist for each of the seven user pictures and the
// four drawn maps, then the hostile archives.
constexpr int kCases = 2 * (7 + 4) + int(Hostile::Count);
BENCHMARK(BM_PictureArchive)->DenseRange(0, kCases - 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  AllocateRecordingModel();
  *RecordSetTotals = InitialRecordSetTotals();
  const int result = RunWidgetBenchmarks(argc, argv);
  std::printf("%-75s %9s %7s %8s %-9s %9s %11s %9s %7s  %s\n", "case", "size MB", "ratio", "pack s", "answer",
              "seconds", "written MB", "peak+ MB", "paints", "message");
  for (const auto& [which, f] : g_figures)
    std::printf("%-75s %9.1f %7.1f %8.2f %-9s %9.2f %11.1f %9.1f %7d  %s\n", f.name.c_str(), double(f.archive) / 1e6,
                f.ratio, f.packSeconds, f.accepted ? "accepted" : "refused", f.seconds, double(f.written) / 1e6,
                double(f.peak) / 1e6, f.paints, f.answer.simplified().left(150).toUtf8().constData());
  return result;
}
