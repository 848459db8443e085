#pragma once
// The lines of an XML document as its readers take them, made as they are
// read rather than from the whole text: the bytes are decoded as
// DecodeXmlBytes decodes a document (or as Windows-1252), split at CR LF,
// a lone CR or a lone LF, and (when asked) broken at every "><" as
// BreakTagLines breaks them. The lines are exactly those of the whole-text
// split; memory follows the longest line, never the document. The source is
// a file, read in pieces up to a byte limit, or bytes already in memory (an
// archive member).

#include "model/import_lines.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

struct XmlTagLineOptions {
  enum class Breaks { None, EveryTag, EveryTagButComments };
  Breaks Break = Breaks::EveryTag;
  // Windows-1252 whatever the document declares (the Sigma logs).
  bool Cp1252 = false;
};

class XmlTagLineProducer : public LineProducer {
 public:
  XmlTagLineProducer(const QString& path, qint64 byteLimit, XmlTagLineOptions options);
  XmlTagLineProducer(const QByteArray& bytes, XmlTagLineOptions options);

  bool Ok() const override { return ok_; }
  bool Next(QString& line) override;
  bool OverLimit() const override { return overLimit_; }
  bool Failed() const override { return failed_; }
  bool LastLineEnded() const override { return lastLineEnded_; }

 private:
  // More decoded text behind what is there; false at the end of the bytes.
  bool Decode();
  bool ReadBytes();
  void Decide();

  XmlTagLineOptions options_;
  QFile file_;
  bool fromFile_ = false;
  QByteArray memory_;  // the bytes of a source in memory
  qsizetype memoryAt_ = 0;
  qint64 limit_ = -1;
  qint64 bytesRead_ = 0;
  bool ok_ = false;
  bool failed_ = false;
  bool overLimit_ = false;
  bool bytesEnded_ = false;
  bool decided_ = false;
  bool lastLineEnded_ = true;
  QByteArray raw_;  // bytes read, not yet decoded
  std::function<QString(QByteArrayView)> decodeBytes_;
  std::function<QString(QByteArrayView)> decodeStateful_;  // UTF-16: pieces anywhere
  QString text_;  // decoded, from the start of the current line
  qsizetype start_ = 0;  // where the current line starts in text_
  qsizetype scan_ = 0;
  bool textEnded_ = false;
};

// The lines of the document at path through XmlTagLineProducer, counted as
// ImportLines counts them.
ImportLines XmlTagLinesOfFile(const QString& path, qint64 byteLimit, int maxLines, XmlTagLineOptions options,
                              ImportLines::Count* count = nullptr);
// The same over bytes in memory.
ImportLines XmlTagLinesOfBytes(const QByteArray& bytes, int maxLines, XmlTagLineOptions options,
                               ImportLines::Count* count = nullptr);
