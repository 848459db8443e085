#pragma once
// The year balance page in the tour database window: the window's page
// "Jahresbil" is made from the year page unit, with the window's keys, wheel
// and hint closing handed to it and its loads asked through the main
// window's save question. The rows "Jahresbilanz" open the window on it
// through the opener table.

class QWidget;
class TFormTourenDaten;

// The page for a window (its links to the page are set).
QWidget* MakeYearBalancePage(TFormTourenDaten& window);

// Makes every tour database window made afterwards carry the year page.
void RegisterYearBalanceWindows();
