/*
 * Draws the scales around the chart by stepping a value upwards, turning it into a pixel position
 * and writing tick, grid row and number there. Both altitude charts go through DrawAltitudeAxis,
 * which differs between them only in colours and in the 3D and right-hand parts. Nearly all
 * settings come from the global Options and WorkingColors, so these must be set before a call. The
 * loops share one rule: a step that is not positive must not be able to keep them running, which
 * is ensured either by a test or by a step table without such values.
 */
#include "render/altitude_labels.h"

#include "model/options.h"
#include "model/recording.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <QStringList>

#include <algorithm>
#include <cstdint>

int32_t LastLineY = 0;

namespace {

const QColor kBlack(0, 0, 0);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);

void Line(GdiCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// A font name or size from WorkingColors takes precedence over the context's axis font, while bold
// and italic come from the context in either case. If the size plus sizeChange is not positive,
// the canvas keeps the size it had.
void SelectAxisFont(const RenderContext& context, GdiCanvas& canvas, const QColor& color, int sizeChange = 0) {
  const QString name = WorkingColors.AxisFontName.isEmpty() ? context.AxisFont.Family() : WorkingColors.AxisFontName;
  const int size = WorkingColors.AxisFontSize > 0 ? WorkingColors.AxisFontSize : context.AxisFont.PointSize();
  canvas.SetFontName(name);
  if (size + sizeChange > 0) canvas.SetFontSize(size + sizeChange);
  canvas.SetFontBold(context.AxisFont.Font.bold());
  canvas.SetFontItalic(context.AxisFont.Font.italic());
  canvas.SetFontColor(color);
}

int AxisFontSize(const RenderContext& context) {
  return WorkingColors.AxisFontSize > 0 ? WorkingColors.AxisFontSize : context.AxisFont.PointSize();
}

// However far apart the floor and the top grid lie (a height of a billion
// metres in a file), the axis writes no more labels than the earth's heights
// take at the finest step the settings offer (10 m): beyond, the step grows
// by whole multiples of the one set.
constexpr int64_t kMostAltitudeLabels = 1200;

int64_t AltitudeLabelStep(int64_t floor, int64_t top, int64_t step) {
  if (step <= 0 || top <= floor) return step;
  // Rounded up, because the axis also writes the first label that reaches or passes the top: 0 to
  // 950 in steps of 100 gives 10 labels.
  const int64_t labels = (top - floor + step - 1) / step;
  if (labels <= kMostAltitudeLabels) return step;
  // The factor is rounded up so that the limit holds. From 0 to 1,000,000 in steps of 10 there
  // would be 100,000 labels; the factor becomes 84, the step 840 and the count 1,191.
  return step * ((labels + kMostAltitudeLabels - 1) / kMostAltitudeLabels);
}

// A label value as an int for its row (only the rows beyond the int's range
// are ever cut).
int LabelValue(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); }

// The colours one altitude axis is drawn with.
struct AxisColors {
  QColor Font, Grid, Axis;
};

void DrawAltitudeAxis(RenderContext& context, GdiCanvas& canvas, const AxisColors& colors, int spacing, int baseY,
                      int plotWidth, int topGrid, bool compare) {
  SelectAxisFont(context, canvas, colors.Font);
  canvas.SetPenWidth(1);
  canvas.SetPenMode(PenMode::Copy);
  canvas.SetPenStyle(PenStyle::Solid);
  canvas.SetBrushStyle(BrushStyle::Clear);

  const bool threeD = context.View.ThreeD;
  const bool depthLines = threeD && !compare;
  // In 3D the right-hand numbers appear only in compare mode, whereas the flat chart needs just
  // the second scale switched on.
  const bool rightNumbers = Options.SecondAltitudeScale && (Options.CompareMode || !threeD);
  int64_t n = Options.AltitudeAxisFloor;
  const int64_t yStep = AltitudeLabelStep(n, topGrid, Options.YScale);
  int y = AltitudeLabelY(LabelValue(n), baseY);
  canvas.SetTextAlign(TA_RIGHT);
  canvas.TextOut(spacing + 30, y - 8, IntToStr(n));
  if (rightNumbers) canvas.TextOut(plotWidth + 90, y - 8, IntToStr(n));
  canvas.SetTextAlign(TA_LEFT);

  // A step of 0 would never reach the top.
  while (yStep > 0 && n < topGrid) {
    n += yStep;
    y = AltitudeLabelY(LabelValue(n), baseY);
    if (Options.AltitudeLines) {
      canvas.SetPenColor(colors.Grid);
      canvas.SetPenStyle(PenStyle::Dot);
      Line(canvas, 50, y, plotWidth + 50, y);
      canvas.SetPenColor(colors.Axis);
      if (depthLines) {
        // The depth offset is 30 to the right and 20 up; the vertical line at plotWidth + 80
        // further down uses the same offset and has to change with it.
        canvas.Polyline({QPoint(plotWidth + 50, y), QPoint(plotWidth + 80, y - 20), QPoint(plotWidth + 50, y)});
      }
    }
    // The grid row above may have left a dotted pen, so the tick, and after the loop the axis,
    // need it set back to solid.
    canvas.SetPenMode(PenMode::Copy);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetPenColor(colors.Axis);
    canvas.SetBrushStyle(BrushStyle::Clear);
    Line(canvas, 45, y, 55, y);

    canvas.SetTextAlign(TA_RIGHT);
    canvas.TextOut(spacing + 30, y - 8, IntToStr(n));
    if (rightNumbers) canvas.TextOut(plotWidth + 88, y - 8, IntToStr(n));
    canvas.SetTextAlign(TA_LEFT);
  }

  // The axis ends at the last label's tick, also when that is the floor.
  Line(canvas, 50, baseY, 50, y);

  if (depthLines && Options.AltitudeLines) {
    canvas.SetPenStyle(PenStyle::Dot);
    Line(canvas, plotWidth + 50, y, plotWidth + 50, LastLineY);
    Line(canvas, plotWidth + 80, y - 20, plotWidth + 80, LastLineY - 20);
    canvas.SetPenStyle(PenStyle::Solid);
  }

  // Outside the comparison chart the right axis line depends on the second scale alone, so in 3D
  // it can stand without numbers.
  const bool rightAxis = compare ? rightNumbers : Options.SecondAltitudeScale;
  if (rightAxis) Line(canvas, plotWidth + 50, baseY, plotWidth + 50, y);

  // Placed one step above the last label, where no number was written.
  canvas.TextOut(spacing + 8, AltitudeLabelY(LabelValue(n + yStep), baseY) - 8, QStringLiteral("hm"));
}

// Seconds of a time of day "h:m:s" (seconds may carry a fraction, which is
// dropped); false for anything that is no time of day.
bool ParseStartTime(const QString& text, int& seconds) {
  // Hours and minutes are required and seconds may be absent: "8:05" gives 29,100. The result is
  // written only on success, so a caller's value survives a failure.
  const QStringList parts = text.trimmed().split(QLatin1Char(':'));
  if (parts.size() < 2 || parts.size() > 3) return false;
  int values[3] = {0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    QString part = parts[i];
    // Only the third part may have a fraction, after a dot or a comma, so "8:05.5" is refused by
    // the length and digit tests below.
    if (i == 2) {
      int dot = part.indexOf(QLatin1Char('.'));
      if (dot < 0) dot = part.indexOf(QLatin1Char(','));
      if (dot >= 0) {
        const QString fraction = part.mid(dot + 1);
        for (QChar c : fraction)
          if (!c.isDigit()) return false;
        part = part.left(dot);
      }
    }
    // One or two plain digits exclude signs and blanks and keep toInt within 0 to 99.
    if (part.isEmpty() || part.size() > 2) return false;
    for (QChar c : part)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    values[i] = part.toInt();
  }
  if (values[0] > 23 || values[1] > 59 || values[2] > 59) return false;
  seconds = values[0] * 3600 + values[1] * 60 + values[2];
  return true;
}

}  // namespace

int SlopeDiagramOffset() {
  if (!Options.Legend) return 50;
  return Options.SurfaceColoring ? -10 : 0;
}

// The floor offset is added after rounding, so it moves all rows by the same whole number of
// pixels and leaves their spacing alone.
int AltitudeLabelY(int N, int BaseY) {
  return ChartRound(BaseY - N * Options.AltitudeScale) + Options.AltitudeFloorOffset;
}

void DrawAltitudeLabels(RenderContext& Context, GdiCanvas& Canvas, const QColor& FontColor,
                        const QColor& BackgroundColor, const QColor& GridColor, const QColor& AxisColor, int Spacing,
                        int BaseY, int PlotWidth, int TopGrid) {
  Q_UNUSED(BackgroundColor);
  DrawAltitudeAxis(Context, Canvas, {FontColor, GridColor, AxisColor}, Spacing, BaseY, PlotWidth, TopGrid, false);
}

void DrawCompareAltitudeLabels(RenderContext& Context, GdiCanvas& Canvas, int Spacing, int BaseY, int PlotWidth,
                               int TopGrid) {
  DrawAltitudeAxis(Context, Canvas, {kBlack, kBlack, kBlack}, Spacing, BaseY, PlotWidth, TopGrid, true);
}

void DrawSlopeScale(RenderContext& Context, GdiCanvas& Canvas, int PlotWidth, int CentreX) {
  Q_UNUSED(PlotWidth);
  Q_UNUSED(CentreX);
  if (!Context.View.SlopeBand()) return;
  const int a = SlopeDiagramOffset();
  const int h = Options.ChartHeight;
  const int right = Options.ChartWidth - 50;

  Canvas.SetBrushStyle(BrushStyle::Clear);
  Line(Canvas, 50, h + a - 120, right, h + a - 120);
  Line(Canvas, 50, h + a - 165, 50, h + a - 75);
  Line(Canvas, right, h + a - 165, right, h + a - 75);
  Line(Canvas, 50, h + a - 165, right, h + a - 165);
  Line(Canvas, 50, h + a - 75, right, h + a - 75);

  Canvas.SetPenStyle(PenStyle::Dot);
  Canvas.SetPenColor(WorkingColors.GridColor);
  // The rows lie at 153, 142, 131, 120, 109, 98 and 87, so the middle one coincides with the zero
  // line at 120.
  for (int n = 153; n >= 87; n -= 11) Line(Canvas, 50, h + a - n, right, h + a - n);
  Canvas.SetPenStyle(PenStyle::Solid);

  Canvas.SetTextAlign(TA_RIGHT);
  SelectAxisFont(Context, Canvas, WorkingColors.AxisFontColor, -1);
  struct Row {
    int rise;
    const char* left;
    const char* right;
  };
  // Each rise is 8 more than that of the line it names (173 for 165, 150 for 142, 128 for 120, 106
  // for 98, 83 for 75), the same 8 pixels by which the altitude numbers are raised. Moving a line
  // means moving its text too.
  static constexpr Row rows[] = {
      {173, "% 20", "20"}, {150, "10", "10"}, {128, "0", "0"}, {106, "-10", "-10"}, {83, "-20", "-20"},
  };
  for (const Row& row : rows) {
    Canvas.TextOut(40, h + a - row.rise, QString::fromLatin1(row.left));
    Canvas.TextOut(Options.ChartWidth - 20, h + a - row.rise, QString::fromLatin1(row.right));
  }
  Canvas.SetTextAlign(TA_LEFT);
  // Takes back the one-point reduction made for the band's numbers, so that text drawn later has
  // the normal axis size.
  const int size = AxisFontSize(Context);
  if (size > 0) Canvas.SetFontSize(size);
}

int TimeLabelStep(int Span) {
  struct StepRow {
    int above;  // the step applies to spans above this
    int step;
  };
  // The first matching row wins, so the limits must stay in descending order. A span of 7,200 s
  // gets a step of 900; exactly 3,600 is not above 3,600 and gets 300. Spans up to 900, including
  // negative ones, fall through to 60, which keeps the step positive for the loop in
  // DrawTimeAxisLabels.
  static constexpr StepRow rows[] = {
      {400000, 23400}, {300000, 21600}, {200000, 16200}, {120000, 12600}, {75400, 10800}, {60400, 9000},
      {50400, 7200},   {21600, 3600},   {10800, 1800},   {3600, 900},     {900, 300},
  };
  for (const StepRow& row : rows)
    if (Span > row.above) return row.step;
  return 60;
}

QString TimeLabelText(int T) {
  // 64 bits, so that adding the start time cannot overflow for a large T.
  int64_t s = T;
  if (Options.ClockTimeLabels) {
    int start = 0;
    // An unreadable start time counts as midnight rather than ending the
    // whole drawing.
    if (!RecordingInfo || !ParseStartTime(RecordingInfo->StartTime, start)) start = 0;
    s = start + s;
    // Subtracting 1 before the division keeps exactly 86,400 as 24:00 instead of 00:00. A start at
    // 23:00 (82,800) plus 7,200 s makes 90,000, which becomes 3,600 and reads 01:00.
    if (s > SecondsPerDay) s -= (s - 1) / SecondsPerDay * SecondsPerDay;
  }
  const int64_t hours = s / 3600;
  const int64_t minutes = (s % 3600) / 60;
  return TwoDigits(hours) + QLatin1Char(':') + TwoDigits(minutes);
}

void DrawTimeAxisLabels(RenderContext& Context, GdiCanvas& Canvas, int BaseY, bool& BarToggle) {
  const int64_t viewStart = Options.TimeViewStart;
  const int64_t viewEnd = Options.TimeViewEnd;
  const int b = Options.ChartHeight - Options.BottomMargin;

  // Ticks and labels are counted from the start of the view, not from the start of the recording.
  // The 64-bit counter can pass viewEnd without overflowing even when that lies near the int
  // limit.
  for (int64_t t = viewStart + 450; t < viewEnd; t += 450) {
    const int x = SecondsToX(static_cast<double>(t));
    Line(Canvas, x, BaseY, x, b - 18);
  }
  Line(Canvas, 50, BaseY, 50, b - 15);
  BarToggle = false;

  const int64_t span = viewEnd - viewStart;
  const int step = TimeLabelStep(static_cast<int>(std::clamp<int64_t>(span, INT32_MIN, INT32_MAX)));
  const bool slopeBand = Context.View.SlopeBand();
  const int a = SlopeDiagramOffset();
  const int h = Options.ChartHeight;
  for (int64_t t = viewStart + step; t <= viewEnd; t += step) {
    const int x = SecondsToX(static_cast<double>(t));
    Canvas.TextOut(x - 7, b - 13, TimeLabelText(static_cast<int>(t)));
    Line(Canvas, x, BaseY, x, b - 15);
    // Short marks at the upper and lower edge carry the label positions over to the slope band;
    // the offsets 165 and 75 must match the frame in DrawSlopeScale.
    if (slopeBand) {
      Line(Canvas, x, h + a - 165, x, h + a - 160);
      Line(Canvas, x, h + a - 75, x, h + a - 80);
    }
  }
}

void DrawValueScale(GdiCanvas& Canvas, int& Value, int BaseY, int StartValue, int Limit, int Step, int Offset,
                    int RightX, double Scale) {
  Value = StartValue;
  int y = BaseY;  // without a label the axis has no length
  // A step of 0 or less would never reach the limit.
  while (Step > 0 && Value < Limit) {
    Value += Step;
    // Offset is the value that lies at BaseY. With BaseY 300, Offset 0 and Scale 2, the value 10
    // lands at y 280.
    y = ChartRound(BaseY - (static_cast<double>(Value) - Offset) * Scale);
    Line(Canvas, 45, y, 50, y);
    Canvas.SetPenStyle(PenStyle::Dot);
    Canvas.SetPenColor(kSilver);
    Line(Canvas, 50, y, RightX, y);
    Canvas.SetPenColor(kBlack);
    Canvas.SetPenStyle(PenStyle::Solid);
    Canvas.TextOut(40, y - 8, IntToStr(Value));
  }
  Line(Canvas, 50, BaseY, 50, y);
  // Start 0, step 10 and limit 25 write 10, 20 and 30, and Value ends at 40.
  Value += 10;
  Canvas.SetFontColor(kRed);
}

void DrawValueScale(RenderContext& Context, int& Value, int BaseY, int StartValue, int Limit, int Step, int Offset,
                    int RightX, double Scale) {
  if (Context.Profil && !Context.Profil->isNull()) {
    GdiCanvas canvas(*Context.Profil, Context.Log);
    DrawValueScale(canvas, Value, BaseY, StartValue, Limit, Step, Offset, RightX, Scale);
    return;
  }
  // Must follow the same arithmetic as the drawing overload, so that the caller gets the same
  // Value with or without a picture.
  Value = StartValue;
  while (Step > 0 && Value < Limit) Value += Step;
  Value += 10;
}
