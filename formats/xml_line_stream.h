#pragma once
// The lines of an XML document that arrives in pieces (an archive member as
// it inflates), decoded as DecodeXmlBytes decodes a whole document: the
// encoding follows the byte-order mark or the declaration in the first 512
// bytes, UTF-8 when there is none. Lines end at CR LF, a lone CR or a lone LF,
// as TextToStringList splits them. Each line goes to the sink as soon as it
// is complete, without the blanks and control characters at its ends (as
// TrimmedLine trims); a line of nothing but those is passed over without
// being decoded or kept, so memory follows the longest line, never the
// document. A line longer than maxLineBytes is cut there (the rest up to its
// end is passed over).

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <functional>
#include <memory>

class XmlLineStream {
 public:
  // Returning false stops the stream: later pieces are not looked at.
  using LineSink = std::function<bool(QStringView line)>;
  static constexpr qsizetype kDefaultMaxLineBytes = qsizetype(16) * 1024 * 1024;

  explicit XmlLineStream(LineSink sink, qsizetype maxLineBytes = kDefaultMaxLineBytes);
  // False once the sink stopped the stream.
  bool Feed(const char* data, qsizetype size);
  // The last line, when it has no line end; false when the sink stopped.
  bool Finish();

 private:
  enum class Mode { Undecided, Bytes, Utf16 };
  void Decide(const QByteArray& head);
  bool FeedBytes(const char* data, qsizetype size);
  bool FeedText(QStringView text);
  bool EmitBytes();
  bool EmitText();

  LineSink sink_;
  qsizetype maxLine_;
  Mode mode_ = Mode::Undecided;
  QByteArray head_;  // the first bytes, until the encoding is known
  std::function<QString(const QByteArray&)> decode_;
  std::unique_ptr<QStringDecoder> utf16_;
  QByteArray line_;           // the line so far (bytes)
  QString textLine_;          // the line so far (UTF-16 documents)
  bool lineHasText_ = false;  // it holds more than blanks
  bool afterCr_ = false;      // a CR ended the last line: an LF next is its end too
  bool stopped_ = false;
};
