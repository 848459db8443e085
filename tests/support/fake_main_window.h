/*
 * Stands in for the program's main window while an instance lives: the constructor registers it as
 * main-window services and its recorder as sound sink, and the destructor withdraws both. Requests
 * from model code are written down instead of carried out, as names in one shared log, as entries
 * in typed lists or as the last value set. Queries are answered from public fields, which a test
 * sets before it runs the code in question. The shared log keeps the order between different
 * requests, while a typed list shows order only within its own kind.
 */
#pragma once
// Main-window services for tests: records what model code asked of the main
// window.

#include <functional>
#include "model/main_window_services.h"
#include "model/sounds.h"

#include <QMap>
#include <QStringList>

class FakeMainWindow : public MainWindowServices {
 public:
  // The recorder gets references to this object's public sound fields, so a test reads sounds
  // straight from the window without reaching the private recorder.
  FakeMainWindow() : waveRecorder_(waves, loopingWaves, soundStops) {
    SetMainWindowServices(this);
    SetSoundSink(&waveRecorder_);
  }
  // Both registrations end in the destructor body, before any member is destroyed, because the
  // sink is a member of this object. Null is passed, not an earlier service, so instances are
  // meant to live one after another, not nested.
  ~FakeMainWindow() override {
    SetSoundSink(nullptr);
    SetMainWindowServices(nullptr);
  }

  void IniGraph() override { calls << QStringLiteral("IniGraph"); }
  // Steps go to their own list and the hiding to the shared log, so the order between the two
  // cannot be read back.
  void SetProgress(int position, int max) override { progress << qMakePair(position, max); }
  void HideProgress() override { calls << QStringLiteral("HideProgress"); }
  // Hands back the text that was showing, so a caller can put it back later. Starting from empty,
  // setting "A" returns an empty text and setting "B" then returns "A"; the history holds "A",
  // "B".
  QString SetStatusText(const QString& text) override {
    const QString before = status;
    status = text;
    statusHistory << text;
    return before;
  }
  void SetCursor(CursorShape shape) override { cursors << shape; }
  // The last state per command wins; the key's mere presence is what wasSet() reports.
  void EnableCommand(const QString& name, bool enabled) override { enabled_[name] = enabled; }
  void CheckCommand(const QString& name, bool checked) override { checked_[name] = checked; }
  // A command never checked or unchecked reads as unchecked, and asking does not add it to the
  // map.
  bool IsCommandChecked(const QString& name) const override { return checked_.value(name); }
  void SetCommandCaption(const QString& name, const QString& caption) override { captions[name] = caption; }
  QMap<QString, QString> captions;  // the last text set per command
  void PlaySystemSound(SystemSound sound) override { systemSounds << sound; }
  void RecordingCleared() override { calls << QStringLiteral("RecordingCleared"); }
  void ProofMode() override { calls << QStringLiteral("ProofMode"); }
  void ShowRecordPosition() override { calls << QStringLiteral("ShowRecordPosition"); }
  void UpdateMainCaption() override { calls << QStringLiteral("UpdateMainCaption"); }
  void SetViewDistance() override { calls << QStringLiteral("SetViewDistance"); }
  void UpdateAxisSwitch() override { calls << QStringLiteral("UpdateAxisSwitch"); }
  void EnableProfileCommands() override { calls << QStringLiteral("EnableProfileCommands"); }
  void AfterProfileLoaded() override { calls << QStringLiteral("AfterProfileLoaded"); }
  void MarkModified() override { calls << QStringLiteral("MarkModified"); }

  bool Import(bool addToHistory, bool useGivenName, bool allowDeleteSource, bool noProfileLoad, bool interactive,
              const QString& sampleName) override {
    // With a handler set, its result is returned directly: nothing is added to imports, and
    // importResult has no effect.
    if (importHandler)
      return importHandler(addToHistory, useGivenName, allowDeleteSource, noProfileLoad, interactive, sampleName);
    // The values fill the struct by position. Five neighbouring bools would still compile if
    // swapped, so this order must match the declaration of ImportCall.
    imports << ImportCall{addToHistory, useGivenName, allowDeleteSource, noProfileLoad, interactive, sampleName};
    return importResult;
  }
  // When set, imports go to it (a real dispatcher) instead of being recorded.
  std::function<bool(bool, bool, bool, bool, bool, const QString&)> importHandler;
  void SetNewRecordingLoaded() override { calls << QStringLiteral("SetNewRecordingLoaded"); }
  void SelectFirstYearChartPage() override { calls << QStringLiteral("SelectFirstYearChartPage"); }
  // The flag is logged as a number: true gives "SetProfileRedrawn(1)", false
  // "SetProfileRedrawn(0)". A test must look for that whole string.
  void SetProfileRedrawn(bool redrawn) override { calls << QStringLiteral("SetProfileRedrawn(%1)").arg(redrawn); }
  void Zeitachsenparameter() override { calls << QStringLiteral("Zeitachsenparameter"); }
  void ApplyDefaultBackground() override { calls << QStringLiteral("ApplyDefaultBackground"); }
  void AddToRecentFiles(const QString& path) override { recentFiles << path; }
  // A panel that was never written reads as an empty text.
  QString PanelText(int panel) const override { return panels.value(panel); }
  void SetPanelText(int panel, const QString& text) override { panels[panel] = text; }
  void SetStatusLed(int state, const QString& hint) override {
    statusLed = state;
    statusLedHint = hint;
  }
  void SetAltitudeScaleBox(int value) override { altitudeScaleBox = value; }
  void ShowGpsSymbol(bool visible) override { gpsSymbolShown = visible; }
  bool ProfileAreaSize(int& width, int& height) const override {
    // The width alone decides whether there is an area. With the default 0 the call fails and
    // leaves the caller's variables as they were; with 600 and 300 set it succeeds and delivers
    // both.
    if (profileAreaWidth <= 0) return false;
    width = profileAreaWidth;
    height = profileAreaHeight;
    return true;
  }
  bool ReadyToDraw() const override { return readyToDraw; }
  void ShowHelp(int context) override { helpContexts << context; }
  // About box and version report: what was handed to the mail service.
  bool SendData(const QString& data, int mode) override {
    // The data is kept even when sendDataResult makes the call report failure, so tests of a
    // failed sending can still check what was handed over.
    sentData << qMakePair(data, mode);
    return sendDataResult;
  }
  QList<QPair<QString, int>> sentData;
  bool sendDataResult = true;
  // Pictures and files: programs started and waited for.
  bool RunAndWait(const QString& program, const QStringList& arguments, int) override {
    // Nothing is started. Program and arguments are appended together, so the same index in both
    // lists belongs to one call; the third argument is not kept.
    runPrograms << program;
    runArguments << arguments;
    return runResult;
  }
  bool ChangeAbfrage() override {
    calls << QStringLiteral("ChangeAbfrage");
    return changeAbfrageAnswer;
  }
  bool changeAbfrageAnswer = true;
  QStringList runPrograms;
  QList<QStringList> runArguments;
  bool runResult = false;
  void DrawProfile2D() override { calls << QStringLiteral("DrawProfile2D"); }
  void DrawProfile3D() override { calls << QStringLiteral("DrawProfile3D"); }

  void ShowCursorValues(int x, int y, int mode, int hideCursor, int lookForSnapshot) override {
    cursorValues << CursorValuesCall{x, y, mode, hideCursor, lookForSnapshot};
  }
  void SwitchToTimeAxis() override { calls << QStringLiteral("SwitchToTimeAxis"); }
  void Unzoom() override { calls << QStringLiteral("Unzoom"); }
  void ShowProfileStatistics() override { calls << QStringLiteral("ShowProfileStatistics"); }
  bool SpeedItem18Click() override {
    calls << QStringLiteral("SpeedItem18Click");
    // The answer comes from the field alone; the call itself switches nothing here.
    return axisSwitchEnabled;
  }
  int CurrentFixedAxisKm() const override { return fixedAxisKm; }
  void RemovePageDivision() override { calls << QStringLiteral("RemovePageDivision"); }
  // Program end.
  void EndProgram() override { calls << QStringLiteral("EndProgram"); }
  bool YearChartShown() const override { return yearChartShown; }
  // Profile tools.
  void SelectProfileTab() override { calls << QStringLiteral("SelectProfileTab"); }
  void Calcdatas() override { calls << QStringLiteral("Calcdatas"); }
  void ShowPageCounter() override { calls << QStringLiteral("ShowPageCounter"); }
  bool GetToolWindowAnchors(QPoint& mainTopLeft, QPoint& belowPageCounter) const override {
    // Without anchors both points stay untouched, so a caller's starting values survive.
    if (!hasAnchors) return false;
    mainTopLeft = anchorMainTopLeft;
    belowPageCounter = anchorBelowPageCounter;
    return true;
  }

  // The settings dialog's immediate effects.
  void SetCommandVisible(const QString& name, bool visible) override { visibleCommands[name] = visible; }
  void SetFontSmoothing(bool smoothing) override { fontSmoothing << smoothing; }
  // Keeps only the last visibility per command, whereas the font smoothing list keeps each request
  // in order.
  QMap<QString, bool> visibleCommands;
  QList<bool> fontSmoothing;
  // Data folders: the main window closed, and the migration flag's states.
  void CloseMainWindow() override { calls << QStringLiteral("CloseMainWindow"); }
  void SetFoldersMigrated(bool migrated) override { foldersMigrated << migrated; }
  QList<bool> foldersMigrated;
  // Settings dialog: power recomputation, answered by recalculatePowerAnswer.
  bool AskRecalculatePower() override {
    calls << QStringLiteral("AskRecalculatePower");
    return recalculatePowerAnswer;
  }
  bool recalculatePowerAnswer = false;

  // False means either disabled or never mentioned; wasSet() tells the two apart.
  bool isEnabled(const QString& name) const { return enabled_.value(name); }
  bool wasSet(const QString& name) const { return enabled_.contains(name); }

  // Names of the requests that have no list of their own, in call order and with repeats, so a
  // test can count them or compare the sequence.
  QStringList calls;
  QList<QPair<int, int>> progress;
  QString status;
  QStringList statusHistory;
  QList<CursorShape> cursors;
  QList<int> waves;         // feedback sounds played while this window is installed
  QList<int> loopingWaves;  // sounds started in a loop
  int soundStops = 0;       // calls that ended the sounds playing
  QList<SystemSound> systemSounds;
  QList<int> helpContexts;  // help opened, by context number

  struct ImportCall {
    bool addToHistory, useGivenName, allowDeleteSource, noProfileLoad, interactive;
    QString sampleName;
  };
  QList<ImportCall> imports;
  bool importResult = false;
  QStringList recentFiles;
  QMap<int, QString> panels;
  // Stays -1 until the LED is first set; later calls overwrite it together with the hint.
  int statusLed = -1;
  QString statusLedHint;
  int altitudeScaleBox = -1;
  bool gpsSymbolShown = false;
  int profileAreaWidth = 0;
  int profileAreaHeight = 0;
  bool readyToDraw = false;

  struct CursorValuesCall {
    int x, y, mode, hideCursor, lookForSnapshot;
  };
  QList<CursorValuesCall> cursorValues;
  bool axisSwitchEnabled = false;
  int fixedAxisKm = 0;
  bool yearChartShown = false;
  bool hasAnchors = false;
  QPoint anchorMainTopLeft;
  QPoint anchorBelowPageCounter;

 private:
  // Records the feedback sounds instead of playing them.
  class WaveRecorder : public SoundSink {
   public:
    // Only references are held, so the recorder must not outlive the fields it writes to.
    WaveRecorder(QList<int>& target, QList<int>& loops, int& stops) : target_(target), loops_(loops), stops_(stops) {}
    // Only the number is recorded; the text and the flag are dropped.
    void Play(int number, const QString&, bool) override { target_ << number; }
    void PlayLooping(int number, const QString&) override { loops_ << number; }
    void Stop() override { ++stops_; }

   private:
    QList<int>& target_;
    QList<int>& loops_;
    int& stops_;
  };

  WaveRecorder waveRecorder_;
  QMap<QString, bool> enabled_;
  QMap<QString, bool> checked_;
};
