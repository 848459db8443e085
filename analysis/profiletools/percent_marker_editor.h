#pragma once
// "Prozentwerte ändern" (TFormProzedit): the percent markers of the loaded
// recording in an editable table, sorted by distance; rows can be deleted,
// their heights shifted together, and the table written back, with a redraw
// of the profile to check the result while the editor stays open.

#include "analysis/profiletools/percent_markers.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TFormProzedit : public QDialog {
 public:
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 3;

  explicit TFormProzedit(QWidget* parent = nullptr);
  ~TFormProzedit() override;

  int ShowModal();
  static void SetShowHook(std::function<void(TFormProzedit&)> hook);

  void FormShow();
  void Button1Click();       // "&OK"
  void Button3Click();       // "&Hilfe"
  void SpeedButton1Click();  // "&Delete"
  void FlatButton1Click();   // quick adjust
  void FlatButton2Click();   // "&Übernehmen"
  // The relocation from the selected row: a right click on the table
  // selects the row under the mouse and asks at once.
  void PopupMenu1Popup();
  // A press on a header cell: sort by that column.
  void SortByColumn(int column);
  // Copies the table into the markers; false (and a message) when a cell
  // does not convert, and then nothing is written.
  bool WriteBack();

  // The table as rows, and back.
  QList<MarkerRow> Rows() const;
  void SetRows(const QList<MarkerRow>& rows);

  QTableWidget* Loggrid = nullptr;
  QPushButton* Button1 = nullptr;       // "&OK"
  QPushButton* Button2 = nullptr;       // "&Abbruch"
  QPushButton* Button3 = nullptr;       // "&Hilfe"
  QPushButton* SpeedButton1 = nullptr;  // "&Delete"
  QSpinBox* SpinSliderEdit1 = nullptr;  // "&Schnelljustierung"
  QPushButton* FlatButton1 = nullptr;
  QPushButton* FlatButton2 = nullptr;  // "&Übernehmen"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadQuickAdjustValue();
  // Takes an open cell editor's text into its cell.
  void CommitEditedCell();
  int sortColumn_ = -1;
  bool sortAscending_ = true;
};
