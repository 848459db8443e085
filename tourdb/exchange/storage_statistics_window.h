#pragma once
// "Datenbankstatistik" (TFormDGroesse): how much room a user's tour database
// takes, per file kind, with the free space of the data drive; a click on a
// file kind opens its folder, "&Komplettbelegung" lists every folder that
// holds program data.

#include "tourdb/exchange/storage_statistics.h"
#include "tourdb/frame/pie_chart_interface.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class TFormDGroesse : public QDialog {
 public:
  explicit TFormDGroesse(QWidget* parent = nullptr);
  ~TFormDGroesse() override;

  // FormShow, then modal; tests replace the event loop with the hook.
  int ShowModal();
  static void SetShowHook(std::function<void(TFormDGroesse&)> hook);

  // Fills ComboBox1 with the users of the users file, shows the current user
  // and the statistics of the current folders.
  void FormShow();
  // Statistics of the user chosen in ComboBox1 (sound "WAVE_9").
  void ComboBox1Change();
  // Opens the folder of row 0..5 (kvq, dat, stats, datapic, mappic, kmz).
  bool OpenRowFolder(int row);
  // "&Komplettbelegung".
  void Button2Click();

  // Computes and shows the statistics of these folders; userName is the
  // user whose profile folder the heading names ("Master": the folder only).
  void ShowStatistics(const StorageFolders& folders, const QString& userName);
  const StorageStatistics& Statistics() const { return statistics_; }

  // Per row: caption, byte text, count text (object names as on the form).
  QLabel* Captions[6] = {};
  QLabel* ByteLabels[6] = {};
  QLabel* CountLabels[6] = {};
  QLabel* Label117 = nullptr;  // total bytes
  QLabel* Label8 = nullptr;    // total count
  QLabel* Label2 = nullptr;    // "Disk (x) frei:"
  QLabel* Label3 = nullptr;    // free, kilobytes
  QLabel* Label4 = nullptr;    // capacity, kilobytes
  QLabel* lblDefault = nullptr;
  QLabel* lblDefault2 = nullptr;
  QFrame* Panel4 = nullptr;
  QFrame* Panel5 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  std::unique_ptr<PieChartView> Win95PieChart1;  // occupation
  std::unique_ptr<PieChartView> WinPie;          // free space

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  StorageStatistics statistics_;
};
