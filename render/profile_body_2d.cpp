// The 2D altitude chart body: the teal outline and the pixel positions of
// the shown samples, the area fill, the profile line coloured by road
// surface, the axes and texts around it, the extra-curve scales, the point
// labels and symbols, and the decorations on top; over distance or over
// elapsed time.

#include "render/profile_body_2d.h"

#include "model/options.h"
#include "model/recording.h"
#include "model/user_symbols.h"
#include "platform/format_settings.h"
#include "render/altitude_labels.h"
#include "render/area_fill.h"
#include "render/axis_texts.h"
#include "render/extra_curve_scales.h"
#include "render/gdi_compat.h"
#include "render/later_chart_steps.h"
#include "render/legend.h"
#include "render/named_colors.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

// ---- SegmentBatch -------------------------------------------------------------

// Storage handed from one batch to the next (one pass at a time draws).
std::vector<SegmentBatch::Segment>& SegmentBatch::SpareStorage() {
  // Each thread keeps one spare. A batch takes it by swapping, so a second batch alive at the same
  // time finds an empty vector and allocates its own instead of sharing segments.
  thread_local std::vector<Segment> spare;
  return spare;
}

SegmentBatch::SegmentBatch(GdiCanvas* drawAtOnce) : drawAtOnce_(drawAtOnce) {
  if (!drawAtOnce_) segments_.swap(SpareStorage());
}

SegmentBatch::~SegmentBatch() {
  std::vector<Segment>& spare = SpareStorage();
  // Only the larger storage is kept, so a batch that draws at once, with capacity 0, does not
  // displace it. The batch is cleared first so that the next owner starts without old segments;
  // segments not flushed by now are dropped.
  if (segments_.capacity() > spare.capacity()) {
    segments_.clear();
    spare.swap(segments_);
  }
}

void SegmentBatch::Add(QPoint a, QPoint b) {
  // The ends are ordered left to right, then top to bottom, so that a segment and its reverse
  // compare equal: (80,40)-(50,60) becomes (50,60)-(80,40). When drawing at once, the canvas
  // position therefore ends at the ordered second point, not necessarily at the caller's b.
  if (b.x() < a.x() || (b.x() == a.x() && b.y() < a.y())) std::swap(a, b);
  const Segment s{a.x(), a.y(), b.x(), b.y()};
  // Dense samples repeat the segment before.
  if (hasLast_ && last_ == s) return;
  last_ = s;
  hasLast_ = true;
  if (drawAtOnce_) {
    drawAtOnce_->MoveTo(s.x0, s.y0);
    drawAtOnce_->LineTo(s.x1, s.y1);
  } else {
    segments_.push_back(s);
  }
}

// Draws with the canvas pen as it is and empties the batch. Within one pen
// the order of the segments does not change the picture; the canvas sets
// the pixels of short segments itself, so they are drawn one by one.
void SegmentBatch::Flush(GdiCanvas& canvas) {
  for (const Segment& s : segments_) {
    canvas.MoveTo(s.x0, s.y0);
    canvas.LineTo(s.x1, s.y1);
  }
  segments_.clear();
  // The next pen may have another colour, so a segment equal to the last one before the flush has
  // to be drawn again.
  hasLast_ = false;
}

// ---- The axis and the distance ticks ------------------------------------------

ChartAxis ViewChartAxis(bool overTime) {
  ChartAxis axis;
  axis.OverTime = overTime;
  if (overTime) {
    axis.Start = Options.TimeViewStart;
    axis.End = Options.TimeViewEnd;
  } else {
    axis.Start = Options.ViewStart;
    axis.End = Options.ViewEnd;
  }
  return axis;
}

void DrawQuarterDistanceTicks(GdiCanvas& canvas, double start, int baseY, int tickBottom) {
  // Ticks stand a quarter of the axis step apart, but at least 1 apart: with XScale 10 and start
  // 20 they come at 22.5, 25, 27.5 and so on, with XScale 2 at 21, 22, 23. The negated test also
  // turns a NaN into 1.
  double step = Options.XScale * 0.25;
  if (!(step >= 1.0)) step = 1.0;
  for (int n = 1; n <= MaxAxisSteps; ++n) {
    // Multiplying instead of adding the step up keeps rounding errors from growing. The start
    // itself gets no tick, and neither does the end of the view.
    const double position = start + n * step;
    if (!(position < Options.ViewEnd)) break;
    const int x = DistanceToX(position);
    canvas.MoveTo(x, baseY);
    canvas.LineTo(x, tickBottom);
  }
}

// ---- The steps the bodies share -----------------------------------------------

ProfileBodySteps::ProfileBodySteps(RenderContext& context, const ChartAxis& axis)
    : ctx_(context),
      canvas_(ChartCanvas()),
      colors_(WorkingColors),
      axis_(axis),
      baseY_(ChartFrame.BaseY),
      lowestY_(ChartFrame.LowestY),
      plotWidth_(ChartFrame.PlotWidth),
      right_(50 + ChartFrame.PlotWidth),
      centreX_(ChartFrame.CentreX),
      bottom_(Options.ChartHeight - Options.BottomMargin),
      last_(std::min(LastSample, MaxSamples)) {}

void ProfileBodySteps::Line(int x0, int y0, int x1, int y1) {
  canvas_.MoveTo(x0, y0);
  canvas_.LineTo(x1, y1);
}

int ProfileBodySteps::ProfileY(int altitude) const { return AltitudeToY(altitude, baseY_); }

void ProfileBodySteps::UseAxisFont() {
  canvas_.SetBrushStyle(BrushStyle::Clear);
  // The base font goes in first, then the chart colours replace name and size where they hold one;
  // an empty name or a size of 0 keeps what AxisFont has.
  canvas_.SetFont(ctx_.AxisFont.Font, colors_.AxisFontColor);
  if (!colors_.AxisFontName.isEmpty()) canvas_.SetFontName(colors_.AxisFontName);
  if (colors_.AxisFontSize > 0) canvas_.SetFontSize(colors_.AxisFontSize);
}

// The info strip of the time charts writes in the tour-info font (name and
// colour; the size stays the axis font's) over its own box brush.
void ProfileBodySteps::UseTourInfoFont() {
  canvas_.SetFontName(ctx_.TitleFont.Family());
  canvas_.SetFontColor(ctx_.TitleFont.Color);
  // Without the info box the brush stays as UseAxisFont left it, which is clear.
  if (!Options.InfoBox) return;
  if (Options.TransparentInfoBox) {
    canvas_.SetBrushStyle(BrushStyle::Clear);
  } else {
    canvas_.SetBrushStyle(BrushStyle::Solid);
    canvas_.SetBrushColor(colors_.LegendFillColor);
  }
}

void ProfileBodySteps::DrawZoneBandsWhenOn() {
  if (Options.ZoneBands)
    DrawZoneBands(ctx_, canvas_, baseY_, baseY_ - 1, plotWidth_, colors_.AxisColor, ChartFrame.Scales.HeartRateScale);
}

// First pass, on which the later steps depend: it finds first_ and fills WorkBuffer. Positions are
// shifted by one: entry i + 1 holds the place of sample i, and entry i is where its segment
// begins. X keeps the sample's true x, while LineX holds the x the line is drawn to, which differs
// beyond the tour's end.
void ProfileBodySteps::DrawOutline(bool batched) {
  canvas_.SetPenMode(PenMode::Copy);
  canvas_.SetPenStyle(PenStyle::Solid);
  canvas_.SetPenWidth(1);
  canvas_.SetPenColor(OutlineTeal());
  Line(50, baseY_, right_, baseY_);

  auto& xs = WorkBuffer.X;
  auto& lineXs = WorkBuffer.LineX;
  auto& ys = WorkBuffer.Y;
  auto& surfaces = WorkBuffer.Surface;

  int carried = 0;
  for (int i = 0; i <= last_; ++i) {
    if (axis_.Value(i) >= axis_.Start) {
      first_ = i;
      break;
    }
    // Code 0 means no change of surface, so the last other code before the view is remembered:
    // codes 2, 0, 0 ahead of the first shown sample carry 2 into it.
    if (Recording->Surface[i] != 0) carried = Recording->Surface[i];
  }
  // These values hold when no sample reaches the view; CloseOutline then draws a flat line along
  // the baseline.
  lastX_ = 50;
  lastY_ = baseY_;
  if (first_ < 0) {
    // Nothing reaches the view: the passes draw nothing.
    Options.FirstVisibleSample = std::min(last_ + 1, MaxSamples);
    return;
  }
  // The line pass colours sample j by Surface[j - 1], so the carried code goes into the slot just
  // before the view. When the view begins at sample 0 there is no such slot and the line starts in
  // the default colour.
  if (first_ > 0) surfaces[first_ - 1] = carried;
  // The segment of the first shown sample starts on the left axis at that sample's own height, so
  // the profile runs level from x 50 to the sample.
  xs[first_] = 50;
  lineXs[first_] = 50;
  ys[first_] = LimitToLowestY(ProfileY(Recording->Altitude[first_]), lowestY_);
  lastY_ = ys[first_];

  const double tourDistance = RecordingInfo->Distance;
  const bool pastTourEnd = !axis_.OverTime && Options.ViewEnd > tourDistance && Recording->Distance[0] == 0;
  const bool runOnToEdge = (Options.ProfileOptions & 2) != 0;

  // Nothing else draws during the pass: each segment goes out at once.
  SegmentBatch outline(&canvas_);
  for (int i = first_; i <= last_ && axis_.Value(i) <= axis_.End; ++i) {
    ReportChartProgress(ctx_, i);
    const int altitude = Recording->Altitude[i];
    if (i == first_) {
      firstDistance_ = Recording->Distance[i];
      firstAltitude_ = altitude;
      climbReference_ = altitude;
    }
    surfaces[i] = Recording->Surface[i];
    const int x = axis_.ToX(axis_.Value(i));
    int lineX = x;
    int y = ProfileY(altitude);
    // Samples at or past the tour's distance do not follow their altitude and x as usual: with bit
    // 2 of ProfileOptions the line goes level to the right edge, otherwise it drops to the floor
    // of the altitude axis. endX_ ends up with the last such x, tourEndIndex_ with the first such
    // sample.
    if (pastTourEnd && Recording->Distance[i] >= tourDistance) {
      if (runOnToEdge)
        lineX = right_;
      else
        y = ProfileY(Options.AltitudeAxisFloor);
      endX_ = lineX;
      if (tourEndIndex_ < 0) tourEndIndex_ = i;
    }
    lastDistance_ = Recording->Distance[i];
    lastAltitude_ = altitude;
    // The pass only raises this value, so a higher one set beforehand stays. ComputeTopGrid reads
    // it and has to run after this pass.
    Options.MaxAltitudeInView = std::max(Options.MaxAltitudeInView, altitude);
    y = LimitToLowestY(y, lowestY_);
    // Both branches draw immediately, because the batch was given the canvas; Add only leaves out
    // a segment equal to the one before.
    if (batched)
      outline.Add(QPoint(xs[i], ys[i]), QPoint(lineX, y));
    else
      Line(xs[i], ys[i], lineX, y);
    lineXs[i + 1] = lineX;
    ys[i + 1] = y;
    xs[i + 1] = x;
    lastX_ = x;
    lastY_ = y;
    lastDrawn_ = i;
  }
  outline.Flush(canvas_);
  Options.FirstVisibleSample = first_;
}

// Finds the first grid line strictly above the highest altitude: floor 100, step 50 and maximum
// 230 give 250, and a maximum of 250 gives 300. A maximum below the floor leaves the floor itself.
// The sum is done in 64 bits and clamped, so extreme options cannot overflow an int.
void ProfileBodySteps::ComputeTopGrid() {
  const long long floor = Options.AltitudeAxisFloor;
  const long long step = Options.YScale;
  long long top = floor;
  // A step of 0 would never get past the highest altitude.
  if (step > 0 && Options.MaxAltitudeInView >= floor)
    top = floor + ((Options.MaxAltitudeInView - floor) / step + 1) * step;
  topGrid_ = static_cast<int>(std::clamp<long long>(top, INT32_MIN, INT32_MAX));
}

void ProfileBodySteps::DrawLeftAxis() {
  Line(50, baseY_, 50, baseY_ - ChartRound(topGrid_ * Options.AltitudeScale) + Options.AltitudeFloorOffset);
}

void ProfileBodySteps::DrawFigureCaptionsStep() {
  canvas_.SetPenMode(PenMode::Copy);
  // DrawVisibleLine sets only the pen colour and relies on this width; the 3D body goes back to 1
  // right after this step.
  canvas_.SetPenWidth(Options.ProfileLineWidth);
  DrawFigureCaptions(ctx_, canvas_, figureX_, figureStep_, colors_.MaxAltitudeColor, colors_.AxisFontColor);
}

QColor ProfileBodySteps::SurfaceColor(int code, const QColor& current) const {
  switch (code) {
    case 1:
      return colors_.ProfileLineColor;
    case 2:
      return colors_.SurfaceColorB;
    case 3:
      return colors_.SurfaceColorC;
    case 4:
      return colors_.SurfaceColorD;
    // Code 0 and unknown codes keep the colour in use, so a surface lasts until the next code from
    // 1 to 4.
    default:
      return current;
  }
}

void ProfileBodySteps::DrawSectionFiguresAt(int j) {
  // The first sample handed in fixes where the section starts in time and distance, so the passes
  // must call this in ascending sample order.
  if (!sectionStarted_) {
    sectionStartSeconds_ = Recording->Seconds[j];
    sectionStartDistance_ = Recording->Distance[j];
    sectionStarted_ = true;
  }
  DrawSectionFigures(ctx_, canvas_, WorkBuffer, j, climbReference_, colors_.AxisFontColor, colors_.MaxAltitudeColor,
                     sectionStartDistance_, sectionStartSeconds_, figureStep_, figureX_, climbSum_);
}

void ProfileBodySteps::DrawDecorations(const QColor& faceColor) {
  DrawAltitudeLabels(ctx_, canvas_, colors_.AxisFontColor, colors_.BackgroundColor, colors_.GridColor,
                     colors_.AxisColor, 10, baseY_, plotWidth_, topGrid_);
  // A copy, so that the axis step can move its own end position while lastX_ stays the end of the
  // profile.
  int axisLastX = lastX_;
  if (axis_.OverTime)
    DrawTimeAxisSteps();
  else
    DrawDistanceAxisSteps(faceColor, axisLastX);
  DrawCreditAndFooter();
  if (!axis_.OverTime && Options.KmScaleBar)
    DrawScaleBarSegment(51 + plotWidth_, barStart_, axisLastX, canvas_, barToggle_);

  // The credit and footer changed the font height and colour, so the axis font is set again before
  // the scales are written.
  UseAxisFont();
  canvas_.SetPenWidth(1);
  DrawExtraCurveScales(ctx_, canvas_, colors_.ZoneModeHeartRateColor, colors_.HeartRateColor, colors_.AxisFontColor,
                       colors_.SecondCurveColor, colors_.ThirdCurveColor, ChartFrame.Scales, plotWidth_, baseY_);
  canvas_.SetTextAlign(TA_LEFT);
  canvas_.SetPenWidth(Options.SecondCurveWidth);
  DrawLabelsAndSymbols();

  // The labels were drawn with the second curve's pen width and may leave their own font, so both
  // are set anew for the scales and boxes.
  UseAxisFont();
  canvas_.SetPenWidth(1);
  if (axis_.OverTime) {
    canvas_.SetTextAlign(TA_LEFT);
    UseTourInfoFont();
  }
  DrawSlopeScale(ctx_, canvas_, plotWidth_, centreX_);
  if (axis_.OverTime)
    DrawTimeInfoBox(ctx_, canvas_, centreX_);
  else
    DrawProfileInfoBox(ctx_, canvas_, centreX_, plotWidth_, lastAltitude_, firstAltitude_, lastDistance_,
                       firstDistance_, true);
  DrawLegend(ctx_, canvas_, colors_.LegendFillColor, colors_.ProfileLineColor, colors_.SurfaceColorB,
             colors_.SurfaceColorC, colors_.SurfaceColorD, plotWidth_, centreX_);
  if (axis_.OverTime) {
    DrawTimeLines(ctx_, canvas_, baseY_, topGrid_);
  } else {
    DrawDistanceLines(ctx_, canvas_, baseY_, topGrid_);
    if (Options.PercentMarkers)
      DrawPercentMarkers(ctx_, canvas_, colors_.BackgroundColor, colors_.AxisFontColor, plotWidth_, lowestY_, baseY_);
  }
  canvas_.SetTextAlign(TA_LEFT);
  canvas_.SetBrushStyle(BrushStyle::Clear);
}

void ProfileBodySteps::DrawDistanceAxisSteps(const QColor& faceColor, int& axisLastX) {
  if (!Options.KmScaleBar) {
    // The ticks count from the view start rounded to a whole number: 12.4 gives 12 and 12.6 gives
    // 13. As the step is at least 1, the first tick after 12 is at 13 or later, still inside the
    // view.
    DrawQuarterDistanceTicks(canvas_, static_cast<double>(Trunc(Options.ViewStart + 0.5)), baseY_, bottom_ - 18);
    Line(50, baseY_, 50, bottom_ - 15);
  }
  DrawDistanceAxis(ctx_, canvas_, colors_.AxisFontColor, colors_.GridColor, colors_.FillColor, colors_.BackgroundColor,
                   faceColor, baseY_, baseY_ - 1, ChartFrame.IntegerSteps, barToggle_, axisLastX, barStart_);
  canvas_.SetBrushStyle(BrushStyle::Clear);
  canvas_.TextOut(48, bottom_ - 13, QStringLiteral("km"));
}

// The time axis replaces the distance ticks, numbers and scale bar.
void ProfileBodySteps::DrawTimeAxisSteps() {
  DrawTimeAxisLabels(ctx_, canvas_, baseY_, barToggle_);
  canvas_.SetBrushStyle(BrushStyle::Clear);
  canvas_.TextOut(48, bottom_ - 13, Options.ClockTimeLabels ? QStringLiteral("Zeit") : QStringLiteral("h"));
}

void ProfileBodySteps::DrawCreditAndFooter() {
  const int y = Options.ChartHeight - 14;
  canvas_.SetFontHeight(15);
  canvas_.SetFontColor(colors_.AxisFontColor);
  canvas_.SetTextAlign(TA_RIGHT);
  canvas_.TextOut(right_, y, CreditText());
  canvas_.SetTextAlign(TA_LEFT);
  if (!Options.DateFooter) return;
  QString footer = QStringLiteral("Tourdatum: ") + RecordingInfo->Date;
  // -40 stands for "no temperature"; -39 and below are left out.
  if (RecordingInfo->AvgTemperature > -39.0f)
    footer += QStringLiteral("  /  ø-Temp.: ") + FormatFloat(QStringLiteral("0.0"), RecordingInfo->AvgTemperature) +
              QStringLiteral("°");
  canvas_.TextOut(50, y, footer);
}

// Point labels and curves, symbols and snapshot marks.
void ProfileBodySteps::DrawLabelsAndSymbols() {
  if (first_ < 0) return;
  const PointLabelColors labelColors{
      colors_.AxisColor,        colors_.HeartRateColor,   colors_.SecondCurveColor,      colors_.ThirdCurveColor,
      colors_.MaxAltitudeColor, colors_.CommentFontColor, colors_.ZoneModeHeartRateColor};
  bool firstLabel = true;
  for (int k = first_; k <= last_; ++k) {
    // The first sample past the view gets one closing call with the last argument true, then the
    // loop ends. If the recording ends inside the view, that call does not happen.
    if (axis_.Value(k) > axis_.End) {
      DrawPointLabels(ctx_, canvas_, labelColors, k, baseY_, baseY_ - 1, topGrid_, firstLabel, ChartFrame.Scales,
                      WorkBuffer, plotWidth_, true);
      break;
    }
    // last_ can equal MaxSamples, so this skips at most that one sample; the test comes after the
    // closing call, which is still made for it.
    if (k >= MaxSamples) continue;
    DrawPointLabels(ctx_, canvas_, labelColors, k, baseY_, baseY_ - 1, topGrid_, firstLabel, ChartFrame.Scales,
                    WorkBuffer, plotWidth_, false);
    canvas_.SetBrushStyle(BrushStyle::Clear);
    DrawPointSymbol(k);
    if (ctx_.View.SnapshotMarkers && Recording->Snapshot[k].length() > 2)
      canvas_.Draw(WorkBuffer.X[k + 1] - 7, baseY_ - 10, RenderContext::ListPicture(ctx_.Glyphs, 69));
  }
}

// Numbers 1 to 42 are pictures of the built-in list; 43 to 1042 are user symbols 0 to 999 and need
// a valid index, so 45 asks for user symbol 2. Other numbers draw nothing.
void ProfileBodySteps::DrawPointSymbol(int k) {
  const int symbol = Recording->Symbol[k];
  const bool listed = symbol >= 1 && symbol <= 42;
  const bool user = symbol >= 43 && symbol <= 1042 && IsSymbolIndexValid(symbol - 43);
  if (!listed && !user) return;
  const int x = WorkBuffer.X[k + 1];
  int y = bottom_ - 34 - ChartRound(Recording->Altitude[k] * Options.AltitudeScale) + Options.AltitudeFloorOffset;
  // Over time the symbol may come 3 pixels closer to the baseline.
  y = std::min(y, axis_.OverTime ? baseY_ - 13 : lowestY_ - 16);
  if (Options.SymbolFrames) {
    const QRect frame = SymbolFrameRect(x, y, symbol);
    if (!frame.isEmpty()) {
      canvas_.SetPenWidth(1);
      canvas_.SetBrushColor(kWhite);
      canvas_.SetBrushStyle(BrushStyle::Solid);
      // QRect's right() and bottom() are the last pixels inside, while RoundRect takes the edge
      // just past them, hence the + 1.
      canvas_.RoundRect(frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1, 5, 5);
      // The labels of the following samples expect the second curve's pen width again.
      canvas_.SetPenWidth(Options.SecondCurveWidth);
    }
  }
  canvas_.Draw(x - 7, y, ctx_.SymbolPicture(symbol));
}

// ---- The 2D body --------------------------------------------------------------

namespace {

// One object serves one drawing, since the steps keep their running state in its fields. The order
// in Draw matters: the outline pass supplies the positions, the outline is closed before the area
// is filled, and the baseline and visible line go over the teal and the fill.
class Profile2DBody : private ProfileBodySteps {
 public:
  Profile2DBody(RenderContext& context, const ChartAxis& axis) : ProfileBodySteps(context, axis) {}

  void Draw() {
    DrawBackground();
    DrawZoneBandsWhenOn();
    DrawOutline(true);
    CloseOutline();
    FillProfileArea(ctx_, canvas_, Options.ChartHeight, baseY_, plotWidth_, endX_);
    canvas_.SetPenColor(colors_.AxisColor);
    Line(50, baseY_, right_, baseY_);
    DrawFigureCaptionsStep();
    DrawVisibleLine();
    DrawDecorations(kWhite);
  }

 private:
  // Fill style 1 without a picture gives a plain background even when the gradient is on.
  // Otherwise the gradient option decides: layer 0 draws the gradient, up to 5 a layer picture,
  // and a higher number leaves the chart as it is.
  void DrawBackground() {
    const bool picture = ctx_.View.BackgroundPicture;
    auto plain = [&] { canvas_.Image().fill(colors_.BackgroundColor); };
    if (!picture && Options.FillStyle == 1)
      plain();
    else if (Options.GradientFill) {
      if (LayerPictureIndex == 0)
        DrawGradientUnderProfile(ctx_, canvas_);
      else if (LayerPictureIndex <= 5)
        DrawLayerPicture(ctx_, canvas_, LayerPictureIndex);
    } else if (!picture) {
      plain();
    }
    // With the picture switched on, what the background preparation left
    // in the chart stays.
  }

  // The left axis up to the first grid line above the highest drawn
  // altitude, and the right end down to the baseline.
  void CloseOutline() {
    ComputeTopGrid();
    DrawLeftAxis();
    Line(lastX_, lastY_, right_, lastY_);
    // Continues from the right edge at the last height, where the line above ended.
    canvas_.LineTo(right_, baseY_);
  }

  // The second pass: the profile line as it is seen, each segment in the
  // colour of the surface code of the sample before it.
  void DrawVisibleLine() {
    QColor current = colors_.ProfileLineColor;
    canvas_.SetPenColor(current);
    if (first_ < 0) return;
    const auto& lineXs = WorkBuffer.LineX;
    const auto& ys = WorkBuffer.Y;
    SegmentBatch batch;
    QColor batchColor = current;
    // Sets the pen colour itself, because DrawSectionFiguresAt uses the same canvas while segments
    // are still being collected.
    auto flush = [&] {
      canvas_.SetPenColor(batchColor);
      batch.Flush(canvas_);
    };
    for (int j = first_; j <= last_; ++j) {
      const bool beyond = axis_.Value(j) > axis_.End;
      // Only a surface code changes the colour (the batch has the current
      // one otherwise).
      if (Options.SurfaceColoring && j > 0 && WorkBuffer.Surface[j - 1] != 0) {
        current = SurfaceColor(WorkBuffer.Surface[j - 1], current);
        if (current != batchColor) {
          // What was collected belongs to the old colour, so it is drawn before batchColor
          // changes.
          flush();
          batchColor = current;
        }
      }
      if (beyond) {
        // Runs on at the last height to the right edge.
        if (!axis_.OverTime) batch.Add(QPoint(lineXs[j], ys[j]), QPoint(right_, ys[j]));
        break;
      }
      DrawSectionFiguresAt(j);
      batch.Add(QPoint(lineXs[j], ys[j]), QPoint(lineXs[j + 1], ys[j + 1]));
    }
    flush();
    canvas_.SetPenColor(current);
  }
};

}  // namespace

void DrawProfileBody2D(RenderContext& Context, const ChartAxis& Axis) {
  // The body reads the canvas, frame and recording without further checks, so this test has to
  // come before the object is built.
  if (!Recording || !RecordingInfo || LastSample < 0 || !ChartDrawingActive()) return;
  Profile2DBody(Context, Axis).Draw();
}
