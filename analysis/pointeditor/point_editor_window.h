#pragma once
// The point editor TFormDatenEingabe ("Koordinateneditor"): the loaded
// recording as a grid with one row per sample, where distance, speed,
// altitude, surface, symbol, snapshot and comment are edited, rows are
// appended, inserted and deleted, whole columns are calibrated and filtered
// and a new recording is typed by hand. Modal, made for each use.
//
// The grid's texts live in State.Table; "&OK" and "&Übernehmen" write them
// into the recording (take_over.h), "&Abbruch" leaves the recording as it
// was unless "&Übernehmen" ran. Beside the grid: a track sketch and an
// altitude sketch (the extended mode), and a marker in the main window's
// profile that follows the current row.
//
// The member functions are spread over the units of their topic:
// point_editor_window.cpp (building, life, closing), point_editor_keys.cpp
// (keys, mouse, pop-up list), point_editor_commands.cpp (menus, searches,
// calibrations), point_editor_layout.cpp (arrangement, previews, marker).

#include "analysis/pointeditor/calibrations.h"
#include "analysis/pointeditor/cell_look.h"
#include "analysis/pointeditor/editor_extensions.h"
#include "analysis/pointeditor/point_editor_state.h"
#include "analysis/pointeditor/point_operations.h"

#include <QDialog>
#include <QHash>
#include <QImage>

#include <functional>
#include <memory>

class PointTableModel;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;
class TAltPaint;
class TGPSPaint;

class TFormDatenEingabe : public QDialog {
 public:
  // What ShowModal answers.
  static constexpr int ResultOk = 1;
  static constexpr int ResultCancel = 2;

  // FormCreate: the table filled from the loaded recording (or one empty row).
  explicit TFormDatenEingabe(QWidget* parent = nullptr);
  ~TFormDatenEingabe() override;

  // Shows the editor modally; FormClose runs when it ends.
  int ShowModal();
  // Tests: called with the shown editor instead of its event loop; an
  // editor still open afterwards is closed like "&Abbruch".
  static void SetShowHook(std::function<void(TFormDatenEingabe&)> hook);

  PointEditorState State;

  // ---- The grid's cursor (table rows, columns 0..9) ------------------------
  int CurrentRow() const;
  int CurrentColumn() const;
  void SetCurrentCell(int row, int column);
  int TopRow() const;
  void SetTopRow(int row);
  // Selects rows top..bottom (the current row moves to top).
  void SelectRows(int top, int bottom);
  // The selected rows; the current row alone when nothing else is selected.
  void SelectedRows(int& top, int& bottom) const;
  // The table changed under the grid.
  void RefreshGrid();

  // ---- Closing and the take-over --------------------------------------------
  void BitBtn1Click();          // "&OK"
  void BitBtn2Click();          // "&Abbruch", Escape
  void BitBtn3Click();          // "&Hilfe"
  void RxSpeedButton10Click();  // "&Übernehmen"
  void RxSpeedButton11Click();  // "Urzustand Wiederherstellen"
  // The take-over; false when an altitude text stopped it (that cell is
  // then selected).
  bool Uebernehmen();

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

  // ---- Keys and mouse -----------------------------------------------------------
  // True when the key was taken. editorOpen: typed into a cell being edited.
  bool PunktelistKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString());
  void PunktelistKeyUp(int key, Qt::KeyboardModifiers modifiers);
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void FormKeyUp(int key, Qt::KeyboardModifiers modifiers);
  void PunktelistClick();
  // The screen cursor over a cell of the grid (over: its viewport or its
  // header's).
  void PunktelistMouseMove(QWidget* over, const QPoint& at);
  void MSWheel1WheelEvent(int delta);
  // The pop-up list over the current cell (columns 6 to 8).
  void OpenCombo();
  // Enter in the pop-up list (with Shift: the editor's OK).
  void ComboBox1Enter(bool shift);
  void ComboBox1Exit();
  QString SavedComment;
  bool ComboEnterPending = false;

  // ---- Arrangement, previews, marker ----------------------------------------------
  void btnGPSPrewRClick(bool withSound);  // the extended mode on or off
  void RxSpeedButton7Click();             // "&Jump"
  void RxSpeedButton17Click();            // "Fenster ausrichten"
  void btnTransWinClick();                // translucency
  void Symbolleiste1Click();              // the side tool bar
  void ProzmarkerClick();                 // "Prozent-Marker"
  void TrackMarker1Click();               // "Track-Marker"
  // The marker in the main profile and the previews for the current row;
  // at once back unless the row changed since the last call.
  void UpdateTrackMarker(bool shift = false);
  // Places the editor beside the main window.
  void PlaceWindow();
  bool ExtendedMode() const { return GpsPreview != nullptr; }

  std::unique_ptr<TGPSPaint> GpsPreview;
  std::unique_ptr<TAltPaint> AltitudePreview;
  QImage GpsPicture;
  QImage AltitudePicture;
  bool TrackMarkerEnabled = true;
  int LastTrackedRow = -1;
  bool Compact = false;  // the compact jump mode is on
  int CompactTop = -1;
  int CompactLeft = 0;
  int NormalHeight = 0;
  bool AlignToggle = false;
  bool HiddenForF12 = false;
  int HiddenLeft = 0;
  int HiddenTop = 0;
  bool Translucent = false;
  bool SoftColours = true;

  // ---- Widgets by component name ------------------------------------------------------
  QTableView* Punktelist = nullptr;
  PointTableModel* Model = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QWidget* Panel3 = nullptr;  // side tool bar
  QWidget* Panel4 = nullptr;  // the grid's frame
  QWidget* Panel5 = nullptr;  // symbol palette
  QLabel* Label10 = nullptr;  // cursor position
  QLabel* lblMark = nullptr;  // range of the selection
  QLabel* imgDel = nullptr;
  QGroupBox* grpGPS = nullptr;
  QLabel* imgGPS = nullptr;
  QGroupBox* grpAchart = nullptr;
  QLabel* imgAChart = nullptr;
  QToolButton* btnGPSPrewR = nullptr;
  QToolButton* btnGPSPrewL = nullptr;
  QToolButton* btnTransWin = nullptr;
  QMenu* PopupMenu1 = nullptr;  // calibrations, filters, comments, coordinates
  QMenu* PopupMenu2 = nullptr;  // "Markeroptionen"
  QMenu* PopupMenu3 = nullptr;  // "spezielle Snapshotfunktionen"
  QMenu* PopupMenu4 = nullptr;  // "SRTM-Höhendaten einholen"
  QMenu* PopupMenu5 = nullptr;  // "spezielle Suchfunktionen"
  QMenu* PopupMenu6 = nullptr;  // "Koordinate anzeigen"
  // Tool buttons (RxSpeedButton1.., SEinf, SEnt, ...) and menu items by name.
  QToolButton* Button(const QString& name) const;
  QAction* Item(const QString& name) const;
  QLabel* PaletteImage(int n) const;  // Image1..Image24

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  // Building (point_editor_window.cpp, point_editor_commands.cpp).
  void BuildGrid();
  void BuildButtons();
  void BuildBottom();
  void BuildPreviews();
  void BuildMenus();
  QToolButton* AddButton(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                         std::function<void()> onClick);
  QAction* AddItem(QMenu* menu, const QString& name, const QString& text, std::function<void()> onTrigger);
  CellLookSettings LookSettings() const;

  // Life (point_editor_window.cpp).
  void FormShow();
  void FormClose();
  void Finish(int result);
  bool TakeOverAndSelect();

  // Keys (point_editor_keys.cpp).
  void MoveOn(bool enterKey, bool shift);
  void CommitEditor();
  bool EditorOpen() const;
  void UpdateRangeLabel(bool shift);
  void ShowCursorPosition();
  void UpdateSlopeOfCurrentRow();
  void ShowFound(int row, int column);
  bool GridReceives(QObject* watched) const;
  bool ComboReceives(QObject* watched) const;
  void HideCombo();
  void PasteIntoEmptyCell();

  // Layout (point_editor_layout.cpp).
  void ArrangeSideBar(bool shown);
  void DrawPreviews();
  void MarkPreviews(int row);
  void ShowAfterF12();
  void ShowSymbolPage(int page);
  void Relayout();
  void EnterCompactMode();
  void MoveToMainCorner();
  void SetGridHeight(int height);
  void KeepOnScreen();

  QHash<QString, QToolButton*> buttons_;
  QHash<QString, QAction*> items_;
  QList<QLabel*> paletteImages_;
  QWidget* editor_ = nullptr;  // the cell editor while one is open
  int comboColumn_ = -1;
  bool comboChosen_ = false;  // the user picked or typed in the pop-up list
  bool shown_ = false;
  bool closed_ = false;
};
