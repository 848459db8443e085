#pragma once
// "Benutzerdefinierte Vorgabe" (TFormVorgaben): the user-defined chart size,
// width 600 to 2500 and height 300 to 1500. A value out of range is put back
// to the stored one when its field is left; OK stores field by field and
// stops at a field that holds no whole number. "&Übernehmen" takes the
// current chart size into the fields.

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

class TFormVorgaben : public QDialog {
 public:
  // OK and Abbruch both close with this result; the opener ignores it.
  static constexpr int ResultClosed = 3;
  static constexpr int MinWidth = 600, MaxWidth = 2500;
  static constexpr int MinHeight = 300, MaxHeight = 1500;

  // Edits width and height in place (the settings' CustomChartWidth/Height).
  TFormVorgaben(quint16& width, quint16& height, QWidget* parent = nullptr);

  int ShowModal();
  static void SetShowHook(std::function<void(TFormVorgaben&)> hook);

  void FormShow();
  void Edit2Exit();
  void Edit1Exit();
  void FlatButton1Click();
  void FlatButton3Click();

  QLineEdit* Edit2 = nullptr;          // width
  QLineEdit* Edit1 = nullptr;          // height
  QPushButton* FlatButton3 = nullptr;  // "&Übernehmen"
  QPushButton* FlatButton1 = nullptr;  // "&OK"
  QPushButton* FlatButton2 = nullptr;  // "&Abbruch"

 private:
  quint16& width_;
  quint16& height_;
};
