#pragma once
// The splash window (TSplash) shown while the program starts: the program's
// picture, its version and release date, a hint line and a progress bar of
// six steps. The program entry creates it, the start steps move the bar, and
// the main window frees it at the end of its first showing.

#include <QDate>
#include <QWidget>

class QLabel;
class QProgressBar;

class TSplash : public QWidget {
 public:
  explicit TSplash(QWidget* parent = nullptr);

  void FormShow();

  QLabel* Image3 = nullptr;  // the picture "SPL"
  QLabel* Image2 = nullptr;
  QLabel* label3 = nullptr;  // release date
  QLabel* Label5 = nullptr;  // version
  QLabel* Label6 = nullptr;  // edition, hidden
  QLabel* lblHint = nullptr;
  QProgressBar* Progress1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

// "dd.mm.yyyy".
QString SplashDateText(const QDate& date);

// ---- The program's splash ------------------------------------------------------------

// Creates the splash (once); the program entry calls it.
void CreateProgramSplash();
// The first step sets the bar's maximum and shows the window, later steps set
// its position. Nothing without a splash.
void SplashStep(int step);
// The hint line; nothing without a splash.
void SetSplashHint(const QString& hint);
// Closes and frees the splash.
void CloseProgramSplash();
// The splash while it exists.
TSplash* ProgramSplash();
