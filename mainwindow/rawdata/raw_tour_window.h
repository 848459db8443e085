#pragma once
// What the raw-data windows with a tour list share (the HAC memory images,
// CM 8.x ".daz", Polar ".hrz"): the docked window with its list, the list's
// sorting and shading, the drop on the profile picture, the append and merge
// through ConcatenateFiles, saving the raw file under another name and
// closing. Each kind adds how its tours become rows and how a tour is
// extracted (the kinds whose list a maker library hands out build on
// TLibraryTourWindow).

#include "mainwindow/rawdata/raw_data_host.h"
#include "model/fresh_recording.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;

// One row of a tour list: the icon (an ImageList1 index, -1 for none), the
// caption and a sub-item for each column after the first, then two without a
// column: the tour's number and the key handed back on extraction.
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

// The hourglass while a list is filled, sorted or a tour read.
class RawTourWaitCursor {
 public:
  RawTourWaitCursor();
  ~RawTourWaitCursor();
  RawTourWaitCursor(const RawTourWaitCursor&) = delete;
  RawTourWaitCursor& operator=(const RawTourWaitCursor&) = delete;
};

class TRawTourWindow : public QFrame, public RawDataWindow {
 public:
  // Columns "Mode", "Datum", "Uhrzeit", "Rec-Zeit", "Strecke", "Starthöhe";
  // a kind that records at an interval shows "Intervall" after them.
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

  // The width the window docks at in a profile area of areaWidth: its
  // list's columns whole (with the list's frame and a vertical scroll bar),
  // or what its panels need when that is more, but never so wide that the
  // profile picture beside it, the target of a tour dragged from its list,
  // is hidden.
  int DockedWidth(int areaWidth) const;

  // ---- The list -------------------------------------------------------------
  QString RawFileName;
  int SortColumn = 1;
  int SortDirection() const { return sortDirection_; }
  const QVector<RawTourRow>& Rows() const { return rows_; }
  // The row selected in the list; -1 without one.
  int SelectedRow() const;
  void SelectRow(int row);
  // Sorts the rows by date, start time within a date, and numbers the
  // captions in that order.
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
  // "selektierte Tour zusammenführen" of the kinds that offer it:
  // ConcatenateFiles with the merge.
  void MergeSelectedTour();
  // A row dragged from the list and let go over target; only a picture
  // control (the profile picture) takes it.
  void ListView1EndDrag(QWidget* target);
  void PopupMenu1Popup();

  // ---- Buttons --------------------------------------------------------------
  virtual void FlatButton3Click();  // "&Sichern": the raw file under another name
  virtual void FlatButton1Click();  // "&Laden": the raw-file open command
  virtual void FlatButton2Click();  // "S&chließen"

  QLabel* Label1 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QPushButton* FlatButton1 = nullptr;
  QPushButton* FlatButton2 = nullptr;
  QPushButton* FlatButton3 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* selektierteTouranhngen1 = nullptr;

 protected:
  struct Kind {
    QString Title;          // caption of the window (and of the label above the list)
    QString SaveExtension;  // "daz", "hrz", "dat"
    QString SaveTitle;
    QString SaveFilter;
    // False: the kind fills the panel above the list itself, no title label.
    bool TitleAbove = true;
    bool IntervalColumn = false;
    // The shaded rows: the first, third, ... instead of the second, fourth, ...
    bool ShadeFromFirstRow = false;
  };
  TRawTourWindow(const Kind& kind, QWidget* parent);

  // The window is closing: the main window's handle on it goes.
  virtual void Forget() = 0;

  // The file becomes RawFileName and the caption.
  void TakeRawFile(const QString& file);
  // The rows of a fresh listing, sorted and numbered as SortTourList does.
  void ListTours(QVector<RawTourRow> rows);
  // The sub-item of a row that holds its extraction key.
  int KeyIndex() const;

  // The common steps around an extraction: the recording cleared (the tour
  // is read into a recording of its own, which RefreshAfterLoad takes over;
  // a tour that does not load leaves the loaded recording as it was), and
  // at the end the profile name from the tour's date, the caption and the
  // wait state of a pending append.
  void ClearForExtraction();
  void FinishExtraction(const QString& date, bool loaded);
  // A pending append or merge goes on: with the tour, or back to the
  // recording it saved when none was loaded.
  static void ResumePendingAppend(bool loaded);
  // The korrupt message for a tour key (the loaded recording is back first).
  void ShowCorruptTour(const QString& key);
  // The tour read becomes the loaded recording, then
  // TFormTrailvex.AfterProfileLoaded(file, false, true).
  void RefreshAfterLoad(const QString& file);

  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QWidget* Panel1 = nullptr;
  // The window's column: Panel1, the list, the button row.
  QVBoxLayout* MainLayout = nullptr;
  QHBoxLayout* ButtonRow = nullptr;

 private:
  void ShowRows();
  // ExtractTour, and the loaded recording back when no tour was loaded.
  bool ExtractKeepingLoaded();

  // The loaded recording set aside while a tour is read.
  std::optional<FreshRecording> extraction_;

  Kind kind_;
  QVector<RawTourRow> rows_;
  int sortDirection_ = 1;
  QPoint pressPoint_;
  bool pressed_ = false;
  bool dragging_ = false;
  bool closing_ = false;
};

// The profile name of a tour of that date ("yyyymmdd.kvq", made unique).
QString RawTourProfileName(const QString& date);
