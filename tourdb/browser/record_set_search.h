#pragma once
// The searches of the tour database window over the stored tours: a keyword
// search through the tours' profile files, an extended search by value ranges
// over the tour records, and the link searches for map pictures, snapshots,
// earth-viewer files and GPS data. Each runs over the current record set or
// over every set of a list and gives one result line per found tour:
//   <profile> / <date> / <d,dd> km / <set>.dat / <tour number>
// in list order and file order. Also the tour list of a set (its profile
// names in file order) and showing a remembered tour again after a search.

#include <QString>
#include <QStringList>
#include <cstdint>

// The criteria of the extended search, filled by its dialog; every bound is
// inclusive. The altitude pair bounds the tour's maximum altitude.
struct TExtendedSearch {
  int32_t MinDistance = 0, MaxDistance = 0;  // km
  int32_t MinHours = 0, MaxHours = 0;        // whole hours of the duration
  uint8_t MinLevel = 0, MaxLevel = 0;
  uint8_t MinCategory = 0, MaxCategory = 0;
  float MinAvgSpeed = 0, MaxAvgSpeed = 0;    // km/h
  float MinMaxSpeed = 0, MaxMaxSpeed = 0;    // km/h
  int32_t MinAscent = 0, MaxAscent = 0;      // m
  int32_t MinDescent = 0, MaxDescent = 0;    // m
  int32_t MinAltitude = 0, MaxAltitude = 0;  // m
  int32_t MinAvgHeartRate = 0, MaxAvgHeartRate = 0;
};
extern TExtendedSearch ExtendedSearchCriteria;

// The search a run performs; any value above 5 runs the keyword search.
enum RecordSetSearchMode : uint8_t {
  KeywordSearchMode = 0,
  ExtendedSearchMode = 1,
  MapPictureSearchMode = 2,
  SnapshotSearchMode = 3,
  KmzSearchMode = 4,
  GpsDataSearchMode = 5,
};

// What the window hands a search: its mode, the keyword box and the check
// box "Da&tensatz" (only the current set, Options.RecordSetName).
struct TRecordSetSearch {
  uint8_t SearchMode = KeywordSearchMode;
  QString Keyword;
  bool CurrentSetOnly = false;
};

// Set by the window's cancel command while a search runs (the search lets
// window messages through for that); cleared when a search starts. Once set,
// no further tour is examined.
extern bool SearchAborted;

// What a search shows in the window: its result list, its label and its
// progress bar. Every method has an empty default; ProcessEvents lets pending
// window messages through (the default asks the event loop).
class RecordSetSearchView {
 public:
  virtual ~RecordSetSearchView() = default;
  // The result list stops repainting and is cleared / repaints again.
  virtual void BeginResults() {}
  virtual void EndResults() {}
  virtual void AddResult(const QString& line) {}
  virtual void ShowLabel(const QString& text) {}
  virtual void SetProgressMaximum(int maximum) {}
  virtual void SetProgressPosition(int position) {}
  virtual void ProcessEvents();
};

struct RecordSetSearchResult {
  QStringList Lines;   // the result lines in the order found
  int FoundCount = 0;  // number of result lines
};

// Runs the search of search.SearchMode over recordSets (or only the current
// set) and reports to view (may be null). Sets that do not exist and tours
// whose profile file does not exist are passed over.
RecordSetSearchResult SearchRecordSets(const QStringList& recordSets, const TRecordSetSearch& search,
                                       RecordSetSearchView* view = nullptr);

// When the set exists: clears list, shows "Datensatz: " + name, sets count
// to the header's tour count and adds the profile name of every whole tour
// record in file order. False (nothing changed) when the set does not exist.
bool ListTourProfiles(const QString& name, int& count, QStringList& list, RecordSetSearchView* view = nullptr);

// When the current set exists, shows tour recordNumber like ShowRecordAt;
// otherwise nothing.
void ShowRecordIfSetExists(int& recordNumber);

// The result line of a found tour.
QString SearchResultLine(const QString& profile, const QString& date, double distance, const QString& recordSet,
                         int tourNumber);
