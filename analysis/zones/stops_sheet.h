#pragma once
// The sheets "Standzeiten" and "Wegeverteilung" of the analysis window: the
// tables' texts and the pies' values, on the arithmetic of the tour report
// (BuildTourAnalysis), and their pictures of 377 × 172 pixels.
//
// Stops are "n.a." when the average speed is 0.1 km/h or less, or when the
// stop computation finds the duration unusable: the stop rows then read
// "n.a.", the moving time "100 %", the arrival time stays empty and the pie
// is all riding. The stops are the duration less the riding time (riding
// and standing make up the duration, never more); pauses never exceed the
// stops, so short stops are never negative.

#include "tourdb/reports/tour_analysis.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

inline constexpr int kSheetPictureWidth = 377;
inline constexpr int kSheetPictureHeight = 172;
inline constexpr int kSheetPieWidth = 149;
inline constexpr int kSheetPieHeight = 85;

struct StopsSheetInput {
  double AvgSpeed = 0;            // km/h
  bool DurationUnusable = false;  // what the stop computation answered
  int StopSeconds = 0;
  int PauseSeconds = 0;
  QString StartTime;
  QString ArrivalTime;  // the tour's end time
  int DurationHours = 0, DurationMinutes = 0, DurationSeconds = 0;
  QString Duration;  // "h:mm:ss" as stored
  QString MovingTime;
  bool SoftColours = false;
};

struct PieLook {
  std::array<int, 5> Values{};
  std::array<QColor, 5> Colours;
  QColor FreeColour;
  QColor ShadowColour;
};

struct AnalysisSheet {
  QString Title;            // of the picture
  QList<QStringList> Rows;  // three cells each
  PieLook Pie;
  QStringList LegendTexts;  // beside the pie values
  QList<QColor> LegendColours;
};

AnalysisSheet BuildStopsSheet(const StopsSheetInput& input);

struct DistanceSheetInput {
  double Distance = 0;                // km
  std::array<double, 5> SurfaceKm{};  // per surface code 1..5
  std::array<QString, 4> SurfaceNames;
  bool SoftColours = false;
};

AnalysisSheet BuildDistanceSheet(const DistanceSheetInput& input);

// The pie's picture of 149 × 85 drawn through the 3D pie control.
QImage DrawSheetPie(const PieLook& pie);
// The sheet's picture: the pie at (210, 60), the title, the pie values with
// their legend and (stops only) the pause note.
void DrawSheetPicture(QImage& picture, const AnalysisSheet& sheet, bool stops);

// The table as text for the clipboard: the title, two line ends, then each
// row's cells, a TAB after a cell that is not the last while the row's text
// so far is not empty, each row ended by CR LF.
QString CopyGridText(const QString& title, const QList<QStringList>& rows);
