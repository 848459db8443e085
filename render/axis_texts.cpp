/*
 * Draws the figures and marks around a profile chart: distance numbers and ticks, section slopes,
 * heart-rate bands, running climb and speed figures, percent markers and the info strip, plus
 * helpers for rotated text and dotted lines. Positions come from the shared Options and the
 * samples from Recording, so both must match the current view before a call. Many of the functions
 * leave the font, brush, pen or alignment changed for whatever is drawn next. The running figures
 * keep their state in the caller's variables: DrawFigureCaptions sets the first column and the
 * spacing, then DrawSectionFigures takes the samples in ascending order.
 */
#include "render/axis_texts.h"

#include "model/import_finisher.h"
#include "model/options.h"
#include "model/recording.h"
#include "model/recording_queries.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "render/altitude_labels.h"
#include "render/gdi_compat.h"
#include "render/palette.h"
#include "render/profile_chart.h"
#include "render/render_context.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kNavy(0, 0, 128);

// Tells whether text on this colour has to be white. rgb() drops the alpha value, so a translucent
// black counts as black too.
bool IsBlackOrNavy(const QColor& c) { return c.rgb() == kBlack.rgb() || c.rgb() == kNavy.rgb(); }

// The axis font of the working colours (name, size) with the style of the
// context's axis font; falls back to the context font before the working
// colours of a drawing were computed.
void SelectAxisFont(const RenderContext& context, GdiCanvas& canvas, const QColor& color) {
  const QString name = WorkingColors.AxisFontName.isEmpty() ? context.AxisFont.Family() : WorkingColors.AxisFontName;
  const int size = WorkingColors.AxisFontSize > 0 ? WorkingColors.AxisFontSize : context.AxisFont.PointSize();
  canvas.SetFontName(name);
  // When neither source gives a positive size, the canvas keeps the size it has.
  if (size > 0) canvas.SetFontSize(size);
  canvas.SetFontBold(context.AxisFont.Font.bold());
  canvas.SetFontItalic(context.AxisFont.Font.italic());
  canvas.SetFontColor(color);
}

QString AxisFontName(const RenderContext& context) {
  return WorkingColors.AxisFontName.isEmpty() ? context.AxisFont.Family() : WorkingColors.AxisFontName;
}

void Line(GdiCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// A box whose second row edge may lie above the first is filled the way the
// original graphics layer fills it: the first edge row is included, the
// second excluded, in whichever direction they run.
void FillRows(GdiCanvas& canvas, int left, int right, int firstRow, int secondRow) {
  // Rows 80 to 60 fill 61 to 80, and rows 60 to 80 fill 60 to 79. The shift by one keeps the first
  // edge row inside when the box runs upwards; equal rows fill nothing.
  if (secondRow < firstRow) {
    canvas.FillRect(left, secondRow + 1, right, firstRow + 1);
  } else {
    canvas.FillRect(left, firstRow, right, secondRow);
  }
}

bool RecordingPresent() { return Recording != nullptr && LastSample >= 0; }

int SampleLimit() { return std::min<int>(LastSample, MaxSamples); }

// The average speed since the first drawn sample, "0.00" in km/h; "0,00"
// when no time has passed.
QString AverageSpeedText(int i, double startDistance, int startSeconds) {
  double speed = 0;
  // Distance over seconds times 3600 gives km/h: 5 km in 900 s is 20. The cast to double comes
  // before the subtraction so that extreme second values cannot overflow an integer.
  const double elapsed = static_cast<double>(Recording->Seconds[i]) - startSeconds;
  if (elapsed > 0) speed = (Recording->Distance[i] - startDistance) / elapsed * 3600.0;
  if (!std::isfinite(speed)) speed = 0;
  return FormatFloat(QStringLiteral("0.00"), speed);
}

QString DayTimeText(int seconds) {
  quint16 h = 0, m = 0, s = 0;
  DaySecondsToHms(seconds, h, m, s);
  return TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(s);
}

}  // namespace

// ---- Distance axis ------------------------------------------------------------

void DrawDistanceAxis(RenderContext& Context, GdiCanvas& Canvas, const QColor& TextColor, const QColor& TickColor,
                      const QColor& FillColor, const QColor& BrushColor, const QColor& FaceColor, int BaseY,
                      int BaseYAbove, bool IntegerLabels, bool& BarToggle, int& LastX, int& BarStart) {
  Q_UNUSED(BaseYAbove);
  // The axis numbers have always been written with a decimal point.
  DecimalPointGuard pointGuard(QLatin1Char('.'));

  // The limit is written back to Options, so a section longer than the axis step stays shortened
  // after this drawing.
  if (Options.SectionLength > Options.XScale) Options.SectionLength = Options.XScale;

  const double step = Options.XScale;
  const double sectionLength = Options.SectionLength;
  const double viewStart = Options.ViewStart;
  const double viewEnd = Options.ViewEnd;
  const int bottom = Options.ChartHeight - Options.BottomMargin;
  const int numberY = bottom - 13;
  const bool sectionMode = Context.View.SectionMode;

  // Label pass. A step that no longer moves the position (a zero or tiny
  // step) ends the pass instead of looping forever, and so does the cap on
  // the steps (a fixed axis or a step of any length stored before).
  double s = std::trunc(viewStart + 0.5);
  // Begins one section early because the loop advances before it draws. A view from 12.4 with
  // sections of 0.5 starts at s = 12 and sectionPos = 11.5, so the first section falls on 12.0.
  double sectionPos = s - sectionLength;
  BarStart = 50;
  if (step > 0 && sectionLength > 0) {
    int k = 0;
    int previousSectionX = 0;
    bool haveSection = false;
    double previousDistance = 0;
    int previousAltitude = 0;
    double slope = 0;
    for (int n = 0; n < MaxAxisSteps && sectionPos < viewEnd; ++n) {
      // The number position s and the section position advance separately, by step and by
      // sectionLength. Once another step would reach the view end, s stays where it is and the
      // remaining sections write at the same place again.
      if (s + step < viewEnd) s += step;
      const double nextSection = sectionPos + sectionLength;
      if (!(nextSection > sectionPos)) break;
      sectionPos = nextSection;
      if (sectionPos > viewEnd) break;
      LastX = DistanceToX(s);
      const int sectionX = DistanceToX(sectionPos);

      if (!sectionMode) {
        const QString number = IntToStr(Trunc(s + 0.5));
        // Numbers below 10 move 4 pixels left and wider ones 7, which keeps them roughly centred
        // on the tick.
        Canvas.TextOut(s < 10 ? LastX - 4 : LastX - 7, numberY, number);
        continue;
      }

      Canvas.SetBrushStyle(BrushStyle::Clear);
      Canvas.SetPenColor(TickColor);
      // The slope figure is written over the chart area, so its colour follows what lies behind
      // it: FaceColor decides in 3D, otherwise FillColor, unless the layer picture and Colors[6]
      // call for white outright.
      bool whiteText;
      if (Context.View.ThreeD) {
        whiteText = IsBlackOrNavy(FaceColor);
      } else if (LayerPictureIndex < 2 && (Options.Colors[6] == 16 || Options.Colors[6] == 20)) {
        whiteText = true;
      } else {
        whiteText = IsBlackOrNavy(FillColor);
      }
      Canvas.SetFontColor(whiteText ? kWhite : kBlack);
      Canvas.SetFontName(QStringLiteral("Arial"));
      Canvas.SetFontSize(7);
      Canvas.SetFontBold(true);

      if (!RecordingPresent()) continue;
      const int last = SampleLimit();
      int found = -1;
      // k keeps the last hit, so the search goes on from there instead of from the first sample.
      // Where samples lie far apart, several sections can find the same one.
      for (int j = std::max(k, 0); j <= last; ++j) {
        if (Recording->Distance[j] >= sectionPos) {
          found = j;
          break;
        }
      }
      // No sample reaches this position, so the section gets neither slope, line nor number, and
      // the previous section's values stay as they were.
      if (found < 0) continue;
      k = found;

      const double distance = Recording->Distance[found];
      const int altitude = Recording->Altitude[found];
      if (haveSection) {
        const double run = (distance - previousDistance) * 1000.0;
        // Two sections that found the same sample have no run between them; the last slope is kept
        // instead of dividing by zero.
        if (run != 0) {
          // Slope in percent: a climb of 30 m over 0.5 km gives 30 * 100 / 500 = 6.0.
          const double value = (altitude - previousAltitude) * 100.0 / run;
          if (std::isfinite(value)) slope = value;
        }
        const int room = sectionX - previousSectionX - 1;
        QString text = FormatFloat(QStringLiteral("0.0"), slope);
        // A slope too wide for the gap between the two section lines is tried without its decimal,
        // 7.3 as 7, and left out when even that does not fit.
        if (Canvas.TextWidth(text) >= room) text = FormatFloat(QStringLiteral("0"), slope);
        if (Canvas.TextWidth(text) < room) Canvas.TextOut(previousSectionX + 2, bottom - 33, text);
      }

      const bool shortTick = Options.DataMode == 6 || Options.DataSourceType == 6;
      // The section line rises from the baseline to the profile at the found sample: altitude 500
      // at scale 0.4 with a floor offset of 100 ends 100 rows above BaseY. Mode or source type 6
      // gets a fixed 16 rows instead.
      const int tickTop =
          shortTick ? BaseY - 16 : BaseY - (ChartRound(altitude * Options.AltitudeScale) - Options.AltitudeFloorOffset);
      Line(Canvas, sectionX, BaseY, sectionX, tickTop);
      previousSectionX = sectionX;

      // Brings the axis font back after the slope's small Arial, since the number below belongs to
      // the axis. The next section switches again.
      SelectAxisFont(Context, Canvas, TextColor);
      previousDistance = distance;
      previousAltitude = altitude;
      haveSection = true;

      // With pages the number is the distance itself, otherwise it counts from the view start: s =
      // 14 in a view from 12 is written as 14.0 or as 2.0.
      const double value = Options.PagesActive ? s : s - viewStart;
      const QString number = IntegerLabels ? IntToStr(Trunc(value + 0.5)) : FormatFloat(QStringLiteral("0.0"), value);
      Canvas.TextOut(LastX - 7, numberY, number);
    }
  }

  // Tick pass.
  s = std::trunc(viewStart + 0.5);
  BarStart = 50;
  if (step > 0) {
    const bool slopeBand = Context.View.SlopeBand();
    const int slopeOffset = SlopeDiagramOffset();
    const int h = Options.ChartHeight;
    // Unlike the numbers, ticks may fall exactly on the view end. A view from 0 to 20 with a step
    // of 5 gets ticks at 5, 10, 15 and 20, but numbers only at 5, 10 and 15.
    for (int n = 0; n < MaxAxisSteps && s < viewEnd; ++n) {
      const double next = s + step;
      if (!(next > s)) break;
      s = next;
      if (s > viewEnd) break;
      LastX = DistanceToX(s);
      // Repeats the tick on the slope diagram as two 5-pixel marks, one at its upper and one at
      // its lower edge, both pointing inwards.
      if (slopeBand) {
        Line(Canvas, LastX, h + slopeOffset - 165, LastX, h + slopeOffset - 160);
        Line(Canvas, LastX, h + slopeOffset - 75, LastX, h + slopeOffset - 80);
      }
      if (!Options.KmScaleBar) {
        Line(Canvas, LastX, BaseY, LastX, bottom - 15);
      } else {
        Canvas.SetPenColor(kBlack);
        DrawScaleBarSegment(LastX, BarStart, LastX, Canvas, BarToggle);
        // DrawScaleBarSegment leaves its white or black brush behind. It is replaced here by the
        // chart's brush, or by a clear one so that later text does not cover the background
        // picture.
        if (Context.View.BackgroundPicture) {
          Canvas.SetBrushStyle(BrushStyle::Clear);
        } else {
          Canvas.SetBrushColor(BrushColor);
        }
        // Both variables belong to the caller and leave with the colour and left edge of the next
        // piece, so the bar can be continued after the last whole step. The toggle is not reset on
        // entry: false starts with a white piece.
        BarToggle = !BarToggle;
        BarStart = LastX;
      }
    }
  }
}

// Draws one piece of the 5-pixel-high scale bar, framed white or, with Toggle set, solid black.
// Inner ends only the white fill; the frame and the black piece run to Right. The frame takes the
// canvas's current pen, so its colour must be set before the call.
void DrawScaleBarSegment(int Right, int Left, int Inner, GdiCanvas& Canvas, bool Toggle) {
  const int top = Options.ChartHeight - Options.BottomMargin - 20;
  const int bottom = Options.ChartHeight - Options.BottomMargin - 15;
  if (!Toggle) {
    Canvas.SetBrushColor(kWhite);
    Canvas.FillRect(Left, top, Inner, bottom);
    Canvas.Rectangle(Left, top, Right, bottom);
  } else {
    Canvas.SetBrushColor(kBlack);
    Canvas.FillRect(Left, top, Right, bottom);
  }
}

// ---- Heart-rate zone bands ----------------------------------------------------

void DrawZoneBands(RenderContext& Context, GdiCanvas& Canvas, int BaseY, int LowestY, int PlotWidth,
                   const QColor& RestoreColor, double Scale) {
  const auto& limits = Options.ZoneLimits;
  const bool onBackground = Options.Colors[3] > 14 && !Context.View.BackgroundPicture && !Options.CompareMode;
  // Without a prepared background the bands go on the chart rather than
  // nowhere.
  std::unique_ptr<GdiCanvas> backgroundCanvas;
  if (onBackground && !BackgroundBitmap.isNull())
    backgroundCanvas = std::make_unique<GdiCanvas>(BackgroundBitmap, Context.Log);
  GdiCanvas& target = backgroundCanvas ? *backgroundCanvas : Canvas;

  struct Band {
    bool on;
    int lo, hi;
    int colorEntry;
    int firstShift, secondShift;  // row edges: ylo + firstShift, yhi + secondShift
  };
  // The row shifts make neighbouring bands overlap instead of leaving a gap. If zones 120-140 and
  // 140-160 meet at row 220, the first band fills down from 220 and the second fills up from 221;
  // being drawn later, the second keeps both rows.
  const Band bands[3] = {
      {Options.ZoneBand1, limits[0], limits[1], 15, 0, -1},
      {Options.ZoneBand2, limits[2], limits[3], 16, 1, -1},
      {Options.ZoneBand3, limits[4], limits[5], 17, 1, 0},
  };
  const int right = 50 + PlotWidth;
  for (const Band& band : bands) {
    if (!band.on) continue;
    const QColor color = PaletteIndexToColor(Options.Colors[band.colorEntry]);
    target.SetPenColor(color);
    target.SetBrushColor(color);
    // Higher heart rates lie further up, so yhi is normally the smaller row. The limit is cast to
    // double before the axis minimum is subtracted, which rules out integer overflow.
    int ylo = ChartRound(BaseY - (static_cast<double>(band.lo) - Options.HeartRateAxisMin) * Scale);
    int yhi = ChartRound(BaseY - (static_cast<double>(band.hi) - Options.HeartRateAxisMin) * Scale);
    ylo = LimitToLowestY(ylo, LowestY);
    yhi = LimitToLowestY(yhi, LowestY);
    if (Options.ZoneThresholdsOnly) {
      target.SetPenStyle(PenStyle::Dot);
      // The clear brush leaves the gaps between the dots unpainted.
      target.SetBrushStyle(BrushStyle::Clear);
      Line(target, 50, ylo, right, ylo);
      Line(target, 50, yhi, right, yhi);
    } else {
      FillRows(target, 50, right, ylo + band.firstShift, yhi + band.secondShift);
    }
  }
  // The dotted pen of the threshold lines must not reach later drawing. When the bands went into
  // the background bitmap, Canvas is a separate object and needs its pen set as well.
  target.SetPenColor(RestoreColor);
  target.SetPenStyle(PenStyle::Solid);
  if (&target != &Canvas) {
    Canvas.SetPenColor(RestoreColor);
    Canvas.SetPenStyle(PenStyle::Solid);
  }
}

// ---- Running figures under the chart ------------------------------------------

void DrawFigureCaptions(RenderContext& Context, GdiCanvas& Canvas, int& Threshold, int& Step, const QColor& ClimbColor,
                        const QColor& SpeedColor) {
  const int bottom = Options.ChartHeight - Options.BottomMargin;
  if (Options.ClimbFigures) {
    // Threshold is the column from which the first figure may appear, Step the spacing after it: a
    // chart 900 wide gives 125 for both. With both kinds of figures off, neither is touched.
    Threshold = Step = Options.ChartWidth / 9 + 25;
    SelectAxisFont(Context, Canvas, Canvas.FontColor());
    Canvas.SetBrushStyle(BrushStyle::Clear);
    if (Options.SpeedFigures) {
      Canvas.SetFontColor(SpeedColor);
      Canvas.TextOut(48, bottom + 23, QStringLiteral("km/h"));
    }
    Canvas.SetFontColor(ClimbColor);
    Canvas.TextOut(48, bottom + 5, QStringLiteral("hm"));
    // Set only after the captions, so that they keep the alignment they came with while the
    // running climb and speed figures are centred on their samples.
    Canvas.SetTextAlign(TA_CENTER);
  } else if (Options.SpeedFigures) {
    Threshold = Step = Options.ChartWidth / 9 + 25;
    SelectAxisFont(Context, Canvas, SpeedColor);
    Canvas.SetBrushStyle(BrushStyle::Clear);
    Canvas.TextOut(48, bottom + 5, QStringLiteral("km/h"));
  }
  // DrawSectionFigures sets no colour when it shows speed alone and relies on this one.
  Canvas.SetFontColor(SpeedColor);
}

// Has to see the samples in order, including those that get no figure: each altitude goes through
// the ascent counter, while Threshold only decides when the sum so far is printed. Threshold,
// Step, ClimbReference and ClimbSum carry the state from call to call.
void DrawSectionFigures(RenderContext& Context, GdiCanvas& Canvas, const TWorkBuffer& Buffer, int SampleIndex,
                        int& ClimbReference, const QColor& SpeedColor, const QColor& ClimbColor, double StartDistance,
                        int StartSeconds, int& Step, int& Threshold, int& ClimbSum) {
  Q_UNUSED(Context);
  if (!Options.ClimbFigures && !Options.SpeedFigures) return;
  if (!RecordingPresent() || SampleIndex < 0 || SampleIndex > MaxSamples) return;
  if (SampleIndex >= static_cast<int>(Buffer.X.size())) return;
  const int x = Buffer.X[SampleIndex];
  const int bottom = Options.ChartHeight - Options.BottomMargin;

  if (Options.ClimbFigures) {
    StepAscentCounter(Recording->Altitude[SampleIndex], ClimbReference, ClimbSum);
    if (Threshold <= x) {
      Threshold += Step;
      // After a jump past the next column too, the following figure is pushed well beyond x. With
      // Step and Threshold at 125 and a sample at 400, Threshold becomes 250 and then 650.
      if (x > Threshold) Threshold += x;
      Canvas.SetFontColor(ClimbColor);
      Canvas.TextOut(x, bottom + 5, IntToStr(ClimbSum));
      if (Options.SpeedFigures) {
        Canvas.SetFontColor(SpeedColor);
        Canvas.TextOut(x, bottom + 23, AverageSpeedText(SampleIndex, StartDistance, StartSeconds));
      }
    }
  } else if (Threshold <= x) {
    Threshold += Step;
    Canvas.TextOut(x, bottom + 5, AverageSpeedText(SampleIndex, StartDistance, StartSeconds));
  }
}

int StepAscentThreshold() { return ClimbThreshold(OriginalSourceType()); }

// Counts ascent with a dead band: Reference moves only when the altitude differs from it by more
// than the threshold, so small jitter adds nothing. With a threshold of 5 and a reference of 100,
// altitude 104 is ignored, 106 adds 6, 98 lowers the reference without changing Sum, and 104 then
// adds another 6. Returns the climb added by this sample, or 0.
int StepAscentCounter(int Altitude, int& Reference, int& Sum) {
  const int threshold = StepAscentThreshold();
  // 64 bits, because adding the threshold to a reference near the integer limit would overflow an
  // int.
  const int64_t a = Altitude;
  if (a > int64_t(Reference) + threshold) {
    // Damaged files carry altitudes near the integer limits: the climb and
    // the running sum stop at the limit instead of wrapping.
    const int64_t climb = a - Reference;
    Sum = static_cast<int>(std::min<int64_t>(int64_t(Sum) + climb, std::numeric_limits<int>::max()));
    Reference = Altitude;
    return static_cast<int>(std::min<int64_t>(climb, std::numeric_limits<int>::max()));
  }
  if (a < int64_t(Reference) - threshold) Reference = Altitude;
  return 0;
}

// ---- Percent markers ------------------------------------------------------------

void DrawPercentMarkers(RenderContext& Context, GdiCanvas& Canvas, const QColor& BrushColor, const QColor& TextColor,
                        int PlotWidth, int LowestY, int BaseY) {
  if (!Recording) return;
  const QString fontName = AxisFontName(Context);
  // Markers start at index 1, and the first empty text ends the list, so entries behind a gap are
  // not drawn.
  for (int n = 1; n <= MaxMarkers && n < MarkerArraySize; ++n) {
    const QString& text = Recording->MarkerText[n];
    if (text.isEmpty()) break;
    Canvas.SetFontName(fontName);
    Canvas.SetFontColor(TextColor);
    Canvas.SetFontBold(true);
    Canvas.SetFontSize(8);
    Canvas.SetBrushStyle(BrushStyle::Clear);
    const int x = ChartRound((Recording->MarkerDistance[n] - Options.ViewStart) * Options.PixelsPerKm + 50);
    // MarkerKind is scaled like an altitude here and sets the height of the text: 500 at scale 0.4
    // with a floor offset of 100 lies 100 rows above BaseY. The next line keeps the text at least
    // 16 rows above LowestY.
    int y = ChartRound(BaseY - Recording->MarkerKind[n] * Options.AltitudeScale) + Options.AltitudeFloorOffset;
    if (y > LowestY - 16) y = LowestY - 16;
    const bool inverted = Context.View.Inverted;
    if (!text.contains(QLatin1Char('-'))) {
      Canvas.SetTextAlign(inverted ? TA_LEFT : TA_CENTER);
      if (x > 50 && x < 50 + PlotWidth) Canvas.TextOut(x, y, text);
    } else {
      // Texts with a minus sign swap the two alignments and stop 10 pixels earlier at the right
      // edge.
      Canvas.SetTextAlign(inverted ? TA_CENTER : TA_LEFT);
      if (x > 50 && x < 40 + PlotWidth) Canvas.TextOut(x, y, text);
    }
    // Giving the brush a colour also makes it solid again, which ends the clear style used for the
    // text.
    Canvas.SetBrushColor(BrushColor);
  }
}

// ---- Info strip and ratings ---------------------------------------------------

QString CategoryText(int Category) {
  return QString::number(Category) + (Category == 1 ? QStringLiteral(" Stern") : QStringLiteral(" Sterne"));
}

// Clears the strip above the chart and fills it in two passes, first the left-aligned labels, then
// the right-aligned values, so the alignment changes only once between them. The title can appear
// without the figures. Alignment is left at TA_LEFT once the figures are drawn.
void DrawTimeInfoBox(RenderContext& Context, GdiCanvas& Canvas, int CentreX) {
  int dx = 0;
  InfoBoxPosition(Context, CentreX, dx);
  // Takes the place of a missing RecordingInfo, so the strip is still drawn, with default values.
  // It has to live as long as the reference below.
  const THRMGenType empty;
  const THRMGenType& info = RecordingInfo ? *RecordingInfo : empty;
  const QFont& titleFont = Context.TitleFont.Font;

  int row;
  if (Options.TourNameTitle) {
    Canvas.FillRect(120, 0, Options.ChartWidth - 120, 92);
    Canvas.SetFontName(Context.TitleFont.Family());
    Canvas.SetFontColor(Context.TitleFont.Color);
    Canvas.SetFontSize(12);
    Canvas.SetFontBold(true);
    Canvas.TextOut(Options.InfoBox ? CentreX + dx - 270 : 50, 4, info.TourName);
    // The title needs 25 rows: all figures move down by that much, and the cleared strip is 92
    // instead of 67 rows high.
    row = 25;
  } else {
    Canvas.FillRect(120, 0, Options.ChartWidth - 120, 67);
    row = 0;
  }
  // Undoes the bold 12-point title. A QFont sized in pixels reports a point size of -1, and the
  // canvas size is then left alone.
  if (titleFont.pointSize() > 0) Canvas.SetFontSize(titleFont.pointSize());
  Canvas.SetFontBold(titleFont.bold());
  Canvas.SetFontItalic(titleFont.italic());
  if (!Options.InfoBox) return;

  const int left = CentreX + dx - 270;
  const int middle = CentreX + dx - 100;
  Canvas.SetTextAlign(TA_LEFT);
  Canvas.TextOut(left, row + 5, QStringLiteral("Dauer:"));
  Canvas.TextOut(left, row + 25, QStringLiteral("Bergauf:"));
  Canvas.TextOut(left, row + 45, QStringLiteral("Bergab:"));
  // With practically no distance recorded the time is labelled as running time instead of riding
  // time.
  Canvas.TextOut(middle, row + 5,
                 Options.FullDistance <= 0.1 ? QStringLiteral("Laufzeit:") : QStringLiteral("Fahrzeit:"));
  if (Options.HeartRateFigures) {
    Canvas.TextOut(middle, row + 25, QStringLiteral("AV-Puls:"));
    Canvas.TextOut(middle, row + 45, QStringLiteral("Max-Puls:"));
  }

  const bool part = Options.PagesActive || Options.Zoomed;
  if (part) {
    Canvas.SetFontBold(true);
    Canvas.TextOut(CentreX + dx + 110, row + 5, QStringLiteral("Teilausschnitt:"));
    Canvas.SetFontBold(titleFont.bold());
    Canvas.SetFontItalic(titleFont.italic());
    // The view limits count from the start of the recording, so the start time is added to get
    // clock times: 36000 + 900 s is 10:15:00.
    const int from = Options.StartSeconds + Options.TimeViewStart;
    const int to = Options.StartSeconds + Options.TimeViewEnd;
    Canvas.TextOut(CentreX + dx + 110, row + 45,
                   DayTimeText(from) + QStringLiteral(" - ") + DayTimeText(to) + QStringLiteral(" Uhr"));
  } else {
    Canvas.TextOut(CentreX + 90 + row + dx, row + 5, QStringLiteral("Kategorie:"));
  }

  const int valueLeft = CentreX + dx - 130;
  const int valueRight = CentreX + dx + 80;
  Canvas.SetTextAlign(TA_RIGHT);
  // Covers the visible time span, in a part as well as in the full view: 5400 s is written as "ca.
  // 90 min".
  const double minutes = (static_cast<double>(Options.TimeViewEnd) - Options.TimeViewStart) / 60.0;
  Canvas.TextOut(valueLeft, row + 5,
                 QStringLiteral("ca. ") + FormatFloat(QStringLiteral("0"), minutes) + QStringLiteral(" min"));
  // For a part the values come from the view figures in Options and, for the heart rate, from two
  // label texts of the context; RecordingInfo is used only for the full view.
  if (part) {
    Canvas.TextOut(valueRight, row + 5, Options.ViewDuration + QStringLiteral(" h"));
    Canvas.TextOut(valueLeft, row + 25, IntToStr(Options.ViewAscent) + QStringLiteral(" hm"));
    Canvas.TextOut(valueLeft, row + 45, IntToStr(Options.ViewDescent) + QStringLiteral(" hm"));
    if (Options.HeartRateFigures) {
      Canvas.TextOut(valueRight, row + 25, Context.LabelText(QStringLiteral("Label16")));
      Canvas.TextOut(valueRight, row + 45, Context.LabelText(QStringLiteral("Label18")));
    }
  } else {
    // A moving time of "00:00:00" counts as none, and the total duration is shown instead.
    const bool moving = Options.NetRidingTime && info.MovingTime != QLatin1String("00:00:00");
    Canvas.TextOut(valueRight, row + 5, (moving ? info.MovingTime : info.Duration) + QStringLiteral(" h"));
    Canvas.TextOut(valueLeft, row + 25, IntToStr(info.Ascent) + QStringLiteral(" hm"));
    Canvas.TextOut(valueLeft, row + 45, IntToStr(info.Descent) + QStringLiteral(" hm"));
    if (Options.HeartRateFigures) {
      Canvas.TextOut(valueRight, row + 25, IntToStr(info.AvgHeartRate) + QStringLiteral(" P/min"));
      Canvas.TextOut(valueRight, row + 45, IntToStr(info.PeakHeartRate) + QStringLiteral(" P/min"));
    }
    Canvas.TextOut(CentreX + dx + 270, row + 5, CategoryText(info.Category));
  }
  Canvas.SetTextAlign(TA_LEFT);
}

// Writes the category and, if enabled, both heart rates in one column, on the same row offsets as
// the info strip. It sets neither font nor alignment, so those of the caller apply.
void DrawRecordingRatings(RenderContext& Context, GdiCanvas& Canvas, int XBase, int Offset, int Row) {
  Q_UNUSED(Context);
  if (!RecordingInfo) return;
  const int x = XBase + 270 + Offset;
  Canvas.TextOut(x, Row + 5, CategoryText(RecordingInfo->Category));
  if (Options.HeartRateFigures) {
    Canvas.TextOut(x, Row + 25, IntToStr(RecordingInfo->AvgHeartRate) + QStringLiteral(" P/min"));
    Canvas.TextOut(x, Row + 45, IntToStr(RecordingInfo->PeakHeartRate) + QStringLiteral(" P/min"));
  }
}

// ---- Rotated text and dotted blocks -----------------------------------------

void TextOutRotated(GdiCanvas& Canvas, int X, int Y, int Angle, const QString& Text) {
  const int previousAngle = Canvas.FontAngle();
  // The canvas takes tenths of a degree, so 90 becomes 900. The previous angle is put back
  // afterwards, but the clear brush stays.
  Canvas.SetFontAngle(Angle * 10);
  Canvas.SetBrushStyle(BrushStyle::Clear);
  Canvas.TextOut(X, Y, Text);
  Canvas.SetFontAngle(previousAngle);
}

// Paints a block 2 pixels wide and 3 high, with (X, Y) as its lower right corner, on one call in
// five. The counter also advances on the calls that paint nothing, which makes the gaps.
void DrawDottedPixelBlock(int X, int Y, DottedLineState& State) {
  if (State.Counter == 0 && State.Canvas) {
    GdiCanvas& c = *State.Canvas;
    for (int dx = -1; dx <= 0; ++dx)
      for (int dy = 0; dy <= 2; ++dy) c.SetPixel(X + dx, Y - dy, State.Color);
  }
  State.Counter = (State.Counter + 1) % 5;
}

// LineDDA calls the lambda for each point in turn. The state is local, so the dot rhythm starts
// afresh with each line instead of running on from the last.
void DrawDottedBlockLine(GdiCanvas& Canvas, int X1, int Y1, int X2, int Y2, const QColor& Color) {
  DottedLineState state;
  state.Canvas = &Canvas;
  state.Color = Color;
  LineDDA(X1, Y1, X2, Y2, [&state](int x, int y) { DrawDottedPixelBlock(x, y, state); });
}
