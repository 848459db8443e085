#pragma once
// What the raw-data windows share whose tour list a maker library hands out
// (CM 8.x ".daz", Polar ".hrz"): the docked window with its list, the list's
// sorting and shading, the drop on the profile picture, the append through
// ConcatenateFiles, saving the raw file under another name and closing.
// Each kind adds how a list line becomes a row and how a tour is extracted.

#include "mainwindow/raw_data_host.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;

// One row of a tour list: the icon (an ImageList1 index, -1 for none), the
// caption and the sub-items 0..6 (5 and 6 have no column: the tour's number
// and the key handed back on extraction).
struct RawTourRow {
  int Image = -1;
  QString Caption;
  QStringList SubItems;
};

// The list comparison: -direction when a sorts before b, direction after, 0
// equal. Types: 0 icons, 1 sub-item 1 as a time of day, 2 sub-item 2
// "hh:mm:ss" as seconds, 3 sub-item 3 as a number (decimal comma), 4 sub-item
// 0 as a date, 5 and 6 sub-item type - 1 as an integer; other types 0. A value
// that does not convert counts as 0 (types 2 and 4: the pair is equal).
int RawTourCompare(const RawTourRow& a, const RawTourRow& b, int sortType, int direction);
// Sorts stably by that comparison.
void SortRawTourRows(QVector<RawTourRow>& rows, int sortType, int direction);

// The background of the list's shaded rows.
inline const QColor kRawTourShade(246, 247, 197);

// "0.00" with the decimal comma, whatever separator is current.
QString RawTourDistanceText(double km);

class TRawTourWindow : public QFrame, public RawDataWindow {
 public:
  // Columns "Mode", "Datum", "Uhrzeit", "Rec-Zeit", "Strecke", "Starthöhe".
  static constexpr int ColumnCount = 6;

  ~TRawTourWindow() override;

  // ---- RawDataWindow --------------------------------------------------------
  void Hide() override;
  void Close() override;
  void ClearTourList() override;
  void RestoreNormalState() override;
  void BringToFront() override;
  void Show() override;
  void FocusTourList() override;
  // LoadRawData: the file becomes RawFileName and caption; one row per line.
  void LoadRawData(const QString& file, const QStringList& lines) override;

  // ---- The list -------------------------------------------------------------
  QString RawFileName;
  QStringList TourLines;
  int SortColumn = 1;
  int SortDirection() const { return sortDirection_; }
  const QVector<RawTourRow>& Rows() const { return rows_; }
  // The row selected in the list; -1 without one.
  int SelectedRow() const;
  void SelectRow(int row);
  // Fills the rows from TourLines and sorts them (date, start time within a date).
  void FillTourList();
  void SortTourList();
  void ListView1ColumnClick(int column);

  // ---- Extraction -----------------------------------------------------------
  // Loads the selected tour as the current recording; true when one was
  // loaded. This is also the routine ConcatenateFiles runs, so it asks
  // nothing before it clears the recording.
  virtual bool ExtractTour() = 0;
  // The plain ways (double-click, Enter, a drop answered "No" or made
  // without a loaded recording): the save question first; false when the
  // user cancels it or nothing was loaded.
  bool ExtractSelectedTour();
  // "selektierte Tour anhängen": ConcatenateFiles with this window's extraction.
  void AppendSelectedTour();
  // A row dragged from the list and let go over target; only a picture
  // control (the profile picture) takes it.
  void ListView1EndDrag(QWidget* target);
  void PopupMenu1Popup();

  // ---- Buttons --------------------------------------------------------------
  void FlatButton3Click();  // "&Sichern": the raw file under another name
  void FlatButton1Click();  // "&Laden": the raw-file open command
  void FlatButton2Click();  // "S&chließen"

  QLabel* Label1 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QPushButton* FlatButton1 = nullptr;
  QPushButton* FlatButton2 = nullptr;
  QPushButton* FlatButton3 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* selektierteTouranhngen1 = nullptr;

 protected:
  struct Kind {
    QString Title;          // caption of the label and the window
    QString SaveExtension;  // "daz", "hrz"
    QString SaveTitle;
    QString SaveFilter;
  };
  TRawTourWindow(const Kind& kind, QWidget* parent);

  // The row of line index (from 0) among count lines, fields f0..f6.
  virtual RawTourRow RowOfLine(int index, int count, const QStringList& fields) const = 0;
  // The window is closing: the main window's handle on it goes.
  virtual void Forget() = 0;

  // The common steps around an extraction: the recording cleared, and at the
  // end the profile name from the tour's date, the caption and the wait
  // state of a pending append.
  void ClearForExtraction();
  void FinishExtraction(const QString& date, bool loaded);
  // The korrupt message for a tour key.
  void ShowCorruptTour(const QString& key);
  // TFormTrailvex.AfterProfileLoaded(file, false, true).
  void RefreshAfterLoad(const QString& file);

  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowRows();

  Kind kind_;
  QVector<RawTourRow> rows_;
  int sortDirection_ = 1;
  QPoint pressPoint_;
  bool pressed_ = false;
  bool dragging_ = false;
  bool closing_ = false;
};
