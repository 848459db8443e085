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
// This header is the window's one interface. The window builds the grid and
// the bottom bar, lives and closes; three parts do the rest through this
// interface: the keys, mouse and pop-up list (point_editor_keys.h), the
// buttons and menus with their commands (point_editor_commands.h), and the
// arrangement, previews and profile marker (point_editor_layout.h).

#include "analysis/pointeditor/cell_look.h"
#include "analysis/pointeditor/point_editor_state.h"

#include <QDialog>
#include <QHash>
#include <QPersistentModelIndex>

#include <functional>
#include <memory>

class PointEditorCommands;
class PointEditorKeys;
class PointEditorLayout;
class PointTableModel;
class ModalLoop;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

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

  // ---- The parts ---------------------------------------------------------------
  PointEditorKeys& Keys() const { return *keys_; }
  PointEditorCommands& Commands() const { return *commands_; }
  PointEditorLayout& Layout() const { return *layout_; }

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
  // The table changed in rows first..last only.
  void RowsChanged(int first, int last);
  // A cell is being edited in place; its text goes into the table.
  bool EditorOpen() const { return editor_ != nullptr; }
  void CommitEditor();
  // Before the cursor jumps away from a cell being edited: its text goes
  // into its own row, unless the take-over could not read it, which the
  // take-over's message refuses (the cell keeps its text, the cursor stays).
  // False when refused.
  bool CommitEditorBeforeJump();

  // ---- Closing and the take-over --------------------------------------------
  void BitBtn1Click();          // "&OK"
  void BitBtn2Click();          // "&Abbruch", Escape
  void BitBtn3Click();          // "&Hilfe"
  void RxSpeedButton10Click();  // "&Übernehmen"
  void RxSpeedButton11Click();  // "Urzustand Wiederherstellen"
  // The take-over; false when a cell stopped it (that cell is then
  // selected).
  bool Uebernehmen();
  // Ends the editor as the last good "&Übernehmen" left the recording
  // (result OK), or as it was opened when none succeeded (result abort).
  void LeaveAsLastTakenOver();
  // FormClose ran: the editor no longer takes keys.
  bool IsClosed() const { return closed_; }
  // The modal run while ShowModal runs it (F12 hides the editor for a moment
  // through it), else none.
  ModalLoop* ModalRun() const { return run_; }

  // ---- Widgets by component name ------------------------------------------------------
  QTableView* Punktelist = nullptr;
  PointTableModel* Model = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QPushButton* BitBtn3 = nullptr;
  QToolButton* btnTransWin = nullptr;
  QWidget* Panel2 = nullptr;  // below the grid: key hints, symbol palette, buttons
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
  int PaletteImageCount() const { return static_cast<int>(paletteImages_.size()); }
  // Adds a tool button or a menu item, found by name afterwards.
  QToolButton* AddButton(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                         std::function<void()> onClick);
  QAction* AddItem(QMenu* menu, const QString& name, const QString& text, std::function<void()> onTrigger);
  // An item made elsewhere (a sub-menu's), found by its object name.
  void RegisterItem(QAction* item);
  // Escape in the grid: the focus to the next control.
  void FocusNextControl();
  // What the cells are drawn with.
  CellLookSettings LookSettings() const;
  bool SoftColours = true;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildGrid();
  void BuildBottom();
  void BuildPreviews();
  void FormShow();
  void FormClose();
  void Finish(int result);
  bool TakeOverAndSelect();

  std::unique_ptr<PointEditorKeys> keys_;
  std::unique_ptr<PointEditorCommands> commands_;
  std::unique_ptr<PointEditorLayout> layout_;
  QHash<QString, QToolButton*> buttons_;
  QHash<QString, QAction*> items_;
  QList<QLabel*> paletteImages_;
  QWidget* editor_ = nullptr;  // the cell editor while one is open
  ModalLoop* run_ = nullptr;
  QPersistentModelIndex editorCell_;
  bool shown_ = false;
  bool closed_ = false;
};
