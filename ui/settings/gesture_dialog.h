#pragma once
// "Mouse Gestures definieren" (TFormMGestures): one of 15 actions for each
// of the eight gesture directions, and the mouse button that draws gestures.
// The picture resets the main window's table to the defaults at once (also
// when the dialog is then cancelled); "&OK" takes the lists and the button.

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QGroupBox;

// The 15 actions, by number.
QStringList GestureActionNames();

class TFormMGestures : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 3;
  static constexpr int HelpContext = 106;

  explicit TFormMGestures(QWidget* parent = nullptr);

  // ComboBox1..ComboBox8: left, right, up, down, up-left, up-right,
  // down-left, down-right (table entries 0..7).
  std::array<QComboBox*, 8> Lists{};
  QLabel* Image1 = nullptr;          // "Standardwerte zuweisen"
  QGroupBox* RadioGroup1 = nullptr;  // "Aktions-Mausbutton"
  QRadioButton* MiddleButton = nullptr;
  QRadioButton* RightButton = nullptr;
  QPushButton* FlatButton1 = nullptr;  // "&OK"
  QPushButton* FlatButton2 = nullptr;  // "&Abbruch"
  QPushButton* FlatButton3 = nullptr;  // "&Hilfe"

  void ShowAssignments();
  void Image1Click();
  void FlatButton1Click();
  int RadioIndex() const;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormMGestures&)> hook);

  void reject() override { done(ResultCancel); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
