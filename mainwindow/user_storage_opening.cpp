/*
 * Puts the user-selection dialog and the storage-size dialog behind the OpenedWindow interface and
 * registers a factory for each under its window name. The user factory looks at the profile
 * pointer each time it runs, so SetProgramUserProfile may come after registration but must come
 * before the window is created. ChooseUserAtStart bypasses the registry and shows the same dialog
 * directly.
 */
#include "mainwindow/user_storage_opening.h"

#include "mainwindow/form_trailvex.h"
#include "mainwindow/program_windows.h"
#include "model/main_window_services.h"
#include "platform/dialog_service.h"
#include "tourdb/progress_window.h"
#include "tourdb/storage_statistics_window.h"
#include "tourdb/users_dialog.h"

#include <QAction>
#include <QPointer>

namespace {

// Not owned: the dialogs get a reference to this object, so it has to outlive them.
TUserProfile* g_profile = nullptr;

// Only "Caption" is passed on to the dialog; any other name is ignored on writing and gives an
// invalid QVariant on reading.
class UsersWindow : public OpenedWindow {
 public:
  explicit UsersWindow(TUserProfile& profile) : dialog_(profile, DialogParentWindow()) {}
  void ShowPage(const QString&) override {}
  void HidePage(const QString&) override {}
  void SetValue(const QString& name, const QVariant& value) override {
    if (name == QLatin1String("Caption")) dialog_.setWindowTitle(value.toString());
  }
  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("Caption")) return dialog_.windowTitle();
    return {};
  }
  bool Exec() override { return dialog_.ShowModal() == TFormUserwahl::ResultChosen; }

 private:
  TFormUserwahl dialog_;
};

class StorageWindow : public OpenedWindow {
 public:
  StorageWindow() : dialog_(DialogParentWindow()) {}
  void ShowPage(const QString&) override {}
  void HidePage(const QString&) override {}
  void SetValue(const QString& name, const QVariant& value) override {
    if (name == QLatin1String("Caption")) dialog_.setWindowTitle(value.toString());
  }
  QVariant Value(const QString& name) const override {
    if (name == QLatin1String("Caption")) return dialog_.windowTitle();
    return {};
  }
  bool Exec() override { return dialog_.ShowModal() == 1; }

 private:
  TFormDGroesse dialog_;
};

}  // namespace

void SetProgramUserProfile(TUserProfile* profile) { g_profile = profile; }
TUserProfile* ProgramUserProfile() { return g_profile; }

void RegisterUserAndStorageWindows() {
  RegisterProgramWindow(QStringLiteral("TFormUserwahl"), []() -> std::unique_ptr<OpenedWindow> {
    // Without a profile there is nothing to refer to, so the factory returns null instead of a
    // window.
    if (!g_profile) return nullptr;
    return std::make_unique<UsersWindow>(*g_profile);
  });
  RegisterProgramWindow(QStringLiteral("TFormDGroesse"),
                        []() -> std::unique_ptr<OpenedWindow> { return std::make_unique<StorageWindow>(); });
  InstallProgressWindow();
}

bool ChooseUserAtStart() {
  if (!g_profile) return false;
  TFormUserwahl dialog(*g_profile, DialogParentWindow());
  dialog.setWindowTitle(QStringLiteral("User auswählen"));
  dialog.ShowModal();
  // Runs however the dialog was closed, since its result is not looked at. The return value true
  // therefore means that the dialog was shown, not that a user was picked.
  MainWindow().IniGraph();
  return true;
}

void BindUserMenuCaption(TFormTrailvex& form) {
  // The handler is kept beyond this call; the QPointer turns null when the window is destroyed,
  // and the handler then does nothing.
  QPointer<TFormTrailvex> window = &form;
  SetCommandCaptionHandler([window](const QString& name, const QString& caption) {
    if (!window) return;
    if (QAction* action = window->Command(name)) action->setText(caption);
  });
}
