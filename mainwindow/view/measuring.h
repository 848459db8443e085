#pragma once
// Measuring a stretch of the profile with Ctrl and the left button: the
// triangle over the chart, length, height and slope in Panel9, and on release
// the climbing analysis, whose percent value becomes a marker.

#include <QPoint>
#include <QString>
#include <functional>

class TFormTrailvex;

// One step of the ascent count with hysteresis: the threshold of the
// recording's source (the import's table, Options.HillFilter) decides when a
// change leaves the reference far enough to count.
void AccumulateAscent(int altitude, int& reference, int& ascent, int& descent);

// The measuring drag: press, move, release at (x, y) on the picture.
void StartMeasuring(TFormTrailvex& form, int x, int y);
void UpdateMeasuring(TFormTrailvex& form, int x, int y);
void OpenClimbAnalysis(TFormTrailvex& form, int x, int y);

// What the climbing-power window is handed.
struct ClimbAnalysisInput {
  QPoint Release;     // where the button went up
  QString StartTime;  // clock times "hh:mm:ss"
  QString EndTime;
  QString Duration;
  int StartAltitude = 0;  // m at the press point
  int EndAltitude = 0;    // m at the release point
  int AvgHeartRate = 0;
  double StartKm = 0;
  double EndKm = 0;
  double TotalWeight = 0;  // kg, rider and bicycle
  int Hours = 0;           // the duration in parts
  int Minutes = 0;
  int Seconds = 0;
};

// How it closed.
struct ClimbAnalysisResult {
  bool PercentSet = false;  // the user set a percent value
  double Percent = 0;
  bool RedrawChart = false;  // the chart must be drawn again
  double TotalWeight = 0;    // the weight the window ends with
};

// The climbing-power window, shown modally; the program start installs it.
// Unset (in tests) it closes at once and changes nothing; tests install their
// own. Empty restores that.
using ClimbAnalysisWindow = std::function<ClimbAnalysisResult(const ClimbAnalysisInput&)>;
void SetClimbAnalysisWindow(ClimbAnalysisWindow window);

// Writes the current user's settings after the window changed the weight;
// the user record belongs to the program session. Empty does nothing.
void SetCurrentUserSaver(std::function<void()> saver);

// The duration of a stretch from its clock times (seconds of the day): past
// midnight the end lies on the next day, a whole day later. The climb
// analysis adds the further whole days its samples' seconds count.
int StretchSeconds(int startOfDay, int endOfDay);
