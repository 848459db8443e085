#pragma once
// The few calls that model code makes "upwards" into the main window: redraw,
// progress, cursor, command states and the post-load refresh. The main window
// registers its implementation at start; tests register a fake. Until then a
// do-nothing implementation answers with the "nothing done" result.

#include <QString>
#include <QStringList>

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

  // Feedback sound "WAVE_<number>" (played only while sounds are on).
  virtual void PlayWave(int number) {}
  // The system's warning or error sound.
  virtual void PlaySystemSound(SystemSound sound) {}

  // The main window's side of clearing the loaded recording: fixed axis,
  // page list and label, status lamp, percent-marker commands, cached
  // background picture and snapshot position.
  virtual void RecordingCleared() {}

  // Post-load refresh steps.
  virtual void ProofMode() {}
  virtual void UpdateMainCaption() {}
  virtual void SetViewDistance() {}
  virtual void UpdateAxisSwitch() {}
  virtual void EnableProfileCommands() {}
  virtual void AfterProfileLoaded() {}
  virtual void MarkModified() {}

  // Starts a program in its own folder and waits for it; false when it could
  // not be started.
  virtual bool RunAndWait(const QString& program, const QStringList& arguments, int showMode) {
    return false;
  }
};

MainWindowServices& MainWindow();
void SetMainWindowServices(MainWindowServices* services);  // nullptr restores the no-op one
