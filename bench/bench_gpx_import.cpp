// Timing of the GPX import of a full-size track (55,000 points with
// elevation, time and the Garmin track-point extension), from the file's
// bytes to the built recording: decoding, breaking at "><", the track listing,
// the track chooser (answered at once), the reader and the finisher. The
// yardstick is one QXmlStreamReader pass over the same bytes that keeps
// latitude, longitude, elevation, heart rate and the time text per point.
// Figure: the ratio of the two medians.
#include "formats/gpx_reader.h"
#include "formats/track_chooser_window.h"
#include "model/make_free.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "platform/dialog_service.h"
#include "widget_bench_main.h"

#include "brief_run.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QXmlStreamReader>

#include <array>
#include <cstdio>

namespace {

// The track fills a recording to its limit, so a complete import must end with LastSample at
// Points - 1; both benchmarks use that index to tell a full pass from a short one.
constexpr int Points = MaxSamples;

// A GPX 1.1 file as a device writes it: one track, one point per second.
QByteArray FullTrackBytes() {
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\r\n"
      " <trk>\r\n  <name>Lange Runde</name>\r\n  <trkseg>\r\n";
  // An estimate of the bytes per point, which saves most of the regrowing while the points are
  // appended.
  text.reserve(Points * 330);
  char line[400];
  for (int i = 0; i < Points; ++i) {
    // One second per point from 06:30:00: the last index, 54,999, gives 78,399 s, which is
    // 21:46:39. The ride stays within one day, so the date in the format can be fixed.
    const int clock = 6 * 3600 + 30 * 60 + i;
    // Latitude jumps back every 2000 points and longitude every 3000, so the pair would repeat
    // after 6000; the small drift moves each round on, to 48.006 at point 6000. Seven decimals
    // keep that drift visible in the text.
    const double latitude = 48.0 + (i % 2000) * 0.00005 + i * 0.000001;
    const double longitude = 11.0 + (i % 3000) * 0.00004;
    const double elevation = 500.0 + (i % 800) * 0.25;
    // The length that snprintf returns is what append copies below, so a point must fit into the
    // buffer: it takes about 340 of the 400 bytes. A longer format needs a larger buffer.
    const int length = std::snprintf(line, sizeof line,
                                     "   <trkpt lat=\"%.7f\" lon=\"%.7f\">\r\n"
                                     "    <ele>%.1f</ele>\r\n"
                                     "    <time>2024-05-07T%02d:%02d:%02dZ</time>\r\n"
                                     "    <extensions>\r\n"
                                     "     <gpxtpx:TrackPointExtension>\r\n"
                                     "      <gpxtpx:atemp>%.1f</gpxtpx:atemp>\r\n"
                                     "      <gpxtpx:hr>%d</gpxtpx:hr>\r\n"
                                     "      <gpxtpx:cad>%d</gpxtpx:cad>\r\n"
                                     "     </gpxtpx:TrackPointExtension>\r\n"
                                     "    </extensions>\r\n"
                                     "   </trkpt>\r\n",
                                     latitude, longitude, elevation, clock / 3600, clock / 60 % 60, clock % 60,
                                     15.0 + (i % 100) * 0.1, 100 + (i * 7) % 80, 60 + i % 40);
    text.append(line, length);
  }
  text += "  </trkseg>\r\n </trk>\r\n</gpx>\r\n";
  return text;
}

// Built on the first call and then shared, so both benchmarks read identical bytes. Each fetches
// it before its loop, which keeps the building out of the times.
const QByteArray& TrackBytes() {
  static const QByteArray bytes = FullTrackBytes();
  return bytes;
}

// Questions and messages are answered silently.
class SilentDialogs : public DialogService {
 public:
  void showMessage(DialogKind, const QString&, const QString&) override {}
  // Returning at once matters here: a real modal dialog would wait for a user and stall the run.
  DialogAnswer ask(DialogKind, const QString&, const QString&, DialogButtons) override { return DialogAnswer::No; }
  bool inputText(const QString&, const QString&, QString&) override { return false; }
  QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
};

void BM_GpxImportFromBytes(benchmark::State& state) {
  AllocateRecordingModel();
  SilentDialogs dialogs;
  SetDialogService(&dialogs);
  // The click happens while the import runs, so the chooser's own work counts in the time. The
  // form must hold a push button of this name, as the result of findChild is used directly.
  SetTrackChooserHook([](TFormGPSRo& form) { form.findChild<QPushButton*>(QStringLiteral("FlatButton1"))->click(); });
  const QByteArray& bytes = TrackBytes();
  for (auto _ : state) {
    // Clearing the former recording is kept out of the measured time.
    state.PauseTiming();
    MakeFree();
    state.ResumeTiming();
    const GpxImportResult result = ImportGpxBytes(bytes, QStringLiteral("lange_runde.gpx"), true);
    benchmark::DoNotOptimize(result);
    // Success alone is not enough: the last index must match too, so that an import that dropped
    // points does not pass as a fast one.
    if (!result.Loaded || LastSample != Points - 1) state.SkipWithError("the track was not imported");
  }
  SetTrackChooserHook(nullptr);
  // The service is a local object, so its pointer is withdrawn before the function returns.
  SetDialogService(nullptr);
  state.SetItemsProcessed(state.iterations() * Points);
}
// Repetitions make the library report a median, which the comparison with the baseline needs.
BENCHMARK(BM_GpxImportFromBytes)->Unit(benchmark::kMillisecond)->Repetitions(BenchRuns(7));

struct BaselineArrays {
  std::array<double, SampleArraySize> Latitude{}, Longitude{}, Elevation{};
  std::array<int, SampleArraySize> HeartRate{};
  std::array<QString, SampleArraySize> Time;
};

void BM_XmlStreamBaseline(benchmark::State& state) {
  // Static because three doubles, an int and a string per sample add up to megabytes, too much for
  // a stack frame.
  static BaselineArrays arrays;
  const QByteArray& bytes = TrackBytes();
  for (auto _ : state) {
    QXmlStreamReader xml(bytes);
    // Stays -1 until the first trkpt, and the i >= 0 tests below keep an earlier element from
    // writing in front of the arrays.
    int i = -1;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      // This is the local name without its prefix, so gpxtpx:hr matches "hr". The view is compared
      // before readElementText moves the reader on.
      const QStringView name = xml.name();
      if (name == u"trkpt") {
        if (++i >= SampleArraySize) break;
        const QXmlStreamAttributes attributes = xml.attributes();
        arrays.Latitude[i] = attributes.value(QLatin1String("lat")).toDouble();
        arrays.Longitude[i] = attributes.value(QLatin1String("lon")).toDouble();
      } else if (i >= 0 && name == u"ele") {
        arrays.Elevation[i] = xml.readElementText().toDouble();
      } else if (i >= 0 && name == u"time") {
        arrays.Time[i] = xml.readElementText();
      } else if (i >= 0 && name == u"hr") {
        arrays.HeartRate[i] = xml.readElementText().toInt();
      }
    }
    benchmark::DoNotOptimize(i);
    // The reader also reports its end after a malformed document, so this count catches a pass
    // that stopped early.
    if (i != Points - 1) state.SkipWithError("the baseline missed points");
  }
  state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_XmlStreamBaseline)->Unit(benchmark::kMillisecond)->Repetitions(BenchRuns(7));

}  // namespace

// The track chooser is a window: a widget application, off-screen.
int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
