#pragma once
// "Entfernungskalkulator ('Luftlinie')" (TFormDist): the great-circle
// distance between two points typed as degrees or hemisphere, degrees and
// minutes, or taken from the place list; a web route between them.

#include "analysis/calculators/place_entry.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class TMySpeedButton;

class TFormDist : public QDialog, public PlaceEntry {
 public:
  static constexpr int ResultAbort = 3;  // "&Abbruch", Escape

  explicit TFormDist(QWidget* parent = nullptr);
  ~TFormDist() override;

  quint8 PlaceTarget = 0;  // the point the place menu fills: 0 none, 1, 2
  bool EnterMovesFocus = false;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormDist&)> hook);

  void FormShow();
  void FlatButton1Click();  // "&Berechnen"
  void MySpeedButton1Click(Qt::KeyboardModifiers modifiers);
  void MySpeedButton2Click();
  void MySpeedButton3Click();
  void OpenWebRoute();

  QLineEdit* Latitude1 = nullptr;
  QLineEdit* Longitude1 = nullptr;
  QLineEdit* Latitude2 = nullptr;
  QLineEdit* Longitude2 = nullptr;
  QLineEdit* ResultKm = nullptr;
  QLineEdit* ResultM = nullptr;
  TMySpeedButton* MySpeedButton1 = nullptr;  // places for the first point
  TMySpeedButton* MySpeedButton2 = nullptr;  // places for the second point
  TMySpeedButton* MySpeedButton3 = nullptr;  // web route
  QPushButton* FlatButton1 = nullptr;        // "&Berechnen"
  QPushButton* FlatButton2 = nullptr;        // "&Abbruch"

  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Fills the point PlaceTarget names and forgets the target.
  void PlaceChosen(const QString& latitude, const QString& longitude) override;
};
