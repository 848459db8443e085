#pragma once
// A lock beside a shared file ("Touren.dat.lock" for "Touren.dat"), so that two
// program windows working on one data folder change it one after the other.
// Whoever changes such a file takes the lock, reads the file again, changes
// it and writes it, and only then lets go; readers need no lock, because every
// write replaces the file whole.
//
// A lock left behind by a program that ended without letting go is taken
// over (QLockFile's stale-lock handling: on this computer when the owner's
// process is gone, for a lock made on another computer when it is older than
// a minute). A lock file that names no holder (its maker ended between
// making and writing it) is stale after a few seconds. The same thread may take a lock it holds again; it is let go
// when the outermost holder lets go.
//
// Keep the time under the lock short: never ask a question or show a message
// while holding it.

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class FileLock {
 public:
  // Locks nothing yet.
  explicit FileLock(const QString& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Waits up to the lock wait for the lock. False when another program holds
  // it that long or the lock file cannot be made; the German reason is then
  // in message(). Shows nothing.
  bool tryAcquire();
  // The same; a failure is shown through Dialogs() as an error.
  bool acquire();
  void release();
  bool isLocked() const { return held_; }

  QString message() const { return message_; }

 private:
  QString path_;
  QString message_;
  bool held_ = false;
};

// The lock file of a shared file.
QString LockFilePath(const QString& path);

// True when nobody (this program included) holds the lock of path right now;
// a lock left by an ended program counts as free.
bool IsFileLockFree(const QString& path);

// How long acquire() waits for another program (default 10 s). Tests shorten
// it; a zero duration restores the default.
void SetFileLockWait(std::chrono::milliseconds wait);

// For tests: the clock (UTC) against which the age of a lock file that names
// no holder is measured; an empty function restores the system's clock.
void SetFileLockClockForTests(std::function<QDateTime()> now);
