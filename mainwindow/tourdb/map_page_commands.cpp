#include "mainwindow/tourdb/map_page_commands.h"

#include "mainwindow/export/send_data.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/print/printing.h"
#include "mainwindow/view/view_commands.h"
#include "model/options.h"
#include "tourdb/frame/outside_programs.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/pictures/map_page.h"
#include "tourdb/pictures/map_page_pdf.h"
#include "tourdb/pictures/thumbnail_overview.h"

#include <QPointer>
#include <QTabBar>

void BindMapPageCommands(TFormTrailvex& form) {
  QPointer<TFormTrailvex> window(&form);
  OutsideProgramHooks& outside = OutsidePrograms();
  // A tour laid over from outside or from the thumbnails is drawn afresh.
  const auto afterOverlay = [window] {
    if (!window) return;
    window->UpdateAxisControls();
    Unzoom(*window);
  };
  outside.AfterOverlay = afterOverlay;
  ThumbnailHooks().AfterOverlay = afterOverlay;
  outside.AfterChain = [window] {
    if (window) Unzoom(*window);
  };
  const auto chartTab = [window] { return window && window->TabSet1 ? window->TabSet1->currentIndex() : 0; };
  outside.ChartTabIndex = chartTab;
  MapPage().ChartTabIndex = chartTab;
  MapPage().RaiseWindows = [window] {
    if (window) window->raise();
    if (TFormTourenDaten* database = TFormTourenDaten::Current()) database->raise();
  };
  // The map page prints in the tour-database layout: its title and map above
  // the chart. The layout and its source hold only while this print runs.
  MapPage().PrintMapPage = [window](const QString& title, const QImage& map) {
    if (!window) return false;
    SetTourDatabasePageSource([title, map] { return TourDatabasePage{title, map}; });
    Options.PrintingActive = true;
    struct Reset {
      ~Reset() {
        Options.PrintingActive = false;
        SetTourDatabasePageSource({});
      }
    } reset;
    return PrintProfilePage(*window, PrintPageMode::Normal);
  };
  MapPagePdfHooks().SendFile = [](const QString& file) { SendData(file, 0); };
}
