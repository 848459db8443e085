#include "tourdb/browser/record_set_search.h"

#include "model/file_utils.h"
#include "model/options.h"
#include "model/profile_codec.h"
#include "model/read_list.h"
#include "model/record_set_totals.h"
#include "platform/cp1252.h"
#include "platform/format_settings.h"
#include "tourdb/store/record_set_file.h"
#include "tourdb/store/stored_names.h"
#include "tourdb/store/tour_record.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <functional>
#include <optional>

TExtendedSearch ExtendedSearchCriteria;
bool SearchAborted = false;

void RecordSetSearchView::ProcessEvents() { QCoreApplication::processEvents(); }

QString SearchResultLine(const QString& profile, const QString& date, double distance, const QString& recordSet,
                         int tourNumber) {
  static const QString separator = QStringLiteral(" / ");
  return profile + separator + date + separator + FormatFloat(QStringLiteral("0.00"), distance) +
         QStringLiteral(" km") + separator + recordSet + separator + QString::number(tourNumber);
}

namespace {

RecordSetSearchView& QuietView() {
  static RecordSetSearchView view;
  return view;
}

QString StemOf(const QString& fileName) {
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? fileName : fileName.left(dot);
}

// A file of a data folder named after a stored profile name, found in any
// case; false for names that would lead out of the folder.
bool DerivedFileExists(const QString& folder, const QString& fileName) {
  if (folder.isEmpty() || !IsSafeStoredName(fileName)) return false;
  return !ExistingFileAnyCase(IncludeBackslash(folder) + fileName).isEmpty();
}

// ---- Keyword comparison -------------------------------------------------------

// Compares in lower case on the decoded text, so that "Ä" finds "ä". A keyword
// of ASCII characters only can be compared on the raw bytes: no other
// Windows-1252 character lowers to an ASCII one.
class KeywordMatcher {
 public:
  explicit KeywordMatcher(const QString& keyword) : lower_(keyword.toLower()) {
    ascii_ = std::all_of(lower_.cbegin(), lower_.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii_) asciiLower_ = lower_.toLatin1();
  }

  bool Matches(QByteArrayView line) const {
    if (!ascii_) return Cp1252ToUnicode(QByteArray::fromRawData(line.data(), line.size())).toLower().contains(lower_);
    const qsizetype n = asciiLower_.size();
    if (n == 0) return true;
    const char* needle = asciiLower_.constData();
    const char first = needle[0];
    const char* data = line.data();
    for (qsizetype i = 0; i + n <= line.size(); ++i) {
      if (AsciiLower(data[i]) != first) continue;
      qsizetype k = 1;
      while (k < n && AsciiLower(data[i + k]) == needle[k]) ++k;
      if (k == n) return true;
    }
    return false;
  }

 private:
  static char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

  QString lower_;
  QByteArray asciiLower_;
  bool ascii_ = false;
};

// ---- One search over one record set ----------------------------------------------

// Distance and date of the last summary and date lines read; a line that does
// not convert leaves the previous value, as in the result line.
struct HitValues {
  double distance = 0;
  QString date;
};

// What one run shares between its record sets.
struct SearchRun {
  const TRecordSetSearch& search;
  RecordSetSearchView& view;
  KeywordMatcher matcher;
  RecordSetSearchResult result;
  HitValues values;
  char separator;

  void Found(const QString& line) {
    result.Lines << line;
    ++result.FoundCount;
    view.AddResult(line);
    view.ProcessEvents();
  }
};

enum class FileOutcome { NoMatch, Match, Aborted };

// Reads the next line, testing the abort flag first; false when aborted.
bool NextLine(ProfileLines& lines, QByteArrayView& line) {
  if (SearchAborted) return false;
  line = lines.ReadLine();
  return true;
}

// From the summary line (after the first "***") and the date line: the
// distance (first field / 100) and the date (first field).
bool ReadSummaryAndDate(ProfileLines& lines, SearchRun& run, QByteArrayView& dateLine) {
  std::array<QByteArrayView, 2> fields;
  if (lines.EndOfList()) return true;
  QByteArrayView summary;
  if (!NextLine(lines, summary)) return false;
  SplitProfileLine(summary, 1, fields.data());
  double distance = 0;
  if (ProfileToFloat(fields[0], run.separator, distance)) run.values.distance = distance / 100.0;
  if (lines.EndOfList()) return true;
  if (!NextLine(lines, dateLine)) return false;
  SplitProfileLine(dateLine, 1, fields.data());
  run.values.date = Cp1252ToUnicode(fields[0].toByteArray());
  return true;
}

// Reads lines up to and including the first "***"; false when aborted or the
// file ended without one (aborted tells which).
bool SkipToSectionEnd(ProfileLines& lines, bool& aborted) {
  aborted = false;
  while (!lines.EndOfList()) {
    QByteArrayView line;
    if (!NextLine(lines, line)) {
      aborted = true;
      return false;
    }
    if (line == ProfileSectionEnd) return true;
  }
  return false;
}

FileOutcome KeywordInProfile(ProfileLines& lines, SearchRun& run) {
  bool aborted = false;
  if (!SkipToSectionEnd(lines, aborted)) return aborted ? FileOutcome::Aborted : FileOutcome::NoMatch;
  QByteArrayView dateLine;
  if (!ReadSummaryAndDate(lines, run, dateLine)) return FileOutcome::Aborted;
  // The tour name is everything after the fifth TAB of the date line.
  std::array<QByteArrayView, 6> fields;
  SplitProfileLine(dateLine, 5, fields.data());
  if (run.matcher.Matches(fields[5])) return FileOutcome::Match;
  QByteArrayView line;
  if (!NextLine(lines, line)) return FileOutcome::Aborted;  // the zone times
  while (!lines.EndOfList()) {
    if (!NextLine(lines, line)) return FileOutcome::Aborted;
    if (run.matcher.Matches(line)) return FileOutcome::Match;
  }
  return FileOutcome::NoMatch;
}

// Snapshot (gps false) or GPS search through the sample lines of a profile.
FileOutcome SamplesInProfile(ProfileLines& lines, SearchRun& run, bool gps) {
  QByteArrayView line;
  if (!NextLine(lines, line)) return FileOutcome::Aborted;  // the magic line
  if (!NextLine(lines, line)) return FileOutcome::Aborted;  // the header
  std::array<QByteArrayView, 2> head;
  SplitProfileLine(line, 1, head.data());
  int version = 0;
  if (!ProfileToInt(head[0], version)) return FileOutcome::NoMatch;
  // Versions above 105 are not known to this program (the profile loader
  // refuses them too), so their sample lines are not split.
  if (version <= 100 || version > 105) return FileOutcome::NoMatch;
  if (gps && version < 104) return FileOutcome::NoMatch;
  const int separators = version == 101 ? 9 : version <= 103 ? 10 : 13;
  std::array<QByteArrayView, 14> fields;
  bool matched = false;
  bool ended = false;
  while (!lines.EndOfList()) {
    if (SearchAborted) return FileOutcome::Aborted;
    line = lines.ReadLine(separators, fields.data());
    if (line == ProfileSectionEnd) {
      ended = true;
      break;
    }
    if (matched) continue;
    if (gps) {
      const QByteArrayView latitude = fields[12], longitude = fields[13];
      matched = !latitude.isEmpty() && !longitude.isEmpty() && latitude != "0" && longitude != "0";
    } else {
      matched = !fields[9].isEmpty();
    }
  }
  if (!matched || !ended) return FileOutcome::NoMatch;
  QByteArrayView dateLine;
  if (!ReadSummaryAndDate(lines, run, dateLine)) return FileOutcome::Aborted;
  return FileOutcome::Match;
}

// The searches through the tours' profile files.
void SearchProfiles(const QString& setName, SearchRun& run,
                    const std::function<FileOutcome(ProfileLines&, SearchRun&)>& examine) {
  QStringList tours;
  int count = 0;
  if (!ListTourProfiles(setName, count, tours, &run.view)) return;
  if (!tours.isEmpty()) run.view.SetProgressMaximum(int(tours.size()) - 1);
  const QString folder = IncludeBackslash(Options.ProfileFolder);
  for (int i = 0; i < tours.size(); ++i) {
    if (SearchAborted) return;
    const QString& profile = tours[i];
    if (!IsSafeStoredName(profile)) continue;
    QString path = folder + profile;
    if (!QFileInfo::exists(path)) {
      path = ExistingFileAnyCase(path);
      if (path.isEmpty()) continue;
    }
    run.view.SetProgressPosition(i);
    if (i % 5 == 0) run.view.ProcessEvents();
    QByteArray text;
    try {
      if (!TMyReadList::LoadText(path, true, text)) continue;
    } catch (const ReadListError&) {
      continue;  // a file that cannot be read or inflated is passed over
    }
    ProfileLines lines(std::move(text));
    const FileOutcome outcome = examine(lines, run);
    if (outcome == FileOutcome::Match)
      run.Found(SearchResultLine(profile, run.values.date, run.values.distance, setName, i + 1));
    else if (outcome == FileOutcome::Aborted)
      return;
  }
}

bool InRange(double value, double low, double high) { return low <= value && value <= high; }

// Whole hours of a duration "h:mm:ss": the number before the first ":".
bool DurationHours(const QString& duration, int& hours) {
  const int colon = duration.indexOf(QLatin1Char(':'));
  return TryStrToInt((colon < 0 ? duration : duration.left(colon)).trimmed(), hours);
}

// Whether the tour meets the criteria; nullopt when its hours do not convert,
// which ends the search of its record set as a read error does.
std::optional<bool> MatchesCriteria(const TTourRecord& tour, const TExtendedSearch& c) {
  int hours = 0;
  if (!DurationHours(tour.Duration, hours)) return std::nullopt;
  // Speeds are stored as singles: compare them as singles.
  const float avgSpeed = static_cast<float>(tour.AvgSpeed);
  const float maxSpeed = static_cast<float>(tour.MaxSpeed);
  return InRange(static_cast<float>(tour.Distance), c.MinDistance, c.MaxDistance) &&
         InRange(hours, c.MinHours, c.MaxHours) && InRange(tour.Level, c.MinLevel, c.MaxLevel) &&
         InRange(tour.Category, c.MinCategory, c.MaxCategory) && InRange(tour.Ascent, c.MinAscent, c.MaxAscent) &&
         InRange(tour.Descent, c.MinDescent, c.MaxDescent) &&
         InRange(tour.AvgHeartRate, c.MinAvgHeartRate, c.MaxAvgHeartRate) && avgSpeed >= c.MinAvgSpeed &&
         avgSpeed <= c.MaxAvgSpeed && InRange(tour.MaxAltitude, c.MinAltitude, c.MaxAltitude) &&
         maxSpeed >= c.MinMaxSpeed && maxSpeed <= c.MaxMaxSpeed;
}

// The searches over the tour records themselves (extended, map picture, KMZ).
// A tour that cannot be judged (nullopt) ends the search of the set.
void SearchRecords(const QString& setName, SearchRun& run,
                   const std::function<std::optional<bool>(const TTourRecord&)>& matches) {
  QByteArray bytes;
  if (!ReadRecordSetBytes(setName, bytes)) return;
  run.view.ShowLabel(QStringLiteral("Datensatz: ") + setName);
  TTotType totals;
  DecodeRecordSetHeader(bytes, totals);
  run.view.SetProgressPosition(0);
  run.view.SetProgressMaximum(totals.TourCount);
  const int count = TourRecordCount(bytes.size());
  for (int read = 0; read < count; ++read) {
    if (read % 5 == 0) run.view.ProcessEvents();
    if (SearchAborted) return;
    TTourRecord tour;
    if (!DecodeTourRecord(bytes, FirstTourOffset + read * TourRecordSize, tour)) return;
    run.view.SetProgressPosition(read + 1);
    const std::optional<bool> match = matches(tour);
    if (!match) return;
    if (*match) run.Found(SearchResultLine(tour.ProfileName, tour.Date, tour.Distance, setName, read + 1));
  }
}

void SearchOneSet(const QString& setName, SearchRun& run) {
  switch (run.search.SearchMode) {
    case ExtendedSearchMode: {
      const TExtendedSearch criteria = ExtendedSearchCriteria;
      SearchRecords(setName, run, [&criteria](const TTourRecord& t) { return MatchesCriteria(t, criteria); });
      break;
    }
    case MapPictureSearchMode:
      SearchRecords(setName, run, [](const TTourRecord& t) -> std::optional<bool> {
        return DerivedFileExists(Options.MapPictureFolder,
                                 QLatin1Char('M') + StemOf(t.ProfileName) + QStringLiteral(".jpg"));
      });
      break;
    case KmzSearchMode:
      SearchRecords(setName, run, [](const TTourRecord& t) -> std::optional<bool> {
        return DerivedFileExists(Options.KmzFolder, StemOf(t.ProfileName) + QStringLiteral(".kmz"));
      });
      break;
    case SnapshotSearchMode:
      SearchProfiles(setName, run, [](ProfileLines& l, SearchRun& r) { return SamplesInProfile(l, r, false); });
      break;
    case GpsDataSearchMode:
      SearchProfiles(setName, run, [](ProfileLines& l, SearchRun& r) { return SamplesInProfile(l, r, true); });
      break;
    default:
      SearchProfiles(setName, run, KeywordInProfile);
      break;
  }
}

}  // namespace

bool ListTourProfiles(const QString& name, int& count, QStringList& list, RecordSetSearchView* view) {
  QByteArray bytes;
  if (!ReadRecordSetBytes(name, bytes)) return false;
  RecordSetSearchView& shown = view ? *view : QuietView();
  list.clear();
  shown.ShowLabel(QStringLiteral("Datensatz: ") + name);
  TTotType totals;
  DecodeRecordSetHeader(bytes, totals);
  count = totals.TourCount;
  const int records = TourRecordCount(bytes.size());
  for (int k = 0; k < records; ++k) {
    TTourRecord tour;
    if (!DecodeTourRecord(bytes, FirstTourOffset + k * TourRecordSize, tour)) break;
    list << tour.ProfileName;
  }
  return true;
}

RecordSetSearchResult SearchRecordSets(const QStringList& recordSets, const TRecordSetSearch& search,
                                       RecordSetSearchView* view) {
  SearchRun run{search, view ? *view : QuietView(), KeywordMatcher(search.Keyword), {}, {}, ProfileDecimalSeparator()};
  run.view.BeginResults();
  SearchAborted = false;
  if (search.CurrentSetOnly) {
    SearchOneSet(Options.RecordSetName, run);
  } else {
    // After a cancel the remaining sets are still visited, each ending at its
    // first abort test.
    for (const QString& name : recordSets) SearchOneSet(name, run);
  }
  run.view.ShowLabel(QString::number(run.result.FoundCount) + QStringLiteral(" x gefunden in"));
  run.view.SetProgressPosition(0);
  run.view.EndResults();
  return run.result;
}

void ShowRecordIfSetExists(int& recordNumber) {
  const QString path = RecordSetPath(Options.RecordSetName);
  if (path.isEmpty() || !QFileInfo(path).isFile()) return;
  ShowRecordAt(recordNumber);
}
