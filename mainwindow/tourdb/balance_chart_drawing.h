#pragma once
// The balance charts of the main window's chart tabs 1 to 3 (year, month,
// day details) drawn on its picture Profil. The window does not own the
// current user nor the year report form; both come through settable
// sources that the owners install.

#include <QString>
#include <functional>

struct TBalanceReportLabels;

// The current user's name for the chart headings; unset: "Master".
void SetBalanceChartUserSource(std::function<QString()> source);
QString BalanceChartUserName();

// The labels of the year report form that a drawing for the report (without
// heading) fills; unset or null: the figures go nowhere.
void SetBalanceReportLabelsTarget(std::function<TBalanceReportLabels*()> target);
TBalanceReportLabels* BalanceReportLabelsTarget();
