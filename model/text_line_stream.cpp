#include "model/text_line_stream.h"

#include "platform/cp1252.h"

namespace {
constexpr qint64 kChunk = 256 * 1024;
}

TextLineStream::TextLineStream(const QString& path) : file_(path), fromFile_(true) {
  ok_ = file_.open(QIODevice::ReadOnly);
  if (ok_) size_ = file_.size();
}

TextLineStream::TextLineStream(const QByteArray& bytes)
    : ok_(true), atEnd_(true), buffer_(bytes), size_(bytes.size()) {}

bool TextLineStream::Fill() {
  if (atEnd_ || !fromFile_) return false;
  // The unread rest moves to the front; the next piece goes behind it.
  if (position_ > 0) {
    buffer_.remove(0, position_);
    position_ = 0;
  }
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
    failed_ = n < 0;
    return false;
  }
  buffer_.resize(kept + n);
  return true;
}

bool TextLineStream::Next(QString& line) {
  line.clear();
  if (!ok_ || overLimit_) return false;
  qsizetype scan = position_;
  for (;;) {
    const char* data = buffer_.constData();
    const qsizetype n = buffer_.size();
    qsizetype i = scan;
    while (i < n && data[i] != '\r' && data[i] != '\n') ++i;
    if (i < n) {
      // A CR that ends the piece may be the first half of a CR LF.
      if (data[i] == '\r' && i + 1 == n && !atEnd_) {
        const qsizetype offset = i - position_;
        Fill();
        i = position_ + offset;
      }
      qsizetype next = i + 1;
      if (buffer_.at(i) == '\r' && next < buffer_.size() && buffer_.at(next) == '\n') ++next;
      line = Cp1252ToUnicode(QByteArray::fromRawData(buffer_.constData() + position_, i - position_));
      consumed_ += next - position_;
      position_ = next;
      return true;
    }
    const qsizetype offset = n - position_;
    if (!Fill()) break;
    scan = position_ + offset;
  }
  // The last line, without a line end.
  if (overLimit_ || position_ >= buffer_.size()) return false;
  line = Cp1252ToUnicode(QByteArray::fromRawData(buffer_.constData() + position_, buffer_.size() - position_));
  consumed_ += buffer_.size() - position_;
  position_ = buffer_.size();
  return true;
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
