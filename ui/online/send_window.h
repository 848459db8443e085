#pragma once
// "KVQData Attachement" (TFormSend): the program's own mail window. It
// sends its text and the file of "Datei" over SMTP; when the computer is not
// online it dials first through "Verbindung auswählen" (TFormdialer) and can
// hang up afterwards. Input errors keep it open; every attempt that reached
// sending closes it with ResultSent.

#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TFormSend : public QDialog {
 public:
  static constexpr int ResultSent = 1;   // sending was attempted
  static constexpr int ResultAbort = 3;  // "&Abbruch"

  explicit TFormSend(QWidget* parent = nullptr);
  ~TFormSend() override;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormSend&)> hook);

  void FormShow();
  void BitBtn1Click();
  // The warning of a field left with no valid address (IsPlainMailAddress);
  // true when valid.
  bool CheckAddress(const QString& text);

  QLineEdit* Edit1 = nullptr;       // "Absender:"
  QLineEdit* Edit2 = nullptr;       // "&Empfänger"
  QLineEdit* Edit3 = nullptr;       // "Betreff"
  QPlainTextEdit* Memo1 = nullptr;  // "&Text"
  QLineEdit* Edit4 = nullptr;       // "SMTP-Server"
  QLineEdit* Edit5 = nullptr;       // "Datei"
  QLabel* Label7 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* Button1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  // Sends the mail; false when it failed or was cancelled.
  bool SendMail();
  void ShowInfo(const QString& text);

  bool sending_ = false;
  bool cancelRequested_ = false;
  QString lastError_;  // the reason of the last failed or cancelled mail
};
