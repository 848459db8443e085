// Imports of large files through the import dispatcher, from the file on
// disk to the reader's answer: a KML file of nothing but line breaks, a
// column text of far more rows than samples, a GPX track, and a PCX5 track
// of long lines (fewer lines than the line limit, so that the whole file is
// read), each of 1, 10, 47 (just below the text limit) and 100 MB; and the
// XML kinds written one tag a line: a GPX track, a TCX activity, a plain KML
// track and a KMZ archive whose KML member unpacks to that size (1, 10 and
// 47 MB), each written at the start of the run into a temporary folder.
// The shapes that cost memory beyond their size: a GPX of nothing but tiny
// tracks without names (10 MB, about 200,000 tracks, and 47 MB, about
// 950,000) and a GPX whose body is one 47 MB line without ">". A GPX of
// 1 and 45 MB on one line, without and with a CDATA section that is never
// closed (its tags broken all the same, its first 55,000 points read): the
// broken section costs neither time nor memory beyond the other; and with a
// note cut short in every point before one closed section at the end (each
// start is none, the one end is not searched for anew from each of them).
// A GPX track whose name takes 40 MB: listed for the track chooser and read.
// The counter readers (CM, TRP, record table, Fugawi without GPS) on 54,000
// samples each, with the import's rules on the counter and without them.
// Figures: time per MB read from the file's size (bytes_per_second) and the
// peak resident memory the import added (peak_MB; Linux only).
#include "formats/track_chooser_window.h"
#include "mainwindow/import/import_dispatcher.h"
#include "model/import_limits.h"
#include "model/import_rules.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/recording_model.h"
#include "platform/dialog_service.h"
#include "platform/zip_archive.h"
#include "process_memory.h"
#include "widget_bench_main.h"

#include "brief_run.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

namespace {

class SilentDialogs : public DialogService {
 public:
  void showMessage(DialogKind, const QString&, const QString&) override {}
  DialogAnswer ask(DialogKind, const QString&, const QString&, DialogButtons) override { return DialogAnswer::No; }
  bool inputText(const QString&, const QString&, QString&) override { return false; }
  QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
};

class QuietHost : public ImportHost {
 public:
  bool ChangeAbfrage() override { return true; }
  void AfterProfileLoaded(const QString&, bool) override {}
};

QTemporaryDir& Folder() {
  static QTemporaryDir folder;
  return folder;
}

// The GPX body: one point a second, as a device writes it, a line each or
// all on one line.
QByteArray GpxPoints(int count, int first, const char* lineEnd = "\r\n") {
  QByteArray text;
  char line[200];
  for (int i = first; i < first + count; ++i) {
    const int clock = 6 * 3600 + i % 60000;
    const int length = std::snprintf(line, sizeof line,
                                     "<trkpt lat=\"%.6f\" lon=\"%.6f\"><ele>%.1f</ele>"
                                     "<time>2024-05-07T%02d:%02d:%02dZ</time></trkpt>%s",
                                     48.0 + (i % 2000) * 0.00005, 11.0 + (i % 3000) * 0.00004, 500.0 + (i % 800) * 0.25,
                                     clock / 3600, clock / 60 % 60, clock % 60, lineEnd);
    text.append(line, length);
  }
  return text;
}

// One point of each XML kind, one tag a line.
QByteArray XmlPoint(int kind, int i) {
  char line[600];
  const int clock = 6 * 3600 + i % 60000;
  const double latitude = 48.0 + (i % 2000) * 0.00005;
  const double longitude = 11.0 + (i % 3000) * 0.00004;
  const double altitude = 500.0 + (i % 800) * 0.25;
  int length = 0;
  if (kind == 4) {
    length = std::snprintf(line, sizeof line,
                           "      <trkpt lat=\"%.6f\" lon=\"%.6f\">\r\n        <ele>%.1f</ele>\r\n"
                           "        <time>2024-05-07T%02d:%02d:%02dZ</time>\r\n        <extensions>\r\n"
                           "          <gpxtpx:TrackPointExtension>\r\n            <gpxtpx:hr>%d</gpxtpx:hr>\r\n"
                           "          </gpxtpx:TrackPointExtension>\r\n        </extensions>\r\n      </trkpt>\r\n",
                           latitude, longitude, altitude, clock / 3600, clock / 60 % 60, clock % 60, 120 + i % 40);
  } else if (kind == 5) {
    length =
        std::snprintf(line, sizeof line,
                      "          <Trackpoint>\r\n            <Time>2024-05-07T%02d:%02d:%02dZ</Time>\r\n"
                      "            <Position>\r\n              <LatitudeDegrees>%.6f</LatitudeDegrees>\r\n"
                      "              <LongitudeDegrees>%.6f</LongitudeDegrees>\r\n            </Position>\r\n"
                      "            <AltitudeMeters>%.1f</AltitudeMeters>\r\n"
                      "            <DistanceMeters>%.1f</DistanceMeters>\r\n            <HeartRateBpm>\r\n"
                      "              <Value>%d</Value>\r\n            </HeartRateBpm>\r\n"
                      "          </Trackpoint>\r\n",
                      clock / 3600, clock / 60 % 60, clock % 60, latitude, longitude, altitude, i * 4.0, 120 + i % 40);
  } else {
    length = std::snprintf(line, sizeof line, "          %.6f,%.6f,%.1f\r\n", longitude, latitude, altitude);
  }
  return QByteArray(line, length);
}

// An XML document of the kind (4 GPX, 5 TCX, 6 and 7 KML) of about the
// size, written through write.
template <class Write>
void WriteXmlDocument(int kind, qint64 size, Write write) {
  static const char* heads[] = {
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"1.1\" "
      "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\r\n  <trk>\r\n"
      "    <name>Runde</name>\r\n    <trkseg>\r\n",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TrainingCenterDatabase>\r\n  <Activities>\r\n"
      "    <Activity Sport=\"Biking\">\r\n      <Id>2024-05-07T06:00:00Z</Id>\r\n"
      "      <Lap StartTime=\"2024-05-07T06:00:00Z\">\r\n        <Track>\r\n",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml>\r\n  <Document>\r\n    <name>Runde</name>\r\n"
      "    <Placemark>\r\n      <LineString>\r\n        <coordinates>\r\n"};
  static const char* tails[] = {"    </trkseg>\r\n  </trk>\r\n</gpx>\r\n",
                                "        </Track>\r\n      </Lap>\r\n    </Activity>\r\n  </Activities>\r\n"
                                "</TrainingCenterDatabase>\r\n",
                                "        </coordinates>\r\n      </LineString>\r\n    </Placemark>\r\n"
                                "  </Document>\r\n</kml>\r\n"};
  const int form = kind == 7 ? 2 : kind - 4;
  const QByteArray tail(tails[form]);
  qint64 written = write(QByteArray(heads[form]));
  QByteArray piece;
  for (int i = 0; written + piece.size() + tail.size() < size; ++i) {
    piece += XmlPoint(kind == 7 ? 6 : kind, i);
    if (piece.size() >= (1 << 16)) {
      written += write(piece);
      piece.clear();
    }
  }
  written += write(piece);
  write(tail);
}

// Writes the input of the given kind and size once per run; its path.
QString Input(int kind, qint64 megabytes) {
  static const char* names[] = {"breaks.kml", "rows.txt",     "track.gpx",  "long.trk",    "tags.gpx",
                                "tags.tcx",   "track.kml",    "member.kmz", "tracks.gpx",  "line.gpx",
                                "flat.gpx",   "unclosed.gpx", "notes.gpx",  "longname.gpx"};
  const QString path = Folder().filePath(QStringLiteral("%1-%2").arg(megabytes).arg(QLatin1String(names[kind])));
  if (QFile::exists(path)) return path;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  const qint64 size = megabytes << 20;
  qint64 written = 0;
  if (kind >= 4 && kind <= 6) {
    WriteXmlDocument(kind, size, [&file](const QByteArray& bytes) { return file.write(bytes); });
    return path;
  }
  if (kind == 7) {
    // The member just below the size, packed: the archive is small.
    QByteArray member;
    WriteXmlDocument(kind, size - 1024, [&member](const QByteArray& bytes) {
      member += bytes;
      return bytes.size();
    });
    file.close();
    QFile::remove(path);
    if (!CreateZipArchive(path, {ZipSource{QStringLiteral("doc.kml"), QString(), member}}, 9)) return {};
    return path;
  }
  if (kind == 8) {
    // 53 bytes a track: one point each, no name.
    written += file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"1.1\">\r\n");
    const QByteArray piece = QByteArray("<trk><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg></trk>\n").repeated(1 << 10);
    while (written + piece.size() < size) written += file.write(piece);
    file.write("</gpx>\r\n");
    return path;
  }
  if (kind == 9) {
    written += file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<gpx version=\"1.1\">\r\n<trk");
    const QByteArray piece(1 << 16, 'a');
    while (written + piece.size() < size) written += file.write(piece);
    return path;
  }
  if (kind == 13) {
    // A track whose name fills the file but for a few points.
    written += file.write("<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\">\r\n<trk>\r\n<name>");
    const QByteArray points = "</name>\r\n<trkseg>\r\n" + GpxPoints(50, 0) + "</trkseg>\r\n</trk>\r\n</gpx>\r\n";
    const QByteArray piece(1 << 16, 'N');
    while (written + piece.size() + points.size() < size) written += file.write(piece);
    file.write(points);
    return path;
  }
  if (kind == 10 || kind == 11 || kind == 12) {
    written += file.write(
        "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><name>Runde</name>" +
        QByteArray(kind == 11 ? "<desc><![CDATA[<p>Aufgezeichnet mit der App</p>" : "<desc>Aufgezeichnet</desc>") +
        "<trkseg>");
    for (int first = 0; written < size; first += 1000) {
      QByteArray points = GpxPoints(1000, first, "");
      if (kind == 12) points.replace("</trkpt>", "<cmt><![CDATA[Notiz</cmt></trkpt>");
      written += file.write(points);
    }
    file.write(kind == 12 ? "</trkseg><cmt><![CDATA[ok]]></cmt></trk></gpx>" : "</trkseg></trk></gpx>");
    return path;
  }
  if (kind == 0) {
    const QByteArray piece = QByteArray("\r\n").repeated(1 << 15);
    while (written < size) written += file.write(piece);
  } else if (kind == 1) {
    written += file.write("Strecke km\tZeit\r\n");
    const QByteArray piece = QByteArray("1,5\t00:00:01\r\n").repeated(1 << 12);
    while (written < size) written += file.write(piece);
  } else if (kind == 3) {
    written += file.write(
        "H  SOFTWARE NAME & VERSION\r\nI  PCX5 2.09\r\n\r\nH  R DATUM\r\nM  G WGS 84\r\n\r\n"
        "H  COORDINATE SYSTEM\r\nU  LAT LON DM\r\n\r\nH  LATITUDE    LONGITUDE    DATE      TIME     ALT  ;track\r\n");
    char line[128];
    const QByteArray padding(900, ' ');
    for (int i = 0; written < size; ++i) {
      const int clock = i % 86400;
      const int length = std::snprintf(line, sizeof line, "T  N48%08.5f E011%08.5f 01-MAY-05 %02d:%02d:%02d %d",
                                       10.0 + (i % 2000) * 0.003, 10.0 + (i % 3000) * 0.003, clock / 3600,
                                       clock / 60 % 60, clock % 60, 500 + i % 800);
      written += file.write(line, length);
      written += file.write(padding);
      written += file.write("\r\n");
    }
  } else {
    written += file.write("<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\"><trk><name>Runde</name><trkseg>\r\n");
    for (int first = 0; written < size; first += 1000) written += file.write(GpxPoints(1000, first));
    file.write("</trkseg></trk></gpx>\r\n");
  }
  return path;
}

// What the import must answer for each input: a recording, or a refusal by
// a limit or for holding none.
bool ShouldLoad(int kind, qint64 megabytes) {
  if ((megabytes << 20) > kImportTextLimit) return false;  // beyond what any import reads
  switch (kind) {
    case 0:  // line breaks alone
    case 1:  // more rows than a recording holds samples
    case 9:  // one line without ">"
      return false;
    case 6:  // one coordinate a line: beyond 1 MB more than a recording holds
    case 7:
      return megabytes <= 1;
    case 8:  // beyond 2 MB more tracks than a recording holds samples
      return megabytes <= 2;
    default:  // tracks of points, the first 55,000 of them taken
      return true;
  }
}

void BM_ImportLargeFile(benchmark::State& state) {
  const int kind = int(state.range(0));
  const qint64 megabytes = state.range(1);
  const QString file = Input(kind, megabytes);
  if (file.isEmpty()) {
    state.SkipWithError("the input could not be written");
    return;
  }
  AllocateRecordingModel();
  SilentDialogs dialogs;
  SetDialogService(&dialogs);
  SetTrackChooserHook([](TFormGPSRo& form) { form.findChild<QPushButton*>(QStringLiteral("FlatButton1"))->click(); });
  Options.ProfileFolder = Folder().path() + QLatin1Char('/');
  Options.BaseFolder = Options.ProfileFolder;
  QuietHost host;
  qint64 peak = 0;
  bool loaded = false;
  for (auto _ : state) {
    state.PauseTiming();
    MakeFree();
    const bool measured = ResetPeak();
    const qint64 before = Resident(false);
    state.ResumeTiming();
    ImportDispatcher dispatcher(host);
    Options.ProfilePath = file;
    loaded = dispatcher.Import(false, true, false, false, false, QString());
    state.PauseTiming();
    if (measured) peak = std::max(peak, Resident(true) - before);
    if (loaded != ShouldLoad(kind, megabytes)) {
      state.SkipWithError(loaded ? "the import took a file it must refuse" : "the import refused a file it must take");
      break;
    }
    state.ResumeTiming();
  }
  SetTrackChooserHook(nullptr);
  SetDialogService(nullptr);
  state.SetBytesProcessed(state.iterations() * (megabytes << 20));
  state.counters["peak_MB"] = double(peak) / (1 << 20);
  // 1 where the file was taken, 0 where a limit refused it.
  state.counters["loaded"] = loaded ? 1 : 0;
}
BENCHMARK(BM_ImportLargeFile)
    ->ArgNames({"kind", "MB"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 10, 47, 100}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchRuns(3));
// The XML kinds one tag a line: 4 GPX, 5 TCX, 6 plain KML, 7 KMZ member.
BENCHMARK(BM_ImportLargeFile)
    ->ArgNames({"kind", "MB"})
    ->ArgsProduct({{4, 5, 6, 7}, {1, 10, 47}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchRuns(3));
// 8: tiny nameless GPX tracks (2 MB: about 40,000, as many as a recording
// takes; 10 MB: about 200,000; 47 MB: about 950,000), 9: one 47 MB line
// without ">".
BENCHMARK(BM_ImportLargeFile)
    ->ArgNames({"kind", "MB"})
    ->Args({8, 2})
    ->Args({8, 10})
    ->Args({8, 47})
    ->Args({9, 47})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchRuns(2));
// One line of 1 and 45 MB: 10 a GPX track, 11 the same with a CDATA
// section never closed before its points, 12 with a note cut short in every
// point and one closed section after them.
BENCHMARK(BM_ImportLargeFile)
    ->ArgNames({"kind", "MB"})
    ->ArgsProduct({{10, 11, 12}, {1, 45}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchRuns(3));
// 13: a GPX track whose name takes 40 MB, then 50 points: the track chooser
// shows the name, and the points are read.
BENCHMARK(BM_ImportLargeFile)
    ->ArgNames({"kind", "MB"})
    ->Args({13, 40})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchRuns(2));

// A ride of 54,000 samples of a device's distance counter (18 km/h), as a
// counter reader looks ahead for glitches: 0 a CM text, 1 a TRP file, 2 a
// record table, 3 a Fugawi export without GPS.
QString CounterInput(int kind) {
  static const char* names[] = {"tour.txt", "tour.trp", "tabelle.txt", "fugawi.txt"};
  const QString path = Folder().filePath(QStringLiteral("counter-%1").arg(QLatin1String(names[kind])));
  if (QFile::exists(path)) return path;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  constexpr int kSamples = 54000;
  char line[200];
  if (kind == 0)
    file.write("CMFile\t1.0\r\nTour 3\r\nCM 8.x\t3\t02.05.2010\t10:00:00\t0\t0\t0\t0\t0\t0\r\nSek\tZeit\r\n\r\n");
  if (kind == 2) file.write("Satz\tPuls\tGeschw.\tx\tStrecke\tTemp\tHoehe\tx\tZeit\tDatum\tx\tx\r\n");
  if (kind == 3) file.write("# Felder: Hoehe,Datum,Zeit,Speed,Distanz\r\n");
  for (int i = 0; i < kSamples; ++i) {
    const int clock = 10 * 3600 + (kind == 0 ? 20 * i : i) % 50000;
    const double km = (kind == 0 ? 0.1 : 0.005) * i;
    int length = 0;
    if (kind == 0) {
      length = std::snprintf(line, sizeof line, "%d\t%d\t%.1f\t1800\t130\t420\t0\t85\t16\r\n", 20 * i, clock, km * 100);
    } else if (kind == 1) {
      length = std::snprintf(line, sizeof line, "%d,%s,%02d:%02d:%02d,420,0,185,%.0f,85,130\r\n", i == 0 ? 0 : 1,
                             i == 0 ? "02.05.2010" : "", clock / 3600, clock / 60 % 60, clock % 60, km * 100);
    } else if (kind == 2) {
      length = std::snprintf(line, sizeof line, "4\t130\t18,0\t\t%.0f\t185\t420\t\t%02d:%02d:%02d\t%s\t\t\r\n",
                             km * 100, clock / 3600, clock / 60 % 60, clock % 60, i == 0 ? "02.05.2010" : "");
    } else {
      length = std::snprintf(line, sizeof line, "420,20100502,%02d%02d%02d,18.0,%.1f\r\n", clock / 3600,
                             clock / 60 % 60, clock % 60, km * 1000);
    }
    file.write(line, length);
  }
  return path;
}

// The import of a counter reader's file of 54,000 samples: the look-ahead
// that tells glitches from steps reads each line once. With rules 0 the
// import's rules on the counter's samples are off (model/import_rules.h):
// the reader alone, against which tools/bench_rules_cost.sh reads what the
// rules cost in instructions.
void BM_ImportCounterFile(benchmark::State& state) {
  const QString file = CounterInput(int(state.range(0)));
  if (file.isEmpty()) {
    state.SkipWithError("the input could not be written");
    return;
  }
  ImportCounterRulesOn = state.range(1) != 0;
  AllocateRecordingModel();
  SilentDialogs dialogs;
  SetDialogService(&dialogs);
  Options.ProfileFolder = Folder().path() + QLatin1Char('/');
  Options.BaseFolder = Options.ProfileFolder;
  QuietHost host;
  for (auto _ : state) {
    state.PauseTiming();
    MakeFree();
    state.ResumeTiming();
    ImportDispatcher dispatcher(host);
    Options.ProfilePath = file;
    if (!dispatcher.Import(false, true, false, false, false, QString())) {
      state.SkipWithError("the import refused the file");
      break;
    }
  }
  ImportCounterRulesOn = true;
  SetDialogService(nullptr);
}
BENCHMARK(BM_ImportCounterFile)
    ->ArgNames({"kind", "rules"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchRuns(5));

}  // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
