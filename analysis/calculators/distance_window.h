#pragma once
// "Entfernungskalkulator ('Luftlinie')" (TFormDist): the great-circle
// distance between two points typed as degrees or hemisphere, degrees and
// minutes, or taken from the place list; a web route between them.

#include <QDialog>
#include <QStringList>
#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

class TFormDist : public QDialog {
 public:
  static constexpr int ResultAbort = 3;  // "&Abbruch", Escape

  explicit TFormDist(QWidget* parent = nullptr);
  ~TFormDist() override;

  QStringList PlaceList;
  bool PlaceListPending = true;
  quint8 PlaceTarget = 0;  // the point the place menu fills: 0 none, 1, 2
  bool EnterMovesFocus = false;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormDist&)> hook);

  void FormShow();
  void FlatButton1Click();  // "&Berechnen"
  void MySpeedButton1Click(Qt::KeyboardModifiers modifiers);
  void MySpeedButton2Click();
  void MySpeedButton3Click();
  void PlaceMenuClick(int tag);
  void OpenWebRoute();

  QLineEdit* Latitude1 = nullptr;
  QLineEdit* Longitude1 = nullptr;
  QLineEdit* Latitude2 = nullptr;
  QLineEdit* Longitude2 = nullptr;
  QLineEdit* ResultKm = nullptr;
  QLineEdit* ResultM = nullptr;
  QToolButton* MySpeedButton1 = nullptr;  // places for the first point
  QToolButton* MySpeedButton2 = nullptr;  // places for the second point
  QToolButton* MySpeedButton3 = nullptr;  // web route
  QPushButton* FlatButton1 = nullptr;     // "&Berechnen"
  QPushButton* FlatButton2 = nullptr;     // "&Abbruch"
  QMenu* PlaceMenu = nullptr;

  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Loads the list when pending and builds the menu; false when it is empty.
  bool PreparePlaceMenu();
};
