#pragma once
// "Hac4/CM414M-Direktimport" (TFormHacRo): the tours of a Ciclosport memory
// image, docked into the profile area. Above the list the device's totals,
// below it the buttons; "&Infos" shows the device's parameters over the
// list. A tour is decoded by the memory-image decoder of the device kind and
// becomes the loaded recording, or is appended or merged through
// ConcatenateFiles. The list, the drop, the buttons and closing are those of
// every raw-data window (TRawTourWindow).

#include "formats/memory_image.h"
#include "mainwindow/rawdata/raw_data_host.h"
#include "mainwindow/rawdata/raw_tour_window.h"

#include <array>

class QTableWidget;

class TFormHacRo final : public TRawTourWindow {
 public:
  // The shared columns and "Intervall".
  static constexpr int ColumnCount = TRawTourWindow::ColumnCount + 1;

  explicit TFormHacRo(QWidget* parent = nullptr);
  ~TFormHacRo() override;

  void LoadRawData(const QString& file, CicloRawDecoder& decoder) override;

  // The file becomes the window's raw file and caption; the list and the
  // summary come from the decoder's scan.
  void LoadRawData(const QString& file, const TCicloDirekt& decoder);
  void FillHacTourList(const TCicloDirekt& decoder);
  void ShowHacParameters();
  // Warns when the device's year is not the computer's.
  void CheckDeviceDate(int kind);

  int Kind = 0;
  TKopfdatenHac HacHeader;
  bool AltitudeInFeet = false;

  // ExtractHacTour: decodes the selected tour with a decoder of the listing's
  // kind and model. The routine that ConcatenateFiles runs, so it asks nothing.
  bool ExtractTour() override;

  // ---- Buttons: the shared ones first put the list back ---------------------
  void FlatButton4Click();  // "&Infos"
  void FlatButton3Click() override;
  void FlatButton1Click() override;
  void FlatButton2Click() override;

  // Panel1: the summary labels Label1..Label26 (index = number; 0 unused).
  std::array<QLabel*, 27> Labels{};
  QLabel* ImageBike1 = nullptr;
  QLabel* ImageBike2 = nullptr;
  QLabel* ImageRDS = nullptr;
  QWidget* Panel2 = nullptr;
  QLabel* Offset = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QPushButton* FlatButton4 = nullptr;
  QAction* Tourzusammenfhren1 = nullptr;

 protected:
  void Forget() override;

 private:
  RawTourRow RowOfLine(int lineIndex, const QStringList& fields, const TCicloDirekt& decoder) const;
  void BuildSummaryPanel();
  void BuildParameterPanel();
  void ShowTheList();
  void SetLabel(int number, const QString& text);
  void ShowLabels(std::initializer_list<int> numbers, bool visible);
};

// The window while it exists (FormHacRo); null otherwise.
TFormHacRo* FormHacRo();

// The main window's request that the next listing compares the device's date
// with the computer's (raised by a device read-out).
bool& HacDeviceDateCheckPending();
