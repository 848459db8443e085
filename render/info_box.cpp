// The key figures over the distance charts and the legend of the
// comparison chart.

#include "render/info_box.h"

#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"
#include "render/axis_texts.h"
#include "render/gdi_compat.h"
#include "render/later_chart_steps.h"
#include "render/palette.h"
#include "render/render_context.h"

namespace {

QString Km(double km) { return FormatFloat(QStringLiteral("0.00"), km) + QStringLiteral(" km"); }
QString Kmh(double kmh) { return FormatFloat(QStringLiteral("0.00"), kmh) + QStringLiteral(" km/h"); }

// The style of the tour-info font; its size only when it has one.
void UseTitleFontStyle(const RenderContext& Context, GdiCanvas& Canvas) {
  const QFont& font = Context.TitleFont.Font;
  // pointSize() is -1 for a font sized in pixels; the canvas then keeps its present size, which is
  // 12 in the info box.
  if (font.pointSize() > 0) Canvas.SetFontSize(font.pointSize());
  Canvas.SetFontBold(font.bold());
  Canvas.SetFontItalic(font.italic());
}

}  // namespace

// With a filled box both values stay as the caller set them, and an alignment other than 0, 1 or 2
// changes nothing either. The caller therefore has to initialise X and Shift.
void InfoBoxPosition(RenderContext& Context, int& X, int& Shift) {
  if (!Options.TransparentInfoBox) return;
  const ViewSwitches& v = Context.View;
  switch (Options.TextAlignment) {
    case 0: {
      X = 270;
      Shift = 100;
      // Those scales take the left margin; otherwise the box may move closer.
      const bool leftScales = (v.HeartRateCurve && v.SpeedCurve) ||
                              (v.SpeedCurve && !v.HeartRateCurve && (v.TemperatureCurve || v.WindChillCurve));
      // DrawProfileInfoBox starts its left column at X - 270 + Shift, so the texts begin at column
      // 100 beside the scales and at column 20 without them.
      if (!leftScales) Shift = 20;
      break;
    }
    case 1:
      Shift = 0;
      break;
    case 2:
      X = Options.ChartWidth - 270;
      Shift = -80;
      // The shift of -80 remains when temperature or wind chill is shown. On a chart 1000 wide X
      // is 730, and the second column's right edge, X + 80 + Shift, falls at 730 with those
      // curves, at 750 with only heart rate or speed, and at 790 with none of the four.
      if (!v.HeartRateCurve && !v.SpeedCurve && !v.TemperatureCurve && !v.WindChillCurve)
        Shift = -20;
      else if (!v.TemperatureCurve && !v.WindChillCurve)
        Shift = -60;
      break;
    default:
      break;
  }
}

// Works from top to bottom: position, font and brush first, then the cleared strip with the tour
// name, then the figures, and last the comparison legend. Captions and values go out in separate
// passes because they need different text alignments.
void DrawProfileInfoBox(RenderContext& Context, GdiCanvas& Canvas, int CentreX, int PlotWidth, int LastAltitude,
                        int FirstAltitude, double LastDistance, double FirstDistance, bool Normal) {
  Q_UNUSED(PlotWidth);
  int X = CentreX;
  int S = 0;
  InfoBoxPosition(Context, X, S);
  // L and L2 are the left edges of the captions, R1 and R2 the right edges of their values. With X
  // = 270 and S = 100 they are 100, 270, 240 and 450.
  const int L = X - 270 + S;
  const int R1 = X - 130 + S;
  const int L2 = X - 100 + S;
  const int R2 = X + 80 + S;

  // Without a loaded recording a default-constructed one stands in, so the code below can read
  // info without testing for null each time.
  const THRMGenType none;
  const THRMGenType& info = RecordingInfo ? *RecordingInfo : none;
  const bool sectionMode = Context.View.SectionMode;

  Canvas.SetTextAlign(TA_LEFT);
  Canvas.SetFontName(Context.TitleFont.Family());
  Canvas.SetFontColor(Context.TitleFont.Color);
  Canvas.SetFontSize(12);
  Canvas.SetFontBold(true);

  // With Normal set and the info box off neither branch applies, and the strip below is filled
  // with whatever brush the caller left.
  if (Normal && Options.InfoBox) {
    if (Options.TransparentInfoBox)
      Canvas.SetBrushStyle(BrushStyle::Clear);
    else {
      Canvas.SetBrushStyle(BrushStyle::Solid);
      Canvas.SetBrushColor(PaletteIndexToColor(Options.Colors[4]));
    }
  } else if (!Normal) {
    Canvas.SetBrushStyle(BrushStyle::Clear);
  }

  int T = 0;
  // T moves all rows down by 25 to make room for the tour name, and the strip grows with it from
  // 67 to 92. Section mode adds another 20 for the slope line at T + 65.
  if (Options.TourNameTitle) {
    T = 25;
    Canvas.FillRect(S + 120, 0, Options.ChartWidth - 120, sectionMode ? 112 : 92);
    Canvas.TextOut(Options.InfoBox ? L : 50, 4, info.TourName);
  } else {
    Canvas.FillRect(S + 120, 0, Options.ChartWidth - 120, sectionMode ? 87 : 67);
  }
  // The tour name was drawn bold at the preset size; the figures use the title font's own style.
  UseTitleFontStyle(Context, Canvas);

  if (Options.InfoBox) {
    Canvas.TextOut(L, T + 5, QStringLiteral("Distanz:"));
    Canvas.TextOut(L, T + 25, QStringLiteral("Bergauf:"));
    Canvas.TextOut(L, T + 45, QStringLiteral("Bergab:"));
    Canvas.TextOut(L2, T + 5, QStringLiteral("Fahrzeit:"));
    Canvas.TextOut(L2, T + 25, QStringLiteral("AV-Tempo:"));
    Canvas.TextOut(L2, T + 45, QStringLiteral("Max-Tempo:"));

    // Equal distances would make the slope divide by zero, so the line is left out.
    if (sectionMode && FirstDistance != LastDistance) {
      Canvas.SetBrushStyle(BrushStyle::Clear);
      // Altitudes are in metres and distances in kilometres, hence the factor 1000. A climb from
      // 500 to 560 over 1.5 km gives 60 x 100 / 1500 = 4 %.
      const double slope = (LastAltitude - FirstAltitude) * 100.0 / ((LastDistance - FirstDistance) * 1000.0);
      Canvas.TextOut(L, T + 65, QStringLiteral("Steigung: "));
      Canvas.SetTextAlign(TA_RIGHT);
      Canvas.TextOut(R1, T + 65, FormatFloat(QStringLiteral("0.0"), slope) + QStringLiteral(" %"));
      Canvas.SetTextAlign(TA_LEFT);
      Canvas.TextOut(L2, T + 65, QStringLiteral("(durchschnittliche Steigung)"));
    }

    // The caption of the third column and the figures below take their
    // section rule each from a different test; a first page reaching past
    // the tour's end counts as the whole tour for the caption only.
    const double tourDistance = info.Distance;
    const bool beyondEnd = Options.ViewEnd > tourDistance;
    const bool partShown = Options.PagesActive || Options.Zoomed;
    // For a tour of 42.3 km and a view ending at 50, page 1 gets the whole-tour captions, while
    // page 2 gets the section caption.
    const bool wholeTourCaption = !partShown || (beyondEnd && Options.CurrentPage <= 1);
    if (wholeTourCaption) {
      Canvas.TextOut(X + 90 + T + S, T + 5, QStringLiteral("Kategorie:"));
      if (Options.HeartRateFigures) {
        Canvas.TextOut(X + 90 + T + S, T + 25, QStringLiteral("AV-Puls:"));
        Canvas.TextOut(X + 90 + T + S, T + 45, QStringLiteral("Max-Puls:"));
      }
    } else {
      Canvas.SetFontBold(true);
      Canvas.TextOut(X + 110 + S, T + 5, QStringLiteral("Teilausschnitt:"));
      UseTitleFontStyle(Context, Canvas);
      // Pages are numbered 1 .. PageCount + 1.
      const bool lastPage = Options.CurrentPage - 1 == Options.PageCount;
      // Only the last page is cut at the tour's end: a view from 40 to 60 of a 52.3 km tour is
      // captioned as 40 to 52.3 there.
      const double end = beyondEnd && lastPage ? tourDistance : Options.ViewEnd;
      Canvas.TextOut(X + 110 + S, T + 45,
                     FormatFloat(QStringLiteral("0.00"), Options.ViewStart) + QStringLiteral(" - ") +
                         FormatFloat(QStringLiteral("0.00"), end) + QStringLiteral(" km"));
    }

    // From here on x names the right edge of a text. DrawRecordingRatings is also called in this
    // state, so the alignment may only be reset after both branches.
    Canvas.SetTextAlign(TA_RIGHT);
    if (partShown) {
      if (beyondEnd && Options.CurrentPage <= 1) {
        Canvas.TextOut(R1, T + 5, Km(tourDistance));
        // The ratings are drawn under the same condition that chose the whole-tour captions, so
        // the third column does not mix them with the section caption.
        DrawRecordingRatings(Context, Canvas, X, S, T);
      } else if (beyondEnd) {
        // On later pages the distance ends with the tour: a view from 40 to 60 of 52.3 km shows
        // 12.3, not 20.
        Canvas.TextOut(R1, T + 5, Km(tourDistance - Options.ViewStart));
      } else {
        Canvas.TextOut(R1, T + 5, Km(Options.ViewEnd - Options.ViewStart));
      }
      Canvas.TextOut(R2, T + 5, Options.ViewDuration + QStringLiteral(" h"));
      Canvas.TextOut(R1, T + 25, IntToStr(Options.ViewAscent) + QStringLiteral(" hm"));
      Canvas.TextOut(R1, T + 45, IntToStr(Options.ViewDescent) + QStringLiteral(" hm"));
      // The two labels repeat the climb and descent of the box with another unit text; they are
      // updated only while the info box is on.
      Context.SetLabelText(QStringLiteral("Label8"), IntToStr(Options.ViewAscent) + QStringLiteral(" m"));
      Context.SetLabelText(QStringLiteral("Label9"), IntToStr(Options.ViewDescent) + QStringLiteral(" m"));
      Canvas.TextOut(R2, T + 25, Kmh(Options.ViewAvgSpeed));
      Canvas.TextOut(R2, T + 45, Kmh(Options.ViewMaxSpeed));
    } else {
      Canvas.TextOut(R1, T + 5, Km(Options.ViewEnd - Options.ViewStart));
      Canvas.TextOut(R2, T + 5, (Options.NetRidingTime ? info.MovingTime : info.Duration) + QStringLiteral(" h"));
      Canvas.TextOut(R1, T + 25, IntToStr(info.Ascent) + QStringLiteral(" hm"));
      Canvas.TextOut(R1, T + 45, IntToStr(info.Descent) + QStringLiteral(" hm"));
      Context.SetLabelText(QStringLiteral("Label8"), IntToStr(info.Ascent) + QStringLiteral(" m"));
      Context.SetLabelText(QStringLiteral("Label9"), IntToStr(info.Descent) + QStringLiteral(" m"));
      Canvas.TextOut(R2, T + 45, Kmh(info.MaxSpeed));
      // An average moving speed of 0 counts as absent, and the overall average takes its place.
      Canvas.TextOut(R2, T + 25, Kmh(info.AvgMovingSpeed != 0 ? info.AvgMovingSpeed : info.AvgSpeed));
      DrawRecordingRatings(Context, Canvas, X, S, T);
    }
    Canvas.SetTextAlign(TA_LEFT);
  }

  if (!Normal) DrawCompareLegend(Context, Canvas);
}

// Sets each font property itself, since it can be called without the box. On return the alignment
// is left again, but the font stays Arial 7 in black.
void DrawCompareLegend(RenderContext& Context, GdiCanvas& Canvas) {
  Q_UNUSED(Context);
  const THRMGenType none;
  const THRMGenType& info = RecordingInfo ? *RecordingInfo : none;
  const int upper = Options.ChartHeight - 20;
  const int lower = Options.ChartHeight - 5;

  // With TA_BASELINE y is the baseline, so the heading in size 12 and the texts in size 8 stand on
  // one line.
  Canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
  Canvas.SetFontName(QStringLiteral("Arial"));
  Canvas.SetFontColor(QColor(0, 0, 0));
  Canvas.SetFontSize(12);
  Canvas.SetFontBold(true);
  Canvas.SetFontItalic(false);
  Canvas.TextOut(50, upper, QStringLiteral("Tourenvergleich"));

  Canvas.SetFontSize(8);
  Canvas.SetFontBold(false);
  Canvas.TextOut(300, upper, QStringLiteral("Datum BT: ") + info.Date);
  Canvas.TextOut(300, lower, QStringLiteral("Datum VT: ") + Options.CompareDate);
  QString fitness;
  FormatFitnessIndex(info.AvgHeartRate, fitness, info.AvgMovingSpeed);
  Canvas.TextOut(240, upper, QStringLiteral("FI: ") + fitness);
  Canvas.TextOut(240, lower, QStringLiteral("FI: ") + Options.CompareFitnessText);

  Canvas.TextOut(460, upper,
                 info.TourName + QStringLiteral("  (") + FormatFloat(QStringLiteral("0.00"), info.Distance) +
                     QStringLiteral(" km)"));
  // Over time the comparison's own last distance counts; an empty
  // comparison has none and shows 0.
  double compareDistance = Options.CompareDistance;
  if (Options.TimeAxis) {
    compareDistance = 0;
    // The sample count is one more than the last index, so this test keeps the index within
    // 0..SampleArraySize - 1.
    if (CompareRecording && CompareLastSample >= 1 && CompareLastSample <= SampleArraySize)
      compareDistance = CompareRecording->Distance[CompareLastSample - 1];
  }
  Canvas.TextOut(460, lower,
                 Options.CompareTourName + QStringLiteral("  (") +
                     FormatFloat(QStringLiteral("0.00"), compareDistance) + QStringLiteral(" km)"));

  Canvas.SetFontSize(7);
  Canvas.TextOut(50, lower, QStringLiteral("(helle Kurven = Vergleichstour)"));
  Canvas.SetTextAlign(TA_LEFT);
}
