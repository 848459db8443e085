// The comparison chart over distance and over elapsed time. Both run the
// same steps; the axis decides which sample value places a point, how the
// range is read, and which ticks, numbers and grid lines go under the chart.
// The colours are fixed (not the working colours of a normal drawing), so
// that the two tours stay told apart whatever the user's palette is.

#include "render/compare_overlay.h"

#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"
#include "render/altitude_labels.h"
#include "render/axis_texts.h"
#include "render/extra_curve_scales.h"
#include "render/gdi_compat.h"
#include "render/later_chart_steps.h"
#include "render/named_colors.h"
#include "render/palette.h"
#include "render/profile_bodies.h"
#include "render/profile_body_2d.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Number of comparison samples that can be read, whatever the loader left.
int CompareCount() {
  if (!CompareRecording) return 0;
  return std::clamp(CompareLastSample, 0, SampleArraySize);
}

class CompareChart {
 public:
  CompareChart(RenderContext& context, bool overTime) : ctx_(context), canvas_(ChartCanvas()), overTime_(overTime) {}

  void Draw() {
    Setup();
    canvas_.Image().fill(Options.CompareWhiteBackground ? kWhite : kSilver);
    ComputeScales();
    if (Options.ZoneBands) DrawZoneBands(ctx_, canvas_, baseY_, lowestY_, plotWidth_, kBlack, scales_.HeartRateScale);
    DrawAxes();
    DrawLoadedRecording();
    DrawCompareAltitudeLabels(ctx_, canvas_, 10, baseY_, plotWidth_, topGrid_);
    UseAxisFont();
    if (overTime_)
      DrawTimeSteps();
    else
      DrawDistanceSteps();
    canvas_.SetBrushStyle(BrushStyle::Clear);
    canvas_.TextOut(48, Options.ChartHeight - 63, UnitCaption());
    if (overTime_)
      DrawTimeLines(ctx_, canvas_, baseY_, topGrid_);
    else
      DrawDistanceLines(ctx_, canvas_, baseY_, topGrid_);
    DrawLoadedLabels();

    UseAxisFont();
    canvas_.SetPenWidth(1);
    DrawCompareExtraCurveScales(ctx_, canvas_, plotWidth_, baseY_, scales_);

    ctx_.SetLabelText(QStringLiteral("Label22"), FormatFloat(QStringLiteral("0.00"), 0.0 - Options.CompareOffset));
    Options.CompareDistance = CompareLastValue(overTime_);
    DrawComparison();

    canvas_.SetPenWidth(1);
    DrawProfileInfoBox(ctx_, canvas_, centreX_, plotWidth_, 0, 0, 0, 0, false);
    CopyToProfil();
  }

 private:
  void Line(int x0, int y0, int x1, int y1) {
    canvas_.MoveTo(x0, y0);
    canvas_.LineTo(x1, y1);
  }

  double LoadedValue(int i) const {
    return overTime_ ? static_cast<double>(Recording->Seconds[i]) : Recording->Distance[i];
  }
  double CompareValue(int l) const {
    return overTime_ ? static_cast<double>(CompareRecording->Seconds[l]) : CompareRecording->Distance[l];
  }
  double ViewStart() const { return overTime_ ? static_cast<double>(Options.TimeViewStart) : Options.ViewStart; }
  double ViewEnd() const { return overTime_ ? static_cast<double>(Options.TimeViewEnd) : Options.ViewEnd; }
  int ToX(double value) const { return overTime_ ? SecondsToX(value) : DistanceToX(value); }
  int ProfileY(double metres) const { return LimitToLowestY(AltitudeToY(metres, baseY_), lowestY_); }
  QString UnitCaption() const {
    if (!overTime_) return QStringLiteral("km");
    return Options.ClockTimeLabels ? QStringLiteral("Zeit") : QStringLiteral("h");
  }

  void UseAxisFont() {
    canvas_.SetBrushStyle(BrushStyle::Clear);
    canvas_.SetFont(ctx_.AxisFont.Font, kBlack);
    if (!WorkingColors.AxisFontName.isEmpty()) canvas_.SetFontName(WorkingColors.AxisFontName);
    if (WorkingColors.AxisFontSize > 0) canvas_.SetFontSize(WorkingColors.AxisFontSize);
  }

  void Setup() {
    labelColor_ = PaletteIndexToColor(Options.Colors[1]);
    // The working colours are not recomputed for a comparison, only the
    // fonts the labels and scales write in.
    WorkingColors.CommentFontName = ctx_.CommentFont.Family();
    WorkingColors.AxisFontName = ctx_.AxisFont.Family();
    WorkingColors.AxisFontSize = ctx_.AxisFont.PointSize();
    Options.BottomMargin = 50;
    baseY_ = Options.ChartHeight - 70;
    lowestY_ = Options.ChartHeight - 71;
    Options.AltitudeFloorOffset = ChartRound(Options.AltitudeAxisFloor * Options.AltitudeScale);
    ChartFrame.BaseY = baseY_;
    ChartFrame.LowestY = lowestY_;
  }

  void ComputeScales() {
    scales_ = ComputeValueScales();
    const double span = ViewEnd() - ViewStart();
    // An empty or reversed range keeps the previous scale rather than
    // dividing by zero; nothing is placed by it then (see DrawComparison).
    if (span > 0) Options.PixelsPerKm = (static_cast<double>(Options.ChartWidth) - 100.0) / span;
    plotWidth_ = span > 0 ? ChartRound(span * Options.PixelsPerKm) : 0;
    centreX_ = Options.ChartWidth / 2;
    ChartFrame.Scales = scales_;
    ChartFrame.PlotWidth = plotWidth_;
    ChartFrame.CentreX = centreX_;
    ShowChartStatusTexts(ctx_);
  }

  void DrawAxes() {
    canvas_.SetPenWidth(1);
    canvas_.SetPenStyle(PenStyle::Solid);
    canvas_.SetPenMode(PenMode::Copy);
    long long top = Options.AltitudeAxisFloor;
    // A step of 0 would never pass the highest altitude.
    if (Options.YScale > 0 && top < RecordingInfo->MaxAltitude) {
      const long long step = Options.YScale;
      top += ((RecordingInfo->MaxAltitude - top + step - 1) / step) * step;
    }
    topGrid_ = static_cast<int>(std::clamp<long long>(top, INT32_MIN, INT32_MAX));
    canvas_.SetPenColor(kBlack);
    Line(50, baseY_, 50 + plotWidth_, baseY_);
    Line(50, baseY_, 50, baseY_ + Options.AltitudeFloorOffset - ChartRound(topGrid_ * Options.AltitudeScale));
  }

  // The loaded recording in black: the line and the positions its labels
  // and curves are drawn at.
  void DrawLoadedRecording() {
    const int last = std::min(LastSample, MaxSamples);
    const double start = ViewStart();
    const double end = ViewEnd();
    first_ = -1;
    for (int i = 0; i <= last; ++i)
      if (LoadedValue(i) >= start) {
        first_ = i;
        break;
      }
    if (first_ < 0) {
      Options.FirstVisibleSample = std::min(last + 1, MaxSamples);
      return;
    }
    auto& xs = WorkBuffer.X;
    auto& ys = WorkBuffer.Y;
    xs[first_] = 50;
    ys[first_] = ProfileY(Recording->Altitude[first_]);
    Options.FirstVisibleSample = first_;
    canvas_.SetPenColor(kBlack);
    SegmentBatch line;
    for (int i = first_; i <= last && LoadedValue(i) <= end; ++i) {
      ReportChartProgress(ctx_, i);
      const int x = ToX(LoadedValue(i));
      const int y = ProfileY(Recording->Altitude[i]);
      line.Add(QPoint(xs[i], ys[i]), QPoint(x, y));
      xs[i + 1] = x;
      ys[i + 1] = y;
    }
    line.Flush(canvas_);
  }

  void DrawDistanceSteps() {
    const int h = Options.ChartHeight;
    canvas_.SetPenColor(kBlack);
    const double start = static_cast<double>(Round(Options.ViewStart));
    DrawQuarterDistanceTicks(canvas_, start, baseY_, h - 68);
    Line(50, baseY_, 50, h - 65);
    // A step of 0 or less would never leave the start.
    if (!(Options.XScale > 0)) return;
    for (int n = 1; n <= MaxAxisSteps; ++n) {
      const double position = start + n * Options.XScale;
      if (position > Options.ViewEnd) break;
      const int x = DistanceToX(position);
      canvas_.TextOut(x - 7, h - 63, IntToStr(Round(position)));
      Line(x, baseY_, x, h - 65);
    }
  }

  // The labels are written directly as "hh:nn" (hours of a day or more as
  // the plain number, as on the normal time axis) instead of switching the
  // program's long time format for the while.
  void DrawTimeSteps() {
    const int h = Options.ChartHeight;
    const long long start = Options.TimeViewStart;
    const long long end = Options.TimeViewEnd;
    canvas_.SetPenColor(kBlack);
    for (long long t = start + 450; t < end; t += 450) {
      const int x = SecondsToX(static_cast<double>(t));
      Line(x, baseY_, x, h - 68);
    }
    Line(50, baseY_, 50, h - 65);
    const int step = CompareTimeLabelStep(static_cast<double>(end - start));
    for (long long p = start + step; p <= end; p += step) {
      const int x = SecondsToX(static_cast<double>(p));
      canvas_.TextOut(x - 7, h - 63, TimeLabelText(static_cast<int>(p)));
      Line(x, baseY_, x, h - 65);
    }
  }

  // Labels and curves of the loaded recording, without symbols.
  void DrawLoadedLabels() {
    canvas_.SetPenWidth(Options.SecondCurveWidth);
    if (first_ < 0) return;
    const PointLabelColors colors{kBlack, kMaroon, kBlack, kRed, labelColor_, kBlack, kRed};
    const int last = std::min(LastSample, MaxSamples);
    bool firstLabel = true;
    for (int k = first_; k <= last; ++k) {
      if (LoadedValue(k) > ViewEnd()) {
        DrawPointLabels(ctx_, canvas_, colors, k, baseY_, baseY_ - 1, topGrid_, firstLabel, scales_, WorkBuffer,
                        plotWidth_, true);
        break;
      }
      if (k >= MaxSamples) continue;
      DrawPointLabels(ctx_, canvas_, colors, k, baseY_, baseY_ - 1, topGrid_, firstLabel, scales_, WorkBuffer,
                      plotWidth_, false);
    }
  }

  // The comparison tour in blue, shifted by CompareOffset, with its own
  // comments and curves. With an empty range only a sample exactly at the
  // offset could pass the test below, and it lands on x = 50 whatever the
  // scale.
  void DrawComparison() {
    const int count = CompareCount();
    const double offset = Options.CompareOffset;
    int firstCompare = -1;
    for (int k = 0; k < count; ++k)
      if (CompareValue(k) >= offset) {
        firstCompare = k;
        break;
      }
    if (firstCompare < 0) return;
    auto& xs = WorkBuffer.X;
    auto& ys = WorkBuffer.Y;
    xs[firstCompare] = 50;
    ys[firstCompare] = ProfileY(CompareRecording->Altitude[firstCompare]);
    if (!overTime_) {
      Options.CompareFirstSample = firstCompare;
      Options.CompareFirstKm = CompareRecording->Distance[firstCompare];
    }
    if (!(offset < Options.CompareDistance)) return;

    const double start = ViewStart();
    const double end = ViewEnd();
    bool firstDrawn = true;
    for (int l = firstCompare; l < count; ++l) {
      const double value = CompareValue(l);
      if (!(value + start - offset <= end)) continue;
      canvas_.SetPenColor(kBlue);
      canvas_.SetPenWidth(1);
      const int x = ChartRound((value - offset) * Options.PixelsPerKm + 50.0);
      const int y = ProfileY(CompareRecording->Altitude[l]);
      if (firstDrawn && offset < 0) {
        // Shifted to the right: the line rises from the baseline.
        xs[l] = x;
        ys[l] = baseY_;
      }
      firstDrawn = false;
      Line(xs[l], ys[l], x, y);
      xs[l + 1] = x;
      ys[l + 1] = y;
      canvas_.SetPenWidth(Options.SecondCurveWidth);
      canvas_.SetBrushStyle(BrushStyle::Clear);
      DrawCompareSampleCurves(ctx_, canvas_, l, baseY_, lowestY_, topGrid_, scales_, WorkBuffer, plotWidth_);
    }
  }

  void CopyToProfil() {
    if (!ctx_.Profil || ctx_.Profil->isNull()) return;
    QPainter painter(ctx_.Profil);
    painter.drawImage(QPoint(0, 0), ChartBitmap);
  }

  RenderContext& ctx_;
  GdiCanvas& canvas_;
  const bool overTime_;
  QColor labelColor_;
  ValueScales scales_;
  int baseY_ = 0;
  int lowestY_ = 0;
  int plotWidth_ = 0;
  int centreX_ = 0;
  int topGrid_ = 0;
  int first_ = -1;
};

}  // namespace

int CompareTimeLabelStep(double Span) {
  if (Span < 901) return 60;
  if (Span < 3601) return 300;
  if (Span < 10801) return 900;
  if (Span < 21601) return 1800;
  if (Span < 50401) return 3600;
  return 7200;
}

double CompareLastValue(bool OverTime) {
  const int count = CompareCount();
  if (count <= 0) return 0;
  return OverTime ? static_cast<double>(CompareRecording->Seconds[count - 1]) : CompareRecording->Distance[count - 1];
}

void DrawCompareProfile(RenderContext& Context) {
  if (!Recording || !RecordingInfo || LastSample < 0 || !ChartDrawingActive()) return;
  CompareChart(Context, false).Draw();
}

void DrawCompareProfileTime(RenderContext& Context) {
  if (!Recording || !RecordingInfo || LastSample < 0 || !ChartDrawingActive()) return;
  CompareChart(Context, true).Draw();
}

void DrawCompareOverlay(RenderContext& Context) {
  if (Options.TimeAxis)
    DrawCompareProfileTime(Context);
  else
    DrawCompareProfile(Context);
}
