#pragma once
// The commands of the year, month and day charts (tabs 1 to 3 below the
// profile): the tab bar TabSet1, its context menu PopupMenu3 and the main
// menu "Diagra&mm". The check marks of the PopupMenu3 items are the state
// the charts read; the main menu's twins mirror them when it opens.
//
// The year lists ("Jahr wählen", "Vergleichsjahr wählen") carry the year
// stem of each item (B2009) as the item's data; the chart kind (bike or
// hiking) is read from there, never from the caption.

#include <QList>
#include <QPair>
#include <QPoint>
#include <QString>
#include <Qt>

class QAction;
class TFormTrailvex;

// ---- Pure rules ----------------------------------------------------------------------

// Visibility of the items and separators, applied in order (later entries
// win): the context menu (tabsetting) and the main menu (Diagramme1Click)
// for a selected tab. Any tab other than 0..3 gets only the common first
// entries.
using MenuVisibility = QList<QPair<QString, bool>>;
MenuVisibility PopupMenu3Visibility(int tab);
MenuVisibility DiagrammMenuVisibility(int tab);

// The pairs of context-menu item and main-menu twin.
const QList<QPair<QString, QString>>& YearChartTwins();

// The items of a value-series group: 1 the year chart's five series, 3 the
// day chart's five, 2 both; empty for any other group.
QStringList YearChartSeriesGroup(int group);

// The day slot under pixel column x of the chart picture on the given tab:
// month counted from 0 (already offset by YearChartFirstMonth), day 1..31.
// Margins 49/100, or 69/180 for the 3D charts outside tab 2. False (month
// and day untouched) outside the period.
bool YearChartPosToDayOnTab(int x, int tab, int& month, int& day);

// The name a year step gives: letter ("B", or "W" for hiking) + year +
// ".dat". The year is currentYear with thisYear, else characters 2..5 of
// name (currentYear when they are no number) stepped by direction (0 next,
// 1 previous, other: kept) when stepName is set.
QString SteppedYearFileName(const QString& name, int direction, bool thisYear, bool hiking, int currentYear,
                            bool stepName = true);

// ---- Commands and routines of the main window ---------------------------------------

void BindYearChartCommands(TFormTrailvex& form);
// What other parts of the window reach through their settable hooks: the
// chart period dialog of the curve-scaling commands on a chart tab, the day
// under the mouse, and "this year" of the keypad and the gestures. The
// program installs them for its window.
void InstallYearChartServices(TFormTrailvex& form);
// The chart switches that are settings: the checks of the 3D items, of
// "Absolutverteilung" and "Vergleichsmodus" from Options (at start, after the
// settings were read).
void ApplyYearChartSettings(TFormTrailvex& form);

void TabSet1Click(TFormTrailvex& form);
// A press on the tab bar: the right button opens PopupMenu3 at globalPosition.
void TabSet1MouseDown(TFormTrailvex& form, Qt::MouseButton button, const QPoint& globalPosition);
void tabsetting(TFormTrailvex& form);
void Diagramme1Click(TFormTrailvex& form);
void SetYearChartItems(TFormTrailvex& form, bool value, int group);
// MenuKind 0: the main menu's lists, 1: those of PopupMenu3.
void ListYearFiles(TFormTrailvex& form, int menuKind);
// Which 1: the shown year, 0: the comparison year (tab 2 only). Direction 0
// next, 1 previous, other kept; thisYear takes the current calendar year.
// Only an existing file is taken.
void StepYearData(TFormTrailvex& form, int direction, int which, bool thisYear);

void SeriesToggle(TFormTrailvex& form, QAction* sender, const QString& item, Qt::KeyboardModifiers modifiers);
void JahrwaehlenClick(TFormTrailvex& form, QAction* sender);
void Vergleich1Click(TFormTrailvex& form, QAction* sender);
void D1Click(TFormTrailvex& form, QAction* sender);
void Alle1Click(TFormTrailvex& form, QAction* sender);
void Werteeinblenden1Click(TFormTrailvex& form, QAction* sender);
void Jahresplaneranspringen1Click(TFormTrailvex& form);
