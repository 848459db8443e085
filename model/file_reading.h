#pragma once
// Whether a file is being read into the program right now. The readers let
// events through while they read a long file (the window repaints, the
// progress bar moves), so a drop, a paste or a menu command can reach the
// main window in the middle of a read; a second file opened then would take
// over, and free, the records the first read fills. Every way a file comes
// in asks here first and, while a read runs, tells the user and does
// nothing.

#include <QString>

// A read in progress: from the first change to the records until the reader
// is done. Reads may nest (the dispatcher hands a profile to its loader).
class FileReadScope {
 public:
  FileReadScope();
  ~FileReadScope();
  FileReadScope(const FileReadScope&) = delete;
  FileReadScope& operator=(const FileReadScope&) = delete;
};

bool FileBeingRead();

// What the status bar says when a file comes in during a read.
QString FileBeingReadText();

// True while a file is being read, after telling the user so in the status
// bar; false (and nothing told) otherwise.
bool RefusedWhileFileIsRead();
