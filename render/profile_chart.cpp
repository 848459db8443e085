/*
 * Runs one drawing of the altitude chart, from the entry points to the finished picture. An entry
 * call passes through DrawProfile, which picks a body and hands it either to RunChartBody, which
 * prepares scales, margins and background first, or to RunCompareBody, which sets up little more
 * than the canvas. Results travel through shared globals: ChartFrame, WorkBuffer and many fields
 * of Options, which the coordinate mappings read. The steps therefore depend on their order, and
 * only one drawing can run at a time.
 */
#include "render/profile_chart.h"

#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"
#include "render/palette.h"
#include "render/profile_bodies.h"
#include "render/render_context.h"

#include <cmath>
#include <memory>

TLabelState LabelState;
TChartFrame ChartFrame;
QImage ChartBitmap;
QImage BackgroundBitmap;
bool BackgroundBitmapMade = false;
TWorkBuffer WorkBuffer;

namespace {

// Doubles as the flag of a running drawing: non-null between the scope's constructor and
// destructor, which is what ChartDrawingActive tests.
std::unique_ptr<GdiCanvas> gChartCanvas;

// Steps 6 and 15: the work buffer and the chart picture exist for one
// drawing; the buffer and the canvas go on every way out, the picture stays
// readable until the next drawing replaces it.
class ChartDrawingScope {
 public:
  // The picture is reset before the canvas is made over it. If the picture comes out null, no
  // canvas is made, Ready returns false and the caller leaves without drawing.
  explicit ChartDrawingScope(RenderContext& context) {
    WorkBuffer.Allocate();
    ResetChartImage(ChartBitmap, Options.ChartWidth, Options.ChartHeight);
    if (!ChartBitmap.isNull()) gChartCanvas = std::make_unique<GdiCanvas>(ChartBitmap, context.Log);
    context.ResetProgressThrottle();
  }
  ~ChartDrawingScope() {
    gChartCanvas.reset();
    WorkBuffer.Release();
  }
  bool Ready() const { return gChartCanvas != nullptr; }
  ChartDrawingScope(const ChartDrawingScope&) = delete;
  ChartDrawingScope& operator=(const ChartDrawingScope&) = delete;
};

bool HasRecording() { return Recording && RecordingInfo && LastSample >= 0; }

// Steps 2 to 15 of the four non-comparison bodies.
void RunChartBody(RenderContext& context, ProfileBody body) {
  // The body is stored right after clearing, because OverTime and ThreeD are derived from it.
  ChartFrame = TChartFrame{};
  ChartFrame.Body = body;
  const bool overTime = ChartFrame.OverTime();
  const bool threeD = ChartFrame.ThreeD();

  // Must precede the span computed below and every DistanceToX call, since both read ViewStart.
  // Time bodies measure from TimeViewStart instead.
  if (!overTime) RaiseViewStartToFirstDistance();  // 2
  Options.MaxAltitudeInView = 0;                   // 3
  LayerPictureIndex = 0;
  BackgroundBitmapMade = false;
  ApplyScreenDepthRule(context, threeD);                                                   // 4
  ChartFrame.IntegerSteps = Options.XScale == static_cast<double>(Round(Options.XScale));  // 5

  ChartDrawingScope scope(context);  // 6
  if (!scope.Ready()) return;

  if (threeD)  // 7
    PrepareBackground3D(context);
  else
    PrepareBackground2D(context);
  ComputeWorkingColors(context);

  // The margin comes first: BaseY, LowestY and ComputeValueScales all subtract
  // Options.BottomMargin.
  ComputeBottomMargin(context);  // 8
  ChartFrame.BaseY = ChartBaseY();
  ChartFrame.LowestY = overTime ? ChartFrame.BaseY - 1 : DistanceLowestY();
  // AltitudeToY adds this offset, so that the floor altitude lands on the baseline. With a floor
  // of 200 and a scale of 0.5 the offset is 100, and altitude 200 maps to BaseY - 100 + 100.
  Options.AltitudeFloorOffset = ChartRound(Options.AltitudeAxisFloor * Options.AltitudeScale);

  ChartFrame.Scales = ComputeValueScales();  // 10
  const double plotPixels = static_cast<double>(Options.ChartWidth) - 100.0;
  const double span =
      overTime ? static_cast<double>(Options.TimeViewEnd) - Options.TimeViewStart : Options.ViewEnd - Options.ViewStart;
  // An empty or reversed range keeps the previous scale instead of dividing
  // by zero. Its samples all stand at x 50 whatever the scale; the plot
  // keeps its whole width (a recording of one sample, a view of one point),
  // so that the scales at its right edge, the legend and the info box stand
  // where they always do and not piled onto the left axis.
  if (span > 0) Options.PixelsPerKm = plotPixels / span;
  // With a ChartWidth of 1100 and a span of 40 km, plotPixels is 1000 and the scale 25 pixels per
  // km; the mapping adds 50, so the view runs from x 50 to x 1050. Over time the same field holds
  // pixels per second.
  ChartFrame.PlotWidth = span > 0 ? ChartRound(span * Options.PixelsPerKm) : ChartRound(plotPixels);
  ChartFrame.CentreX = Options.ChartWidth / 2;

  ShowChartStatusTexts(context);  // 11

  switch (body) {  // 9, 12, 13
    case ProfileBody::Distance2D:
      DrawProfileOverDistance2D(context);
      break;
    case ProfileBody::Time2D:
      DrawProfileOverTime2D(context);
      break;
    // Only the two 3D bodies get here, as DrawProfile sends the comparison bodies to
    // RunCompareBody.
    default:
      DrawProfile3DBody(context);
      break;
  }

  if (threeD)  // 14
    Present3DChart(context, true);
  else
    Present2DChart(context, true);
}  // 15

void RunCompareBody(RenderContext& context, ProfileBody body) {
  ChartFrame = TChartFrame{};
  ChartFrame.Body = body;
  ChartDrawingScope scope(context);
  if (!scope.Ready()) return;
  DrawCompareOverlay(context);
}

void DrawProfile(RenderContext& context, bool threeDEntry) {
  // The bodies walk samples from index 0 and a drawing is not re-entrant.
  if (!HasRecording() || ChartDrawingActive()) return;
  // Reset only after the guard, so a refused nested call leaves the running drawing's label state
  // alone.
  ResetLabelState();
  const ProfileBody body = ChooseProfileBody(threeDEntry, context);
  switch (body) {
    case ProfileBody::CompareTime:
      // The time route is also chosen for a ViewEnd of at most 0.1, so TimeAxis can still be false
      // here.
      Options.TimeAxis = true;
      RunCompareBody(context, body);
      break;
    case ProfileBody::CompareDistance:
      RaiseViewStartToFirstDistance();
      RunCompareBody(context, body);
      break;
    default:
      RunChartBody(context, body);
      break;
  }
}

}  // namespace

void ResetLabelState() { LabelState = TLabelState{}; }

std::vector<int32_t>& TWorkBuffer::Series(int number) {
  switch (number) {
    case 1:
      return X;
    case 2:
      return LineX;
    case 3:
      return Y;
    default:
      return Surface;
  }
}

void TWorkBuffer::Allocate() {
  X.assign(SeriesLength, 0);
  LineX.assign(SeriesLength, 0);
  Y.assign(SeriesLength, 0);
  Surface.assign(SeriesLength, 0);
}

void TWorkBuffer::Release() {
  for (auto* series : {&X, &LineX, &Y, &Surface}) series->clear();
}

GdiCanvas& ChartCanvas() {
  if (gChartCanvas) return *gChartCanvas;
  // Outside a drawing: a throw-away surface, so that a stray call draws
  // nowhere instead of crashing.
  static QImage spare(1, 1, QImage::Format_RGB32);
  // Declared after the image it draws on, so it is destroyed before it.
  static GdiCanvas spareCanvas(spare);
  return spareCanvas;
}

bool ChartDrawingActive() { return gChartCanvas != nullptr; }

QString CreditText() { return QStringLiteral("Erstellt mit Trailvex 4.0  -  www.orvexsoft.de"); }

ValueScales ComputeValueScales() {
  // The 90 is the 20 pixels between margin and baseline plus 70 left free at the top. With a
  // height of 600 and a margin of 70, usable is 440 and BaseY 510, so a full-scale value reaches y
  // 70; a heart-rate range of 110 then gets 4 pixels per beat.
  const double usable = static_cast<double>(Options.ChartHeight) - Options.BottomMargin - 90.0;
  ValueScales s;
  const double heartRateRange = static_cast<double>(Options.HeartRateAxisMax) - Options.HeartRateAxisMin;
  const double speedRange = static_cast<double>(Options.SpeedAxisMax) - Options.SpeedAxisMin;
  s.HeartRateScale = heartRateRange != 0 ? usable / heartRateRange : 0;
  s.SpeedScale = speedRange != 0 ? usable / speedRange : 0;
  s.PowerScale = usable / 1200.0;
  return s;
}

ProfileBody ChooseProfileBody(bool ThreeDEntry, const RenderContext& Context) {
  const bool timeRoute = Options.TimeAxis || Options.ViewEnd <= 0.1;
  if (Options.CompareMode) return timeRoute ? ProfileBody::CompareTime : ProfileBody::CompareDistance;
  // Over time the view's 3D setting is enough, so DrawProfile2D can run Time3D; over distance only
  // the entry point decides.
  if (timeRoute) return ThreeDEntry || Context.View.ThreeD ? ProfileBody::Time3D : ProfileBody::Time2D;
  return ThreeDEntry ? ProfileBody::Distance3D : ProfileBody::Distance2D;
}

void DrawProfile2D(RenderContext& Context) { DrawProfile(Context, false); }
void DrawProfile3D(RenderContext& Context) { DrawProfile(Context, true); }
void DrawProfile2D() { DrawProfile2D(CurrentRenderContext()); }
void DrawProfile3D() { DrawProfile3D(CurrentRenderContext()); }

// Only ever moves the start up: with a first distance of 2.5, a start of 0 becomes 2.5 and a start
// of 4 stays. ViewEnd is untouched, so the range can end up empty or reversed, which RunChartBody
// handles.
void RaiseViewStartToFirstDistance() {
  if (!Recording) return;
  const double first = Recording->Distance[0];
  if (first > 0 && Options.ViewStart < first) Options.ViewStart = first;
}

void ApplyScreenDepthRule(RenderContext& Context, bool ThreeD) {
  if (Context.ScreenDepth > 8) return;
  if (ThreeD) {
    Context.UncheckBackgroundPicture();
    return;
  }
  if (Options.Colors[3] > 14) Options.Colors[3] = 14;
  if (Options.Colors[6] > 14) Context.UncheckBackgroundPicture();
}

void ComputeBottomMargin(const RenderContext& Context) {
  // The parts add up: a legend with surface colouring (80), both figure rows (40) and the slope
  // band (105) give 225, the largest margin possible.
  int margin = 20;
  if (Options.Legend) margin = Options.SurfaceColoring ? 80 : 70;
  if (Options.ClimbFigures && Options.SpeedFigures)
    margin += 40;
  else if (Options.ClimbFigures || Options.SpeedFigures)
    margin += 20;
  if (Context.View.SlopeBand()) margin += 105;
  Options.BottomMargin = static_cast<quint16>(margin);
}

void ReportChartProgress(RenderContext& Context, int SampleIndex) { Context.ReportProgress(SampleIndex); }
