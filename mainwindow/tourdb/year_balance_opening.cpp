#include "mainwindow/tourdb/year_balance_opening.h"

#include "mainwindow/frame/save_question.h"
#include "model/sounds.h"
#include "tourdb/balance/day_values_window.h"
#include "tourdb/balance/year_page.h"
#include "tourdb/balance/year_planner.h"
#include "tourdb/browser/log_view_page.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/reports/year_report.h"
#include "ui/print/window_picture_print.h"

#include <QPointer>
#include <QTableWidget>

QWidget* MakeYearBalancePage(TFormTourenDaten& window) {
  auto* page = new TYearPage;
  // A tour is loaded from the planner only after the main window's save question.
  page->Hooks.SaveQuestion = [] { return ChangeAbfrage(); };
  // The day commands open the day values window; "Jahresbilanz" previews the year report.
  ConnectDayValuesWindow(*page);
  InstallYearReport(*page);
  page->Hooks.ShowMonthChart = [](int) {
    if (TourDatabaseHooks().ShowMonthChart) TourDatabaseHooks().ShowMonthChart();
  };

  QPointer<TYearPage> year = page;
  QPointer<TFormTourenDaten> frame = &window;
  // A tour loaded from the planner becomes the browsed one: its row in the
  // log grid, and the browser position behind its running number.
  page->Hooks.SelectLogRow = [frame](const QString& profileName) {
    if (!frame) return;
    frame->State.KeepBrowserPosition = true;
    auto* log = dynamic_cast<TLogViewPage*>(frame->Page(TourDbPage::Logview));
    if (!log) return;
    log->SelectLogRowByFile(profileName);
    const QTableWidget& grid = *log->Loggrid;
    const int row = grid.currentRow();
    const auto cell = [&grid, row](int column) {
      const QTableWidgetItem* item = grid.item(row, column);
      return item ? item->text() : QString();
    };
    if (row >= 0 && cell(LogFile) == profileName) frame->State.BrowserPosition = cell(LogRunning).toInt() + 1;
  };
  QObject::connect(page, &TYearPage::closeWindowRequested, &window, [frame](int result) {
    if (frame) frame->done(result);
  });
  window.Links.YearKey = [year, frame](TourDbKeyAction action) {
    if (!year) return;
    switch (action) {
      case TourDbKeyAction::PrintScaled:
        if (frame) PrintWindowPicture(*frame, true);
        break;
      case TourDbKeyAction::PrintProportional:
        if (frame) PrintWindowPicture(*frame, false);
        break;
      case TourDbKeyAction::PrintPlanner:
        year->Print();
        break;
      case TourDbKeyAction::YearUp:
      case TourDbKeyAction::YearDown:
        // The window's key handling plays the slide sound of the step.
        year->StepYear(action == TourDbKeyAction::YearUp);
        break;
      case TourDbKeyAction::YearDoubleClick:
        year->CurrentYear();
        break;
      case TourDbKeyAction::None:
        break;
    }
  };
  // The wheel turned up shows the year before, down the year after.
  window.Links.YearWheel = [year](bool up) {
    if (year) year->StepYear(!up);
  };
  window.Links.YearHintClose = [year] {
    if (year && year->YearPlanner1) year->YearPlanner1->CloseHint();
  };
  return page;
}

void RegisterYearBalanceWindows() {
  TFormTourenDaten::SetPageFactory(TourDbPage::Jahresbil,
                                   [](TFormTourenDaten& window) { return MakeYearBalancePage(window); });
}
