/*
 * Draws the days of the shown period as up to five series over time: distance, heart rate,
 * duration, ascent and average speed. DrawYearBalanceChart reads the record, takes maxima and
 * totals from ComputeYearChartStatistics, turns the maxima into scales and hands them to Draw2D or
 * Draw3D, as Options.Profile3D decides. Distance and heart rate share the left scale and ascent
 * has its own, while duration and speed run on fixed scales of 24 h and 55 km/h. The statistics
 * must come first, since the pixel factors are derived from them.
 */
#include "tourdb/balance/year_balance_chart.h"

#include "model/options.h"
#include "platform/format_settings.h"
#include "render/altitude_labels.h"
#include "render/named_colors.h"
#include "render/render_context.h"
#include "tourdb/balance/balance_report_labels.h"

#include <algorithm>

namespace {

// Decides what counts in the totals and maxima: a day with a profile name whose comment is not
// exactly "Mood". Unlike in the month chart, the zone heart rate plays no part.
bool IsYearTourEntry(const TYearBalanceType& r, int m, int d) {
  return !r.ProfileName[m][d].isEmpty() && r.Comment[m][d] != QLatin1String("Mood");
}

void Line(GdiCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// Seconds are cut off, not rounded, and minutes have two digits: 3900 gives "1:05" and 5399 gives
// "1:29".
QString HoursMinutes(int seconds) {
  return IntToStr(seconds / 3600) + QLatin1Char(':') + FormatFloat(QStringLiteral("00"), (seconds % 3600) / 60);
}

struct Scales {
  int MaxLeft = 200, LeftStep = 20, MaxAscent = 500, AscentStep = 50;
};

// A 2D series line from the previous point with its square; the dotted
// series with a wide pen is set point by point (wide pens cannot be dotted).
void Series2D(GdiCanvas& canvas, SeriesPoint& previous, int x, int y, const QColor& colour, bool dotted) {
  // The first point has no predecessor and is joined to itself. previous must belong to one series
  // only; sharing it would connect different quantities.
  if (!previous.Set) previous = {true, x, y};
  canvas.SetPenColor(colour);
  if (dotted && canvas.PenWidth() >= 2) {
    // LineDDA visits the line pixel by pixel, and pixels 0, 5, 10 and so on get a dot two pixels
    // wide, written straight into the image. The valid() test is needed because a line may leave
    // the image, where setPixel must not write.
    int counter = 0;
    QImage& image = canvas.Image();
    LineDDA(previous.X, previous.Y, x, y, [&](int px, int py) {
      if (counter == 0) {
        for (int dx = 0; dx <= 1; ++dx)
          if (image.valid(px + dx, py)) image.setPixel(px + dx, py, colour.rgb());
      }
      counter = (counter + 1) % 5;
    });
  } else {
    canvas.SetPenStyle(dotted ? PenStyle::Dot : PenStyle::Solid);
    Line(canvas, previous.X, previous.Y, x, y);
  }
  canvas.SetPenStyle(PenStyle::Solid);
  canvas.RoundRect(x - 2, y - 2, x + 2, y + 2, 2, 2);
  previous = {true, x, y};
}

}  // namespace

YearChartStatistics ComputeYearChartStatistics(const TYearBalanceType& r) {
  YearChartStatistics s;
  const BalancePeriod period = CurrentBalancePeriod();
  for (int month = period.FirstMonth; month < period.EndMonth; ++month) {
    const int m = month - 1;
    for (int d = 0; d < 31; ++d) {
      if (!IsYearTourEntry(r, m, d)) continue;
      BalanceTotals& t = s.Totals;
      ++t.Count;
      t.DistanceSum += r.Distance[m][d];
      // Distance and heart rate are drawn on one scale, so MaxLeft takes the larger number
      // although the units differ: a longest tour of 120 km and a highest heart rate of 152 give
      // 152. Speed and duration need no maximum, their scales being fixed.
      s.MaxLeft = std::max(s.MaxLeft, RoundEven(r.Distance[m][d]));
      t.AscentSum += r.Ascent[m][d];
      s.MaxAscent = std::max(s.MaxAscent, static_cast<int>(r.Ascent[m][d]));
      if (r.AvgHeartRate[m][d] > 0) {
        t.PulseSum += r.AvgHeartRate[m][d];
        ++t.PulseCount;
        s.MaxLeft = std::max(s.MaxLeft, static_cast<int>(r.AvgHeartRate[m][d]));
      }
      if (r.AvgSpeed[m][d] > 0) {
        t.SpeedSum += r.AvgSpeed[m][d];
        ++t.SpeedCount;
      }
      t.DurationSeconds += DurationSeconds(r.Duration[m][d]);
    }
  }
  return s;
}

namespace {

void Draw2D(RenderContext& context, GdiCanvas& canvas, const TYearBalanceType& r, const BalanceChartSwitches& sw,
            const Scales& sc) {
  const BalancePeriod period = CurrentBalancePeriod();
  const int cw = Options.ChartWidth;
  const int ch = Options.ChartHeight;
  const int y0 = BalanceBaseY();
  const double xs = (cw - 100.0) / period.DaySlots;
  const double ls = (ch - 170.0) / sc.MaxLeft;
  const double ts = (ch - 170.0) / 86400.0;
  const double ss = (ch - 170.0) / 55.0;
  // Ascent has 110 pixels less height and is lifted by 110 wherever it is drawn. It thus starts
  // above the base line, yet its scale end meets the top of the other scales: (ch - 280) + 110 =
  // ch - 170.
  const double as = (ch - 280.0) / sc.MaxAscent;

  canvas.SetPenWidth(1);
  canvas.SetPenColor(kBlack);
  canvas.SetBrushStyle(BrushStyle::Clear);
  const int xEnd = DrawChartFrame2D(canvas, xs, 50);

  int value = 0;
  DrawValueScale(canvas, value, y0, 0, sc.MaxLeft, sc.LeftStep, 0, xEnd, ls);
  canvas.SetFontColor(kRed);
  canvas.TextOut(38, ch - 95, QStringLiteral("AVP"));
  canvas.SetFontColor(kTeal);
  canvas.TextOut(38, ch - 110, QStringLiteral("km"));
  canvas.SetFontColor(kBlack);

  if (sw.Duration) {
    int y = y0;
    for (int s = 7200; s <= 86400; s += 7200) {
      y = RoundEven(y0 - s * ts);
      Line(canvas, 50, y, 55, y);
      canvas.TextOut(75, y - 8, IntToStr(s / 3600));
    }
    canvas.TextOut(75, y - 30, QStringLiteral("h"));
  }
  if (sw.AvgSpeed) {
    int y = y0;
    for (int v = 5; v <= 55; v += 5) {
      y = RoundEven(y0 - v * ss);
      Line(canvas, xEnd, y, xEnd - 5, y);
      canvas.TextOut(xEnd - 10, y - 8, IntToStr(v));
    }
    canvas.SetFontColor(kBlue);
    canvas.TextOut(xEnd - 10, y - 30, QStringLiteral("AVT"));
    canvas.SetFontColor(kBlack);
  }
  for (int v = 0; v < sc.MaxAscent;) {
    v += sc.AscentStep;
    const int y = RoundEven(y0 - v * as) - 110;
    Line(canvas, xEnd, y, xEnd + 5, y);
    canvas.TextOut(xEnd + 40, y - 8, IntToStr(v));
  }
  canvas.SetFontColor(kSilver);
  canvas.TextOut(xEnd + 40, ch - 220, QStringLiteral("hm"));
  canvas.SetFontColor(kBlack);

  // Set after the frame and scales, which are drawn with width 1. From 2 on, Series2D sets the
  // dots of the duration line itself. The width goes back to 1 after the loop.
  canvas.SetPenWidth(Options.SecondCurveWidth);
  SeriesPoint distance, pulse, duration, ascent, speed;
  for (int month = period.FirstMonth; month < period.EndMonth; ++month) {
    const int m = month - 1;
    for (int d = 0; d < 31; ++d) {
      // Slots count from 1 and each month takes 31, so a short month leaves some unused. In a
      // period starting in April, 3 May has d = 2 and u = 31 + 2 + 1 = 34.
      const int u = (month - period.FirstMonth) * 31 + d + 1;
      const int x = SlotX(u, xs, 50);
      if (sw.DayMarkers) DrawDayMarker(context, canvas, r, m, d, x, y0);
      // A value of 0 adds no point and does not break the line: the next day with a value is
      // joined to the last one that had one. The other series work the same way.
      if (sw.Distance && r.Distance[m][d] != 0) {
        const int y = RoundEven(y0 - r.Distance[m][d] * ls);
        Series2D(canvas, distance, x, y, kTeal, false);
        if (sw.ShowValues) WriteValue(canvas, x + 2, y - 20, FormatFloat(QStringLiteral("0"), r.Distance[m][d]), kTeal);
      }
      if (sw.AvgHeartRate && r.AvgHeartRate[m][d] != 0) {
        const int y = RoundEven(y0 - r.AvgHeartRate[m][d] * ls);
        Series2D(canvas, pulse, x, y, kRed, false);
        if (sw.ShowValues) WriteValue(canvas, x + 2, y - 20, IntToStr(r.AvgHeartRate[m][d]), kRed);
      }
      const int seconds = DurationSeconds(r.Duration[m][d]);
      if (sw.Duration && seconds != 0) {
        const int y = RoundEven(y0 - seconds * ts);
        Series2D(canvas, duration, x, y, kBlack, true);
        if (sw.ShowValues) WriteValue(canvas, x + 2, y - 20, HoursMinutes(seconds), kBlack);
      }
      if (sw.Ascent && r.Ascent[m][d] != 0) {
        const int y = RoundEven(y0 - r.Ascent[m][d] * as) - 110;
        Series2D(canvas, ascent, x, y, kSilver, false);
        if (sw.ShowValues) WriteValue(canvas, x + 2, y - 20, IntToStr(r.Ascent[m][d]), kSilver);
      }
      if (sw.AvgSpeed && r.AvgSpeed[m][d] != 0) {
        const int y = RoundEven(y0 - r.AvgSpeed[m][d] * ss);
        Series2D(canvas, speed, x, y, kBlue, false);
        if (sw.ShowValues) WriteValue(canvas, x + 2, y - 20, FormatFloat(QStringLiteral("0"), r.AvgSpeed[m][d]), kBlue);
      }
    }
  }
  canvas.SetPenWidth(1);
  canvas.SetPenColor(kBlack);
  canvas.SetFontColor(kBlack);
}

void Draw3D(RenderContext& context, GdiCanvas& canvas, const TYearBalanceType& r, const BalanceChartSwitches& sw,
            const Scales& sc) {
  const BalancePeriod period = CurrentBalancePeriod();
  const int cw = Options.ChartWidth;
  const int ch = Options.ChartHeight;
  const int y0 = BalanceBaseY();
  const bool high = HighColour(context);
  const double xs = (cw - 180.0) / period.DaySlots;
  const double ls = (ch - 230.0) / sc.MaxLeft;
  const double ts = (ch - 230.0) / 86400.0;
  const double ss = (ch - 230.0) / 55.0;
  const double as = (ch - 300.0) / sc.MaxAscent;

  canvas.SetPenWidth(1);
  canvas.SetPenColor(kBlack);
  canvas.SetBrushStyle(BrushStyle::Clear);
  const int xEnd = DrawChartFrame3D(canvas, xs, false, high);

  {
    // In 3D the scales are drawn whatever the switches say; Draw2D ties those for duration and
    // speed to their switches.
    int y = y0;
    for (int s = 7200; s <= 86400; s += 7200) {
      y = RoundEven(y0 - s * ts - 10);
      canvas.TextOut(30, y - 8, IntToStr(s / 3600));
    }
    canvas.TextOut(30, y - 30, QStringLiteral("h"));
  }
  {
    int lastY = y0;
    // Each pass handles a half step h and a full step v. With step 20 and end 200, h runs 10, 20
    // .. 190 and draws a line only where it is no multiple of 20. v draws labelled lines at 20 ..
    // 200 and then stops, since 220 - 20 is not below 200.
    for (int k = 1;; ++k) {
      const double h = k * sc.LeftStep / 2.0;
      if (!(h < sc.MaxLeft)) break;
      const int v = k * sc.LeftStep;
      if (std::fmod(h, 20.0) != 0) {
        const int yh = RoundEven(y0 - h * ls);
        canvas.SetPenColor(kSilver);
        canvas.Polyline({QPoint(70, yh), QPoint(115, yh - 45), QPoint(xEnd + 45, yh - 45)});
      }
      if (v - 20 < sc.MaxLeft) {
        const int yv = RoundEven(y0 - v * ls);
        canvas.SetPenColor(kBlack);
        Line(canvas, 65, yv, 70, yv);
        Line(canvas, 70, yv, 115, yv - 45);
        canvas.SetPenColor(kSilver);
        // Continues from the end point of the Line call above, so no other pen movement may come
        // between them.
        canvas.LineTo(xEnd + 45, yv - 45);
        canvas.TextOut(60, yv - 8, IntToStr(v));
        lastY = yv;
      }
    }
    canvas.SetPenColor(kBlack);
    Line(canvas, 70, y0, 70, lastY);
    canvas.SetFontColor(kRed);
    canvas.TextOut(60, ch - 95, QStringLiteral("AVP"));
    canvas.SetFontColor(kTeal);
    canvas.TextOut(60, ch - 110, QStringLiteral("km"));
    canvas.SetFontColor(kBlack);
  }
  for (int v = 5; v <= 55; v += 5) {
    const int y = RoundEven(y0 - v * ss) - 40;
    canvas.TextOut(xEnd + 67, y - 8, IntToStr(v));
  }
  canvas.SetFontColor(kBlue);
  canvas.TextOut(xEnd + 67, ch - 110, QStringLiteral("AVT"));
  canvas.SetFontColor(kBlack);
  {
    int y = y0;
    for (int v = sc.AscentStep; v <= sc.MaxAscent; v += sc.AscentStep) {
      // The labels are lifted by 136 and the ascent points by 112. The difference of 24 equals the
      // first band number of the ascent ribbon below, so these offsets belong together.
      y = RoundEven(y0 - v * as) - 136;
      canvas.TextOut(xEnd + 105, y - 8, IntToStr(v));
    }
    canvas.SetFontColor(kSilver);
    canvas.TextOut(xEnd + 105, y - 30, QStringLiteral("hm"));
    canvas.SetFontColor(kBlack);
  }

  canvas.SetPenWidth(1);
  canvas.SetPenColor(kBlack);
  SeriesPoint pulse, ascent, distance, duration, speed;
  for (int month = period.FirstMonth; month < period.EndMonth; ++month) {
    const int m = month - 1;
    for (int d = 0; d < 31; ++d) {
      const int u = (month - period.FirstMonth) * 31 + d + 1;
      const int x = SlotX(u, xs, 70);
      if (sw.DayMarkers) DrawDayMarker(context, canvas, r, m, d, x, y0);
      if (sw.AvgHeartRate && r.AvgHeartRate[m][d] != 0) {
        const int y = RoundEven(y0 - r.AvgHeartRate[m][d] * ls) - 2;
        canvas.SetPenColor(kBlack);
        // The two numbers before the colour give each series its own band: 32 to 40 here, then 24
        // to 32, 16 to 24, 8 to 16 and 0 to 8 for speed. Within a day the series are drawn in this
        // order and later ones paint over earlier ones, so reordering the blocks changes what is
        // hidden.
        DrawRibbonSegment(canvas, pulse, x, y, 32, 40, high ? QColor(255, 98, 98) : kRed);
        if (sw.ShowValues) WriteValue(canvas, x + 42, y - 60, IntToStr(r.AvgHeartRate[m][d]), kRed);
      }
      if (sw.Ascent && r.Ascent[m][d] != 0) {
        const int y = RoundEven(y0 - r.Ascent[m][d] * as) - 112;
        canvas.SetPenColor(kBlack);
        DrawRibbonSegment(canvas, ascent, x, y, 24, 32, kSilver);
        if (sw.ShowValues) WriteValue(canvas, x + 36, y - 50, IntToStr(r.Ascent[m][d]), kSilver);
      }
      if (sw.Distance && r.Distance[m][d] != 0) {
        const int y = RoundEven(y0 - r.Distance[m][d] * ls);
        canvas.SetPenColor(kBlack);
        DrawRibbonSegment(canvas, distance, x, y, 16, 24, high ? QColor(0, 155, 155) : kTeal);
        if (sw.ShowValues)
          WriteValue(canvas, x + 22, y - 40, FormatFloat(QStringLiteral("0"), r.Distance[m][d]), kTeal);
      }
      const int seconds = DurationSeconds(r.Duration[m][d]);
      if (sw.Duration && seconds != 0) {
        const int y = RoundEven(y0 - seconds * ts);
        // The black ribbon is drawn with a silver pen, since black edges would not show on it.
        canvas.SetPenColor(kSilver);
        DrawRibbonSegment(canvas, duration, x, y, 8, 16, kBlack);
        canvas.SetPenColor(kBlack);
        if (sw.ShowValues) WriteValue(canvas, x + 20, y - 32, HoursMinutes(seconds), kBlack);
      }
      if (sw.AvgSpeed && r.AvgSpeed[m][d] != 0) {
        const int y = RoundEven(y0 - r.AvgSpeed[m][d] * ss) - 40;
        canvas.SetPenColor(kBlack);
        DrawRibbonSegment(canvas, speed, x, y, 0, 8, high ? QColor(117, 117, 255) : kBlue);
        if (sw.ShowValues)
          WriteValue(canvas, x + 12, y - 25, FormatFloat(QStringLiteral("0"), r.AvgSpeed[m][d]), kBlue);
      }
    }
  }
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetFontColor(kBlack);
}

}  // namespace

bool DrawYearBalanceChart(RenderContext& context, const BalanceChartRequest& request) {
  TYearBalanceType record = NewYearBalance();
  QString fileRead;
  if (!ReadShownBalanceYear(record, fileRead)) return DrawMissingBalanceYear(context, request);
  // Tested after the read, so a missing year reaches DrawMissingBalanceYear even without an image.
  // From here on Profil is dereferenced.
  if (!context.Profil || context.Profil->isNull()) return false;

  const YearChartStatistics stats = ComputeYearChartStatistics(record);
  Scales sc;
  // The raw maximum passes through the scale function before use, because the drawing functions
  // divide by sc.MaxAscent and, likewise, by sc.MaxLeft.
  sc.MaxAscent = stats.MaxAscent;
  ScaleAscentDay(sc.MaxAscent, sc.AscentStep);
  sc.MaxLeft = stats.MaxLeft;
  ScaleDistanceDay(sc.MaxLeft, sc.LeftStep);

  GdiCanvas canvas(*context.Profil, context.Log);
  BeginBalanceChart(canvas);
  if (Options.Profile3D)
    Draw3D(context, canvas, record, request.Switches, sc);
  else
    Draw2D(context, canvas, record, request.Switches, sc);

  const QString stem = FileStem(fileRead);
  // With a heading, the report labels stay unfilled even if request.Report is set. Both outputs
  // use the same totals, so chart and report agree.
  if (request.WithHeading) {
    DrawBalanceHeading(canvas, 50, BalanceHeading(QStringLiteral("Jahresbilanz"), stem, request.UserName));
    DrawBalanceSummary(canvas, stats.Totals);
  } else if (request.Report) {
    FillBalanceReportLabels(*request.Report, stem, stats.Totals);
  }
  return true;
}
