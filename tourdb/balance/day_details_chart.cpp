/*
 * Draws the day details of one balance year: mood, weather, temperature, resting pulse and weight
 * as lines in 2D or ribbons in 3D, with a summary box or filled report labels. DrawDayDetailsChart
 * reads the year, computes the statistics and passes the same record to Draw2D or Draw3D.
 * Statistics and drawing both take their months from CurrentBalancePeriod, so the figures cover
 * the period shown. The drawing steps share one canvas and rely on the pen, brush and text
 * settings left by earlier calls, so their order matters.
 */
#include "tourdb/balance/day_details_chart.h"

#include "model/options.h"
#include "platform/format_settings.h"
#include "render/altitude_labels.h"
#include "render/named_colors.h"
#include "render/render_context.h"
#include "tourdb/balance/balance_report_labels.h"

namespace {

QString DayDate(int m, int d) {
  // Both arguments count from 0: month 2 and day 6 give "07.03".
  return FormatFloat(QStringLiteral("00"), d + 1) + QLatin1Char('.') + FormatFloat(QStringLiteral("00"), m + 1);
}

void Line(GdiCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

void Series2D(GdiCanvas& canvas, SeriesPoint& previous, int x, int y, const QColor& colour) {
  // The first point starts at itself, so no line comes in from elsewhere; later ones connect to
  // the last day with a value, also across months.
  if (!previous.Set) previous = {true, x, y};
  canvas.SetPenColor(colour);
  canvas.SetPenStyle(PenStyle::Solid);
  Line(canvas, previous.X, previous.Y, x, y);
  canvas.RoundRect(x - 2, y - 2, x + 2, y + 2, 2, 2);
  previous = {true, x, y};
}

// Folds one day's value into the running extremes (with the dates where they
// stand), the sum and the count.
void AddDayValue(double value, int m, int d, double& max, QString& maxDate, double& min, QString& minDate, double& sum,
                 int& count) {
  // The strict comparisons keep the earliest day when a value occurs twice. Both tests run,
  // because the first value of a period can be maximum and minimum at once.
  if (value > max) {
    max = value;
    maxDate = DayDate(m, d);
  }
  if (value < min) {
    min = value;
    minDate = DayDate(m, d);
  }
  sum += value;
  ++count;
}

}  // namespace

DayDetailsStatistics ComputeDayDetailsStatistics(const TYearBalanceType& r) {
  DayDetailsStatistics s;
  // Start values that a first reading replaces: a weight of 72 is above -10 and below 400, so it
  // becomes both maximum and minimum.
  double maxWeight = -10, minWeight = 400, maxTemperature = -99, minTemperature = 200;
  const BalancePeriod period = CurrentBalancePeriod();
  for (int month = period.FirstMonth; month < period.EndMonth; ++month) {
    const int m = month - 1;
    for (int d = 0; d < 31; ++d) {
      // A day counts as an entry through its profile name; weight, pulse or temperature on a day
      // without one stay out of the figures.
      if (r.ProfileName[m][d].isEmpty()) continue;
      ++s.Count;
      const double weight = r.Weight[m][d];
      // A weight or resting pulse of 0 and a temperature of -39 or below are treated as missing:
      // they enter neither the sum nor the count.
      if (weight > 0)
        AddDayValue(weight, m, d, maxWeight, s.MaxWeightDate, minWeight, s.MinWeightDate, s.WeightSum, s.WeightCount);
      if (r.RestingHeartRate[m][d] != 0) {
        s.RestingSum += r.RestingHeartRate[m][d];
        ++s.RestingCount;
      }
      const double temperature = r.Temperature[m][d];
      if (temperature > -39)
        AddDayValue(temperature, m, d, maxTemperature, s.MaxTemperatureDate, minTemperature, s.MinTemperatureDate,
                    s.TemperatureSum, s.TemperatureCount);
    }
  }
  // A start value still in place means that no reading replaced it, and the extreme is reported as
  // 0.
  s.MaxWeight = maxWeight == -10 ? 0 : maxWeight;
  s.MinWeight = minWeight == 400 ? 0 : minWeight;
  s.MaxTemperature = maxTemperature == -99 ? 0 : maxTemperature;
  s.MinTemperature = minTemperature == 200 ? 0 : minTemperature;
  return s;
}

namespace {

void Draw2D(RenderContext& context, GdiCanvas& canvas, const TYearBalanceType& r, const BalanceChartSwitches& sw) {
  const BalancePeriod period = CurrentBalancePeriod();
  const int cw = Options.ChartWidth;
  const int ch = Options.ChartHeight;
  const int y0 = BalanceBaseY();
  // Pixels per unit. Pulse 20 to 100, weight 31 to 131 and temperature -30 to 60 each span the
  // height from the base line up to y = 70. With ChartHeight 570 a beat takes 5 pixels, and pulse
  // 60 lies at 470 - 40 * 5 = 270.
  const double ps = (ch - 170.0) / 80.0;
  const double ws = (ch - 170.0) / 100.0;
  const double ts = (ch - 170.0) / 90.0;
  const double ms = (ch - 100.0) / 7.0;

  canvas.SetPenWidth(1);
  canvas.SetPenColor(kBlack);
  canvas.SetBrushStyle(BrushStyle::Clear);
  // The scale and the left edge 50 must be those used for x in the loop below, or the points leave
  // the month grid. Text is right-aligned afterwards, so the label positions below are right
  // edges.
  const int xEnd = DrawChartFrame2D(canvas, (cw - 100.0) / period.DaySlots, 50);

  int value = 0;
  DrawValueScale(canvas, value, y0, 20, 100, 5, 20, xEnd, ps);
  canvas.SetFontColor(kRed);
  canvas.TextOut(38, ch - 95, QStringLiteral("P/Min"));
  canvas.SetFontColor(kBlack);

  if (sw.Weight) {
    int y = y0;
    for (int v = 40; v <= 130; v += 10) {
      y = RoundEven(y0 - (v - 31) * ws);
      Line(canvas, 50, y, 55, y);
      canvas.TextOut(80, y - 8, IntToStr(v));
    }
    canvas.SetFontColor(kBlue);
    canvas.TextOut(80, y - 30, QStringLiteral("kg"));
    canvas.SetFontColor(kBlack);
  }
  if (sw.Temperature) {
    int y = y0;
    for (int v = -25; v <= 60; v += 5) {
      y = RoundEven(y0 - (v + 30) * ts);
      Line(canvas, xEnd, y, xEnd - 5, y);
      canvas.TextOut(xEnd - 10, y - 8, IntToStr(v));
    }
    canvas.SetFontColor(kSilver);
    canvas.TextOut(xEnd - 10, y - 30, QStringLiteral("°C"));
    canvas.SetFontColor(kBlack);
  }
  for (int v = 1; v <= 6; ++v) {
    // The ticks are shifted down 10 pixels like the weather points; mood points are shifted up 10
    // instead, so equal grades of both series run 20 pixels apart.
    const int y = RoundEven(y0 - v * ms) + 10;
    Line(canvas, xEnd, y, xEnd + 5, y);
    canvas.TextOut(xEnd + 40, y - 8, IntToStr(v));
  }
  canvas.TextOut(xEnd + 40, ch - 95, QStringLiteral("STI"));
  canvas.SetFontColor(kTeal);
  canvas.TextOut(xEnd + 40, ch - 115, QStringLiteral("WE"));
  canvas.SetFontColor(kBlack);

  canvas.SetPenWidth(Options.SecondCurveWidth);
  SeriesPoint mood, weather, temperature, resting, weight;
  for (int month = period.FirstMonth; month < period.EndMonth; ++month) {
    const int m = month - 1;
    for (int d = 0; d < 31; ++d) {
      // Slots count from the first shown month: with April first, 15 May is 31 + 14 + 1 = 46. With
      // ChartWidth 1030 and 93 slots, x is then 46 * 10 + 50 = 510.
      const int u = (month - period.FirstMonth) * 31 + d + 1;
      const int x = RoundEven(u * (cw - 100.0) / period.DaySlots + 50);
      if (sw.DayMarkers) DrawDayMarker(context, canvas, r, m, d, x, y0);
      // Values from 7 up draw nothing. The stored number runs the other way from the axis: a
      // stored 2 is drawn and labelled as 4.
      if (sw.Mood && r.Mood[m][d] < 7) {
        const int y = RoundEven(y0 - (6 - r.Mood[m][d]) * ms) - 10;
        Series2D(canvas, mood, x, y, kBlack);
        if (sw.ShowValues) WriteValue(canvas, x + 2, y - 20, IntToStr(6 - r.Mood[m][d]), kBlack);
      }
      if (sw.Weather && r.Weather[m][d] < 7) {
        const int y = RoundEven(y0 - (6 - r.Weather[m][d]) * ms) + 10;
        Series2D(canvas, weather, x, y, kTeal);
        if (sw.ShowValues) WriteValue(canvas, x + 2, y - 20, IntToStr(6 - r.Weather[m][d]), kBlack);
      }
      if (sw.Temperature && r.Temperature[m][d] > -20) {
        const int y = RoundEven(y0 - (r.Temperature[m][d] + 30) * ts);
        Series2D(canvas, temperature, x, y, kSilver);
        if (sw.ShowValues) WriteValue(canvas, x + 2, y - 20, IntToStr(RoundCut(r.Temperature[m][d])), kSilver);
      }
      if (sw.RestingHeartRate && r.RestingHeartRate[m][d] > 10) {
        const int y = RoundEven(y0 - (r.RestingHeartRate[m][d] - 20) * ps);
        Series2D(canvas, resting, x, y, kRed);
        if (sw.ShowValues) WriteValue(canvas, x + 2, y - 20, IntToStr(r.RestingHeartRate[m][d]), kRed);
      }
      if (sw.Weight && r.Weight[m][d] > 30) {
        // Same origin 31 as the weight labels above; both must change together, or the points no
        // longer match the axis.
        const int y = RoundEven(y0 - (r.Weight[m][d] - 31) * ws);
        Series2D(canvas, weight, x, y, kBlue);
        if (sw.ShowValues) WriteValue(canvas, x + 2, y - 20, IntToStr(RoundCut(r.Weight[m][d])), kBlue);
      }
    }
  }
  canvas.SetPenWidth(1);
  canvas.SetPenColor(kBlack);
  canvas.SetFontColor(kBlack);
}

void Draw3D(RenderContext& context, GdiCanvas& canvas, const TYearBalanceType& r, const BalanceChartSwitches& sw) {
  const BalancePeriod period = CurrentBalancePeriod();
  const int cw = Options.ChartWidth;
  const int ch = Options.ChartHeight;
  const int y0 = BalanceBaseY();
  const bool high = HighColour(context);
  // The pulse, weight and temperature factors are smaller than in the 2D chart, which leaves room
  // at the top for the 45 pixels of depth. With ChartHeight 650 a beat takes 5 pixels here and 6
  // there.
  const double ps = (ch - 230.0) / 84.0;
  const double ws = (ch - 180.0) / 110.0;
  const double ts = (ch - 230.0) / 85.0;
  const double ms = (ch - 200.0) / 6.0;

  canvas.SetPenWidth(1);
  canvas.SetPenColor(kBlack);
  canvas.SetBrushStyle(BrushStyle::Clear);
  const int xEnd = DrawChartFrame3D(canvas, (cw - 180.0) / period.DaySlots, true, high);

  {
    int y = y0;
    for (int v = 20; v <= 100; v += 5) {
      y = RoundCut(y0 - (v - 15) * ps);
      canvas.SetPenColor(kBlack);
      Line(canvas, 65, y, 70, y);
      Line(canvas, 70, y, 115, y - 45);
      canvas.SetPenColor(kSilver);
      // Continues from (115, y - 45), where the slanting line ended, along the back wall; moving
      // the drawing position in between would break the grid line.
      canvas.LineTo(xEnd + 45, y - 45);
      canvas.TextOut(60, y - 8, IntToStr(v));
    }
    canvas.SetPenColor(kBlack);
    Line(canvas, 70, y0, 70, y);
    canvas.SetFontColor(kRed);
    canvas.TextOut(60, y - 40, QStringLiteral("P/Min"));
    canvas.SetFontColor(kBlack);
  }
  for (int v = 40; v <= 130; v += 10) canvas.TextOut(30, RoundEven(y0 - (v - 30) * ws) - 8, IntToStr(v));
  canvas.SetFontColor(kBlue);
  canvas.TextOut(30, ch - 95, QStringLiteral("kg"));
  canvas.SetFontColor(kBlack);
  for (int v = -25; v <= 60; v += 5) canvas.TextOut(xEnd + 67, RoundCut(y0 - (v + 40) * ts) - 8, IntToStr(v));
  canvas.SetFontColor(kSilver);
  canvas.TextOut(xEnd + 67, RoundCut(y0 - 10 * ts) - 8, QStringLiteral("°C"));
  canvas.SetFontColor(kBlack);
  for (int v = 1; v <= 6; ++v) canvas.TextOut(xEnd + 90, RoundEven(y0 - (v + 0.5) * ms) - 8, IntToStr(v));
  canvas.TextOut(xEnd + 90, ch - 95, QStringLiteral("STI"));
  canvas.SetFontColor(kTeal);
  canvas.TextOut(xEnd + 90, ch - 120, QStringLiteral("WE"));
  canvas.SetFontColor(kBlack);

  canvas.SetPenWidth(1);
  SeriesPoint mood, weather, resting, temperature, weight;
  // Each day is painted from back to front: mood in depth lane 32 to 40, then weather, resting
  // pulse, temperature and finally weight in lane 0 to 8. A nearer ribbon must come later to cover
  // the one behind it.
  for (int month = period.FirstMonth; month < period.EndMonth; ++month) {
    const int m = month - 1;
    for (int d = 0; d < 31; ++d) {
      const int u = (month - period.FirstMonth) * 31 + d + 1;
      const int x = RoundEven(u * (cw - 180.0) / period.DaySlots + 70);
      if (sw.DayMarkers) DrawDayMarker(context, canvas, r, m, d, x, y0);
      if (sw.Mood && r.Mood[m][d] < 7) {
        const int y = RoundEven(y0 - (6 - r.Mood[m][d]) * ms);
        // The mood ribbon is filled black, where a black outline would not show; the pen goes back
        // to black after it.
        canvas.SetPenColor(kSilver);
        DrawRibbonSegment(canvas, mood, x, y, 32, 40, kBlack);
        if (sw.ShowValues) WriteValue(canvas, x + 42, y - 56, IntToStr(6 - r.Mood[m][d]), kBlack);
        canvas.SetPenColor(kBlack);
      }
      if (sw.Weather && r.Weather[m][d] < 7) {
        const int y = RoundEven(y0 - (6 - r.Weather[m][d]) * ms);
        canvas.SetPenColor(kBlack);
        DrawRibbonSegment(canvas, weather, x, y, 24, 32, high ? QColor(0, 155, 155) : kTeal);
        if (sw.ShowValues) WriteValue(canvas, x + 36, y - 50, IntToStr(6 - r.Weather[m][d]), kTeal);
      }
      if (sw.RestingHeartRate && r.RestingHeartRate[m][d] > 10) {
        // Offset 15 and RoundCut repeat the formula of the pulse axis above, which keeps both on
        // one scale: at ChartHeight 650, 60 beats give 45 * 5 = 225 pixels above the base line.
        const int y = RoundCut(y0 - (r.RestingHeartRate[m][d] - 15) * ps);
        canvas.SetPenColor(kBlack);
        DrawRibbonSegment(canvas, resting, x, y, 16, 24, high ? QColor(255, 98, 98) : kRed);
        if (sw.ShowValues) WriteValue(canvas, x + 28, y - 42, IntToStr(r.RestingHeartRate[m][d]), kRed);
      }
      if (sw.Temperature && r.Temperature[m][d] > -30) {
        const int y = RoundCut(y0 - (r.Temperature[m][d] + 38) * ts);
        canvas.SetPenColor(kBlack);
        DrawRibbonSegment(canvas, temperature, x, y, 8, 16, kSilver);
        if (sw.ShowValues) WriteValue(canvas, x + 12, y - 28, IntToStr(RoundCut(r.Temperature[m][d])), kSilver);
      }
      if (sw.Weight && r.Weight[m][d] > 30) {
        const int y = RoundEven(y0 - (r.Weight[m][d] - 30) * ws);
        canvas.SetPenColor(kBlack);
        DrawRibbonSegment(canvas, weight, x, y, 0, 8, high ? QColor(117, 117, 255) : kBlue);
        if (sw.ShowValues) WriteValue(canvas, x + 12, y - 26, IntToStr(RoundCut(r.Weight[m][d])), kBlue);
      }
    }
  }
  canvas.SetPenColor(kBlack);
  // The ribbons are filled, so the brush is set back to clear for the text and the box that
  // follow.
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetFontColor(kBlack);
}

QString Extreme(const QString& pattern, double value, const QString& unit, const QString& date) {
  return FormatFloat(pattern, value) + unit + QStringLiteral("  (") + date + QLatin1Char(')');
}

void DrawDaySummary(GdiCanvas& canvas, const DayDetailsStatistics& s) {
  const char* const captions[3][3] = {{"Einträge:", "ø-Gewicht:", "ø-Temp.:"},
                                      {"Zeitraum:", "Max-Gewicht:", "Max-Temp.:"},
                                      {"ø-Ruhepuls:", "Min-Gewicht:", "Min-Temp.:"}};
  int rows[3];
  // Fills rows, so it must come before the values. The captions run column by column: the first
  // group of three stands at x = 30, with its values at 110.
  DrawSummaryBox(canvas, {200, 420}, captions, {30, 210, 430}, rows);
  canvas.TextOut(300, rows[0], BalancePeriodText());
  canvas.TextOut(110, rows[0], IntToStr(s.Count));
  // An average without a reading would divide by 0, so its field stays blank.
  if (s.WeightCount > 0)
    canvas.TextOut(110, rows[1],
                   FormatFloat(QStringLiteral("0.0"), s.WeightSum / s.WeightCount) + QStringLiteral(" kg"));
  if (s.TemperatureCount > 0)
    canvas.TextOut(110, rows[2],
                   FormatFloat(QStringLiteral("0.0"), s.TemperatureSum / s.TemperatureCount) + QStringLiteral(" °C"));
  if (s.RestingCount > 0)
    canvas.TextOut(520, rows[0], FormatFloat(QStringLiteral("0.0"), s.RestingSum / s.RestingCount));
  if (s.Count != 0) {
    canvas.TextOut(300, rows[1], Extreme(QStringLiteral("0.00"), s.MaxWeight, QStringLiteral(" kg"), s.MaxWeightDate));
    canvas.TextOut(300, rows[2],
                   Extreme(QStringLiteral("0.0"), s.MaxTemperature, QStringLiteral(" °C"), s.MaxTemperatureDate));
    canvas.TextOut(520, rows[2],
                   Extreme(QStringLiteral("0.0"), s.MinTemperature, QStringLiteral(" °C"), s.MinTemperatureDate));
    canvas.TextOut(520, rows[1], Extreme(QStringLiteral("0.00"), s.MinWeight, QStringLiteral(" kg"), s.MinWeightDate));
  }
  DrawCreditLine(canvas);
}

void FillDayReportLabels(TBalanceReportLabels& labels, const QString& stem, const DayDetailsStatistics& s) {
  labels.QRTDaten = QStringLiteral("Tagesdetails");
  labels.QRLabel20Left = 298;
  labels.QRLabel20 = QLatin1Char('(') + stem + QLatin1Char(')');
  labels.QRLabel2 = IntToStr(s.Count);
  // The year report's captions are replaced in place, and each must match the value label beside
  // it: QRLabel17 goes with QRLabel14, QRLabel3 with QRLabel9, QRLabel6 with QRLabel12.
  // "Einträge:" and "Zeitraum:" stay as designed.
  labels.QRLabel14 = QStringLiteral("ø-Ruhepuls:");
  labels.QRLabel9 = QStringLiteral("ø-Gewicht:");
  labels.QRLabel10 = QStringLiteral("ø-Temp.:");
  labels.QRLabel12 = QStringLiteral("Max.-Gew.:");
  labels.QRLabel15 = QStringLiteral("Min-Gew.:");
  labels.QRLabel13 = QStringLiteral("Max.-Tem.:");
  labels.QRLabel16 = QStringLiteral("Min-Tem.:");
  // An average without readings is not assigned, so the label keeps what the caller's struct held,
  // which is empty in a new one.
  if (s.WeightCount > 0)
    labels.QRLabel3 = FormatFloat(QStringLiteral("0.0"), s.WeightSum / s.WeightCount) + QStringLiteral(" kg");
  if (s.RestingCount > 0) labels.QRLabel17 = FormatFloat(QStringLiteral("0.0"), s.RestingSum / s.RestingCount);
  if (s.TemperatureCount > 0)
    labels.QRLabel4 = FormatFloat(QStringLiteral("0.0"), s.TemperatureSum / s.TemperatureCount) + QStringLiteral(" °C");
  if (s.Count != 0) {
    labels.QRLabel6 = Extreme(QStringLiteral("0.00"), s.MaxWeight, QStringLiteral(" kg"), s.MaxWeightDate);
    labels.QRLabel18 = Extreme(QStringLiteral("0.00"), s.MinWeight, QStringLiteral(" kg"), s.MinWeightDate);
    labels.QRLabel7 = Extreme(QStringLiteral("0.0"), s.MaxTemperature, QStringLiteral(" °C"), s.MaxTemperatureDate);
    labels.QRLabel19 = Extreme(QStringLiteral("0.0"), s.MinTemperature, QStringLiteral(" °C"), s.MinTemperatureDate);
  }
  labels.QRLabel5 = BalancePeriodText();
}

}  // namespace

bool DrawDayDetailsChart(RenderContext& context, const BalanceChartRequest& request) {
  TYearBalanceType record = NewYearBalance();
  QString fileRead;
  // Without a readable year the chart ends here, and the result is that of the notice: false in
  // report mode.
  if (!ReadShownBalanceYear(record, fileRead)) return DrawMissingBalanceYear(context, request);
  // The canvas below dereferences the picture, so a missing or null one has to end the drawing
  // first.
  if (!context.Profil || context.Profil->isNull()) return false;
  const DayDetailsStatistics stats = ComputeDayDetailsStatistics(record);

  GdiCanvas canvas(*context.Profil, context.Log);
  BeginBalanceChart(canvas);
  if (Options.Profile3D)
    Draw3D(context, canvas, record, request.Switches);
  else
    Draw2D(context, canvas, record, request.Switches);

  // Built from the name of the file actually read, since reading may fall back to the year before.
  const QString stem = FileStem(fileRead);
  if (request.WithHeading) {
    DrawBalanceHeading(canvas, 50, BalanceHeading(QStringLiteral("Tagesdetails"), stem, request.UserName));
    DrawDaySummary(canvas, stats);
  } else if (request.Report) {
    FillDayReportLabels(*request.Report, stem, stats);
  }
  return true;
}
