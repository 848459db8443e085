/*
 * Draws the number scales beside the plot for the extra curves, and the comparison tour's comments
 * and curve segments. The two scale-drawing entry points read the view switches, decide which
 * scale gets the right edge, the left axis or the inside of the plot, and pass that to the helpers
 * for one scale each. Numbers and comparison curves get their y from the same position functions,
 * so a label stands level with the curve value it names. The functions that tell labels where
 * scale texts begin repeat the placement choices made while drawing, so the two must change
 * together. Font colour, alignment and pen stay on the shared canvas from one step to the next.
 */
#include "render/extra_curve_scales.h"

#include "model/options.h"
#include "model/recording.h"
#include "model/recording_queries.h"
#include "platform/format_settings.h"
#include "render/altitude_labels.h"
#include "render/axis_texts.h"
#include "render/gdi_compat.h"
#include "render/named_colors.h"
#include "render/palette.h"
#include "render/point_labels.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <algorithm>
#include <functional>

namespace {

// An axis with a silly range or step in the settings must not write
// millions of labels.
constexpr int kMaxLabels = 1000;

// In the comparison chart BottomMargin is 50 and the baseline lies 70 above the picture's bottom,
// so this row is 20 below the baseline: 450 against 430 at a height of 500.
int ChartB() { return Options.ChartHeight - Options.BottomMargin; }

void Line(GdiCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// The axis of a scale on the right edge of the plot up to the last label,
// with the short stroke there.
void RightAxis(GdiCanvas& canvas, int plotWidth, int baseY, int y) {
  // One path with a corner: the second LineTo goes on from the end of the first. With y equal to
  // baseY only the short stroke at the baseline remains.
  canvas.MoveTo(plotWidth + 50, baseY);
  canvas.LineTo(plotWidth + 50, y);
  canvas.LineTo(plotWidth + 55, y);
}

// Labels Min + Step, Min + 2 Step ... up to the first that reaches Max, each
// above -10 written right-aligned at LabelX with a tick from TickX to
// TickX + 5. Returns the y of the last label, BaseY when there was none.
int DrawSteppedScale(GdiCanvas& canvas, int minimum, int maximum, int step, int labelX, int tickX, int baseY,
                     const std::function<int(double)>& position) {
  int y = baseY;
  // A step of 0 or less would never bring v to the maximum, and the loop would run on to
  // kMaxLabels. Returning baseY gives the caller an axis without height.
  if (step <= 0) return y;
  // Wider than int, so that up to kMaxLabels large steps cannot overflow the sum.
  long long v = minimum;
  // The maximum is tested before the step is added, so the last label may lie beyond it: 40 to 200
  // in steps of 30 gives 70, 100, 130, 160, 190 and 220. The minimum itself gets no number.
  for (int n = 0; v < maximum && n < kMaxLabels; ++n) {
    v += step;
    // Set even for values that get no number, so the axis drawn from the result still reaches the
    // last step.
    y = position(static_cast<double>(v));
    if (v > -10) {
      canvas.TextOut(labelX, y - 8, IntToStr(v));
      Line(canvas, tickX, y, tickX + 5, y);
    }
  }
  return y;
}

// Temperature and slope: labels from First to Last in steps of 5 between
// TopLimit and B - 35, ticks pointing left from the axis. The walk stops at
// the first value above TopLimit. Unit and axis follow.
struct BandScale {
  int First = 0;
  int Last = 0;
  // A pixel row, not a value. A mark exactly on it is neither written nor ends the walk.
  int TopLimit = 0;
  bool InnerSide = false;  // numbers inside the plot (heart rate or cadence takes the outside)
  QString Unit;
  int UnitRise = 0;  // the unit stands this far above the last label (inner side)
  // Must give a smaller y for a larger value, since the walk takes the first y above TopLimit as
  // the end of the scale.
  std::function<int(double)> Position;
};

// Returns the y of the last label (BaseY when none was written).
int DrawBandScale(GdiCanvas& canvas, const BandScale& scale, int plotWidth, int baseY) {
  const int b = ChartB();
  const int labelX = scale.InnerSide ? plotWidth + 35 : plotWidth + 79;
  // Also the axis end when not even the first mark fits under the top.
  int lastY = baseY;
  bool stopped = false;
  for (int v = scale.First; v <= scale.Last; v += 5) {
    const int y = scale.Position(v);
    if (y < scale.TopLimit) {
      stopped = true;
      break;
    }
    // Marks too close to the bottom are skipped but the walk goes on, since higher values may
    // still fit. With B at 450 a mark needs a y below 415.
    if (y > scale.TopLimit && y < b - 35) {
      canvas.TextOut(labelX, y - 8, IntToStr(v));
      lastY = y;
      Line(canvas, plotWidth + 45, y, plotWidth + 50, y);
    }
  }
  // After an early stop the position of Last lies above the top limit, so the unit follows the
  // last number written instead. Only the inner side uses this; outside, the unit has a fixed
  // place near the bottom.
  const int unitBase = stopped ? lastY : scale.Position(scale.Last);
  if (scale.InnerSide)
    canvas.TextOut(plotWidth + 35, unitBase - scale.UnitRise, scale.Unit);
  else
    canvas.TextOut(plotWidth + 79, b - 30, scale.Unit);
  Line(canvas, plotWidth + 50, baseY, plotWidth + 50, lastY);
  Line(canvas, plotWidth + 45, lastY, plotWidth + 50, lastY);
  return lastY;
}

// Temperature from First up to 45 degrees, slope from -30 to 30 percent.
BandScale TemperatureScale(int first, bool innerSide) {
  // With B at 450, a stretch of 10 and no offset, 20 degrees stands at 450 - 80 - 40 = 330.
  return {first, 45, 60, innerSide, QStringLiteral("C"), 35, [](double t) { return TemperatureCurveY(t); }};
}

BandScale SlopeScale(bool innerSide) {
  return {-30, 30, 25, innerSide, QStringLiteral("%"), 40, [](double s) { return SlopeCurveY(s); }};
}

void DrawPowerScale(GdiCanvas& canvas, const QColor& fontColor, const QColor& axisFontColor, double powerScale,
                    int plotWidth, int baseY) {
  const int b = ChartB();
  canvas.SetFontColor(fontColor);
  canvas.SetTextAlign(TA_LEFT);
  canvas.TextOut(plotWidth + 65, b - 30, QStringLiteral("Watt"));
  canvas.SetTextAlign(TA_RIGHT);
  const int step = PowerLabelStep(Options.ChartHeight);
  int y = baseY;
  // The scale runs to 1200 W whatever the recording holds. Adding before drawing puts the first
  // tick at 25 and the last at 1200, whose y then ends the axis.
  for (int w = 0; w < 1200;) {
    w += 25;
    y = PowerCurveY(w, baseY, powerScale);
    // Labelled ticks are 5 pixels long, those between them 3. At a step of 100 every fourth tick
    // has a number.
    if (w % step == 0) {
      canvas.TextOut(plotWidth + 90, y - 8, IntToStr(w));
      Line(canvas, plotWidth + 50, y, plotWidth + 55, y);
    } else {
      Line(canvas, plotWidth + 50, y, plotWidth + 53, y);
    }
  }
  canvas.SetFontColor(axisFontColor);
  RightAxis(canvas, plotWidth, baseY, y);
}

void DrawHeartRateScale(GdiCanvas& canvas, const ViewSwitches& view, const QColor& fontColor, const QColor& afterColor,
                        double heartRateScale, int plotWidth, int baseY) {
  canvas.SetFontColor(fontColor);
  canvas.SetTextAlign(TA_LEFT);
  // Heart rate and cadence share this scale and its axis settings. With both on, the caption is
  // the heart rate's.
  const bool cadenceOnly = view.CadenceCurve && !view.HeartRateCurve;
  canvas.TextOut(plotWidth + 57, ChartB() - 30, cadenceOnly ? QStringLiteral("RPM") : QStringLiteral("P/Min"));
  canvas.SetTextAlign(TA_RIGHT);
  const int y = DrawSteppedScale(canvas, Options.HeartRateAxisMin, Options.HeartRateAxisMax, Options.HeartRateAxisStep,
                                 plotWidth + 90, plotWidth + 50, baseY,
                                 [&](double v) { return HeartRateCurveY(v, baseY, heartRateScale); });
  // RightAxis writes no text, so this colour is for whatever text the caller writes next.
  canvas.SetFontColor(afterColor);
  RightAxis(canvas, plotWidth, baseY, y);
}

// Speed on the right edge, or on the left axis when another scale holds the
// right edge (numbers then end at LeftLabelX).
void DrawSpeedScale(GdiCanvas& canvas, const QColor& fontColor, bool onLeft, int leftLabelX, double speedScale,
                    int plotWidth, int baseY) {
  canvas.SetFontColor(fontColor);
  canvas.SetTextAlign(TA_RIGHT);
  const int labelX = onLeft ? leftLabelX : plotWidth + 85;
  const int tickX = onLeft ? 50 : plotWidth + 50;
  const int y = DrawSteppedScale(canvas, Options.SpeedAxisMin, Options.SpeedAxisMax, Options.SpeedAxisStep, labelX,
                                 tickX, baseY, [&](double v) { return SpeedCurveY(v, baseY, speedScale); });
  if (onLeft) {
    // Alignment is still right, so the unit ends at the same x as the numbers, 40 pixels above the
    // last one.
    canvas.TextOut(leftLabelX, y - 40, QStringLiteral("km/h"));
    canvas.MoveTo(50, baseY);
    canvas.LineTo(50, y);
    canvas.LineTo(55, y);
  } else {
    canvas.TextOut(plotWidth + 87, ChartB() - 30, QStringLiteral("km/h"));
    RightAxis(canvas, plotWidth, baseY, y);
  }
}

// The switch alone is not enough: with PowerFormula 0 power gets no scale, no comparison segment
// and no room kept free by the label limits.
bool PowerShown(const ViewSwitches& view) { return view.PowerCurve && Options.PowerFormula != 0; }

// A recording without temperature draws no temperature curve: no scale
// claims one.
bool TemperatureShown(const ViewSwitches& view) {
  return (view.TemperatureCurve || view.WindChillCurve) && HasTemperature();
}

}  // namespace

bool SpeedScaleOnLeft(const ViewSwitches& View) {
  // Power shuts out the other scales in the normal chart, so speed has no numbers on either side
  // then.
  if (PowerShown(View) || !View.SpeedCurve) return false;
  return View.HeartRateOrCadence() || TemperatureShown(View) || View.SlopeAsCurve();
}

bool CompareSpeedScaleOnLeft(const ViewSwitches& View) {
  return View.SpeedCurve && (View.HeartRateCurve || View.TemperatureCurve || View.WindChillCurve || View.SlopeCurve);
}

int RightOfLeftScaleTexts(const ViewSwitches& View, bool Compare, int X) {
  // In the comparison chart the limit is 80 + 4 = 84: a label at 60 moves to 84, one at 120 stays.
  // In the normal chart the limit is 89.
  if (Compare ? CompareSpeedScaleOnLeft(View) : SpeedScaleOnLeft(View))
    return std::max(X, (Compare ? kCompareLeftSpeedLabelX : kLeftSpeedLabelX) + kScaleTextsGap);
  return X;
}

int RightScaleTextsLeft(const ViewSwitches& View, bool Compare, int PlotWidth, int PictureWidth) {
  // The inner numbers end at PlotWidth + 35 and are at most three
  // characters wide ("-35").
  constexpr int kInnerNumbersReach = 45;
  if (Compare) {
    // As DrawCompareExtraCurveScales draws them: the temperature's numbers
    // inside the plot beside the heart rate's.
    const bool temperature = View.TemperatureCurve || View.WindChillCurve;
    // The same condition puts the temperature numbers inside when they are drawn. For a plot width
    // of 700 labels must end before 705.
    if (temperature && View.HeartRateCurve) return PlotWidth + 50 - kInnerNumbersReach;
    // The side matters here: with just speed and slope on, speed stands at the left and slope has
    // no scale, so the right edge is free.
    const bool speedRight = View.SpeedCurve && !CompareSpeedScaleOnLeft(View);
    if (temperature || View.HeartRateOrCadence() || PowerShown(View) || speedRight) return PlotWidth + 50;
    return PictureWidth;
  }
  if (PowerShown(View)) return PlotWidth + 50;
  const bool inner = TemperatureShown(View) || View.SlopeAsCurve();
  if (inner && View.HeartRateOrCadence()) return PlotWidth + 50 - kInnerNumbersReach;
  // Speed needs no test of its side here: what moves it to the left is another scale at this edge,
  // which gives the same x.
  if (inner || View.HeartRateOrCadence() || View.SpeedCurve) return PlotWidth + 50;
  return PictureWidth;
}

int PowerLabelStep(int ChartHeight) {
  // Keep each step a multiple of 25 that divides 1200. DrawPowerScale tests only its 25 W ticks,
  // so a step of 40 would be labelled just every 200 W.
  if (ChartHeight <= 400) return 200;
  if (ChartHeight <= 800) return 100;
  return 50;
}

void DrawExtraCurveScales(const RenderContext& Context, GdiCanvas& Canvas, const QColor& ZoneModeHeartRateColor,
                          const QColor& HeartRateColor, const QColor& AxisFontColor, const QColor& SecondCurveColor,
                          const QColor& ThirdCurveColor, const ValueScales& Scales, int PlotWidth, int BaseY) {
  const ViewSwitches& view = Context.View;
  if (PowerShown(view)) {
    DrawPowerScale(Canvas, kBlue, AxisFontColor, Scales.PowerScale, PlotWidth, BaseY);
    Canvas.SetTextAlign(TA_LEFT);
    return;
  }

  const bool heartRateShown = view.HeartRateOrCadence();
  const bool temperatureShown = TemperatureShown(view);

  if (heartRateShown) {
    // A scale takes its curve's colour only when others are shown that it must be told from; alone
    // it has the axis colour. Zone bands come before both. Temperature and slope choose in a
    // similar way below.
    QColor colour = AxisFontColor;
    if (Options.ZoneBands)
      colour = ZoneModeHeartRateColor;
    else if (view.SpeedCurve || temperatureShown || view.SlopeAsCurve())
      colour = HeartRateColor;
    DrawHeartRateScale(Canvas, view, colour, AxisFontColor, Scales.HeartRateScale, PlotWidth, BaseY);
  }

  if (temperatureShown) {
    Canvas.SetFontColor(view.SpeedCurve || heartRateShown ? SecondCurveColor : AxisFontColor);
    Canvas.SetTextAlign(TA_RIGHT);
    // The last label's y is kept for the wind-chill caption, which goes 55 above it, 20 higher
    // than the unit when that stands over the same label.
    const int lastY = DrawBandScale(Canvas, TemperatureScale(-35, heartRateShown), PlotWidth, BaseY);
    if (view.WindChillCurve && !Options.CompareMode) {
      Canvas.SetFontColor(kMaroon);
      if (heartRateShown)
        Canvas.TextOut(PlotWidth + 35, lastY - 55, QStringLiteral("WC"));
      else
        Canvas.TextOut(PlotWidth + 92, ChartB() - 13, QStringLiteral("WC"));
    }
  }

  if (view.SlopeAsCurve()) {
    Canvas.SetFontColor(view.SpeedCurve || heartRateShown ? kMaroon : AxisFontColor);
    Canvas.SetTextAlign(TA_RIGHT);
    DrawBandScale(Canvas, SlopeScale(heartRateShown), PlotWidth, BaseY);
  }

  if (view.SpeedCurve) {
    const bool otherScale = SpeedScaleOnLeft(view);
    DrawSpeedScale(Canvas, otherScale ? ThirdCurveColor : kBlack, otherScale, kLeftSpeedLabelX, Scales.SpeedScale,
                   PlotWidth, BaseY);
  }
  Canvas.SetTextAlign(TA_LEFT);
}

void DrawCompareExtraCurveScales(const RenderContext& Context, GdiCanvas& Canvas, int PlotWidth, int BaseY,
                                 const ValueScales& Scales) {
  const ViewSwitches& view = Context.View;
  if (view.HeartRateOrCadence())
    DrawHeartRateScale(Canvas, view, kMaroon, kBlack, Scales.HeartRateScale, PlotWidth, BaseY);
  if (PowerShown(view)) DrawPowerScale(Canvas, kNavy, WorkingColors.AxisFontColor, Scales.PowerScale, PlotWidth, BaseY);
  // The switches alone decide here; unlike the normal chart, HasTemperature is not asked.
  if (view.TemperatureCurve || view.WindChillCurve) {
    Canvas.SetFontColor(kBlack);
    Canvas.SetTextAlign(TA_RIGHT);
    DrawBandScale(Canvas, TemperatureScale(-30, view.HeartRateCurve), PlotWidth, BaseY);
  }
  if (view.SpeedCurve)
    DrawSpeedScale(Canvas, kNavy, CompareSpeedScaleOnLeft(view), kCompareLeftSpeedLabelX, Scales.SpeedScale, PlotWidth,
                   BaseY);
  Canvas.SetTextAlign(TA_LEFT);
}

void DrawCompareSampleCurves(const RenderContext& Context, GdiCanvas& Canvas, int Index, int BaseY, int LowestY,
                             int TopGrid, const ValueScales& Scales, const TWorkBuffer& Buffer, int PlotWidth) {
  const TKVQ2Type* c = CompareRecording;
  if (!c || Index < 0 || Index > MaxSamples) return;
  // The x of sample Index is in X[Index + 1], so that element must exist. The caller has to store
  // it before this call, as DrawComparison does.
  if (Index + 1 >= static_cast<int>(Buffer.X.size())) return;
  const ViewSwitches& view = Context.View;
  // For the first sample drawn, xOf(Index - 1) is the starting x the caller put into the buffer,
  // not the position of a drawn sample.
  auto xOf = [&](int k) { return Buffer.X[k + 1]; };

  if (Index < MaxSamples && Options.CompareComments) {
    const QString comment = c->Comment[Index].trimmed();
    // Blank and one-character comments are skipped, as are those starting with a semicolon. The
    // trimmed copy is only for this test; the text is drawn as stored.
    if (comment.length() > 1 && !comment.startsWith(QLatin1Char(';'))) {
      Canvas.SetTextAlign(TA_LEFT);
      const int yTop = AltitudeLabelY(TopGrid, BaseY);
      // Height of the profile above the baseline: altitude 500 at scale 0.2 with a floor offset of
      // 40 gives 100 - 40 = 60. Altitudes below the axis floor count as 0.
      const int h = std::max(0, ChartRound(c->Altitude[Index] * Options.AltitudeScale) - Options.AltitudeFloorOffset);
      Canvas.SetFont(Context.CommentFont.Font, kBlue);
      const QString& text = c->Comment[Index];
      TextOutRotated(Canvas, CommentTextX(view, true, Canvas, text, xOf(Index), PlotWidth), yTop - 15,
                     Options.LabelAngle, text);
      Canvas.SetPenWidth(1);
      // With the comparison chart's margins B - 22 is 2 pixels above the baseline, so the leader
      // line starts just above the profile: at 368 for a height of 500 and h of 60.
      Line(Canvas, xOf(Index), ChartB() - 22 - h, xOf(Index), yTop);
      // The curve segments below rely on this width, so the thin pen of the leader line must not
      // stay set.
      Canvas.SetPenWidth(Options.SecondCurveWidth);
    }
  }

  // Sample 0 has no predecessor to draw from; it can only have a comment.
  if (Index > 0) {
    const int i = Index;
    auto segment = [&](const QColor& colour, int y0, int y1, bool limited) {
      // Without the limit a value under its axis minimum would run below the baseline: heart rate
      // 0 with minimum 40 and scale 2 would lie 80 pixels under it.
      if (limited) {
        y0 = LimitToLowestY(y0, LowestY);
        y1 = LimitToLowestY(y1, LowestY);
      }
      Canvas.SetPenColor(colour);
      Line(Canvas, xOf(i - 1), y0, xOf(i), y1);
    };
    if (view.HeartRateCurve)
      segment(Options.CompareWhiteBackground ? kGrey : kYellow,
              HeartRateCurveY(c->HeartRate[i - 1], BaseY, Scales.HeartRateScale),
              HeartRateCurveY(c->HeartRate[i], BaseY, Scales.HeartRateScale), true);
    // Both ends must be above -39, so one reading at or below it leaves out the segments on both
    // of its sides.
    if (view.TemperatureCurve && c->Temperature[i] > -39 && c->Temperature[i - 1] > -39)
      segment(kRed, TemperatureCurveY(c->Temperature[i - 1]), TemperatureCurveY(c->Temperature[i]), false);
    if (view.SpeedCurve)
      segment(kAqua, SpeedCurveY(c->Speed[i - 1], BaseY, Scales.SpeedScale),
              SpeedCurveY(c->Speed[i], BaseY, Scales.SpeedScale), true);
    if (PowerShown(view))
      segment(kAqua, PowerCurveY(c->Power[i - 1], BaseY, Scales.PowerScale),
              PowerCurveY(c->Power[i], BaseY, Scales.PowerScale), true);
    // Cadence is placed with the heart rate's axis minimum and factor, to match the scale the two
    // share.
    if (view.CadenceCurve)
      segment(kYellow, HeartRateCurveY(c->Cadence[i - 1], BaseY, Scales.HeartRateScale),
              HeartRateCurveY(c->Cadence[i], BaseY, Scales.HeartRateScale), true);
  }
  Canvas.SetPenColor(kBlack);
  Canvas.SetBrushStyle(BrushStyle::Clear);
}
