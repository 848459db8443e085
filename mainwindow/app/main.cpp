// Program entry: the application, the unit initialisation and one program
// session (see mainwindow/app/program_session.h).
//
// TRAILVEX_AUTOQUIT=1 (for headless runs): every question is answered by the
// headless dialog service and the program ends after its first activation.
#include "mainwindow/app/command_line.h"
#include "mainwindow/app/program_session.h"
#include "mainwindow/app/program_start.h"
#include "mainwindow/frame/command_openers.h"
#include "mainwindow/frame/program_windows.h"
#include "platform/dialog_service.h"
#include "ui/smalldialogs/splash_window.h"

#include <QApplication>

#if defined(__linux__)
#include <unistd.h>
#endif

int main(int argc, char** argv) {
#if defined(__linux__)
  // The embedded browser refuses to start its sandbox for the superuser and
  // then ends the whole program; run as root, it goes without the sandbox,
  // as the browser engine itself demands.
  if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
  // The map view's embedded browser shares the application's GL contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  ConfigureApplication();
  QCoreApplication::setApplicationVersion(QStringLiteral(TRAILVEX_VERSION));

  const bool autoQuit = qEnvironmentVariable("TRAILVEX_AUTOQUIT") == QStringLiteral("1");
  if (!autoQuit) SetDialogService(WidgetDialogService());

  if (!InitializeProgramUnit()) return 1;
  InstallProgramWindows();
  // The splash shows from here until the main window's first showing.
  const QStringList arguments = ProgramArguments();
  if (ShowsSplash(arguments, autoQuit)) {
    CreateProgramSplash();
    SplashStep(6);
  }
  SplashStep(1);

  ProgramSession session(arguments, autoQuit);
  if (!session.Start()) {
    CloseProgramSplash();
    return session.ExitCode();
  }
  const int result = app.exec();
  session.Finish();
  // The kept non-modal windows (the clipboard viewer) go before the application.
  ForgetNonModalWindows();
  return result;
}
