// The rubber band over the profile picture: on the profile tab it selects a
// range of the recording (zoom, or the exact range in the section mode) and
// stretches the altitude scale so that the band's top becomes the highest
// point; on the year tabs it selects a range of months.

#include "mainwindow/view/rubber_band.h"

#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/profile_canvas.h"
#include "mainwindow/view/view_commands.h"
#include "mainwindow/view/view_state.h"
#include "model/number_utils.h"
#include "model/options.h"
#include "model/recording.h"
#include "platform/format_settings.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPen>
#include <QPolygon>
#include <QTabBar>

#include <cmath>

namespace {

// Every month takes 31 day slots, so a full year is 372 wide and a day index leads to its month by
// plain division.
constexpr int kDaysPerMonth = 31;

// Drawing and erasing must use this same pen, or the second XOR would not restore the pixels of
// the first.
QPen BandPen() { return QPen(QColor(0, 0, 128), 1, Qt::DotLine); }

// Draws or erases (the same call) the band's rectangle; answers the area.
QRect XorBand(TFormTrailvex& form, const QPoint& a, const QPoint& b) {
  // The first corner is repeated at the end to close the outline.
  const QPolygon outline({a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y()), a});
  return XorPolyline(form.ProfilImage(), BandPen(), outline);
}

// Moves the band's free corner to (x, y), repainting only what changed.
void MoveBand(TFormTrailvex& form, int x, int y) {
  // The old outline must go before DragPoint changes, since it can only be erased from the exact
  // corners it was drawn with. The union of both areas is then repainted once.
  QRect changed = XorBand(form, form.AnchorPoint, form.DragPoint);
  form.DragPoint = QPoint(x, y);
  changed |= XorBand(form, form.AnchorPoint, form.DragPoint);
  form.Profil->RefreshRect(changed);
}

// Valid only while a band is visible and DragPoint is still its drawn corner; without one this
// call would draw a band.
void EraseBand(TFormTrailvex& form) { form.Profil->RefreshRect(XorBand(form, form.AnchorPoint, form.DragPoint)); }

bool OnYearTab(const TFormTrailvex& form) { return form.TabSet1->currentIndex() > 0; }

// The 3D year chart is drawn with wider margins on the year and the day tab.
bool YearChartIn3D(const TFormTrailvex& form) {
  const int tab = form.TabSet1->currentIndex();
  return (tab == 1 || tab == 3) && form.IsCommandChecked(QStringLiteral("DDiagramm1"));
}

// The axis length in the unit of the selection: seconds or km.
double WholeOfAxis(const TFormTrailvex& form) {
  return Options.TimeAxis ? double(Options.TotalSeconds) : form.distcalc();
}

double PositionUnder(int x) { return PixelToPosition(x, ViewMapping::FromOptions(Options)); }

// The range is worked out anew from the anchor each time, so rounding does not add up over the
// moves of a drag.
void UpdateSelection(TFormTrailvex& form, int x) {
  const BandRange range = BandRangeOf(form.AnchorPosition, PositionUnder(x), Options.TimeAxis,
                                      form.IsCommandChecked(QStringLiteral("Seziermode")), WholeOfAxis(form));
  form.SelectionStart = range.Start;
  form.SelectionEnd = range.End;
  form.SetPanelText(9, BandRangeText(range, Options.TimeAxis));
}

void StartYearBand(TFormTrailvex& form, int x, int y) {
  const int day = YearChartDay(x, 49, 100, Options.ChartWidth, Options.YearChartWidth);
  // A press outside the days leaves SelectionActive false, so the following moves and the release
  // do nothing.
  if (day <= 0 || day > Options.YearChartWidth) return;
  const int month = YearChartMonth(day, Options.YearChartFirstMonth);
  if (month < 0 || month > 12) return;
  // On the year tabs the anchor is a 0-based month index, not km or seconds.
  form.AnchorPosition = month;
  form.AnchorPoint = form.DragPoint = QPoint(x, y);
  form.SelectionActive = true;
  form.SelectionTop = y;
  form.Profil->RefreshRect(XorBand(form, form.AnchorPoint, form.DragPoint));
}

void ApplyYearBand(TFormTrailvex& form, int x) {
  // The band is ended and erased before the checks, so a release outside the days just removes it
  // and keeps the months shown.
  form.SelectionActive = false;
  EraseBand(form);
  const bool wide = YearChartIn3D(form);
  const int day = YearChartDay(x, wide ? 69 : 49, wide ? 180 : 100, Options.ChartWidth, Options.YearChartWidth);
  if (day <= 0 || day > Options.YearChartWidth) return;
  const int month = YearChartMonth(day, Options.YearChartFirstMonth);
  int first = 0, end = 0;
  // Turns the 0-based months into a 1-based first month and an end one past the last. From 2 to 4,
  // dragged either way, gives 3 and 6: March to May. A drag within month 2 gives 3 and 4.
  if (month > form.AnchorPosition) {
    first = int(Round(form.AnchorPosition + 1));
    end = month + 2;
  } else {
    first = month + 1;
    end = int(Round(form.AnchorPosition + 2));
  }
  // The charts hold the months 1..12 (end is one past the last).
  first = qBound(1, first, 12);
  // At least one month remains, so the chart width below is never less than 31.
  end = qBound(first + 1, end, 13);
  Options.YearChartFirstMonth = static_cast<quint8>(first);
  Options.YearChartEndMonth = static_cast<quint8>(end);
  Options.YearChartWidth = (end - first) * kDaysPerMonth;
  form.IniGraphNow();
}

}  // namespace

// ---- Pure rules ------------------------------------------------------------------------

BandRange BandRangeOf(double anchor, double position, bool timeAxis, bool sectionMode, double whole) {
  BandRange range;
  range.Start = qMin(anchor, position);
  range.End = qMax(anchor, position);
  if (timeAxis) {
    range.Start = double(Round(range.Start));
    range.End = double(Round(range.End));
  } else if (!sectionMode) {
    // Only the start is rounded: a drag between 12.3 and 18.64 km gives 12 to 18.64. On a short
    // drag the start can pass the end, as 12.6 to 12.8 gives 13 to 12.8; ApplyRubberBand then
    // stops at its length check.
    range.Start = double(Round(range.Start));
  }
  if (range.Start < 0) range.Start = 0;
  if (range.End > whole) range.End = whole;
  return range;
}

QString BandRangeText(const BandRange& range, bool timeAxis) {
  if (timeAxis) {
    // Each value is rounded on its own, so the length can differ from the difference shown: 80 to
    // 160 seconds reads "1 min / 3 min / 1 min".
    auto minutes = [](double seconds) { return FormatFloat(QStringLiteral("0"), seconds / 60); };
    return minutes(range.Start) + QStringLiteral(" min / ") + minutes(range.End) + QStringLiteral(" min / ") +
           minutes(range.End - range.Start) + QStringLiteral(" min");
  }
  auto km = [](double value) { return FormatFloat(QStringLiteral("0.00"), value); };
  return km(range.Start) + QStringLiteral(" km / ") + km(range.End) + QStringLiteral(" km / ") +
         km(range.End - range.Start) + QStringLiteral(" km");
}

// Pixels per metre. With height 400, margin 30, top row 50, highest 800 and floor 200 it is (400 -
// 30 - 20 - 50) / 600 = 0.5.
double BandAltitudeScale(double current, int chartHeight, int bottomMargin, int topRow, int highest, int floor) {
  const double span = double(highest) - floor;
  if (!(span > 0)) return current;
  return LimitedAltitudeScale((double(chartHeight) - bottomMargin - 20 - topRow) / span);
}

int YearChartDay(int x, int leftMargin, int totalMargin, int chartWidth, int yearChartWidth) {
  if (yearChartWidth <= 0) return 0;
  // A chart 472 wide with margins of 100 and 372 days has one pixel per day; with a left margin of
  // 49, column 149 is day 100.
  const double pixelsPerDay = double(chartWidth - totalMargin) / yearChartWidth;
  if (!(pixelsPerDay > 0)) return 0;
  const double day = (x - leftMargin) / pixelsPerDay;
  // Keeps the conversion to int in range; callers take 0 as outside the chart.
  if (!std::isfinite(day) || std::fabs(day) > 1e6) return 0;
  return int(Round(day));
}

int YearChartMonth(int day, int firstMonth) {
  int month = day / kDaysPerMonth;
  // Day indexes start at 1, so day 31 still belongs to the first month and day 32 opens the
  // second.
  if (day % kDaysPerMonth == 0) --month;
  return month + firstMonth - 1;
}

// ---- The band --------------------------------------------------------------------------

void StartRubberBand(TFormTrailvex& form, int x, int y) {
  if (form.SelectionActive) return;
  if (OnYearTab(form)) {
    StartYearBand(form, x, y);
    return;
  }
  form.SelectionActive = true;
  form.SelectionTop = y;
  form.AnchorPosition = PositionUnder(x);
  // Both corners start at the press point and the band is drawn at once, because the first
  // MoveBand erases before it draws.
  form.AnchorPoint = form.DragPoint = QPoint(x, y);
  UpdateSelection(form, x);
  form.Profil->RefreshRect(XorBand(form, form.AnchorPoint, form.DragPoint));
}

void DrawRubberBand(TFormTrailvex& form, int x, int y) {
  if (!form.SelectionActive) return;
  MoveBand(form, x, y);
  // On the year tabs only the rectangle follows the mouse; the months are worked out at the
  // release.
  if (!OnYearTab(form)) {
    UpdateSelection(form, x);
    // Paints the band while the mouse keeps moving; input waits for its turn.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

void ApplyRubberBand(TFormTrailvex& form, int x, int y) {
  if (!form.SelectionActive) return;
  if (OnYearTab(form)) {
    ApplyYearBand(form, x);
    return;
  }
  Options.CrosshairX = -1;
  Options.CrosshairY = -1;
  form.SelectionActive = false;
  Options.Zoomed = false;
  // Erased from the last drawn corner, while the range below uses the release point, which may lie
  // elsewhere.
  EraseBand(form);
  UpdateSelection(form, x);

  double start = form.SelectionStart;
  double end = form.SelectionEnd;
  if (!Options.TimeAxis) {
    // Without a recording this is 0, which leaves an empty range and ends at the length check
    // below.
    const double lastKm = Recording && LastSample >= 0 ? Recording->Distance[qMin<int>(LastSample, MaxSamples)] : 0;
    if (end > lastKm) end = lastKm;
    if (start < 0) start = 0;
    // An end within 0.1 km of the full distance counts as the whole: 0 to 49.95 of 50 km is no
    // zoom.
    Options.Zoomed = form.distcalc() - end > 0.1 || start != 0;
  } else {
    Options.Zoomed = Options.TotalSeconds - end > 0.1 || start != 0;
  }
  form.SelectionStart = start;
  form.SelectionEnd = end;
  // A plain click ends here with view and scale unchanged: at 12.3 km it gives 12 to 12.3, whose
  // length rounds to 0.
  if (Round(end - start) <= 0) return;

  // With pages active the view's bounds stay; the band still sets the altitude scale below.
  if (!Options.PagesActive) {
    if (!Options.TimeAxis) {
      SetDistanceAxisStep(static_cast<int32_t>(Round(end - start)));
      Options.ViewStart = start;
      Options.ViewEnd = end;
    } else {
      Options.TimeViewStart = static_cast<qint32>(Round(start));
      Options.TimeViewEnd = static_cast<qint32>(Round(end));
    }
  }
  if (Options.Zoomed)
    form.Calcdatas();
  else
    form.ShowProfileStatistics();

  // The band may have been dragged up or down, and the smaller row is its top.
  form.SelectionTop = qMin(form.SelectionTop, y);
  const int highest = Options.Zoomed || Options.PagesActive ? Options.MaxAltitudeInView
                                                            : (RecordingInfo ? RecordingInfo->MaxAltitude : 0);
  Options.AltitudeScale = BandAltitudeScale(Options.AltitudeScale, Options.ChartHeight, Options.BottomMargin,
                                            form.SelectionTop, highest, Options.AltitudeAxisFloor);
  // The field shows percent: a scale of 0.5 reads 50.
  form.Edit1->setText(FormatFloat(QStringLiteral("0"), Options.AltitudeScale * 100));

  if (!Options.TimeAxis) {
    Options.CompareOffset = Options.ViewStart + Options.CompareShift;
  } else {
    // Must come before the next line, which overwrites the offset that a zero shift takes over.
    if (Options.CompareShift == 0) Options.CompareShift = Options.CompareOffset;
    Options.CompareOffset = Options.TimeViewStart + Options.CompareShift;
  }
  form.IniGraphNow();
}
