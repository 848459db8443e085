#pragma once
// Takes back what InstallProgramWindows set up for the settings dialog and
// its openers, so that the next test starts without them.

#include "mainwindow/export/html_export.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/presentation/presentation_commands.h"
#include "mainwindow/tools/settings_dialog_opening.h"
#include "tourdb/exchange/database_sync_dialog.h"
#include "tourdb/frame/tour_database_window.h"
#include "ui/settings/folder_chooser.h"
#include "ui/settings/form_pages_dlg.h"

inline void ForgetSettingsDialogInstallation() {
  TFormPagesDlg::SetShowHook({});
  TFormVerzeichnis::SetShowHook({});
  TourDatabaseHooks().OpenFolderSettings = nullptr;
  HtmlExportHooks() = {};
  SetAnimationSettingsPage({});
  SetSyncFolderBrowser({});
  SetListWindow({});
  SettingsDialogServices() = {};
  SetWindowFactory(nullptr);
}
