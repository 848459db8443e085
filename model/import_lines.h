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

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// The file an import reads in several passes is no longer the file the
// first pass read: it was changed or replaced meanwhile. Thrown out of the
// reader, so that nothing of a half-read file is imported.
class ImportSourceChanged : public std::runtime_error {
 public:
  explicit ImportSourceChanged(const QString& path);
  const QString& Path() const { return path_; }
  // The message for the user, naming the file.
  QString Text() const;

 private:
  QString path_;
};

// What the first pass over a file saw (its size, its time of change and a
// checksum of every 64 KB of what it read), so that every later pass can
// tell that it reads the same file. Shared by the passes of one import; one
// pass at a time.
class ImportFileFingerprint {
 public:
  explicit ImportFileFingerprint(QString path) : path_(std::move(path)) {}
  // A pass starts (the file just opened): the first one notes the size and
  // time, a later one compares them. False once the file is another.
  bool BeginPass();
  // The next bytes the pass read, in the file's order: the first pass notes
  // their checksums, a later one compares them. False once they differ.
  bool Read(const char* data, qint64 size);
  // The pass read to the end of the file: its size and time must still be
  // those the first pass began with.
  bool EndPass();
  // A pass could not open the file: after a first pass it was deleted or
  // made unreadable meanwhile, which is a change too. False then.
  bool OpenFailed();
  bool Changed() const { return changed_; }
  const QString& Path() const { return path_; }

 private:
  bool Stamp(qint64& size, QDateTime& modified) const;
  bool CloseBlock();

  QString path_;
  int passes_ = 0;
  bool changed_ = false;
  qint64 size_ = -1;
  QDateTime modified_;
  std::vector<std::uint64_t> sums_;  // of the first pass, one per block
  qint64 at_ = 0;                    // bytes the pass under way has read
  std::uint64_t sum_ = 0;            // of its current block
  std::uint64_t word_ = 0;           // its bytes that fill no word yet
  int wordBytes_ = 0;
};

// A line a producer handed out shortened (its start, a mark, its end),
// with what tells the whole of it: its length and a digest of all of it,
// both counted from the first character of the start handed out. The part
// left out held no "<" or ">", nor do the eight characters on either side
// of it, so that a search for a tag in the shortened line finds what it
// would find in the whole one (a tag cannot lie across the mark).
struct CondensedLine {
  qsizetype HeadChars = 0;  // the mark stands at this index of the line handed out
  qint64 WholeChars = 0;    // the whole line's length from its start handed out
  QByteArray Digest;        // of the whole line from there: tells two such lines apart
  // The index in the whole line of index At of the line handed out
  // (counted as WholeChars is; At beyond the mark).
  qint64 WholeIndex(qsizetype at, qsizetype shortenedSize) const { return WholeChars - (shortenedSize - at); }
  // The whole line, read again from the source, for a reader that keeps
  // what the part left out holds (null: the producer cannot). Throws
  // ImportSourceChanged when the file no longer holds the line it read.
  std::function<QString()> ReadWhole;
};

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
  // Goes past the next line without handing it out (the counting pass:
  // a producer may then keep less than the line); false at the end.
  virtual bool Skip() {
    QString line;
    return Next(line);
  }
  // The source's file when it is no longer the file an earlier pass read
  // (the lines stopped there); empty otherwise.
  virtual QString ChangedFile() const { return {}; }
  // What the line handed out last leaves out, when it was handed out
  // shortened; null otherwise.
  virtual std::shared_ptr<const CondensedLine> LastLineCondensed() const { return nullptr; }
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
  // Line index; empty outside 0..size()-1. Throws ImportSourceChanged when
  // the file changed since it was counted.
  QString at(int index) const;
  QString operator[](int index) const { return at(index); }
  QString value(int index) const { return at(index); }
  // The line itself, held until it leaves the window (or the next pass
  // starts); an empty line outside 0..size()-1.
  const QString& ref(int index) const;
  // What line Index leaves out when its producer shortened it (valid while
  // the line is held, as ref's); null for a whole line.
  const CondensedLine* condensed(int index) const;
  // True when the lines come from a file rather than a list.
  bool Streamed() const;
  // The last line of the source had a line end (counted in the first pass);
  // for a list: always true.
  bool LastLineEnded() const;
  // The most lines held at once since the lines were counted: the window,
  // or the whole list.
  int PeakHeldLines() const;
  // How many times the reader's pass started over from the first line (a
  // line asked for behind the window): each one reads the file once more.
  int RestartedPasses() const;
  // The lines a streamed source keeps behind the line read last: readers
  // look a line or two back, and a reader looking ahead reads no line twice
  // while it stays within them.
  static constexpr int WindowLines = 256;

 private:
  struct Source;
  std::shared_ptr<Source> source_;
};
