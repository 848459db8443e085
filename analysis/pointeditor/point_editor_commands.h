#pragma once
// The point editor's buttons and menus and the commands behind them:
// editing, searches and jumps, calibrations and filters, comment tools, the
// symbol palette, and the commands of other units. Works the window through
// its interface (point_editor_window.h).

#include "analysis/pointeditor/calibrations.h"
#include "analysis/pointeditor/point_operations.h"

class TFormDatenEingabe;

class PointEditorCommands {
 public:
  explicit PointEditorCommands(TFormDatenEingabe& window) : w_(window) {}

  // The tool bar above the grid and the side tool bar; the menus.
  void BuildButtons();
  void BuildMenus();

  // ---- Editing --------------------------------------------------------------
  void SEinfClick();           // "Zeile einfügen"
  void SEntClick();            // "Zeile löschen"
  void RxSpeedButton5Click();  // "sämtliche Kommentare umwandeln"
  void Kommentarstatuswechseln(CommentTool tool, bool shift);
  // The searches of the buttons: kind, direction -1 up, +1 down.
  void SearchRows(RowKind kind, int direction);
  void SpringezuMaxHhe1Click();
  void SpringezuMaxHerzfrequenz1Click();
  void SpringezuMaxkmh1Click();
  void RxSpeedButton14Click();  // symbol palette page 0
  void RxSpeedButton15Click();  // symbol palette page 1
  void ShowSymbolPage(int page);
  int SymbolPage = 0;

  // ---- Calibrations and filters ---------------------------------------------
  void Hhenwertekalibrieren1Click();
  void Nullhhenausfiltern1Click();
  void Endhhenanpassung1Click();
  void Kilometerwertekalibrieren1Click();
  void GeschwindigkeitClick();
  void ConvertColumn(UnitConversion conversion);
  // Ctrl+J; the row found or -1.
  int AltitudeJumpSearch();
  // Chooses the visible items of PopupMenu1 for the current column; false
  // (with the advisor's tip) when the column has none.
  bool PopupMenu1Popup(bool shift);
  // Enables the side tool bar's buttons for the current column.
  void UpdateSideButtons();

 private:
  void ShowFound(int row, int column);
  void AfterCalibration(const CalibrationResult& result);

  TFormDatenEingabe& w_;
};
