#include "platform/process_alive.h"

#include <QCoreApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <signal.h>
#include <cerrno>
#endif

bool ProcessIsRunning(qint64 pid) {
  if (pid <= 0) return true;
#ifdef Q_OS_WIN
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(pid));
  if (!process) return ::GetLastError() != ERROR_INVALID_PARAMETER;  // refused access: it exists
  DWORD code = 0;
  const bool running = !::GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
#else
  if (pid > 0x7FFFFFFF) return false;  // no process can have that number
  // Signal 0 checks without signalling; EPERM means it exists but belongs
  // to another user.
  return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
#endif
}

qint64 CurrentProcessId() { return QCoreApplication::applicationPid(); }
