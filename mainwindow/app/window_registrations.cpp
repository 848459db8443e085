// The one list of the program's window registrations: each window unit
// registers its makers under the window class names (RegisterProgramWindow);
// a new window's registration call goes here.

#include "mainwindow/frame/program_windows.h"
#include "mainwindow/tools/calculator_opening.h"
#include "mainwindow/tools/point_editor_opening.h"
#include "mainwindow/tools/profile_tools_opening.h"  // profile tools
#include "mainwindow/tourdb/sync_opening.h"
#include "mainwindow/tourdb/thumbnail_opening.h"
#include "mainwindow/tourdb/tour_database_opening.h"
#include "mainwindow/tourdb/user_storage_opening.h"
#include "mainwindow/tourdb/year_balance_opening.h"
#include "tourdb/store/record_set_file.h"
#include "ui/own_control_makers.h"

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
  // Profile tools: smoothing editor, percent markers, sequence analysis.
  RegisterProfileToolWindows();
  SetWindowFactory(&ProgramWindows());
  InstallRecordSetOpener();
}
