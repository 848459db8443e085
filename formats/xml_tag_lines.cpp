#include "formats/xml_tag_lines.h"

#include "formats/gps_multitrack.h"
#include "platform/cp1252.h"

#include <QStringDecoder>

namespace {

constexpr qint64 kChunk = 256 * 1024;
// The declaration is looked for within the first bytes, as DecodeXmlBytes
// looks for it.
constexpr qsizetype kHeadBytes = 512;

// The last byte after which a stateless decoding of the bytes before it gives
// the text the whole would give there: an ASCII line end or ">" ends any
// byte sequence of the ASCII-based encodings. -1 without one.
qsizetype LastSafeEnd(const QByteArray& bytes) {
  for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
    const char c = bytes[i];
    if (c == '\n' || c == '\r' || c == '>') return i;
  }
  return -1;
}

}  // namespace

XmlTagLineProducer::XmlTagLineProducer(const QString& path, qint64 byteLimit, XmlTagLineOptions options)
    : options_(options), file_(path), fromFile_(true), limit_(byteLimit) {
  ok_ = file_.open(QIODevice::ReadOnly);
}

XmlTagLineProducer::XmlTagLineProducer(const QByteArray& bytes, XmlTagLineOptions options)
    : options_(options), memory_(bytes), ok_(true) {}

bool XmlTagLineProducer::ReadBytes() {
  if (bytesEnded_) return false;
  if (!fromFile_) {
    if (memoryAt_ >= memory_.size()) {
      bytesEnded_ = true;
      return false;
    }
    const qsizetype n = std::min<qsizetype>(kChunk, memory_.size() - memoryAt_);
    raw_.append(memory_.constData() + memoryAt_, n);
    memoryAt_ += n;
    return true;
  }
  const qsizetype kept = raw_.size();
  raw_.resize(kept + kChunk);
  const qint64 n = file_.read(raw_.data() + kept, kChunk);
  if (n <= 0) {
    raw_.resize(kept);
    bytesEnded_ = true;
    failed_ = n < 0;
    return false;
  }
  raw_.resize(kept + n);
  bytesRead_ += n;
  if (limit_ >= 0 && bytesRead_ > limit_) {
    // Beyond what an import may hold: no line of it is handed out.
    overLimit_ = true;
    bytesEnded_ = true;
    raw_.clear();
    return false;
  }
  return true;
}

void XmlTagLineProducer::Decide() {
  decided_ = true;
  if (options_.Cp1252) {
    decodeBytes_ = [](QByteArrayView bytes) { return Cp1252ToUnicode(bytes.data(), bytes.size()); };
    return;
  }
  // As DecodeXmlBytes decides for the whole document.
  if (raw_.startsWith("\xEF\xBB\xBF")) {
    raw_.remove(0, 3);
    decodeBytes_ = [](QByteArrayView bytes) { return QString::fromUtf8(bytes); };
    return;
  }
  if (raw_.startsWith("\xFF\xFE") || raw_.startsWith("\xFE\xFF")) {
    auto decoder = std::make_shared<QStringDecoder>(raw_.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                                               : QStringConverter::Utf16BE);
    raw_.remove(0, 2);
    decodeStateful_ = [decoder](QByteArrayView bytes) { return QString(decoder->decode(bytes)); };
    return;
  }
  const QByteArray encoding = DeclaredXmlEncoding(raw_);
  if (encoding.isEmpty() || encoding == "utf-8" || encoding == "utf8") {
    decodeBytes_ = [](QByteArrayView bytes) { return QString::fromUtf8(bytes); };
  } else if (encoding == "windows-1252" || encoding == "cp1252" || encoding == "iso-8859-1" ||
             encoding == "iso8859-1" || encoding == "latin1" || encoding == "latin-1" || encoding == "us-ascii" ||
             encoding == "ascii") {
    decodeBytes_ = [](QByteArrayView bytes) { return Cp1252ToUnicode(bytes.data(), bytes.size()); };
  } else if (!QStringDecoder(encoding.constData()).isValid()) {
    decodeBytes_ = [](QByteArrayView bytes) { return QString::fromUtf8(bytes); };
  } else {
    // Any other encoding is read through one decoder, which keeps what a
    // piece leaves unfinished.
    auto decoder = std::make_shared<QStringDecoder>(encoding.constData());
    decodeStateful_ = [decoder](QByteArrayView bytes) { return QString(decoder->decode(bytes)); };
  }
}

bool XmlTagLineProducer::Decode() {
  if (textEnded_) return false;
  for (;;) {
    if (!decided_) {
      while (raw_.size() < kHeadBytes && ReadBytes()) {
      }
      if (overLimit_) return false;
      Decide();
    }
    if (decodeStateful_) {
      if (!raw_.isEmpty()) {
        text_ += decodeStateful_(raw_);
        raw_.clear();
        return true;
      }
      if (!ReadBytes()) {
        textEnded_ = true;
        return false;
      }
      continue;
    }
    const qsizetype end = bytesEnded_ ? raw_.size() - 1 : LastSafeEnd(raw_);
    if (end >= 0) {
      text_ += decodeBytes_(QByteArrayView(raw_.constData(), end + 1));
      raw_.remove(0, end + 1);
      if (bytesEnded_) textEnded_ = raw_.isEmpty();
      return true;
    }
    if (bytesEnded_) {
      textEnded_ = true;
      return false;
    }
    ReadBytes();
    if (overLimit_) {
      textEnded_ = true;
      return false;
    }
  }
}

bool XmlTagLineProducer::Next(QString& line) {
  line.clear();
  if (!ok_ || overLimit_) return false;
  const bool breakTags = options_.Break != XmlTagLineOptions::Breaks::None;
  const bool keepComments = options_.Break == XmlTagLineOptions::Breaks::EveryTagButComments;
  for (;;) {
    const char16_t* data = reinterpret_cast<const char16_t*>(text_.constData());
    const qsizetype n = text_.size();
    // The last character waits for the next one while more text may follow:
    // a CR may be half of a CR LF, a "<" may open a comment.
    const qsizetype limit = textEnded_ ? n : n - 1;
    for (qsizetype i = scan_; i < limit; ++i) {
      const char16_t c = data[i];
      if (c > u'<') continue;
      if (c == u'<') {
        if (breakTags && i > start_ && data[i - 1] == u'>' && !(keepComments && i + 1 < n && data[i + 1] == u'!')) {
          line = text_.mid(start_, i - start_);
          start_ = i;
          scan_ = i + 1;
          lastLineEnded_ = false;
          return true;
        }
        continue;
      }
      if (c != u'\r' && c != u'\n') continue;
      line = text_.mid(start_, i - start_);
      qsizetype next = i + 1;
      if (c == u'\r' && next < n && data[next] == u'\n') ++next;
      start_ = next;
      scan_ = next;
      lastLineEnded_ = true;
      return true;
    }
    scan_ = std::max(scan_, limit);
    // What was handed out goes before more text comes behind the rest.
    text_.remove(0, start_);
    scan_ -= start_;
    start_ = 0;
    if (Decode()) continue;
    if (overLimit_) return false;
    // Nothing follows any more: the last characters are looked at now.
    if (scan_ < text_.size()) continue;
    // The last line, without a line end.
    if (text_.isEmpty()) return false;
    line = text_;
    text_.clear();
    scan_ = 0;
    lastLineEnded_ = false;
    return true;
  }
}

ImportLines XmlTagLinesOfFile(const QString& path, qint64 byteLimit, int maxLines, XmlTagLineOptions options,
                              ImportLines::Count* count) {
  return ImportLines::FromProducer(
      [path, byteLimit, options] { return std::make_unique<XmlTagLineProducer>(path, byteLimit, options); }, maxLines,
      count);
}

ImportLines XmlTagLinesOfBytes(const QByteArray& bytes, int maxLines, XmlTagLineOptions options,
                               ImportLines::Count* count) {
  return ImportLines::FromProducer([bytes, options] { return std::make_unique<XmlTagLineProducer>(bytes, options); },
                                   maxLines, count);
}
