#pragma once
// The lines a text reader reads, by index as from a list, without the file
// ever being held whole: a first pass through the line stream counts them
// (up to a cap, as the reader needs the count for its limit and progress),
// and the lines are then read again as the reader asks for them. The last
// lines read stay in a window, so a reader may look back a few lines; a
// step back beyond the window starts a second pass from the top. Lines
// already in memory (the clipboard, tests) are read from their list.

#include <QString>
#include <QStringList>

#include <memory>

class ImportLines {
 public:
  ImportLines() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a list reads as it is.
  ImportLines(const QStringList& lines);

  // How the counting pass of a file ended.
  enum class Count {
    Complete,      // every line was counted
    TooManyLines,  // maxLines + 1 lines were counted, the rest not
    TooLarge,      // the lines go on beyond byteLimit bytes
    Unreadable,    // the file cannot be read (the lines read before count)
  };
  // The lines of path (Windows-1252, split as TextToList splits), counted up
  // to maxLines + 1 within the first byteLimit bytes; how the count ended
  // goes to count. Nothing but the longest line is held at any time.
  static ImportLines FromFile(const QString& path, int maxLines, qint64 byteLimit, Count* count = nullptr);

  int size() const;
  bool isEmpty() const { return size() == 0; }
  // Line index; empty outside 0..size()-1.
  QString at(int index) const;
  QString operator[](int index) const { return at(index); }
  QString value(int index) const { return at(index); }
  // True when the lines come from a file rather than a list.
  bool Streamed() const;

 private:
  struct Source;
  std::shared_ptr<Source> source_;
};
