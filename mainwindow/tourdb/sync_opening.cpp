#include "mainwindow/tourdb/sync_opening.h"

#include "mainwindow/frame/caption_dialog_window.h"
#include "mainwindow/frame/program_windows.h"
#include "mainwindow/tourdb/user_storage_opening.h"
#include "model/user_names.h"
#include "model/user_profile.h"
#include "platform/dialog_service.h"
#include "tourdb/exchange/database_sync_dialog.h"

namespace {

// The user whose folders are brought up to date: the run's current user.
QString CurrentUser() {
  const TUserProfile* profile = ProgramUserProfile();
  return profile && !profile->CurrentUserName.isEmpty() ? profile->CurrentUserName
                                                        : QString::fromLatin1(kMasterUserName);
}

}  // namespace

void RegisterSyncWindow() {
  // The dialog closes only through "&Abbruch"; its work is done inside.
  RegisterProgramWindow(QStringLiteral("TDAbgleich"), []() -> std::unique_ptr<OpenedWindow> {
    return std::make_unique<CaptionDialogWindow<TDAbgleich>>(QDialog::Accepted, CurrentUser(), DialogParentWindow());
  });
  InstallSyncFolderBrowser();
}
