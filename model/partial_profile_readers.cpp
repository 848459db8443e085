/*
 * Walks a profile file forward, line by line, and keeps just what a caller wants: a comparison
 * recording, the comment lines or the picture names. The shared order is magic line, header with
 * the version, sample lines up to the section end, summary, date, then further lines. No reader
 * steps back, so unwanted lines must still be consumed in that order. The version decides how many
 * separators a line has and which fields exist. LoadCompareProfile fills the shared
 * CompareRecording, CompareLastSample and Options through CompareReader, while the other two
 * readers fill only the caller's list.
 */
#include "model/partial_profile_readers.h"

#include "model/elapsed_seconds.h"
#include "model/file_utils.h"
#include "model/main_window_services.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/profile_file.h"
#include "model/read_list.h"
#include "model/recording.h"
#include "model/recording_model.h"
#include "model/sample_days.h"
#include "model/sounds.h"
#include "model/time_utils.h"
#include "platform/dialog_service.h"
#include "platform/format_settings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// The lines of a file, inflated when deflated; false when it cannot be read
// or does not inflate.
bool LoadLines(const QString& path, std::optional<ProfileLines>& lines) {
  QByteArray text;
  try {
    if (!TMyReadList::LoadText(path, true, text)) return false;
  } catch (const ReadListError&) {
    // Turns the exception into the same false as a failed load, so callers have a single failure
    // path and lines stays empty.
    return false;
  }
  lines.emplace(std::move(text));
  return true;
}

// The version is the first header field. A field that is no number gives 0, which the callers
// handle like the oldest files: one section before the comments, no pictures.
int VersionOfHeader(QByteArrayView header) {
  QByteArrayView fields[2];
  SplitProfileLine(header, 1, fields);
  int version = 0;
  return ProfileToInt(fields[0], version) ? version : 0;
}

// Steps 6 to 10 of the comparison loader; false where a conversion error
// ends the reading.
class CompareReader {
 public:
  CompareReader(ProfileLines& lines, int rulesVersion)
      : lines_(lines),
        v_(rulesVersion),
        layout_(ProfileSampleLayoutFor(rulesVersion)),
        sep_(ProfileDecimalSeparator()) {}

  // Each step starts at the line where the previous one stopped, so the order is fixed. A failing
  // step skips the later ones, but samples already stored stay counted in CompareLastSample.
  bool Read() { return ReadSamples() && ReadSummary() && ReadDate(); }

 private:
  bool ReadSamples() {
    while (!lines_.EndOfList()) {
      line_ = lines_.ReadLine();
      if (line_ == ProfileSectionEnd) return true;
      // Checked before storing, because CompareLastSample is the index of the next sample and must
      // stay below MaxProfileSamples.
      if (CompareLastSample >= MaxProfileSamples) {
        ReportUnreadableProfile();
        return false;
      }
      if (!ReadSample(CompareLastSample)) return false;
      // Counted only after the whole line was converted, so a bad line never adds a sample.
      ++CompareLastSample;
    }
    return true;
  }

  // Converts all required numbers before the first store, so a line that fails leaves slot i of
  // the recording as it was.
  bool ReadSample(int i) {
    std::array<QByteArrayView, MaxProfileFields> f;
    SplitProfileLine(line_, layout_.separators, f.data());
    int heartRate = 0, altitude = 0, cadence = 0;
    double speed = 0, distance = 0, temperature = 0, power = 0;
    if (!ProfileToInt(f[0], heartRate) || !ProfileToFloat(f[1], sep_, speed) || !ProfileToFloat(f[2], sep_, distance) ||
        !ProfileToInt(f[3], altitude))
      return false;
    // A negative column means this version has no such field; the temperature is then stored as 0.
    if (layout_.temperature >= 0 && !ProfileToFloat(f[layout_.temperature], sep_, temperature)) return false;
    const bool withPower = v_ >= 104;
    if (withPower && (!ProfileToInt(f[layout_.cadence], cadence) || !ProfileToFloat(f[layout_.power], sep_, power)))
      return false;

    TKVQ2Type& c = *CompareRecording;
    // Clamped before the narrowing cast: 70000 becomes 65535, where the cast alone would wrap it
    // to 4464.
    c.HeartRate[i] = static_cast<uint16_t>(qBound(0, heartRate, 65535));
    c.Speed[i] = speed / layout_.speedDivisor;
    // The file holds hundredths: 12345 is stored as 123.45.
    c.Distance[i] = distance / 100;
    c.Altitude[i] = altitude;
    c.Temperature[i] = temperature;
    c.Comment[i] = layout_.comment >= 0 ? ProfileTextOf(f[layout_.comment]) : QString();
    if (layout_.time >= 0) {
      int clock = 0;
      // An unreadable time keeps the clock of the previous sample, so Seconds and clocks_ still
      // get an entry for this one.
      if (ProfileClockSeconds(f[layout_.time], clock)) clock_ = clock;
      c.Seconds[i] = elapsed_.Next(clock_);
      clocks_.push_back(clock_);
    }
    if (withPower) {
      c.Cadence[i] = static_cast<uint16_t>(qBound(0, cadence, 65535));
      c.Power[i] = power;
    }
    return true;
  }

  bool ReadSummary() {
    line_ = lines_.ReadLine();
    // The summary line grew with the versions: 10 separators for version 0, 12 up to 2, 15 up to
    // 102, and 16 from 103.
    const int separators = v_ == 0 ? 10 : v_ <= 2 ? 12 : v_ <= 102 ? 15 : 16;
    QByteArrayView f[MaxProfileFields];
    SplitProfileLine(line_, separators, f);
    double distance = 0;
    if (!ProfileToFloat(f[0], sep_, distance)) return false;
    if (v_ <= 2) {
      Options.CompareFitnessText = QStringLiteral("n.a.");
    } else {
      // Up to version 102 no moving speed is stored: the average speed
      // stands in for it.
      int avgHeartRate = 0;
      double speed = 0;
      const bool speedRead = v_ >= 103 ? ProfileToFloat(f[15], sep_, speed) : ProfileToFloat(f[4], sep_, speed);
      if (!ProfileToInt(f[5], avgHeartRate) || !speedRead) return false;
      // Up to version 102 the speed is in hundredths: 2150 becomes 21.5. Later versions are used
      // unscaled.
      if (v_ <= 102) speed /= 100;
      FormatFitnessIndex(avgHeartRate, Options.CompareFitnessText, speed);
    }
    Options.CompareDistance = distance / 100;
    return true;
  }

  bool ReadDate() {
    line_ = lines_.ReadLine();
    QByteArrayView f[6];
    SplitProfileLine(line_, 5, f);
    Options.CompareDate = ProfileTextOf(f[0]);
    Options.CompareDuration = ProfileTextOf(f[2]);
    Options.CompareTourName = ProfileTextOf(f[5]);
    // The start time is a fraction of a day: 06:00:00 is 0.25, which gives 21600 seconds. Rounding
    // absorbs the floating-point error.
    Options.CompareStartSeconds = static_cast<qint32>(Round(HmsTextToTime(ProfileTextOf(f[1])) * SecondsPerDay));
    // Files before version 5 count one sample less, so 120 lines leave 119; the lower bound keeps
    // an empty recording at 0. This must precede the resize below, which follows the final count.
    if (v_ < 5) CompareLastSample = qMax(0, CompareLastSample - 1);
    // The nights the clock does not show come back from the duration, over
    // the CompareLastSample samples read.
    clocks_.resize(std::min(clocks_.size(), static_cast<size_t>(std::max(CompareLastSample, 0))));
    AddDaysOfDuration(CompareRecording->Seconds.data(), clocks_, Options.CompareDuration);
    // Expands the year in place, and its result decides the result of the whole reading.
    return ExpandTwoDigitYear(Options.CompareDate);
  }

  ProfileLines& lines_;
  const int v_;
  const ProfileSampleLayout layout_;
  const char sep_;
  // A view of the line read last; the fields split from it are views as well, so text is converted
  // before it is stored.
  QByteArrayView line_;
  ElapsedSecondsCounter elapsed_;
  // The last readable time of day, carried over to samples whose own time cannot be read.
  int clock_ = 0;
  std::vector<int> clocks_;  // each sample's time of day as counted
};

}  // namespace

bool LoadCompareProfile(const QString& FileName) {
  MainWindowServices& window = MainWindow();
  window.SetProfileRedrawn(true);
  Options.CompareDuration.clear();

  const QString path = ExistingFileAnyCase(FileName);
  if (path.isEmpty()) {
    ReportProfileMissing();
    return false;
  }
  // From here on every exit has to put the default cursor back.
  window.SetCursor(CursorShape::Hourglass);
  // CompareReader appends at CompareLastSample and writes through CompareRecording, so the count
  // must be reset and the recording must exist before it runs.
  CompareLastSample = 0;
  EnsureCompareRecording();

  std::optional<ProfileLines> lines;
  if (!LoadLines(path, lines)) {
    ReportUnreadableProfile();
    window.SetCursor(CursorShape::Default);
    return false;
  }
  if (lines->ReadLine() != ProfileMagic) {
    PlayWarningSound();
    Dialogs().showMessageWithButton(DialogKind::Error, QStringLiteral("Fehler"),
                                    QStringLiteral("Error-Code 2101: Unbekanntes Datenformat!"), MessageButton::Cancel);
    window.SetCursor(CursorShape::Default);
    return false;
  }

  QByteArrayView header[2];
  SplitProfileLine(lines->ReadLine(), 1, header);
  int version = 0;
  if (ProfileToInt(header[0], version)) {
    // A refused version ends the loading, while a newer one is only reported and then read. The
    // gate looks at the number in the file, the reader at the rules version derived from it.
    switch (ClassifyProfileVersion(version)) {
      case ProfileVersionGate::Refused:
        ReportRefusedProfileVersion();
        window.SetCursor(CursorShape::Default);
        return false;
      case ProfileVersionGate::Newer:
        ReportNewerProfileVersion();
        break;
      default:
        break;
    }
    CompareReader(*lines, ProfileRulesVersion(version)).Read();
  } else {
    // A header without a version holds no samples that could be laid over.
    ReportUnreadableProfile();
    window.SetCursor(CursorShape::Default);
    return false;
  }

  Options.CrosshairX = -1;
  Options.CrosshairY = -1;
  window.SetCursor(CursorShape::Default);
  return true;
}

int ReadProfileComments(const QString& FileName, QStringList& List) {
  const QString path = ExistingFileAnyCase(IncludeBackslash(Options.ProfileFolder) + FileName);
  if (path.isEmpty()) return 0;
  // Emptied only once the file is known to exist, so a missing file leaves List untouched. A file
  // that exists but cannot be loaded gives 1 with an empty List.
  List.clear();
  std::optional<ProfileLines> lines;
  if (!LoadLines(path, lines)) return 1;

  lines->ReadLine();
  const int version = VersionOfHeader(lines->ReadLine());
  while (!lines->EndOfList()) {
    if (lines->ReadLine() == ProfileSectionEnd) break;
  }
  lines->ReadLine();  // summary
  lines->ReadLine();  // date
  // The summary group ends with "***", from version 5 the marker section too.
  int sectionsLeft = version < 5 ? 1 : 2;
  while (sectionsLeft > 0 && !lines->EndOfList()) {
    if (lines->ReadLine() == ProfileSectionEnd) --sectionsLeft;
  }
  while (!lines->EndOfList()) {
    const QByteArrayView line = lines->ReadLine();
    // Further section end lines are dropped, but blank lines are kept as comments.
    if (line != ProfileSectionEnd) List.append(ProfileTextOf(line));
  }
  return 1;
}

bool ListProfilePictures(const QString& FileName, QStringList& List) {
  const QString path = ExistingFileAnyCase(FileName);
  if (path.isEmpty()) return false;
  std::optional<ProfileLines> lines;
  // Entries the caller already had in List count for the result here and below.
  if (!LoadLines(path, lines)) return !List.isEmpty();

  lines->ReadLine();
  const int version = VersionOfHeader(lines->ReadLine());
  if (version < 101) return false;
  // Version 101 lines have ten fields, later ones eleven; in both the picture is field 9.
  const int separators = version == 101 ? 9 : 10;
  int samples = 0;
  while (!lines->EndOfList()) {
    const QByteArrayView line = lines->ReadLine();
    if (line == ProfileSectionEnd) break;
    // More sample lines than a recording holds: the file is broken.
    if (++samples > MaxProfileSamples) return !List.isEmpty();
    std::array<QByteArrayView, MaxProfileFields> f;
    SplitProfileLine(line, separators, f.data());
    if (!f[9].isEmpty()) List.append(ProfileTextOf(f[9]));
  }
  QByteArrayView line;
  // Only the last of the four lines survives the loop; its second field names the background
  // picture.
  for (int k = 0; k < 4; ++k) line = lines->ReadLine();  // summary, date, zone, picture
  QByteArrayView picture[2];
  SplitProfileLine(line, 1, picture);
  if (!picture[1].isEmpty()) List.append(ProfileTextOf(picture[1]));
  return !List.isEmpty();
}
