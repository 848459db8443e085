#pragma once
// The 2D altitude chart body shared by the chart over distance and the chart
// over elapsed time, the steps of it the 3D body draws with as well, and the
// batched line drawing the passes over the samples use.
//
// The passes are written against a ChartAxis, which gives a sample's
// position along the horizontal axis: its distance, or its elapsed seconds
// in the chart over time. Everything else that differs between the two
// charts (axis texts, info box or info strip, grid lines, percent markers,
// the symbol floor) is chosen inside the body from ChartAxis::OverTime.

#include "model/recording.h"
#include "render/profile_chart.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

class GdiCanvas;
class RenderContext;
struct TWorkingColors;

// A sample's place along the horizontal axis and the shown range.
struct ChartAxis {
  bool OverTime = false;
  double Start = 0;
  double End = 0;
  // Recording's distance (km) or elapsed seconds of sample i.
  double Value(int i) const { return OverTime ? static_cast<double>(Recording->Seconds[i]) : Recording->Distance[i]; }
  // The x of a value: DistanceToX or SecondsToX.
  int ToX(double value) const { return OverTime ? SecondsToX(value) : DistanceToX(value); }
};

// The axis of the shown range: Options.TimeViewStart to TimeViewEnd over
// time, Options.ViewStart to ViewEnd over distance.
ChartAxis ViewChartAxis(bool overTime);

// The ticks under the distance axis every quarter of Options.XScale (at
// least 1 km) after Start and before Options.ViewEnd, from BaseY down to
// TickBottom, with the canvas pen as it is.
void DrawQuarterDistanceTicks(GdiCanvas& canvas, double start, int baseY, int tickBottom);

// What the 2D bodies and the 3D body share: the frame's measures, the first
// pass over the samples and what it found, the running figures, and the
// steps drawn after the profile (axes and texts, extra-curve scales, point
// labels and symbols, info box or strip, legend and grid lines). A body
// derives from it and draws its background and the profile itself.
class ProfileBodySteps {
 protected:
  ProfileBodySteps(RenderContext& context, const ChartAxis& axis);

  void Line(int x0, int y0, int x1, int y1);
  int ProfileY(int altitude) const;

  void DrawZoneBandsWhenOn();
  // The teal baseline and the first pass: the outline in teal, which the
  // area fill stops at, and the per-sample positions of the WorkBuffer.
  // Batched draws the outline through a SegmentBatch, else segment by
  // segment.
  void DrawOutline(bool batched);
  // topGrid_: the first grid line above the highest drawn altitude.
  void ComputeTopGrid();
  // The left axis from the baseline up to topGrid_.
  void DrawLeftAxis();
  // The captions of the figure rows, in the profile line's pen.
  void DrawFigureCaptionsStep();
  // The pen colour for road surface Code; Current for no known code.
  QColor SurfaceColor(int code, const QColor& current) const;
  // The running figures at sample J; the first call starts the section.
  void DrawSectionFiguresAt(int j);
  // Everything drawn after the profile. FaceColor decides the section
  // slope colour of the distance axis (white on a dark face).
  void DrawDecorations(const QColor& faceColor);

  RenderContext& ctx_;
  GdiCanvas& canvas_;
  const TWorkingColors& colors_;
  const ChartAxis axis_;
  const int baseY_;
  const int lowestY_;
  const int plotWidth_;
  const int right_;
  const int centreX_;
  const int bottom_;  // ChartHeight - BottomMargin
  const int last_;    // LastSample, never past the sample arrays

  int first_ = -1;
  int lastDrawn_ = -1;  // last sample inside the view
  int lastX_ = 50;
  int lastY_ = 0;
  int endX_ = 0;
  int tourEndIndex_ = -1;  // first sample the end-of-tour rule moved
  int topGrid_ = 0;
  double firstDistance_ = 0;
  double lastDistance_ = 0;
  int firstAltitude_ = 0;
  int lastAltitude_ = 0;
  bool sectionStarted_ = false;
  double sectionStartDistance_ = 0;
  int sectionStartSeconds_ = 0;
  int figureX_ = 0;
  int figureStep_ = 0;
  int climbSum_ = 0;
  int climbReference_ = 0;
  bool barToggle_ = false;
  int barStart_ = 50;

 private:
  void UseAxisFont();
  void UseTourInfoFont();
  void DrawDistanceAxisSteps(const QColor& faceColor, int& axisLastX);
  void DrawTimeAxisSteps();
  void DrawCreditAndFooter();
  void DrawLabelsAndSymbols();
  void DrawPointSymbol(int k);
};

// The body of the 2D charts (frame steps 9, 12 and 13) on ChartCanvas(),
// with ChartFrame, WorkBuffer and WorkingColors set up by the frame.
void DrawProfileBody2D(RenderContext& Context, const ChartAxis& Axis);

// Line segments of one pen (colour and width), drawn together. Within such
// a run the order of the segments does not change the picture, so a
// segment that repeats the one before is left out; dense samples do that
// often.
class SegmentBatch {
 public:
  // With DrawAtOnce, each segment is drawn on that canvas as it comes
  // instead of at Flush: the same picture for a pass that draws nothing else
  // meanwhile, without storing 55,000 segments. Otherwise the batch takes
  // the storage of the one before, so that a pass neither grows nor maps
  // fresh memory on every drawing.
  explicit SegmentBatch(GdiCanvas* drawAtOnce = nullptr);
  ~SegmentBatch();
  SegmentBatch(const SegmentBatch&) = delete;
  SegmentBatch& operator=(const SegmentBatch&) = delete;

  void Add(QPoint a, QPoint b);
  bool Empty() const { return segments_.empty(); }
  // Draws with the canvas pen as it is and empties the batch.
  void Flush(GdiCanvas& canvas);

 private:
  struct Segment {
    int x0, y0, x1, y1;
    bool operator==(const Segment& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
  };
  static std::vector<Segment>& SpareStorage();

  GdiCanvas* drawAtOnce_;
  Segment last_{};
  bool hasLast_ = false;
  std::vector<Segment> segments_;
};
