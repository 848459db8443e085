// The wiring of the tour database's rooms: the window's pages, which live in
// the rooms above its frame, the links between two pages, and the progress
// window of the picture scan. Only this room knows every page.

#include "tourdb/browser/log_view_page.h"
#include "tourdb/browser/tour_browser_page.h"
#include "tourdb/exchange/import_export_page.h"
#include "tourdb/frame/progress_window.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/pictures/map_page.h"
#include "tourdb/pictures/picture_pdf.h"
#include "tourdb/window/totals_page.h"
#include "tourdb/window/tour_entry_page.h"

#include <QPointer>

// ---- The window's pages --------------------------------------------------------------

QWidget* TFormTourenDaten::CreateTourendatenPage() {
  if (HasPageFactory(TourDbPage::Tourendaten)) return PlaceholderPage(TourDbPage::Tourendaten);
  return CreateTourEntryPage(*this);
}

QWidget* TFormTourenDaten::CreateKartePage() {
  if (HasPageFactory(TourDbPage::Karte)) return PlaceholderPage(TourDbPage::Karte);
  QWidget* page = CreateMapPage(*this);
  // The entry page (made before) links a tour's map picture file through the
  // map page.
  auto* map = dynamic_cast<TMapPage*>(page);
  if (auto* entry = dynamic_cast<TTourEntryPage*>(Page(TourDbPage::Tourendaten)); entry && map) {
    QPointer<TMapPage> self(map);
    entry->LinkMapPictureFile = [self] {
      if (self) self->LinkMapPictureFile();
    };
  }
  return page;
}

QWidget* TFormTourenDaten::CreateTotalDatenPage() {
  if (HasPageFactory(TourDbPage::TotalDaten)) return PlaceholderPage(TourDbPage::TotalDaten);
  return new TTotalsPage(*this);
}

QWidget* TFormTourenDaten::CreateTBrowserPage() {
  if (HasPageFactory(TourDbPage::TBrowser)) return PlaceholderPage(TourDbPage::TBrowser);
  return MakeTourBrowserPage(*this);
}

QWidget* TFormTourenDaten::CreateLogviewPage() {
  if (HasPageFactory(TourDbPage::Logview)) return PlaceholderPage(TourDbPage::Logview);
  return new TLogViewPage(*this);
}

QWidget* TFormTourenDaten::CreateJahresbilPage() { return PlaceholderPage(TourDbPage::Jahresbil); }

QWidget* TFormTourenDaten::CreateIMEXPage() {
  if (HasPageFactory(TourDbPage::IMEX)) return PlaceholderPage(TourDbPage::IMEX);
  return CreateImportExportPage(*this);
}

// ---- The progress window of the picture scan ------------------------------------------

void InstallProgressWindow() {
  SetPicturePdfProgressMaker([](QWidget* owner) -> std::unique_ptr<ScanProgressWindow> {
    // No parent: the run owns the window, which must not die with the owner.
    auto window = std::make_unique<TFormBProgress>();
    window->ProgressOwner = owner;
    return window;
  });
}
