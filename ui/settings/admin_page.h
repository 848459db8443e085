#pragma once
// "Administration" (tabAdmin): where the program keeps its data. The data
// folder and the work folder, or the user folders of the account
// ("Windows Benutzer(konten) Verzeichnisse verwenden"); copying or moving an
// installation into them; and, for the superuser in the extended mode,
// preparing the folders of another local account ("Daten migrieren").
//
// The folders are read by the main window at its next start, so a change
// here ends with the advice to restart. The page stores before the other
// pages; a restart the user asked for follows once every page is stored.

#include "platform/system_accounts.h"
#include "ui/settings/settings_page.h"

#include <QList>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// What the page asks of the system. Tests replace parts; an empty part asks
// the system itself.
struct AdminPageEnvironment {
  std::function<bool()> IsAdministrator;
  // The executable's folder (beside which a folder "datas" marks an
  // installation that keeps its data there).
  std::function<QString()> ProgramFolder;
  std::function<QList<SystemAccount>()> Accounts;
  std::function<bool()> ShiftHeld;  // picks the migration source
};
AdminPageEnvironment& AdminEnvironment();

class AdminPage : public SettingsPage {
 public:
  explicit AdminPage(TFormPagesDlg& dialog);

  // Prepares the page as the dialog is shown: the account list's
  // visibility, the folder fields and the migration buttons.
  void getValues() override;
  // The store step: edited folders are taken (with the restart question),
  // then the user-folder switch.
  void setvalues() override;
  // After every page is stored: the restart the user agreed to (all
  // settings written, the main window closed). Not while a migration
  // stores: its own closing question decides.
  void RestartIfAsked();

  void UpdateMigrationButtons();
  void btnAdVerzClick();   // data folder ">>"
  void btnPerVerzClick();  // work folder ">>"
  void chkAppDataClick();
  void ListBox2Click();
  void btnAdMigClick();   // "Daten &kopieren"
  void btnAdMig2Click();  // "Daten v&erschieben"
  void btnWKKopClick();   // "Daten &migrieren"
  // Asks to create a missing folder; true when it exists afterwards.
  bool ConfirmCreateFolder(const QString& folder);

  // The current user's data and documents folders, with a trailing "/".
  static QString AppDataFolder();
  static QString PersonalFolder();

  QLineEdit* edAdminPath = nullptr;
  QPushButton* btnAdVerz = nullptr;
  QLineEdit* edPers = nullptr;
  QPushButton* btnPerVerz = nullptr;
  QCheckBox* chkAppData = nullptr;
  QPushButton* btnAdMig = nullptr;   // "Daten &kopieren"
  QPushButton* btnAdMig2 = nullptr;  // "Daten v&erschieben"
  QLineEdit* edKVQ = nullptr;        // the profile files' folder, read-only
  QLabel* lblKVQ = nullptr;
  QLabel* lblKVQHint = nullptr;
  QListWidget* ListBox2 = nullptr;  // "Systemweite Benutzerkonten"
  QLabel* lblKonten = nullptr;
  QLineEdit* edBkonten = nullptr;  // the selected account's data folder
  QLabel* lblBkonten = nullptr;
  QPushButton* btnWKKop = nullptr;  // "Daten &migrieren"
  QLabel* lblWKKop = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowProfileFolder();
  void ShowFolders();
  void SetBothToProgramFolder();
  // The source of a migration: false when the user cancelled the choice.
  bool MigrationSource(QString& source);
  QString WorkTarget() const;
  // "Daten kopieren" and "Daten verschieben" after their own first steps.
  void CopyOrMove(bool move);
  const SystemAccount* SelectedAccount() const;

  QList<SystemAccount> accounts_;
  bool restartAsked_ = false;
  bool migrating_ = false;
};
