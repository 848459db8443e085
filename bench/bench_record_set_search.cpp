// The keyword search of the tour database over 100 record sets of 100 tours
// each, against the bare work underneath it: reading the same profile files,
// inflating them and scanning their lines for the keyword. The ratio of the
// two (search / bare loop) is printed at the end of the run.

#include "model/make_free.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/read_list.h"
#include "model/record_set_totals.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/track_points.h"
#include "platform/binary_codec.h"
#include "platform/format_settings.h"
#include "tourdb/browser/record_set_search.h"

#include <benchmark/benchmark.h>
#include <zlib.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// Builds a temporary tour database once, then times two ways of finding the same keyword in it and
// prints how their mean times compare. The fixture fills the global recording model, packs it into
// a few distinct profiles and writes copies of them under many names, next to the record sets that
// refer to them. Both benchmarks take their input from that shared fixture and must arrive at the
// same number of hits, so neither can look fast by skipping matches. Their times gather in
// namespace-level totals, which main reads only after the benchmarks have run.
constexpr int kSets = 100;
constexpr int kToursPerSet = 100;
constexpr int kVariants = 20;        // distinct generated profiles
constexpr int kSamples = 600;        // samples per generated profile
// Must stay below kVariants; otherwise no profile would hold the keyword and both benchmarks would
// stop with an error.
constexpr int kMatchingVariant = 7;  // the variant whose comments hold the keyword
const QString kKeyword = QStringLiteral("Murmeltier");

// A generated profile: samples with coordinates, comments, notes and comment
// lines; only one variant mentions the keyword (in its comment lines).
QByteArray GeneratedProfile(int variant) {
  MakeFree();
  TKVQType& r = *Recording;
  // An index, not a count: 599 for 600 samples, which is why the loop below includes it.
  LastSample = kSamples - 1;
  QStringList coordinates;
  double distance = 0;
  for (int i = 0; i <= LastSample; ++i) {
    const double speed = 15.0 + (i * 7 + variant) % 20;
    distance += speed / 3600.0;
    r.HeartRate[i] = uint16_t(110 + (i + variant) % 60);
    r.Speed[i] = speed;
    r.Distance[i] = distance;
    r.Altitude[i] = 300 + (i * 3) % 400;
    r.Temperature[i] = 12.5;
    // Samples lie five seconds apart from 08:00:00 on. The last, i = 599, gives 28800 + 2995 =
    // 31795 seconds, written as 08:49:55.
    const int clock = 8 * 3600 + i * 5;
    r.TimeText[i] = QStringLiteral("%1:%2:%3")
                        .arg(clock / 3600, 2, 10, QLatin1Char('0'))
                        .arg(clock / 60 % 60, 2, 10, QLatin1Char('0'))
                        .arg(clock % 60, 2, 10, QLatin1Char('0'));
    if (i % 100 == 0) r.Comment[i] = QStringLiteral("Kehre %1").arg(i / 100);
    if (i % 250 == 0) r.Snapshot[i] = QStringLiteral("IMG_%1.jpg").arg(i);
    coordinates << TrackPointList::FormatLine(47.0 + i * 1e-4, 11.0 + variant * 1e-3, r.Altitude[i]);
  }
  GPSCoordList.SetLines(coordinates);
  RecordingInfo->Date = QStringLiteral("%1.06.2024").arg(1 + variant, 2, 10, QLatin1Char('0'));
  RecordingInfo->StartTime = QStringLiteral("08:00:00");
  RecordingInfo->Duration = QStringLiteral("02:30:00");
  RecordingInfo->TourName = QStringLiteral("Runde %1").arg(variant);
  RecordingInfo->Distance = distance;
  RecordingInfo->Note1 = QStringLiteral("Notiz zur Runde %1").arg(variant);
  CommentLines.clear();
  for (int k = 0; k < 30; ++k) CommentLines << QStringLiteral("Bemerkung %1 zur Strecke, Zeile %2").arg(variant).arg(k);
  // Added after the 30 ordinary lines, so a scan has to pass all of those before it meets the
  // keyword.
  if (variant == kMatchingVariant) CommentLines << QStringLiteral("Ein Murmeltier am Wegrand");
  QByteArray text;
  BuildProfileText(text);
  QByteArray packed;
  CompressStream(text, packed);
  return packed;
}

// Fills one fixed record of 96 bytes by offset; whatever is not written stays zero. The text
// offsets leave one byte more than each stated length: 0 + 21 leads to 21, and 48 + 11 to 59.
QByteArray TourRecordBytes(const QString& profile) {
  QByteArray b(96, '\0');
  WriteShortString(b, 0, 20, QStringLiteral("Runde"));
  WriteShortString(b, 21, 20, profile);
  WriteSingle(b, 44, 42.0f);
  WriteShortString(b, 48, 10, QStringLiteral("01.06.2024"));
  WriteShortString(b, 59, 8, QStringLiteral("02:30:00"));
  return b;
}

// The tours whose profile is the matching variant: every kVariants-th.
constexpr int kMatchingTours = kSets * kToursPerSet / kVariants;

struct Fixture {
  QTemporaryDir folder;
  QStringList sets;
  QStringList profilePaths;
  bool ok = true;  // every file was written whole

  Fixture() {
    FormatSettings::SetDecimalSeparator(QLatin1Char(','));
    // Has to come before GeneratedProfile, which dereferences Recording and RecordingInfo.
    AllocateRecordingModel();
    const QString base = folder.path() + QLatin1Char('/');
    Options.BaseFolder = base;
    Options.DatasFolder = base + QStringLiteral("datas/");
    Options.ProfileFolder = base + QStringLiteral("profiles/");
    QDir().mkpath(Options.DatasFolder);
    QDir().mkpath(Options.ProfileFolder);
    // Each variant is generated and packed once; the 10000 profile files are copies of these 20
    // byte arrays.
    std::vector<QByteArray> variants;
    for (int v = 0; v < kVariants; ++v) variants.push_back(GeneratedProfile(v));
    for (int s = 0; s < kSets; ++s) {
      const QString set = QStringLiteral("Set%1.dat").arg(s, 3, 10, QLatin1Char('0'));
      TTotType totals = InitialRecordSetTotals();
      totals.TourCount = kToursPerSet;
      QByteArray bytes = EncodeRecordSetHeader(totals) + QByteArray(120, '\0');
      for (int t = 0; t < kToursPerSet; ++t) {
        const QString profile =
            QStringLiteral("S%1T%2.kvq").arg(s, 3, 10, QLatin1Char('0')).arg(t, 3, 10, QLatin1Char('0'));
        bytes += TourRecordBytes(profile);
        const QString path = Options.ProfileFolder + profile;
        QFile file(path);
        // The running tour number picks the variant: set 3, tour 27 gives 327 % 20 = 7, the
        // matching one. Every set thus holds five matches, at tours 7, 27, 47, 67 and 87.
        const QByteArray& profileBytes = variants[size_t((s * kToursPerSet + t) % kVariants)];
        // After the first failure the chain short-circuits: no further file is opened and ok stays
        // false, which both benchmarks check before they measure.
        ok = ok && !profileBytes.isEmpty() && file.open(QIODevice::WriteOnly) &&
             file.write(profileBytes) == profileBytes.size();
        profilePaths << path;
      }
      QFile file(Options.DatasFolder + set);
      ok = ok && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
      sets << set;
    }
  }
};

Fixture& Shared() {
  // Built on the first call, which the benchmarks make ahead of their timed loops, so writing the
  // files does not count as search time. The folder lasts until the program ends.
  static Fixture fixture;
  return fixture;
}

// Summed over every call of a benchmark function, since the library may call one repeatedly while
// it settles the number of iterations.
double searchSeconds = 0, bareSeconds = 0;
int64_t searchRuns = 0, bareRuns = 0;

void BM_KeywordSearch(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) {
    state.SkipWithError("the record sets could not be written");
    return;
  }
  TRecordSetSearch search;
  search.SearchMode = KeywordSearchMode;
  search.Keyword = kKeyword;
  int found = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    found = SearchRecordSets(f.sets, search).FoundCount;
    searchSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++searchRuns;
    benchmark::DoNotOptimize(found);
    if (found != kMatchingTours) {
      state.SkipWithError("the search did not find the tours that name the keyword");
      // SkipWithError does not leave the loop by itself.
      break;
    }
  }
  state.counters["found"] = found;
  state.counters["profiles"] = double(f.profilePaths.size());
}

// Reads each profile file, inflates it with zlib and looks for the keyword
// (lower-cased ASCII) in every line, lower-casing the line's letters.
void BM_BareReadInflateScan(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) {
    state.SkipWithError("the record sets could not be written");
    return;
  }
  const std::string needle = kKeyword.toLower().toStdString();
  // One buffer serves all files, so allocating it stays outside the measured time. A profile that
  // inflates to more than 1 MiB fails in uncompress and is passed over.
  QByteArray text(1 << 20, Qt::Uninitialized);
  std::string lower;
  int found = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    found = 0;
    for (const QString& path : f.profilePaths) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray packed = file.readAll();
      // Reset for each file: uncompress takes the capacity here and replaces it with the inflated
      // length.
      uLongf size = uLongf(text.size());
      if (uncompress(reinterpret_cast<Bytef*>(text.data()), &size, reinterpret_cast<const Bytef*>(packed.constData()),
                     uLong(packed.size())) != Z_OK)
        continue;
      const std::string_view all(text.constData(), size);
      size_t lineStart = 0;
      while (lineStart < all.size()) {
        size_t lineEnd = all.find('\n', lineStart);
        // A last line without a line feed runs to the end of the text; lineStart then passes the
        // size and the loop ends.
        if (lineEnd == std::string_view::npos) lineEnd = all.size();
        lower.assign(all.substr(lineStart, lineEnd - lineStart));
        for (char& c : lower)
          if (c >= 'A' && c <= 'Z') c = char(c + 32);
        if (lower.find(needle) != std::string::npos) {
          ++found;
          // Counts profiles, not lines: one hit settles the file.
          break;
        }
        lineStart = lineEnd + 1;
      }
    }
    bareSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++bareRuns;
    benchmark::DoNotOptimize(found);
    if (found != kMatchingTours) {
      state.SkipWithError("the bare scan did not find the tours that name the keyword");
      break;
    }
  }
  state.counters["found"] = found;
}

}  // namespace

BENCHMARK(BM_KeywordSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareReadInflateScan)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the options it knows, so anything left over is a mistyped
  // argument.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  // A filter on the command line can leave one benchmark out; its mean would then be a division by
  // zero. The ratio is only printed and does not affect the exit code.
  if (searchRuns > 0 && bareRuns > 0) {
    const double search = searchSeconds / double(searchRuns);
    const double bare = bareSeconds / double(bareRuns);
    std::printf("keyword search %.1f ms, bare read+inflate+scan %.1f ms, ratio %.2f x (target <= 1.5 x)\n",
                search * 1e3, bare * 1e3, search / bare);
  }
  benchmark::Shutdown();
  return 0;
}
