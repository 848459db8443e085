#pragma once
// "Internet" (tabInternet): the e-mail address (checked when left), the mail
// server, the proxy, the base address of the version check (update-check
// mode only), the web elevation services of the point editor (addresses and
// user name), internal mail and the dial-up switches.

#include "ui/settings/settings_page.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class InternetPage : public SettingsPage {
 public:
  explicit InternetPage(TFormPagesDlg& dialog);

  void getValues() override;
  void setvalues() override;

  // Leaving the address after an edit: an address that does not look like
  // one is questioned once per edit.
  void Edit1Exit();

  QGroupBox* GroupBox5 = nullptr;  // mail and proxy
  QLineEdit* Edit1 = nullptr;      // "E-Mail Adresse"
  QLineEdit* Edit2 = nullptr;      // "SMTP-Server"
  QLineEdit* Edit12 = nullptr;     // "Proxy-Server"
  QLineEdit* Edit13 = nullptr;     // "Port"
  QLabel* lblURL = nullptr;        // "Updatecheck"
  QLineEdit* edURL = nullptr;
  QGroupBox* GroupElevation = nullptr;
  QLineEdit* edElevSrtm = nullptr;  // "SRTM3-Dienst"
  QLineEdit* edElevUser = nullptr;  // "Benutzername"
  QLineEdit* edElevXml = nullptr;   // "XML-Dienst"
  QGroupBox* Sonstiges = nullptr;
  QCheckBox* IntEMailfunktion = nullptr;
  QCheckBox* VerbindungTrennen1 = nullptr;
  QCheckBox* Standleitung1 = nullptr;  // always on here: shown, not changed

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
