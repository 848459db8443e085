#pragma once
// One run of the program: the main window's creation, its first showing and
// first activation, and the orderly end that writes the exit settings. The
// executable only creates the application and drives a session; tests drive
// one with an in-memory settings store.

#include <QStringList>
#include <memory>

class TFormTrailvex;

class ProgramSession {
 public:
  // autoQuit: end after the first activation (headless runs).
  ProgramSession(QStringList arguments, bool autoQuit);
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  // Creates and shows the main window and schedules the first activation.
  // False when the program ends at once ("/DINST"); ExitCode() tells how.
  bool Start();
  // The first activation: opens the file named on the command line, or
  // restores the window state. Runs once; Start() schedules it.
  void Activate();
  // Writes the window layout, the menu states and the exit set of settings,
  // and saves the current user.
  void Finish();

  TFormTrailvex& Form();
  int ExitCode() const { return exitCode_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  QStringList arguments_;
  bool autoQuit_;
  int exitCode_ = 0;
};
