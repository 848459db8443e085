// The 3D altitude chart, over distance or over elapsed time: every segment
// between two samples becomes a face receding 30 pixels to the right and 20
// up, shaded by slope or coloured by road surface; the front face under the
// profile takes the 3D fill colour or a texture, a grey side face closes the
// band on the right, and the texts and scales around it are those of the 2D
// charts.
//
// The teal outline bounds the front face's flood fill, so everything that
// may cover it (the faces) is drawn before the outline is drawn again.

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
#include "render/palette.h"
#include "render/profile_bodies.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <QPoint>
#include <QRect>
#include <QVector>
#include <algorithm>
#include <climits>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kGrey(128, 128, 128);

// Faces recede this far to the right and up.
constexpr int kDepthX = 30;
constexpr int kDepthY = 20;

// A sample's place along the horizontal axis and the shown range.
struct Axis3D {
  bool OverTime = false;
  double Start = 0;
  double End = 0;
  double Value(int i) const {
    return OverTime ? static_cast<double>(Recording->Seconds[i]) : Recording->Distance[i];
  }
  int ToX(double value) const { return OverTime ? SecondsToX(value) : DistanceToX(value); }
};

class Profile3DBody {
 public:
  Profile3DBody(RenderContext& context, const Axis3D& axis)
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

  void Draw() {
    // Right after the working colours; with the 3D item checked it also
    // chooses the layer picture of fill numbers 21..25.
    fillColor3D_ = BackgroundStyleToColor(Options.Fill3DColor, ctx_.View.ThreeD);
    if (axis_.OverTime) ResetLabelState();
    const bool textured = Options.Fill3DColor > 14;
    if (textured && Options.FillStyle != 1) PaintTexture();

    canvas_.Image().fill(BackgroundBitmapMade || ctx_.View.BackgroundPicture
                             ? KeyColor()
                             : colors_.BackgroundColor);
    if (Options.ZoneBands)
      DrawZoneBands(ctx_, canvas_, baseY_, baseY_ - 1, plotWidth_, colors_.AxisColor,
                    ChartFrame.Scales.HeartRateScale);
    DrawOutline();
    ComputeTopGrid();
    if (textured) PrepareFaceOutline(faceBitmap_, baseY_, first_, plotWidth_, WorkBuffer);

    canvas_.SetPenColor(OutlineTeal());
    Line(50, baseY_, 50, baseY_ - ChartRound(topGrid_ * Options.AltitudeScale) +
                             Options.AltitudeFloorOffset);
    canvas_.SetPenMode(PenMode::Copy);
    canvas_.SetPenWidth(Options.ProfileLineWidth);
    DrawFigureCaptions(ctx_, canvas_, figureX_, figureStep_, colors_.MaxAltitudeColor,
                       colors_.AxisFontColor);
    canvas_.SetPenWidth(1);

    DrawFaces();
    DrawTopEdge();
    DrawSideFace(OutlineTeal());
    FillFrontFace();
    if (textured && !faceBitmap_.isNull()) canvas_.DrawTransparent(0, 0, faceBitmap_);
    DrawFrontEdge();

    DrawDecorations();
    faceBitmap_ = QImage();
  }

 private:
  void Line(int x0, int y0, int x1, int y1) {
    canvas_.MoveTo(x0, y0);
    canvas_.LineTo(x1, y1);
  }

  int ProfileY(int altitude) const { return AltitudeToY(altitude, baseY_); }

  void UseAxisFont() {
    canvas_.SetBrushStyle(BrushStyle::Clear);
    canvas_.SetFont(ctx_.AxisFont.Font, colors_.AxisFontColor);
    if (!colors_.AxisFontName.isEmpty()) canvas_.SetFontName(colors_.AxisFontName);
    if (colors_.AxisFontSize > 0) canvas_.SetFontSize(colors_.AxisFontSize);
  }

  // The front face's texture, masked later by the profile's outline.
  void PaintTexture() {
    faceBitmap_ = NewChartImage(Options.ChartWidth, Options.ChartHeight);
    if (faceBitmap_.isNull()) return;
    GdiCanvas texture(faceBitmap_);
    if (Options.Fill3DColor >= 21 && Options.Fill3DColor <= 25)
      DrawLayerPicture(ctx_, texture, Options.Fill3DColor - 20);
    else
      DrawGradientUnderProfile(ctx_, texture);
  }

  // The teal baseline and the first pass: the front outline and the
  // per-sample positions; series 2 is filled in both axes.
  void DrawOutline() {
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
      if (Recording->Surface[i] != 0) carried = Recording->Surface[i];
    }
    lastX_ = 50;
    lastY_ = baseY_;
    if (first_ < 0) {
      Options.FirstVisibleSample = std::min(last_ + 1, MaxSamples);
      return;
    }
    if (first_ > 0) surfaces[first_ - 1] = carried;
    xs[first_] = 50;
    lineXs[first_] = 50;
    ys[first_] = LimitToLowestY(ProfileY(Recording->Altitude[first_]), lowestY_);
    lastY_ = ys[first_];

    const double tourDistance = RecordingInfo->Distance;
    const bool pastTourEnd = !axis_.OverTime && Options.ViewEnd > tourDistance &&
                             Recording->Distance[0] == 0;
    const bool runOnToEdge = (Options.ProfileOptions & 2) != 0;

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
      Options.MaxAltitudeInView = std::max(Options.MaxAltitudeInView, altitude);
      y = LimitToLowestY(y, lowestY_);
      Line(xs[i], ys[i], lineX, y);
      lineXs[i + 1] = lineX;
      ys[i + 1] = y;
      xs[i + 1] = x;
      lastX_ = x;
      lastY_ = y;
      lastDrawn_ = i;
    }
    Options.FirstVisibleSample = first_;
  }

  // The altitude of the first grid line above the highest drawn altitude.
  void ComputeTopGrid() {
    const long long floor = Options.AltitudeAxisFloor;
    const long long step = Options.YScale;
    long long top = floor;
    // A step of 0 would never get past the highest altitude.
    if (step > 0 && Options.MaxAltitudeInView >= floor)
      top = floor + ((Options.MaxAltitudeInView - floor) / step + 1) * step;
    topGrid_ = static_cast<int>(std::clamp<long long>(top, INT32_MIN, INT32_MAX));
  }

  QColor SurfaceColor(int code, const QColor& current) const {
    switch (code) {
      case 1:
        return colors_.ProfileLineColor;
      case 2:
        return colors_.SurfaceColorB;
      case 3:
        return colors_.SurfaceColorC;
      case 4:
        return colors_.SurfaceColorD;
      default:
        return current;
    }
  }

  void DrawFaces() {
    if (first_ < 0) return;
    QColor faceColor = Options.SurfaceColoring ? colors_.ProfileLineColor : kSilver;
    for (int j = first_; j <= last_; ++j) {
      if (axis_.Value(j) > axis_.End) {
        Draw3DFace(j, faceColor, true, true);
        return;
      }
      if (Options.SurfaceColoring && j > 0)
        faceColor = SurfaceColor(WorkBuffer.Surface[j - 1], faceColor);
      // Every sample the end-of-tour rule moved lies beyond the tour, not
      // only the last one (endX keeps the last for the fill seed).
      const bool beyondTour = endX_ > 0 && tourEndIndex_ >= 0 && j >= tourEndIndex_;
      Draw3DFace(j, faceColor, false, beyondTour);
    }
  }

  // The face of the segment that ends at sample Index; the last face runs
  // on at the height of the last drawn sample to the plot's right edge.
  void Draw3DFace(int index, const QColor& faceColor, bool isLastFace, bool beyondTour) {
    if (firstFace_) {
      sectionStartSeconds_ = Recording->Seconds[index];
      sectionStartDistance_ = Recording->Distance[index];
      firstFace_ = false;
    }
    canvas_.SetBrushStyle(BrushStyle::Clear);
    DrawSectionFigures(ctx_, canvas_, WorkBuffer, index, climbReference_, colors_.AxisFontColor,
                       colors_.MaxAltitudeColor, sectionStartDistance_, sectionStartSeconds_,
                       figureStep_, figureX_, climbSum_);

    QColor colour = faceColor;
    if (!Options.SurfaceColoring && index > 0) {
      const int altitude = Recording->Altitude[index];
      const int previous = Recording->Altitude[index - 1];
      if (altitude < previous)
        colour = kGrey;
      else if (altitude > previous)
        colour = kSilver;
    }
    canvas_.SetBrushStyle(BrushStyle::Solid);
    canvas_.SetBrushColor(colour);
    canvas_.SetPenColor(colour);

    const int x0 = WorkBuffer.LineX[index];
    const int y0 = WorkBuffer.Y[index];
    const int x1 = isLastFace ? right_ : WorkBuffer.LineX[index + 1];
    const int y1 = isLastFace ? y0 : WorkBuffer.Y[index + 1];
    canvas_.Polygon({QPoint(x1, y1), QPoint(x1 + kDepthX, y1 - kDepthY),
                     QPoint(x0 + kDepthX, y0 - kDepthY), QPoint(x0, y0)});

    if (colors_.BackgroundColor == kSilver || colors_.BackgroundColor == kGrey) {
      canvas_.SetPenColor(colors_.BackgroundColor == kSilver ? kGrey : kSilver);
      Line(x1 + kDepthX, y1 - kDepthY, x0 + kDepthX, y0 - kDepthY);
    }
    if (Options.MidLine && !beyondTour) {
      canvas_.SetPenColor(kWhite);
      canvas_.SetBrushColor(kWhite);
      canvas_.Polygon({QPoint(x1 + 14, y1 - 9), QPoint(x1 + 16, y1 - 11),
                       QPoint(x0 + 16, y0 - 11), QPoint(x0 + 14, y0 - 9)});
    }
  }

  // The faces covered the outline; draw it again so that the front face's
  // fill is closed.
  void DrawTopEdge() {
    canvas_.SetPenColor(OutlineTeal());
    canvas_.SetPenWidth(1);
    for (int j = first_; first_ >= 0 && j <= lastDrawn_; ++j)
      Line(WorkBuffer.LineX[j], WorkBuffer.Y[j], WorkBuffer.LineX[j + 1], WorkBuffer.Y[j + 1]);
    Line(lastX_, lastY_, right_, lastY_);
    LastLineY = lastY_;
    canvas_.LineTo(right_, baseY_);
  }

  void DrawSideFace(const QColor& pen) {
    canvas_.SetBrushStyle(BrushStyle::Solid);
    canvas_.SetBrushColor(kGrey);
    canvas_.SetPenColor(pen);
    canvas_.Polygon({QPoint(right_, baseY_), QPoint(right_ + kDepthX, baseY_ - kDepthY),
                     QPoint(right_ + kDepthX, LastLineY - kDepthY), QPoint(right_, LastLineY)});
  }

  void FillFrontFace() {
    // Colour first: giving a clear brush a colour makes it solid.
    canvas_.SetBrushColor(fillColor3D_);
    canvas_.SetBrushStyle(BrushStyleFromNumber(Options.FillStyle));
    const int seedY = baseY_ - 1;
    const int seedX = GuardedFillSeedX(canvas_.Image(), endX_ > 0 ? endX_ - 1 : right_ - 2, seedY);
    if (seedX >= 0) canvas_.FloodFill(seedX, seedY, OutlineTeal());
  }

  void DrawFrontEdge() {
    canvas_.SetPenColor(colors_.AxisColor);
    Line(50, baseY_, right_, baseY_);
    canvas_.SetPenColor(kBlack);
    for (int j = first_; first_ >= 0 && j <= lastDrawn_; ++j)
      Line(WorkBuffer.X[j], WorkBuffer.Y[j], WorkBuffer.X[j + 1], WorkBuffer.Y[j + 1]);
    DrawSideFace(kBlack);
  }

  // What follows the profile is the same as in the 2D charts.
  void DrawDecorations() {
    DrawAltitudeLabels(ctx_, canvas_, colors_.AxisFontColor, colors_.BackgroundColor,
                       colors_.GridColor, colors_.AxisColor, 10, baseY_, plotWidth_, topGrid_);
    int axisLastX = lastX_;
    if (axis_.OverTime) {
      DrawTimeAxisLabels(ctx_, canvas_, baseY_, barToggle_);
      canvas_.SetBrushStyle(BrushStyle::Clear);
      canvas_.TextOut(48, bottom_ - 13,
                      Options.ClockTimeLabels ? QStringLiteral("Zeit") : QStringLiteral("h"));
    } else {
      DrawDistanceAxisSteps(axisLastX);
    }
    DrawCreditAndFooter();
    if (!axis_.OverTime && Options.KmScaleBar)
      DrawScaleBarSegment(51 + plotWidth_, barStart_, axisLastX, canvas_, barToggle_);

    UseAxisFont();
    canvas_.SetPenWidth(1);
    DrawExtraCurveScales(ctx_, canvas_, colors_.ZoneModeHeartRateColor, colors_.HeartRateColor,
                         colors_.AxisFontColor, colors_.SecondCurveColor, colors_.ThirdCurveColor,
                         ChartFrame.Scales, plotWidth_, baseY_);
    canvas_.SetTextAlign(TA_LEFT);
    canvas_.SetPenWidth(Options.SecondCurveWidth);
    DrawLabelsAndSymbols();

    UseAxisFont();
    canvas_.SetPenWidth(1);
    if (axis_.OverTime) {
      canvas_.SetTextAlign(TA_LEFT);
      canvas_.SetFontName(ctx_.TitleFont.Family());
      canvas_.SetFontColor(ctx_.TitleFont.Color);
      if (Options.InfoBox) {
        if (Options.TransparentInfoBox) {
          canvas_.SetBrushStyle(BrushStyle::Clear);
        } else {
          canvas_.SetBrushStyle(BrushStyle::Solid);
          canvas_.SetBrushColor(colors_.LegendFillColor);
        }
      }
    }
    DrawSlopeScale(ctx_, canvas_, plotWidth_, centreX_);
    if (axis_.OverTime)
      DrawTimeInfoBox(ctx_, canvas_, centreX_);
    else
      DrawProfileInfoBox(ctx_, canvas_, centreX_, plotWidth_, lastAltitude_, firstAltitude_,
                         lastDistance_, firstDistance_, true);
    DrawLegend(ctx_, canvas_, colors_.LegendFillColor, colors_.ProfileLineColor,
               colors_.SurfaceColorB, colors_.SurfaceColorC, colors_.SurfaceColorD, plotWidth_,
               centreX_);
    if (axis_.OverTime) {
      DrawTimeLines(ctx_, canvas_, baseY_, topGrid_);
    } else {
      DrawDistanceLines(ctx_, canvas_, baseY_, topGrid_);
      if (Options.PercentMarkers)
        DrawPercentMarkers(ctx_, canvas_, colors_.BackgroundColor, colors_.AxisFontColor,
                           plotWidth_, lowestY_, baseY_);
    }
    canvas_.SetTextAlign(TA_LEFT);
    canvas_.SetBrushStyle(BrushStyle::Clear);
  }

  void DrawDistanceAxisSteps(int& axisLastX) {
    if (!Options.KmScaleBar) {
      const double start = static_cast<double>(Trunc(Options.ViewStart + 0.5));
      double step = Options.XScale * 0.25;
      if (!(step >= 1.0)) step = 1.0;
      // Ticks finer than a pixel say nothing; the cap keeps absurd views cheap.
      constexpr int kMaxTicks = 100000;
      for (int n = 1; n <= kMaxTicks; ++n) {
        const double position = start + n * step;
        if (!(position < Options.ViewEnd)) break;
        const int x = DistanceToX(position);
        Line(x, baseY_, x, bottom_ - 18);
      }
      Line(50, baseY_, 50, bottom_ - 15);
    }
    // The face colour turns the section slopes white on a dark front face.
    DrawDistanceAxis(ctx_, canvas_, colors_.AxisFontColor, colors_.GridColor, colors_.FillColor,
                     colors_.BackgroundColor, fillColor3D_, baseY_, baseY_ - 1,
                     ChartFrame.IntegerSteps, barToggle_, axisLastX, barStart_);
    canvas_.SetBrushStyle(BrushStyle::Clear);
    canvas_.TextOut(48, bottom_ - 13, QStringLiteral("km"));
  }

  void DrawCreditAndFooter() {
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
      footer += QStringLiteral("  /  ø-Temp.: ") +
                FormatFloat(QStringLiteral("0.0"), RecordingInfo->AvgTemperature) +
                QStringLiteral("°");
    canvas_.TextOut(50, y, footer);
  }

  // Point labels and curves, symbols and snapshot marks.
  void DrawLabelsAndSymbols() {
    if (first_ < 0) return;
    const PointLabelColors labelColors{colors_.AxisColor,        colors_.HeartRateColor,
                                       colors_.SecondCurveColor, colors_.ThirdCurveColor,
                                       colors_.MaxAltitudeColor, colors_.CommentFontColor,
                                       colors_.ZoneModeHeartRateColor};
    bool firstLabel = true;
    for (int k = first_; k <= last_; ++k) {
      if (axis_.Value(k) > axis_.End) {
        DrawPointLabels(ctx_, canvas_, labelColors, k, baseY_, baseY_ - 1, topGrid_, firstLabel,
                        ChartFrame.Scales, WorkBuffer, plotWidth_, true);
        break;
      }
      if (k >= MaxSamples) continue;
      DrawPointLabels(ctx_, canvas_, labelColors, k, baseY_, baseY_ - 1, topGrid_, firstLabel,
                      ChartFrame.Scales, WorkBuffer, plotWidth_, false);
      canvas_.SetBrushStyle(BrushStyle::Clear);
      DrawPointSymbol(k);
      if (ctx_.View.SnapshotMarkers && Recording->Snapshot[k].length() > 2)
        canvas_.Draw(WorkBuffer.X[k + 1] - 7, baseY_ - 10,
                     RenderContext::ListPicture(ctx_.Glyphs, 69));
    }
  }

  void DrawPointSymbol(int k) {
    const int symbol = Recording->Symbol[k];
    const bool listed = symbol >= 1 && symbol <= 42;
    const bool user = symbol >= 43 && symbol <= 1042 && IsSymbolIndexValid(symbol - 43);
    if (!listed && !user) return;
    const int x = WorkBuffer.X[k + 1];
    int y = bottom_ - 34 - ChartRound(Recording->Altitude[k] * Options.AltitudeScale) +
            Options.AltitudeFloorOffset;
    y = std::min(y, axis_.OverTime ? baseY_ - 13 : lowestY_ - 16);
    if (Options.SymbolFrames) {
      const QRect frame = SymbolFrameRect(x, y, symbol);
      if (!frame.isEmpty()) {
        canvas_.SetPenWidth(1);
        canvas_.SetBrushColor(kWhite);
        canvas_.SetBrushStyle(BrushStyle::Solid);
        canvas_.RoundRect(frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1, 5, 5);
        canvas_.SetPenWidth(Options.SecondCurveWidth);
      }
    }
    canvas_.Draw(x - 7, y, ctx_.SymbolPicture(symbol));
  }

  RenderContext& ctx_;
  GdiCanvas& canvas_;
  const TWorkingColors& colors_;
  const Axis3D axis_;
  const int baseY_;
  const int lowestY_;
  const int plotWidth_;
  const int right_;
  const int centreX_;
  const int bottom_;   // ChartHeight - BottomMargin
  const int last_;     // LastSample, never past the sample arrays

  QColor fillColor3D_;
  // The front face's texture; exists only during a drawing that uses one.
  QImage faceBitmap_;

  int first_ = -1;
  int lastDrawn_ = -1;     // last sample inside the view
  int lastX_ = 50;
  int lastY_ = 0;
  int endX_ = 0;
  int tourEndIndex_ = -1;  // first sample the end-of-tour rule moved
  int topGrid_ = 0;
  double firstDistance_ = 0;
  double lastDistance_ = 0;
  int firstAltitude_ = 0;
  int lastAltitude_ = 0;
  bool firstFace_ = true;
  double sectionStartDistance_ = 0;
  int sectionStartSeconds_ = 0;
  int figureX_ = 0;
  int figureStep_ = 0;
  int climbSum_ = 0;
  int climbReference_ = 0;
  bool barToggle_ = false;
  int barStart_ = 50;
};

}  // namespace

void DrawProfile3DBody(RenderContext& Context) {
  if (!Recording || !RecordingInfo || LastSample < 0 || !ChartDrawingActive()) return;
  Axis3D axis;
  axis.OverTime = ChartFrame.OverTime();
  if (axis.OverTime) {
    axis.Start = Options.TimeViewStart;
    axis.End = Options.TimeViewEnd;
  } else {
    axis.Start = Options.ViewStart;
    axis.End = Options.ViewEnd;
  }
  Profile3DBody(Context, axis).Draw();
}
