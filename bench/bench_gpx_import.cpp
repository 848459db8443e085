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

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QXmlStreamReader>

#include <array>
#include <cstdio>

namespace {

constexpr int Points = MaxSamples;

// A GPX 1.1 file as a device writes it: one track, one point per second.
QByteArray FullTrackBytes() {
  QByteArray text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<gpx version=\"1.1\" creator=\"bench\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\r\n"
      " <trk>\r\n  <name>Lange Runde</name>\r\n  <trkseg>\r\n";
  text.reserve(Points * 330);
  char line[400];
  for (int i = 0; i < Points; ++i) {
    const int clock = 6 * 3600 + 30 * 60 + i;
    const double latitude = 48.0 + (i % 2000) * 0.00005 + i * 0.000001;
    const double longitude = 11.0 + (i % 3000) * 0.00004;
    const double elevation = 500.0 + (i % 800) * 0.25;
    const int length = std::snprintf(
        line, sizeof line,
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

const QByteArray& TrackBytes() {
  static const QByteArray bytes = FullTrackBytes();
  return bytes;
}

// Questions and messages are answered silently.
class SilentDialogs : public DialogService {
 public:
  void showMessage(DialogKind, const QString&, const QString&) override {}
  DialogAnswer ask(DialogKind, const QString&, const QString&, DialogButtons) override {
    return DialogAnswer::No;
  }
  bool inputText(const QString&, const QString&, QString&) override { return false; }
  QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
};

void BM_GpxImportFromBytes(benchmark::State& state) {
  AllocateRecordingModel();
  SilentDialogs dialogs;
  SetDialogService(&dialogs);
  SetTrackChooserHook([](TFormGPSRo& form) {
    form.findChild<QPushButton*>(QStringLiteral("FlatButton1"))->click();
  });
  const QByteArray& bytes = TrackBytes();
  for (auto _ : state) {
    state.PauseTiming();
    MakeFree();
    state.ResumeTiming();
    const GpxImportResult result = ImportGpxBytes(bytes, QStringLiteral("lange_runde.gpx"), true);
    benchmark::DoNotOptimize(result);
    if (!result.Loaded || LastSample != Points - 1) state.SkipWithError("the track was not imported");
  }
  SetTrackChooserHook(nullptr);
  SetDialogService(nullptr);
  state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_GpxImportFromBytes)->Unit(benchmark::kMillisecond)->Repetitions(7);

struct BaselineArrays {
  std::array<double, SampleArraySize> Latitude{}, Longitude{}, Elevation{};
  std::array<int, SampleArraySize> HeartRate{};
  std::array<QString, SampleArraySize> Time;
};

void BM_XmlStreamBaseline(benchmark::State& state) {
  static BaselineArrays arrays;
  const QByteArray& bytes = TrackBytes();
  for (auto _ : state) {
    QXmlStreamReader xml(bytes);
    int i = -1;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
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
    if (i != Points - 1) state.SkipWithError("the baseline missed points");
  }
  state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(BM_XmlStreamBaseline)->Unit(benchmark::kMillisecond)->Repetitions(7);

}  // namespace

// The track chooser is a window: a widget application, off-screen.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
// TEMP-PHASES
#include "formats/gps_track_listing.h"
#include "model/string_utils.h"
#include "model/import_finisher.h"
#include "model/track_points.h"
namespace {
void BM_PhaseDecode(benchmark::State& state) {
  for (auto _ : state) { QString t = DecodeXmlBytes(TrackBytes()); benchmark::DoNotOptimize(t); }
}
BENCHMARK(BM_PhaseDecode)->Unit(benchmark::kMillisecond);
void BM_PhaseBreak(benchmark::State& state) {
  const QString t = DecodeXmlBytes(TrackBytes());
  for (auto _ : state) { QString b = BreakTagLines(t); benchmark::DoNotOptimize(b); }
}
//BENCHMARK(BM_PhaseBreak)->Unit(benchmark::kMillisecond);
void BM_PhaseSplit(benchmark::State& state) {
  for (auto _ : state) { GpsLines l = GpsLines::FromXmlBytes(TrackBytes()); benchmark::DoNotOptimize(l); }
}
BENCHMARK(BM_PhaseSplit)->Unit(benchmark::kMillisecond);
void BM_PhaseListing(benchmark::State& state) {
  GpsLines l = GpsLines::FromXmlBytes(TrackBytes());
  for (auto _ : state) { QList<GpsTrackEntry> o; int k; benchmark::DoNotOptimize(ListTracksInFile(l, o, {}, 11, k)); }
}
BENCHMARK(BM_PhaseListing)->Unit(benchmark::kMillisecond);
void BM_PhaseReadOnly(benchmark::State& state) {
  AllocateRecordingModel();
  GpsLines l = GpsLines::FromXmlBytes(TrackBytes());
  for (auto _ : state) { state.PauseTiming(); MakeFree(); state.ResumeTiming(); QStringList s; int c = 0; benchmark::DoNotOptimize(ReadGpxTrack(l, s, c, {}, false)); }
}
BENCHMARK(BM_PhaseReadOnly)->Unit(benchmark::kMillisecond);
void BM_PhaseTransfer(benchmark::State& state) {
  for (auto _ : state) { TransferImportBuffer(true); }
}
BENCHMARK(BM_PhaseTransfer)->Unit(benchmark::kMillisecond);
void BM_PhaseCoordList(benchmark::State& state) {
  for (auto _ : state) { TrackPointList l; for (int i = 0; i < 55000; ++i) l.Append(48.1 + i*1e-6, 11.2, 500); benchmark::DoNotOptimize(l); }
}
BENCHMARK(BM_PhaseCoordList)->Unit(benchmark::kMillisecond);
}
// TEMP-FASTFMT
#include <charconv>
#include <cstring>
#include <QDebug>
#include <random>
namespace {
// "0.00000000" of a value as FormatFloat does it: 15 significant digits,
// then halves away from zero at the eighth fraction digit.
int AppendFixed8(char* out, double value) {
  char* p = out;
  if (value < 0) { *p++ = '-'; value = -value; }
  char sci[32];
  const auto r = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14);
  char digits[20]; int nd = 0; const char* e = sci;
  for (; e < r.ptr && *e != 'e'; ++e) if (*e != '.') digits[nd++] = *e;
  int exponent = 0; std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exponent);
  exponent += 1;  // digits = 0.d1d2... x 10^exponent
  if (value == 0) { nd = 0; exponent = 0; }
  // keep exponent + 8 digits
  long keep = exponent + 8;
  char kept[40]; int nk = 0;
  if (keep >= 0) {
    for (int i = 0; i < keep && i < 40; ++i) kept[nk++] = i < nd ? digits[i] : '0';
    const bool up = keep < nd && digits[keep] >= '5';
    if (up) { int i = nk - 1; while (i >= 0 && kept[i] == '9') { kept[i] = '0'; --i; }
      if (i >= 0) ++kept[i]; else { std::memmove(kept + 1, kept, nk); kept[0] = '1'; ++nk; ++exponent; } }
  }
  // integer part = first (nk - 8) digits
  int intDigits = nk - 8;
  if (intDigits <= 0) *p++ = '0'; else for (int i = 0; i < intDigits; ++i) *p++ = kept[i];
  *p++ = '.';
  for (int i = 0; i < 8; ++i) { int idx = intDigits + i; *p++ = (idx >= 0 && idx < nk) ? kept[idx] : '0'; }
  // a "-0.00000000" would need care; FormatFloat prints the sign only for nonzero
  bool allZero = true; for (char* q = out; q < p; ++q) if (*q >= '1' && *q <= '9') allZero = false;
  if (allZero && out[0] == '-') { std::memmove(out, out + 1, p - out - 1); --p; }
  return static_cast<int>(p - out);
}
QString FastFormatLine(double lat, double lon, int32_t alt) {
  char buf[96]; int n = AppendFixed8(buf, lat); buf[n++] = ';'; n += AppendFixed8(buf + n, lon); buf[n++] = ';';
  n = static_cast<int>(std::to_chars(buf + n, buf + sizeof buf, alt).ptr - buf);
  return QString::fromLatin1(buf, n);
}
void BM_TempFastFormat(benchmark::State& state) {
  std::mt19937 rng(7); std::uniform_real_distribution<float> d(-180, 180);
  int mismatches = 0;
  for (int i = 0; i < 200000; ++i) {
    const double a = d(rng), b = d(rng) / 2; const int alt = (i % 3000) - 500;
    if (FastFormatLine(a, b, alt) != TrackPointList::FormatLine(a, b, alt)) { if (++mismatches < 5) qWarning() << FastFormatLine(a,b,alt) << TrackPointList::FormatLine(a,b,alt); }
  }
  const double ties[] = {48.001953125, -48.001953125, 0.000000005, -0.000000004, 9.999999995, 0.0, 47.6f, 1e-12};
  for (double t : ties) if (FastFormatLine(t, t, 0) != TrackPointList::FormatLine(t, t, 0)) { ++mismatches; qWarning() << FastFormatLine(t,t,0) << TrackPointList::FormatLine(t,t,0); }
  state.counters["mismatches"] = mismatches;
  for (auto _ : state) { TrackPointList l; for (int i = 0; i < 55000; ++i) l.Append(48.1 + i*1e-6, 11.2, 500); benchmark::DoNotOptimize(l); }
}
BENCHMARK(BM_TempFastFormat)->Unit(benchmark::kMillisecond);
void BM_TempFastFormatOnly(benchmark::State& state) {
  for (auto _ : state) { QStringList l; for (int i = 0; i < 55000; ++i) l.append(FastFormatLine(48.1 + i*1e-6, 11.2, 500)); benchmark::DoNotOptimize(l); }
}
BENCHMARK(BM_TempFastFormatOnly)->Unit(benchmark::kMillisecond);
}
