#pragma once
// The about box (TFormAboutBox): a white panel without a caption bar with
// the program's version and build, the operating system, the memory,
// trademark notes and five links, and the buttons "&Credits" (the scrolling
// credits; with Shift held the loaded profile file is written back as plain
// text), "&Version" (the version report) and "&History" (help context 105).
// It fades in on each activation and out when it closes.

#include "ui/about/system_info.h"

#include <QDialog>
#include <QList>
#include <functional>

class QLabel;
class QPushButton;
class TEyes;
class TMouseLeaveLabel;
class TSecretPanel;

// The opacities of the fade-in (4, 8, ..., 252) and the fade-out
// (252, 248, ..., 4, 0).
QList<int> AboutFadeInSteps();
QList<int> AboutFadeOutSteps();

class TFormAboutBox : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int HistoryHelpContext = 105;

  explicit TFormAboutBox(QWidget* parent = nullptr);
  ~TFormAboutBox() override;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormAboutBox&)> hook);
  // Where the box takes its record from; unset: ReadSystemInfo.
  static void SetSystemInfoSource(std::function<SystemInfo()> source);

  // The maker's address of the e-mail link (Label1).
  void SetMailAddress(const QString& address);
  QString MailAddress() const { return mailAddress_; }

  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormClose();
  void Button1Click(Qt::KeyboardModifiers modifiers);  // "&Credits", also Image1
  void Button2Click();                                 // "&Version"
  void Button3Click();                                 // "&History"
  void SecretPanel1StopPlay();
  void SecretPanel1MouseDown();
  void Label11MouseEnter(TMouseLeaveLabel* label);
  void Label11MouseExit(TMouseLeaveLabel* label);
  void Label1Click();
  void Label6Click();
  // The home page: the update address, or the built-in one when it is empty.
  static QString HomePageAddress();
  void Label11Click();
  void MouseLeaveLabel1Click();
  void MouseLeaveLabel2Click();

  // The opacities set by the last fade, in order.
  const QList<int>& FadeTrace() const { return fadeTrace_; }

  QWidget* Panel1 = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Version = nullptr;
  QLabel* Copyright = nullptr;
  QLabel* Image5 = nullptr;  // "BANNER"
  QLabel* Image3 = nullptr;  // "SMILI"
  QLabel* Image1 = nullptr;  // a click acts as "&Credits"
  QLabel* Label3 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label7 = nullptr;
  TMouseLeaveLabel* Label11 = nullptr;
  QLabel* Label8 = nullptr;
  TMouseLeaveLabel* MouseLeaveLabel2 = nullptr;
  QLabel* Label13 = nullptr;
  TMouseLeaveLabel* MouseLeaveLabel1 = nullptr;
  TMouseLeaveLabel* Label1 = nullptr;
  TMouseLeaveLabel* Label6 = nullptr;
  TEyes* Eyes1 = nullptr;
  TSecretPanel* SecretPanel1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* OKButton = nullptr;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;
  void done(int result) override;

 private:
  void Fade(const QList<int>& steps);
  void OpenAddress(const QString& address);

  SystemInfo info_;
  QString mailAddress_;
  QList<int> fadeTrace_;
  bool closing_ = false;
};
