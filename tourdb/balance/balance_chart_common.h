#pragma once
// What the year, month and day balance charts share: the period and slot
// geometry, the 2D and 3D chart frames with the month grid, the day markers,
// the summary box with the credit line, the heading and the report labels.
// The charts draw on the render context's picture Profil (the main window's
// picture) with the drawing vocabulary of the profile chart.
//
// Geometry: the base line lies at y0 = ChartHeight - 100; every month has 31
// day slots; slot u (1 = day 1 of the first shown month) lies at
// x = round(u * XS + X0). Rounding is to the nearest integer with halves to
// the even neighbour unless a rule adds 0.5 and cuts the fraction.

#include "render/gdi_compat.h"
#include "tourdb/store/year_balance_record.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class RenderContext;
struct TBalanceReportLabels;

// Check marks of the chart menu (PopupMenu3, mirrored in "Diagra&mm").
struct BalanceChartSwitches {
  bool AvgHeartRate = true;      // AVP1 "AV-Puls"
  bool AvgSpeed = true;          // AVT1 "AV-Tempo"
  bool Distance = true;          // Kilometer1
  bool Ascent = true;            // hm1 "Höhenmeter"
  bool Duration = true;          // Zeit1
  bool Weight = true;            // Gewicht1
  bool RestingHeartRate = true;  // Ruhepuls1
  bool Temperature = true;       // Temperatur1
  bool Weather = true;           // Wetter1
  bool Mood = true;              // Stimmung1
  bool SpeedBars = true;         // AV1: four bars a month in the month chart
  bool DayMarkers = true;        // OvertrainedMarker1 "Stimmungs-/Ereignismarker"
  bool ShowValues = false;       // Werteeinblenden1 "Werte einblenden"
};

// One drawing of a balance chart.
struct BalanceChartRequest {
  BalanceChartSwitches Switches;
  QString UserName = QStringLiteral("Master");  // the current user
  // True: heading, summary box and credit line. False: report mode, the
  // figures go into Report instead (when given).
  bool WithHeading = true;
  TBalanceReportLabels* Report = nullptr;
};

// ---- Reading ----------------------------------------------------------------

// The shown year: Options.YearBalanceFile through the year balance reader
// with its format check and its fallback to the year before. FileRead gets
// the name actually read. False when there is nothing to read.
bool ReadShownBalanceYear(TYearBalanceType& record, QString& fileRead);
// The comparison year Options.YearBalanceFile2, read without any fallback.
bool ReadComparisonBalanceYear(TYearBalanceType& record);

// ---- Period and geometry ----------------------------------------------------

// "Jan" .. "Dez" for 1..12 ("Mar" without umlaut); empty outside.
QString MonthShortName(int month);
// MonthShortName(first) + " - " + MonthShortName(end - 1), such as "Jan - Dez".
QString BalancePeriodText();
// The period in Options as sane numbers: first 1..12, end first+1..13, slots
// (end - first) * 31 unless a positive count is set.
struct BalancePeriod {
  int FirstMonth = 1;  // 1..12
  int EndMonth = 13;   // one past the last month shown
  int DaySlots = 372;
  int Months() const { return EndMonth - FirstMonth; }
};
BalancePeriod CurrentBalancePeriod();
// ChartHeight - 100.
int BalanceBaseY();
// round(u * Scale + X0), halves to even.
int SlotX(int u, double scale, int x0);
// Nearest integer, halves to even.
int RoundEven(double value);
// Adds 0.5 and cuts the fraction.
int RoundCut(double value);
// True when the screen shows more than 8 bits per pixel.
bool HighColour(const RenderContext& context);

// "h:m:s" as seconds; 0 for a text that does not split into three numbers.
int DurationSeconds(const QString& text);
// The first five characters of a file name, upper-cased ("B2009").
QString FileStem(const QString& fileName);
// The heading "<Title> (<stem>)" plus " - <user>" for users other than Master.
QString BalanceHeading(const QString& title, const QString& stem, const QString& userName);

// ---- Scales -----------------------------------------------------------------

void ScaleAscentDay(int& max, int& step);
void ScaleDistanceDay(int& max, int& step);

// ---- Frames -----------------------------------------------------------------

// Month grid, labels and the open box of the 2D charts over the current
// period, standing on the base line y0. Returns the x of the period's right
// end. Text alignment is right-aligned afterwards.
int DrawChartFrame2D(GdiCanvas& canvas, double scale, int x0);
// The same with depth (45 pixels up and right), floor, left wall and the two
// depth guide lines (red outside, teal inside; swapped with SwapGuideColours).
int DrawChartFrame3D(GdiCanvas& canvas, double scale, bool swapGuideColours, bool highColour);

// ---- Day markers -------------------------------------------------------------

// The marker picture of a day (first rule that applies): supercompensation 2,
// overtraining 0, mood 5 -> 1, event 1 -> 4, event 2 -> 3; -1 for none.
// Month 0..11, day 0..30.
int DayMarkerIndex(const TYearBalanceType& record, int month, int day);
// Draws the day's marker at (x, y0) through DrawProfileIcon.
void DrawDayMarker(RenderContext& context, GdiCanvas& canvas, const TYearBalanceType& record, int month, int day, int x,
                   int y0);

// ---- Series helpers -------------------------------------------------------------

// The previous point of one series; lines bridge over slots without a value.
struct SeriesPoint {
  bool Set = false;
  int X = 0;
  int Y = 0;
};
// A 3D ribbon segment from the series' previous point to (x, y) in the depth
// lane a..b, filled with Fill and outlined with the current pen. The first
// point of a series starts at itself.
void DrawRibbonSegment(GdiCanvas& canvas, SeriesPoint& previous, int x, int y, int a, int b, const QColor& fill);
// A value text with a clear brush in Colour.
void WriteValue(GdiCanvas& canvas, int x, int y, const QString& text, const QColor& colour);

// ---- Summary, credit line, heading ---------------------------------------------

// The figures of the year chart and the single-year month chart.
struct BalanceTotals {
  int Count = 0;
  double DistanceSum = 0;
  int64_t AscentSum = 0;
  int64_t PulseSum = 0;
  int PulseCount = 0;
  double SpeedSum = 0;
  int SpeedCount = 0;
  int64_t DurationSeconds = 0;
};

// "hh:mm:ss" of a number of seconds (hours may have more digits).
QString BalanceDurationText(int64_t seconds);
// The empty summary box of three rows: font 8 regular, pen 1 black, the
// frame with its row lines and column dividers at DividerX, and the navy
// captions (column-major) at CaptionX. Fills RowY with the text rows' y and
// leaves the font colour black.
void DrawSummaryBox(GdiCanvas& canvas, const int (&dividerX)[2], const char* const (&captions)[3][3],
                    const int (&captionX)[3], int (&rowY)[3]);
// The summary box with its nine captions and values and the credit line.
void DrawBalanceSummary(GdiCanvas& canvas, const BalanceTotals& totals);
// Arial 15 px, right-aligned at (CW - 18, CH - 14): the whole credit text;
// alignment left afterwards.
void DrawCreditLine(GdiCanvas& canvas);
// Font 18 bold black, left-aligned, at (x, 2).
void DrawBalanceHeading(GdiCanvas& canvas, int x, const QString& text);
// The report labels of the year chart and the month chart: "(" + stem + ")"
// and the nine figures.
void FillBalanceReportLabels(TBalanceReportLabels& labels, const QString& stem, const BalanceTotals& totals);

// The picture of a chart tab whose year has no file: cleared white, with lines
// saying which year is missing and how to choose another. False (and
// nothing drawn) in report mode or without a picture.
bool DrawMissingBalanceYear(RenderContext& context, const BalanceChartRequest& request);
QStringList MissingBalanceYearLines(const QString& yearFileName);

// Sets up a chart drawing: the axis font (Arial 15 px, regular, black), pen
// 1 black, clear brush, and clears the picture white.
void BeginBalanceChart(GdiCanvas& canvas);
