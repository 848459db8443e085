// Timing of the Polar HRM import of a full-size recording, set against the
// bare parse of the same file (lines read, each sample line split into its
// numbers) as the yardstick.
#include "model/hrm_reader.h"
#include "model/make_free.h"
#include "model/options.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringView>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int Samples = MaxSamples;
constexpr int LapSeconds = 600;

// Appends one printf-formatted line to the file text.
template <typename... Args>
void AppendLine(QByteArray& text, const char* format, Args... args) {
  char line[96];
  const int length = std::snprintf(line, sizeof line, format, args...);
  text.append(line, length);
  text.append("\r\n");
}

// A ride of 55,000 one-second samples with heart rate, speed, cadence,
// altitude and power, a lap every ten minutes with a temperature, and notes.
QByteArray FullRideText() {
  QByteArray text =
      "[Params]\r\nVersion=106\r\nMonitor=22\r\nSMode=111100000\r\nDate=20240507\r\n"
      "StartTime=06:30:00.0\r\nLength=15:16:40.0\r\nInterval=1\r\nMaxHR=195\r\nRestHR=55\r\n\r\n"
      "[Note]\r\nLange Runde\r\n\r\n[IntTimes]\r\n";
  const int laps = Samples / LapSeconds;
  for (int lap = 1; lap <= laps; ++lap) {
    const int split = lap * LapSeconds;
    AppendLine(text, "%d:%02d:%02d.0\t140\t120\t135\t160", split / 3600, split / 60 % 60, split % 60);
    AppendLine(text, "0\t0\t0\t%d\t0\t%d", 20 + lap % 7, 300 + lap % 50);
    AppendLine(text, "0\t0\t0\t0\t0");
    AppendLine(text, "0\t5000\t0\t%d\t0\t0", 150 + lap % 60);
    AppendLine(text, "0\t0\t0\t0\t0\t0");
  }
  text += "\r\n[IntNotes]\r\n";
  for (int lap = 1; lap <= laps; lap += 5) AppendLine(text, "%d\tAnstieg %d", lap, lap);
  text += "\r\n[HRData]\r\n";
  for (int i = 0; i < Samples; ++i) {
    const int heartRate = 110 + (i * 7) % 70;
    const int speed = 150 + (i * 13) % 250;  // 0.1 km/h
    const int cadence = 70 + i % 30;
    const int altitude = 200 + (i / 40) % 400;
    const int power = 100 + (i * 11) % 300;
    AppendLine(text, "%d\t%d\t%d\t%d\t%d", heartRate, speed, cadence, altitude, power);
  }
  return text;
}

// The file is written once and shared by both measurements.
const QString& RideFile() {
  static QTemporaryDir folder;
  static const QString path = [] {
    const QString name = folder.filePath(QStringLiteral("lange_runde.hrm"));
    QFile file(name);
    if (file.open(QIODevice::WriteOnly)) file.write(FullRideText());
    return name;
  }();
  return path;
}

QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return TextToList(file.readAll());
}

void BM_HrmImportThroughFinisher(benchmark::State& state) {
  AllocateRecordingModel();
  const QString& path = RideFile();
  for (auto _ : state) {
    state.PauseTiming();
    MakeFree();
    state.ResumeTiming();
    const QStringList lines = ReadLines(path);
    const bool read = ReadHrmFile(lines);
    benchmark::DoNotOptimize(read);
    if (!read || LastSample != Samples - 1) state.SkipWithError("the ride was not imported");
  }
  state.SetItemsProcessed(state.iterations() * Samples);
}
BENCHMARK(BM_HrmImportThroughFinisher)->Unit(benchmark::kMillisecond);

int64_t SplitSampleLines(const QStringList& lines) {
  const qsizetype first = lines.indexOf(QStringLiteral("[HRData]")) + 1;
  int64_t sum = 0;
  for (qsizetype i = first; i < lines.size(); ++i) {
    for (QStringView field : QStringView(lines[i]).tokenize(u'\t')) sum += field.toInt();
  }
  return sum;
}

void BM_HrmBareParse(benchmark::State& state) {
  const QString& path = RideFile();
  for (auto _ : state) {
    const QStringList lines = ReadLines(path);
    benchmark::DoNotOptimize(SplitSampleLines(lines));
  }
  state.SetItemsProcessed(state.iterations() * Samples);
}
BENCHMARK(BM_HrmBareParse)->Unit(benchmark::kMillisecond);

// The same two without the file read: the reader and finisher alone against
// splitting lines already in memory.
void BM_HrmImportFromLines(benchmark::State& state) {
  AllocateRecordingModel();
  const QStringList lines = ReadLines(RideFile());
  for (auto _ : state) {
    state.PauseTiming();
    MakeFree();
    state.ResumeTiming();
    const bool read = ReadHrmFile(lines);
    benchmark::DoNotOptimize(read);
    if (!read || LastSample != Samples - 1) state.SkipWithError("the ride was not imported");
  }
  state.SetItemsProcessed(state.iterations() * Samples);
}
BENCHMARK(BM_HrmImportFromLines)->Unit(benchmark::kMillisecond);

void BM_HrmSplitLines(benchmark::State& state) {
  const QStringList lines = ReadLines(RideFile());
  for (auto _ : state) benchmark::DoNotOptimize(SplitSampleLines(lines));
  state.SetItemsProcessed(state.iterations() * Samples);
}
BENCHMARK(BM_HrmSplitLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
