#pragma once
// "Verbindung auswählen" (TFormdialer): choose a dial-up entry and dial it
// before the send window mails. Works on the program's dial-up service
// (platform/dialup.h); where the system has no dial-up networking there are
// no entries and the send window says so instead of showing this dialog.

#include "platform/dialup.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TFormdialer : public QDialog {
 public:
  static constexpr int ResultConnected = 1;
  static constexpr int ResultNotConnected = 2;
  static constexpr int ResultAbort = 3;

  explicit TFormdialer(QWidget* parent = nullptr);

  RasDialParams DialParams;
  RasConnectionHandle Connection = 0;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormdialer&)> hook);
  // The pause after hanging up (1000 ms); tests set 0.
  static void SetHangUpPauseForTests(int milliseconds);

  // The entries into the list, the first selected; false when the system
  // could not list them.
  bool EnumRas();
  // The stored user name and password of the selected entry; false when no
  // entry is selected.
  bool GetParams();
  bool dial();
  void hangup();
  void Button1Click();
  void Button2Click();

  QListWidget* lstEntries = nullptr;
  QLineEdit* UserName = nullptr;
  QLineEdit* Password = nullptr;
  QLabel* lblStatus = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  void reject() override { Button2Click(); }
};
