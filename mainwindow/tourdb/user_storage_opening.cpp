/*
 * Keeps one pointer to the user profile and builds the users dialog on it in two ways: through a
 * factory registered by window name, and directly at program start. Both give up without a
 * profile, so it has to be set before either is used.
 */
#include "mainwindow/tourdb/user_storage_opening.h"

#include "mainwindow/frame/caption_dialog_window.h"
#include "mainwindow/frame/form_trailvex.h"
#include "mainwindow/frame/program_windows.h"
#include "model/main_window_services.h"
#include "platform/dialog_service.h"
#include "tourdb/exchange/storage_statistics_window.h"
#include "tourdb/exchange/users_dialog.h"
#include "tourdb/frame/progress_window.h"

namespace {

// Not owned: nothing here deletes it.
TUserProfile* g_profile = nullptr;

}  // namespace

void SetProgramUserProfile(TUserProfile* profile) { g_profile = profile; }
TUserProfile* ProgramUserProfile() { return g_profile; }

void RegisterUserAndStorageWindows() {
  RegisterProgramWindow(QStringLiteral("TFormUserwahl"), []() -> std::unique_ptr<OpenedWindow> {
    // Tested at each opening, not at registration, so the profile may be set later.
    if (!g_profile) return nullptr;
    return std::make_unique<CaptionDialogWindow<TFormUserwahl>>(TFormUserwahl::ResultChosen, *g_profile,
                                                                DialogParentWindow());
  });
  RegisterProgramWindow(QStringLiteral("TFormDGroesse"), []() -> std::unique_ptr<OpenedWindow> {
    return std::make_unique<CaptionDialogWindow<TFormDGroesse>>(1, DialogParentWindow());
  });
  InstallProgressWindow();
}

bool ChooseUserAtStart() {
  if (!g_profile) return false;
  TFormUserwahl dialog(*g_profile, DialogParentWindow());
  dialog.setWindowTitle(QStringLiteral("User auswählen"));
  dialog.ShowModal();
  MainWindow().IniGraph();
  return true;
}
