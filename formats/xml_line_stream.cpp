/*
 * Cuts a document arriving in pieces into trimmed, decoded lines and passes them to a sink. Feed
 * gathers the first bytes until Decide can pick the encoding, then replays them through the same
 * path as later pieces. Byte documents are split first and decoded line by line, UTF-16 ones are
 * decoded first and then split. Finish must follow the last piece, and once the sink returns
 * false, nothing more is delivered.
 */
#include "formats/xml_line_stream.h"

#include "formats/gps_multitrack.h"
#include "platform/cp1252.h"

#include <algorithm>

namespace {

// The declaration is looked for within the first bytes, as DecodeXmlBytes
// looks for it.
constexpr qsizetype kHeadBytes = 512;

bool IsBlank(char16_t c) { return c <= u' '; }
bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

XmlLineStream::XmlLineStream(LineSink sink, qsizetype maxLineBytes)
    : sink_(std::move(sink)), maxLine_(std::max<qsizetype>(1, maxLineBytes)) {}

void XmlLineStream::Decide(const QByteArray& head) {
  qsizetype skip = 0;
  if (head.startsWith("\xEF\xBB\xBF")) {
    skip = 3;
    decode_ = [](const QByteArray& bytes) { return QString::fromUtf8(bytes); };
    mode_ = Mode::Bytes;
  } else if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
    skip = 2;
    utf16_ = std::make_unique<QStringDecoder>(head.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                                          : QStringConverter::Utf16BE);
    mode_ = Mode::Utf16;
  } else {
    mode_ = Mode::Bytes;
    const QByteArray encoding = DeclaredXmlEncoding(head);
    if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1" || encoding == "iso8859-1" ||
        encoding == "latin1" || encoding == "latin-1" || encoding == "us-ascii" || encoding == "ascii") {
      decode_ = [](const QByteArray& bytes) { return Cp1252ToUnicode(bytes); };
    } else if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8" ||
               !QStringDecoder(encoding.constData()).isValid()) {
      decode_ = [](const QByteArray& bytes) { return QString::fromUtf8(bytes); };
    } else {
      // A fresh decoder for each line, so no state carries over from one line to the next.
      decode_ = [encoding](const QByteArray& bytes) {
        QStringDecoder decoder(encoding.constData());
        return QString(decoder(bytes));
      };
    }
  }
  // Copied before head_ is cleared, because head is a reference to head_ itself. From here the
  // held bytes go the way of any later piece.
  const QByteArray rest = head.mid(skip);
  head_.clear();
  if (mode_ == Mode::Utf16)
    FeedText(QString(utf16_->decode(rest)));
  else
    FeedBytes(rest.constData(), rest.size());
}

bool XmlLineStream::Feed(const char* data, qsizetype size) {
  if (stopped_) return false;
  if (mode_ == Mode::Undecided) {
    head_.append(data, size);
    if (head_.size() >= kHeadBytes) Decide(head_);
    return !stopped_;
  }
  // One decoder serves the whole document, since a piece may end in the middle of a code unit and
  // the decoder holds that half for the next call.
  if (mode_ == Mode::Utf16) return FeedText(QString(utf16_->decode(QByteArrayView(data, size))));
  return FeedBytes(data, size);
}

bool XmlLineStream::Finish() {
  if (stopped_) return false;
  // A document shorter than 512 bytes is decided only here. That can already hand out lines and
  // stop the stream, hence the second check of stopped_.
  if (mode_ == Mode::Undecided) Decide(head_);
  if (stopped_) return false;
  if (mode_ == Mode::Utf16 ? lineHasText_ && !textLine_.isEmpty() : lineHasText_) {
    if (mode_ == Mode::Utf16 ? !EmitText() : !EmitBytes()) return false;
  }
  return !stopped_;
}

bool XmlLineStream::FeedBytes(const char* data, qsizetype size) {
  qsizetype pos = 0;
  while (pos < size && !stopped_) {
    // The LF of a CR LF is skipped here too, even when it opens the next piece: the CR has ended
    // the line, and the LF counts as a leading blank of the next one.
    if (!lineHasText_) {
      // Blanks and line ends between lines cost nothing.
      while (pos < size && IsBlankByte(data[pos])) ++pos;
      if (pos == size) break;
      lineHasText_ = true;
    }
    qsizetype end = pos;
    while (end < size && data[end] != '\n' && data[end] != '\r') ++end;
    // Once the line is full, room is 0 and its remaining bytes are passed over, yet the search for
    // its end goes on, so the next line starts in the right place.
    const qsizetype room = maxLine_ - line_.size();
    if (room > 0) line_.append(data + pos, std::min(room, end - pos));
    if (end == size) break;
    if (!EmitBytes()) return false;
    pos = end + 1;
  }
  return !stopped_;
}

bool XmlLineStream::FeedText(QStringView text) {
  qsizetype pos = 0;
  const qsizetype size = text.size();
  // The limit is given in bytes and a UTF-16 unit takes two, so a limit of 100 keeps 50
  // characters.
  const qsizetype maxChars = std::max<qsizetype>(1, maxLine_ / 2);
  while (pos < size && !stopped_) {
    if (!lineHasText_) {
      while (pos < size && IsBlank(text[pos].unicode())) ++pos;
      if (pos == size) break;
      lineHasText_ = true;
    }
    qsizetype end = pos;
    while (end < size && text[end] != u'\n' && text[end] != u'\r') ++end;
    const qsizetype room = maxChars - textLine_.size();
    if (room > 0) textLine_.append(text.sliced(pos, std::min(room, end - pos)));
    if (end == size) break;
    if (!EmitText()) return false;
    pos = end + 1;
  }
  return !stopped_;
}

bool XmlLineStream::EmitBytes() {
  qsizetype length = line_.size();
  while (length > 0 && IsBlankByte(line_[length - 1])) --length;
  line_.truncate(length);
  const QString line = decode_(line_);
  line_.resize(0);
  // The line state is reset before the sink is called. The view given to the sink points into a
  // local string and ends with the call, so a sink that keeps the line must copy it.
  lineHasText_ = false;
  if (!sink_(QStringView(line))) stopped_ = true;
  return !stopped_;
}

bool XmlLineStream::EmitText() {
  qsizetype length = textLine_.size();
  while (length > 0 && IsBlank(textLine_[length - 1].unicode())) --length;
  const QString line = textLine_.left(length);
  textLine_.resize(0);
  lineHasText_ = false;
  if (!sink_(QStringView(line))) stopped_ = true;
  return !stopped_;
}
