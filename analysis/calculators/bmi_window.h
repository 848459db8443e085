#pragma once
// "Body Mass Index" (TFormBMI): the index from weight and height, with a
// picture, a sound and a balloon that judge it.

#include <QDialog>
#include <QImage>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TypedNumberBox;

class TFormBMI : public QDialog {
 public:
  static constexpr int ResultCancel = 2;  // Escape
  static constexpr int ResultAbort = 3;   // "&Abbruch"

  explicit TFormBMI(QWidget* parent = nullptr);
  ~TFormBMI() override;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormBMI&)> hook);

  void FormShow();
  void Button3Click();  // "&Berechnen"
  void Button2Click();  // "&Hilfe"

  // The judgement picture drawn last (-1: none yet) and the balloon.
  int PictureIndex = -1;
  QLabel* Balloon = nullptr;  // a frameless tip window, lines from the "@"s

  TypedNumberBox* Edit1 = nullptr;  // "Gewicht", kg, read as typed
  QSpinBox* Edit2 = nullptr;        // "Größe", cm
  QLineEdit* Edit3 = nullptr;       // "berechneter Wert"
  QLabel* Image1 = nullptr;         // the picture box
  QPushButton* Button1 = nullptr;   // "&Abbruch"
  QPushButton* Button2 = nullptr;   // "&Hilfe"
  QPushButton* Button3 = nullptr;   // "&Berechnen"

  // The three pictures: 0 ideal, 1 slightly off, 2 far off.
  static QImage JudgementPicture(int index);

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowBalloon(const QString& text);
};
