#pragma once
// The wait window "GPS-Import" (TFormProg) shown while the outside GPS
// program reads a device or converts a file. The program runs as a child
// process while the event loop keeps the main window responsive; the window
// ends with the program, or earlier with "Abbrechen", which ends the program.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class ModalLoop;
class QLabel;
class QProcess;
class QProgressBar;
class QPushButton;

// The program to start for the tool setting: the file when it exists, else a
// bare name looked up on the PATH; empty when there is none.
QString ResolveGpsToolProgram(const QString& toolSetting);

class TFormProg : public QDialog {
  Q_OBJECT

 public:
  // What ShowModal answers.
  static constexpr int ResultFinished = 1;     // the program started and has ended
  static constexpr int ResultCancelled = 2;    // "Abbrechen": the program was ended
  static constexpr int ResultStartFailed = 3;  // the program could not be started

  explicit TFormProg(QWidget* parent = nullptr);
  ~TFormProg() override;

  // The program (resolved from Options.GpsToolPath when the window is made)
  // and its arguments, one element each; never run through a shell.
  QString Program;
  QStringList Parameters;

  // Shows the window modally, starts the program in its own folder and
  // returns once it has ended, could not start, or was cancelled.
  int ShowModal();
  // Ends a running program; ShowModal then answers ResultCancelled.
  void Cancel();

  // Called (queued) once the program has started; tests press "Abbrechen"
  // here instead of racing the program. An empty function removes it.
  static void SetStartedHook(std::function<void(TFormProg&)> hook);

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QProgressBar* Animate1 = nullptr;
  QPushButton* CancelButton = nullptr;  // "btnAbbrechen"

 public slots:
  // Escape and the window's close button cancel like "Abbrechen".
  void reject() override;

 private:
  void StartProgram();
  void Finish(int result);
  void StopProgram();

  QProcess* process_ = nullptr;
  ModalLoop* run_ = nullptr;
  bool finished_ = true;
  int result_ = ResultStartFailed;
};
