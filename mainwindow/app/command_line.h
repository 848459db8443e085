#pragma once
// The command line: only the first argument counts. "/DINST" (exactly) lists
// the folders of the program's data and ends before any window; "/R" (any
// case) registers the file association when the window is shown; "/F" does
// nothing; a file name is opened by its extension at the first activation.
// Further arguments are ignored.

#include "mainwindow/import/other_ways_in.h"

#include <QString>
#include <QStringList>

// The arguments after the program name.
QStringList ProgramArguments();

// ---- Program entry ----------------------------------------------------------------

// True when the first argument is exactly "/DINST".
bool IsUninstallGuardRun(const QStringList& arguments);
// Runs the uninstall guard over Root (the users' root folder when empty) with
// the default caption and returns the lines it listed.
QStringList RunUninstallGuard(const QString& root = QString());

// ---- First activation -----------------------------------------------------------------

// What the first argument asks for at the first activation.
enum class FirstArgumentAction {
  None,             // no argument
  Switch,           // "/F" or "/R": nothing to open
  LoadProfile,      // ".KVQ"
  RunPresentation,  // ".HSP", ".HCP"
  OpenArchive,      // ".ZIP"
  Import,           // anything else goes to the import dispatcher
  MissingFile,      // names no existing file: "Datei existiert nicht!"
};

FirstArgumentAction ClassifyFirstArgument(const QStringList& arguments);

// The start of FormActivate with arguments: updates the record count, expands
// the first argument to its long path name and hands it on by its extension;
// a name of no existing file gets "Datei existiert nicht!" and goes nowhere.
// Returns what was done.
FirstArgumentAction DispatchFirstArgument(const QStringList& arguments, CommandLineTarget& target);

// ---- First activation without arguments -----------------------------------------------

// The calls of the start without arguments into the windows it restores;
// the program start implements them, tests give their own.
class StartWithoutArgumentsHost {
 public:
  virtual ~StartWithoutArgumentsHost() = default;
  // "STA": 1 maximized, 0 normal, -1 nothing stored.
  virtual int StoredWindowState() { return -1; }
  virtual void ShowMaximized() {}
  virtual void ShowNormal() {}
  // The tip of the day when it is set to show at start (random tips once).
  virtual void ShowTipOfTheDayAtStart() {}
  // The users window "User auswählen", modal.
  virtual void ChooseUser();
  // The first-steps assistant, modal.
  virtual void RunFirstStepsAssistant() {}
  virtual void SetAssistantRunning(bool running) {}
};

// FormActivate without arguments: window state, tip, user choice (multi-user
// mode), record count, first-run advice and assistant (unless bit 5 of the
// hint flags is set; answering the advice's check option sets it).
void StartWithoutArguments(StartWithoutArgumentsHost& host);

// Every activation: does the first-activation work once. Returns true when
// this call did it.
class FirstActivationGate {
 public:
  bool Run(const QStringList& arguments, CommandLineTarget& target, StartWithoutArgumentsHost& host);
  bool Pending() const { return pending_; }

 private:
  bool pending_ = true;
};

// The presentation runner (a playlist file) and the archive viewer.
bool RunPresentationFile(bool fromCommandLine, const QString& file);
void ShowArchiveWindow(const QString& file);
