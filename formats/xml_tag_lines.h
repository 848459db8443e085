#pragma once
// The lines of an XML document as its readers take them, made as they are
// read rather than from the whole text: the bytes are decoded as
// DecodeXmlBytes decodes a document (or as Windows-1252), split at CR LF,
// a lone CR or a lone LF, and (when asked) broken at every "><" as
// BreakTagLines breaks them (TagLineScanner: a CDATA section stays with its
// element; one whose end is not in the text read so far is looked for
// ahead by a second reader of the source, which holds a piece at a time and
// only ever moves on). The lines are exactly those of the whole-text
// split wherever the pieces fall: one decoder runs across the pieces, and a
// byte-order mark is left out wherever it stands (two documents joined put
// one inside). Memory follows the longest line, never the document, and a
// line is held once (the counting pass holds none). The source is a file,
// read in pieces up to a byte limit, or bytes already in memory (an archive
// member). A file read again is checked against the first pass
// (ImportFileFingerprint): another file ends the lines, ChangedFile()
// names it.

#include "model/import_lines.h"
#include "model/tag_line_scanner.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>

// Of a condensed line (XmlTagLineOptions::Condenses): the characters kept
// of its end, and the characters on either side of the part left out that
// must hold no "<" or ">" either (so no tag of up to this many characters
// lies across the mark).
inline constexpr qsizetype kCondensedTailChars = 256;
inline constexpr qsizetype kCondensedEdgeChars = 8;

struct XmlTagLineOptions {
  using Breaks = TagBreaks;
  Breaks Break = Breaks::EveryTag;
  // Windows-1252 whatever the document declares (the Sigma logs).
  bool Cp1252 = false;
  // The bytes read at a time (tests and the fuzzer make it small).
  qint64 PieceBytes = 256 * 1024;
  // When above 0, a line longer than this is handed out as its start only:
  // its leading blanks (characters up to the space) left out, then this many
  // characters. For a caller that looks at no more than the first tags of a
  // line: the rest of such a line is passed over, never built.
  qsizetype LineHeadChars = 0;
  // With LineHeadChars: a long line whose start (its first LineHeadChars
  // characters after its leading blanks) this accepts is handed out
  // condensed rather than as its start alone: the start, the mark U+FFFF and
  // the line's last characters, what lies between told by its length and
  // digest (LastLineCondensed). A line it refuses is handed out whole, as
  // without LineHeadChars, leading blanks and all; so is one whose part
  // left out would hold a "<" or ">" (read again for it). For a caller
  // that needs of such a line its first tags, its end and to tell it apart
  // from others, not the megabytes between.
  std::function<bool(QStringView start)> Condenses;
};

// What one pass over a document learnt of its CDATA sections, for the
// passes after it: the decoded offset from which neither a "]]>" nor a
// section's start follows (-1: not known), so that only the first one reads
// ahead to the end.
struct XmlSectionEnds {
  qint64 NoneFrom = -1;
};

class XmlTagLineProducer : public LineProducer {
 public:
  // Fingerprint: shared by the passes over the same file (null: no check);
  // so are Sections (null: each pass finds out alone).
  XmlTagLineProducer(const QString& path, qint64 byteLimit, XmlTagLineOptions options,
                     std::shared_ptr<ImportFileFingerprint> fingerprint = nullptr,
                     std::shared_ptr<XmlSectionEnds> sections = nullptr);
  XmlTagLineProducer(const QByteArray& bytes, XmlTagLineOptions options,
                     std::shared_ptr<XmlSectionEnds> sections = nullptr);
  ~XmlTagLineProducer() override;

  bool Ok() const override { return ok_; }
  bool Next(QString& line) override { return Advance(&line); }
  bool Skip() override { return Advance(nullptr); }
  bool OverLimit() const override { return overLimit_; }
  bool Failed() const override { return failed_; }
  bool LastLineEnded() const override { return lastLineEnded_; }
  QString ChangedFile() const override;
  std::shared_ptr<const CondensedLine> LastLineCondensed() const override { return lastCondensed_; }

 private:
  class Decoder;
  class Condenser;
  class WholeLines;
  // The next line into Line, or past it when Line is null.
  bool Advance(QString* line);
  // Hands out text_[start_, end) and goes on at next (scan from scan).
  void TakeLine(QString* line, qsizetype end, qsizetype next, qsizetype scan);
  // More decoded text behind what is there; false at the end of the bytes.
  bool Decode();
  bool ReadBytes();
  void Decide();
  // What comes first at or after the decoded offset From, a "]]>" or a
  // further section's start: asked of the second reader (made at the first
  // question).
  TagLineScanner::SectionEnd SectionEndAhead(qint64 from);
  // As the second reader: reads on (dropping what it passed) to the first
  // "]]>" or "<![CDATA[" at or after From.
  TagLineScanner::SectionEnd FindSectionEnd(qint64 from);
  // Drops the first Count characters of text_.
  void DropText(qsizetype count);
  // With options_.LineHeadChars: once the line scanned so far is longer
  // than that, drops its leading blanks as they come and takes its start
  // into head_ when there is enough of it.
  void KeepHeadOfLongLine();
  // The line ending at End (in text_) as its start into Line, when it is
  // longer than options_.LineHeadChars; false (Line untouched) otherwise.
  bool HandOutHead(QString* line, qsizetype end);
  // Drops the scanned part of a line whose start is taken (but for its last
  // character), handing it to the condenser first.
  void DropCutText();
  // The current line whole, from a reader of its own (a condensed line
  // whose part left out would hold markup).
  QString WholeLineAgain() const;
  // Lets Condensed (the current line, just condensed) be read again whole.
  void LetReadWhole(CondensedLine& condensed) const;
  // The reader of lines read again, made at the first ask.
  std::shared_ptr<WholeLines> WholeLinesReader() const;

  XmlTagLineOptions options_;
  QFile file_;
  bool fromFile_ = false;
  std::shared_ptr<ImportFileFingerprint> fingerprint_;
  bool changed_ = false;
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
  std::unique_ptr<Decoder> decoder_;
  TagLineScanner scanner_;
  QString text_;         // decoded, from the start of the current line
  qint64 textBase_ = 0;  // the offset of text_[0] in the decoded document
  qsizetype start_ = 0;  // where the current line starts in text_
  qsizetype scan_ = 0;   // where the scanner goes on
  bool textEnded_ = false;
  std::unique_ptr<XmlTagLineProducer> ahead_;  // the second reader
  std::shared_ptr<XmlSectionEnds> sections_;
  // The start of the current line once it is known to be longer than
  // options_.LineHeadChars; the rest of it is dropped as it is scanned.
  QString head_;
  bool cutting_ = false;
  bool longLine_ = false;  // the current line is longer than LineHeadChars
  // The current long line was refused by options_.Condenses: built whole.
  bool wholeLine_ = false;
  // The current line while it is condensed; text_[0, condensed_) went to it.
  std::unique_ptr<Condenser> condenser_;
  qsizetype condensed_ = 0;
  std::shared_ptr<const CondensedLine> lastCondensed_;
  qint64 lineNumber_ = 0;  // the lines handed out or passed so far
  mutable std::shared_ptr<WholeLines> wholeLines_;
};

// The lines of the document at path through XmlTagLineProducer, counted as
// ImportLines counts them.
ImportLines XmlTagLinesOfFile(const QString& path, qint64 byteLimit, int maxLines, XmlTagLineOptions options,
                              ImportLines::Count* count = nullptr);
// The same over bytes in memory.
ImportLines XmlTagLinesOfBytes(const QByteArray& bytes, int maxLines, XmlTagLineOptions options,
                               ImportLines::Count* count = nullptr);
