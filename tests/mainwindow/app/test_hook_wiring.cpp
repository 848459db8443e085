// The program's wiring: every hook through which a built window or a run
// (the file concatenation) calls into the program is installed once the
// program has started, so that no button of a window and no step of a run
// quietly does nothing. One table names them all; a new hook belongs in it.

#include "mainwindow/frame/command_openers.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/import/concatenate_files.h"
#include "mainwindow/view/curve_commands.h"
#include "model/program_folder_chooser.h"
#include "support/options_guard.h"
#include "support/fake_dialogs.h"
#include "support/temporary_home.h"
#include "tourdb/browser/log_view_page.h"
#include "tourdb/browser/tour_browser_page.h"
#include "tourdb/exchange/import_export_page.h"
#include "tourdb/frame/outside_programs.h"
#include "tourdb/frame/tour_database_links.h"
#include "tourdb/frame/tour_database_window.h"
#include "tourdb/pictures/map_page.h"
#include "tourdb/pictures/map_page_pdf.h"
#include "tourdb/pictures/thumbnail_overview.h"
#include "tourdb/reports/report_preview.h"
#include "tourdb/window/tour_storing.h"
#include "ui/settings/form_pages_dlg.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

struct HookCase {
  const char* Name;
  std::function<bool()> Installed;
};

#define HOOK(accessor, member)                                      \
  HookCase {                                                        \
#accessor "()." #member, [] { return bool(accessor().member); } \
  }

// Every hook a built window calls, by its holder and name. Not here: the
// hooks a window falls back from to its own work when none is installed
// (OpenInEarthViewer, RecordingHasGps and Modifiers of TourLinks,
// RunOutsideProgram of ThumbnailHooks, StartOutsideProgram and
// PreviewMenuCommand of TourBrowser, LoadProfile, ZipExport, Overlay,
// CallApplication and ApplicationFileFound of LogViewPageHooks), the seams
// the tests set (Start and Wait of OutsidePrograms, RandomIndex and WriteSet
// of TourBrowser, Ask of TourStoring, PdfFileName and HasDefaultPrinter of
// ReportPreviewPageHooks), and the three the map page sets for as long as it
// lives (ShowMapPagePicture and MapPictureLinked of TourLinks, ShowMapPage of
// TourBrowser), and SaveProfile and LoadProfile of the file concatenation
// (the profile file routines when none is installed).
const HookCase kHooks[] = {
    // The settings dialog.
    HOOK(SettingsDialogServices, SaveAllSettings),
    HOOK(SettingsDialogServices, OpenUserSymbols),
    // The tour database window and its pages.
    HOOK(TourDatabaseHooks, ShowRecordPosition),
    HOOK(TourDatabaseHooks, SaveCurrentUser),
    HOOK(TourDatabaseHooks, ChartPicture),
    HOOK(TourDatabaseHooks, LastSearchResult),
    HOOK(TourDatabaseHooks, OpenFolderSettings),
    HOOK(TourDatabaseHooks, ShowMonthChart),
    HOOK(OutsidePrograms, AfterOverlay),
    HOOK(OutsidePrograms, AfterChain),
    HOOK(OutsidePrograms, ChartTabIndex),
    HOOK(TourLinks, WriteRecordingKmz),
    HOOK(TourLinks, PreviewKmz),
    HOOK(TourLinks, PreviewRecording),
    HOOK(MapPage, ChooseMapPicture),
    HOOK(MapPage, PrintMapPage),
    HOOK(MapPage, ChartTabIndex),
    HOOK(MapPage, RaiseWindows),
    HOOK(MapPagePdfHooks, SendFile),
    HOOK(ThumbnailHooks, AfterOverlay),
    HOOK(TourBrowser, AskSaveChanges),
    HOOK(TourBrowser, StoreLastSearchResult),
    HOOK(LogViewPageHooks, ChangeAbfrage),
    HOOK(LogViewPageHooks, SendFile),
    HOOK(LogViewPageHooks, Report),
    HOOK(TourStoring, YearChartShown),
    HOOK(TourStoring, CurrentUserName),
    HOOK(ImportExportPageHooks, Send),
    HOOK(ImportExportPageHooks, CurrentUserName),
    HOOK(ImportExportPageHooks, ArchiveViewer),
    HOOK(ReportPreviewPageHooks, ToolbarVisible),
    HOOK(ReportPreviewPageHooks, SetToolbarVisible),
    // The file concatenation run: the merge command, the quiet view, the
    // raw-data window a device file waits for, and the whole result shown.
    HOOK(Concatenation, InstalledHooks().MergeTours),
    HOOK(Concatenation, InstalledHooks().SetViewUpdatesEnabled),
    HOOK(Concatenation, InstalledHooks().RawDataWindowOpen),
    HOOK(Concatenation, InstalledHooks().Unzoom),
    // The main window's curve dialogs.
    HOOK(CurveDialogs, CurveScaling),
    HOOK(CurveDialogs, ChartScaling),
    HOOK(CurveDialogs, PercentMarkerList),
    // The folder questions of the symbol import and the snapshot assignment.
    {"ProgramFolderChooser", [] { return HasProgramFolderChooser(); }},
};

#undef HOOK

TEST(HookWiring, EveryHookABuiltWindowCallsIsInstalledAfterStart) {
  OptionsGuard settings;
  InstallProgramWindows();
  TemporaryHome home;
  FakeDialogService dialogs;
  ProgramSession session(QStringList(), false);
  ASSERT_TRUE(session.Start());
  session.Activate();
  for (const HookCase& hook : kHooks) EXPECT_TRUE(hook.Installed()) << hook.Name << " is not installed";
  session.Finish();
  // The tests after this one ask the dialog service for folders, and open
  // the stand-ins of the windows, not the program's.
  SetProgramFolderChooser({});
  SetWindowFactory(nullptr);
}

}  // namespace
