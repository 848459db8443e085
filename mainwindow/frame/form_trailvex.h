#pragma once
// The main window: menus, bars and context menus built from the command
// table, the status panels and progress bar, the profile picture in its
// scroll box with the chart tabs, and the values bar. It is the program's
// MainWindowServices and registers itself while it lives.
//
// The member functions are spread over the units of their topic:
// form_trailvex.cpp (building, command binding, services), window_services.cpp
// (bars and window services), and in the rooms above the frame view_state.cpp
// (redraw path), after_load.cpp (state after a load), recent_files.cpp (the
// recent-files list), other_ways_in.cpp (drag and drop) and
// import_dispatcher.cpp (the import service). The rooms' commands are bound
// by the list in mainwindow/app/command_bindings.cpp.

#include "mainwindow/frame/profile_canvas.h"
#include "model/main_window_services.h"
#include "render/render_context.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <source_location>

class ImportDispatcher;

class BarFollowsWidget;
class ToolbarShrinker;
class StatusPanel;
class QMouseEvent;
class QWheelEvent;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QTabBar;
class QToolBar;

class TFormTrailvex : public QMainWindow, public MainWindowServices {
  Q_OBJECT

 public:
  using Handler = std::function<void(QAction* sender)>;

  explicit TFormTrailvex(QWidget* parent = nullptr);
  ~TFormTrailvex() override;

  // ---- Commands ----------------------------------------------------------
  // The action of a row by component name; null for an unknown name.
  QAction* Command(const QString& name) const;
  // Binds every row whose handler is handlerName; bound rows take the
  // enabled state the program asked for, unbound ones stay disabled.
  // A name that no row of the command table carries is a programming error
  // and ends the program with its name. The file that binds is kept for the
  // command index (docs/commands.md).
  void RegisterHandler(const QString& handlerName, Handler handler,
                       std::source_location where = std::source_location::current());
  bool IsHandlerBound(const QString& handlerName) const;
  // The source file, relative to the project, that bound handlerName.
  QString HandlerBindingFile(const QString& handlerName) const;
  // Rows (component names) whose handler nobody registered, in table order.
  QStringList UnboundCommands() const;
  // The state the program asked for, regardless of binding.
  bool IsCommandRequestedEnabled(const QString& name) const;
  QMenu* Surface(const QString& popupName) const;

  // ---- View state and redraw ---------------------------------------------
  void IniGraphNow();  // IniGraph
  void ProofMode(bool resetCrosshair);
  void MakeBitMap();
  double distcalc() const;
  void ZeitachsenparameterNow();  // Zeitachsenparameter
  void Aktualisieren1Click();
  // Fills the drawing context from the check marks, fonts and folders.
  void FillRenderContext(RenderContext& context);
  const QImage& ProfilPicture() const { return profil_; }
  // The picture itself, for the lines drawn over the chart between redraws
  // (cross-hair, rubber band, measuring triangle); refresh Profil afterwards.
  QImage& ProfilImage() { return profil_; }

  bool AnimationRunning = false;
  // The heart-rate curve was switched off for a recording without heart
  // rate, not by the user: the next recording with heart rate shows it again.
  bool HeartRateCurveOffByProgram = false;
  bool ProfileRedrawn = false;
  bool ViewUpdatesEnabled = true;
  QImage BackgroundPicture;
  QString LoadedBackgroundPath;
  bool BackgroundReload = false;
  int FixedAxisKm = 0;

  // ---- State after a load -------------------------------------------------
  void AfterProfileLoaded(const QString& fileName, bool addToHistory, bool resetAxisStep);
  void EnableProfileCommandsNow();  // EnableProfileCommands
  void ShowProfileStatistics();
  void ApplyDefaultBackgroundNow();  // ApplyDefaultBackground
  bool UpdateAxisSwitchNow();        // UpdateAxisSwitch
  void UpdateMainCaptionNow();       // UpdateMainCaption
  void SetViewDistance(double km);
  void UpdateAxisControls();
  void MarkModifiedNow();  // MarkModified
  void SetStatusLed(int state, QLabel* image);
  // Empties every number of the values bar (before a load fills it again).
  void BlankValuesBar();
  // The page shown by the year charts (0 = the first).
  int YearChartPage = 0;

  // ---- Interaction with the profile view --------------------------------
  // Rubber band and pages (view_paging.cpp, rubber_band.cpp, view_wheel.cpp).
  bool SelectionActive = false;  // a rubber band is being dragged
  QPoint AnchorPoint{-1, -1};    // where a drag started
  QPoint DragPoint{-1, -1};      // last point of a drag; the wheel's cross-hair column
  double AnchorPosition = 0;     // km or seconds under the drag start (month index on year tabs)
  double SelectionStart = -1;    // selected range, km or seconds
  double SelectionEnd = -1;
  int SelectionTop = 0;        // top row of the rubber band
  QStringList PageBoundaries;  // page limits from split comments; empty = even pages
  // Mouse map, cross-hair and measuring (profile_mouse.cpp, crosshair.cpp, measuring.cpp).
  QPoint GestureStart{-666, -666};  // (-666, -666) = no gesture
  double CursorPosition = 0;        // km or seconds under the cross-hair
  int CursorSample = 0;             // sample under the cross-hair
  double EditorPosition = 0;        // position handed to the point editor
  bool MeasureActive = false;
  int MeasureStartAltitude = 0;
  int MeasureAltitude = 0;
  // Curve commands and the sliders (curve_commands.cpp, chart_size_commands.cpp).
  bool SliderActive = false;
  int SliderLastY = 0;
  int SliderPendingValue = 0;
  quint8 SavedFillMode = 0;
  quint8 SavedBackgroundStyle = 0;
  int OffsetStepMode = 0;  // overlay offset step: 0 normal, 1 fine, 2 coarse
  // Snapshots (snapshot_commands.cpp).
  QString CurrentSnapshot;  // link shown in the preview; empty = none
  bool SnapshotFromCursor = false;
  QDateTime SnapshotShownAt;

  // The profile picture's mouse (profile_mouse.cpp) and wheel (view_wheel.cpp).
  void ProfilMouseDown(QMouseEvent* event);
  void ProfilMouseMove(QMouseEvent* event);
  void ProfilMouseUp(QMouseEvent* event);
  void ProfilDblClick(QMouseEvent* event);
  // One wheel step of delta (+120 up, -120 down); true when it was used.
  bool MSWheel1WheelEvent(int delta, Qt::KeyboardModifiers modifiers);
  // A wheel event of Qt: adds up small deltas to whole notches of 120.
  bool ProfilWheel(QWheelEvent* event);
  int WheelRemainder = 0;
  // The cross-hair (crosshair.cpp).
  void DrawCrosshair(int x, int y, int mode, int hideCursor);
  // Measuring (measuring.cpp).
  void clearbox();
  // Snapshots (snapshot_commands.cpp).
  void ShowSnapshotAt(int index);
  void PlaceCursorAtSample(int index);
  void JumpToSnapshot(int direction);

  // The page-scroll flags of the view.
  bool PageScrollBack = false;
  bool PageScrollForward = false;
  QStringList RecentFiles;  // HistoryList1, newest first
  // Favourites (Bookmarks1): the caption shown and the file opened.
  struct Bookmark {
    QString Caption;
    QString File;
  };
  QList<Bookmark> Bookmarks;

  // ---- Bars and window ----------------------------------------------------
  void Toolbar1Click();
  void ToolbarSpeed1Click();
  // A left press on the tool bar stops its rolling; once the bar's context
  // menu has closed it rolls again, as "&Toolbar (schrumpfend)" says.
  void ToolbarMouseDown();
  void ToolbarContextMenuClosed();
  // Puts the dockable tool bar away (a report preview is open) and back. A
  // docked bar leaves an empty place of its size, so that no other bar and
  // not the values bar moves meanwhile.
  void PutToolbarAway(bool away);
  void Toolbarpositionieren1Click(QAction* sender = nullptr);
  void Tableiste1Click();
  void DritteSymbolleiste1Click();
  void ZweiteSymbolliste1Click();
  void Systemklnge1Click();
  void Beenden1Click();
  void Datei1Click();
  void Einstellungen1Click();
  void CopyrightClick();
  // Places the floating tool bar by the values bar ("Toolbar verankern").
  void AnchorToolbar();
  bool AnchorBlocked = false;
  // The close query of the program start; unset allows closing.
  std::function<bool()> CloseQuery;
  // Raw-data windows: an open one follows the window's size (set by the
  // raw-data commands).
  std::function<void()> ResizeRawDataWindows;
  // The tool bar's drop-down and pop-up sounds: on once the settings are
  // in. A bar the program places or unrolls at once (docking, anchoring,
  // shrinking switched off) does not drop down and so stays silent.
  bool ToolbarSoundsOn = false;
  int ToolbarShrinkSpeed = 2;
  // Rolls the floating tool bar up and down ("&Toolbar (schrumpfend)").
  ToolbarShrinker& Shrinker();
  // The tool bar came to rest docked or floating: docked, it is one bar of
  // buttons high and unrolled, silently; the chart tabs stay below the bars
  // at the bottom.
  void ToolbarDockChanged();
  // The user moved the second speed bar or the values bar to another side.
  void SecondBarMoved();
  void ValuesBarMoved();
  // The second speed bar as thick as its side asks.
  void SizeSecondBar();
  // The chart tabs below every bar docked at the bottom, directly under the
  // one given (the bar that came last); under the chart when none is there.
  void PlaceChartTabs(QToolBar* lastDocked = nullptr);
  // Carries the chart tabs while bars are docked at the bottom.
  QToolBar* ChartTabsBar = nullptr;

  // ---- Altitude stretch factor box (Edit1) ----------------------------------
  void SecA();
  void Edit1Enter();
  void Edit1DblClick();
  void Edit1MouseDown();
  void N51Click(QAction* sender);

  // ---- Calls into other rooms, each implemented in the file named ---------
  void AboutClick();          // the about box's opener (window_services.cpp)
  void UpdateSnapshotMenu();  // snapshot menu (snapshot_commands.cpp)
  void ShowRecordPosition();  // record-set position label (record_set_navigation.cpp)
  void ShowCursorValues(int x, int y, int mode, int hideCursor, int lookForSnapshot);
  void Calcdatas();                        // view statistics (view_statistics.cpp)
  void CloseRawDataWindows();              // device read-out windows (raw_data_commands.cpp)
  void DrawYearBalance(bool withHeading);  // year charts (balance_chart_drawing.cpp)
  void DrawMonthBalance(bool withHeading);
  void DrawDayDetails(bool withHeading);
  void ResetPaging();  // paging state: one page (view_paging.cpp)

  // ---- MainWindowServices -------------------------------------------------
  void IniGraph() override { IniGraphNow(); }
  void SetProgress(int position, int max) override;
  void HideProgress() override;
  QString SetStatusText(const QString& text) override;
  void SetCursor(CursorShape shape) override;
  void ProcessEvents() override;
  void EnableCommand(const QString& name, bool enabled) override;
  void CheckCommand(const QString& name, bool checked) override;
  void SetCommandCaption(const QString& name, const QString& caption) override;
  bool IsCommandChecked(const QString& name) const override;
  bool IsCommandEnabled(const QString& name) const override;
  void PlaySystemSound(SystemSound sound) override;
  void RecordingCleared() override;
  void ShowNoRecording() override;
  void ProofMode() override { ProofMode(false); }
  void UpdateMainCaption() override { UpdateMainCaptionNow(); }
  void SetViewDistance() override;
  void UpdateAxisSwitch() override { UpdateAxisSwitchNow(); }
  void EnableProfileCommands() override { EnableProfileCommandsNow(); }
  void AfterProfileLoaded() override;
  void MarkModified() override { MarkModifiedNow(); }
  void SetNewRecordingLoaded() override { NewRecordingLoaded = true; }
  void SelectFirstYearChartPage() override;
  void SetProfileRedrawn(bool redrawn) override { ProfileRedrawn = redrawn; }
  void Zeitachsenparameter() override { ZeitachsenparameterNow(); }
  void ApplyDefaultBackground() override { ApplyDefaultBackgroundNow(); }
  void AddToRecentFiles(const QString& path) override;
  QString PanelText(int panel) const override;
  void SetPanelText(int panel, const QString& text) override;
  void SetStatusLed(int state, const QString& hint) override;
  void SetAltitudeScaleBox(int value) override;
  void ShowGpsSymbol(bool visible) override;
  bool ProfileAreaSize(int& width, int& height) const override;
  bool ReadyToDraw() const override { return true; }
  void DrawProfile2D() override;
  void DrawProfile3D() override;
  bool RunAndWait(const QString& program, const QStringList& arguments, int showMode) override;
  void ShowHelp(int context) override;
  // About box and version report: the mail service (export/send_data.cpp).
  bool SendData(const QString& data, int mode) override;
  // Pictures and files: the save question for windows below the main window.
  bool ChangeAbfrage() override;
  // TFormTrailvex.Import: the window answers every service itself; the
  // program session gives it its dispatcher. False while none is set.
  bool Import(bool addToHistory, bool useGivenName, bool allowDeleteSource, bool noProfileLoad, bool interactive,
              const QString& sampleName) override;
  void SetImportDispatcher(ImportDispatcher* dispatcher) { importDispatcher_ = dispatcher; }
  // What tool windows ask (tool_window_services.cpp); ShowCursorValues and
  // ShowProfileStatistics above answer too.
  void SwitchToTimeAxis() override;
  void Unzoom() override;
  bool SpeedItem18Click() override;
  int CurrentFixedAxisKm() const override { return FixedAxisKm; }
  void RemovePageDivision() override;
  bool YearChartShown() const override;
  bool GetToolWindowAnchors(QPoint& mainTopLeft, QPoint& belowPageCounter) const override;
  // Settings dialog: immediate effects (font smoothing is linked in app/).
  void SetCommandVisible(const QString& name, bool visible) override;
  void SetFontSmoothing(bool smoothing) override;
  // Settings dialog: the power recomputation question (linked in app/).
  bool AskRecalculatePower() override;
  // Program end: the window closes and the event loop is asked to stop (once
  // it runs, when the request comes during the start).
  void EndProgram() override;
  bool ProgramEndRequested() const { return programEndRequested_; }
  // Data folders (settings dialog): closing the window from inside the
  // dialog, and the migration flag; while it is set the current user's
  // record is not written into the old folders.
  void CloseMainWindow() override;
  void SetFoldersMigrated(bool migrated) override { FoldersMigrated = migrated; }
  bool FoldersMigrated = false;
  // What the profile tools ask (tool_window_services.cpp); Calcdatas above
  // answers too.
  void SelectProfileTab() override;
  void ShowPageCounter() override;

  bool NewRecordingLoaded = false;

  // ---- Widgets by component name ------------------------------------------
  QLabel* Panel(int n) const;  // Panel1..Panel10
  QLabel* ValueLabel(const QString& name) const;
  QProgressBar* ProgressBar1 = nullptr;
  QScrollArea* ProfilScroll = nullptr;
  ProfileCanvas* Profil = nullptr;
  QTabBar* TabSet1 = nullptr;
  QToolBar* ToolPanel = nullptr;
  QToolBar* SpeedBar1 = nullptr;
  QToolBar* SpeedBar3 = nullptr;  // the values bar
  QToolBar* Toolbar = nullptr;
  QLabel* Speedbar2 = nullptr;  // page label "1/1"
  QLabel* AHMLed1 = nullptr;
  QLabel* imgGPS = nullptr;
  QLabel* lblWater = nullptr;
  QLabel* lblPosition = nullptr;
  QLineEdit* Edit1 = nullptr;  // "Streckfaktor Y-Achse"
  QLabel* Label21 = nullptr;   // "OFFSET"
  QLineEdit* Label22 = nullptr;
  QSpinBox* SpinSliderButton2 = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Files dropped anywhere on the window are opened by their extension.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildCommands();
  void BuildStatusBar();
  void BuildCentralArea();
  void BuildValuesBar();
  void ApplyCommandState(const QString& name);
  void ShowProfilPicture();
  void DrawChart(bool threeD);
  void BindOwnHandlers();
  void BindAltitudeScaleBox();

  QImage profil_;
  RenderContext context_;
  ImportDispatcher* importDispatcher_ = nullptr;
  bool programEndRequested_ = false;
  ToolbarShrinker* shrinker_ = nullptr;
  QToolBar* toolbarPlace_ = nullptr;  // holds the docked tool bar's place while it is away
  BarFollowsWidget* chartTabsFollower_ = nullptr;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menus_;  // submenus and context menus by name
  QHash<QString, Handler> handlers_;
  QHash<QString, QString> handlerFiles_;
  QHash<QString, bool> requestedEnabled_;
  QList<StatusPanel*> panels_;
  QHash<QString, QLabel*> valueLabels_;
};

// The main window while one exists; null otherwise.
TFormTrailvex* FormTrailvex();

// Binds every room's commands to the window while it is made: the one list
// of bindings, in mainwindow/app/command_bindings.cpp.
void BindAllCommands(TFormTrailvex& form);
