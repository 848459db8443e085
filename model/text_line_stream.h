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

 private:
  bool Fill();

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
};

// Up to maxLines lines of a file through the stream, within the first
// maxBytes bytes (-1: any); false when it cannot be read.
bool ReadFirstLines(const QString& path, int maxLines, QStringList& lines, qint64 maxBytes = -1);
