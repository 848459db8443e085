#pragma once
// The few calls that model code makes "upwards" into the main window: redraw,
// progress, cursor, command states and the post-load refresh. The main window
// registers its implementation at start; tests register a fake. Until then a
// do-nothing implementation answers with the "nothing done" result.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

enum class CursorShape { Default, Hourglass, PageAnimation };

// The system's own alert sounds that accompany warnings and errors.
enum class SystemSound { Warning, Error };

class MainWindowServices {
 public:
  virtual ~MainWindowServices() = default;

  // Redraw of the profile view (TFormTrailvex.IniGraph).
  virtual void IniGraph() {}
  // Shows the progress bar, then sets its position and maximum.
  virtual void SetProgress(int position, int max) {}
  virtual void HideProgress() {}
  // Status panel text; returns the text that stood there before.
  virtual QString SetStatusText(const QString& text) { return {}; }
  virtual void SetCursor(CursorShape shape) {}
  // Lets pending messages run during long work on the GUI thread.
  virtual void ProcessEvents() {}

  // Menu items and tool buttons, addressed by their component name.
  virtual void EnableCommand(const QString& name, bool enabled) {}
  virtual void CheckCommand(const QString& name, bool checked) {}
  virtual bool IsCommandChecked(const QString& name) const { return false; }
  // Whether the program asked for the command to be enabled.
  virtual bool IsCommandEnabled(const QString& name) const { return true; }
  // The text of a menu item or tool button (the user item "Master1" names the
  // current user).
  virtual void SetCommandCaption(const QString& name, const QString& caption) {}

  // The system's warning or error sound.
  virtual void PlaySystemSound(SystemSound sound) {}

  // The main window's side of clearing the loaded recording: fixed axis,
  // page list and label, status lamp, percent-marker commands, cached
  // background picture and snapshot position.
  virtual void RecordingCleared() {}
  // A load failed after the recording was cleared: the chart, the caption
  // and the status panels show that no recording is loaded.
  virtual void ShowNoRecording() {}

  // Post-load refresh steps.
  virtual void ProofMode() {}
  virtual void UpdateMainCaption() {}
  virtual void SetViewDistance() {}
  virtual void UpdateAxisSwitch() {}
  virtual void EnableProfileCommands() {}
  virtual void AfterProfileLoaded() {}
  virtual void MarkModified() {}

  // ---- Profile file load and save ----------------------------------------
  // The import dispatcher (TFormTrailvex.Import). With noProfileLoad a file
  // that proves to be a profile is not handed back to the profile loader.
  // True only when a reader delivered a recording.
  virtual bool Import(bool addToHistory, bool useGivenName, bool allowDeleteSource, bool noProfileLoad,
                      bool interactive, const QString& sampleName) {
    return false;
  }
  // The flag read by the presentation and the ride animation: a new recording
  // has been loaded.
  virtual void SetNewRecordingLoaded() {}
  // Shows the first page of the year-chart tabs.
  virtual void SelectFirstYearChartPage() {}
  // TFormTrailvex.ProfileRedrawn.
  virtual void SetProfileRedrawn(bool redrawn) {}
  // Time-axis parameters of the whole recording.
  virtual void Zeitachsenparameter() {}
  // Takes the configured default background picture or clears it.
  virtual void ApplyDefaultBackground() {}
  // Adds a file to the recent-files list (HistoryList1).
  virtual void AddToRecentFiles(const QString& path) {}
  // Status panel n (Panel3, Panel7, Panel9, Panel10...).
  virtual QString PanelText(int panel) const { return {}; }
  virtual void SetPanelText(int panel, const QString& text) {}
  // The modified-state LED: 0 green, 1 red, with its hint.
  virtual void SetStatusLed(int state, const QString& hint) {}
  // The altitude-scale box of the tool bar.
  virtual void SetAltitudeScaleBox(int value) {}
  // The GPS symbol imgGPS.
  virtual void ShowGpsSymbol(bool visible) {}
  // Client size of the profile scroll box; false when there is none.
  virtual bool ProfileAreaSize(int& width, int& height) const { return false; }
  // True once the main window can draw the chart.
  virtual bool ReadyToDraw() const { return false; }
  virtual void DrawProfile2D() {}
  virtual void DrawProfile3D() {}

  // Shows the record-set position again (TFormTrailvex.ShowRecordPosition),
  // after the tour count was reloaded.
  virtual void ShowRecordPosition() {}

  // Opens the help at a context number; unknown numbers open its start.
  virtual void ShowHelp(int context) {}

  // About box and version report: the program's mail service
  // (TFormTrailvex.SendData); mode 1 mails a bug report text. False when
  // nothing was handed on.
  virtual bool SendData(const QString& data, int mode) { return false; }

  // Pictures and files: the save question before a load
  // (TFormTrailvex.ChangeAbfrage); true when the load may go on. Without a
  // main window there is no changed profile to lose.
  virtual bool ChangeAbfrage() { return true; }

  // Starts a program in its own folder and waits for it; false when it could
  // not be started.
  virtual bool RunAndWait(const QString& program, const QStringList& arguments, int showMode) { return false; }

  // ---- What tool windows over the chart ask (the point editor) -------------
  // The cross-hair and values at chart column x (TFormTrailvex.ShowCursorValues);
  // (-1, -1, 0, 0, 0) takes the cross-hair away.
  virtual void ShowCursorValues(int x, int y, int mode, int hideCursor, int lookForSnapshot) {}
  // The time axis set up again for a changed recording.
  virtual void SwitchToTimeAxis() {}
  // "Unzoom": the whole recording on view.
  virtual void Unzoom() {}
  // The values bar's figures of the range on view.
  virtual void ShowProfileStatistics() {}
  // "Zeit-/Wegeachse umschalten" when that command is enabled; true when it ran.
  virtual bool SpeedItem18Click() { return false; }
  // The length of the fixed kilometre axis; 0 when the axis is not fixed.
  virtual int CurrentFixedAxisKm() const { return 0; }
  // Removes the page division of the view ("Seiteneinteilung löschen").
  virtual void RemovePageDivision() {}
  // A year, month or day chart is shown instead of the profile.
  virtual bool YearChartShown() const { return false; }
  // ---- Profile tools (smoothing, percent markers, curve scaling) ----------
  // The year/profile tab set back to the profile tab (index 0).
  virtual void SelectProfileTab() {}
  // The values bar's figures of a zoomed range (TFormTrailvex.Calcdatas).
  virtual void Calcdatas() {}
  // The page label "page/pages" from Options.CurrentPage and PageCount.
  virtual void ShowPageCounter() {}

  // Where tool windows place themselves, on the screen: the main window's
  // top-left corner, and the point just below the page counter Speedbar2
  // (right of it when the speed bar SpeedBar1 is docked at the left). False
  // without a main window.
  virtual bool GetToolWindowAnchors(QPoint& mainTopLeft, QPoint& belowPageCounter) const { return false; }

  // ---- What the settings dialog changes at once ------------------------------
  // Shows or hides a menu item or tool button (the user item "Master1").
  virtual void SetCommandVisible(const QString& name, bool visible) {}
  // How the program's own fonts are drawn (smoothed or not).
  virtual void SetFontSmoothing(bool smoothing) {}
  // ---- Settings dialog: power recomputation ----------------------------------
  // Asks whether the power values shall be recomputed (imported ones would be
  // replaced); true for yes. Without a main window nothing is replaced.
  virtual bool AskRecalculatePower() { return false; }
  // ---- Program end ---------------------------------------------------------
  // Ends the program (after a users file that could be neither read nor set
  // aside): the main window closes and the event loop stops.
  virtual void EndProgram() {}
  // ---- Data folders (the settings dialog's administration page) ------------
  // Closes the main window as the user would (its close query may refuse);
  // asked from inside a modal dialog, once that dialog has closed.
  virtual void CloseMainWindow() {}
  // The data were copied or moved to other folders: the current user's
  // record is then not written back into the old ones.
  virtual void SetFoldersMigrated(bool migrated) {}
};

MainWindowServices& MainWindow();
void SetMainWindowServices(MainWindowServices* services);  // nullptr restores the no-op one
