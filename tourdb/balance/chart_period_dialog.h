#pragma once
// "Diagrammskalierung" (TChartSkalierung): the months the year, month and
// day charts show. The period lives in Options: YearChartFirstMonth
// (1..12), YearChartEndMonth (the month after the last one, 2..13) and
// YearChartWidth, the day slots ((end - first) * 31; 372 the whole year).

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;

class TChartSkalierung : public QDialog {
 public:
  static constexpr int ResultOk = 1;      // the period changed: redraw
  static constexpr int ResultCancel = 3;  // "&Abbruch", also Escape

  explicit TChartSkalierung(QWidget* parent = nullptr);

  // Shows the dialog modally, centred over the main window; ResultOk or
  // ResultCancel.
  int ShowModal();
  // Tests: called with the shown dialog instead of its event loop; a dialog
  // still open afterwards counts as cancelled. An empty function removes it.
  static void SetShowHook(std::function<void(TChartSkalierung&)> hook);

  // The quarter and half-year entries of ComboQuartal by index (0 "1. Quartal"
  // .. 5 "2. Halbjahr"): first month and end month. False for other indexes.
  static bool QuarterPeriod(int index, int& firstMonth, int& endMonth);
  // The entry of a period, -1 when it is none of them.
  static int QuarterIndexOf(int firstMonth, int endMonth);

  // Choosing in the lists (what the user's picks run).
  void CombovonChange();
  void CombobisChange();
  void ComboQuartalChange();
  void OkClick();      // "&OK", also Enter
  void UnzoomClick();  // "&Unzoom": the whole year

  QComboBox* Combovon = nullptr;      // "&von:"
  QComboBox* Combobis = nullptr;      // "&bis:"
  QComboBox* ComboQuartal = nullptr;  // "&Quartal:"
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* UnzoomButton = nullptr;

  void reject() override;
};

// The chart period dialog as the main window opens it: true when it closed
// with ResultOk (the charts are to be redrawn).
bool ShowChartPeriodDialog();
