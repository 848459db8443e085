/*
 * Reads the records of a year's balance and supplies the common parts of its charts: day
 * positions, axis ends, frames, ribbons, markers and totals. Period and picture size come from the
 * global Options at each call, so they must stay the same while one chart is drawn. A day is a
 * slot, 31 to a month, and SlotX turns it into a column. BeginBalanceChart comes first, as it
 * clears the picture; a frame function then returns the right edge of the plot. DrawBalanceSummary
 * ends with the credit line, and DrawMissingBalanceYear draws a notice in place of a chart.
 */
#include "tourdb/balance/balance_chart_common.h"

#include "model/options.h"
#include "model/time_utils.h"
#include "platform/format_settings.h"
#include "render/gradients.h"
#include "render/named_colors.h"
#include "render/profile_chart.h"
#include "render/render_context.h"
#include "tourdb/balance/balance_report_labels.h"
#include "tourdb/store/year_balance_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---- Reading ----------------------------------------------------------------

bool ReadShownBalanceYear(TYearBalanceType& record, QString& fileRead) {
  return ReadYearBalanceRecord(1, Options.YearBalanceFile, record, fileRead);
}

bool ReadComparisonBalanceYear(TYearBalanceType& record) {
  // A short file fills only the start of the buffer; the rest keeps the
  // values of a new record.
  QByteArray buffer = EncodeYearBalance(NewYearBalance());
  // Decoding runs only after a successful read, so a failed read leaves the caller's record as it
  // was.
  return ReadComparisonYearFile(1, Options.YearBalanceFile2, buffer) == YearReadOk && DecodeYearBalance(buffer, record);
}

// ---- Period and geometry ----------------------------------------------------

QString MonthShortName(int month) {
  static const char* const names[12] = {"Jan", "Feb", "Mar", "Apr", "Mai", "Jun",
                                        "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  // Months count from 1 here, while the table and the day arrays of a record count from 0. A month
  // outside 1 to 12 gives an empty text.
  if (month < 1 || month > 12) return QString();
  return QString::fromLatin1(names[month - 1]);
}

BalancePeriod CurrentBalancePeriod() {
  BalancePeriod period;
  period.FirstMonth = qBound(1, static_cast<int>(Options.YearChartFirstMonth), 12);
  // EndMonth is the month after the last one shown, so a whole year is 1 and 13. FirstMonth has to
  // be settled first because it sets the lower bound: a stored 12 and 5 become 12 and 13, and at
  // least one month remains.
  period.EndMonth = qBound(period.FirstMonth + 1, static_cast<int>(Options.YearChartEndMonth), 13);
  // A stored slot count of 0 or less would divide by zero.
  period.DaySlots = Options.YearChartWidth > 0 ? Options.YearChartWidth : period.Months() * 31;
  return period;
}

QString BalancePeriodText() {
  const BalancePeriod period = CurrentBalancePeriod();
  // EndMonth itself is not shown, hence the 1 taken off: 1 and 13 give "Jan - Dez", and a single
  // month such as 3 and 4 gives "Mar - Mar".
  return MonthShortName(period.FirstMonth) + QStringLiteral(" - ") + MonthShortName(period.EndMonth - 1);
}

// The 100 pixels below the base line hold the month names, from 95 above the lower edge, and the
// summary box, from 71.
int BalanceBaseY() { return static_cast<int>(Options.ChartHeight) - 100; }

int RoundEven(double value) { return ChartRound(value); }

// Adds a half and cuts towards zero, so negative numbers do not mirror positive ones: 2.5 gives 3,
// but -2.5 gives -2 and -1.7 gives -1.
int RoundCut(double value) {
  const double v = value + 0.5;
  // This test has to come first. NaN compares false with both bounds and would reach the cast,
  // where a value that does not fit an int is undefined behaviour; the bounds keep large numbers
  // away from it too.
  if (!std::isfinite(v)) return 0;
  if (v > 1e9) return 1000000000;
  if (v < -1e9) return -1000000000;
  return static_cast<int>(std::trunc(v));
}

// The sum is rounded once, with the left edge included, so rounding errors do not add up from slot
// to slot. Slot 31 at scale 2 and left edge 70 lies at column 132.
int SlotX(int u, double scale, int x0) { return RoundEven(u * scale + x0); }

bool HighColour(const RenderContext& context) { return ScreenColorDepth(context) > 8; }

int DurationSeconds(const QString& text) {
  int seconds = 0;
  // A text that cannot be read as a duration counts as 0 seconds.
  return HmsToSeconds(text, seconds) ? seconds : 0;
}

// The stem is the letter and the four digits of the year: "w2020.dat" gives "W2020".
QString FileStem(const QString& fileName) { return fileName.left(5).toUpper(); }

QString BalanceHeading(const QString& title, const QString& stem, const QString& userName) {
  QString text = title + QStringLiteral(" (") + stem + QLatin1Char(')');
  if (userName != QLatin1String("Master")) text += QStringLiteral(" - ") + userName;
  return text;
}

// ---- Scales -----------------------------------------------------------------

void ScaleAscentDay(int& max, int& step) {
  // max comes in as the highest value and goes out as the end of the axis, so the input is kept in
  // v. A highest value of 730 gives an axis to 1000 in steps of 100. Anything above 5000, and a
  // negative number too, takes the last branch.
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
    // The axis goes beyond the range here, to 6000, which makes twelve whole steps of 500.
    max = 6000;
    step = 500;
  } else {
    max = 8000;
    step = 1000;
  }
}

// Works like ScaleAscentDay but with narrow ranges between 200 and 300, so that the axis ends
// close above the highest value: 215 gives 220 and 230 gives 260, both in steps of 20. Each end is
// a whole multiple of its step. A value above 5000 or below 0 gets 10000.
void ScaleDistanceDay(int& max, int& step) {
  const int v = max;
  if (v >= 0 && v <= 200) {
    max = 200;
    step = 20;
  } else if (v >= 201 && v <= 220) {
    max = 220;
    step = 20;
  } else if (v >= 221 && v <= 260) {
    max = 260;
    step = 20;
  } else if (v >= 261 && v <= 300) {
    max = 300;
    step = 20;
  } else if (v >= 301 && v <= 500) {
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
  } else {
    max = 10000;
    step = 1000;
  }
}

// ---- Frames -----------------------------------------------------------------

namespace {

void Line(GdiCanvas& canvas, int x1, int y1, int x2, int y2) {
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// The month boundaries of both frames; After draws what a frame adds at each
// boundary.
void MonthBoundaries(GdiCanvas& canvas, int& slotEnd, int& xEnd, int& baseY, int& labelIndex, double scale, int x0,
                     const std::function<void()>& after) {
  const int ch = Options.ChartHeight;
  const int daySlots = CurrentBalancePeriod().DaySlots;
  canvas.SetTextAlign(TA_LEFT | TA_TOP);
  bool first = true;
  // slotEnd comes in as -31, so the first pass lands on slot 0, the left edge. With 93 slots the
  // boundaries are 0, 31, 62 and 93, one more than there are months. A rest of fewer than 31 slots
  // gets no boundary, and xEnd stays at the last full month.
  while (slotEnd + 31 <= daySlots) {
    slotEnd += 31;
    // xEnd still holds the previous boundary here, so the name stands at the start of its month.
    // The first pass has no month behind it and writes nothing; it only moves labelIndex from
    // FirstMonth - 1 to FirstMonth.
    if (!first) canvas.TextOut(xEnd - 7, ch - 95, MonthShortName(labelIndex));
    first = false;
    ++labelIndex;
    xEnd = SlotX(slotEnd, scale, x0);
    canvas.SetPenColor(kBlack);
    canvas.SetPenStyle(PenStyle::Solid);
    // The tick is 4 pixels long, from the base line at ch - 100 down to ch - 96. The right edge
    // gets none.
    if (slotEnd < daySlots) Line(canvas, xEnd, baseY, xEnd, ch - 96);
    // The callback sees the new boundary because xEnd and baseY are references to the caller's own
    // variables. It runs before the pen turns to dots, so its lines are solid.
    if (after) after();
    canvas.SetPenStyle(PenStyle::Dot);
    canvas.SetPenColor(kSilver);
    Line(canvas, xEnd, 50, xEnd, ch - 100);
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.SetPenColor(kBlack);
  }
}

}  // namespace

int DrawChartFrame2D(GdiCanvas& canvas, double scale, int x0) {
  int slotEnd = -31, xEnd = x0, baseY = BalanceBaseY(), labelIndex = CurrentBalancePeriod().FirstMonth - 1;
  MonthBoundaries(canvas, slotEnd, xEnd, baseY, labelIndex, scale, x0, {});
  // The outline can only follow the month loop, which finds xEnd. It is open at the top and covers
  // the dotted lines at both edges.
  canvas.SetPenColor(kBlack);
  canvas.Polyline({QPoint(x0, 50), QPoint(x0, baseY), QPoint(xEnd, baseY), QPoint(xEnd, 50)});
  // The alignment stays on the right for what the caller writes next, whereas the month names
  // needed it on the left.
  canvas.SetTextAlign(TA_RIGHT | TA_TOP);
  return xEnd;
}

int DrawChartFrame3D(GdiCanvas& canvas, double scale, bool swapGuideColours, bool highColour) {
  int slotEnd = -31, xEnd = 70, baseY = BalanceBaseY(), labelIndex = CurrentBalancePeriod().FirstMonth - 1;
  // Depth is drawn as an equal shift to the right and upwards, 45 pixels at the back. At each
  // boundary a black line runs over the floor and a silver one up the back wall.
  MonthBoundaries(canvas, slotEnd, xEnd, baseY, labelIndex, scale, 70, [&] {
    canvas.SetPenColor(kBlack);
    Line(canvas, xEnd, baseY, xEnd + 45, baseY - 45);
    canvas.SetPenColor(kSilver);
    // Goes on from where Line left the pen, the back edge of the floor.
    canvas.LineTo(xEnd + 45, 55);
  });
  canvas.SetPenColor(kBlack);
  canvas.Polyline({QPoint(70, baseY), QPoint(115, baseY - 45), QPoint(xEnd + 45, baseY - 45), QPoint(xEnd, baseY),
                   QPoint(70, baseY)});
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetBrushColor(highColour ? QColor(248, 253, 181) : kYellow);
  canvas.Polygon({QPoint(70, baseY), QPoint(70, 100), QPoint(115, 55), QPoint(115, baseY - 45)});
  // Without the clear brush later closed shapes would be filled as well.
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetPenColor(kSilver);
  Line(canvas, 115, 55, xEnd + 45, 55);
  canvas.SetPenColor(kBlack);
  Line(canvas, xEnd + 45, baseY - 45, xEnd + 45, 55);
  // The two guides lie at depths 32 and 16 and run up the side wall and along the floor: 70 + 32 =
  // 102 and 100 - 32 = 68, then 86 and 84. The swap changes only the colours.
  const QColor outer = swapGuideColours ? kTeal : kRed;
  const QColor inner = swapGuideColours ? kRed : kTeal;
  canvas.SetPenColor(outer);
  canvas.Polyline({QPoint(102, 68), QPoint(102, baseY - 32), QPoint(xEnd + 32, baseY - 32)});
  canvas.SetPenColor(inner);
  canvas.Polyline({QPoint(86, 84), QPoint(86, baseY - 16), QPoint(xEnd + 16, baseY - 16)});
  canvas.SetPenColor(kBlack);
  canvas.SetTextAlign(TA_RIGHT | TA_TOP);
  return xEnd;
}

// ---- Day markers -------------------------------------------------------------

int DayMarkerIndex(const TYearBalanceType& record, int month, int day) {
  // Month and day both count from 0. The check keeps the array reads below inside the record.
  if (month < 0 || month > 11 || day < 0 || day > 30) return -1;
  // The order decides when a day has several marks, since only one icon is drawn: a day with
  // Overtraining set and a Mood of 5 gets icon 0.
  if (record.Supercompensation[month][day] != 0) return 2;
  if (record.Overtraining[month][day] != 0) return 0;
  if (record.Mood[month][day] == 5) return 1;
  if (record.EventMarker[month][day] == 1) return 4;
  if (record.EventMarker[month][day] == 2) return 3;
  return -1;
}

void DrawDayMarker(RenderContext& context, GdiCanvas& canvas, const TYearBalanceType& record, int month, int day, int x,
                   int y0) {
  const int index = DayMarkerIndex(record, month, day);
  if (index < 0) return;
  // The icon is painted straight into the picture: the canvas gives it up first.
  canvas.Image();
  DrawProfileIcon(context, x, y0, index);
}

// ---- Series helpers -------------------------------------------------------------

void DrawRibbonSegment(GdiCanvas& canvas, SeriesPoint& previous, int x, int y, int a, int b, const QColor& fill) {
  // The first point of a series serves as its own predecessor, so its segment has no length.
  // Clearing Set starts the ribbon anew, for instance after a gap.
  if (!previous.Set) previous = {true, x, y};
  const int xp = previous.X;
  const int yp = previous.Y;
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetBrushColor(fill);
  // a and b are the depths of the two ribbon edges, shifted like the 3D frame. From (100, 300) to
  // (110, 280) with 16 and 32 the corners are (116, 284), (132, 268), (142, 248) and (126, 264),
  // in an order that keeps the sides from crossing.
  canvas.Polygon({QPoint(xp + a, yp - a), QPoint(xp + b, yp - b), QPoint(x + b, y - b), QPoint(x + a, y - a)});
  canvas.SetBrushStyle(BrushStyle::Clear);
  previous = {true, x, y};
}

void WriteValue(GdiCanvas& canvas, int x, int y, const QString& text, const QColor& colour) {
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetFontColor(colour);
  canvas.TextOut(x, y, text);
}

// ---- Summary, credit line, heading ---------------------------------------------

QString BalanceDurationText(int64_t seconds) {
  // Hours are not broken into days: 90061 seconds give 25:01:01.
  const int64_t h = seconds / 3600;
  const int64_t m = (seconds % 3600) / 60;
  const int64_t s = seconds % 60;
  return TwoDigits(h) + QLatin1Char(':') + TwoDigits(m) + QLatin1Char(':') + TwoDigits(s);
}

void DrawSummaryBox(GdiCanvas& canvas, const int (&dividerX)[2], const char* const (&captions)[3][3],
                    const int (&captionX)[3], int (&rowY)[3]) {
  const int cw = Options.ChartWidth;
  const int ch = Options.ChartHeight;
  canvas.SetFontSize(8);
  canvas.SetFontBold(false);
  canvas.SetPenWidth(1);
  canvas.SetPenStyle(PenStyle::Solid);
  canvas.SetPenColor(kBlack);
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetTextAlign(TA_LEFT | TA_TOP);
  canvas.Rectangle(20, ch - 71, cw - 20, ch - 13);
  Line(canvas, 20, ch - 52, cw - 20, ch - 52);
  Line(canvas, 20, ch - 33, cw - 20, ch - 33);
  for (const int x : dividerX) Line(canvas, x, ch - 71, x, ch - 13);
  // The rows go back to the caller, who writes the values on the same height as the captions, 2
  // pixels below each line.
  rowY[0] = ch - 69;
  rowY[1] = ch - 50;
  rowY[2] = ch - 31;
  canvas.SetFontColor(kNavy);
  // captions is indexed by column first, then by row, so each inner list in the caller reads from
  // top to bottom.
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) canvas.TextOut(captionX[c], rowY[r], QString::fromUtf8(captions[c][r]));
  canvas.SetFontColor(kBlack);
}

void DrawBalanceSummary(GdiCanvas& canvas, const BalanceTotals& t) {
  const char* const captions[3][3] = {{"Einträge:", "Distanz:", "Aufstieg:"},
                                      {"Zeitraum:", "ø-Dist.:", "ø-Aufst.:"},
                                      {"Dauer:", "ø-Tempo:", "ø-Puls:"}};
  int rows[3];
  DrawSummaryBox(canvas, {200, 380}, captions, {30, 210, 390}, rows);
  canvas.TextOut(110, rows[0], IntToStr(t.Count));
  canvas.TextOut(110, rows[1], FormatFloat(QStringLiteral("0.00"), t.DistanceSum) + QStringLiteral(" km"));
  canvas.TextOut(110, rows[2], IntToStr(t.AscentSum) + QStringLiteral(" hm"));
  canvas.TextOut(290, rows[0], BalancePeriodText());
  canvas.TextOut(500, rows[0], BalanceDurationText(t.DurationSeconds) + QStringLiteral(" h"));
  // Without entries the averages stay blank instead of dividing by zero. Pulse and speed have
  // counts of their own and are checked separately.
  if (t.Count != 0) {
    canvas.TextOut(290, rows[1], FormatFloat(QStringLiteral("0.00"), t.DistanceSum / t.Count) + QStringLiteral(" km"));
    canvas.TextOut(290, rows[2], IntToStr(t.AscentSum / t.Count) + QStringLiteral(" hm"));
    if (t.PulseCount > 0) canvas.TextOut(500, rows[2], IntToStr(t.PulseSum / t.PulseCount) + QStringLiteral(" P/min"));
    if (t.SpeedCount > 0)
      canvas.TextOut(500, rows[1],
                     FormatFloat(QStringLiteral("0.00"), t.SpeedSum / t.SpeedCount) + QStringLiteral(" km/h"));
  }
  DrawCreditLine(canvas);
}

void DrawCreditLine(GdiCanvas& canvas) {
  canvas.SetFontName(QStringLiteral("Arial"));
  canvas.SetFontHeight(15);
  canvas.SetFontBold(false);
  canvas.SetFontItalic(false);
  canvas.SetFontColor(kBlack);
  canvas.SetPenColor(kBlack);
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetTextAlign(TA_RIGHT | TA_TOP);
  canvas.TextOut(Options.ChartWidth - 18, Options.ChartHeight - 14, CreditText());
  // Back to the left, as the credit line alone is set from the right edge.
  canvas.SetTextAlign(TA_LEFT | TA_TOP);
}

void DrawBalanceHeading(GdiCanvas& canvas, int x, const QString& text) {
  canvas.SetFontSize(18);
  canvas.SetFontBold(true);
  canvas.SetFontColor(kBlack);
  canvas.SetBrushStyle(BrushStyle::Clear);
  canvas.SetTextAlign(TA_LEFT | TA_TOP);
  canvas.TextOut(x, 2, text);
}

void FillBalanceReportLabels(TBalanceReportLabels& labels, const QString& stem, const BalanceTotals& t) {
  labels.QRLabel20 = QLatin1Char('(') + stem + QLatin1Char(')');
  labels.QRLabel2 = IntToStr(t.Count);
  labels.QRLabel3 = FormatFloat(QStringLiteral("0.00"), t.DistanceSum) + QStringLiteral(" km");
  labels.QRLabel4 = IntToStr(t.AscentSum) + QStringLiteral(" hm");
  labels.QRLabel5 = BalancePeriodText();
  // Without entries both labels keep the text they already have; the same goes for pulse and speed
  // below.
  if (t.Count > 0) {
    labels.QRLabel6 = FormatFloat(QStringLiteral("0.00"), t.DistanceSum / t.Count) + QStringLiteral(" km");
    labels.QRLabel7 = IntToStr(t.AscentSum / t.Count) + QStringLiteral(" hm");
  }
  labels.QRLabel17 = BalanceDurationText(t.DurationSeconds) + QStringLiteral(" h");
  if (t.PulseCount > 0) labels.QRLabel19 = IntToStr(t.PulseSum / t.PulseCount) + QStringLiteral(" P/min");
  if (t.SpeedCount > 0)
    labels.QRLabel18 = FormatFloat(QStringLiteral("0.00"), t.SpeedSum / t.SpeedCount) + QStringLiteral(" km/h");
}

void BeginBalanceChart(GdiCanvas& canvas) {
  canvas.SetFontName(QStringLiteral("Arial"));
  canvas.SetFontHeight(15);
  canvas.SetFontBold(false);
  canvas.SetFontItalic(false);
  canvas.SetFontAngle(0);
  canvas.SetFontColor(kBlack);
  canvas.SetPenMode(PenMode::Copy);
  canvas.SetPenWidth(1);
  canvas.SetPenStyle(PenStyle::Solid);
  canvas.SetPenColor(kBlack);
  canvas.SetBrushStyle(BrushStyle::Solid);
  canvas.SetBrushColor(kWhite);
  canvas.FillRect(0, 0, Options.ChartWidth, Options.ChartHeight);
  // Filling the page needs the solid white brush. It is cleared afterwards so that outlines drawn
  // next do not cover what lies beneath.
  canvas.SetBrushStyle(BrushStyle::Clear);
}

QStringList MissingBalanceYearLines(const QString& yearFileName) {
  const QString year = yearFileName.mid(1, 4);
  const QString kind = yearFileName.startsWith(QLatin1Char('W'), Qt::CaseInsensitive) ? QStringLiteral("Wandern")
                                                                                      : QStringLiteral("Rad");
  bool number = false;
  year.toInt(&number);
  // The length is checked as well because mid gives fewer characters near the end of a name: "W20"
  // yields "20", a number but not a year.
  const QString first = number && year.size() == 4 ? QStringLiteral("Für das Jahr ") + year + QStringLiteral(" (") +
                                                         kind + QStringLiteral(") gibt es keine Jahresbilanz.")
                                                   : QStringLiteral("Es ist keine Jahresbilanz gewählt.");
  return {first, QStringLiteral("Ein Jahr wählen Sie im Menü „Diagramm“ unter „Jahr wählen“"),
          QStringLiteral("oder mit der rechten Maustaste auf die Reiter unter dem Diagramm.")};
}

bool DrawMissingBalanceYear(RenderContext& context, const BalanceChartRequest& request) {
  // False means that nothing was drawn, either because no heading was asked for or because there
  // is no picture to draw on.
  if (!request.WithHeading || !context.Profil || context.Profil->isNull()) return false;
  GdiCanvas canvas(*context.Profil, context.Log);
  BeginBalanceChart(canvas);
  canvas.SetFontHeight(18);
  const QStringList lines = MissingBalanceYearLines(Options.YearBalanceFile);
  // Places the first line a little above the middle, but at least 10 pixels down. At a height of
  // 400 the three lines start at 170, 198 and 226.
  const int top = std::max(10, int(Options.ChartHeight) / 2 - 30);
  for (int i = 0; i < lines.size(); ++i) canvas.TextOut(50, top + i * 28, lines.at(i));
  DrawCreditLine(canvas);
  return true;
}
