#pragma once
// "Fortschritt" (TFormBProgress): the shared progress window of long work, a
// tool window shown without being modal: a bar 0..100, a state text above,
// a counter text ("3/10") left and the percentage right.

#include "model/pictures.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;

class TFormBProgress : public QDialog, public ScanProgressWindow {
 public:
  explicit TFormBProgress(QWidget* parent = nullptr);

  // The window it is centred over when shown; the main window when unset.
  QPointer<QWidget> ProgressOwner;

  // FormShow: centred over the owner, shown without waiting.
  void Show() override;
  void Step(int Percent, const QString& PercentText, const QString& State, const QString& Counter) override;

  QLabel* lblstate = nullptr;
  QLabel* lblProg = nullptr;
  QLabel* lblPerc = nullptr;
  QProgressBar* BergProg1 = nullptr;
};

// Makes the progress window the default one of the picture scan (wiring:
// defined in tourdb/window/tour_database_wiring.cpp).
void InstallProgressWindow();
