#pragma once
// The lines of a text file read as they come, never the whole file at once:
// Windows-1252, lines ending at CR LF, a lone CR or a lone LF (as TextToList
// splits them; a final line break ends the last line). Memory follows the
// longest line, not the file.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

class TextLineStream {
 public:
  // Reads from path; Ok() is false when it cannot be opened.
  explicit TextLineStream(const QString& path);
  // Reads from bytes already in memory (they must outlive the stream).
  explicit TextLineStream(const QByteArray& bytes);

  bool Ok() const { return ok_; }
  // Reads no more than bytes of the file: a line that would need more is
  // not handed out, and OverLimit() tells why the lines ended.
  void SetByteLimit(qint64 bytes) { limit_ = bytes; }
  bool OverLimit() const { return overLimit_; }
  // The next line; false at the end (or on a read error, see Failed()).
  bool Next(QString& line);
  // A read error ended the lines early.
  bool Failed() const { return failed_; }
  // Bytes handed out as lines so far (line ends included).
  qint64 BytesRead() const { return consumed_; }
  // The size of the source in bytes.
  qint64 Size() const { return size_; }
  // From now on a line longer than Chars characters comes as its first
  // Chars characters and, each behind the mark U+FFFF, those of Marks the
  // rest of it holds (or that run across the start's end): the stream holds
  // the start and a piece of such a line, never all of it, and a search
  // for one of the marks in the line finds what it finds in the whole one.
  // LinesCut() tells that a line came so.
  void KeepLineHeads(qsizetype chars, QStringList marks);
  bool LinesCut() const { return linesCut_; }

 private:
  bool Fill();
  // The line from position_ to End (in buffer_) as it is handed out.
  QString LineText(qsizetype end);
  // With KeepLineHeads: drops the part of a long line behind its start,
  // but for the bytes that may begin a mark, after looking for the marks
  // in it.
  void DropLineMiddle();
  void LookForMarks(qsizetype end);

  QFile file_;
  bool fromFile_ = false;
  bool ok_ = false;
  bool failed_ = false;
  bool atEnd_ = false;
  bool overLimit_ = false;
  qint64 limit_ = -1;
  QByteArray buffer_;
  qsizetype position_ = 0;  // in buffer_
  qint64 consumed_ = 0;
  qint64 size_ = 0;
  qsizetype headChars_ = 0;  // 0: lines whole
  QStringList marks_;
  QList<QByteArray> markBytes_;  // of each mark, empty when it is not a byte a character
  qsizetype markOverlap_ = 0;  // the longest mark's length less one
  QStringList found_;          // the marks the current line holds
  qsizetype droppedBytes_ = 0;  // of the current line
  bool linesCut_ = false;
};

// Up to maxLines lines of a file through the stream, within the first
// maxBytes bytes (-1: any); false when it cannot be read.
bool ReadFirstLines(const QString& path, int maxLines, QStringList& lines, qint64 maxBytes = -1);
// The same with the lines' heads kept (TextLineStream::KeepLineHeads): for
// telling the kind of a file by texts its first lines start with or hold,
// without holding a first line of megabytes. Cut tells that a line came so.
bool ReadFirstLineHeads(const QString& path, int maxLines, QStringList& lines, qint64 maxBytes, qsizetype headChars,
                        const QStringList& marks, bool& cut);
