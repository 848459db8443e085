// The one list of the program's window registrations: each window unit
// registers its makers under the window class names (RegisterProgramWindow);
// a new window's registration call goes here.

#include "mainwindow/frame/program_windows.h"
// Full-screen view: the plot preview.
#include "mainwindow/presentation/fullscreen_window.h"
// About box and version report.
#include "mainwindow/tools/about_opening.h"
// Analysis windows: zones, split times, stops, distances, histograms.
#include "mainwindow/tools/analysis_windows_opening.h"
// First-steps assistant.
#include "mainwindow/tools/advisor_opening.h"
#include "mainwindow/tools/calculator_opening.h"
// Clipboard viewer and small dialogs.
#include "mainwindow/tools/clipboard_viewer_opening.h"
#include "mainwindow/tools/online_opening.h"
#include "mainwindow/tools/picture_windows_opening.h"
#include "mainwindow/tools/point_editor_opening.h"
#include "mainwindow/tools/profile_tools_opening.h"
#include "mainwindow/tools/settings_dialog_opening.h"
#include "mainwindow/tools/small_dialogs_opening.h"
#include "mainwindow/tourdb/sync_opening.h"
#include "mainwindow/tourdb/thumbnail_opening.h"
#include "mainwindow/tourdb/tour_database_opening.h"
#include "mainwindow/tourdb/user_storage_opening.h"
#include "mainwindow/tourdb/year_balance_opening.h"
#include "tourdb/store/record_set_file.h"
#include "ui/controls/own_control_makers.h"

void InstallProgramWindows() {
  // The program's own controls that the tour database windows place.
  InstallOwnControlMakers();
  // Each window unit adds its registration call here.
  RegisterTourDatabaseWindows();
  RegisterSyncWindow();
  RegisterYearBalanceWindows();
  RegisterThumbnailWindows();
  RegisterUserAndStorageWindows();
  RegisterCalculatorWindows();
  RegisterPointEditorWindow();
  // Analysis windows: zones, split times, stops, distances, histograms.
  RegisterAnalysisWindows();
  // The settings dialog, its list window and folder chooser.
  RegisterSettingsDialogWindows();
  // Online services: version check, elevation lookup, mail window, point exports.
  RegisterOnlineWindows();
  // Pictures and files: EXIF reader, picture chooser, archive viewer, user
  // symbols. After the online windows: its point-editor extensions pass the
  // calls they do not answer on to those installed before.
  RegisterPictureWindows();
  // Profile tools: smoothing editor, percent markers, sequence analysis.
  RegisterProfileToolWindows();
  // Clipboard viewer and small dialogs: the user-defined chart size.
  RegisterClipboardViewerWindow();
  RegisterSmallDialogs();
  // Full-screen view: the plot preview shows in it (mode 1).
  RegisterFullscreenWindows();
  // First-steps assistant.
  RegisterAdvisorWindow();
  // About box and version report.
  RegisterAboutWindows();
  SetWindowFactory(&ProgramWindows());
  InstallRecordSetOpener();
}
