/*
 * Sums the shown year and, if wanted, a comparison year per month and paints the sums as bars,
 * with one scale for each quantity. DrawMonthBalanceChart runs the sequence: read the records, add
 * up the months, round the shared maxima up to scale ends, draw the scales, then the bars, and
 * last the heading or the report labels. The scale ends must be fixed before drawing, because tick
 * positions and bar heights are both computed from them. BarDrawer paints a bar and its value
 * text, and that text depends on state left by the bar just drawn.
 */
#include "tourdb/balance/month_balance_chart.h"

#include "model/options.h"
#include "platform/format_settings.h"
#include "render/axis_texts.h"
#include "render/named_colors.h"
#include "render/render_context.h"
#include "tourdb/balance/balance_report_labels.h"

#include <algorithm>
#include <limits>

// Adds to what y and the maxima already hold, so y must start empty. The maxima follow the running
// month sum: days of 40, 60 and 50 km lift maxDistance to 40, 100 and 150. They therefore measure
// whole months, not single days.
void AddMonthChartYear(const TYearBalanceType& r, MonthChartYear& y, int& maxDistance, int64_t& maxAscent,
                       int64_t& maxDuration) {
  const BalancePeriod period = CurrentBalancePeriod();
  // Period months count from 1 and EndMonth is exclusive, while the arrays count from 0:
  // FirstMonth 4 and EndMonth 7 read the indexes 3, 4 and 5.
  for (int month = period.FirstMonth; month < period.EndMonth; ++month) {
    const int m = month - 1;
    for (int d = 0; d < 31; ++d) {
      if (r.ProfileName[m][d].isEmpty() || r.ZoneHeartRate[m][d] >= YearValuesOnlyZone) continue;
      BalanceTotals& t = y.Totals;
      ++t.Count;
      t.DistanceSum += r.Distance[m][d];
      y.Distance[m] += r.Distance[m][d];
      maxDistance = std::max(maxDistance, RoundEven(y.Distance[m]));
      t.AscentSum += r.Ascent[m][d];
      y.Ascent[m] += r.Ascent[m][d];
      maxAscent = std::max(maxAscent, y.Ascent[m]);
      // Days without a heart rate or speed still count as entries but stay out of that average,
      // hence the separate counters: 140, 0 and 150 average to 145, not 97.
      if (r.AvgHeartRate[m][d] > 0) {
        t.PulseSum += r.AvgHeartRate[m][d];
        ++t.PulseCount;
      }
      if (r.AvgSpeed[m][d] > 0) {
        t.SpeedSum += r.AvgSpeed[m][d];
        ++t.SpeedCount;
        y.SpeedSum[m] += r.AvgSpeed[m][d];
        ++y.SpeedCount[m];
      }
      const int seconds = DurationSeconds(r.Duration[m][d]);
      t.DurationSeconds += seconds;
      y.Duration[m] += seconds;
      maxDuration = std::max(maxDuration, y.Duration[m]);
    }
  }
  // Averages need the complete sums, so they come after the day loop. Each day weighs the same
  // whatever its distance: 20 and 24 km/h give 22. Months without a speed keep 0.
  for (int m = 0; m < 12; ++m)
    if (y.SpeedSum[m] != 0 && y.SpeedCount[m] > 0) y.Speed[m] = y.SpeedSum[m] / y.SpeedCount[m];
}

// max goes in as the largest month sum and comes out as the end of the scale. Rungs include their
// upper end: 500 stays at 500 with step 50, 501 goes to 1000 with step 100. Each step divides its
// end evenly, so the last label lands exactly on the end; a new rung must keep that. Even a sum of
// 0 gives 200, so the later division by max is valid.
void ScaleDistanceMonth(int& max, int& step) {
  const int v = max;
  if (v >= 0 && v <= 200) {
    max = 200;
    step = 20;
  } else if (v >= 201 && v <= 500) {
    max = 500;
    step = 50;
  } else if (v >= 501 && v <= 1000) {
    max = 1000;
    step = 100;
  } else if (v >= 1001 && v <= 1500) {
    max = 1500;
    step = 100;
  } else if (v >= 1501 && v <= 2000) {
    max = 2000;
    step = 200;
  } else if (v >= 2001 && v <= 3000) {
    max = 3000;
    step = 500;
  } else if (v >= 3001 && v <= 5000) {
    max = 5000;
    step = 500;
  } else {
    max = 10000;
    step = 1000;
  }
}

// Same scheme as ScaleDistanceMonth for metres of ascent: 12000 gives the end 15000 and step 1000,
// which makes fifteen labels.
void ScaleAscentMonth(int& max, int& step) {
  const int v = max;
  if (v >= 0 && v <= 500) {
    max = 500;
    step = 50;
  } else if (v >= 501 && v <= 1000) {
    max = 1000;
    step = 100;
  } else if (v >= 1001 && v <= 2000) {
    max = 2000;
    step = 200;
  } else if (v >= 2001 && v <= 5000) {
    max = 5000;
    step = 500;
  } else if (v >= 5001 && v <= 10000) {
    max = 10000;
    step = 1000;
  } else if (v >= 10001 && v <= 15000) {
    max = 15000;
    step = 1000;
  } else if (v >= 15001 && v <= 20000) {
    max = 20000;
    step = 2500;
  } else if (v >= 20001 && v <= 25000) {
    max = 30000;
    step = 2500;
  } else {
    max = 80000;
    step = 10000;
  }
}

// Works in seconds, with steps of whole hours so that the labels divide by 3600 without remainder.
// 200000 s (about 55.6 h) give the end 360000, or 100 h, with a label each 36000, or 10 h.
void ScaleDurationMonth(int& max, int& step) {
  const int v = max;
  if (v >= 0 && v <= 180000) {
    max = 180000;
    step = 18000;
  } else if (v >= 180001 && v <= 360000) {
    max = 360000;
    step = 36000;
  } else if (v >= 360001 && v <= 720000) {
    max = 720000;
    step = 72000;
  } else if (v >= 720001 && v <= 1080000) {
    max = 1080000;
    step = 108000;
  } else {
    max = 1440000;
    step = 144000;
  }
}

namespace {

void Line(GdiCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// The sums have 64 bits but the scale functions take int. A plain cast could turn a huge sum into
// a small or negative one; the clamped value still reaches the last rung.
int ClampInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A bar from Left to Right (pixels) between the base line and Top.
void BarPolygon(GdiCanvas& canvas, int left, int right, int top, const QColor& colour) {
  // y grows downwards, so a taller bar has a smaller top. A value of 0 puts top on the base line
  // and leaves just a flat line.
  const int y0 = BalanceBaseY();
  canvas.SetPenColor(kBlack);
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetBrushColor(colour);
  canvas.Polygon({QPoint(left, y0), QPoint(left, top), QPoint(right, top), QPoint(right, y0)});
  canvas.SetBrushStyle(BrushStyle::Clear);
}

void LegendSquare(GdiCanvas& canvas, int left, int top, int right, int bottom, const QColor& colour) {
  canvas.SetPenColor(kBlack);
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetBrushColor(colour);
  canvas.Rectangle(left, top, right, bottom);
  canvas.SetBrushStyle(BrushStyle::Clear);
}

// One instance serves the whole chart. The mode fields are set once, but ComparisonBehind changes
// from bar to bar: DrawCompareBar writes it for overlapping bars and DrawBarLabel reads it, so a
// bar's label must be drawn before the next bar.
struct BarDrawer {
  GdiCanvas& Canvas;
  bool Compare = false;
  bool Overlap = false;
  bool ShowValues = false;
  int Months = 12;
  double Width = 0;
  bool ComparisonBehind = false;

  // x is the bar's rounded left edge; the right edge and the half split are
  // rounded from it.
  void DrawBar(int x, int top, const QColor& colour) { BarPolygon(Canvas, x, RoundEven(x + Width), top, colour); }

  // Side by side, the main year takes the left half and the comparison the right. Both use the
  // same rounded middle, so no gap opens: x 70 and Width 40 give 70 to 90 and 90 to 110.
  void DrawCompareBar(int x, int topMain, int topCompare, const QColor& compareColour, const QColor& mainColour) {
    const int left = x;
    const int half = RoundEven(x + Width * 0.5);
    const int right = RoundEven(x + Width);
    if (!Overlap) {
      BarPolygon(Canvas, left, half, topMain, mainColour);
      BarPolygon(Canvas, half, right, topCompare, compareColour);
      return;
    }
    // The smaller top is the taller bar. It is painted first so that the shorter one stays visible
    // in front: with tops 200 (comparison) and 260 (main) the comparison goes first. With equal
    // tops the comparison is painted last and covers the main bar.
    ComparisonBehind = topCompare < topMain;
    if (ComparisonBehind) {
      BarPolygon(Canvas, left, right, topCompare, compareColour);
      BarPolygon(Canvas, left, right, topMain, mainColour);
    } else {
      BarPolygon(Canvas, left, right, topMain, mainColour);
      BarPolygon(Canvas, left, right, topCompare, compareColour);
    }
  }

  void Label(int x, int y, const QString& text, const QColor& colour, bool rotated) {
    Canvas.SetFontColor(colour);
    Canvas.SetBrushStyle(BrushStyle::Clear);
    if (rotated)
      TextOutRotated(Canvas, x, y, 90, text);
    else
      Canvas.TextOut(x, y, text);
    Canvas.SetFontColor(kBlack);
  }

  // The layout follows the number of months, since bars get narrower as the period grows: level
  // text for short periods, text turned by 90 degrees for longer ones. With a comparison the
  // change comes earlier, after two months instead of five, because two texts share the width.
  void DrawBarLabel(int x, const QString& unit, double mainValue, double compareValue, int topMain, int topCompare) {
    Canvas.SetFontColor(kBlack);
    Canvas.SetFontName(QStringLiteral("Arial"));
    const QString mainText = FormatFloat(QStringLiteral("0"), mainValue) + QLatin1Char(' ') + unit;
    const QString compareText = FormatFloat(QStringLiteral("0"), compareValue) + QLatin1Char(' ') + unit;
    if (!Compare) {
      if (Months <= 5)
        Label(x + 1, topMain - 20, mainText, kBlack, false);
      else
        Label(x + 1, topMain - 10, mainText, kBlack, true);
      return;
    }
    // Overlapping bars write their labels at one height, the top of the taller bar, so that no
    // text lies inside it. The comparison's text starts at mid-width, which keeps it off the main
    // one.
    const int overlapY = ComparisonBehind ? topCompare : topMain;
    const int yMain = Overlap ? overlapY : topMain;
    const int yCompare = Overlap ? overlapY : topCompare;
    const int xCompare = RoundEven(x + Width * 0.5 + 1);
    if (Months <= 2) {
      Label(x + 1, yMain - 20, mainText, kBlack, false);
      Label(xCompare, yCompare - 20, compareText, kNavy, false);
    } else if (Months <= 6) {
      Label(x + 1, yMain - 10, mainText, kBlack, true);
      Label(xCompare, yCompare - 10, compareText, kNavy, true);
    } else if (Overlap) {
      // From seven months on, overlapping bars get one joint text such as "420 / 380 km", one size
      // smaller, and bars side by side get none. The size is put back because the canvas keeps it
      // for later texts.
      const int size = Canvas.FontSize();
      Canvas.SetFontSize(size - 1);
      Label(x + 1, overlapY - 5,
            FormatFloat(QStringLiteral("0"), mainValue) + QStringLiteral(" / ") +
                FormatFloat(QStringLiteral("0"), compareValue) + QLatin1Char(' ') + unit,
            kBlack, true);
      Canvas.SetFontSize(size);
    }
  }
};

// Prints the shown year's values with the comparison's in parentheses, as in "120 (98)". rows has
// no values until DrawSummaryBox has filled it, so that call must stay ahead of the texts. The
// values stand at fixed x positions right of the three caption columns, so both sets of numbers
// have to move together.
void DrawCompareSummary(GdiCanvas& canvas, const BalanceTotals& a, const BalanceTotals& c) {
  const char* const captions[3][3] = {{"Einträge:", "Distanz:", "Aufstieg:"},
                                      {"Zeitraum:", "ø-Dist.:", "ø-Aufst.:"},
                                      {"Dauer:", "ø-Tempo:", "ø-Puls:"}};
  int rows[3];
  DrawSummaryBox(canvas, {250, 440}, captions, {30, 260, 450}, rows);
  const QString f2 = QStringLiteral("0.00");
  canvas.TextOut(90, rows[0], IntToStr(a.Count) + QStringLiteral(" (") + IntToStr(c.Count) + QLatin1Char(')'));
  canvas.TextOut(
      90, rows[1],
      FormatFloat(f2, a.DistanceSum) + QStringLiteral(" (") + FormatFloat(f2, c.DistanceSum) + QStringLiteral(") km"));
  canvas.TextOut(90, rows[2],
                 IntToStr(a.AscentSum) + QStringLiteral(" (") + IntToStr(c.AscentSum) + QStringLiteral(") hm"));
  canvas.TextOut(320, rows[0], BalancePeriodText());
  canvas.TextOut(520, rows[0],
                 BalanceDurationText(a.DurationSeconds) + QStringLiteral(" (") +
                     BalanceDurationText(c.DurationSeconds) + QStringLiteral(") h"));
  // Averages divide by the entry counts. Without entries in the shown year they are left out, even
  // if the comparison has some; if only the comparison is empty, the value stands without
  // parentheses.
  if (a.Count != 0) {
    if (c.Count != 0) {
      canvas.TextOut(320, rows[1],
                     FormatFloat(f2, a.DistanceSum / a.Count) + QStringLiteral(" (") +
                         FormatFloat(f2, c.DistanceSum / c.Count) + QStringLiteral(") km"));
      canvas.TextOut(320, rows[2],
                     IntToStr(a.AscentSum / a.Count) + QStringLiteral(" (") + IntToStr(c.AscentSum / c.Count) +
                         QStringLiteral(") hm"));
    } else {
      canvas.TextOut(320, rows[1], FormatFloat(f2, a.DistanceSum / a.Count) + QStringLiteral(" km"));
      canvas.TextOut(320, rows[2], IntToStr(a.AscentSum / a.Count) + QStringLiteral(" hm"));
    }
    if (a.PulseCount > 0) {
      QString text = IntToStr(a.PulseSum / a.PulseCount);
      if (c.PulseCount > 0) text += QStringLiteral(" (") + IntToStr(c.PulseSum / c.PulseCount) + QLatin1Char(')');
      canvas.TextOut(520, rows[2], text + QStringLiteral(" P/min"));
    }
    if (a.SpeedCount > 0) {
      QString text = FormatFloat(f2, a.SpeedSum / a.SpeedCount);
      if (c.SpeedCount > 0)
        text += QStringLiteral(" (") + FormatFloat(f2, c.SpeedSum / c.SpeedCount) + QLatin1Char(')');
      canvas.TextOut(520, rows[1], text + QStringLiteral(" km/h"));
    }
  }
  DrawCreditLine(canvas);
}

}  // namespace

bool DrawMonthBalanceChart(RenderContext& context, const BalanceChartRequest& request) {
  TYearBalanceType mainRecord = NewYearBalance();
  QString fileRead;
  if (!ReadShownBalanceYear(mainRecord, fileRead)) return DrawMissingBalanceYear(context, request);
  // The canvas dereferences Profil, so a missing or null image ends here, before Options can be
  // changed.
  if (!context.Profil || context.Profil->isNull()) return false;
  TYearBalanceType compareRecord = NewYearBalance();
  if (Options.YearCompareMode && !ReadComparisonBalanceYear(compareRecord)) Options.YearCompareMode = false;
  // Taken after the line above, which may just have switched the mode off.
  const bool compare = Options.YearCompareMode;

  MonthChartYear mainYear, compareYear;
  int maxDistance = 0;
  int64_t maxAscent = 0, maxDuration = 0;
  // Without a comparison, compareYear stays all zero, so the bar loop can read it in both cases.
  if (compare) AddMonthChartYear(compareRecord, compareYear, maxDistance, maxAscent, maxDuration);
  AddMonthChartYear(mainRecord, mainYear, maxDistance, maxAscent, maxDuration);
  int ascentMax = ClampInt(maxAscent), ascentStep = 0;
  ScaleAscentMonth(ascentMax, ascentStep);
  int durationMax = ClampInt(maxDuration), durationStep = 0;
  ScaleDurationMonth(durationMax, durationStep);
  int distanceMax = maxDistance, distanceStep = 0;
  ScaleDistanceMonth(distanceMax, distanceStep);

  const BalancePeriod period = CurrentBalancePeriod();
  const BalanceChartSwitches& sw = request.Switches;
  const int ch = Options.ChartHeight;
  const int y0 = BalanceBaseY();
  const bool high = HighColour(context);
  // xs is pixels per day slot, the factors below are pixels per unit. With ch = 680 and a scale
  // end of 1000 km, ks is 0.5 and 640 km become 320 pixels. Speed has no computed maximum; its
  // scale is fixed at 50 km/h.
  const double xs = (Options.ChartWidth - 150.0) / period.DaySlots;
  const double ks = (ch - 180.0) / distanceMax;
  const double ts = (ch - 180.0) / durationMax;
  const double as = (ch - 180.0) / ascentMax;
  const double ss = (ch - 180.0) / 50.0;
  const bool four = sw.SpeedBars;
  // A month is 31 slots wide in both layouts, 4 x 7.75 or 3 x 10.33. With xs = 3 a bar is 23.25 or
  // 31 pixels wide.
  const double width = four ? xs * 7.75 : xs * 10.33333333;

  GdiCanvas canvas(*context.Profil, context.Log);
  BeginBalanceChart(canvas);
  const int xEnd = DrawChartFrame2D(canvas, xs, 70);

  // Distance scale on the left.
  {
    // v is raised before it is drawn, so 0 gets no tick and the scale end does. lastY ends at the
    // topmost tick, up to which the axis line is drawn.
    int lastY = y0;
    for (int v = 0; v < distanceMax;) {
      v += distanceStep;
      const int y = RoundEven(y0 - v * ks);
      canvas.SetPenColor(kBlack);
      Line(canvas, 65, y, 70, y);
      canvas.SetPenStyle(PenStyle::Dot);
      canvas.SetPenColor(kSilver);
      Line(canvas, 70, y, xEnd, y);
      canvas.SetPenStyle(PenStyle::Solid);
      canvas.SetPenColor(kBlack);
      canvas.TextOut(60, y - 8, IntToStr(v));
      lastY = y;
    }
    Line(canvas, 70, y0, 70, lastY);
    const QColor km = high ? QColor(91, 91, 255) : kNavy;
    canvas.SetFontColor(km);
    canvas.TextOut(58, ch - 95, QStringLiteral("km"));
    LegendSquare(canvas, 45, ch - 105, 60, ch - 98, km);
    canvas.SetFontColor(kBlack);
  }
  // Duration scale on the right.
  {
    for (int v = 0; v < durationMax;) {
      v += durationStep;
      const int y = RoundEven(y0 - v * ts);
      canvas.TextOut(xEnd + 70, y - 8, IntToStr(v / 3600));
    }
    const QColor h = high ? QColor(244, 122, 0) : kMaroon;
    canvas.SetFontColor(h);
    canvas.TextOut(xEnd + 70, ch - 95, QStringLiteral("h"));
    LegendSquare(canvas, xEnd + 55, ch - 105, xEnd + 70, ch - 98, h);
    canvas.SetFontColor(kBlack);
  }
  if (four) {
    for (int v = 5; v <= 50; v += 5) canvas.TextOut(25, RoundEven(y0 - v * ss) - 8, IntToStr(v));
    canvas.TextOut(25, ch - 95, QStringLiteral("AV"));
    LegendSquare(canvas, 10, ch - 105, 25, ch - 98, QColor(255, 255, 192));
  }
  {
    for (int v = 0; v < ascentMax;) {
      v += ascentStep;
      const int y = RoundEven(y0 - v * as);
      canvas.SetPenColor(kBlack);
      Line(canvas, xEnd, y, xEnd + 5, y);
      canvas.TextOut(xEnd + 40, y - 8, IntToStr(v));
    }
    canvas.SetFontColor(kSilver);
    canvas.TextOut(xEnd + 40, ch - 95, QStringLiteral("hm"));
    LegendSquare(canvas, xEnd + 25, ch - 105, xEnd + 40, ch - 98, kSilver);
  }
  canvas.SetFontColor(kBlack);
  canvas.SetTextAlign(TA_LEFT | TA_TOP);
  canvas.SetFontName(QStringLiteral("Arial"));

  BarDrawer bars{canvas};
  bars.Compare = compare;
  bars.Overlap = Options.ChartCumulative;
  bars.ShowValues = sw.ShowValues;
  bars.Months = period.Months();
  bars.Width = width;
  int b = 0;
  struct BarKind {
    int Slot;
    const char* Unit;
    QColor Single, CompareColour, MainColour;
  };
  const QColor distanceSingle = four ? (high ? QColor(91, 91, 255) : kNavy) : kNavy;
  const QColor distanceCompare = four ? (high ? QColor(91, 91, 255) : kBlue) : kBlue;
  const QColor durationSingle = four ? (high ? QColor(244, 122, 0) : kMaroon) : kMaroon;
  // The order matters: the switch in the bar loop picks the month array by the index in this list,
  // so a kind moved or inserted here needs the same change there.
  const std::vector<BarKind> kinds =
      four ? std::vector<BarKind>{{1, "km", distanceSingle, distanceCompare, kNavy},
                                  {8, "hm", kSilver, kSilver, kGrey},
                                  {16, "h", durationSingle, QColor(255, 128, 0), kMaroon},
                                  {24, "km/h", QColor(255, 255, 192), QColor(255, 255, 192), kYellow}}
           : std::vector<BarKind>{{1, "km", distanceSingle, distanceCompare, kNavy},
                                  {11, "hm", kSilver, kSilver, kGrey},
                                  {22, "h", durationSingle, QColor(255, 128, 0), kMaroon}};
  for (int month = period.FirstMonth; month < period.EndMonth; ++month) {
    const int m = month - 1;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      // b counts the bars of all months. Rounding the full product, instead of adding up rounded
      // widths, keeps errors from growing to the right. With four kinds and xs = 3, the second
      // month starts at b = 4, x = 3 x 4 x 7.75 + 70 = 163.
      const int x = RoundEven(four ? xs * b * 7.75 + 70 : b * 10.33333333 * xs + 70);
      double mainValue = 0, compareValue = 0, mainScaled = 0, compareScaled = 0;
      switch (k) {
        case 0:
          mainValue = mainYear.Distance[m];
          compareValue = compareYear.Distance[m];
          mainScaled = mainValue * ks;
          compareScaled = compareValue * ks;
          break;
        case 1:
          mainValue = static_cast<double>(mainYear.Ascent[m]);
          compareValue = static_cast<double>(compareYear.Ascent[m]);
          mainScaled = mainValue * as;
          compareScaled = compareValue * as;
          break;
        case 2:
          // The height uses the seconds, the text whole hours: 5400 s are drawn as 1.5 h and
          // labelled "1 h".
          mainScaled = static_cast<double>(mainYear.Duration[m]) * ts;
          compareScaled = static_cast<double>(compareYear.Duration[m]) * ts;
          mainValue = static_cast<double>(mainYear.Duration[m] / 3600);
          compareValue = static_cast<double>(compareYear.Duration[m] / 3600);
          break;
        default:
          mainValue = mainYear.Speed[m];
          compareValue = compareYear.Speed[m];
          mainScaled = mainValue * ss;
          compareScaled = compareValue * ss;
          break;
      }
      const int topMain = RoundEven(y0 - mainScaled);
      const int topCompare = RoundEven(y0 - compareScaled);
      if (compare)
        bars.DrawCompareBar(x, topMain, topCompare, kinds[k].CompareColour, kinds[k].MainColour);
      else
        bars.DrawBar(x, topMain, kinds[k].Single);
      // One value above 0 is enough to label both years, so the other may show 0. A duration below
      // one hour has the value 0 here and gets a bar but no text of its own.
      const bool anyValue = mainValue > 0 || compareValue > 0;
      if (sw.ShowValues && anyValue)
        bars.DrawBarLabel(x, QString::fromLatin1(kinds[k].Unit), mainValue, compareValue, topMain, topCompare);
      ++b;
    }
  }

  const QString stem = FileStem(fileRead);
  if (request.WithHeading) {
    const QString compareStem = FileStem(Options.YearBalanceFile2);
    QString heading;
    const bool master = request.UserName == QLatin1String("Master");
    // "Master" gets no user name. For others, all that follows the opening parenthesis is in
    // capitals: "rad1" against "rad2" for "abc" reads "Monatsbilanz (RAD1 VS. RAD2) - ABC".
    if (!compare)
      heading = BalanceHeading(QStringLiteral("Monatsbilanz"), stem, request.UserName);
    else if (master)
      heading = QStringLiteral("Monatsbilanz (") + stem + QStringLiteral(" vs. ") + compareStem + QLatin1Char(')');
    else
      heading = QStringLiteral("Monatsbilanz (") +
                (stem + QStringLiteral(" vs. ") + compareStem + QStringLiteral(") - ") + request.UserName).toUpper();
    DrawBalanceHeading(canvas, 65, heading);
    if (compare)
      DrawCompareSummary(canvas, mainYear.Totals, compareYear.Totals);
    else
      DrawBalanceSummary(canvas, mainYear.Totals);
  } else if (request.Report) {
    TBalanceReportLabels& labels = *request.Report;
    // The report gets the shown year's totals alone, even in comparison mode. Title and position
    // are set after the fill, so they stand whatever it wrote.
    FillBalanceReportLabels(labels, stem, mainYear.Totals);
    labels.QRTDaten = QStringLiteral("Monatsbilanz");
    labels.QRLabel20Left = 310;
  }
  return true;
}
