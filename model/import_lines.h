#pragma once
// The lines a text reader reads, by index as from a list, without the file
// ever being held whole: a first pass through the line stream counts them
// (up to a cap, as the reader needs the count for its limit and progress),
// and the lines are then read again as the reader asks for them. The last
// lines read stay in a window, so a reader may look back a few lines; a
// step back beyond the window starts a second pass from the top. Lines
// already in memory (the clipboard, tests) are read from their list.
// The same mechanism serves any source of lines that can be read again from
// its start (a LineProducer), such as the tag lines of an XML document.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A source of lines read from its start to its end, once per pass.
class LineProducer {
 public:
  virtual ~LineProducer() = default;
  // False when the source cannot be read at all.
  virtual bool Ok() const = 0;
  // The next line; false at the end (or when the source stopped).
  virtual bool Next(QString& line) = 0;
  // The lines ended because the source went on beyond its byte limit.
  virtual bool OverLimit() const = 0;
  // A read error ended the lines early.
  virtual bool Failed() const = 0;
  // The last line handed out had a line end of its own.
  virtual bool LastLineEnded() const = 0;
};
using LineProducerFactory = std::function<std::unique_ptr<LineProducer>()>;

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
  // The lines of a producer made anew for every pass, counted as FromFile
  // counts them (the producer keeps its own byte limit).
  static ImportLines FromProducer(LineProducerFactory open, int maxLines, Count* count = nullptr);

  int size() const;
  bool isEmpty() const { return size() == 0; }
  // Line index; empty outside 0..size()-1.
  QString at(int index) const;
  QString operator[](int index) const { return at(index); }
  QString value(int index) const { return at(index); }
  // The line itself, held until it leaves the window (or the next pass
  // starts); an empty line outside 0..size()-1.
  const QString& ref(int index) const;
  // True when the lines come from a file rather than a list.
  bool Streamed() const;
  // The last line of the source had a line end (counted in the first pass);
  // for a list: always true.
  bool LastLineEnded() const;
  // The most lines held at once since the lines were counted: the window,
  // or the whole list.
  int PeakHeldLines() const;

 private:
  struct Source;
  std::shared_ptr<Source> source_;
};
