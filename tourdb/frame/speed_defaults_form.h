#pragma once
// "km/h Werte eingeben" (TKMHForm): the three speeds uphill, downhill and on
// the flat from which the tour page builds a self-defined tour's speeds and
// times. The boxes take digits and Backspace only; a box left empty (or
// holding pasted text that is no number) keeps the value it started with.

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

class TKMHForm : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 3;  // "&Abbruch", also Escape

  explicit TKMHForm(QWidget* parent = nullptr);

  // km/h; set when OK is pressed.
  int AscentSpeed = 15;
  int DescentSpeed = 50;
  int FlatSpeed = 30;

  // Shows the form modally; ResultOk or ResultCancel.
  int ShowModal();
  // Tests: called with the shown form instead of its event loop; a form still
  // open afterwards counts as cancelled. An empty function removes it.
  static void SetShowHook(std::function<void(TKMHForm&)> hook);

  // The value of a box on OK: its whole number, or initial when the text is
  // empty or no number.
  static int BoxValue(const QString& text, int initial);
  // The box filter: digits 0-9 and Backspace pass.
  static bool AcceptsKey(QChar character, int key);

  QLineEdit* Edit1 = nullptr;          // "Aufstieg:"
  QLineEdit* Edit2 = nullptr;          // "Abfahrt:"
  QLineEdit* Edit3 = nullptr;          // "Ebene:"
  QPushButton* FlatButton1 = nullptr;  // "&OK"
  QPushButton* FlatButton2 = nullptr;  // "&Abbruch"

  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Confirm();
};
