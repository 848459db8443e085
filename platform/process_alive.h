#pragma once
// Whether a process of this computer still runs, told by its number. The
// temporaries of a writer carry its number, so that a later start can tell
// those of an ended run from those a running window still writes.

#include <QtGlobal>

// True while a process of that number exists, also one of another user that
// this one may not signal or open. Numbers are reused: a true answer may
// mean another process took the number, so callers keep what it names.
// A number that cannot be judged (0 or less) counts as running.
bool ProcessIsRunning(qint64 pid);

// This process's number.
qint64 CurrentProcessId();
