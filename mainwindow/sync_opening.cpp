/*
 * Makes the folder sync dialog available to code that opens windows by class name. Registration
 * stores a factory, so the dialog is built only on request, for the user current at that moment.
 * Callers then reach it through OpenedWindow, where "Caption" is the one value passed through.
 */
#include "mainwindow/sync_opening.h"

#include "mainwindow/program_windows.h"
#include "mainwindow/user_storage_opening.h"
#include "model/user_names.h"
#include "model/user_profile.h"
#include "platform/dialog_service.h"
#include "tourdb/database_sync_dialog.h"

namespace {

// The user whose folders are brought up to date: the run's current user.
QString CurrentUser() {
  // With no profile, or one whose user name is empty, the master user stands in, so the dialog
  // gets a name either way.
  const TUserProfile* profile = ProgramUserProfile();
  return profile && !profile->CurrentUserName.isEmpty() ? profile->CurrentUserName
                                                        : QString::fromLatin1(kMasterUserName);
}

class SyncWindow : public OpenedWindow {
 public:
  SyncWindow() : dialog_(CurrentUser(), DialogParentWindow()) {}
  void ShowPage(const QString&) override {}
  void HidePage(const QString&) override {}
  void SetValue(const QString& name, const QVariant& value) override {
    if (name == QLatin1String("Caption")) dialog_.setWindowTitle(value.toString());
  }
  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("Caption")) return dialog_.windowTitle();
    return {};
  }
  // The dialog closes only through "&Abbruch"; its work is done inside.
  bool Exec() override { return dialog_.ShowModal() == QDialog::Accepted; }

 private:
  TDAbgleich dialog_;
};

}  // namespace

void RegisterSyncWindow() {
  RegisterProgramWindow(QStringLiteral("TDAbgleich"),
                        []() -> std::unique_ptr<OpenedWindow> { return std::make_unique<SyncWindow>(); });
  InstallSyncFolderBrowser();
}
