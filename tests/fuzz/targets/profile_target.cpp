// Profile files (.kvq), plain or deflated: load, save, load again. Byte 0
// varies the settings the loader consults:
//   bit 0  decimal point instead of the decimal comma
//   bit 1  zone times recounted after loading
//   bit 2  no power formula (the power channel stays as read)
// The rest is the file.
//
// What the first load made of the file is the program's own data from then
// on: writing it and reading it back must not change it, and saving it again
// gives the same file. Speeds and distances are stored in hundredths, so a
// distance may move by half a hundredth once.

#include <QFile>
#include <cmath>
#include <vector>

#include "fuzz_support.h"
#include "fuzz_targets.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/profile_file.h"
#include "model/recording.h"
#include "platform/format_settings.h"

namespace {

constexpr const char* kTarget = "profile";

struct LoadedProfile {
  int last = 0;
  QString date;
  int32_t ascent = 0;
  int32_t descent = 0;
  std::vector<uint16_t> heartRates;
  std::vector<int32_t> altitudes;
  std::vector<uint16_t> cadences;
  std::vector<QString> times;
  std::vector<double> distances;
};

LoadedProfile TakeLoaded() {
  LoadedProfile p;
  p.last = LastSample;
  p.date = RecordingInfo->Date;
  p.ascent = RecordingInfo->Ascent;
  p.descent = RecordingInfo->Descent;
  const TKVQType& r = *Recording;
  for (int i = 0; i <= LastSample; ++i) {
    p.heartRates.push_back(r.HeartRate[i]);
    p.altitudes.push_back(r.Altitude[i]);
    p.cadences.push_back(r.Cadence[i]);
    p.times.push_back(r.TimeText[i]);
    p.distances.push_back(r.Distance[i]);
  }
  return p;
}

// Distances are written as whole hundredths of a kilometre. Beyond what the
// 64-bit hundredths hold (or not finite) nothing is compared.
QByteArray ReadWhole(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool SameStoredDistance(double first, double second) {
  if (!std::isfinite(first) || std::fabs(first) > 1e12) return true;
  return std::fabs(first - second) <= 0.005 + 1e-9 * std::fabs(first);
}

void CompareLoads(const LoadedProfile& first, const LoadedProfile& second) {
  FUZZ_CHECK(
      kTarget, second.date == first.date,
      QStringLiteral("date \"%1\" after the first load, \"%2\" after save and load").arg(first.date, second.date));
  FUZZ_CHECK(
      kTarget, second.last == first.last,
      QStringLiteral("LastSample %1 after the first load, %2 after save and load").arg(first.last).arg(second.last));
  FUZZ_CHECK(kTarget, second.ascent == first.ascent && second.descent == first.descent,
             QStringLiteral("ascent/descent %1/%2 after the first load, %3/%4 after save and load")
                 .arg(first.ascent)
                 .arg(first.descent)
                 .arg(second.ascent)
                 .arg(second.descent));
  for (int i = 0; i <= first.last; ++i) {
    const auto where = [i](const char* what, const QString& a, const QString& b) {
      return QStringLiteral("%1 of sample %2: %3 after the first load, %4 after save and load")
          .arg(QLatin1String(what))
          .arg(i)
          .arg(a, b);
    };
    FUZZ_CHECK(kTarget, second.heartRates[i] == first.heartRates[i],
               where("heart rate", QString::number(first.heartRates[i]), QString::number(second.heartRates[i])));
    FUZZ_CHECK(kTarget, second.altitudes[i] == first.altitudes[i],
               where("altitude", QString::number(first.altitudes[i]), QString::number(second.altitudes[i])));
    FUZZ_CHECK(kTarget, second.cadences[i] == first.cadences[i],
               where("cadence", QString::number(first.cadences[i]), QString::number(second.cadences[i])));
    FUZZ_CHECK(kTarget, second.times[i] == first.times[i], where("time", first.times[i], second.times[i]));
    FUZZ_CHECK(
        kTarget, SameStoredDistance(first.distances[i], second.distances[i]),
        where("distance", QString::number(first.distances[i], 'g', 17), QString::number(second.distances[i], 'g', 17)));
  }
}

}  // namespace

int FuzzProfile(const uint8_t* data, size_t size) {
  FuzzInit();
  if (size == 0) return 0;
  FuzzResetRecording();
  const uint8_t flags = data[0];
  if (flags & 1) FormatSettings::SetDecimalSeparator(QLatin1Char('.'));
  Options.RecountZones = (flags & 2) != 0;
  if (flags & 4) Options.PowerFormula = 0;

  FuzzFolder folder;
  if (!folder.IsValid()) return 0;
  Options.ProfileFolder = folder.Path();
  Options.BaseFolder = folder.Path();
  const QString file = QStringLiteral("input.kvq");
  if (!folder.Write(file, FuzzBytes(data + 1, size - 1))) return 0;

  const bool loaded = LoadProfileFile(true, false, folder.File(file));
  CheckSampleIndexes(kTarget);
  if (!loaded) return 0;
  FUZZ_CHECK(
      kTarget, LastSample < MaxProfileSamples,
      QStringLiteral("LastSample %1 from a file of at most %2 sample lines").arg(LastSample).arg(MaxProfileSamples));
  const LoadedProfile first = TakeLoaded();

  // The loaded file is the one to save; the overwrite question gets "Yes".
  FUZZ_CHECK(kTarget, SaveProfileFile(), QStringLiteral("a profile that loaded could not be saved"));
  const QString saved = Options.ProfilePath;
  FUZZ_CHECK(kTarget, LoadProfileFile(true, false, saved),
             QStringLiteral("the profile the program saved does not load"));
  CheckSampleIndexes(kTarget);
  CompareLoads(first, TakeLoaded());

  // The recording read back from the program's own file is saved as that
  // file again, byte for byte.
  const QByteArray firstSave = ReadWhole(saved);
  ProfileSaveMode = 1;
  ProfileSaveAborted = false;
  FUZZ_CHECK(kTarget, SaveProfileFile(), QStringLiteral("a profile read back could not be saved"));
  const QByteArray secondSave = ReadWhole(Options.ProfilePath);
  FUZZ_CHECK(
      kTarget, !firstSave.isEmpty() && secondSave == firstSave,
      QStringLiteral("a second save gives other bytes (%1 and %2 bytes)").arg(firstSave.size()).arg(secondSave.size()));
  return 0;
}
