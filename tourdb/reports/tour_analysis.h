#pragma once
// The stop analysis and the surface shares of the tour report: the stop,
// pause and short-stop times with their shares of the tour's duration, the
// moving share, and the distances per surface, each with the slices of its
// pie chart. Pure: everything it needs comes in as values.

#include <QColor>
#include <QList>
#include <QString>

#include <array>

// The stops shown are what the riding time leaves of the duration when both
// can be read (their shares 100 % less the riding share), so that riding and
// standing always make up the duration; only without them the samples' own
// stop seconds stand. The pauses are the samples' long stops, never more
// than the stops.
struct TourAnalysisInput {
  int StopSeconds = 0;                // seconds at or below the moving-speed threshold
  int PauseSeconds = 0;               // the part of them in stops of 300 s or more
  QString Duration;                   // "h:mm:ss" as stored
  QString MovingTime;                 // "hh:mm:ss" as stored
  double Distance = 0;                // km
  std::array<double, 5> SurfaceKm{};  // km per surface code 1..5
  // The analysis window's reading: the moving time by its "h:mm:ss" parts
  // (ParseHms), and its soft pie colours on screens of more than 256 colours.
  bool MovingTimeByParts = false;
  bool SoftColours = false;
};

struct PieSlice {
  int Value = 0;
  QColor Colour;
  bool operator==(const PieSlice& other) const = default;
};

struct TourAnalysis {
  int DurationSeconds = 1;  // the base of the shares (0 counts as 1)
  int ShortStopSeconds = 0;
  bool MovingTimeRead = false;
  QString StopTimeText;  // "hh:mm:ss"
  QString PauseTimeText;
  QString ShortStopTimeText;
  QString MovingShareText;  // "0.0" with the decimal comma
  QString PauseShareText;
  QString ShortStopShareText;
  QList<PieSlice> TimeSlices;  // pause (red), short stops (silver), moving (yellow)

  // False when the whole distance lies on the first surface or there is no
  // distance: the surface row and pie are left out.
  bool SurfacesShown = false;
  std::array<QString, 4> SurfaceKmText;     // "0.00 km"
  std::array<QString, 4> SurfaceShareText;  // "0.0"
  QList<PieSlice> SurfaceSlices;

  // The analysis window's pies, value k at k - 1, each trunc(share + 0.5):
  // moving, pauses, short stops; the four surfaces (100 on the first without
  // a distance, whose shares then stay unknown).
  QString StopShareText;  // "0.0"
  int MovingSeconds = 0;
  std::array<int, 3> TimePieValues{};
  std::array<int, 4> SurfacePieValues{};
  bool SurfaceSharesKnown = false;
  // The pies' five colours, soft or plain.
  std::array<QColor, 5> TimePieColours;
  std::array<QColor, 5> SurfacePieColours;
};

// Duration seconds of a stored duration text: hours before the first ":",
// minutes the next two characters, seconds the two after one more
// separator; a part that cannot be read counts as 0.
int TourDurationSeconds(const QString& duration);
// Moving time seconds: a time of day "hh:mm:ss", else characters 1-2, 4-5
// and 7-8 as hours, minutes, seconds. False when neither can be read.
bool TourMovingSeconds(const QString& movingTime, int& seconds);

TourAnalysis BuildTourAnalysis(const TourAnalysisInput& input);

// The colours of the time pie (moving, pauses, short stops, then moving and
// pauses again) and of the surface pie (surfaces 1..4, then surface 1's).
std::array<QColor, 5> TimePieColours(bool soft);
std::array<QColor, 5> SurfacePieColours(bool soft);

// A surface name as the report shows it: up to 10 characters + ":", a
// longer one cut to 10 + ".:".
QString ReportSurfaceCaption(const QString& name);
