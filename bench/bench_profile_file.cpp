// Saving and loading a full profile (55,000 samples with coordinates,
// comments, snapshots and markers) against the bare work underneath: zlib
// level 9 of the same text for saving, inflating the same file and splitting
// it into lines and TAB fields for loading.

#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/profile_file.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/track_points.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <benchmark/benchmark.h>
#include <zlib.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string_view>
#include <vector>

namespace {

// Answers the overwrite question with Yes; everything else is ignored.
class YesDialogs : public DialogService {
 public:
  void showMessage(DialogKind, const QString&, const QString&) override {}
  DialogAnswer ask(DialogKind, const QString&, const QString&, DialogButtons) override { return DialogAnswer::Yes; }
  bool inputText(const QString&, const QString&, QString&) override { return false; }
  QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
  QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
};

// Owns everything the benchmarks share. The recording itself lives in the model's globals, while
// the fixture keeps the folder, the file's path and the text that later results are compared with.
struct Fixture {
  QTemporaryDir folder;
  YesDialogs dialogs;
  QString path;
  QByteArray text;
  bool ok = false;  // the text was built and the file saved

  Fixture() {
    // The service gets the address of a member, so the fixture has to outlive each profile call
    // that may ask something. Shared() sees to that by keeping it static.
    SetDialogService(&dialogs);
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    AllocateRecordingModel();
    MakeFree();
    FillRecording();
    Options.ProfileFolder = folder.path() + QLatin1Char('/');
    Options.ProfileFileName = QStringLiteral("Bench.kvq");
    path = Options.ProfileFolder + Options.ProfileFileName;
    // The text is built from the same model state that is then saved, so it can serve as the
    // reference for the file. One failing step, or an empty file, leaves ok false.
    ok = BuildProfileText(text) && !text.isEmpty() && SaveProfileFile() && QFileInfo(path).size() > 0;
  }

  static void FillRecording() {
    TKVQType& r = *Recording;
    // LastSample is an index, one less than the number of samples, and therefore the loops below
    // run up to and including it.
    LastSample = MaxProfileSamples - 1;
    double distance = 0;
    uint32_t noise = 12345;
    // A generator with a fixed seed gives the same recording, and so the same text size, on each
    // run. The low eight bits are dropped because they repeat after short periods; the result is 0
    // to 65535.
    auto next = [&noise] {
      noise = noise * 1103515245u + 12345u;
      return (noise >> 8) & 0xFFFF;
    };
    QStringList coordinates;
    double latitude = 48.137154, longitude = 11.576124;
    for (int i = 0; i <= LastSample; ++i) {
      // Speeds run from 12.00 to 41.99. One sample stands for one second, so dividing by 3600
      // gives the distance covered: at 36 km/h a sample adds 0.01 km.
      const double speed = 12.0 + (next() % 3000) / 100.0;
      distance += speed / 3600.0;
      r.HeartRate[i] = static_cast<uint16_t>(100 + next() % 80);
      r.Speed[i] = speed;
      r.Distance[i] = distance;
      r.Altitude[i] = 400 + static_cast<int>(next() % 600);
      // Each 500th sample gets a value from 1 to 5, the others 0. Sample 500 gives 1 + 1 % 5 = 2,
      // and sample 2500 gives 1 + 5 % 5 = 1.
      r.Surface[i] = i % 500 == 0 ? 1 + i / 500 % 5 : 0;
      r.Symbol[i] = i % 700 == 0 ? 3 : 0;
      r.Temperature[i] = 10.0 + (next() % 200) / 10.0;
      const int clock = (8 * 3600 + i) % 86400;
      r.TimeText[i] = QStringLiteral("%1:%2:%3")
                          .arg(clock / 3600, 2, 10, QLatin1Char('0'))
                          .arg(clock / 60 % 60, 2, 10, QLatin1Char('0'))
                          .arg(clock % 60, 2, 10, QLatin1Char('0'));
      if (i % 250 == 0) r.Comment[i] = QStringLiteral("Kehre %1 am Hang").arg(i / 250);
      if (i % 1000 == 0) r.Snapshot[i] = QStringLiteral("IMG_%1.jpg").arg(i);
      r.Cadence[i] = static_cast<uint16_t>(70 + next() % 30);
      r.Power[i] = 120.0 + (next() % 2000) / 10.0;
      latitude += (static_cast<int>(next() % 200) - 100) * 1e-6;
      longitude += (static_cast<int>(next() % 200) - 100) * 1e-6;
      coordinates << TrackPointList::FormatLine(latitude, longitude, r.Altitude[i]);
    }
    GPSCoordList.SetLines(coordinates);
    MarkerCount = MaxMarkers;
    for (int k = 1; k <= MarkerCount; ++k) {
      // Markers are stored from index 1. Dividing by 101 spreads them evenly and keeps marker 100
      // just short of the ride's end.
      r.MarkerDistance[k] = k * distance / 101;
      r.MarkerKind[k] = k % 3;
      r.MarkerText[k] = QStringLiteral("Marke %1").arg(k);
    }
    CommentLines.clear();
    for (int k = 0; k < 40; ++k) CommentLines << QStringLiteral("Notiz zur Tour, Zeile %1").arg(k);
    RecordingInfo->Date = QStringLiteral("14.06.2024");
    RecordingInfo->StartTime = QStringLiteral("08:00:00");
    // Fits the samples' clock: 54,999 steps of one second are 15:16:39, which takes the start at
    // 08:00:00 to 23:16:39.
    RecordingInfo->Duration = QStringLiteral("15:16:39");
    RecordingInfo->TourName = QStringLiteral("Alpenrunde");
    RecordingInfo->Distance = distance;
  }
};

// Built on the first call, which Ready makes ahead of the timed loops, so filling and first saving
// the profile is not measured.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

// The shared profile, or nothing (and the benchmark fails) when it could not
// be made.
Fixture* Ready(benchmark::State& state) {
  Fixture& f = Shared();
  if (f.ok) return &f;
  state.SkipWithError("the full profile could not be built and saved");
  return nullptr;
}

// A file that cannot be opened gives the same empty array as an empty file; callers notice it by
// the size.
QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_SaveProfile(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (!f) return;
  for (auto _ : state) {
    // Set anew each round so that the save goes to f->path, the file read back below, whatever
    // name the global holds by then.
    Options.ProfileFileName = QStringLiteral("Bench.kvq");
    if (!SaveProfileFile()) {
      state.SkipWithError("the profile was not saved");
      break;
    }
  }
  // What was saved reads back as the profile.
  QByteArray text;
  // Done after the loop, so the reading is not timed. An error already reported is left as it is,
  // since the comparison is then skipped.
  if (!state.error_occurred() && (!TMyReadList::LoadText(f->path, true, text) || text != f->text))
    state.SkipWithError("the saved file does not hold the profile");
  // Counts the unpacked text rather than the file's bytes, which makes the rates of saving,
  // compressing and loading comparable.
  state.SetBytesProcessed(state.iterations() * f->text.size());
}

void BM_BuildProfileText(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (!f) return;
  for (auto _ : state) {
    QByteArray text;
    if (!BuildProfileText(text) || text.size() != f->text.size()) {
      state.SkipWithError("the profile text was not built whole");
      break;
    }
    benchmark::DoNotOptimize(text.constData());
  }
}

void BM_CompressLevel9(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (!f) return;
  const QByteArray& text = f->text;
  // compressBound gives zlib's largest possible output for this length, so compress2 cannot run
  // out of room. Allocating once keeps the allocation out of the timing.
  QByteArray packed(qsizetype(compressBound(uLong(text.size()))), Qt::Uninitialized);
  for (auto _ : state) {
    // compress2 takes the buffer's capacity here and writes the packed length back. Without the
    // reset, the second round would be offered only the first result's length as room.
    uLongf size = uLongf(packed.size());
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.constData()),
                  uLong(text.size()), 9) != Z_OK ||
        size == 0 || size >= uLongf(text.size())) {
      state.SkipWithError("the text was not compressed");
      break;
    }
    benchmark::DoNotOptimize(size);
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_LoadProfile(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (!f) return;
  for (auto _ : state) {
    if (!LoadProfileFile(true, false, f->path) || LastSample != MaxProfileSamples - 1 ||
        MarkerCount != MaxMarkers) {
      state.SkipWithError("the profile was not loaded whole");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * f->text.size());
  state.counters["text_bytes"] = double(f->text.size());
  state.counters["file_bytes"] = double(ReadBytes(f->path).size());
}

void BM_ReadProfileLines(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (!f) return;
  for (auto _ : state) {
    MakeFree();
    QByteArray text;
    const bool read = TMyReadList::LoadText(f->path, true, text);
    ProfileLines lines(std::move(text));
    // The order of the conditions matters: LastSample is compared only after ReadProfile has
    // filled the model that MakeFree cleared.
    if (!read || ReadProfile(lines).status != ProfileReadStatus::Ok || LastSample != MaxProfileSamples - 1) {
      state.SkipWithError("the profile's lines were not read whole");
      break;
    }
  }
}

void BM_InflateAndSplit(benchmark::State& state) {
  Fixture* f = Ready(state);
  if (!f) return;
  std::vector<std::string_view> fields;
  for (auto _ : state) {
    const QByteArray packed = ReadBytes(f->path);
    // Four times the packed size is a first guess, doubled below whenever it is full. An
    // unreadable file leaves an empty buffer, inflate makes no progress, and the check for
    // Z_STREAM_END reports it.
    QByteArray text(packed.size() * 4, Qt::Uninitialized);
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    qsizetype produced = 0;
    int rc = Z_OK;
    while (rc == Z_OK) {
      if (produced == text.size()) text.resize(text.size() * 2);
      // Set again each round because resize may have moved the buffer. The drop in avail_out then
      // tells how many bytes were added.
      stream.next_out = reinterpret_cast<Bytef*>(text.data() + produced);
      stream.avail_out = uInt(text.size() - produced);
      const uInt before = stream.avail_out;
      rc = inflate(&stream, Z_NO_FLUSH);
      produced += before - stream.avail_out;
    }
    inflateEnd(&stream);
    if (rc != Z_STREAM_END || produced != f->text.size()) {
      state.SkipWithError("the file did not inflate to the profile's text");
      break;
    }

    const char* data = text.constData();
    size_t total = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < produced; ++i) {
      // CR, LF and CR LF each end a line. For "a", TAB, "b", CR LF the inner loop yields "a", the
      // line below it adds "b", and total grows by 2.
      if (data[i] != '\r' && data[i] != '\n') continue;
      fields.clear();
      qsizetype fieldStart = start;
      for (qsizetype k = start; k < i; ++k) {
        if (data[k] == '\t') {
          fields.emplace_back(data + fieldStart, size_t(k - fieldStart));
          fieldStart = k + 1;
        }
      }
      fields.emplace_back(data + fieldStart, size_t(i - fieldStart));
      total += fields.size();
      // Takes CR LF as one line end; otherwise the LF would count as a further, empty line with
      // one field.
      if (data[i] == '\r' && i + 1 < produced && data[i + 1] == '\n') ++i;
      start = i + 1;
    }
    if (total <= size_t(MaxProfileSamples)) {
      state.SkipWithError("the text did not split into the profile's fields");
      break;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(state.iterations() * f->text.size());
}

}  // namespace

// Benchmarks run in the order of registration, so saving and building the text work on the
// fixture's own model before the loading ones replace it with what they read.
BENCHMARK(BM_SaveProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildProfileText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompressLevel9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadProfileLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InflateAndSplit)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
