#pragma once
// "Sequenzanalyse" (TFormParametervergleich): replays the visible section of
// the loaded recording on three scrolling traces (heart rate, speed,
// altitude) and three meters, with value labels, the last comment passed and
// sounds; the speed trace's timer drives the replay, a slider its interval.

#include "analysis/profiletools/sequence_replay.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QSlider;
class TMotoMetr;
class TraceControl;

class TFormParametervergleich : public QDialog {
 public:
  static constexpr int ResultCancel = 3;

  explicit TFormParametervergleich(QWidget* parent = nullptr);
  ~TFormParametervergleich() override;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormParametervergleich&)> hook);

  void FormShow();
  void FormClose();
  void Scope1Update();
  void RxSlider1Change();
  // A press on any trace pauses or resumes all three.
  void Scope2MouseDown();

  SequenceReplay Replay;

  TraceControl* Scope2 = nullptr;  // "Puls:"
  TraceControl* Scope1 = nullptr;  // "Geschwindigkeit:"
  TraceControl* Scope3 = nullptr;  // "Höhe:"
  TMotoMetr* MotoMetr2 = nullptr;  // "HRM"
  TMotoMetr* MotoMetr1 = nullptr;  // "Tacho"
  TMotoMetr* MotoMetr3 = nullptr;  // "Alti"
  QLabel* Label5 = nullptr;        // heart rate
  QLabel* Label4 = nullptr;        // distance
  QLabel* Label6 = nullptr;        // speed
  QLabel* Label7 = nullptr;        // altitude
  QLabel* Label12 = nullptr;       // "Letzte Marke:"
  QSlider* RxSlider1 = nullptr;
  QPushButton* Button1 = nullptr;  // "&Abbruch"

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  void ShowFrame(const SequenceFrame& frame, bool meters);
  bool closed_ = false;
};
