/*
 * Draws the year, month and day balance charts into the main window's render context. Each method
 * fills the context, installs it for its own scope, builds a request from the checked menu
 * commands and shows the picture only if the drawing function returns true. User name and report
 * labels come from callbacks set elsewhere.
 */
#include "mainwindow/tourdb/balance_chart_drawing.h"

#include "mainwindow/frame/form_trailvex.h"
#include "tourdb/balance/day_details_chart.h"
#include "tourdb/balance/month_balance_chart.h"
#include "tourdb/balance/year_balance_chart.h"

namespace {

// A function-local static is built on first use, so a setter can run at any time during start-up.
std::function<QString()>& UserSource() {
  static std::function<QString()> source;
  return source;
}

std::function<TBalanceReportLabels*()>& ReportTarget() {
  static std::function<TBalanceReportLabels*()> target;
  return target;
}

// The menu check marks are read anew for each drawing, so the switches follow the menu without a
// copy of their own.
BalanceChartRequest RequestOf(const TFormTrailvex& form, bool withHeading) {
  auto checked = [&form](const char* name) { return form.IsCommandChecked(QString::fromLatin1(name)); };
  BalanceChartRequest request;
  BalanceChartSwitches& sw = request.Switches;
  sw.AvgHeartRate = checked("AVP1");
  sw.AvgSpeed = checked("AVT1");
  sw.Distance = checked("Kilometer1");
  sw.Ascent = checked("hm1");
  sw.Duration = checked("Zeit1");
  sw.Weight = checked("Gewicht1");
  sw.RestingHeartRate = checked("Ruhepuls1");
  sw.Temperature = checked("Temperatur1");
  sw.Weather = checked("Wetter1");
  sw.Mood = checked("Stimmung1");
  sw.SpeedBars = checked("AV1");
  sw.DayMarkers = checked("OvertrainedMarker1");
  sw.ShowValues = checked("Werteeinblenden1");
  request.UserName = BalanceChartUserName();
  request.WithHeading = withHeading;
  // Report labels are requested only for a chart without heading; the target may be null.
  if (!withHeading) request.Report = BalanceReportLabelsTarget();
  return request;
}

}  // namespace

void SetBalanceChartUserSource(std::function<QString()> source) { UserSource() = std::move(source); }

QString BalanceChartUserName() {
  // Calling an empty std::function would throw, hence the test. A missing source and an empty name
  // both end as "Master".
  const QString name = UserSource() ? UserSource()() : QString();
  return name.isEmpty() ? QStringLiteral("Master") : name;
}

void SetBalanceReportLabelsTarget(std::function<TBalanceReportLabels*()> target) { ReportTarget() = std::move(target); }

TBalanceReportLabels* BalanceReportLabelsTarget() { return ReportTarget() ? ReportTarget()() : nullptr; }

// The context is filled before it is installed, and it stays installed until ShowProfilPicture has
// returned.
void TFormTrailvex::DrawYearBalance(bool withHeading) {
  FillRenderContext(context_);
  ScopedRenderContext installed(context_);
  if (DrawYearBalanceChart(context_, RequestOf(*this, withHeading))) ShowProfilPicture();
}

void TFormTrailvex::DrawMonthBalance(bool withHeading) {
  FillRenderContext(context_);
  ScopedRenderContext installed(context_);
  if (DrawMonthBalanceChart(context_, RequestOf(*this, withHeading))) ShowProfilPicture();
}

void TFormTrailvex::DrawDayDetails(bool withHeading) {
  FillRenderContext(context_);
  ScopedRenderContext installed(context_);
  if (DrawDayDetailsChart(context_, RequestOf(*this, withHeading))) ShowProfilPicture();
}
