/*
 * Cuts a byte source into lines, holding only what has been read and not yet handed out. Next
 * scans the buffer for a line end and calls Fill for another piece when there is none; LineText
 * then decodes the bytes found. Fill moves the unread bytes to the front, so a place in the buffer
 * outlives it only as an offset from position_. When line heads are kept, DropLineMiddle shortens
 * a long line between two pieces, and LookForMarks has to see the bytes before they go. Bytes in
 * memory take the same path with atEnd_ set from the start.
 */
#include "model/text_line_stream.h"

#include "platform/cp1252.h"

#include <algorithm>
#include <utility>

namespace {
constexpr qint64 kChunk = 256 * 1024;
}

TextLineStream::TextLineStream(const QString& path) : file_(path), fromFile_(true) {
  ok_ = file_.open(QIODevice::ReadOnly);
  if (ok_) size_ = file_.size();
}

TextLineStream::TextLineStream(const QByteArray& bytes)
    : ok_(true), atEnd_(true), buffer_(bytes), size_(bytes.size()) {}

// True only when bytes were added. On a true return position_ is 0 and the rest of the current
// line lies in front of the new piece.
bool TextLineStream::Fill() {
  if (atEnd_ || !fromFile_) return false;
  // The unread rest moves to the front; the next piece goes behind it.
  if (position_ > 0) {
    buffer_.remove(0, position_);
    position_ = 0;
  }
  // The atEnd test lets a file that stops exactly at the limit end normally instead of counting as
  // over it.
  if (limit_ >= 0 && file_.pos() >= limit_ && !file_.atEnd()) {
    overLimit_ = true;
    atEnd_ = true;
    return false;
  }
  const qsizetype kept = buffer_.size();
  buffer_.resize(kept + kChunk);
  const qint64 n = file_.read(buffer_.data() + kept, kChunk);
  if (n <= 0) {
    buffer_.resize(kept);
    atEnd_ = true;
    // QFile::read gives 0 at the end and a negative count on an error; only the latter is a
    // failure.
    failed_ = n < 0;
    return false;
  }
  buffer_.resize(kept + n);
  return true;
}

void TextLineStream::KeepLineHeads(qsizetype chars, QStringList marks) {
  headChars_ = std::max<qsizetype>(0, chars);
  marks_ = std::move(marks);
  markOverlap_ = 0;
  markBytes_.clear();
  for (const QString& mark : marks_) {
    // A mark of 5 characters can have at most 4 of them before a cut, so 4 bytes kept there are
    // enough to recognise it later.
    markOverlap_ = std::max(markOverlap_, mark.size() - 1);
    // A mark a byte a character in Windows-1252 is looked for in the bytes.
    const QByteArray bytes = mark.toLatin1();
    // Latin-1 conversion replaces characters it lacks, so the round trip no longer equals the
    // mark. The empty entry sends that mark to the search in decoded text.
    markBytes_ << (Cp1252ToUnicode(bytes) == mark ? bytes : QByteArray());
  }
}

void TextLineStream::LookForMarks(qsizetype end) {
  // Windows-1252: a byte a character. From the start's last characters
  // that may begin a mark running across its end.
  const qsizetype from = position_ + std::max<qsizetype>(0, headChars_ - markOverlap_);
  if (end <= from) return;
  const QByteArrayView bytes(buffer_.constData() + from, end - from);
  QString text;  // decoded only for a mark that is not its bytes
  for (qsizetype i = 0; i < marks_.size(); ++i) {
    const QString& mark = marks_.at(i);
    // A long line is searched piece by piece; a mark found in an earlier piece must not be listed
    // twice.
    if (found_.contains(mark)) continue;
    bool holds = false;
    if (!markBytes_.at(i).isEmpty()) {
      holds = bytes.indexOf(markBytes_.at(i)) >= 0;
    } else {
      if (text.isNull()) text = Cp1252ToUnicode(bytes.data(), bytes.size());
      holds = text.contains(mark);
    }
    if (holds) found_ << mark;
  }
}

void TextLineStream::DropLineMiddle() {
  // Bytes in memory are there whole already.
  if (headChars_ <= 0 || !fromFile_) return;
  const qsizetype keepFrom = position_ + headChars_;
  // With a head of 100, an overlap of 4 and 1000 bytes buffered from position 0, bytes 100 to 995
  // go and 104 stay.
  const qsizetype keepTo = buffer_.size() - markOverlap_;
  if (keepTo <= keepFrom) return;
  LookForMarks(buffer_.size());
  buffer_.remove(keepFrom, keepTo - keepFrom);
  droppedBytes_ += keepTo - keepFrom;
}

QString TextLineStream::LineText(qsizetype end) {
  // The count of dropped bytes matters too: with no overlap a shortened line is exactly headChars_
  // long and would otherwise pass for a whole one.
  if (headChars_ <= 0 || (end - position_ <= headChars_ && droppedBytes_ == 0))
    return Cp1252ToUnicode(QByteArray::fromRawData(buffer_.constData() + position_, end - position_));
  LookForMarks(end);
  QString text = Cp1252ToUnicode(buffer_.constData() + position_, headChars_);
  for (const QString& mark : found_) {
    text += QChar(0xFFFF);
    text += mark;
  }
  linesCut_ = true;
  return text;
}

bool TextLineStream::Next(QString& line) {
  line.clear();
  if (!ok_ || overLimit_) return false;
  found_.clear();
  droppedBytes_ = 0;
  qsizetype scan = position_;
  for (;;) {
    const char* data = buffer_.constData();
    const qsizetype n = buffer_.size();
    qsizetype i = scan;
    while (i < n && data[i] != '\r' && data[i] != '\n') ++i;
    if (i < n) {
      // A CR that ends the piece may be the first half of a CR LF.
      if (data[i] == '\r' && i + 1 == n && !atEnd_) {
        // Fill may move the bytes, so the CR is found again by its offset. If nothing more comes,
        // it ends the line alone.
        const qsizetype offset = i - position_;
        Fill();
        i = position_ + offset;
      }
      qsizetype next = i + 1;
      if (buffer_.at(i) == '\r' && next < buffer_.size() && buffer_.at(next) == '\n') ++next;
      line = LineText(i);
      // Adding the dropped bytes keeps BytesRead() in step with the source although they have left
      // the buffer.
      consumed_ += next - position_ + droppedBytes_;
      position_ = next;
      return true;
    }
    DropLineMiddle();
    // Taken after the drop and before Fill, as both move bytes; the scan then goes on behind what
    // it has already searched.
    const qsizetype offset = buffer_.size() - position_;
    if (!Fill()) break;
    scan = position_ + offset;
  }
  // The last line, without a line end.
  if (overLimit_ || position_ >= buffer_.size()) return false;
  line = LineText(buffer_.size());
  consumed_ += buffer_.size() - position_ + droppedBytes_;
  position_ = buffer_.size();
  return true;
}

bool ReadFirstLineHeads(const QString& path, int maxLines, QStringList& lines, qint64 maxBytes, qsizetype headChars,
                        const QStringList& marks, bool& cut) {
  lines.clear();
  TextLineStream stream(path);
  cut = false;
  if (!stream.Ok()) return false;
  stream.SetByteLimit(maxBytes);
  stream.KeepLineHeads(headChars, marks);
  QString line;
  while (lines.size() < maxLines && stream.Next(line)) lines << line;
  cut = stream.LinesCut();
  // Reaching the byte limit is no failure: the lines complete by then are returned with true.
  return !stream.Failed();
}

bool ReadFirstLines(const QString& path, int maxLines, QStringList& lines, qint64 maxBytes) {
  lines.clear();
  TextLineStream stream(path);
  if (!stream.Ok()) return false;
  stream.SetByteLimit(maxBytes);
  QString line;
  while (lines.size() < maxLines && stream.Next(line)) lines << line;
  return !stream.Failed();
}
