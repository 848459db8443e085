/*
 * Loads one profile file into the shared CompareRecording and returns what else is known of it as
 * a SecondTour. ReadSecondTour finds the file, empties the recording, checks the magic line and
 * the version, and then hands the remaining lines to SecondTourLines. That reader consumes them
 * strictly in order: samples up to the section end, then the summary line and the date line.
 * CompareLastSample is both the write index and the count of finished samples.
 */
#include "model/second_tour_reader.h"

#include "model/elapsed_seconds.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/profile_codec.h"
#include "model/profile_file.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sample_days.h"
#include "model/sounds.h"
#include "platform/dialog_service.h"

#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

namespace {

using Status = SecondTour::Status;

// A coordinate field; a comma written where the program expected a point is
// tried once more as a point.
bool CoordinateOf(QByteArrayView field, char separator, double& value) {
  if (ProfileToFloat(field, separator, value)) return true;
  QByteArray pointed = field.toByteArray();
  pointed.replace(',', '.');
  return ProfileToFloat(pointed, '.', value);
}

class SecondTourLines {
 public:
  // The tour's rulesVersion must be set before this runs, as the field layout is chosen from it
  // here. Room is clamped to 0..MaxProfileSamples, so no caller can push the sample index beyond
  // that.
  SecondTourLines(ProfileLines& lines, SecondTour& tour, int room)
      : lines_(lines),
        tour_(tour),
        room_(qBound(0, room, MaxProfileSamples)),
        layout_(ProfileSampleLayoutFor(tour.rulesVersion)),
        sep_(ProfileDecimalSeparator()) {}

  // The summary follows the samples in the same line stream, so it is read only when they ended
  // with Ok; otherwise its fields keep their defaults.
  Status Read() {
    const Status samples = ReadSamples();
    if (samples != Status::Ok) return samples;
    return ReadSummary() ? Status::Ok : Status::BadData;
  }

 private:
  Status ReadSamples() {
    while (!lines_.EndOfList()) {
      const QByteArrayView line = lines_.ReadLine();
      if (line == ProfileSectionEnd) return Status::Ok;
      // Tested after the section end, so a file with exactly room samples is still Ok. With room 3
      // the third sample goes to index 2, and a fourth sample line ends the read with the count at
      // 3.
      if (CompareLastSample >= room_) return Status::TooLong;
      if (!ReadSample(line, CompareLastSample)) return Status::BadData;
      // Raised only after the whole line was read: a line that fails may have filled some channels
      // at this index, but it is not counted.
      ++CompareLastSample;
    }
    return Status::Ok;
  }

  bool ReadSample(QByteArrayView line, int i) {
    std::array<QByteArrayView, MaxProfileFields> f;
    SplitProfileLine(line, layout_.separators, f.data());
    ProfileSampleNumbers numbers;
    if (!ReadProfileSampleNumbers(f.data(), layout_, sep_, numbers)) return false;
    const auto [heartRate, altitude, surface, symbol, cadence, speed, distance, temperature, power] = numbers;

    TKVQ2Type& c = *CompareRecording;
    // Bounded before the narrowing cast, which would otherwise wrap: 70000 is stored as 65535, not
    // as 4464, and a negative value becomes 0.
    c.HeartRate[i] = static_cast<uint16_t>(qBound(0, heartRate, 65535));
    c.Speed[i] = speed / layout_.speedDivisor;
    c.Distance[i] = distance / 100;
    c.Altitude[i] = altitude;
    c.Surface[i] = static_cast<uint8_t>(qBound(0, surface, 255));
    c.Symbol[i] = static_cast<uint16_t>(qBound(0, symbol, 65535));
    c.Temperature[i] = temperature;
    c.Comment[i] = layout_.comment >= 0 ? ProfileTextOf(f[layout_.comment]) : QString();
    c.Cadence[i] = static_cast<uint16_t>(qBound(0, cadence, 65535));
    c.Power[i] = power;
    if (layout_.time >= 0) {
      int clock = 0;
      // A time field that cannot be read leaves clock_ at the previous sample's time, or at 0 for
      // the first sample. The clocks_ list still gets an entry, so its indices match those of
      // Seconds.
      if (ProfileClockSeconds(f[layout_.time], clock)) clock_ = clock;
      c.Seconds[i] = elapsed_.Next(clock_);
      clocks_.push_back(clock_);
      if (i == 0) tour_.startClock = elapsed_.StartSeconds();
    }
    if (layout_.latitude >= 0) {
      const QByteArrayView lat = f[layout_.latitude], lon = f[layout_.longitude];
      // The first sample decides for the whole tour: if either of its fields is exactly the text
      // "0", no position of a later sample is read.
      if (i == 0) tour_.hasCoordinates = lat != "0" && lon != "0";
      if (tour_.hasCoordinates && lat != "0" && lon != "0") {
        double latitude = 0, longitude = 0;
        // Both values must convert before either is stored. A later sample with a "0" field never
        // gets here and keeps the zeros of the fresh recording.
        if (!CoordinateOf(lat, sep_, latitude) || !CoordinateOf(lon, sep_, longitude)) return false;
        c.Latitude[i] = latitude;
        c.Longitude[i] = longitude;
      }
    }
    return true;
  }

  // The summary line (moving time, moving speed) and the date line after it
  // (duration); the rest of the file is not needed.
  bool ReadSummary() {
    const int v = tour_.rulesVersion;
    QByteArrayView f[MaxProfileFields];
    SplitProfileLine(lines_.ReadLine(), v >= 103 ? 16 : 15, f);
    if (v >= 3) {
      tour_.hasMovingTime = true;
      tour_.movingTime = ProfileTextOf(f[14]);
      double speed = 0;
      // An unreadable speed leaves movingSpeed at 0 and does not fail the read.
      if (ProfileToFloat(f[15], sep_, speed)) tour_.movingSpeed = speed;
    }
    QByteArrayView date[6];
    SplitProfileLine(lines_.ReadLine(), 5, date);
    tour_.duration = ProfileTextOf(date[2]);
    // The nights the clock does not show come back from the duration.
    AddDaysOfDuration(CompareRecording->Seconds.data(), clocks_, tour_.duration);
    return true;
  }

  ProfileLines& lines_;
  SecondTour& tour_;
  const int room_;
  const ProfileSampleLayout layout_;
  const char sep_;
  ElapsedSecondsCounter elapsed_;
  int clock_ = 0;
  std::vector<int> clocks_;  // each sample's time of day as counted
};

}  // namespace

SecondTour ReadSecondTour(const QString& FileName, int room) {
  SecondTour tour;
  MainWindow().SetProfileRedrawn(true);
  const QString path = ExistingFileAnyCase(FileName);
  if (path.isEmpty()) {
    ReportProfileMissing();
    tour.status = Status::Missing;
    return tour;
  }
  // From here on the previous recording is gone, even if loading, the magic line or the version
  // check fails. A missing file returns earlier and leaves it untouched.
  CompareLastSample = 0;
  ReleaseCompareRecording();
  EnsureCompareRecording();

  QByteArray text;
  bool loaded = false;
  try {
    loaded = TMyReadList::LoadText(path, true, text);
  } catch (const ReadListError&) {
    loaded = false;
  }
  if (!loaded) {
    ReportUnreadableProfile();
    // The status is still BadData, the default of SecondTour.
    return tour;
  }
  ProfileLines lines(std::move(text));
  if (lines.ReadLine() != ProfileMagic) {
    PlayWarningSound();
    Dialogs().showMessageWithButton(DialogKind::Error, QStringLiteral("Fehler"),
                                    QStringLiteral("Error-Code 2101: Unbekanntes Datenformat!"), MessageButton::Cancel);
    tour.status = Status::WrongMagic;
    return tour;
  }
  QByteArrayView header[2];
  SplitProfileLine(lines.ReadLine(), 1, header);
  int version = 0;
  if (!ProfileToInt(header[0], version)) version = 0;
  switch (ClassifyProfileVersion(version)) {
    case ProfileVersionGate::Refused:
      ReportRefusedProfileVersion();
      tour.status = Status::Refused;
      return tour;
    case ProfileVersionGate::Newer:
      ReportNewerProfileVersion();
      break;
    default:
      break;
  }
  // Must come before the reader is constructed, which takes its layout from this field.
  tour.rulesVersion = ProfileRulesVersion(version);
  tour.status = SecondTourLines(lines, tour, room).Read();
  // Set for every outcome of the read, so after TooLong or BadData it tells how many samples were
  // completed.
  tour.sampleCount = CompareLastSample;
  if (tour.status == Status::BadData) ReportUnreadableProfile();
  return tour;
}
