#pragma once
// "Analyse" (TFormPulsbereiche): four evaluations of the loaded recording on
// the sheets "Intensitätszonen", "Zwischenzeiten", "Standzeiten" and
// "Wegeverteilung", all rebuilt on every activation. The window only shows
// what the pure evaluations beside it compute; the one change it makes to
// the recording is the start-time repair on show ("  :  :  " becomes
// "00:00:00"), which does not mark the recording modified.

#include "analysis/zones/split_table.h"
#include "analysis/zones/stops_sheet.h"
#include "analysis/zones/zone_sheet.h"

#include <QDialog>
#include <QImage>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class Tgradgauge;

class TFormPulsbereiche : public QDialog {
 public:
  static constexpr int ResultOk = 1;

  explicit TFormPulsbereiche(QWidget* parent = nullptr);
  ~TFormPulsbereiche() override;

  // The settings dialog on its zone page ("HF-Zonen ändern"); installed by
  // the main window, nothing opens without it.
  static void SetZoneSettingsOpener(std::function<void()> opener);
  static void SetShowHook(std::function<void(TFormPulsbereiche&)> hook);

  int ShowModal();
  // Selects the sheet with this caption.
  void ShowPage(const QString& caption);

  void FormShow();
  void FormActivate();
  void FormClose();
  void RxGIFAnimator1Click();  // "HF-Zonen ändern"
  void TogglePosition();       // Ctrl+P, Alt+J
  void PrintWindow(bool scaledToPage);
  void BuildSplitTable();
  void Edit11Change();
  void Edit12Change();
  void SortSplitTable(int column);
  void LoggridSelectCell(int row);
  // The wheel over the table, with the extended wheel only: +120 selects
  // the row above, any other step the row below.
  void MSWheel1WheelEvent(int delta);
  void Listesichern1Click();
  void BuildStopsPage();
  void BuildDistancePage();
  void CopyStopsPicture();     // FlatButton3
  void CopyStopsText();        // FlatButton4
  void CopyDistancePicture();  // FlatButton5
  void CopyDistanceText();     // FlatButton6
  // Esc closes with OK, as every sheet's OK button is also its cancel button.
  void reject() override { done(ResultOk); }

  bool SoftColours = false;
  bool PositionToggled = false;

  QTabWidget* PageControl1 = nullptr;
  // Zone sheet.
  std::array<QLabel*, 5> ZoneNameLabels{};
  std::array<QLabel*, 5> ZoneLimitLabels{};
  std::array<QLineEdit*, 5> ZoneTimeEdits{};
  std::array<Tgradgauge*, 5> Gauges{};  // gradgauge1..5
  QLineEdit* TotalEdit = nullptr;
  QLabel* Image1 = nullptr;
  QPushButton* RxGIFAnimator1 = nullptr;
  // Split sheet.
  QLineEdit* StartTimeEdit = nullptr;
  QLineEdit* EndTimeEdit = nullptr;
  QLineEdit* DurationEdit = nullptr;
  QLineEdit* SplitCountEdit = nullptr;
  QLineEdit* StartAltitudeEdit = nullptr;
  QSpinBox* Edit11 = nullptr;  // recovery minutes
  QSpinBox* Edit12 = nullptr;  // recovery seconds
  QTableWidget* Loggrid = nullptr;
  QMenu* LoggridMenu = nullptr;
  QLabel* OpeningNumber = nullptr;
  QLineEdit* Edit14 = nullptr;  // the comment opening the split
  QLabel* ClosingNumber = nullptr;
  QLineEdit* Edit15 = nullptr;  // the comment closing it
  // Stops and distance sheets.
  QWidget* Panel9 = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QLabel* Image2 = nullptr;
  QWidget* Panel11 = nullptr;
  QTableWidget* StringGrid2 = nullptr;
  QLabel* Image3 = nullptr;

  const ZoneSheet& Zones() const { return zones_; }
  const SplitTable& Splits() const { return splits_; }
  const AnalysisSheet& Stops() const { return stops_; }
  const AnalysisSheet& Distances() const { return distances_; }
  const QImage& BarPicture() const { return bar_; }
  const QImage& StopsPicture() const { return stopsPicture_; }
  const QImage& DistancePicture() const { return distancePicture_; }

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  QWidget* BuildZonePage();
  QWidget* BuildSplitPage();
  QWidget* BuildSheetPage(bool stops);
  void BuildZoneSheet();
  void FollowCrosshair();
  void CentreOverMain();
  void ShowSheetTable(QTableWidget* grid, const AnalysisSheet& sheet);

  ZoneSheet zones_;
  SplitTable splits_;
  AnalysisSheet stops_;
  AnalysisSheet distances_;
  QImage bar_;
  QImage stopsPicture_;
  QImage distancePicture_;
  int sortColumn_ = -1;
  bool sortAscending_ = true;
  bool closed_ = false;
};
