#pragma once
// "Hac4/CM414M-Direktimport" (TFormHacRo): the tours of a Ciclosport memory
// image, docked into the profile area. Above the list the device's totals,
// below it the buttons; "&Infos" shows the device's parameters over the
// list. A tour is decoded by the memory-image decoder of the device kind and
// becomes the loaded recording, or is appended or merged through
// ConcatenateFiles.

#include "formats/memory_image.h"
#include "mainwindow/raw_data_host.h"
#include "mainwindow/raw_tour_window.h"

#include <QFrame>
#include <QVector>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QTreeWidget;

class TFormHacRo final : public QFrame, public RawDataWindow {
 public:
  static constexpr int ColumnCount = 7;

  explicit TFormHacRo(QWidget* parent = nullptr);
  ~TFormHacRo() override;

  // ---- RawDataWindow --------------------------------------------------------
  void Hide() override;
  void Close() override;
  void ClearTourList() override;
  void RestoreNormalState() override;
  void BringToFront() override;
  void Show() override;
  void FocusTourList() override;
  void LoadRawData(const QString& file, CicloRawDecoder& decoder) override;

  // The file becomes the window's raw file and caption; the list and the
  // summary come from the decoder's scan.
  void LoadRawData(const QString& file, const TCicloDirekt& decoder);
  void FillHacTourList(const TCicloDirekt& decoder);
  void ShowHacParameters();
  // Warns when the device's year is not the computer's.
  void CheckDeviceDate(int kind);

  // ---- The list -------------------------------------------------------------
  int Kind = 0;
  TKopfdatenHac HacHeader;
  bool AltitudeInFeet = false;
  int SortColumn = 1;
  int HacSortDirection = 1;
  QString RawFileName;
  const QVector<RawTourRow>& Rows() const { return rows_; }
  int SelectedRow() const;
  void SelectRow(int row);
  void ListView1ColumnClick(int column);

  // ---- Extraction -----------------------------------------------------------
  // Loads the selected tour as the current recording; true when it did. The
  // routine that ConcatenateFiles runs, so it asks nothing.
  bool ExtractHacTour();
  // Double-click, Enter and a plain drop: the save question, then the load.
  bool ExtractSelectedTour();
  void AppendSelectedTour();  // "selektierte Tour anhängen"
  void MergeSelectedTour();   // "selektierte Tour zusammenführen"
  void ListView1EndDrag(QWidget* target);
  void PopupMenu1Popup();

  // ---- Buttons --------------------------------------------------------------
  void FlatButton4Click();  // "&Infos"
  void FlatButton3Click();  // "&Sichern"
  void FlatButton1Click();  // "&Laden"
  void FlatButton2Click();  // "S&chließen"

  // Panel1: the summary labels Label1..Label26 (index = number; 0 unused).
  std::array<QLabel*, 27> Labels{};
  QLabel* ImageBike1 = nullptr;
  QLabel* ImageBike2 = nullptr;
  QLabel* ImageRDS = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* Offset = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QPushButton* FlatButton1 = nullptr;
  QPushButton* FlatButton2 = nullptr;
  QPushButton* FlatButton3 = nullptr;
  QPushButton* FlatButton4 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* selektierteTouranhngen1 = nullptr;
  QAction* Tourzusammenfhren1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RawTourRow RowOfLine(int lineIndex, const QStringList& fields, const TCicloDirekt& decoder) const;
  void ShowRows();
  void SetLabel(int number, const QString& text);
  void ShowLabels(std::initializer_list<int> numbers, bool visible);

  QVector<RawTourRow> rows_;
  QPoint pressPoint_;
  bool pressed_ = false;
  bool dragging_ = false;
  bool closing_ = false;
};

// The window while it exists (FormHacRo); null otherwise.
TFormHacRo* FormHacRo();

// The main window's request that the next listing compares the device's date
// with the computer's (raised by a device read-out).
bool& HacDeviceDateCheckPending();
