#pragma once
// "externe GPS-Anw." (tabGPSApp): three user applications that get a GPX
// file, the HTML browser, and the account of the online track portal (kept
// for this run only) with its test and registration page.

#include "ui/settings/settings_page.h"

class QLineEdit;
class QPushButton;

class GpsAppsPage : public SettingsPage {
 public:
  explicit GpsAppsPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  // The ">>" buttons: the program chooser for the field (a proposal first
  // goes into an empty field); cancelling empties the field.
  void ChooseApplication(QLineEdit* field, const QString& proposal);
  // The browser proposed for an empty browser field: firefox on the PATH.
  static QString BrowserProposal();
  // The test button: both texts given and fewer than three tests made.
  void edGPSiesUNameChange();
  // "Benutzerdaten prüfen".
  void btnGPSiesProveClick();
  // "Account einrichten...": the portal's registration page.
  void Button16Click();
  static QString RegistrationPage();

  QLineEdit* edMapSPath = nullptr;
  QPushButton* Button12 = nullptr;
  QLineEdit* edGTAPath = nullptr;
  QPushButton* Button13 = nullptr;
  QLineEdit* edGPSApp1Path = nullptr;
  QPushButton* Button14 = nullptr;
  QLineEdit* edBrowser = nullptr;
  QPushButton* Button15 = nullptr;
  QLineEdit* edGPSiesUName = nullptr;
  QLineEdit* edGPSiesPW = nullptr;
  QPushButton* btnGPSiesProve = nullptr;
  QPushButton* Button16 = nullptr;
};
