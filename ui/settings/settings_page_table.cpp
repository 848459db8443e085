/*
 * Holds the settings dialog's pages as a fixed list of rows and looks up list positions and help
 * numbers. A row joins a list entry, a tab identifier, a caption, a number and a maker function,
 * so building the table creates no page; that happens when a caller invokes a row's maker with the
 * dialog. A row's position and its number are different things: the rows follow the displayed
 * grouping, while the numbers 0 to 19 are spread over them out of order.
 */
#include "ui/settings/settings_page.h"

#include "ui/settings/admin_page.h"
#include "ui/settings/colours_page.h"
#include "ui/settings/device_page.h"
#include "ui/settings/export_pages.h"
#include "ui/settings/form_pages_dlg.h"
#include "ui/settings/gps_apps_page.h"
#include "ui/settings/gps_page.h"
#include "ui/settings/import_pages.h"
#include "ui/settings/layout_page.h"
#include "ui/settings/legend_page.h"
#include "ui/settings/scaling_page.h"
#include "ui/settings/zones_page.h"
// The general pages.
#include "ui/settings/animation_page.h"
#include "ui/settings/folders_page.h"
#include "ui/settings/internet_page.h"
#include "ui/settings/operation_pages.h"
#include "ui/settings/print_page.h"

// The page starts without a Qt parent, so nothing deletes it until it is given one. Dialog refers
// to the dialog passed in, which has to outlive any use the page makes of it.
SettingsPage::SettingsPage(TFormPagesDlg& dialog) : QWidget(nullptr), Dialog(dialog) {}

namespace {

// Page has to derive from SettingsPage and take the dialog in its constructor. The maker returns a
// bare pointer from new, so whoever calls it has to see to the page's ownership.
template <class Page>
SettingsPageMaker MakerOf() {
  return [](TFormPagesDlg& dialog) -> SettingsPage* { return new Page(dialog); };
}

}  // namespace

// The rows are built on the first call and live until the program ends, so the returned reference
// stays valid. Leading spaces in a list entry indent it below its group. Moving a row changes the
// index SettingsListIndexOfCaption finds for it, but not its number.
const std::vector<SettingsPageRow>& SettingsPageTable() {
  static const std::vector<SettingsPageRow> table = {
      {QStringLiteral("Layout"), QStringLiteral("tabGrafik"), QStringLiteral("Layout"), 0, MakerOf<LayoutPage>()},
      {QStringLiteral("   Farben/Schriften"), QStringLiteral("tabFarben"), QStringLiteral("Farben/Schriften"), 1,
       MakerOf<ColoursPage>()},
      {QStringLiteral("   Legende"), QStringLiteral("tabLegend"), QStringLiteral("Legende"), 2, MakerOf<LegendPage>()},
      {QStringLiteral("   HF-Zonen"), QStringLiteral("tabHFZones"), QStringLiteral("HF-Zonen"), 7,
       MakerOf<ZonesPage>()},
      {QStringLiteral("   Skalierung"), QStringLiteral("tabSkalierung"), QStringLiteral("Skalierung"), 11,
       MakerOf<ScalingPage>()},
      {QStringLiteral("Operation"), QStringLiteral("tabOper"), QStringLiteral("Operation"), 13,
       MakerOf<OperationPage>()},
      {QStringLiteral("   Verzeichnisse"), QStringLiteral("tabAllgemein"), QStringLiteral("Verzeichnisse"), 3,
       MakerOf<FoldersPage>()},
      {QStringLiteral("   Druckparameter"), QStringLiteral("tabDruckOption"), QStringLiteral("Druckparameter"), 8,
       MakerOf<PrintPage>()},
      {QStringLiteral("   Internet"), QStringLiteral("tabInternet"), QStringLiteral("Internet"), 4,
       MakerOf<InternetPage>()},
      {QStringLiteral("   Animation"), QStringLiteral("tabAnimat"), QStringLiteral("Animation"), 5,
       MakerOf<AnimationPage>()},
      {QStringLiteral("   Userverwaltung"), QStringLiteral("tabUserv"), QStringLiteral("Userverwaltung"), 9,
       MakerOf<UserAdminPage>()},
      {QString::fromUtf8("Datenübernahme"), QStringLiteral("tabDatenUB"), QString::fromUtf8("Datenübernahme"), 6,
       MakerOf<DataImportPage>()},
      {QString::fromUtf8("   Geräte"), QStringLiteral("tabDevice"), QString::fromUtf8("Geräte"), 16,
       MakerOf<DevicePage>()},
      {QStringLiteral("   GPS"), QStringLiteral("tabGPS"), QStringLiteral("GPS"), 10, MakerOf<GpsPage>()},
      {QStringLiteral("   Konvertierungen"), QStringLiteral("tabKonvert"), QStringLiteral("Konvertierungsoptionen"), 14,
       MakerOf<ConversionsPage>()},
      {QString::fromUtf8("Datenübergabe"), QStringLiteral("tabDatenUEB"), QString::fromUtf8("Datenübergabe"), 18,
       MakerOf<DataExportPage>()},
      {QStringLiteral("  Google Earth "), QStringLiteral("tabGoogle"), QStringLiteral("Google Earth"), 19,
       MakerOf<GoogleEarthPage>()},
      {QStringLiteral("  externe GPS-Anw."), QStringLiteral("tabGPSApp"), QStringLiteral("externe GPS-Anwendungen"), 17,
       MakerOf<GpsAppsPage>()},
      {QStringLiteral("Diverses"), QStringLiteral("tabDivers"), QStringLiteral("Diverses"), 12, MakerOf<MiscPage>()},
      {QStringLiteral("  Administration"), QStringLiteral("tabAdmin"), QStringLiteral("Administration"), 15,
       MakerOf<AdminPage>()},
  };
  return table;
}

// An index up to 18 gets its own help number, for example 7 gives 807; 19 falls back to 401
// instead of 819.
int SettingsHelpContext(int pageIndex) { return pageIndex <= 18 ? 800 + pageIndex : 401; }

// The wanted text and the list entries are compared without outer blanks but with regard to case.
// Either name finds the row: "externe GPS-Anw." and "externe GPS-Anwendungen" give the same index.
// "HF-Zonen" gives 3, its place in the table, not the 7 stored in the row.
int SettingsListIndexOfCaption(const QString& caption) {
  const QString wanted = caption.trimmed();
  const auto& table = SettingsPageTable();
  for (int i = 0; i < int(table.size()); ++i)
    if (table[i].Caption == wanted || table[i].ListEntry.trimmed() == wanted) return i;
  // No row has an empty caption or entry, so a blank text ends here as well.
  return -1;
}
