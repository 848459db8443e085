#pragma once
// Pages, zoom, the section mode and the axis switch of the profile view: the
// routines behind the page buttons of SpeedBar1, the page counter Speedbar2
// and its page list, shared with the rubber band and the wheel.

#include <QtCore/qnamespace.h>

#include <functional>

class QAction;
class TFormTrailvex;

// ---- Pure page ranges ------------------------------------------------------------

struct ViewRange {
  double Start = 0;
  double End = 0;
};

// Page k (1-based) of n even pages over distanceKm: whole kilometres, the
// last page ending exactly at the recording's end.
ViewRange EvenDistancePage(int page, int pages, double distanceKm);
// The same over seconds, rounded to whole seconds.
ViewRange EvenTimePage(int page, int pages, double totalSeconds);

// ---- The page routines -------------------------------------------------------------

// The range of CurrentPage by the page division in force (fixed axis,
// boundaries from the split comments, or even pages).
void ApplyPageRange(TFormTrailvex& form, int page);
// Page k of the fixed kilometre axis.
void FixedAxisPageRange(TFormTrailvex& form, int page);
// Shows CurrentPage: buttons, counter, range, statistics, redraw.
void ShowPage(TFormTrailvex& form);

void MorePages(TFormTrailvex& form);     // "Seitenanzahl erhöhen" (Shift: by the split comments)
void FewerPages(TFormTrailvex& form);    // "Seitenanzahl verringern"
void NextPage(TFormTrailvex& form);      // "Vorblättern"
void PreviousPage(TFormTrailvex& form);  // "Zurückblättern"
void FirstPage(TFormTrailvex& form);     // "Seitenanfang"
void LastPage(TFormTrailvex& form);      // "Seitenende"
// An item Seite1..Seite20 of the page list.
void ShowListedPage(TFormTrailvex& form, const QAction* item);
// Shows the items of the existing pages in the page list.
void FillPageList(TFormTrailvex& form);

// "Kilometerachse fixieren": asks for the length and fixes the axis.
void FixKmAxis(TFormTrailvex& form);
void ApplyFixedAxis(TFormTrailvex& form, int km);

// "Profilsektion": the section mode on or off. A checkable sender has
// toggled itself already.
void ToggleSectionMode(TFormTrailvex& form, const QAction* sender);
// "Zeit-/Wegeachse umschalten".
void SwitchAxis(TFormTrailvex& form);
void SwitchToTimeAxis(TFormTrailvex& form);

// The page counter "1/1" and its marks.
void ShowPageCounter(TFormTrailvex& form);
void MarkPageCounter(TFormTrailvex& form, bool fromSplitComments);
// The hints of the axis and section buttons for the state in force.
void UpdateViewHints(TFormTrailvex& form);

// ---- Hooks --------------------------------------------------------------------------

// The fixed-axis dialog: answers its modal result (1 OK, 2 cancel, 3 leave the
// fixed mode) and the length, preset with the proposal. Tests install one;
// an empty function restores the dialog.
using FixedAxisDialogFn = std::function<int(int& axisKm)>;
void SetFixedAxisDialog(FixedAxisDialogFn dialog);
// The keys held when a command starts; an empty function restores the
// application's.
void SetPagingModifiers(std::function<Qt::KeyboardModifiers()> modifiers);
Qt::KeyboardModifiers PagingModifiers();
